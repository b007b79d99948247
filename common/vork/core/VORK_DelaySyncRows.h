#pragma once
#include "common/vork/core/VORK_Core.h"
#include "common/vork/core/VORK_DelaySync.h"
#include <cmath>
#include <cstdint>
#include <vector>

// The tempo-sync setters of a delay's declaration table: each control set as
// VORK_DelaySync::take sets it, without comparing a name (a row's setter builds no
// string). Core has `sync` and `controls.delayMs`.
template <typename Core>
struct VORK_DelaySyncRows
{
    static void delay(Core& c, float v)
    {
        c.sync.manualMs = v;
        if (! c.sync.synced)
            c.controls.delayMs.set(v);
    }
    static void syncOn(Core& c, float v)
    {
        c.sync.synced = v != 0.0f;
        c.controls.delayMs.set(c.sync.synced ? c.sync.syncedMs() : c.sync.manualMs);
    }
    static void index(Core& c, float v)
    {
        // truncated toward zero; beyond any index reads the last entry
        c.sync.index = std::fabs(v) < 2.0e9f ? static_cast<std::int32_t>(v) : 16;
        if (c.sync.synced)
            c.controls.delayMs.set(c.sync.syncedMs());
    }
    static void tempo(Core& c, float v)
    {
        c.sync.tempo = v;
        if (c.sync.synced)
            c.controls.delayMs.set(c.sync.syncedMs());
    }
};

// A control whose default stored presets hold as an integer although its name is not an
// "i..." one (the delays' "fTempo" of 120).
inline void vorkListDefaultAsInteger(std::vector<ParameterInfo>& list, const char* name)
{
    for (auto& p : list)
        if (p.name == name)
            p.defaultValue = p.value = static_cast<int>(static_cast<double>(p.defaultValue));
}
