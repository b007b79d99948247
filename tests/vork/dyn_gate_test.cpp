// The generic gate: hysteresis between the close and open levels, the hold, ramps no
// steeper than the attack step and the release factor, and the hiss filter's targets.
#include "common/vork/dyn/VORK_DynGate.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
constexpr double fs = 48000.0;

double db(double v)
{
    return std::pow(10.0, v / 20);
}

template <typename T>
struct gateRun
{
    VORK_GATE<T> core;
    gateRun(double thresholdDb = -40, double rate = fs)
    {
        core.setParameter("fThreshold", T(thresholdDb));
        core.prepare(T(rate));
    }
    // A DC key of the given level for n samples; answers whether the gate is open at the end.
    bool play(double levelDb, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            T x = T(db(levelDb));
            core.processMono(x);
        }
        return core.channel.holdCount != 0;
    }
};

template <typename T>
void checkHysteresis()
{
    const int hold = static_cast<int>(fs * 0.05);
    {
        gateRun<T> g;
        EXPECT_FALSE(g.play(-80, 4800));
        EXPECT_FALSE(g.play(-41, 4800)) << "below the close level a closed gate stays closed";
        EXPECT_TRUE(g.play(-39, 16)) << "above the close level it opens";
        EXPECT_TRUE(g.play(-45, hold * 3)) << "between open and close level it stays open";
        EXPECT_FALSE(g.play(-47, hold + 8)) << "below the open level it closes after the hold";
        EXPECT_FALSE(g.play(-43, 4800)) << "closed again, the close level holds";
    }
    gateRun<T> g;
    EXPECT_NEAR(g.core.channel.closeLevel, db(-40), 1e-6);
    EXPECT_NEAR(g.core.channel.openLevel, db(-46), 1e-6);
    EXPECT_EQ(g.core.channel.holdLength, static_cast<std::uint64_t>(hold));
}
}   // namespace

TEST(genericGate, OpensAboveTheCloseLevelAndClosesBelowTheOpenLevelAfterTheHold)
{
    checkHysteresis<float>();
    checkHysteresis<double>();
}

TEST(genericGate, GainRampsNoFasterThanTheAttackStepAndTheReleaseFactor)
{
    for (double releaseMs : { 11.0, 100.0 })
    {
        gateRun<double> g;
        g.core.setParameter("fRelease", releaseMs);
        g.play(-80, 48000);   // closed at the floor
        const double step = 1.0 / (0.001 * fs);
        const double factor = std::pow(0.1, 1.0 / (releaseMs * 0.001 * fs));
        double previous = g.core.channel.gain;
        EXPECT_NEAR(previous, db(-100), 1e-9);
        auto check = [&](double level, int n) {
            for (int i = 0; i < n; ++i)
            {
                g.play(level, 1);
                const double now = g.core.channel.gain;
                ASSERT_LE(now - previous, step + 1e-12) << i;
                ASSERT_GE(now, previous * factor - 1e-12) << i;
                previous = now;
            }
        };
        check(-20, 4800);
        EXPECT_EQ(previous, 1.0);
        check(-80, 48000);
        EXPECT_NEAR(previous, db(-100), 1e-9);
        // the time for 20 dB of release
        gateRun<double> t;
        t.core.setParameter("fRelease", releaseMs);
        t.play(-20, 100);
        t.play(-80, static_cast<int>(fs * 0.05));
        int n = 0;
        while (t.core.channel.gain > 0.1 && n < fs)
        {
            t.play(-80, 1);
            ++n;
        }
        EXPECT_NEAR(n / fs * 1000, releaseMs, releaseMs * 0.1);
    }
}

TEST(genericGate, HissFilterSettlesAt362HzInSilenceAndOpensWithTreble)
{
    for (double rate : { 48000.0, 44100.0 })
    {
        gateRun<float> g(-120, rate);
        g.play(-200, 48000);
        EXPECT_NEAR(g.core.channel.cutoff, 362.0f, 1.0f);
        for (int i = 0; i < 48000; ++i)
        {
            float x = (i % 2 == 0) ? 0.5f : -0.5f;   // treble alone
            g.core.processMono(x);
        }
        // at 44.1 kHz the 22 kHz target lies above 0.49 of the rate: capped there
        EXPECT_NEAR(g.core.channel.cutoff, std::min(22000.0, 0.49 * rate), 1.0) << rate;
    }
}
