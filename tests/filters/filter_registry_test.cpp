/*
 * Compares the circuit registry with a hand-written table of the filter types. One test reads the
 * registered records: their order, texts, versions and unique names. The next creates each type by
 * name in both precisions and checks its class, pins and default parameters, and the last makes
 * sure that similar names create nothing. A new, renamed or reordered filter type therefore needs
 * a matching change in the table.
 */
#include <gtest/gtest.h>
#include "tests/filters/filter_rig.h"
#include "common/filters/crossovers.h"
#include "common/filters/filterchains.h"
#include <set>

using namespace filterrig;

namespace
{
using classCheck = bool (*)(II_circuit*, bool doublePrecision);

// Takes the class template itself as an argument, so one function serves both s_filter_2nd and
// s_filter_1st. The precision is only known at run time, while T is fixed at compile time, so d
// picks between two casts.
template <template <typename, int> class C, int N>
bool isChain(II_circuit* c, bool d)
{
    return d ? dynamic_cast<C<double, N>*>(c) != nullptr : dynamic_cast<C<float, N>*>(c) != nullptr;
}

// N is the number of split points, one less than the number in the type name: isCrossover<3, 2>
// belongs to "crossover_4_2nd".
template <int N, int Order>
bool isCrossover(II_circuit* c, bool d)
{
    return d ? dynamic_cast<crossover<double, N, Order>*>(c) != nullptr
             : dynamic_cast<crossover<float, N, Order>*>(c) != nullptr;
}

// The order isn't a template argument of crossover_v2, so the number of split points alone
// identifies the class.
template <int N>
bool isCrossoverV2(II_circuit* c, bool d)
{
    return d ? dynamic_cast<crossover_v2<double, N>*>(c) != nullptr : dynamic_cast<crossover_v2<float, N>*>(c) != nullptr;
}

// One expected registry entry together with the means to recognise the object created from it.
struct row
{
    const char* name;
    // A plain function pointer, so that rows with different template arguments fit into one array.
    classCheck isClass;
    // For a chain this equals the number in the name; for a crossover it is one less, and the
    // output count is derived from it as count + 1.
    int count;   // stages of a chain, split points of a crossover
    // Selects the expected pins, parameters and search text, which differ between chains and
    // crossovers.
    bool chain;
    // The v2 crossovers share their descriptions with the 2nd order ones, so only name and version
    // tell these records apart.
    const char* description;
    const char* version;
};

// In the order of registration.
const row rows[] = {
    { "s_filter_2nd_1", &isChain<s_filter_2nd, 1>, 1, true, "One 2nd order IIR filter.", "140618" },
    { "s_filter_2nd_2", &isChain<s_filter_2nd, 2>, 2, true, "2nd order IIR filters (2 in series).", "140618" },
    { "s_filter_2nd_4", &isChain<s_filter_2nd, 4>, 4, true, "2nd order IIR filters (4 in series).", "140618" },
    { "s_filter_2nd_6", &isChain<s_filter_2nd, 6>, 6, true, "2nd order IIR filters (6 in series).", "140618" },
    { "s_filter_2nd_8", &isChain<s_filter_2nd, 8>, 8, true, "2nd order IIR filters (8 in series).", "140618" },
    { "s_filter_1st_1", &isChain<s_filter_1st, 1>, 1, true, "One 1st order IIR filter.", "140618" },
    { "s_filter_1st_2", &isChain<s_filter_1st, 2>, 2, true, "1st order IIR filters (2 in series).", "140618" },
    { "s_filter_1st_4", &isChain<s_filter_1st, 4>, 4, true, "1st order IIR filters (4 in series).", "140618" },
    { "s_filter_1st_6", &isChain<s_filter_1st, 6>, 6, true, "1st order IIR filters (6 in series).", "140618" },
    { "s_filter_1st_8", &isChain<s_filter_1st, 8>, 8, true, "1st order IIR filters (8 in series).", "140618" },
    { "crossover_2", &isCrossover<1, 1>, 1, false, "1st order crossover splitter with 2 outputs.", "140618" },
    { "crossover_3", &isCrossover<2, 1>, 2, false, "1st order crossover splitter with 3 outputs.", "140618" },
    { "crossover_4", &isCrossover<3, 1>, 3, false, "1st order crossover splitter with 4 outputs.", "140618" },
    { "crossover_5", &isCrossover<4, 1>, 4, false, "1st order crossover splitter with 5 outputs.", "140618" },
    { "crossover_6", &isCrossover<5, 1>, 5, false, "1st order crossover splitter with 6 outputs.", "140618" },
    { "crossover_7", &isCrossover<6, 1>, 6, false, "1st order crossover splitter with 7 outputs.", "140618" },
    { "crossover_8", &isCrossover<7, 1>, 7, false, "1st order crossover splitter with 8 outputs.", "140618" },
    { "crossover_2_2nd", &isCrossover<1, 2>, 1, false, "2nd order crossover splitter with 2 outputs.", "140618" },
    { "crossover_3_2nd", &isCrossover<2, 2>, 2, false, "2nd order crossover splitter with 3 outputs.", "140618" },
    { "crossover_4_2nd", &isCrossover<3, 2>, 3, false, "2nd order crossover splitter with 4 outputs.", "140618" },
    { "crossover_5_2nd", &isCrossover<4, 2>, 4, false, "2nd order crossover splitter with 5 outputs.", "140618" },
    { "crossover_6_2nd", &isCrossover<5, 2>, 5, false, "2nd order crossover splitter with 6 outputs.", "140618" },
    { "crossover_7_2nd", &isCrossover<6, 2>, 6, false, "2nd order crossover splitter with 7 outputs.", "140618" },
    { "crossover_8_2nd", &isCrossover<7, 2>, 7, false, "2nd order crossover splitter with 8 outputs.", "140618" },
    { "crossover_v2_2_2nd", &isCrossoverV2<1>, 1, false, "2nd order crossover splitter with 2 outputs.", "140903" },
    { "crossover_v2_3_2nd", &isCrossoverV2<2>, 2, false, "2nd order crossover splitter with 3 outputs.", "140903" },
    { "crossover_v2_4_2nd", &isCrossoverV2<3>, 3, false, "2nd order crossover splitter with 4 outputs.", "140903" },
    { "crossover_v2_5_2nd", &isCrossoverV2<4>, 4, false, "2nd order crossover splitter with 5 outputs.", "140903" },
    { "crossover_v2_6_2nd", &isCrossoverV2<5>, 5, false, "2nd order crossover splitter with 6 outputs.", "140903" },
    { "crossover_v2_7_2nd", &isCrossoverV2<6>, 6, false, "2nd order crossover splitter with 7 outputs.", "140903" },
    { "crossover_v2_8_2nd", &isCrossoverV2<7>, 7, false, "2nd order crossover splitter with 8 outputs.", "140903" },
};

// Chains pad the stage index to two digits, "filter_03-freq", whereas crossovers use
// "filter_3-freq". Mixing up the two forms would find no parameter.
juce::String stageKey(int k, const char* suffix) { return "filter_" + juce::String(k).paddedLeft('0', 2) + suffix; }
} // namespace

// Picks the filter records out of the whole registry by category and compares them one by one with
// the table.
TEST(FilterRegistry, HoldsThe31TypesInOrderWithTheirCatalogueTexts)
{
    // Has to come first, since the records are read straight afterwards and pointers to them are
    // kept for the rest of the test.
    registerAllCircuitTypes();
    const auto& records = circuitRegistry::instance().getRecords();
    std::vector<const circuitRegistration*> filters;
    for (const auto& r : records)
        if (r.categories.contains("IIR filters"))
            filters.push_back(&r);
    // Stops the test on a different count, because the loop below uses one index for both lists
    // and front() needs at least one entry.
    ASSERT_EQ(filters.size(), std::size(rows));
    // one block, in the order of the table
    const auto* first = filters.front();
    for (size_t i = 0; i < filters.size(); ++i)
    {
        const auto& rec = *filters[i];
        const auto& r = rows[i];
        SCOPED_TRACE(r.name);
        // Compares addresses, not contents: a record of another category registered in between
        // would shift the following filters away from first + i.
        EXPECT_EQ(filters[i], first + i);
        EXPECT_EQ(rec.typeName, r.name);
        EXPECT_EQ(rec.description, r.description);
        EXPECT_EQ(rec.version, r.version);
        // The lookup by name must report the same version as the record itself.
        EXPECT_EQ(getCircuitVersion(r.name), r.version);
        EXPECT_EQ(rec.searchText, juce::String(r.name) + (r.chain ? " iir filter order" : " iir filter order crossover split"));
        EXPECT_EQ(rec.categories, juce::StringArray({ "IIR filters", "Filters" }));
    }
    // Covers the records of all categories, not just filters: a set drops repeated names, so a
    // smaller size than the registry's means a duplicate.
    std::set<juce::String> names;
    for (const auto& r : records)
        names.insert(r.typeName);
    for (const auto& r : rows)
        EXPECT_EQ(circuitRegistry::instance().find(r.name)->typeName, r.name) << "name registered twice";
    EXPECT_EQ(names.size(), records.size()) << "two records share a name";
}

// Creates each of the 31 types in float and in double and compares the object with its row.
TEST(FilterRegistry, EveryTypeIsCreatedByNameInBothPrecisionsWithItsPinsAndParameters)
{
    for (bool d : precisions)
        for (const auto& r : rows)
        {
            SCOPED_TRACE(juce::String(r.name) + " " + precisionName(d));
            auto c = rig::make(r.name, d);
            // Ends the test on a failed creation, as everything below uses the object.
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(r.isClass(c.get(), d));
            // The opposite precision must fail the cast; otherwise a type registered with the same
            // class for both would go unnoticed.
            EXPECT_FALSE(r.isClass(c.get(), ! d));
            EXPECT_EQ(c->doublePrecision, d);
            EXPECT_EQ(c->getTypeName(), r.name);
            EXPECT_EQ(c->getInputPinName(0), "In");
            for (int p = 1; p < II_circuit::numPins; ++p)
                EXPECT_TRUE(c->getInputPinName(p).isEmpty()) << p;
            // A crossover with 3 split points has four outputs, Out0 to Out3, while a chain has
            // the single pin "Out".
            const int outputs = r.chain ? 1 : r.count + 1;
            // Goes through every possible pin, so that a surplus output shows up as a name where
            // an empty one is expected.
            for (int p = 0; p < II_circuit::numPins; ++p)
            {
                const juce::String expected = p >= outputs ? juce::String() : r.chain ? juce::String("Out") : "Out" + juce::String(p);
                EXPECT_EQ(c->getOutputPinName(p), expected) << p;
            }
            if (r.chain)
            {
                // Runs to 8, the longest chain, whatever the length of this one: a chain of 2 must
                // have defaults for stages 0 and 1 and no parameters at all for 2 to 7.
                for (int k = 0; k < 8; ++k)
                {
                    const bool declared = k < r.count;
                    EXPECT_EQ(c->getParameter(stageKey(k, "-cType")), declared ? juce::var("none") : juce::var()) << k;
                    EXPECT_EQ(c->getParameter(stageKey(k, "-freq")), declared ? juce::var(1000.0) : juce::var()) << k;
                    EXPECT_EQ(c->getParameter(stageKey(k, "-db")), declared ? juce::var(0.0) : juce::var()) << k;
                    EXPECT_EQ(c->getParameter(stageKey(k, "-q")), declared ? juce::var(0.5) : juce::var()) << k;
                    EXPECT_EQ(c->getParameter(stageKey(k, "-gaindb")), declared ? juce::var(0.0) : juce::var()) << k;
                }
                EXPECT_TRUE(c->getParameter("ENABLE").isInt());
                EXPECT_EQ(static_cast<int>(c->getParameter("ENABLE")), 1);
            }
            else
            {
                // Only the last split and the one after it are looked at, which is enough to pin
                // down the number of split points.
                EXPECT_TRUE(c->getParameter("filter_" + juce::String(r.count - 1) + "-freq").isString());
                EXPECT_TRUE(c->getParameter("filter_" + juce::String(r.count) + "-freq").isVoid());
            }
        }
}

// The names are close to real ones: output counts outside 2 to 8, chain lengths not in the table,
// a "_1st" ending that crossovers don't use, and upper case.
TEST(FilterRegistry, NamesOutsideTheTableGiveNoCircuit)
{
    for (bool d : precisions)
        for (const char* name : { "crossover_9", "crossover_1", "crossover_v2_9_2nd", "crossover_5_1st", "s_filter_2nd_3",
                                  "s_filter_1st_16", "S_FILTER_2ND_1" })
            EXPECT_EQ(rig::make(name, d), nullptr) << name;
    // An unknown name gives this fixed version text and not an empty string.
    EXPECT_EQ(getCircuitVersion("crossover_9"), "000000");
}
