/*
 * Checks how a circuit turns a formula string into a number, then how netlist numbers are printed
 * and decks are hashed. The fixture builds a fresh model from scopeModel for each test, and eval
 * hands the formula over with the model's parts and, if wanted, two lists of simulator results.
 * Tests first change that state by storing parameters, replacing the lists or wiring a stage, then
 * evaluate. Because a failed lookup and a genuine zero both come back as 0, captured messages tell
 * the two apart.
 */
#include "netlisttesthelpers.h"
#include "common/circuits/standard_digital.h"
#include "common/spice/variablescope.h"
#include <cmath>

namespace
{
// A stage upstream that reports an output impedance.
class outzSource : public standard_digital<double>
{
public:
    outzSource() : standard_digital<double>("source", 7, juce::ValueTree("circuit"), nullptr, nullptr)
    {
        outputs[0].name = "OutA";
    }
    juce::var getOutputPinInfo(int, const juce::String& key) override
    {
        // Ignores the pin index; any key other than outz, in whatever case, gets a void var.
        return key.equalsIgnoreCase("outz") ? juce::var(2200.0) : juce::var();
    }
    void updateFromParameters() override {}
    processFunction getProcessFunction(bool) override { return {}; }
};

void scopeModel(spicedefinition& d)
{
    // RPOT carries taper code 13 while RPOT_GAIN has none, so the two POSITION_ parts show a
    // tapered and a linear reading of a stored position.
    d.m_parts = { part("R1", 4700),
                  part("C1", 4.7e-8),
                  part("RX", 1000),
                  part("U1", 0, "ideal_opamp"),
                  part("RPOT", 100000, "", 13),
                  part("POSITION_RPOT", 0.5),
                  part("CPOT_A", 2e-9),
                  part("RPOT_GAIN", 50000),
                  part("POSITION_RPOT_GAIN", 0.25),
                  part("NINT", 3),
                  part("PI", 7) };   // can never be read: the constant wins
    d.m_inputPins.add("InA");
    d.m_outputPins.add("OutA");
    d.m_kind = SPICE_KIND_LINEAR;
}

struct scopeFixture : ::testing::Test
{
    std::unique_ptr<builtModel<double>> c = makeModel("scopetest", scopeModel);
    // VOutA is listed twice on purpose: the lookup must stop at the first entry, 4.25, and not
    // reach 99.
    spicenamedvalues op { { "VOutA", 4.25 }, { "IR1", 0.002 }, { "VOutA", 99.0 } };
    spicenamedvalues sweep { { "dVOutA", -3.5 } };

    double eval(const juce::String& text, bool withLists = true)
    {
        // Without lists both pointers are null, which leaves parts and parameters as the only
        // sources for a symbol.
        return c->evaluateExpression(text, c->m_model.m_parts, withLists ? &op : nullptr, withLists ? &sweep : nullptr);
    }
};
}   // namespace

TEST_F(scopeFixture, SymbolTable)
{
    // These override or extend the parts before any row is evaluated: RX then reads 3300 instead
    // of its part value 1000, and VHT exists only as a parameter.
    c->storeParameter("RX", 3300.0, true);
    c->storeParameter("VHT", 300.0, true);
    c->storeParameter("iCount", 4, true);
    c->storeParameter("NINT", 7, true);

    struct row
    {
        const char* text;
        double value;
    };
    // The compound rows combine several sources: 100000 * 0.15 + 1 = 15001 uses the tapered
    // position, and 300 * 0.5 + 4700 / 47 = 250 mixes a parameter with a part.
    const row rows[] = {
        { "pi", juce::MathConstants<double>::pi },
        { "Pi", juce::MathConstants<double>::pi },
        { "PI", juce::MathConstants<double>::pi },
        { "TWO_PI", 2 * juce::MathConstants<double>::pi },
        { "twopi", 2 * juce::MathConstants<double>::pi },
        { "R1", 4700 },     // resistor code decoded
        { "C1", 4.7e-8 },   // capacitor code decoded
        { "RX", 3300 },     // a code replaced by a plain number
        { "U1", 0 },        // a device name has no value
        { "CPOT_A", 2e-9 },
        { "NINT", 0 },   // an integer on a part that is neither R nor C
        { "RPOT", 100000 },
        { "POSITION_RPOT", 0.15 },        // taper 13 at half travel
        { "POSITION_RPOT_GAIN", 0.25 },   // untapered pot: linear
        { "RPOT*POSITION_RPOT+1", 15001 },
        { "META_OUTZ_RInA", 1 },   // nothing wired to InA
        { "META_OUTZ_RInB", 1 },   // no such input
        { "VOutA", 4.25 },         // first operating-point entry
        { "IR1", 0.002 },
        { "dVOutA", -3.5 },
        { "VHT", 300 },   // a circuit parameter that is no part
        { "VHT*0.5+R1/47", 250 },
        { "log(0)", -1e9 },
        { "LOG(exp(2))", 2 },
        { "min(3, 1, 2)", 1 },
        { "Max(3, 1, 2)", 3 },
        { "sqrt(16)", 4 },
        { "fabs(-2.5)", 2.5 },
        { "abs(-2)", 2 },
        { "sin(0)+cos(0)", 1 },
        { "-(2e3)*1.5e-3", -3 },
    };
    capturedMessages messages;
    // The tolerance is relative, with 1e-15 added so that rows expecting 0 don't end up with a
    // zero tolerance.
    for (const auto& r : rows)
        EXPECT_NEAR(eval(r.text), r.value, std::abs(r.value) * 1e-9 + 1e-15) << r.text;
    // U1 and NINT expect 0, which an unresolved name would give too; only the absence of messages
    // proves they were resolved.
    EXPECT_EQ(messages.count(), 0) << messages.messages().joinIntoString("\n");
}

TEST_F(scopeFixture, UnresolvedSymbolGivesZeroAndAMessage)
{
    capturedMessages messages;
    // Only the symbol becomes 0 and the rest is still computed: 0 * 2 + 1 = 1.
    EXPECT_EQ(eval("nosuch*2+1"), 1.0);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.messages()[0],
              "In circuit scopetest, the variable nosuch could not be resolved. "
              "This is probably due to an error is the spice netlist.");
}

TEST_F(scopeFixture, OperatingPointSymbolsNeedTheLists)
{
    capturedMessages messages;
    EXPECT_EQ(eval("VOutA", false), 0.0);
    EXPECT_TRUE(messages.any("the variable VOutA could not be resolved"));
    messages.clear();
    // a parameter of that name answers when there is no list
    c->storeParameter("VOutA", 1.5, true);
    EXPECT_EQ(eval("VOutA", false), 1.5);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(scopeFixture, SimulatorNamesAreFoundIgnoringCase)
{
    // The simulator hands back lower-case names ("V" + node, "I" + resistor, "dV", "dI");
    // the meta formulas write them as the schematic does.
    op = { { "Vouta", 4.25 }, { "Ir4", 0.003 }, { "Vcathode", 1.2 } };
    // eval passes the addresses of op and sweep, so assigning new contents here is enough. The
    // combined row then gives 0.0021 * 1000 + 1.2 = 3.3.
    sweep = { { "dIr4", 0.0021 }, { "dVouta", -35.0 } };
    struct row
    {
        const char* text;
        double value;
    };
    const row rows[] = {
        { "dIR4", 0.0021 }, { "DIR4", 0.0021 }, { "dVOutA", -35.0 },
        { "VOutA", 4.25 },  { "IR4", 0.003 },   { "dIR4*1000+VCATHODE", 3.3 },
    };
    capturedMessages messages;
    for (const auto& r : rows)
        EXPECT_NEAR(eval(r.text), r.value, 1e-12) << r.text;
    EXPECT_EQ(messages.count(), 0) << messages.messages().joinIntoString("\n");

    // Only case is ignored: another name stays unresolved.
    EXPECT_EQ(eval("dIR44"), 0.0);
    // dIR44 begins with the listed dIr4, so a prefix match would wrongly answer here. The message
    // keeps the spelling used in the formula.
    EXPECT_TRUE(messages.any("the variable dIR44 could not be resolved"));
}

TEST_F(scopeFixture, ParseAndEvaluationErrors)
{
    capturedMessages messages;
    // Unlike an unresolved symbol, a parse or evaluation error makes the whole result 0.
    EXPECT_EQ(eval("1+"), 0.0);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.messages()[0].startsWith("Spice netlist parse error: ")) << messages.messages()[0];

    messages.clear();
    EXPECT_EQ(eval("pow(2, 3)"), 0.0);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.messages()[0], "Spice netlist evaluation error: Unknown function: \"pow\"");

    messages.clear();
    // Plain double arithmetic would give NaN and infinity here; both must come back as 0, with one
    // message each.
    EXPECT_EQ(eval("sqrt(-1)"), 0.0);
    EXPECT_EQ(eval("1/0"), 0.0);
    EXPECT_EQ(messages.count(), 2);
    EXPECT_TRUE(messages.messages()[0].startsWith("Spice netlist evaluation error: "));
}

TEST_F(scopeFixture, SourceImpedanceOfTheWiredStage)
{
    outzSource source;
    // The shared label net1 ties pin InA to the source's output; unwired, the same symbol reads 1
    // in SymbolTable.
    c->setPinLabel("InA", "net1");
    c->connectInput(&source.outputs[0], "net1");
    EXPECT_EQ(eval("META_OUTZ_RInA"), 2200.0);
    EXPECT_EQ(eval("meta_outz_rInA"), 2200.0);
}

TEST_F(scopeFixture, PotWithoutCodeUsesTheLinearTaper)
{
    c->storeParameter("RPOT", 100000.0, true);   // a plain number carries no taper byte
    // The stored position comes back unchanged, where taper 13 turned the same 0.5 into 0.15.
    EXPECT_NEAR(eval("POSITION_RPOT"), 0.5, 1e-12);
    c->storeParameter("POSITION_RPOT", 1.7, true);
    EXPECT_EQ(eval("POSITION_RPOT"), 1.0);   // clamped
}

TEST(NetlistNumbers, DefaultTextFormOfADouble)
{
    struct row
    {
        double v;
        const char* text;
    };
    // Six significant digits: 510001 just fits, while 123456789 is rounded to 1.23457e+08.
    // Exponent form starts at 1e6 upwards and below 0.0001, and trailing zeros are dropped.
    const row rows[] = { { 22000, "22000" },
                         { 4.7e-8, "4.7e-08" },
                         { 1e6, "1e+06" },
                         { 510001, "510001" },
                         { 0.0001, "0.0001" },
                         { 0.00001, "1e-05" },
                         { 270, "270" },
                         { 1.5, "1.5" },
                         { -3.25, "-3.25" },
                         { 0, "0" },
                         { 123456789, "1.23457e+08" },
                         { 201.00000000000003, "201" } };
    for (const auto& r : rows)
        EXPECT_EQ(formatNetlistNumber(r.v), r.text);
}

TEST(NetlistNumbers, HashOfADeck)
{
    EXPECT_EQ(netlistHash(""), 0u);
    EXPECT_EQ(netlistHash("a"), 97u);
    // Each step multiplies the running hash by 101 and adds the next character, so order matters:
    // 97 * 101 + 98 = 9895.
    EXPECT_EQ(netlistHash("ab"), 97u * 101u + 98u);
    const juce::String deck = "* Circuit name: x\nR1 a b 1000\n.op";
    EXPECT_EQ(netlistHash(deck), referenceHash(deck.toStdString()));
    // hashCode64 returns a signed value, hence the cast. The deck is long enough for the hash to
    // wrap past 64 bits, so the overflow behaviour is compared too.
    EXPECT_EQ(netlistHash(deck), (std::uint64_t) deck.hashCode64());
}
