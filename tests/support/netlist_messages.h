#pragma once
#include "common/circuits/circuitRegistry.h"
#include "common/spice/netlistreport.h"
#include "common/spice/spicecircuit.h"
#include <memory>

// Collects what the netlist code reports while it is alive.
class netlistMessages
{
public:
    netlistMessages()
    {
        list().clear();
        setNetlistMessageSink(&netlistMessages::store);
    }
    ~netlistMessages() { setNetlistMessageSink(nullptr); }

    const juce::StringArray& messages() const { return list(); }
    int count() const { return list().size(); }
    bool any(const juce::String& fragment) const
    {
        for (const auto& m : list())
            if (m.contains(fragment))
                return true;
        return false;
    }
    bool mention(const juce::String& fragment) const { return any(fragment); }
    void clear() { list().clear(); }

private:
    static juce::StringArray& list()
    {
        static juce::StringArray messages;
        return messages;
    }
    static void store(const juce::String& text) { list().add(text); }
};

// Where a type stands in the registration order; -1 when it is not registered.
inline int registryIndexOf(const juce::String& typeName)
{
    const auto& records = circuitRegistry::instance().getRecords();
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].typeName == typeName)
            return (int) i;
    return -1;
}

// A netlist circuit of the named type made through the registry, as a module makes it.
template <typename T>
std::unique_ptr<spicecircuit<T>> makeNetlistCircuit(const juce::String& typeName,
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
