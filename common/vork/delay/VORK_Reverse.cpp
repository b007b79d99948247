/*
 * Plays the input backwards in overlapping chunks, repeats them through a feedback delay, filters
 * the sum and mixes it with the dry signal, one VORK_ReverseChannel per side. controlUpdate glides
 * the knob values and writes spans, gains and coefficients into both channels, and process works
 * from those values sample by sample. The filter blocks and the mix law are shared, so they are
 * worked once per update and both sides get the same result. A new sample rate goes through the
 * same update, which first resizes the lines and marks every control as moved.
 */
#include "common/vork/delay/VORK_Reverse.h"
#include "common/vork/core/VORK_DelaySyncRows.h"
#include "common/vork/core/VORK_SectionSetup.h"
#include "common/vork/core/VORK_Tables.h"
#include <algorithm>
#include <cmath>

namespace
{
const VORK_BreakpointCurve<float>& mixCurve()
{
    static const VORK_BreakpointCurve<float> c = [] {
        VORK_BreakpointCurve<float> k;
        const std::pair<float, float> points[] = { { 0.0f, 0.000117f }, { 0.1f, 0.0002511f }, { 0.2f, 0.0568f },
                                                   { 0.3f, 0.18f },     { 0.4f, 0.29f },      { 0.5f, 0.4f },
                                                   { 0.6f, 0.51f },     { 0.7f, 0.68f },      { 0.8f, 0.82f },
                                                   { 0.9f, 1.0f },      { 1.0f, 1.0f } };
        for (const auto& [x, y] : points)
            VORK_BreakpointCurve<float>::insert(k, x, y);
        return k;
    }();
    return c;
}
}   // namespace

// ---------------------------------------------------------------- lines and channel

float VORK_CrossfadeDelay16::read(std::uint64_t d) noexcept
{
    // While a fade runs, d is ignored and both reads keep the delays fixed at its start, so a
    // delay that moves at each update cannot make the read jump. controlUpdate sets the increment
    // to 1 / (0.2 fs), which is 9600 samples at 48 kHz.
    if (! fading)
    {
        if (d == currentDelay)
            return at(d);
        fading = true;
        fadePosition = 0.0f;
        targetDelay = d;
    }
    fadePosition += fadeIncrement;
    if (fadePosition > 1.0f)
    {
        currentDelay = targetDelay;
        fading = false;
        fadePosition = 1.0f;
        return read(d);   // a delay that moved on during the fade starts the next one
    }
    return fadePosition * at(targetDelay) + (1.0f - fadePosition) * at(currentDelay);
}

// Clears the sound and the read motion but keeps span, gains and coefficients, so the channel can
// run on without an update. With the repeat delay back at 0, the next read fades towards
// repeatDelay again.
void VORK_ReverseChannel::reset() noexcept
{
    rd = t = 0.0f;
    input.clear();
    repeat.clear();
    repeat.currentDelay = repeat.targetDelay = 0;
    repeat.fading = false;
    repeat.fadePosition = 1.0f;
    lowCut.w1 = lowCut.w2 = highCut.w1 = highCut.w2 = 0.0f;
}

float VORK_ReverseChannel::process(float x) noexcept
{
    input.write(x * 0.35f);
    // The write position moves on by one per sample while the distance behind it grows by two, so
    // the sample read steps back by one: reverse playback at normal speed.
    rd += 2.0f;
    // X is where the join with the next chunk starts. 300 ms at 48 kHz gives span 28800 and fade
    // 2400, so X is 26399; t then climbs to 1 in about 1091 of the join's 1200 samples and stays
    // there.
    const float X = span - 1.0f - fade;
    if (rd > X)
        t = std::min(std::max((rd - X) * slope, 0.0f), 1.0f);
    if (rd > span - 1.0f)
    {
        // The partner read has by now walked back to a distance of about fade, so the main read
        // carries on from there and t can drop to 0 without a jump. Restarting at 0 would play the
        // faded-in part twice.
        rd = fade;
        t = 0.0f;
    }
    const float e = input.readLinear(rd);
    const float partner = std::min(std::max(std::trunc(rd - X), 0.0f), partnerLimit);
    const float m = input.at(static_cast<std::uint64_t>(partner));
    const float eL = (1.0f - t) * e + t * m;
    // The repeat line is fed ahead of the two cuts, so they shape what is heard but do not act
    // again on each pass round the loop.
    const float u = repeat.read(repeatDelay);
    repeat.write(u * feedback + eL);
    const float w = highCut.process(lowCut.process(u + eL));
    input.advance();
    repeat.advance();
    return x * dry + wet * w;
}

// ---------------------------------------------------------------- core

bool VORK_Reverse::controlRecord::needsUpdate() noexcept
{
    return vorkFirstMoved(sampleRate, delayMs, feedback, lowCutHz, highCutHz, mix);
}

VORK_Reverse::VORK_Reverse()
{
    initialiseBase();
    sync.lowestMs = 0.0f;
    sync.highestMs = 4000.0f;
    sync.indexName = "iSyncIndex";
    declareParameters(parameterTable());
    vorkListDefaultAsInteger(parameters, "fTempo");
    controls.sampleRate.current = 0.0f;
    controlUpdate(1);
    controlUpdate(1);
}

VORK_KnobTable<VORK_Reverse> VORK_Reverse::parameterTable()
{
    using C = VORK_Reverse;
    using S = VORK_DelaySyncRows<C>;
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fDelay", &S::delay, "Time", 300.0, 0.0, 4000.0, "ms" },
        { "fFeedback", [](C& c, float v) { c.controls.feedback.set(v); }, "Feedback", 0.5, 0.0, 1.0, "%" },
        { "fMix", [](C& c, float v) { c.controls.mix.set(v); }, "Mix", 0.3, 0.0, 1.0, "%" },
        { "fLowCut", [](C& c, float v) { c.controls.lowCutHz.set(v); }, "LowCut", 20.0, 20.0, 2000.0, "Hz" },
        { "fHighCut", [](C& c, float v) { c.controls.highCutHz.set(v); }, "HighCut", 20000.0, 200.0, 20000.0, "Hz" },
        { "iSync", &S::syncOn, "Sync", 0, 0, 1 },
        { "iTails", nullptr, "Tails", 0, 0, 1 },
        { "iSyncIndex", &S::index, "SyncIndex", 10, 0, 16 },
        { "fTempo", &S::tempo, "Tempo", 120, 40.0, 240.0 },
    };
    return rows;
}

void VORK_Reverse::controlUpdate(std::uint64_t period)
{
    auto& c = controls;
    const bool rebuild = c.sampleRate.changed;
    if (rebuild)
    {
        c.sampleRate.takeOver();
        // every control starts at its value: a prepared instance plays as a new one
        vorkTakeOver(c.delayMs, c.feedback, c.mix, c.lowCutHz, c.highCutHz);
        vorkRestartMixLaw(c.mixLaw, c.sampleRate.current);
        // Differs from any running period, so the test below recomputes both glides for the new
        // rate.
        c.glide125.period = 0;
        c.delayMs.changed = c.feedback.changed = c.mix.changed = true;
        c.lowCutHz.changed = c.highCutHz.changed = true;
    }
    const float fs = c.sampleRate.current;
    if (c.glide125.period != period)
    {
        VORK_SmoothingCoefs<float>::compute(c.glide125, fs, period, 0.125f);
        VORK_SmoothingCoefs<float>::compute(c.glide425, fs, period, 0.425f);
    }
    // what this update applies (the steps below clear the flags)
    const bool delayMoved = c.delayMs.changed, feedbackMoved = c.feedback.changed, mixMoved = c.mix.changed;
    const bool lowCutMoved = c.lowCutHz.changed, highCutMoved = c.highCutHz.changed;
    if (delayMoved)
        VORK_SmoothedParam<float>::step(c.glide425, c.delayMs);
    if (feedbackMoved)
        c.feedback.takeOver();
    if (lowCutMoved)
        VORK_SmoothedParam<float>::step(c.glide125, c.lowCutHz);
    if (highCutMoved)
        VORK_SmoothedParam<float>::step(c.glide125, c.highCutHz);
    VORK_MixGains<float> gains;
    if (mixMoved)
    {
        VORK_SmoothedParam<float>::step(c.glide125, c.mix);
        c.mixLaw.mix.set(VORK_BreakpointCurve<float>::lookup(c.mix.current, mixCurve()));
        VORK_MixLaw<float>::update(gains, c.mixLaw, period);
        // With the 0.35 at the input line, a first pass reaches the wet law at 0.35 * 2.1 = 0.735.
        // The low level going in leaves the repeats room to build up before the 16-bit lines clip
        // at 2.0.
        gains.wet *= 2.1f;
    }

    // a hand-set delay beyond the lines is held inside them
    const float ms = std::min(std::max(c.delayMs.current, 0.0f), longestMs);
    bool designed = false;
    for (auto& ch : channels)
    {
        if (rebuild)
        {
            ch.fade = 0.05f * fs;
            ch.slope = std::min(std::max(1.1f / ch.fade, 0.0f), 1.0f);
            ch.partnerLimit = 16.2f * fs - 1.0f;
            // Configuring assigns the whole buffer, so this branch may allocate and wipes both
            // lines. At the longest 5000 ms the span needs 10 s and the repeat 5 s, hence the two
            // lengths.
            ch.input.configure(vorkLineLength(10.01, fs));
            ch.repeat.configure(vorkLineLength(5.01, fs));
            ch.repeat.fadeIncrement = 1.0f / (fs * 0.2f);
            ch.repeat.currentDelay = ch.repeat.targetDelay = 0;
            ch.repeat.fading = false;
            ch.repeat.fadePosition = 1.0f;
            ch.rd = ch.t = 0.0f;
        }
        // the partner read stays inside the line
        ch.partnerLimit = std::min(ch.partnerLimit, static_cast<float>(ch.input.length() - 1));
        if (delayMoved)
        {
            // The read distance grows by two per sample, so the span is twice the delay: 300 ms at
            // 48 kHz gives 28800, and repeatDelay is half of that, 14400.
            ch.span = ms * 0.002f * fs;
            ch.fade = ch.span > 6000.0f ? 0.05f * fs : ch.span;
            ch.repeatDelay =
                std::min<std::uint64_t>(static_cast<std::uint64_t>(ch.span * 0.5f), ch.repeat.length() - 1);
        }
        if (feedbackMoved)
            ch.feedback = c.feedback.current;
        auto design = [&](VORK_BiquadSection<float>& s, VORK_FilterBlock<float>& b, std::uint8_t mode, float hz) {
            if (rebuild)
                vorkSetup::biquad(s, b, fs, mode, hz, 0.0f, 0.7071f);
            else
            {
                vorkSetup::handTo(b.frequency, hz);
                VORK_FilterBlock<float>::update(s, b, 1);
            }
        };
        if (lowCutMoved)
        {
            // Only the first channel works the shared block; the second copies its coefficients,
            // so channels[0] has to come first in the loop.
            if (! designed)
                design(ch.lowCut, c.lowCut, 1, c.lowCutHz.current);
            else
                vorkSetup::copyCoefficients(ch.lowCut, channels[0].lowCut);
        }
        if (highCutMoved)
        {
            if (! designed)
                design(ch.highCut, c.highCut, 0, c.highCutHz.current);
            else
                vorkSetup::copyCoefficients(ch.highCut, channels[0].highCut);
        }
        if (mixMoved)
        {
            ch.dry = gains.dry;
            ch.wet = gains.wet;
        }
        designed = true;
    }
}

// ---------------------------------------------------------------- circuit

template class reverseVORK_circuit<float>;
// The header declares both instantiations extern, so the code its users link against comes from
// here.
template class reverseVORK_circuit<double>;
