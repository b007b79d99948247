#include "common/clones/model/sag.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
template <typename T>
struct Sag
{
    qevTQ::SagParams<T> params;
    qevTQ::SagShaper<T> shaper;
    explicit Sag(T rate)
    {
        params.start(rate);
        shaper.clear();
        shaper.update(params, 1);
    }
    T tick(T x)
    {
        if (params.needsUpdate())
            shaper.update(params, 1);
        return shaper.process(x);
    }
};
}   // namespace

TEST(CloneSag, TablesAndEnvelope)
{
    Sag<double> s(48000);
    // Silence reads both tables at 0: g(1/32) and its reciprocal, not exactly 1.
    s.tick(0);
    EXPECT_NEAR(s.shaper.inputGain, (1.0 / 32) / std::tanh(1.0 / 32), 1e-12);
    EXPECT_NEAR(s.shaper.compressionGain, std::tanh(1.0 / 32) * 32, 1e-12);
    EXPECT_NEAR(s.shaper.inputGain, 1.000325, 1e-6);
    EXPECT_NEAR(s.shaper.compressionGain, 0.999675, 1e-6);
    EXPECT_EQ(s.shaper.inputGainTable.pointCount, 513u);
    // A loud output drives the envelope and both gains to their ends (16 and 1/16).
    s.params.setAmount(1.0);
    for (int i = 0; i < 48000; ++i)
        s.tick(1000.0);
    EXPECT_NEAR(s.shaper.inputGain, 16 / std::tanh(16.0), 1e-9);
    EXPECT_NEAR(s.shaper.compressionGain, std::tanh(16.0) / 16, 1e-9);
    // The envelope pole is the 4 Hz one-pole.
    EXPECT_NEAR(s.shaper.envelopePole, std::exp(-2 * M_PI * 4 / 48000), 1e-15);
}

TEST(CloneSag, GlidesReachTheirTargetsAfterThreeTenthsOfASecond)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        Sag<float> s { float(rate) };
        s.params.setAmount(0.5f);
        const auto steps = uint64_t(std::llround(rate * 0.3));
        for (uint64_t i = 0; i + 1 < steps; ++i)
            s.tick(0.1f);
        EXPECT_NE(s.shaper.makeupGain, s.params.makeupGain.target);
        s.tick(0.1f);
        EXPECT_EQ(s.shaper.makeupGain, s.params.makeupGain.target);
        EXPECT_EQ(s.shaper.outputSlope, std::pow(10.0f, 1.5f));
        EXPECT_FALSE(s.params.needsUpdate());
        // A period of 0 forces the coefficients again.
        s.params.smoothing.period = 0;
        s.shaper.update(s.params, 1);
        EXPECT_EQ(s.params.smoothing.steps, steps);
    }
}

TEST(CloneSag, SwitchesFadeBetweenDryAndEffect)
{
    struct Ctx
    {
        static double twice(void*, double x) { return 2 * x; }
    };
    qevTQ::SmoothBypassSwitch<double> sw;
    sw.setEffect(&Ctx::twice, nullptr);
    sw.setFade(60, 48000);
    // Bypassed: the input as it is, the effect never called.
    sw.setState(false);
    EXPECT_EQ(sw.process(0.3), 0.3);
    // Fully on: the effect; a bypass then fades to dry over 60 ms and finishes.
    sw.setState(true);
    EXPECT_EQ(sw.process(0.3), 0.6);
    sw.bypass = true;
    int n = 0;
    while (! sw.finished && n < 10000)
    {
        sw.process(1.0);
        ++n;
    }
    EXPECT_NEAR(n, 2880, 2);
    EXPECT_EQ(sw.process(0.25), 0.25);
}
