#include "tests/default_rig/rig_fixture.h"
#include "tests/default_rig/guitar_kinds.h"
#include "tests/support/guitar_signal.h"
#include "tests/support/offline_render.h"
#include "common/archive/jSimpleArchive.h"
#include "common/engine/presetcompose.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>

// The factory bank as a recording engineer hears it on a plucked-string DI (peak -6 dBFS,
// and 24 dB lower): every preset near the bank's median level, none at the output
// limiter, and each compressing the 24 dB step as its style word says.
using namespace rigtest;

namespace
{
constexpr int levelBlock = 128;
constexpr double diSeconds = 2.0, measuredSeconds = 1.0, quieterDb = 24.0, limiter = 0.75;

struct presetMeasurement
{
    juce::String name, style;
    double loudDb = -300.0, quietDb = -300.0, peak = 0.0;
    double compression() const { return quieterDb - (loudDb - quietDb); }
};

// The style word of a preset: its description reads "Factory <style> sound: ...".
juce::String styleOf(const factoryPreset& p)
{
    jSimpleArchive bank(sharedFolder().getChildFile("presets_packed/Factory.sa").getFullPathName());
    const auto text = bank.loadValueTree(p.id + "/meta.vt")["description"].toString();
    return text.fromFirstOccurrenceOf("Factory ", false, false).upToFirstOccurrenceOf(" sound", false, false);
}

std::vector<presetMeasurement> measureBank()
{
    std::vector<presetMeasurement> out;
    const auto loud = guitarDi(diSeconds, -6.0), quiet = guitarDi(diSeconds, -6.0 - quieterDb);
    for (const auto& p : factoryPresets())
    {
        presetMeasurement m { p.name, styleOf(p) };
        for (int k = 0; k < 2; ++k)
        {
            rigEngine e(levelBlock);
            if (! restorePresetState(*e, p.data, true, "Factory.sa", p.id))
                break;
            renderAsBounce(*e);
            const auto t = e.play(k == 0 ? loud : quiet, measuredSeconds);
            (k == 0 ? m.loudDb : m.quietDb) = dB(t.rms);
            if (k == 0)
                m.peak = *std::max_element(t.samples.begin(), t.samples.end(),
                                           [](float a, float b) { return std::abs(a) < std::abs(b); });
            m.peak = std::abs(m.peak);
        }
        out.push_back(m);
    }
    return out;
}

// Measured once for the tests below.
const std::vector<presetMeasurement>& bank()
{
    static const auto measured = measureBank();
    return measured;
}

TEST(FactoryBankSound, PresetsShareOneLevelBelowTheLimiter)
{
    ASSERT_GE(bank().size(), 50u);
    std::vector<double> levels;
    for (const auto& m : bank())
        levels.push_back(m.loudDb);
    const double middle = median(levels);
    juce::String table, faults;
    for (const auto& m : bank())
    {
        table << m.name << " (" << m.style << "): " << juce::String(m.loudDb, 1) << " dB RMS, peak "
              << juce::String(m.peak, 3) << ", compression " << juce::String(m.compression(), 1) << " dB\n";
        if (std::abs(m.loudDb - middle) > 3.0)
            faults << m.name << ": " << juce::String(m.loudDb - middle, 1) << " dB from the median\n";
        if (m.peak >= limiter)
            faults << m.name << ": reaches the output limiter\n";
    }
    std::cout << "median " << middle << " dB RMS\n" << table;
    EXPECT_TRUE(faults.isEmpty()) << faults;
}

TEST(FactoryBankSound, CompressionMatchesTheStyleWord)
{
    ASSERT_GE(bank().size(), 50u);
    // compression on the 24 dB step, by style word: [low, high)
    const std::map<juce::String, std::pair<double, double>> styles = { { "clean", { -1.0, 3.0 } },
                                                                       { "crunch", { 3.0, 12.0 } },
                                                                       { "lead", { 12.0, 99.0 } },
                                                                       { "high gain", { 12.0, 99.0 } } };
    juce::String faults;
    for (const auto& m : bank())
        if (const auto s = styles.find(m.style); s != styles.end())
            if (m.compression() < s->second.first || m.compression() >= s->second.second)
                faults << m.name << ": " << juce::String(m.compression(), 1) << " dB of compression for " << m.style
                       << "\n";
    EXPECT_TRUE(faults.isEmpty()) << faults;
}

// The bank on guitars of other kinds (guitar_kinds.h): the level trims are fitted on the first
// two; the others are held out. The 3 dB and the limiter are the bank's goals, not fitted bounds.
class BankOnGuitars : public ::testing::TestWithParam<guitarKind>
{
};

TEST_P(BankOnGuitars, PresetsShareOneLevelBelowTheLimiter)
{
    const auto di = GetParam().di();
    std::vector<presetMeasurement> measured;
    for (const auto& p : factoryPresets())
    {
        rigEngine e(levelBlock);
        ASSERT_TRUE(restorePresetState(*e, p.data, true, "Factory.sa", p.id)) << p.name;
        renderAsBounce(*e);
        const auto t = e.play(di, diMeasuredSeconds);
        presetMeasurement m { p.name, {} };
        m.loudDb = dB(t.rms);
        for (const float v : t.samples)
            m.peak = std::max(m.peak, (double) std::abs(v));
        measured.push_back(m);
    }
    ASSERT_GE(measured.size(), 50u);
    std::vector<double> levels;
    for (const auto& m : measured)
        levels.push_back(m.loudDb);
    const double middle = median(levels);
    juce::String table, faults;
    int off = 0, hits = 0;
    for (const auto& m : measured)
    {
        table << m.name << ": " << juce::String(m.loudDb, 2) << " dB RMS, peak " << juce::String(m.peak, 3) << "\n";
        if (std::abs(m.loudDb - middle) > 3.0)
            ++off, faults << m.name << ": " << juce::String(m.loudDb - middle, 1) << " dB from the median\n";
        if (m.peak >= limiter)
            ++hits, faults << m.name << ": reaches the output limiter (peak " << juce::String(m.peak, 3) << ")\n";
    }
    std::cout << table << GetParam().name << ": median " << juce::String(middle, 2) << " range "
              << juce::String(*std::min_element(levels.begin(), levels.end()), 1) << " to "
              << juce::String(*std::max_element(levels.begin(), levels.end()), 1) << ", " << off
              << " more than 3 dB off, " << hits << " at the limiter\n";
    EXPECT_TRUE(faults.isEmpty()) << faults;
}

INSTANTIATE_TEST_SUITE_P(FactoryBankSound, BankOnGuitars, ::testing::ValuesIn(guitarKinds),
                         [](const auto& info) { return std::string(info.param.name); });
}   // namespace
