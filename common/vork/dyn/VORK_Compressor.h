#pragma once
#include "common/vork/core/VORK_Smoothing.h"
#include "common/circuits/dsp/denormal.h"
#include <cmath>

// The feed-forward compressor that holds a VORK model's wet signal under a level:
// an attack/release envelope of |x| and, above the threshold, a gain that divides the
// excess by the ratio. Single precision; process is a few operations and one division.

struct VORK_CompressorSettings
{
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<float> threshold { 1.0f };   // linear amplitude
    VORK_WatchedValue<float> attackMs { 2.0f };
    VORK_WatchedValue<float> releaseMs { 100.0f };
    VORK_WatchedValue<float> ratio { 4.0f };
    // written by the update only
    VORK_EnvelopeSettings<float> envelope;
};

// Recomputes the two coefficients when the envelope's rate, attack or release is
// flagged; the level is left alone.
void updateEnvelopeCoefs(VORK_EnvelopeCoefs<float>& e, VORK_EnvelopeSettings<float>& s);

struct VORK_Compressor
{
    float threshold = 1.0f;
    float slope = 1.0f;   // 1 / ratio
    float gain = 1.0f;    // last gain applied (read-out)
    VORK_EnvelopeCoefs<float> envelope;

    void process(float& x) noexcept
    {
        const float a = std::fabs(x);
        const float c = a > envelope.level ? envelope.attack : envelope.release;
        envelope.level = denormalGuard((envelope.level - a) * c + a);
        const float e = envelope.level > threshold ? (envelope.level - threshold) / threshold + 1.0f : 1.0f;
        gain = ((e - 1.0f) * slope + 1.0f) / e;
        x *= gain;
    }

    // Applies whatever is flagged; the period is ignored.
    static void update(VORK_Compressor& c, VORK_CompressorSettings& s, std::uint64_t period = 0);

    // The smallest values the update takes: thresholds and times at or below 0 (or not
    // numbers) would divide by zero; a ratio below 1 would raise the level instead of
    // holding it, so 1 (no reduction) is the smallest ratio.
    static constexpr float minimumThreshold = 1.0e-6f;
    static constexpr float minimumRatio = 1.0f;
    static constexpr float minimumMs = 1.0e-3f;
};
