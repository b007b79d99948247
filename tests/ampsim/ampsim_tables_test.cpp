#include "common/ampsim/AmpSimCurves.h"
#include "common/ampsim/AmpSimDrive.h"
#include "common/ampsim/AmpSimModelDefs.h"
#include "common/ampsim/AmpSimStageSetup.h"
#include "common/ampsim/AmpSimTapers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace ampsim;

// Every taper reads its points back exactly, ascending, and interpolates between them.
TEST(AmpSimTables, TapersAtTheirPoints)
{
    buildTaperTables();
    int std11 = 0;
    for (int n = 1; n <= kTaperCount; ++n)
    {
        const TaperTable& t = taper(n);
        ASSERT_GT(t.count, 1) << n;
        std11 += t.count == 11 ? 1 : 0;
        for (int i = 0; i < t.count; ++i)
        {
            if (i > 0)
                EXPECT_GT(t.points[i].position, t.points[i - 1].position) << "taper " << n;
            EXPECT_EQ(taperLookup(t, t.points[i].position), t.points[i].value) << "taper " << n << " point " << i;
            if (i > 0)
            {
                const double mid = 0.5 * (t.points[i].position + t.points[i - 1].position);
                EXPECT_NEAR(taperLookup(t, mid), 0.5 * (t.points[i].value + t.points[i - 1].value),
                            1e-12 * (1.0 + std::fabs(t.points[i].value)));
            }
        }
        EXPECT_EQ(taperLookup(t, -5.0), t.points[0].value);
        EXPECT_EQ(taperLookup(t, 5.0), t.points[t.count - 1].value);
        EXPECT_EQ(taperLookup(t, std::nan("")), t.points[0].value);
    }
    EXPECT_GE(std11, 35);
    EXPECT_EQ(taperLookup(taper(17), 0.0), 0.0);
    EXPECT_NEAR(taperLookup(taper(13), 0.45), 0.049, 1e-12);
    EXPECT_EQ(taperLookup(taper(13), 1.2), 0.999);
    EXPECT_EQ(taperLookup(taper(13), -0.5), 0.00002);
    EXPECT_EQ(taperLookup(taper(16), 0.4), 8000.0);
    const TaperTable& t14 = taper(14);
    const double positions[4] = { 0.0008, 0.0025, 0.088, 0.999 }, values[4] = { 12, 14, 18, 6.6 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(t14.points[i].position, positions[i]);
        EXPECT_EQ(t14.points[i].value, values[i]);
    }
    EXPECT_NEAR(taperLookup(taper(1), 0.0), std::pow(10.0, -12.0 / 20.0), 1e-15);
    const TaperPoint* before = taper(50).points;
    buildTaperTables();
    EXPECT_EQ(taper(50).points, before);
}

TEST(AmpSimTables, GenericCurvesAndTremoloShapes)
{
    const float* t = tanhCurve()->table();
    EXPECT_EQ(t[2048], 0.0f);
    for (int k = 1; k < 2048; k += 97)
        EXPECT_EQ(t[2048 + k], -t[2048 - k]);
    EXPECT_NEAR(t[0], -0.999329f, 1e-6);
    const float* s4 = softClipCurve4()->table();
    EXPECT_EQ(s4[0], -1.0f);
    EXPECT_NEAR(s4[2048 + 512], 0.872694f, 1e-5);
    EXPECT_EQ(s4[2048 + 1400], 1.0f);
    for (int k = 0; k <= 184; k += 8)   // x up to 0.36
        EXPECT_NEAR(s4[2048 + k], k / 512.0, 1e-3);
    // the knee: on y = x to within 0.001 up to x = 0.80, through its published values
    const float* k2 = kneeCurve2()->table();
    for (int k = 0; k <= 819; ++k)   // x = k / 1024 up to 0.80
        ASSERT_NEAR(k2[2048 + k], k / 1024.0, 1e-3) << "x " << k / 1024.0;
    int leaves = 819;
    while (leaves < 2047 && std::fabs(k2[2048 + leaves] - leaves / 1024.0) <= 1e-3)
        ++leaves;
    EXPECT_LT(leaves, 870) << "the knee bends soon after 0.80";
    const std::pair<int, float> kneePoints[] = { { 256, 0.25f },     { 512, 0.5f },       { 768, 0.749688f },
                                                 { 1024, 0.96653f }, { 1280, 0.999998f }, { 1332, 1.0f } };
    for (auto [k, y] : kneePoints)
    {
        EXPECT_NEAR(k2[2048 + k], y, 1e-5) << k;
        EXPECT_EQ(k2[2048 - k], -k2[2048 + k]) << k;
    }
    EXPECT_EQ(k2[0], -1.0f);
    const float* s2 = softClipCurve2()->table();
    EXPECT_NEAR(s2[2048 + 1024], 0.934181f, 1e-5);
    EXPECT_EQ(s2[2048 - 1800], -1.0f);
    for (int type : { 0, 2, 4, 7 })
        EXPECT_EQ(genericShaperCurve(0, type), softClipCurve4());
    EXPECT_EQ(genericShaperCurve(0, 1), tanhCurve());
    EXPECT_EQ(genericShaperCurve(0, 6), kneeCurve2());
    const float* c01 = stageCurve(1)->table();
    EXPECT_EQ(c01[100], s4[100]);
    EXPECT_EQ(c01[3000], t[3000]);
    const float* a = tremoloShapeA();
    EXPECT_NEAR(a[0], 0.99863f, 1e-6);
    EXPECT_NEAR(a[63], 0.00505f, 1e-6);
    EXPECT_NEAR(a[256], 0.94035f, 1e-6);
    const float* b = tremoloShapeB();
    EXPECT_NEAR(b[261], 0.01983f, 1e-6);
    for (int i = 0; i < kTremoloPoints; ++i)
        EXPECT_GE(b[i], 0.019f);
    // every stage curve in -1..1
    for (int n = 1; n <= kStageCurveCount; ++n)
        for (int i = 0; i < kCurvePoints; i += 31)
            EXPECT_LE(std::fabs(stageCurve(n)->table()[i]), 1.0f) << n;
}

// The three families of stage curves: falling curves start positive and end low; the
// curves with a local rise fall overall but climb again after their lowest point; the
// identical pairs hold the same points.
TEST(AmpSimTables, StageCurveFamilies)
{
    const int localRise[] = { 35, 36, 38, 39, 40, 42, 53 };
    const int falling[] = { 3,  6,  7,  8,  9,  11, 12, 13, 14, 16, 17, 18, 19, 21, 22, 23, 24, 26, 27,
                            28, 30, 31, 32, 33, 34, 37, 41, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 54 };
    auto check = [](int n, bool rise) {
        const float* c = stageCurve(n)->table();
        EXPECT_GE(c[0], 0.398f) << n;
        EXPECT_LE(c[0], 1.0f) << n;
        EXPECT_LE(c[4095], -0.631f) << n;
        EXPECT_GE(c[4095], -0.9993f) << n;
        const int lowest = (int) (std::min_element(c, c + kCurvePoints) - c);
        // a rise after the lowest point that shows in the curve, not rounding
        const bool climbs = lowest < 4000 && c[4095] - c[lowest] > 0.002f;
        EXPECT_EQ(climbs, rise) << n << ": lowest point " << lowest << ", end rises by " << c[4095] - c[lowest];
    };
    for (int n : localRise)
        check(n, true);
    for (int n : falling)
        check(n, false);
    for (auto [a, b] : { std::pair { 32, 33 }, { 35, 40 }, { 48, 52 }, { 49, 50 } })
        EXPECT_TRUE(std::equal(stageCurve(a)->table(), stageCurve(a)->table() + kCurvePoints, stageCurve(b)->table()))
            << a << " and " << b;
}

// The table's facts: curve storage per row, the ranges of the published fields, the spare
// rows and row 1 as published.
TEST(AmpSimTables, ModelTableRows)
{
    for (int r = 0; r < kAmpSimModelCount; ++r)
    {
        const AmpSimModelDef& m = ampSimModelDef(r);
        int points = m.powerStages[0].pointCount + m.powerStages[1].pointCount;
        for (const auto& s : m.stages)
        {
            points += s.pointCount;
            EXPECT_TRUE(s.pointCount == 0 || s.pointCount == 2048 || s.pointCount == 4096);
            ASSERT_NE(s.curve, nullptr);
            EXPECT_GE(std::min(s.inputMin, s.inputMax), -20.89);
            EXPECT_LE(std::max(s.inputMin, s.inputMax), 23.58);
        }
        EXPECT_LE(points, 16384) << r;
        if (r >= 50)
            continue;
        for (const auto& s : m.powerStages)
        {
            EXPECT_GE(std::min(s.inputMin, s.inputMax), -20.89) << r;
            EXPECT_LE(std::max(s.inputMin, s.inputMax), 23.58) << r;
        }
        // exactly 0 (-1000000) or within the published ranges
        const auto dbIn = [](double v, double lo, double hi) { return v == -1000000.0 || (v >= lo && v <= hi); };
        EXPECT_TRUE(dbIn(m.presenceDb, -90.0, 12.0)) << r << ": " << m.presenceDb;
        EXPECT_TRUE(dbIn(m.feedbackShelfDb, -12.0, 6.0)) << r << ": " << m.feedbackShelfDb;
        EXPECT_GE(m.presenceHz, 200.0) << r;
        EXPECT_LE(m.presenceHz, 5000.0) << r;
        if ((r >= 41 && r <= 43) || (r >= 46 && r <= 49))
            EXPECT_EQ(points, 16384) << r;
        EXPECT_GE(m.topology, 0);
        EXPECT_LE(m.topology, 17);
        EXPECT_GE(m.gain1Db, 12);
        EXPECT_LE(m.gain1Db, 40);
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_GE(m.stageCouplingHz[i], 1.0) << r;
            EXPECT_LE(m.stageCouplingHz[i], 107.0) << r;
            EXPECT_LE(m.stageLowpassKhz[i], 50.0) << r;
            EXPECT_LE(m.stageShelfHz[i], 900.0) << r;
            EXPECT_GE(m.stageShelfDb[i], -12.0) << r;
            EXPECT_LE(m.stageShelfDb[i], 6.0) << r;
            EXPECT_GE(m.stageBias[i], -0.85);
            EXPECT_LE(m.stageBias[i], 0.72);
        }
        EXPECT_GE(m.powerCouplingHz, 1.0);
        EXPECT_LE(m.powerCouplingHz, 70.0);
        EXPECT_GE(m.inputShelfHz, 1.0);
        EXPECT_LE(m.inputShelfHz, 70.0);
        EXPECT_GE(m.outputLevelDb, -8.0);
        EXPECT_LE(m.outputLevelDb, 7.0);
        EXPECT_GE(m.feedbackAmount, 0.0);
        EXPECT_LE(m.feedbackAmount, 14.0);
    }
    const AmpSimModelDef& r1 = ampSimModelDef(1);
    EXPECT_EQ(r1.topology, 5);
    EXPECT_EQ(r1.toneStackKind, 13);
    EXPECT_EQ(r1.stages[0].pointCount, 4096);
    EXPECT_EQ(r1.stages[0].curve, stageCurve(26));
    EXPECT_EQ(r1.stages[2].curve, stageCurve(28));
    EXPECT_EQ(r1.powerStages[0].curve, stageCurve(29));
    EXPECT_EQ(r1.powerStages[1].curve, stageCurve(1));
    EXPECT_EQ(r1.feedbackAmount, 1.7);
    EXPECT_EQ(r1.rippleDepthDb, -34.0);
    EXPECT_EQ(r1.tremoloShape, unityTable());
    EXPECT_EQ(ampSimModelDef(41).stageGainDb[1], 44.4);
    EXPECT_EQ(ampSimModelDef(15).stages[0].inputMax, -9.288);
    EXPECT_EQ(ampSimModelDef(50).eqBands[0].kind, 11);
    EXPECT_EQ(ampSimModelDef(51).eqBands[0].kind, ampSimModelDef(34).eqBands[0].kind);
}

TEST(AmpSimTables, StageSetupAndDrivePrototypes)
{
    const double db[6] = { 6, -6, 0, -0.0, 20, -20 };
    float g[6];
    stageSignedGains(g, db);
    EXPECT_FLOAT_EQ(g[0], 1.9952623f);
    EXPECT_FLOAT_EQ(g[1], -1.9952623f);
    EXPECT_EQ(g[2], 1.0f);
    EXPECT_EQ(g[3], 1.0f);
    // a symmetric range around 0 on tanh leaves the points unchanged
    float pts[2048];
    AmpSimLookupTable table;
    const ShaperStageDef stage { 2048, tanhCurve(), -4.0, 4.0 };
    buildShaperTable(table, pts, 0.0, stage);
    EXPECT_EQ(pts[1024], tanhCurve()->table()[2048]);
    EXPECT_EQ(table.lookup(0.0f), 0.0f);
    // a range that does not hold 0 takes the offset from the end point
    const ShaperStageDef off { 2048, tanhCurve(), 1.0, 3.0 };
    buildShaperTable(table, pts, 0.0, off);
    EXPECT_EQ(pts[0], 0.0f);
    double B[5], A[5];
    EXPECT_EQ(DriveSectionWithMillerRolloff::prototype(0.5, 0, false, false, B, A), 3);
    EXPECT_NEAR(B[2], 0.1034 * 0.15, 1e-12);
    EXPECT_EQ(DriveSectionWithMillerRolloff::prototype(0.5, 0, true, false, B, A), 4);
    EXPECT_LT(B[2], 0.0);
    double B8[5], A8[5], B4[5], A4[5];
    DriveSectionWithMillerRolloff::prototype(0.3, 8, true, true, B8, A8);
    DriveSectionWithMillerRolloff::prototype(0.3, 4, false, false, B4, A4);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(A8[i], A4[i]);
}
