#pragma once
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include "common/vork/pitch/VORK_PitchSections.h"
#include <cstdint>
#include <vector>

// The two-band pitch engine of the capo and drop-tune pedals. Each band is read from a
// delay line through a pair of taps moving at the pitch ratio; a tap that runs out of
// room jumps by one detected pitch period under a windowed crossfade. The period comes
// from a decimated cross-correlation over about 50 ms of lags (596 lag steps, spread over
// the samples of each decimation period); a transient detector shortens the crossfades
// and re-aligns the taps after attacks.

enum class VORK_TuneVariant : std::uint8_t
{
    capo,
    dropTune
};

template <typename T>
struct VORK_TuneSettings
{
    VORK_FilterBlock<T> preFilter, lowFilterA, lowFilterB, highFilterA, highFilterB, outputFilter;
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_WatchedValue<T> ratio { T(1) };
    VORK_WatchedValue<T> minFrequency { T(100) };
    VORK_WatchedValue<T> level { T(1) };
};

// The row of a capo semitone count (1..12; any other count uses row 12).
struct VORK_CapoRow
{
    double outputLowPass, lowLowPass, highHighPass, kMin, kf1, kf2, s1, pt, j, l0;
};
const VORK_CapoRow& vorkCapoRow(int semitones) noexcept;
// The band filters of a drop-tune count (-1..-8); false leaves the 2500 Hz of a rebuild.
bool vorkDropTuneBands(int semitones, double& lowLowPass, double& highHighPass) noexcept;

// What a rebuild and a row set; copied whole from channel 0 to channel 1.
template <typename T>
struct VORK_TuneConstants
{
    T fs = T(44100);
    T W = T(0), F = T(0), maxP = T(0), dA = T(0), dB = T(0), L0 = T(0);
    T transientWindow = T(0), transientHold = T(0);
    std::int32_t searchInterval = 0;
    std::int32_t D = 4;
    T averageFactor = T(0.25);
    T M = T(0), kf1 = T(0), kf2 = T(0), kh = T(0), j = T(0), highJumpFactor = T(0);
    T S = T(0), snapSpan = T(0), Pt = T(0);
    T lowUpperLimit = T(0.05);
};

template <typename T>
struct VORK_TuneChannel
{
    VORK_TuneVariant variant = VORK_TuneVariant::capo;
    VORK_DelayLine<T> inputLine, highLine, detectorLine;
    VORK_BiquadSection<T> preSections[2], highSections[4], lowSections[4], outputSections[2];
    VORK_FirstOrderSection<T> weightSection;
    VORK_EnvelopeCoefs<T> detectorFollower;
    VORK_WindowedSincFilter<T> detectorFir;
    VORK_Window<T> window;
    VORK_DelayLine<T> fadeTable;

    T lowTap = T(0), lowTapOld = T(0), highTap = T(0), highTapOld = T(0);
    T lowPhase = T(0), highPhase = T(0);
    T lowSpeed = T(1), highSpeed = T(1);
    T lowJump = T(0), highJump = T(0);
    T lowFadeLength = T(1), highFadeLength = T(1);
    T period = T(0);
    T rateOffset = T(0);
    T semitones = T(0), appliedSemitones = T(0);
    T level = T(1);
    vorkPitch::VORK_LagCorrelator<T> detector;
    vorkPitch::VORK_OnsetDetector<T> transient;   // its `stable` is the gate: 1 steady, 0 after a transient
    T previousGate = T(0);
    std::int32_t jumpsSinceTransient = 0;
    // re-alignment
    T snapDelay = T(0), snapStep = T(0), snapFade = T(0), snapFadeUsed = T(0);

    VORK_TuneConstants<T> k;
    bool rowPending = false;
    bool rebuiltSinceRow = false;

    VORK_TuneChannel() = default;
    explicit VORK_TuneChannel(VORK_TuneVariant v) : variant(v) {}

    void configure(VORK_TuneSettings<T>& settings, std::uint64_t period = 1);
    T processSample(T x) noexcept;
    // Clears the running state, keeps sizes, coefficients, constants and tap delays.
    void reset() noexcept;
    // The other channel's sizes, coefficients and constants; its taps and detected period only
    // with `withTaps` (after a rebuild, where both start from the defaults): a side playing its
    // own input keeps its own, or its taps would jump at every control update.
    void copyConfiguration(const VORK_TuneChannel& from, bool withTaps);

private:
    void rebuild(VORK_TuneSettings<T>& settings);
    void applyRow(VORK_TuneSettings<T>& settings);
    void warmHighBand() noexcept;
    T fade(T t) const noexcept { return fadeTable.read(t); }
};

extern template struct VORK_TuneChannel<float>;
extern template struct VORK_TuneChannel<double>;
