/*
 * Models a tape echo with one mono channel: both inputs are summed, filtered and recorded together
 * with the feedback, read back by a wobbling head, saturated, equalised and mixed with hiss, and
 * the same wet signal goes to both sides. The process methods run the control step ahead of the
 * audio, and controlUpdate turns glided knob values into the gains, delays and coefficients that
 * VORK_TapeChannel uses. On a rate change it first calls prepareForRate, which sets everything to
 * rest on the knob values and raises flags so that the rest of the same update finishes the job,
 * ending in applyTilt. The knob curves are built once and shared between instances.
 */
#include "common/vork/delay/VORK_TapeDelay.h"
#include "common/vork/core/VORK_DelaySyncRows.h"
#include "common/vork/core/VORK_CurveRows.h"
#include "common/vork/drive/VORK_DriveShared.h"
#include "common/vork/core/VORK_SectionSetup.h"
#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Input range of the saturation table. The tap is multiplied by 50 before the lookup, so the
// table's end is reached at a tap level of about 0.0275.
constexpr float tapeRange = 1.3774049f;

using curve = VORK_BreakpointCurve<float>;

// Each curve turns a knob position from 0 to 1 into a gain, weight or frequency. Those built on
// tenths need exactly eleven values, for 0, 0.1 and so on up to 1; the feedback curve names its
// own positions because it has an extra point at 0.65.
struct tapeCurves
{
    curve feedback = vorkCurveThrough({ { 0.0f, 0.0000842f },
                                        { 0.1f, 0.000257f },
                                        { 0.2f, 0.0153f },
                                        { 0.3f, 0.0305f },
                                        { 0.4f, 0.0486f },
                                        { 0.5f, 0.0613f },
                                        { 0.6f, 0.094f },
                                        { 0.65f, 0.135f },
                                        { 0.7f, 0.202f },
                                        { 0.8f, 0.34f },
                                        { 0.9f, 0.36f },
                                        { 1.0f, 0.36f } });
    curve record = vorkCurveOnTenths({ 0.011220183f, 0.028183825f, 0.063095726f, 0.11220185f, 0.17782794f, 0.25118864f,
                                       0.35481337f, 0.5011872f, 0.7943282f, 1.0f, 1.1220185f });
    curve mix = vorkDelayMixCurve();
    curve tiltB = vorkCurveOnTenths({ 0.033f, 0.04f, 0.06f, 0.08f, 0.09f, 0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f });
    curve comb =
        vorkCurveOnTenths({ 0.022f, 0.02f, 0.018f, 0.017f, 0.016f, 0.015f, 0.017f, 0.02f, 0.025f, 0.03f, 0.035f });
    curve wetA = vorkCurveOnTenths({ 7200, 8400, 10000, 11000, 8200, 6900, 7100, 7300, 7600, 8000, 8200 });
    curve wetB = vorkCurveOnTenths({ 3500, 4200, 4500, 4500, 10000, 16000, 16000, 16000, 16000, 16000, 16000 });
    curve onePole = vorkCurveOnTenths({ 4800, 6100, 10000, 11000, 7500, 3900, 4800, 5800, 7200, 9100, 14000 });
    curve feedbackLowPass =
        vorkCurveOnTenths({ 6800, 7500, 8000, 9000, 11000, 15000, 16000, 16000, 16000, 16000, 16000 });
    curve eq1Frequency = vorkCurveOnTenths({ 2600, 2615, 4740, 2660, 2680, 2700, 3000, 3400, 3900, 4500, 4700 });
    curve recordEqGain = vorkCurveOnTenths({ 1.0f, 1.1220185f, 1.4125376f, 1.9952624f, 1.2589254f, 1, 1, 1, 1, 1, 1 });
    curve eq4Gain = vorkCurveOnTenths({ 1.2589254f, 1.2589254f, 1.2589254f, 1.2589254f, 1.3335215f, 1.4504408f,
                                        1.4288939f, 1.3963684f, 1.3645831f, 1.3335215f, 1.3182567f });
};

const tapeCurves& curves()
{
    static const tapeCurves c;
    return c;
}

float at(const curve& c, float x) noexcept
{
    return curve::lookup(x, c);
}

// The tape transfer curve over -1.3774049 .. 1.3774049, through the machine's measured
// points (index: value), with its turning points at 42 and 992.
std::vector<float> makeTapeCurve()
{
    return curveThroughRows({ { 0, -0.9638314 },
                              { 42, -0.9808032 },
                              { 128, -0.9251450 },
                              { 256, -0.6828500 },
                              { 384, -0.3459363 },
                              { 448, -0.1721628 },
                              { 512, 0.0006810 },
                              { 576, 0.1726460 },
                              { 640, 0.3444252 },
                              { 768, 0.6791365 },
                              { 896, 0.9291509 },
                              { 992, 0.9989977 },
                              { 1023, 0.9906283 } },
                            1024);
}

const std::vector<float>& tapeCurve()
{
    static const auto c = makeTapeCurve();
    return c;
}

// Anything below -199.9 dB, and NaN as well, becomes a gain of 0; 6 dB gives about 1.995.
float dbToGain(float dB) noexcept
{
    return dB >= -199.9f ? std::pow(10.0f, dB / 20.0f) : 0.0f;
}

using vorkSetup::firstOrder;
using vorkSetup::handTo;
}   // namespace

// ---------------------------------------------------------------- machine

void VORK_TapeChannel::reserve(float fs)
{
    // Sized for the longest time of 2400 ms with room left for the wow to push the read further
    // back.
    tape.reserve(vorkLineLength(2.96, fs));
    comb.reserve(240);
    // Preparing the oversampler again at the same rate is skipped, so a repeated call costs only
    // the two reserves.
    if (oversamplerRate != fs)
    {
        vorkPrepareOversampler(oversampler, fs);
        oversamplerRate = fs;
    }
}

// Silences the lines and filter memories in place, without touching their sizes, the coefficients
// or the head's position.
void VORK_TapeChannel::reset() noexcept
{
    std::fill(tape.buffer.begin(), tape.buffer.end(), 0.0f);
    tape.position = 0;
    std::fill(comb.buffer.begin(), comb.buffer.end(), 0.0f);
    comb.position = 0;
    combPosition = 0;
    lastFeedback = 0.0f;
    for (auto* s : { &inputLowLeft, &inputLowRight, &wetOnePole })
        s->s = 0.0f;
    for (auto* s : { &dcLeft, &dcRight, &hissA, &hissB, &playbackHighPass, &wetLowA, &wetHighPass, &wetLowB,
                     &feedbackHighPass, &feedbackLowPass, &recordShelf, &playbackShelf })
        s->s = 0.0f;
    recordEq.w1 = recordEq.w2 = feedbackPeak.w1 = feedbackPeak.w2 = 0.0f;
    for (auto& b : playbackEq)
        b.w1 = b.w2 = 0.0f;
    for (auto& o : wow)
    {
        // An oscillator started at 0, 0 would stay there for good, since each half is fed only by
        // the other.
        o.a = 1.0f;
        o.b = 0.0f;
    }
}

void VORK_TapeChannel::moveHead() noexcept
{
    // The speed aims at closing the gap within about 4 ms, changes by at most 0.4 within 20 ms
    // at 48 kHz and brakes in time to land; a longer time slows the tape to a fifth at most, a
    // shorter one speeds it up by a quarter at most: the echoes bend in pitch while the time moves,
    // with no step in the read position or in its speed.
    constexpr float approach = 1.0f / 192.0f, slowest = 0.8f, fastest = 0.25f, acceleration = 0.4f / 960.0f;
    // For a gap of +4800 samples the speed limit of 0.8 wins, and is reached after 1920 samples at
    // this acceleration. Within 1536 samples of the goal the square root takes over and slows the
    // head, and within about 15 the proportional term does. The constants count samples, so at 96
    // kHz the same move takes half the time.
    const float gap = readDelay - headDelay, distance = std::fabs(gap);
    const float top = gap > 0.0f ? slowest : fastest;
    const float aim = std::copysign(std::min({ distance * approach, top, std::sqrt(acceleration * distance) }), gap);
    headSpeed += std::clamp(aim - headSpeed, -acceleration, acceleration);
    headDelay += headSpeed;
    // landed within a fiftieth of a sample: rests on the glide's value
    if (distance < 0.02f && std::fabs(headSpeed) < 1e-3f)
    {
        // Setting both values exactly is what lets process stop calling this method; creeping ever
        // closer would keep it running.
        headDelay = readDelay;
        headSpeed = 0.0f;
    }
}

void VORK_TapeChannel::process(float& left, float& right) noexcept
{
    const float xL = left, xR = right;
    const float inL = dcLeft.process(inputLowLeft.process(xL));
    const float inR = dcRight.process(inputLowRight.process(xR));
    const float m = (inL + inR) * recordGain;
    // lastFeedback is the loop's output from the previous sample, because this sample's value
    // depends on the tape written here.
    const float r = recordEq.process(m) + feedbackGain * lastFeedback;
    tape.write(recordShelf.process(r));

    // Each pair is a sine and cosine turned by a small angle per sample. The second line has to
    // use the a just updated: with the old one the amplitude would grow steadily.
    for (auto& o : wow)
    {
        o.a -= o.c * o.b;
        o.b += o.c * o.a;
    }
    // The slowest oscillator weighs most. The weights add up to about 0.126, so the read moves by
    // roughly that share of wowDepth at the most, either way.
    const float mod = (0.01778f * wow[3].b + 0.01995f * wow[2].b) + (0.025f * wow[1].b + 0.063f * wow[0].b);
    // a delay that would leave the loop is held inside it
    const float longest = static_cast<float>(tape.length()) - 2.0f;
    // the saturator's filters sit inside the loop: their delay comes off the tape's
    // the glide's value is reached over the control period: the read position moves every
    // sample instead of jumping at each tick
    if (delayRampLeft > 0)
        readDelay = --delayRampLeft == 0 ? delaySamples : readDelay + delayRampStep;
    if (headDelay != readDelay || headSpeed != 0.0f)
        moveHead();
    // The head's glided position plus the wow. Stopping two samples short of the line's end leaves
    // room for the neighbour that the interpolation reads, and a NaN fails the first comparison
    // and becomes 0.
    float d = mod * wowDepth + headDelay - static_cast<float>(oversampler.latencySamples());
    d = d > 0.0f ? (d < longest ? d : longest) : 0.0f;
    const float tap = VORK_DelayLine<float>::readLinear(d, tape);
    tape.advance();

    const auto& table = saturation;
    // For small signals the gain is about 50 * 0.09 = 4.5, as the curve's slope is close to 1 in
    // the middle; loud ones level off near 0.09. At the top feedback gain of 0.36 the loop gain is
    // about 1.6 before its filters, so this curve is what keeps long repeats bounded.
    float s = oversampler.process(tap, [&table](float u) { return 0.09f * lookupInterpolated(50.0f * u, table); });
    for (auto& eq : playbackEq)
        s = eq.process(s);

    // The shift leaves 24 bits, which a float holds exactly, and the factor is 2 to the power -24,
    // so n runs from -1 up to just below 1.
    const float n = -1.0f + 2.0f * (static_cast<float>(noise() >> 8) * 5.9604644775390625e-8f);
    // The hiss joins after the saturator but inside the loop, so it is fed back with the echoes.
    // Its filters also run at level 0 and are settled when the switch turns on.
    const float h = hissB.process(hissA.process(n)) * hissLevel;
    const float P = playbackHighPass.process(playbackShelf.process(s + h));

    comb.buffer[combPosition] = P;
    // The position moves on before the read, so D is the oldest entry, P from 239 samples ago.
    // Subtracting it dips the response at 0 Hz and at multiples of fs / 239: with a weight of
    // 0.015 the gain there is 0.97, and 1 halfway between.
    combPosition = combPosition + 1 >= 240 ? 0 : combPosition + 1;
    const float D = comb.buffer[combPosition];
    const float q = (1.0f - combWeight) * P - combWeight * D;
    lastFeedback = feedbackLowPass.process(feedbackPeak.process(feedbackHighPass.process(q)));

    // Taken from P, ahead of the comb and the feedback filters, so those colour an echo only once
    // it has gone round the loop.
    const float wet = wetLowB.process(wetOnePole.process(wetHighPass.process(wetLowA.process(P)))) * mix.wet;
    left = xL * mix.dry + wet;
    right = xR * mix.dry + wet;
}

// ---------------------------------------------------------------- controls

bool VORK_TapeControls::needsUpdate() noexcept
{
    return vorkFirstMoved(sampleRate, delayMs, feedback, recordLevel, mix, headTilt, wow, hiss);
}

VORK_TapeDelay::VORK_TapeDelay()
{
    // Gives each instance its own noise sequence, so two of them do not hiss in step.
    channel.noise.seed(std::random_device {}());
    startSynced(20.0f, 2400.0f);
}

void VORK_TapeDelay::processMono(float& sample)
{
    // About -3 dB going in and +3 dB coming out. The product is 1 to within a few millionths, so
    // the dry level is unchanged while the tape is driven 3 dB more softly.
    float x = static_cast<float>(static_cast<double>(sample) * 0.707946);
    vorkDelayControlStep(*this);
    vorkMonoThroughStereo(channel, x);
    sample = static_cast<float>(static_cast<double>(x) * 1.41254);
}

void VORK_TapeDelay::processStereo(float& left, float& right)
{
    left = static_cast<float>(static_cast<double>(left) * 0.707946);
    right = static_cast<float>(static_cast<double>(right) * 0.707946);
    vorkDelayControlStep(*this);
    channel.process(left, right);
    left = static_cast<float>(static_cast<double>(left) * 1.41254);
    right = static_cast<float>(static_cast<double>(right) * 1.41254);
}

VORK_KnobTable<VORK_TapeDelay> VORK_TapeDelay::parameterTable()
{
    using C = VORK_TapeDelay;
    using S = VORK_DelaySyncRows<C>;
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fDelay", &S::delay, "Time", 300.0, 20.0, 2400.0, "ms" },
        { "fFeedback", [](C& c, float v) { c.controls.feedback.set(v); }, "Repeats", 0.5, 0.0, 1.0, "%" },
        { "fRecordLevel", [](C& c, float v) { c.controls.recordLevel.set(v); }, "Record", 0.5, 0.0, 1.0 },
        { "fMix", [](C& c, float v) { c.controls.mix.set(v); }, "Mix", 0.5, 0.0, 1.0, "%" },
        { "fHeadTilt", [](C& c, float v) { c.controls.headTilt.set(v); }, "Tilt", 0.5, 0.0, 1.0 },
        { "fWow", [](C& c, float v) { c.controls.wow.set(v); }, "Wow", 0.175, 0.0, 1.0 },
        { "iHiss", [](C& c, float v) { c.controls.hiss.set(v != 0.0f); }, "Hiss", 0, 0, 1 },
        { "iSync", &S::syncOn, "Sync", 0, 0, 1 },
        { "iSyncIndex_1", &S::index, "SyncIndex_1", 10, 0, 16 },
        { "iTails", nullptr, "Tails", 0, 0, 1 },
        { "fTempo", &S::tempo, "Tempo", 120, 40.0, 240.0 },
    };
    return rows;
}

// Takes every knob over at its value instead of gliding to it. The three delay values are made
// equal and the head speed 0, so the head starts at rest: 300 ms at 48 kHz is 14400 samples. Lines
// and oversampler are emptied, so earlier sound does not carry over.
void VORK_TapeDelay::prepareForRate(float fs, std::uint64_t period)
{
    auto& c = controls;
    auto& m = channel;
    const auto& k = curves();
    vorkTakeOver(c.sampleRate, c.delayMs, c.feedback, c.recordLevel, c.wow, c.mix);

    m.delaySamples = c.delayMs.current * 0.001f * fs;
    m.readDelay = m.delaySamples;
    m.delayRampLeft = 0;
    m.headDelay = m.readDelay;
    m.headSpeed = 0.0f;
    m.feedbackGain = at(k.feedback, c.feedback.current);
    m.wowDepth = c.wow.current * wowSamplesPerUnit;

    c.mixLaw.sampleRate = VORK_WatchedValue<float>(fs);
    c.mixLaw.mode = VORK_WatchedValue<std::uint8_t>(std::uint8_t(1));
    c.mixLaw.mix = VORK_WatchedValue<float>(at(k.mix, c.mix.current));
    VORK_MixLaw<float>::init(m.mix, c.mixLaw);
    // The law writes its own wet gain, so the extra 2.1 has to follow each time it is worked, here
    // and in controlUpdate.
    m.mix.wet *= 2.1f;

    // room was reserved by prepare (or the constructor): these only re-zero
    VORK_DelayLineConfig<float> tapeConfig;
    tapeConfig.sampleRate = VORK_WatchedValue<float>(fs);
    tapeConfig.length = VORK_WatchedValue<std::uint64_t>(vorkLineLength(2.96, fs));
    tapeConfig.mode = VORK_WatchedValue<std::uint8_t>(std::uint8_t(1));
    VORK_DelayLine<float>::configure(m.tape, tapeConfig);
    VORK_DelayLineConfig<float> combConfig;
    combConfig.sampleRate = VORK_WatchedValue<float>(fs);
    combConfig.length = VORK_WatchedValue<std::uint64_t>(std::uint64_t(240));
    combConfig.mode = VORK_WatchedValue<std::uint8_t>(std::uint8_t(0));
    VORK_DelayLine<float>::configure(m.comb, combConfig);
    m.combPosition = 0;
    m.lastFeedback = 0.0f;
    if (m.oversamplerRate != fs)
        m.reserve(fs);   // only a rate never prepared (the constructor's) gets here
    m.oversampler.clear();

    m.saturation = VORK_Table1024<float>::build(tapeCurve().data(), -tapeRange, tapeRange, 0.0f, true, 1.0f, 1.0f, 1);

    // Sections set up with a block from c get only a starting point here, as applyTilt retunes
    // them within the same update. The others keep these settings until the next rate change.
    firstOrder(m.dcLeft, fs, 1, 8.0f);
    firstOrder(m.dcRight, fs, 1, 8.0f);
    VORK_OnePoleLowpass<float> inputLow;
    vorkSetup::onePole(m.inputLowLeft, inputLow, fs, 13500.0f);
    vorkSetup::onePole(m.inputLowRight, inputLow, fs, 13500.0f);
    vorkSetup::biquad(m.recordEq, c.recordEq, fs, 4, 6000.0f, 1.9952623f, 1.0f, period);
    firstOrder(m.recordShelf, fs, 2, 250.0f);
    vorkSetup::biquad(m.playbackEq[0], c.playbackEq1, fs, 4, 5200.0f, 1.0f, 0.6f, period);
    // The centres stay fixed and applyTilt moves only the gains. They are not in rising order, so
    // its gains array has to follow this one entry by entry.
    const float eqF[8] = { 70, 270, 490, 180, 410, 590, 890, 1310 };
    const float eqQ[8] = { 1.2f, 1.8f, 2.2f, 1.6f, 2.5f, 2.5f, 2.2f, 2.2f };
    for (int i = 0; i < 8; ++i)
        vorkSetup::biquad(m.playbackEq[i + 1], c.playbackEq[i], fs, 4, eqF[i], 1.0f, eqQ[i], period);
    firstOrder(m.hissA, fs, 3, 14000.0f, 0.5f);
    firstOrder(m.hissB, fs, 2, 50.0f, 12.0f);
    firstOrder(m.playbackShelf, fs, 7, 250.0f);
    firstOrder(m.playbackHighPass, fs, 1, 35.0f);
    firstOrder(m.wetLowA, c.wetLowA, fs, 0, 8000.0f);
    firstOrder(m.wetHighPass, fs, 1, 35.0f);
    vorkSetup::onePole(m.wetOnePole, c.wetOnePole, fs, 2900.0f);
    firstOrder(m.wetLowB, c.wetLowB, fs, 0, 17000.0f);
    firstOrder(m.feedbackHighPass, c.feedbackHighPass, fs, 1, 101.0f);
    vorkSetup::biquad(m.feedbackPeak, c.feedbackPeak, fs, 4, 714.0f, 1.0f, 2.2f, period);
    firstOrder(m.feedbackLowPass, c.feedbackLowPass, fs, 0, 17000.0f);

    // Each value is pi times a frequency, as the recurrence in process turns by twice the angle
    // inside the sine: 7.853982 gives 2.5 Hz, and the others 5.2, 7.45 and 9.7 Hz.
    const float w[4] = { 7.853982f, 16.33628f, 23.404865f, 30.47345f };
    for (int i = 0; i < 4; ++i)
        m.wow[i] = { 1.0f, 0.0f, 2.0f * std::sin(w[i] / fs) };

    // Matches no running period, so both glides are recomputed for the new rate as soon as
    // controlUpdate goes on.
    c.glide125.period = 0;
    // recordGain, the comb weight and the tilted filters are not set here. The raised flags make
    // the same update compute them.
    c.recordLevel.changed = true;
    c.headTilt.takeOver();
    c.headTilt.changed = true;
}

void VORK_TapeDelay::applyTilt(std::uint64_t period)
{
    auto& c = controls;
    auto& m = channel;
    const auto& k = curves();
    // The hiss switch is handled with the tilt because its level falls as the tilt rises:
    // 0.0001092 at 0 and 0.0000756 at 0.5. Left untaken, its flag would bring every later update
    // back here.
    c.hiss.takeOver();
    const float t = c.headTilt.current;
    // B and C share out the tilt: at 0.5, B is 0.1 and C 0.9, so the feedback peak gets 0.9 dB and
    // the feedback high-pass sits at 95 Hz.
    const float B = at(k.tiltB, t), C = 1.0f - B;
    m.combWeight = at(k.comb, t);
    m.hissLevel = c.hiss.current ? 0.0001092f - 0.0000672f * t : 0.0f;

    handTo(c.wetLowA.frequency, at(k.wetA, t));
    VORK_FirstOrderBlock<float>::update(m.wetLowA, c.wetLowA, period);
    // Current and target are set together because the tilt has already been smoothed; gliding
    // again would make this filter lag behind the others.
    c.wetOnePole.cutoffTarget = c.wetOnePole.cutoffCurrent = at(k.onePole, t);
    c.wetOnePole.cutoffChanged = true;
    VORK_OnePoleLowpass<float>::update(m.wetOnePole, c.wetOnePole, period);

    auto peak = [period](VORK_BiquadSection<float>& s, VORK_FilterBlock<float>& b, float gain) {
        handTo(b.gain, gain);
        VORK_FilterBlock<float>::update(s, b, period);
    };
    handTo(c.playbackEq1.frequency, at(k.eq1Frequency, t));
    peak(m.playbackEq[0], c.playbackEq1, dbToGain(3.4f * B - 0.15f));
    peak(m.feedbackPeak, c.feedbackPeak, dbToGain(C));
    handTo(c.feedbackLowPass.frequency, at(k.feedbackLowPass, t));
    VORK_FirstOrderBlock<float>::update(m.feedbackLowPass, c.feedbackLowPass, period);
    handTo(c.wetLowB.frequency, at(k.wetB, t));
    VORK_FirstOrderBlock<float>::update(m.wetLowB, c.wetLowB, period);
    peak(m.recordEq, c.recordEq, at(k.recordEqGain, t));
    handTo(c.feedbackHighPass.frequency, 101.0f - 60.0f * B);
    VORK_FirstOrderBlock<float>::update(m.feedbackHighPass, c.feedbackHighPass, period);

    // The third entry is already a linear gain and must not go through dbToGain. With the tilt at
    // 0.5 the first is 2.7 dB, and from there up the last two sections are flat.
    const float gains[8] = { dbToGain(C + 1.8f),
                             dbToGain(1.11f * C + 0.8f),
                             at(k.eq4Gain, t),
                             dbToGain(-0.55f * C - 2.5f),
                             dbToGain(-1.555f * C - 1.0f),
                             dbToGain(-0.555f * C - 0.5f),
                             t < 0.5f ? dbToGain(-0.45f * C) : 1.0f,
                             t < 0.5f ? dbToGain(-0.6f * C) : 1.0f };
    for (int i = 0; i < 8; ++i)
        peak(m.playbackEq[i + 1], c.playbackEq[i], gains[i]);
}

void VORK_TapeDelay::controlUpdate(std::uint64_t period)
{
    auto& c = controls;
    auto& m = channel;
    const auto& k = curves();
    if (c.sampleRate.changed)
        prepareForRate(c.sampleRate.target, period);
    const float fs = c.sampleRate.current;
    // Both glides are computed for the same period, so checking one of them is enough.
    if (c.glide125.period != period)
    {
        VORK_SmoothingCoefs<float>::compute(c.glide125, fs, period, 0.125f);
        VORK_SmoothingCoefs<float>::compute(c.glide425, fs, period, 0.425f);
    }
    if (vorkStepGlide(c.glide425, c.delayMs))
    {
        m.delaySamples = c.delayMs.current * 0.001f * fs;
        m.delayRampLeft = static_cast<int>(period);
        // The ramp starts from where readDelay is now, so one cut short by a new update goes on
        // without a jump. A move of 16 samples over a period of 32 gives 0.5 per sample; process
        // sets the last step to delaySamples itself, so rounding does not add up. The period must
        // not be 0.
        m.delayRampStep = (m.delaySamples - m.readDelay) / static_cast<float>(period);
    }
    if (c.feedback.changed)
    {
        c.feedback.takeOver();
        m.feedbackGain = at(k.feedback, c.feedback.current);
    }
    // The 0.5 turns the sum of the two inputs into their average; a knob at 0.5 gives 0.2512 *
    // 0.5, about 0.126.
    if (vorkStepGlide(c.glide125, c.recordLevel))
        m.recordGain = at(k.record, c.recordLevel.current) * 0.5f;
    if (c.wow.changed)
    {
        c.wow.takeOver();
        m.wowDepth = c.wow.current * wowSamplesPerUnit;
    }
    if (vorkStepGlide(c.glide125, c.mix))
    {
        c.mixLaw.mix.set(at(k.mix, c.mix.current));
        VORK_MixLaw<float>::update(m.mix, c.mixLaw, period);
        m.mix.wet *= 2.1f;
    }
    // the tilt glides: its filters follow it at every update while it moves
    if (vorkStepGlide(c.glide125, c.headTilt) || c.hiss.changed)
        applyTilt(period);
}

// ---------------------------------------------------------------- circuit

template class TapeDelayVORK_circuit<float>;
// Both circuits wrap the same single-precision machine; T does not change how the tape is
// computed.
template class TapeDelayVORK_circuit<double>;
