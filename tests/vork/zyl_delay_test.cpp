// The ZYL delay: registration, the ratio law with its linked feedback and side gains,
// the mix law, tempo sync and the first echo position (full feedback: vork_feedback_test.cpp).
#include "common/vork/delay/VORK_ZylDelay.h"
#include "common/circuits/circuitRegistry.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
// Parameter changes are taken at a control tick, one for every four samples, so after ticks(core,
// 1) a value set just before has reached the channel.
void ticks(VORK_ZylDelay& core, int n)
{
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < 4 * n; ++i)
        core.processStereo(l, r);
}

// Finds the first sample from skip on that reaches 1 % of the peak there, so the level of the echo
// does not matter. On pure silence the threshold is 0 and skip itself comes back, which the echo
// test still rejects: its shortest time is 44 samples.
std::size_t onset(const std::vector<float>& y, std::size_t skip)
{
    const float p = vt::peak(y, skip);
    for (std::size_t i = skip; i < y.size(); ++i)
        if (std::fabs(y[i]) >= 0.01f * p)
            return i;
    return y.size();
}

}   // namespace

TEST(ZylDelay, IsRegisteredUnderItsTypeNameWithItsRecord)
{
    registerAllCircuitTypes();
    const auto* r = circuitRegistry::instance().find("ZylDelayVORK_circuit");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->searchText, "ZylDelayVORK_circuit ZYL Delay");
    EXPECT_EQ(r->description, "ZYL Delay");
    EXPECT_EQ(r->categories, juce::StringArray("VORKFXModels"));
    EXPECT_EQ(r->version, "220913");
}

TEST(ZylDelay, ParametersInOrderWithTheirDefaults)
{
    VORK_ZylDelay core;
    // The loop compares by index, so the order counts. Values are compared as doubles, so a
    // default held as the float 0.3f would not pass for 0.3.
    const std::pair<const char*, double> expected[] = {
        { "fDelay", 300 },        { "fRatio", 0.5 },          { "fFeedback", 0.3 }, { "fFeedbackLPF", 14300 },
        { "fFdbkResFreq", 2575 }, { "fFdbkFilterReso", 0.5 }, { "fWidth", 1 },      { "fLowCuth", 200 },
        { "fMix", 0.35 },         { "fFdbkComp", -18 },       { "fFdbkIn", 0 },     { "fFdbkOut", 0 },
        { "fLFODepth", 0 },       { "fLFORate", 0.3 },        { "iLowCutFB", 0 },   { "iFBClip", 0 },
        { "iSync", 0 },           { "iSyncIndex_1", 10 },     { "iTails", 0 },      { "fTempo", 120 },
    };
    const auto list = core.getParameters();
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(list[i].name, expected[i].first);
        EXPECT_DOUBLE_EQ(static_cast<double>(list[i].defaultValue), expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(core.channel.left.length(), 220501u);   // 5 s at 44100, plus one
    // 0.3 s x 44100 = 13230. Nothing was prepared, so the constructor alone must have set it.
    EXPECT_EQ(core.channel.delayLeft, 13230u);
}

TEST(ZylDelay, TheRatioShortensOneSideAndLinksTheFeedbackToTheLongerLine)
{
    // A ratio of 0.495 still counts as the middle. Further out one side shrinks, down to half at
    // the ends: 6615. The 9956 at 0.25 equals 13230 x (0.5 + 0.5 x 0.25 / 0.495).
    const struct
    {
        float ratio;
        std::uint64_t left, right;
        bool linked;
        float gainLeft, gainRight;
    } cases[] = {
        { 0.5f, 13230, 13230, false, 1.0f, 1.0f },
        { 0.495f, 13230, 13230, false, 1.0f, 1.0f },
        { 0.0f, 6615, 13230, true, 1.0f, 0.65f },   // w = 1, P = 0.3
        { 1.0f, 13230, 6615, true, 0.65f, 1.0f },
        { 0.25f, 9956, 13230, true, 1.0f, 0.0f },   // right gain checked by the law below
    };
    for (const auto& k : cases)
    {
        VORK_ZylDelay core;
        core.setParameter("fRatio", k.ratio);
        ticks(core, 1);
        const auto& m = core.channel;
        EXPECT_NEAR(static_cast<double>(m.delayLeft), static_cast<double>(k.left), 1.0) << k.ratio;
        EXPECT_NEAR(static_cast<double>(m.delayRight), static_cast<double>(k.right), 1.0) << k.ratio;
        EXPECT_EQ(m.linked, k.linked) << k.ratio;
        // A gainRight of 0 in the table marks a row for the law. At ratio 0.25, t = 9956 / 13230 =
        // 0.7525 and the gain is 1 - (0.6644 - 0.5) x 0.7 = 0.885; t = 0.5 gives the 0.65 of the
        // first linked row.
        const float t = static_cast<float>(m.delayLeft) / static_cast<float>(m.delayRight);
        const float expectedRight = k.gainRight != 0.0f ? k.gainRight : 1.0f - (0.5f / t - 0.5f) * 0.7f;
        EXPECT_NEAR(m.gainLeft, k.gainLeft, 1e-4f) << k.ratio;
        EXPECT_NEAR(m.gainRight, expectedRight, 1e-4f) << k.ratio;
    }
}

TEST(ZylDelay, MixAndWidthLaws)
{
    // Dry is 1 - mix² and wet is 1 - (1 - mix)²: at 0.35 that is 1 - 0.1225 and 1 - 0.4225.
    const struct
    {
        float mix, dry, wet;
    } cases[] = { { 0.0f, 1.0f, 0.0f }, { 1.0f, 0.0f, 1.0f }, { 0.35f, 0.8775f, 0.5775f } };
    for (const auto& k : cases)
    {
        VORK_ZylDelay core;
        core.setParameter("fMix", k.mix);
        core.prepare(44100.0f);
        EXPECT_NEAR(core.channel.dry, k.dry, 1e-6f) << k.mix;
        EXPECT_NEAR(core.channel.wet, k.wet, 1e-6f) << k.mix;
    }
    // width 0: both wet sides carry the mean of the two
    VORK_ZylDelay mono;
    mono.setParameter("fWidth", 0.0f);
    // Full mix takes out the dry signal, which would make the two sides differ.
    mono.setParameter("fMix", 1.0f);
    mono.setParameter("fDelay", 10.0f);
    mono.prepare(48000.0f);
    // Different seeds, because equal inputs would give equal sides at any width.
    auto l = vt::noise(9600, 1u), r = vt::noise(9600, 2u);
    for (std::size_t i = 0; i < l.size(); ++i)
        mono.processStereo(l[i], r[i]);
    for (std::size_t i = 0; i < l.size(); ++i)
        ASSERT_NEAR(l[i], r[i], 1e-6f) << i;
    // Two silent sides would be equal too, so there must be some output.
    EXPECT_GT(vt::peak(l, 4800), 0.01f);
}

TEST(ZylDelay, SyncedDelayFollowsTheTempoWithinOneTo4000Ms)
{
    // One beat is 60000 / tempo ms: index 10 at 120 BPM is one beat, index 0 is 1/32 of it. A
    // tempo of 0 has no finite beat and must still end at the 4000 ms ceiling.
    const struct
    {
        float tempo, index, ms;
    } cases[] = { { 120, 10, 500 }, { 120, 0, 15.625f }, { 20, 16, 4000 }, { 0, 10, 4000 }, { 120, 17, 2000 } };
    for (const auto& k : cases)
    {
        VORK_ZylDelay core;
        core.setParameter("iSyncIndex_1", k.index);
        core.setParameter("fTempo", k.tempo);
        EXPECT_FLOAT_EQ(core.controls.delayMs.target, 300.0f) << "a tempo change while not synced";
        core.setParameter("iSync", 1.0f);
        EXPECT_FLOAT_EQ(core.controls.delayMs.target, k.ms) << k.tempo << " " << k.index;
    }
}

TEST(ZylDelay, TheFirstEchoComesWithinOneSampleOfTheSetTime)
{
    // With full mix and no feedback, one echo is all there is to find. Everything is set before
    // prepare, so nothing has to glide into place while the impulse travels.
    auto echoAt = [](VORK_ZylDelay& core, float fs, float seconds) {
        core.setParameter("fMix", 1.0f);
        core.setParameter("fFeedback", 0.0f);
        core.setParameter("fLowCuth", 20.0f);
        core.prepare(fs);
        auto x = vt::impulse(static_cast<int>(fs * seconds));
        for (auto& s : x)
            core.processMono(s);
        return onset(x, 8);
    };
    for (float fs : { 44100.0f, 48000.0f, 96000.0f })
    {
        for (float ms : { 1.0f, 20.0f, 300.0f, 1234.5f, 4900.0f })
        {
            VORK_ZylDelay core;
            core.setParameter("fDelay", ms);
            EXPECT_NEAR(static_cast<double>(echoAt(core, fs, ms * 0.001f + 0.05f)), ms * 0.001 * fs, 1.0)
                << fs << " Hz, " << ms << " ms";
        }
        VORK_ZylDelay synced;
        synced.setParameter("fTempo", 120.0f);
        synced.setParameter("iSyncIndex_1", 7.0f);   // an eighth: 250 ms
        synced.setParameter("iSync", 1.0f);
        // The 0.3 s buffer ends just where an echo at the unsynced default of 300 ms would begin,
        // so only the synced time can be found.
        EXPECT_NEAR(static_cast<double>(echoAt(synced, fs, 0.3f)), 0.25 * fs, 1.0) << fs << " Hz synced";
    }
}

TEST(ZylDelay, AChangedTimeCrossfadesWithoutPitchChange)
{
    VORK_ZylDelay core;
    core.setParameter("fMix", 1.0f);
    core.setParameter("fFeedback", 0.0f);
    core.prepare(48000.0f);
    auto x = vt::noise(48000);
    for (auto& s : x)
        core.processMono(s);
    core.setParameter("fDelay", 600.0f);
    // One tick sets the new target, 0.6 x 48000 = 28800, while the current delay stays at 14400
    // until the fade is over. A tap sliding from one to the other would shift the pitch.
    ticks(core, 1);
    EXPECT_EQ(core.channel.left.targetDelay, 28800u);
    EXPECT_EQ(core.channel.left.currentDelay, 14400u);
    ticks(core, 2400);   // 0.2 s
    EXPECT_EQ(core.channel.left.currentDelay, 28800u);
}

// Loaded with its own settings, the delay plays them from the first sample: one echo at
// the set time, the dry level of the set mix, nothing of the built-in 300 ms / 0.35.
TEST(ZylDelay, LoadedSettingsPlayFromTheFirstSample)
{
    const double fs = 48000.0;
    for (const float mix : { 0.5f, 1.0f })
    {
        juce::ValueTree tree("circuit");
        // The settings are in the tree the circuit is made from, not sent as later changes, which
        // could glide in from the defaults.
        tree.setProperty("fDelay", 1000.0, nullptr);
        tree.setProperty("fMix", mix, nullptr);
        tree.setProperty("fFeedback", 0.0, nullptr);
        auto circuit = rig::make("ZylDelayVORK_circuit", false, tree);
        ASSERT_NE(circuit, nullptr);
        vt::prepareLikeModule(*circuit, fs);
        vt::runner run(*circuit);
        const auto y = run.run(vt::impulse(static_cast<int>(1.2 * fs))).left;
        // The same dry law as above: 0.75 at mix 0.5 and 0 at mix 1.
        const float dryGain = 1.0f - mix * mix;
        EXPECT_NEAR(y[0], dryGain, 1e-4f) << "dry at mix " << mix;
        // This stretch includes sample 14400, where the default 300 ms would echo.
        EXPECT_LT(vt::peak(std::vector<float>(y.begin() + 8, y.begin() + 40000)), 1e-4f)
            << "nothing before the set time at mix " << mix;
        EXPECT_GT(vt::peak(std::vector<float>(y.begin() + 47990, y.begin() + 48010)), 0.1f) << "the echo at 1 s";
    }
}

// A mix moved while the delay plays glides all the way to the set value.
TEST(ZylDelay, AMixMovedWhilePlayingArrivesAtItsValue)
{
    VORK_ZylDelay core;
    core.prepare(48000.0f);
    // The core must already be running, or the new mix could be taken at once with no glide to
    // test.
    ticks(core, 100);
    core.setParameter("fFeedback", 0.0f);
    core.setParameter("fMix", 1.0f);
    ticks(core, 6000);   // 0.5 s
    // At 0 this comparison leaves practically no tolerance, so a glide that stops just short
    // fails.
    EXPECT_FLOAT_EQ(core.channel.dry, 0.0f);
    EXPECT_FLOAT_EQ(core.channel.wet, 1.0f);
}
