#include "tests/default_rig/rig_fixture.h"
#include "tests/support/periodic_lines.h"
#include "common/archive/jSimpleArchive.h"
#include "tests/support/engine_settle.h"
#include "common/engine/jcModule.h"
#include "common/spice/spicecircuit.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

// The shipped modules whose drive is a netlist circuit play oversampled: a high sine through
// them at 48 kHz folds back no louder than the bound of their row.
using namespace rigtest;

namespace
{
struct aliasRow
{
    const char* file;   // below "modules"
    int sineHz;
    double amplitude;
    double bound;   // dB: the loudest non-harmonic line against the fundamental
};

// One second of the module's answer to a sine, after half a second of settling; with
// netlistOnly, nothing for a module without a netlist circuit.
std::vector<float> playSine(const juce::String& file, int hz, double amplitude, bool netlistOnly = false)
{
    jSimpleArchive archive(sharedFolder().getChildFile("modules/" + file).getFullPathName());
    const auto meta = archive.loadXml("meta.xml");
    if (meta == nullptr)
        return {};
    rigEngine e(128);
    auto* module = e->insertModule(nullptr, meta->getStringAttribute("UUID"), 0, 1, {}, {}, -1, false, false);
    if (module == nullptr)
        return {};
    const auto circuits = module->getCircuits();
    if (netlistOnly && std::none_of(circuits.begin(), circuits.end(), [](auto* c) {
            return dynamic_cast<spicecircuit<float>*>(c) != nullptr
                   || dynamic_cast<spicecircuit<double>*>(c) != nullptr;
        }))
        return {};
    waitUntilSettled(*e);
    const int settle = (int) (rate / 2), length = (int) rate;
    std::vector<float> input((size_t) (settle + length));
    for (size_t n = 0; n < input.size(); ++n)
        input[n] = (float) (amplitude * std::sin(2.0 * juce::MathConstants<double>::pi * hz * (double) n / rate));
    auto t = e.play(input, 1.0);
    return std::vector<float>(t.samples.end() - length, t.samples.end());
}

// The sines are at -12 dBFS; the profiler amp's at -18 dBFS, as loud at its output as the
// pedals' (at -12 it reaches the engine's output limiter). At 48 kHz the folds of an exact
// 3 kHz land on its harmonics: the low sine is 3,050 Hz.
const aliasRow rows[] = {
    { "Greener Overdrive.sa", 3050, 0.25, -100.0 }, { "Greener Overdrive.sa", 5000, 0.25, -85.5 },
    { "Greener Overdrive.sa", 7000, 0.25, -72.0 },  { "Rat Distortion.sa", 3050, 0.25, -75.5 },
    { "Rat Distortion.sa", 5000, 0.25, -68.0 },     { "Rat Distortion.sa", 7000, 0.25, -58.0 },
    { "KYP Profiler Amp.sa", 3050, 0.125, -100.0 }, { "KYP Profiler Amp.sa", 5000, 0.125, -91.0 },
    { "KYP Profiler Amp.sa", 7000, 0.125, -77.5 },  { "Tube Preamp.sa", 3050, 0.25, -78.5 },
    { "Tube Preamp.sa", 5000, 0.25, -75.0 },        { "Tube Preamp.sa", 7000, 0.25, -68.0 },
};

TEST(NetlistPedals, HighSinesFoldBackNoLouderThanTheirBound)
{
    // Each bound is the level reached with a 1.5 dB margin, -100 dB at most (at the host's
    // rate they were -22.9 and -9.4 dB at 5 and 7 kHz through the overdrive, -16.0 and -9.9
    // through the distortion; with the hard clipper curve and rail clamp at four times the
    // host's rate -61.3, -56.1 and -39.4 dB through the overdrive, -30.4, -29.2 and -20.8
    // through the distortion; -23.1, -15.0 and -15.4 dB through the tube preamp at the host's
    // rate, -46.6, -45.1 and -31.3 with only the module at twice it). The clipping stages
    // (the tube preamp's triodes too) run at four times the host's rate, with
    // the overdrive's clipper curve, the distortion's op-amp rail clamp and its diode curve
    // read anti-aliased. A steep low-pass at 20 kHz ends each module.
    for (const auto& r : rows)
    {
        const auto y = playSine(r.file, r.sineHz, r.amplitude);
        ASSERT_FALSE(y.empty()) << r.file << " did not load";
        const auto [fundamental, worst] = measurePeriodicLines(y, (int) rate, r.sineHz);
        ASSERT_GT(fundamental, 1e-4) << r.file;
        std::printf("%s %d Hz: worst alias %.1f dB\n", r.file, r.sineHz, worst);
        EXPECT_LT(worst, r.bound) << r.file << " at " << r.sineHz << " Hz";
    }
}
// Every shipped module with a netlist circuit, the amplifiers' own folder aside, keeps a
// 3,050 Hz sine's folds 60 dB below it (at the level of its rows above where it has some),
// and the rows above name such modules.
TEST(NetlistPedals, EveryNetlistModuleKeepsAHighSinesFoldsSixtyDecibelsDown)
{
    const auto modules = sharedFolder().getChildFile("modules");
    juce::StringArray swept;
    for (const auto& f : modules.findChildFiles(juce::File::findFiles, true, "*.sa"))
    {
        const auto file = f.getRelativePathFrom(modules);
        if (file.startsWith("Amplifiers/") || file.startsWith("Hosting/"))
            continue;
        double amplitude = 0.25;
        for (const auto& r : rows)
            if (file == r.file)
                amplitude = r.amplitude;
        const auto y = playSine(file, 3050, amplitude, true);
        if (y.empty())
            continue;
        swept.add(file);
        const auto [fundamental, worst] = measurePeriodicLines(y, (int) rate, 3050);
        ASSERT_GT(fundamental, 1e-4) << file;
        std::printf("%s 3050 Hz: worst alias %.1f dB\n", file.toRawUTF8(), worst);
        EXPECT_LT(worst, -60.0) << file << " at 3050 Hz";
    }
    for (const auto& r : rows)
        EXPECT_TRUE(swept.contains(r.file)) << r.file << " is not found as a netlist module";
}
}   // namespace
