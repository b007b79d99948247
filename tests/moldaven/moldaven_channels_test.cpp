#include "common/amps/moldaven/MoldavenCatalogue.h"
#include "tests/moldaven/moldaven_test_support.h"
#include "tests/support/alloc_counter.h"
#include <gtest/gtest.h>

// The multi-channel amplifiers: the engine model and the level each channel position
// selects, and what a switch while playing sounds like.
namespace
{
struct channelRow
{
    const char* typeName;
    int selected;    // the type's model identifier
    int models[4];   // engine model at channel 0..3 (-1: the group stops earlier)
    double levels[4];
};

// clang-format off
const channelRow channelRows[] = {
    { "moldaven_slo100_3chan", 18, { 18, 17, 16, -1 }, { 3.0, 1.0, 1.0, 1.0 } },
    { "moldaven_68_plexi_50w", 11, { 11, 12, 10, -1 }, { 5.0, 5.0, 6.1, 1.0 } },
    { "moldaven_plexi_3chan", 11, { 11, 12, 10, -1 }, { 5.0, 5.0, 6.1, 1.0 } },
    { "moldaven_82jcm800_50w", 39, { 39, 14, 37, -1 }, { 7.85, 7.4, 6.35, 1.0 } },
    { "moldaven_JCM800_3chan", 39, { 39, 14, 37, -1 }, { 7.85, 7.4, 6.35, 1.0 } },
    { "moldaven_85BoogieMkIIC", 15, { 15, 38, -1, -1 }, { 4.9, 4.48, 1.0, 1.0 } },
    { "moldaven_82Lead800BassMod", 25, { 25, 27, -1, -1 }, { 6.98, 5.92, 1.0, 1.0 } },
    { "moldaven_Lead800_2chan", 25, { 25, 27, -1, -1 }, { 6.98, 5.92, 1.0, 1.0 } },
    { "moldaven_92DualRectifier", 19, { 19, 40, 20, -1 }, { 5.93, 6.82, 5.2, 1.0 } },
    { "moldaven_BognerXTC3Chan", 22, { 22, 23, 24, -1 }, { 6.2, 8.6, 15.0, 1.0 } },
    { "moldaven_99Ranvik3Chan", 41, { 41, 42, 43, -1 }, { 8.55, 10.5, 8.5, 1.0 } },
    { "moldaven_05Tangerine30", 44, { 44, 45, -1, -1 }, { 4.1, 4.33, 1.0, 1.0 } },
    { "moldaven_11Kraftkugel", 46, { 46, 47, 48, 49 }, { 8.0, 6.6, 5.7, 5.9 } },
};
// clang-format on

void PrintTo(const channelRow& r, std::ostream* os)
{
    *os << r.typeName;
}

struct channels : ::testing::TestWithParam<channelRow>
{
};
}   // namespace

TEST_P(channels, EachPositionPlaysItsChannelsModelAtItsLevel)
{
    const auto& row = GetParam();
    bool listed = false;
    for (const auto& e : moldaven::catalogue)
        listed = listed || (juce::String(e.typeName) == row.typeName && e.modelId == row.selected);
    ASSERT_TRUE(listed) << row.typeName;
    auto c = mt::core<float>(row.selected);
    // the first preparation applies channel 0: the group's first model plays
    EXPECT_EQ(c->ampSim().modelIndex, row.models[0]);
    for (int ch : { 1, 2, 3, 0, 3, 2, 1, 0 })
    {
        const int before = c->ampSim().modelIndex;
        c->setParameter("iChannelSwitch", static_cast<float>(ch));
        EXPECT_EQ(c->currentChannel, ch);
        // a group without that channel keeps the model it plays
        EXPECT_EQ(c->ampSim().modelIndex, row.models[ch] >= 0 ? row.models[ch] : before) << "channel " << ch;
        EXPECT_EQ(c->activeModel.modelId, c->ampSim().modelIndex);
        EXPECT_EQ(c->outputLevel, static_cast<float>(row.levels[ch])) << "channel " << ch;
    }
}

// A switch resets the engine and jumps to the new channel's level, so the new channel
// starts as it would from a fresh preparation; the master glide (125 ms) is already
// settled on each channel. No sample around the switch is louder than what the two
// channels play, steadily or from their start, and no step is larger than a swing
// between those peaks.
TEST_P(channels, SwitchingWhilePlayingMakesNoClickLouderThanTheChannelsThemselves)
{
    const auto& row = GetParam();
    const auto x = mt::sine(48000, 220.0, 0.2);
    const std::vector<float> secondHalf(x.begin() + 24000, x.end());
    for (int to = 1; to < 4; ++to)
    {
        if (row.models[to] < 0)
            continue;
        float loudest = 0.0f;
        for (int k = 0; k < 2; ++k)
        {
            auto ref = mt::core<float>(row.selected);
            ref->setParameter("iChannelSwitch", static_cast<float>(k == 0 ? 0 : to));
            loudest = std::max(loudest, mt::peak(mt::play(*ref, x), 24000));
            if (k == 1)
            {
                auto fresh = mt::core<float>(row.selected);
                fresh->setParameter("iChannelSwitch", static_cast<float>(to));
                loudest = std::max(loudest, mt::peak(mt::play(*fresh, secondHalf), 0, 4800));
            }
        }
        auto c = mt::core<float>(row.selected);
        auto first = mt::play(*c, std::vector<float>(x.begin(), x.begin() + 24000));
        c->setParameter("iChannelSwitch", static_cast<float>(to));
        auto after = mt::play(*c, secondHalf);
        const float bound = loudest * 1.1f;
        EXPECT_LE(mt::peak(after, 0, 4800), bound) << "to channel " << to;
        float jump = std::abs(after[0] - first.back());
        for (std::size_t i = 1; i < 4800; ++i)
            jump = std::max(jump, std::abs(after[i] - after[i - 1]));
        EXPECT_LE(jump, 2.0f * bound) << "to channel " << to;
        EXPECT_GT(mt::peak(after, 12000), 0.0f);
    }
}

// A channel switch loads the new model on the processing thread, under the circuit's lock.
TEST_P(channels, ASwitchWhilePlayingAllocatesNothing)
{
    const auto& row = GetParam();
    auto c = mt::core<float>(row.selected);
    const juce::String name("iChannelSwitch");
    const auto x = mt::guitar(480, 0.5);
    for (int ch : { 1, 2, 3, 0, 3, 2, 1, 0 })
    {
        {
            allocCounter::scope count;
            c->setParameter(name, static_cast<float>(ch));
            EXPECT_EQ(count.allocations(), 0) << "to channel " << ch;
        }
        mt::play(*c, x);
    }
}

// A channel the group lacks keeps the model played before it, but a core prepared at that
// channel plays the group's first model: a reset (an export's start) plays as that core, so
// an export sounds as the saved values reloaded.
TEST_P(channels, AResetAtEachPositionPlaysAsACorePreparedThere)
{
    const auto& row = GetParam();
    int last = 0;
    while (last < 3 && row.models[last + 1] >= 0)
        ++last;
    const auto x = mt::guitar(4800, 0.5);
    for (int ch = 0; ch < 4; ++ch)
    {
        auto used = mt::core<float>(row.selected);
        used->setParameter("iChannelSwitch", static_cast<float>(last));
        mt::play(*used, mt::guitar(2400, 0.5));
        used->setParameter("iChannelSwitch", static_cast<float>(ch));
        EXPECT_EQ(used->ampSim().modelIndex, row.models[ch] >= 0 ? row.models[ch] : row.models[last]) << ch;
        mt::play(*used, mt::guitar(1001, 0.5));
        {
            allocCounter::scope count;
            used->reset();
            EXPECT_EQ(count.allocations(), 0) << "channel " << ch;
        }
        auto fresh = mt::core<float>(row.selected, 48000.0, false);
        fresh->setParameter("iChannelSwitch", static_cast<float>(ch));
        fresh->prepare(48000.0f);
        EXPECT_EQ(fresh->ampSim().modelIndex, row.models[ch] >= 0 ? row.models[ch] : row.models[0]) << ch;
        EXPECT_EQ(used->ampSim().modelIndex, fresh->ampSim().modelIndex) << "channel " << ch;
        const auto afterReset = mt::play(*used, x);
        const auto asNew = mt::play(*fresh, x);
        std::size_t parting = 0;
        while (parting < x.size() && afterReset[parting] == asNew[parting])
            ++parting;
        EXPECT_EQ(parting, x.size()) << "channel " << ch << " parts at sample " << parting;
        EXPECT_GT(mt::peak(asNew), 0.01f) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P(moldavenChannels, channels, ::testing::ValuesIn(channelRows));

TEST(MoldavenChannels, TheSingleChannelTypesPlayTheirOwnModel)
{
    // the five types whose model is one channel of a multi-channel amplifier
    const struct
    {
        int model;
        double level;
    } cases[] = { { 10, 6.1 }, { 12, 5.0 }, { 14, 7.4 }, { 37, 6.35 }, { 27, 5.92 } };
    for (const auto& k : cases)
    {
        auto c = mt::core<float>(k.model);
        EXPECT_FALSE(c->getParameters().empty()) << k.model;
        EXPECT_EQ(c->ampSim().modelIndex, k.model);
        EXPECT_EQ(c->outputLevel, static_cast<float>(k.level));
        c->setParameter("iChannelSwitch", 1.0f);
        EXPECT_EQ(c->ampSim().modelIndex, k.model) << "a type without the switch does not move";
    }
}
