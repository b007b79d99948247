/*
 * Compares each supply model with a row of expected values: node count, choke, pin names, registry
 * texts and reference voltage. The parameterised cases take one row at a time and look at the
 * created circuit in both precisions, its registry record, its three netlist texts and its section
 * formulas. The remaining cases run once and cover the registration order, corner frequencies
 * worked out by hand and values stored before creation. The table's order counts, because the
 * order case walks it beside the registry's records.
 */
#include "supply_fixture.h"
#include <cmath>
#include <set>

// The nine supply models as the registry and their definitions give them.
namespace
{
// n and m are the template arguments of the expected standard_powersupply: n counts the ladder's
// nodes and so the output pins, m is 1 for a model with a choke and 0 without.
struct supplyRow
{
    const char* name;
    int n, m;
    const char* pins;   // output pins, blank-separated
    const char* description;
    const char* keywords;
    double referenceVolt;
};

const supplyRow supplyRows[] = {
    { "powersupply_orangead30tc", 4, 0, "VHT VHT2 A B", "Powersupply of the Orange AD30TC", "powersupply rectifier",
      380 },
    { "powersupply_KR77", 5, 0, "VHT VHT2 A B C", "Powersupply of the Kolbet KR77", "powersupply diode", 510 },
    { "powersupply_orvund_qx14", 5, 0, "VHT VHT2 A B C", "Powersupply of the Orvund Maxiflow QX14",
      "powersupply rectifier", 480 },
    { "powersupply_b100", 4, 1, "VHT VHT2 A B", "Powersupply of the Basic 100", "powersupply diode", 470 },
    { "powersupply_flathill_dual", 5, 1, "VHT VHT2 A B C", "Powersupply of the Flathill Dual", "powersupply diode",
      490 },
    { "powersupply_cindral", 4, 1, "VHT VHT2 A B", "Powersupply of the Cindral", "powersupply diode", 490 },
    { "powersupply_ostrel45", 4, 0, "VHT VHT2 A B", "Powersupply of the Kolbet Ostrel 45", "powersupply diode", 340 },
    { "powersupply_f", 3, 1, "VHT VHT2 A", "Powersupply of the Fox AC30", "powersupply diode", 470 },
    { "powersupply_qnt", 6, 0, "VHT VHT2 A B C D", "Powersupply of the Kolbet Quarnet II", "powersupply diode", 490 },
};

juce::StringArray words(const char* text)
{
    return juce::StringArray::fromTokens(text, " ", "");
}

// The final newline is cut off before splitting, so "a\nb\n" gives two lines and no empty third
// one that would upset the comparisons.
juce::StringArray linesOf(const juce::String& text)
{
    juce::StringArray lines;
    lines.addTokens(text.upToLastOccurrenceOf("\n", false, false), "\n", "");
    return lines;
}

// Returns nullptr for an unknown name. With a juce::String on the left the comparison goes by
// text, not by pointer.
const netlistModelData* dataOf(const juce::String& name)
{
    for (const auto* d : powerSupplyNetlistModels())
        if (name == d->typeName)
            return d;
    return nullptr;
}

class SupplyModels : public ::testing::TestWithParam<supplyRow>
{
};

template <typename T>
void checkCreated(const supplyRow& row)
{
    auto c = makeNetlistCircuit<T>(row.name);
    ASSERT_NE(c, nullptr) << row.name;
    EXPECT_EQ(c->getTypeName(), row.name);
    EXPECT_EQ(c->m_model.m_kind, SPICE_KIND_SUPPLY);
    int n = 0, m = -1;
    // The lambda receives the concrete supply type, which the base pointer hides. The node count
    // is read from the size of nodeVoltage, and the choke by comparing the type with the three
    // shapes that have one; a choke supply of another size would read as 0 until it is added to
    // this list.
    ASSERT_TRUE(withSupply(*c, [&](auto& s) {
        n = (int) std::size(s.nodeVoltage);
        m = std::is_same_v<
                std::decay_t<decltype(s)>,
                standard_powersupply<
                    T, 3,
                    1>> || std::is_same_v<std::decay_t<decltype(s)>, standard_powersupply<T, 4, 1>> || std::is_same_v<std::decay_t<decltype(s)>, standard_powersupply<T, 5, 1>>
                ? 1
                : 0;
    }));
    EXPECT_EQ(n, row.n) << row.name;
    EXPECT_EQ(m, row.m) << row.name;

    EXPECT_EQ(c->getInputPinName(0), "Drain");
    for (int i = 1; i < 8; ++i)
        EXPECT_TRUE(c->getInputPinName(i).isEmpty()) << row.name << " input " << i;
    const auto pins = words(row.pins);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(c->getOutputPinName(i), i < pins.size() ? pins[i] : juce::String()) << row.name << " output " << i;

    // every presence flag stays clear: the framework's paths never run on a supply
    const auto& d = c->m_model;
    EXPECT_FALSE(d.m_hasInA || d.m_hasInB || d.m_hasOutA || d.m_hasOutB || d.m_hasOutC || d.m_hasOutD || d.m_hasOutE);
    EXPECT_TRUE(d.m_switches.empty());
    EXPECT_TRUE(d.m_nodeAliases.empty());

    // the model's reference voltage wins over the class default of 400 V
    EXPECT_EQ((double) c->getParameter("fReferenceVolt"), row.referenceVolt) << row.name;
    EXPECT_EQ((double) c->getParameter("fGridHz"), 60.0);
}

TEST_P(SupplyModels, CreatedByNameInBothPrecisions)
{
    checkCreated<float>(GetParam());
    checkCreated<double>(GetParam());
}

TEST_P(SupplyModels, RegistryRecord)
{
    const auto& row = GetParam();
    registerAllCircuitTypes();
    const auto* r = circuitRegistry::instance().find(row.name);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->searchText, juce::String(row.name) + " " + row.keywords);
    EXPECT_EQ(r->description, row.description);
    EXPECT_EQ(r->categories, juce::StringArray("Powersupplies"));
    EXPECT_EQ(r->version, "140618");
    EXPECT_NE(r->createFloat, nullptr);
    EXPECT_NE(r->createDouble, nullptr);
}

TEST_P(SupplyModels, TextsDrawOneLadder)
{
    const auto& row = GetParam();
    const auto* d = dataOf(row.name);
    ASSERT_NE(d, nullptr);
    const juce::String ac = d->smallSignalText, flat = d->withoutCapacitorsText, dc = d->dcSweepText;
    for (const auto* text : { &ac, &flat, &dc })
    {
        EXPECT_TRUE(text->startsWith("* Circuit name: " + juce::String(row.name) + "\n")) << *text;
        EXPECT_TRUE(text->endsWith("\n"));
    }

    // the text without capacitors: the same lines without those of C1, C2 ...
    juce::StringArray expectedFlat;
    // Only a C followed by a digit marks a capacitor line, so another line that merely begins with
    // C is kept. The order of lines counts too, as the arrays are compared element by element.
    for (const auto& l : linesOf(ac))
        if (! (l.startsWith("C") && juce::CharacterFunctions::isDigit(l[1])))
            expectedFlat.add(l);
    EXPECT_EQ(linesOf(flat), expectedFlat);

    // the sweep text: no source, the sweep lines appended
    juce::StringArray expectedDc;
    for (const auto& l : linesOf(ac))
        if (! l.startsWith("VA "))
            expectedDc.add(l);
    expectedDc.add("VDCINPUT dcinput 0 0");
    expectedDc.add(".dc VDCINPUT 0 1 0.1");
    EXPECT_EQ(linesOf(dc), expectedDc);

    // one load per node, a choke only where M is 1
    const auto pins = words(row.pins);
    const char* nodes[] = { "HT", "HT2", "A", "B", "C", "D" };
    // Runs over all six possible nodes, so a load line too many fails as well: a three-node model
    // must have HT, HT2 and A, and must not have B, C or D.
    for (int i = 0; i < 6; ++i)
    {
        const auto line = juce::String(supplyNodeLoadName(i)) + " " + nodes[i] + " 0 {" + supplyNodeLoadName(i) + "}";
        EXPECT_EQ(linesOf(flat).contains(line), i < row.n) << row.name << ": " << line;
    }
    EXPECT_EQ(linesOf(flat).contains("L1 N002 HT {L1}"), row.m == 1) << row.name;
    EXPECT_TRUE(linesOf(flat).contains("VA N001 0 {fReferenceVolt} AC 1"));
    EXPECT_TRUE(linesOf(flat).contains("RINPUT HT N001 {RINPUT}"));

    // every symbol in braces is a part, and every plain part is used by the texts
    std::set<std::string> symbols;
    const auto all = ac + dc + flat;
    // Collects the text between each pair of braces, so "{R4}" adds R4. The set folds repeats,
    // since the three texts share most symbols.
    for (int open = all.indexOfChar('{'); open >= 0; open = all.indexOfChar(open + 1, '{'))
        symbols.insert(all.substring(open + 1, all.indexOfChar(open, '}')).toStdString());
    std::set<std::string> plainParts;
    for (const auto& p : d->parts)
        if (p.name[0] != '<')
            plainParts.insert(p.name);
    EXPECT_EQ(symbols, plainParts) << row.name;
}

TEST_P(SupplyModels, SectionFormulasFollowTheLadder)
{
    const auto& row = GetParam();
    auto c = makeNetlistCircuit<double>(row.name);
    ASSERT_NE(c, nullptr);
    auto& model = c->m_model;
    // A ladder of n nodes has n - 1 sections between them: five nodes need <out1Hz> to <out4Hz>
    // and nothing beyond.
    for (int i = 1; i <= 6; ++i)
    {
        const auto name = "<out" + juce::String(i) + "Hz>";
        EXPECT_EQ(model.findPart(name) != nullptr, i < row.n) << row.name << " " << name;
    }
    ASSERT_NE(model.findPart("<sourceHz>"), nullptr);
    ASSERT_NE(model.findPart("<drainHz>"), nullptr);
    EXPECT_EQ(model.findPart("<out1Hz>")->m_text,
              row.m == 1 ? "{1/(TWOPI*R1*C2*(1+sqrt(L1)*PI*0.5))}" : "{1/(TWOPI*R1*C2)}");
    double q = 0.0;
    // The call returns false where the formula does not exist, so q is looked at only for models
    // with a choke.
    EXPECT_EQ(c->evaluateMetaPart("<out1q>", model, q), row.m == 1) << row.name;
    if (row.m == 1)
    {
        EXPECT_EQ(q, 2.0);
    }
    double hz = 0.0;
    for (int i = 1; i < row.n; ++i)
    {
        ASSERT_TRUE(c->evaluateMetaPart("<out" + juce::String(i) + "Hz>", model, hz));
        EXPECT_TRUE(std::isfinite(hz) && hz > 0.0) << row.name << " section " << i << ": " << hz;
    }
}

// The model name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Supplies, SupplyModels, ::testing::ValuesIn(supplyRows),
                         [](const ::testing::TestParamInfo<supplyRow>& info) { return std::string(info.param.name); });

TEST(SupplyRegistration, NineInOrderRightAfterThePowerStages)
{
    registerAllCircuitTypes();
    const auto& records = circuitRegistry::instance().getRecords();
    // Starts past the end, so a missing first model fails the range check below. The check for
    // more than 0 guards the access to first - 1.
    size_t first = records.size();
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].typeName == supplyRows[0].name)
            first = i;
    ASSERT_GT(first, 0u);
    ASSERT_LE(first + std::size(supplyRows), records.size());
    for (size_t k = 0; k < std::size(supplyRows); ++k)
        EXPECT_EQ(records[first + k].typeName, supplyRows[k].name);
    // the last of the fifteen power stages comes right before
    EXPECT_EQ(records[first - 1].typeName, "dorid_power");
}

TEST(SupplyFormulas, CornersFromTheDeclaredValues)
{
    // flathill: node C hangs on A through R4 (22 kOhm) with C5 (30 uF)
    auto flathill = makeNetlistCircuit<double>("powersupply_flathill_dual");
    ASSERT_NE(flathill, nullptr);
    EXPECT_TRUE(linesOf(dataOf("powersupply_flathill_dual")->withoutCapacitorsText).contains("R4 C A {R4}"));
    double hz = 0.0;
    ASSERT_TRUE(flathill->evaluateMetaPart("<out4Hz>", flathill->m_model, hz));
    EXPECT_NEAR(hz, 1.0 / (2.0 * juce::MathConstants<double>::pi * 22000.0 * 3e-5), 1e-9);
    EXPECT_NEAR(hz, 0.2411, 1e-4);

    // b100: RINPUT 10 Ohm into C1 + C2 = 220 uF
    auto b100 = makeNetlistCircuit<double>("powersupply_b100");
    ASSERT_TRUE(b100->evaluateMetaPart("<sourceHz>", b100->m_model, hz));
    EXPECT_NEAR(hz, 1.0 / (2.0 * juce::MathConstants<double>::pi * 10.0 * 2.2e-4), 1e-6);

    // a stored load replaces the part in the formulas
    b100->storeParameter("RLOADHT", 1000.0, true);
    // Evaluated straight after storing, without preparing again: 1000 ohms and 220 uF give about
    // 0.72 Hz.
    ASSERT_TRUE(b100->evaluateMetaPart("<drainHz>", b100->m_model, hz));
    EXPECT_NEAR(hz, 1.0 / (2.0 * juce::MathConstants<double>::pi * 1000.0 * 2.2e-4), 1e-9);
}

// Values already in the state at creation win over both the model's 510 volts and the default of
// 60 Hz.
TEST(SupplyParameters, StoredValuesStay)
{
    juce::ValueTree state("circuit");
    state.setProperty("fReferenceVolt", 123.0, nullptr);
    state.setProperty("fGridHz", 50.0, nullptr);
    auto c = makeNetlistCircuit<double>("powersupply_KR77", state);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ((double) c->getParameter("fReferenceVolt"), 123.0);
    EXPECT_EQ((double) c->getParameter("fGridHz"), 50.0);
}
}   // namespace
