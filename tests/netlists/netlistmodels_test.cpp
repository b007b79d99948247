/*
 * Holds the models of three tables to shared rules, each model once in float and once in double.
 * Most tests work on the raw model data alone: they split the three netlist texts into lines,
 * element names and braced symbols and compare these with each other and with the parts, pins and
 * switch lists. CreatesItsDefinition instead makes the circuit, compares its definition with the
 * data, builds its decks and looks at the kernel chosen for it. Exceptions for single models are
 * named in small helpers or inside the test concerned, so a model that breaks a rule on purpose
 * needs an entry there.
 */
#include "netlistchecks.h"
#include "common/netlists/pedaldata.h"
#include "common/netlists/ampstages/ampstagedata.h"
#include "common/netlists/tube_tremolo.h"
#include <regex>
#include <set>
#include <string>
#include <tuple>

// One table over every netlist model of the family, in both precisions.
namespace
{
using modelCase = std::tuple<const netlistModelData*, bool>;

// These count as functions only when an opening parenthesis follows directly. Any other name in
// braces has to resolve to a part, a pot position or an input pin.
const char* const expressionFunctions[] = { "min", "max", "sin", "cos", "tan", "abs", "fabs", "exp", "log", "sqrt" };

bool isFunction(const std::string& name)
{
    for (auto* f : expressionFunctions)
        if (name == f)
            return true;
    return false;
}

bool hasPart(const netlistModelData& m, const juce::String& name)
{
    for (const auto& p : m.parts)
        if (name.equalsIgnoreCase(p.name))
            return true;
    return false;
}

// Pin names have to agree in case, unlike part names.
bool hasInputPin(const netlistModelData& m, const juce::String& name)
{
    for (auto* pin : m.inputPins)
        if (name == pin)
            return true;
    return false;
}

// What a symbol of a netlist expression resolves to without an operating point.
juce::String unresolvedReason(const netlistModelData& m, const juce::String& symbol)
{
    // The prefix is 11 characters long, so META_OUTZ_RInA leaves "InA". Only the pin has to exist;
    // a part of that name is not required.
    if (symbol.startsWithIgnoreCase("META_OUTZ_R"))
        return hasInputPin(m, symbol.substring(11)) ? juce::String() : "no input pin " + symbol.substring(11);
    // The prefix is 9 characters long, so POSITION_RPOT_MID leaves RPOT_MID. Both the pot and its
    // position have to be declared as parts.
    if (symbol.startsWithIgnoreCase("POSITION_"))
        return hasPart(m, symbol.substring(9)) && hasPart(m, symbol) ? juce::String() : "no pot for " + symbol;
    return hasPart(m, symbol) ? juce::String() : "no part " + symbol;
}

// Every identifier inside braces of a text.
std::vector<std::string> bracedSymbols(const char* text)
{
    std::vector<std::string> symbols;
    const std::string s(text);
    const std::regex braces(R"(\{([^}]*)\})");
    const std::regex identifier(R"([A-Za-z_][A-Za-z0-9_]*)");
    for (auto b = std::sregex_iterator(s.begin(), s.end(), braces); b != std::sregex_iterator(); ++b)
    {
        // Kept in a named string because the inner iterators point into it and would dangle on a
        // temporary.
        const std::string inner = (*b)[1];
        for (auto i = std::sregex_iterator(inner.begin(), inner.end(), identifier); i != std::sregex_iterator(); ++i)
        {
            const auto name = i->str();
            const auto end = (size_t) (i->position() + i->length());
            const bool call = end < inner.size() && inner[end] == '(';
            // An identifier right after a digit is the exponent of a number. In "{min(R1,2e6)}"
            // the scan finds min, R1 and e6: min is dropped as a call, e6 as an exponent, and only
            // R1 is kept.
            const bool exponent = i->position() > 0 && std::isdigit((unsigned char) inner[(size_t) i->position() - 1]);
            if (! (call && isFunction(name)) && ! exponent)
                symbols.push_back(name);
        }
    }
    return symbols;
}

// Follows the naming of expanded pots, whose legs are called R1.XU1 and R2.XU1. A listed "XU1" or
// "U1" stands for both legs, through the ending ".XU1", and does not touch R1.XU11. Any other name
// has to equal the whole element name, so "R1" does not mean R1.XU1.
bool namesElement(const juce::StringArray& elements, const juce::String& listed)
{
    for (const auto& e : elements)
    {
        if (listed.startsWithIgnoreCase("X")   ? e.endsWithIgnoreCase("." + listed)
            : listed.startsWithIgnoreCase("U") ? e.endsWithIgnoreCase(".X" + listed)
                                               : e.equalsIgnoreCase(listed))
            return true;
    }
    return false;
}

// Leaves out comment lines and dot commands, so only the names of real elements remain, in the
// order of the text.
juce::StringArray elementsOf(const char* text)
{
    juce::StringArray elements;
    for (const auto& l : textLines(text))
        if (! l.startsWith(";") && ! l.startsWith("*") && ! l.startsWith("."))
            elements.add(elementOf(l));
    return elements;
}

// Compares the whole first word, so supplies and VDCINPUT, which also start with V, are not taken
// for signal sources.
bool isSourceLine(const juce::String& line)
{
    return elementOf(line) == "VA" || elementOf(line) == "VB";
}

// Parts some amplifier stages declare although no text of theirs reads them.
const std::pair<const char*, const char*> declaredButUnread[] = {
    { "amp_orvund_qx14_ltp", "RPOT_RESONANCE" },
    { "amp_orvund_qx14_ltp", "POSITION_RPOT_RESONANCE" },
    { "amp_orvund_qx14_ltp", "RPOT_PRESENCE" },
    { "amp_orvund_qx14_ltp", "POSITION_RPOT_PRESENCE" },
    { "b100_merger_stage", "R7" },
    { "jcm_b", "META_OUTZ_RInB" },
    // read by the framework when it builds the small-signal netlist, not by a formula
    { "om_stage1", "SLEW_RATE" },
};

// Both the model and the part name must match exactly, including case.
bool isDeclaredButUnread(const netlistModelData& m, const juce::String& part)
{
    for (const auto& [model, name] : declaredButUnread)
        if (juce::String(model) == m.typeName && part == name)
            return true;
    return false;
}

// The merging stage sweeps both of its grids from the one DC input.
bool sweepsEveryGrid(const netlistModelData& m)
{
    // For such a model the triode lines of the sweep text may differ from the small-signal ones,
    // so only their element names are compared.
    return juce::String(m.typeName) == "b100_merger_stage";
}

std::vector<modelCase> allCases()
{
    // The cases hold pointers and no copies, so the model data has to stay in place until the
    // tests have run.
    std::vector<modelCase> cases;
    for (auto models : { allNetlistModels(), allPedalNetlistModels(), ampStageNetlistModels() })
        for (const auto* m : models)
            for (bool precisionDouble : { false, true })
                cases.emplace_back(m, precisionDouble);
    return cases;
}

class NetlistModelTable : public ::testing::TestWithParam<modelCase>
{
protected:
    const netlistModelData& model() const { return *std::get<0>(GetParam()); }
    bool isDouble() const { return std::get<1>(GetParam()); }

    template <typename T>
    void checkCircuit();
};

template <typename T>
void NetlistModelTable::checkCircuit()
{
    const auto& m = model();
    const juce::String key = m.typeName;
    auto c = makeNetlistCircuit<T>(key);
    ASSERT_NE(c, nullptr) << key;
    EXPECT_EQ(c->getTypeName(), key);

    // the definition is the model's data, exactly
    const auto& d = c->m_model;
    EXPECT_EQ(d.m_netlists[SPICE_NETLIST_SMALL_SIGNAL].m_text, juce::String(m.smallSignalText));
    EXPECT_EQ(d.m_netlists[SPICE_NETLIST_OPERATING_POINT].m_text, juce::String(m.withoutCapacitorsText));
    EXPECT_EQ(d.m_netlists[SPICE_NETLIST_DC_TRANSFER].m_text, juce::String(m.dcSweepText));
    EXPECT_EQ(d.m_kind, m.kind);
    EXPECT_EQ(d.m_nonlinear, m.kind == SPICE_KIND_TUBE || m.kind == SPICE_KIND_DRIVER);
    EXPECT_FALSE(d.m_jitterAlways);
    EXPECT_EQ(d.m_remeasureOutz, m.notifyOutputImpedance);
    EXPECT_TRUE(d.m_hasInA);
    // The sizes have to agree before the loop, which uses one index for both lists; the order of
    // the parts is checked with it.
    ASSERT_EQ(d.m_parts.size(), m.parts.size());
    for (size_t i = 0; i < m.parts.size(); ++i)
    {
        EXPECT_EQ(d.m_parts[i].m_name, juce::String(m.parts[i].name));
        // The comparison is exact for float circuits too, so the definition has to keep the value
        // as given and not round it to the circuit's precision.
        EXPECT_EQ(d.m_parts[i].m_value, m.parts[i].value);
        EXPECT_EQ(d.m_parts[i].m_text, juce::String(m.parts[i].text));
        EXPECT_EQ(d.m_parts[i].m_taper, m.parts[i].taper);
    }
    for (size_t i = 0; i < m.inputPins.size(); ++i)
        EXPECT_EQ(c->getInputPinName((int) i), juce::String(m.inputPins[i]));
    // Asking one past the last pin has to give an empty name. This catches a circuit with more
    // pins than its data lists.
    EXPECT_EQ(c->getInputPinName((int) m.inputPins.size()), "");
    for (size_t i = 0; i < m.outputPins.size(); ++i)
        EXPECT_EQ(c->getOutputPinName((int) i), juce::String(m.outputPins[i]));
    EXPECT_EQ(c->getOutputPinName((int) m.outputPins.size()), "");

    // parameters: every switch with its default, every part but the meta formulas
    for (const auto& s : m.switches)
        EXPECT_EQ((int) c->getParameter(s.name), s.defaultPosition) << s.name;
    for (const auto& p : m.parts)
    {
        const juce::String name = p.name;
        // Names that start with "<" mark the meta formulas. They stay in the definition but must
        // not appear as parameters.
        EXPECT_EQ(c->getParameter(name).isVoid(), name.startsWith("<")) << name;
    }
    // Either spelling sets the flag, but a part declared for InB alone does not.
    EXPECT_EQ(c->m_hasOutzMeta, hasPart(m, "META_OUTZ_RInA") || hasPart(m, "META_OUTZ_RIn"));

    // every deck of the model builds without a message (all symbols resolve, all devices exist)
    reportedMessages messages;
    // The collector was created after the circuit, so the messages checked below come from these
    // builds only.
    EXPECT_EQ(c->buildDeck(c->m_model, smallSignalDeck, 0), netlistBuild::changed);
    if (d.m_hasInB)
    {
        EXPECT_EQ(c->buildDeck(c->m_model, smallSignalDeck | NETLIST_SECOND_INPUT, 0), netlistBuild::changed);
    }
    EXPECT_EQ(c->buildDeck(c->m_model, NETLIST_OPERATING_POINT, 0), netlistBuild::changed);
    EXPECT_EQ(c->buildDeck(c->m_model, NETLIST_DC_SWEEP, 0), netlistBuild::changed);
    EXPECT_EQ(messages.messages().joinIntoString("\n"), "");

    // the flags select a kernel of the model's kind (never the pass-through), mono and
    // stereo; the tremolo plays its own
    if (key != "tube_tremolo")
        for (bool mono : { true, false })
        {
            const auto choice = chooseKernel(readKernelKeys<T>(*c, mono));
            EXPECT_TRUE(kernelFitsKind(choice.family, m.kind)) << key << ": " << choice.describe();
            // A default choice resolves to the pass-through kernel. Its mono setting has to be the
            // same as in the choice under test, otherwise the two functions could differ for that
            // reason alone and the check would prove nothing.
            kernelChoice none;
            none.mono = mono;
            EXPECT_NE(resolveKernel<T>(*c, choice).function, resolveKernel<T>(*c, none).function)
                << key << (mono ? " mono" : " stereo");
        }
}

TEST_P(NetlistModelTable, IsRegisteredWithItsCatalogueTexts)
{
    const auto& m = model();
    // Registers here as well, because a test can be run alone or in another order.
    registerAllCircuitTypes();
    const auto* r = circuitRegistry::instance().find(m.typeName);
    ASSERT_NE(r, nullptr) << m.typeName;
    EXPECT_EQ(r->searchText, juce::String(m.typeName) + " " + m.keywords);
    EXPECT_EQ(r->description, juce::String(m.description));
    EXPECT_EQ(r->categories, juce::StringArray::fromLines(m.category));
    EXPECT_EQ(r->version, juce::String(m.version));
    EXPECT_EQ(r->version.length(), 6);
    // The lookup is made with the name in capitals, so it has to ignore case.
    EXPECT_EQ(getCircuitVersion(juce::String(m.typeName).toUpperCase()), juce::String(m.version));
    // The six characters are also read as a number, which may not pass this bound; a model with a
    // higher version needs the bound raised with it.
    EXPECT_LE(r->version.getIntValue(), 250516);
}

TEST_P(NetlistModelTable, CreatesItsDefinition)
{
    // Turns the precision, known only at run time, into the template argument.
    if (isDouble())
        checkCircuit<double>();
    else
        checkCircuit<float>();
}

TEST_P(NetlistModelTable, TitleLinesNameTheType)
{
    const auto& m = model();
    const auto title = "* Circuit name: " + juce::String(m.typeName);
    for (auto* text : { m.smallSignalText, m.withoutCapacitorsText, m.dcSweepText })
    {
        EXPECT_EQ(textLines(text)[0], title);
        // textLines cuts the text at its last line feed, so without one at the end the final line
        // would be lost to the other tests.
        EXPECT_TRUE(juce::String(text).endsWith("\n"));
    }
}

TEST_P(NetlistModelTable, TextWithoutCapacitorsIsTheSmallSignalTextWithoutItsCLines)
{
    const auto& m = model();
    // the one model whose operating-point text also leaves out the resistor that only a
    // coupling capacitor connects
    const bool dropsCoupledResistor = juce::String(m.typeName) == "divuvaz_output";
    juce::StringArray expected;
    // Capacitors carry no current at the operating point, so their lines are the ones to go. The
    // test looks at the first word only: the title "* Circuit name" stays, because its first word
    // is "*".
    for (const auto& l : textLines(m.smallSignalText))
        if (! elementOf(l).startsWithIgnoreCase("C") && ! (dropsCoupledResistor && l == "R6 OutB N009 {R6}"))
            expected.add(l);
    EXPECT_EQ(textLines(m.withoutCapacitorsText), expected);
}

TEST_P(NetlistModelTable, DcSweepTextFollowsItsRule)
{
    const auto& m = model();
    const auto dc = textLines(m.dcSweepText);
    const auto small = textLines(m.smallSignalText);
    // The checks below index the last two lines, so a shorter text has to stop the test here.
    ASSERT_GE(dc.size(), 3);
    // transistor stages and diode gates may drive their input node itself ("VDCINPUT InA 0 0")
    if (m.kind == SPICE_KIND_CATHODE_RELATIVE || m.kind == SPICE_KIND_NOISEGATE)
    {
        EXPECT_TRUE(dc[dc.size() - 2].startsWith("VDCINPUT ") && dc[dc.size() - 2].endsWith(" 0 0"))
            << dc[dc.size() - 2];
    }
    else
    {
        EXPECT_EQ(dc[dc.size() - 2], "VDCINPUT dcinput 0 0");
    }
    // The sweep runs from 0 V to 1 V in steps of 0.1 V, which makes 11 points.
    EXPECT_EQ(dc[dc.size() - 1], ".dc VDCINPUT 0 1 0.1");
    if (m.kind == SPICE_KIND_LINEAR)
    {
        // the small-signal text without its signal sources (and, in some stages, without
        // their bias supplies), then the two sweep lines
        juce::StringArray expected;
        // A V line other than VA and VB may be missing from the sweep text. If it is there it
        // stays in the expected list, and so has to stand at its old place in the order.
        for (const auto& l : small)
            if (! isSourceLine(l) && ! (l.startsWithIgnoreCase("V") && ! dc.contains(l)))
                expected.add(l);
        expected.add("VDCINPUT dcinput 0 0");
        expected.add(".dc VDCINPUT 0 1 0.1");
        EXPECT_EQ(dc, expected);
    }
    else if (m.kind != SPICE_KIND_TUBE && m.kind != SPICE_KIND_DRIVER)
    {
        // a pedal stage's own DC network, often with nodes merged or renamed: no signal
        // source, and every subcircuit of the small-signal text is in it
        for (int i = 0; i < dc.size() - 2; ++i)
            EXPECT_FALSE(isSourceLine(dc[i])) << dc[i];
        // Nodes may have been renamed, so whole lines cannot be compared; the element names have
        // to do.
        const auto dcElements = elementsOf(m.dcSweepText);
        for (const auto& l : small)
        {
            if (l.startsWith("X"))
            {
                EXPECT_TRUE(dcElements.contains(elementOf(l))) << l;
            }
        }
    }
    else
    {
        // the stage's own DC network: lines of the small-signal text in their order,
        // every triode among them, no signal source
        int at = 0;
        // The position in the small-signal text only moves forward. If that text has R1 before R2
        // and the sweep has R2 first, the search for R1 runs off the end and fails. The last two
        // lines are the sweep's own and are left out.
        for (int i = 0; i < dc.size() - 2; ++i)
        {
            EXPECT_FALSE(isSourceLine(dc[i])) << dc[i];
            // This model's triode lines are not copies of the small-signal ones, and searching for
            // them would run to the end and fail the lines that follow.
            if (sweepsEveryGrid(m) && dc[i].startsWith("X"))
                continue;
            while (at < small.size() && small[at] != dc[i])
                ++at;
            EXPECT_LT(at, small.size()) << "not in the small-signal text, or out of order: " << dc[i];
        }
        const auto dcElements = elementsOf(m.dcSweepText);
        for (const auto& l : small)
        {
            // op-amp followers are no part of a tube's DC network
            if (l.startsWith("X") && ! l.endsWith(" ideal_opamp"))
            {
                if (sweepsEveryGrid(m))
                    EXPECT_TRUE(dcElements.contains(elementOf(l))) << l;
                else
                    EXPECT_TRUE(dc.contains(l)) << l;
            }
        }
    }
}

TEST_P(NetlistModelTable, EverySymbolResolvesAndEveryPartIsUsed)
{
    const auto& m = model();
    std::set<juce::String> used;
    for (auto* text : { m.smallSignalText, m.withoutCapacitorsText, m.dcSweepText })
        for (const auto& s : bracedSymbols(text))
        {
            const juce::String symbol(s);
            EXPECT_EQ(unresolvedReason(m, symbol), "") << symbol;
            // Stored in capitals because symbols find their parts regardless of case.
            used.insert(symbol.toUpperCase());
        }
    for (const auto& p : m.parts)
    {
        const juce::String name(p.name);
        const bool meta = name.startsWith("<");
        // A text that is not empty and not a formula in braces names a device, for example
        // "12AX7A_DM". Such parts are exempt from the check below.
        const bool device = juce::String(p.text).isNotEmpty() && ! juce::String(p.text).startsWith("{");
        // the source-impedance part that some models declare under the name of no pin
        const bool unusedSource = name == "META_OUTZ_RIn";
        // a diode's model part may stand in braces on its own line ("D1 a b {D1}")
        if (! device)
        {
            // The two sides have to be equal, so the check works both ways: an unread part needs
            // an excuse, and an excused part must really be unread. R7 of b100_merger_stage passes
            // as true on both sides; once a formula reads it, the left side turns false and its
            // entry has to go.
            EXPECT_EQ(used.count(name.toUpperCase()) == 0, meta || unusedSource || isDeclaredButUnread(m, name))
                << name;
        }
    }
}

TEST_P(NetlistModelTable, EverySwitchListNamesExistingElements)
{
    const auto& m = model();
    const auto elements = elementsOf(m.smallSignalText);
    for (const auto& s : m.switches)
    {
        EXPECT_TRUE(juce::String(s.name).startsWith("SWITCH_"));
        for (auto* list : s.removeLists)
        {
            juce::StringArray names;
            names.addTokens(list, " ", "");
            // An empty list is valid and removes nothing. Doubled spaces would otherwise leave
            // empty names that match no element.
            names.removeEmptyStrings();
            for (const auto& n : names)
                EXPECT_TRUE(namesElement(elements, n)) << s.name << ": " << n;
        }
    }
}

std::string caseName(const ::testing::TestParamInfo<modelCase>& info)
{
    // Each model appears twice, so the suffix is needed to keep the test names unique.
    return std::string(std::get<0>(info.param)->typeName) + (std::get<1>(info.param) ? "_double" : "_float");
}

INSTANTIATE_TEST_SUITE_P(AllModels, NetlistModelTable, ::testing::ValuesIn(allCases()), caseName);
}   // namespace
