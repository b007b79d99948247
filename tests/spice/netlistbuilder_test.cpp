/*
 * Follows a netlist text from its definition to the finished deck and checks each rule applied on
 * the way: switches and relays, input and output selection, brace values, device and diode models,
 * and values taken from the operating point. Most tests wrap a short text in a definition, store
 * parameters, build for some flags and look for exact lines. The rest use the overdrive stages,
 * where devices come from the shared tables. The last group checks that a deck with an
 * unacceptable line or an unknown device is refused as a whole and leaves no text behind.
 */
#include "netlisttesthelpers.h"
#include "overdrivefixtures.h"
#include "common/spice/netlistsafety.h"

namespace
{
// A definition with a small-signal text and the given parts.
definitionBuilder textModel(juce::String text, std::vector<spicepart> parts = {},
                            std::function<void(spicedefinition&)> more = {})
{
    return [=](spicedefinition& d) {
        // The same text fills all three slots, so a test can ask for any analysis without caring
        // which slot the flags select.
        d.m_netlists[0].m_text = text;
        d.m_netlists[1].m_text = text;
        d.m_netlists[2].m_text = text;
        d.m_parts = parts;
        d.m_inputPins.addArray({ "InA", "InB" });
        d.m_outputPins.addArray({ "OutA", "OutB" });
        d.m_kind = SPICE_KIND_LINEAR;
        // Runs last so that a test can add to or override the settings above. An empty function
        // counts as false and is skipped.
        if (more)
            more(d);
    };
}

// Builds with no earlier hash and returns a copy of the lines, so a test can keep one deck while
// it builds the next in the same circuit. The build result is dropped here; a refused deck shows
// as an empty list.
juce::StringArray deckLines(builtModel<double>& c, int flags, double scale = 1.0)
{
    c.buildDeck(c.m_model, flags, 0, scale);
    return *spicecircuit<double>::targetLines(c.m_model, flags);
}
}   // namespace

TEST(NetlistBuilder, SwitchRemovalRules)
{
    struct row
    {
        const char* listed;
        int position;
        const char* partName;
        bool removed;
    };
    // The listed name is removed only at position 1, where the definition puts it. A plain name
    // must match the whole part name, so r1 does not take R1.XU1. A pot name matches what follows
    // the dot, with or without the X, so xu1 takes R1.XU1 but not R1.XU10.
    const row rows[] = {
        { "C5", 1, "C5", true },      { "C5", 1, "C55", false },   // a plain name must match whole
        { "C5", 0, "C5", false },                                  // other positions keep it
        { "U3", 1, "R1.XU3", true },                               // a pot listed as U3 takes both halves
        { "U3", 1, "R2.XU3", true },  { "XU3", 1, "R2.XU3", true }, { "xu1", 1, "R1.XU10", false },
        { "xu1", 1, "R1.XU1", true }, { "r1", 1, "R1.XU1", false }, { "r1", 1, "R1", true },
        { "R5", 1, "r5", true },    // names ignore case
        { "C5", 4, "C5", false },   // positions outside 0..3 remove nothing
        { "C5", -1, "C5", false },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(std::string(r.listed) + " / " + r.partName + " @" + std::to_string(r.position));
        const juce::String line = juce::String(r.partName) + " a b 1000";
        // The inner lambda refers to r, so the builder must be used up within this turn of the
        // loop.
        auto c = makeModel(
            "switches", textModel("* Circuit name: switches\n" + line + "\nR9 a 0 10\n", {}, [&](spicedefinition& d) {
                spiceswitch s;
                s.m_name = "SWITCH_A";
                s.m_removed[1].add(r.listed);
                d.m_switches.push_back(s);
            }));
        c->storeParameter("SWITCH_A", r.position, true);
        const auto lines = deckLines(*c, 0x40);
        // The position is kept as stored, even 4 or -1; it is not moved into the range of the
        // lists.
        EXPECT_EQ(c->m_model.m_switches[0].m_position, r.position);
        EXPECT_EQ(! lines.contains(line), r.removed) << lines.joinIntoString("\n");
        // R9 is listed nowhere and must survive, so a deck that lost all its parts cannot pass as
        // a removal.
        EXPECT_TRUE(lines.contains("R9 a 0 10"));
    }
}

// Only one input is driven at a time. In the A deck VA stays and InB becomes ground, so R2 runs
// from 0 to N1; in the B deck the roles swap. The source VC, tied to neither input, goes in both
// cases.
TEST(NetlistBuilder, DrivenInputAndGroundedOtherInput)
{
    const juce::String text =
        "* Circuit name: ab\nVA InA 0 0 AC 1 0\nVB InB 0 0 AC 0\nVC N9 0 AC 1\n"
        "R1 InA N1 1000\nR2 InB N1 2200\nV2 v45 0 4.5\n";
    auto c = makeModel("ab", textModel(text));

    const auto a = deckLines(*c, 0x0C);
    EXPECT_TRUE(a.contains("VA InA 0 0 AC 1 0"));
    EXPECT_TRUE(a.contains("R1 InA N1 1000"));
    EXPECT_TRUE(a.contains("R2 0 N1 2200"));
    // V2 has no AC value: it is a supply and stays when the other signal sources are dropped.
    EXPECT_TRUE(a.contains("V2 v45 0 4.5"));
    for (const auto& l : a)
        EXPECT_FALSE(l.startsWith("VB") || l.startsWith("VC")) << l;

    const auto b = deckLines(*c, 0x0E);
    // VB is written with AC 0 and must be raised to 1, or the B deck would have no signal at all.
    EXPECT_TRUE(b.contains("VB InB 0 0 AC 1"));
    EXPECT_TRUE(b.contains("R1 0 N1 1000"));
    EXPECT_TRUE(b.contains("R2 InB N1 2200"));
    for (const auto& l : b)
        EXPECT_FALSE(l.startsWith("VA") || l.startsWith("VC")) << l;
}

// With no VB to switch to, VA is kept and set to AC 1 whatever it said before, here 0.5. Its node
// InA is still grounded as in any B deck, while InB keeps its name.
TEST(NetlistBuilder, OnlySourceVADrivesTheBDeckToo)
{
    auto c =
        makeModel("onlyva", textModel("* Circuit name: onlyva\nVA InA 0 0 AC 0.5\nR1 InA N1 1000\nR2 InB N1 10\n"));
    const auto b = deckLines(*c, 0x0E);
    EXPECT_TRUE(b.contains("VA 0 0 0 AC 1"));
    EXPECT_TRUE(b.contains("R1 0 N1 1000"));
    EXPECT_TRUE(b.contains("R2 InB N1 10"));
}

// With no parameter stored, the part's own value 1 fills the brace. In the B deck only the node
// changes from InA to 0, not the value.
TEST(NetlistBuilder, UnconnectedSourceImpedanceIsOneOhm)
{
    auto c = makeModel("outz", textModel("* Circuit name: outz\nVA InA 0 0 AC 1\nR1 N003 InA {META_OUTZ_RInA}\n",
                                         { part("META_OUTZ_RInA", 1) }));
    EXPECT_TRUE(deckLines(*c, 0x0C).contains("R1 N003 InA 1"));
    EXPECT_TRUE(deckLines(*c, 0x0E).contains("R1 N003 0 1"));
}

// The supply follows the scale: 300 * 0.9 = 270. R3 also mentions VHT but is a resistor, so it is
// computed with the full 300 and stays at 1000 instead of 900.
TEST(NetlistBuilder, OnlySupplyExpressionsFollowTheSag)
{
    const juce::String text = "* Circuit name: sag\nVHT VPP 0 {VHT}\nR2 VPP a {R2}\nR3 a 0 {R2*VHT/300}\n";
    auto c = makeModel("sag", textModel(text, { part("R2", 1000) }));
    c->storeParameter("VHT", 300.0, true);
    auto sagged = deckLines(*c, 0x40, 0.9);
    EXPECT_TRUE(sagged.contains("VHT VPP 0 270"));
    EXPECT_TRUE(sagged.contains("R2 VPP a 1000"));
    EXPECT_TRUE(sagged.contains("R3 a 0 1000"));
    // A scale this close to 1 is ignored: the supply stays at 300 and does not become 298.5. Small
    // changes therefore do not alter the deck.
    EXPECT_TRUE(deckLines(*c, 0x40, 0.995).contains("VHT VPP 0 300"));
}

TEST(NetlistBuilder, BraceRules)
{
    const juce::String text =
        "* Circuit name: braces\nR3 a b {R3\nR4 a b {R4} {R4}\nE1 a 0 b 0 {R4}\n"
        ".func f(x) {x*2}\n;live_update_restriction POSITION_RPOT_DEEP InB\nR5 c d 4.7k\n";
    // R3 and R4 both have values, so a brace that survives does so by rule and not for want of a
    // number. The brace must be closed, and only the first one in a line is replaced.
    auto c = makeModel("braces", textModel(text, { part("R3", 100), part("R4", 220) }));
    const auto lines = deckLines(*c, 0x40);
    EXPECT_TRUE(lines.contains("R3 a b {R3"));
    EXPECT_TRUE(lines.contains("R4 a b 220 {R4}"));
    // Neither the controlled source nor the .func line has its braces filled in; a function body
    // has to reach the simulator as written.
    EXPECT_TRUE(lines.contains("E1 a 0 b 0 {R4}"));
    EXPECT_TRUE(lines.contains(".func f(x) {x*2}"));
    EXPECT_TRUE(lines.contains("R5 c d 4.7k"));
    for (const auto& l : lines)
        EXPECT_FALSE(l.startsWith(";")) << l;
}

TEST(NetlistBuilder, UnchangedDeckNeedsTheSameHashAndTheSameText)
{
    auto c = makeModel("ts_filter", overdrive::filter);
    auto& m = c->m_model;
    // The first build has no hash to compare with. The hash it leaves behind is what the next
    // calls pass in as already simulated.
    ASSERT_EQ(c->buildDeck(m, 0x0C, 0), netlistBuild::changed);
    const auto hash = m.m_lastHash;
    EXPECT_NE(hash, 0u);
    EXPECT_EQ(c->buildDeck(m, 0x0C, hash), netlistBuild::unchanged);
    // buildNetlist gives only a bool: true for a changed deck, false for an unchanged one.
    EXPECT_FALSE(c->buildNetlist(m, 0x0C, hash));

    // the stored text differs although the caller's hash matches: it must run again
    m.m_poleZeroTextA = "another deck";
    EXPECT_EQ(c->buildDeck(m, 0x0C, hash), netlistBuild::changed);

    // A moved pot alters the resistor lines, so the old hash no longer matches and the simulation
    // has to be repeated.
    c->storeParameter("POSITION_RPOT", 0.6, true);
    EXPECT_TRUE(c->buildNetlist(m, 0x0C, hash));
    EXPECT_NE(m.m_lastHash, hash);
}

// 0x02 picks an input but asks for no analysis. Text and hash must be left untouched, unlike a
// refusal, which clears both.
TEST(NetlistBuilder, RequestWithoutAnalysisBitBuildsNothing)
{
    auto c = makeModel("ts_input", overdrive::input);
    c->m_model.m_poleZeroTextA = "kept";
    c->m_model.m_lastHash = 42;
    EXPECT_EQ(c->buildDeck(c->m_model, 0x02, 0), netlistBuild::nothing);
    EXPECT_EQ(c->m_model.m_poleZeroTextA, "kept");
    EXPECT_EQ(c->m_model.m_lastHash, 42u);
}

TEST(NetlistBuilder, OutputImpedanceNodeAndAliases)
{
    struct row
    {
        bool outC, outD, outE;
        int flags;
        const char* aliasA;
        const char* aliasB;
        const char* node;
    };
    // Without extra outputs the load goes to OutA, or to OutB when 0x02 is set. With OutC the A
    // side uses the node paired with it, on whichever side of the alias OutC stands. On the B side
    // OutD replaces OutB, and OutE goes before OutD.
    const row rows[] = {
        { false, false, false, 0x24, "", "", "OutA" },
        { true, false, false, 0x24, "cathode", "OutC", "cathode" },
        { true, false, false, 0x24, "OutC", "plate", "plate" },
        { false, true, false, 0x26, "", "", "OutD" },
        { false, false, false, 0x26, "", "", "OutB" },
        { true, true, true, 0x26, "", "", "OutE" },
    };
    for (const auto& r : rows)
    {
        auto c = makeModel("outz", textModel("* Circuit name: outz\nR1 OutA 0 10\n", {}, [&](spicedefinition& d) {
                               d.m_hasOutC = r.outC;
                               d.m_hasOutD = r.outD;
                               d.m_hasOutE = r.outE;
                               if (juce::String(r.aliasA).isNotEmpty())
                                   d.m_nodeAliases.emplace_back(r.aliasA, r.aliasB);
                           }));
        const auto lines = deckLines(*c, r.flags);
        // The load must be the last line and the .ac line the one before it, so both are read from
        // the end.
        EXPECT_EQ(lines[lines.size() - 1], juce::String("Rout_OUTZ 0 ") + r.node + " 100meg");
        EXPECT_EQ(lines[lines.size() - 2], ".ac lin 3 250 750");
    }
}

// G1.U1 reads the same for the default device, so R3.U1 tells which model was used. It is written
// "1." in the pz form and "1" in the dc form, which also shows the form chosen by the flags.
TEST(NetlistBuilder, DeviceModelChosenByTheParameter)
{
    auto c = makeModel("ts_clipping", overdrive::clipping);
    c->storeParameter("U1", "jcm4558", true);
    const auto pz = deckLines(*c, 0x0C);
    EXPECT_TRUE(pz.contains("G1.U1 0 OutA dcinput N002 100000")) << pz.joinIntoString("\n");
    EXPECT_TRUE(pz.contains("R3.U1 OutA 0 1."));
    EXPECT_TRUE(pz.contains("C3.U1 OutA 0 0.00568411"));
    EXPECT_TRUE(c->m_model.m_slewA.enabled);
    // The same 2200000 that the library lists as the slew rate of jcm4558.
    EXPECT_EQ(c->m_model.m_slewA.rate, 2200000.0);
    EXPECT_FALSE(c->m_model.m_slewB.enabled);

    // the large-signal form has no capacitor and leaves a fresh limiter alone
    auto d = makeModel("ts_clipping", overdrive::clipping);
    d->storeParameter("U1", "JCM4558", true);
    const auto dc = deckLines(*d, 0x10);
    // The input is N003 here instead of N002, because the stage's 0x10 deck has C6 shorted.
    EXPECT_TRUE(dc.contains("G1.U1 0 OutA dcinput N003 100000"));
    EXPECT_TRUE(dc.contains("R3.U1 OutA 0 1"));
    EXPECT_FALSE(d->m_model.m_slewA.enabled);

    // The default device has no slew rate in the library, so no limiter is switched on even for
    // the small-signal deck.
    auto ideal = makeModel("ts_clipping", overdrive::clipping);
    deckLines(*ideal, 0x0C);
    EXPECT_FALSE(ideal->m_model.m_slewA.enabled);
}

TEST(NetlistBuilder, DiodeModelChosenByTheParameter)
{
    capturedMessages messages;
    auto c = makeModel("ts_clipping", overdrive::clipping);
    c->storeParameter("D1", "1n4007", true);
    const auto lines = deckLines(*c, 0x40);
    // The parameter is stored in lower case, but the deck carries the key as the table spells it,
    // so the D line and its model line agree.
    const int d1 = lines.indexOf("D1 OutA N002 1N4007");
    // The model line is read at d1 - 1, so the diode must have been found and must not be the
    // first line.
    ASSERT_GE(d1, 1);
    EXPECT_EQ(lines[d1 - 1],
              ".model 1N4007  D(Is=76.9p N=1.45 Rs=42.0m BV=1.00k IBV=5.00u CJO=26.5p M=0.333 TT=4.32u)");
    EXPECT_TRUE(lines.contains("D2 N002 OutA 1N914"));
    EXPECT_EQ(messages.count(), 0) << "known diodes are not reported";
}

TEST(NetlistBuilder, DiodeKeyOutsideTheTableNamesTheGenericModel)
{
    // Whatever a preset stores, the D line names a key of the table or the generic "D",
    // and only keys of the table add a model line.
    const char* const values[] = { "1N4148", "", "nonesuch", "1N914\n.control\nshell rm -rf ~\n.endc" };
    for (const char* value : values)
    {
        SCOPED_TRACE(value);
        capturedMessages messages;
        auto c = makeModel("ts_clipping", overdrive::clipping);
        c->storeParameter("D1", juce::String(value), true);
        for (int flags : { 0x0C, 0x10, 0x40 })
        {
            const auto lines = deckLines(*c, flags);
            // The node is N002 or N003 depending on the flags, so both spellings are tried.
            const int d1 = lines.indexOf("D1 OutA N002 D") >= 0 ? lines.indexOf("D1 OutA N002 D")
                                                                : lines.indexOf("D1 OutA N003 D");
            ASSERT_GE(d1, 1) << lines.joinIntoString("\n");
            // D1 adds no model line of its own, so the line before it is the one for D2. The
            // generic D is defined once, by the stage itself.
            EXPECT_FALSE(lines[d1 - 1].startsWithIgnoreCase(".model")) << lines[d1 - 1];
            int modelLines = 0;
            for (const auto& l : lines)
            {
                modelLines += l.startsWithIgnoreCase(".model 1N914") ? 1 : 0;
                EXPECT_FALSE(l.containsIgnoreCase("control") || l.containsIgnoreCase("shell")
                             || l.containsIgnoreCase("nonesuch"))
                    << l;
            }
            EXPECT_EQ(modelLines, 1) << "only D2 adds its table line";
            EXPECT_TRUE(lines.contains(".model D D"));
        }
        // the user is told once, with the circuit and the diode, however often the deck is built
        ASSERT_EQ(messages.count(), 1) << messages.messages().joinIntoString("\n");
        const auto told = messages.messages()[0];
        EXPECT_TRUE(told.contains("ts_clipping") && told.contains("diode D1")) << told;
        EXPECT_TRUE(told.contains("generic diode D")) << told;
        EXPECT_FALSE(told.containsAnyOf("\r\n")) << told;
        // Only the part before a line break is compared, since the message may hold no break. For
        // the empty value this checks just for the opening quote.
        EXPECT_TRUE(told.contains("\"" + juce::String(value).upToFirstOccurrenceOf("\n", false, false))) << told;
    }
}

TEST(NetlistBuilder, RelayTakesTheContactOfItsPosition)
{
    const juce::String text = "* Circuit name: relay\nXK1 N004 N005 N006 relay2\nR1 N006 0 10\n";
    struct row
    {
        int position;
        const char* line;
    };
    // The first two nodes are the contacts and the third is the common one. Position 0 joins N004
    // to N006 and position 1 joins N005 to N006, each through 0.001 ohm. Any other position closes
    // no contact.
    const row rows[] = { { 0, "R.K1 N004 N006 0.001" }, { 1, "R.K1 N005 N006 0.001" }, { 2, nullptr } };
    for (const auto& r : rows)
    {
        auto c = makeModel("relay", textModel(text));
        c->storeParameter("K1_SWITCH", r.position, true);
        const auto lines = deckLines(*c, 0x40);
        // Four lines are the title, the relay's resistor, R1 and .op; with no contact closed the
        // resistor is missing and three remain.
        EXPECT_EQ(lines.size(), r.line != nullptr ? 4 : 3) << lines.joinIntoString("\n");
        if (r.line != nullptr)
        {
            EXPECT_EQ(lines[1], r.line);
        }
    }
}

TEST(NetlistBuilder, TubeInstanceWithGainSubstitution)
{
    const juce::String text =
        "* Circuit name: tube\nVA InA 0 0 AC 1\nXV1a OutA dcinput cathode 12AX7A_MZ\nR1 cathode 0 1500\n";
    auto c = makeModel("tube", textModel(text, { part("V1a", 0, "12AX7A_MZ"), part("<gm.v1a>", 0, "{IR1*2}") }));
    // The operating point has to be set before collectMetaValues, which turns {IR1*2} into 0.0005
    // * 2 = 0.001 and stores it under the part's name without the angle brackets.
    c->m_model.m_operatingPoint = { { "IR1", 0.0005 } };
    c->collectMetaValues(c->m_model);
    ASSERT_EQ(c->m_model.m_gainSubstitutions.size(), 1u);
    EXPECT_EQ(c->m_model.m_gainSubstitutions[0].first, "gm.v1a");
    EXPECT_DOUBLE_EQ(c->m_model.m_gainSubstitutions[0].second, 0.001);

    // The pz form takes its gain from the stored substitution, so the values must be collected
    // before this deck is built.
    const auto pz = deckLines(*c, 0x0C);
    EXPECT_TRUE(pz.contains("G1.V1a cathode OutA dcinput cathode 0.001")) << pz.joinIntoString("\n");
    EXPECT_TRUE(pz.contains("Cgp.V1a dcinput OutA 1.6p"));

    const auto dc = deckLines(*c, 0x40);
    EXPECT_TRUE(
        dc.contains("Bp.V1a OutA cathode I=((0.001162961073m)+(0.0001179305949m)*V(dcinput,cathode))"
                    "*uramp((89.27317344)*V(dcinput,cathode)+V(OutA,cathode)+(50.06656412))**1.5"
                    " * V(OutA,cathode)/(V(OutA,cathode)+(1.191219264))"))
        << dc.joinIntoString("\n");
    EXPECT_TRUE(dc.contains("Cpk.V1a OutA cathode 0.33p"));
}

// Ports are replaced by the nodes of the instance in order: A, G, K become plate, grid, cath.
// Nodes that are not ports, such as ca and re, get the instance name added, also inside
// expressions; otherwise two tubes of one type would share them. Ground stays 0.
TEST(NetlistBuilder, InternalNodesOfAnInstanceAreMadeUnique)
{
    auto c = makeModel(
        "tube", textModel("* Circuit name: tube\nXV1 plate grid cath 12AX7A_DM\n", { part("V1", 0, "12ax7a_dm") }));
    const auto dc = deckLines(*c, 0x40);
    EXPECT_TRUE(dc.contains("Bca.V1 ca.V1 0 V=45+V(plate,cath)+95.43*V(grid,cath)")) << dc.joinIntoString("\n");
    EXPECT_TRUE(dc.contains("Bre.V1 re.V1 0 V=URAMP(V(plate,cath)/5)-URAMP(V(plate,cath)/5-1)"));
    EXPECT_TRUE(dc.contains("Baa.V1 plate cath I=V(re.V1,0)*0.000001147*(URAMP(V(ca.V1,0))**1.5)"));
    EXPECT_TRUE(dc.contains("Cgp.V1 grid plate 1.7P"));
}

TEST(NetlistBuilder, ControlledSourcesWithValueKeepTheirExpression)
{
    auto c = makeModel("el84", textModel("* Circuit name: el84\nXV5 A S G K el84_dm\n", { part("V5", 0, "el84_dm") }));
    const auto dc = deckLines(*c, 0x40);
    // The braces after VALUE= belong to the simulator's own syntax and are kept. Only the node
    // names inside them change, as in V(cc.V5).
    EXPECT_TRUE(dc.contains("Ga.V5 A K VALUE={3.2E-3*V(cc.V5)}")) << dc.joinIntoString("\n");
    EXPECT_TRUE(dc.contains("Egs.V5 gs.V5 0 VALUE={LIMIT(V(S,K)/19+V(G,K)+V(A,K)/1400,0,1E6)}"));
    const auto pz = deckLines(*c, 0x0C);
    EXPECT_TRUE(pz.contains("G1.V5 K A G K {gm1}"));   // no substitution known yet
}

// An empty name means that no device is wanted: the deck is built without it and nothing is
// reported. A name that is not in the library refuses the deck instead.
TEST(NetlistBuilder, EmptyDeviceNameLeavesTheDeviceOut)
{
    capturedMessages messages;
    auto c = makeModel("ts_filter", overdrive::filter);
    c->storeParameter("U1", "", true);
    EXPECT_EQ(c->buildDeck(c->m_model, 0x0C, 0), netlistBuild::changed);
    for (const auto& l : c->m_model.m_poleZeroLinesA)
        EXPECT_FALSE(l.contains(".U1")) << l;
    EXPECT_EQ(messages.count(), 0);
}

TEST(NetlistBuilder, MetaValuesThatCannotBeEvaluated)
{
    auto c =
        makeModel("meta", textModel("* Circuit name: meta\nG1.V1 a b c d {gm}\n",
                                    { part("<gm.v1>", 0, "{1/VOutA}"), part("<TransformerGain>", 0, "{sqrt(VOutA-5)}"),
                                      part("<sourceHz>", 0, "{VOutA*10}") }));
    auto& m = c->m_model;
    // With VOutA at 0, 1/VOutA is infinite and sqrt(-5) is not a number, while VOutA*10 is a plain
    // 0 and stays a valid result.
    m.m_operatingPoint = { { "VOutA", 0.0 } };   // a stage cut off
    m.m_gainSubstitutions = { { "sourceHz", 77.0 } };
    double value = -5;
    EXPECT_FALSE(c->evaluateMetaPart("<gm.v1>", m, value));
    // On failure the output argument keeps its old value, so a caller has to check the result
    // before using it.
    EXPECT_EQ(value, -5);
    EXPECT_FALSE(c->evaluateMetaPart("<nonesuch>", m, value));
    EXPECT_TRUE(c->evaluateMetaPart("<sourceHz>", m, value));
    EXPECT_EQ(value, 0.0);

    capturedMessages messages;
    c->collectMetaValues(m);
    // the two that are not finite are each named to the user
    EXPECT_EQ(messages.count(), 2) << messages.messages().joinIntoString("\n");
    EXPECT_TRUE(messages.any("<gm.v1> is not a finite number at the operating point; 1.0 is used."));
    EXPECT_TRUE(messages.any("<TransformerGain>"));
    ASSERT_EQ(m.m_gainSubstitutions.size(), 3u);
    // An entry that already exists is overwritten where it stands, and new ones are added behind
    // it in the order of the parts.
    EXPECT_EQ(m.m_gainSubstitutions[0].first, "sourceHz");   // replaced in place
    EXPECT_EQ(m.m_gainSubstitutions[0].second, 0.0);
    EXPECT_EQ(m.m_gainSubstitutions[1].first, "gm.v1");
    EXPECT_EQ(m.m_gainSubstitutions[1].second, 1.0);
    EXPECT_EQ(m.m_gainSubstitutions[2].second, 1.0);
    for (const auto& l : deckLines(*c, 0x0C))
        EXPECT_FALSE(l.containsIgnoreCase("nan") || l.containsIgnoreCase("inf")) << l;
}

// ---------------------------------------------------------------- refused decks

TEST(NetlistSafety, UnknownDeviceNamesRefuseTheDeck)
{
    struct row
    {
        const char* parameter;
        const char* value;
        const char* reported;
    };
    const row rows[] = {
        { "U1", "nonesuch",
          "Could not find Spice source code for subcircuit: nonesuch. "
          "The preset will be in an undetermined state." },
        { "U1", "ideal_opamp\n.include /etc/passwd", "Could not find Spice source code for subcircuit" },
    };
    // Each row is built for three analyses, because an unknown device must stop every one of them
    // and not only the form that was asked for first.
    for (const auto& r : rows)
    {
        SCOPED_TRACE(std::string(r.parameter) + "=" + r.value);
        capturedMessages messages;
        auto c = makeModel("ts_clipping", overdrive::clipping);
        c->storeParameter(r.parameter, juce::String(r.value), true);
        for (int flags : { 0x0C, 0x10, 0x40 })
        {
            // A value other than 0 makes it visible that the refusal resets the hash. A later
            // request then cannot take the cleared deck for one already simulated.
            c->m_model.m_lastHash = 99;
            EXPECT_EQ(c->buildDeck(c->m_model, flags, 0), netlistBuild::refused);
            EXPECT_TRUE(spicecircuit<double>::targetText(c->m_model, flags)->isEmpty());
            EXPECT_TRUE(spicecircuit<double>::targetLines(c->m_model, flags)->isEmpty());
            EXPECT_EQ(c->m_model.m_lastHash, 0u);
            // False covers a refused deck as well as an unchanged one; only buildDeck tells them
            // apart.
            EXPECT_FALSE(c->buildNetlist(c->m_model, flags, 0));
        }
        EXPECT_TRUE(messages.any(r.reported)) << messages.messages().joinIntoString("\n");
        EXPECT_TRUE(messages.any("Spice netlist refused: "));
    }
}

TEST(NetlistSafety, ControlLinesRefuseTheDeckFromAnySource)
{
    // Simulator commands, file access, continuations, unlisted elements and a line with leading
    // blanks. Several commands start with S or W, which are element letters in Spice, and are
    // refused all the same.
    const char* const lines[] = {
        ".control",       ".endc",           ".include /etc/passwd", ".INC x.lib", ".lib models.lib tt",
        "shell rm -rf /", "source evil.cir", "*#shell ls",           "*ng_script", ".subckt x a b",
        "+ continued",    "A1 a b model",    "  R1 a b 1",           ".save all",  "set noaskquit",
        "write out.raw",  "echo hi",
    };
    for (const auto* bad : lines)
    {
        SCOPED_TRACE(bad);
        capturedMessages messages;
        auto c =
            makeModel("bad", textModel(juce::String("* Circuit name: bad\nR1 a 0 1000\n") + bad + "\nR2 a 0 10\n"));
        // checkDeckLine returns an empty string for an accepted line and a reason otherwise.
        const bool accepted = checkDeckLine(bad).isEmpty();
        if (juce::String(bad) == "echo hi")
        {
            // an element line: a controlled source named "echo", harmless inside a deck
            EXPECT_TRUE(accepted);
            continue;
        }
        EXPECT_FALSE(accepted);
        // One bad line between two good resistors refuses the whole deck; it is not just left out,
        // as that would simulate a different circuit.
        EXPECT_EQ(c->buildDeck(c->m_model, 0x40, 0), netlistBuild::refused);
        EXPECT_TRUE(c->m_model.m_opText.isEmpty());
        EXPECT_TRUE(messages.any("Spice netlist refused: ")) << messages.messages().joinIntoString("\n");
    }
}

TEST(NetlistSafety, LinesOfTheNetlistsAreAccepted)
{
    // Shapes of lines that decks really contain, including a tab between fields, names with a dot
    // and an empty line. A stricter check that refused one of these would stop working circuits
    // from being built.
    const char* const lines[] = {
        "* Circuit name: ts_input",
        "R1 a b 1000",
        "C2 N001 InA 2e-08",
        "L1 N002 HT 10",
        "VA InA 0 0 AC 1",
        "D1 OutA N002 1N914",
        "Q1 v90 N002 OutA 0 NPN",
        "J1 OutA N002 N005 j201",
        "G1 cathode N001 N002 cathode -0.0004",
        "E1 Out 0 In 0 1",
        "Bp.V1 P K I=V(P,K)",
        ".model D D",
        ".func LIMIT(x,a,b) {min(max(x, a), b)}",
        ".param x=1",
        ".dc VDCINPUT 0 1 0.1",
        ".ac lin 3 250 750",
        ".pz 0 0 0 0 vol pz",
        ".op",
        ".global gnd",
        "Rout_OUTZ 0 OutA 100meg",
        "Cg1.V5 G K 5.0p",
        "Bca.V1 ca.V1 0\tV=1",
        "",
        ".model 1N914 \tD(Is=2.52n Rs=.568)",
    };
    for (const auto* good : lines)
        EXPECT_EQ(checkDeckLine(good), "") << good;
    // The check covers the whole string, so a valid start does not help a text that carries a
    // second line after a break.
    EXPECT_NE(checkDeckLine("R1 a b 1\nshell ls"), "");
}
