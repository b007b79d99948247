/*
 * Checks two sets of netlist records against each other: the ones returned by the deckRecords
 * functions and the ones allNetlistFamilies lists. The first set is indexed by type name, then the
 * second is walked and each record's listing is compared with its namesake's. The counts at the
 * end cover the other direction, a generated record that nothing asked for.
 */
#include "recordlisting.h"
#include <gtest/gtest.h>
#include <map>
#include <sstream>

// The records generated from the deck files (in namespace netlistgen) against the
// hand-written ones, field by field, for every model of every family.
namespace netlistgen
{
// Declares one function per family, deckRecords_tonestacks and so on; the names must match the
// definitions this test is linked with.
#define TW_DECK_FAMILY_INDEX(family) std::span<const netlistModelData* const> deckRecords_##family();
TW_DECK_FAMILY_INDEX(tonestacks)
TW_DECK_FAMILY_INDEX(tubestages)
TW_DECK_FAMILY_INDEX(ampstages)
TW_DECK_FAMILY_INDEX(pedals)
TW_DECK_FAMILY_INDEX(overdrive)
TW_DECK_FAMILY_INDEX(powerstages)
TW_DECK_FAMILY_INDEX(supplies)
#undef TW_DECK_FAMILY_INDEX
} // namespace netlistgen

namespace
{
// Joins the seven spans into one index. A type name that came twice would keep its last record and
// leave the map one smaller.
std::map<std::string, const netlistModelData*> generatedRecords()
{
    std::map<std::string, const netlistModelData*> out;
    for (auto family : { netlistgen::deckRecords_tonestacks(), netlistgen::deckRecords_tubestages(),
                         netlistgen::deckRecords_ampstages(), netlistgen::deckRecords_pedals(),
                         netlistgen::deckRecords_overdrive(), netlistgen::deckRecords_powerstages(),
                         netlistgen::deckRecords_supplies() })
        for (const auto* m : family)
            out[m->typeName] = m;
    return out;
}

std::vector<std::string> fields(const std::string& listing)
{
    std::vector<std::string> out;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}
} // namespace

TEST(GeneratedNetlistRecords, EqualTheHandWrittenOnesFieldByField)
{
    const auto generated = generatedRecords();
    size_t compared = 0;
    for (const auto& family : allNetlistFamilies())
        for (const auto* m : family.models)
        {
            SCOPED_TRACE(m->typeName);
            const auto found = generated.find(m->typeName);
            // Has to be an ASSERT, since the next line dereferences found.
            ASSERT_NE(found, generated.end()) << "no deck for " << m->typeName;
            EXPECT_EQ(fields(recordListing(*found->second)), fields(recordListing(*m)));
            ++compared;
        }
    EXPECT_EQ(compared, generated.size());
    // The fixed total notices a record lost from both sets at once, which the comparison above
    // cannot. It changes with each record added or removed.
    EXPECT_EQ(compared, 202u);
}
