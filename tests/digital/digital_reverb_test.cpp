// The ambience reverb and its reduced-rate stage: rates, buffer lengths, levels and
// the switch to pass-through.
#include "common/circuits/decibels.h"
#include "common/digital/ambience_reverb.h"
#include "tests/digital/digital_test_support.h"
#include <gtest/gtest.h>

namespace
{
// Settings go into the tree before the circuit is made and prepared, so a test sees them as
// starting values, while rig::change acts on a circuit already prepared. The caller owns the
// result.
std::unique_ptr<II_circuit> prepared(std::initializer_list<std::pair<const char*, juce::var>> values, double rate,
                                     bool doublePrecision = false)
{
    juce::ValueTree tree("circuit");
    for (const auto& [name, v] : values)
        tree.setProperty(name, v, nullptr);
    auto c = rig::make("reverb_ambience_a", doublePrecision, tree);
    rig::prepare(*c, rate);
    return c;
}

// T must match the precision given to prepared(), since a reference dynamic_cast throws
// std::bad_cast on a mismatch.
template <typename T>
reverb_ambience_a<T>& as(II_circuit& c)
{
    return dynamic_cast<reverb_ambience_a<T>&>(c);
}
}   // namespace

TEST(rateReducer, TheFactorAndKernelRateFollowTheMaximumRate)
{
    struct row
    {
        double full, maximum;
        int N;
        double reduced;
    };
    // N is the ratio rounded down, but at least 1: 96000 / 14000 = 6.86 gives 6, and 8000 / 14000
    // gives 1. The reduced rate may therefore exceed the maximum, as 22050 does 22000.
    const row rows[] = { { 44100, 22000, 2, 22050 }, { 44100, 14000, 3, 14700 }, { 96000, 22000, 4, 24000 },
                         { 48000, 14000, 3, 16000 }, { 96000, 14000, 6, 16000 }, { 8000, 14000, 1, 8000 } };
    for (const auto& r : rows)
    {
        ratereducer<double> d;
        EXPECT_DOUBLE_EQ(d.prepare(r.full, r.maximum), r.reduced);
        EXPECT_EQ(d.N, r.N);
    }
}

TEST(rateReducer, EachKernelResultRampsFromThePreviousOneAndAResetRestartsTheCount)
{
    ratereducer<double> d;
    d.prepare(44100.0, 14000.0);   // N = 3
    int runs = 0;
    for (int i = 0; i < 3; ++i)
        if (d.accumulate(3.0, 0.0))
        {
            ++runs;
            EXPECT_EQ(i, 2);
            // Three equal inputs of 3.0 come out as 3.0, not as their sum of 9.0.
            EXPECT_DOUBLE_EQ(d.kernelInput[0], 3.0);
            d.pushMono(d.kernelInput[0]);
        }
    EXPECT_EQ(runs, 1);
    // Halfway up the ramp from 0 to 3.0; the last entry reaches the new result.
    EXPECT_DOUBLE_EQ(d.queue[1][0], 1.5);
    EXPECT_DOUBLE_EQ(d.queue[2][0], 3.0);
    d.reset();
    // With N = 3, the third call after the reset is the first to complete a group.
    EXPECT_FALSE(d.accumulate(1.0, 1.0));
    EXPECT_FALSE(d.accumulate(1.0, 1.0));
    EXPECT_TRUE(d.accumulate(1.0, 1.0));
}

TEST(ambienceReverb, BuffersAndLinesHaveTheirLengthsAtTheKernelRate)
{
    struct row
    {
        double rate;
        int buffer, shortLine, longLine;
    };
    // The kernel runs at 14700, 16000 and 16000 Hz. The lengths are 355, 42 and 350 ms at that
    // rate, rounded down: 0.042 * 14700 = 617.4 gives 617.
    const row rows[] = { { 44100, 5218, 617, 5145 }, { 48000, 5680, 672, 5600 }, { 96000, 5680, 672, 5600 } };
    for (bool dbl : { false, true })
        for (const auto& r : rows)
        {
            auto c = prepared({ { "bEnable", 1 } }, r.rate, dbl);
            const int buffer = dbl ? as<double>(*c).A.length : as<float>(*c).A.length;
            const int shortLine = dbl ? as<double>(*c).D2.length : as<float>(*c).D2.length;
            const int longLine = dbl ? as<double>(*c).D4.length : as<float>(*c).D4.length;
            EXPECT_EQ(buffer, r.buffer) << r.rate;
            EXPECT_EQ(shortLine, r.shortLine) << r.rate;
            EXPECT_EQ(longLine, r.longLine) << r.rate;
        }
}

TEST(ambienceReverb, LevelAndSizeStartAtTheirValuesAndGlideTo)
{
    auto c = prepared({ { "bEnable", 1 } }, 48000.0);
    auto& r = as<float>(*c);
    EXPECT_NEAR(r.amount, 0.49999f, 1e-4f);
    EXPECT_NEAR(r.size, 150.0f / 350.0f, 1e-6f);
    // every accepted tap is louder than -24 dB on one side
    ASSERT_GT(r.tapCount, 0);
    // The bound is 5600 samples, 350 ms at the 16000 Hz kernel rate, which stays below the
    // 5680-sample buffer.
    for (int i = 0; i < r.tapCount; ++i)
        EXPECT_TRUE(r.leftDelay[i] <= static_cast<int>(0.35 * 16000)
                    && r.rightDelay[i] <= static_cast<int>(0.35 * 16000));
    // Sizes beyond either end are clamped to 0..1, and the target moves at once, before any sample
    // runs.
    rig::change(*c, "fSizeMS", 700.0);
    EXPECT_EQ(r.sizeTarget, 1.0f);
    rig::change(*c, "fSizeMS", -50.0);
    EXPECT_EQ(r.sizeTarget, 0.0f);
    rig::change(*c, "fAmountDB", 0.0);
    dt::runner run(*c, "In", nullptr);
    // The level climbs by 1/1024 of the distance per input sample: 0.5 + 0.5 * 1000 / 1024 =
    // 0.988.
    run.run(dt::constant(1000, 0.0f));
    EXPECT_LT(r.amount, 0.99f);
    run.run(dt::constant(24, 0.0f));
    EXPECT_NEAR(r.amount, 1.0f, 1e-4f);   // 1024 steps, within the float sum's rounding
    // Past the last step the level is exactly the target, with no rounding left over.
    run.run(dt::constant(2, 0.0f));
    EXPECT_EQ(r.amount, 1.0f);
}

TEST(ambienceReverb, OffOrWithoutWetLevelTheDryInputPasses)
{
    const auto x = dt::pluck(24000, 48000.0);
    for (bool mono : { false, true })
    {
        auto off = prepared({}, 48000.0);
        dt::runner ro(*off, "In", nullptr);
        const auto y = ro.run(x, mono);
        EXPECT_EQ(y.left, x);
        // The runner feeds the right channel -0.5 times the left, so stereo must keep that while
        // mono copies the left to both sides.
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ(y.right[i], mono ? x[i] : -0.5f * x[i]);

        // Enabled, but with a level so low that nothing wet may alter the left output, compared
        // exactly.
        auto dry = prepared({ { "bEnable", 1 }, { "fAmountDB", jdb::lowestFloat } }, 48000.0);
        dt::runner rd(*dry, "In", nullptr);
        EXPECT_EQ(rd.run(x, mono).left, x);
    }
}

TEST(ambienceReverb, AnImpulseLeavesADecayingTail)
{
    auto c = prepared({ { "bEnable", 1 }, { "fAmountDB", 0.0 } }, 48000.0);
    dt::runner run(*c, "In", nullptr);
    auto x = dt::constant(48000 * 3, 0.0f);
    x[0] = 1.0f;
    const auto y = run.run(x);
    // Starting at sample 2000 leaves out the dry impulse at sample 0, whose peak would hide the
    // tail. The late window is the last half second of three.
    const float early = dt::peak(y.left, 2000, 24000);
    const float late = dt::peak(y.left, 120000, 144000);
    EXPECT_GT(early, 1e-3f);
    EXPECT_LT(late, early * 0.1f);
}
