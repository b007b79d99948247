/*
 * Delays the left and right samples by a time that an LFO sweeps, and dips their level slightly
 * with the same sweep. Knob setters write targets into the controls; anyChanged() marks what
 * moved, update() turns that into sweep depth, gain depth and LFO settings, and process() applies
 * them to each stereo sample. An update with the sample rate marked has to come before process(),
 * since it configures the lines and the LFO. A synced rate reaches the LFO through the same glide
 * as the Rate knob.
 */
#include "common/vork/mod/VORK_ModVibrato.h"
#include "common/vork/mod/VORK_ModShared.h"
#include <algorithm>
#include <cmath>

namespace
{
bool glideRunning(const VORK_SmoothedParam<float>& p) noexcept
{
    return p.stepsLeft != 0 || std::fabs(p.target - p.current) > vorkEpsilon<float>;
}

// The line of a rate: 12 ms and one sample.
std::uint64_t lineLength(float fs) noexcept
{
    // At 48000 Hz this is 576 + 1 = 577 samples.
    return static_cast<std::uint64_t>(std::lround(fs * 0.012f)) + 1;
}
}   // namespace

// Stops at the first control that needs work, so the flags after it keep their earlier values. The
// sample rate's mark is sticky, while the glides' marks are worked out afresh.
bool VibratoCE1Controls::anyChanged() noexcept
{
    if ((sampleRate.changed =
             sampleRate.changed || std::fabs(sampleRate.target - sampleRate.current) > vorkEpsilon<float>) )
        return true;
    if ((rate.changed = glideRunning(rate)))
        return true;
    if ((depth.changed = glideRunning(depth)))
        return true;
    return (width.changed = glideRunning(width));
}

void VibratoCE1Channel::update(VibratoCE1Controls& c, std::uint64_t period)
{
    if (c.sampleRate.changed)
    {
        c.sampleRate.takeOver();
        const float fs = c.sampleRate.current;
        // The glides jump to their targets first, because the LFO restart and the phase offset
        // below read the current values.
        vorkTakeOver(c.rate, c.depth, c.width);
        baseDelay = fs * 0.00175f;
        vorkConfigureLinePair(left, right, fs, lineLength(fs), 2);
        vorkRestartLfo(lfo, c.lfo, fs, 1, c.rate.current);
        smoothedSweep = 0.0f;
        const float r = 200.0f / fs;
        // For small r this is close to 1 - exp(-2 pi r), a one-pole lowpass near 200 Hz; at 48000
        // Hz it gives about 0.0259.
        sweepCoef = ((r * r - r) * 17.7f + 6.2831855f) * r;
        phaseOffset = c.width.current;
        c.rate.changed = c.depth.changed = c.width.changed = true;
        // A period of 0 makes the comparison below recompute the smoothing coefficients for the
        // new rate.
        c.coefs.period = 0;
    }
    const float fs = c.sampleRate.current;
    if (c.coefs.period != period)
        VORK_SmoothingCoefs<float>::compute(c.coefs, fs, period, 0.125f);
    if (vorkStepGlide(c.coefs, c.rate))
    {
        if (c.lfo.rate.target != c.rate.current || c.lfo.rate.current != c.rate.current)
        {
            c.lfo.rate.target = c.lfo.rate.current = c.rate.current;
            c.lfo.rate.changed = true;
        }
        familyLfo(lfo, c.lfo);
        // The sweep time depends on the rate as well as the depth, so a rate step marks the depth
        // too.
        c.depth.changed = true;
    }
    if (vorkStepGlide(c.coefs, c.depth))
    {
        const float d = c.depth.current, R = c.rate.current;
        // In samples: (0.005 - R / 4800) * d * d * fs. R = 8, d = 0.5 at 48000 Hz gives 40; at 24
        // Hz the sweep shrinks to about nothing.
        sweepTime = ((0.00375f - R * 0.00020833334f) + 0.00125f) * d * (d * fs);
        // Below a depth of 0.1 the level modulation fades out in proportion: 0.05 gives 0.5.
        modulation = d >= 0.1f ? 1.0f : d * 10.0f;
    }
    if (vorkStepGlide(c.coefs, c.width))
        phaseOffset = c.width.current;
}

void VibratoCE1Channel::reset() noexcept
{
    for (auto* line : { &left, &right })
    {
        std::fill(line->buffer.begin(), line->buffer.end(), 0.0f);
        line->position = 0;
    }
    lfo.phase = 0.0f;
    smoothedSweep = 0.0f;
}

void VibratoCE1Channel::process(float& l, float& r) noexcept
{
    left.write(l);
    right.write(r);
    const float vL = lfo.tick();
    const float u = (vL + 1.0f) * 0.5f;
    const float u2 = u * u;
    // Rounds the sweep's turning points: 0 and 1 stay put with zero slope there, and u = 0.5 gives
    // 0.4375.
    const float s = u2 * 2.0f - u2 * u2;
    smoothedSweep = denormalGuard((s - smoothedSweep) * sweepCoef + smoothedSweep);
    const float c = smoothedSweep;
    float p2 = phaseOffset + lfo.phase + lfo.increment;
    // offsets beyond one cycle (or below zero) come back into it
    if (p2 > 1.0f || p2 < 0.0f)
        p2 -= std::floor(p2);
    // The phase is changed on a copy, so the left side's LFO runs on undisturbed. The right sweep
    // takes the waveform directly, without the shaping and smoothing above.
    VORK_Lfo right2 = lfo;
    right2.phase = p2;
    const float g = ((lfo.waveform != nullptr ? lfo.waveform(right2) : 0.0f) + 1.0f) * 0.5f;
    // The gain dips by at most 9 %: at full modulation it runs from 0.91 at sweep 0 to 1 at sweep
    // 1.
    const float m = modulation * 0.09f;
    const float gainL = 1.0f - (1.0f - c) * m;
    const float gainR = 1.0f - (1.0f - g) * m;
    // reads stay inside the line whatever the rate and depth ask for
    const float longest = static_cast<float>(left.length()) - 4.0f;
    const float tL = std::clamp(sweepTime * c + baseDelay, 0.0f, longest);
    const float tR = std::clamp(sweepTime * g + baseDelay, 0.0f, longest);
    l = left.read(tL) * gainL;
    r = right.read(tR) * gainR;
    left.advance();
    right.advance();
}

VORK_VibratoCE1::VORK_VibratoCE1()
{
    initialiseBase();
    declareParameters(parameterTable());
    listAsWhole("fTempo");
    controls.sync.freeRate = 8.0f;
    rebuildChannels(1, 2);
}

void VORK_VibratoCE1::prepareAt(float fs)
{
    // the lines get their room here, not at the control tick
    for (auto& c : channels)
    {
        // The same length that update() configures.
        c.left.reserve(lineLength(fs));
        c.right.reserve(lineLength(fs));
    }
    rebuildChannels(4);
    clearState();
}

namespace
{
// The rate is a glide here: a synced rate reaches it only when the sync sets one.
template <typename Set>
void setSynced(VibratoCE1Controls& c, Set set)
{
    // Unmarked first, so that the mark afterwards can come only from the sync; otherwise this
    // scratch value's own default could reach the glide.
    VORK_WatchedValue<float> rate;
    rate.changed = false;
    set(c.sync, rate);
    if (rate.changed)
        c.rate.set(rate.target);
}
}   // namespace

VORK_KnobTable<VORK_VibratoCE1> VORK_VibratoCE1::parameterTable()
{
    using C = VORK_VibratoCE1;
    using R = VORK_WatchedValue<float>;
    // Static, so the row lambdas can use them without capturing.
    static constexpr float lowest = 3.2f, highest = 12.0f;   // the synced rate's range in Hz
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fLFORate", [](C& c, float v) { vorkZylFreeRate(c.controls.sync, v, c.controls.rate); }, "Rate", 8.0, 0.0,
          24.0, "Hz" },
        { "fLFODepth", [](C& c, float v) { c.controls.depth.set(v); }, "Depth", 0.5, 0.0, 1.0 },
        { "fWidth", [](C& c, float v) { c.controls.width.set(v); }, "Width", 0.0, 0.0, 1.0 },
        { "iSync",
          [](C& c, float v) {
              setSynced(c.controls, [v](VORK_TempoSync& s, R& r) { s.setSyncOn(v, lowest, highest, r); });
          },
          "Sync", 0, 0, 1 },
        { "iSyncIndex",
          [](C& c, float v) {
              setSynced(c.controls, [v](VORK_TempoSync& s, R& r) { s.setSyncIndex(v, lowest, highest, r); });
          },
          "SyncIndex", 10, 0, 16 },
        { "fTempo",
          [](C& c, float v) {
              setSynced(c.controls, [v](VORK_TempoSync& s, R& r) { s.setTempo(v, lowest, highest, r); });
          },
          "Tempo", 120, 40, 240 },
    };
    return rows;
}
