#pragma once
#include <gtest/gtest.h>
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/standard_digital.h"
#include "common/netlists/power/powerstagedata.h"
#include "common/spice/netlistreport.h"
#include "common/spice/spicecircuit.h"
#include "tests/support/netlist_messages.h"
#include <memory>

using powerStageMessages = netlistMessages;

// Stands in for a power supply: answers "V" on its two rails and "Vdrop", and carries the
// sag weight in the right sample of its pins as a real supply does.
class supplyStandIn : public standard_digital<double>
{
public:
    supplyStandIn(double ht, double ht2, double drop)
        : standard_digital<double>("supply_stand_in", 90, juce::ValueTree("circuit"), nullptr, nullptr),
          rails { ht, ht2 }, vdrop(drop)
    {
        outputs[0].name = "VHT";
        outputs[1].name = "VHT2";
        outputs[0].set((float) ht, 1.0f);
        outputs[1].set((float) ht2, 1.0f);
    }
    juce::var getOutputPinInfo(int index, const juce::String& key) override
    {
        if (key == "Vdrop")
            return vdrop;
        return index == 0 || index == 1 ? juce::var(rails[index]) : juce::var();
    }
    void updateFromParameters() override {}
    processFunction getProcessFunction(bool) override { return {}; }

    // Wires the stage's HT and HT2 to this supply's rails.
    void feed(II_circuit& stage)
    {
        wire(stage, "HT", outputs[0]);
        wire(stage, "HT2", outputs[1]);
    }

    double rails[2];
    double vdrop;

private:
    void wire(II_circuit& stage, const juce::String& pin, circuitOutputPort& port)
    {
        const auto label = "supply:" + pin;
        if (! stage.setPinLabel(pin, label))
            ADD_FAILURE() << "no pin " << pin;
        stage.connectInput(&port, label);
    }
};

// A test-owned signal wired to one input pin.
struct driveSource
{
    circuitOutputPort port;

    void feed(II_circuit& c, const juce::String& pin)
    {
        const auto label = "drive:" + pin;
        if (! c.setPinLabel(pin, label))
            ADD_FAILURE() << "no pin " << pin;
        c.connectInput(&port, label);
    }
};

// The type names of the fifteen stages, in registration order.
inline std::vector<std::string> powerStageNames()
{
    std::vector<std::string> names;
    for (const auto* m : powerStageNetlistModels())
        names.emplace_back(m->typeName);
    return names;
}

// Connects one circuit's output to another's input under the label a module gives it.
inline void wireStagePins(II_circuit& from, const char* output, II_circuit& to, const char* input)
{
    const auto label = from.getTypeName() + ":" + output;
    const int index = from.indexOfOutputPin(output);
    ASSERT_GE(index, 0) << output;
    ASSERT_TRUE(to.setPinLabel(input, label)) << input;
    to.connectInput(from.getOutputPin(index), label);
}

// Prepares circuits at a rate in the order a module runs them; their process functions.
inline std::vector<processFunction> prepareStageChain(const std::vector<II_circuit*>& chain, double rate)
{
    for (auto* c : chain)
        c->sampleRate = rate;
    for (auto* c : chain)
        c->prepareStage1();
    for (auto* c : chain)
        c->prepareStage2();
    for (auto* c : chain)
        c->analyse(0);
    for (auto* c : chain)
        c->prepareAtSampleRate();
    for (auto* c : chain)
        c->updateFromParameters();
    std::vector<processFunction> steps;
    for (auto* c : chain)
        steps.push_back(c->getProcessFunction(false));
    return steps;
}
