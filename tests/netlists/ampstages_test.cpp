/*
 * Checks a family of amplifier stages at three levels: their registry entries, the definitions and
 * decks of freshly made circuits, and their simulated response. The registry tests call
 * registerAllCircuitTypes before they look names up, while the others make circuits directly by
 * type name. Deck tests search the built netlist text for element names and run no simulation. The
 * response test goes through responseOf, which builds a small-signal deck and hands it to the
 * simulator, so it alone uses the fixture that sets up the simulator helper.
 */
#include "netlistchecks.h"
#include "tests/support/simulator_helper.h"
#include "common/netlists/ampstages/ampstagedata.h"
#include "common/spice/bridge/spicebridge.h"
#include <cmath>

// The stages of particular amplifier designs: where they sit in the registry, what their
// catalogue entries and definitions carry beyond the common table, and what the switches
// of the KR77 do to the sound.
namespace
{

// Response magnitudes of the small-signal deck of input A at the probe frequencies, with
// the triode's transconductance fixed (negative, as the stages' formulas give it) so that
// no operating point is needed.
std::vector<double> responseOf(spicecircuit<double>& c, double gm = -1.6e-3)
{
    // The same circuit is passed in repeatedly with different switches, so the list is emptied
    // first; otherwise each call would append another gm.u1 entry.
    c.m_model.m_gainSubstitutions.clear();
    c.m_model.m_gainSubstitutions.emplace_back("gm.u1", gm);
    std::vector<double> magnitudes;
    // Any build outcome other than changed, like a nonzero simulator result below, returns an
    // empty vector. The function raises no test failure itself; a caller sees the problem as a
    // size of zero.
    if (c.buildDeck(c.m_model, smallSignalDeck, 0) != netlistBuild::changed)
        return magnitudes;
    const auto& d = c.m_model;
    const spicenodealiases aliases(d.m_nodeAliases.begin(), d.m_nodeAliases.end());
    spiceprobes probes;
    spicepolezero pz;
    // Only the InA to OutA path is requested, and the loop below reads its responses from that
    // same slot.
    probes.paths[SPICE_PATH_INA_OUTA].wanted = true;
    if (runPoleZeroNetlist(c.m_model.m_poleZeroLinesA, "InA", probes, pz, aliases) != 0)
        return magnitudes;
    // Phase is dropped and the values stay linear, in probe order, so callers compare levels as
    // plain ratios rather than as dB differences.
    for (const auto& h : probes.paths[SPICE_PATH_INA_OUTA].responses)
        magnitudes.push_back(std::abs(h));
    return magnitudes;
}

// Fixture for tests that run the simulator: the helper is put in place before each test body.
// Tests that only read the registry or build decks use plain TEST instead.
class AmpStageSimulator : public ::testing::Test
{
protected:
    void SetUp() override { useSimulatorHelper(); }
};
}   // namespace

// Positions are checked relative to the last standard tube stage, not as absolute indexes, so
// types registered ahead of that stage can be added without touching this test.
TEST(AmpStageRegistration, SixtyStagesAroundTheTremoloInTheirOrder)
{
    registerAllCircuitTypes();
    const char* const beforeTremolo[] = { "amp_ordov_ltp",
                                          "amp_DN58_ltp",
                                          "amp_KR77_ltp",
                                          "amp_KR77plus_ltp",
                                          "amp_KR77_v1b",
                                          "amp_KR77_v1a",
                                          "amp_KR77_v2a",
                                          "amp_KR77_v2b",
                                          "amp_KR77_v5b",
                                          "amp_KR77_v5a",
                                          "amp_KR77_v3b",
                                          "amp_KR77_v3a",
                                          "amp_orvund_qx14_v1",
                                          "amp_orvund_qx14_v2",
                                          "amp_orvund_qx14_driver",
                                          "amp_orvund_qx14_driver_2",
                                          "amp_orvund_qx14_ltp",
                                          "amp_orvund_wt22_v1",
                                          "amp_orvund_wt22_v2",
                                          "dorid_2",
                                          "dorid_3",
                                          "dorid_4",
                                          "dorid_5",
                                          "dorid_6",
                                          "dorid_ltp",
                                          "amp_KR77plus_clean",
                                          "b100_merger_stage",
                                          "b100_ltp",
                                          "jcm_a",
                                          "jcm_b",
                                          "jcm_c",
                                          "jcm_d",
                                          "jcm_e",
                                          "jcm_f",
                                          "jcm_ltp" };
    const char* const afterTremolo[] = { "os45_a",
                                         "os45_b",
                                         "os45_c",
                                         "os45_d",
                                         "os45_e",
                                         "os45_f",
                                         "os45_g",
                                         "os45_h",
                                         "os45_i",
                                         "amp_h1",
                                         "amp_h2",
                                         "amp_h3",
                                         "amp_h4",
                                         "amp_h5",
                                         "amp_h6",
                                         "amp_h7",
                                         "amp_h_ltp",
                                         "amp_h_ltp_v2",
                                         "amp_ts25b",
                                         "amp_f_ltp",
                                         "amp_flathill_dual_ltp",
                                         "amp_flathill_dual_driver",
                                         "cindral_ltp",
                                         "amp_mp_ltp",
                                         "lh1000_tube1" };
    // The block starts right after this entry. If the lookup gave -1, first would be 0 and the
    // assertion would stop the test before any positions are compared.
    const int first = registryIndexOf("tubecircuit_standard_35") + 1;
    ASSERT_GT(first, 0);
    int at = first;
    // The expected index advances whether or not a name matched. One absent stage therefore also
    // fails the names after it, so the first reported name is the one to look at.
    for (auto* name : beforeTremolo)
        EXPECT_EQ(registryIndexOf(name), at++) << name;
    // With 35 names before it, the tremolo belongs at first + 35, os45_a at first + 36 and
    // lh1000_tube1 at first + 60.
    EXPECT_EQ(registryIndexOf("tube_tremolo"), at++);
    for (auto* name : afterTremolo)
        EXPECT_EQ(registryIndexOf(name), at++) << name;

    // the list the checks run over is the same sixty in the same order
    const auto models = ampStageNetlistModels();
    // The size must be exact before the loop, because i - 35 indexes the 25 names of the second
    // table. The tremolo is not in this list, so i = 34 is jcm_ltp, i = 35 is os45_a and i = 59 is
    // lh1000_tube1.
    ASSERT_EQ(models.size(), 60u);
    for (size_t i = 0; i < models.size(); ++i)
        EXPECT_STREQ(models[i]->typeName, i < 35 ? beforeTremolo[i] : afterTremolo[i - 35]);
}

TEST(AmpStageRegistration, SharedAndTwoLineCatalogueEntries)
{
    registerAllCircuitTypes();
    auto& registry = circuitRegistry::instance();
    // A lambda that returns a value cannot use ASSERT, so a failed lookup is recorded here and the
    // null pointer is still returned.
    const auto entry = [&](const char* name) {
        const auto* r = registry.find(name);
        EXPECT_NE(r, nullptr) << name;
        return r;
    };
    // Drops the first word of the search text and the space after it, so "a b c" gives "b c".
    // Entries can then be compared although their first words differ.
    const auto keywords = [](const circuitRegistration* r) {
        return r->searchText.fromFirstOccurrenceOf(" ", false, false);
    };

    // the Ordo V splitter is catalogued as the KR77 one
    const auto* ordov = entry("amp_ordov_ltp");
    const auto* kr77 = entry("amp_KR77_ltp");
    ASSERT_TRUE(ordov != nullptr && kr77 != nullptr);
    EXPECT_EQ(ordov->description, kr77->description);
    EXPECT_EQ(keywords(ordov), keywords(kr77));
    // The comparisons above would still hold if both entries changed together; this pins the
    // actual text.
    EXPECT_EQ(ordov->description, "Phase splitter. With Feedback (presence & resonance)");

    // four H gain stages share one entry
    const auto* h3 = entry("amp_h3");
    ASSERT_NE(h3, nullptr);
    for (auto* name : { "amp_h4", "amp_h5", "amp_h7" })
    {
        const auto* r = entry(name);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->description, h3->description) << name;
        EXPECT_EQ(keywords(r), keywords(h3)) << name;
        EXPECT_EQ(r->version, h3->version) << name;
    }

    // StringArray equality compares element by element, so the order of the categories matters as
    // well as their names.
    EXPECT_EQ(entry("jcm_e")->categories, juce::StringArray({ "Tube stages", "Tonestacks" }));
    EXPECT_EQ(entry("os45_g")->categories, juce::StringArray({ "Tube stages", "Tonestacks" }));
    EXPECT_EQ(entry("jcm_f")->categories, juce::StringArray({ "Opamps", "Filters" }));
    EXPECT_EQ(entry("jcm_c")->categories, juce::StringArray({ "Distortion" }));
    EXPECT_EQ(entry("dorid_ltp")->version, "141114");
    EXPECT_EQ(entry("lh1000_tube1")->version, "150203");
    EXPECT_EQ(entry("amp_h_ltp_v2")->version, "140817");

    const auto* driver = entry("amp_flathill_dual_driver");
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->categories, juce::StringArray({ "Tube stages" }));
    EXPECT_EQ(driver->version, "140618");
    // The description is checked for two words rather than in full, and contains is
    // case-sensitive.
    EXPECT_TRUE(driver->description.contains("driver") && driver->description.contains("Flathill"));
    EXPECT_TRUE(keywords(driver).contains("driver"));
}

TEST(AmpStageDefinitions, RestrictionsAliasesAndOutputImpedanceNotice)
{
    // Flattens each restriction to "parameter selector", such as "POSITION_RPOT_PRESENCE InB", in
    // the order the model holds them. The array comparisons below depend on that order.
    const auto restrictionsOf = [](const char* name) {
        auto c = makeNetlistCircuit<float>(name);
        juce::StringArray pairs;
        if (c != nullptr)
            for (const auto& [parameter, selector] : c->m_model.m_liveUpdateRestrictions)
                pairs.add(parameter + " " + selector);
        return pairs;
    };
    EXPECT_EQ(restrictionsOf("amp_KR77_ltp"),
              juce::StringArray({ "POSITION_RPOT_RESONANCE InB", "POSITION_RPOT_PRESENCE InB" }));
    EXPECT_EQ(restrictionsOf("amp_h_ltp"),
              juce::StringArray({ "POSITION_RPOT_DEEP InB", "POSITION_RPOT_PRESENCE InB", "POSITION_RPOT_VOLUME1 InA",
                                  "POSITION_RPOT_VOLUME2 InA" }));
    EXPECT_EQ(restrictionsOf("amp_KR77plus_ltp").size(), 4);
    EXPECT_EQ(restrictionsOf("jcm_ltp"), juce::StringArray({ "POSITION_RPOT_PRESENCE InB" }));
    // the volume of the DN58 splitter re-solves every path
    EXPECT_TRUE(restrictionsOf("amp_DN58_ltp").isEmpty());

    // Both lists are gathered over all the stages, so the equalities below also prove that no
    // other stage has an alias or the output impedance flag.
    juce::StringArray withAliases, notifying;
    for (const auto* m : ampStageNetlistModels())
    {
        auto c = makeNetlistCircuit<double>(m->typeName);
        ASSERT_NE(c, nullptr) << m->typeName;
        if (c->m_model.m_remeasureOutz)
            notifying.add(m->typeName);
        for (const auto& [pin, node] : c->m_model.m_nodeAliases)
            withAliases.add(juce::String(m->typeName) + " " + pin + " " + node);
    }
    EXPECT_EQ(notifying, juce::StringArray({ "b100_merger_stage" }));
    // The entries follow the order of ampStageNetlistModels, so moving a stage in that list
    // reorders this expectation too.
    EXPECT_EQ(withAliases, juce::StringArray({ "amp_KR77_v3b OutA cathode", "amp_orvund_qx14_driver OutA cathode",
                                               "amp_orvund_qx14_driver_2 OutA cathode" }));
}

TEST(AmpStageSwitches, KR77SecondStageDefaultsToLeadAndAStoredRhythmChannelWins)
{
    auto c = makeNetlistCircuit<double>("amp_KR77_v1b");
    ASSERT_NE(c, nullptr);
    // In the patterns below, the leading bar and trailing space enclose a whole element name, so
    // "|R1 " would not match R11 or R1.XU7.
    auto deck = buildLines(*c, smallSignalDeck);
    // lead: the rhythm network and its control are gone
    EXPECT_TRUE(deck.contains("|R11 ") && deck.contains("|R1.XU7 ") && deck.contains("|R2.XU7 "));
    EXPECT_FALSE(deck.contains("|R7 ") || deck.contains("|R9 ") || deck.contains("|RBRIGHT ")
                 || deck.contains("|R1.XU3 ") || deck.contains("|R2.XU3 ") || deck.contains("|C11 "));

    // Both stored positions are 0. The channel differs from the default lead position, so finding
    // 0 afterwards shows that the stored value replaced the default.
    juce::ValueTree saved("circuit");
    saved.setProperty("SWITCH_CHANNEL", 0, nullptr);
    saved.setProperty("SWITCH_BRIGHT", 0, nullptr);
    auto rhythm = makeNetlistCircuit<double>("amp_KR77_v1b", saved);
    ASSERT_NE(rhythm, nullptr);
    EXPECT_EQ((int) rhythm->getParameter("SWITCH_CHANNEL"), 0);
    deck = buildLines(*rhythm, smallSignalDeck);
    EXPECT_TRUE(deck.contains("|R1.XU3 ") && deck.contains("|R9 ") && deck.contains("|C8 "));
    // R11 and R1.XU7 belong to the lead deck checked above, and RBRIGHT is absent because the
    // stored bright switch is 0.
    EXPECT_FALSE(deck.contains("|R11 ") || deck.contains("|R1.XU7 ") || deck.contains("|RBRIGHT "));
    // crunch path at its default keeps the 470k pair, and the bleed stays
    EXPECT_TRUE(deck.contains("|R7 ") && deck.contains("|C6 ") && deck.contains("|R18 "));
    EXPECT_FALSE(deck.contains("|R8 ") || deck.contains("|C7 "));
}

// One circuit serves every step, so the order matters: each call changes only the switches it
// names and inherits the rest from the calls before it.
TEST_F(AmpStageSimulator, KR77SecondStageSwitchesShapeTheResponse)
{
    auto c = makeNetlistCircuit<double>("amp_KR77_v1b");
    ASSERT_NE(c, nullptr);
    // Stores the given positions, then rebuilds and simulates the deck. Switches left out keep
    // their last position, so a step has to restore whatever the previous one changed.
    const auto at = [&](std::initializer_list<std::pair<const char*, int>> switches) {
        for (const auto& [name, position] : switches)
            c->storeParameter(name, position, true);
        return responseOf(*c);
    };
    const auto lead = at({ { "SWITCH_CHANNEL", 1 } });
    ASSERT_GE(lead.size(), 3u) << getSimulatorStats().lastProblem;
    // The first and last probes stand for bass and treble; the size check above ensures that they
    // are different probes.
    const size_t low = 0, high = lead.size() - 1;

    // the rhythm channel with bright and the 470k crunch pair, then each switch on its own
    const auto rhythm = at({ { "SWITCH_CHANNEL", 0 }, { "SWITCH_BRIGHT", 1 }, { "SWITCH_CRUNCH_PATH", 1 } });
    ASSERT_EQ(rhythm.size(), lead.size());
    // The logarithm makes the test symmetric: a ratio of 1.06 gives 0.058 and passes, as does its
    // inverse, while 1.03 gives 0.030 and fails.
    EXPECT_GT(std::abs(std::log(rhythm[high] / lead[high])), 0.05) << "the channels sound alike";

    // bright off: R10 no longer shorted, the treble through C8 drops, the lows stay
    const auto dull = at({ { "SWITCH_BRIGHT", 0 } });
    EXPECT_LT(dull[high], rhythm[high] * 0.9);
    EXPECT_NEAR(dull[low] / rhythm[low], 1.0, 0.05);

    // crunch path 0: 2.2M with 470p in place of 470k with 270p cuts the lows harder
    const auto crunch = at({ { "SWITCH_BRIGHT", 1 }, { "SWITCH_CRUNCH_PATH", 0 } });
    // Bright is back at 1, so the crunch path is the only difference from the rhythm reference.
    EXPECT_LT(crunch[low], rhythm[low] * 0.9);

    // cathode switch 0: only the 1 uF bypass is left, so the bass loses most of its gain
    const auto k0 = at({ { "SWITCH_CRUNCH_PATH", 1 }, { "SWITCH_K1A", 0 } });
    const auto k1 = at({ { "SWITCH_K1A", 1 } });
    EXPECT_LT(k0[low], k1[low] * 0.95);
    // Requires the bass ratio to be under half the treble ratio, so an even drop in level cannot
    // pass. If treble keeps 0.9 of its level, bass must keep less than 0.45; with both at 0.4 the
    // limit would be 0.2 and the check fails.
    EXPECT_LT(k0[low] / k1[low], 0.5 * (k0[high] / k1[high]));
}
