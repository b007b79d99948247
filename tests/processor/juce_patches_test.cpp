// The JUCE headers mended for the plug-in (cmake/juce-patches), through the build folder's
// copies that the plug-in's wrapper compiles ahead of Debian's.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_processors/utilities/juce_FlagCache.h>
#include <gtest/gtest.h>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
using reported = std::vector<std::pair<size_t, uint32_t>>;

reported scan(juce::FlagCache<1>& flags)
{
    reported seen;
    flags.ifSet([&](size_t item, uint32_t bits) { seen.emplace_back(item, bits); });
    return seen;
}

// The wrapper's scan for the parameters the plug-in changed off the message thread (32 items a
// flag word, an empty word passed over whole): each flagged item once, in order, and no flag left.
TEST(JucePatches, FlagScanReportsEveryFlaggedItemOnceInOrder)
{
    struct flagCase
    {
        const char* what;
        size_t items;
        std::vector<size_t> flagged;
    };
    const flagCase cases[] = {
        { "nothing flagged", 70, {} },
        { "the first item", 70, { 0 } },
        { "the first word's last item", 70, { 31 } },
        { "an item behind two empty words", 70, { 69 } },
        { "items in three words with an empty one between", 130, { 1, 30, 64, 65, 127, 129 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::FlagCache<1> flags(c.items);
        reported expected;
        for (const size_t item : c.flagged)
        {
            flags.set(item, 1);
            expected.emplace_back(item, 1u);
        }
        EXPECT_EQ(scan(flags), expected);
        EXPECT_EQ(scan(flags), reported {}) << "a flag outlived the scan";
    }
}
}   // namespace
