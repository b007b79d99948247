#pragma once
#include "common/circuits/standard_digital.h"
#include "common/circuits/circuit_members.h"
#include "common/circuits/gainramp.h"
#include "common/circuits/dsp/genfilter.h"
#include <atomic>

class circuitRegistry;

// The small leaf circuits of a module's network: gains, splitter, merger, switches,
// generators and test circuits. Pins carry float pairs; T is the arithmetic inside.
// Every class is created through the registry by its type name.

#define TW_BASIC_CIRCUIT_CONSTRUCTOR(cls) TW_CIRCUIT_CONSTRUCTOR(cls)

// Output = input x gain; a new "m_fGainCoeff" glides over 1024 frames.
template <typename T>
class simplegain final : public standard_digital<T>
{
public:
    TW_BASIC_CIRCUIT_CONSTRUCTOR(simplegain);
    void resetState() override { gain.jumpTo(gain.target); }   // a glide ends at its target
    TW_CIRCUIT_SETTINGS_MEMBERS;
    TW_CIRCUIT_PROCESS_MEMBERS;
    void declareParameters() override;
    blockFunction getBlockFunction(bool mono) override;
    void processBlock(float* left, float* right, int count);

    gainRamp<T> gain;
};

// As simplegain, with the gain in dB ("m_fGainDb").
template <typename T>
class simplegainDb final : public standard_digital<T>
{
public:
    TW_BASIC_CIRCUIT_CONSTRUCTOR(simplegainDb);
    void resetState() override { gain.jumpTo(gain.target); }   // a glide ends at its target
    TW_CIRCUIT_SETTINGS_MEMBERS;
    TW_CIRCUIT_PROCESS_MEMBERS;
    void declareParameters() override;
    blockFunction getBlockFunction(bool mono) override;
    void processBlock(float* left, float* right, int count);

    gainRamp<T> gain;
};

// A gain that is either its set coefficient or unity ("m_iGainIsSelected" == 1 selects
// the coefficient); changes glide over 128 frames.
template <typename T>
class switchablegain final : public standard_digital<T>
{
public:
    TW_BASIC_CIRCUIT_CONSTRUCTOR(switchablegain);
    void resetState() override { gain.jumpTo(gain.target); }   // a glide ends at its target
    TW_CIRCUIT_SETTINGS_MEMBERS;
    TW_CIRCUIT_PROCESS_MEMBERS;
    void declareParameters() override;

    T coefficient = T(1);
    bool selected = true;
    gainRamp<T> gain;
};

// As switchablegain, with the coefficient in dB ("m_fGainDb").
template <typename T>
class switchablegainDb final : public standard_digital<T>
{
public:
    TW_BASIC_CIRCUIT_CONSTRUCTOR(switchablegainDb);
    void resetState() override { gain.jumpTo(gain.target); }   // a glide ends at its target
    TW_CIRCUIT_SETTINGS_MEMBERS;
    TW_CIRCUIT_PROCESS_MEMBERS;
    void declareParameters() override;

    T coefficient = T(1);   // linear, converted from dB
    bool selected = true;
    gainRamp<T> gain;
};

// One input to "OutA" and/or "OutB" by "iSelect": 0 A, 1 both, 2 B, else neither.
template <typename T>
class splitter final : public standard_digital<T>
{
public:
    TW_BASIC_CIRCUIT_CONSTRUCTOR(splitter);
    TW_CIRCUIT_SETTINGS_MEMBERS;
    TW_CIRCUIT_PROCESS_MEMBERS;
    void declareParameters() override;

    T gainA = T(0), gainB = T(0);

private:
    void applySelect();
};

// Blends "InA" and "InB" (gain A = 1 - blend, gain B = +-blend) and pans each in stereo.
template <typename T>
class splittermerger final : public standard_digital<T>
{
public:
    TW_BASIC_CIRCUIT_CONSTRUCTOR(splittermerger);
    TW_CIRCUIT_SETTINGS_MEMBERS;
    TW_CIRCUIT_PROCESS_MEMBERS;
    juce::var getParameter(const juce::String& path) override;
    void declareParameters() override;

    T blend = T(0);
    juce::int32 bInverted = 0;
    T gainA = T(0), gainB = T(0);
    T weightALeft = T(1), weightBLeft = T(1), weightARight = T(1), weightBRight = T(1);

private:
    void computeGains();
    void computePans();
};

// Plain switch of N inputs "In_0".. "In_<N-1>"; only the selected input is processed
// upstream (the module's ordering walk follows getSelectedInput).
template <typename T, int N>
class switch_N final : public standard_digital<T>
{
    static_assert(N >= 1 && N <= II_circuit::numPins);

public:
    TW_BASIC_CIRCUIT_CONSTRUCTOR(switch_N);
    TW_CIRCUIT_SETTINGS_MEMBERS;
    TW_CIRCUIT_PROCESS_MEMBERS;
    void declareParameters() override;
    int getSelectedInput() override;
    int getImpedanceSourceInput() override;

    // Written by parameterChanged without a lock, read by the sample loop.
    std::atomic<juce::int32> selectedIndex { 0 };
};

// Switch that fades out over 100 frames, changes input, asks the module to re-order,
// and fades in over 100 frames after the re-ordering.
template <typename T, int N>
class switch_N_smooth_digital final : public standard_digital<T>
{
    static_assert(N >= 1 && N <= II_circuit::numPins);

public:
    TW_BASIC_CIRCUIT_CONSTRUCTOR(switch_N_smooth_digital);
    TW_CIRCUIT_SETTINGS_MEMBERS;
    TW_CIRCUIT_PROCESS_MEMBERS;
    void declareParameters() override;
    int getSelectedInput() override;
    int getImpedanceSourceInput() override;

    // The request side is written by parameterChanged without a lock.
    std::atomic<juce::int32> currentIndex { 0 };
    std::atomic<juce::int32> requestedIndex { 0 };
    T fadeGain = T(1);
    std::atomic<bool> fadingIn { false };
    std::atomic<bool> switchPending { false };

private:
    const float* currentInput() const noexcept;
    void advanceFade() noexcept;
};

// Sine on "Out"; the right channel is shifted by "m_fChannelPhaseDiff" radians.
// Phase in double, amplitude in float, in both precisions.
template <typename T>
class sine_generator final : public standard_digital<T>
{
public:
    TW_BASIC_CIRCUIT_CONSTRUCTOR(sine_generator);
    TW_CIRCUIT_SETTINGS_MEMBERS;
    TW_CIRCUIT_PROCESS_MEMBERS;
    void declareParameters() override;

    double phase = 0.0;
    double phaseDifference = 0.0;
    double increment = 1.0;
    double offset = 0.0;
    gainRamp<float> amplitude { 1.0f, 1.0f, 0.0f };   // glides over fs/20 frames

private:
    double incrementFor(double hz) const;
};

// Adds "fGain" x (rand() mod 2000 - 1000) / 1000 to the input, the same on both channels.
template <typename T>
class white_noise final : public standard_digital<T>
{
public:
    TW_BASIC_CIRCUIT_CONSTRUCTOR(white_noise);
    TW_CIRCUIT_SETTINGS_MEMBERS;
    TW_CIRCUIT_PROCESS_MEMBERS;
    void declareParameters() override;

    T gain = T(0);

private:
    float nextNoise() noexcept;
};

// A 700 Hz low-pass clipped to [-0.5, 0.5]: in the loop on the left, after it on the right.
template <typename T>
class test_5 final : public standard_digital<T>
{
public:
    TW_BASIC_CIRCUIT_CONSTRUCTOR(test_5);
    void updateFromParameters() override;
    TW_CIRCUIT_PROCESS_MEMBERS;

    genfilter<T> filter;

private:
    T clippedInLoop(T x) noexcept;
};

// Passthrough with a two-stage low-passed rectifier per channel; the levels read out
// in dB as "m_fLevelsLeft" and "m_fLevelsRight".
template <typename T>
class simple_level_indicator final : public standard_digital<T>
{
public:
    TW_BASIC_CIRCUIT_CONSTRUCTOR(simple_level_indicator);
    TW_CIRCUIT_SETTINGS_MEMBERS;
    TW_CIRCUIT_PROCESS_MEMBERS;
    juce::var getParameter(const juce::String& path) override;
    void declareParameters() override;

    genfilter<T> stage1, stage2;
    T levelLeft = T(0), levelRight = T(0);
    T levelFloor;
    T normalizationDb = T(0);

private:
    void setStages();
    T readLevelDb(T level) const;
};

#undef TW_BASIC_CIRCUIT_CONSTRUCTOR

// Appends the basic circuit types, in their fixed order.
void registerBasicCircuits(circuitRegistry& registry);
