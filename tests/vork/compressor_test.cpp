// The VORK compressor block: envelope coefficients, the settled gain law, what a
// sample-rate change and a time change do to the envelope, and the clamping of values
// that would divide by zero.
#include "common/vork/dyn/VORK_Compressor.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace
{
// Wraps plain numbers in the watched values that the compressor's update reads. The tests later
// change single fields with set, so one change can be followed on its own.
VORK_CompressorSettings settingsOf(float fs, float threshold, float ratio, float attackMs, float releaseMs)
{
    VORK_CompressorSettings s;
    s.sampleRate = VORK_WatchedValue<float>(fs);
    s.threshold = VORK_WatchedValue<float>(threshold);
    s.ratio = VORK_WatchedValue<float>(ratio);
    s.attackMs = VORK_WatchedValue<float>(attackMs);
    s.releaseMs = VORK_WatchedValue<float>(releaseMs);
    return s;
}

// Feeds a constant n times and returns the last output. process works in place, so y is reloaded
// with x on every pass; without that, each output would become the next input and the gain would
// be applied over and over.
float settle(VORK_Compressor& c, float x, int n)
{
    float y = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        y = x;
        c.process(y);
    }
    return y;
}
}   // namespace

TEST(VorkCompressor, CoefficientsCoverNinetyPercentOfAStepInTheGivenTime)
{
    // The coefficient is the tenth root of a tenth taken over the time in samples: 2 ms at 48000
    // Hz is 96 samples, so 0.1^(1/96) leaves a tenth of the step after 96 samples. For 1 ms at
    // 44100 Hz it is 0.1^(1/44.1) = 0.949127.
    const struct
    {
        float fs, attackMs, releaseMs, attack, release;
    } cases[] = {
        { 44100.0f, 1.0f, 400.0f, 0.949127f, 0.99986947f },
        { 48000.0f, 2.0f, 100.0f, std::pow(0.1f, 1.0f / 96.0f), std::pow(0.1f, 1.0f / 4800.0f) },
    };
    for (const auto& k : cases)
    {
        VORK_Compressor c;
        auto s = settingsOf(k.fs, 0.2f, 20.0f, k.attackMs, k.releaseMs);
        VORK_Compressor::update(c, s, 4);
        EXPECT_NEAR(c.envelope.attack, k.attack, 2e-6f) << k.fs;
        // The release coefficient lies so close to 1 that it needs the tighter bound: at 400 ms
        // its distance from 1 is about 0.00013, and an error of 2e-6 would already shift the time
        // by 1.5 %.
        EXPECT_NEAR(c.envelope.release, k.release, 2e-7f) << k.fs;
        EXPECT_FALSE(s.sampleRate.changed || s.threshold.changed || s.ratio.changed || s.attackMs.changed);
    }
}

TEST(VorkCompressor, AboveTheThresholdTheExcessIsDividedByTheRatio)
{
    // The law works on the level divided by the threshold. In the third row 1.0 is twice the
    // threshold of 0.5, the excess of 1 is divided by 4, and 1.25 * 0.5 gives 0.625.
    const struct
    {
        float threshold, ratio, input, output;
    } cases[] = {
        { 0.2f, 20.0f, 1.0f, 0.24f },   // (1 + (5 - 1) / 20) / 5
        { 0.2f, 20.0f, 0.1f, 0.1f },    // below: gain exactly 1
        { 0.5f, 4.0f, 1.0f, 0.625f },
        { 0.2f, 20.0f, 0.0f, 0.0f },   // silence
    };
    for (const auto& k : cases)
    {
        VORK_Compressor c;
        auto s = settingsOf(44100.0f, k.threshold, k.ratio, 1.0f, 400.0f);
        VORK_Compressor::update(c, s);
        EXPECT_NEAR(settle(c, k.input, 44100), k.output, 1e-4f) << k.input;
        if (k.input <= k.threshold)
        {
            EXPECT_EQ(c.gain, 1.0f);
        }
    }
}

TEST(VorkCompressor, ARateChangeClearsTheEnvelopeAndATimeOrLevelChangeKeepsIt)
{
    VORK_Compressor c;
    auto s = settingsOf(44100.0f, 0.2f, 20.0f, 1.0f, 400.0f);
    VORK_Compressor::update(c, s);
    settle(c, 1.0f, 4410);
    const float level = c.envelope.level;
    // The later checks that the level is kept mean something only if the envelope has risen, so a
    // low level ends the test here.
    ASSERT_GT(level, 0.9f);
    const float attack = c.envelope.attack, release = c.envelope.release;

    s.threshold.set(0.3f);
    s.ratio.set(8.0f);
    VORK_Compressor::update(c, s);
    // Exact equality, since a threshold or ratio change must leave the coefficients and the
    // running level alone; a cleared level would make the gain jump in the middle of a note.
    EXPECT_EQ(c.envelope.attack, attack);
    EXPECT_EQ(c.envelope.release, release);
    EXPECT_EQ(c.envelope.level, level);
    EXPECT_FLOAT_EQ(c.slope, 1.0f / 8.0f);

    s.attackMs.set(5.0f);
    VORK_Compressor::update(c, s);
    EXPECT_NE(c.envelope.attack, attack);
    EXPECT_EQ(c.envelope.release, release);
    EXPECT_EQ(c.envelope.level, level);

    s.sampleRate.set(96000.0f);
    VORK_Compressor::update(c, s);
    EXPECT_EQ(c.envelope.level, 0.0f);
    EXPECT_NEAR(c.envelope.attack, std::pow(0.1f, 1.0f / 480.0f), 1e-6f);   // the owner's 5 ms, not 2
}

TEST(VorkCompressor, ThresholdsRatiosAndTimesAtOrBelowZeroAreHeldAtTheSmallestPositiveValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN stands beside zero and the negative value because every ordered comparison with it is
    // false, so a plain test for "at or below zero" does not catch it.
    for (float bad : { 0.0f, -1.0f, nan })
    {
        VORK_Compressor c;
        auto s = settingsOf(48000.0f, bad, bad, bad, bad);
        VORK_Compressor::update(c, s);
        EXPECT_GT(c.threshold, 0.0f);
        EXPECT_TRUE(std::isfinite(c.slope));
        // The zeros at both ends try silence on an empty envelope and again after sound, the two
        // places where a division by the level could go wrong.
        for (float x : { 0.0f, 0.5f, -1.0f, 0.0f })
        {
            float y = x;
            c.process(y);
            EXPECT_TRUE(std::isfinite(y)) << bad << " " << x;
            EXPECT_LE(std::fabs(y), std::fabs(x) + 1e-6f);
        }
    }
}
