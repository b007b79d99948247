// The warp delay: registration, the mix law, the loop geometry, tempo sync, the speed
// glide at every rate and the playback speed the warp sets.
#include "common/vork/delay/VORK_WarpDelay.h"
#include "common/circuits/circuitRegistry.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

namespace
{
// Zero crossings per second of a stretch of output.
double crossingRate(const std::vector<float>& y, std::size_t from, std::size_t to, double fs)
{
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if ((y[i - 1] < 0.0f) != (y[i] < 0.0f))
            ++n;
    return n * fs / static_cast<double>(to - from) / 2.0;
}
}   // namespace

TEST(WarpDelay, IsRegisteredWithItsRecordAndBuiltFor44100)
{
    registerAllCircuitTypes();
    const auto* r = circuitRegistry::instance().find("warpDelayVORK_circuit");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->searchText, "warpDelayVORK_circuit Warp Delay");
    EXPECT_EQ(r->description, "Warp Delay Circuit");
    EXPECT_EQ(r->version, "220814");
    VORK_WarpDelay core;
    EXPECT_EQ(core.getParameters().size(), 8u);
    const auto& c = core.channels[0];
    EXPECT_FLOAT_EQ(c.F, 2205.0f);
    EXPECT_NEAR(c.K, 0.000498866f, 1e-9f);
    EXPECT_EQ(c.line.length(), 229321u);
    EXPECT_FLOAT_EQ(c.largestFadeRead, 229319.0f);
    EXPECT_FLOAT_EQ(c.loop, 211680.0f);
}

TEST(WarpDelay, MixLawAndTheLiveSignalAtWarpZero)
{
    const struct
    {
        float mix, dry, wet;
    } cases[] = { { 0.5f, 0.809017f, 1.234349f }, { 0.0f, 1.0f, 0.000386f } };
    for (const auto& k : cases)
    {
        VORK_WarpDelay core;
        core.setParameter("fMix", k.mix);
        core.prepare(44100.0f);
        EXPECT_NEAR(core.channels[0].dry, k.dry, 1e-5f);
        EXPECT_NEAR(core.channels[0].wet, k.wet, 1e-5f);
    }
    VORK_WarpDelay core;
    core.prepare(48000.0f);
    for (float x : vt::noise(4800))
    {
        float y = x;
        core.processMono(y);
        ASSERT_NEAR(y, 1.47f * x, 1e-2f);   // very nearly: the speed dithers by one step around 0
    }
}

TEST(WarpDelay, SyncedTimesAt120Bpm)
{
    const float expected[17] = { 200, 200, 200,       200, 200,  200,  200,  250, 333.33334f,
                                 375, 500, 666.6667f, 750, 1000, 1250, 1500, 2000 };
    for (int i = 0; i < 17; ++i)
    {
        VORK_WarpDelay core;
        core.setParameter("iSyncIndex", static_cast<float>(i));
        core.setParameter("iSync", 1.0f);
        EXPECT_NEAR(core.controls.delayMs.target, expected[i], 1e-3f) << i;
    }
    VORK_WarpDelay slow;
    slow.setParameter("fTempo", 40.0f);
    slow.setParameter("iSyncIndex", -1.0f);
    slow.setParameter("iSync", 1.0f);
    EXPECT_FLOAT_EQ(slow.controls.delayMs.target, 2400.0f);
}

// The speed coefficient stays below 1 at every rate (the proportional rule 0.999 x fs /
// 48000 passes 1 above 48048 Hz) and is 0.999 at 48 kHz.
TEST(WarpDelay, TheSpeedSettlesOnTheWarpAtEveryRate)
{
    EXPECT_NEAR(VORK_WarpDelay::speedCoefficient(48000.0f), 0.999f, 1e-6f);
    for (float fs : { 44100.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        EXPECT_LT(VORK_WarpDelay::speedCoefficient(fs), 1.0f);
        for (float warp : { 0.25f, 0.5f, 1.0f, 2.0f, -1.0f })
        {
            VORK_WarpDelay core;
            core.setParameter("fWarp", warp);
            core.prepare(fs);
            float x = 0.0f;
            for (int i = 0; i < static_cast<int>(fs); ++i)
            {
                x = 0.0f;
                core.processMono(x);
            }
            EXPECT_NEAR(core.channels[0].s, std::min(std::max(warp, 0.0f), 1.0f), 0.011f) << fs << " " << warp;
        }
    }
}

TEST(WarpDelay, HalfSpeedHalvesThePitchAndFullWarpPlaysBackwards)
{
    const double fs = 48000.0;
    for (const auto& [warp, ratio] : { std::pair { 0.25f, 0.5 }, std::pair { 1.0f, 1.0 } })
    {
        VORK_WarpDelay core;
        core.setParameter("fWarp", warp);
        core.prepare(static_cast<float>(fs));
        std::vector<float> y;
        for (int i = 0; i < static_cast<int>(fs * 1.5); ++i)
        {
            float x = 0.3f * std::sin(2.0f * 3.14159265f * 1000.0f * static_cast<float>(i) / 48000.0f);
            core.processMono(x);
            y.push_back(x);
        }
        const double f = crossingRate(y, static_cast<std::size_t>(0.5 * fs), static_cast<std::size_t>(1.0 * fs), fs);
        EXPECT_NEAR(f, 1000.0 * ratio, 30.0) << "warp " << warp;
    }
}

// A loop that grows while the tap crosses into the next pass lets the crossfade finish on
// the loop it started on: taking the new loop at once froze the fade part-way and threw the
// partner read to the write position, a click on every fast move of the delay time.
TEST(WarpDelay, ALoopThatGrowsDuringTheCrossfadeLetsTheFadeFinish)
{
    const double fs = 48000.0;
    for (const float longer : { 800.0f, 2040.0f })
    {
        VORK_WarpDelay held, moved;
        for (auto* core : { &held, &moved })
        {
            core->setParameter("fWarp", 0.3f);
            core->setParameter("fDelay", 560.0f);
            core->prepare(static_cast<float>(fs));
        }
        int n = 0;
        auto input = [&] { return 0.3f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 100.0 * n / fs)); };
        for (; n < static_cast<int>(fs * 5) && moved.channels[0].X < 0.5f; ++n)
        {
            float a = input(), b = a;
            held.processMono(a);
            moved.processMono(b);
            ASSERT_EQ(a, b);
        }
        ASSERT_GE(moved.channels[0].X, 0.5f) << "no crossfade within 5 s";
        moved.setParameter("fDelay", longer);
        float heldStep = 0.0f, movedStep = 0.0f, heldLast = 0.0f, movedLast = 0.0f;
        bool fadeEnded = false;
        for (int i = 0; i < static_cast<int>(fs * 0.2); ++i, ++n)
        {
            float a = input(), b = a;
            const float fade = moved.channels[0].X;
            held.processMono(a);
            moved.processMono(b);
            if (i > 0)
            {
                heldStep = std::max(heldStep, std::fabs(a - heldLast));
                movedStep = std::max(movedStep, std::fabs(b - movedLast));
            }
            heldLast = a;
            movedLast = b;
            fadeEnded = fadeEnded || moved.channels[0].X < fade;
            // K = 1.1 / F: the fade reaches 1 before the tap reaches the loop's end
            if (! fadeEnded && fade < 1.0f)
            {
                ASSERT_GT(moved.channels[0].X, fade) << "the crossfade stood still at " << fade << ", delay " << longer;
            }
        }
        EXPECT_TRUE(fadeEnded) << "delay " << longer;
        EXPECT_LT(movedStep, 1.5f * heldStep) << "delay " << longer;
    }
}
