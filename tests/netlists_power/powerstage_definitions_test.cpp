/*
 * Creates each stage by name through makeNetlistCircuit and compares its m_model with literal
 * expectations, in two groups. The parameterised tests run once per name in powerStageNames() and
 * check what the stages share: pins, flags, the three netlist texts, resolved decks and
 * parameters. The plain TESTs below them use tables of stage names and numbers for values that
 * differ between stages. Deck checks go through buildDeck, which writes lines into the model it is
 * given, and targetLines, which picks the lines for the same flags. So a deck has to be built
 * before its lines are read, and a changed parameter shows only in a deck built afterwards.
 */
#include "powerstagechecks.h"
#include <cmath>
#include <set>

// What every power stage's definition carries once the registry has made it, and what the
// decks built from it hold. No simulator runs here.
namespace
{
// The stages whose tubes sit with their cathodes on ground.
const std::set<std::string> groundedCathodes = { "standard_powerstage_KR77",    "standard_powerstage_ordov",
                                                 "standard_powerstage_b100",    "standard_powerstage_jcm900",
                                                 "standard_powerstage_h",       "standard_powerstage_flathill_dual",
                                                 "standard_powerstage_cindral", "dorid_power" };

juce::StringArray linesOf(const juce::String& text)
{
    // The last newline is cut off first because addTokens keeps empty tokens: "a\nb\n" would
    // otherwise give a third, empty line and never equal m_lines.
    juce::StringArray lines;
    lines.addTokens(text.upToLastOccurrenceOf("\n", false, false), "\n", "");
    return lines;
}

juce::String elementOf(const juce::String& line)
{
    // A line without a space comes back whole, so a bare word counts as its own element name.
    return line.upToFirstOccurrenceOf(" ", false, false);
}

bool usesNode(const juce::StringArray& lines, const juce::String& node)
{
    for (const auto& l : lines)
    {
        juce::StringArray tokens;
        tokens.addTokens(l, " ", "");
        // Index 0 is the element's own name and -1 means not found, so a match has to lie beyond
        // the first token. Whole tokens are compared, so a node whose name merely begins with the
        // one sought does not count. Lines starting with ";" are skipped.
        if (! l.startsWith(";") && tokens.indexOf(node) > 0)
            return true;
    }
    return false;
}

// The line of an element in a deck, or "".
template <typename T>
juce::String deckLine(spicecircuit<T>& c, spicemodel<T>& model, int flags, const juce::String& element, T supply = 1)
{
    // Anything but "changed" counts as a failure, also when a test asks twice in a row for the
    // same model and flags. The failure text and the empty result both read as 0 in lastNumberOf,
    // so a caller expecting a non-zero value fails on either. The supply argument takes part in
    // deducing T and must have the circuit's sample type.
    if (c.buildDeck(model, flags, 0, supply) != netlistBuild::changed)
        return "<not built>";
    for (const auto& l : *spicecircuit<T>::targetLines(model, flags))
        if (elementOf(l) == element)
            return l;
    return {};
}

double lastNumberOf(const juce::String& line)
{
    // "VHT HT 0 454.5" gives 454.5. Text that is no number gives 0 rather than an error.
    return line.fromLastOccurrenceOf(" ", false, false).getDoubleValue();
}

class PowerStageDefinition : public ::testing::TestWithParam<std::string>
{
};

TEST_P(PowerStageDefinition, KindFlagsAndPins)
{
    for (const bool doublePrecision : { false, true })
    {
        std::unique_ptr<II_circuit> owner;
        // Points into the circuit that owner holds. Moving the unique_ptr leaves the circuit at
        // its address, so d stays valid until the end of this loop pass.
        const spicedefinition* d = nullptr;
        if (doublePrecision)
        {
            auto c = makeNetlistCircuit<double>(GetParam());
            ASSERT_NE(c, nullptr);
            d = &c->m_model;
            owner = std::move(c);
        }
        else
        {
            auto c = makeNetlistCircuit<float>(GetParam());
            ASSERT_NE(c, nullptr);
            d = &c->m_model;
            owner = std::move(c);
        }
        auto& c = *owner;
        EXPECT_EQ(d->m_kind, SPICE_KIND_POWERSTAGE);
        EXPECT_TRUE(d->m_hasInA && d->m_hasOutA);
        EXPECT_FALSE(d->m_hasInB || d->m_hasOutB || d->m_hasOutC || d->m_hasOutD || d->m_hasOutE);
        EXPECT_FALSE(d->m_remeasureOutz);
        EXPECT_TRUE(d->m_switches.empty());
        EXPECT_TRUE(d->m_liveUpdateRestrictions.empty());
        EXPECT_TRUE(d->m_analysisOptions.isEmpty());

        // The closing "" is the answer expected one index past the last pin: the loops below
        // deliberately ask for input 4 and output 2.
        const char* inputs[] = { "InA", "HT", "HT2", "InA_neg", "" };
        const char* outputs[] = { "OutA", "Feedback", "" };
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(c.getInputPinName(i), inputs[i]) << i;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.getOutputPinName(i), outputs[i]) << i;
        // Order counts as well as names, since callers fetch pins by index: output 0 is OutA and
        // output 1 is Feedback.
        EXPECT_EQ(d->m_inputPins, juce::StringArray({ "InA", "HT", "HT2", "InA_neg" }));
        EXPECT_EQ(d->m_outputPins, juce::StringArray({ "OutA", "Feedback" }));
    }
}

TEST_P(PowerStageDefinition, CathodeAliasExactlyWhereNoCathodeNodeIsDrawn)
{
    auto c = makeNetlistCircuit<double>(GetParam());
    ASSERT_NE(c, nullptr);
    const auto& d = c->m_model;
    const bool grounded = groundedCathodes.count(GetParam()) != 0;
    // The extra parentheses in the comparison keep the comma inside the braces from splitting the
    // macro's arguments.
    if (grounded)
        EXPECT_EQ(d.m_nodeAliases, (spicenamepairs { { "cathode", "0" } }));
    else
        EXPECT_TRUE(d.m_nodeAliases.empty());
    // the alias stands in for a node only where the texts do not draw one
    for (const auto& n : d.m_netlists)
        EXPECT_EQ(usesNode(n.m_lines, "cathode"), ! grounded);
}

TEST_P(PowerStageDefinition, ThreeTextsOfOneStage)
{
    auto c = makeNetlistCircuit<double>(GetParam());
    ASSERT_NE(c, nullptr);
    const auto& d = c->m_model;
    const auto header = "* Circuit name: " + juce::String(GetParam());
    for (const auto& n : d.m_netlists)
    {
        // The newline belongs to the comparison: without it, the header of standard_powerstage_01b
        // would also pass for standard_powerstage_01.
        EXPECT_TRUE(n.m_text.startsWith(header + "\n"));
        EXPECT_TRUE(n.m_text.endsWith("\n"));
        EXPECT_EQ(n.m_lines, linesOf(n.m_text));
        // in every text the plates meet the transformer's half primary at OutA, fed from HT
        EXPECT_TRUE(n.m_lines.contains("RTRANNYHALF OutA HT {TRANNY_IMPEDANCE_OHM*0.5}"));
        EXPECT_TRUE(n.m_lines.contains("VHT HT 0 {VHT}"));
        EXPECT_TRUE(n.m_lines.contains("VHT2 HT2 0 {VHT2}"));
    }
    const auto& ac = d.m_netlists[SPICE_NETLIST_SMALL_SIGNAL].m_lines;
    const auto& flat = d.m_netlists[SPICE_NETLIST_OPERATING_POINT].m_lines;
    const auto& dc = d.m_netlists[SPICE_NETLIST_DC_TRANSFER].m_lines;
    EXPECT_EQ(ac[1], "VA InA 0 0 AC 1 0");

    // The operating point text has to be the small-signal text minus its capacitor lines, in the
    // same order. The VA source therefore stays in it.
    juce::StringArray acWithoutCapacitors;
    for (const auto& l : ac)
        if (! l.startsWith("C"))
            acWithoutCapacitors.add(l);
    EXPECT_EQ(flat, acWithoutCapacitors);

    // the sweep drives the grids alone: no source, no source resistor, no capacitor
    ASSERT_GE(dc.size(), 3);
    EXPECT_EQ(dc[dc.size() - 2], "VDCINPUT dcinput 0 0");
    EXPECT_EQ(dc[dc.size() - 1], ".dc VDCINPUT 0 1 0.1");
    for (const auto& l : dc)
    {
        // The space after "VA" and "R1" limits the match to those two elements, so an R10 is
        // allowed. The InA check is a plain substring search and so rules out InA_neg too.
        EXPECT_FALSE(l.startsWith("C") || l.startsWith("VA ") || l.startsWith("R1 ")) << l;
        EXPECT_FALSE(l.contains("InA")) << l;
    }
    // the tubes of each text are the device parts
    int tubes = 0;
    for (const auto& l : ac)
        if (l.startsWith("XU"))
        {
            ++tubes;
            // The part name is the element name without its X: "XU1" leaves "1" after substring(2)
            // and looks up "U1". The tube line has to end in that part's text as a separate word.
            const auto* device = d.findPart("U" + elementOf(l).substring(2));
            ASSERT_NE(device, nullptr) << l;
            EXPECT_TRUE(l.endsWith(" " + device->m_text)) << l;
        }
    EXPECT_GE(tubes, 1);
    EXPECT_LE(tubes, 3);
}

TEST_P(PowerStageDefinition, EveryDeckBuildsWithEverySymbolResolved)
{
    powerStageMessages reported;
    auto c = makeNetlistCircuit<double>(GetParam());
    ASSERT_NE(c, nullptr);
    // the small-signal deck reads the transconductances the analysis will have measured
    for (const auto& p : c->m_model.m_parts)
        if (p.m_name.startsWith("<gm"))
            c->m_model.m_gainSubstitutions.emplace_back(p.m_name.substring(1, p.m_name.length() - 1), -0.01);
    // The casts give the braced list a single type, because combining flags with | yields an int.
    for (const int flags : { (int) NETLIST_OPERATING_POINT, (int) NETLIST_DC_SWEEP, NETLIST_AC | NETLIST_POLE_ZERO,
                             NETLIST_AC | NETLIST_OUTPUT_IMPEDANCE })
    {
        ASSERT_EQ(c->buildDeck(c->m_model, flags, 0), netlistBuild::changed) << flags;
        const auto& lines = *spicecircuit<double>::targetLines(c->m_model, flags);
        // An empty deck would pass the loop below without a single check, hence the minimum size.
        EXPECT_GT(lines.size(), 5) << flags;
        for (const auto& l : lines)
        {
            // the tube models' behavioural sources keep their own expressions for the simulator
            if (l.startsWith("E") || l.startsWith("G"))
                continue;
            // A brace left over means an expression such as {VHT} was not replaced by its number.
            EXPECT_FALSE(l.containsAnyOf("{}")) << flags << ": " << l;
            EXPECT_FALSE(l.containsIgnoreCase("nan") || l.containsIgnoreCase("inf")) << flags << ": " << l;
        }
    }
    EXPECT_TRUE(reported.messages().isEmpty()) << reported.messages().joinIntoString("\n");
}

TEST_P(PowerStageDefinition, PartsBecomeParameters)
{
    auto c = makeNetlistCircuit<double>(GetParam());
    ASSERT_NE(c, nullptr);
    const auto state = c->getParameters();
    EXPECT_EQ((double) c->getParameter("fTransformerSaturation"), 1.0);
    EXPECT_EQ((double) c->getParameter("fTransformerLeakage"), 1.0);
    EXPECT_EQ((double) c->getParameter("fFeedbackGain"), 1.0);
    EXPECT_EQ((double) c->getParameter("fSpeakerInteraction"), 1.0);
    EXPECT_EQ((int) c->getParameter("iImpedanceAlgorithm"), 2);
    for (const auto& p : c->m_model.m_parts)
    {
        // Names in angle brackets, such as <HTinZmin>, are evaluated from the model and must not
        // show up as parameters.
        const bool meta = p.m_name.containsAnyOf("<>");
        EXPECT_EQ(state.hasProperty(p.m_name), ! meta) << p.m_name;
        if (! meta && p.m_text.isNotEmpty())
        {
            // The parameter keeps the part's text exactly as stored. Rounding to a preferred value
            // belongs to the deck, so a stored 250 has to read 250 here. Parts with empty text
            // need the property but are not compared.
            EXPECT_EQ(c->getParameter(p.m_name).toString(), p.m_text) << p.m_name;
        }
    }
    // the supplies and the plate load are plain numbers
    for (const char* name : { "VHT", "VHT2", "TRANNY_IMPEDANCE_OHM" })
        EXPECT_EQ((double) c->getParameter(name), c->m_model.findPart(name)->m_value) << name;
}

// The stage name becomes the test's suffix, so names have to be unique and made of letters, digits
// and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(AllPowerStages, PowerStageDefinition, ::testing::ValuesIn(powerStageNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// NaN stands for a stage that could not be made as well as for a part that yields no value.
// EXPECT_NEAR fails on NaN, so the tables below need no separate check.
double metaValue(const char* type, const char* meta)
{
    auto c = makeNetlistCircuit<double>(type);
    double v = std::numeric_limits<double>::quiet_NaN();
    if (c == nullptr || ! c->evaluateMetaPart(meta, c->m_model, v))
        return std::numeric_limits<double>::quiet_NaN();
    return v;
}
}   // namespace

TEST(PowerStageParts, TransformerGainFromTheHalfPrimary)
{
    const struct
    {
        const char* type;
        double gain;
    } cases[] = {
        { "standard_powerstage_01", -0.03162 },
        { "standard_powerstage_KR77", -0.04472 },
        { "standard_powerstage_b100", -0.04472 },
        { "standard_powerstage_flathill_dual", -0.04472 },
        { "standard_powerstage_h", -0.05164 },
        { "standard_powerstage_f", -0.03162 },
        { "standard_powerstage_fb", -0.03162 },
        { "standard_powerstage_02", -0.02108 },
        { "dorid_power", -0.04472 },
    };
    // The gain is -1 / (2 * sqrt(half primary / 8)). A half primary of 2000 ohms gives -1 / (2 *
    // sqrt(250)) = -0.03162, and 1000 ohms gives -0.04472. The tolerance is half a unit of the
    // last digit in the table.
    for (const auto& k : cases)
        EXPECT_NEAR(metaValue(k.type, "<TransformerGain>"), k.gain, 5e-6) << k.type;
}

TEST(PowerStageParts, MinimumLoadOnTheHighTension)
{
    // half the half primary, plus the cathode resistor where there is one (at its E24 value)
    const struct
    {
        const char* type;
        double ohms;
    } cases[] = {
        { "standard_powerstage_01", 1150.0 },
        { "standard_powerstage_01b", 1240.0 },
        { "standard_powerstage_02", 2490.0 },
        { "standard_powerstage_03", 1001.0 },
        { "standard_powerstage_h", 375.0 },
        { "standard_powerstage_b100", 500.0 },
        { "standard_powerstage_f", 1100.0 },
        { "standard_powerstage_fb", 1240.0 },
        { "dorid_power", 500.0 },
        { "standard_powerstage_jcm900", 1000.0 },
    };
    // For standard_powerstage_02 the half primary is 4500 ohms: half of it, 2250, plus the 240 ohm
    // cathode resistor makes 2490. The stored 250 would give 2500 and fail.
    for (const auto& k : cases)
        EXPECT_NEAR(metaValue(k.type, "<HTinZmin>"), k.ohms, 1e-9) << k.type;
}

TEST(PowerStageParts, PostLowpassOnlyInTheSingleEndedStages)
{
    // About 7529 Hz, from 4500 ohms and 4.7 nF. The factor has to be 6.28: a full 2 pi gives about
    // 7525, far outside the tolerance.
    for (const auto* type : { "standard_powerstage_02", "standard_powerstage_02b" })
        EXPECT_NEAR(metaValue(type, "<postlphz>"), 1.0 / (6.28 * 4500.0 * 4.7e-9), 0.01) << type;
    for (const auto* m : powerStageNetlistModels())
    {
        const juce::String type = m->typeName;
        if (! type.startsWith("standard_powerstage_02"))
        {
            EXPECT_TRUE(std::isnan(metaValue(m->typeName, "<postlphz>"))) << type;
        }
    }
}

TEST(PowerStageParts, ValuesActAtTheirNearestPreferredValue)
{
    // stored 250 and 700 are no E24 values: the decks use 240 and 680
    const struct
    {
        const char* type;
        const char* element;
        double ohms;
    } cases[] = {
        { "standard_powerstage_fb", "R3", 480.0 },     { "standard_powerstage_01b", "R3", 480.0 },
        { "standard_powerstage_02", "R3", 240.0 },     { "standard_powerstage_02b", "R3", 480.0 },
        { "standard_powerstage_ordov", "R29", 680.0 }, { "standard_powerstage_ordov", "R32", 680.0 },
        { "standard_powerstage_01", "R3", 150.0 },     { "standard_powerstage_h", "RTRANNYHALF", 750.0 },
    };
    // The 480 ohm entries are twice the preferred 240, so rounding comes before the doubling; 480
    // itself would round to 470.
    for (const auto& k : cases)
    {
        auto c = makeNetlistCircuit<double>(k.type);
        ASSERT_NE(c, nullptr);
        EXPECT_NEAR(lastNumberOf(deckLine(*c, c->m_model, NETLIST_OPERATING_POINT, k.element)), k.ohms, 1e-6)
            << k.type << " " << k.element;
    }
}

TEST(PowerStageParts, ToneCutPotSpansItsTrack)
{
    // two equal lines in parallel, each the track times the tapered position plus 1 ohm:
    // the full track at the top, less at every lower position
    for (const auto* type : { "standard_powerstage_f", "standard_powerstage_fb" })
    {
        // Starts a touch above the full track so that the strict less-than below also holds at
        // position 1. The positions have to run downwards, as each result becomes the next one's
        // upper limit.
        double above = 220001.0 * 1.0001;
        for (const double position : { 1.0, 0.5, 0.0 })
        {
            auto c = makeNetlistCircuit<double>(type);
            ASSERT_NE(c, nullptr);
            c->storeParameter("POSITION_RPOT_TONECUT", position, true);
            const double a = lastNumberOf(deckLine(*c, c->m_model, NETLIST_AC | NETLIST_POLE_ZERO, "R1.XU3"));
            const double b = lastNumberOf(deckLine(*c, c->m_model, NETLIST_AC | NETLIST_POLE_ZERO, "R1.XU4"));
            EXPECT_EQ(a, b) << type << " at " << position;
            if (position == 1.0)
            {
                EXPECT_NEAR(a, 220001.0, 1e-6) << type;
            }
            EXPECT_LT(a, above) << type << " at " << position;
            // The added 1 ohm keeps the line from reaching zero at position 0. This also catches a
            // deck that failed to build, where a and b would both read 0 and compare equal.
            EXPECT_GE(a, 1.0) << type << " at " << position;
            above = a;
        }
    }
}

TEST(PowerStageParts, SaggedSupplyDropsTheRailsButNotTheBias)
{
    const struct
    {
        const char* type;
        const char* biasElement;
        double bias;
    } cases[] = {
        { "standard_powerstage_03", "VBIAS", -14.0 },
        { "standard_powerstage_KR77", "VBIAS", -40.0 },
        { "dorid_power", "VBIAS", -45.0 },
    };
    for (const auto& k : cases)
    {
        auto c = makeNetlistCircuit<double>(k.type);
        ASSERT_NE(c, nullptr);
        const double ht = c->m_model.findPart("VHT")->m_value, ht2 = c->m_model.findPart("VHT2")->m_value;
        for (const int flags : { (int) NETLIST_OPERATING_POINT, (int) NETLIST_DC_SWEEP })
        {
            // The sagged deck goes into m_altModel, leaving m_model at full supply for the last
            // check. For the KR77 stage, 0.9 of 505 V is 454.5 V.
            EXPECT_NEAR(lastNumberOf(deckLine(*c, c->m_altModel, flags, "VHT", 0.9)), 0.9 * ht, 1e-9) << k.type;
            EXPECT_NEAR(lastNumberOf(deckLine(*c, c->m_altModel, flags, "VHT2", 0.9)), 0.9 * ht2, 1e-9) << k.type;
            // The bias must ignore the supply factor: scaled along with the rails, -40 V would
            // come out as -36 V.
            EXPECT_NEAR(lastNumberOf(deckLine(*c, c->m_altModel, flags, k.biasElement, 0.9)), k.bias, 1e-9) << k.type;
            // at the full supply the rails are the part values
            EXPECT_NEAR(lastNumberOf(deckLine(*c, c->m_model, flags, "VHT")), ht, 1e-9) << k.type;
        }
    }
}
