/*
 * Plays a stereo vibrato by reading each side back from a delay line whose delay an LFO sweeps.
 * The knob rows write into the controls, `update` turns these into delays in samples, filter
 * coefficients and LFO settings, and `process` uses them for each stereo frame. Both sides share
 * one LFO and one set of smoothing coefficients, but each has its own line and smoother state. The
 * lines must be reserved and configured for the sample rate before audio runs.
 */
#include "common/vork/mod/VORK_ModZylVibrato.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include <algorithm>
#include <cmath>

namespace
{
std::uint64_t vibratoLineLength(float fs) noexcept
{
    // Room for 25 ms: at 48 kHz about 1200 samples plus one. The full sweep ends near 15 ms, so
    // the rest is spare.
    return vorkNearestCount(static_cast<double>((0.015f + 0.01f) * fs)) + 1;
}
}   // namespace

void VORK_ZylVibratoEngine::update(VORK_ZylVibratoControls& c, std::uint64_t period)
{
    if (c.sampleRate.changed)
    {
        c.sampleRate.takeOver();
        const float fs = c.sampleRate.current;
        vorkTakeOver(c.cutoff, c.rate, c.shape);
        c.depth.takeOver();   // a prepared instance plays as a new one
        c.offset.takeOver();
        c.offset.changed = true;
        smoothLeft.s = 0.0f;
        c.lowpass.sampleRateTarget = fs;
        c.lowpass.cutoffTarget = c.cutoff.current;
        c.lowpass.reset = true;
        VORK_OnePoleLowpass<float>::update(smoothLeft, c.lowpass);
        // Only the coefficients are copied. Each smoother keeps its own state, since the two sides
        // follow different phases of the LFO.
        smoothRight.b0 = smoothLeft.b0;
        smoothRight.a1 = smoothLeft.a1;
        vorkRestartLfo(lfo, c.lfo, fs, 7, c.rate.current, c.shape.current);
        vorkConfigureLinePair(left, right, fs, vibratoLineLength(fs), 1);
        baseDelay = vorkNearestCount(static_cast<double>(0.002f * fs)) + 1;
        // The depth is stored in samples, so a new rate needs it worked out again even if the knob
        // stands still.
        c.depth.changed = true;
        c.coefs.period = 0;
    }
    const float fs = c.sampleRate.current;
    if (c.coefs.period != period)
        VORK_SmoothingCoefs<float>::compute(c.coefs, fs, period, 0.125f);
    if (c.shape.changed)
    {
        c.shape.takeOver();
        // exponents below 0 would divide by zero at the turning points
        c.lfo.shape.set(std::clamp(c.shape.current, 0.0f, 64.0f));
        familyLfo(lfo, c.lfo);
        c.depth.changed = true;
    }
    if (c.rate.changed)
    {
        c.rate.takeOver();
        c.lfo.rate.set(c.rate.current);
        familyLfo(lfo, c.lfo);
    }
    if (vorkStepGlide(c.coefs, c.cutoff))
    {
        c.lowpass.cutoffTarget = c.cutoff.current;
        c.lowpass.cutoffChanged = true;
        VORK_OnePoleLowpass<float>::update(smoothLeft, c.lowpass);
        smoothRight.b0 = smoothLeft.b0;
        smoothRight.a1 = smoothLeft.a1;
    }
    if (vorkStepGlide(c.coefs, c.depth))
    {
        // the sweep stays inside the line for any depth
        const std::uint64_t room = left.length() - 2 - baseDelay;
        // At 48 kHz and full depth this is about 624 + 1 = 625 samples. With a base delay of 97
        // the sweep ends at 722, well inside a line of 1201; the limit matters for depths above
        // the knob's range.
        depth = std::min(vorkNearestCount(static_cast<double>((0.015f - 0.002f) * c.depth.current * fs)) + 1, room);
    }
    if (vorkStepGlide(c.coefs, c.offset))
        phaseOffset = c.offset.current;
}

// Empties the lines and returns the LFO and both smoothers to 0, while the coefficients and delay
// settings stay.
void VORK_ZylVibratoEngine::reset() noexcept
{
    for (auto* line : { &left, &right })
    {
        std::fill(line->buffer.begin(), line->buffer.end(), 0.0f);
        line->position = 0;
    }
    lfo.phase = 0.0f;
    smoothLeft.s = smoothRight.s = 0.0f;
    delayTime = 0.0f;
}

float VORK_ZylVibratoEngine::sweep(VORK_OnePoleSection<float>& smoother) noexcept
{
    const float w = lfo.tick();
    // Maps w from -1..1 to the range from `baseDelay` to `baseDelay + depth`, so the delay never
    // falls below the base.
    const float target = static_cast<float>(depth) * (w + 1.0f) * 0.5f + static_cast<float>(baseDelay);
    delayTime = smoother.process(target);
    return delayTime;
}

void VORK_ZylVibratoEngine::process(float& l, float& r) noexcept
{
    // Both inputs are written before either side is read, and the lines advance only after both
    // reads, so left and right stay at the same position.
    left.write(l);
    right.write(r);
    const float longest = static_cast<float>(left.length()) - 2.0f;
    const float outLeft = left.read(std::clamp(sweep(smoothLeft), 0.0f, longest));
    const float phase0 = lfo.phase;
    float shifted = phase0 + phaseOffset;
    // offsets beyond one cycle (or below zero) come back into it
    if (shifted > 1.0f || shifted < 0.0f)
        shifted -= std::floor(shifted);
    // The right side borrows the LFO: the phase is moved ahead for one tick and then put back, so
    // the LFO advances by only one tick per frame. A phase of 0.9 with an offset of 0.25 becomes
    // 1.15 and wraps to 0.15.
    lfo.phase = shifted;
    const float outRight = right.read(std::clamp(sweep(smoothRight), 0.0f, longest));
    lfo.phase = phase0;
    left.advance();
    right.advance();
    l = outLeft;
    r = outRight;
}

VORK_ZylVibrato::VORK_ZylVibrato()
{
    initialiseBase();
    declareParameters(parameterTable());
    listAsWhole("fTempo");
    controls.sync.freeRate = 0.8f;
    // The struct's own default is 1, so the table's default of 0.5 is set here before the first
    // update.
    controls.depth.target = 0.5f;
    engine.update(controls, 1);
    engine.update(controls, 1);
}

bool VORK_ZylVibrato::controlsMoved() noexcept
{
    auto& c = controls;
    return c.sampleRate.changed || vorkFirstMoved(c.rate, c.depth, c.cutoff, c.shape, c.offset);
}

void VORK_ZylVibrato::prepareAt(float fs)
{
    // Uses the same length function as `update`, so the reserved room fits the lines it configures
    // next.
    engine.left.reserve(vibratoLineLength(fs));
    engine.right.reserve(vibratoLineLength(fs));
    engine.update(controls, 4);
    clearState();
}

VORK_KnobTable<VORK_ZylVibrato> VORK_ZylVibrato::parameterTable()
{
    using C = VORK_ZylVibrato;
    using S = VORK_SyncRows<C, 0.1, 12.0>;   // the synced rate's range in Hz
    static constexpr VORK_KnobOf<C> rows[] = {
        S::zylRate("fRate", "Rate", 0.8, 12.0),
        { "fShape", [](C& c, float v) { c.controls.shape.set(v); }, "Shape", 0.5, 0.0, 4.0 },
        { "fDepth", [](C& c, float v) { c.controls.depth.set(v); }, "Depth", 0.5, 0.0, 1.0 },
        { "fOffset", [](C& c, float v) { c.controls.offset.set(v); }, "Offset", 0.0, 0.0, 1.0 },
        S::syncOn,
        S::syncIndex,
        S::tempo,
    };
    return rows;
}
