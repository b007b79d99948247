// The glided controls, the crossfade switch, the meter and the range map.
#include "common/qevrd/qevRD_Blocks.h"
#include <gtest/gtest.h>
#include <cmath>

// Drives small signal-processing blocks by hand, a step or a sample at a time, and compares their
// counts, flags and levels with figures worked out beforehand. Each test builds its own objects,
// so no state passes between tests. Where a block keeps state, the order of checks matters, as
// later ones start from what earlier steps left.
TEST(QevrdSmoothedParam, ARampLastsOneEighthOfASecondOfControlTicksAndLandsOnTheTarget)
{
    qevRD::SmoothedParam<double> p(0.0, true);
    p.prepare(44100.0);
    // 44100 / 32 is 1378.125, and the length is a whole number of steps.
    EXPECT_EQ(p.rampLength, 1378u);
    qevRD::SmoothedParam<double> q(0.0, true);
    q.prepare(48000.0);
    EXPECT_EQ(q.rampLength, 1500u);

    p.changed = false;
    p.setTarget(1.0);
    EXPECT_TRUE(p.changed);
    for (int i = 0; i < 1377; ++i)
        EXPECT_TRUE(p.step());
    EXPECT_NEAR(p.current, 0.998, 0.001);
    EXPECT_TRUE(p.step());
    // Exact equality: the 1378th step must land on the target itself, not merely near it.
    EXPECT_EQ(p.current, 1.0);
    EXPECT_FALSE(p.changed);
    EXPECT_FALSE(p.step());

    // a value within epsilon of the target changes nothing
    p.setTarget(1.0 + 1e-17);
    EXPECT_FALSE(p.changed);
    // a new target during a ramp restarts it from where the value is
    p.setTarget(0.0);
    p.step();
    p.step();
    const double mid = p.current;
    p.setTarget(2.0);
    p.step();
    EXPECT_GT(p.current, mid);
    EXPECT_LT(p.current, 2.0);
}

TEST(QevrdSmoothedParam, WithoutSmoothingTheValueIsTakenAtOnceAndSettlesInOneStep)
{
    qevRD::SmoothedParam<int> index(0, false);
    index.changed = false;
    index.setTarget(3);
    // Read before any step, so setTarget itself has moved the value.
    EXPECT_EQ(index.current, 3);
    EXPECT_TRUE(index.step());
    EXPECT_FALSE(index.step());
    qevRD::SmoothedSwitch sw(false, false);
    sw.changed = false;
    sw.setTarget(false);
    EXPECT_FALSE(sw.changed);
    sw.setTarget(true);
    EXPECT_TRUE(sw.current);
}

TEST(QevrdBypassSwitch, FadesLinearlyAndStopsRunningTheEffectOnceDry)
{
    qevRD::SmoothBypassSwitch<double> s;
    int calls = 0;
    s.setEffect([&](double x) {
        ++calls;
        return -x;
    });
    s.configure(44100.0, 60.0);
    // A 60 ms fade at 44100 Hz takes 2646 samples, so each sample moves the mix by 1 / 2646.
    EXPECT_NEAR(s.step, 16.666666 / 44100.0, 1e-9);
    EXPECT_EQ(s.process(1.0), 1.0);   // at rest: dry, the effect not called
    EXPECT_EQ(calls, 0);

    s.switchTo(true);
    // 5000 samples outlast the 2646 of the fade, leaving the output fully wet.
    for (int i = 0; i < 5000; ++i)
        s.process(1.0);
    EXPECT_FALSE(s.finished);   // switched on it keeps running the effect
    EXPECT_EQ(s.process(1.0), -1.0);

    s.switchTo(false);
    int n = 0;
    // The bound on n ends the loop even if finished never becomes true.
    while (! s.finished && n < 10000)
    {
        s.process(1.0);
        ++n;
    }
    EXPECT_NEAR(n, 2646, 1);
    const int before = calls;
    EXPECT_EQ(s.process(0.5), 0.5);
    EXPECT_EQ(calls, before);
}

TEST(QevrdMeter, FollowsAStepTo99PercentIn50msAndFallsTo1PercentIn750ms)
{
    qevRD::MeterDetector<double> m;
    m.prepare(48000.0);
    double v = 0.0;
    // 2400 samples are 50 ms at 48 kHz; the alternating sign shows that the meter follows
    // magnitude.
    for (int i = 0; i < 2400; ++i)
        v = m.processSample(i % 2 ? 1.0 : -1.0);
    EXPECT_NEAR(v, 0.99, 1e-3);
    for (int i = 0; i < 48000; ++i)
        v = m.processSample(1.0);
    for (int i = 0; i < 36000; ++i)
        v = m.processSample(0.0);
    EXPECT_NEAR(v, 0.01, 1e-3);
    EXPECT_EQ(m.processSample(50.0) <= 1.0, true);
}

TEST(QevrdMapClamped, MapsAndHoldsAFallingRange)
{
    const double cases[][2] = { { -60, 1 }, { -40, 1 }, { -21, 0.5 }, { -2, 0 }, { 10, 0 } };
    for (const auto& c : cases)
    {
        // mapClamped also writes its result into its argument, so it needs a copy of the const
        // entry. For -21 that is 1 - 19 / 38 = 0.5.
        double v = c[0];
        EXPECT_NEAR(qevRD::mapClamped(v, -40, -2, 1, 0), c[1], 1e-12) << c[0];
        EXPECT_NEAR(v, c[1], 1e-12);
    }
}
