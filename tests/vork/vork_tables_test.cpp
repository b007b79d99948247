// Lookup tables, breakpoint curves, the oversampler sets and the oversampled-rate rule.
#include "common/vork/core/VORK_Tables.h"
#include <gtest/gtest.h>
#include <tuple>
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <type_traits>
#include <limits>
#include <numeric>
#include <vector>

namespace
{
template <typename T>
std::vector<T> linearSource(int n)
{
    std::vector<T> s(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<T>(i);
    return s;
}
} // namespace

TEST(VorkTables, ATableOf1024PointsClampsItsIndex)
{
    const auto src = linearSource<float>(1024);
    const auto t = VORK_Table1024<float>::build(src.data(), -1.0f, 1.0f, 0.0f, false, 1.0f, 1.0f, 1);
    EXPECT_EQ(t.pointCount, 1025u);
    EXPECT_EQ(t.lastIndex, 1023.0f);
    EXPECT_EQ(lookupInterpolated(1.0f, t), 1023.0f);
    EXPECT_EQ(lookupInterpolated(5.0f, t), 1023.0f);
    EXPECT_EQ(lookupInterpolated(-5.0f, t), 0.0f);
    EXPECT_EQ(lookupInterpolated(std::numeric_limits<float>::quiet_NaN(), t), 0.0f);
    EXPECT_EQ(lookupInterpolated(std::numeric_limits<float>::infinity(), t), 1023.0f);
    EXPECT_EQ(lookupInterpolated(-std::numeric_limits<float>::infinity(), t), 0.0f);
    EXPECT_NEAR(lookupInterpolated(0.0f, t), 511.5f, 1e-3);
}

TEST(VorkTables, RemovingTheOffsetMakesInputZeroReadZero)
{
    std::vector<double> src(1024);
    for (int i = 0; i < 1024; ++i)
        src[static_cast<std::size_t>(i)] = std::tanh((i - 400) / 200.0) + 3.0;
    const auto t = VORK_Table1024<double>::build(src.data(), -2.0, 2.0, 0.3, true, 1.5, 2.0, 1);
    EXPECT_NEAR(lookupInterpolated(0.0, t), 0.0, 1e-12);
}

TEST(VorkTables, AnInputGainOfTwoReachesTheLastSampleAtOne)
{
    const auto src = linearSource<float>(1024);
    const auto t = VORK_Table1024<float>::build(src.data(), -2.0f, 2.0f, 0.0f, false, 2.0f, 1.0f, 1);
    EXPECT_EQ(lookupInterpolated(1.0f, t), 1023.0f);
    EXPECT_LT(lookupInterpolated(0.9f, t), 1023.0f);
}

TEST(VorkTables, StepsAndTheShortSource)
{
    const auto src = linearSource<float>(1024);
    const auto t = VORK_Table1024<float>::build(src.data(), 0.0f, 1.0f, 0.0f, false, 1.0f, 1.0f, 4);
    EXPECT_EQ(t.pointCount, 257u);
    EXPECT_EQ(t.samples[1], 4.0f);
    EXPECT_EQ(t.samples[256], t.samples[255]);
    const auto s256 = linearSource<float>(256);
    const auto u = VORK_Table1024<float>::build256(s256.data(), 0.0f, 1.0f, 0.0f, false, 1.0f, 1.0f, 1);
    EXPECT_EQ(u.pointCount, 257u);
    EXPECT_EQ(lookupInterpolated(1.0f, u), 255.0f);
    // a step of 0 is taken as 1, a table of one point still reads inside
    const auto one = VORK_Table1024<float>::build256(s256.data(), 0.0f, 1.0f, 0.0f, false, 1.0f, 1.0f, 0);
    EXPECT_EQ(one.pointCount, 257u);
    const auto single = VORK_Table1024<float>::build256(s256.data(), 0.0f, 1.0f, 0.0f, false, 1.0f, 1.0f, 256);
    EXPECT_EQ(single.pointCount, 2u);
    EXPECT_EQ(lookupInterpolated(0.7f, single), 0.0f);
}

// The anti-aliased read answers the mean of the interpolated curve over the input's path
// since the last sample: checked against a fine numerical mean, for short paths inside one
// cell, paths across cells and paths that leave the table on either side.
template <typename T>
struct antiAliasedTable : ::testing::Test
{
};
using bothPrecisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(antiAliasedTable, bothPrecisions);

TYPED_TEST(antiAliasedTable, AnswersTheMeanOfTheCurveOverThePath)
{
    using T = TypeParam;
    std::vector<T> src(1024);
    for (int i = 0; i < 1024; ++i)   // a hard knee on each side, curved between
        src[static_cast<std::size_t>(i)] = static_cast<T>(std::clamp(std::tanh((i - 480) / 150.0) * 1.3, -1.0, 1.0));
    VORK_AntiAliasedTable<T> t;
    t = VORK_Table1024<T>::build(src.data(), T(-1), T(1), T(0.1), true, T(2), T(0.5), 1);
    const auto numericMean = [&t](double a, double b) {
        if (a == b)
            return static_cast<double>(lookupInterpolated(static_cast<T>(a), t));
        constexpr int steps = 200000;
        double sum = 0.0;
        for (int k = 0; k < steps; ++k)
            sum += static_cast<double>(lookupInterpolated(static_cast<T>(a + (b - a) * (k + 0.5) / steps), t));
        return sum / steps;
    };
    const double tolerance = std::is_same_v<T, float> ? 2e-5 : 1e-7;
    const std::pair<double, double> paths[] = {
        { 0.1, 0.1000004 },   // inside one cell
        { 0.1, 0.1031 },      // across a cell boundary
        { -0.2, 0.3 },        // across many cells
        { 0.4, -0.35 },       // backwards
        { -3.0, -0.3 },       // from the flat part below
        { 0.2, 4.0 },         // into the flat part above
        { -5.0, 5.0 },        // over the whole table
        { 6.0, 7.0 },         // beyond it
    };
    for (const auto& [a, b] : paths)
    {
        t.clear();
        const T first = t.process(static_cast<T>(a));   // a fresh read: the curve at the input
        EXPECT_EQ(first, lookupInterpolated(static_cast<T>(a), t)) << a;
        EXPECT_NEAR(static_cast<double>(t.process(static_cast<T>(b))), numericMean(a, b), tolerance) << a << " " << b;
    }
    // a constant input reads the curve itself
    t.clear();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(t.process(T(0.25)), lookupInterpolated(T(0.25), t));
    // out-of-range and non-finite inputs stay finite and on the curve's ends
    t.clear();
    EXPECT_EQ(t.process(std::numeric_limits<T>::quiet_NaN()), t.samples[0]);
    EXPECT_TRUE(std::isfinite(t.process(std::numeric_limits<T>::infinity())));
    EXPECT_NEAR(static_cast<double>(t.process(std::numeric_limits<T>::infinity())),
                static_cast<double>(t.samples[static_cast<std::size_t>(t.lastIndex)]), 1e-6);
}

// A loop run beside another from the same point (the Tri Fuzz's loop C copies) keeps the
// read's state outside the table: from a copy, the same inputs read the same values.
TYPED_TEST(antiAliasedTable, ACopyOfTheReadsStateReadsOnAsTheReadItself)
{
    using T = TypeParam;
    std::vector<T> src(1024);
    for (int i = 0; i < 1024; ++i)
        src[static_cast<std::size_t>(i)] = static_cast<T>(std::tanh((i - 512) / 100.0));
    VORK_AntiAliasedTable<T> t;
    t = VORK_Table1024<T>::build(src.data(), T(-1), T(1), T(0), false, T(1), T(1), 1);
    const T inputs[] = { T(-2000), T(10), T(10.0004), T(600.5), T(512.25), T(3000), T(-7) };
    // a fresh copy reads as a fresh table; one taken later reads on from there
    T last = t.previous;
    double lastIntegral = t.previousIntegral;
    bool started = t.primed;
    for (std::size_t k = 0; k < std::size(inputs); ++k)
    {
        if (k == 3)
            std::tie(last, lastIntegral, started) = std::tuple { t.previous, t.previousIntegral, t.primed };
        const T copy = t.readIndex(inputs[k], last, lastIntegral, started);
        EXPECT_EQ(copy, t.processIndex(inputs[k])) << k;
        EXPECT_EQ(last, t.previous) << k;
    }
}

// The second-order read answers, one sample late, the curve along the linear path through
// the last three inputs weighted by a triangle centred on the middle one: checked against
// a fine numerical integral for paths inside one cell, across cells, turning back, short
// steps and paths that leave the table.
TYPED_TEST(antiAliasedTable, TheSecondOrderReadAnswersTheTriangleWeightedCurve)
{
    using T = TypeParam;
    std::vector<T> src(1024);
    for (int i = 0; i < 1024; ++i)
        src[static_cast<std::size_t>(i)] = static_cast<T>(std::clamp(std::tanh((i - 480) / 150.0) * 1.3, -1.0, 1.0));
    VORK_AntiAliasedTable2<T> t;
    t = VORK_Table1024<T>::build(src.data(), T(-1), T(1), T(0.1), true, T(2), T(0.5), 1);
    const auto curve = [&t](double x) { return static_cast<double>(lookupInterpolated(static_cast<T>(x), t)); };
    const auto numericTriangle = [&curve](double a, double b, double c) {
        constexpr int steps = 200000;
        double sum = 0.0;
        for (int k = 0; k < steps; ++k)
        {
            const double s = (k + 0.5) / steps;   // weight s rising into b, falling out of it
            sum += s * curve(a + (b - a) * s) + (1.0 - s) * curve(b + (c - b) * s);
        }
        return sum / steps;
    };
    const double tolerance = std::is_same_v<T, float> ? 2e-5 : 1e-7;
    const std::array<double, 3> paths[] = {
        { 0.1, 0.1000004, 0.1000011 },   // inside one cell, short steps
        { 0.1, 0.1031, 0.1062 },         // across cell boundaries
        { -0.2, 0.3, -0.1 },             // across many cells and back
        { 0.3, 0.3, 0.3004 },            // standing, then moving
        { 0.2, 0.25, 0.2 },              // turning back to the start
        { -3.0, -0.3, 0.2 },             // from the flat part below
        { 0.2, 4.0, 6.0 },               // into the flat part above
        { -5.0, 5.0, -5.0 },             // over the whole table and back
    };
    for (const auto& [a, b, c] : paths)
    {
        t.clear();
        const T first = t.process(static_cast<T>(a));   // a fresh read: the curve at the input
        EXPECT_EQ(first, lookupInterpolated(static_cast<T>(a), t)) << a;
        t.process(static_cast<T>(b));
        EXPECT_NEAR(static_cast<double>(t.process(static_cast<T>(c))), numericTriangle(a, b, c), tolerance)
            << a << " " << b << " " << c;
    }
    // the second output after a fresh start: the input as if it had stood at the first value
    t.clear();
    t.process(T(0.1));
    EXPECT_NEAR(static_cast<double>(t.process(T(0.3))), numericTriangle(0.1, 0.1, 0.3), tolerance);
    // a constant input reads the curve itself
    t.clear();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(static_cast<double>(t.process(T(0.25))), curve(0.25), 1e-12);
    // non-finite inputs stay finite
    t.clear();
    for (const T v : { std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity(), T(0.2),
                       -std::numeric_limits<T>::infinity(), T(0.1) })
        EXPECT_TRUE(std::isfinite(t.process(v))) << v;
}

// Two shapers read one after another become one table on the inner one's grid: equal to
// the nested reads at its points, and between them off by well under one step between
// neighbouring points (only the outer curve's knees inside an inner cell are cut).
TEST(VorkTables, AComposedTableFollowsTheNestedReads)
{
    std::vector<double> a(1024), b(1024);
    for (int i = 0; i < 1024; ++i)
    {
        a[static_cast<std::size_t>(i)] = std::tanh((i - 500) / 120.0);
        b[static_cast<std::size_t>(i)] = std::clamp((i - 511.5) / 300.0, -1.0, 1.0);
    }
    const auto inner = VORK_Table1024<double>::build(a.data(), -1.0, 1.0, 0.05, true, 3.0, 1.2, 1);
    const auto outer = VORK_Table1024<double>::build(b.data(), -1.0, 1.0, -0.1, false, 1.0, 0.8, 1);
    const auto both = vorkComposeTables(outer, inner);
    for (std::uint64_t k = 0; k < both.pointCount; ++k)
        EXPECT_EQ(both.samples[k], lookupInterpolated(inner.samples[k], outer)) << k;
    double step = 0.0;
    for (std::uint64_t k = 0; k + 1 < both.pointCount; ++k)
        step = std::max(step, std::fabs(both.samples[k + 1] - both.samples[k]));
    double worst = 0.0;
    for (int k = 0; k <= 20000; ++k)
    {
        const double x = -0.5 + k / 20000.0;   // beyond both ends of the inner table
        worst = std::max(
            worst, std::fabs(lookupInterpolated(x, both) - lookupInterpolated(lookupInterpolated(x, inner), outer)));
    }
    EXPECT_LT(worst, step / 3.0) << step;
    EXPECT_EQ(lookupInterpolated(-5.0, both), lookupInterpolated(lookupInterpolated(-5.0, inner), outer));
    EXPECT_EQ(lookupInterpolated(5.0, both), lookupInterpolated(lookupInterpolated(5.0, inner), outer));
}

// A hard clipper read at 192 kHz folds a 5 kHz tone's harmonics back into the audio band;
// the mean over the path damps those images by more than 20 dB against the plain read.
TEST(VorkTables, TheAntiAliasedReadDampsTheFoldedImagesOfAHardClipper)
{
    std::vector<double> src(1024);
    for (int i = 0; i < 1024; ++i)
        src[static_cast<std::size_t>(i)] = std::clamp((i - 511.5) / 100.0, -1.0, 1.0);
    const auto plain = VORK_Table1024<double>::build(src.data(), -1.0, 1.0, 0.0, false, 1.0, 1.0, 1);
    VORK_AntiAliasedTable<double> smooth;
    smooth = plain;
    VORK_AntiAliasedTable2<double> smoother;
    smoother = plain;
    constexpr double fs = 192000.0, f = 5000.0;
    constexpr int n = 192000 / 1000 * 50;   // 50 periods of 1 kHz: every line on a multiple of 1 kHz
    std::vector<double> a(n), b(n), c(n);
    for (int i = 0; i < n; ++i)
    {
        const double x = 0.9 * std::sin(2.0 * M_PI * f * i / fs);
        a[static_cast<std::size_t>(i)] = lookupInterpolated(x, plain);
        b[static_cast<std::size_t>(i)] = smooth.process(x);
        c[static_cast<std::size_t>(i)] = smoother.process(x);
    }
    const auto line = [](const std::vector<double>& y, double hz) {
        std::complex<double> acc = 0;
        for (std::size_t i = 0; i < y.size(); ++i)
            acc += y[i] * std::polar(1.0, -2.0 * M_PI * hz * static_cast<double>(i) / fs);
        return std::abs(acc);
    };
    const auto worstImage = [&line](const std::vector<double>& y) {
        double worst = 0.0;
        for (int k = 1; k < 24; ++k)
            if (k % 5 != 0)
                worst = std::max(worst, line(y, 1000.0 * k));
        return 20.0 * std::log10(worst / line(y, 5000.0));
    };
    const double before = worstImage(a), after = worstImage(b), second = worstImage(c);
    std::printf("hard clipper worst image: plain %.1f, first order %.1f, second order %.1f dB\n", before, after,
                second);
    EXPECT_LT(after, before - 20.0) << before << " " << after;
    EXPECT_LT(second, after - 5.0) << after << " " << second;
}

TEST(VorkTables, BreakpointCurveLookups)
{
    VORK_BreakpointCurve<float> c;
    VORK_BreakpointCurve<float>::insert(c, 1.0f, 0.87f);
    VORK_BreakpointCurve<float>::insert(c, 0.0f, 1.0f);
    VORK_BreakpointCurve<float>::insert(c, 0.5f, 0.87f);
    VORK_BreakpointCurve<float>::insert(c, 0.5f, 0.1f);   // the first y stays
    ASSERT_EQ(c.points.size(), 3u);
    EXPECT_EQ(c.points[1].second, 0.87f);
    EXPECT_EQ(VORK_BreakpointCurve<float>::lookup(-3.0f, c), 1.0f);
    EXPECT_EQ(VORK_BreakpointCurve<float>::lookup(0.0f, c), 1.0f);
    EXPECT_NEAR(VORK_BreakpointCurve<float>::lookup(0.25f, c), 0.935f, 1e-6);
    EXPECT_EQ(VORK_BreakpointCurve<float>::lookup(2.0f, c), 0.87f);
    EXPECT_EQ(VORK_BreakpointCurve<float>::lookup(std::numeric_limits<float>::quiet_NaN(), c), 1.0f);
}

TEST(VorkTables, OversampledRateRule)
{
    struct row { float in, out; } rows[] = { { 44100, 176400 }, { 48000, 192000 }, { 88200, 176400 }, { 96000, 192000 },
                                             { 176400, 176400 }, { 192000, 192000 }, { 32000, 128000 },
                                             { 384000, 192000 }, { 22050, 88200 } };
    for (const auto& r : rows)
        EXPECT_EQ(oversampledRateFor(r.in), r.out) << r.in;
    EXPECT_EQ(oversampledRateFor(-5.0f), 0.0f);
}

template <typename T>
class VorkOversampler : public ::testing::Test {};
using precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(VorkOversampler, precisions);

template <typename T>
VORK_Oversampler<T> preparedFor(T base, T oversampled)
{
    VORK_Oversampler<T> os;
    VORK_OversamplerRates<T> r;
    r.baseTarget = base;
    r.oversampledTarget = oversampled;
    VORK_Oversampler<T>::prepare(os, r);
    return os;
}

TYPED_TEST(VorkOversampler, SetsForTheRatePairs)
{
    using T = TypeParam;
    VORK_Oversampler<T> os;
    VORK_OversamplerRates<T> r;
    r.baseTarget = T(44100);
    r.oversampledTarget = T(176400);
    VORK_Oversampler<T>::prepare(os, r);
    ASSERT_EQ(os.phaseCount(), 4u);
    ASSERT_EQ(os.downSet.size(), 4u);
    for (const auto& p : os.upSet)
        EXPECT_EQ(p.size(), 6u);
    EXPECT_EQ(os.upSet[0][1], T(0.934128225));
    // the down form: phases reversed, taps divided by the factor
    EXPECT_EQ(os.downSet[0][0], T(0.758834839) / T(4));
    EXPECT_EQ(os.downSet[3][1], T(0.934128225) / T(4));
    EXPECT_EQ(os.phaseValues.size(), 4u);
    EXPECT_EQ(r.oversampledCurrent, T(176400));
    EXPECT_FALSE(r.baseChanged || r.oversampledChanged);

    r.baseTarget = T(192000);
    r.oversampledTarget = T(192000);
    VORK_Oversampler<T>::prepare(os, r);
    ASSERT_EQ(os.phaseCount(), 1u);
    EXPECT_EQ(os.upSet[0], std::vector<T>(1, T(1)));
    EXPECT_EQ(os.downSet[0], std::vector<T>(1, T(1)));

    r.baseTarget = T(44100);
    r.oversampledTarget = T(88200);
    VORK_Oversampler<T>::prepare(os, r);
    ASSERT_EQ(os.phaseCount(), 2u);
    EXPECT_EQ(os.upSet[0].size(), 8u);
    EXPECT_EQ(os.downSet[0][0], T(0.43864423) / T(2));   // P2's down form
}

// A rate without coefficients (32000 -> 128000, 22050, 384000 -> 192000) runs the stage
// at the base rate with one unity phase, instead of silencing it.
TYPED_TEST(VorkOversampler, RatesWithoutCoefficientsFallBackToTheBaseRate)
{
    using T = TypeParam;
    for (T base : { T(32000), T(22050), T(384000) })
    {
        VORK_Oversampler<T> os;
        VORK_OversamplerRates<T> r;
        r.baseTarget = base;
        r.oversampledTarget = oversampledRateFor(base);
        VORK_Oversampler<T>::prepare(os, r);
        ASSERT_EQ(os.phaseCount(), 1u) << base;
        EXPECT_EQ(r.oversampledCurrent, base);
        int calls = 0;
        const T y = os.process(T(0.25), [&](T u) { ++calls; return u * T(2); });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(y, T(0.5));
    }
}

// The block form hands the stage each input sample's sub-samples at once, in time order,
// as many as there are phases, and plays what the per-sample form plays with the same
// stateful stage (a leaky sum, which any reordering or lost sub-sample would change).
TYPED_TEST(VorkOversampler, TheBlockFormPlaysAsThePerSampleForm)
{
    using T = TypeParam;
    for (T base : { T(48000), T(96000), T(192000) })
    {
        auto perSample = preparedFor(base, oversampledRateFor(base));
        auto block = perSample;
        const std::size_t phases = perSample.phaseCount();
        T sum = T(0), blockSum = T(0);
        for (int n = 0; n < 400; ++n)
        {
            const T x = static_cast<T>(std::sin(0.05 * n) + (n % 7 == 0 ? 0.5 : 0.0));
            const T y = perSample.process(x, [&sum](T u) { return sum = T(0.9) * sum + u; });
            std::size_t calls = 0;
            const T z = block.processBlock(x, [&](const T* in, T* out, std::size_t count) {
                ++calls;
                ASSERT_EQ(count, phases);
                for (std::size_t k = 0; k < count; ++k)
                    out[k] = blockSum = T(0.9) * blockSum + in[k];
            });
            ASSERT_EQ(calls, 1u);
            ASSERT_EQ(z, y) << base << " Hz, sample " << n;
            ASSERT_EQ(block.phaseValues, perSample.phaseValues);
        }
    }
}

// At 4x the output is the low-pass over the stage's outputs, sub-sample 4n - j weighted by
// tap j, summed as eight running sums (sum r + 4g takes the taps j = r + 4g modulo 8, in
// order) added in turn: value for value, at every ring position, the newest sub-sample
// (the first of the sample) included. The taps are read back one at a time from a stage
// that gives a single 1.
TYPED_TEST(VorkOversampler, AtFourTimesTheOutputIsTheLowPassOverTheStageOutputsInItsOrder)
{
    using T = TypeParam;
    for (T base : { T(44100), T(48000) })
    {
        const auto prepared = preparedFor(base, oversampledRateFor(base));
        ASSERT_EQ(prepared.phaseCount(), 4u);
        constexpr std::size_t window = 136, start = 50;
        std::vector<T> h(window, T(-1));
        for (std::size_t k = 0; k < 4; ++k)
        {
            auto os = prepared;
            std::size_t t = 0;
            const auto one = [&t, k](T) { return t++ == 4 * start + k ? T(1) : T(0); };
            for (std::size_t n = 0; n < start + window / 4 + 2; ++n)
            {
                const T y = os.process(T(0), one);
                if (n >= start && 4 * (n - start) >= k && 4 * (n - start) - k < window)
                    h[4 * (n - start) - k] = y;
            }
        }
        for (std::size_t j = 0; j < window; ++j)
            ASSERT_GE(h[j], T(-0.5)) << "tap " << j << " not read";

        std::vector<T> s;   // the stage's outputs by sub-sample
        const auto stage = [&s](T u) {
            const double t = static_cast<double>(s.size());
            s.push_back(static_cast<T>(0.7 * std::sin(0.61 * t) + 0.2 * std::cos(2.3 * t)) + u);
            return s.back();
        };
        auto perSample = prepared, block = prepared;
        std::vector<T> sb;
        for (std::size_t n = 0; n < 400; ++n)
        {
            const T x = static_cast<T>(0.5 * std::sin(0.05 * static_cast<double>(n)));
            const T y = perSample.process(x, stage);
            T acc[8] {};
            for (std::size_t j = 0; j < window; ++j)
            {
                const T v = j <= 4 * n ? s[4 * n - j] : T(0);
                acc[(j % 4) + 4 * ((j / 4) % 2)] += h[j] * v;
            }
            T expected = T(0);
            for (T a : acc)
                expected += a;
            ASSERT_EQ(y, expected) << base << " Hz, sample " << n;
            const T z = block.processBlock(x, [&sb](const T* in, T* out, std::size_t count) {
                for (std::size_t k = 0; k < count; ++k)
                {
                    const double t = static_cast<double>(sb.size());
                    sb.push_back(static_cast<T>(0.7 * std::sin(0.61 * t) + 0.2 * std::cos(2.3 * t)) + in[k]);
                    out[k] = sb.back();
                }
            });
            ASSERT_EQ(z, expected) << base << " Hz, sample " << n;
            ASSERT_EQ(std::vector<T>(s.end() - 4, s.end()), perSample.phaseValues);
            ASSERT_EQ(block.phaseValues, perSample.phaseValues);
        }
    }
}

// An identity stage gives the input back at unity gain, late by the filters' latency.
TYPED_TEST(VorkOversampler, AnIdentityStagePassesTheBandLateByTheLatency)
{
    using T = TypeParam;
    for (T base : { T(44100), T(48000) })
    {
        auto os = preparedFor(base, oversampledRateFor(base));
        const std::size_t latency = os.latencySamples();
        ASSERT_GT(latency, 0u);
        int calls = 0;
        std::vector<double> x(2000), y(2000);
        for (std::size_t n = 0; n < x.size(); ++n)
        {
            x[n] = 0.5 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(n) / static_cast<double>(base));
            y[n] = static_cast<double>(os.process(static_cast<T>(x[n]), [&](T u) {
                ++calls;
                return u;
            }));
        }
        EXPECT_EQ(calls, 4 * 2000);
        for (std::size_t n = 200; n < x.size(); ++n)
            ASSERT_NEAR(y[n], x[n - latency], 1e-3) << base << " Hz, sample " << n;
        EXPECT_EQ(os.phaseValues.size(), 4u);
    }
}

// A stage that moves a 1 kHz tone to 29 and 31 kHz (above half the base rate) leaves
// nothing audible at the base rate: without band-limiting both fold to 17 and 19 kHz.
TYPED_TEST(VorkOversampler, WhatTheStageMakesAboveHalfTheBaseRateIsFilteredOut)
{
    using T = TypeParam;
    auto os = preparedFor(T(48000), T(192000));
    std::size_t m = 0;
    const auto shift = [&m](T u) {
        const double c = std::cos(2.0 * M_PI * 30000.0 * static_cast<double>(m++) / 192000.0);
        return static_cast<T>(2.0 * c * static_cast<double>(u));
    };
    double in = 0.0, out = 0.0;
    for (int n = 0; n < 4800; ++n)
    {
        const double x = std::sin(2.0 * M_PI * 1000.0 * n / 48000.0);
        const double y = static_cast<double>(os.process(static_cast<T>(x), shift));
        if (n >= 200)
        {
            in += x * x;
            out += y * y;
        }
    }
    EXPECT_LT(10.0 * std::log10(out / in), -75.0);
}

// clear() forgets the histories: what follows plays as in a fresh instance.
TYPED_TEST(VorkOversampler, AfterClearTheOversamplerPlaysAsAFreshOne)
{
    using T = TypeParam;
    auto used = preparedFor(T(44100), T(88200));
    auto fresh = preparedFor(T(44100), T(88200));
    for (int n = 0; n < 100; ++n)
        used.processCubicClip(static_cast<T>(std::sin(0.3 * n)));
    used.clear();
    for (int n = 0; n < 100; ++n)
    {
        const T x = static_cast<T>(std::cos(0.1 * n));
        ASSERT_EQ(used.processCubicClip(x), fresh.processCubicClip(x)) << n;
    }
}

// The doubled stage: twice the calls, the band passed late by latency() outer samples
// (8.5, read by interpolating the input), what the stage makes near the doubled rate
// kept out of the band, and after clear() the histories of a fresh one.
template <typename T>
class VorkHalfBandStage : public ::testing::Test
{
};
TYPED_TEST_SUITE(VorkHalfBandStage, precisions);

TYPED_TEST(VorkHalfBandStage, AnIdentityStagePassesTheBandLateByTheLatency)
{
    using T = TypeParam;
    VORK_HalfBandStage<T> hb;
    const double lag = VORK_HalfBandStage<T>::latency();
    int calls = 0;
    for (double f : { 1000.0, 20000.0 })
        for (int n = 0; n < 600; ++n)
        {
            const auto at = [f](double t) { return 0.5 * std::sin(2.0 * M_PI * f * t / 192000.0); };
            const double y = static_cast<double>(hb.process(static_cast<T>(at(n)), [&](T u) {
                ++calls;
                return u;
            }));
            if (n >= 100)
            {
                ASSERT_NEAR(y, at(n - lag), 1e-3) << f << " Hz, sample " << n;
            }
        }
    EXPECT_EQ(calls, 2 * 1200);
}

// A stage that moves a tone by the doubled rate's Nyquist frequency (flips the sign of
// every other call) puts it at 192 kHz less the tone: undecimated, that folds back onto
// the tone itself.
TYPED_TEST(VorkHalfBandStage, WhatTheStageMakesNearTheDoubledRateIsFilteredOut)
{
    using T = TypeParam;
    for (double f : { 1000.0, 12000.0, 24000.0 })
    {
        VORK_HalfBandStage<T> hb;
        T sign = T(1);
        const auto flip = [&sign](T u) {
            sign = -sign;
            return sign * u;
        };
        double in = 0.0, out = 0.0;
        for (int n = 0; n < 4000; ++n)
        {
            const double x = std::sin(2.0 * M_PI * f * n / 192000.0);
            const double y = static_cast<double>(hb.process(static_cast<T>(x), flip));
            if (n >= 100)
            {
                in += x * x;
                out += y * y;
            }
        }
        EXPECT_LT(10.0 * std::log10(out / in), -85.0) << f << " Hz";
    }
}

// The block form against process() on a stage with state (so the order of its calls
// shows): the same calls in the same order and the same outputs, value for value, over
// many ring wraps at every ring position, with single samples between the blocks.
TYPED_TEST(VorkHalfBandStage, TheBlockFormGivesThePerSampleValues)
{
    using T = TypeParam;
    constexpr std::size_t n = VORK_HalfBandStage<T>::blockLength;
    VORK_HalfBandStage<T> sample, block;
    struct loop
    {
        T s = T(0);
        std::vector<T> inputs;
        T operator()(T u)
        {
            inputs.push_back(u);
            s = std::tanh(T(3) * u + T(0.7) * s);
            return s;
        }
    } sampleLoop, blockLoop;
    std::size_t t = 0;
    const auto input = [&t] { return static_cast<T>(0.8 * std::sin(0.37 * static_cast<double>(t++))); };
    for (int b = 0; b < 300; ++b)
    {
        T x[n], y[n];
        for (auto& v : x)
            v = input();
        block.processBlock(x, y, blockLoop);
        for (std::size_t k = 0; k < n; ++k)
            ASSERT_EQ(y[k], sample.process(x[k], sampleLoop)) << "block " << b << ", input " << k;
        if (b % 7 == 3)   // a single sample moves the blocks to another ring position
        {
            const T v = input();
            ASSERT_EQ(block.process(v, blockLoop), sample.process(v, sampleLoop)) << "after block " << b;
        }
    }
    EXPECT_EQ(blockLoop.inputs, sampleLoop.inputs);
    EXPECT_EQ(blockLoop.inputs.size(), 2 * t);
}

TYPED_TEST(VorkHalfBandStage, AfterClearItPlaysAsAFreshOne)
{
    using T = TypeParam;
    VORK_HalfBandStage<T> used, fresh;
    const auto square = [](T u) { return u * u; };
    for (int n = 0; n < 50; ++n)
        used.process(static_cast<T>(std::sin(0.3 * n)), square);
    used.clear();
    for (int n = 0; n < 50; ++n)
    {
        const T x = static_cast<T>(std::cos(0.1 * n));
        ASSERT_EQ(used.process(x, square), fresh.process(x, square)) << n;
    }
}
