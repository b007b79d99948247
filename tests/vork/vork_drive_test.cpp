// The drive pedals beyond the battery: the shaper bank, the knob curves in both
// precisions, each pedal's harmonic signature and aliasing, and the numbers of their
// control sections.
#include "common/vork/drive/VORK_BossDS1.h"
#include "common/vork/drive/VORK_BossSD1.h"
#include "common/vork/drive/VORK_DOD250.h"
#include "common/vork/drive/VORK_DcDistortion.h"
#include "common/vork/drive/VORK_EightBitCrush.h"
#include "common/vork/drive/VORK_FulltoneOCD.h"
#include "common/vork/drive/VORK_KlonCentaur.h"
#include "common/vork/drive/VORK_MXRDistPlus.h"
#include "common/vork/drive/VORK_OctaveDist.h"
#include "common/vork/drive/VORK_RoundFuzz.h"
#include "common/vork/drive/VORK_S7000BassPreamp.h"
#include "common/vork/drive/VORK_TriFuzz.h"
#include "common/vork/drive/VORK_WhiteBoost.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>
#include <array>
#include <map>
#include <optional>

namespace
{
template <typename T>
VORK_Table1024<T> shaper(std::int32_t curve, T bias, bool removeDC, T drive, T gain)
{
    VORK_Table1024<T> t;
    VORK_ShaperSelect<T> s;
    s.assign(T(48000), curve, bias, removeDC, drive, gain);
    VORK_ShaperSelect<T>::update(t, s);
    return t;
}

double G(double x, double p)
{
    const double m = std::pow(std::tanh(std::pow(std::fabs(x), p)), 1.0 / p);
    return x < 0 ? -m : m;
}
}   // namespace

TEST(vorkShaperBank, CurvesAreTheHyperbolicFamilyAtTheCellCentres)
{
    const double hardness[] = { 0.5, 0.75, 1, 1.5, 2, 3, 4, 8, 16 };
    const auto& bank = vorkShaperBank<double>();
    for (int c = 0; c <= 8; ++c)
        for (int k : { 0, 300, 511, 512, 700, 1023 })
        {
            const auto& e = bank[static_cast<std::size_t>(c)];
            const double x = e.xMin + (k + 0.5) * (e.xMax - e.xMin) / 1024.0;
            EXPECT_NEAR(e.samples[k], G(x, hardness[c]), 1e-12) << "curve " << c << " sample " << k;
            EXPECT_EQ(vorkShaperBank<float>()[static_cast<std::size_t>(c)].samples[k],
                      static_cast<float>(e.samples[k]));
        }
    EXPECT_EQ(bank[0].xMax, 16.0);
    EXPECT_EQ(bank[1].xMax, 8.0);
    EXPECT_EQ(bank[4].xMax, 2.0);
}

TEST(vorkShaperBank, TabulatedCurvesHoldTheirRowsAndKeepTheirDirection)
{
    struct row
    {
        int curve, k;
        double y;
    };
    const row rows[] = { { 10, 0, -0.50471 },     { 10, 511, -2.56e-05 },  { 10, 640, 0.80418 },
                         { 10, 1023, 0.9999 },    { 11, 480, -0.9999996 }, { 11, 896, -0.005859375 },
                         { 11, 1023, 0.4900982 }, { 12, 0, 8.824524 },     { 12, 512, 4.500038 },
                         { 12, 1023, 0.1756805 } };
    const auto& bank = vorkShaperBank<double>();
    for (const auto& r : rows)
        EXPECT_DOUBLE_EQ(bank[static_cast<std::size_t>(r.curve)].samples[r.k], r.y) << r.curve << "/" << r.k;
    for (int k = 1; k < 1024; ++k)
    {
        EXPECT_GE(bank[10].samples[k], bank[10].samples[k - 1]) << k;
        EXPECT_GE(bank[11].samples[k], bank[11].samples[k - 1]) << k;
        EXPECT_LE(bank[12].samples[k], bank[12].samples[k - 1]) << k;
    }
    // curve 12 is point-symmetric about 4.5 at sample 512
    for (int k : { 64, 256, 500, 508 })
        EXPECT_NEAR(bank[12].samples[k] + bank[12].samples[1024 - k], 9.0, 1e-4) << k;
}

TEST(vorkShaperSelect, BuildsTheTableAsTheSettingsSay)
{
    // an index outside 1..12 reads curve 0 (range -16..16, G_0.5)
    for (int c : { 13, -1, 0 })
    {
        const auto t = shaper<double>(c, 0.0, false, 1.0, 1.0);
        EXPECT_NEAR(lookupInterpolated(8.0, t), G(8.0 * 1023 / 1024, 0.5), 1e-3) << c;
    }
    // odd curves with the offset removed give exactly 0 at 0
    for (int c = 0; c <= 8; ++c)
        EXPECT_EQ(lookupInterpolated(0.0, shaper<double>(c, 0.0, true, 1.0, 1.0)), 0.0) << c;
    // curve 8: linear middle at 1023/1024, hard limit beyond about 1.156
    const auto hard = shaper<double>(8, 0.0, true, 1.0, 1.0);
    for (double x : { -0.5, -0.1, 0.25, 0.57 })
        EXPECT_NEAR(lookupInterpolated(x, hard), x * 1023.0 / 1024.0, 1e-9) << x;
    for (double x : { 1.2, 5.0 })
    {
        EXPECT_EQ(lookupInterpolated(x, hard), 1.0);
        EXPECT_EQ(lookupInterpolated(-x, hard), -1.0);
    }
    // curve 9: tanh below 0, G_2 above
    const auto mixed = shaper<double>(9, 0.0, false, 1.0, 1.0);
    EXPECT_NEAR(lookupInterpolated(-1.0, mixed), -0.7612, 1e-3);
    EXPECT_NEAR(lookupInterpolated(1.0, mixed), 0.8722, 1e-3);
    // bias, drive and gain: (C(d x + b) - C(b)) g
    const auto driven = shaper<double>(4, 0.2, true, 5.0, 0.2);
    const auto plain = shaper<double>(4, 0.0, false, 1.0, 1.0);
    EXPECT_NEAR(lookupInterpolated(0.05, driven),
                (lookupInterpolated(0.45, plain) - lookupInterpolated(0.2, plain)) * 0.2, 1e-12);
}

TEST(vorkShaperSelect, WithoutAFlagTheTableStaysAsItWas)
{
    VORK_Table1024<float> t;
    VORK_ShaperSelect<float> s;
    s.assign(48000.0f, 4, 0.0f, true, 1.0f, 1.0f);
    VORK_ShaperSelect<float>::update(t, s);
    const float before = lookupInterpolated(0.7f, t);
    s.outputGain.target = 3.0f;   // edited without the mark
    s.outputGain.changed = false;
    VORK_ShaperSelect<float>::update(t, s);
    EXPECT_EQ(lookupInterpolated(0.7f, t), before);
    s.outputGain.set(3.0f);
    VORK_ShaperSelect<float>::update(t, s);
    EXPECT_FLOAT_EQ(lookupInterpolated(0.7f, t), 3.0f * before);
}

// Every knob curve: the listed points in double, float equal to double within 1e-6,
// flat beyond the ends.
namespace
{
// The curve along the path a -> b -> c weighted by a triangle centred on b, numerically.
template <typename Curve>
double triangleMean(const Curve& curve, double a, double b, double c)
{
    constexpr int steps = 100000;
    double sum = 0.0;
    for (int k = 0; k < steps; ++k)
    {
        const double s = (k + 0.5) / steps;
        sum += s * curve(a + (b - a) * s) + (1.0 - s) * curve(b + (c - b) * s);
    }
    return sum / steps;
}
}   // namespace

// Closed-form curves read with second-order anti-aliasing (the round fuzz's clip, the
// cubic bias stage with its jump): one sample late, the curve along the path through the
// last three inputs, weighted by a triangle centred on the middle one.
TEST(vorkAntiAliasedCurve, TheSecondOrderReadAnswersTheTriangleWeightedClip)
{
    const auto clip = VORK_RoundFuzzClip::curve;
    const auto first = VORK_RoundFuzzClip::integral;
    const auto second = VORK_RoundFuzzClip::integral2;
    const std::array<double, 3> paths[] = { { 0.2, 0.5, 0.3 }, { 0.5, 1.5, 2.5 },       { -3.0, 0.0, 3.0 },
                                            { 2.0, 0.9, 2.0 }, { 0.7, 0.7, 0.7000001 }, { -1.2, -0.8, -1.1 } };
    VORK_AntiAliasedCurve2<float> c;
    for (const auto& [a, b, d] : paths)
    {
        c.clear();
        EXPECT_EQ(c.process(static_cast<float>(a), clip, first, second), static_cast<float>(clip(a)));
        c.process(static_cast<float>(b), clip, first, second);
        EXPECT_NEAR(c.process(static_cast<float>(d), clip, first, second), triangleMean(clip, a, b, d), 1e-5)
            << a << " " << b << " " << d;
    }
    // a non-finite input reads the curve and starts afresh
    EXPECT_EQ(c.process(std::numeric_limits<float>::infinity(), clip, first, second), 1.0f);
    EXPECT_EQ(c.process(0.25f, clip, first, second), 0.25f);
}

TEST(vorkAntiAliasedCurve, TheSecondOrderBiasStageAnswersTheTriangleWeightedCurve)
{
    const auto curve = [](double v) { return vorkBiasStage(v, 0.0); };
    // silent above -0.6, a jump there, the cubic below; s3 only shifts the input
    const std::array<double, 3> paths[] = {
        { 0.5, 0.0, -0.3 },
        { -0.2, -1.0, -2.0 },
        { -3.0, 0.4, -3.0 },
        { -1.5, -1.4, -1.45 },
        { -0.7, -0.5, -0.7 },
        // silent for two steps (nothing integrated), then across the jump
        { 0.2, 0.1, -1.0 },
        { 0.3, -0.5, -0.9 },
    };
    for (const double s3 : { 0.0, -0.25 })
        for (const auto& [a, b, d] : paths)
        {
            VORK_AntiAliasedCurve2<double> state;
            EXPECT_EQ(vorkBiasStage(a - s3, s3, state), curve(a));
            vorkBiasStage(b - s3, s3, state);
            // the numeric sum itself is off by up to ~1e-5 where a path crosses the jump
            EXPECT_NEAR(vorkBiasStage(d - s3, s3, state), triangleMean(curve, a, b, d), 1e-4)
                << a << " " << b << " " << d << " " << s3;
        }
}

// The octave rectifier's static part (its running mean is added apart): the upper
// half-wave clipped at 0.85 and scaled by 0.6, the lower turned up and clipped at -0.35;
// read second order across each corner.
TEST(vorkAntiAliasedCurve, TheOctaveRectifierReadAnswersTheTriangleWeightedCurve)
{
    const auto curve = VORK_OctaveRectifier::curve;
    const std::array<double, 2> points[] = {
        { 0.5, 0.3 }, { 1.0, 0.51 }, { 0.0, 0.0 }, { -0.2, 0.198 }, { -1.0, 0.3465 }
    };
    for (const auto& [w, r] : points)
        EXPECT_NEAR(curve(w), r, 1e-12) << w;
    const std::array<double, 3> paths[] = { { -0.1, 0.2, -0.05 }, { 0.6, 1.2, 0.9 }, { -0.5, -0.2, -0.4 },
                                            { -1.0, 1.0, -1.0 },  { 0.3, 0.3, 0.3 }, { 2.0, -2.0, 0.01 } };
    for (const auto& [a, b, d] : paths)
    {
        VORK_AntiAliasedCurve2<double> state;
        const auto read = [&state](double w) {
            return state.process(w, VORK_OctaveRectifier::curve, VORK_OctaveRectifier::integral,
                                 VORK_OctaveRectifier::integral2);
        };
        EXPECT_EQ(read(a), curve(a));
        read(b);
        EXPECT_NEAR(read(d), triangleMean(curve, a, b, d), 1e-6) << a << " " << b << " " << d;
    }
}

// The block forms of the reads give what the per-sample reads give, sample for sample:
// across the corners, on a path too short to divide by, from a first input after clear()
// and round a NaN, which the block hands to the per-sample read.
template <typename T>
void expectTheBlockReadsAnswerTheSampleReads()
{
    const T nan = std::numeric_limits<T>::quiet_NaN();
    const std::vector<T> x = { T(0.2), T(1.5),  T(-0.3), T(-0.3), T(0.9), T(-0.36), nan,     T(0.4),
                               T(0.1), T(-2.0), T(2.0),  T(0.5),  T(0.5), T(0.5),   T(0.84), T(-0.1) };
    const auto same = [](T a, T b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
    using rect = VORK_OctaveRectifier;
    VORK_AntiAliasedCurve<T> first, firstBlock;
    VORK_AntiAliasedCurve2<T> second, secondBlock;
    for (std::size_t n = 0; n < x.size(); n += 4)
    {
        T y1[4], y2[4];
        firstBlock.template processBlock<4, VORK_UnitClip>(x.data() + n, y1);
        secondBlock.template processBlock<4, rect>(x.data() + n, y2);
        for (std::size_t k = 0; k < 4; ++k)
        {
            const T v = x[n + k];
            EXPECT_PRED2(same, y1[k], first.process(v, VORK_UnitClip::curve, VORK_UnitClip::integral)) << n + k;
            EXPECT_PRED2(same, y2[k], second.process(v, rect::curve, rect::integral, rect::integral2)) << n + k;
        }
    }
}

TEST(vorkAntiAliasedCurve, TheBlockReadsAnswerTheSampleBySampleReads)
{
    expectTheBlockReadsAnswerTheSampleReads<float>();
    expectTheBlockReadsAnswerTheSampleReads<double>();
}

TEST(vorkDriveCurves, BothPrecisionsFollowTheListedPoints)
{
    for (const auto& definition : vorkDriveCurveDefinitions())
    {
        const auto& d = vorkDriveCurve<double>(definition.model, definition.name);
        const auto& f = vorkDriveCurve<float>(definition.model, definition.name);
        ASSERT_EQ(d.points.size(), definition.points.size()) << definition.name;
        ASSERT_EQ(f.points.size(), definition.points.size()) << definition.name;
        for (const auto& p : definition.points)
            EXPECT_NEAR(VORK_BreakpointCurve<double>::lookup(p.x, d), p.y, 1e-12 * std::max(1.0, std::fabs(p.y)))
                << definition.model << " " << definition.name << " at " << p.x;
        for (double x = -0.2; x <= 2.2; x += 0.025)   // selectors and switches reach 2
        {
            const double yd = VORK_BreakpointCurve<double>::lookup(x, d);
            const double yf = VORK_BreakpointCurve<float>::lookup(static_cast<float>(x), f);
            EXPECT_NEAR(yf, yd, 1e-6 * std::max(1.0, std::fabs(yd)))
                << definition.model << " " << definition.name << " at " << x;
        }
        EXPECT_EQ(VORK_BreakpointCurve<double>::lookup(-5.0, d), d.points.front().second);
        EXPECT_EQ(VORK_BreakpointCurve<double>::lookup(5.0, d), d.points.back().second);
    }
    // halfway between two points, and the points held beyond the ends
    const auto& klon = vorkDriveCurve<double>("KlonCentaur", "driveShelfGainCurve");
    EXPECT_NEAR(VORK_BreakpointCurve<double>::lookup(0.65, klon), (1.6032453906900415 + 4.330120677380042) / 2, 1e-12);
    const auto& clean = vorkDriveCurve<double>("KlonCentaur", "driveCleanGainCurve");
    EXPECT_EQ(VORK_BreakpointCurve<double>::lookup(0.5, clean), 0.4841723675840993);
    EXPECT_EQ(VORK_BreakpointCurve<double>::lookup(1.2, clean), 0.06165950018614822);
    EXPECT_EQ(VORK_BreakpointCurve<double>::lookup(-0.1, clean), 0.9627200129733199);
    const auto& octave = vorkDriveCurve<double>("OctaveDist", "driveGainCurve");
    EXPECT_NEAR(VORK_BreakpointCurve<double>::lookup(0.7, octave), 0.31098964220516556, 1e-15);
    const auto& excess = vorkDriveCurve<double>("BossDS1", "driveExcessGainCurve");
    EXPECT_NEAR(VORK_BreakpointCurve<double>::lookup(0.95, excess), 0.7, 1e-12);
    const auto& corner = vorkDriveCurve<double>("WhiteBoost", "gainCornerFreqCurve");
    EXPECT_DOUBLE_EQ(VORK_BreakpointCurve<double>::lookup(0.7, corner), (7600.0 + 4600.0) / 2);
}

// ---------------------------------------------------------------- pedals

namespace
{
struct pedalRow
{
    const char* typeName;
    const char* driveKnob;   // set to 1 for the aliasing check
    double harmonics[4];     // 2nd..5th harmonic in dB against the fundamental
    double aliasCeiling;     // dB: the worst non-harmonic line at full drive
    // where the precisions part (a model with thresholds that flip on rounding): the
    // double core's levels
    std::optional<std::array<double, 4>> doubleHarmonics = std::nullopt;
};

// A harmonic the model does not make: only rounding noise, held below -100 dB.
constexpr double belowFloor = -1000.0;

// Regression levels at 1 kHz, -12 dBFS, default knobs, 48 kHz. The alias ceilings are
// -60 dB where a pedal reaches it, else today's level with a 1.5 dB margin. The
// band-limiting filters stop everything the stage makes above 24 kHz by 80 dB, and the
// shapers inside the oversampled stages are read anti-aliased, which damps what their
// knees still fold back at 4x: second order (a triangle over two samples) where the
// stage has no tight loop round the shaper or its loop takes the extra sample (Klon,
// DS1, round fuzz's clip, the cubic bias stage), first order elsewhere; pairs of shapers
// read one after another are composed into one table first (SD1, OCD, DC Distortion).
// The White Boost's gain loop reads its shaper plainly: it runs at twice the oversampled
// rate instead. The octave clips its input at the oversampled rate, reads its rectifier
// second order with the step of the mean term band-limited, and runs its second loop at
// twice the oversampled rate. The tri fuzz's loop C switches on the bias stage's jump: it
// takes the jump whole with copies a sample either side, mixed by the jump's instant
// (at the grid alone it folds to -44 dB). Its ceiling holds in both precisions: with its
// slow high-passes in direct form the float core sat 7 dB above the double one.
const pedalRow pedals[] = {
    { "octaviaVORK_circuit",
      "fDrive",
      { 4.28, 1.34, -1.07, 2.08 },
      -60.0,
      std::array<double, 4> { 5.14, 2.15, -0.01, 3.02 } },
    { "DOD250VORK_circuit", "fGain", { -10.87, -12.43, -11.61, -30.30 }, -64.5 },
    { "darkDistVORK_circuit", "fDrive", { -44.92, -13.99, -49.71, -27.02 }, -80.0 },
    { "BossSD1_circuit", "fDrive", { -45.22, -16.38, -50.60, -25.04 }, -60.0 },
    { "BossDS1_circuit", "fDrive", { -5.27, -16.81, -8.40, -15.96 }, -60.0 },
    { "KlonCentaur_circuit", "fDrive", { belowFloor, -9.75, belowFloor, -14.38 }, -60.0 },
    { "MXRDistPlus_circuit", "fDrive", { -17.96, -12.88, -21.40, -21.95 }, -66.0 },
    { "WhiteBoost_circuit", "fGain", { -32.07, -12.20, -64.46, -18.28 }, -60.0 },
    { "DcDistortion_circuit",
      "fGain",
      { -56.09, -12.68, -59.89, -21.09 },
      -60.0,
      std::array<double, 4> { -51.67, -12.68, -55.44, -21.10 } },
    { "TriFuzz_circuit", "fSustain", { -16.28, -12.72, -12.96, -19.83 }, -60.0 },
    { "RoundFuzz_circuit", "fFuzz", { -5.00, -20.50, -14.36, -13.04 }, -60.0 },
    { "FulltoneOCD_circuit", "fDrive", { -40.13, -11.27, -40.81, -16.35 }, -60.0 },
    { "FulltoneOCDV2_circuit", "fDrive", { -52.24, -11.25, -52.90, -16.28 }, -60.0 },
    { "eightBitCrushVORK_circuit",
      "fDrive",
      { -13.92, -46.44, -32.50, -37.06 },
      0.0 },   // not oversampled: no alias ceiling
};

std::vector<pedalRow> oversampledPedals()
{
    std::vector<pedalRow> v;
    for (const auto& p : pedals)
        if (p.aliasCeiling < 0.0)
            v.push_back(p);
    return v;
}

void PrintTo(const pedalRow& row, std::ostream* os)
{
    *os << row.typeName;
}

constexpr double hostRate = 48000.0;

std::vector<float> sine(double f, double amplitude, int n)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * f * i / hostRate));
    return v;
}

// Level of the component at f over a whole number of its periods.
template <typename Sample>
double level(const std::vector<Sample>& x, double f, double fs = hostRate)
{
    std::complex<double> acc = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        acc += static_cast<double>(x[i]) * std::polar(1.0, -2.0 * M_PI * f * static_cast<double>(i) / fs);
    return 2.0 * std::abs(acc) / static_cast<double>(x.size());
}

double dB(double ratio)
{
    return 20.0 * std::log10(std::max(ratio, 1e-30));
}

struct pedal : ::testing::TestWithParam<std::tuple<pedalRow, bool>>
{
    const pedalRow& row() const { return std::get<0>(GetParam()); }

    // One second of output after half a second of settling.
    std::vector<float> play(double f, double amplitude, bool fullDrive) const
    {
        auto c = rig::make(row().typeName, std::get<1>(GetParam()));
        if (fullDrive)
            rig::change(*c, row().driveKnob, 1.0);
        vt::prepareLikeModule(*c, hostRate);
        vt::runner r(*c);
        r.run(sine(f, amplitude, static_cast<int>(hostRate / 2)));
        const auto out = r.run(sine(f, amplitude, static_cast<int>(hostRate)), true);
        return out.left;
    }
};
}   // namespace

TEST_P(pedal, HarmonicSignatureAtOneKilohertzMatchesTheRegressionTable)
{
    const auto y = play(1000.0, std::pow(10.0, -12.0 / 20.0), false);
    const double h1 = level(y, 1000.0);
    ASSERT_GT(h1, 1e-3);
    for (int h = 2; h <= 5; ++h)
    {
        const double rel = dB(level(y, 1000.0 * h) / h1);
        std::printf("%s %s H%d %.2f dB\n", row().typeName, std::get<1>(GetParam()) ? "double" : "float", h, rel);
        const bool inDouble = std::get<1>(GetParam()) && row().doubleHarmonics.has_value();
        const double expected = inDouble ? (*row().doubleHarmonics)[h - 2] : row().harmonics[h - 2];
        if (expected == belowFloor)
            EXPECT_LT(rel, -100.0) << "harmonic " << h;
        else
            EXPECT_NEAR(rel, expected, 0.5) << "harmonic " << h;
    }
}

struct oversampledPedal : pedal
{
};

TEST_P(oversampledPedal, AtFullDriveAFiveKilohertzSineAliasesNoMoreThanItsCeiling)
{
    const auto y = play(5000.0, 0.5, true);
    const double h1 = level(y, 5000.0);
    ASSERT_GT(h1, 1e-3);
    double worst = -300.0;
    // the output repeats every 48 samples: every component sits on a multiple of 1 kHz
    for (int k = 1; k < 24; ++k)
        if (k % 5 != 0)
            worst = std::max(worst, dB(level(y, 1000.0 * k) / h1));
    RecordProperty("worstAliasDb", std::to_string(worst));
    std::printf("%s worst alias %.1f dB\n", row().typeName, worst);
    EXPECT_LT(worst, row().aliasCeiling);
}

const auto pedalName = [](const auto& info) {
    return std::string(std::get<0>(info.param).typeName) + (std::get<1>(info.param) ? "_double" : "_float");
};
INSTANTIATE_TEST_SUITE_P(vorkDrive, pedal, ::testing::Combine(::testing::ValuesIn(pedals), ::testing::Bool()),
                         pedalName);
INSTANTIATE_TEST_SUITE_P(vorkDrive, oversampledPedal,
                         ::testing::Combine(::testing::ValuesIn(oversampledPedals()), ::testing::Bool()), pedalName);

// The numbers of the control sections after a prepare, with the default knobs.
// The SD1's tone curve is the identity on 0..1 and holds its ends outside; a NaN reads
// the first point.
TEST(vorkBossSD1, TheToneCurveIsTheIdentityClampedToItsEnds)
{
    const auto& d = vorkDriveCurve<double>("BossSD1", "toneClampCurve");
    const auto& f = vorkDriveCurve<float>("BossSD1", "toneClampCurve");
    ASSERT_EQ(d.points.size(), 3u);
    for (const auto& [x, y] : { std::pair { -0.3, 0.0 },
                                { 0.0, 0.0 },
                                { 0.25, 0.25 },
                                { 0.5, 0.5 },
                                { 0.75, 0.75 },
                                { 1.0, 1.0 },
                                { 1.7, 1.0 },
                                { std::nan(""), 0.0 } })
    {
        EXPECT_EQ(VORK_BreakpointCurve<double>::lookup(x, d), y) << x;
        EXPECT_EQ(VORK_BreakpointCurve<float>::lookup(static_cast<float>(x), f), static_cast<float>(y)) << x;
    }
}

TEST(vorkWhiteBoost, DefaultsGiveTheGainStageShelvesAndVolumeOfTheirCurves)
{
    VORK_WHITE_BOOST<double> core;
    core.prepare(44100.0);
    const auto& c = core.channel;
    EXPECT_EQ(c.oversampledRate, 176400.0);
    // the gain loop runs at twice the oversampled rate
    const double w = M_PI * 12000.0 / (2.0 * 176400.0);
    const double k = std::sin(M_PI / 4 - w) / std::sin(M_PI / 4 + w);
    EXPECT_NEAR(c.cA, 1.0, 1e-12);
    EXPECT_NEAR(c.cB, -(1.0 + k), 1e-12);
    EXPECT_NEAR(core.controls.preGain.outputGain.current, 25.11886431509581 * (1.0 - k) / 2.0, 1e-9);
    EXPECT_EQ(core.controls.treble.frequency.current, 1900.0);
    EXPECT_EQ(core.controls.treble.shelfGain.current, 1.0);
    EXPECT_EQ(core.controls.bass.frequency.current, 100.0);
    EXPECT_EQ(c.volumeGain, 0.5);
    // volume 0 is silence once its glide ends
    core.setParameter("fVolume", 0.0);
    double y = 0;
    for (int i = 0; i < 44100; ++i)
    {
        double x = std::sin(i * 0.1);
        core.processMono(x);
        y = x;
    }
    EXPECT_EQ(y, 0.0);
}

TEST(vorkDriveOversampling, TheStageRunsAtTheRateItsOversamplerHoldsASetFor)
{
    struct rateCase
    {
        double fs, fos;
        std::size_t phases;
    };
    // 32 kHz asks for 128 kHz, for which there is no set: the stage runs at the host rate
    const rateCase cases[] = { { 44100, 176400, 4 }, { 48000, 192000, 4 },  { 88200, 176400, 2 },
                               { 96000, 192000, 2 }, { 192000, 192000, 1 }, { 32000, 32000, 1 } };
    for (const auto& rc : cases)
    {
        VORK_Tri_Fuzz<float> fuzz;
        fuzz.prepare(static_cast<float>(rc.fs));
        EXPECT_EQ(fuzz.channel.oversampledRate, static_cast<float>(rc.fos)) << rc.fs;
        EXPECT_EQ(fuzz.channel.oversampler.phaseCount(), rc.phases) << rc.fs;
        VORK_WHITE_BOOST<double> boost;
        boost.prepare(rc.fs);
        EXPECT_EQ(boost.channel.oversampledRate, rc.fos) << rc.fs;
        // and it plays
        double x = 0.5;
        for (int i = 0; i < 64; ++i)
            boost.processMono(x = 0.5);
        EXPECT_NE(x, 0.0) << rc.fs;
    }
}

// The octave and the three-loop stage (Tri Fuzz, OD250) run their parts over all
// sub-samples of a host sample at once where the oversampler makes four, one by one where
// it makes two (96 kHz) or one (192 kHz): each rate plays the same 1 kHz harmonics, as the
// stage runs at 192 kHz at all three.
template <template <typename> class Pedal, typename T>
std::array<double, 4> harmonicsAt(double fs)
{
    Pedal<T> pedal;
    pedal.prepare(static_cast<T>(fs));
    const auto n = static_cast<std::size_t>(fs);
    std::vector<T> y(n);
    for (std::size_t i = 0; i < n + n / 2; ++i)
    {
        T x = static_cast<T>(0.25 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / fs));
        pedal.processMono(x);
        if (i >= n / 2)
            y[i - n / 2] = x;
    }
    const double h1 = level(y, 1000.0, fs);
    std::array<double, 4> h {};
    for (int k = 2; k <= 5; ++k)
        h[static_cast<std::size_t>(k - 2)] = dB(level(y, 1000.0 * k, fs) / h1);
    return h;
}

template <template <typename> class Pedal, typename T>
std::array<double, 4> expectThePedalPlaysAlikeAtEachFactor()
{
    const auto at48 = harmonicsAt<Pedal, T>(48000.0);
    for (const double fs : { 96000.0, 192000.0 })
    {
        const auto h = harmonicsAt<Pedal, T>(fs);
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(h[k], at48[k], 0.02) << fs << " Hz, harmonic " << k + 2;
    }
    return at48;
}

TEST(vorkOctaveDist, EveryOversamplingFactorPlaysTheSameHarmonics)
{
    // the octave itself: the second harmonic above the fundamental
    for (const auto& h : { expectThePedalPlaysAlikeAtEachFactor<VORK_OctaveDist, float>(),
                           expectThePedalPlaysAlikeAtEachFactor<VORK_OctaveDist, double>() })
        EXPECT_GT(h[0], 0.0);
}

// The Tri Fuzz resolves loop C's input where the bias stage jumps, and only there: at the
// default sustain the bias stage stays silent, and the pedal plays bit for bit as with
// loop C read once per sample; at full sustain it jumps, and the two part.
TEST(vorkThreeLoopStage, TheTriFuzzResolvesLoopCOnlyWhereTheBiasStageJumps)
{
    const auto play = [](double sustain, bool resolved) {
        VORK_Tri_Fuzz<float> pedal;
        pedal.setParameter("fSustain", static_cast<float>(sustain));
        pedal.prepare(48000.0f);
        EXPECT_TRUE(pedal.channel.loops.resolvedLoopC);
        pedal.channel.loops.resolvedLoopC = resolved;
        std::vector<float> y(4800);
        for (std::size_t i = 0; i < y.size(); ++i)
        {
            y[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 5000.0 * static_cast<double>(i) / 48000.0));
            pedal.processMono(y[i]);
        }
        return y;
    };
    EXPECT_EQ(play(0.5, true), play(0.5, false));
    const auto full = play(1.0, true), plain = play(1.0, false);
    double difference = 0.0;
    for (std::size_t i = 0; i < full.size(); ++i)
        difference = std::max(difference, static_cast<double>(std::fabs(full[i] - plain[i])));
    EXPECT_GT(difference, 1e-3);
}

TEST(vorkThreeLoopStage, EveryOversamplingFactorPlaysTheSameHarmonics)
{
    // a fuzz: the odd harmonics within 20 dB of the fundamental
    for (const auto& h : { expectThePedalPlaysAlikeAtEachFactor<VORK_Tri_Fuzz, float>(),
                           expectThePedalPlaysAlikeAtEachFactor<VORK_Tri_Fuzz, double>(),
                           expectThePedalPlaysAlikeAtEachFactor<VORK_DOD250, float>(),
                           expectThePedalPlaysAlikeAtEachFactor<VORK_DOD250, double>() })
        EXPECT_GT(h[1], -20.0);
}

TEST(vorkMXRDistPlus, DriveAndLevelGainsFollowTheirFormulas)
{
    struct gainCase
    {
        double knob, driveGain, levelGain;
    };
    const gainCase cases[] = { { 0.0, -0.50000805, 0.0 }, { 0.5, -4.2170, 0.15 }, { 1.0, -35.6, 0.6 } };
    for (const auto& gc : cases)
    {
        VORK_MXR_DISTPLUS<float> core;
        core.setParameter("fDrive", static_cast<float>(gc.knob));
        core.setParameter("fLevel", static_cast<float>(gc.knob));
        core.prepare(44100.0f);
        EXPECT_NEAR(core.channel.driveGain, gc.driveGain, 2e-3 * std::fabs(gc.driveGain)) << gc.knob;
        EXPECT_NEAR(core.channel.levelGain, gc.levelGain, 1e-6) << gc.knob;
        EXPECT_NEAR(core.channel.mix, 0.11 * (1 - gc.knob) + 0.18, 1e-6);
    }
    // silence after reset stays silent: the loop and its offset start at their rest point
    VORK_MXR_DISTPLUS<double> core;
    core.prepare(48000.0);
    double peak = 0.0;
    for (int i = 0; i < 4800; ++i)
    {
        double x = 0.0;
        core.processMono(x);
        peak = std::max(peak, std::fabs(x));
    }
    EXPECT_LT(peak, 1e-9);
}

TEST(vorkEightBitCrush, BitModesPresetsAndTheirClampedInputs)
{
    VORK_EightBitCrush core;
    auto tick = [&core] {
        for (int i = 0; i < 8; ++i)
        {
            float x = 0.0f;
            core.processMono(x);
        }
    };
    // defaults: no hold, every filter at 20 kHz, every bit through
    EXPECT_EQ(core.channel.holdCount, 0u);
    EXPECT_EQ(core.controls.antiAliasA.frequency.current, 20000.0f);
    EXPECT_EQ(core.channel.bitChange(200, false), 0);
    // strongest resample with full anti-alias: held for 301 samples, corners 58.8 and 99.96 Hz
    core.setParameter("fReSample", 0.0f);
    core.setParameter("fAntiAlias", 1.0f);
    core.prepare(44100.0f);
    EXPECT_EQ(core.channel.holdCount, 300u);
    EXPECT_NEAR(core.controls.antiAliasA.frequency.current, 58.8f, 1e-3f);
    EXPECT_NEAR(core.controls.antiAliasB.frequency.current, 99.96f, 1e-2f);
    // preset 10 with equal weights mirrors a negative value
    core.setParameter("fBitPower", 0.0f);
    core.setParameter("iBitModePreset", 10.0f);
    tick();
    EXPECT_EQ(core.channel.bitChange(77, true), 2 * 77);
    EXPECT_EQ(core.channel.bitChange(77, false), 0);
    // preset 2 reads back per bit; a name of no slot answers false
    float v = -1.0f;
    core.setParameter("iBitModePreset", 2.0f);
    EXPECT_TRUE(core.getValue("iBit_3_Mode", v));
    EXPECT_EQ(v, 2.0f);
    EXPECT_FALSE(core.getValue("iBit_9_Mode", v));
    EXPECT_EQ(v, 0.0f);
    // custom modes: only under preset 11, the value sent is the mode, sending it again keeps it
    core.setParameter("iBit_4_Mode", 3.0f);
    EXPECT_TRUE(core.getValue("iBit_4_Mode", v));
    EXPECT_EQ(v, 2.0f);   // preset 2's mode: ignored outside preset 11
    core.setParameter("iBitModePreset", 11.0f);
    for (int i = 0; i < 3; ++i)
        core.setParameter("iBit_4_Mode", 3.0f);
    core.getValue("iBit_4_Mode", v);
    EXPECT_EQ(v, 3.0f);
    core.setParameter("iBitModePreset", 0.0f);
    core.setParameter("iBitModePreset", 11.0f);
    core.getValue("iBit_4_Mode", v);
    EXPECT_EQ(v, 3.0f);
    // out-of-range inputs are clamped
    core.setParameter("iBitModePreset", 99.0f);
    EXPECT_TRUE(core.custom);
    core.setParameter("iBitModePreset", -4.0f);
    EXPECT_FALSE(core.custom);
    core.setParameter("fBitPower", 1.0e6f);
    core.setParameter("fThreshExp", -1.0f);
    core.setParameter("fThreshComp", 0.0f);
    tick();
    EXPECT_EQ(core.channel.Y, 100);
    EXPECT_GT(core.channel.gate.upper, 0.0f);
    EXPECT_GT(core.channel.compressor.threshold, 0.0f);
}

TEST(vorkEightBitCrush, AMixOfZeroPassesTheDryInput)
{
    VORK_EightBitCrush core;
    core.setParameter("fMix", 0.0f);
    core.prepare(48000.0f);
    for (int i = 0; i < 4800; ++i)
    {
        const float in = 0.3f * std::sin(0.05f * static_cast<float>(i));
        float x = in;
        core.processMono(x);
        ASSERT_EQ(x, in) << i;
    }
}

TEST(vorkRoundFuzz, DriveVolumeGainAndHighPassFollowTheirKnobs)
{
    struct knobCase
    {
        double knob, drive, outputGain, highPass;
    };
    const knobCase cases[] = { { 0.0, 485.8, 0.0, 1.0 },
                               { 0.5, 869.6, 0.125, 35.75 },
                               { 1.0, 2920.1, 0.5, 140.0 },
                               { 1.5, 2920.1, 1.125, 313.75 } };
    for (const auto& kc : cases)
    {
        VORK_Round_Fuzz<double> core;
        core.setParameter("fFuzz", kc.knob);
        core.setParameter("fVolume", kc.knob);
        core.prepare(44100.0);
        EXPECT_NEAR(core.channel.drive, kc.drive, 0.1) << kc.knob;
        EXPECT_NEAR(core.channel.outputGain, kc.outputGain, 1e-12) << kc.knob;
        EXPECT_NEAR(core.controls.volumeHighPass.frequency.current, kc.highPass, 1e-9) << kc.knob;
        EXPECT_EQ(core.channel.oversampler.phaseCount(), 4u);
    }
}

TEST(vorkDOD250, TheDriveHighPassCornerRisesWithTheGainAndStaysBounded)
{
    struct cornerCase
    {
        double gain, hz;
    };
    // below its minimum near 0.06 and above the knob's end the polynomial is held
    const cornerCase cases[] = { { -1.0, 1.19066 },  { 0.0, 1.19066 },  { 0.0604819, 1.19066 }, { 0.5, 33.45876 },
                                 { 0.8, 138.17414 }, { 1.0, 359.7216 }, { 5.0, 359.7216 } };
    for (const auto& cc : cases)
    {
        EXPECT_NEAR(DOD250Controls<double>::driveCorner(cc.gain), cc.hz, 1e-4) << cc.gain;
        EXPECT_NEAR(DOD250Controls<float>::driveCorner(static_cast<float>(cc.gain)), cc.hz, 1e-3) << cc.gain;
    }
    for (double g = 0.07; g < 1.0; g += 0.01)
        EXPECT_LT(DOD250Controls<double>::driveCorner(g), DOD250Controls<double>::driveCorner(g + 0.01)) << g;
}

TEST(vorkBossSD1, DriveGainCornerAndToneShelfFollowTheKnobs)
{
    struct knobCase
    {
        double drive, gain, corner, tone, shelfHz, shelfGain, shelfQ;
    };
    const knobCase cases[] = { { 0.0, -2.347, 130.0, 0.75, 433.0, 3.98, 0.6 },
                               { 0.5, -9.42, 325.0, 0.875, 493.5, 6.55, 0.61 },
                               { 1.0, -142.89, 400.0, 1.0, 554.0, 9.12, 0.62 },
                               { 1.0, -142.89, 400.0, 0.5, 537.0, 3.02, 0.6 } };
    for (const auto& kc : cases)
    {
        VORK_BOSS_SD1<double> core;
        core.setParameter("fDrive", kc.drive);
        core.setParameter("fTone", kc.tone);
        core.prepare(44100.0);
        EXPECT_NEAR(core.channel.driveGain, kc.gain, 5e-3 * std::fabs(kc.gain)) << kc.drive;
        EXPECT_NEAR(core.controls.driveHighPass.frequency.current, kc.corner, 1e-9) << kc.drive;
        EXPECT_NEAR(core.controls.toneShelf.frequency.current, kc.shelfHz, 1e-9) << kc.tone;
        EXPECT_NEAR(core.controls.toneShelf.gain.current, kc.shelfGain, 1e-9) << kc.tone;
        EXPECT_NEAR(core.controls.toneShelf.q.current, kc.shelfQ, 1e-9) << kc.tone;
    }
}

TEST(vorkBossDS1, PresenceAndMidCutFollowTheProductOfDriveAndTone)
{
    struct productCase
    {
        double drive, tone, presence, midCut, midPeak;
    };
    const productCase cases[] = { { 1.0, 0.0, 0.13489628825916536, 1.0, 4.0 },
                                  { 1.0, 1.0, 1.0, 0.19498445997580455, 4.0 },
                                  { 0.5, 0.5, 1.0 - 0.25 * (1.0 - 0.13489628825916536),
                                    1.0 - 0.25 * (1.0 - 0.19498445997580455), 1.4 },
                                  { 0.0, 0.3, 1.0, 1.0, 1.4 } };
    for (const auto& pc : cases)
    {
        VORK_BOSS_DS1<double> core;
        core.setParameter("fDrive", pc.drive);
        core.setParameter("fTone", pc.tone);
        core.prepare(48000.0);
        EXPECT_NEAR(core.controls.presence.gain.current, pc.presence, 1e-12) << pc.drive << "/" << pc.tone;
        EXPECT_NEAR(core.controls.midCut.gain.current, pc.midCut, 1e-12) << pc.drive << "/" << pc.tone;
        EXPECT_NEAR(core.controls.midPeak.gain.current, pc.midPeak, 1e-12) << pc.drive;
        // and again after the tone alone moved (glided to its end)
        core.setParameter("fTone", 1.0 - pc.tone);
        for (int i = 0; i < 48000; ++i)
        {
            double x = 0.0;
            core.processMono(x);
        }
        EXPECT_NEAR(core.controls.midCut.gain.current, 1.0 - pc.drive * (1.0 - pc.tone) * (1.0 - 0.19498445997580455),
                    1e-9);
    }
}

TEST(vorkFulltoneOCD, DriveGainLowPassToneAndClipperFollowThePart)
{
    struct knobCase
    {
        double drive, gain, corner;
    };
    const knobCase cases[] = { { 0.0, 2.42, 15923.0 }, { 0.5, 50.1, 12377.25 }, { 1.0, 802.0, 870.0 } };
    for (const auto& kc : cases)
    {
        VORK_Fulltone_OCD<double> core;
        core.setParameter("fDrive", kc.drive);
        core.setParameter("fTone", 1.0);
        core.prepare(48000.0);
        EXPECT_NEAR(core.channel.driveGain, kc.gain, 0.01 * kc.gain) << kc.drive;
        EXPECT_NEAR(core.settings.driveLowPass.frequency.current, kc.corner, 1e-9) << kc.drive;
        EXPECT_NEAR(core.channel.toneBlend, 0.17, 1e-12);
        EXPECT_FALSE(core.settings.hiGain.current);
    }
    VORK_Fulltone_OCDV2<float> hot;
    EXPECT_TRUE(hot.settings.hiGain.current);
    EXPECT_FLOAT_EQ(hot.channel.inputHighPass.b0, 4.0f * VORK_Fulltone_OCD<float>().channel.inputHighPass.b0);
    // the clipper B(A(u)) at the points of its table
    VORK_Fulltone_OCD<double> core;
    const double u[] = { -1.5, -1.0, -0.5, -0.25, -0.1, 0.0, 0.1, 0.25, 0.5, 1.0, 1.5 };
    const double f[] = { -0.4902, -0.4897, -0.4672, -0.4148, -0.1796, 0.0, 0.1756, 0.4261, 0.7976, 0.9446, 0.9462 };
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(lookupInterpolated(lookupInterpolated(u[i], core.channel.tableA), core.channel.tableB), f[i], 2e-3)
            << u[i];
    // a NaN switch counts as off, any other non-zero value as on
    core.setParameter("iHiLo", std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(core.settings.hiLo.target);
    core.setParameter("iHiLo", 0.5);
    EXPECT_TRUE(core.settings.hiLo.target);
}

TEST(vorkOversampler, CubicClipHoldsEachPhaseWithinAThird)
{
    VORK_Oversampler<float> os;
    vorkPrepareOversampler(os, 48000.0f);
    for (float x : { -100.0f, -2.0f, -0.3f, 0.0f, 0.3f, 2.0f, 100.0f })
    {
        const float y = os.processCubicClip(x);
        for (float v : os.phaseValues)
            EXPECT_LE(std::fabs(v), 0.3334f) << x;
        EXPECT_TRUE(std::isfinite(y));
    }
    VORK_Oversampler<double> one;
    vorkPrepareOversampler(one, 192000.0);
    EXPECT_NEAR(one.processCubicClip(1.0), (1.0 - 0.0833330005) * 0.25, 1e-9);
    EXPECT_NEAR(one.processCubicClip(5.0), (2.0 - 0.0833330005 * 8.0) * 0.25, 1e-9);
}

TEST(vorkDcDistortion, TheShaperCurveHoldsItsRowsAndRisesAndTheVoicingFollowsTheGain)
{
    const double* curve = VORK_DC_Distortion<double>::shaperCurve();
    const std::pair<int, double> rows[] = {
        { 0, -1.46414795 }, { 511, 0.132340845 }, { 512, 0.141307792 }, { 768, 1.15701749 }, { 1023, 1.48878245 }
    };
    for (const auto& [k, y] : rows)
        EXPECT_DOUBLE_EQ(curve[k], y) << k;
    for (int k = 1; k < 1024; ++k)
        EXPECT_GT(curve[k], curve[k - 1]) << k;
    // the rows of the level tables blend by the row position: X = 0.95 sits halfway
    // between rows 8 and 9 (fraction 0.5 of dcDistortionRowCurve's 8.4999995)
    VORK_DC_Distortion<double> core;
    core.setParameter("fGain", 0.95);
    core.prepare(48000.0);
    EXPECT_NEAR(lookupInterpolated(0.0, core.channel.T1), 0.5 * 0.6 + 0.5 * 0.75, 1e-6);
    EXPECT_NEAR(core.channel.inputGain, (8.884 + 16.917) / 2, 1e-9);
    EXPECT_NEAR(core.channel.driveGain, 79432.82347242821, 1e-6);
    // the level table: value k at envelope k/254
    EXPECT_NEAR(lookupInterpolated(0.0, core.channel.TL), 0.887784091, 1e-9);
    EXPECT_NEAR(lookupInterpolated(0.5, core.channel.TL), 9.99242975, 1e-9);
}
