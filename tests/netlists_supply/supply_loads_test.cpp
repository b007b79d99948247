/*
 * Checks how a supply turns the impedance answers of the stages wired to its pins into one load
 * per node, the smallest HT load into a drop, and all loads together into node voltages. Most
 * cases step the preparation by hand: prepareStage is set, prepareStage2 gathers the loads and
 * marks the drop as pending, and a pin query in stage 3 computes what is pending. That query also
 * leaves dropDepth, sagNorm and loadScale behind, so it has to come before they are read. Stubs
 * give fixed answers until the last case, which uses a real tube stage.
 */
#include "supply_fixture.h"
#include <cmath>
#include <limits>

// Load finding, the drop and the voltage answers of a supply.
namespace
{
constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::nan("");

using kr77 = standard_powersupply<double, 5, 0>;

// One set of stage answers with the load they must give. The answers stay juce::var because the
// type decides as much as the number: a double can count, while an integer, text or void does not.
struct loadRow
{
    const char* what;
    std::vector<juce::var> answers;
    double load;
};

// Usable doubles combine as the reciprocal of the summed reciprocals of their sizes, so two
// answers of 4000 give 1 / (1/4000 + 1/4000) = 2000. When nothing usable is left, an infinite
// answer or an empty list gives 1e8, as for an open node, and the other cases give 1 ohm.
TEST(SupplyLoad, ParallelCombinationOfTheAnswers)
{
    const loadRow rows[] = {
        { "nothing connected", {}, 1e8 },
        { "only void", { juce::var() }, 1.0 },
        { "void and zero", { juce::var(), juce::var(0.0) }, 1.0 },
        { "two 4k", { 4000.0, 4000.0 }, 2000.0 },
        { "two 4k and void", { 4000.0, 4000.0, juce::var() }, 2000.0 },
        { "negative counts by size", { -4000.0, 4000.0 }, 2000.0 },
        { "integer skipped", { juce::var(4000), 1000.0 }, 1000.0 },
        { "text skipped", { juce::var("4000"), 1000.0 }, 1000.0 },
        { "NaN skipped", { nan, 1000.0 }, 1000.0 },
        { "only NaN", { nan }, 1.0 },
        { "infinite skipped", { inf, 1000.0 }, 1000.0 },
        // a cut-off stage draws nothing: never a 1 ohm short
        { "only infinite", { inf }, 1e8 },
        { "infinite and void", { -inf, juce::var() }, 1e8 },
        { "stage without a formula", { 1.0 }, 1.0 },
    };
    for (const auto& row : rows)
    {
        juce::Array<juce::var> answers;
        for (const auto& a : row.answers)
            answers.add(a);
        EXPECT_DOUBLE_EQ(parallelSupplyLoad(answers), row.load) << row.what;
    }
}

TEST(SupplyLoad, StoredPerNodeFromTheWiredStages)
{
    auto c = makeNetlistCircuit<double>("powersupply_KR77");
    auto& s = dynamic_cast<kr77&>(*c);
    // The first argument is the InZ answer, the second InZmin. The 50 of onA sits on node A and
    // must not reach RLOADHTmin: in parallel with the 1 on HT it would pull that down to 50/51,
    // about 0.98.
    loadStub a(4000.0, 1.0), b(4000.0, juce::var()), v { juce::var(), juce::var() }, onA(inf, 50.0),
        onB(juce::var(0.0));
    wireTo(s, 0, a, "VPP");
    wireTo(s, 0, b, "VPP");
    wireTo(s, 0, v, "VPP");
    wireTo(s, 2, onA, "VPP");
    wireTo(s, 3, onB, "VPP");
    // Cleared first, so that the check after prepareStage2 proves the call itself marks the drop
    // for recomputing.
    s.dropPending = false;
    s.prepareStage = 2;
    s.prepareStage2();

    EXPECT_TRUE(s.dropPending);
    // Tests the type before converting, as juce::var turns a void or an integer into a double
    // silently and a wrongly stored load could pass.
    const auto load = [&](const char* name) {
        const auto v = s.getParameters().getProperty(name);
        EXPECT_TRUE(v.isDouble()) << name;
        return (double) v;
    };
    EXPECT_DOUBLE_EQ(load("RLOADHT"), 2000.0);
    EXPECT_DOUBLE_EQ(load("RLOADHTmin"), 1.0);   // InZmin comes from HT alone
    EXPECT_DOUBLE_EQ(load("RLOADHT2"), 1e8);     // nothing wired
    EXPECT_DOUBLE_EQ(load("RLOADA"), 1e8);       // a cut-off stage
    EXPECT_DOUBLE_EQ(load("RLOADB"), 1.0);       // an answer of 0
    EXPECT_DOUBLE_EQ(load("RLOADC"), 1e8);
}

class SupplyDrop : public simulatorTest
{
};

// The drop is the divider of the smallest HT load against the source resistance, Zmin / (Zmin +
// RINPUT): 90 ohms give 90 / 100 = 0.9. A void answer counts as 1 ohm and so lands on 1 / 11, like
// the first row.
TEST_F(SupplyDrop, DividerOfTheSmallestLoad)
{
    struct row
    {
        juce::var inzMin;
        double vdrop;
    };
    // RINPUT of the KR77 supply is 10 ohms
    const row rows[] = { { 1.0, 1.0 / 11.0 }, { 90.0, 0.9 }, { 990.0, 0.99 }, { juce::var(), 1.0 / 11.0 } };
    for (const auto& r : rows)
    {
        auto c = makeNetlistCircuit<double>("powersupply_KR77");
        auto& s = dynamic_cast<kr77&>(*c);
        loadStub stage(4000.0, r.inzMin);
        wireTo(s, 0, stage, "VPP");
        s.prepareStage = 2;
        s.prepareStage2();
        s.prepareStage = 3;
        const auto v = s.getOutputPinInfo(0, "Vdrop");
        ASSERT_TRUE(v.isDouble());
        EXPECT_NEAR((double) v, r.vdrop, 1e-12) << r.inzMin.toString();
        EXPECT_NEAR((double) s.dropDepth, 1.0 - r.vdrop, 1e-12);
        // sagNorm is the reciprocal of the depth, 10 for a depth of 0.1, but 1 where the depth is
        // 0.01 or less, which keeps it bounded. The 990 ohm row sits on that limit up to rounding,
        // so the expected branch follows the depth the supply computed.
        EXPECT_NEAR((double) s.sagNorm, s.dropDepth > 0.01 ? 1.0 / (1.0 - r.vdrop) : 1.0, 1e-9);
        EXPECT_FALSE(s.dropPending);
    }
}

TEST_F(SupplyDrop, FirstStageAndNotSaggyAnswerOne)
{
    auto c = makeNetlistCircuit<double>("powersupply_KR77");
    auto& s = dynamic_cast<kr77&>(*c);
    s.storeParameter("RLOADHTmin", 1.0, true);
    s.prepareStage = 1;
    EXPECT_EQ((double) s.getOutputPinInfo(0, "Vdrop"), 1.0);
    EXPECT_TRUE(s.getProcessFunction(false).doesNothing());

    s.prepareStage = 3;
    s.dropPending = true;
    EXPECT_NEAR((double) s.getOutputPinInfo(0, "Vdrop"), 1.0 / 11.0, 1e-12);
    EXPECT_EQ(s.getProcessFunction(false).function, kr77::supplyStep());

    // Switched off after a real drop was computed, so the answer of 1 shows that saggy is looked
    // at when the pin is asked, not only when the drop is worked out.
    s.saggy = false;
    EXPECT_EQ((double) s.getOutputPinInfo(0, "Vdrop"), 1.0);
    EXPECT_TRUE(s.getProcessFunction(false).doesNothing());
    EXPECT_TRUE(s.getProcessFunction(true).doesNothing());
}

TEST(SupplyProcessChoice, ThresholdAtNinetySevenPercent)
{
    auto c = makeNetlistCircuit<double>("powersupply_KR77");
    auto& s = dynamic_cast<kr77&>(*c);
    // With nothing pending, the values written to vdrop below are used as they are. The limit is
    // exclusive: 0.97 still needs no processing, 0.9699 does, in mono as in stereo.
    s.dropPending = false;
    const struct
    {
        double vdrop;
        bool runs;
    } rows[] = { { 1.0, false }, { 0.97, false }, { 0.9699, true }, { 0.0, true } };
    for (const auto& r : rows)
    {
        s.vdrop = r.vdrop;
        for (bool mono : { true, false })
            EXPECT_EQ(s.getProcessFunction(mono).function == kr77::supplyStep(), r.runs) << r.vdrop;
    }
    using kr77f = standard_powersupply<float, 5, 0>;
    auto f = makeNetlistCircuit<float>("powersupply_KR77");
    auto& sf = dynamic_cast<kr77f&>(*f);
    sf.vdrop = 0.97f;
    EXPECT_TRUE(sf.getProcessFunction(false).doesNothing());
    sf.vdrop = 0.9699f;
    EXPECT_EQ(sf.getProcessFunction(false).function, kr77f::supplyStep());
}

class SupplyVoltage : public simulatorTest
{
};

TEST_F(SupplyVoltage, OperatingPointOfTheLoadedLadder)
{
    auto c = makeNetlistCircuit<double>("powersupply_KR77");
    auto& s = dynamic_cast<kr77&>(*c);
    loadStub a(4000.0), b(4000.0);
    wireTo(s, 0, a, "VPP");
    wireTo(s, 0, b, "VPP");
    s.prepareStage = 2;
    s.prepareStage2();
    s.prepareStage = 3;
    // the ladder by hand: 2 kOhm on HT, 100 MOhm on every other node, the series
    // resistors as declared (400 -> 390, 4000 -> 3900, 22k, 10k), 10 ohms of source
    const double series[] = { 390.0, 3900.0, 22000.0, 10000.0 };
    const double shunt[] = { 2000.0, 1e8, 1e8, 1e8, 1e8 };
    const auto parallel = [](double x, double y) { return x * y / (x + y); };
    // into[i] is the resistance seen from node i to ground: its own load in parallel with the
    // series resistor and all that follows. It depends on into[i + 1], so the loop starts at the
    // far end.
    double into[5];
    into[4] = shunt[4];
    for (int i = 3; i >= 0; --i)
        into[i] = parallel(shunt[i], series[i] + into[i + 1]);
    double expected[5];
    expected[0] = 510.0 * into[0] / (10.0 + into[0]);
    for (int i = 1; i < 5; ++i)
        expected[i] = expected[i - 1] * into[i] / (series[i - 1] + into[i]);

    for (int pin = 0; pin < 5; ++pin)
        EXPECT_NEAR((double) s.getOutputPinInfo(pin, "V"), expected[pin], 1e-3) << pin;
    EXPECT_NEAR((double) s.loadScale, 2.0 / expected[0], 1e-9);

    s.analyse(0);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR((double) s.nodeVoltage[i], expected[i], 1e-3) << i;
}

// Three kinds of answer: a node of this four-node model gives its voltage, a pin up to 7 without a
// node gives 350, and an index outside 0 to 7 gives void.
TEST_F(SupplyVoltage, MissingOrLowNodesAnswer350)
{
    auto c = makeNetlistCircuit<double>("powersupply_orangead30tc");
    auto& s = dynamic_cast<standard_powersupply<double, 4, 0>&>(*c);
    s.prepareStage = 2;
    s.prepareStage2();
    s.prepareStage = 3;
    EXPECT_NEAR((double) s.getOutputPinInfo(3, "V"), 380.0, 0.5);   // 100 MOhm loads only
    for (int pin = 4; pin < 8; ++pin)
        EXPECT_EQ((double) s.getOutputPinInfo(pin, "V"), 350.0) << pin;   // no node C and beyond
    EXPECT_TRUE(s.getOutputPinInfo(8, "V").isVoid());
    EXPECT_TRUE(s.getOutputPinInfo(-1, "V").isVoid());

    s.storeParameter("fReferenceVolt", 10.0, true);
    // Marked by hand so that the next query works with the changed reference. HT then lies near 10
    // volts, too low to be used, and the pin answers 350.
    s.dropPending = true;
    EXPECT_EQ((double) s.getOutputPinInfo(0, "V"), 350.0);
}

TEST_F(SupplyVoltage, NoUsableHtVoltageGivesNoLoadScale)
{
    auto c = makeNetlistCircuit<double>("powersupply_KR77");
    auto& s = dynamic_cast<kr77&>(*c);
    loadStub stage(4000.0, 100.0);
    wireTo(s, 0, stage, "VPP");
    s.storeParameter("fReferenceVolt", 0.0, true);
    const auto process = prepareSupply(s, 48000.0);
    EXPECT_EQ((double) s.loadScale, 0.0);

    // a drain of any size then draws nothing
    circuitOutputPort drain;
    s.setPinLabel("Drain", "drain");
    s.connectInput(&drain, "drain");
    drain.set(1e6f, 1e6f);
    for (int k = 0; k < 4800; ++k)
        process();
    EXPECT_NEAR(s.outputs[0].value[1], 1.0f, 1e-6f);

    // an operating point that is not a number: the same
    for (auto& [name, value] : s.m_model.m_operatingPoint)
        if (name.equalsIgnoreCase("VHT"))
            value = std::nan("");
    s.dropPending = true;
    // Called for its side effect: the pending computation sets loadScale anew from the altered
    // operating point.
    s.getOutputPinInfo(0, "Vdrop");
    EXPECT_EQ((double) s.loadScale, 0.0);
}

TEST_F(SupplyVoltage, SampleRatePreparationRecomputesTheDropWithoutANewRun)
{
    auto c = makeNetlistCircuit<double>("powersupply_KR77");
    auto& s = dynamic_cast<kr77&>(*c);
    loadStub stage(4000.0, 100.0);
    wireTo(s, 0, stage, "VPP");
    prepareSupply(s, 48000.0);
    const auto hash = s.m_model.m_opHash;
    ASSERT_NE(hash, 0u);
    s.sampleRate = 96000.0;
    s.prepareAtSampleRate();
    EXPECT_TRUE(s.dropPending);
    s.vdrop = 0.5;   // stale until the next query
    EXPECT_NEAR((double) s.getOutputPinInfo(1, "Vdrop"), 100.0 / 110.0, 1e-12);
    EXPECT_FALSE(s.dropPending);
    EXPECT_EQ(s.m_model.m_opHash, hash);
}

TEST_F(SupplyVoltage, NonFiniteFormulaBecomesOneWithAMessage)
{
    supplyMessages messages;
    auto c = makeNetlistCircuit<double>("powersupply_b100");
    auto& s = dynamic_cast<standard_powersupply<double, 4, 1>&>(*c);
    s.storeParameter("RINPUT", 0.0, true);   // 1 / (2 pi 0 C) is no number
    s.sampleRate = 48000.0;
    s.prepareAtSampleRate();
    EXPECT_EQ(s.sourceFilter.frequency, 1.0);
    EXPECT_TRUE(messages.mention("<sourceHz>")) << messages.messages().joinIntoString("\n");
    EXPECT_FALSE(messages.mention("<drainHz>"));
    // The drain corner does not depend on RINPUT and keeps its value, 1 / (2 pi * 0.528), about
    // 0.30 Hz.
    EXPECT_NEAR(s.drainFilter.frequency, 1.0 / (2.0 * juce::MathConstants<double>::pi * 2400.0 * 2.2e-4), 1e-9);

    // a missing formula counts as 1 without a message: the choke's Q then is 1
    messages.clear();
    auto& parts = s.m_model.m_parts;
    parts.erase(std::remove_if(parts.begin(), parts.end(), [](const spicepart& p) { return p.m_name == "<out1q>"; }),
                parts.end());
    s.prepareAtSampleRate();
    // This model's own formula gives 2, so the 1 shows the fallback at work.
    EXPECT_EQ(s.chokeFilter.q, 1.0);
    EXPECT_FALSE(messages.mention("<out1q>"));
}
}   // namespace

namespace
{
class SupplyWithStage : public simulatorTest
{
};

// A tube stage on HT, prepared as a module prepares its circuits: the stage reads its rail
// from the supply, the supply takes the stage's impedance as its load, and the stage builds
// its sagged model at the supply's drop.
TEST_F(SupplyWithStage, StageAndSupplyMeetThroughThePin)
{
    auto supply = makeNetlistCircuit<double>("powersupply_KR77");
    auto stage = makeNetlistCircuit<double>("lh1000_tube1");
    ASSERT_NE(supply, nullptr);
    ASSERT_NE(stage, nullptr);
    auto& s = dynamic_cast<kr77&>(*supply);
    wireTo(s, 0, *stage, "VPP");
    // The stage comes before the supply, so in each round it can ask the supply's pins before the
    // supply has done that step itself.
    II_circuit* circuits[] = { stage.get(), supply.get() };
    supplyMessages messages;

    for (auto* c : circuits)
    {
        c->prepareStage = 1;
        c->prepareStage1();
    }
    // the stage asked before the supply's first stage: no loads found, no drop, no message
    EXPECT_EQ((double) s.getOutputPinInfo(0, "Vdrop"), 1.0);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().joinIntoString("\n");
    const double rail = (double) s.getOutputPinInfo(0, "V");
    EXPECT_GT(rail, 400.0);
    EXPECT_DOUBLE_EQ((double) stage->getParameter("VPP"), rail);

    for (auto* c : circuits)
    {
        c->prepareStage = 2;
        c->prepareStage2();
    }
    const auto inz = stage->getInputPinInfo(1, "InZ");
    ASSERT_TRUE(inz.isDouble());
    EXPECT_GT((double) inz, 1000.0);
    EXPECT_DOUBLE_EQ((double) s.getParameters().getProperty("RLOADHT"), std::abs((double) inz));
    // the stage has no formula for its smallest impedance and answers 1 ohm
    EXPECT_DOUBLE_EQ((double) s.getParameters().getProperty("RLOADHTmin"), 1.0);

    for (int i = 0; i < 2; ++i)
    {
        circuits[i]->prepareStage = 3;
        circuits[i]->analyse(i);
    }
    EXPECT_NEAR((double) s.vdrop, 1.0 / 11.0, 1e-12);
    EXPECT_TRUE(stage->m_sagActive);
    // the supply's analysis ran after the stage's queries: it holds the voltage under the
    // stage's own load, lighter than the placeholder load of the first stage
    EXPECT_NEAR((double) s.nodeVoltage[0], (double) s.getOutputPinInfo(0, "V"), 1e-9);
    EXPECT_GT((double) s.nodeVoltage[0], rail);
}
}   // namespace
