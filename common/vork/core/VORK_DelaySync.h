#pragma once
#include <juce_core/juce_core.h>
#include <algorithm>
#include <cstdint>

// Tempo sync of a VORK delay time: the hand-set time is kept while the synced one
// (60000 / tempo x beats, held within the model's bounds) is in use.
struct VORK_DelaySync
{
    bool synced = false;
    std::int32_t index = 10;
    float manualMs = 300.0f;
    float tempo = 120.0f;
    float lowestMs = 20.0f, highestMs = 2400.0f;
    const char* indexName = "iSyncIndex_1";

    float syncedMs() const noexcept
    {
        static constexpr float beats[17] = { 1.0f / 32, 1.0f / 16, 1.0f / 12, 1.0f / 8, 1.0f / 6, 1.0f / 4,
                                             1.0f / 3,  1.0f / 2,  2.0f / 3,  3.0f / 4, 1.0f,     4.0f / 3,
                                             3.0f / 2,  2.0f,      5.0f / 2,  3.0f,     4.0f };
        const auto i = static_cast<std::uint32_t>(index);
        const float ms = 60000.0f / tempo * beats[i > 16u ? 16u : i];
        return std::min(std::max(ms, lowestMs), highestMs);
    }

    // Takes "fDelay", "iSync", the index (indexName) and "fTempo" (true when the name is one of
    // them) and sets the delay target when the time in use changes.
    template <typename Target>
    bool take(const juce::String& name, float value, Target& delay)
    {
        if (name == "fDelay")
        {
            manualMs = value;
            if (! synced)
                delay.set(value);
        }
        else if (name == "iSync")
        {
            synced = value != 0.0f;
            delay.set(synced ? syncedMs() : manualMs);
        }
        else if (name == indexName)
        {
            // truncated toward zero; beyond any index reads the last entry
            index = std::fabs(value) < 2.0e9f ? static_cast<std::int32_t>(value) : 16;
            if (synced)
                delay.set(syncedMs());
        }
        else if (name == "fTempo")
        {
            tempo = value;
            if (synced)
                delay.set(syncedMs());
        }
        else
            return false;
        return true;
    }
};
