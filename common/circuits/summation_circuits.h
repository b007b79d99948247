#pragma once
#include "common/circuits/standard_digital.h"
#include "common/circuits/gainramp.h"

class circuitRegistry;

// The weighted sum of N inputs "In0".."In<N-1>" on "Out"; each weight glides over
// 1024 frames. Shared by the linear and the dB family, which differ only in how a
// parameter becomes a weight.
template <typename T, int N>
struct summationMixer
{
    static_assert(N >= 1 && N <= II_circuit::numPins);

    gainRamp<T> weights[N];   // all 0 until the circuit is prepared

    static void namePins(jcCircuit<T>& c);
    void setTarget(int i, T weight) noexcept { weights[i].glideTo(weight, T(0.0009765625)); }
    void mixMono(const circuitPort* inputs, circuitOutputPort& out) noexcept;
    void mixStereo(const circuitPort* inputs, circuitOutputPort& out) noexcept;
    // every weight at its target, as a glide's last frame leaves it
    void endGlides() noexcept
    {
        for (auto& w : weights)
            w.jumpTo(w.target);
    }
};

// Weights "weight0".. as multipliers (default 1).
template <typename T, int N>
class summation_circuit final : public standard_digital<T>
{
public:
    void resetState() override { mixer.endGlides(); }
    summation_circuit(const juce::String& typeName, int id, juce::ValueTree parameters,
                      jSimpleArchive* archive, jcModule* module);
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void updateFromParameters() override;
    processFunction getProcessFunction(bool mono) override;
    void declareParameters() override;
    void processMono();
    void processStereo();

    summationMixer<T, N> mixer;
};

// Weights "weightdb0".. in dB (default 0 dB); the lowest float mutes an input.
template <typename T, int N>
class summation_db_circuit final : public standard_digital<T>
{
public:
    void resetState() override { mixer.endGlides(); }
    summation_db_circuit(const juce::String& typeName, int id, juce::ValueTree parameters,
                         jSimpleArchive* archive, jcModule* module);
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void updateFromParameters() override;
    processFunction getProcessFunction(bool mono) override;
    void declareParameters() override;
    void processMono();
    void processStereo();

    summationMixer<T, N> mixer;
};

// Appends "summation_2".."summation_8", then "summation_db_2".."summation_db_8".
void registerSummationCircuits(circuitRegistry& registry);
