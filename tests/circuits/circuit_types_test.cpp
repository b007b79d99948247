/*
 * Compares the circuit registry, and circuits created from it, with tables written out by hand.
 * Each test registers the types first, directly or through rig::make, so none depends on another
 * having run. From there a type name leads either to its record in the registry or to a fresh
 * circuit, whose pins, parameters and process functions are read but never run. The first table is
 * also a statement of order: its rows must follow the order of registration.
 */
#include <gtest/gtest.h>
#include "tests/circuits/circuit_rig.h"

// Every type of the IO, basic and summation families: created by exact name in both
// precisions, with its record, pins and declared parameters.
namespace
{
// The record expected for one type. Only name identifies it; the other fields are compared with
// what the registry and the created circuit report.
struct typeRow
{
    const char* name;
    const char* version;
    const char* category;
    // Holds only the part of the search text after the name; the test puts the name and a space in
    // front.
    const char* keywords;
};

// A new type belongs at the place where it is registered, not at the end by habit. Types missing
// from this table go unnoticed, as the test checks only that the positions found keep rising.
const typeRow types[] = {
    { "moduleinput", "140618", "IO circuits", "io input" },
    { "moduleinput secondary", "140618", "IO circuits", "io input" },
    { "moduleinput third", "150511", "IO circuits", "io input" },
    { "moduleinput fourth", "150511", "IO circuits", "io input" },
    { "moduleinput fifth", "150511", "IO circuits", "io input" },
    { "moduleinput chaininput", "150511", "IO circuits", "io input" },
    { "moduleoutput", "140618", "IO circuits", "io output" },
    { "moduleoutput secondary", "140618", "IO circuits", "io output" },
    { "white_noise", "161013", "Misc", "white noise" },
    { "splitter", "140618", "Misc", "splitter" },
    { "simplegain", "140618", "Misc", "gain coeff weight" },
    { "switchablegain", "140618", "Misc", "gain coeff weight switch" },
    { "simplegainDb", "140618", "Misc", "gain coeff weight db" },
    { "switchablegainDb", "140618", "Misc", "gain coeff weight db switch" },
    { "splittermerger", "140618", "Misc", "splitter merger sum add slide" },
    { "switch_2", "140618", "Misc", "switch relay select" },
    { "switch_3", "140618", "Misc", "switch relay select" },
    { "switch_4", "140618", "Misc", "switch relay select" },
    { "switch_2_smooth_digital", "220618", "Misc", "switch relay select" },
    { "switch_3_smooth_digital", "220618", "Misc", "switch relay select" },
    { "switch_4_smooth_digital", "220618", "Misc", "switch relay select" },
    { "test_5", "140618", "Test", "test" },
    { "sine_generator", "140618", "Misc", "sine generator" },
    { "simple_level_indicator", "230215", "Test", "level meter indicator" },
    { "summation_2", "140618", "Misc", "sum add weight merge" },
    { "summation_3", "140618", "Misc", "sum add weight merge" },
    { "summation_4", "140618", "Misc", "sum add weight merge" },
    { "summation_5", "140618", "Misc", "sum add weight merge" },
    { "summation_6", "140618", "Misc", "sum add weight merge" },
    { "summation_7", "140618", "Misc", "sum add weight merge" },
    { "summation_8", "140618", "Misc", "sum add weight merge" },
    { "summation_db_2", "140618", "Misc", "sum add weight merge" },
    { "summation_db_3", "140618", "Misc", "sum add weight merge" },
    { "summation_db_4", "140618", "Misc", "sum add weight merge" },
    { "summation_db_5", "140618", "Misc", "sum add weight merge" },
    { "summation_db_6", "140618", "Misc", "sum add weight merge" },
    { "summation_db_7", "140618", "Misc", "sum add weight merge" },
    { "summation_db_8", "140618", "Misc", "sum add weight merge" },
};

// Gives the position rather than the record, because the order test compares positions. The
// comparison is exact, including case, and an absent name gives -1, which the caller must rule out
// before using it as an index.
int registryIndex(const juce::String& name)
{
    const auto& records = circuitRegistry::instance().getRecords();
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].typeName == name)
            return (int) i;
    return -1;
}
} // namespace

TEST(CircuitTypes, EveryTypeCreatesByExactNameInBothPrecisions)
{
    registerAllCircuitTypes();
    // Starts below the first valid index, so that a type at position 0 passes the comparison.
    int previous = -1;
    for (const auto& t : types)
    {
        SCOPED_TRACE(t.name);
        const int index = registryIndex(t.name);
        // Stops the test here on -1, which would turn into a huge index in the cast below.
        ASSERT_GE(index, 0);
        // Strictly greater, so a row entered twice fails as well as one out of order.
        EXPECT_GT(index, previous);   // registration order
        previous = index;

        const auto& r = circuitRegistry::instance().getRecords()[(size_t) index];
        EXPECT_EQ(r.version, t.version);
        // A record can have several categories; comparing with a list of one makes an additional
        // category fail.
        EXPECT_EQ(r.categories, juce::StringArray(t.category));
        // For "simplegain" this expects "simplegain gain coeff weight".
        EXPECT_EQ(r.searchText, juce::String(t.name) + " " + t.keywords);
        // The version lookup ignores case, while creation at the end of this loop must not.
        EXPECT_EQ(getCircuitVersion(juce::String(t.name).toUpperCase()), t.version);

        for (bool d : { false, true })
        {
            // An id other than the helper's default of 1 shows that the number given really
            // reaches the circuit.
            auto c = rig::make(t.name, d, juce::ValueTree("circuit"), 17);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->doublePrecision, d);
            EXPECT_EQ(c->getTypeName(), t.name);
            EXPECT_EQ(c->getId(), 17);
            EXPECT_TRUE(c->isStandardDigital());
            // The argument selects mono (true) or stereo (false); a type has to offer both.
            EXPECT_TRUE(c->getProcessFunction(true).isValid());
            EXPECT_TRUE(c->getProcessFunction(false).isValid());
        }
        // Each name in the table has a lower-case letter, so its upper-case form is a different
        // string and must create nothing.
        EXPECT_EQ(rig::make(juce::String(t.name).toUpperCase(), false), nullptr);
    }
}

TEST(CircuitTypes, DescriptionsNameTheInputCount)
{
    registerAllCircuitTypes();
    struct row { const char* name; const char* description; };
    // The texts are compared whole, punctuation included, so a change of wording in a registered
    // description has to be repeated here.
    const row rows[] = {
        { "moduleinput", "This represent the input to your schematic. It is mandatory." },
        { "moduleinput chaininput",
          "This represent a sidechain input to your schematic. It is not needed unless you are building a merger module." },
        { "moduleoutput secondary",
          "This represent a second output from your schematic. It is not needed unless you are building a splitter module." },
        { "switch_2", "A 2 input switch. Preferred for analog gear." },
        { "switch_4", "A 8 input switch. Preferred for analog gear." },
        { "switch_3_smooth_digital", "A 3 input switch. Do not use when connected to analog gear." },
        { "switch_4_smooth_digital", "A 8 input switch. Do not use when connected to analog gear." },
        { "test_5", "test." },
        { "summation_2", "A 2 merging input. Input coefficients are multipliers." },
        { "summation_db_7", "A 7 merging input. Input coefficients are dB units." },
        { "switchablegain", "A gain factor, switchable between set value and unity." },
    };
    for (const auto& r : rows)
    {
        const auto* rec = circuitRegistry::instance().find(r.name);
        // find gives a null pointer for an unknown name, so the test stops before reading through
        // it.
        ASSERT_NE(rec, nullptr) << r.name;
        EXPECT_EQ(rec->description, r.description) << r.name;
    }
}

TEST(CircuitTypes, PinsAndDeclaredParameters)
{
    struct row
    {
        const char* name;
        juce::StringArray inputs, outputs;
        // Name and default in order of declaration. The literal's type counts: 1 expects an int
        // and 1.0 a double.
        std::vector<std::pair<const char*, juce::var>> parameters;
    };
    // An empty list is an expectation too: "sine_generator" must have no input pin and "test_5" no
    // parameter.
    const row rows[] = {
        { "simplegain", { "In" }, { "Out" }, { { "m_fGainCoeff", 1.0 } } },
        { "simplegainDb", { "In" }, { "Out" }, { { "m_fGainDb", 0.0 } } },
        { "switchablegain", { "In" }, { "Out" }, { { "m_fGainCoeff", 1.0 }, { "m_iGainIsSelected", 1 } } },
        { "switchablegainDb", { "In" }, { "Out" }, { { "m_fGainDb", 0.0 }, { "m_iGainIsSelected", 1 } } },
        { "splitter", { "In" }, { "OutA", "OutB" }, { { "iSelect", 0 } } },
        { "splittermerger", { "InA", "InB" }, { "Out" },
          { { "fPanLeftPercent", 50.0 }, { "fPanRightPercent", 50.0 }, { "m_fBlend", 0.5 }, { "m_isBInverted", 0 } } },
        { "switch_3", { "In_0", "In_1", "In_2" }, { "Out" }, { { "iSwitchIndex", 0 } } },
        { "switch_2_smooth_digital", { "In_0", "In_1" }, { "Out" }, { { "iSwitchIndex", 0 } } },
        { "sine_generator", {}, { "Out" },
          { { "m_fAmplitude", 1.0 }, { "m_fChannelPhaseDiff", 0.0 }, { "m_fFrequency", 10.0 }, { "m_fOffset", 0.0 } } },
        { "white_noise", { "In" }, { "Out" }, { { "fGain", 0.125 } } },
        { "test_5", { "In0" }, { "Out" }, {} },
        { "simple_level_indicator", { "In" }, { "Out" },
          { { "m_fLP", 100.0 }, { "m_fLevelsLeft", 0.0 }, { "m_fLevelsRight", 0.0 }, { "m_fNormalizationDb", 0.0 } } },
        { "summation_2", { "In0", "In1" }, { "Out" }, { { "weight0", 1.0 }, { "weight1", 1.0 } } },
        { "summation_db_2", { "In0", "In1" }, { "Out" }, { { "weightdb0", 0.0 }, { "weightdb1", 0.0 } } },
    };
    for (const auto& r : rows)
        for (bool d : { false, true })
        {
            SCOPED_TRACE(juce::String(r.name) + (d ? " double" : " float"));
            auto c = rig::make(r.name, d);
            ASSERT_NE(c, nullptr);
            juce::StringArray ins, outs;
            // Goes through every pin slot and keeps the named ones in slot order. An extra named
            // pin therefore fails just as a missing one does, while the slot numbers themselves
            // are not checked.
            for (int i = 0; i < II_circuit::numPins; ++i)
            {
                if (c->getInputPinName(i).isNotEmpty())
                    ins.add(c->getInputPinName(i));
                if (c->getOutputPinName(i).isNotEmpty())
                    outs.add(c->getOutputPinName(i));
            }
            EXPECT_EQ(ins, r.inputs);
            EXPECT_EQ(outs, r.outputs);

            // declared in table order, with the type given (int stays int)
            const auto tree = c->getParameters();
            // Equal counts catch undeclared extras and keep the index valid for both lists in the
            // loop below.
            ASSERT_EQ(tree.getNumProperties(), (int) r.parameters.size());
            for (int i = 0; i < (int) r.parameters.size(); ++i)
            {
                EXPECT_EQ(tree.getPropertyName(i).toString(), r.parameters[(size_t) i].first);
                const auto& v = tree.getProperty(tree.getPropertyName(i));
                EXPECT_EQ(v, r.parameters[(size_t) i].second);
                // Comparing two var values converts between number types, so an int 0 equals a
                // double 0.0. Without this line a switch index declared as a double would pass.
                EXPECT_EQ(v.isInt(), r.parameters[(size_t) i].second.isInt());
            }
        }
}
