#include "common/clones/model/curvefit.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
template <typename T>
std::vector<qevTQ::CurvePoint<T>> points(std::initializer_list<std::pair<double, double>> levelValue)
{
    std::vector<qevTQ::CurvePoint<T>> out;
    for (const auto& [level, value] : levelValue)
    {
        qevTQ::CurvePoint<T> p;
        p.level = T(level);
        p.value = T(value);
        out.push_back(p);
    }
    return out;
}
}   // namespace

TEST(CloneCurveFit, BiasLawsBecomeTheirTables)
{
    // Straight line 0 .. -1: anchored at 0, flat from 0.89, no knee.
    for (int precision = 0; precision < 2; ++precision)
    {
        std::vector<double> curve;
        double speed = -1;
        if (precision == 0)
            ASSERT_TRUE(qevTQ::fitTransferCurve(points<double>({ { 0, 0 }, { 1, -1 } }), curve, &speed));
        else
        {
            std::vector<float> c;
            float s = -1;
            ASSERT_TRUE(qevTQ::fitTransferCurve(points<float>({ { 0, 0 }, { 1, -1 } }), c, &s));
            curve.assign(c.begin(), c.end());
            speed = s;
        }
        ASSERT_EQ(curve.size(), 101u);
        EXPECT_EQ(curve[0], 0.0);
        EXPECT_NEAR(curve[50], -0.5595, 1e-3);
        for (size_t i = 89; i <= 100; ++i)
            EXPECT_NEAR(curve[i], -1.0, 1e-6);
        EXPECT_EQ(speed, 0.0);
    }
    // A knee at 0.1 raises the flag; all zeros stay zeros.
    std::vector<double> curve;
    double speed = 0;
    ASSERT_TRUE(qevTQ::fitTransferCurve(points<double>({ { 0, 0 }, { 0.1, -1 }, { 1, -1 } }), curve, &speed));
    EXPECT_EQ(speed, 1.0);
    EXPECT_NEAR(*std::min_element(curve.begin(), curve.end()), -1.0, 1e-12);
    ASSERT_TRUE(qevTQ::fitTransferCurve(points<double>({ { 0, 0 }, { 0.5, 0 }, { 1, 0 } }), curve, &speed));
    EXPECT_EQ(speed, 0.0);
    EXPECT_EQ(curve, std::vector<double>(101, 0.0));
    // Points ending at 0.5 extrapolate the last segment (the minimum is the raw one at level 1).
    ASSERT_TRUE(qevTQ::fitTransferCurve(points<double>({ { 0, 0 }, { 0.5, -0.5 } }), curve, &speed));
    EXPECT_NEAR(*std::min_element(curve.begin(), curve.end()), -1.0, 1e-12);
    // An empty list: false, empty curve, speed untouched.
    speed = 7;
    EXPECT_FALSE(qevTQ::fitTransferCurve(std::vector<qevTQ::CurvePoint<double>> {}, curve, &speed));
    EXPECT_TRUE(curve.empty());
    EXPECT_EQ(speed, 7.0);
    // One point: a flat line at its value.
    ASSERT_TRUE(qevTQ::fitTransferCurve(points<double>({ { 0.3, -0.4 } }), curve, &speed));
    EXPECT_NEAR(*std::min_element(curve.begin(), curve.end()), -0.4, 1e-12);
}

TEST(CloneCurveFit, SplinesInterpolateAndExtrapolate)
{
    const std::vector<double> x { 0, 1, 3, 4 }, y { 1, 3, 2, 5 };
    for (int kind : { CubicSpline<double>::straightLines, CubicSpline<double>::hermite })
    {
        CubicSpline<double> s;
        s.fit(x, y, kind);
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_DOUBLE_EQ(s.evaluate(x[i]), y[i]) << "kind " << kind;
    }
    CubicSpline<double> lines;
    lines.fit(x, y, CubicSpline<double>::straightLines);
    EXPECT_DOUBLE_EQ(lines.evaluate(2), 2.5);
    EXPECT_DOUBLE_EQ(lines.evaluate(-1), -1);   // first line continued
    EXPECT_DOUBLE_EQ(lines.evaluate(5), 8);     // last line continued
    // Hermite reproduces a parabola inside (three-point slopes are exact for it) and
    // is smooth across knots.
    CubicSpline<double> h;
    const std::vector<double> px { 0, 0.5, 1.5, 2, 3 }, py { 0, 0.25, 2.25, 4, 9 };
    h.fit(px, py, CubicSpline<double>::hermite);
    EXPECT_NEAR(h.evaluate(1.0), 1.0, 1e-12);
    EXPECT_NEAR(h.evaluate(1.75), 1.75 * 1.75, 1e-12);
    EXPECT_NEAR(h.evaluate(1.5 - 1e-7), h.evaluate(1.5 + 1e-7), 1e-5);
}

TEST(CloneCurveFit, MovingAverageKeepsItsRing)
{
    qevTQ::MAFilter<double> f;
    f.setLength(11);
    EXPECT_EQ(f.capacity, 16);
    for (int i = 0; i < 11; ++i)
        f.processSample(1.0);
    f.setLength(11);   // same size: the ring and its contents stay
    EXPECT_DOUBLE_EQ(f.processSample(1.0), 1.0);
    f.setLength(20);   // a fresh zeroed ring of 32
    EXPECT_EQ(f.capacity, 32);
    EXPECT_DOUBLE_EQ(f.processSample(2.0), 0.1);
}
