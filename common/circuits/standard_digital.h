#pragma once
#include "common/circuits/jcCircuit.h"

// The base of every hand-written digital circuit.
template <typename T>
class standard_digital : public jcCircuit<T>
{
public:
    using jcCircuit<T>::jcCircuit;

    // The input whose source's output impedance this circuit passes on.
    virtual int getImpedanceSourceInput() { return 0; }

    juce::var getOutputPinInfo(int index, const juce::String& key) override;
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void analyse(int index) override {}
    void prepareAtSampleRate() override {}
    bool isStandardDigital() const override { return true; }
};

extern template class standard_digital<float>;
extern template class standard_digital<double>;
