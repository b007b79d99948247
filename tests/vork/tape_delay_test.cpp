// The tape delay: registration, the control laws the knobs follow, tempo sync, the
// first echo position, the wow depth and hiss (full feedback: vork_feedback_test.cpp).
#include "common/vork/delay/VORK_TapeDelay.h"
#include "common/circuits/circuitRegistry.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
void ticks(VORK_TapeDelay& core, int n)
{
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < 4 * n; ++i)
        core.processStereo(l, r);
}

// Index of the first output sample at least 1 % of the largest one, after `skip`.
std::size_t onset(const std::vector<float>& y, std::size_t skip)
{
    const float p = vt::peak(y, skip);
    for (std::size_t i = skip; i < y.size(); ++i)
        if (std::fabs(y[i]) >= 0.01f * p)
            return i;
    return y.size();
}

// The echo of a small impulse at the rate, with the dry path closed and no wow.
std::size_t firstEcho(VORK_TapeDelay& core, float fs, float seconds)
{
    core.setParameter("fMix", 1.0f);
    core.setParameter("fWow", 0.0f);
    core.setParameter("fFeedback", 0.0f);
    core.prepare(fs);
    ticks(core, 2);   // past the rebuild at the first tick
    auto x = vt::impulse(static_cast<int>(fs * seconds), 0.01f);
    for (auto& s : x)
        core.processMono(s);
    return onset(x, 16);
}
}   // namespace

TEST(TapeDelay, IsRegisteredUnderItsTypeNameWithItsRecord)
{
    registerAllCircuitTypes();
    const auto* r = circuitRegistry::instance().find("TapeDelayVORK_circuit");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->searchText, "TapeDelayVORK_circuit Tape Delay");
    EXPECT_EQ(r->description, "Tape Delay");
    EXPECT_EQ(r->categories, juce::StringArray("VORKFXModels"));
    EXPECT_EQ(r->version, "220913");
}

TEST(TapeDelay, ParametersInOrderWithTheirDefaults)
{
    VORK_TapeDelay core;
    const std::pair<const char*, double> expected[] = {
        { "fDelay", 300 },      { "fFeedback", 0.5 }, { "fRecordLevel", 0.5 }, { "fMix", 0.5 },
        { "fHeadTilt", 0.5 },   { "fWow", 0.175 },    { "iHiss", 0 },          { "iSync", 0 },
        { "iSyncIndex_1", 10 }, { "iTails", 0 },      { "fTempo", 120 }
    };
    const auto list = core.getParameters();
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(list[i].name, expected[i].first);
        EXPECT_DOUBLE_EQ(static_cast<double>(list[i].defaultValue), expected[i].second) << expected[i].first;
    }
    EXPECT_TRUE(list[10].defaultValue.isInt());
}

TEST(TapeDelay, ANewCoreIsBuiltFor44100)
{
    VORK_TapeDelay core;
    EXPECT_EQ(core.channel.tape.length(), 130537u);
    EXPECT_EQ(core.channel.comb.length(), 240u);
    EXPECT_FLOAT_EQ(core.channel.delaySamples, 13230.0f);
    EXPECT_EQ(core.channel.oversampler.phaseCount(), 4u);   // 176400 Hz
    EXPECT_EQ(core.channel.hissLevel, 0.0f);
}

TEST(TapeDelay, KnobLawsGiveTheMachinesGains)
{
    const struct
    {
        const char* name;
        float value;
        float VORK_TapeChannel::*result;
        float expected;
    } cases[] = {
        { "fFeedback", 1.0f, &VORK_TapeChannel::feedbackGain, 0.36f },
        { "fFeedback", 0.65f, &VORK_TapeChannel::feedbackGain, 0.135f },
        { "fRecordLevel", 1.0f, &VORK_TapeChannel::recordGain, 0.56100925f },
        { "fWow", 0.2f, &VORK_TapeChannel::wowDepth, 67.936f },
        { "fWow", 0.175f, &VORK_TapeChannel::wowDepth, 59.444f },
        { "fHeadTilt", 0.0f, &VORK_TapeChannel::combWeight, 0.022f },
        { "fHeadTilt", 1.0f, &VORK_TapeChannel::combWeight, 0.035f },
    };
    for (const auto& k : cases)
    {
        VORK_TapeDelay core;
        if (k.name == std::string("fWow") && k.value == 0.175f)
        {
            core.setParameter("fWow", 0.2f);
            ticks(core, 1);
        }
        core.setParameter(k.name, k.value);
        ticks(core, 1500);   // the record level glides over 0.125 s
        EXPECT_NEAR(core.channel.*k.result, k.expected, 1e-4f) << k.name << " " << k.value;
    }
    VORK_TapeDelay core;
    EXPECT_NEAR(core.channel.mix.dry, 0.809017f, 1e-5f);
    EXPECT_NEAR(core.channel.mix.wet, 1.234349f, 1e-5f);
    // the mix glides there over 0.125 s (taken at once, it clicked)
    core.setParameter("fMix", 0.95f);
    ticks(core, 1);
    EXPECT_GT(core.channel.mix.dry, 0.1f);
    ticks(core, 1500);
    EXPECT_NEAR(core.channel.mix.dry, 0.0f, 1e-6f);
    EXPECT_NEAR(core.channel.mix.wet, 2.1f, 1e-6f);
}

TEST(TapeDelay, TheWowDepthIsTheSameAfterARebuildAndAfterAChange)
{
    VORK_TapeDelay rebuilt;
    rebuilt.prepare(48000.0f);
    ticks(rebuilt, 1);
    VORK_TapeDelay changed;
    changed.setParameter("fWow", 0.3f);
    ticks(changed, 1);
    changed.setParameter("fWow", 0.175f);
    ticks(changed, 1);
    EXPECT_FLOAT_EQ(rebuilt.channel.wowDepth, 0.175f * 339.68f);
    EXPECT_FLOAT_EQ(changed.channel.wowDepth, rebuilt.channel.wowDepth);
}

TEST(TapeDelay, SyncedDelayFollowsTheTempoWithinItsBounds)
{
    const struct
    {
        float tempo, index, ms;
    } cases[] = {
        { 120, 10, 500 },  { 120, 7, 250 },   { 120, 0, 20 },   // 15.625 raised to 20
        { 30, 16, 2400 },                                       // 8000 lowered
        { 120, 17, 2000 }, { 120, -1, 2000 }, { 120, 10.9f, 500 }, { 0, 10, 2400 },
    };
    for (const auto& k : cases)
    {
        VORK_TapeDelay core;
        core.setParameter("fTempo", k.tempo);
        core.setParameter("iSyncIndex_1", k.index);
        EXPECT_FLOAT_EQ(core.controls.delayMs.target, 300.0f) << "stored only while not synced";
        core.setParameter("iSync", 1.0f);
        EXPECT_FLOAT_EQ(core.controls.delayMs.target, k.ms) << k.tempo << " " << k.index;
        core.setParameter("fDelay", 700.0f);
        EXPECT_FLOAT_EQ(core.controls.delayMs.target, k.ms);
        core.setParameter("iSync", 0.0f);
        EXPECT_FLOAT_EQ(core.controls.delayMs.target, 700.0f) << "the hand-set time returns";
    }
}

TEST(TapeDelay, TheFirstEchoComesWithinOneSampleOfTheSetTime)
{
    for (float fs : { 44100.0f, 48000.0f, 96000.0f })
    {
        for (float ms : { 20.0f, 300.0f, 1234.5f, 2900.0f })
        {
            VORK_TapeDelay core;
            core.setParameter("fDelay", ms);
            const double expected = ms * 0.001 * fs;
            const auto at = firstEcho(core, fs, ms * 0.001f + 0.1f);
            EXPECT_NEAR(static_cast<double>(at), expected, 1.0) << fs << " Hz, " << ms << " ms";
        }
        // tempo sync at 120 BPM: a quarter note and an eighth
        for (auto [index, ms] : { std::pair { 10.0f, 500.0 }, std::pair { 7.0f, 250.0 } })
        {
            VORK_TapeDelay core;
            core.setParameter("fTempo", 120.0f);
            core.setParameter("iSyncIndex_1", index);
            core.setParameter("iSync", 1.0f);
            const auto at = firstEcho(core, fs, 0.6f);
            EXPECT_NEAR(static_cast<double>(at), ms * 0.001 * fs, 1.0) << fs << " Hz synced " << ms;
        }
    }
}

TEST(TapeDelay, HissFollowsTheHeadTiltAndSilenceStaysSilentWithoutIt)
{
    const struct
    {
        float tilt, level;
    } cases[] = { { 0.0f, 0.0001092f }, { 0.5f, 0.0000756f }, { 1.0f, 0.000042f } };
    for (const auto& k : cases)
    {
        VORK_TapeDelay core;
        core.setParameter("fHeadTilt", k.tilt);
        core.setParameter("iHiss", 1.0f);
        ticks(core, 1500);   // the tilt glides over 0.125 s
        EXPECT_NEAR(core.channel.hissLevel, k.level, 1e-9f) << k.tilt;
        core.setParameter("iHiss", 0.0f);
        ticks(core, 1);
        EXPECT_EQ(core.channel.hissLevel, 0.0f);
    }
    VORK_TapeDelay quiet;
    quiet.prepare(48000.0f);
    auto x = vt::constant(48000, 0.0f);
    for (auto& s : x)
        quiet.processMono(s);
    EXPECT_EQ(vt::peak(x), 0.0f);
    VORK_TapeDelay hissing;
    hissing.setParameter("iHiss", 1.0f);
    hissing.prepare(48000.0f);
    x = vt::constant(48000, 0.0f);
    for (auto& s : x)
        hissing.processMono(s);
    EXPECT_GT(vt::peak(x, 24000), 1e-6f);
    EXPECT_LT(vt::peak(x, 24000), 0.05f);
}

// A delay time that moves bends the echoes' pitch as a tape machine does, smoothly: the
// read position moves every sample, not in steps at the control ticks (a step at every
// fourth sample puts a buzz around a quarter of the rate onto the echo). Measured by the
// energy of the second difference (a high-pass that rises 12 dB per octave) of a low
// sine's echo while the time glides, against the same echo bent without the steps.
TEST(TapeDelay, AGlidingTimeMovesTheEchoWithoutSteps)
{
    const float fs = 48000.0f;
    auto run = [fs](bool step) {
        VORK_TapeDelay core;
        core.setParameter("fMix", 1.0f);
        core.setParameter("fWow", 0.0f);
        core.setParameter("fFeedback", 0.0f);
        core.setParameter("fDelay", 800.0f);
        core.prepare(fs);
        std::vector<float> y(static_cast<std::size_t>(2.0f * fs));
        for (std::size_t i = 0; i < y.size(); ++i)
        {
            if (step && i == static_cast<std::size_t>(fs))
                core.setParameter("fDelay", 300.0f);
            y[i] = 0.1f * static_cast<float>(std::sin(2.0 * M_PI * 50.0 * static_cast<double>(i) / fs));
            core.processMono(y[i]);
        }
        double hf = 0.0;
        for (std::size_t i = static_cast<std::size_t>(fs) + 2; i < static_cast<std::size_t>(1.3f * fs); ++i)
        {
            const double d2 = static_cast<double>(y[i]) - 2.0 * y[i - 1] + y[i - 2];
            hf += d2 * d2;
        }
        return hf;
    };
    const double held = run(false), gliding = run(true);
    ASSERT_GT(held, 0.0);
    // the head speeds up by a quarter at most, its speed changing smoothly: read positions
    // stepped at the ticks, with the sine played up to about eight times faster, raised it 25 dB
    const double risenDb = 10.0 * std::log10(gliding / held);
    EXPECT_LT(risenDb, 18.0);
}
