#pragma once
#include <gtest/gtest.h>
#include "common/spice/netlistreport.h"
#include "common/spice/spicecircuit.h"
#include "tests/support/netlist_messages.h"
#include <functional>
#include <memory>

using capturedMessages = netlistMessages;

using definitionBuilder = std::function<void(spicedefinition&)>;

// A netlist model whose definition comes from a function, as a model class supplies it.
template <typename T>
class builtModel : public spicecircuit<T>
{
public:
    builtModel(const juce::String& typeName, definitionBuilder b, juce::ValueTree parameters = juce::ValueTree("circuit"))
        : spicecircuit<T>(typeName, 1, parameters, nullptr, nullptr), builder(std::move(b))
    {
    }

    void defineModel() override
    {
        builder(this->m_model);
        this->finaliseDefinition();
    }

private:
    definitionBuilder builder;
};

// Created the way the circuit creation does it: construct, define, declare.
template <typename T = double>
std::unique_ptr<builtModel<T>> makeModel(const juce::String& typeName, definitionBuilder b,
                                         juce::ValueTree parameters = juce::ValueTree("circuit"))
{
    auto c = std::make_unique<builtModel<T>>(typeName, std::move(b), parameters);
    c->defineModel();
    c->declareParameters();
    return c;
}

inline spicepart part(const char* name, double value, const char* text = "", double taper = 0.0)
{
    return { name, value, text, taper };
}

// The deck hash computed here independently of the code under test.
inline std::uint64_t referenceHash(const std::string& utf8)
{
    const auto text = juce::String::fromUTF8(utf8.c_str());
    std::uint64_t h = 0;
    for (int i = 0; i < text.length(); ++i)
        h = h * 101u + (std::uint64_t) (juce::uint32) text[i];
    return h;
}
