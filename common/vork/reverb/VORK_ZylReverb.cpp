/*
 * Reverberates stereo frames with sixteen tapped early reflections and a feedback tank of four
 * lines, each a chain of six allpasses. Control values sit in a settings record; the channel's
 * update expands a preset row and the time, size, colour and mix controls into block values, and
 * apply recomputes what depends on the marked ones. Delays, gains and coefficients are thus ready
 * before processFrame, which only reads them and moves the audio state. Lines must be configured
 * before delays are computed, because each delay is clamped to its line's length. The circuit at
 * the end adds the input, scaled by a ramp of its own, to the core's output.
 */
#include "common/vork/reverb/VORK_ZylReverb.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include <algorithm>
#include <cmath>

namespace
{
// One threshold for two uses: the change test in differs, and the channel's test of whether the
// tank pre-delay counts as none.
constexpr float epsilon = vorkEpsilon<float>;

// One row of block values per mode. update copies a row into the settings, while time, size,
// colour and mix come from the controls and are not part of it.
struct roomPreset
{
    float erPreDelayMs;
    // Index into patterns, 0 to 14; computeTaps reads a larger value as pattern 0.
    std::uint8_t erPattern;
    // The two balances are mix positions handed to a mix law, not gains. The time scale and the
    // allpass gain scale multiply table values.
    float erTimeScale, erTankBalance, tankPreDelayMs, allpassGainScale, tankOutputBalance;
    // A tilt of 0.5 leaves its band at the mid gain, less cuts it and more lifts it;
    // updateBandGains does the sum.
    float lowTilt, lowCrossoverHz, highTilt, highCrossoverHz;
};

// Indexed by mode, so the row count has to agree with the 1 to 7 test in update and with the mode
// knob's range. Row 0 also serves any mode outside that range.
const roomPreset presets[8] = {
    { 0, 2, 1, 0.5f, 0, 1, 0.26f, 0.5f, 560, 0.425f, 5600 },
    { 0, 10, 1, 0.5f, 0, 1, 0, 0.6f, 250, 0.2f, 5000 },
    { 0, 4, 0.496063f, 0.5f, 8, 1, 0.19f, 0.625f, 360, 0.36f, 3600 },
    { 0, 7, 1, 0.5f, 0, 0.72f, 0.04f, 0.555f, 345, 0.415f, 5600 },
    { 0, 14, 1, 0.5f, 0, 1, 1, 0.55f, 600, 0, 6000 },
    { 0, 12, 1, 0.5f, 0, 0.75f, 0, 0.6f, 100, 0, 5000 },
    { 0, 4, 0.52f, 0.5f, 6, 0.61f, 0, 0.56f, 480, 0.35f, 4800 },
    { 0, 12, 1, 0.5f, 0, 1, 1, 0.6f, 600, 0.345f, 2400 },
};

// Serves both tables: an early reflection's time and weight, or a tank allpass's longest delay and
// base coefficient. A row of zeros pads a short pattern and adds nothing to the sum, since its
// gain is 0.
struct tapTime
{
    float seconds, gain;
};

// The tap patterns and the tank table below are the model's design data, typed in as given.
// Left taps then right taps; patterns 13 and 14 have five per side.
const tapTime patterns[15][16] = {
    { { 0.011667f, 0.832536f },
      { 0.012104f, 0.6940752f },
      { 0.014188f, -0.242984f },
      { 0.016604f, 0.30136f },
      { 0.019771f, 0.255024f },
      { 0.022958f, 0.284176f },
      { 0.024542f, -0.350016f },
      { 0.034f, 0.195472f },
      { 0.010333f, 0.469448f },
      { 0.010604f, 0.5036f },
      { 0.012792f, 0.404192f },
      { 0.013542f, 0.297224f },
      { 0.013875f, 0.317016f },
      { 0.020604f, 0.37332f },
      { 0.023146f, 0.180544f },
      { 0.032125f, 0.1948f } },
    { { 0.015354f, 0.284425f },
      { 0.017f, 0.232255f },
      { 0.017771f, 0.607395f },
      { 0.019125f, 0.322455f },
      { 0.023063f, 0.444085f },
      { 0.023667f, -0.30865f },
      { 0.028396f, 0.319865f },
      { 0.036292f, 0.47257f },
      { 0.015438f, 0.412065f },
      { 0.017042f, 0.2591f },
      { 0.018104f, 0.50637f },
      { 0.01875f, -0.496555f },
      { 0.019042f, 0.473115f },
      { 0.023f, 0.516975f },
      { 0.02875f, 0.51047f },
      { 0.032f, 0.326565f } },
    { { 0.011771f, 0.729624f },
      { 0.012958f, -0.353668f },
      { 0.013979f, 0.419853f },
      { 0.020958f, 0.338919f },
      { 0.021521f, 0.333886f },
      { 0.025271f, -0.274218f },
      { 0.030563f, 0.339311f },
      { 0.041729f, -0.269829f },
      { 0.01225f, 0.712194f },
      { 0.013646f, 0.232862f },
      { 0.014729f, 0.174216f },
      { 0.01975f, 0.523712f },
      { 0.020729f, -0.505939f },
      { 0.027667f, 0.327033f },
      { 0.034833f, 0.200718f },
      { 0.040208f, 0.256207f } },
    { { 0.022063f, -0.251562f },
      { 0.030354f, -0.721356f },
      { 0.030417f, -0.331242f },
      { 0.032813f, -0.24669f },
      { 0.039563f, 0.274248f },
      { 0.043646f, 0.31488f },
      { 0.043729f, 0.242184f },
      { 0.044625f, 0.223692f },
      { 0.026125f, 0.40986f },
      { 0.028792f, 0.529176f },
      { 0.029375f, -0.44172f },
      { 0.030938f, 0.278706f },
      { 0.032083f, 0.285198f },
      { 0.039563f, 0.330864f },
      { 0.04275f, 0.417012f },
      { 0.042813f, 0.431172f } },
    { { 0.020146f, 0.524382f },
      { 0.020375f, -0.476592f },
      { 0.023f, 0.552264f },
      { 0.024813f, -0.667308f },
      { 0.025125f, -0.369954f },
      { 0.029479f, 0.3021f },
      { 0.039813f, 0.303492f },
      { 0.042104f, -0.345264f },
      { 0.019354f, -0.681006f },
      { 0.019479f, 0.445806f },
      { 0.024188f, -0.272988f },
      { 0.026f, -0.25389f },
      { 0.026271f, -0.338958f },
      { 0.030396f, 0.339348f },
      { 0.035458f, -0.277428f },
      { 0.04275f, -0.219354f } },
    { { 0.021292f, -0.53475f },
      { 0.021667f, -1.002528f },
      { 0.026708f, 0.284214f },
      { 0.034208f, -0.43266f },
      { 0.038604f, 0.644394f },
      { 0.04075f, 0.423786f },
      { 0.041479f, 0.682578f },
      { 0.043042f, 0.355344f },
      { 0.019292f, -0.573654f },
      { 0.019625f, 0.40425f },
      { 0.024875f, -0.362364f },
      { 0.025083f, 0.342882f },
      { 0.031667f, -0.358218f },
      { 0.031896f, 0.392778f },
      { 0.03225f, -0.359874f },
      { 0.043792f, 0.602772f } },
    { { 0.012188f, 0.361098f },
      { 0.017667f, 0.695412f },
      { 0.018813f, -0.49791f },
      { 0.019313f, -0.48156f },
      { 0.025542f, 0.473856f },
      { 0.026938f, -0.449418f },
      { 0.028125f, -0.428694f },
      { 0.036625f, 0.364458f },
      { 0.013708f, 0.573654f },
      { 0.015438f, 0.573654f },
      { 0.015688f, -0.503094f },
      { 0.017708f, -0.557376f },
      { 0.018167f, -0.399162f },
      { 0.030458f, 0.438174f },
      { 0.042354f, 0.459354f },
      { 0.053563f, 0.449934f } },
    { { 0.024583f, 0.13334f },
      { 0.032771f, 1.252965f },
      { 0.032813f, -0.269135f },
      { 0.032917f, 0.124295f },
      { 0.034333f, 0.146035f },
      { 0.034688f, 0.099875f },
      { 0.034875f, -0.169225f },
      { 0.035292f, 0.193625f },
      { 0.024563f, 0.365565f },
      { 0.024646f, -0.223855f },
      { 0.034729f, 0.22463f },
      { 0.034833f, -0.16161f },
      { 0.035167f, 0.155585f },
      { 0.037604f, 0.14027f },
      { 0.040479f, 1.3739f },
      { 0.040875f, 0.16254f } },
    { { 0.023688f, 0.433616f },
      { 0.025667f, 0.408896f },
      { 0.027042f, 0.698416f },
      { 0.0275f, 0.492736f },
      { 0.034479f, -0.59104f },
      { 0.037729f, -0.43512f },
      { 0.040063f, -0.373776f },
      { 0.042354f, -0.402352f },
      { 0.023021f, 0.5307536f },
      { 0.024375f, 0.482624f },
      { 0.028417f, -0.4993328f },
      { 0.032896f, -0.369072f },
      { 0.035438f, -0.517152f },
      { 0.039208f, -0.274544f },
      { 0.041f, -0.299984f },
      { 0.043938f, -0.293504f } },
    { { 0.017292f, 0.32359f },
      { 0.021229f, 0.39914f },
      { 0.030333f, 0.34673f },
      { 0.032229f, 0.6442f },
      { 0.032479f, 0.46935f },
      { 0.037313f, 0.41975f },
      { 0.043167f, 0.25852f },
      { 0.046667f, 0.23361f },
      { 0.018938f, -0.52239f },
      { 0.023875f, -0.89114f },
      { 0.033417f, -0.47424f },
      { 0.036521f, 0.23632f },
      { 0.037521f, 0.27829f },
      { 0.041813f, -0.3126f },
      { 0.042417f, 0.29853f },
      { 0.047125f, -0.29107f } },
    { { 0.029833f, 0.683891f },
      { 0.033479f, 0.3767f },
      { 0.033813f, 0.64342f },
      { 0.037375f, 0.39039f },
      { 0.041104f, 0.2133f },
      { 0.0475f, -0.1406f },
      { 0.049896f, 0.13995f },
      { 0.056708f, 0.26091f },
      { 0.028396f, 0.245016f },
      { 0.031042f, 0.65087f },
      { 0.032625f, 0.79616f },
      { 0.033104f, -0.4926f },
      { 0.036083f, 0.32099f },
      { 0.038667f, 0.31842f },
      { 0.049896f, 0.19633f },
      { 0.056688f, 0.21453f } },
    { { 0.027042f, 0.1043904f },
      { 0.030521f, 0.6696704f },
      { 0.040667f, 0.5548544f },
      { 0.043021f, 0.2790464f },
      { 0.046375f, -0.13264f },
      { 0.050896f, 0.4572736f },
      { 0.052896f, 0.2855488f },
      { 0.057271f, 0.1569152f },
      { 0.029292f, 0.1009664f },
      { 0.032604f, 0.1930496f },
      { 0.029375f, 0.6218368f },
      { 0.042688f, 0.2226752f },
      { 0.044167f, -0.136352f },
      { 0.050896f, 0.5002368f },
      { 0.052833f, 0.2097344f },
      { 0.057313f, -0.2276032f } },
    { { 0.0201f, 0.337858f },
      { 0.031125f, 0.25527f },
      { 0.043958f, 0.37068f },
      { 0.045917f, 0.25644f },
      { 0.061646f, -0.203f },
      { 0.082125f, 0.51463f },
      { 0.091583f, 0.2751f },
      { 0.109667f, -0.26363f },
      { 0.020104f, -0.31988f },
      { 0.032979f, 0.28608f },
      { 0.043063f, 0.29308f },
      { 0.044729f, -0.45446f },
      { 0.060042f, 0.25293f },
      { 0.061667f, -0.25733f },
      { 0.082188f, 0.60743f },
      { 0.109583f, -0.41735f } },
    { { 0.034f, 0.423759f },
      { 0.048f, 0.282506f },
      { 0.082f, 0.282506f },
      { 0.094f, 0.282506f },
      { 0.104f, 0.282506f },
      { 0, 0 },
      { 0, 0 },
      { 0, 0 },
      { 0.034f, 0.423759f },
      { 0.066f, 0.2260048f },
      { 0.082f, 0.282506f },
      { 0.09f, 0.282506f },
      { 0.098f, 0.282506f },
      { 0, 0 },
      { 0, 0 },
      { 0, 0 } },
    { { 0.1f, 0.282506f },
      { 0.13f, 0.2260048f },
      { 0.162f, 0.2260048f },
      { 0.174f, 0.2260048f },
      { 0.184f, 0.2260048f },
      { 0, 0 },
      { 0, 0 },
      { 0, 0 },
      { 0.1f, 0.282506f },
      { 0.148f, 0.141253f },
      { 0.162f, 0.2260048f },
      { 0.17f, 0.2260048f },
      { 0.178f, 0.2260048f },
      { 0, 0 },
      { 0, 0 },
      { 0, 0 } },
};

// Table time (s) and base gain of every tank allpass, line by line in signal order.
const tapTime tankTable[4][6] = {
    { { 0.0101458f, 0.7f },
      { 0.0149792f, 0.6f },
      { 0.0222708f, 0.5f },
      { 0.0326458f, 0.4f },
      { 0.0481042f, 0.3f },
      { 0.0709792f, 0.2f } },
    { { 0.0106042f, 0.7f },
      { 0.0158542f, 0.6f },
      { 0.0233958f, 0.5f },
      { 0.0345208f, 0.4f },
      { 0.0509792f, 0.3f },
      { 0.0751458f, 0.2f } },
    { { 0.0137292f, 0.7f },
      { 0.0202292f, 0.6f },
      { 0.0298542f, 0.5f },
      { 0.0440208f, 0.4f },
      { 0.0649792f, 0.3f },
      { 0.0958958f, 0.2f } },
    { { 0.0153958f, 0.7f },
      { 0.0227708f, 0.6f },
      { 0.0336042f, 0.5f },
      { 0.0496042f, 0.4f },
      { 0.0731458f, 0.3f },
      { 0.1078958f, 0.2f } },
};

// A comparison with a NaN is false, so a value that is not a number counts as unchanged here.
bool differs(float a, float b) noexcept
{
    return std::fabs(a - b) > epsilon;
}

// nearest(x) + 1 samples
std::uint64_t lineLength(double seconds, double fs) noexcept
{
    // The extra sample makes the rounded delay itself readable: 0.0101458 s at 44100 Hz is 447.4
    // samples, giving a length of 448 and a largest delay of 447.
    return vorkNearestCount(seconds * fs) + 1;
}

// A delay kept inside its line; a delay that is not a number reads as 0.
std::uint64_t readableDelay(float samples, const VORK_DelayLine<float>& line) noexcept
{
    // An empty line has to be caught before L - 1 is formed, as the unsigned subtraction would
    // wrap to a huge delay. The negated comparison catches negative values and NaN together.
    const std::uint64_t L = line.length();
    if (L == 0 || ! (samples >= 0.0f))
        return 0;
    // Compared as double before the cast, because converting a float too large for the integer
    // type is undefined; infinity ends at L - 1 too. The fraction is dropped: with a length of
    // 100, 98.7 reads at 98 and 250 at 99.
    const double limit = static_cast<double>(L - 1);
    return static_cast<double>(samples) >= limit ? L - 1 : static_cast<std::uint64_t>(samples);
}

// The one place where lines get their rate and length. Delays worked out earlier were clamped to
// the old length, so callers recompute them afterwards.
void configureLine(VORK_DelayLine<float>& line, float fs, std::uint64_t length)
{
    VORK_DelayLineConfig<float> c;
    c.sampleRate = VORK_WatchedValue<float>(fs);
    c.length = VORK_WatchedValue<std::uint64_t>(length);
    c.mode = VORK_WatchedValue<std::uint8_t>(0);
    VORK_DelayLine<float>::configure(line, c);
}

// Skips the set when the target is already x, so that a control standing still does not send apply
// through the matching branch again. The test is exact, unlike differs.
void setIfDiffers(VORK_WatchedValue<float>& v, float x) noexcept
{
    if (v.target != x)
        v.set(x);
}

// The same for a gliding value: it looks at the target and not at the current value, so a glide
// already heading for x is left to run.
void setIfDiffers(VORK_SmoothedParam<float>& v, float x) noexcept
{
    if (v.target != x)
        v.set(x);
}

// Leaves the state s alone: sections share one design but each filters its own signal, and a
// crossover moved while sound is running must not overwrite their memories.
void copyCoefficients(VORK_FirstOrderSection<float>& to, const VORK_FirstOrderSection<float>& from) noexcept
{
    to.a1 = from.a1;
    to.b0 = from.b0;
    to.b1 = from.b1;
}

// A band's crossover moved to its control's value: the first line's section designed,
// the other three given its coefficients.
void moveCrossover(VORK_WatchedValue<float>& hz, VORK_FirstOrderBlock<float>& block,
                   VORK_FirstOrderSection<float> (&sections)[4], std::uint64_t period)
{
    // The new value has to be taken over first, since the filter block is given hz.current. The
    // block must already have been set up by configureTank.
    hz.takeOver();
    block.frequency.set(hz.current);
    VORK_FirstOrderBlock<float>::update(sections[0], block, period);
    for (int i = 1; i < 4; ++i)
        copyCoefficients(sections[i], sections[0]);
}
}   // namespace

// ---------------------------------------------------------------- blocks

void VORK_ReverbAllpass::setDelay(float samples) noexcept
{
    // Keeps the exact delay beside the whole, clamped one that can be read from the line. Call it
    // again whenever the line's length changes.
    delay = samples;
    readDelay = readableDelay(samples, line);
}

// maxTime sets the room and time the delay within it. The line comes first because setDelay clamps
// against its length; a time above maxTime is held at the longest readable delay.
void VORK_ReverbAllpass::configure(float sampleRate, float maxTime, float time, float gainValue)
{
    configureLine(line, sampleRate, lineLength(maxTime, sampleRate));
    setDelay(sampleRate * time);
    gain = gainValue;
}

void VORK_ZylTank::processFrame(float xL, float xR, float& tL, float& tR) noexcept
{
    const float s0 = outputs[0], s1 = outputs[1], s2 = outputs[2], s3 = outputs[3];
    // Sums and differences of pairs mix the left and right lines. The matrix doubles the energy:
    // outputs 1, 0, 0, 0 give 1, 0, 0, 1. That is a factor of about 1.414 in amplitude, which the
    // largest mid gain of 0.7 brings back to 0.99, just under unity.
    const float m[4] = { s0 - s1, s2 - s3, -s2 - s3, s0 + s1 };
    const float x[4] = { xL, xR, xL, xR };
    float next[4];
    for (int i = 0; i < 4; ++i)
    {
        // The band filters run beside the direct path, so gLow and gHigh are corrections added to
        // the mid gain and may be negative. The input joins after the gains and is not scaled by
        // them.
        float u = gLow * low[i].process(m[i]) + gMid * m[i] + gHigh * high[i].process(m[i]) + x[i];
        auto* ap = allpass[i];
        u = ap[0].process(u);
        u = ap[1].process(u);
        u = ap[2].process(u);
        // Tapped after three of the six allpasses, so this signal is out before the line's end is.
        // It belongs to the current frame, while s0 to s3 below are the ends from the frame
        // before.
        taps[i] = u;
        u = ap[3].process(u);
        u = ap[4].process(u);
        next[i] = ap[5].process(u);
    }
    // The tank's output law crossfades between the mid-line taps, weighted by dry, and the line
    // ends, weighted by wet. Even lines make the left output and odd lines the right.
    tL = outputGains.dry * (taps[0] + taps[2]) + outputGains.wet * (s0 + s2);
    tR = outputGains.dry * (taps[1] + taps[3]) + outputGains.wet * (s1 + s3);
    for (int i = 0; i < 4; ++i)
        outputs[i] = next[i];
}

// ---------------------------------------------------------------- settings

void VORK_ZylReverbSettings::setDefaults()
{
    // Starting values for the block settings only; the rate, mode and the four user controls are
    // set separately by the constructor. The first update then replaces these with a preset row
    // and the control values.
    erPreDelayMs = VORK_SmoothedParam<float>(0.0f);
    erPattern = VORK_WatchedValue<std::uint8_t>(0);
    erTimeScale = VORK_WatchedValue<float>(1.0f);
    erTankBalance = VORK_WatchedValue<float>(0.5f);
    tankPreDelayMs = VORK_SmoothedParam<float>(0.0f);
    tankTime = VORK_SmoothedParam<float>(1.0f);
    allpassGain = VORK_WatchedValue<float>(1.0f);
    tankOutputBalance = VORK_WatchedValue<float>(0.0f);
    decay = VORK_WatchedValue<float>(0.5f);
    lowTilt = VORK_WatchedValue<float>(0.5f);
    lowCrossoverHz = VORK_WatchedValue<float>(500.0f);
    highTilt = VORK_WatchedValue<float>(0.5f);
    highCrossoverHz = VORK_WatchedValue<float>(5000.0f);
    outputCutoffHz = VORK_WatchedValue<float>(20000.0f);
    blockMix = VORK_WatchedValue<float>(0.3f);
}

bool VORK_ZylReverbSettings::needsUpdate()
{
    // Returns at the first reason found, so the marks of controls further down are not refreshed
    // in that call. update handles time, size, colour and mix in one branch as soon as any of them
    // is marked.
    if (vorkRateOrModeMoved(sampleRate, mode))
        return true;
    time.changed = differs(time.target, time.current);
    if (time.changed)
        return true;
    for (auto* p : { &size, &colour, &mix })
    {
        // Steps left count as a change even when the current value is already within epsilon of
        // the target, so a glide is run to its last step.
        p->changed = p->stepsLeft > 0 || differs(p->target, p->current);
        if (p->changed)
            return true;
    }
    // the block glides that follow size and the pre-delays run to their end
    return tankTime.stepsLeft > 0 || erPreDelayMs.stepsLeft > 0 || tankPreDelayMs.stepsLeft > 0;
}

// ---------------------------------------------------------------- channel

void VORK_ZylReverbChannel::reserve(float fs)
{
    // These lengths must be those that apply and configureTank ask for at the same rate. 0.75 s
    // covers the longest table tap, 0.184 s, and leaves the remainder for the pre-delay.
    const std::uint64_t erLength = lineLength(0.75, fs);
    er.left.reserve(erLength);
    er.right.reserve(erLength);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 6; ++j)
            tank.allpass[i][j].line.reserve(lineLength(tankTable[i][j].seconds, fs));
}

// Silences the audio state: the lines, the tank's taps and outputs, and the filter memories. Gains
// and filter coefficients stay as they are, so no update is needed to go on.
void VORK_ZylReverbChannel::reset()
{
    VORK_DelayLine<float>::clearFrom(er.left, er.left);
    VORK_DelayLine<float>::clearFrom(er.right, er.right);
    for (auto& line : tank.allpass)
        for (auto& ap : line)
            VORK_DelayLine<float>::clearFrom(ap.line, ap.line);
    for (int i = 0; i < 4; ++i)
    {
        tank.taps[i] = tank.outputs[i] = 0.0f;
        tank.low[i].s = tank.high[i].s = 0.0f;
    }
    outputLeft.s = outputRight.s = 0.0f;
}

void VORK_ZylReverbChannel::computeTaps(VORK_ZylReverbSettings& s)
{
    const std::uint8_t p = s.erPattern.current;
    // Pattern 0 stands in for any index past the table, which keeps the lookup within its fifteen
    // rows.
    const auto& pattern = patterns[p >= 1 && p <= 14 ? p : 0];
    const float fs = s.blockSampleRate.current;
    // Maps 0 to 1 onto 0.01 to 1, so the taps never collapse onto one instant. A scale of 0.496063
    // gives 0.5011: the first tap of pattern 4, 0.020146 s, becomes 445.2 samples at 44100 Hz and
    // is read at 445.
    const float scale = 0.99f * s.erTimeScale.current + 0.01f;
    const float pre = s.erPreDelayMs.current * 0.001f;
    for (int i = 0; i < 16; ++i)
    {
        auto& t = er.taps[i];
        t.delay = (scale * pattern[i].seconds + pre) * fs;
        t.gain = pattern[i].gain;
        // The first eight taps belong to the left line and the last eight to the right, the same
        // split as in processFrame. Both lines must have their length by now.
        t.readDelay = readableDelay(t.delay, i < 8 ? er.left : er.right);
    }
}

void VORK_ZylReverbChannel::computeTankPreDelay(VORK_ZylReverbSettings& s)
{
    // The early pre-delay is part of the tank's, so the tank keeps its distance from the
    // reflections when that value moves. With 8 ms and 0 ms at 44100 Hz it is 352.8 samples, read
    // at 352.
    tankPreDelay = (s.tankPreDelayMs.current + s.erPreDelayMs.current) * 0.001f * s.blockSampleRate.current;
    // Clamped against the left line alone, which holds for the right one too because apply gives
    // both the same length.
    tankPreDelayRead = readableDelay(tankPreDelay, er.left);
}

// Moves the delays and gains without clearing the lines, so it can run during a glide. It depends
// on tankTime, allpassGain and the rate, and has to follow a change in any of them.
void VORK_ZylReverbChannel::updateTankDelays(VORK_ZylReverbSettings& s)
{
    const float fs = s.blockSampleRate.current;
    const float T = s.tankTime.current;
    const float G = s.allpassGain.current;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 6; ++j)
        {
            auto& ap = tank.allpass[i][j];
            // Size 1 gives the table time and size 0 one hundredth of it, 4.47 samples for the
            // shortest allpass at 44100 Hz. The lines are as long as the table times, so a size
            // above 1 gains nothing: setDelay clamps it.
            ap.setDelay(tankTable[i][j].seconds * (0.99f * T + 0.01f) * fs);
            ap.gain = G * tankTable[i][j].gain;
        }
}

void VORK_ZylReverbChannel::updateBandGains(VORK_ZylReverbSettings& s)
{
    // beyond 1 the loop gain passes unity and the tank runs away
    const float d = std::clamp(s.decay.current, 0.0f, 1.0f);
    const float lt = s.lowTilt.current, ht = s.highTilt.current;
    // With a decay of 0.5 this is 0.35. A low tilt of 0.625 adds 1.4 x 0.125 x 0.5 = 0.0875, and a
    // high tilt of 0.425 takes off 1.4 x 0.075 x 0.5 = 0.0525.
    tank.gMid = 0.7f * d;
    // A cut scales with d and a lift with 1 - d. At tilt 0 the correction is -0.7 d and cancels
    // the mid gain; at tilt 1 the two add up to 0.7 whatever the decay. For tilts from 0 to 1 the
    // sum therefore stays between 0 and 0.7.
    tank.gLow = 1.4f * (lt - 0.5f) * (lt <= 0.5f ? d : 1.0f - d);
    tank.gHigh = 1.4f * (ht - 0.5f) * (ht <= 0.5f ? d : 1.0f - d);
}

// Builds the tank afresh for the block's rate. The settings it reads must already have been taken
// over, because it works from their current values and glides nothing.
void VORK_ZylReverbChannel::configureTank(VORK_ZylReverbSettings& s)
{
    const float fs = s.blockSampleRate.current;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 6; ++j)
            configureLine(tank.allpass[i][j].line, fs, lineLength(tankTable[i][j].seconds, fs));
    // Has to come after the lines are configured: the allpass delays are clamped to the new
    // lengths.
    updateTankDelays(s);

    s.tankOutputLaw.sampleRate = VORK_WatchedValue<float>(fs);
    s.tankOutputLaw.mode = VORK_WatchedValue<std::uint8_t>(1);
    s.tankOutputLaw.mix = VORK_WatchedValue<float>(s.tankOutputBalance.current);
    VORK_MixLaw<float>::init(tank.outputGains, s.tankOutputLaw);

    auto setUp = [fs](VORK_FirstOrderBlock<float>& b, std::uint8_t mode, float hz) {
        b.sampleRate = VORK_WatchedValue<float>(fs);
        b.mode = VORK_WatchedValue<std::uint8_t>(mode);
        b.frequency = VORK_WatchedValue<float>(hz);
        b.outputGain = VORK_WatchedValue<float>(1.0f);
        b.shelfGain = VORK_WatchedValue<float>(1.0f);
    };
    setUp(s.lowFilter, 0, s.lowCrossoverHz.current);
    setUp(s.highFilter, 1, s.highCrossoverHz.current);
    VORK_FirstOrderBlock<float>::init(tank.low[0], s.lowFilter);
    VORK_FirstOrderBlock<float>::init(tank.high[0], s.highFilter);
    // Only the first section of each band was designed above; the other lines receive its
    // coefficients here, and all four start from silence. For i = 0 the copy is onto itself and
    // changes nothing.
    for (int i = 0; i < 4; ++i)
    {
        copyCoefficients(tank.low[i], tank.low[0]);
        copyCoefficients(tank.high[i], tank.high[0]);
        tank.low[i].s = tank.high[i].s = 0.0f;
        tank.taps[i] = tank.outputs[i] = 0.0f;
    }
    updateBandGains(s);
}

// Brings the channel in line with the block settings. A changed rate rebuilds everything;
// otherwise each branch recomputes only what hangs on its own marked values. It is also called
// while nothing but a glide is running, to move that glide on.
void VORK_ZylReverbChannel::apply(VORK_ZylReverbSettings& s, std::uint64_t period)
{
    if (s.blockSampleRate.changed)
    {
        // A rebuild takes all block values at once instead of gliding to them. This has to precede
        // the calculations below, which read the current values.
        vorkTakeOver(s.blockSampleRate, s.erPreDelayMs, s.erPattern, s.erTimeScale, s.erTankBalance, s.tankPreDelayMs,
                     s.tankTime);
        for (auto* v : { &s.allpassGain, &s.tankOutputBalance, &s.decay, &s.lowTilt, &s.lowCrossoverHz, &s.highTilt,
                         &s.highCrossoverHz, &s.outputCutoffHz, &s.blockMix })
            v->takeOver();
        const float fs = s.blockSampleRate.current;

        const std::uint64_t erLength = lineLength(0.75, fs);
        configureLine(er.left, fs, erLength);
        configureLine(er.right, fs, erLength);
        // Needs the early lines at their new length, as does the tank pre-delay further down,
        // since both clamp their read positions to it.
        computeTaps(s);

        s.erTankLaw.sampleRate = VORK_WatchedValue<float>(fs);
        s.erTankLaw.mode = VORK_WatchedValue<std::uint8_t>(1);
        s.erTankLaw.mix = VORK_WatchedValue<float>(s.erTankBalance.current);
        VORK_MixLaw<float>::init(erTankGains, s.erTankLaw);

        computeTankPreDelay(s);
        configureTank(s);

        auto& of = s.outputFilter;
        of.sampleRate = VORK_WatchedValue<float>(fs);
        of.mode = VORK_WatchedValue<std::uint8_t>(0);
        of.frequency = VORK_WatchedValue<float>(s.outputCutoffHz.current);
        of.outputGain = VORK_WatchedValue<float>(1.0f);
        of.shelfGain = VORK_WatchedValue<float>(1.0f);
        VORK_FirstOrderBlock<float>::init(outputLeft, of);
        copyCoefficients(outputRight, outputLeft);
        outputLeft.s = outputRight.s = 0.0f;

        s.outputLaw.sampleRate = VORK_WatchedValue<float>(fs);
        s.outputLaw.mode = VORK_WatchedValue<std::uint8_t>(1);
        s.outputLaw.mix = VORK_WatchedValue<float>(s.blockMix.current);
        VORK_MixLaw<float>::init(outputGains, s.outputLaw);

        // The glide coefficients depend on the rate as well as the period. Zeroing the stored
        // period makes the comparison below fail for any nonzero period, so they are computed
        // again at the new rate.
        s.blockSmoothing.period = 0;
    }
    if (s.blockSmoothing.period != period)
        VORK_SmoothingCoefs<float>::compute(s.blockSmoothing, s.blockSampleRate.current, period, 0.125f);

    // Set when the early pre-delay has moved, as the tank pre-delay contains it and must be
    // recomputed even if its own setting stood still.
    bool tankPreDelayMarked = false;
    if (vorkStepGlide(s.blockSmoothing, s.erPreDelayMs))
    {
        computeTaps(s);
        tankPreDelayMarked = true;
    }
    // These two switch in one step, without a glide; the taps jump to their new delays while the
    // line contents stay.
    if (s.erPattern.changed || s.erTimeScale.changed)
    {
        s.erPattern.takeOver();
        s.erTimeScale.takeOver();
        computeTaps(s);
    }
    if (s.tankPreDelayMs.changed || tankPreDelayMarked)
    {
        vorkStepGlide(s.blockSmoothing, s.tankPreDelayMs);
        computeTankPreDelay(s);
    }
    if (s.tankTime.changed || s.allpassGain.changed)
    {
        // The glide advances one step per call, and the allpass delays follow it each time. The
        // gain scale has no glide and is taken over directly.
        vorkStepGlide(s.blockSmoothing, s.tankTime);
        s.allpassGain.takeOver();
        updateTankDelays(s);
    }
    if (s.tankOutputBalance.changed)
    {
        s.tankOutputBalance.takeOver();
        s.tankOutputLaw.mix.set(s.tankOutputBalance.current);
        VORK_MixLaw<float>::update(tank.outputGains, s.tankOutputLaw, period);
    }
    if (s.decay.changed || s.lowTilt.changed || s.highTilt.changed)
    {
        vorkTakeOver(s.decay, s.lowTilt, s.highTilt);
        updateBandGains(s);
    }
    if (s.lowCrossoverHz.changed)
        moveCrossover(s.lowCrossoverHz, s.lowFilter, tank.low, period);
    if (s.highCrossoverHz.changed)
        moveCrossover(s.highCrossoverHz, s.highFilter, tank.high, period);
    if (s.erTankBalance.changed)
    {
        s.erTankBalance.takeOver();
        s.erTankLaw.mix.set(s.erTankBalance.current);
        VORK_MixLaw<float>::update(erTankGains, s.erTankLaw, period);
    }
    if (s.outputCutoffHz.changed)
    {
        s.outputCutoffHz.takeOver();
        s.outputFilter.frequency.set(s.outputCutoffHz.current);
        VORK_FirstOrderBlock<float>::update(outputLeft, s.outputFilter, period);
        // Both channels share one design. Only the coefficients are copied, so the right filter
        // keeps its own memory while the cutoff moves.
        copyCoefficients(outputRight, outputLeft);
    }
    if (s.blockMix.changed)
    {
        s.blockMix.takeOver();
        s.outputLaw.mix.set(s.blockMix.current);
        VORK_MixLaw<float>::update(outputGains, s.outputLaw, period);
    }
}

// Translates the user's controls into block settings and passes them to apply. A new rate or mode
// loads a whole preset and rebuilds the channel; a moved control touches only the settings derived
// from it.
void VORK_ZylReverbChannel::update(VORK_ZylReverbSettings& s, std::uint64_t period)
{
    if (s.sampleRate.changed || s.mode.changed)
    {
        // The user controls jump to their targets here, so the rebuild starts from final values
        // and not from the middle of a glide.
        vorkTakeOver(s.sampleRate, s.mode, s.time, s.size, s.colour, s.mix);
        const std::uint8_t m = s.mode.current;
        const auto& p = presets[m >= 1 && m <= 7 ? m : 0];
        s.erPreDelayMs.set(p.erPreDelayMs);
        s.erPattern.set(p.erPattern);
        s.erTimeScale.set(p.erTimeScale);
        s.erTankBalance.set(p.erTankBalance);
        s.tankPreDelayMs.set(p.tankPreDelayMs);
        s.tankTime.set(s.size.current);
        s.allpassGain.set(p.allpassGainScale);
        s.tankOutputBalance.set(p.tankOutputBalance);
        s.decay.set(s.time.current);
        s.lowTilt.set(p.lowTilt);
        s.lowCrossoverHz.set(p.lowCrossoverHz);
        s.highTilt.set(p.highTilt);
        s.highCrossoverHz.set(p.highCrossoverHz);
        s.outputCutoffHz.set(s.colour.current);
        s.blockMix.set(s.mix.current);
        // the lines keep their room: a rebuild re-zeroes and re-lengths them
        s.blockSampleRate.set(s.sampleRate.current);
        // Runs after the whole row has been set, because the rebuild takes every block value over
        // in one go. Lines and filter memories are cleared on the way, so the old tail ends with a
        // mode change.
        apply(s, period);
        s.smoothing.period = 0;
    }
    if (s.smoothing.period != period)
        VORK_SmoothingCoefs<float>::compute(s.smoothing, s.sampleRate.current, period, 0.125f);
    if (s.time.changed || s.size.changed || s.colour.changed || s.mix.changed)
    {
        // Time is taken over at once, whereas size, colour and mix move by one smoothing step per
        // call.
        s.time.takeOver();
        VORK_SmoothedParam<float>::step(s.smoothing, s.size);
        VORK_SmoothedParam<float>::step(s.smoothing, s.colour);
        VORK_SmoothedParam<float>::step(s.smoothing, s.mix);
        setIfDiffers(s.decay, s.time.current);
        // Size is smoothed twice: tankTime glides after the already stepped value. It can
        // therefore still be moving once size has arrived, which is why needsUpdate and the last
        // branch here look at its remaining steps.
        setIfDiffers(s.tankTime, s.size.current);
        setIfDiffers(s.outputCutoffHz, s.colour.current);
        setIfDiffers(s.blockMix, s.mix.current);
        apply(s, period);
    }
    else if (s.tankTime.stepsLeft > 0 || s.erPreDelayMs.stepsLeft > 0 || s.tankPreDelayMs.stepsLeft > 0)
        apply(s, period);
}

// One stereo frame in place: early taps and tank in parallel, balanced, filtered, then mixed with
// the input. The input is copied first because the dry part is still needed when left and right
// are overwritten.
void VORK_ZylReverbChannel::processFrame(float& left, float& right) noexcept
{
    const float inL = left, inR = right;
    float xL = inL, xR = inR;
    // This read comes before the frame's input is written, so a delay of zero could not fetch that
    // input from the line. In that case the tank is fed the input directly.
    if (std::fabs(tankPreDelay) > epsilon)
    {
        xL = er.left.at(tankPreDelayRead);
        xR = er.right.at(tankPreDelayRead);
    }
    // Written before the taps are read, and the lines advance only after all sixteen reads, so the
    // delays of one frame are all measured from the same position.
    er.left.write(inL);
    er.right.write(inR);
    float erL = 0.0f, erR = 0.0f;
    for (int i = 0; i < 8; ++i)
        erL += er.left.at(er.taps[i].readDelay) * er.taps[i].gain;
    for (int i = 8; i < 16; ++i)
        erR += er.right.at(er.taps[i].readDelay) * er.taps[i].gain;
    er.left.advance();
    er.right.advance();

    float tL, tR;
    tank.processFrame(xL, xR, tL, tR);

    // In this law wet weights the tank and dry the early reflections. The outer law below uses the
    // same two names for the whole reverb and the untouched input.
    const float yL = outputLeft.process(erTankGains.wet * tL + erTankGains.dry * erL);
    const float yR = outputRight.process(erTankGains.wet * tR + erTankGains.dry * erR);
    left = outputGains.wet * yL + outputGains.dry * inL;
    right = outputGains.wet * yR + outputGains.dry * inR;
}

// ---------------------------------------------------------------- core

VORK_ZylReverb::VORK_ZylReverb()
{
    initialiseBase();
    declareParameters(parameterTable());
    // These agree with the defaults in parameterTable, so the knobs and the sound match before any
    // control is moved. The update that follows builds the channel for 44100 Hz, so the core has
    // configured lines from the start.
    settings.sampleRate = VORK_WatchedValue<float>(44100.0f);
    settings.mode = VORK_WatchedValue<std::uint8_t>(0);
    settings.time = VORK_WatchedValue<float>(0.5f);
    settings.size = VORK_SmoothedParam<float>(1.0f);
    settings.colour = VORK_SmoothedParam<float>(20000.0f);
    settings.mix = VORK_SmoothedParam<float>(0.3f);
    settings.setDefaults();
    channel.update(settings, 1);
}

VORK_KnobTable<VORK_ZylReverb> VORK_ZylReverb::parameterTable()
{
    using C = VORK_ZylReverb;
    // Static, so that the rows outlive the call that returns them. The setters capture nothing and
    // only store a target; the audible change waits for the next update. The row with a null
    // setter writes to no setting.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fTime", [](C& c, float v) { c.settings.time.set(v); }, "Time", 0.5, 0.0, 1.0 },
        { "fSize", [](C& c, float v) { c.settings.size.set(v); }, "Size", 1.0, 0.0, 1.0 },
        { "fColor", [](C& c, float v) { c.settings.colour.set(v); }, "Color", 20000.0, 20.0, 20000.0 },
        { "fMix", [](C& c, float v) { c.settings.mix.set(v); }, "Mix", 0.3, 0.0, 1.0 },
        { "iMode", [](C& c, float v) { c.settings.mode.set(vorkModeByte(v)); }, "Mode", 0, 0, 7 },
        { "iTails", nullptr, "Tails", 0, 0, 1 },
    };
    return rows;
}

// ---------------------------------------------------------------- circuit

template <typename T>
void zylReverbVORK_circuit<T>::ramp::setTarget(float t) noexcept
{
    // Rejects NaN and infinity, which would otherwise stay in the gain, and ignores a target
    // within epsilon of the present one, so that repeating the same level in each block does not
    // restart the ramp.
    if (! std::isfinite(t) || ! differs(t, target))
        return;
    target = t;
    if (length >= 1)
    {
        samplesLeft = length;
        // Measured from the current value, so a new target in mid-ramp bends the line without a
        // jump. From 0.3 to 1 over 480 samples the step is about 0.00146.
        step = (target - current) / static_cast<float>(length);
    }
    else
    {
        current = target;
        samplesLeft = 0;
    }
}

// The last step lands on the target itself instead of adding the increment once more, so rounding
// built up over the ramp does not remain in the gain.
template <typename T>
float zylReverbVORK_circuit<T>::ramp::next() noexcept
{
    if (samplesLeft > 0)
    {
        if (--samplesLeft == 0)
            current = target;
        else
            current += step;
        return current;
    }
    return target;
}

template <typename T>
void zylReverbVORK_circuit<T>::updateFromParameters()
{
    const float fs = this->preparedRate();
    this->core.prepare(fs);
    // A hundredth of a second in samples: 480 at 48000 Hz. The ceiling keeps the conversion to int
    // in range; below 100 Hz the length is 0 and setTarget jumps.
    mixRamp.length = static_cast<int>(std::min(std::floor(0.01 * static_cast<double>(fs)), 1.0e9));
    restartMixRamp();
}

// The core and the dry ramp as a prepare leaves them.
template <typename T>
void zylReverbVORK_circuit<T>::resetState()
{
    this->core.reset();
    restartMixRamp();
}

// Puts the ramp at rest on the default of the core's fMix parameter, or on 0.3 if there is none by
// that name. A first block with another level then ramps from there. The length is not touched.
template <typename T>
void zylReverbVORK_circuit<T>::restartMixRamp() noexcept
{
    mixRamp.samplesLeft = 0;
    mixRamp.step = 0.0f;
    float mixDefault = 0.3f;
    for (const auto& p : this->core.parameters)
        if (p.name == "fMix")
            mixDefault = static_cast<float>(static_cast<double>(p.defaultValue));
    mixRamp.current = mixRamp.target = mixDefault;
}

// The level is a target for the whole block and the ramp carries on across block borders. Null
// buffers or an empty block return before the ramp is touched, so they do not use up any of it.
template <typename T>
void zylReverbVORK_circuit<T>::processBlockStereo(float* left, float* right, int count, double level)
{
    if (left == nullptr || right == nullptr || count <= 0)
        return;
    mixRamp.setTarget(static_cast<float>(level));
    for (int i = 0; i < count; ++i)
    {
        float l = left[i], r = right[i];
        // Works on copies, because the input samples are needed again below. The ramp moves once
        // per frame, so both channels get the same gain; it scales the input only, and the core's
        // output is added as it is.
        this->core.processStereo(l, r);
        const float g = mixRamp.next();
        left[i] = left[i] * g + l;
        right[i] = right[i] * g + r;
    }
}

// The mono form uses the same ramp as the stereo one, so a switch between them continues from the
// gain reached.
template <typename T>
void zylReverbVORK_circuit<T>::processBlockMono(float* buffer, int count, double level)
{
    if (buffer == nullptr || count <= 0)
        return;
    mixRamp.setTarget(static_cast<float>(level));
    for (int i = 0; i < count; ++i)
    {
        float y = buffer[i];
        this->core.processMono(y);
        const float g = mixRamp.next();
        buffer[i] = buffer[i] * g + y;
    }
}

// The template's member bodies are defined in this source file, so both precisions are
// instantiated here for use elsewhere. The block calls take float buffers in either case.
template class zylReverbVORK_circuit<float>;
template class zylReverbVORK_circuit<double>;
