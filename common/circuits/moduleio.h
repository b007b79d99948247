#pragma once
#include "common/circuits/standard_digital.h"

class circuitRegistry;

// The start of a module's circuit network: moves one sample of the module's block
// buffers (streamLeft/streamRight) to output port 0 per call, scaled by the
// designer's gain "fCircuitGainAdjustDB".
template <typename T>
class moduleinput final : public standard_digital<T>
{
public:
    moduleinput(const juce::String& typeName, int id, juce::ValueTree parameters,
                jSimpleArchive* archive, jcModule* module);
    ~moduleinput() override = default;

    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void updateFromParameters() override;
    processFunction getProcessFunction(bool mono) override;
    void declareParameters() override;

    void processMono();
    void processStereo();
    blockFunction getBlockFunction(bool mono) override;
    void processBlock(float* left, float* right, int count);

    T gain = T(1);

private:
    void updateGain();
};

// The end of a module's circuit network: writes input port 0 into the block buffers.
template <typename T>
class moduleoutput final : public standard_digital<T>
{
public:
    moduleoutput(const juce::String& typeName, int id, juce::ValueTree parameters,
                 jSimpleArchive* archive, jcModule* module);
    ~moduleoutput() override = default;

    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void updateFromParameters() override;
    processFunction getProcessFunction(bool mono) override;
    void declareParameters() override;

    void processMono();
    void processStereo();
    blockFunction getBlockFunction(bool mono) override;
    void processBlock(float* left, float* right, int count);

    T gain = T(1);

private:
    void updateGain();
};

extern template class moduleinput<float>;
extern template class moduleinput<double>;
extern template class moduleoutput<float>;
extern template class moduleoutput<double>;

// Appends the eight module input and output types.
void registerIOCircuits(circuitRegistry& registry);
