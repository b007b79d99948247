#pragma once
#include "common/digital/digital_common.h"
#include "common/circuits/dsp/optoCompressor.h"

class circuitRegistry;

// Complete optical compressors in one circuit each, on the float cell models. The
// double circuits run the same float model, so both precisions play identically.
template <typename T, class Model, int Kind>
class simplifiedOpto final : public digital::digitalCircuit<T>
{
public:
    simplifiedOpto(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                   jcModule* module);
    void resetState() override;
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void updateFromParameters() override;
    processFunction getProcessFunction(bool mono) override;
    void processMono();
    void processStereo();

    float process(float x, int ch) noexcept;

    Model model;
};

template <typename T>
using simplified_optical_compressor = simplifiedOpto<T, simpleOptoCompressor, 1>;
template <typename T>
using simplified_optical_compressor2 = simplifiedOpto<T, simpleOptoCompressor2, 2>;
template <typename T>
using simplified_optical_compressor3 = simplifiedOpto<T, simpleOptoCompressor3, 3>;
template <typename T>
using simplified_optical_compressor4 = simplifiedOpto<T, flatOptoCompressor, 4>;

// The records of the optical compressors, in registration order.
void registerSimplifiedOptoCircuits(circuitRegistry& registry);
