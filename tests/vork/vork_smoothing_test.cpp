// Glide coefficients and glided values, envelope coefficients and mix laws.
#include "common/vork/core/VORK_Smoothing.h"
#include <gtest/gtest.h>
#include <cmath>

// Drives the smoothing helpers as a caller would: coefficients are computed first, a new target or
// setting is written with set(), which raises a changed flag, and step(), init() or update() then
// acts on that flag. Glides are counted in ticks of four samples, while envelopes advance once per
// sample. Each test builds its own objects, so the order of the tests does not matter. The glide
// fixture runs its tests in float and double; the plain tests use float alone.
TEST(VorkSmoothing, GlideStepCountsFollowTheRateAtAnEighthOfASecond)
{
    // Steps are the whole ticks that fit in the glide time, rounded down: 44100 * 0.125 / 4 =
    // 1378.125 gives 1378.
    struct row { float fs; std::uint64_t steps; } rows[] = { { 44100, 1378 }, { 48000, 1500 }, { 96000, 3000 } };
    for (const auto& r : rows)
    {
        VORK_SmoothingCoefs<float> c;
        VORK_SmoothingCoefs<float>::compute(c, r.fs, 4, 0.125f);
        EXPECT_EQ(c.steps, r.steps) << r.fs;
        EXPECT_EQ(c.period, 4u);
        EXPECT_FLOAT_EQ(c.b, 1.0f - c.a);
    }
    VORK_SmoothingCoefs<float> c;
    VORK_SmoothingCoefs<float>::compute(c, 44100.0f, 4, 0.125f);
    EXPECT_FLOAT_EQ(c.a, 0.99545074f);
}

template <typename T>
class VorkGlide : public ::testing::Test {};
using precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(VorkGlide, precisions);

TYPED_TEST(VorkGlide, AGlideOf1378TicksEndsExactlyOnItsTargetAndNotEarlier)
{
    using T = TypeParam;
    VORK_SmoothingCoefs<T> c;
    VORK_SmoothingCoefs<T>::compute(c, T(44100), 4, T(0.125));
    VORK_SmoothedParam<T> p(T(100));
    // Lowered first, so the loop below runs only if set() raises it.
    p.changed = false;
    p.set(T(2000));
    int ticks = 0;
    T previous = p.current;
    // The bound of 5000 ends the test even if the flag never drops.
    while (p.changed && ticks < 5000)
    {
        VORK_SmoothedParam<T>::step(c, p);
        ++ticks;
        if (p.changed)
        {
            EXPECT_NE(p.current, p.target) << ticks;
            EXPECT_GT(p.current, previous);
        }
        previous = p.current;
    }
    EXPECT_EQ(ticks, 1378);
    // The exponential alone would fall short: 0.99545 to the power 1378 is about 0.0019, leaving
    // some 3.5 of the 1900 to go, so the last tick has to land on the target itself.
    EXPECT_EQ(p.current, T(2000));
    EXPECT_EQ(p.stepsLeft, 0u);
}

TYPED_TEST(VorkGlide, ATargetWithinEpsilonIsTakenOnTheNextStep)
{
    using T = TypeParam;
    VORK_SmoothingCoefs<T> c;
    VORK_SmoothingCoefs<T>::compute(c, T(44100), 4, T(0.125));
    VORK_SmoothedParam<T> p(T(1));
    p.set(T(1) + vorkEpsilon<T> / T(4));
    EXPECT_EQ(VORK_SmoothedParam<T>::step(c, p), 0u);
    EXPECT_EQ(p.current, p.target);
    EXPECT_FALSE(p.changed);
}

TYPED_TEST(VorkGlide, MovingTheTargetDuringAGlideRestartsTheFullCount)
{
    using T = TypeParam;
    VORK_SmoothingCoefs<T> c;
    VORK_SmoothingCoefs<T>::compute(c, T(48000), 4, T(0.125));
    VORK_SmoothedParam<T> p(T(0));
    p.set(T(1));
    for (int i = 0; i < 700; ++i)
        VORK_SmoothedParam<T>::step(c, p);
    const T reached = p.current;
    p.set(T(-1));
    // A restarted count of 1500 less this step; carrying on with the old count would give 799.
    EXPECT_EQ(VORK_SmoothedParam<T>::step(c, p), 1499u);
    // The glide continues from the value reached, without a jump.
    EXPECT_NEAR(p.current, c.a * reached + c.b * T(-1), 1e-6);
}

TEST(VorkSmoothing, AGlideShorterThanOneTickJumpsButNeverReportsItsEnd)
{
    VORK_SmoothingCoefs<float> c;
    // 1 * 0.125 / 4 = 0.03125 ticks, which rounds down to none.
    VORK_SmoothingCoefs<float>::compute(c, 1.0f, 4, 0.125f);
    EXPECT_EQ(c.steps, 0u);
    EXPECT_EQ(c.a, 0.0f);
    EXPECT_EQ(c.b, 1.0f);
    VORK_SmoothedParam<float> p(0.0f);
    p.set(3.0f);
    VORK_SmoothedParam<float>::step(c, p);
    EXPECT_EQ(p.current, 3.0f);
    VORK_SmoothedParam<float>::step(c, p);
    EXPECT_TRUE(p.changed);
}

TEST(VorkSmoothing, EnvelopeCoefficientsReachNinetyPercentInTheirTime)
{
    VORK_EnvelopeSettings<float> s;
    s.sampleRate.set(48000.0f);
    s.attackMs.set(10.0f);
    s.releaseMs.set(0.0f);
    s.gain = VORK_WatchedValue<float>(2.0f);
    s.gain.changed = false;
    VORK_EnvelopeCoefs<float> e;
    e.gain = 5.0f;
    e.level = 0.3f;
    VORK_EnvelopeCoefs<float>::init(e, s);
    EXPECT_EQ(e.level, 0.0f);
    // 10 ms at 48000 Hz is 480 samples, after which a tenth of the distance remains.
    EXPECT_NEAR(std::pow(e.attack, 480.0f), 0.1f, 1e-4);
    EXPECT_EQ(e.release, 0.0f);
    EXPECT_EQ(e.gain, 5.0f);   // the gain was not flagged
    // Setting the value it already holds still raises the flag, so init() now copies the gain.
    s.gain.set(2.0f);
    VORK_EnvelopeCoefs<float>::init(e, s);
    EXPECT_EQ(e.gain, 2.0f);
    // a step of 1 is followed to 0.9 in the attack time
    float y = 0.0f;
    for (int i = 0; i < 480; ++i)
        y = e.follow(1.0f);
    EXPECT_NEAR(y, 0.9f, 1e-3);
    EXPECT_EQ(e.follow(0.0f), 0.0f);   // release 0 follows at once
}

TEST(VorkSmoothing, MixLawsByMode)
{
    // At 0.25, mode 2 keeps dry full and doubles wet to 0.5; modes without a law of their own fall
    // back to 1 - x and x.
    struct row { std::uint8_t mode; float x, dry, wet; } rows[] = {
        { 1, 0.5f, 0.70710677f, 0.70710677f }, { 2, 0.5f, 1.0f, 1.0f }, { 2, 0.25f, 1.0f, 0.5f },
        { 0, 0.25f, 0.75f, 0.25f }, { 7, 0.25f, 0.75f, 0.25f }, { 3, 0.6f, 0.4f, 0.6f },
    };
    for (const auto& r : rows)
    {
        VORK_MixLaw<float> law;
        law.mode = VORK_WatchedValue<std::uint8_t>(r.mode);
        law.mix = VORK_WatchedValue<float>(r.x);
        VORK_MixGains<float> g;
        VORK_MixLaw<float>::init(g, law);
        EXPECT_NEAR(g.dry, r.dry, 1e-6) << int(r.mode);
        EXPECT_NEAR(g.wet, r.wet, 1e-6) << int(r.mode);
    }
}

TEST(VorkSmoothing, AMixRateChangeRecomputesEvenWithoutAModeOrMixChange)
{
    VORK_MixLaw<float> law;
    law.mode = VORK_WatchedValue<std::uint8_t>(0);
    law.mix = VORK_WatchedValue<float>(0.2f);
    VORK_MixGains<float> g;
    VORK_MixLaw<float>::init(g, law);
    // Neither gain can be -1 here, so any recomputation shows.
    g.dry = g.wet = -1.0f;
    VORK_MixLaw<float>::update(g, law, 4);
    EXPECT_EQ(g.dry, -1.0f);   // nothing changed
    law.sampleRate.set(96000.0f);
    VORK_MixLaw<float>::update(g, law, 4);
    EXPECT_FLOAT_EQ(g.dry, 0.8f);
    EXPECT_FLOAT_EQ(g.wet, 0.2f);
}
