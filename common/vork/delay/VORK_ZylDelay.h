#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_LoadedStart.h"
#include "common/vork/core/VORK_DelayShared.h"
#include "common/vork/dyn/VORK_Compressor.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_DelaySync.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>

// The ZYL delay: a clean stereo delay with a left/right time ratio that links the
// feedback to the longer line, a resonant peak and a low-pass on the line input and
// the feedback, the feedback held by a limiter and three envelope normalisers, a low
// cut and a width control on the wet signal. Time changes crossfade over 0.2 s.
// Single precision only.

struct VORK_ZylDelayChannel
{
    struct normaliser
    {
        float level = 0.0f, rate = 0.0f;

        float process(float x) noexcept
        {
            level = denormalGuard(level + rate * (std::fabs(x) - level));
            return level > 1.0f ? x / level : x;
        }
    };

    VORK_OnePoleSection<float> lowCutLeft, lowCutRight;
    VORK_OnePoleSection<float> feedbackLowLeft, feedbackLowRight;
    VORK_OnePoleSection<float> inputLowLeft, inputLowRight;
    VORK_BiquadSection<float> feedbackPeakLeft, feedbackPeakRight;
    VORK_BiquadSection<float> inputPeakLeft, inputPeakRight;
    normaliser normalisers[6];   // left 1, right 1, left 2, right 2, left 3, right 3
    VORK_Compressor compressorLeft, compressorRight;
    VORK_CrossfadeDelay<float> left, right;

    // control results
    float ratio = 0.5f, spread = 0.0f, feedback = 0.0f, dry = 1.0f, wet = 0.0f, width = 1.0f;
    float gainLeft = 1.0f, gainRight = 1.0f;
    std::uint64_t delayLeft = 1, delayRight = 1;
    bool linked = false;

    void process(float& l, float& r) noexcept;
    void reset() noexcept;
};

struct VORK_ZylDelayControls
{
    VORK_SmoothingCoefs<float> glide;
    VORK_OnePoleLowpass<float> lowCut;
    VORK_OnePoleLowpass<float> feedbackLowPass;
    VORK_FilterBlock<float> feedbackPeak;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<float> delayMs { 300.0f };
    VORK_SmoothedParam<float> feedback { 0.3f };
    VORK_WatchedValue<float> ratio { 0.5f };
    VORK_SmoothedParam<float> feedbackLowPassHz { 14300.0f };
    VORK_SmoothedParam<float> resonanceHz { 2575.0f };
    VORK_SmoothedParam<float> resonance { 0.5f };
    VORK_SmoothedParam<float> width { 1.0f };
    VORK_SmoothedParam<float> lowCutHz { 200.0f };
    VORK_SmoothedParam<float> mix { 0.35f };
    VORK_CompressorSettings compressor;

    bool needsUpdate() noexcept;
};

class VORK_ZylDelay : public VORK_StereoChannelDelay<VORK_ZylDelay>
{
public:
    VORK_ZylDelay();

    static VORK_KnobTable<VORK_ZylDelay> parameterTable();

    VORK_DelaySync sync;   // held within 1 .. 4000 ms
    VORK_ZylDelayControls controls;
    VORK_ZylDelayChannel channel;

    // The longest hand-set time the lines hold.
    static constexpr float longestMs = 5000.0f;

    void controlUpdate(std::uint64_t period);

private:
    void takeOverControls() noexcept;
    void prepareForRate(float fs);

    void copyPeaks() noexcept;
};

template <typename T>
class ZylDelayVORK_circuit final : public VORK_LoadedStartCircuit<T, VORK_ZylDelay>
{
public:
    using VORK_LoadedStartCircuit<T, VORK_ZylDelay>::VORK_LoadedStartCircuit;
};

extern template class ZylDelayVORK_circuit<float>;
extern template class ZylDelayVORK_circuit<double>;
