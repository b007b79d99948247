/*
 * Checks how parameter values and part expressions end up in the state the kernels run on, from
 * speaker filters and phaser modulation to the clamp bound and the supply read-outs. Each test
 * builds a small circuit from a definition callback and then calls a change, update or prepare
 * method. Where a value is stored as well, that happens before the call. The expectations look
 * straight at the circuit's members, so no process function is run here. Fallbacks for absent,
 * non-numeric and out-of-range values are tested next to the normal ones.
 */
#include "kerneltesthelpers.h"

namespace
{
template <typename T>
std::unique_ptr<builtModel<T>> powerCircuit()
{
    // The pins are listed by hand because shapeDefinition adds neither the HT pins nor Feedback.
    auto c = makeModel<T>("standard_powerstage_01", [](spicedefinition& d) {
        d.m_kind = SPICE_KIND_POWERSTAGE;
        d.m_hasInA = d.m_hasOutA = true;
        d.m_inputPins.addArray({ "InA", "HT", "HT2", "InA_neg" });
        d.m_outputPins.addArray({ "OutA", "Feedback" });
    });
    c->sampleRate = 48000.0;
    return c;
}
}   // namespace

TEST(NetlistParameters, SpeakerInteractionReappliesTheLastDescription)
{
    auto c = powerCircuit<float>();
    // Three entries, so the count flag is set and slot 3 of each bank is the first one left
    // unused.
    c->parameterChanged("SpeakerImpedanceGen2", "t=eq f=500 q=1 db=6,t=hs f=3000 db=-3,t=lp q=0.7");
    EXPECT_TRUE(c->m_speakerFilterCountAbove2);
    // Both banks are filled from the one description; a change that reached just one of them fails
    // here.
    for (int bank = 0; bank < 2; ++bank)
    {
        EXPECT_EQ(c->m_speakerFilters[bank][0].type, "eq");
        EXPECT_EQ(c->m_speakerFilters[bank][0].frequency, 500.0);
        EXPECT_EQ(c->m_speakerFilters[bank][0].gainDb, 6.0);
        EXPECT_EQ(c->m_speakerFilters[bank][1].q, 0.5) << "q missing: 0.5";
        EXPECT_EQ(c->m_speakerFilters[bank][2].frequency, 1000.0) << "f missing: 1000";
        EXPECT_EQ(c->m_speakerFilters[bank][3].type, "none");
    }
    // a new amount scales the same description, never reads the number as one
    c->storeParameter("fSpeakerInteraction", 0.5, true);
    // The description is not passed again, so the circuit must have kept it. Half the amount
    // halves the dB values, 6 to 3 and -3 to -1.5, and leaves the types alone.
    c->parameterChanged("fSpeakerInteraction", 0.5);
    EXPECT_EQ(c->m_speakerFilters[0][0].type, "eq");
    EXPECT_EQ(c->m_speakerFilters[1][0].gainDb, 3.0);
    EXPECT_EQ(c->m_speakerFilters[0][1].gainDb, -1.5);
    EXPECT_TRUE(c->m_speakerFilterCountAbove2);

    // Two filters are not above two, so the flag must drop again and not linger from the longer
    // description.
    c->parameterChanged("SpeakerImpedanceGen2", "t=eq f=500 q=1 db=6,t=hs f=3000 db=-3");
    EXPECT_FALSE(c->m_speakerFilterCountAbove2);
    c->parameterChanged("fFeedbackGain", 0.25);
    EXPECT_EQ(c->m_feedbackGain, 0.25f);
    EXPECT_EQ(c->getOutputPinInfo(0, "outz").operator double(), 8.0);
    // An unknown name gives a void value, which a caller can tell apart from a real zero.
    EXPECT_TRUE(c->getOutputPinInfo(0, "other").isVoid());
}

TEST(NetlistParameters, PhaserAndGateChangesReachTheKernelState)
{
    auto p = makeModel<double>("phaseshift", shapeDefinition(SPICE_KIND_PHASER, false, false, false, false, false));
    p->sampleRate = 48000.0;
    ASSERT_NE(p->m_modulation, nullptr);
    // A negative step puts the triangle on its way down; a new rate may change the size of the
    // step but must keep its sign.
    p->m_modulation->triangleStep = -0.001f;
    p->storeParameter("fHz", 2.0, true);
    p->parameterChanged("fHz", 2.0);
    // The increment is built with 6.28, not an exact two pi: 2 * 6.28 / 48000 is about 2.6167e-4,
    // and the tight tolerance tells the two apart. The triangle step has the size 4 * 2 / 48000.
    EXPECT_NEAR(p->m_modulation->phaseIncrement, 2.0 * 6.28 / 48000.0, 1e-15);
    EXPECT_NEAR(p->m_modulation->triangleStep, -8.0f / 48000.0f, 1e-9f) << "keeps running downwards";
    p->storeParameter("fHz", std::nan(""), true);
    p->parameterChanged("fHz", std::nan(""));
    // A NaN rate has to become a standstill, since a NaN added to a running phase would never
    // leave it.
    EXPECT_EQ(p->m_modulation->phaseIncrement, 0.0);
    p->storeParameter("iFeedbackToStage", 3, true);
    p->parameterChanged("iFeedbackToStage", 3);
    EXPECT_EQ(p->m_modulation->feedbackStage, 3);
    EXPECT_NEAR(p->m_modulation->feedback, -0.33, 1e-7);
    p->storeParameter("iAllPassStages", 40, true);
    p->updateFromParameters();
    // The count of 40 is cut to 16, here through the full refresh and not through a single change
    // call.
    EXPECT_EQ(p->m_modulation->stages, 16);
    // without a sweep analysis the range sits inside the table
    p->parameterChanged("fSweepFromHz", 80.0);
    // The whole sweep, centre minus depth to centre plus depth, has to stay within 0.01 to 0.99.
    EXPECT_GE(p->m_modulation->centre - p->m_modulation->depth, 0.01);
    EXPECT_LE(p->m_modulation->centre + p->m_modulation->depth, 0.99);

    auto g =
        makeModel<float>("diodenoisegate_a", shapeDefinition(SPICE_KIND_NOISEGATE, false, false, false, false, false));
    g->storeParameter("SWITCH_BYPASSED", 1, true);
    g->parameterChanged("SWITCH_BYPASSED", 1);
    EXPECT_TRUE(g->m_gateBypassed);
    g->parameterChanged("POSITION_RPOT_AMOUNT", 0.5);
    // Moving the pot must not create the diode switch property as a side effect.
    EXPECT_FALSE(g->getParameters().hasProperty("SWITCH_DIODE_OPENED_CLOSED"));
}

TEST(NetlistParameters, ReadOutsAndLevelFactor)
{
    auto c = makeModel<double>("stage", [](spicedefinition& d) {
        shapeDefinition(SPICE_KIND_TUBE, false, false, false, false, false)(d);
        d.m_parts = { part("<VPPInZ>", 0, "{47000}"), part("<idleHT>", 0, "{250}") };
    });
    // Pin 1 is VPP, so its part answers InZ. Pin 0 is InA, which has no part for InZmin and falls
    // back to 1.
    EXPECT_EQ((double) c->getInputPinInfo(1, "InZ"), 47000.0);
    EXPECT_EQ((double) c->getInputPinInfo(0, "InZmin"), 1.0);

    // a stage cut off (no current at its operating point) is an open circuit to its supply,
    // never a 1 ohm load
    auto cut = makeModel<double>("cutoff", [](spicedefinition& d) {
        shapeDefinition(SPICE_KIND_TUBE, false, false, false, false, false)(d);
        d.m_parts = { part("<VPPInZ>", 0, "{VVPP/IR4}") };
    });
    // part names match regardless of case: "<VPPinZmin>" answers "InZmin" on VPP
    auto minimum = makeModel<double>("minimum", [](spicedefinition& d) {
        shapeDefinition(SPICE_KIND_TUBE, false, false, false, false, false)(d);
        d.m_parts = { part("<VPPinZmin>", 0, "{1150}") };
    });
    EXPECT_EQ((double) minimum->getInputPinInfo(1, "InZmin"), 1150.0);

    // The operating point is written by hand, so VVPP/IR4 has values to work with: 300 / 0 must
    // read as infinite, and 300 / 0.001 below as 300000. The names again differ in case from those
    // in the expression.
    cut->m_model.m_operatingPoint = { { "Vvpp", 300.0 }, { "Ir4", 0.0 } };
    EXPECT_TRUE(std::isinf((double) cut->getInputPinInfo(1, "InZ")));
    cut->m_model.m_operatingPoint = { { "Vvpp", 300.0 }, { "Ir4", 0.001 } };
    EXPECT_DOUBLE_EQ((double) cut->getInputPinInfo(1, "InZ"), 300000.0);
    EXPECT_EQ(c->getParameter("textStats").toString(), "HT voltage: 250.0V");
    EXPECT_EQ(c->getLevelFactor(), 1.0);
    c->m_fitDeviation = 2.0;
    EXPECT_NEAR(c->updateLevelFactor(), 1.1, 1e-12);

    // the reset clears the signal paths' histories but keeps their designs
    setGain(c->m_model.m_pathFilters[0], 2.0);
    c->m_model.m_pathFilters[0].process(1.0, 0);
    c->sampleRate = 48000.0;
    // A nonzero hash plays the part of an earlier analysis, so the check after the reset can see
    // it being cleared.
    c->m_model.m_poleZeroHashA = 7;
    c->resetState();
    EXPECT_EQ(c->m_model.m_poleZeroHashA, 0u) << "a new rate forgets the analyses";
    EXPECT_EQ(c->m_model.m_pathFilters[0].process(1.0, 0), 2.0);
}

TEST(NetlistParameters, ClampBoundAndKernelStatePreparation)
{
    auto c = makeModel<float>("ts_clipping", shapeDefinition(SPICE_KIND_CLIPPER, false, false, false, false, false));
    c->updateOutputClamp();
    EXPECT_EQ(c->m_model.m_outputClamp.clampLimit, 4.5f) << "no parameter";
    // The bound is half the peak-to-peak value, so 20 gives 10 and 0.3 gives 0.15. The fallback of
    // 4.5 equals the bound for 9.
    for (const auto& [pp, limit] :
         { std::pair { 9.0, 4.5f }, std::pair { 20.0, 10.0f }, std::pair { 0.3, (float) 0.15 } })
    {
        c->storeParameter("fVPeakToPeak", pp, true);
        c->updateOutputClamp();
        EXPECT_EQ(c->m_model.m_outputClamp.clampLimit, limit) << pp;
    }
    // Text that is no number must bring back the fallback and not leave the 0.15 of the last pass
    // in place.
    c->storeParameter("fVPeakToPeak", "loud", true);
    c->updateOutputClamp();
    EXPECT_EQ(c->m_model.m_outputClamp.clampLimit, 4.5f);

    auto p = makeModel<double>("standard_powerstage_01", [](spicedefinition& d) {
        d.m_kind = SPICE_KIND_POWERSTAGE;
        d.m_hasInA = d.m_hasOutA = true;
        d.m_inputPins.addArray({ "InA", "HT", "HT2", "InA_neg" });
        d.m_outputPins.addArray({ "OutA", "Feedback" });
        d.m_parts = { part("<TransformerGain>", 0, "{RA/RB}"), part("RA", 30000), part("RB", 1000),
                      part("<postlphz>", 0, "{12000}") };
    });
    p->sampleRate = 96000.0;
    p->storeParameter("fFeedbackGain", 0.5, true);
    p->storeParameter("fTransformerSaturation", 0.0, true);   // held to a safe value
    p->prepareKernelState();
    // The gain comes from evaluating the part expression, 30000 / 1000 = 30.
    EXPECT_EQ(p->m_transformerGain, 30.0);
    EXPECT_EQ(p->m_feedbackGain, 0.5);
    // The saturation was stored as 0; the test asks for a finite gain and leaves the exact value
    // open.
    EXPECT_TRUE(std::isfinite(p->m_transformer.outputGain));
    EXPECT_EQ(p->m_postLowpass.type, "lp");
    EXPECT_EQ(p->m_postLowpass.frequency, 12000.0);
    EXPECT_EQ(p->m_speakerFilters[1][3].type, "none");

    auto ph = makeModel<float>("phaseshift", shapeDefinition(SPICE_KIND_PHASER, false, false, false, false, false));
    ph->sampleRate = 48000.0;
    // No phaser parameter is stored, so the values below are the starting state: mid-triangle and
    // rising, with four stages.
    ph->prepareKernelState();
    EXPECT_EQ(ph->m_modulation->triangle, 0.5f);
    EXPECT_GT(ph->m_modulation->triangleStep, 0.0f) << "upwards at first";
    EXPECT_EQ(ph->m_modulation->stages, 4);
    EXPECT_EQ(ph->m_modulation->feedbackStage, 1);
}
