/*
 * Two stereo flangers work on delay lines swept by an LFO, each split into controls, an engine and
 * a core that joins them. Knob setters store tapered values in the controls, and update() turns
 * those into sample counts and gains, first landing or re-flagging controls when the sample rate
 * has changed. process() then runs per frame: it writes the input plus feedback from earlier
 * frames, reads the swept taps, and advances the lines last. The prepareAt() methods reserve line
 * memory before update() configures the lines, then clear the state.
 */
#include "common/vork/mod/VORK_ModFlangers.h"
#include "common/circuits/dsp/denormal.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include "common/vork/mod/VORK_ModWah.h"
#include "common/vork/mod/VORK_ModShared.h"
#include <algorithm>
#include <cmath>

namespace
{
// The default knob position 0.15 lies an eighth of the way from 0.1 to 0.5, so it gives 0.02 +
// 0.125 * 0.18 = 0.0425, the starting depth in the controls struct.
constexpr std::initializer_list<std::pair<float, float>> depthTaper = {
    { 0.0f, 0.0f }, { 0.1f, 0.02f }, { 0.5f, 0.2f }, { 1.0f, 1.0f }
};
constexpr std::initializer_list<std::pair<float, float>> feedbackTaper = { { 0.0f, 0.0f },
                                                                           { 0.5f, 0.75f },
                                                                           { 1.0f, 0.92f } };
constexpr std::initializer_list<std::pair<float, float>> timeTaperMs = {
    { 0.0f, 0.0f }, { 0.25f, 0.85f }, { 0.5f, 3.0f }, { 0.75f, 6.5f }, { 1.0f, 12.0f }
};

// One sample is added to the rounded product: 15 ms at 48 kHz is 720 samples, so the line is asked
// for 721. prepareAt() must reserve with the same seconds as update() configures.
std::uint64_t lineLength(float fs, float seconds) noexcept
{
    return vorkNearestCount(static_cast<double>(seconds * fs)) + 1;
}

void configureLines(VORK_DelayLine<float>& left, VORK_DelayLine<float>& right, float fs, float seconds,
                    std::uint8_t mode)
{
    vorkConfigureLinePair(left, right, fs, lineLength(fs, seconds), mode);
}

void clearLines(VORK_DelayLine<float>& left, VORK_DelayLine<float>& right) noexcept
{
    for (auto* line : { &left, &right })
    {
        std::fill(line->buffer.begin(), line->buffer.end(), 0.0f);
        line->position = 0;
    }
}

// The new rate has to be taken over first, because the LFO settings are fed from its current
// value.
void takeRate(VORK_Lfo& lfo, VORK_LfoSettings& s, VORK_WatchedValue<float>& rate)
{
    rate.takeOver();
    s.rate.set(rate.current);
    familyLfo(lfo, s);
}

// Exactly 1 passes unchanged; beyond the ends the whole part is dropped, so 1.25 becomes 0.25 and
// -0.25 becomes 0.75.
float wrapPhase(float p) noexcept
{
    return p > 1.0f || p < 0.0f ? p - std::floor(p) : p;
}
}   // namespace

// The points must be in rising order of x. A value on a shared breakpoint is caught by the earlier
// segment and gives that point's own y.
float zylFlangerTaper(std::initializer_list<std::pair<float, float>> points, float v) noexcept
{
    for (auto it = points.begin(); it + 1 < points.end(); ++it)
    {
        const auto [x0, y0] = *it;
        const auto [x1, y1] = *(it + 1);
        if (x0 <= v && v <= x1)
        {
            // This is the weight of the left point. For 0.15 in the depth taper it is 0.35 / 0.4 =
            // 0.875, giving 0.125 * 0.2 + 0.875 * 0.02 = 0.0425.
            const float r = (x1 - v) / (x1 - x0);
            return (1.0f - r) * y1 + r * y0;
        }
    }
    return v;
}

// ---------------------------------------------------------------- Zyl flanger

void VORK_ZylFlangerEngine::update(VORK_ZylFlangerControls& c, std::uint64_t period)
{
    // Kept in a local because the flag is consumed by takeOver() below, while the sweep ramps
    // still need to know about the new rate.
    const bool rebuilt = c.sampleRate.changed;
    if (c.sampleRate.changed)
    {
        c.sampleRate.takeOver();
        const float fs = c.sampleRate.current;
        vorkTakeOver(c.rate, c.mix, c.width);
        configureLines(left, right, fs, 0.015f, 1);
        band = low = dc = 0.0f;
        filterCoef = 16000.0f / fs;
        // A one-pole coefficient for a corner near 4 Hz, as a short series in k. At 48 kHz it is
        // about 5.23e-4, a time constant of roughly 1900 samples or 40 ms.
        const float k = 4.0f / fs;
        dcCoef = k * (6.2831855f + 17.7f * (k * k - k));
        vorkRestartLfo(lfo, c.lfo, fs, 1, c.rate.current);
        mix = c.mix.current;
        width = c.width.current;
        c.depth.takeOver();
        c.feedback.takeOver();
        // The sweep and the loop gains are derived from these values and partly from the rate, so
        // the flags are raised again to make the steps below recompute them even if the knobs have
        // not moved.
        c.depth.changed = c.feedback.changed = true;
        c.floorLevel.changed = true;
        // Zero differs from a real control period, which forces the smoothing coefficients to be
        // computed for the new rate.
        c.coefs.period = 0;
    }
    const float fs = c.sampleRate.current;
    if (c.coefs.period != period)
        VORK_SmoothingCoefs<float>::compute(c.coefs, fs, period, 0.125f);
    if (c.rate.changed)
        takeRate(lfo, c.lfo, c.rate);
    if (vorkStepGlide(c.coefs, c.depth))
    {
        // within the taper's ends: the sweep stays inside the lines
        const float d = std::clamp(c.depth.current, 0.0f, 1.0f);
        // The squared complement makes the sweep open slowly at first. Depth 0 gives a minimum of
        // 0.8 ms and a range of 0.1 ms; depth 1 gives 0.1 ms and 13.5 ms, whose sum of 13.6 ms
        // fits the 15 ms lines.
        const float u = (1.0f - d) * (1.0f - d);
        sweepMin = (0.0001f + 0.0007f * u) * fs;
        sweepRange = (0.0135f - 0.0134f * u) * fs;
        // After a rate change the ramps hold sample counts of the old rate, so they jump;
        // otherwise they move over one period to avoid steps in the delay.
        if (rebuilt)
        {
            heardMin.jumpTo(sweepMin);
            heardRange.jumpTo(sweepRange);
        }
        else
        {
            heardMin.aim(sweepMin, period);
            heardRange.aim(sweepRange, period);
        }
    }
    if (vorkStepGlide(c.coefs, c.feedback))
    {
        // within the taper's ends: the loop stays stable
        const float f = std::clamp(c.feedback.current, 0.0f, 0.92f);
        // Feedback 0.75 gives a loop gain of 0.825 and an input gain of about 0.93. The top value
        // 0.92 gives 1.015 and 0.68: the input is turned down as the loop rings louder.
        feedbackGain = f > 0.91f ? (f - 0.91f) * 1.5f + 1.0f : 1.1f * f;
        inputGain = f >= 0.6f ? 1.0f - 3.125f * (f - 0.6f) * (f - 0.6f) : 1.0f;
    }
    if (c.floorLevel.changed)
    {
        c.floorLevel.takeOver();
        // The floor is negative, so it limits only the negative swing of the band signal. Level 0
        // gives -exp(-4.15), about -0.0158; a higher level moves the floor further from zero and
        // limits less.
        bandFloor = -std::exp(2.5f * c.floorLevel.current - 4.15f);
    }
    if (vorkStepGlide(c.coefs, c.mix))
        mix = c.mix.current;
    if (vorkStepGlide(c.coefs, c.width))
        width = c.width.current;
}

// Only the signal memory and the LFO phase go; gains, coefficients and sweep targets stay valid
// because they depend on controls and rate.
void VORK_ZylFlangerEngine::reset() noexcept
{
    clearLines(left, right);
    band = low = dc = 0.0f;
    lfo.phase = 0.0f;
}

// The feedback comes from the band state of the previous frame, so the loop is closed without
// needing this frame's reads.
void VORK_ZylFlangerEngine::process(float& l, float& r) noexcept
{
    const float e = feedbackGain * band;
    // no rounding guard here: it would stall the tracker a few 1e-6 short of the loop's level
    dc += (e - dc) * dcCoef;
    if (std::fabs(dc) < 1.0e-20f)
        dc = 0.0f;
    // Subtracting the tracked mean removes the offset that the one-sided floor puts into the loop.
    // Both lines get this same signal, so the feedback is common to left and right.
    const float b = e - dc;
    left.write(l * inputGain + b);
    right.write(r * inputGain + b);
    // any depth or width keeps the reads inside the lines
    const float longest = static_cast<float>(left.length()) - 2.0f;
    // The right tap's phase is evaluated on a copy, so the shared LFO advances only once per
    // frame, in tick() below. Without a waveform function the tap rests at the middle of the
    // range.
    VORK_Lfo copy = lfo;
    copy.phase = wrapPhase(width + lfo.phase + lfo.increment);
    const float w2 = copy.waveform != nullptr ? copy.waveform(copy) : 0.0f;
    // The ramps are stepped once per frame and the values shared by both taps; a second next()
    // would run the sweep at double speed.
    const float lowest = heardMin.next(), range = heardRange.next();
    const float d2 = std::clamp((0.25f * w2 + 0.5f) * range + lowest, 0.0f, longest);
    const float w1 = lfo.tick();
    const float d1 = std::clamp((0.25f * w1 + 0.5f) * range + lowest, 0.0f, longest);
    const float a = left.read(d1);
    const float c = right.read(d1);
    // One step of a state-variable filter fed by both lines at the left tap's delay. The floor is
    // applied to the old band value before it is used, so it acts inside the loop as well as on
    // what is stored.
    const float s = std::max(band, bandFloor);
    band = denormalGuard(s + filterCoef * ((a + c) - low - 2.0f * s));
    low = denormalGuard(low + filterCoef * band);
    // This read uses the delay with the phase lead and goes only to the output; the feedback took
    // the right line at d1.
    const float q = right.read(d2);
    l = l + (a - l) * mix;
    r = r + (q - r) * mix;
    left.advance();
    right.advance();
}

VORK_ZylFlanger::VORK_ZylFlanger()
{
    initialiseBase();
    declareParameters(parameterTable());
    listAsWhole("fTempo");
    controls.sync.freeRate = 4.0f;
    // The defaults bypass the knob setters, so the tapers are applied here by hand to the same
    // default positions as in parameterTable().
    controls.depth = VORK_SmoothedParam<float>(zylFlangerTaper(depthTaper, 0.15f));
    controls.feedback = VORK_SmoothedParam<float>(zylFlangerTaper(feedbackTaper, 0.5f));
    engine.update(controls, 1);
    engine.update(controls, 1);
}

// A control whose change update() handles belongs in this list too; left out, its movement would
// not be reported here.
bool VORK_ZylFlanger::controlsMoved() noexcept
{
    auto& c = controls;
    return c.sampleRate.changed || vorkFirstMoved(c.rate, c.depth, c.feedback, c.floorLevel, c.mix, c.width);
}

// The lines are reserved at their full length first, so that update() configures them within
// memory already held.
void VORK_ZylFlanger::prepareAt(float fs)
{
    engine.left.reserve(lineLength(fs, 0.015f));
    engine.right.reserve(lineLength(fs, 0.015f));
    engine.update(controls, 4);
    clearState();
}

// The setters store tapered depth and feedback, so update() works in tapered units and must not
// apply the curves again.
VORK_KnobTable<VORK_ZylFlanger> VORK_ZylFlanger::parameterTable()
{
    using C = VORK_ZylFlanger;
    using S = VORK_SyncRows<C, 0.1, 10.0>;   // the synced rate's range in Hz
    static constexpr VORK_KnobOf<C> rows[] = {
        S::zylRate("fLFORate", "Rate", 4.0, 10.0),
        { "fLFODepth", [](C& c, float v) { c.controls.depth.set(zylFlangerTaper(depthTaper, v)); }, "Depth", 0.15, 0.0,
          1.0 },
        { "fFeedback", [](C& c, float v) { c.controls.feedback.set(zylFlangerTaper(feedbackTaper, v)); }, "Feedback",
          0.5, 0.0, 1.0 },
        { "fWidth", [](C& c, float v) { c.controls.width.set(v); }, "Width", 0.0, 0.0, 1.0 },
        { "fMix", [](C& c, float v) { c.controls.mix.set(v); }, "Mix", 0.7, 0.0, 1.0, "%" },
        S::syncOn,
        S::tempo,
        S::syncIndex,
    };
    return rows;
}

// ---------------------------------------------------------------- stereo flanger

void VORK_FlangerEngine::update(VORK_FlangerControls& c, std::uint64_t period)
{
    // Remembered for the span ramp at the end of the delay section, after takeOver() has consumed
    // the flag.
    const bool rebuilt = c.sampleRate.changed;
    if (c.sampleRate.changed)
    {
        c.sampleRate.takeOver();
        const float fs = c.sampleRate.current;
        vorkTakeOver(c.rate, c.depthMs, c.preDelayMs, c.feedback, c.stereo);
        configureLines(left, right, fs, 0.05f, 2);
        vorkRestartLfo(lfo, c.lfo, fs, 2, c.rate.current);
        const float oversampled = WahChannel<float>::oversampledRate(fs);
        // rebuilt only for a new pair of rates: the same rate again allocates nothing
        if (clipLeft.phaseCount() == 0 || clipRates.baseCurrent != fs || clipRates.oversampledTarget != oversampled)
        {
            clipRates.baseTarget = fs;
            clipRates.oversampledTarget = oversampled;
            VORK_Oversampler<float>::prepare(clipLeft, clipRates);
            // Both rates are requested again, so the right clipper is prepared from the same
            // request whatever the first call left in the shared struct.
            clipRates.baseTarget = fs;
            clipRates.oversampledTarget = oversampled;
            VORK_Oversampler<float>::prepare(clipRight, clipRates);
        }
        clipLeft.clear();
        clipRight.clear();
        // Everything derived from these controls must be rebuilt for the new rate. The pre-delay
        // and stereo flags also set new targets for the shortest delay and the shift.
        c.depthMs.changed = c.preDelayMs.changed = c.feedback.changed = c.stereo.changed = true;
        c.shortest.changed = c.shift.changed = c.mix.changed = true;
        c.coefsShort.period = c.coefsLong.period = 0;
    }
    const float fs = c.sampleRate.current;
    if (c.coefsShort.period != period)
    {
        VORK_SmoothingCoefs<float>::compute(c.coefsShort, fs, period, 0.125f);
        VORK_SmoothingCoefs<float>::compute(c.coefsLong, fs, period, 0.425f);
    }
    if (c.rate.changed)
        takeRate(lfo, c.lfo, c.rate);
    // the depth glides as the pre-delay does: a sweep widened faster bends the pitch of the reads
    if (vorkStepGlide(c.coefsLong, c.depthMs))
        span = std::max(c.depthMs.current * 0.001f * fs, 0.0f);
    if (c.preDelayMs.changed)
    {
        // The pre-delay itself is taken at once; its value in samples is what glides. At 44.1 kHz,
        // 3 ms becomes a target of 132.3 samples.
        c.preDelayMs.takeOver();
        c.shortest.set(0.001f * c.preDelayMs.current * fs);
    }
    if (vorkStepGlide(c.coefsLong, c.shortest))
        shortest = std::max(c.shortest.current, 0.0f);
    // the longest delay stays inside the lines
    const float room = static_cast<float>(left.length()) - 4.0f;
    // The shortest delay is limited first and the span gets what is left. Knob values need at most
    // 12 + 12 = 24 ms of the 50 ms lines, so the limits act only on values beyond the taper's
    // range.
    shortest = std::min(shortest, room);
    span = std::min(span, room - shortest);
    // a ramp that starts beyond the line's room (a shorter line, a longer pre-delay) would read past it
    if (rebuilt || heardSpan.value > room - shortest)
        heardSpan.jumpTo(span);
    else
        heardSpan.aim(span, period);
    if (c.stereo.changed)
    {
        c.stereo.takeOver();
        // The LFO's cycle is 2 wide. A stereo value of 0.5 gives a shift of 2, a whole cycle, so
        // both sides move together; 0 gives 1, half a cycle, so they move in opposition.
        c.shift.set(2.0f * c.stereo.current + 1.0f);
    }
    if (vorkStepGlide(c.coefsShort, c.shift))
        shift = c.shift.current;
    bool gains = false;
    if (vorkStepGlide(c.coefsLong, c.feedback))
    {
        // the law's ends (controls 0 and 1): the wet trim stays positive
        feedbackGain = (std::clamp(c.feedback.current, 0.03f, 0.97f) - 0.5f) * 8.1f;
        gains = true;
    }
    if (vorkStepGlide(c.coefsShort, c.mix))
        gains = true;
    if (gains)
    {
        const float m = c.mix.current;
        // With the fixed mix of 0.5 both dry and w0 are 0.75. The sixth-power trim barely matters
        // at a gain of 1.9 (about 0.6 %) but takes roughly 37 % off the wet signal at 3.81.
        dry = 1.0f - m * m;
        const float w0 = 2.0f * m - m * m;
        const float g2 = feedbackGain * feedbackGain;
        wet = w0 - w0 * 0.000122f * g2 * g2 * g2;
    }
}

// The last reads are feedback memory and the clippers keep history of their own, so clearing the
// lines alone would let old sound back into the loop.
void VORK_FlangerEngine::reset() noexcept
{
    clearLines(left, right);
    lfo.phase = 0.0f;
    lastLeft = lastRight = 0.0f;
    clipLeft.clear();
    clipRight.clear();
}

// Each channel feeds back its own previous read through the oversampled clipper, before this
// frame's tap is read.
void VORK_FlangerEngine::process(float& l, float& r) noexcept
{
    left.write(l + clipLeft.processCubicClip(lastLeft * feedbackGain));
    right.write(r + clipRight.processCubicClip(feedbackGain * lastRight));
    const float t = lfo.tick();
    const float sweep = heardSpan.next();
    // The magnitude folds the saw into a triangle, so the delay runs from the shortest value up to
    // the shortest plus the span and back.
    lastLeft = denormalGuard(left.read(std::fabs(t) * sweep + shortest));
    left.advance();
    // With a shift of 1, t = 0.25 becomes 1.25, folds to -0.75 and reads at 0.75 of the span while
    // the left reads at 0.25.
    float t2 = t + shift;
    if (t2 > 1.0f)   // the shift is at most 2 within the taper's range; any shift folds back
        t2 -= 2.0f * std::ceil((t2 - 1.0f) * 0.5f);
    const float dR = std::min(std::fabs(t2), 1.0f) * sweep + shortest;
    lastRight = denormalGuard(right.read(dR));
    right.advance();
    l = dry * l + wet * lastLeft;
    r = wet * lastRight + dry * r;
}

VORK_Flanger::VORK_Flanger()
{
    initialiseBase();
    declareParameters(parameterTable());
    listAsWhole("fTempo");
    controls.sync.freeRate = 4.0f;
    // These are the knob defaults after their curves: 0.85 ms depth, 3 ms pre-delay and 0.735
    // feedback.
    controls.depthMs = VORK_SmoothedParam<float>(zylFlangerTaper(timeTaperMs, 0.25f));
    controls.preDelayMs = VORK_WatchedValue<float>(zylFlangerTaper(timeTaperMs, 0.5f));
    controls.feedback = VORK_SmoothedParam<float>(0.94f * 0.75f + 0.03f);
    controls.stereo = VORK_WatchedValue<float>(0.5f);
    engine.update(controls, 1);
    engine.update(controls, 1);
}

bool VORK_Flanger::controlsMoved() noexcept
{
    auto& c = controls;
    return c.sampleRate.changed
           || vorkFirstMoved(c.rate, c.depthMs, c.preDelayMs, c.feedback, c.stereo, c.shortest, c.shift, c.mix);
}

void VORK_Flanger::prepareAt(float fs)
{
    engine.left.reserve(lineLength(fs, 0.05f));
    engine.right.reserve(lineLength(fs, 0.05f));
    // This pass turns the pre-delay and stereo settings into targets for the new rate; they must
    // be set before the takeOver() calls can land on them.
    engine.update(controls, 4);
    // the glides of the shortest delay and the shift land, as in a fresh instance
    controls.shortest.takeOver();
    controls.shift.takeOver();
    engine.update(controls, 4);
    clearState();
}

VORK_KnobTable<VORK_Flanger> VORK_Flanger::parameterTable()
{
    using C = VORK_Flanger;
    using S = VORK_SyncRows<C, 0.01, 10.0>;   // the synced rate's range in Hz
    // Three setters reshape the knob: time knobs become milliseconds, feedback 0..1 becomes
    // 0.03..0.97 with no feedback at the centre, and stereo is inverted so that 0 keeps both sides
    // in step.
    static constexpr VORK_KnobOf<C> rows[] = {
        S::zylRate("fLFORate", "Rate", 4.0, 10.0),
        { "fLFODepth", [](C& c, float v) { c.controls.depthMs.set(zylFlangerTaper(timeTaperMs, v)); }, "Depth", 0.25,
          0.0, 1.0 },
        { "fFeedback",
          [](C& c, float v) { c.controls.feedback.set(static_cast<float>(0.94 * static_cast<double>(v) + 0.03)); },
          "Feedback", 0.75, 0.0, 1.0 },
        { "fStereo", [](C& c, float v) { c.controls.stereo.set(0.5f - 0.5f * v); }, "Stereo", 0.0, 0.0, 1.0 },
        { "fPreDelay", [](C& c, float v) { c.controls.preDelayMs.set(zylFlangerTaper(timeTaperMs, v)); }, "PreDelay",
          0.5, 0.0, 1.0 },
        S::syncOn,
        S::syncIndex,
        S::tempo,
    };
    return rows;
}
