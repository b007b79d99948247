/*
 * Checks pedal and preamp netlist models at two levels: the text of the decks they build, and what
 * the simulator answers when it runs those decks. The simulator tests go through a fixture that
 * calls useSimulatorHelper first, then create a circuit by type name, store switch and pot values,
 * build a deck and hand its lines to a run together with the model's node aliases. Parameters have
 * to be stored before the build, because the run sees just the lines the build left in the model.
 * The helpers return an empty result or zero when a build or run fails, so callers check sizes
 * before indexing. The registration, switch, diode and source-resistor tests set up no simulator
 * and look at registry order or deck lines.
 */
#include "netlistchecks.h"
#include "tests/support/simulator_helper.h"
#include "common/netlists/pedaldata.h"
#include "common/spice/bridge/spicebridge.h"
#include <cmath>

// The pedal and preamp stages through the simulator: every deck solves, and a few stages
// show the behaviour their circuits are built for.
namespace
{
class PedalSimulator : public ::testing::Test
{
protected:
    void SetUp() override { useSimulatorHelper(); }
};

// Takes the model as a test parameter, so each pedal model is a test case of its own and one
// failing deck does not hide the others.
class PedalDecks : public ::testing::TestWithParam<const netlistModelData*>
{
protected:
    void SetUp() override { useSimulatorHelper(); }
};

// Repacks the definition's alias pairs into the container the analysis runs take; the result is
// built anew from the model at each call.
spicenodealiases aliasesOf(const spicedefinition& d)
{
    return spicenodealiases(d.m_nodeAliases.begin(), d.m_nodeAliases.end());
}

// The response of one path at every probe frequency; empty when the run failed.
std::vector<std::complex<double>> pathResponse(spicecircuit<double>& c, bool secondInput, int slot)
{
    spiceprobes probes;
    spicepolezero pz;
    // The slot has to be marked as wanted before the run, since its responses are what the
    // function returns.
    probes.paths[slot].wanted = true;
    const int flags = smallSignalDeck | (secondInput ? NETLIST_SECOND_INPUT : 0);
    // Only a refusal counts as failure here; any other build result goes on to the run, so the
    // function can be called again on a circuit whose deck is already built.
    if (c.buildDeck(c.m_model, flags, 0) == netlistBuild::refused)
        return {};
    // Lines and source name must belong to the same input: the deck built with
    // NETLIST_SECOND_INPUT is read from the B lines and driven at InB, the other from the A lines
    // at InA.
    const auto& lines = secondInput ? c.m_model.m_poleZeroLinesB : c.m_model.m_poleZeroLinesA;
    if (runPoleZeroNetlist(lines, secondInput ? "InB" : "InA", probes, pz, aliasesOf(c.m_model)) != 0)
        return {};
    return probes.paths[slot].responses;
}

// Probe frequencies are 20, 40, 250, 500 and 750 Hz; index 2 is 250 Hz.
constexpr size_t at250Hz = 2;
// The highest index used, so a size check against it guarantees at least five responses and covers
// at250Hz too.
constexpr size_t at750Hz = 4;

TEST_P(PedalDecks, Solve)
{
    const auto& m = *GetParam();
    auto c = makeNetlistCircuit<double>(m.typeName);
    ASSERT_NE(c, nullptr);
    const auto& d = c->m_model;

    // the small-signal paths of every input, as the pole-zero passes run them
    for (bool second : { false, true })
    {
        // A model without a second input has no InB deck to solve, so just the first pass applies
        // to it.
        if (second && ! d.m_hasInB)
            continue;
        const int slot = second ? SPICE_PATH_INB_OUTA : SPICE_PATH_INA_OUTA;
        const auto r = pathResponse(*c, second, slot);
        // An empty response stands for a refused build or a failed run; stopping here also keeps
        // the loop below from passing without having checked a value.
        ASSERT_FALSE(r.empty()) << getSimulatorStats().lastProblem;
        for (const auto& h : r)
        {
            EXPECT_TRUE(std::isfinite(std::abs(h)));
            // The floor is -180 dB, so a path that solves but carries practically no signal, such
            // as a broken connection, still fails.
            EXPECT_GT(std::abs(h), 1e-9);
        }
    }

    // the stages with a transfer curve or an operating point solve those decks too
    if (m.kind == SPICE_KIND_LINEAR || m.kind == SPICE_KIND_OPAMP || m.kind == SPICE_KIND_PHASER)
        return;
    // Reached only by kinds other than linear, op-amp and phaser, which have returned above.
    spiceoperatingpoint op;
    ASSERT_EQ(c->buildDeck(c->m_model, NETLIST_OPERATING_POINT, 0), netlistBuild::changed);
    EXPECT_EQ(runOperatingPointNetlist(c->m_model.m_opLines, op, aliasesOf(d)), 0) << getSimulatorStats().lastProblem;
    EXPECT_FALSE(op.empty());
}

std::vector<const netlistModelData*> pedalModels()
{
    const auto all = allPedalNetlistModels();
    return { all.begin(), all.end() };
}

INSTANTIATE_TEST_SUITE_P(AllPedalModels, PedalDecks, ::testing::ValuesIn(pedalModels()),
                         [](const ::testing::TestParamInfo<const netlistModelData*>& info) {
                             // GoogleTest needs a unique name for each case, made of letters,
                             // digits and underscores; the type name also lets a single model be
                             // picked with a test filter.
                             return std::string(info.param->typeName);
                         });

// The clipper's sweep over ±9 V, as its kind runs it.
spicesweep sweepOf(spicecircuit<double>& c)
{
    spicesweep sweep;
    sweep.mode = 3;
    sweep.start = -9.0;
    sweep.stop = 9.0;
    sweep.steps = 100;
    sweep.slopeFactor = 0.3;
    sweep.maxPoints = 256;
    // On failure a default sweep is returned in place of the half-filled one, and the caller's
    // check on the number of points catches it.
    if (c.buildDeck(c.m_model, NETLIST_DC_SWEEP, 0) == netlistBuild::refused)
        return {};
    if (runDcSweepNetlist(c.m_model.m_dcLines, sweep, aliasesOf(c.m_model)) != 0)
        return {};
    return sweep;
}

// The swept output at x, linear between the neighbouring points of the sweep.
double outputAt(const spicesweep& sweep, double x)
{
    // Needs a sweep with at least one point and x values in rising order, because the first point
    // at or above x ends the search. Starting at 1 leaves a left neighbour for each candidate; an
    // x below the first point is extrapolated from the first two, and one beyond the last gets the
    // last output.
    for (size_t k = 1; k < sweep.x.size(); ++k)
        if (sweep.x[k] >= x)
        {
            // For k above 1 the previous point is known to lie below x, or the loop would have
            // ended there, so the divisor is positive. With points (1, 0.4) and (2, 0.6), x = 1.5
            // gives t = 0.5 and an output of 0.5.
            const double t = (x - sweep.x[k - 1]) / (sweep.x[k] - sweep.x[k - 1]);
            return sweep.output[k - 1] + t * (sweep.output[k] - sweep.output[k - 1]);
        }
    return sweep.output.back();
}

TEST_F(PedalSimulator, PassiveDiodeClipperCurveIsOddSymmetric)
{
    auto c = makeNetlistCircuit<double>("passive_diode_clipper");
    ASSERT_NE(c, nullptr);
    const auto sweep = sweepOf(*c);
    ASSERT_GT(sweep.x.size(), (size_t) 20) << getSimulatorStats().lastProblem;
    double largest = 0.0;
    for (size_t k = 0; k < sweep.x.size(); ++k)
    {
        const double x = sweep.x[k];
        largest = std::max(largest, std::abs(sweep.output[k]));
        // The margin to the 9 V ends keeps the mirrored voltage inside the swept range, where
        // outputAt interpolates between points instead of holding the last value.
        if (std::abs(x) <= 8.9)
        {
            // An odd curve has f(x) = -f(-x): the point at 2 V is compared with the negated output
            // at -2 V, which need not be a sweep point itself and is therefore interpolated.
            EXPECT_NEAR(sweep.output[k], -outputAt(sweep, -x), 0.02) << "at " << x << " V";
        }
    }
    // it clips: three diode drops, far below the 9 V that drive it
    EXPECT_GT(largest, 1.0);
    EXPECT_LT(largest, 4.0);
}

TEST_F(PedalSimulator, QuarnetMergePassesInputAAndInvertsInputB)
{
    auto c = makeNetlistCircuit<double>("qnt_reverb_merge");
    ASSERT_NE(c, nullptr);
    const auto a = pathResponse(*c, false, SPICE_PATH_INA_OUTA);
    const auto b = pathResponse(*c, true, SPICE_PATH_INB_OUTA);
    ASSERT_GT(a.size(), at750Hz) << getSimulatorStats().lastProblem;
    ASSERT_GT(b.size(), at750Hz) << getSimulatorStats().lastProblem;
    // in the pass band (the coupling of input B turns the phase a little below it)
    EXPECT_NEAR(std::abs(a[at750Hz]), 1.0, 0.03);
    // Magnitude alone cannot tell passing from inverting, so the real part settles the sign.
    // Together with a magnitude of at most 1.03 it holds the phase within about 23 degrees of
    // zero; the matching check on input B holds it equally close to 180 degrees.
    EXPECT_GT(a[at750Hz].real(), 0.95);
    EXPECT_NEAR(std::abs(b[at750Hz]), 1.0, 0.03);
    EXPECT_LT(b[at750Hz].real(), -0.95);
}

// The op-amp gain of the boost, taken before the R3/R4 output divider.
double boostGain(double position, int boostSwitch)
{
    auto c = makeNetlistCircuit<double>("dezedo_boost");
    // Zero marks a failure and lies outside each expected gain; in the ratio of two gains, zero
    // over zero gives NaN, which fails the comparison as well.
    if (c == nullptr)
        return 0.0;
    // Both values have to be stored before pathResponse builds the deck, or the response would be
    // that of the defaults.
    c->storeParameter("SWITCH_BOOST", boostSwitch, true);
    c->storeParameter("POSITION_RPOT_BOOST", position, true);
    const auto r = pathResponse(*c, false, SPICE_PATH_INA_OUTA);
    if (r.size() <= at250Hz)
        return 0.0;
    // The divider passes 1000 / 1100 = 0.909 of the op-amp output, so a measured 5.0 at OutA is an
    // op-amp gain of 5.5.
    const double divider = 1000.0 / (100.0 + 1000.0);
    return std::abs(r[at250Hz]) / divider;
}

TEST_F(PedalSimulator, DezedoBoostGainFollowsItsPotOnlyWhenSwitchedOn)
{
    EXPECT_NEAR(boostGain(0.0, 1), 1.01, 0.02);
    EXPECT_NEAR(boostGain(1.0, 1), 5.5, 0.15);
    // switched off, the 1 ohm link shorts the pot: unity whatever the position
    EXPECT_NEAR(boostGain(0.0, 0), 1.0, 0.01);
    // The ratio of the two ends is held far tighter than the gain itself, so even a slight
    // influence of the pot shows up, whatever small error both readings share.
    EXPECT_NEAR(boostGain(1.0, 0) / boostGain(0.0, 0), 1.0, 1e-4);
}

// The gate's swept curve: small signals leave it closed, large ones open it.
TEST_F(PedalSimulator, DiodeGateCurveOpensWithTheSignal)
{
    auto c = makeNetlistCircuit<double>("diodenoisegate_a");
    ASSERT_NE(c, nullptr);
    // Position 2 keeps the diodes in the deck and drops the shunt resistor, so the signal cannot
    // bypass the diodes whose opening is measured.
    c->storeParameter("SWITCH_DIODE_OPENED_CLOSED", 2, true);
    spicesweep sweep;
    sweep.mode = 5;
    sweep.start = -25.0;
    sweep.stop = 25.0;
    sweep.steps = 100;
    sweep.slopeFactor = 0.7;
    sweep.maxPoints = 256;
    ASSERT_NE(c->buildDeck(c->m_model, NETLIST_DC_SWEEP, 0), netlistBuild::refused);
    ASSERT_EQ(runDcSweepNetlist(c->m_model.m_dcLines, sweep, aliasesOf(c->m_model)), 0)
        << getSimulatorStats().lastProblem;
    // The ratio below pairs the two lists entry by entry, so they must be equally long.
    ASSERT_EQ(sweep.dcinput.size(), sweep.dcoutput.size());
    ASSERT_GT(sweep.dcinput.size(), (size_t) 10);
    // the ratio of what passes the diodes to what reaches them, near zero and at the ends
    double small = 0.0, large = 0.0;
    size_t smallAt = 0;
    for (size_t k = 0; k < sweep.dcinput.size(); ++k)
    {
        // The ratio is undefined at zero input, so that point is left out.
        const double in = sweep.dcinput[k];
        if (in == 0.0)
            continue;
        const double ratio = sweep.dcoutput[k] / in;
        if (smallAt == 0 || std::abs(in) < std::abs(sweep.dcinput[smallAt]))
        {
            smallAt = k;
            small = ratio;
        }
        // Takes both ends of the sweep, beyond 10 V in either direction, and keeps the largest
        // ratio found there.
        if (std::abs(in) > 10.0)
            large = std::max(large, ratio);
    }
    // The test is relative: if the large signals pass at 0.95, the smallest one must pass below
    // 0.665.
    EXPECT_LT(small, 0.7 * large);
    EXPECT_GT(large, 0.9);
}
}   // namespace

namespace
{
// Returns the position of the first record with this type name, or -1 when none has it; the order
// test works on these positions.
int registryIndex(const juce::String& typeName)
{
    const auto& records = circuitRegistry::instance().getRecords();
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].typeName == typeName)
            return (int) i;
    return -1;
}

// Each registration function appends its records together, in its order.
TEST(PedalRegistration, EachFamilyInItsOrder)
{
    registerAllCircuitTypes();
    const std::vector<std::vector<const char*>> families = {
        { "guv_diode_tone", "guv_toneshape_opamp", "guv_gain_opamp" },
        { "ce2_input", "ce2_postmerge", "ce2_preshape", "ce2_wetpost", "ce2_wetpre", "mg_softclip", "mg_softclip2",
          "charma_input", "charma_output", "ce2b_postmerge" },
        { "orvwah_input", "orvwah_wah", "divuvaz_input", "divuvaz_bbd_input_lpf", "divuvaz_bbd_output_lpf",
          "divuvaz_expander_buffer", "divuvaz_tone", "divuvaz_output", "divuvaz_input_network", "rerodu_output",
          "rerodu_input" },
        { "passive_diode_clipper",
          "qnt_dummy_effectsend",
          "qnt_reverb_merge",
          "p90input",
          "p90output",
          "p90input_b",
          "p90output_b",
          "ratop",
          "ratdiode",
          "ratvolume",
          "dezedo_input",
          "dezedo_dist",
          "dezedo_tone",
          "dezedo_boost",
          "om_input",
          "om_stage1",
          "om_output",
          "lh1000_input",
          "lh1000_preoutbuffer",
          "lh1000_preoutbuffer_a",
          "lh1000_preoutbuffer_b",
          "lh_postlimiter",
          "lh_lastdriver" },
        { "diodenoisegate_a", "diodenoisegate_b", "phaseshift" },
    };
    size_t total = 0;
    // Starts one below the first valid index, so the first family may begin at position 0.
    int previousEnd = -1;
    for (const auto& family : families)
    {
        const int first = registryIndex(family[0]);
        // Stops at a missing first name, since the positions expected for the rest of the family
        // are counted from it.
        ASSERT_GE(first, 0) << family[0];
        for (size_t i = 0; i < family.size(); ++i)
            EXPECT_EQ(registryIndex(family[i]), first + (int) i) << family[i];
        // the families follow one another in the fill order
        EXPECT_GT(first, previousEnd) << family[0];
        // Index of the family's last record. A family of three starting at 40 ends at 42, so the
        // next has to start at 43 or later; other records may stand between families but not
        // inside one.
        previousEnd = first + (int) family.size() - 1;
        total += family.size();
    }
    // The families above hold 3 + 10 + 11 + 23 + 3 = 50 names. A new pedal model needs its name in
    // the right place of the table and both totals raised.
    EXPECT_EQ(total, 50u);
    EXPECT_EQ(allPedalNetlistModels().size(), 50u);
}

TEST(PedalSwitches, CharmaVibratoDropsTheOneOhmLinkInPositionOne)
{
    auto c = makeNetlistCircuit<double>("charma_output");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ((int) c->getParameter("SWITCH_VIBRATO"), 0);
    EXPECT_NE(deckLine(*c, smallSignalDeck, "R8"), "");
    c->storeParameter("SWITCH_VIBRATO", 1, true);
    EXPECT_EQ(deckLine(*c, smallSignalDeck, "R8"), "");
    // Another part must still be there, which shows that position 1 removes R8 and does not just
    // leave an empty deck.
    EXPECT_NE(deckLine(*c, smallSignalDeck, "R1.XU2"), "");
    c->storeParameter("SWITCH_VIBRATO", 2, true);
    EXPECT_NE(deckLine(*c, smallSignalDeck, "R8"), "");

    // a stored position wins over the default
    juce::ValueTree saved("circuit");
    saved.setProperty("SWITCH_VIBRATO", 1, nullptr);
    auto restored = makeNetlistCircuit<double>("charma_output", saved);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ((int) restored->getParameter("SWITCH_VIBRATO"), 1);
    EXPECT_EQ(deckLine(*restored, smallSignalDeck, "R8"), "");
}

TEST(PedalSwitches, GateSwitchesDropDiodesShuntAndPreDiodeResistor)
{
    auto c = makeNetlistCircuit<double>("diodenoisegate_a");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ((int) c->getParameter("SWITCH_DIODE_OPENED_CLOSED"), 1);
    EXPECT_EQ((int) c->getParameter("SWITCH_USE_PRE_DIODE_RESISTOR"), 1);
    // The expected contents follow the two bits of the position: the value 1 adds the shunt, 2
    // adds the diode pair, and 3 has both.
    struct position
    {
        int value;
        bool diodes, shunt;
    };
    for (const auto& p : { position { 0, false, false }, position { 1, false, true }, position { 2, true, false },
                           position { 3, true, true } })
    {
        c->storeParameter("SWITCH_DIODE_OPENED_CLOSED", p.value, true);
        EXPECT_EQ(deckLine(*c, smallSignalDeck, "D1") != "", p.diodes) << p.value;
        EXPECT_EQ(deckLine(*c, smallSignalDeck, "D2") != "", p.diodes) << p.value;
        EXPECT_EQ(deckLine(*c, smallSignalDeck, "Rdiodeshunt") != "", p.shunt) << p.value;
    }
    // Read while the resistor switch is still at its default of 1, so the empty results after
    // switching to 0 come from the switch and not from a deck that never has R28.
    EXPECT_NE(deckLine(*c, NETLIST_DC_SWEEP, "R28"), "");
    c->storeParameter("SWITCH_USE_PRE_DIODE_RESISTOR", 0, true);
    EXPECT_EQ(deckLine(*c, smallSignalDeck, "R28"), "");
    EXPECT_EQ(deckLine(*c, NETLIST_DC_SWEEP, "R28"), "");
    EXPECT_EQ(deckLine(*c, NETLIST_OPERATING_POINT, "R28"), "");
}

// The gates' 1N4148 is not in the diode table: the simulator runs the generic diode D of their
// texts, exactly as if the parts named D.
TEST(PedalDiodes, UnlistedDiodeRunsAsTheGenericModel)
{
    for (const char* type : { "diodenoisegate_a", "diodenoisegate_b" })
    {
        auto listed = makeNetlistCircuit<double>(type);
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->getParameter("D1").toString(), "1N4148");
        juce::ValueTree generic("circuit");
        generic.setProperty("D1", "D", nullptr);
        // Both diodes have to be renamed, as one left at its default would no longer make this the
        // all-generic circuit.
        generic.setProperty("D2", "D", nullptr);
        auto plain = makeNetlistCircuit<double>(type, generic);
        ASSERT_NE(plain, nullptr);
        for (int flags : { smallSignalDeck, (int) NETLIST_DC_SWEEP, (int) NETLIST_OPERATING_POINT })
        {
            ASSERT_NE(listed->buildDeck(listed->m_model, flags, 0), netlistBuild::refused) << type;
            ASSERT_NE(plain->buildDeck(plain->m_model, flags, 0), netlistBuild::refused) << type;
            const auto a = *spicecircuit<double>::targetLines(listed->m_model, flags);
            const auto b = *spicecircuit<double>::targetLines(plain->m_model, flags);
            EXPECT_EQ(a, b) << type << " flags " << flags;
            // Equality would also hold if both decks carried the listed name, so its absence is
            // checked separately.
            EXPECT_FALSE(a.joinIntoString("\n").containsIgnoreCase("1N4148")) << type;
        }
    }
}

TEST(PedalSwitches, DezedoFatSwitchKeepsC1OnlyWhenOn)
{
    auto c = makeNetlistCircuit<double>("dezedo_dist");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ((int) c->getParameter("SWITCH_FAT"), 0);
    EXPECT_EQ(deckLine(*c, smallSignalDeck, "C1"), "");
    c->storeParameter("SWITCH_FAT", 1, true);
    EXPECT_NE(deckLine(*c, smallSignalDeck, "C1"), "");
    // A capacitor carries no direct current, and the sweep deck has no C1 even with the switch on.
    EXPECT_EQ(deckLine(*c, NETLIST_DC_SWEEP, "C1"), "");
}

// The source resistor follows the wired source, not the part of the same name.
TEST(PedalSourceImpedance, UnwiredInputGivesOneOhm)
{
    for (const char* type : { "guv_diode_tone", "lh_postlimiter", "passive_diode_clipper", "ratop" })
    {
        auto c = makeNetlistCircuit<double>(type);
        ASSERT_NE(c, nullptr) << type;
        EXPECT_TRUE(c->m_hasOutzMeta) << type;
        bool found = false;
        c->buildDeck(c->m_model, smallSignalDeck, 0);
        // Looks for a part line whose last node is InA and whose value is 1. The leading space
        // rules out longer node names ending in InA, and matching at the end of the line rules out
        // values such as 10 or 1k.
        for (const auto& l : *spicecircuit<double>::targetLines(c->m_model, smallSignalDeck))
            if (l.endsWith(" InA 1") || l.endsWith(" InA 1.0"))
                found = true;
        EXPECT_TRUE(found) << type << ": " << buildLines(*c, smallSignalDeck);
    }
}
}   // namespace

namespace
{
// The all-pass stage swept as the phaser kind sweeps it: its corner falls as the variable
// resistor rises, down to 1 / (2 pi C1 (R3 || 200k)) at the full resistance.
TEST_F(PedalSimulator, PhaseShiftStageSweepsItsAllPassCorner)
{
    auto c = makeNetlistCircuit<double>("phaseshift");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->buildDeck(c->m_model, NETLIST_POLE_ZERO, 0), netlistBuild::changed);
    spicephasersweep sweep;
    sweep.steps = 40;
    sweep.taper = 1.0;
    ASSERT_EQ(runPhaserNetlist(c->m_model.m_poleZeroLinesA, sweep, aliasesOf(c->m_model)), 0)
        << getSimulatorStats().lastProblem;
    ASSERT_GT(sweep.points.size(), (size_t) 5);
    for (size_t k = 1; k < sweep.points.size(); ++k)
    {
        // Neighbouring points with equal or falling resistance are passed over; wherever the
        // resistance rises, the corner must strictly fall.
        if (sweep.points[k].resistance > sweep.points[k - 1].resistance)
        {
            EXPECT_LT(sweep.points[k].angularFrequency, sweep.points[k - 1].angularFrequency) << k;
        }
    }
    const auto& last = sweep.points.back();
    // Confirms that the last point is the full resistance, within 0.1 percent, before the corner
    // formula for that end is applied to it.
    EXPECT_NEAR(last.resistance, 200000.0, 200.0);
    // C1 plays as its declared preferred value, 51 nF
    const double parallel = 24000.0 * 200000.0 / 224000.0;
    const double twoPi = 2.0 * juce::MathConstants<double>::pi;
    // Compared in Hz: 24k parallel to 200k is about 21429 ohms, which with 51 nF puts the corner
    // near 145.6 Hz, and the tolerance is 1 Hz.
    EXPECT_NEAR(last.angularFrequency / twoPi, 1.0 / (twoPi * 5.1e-8 * parallel), 1.0);
}
}   // namespace
