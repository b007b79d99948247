#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_LoadedStart.h"
#include "common/vork/core/VORK_DelayShared.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_DelaySync.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include "common/vork/core/VORK_Tables.h"
#include <cstdint>
#include <random>

// The bucket-brigade delay pedal, stage by stage: input amplifier (oversampled, with a
// bandwidth that shrinks as its gain rises), compressor, band-limiting filters, the
// clock-modulated line, the biased output saturation, post-filters, hiss, expander and
// the wet and feedback filter chains. The wet path is mono. Single precision only.

struct VORK_BBDChannel
{
    // control results
    float inputPosition = 0.707f, feedbackGain = 0.0f, depthScale = 0.0f, dry = 1.0f, wetGain = 0.0f;
    float dryOfStage = 1.0f;   // dry / inputGain: the dry path's share of the input stage's output
    float inputGain = 1.0f, delaySamples = 1.0f, readOffset = 0.0f, depthFactor = 1.0f, speedFactor = 1.0f;
    float t84 = 1.0f, k84 = 1.0f, k90 = 0.0f, drive = 1.0f, o4 = 1.0f, hissLevel = 0.0f;

    VORK_DelayLine<float> line;
    VORK_Oversampler<float> oversampler;
    float oversamplerRate = 0.0f;
    float stageB0 = 1.0f, stageA1 = 0.0f, stageState = 0.0f;
    VORK_Table1024<float> inputSaturation, lineSaturation, compressorLaw, expanderLaw, modulationShape;
    float lineSaturationAtRest = 0.0f;   // the saturator's output for the bias alone

    VORK_FirstOrderSection<float> inputHighPass;
    VORK_BiquadSection<float> preBiquad;
    VORK_FirstOrderSection<float> preFirstOrder;
    VORK_FirstOrderSection<float> lineHighPass;   // coefficients only; runs in direct form I below
    float lineHighPassIn = 0.0f, lineHighPassOut = 0.0f;
    static constexpr float lineBias = 0.03f;
    VORK_BiquadSection<float> postA, postB;
    VORK_FirstOrderSection<float> hissShelf;
    VORK_BiquadSection<float> outputPeak;
    VORK_FirstOrderSection<float> outputShelf, outputHighPass, outputLowPass;
    float feedbackLowPassState = 0.0f, feedbackLowPassC = 0.0f;
    VORK_BiquadSection<float> feedbackPeakA, feedbackPeakB;
    VORK_FirstOrderSection<float> feedbackShelf, feedbackHighPass;
    VORK_EnvelopeCoefs<float> compressorDetector, expanderDetector;

    // modulation
    float phase = 0.0f, incrementTarget = 0.0f, incrementCurrent = 0.0f;
    std::uint64_t cycleCount = 0;
    float integrator = 0.0f, slope = 0.0f;

    std::mt19937 noise;
    float lastFeedback = 0.0f;

    void process(float x0, float x1, float& out0, float& out1) noexcept;
    void reset() noexcept;
    void reserve(float sampleRate);
};

struct VORK_BBDControls
{
    VORK_SmoothingCoefs<float> glide125, glide425;
    VORK_MixLaw<float> mixLaw;
    VORK_FirstOrderBlock<float> outputLowPass, hissShelf;
    VORK_OnePoleLowpass<float> inputStage;
    VORK_FilterBlock<float> preBiquad, postA, postB, outputPeak, feedbackPeakB;
    VORK_FirstOrderBlock<float> preFirstOrder;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_SmoothedParam<float> inputLevel { 0.707f };
    VORK_SmoothedParam<float> delayMs { 300.0f };
    VORK_WatchedValue<float> feedback { 0.45f };
    VORK_WatchedValue<float> speed { 3.35f };
    VORK_SmoothedParam<float> depth { 0.5f };
    VORK_SmoothedParam<float> mix { 0.35f };
    VORK_WatchedValue<bool> hiss { false };

    bool needsUpdate() noexcept;
};

class VORK_BBDDelay : public VORK_SyncedDelayCore<VORK_BBDDelay>
{
public:
    VORK_BBDDelay();

    void processMono(float& sample) override;
    void processStereo(float& left, float& right) override;
    static VORK_KnobTable<VORK_BBDDelay> parameterTable();

    VORK_DelaySync sync;   // "iSyncIndex", held within 32 .. 1520 ms
    VORK_BBDControls controls;
    VORK_BBDChannel channel;

    void controlUpdate(std::uint64_t period);
    // The pedal's two delay ranges (32 .. 380 and 128 .. 1520 ms) as one position.
    static float normalisedDelay(float seconds) noexcept;

private:
    void prepareForRate(float fs);
};

template <typename T>
class bbdDelayVORK_circuit final : public VORK_LoadedStartCircuit<T, VORK_BBDDelay>
{
public:
    using VORK_LoadedStartCircuit<T, VORK_BBDDelay>::VORK_LoadedStartCircuit;
};

extern template class bbdDelayVORK_circuit<float>;
extern template class bbdDelayVORK_circuit<double>;
