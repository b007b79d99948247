#pragma once
#include <gtest/gtest.h>
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/standard_digital.h"
#include "common/netlists/power/powerstagedata.h"
#include "common/spice/netlistreport.h"
#include "common/spice/spicecircuit.h"
#include <memory>

// A power stage of the named type made through the registry, as a module makes it.
template <typename T>
std::unique_ptr<spicecircuit<T>> makePowerStage(const juce::String& typeName,
                                                juce::ValueTree parameters = juce::ValueTree("circuit"))
{
    registerAllCircuitTypes();
    II_circuit* c = std::is_same_v<T, double> ? createCircuitDouble(typeName, 1, parameters, nullptr, nullptr)
                                              : createCircuitFloat(typeName, 1, parameters, nullptr, nullptr);
    auto* typed = dynamic_cast<spicecircuit<T>*>(c);
    if (typed == nullptr)
        delete c;
    return std::unique_ptr<spicecircuit<T>>(typed);
}

// Collects what the netlist code reports while it is alive.
class powerStageMessages
{
public:
    powerStageMessages()
    {
        list().clear();
        setNetlistMessageSink(&powerStageMessages::store);
    }
    ~powerStageMessages() { setNetlistMessageSink(nullptr); }
    const juce::StringArray& messages() const { return list(); }

private:
    static juce::StringArray& list()
    {
        static juce::StringArray messages;
        return messages;
    }
    static void store(const juce::String& text) { list().add(text); }
};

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
