#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_LoadedStart.h"
#include "common/vork/core/VORK_DelayShared.h"
#include "common/vork/core/VORK_DelaySync.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include "common/vork/core/VORK_Tables.h"
#include <cstdint>
#include <random>

// The tape echo: a mono wet path that records the summed input with the feedback onto
// a tape loop, reads it at the delay time with wow and flutter, saturates it through a
// tape curve at the oversampled rate, equalises it and adds hiss; the dry signal passes
// unchanged. Single precision only.

struct VORK_TapeChannel
{
    // control results
    float recordGain = 0.0f, feedbackGain = 0.0f, wowDepth = 0.0f, combWeight = 0.0f;
    float lastFeedback = 0.0f;
    VORK_DelayLine<float> comb;
    std::uint64_t combPosition = 0;
    VORK_DelayLine<float> tape;
    float delaySamples = 0.0f;
    // the delay the head reads at: moves to delaySamples over one control period
    float readDelay = 0.0f, delayRampStep = 0.0f;
    int delayRampLeft = 0;
    // where the head reads and how fast it moves along the tape (samples per sample): it
    // follows readDelay with a bounded speed and acceleration, as a tape's speed changes
    float headDelay = 0.0f, headSpeed = 0.0f;
    void moveHead() noexcept;
    VORK_MixGains<float> mix;
    VORK_Oversampler<float> oversampler;
    float oversamplerRate = 0.0f;   // the base rate its sets were made for
    VORK_Table1024<float> saturation;
    VORK_OnePoleSection<float> inputLowLeft, inputLowRight;
    VORK_FirstOrderSection<float> dcLeft, dcRight;
    VORK_BiquadSection<float> recordEq, feedbackPeak;
    VORK_BiquadSection<float> playbackEq[9];
    std::mt19937 noise;
    VORK_FirstOrderSection<float> hissA, hissB;
    float hissLevel = 0.0f;
    VORK_FirstOrderSection<float> playbackHighPass;
    VORK_FirstOrderSection<float> wetLowA, wetHighPass;
    VORK_OnePoleSection<float> wetOnePole;
    VORK_FirstOrderSection<float> wetLowB;
    VORK_FirstOrderSection<float> feedbackHighPass, feedbackLowPass;
    VORK_FirstOrderSection<float> recordShelf, playbackShelf;
    struct oscillator
    {
        float a = 1.0f, b = 0.0f, c = 0.0f;
    } wow[4];

    void process(float& left, float& right) noexcept;
    void reset() noexcept;
    // Room for the lines and the saturation's sets at this rate, so that the rebuild at
    // the control tick allocates nothing.
    void reserve(float sampleRate);
};

struct VORK_TapeControls
{
    VORK_SmoothingCoefs<float> glide125, glide425;
    VORK_MixLaw<float> mixLaw;
    VORK_FirstOrderBlock<float> wetLowA;
    VORK_OnePoleLowpass<float> wetOnePole;
    VORK_FilterBlock<float> feedbackPeak, playbackEq1;
    VORK_FirstOrderBlock<float> feedbackLowPass, wetLowB;
    VORK_FilterBlock<float> recordEq;
    VORK_FirstOrderBlock<float> feedbackHighPass;
    VORK_FilterBlock<float> playbackEq[8];   // EQ 2 to 9
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_SmoothedParam<float> delayMs { 300.0f };
    VORK_WatchedValue<float> feedback { 0.5f };
    VORK_SmoothedParam<float> recordLevel { 0.5f };
    VORK_SmoothedParam<float> mix { 0.5f };        // glides: a mix taken at once clicks
    VORK_SmoothedParam<float> headTilt { 0.5f };   // glides: a tilt taken at once clicks
    VORK_WatchedValue<float> wow { 0.175f };
    VORK_WatchedValue<bool> hiss { false };

    // The ordered change test of the control tick.
    bool needsUpdate() noexcept;
};

class VORK_TapeDelay : public VORK_SyncedDelayCore<VORK_TapeDelay>
{
public:
    VORK_TapeDelay();

    void processMono(float& sample) override;
    void processStereo(float& left, float& right) override;
    static VORK_KnobTable<VORK_TapeDelay> parameterTable();

    VORK_DelaySync sync;   // held within 20 .. 2400 ms

    VORK_TapeControls controls;
    VORK_TapeChannel channel;

    // The wow depth in samples per unit of fWow, after a rebuild and after a change.
    static constexpr float wowSamplesPerUnit = 339.68f;

    void controlUpdate(std::uint64_t period);

private:
    void prepareForRate(float fs, std::uint64_t period);
    void applyTilt(std::uint64_t period);
};

template <typename T>
class TapeDelayVORK_circuit final : public VORK_LoadedStartCircuit<T, VORK_TapeDelay>
{
public:
    using VORK_LoadedStartCircuit<T, VORK_TapeDelay>::VORK_LoadedStartCircuit;
};

extern template class TapeDelayVORK_circuit<float>;
extern template class TapeDelayVORK_circuit<double>;
