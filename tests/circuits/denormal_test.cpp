#include <gtest/gtest.h>
#include "tests/circuits/circuit_rig.h"
#include "common/circuits/dsp/blockflush.h"
#include "common/circuits/dsp/blockscale.h"
#include "common/circuits/dsp/denormal.h"
#include "common/circuits/dsp/nonfinite.h"
#include <cmath>
#include <limits>
#include <vector>

// The guard must survive the optimised build: tiny values come out exactly zero,
// audible ones pass within the offset's rounding.
TEST(DenormalGuard, FlushesTinyValuesToZeroInEachPrecision)
{
    volatile float f = 1e-9f;      // volatile: the compiler cannot fold the test away
    volatile double d = 1e-18;
    EXPECT_EQ(denormalGuard<float>(f), 0.0f);
    EXPECT_EQ(denormalGuard<double>(d), 0.0);
    EXPECT_EQ(denormalGuard<float>(-f), 0.0f);
    EXPECT_EQ(denormalGuard<double>(-d), 0.0);
}

TEST(DenormalGuard, KeepsAudibleValues)
{
    volatile float f = 0.25f;
    volatile double d = -0.75;
    EXPECT_NEAR(denormalGuard<float>(f), 0.25f, 1e-7f);
    EXPECT_NEAR(denormalGuard<double>(d), -0.75, 1e-15);
}

// Small but audible values pass bit for bit: rounding them to a grid would add a
// constant error that a slow recursion then holds as an offset.
TEST(DenormalGuard, PassesSmallAudibleValuesUnchanged)
{
    for (const float v : { 1e-6f, -3e-7f, 2.5e-8f, 0.1234567f })
    {
        volatile float f = v;
        EXPECT_EQ(denormalGuard<float>(f), v) << v;
    }
    for (const double v : { 1e-6, 1e-12, -3.3e-15, 0.1234567890123 })
    {
        volatile double d = v;
        EXPECT_EQ(denormalGuard<double>(d), v) << v;
    }
}

// A slow one-pole recursion (a DC blocker's or a low corner's state), guarded each step,
// decays to exactly 0 and never through subnormal numbers.
template <typename T>
void expectSlowPoleReachesZero(T pole)
{
    T y = T(0.5);
    long steps = 0, subnormals = 0;
    for (; steps < 20'000'000 && y != T(0); ++steps)
    {
        y = denormalGuard<T>(pole * y);
        subnormals += std::fpclassify(y) == FP_SUBNORMAL ? 1 : 0;
    }
    EXPECT_EQ(y, T(0)) << "pole " << pole << ": held at a level";
    EXPECT_EQ(subnormals, 0) << "pole " << pole;
}

TEST(DenormalGuard, SlowRecursionsDecayToExactZero)
{
    for (const double pole : { 0.999, 0.9999, 0.99995 })
    {
        expectSlowPoleReachesZero<float>(static_cast<float>(pole));
        expectSlowPoleReachesZero<double>(pole);
    }
}

// The block flush is each sample's (x + 0.1) - 0.1, bit for bit, on either copy: lengths and
// starts around the vectors' widths, edge inputs and values far below audibility and near it.
TEST(BlockFlush, IsEachSamplesRoundTripThroughTheOffsetOnEitherCopy)
{
    constexpr int longest = 35, starts = 8;
    const float near[] = { 1e-9f, -3e-9f, 1e-6f, -2.5e-7f, 0.1f, -0.1f, 1e-30f };
    rig::onEachCopy([&] {
        for (int start = 0; start < starts; ++start)
            for (int count = 1; count <= longest; ++count)
            {
                SCOPED_TRACE(juce::String(start) + " " + juce::String(count));
                float block[starts + longest], want[starts + longest];
                for (int i = 0; i < starts + longest; ++i)
                {
                    block[i] = i % 3 == 2 ? near[i % std::size(near)] : rig::edgeSample(i, 0);
                    const float t = block[i] + 0.1f;
                    want[i] = i >= start && i < start + count ? t - 0.1f : block[i];
                }
                flushFarBelowAudibility(block + start, count);
                for (int i = 0; i < starts + longest; ++i)
                    ASSERT_TRUE(rig::sameBits(block[i], want[i])) << i << ": " << block[i] << " " << want[i];
            }
    });
}

// The block check before the output's clean-up, on either copy: any infinity or NaN at any
// place (in the vectors or the tail), and none for finite blocks up to full float range.
TEST(NonFiniteCheck, FindsEveryInfinityAndNaNWhereverItSits)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    rig::onEachCopy([&] {
        for (const int n : { 0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 64, 67 })
        {
            std::vector<float> x(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                x[static_cast<size_t>(i)] =
                    (i % 2 == 0 ? 1.0f : -1.0f) * std::numeric_limits<float>::max() / float(i + 1);
            EXPECT_FALSE(holdsNonFinite(x.data(), n)) << n;
            for (int at = 0; at < n; ++at)
                for (const float bad : { inf, -inf, nan })
                {
                    auto y = x;
                    y[static_cast<size_t>(at)] = bad;
                    EXPECT_TRUE(holdsNonFinite(y.data(), n)) << n << " samples, " << bad << " at " << at;
                }
        }
        const float tiny[] = {
            std::numeric_limits<float>::denorm_min(), -0.0f, 1e-30f, 0.0f, 5e-39f, -0.0f, 0.0f, -1e-38f, -0.0f
        };
        EXPECT_FALSE(holdsNonFinite(tiny, 9));
    });
}

// The two-channel check answers what the one-channel check gives for either, on either copy: a
// bad sample in either channel at any place (vectors or tail), none for finite blocks up to full
// float range.
TEST(NonFiniteCheck, TwoChannelsAnswerAsEitherChannelDoes)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    rig::onEachCopy([&] {
        for (const int n : { 0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 64, 67 })
        {
            std::vector<float> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
            {
                x[static_cast<size_t>(i)] =
                    (i % 2 == 0 ? 1.0f : -1.0f) * std::numeric_limits<float>::max() / float(i + 1);
                y[static_cast<size_t>(i)] = -x[static_cast<size_t>(i)];
            }
            EXPECT_FALSE(holdsNonFinite(x.data(), y.data(), n)) << n;
            for (int at = 0; at < n; ++at)
                for (const float bad : { inf, -inf, nan })
                    for (const bool inSecond : { false, true })
                    {
                        auto a = x, b = y;
                        (inSecond ? b : a)[static_cast<size_t>(at)] = bad;
                        EXPECT_TRUE(holdsNonFinite(a.data(), b.data(), n))
                            << n << " samples, " << bad << " at " << at << (inSecond ? " (second)" : " (first)");
                    }
        }
    });
}

// A block's gain, into another block and in place, on either copy: each sample's product
// (gain first or second, in float and in double), bit for bit, for lengths and starts around
// the vectors' widths and a turn of two, and for edge inputs (signed zeros, subnormals,
// infinities, NaN).
TEST(BlockScale, IsEachSamplesProductOnEitherCopy)
{
    constexpr int longest = 41, starts = 8;
    const float edges[] = { -0.0f,
                            0.0f,
                            1e-40f,
                            -1e-45f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            3e38f };
    float in[starts + longest];
    for (int i = 0; i < starts + longest; ++i)
        in[i] = i % 5 == 3 ? edges[i % std::size(edges)] : rig::edgeSample(i, 0);
    const auto check = [&](auto gainFirst, auto g) {
        constexpr bool GainFirst = decltype(gainFirst)::value;
        for (int start = 0; start < starts; ++start)
            for (int count = 0; count <= longest; ++count)
            {
                float out[starts + longest], inPlace[starts + longest];
                std::fill(std::begin(out), std::end(out), 7.0f);
                std::copy(std::begin(in), std::end(in), inPlace);
                blockscale::into<GainFirst>(out + start, in + start, count, g);
                blockscale::inPlace<GainFirst>(inPlace + start, count, g);
                for (int i = 0; i < starts + longest; ++i)
                {
                    const bool inside = i >= start && i < start + count;
                    const float want = inside ? blockscale::scaledOne<GainFirst>(in[i], g) : 7.0f;
                    ASSERT_TRUE(rig::sameBits(out[i], want)) << start << " + " << count << ", at " << i;
                    ASSERT_TRUE(rig::sameBits(inPlace[i], inside ? want : in[i]))
                        << start << " + " << count << ", at " << i;
                }
            }
    };
    rig::onEachCopy([&] {
        check(std::true_type {}, 0.7071f);
        check(std::false_type {}, -1.25f);
        check(std::true_type {}, 0.3);
        check(std::false_type {}, 1e-3);
    });
}
