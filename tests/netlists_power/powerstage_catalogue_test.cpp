/*
 * Compares the power stages' registry entries with a table of expected texts written out by hand.
 * The table serves three of the four tests: its row order is the expected registration order, its
 * texts are the expected catalogue entries, and its names are the ones built in float and double.
 * The tests that look into the registry call registerAllCircuitTypes first, so each can also run
 * alone.
 */
#include "powerstagechecks.h"
#include "common/netlists/power/powerstagemodels.h"

// The power stages' entries in the circuit registry: order, catalogue texts and creation.
namespace
{
struct catalogueRow
{
    const char* typeName;
    // Without the type name: the registry's search text is the type name, a space and these words.
    const char* keywords;
    const char* description;
    const char* version;
};

// Row order matters: the first test expects consecutive registry positions and the same order in
// powerStageNetlistModels.
const catalogueRow catalogue[] = {
    { "standard_powerstage_01", "tube power pentode tetrode orange", "Standard poweramp 01", "140618" },
    { "standard_powerstage_01b", "tube power pentode tetrode orange", "Standard poweramp 01b", "140618" },
    { "standard_powerstage_KR77", "tube power pentode tetrode KR77", "KR77 poweramp", "140618" },
    { "standard_powerstage_ordov", "tube power pentode tetrode Ordo V RZK", "Ordo V poweramp", "140618" },
    { "standard_powerstage_02", "tube power pentode tetrode orange", "Standard poweramp 02", "140618" },
    { "standard_powerstage_02b", "tube power pentode tetrode orange", "Standard poweramp 02b", "140618" },
    { "standard_powerstage_b100", "tube power pentode tetrode basic 100", "Basic 100 poweramp", "140618" },
    { "standard_powerstage_jcm900", "tube power pentode tetrode acm 900", "ACM900 poweramp", "140618" },
    { "standard_powerstage_03", "tube power pentode tetrode ostrel 45", "Standard poweramp 03", "140618" },
    { "standard_powerstage_h", "tube power pentode tetrode diezel herbert", "Demon poweramp", "140618" },
    { "standard_powerstage_flathill_dual", "tube power pentode tetrode flathill dual", "Flathill Dual", "140618" },
    { "standard_powerstage_f", "tube power pentode tetrode fox vox tonecut", "Fox AC30 powersection with tonecut",
      "140618" },
    { "standard_powerstage_fb", "tube power pentode tetrode fox vox tonecut", "Fox AC30 powersection with tonecut",
      "140618" },
    { "standard_powerstage_cindral", "tube power pentode tetrode cindral", "Cindral", "140618" },
    { "dorid_power", "tube power pentode tetrode angel", "Dorid", "141114" },
};

}   // namespace

TEST(PowerStageCatalogue, FifteenRecordsRightAfterTheTubeStages)
{
    registerAllCircuitTypes();
    // The tube stage is the anchor. An index below zero means not registered, so a missing anchor
    // gives at most 0 here and stops the test. With the anchor at 40, the rows are expected at 41
    // to 55.
    const int first = registryIndexOf("lh1000_tube1") + 1;
    ASSERT_GT(first, 0);
    int at = first;
    for (const auto& row : catalogue)
        EXPECT_EQ(registryIndexOf(row.typeName), at++) << row.typeName;
    // the supplies follow the stages
    if (registryIndexOf("powersupply_orangead30tc") >= 0)
    {
        // After the loop, at is one past the last stage, 56 in that example.
        EXPECT_EQ(registryIndexOf("powersupply_orangead30tc"), at);
    }

    // the list the other checks run over is the same fifteen in the same order
    const auto models = powerStageNetlistModels();
    // An ASSERT, because the loop below uses the same index for both lists and would run past the
    // end of the table if the models were more.
    ASSERT_EQ(models.size(), std::size(catalogue));
    for (size_t i = 0; i < models.size(); ++i)
        EXPECT_STREQ(models[i]->typeName, catalogue[i].typeName);
}

TEST(PowerStageCatalogue, EveryRecordCarriesItsTexts)
{
    registerAllCircuitTypes();
    for (const auto& row : catalogue)
    {
        const auto* r = circuitRegistry::instance().find(row.typeName);
        ASSERT_NE(r, nullptr) << row.typeName;
        // For the last row this is "dorid_power tube power pentode tetrode angel".
        EXPECT_EQ(r->searchText, juce::String(row.typeName) + " " + row.keywords) << row.typeName;
        EXPECT_EQ(r->description, row.description) << row.typeName;
        // Compares the whole list, so a second category would fail as well as a wrong one.
        EXPECT_EQ(r->categories, juce::StringArray({ "Tetrode & Pentode stages" })) << row.typeName;
        EXPECT_EQ(r->version, row.version) << row.typeName;
        // The same version again, this time through the lookup by name.
        EXPECT_EQ(getCircuitVersion(row.typeName), row.version) << row.typeName;
        EXPECT_NE(r->createFloat, nullptr);
        EXPECT_NE(r->createDouble, nullptr);
    }
}

TEST(PowerStageCatalogue, TheFoxVariantIsListedAsTheFoxStage)
{
    registerAllCircuitTypes();
    const auto* f = circuitRegistry::instance().find("standard_powerstage_f");
    const auto* fb = circuitRegistry::instance().find("standard_powerstage_fb");
    ASSERT_TRUE(f != nullptr && fb != nullptr);
    EXPECT_EQ(f->description, fb->description);
    // The search texts differ in their first word, the type name, so only what follows the first
    // space is compared. Without a space both sides would be empty and equal; the tonecut check
    // below rules that out.
    EXPECT_EQ(f->searchText.fromFirstOccurrenceOf(" ", false, false),
              fb->searchText.fromFirstOccurrenceOf(" ", false, false));
    EXPECT_TRUE(fb->searchText.contains("tonecut"));
    // but each builds its own stage
    EXPECT_NE(f->createDouble, fb->createDouble);
}

TEST(PowerStageCatalogue, CreatedByNameInBothPrecisions)
{
    for (const auto& row : catalogue)
    {
        auto f = makeNetlistCircuit<float>(row.typeName);
        auto d = makeNetlistCircuit<double>(row.typeName);
        // ASSERTs, since the lines below dereference both pointers.
        ASSERT_NE(f, nullptr) << row.typeName;
        ASSERT_NE(d, nullptr) << row.typeName;
        EXPECT_EQ(f->getTypeName(), row.typeName);
        EXPECT_EQ(d->getTypeName(), row.typeName);
        // defineModel ran: the definition is there
        EXPECT_EQ(d->m_model.m_kind, SPICE_KIND_POWERSTAGE) << row.typeName;
    }
    // the class of the name, in the precision asked for
    auto ordovF = makeNetlistCircuit<float>("standard_powerstage_ordov");
    auto ordovD = makeNetlistCircuit<double>("standard_powerstage_ordov");
    // dynamic_cast gives null unless the object is of that class or derived from it. As each
    // precision is its own class, these two lines check the stage and the number type together.
    EXPECT_NE(dynamic_cast<standard_powerstage_ordov<float>*>(ordovF.get()), nullptr);
    EXPECT_NE(dynamic_cast<standard_powerstage_ordov<double>*>(ordovD.get()), nullptr);
    // The counter-check: it would fail if the name built the KR77 stage or a class derived from
    // it.
    EXPECT_EQ(dynamic_cast<standard_powerstage_KR77<double>*>(ordovD.get()), nullptr);

    registerAllCircuitTypes();
    // An unregistered name is no error: creation returns null, and the version lookup gives six
    // zeros.
    EXPECT_EQ(createCircuitDouble("standard_powerstage_99", 1, juce::ValueTree("circuit"), nullptr, nullptr), nullptr);
    EXPECT_EQ(getCircuitVersion("standard_powerstage_99"), "000000");
}
