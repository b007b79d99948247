#pragma once
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>

// The time-domain pitch shifter of the VORK pitch models. The band-limited input is read
// back through a tap whose delay moves by (ratio - 1) per sample; when the tap runs out
// of room it jumps to the delay whose waveform (in a normalised, low-passed copy) best
// matches the present one and crossfades there along a half-Hann curve.
//
// Only configure with a marked sample rate allocates; a ratio change only re-aims the
// taps. One instance per channel.

template <typename T>
struct VORK_PitchShifterConfig
{
    VORK_FilterBlock<T> filterConfig;   // overwritten by configure with its own design
    VORK_WatchedValue<T> sampleRate { T(0) };
    VORK_WatchedValue<T> ratio { T(1) };
    VORK_WatchedValue<T> minFrequency { T(60) };
    VORK_WatchedValue<T> searchCoarseness { T(0) };   // read as it is, never taken over

    VORK_PitchShifterConfig() = default;
    explicit VORK_PitchShifterConfig(T fs, T r = T(1)) : sampleRate(fs), ratio(r) {}
};

// The name the pitch effects use for the same record.
template <typename T>
using VORK_PitchShifterSettings = VORK_PitchShifterConfig<T>;

template <typename T>
struct VORK_PitchShifter
{
    VORK_DelayLine<T> inputLine;      // linear reads
    VORK_DelayLine<T> analysisLine;   // whole-sample reads
    VORK_BiquadSection<T> preFilter[2];
    VORK_WindowedSincFilter<T> analysisFilter;
    VORK_EnvelopeCoefs<T> envelope;
    VORK_Window<T> window;
    VORK_DelayLine<T> fadeTable;   // a read at delay t is the crossfade gain at position t

    T crossfadePosition = T(0);
    T crossfadeStep = T(0);
    T crossfadeJump = T(0);
    T tapDelay = T(0);
    T previousTapDelay = T(0);
    T rateOffset = T(0);
    std::int32_t maxDelay = 0;
    std::int32_t minDelay = 0;
    std::int32_t matchLength = 0;
    std::int32_t searchSpan = 0;
    T searchBase = T(0);
    std::uint64_t searchStep = 1;

    VORK_PitchShifter() = default;
    VORK_PitchShifter(const VORK_PitchShifter&) = default;
    // With itself as the source: clears the audio state, keeps the configuration.
    VORK_PitchShifter& operator=(const VORK_PitchShifter& other);

    static void configure(VORK_PitchShifter& s, VORK_PitchShifterConfig<T>& config, std::uint64_t period = 1);
    T processSample(T x) noexcept;
    void retap() noexcept;
    T refine(T candidate, T best, T d, std::int32_t length, std::int32_t step, bool rising) noexcept;

    // Channel 1 of a stereo model following channel 0: lengths, coefficients, tables and
    // rate; its own histories, envelope level and crossfade stay. Its taps and window position
    // only with `withTaps` (after a rebuild, where both start from the defaults): a side playing
    // its own input keeps its own, or its taps would jump at every control update.
    void copyConfiguration(const VORK_PitchShifter& from, bool withTaps);

    // Puts the taps back where a rebuild leaves them, without touching the buffers.
    void restartTaps() noexcept;

    std::uint64_t windowLength() const noexcept { return window.table.size(); }
    // The ratio configure clamps every request into: the taps stay inside the lines.
    static constexpr T lowestRatio = T(0);
    static constexpr T highestRatio = T(16);
};

// A shifter configured for a rate and ratio from the defaults the pitch models use.
template <typename T>
void vorkBuildPitchShifter(VORK_PitchShifter<T>& s, VORK_PitchShifterConfig<T>& config, T sampleRate, T ratio);

// Sets a settings record's ratio (target and current) and marks it when it differs.
template <typename T>
void vorkAimPitchShifter(VORK_PitchShifter<T>& s, VORK_PitchShifterConfig<T>& config, T ratio);

// 2^(s/12) with the semitone constant of the precision.
template <typename T>
T vorkSemitoneRatio(T semitones) noexcept;

extern template struct VORK_PitchShifter<float>;
extern template struct VORK_PitchShifter<double>;
