/*
 * Plays each side from a delay line whose read distance behind the write point grows by twice a
 * gliding speed, and turns the controls into the numbers that loop needs. The control update
 * glides the delay, feedback and mix, then copies the results into both channels; a new sample
 * rate first rebuilds the lines and every rate-dependent coefficient. The per-sample step works
 * from those copies, so a control update has to come before sound. The two channels share control
 * values but keep their own read distance, speed and feedback level.
 */
#include "common/vork/delay/VORK_WarpDelay.h"
#include "common/vork/core/VORK_DelaySyncRows.h"
#include "common/vork/core/VORK_Tables.h"
#include "common/circuits/dsp/denormal.h"
#include <algorithm>
#include <cmath>

// Clears the running sound and read state but leaves the control results, so the channel can go on
// without a rebuild. A pending loopTarget also survives and is taken up by process.
void VORK_WarpChannel::reset() noexcept
{
    y = P = previousOutput = previousInput = X = s = feedbackGain = loopLevel = 0.0f;
    std::fill(line.buffer.begin(), line.buffer.end(), 0.0f);
    line.position = 0;
}

float VORK_WarpChannel::process(float x) noexcept
{
    // The line is fed 0.7 of the input; the control update's factor of 2.1 on the wet gain makes
    // up for it.
    const float o = (x + x) * 0.35f;
    // Feedback opens with the speed: nothing goes round at s = 0, half the set amount at 0.125,
    // all of it from 0.25 up.
    feedbackGain = vorkLimit(4.0f * s, 0.0f, 1.0f) * feedback;
    // The repeats that go round again are held to a ceiling, as a tape's or a bucket
    // brigade's loop saturates: a peak follower over them turns the loop down while they
    // stand above it, so full regeneration sustains the repeats instead of piling them up.
    const float fed = feedbackGain * y;
    // The follower rises at once, so it is never below the current repeat and the scaled result
    // cannot pass the ceiling: a repeat of 0.3 with the level at 0.3 is halved to 0.15.
    loopLevel = std::max(std::fabs(fed), loopLevel * loopRelease);
    const float held = loopLevel > loopCeiling ? fed * (loopCeiling / loopLevel) : fed;
    loopLevel = denormalGuard(loopLevel);
    line.write(denormalGuard(held + o));

    // Far from the target the speed closes in exponentially; within 0.01 it moves in fixed steps,
    // because the exponential part would never arrive. The limit below then lets it rest at
    // exactly 0.
    const float d = s - warp;
    if (std::fabs(d) >= 0.01f)
        s = a * s + (1.0f - a) * warp;
    else
        s += d > 0.0f ? -step : step;
    s = vorkLimit(s, 0.0f, 1.0f);

    // The write point moves one sample per call, so the tap's own speed is 1 - 2s: 0.5 at s =
    // 0.25, 0 at 0.5 and -1 at 1.
    P += 2.0f * s;
    const float T = loop - 1.0f - F;
    if (P > T)
        X = vorkLimit((P - T) * K, 0.0f, 1.0f);
    if (P > loop - 1.0f)
    {
        // At the end of the loop the partner read has reached F samples back, so landing on F with
        // the fade cleared carries on from the sound already faded in.
        P = F;
        X = 0.0f;
    }
    // a crossfade under way finishes on the loop it started on: a loop that grew under it
    // froze the fade part-way and threw the partner read back to the write position
    if (X == 0.0f && P < loopTarget - 1.0f - F)
        loop = loopTarget;

    const float A = VORK_DelayLine<float>::readLinear(P, line);
    if (warp == 0.0f)
    {
        // With the warp at 0 the distance stops growing, leaving a fixed delay. It drops to 0 only
        // when the delayed and live signals are nearly equal, move the same way at a similar slope
        // and pass each other, so the jump makes no audible step.
        const float dA = A - previousOutput, dO = o - previousInput;
        if (dA * dO > 0.0f && std::fabs(dA - dO) < 0.0025f && std::fabs(A - o) < 0.0001f && A < previousInput
            && o > previousOutput)
        {
            P = 0.0f;
            s = 0.0f;
        }
    }
    // Worked out from loop again rather than T, since loop may just have changed. Before the fade
    // begins the value is negative and is held at 0, where X = 0 mutes the partner.
    const float fadeRead = vorkLimit(std::trunc(P - (loop - 1.0f - F)), 0.0f, largestFadeRead);
    const float B = line.at(static_cast<std::uint64_t>(fadeRead));
    y = (1.0f - X) * A + X * B;
    previousOutput = y;
    previousInput = o;
    line.advance();
    return dry * x + wet * y;
}

bool VORK_WarpDelay::controlRecord::needsUpdate() noexcept
{
    return vorkFirstMoved(sampleRate, delayMs, feedback, mix, warp);
}

// Raises 0.999 to the power 48000 / fs, so the glide takes the same time at other rates: about
// 0.9995 at 96 kHz.
float VORK_WarpDelay::speedCoefficient(float fs) noexcept
{
    // 0.999 at 48 kHz: a time constant of 1 / (48000 x (1 - 0.999)) s
    return fs > 0.0f ? std::exp(std::log(0.999f) * 48000.0f / fs) : 0.999f;
}

VORK_WarpDelay::VORK_WarpDelay()
{
    initialiseBase();
    sync.manualMs = 2400.0f;
    sync.lowestMs = 200.0f;
    sync.highestMs = 2400.0f;
    sync.indexName = "iSyncIndex";
    declareParameters(parameterTable());
    vorkListDefaultAsInteger(parameters, "fTempo");
    controls.sampleRate.current = 0.0f;
    controlUpdate(1);
    controlUpdate(1);
}

void VORK_WarpDelay::setParameter(const juce::String& name, float value)
{
    // NaN and infinities are dropped here, so the last finite value stays in force.
    if (std::isfinite(value))
        vorkSetDeclared(*this, parameterTable(), name, value);
}

VORK_KnobTable<VORK_WarpDelay> VORK_WarpDelay::parameterTable()
{
    using C = VORK_WarpDelay;
    using S = VORK_DelaySyncRows<C>;
    // Static storage keeps the rows alive after the return. A row with a null setter is declared
    // but drives nothing here.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fDelay", &S::delay, "Time", 2400.0, 200.0, 2400.0, "ms" },
        { "fFeedback", [](C& c, float v) { c.controls.feedback.set(v); }, "Feedback", 0.0, 0.0, 1.0, "%" },
        { "fMix", [](C& c, float v) { c.controls.mix.set(v); }, "Mix", 1.0, 0.0, 1.0, "%" },
        { "fWarp", [](C& c, float v) { c.controls.warp.set(v); }, "Warp", 0.0, 0.0, 1.0 },
        { "iSync", &S::syncOn, "Sync", 0, 0, 1 },
        { "iTails", nullptr, "Tails", 0, 0, 1 },
        { "iSyncIndex", &S::index, "SyncIndex", 10, 0, 16 },
        { "fTempo", &S::tempo, "Tempo", 120, 40.0, 240.0 },
    };
    return rows;
}

void VORK_WarpDelay::controlUpdate(std::uint64_t period)
{
    auto& c = controls;
    const bool rebuild = c.sampleRate.changed;
    if (rebuild)
    {
        vorkTakeOver(c.sampleRate, c.delayMs, c.feedback, c.mix, c.warp);
        vorkRestartMixLaw(c.mixLaw, c.sampleRate.current);
        // Period 0 makes the test below recompute both glides for the new rate.
        c.glide125.period = 0;
    }
    const float fs = c.sampleRate.current;
    if (c.glide125.period != period)
    {
        VORK_SmoothingCoefs<float>::compute(c.glide125, fs, period, 0.125f);
        VORK_SmoothingCoefs<float>::compute(c.glide425, fs, period, 0.425f);
    }
    // These flags are noted before the glides are stepped, because the channel loop further down
    // still needs them.
    const bool delayMoved = c.delayMs.changed || rebuild, warpMoved = c.warp.changed || rebuild;
    vorkStepGlide(c.glide425, c.delayMs);
    if (c.warp.changed)
    {
        c.warp.takeOver();
        c.feedback.changed = true;
    }
    const bool feedbackMoved = c.feedback.changed || rebuild;
    vorkStepGlide(c.glide125, c.feedback);
    const bool mixMoved = c.mix.changed || rebuild;
    VORK_MixGains<float> gains;
    if (mixMoved)
    {
        vorkStepGlide(c.glide125, c.mix);
        c.mixLaw.mix.set(VORK_BreakpointCurve<float>::lookup(c.mix.current, vorkDelayMixCurve()));
        VORK_MixLaw<float>::update(gains, c.mixLaw, period);
        gains.wet *= 2.1f;
    }
    // a free delay time beyond the line is held inside it
    const float loop = 0.002f * vorkLimit(c.delayMs.current, 0.0f, longestMs) * fs;
    for (auto& ch : channels)
    {
        if (rebuild)
        {
            ch.fs = fs;
            ch.F = 0.05f * fs;
            // At 48 kHz F is 2400 and the fade completes after about 2182 samples of travel, ahead
            // of the jump.
            ch.K = vorkLimit(1.1f / ch.F, 0.0f, 1.0f);
            ch.largestFadeRead = 5.2f * fs - 1.0f;
            ch.loopTarget = ch.loop = loop;
            ch.a = speedCoefficient(fs);
            // The last 0.01 of a speed change takes half a second at this step.
            ch.step = 0.02f / fs;
            ch.loopRelease = std::exp(-1.0f / (VORK_WarpChannel::loopReleaseSeconds * fs));
            VORK_DelayLineConfig<float> config;
            config.sampleRate = VORK_WatchedValue<float>(fs);
            config.length = VORK_WatchedValue<std::uint64_t>(vorkLineLength(5.2, fs));
            config.mode = VORK_WatchedValue<std::uint8_t>(std::uint8_t(1));
            VORK_DelayLine<float>::configure(ch.line, config);
            // The partner read is also held to the length the line was really given.
            ch.largestFadeRead = std::min(ch.largestFadeRead, static_cast<float>(ch.line.length() - 1));
        }
        if (delayMoved)
            ch.loopTarget = loop;
        if (warpMoved)
            ch.warp = c.warp.current;
        if (feedbackMoved)
            ch.feedback = c.feedback.current;
        if (mixMoved)
        {
            ch.dry = gains.dry;
            ch.wet = gains.wet;
        }
    }
}

// The header declares these two instantiations extern, so their code has to be emitted here.
template class warpDelayVORK_circuit<float>;
template class warpDelayVORK_circuit<double>;
