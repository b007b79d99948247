#pragma once
#include "common/vork/core/VORK_Core.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Lfo.h"
#include <cstdint>

// Pieces the modulation cores share: the start of an LFO, a pair of lines, the tempo sync.

// The LFO started afresh at a rate: its settings all marked, its phase at 0.
inline void vorkRestartLfo(VORK_Lfo& lfo, VORK_LfoSettings& s, float fs, std::uint8_t type, float rate,
                           float shape = 0.0f)
{
    s.sampleRate = fs;
    s.type = type;
    s.rate = rate;
    s.width = 0.5f;
    s.shape = shape;
    s.markAll();
    lfo.waveform = nullptr;
    lfo.phase = 0.0f;
    familyLfo(lfo, s);
}

// The two lines of a stereo core configured alike.
inline void vorkConfigureLinePair(VORK_DelayLine<float>& a, VORK_DelayLine<float>& b, float fs, std::uint64_t length,
                                  std::uint8_t mode)
{
    VORK_DelayLineConfig<float> config;
    config.sampleRate = fs;
    config.length = length;
    config.mode = mode;
    VORK_DelayLine<float>::configure(a, config);
    config.length.changed = true;
    VORK_DelayLine<float>::configure(b, config);
}

// The free rate of the Zyl models: kept while the sync is on, played when it is off.
template <typename Rate>
inline void vorkZylFreeRate(VORK_TempoSync& sync, float value, Rate& rate) noexcept
{
    sync.freeRate = value;
    if (! sync.syncOn)
        rate.set(value);
}

// The declaration rows of a modulation core's tempo sync; the synced rate lies between
// lowest and highest Hz. The sync and the rate it sets are the core's `controls.sync`
// and `controls.rate`, or what its `tempoSync(core)` and `syncedRate(core)` give.
template <typename C, double lowest, double highest>
struct VORK_SyncRows
{
    static VORK_TempoSync& sync(C& c) noexcept
    {
        if constexpr (requires { C::tempoSync(c); })
            return C::tempoSync(c);
        else
            return c.controls.sync;
    }

    static auto& rate(C& c) noexcept
    {
        if constexpr (requires { C::syncedRate(c); })
            return C::syncedRate(c);
        else
            return c.controls.rate;
    }

    // The free rate that always plays (the sync's own), and the Zyl models' one that
    // waits while the sync is on.
    static constexpr VORK_KnobOf<C> freeRate(const char* name, const char* label, double defaultValue)
    {
        return { name, [](C& c, float v) { sync(c).setFreeRate(v, rate(c)); }, label, defaultValue, lowest, highest,
                 "Hz" };
    }
    static constexpr VORK_KnobOf<C> zylRate(const char* name, const char* label, double defaultValue, double maxValue)
    {
        return { name, [](C& c, float v) { vorkZylFreeRate(sync(c), v, rate(c)); }, label, defaultValue, 0.0, maxValue,
                 "Hz" };
    }

    static constexpr VORK_KnobOf<C> syncOn {
        "iSync", [](C& c, float v) { sync(c).setSyncOn(v, float(lowest), float(highest), rate(c)); }, "Sync", 0, 0, 1
    };
    static constexpr VORK_KnobOf<C> syncIndex { "iSyncIndex",
                                                [](C& c, float v) {
                                                    sync(c).setSyncIndex(v, float(lowest), float(highest), rate(c));
                                                },
                                                "SyncIndex",
                                                10,
                                                0,
                                                16 };
    static constexpr VORK_KnobOf<C> tempo {
        "fTempo", [](C& c, float v) { sync(c).setTempo(v, float(lowest), float(highest), rate(c)); }, "Tempo", 120, 40,
        240
    };
};
