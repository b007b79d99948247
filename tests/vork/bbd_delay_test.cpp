// The bucket-brigade delay: registration, parameters, knob laws, the delay ranges,
// tempo sync and the echo position (full regeneration: vork_feedback_test.cpp).
#include "common/vork/delay/VORK_BbdDelay.h"
#include "common/circuits/circuitRegistry.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
void ticks(VORK_BBDDelay& core, int n)
{
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < 4 * n; ++i)
        core.processStereo(l, r);
}

std::size_t onset(const std::vector<float>& y, std::size_t skip, float fraction)
{
    const float p = vt::peak(y, skip);
    for (std::size_t i = skip; i < y.size(); ++i)
        if (std::fabs(y[i]) >= fraction * p)
            return i;
    return y.size();
}

}   // namespace

TEST(BbdDelay, IsRegisteredUnderItsTypeNameWithItsRecord)
{
    registerAllCircuitTypes();
    const auto* r = circuitRegistry::instance().find("bbdDelayVORK_circuit");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->searchText, "bbdDelayVORK_circuit Memory Man BBD Delay");
    EXPECT_EQ(r->description, "BBD Delay Circuit");
    EXPECT_EQ(r->categories, juce::StringArray("VORKFXModels"));
    EXPECT_EQ(r->version, "211111");
}

TEST(BbdDelay, ParametersInOrderWithTheirDefaults)
{
    VORK_BBDDelay core;
    const std::pair<const char*, double> expected[] = {
        { "fDelay", 335 },     { "fFeedback", 0.4 }, { "fMix", 0.45 },     { "fInGain", 0.707 },
        { "fLFOSpeed", 3.31 }, { "fLFODepth", 0 },   { "iSync", 0 },       { "iHiss", 0 },
        { "iTails", 0 },       { "fTempo", 120 },    { "iSyncIndex", 10 },
    };
    const auto list = core.getParameters();
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(list[i].name, expected[i].first);
        EXPECT_DOUBLE_EQ(static_cast<double>(list[i].defaultValue), expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(core.channel.line.length(), 220501u);
    EXPECT_EQ(core.channel.oversampler.phaseCount(), 4u);
}

TEST(BbdDelay, TheTwoDelayRangesMeetInACrossfade)
{
    const struct
    {
        float seconds, h;
    } cases[] = {
        { 0.032f, 0.0f }, { 0.2f, 0.482759f }, { 0.37f, 0.773707f }, { 0.38f, 0.0f }, { 1.52f, 1.0f },
    };
    for (const auto& k : cases)
    {
        if (k.seconds == 0.38f)
        {
            // m = 0.5: the mean of the two ranges at 0.38 s
            const float shortRange = (0.38f - 0.032f) * 2.87356329f, longRange = 0.38f * 0.718390822f - 0.0919540301f;
            EXPECT_NEAR(VORK_BBDDelay::normalisedDelay(0.38f), 0.5f * (shortRange + longRange), 1e-5f);
            continue;
        }
        EXPECT_NEAR(VORK_BBDDelay::normalisedDelay(k.seconds), k.h, 1e-5f) << k.seconds;
    }
}

TEST(BbdDelay, KnobLaws)
{
    VORK_BBDDelay core;
    const float G = core.channel.inputGain;
    EXPECT_GT(G, 1.0f);   // (R + 21700) / 129000 at the default level
    core.setParameter("fMix", 0.0f);
    ticks(core, 2000);
    EXPECT_NEAR(core.channel.dry, 0.927795f * G, 1e-3f * G);
    core.setParameter("fMix", 1.0f);
    ticks(core, 2000);
    EXPECT_NEAR(core.channel.dry, 0.0f, 1e-6f);
    EXPECT_NEAR(core.channel.wetGain, 0.3975461f, 1e-6f);

    core.setParameter("fFeedback", 1.0f);
    ticks(core, 1);   // no glide
    EXPECT_FLOAT_EQ(core.channel.feedbackGain, 0.895f);
    core.setParameter("fInGain", 1.0f);
    ticks(core, 2000);
    EXPECT_NEAR(core.channel.inputGain, (1130000.0f + 21700.0f) / 129000.0f, 1e-4f);
    EXPECT_NEAR(core.channel.o4, std::pow(0.85f, 4.0f), 1e-6f);
    EXPECT_FLOAT_EQ(core.channel.drive, 0.75f);

    core.setParameter("iHiss", 0.7f);   // truncated: off
    ticks(core, 1);
    EXPECT_EQ(core.channel.hissLevel, 0.0f);
    core.setParameter("iHiss", 1.0f);
    ticks(core, 1);
    EXPECT_FLOAT_EQ(core.channel.hissLevel, 0.0000562f);

    core.setParameter("fLFOSpeed", 10.0f);
    ticks(core, 2000);
    EXPECT_NEAR(core.channel.depthScale, 0.0f, 1e-9f);
}

TEST(BbdDelay, SyncedDelayFollowsTheTempoWithin32To1520Ms)
{
    const struct
    {
        float index, ms;
    } cases[] = { { 10, 500 }, { 16, 1520 }, { 0, 32 }, { 25, 1520 }, { -3, 1520 }, { 7, 250 } };
    for (const auto& k : cases)
    {
        VORK_BBDDelay core;
        core.setParameter("iSyncIndex", k.index);
        core.setParameter("iSync", 1.0f);
        EXPECT_FLOAT_EQ(core.controls.delayMs.target, k.ms) << k.index;
        core.setParameter("fDelay", 700.0f);
        EXPECT_FLOAT_EQ(core.controls.delayMs.target, k.ms);
        core.setParameter("iSync", 0.0f);
        EXPECT_FLOAT_EQ(core.controls.delayMs.target, 700.0f);
    }
}

// The line is read at D + 16384 / D samples (the pedal's clock offset). The band-limiting
// filters around the line make every echo rise a fixed few samples later (about 0.1 ms),
// whatever the delay: so the echoes stand at D + 16384 / D plus that one latency, and tempo
// sync puts D on the beat. The clock keeps a residual wander at depth 0 (the depth law
// starts at 5), which moves an echo by a fraction of a sample over a second: 1.5 samples.
TEST(BbdDelay, TheFirstEchoComesAtTheSetTimePlusTheClockOffset)
{
    auto echoAt = [](VORK_BBDDelay& core, float fs, float seconds) {
        core.setParameter("fMix", 1.0f);
        core.setParameter("fFeedback", 0.0f);
        core.prepare(fs);
        auto x = vt::impulse(static_cast<int>(fs * seconds), 0.05f);
        for (auto& s : x)
            core.processMono(s);
        return static_cast<double>(onset(x, 8, 0.01f));
    };
    auto lateness = [&](float fs, float ms) {
        VORK_BBDDelay core;
        core.setParameter("fDelay", ms);
        const double D = ms * 0.001 * fs;
        return echoAt(core, fs, ms * 0.001f + 0.05f) - (D + 16384.0 / D);
    };
    for (float fs : { 44100.0f, 48000.0f, 96000.0f })
    {
        const double latency = lateness(fs, 1000.0f);
        std::printf("BBD delay at %.0f Hz: echoes rise %.2f samples after the read position\n", fs, latency);
        // the input saturator's oversampling filters delay the first echo by a whole
        // number of samples (the repeats do not pass through them)
        VORK_BBDDelay probe;
        probe.prepare(fs);
        const double oversampling = static_cast<double>(probe.channel.oversampler.latencySamples());
        EXPECT_GT(oversampling, 0.0);
        EXPECT_LT(latency - oversampling, 0.00015 * fs);
        for (float ms : { 32.0f, 335.0f, 1520.0f })
            EXPECT_NEAR(lateness(fs, ms), latency, 1.5) << fs << " Hz, " << ms << " ms";
        VORK_BBDDelay synced;
        synced.setParameter("fTempo", 120.0f);
        synced.setParameter("iSync", 1.0f);   // a quarter note: 500 ms
        const double D = 0.5 * fs;
        EXPECT_NEAR(echoAt(synced, fs, 0.6f) - (D + 16384.0 / D), latency, 1.5) << fs << " Hz synced";
    }
}
