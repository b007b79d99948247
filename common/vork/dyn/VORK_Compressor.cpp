/*
 * Turns flagged settings into the numbers that process reads for each sample. The sample rate is
 * handled first, since it clears the envelope level and raises the other flags so that the later
 * blocks run too. Times go through the nested envelope settings, whose own flags decide whether
 * the coefficients are computed again.
 */
#include "common/vork/dyn/VORK_Compressor.h"
#include <cmath>

namespace
{
float atLeast(float v, float lowest) noexcept
{
    return v > lowest ? v : lowest;
}   // NaN gives lowest
}   // namespace

void updateEnvelopeCoefs(VORK_EnvelopeCoefs<float>& e, VORK_EnvelopeSettings<float>& s)
{
    if (! (s.sampleRate.changed || s.attackMs.changed || s.releaseMs.changed))
        return;
    vorkTakeOver(s.sampleRate, s.attackMs, s.releaseMs);
    const float fs = s.sampleRate.current;
    // The share of the distance to the input kept per sample, a tenth being left after the full
    // time: 2 ms at 44100 Hz is 88.2 samples, so 0.1^(1/88.2) = 0.974.
    e.attack = std::pow(0.1f, 1.0f / (s.attackMs.current * 0.001f * fs));
    e.release = std::pow(0.1f, 1.0f / (s.releaseMs.current * 0.001f * fs));
}

void VORK_Compressor::update(VORK_Compressor& c, VORK_CompressorSettings& s, std::uint64_t)
{
    if (s.sampleRate.changed)
    {
        vorkTakeOver(s.sampleRate, s.threshold, s.attackMs, s.releaseMs, s.ratio);
        const float fs = atLeast(s.sampleRate.current, 1.0f);
        s.envelope.sampleRate = VORK_WatchedValue<float>(fs);
        s.envelope.attackMs = VORK_WatchedValue<float>(2.0f);
        s.envelope.releaseMs = VORK_WatchedValue<float>(100.0f);
        c.envelope.level = 0.0f;
        updateEnvelopeCoefs(c.envelope, s.envelope);
        s.threshold.changed = s.attackMs.changed = s.releaseMs.changed = s.ratio.changed = true;
    }
    if (s.threshold.changed)
    {
        s.threshold.takeOver();
        c.threshold = atLeast(s.threshold.current, minimumThreshold);
    }
    auto applyTime = [&](VORK_WatchedValue<float>& own, VORK_WatchedValue<float>& env) {
        own.takeOver();
        const float ms = atLeast(own.current, minimumMs);
        if (env.target != env.current || env.target != ms)
        {
            env.target = env.current = ms;
            env.changed = true;
        }
        updateEnvelopeCoefs(c.envelope, s.envelope);
    };
    if (s.attackMs.changed)
        applyTime(s.attackMs, s.envelope.attackMs);
    if (s.releaseMs.changed)
        applyTime(s.releaseMs, s.envelope.releaseMs);
    if (s.ratio.changed)
    {
        s.ratio.takeOver();
        // Ratio 4 gives 0.25: an envelope at 3 times the threshold then gets a gain of (2 * 0.25 +
        // 1) / 3 = 0.5.
        c.slope = 1.0f / atLeast(s.ratio.current, minimumRatio);
    }
}
