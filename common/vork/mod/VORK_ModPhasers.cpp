/*
 * Shifts the phase of a signal through chains of swept first-order all-pass stages and mixes the
 * result with the dry signal, in two designs. In both, knob rows write targets into a settings
 * struct, update turns the changed ones into coefficients held in the channel, and process uses
 * those for each sample. The stereo design moves its coefficients towards a new goal every 64
 * samples, with one LFO phase per side. The mono design sweeps a modelled lamp at each sample and
 * reads four stage coefficients from tables made from shared curves. The constructors run update,
 * so a channel has its coefficients before the first sample.
 */
#include "common/vork/mod/VORK_ModPhasers.h"
#include <algorithm>
#include <cmath>

namespace
{
constexpr float twoPi = 6.2831855f;

// Into -1..1: a single wrap does not bring back the steps of rates far above the
// audio range, nor negative rates.
inline float wrapBipolar(float p) noexcept
{
    // Subtracts whole cycles of length 2: 2.5 gives floor(1.75) = 1 and lands on 0.5, and -1.5
    // gives floor(-0.25) = -1 and also lands on 0.5.
    if (p > 1.0f || p < -1.0f)
        p -= 2.0f * std::floor((p + 1.0f) * 0.5f);
    return p;
}

// A value that is not a number never reaches the state.
inline bool usable(float v) noexcept
{
    return std::isfinite(v);
}

inline float allpass(float& s, float c, float u) noexcept
{
    // The response is (c + z^-1) / (1 + c z^-1): gain 1 at all frequencies, with only the phase
    // moving. It is stable only while c stays strictly between -1 and 1, which the clamp in
    // controlStep ensures.
    const float y = c * u + s;
    s = denormalGuard(u - c * y);
    return y;
}

inline bool glideRunning(const VORK_SmoothedParam<float>& p) noexcept
{
    // Stays true after the flag has dropped until the value has reached its target, so that
    // anyChanged keeps asking for updates while a glide is under way.
    return p.changed || std::fabs(p.target - p.current) > vorkEpsilon<float>;
}
}   // namespace

// ---------------------------------------------------------------- Small Stone and MuTron

bool VORK_PhaserSettings::anyChanged() const noexcept
{
    return sampleRate.changed || rate.changed || depth.changed || glideRunning(feedback) || glideRunning(mix)
           || stereo.changed || variant.changed;
}

// The order of the blocks matters. A new sample rate flags the others, and a new variant flags
// depth, whose block copies the variant to the channel together with the matching sweep; with the
// blocks swapped, a variant change would wait for a later call.
void VORK_PhaserChannel::update(VORK_PhaserSettings& s, std::uint64_t blockLength)
{
    const bool rateChanged = s.sampleRate.changed;
    if (rateChanged)
    {
        s.sampleRate.takeOver();
        // A countdown of 1 makes the next sample run the control step at once instead of up to 64
        // samples later.
        controlCountdown = 1;
        lowCoef = 750.0f / s.sampleRate.current;
        s.variant.changed = s.rate.changed = s.depth.changed = s.stereo.changed = true;
        // a new start plays as a fresh instance: the glides jump to their targets
        s.feedback.takeOver();
        s.feedback.changed = true;
        s.mix.takeOver();
        s.mix.changed = true;
        // No longer matches the block length, so the smoothing coefficients are computed again for
        // the new rate.
        s.coefs.period = 0;
    }
    const float fs = s.sampleRate.current;
    if (s.coefs.period != blockLength)
        VORK_SmoothingCoefs<float>::compute(s.coefs, fs, blockLength, 0.125f);
    if (s.variant.changed)
    {
        s.variant.takeOver();
        s.depth.changed = true;
    }
    if (s.rate.changed)
    {
        s.rate.takeOver();
        // A cycle spans 2 in phase and a step covers 64 samples, hence 128. At 4 Hz and 44100 Hz
        // the increment is 0.0116, so a cycle takes about 172 steps or 11025 samples, a quarter of
        // a second.
        increment = 128.0f * s.rate.current / fs;
        s.stereo.changed = true;
    }
    if (vorkStepGlide(s.coefs, s.feedback))
    {
        const float b = std::clamp(s.feedback.current, 0.0f, 1.0f);
        // Both laws keep the feedback gain below 1 in size: the middle feedback reaches -0.9 and
        // the input feedback 0.8 at full control. At 0.5 they are -0.675 and 0.3.
        fbMid = (b + b - b * b) * -0.9f;
        fbInput = (b * b + b) * 0.4f;
    }
    if (s.depth.changed)
    {
        s.depth.takeOver();
        const float b = std::clamp(s.depth.current, 0.0f, 1.0f);
        float e, d;
        if (s.variant.current == 3)
        {
            // e and d are the top and bottom of the sweep as exponents. For variant 3 they meet at
            // 0.77 with depth 0 and spread to 0.91 and 0.21 with depth 1; for the others they meet
            // at 0.34 and spread to 0.92 and 0.
            e = (b + b - b * b) * 0.14f + 0.77f;
            d = 0.77f - b * 0.56f;
        }
        else
        {
            e = b * 0.58f + 0.34f;
            d = 0.34f - b * 0.34f;
        }
        // 4.605 is ln 100, so an exponent v stands for 100 * 100^v Hz and the coefficient plus one
        // is 2 pi times that over the sample rate. In the other branch, depth 0.4 gives e = 0.572
        // and d = 0.204, a sweep from about 1390 Hz down to 256 Hz.
        sweepBase = std::log(twoPi / fs) + 4.605f + e * 4.605f;
        sweepCurve = e - d;
        sweepSpan = (e - d) * 4.605f;
        variant = s.variant.current;
    }
    if (s.stereo.changed)
    {
        s.stereo.takeOver();
        // The offset is in phase units, where 2 is a whole cycle. A setting of 0.5 gives 2, so
        // both sides move together; 0.03 gives 1.06, a little over half a cycle apart.
        stereoTarget = s.stereo.current * 2.0f + 1.0f;
    }
    if (vorkStepGlide(s.coefs, s.mix))
    {
        const float b = std::clamp(s.mix.current, 0.0f, 1.0f);
        // The lift k is 1 at both ends and 1.414 in the middle, so at a mix of 0.5 dry and wet are
        // each 0.707 and the power stays about even.
        const float k = (1.0f - std::fabs((b - 0.5f) + (b - 0.5f))) * 0.414f + 1.0f;
        wetGain = k * b;
        dryGain = (1.0f - b) * k;
    }
    // Comes after the stereo block, which sets the target: a fresh start takes the offset at once,
    // while later changes glide in controlStep.
    if (rateChanged)
        stereoOffset = stereoTarget;
}

void VORK_PhaserChannel::reset() noexcept
{
    phase = phaseR = 0.0f;
    // This zeroes the coefficients too; the first control step then ramps them from 0 to the swept
    // value over 64 samples.
    left = right = VORK_PhaserSide {};
    // the offset and the countdown as after a fresh start
    stereoOffset = stereoTarget;
    controlCountdown = 1;
}

void VORK_PhaserChannel::controlStep() noexcept
{
    phase = wrapBipolar(phase + increment);
    // the glide factor is the increment, at most a whole step
    stereoOffset = (stereoTarget - stereoOffset) * std::clamp(increment, 0.0f, 1.0f) + stereoOffset;
    phaseR = wrapBipolar(stereoOffset + phase);
    for (auto [side, p] : { std::pair { &left, phase }, std::pair { &right, phaseR } })
    {
        const float h = std::fabs(p);
        const float h2 = h * h;
        // Both shapes run from 0 at h = 0 to 1 at h = 1. At h = 0.5 the second gives 0.4375; the
        // first gives 0.5 with no depth and sags further as sweepCurve grows, to 0.325 at 0.7.
        const float x = variant == 3 ? (h2 - h) * sweepCurve + h : (h2 + h2) - h2 * h2;
        // inside the unit circle whatever the rate the depth was designed for
        const float a = std::clamp(std::exp(sweepBase - x * sweepSpan) - 1.0f, -0.9999f, 0.9999f);
        // The ramp reaches its goal just as the next control step comes. The 64 here, the
        // countdown in process and the 128 in the increment belong together and must change
        // together.
        side->step = (a - side->coef) * (1.0f / 64.0f);
    }
}

float VORK_PhaserChannel::breakFrequency(float coef, float sampleRate) const noexcept
{
    return std::acos(-coef) * sampleRate / twoPi;
}

void VORK_PhaserChannel::process(float& l, float& r) noexcept
{
    if (--controlCountdown <= 0)
    {
        controlCountdown = 64;
        controlStep();
    }
    for (auto [side, x] : { std::pair { &left, &l }, std::pair { &right, &r } })
    {
        side->coef += side->step;
        const float c = side->coef;
        const float X = *x;
        float y;
        if (variant == 3)
        {
            // Variant 3 feeds the last sample's output back to the input of all six stages.
            y = X + fbInput * side->feedback;
            for (auto& st : side->allpass)
                y = allpass(st, c, y);
            // Takes the slow part out of the feedback, a high-pass with its corner near 119 Hz
            // (750 / 2 pi). The all-pass stages pass a constant at full gain, so without this an
            // offset would build up round the loop.
            side->feedback = y - side->low;
            side->low = denormalGuard(side->feedback * lowCoef + side->low);
        }
        else
        {
            // The other variants use four of the six stages, and the feedback enters between the
            // second and the third. It is the previous sample's output, as the new one is not
            // known yet.
            y = allpass(side->allpass[1], c, allpass(side->allpass[0], c, X));
            y = y + fbMid * side->feedback;
            y = allpass(side->allpass[3], c, allpass(side->allpass[2], c, y));
            side->feedback = y;
        }
        *x = dryGain * X + wetGain * y;
    }
}

VORK_SmallStonePhaser::VORK_SmallStonePhaser(std::uint8_t variant)
{
    initialiseBase();
    declareParameters(parameterTable(variant));
    settings.variant = VORK_WatchedValue<std::uint8_t>(variant);
    channel.update(settings, 1);
    // Sends the second call down the restart path, so the glides stand at their targets before any
    // sound is processed.
    settings.sampleRate.changed = true;
    channel.update(settings, 1);
}

VORK_MuTronPhaser::VORK_MuTronPhaser() : VORK_SmallStonePhaser(3) {}

VORK_KnobTable<VORK_SmallStonePhaser> VORK_SmallStonePhaser::parameterTable(std::uint8_t variant)
{
    using C = VORK_SmallStonePhaser;
    using S = VORK_SyncRows<C, 0.1, 10.0>;   // the synced rate's range in Hz
    static constexpr VORK_KnobOf<C> feedback { "fFeedback", [](C& c, float v) { c.settings.feedback.set(v); },
                                               "Feedback",  0.0,
                                               0.0,         1.0 };
    // the Small Stone's up to 0.5: above it the stages ring up to the output's full scale
    static constexpr VORK_KnobOf<C> stoneFeedback { "fFeedback", feedback.member, "Feedback", 0.0, 0.0, 0.5 };
    static constexpr VORK_KnobOf<C> depth { "fDepth", [](C& c, float v) { c.settings.depth.set(v); }, "Depth", 0.4, 0.0,
                                            1.0 };
    static constexpr VORK_KnobOf<C> mix { "fMix", [](C& c, float v) { c.settings.mix.set(v); }, "Mix", 0.5, 0.0, 1.0,
                                          "%" };
    static constexpr VORK_KnobOf<C> rate = S::freeRate("fLFORate", "Rate", 4.0);
    static constexpr VORK_KnobOf<C> stereo {
        "iStereo", [](C& c, float v) { c.settings.stereo.set(v == 0.0f ? 0.5f : 0.03f); }, "Stereo", 0, 0, 1
    };
    // the two variants list the sync index and the tempo in turn
    static constexpr VORK_KnobOf<C> smallStone[] = { stoneFeedback, depth,  mix,      rate,
                                                     S::syncOn,     stereo, S::tempo, S::syncIndex };
    static constexpr VORK_KnobOf<C> muTron[] = {
        feedback, depth, mix, rate, S::syncOn, stereo, S::syncIndex, S::tempo
    };
    // The same choice is made again from settings.variant when the base asks declaredTable, so the
    // constructor's variant has to be stored there as well.
    if (variant == 3)
        return muTron;
    return smallStone;
}

// ---------------------------------------------------------------- UniVibe

namespace
{
// The telling rows of the photocell curves (lamp index 0..255); the values between
// follow the rows on a logarithmic scale.
constexpr int cellRowIndex[7] = { 0, 42, 85, 128, 170, 213, 255 };
constexpr float cellRows[4][7] = {
    { 0.000436237f, 0.000662445f, 0.00134371f, 0.00240285f, 0.00475272f, 0.00735139f, 0.00974755f },
    { 0.0104218f, 0.0157853f, 0.0317741f, 0.0561556f, 0.108308f, 0.163134f, 0.21131f },
    { 0.00421368f, 0.0121668f, 0.045402f, 0.113881f, 0.193938f, 0.357619f, 0.59199f },
    { 0.0397773f, 0.111224f, 0.369962f, 0.791189f, 1.24748f, 1.90181f, 1.96907f },
};

struct uniVibeData
{
    float cells[4][256];
    VORK_BreakpointCurve<float> rateCurve, lampDepthGain, lampRateGain, lampDepthOffset, lampRateOffset, swingRateWidth,
        skewDepth, skewRate;

    static VORK_BreakpointCurve<float> curve(std::initializer_list<std::pair<float, float>> points)
    {
        VORK_BreakpointCurve<float> c;
        for (const auto& [x, y] : points)
            VORK_BreakpointCurve<float>::insert(c, x, y);
        return c;
    }

    uniVibeData()
    {
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 256; ++i)
            {
                // Finds the pair of rows around i, with r at most 5 so that r + 1 stays inside the
                // table. For i = 100, r is 2 and t is (100 - 85) / 43 = 0.35. The logarithms below
                // require every row value to be above 0.
                int r = 0;
                while (r < 5 && i > cellRowIndex[r + 1])
                    ++r;
                const float t =
                    static_cast<float>(i - cellRowIndex[r]) / static_cast<float>(cellRowIndex[r + 1] - cellRowIndex[r]);
                cells[k][i] = std::exp(std::log(cellRows[k][r]) * (1.0f - t) + std::log(cellRows[k][r + 1]) * t);
            }
        rateCurve = curve({ { 0.0f, 0.0f }, { 0.092f, 0.2f }, { 0.184f, 0.5f }, { 0.368f, 0.8f }, { 1.0f, 1.0f } });
        lampDepthGain = curve({ { 0.0f, 0.0f }, { 0.5f, 2.5f }, { 0.8f, 4.4f }, { 1.0f, 5.2f } });
        lampRateGain = curve(
            { { 0.0f, 1.0f }, { 0.2f, 1.49f }, { 0.5f, 1.74f }, { 0.6f, 1.8f }, { 0.8f, 1.73f }, { 1.0f, 1.15f } });
        lampDepthOffset = curve({ { 0.0f, 9.8f }, { 0.2f, 9.8f }, { 0.5f, 9.8f }, { 0.8f, 9.0f }, { 1.0f, 9.0f } });
        lampRateOffset = curve({ { 0.0f, -0.5f }, { 0.5f, -0.2f }, { 0.8f, 0.2f }, { 1.0f, 1.0f } });
        swingRateWidth = curve({ { 0.0f, 1.0f }, { 0.2f, 1.4f }, { 0.5f, 1.4f }, { 0.8f, 1.4f }, { 1.0f, 1.4f } });
        skewDepth = curve({ { 0.5f, 0.44f }, { 0.8f, 0.38f }, { 1.0f, 0.3f } });
        skewRate = curve({ { 0.5f, 0.0f }, { 0.8f, 0.02f }, { 1.0f, 0.06f } });
    }
};

// Built at the first construction of a core, on the control thread.
const uniVibeData& vibeData()
{
    static const uniVibeData data;
    return data;
}

float curveAt(const VORK_BreakpointCurve<float>& c, float x) noexcept
{
    return VORK_BreakpointCurve<float>::lookup(x, c);
}

// Writes target and current together, so the value holds at once without a take-over; an equal
// value leaves the flag alone.
template <typename V>
void setBoth(VORK_WatchedValue<V>& v, V x) noexcept
{
    if (v.target != x || v.current != x)
    {
        v.target = v.current = x;
        v.changed = true;
    }
}
}   // namespace

float uniVibeCellCurve(int stage, float lamp) noexcept
{
    const auto& d = vibeData();
    const float i = std::clamp(lamp / 18.0f * 255.0f, 0.0f, 255.0f);
    // Capped at 254 so that k + 1 is still a valid entry: a lamp of 18 gives k = 254 and t = 1,
    // the last entry itself. A lamp of 9 lands on 127.5, halfway between two entries.
    const int k = std::min(static_cast<int>(i), 254);
    const float t = i - static_cast<float>(k);
    return d.cells[stage][k] * (1.0f - t) + d.cells[stage][k + 1] * t;
}

void VORK_BounceLfo::update(VORK_BounceLfoSettings& s) noexcept
{
    vorkTakeOver(s.sampleRate, s.rate, s.skew, s.low, s.high);
    low = s.low.current;
    high = s.high.current;
    const float a = high - low;
    const float c = s.skew.current;
    // a negative rate would run the triangle away for good
    const float f = std::max(s.rate.current, 0.0f) / s.sampleRate.current;
    // an edge of no length (skew 0 or 1) takes the whole span at once, not inf x 0
    upStep = c > 0.0f ? std::min(a / c * f, a) : a;
    downStep = c < 1.0f ? std::max(a / (c - 1.0f) * f, -a) : -a;
    // Keeps the present direction across a change of settings. A step of 0, as in a new LFO,
    // counts as falling, and next turns it round once the value is below low.
    step = step <= 0.0f ? downStep : upStep;
}

float VORK_BounceLfo::next() noexcept
{
    // The value itself may pass a bound by part of a step; only the returned number is held to it.
    // When the bounds move inwards, the value walks back at its normal slope.
    value += step;
    if (value > high)
        step = downStep;
    if (value < low)
    {
        step = upStep;
        return low;
    }
    return value > high ? high : value;
}

bool VORK_UniVibeSettings::anyChanged() const noexcept
{
    return sampleRate.changed || rate.changed || depth.changed || glideRunning(volume) || mode.changed
           || glideRunning(dry) || glideRunning(wet);
}

void VORK_UniVibeChannel::update(VORK_UniVibeSettings& s, std::uint64_t blockLength)
{
    const auto& data = vibeData();
    const bool restart = s.sampleRate.changed;
    if (restart)
    {
        vorkTakeOver(s.sampleRate, s.rate, s.depth, s.mode, s.volume);
        const float fs = s.sampleRate.current;
        auto design = [fs](VORK_FirstOrderSection<float>& section, std::uint8_t mode, float f, float out) {
            VORK_FirstOrderBlock<float> b;
            b.sampleRate = fs;
            b.mode = mode;
            b.frequency = f;
            b.outputGain = out;
            b.shelfGain = 1.0f;
            VORK_FirstOrderBlock<float>::init(section, b);
        };
        design(input[0], 3, 15000.0f, 0.5f);
        design(input[1], 2, 120.0f, 0.70794576f);
        design(input[2], 1, 10.0f, 1.0f);
        design(lamp, 0, 15.0f, 1.0f);
        // Rate, skew and bounds are just starting values here. The flags raised below make the
        // sweep block set the real ones within the same call.
        s.lfo.sampleRate = fs;
        s.lfo.rate = 0.0f;
        s.lfo.skew = 1.0f;
        s.lfo.low = 0.0f;
        s.lfo.high = 1.0f;
        lfo.value = 0.0f;
        lfo.step = 0.0f;
        lfo.update(s.lfo);
        for (int k = 0; k < 4; ++k)
        {
            // The range 0..18 is the lamp scale that uniVibeCellCurve uses too; the two must
            // agree.
            cellTables[k] = VORK_Table1024<float>::build256(data.cells[k], 0.0f, 18.0f, 0.0f, false, 1.0f, 1.0f, 1);
            stages[k].leak = 0.05f;
        }
        s.rate.changed = s.depth.changed = s.volume.changed = s.mode.changed = true;
        // a new start plays as a fresh instance: the mix glides end at once
        s.coefs.period = 0;
    }
    const float fs = s.sampleRate.current;
    if (s.coefs.period != blockLength)
        VORK_SmoothingCoefs<float>::compute(s.coefs, fs, blockLength, 0.125f);
    // Rate and depth feed the same lamp and LFO values, so either one triggers a single joint
    // computation further down.
    bool sweep = false;
    if (s.rate.changed)
    {
        s.rate.takeOver();
        sweep = true;
    }
    if (s.depth.changed)
    {
        s.depth.takeOver();
        sweep = true;
    }
    if (vorkStepGlide(s.coefs, s.volume))
        outputGain = s.volume.current;
    if (s.mode.changed)
    {
        s.mode.takeOver();
        // Mode 0 mixes the dry and phased paths; every other mode drops the dry path and leaves
        // phase modulation alone, as in a vibrato.
        s.dry.set(s.mode.current == 0 ? 0.63095737f : 0.0f);
        s.wet.set(s.mode.current == 0 ? 0.5139187f : 0.6469853f);
        if (restart)
        {
            s.dry.takeOver();
            s.wet.takeOver();
            // Raised again after the take-over so that the two steps below still copy the values
            // into the channel's gains.
            s.dry.changed = s.wet.changed = true;
        }
    }
    if (vorkStepGlide(s.coefs, s.dry))
        dryGain = s.dry.current;
    if (vorkStepGlide(s.coefs, s.wet))
        wetGain = s.wet.current;
    if (sweep)
    {
        const float r = s.rate.current, d = s.depth.current;
        // 0.13157895 is 1 / 7.6, so 1..8.6 Hz maps to 0..1 and slower rates count as 0. The
        // default 3.5 Hz gives 0.33 before the curve.
        const float q = curveAt(data.rateCurve, std::max((r - 1.0f) * 0.13157895f, 0.0f));
        lampGain = curveAt(data.lampRateGain, q) * (curveAt(data.lampDepthGain, d) + curveAt(data.lampDepthGain, d));
        // Taking off half the gain centres the swing on the sum of the two offsets. With q and d
        // both 0.5 the gain is 1.74 * 5 = 8.7 and the centre 9.6, so the lamp runs from 5.25 to
        // 13.95, inside the tables.
        lampOffset = curveAt(data.lampRateOffset, q) + curveAt(data.lampDepthOffset, d) - lampGain * 0.5f;
        // A width of 1.4 gives bounds of -0.2 and 1.2. The clamp in process cuts this to 0..1, so
        // the lamp rests for a while at each end of the sweep.
        const float h = curveAt(data.swingRateWidth, q) * 0.5f;
        setBoth(s.lfo.low, 0.5f - h);
        setBoth(s.lfo.high, h + 0.5f);
        setBoth(s.lfo.skew, curveAt(data.skewRate, q) + curveAt(data.skewDepth, d));
        setBoth(s.lfo.rate, r);
        lfo.update(s.lfo);
    }
}

void VORK_UniVibeChannel::reset() noexcept
{
    // Clears running state only; gains, tables and LFO slopes from the last update stay valid, so
    // processing can go on without another one.
    lfo.value = 0.0f;
    for (auto& sec : input)
        sec.s = 0.0f;
    lamp.s = 0.0f;
    lampValue = 0.0f;
    for (auto& st : stages)
        st.state = 0.0f;
}

float VORK_UniVibeChannel::process(float x) noexcept
{
    // the dry path leaves after the input stage as the phased one does: taken from x it
    // outweighed the phased path (0.63 against 0.18) and the notches stayed 3 dB dips
    const float buffered = input[2].process(input[1].process(input[0].process(x)));
    float y = buffered;
    const float w = std::clamp(lfo.next(), 0.0f, 1.0f);
    const float w2 = w * w;
    lampValue = lamp.process((w2 + w2 - w2 * w2) * lampGain + lampOffset);
    for (int k = 0; k < 4; ++k)
    {
        auto& st = stages[k];
        st.coef = lookupInterpolated(lampValue, cellTables[k]);
        const float sNew = denormalGuard(y - st.coef * st.state + st.state);
        // The y on the right is still the stage's input, and st.state still the old state, which
        // is why the state is stored last. Without the leak this is an all-pass with its pole at 1
        // - coef; the leak takes off 0.05 of the input, so a constant passes at 0.95 per stage.
        y = st.coef * sNew - sNew + st.state - st.leak * y;
        st.state = sNew;
    }
    return (y * wetGain + buffered * dryGain) * outputGain;
}

VORK_UniVibePhaser::VORK_UniVibePhaser()
{
    initialiseBase();
    vibeData();
    declareParameters(parameterTable());
    channel.update(settings, 1);
    // As in the other phaser, the second call takes the restart path, which also ends the dry and
    // wet glides.
    settings.sampleRate.changed = true;
    channel.update(settings, 1);
}

VORK_KnobTable<VORK_UniVibePhaser> VORK_UniVibePhaser::parameterTable()
{
    using C = VORK_UniVibePhaser;
    using S = VORK_SyncRows<C, 1.0, 8.6>;   // the synced rate's range in Hz
    // The Mode knob counts 0 to 4, but update tells only 0 from the rest, so 1 to 4 give the same
    // gains.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fVolume", [](C& c, float v) { c.settings.volume.set(v); }, "Volume", 1.0, 0.0, 2.0 },
        { "fDepth", [](C& c, float v) { c.settings.depth.set(v); }, "Intensity", 0.5, 0.0, 1.0 },
        S::freeRate("fLFORate", "Speed", 3.5),
        { "iMode", [](C& c, float v) { c.settings.mode.set(vorkModeByte(v)); }, "Mode", 0, 0, 4 },
        S::syncOn,
        S::syncIndex,
        S::tempo,
    };
    return rows;
}
