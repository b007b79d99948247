// The dynamic delay: registration, the ratio and mode laws of the loop gains, the
// envelope laws that make repeats swell or duck with the playing, and the echo position.
#include "common/vork/delay/VORK_DynDelay.h"
#include "common/circuits/circuitRegistry.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
// Runs four stereo samples per tick, starting from silence, so that new settings reach the
// channel's coefficients before a test reads them.
void ticks(VORK_DynDelay& core, int n)
{
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < 4 * n; ++i)
        core.processStereo(l, r);
}

// RMS of the wet output over the last half second of two seconds of a 0.2 sine.
double wetLevel(VORK_DynDelay& core)
{
    // The core must have been prepared at 48000 Hz, since the sample counts and the sine assume
    // it. The first 72000 samples are played but not counted, so the build-up of the repeats does
    // not lower the result.
    double sum = 0.0;
    int n = 0;
    for (int i = 0; i < 96000; ++i)
    {
        float x = 0.2f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / 48000.0f);
        core.processMono(x);
        if (i >= 72000)
        {
            sum += static_cast<double>(x) * x;
            ++n;
        }
    }
    return std::sqrt(sum / n);
}
}   // namespace

TEST(DynamicDelay, IsRegisteredWithItsRecord)
{
    registerAllCircuitTypes();
    const auto* r = circuitRegistry::instance().find("DynDelayVORK_circuit");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->searchText, "DynDelayVORK_circuit Dynamic Delay");
    EXPECT_EQ(r->description, "Dynamic Delay Circuit");
    EXPECT_EQ(r->version, "220909");
    VORK_DynDelay core;
    EXPECT_EQ(core.getParameters().size(), 15u);
    // Five seconds at 44100 Hz are 220500 samples, and the line holds one more. It has this length
    // before prepare is called.
    EXPECT_EQ(core.channel.left.length(), 220501u);
}

TEST(DynamicDelay, RatioAndModeSetTheTimesAndLoopGains)
{
    // 13230 samples are 300 ms at 44100 Hz. A ratio of 0 halves the left time, 1 halves the right,
    // and 0.497 is near enough to the middle to count as equal. In mode 1 the shorter side gets a
    // gain nearer to 1: at three quarters of the time it makes four passes for every three on the
    // other side, and 0.475^0.75 per pass lets both die away equally fast.
    const struct
    {
        float ratio, mode;
        std::uint64_t left, right;
        float gainLeft, gainRight;
    } cases[] = {
        { 0.0f, 0, 6615, 13230, 0.475f, 0.475f },
        { 1.0f, 0, 13230, 6615, 0.475f, 0.475f },
        { 0.497f, 0, 13230, 13230, 0.475f, 0.475f },
        { 0.25f, 1, 9956, 13230, 0.5724f, 0.475f },   // 0.475 ^ 0.75 on the shorter side
    };
    for (const auto& k : cases)
    {
        VORK_DynDelay core;
        core.setParameter("fRatio", k.ratio);
        core.setParameter("iMode", k.mode);
        core.prepare(44100.0f);
        EXPECT_NEAR(static_cast<double>(core.channel.delayLeft), static_cast<double>(k.left), 1.0) << k.ratio;
        EXPECT_NEAR(static_cast<double>(core.channel.delayRight), static_cast<double>(k.right), 1.0) << k.ratio;
        EXPECT_NEAR(core.channel.gainLeft, k.gainLeft, 1e-3f) << k.ratio;
        EXPECT_NEAR(core.channel.gainRight, k.gainRight, 1e-3f) << k.ratio;
    }
}

TEST(DynamicDelay, EnvelopeLawsMakeTheRepeatsSwellOrDuckWithThePlaying)
{
    // An amount of 0 gives slope 0 and offset 1, so the envelope has no effect. In these rows the
    // slope is 5 per unit of amount on the positive side and 10 on the negative side, so ducking
    // sets in more steeply.
    const struct
    {
        float value, slope, offset;
    } laws[] = { { 0.5f, 2.5f, 0.45f }, { 0.0f, 0.0f, 1.0f }, { -1.0f, -10.0f, 1.0f } };
    for (const auto& k : laws)
    {
        VORK_DynDelay core;
        core.setParameter("fEnvFbk", k.value);
        core.setParameter("fEnvMix", k.value);
        ticks(core, 1);
        EXPECT_NEAR(core.channel.fbSlope, k.slope, 1e-5f) << k.value;
        EXPECT_NEAR(core.channel.fbOffset, k.offset, 1e-5f) << k.value;
        EXPECT_NEAR(core.channel.mixSlope, k.slope, 1e-5f) << k.value;
    }
    // a steady note: ducking repeats (negative) come out quieter than swelling ones
    double level[2];
    for (int i = 0; i < 2; ++i)
    {
        VORK_DynDelay core;
        // Fully wet, so the measured level holds the repeats without the dry sine, which would
        // hide the difference between the two runs.
        core.setParameter("fMix", 1.0f);
        core.setParameter("fEnvFbk", i == 0 ? -1.0f : 1.0f);
        core.setParameter("fEnvMix", i == 0 ? -1.0f : 1.0f);
        core.prepare(48000.0f);
        level[i] = wetLevel(core);
    }
    std::printf("dynamic delay, steady 0.2 sine: wet %.4f ducking, %.4f swelling\n", level[0], level[1]);
    EXPECT_LT(level[0], 0.5 * level[1]);
}

TEST(DynamicDelay, TheFirstEchoComesWithinOneSampleOfTheSetTime)
{
    for (float fs : { 44100.0f, 48000.0f, 96000.0f })
        for (float ms : { 1.0f, 20.0f, 300.0f, 4900.0f })
        {
            VORK_DynDelay core;
            core.setParameter("fDelay", ms);
            core.setParameter("fMix", 1.0f);
            // Takes the envelope out of the wet level, so the echo of a single impulse does not
            // depend on how the follower reacts to it.
            core.setParameter("fEnvMix", 0.0f);
            core.setParameter("fLowCut", 1.0f);
            core.prepare(fs);
            auto x = vt::impulse(static_cast<int>(fs * (ms * 0.001f + 0.05f)));
            for (auto& s : x)
                core.processMono(s);
            // Starts at the end of the buffer, so an echo that never arrives fails the check
            // instead of passing as position 0.
            std::size_t at = x.size();
            const float p = vt::peak(x, 1);
            for (std::size_t i = 1; i < x.size(); ++i)
                if (std::fabs(x[i]) >= 0.01f * p)
                {
                    at = i;
                    break;
                }
            EXPECT_NEAR(static_cast<double>(at), std::max(1.0, std::floor(ms * 0.001 * fs)), 1.0) << fs << " " << ms;
        }
}
