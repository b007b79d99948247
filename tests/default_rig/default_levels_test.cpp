#include "tests/default_rig/rig_fixture.h"
#include "tests/support/offline_render.h"
#include "common/archive/jSimpleArchive.h"
#include "common/engine/jcModule.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

// Stepping on a pedal at its defaults keeps the level a guitarist played at: every shipped
// pedal and effect, at its default preset, plays a clean DI (-20 dBFS RMS) near the level of
// the engine without it (both channels). A drive, a fuzz or a compressor makes up what it
// takes within 3 dB; a boost boosts, by at most 6.5 dB; an effect whose level moves with its
// sweep or its mix (modulation, delays, reverbs, filters, pitch, lo-fi) stays within 6 dB, a
// regression guard (several of them sit 3 to 6 dB down today). The amps' level is the rig
// amps' median, with their cabinets (AmpModuleLevels).
using namespace rigtest;

namespace defaultLevels
{
constexpr int block = 64;
constexpr double diSeconds = 2.0, measuredSeconds = 1.0;

struct shippedModule
{
    juce::String file, name, uuid, type;
};

std::vector<shippedModule> shippedPedals()
{
    std::vector<shippedModule> out;
    for (const auto& [f, path, meta] : shippedArchives())
    {
        const auto type = meta->getStringAttribute("type");
        if (type == "Amps" || type == "Cabinets" || type == "Plug-ins")
            continue;
        out.push_back({ path, meta->getStringAttribute("name"), meta->getStringAttribute("UUID"), type });
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.file < b.file; });
    return out;
}

// The engine's level (dB, both channels) with the module in the stomps at its defaults, or
// with nothing there.
double levelOf(const shippedModule* m, const std::vector<float>& di)
{
    rigEngine e(block);
    if (m != nullptr && e->insertModule(nullptr, m->uuid, 0, 0, {}, {}, -1, false, false) == nullptr)
        return -300.0;
    renderAsBounce(*e);
    return dB(e.play(di, measuredSeconds).stereoRms);
}

struct levelBand
{
    double low, high;
};

levelBand bandOf(const shippedModule& m)
{
    if (m.type == "Boosts")
        return { 0.0, 6.5 };
    for (const char* unity : { "Overdrives", "Distortions", "Fuzz", "Dynamics", "Bass" })
        if (m.type == unity)
            return { -3.0, 3.0 };
    return { -6.0, 6.0 };
}

TEST(DefaultLevels, EveryPedalAtItsDefaultsPlaysNearTheLevelItIsGiven)
{
    const auto pedals = shippedPedals();
    ASSERT_GE(pedals.size(), 80u) << "the pedal modules are missing from the shared data folder";
    const auto di = guitarSignal(diSeconds, 0.1);
    const double bypass = levelOf(nullptr, di);
    juce::String table, faults;
    for (const auto& m : pedals)
    {
        const double change = levelOf(&m, di) - bypass;
        const auto band = bandOf(m);
        const juce::String row = m.file + " (" + m.type + "): " + juce::String(change, 1) + " dB\n";
        table << row;
        if (! (change >= band.low && change <= band.high))
            faults << row;
    }
    std::cout << table;
    EXPECT_TRUE(faults.isEmpty()) << faults;
}
}   // namespace defaultLevels
