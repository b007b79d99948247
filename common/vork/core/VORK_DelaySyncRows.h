#pragma once
#include "common/vork/core/VORK_Core.h"
#include "common/vork/core/VORK_DelaySync.h"
#include <cmath>
#include <cstdint>
#include <vector>

// The tempo-sync setters of a delay's declaration table: each control set as
// VORK_DelaySync::take sets it, without comparing a name (a row's setter builds no
// string). `delay` is the time control the sync drives.
template <typename Target>
void vorkSyncSetDelay(VORK_DelaySync& s, float v, Target& delay)
{
    s.manualMs = v;
    if (! s.synced)
        delay.set(v);
}

template <typename Target>
void vorkSyncSetOn(VORK_DelaySync& s, float v, Target& delay)
{
    s.synced = v != 0.0f;
    delay.set(s.synced ? s.syncedMs() : s.manualMs);
}

template <typename Target>
void vorkSyncSetIndex(VORK_DelaySync& s, float v, Target& delay)
{
    // truncated toward zero; beyond any index reads the last entry
    s.index = std::fabs(v) < 2.0e9f ? static_cast<std::int32_t>(v) : 16;
    if (s.synced)
        delay.set(s.syncedMs());
}

template <typename Target>
void vorkSyncSetTempo(VORK_DelaySync& s, float v, Target& delay)
{
    s.tempo = v;
    if (s.synced)
        delay.set(s.syncedMs());
}

// The four rows' setters of a core with `sync` and `controls.delayMs`.
template <typename Core>
struct VORK_DelaySyncRows
{
    static void delay(Core& c, float v) { vorkSyncSetDelay(c.sync, v, c.controls.delayMs); }
    static void syncOn(Core& c, float v) { vorkSyncSetOn(c.sync, v, c.controls.delayMs); }
    static void index(Core& c, float v) { vorkSyncSetIndex(c.sync, v, c.controls.delayMs); }
    static void tempo(Core& c, float v) { vorkSyncSetTempo(c.sync, v, c.controls.delayMs); }
};

// A control whose default stored presets hold as an integer although its name is not an
// "i..." one (the delays' "fTempo" of 120).
inline void vorkListDefaultAsInteger(std::vector<ParameterInfo>& list, const char* name)
{
    for (auto& p : list)
        if (p.name == name)
            p.defaultValue = p.value = static_cast<int>(static_cast<double>(p.defaultValue));
}
