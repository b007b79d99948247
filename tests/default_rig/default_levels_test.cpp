#include "tests/default_rig/rig_fixture.h"
#include "tests/support/guitar_kinds.h"
#include "tests/support/offline_render.h"
#include "common/archive/jSimpleArchive.h"
#include "common/engine/jcModule.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

// Stepping on a pedal at its defaults keeps the level a guitarist played at: every shipped
// pedal and effect, at its default preset, plays clean DIs of several guitars (guitar_kinds.h,
// each at -20 dBFS RMS) near the level of the engine without it (both channels). A drive, a fuzz
// or a compressor makes up what it takes within 3 dB on every guitar, its level centred on them
// (their mean within 1.5 dB of bypass); a boost boosts, by at most 6.5 dB; an effect whose level moves with its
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
    bool centred;   // the mean over the guitars within 1.5 dB of bypass
};

levelBand bandOf(const shippedModule& m)
{
    if (m.type == "Boosts")
        return { 0.0, 6.5, false };
    // the sidechain compressor's left is compressed by its right, which passes unchanged: played
    // mono, it keys on the guitar itself, and a make-up to centre it here would leave the left 14 dB
    // over the guitar whenever its key is quiet
    if (m.name == "Sidechain Compressor")
        return { -3.0, 3.0, false };
    for (const char* unity : { "Overdrives", "Distortions", "Fuzz", "Dynamics", "Bass" })
        if (m.type == unity)
            return { -3.0, 3.0, true };
    return { -6.0, 6.0, false };
}

// A guitar kind's voicing of its DI at the pickup's RMS the pedals are judged at.
std::vector<float> diOf(const guitarKind& g)
{
    return atRms(voiced(g.strummed ? strummedGuitarDi(diSeconds, 0.1, rate) : guitarSignal(diSeconds, 0.1), g.liftHz,
                        g.liftGain, g.resonanceHz, g.q),
                 0.1);
}

// The levels at the defaults are centred on the guitar kinds of the bank's tests; these two are
// held out: the strummed chords unvoiced and the plucked notes through a bright single-coil.
const guitarKind heldOutGuitars[] = {
    { "StrummedDi", true, 0, 0, 0, 0 },
    { "PluckedSingleCoil", false, 2500, 1.5, 0, 0 },
};

TEST(DefaultLevels, EveryPedalAtItsDefaultsPlaysNearTheLevelItIsGiven)
{
    const auto pedals = shippedPedals();
    ASSERT_GE(pedals.size(), 80u) << "the pedal modules are missing from the shared data folder";
    std::vector<guitarKind> guitars(std::begin(guitarKinds), std::end(guitarKinds));
    guitars.insert(guitars.end(), std::begin(heldOutGuitars), std::end(heldOutGuitars));
    std::vector<std::vector<float>> dis;
    std::vector<double> bypass;
    for (const auto& g : guitars)
    {
        dis.push_back(diOf(g));
        bypass.push_back(levelOf(nullptr, dis.back()));
    }
    juce::String table, faults;
    for (const auto& m : pedals)
    {
        const auto band = bandOf(m);
        juce::String row = m.file + " (" + m.type + "):";
        bool fault = false;
        double sum = 0.0;
        for (size_t i = 0; i < dis.size(); ++i)
        {
            const double change = levelOf(&m, dis[i]) - bypass[i];
            sum += change;
            row << " " << guitars[i].name << " " << juce::String(change, 1);
            fault = fault || ! (change >= band.low && change <= band.high);
        }
        const double mean = sum / (double) dis.size();
        row << " dB, mean " << juce::String(mean, 1) << " dB\n";
        fault = fault || (band.centred && std::abs(mean) > 1.5);
        table << row;
        if (fault)
            faults << row;
    }
    std::cout << table;
    EXPECT_TRUE(faults.isEmpty()) << faults;
}
}   // namespace defaultLevels
