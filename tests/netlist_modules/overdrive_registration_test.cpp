/*
 * Checks the four overdrive stages from two sides: their records in the circuit registry, and the
 * definitions inside circuits created by type name. Both tests walk the same table, whose build
 * functions produce the wanted definition afresh for each comparison. Each test fills the registry
 * first, so either can run alone.
 */
#include "common/circuits/circuitRegistry.h"
#include "common/spice/spicecircuit.h"
#include "tests/spice/overdrivefixtures.h"
#include "tests/support/netlist_messages.h"
#include <gtest/gtest.h>
#include <memory>

// The registered Greener stages carry exactly the definitions that the golden decks check.
namespace
{
struct expected
{
    const char* typeName;
    // Fills an empty definition with the stage's netlists, parts and flags; the created circuit is
    // compared with the result.
    void (*build)(spicedefinition&);
    const char* description;
    const char* keywords;
    juce::StringArray categories;
};

// Row order matters: the registry test wants these types at consecutive indices in this order.
const expected stages[] = {
    { "ts_input",
      overdrive::input,
      "The input stage of a Greener pedal.",
      "transistor tube screamer pedal",
      { "Transistors", "Buffers" } },
    { "ts_clipping",
      overdrive::clipping,
      "The clipping circuit of the Greener.",
      "opamp op-amp tube screamer",
      { "Opamps", "Distortion" } },
    { "ts_filter",
      overdrive::filter,
      "The tone section of the Greener.",
      "opamp op-amp filter tube screamer",
      { "Opamps", "Filters" } },
    { "ts_output",
      overdrive::output,
      "The output buffer stage of the Greener.",
      "transistor tube screamer",
      { "Transistors", "Buffers" } },
};

// Builds the stage in precision T and compares its model with the fixture's. A failed ASSERT
// leaves only this function, so the caller still goes on to the other precision and the remaining
// stages.
template <typename T>
void expectDefinition(const expected& e)
{
    std::unique_ptr<II_circuit> made(
        std::is_same_v<T, double> ? createCircuitDouble(e.typeName, 1, juce::ValueTree("circuit"), nullptr, nullptr)
                                  : createCircuitFloat(e.typeName, 1, juce::ValueTree("circuit"), nullptr, nullptr));
    // Null when nothing was created or when the circuit has the other precision, so this also
    // checks that the right factory answered.
    auto* c = dynamic_cast<spicecircuit<T>*>(made.get());
    ASSERT_NE(c, nullptr) << e.typeName;
    spicedefinition want;
    e.build(want);
    const auto& got = c->m_model;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(got.m_netlists[i].m_text, want.m_netlists[i].m_text) << e.typeName << " text " << i;
    // Fatal, because the loop below indexes both lists by the wanted size and would read past the
    // end of a shorter one.
    ASSERT_EQ(got.m_parts.size(), want.m_parts.size()) << e.typeName;
    for (size_t i = 0; i < want.m_parts.size(); ++i)
    {
        EXPECT_EQ(got.m_parts[i].m_name, want.m_parts[i].m_name) << e.typeName;
        EXPECT_EQ(got.m_parts[i].m_value, want.m_parts[i].m_value) << e.typeName << " " << want.m_parts[i].m_name;
        EXPECT_EQ(got.m_parts[i].m_text, want.m_parts[i].m_text) << e.typeName << " " << want.m_parts[i].m_name;
        EXPECT_EQ(got.m_parts[i].m_taper, want.m_parts[i].m_taper) << e.typeName << " " << want.m_parts[i].m_name;
    }
    EXPECT_EQ(got.m_kind, want.m_kind) << e.typeName;
    EXPECT_EQ(got.m_nonlinear, want.m_nonlinear) << e.typeName;
    EXPECT_TRUE(got.m_hasInA && got.m_hasOutA && ! got.m_hasInB && ! got.m_hasOutB) << e.typeName;
    EXPECT_EQ(got.m_inputPins, juce::StringArray("InA")) << e.typeName;
    EXPECT_EQ(got.m_outputPins, juce::StringArray("OutA")) << e.typeName;
    EXPECT_TRUE(got.m_switches.empty() && got.m_nodeAliases.empty()) << e.typeName;
}
}   // namespace

TEST(OverdriveStages, RegisteredInOrderWithTheirTexts)
{
    registerAllCircuitTypes();
    const auto& records = circuitRegistry::instance().getRecords();
    int previous = -1;
    for (const auto& e : stages)
    {
        const int at = registryIndexOf(e.typeName);
        ASSERT_GE(at, 0) << e.typeName;
        // The first stage may sit anywhere; with it at 40, the next must be at 41.
        EXPECT_EQ(at, previous < 0 ? at : previous + 1) << e.typeName << " follows the one before";
        previous = at;
        const auto& r = records[(size_t) at];
        EXPECT_EQ(r.description, e.description);
        // For ts_filter this gives "ts_filter opamp op-amp filter tube screamer".
        EXPECT_EQ(r.searchText, juce::String(e.typeName) + " " + e.keywords);
        EXPECT_EQ(r.categories, e.categories);
        EXPECT_EQ(r.version, "140618");
    }
    // right after the filter circuits, before the convolution circuits
    int firstConvolution = -1;
    for (int i = 0; i < (int) records.size() && firstConvolution < 0; ++i)
        if (records[(size_t) i].typeName.containsIgnoreCase("convolution"))
            firstConvolution = i;
    // With no convolution type registered, firstConvolution stays -1 and this fails too.
    EXPECT_LT(previous, firstConvolution);
}

TEST(OverdriveStages, BothPrecisionsCarryTheDefinitions)
{
    registerAllCircuitTypes();
    for (const auto& e : stages)
    {
        expectDefinition<float>(e);
        expectDefinition<double>(e);
    }
}
