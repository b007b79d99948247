/*
 * Runs the path network kernels on circuits whose answers can be worked out by hand. Each path
 * filter is set to a plain gain and both curves to straight lines, so an output slot is a short
 * sum of products. The tests write input pairs through wired pins, fetch the process function for
 * mono or stereo, run it and compare the slots with that arithmetic. The curve, sag and slew steps
 * are then tested on the same network, each changing one part of it.
 */
#include "kerneltesthelpers.h"

namespace
{
// The gains are different primes, so a kernel that swaps or drops a path gives a visibly different
// sum.
constexpr double gains[8] = { 2.0, 3.0, 5.0, 7.0, 11.0, 13.0, 17.0, 19.0 };   // InA_OutA .. OutB_OutE
// Must stay equal to the line networkOf fits into m_curveA, as curveB must to the one in m_curveB.
constexpr double curveA(double x)
{
    return 0.5 * x + 0.25;
}
constexpr double curveB(double x)
{
    return -x + 0.125;
}

// One row of the shape table: the presence flags go to shapeDefinition and also steer the expected
// sums.
struct shapeCase
{
    const char* what;
    int shape;
    bool inB, outB, outC, outD, outE, direct;
};

// Later tests index this table with SHAPE_ constants, so a row's position must match its constant.
// The direct variant repeats a constant and therefore has to stay last.
const shapeCase shapes[] = {
    { "A", SHAPE_A, false, false, false, false, false, false },
    { "A C", SHAPE_A_C, false, false, true, false, false, false },
    { "A B", SHAPE_A_B, false, true, false, false, false, false },
    { "A B D", SHAPE_A_B_D, false, true, false, true, false, false },
    { "A B C D", SHAPE_A_B_C_D, false, true, true, true, false, false },
    { "InB A", SHAPE_IB_A, true, false, false, false, false, false },
    { "InB A C", SHAPE_IB_A_C, true, false, true, false, false, false },
    { "InB A B", SHAPE_IB_A_B, true, true, false, false, false, false },
    { "InB A B C D", SHAPE_IB_A_B_C_D, true, true, true, true, false, false },
    { "InB A B E", SHAPE_IB_A_B_E, true, true, false, false, true, false },
    { "InB A B E direct", SHAPE_IB_A_B_E, true, true, false, false, true, true },
};

template <typename T>
std::unique_ptr<builtModel<T>> networkOf(const shapeCase& s)
{
    auto c = makeModel<T>("stage", shapeDefinition(SPICE_KIND_TUBE, s.inB, s.outB, s.outC, s.outD, s.outE, s.direct));
    // All eight paths get a gain, even those the shape does not use, so a kernel that runs a wrong
    // path shows up.
    for (int p = 0; p < 8; ++p)
        setGain(c->m_model.m_pathFilters[p], gains[p]);
    setLine(c->m_model.m_curveA, 0.5, 0.25);
    setLine(c->m_model.m_curveB, -1.0, 0.125);
    return c;
}

// Slot values by the member table, for inputs a, b and direct inputs da, db.
void expected(const shapeCase& s, bool curves, double a, double b, double da, double db, double& slot0, double& slot1)
{
    // Direct inputs join the node sum without a gain and before the curve. With InB, a = 0.1 and b
    // = 0.2 give A = 2 * 0.1 + 3 * 0.2 = 0.8 and B = 5 * 0.1 + 7 * 0.2 = 1.9; the curves turn
    // these into 0.65 and -1.775.
    double A = gains[0] * a + (s.inB ? gains[1] * b : 0.0) + (s.direct ? da : 0.0);
    double B = gains[2] * a + (s.inB ? gains[3] * b : 0.0) + (s.direct ? db : 0.0);
    if (curves)
    {
        A = curveA(A);
        B = curveB(B);
    }
    // OutE mixes both nodes into slot 0, so slot 1 then stays unwritten. 99 is the marker for an
    // untouched slot.
    slot0 = s.outE ? gains[6] * A + gains[7] * B : (s.outC ? gains[4] * A : A);
    slot1 = (s.outB && ! s.outE) ? (s.outD ? gains[5] * B : B) : 99.0;
}

template <typename T>
void checkAllShapes()
{
    for (const auto& s : shapes)
        for (bool ac : { false, true })
            for (bool mono : { true, false })
            {
                auto c = networkOf<T>(s);
                c->acOnly = ac;
                testInputs in;
                in.wire(*c);
                const double a[2] = { 0.1, -0.3 }, b[2] = { 0.2, 0.05 }, da[2] = { 0.01, 0.03 },
                             db[2] = { 0.02, -0.04 };
                for (int ch = 0; ch < 2; ++ch)
                {
                    in.pins[0][ch] = (float) a[ch];
                    // In shapes without InB, pin 1 is VPP. The expected sums ignore b there, so
                    // the supply value must not leak into the output.
                    in.pins[1][ch] = (float) b[ch];
                    in.pins[3][ch] = (float) da[ch];
                    in.pins[4][ch] = (float) db[ch];
                }
                // Preset slot 1 with the marker, so a kernel that writes it without having a
                // second output is caught.
                c->outputs[1].set(99.0f, 99.0f);
                runOnce(*c, mono);
                for (int ch = 0; ch < 2; ++ch)
                {
                    // In mono both output channels must carry the result of the left input,
                    // although the right input differs.
                    const int src = mono ? 0 : ch;
                    double s0, s1;
                    // pins carry floats: the expected values start from the same rounded inputs
                    expected(s, ! ac, (double) (float) a[src], (double) (float) b[src], (double) (float) da[src],
                             (double) (float) db[src], s0, s1);
                    EXPECT_NEAR(c->outputs[0].value[ch], s0, 2e-5)
                        << s.what << (ac ? " acOnly" : "") << (mono ? " mono" : " stereo") << " ch " << ch;
                    EXPECT_NEAR(c->outputs[1].value[ch], s1, 2e-5)
                        << s.what << (ac ? " acOnly" : "") << (mono ? " mono" : " stereo") << " ch " << ch;
                }
            }
}
}   // namespace

TEST(PathNetworkKernels, SlotsOfAllTenShapesFloat)
{
    checkAllShapes<float>();
}
TEST(PathNetworkKernels, SlotsOfAllTenShapesDouble)
{
    checkAllShapes<double>();
}

TEST(PathNetworkKernels, InBIsGuardedOnlyWhereItFeedsBothNodes)
{
    // path-only members, so the slots carry the path sums themselves
    for (const auto& [shape, guarded] : { std::pair { SHAPE_IB_A_B, true }, std::pair { SHAPE_IB_A, false } })
    {
        // InA stays at zero, so slot 0 is just 3 times InB: 3e-9 on the left if nothing is
        // flushed, 3e-6 on the right.
        const auto& s = shapes[shape];
        auto c = networkOf<float>(s);
        c->acOnly = true;
        testInputs in;
        in.wire(*c);
        in.pins[1][0] = 1e-9f;   // below half the float spacing at 0.1
        in.pins[1][1] = 1e-6f;   // well above it
        runOnce(*c, false);
        if (guarded)
            EXPECT_EQ(c->outputs[0].value[0], 0.0f) << s.what;
        else
            EXPECT_NEAR(c->outputs[0].value[0], 3e-9, 1e-12) << s.what;
        EXPECT_NEAR(c->outputs[0].value[1], 3e-6, 1e-7) << s.what;
    }

    // the double guard flushes only far smaller values
    auto d = networkOf<double>(shapes[SHAPE_IB_A_B]);
    d->acOnly = true;
    testInputs in;
    in.wire(*d);
    in.pins[1][0] = 1e-9f;
    runOnce(*d, true);
    // The same shape and input gave exactly zero in float; in double the 3e-9 must come through.
    EXPECT_NEAR(d->outputs[0].value[0], 3e-9, 1e-12);
}

TEST(PathNetworkKernels, SagBlendFollowsTheSupplyWeight)
{
    for (int shape : { SHAPE_A, SHAPE_IB_A_B })
    {
        const auto& s = shapes[shape];
        auto c = networkOf<double>(s);
        alut<double, 256> sagged;
        setLine(sagged, 2.0, 0.0);
        // The sagged line is merged into the normal curve, so one table serves both ends of the
        // blend.
        mergeSaggedCurve(c->m_model.m_curveA, sagged, nullptr);
        c->m_sagActive = true;
        // Without this check the runs below could pass through a kernel that does not blend at
        // all.
        ASSERT_EQ(chooseKernel(readKernelKeys<double>(*c, true)).variant, STAGE_SAG_CURVE);

        testInputs in;
        in.wire(*c);
        // InB moves the supply from pin 1 to pin 2.
        const int vpp = s.inB ? 2 : 1;
        in.pins[0][0] = 0.5f;
        in.pins[0][1] = 0.25f;
        // InB stays at zero, so both shapes see the same node value, 2 * 0.5 = 1. The normal curve
        // gives 0.75 and the sagged one 2, so a weight of 0.25 gives 0.1875 + 1.5 = 1.6875.
        const double node = gains[0] * 0.5;
        for (const auto& [w, want] : { std::pair { 1.0, curveA(node) }, std::pair { 0.0, 2.0 * node },
                                       std::pair { 0.25, 0.25 * curveA(node) + 0.75 * 2.0 * node } })
        {
            in.pins[vpp][0] = 0.0f;   // the left sample is not the weight
            in.pins[vpp][1] = (float) w;
            runOnce(*c, true);
            EXPECT_NEAR(c->outputs[0].value[0], want, 1e-5) << s.what << " w " << w;
            EXPECT_EQ(c->outputs[0].value[0], c->outputs[0].value[1]);
        }
        // stereo: both channels use the right sample of the supply
        in.pins[vpp][1] = 0.0f;
        runOnce(*c, false);
        // Weight 0 selects the sagged line, 2 * (2 * 0.25) = 1, where the normal curve would give
        // 0.5.
        EXPECT_NEAR(c->outputs[0].value[1], 2.0 * gains[0] * 0.25, 1e-5);
    }
}

TEST(PathNetworkKernels, SlewLimiterSitsBetweenPathAndCurve)
{
    auto c = networkOf<float>(shapes[SHAPE_A_B]);
    c->m_model.m_slewA.setRate(48000.0, 4800.0, false);   // 0.1 V per sample
    // The copies are taken after setRate and before the first run, so they start in the same state
    // and step along with the circuit's own limiters.
    slewlimiter<float> refA = c->m_model.m_slewA, refB = c->m_model.m_slewB;
    testInputs in;
    in.wire(*c);
    in.pins[0][0] = 1.0f;
    // One function is fetched and called five times, since the limiter state has to carry over
    // from sample to sample.
    const auto f = c->getProcessFunction(true);
    for (int n = 0; n < 5; ++n)
    {
        f();
        // The reference limits the path output, 2 * 1, and applies the curve afterwards. Limiting
        // after the curve would give other values.
        const float wantA = (float) curveA(refA.process(2.0f, 0));
        const float wantB = (float) curveB(refB.process(5.0f, 0));
        EXPECT_NEAR(c->outputs[0].value[0], wantA, 1e-5) << n;
        EXPECT_NEAR(c->outputs[1].value[0], wantB, 1e-5) << n;
    }
    // node A moved by at most the step limit per sample
    EXPECT_LT(refA.y[0], 0.51f);
}
