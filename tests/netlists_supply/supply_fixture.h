#pragma once
#include "tests/support/netlist_messages.h"
#include "tests/support/simulator_helper.h"
#include <gtest/gtest.h>
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/standard_digital.h"
#include "common/netlists/power/powersupply.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include "common/spice/netlistreport.h"
#include <memory>

// A stage on a supply pin that answers fixed input impedances.
class loadStub : public standard_digital<double>
{
public:
    explicit loadStub(juce::var inz = {}, juce::var inzMin = {})
        : standard_digital<double>("load", 9, juce::ValueTree("circuit"), nullptr, nullptr), inz(inz), inzMin(inzMin)
    {
        inputs[0].name = "VPP";
    }
    juce::var getInputPinInfo(int, const juce::String& key) override
    {
        if (key == "InZ")
            return inz;
        if (key == "InZmin")
            return inzMin;
        return {};
    }
    void updateFromParameters() override {}
    processFunction getProcessFunction(bool) override { return {}; }

    juce::var inz, inzMin;
};

using supplyMessages = netlistMessages;

// Calls f with the supply as its own variant; false when it is none of them.
template <typename T, typename F>
bool withSupply(spicecircuit<T>& c, F&& f)
{
    if (auto* s = dynamic_cast<standard_powersupply<T, 3, 1>*>(&c)) return f(*s), true;
    if (auto* s = dynamic_cast<standard_powersupply<T, 4, 0>*>(&c)) return f(*s), true;
    if (auto* s = dynamic_cast<standard_powersupply<T, 4, 1>*>(&c)) return f(*s), true;
    if (auto* s = dynamic_cast<standard_powersupply<T, 5, 0>*>(&c)) return f(*s), true;
    if (auto* s = dynamic_cast<standard_powersupply<T, 5, 1>*>(&c)) return f(*s), true;
    if (auto* s = dynamic_cast<standard_powersupply<T, 6, 0>*>(&c)) return f(*s), true;
    return false;
}

// Wires an input pin of a circuit to an output of the supply, as the module does.
inline void wireTo(II_circuit& supply, int output, II_circuit& sink, const juce::String& inputPin)
{
    auto* out = supply.getOutputPin(output);
    const auto label = "net" + juce::String(output);
    out->label = label;
    sink.setPinLabel(inputPin, label);
    sink.connectInput(out, label);
}

// Starts the simulator helper once per test.
class simulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useSimulatorHelper();
        installSpiceAnalyses();
    }
};

// The module's preparation for a supply alone: loads, one stage's drop query (as the
// stages' analysis makes it), node voltages, filters and the steady state.
template <typename S>
processFunction prepareSupply(S& s, double rate)
{
    s.prepareStage = 1;
    s.prepareStage1();
    s.prepareStage = 2;
    s.prepareStage2();
    s.prepareStage = 3;
    s.getOutputPinInfo(0, "Vdrop");
    s.analyse(0);
    s.prepareStage = 4;
    s.sampleRate = rate;
    s.prepareAtSampleRate();
    s.updateFromParameters();
    return s.getProcessFunction(false);
}
