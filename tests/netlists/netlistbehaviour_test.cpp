/*
 * Pins down exact results for named models: a circuit is made by type name, a parameter may be
 * stored, and the rebuilt deck is compared line by line or searched for elements. buildLines puts
 * "|" between lines, so a search for "|R5 " finds an element name at the start of a line and is
 * not misled by R50 or R5.XU1; the first line has no bar before it. Stored parameters stay on the
 * circuit, so later steps of a test build on earlier ones and their order counts. The registration
 * tests read one shared registry, which has to be filled before a lookup.
 */
#include "netlistchecks.h"
#include "common/netlists/tube_tremolo.h"
#include "common/spice/seriesvalue.h"

// What particular models make of their definitions: registration order and metadata,
// preferred values, switches, source-impedance names and inputs.

TEST(NetlistRegistration, ToneStacksInTableOrderThenTheTubeStages)
{
    // The registry outlives a single test, so a test that reads it registers first and does not
    // count on another test having run.
    registerAllCircuitTypes();
    const char* const toneStacks[] = { "tonestack_passive_californian",
                                       "tonestack_passive_b100_guitar",
                                       "tonestack_passive_b100_bass",
                                       "tonestack_passive_british",
                                       "tonestack_passive_fox",
                                       "tonestack_passive_jms",
                                       "tonestack_KR77",
                                       "tonestack_KR77plus_rythm",
                                       "amp_orvund_qx14_tonestack",
                                       "amp_orvund_wt22_tonestack",
                                       "amp_h_tonestack",
                                       "tonestack_passive_british_w_volume",
                                       "tonestack_passive_qnt_1st",
                                       "flathill_gain_a",
                                       "tonestack_passive_flathill_dual",
                                       "passive_tremchan_volume",
                                       "tonestack_passive_f_dual_input",
                                       "tonestack_passive_qnt_w_volume",
                                       "simple_splitter",
                                       "mp_merger_splitter",
                                       "mp_volume_treblebleed",
                                       "tonestack_ordov",
                                       "tonestack_DN58",
                                       "tonestack_clean_ordov",
                                       "tonestack_clean_DN58",
                                       "tonestack_KR77plus_clean",
                                       "dorid_tonestack",
                                       "tonestack_passive_lh1000" };
    // Positions are taken relative to the first tone stack. How many types are registered ahead of
    // it is left open, as long as there is at least one.
    const int first = registryIndexOf(toneStacks[0]);
    ASSERT_GT(first, 0);
    // The 28 names take the places first to first + 27 without a gap, so standard stage 01 has to
    // sit at first + 28 and stage 35 at first + 62.
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(registryIndexOf(toneStacks[i]), first + i) << toneStacks[i];
    // the tube stages follow: the 29th record of the two families is the first standard stage
    for (int n = 1; n <= 35; ++n)
        EXPECT_EQ(registryIndexOf(juce::String("tubecircuit_standard_") + juce::String(n).paddedLeft('0', 2)),
                  first + 27 + n);
    // Only the order is fixed here; other types may stand between stage 35 and the tremolo.
    EXPECT_GT(registryIndexOf("tube_tremolo"), registryIndexOf("tubecircuit_standard_35"));
    // registering again adds nothing
    const auto count = circuitRegistry::instance().getRecords().size();
    registerAllCircuitTypes();
    EXPECT_EQ(circuitRegistry::instance().getRecords().size(), count);
}

TEST(NetlistRegistration, CatalogueEntriesOfNote)
{
    registerAllCircuitTypes();
    const auto* fox = circuitRegistry::instance().find("tonestack_passive_fox");
    ASSERT_NE(fox, nullptr);
    // The search text is the type name, a space and then the model's keywords.
    EXPECT_EQ(fox->searchText, "tonestack_passive_fox passive ts tone stack fox vox");
    EXPECT_EQ(fox->description, "A Fox style passive tone stack.");
    EXPECT_EQ(fox->categories, juce::StringArray("Tonestacks"));

    const auto* tremolo = circuitRegistry::instance().find("tube_tremolo");
    ASSERT_NE(tremolo, nullptr);
    // A record can belong to several categories, and their order is part of the comparison.
    EXPECT_EQ(tremolo->categories, juce::StringArray({ "Tube stages", "Misc" }));
    EXPECT_EQ(tremolo->description, "Tube bias vibrato");

    EXPECT_EQ(getCircuitVersion("dorid_tonestack"), "141113");
    EXPECT_EQ(getCircuitVersion("tonestack_passive_lh1000"), "150203");
    EXPECT_EQ(getCircuitVersion("tubecircuit_standard_35"), "140618");
    EXPECT_EQ(circuitRegistry::instance().find("simple_splitter")->categories, juce::StringArray("Misc"));

    // the creators make the model of their own precision
    auto f = makeNetlistCircuit<float>("tube_tremolo");
    auto d = makeNetlistCircuit<double>("tube_tremolo");
    // The cast succeeds only for the model's own class in that precision. A general netlist
    // circuit, or one of the other precision, would give null.
    EXPECT_NE(dynamic_cast<tube_tremolo<float>*>(f.get()), nullptr);
    EXPECT_NE(dynamic_cast<tube_tremolo<double>*>(d.get()), nullptr);
}

TEST(NetlistPreferredValues, PartsActAsTheirE24Values)
{
    // british stack: R2 517000 acts as 510000, the 25 k mid pot as 24 k
    auto british = makeNetlistCircuit<double>("tonestack_passive_british");
    ASSERT_NE(british, nullptr);
    EXPECT_EQ(deckLine(*british, smallSignalDeck, "R2"), "R2 OutA 0 510000");
    // A pot's parameter is a packed code and not a number of ohms, so it is cast to a 64-bit
    // integer and decoded before it is compared.
    EXPECT_DOUBLE_EQ(decodeResistorCode((juce::int64) british->getParameter("RPOT_MID")), 24000.0);
    // The same code carries the pot's taper too, read out through unpackSeriesCode.
    EXPECT_EQ(unpackSeriesCode((juce::int64) british->getParameter("RPOT_BASS")).taper, 9);

    auto wt22 = makeNetlistCircuit<float>("amp_orvund_wt22_tonestack");
    EXPECT_DOUBLE_EQ(decodeResistorCode((juce::int64) wt22->getParameter("RPOT_BASS")), 510000.0);
    EXPECT_DOUBLE_EQ(decodeResistorCode((juce::int64) wt22->getParameter("RPOT_MID")), 51000.0);
    EXPECT_DOUBLE_EQ(decodeResistorCode((juce::int64) wt22->getParameter("RPOT_MASTER")), 1000000.0);

    auto fox = makeNetlistCircuit<double>("tonestack_passive_fox");
    EXPECT_EQ(deckLine(*fox, smallSignalDeck, "R2"), "R2 OutA 0 620000");

    // the KR77 stacks' 5.7e-10 F acts as 5.6e-10 F
    auto kr77 = makeNetlistCircuit<double>("tonestack_KR77");
    // The tolerance is far below one part in a billion. It forgives rounding in the decoder but
    // not a neighbouring E24 value, 5.1e-10 or 6.2e-10.
    EXPECT_NEAR(decodeCapacitorCode((int) kr77->getParameter("C1")), 5.6e-10, 1e-22);

    // model 05's gain pot (250 k acting as 240 k) at its default 0.6, linear taper
    auto stage05 = makeNetlistCircuit<double>("tubecircuit_standard_05");
    // The legs split 240000 ohms as 0.6 and 0.4, which is 144000 and 96000, and each has 1 ohm on
    // top, so together they make 240002.
    EXPECT_EQ(deckLine(*stage05, smallSignalDeck, "R1.XU2"), "R1.XU2 0 dcinput 144001");
    EXPECT_EQ(deckLine(*stage05, smallSignalDeck, "R2.XU2"), "R2.XU2 N002 dcinput 96001");

    // the capacitor taper scales the lead treble capacitor
    auto dorid = makeNetlistCircuit<double>("dorid_tonestack");
    // At position 1.0 the 1.5e-10 F capacitor is multiplied by 1/e, about 0.3679, which gives
    // 5.518e-11 F. At 0.0 the factor is 1 and the full value comes back, so turning the control up
    // makes the capacitor smaller.
    dorid->storeParameter("CPOT_TREBLE", 1.0, true);
    dorid->storeParameter("SWITCH_CLEAN_CHANNELS", 0, true);
    const auto c14 = deckLine(*dorid, smallSignalDeck, "C14");
    // The value is the text after the last space of the line. If C14 were left out of the deck,
    // the line would be empty, read as 0, and the check would fail.
    EXPECT_NEAR(c14.fromLastOccurrenceOf(" ", false, false).getDoubleValue(), 5.518191617571635e-11, 1e-16);
    dorid->storeParameter("CPOT_TREBLE", 0.0, true);
    EXPECT_EQ(deckLine(*dorid, smallSignalDeck, "C14"), "C14 N009 N012 1.5e-10");
}

TEST(NetlistSwitches, WT22DefaultsLeaveOutR9AndR10)
{
    auto c = makeNetlistCircuit<double>("amp_orvund_wt22_tonestack");
    ASSERT_NE(c, nullptr);
    const auto deck = buildLines(*c, smallSignalDeck);
    EXPECT_FALSE(deck.contains("|R9 "));
    EXPECT_FALSE(deck.contains("|R10 "));
    EXPECT_TRUE(deck.contains("|R5 "));
    EXPECT_TRUE(deck.contains("|R11 "));
    EXPECT_TRUE(deck.contains("|C4 "));
    EXPECT_TRUE(deck.contains("|C5 "));

    // "c4" in the list leaves out C4; position 0 of the R5 switch uses R9 and R10
    c->storeParameter("SWITCH_IS_RYTHM", 0, true);
    c->storeParameter("SWITCH_USE_R5", 0, true);
    // The switches are applied when a deck is built, so one rebuild takes up both stored
    // positions, and R9 and R10 come back without making the circuit again.
    const auto other = buildLines(*c, smallSignalDeck);
    EXPECT_FALSE(other.contains("|C4 "));
    EXPECT_FALSE(other.contains("|R5 "));
    EXPECT_FALSE(other.contains("|R11 "));
    EXPECT_TRUE(other.contains("|R9 "));
    EXPECT_TRUE(other.contains("|R10 "));

    // a position outside 0..3 leaves out nothing
    c->storeParameter("SWITCH_USE_R5", 5, true);
    // All four resistors stand in the deck together here, which neither the default nor position 0
    // gives. The other switch is still at 0.
    const auto all = buildLines(*c, smallSignalDeck);
    EXPECT_TRUE(all.contains("|R5 ") && all.contains("|R9 ") && all.contains("|R10 ") && all.contains("|R11 "));
}

TEST(NetlistSwitches, ChannelSwitchOfTheTripleStack)
{
    auto c = makeNetlistCircuit<float>("amp_h_tonestack");
    ASSERT_NE(c, nullptr);
    // channel 1 at the default: its pots stay, the other channels' pots and its own shunt go
    auto deck = buildLines(*c, smallSignalDeck);
    EXPECT_TRUE(deck.contains("|R1.XU1 ") && deck.contains("|R2.XU1 ") && deck.contains("|R1.XU7 "));
    EXPECT_FALSE(deck.contains("|R1.XU4 ") || deck.contains("|R1.XU10 ") || deck.contains("|R1.XU15 "));
    // The search includes the first node, so it means the plain resistor R1 at N005 and not the
    // pot legs named R1.XU1 and the like.
    EXPECT_FALSE(deck.contains("|R1 N005"));
    EXPECT_TRUE(deck.contains("|R2 N013") && deck.contains("|R3 N020"));
    EXPECT_TRUE(deck.contains("|R14 ") && deck.contains("|R22 ") && deck.contains("|R23 ") && deck.contains("|R24 "));

    // a stored channel wins over the default
    juce::ValueTree saved("circuit");
    saved.setProperty("SWITCH_CHANNEL", 2, nullptr);
    // The saved state is handed over at creation, under the same property name as the parameter. A
    // circuit made without it starts from the default position.
    auto restored = makeNetlistCircuit<float>("amp_h_tonestack", saved);
    EXPECT_EQ((int) restored->getParameter("SWITCH_CHANNEL"), 2);
    deck = buildLines(*restored, smallSignalDeck);
    EXPECT_TRUE(deck.contains("|R1.XU9 ") && deck.contains("|R1.XU15 "));
    // Position 2 drops R3 at N020 in the way the default drops R1 at N005: the selected channel
    // loses its own shunt, and the pots of the other channels go.
    EXPECT_FALSE(deck.contains("|R1.XU1 ") || deck.contains("|R1.XU14 ") || deck.contains("|R3 N020"));
}

TEST(NetlistSwitches, FlathillDualPlaysRedByDefaultAndR1LeavesOutNoPotLeg)
{
    auto c = makeNetlistCircuit<double>("tonestack_passive_flathill_dual");
    ASSERT_NE(c, nullptr);
    auto deck = buildLines(*c, smallSignalDeck);
    EXPECT_TRUE(deck.contains("|R1.XU1 ") && deck.contains("|R1.XU4 ") && deck.contains("|R1.XU9 "));
    EXPECT_FALSE(deck.contains("|R1.XU5 ") || deck.contains("|R1.XU8 ") || deck.contains("|R27 "));
    EXPECT_FALSE(deck.contains("|R1 N017"));

    // the orange channel, its roll-off branch ending in R1
    c->storeParameter("SWITCH_USE_RED", 0, true);
    // Moving the one switch swaps whole groups of parts, so the check looks for parts that come in
    // as well as parts that go out.
    deck = buildLines(*c, smallSignalDeck);
    EXPECT_TRUE(deck.contains("|R1.XU5 ") && deck.contains("|R27 ") && deck.contains("|R1 N017"));
    EXPECT_FALSE(deck.contains("|R23 ") || deck.contains("|R1.XU1 "));

    // "r1" leaves out the 1-ohm R1 only: the legs named R1.XU... stay
    c->storeParameter("SWITCH_TREBLE_ROLLOFF", 0, true);
    deck = buildLines(*c, smallSignalDeck);
    EXPECT_TRUE(deck.contains("|R23 "));
    EXPECT_FALSE(deck.contains("|R1 N017"));
    // An ordinary name in a switch list has to equal the whole element name, ignoring case.
    // Matching by prefix would also take R1.XU5, R1.XU6 and R1.XU7 and so remove one leg of each
    // of these pots.
    EXPECT_TRUE(deck.contains("|R1.XU5 ") && deck.contains("|R1.XU6 ") && deck.contains("|R1.XU7 "));
}

TEST(NetlistSwitches, DoridListsOverlapWithoutBringingPartsBack)
{
    auto c = makeNetlistCircuit<double>("dorid_tonestack");
    ASSERT_NE(c, nullptr);
    // Lists only take elements out. With two switches set, the deck lacks whatever either current
    // list names, so an element in both lists is simply gone, and one list cannot restore what the
    // other removed.
    c->storeParameter("SWITCH_CLEAN_CHANNELS", 0, true);
    c->storeParameter("SWITCH_MID_BOOST", 1, true);
    const auto deck = buildLines(*c, smallSignalDeck);
    EXPECT_FALSE(deck.contains("|C3 ") || deck.contains("|C8 ") || deck.contains("|C12 "));
    EXPECT_TRUE(deck.contains("|R1.XU12 ") && deck.contains("|R1.XU3 "));
}

TEST(NetlistSourceImpedance, NamesThatNoPinCarries)
{
    for (const char* key : { "flathill_gain_a", "tonestack_passive_b100_bass", "tonestack_passive_b100_guitar",
                             "tonestack_passive_californian", "tonestack_passive_jms" })
    {
        auto c = makeNetlistCircuit<double>(key);
        ASSERT_NE(c, nullptr) << key;
        EXPECT_EQ((double) c->getParameter("META_OUTZ_RIn"), c->m_model.findPart("META_OUTZ_RIn")->m_value) << key;
        // The part's name ends in "In" while the pin is called InA, so a lookup by the pin's name
        // finds no parameter. The flag below is set for this spelling as well.
        EXPECT_TRUE(c->getParameter("META_OUTZ_RInA").isVoid()) << key;
        EXPECT_TRUE(c->m_hasOutzMeta) << key;
        // nothing upstream: the source resistor is 1 ohm whatever the part holds
        c->storeParameter("META_OUTZ_RIn", 5000.0, true);
        const auto deck = buildLines(*c, smallSignalDeck);
        // Matches a line whose last two fields are the node InA and the value 1. The closing bar
        // is needed, as without it 1000 would match too.
        EXPECT_TRUE(deck.contains(" InA 1|")) << key << ": " << deck;
    }
    // model 15 reads the impedance at InB without declaring a part for it
    auto stage15 = makeNetlistCircuit<double>("tubecircuit_standard_15");
    EXPECT_TRUE(stage15->getParameter("META_OUTZ_RInB").isVoid());
    // An impedance that is read but not declared is no error: it falls back to 1 ohm and the deck
    // still builds.
    EXPECT_EQ(deckLine(*stage15, smallSignalDeck, "R3"), "R3 N005 0 1");
}

TEST(NetlistInputs, SecondInputGroundsTheFirst)
{
    auto c = makeNetlistCircuit<float>("tubecircuit_standard_21");
    ASSERT_NE(c, nullptr);
    // Pin numbers count from 0, so the two direct inputs are the fourth and fifth pins, after
    // three others.
    EXPECT_EQ(c->getInputPinName(3), "DirectInA");
    EXPECT_EQ(c->getInputPinName(4), "DirectInB");
    EXPECT_TRUE(c->m_model.m_hasDirectInA && c->m_model.m_hasDirectInB);
    const int b = smallSignalDeck | NETLIST_SECOND_INPUT;
    // In the deck for the second input, R5 ends at node 0, ground. VA is left out, which deckLine
    // shows as an empty string, and VB alone drives the network with an AC amplitude of 1, so the
    // response belongs to InB.
    EXPECT_EQ(deckLine(*c, b, "R5"), "R5 N002 0 1");
    EXPECT_EQ(deckLine(*c, b, "VA"), "");
    EXPECT_EQ(deckLine(*c, b, "VB"), "VB InB 0 SINE(0 1 100) AC 1 0");
    // the tremolo capacitor is out at the default switch position
    EXPECT_EQ(deckLine(*c, smallSignalDeck, "C1"), "");
    c->storeParameter("SWITCH_USE_TREMOLO_CAP", 1, true);
    EXPECT_EQ(deckLine(*c, smallSignalDeck, "C1"), "C1 N003 0 1e-07");
}

TEST(NetlistStages, CathodeFollowerKeepsItsLargeCouplingCapacitor)
{
    auto c = makeNetlistCircuit<double>("tubecircuit_standard_22");
    ASSERT_NE(c, nullptr);
    // 0.01 F is 10000 microfarads. The value has to reach the definition and the deck as it
    // stands, without being scaled or limited to a more usual size.
    EXPECT_EQ(c->m_model.findPart("C1")->m_value, 0.01);
    EXPECT_EQ(deckLine(*c, smallSignalDeck, "C1"), "C1 dcinput P001 0.01");
    ASSERT_EQ(c->m_model.m_nodeAliases.size(), 1u);
    // The pair's order matters: the first name is the alias entry's key and the second is the node
    // it is paired with.
    EXPECT_EQ(c->m_model.m_nodeAliases[0].first, "OutA");
    EXPECT_EQ(c->m_model.m_nodeAliases[0].second, "OutB");
    EXPECT_EQ(c->m_model.m_analysisOptions, juce::StringArray({ "pz_OutA_InA_OutC_0", "pz_OutB_InB_OutD_0" }));
    // its output-impedance deck measures at OutC
    EXPECT_TRUE(buildLines(*c, NETLIST_OUTPUT_IMPEDANCE | NETLIST_AC).endsWith("|Rout_OUTZ 0 OutC 100meg"));

    auto stage27 = makeNetlistCircuit<double>("tubecircuit_standard_27");
    ASSERT_EQ(stage27->m_model.m_nodeAliases.size(), 1u);
    EXPECT_EQ(stage27->m_model.m_nodeAliases[0].first, "cathode");
    EXPECT_EQ(stage27->getOutputPinName(1), "OutD");
}

TEST(NetlistStages, SwitchedFeedbackOfModel25AndDevicesByNameIgnoringCase)
{
    auto c = makeNetlistCircuit<double>("tubecircuit_standard_25");
    ASSERT_NE(c, nullptr);
    auto deck = buildLines(*c, NETLIST_OPERATING_POINT);
    EXPECT_FALSE(deck.contains("|R8 "));
    EXPECT_TRUE(deck.contains("|R9 "));
    c->storeParameter("SWITCH_FORCE_NO_FEEDBACK_NO_GAIN", 1, true);
    c->storeParameter("SWITCH_CAP_TO_GROUND", 1, true);
    // R8 is already out at the default positions and has to stay out after both switches move; R6
    // has to be out as well.
    deck = buildLines(*c, NETLIST_OPERATING_POINT);
    EXPECT_FALSE(deck.contains("|R8 ") || deck.contains("|R6 "));

    // model 28's "12Ax7A_DM" finds the library's 12AX7A_DM
    reportedMessages messages;
    // The collector above exists before the circuit is made, so a message from its creation counts
    // as well as one from the build.
    auto stage28 = makeNetlistCircuit<float>("tubecircuit_standard_28");
    EXPECT_EQ(stage28->buildDeck(stage28->m_model, NETLIST_DC_SWEEP, 0), netlistBuild::changed);
    EXPECT_TRUE(messages.messages().isEmpty());
    // an unknown device name is reported and refused
    stage28->storeParameter("U1", "no_such_tube", true);
    // The circuit already holds a good sweep deck at this point. The result must still be a
    // refusal, so the earlier deck does not stand in for the one that failed.
    EXPECT_EQ(stage28->buildDeck(stage28->m_model, NETLIST_DC_SWEEP, 0), netlistBuild::refused);
    EXPECT_TRUE(messages.messages().joinIntoString("\n").contains(
        "Could not find Spice source code for subcircuit: no_such_tube"));
}

TEST(NetlistStages, FloatAndDoubleBuildTheSameDecks)
{
    // The decks are compared as text, digit for digit, so part values must not be narrowed to the
    // circuit's own precision on their way into a line. Whether each build succeeds is tested per
    // model elsewhere.
    for (const auto* m : allNetlistModels())
    {
        auto f = makeNetlistCircuit<float>(m->typeName);
        auto d = makeNetlistCircuit<double>(m->typeName);
        ASSERT_NE(f, nullptr);
        ASSERT_NE(d, nullptr);
        // The casts give the braced list a single element type, which the loop needs.
        for (int flags : { smallSignalDeck, (int) NETLIST_OPERATING_POINT, (int) NETLIST_DC_SWEEP })
            EXPECT_EQ(buildLines(*f, flags), buildLines(*d, flags)) << m->typeName;
    }
}

TEST(NetlistCatalogue, KindsAndSettingsAcrossTheFamily)
{
    juce::StringArray kind1, kind2, kind7, notifying, directInputs, withAliases;
    // Whatever is neither kind 1 nor kind 2 lands in kind7, so a model of an unexpected kind shows
    // up there by name.
    for (const auto* m : allNetlistModels())
    {
        (m->kind == 1 ? kind1 : m->kind == 2 ? kind2 : kind7).add(m->typeName);
        if (m->notifyOutputImpedance)
            notifying.add(m->typeName);
        if (m->presence & (netlistHasDirectInA | netlistHasDirectInB))
            directInputs.add(m->typeName);
        if (! m->nodeAliases.empty())
            withAliases.add(m->typeName);
    }
    // The counts have to agree with each other: 26 + 36 + 2 = 64. A model added to the family
    // changes the total and one of the three groups.
    EXPECT_EQ(allNetlistModels().size(), 64u);
    EXPECT_EQ(kind1.size(), 26);
    EXPECT_EQ(kind2.size(), 36);
    EXPECT_EQ(kind7, juce::StringArray({ "tonestack_ordov", "tonestack_DN58" }));
    EXPECT_EQ(notifying, juce::StringArray("tubecircuit_standard_14"));
    EXPECT_EQ(directInputs, juce::StringArray("tubecircuit_standard_21"));
    // Comparing string arrays includes their order, so these names must follow the order of the
    // model table.
    EXPECT_EQ(withAliases, juce::StringArray({ "tubecircuit_standard_22", "tubecircuit_standard_27" }));
}
