#include "common/circuits/dsp/alut.h"
#include "common/circuits/dsp/avxcopies.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using lutD = alut<double, 50>;
using lutF = alut<float, 50>;

template <class L>
void fill(L& t, const std::vector<std::pair<double, double>>& pts)
{
    t.clear();
    for (const auto& [x, y] : pts)
        t.addPoint(x, y);
}

TEST(solveTridiagonal, SolvesAndFlagsZeroPivots)
{
    const double diag[] = { 4, 4, 4 }, off[] = { 1, 1 }, rhs[] = { 5, 6, 5 };
    double out[3];
    EXPECT_FALSE(solveTridiagonal(diag, off, rhs, out, 3));
    for (double v : out)
        EXPECT_NEAR(v, 1.0, 1e-15);

    // A larger system against a direct check of A x = rhs.
    const int n = 12;
    std::vector<double> d(n), o(n - 1), r(n), x(n);
    for (int i = 0; i < n; ++i)
    {
        d[i] = 3.0 + 0.1 * i;
        r[i] = std::sin(i + 1.0);
        if (i < n - 1)
            o[i] = 0.5 + 0.05 * i;
    }
    EXPECT_FALSE(solveTridiagonal(d.data(), o.data(), r.data(), x.data(), n));
    for (int i = 0; i < n; ++i)
    {
        double lhs = d[i] * x[i];
        if (i > 0)
            lhs += o[i - 1] * x[i - 1];
        if (i < n - 1)
            lhs += o[i] * x[i + 1];
        EXPECT_NEAR(lhs, r[i], 1e-13) << i;
    }

    const double zeroDiag[] = { 0, 4 }, off1[] = { 1 }, rhs2[] = { 1, 1 };
    double out2[2];
    EXPECT_TRUE(solveTridiagonal(zeroDiag, off1, rhs2, out2, 2));
}

TEST(alut, FitsPassThroughTheirPointsAndFollowTheirKind)
{
    const std::vector<std::pair<double, double>> pts = { { -2, -1.5 }, { -1, -0.9 }, { 0, 0 },   { 0.5, 0.4 },
                                                         { 1, 0.8 },   { 2, 1.0 },   { 3, 1.05 } };
    for (int flags : { 0, lutD::akima, lutD::linear })
    {
        SCOPED_TRACE(flags);
        lutD t;
        fill(t, pts);
        EXPECT_EQ(t.buildSpline(flags, 0.0f), 0);
        for (const auto& [x, y] : pts)
            EXPECT_NEAR(t.evaluate(x), y, 1e-12) << x;
    }

    // Natural cubic through (0,0), (1,1), (2,0): c1 = -1.5, S0(u) = 1.5 u - 0.5 u^3.
    lutD nat;
    fill(nat, { { 0, 0 }, { 1, 1 }, { 2, 0 } });
    nat.buildSpline(0, 0.0f);
    EXPECT_NEAR(nat.evaluate(0.5), 0.6875, 1e-12);
    EXPECT_NEAR(nat.evaluate(1.5), 0.6875, 1e-12);

    // Natural ends: zero curvature at both end knots.
    lutD ends;
    fill(ends, { { 0, 0 }, { 1, 2 }, { 2, 1 }, { 3, 3 }, { 4, 0 } });
    ends.buildSpline(0, 0.0f);
    const double h = 1e-4;
    for (double x : { 0.0 + h, 4.0 - h })
    {
        const double curvature = (ends.evaluate(x + h) - 2.0 * ends.evaluate(x) + ends.evaluate(x - h)) / (h * h);
        EXPECT_NEAR(curvature, 0.0, 1e-2) << x;
    }

    // Linear segments interpolate linearly.
    lutD lin;
    fill(lin, { { 0, 0 }, { 1, 2 }, { 3, 3 } });
    lin.buildSpline(lutD::linear, 0.0f);
    EXPECT_NEAR(lin.evaluate(0.25), 0.5, 1e-15);
    EXPECT_NEAR(lin.evaluate(2.0), 2.5, 1e-15);

    // Akima reproduces a straight line exactly and does not overshoot a step.
    lutD line;
    fill(line, { { 0, 1 }, { 1, 3 }, { 2, 5 }, { 4, 9 }, { 5, 11 } });
    line.buildSpline(lutD::akima, 0.0f);
    for (double x : { 0.3, 1.7, 3.1, 4.9 })
        EXPECT_NEAR(line.evaluate(x), 1.0 + 2.0 * x, 1e-12);
    lutD step;
    fill(step, { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 1 }, { 4, 1 }, { 5, 1 } });
    step.buildSpline(lutD::akima, 0.0f);
    for (double x = 0.0; x <= 5.0; x += 0.05)
    {
        EXPECT_GE(step.evaluate(x), -1e-12) << x;
        EXPECT_LE(step.evaluate(x), 1.0 + 1e-12) << x;
    }
}

TEST(alut, InputScaleAndThroughZero)
{
    lutF t;
    fill(t, { { -1, -1 }, { 0, 0 }, { 1, 1 } });
    EXPECT_EQ(t.buildSpline(0x11, 2.0f), 0);
    EXPECT_NEAR(t.evaluate(0.25f), 0.5f, 1e-7f);
    EXPECT_NEAR(t.getSlopeAtZero(), 2.0, 1e-4);

    // A negative scale mirrors the curve: evaluate(v) = curve(-5 v).
    lutD curve, mirrored;
    const std::vector<std::pair<double, double>> pts = { { -2, -3 }, { -1, -1.5 }, { 0, 0.2 }, { 1, 1 }, { 2, 1.4 } };
    fill(curve, pts);
    fill(mirrored, pts);
    curve.buildSpline(lutD::akima, 0.0f);
    mirrored.buildSpline(lutD::akima | lutD::rescaleInput, -5.0f);
    for (double v : { -0.35, -0.1, 0.0, 0.15, 0.3 })
        EXPECT_NEAR(mirrored.evaluate(v), curve.evaluate(-5.0 * v), 1e-12) << v;

    // Slope at zero as the scale: a = 0 rescales the curve to slope 1 at zero.
    lutD unit;
    fill(unit, { { -1, -3 }, { 0, 0 }, { 1, 3 } });
    unit.buildSpline(lutD::linear | lutD::rescaleInput, 0.0f);
    EXPECT_NEAR(unit.getSlopeAtZero(), 1.0, 1e-9);

    // Through zero: a curve worth 0.3 at zero is shifted down by 0.3.
    lutD shifted, plain;
    const std::vector<std::pair<double, double>> up = { { -1, -0.5 }, { 0, 0.3 }, { 1, 0.9 }, { 2, 1.2 } };
    fill(shifted, up);
    fill(plain, up);
    shifted.buildSpline(lutD::throughZero, 0.0f);
    plain.buildSpline(0, 0.0f);
    EXPECT_NEAR(shifted.evaluate(0.0), 0.0, 1e-15);
    for (double x : { -0.7, 0.4, 1.6 })
        EXPECT_NEAR(shifted.evaluate(x), plain.evaluate(x) - 0.3, 1e-12);
}

TEST(alut, FlatCurveAtZeroFallsBackToMinusX)
{
    lutD t;
    fill(t, { { -1, 0.5 }, { 0, 0.5 }, { 1, 0.5 } });
    EXPECT_EQ(t.buildSpline(lutD::rescaleInput | lutD::linear, 0.0f), 2);
    EXPECT_NEAR(t.evaluate(3.0), -3.0, 1e-12);
    EXPECT_NEAR(t.evaluate(-500.0), 500.0, 1e-9);
    EXPECT_NEAR(t.getSlopeAtZero(), -1.0, 1e-9);

    lutD empty;
    EXPECT_EQ(empty.buildSpline(0, 0.0f), 1);
}

TEST(alut, MonotoneTrimAndExtensions)
{
    lutD mono;
    fill(mono, { { 0, 0 }, { 1, 1 }, { 2, 0.5 }, { 3, 2 } });
    mono.buildSpline(lutD::monotone | lutD::linear, 0.0f);
    EXPECT_EQ(mono.getPointY(2), 1.0);
    EXPECT_NEAR(mono.evaluate(2.5), 1.5, 1e-15);

    lutD falling;
    fill(falling, { { 0, 3 }, { 1, 1 }, { 2, 2 }, { 3, 0 } });
    falling.buildSpline(lutD::monotone | lutD::linear, 0.0f);
    EXPECT_EQ(falling.getPointY(2), 1.0);

    // Trim: points 0..9 equal, point 10 the first to differ, falling from there.
    lutD trim;
    trim.clear();
    for (int i = 0; i < 20; ++i)
        trim.addPoint(i, i < 10 ? 1.0 : 1.0 - 0.1 * (i - 9));
    trim.buildSpline(lutD::trimFlatStart | lutD::linear, 0.0f);
    EXPECT_EQ(trim.getCount(), 13);
    EXPECT_EQ(trim.getPointX(0), 7.0);

    // A rising curve is never trimmed.
    lutD rising;
    rising.clear();
    for (int i = 0; i < 20; ++i)
        rising.addPoint(i, i < 10 ? 0.0 : 0.1 * (i - 9));
    rising.buildSpline(lutD::trimFlatStart | lutD::linear, 0.0f);
    EXPECT_EQ(rising.getCount(), 20);

    // The compensator's 43 points with 0x49 get four linear extension points;
    // 48 points get only one (appends stop at 49).
    for (const auto& [points, expected] : { std::pair { 43, 47 }, std::pair { 48, 49 } })
    {
        lutD t;
        t.clear();
        for (int i = 0; i < points; ++i)
            t.addPoint(-1.0 + 2.0 * i / (points - 1), std::tanh(3.0 * (-1.0 + 2.0 * i / (points - 1))));
        t.buildSpline(0x49, 1.0f);
        EXPECT_EQ(t.getCount(), expected) << points;
    }

    // Linear extension continues the end slopes beyond the points.
    lutD ext;
    fill(ext, { { 0, 0 }, { 1, 1 }, { 2, 1.5 }, { 3, 1.75 } });
    ext.buildSpline(lutD::extendLinear | lutD::akima, 0.0f);
    EXPECT_NEAR(ext.evaluate(5.0), 1.75 + 2.0 * 0.25, 1e-9);
    EXPECT_NEAR(ext.evaluate(-2.0), -2.0, 1e-9);

    // Flat extension holds the end values.
    lutD flat;
    fill(flat, { { 0, 0 }, { 1, 1 }, { 2, 1.5 }, { 3, 1.75 } });
    flat.buildSpline(lutD::extendFlat | lutD::linear, 0.0f);
    EXPECT_NEAR(flat.evaluate(4.0), 1.75, 1e-12);
    EXPECT_NEAR(flat.evaluate(-1.5), 0.0, 1e-12);
}

TEST(alut, CapacityDropsPointsBeyondFortyNine)
{
    lutD t;
    t.clear();
    for (int i = 0; i < 60; ++i)
        t.addPoint(i, i);
    EXPECT_EQ(t.getCount(), 49);
    t.buildSpline(lutD::extendFlat | lutD::extendLinear, 0.0f);
    EXPECT_EQ(t.getCount(), 49);
    EXPECT_NEAR(t.evaluate(10.5), 10.5, 1e-9);
}

// The segment a bisection of the knots gives (0 .. knots - 2), and the value read on it.
template <class L>
int bisectedSegment(const L& t, double x)
{
    int lo = 0, hi = t.getKnotCount() - 1;
    while (lo + 1 < hi)
    {
        const int mid = (lo + hi) / 2;
        if (x >= (double) t.knotAt(mid))
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

template <class L, typename T>
T valueOnSegment(const L& t, T x, int s)
{
    const T* c = t.coefficientsAt(s);
    const T u = x - t.knotAt(s);
    return ((c[3] * u + c[2]) * u + c[1]) * u + c[0];
}

template <typename T>
bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The blend on segment s: the second curve's value times (1 - w) plus the first's times w.
template <class L, typename T>
T blendOnSegment(const L& t, T x, T w, int s)
{
    const T* a = t.coefficientsAt(s);
    const T* b = t.secondCoefficientsAt(s);
    const T u = x - t.knotAt(s);
    const T ya = ((a[3] * u + a[2]) * u + a[1]) * u + a[0];
    const T yb = ((b[3] * u + b[2]) * u + b[1]) * u + b[0];
    return yb * (T(1) - w) + ya * w;
}

// Bit for bit, or both not a number (a NaN's sign is not kept by every form of the sum).
template <typename T>
bool sameValue(T a, T b)
{
    return (std::isnan(a) && std::isnan(b)) || sameBits(a, b);
}

TEST(alut, FewerThanThreePointsGiveAConstantOrALine)
{
    for (int flags : { 0, lutD::akima, lutD::linear, lutD::akima | lutD::monotone | lutD::trimFlatStart,
                       lutD::extendFlat, lutD::extendLinear })
    {
        SCOPED_TRACE(flags);
        lutF one;
        fill(one, { { 0.5, 0.25 } });
        one.buildSpline(flags, 0.0f);
        for (float x : { -10.0f, 0.5f, 3.0f })
            EXPECT_FLOAT_EQ(one.evaluate(x), 0.25f);
        // one point blended with another one-point curve: both curves read on the segment found
        lutF oneOther;
        fill(oneOther, { { 0.5, 0.75 } });
        oneOther.buildSpline(flags, 0.0f);
        one.setSecondCurveFrom(oneOther);
        for (float x : { -10.0f, 0.5f, 3.0f })
            for (float w : { 0.0f, 0.3f, 1.0f })
                EXPECT_TRUE(sameBits(one.evaluateBlend(x, w), blendOnSegment(one, x, w, bisectedSegment(one, x))))
                    << x << " w " << w;
        EXPECT_FLOAT_EQ(one.evaluateBlend(0.5f, 0.3f), 0.75f * 0.7f + 0.25f * 0.3f);

        lutF two;
        fill(two, { { 0, 1 }, { 2, 3 } });
        two.buildSpline(flags, 0.0f);
        EXPECT_FLOAT_EQ(two.evaluate(1.0f), 2.0f);
        EXPECT_FLOAT_EQ(two.evaluate(0.0f), 1.0f);
    }
}

TEST(alut, CachedSegmentGivesTheSameValuesInAnyOrder)
{
    lutD t;
    t.clear();
    for (int i = 0; i < 30; ++i)
        t.addPoint(i * 0.1, std::sin(i * 0.1));
    t.buildSpline(0, 0.0f);
    std::vector<double> forward, scattered;
    for (int i = 0; i < 300; ++i)
        forward.push_back(t.evaluate(i * 0.01));
    for (int i = 0; i < 300; ++i)
    {
        t.evaluate(((i * 37) % 300) * 0.01);
        scattered.push_back(t.evaluate(i * 0.01));
    }
    EXPECT_EQ(forward, scattered);
    EXPECT_NEAR(t.evaluate(1.234), std::sin(1.234), 1e-4);
}

// A run of 16-byte vectors from plain code; one of 32-byte vectors only from code compiled for
// AVX, as the stage runs that take it are.
template <int Bytes, class L, typename T>
void runOf(L& t, T* x, int n)
{
    t.template evaluateRun<Bytes>(x, n);
}
template <class L, typename T>
__attribute__((target("avx"))) void runOfAvx(L& t, T* x, int n)
{
    t.template evaluateRun<32>(x, n);
}

// A run evaluates a vector (16 or 32 bytes) of lanes at a time where every lane is on the cached
// segment, and a vector with a miss keeps its lanes before the miss: bit for bit the per-sample
// reads, through slow movement (mostly on one segment), jumps (a miss on any lane), both ends, a
// table of one point, NaN, both zeros and run lengths that leave a remainder.
template <class L, int Bytes>
void checkRunAsReads()
{
    using T = decltype(std::declval<L&>().evaluate(0));
    const T nan = std::numeric_limits<T>::quiet_NaN();
    for (int points : { 1, 2, 9, 40 })
    {
        SCOPED_TRACE(std::to_string(points) + " points");
        L t;
        t.clear();
        for (int i = 0; i < points; ++i)
            t.addPoint(-2.0 + 4.0 * i / std::max(1, points - 1), std::tanh(-2.0 + 4.0 * i / std::max(1, points - 1)));
        t.buildSpline(0, 0.0f);
        L reads = t;
        std::vector<T> x;
        for (int i = 0; i < 400; ++i)
            x.push_back(T(2.5 * std::sin(0.01 * i)));   // slow: long stretches on one segment
        for (int i = 0; i < 60; ++i)
            x.push_back(T(((i * 37) % 23) * 0.25 - 3.0));   // jumps, past both ends
        x.insert(x.begin() + 101, nan);
        x.insert(x.begin() + 203, std::numeric_limits<T>::infinity());
        x.insert(x.begin() + 305, -std::numeric_limits<T>::infinity());
        // both zeros, on a knot of the nine-point table
        x.insert(x.begin() + 150, T(-0.0));
        x.insert(x.begin() + 152, T(0.0));
        x.insert(x.begin() + 153, T(-0.0));
        int at = 0;
        for (int n : { 7, 8, 9, 64, 3, 1, 200, 15, 0, 17, 200 })
        {
            n = std::min(n, (int) x.size() - at);
            std::vector<T> run(x.begin() + at, x.begin() + at + n);
            if constexpr (Bytes == 32)
                runOfAvx(t, run.data(), n);
            else
                runOf<Bytes>(t, run.data(), n);
            for (int i = 0; i < n; ++i)
            {
                const T want = reads.evaluate(x[at + i]);
                ASSERT_EQ(std::memcmp(&run[i], &want, sizeof want), 0)
                    << "x " << x[at + i] << ": " << run[i] << " against " << want;
            }
            at += n;
        }
        ASSERT_EQ(at, (int) x.size());
    }
}

TEST(alut, ARunGivesTheBitsOfItsReadsInTurn)
{
    checkRunAsReads<lutF, 16>();
    checkRunAsReads<lutD, 16>();
    if (dspCanRunAvx)
    {
        checkRunAsReads<lutF, 32>();
        checkRunAsReads<lutD, 32>();
    }
}

TEST(alut, EachReaderKeepsItsOwnSegmentAndARebuildResetsThemAll)
{
    lutD t;
    fill(t, {});
    for (int i = 0; i < 30; ++i)
        t.addPoint(i * 0.1, std::sin(i * 0.1));
    t.buildSpline(0, 0.0f);
    lutD fresh = t;
    // four readers on different parts of the curve, in turn, as a push-pull pair's sides
    for (int i = 0; i < 300; ++i)
        for (int reader = 0; reader < lutD::segmentReaders; ++reader)
        {
            const double x = ((i * (7 + reader * 13)) % 300) * 0.01;
            lutD alone = fresh;
            ASSERT_EQ(t.evaluate(x, reader), alone.evaluate(x)) << i << " reader " << reader;
            ASSERT_EQ(t.findSegment(x, reader), alone.findSegment(x)) << i << " reader " << reader;
        }

    // every reader left on a far segment; the rebuilt curve has fewer knots, and the far
    // segment's old knots and coefficients are still in the table
    for (int reader = 0; reader < lutD::segmentReaders; ++reader)
        t.evaluate(2.55, reader);
    fill(t, { { 0.0, 0.0 }, { 1.0, 1.0 }, { 2.0, 0.5 }, { 3.0, 2.0 } });
    t.buildSpline(0, 0.0f);
    lutD rebuilt = t;
    for (int reader = 0; reader < lutD::segmentReaders; ++reader)
    {
        lutD alone = rebuilt;
        EXPECT_EQ(t.evaluate(2.55, reader), alone.evaluate(2.55)) << "reader " << reader;
    }
}

// A table copied (constructed or assigned) with every reader on a segment reads its own
// coefficients, both curves: rebuilding the source in place afterwards leaves the copy's
// values alone.
TEST(alut, ACopyReadsItsOwnCoefficientsWhateverItsSourceDoesAfter)
{
    const auto curveOf = [](lutD& t, double scale, double (*f)(double)) {
        fill(t, {});
        for (int i = 0; i < 30; ++i)
            t.addPoint(i * 0.1, f(i * 0.1) * scale);
        t.buildSpline(0, 0.0f);
    };
    const auto withSecond = [&](lutD& t, double scale, double (*f)(double)) {
        curveOf(t, scale, f);
        lutD other;
        curveOf(other, -scale, f);
        t.setSecondCurveFrom(other);
    };
    const double w = 0.3;
    lutD t;
    withSecond(t, 1.0, [](double x) { return std::sin(x); });
    const std::vector<double> xs { 0.05, 0.73, 1.41, 2.55, 0.74, 2.56 };
    std::vector<double> expected, expectedBlend;
    for (double x : xs)
    {
        expected.push_back(lutD(t).evaluate(x));
        expectedBlend.push_back(lutD(t).evaluateBlend(x, w));
    }
    for (int reader = 0; reader < lutD::segmentReaders; ++reader)
        t.evaluate(xs[(size_t) reader], reader);

    // one pair of copies for each kind of read, so that each copy's first read is on the
    // segment its source's reader was left on
    lutD constructed(t), constructedBlend(t);
    lutD assigned, assignedBlend;
    withSecond(assigned, 3.0, [](double x) { return x * x; });
    for (int reader = 0; reader < lutD::segmentReaders; ++reader)
        assigned.evaluate(xs[(size_t) reader], reader);
    assignedBlend = assigned;
    assigned = t;
    assignedBlend = t;

    // the source rebuilt with other coefficients on the same knots, its readers on them
    withSecond(t, 5.0, [](double x) { return std::cos(x); });
    for (int reader = 0; reader < lutD::segmentReaders; ++reader)
    {
        ASSERT_NE(t.evaluate(xs[(size_t) reader], reader), expected[(size_t) reader]);
        ASSERT_NE(t.evaluateBlend(xs[(size_t) reader], w, reader), expectedBlend[(size_t) reader]);
    }

    for (int reader = 0; reader < lutD::segmentReaders; ++reader)
        for (size_t j = 0; j < xs.size(); ++j)
        {
            const size_t i = ((size_t) reader + j) % xs.size();
            ASSERT_EQ(constructed.evaluate(xs[i], reader), expected[i])
                << "constructed, reader " << reader << " x " << xs[i];
            ASSERT_EQ(assigned.evaluate(xs[i], reader), expected[i]) << "assigned, reader " << reader << " x " << xs[i];
            ASSERT_EQ(constructedBlend.evaluateBlend(xs[i], w, reader), expectedBlend[i])
                << "constructed, blended, reader " << reader << " x " << xs[i];
            ASSERT_EQ(assignedBlend.evaluateBlend(xs[i], w, reader), expectedBlend[i])
                << "assigned, blended, reader " << reader << " x " << xs[i];
        }
}

// Every read finds the segment a bisection of the knots finds, and reads its coefficients:
// at each knot, just either side of it, between knots, beyond both ends, at the infinities
// and NaN, in order and scattered, on every reader, for tables of every size in use, knots
// that fall together in float among them.
template <typename T, int N>
void checkSegmentsAgainstBisection(const char* name, int points, int flags, double spacing)
{
    SCOPED_TRACE(name);
    using L = alut<T, N>;
    L t;
    fill(t, {});
    for (int i = 0; i < points; ++i)
    {
        // two points closer than a float step, from the second on
        const double x = i == 2 && spacing > 0 ? 1.0 + 1e-9 : (i < 2 ? (double) i : 1.0 + (i - 1) * std::abs(spacing));
        t.addPoint(x - 1.5, std::tanh(3.0 * (x - 1.5)));
    }
    ASSERT_EQ(t.buildSpline(flags, 0.0f), 0);
    const int knots = t.getKnotCount();
    ASSERT_GE(knots, 2);

    std::vector<T> xs;
    const T inf = std::numeric_limits<T>::infinity();
    for (int k = 0; k < knots; ++k)
    {
        const T at = t.knotAt(k);
        xs.push_back(at);
        xs.push_back(std::nextafter(at, -inf));
        xs.push_back(std::nextafter(at, inf));
        if (k + 1 < knots)
            xs.push_back(at + (t.knotAt(k + 1) - at) * T(0.37));
    }
    const T lowest = t.knotAt(0), highest = t.knotAt(knots - 1);
    for (T x : { lowest - 1, lowest - 100, highest + 1, highest + 100, -std::numeric_limits<T>::max(),
                 std::numeric_limits<T>::max(), -inf, inf, std::numeric_limits<T>::quiet_NaN() })
        xs.push_back(x);

    // a copy with a second curve of another shape for the blends (its knots join the copy's)
    L blended = t;
    L other;
    fill(other, {});
    for (int i = 0; i < points; ++i)
        other.addPoint(-1.5 + 0.05 * i, 0.7 * std::sin(2.0 * (-1.5 + 0.05 * i)));
    ASSERT_EQ(other.buildSpline(flags, 0.0f), 0);
    blended.setSecondCurveFrom(other);
    ASSERT_GE(blended.getKnotCount(), knots);

    const size_t n = xs.size();
    for (int pass = 0; pass < 2; ++pass)
        for (size_t j = 0; j < n * (size_t) L::segmentReaders; ++j)
        {
            const int reader = (int) (j % (size_t) L::segmentReaders);
            const T x = xs[pass == 0 ? j / (size_t) L::segmentReaders : (j * 37 + (size_t) reader * 11) % n];
            const int s = bisectedSegment(t, (double) x);
            ASSERT_EQ(t.findSegment(x, reader), s) << "x " << x << " reader " << reader;
            const T value = t.evaluate(x, reader);
            ASSERT_TRUE(sameBits(value, valueOnSegment(t, x, s))) << "x " << x << " reader " << reader;
            // the blend at weight 1 is the first curve's value on the segment found
            if (std::isfinite(x))
            {
                ASSERT_TRUE(sameBits(t.evaluateBlend(x, T(1), (reader + 1) % L::segmentReaders), value))
                    << "x " << x << " blended";
            }
            // both curves of the segment found, at weights at and between the ends and beyond
            // (w is not clamped); each read may hit or miss the reader's cache
            const int sb = bisectedSegment(blended, (double) x);
            for (T w : { T(0), T(0.3), T(1), T(1.7), T(-0.4) })
                ASSERT_TRUE(sameValue(blended.evaluateBlend(x, w, reader), blendOnSegment(blended, x, w, sb)))
                    << "x " << x << " w " << w << " reader " << reader;
        }
}

TEST(alut, EverySegmentFoundIsTheOneABisectionOfTheKnotsGives)
{
    checkSegmentsAgainstBisection<double, 50>("double 50 natural", 30, 0, 0.1);
    checkSegmentsAgainstBisection<float, 50>("float 50 two knots", 2, 0, 1.0);
    checkSegmentsAgainstBisection<double, 42>("double 42 akima", 41, alut<double, 42>::akima, 0.07);
    checkSegmentsAgainstBisection<float, 256>("float 256 akima", 255, alut<float, 256>::akima, 0.013);
    checkSegmentsAgainstBisection<float, 256>("float 256 natural, knots apart", 200, 0, -0.011);
    // the search over the first 64 knots of a larger table, and its edge: 65 knots on it, 66 not
    checkSegmentsAgainstBisection<float, 256>("float 256 akima, 47 knots", 47, alut<float, 256>::akima, 0.05);
    checkSegmentsAgainstBisection<float, 256>("float 256 natural, 65 knots", 65, 0, 0.04);
    checkSegmentsAgainstBisection<float, 256>("float 256 natural, 66 knots", 66, 0, 0.04);
    checkSegmentsAgainstBisection<double, 512>("double 512 linear, 25 knots", 25, alut<double, 512>::linear, -0.1);
    checkSegmentsAgainstBisection<double, 256>("double 256 linear", 129, alut<double, 256>::linear, 0.02);
    checkSegmentsAgainstBisection<float, 512>("float 512 natural", 511, 0, 0.006);
    checkSegmentsAgainstBisection<double, 512>("double 512 akima", 300, alut<double, 512>::akima, 0.009);
}

// A read that leaves its reader's segment for any other, up or down by one or by many, to and
// from both end segments (at their knots, between and beyond them), from and to NaN, the
// infinities and both zeros, finds the segment a bisection gives and reads its coefficients,
// both curves; so does each reader after refits to fewer and to more knots.
template <typename T, int N>
void checkEveryStepBetweenSegments(const char* name, int points)
{
    SCOPED_TRACE(name);
    using L = alut<T, N>;
    const auto fitOn = [](L& t, int n, double span, double scale) {
        fill(t, {});
        for (int i = 0; i < n; ++i)
        {
            const double x = -span + 2.0 * span * i / (n - 1);
            t.addPoint(x, scale * std::tanh(1.7 * x));
        }
        ASSERT_EQ(t.buildSpline(L::akima, 0.0f), 0);
    };
    L t, other;
    const T inf = std::numeric_limits<T>::infinity();
    // after six knots the third segment spans the middle of the three-knot fit's first one
    for (const auto& [n, span] :
         { std::pair { points, 1.5 }, std::pair { 6, 1.5 }, std::pair { 3, 0.7 }, std::pair { points, 2.1 } })
    {
        SCOPED_TRACE(std::to_string(n) + " points");
        fitOn(t, n, span, 1.0);
        fitOn(other, n / 2 + 2, span * 1.3, -0.6);
        t.setSecondCurveFrom(other);
        const int knots = t.getKnotCount();
        std::vector<T> xs { T(0), T(-0.0), std::numeric_limits<T>::quiet_NaN(), inf, -inf };
        for (int k = 0; k < knots; ++k)
        {
            const T at = t.knotAt(k);
            if (k == 0 || k + 2 >= knots)
            {
                xs.push_back(at);
                xs.push_back(std::nextafter(at, -inf));
                xs.push_back(std::nextafter(at, inf));
            }
            if (k + 1 < knots)
                xs.push_back(at + (t.knotAt(k + 1) - at) * T(0.61));
        }
        xs.push_back(t.knotAt(0) - T(3));
        xs.push_back(t.knotAt(knots - 1) + T(3));
        for (size_t from = 0; from < xs.size(); ++from)
            for (size_t to = 0; to < xs.size(); ++to)
            {
                const int reader = (int) ((from + to) % (size_t) L::segmentReaders);
                t.evaluate(xs[from], reader);
                const T x = xs[to];
                const int s = bisectedSegment(t, (double) x);
                ASSERT_EQ(t.findSegment(x, reader), s) << "x " << xs[from] << " to " << x;
                ASSERT_TRUE(sameBits(t.evaluate(x, reader), valueOnSegment(t, x, s)))
                    << "x " << xs[from] << " to " << x;
                t.evaluate(xs[from], reader);
                ASSERT_TRUE(sameValue(t.evaluateBlend(x, T(0.3), reader), blendOnSegment(t, x, T(0.3), s)))
                    << "x " << xs[from] << " to " << x << ", blended";
            }
        // every reader left on a segment near the top for the next refit
        for (int reader = 0; reader < L::segmentReaders; ++reader)
            t.evaluate(xs[xs.size() - 3 - (size_t) reader], reader);
    }
}

TEST(alut, ReadsThatStepBetweenAnySegmentsFindTheOneABisectionGives)
{
    checkEveryStepBetweenSegments<float, 256>("float 256", 255);
    checkEveryStepBetweenSegments<double, 50>("double 50", 49);
    checkEveryStepBetweenSegments<float, 512>("float 512", 300);
    checkEveryStepBetweenSegments<double, 42>("double 42", 4);
}

// A reader's cache holds its segment's coefficients: a refit of either curve in place, with
// every reader left on a segment, is read at once (the table's coefficients, bit for bit).
TEST(alut, AReaderReadsARefitOfEitherCurveOnTheSegmentItHolds)
{
    using L = alut<float, 256>;
    const auto curveOf = [](L& t, double scale) {
        fill(t, {});
        for (int i = 0; i < 60; ++i)
            t.addPoint(-1.5 + 0.05 * i, scale * std::tanh(2.0 * (-1.5 + 0.05 * i)));
        ASSERT_EQ(t.buildSpline(L::akima, 0.0f), 0);
    };
    L t, other;
    curveOf(t, 1.0);
    curveOf(other, -0.5);
    t.setSecondCurveFrom(other);
    const float xs[L::segmentReaders] { -1.2f, -0.31f, 0.27f, 1.33f };
    const auto expectTable = [&](const char* when) {
        for (int reader = 0; reader < L::segmentReaders; ++reader)
        {
            const float x = xs[reader];
            const int s = bisectedSegment(t, (double) x);
            EXPECT_TRUE(sameBits(t.evaluate(x, reader), valueOnSegment(t, x, s))) << when << " reader " << reader;
            EXPECT_TRUE(sameBits(t.evaluateBlend(x, 0.3f, reader), blendOnSegment(t, x, 0.3f, s)))
                << when << ", blended, reader " << reader;
        }
    };
    expectTable("first fit");
    // the second curve refitted
    curveOf(other, 2.0);
    t.setSecondCurveFrom(other);
    expectTable("second curve refitted");
    // both refitted on the same knots
    curveOf(t, -3.0);
    t.setSecondCurveFrom(other);
    expectTable("both refitted");
}

// A segment as a reader holds it on vector lanes: its knot and coefficients widened, half the
// first coefficient, and its bounds, open below the first knot down to the lowest number and
// above the last up to the infinity; made afresh by each fit (from more knots to fewer, on a
// knot at -0, and where a second curve's knots refit the first).
template <typename T>
void checkHeldLanes(const char* precision)
{
    using L = alut<T, 256>;
    struct fitOf
    {
        const char* what;
        std::vector<std::pair<double, double>> points;
        int flags;
    };
    std::vector<std::pair<double, double>> many, soft;
    for (int i = 0; i < 200; ++i)
        many.push_back({ -5.0 + 0.05 * i, std::tanh(-5.0 + 0.05 * i) + 0.01 * i });
    for (int i = 0; i < 9; ++i)
        soft.push_back({ -2.0 + 0.5 * i, std::sin(-2.0 + 0.5 * i) });
    const fitOf fits[] = {
        { "many points, Akima", many, L::akima },
        { "a line of one segment", { { -1.0, -0.5 }, { 1.0, 0.7 } }, L::linear },
        { "three points, natural", { { -1.0, 0.3 }, { -0.0, -0.2 }, { 2.0, 1.1 } }, 0 },
        { "nine points, linear", soft, L::linear },
        { "many points, natural", many, 0 },
    };
    const auto bitsOf = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    L t, other;
    fill(other, soft);
    ASSERT_EQ(other.buildSpline(L::akima, 0.0f), 0);
    for (const fitOf& f : fits)
        for (bool secondToo : { false, true })
        {
            const std::string what = std::string(precision) + f.what + (secondToo ? ", second curve fitted" : "");
            fill(t, f.points);
            ASSERT_EQ(t.buildSpline(f.flags, 0.0f), 0) << what;
            if (secondToo)
                t.setSecondCurveFrom(other);
            const int last = t.getKnotCount() - 2;
            ASSERT_GE(last, 0) << what;
            for (int k = 0; k <= last; ++k)
            {
                const auto& h = t.heldLanesAt(k);
                const T* a = t.coefficientsAt(k);
                EXPECT_EQ(bitsOf(h.knot), bitsOf((double) t.knotAt(k))) << what << " segment " << k;
                for (int i : { 0, 2, 3 })
                    EXPECT_EQ(bitsOf(h.coefficients[i]), bitsOf((double) a[i]))
                        << what << " segment " << k << " coefficient " << i;
                EXPECT_EQ(bitsOf(h.halfC1), bitsOf((double) a[1] * 0.5)) << what << " segment " << k;
                EXPECT_TRUE(sameBits(h.from, k == 0 ? std::numeric_limits<T>::lowest() : t.knotAt(k)))
                    << what << " segment " << k;
                EXPECT_TRUE(sameBits(h.hi, k == last ? std::numeric_limits<T>::infinity() : t.knotAt(k + 1)))
                    << what << " segment " << k;
                const double length = (double) t.knotAt(k + 1) - (double) t.knotAt(k);
                EXPECT_EQ(bitsOf(h.coefficients[1]), bitsOf(length)) << what << " segment " << k;
                EXPECT_EQ(bitsOf(h.lengthSquared), bitsOf(length * length)) << what << " segment " << k;
                // the same values on each of four lanes, as the means on four steps read them
                for (int lane = 0; lane < 4; ++lane)
                {
                    const std::string at = what + " segment " + std::to_string(k) + " lane " + std::to_string(lane);
                    EXPECT_TRUE(sameBits(h.fromLanes[lane], h.from)) << at;
                    EXPECT_TRUE(sameBits(h.hiLanes[lane], h.hi)) << at;
                    EXPECT_EQ(bitsOf(h.knotLanes[lane]), bitsOf(h.knot)) << at;
                    EXPECT_EQ(bitsOf(h.c0Lanes[lane]), bitsOf(h.coefficients[0])) << at;
                    EXPECT_EQ(bitsOf(h.halfC1Lanes[lane]), bitsOf(h.halfC1)) << at;
                    EXPECT_EQ(bitsOf(h.c2Lanes[lane]), bitsOf(h.coefficients[2])) << at;
                    EXPECT_EQ(bitsOf(h.c3Lanes[lane]), bitsOf(h.coefficients[3])) << at;
                }
            }
        }
}

TEST(alut, ASegmentHeldOnLanesIsItsKnotCoefficientsAndOpenBoundsAfterEveryFit)
{
    checkHeldLanes<float>("");
    checkHeldLanes<double>("double, ");
}

// A stage's curve at a sagged supply saturates at another input than its curve at the full
// supply. Blended on the knots of the full-supply curve alone, its bend fell between them and was
// guessed by the spline (Flathill Dual's power stage played 2 dB apart on millivolts of rail):
// the blend at weight 0 follows the second curve through its own bend, at weight 1 the first.
TEST(alut, ASecondCurveKeepsTheBendOfItsOwnPoints)
{
    using L = alut<float, 256>;
    const auto knee = [](double x, double at) { return -std::tanh(std::max(x - at, 0.0) * 4.0) - 0.1 * x; };
    L full, sagged;
    fill(full, {});
    // dense at its own knee (1), sparse where the sagged curve bends (-1.5)
    for (double x : { -3.0, -2.0, -1.0, 0.0, 0.6, 0.8, 0.9, 1.0, 1.1, 1.2, 1.4, 1.7, 2.0, 3.0 })
        full.addPoint(x, knee(x, 1.0));
    ASSERT_EQ(full.buildSpline(L::akima, 0.0f), 0);
    fill(sagged, {});
    for (double x = -3.0; x <= 3.0 + 1e-9; x += 0.1)
        sagged.addPoint(x, knee(x, -1.5));
    ASSERT_EQ(sagged.buildSpline(L::akima, 0.0f), 0);
    L blended = full;
    blended.setSecondCurveFrom(sagged);
    double secondOff = 0.0, firstOff = 0.0;
    for (double x = -2.9; x <= 2.9; x += 0.013)
    {
        secondOff =
            std::max(secondOff, (double) std::abs(blended.evaluateBlend((float) x, 0.0f) - sagged.evaluate((float) x)));
        firstOff =
            std::max(firstOff, (double) std::abs(blended.evaluateBlend((float) x, 1.0f) - full.evaluate((float) x)));
    }
    // the curves swing by about 1.3; sampled at the first curve's knots the second was off by 0.54
    EXPECT_LT(secondOff, 0.01);
    EXPECT_LT(firstOff, 0.01);
}

// A read's cached upper bound is compared as x >= hi, which misses as !(x < hi) only while
// hi is a number wherever the lower bound is: so no fit may leave a knot that is not a
// number beside one that is. Points that are not a number, first, between and last, with
// the reads checked against the bisection as above.
TEST(alut, APointThatIsNotANumberLeavesNoSuchKnotBesideNumbers)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct table
    {
        const char* name;
        std::vector<std::pair<double, double>> points;
    };
    const table tables[] = {
        { "first", { { nan, 0.0 }, { -1.0, -0.5 }, { 0.0, 0.0 }, { 0.5, 0.4 }, { 1.0, 0.6 } } },
        { "between", { { -1.0, -0.5 }, { 0.0, 0.0 }, { nan, 3.0 }, { 0.5, 0.4 }, { 1.0, 0.6 } } },
        { "last", { { -1.0, -0.5 }, { 0.0, 0.0 }, { 0.5, 0.4 }, { 1.0, 0.6 }, { nan, nan } } },
        { "value only", { { -1.0, -0.5 }, { 0.0, nan }, { 0.5, 0.4 }, { 1.0, 0.6 } } },
    };
    for (const table& tb : tables)
        for (int flags : { 0, lutF::akima, lutF::linear, lutF::rescaleInput | lutF::akima | lutF::extendLinear })
        {
            SCOPED_TRACE(std::string(tb.name) + " flags " + std::to_string(flags));
            lutF t;
            fill(t, tb.points);
            t.buildSpline(flags, 0.0f);
            const int knots = t.getKnotCount();
            const float inf = std::numeric_limits<float>::infinity();
            std::vector<float> xs { -inf, -2.0f, inf, 2.0f, std::numeric_limits<float>::quiet_NaN() };
            if (knots < 2)
            {
                // no segment: every read is the one value held
                for (float x : xs)
                    ASSERT_TRUE(sameBits(t.evaluate(x), t.coefficientsAt(0)[0])) << "x " << x;
                continue;
            }
            for (int k = 0; k < knots; ++k)
                ASSERT_FALSE(std::isnan(t.knotAt(k))) << "knot " << k << " of " << knots;
            for (int k = 0; k < knots; ++k)
                for (float x : { t.knotAt(k), std::nextafter(t.knotAt(k), -inf), std::nextafter(t.knotAt(k), inf) })
                    xs.push_back(x);
            for (int pass = 0; pass < 2; ++pass)
                for (size_t j = 0; j < xs.size(); ++j)
                {
                    const float x = xs[pass == 0 ? j : (j * 7) % xs.size()];
                    const int s = bisectedSegment(t, (double) x);
                    ASSERT_EQ(t.findSegment(x), s) << "x " << x;
                    ASSERT_TRUE(sameBits(t.evaluate(x), valueOnSegment(t, x, s))) << "x " << x;
                }
        }
}

TEST(alut, CurveAndImageForTheEditor)
{
    lutF t;
    fill(t, { { -1, -1 }, { 0, 0 }, { 1, 0.5 }, { 3, 1 } });
    t.buildSpline(lutD::akima, 0.0f);
    double from = 0.0, to = 0.0;
    std::vector<double> values { 1.0, 2.0 };
    t.getCurve(from, to, values);
    EXPECT_DOUBLE_EQ(from, -2.0);
    EXPECT_DOUBLE_EQ(to, 4.0);
    ASSERT_EQ(values.size(), 15000u);
    EXPECT_NEAR(values[5000], t.evaluate(0.0f), 1e-3);

    juce::Array<mathkernelImage> images;
    t.renderImage(images, 120, 80);
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].image.getWidth(), 120);
    EXPECT_EQ(images[0].image.getHeight(), 80);
    EXPECT_TRUE(images[0].text1.isEmpty());
    // Something white was drawn over the black background.
    bool white = false;
    for (int y = 0; y < 80 && ! white; ++y)
        for (int x = 0; x < 120 && ! white; ++x)
            white = images[0].image.getPixelAt(x, y).getBrightness() > 0.5f;
    EXPECT_TRUE(white);
}
}   // namespace
