#pragma once
#include "common/netlists/netlistdata.h"
#include "common/spice/spicecircuit.h"

// The definition hook every netlist model shares: fill the definition from the model's
// data, then let the base split the texts, copy the state and name the pins.
template <typename T>
void defineNetlistModel(spicecircuit<T>& circuit, const netlistModelData& data)
{
    buildNetlistDefinition(data, circuit.m_model, circuit);
    circuit.finaliseDefinition();
}

// The catalogue metadata of one model, as the registry asks for it.
template <const netlistModelData& D>
void describeNetlistModel(juce::String& keywords, juce::String& category, juce::String& description,
                          juce::String& version)
{
    keywords = D.keywords;
    category = D.category;
    description = D.description;
    version = D.version;
}

// One class template per model, named by its registry key; its only behaviour is its data.
#define TW_NETLIST_MODEL_CLASS(key)                                                        \
    template <typename T>                                                                  \
    class key final : public spicecircuit<T>                                               \
    {                                                                                      \
    public:                                                                                \
        using spicecircuit<T>::spicecircuit;                                               \
        void defineModel() override { defineNetlistModel(*this, netlistdata::key); }      \
    };

TW_TONESTACK_MODELS(TW_NETLIST_MODEL_CLASS)
TW_STANDARD_TUBE_MODELS(TW_NETLIST_MODEL_CLASS)
