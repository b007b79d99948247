#include "tests/default_rig/rig_fixture.h"
#include "tests/support/offline_render.h"
#include "common/archive/jSimpleArchive.h"
#include "common/engine/jcModule.h"
#include <gtest/gtest.h>

// Changing the amp or the cabinet changes the sound, not the level by more than a player's
// touch: every amp module at its defaults, with the cabinet the editor brings along with it,
// plays a plucked-string DI (peak -6 dBFS) within 3 dB of the median of the rig's own amps,
// and a cabinet alone keeps a DI near the level it came in at (an amp plays at line level
// with or without one).
using namespace rigtest;

namespace
{
constexpr double phraseSeconds = 1.0, measuredPart = 0.5;

struct shippedAmp
{
    juce::String name, uuid, cabinet, microphone;
    bool rig = false;   // one of the rig's own amps (modules/Amplifiers)
};

std::vector<shippedAmp> shippedAmps()
{
    std::vector<shippedAmp> out;
    const auto modules = sharedFolder().getChildFile("modules");
    for (const auto& f : modules.findChildFiles(juce::File::findFiles, true, "*.sa"))
    {
        jSimpleArchive archive(f.getFullPathName());
        const auto meta = archive.loadXml("meta.xml");
        // the clone player's level is the level of the clone it plays
        if (meta == nullptr || meta->getStringAttribute("type") != "Amps"
            || meta->getStringAttribute("name") == "Belvotrix Player")
            continue;
        out.push_back({ meta->getStringAttribute("name"), meta->getStringAttribute("UUID"),
                        meta->getStringAttribute("rir2cab"), meta->getStringAttribute("rir2mike"),
                        f.getParentDirectory().getFileName() == "Amplifiers" });
    }
    return out;
}

jcModule* insertCabinet(rigEngine& e, const juce::String& cabinet, const juce::String& microphone)
{
    auto* cab = e->insertModule(nullptr, jcEngine::speakerUuids[3], 0, 1, {}, {}, -1, false, false);
    if (cab != nullptr)
    {
        cab->setCircuitParameter("cab_name", cabinet);
        cab->setCircuitParameter("mike_name", microphone);
    }
    return cab;
}

// The amp with the cabinet it names (the profiler, naming none, plays the cabinet it
// imitates); a module that cannot be inserted plays silence.
take ampWithCabinet(const shippedAmp& a, const std::vector<float>& phrase)
{
    rigEngine e(128);
    if (e->insertModule(nullptr, a.uuid, 0, 1, {}, {}, -1, false, false) == nullptr)
        return {};
    if (a.cabinet.isNotEmpty() && insertCabinet(e, a.cabinet, a.microphone) == nullptr)
        return {};
    renderAsBounce(*e);
    return e.play(phrase, measuredPart);
}

TEST(AmpModuleLevels, EveryAmpPlaysNearTheRigAmpsMedian)
{
    constexpr double toleranceDb = 3.0;
    const auto amps = shippedAmps();
    ASSERT_GE(amps.size(), 50u) << "the amp modules are missing from the shared data folder";
    const auto phrase = guitarDi(phraseSeconds, -6.0);
    std::vector<double> levels, peaks, rigLevels;
    for (const auto& a : amps)
    {
        const auto t = ampWithCabinet(a, phrase);
        levels.push_back(dB(t.rms));
        peaks.push_back(t.peak);
        if (a.rig)
            rigLevels.push_back(levels.back());
    }
    ASSERT_GE(rigLevels.size(), 6u);
    const double middle = median(rigLevels);
    juce::String table, faults;
    for (size_t i = 0; i < amps.size(); ++i)
    {
        table << amps[i].name << " (" << (amps[i].cabinet.isEmpty() ? "own cabinet" : amps[i].cabinet)
              << "): " << juce::String(levels[i], 1) << " dB RMS, peak " << juce::String(peaks[i], 2) << "\n";
        if (std::abs(levels[i] - middle) > toleranceDb)
            faults << amps[i].name << ": " << juce::String(levels[i] - middle, 1) << " dB from the rig amps\n";
    }
    std::cout << "rig amps' median " << middle << " dB RMS\n" << table;
    EXPECT_TRUE(faults.isEmpty()) << faults;
}

// Partials spread evenly on a log scale over a guitar's mid band, 400 Hz to 2 kHz, at equal
// levels and scattered phases (a steady tone, far below the engine's limiter).
std::vector<float> midBand(double seconds)
{
    constexpr int partials = 9;
    std::vector<float> x((size_t) (seconds * rate));
    for (int k = 0; k < partials; ++k)
    {
        const double hz = 400.0 * std::pow(5.0, k / (partials - 1.0)), phase = 2.4 * k;
        for (size_t n = 0; n < x.size(); ++n)
            x[n] += (float) (0.02 * std::sin(2.0 * juce::MathConstants<double>::pi * hz * (double) n / rate + phase));
    }
    return x;
}

// Each cabinet with each microphone, at its default position, plays the mid band at about
// the level it came in at, and a guitar cabinet keeps a DI's RMS within a few dB (a bass
// cabinet's low bump lifts a guitar's low strings, so the DI's bound holds for the guitar
// cabinets): the cabinets differ in tone, not by a level the amps must make up.
TEST(CabinetLevel, MidBandAndGuitarKeepTheirLevelThroughEveryCabinet)
{
    constexpr double midBandToleranceDb = 3.0, diToleranceDb = 5.0;
    const std::pair<const char*, bool> cabinets[] = { { "1x12 Open Back", true }, { "2x12 Open Back", true },
                                                      { "2x12 Closed", true },    { "4x12 Closed", true },
                                                      { "4x10 Bass", false },     { "1x15 Bass", false } };
    const char* const microphones[] = { "Dynamic 57", "Condenser 87", "Ribbon 121" };
    // the DI quiet enough that no cabinet's output reaches the engine's limiter
    const auto di = guitarDi(phraseSeconds, -18.0), tone = midBand(phraseSeconds);
    const double diIn = dB(rigEngine(128).play(di, measuredPart).rms),
                 toneIn = dB(rigEngine(128).play(tone, measuredPart).rms);
    juce::String table, faults;
    for (const auto& [cabinet, guitar] : cabinets)
        for (const auto* microphone : microphones)
        {
            double change[2] {};
            for (int k = 0; k < 2; ++k)
            {
                rigEngine e(128);
                ASSERT_NE(insertCabinet(e, cabinet, microphone), nullptr);
                renderAsBounce(*e);
                change[k] = dB(e.play(k == 0 ? tone : di, measuredPart).rms) - (k == 0 ? toneIn : diIn);
            }
            const juce::String row = juce::String(cabinet) + " / " + microphone + ": mid band "
                                     + juce::String(change[0], 1) + " dB, DI " + juce::String(change[1], 1) + " dB\n";
            table << row;
            if (std::abs(change[0]) > midBandToleranceDb || (guitar && std::abs(change[1]) > diToleranceDb))
                faults << row;
        }
    std::cout << table;
    EXPECT_TRUE(faults.isEmpty()) << faults;
}
}   // namespace
