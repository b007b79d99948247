// The reverse effect: registration, the mix law, the chunk geometry, playback
// direction, the forward mode of short delays, tempo sync and the saturating storage.
#include "common/vork/delay/VORK_Reverse.h"
#include "common/circuits/circuitRegistry.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
// The wet cut filters set to pass everything, so that a signal's shape shows as stored.
void passFilters(VORK_Reverse& core)
{
    // With b0 = 1 and the other coefficients 0, the output equals the input. Both tests that use
    // this call it after prepare, once the core is set up for its rate.
    for (auto& c : core.channels)
        for (auto* b : { &c.lowCut, &c.highCut })
        {
            b->b0 = 1.0f;
            b->b1 = b->b2 = b->a1 = b->a2 = 0.0f;
        }
}
}   // namespace

TEST(ReverseEffect, IsRegisteredWithItsRecordAndParameters)
{
    registerAllCircuitTypes();
    const auto* r = circuitRegistry::instance().find("reverseVORK_circuit");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->searchText, "reverseVORK_circuit Reverse Effect");
    EXPECT_EQ(r->description, "Reverse Effect Circuit");
    EXPECT_EQ(r->version, "220720");
    VORK_Reverse core;
    const std::pair<const char*, double> expected[] = { { "fDelay", 300 }, { "fFeedback", 0.5 },  { "fMix", 0.3 },
                                                        { "fLowCut", 20 }, { "fHighCut", 20000 }, { "iSync", 0 },
                                                        { "iTails", 0 },   { "iSyncIndex", 10 },  { "fTempo", 120 } };
    const auto list = core.getParameters();
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(list[i].name, expected[i].first);
        EXPECT_DOUBLE_EQ(static_cast<double>(list[i].defaultValue), expected[i].second);
    }
}

TEST(ReverseEffect, MixCurveAndChunkGeometry)
{
    // Dry is the cosine and wet 2.1 times the sine of one angle: at mix 0.5 it is 36 degrees,
    // giving 0.8090 and 2.1 x 0.5878 = 1.2343. At mix 0 a trace of wet remains, and the tolerance
    // of 1e-4 is tight enough to tell it from 0.
    const struct
    {
        float mix, dry, wet;
    } mixes[] = {
        { 0.3f, 0.9603f, 0.5859f }, { 0.5f, 0.8090f, 1.2343f }, { 1.0f, 0.0f, 2.1f }, { 0.0f, 1.0f, 0.000386f }
    };
    for (const auto& k : mixes)
    {
        VORK_Reverse core;
        core.setParameter("fMix", k.mix);
        core.prepare(44100.0f);
        EXPECT_NEAR(core.channels[0].dry, k.dry, 1e-4f) << k.mix;
        EXPECT_NEAR(core.channels[0].wet, k.wet, 1e-4f) << k.mix;
    }
    VORK_Reverse core;
    const auto& c = core.channels[0];
    // The default 300 ms gives a chunk of twice the delay, 2 x 0.3 x 44100 = 26460, and a repeat
    // after one delay, 13230. No prepare has run, so this is the state the constructor leaves.
    EXPECT_FLOAT_EQ(c.span, 26460.0f);
    EXPECT_FLOAT_EQ(c.fade, 2205.0f);
    EXPECT_EQ(c.repeatDelay, 13230u);
    EXPECT_EQ(c.input.length(), 441442u);    // nint(10.01 fs) + 1
    EXPECT_EQ(c.repeat.length(), 220942u);   // nint(5.01 fs) + 1
}

TEST(ReverseEffect, ChunksPlayBackwardsAndShortDelaysBecomeAForwardDelay)
{
    // a rising ramp comes back falling inside a chunk
    VORK_Reverse core;
    core.setParameter("fMix", 1.0f);
    // Without feedback no earlier chunks are mixed in, which could hide the direction of the ramp.
    core.setParameter("fFeedback", 0.0f);
    core.prepare(44100.0f);
    passFilters(core);
    std::vector<float> y;
    for (int i = 0; i < 44100; ++i)
    {
        float x = 0.5f * static_cast<float>(i) / 44100.0f;
        core.processMono(x);
        y.push_back(x);
    }
    int falling = 0, rising = 0;
    // The window starts after the first chunk of 26460 samples. It makes 99 comparisons 100
    // samples apart, so at least 75 must fall; the rest leaves room for the seam between chunks,
    // where the level climbs again.
    for (std::size_t i = 30000; i + 100 < 40000; i += 100)
        (y[i + 100] < y[i] ? falling : rising)++;
    EXPECT_GT(falling, 3 * rising) << "the wet signal runs backwards";

    // 60 ms: N = 5292, a plain forward delay of N, its repeat Dfb later
    for (float fs : { 44100.0f, 48000.0f, 96000.0f })
    {
        VORK_Reverse fwd;
        fwd.setParameter("fDelay", 60.0f);
        fwd.setParameter("fMix", 1.0f);
        fwd.setParameter("fFeedback", 0.0f);
        fwd.prepare(fs);
        // Twice the delay in samples, 0.12 x fs: 5292, 5760 and 11520 for the three rates.
        const double N = 0.06 * 0.002 * 1000.0 * fs;
        ASSERT_LE(N, 6000.0 * fs / 44100.0 + 1.0);
        auto x = vt::impulse(static_cast<int>(fs * 0.3), 0.5f);
        for (auto& s : x)
            fwd.processMono(s);
        // Stays 0 if nothing passes the threshold, which then fails the comparison with N. The
        // search starts at 1 to leave out the sample that carries the impulse itself.
        std::size_t first = 0;
        for (std::size_t i = 1; i < x.size(); ++i)
            if (std::fabs(x[i]) > 0.05f)
            {
                first = i;
                break;
            }
        // The arrival is checked at 44.1 and 48 kHz; at 96 kHz N is 11520, above this limit. The
        // repeat follows half of N later: 5292 + 2646 = 7938 at 44.1 kHz, well inside the 0.3 s
        // buffer.
        if (N <= 6000.0)
        {
            EXPECT_NEAR(static_cast<double>(first), N, 1.0) << fs;
            EXPECT_GT(std::fabs(x[static_cast<std::size_t>(N + N / 2)]), 0.05f) << "the repeat, Dfb later";
        }
    }
}

TEST(ReverseEffect, SyncAndTheLongestDelay)
{
    // At the default tempo of 120 a beat lasts 500 ms, which is index 10; index 0 is a 32nd of it,
    // 15.625 ms. Index -1 gives the same 2000 ms as 17, not the shortest value.
    const struct
    {
        float index, ms;
    } cases[] = { { 10, 500 }, { -1, 2000 }, { 17, 2000 }, { 0, 15.625f } };
    for (const auto& k : cases)
    {
        VORK_Reverse core;
        core.setParameter("iSyncIndex", k.index);
        core.setParameter("iSync", 1.0f);
        // The target is read without prepare or any samples, so setParameter has to work out the
        // synced time at once.
        EXPECT_FLOAT_EQ(core.controls.delayMs.target, k.ms) << k.index;
    }
    VORK_Reverse core;
    core.setParameter("fDelay", 60000.0f);
    core.prepare(48000.0f);
    // A request of 60 s must be cut to what the lines hold, or the reads would run past the stored
    // input.
    EXPECT_LT(core.channels[0].span, static_cast<float>(core.channels[0].input.length() - 1));
    EXPECT_LT(core.channels[0].repeatDelay, core.channels[0].repeat.length());
}

TEST(ReverseEffect, StorageSaturatesInsteadOfWrappingAndSilenceStaysSilent)
{
    // 1.0 is stored as 16384, so 0.5 gives 8192 and full scale is just under 2. The input 6 x 0.35
    // = 2.1 would be 34406, beyond 16 bits; wrapped, it would turn into -31130.
    EXPECT_EQ(VORK_DelayLine16::encode(6.0f * 0.35f), 32767);
    EXPECT_EQ(VORK_DelayLine16::encode(-6.0f * 0.35f), -32768);
    EXPECT_EQ(VORK_DelayLine16::encode(0.5f), 8192);
    // -0.00001 x 16384 is about -0.16 and must become 0. Rounding down would store -1 and leave a
    // small offset.
    EXPECT_EQ(VORK_DelayLine16::encode(-0.00001f), 0);
    EXPECT_NEAR(VORK_DelayLine16::decode(VORK_DelayLine16::encode(6.0f * 0.35f)), 2.0f, 1e-3f);

    VORK_Reverse core;
    core.setParameter("fMix", 1.0f);
    core.prepare(44100.0f);
    passFilters(core);
    auto loud = vt::constant(44100, 6.0f);
    for (auto& s : loud)
        core.processMono(s);
    for (float s : loud)
        ASSERT_GE(s, -1e-5f) << "a loud positive input never comes back negative";   // dry cos(pi/2) x 6 aside
    // After a second of loud input, reset must empty both the input and the repeat storage, as the
    // loop accepts nothing but exact zeros.
    core.reset();
    for (int i = 0; i < 44100; ++i)
    {
        float x = 0.0f;
        core.processMono(x);
        ASSERT_EQ(x, 0.0f);
    }
}
