#pragma once
#include "common/circuits/dsp/polefilter.h"
#include "common/digital/digital_common.h"
#include "common/digital/rate_reducer.h"
#include <algorithm>
#include <vector>

// An all-pass chain designed from a target curve whose low-frequency part scales with
// "fAmount", run at a reduced rate of at least 22 kHz; the output is the processed signal
// only.
template <typename T>
class exciter_circuit final : public digital::digitalCircuit<T>
{
public:
    exciter_circuit(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                    jcModule* module);
    void resetState() override;
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void updateFromParameters() override;
    processFunction getProcessFunction(bool mono) override;
    void processMono();
    void processStereo();
    void design();

    ratereducer<T> reducer;
    polefilter<T, 1024> filter;
    double kernelRate = 0.0;
    // The chain's node histories across a redesign (sized at construction).
    std::vector<typename polefilter<T, 1024>::nodeHistory> keptHistory;
};
