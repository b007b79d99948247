#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_LoadedStart.h"
#include "common/vork/core/VORK_DelayShared.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_DelaySync.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>

// The warp delay: a varispeed delay whose read tap falls behind the write position at a
// speed gliding toward the warp control (0 normal, 0.25 half speed, 0.5 standing, 1
// backwards), jumps back under a crossfade after one loop, feeds its output back and
// snaps back to the live signal when the warp returns to 0. Single precision only; each
// side is a mono channel of its own.

struct VORK_WarpChannel
{
    float y = 0.0f, P = 0.0f, previousOutput = 0.0f, previousInput = 0.0f, X = 0.0f, s = 0.0f, feedbackGain = 0.0f;
    VORK_DelayLine<float> line;
    float dry = 1.0f, wet = 0.0f;
    float F = 0.0f, K = 0.0f, fs = 44100.0f, largestFadeRead = 0.0f;
    float loopTarget = 0.0f, loop = 0.0f;
    float feedback = 0.0f, warp = 0.0f;
    float a = 0.0f, step = 0.0f;
    float loopLevel = 0.0f, loopRelease = 0.0f;   // the peak of the repeats fed back, its fall per sample

    // The repeats fed back stay below this level; the peak follower falls over this time.
    static constexpr float loopCeiling = 0.15f, loopReleaseSeconds = 0.5f;

    float process(float x) noexcept;
    void reset() noexcept;
};

class VORK_WarpDelay : public VORK_DualMonoDelay<VORK_WarpDelay>
{
public:
    VORK_WarpDelay();

    void setParameter(const juce::String& name, float value) override;
    static VORK_KnobTable<VORK_WarpDelay> parameterTable();

    VORK_DelaySync sync;   // "iSyncIndex", held within 200 .. 2400 ms
    VORK_WarpChannel channels[2];

    struct controlRecord
    {
        VORK_SmoothingCoefs<float> glide125, glide425;
        VORK_MixLaw<float> mixLaw;
        VORK_WatchedValue<float> sampleRate { 44100.0f };
        VORK_SmoothedParam<float> delayMs { 2400.0f }, feedback { 0.0f }, mix { 1.0f };
        VORK_WatchedValue<float> warp { 0.0f };

        bool needsUpdate() noexcept;
    } controls;

    // The longest free delay time: the loop (twice the delay) must fit the 5.2 s line.
    static constexpr float longestMs = 2400.0f;
    // The speed glide: a time constant, so that the coefficient stays below 1 at every
    // rate (0.999 at 48 kHz).
    static float speedCoefficient(float fs) noexcept;

    void controlUpdate(std::uint64_t period);
};

template <typename T>
class warpDelayVORK_circuit final : public VORK_LoadedStartCircuit<T, VORK_WarpDelay>
{
public:
    using VORK_LoadedStartCircuit<T, VORK_WarpDelay>::VORK_LoadedStartCircuit;
};

extern template class warpDelayVORK_circuit<float>;
extern template class warpDelayVORK_circuit<double>;
