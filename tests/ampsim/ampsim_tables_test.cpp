/*
 * Checks the constant data behind the amp models: tapers, shaper curves, tremolo shapes and the
 * rows of the model table, plus the helpers that turn them into stage gains, shaper points and
 * drive coefficients. The tests reach the data through accessors such as taper(), stageCurve() and
 * ampSimModelDef(), whose results are compared by value or, where sharing matters, by address. The
 * taper test builds the taper tables before it reads them and builds them again at its end. The
 * model rows are checked twice, first for ranges and for variety between models, then against
 * numbers written out here, so an intended change to a row may need a matching edit in both tests.
 * Rows 0 to 49 are held to the written tables, while rows from 50 on are spares compared with row
 * 34.
 */
#include "common/ampsim/AmpSimCurves.h"
#include "common/ampsim/AmpSimDrive.h"
#include "common/ampsim/AmpSimModelDefs.h"
#include "common/ampsim/AmpSimStageSetup.h"
#include "common/ampsim/AmpSimTapers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>
#include <cmath>
#include <utility>

using namespace ampsim;

// Every taper reads its points back exactly, ascending, and interpolates between them.
TEST(AmpSimTables, TapersAtTheirPoints)
{
    // The build comes before the first read through taper(). The end of the test calls it a second
    // time to show that a repeated build leaves the point storage where it was.
    buildTaperTables();
    int std11 = 0;
    // Taper numbers start at 1 and run up to and including kTaperCount, unlike the model rows,
    // which start at 0.
    for (int n = 1; n <= kTaperCount; ++n)
    {
        const TaperTable& t = taper(n);
        ASSERT_GT(t.count, 1) << n;
        std11 += t.count == 11 ? 1 : 0;
        for (int i = 0; i < t.count; ++i)
        {
            if (i > 0)
            {
                // Positions must rise strictly. Two points at one position would give a segment of
                // zero width, with no slope to interpolate along and two candidate values for one
                // position.
                EXPECT_GT(t.points[i].position, t.points[i - 1].position) << "taper " << n;
            }
            // The match is exact, without a tolerance, so the interpolation must not add rounding
            // at the points themselves, whichever neighbouring segment the lookup picks.
            EXPECT_EQ(taperLookup(t, t.points[i].position), t.points[i].value) << "taper " << n << " point " << i;
            if (i > 0)
            {
                // Halfway between two points a linear lookup gives the mean of their values. The
                // tolerance grows with the value: at 8000 it is 1e-12 * 8001, about 8e-9, since a
                // fixed 1e-12 would be finer than a double can resolve there.
                const double mid = 0.5 * (t.points[i].position + t.points[i - 1].position);
                EXPECT_NEAR(taperLookup(t, mid), 0.5 * (t.points[i].value + t.points[i - 1].value),
                            1e-12 * (1.0 + std::fabs(t.points[i].value)));
            }
        }
        // Positions outside the taper hold the nearest end value instead of extrapolating, and a
        // NaN position gives the first value. The last check also shows that NaN does not pass
        // through, because EXPECT_EQ on a NaN result would fail.
        EXPECT_EQ(taperLookup(t, -5.0), t.points[0].value);
        EXPECT_EQ(taperLookup(t, 5.0), t.points[t.count - 1].value);
        EXPECT_EQ(taperLookup(t, std::nan("")), t.points[0].value);
    }
    // A lower bound, so further tapers with eleven points can be added without touching this line,
    // while losing points from the existing ones shows up here.
    EXPECT_GE(std11, 35);
    EXPECT_EQ(taperLookup(taper(17), 0.0), 0.0);
    EXPECT_NEAR(taperLookup(taper(13), 0.45), 0.049, 1e-12);
    // Both ends of taper 13 seen from outside: 1.2 holds the last value, 0.999, and -0.5 the
    // first, 0.00002. Neither end is a plain 1 or 0.
    EXPECT_EQ(taperLookup(taper(13), 1.2), 0.999);
    EXPECT_EQ(taperLookup(taper(13), -0.5), 0.00002);
    EXPECT_EQ(taperLookup(taper(16), 0.4), 8000.0);
    const TaperTable& t14 = taper(14);
    // Only the positions have to ascend. The values of this taper climb 12, 14, 18 and then drop
    // to 6.6, so code that reads tapers must not assume that a higher position gives a higher
    // value.
    const double positions[4] = { 0.0008, 0.0025, 0.088, 0.999 }, values[4] = { 12, 14, 18, 6.6 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(t14.points[i].position, positions[i]);
        EXPECT_EQ(t14.points[i].value, values[i]);
    }
    // The taper holds an amplitude factor and not decibels: -12 dB is 10^(-12 / 20), about 0.251.
    EXPECT_NEAR(taperLookup(taper(1), 0.0), std::pow(10.0, -12.0 / 20.0), 1e-15);
    // Model rows refer to tapers by address, so a second build must not move the points. The
    // pointer taken before the call has to equal the one read after it.
    const TaperPoint* before = taper(50).points;
    buildTaperTables();
    EXPECT_EQ(taper(50).points, before);
}

// Pins the generic curves by their centre, ends and a few points between, and checks which of them
// genericShaperCurve hands out. Input 0 sits at index 2048 in these curves, so 2048 + k and 2048 -
// k are the same distance either side of it.
TEST(AmpSimTables, GenericCurvesAndTremoloShapes)
{
    const float* t = tanhCurve()->table();
    EXPECT_EQ(t[2048], 0.0f);
    // The two halves must mirror each other exactly, bit rounding included, since the comparison
    // has no tolerance. The step of 97 samples the half at 22 places instead of walking all of it.
    for (int k = 1; k < 2048; k += 97)
        EXPECT_EQ(t[2048 + k], -t[2048 - k]);
    // tanh(-4) is -0.999329, so index 0 stands for input -4 and index 2048 for 0. That makes one
    // step 4 / 2048 = 1 / 512, the same scale as the k / 512 used for the soft clip below.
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
    // Walks outward from the last index proved above to the first one that strays more than 0.001
    // from the straight line. The bound of 2047 keeps the read at index 4095, the end of the
    // table. The result must lie below 870, which is input 870 / 1024, about 0.85.
    int leaves = 819;
    while (leaves < 2047 && std::fabs(k2[2048 + leaves] - leaves / 1024.0) <= 1e-3)
        ++leaves;
    EXPECT_LT(leaves, 870) << "the knee bends soon after 0.80";
    // Offsets from the centre with their outputs, at 1024 steps per unit of input. Offset 768 is
    // input 0.75 and gives 0.749688, still within 0.001 of the line; 1024 is input 1 and gives
    // 0.96653; 1332, about 1.30, has reached full scale.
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
    // These compare addresses, not points: types 0, 2, 4 and 7 must return the very same curve
    // object. The model table is checked by address in the same way, so an equal copy would not
    // do.
    for (int type : { 0, 2, 4, 7 })
        EXPECT_EQ(genericShaperCurve(0, type), softClipCurve4());
    EXPECT_EQ(genericShaperCurve(0, 1), tanhCurve());
    EXPECT_EQ(genericShaperCurve(0, 6), kneeCurve2());
    // Stage curve 1 joins two generic curves: the probe below the centre, at 100, matches the soft
    // clip, and the one above it, at 3000, matches tanh.
    const float* c01 = stageCurve(1)->table();
    EXPECT_EQ(c01[100], s4[100]);
    EXPECT_EQ(c01[3000], t[3000]);
    const float* a = tremoloShapeA();
    EXPECT_NEAR(a[0], 0.99863f, 1e-6);
    EXPECT_NEAR(a[63], 0.00505f, 1e-6);
    EXPECT_NEAR(a[256], 0.94035f, 1e-6);
    const float* b = tremoloShapeB();
    EXPECT_NEAR(b[261], 0.01983f, 1e-6);
    // Every point is checked here, not a sample. The shape keeps a floor of 0.019, which index 261
    // nearly touches at 0.01983, so it does not fall to zero.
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
    // Curves 1, 2, 4, 5, 10, 15, 20, 25 and 29 stand in neither list and so get no shape check in
    // this test. A new curve has to be entered in one of the lists to be covered.
    const int localRise[] = { 35, 36, 38, 39, 40, 42, 53 };
    const int falling[] = { 3,  6,  7,  8,  9,  11, 12, 13, 14, 16, 17, 18, 19, 21, 22, 23, 24, 26, 27,
                            28, 30, 31, 32, 33, 34, 37, 41, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 54 };
    // Holds for both families: the first point lies in 0.398..1 and the last in -0.9993..-0.631.
    // The flag says whether the curve is expected to climb again after its lowest point.
    auto check = [](int n, bool rise) {
        const float* c = stageCurve(n)->table();
        EXPECT_GE(c[0], 0.398f) << n;
        EXPECT_LE(c[0], 1.0f) << n;
        EXPECT_LE(c[4095], -0.631f) << n;
        EXPECT_GE(c[4095], -0.9993f) << n;
        // min_element returns the first of several equal lowest points. A curve that ends on a
        // flat floor may therefore report an early index, but its end minus that point is 0, so
        // the height condition below keeps it from counting as a climb.
        const int lowest = (int) (std::min_element(c, c + kCurvePoints) - c);
        // a rise after the lowest point that shows in the curve, not rounding
        const bool climbs = lowest < 4000 && c[4095] - c[lowest] > 0.002f;
        EXPECT_EQ(climbs, rise) << n << ": lowest point " << lowest << ", end rises by " << c[4095] - c[lowest];
    };
    for (int n : localRise)
        check(n, true);
    int endAtFull = 0;
    for (int n : falling)
    {
        check(n, false);
        // Counts an end within 0.0005 of -0.998, that is from -0.9985 to -0.9975. At least 30 of
        // the 38 curves in the list must land there.
        endAtFull += std::fabs(stageCurve(n)->table()[4095] + 0.998f) < 5e-4f ? 1 : 0;
    }
    // most falling curves end at -0.998 (16 ends at -0.789, a few measured ones short of it)
    EXPECT_GE(endAtFull, 30) << "of " << std::size(falling);
    // The pairs are compared point by point, so two separate curve objects may hold the same data.
    // Editing one curve of a pair without the other breaks this.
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
        // Adds up the curve points of a row over its two power stages and six preamp stages. An
        // unused stage counts 0, and the sum may not pass 16384, which the check after the loop
        // applies to the spare rows too.
        int points = m.powerStages[0].pointCount + m.powerStages[1].pointCount;
        for (const auto& s : m.stages)
        {
            points += s.pointCount;
            EXPECT_TRUE(s.pointCount == 0 || s.pointCount == 2048 || s.pointCount == 4096);
            ASSERT_NE(s.curve, nullptr);
            // The smaller and larger of the two limits are taken first because a range may be
            // stored falling: row 15 starts at 1.415 and ends at -9.288. Comparing inputMin with
            // the lower bound directly would misjudge such a row.
            EXPECT_GE(std::min(s.inputMin, s.inputMax), -20.89);
            EXPECT_LE(std::max(s.inputMin, s.inputMax), 23.58);
        }
        EXPECT_LE(points, 16384) << r;
        // The spare rows stop here. They are held to the storage limit and the stage checks above,
        // while the ranges below apply to rows 0 to 49.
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
        // These rows fill the storage completely. Row 41, for one, has six stages and two power
        // stages of 2048 points each, and 8 * 2048 = 16384, so no curve in it can grow to 4096
        // points unless another one shrinks.
        if ((r >= 41 && r <= 43) || (r >= 46 && r <= 49))
        {
            EXPECT_EQ(points, 16384) << r;
        }
        EXPECT_GE(m.topology, 0);
        EXPECT_LE(m.topology, 17);
        EXPECT_GE(m.gain1Db, 12);
        EXPECT_LE(m.gain1Db, 40);
        // All six entries are checked, also those of stages a row does not use. An unused entry
        // therefore needs a value in range, such as the 1 Hz coupling that row 1 keeps in its last
        // three, and a coupling frequency of 0 fails.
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

    // a field the description gives a range of values differs between the models: one
    // constant in all rows in use, or one value and an exception, makes the voices alike there
    const auto expectSpread = [](const char* name, std::vector<double> values) {
        // std::unique drops only neighbouring duplicates, so the values must be sorted first for
        // the distance to count distinct values. The vector is passed by value, which leaves the
        // caller's order alone. At least three distinct values are needed: { 4, 4, 10 } gives 2
        // and fails.
        std::sort(values.begin(), values.end());
        EXPECT_GT(std::unique(values.begin(), values.end()) - values.begin(), 2) << name << " holds one or two values";
    };
    const auto overRows = [](auto value) {
        std::vector<double> values;
        for (int r = 0; r < kAmpSimModelsInUse; ++r)
            values.push_back(value(ampSimModelDef(r)));
        return values;
    };
    using scalar = double AmpSimModelDef::*;
    // Pointers to members let one loop read every field by name. A new field of type double that
    // should vary between models needs one more entry here.
    const std::pair<const char*, scalar> spread[] = {
        { "inputShelfHz", &AmpSimModelDef::inputShelfHz },
        { "gain1Db", &AmpSimModelDef::gain1Db },
        { "gain2Db", &AmpSimModelDef::gain2Db },
        { "brightShelfHz", &AmpSimModelDef::brightShelfHz },
        { "brightShelfDb", &AmpSimModelDef::brightShelfDb },
        { "brightLevelDb", &AmpSimModelDef::brightLevelDb },
        { "biasShiftDepth", &AmpSimModelDef::biasShiftDepth },
        { "biasShiftPolarity", &AmpSimModelDef::biasShiftPolarity },
        { "biasShiftClamp", &AmpSimModelDef::biasShiftClamp },
        { "biasShiftHz", &AmpSimModelDef::biasShiftHz },
        { "feedbackAmount", &AmpSimModelDef::feedbackAmount },
        { "powerDriveDb", &AmpSimModelDef::powerDriveDb },
        { "powerCurveBias", &AmpSimModelDef::powerCurveBias },
        { "powerEnvelopeGain", &AmpSimModelDef::powerEnvelopeGain },
        { "outputShiftScale", &AmpSimModelDef::outputShiftScale },
        { "outputShiftClamp", &AmpSimModelDef::outputShiftClamp },
        { "powerGainDb", &AmpSimModelDef::powerGainDb },
        { "powerBias", &AmpSimModelDef::powerBias },
        { "crossShiftLimit", &AmpSimModelDef::crossShiftLimit },
        { "crossShiftPosA", &AmpSimModelDef::crossShiftPosA },
        { "crossShiftNegA", &AmpSimModelDef::crossShiftNegA },
        { "crossShiftNegB", &AmpSimModelDef::crossShiftNegB },
        { "crossShiftPosB", &AmpSimModelDef::crossShiftPosB },
        { "powerCouplingHz", &AmpSimModelDef::powerCouplingHz },
        { "powerDriveLowpassKhz", &AmpSimModelDef::powerDriveLowpassKhz },
        { "feedbackHighpassHz", &AmpSimModelDef::feedbackHighpassHz },
        { "powerEnvelopeHz", &AmpSimModelDef::powerEnvelopeHz },
        { "powerSmoothHz", &AmpSimModelDef::powerSmoothHz },
        { "powerShelfHz", &AmpSimModelDef::powerShelfHz },
        { "powerShelfDb", &AmpSimModelDef::powerShelfDb },
        { "outputHighpassHz", &AmpSimModelDef::outputHighpassHz },
        { "feedbackShelfHz", &AmpSimModelDef::feedbackShelfHz },
        { "feedbackShelfDb", &AmpSimModelDef::feedbackShelfDb },
        { "presenceHz", &AmpSimModelDef::presenceHz },
        { "presenceDb", &AmpSimModelDef::presenceDb },
        { "feedbackShelf2Hz", &AmpSimModelDef::feedbackShelf2Hz },
        { "feedbackShelf2Db", &AmpSimModelDef::feedbackShelf2Db },
        { "sagEnvelopeHz", &AmpSimModelDef::sagEnvelopeHz },
        { "sagGainADb", &AmpSimModelDef::sagGainADb },
        { "sagGainBDb", &AmpSimModelDef::sagGainBDb },
        { "sagThreshold", &AmpSimModelDef::sagThreshold },
        { "rippleDepthDb", &AmpSimModelDef::rippleDepthDb },
        { "outputLevelDb", &AmpSimModelDef::outputLevelDb },
        { "tremoloSmoothHz", &AmpSimModelDef::tremoloSmoothHz },
    };
    // The init capture f = field copies the member pointer into the lambda, because before C++20 a
    // structured binding cannot itself be captured.
    for (const auto& [name, field] : spread)
        expectSpread(name, overRows([f = field](const AmpSimModelDef& m) { return m.*f; }));
    // the per-stage fields, over the stages each row uses
    using perStage = double(AmpSimModelDef::*)[6];
    const std::pair<const char*, perStage> stageSpread[] = {
        { "stageGainDb", &AmpSimModelDef::stageGainDb },
        { "stageBias", &AmpSimModelDef::stageBias },
        { "stageLowpassKhz", &AmpSimModelDef::stageLowpassKhz },
        { "stageCouplingHz", &AmpSimModelDef::stageCouplingHz },
        { "stageShelfHz", &AmpSimModelDef::stageShelfHz },
        { "stageShelfDb", &AmpSimModelDef::stageShelfDb },
        { "stageFilterHz", &AmpSimModelDef::stageFilterHz },
        { "stageFilterDb", &AmpSimModelDef::stageFilterDb },
        { "stageFilterKind", &AmpSimModelDef::stageFilterKind },
    };
    for (const auto& [name, field] : stageSpread)
    {
        std::vector<double> values;
        for (int r = 0; r < kAmpSimModelsInUse; ++r)
        {
            const AmpSimModelDef& m = ampSimModelDef(r);
            // Entries of unused stages are left out. They hold filler, such as filter kind 3 in
            // row 1, and counting filler as a value could make a field look varied when the stages
            // that run all share one or two values.
            for (int i = 0; i < 6; ++i)
                if (m.stages[i].pointCount != 0)
                    values.push_back((m.*field)[i]);
        }
        expectSpread(name, values);
    }
    // the output band every model runs
    const std::pair<const char*, double EqBandDef::*> bandSpread[] = {
        { "eqBands[0].freqHz", &EqBandDef::freqHz },
        { "eqBands[0].gainDb", &EqBandDef::gainDb },
        { "eqBands[0].q", &EqBandDef::q },
    };
    for (const auto& [name, field] : bandSpread)
        expectSpread(name, overRows([f = field](const AmpSimModelDef& m) { return m.eqBands[0].*f; }));
}

// Covers the helpers that prepare a stage: decibels to signed gains, a curve and its input range
// to shaper points, and the drive section's coefficient arrays.
TEST(AmpSimTables, StageSetupAndDrivePrototypes)
{
    // The sign of the decibel figure sets polarity and not attenuation: 6 gives 10^(6 / 20) =
    // 1.99526 and -6 gives the same size negated. Both zeros must give +1, so the sign has to come
    // from a comparison with 0 and not from the sign bit, which -0.0 has set.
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
    // With -4..4 spread over 2048 points, input 0 falls on point 1024, the counterpart of index
    // 2048 in the 4096-point curve. The curve is 0 there, so the offset is 0 and the points stay
    // as they were.
    const ShaperStageDef stage { 2048, tanhCurve(), -4.0, 4.0 };
    buildShaperTable(table, pts, 0.0, stage);
    EXPECT_EQ(pts[1024], tanhCurve()->table()[2048]);
    EXPECT_EQ(table.lookup(0.0f), 0.0f);
    // a range that does not hold 0 takes the offset from the end point
    const ShaperStageDef off { 2048, tanhCurve(), 1.0, 3.0 };
    buildShaperTable(table, pts, 0.0, off);
    // The range 1..3 has no point at input 0 to take the offset from, so it comes from the end at
    // 1. Subtracting it brings that first point to exactly 0.
    EXPECT_EQ(pts[0], 0.0f);
    double B[5], A[5];
    // The call returns a count and fills B and A. With the third argument false it returns 3 and
    // B[2] is 0.1034 * 0.15 = 0.01551; with it true the count is 4 and B[2] turns negative.
    EXPECT_EQ(DriveSectionWithMillerRolloff::prototype(0.5, 0, false, false, B, A), 3);
    EXPECT_NEAR(B[2], 0.1034 * 0.15, 1e-12);
    EXPECT_EQ(DriveSectionWithMillerRolloff::prototype(0.5, 0, true, false, B, A), 4);
    EXPECT_LT(B[2], 0.0);
    double B8[5], A8[5], B4[5], A4[5];
    DriveSectionWithMillerRolloff::prototype(0.3, 8, true, true, B8, A8);
    DriveSectionWithMillerRolloff::prototype(0.3, 4, false, false, B4, A4);
    // Neither the two flags nor the change from 4 to 8 in the second argument may alter A, down to
    // the last bit. B is not compared.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(A8[i], A4[i]);
}

// Every value the table's description fixes, row by row: the per-row summary (chain,
// tone stack, stages in use, equaliser kinds, tremolo, detector), the control table, the
// curve users, row 1 complete, the stages of row 41, the spare rows, the counts of the
// exactly-zero (-1000000) figures and the range of every field.
TEST(AmpSimTables, ModelTableFixedValues)
{
    // As an amplitude this is 10^(-1000000 / 20) = 10^-50000, far below the smallest double, so it
    // comes out as 0. The value is a whole number that a double holds exactly, which makes the ==
    // comparisons below dependable.
    constexpr double zero = -1000000.0;
    // topology, toneStackKind, stages in use, eqBands[0].kind, eqBands[1].kind, tremolo (0 none, 1 A, 2 B), detector
    const int summary[50][7] = {
        { 1, 10, 2, 4, 11, 0, 1 },   { 5, 13, 3, 11, 11, 0, 1 },  { 0, 5, 3, 11, 11, 1, 1 },
        { 0, 5, 3, 11, 11, 1, 1 },   { 0, 9, 3, 11, 11, 1, 0 },   { 0, 8, 3, 11, 11, 1, 0 },
        { 1, 7, 2, 4, 11, 1, 0 },    { 5, 14, 3, 11, 11, 0, 0 },  { 6, 22, 2, 11, 11, 2, 1 },
        { 0, 2, 3, 11, 11, 1, 1 },   { 5, 19, 3, 4, 11, 0, 0 },   { 5, 19, 3, 11, 11, 0, 0 },
        { 5, 16, 3, 11, 11, 0, 1 },  { 10, 31, 3, 11, 4, 0, 0 },  { 4, 21, 3, 11, 11, 0, 1 },
        { 8, 27, 4, 11, 11, 0, 1 },  { 3, 1, 4, 11, 11, 0, 1 },   { 2, 1, 3, 11, 11, 0, 1 },
        { 2, 1, 3, 11, 11, 0, 1 },   { 3, 26, 4, 11, 11, 0, 1 },  { 3, 24, 4, 5, 11, 0, 1 },
        { 6, 22, 2, 11, 11, 0, 0 },  { 3, 29, 4, 4, 11, 0, 0 },   { 4, 28, 3, 11, 11, 0, 0 },
        { 0, 30, 3, 11, 11, 0, 0 },  { 4, 1, 3, 5, 11, 1, 1 },    { 3, 25, 4, 5, 11, 1, 0 },
        { 4, 20, 3, 11, 11, 1, 0 },  { 0, 2, 3, 4, 11, 1, 0 },    { 1, 3, 2, 11, 11, 1, 1 },
        { 5, 19, 3, 11, 11, 1, 0 },  { 6, 23, 2, 6, 11, 1, 0 },   { 10, 31, 3, 4, 4, 1, 0 },
        { 1, 10, 2, 4, 11, 1, 0 },   { 1, 5, 2, 4, 11, 1, 0 },    { 0, 5, 3, 4, 11, 1, 1 },
        { 10, 31, 3, 11, 4, 0, 0 },  { 4, 1, 3, 11, 11, 0, 0 },   { 8, 27, 4, 11, 11, 0, 1 },
        { 4, 20, 3, 11, 11, 0, 0 },  { 3, 26, 4, 11, 11, 0, 1 },  { 12, 33, 6, 11, 11, 0, 1 },
        { 13, 33, 6, 11, 11, 0, 1 }, { 11, 32, 6, 11, 11, 0, 1 }, { 14, 34, 2, 4, 11, 1, 1 },
        { 15, 35, 2, 4, 11, 1, 1 },  { 16, 36, 6, 4, 11, 1, 1 },  { 16, 36, 6, 4, 5, 1, 1 },
        { 17, 38, 6, 4, 11, 1, 1 },  { 17, 42, 6, 4, 4, 1, 1 },
    };
    // gain1Db, gain1Taper, gain2Db, gain2Taper, gain3Taper, gainShelfHzTaper, gainShelfGainTaper, powerDriveDb,
    // powerGainDb, outputLevelDb
    const double controls[50][10] = {
        { 36, 5, 36, 12, 5, 5, 5, 0, 15, -5 },       { 28, 54, 28, 54, 5, 59, 58, 20, 12, -1 },
        { 34, 62, 0, 6, 5, 66, 65, 12, 19, -4 },     { 34, 62, 0, 6, 5, 5, 5, 12, 19, -4 },
        { 36, 67, 0, 6, 5, 71, 70, 14, 14, -3 },     { 36, 67, 0, 6, 5, 71, 70, 15, 15, -3 },
        { 36, 62, 0, 6, 5, 5, 5, 0, 24, -1 },        { 34, 74, 28, 74, 5, 83, 82, 21, 12, -4 },
        { 33, 17, 0, 17, 5, 21, 20, 16, 24, -4 },    { 35, 67, 0, 6, 5, 71, 70, 12, 12, 0 },
        { 32, 74, 28, 74, 5, 79, 78, 22, 18, -5 },   { 36, 74, 28, 74, 5, 79, 78, 22, 18, -7 },
        { 36, 74, 28, 74, 5, 79, 78, 22, 15, -6 },   { 25, 17, 19, 17, 5, 100, 99, 2, 18, -2 },
        { 18, 36, 0, 6, 3, 44, 43, 17, 14, -3.5 },   { 40, 45, 22, 52, 3, 50, 49, 16, 10, -5 },
        { 36, 36, 0, 6, 3, 44, 43, 20, 12, -5.5 },   { 24, 12, 0, 6, 3, 5, 5, 20, 12, -4 },
        { 12, 12, 0, 6, 3, 5, 5, 20, 12, -2 },       { 36, 36, 0, 6, 3, 44, 43, 18, 12, -6 },
        { 36, 36, 0, 6, 3, 44, 43, 20, 12, -3 },     { 36, 17, 0, 6, 3, 30, 29, 20, 24, -4 },
        { 37, 36, 0, 6, 4, 109, 108, 17, 14, -4.5 }, { 35, 36, 0, 6, 4, 109, 108, 17, 14, -4.5 },
        { 35, 67, 0, 6, 3, 71, 70, 12, 14, -2.5 },   { 36, 11, 0, 6, 3, 91, 90, 14, 20, -7 },
        { 36, 36, 0, 6, 2, 92, 5, 10, 20, -7 },      { 22, 36, 0, 6, 3, 50, 49, 18, 16, -6.5 },
        { 28, 62, 0, 6, 3, 66, 65, 24, 12, -1 },     { 36, 12, 0, 6, 1, 5, 5, 4, 24, -1 },
        { 36, 74, 0, 6, 3, 79, 78, 18, 24, -4.5 },   { 24, 17, 0, 6, 1, 21, 20, 24, 16, -2 },
        { 20, 17, 0, 6, 3, 105, 104, 6, 18, -3 },    { 32, 5, 0, 6, 5, 5, 5, 0, 22, -1 },
        { 36, 8, 0, 6, 5, 5, 5, 3, 20, -5 },         { 34, 62, 0, 6, 5, 5, 5, 3, 19, -5 },
        { 32, 17, 0, 6, 5, 100, 99, 24, 14, 7 },     { 24, 36, 0, 6, 3, 5, 5, 17, 24, -7.5 },
        { 30, 45, 24, 52, 3, 81, 80, 16, 12, -5 },   { 18, 36, 0, 6, 3, 44, 43, 18, 18, -8 },
        { 36, 36, 0, 6, 3, 44, 43, 14, 20, -2 },     { 33, 5, 10, 12, 121, 5, 5, 45.8, 0, -8 },
        { 40, 7, 36, 12, 121, 5, 5, 45.8, 0, -7 },   { 40, 7, 36, 12, 120, 5, 5, 40.8, 0, -5 },
        { 40, 7, 0, 6, 23, 5, 5, 16.8, 17.2, -4 },   { 40, 7, 0, 6, 23, 5, 5, 14.4, 16.8, -4 },
        { 40, 7, 0, 6, 129, 5, 5, 29.4, -2.6, -4 },  { 40, 7, 0, 6, 129, 5, 5, 24.6, -2.6, -4 },
        { 40, 7, 0, 6, 129, 5, 5, 23.4, -2.6, -4 },  { 40, 7, 0, 6, 129, 5, 5, 22.8, -2.6, -4 },
    };
    // The order must follow the tremolo column of the summary: 0 picks the unity table, 1 shape A
    // and 2 shape B.
    const float* shapes[3] = { unityTable(), tremoloShapeA(), tremoloShapeB() };
    for (int r = 0; r < 50; ++r)
    {
        const AmpSimModelDef& m = ampSimModelDef(r);
        const int* s = summary[r];
        EXPECT_EQ(m.topology, s[0]) << r;
        EXPECT_EQ(m.toneStackKind, s[1]) << r;
        for (int i = 0; i < 6; ++i)
        {
            // Stages in use are the first ones, without gaps. Row 1 has 3 in the summary, so
            // stages 0 to 2 must hold points and stages 3 to 5 none.
            EXPECT_EQ(m.stages[i].pointCount != 0, i < s[2]) << r << " stage " << i;
            if (i >= s[2])
            {
                // An unused stage still carries a valid curve and the range 0..1, so code that
                // walks all six stages finds no null pointer. The point count of 0 is what marks
                // it as unused.
                EXPECT_EQ(m.stages[i].curve, stageCurve(6)) << r << " stage " << i;
                EXPECT_EQ(m.stages[i].inputMin, 0.0) << r << " stage " << i;
                EXPECT_EQ(m.stages[i].inputMax, 1.0) << r << " stage " << i;
            }
        }
        EXPECT_EQ(m.eqBands[0].kind, s[3]) << r;
        EXPECT_EQ(m.eqBands[1].kind, s[4]) << r;
        EXPECT_EQ(m.tremoloShape, shapes[s[5]]) << r;
        EXPECT_EQ(m.sagDetector, s[6]) << r;
        const double* c = controls[r];
        EXPECT_EQ(m.gain1Db, c[0]) << r;
        // The row must point at the shared taper itself, not at a copy with equal points. Taper
        // numbers sit in a double array beside the decibels, and the cast back to int is exact for
        // such small whole numbers.
        EXPECT_EQ(m.gain1Taper, &taper((int) c[1])) << r;
        EXPECT_EQ(m.gain2Db, c[2]) << r;
        EXPECT_EQ(m.gain2Taper, &taper((int) c[3])) << r;
        EXPECT_EQ(m.gain3Db, 0.0) << r;
        EXPECT_EQ(m.gain3Taper, &taper((int) c[4])) << r;
        EXPECT_EQ(m.gainShelfHzTaper, &taper((int) c[5])) << r;
        EXPECT_EQ(m.gainShelfGainTaper, &taper((int) c[6])) << r;
        EXPECT_EQ(m.gainShelfLevelDb, 0.0) << r;
        EXPECT_EQ(m.powerDriveDb, c[7]) << r;
        EXPECT_EQ(m.powerGainDb, c[8]) << r;
        EXPECT_EQ(m.outputLevelDb, c[9]) << r;
    }

    // the curve users the description names
    const auto uses = [](const WaveShaperTableFnStored* curve, std::initializer_list<int> rows, int stage) {
        for (int r : rows)
        {
            const AmpSimModelDef& m = ampSimModelDef(r);
            // Negative stage numbers address the power stages: -1 gives index -1 - (-1) = 0, the
            // driver, and -2 gives 1, the tube. Numbers from 0 up address the preamp stages.
            const auto* got = stage >= 0 ? m.stages[stage].curve : m.powerStages[-1 - stage].curve;
            EXPECT_EQ(got, curve) << "row " << r << " stage " << stage;
        }
    };
    constexpr int driver = -1, tube = -2;
    // Each call proves that the listed rows use the curve, not that other rows avoid it. For the
    // generic curves the totals counted further down close that gap.
    uses(stageCurve(1), { 1, 2, 3, 7 }, tube);
    uses(stageCurve(2), { 4, 5, 8, 9, 12, 13, 14, 21, 25, 30, 31, 32, 35, 36, 37, 40 }, tube);
    uses(stageCurve(2), { 32 }, driver);
    uses(stageCurve(6), { 4, 5, 9, 24 }, 2);
    uses(stageCurve(16), { 14, 16, 17, 18, 22, 26, 27, 37, 39, 46, 47, 48, 49 }, 0);
    uses(stageCurve(16), { 18, 23 }, 1);
    uses(stageCurve(20), { 7, 12, 14, 16, 17, 18, 19, 20, 22, 23, 24, 25, 26, 27, 30, 37, 39, 40, 41, 42, 43 }, driver);
    uses(stageCurve(26), { 0, 1, 6, 33, 34 }, 0);
    uses(stageCurve(26), { 1 }, 1);
    uses(tanhCurve(), { 6, 10, 11, 15, 16, 17, 18, 19, 20, 22, 23, 24, 26, 27, 28, 33, 38, 39, 41, 42, 43 }, tube);
    uses(tanhCurve(), { 15, 28, 31, 38 }, driver);
    uses(softClipCurve4(), { 6, 33 }, driver);
    uses(softClipCurve4(), { 29 }, tube);
    uses(softClipCurve2(), { 44, 45, 46, 47, 48, 49 }, tube);
    int generic[3] = {};
    for (int r = 0; r < 50; ++r)
    {
        const AmpSimModelDef& m = ampSimModelDef(r);
        // Gathers the curves a row really runs: both power stages and the stages that have points.
        // Unused stages are left out because their filler, stage curve 6, would otherwise count as
        // a use.
        std::vector<const WaveShaperTableFnStored*> curves { m.powerStages[0].curve, m.powerStages[1].curve };
        for (const auto& st : m.stages)
            if (st.pointCount != 0)
                curves.push_back(st.curve);
        for (const auto* c : curves)
        {
            generic[0] += c == tanhCurve() ? 1 : 0;
            generic[1] += c == softClipCurve4() ? 1 : 0;
            generic[2] += c == softClipCurve2() ? 1 : 0;
            EXPECT_NE(c, kneeCurve2()) << r;
            // Several of these have a twin with the same points, such as 32 with 33 and 49 with
            // 50. The check is by address, so moving a row to a curve in this list fails even
            // where the points would be equal.
            for (int unused : { 17, 32, 33, 42, 43, 45, 49, 50 })
                EXPECT_NE(c, stageCurve(unused)) << r << " uses curve " << unused;
        }
        // the stages of rows 28, 31, 36 and 38 are the only preamp stages on a generic curve
        const bool genericStage = std::any_of(std::begin(m.stages), std::end(m.stages), [](const ShaperStageDef& st) {
            return st.pointCount != 0 && st.curve == tanhCurve();
        });
        EXPECT_EQ(genericStage, r == 28 || r == 31 || r == 36 || r == 38) << r;
        EXPECT_TRUE(m.powerStages[0].pointCount == 2048 || m.powerStages[0].pointCount == 4096) << r;
        EXPECT_EQ(m.powerStages[1].pointCount, 2048) << r;
        EXPECT_EQ(m.powerStages[1].inputMin, -4.0) << r;
        EXPECT_EQ(m.powerStages[1].inputMax, 4.0) << r;
    }
    // The totals tie up with the lists above. tanh has 21 tube and 4 driver uses, which leaves 6
    // for preamp stages, shared by rows 28, 31, 36 and 38. The 3 and the 6 below are used up by
    // the listed power stages, so no preamp stage runs on either soft clip.
    EXPECT_EQ(generic[0], 31);
    EXPECT_EQ(generic[1], 3);
    EXPECT_EQ(generic[2], 6);
    // These two rows store a falling range, with inputMin above inputMax. Swapping the two to look
    // tidy would change the voice, so both numbers are pinned in this order.
    for (int r : { 15, 38 })
    {
        EXPECT_EQ(ampSimModelDef(r).stages[0].inputMin, 1.415) << r;
        EXPECT_EQ(ampSimModelDef(r).stages[0].inputMax, -9.288) << r;
    }
    const auto points = [](int r) {
        const AmpSimModelDef& m = ampSimModelDef(r);
        int n = m.powerStages[0].pointCount + m.powerStages[1].pointCount;
        for (const auto& st : m.stages)
            n += st.pointCount;
        return n;
    };
    // The floor follows from the smallest layout: two preamp stages and two power stages of 2048
    // points make 4 * 2048 = 8192. Rows 44 and 45 sit exactly on it.
    for (int r = 0; r < 50; ++r)
        EXPECT_GE(points(r), 8192) << r;
    EXPECT_EQ(points(44), 8192);
    EXPECT_EQ(points(45), 8192);

    // row 1 complete
    const AmpSimModelDef& a = ampSimModelDef(1);
    EXPECT_EQ(a.inputShelfHz, 10.0);
    EXPECT_EQ(a.inputShelfDb, zero);
    EXPECT_EQ(a.brightShelfHz, 1.0);
    EXPECT_EQ(a.brightShelfDb, 0.0);
    EXPECT_EQ(a.brightLevelDb, 0.0);
    const ShaperStageDef row1Stages[6] = { { 4096, stageCurve(26), -1.4120124744561, 3.05042357350854 },
                                           { 2048, stageCurve(26), -1.4120124744561, 3.05042357350854 },
                                           { 2048, stageCurve(28), -1.17770093232821, 2.59831708631473 },
                                           { 0, stageCurve(6), 0, 1 },
                                           { 0, stageCurve(6), 0, 1 },
                                           { 0, stageCurve(6), 0, 1 } };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(a.stages[i].pointCount, row1Stages[i].pointCount) << i;
        EXPECT_EQ(a.stages[i].curve, row1Stages[i].curve) << i;
        EXPECT_EQ(a.stages[i].inputMin, row1Stages[i].inputMin) << i;
        EXPECT_EQ(a.stages[i].inputMax, row1Stages[i].inputMax) << i;
    }
    // Each line here belongs to the pointer at the same place in the list below, so the two must
    // be reordered together. A failure names only the array and entry: array 2, entry 0 is the
    // low-pass of the first stage, 50 kHz.
    const double row1Arrays[9][6] = {
        { 0, 0, 0, 0, 0, 0 },   { 0.18, 0.18, 0.2, 0, 0, 0 }, { 50, 20, 10, 1, 1, 1 },
        { 10, 14, 1, 1, 1, 1 }, { 5, 1, 1, 1, 1, 1 },         { -6, 0, 0, 0, 0, 0 },
        { 1, 1, 1, 1, 1, 1 },   { 0, 0, 0, 0, 0, 0 },         { 2, 2, 3, 3, 3, 3 },
    };
    const double* arrays[9] = { a.stageGainDb,  a.stageBias,     a.stageLowpassKhz, a.stageCouplingHz, a.stageShelfHz,
                                a.stageShelfDb, a.stageFilterHz, a.stageFilterDb,   a.stageFilterKind };
    for (int f = 0; f < 9; ++f)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(arrays[f][i], row1Arrays[f][i]) << "array " << f << " entry " << i;
    // Each pair holds the value read from the row and the value expected. A failure prints the
    // position counted from 0, so scalar 4 is feedbackAmount.
    const std::pair<double, double> row1Scalars[] = {
        { a.biasShiftDepth, -1 },    { a.biasShiftPolarity, -1 },   { a.biasShiftClamp, 1 },
        { a.biasShiftHz, 10 },       { a.feedbackAmount, 1.7 },     { a.powerCurveBias, 0.5 },
        { a.powerEnvelopeGain, -1 }, { a.outputShiftScale, 1 },     { a.outputShiftClamp, 1 },
        { a.powerBias, -0.4 },       { a.crossShiftLimit, 8 },      { a.crossShiftPosA, -1.2 },
        { a.crossShiftNegA, -0.6 },  { a.crossShiftNegB, -1.2 },    { a.crossShiftPosB, -0.6 },
        { a.powerCouplingHz, 4 },    { a.powerDriveLowpassKhz, 8 }, { a.feedbackHighpassHz, 10 },
        { a.powerEnvelopeHz, 6 },    { a.powerSmoothHz, 10 },       { a.powerShelfHz, 40000 },
        { a.powerShelfDb, zero },    { a.outputHighpassHz, 40 },    { a.feedbackShelfHz, 16000 },
        { a.feedbackShelfDb, zero }, { a.presenceHz, 400 },         { a.presenceDb, -90 },
        { a.feedbackShelf2Hz, 20 },  { a.feedbackShelf2Db, 0 },     { a.sagEnvelopeHz, 6 },
        { a.sagGainADb, 10 },        { a.sagGainBDb, 10 },          { a.sagThreshold, 0 },
        { a.rippleDepthDb, -34 },    { a.tremoloSmoothHz, 100 },
    };
    for (size_t i = 0; i < std::size(row1Scalars); ++i)
        EXPECT_EQ(row1Scalars[i].first, row1Scalars[i].second) << "row 1 scalar " << i;
    EXPECT_EQ(a.powerStages[0].curve, stageCurve(29));
    EXPECT_EQ(a.powerStages[0].pointCount, 2048);
    EXPECT_EQ(a.powerStages[0].inputMin, -1.07396417267233);
    EXPECT_EQ(a.powerStages[0].inputMax, 3.78139703181536);
    EXPECT_EQ(a.powerStages[1].curve, stageCurve(1));
    for (const auto& b : a.eqBands)
    {
        EXPECT_EQ(b.kind, 11);
        EXPECT_EQ(b.freqHz, 10000.0);
        EXPECT_EQ(b.gainDb, 0.0);
        EXPECT_EQ(b.levelDb, 0.0);
        EXPECT_EQ(b.q, 0.7);
    }

    // row 41's stages
    const AmpSimModelDef& h = ampSimModelDef(41);
    // Stages 3 to 5 share curve 41 and differ only in their input ranges, so it is the range that
    // sets how much of the signal each of them bends.
    const int row41Curves[6] = { 35, 31, 34, 41, 41, 41 };
    const double row41Ranges[6][2] = { { -3.148257, 2.202473 },
                                       { -0.84433684664832, 1.76577917136792 },
                                       { -1.01307133147549, 1.95937864970189 },
                                       { -3.235407, 1.339059 },
                                       { -2.331373, 1.096231 },
                                       { -1, 1 } };
    const double row41Gains[6] = { 9, 44.4, 13.4, 0, 0, 0 };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(h.stages[i].pointCount, 2048) << i;
        EXPECT_EQ(h.stages[i].curve, stageCurve(row41Curves[i])) << i;
        EXPECT_EQ(h.stages[i].inputMin, row41Ranges[i][0]) << i;
        EXPECT_EQ(h.stages[i].inputMax, row41Ranges[i][1]) << i;
        EXPECT_EQ(h.stageGainDb[i], row41Gains[i]) << i;
    }
    EXPECT_EQ(h.powerStages[0].curve, stageCurve(20));
    EXPECT_EQ(h.powerStages[0].pointCount, 2048);
    EXPECT_EQ(h.powerStages[0].inputMin, -1.5);
    EXPECT_EQ(h.powerStages[0].inputMax, 7.24);
    EXPECT_EQ(h.powerCurveBias, 0.28);
    EXPECT_EQ(h.powerStages[1].curve, tanhCurve());

    // the spare rows
    for (int r = 50; r < kAmpSimModelCount; ++r)
    {
        const AmpSimModelDef& m = ampSimModelDef(r);
        const AmpSimModelDef& p = ampSimModelDef(34);
        // Row 50 differs from row 34 in the kind of its first band, 11 where row 34 has 4. Later
        // spare rows take over the 4 as well.
        EXPECT_EQ(m.eqBands[0].kind, r == 50 ? 11 : p.eqBands[0].kind) << r;
        EXPECT_EQ(std::memcmp(&m.eqBands[1], &p.eqBands[1], sizeof(EqBandDef)), 0) << r;
        // One byte comparison covers every field placed before eqBands, pointers and any padding
        // included, so a spare row must be a byte copy of row 34 up to there. A field placed after
        // eqBands is not reached by it and needs a line of its own, as the two tremolo fields
        // have.
        EXPECT_EQ(std::memcmp(&m, &p, offsetof(AmpSimModelDef, eqBands)), 0) << r;
        EXPECT_EQ(m.tremoloShape, p.tremoloShape) << r;
        EXPECT_EQ(m.tremoloSmoothHz, p.tremoloSmoothHz) << r;
    }

    // how many rows hold exactly zero, and every field in its range
    struct counted
    {
        const char* name;
        double AmpSimModelDef::*field;
        int zeros;
        double lo, hi;
    };
    // Each entry gives the number of rows that hold -1000000 and the range for the rest. For
    // inputShelfDb 47 rows hold it and the range is 0..0, so the other three must be exactly 0 dB;
    // the last check of the test names them as rows 41, 42 and 43.
    const counted fields[] = {
        { "inputShelfDb", &AmpSimModelDef::inputShelfDb, 47, 0, 0 },
        { "powerShelfDb", &AmpSimModelDef::powerShelfDb, 24, -9, 0 },
        { "feedbackShelfDb", &AmpSimModelDef::feedbackShelfDb, 30, -12, 6 },
        { "presenceDb", &AmpSimModelDef::presenceDb, 2, -90, 12 },
        { "feedbackShelf2Db", &AmpSimModelDef::feedbackShelf2Db, 2, -90, 0 },
        { "rippleDepthDb", &AmpSimModelDef::rippleDepthDb, 32, -100, -28 },
        { "inputShelfHz", &AmpSimModelDef::inputShelfHz, 0, 1, 70 },
        { "brightShelfHz", &AmpSimModelDef::brightShelfHz, 0, 1, 3000 },
        { "brightShelfDb", &AmpSimModelDef::brightShelfDb, 0, -12, 0 },
        { "brightLevelDb", &AmpSimModelDef::brightLevelDb, 0, 0, 12 },
        { "biasShiftDepth", &AmpSimModelDef::biasShiftDepth, 0, -1, 0 },
        { "biasShiftPolarity", &AmpSimModelDef::biasShiftPolarity, 0, -1, 1 },
        { "biasShiftClamp", &AmpSimModelDef::biasShiftClamp, 0, 0.5, 1 },
        { "biasShiftHz", &AmpSimModelDef::biasShiftHz, 0, 5, 200 },
        { "feedbackAmount", &AmpSimModelDef::feedbackAmount, 0, 0, 14 },
        { "powerCurveBias", &AmpSimModelDef::powerCurveBias, 0, -0.6, 0.5 },
        { "powerEnvelopeGain", &AmpSimModelDef::powerEnvelopeGain, 0, -1, 0.8 },
        { "outputShiftScale", &AmpSimModelDef::outputShiftScale, 0, -1, 1 },
        { "outputShiftClamp", &AmpSimModelDef::outputShiftClamp, 0, 0.2, 1 },
        { "powerBias", &AmpSimModelDef::powerBias, 0, -0.54, 0.46 },
        { "crossShiftLimit", &AmpSimModelDef::crossShiftLimit, 0, 1, 8 },
        { "crossShiftPosA", &AmpSimModelDef::crossShiftPosA, 0, -1.5, 0.7 },
        { "crossShiftNegA", &AmpSimModelDef::crossShiftNegA, 0, -2, 0.5 },
        { "crossShiftNegB", &AmpSimModelDef::crossShiftNegB, 0, -1.5, 2 },
        { "crossShiftPosB", &AmpSimModelDef::crossShiftPosB, 0, -0.8, 0.5 },
        { "powerCouplingHz", &AmpSimModelDef::powerCouplingHz, 0, 1, 70 },
        { "powerDriveLowpassKhz", &AmpSimModelDef::powerDriveLowpassKhz, 0, 5, 34 },
        { "feedbackHighpassHz", &AmpSimModelDef::feedbackHighpassHz, 0, 4, 40 },
        { "powerEnvelopeHz", &AmpSimModelDef::powerEnvelopeHz, 0, 6, 20 },
        { "powerSmoothHz", &AmpSimModelDef::powerSmoothHz, 0, 4, 20 },
        { "powerShelfHz", &AmpSimModelDef::powerShelfHz, 0, 12, 60000 },
        { "outputHighpassHz", &AmpSimModelDef::outputHighpassHz, 0, 2, 40 },
        { "feedbackShelfHz", &AmpSimModelDef::feedbackShelfHz, 0, 100, 50000 },
        { "presenceHz", &AmpSimModelDef::presenceHz, 0, 200, 5000 },
        { "feedbackShelf2Hz", &AmpSimModelDef::feedbackShelf2Hz, 0, 2, 30000 },
        { "sagEnvelopeHz", &AmpSimModelDef::sagEnvelopeHz, 0, 1, 40 },
        { "sagGainADb", &AmpSimModelDef::sagGainADb, 0, 0, 20 },
        { "sagGainBDb", &AmpSimModelDef::sagGainBDb, 0, 1, 18 },
        { "sagThreshold", &AmpSimModelDef::sagThreshold, 0, 0, 0.25 },
        { "tremoloSmoothHz", &AmpSimModelDef::tremoloSmoothHz, 0, 8, 100 },
    };
    for (const auto& f : fields)
    {
        int zeros = 0;
        for (int r = 0; r < 50; ++r)
        {
            const double v = ampSimModelDef(r).*f.field;
            // The exact-zero figure passes the range check for any field, so it is the count that
            // catches a stray one: a field listed with 0 fails as soon as a single row holds it.
            zeros += v == zero ? 1 : 0;
            EXPECT_TRUE(v == zero || (v >= f.lo && v <= f.hi)) << f.name << " of row " << r << ": " << v;
        }
        EXPECT_EQ(zeros, f.zeros) << f.name;
    }
    int filterZeros = 0;
    for (int r = 0; r < 50; ++r)
    {
        const AmpSimModelDef& m = ampSimModelDef(r);
        for (int i = 0; i < 6; ++i)
        {
            // Counts over all 300 entries, six for each of 50 rows, whether or not the stage is in
            // use. Filling in an unused stage differently can therefore change the total of 9.
            filterZeros += m.stageFilterDb[i] == zero ? 1 : 0;
            EXPECT_TRUE(m.stageFilterDb[i] == zero || (m.stageFilterDb[i] >= -16 && m.stageFilterDb[i] <= 10)) << r;
            EXPECT_GE(m.stageFilterHz[i], 0.0) << r;
            EXPECT_LE(m.stageFilterHz[i], 16000.0) << r;
            EXPECT_GE(m.stageFilterKind[i], 0.0) << r;
            EXPECT_LE(m.stageFilterKind[i], 3.0) << r;
            EXPECT_GE(m.stageGainDb[i], -6.0) << r;
            EXPECT_LE(m.stageGainDb[i], 44.4) << r;
            EXPECT_GE(m.stageShelfHz[i], 0.0) << r;
            EXPECT_GE(m.stageLowpassKhz[i], 0.0) << r;
        }
        for (const auto& b : m.eqBands)
        {
            EXPECT_GE(b.freqHz, 28.0) << r;
            EXPECT_LE(b.freqHz, 10000.0) << r;
            EXPECT_GE(b.gainDb, -25.8) << r;
            EXPECT_LE(b.gainDb, 16.8) << r;
            EXPECT_TRUE(b.levelDb == 0.0 || b.levelDb == 1.0 || b.levelDb == 3.0) << r;
            EXPECT_GE(b.q, 0.06) << r;
            EXPECT_LE(b.q, 2.7) << r;
        }
        // Works in both directions: rows 41 to 43 must have the shelf at 0 dB, and no other row
        // may. Together with the count above, the other 47 rows hold the exact-zero figure.
        EXPECT_EQ(m.inputShelfDb == 0.0, r == 41 || r == 42 || r == 43) << r;
    }
    EXPECT_EQ(filterZeros, 9);
}
