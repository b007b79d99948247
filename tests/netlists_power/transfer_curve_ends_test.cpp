#include <gtest/gtest.h>
#include "common/spice/transfercurve.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

// A tube stage's curve as the adaptive grid sweep measures it: up from cut-off, then stepping
// back and forth where the plate approaches the cathode, so the last point measured lies
// inside the range. The curve the kernels play must continue flat beyond the real ends: a
// stage never swings past what its supply allows, however hard it is driven.
namespace
{
constexpr int tubeFlags = 0x0F;   // normalise, remove offset, flat ends, Akima

// Plate voltage against grid voltage: 335 V at cut-off, falling to 80 V in saturation.
double plate(double grid)
{
    return 207.5 - 127.5 * std::tanh((grid + 2.0) / 20.0);
}

struct measured
{
    std::vector<double> x, y;
    void add(double v)
    {
        x.push_back(v);
        y.push_back(plate(v));
    }
};

// The order of an adaptive sweep: coarse steps up to 50 V, then retries between 47 and 51 V
// that end at 49.1 V, below the highest grid voltage measured.
measured adaptiveSweep()
{
    measured m;
    for (double v = -60.0; v <= 46.0; v += 4.0)
        m.add(v);
    for (double v : { 50.0, 48.0, 51.0, 47.5, 50.5, 48.5, 49.5, 47.0, 49.1 })
        m.add(v);
    return m;
}

double evaluate(alut<double, 256>& c, double x)
{
    return c.evaluate(x);
}

TEST(TransferCurveEnds, AnAdaptiveSweepPlaysFlatBeyondItsRealEnds)
{
    const auto m = adaptiveSweep();
    alut<double, 256> curve;
    ASSERT_EQ(fitTransferCurve(curve, m.x, m.y, tubeFlags, 0.0f, nullptr), 0);

    // the idle point sits at x = 0; the offset removed there is the plate voltage at grid 0
    const double idle = plate(0.0);
    EXPECT_NEAR(curve.getValueAtZero(), idle, 1e-6);
    const auto [lowest, highest] = std::minmax_element(m.y.begin(), m.y.end());
    // the x axis is normalised by the (negative) slope at idle, so either sign of input may
    // reach either end: both far inputs must give the measured extremes, nothing beyond
    std::vector<double> far;
    for (double x : { 1e2, 1e3, 1e4, 1e6 })
        for (double s : { -1.0, 1.0 })
            far.push_back(evaluate(curve, s * x) + idle);
    for (double v : far)
    {
        EXPECT_GE(v, *lowest - 1e-6);
        EXPECT_LE(v, *highest + 1e-6);
    }
    EXPECT_NEAR(evaluate(curve, -1e6) + idle, *lowest, 1e-6);
    EXPECT_NEAR(evaluate(curve, 1e6) + idle, *highest, 1e-6);
    EXPECT_NEAR(evaluate(curve, -1e3), evaluate(curve, -1e6), 1e-9);
    EXPECT_NEAR(evaluate(curve, 1e3), evaluate(curve, 1e6), 1e-9);
}

TEST(TransferCurveEnds, TheOrderOfMeasurementDoesNotChangeTheCurve)
{
    const auto m = adaptiveSweep();
    std::vector<size_t> order(m.x.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return m.x[a] < m.x[b]; });
    measured ascending, descending;
    for (size_t i : order)
        ascending.add(m.x[i]);
    for (auto i = order.rbegin(); i != order.rend(); ++i)
        descending.add(m.x[*i]);

    alut<double, 256> swept, up, down;
    fitTransferCurve(swept, m.x, m.y, tubeFlags, 0.0f, nullptr);
    fitTransferCurve(up, ascending.x, ascending.y, tubeFlags, 0.0f, nullptr);
    fitTransferCurve(down, descending.x, descending.y, tubeFlags, 0.0f, nullptr);
    for (double x : { -1e4, -300.0, -40.0, -3.0, 0.0, 2.5, 30.0, 120.0, 1e4 })
    {
        EXPECT_NEAR(evaluate(swept, x), evaluate(up, x), 1e-9) << x;
        EXPECT_NEAR(evaluate(down, x), evaluate(up, x), 1e-9) << x;
    }
}

TEST(TransferCurveEnds, PointsThatAreNotNumbersAreLeftOut)
{
    auto m = adaptiveSweep();
    alut<double, 256> clean;
    fitTransferCurve(clean, m.x, m.y, tubeFlags, 0.0f, nullptr);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    m.x.insert(m.x.begin() + 5, nan);
    m.y.insert(m.y.begin() + 5, 100.0);
    m.x.push_back(200.0);
    m.y.push_back(nan);
    m.x.push_back(-200.0);
    m.y.push_back(inf);
    alut<double, 256> spoilt;
    ASSERT_EQ(fitTransferCurve(spoilt, m.x, m.y, tubeFlags, 0.0f, nullptr), 0);
    EXPECT_EQ(spoilt.getCount(), clean.getCount());
    for (double x : { -1e4, -40.0, 0.0, 30.0, 1e4 })
        EXPECT_EQ(evaluate(spoilt, x), evaluate(clean, x)) << x;

    // nothing usable at all: no points, the live curve is left as it was
    alut<double, 256> live;
    fitTransferCurve(live, m.x, m.y, tubeFlags, 0.0f, nullptr);
    EXPECT_EQ(fitTransferCurve(live, { nan, nan }, { 1.0, 2.0 }, tubeFlags, 0.0f, nullptr), 1);
    EXPECT_EQ(evaluate(live, 30.0), evaluate(clean, 30.0));
}
}   // namespace
