#pragma once
#include "common/circuits/standard_digital.h"
#include "common/circuits/circuitRegistry.h"
#include "tests/support/juce_printers.h"

#include <functional>

// A small digital circuit for framework tests: Out = In0 + In1, counting its calls.
// selectedInput lets a test stand in for a switch in the upstream walk.
template <typename T>
class probe_circuit : public standard_digital<T>
{
public:
    probe_circuit(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive, jcModule* module)
        : standard_digital<T>(typeName, id, parameters, archive, module)
    {
        this->inputs[0].name = "In0";
        this->inputs[1].name = "In1";
        this->inputs[2].name = "Side";
        this->outputs[0].name = "Out";
        this->outputs[1].name = "Aux";
    }

    void updateFromParameters() override {}
    processFunction getProcessFunction(bool mono) override
    {
        return mono ? makeProcessFunction<probe_circuit, &probe_circuit::processMono>(this)
                    : makeProcessFunction<probe_circuit, &probe_circuit::processStereo>(this);
    }
    int getSelectedInput() override { return selectedInput; }
    bool defersParameterChanges() override { return defers; }
    bool parameterChanged(const juce::String& name, const juce::var& value) override
    {
        standard_digital<T>::parameterChanged(name, value);
        // as the real circuits do: the new state goes in under the circuit's lock
        this->underLock([&] {
            changes.add(name + "=" + value.toString());
            if (onParameterChanged)
                onParameterChanged(name, value);
        });
        return returnFromChange;
    }

    void processMono()
    {
        ++calls;
        ++monoCalls;
        const float v = this->inputs[0].left() + this->inputs[1].left();
        this->outputs[0].set(v, v);
        this->outputs[1].set(-v, -v);
    }
    void processStereo()
    {
        ++calls;
        this->outputs[0].set(this->inputs[0].left() + this->inputs[1].left(),
                             this->inputs[0].right() + this->inputs[1].right());
    }

    int calls = 0;
    int monoCalls = 0;
    int selectedInput = -1;
    bool returnFromChange = false;
    bool defers = false;
    juce::StringArray changes;
    // Called where a change is applied, under the circuit's lock (after it is recorded in changes).
    std::function<void(const juce::String&, const juce::var&)> onParameterChanged;
};
