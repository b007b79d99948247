/*
 * Runs an audio delay sample by sample: the summed input is saturated, compressed and written into
 * a delay line, read back at a modulated distance, saturated again, expanded and filtered, and a
 * filtered copy is fed back into the next sample. The knob setters defined here hand targets to
 * the controls. processMono and processStereo start with a control step, and controlUpdate turns
 * changed targets into the gains and coefficients that the channel reads. A new sample rate goes
 * through prepareForRate first, which rebuilds tables and filters and flags the controls so that
 * the same update recomputes what depends on them.
 */
#include "common/vork/delay/VORK_BbdDelay.h"
#include "common/vork/core/VORK_DelaySyncRows.h"
#include "common/vork/core/VORK_CurveRows.h"
#include "common/vork/drive/VORK_DriveShared.h"
#include "common/vork/core/VORK_SectionSetup.h"
#include "common/vork/mod/VORK_ModStartupTables.h"
#include <algorithm>
#include <cmath>

namespace
{
// Negative, so subtracting it in process adds about 0.5. The lowest row of modulationShape,
// -0.048523, becomes about 0.452, so the push into the integrator keeps one sign over the cycle
// and the slope term has to pull it back.
constexpr float modulationOffset = -0.5004824f;
// the mixing stage's rails: the output is unchanged up to the knee
constexpr float outputKnee = 0.5f, outputRail = 0.72f;

using curve = VORK_BreakpointCurve<float>;
using vorkSetup::handTo;

// The shared curve builder under the short name of the tables below.
curve makeCurve(std::initializer_list<std::pair<float, float>> points)
{
    return vorkCurveThrough(points);
}

float at(const curve& c, float x) noexcept
{
    return curve::lookup(x, c);
}

// Control curves, looked up in controlUpdate. The position means different things: mix, feedback,
// feedbackPeak and depth use their own knob; resistance, highPassFactor, drive and expanderLevel
// use the input level; taper uses normalisedDelay's result; the remaining six use the taper's
// output, so changing the taper shifts all six along the delay range.
struct bbdCurves
{
    curve mix = bbdDelayMixCurve();
    curve feedback = makeCurve({ { 0, 0.00001f },
                                 { 0.1f, 0.0003f },
                                 { 0.2f, 0.00121f },
                                 { 0.35f, 0.0047f },
                                 { 0.425f, 0.00631f },
                                 { 0.5f, 0.0806f },
                                 { 0.575f, 0.0985f },
                                 { 0.65f, 0.1274f },
                                 { 0.725f, 0.22f },
                                 { 0.8f, 0.3686f },
                                 { 0.85f, 0.642f },
                                 { 0.9f, 0.8113f },
                                 { 1, 0.895f } });
    curve taper = bbdDelayTimeWarpCurve();
    curve depth = makeCurve({ { 0, 5 },
                              { 0.1f, 12 },
                              { 0.15f, 520 },
                              { 0.2f, 6500 },
                              { 0.275f, 8500 },
                              { 0.35f, 14300 },
                              { 0.5f, 18200 },
                              { 0.65f, 21863 },
                              { 0.725f, 36900 },
                              { 0.8f, 54500 },
                              { 0.85f, 59200 },
                              { 0.9f, 63200 },
                              { 0.95f, 65500 },
                              { 1, 66700 } });
    // Raises the input gain and lowers the input stage's cutoff at the same time, because
    // controlUpdate puts the same sum, R + 21700, above one fraction line and below the other.
    curve resistance = makeCurve({ { 0, 25 },
                                   { 0.1f, 550 },
                                   { 0.2f, 13060 },
                                   { 0.3f, 38700 },
                                   { 0.4f, 63670 },
                                   { 0.5f, 104700 },
                                   { 0.6f, 172000 },
                                   { 0.7f, 268000 },
                                   { 0.8f, 458000 },
                                   { 0.9f, 706000 },
                                   { 1, 1130000 } });
    curve highPassFactor = makeCurve({ { 0, 0.985f },
                                       { 0.1f, 0.985f },
                                       { 0.15f, 0.985f },
                                       { 0.2f, 0.985f },
                                       { 0.275f, 0.98f },
                                       { 0.35f, 0.98f },
                                       { 0.5f, 0.98f },
                                       { 0.65f, 0.97f },
                                       { 0.8f, 0.95f },
                                       { 0.9f, 0.9f },
                                       { 1, 0.85f } });
    curve drive = makeCurve({ { 0, 1 },
                              { 0.1f, 0.89f },
                              { 0.15f, 0.85f },
                              { 0.2f, 0.791f },
                              { 0.275f, 0.791f },
                              { 0.35f, 0.791f },
                              { 0.5f, 0.707f },
                              { 0.65f, 0.707f },
                              { 0.8f, 0.707f },
                              { 0.9f, 0.75f },
                              { 1, 0.75f } });
    curve expanderLevel = makeCurve({ { 0, 1.1f },
                                      { 0.1f, 1.05f },
                                      { 0.15f, 1 },
                                      { 0.2f, 1.26f },
                                      { 0.275f, 1.31f },
                                      { 0.35f, 1.41f },
                                      { 0.5f, 1.124f },
                                      { 0.65f, 0.794f },
                                      { 0.8f, 1 },
                                      { 0.9f, 1.189f },
                                      { 1, 1.122f } });
    curve expanderDelay = makeCurve({ { 0, 0.841f },
                                      { 0.1f, 0.841f },
                                      { 0.2f, 0.891f },
                                      { 0.35f, 0.871f },
                                      { 0.5f, 1 },
                                      { 0.9f, 0.966f },
                                      { 1, 0.933f } });
    curve filterFrequency = makeCurve({ { 0, 3280 },
                                        { 0.1f, 3280 },
                                        { 0.2f, 3880 },
                                        { 0.275f, 3880 },
                                        { 0.35f, 3850 },
                                        { 0.5f, 3730 },
                                        { 0.9f, 3780 },
                                        { 1, 3780 } });
    curve feedThrough = makeCurve({ { 0, 0.085f },
                                    { 0.1f, 0.085f },
                                    { 0.2f, 0.09f },
                                    { 0.35f, 0.1f },
                                    { 0.5f, 0.027f },
                                    { 0.75f, 0.025f },
                                    { 0.9f, 0.045f },
                                    { 1, 0.05f } });
    curve filterQ = makeCurve({ { 0, 0.93f },
                                { 0.1f, 0.93f },
                                { 0.2f, 0.93f },
                                { 0.35f, 0.92f },
                                { 0.5f, 0.825f },
                                { 0.9f, 0.825f },
                                { 1, 0.825f } });
    curve outputPeak = makeCurve({ { 0, 1 },
                                   { 0.1f, 1 },
                                   { 0.2f, 1 },
                                   { 0.275f, 1 },
                                   { 0.5f, 0.8709636f },
                                   { 0.9f, 0.8709636f },
                                   { 1, 0.8709636f } });
    curve outputLowPass = makeCurve({ { 0, 4200 }, { 0.2f, 4200 }, { 0.35f, 4200 }, { 0.5f, 15000 }, { 1, 15000 } });
    curve feedbackPeak = makeCurve(
        { { 0, 0.9440609f }, { 0.75f, 0.9440609f }, { 0.85f, 0.9225714f }, { 0.9f, 0.8413951f }, { 1, 0.8413951f } });
};

const bbdCurves& curves()
{
    // A function-local static is built once, on the first call, and shared read-only by all
    // instances. That first call pays for building every curve.
    static const bbdCurves c;
    return c;
}

// The rows are the source points of the model's design data, typed in as given.
// The pedal's measured transfer curves, filled in between the measured rows.
struct bbdTables
{
    // Spans inputs from -2 to 2 once prepareForRate has built it. Row 640 stands for an input of
    // about 0.5 and holds 0.501953, so the curve has unity slope there; from row 803, about 1.14,
    // it stays at 1. The zero at 511.5 falls between two entries, which is what the mirroring
    // below needs.
    std::vector<float> inputSaturation = oddSymmetric(curveThroughRows({ { 511.5, 0.0 },
                                                                         { 512, 0.00195312 },
                                                                         { 640, 0.501953 },
                                                                         { 704, 0.751951 },
                                                                         { 736, 0.876681 },
                                                                         { 768, 0.984163 },
                                                                         { 784, 0.999454 },
                                                                         { 800, 0.9999998 },
                                                                         { 803, 1.0 },
                                                                         { 1023, 1.0 } },
                                                                       1024));
    // Deliberately not passed through oddSymmetric: the ends differ, -0.969722 against 0.998572,
    // and the middle is uneven too. Mirroring it would remove that asymmetry and change the sound.
    std::vector<float> lineSaturation = curveThroughRows({ { 0, -0.969722 },
                                                           { 128, -0.943733 },
                                                           { 256, -0.8684 },
                                                           { 384, -0.624972 },
                                                           { 448, -0.487538 },
                                                           { 480, -0.291857 },
                                                           { 511, -0.00568188 },
                                                           { 512, 0.00438219 },
                                                           { 544, 0.318712 },
                                                           { 576, 0.557408 },
                                                           { 640, 0.730742 },
                                                           { 768, 0.925987 },
                                                           { 896, 0.97984 },
                                                           { 1023, 0.998572 } },
                                                         1024);
    // Gain against detector level, with index 0 to 255 covering 0 to 1. Quiet signals are raised
    // and loud ones lowered: index 32, a level near 0.125, gives 1.14411, while full level gives
    // 0.481426. The first row keeps the gain at silence finite, at 16.
    std::vector<float> compressorLaw = curveThroughRows({ { 0, 16 },
                                                          { 1, 6.34508 },
                                                          { 2, 4.55957 },
                                                          { 4, 3.25667 },
                                                          { 8, 2.29992 },
                                                          { 16, 1.61828 },
                                                          { 32, 1.14411 },
                                                          { 64, 0.830879 },
                                                          { 96, 0.668 },
                                                          { 128, 0.640175 },
                                                          { 160, 0.612349 },
                                                          { 192, 0.572126 },
                                                          { 224, 0.525635 },
                                                          { 255, 0.481426 } },
                                                        256);
    // Works against compressorLaw on the far side of the line: index 32 gives 0.49 and full level
    // 2.0969. Near silence the gain falls to 0.00001, which nearly closes the path. Changing one
    // law without the other upsets the level balance of the repeats.
    std::vector<float> expanderLaw = curveThroughRows({ { 0, 0.00001 },
                                                        { 1, 0.0152413 },
                                                        { 2, 0.024305 },
                                                        { 4, 0.0471912 },
                                                        { 8, 0.106485 },
                                                        { 16, 0.242483 },
                                                        { 32, 0.49 },
                                                        { 64, 0.839394 },
                                                        { 96, 1.15 },
                                                        { 128, 1.37688 },
                                                        { 160, 1.60377 },
                                                        { 192, 1.80831 },
                                                        { 224, 2.00079 },
                                                        { 255, 2.0969 } },
                                                      256);
    // One modulation cycle over the phase from 0 to 1. The first and last rows both hold 0.927277,
    // so the wrap of the phase causes no jump in the modulation.
    std::vector<float> modulationShape = curveThroughRows({ { 0, 0.927277 },
                                                            { 3, 0.932465 },
                                                            { 16, 0.898285 },
                                                            { 32, 0.805817 },
                                                            { 48, 0.66391 },
                                                            { 64, 0.476685 },
                                                            { 80, 0.248108 },
                                                            { 96, 0.0509644 },
                                                            { 112, -0.0289917 },
                                                            { 125, -0.048523 },
                                                            { 128, -0.0476074 },
                                                            { 144, -0.0125122 },
                                                            { 160, 0.0704956 },
                                                            { 176, 0.196838 },
                                                            { 192, 0.362091 },
                                                            { 208, 0.562134 },
                                                            { 224, 0.790253 },
                                                            { 240, 0.899963 },
                                                            { 255, 0.927277 } },
                                                          256);

    // the lower half mirrors the upper one
    static std::vector<float> oddSymmetric(std::vector<float> v)
    {
        // Overwrites just the first half, reading from the untouched second half. With 1024
        // entries, entry 0 becomes minus entry 1023, that is -1, and entry 511 becomes minus entry
        // 512, that is -0.00195312. The rows below 512 therefore have no direct say in the result.
        for (std::size_t i = 0; i < v.size() / 2; ++i)
            v[i] = -v[v.size() - 1 - i];
        return v;
    }
};

const bbdTables& tables()
{
    // Like the curves, built once on first use and shared. Each channel then gets its own scaled
    // lookup tables from these vectors in prepareForRate.
    static const bbdTables t;
    return t;
}

}   // namespace

// ---------------------------------------------------------------- chain

void VORK_BBDChannel::reserve(float fs)
{
    // Five seconds of line at this rate. prepareForRate configures the line with the same 5.0, so
    // the two values must change together.
    line.reserve(vorkLineLength(5.0, fs));
    // The oversampler is prepared again just when the rate differs from the one it was prepared
    // for, so a repeated call at the same rate skips that work.
    if (oversamplerRate != fs)
    {
        vorkPrepareOversampler(oversampler, fs);
        oversamplerRate = fs;
    }
}

// Clears signal memory and leaves coefficients, gains and the current modulation speed as they
// are, so no control update is needed to get them back. A new stateful section in the channel must
// be added to these lists, or its old signal would ring on after a reset.
void VORK_BBDChannel::reset() noexcept
{
    std::fill(line.buffer.begin(), line.buffer.end(), 0.0f);
    line.position = 0;
    for (auto* s : { &inputHighPass, &preFirstOrder, &lineHighPass, &hissShelf, &outputShelf, &outputHighPass,
                     &outputLowPass, &feedbackShelf, &feedbackHighPass })
        s->s = 0.0f;
    for (auto* b : { &preBiquad, &postA, &postB, &outputPeak, &feedbackPeakA, &feedbackPeakB })
        b->w1 = b->w2 = 0.0f;
    compressorDetector.level = expanderDetector.level = 0.0f;
    stageState = 0.0f;
    feedbackLowPassState = 0.0f;
    lineHighPassIn = lineHighPassOut = 0.0f;
    // These go together with cycleCount. A slope kept from the old integrator would push the
    // cleared one away from zero until the next wrap.
    phase = integrator = slope = 0.0f;
    cycleCount = 0;
    lastFeedback = 0.0f;
}

void VORK_BBDChannel::process(float x0, float x1, float& out0, float& out1) noexcept
{
    // The two inputs are added, not averaged, so equal inputs drive the input stage with twice the
    // level of one of them. The wet path is mono from here on.
    const float s = inputHighPass.process(x0 + x1);
    const float gainB0 = inputGain * stageB0;
    float& state = stageState;
    const auto& inSat = inputSaturation;
    const float a1 = stageA1;
    // The saturator sits inside the one-pole recursion, so the stored state is the already limited
    // value and cannot grow beyond the table's ends. Running this at the higher rate reduces the
    // aliasing that the bending would cause.
    const float stage = oversampler.process(s, [&](float u) {
        state = lookupInterpolated(u * gainB0 - a1 * state, inSat);
        return state;
    });
    // The feedback is subtracted, so it returns with inverted sign, and it enters before the
    // compressor, which therefore reacts to the repeats as well. Using the value of the previous
    // sample keeps the loop computable.
    float d = (stage - feedbackGain * lastFeedback) * 1.12201846f;
    d *= lookupInterpolated(compressorDetector.follow(d), compressorLaw);
    const float c = preFirstOrder.process(preBiquad.process(d));

    // the clock modulation: a shaped ramp integrated into the read position
    const float m = lookupInterpolated(phase, modulationShape);
    // A changed speed waits in incrementTarget until the ramp wraps, so a running cycle keeps its
    // length.
    phase += incrementCurrent;
    if (phase > 1.0f)
    {
        phase -= 1.0f;
        const float previous = incrementCurrent;
        incrementCurrent = incrementTarget;
        // a cycle of one sample or a stopped clock must not divide by zero
        const float u = std::max(static_cast<float>(cycleCount) * previous / incrementCurrent, 1.0f);
        // u is the length of the coming cycle in samples: 1000 samples at an increment of 0.001
        // become 500 at 0.002. Spread over those samples, the slope removes half of a positive
        // integrator but a quarter of a negative one. It stays constant for the whole cycle.
        if (integrator > 0.0f)
            slope = -integrator / (2.0f * u);
        else if (integrator < 0.0f)
            slope = -integrator / (4.0f * u);
        cycleCount = 0;
    }
    else
        ++cycleCount;
    // Two samples short of the whole line, which leaves room for the neighbour that a linear read
    // needs.
    const float longest = static_cast<float>(line.length()) - 2.0f;
    integrator = denormalGuard(integrator + slope + (m - modulationOffset) * depthScale);
    integrator = std::min(std::max(integrator, -longest), longest);   // keeps the state bounded

    // The new sample is written before the read and the position advances after it, so both use
    // the same position. Moving advance() between them would shift the delay by one sample.
    line.write(c);
    float delay = integrator + readOffset + delaySamples;
    delay = delay > 0.0f ? (delay < longest ? delay : longest) : 0.0f;   // NaN reads as 0
    const float read = VORK_DelayLine<float>::readLinear(delay, line);
    line.advance();

    // drive scales the signal before the saturator and is divided out after it. It thus sets how
    // far the signal reaches into the bend, while the level of small signals stays the same.
    const float a = 4.2f * drive * read;
    // The filter is written out by hand, with its own input and output memory, because o4 has to
    // scale the two memory terms on each sample. A factor of 0.985 gives o4 of about 0.941 and
    // 0.85 gives about 0.522, so a high input level weakens the filter's memory.
    const float b = lineHighPass.b0 * a + o4 * (lineHighPass.b1 * lineHighPassIn - lineHighPass.a1 * lineHighPassOut);
    lineHighPassIn = a;
    lineHighPassOut = denormalGuard(b);
    // The line's bias stands settled (it is on before any note) and the saturator's rest
    // output for it is taken out, as the pedal's coupling does: silence stays silent.
    const float e = (lookupInterpolated(b + lineBias, lineSaturation) - lineSaturationAtRest) / drive;
    // k90 lets a small share of the unfiltered line signal past both filters; the feedThrough
    // curve sets it between 0.025 and 0.1 at its rows.
    const float M = postB.process(postA.process(e)) + k90 * e;

    // The factor is 2 to the power of -24, matching the 24 bits that remain of a 32-bit draw after
    // the shift. A float holds such integers exactly, so n runs from -1 to just under 1.
    const float n = -1.0f + 2.0f * (static_cast<float>(noise() >> 8) * 5.9604644775390625e-8f);
    const float hiss = hissShelf.process(n * hissLevel);
    // Hiss joins after the expander, so the expander does not close on it in pauses. As N also
    // feeds the feedback path, the hiss takes part in the repeats.
    const float N = lookupInterpolated(expanderDetector.follow(M * 0.447f), expanderLaw) * M * t84 + hiss;

    const float wet = outputLowPass.process(outputHighPass.process(outputShelf.process(outputPeak.process(N))));
    // The weights (1 - c) and c add up to 1, so a steady signal passes at its own level. The
    // result is kept for the next sample's subtraction at the input.
    feedbackLowPassState = denormalGuard((1.0f - feedbackLowPassC) * N + feedbackLowPassC * feedbackLowPassState);
    lastFeedback = feedbackHighPass.process(
        feedbackShelf.process(feedbackPeakB.process(feedbackPeakA.process(feedbackLowPassState))));

    // The dry signal leaves through the input stage too, so it meets the stage's rails: the
    // same curve, linear below half of them, that bounds what enters the line. The mixing
    // stage has rails of its own: a hot level knob bends the sum below full scale.
    out0 = vorkSoftRail(dryOfStage * lookupInterpolated(inputGain * x0, inSat) + wetGain * wet, outputKnee, outputRail);
    out1 = vorkSoftRail(dryOfStage * lookupInterpolated(inputGain * x1, inSat) + wetGain * wet, outputKnee, outputRail);
}

// ---------------------------------------------------------------- controls

bool VORK_BBDControls::needsUpdate() noexcept
{
    // Names every control whose changed flag controlUpdate looks at. A new control belongs here
    // too, or moving it alone would not ask for an update.
    return vorkFirstMoved(sampleRate, inputLevel, delayMs, feedback, speed, depth, mix, hiss);
}

VORK_BBDDelay::VORK_BBDDelay()
{
    // The values set here repeat the defaults in parameterTable, and the limits given to
    // startSynced repeat the range of fDelay. Keep them in step, or a new instance will sound
    // different from what its knobs show.
    sync.manualMs = 335.0f;
    auto& c = controls;
    c.delayMs.set(335.0f);
    c.feedback.set(0.4f);
    c.mix.set(0.45f);
    c.inputLevel.set(0.707f);
    c.speed.set(3.31f);
    c.depth.set(0.0f);
    c.hiss.set(false);
    // A random seed gives each instance its own noise, so the hiss of two instances does not add
    // up as one identical signal.
    channel.noise.seed(std::random_device {}());
    startSynced(32.0f, 1520.0f, "iSyncIndex");
}

void VORK_BBDDelay::processMono(float& sample)
{
    // Runs before the sample is processed, so a knob moved since the last call can take effect on
    // this one.
    vorkDelayControlStep(*this);
    float a = 0.0f, b = 0.0f;
    channel.process(sample, sample, a, b);
    // Both channels got the same sample and share one wet signal, so the two results are equal and
    // the mean simply returns that value. Mono therefore matches stereo with identical inputs.
    sample = (a + b) * 0.5f;
}

void VORK_BBDDelay::processStereo(float& left, float& right)
{
    vorkDelayControlStep(*this);
    // The inputs are passed by value and the outputs by reference, so writing the left result
    // cannot disturb the right input although both use the same variables.
    channel.process(left, right, left, right);
}

VORK_KnobTable<VORK_BBDDelay> VORK_BBDDelay::parameterTable()
{
    using C = VORK_BBDDelay;
    using S = VORK_DelaySyncRows<C>;
    // Each row holds the name, setter, label, default, minimum and maximum, and some add a unit.
    // iHiss truncates its value, so 0.9 still means off and 1 means on. iTails has no setter, so
    // this class stores nothing for it.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fDelay", &S::delay, "Time", 335.0, 32.0, 1520.0, "ms" },
        { "fFeedback", [](C& c, float v) { c.controls.feedback.set(v); }, "Feedback", 0.4, 0.0, 1.0, "%" },
        { "fMix", [](C& c, float v) { c.controls.mix.set(v); }, "Blend", 0.45, 0.0, 1.0, "%" },
        { "fInGain", [](C& c, float v) { c.controls.inputLevel.set(v); }, "Level", 0.707, 0.0, 1.0 },
        { "fLFOSpeed", [](C& c, float v) { c.controls.speed.set(v); }, "Speed", 3.31, 0.0, 10.0, "Hz" },
        { "fLFODepth", [](C& c, float v) { c.controls.depth.set(v); }, "Depth", 0.0, 0.0, 1.0 },
        { "iSync", &S::syncOn, "Sync", 0, 0, 1 },
        { "iHiss", [](C& c, float v) { c.controls.hiss.set(std::trunc(v) != 0.0f); }, "Hiss", 0, 0, 1 },
        { "iTails", nullptr, "Tails", 0, 0, 1 },
        { "fTempo", &S::tempo, "Tempo", 120, 40.0, 240.0 },
        { "iSyncIndex", &S::index, "SyncIndex", 10, 0, 16 },
    };
    return rows;
}

// Maps seconds to a curve position through two overlapping ranges. The short one runs from 0 at
// 0.032 s to 1 at 0.38 s; the long one starts near 0.181 at 0.38 s and reaches 1 at 1.52 s. Times
// under 0.032 s give a negative position.
float VORK_BBDDelay::normalisedDelay(float t) noexcept
{
    const float shortRange = (std::min(t, 0.38f) - 0.032f) * 2.87356329f;
    const float longRange = std::max(t, 0.38f) * 0.718390822f - 0.0919540301f;
    if (t < 0.36f)
        return shortRange;
    if (t > 0.4f)
        return longRange;
    // Crossfades between 0.36 s and 0.4 s, where the ranges would otherwise jump from 1 to about
    // 0.181. At 0.37 s, m is 0.25, the short range gives about 0.971 and the long one 0.181, so
    // the result is about 0.774.
    const float m = (t - 0.36f) * 25.0f;
    return (1.0f - m) * shortRange + m * longRange;
}

// Rebuilds everything that depends on the rate. Called from controlUpdate, it leaves the controls
// flagged, and the rest of that same update fills in the gains and the tuned filters.
void VORK_BBDDelay::prepareForRate(float fs)
{
    auto& c = controls;
    auto& m = channel;
    const auto& t = tables();
    c.sampleRate.takeOver();
    vorkRestartMixLaw(c.mixLaw, fs);

    VORK_DelayLineConfig<float> line;
    line.sampleRate = VORK_WatchedValue<float>(fs);
    line.length = VORK_WatchedValue<std::uint64_t>(vorkLineLength(5.0, fs));
    line.mode = VORK_WatchedValue<std::uint8_t>(std::uint8_t(1));
    VORK_DelayLine<float>::configure(m.line, line);
    if (m.oversamplerRate != fs)
        m.reserve(fs);   // only a rate never prepared (the constructor's) gets here
    m.oversampler.clear();

    using table = VORK_Table1024<float>;
    // The 1024-entry vectors go through build and the 256-entry ones through build256. The limits
    // are the input values at the two ends, so a table's scale is set here and not in its rows.
    m.inputSaturation = table::build(t.inputSaturation.data(), -2.0f, 2.0f, 0.0f, true, 1.0f, 1.0f, 1);
    m.lineSaturation = table::build(t.lineSaturation.data(), -5.1086764f, 5.1086764f, 0.0f, true, 1.0f, 1.0f, 1);
    m.compressorLaw = table::build256(t.compressorLaw.data(), 0.0f, 1.0f, 0.0f, false, 1.0f, 1.0f, 1);
    m.expanderLaw = table::build256(t.expanderLaw.data(), 0.0f, 1.0f, 0.0f, false, 1.0f, 1.0f, 1);
    m.modulationShape = table::build256(t.modulationShape.data(), 0.0f, 1.0f, 0.0f, true, 1.0f, 1.0f, 1);
    // Must follow the building of lineSaturation, since it is read from that table. process
    // subtracts it, so an input of zero gives exactly zero.
    m.lineSaturationAtRest = lookupInterpolated(VORK_BBDChannel::lineBias, m.lineSaturation);

    using namespace vorkSetup;
    // Sections that also take a block from the controls are retuned later by controlUpdate, so
    // their numbers here are starting values. The others, such as lineHighPass and feedbackShelf,
    // keep this tuning until the next rate change.
    firstOrder(m.inputHighPass, fs, 1, 15.0f, 1.0f, 0.825f);
    biquad(m.preBiquad, c.preBiquad, fs, 0, 3780.0f, 0.0f, 0.825f);
    firstOrder(m.preFirstOrder, c.preFirstOrder, fs, 0, 3700.0f);
    firstOrder(m.lineHighPass, fs, 1, 400.0f);
    biquad(m.postA, c.postA, fs, 0, 3780.0f, 0.0f, 0.825f);
    biquad(m.postB, c.postB, fs, 0, 3920.0f, 0.0f, 0.825f);
    firstOrder(m.hissShelf, c.hissShelf, fs, 2, 1.0f);
    biquad(m.outputPeak, c.outputPeak, fs, 4, 1500.0f, 0.8709636f, 0.7f);
    firstOrder(m.outputShelf, fs, 2, 500.0f, 1.122f);
    firstOrder(m.outputHighPass, fs, 1, 33.8f);
    firstOrder(m.outputLowPass, c.outputLowPass, fs, 0, 4200.0f);
    biquad(m.feedbackPeakA, fs, 4, 1500.0f, 0.7498942f, 0.6f);
    biquad(m.feedbackPeakB, c.feedbackPeakB, fs, 4, 600.0f, 0.8912509f, 0.6f);
    firstOrder(m.feedbackShelf, fs, 2, 65.0f, 0.556f);
    firstOrder(m.feedbackHighPass, fs, 1, 15.0f);

    VORK_OnePoleSection<float> stage;
    onePole(stage, c.inputStage, 192000.0f, 1920.0f);
    m.stageB0 = stage.b0;
    m.stageA1 = stage.a1;
    m.stageState = 0.0f;
    // 12063.7158 is 2 pi times 1920, so this one-pole has its corner at 1920 Hz. At 48000 Hz the
    // coefficient is about 0.778.
    m.feedbackLowPassC = std::exp(-12063.7158f / fs);
    m.feedbackLowPassState = 0.0f;

    // One settings object serves both detectors in turn. The compressor's coefficients have to be
    // computed before the times are overwritten with the slower ones for the expander.
    VORK_EnvelopeSettings<float> detector;
    detector.sampleRate = VORK_WatchedValue<float>(fs);
    detector.attackMs = VORK_WatchedValue<float>(10.0f);
    detector.releaseMs = VORK_WatchedValue<float>(100.0f);
    VORK_EnvelopeCoefs<float>::compute(m.compressorDetector, detector);
    detector.attackMs = VORK_WatchedValue<float>(35.0f);
    detector.releaseMs = VORK_WatchedValue<float>(120.0f);
    VORK_EnvelopeCoefs<float>::compute(m.expanderDetector, detector);

    m.inputGain = 1.0f;
    // every control starts at its value: a prepared instance plays as a new one
    for (auto* p : { &c.inputLevel, &c.delayMs, &c.depth, &c.mix })
    {
        p->takeOver();
        p->changed = true;
    }
    // These three are merely flagged: controlUpdate applies them without a glide and calls
    // takeOver for each itself.
    c.feedback.changed = c.speed.changed = c.hiss.changed = true;
    // Makes the period differ from the next one passed in, which forces both sets of glide
    // coefficients to be computed for the new rate. glide425 is covered because it shares the test
    // on this period.
    c.glide125.period = 0;
}

void VORK_BBDDelay::controlUpdate(std::uint64_t period)
{
    auto& c = controls;
    auto& m = channel;
    const auto& k = curves();
    // Kept in a local because prepareForRate takes the new rate over, while the speed block
    // further down still needs to know that a rebuild took place.
    const bool rebuilt = c.sampleRate.changed;
    if (rebuilt)
        prepareForRate(c.sampleRate.target);
    const float fs = c.sampleRate.current;
    if (c.glide125.period != period)
    {
        VORK_SmoothingCoefs<float>::compute(c.glide125, fs, period, 0.125f);
        VORK_SmoothingCoefs<float>::compute(c.glide425, fs, period, 0.425f);
    }
    // Read after prepareForRate, which may raise these flags, and before the glide steps below,
    // which work on the same controls.
    const bool levelOrDelay = c.inputLevel.changed || c.delayMs.changed;
    // The blocks from here on depend on their order: level comes before mix, and delay and speed
    // come before depth, because the earlier ones flag the later ones.
    if (vorkStepGlide(c.glide125, c.inputLevel))
    {
        const float x = c.inputLevel.current;
        const float R = at(k.resistance, x);
        // Gain runs from about 0.168 at R = 25 to about 8.93 at R = 1130000. The cutoff below
        // falls as the gain rises, from its cap at half the rate to about 5118 Hz, so gain times
        // cutoff stays constant wherever the cap does not act.
        m.inputGain = (R + 21700.0f) / 129000.0f;
        const float cutoff = std::min(fs * 0.5f, 5.89462733e9f / (R + 21700.0f));
        c.inputStage.cutoffTarget = cutoff;
        c.inputStage.cutoffChanged = true;
        VORK_OnePoleSection<float> stage;
        VORK_OnePoleLowpass<float>::update(stage, c.inputStage);
        m.stageB0 = stage.b0;
        m.stageA1 = stage.a1;
        // The mix block multiplies inputGain into m.dry, so it has to run again even when the mix
        // knob has not moved.
        c.mix.changed = true;
        const float o = at(k.highPassFactor, x);
        m.o4 = o * o * o * o;
        m.drive = at(k.drive, x);
        // Kept so that the last step can use the level when just the delay has moved.
        m.inputPosition = x;
    }
    if (vorkStepGlide(c.glide425, c.delayMs))
    {
        // 0 ms would make the read offset infinite: at least one sample
        const float D = std::max(c.delayMs.current * 0.001f * fs, 1.0f);
        const float t = D / fs;
        m.delaySamples = D;
        const float l = at(k.taper, normalisedDelay(t));
        const float r = t * 0.574712694f - 0.0735632256f;
        m.depthFactor = r >= 0.5f ? 1.0f : 2.0f * r + 0.5f;
        // depthFactor has just changed and is part of depthScale, so the depth block must run
        // although its knob may be at rest.
        c.depth.changed = true;
        // In samples, and larger for short delays: at 48000 Hz, 335 ms is 16080 samples and adds
        // about 1.02, while 32 ms is 1536 samples and adds about 10.7.
        m.readOffset = 16384.0f / D;
        // Takes 1 % off the accumulated modulation on each step of the delay glide, so the
        // displacement built up at the old time shrinks while the time moves.
        m.integrator *= 0.99f;
        m.k84 = at(k.expanderDelay, l);
        m.k90 = at(k.feedThrough, l);
        const float f = at(k.filterFrequency, l), q = at(k.filterQ, l);
        // Captures q, so the three filters tuned through it share one Q and differ in frequency
        // alone. postB sits 140 Hz higher, the same distance as between its starting value and
        // postA's in prepareForRate.
        auto lowPass = [&](VORK_BiquadSection<float>& s, VORK_FilterBlock<float>& b, float hz) {
            handTo(b.frequency, hz);
            handTo(b.q, q);
            VORK_FilterBlock<float>::update(s, b, 1);
        };
        lowPass(m.preBiquad, c.preBiquad, f);
        lowPass(m.postA, c.postA, f);
        lowPass(m.postB, c.postB, f + 140.0f);
        handTo(c.preFirstOrder.frequency, f);
        VORK_FirstOrderBlock<float>::update(m.preFirstOrder, c.preFirstOrder, 1);
        handTo(c.outputPeak.gain, at(k.outputPeak, l));
        VORK_FilterBlock<float>::update(m.outputPeak, c.outputPeak, 1);
        handTo(c.outputLowPass.frequency, at(k.outputLowPass, l));
        VORK_FirstOrderBlock<float>::update(m.outputLowPass, c.outputLowPass, 1);
    }
    if (c.feedback.changed)
    {
        // Feedback has no glide: the gain and the matching peak filter jump to their new values in
        // one update.
        c.feedback.takeOver();
        m.feedbackGain = at(k.feedback, c.feedback.current);
        handTo(c.feedbackPeakB.gain, at(k.feedbackPeak, c.feedback.current));
        VORK_FilterBlock<float>::update(m.feedbackPeakB, c.feedbackPeakB, 1);
    }
    if (vorkStepGlide(c.glide125, c.mix))
    {
        c.mixLaw.mix.set(at(k.mix, c.mix.current));
        VORK_MixGains<float> g;
        VORK_MixLaw<float>::update(g, c.mixLaw, period);
        m.wetGain = g.wet * 0.3975461f;
        m.dry = g.dry * 0.927795f * m.inputGain;
        m.dryOfStage = g.dry * 0.927795f;   // of the stage's output: its gain comes before its rails
    }
    if (c.speed.changed)
    {
        c.speed.takeOver();
        // Cycles per sample: 3.31 Hz at 48000 Hz gives about 0.000069, or one cycle in about 14500
        // samples.
        m.incrementTarget = c.speed.current / fs;
        // The running increment was counted in samples of the old rate, so after a rebuild it is
        // replaced at once and does not wait for the next wrap.
        if (rebuilt)
            m.incrementCurrent = m.incrementTarget;
        // Faster modulation gets less depth: 3.31 gives 0.669, and the top speed of 10 brings the
        // factor to about zero.
        m.speedFactor = 1.0f - 0.1f * c.speed.current;
        c.depth.changed = true;
    }
    // The curve ends at 66700, so with both factors at 1 the integrator gets 0.10005 times the
    // shifted shape per sample. At depth 0 the curve still holds 5, which leaves a faint
    // 0.0000075.
    if (vorkStepGlide(c.glide125, c.depth))
        m.depthScale = at(k.depth, c.depth.current) * m.speedFactor * m.depthFactor * 0.0000015f;
    if (c.hiss.changed)
    {
        c.hiss.takeOver();
        if (c.hiss.current)
        {
            // The shelf is retuned just when the hiss is switched on. When it is off, process
            // keeps feeding the shelf zeros, so what it still holds dies away by itself.
            m.hissLevel = 0.0000562f;
            handTo(c.hissShelf.frequency, 100.0f);
            handTo(c.hissShelf.outputGain, 5.623413f);
            VORK_FirstOrderBlock<float>::update(m.hissShelf, c.hissShelf, 1);
        }
        else
            m.hissLevel = 0.0f;
    }
    // Comes last because it joins a result of the level block with one of the delay block. A level
    // of 0.5 gives 1.124 and a tapered delay of 0.2 gives 0.891, so the expander's gain factor is
    // about 1.001.
    if (levelOrDelay)
        m.t84 = at(k.expanderLevel, m.inputPosition) * m.k84;
}

// ---------------------------------------------------------------- circuit

template class bbdDelayVORK_circuit<float>;
// Explicit instantiation generates the class's members for this type in this translation unit,
// whether or not the code above uses them.
template class bbdDelayVORK_circuit<double>;
