#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_LoadedStart.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_FrameCore.h"
#include "common/vork/core/VORK_Smoothing.h"
#include "common/vork/core/VORK_Tables.h"
#include <array>
#include <cstdint>

// The resonant delay: the input, through a 40 ms pre-delay and an onset gate, excites
// twelve tuned feedback resonators per side, one per semitone of an octave register;
// their outputs, weighted by the notes of a scale in a key, are low-passed and mixed
// with the dry input. Pitch-set changes fade the bank out, retune it and fade it back.
// Single precision only.

struct VORK_ResoEngine
{
    static constexpr int notes = 12;

    struct resonator
    {
        VORK_DelayLine<float> line;
        float length = 0.0f;
        float y = 0.0f;
        float s = 0.0f;
        float trim = 1.0f;
    };

    float sampleRate = 44100.0f, mix = 0.5f, l = 0.95f, outputGain = 1.0f, registerGain = 1.0f, width = 0.0f;
    std::uint8_t octave = 1;

    // onset detector
    float previous = 0.0f, difference = 0.0f, peak = 0.0f, thresholdLevel = 0.0f;
    int windowCounter = 0, windowReload = 4410, windows = 0;
    VORK_EnvelopeCoefs<float> slow, fast;
    int hold = 0, holdReload = 88, postOnset = 0;
    float postOnsetReload = 0.0f;
    bool open = false;
    float thresholdFactor = 1.0f, attackIncrement = 1.0f, releaseDecrement = 0.0f;
    float gate = 1.0f;

    VORK_CrossfadeDelay<float> preDelay[2];
    std::uint64_t preDelayIndex = 0;
    float band[2] {}, low[2] {};
    float c = 0.0f, g20 = 0.0f;

    std::array<resonator, notes> left, right;
    float weights[notes] {};
    VORK_BiquadSection<float> A, B, C, D;
    VORK_Table1024<float> shaper;
    static constexpr float smallSignal = 1e-3f;
    float smallSignalSlope = 1.0f;
    float fade = 1.0f, fadeStep = 0.0f;
    bool fadeEngaged = false;

    void processFrame(float& xL, float& xR) noexcept;
    void detectOnset(float x) noexcept;
    float runResonators(std::array<resonator, notes>& bank, float u, float phi) noexcept;
    void clearSignal() noexcept;
};

class VORK_ResoDelay : public VORK_StereoFrameCore<VORK_ResoDelay>
{
public:
    VORK_ResoDelay();

    void prepare(float newSampleRate) override;
    // as a prepare at the rate in use, which allocates nothing at that rate
    void reset() override { this->prepare(this->sampleRate); }
    void clearState();
    static VORK_KnobTable<VORK_ResoDelay> parameterTable();

    struct VORK_ResoControls
    {
        VORK_SmoothingCoefs<float> glide;
        std::uint64_t fadeLength = 4410;
        VORK_WatchedValue<float> sampleRate { 44100.0f };
        VORK_WatchedValue<float> threshold { 0.8f };
        VORK_WatchedValue<float> preDelayMs { 40.0f };
        VORK_WatchedValue<float> attackMs { 0.0f };
        VORK_WatchedValue<float> feedback { 0.5f };
        VORK_WatchedValue<float> width { 0.5f };
        VORK_SmoothedParam<float> mix { 0.5f };   // glides: a mix taken at once clicks
        VORK_SmoothedParam<float> lowPass { 1.0f };
        VORK_WatchedValue<std::uint8_t> octave { std::uint8_t(1) };
        VORK_WatchedValue<std::uint8_t> key { std::uint8_t(0) };
        VORK_WatchedValue<std::uint8_t> scale { std::uint8_t(0) };
        VORK_FilterBlock<float> blockA, blockB, blockC, blockD;
    } controls;

    VORK_ResoEngine engine;

    VORK_ResoEngine& frameEngine() noexcept { return engine; }
    bool needsUpdate() noexcept;
    void update(std::uint64_t period);

    // The register at which the highest resonators still have a length at 44.1 kHz.
    static constexpr std::uint8_t highestRegister = 7;

private:
    void retune();
    bool fadeItem(VORK_WatchedValue<std::uint8_t>* byteItem, VORK_WatchedValue<float>* floatItem);
};

template <typename T>
class reso_delay_VORK_circuit final : public VORK_LoadedStartCircuit<T, VORK_ResoDelay>
{
public:
    using VORK_LoadedStartCircuit<T, VORK_ResoDelay>::VORK_LoadedStartCircuit;
};

extern template class reso_delay_VORK_circuit<float>;
extern template class reso_delay_VORK_circuit<double>;
