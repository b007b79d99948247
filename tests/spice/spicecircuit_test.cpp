/*
 * Checks how a spicecircuit turns its definition into split decks, pin names and a parameter tree,
 * and how it behaves before and during analysis. Most tests go through makeModel, which defines
 * the model and then declares its parameters, so the expectations apply to the state after both
 * steps. The circuits are either the overdrive stages or small definitions written in place to
 * isolate one rule. The analysis provider is the one piece of state that outlives a test, so the
 * test that installs it also removes it.
 */
#include "netlisttesthelpers.h"
#include "overdrivefixtures.h"
#include "common/spice/seriesvalue.h"
#include "common/spice/spiceanalysis.h"

TEST(SpiceCircuitDefinition, FinaliseSplitsTextsCopiesTheModelAndNamesThePins)
{
    auto c = makeModel("pins", [](spicedefinition& d) {
        // Mixes the three line endings \n, \r\n and \r, each of which must end exactly one line.
        // The final \n must not add an empty line.
        d.m_netlists[0].m_text = "* Circuit name: pins\nR1 a b 1\r\nR2 b c 2\rR3 c 0 3\n";
        // A blank line in the middle is kept as an empty entry, so the lines keep their positions.
        d.m_netlists[1].m_text = "* one\n\nR9 a 0 1";
        d.m_inputPins.addArray({ "InA", "HT", "HT2", "InA_neg" });
        d.m_outputPins.addArray({ "OutA", "Feedback" });
        d.m_parts = { part("R1", 1), part("R2", 2), part("R3", 3) };
        d.m_kind = SPICE_KIND_POWERSTAGE;
    });
    EXPECT_EQ(c->m_model.m_netlists[0].m_lines.joinIntoString("|"), "* Circuit name: pins|R1 a b 1|R2 b c 2|R3 c 0 3");
    EXPECT_EQ(c->m_model.m_netlists[1].m_lines.joinIntoString("|"), "* one||R9 a 0 1");
    EXPECT_EQ(c->m_model.m_netlists[2].m_lines.size(), 0);
    EXPECT_EQ(c->getInputPinName(0), "InA");
    EXPECT_EQ(c->getInputPinName(3), "InA_neg");
    // One past the last of the four pins: the answer is an empty name, not a failure.
    EXPECT_EQ(c->getInputPinName(4), "");
    EXPECT_EQ(c->getOutputPinName(1), "Feedback");
    EXPECT_EQ(c->indexOfInputPin("HT2"), 2);

    // the alternative model is a full copy
    EXPECT_EQ(c->m_altModel.m_kind, SPICE_KIND_POWERSTAGE);
    EXPECT_EQ(c->m_altModel.m_netlists[0].m_lines, c->m_model.m_netlists[0].m_lines);
    ASSERT_EQ(c->m_altModel.m_parts.size(), 3u);
    EXPECT_EQ(c->m_altModel.m_parts[2].m_name, "R3");
    EXPECT_TRUE(c->defersParameterChanges());
}

TEST(SpiceCircuitDefinition, DeclaredParametersOfTheClippingStage)
{
    auto c = makeModel<float>("ts_clipping", overdrive::clipping);
    EXPECT_EQ(c->m_model.m_kind, SPICE_KIND_CLIPPER);
    EXPECT_EQ(c->m_model.m_parts.size(), 11u);

    // The variant type is part of the contract. A resistor code is a 64-bit integer because the
    // taper lies above bit 31, and R7 gets the same type with a taper of 0. A capacitor code has
    // no taper and fits an int, while a position stays a plain double.
    const auto rpot = c->getParameter("RPOT");
    ASSERT_TRUE(rpot.isInt64());
    const auto f = unpackSeriesCode(static_cast<juce::int64>(rpot));
    EXPECT_EQ(f.series, SERIES_E24);
    EXPECT_EQ(f.index, 17);   // 500 k is declared as 510 k
    EXPECT_EQ(f.decade, 5);
    EXPECT_EQ(f.taper, 15);

    const auto c6 = c->getParameter("C6");
    ASSERT_TRUE(c6.isInt());
    EXPECT_EQ(unpackSeriesCode((int) c6).index, 16);
    EXPECT_EQ(unpackSeriesCode((int) c6).decade, 4);

    ASSERT_TRUE(c->getParameter("POSITION_RPOT").isDouble());
    EXPECT_EQ((double) c->getParameter("POSITION_RPOT"), 1.0);
    EXPECT_EQ(c->getParameter("D1").toString(), "1N914");
    EXPECT_EQ(c->getParameter("U1").toString(), "ideal_opamp");
    EXPECT_TRUE(c->getParameter("R7").isInt64());
}

TEST(SpiceCircuitDefinition, StoredValuesWinOverDeclaredDefaults)
{
    // Properties already in the tree when the model is built must survive declareParameters, which
    // fills in only what is absent. The fresh models below show that the defaults themselves are
    // still 0.1 and 1.0.
    juce::ValueTree state("circuit");
    state.setProperty("POSITION_RPOT", 0.7, nullptr);
    state.setProperty("D1", "1N4007", nullptr);
    auto stored = makeModel("ts_filter", overdrive::filter, state);
    EXPECT_EQ((double) stored->getParameter("POSITION_RPOT"), 0.7);
    EXPECT_EQ(stored->getParameter("D1").toString(), "1N4007");

    EXPECT_EQ((double) makeModel("ts_filter", overdrive::filter)->getParameter("POSITION_RPOT"), 0.1);
    EXPECT_EQ((double) makeModel("ts_output", overdrive::output)->getParameter("POSITION_RPOT"), 1.0);
}

TEST(SpiceCircuitDefinition, WhichPartsBecomeParameters)
{
    // The name of a part decides whether it becomes a parameter and in which form. Names in angle
    // brackets and R_POS_A are left out.
    auto c = makeModel("meta", [](spicedefinition& d) {
        d.m_parts = { part("<gm.v1a>", 0, "{IR1}"),
                      part("<TransformerGain>", 0, "{2}"),
                      part("R_POS_A", 10),
                      part("POSITION_RPOT", 0.3),
                      part("META_OUTZ_RInA", 1),
                      part("R5", 1000),
                      part("R5", 2200),
                      part("CPOT_TONE", 2.5e-8),
                      part("VHT", 300),
                      part("SWITCH_A", 1) };
    });
    auto params = c->getParameters();
    EXPECT_FALSE(params.hasProperty("<gm.v1a>"));
    EXPECT_FALSE(params.hasProperty("<TransformerGain>"));
    EXPECT_FALSE(params.hasProperty("R_POS_A"));
    // As a resistor code 0.3 would be lost, since values below one ohm decode to 1.
    EXPECT_TRUE(c->getParameter("POSITION_RPOT").isDouble());
    EXPECT_TRUE(c->m_hasOutzMeta);
    EXPECT_TRUE(c->getParameter("META_OUTZ_RInA").isDouble());
    // two parts of one name: the first declares it
    EXPECT_EQ(decodeResistorCode(static_cast<juce::int64>(c->getParameter("R5"))), 1000.0);
    // Despite its leading C this stays a plain number: 25 nF is no E24 value, so a capacitor code
    // could not hold it exactly.
    EXPECT_TRUE(c->getParameter("CPOT_TONE").isDouble());
    EXPECT_EQ((double) c->getParameter("VHT"), 300.0);
    EXPECT_FALSE(makeModel("plain", overdrive::input)->m_hasOutzMeta);
}

TEST(SpiceCircuitDefinition, KindParametersInTheirOrder)
{
    // With no parts in the definition, the tree holds just what the kind itself declares. The
    // count is asserted first because the checks by index rely on it.
    auto power = makeModel("power", [](spicedefinition& d) { d.m_kind = SPICE_KIND_POWERSTAGE; });
    auto p = power->getParameters();
    ASSERT_EQ(p.getNumProperties(), 5);
    const char* powerNames[] = { "fTransformerSaturation", "fTransformerLeakage", "fFeedbackGain",
                                 "fSpeakerInteraction", "iImpedanceAlgorithm" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p.getPropertyName(i).toString(), powerNames[i]);
    // The type is checked apart from the value because the cast to int would also accept a double
    // of 2.0.
    EXPECT_TRUE(p["iImpedanceAlgorithm"].isInt());
    EXPECT_EQ((int) p["iImpedanceAlgorithm"], 2);

    auto phaser = makeModel("phaser", [](spicedefinition& d) { d.m_kind = SPICE_KIND_PHASER; });
    auto q = phaser->getParameters();
    ASSERT_EQ(q.getNumProperties(), 7);
    EXPECT_EQ(q.getPropertyName(0).toString(), "fSweepFromHz");
    EXPECT_EQ(q.getPropertyName(6).toString(), "fFeedback");
    EXPECT_EQ((double) q["fFeedback"], -0.33);
    EXPECT_TRUE(q["iAllPassStages"].isInt());

    EXPECT_EQ(makeModel("none", [](spicedefinition&) {})->getParameters().getNumProperties(), 0);
}

namespace
{
// Counts the calls instead of analysing anything. Both sample types need their own overloads
// because a virtual function cannot be a template. lastIndex starts at -1 so that it cannot pass
// for an index that was handed in.
struct countingProvider : spiceAnalysisProvider
{
    int stage1 = 0, analyses = 0, prepared = 0, lastIndex = -1;
    void prepareStage1(spicecircuit<float>&) override { ++stage1; }
    void prepareStage1(spicecircuit<double>&) override { ++stage1; }
    void analyse(spicecircuit<float>&, int i) override
    {
        ++analyses;
        lastIndex = i;
    }
    void analyse(spicecircuit<double>&, int i) override
    {
        ++analyses;
        lastIndex = i;
    }
    void prepareAtSampleRate(spicecircuit<float>&) override { ++prepared; }
    void prepareAtSampleRate(spicecircuit<double>&) override { ++prepared; }
};
}   // namespace

TEST(SpiceCircuitDefinition, AnalysesGoToTheInstalledProvider)
{
    auto c = makeModel<float>("ts_input", overdrive::input);
    c->prepareStage1();   // nothing installed: no effect
    countingProvider provider;
    // The provider is installed by address and lives on this test's stack, so it must be taken out
    // again before the test ends. Otherwise a later circuit would call into a destroyed object.
    setSpiceAnalysisProvider(&provider);
    c->prepareStage1();
    c->analyse(3);
    c->prepareAtSampleRate();
    setSpiceAnalysisProvider(nullptr);
    // prepareStage1 ran twice, but the first call came before the installation, so one is counted.
    EXPECT_EQ(provider.stage1, 1);
    EXPECT_EQ(provider.analyses, 1);
    EXPECT_EQ(provider.lastIndex, 3);
    EXPECT_EQ(provider.prepared, 1);
}

TEST(SpiceCircuitDefinition, UnanalysedCircuitPlaysSilence)
{
    auto c = makeModel("ts_input", overdrive::input);
    // Starts from values other than zero, so the zeros below prove that the process function wrote
    // to the output and did not just leave it alone.
    c->outputs[0].set(0.5f, -0.5f);
    auto f = c->getProcessFunction(false);
    // An unanalysed circuit still hands out a function that can be called. The assertion stops the
    // test here if it does not, before the call.
    ASSERT_TRUE(f.isValid());
    f();
    EXPECT_EQ(c->outputs[0].value[0], 0.0f);
    EXPECT_EQ(c->outputs[0].value[1], 0.0f);
}
