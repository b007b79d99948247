#include "tests/default_rig/rig_fixture.h"
#include "tests/support/guitar_kinds.h"
#include "tests/support/guitar_signal.h"
#include "common/archive/jSimpleArchive.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>

// The factory bank as a recording engineer hears it on a plucked-string DI (peak -6 dBFS,
// and 24 dB lower): every preset near the bank's median level, none at the output
// limiter, and each compressing the 24 dB step as its style word says; and the same on guitars
// of other kinds with a 12 dB step, with the low end of each near the bank's.
using namespace rigtest;

namespace
{
constexpr int levelBlock = 128;
constexpr double diSeconds = 2.0, measuredSeconds = 1.0, quieterDb = 24.0, limiter = 0.75;

struct presetMeasurement
{
    juce::String name, style;
    double stepDb = quieterDb;   // how much quieter the quiet take is played
    double loudDb = -300.0, quietDb = -300.0, peak = 0.0;
    double lowDb = 0.0;   // the energy below 80 Hz re the whole take's
    double topDb = 0.0;   // the energy above 6 kHz re the whole take's
    double compression() const { return stepDb - (loudDb - quietDb); }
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
            take t;
            if (! playFactoryPreset(p, k == 0 ? loud : quiet, measuredSeconds, levelBlock, t))
                break;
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

// The compression a style word stands for, by the step it is measured on: [low, high) in dB.
// Clean follows the guitar, crunch compresses part of the step and a lead most of it; an ambient
// sound is not saturated. The bands are the bank's goals, not fitted bounds.
struct styleBand
{
    double stepDb;
    const char* style;
    double low, high;
};
// clang-format off
const styleBand styleBands[] = {
    { 24.0, "clean", -1.0, 3.0 },
    { 24.0, "crunch", 3.0, 12.0 },
    { 24.0, "lead", 12.0, 99.0 },
    { 24.0, "high gain", 12.0, 99.0 },
    { 12.0, "clean", -1.0, 2.5 },
    { 12.0, "crunch", 2.5, 8.0 },
    { 12.0, "lead", 8.0, 99.0 },
    { 12.0, "high gain", 8.0, 99.0 },
    { 12.0, "ambient", -1.0, 10.0 },
};
// clang-format on

juce::String styleFaults(const std::vector<presetMeasurement>& measured)
{
    juce::String faults;
    for (const auto& m : measured)
        for (const auto& b : styleBands)
            if (b.stepDb == m.stepDb && m.style == b.style && (m.compression() < b.low || m.compression() >= b.high))
                faults << m.name << ": " << juce::String(m.compression(), 1) << " dB of compression on a "
                       << juce::String(m.stepDb, 0) << " dB step for " << m.style << "\n";
    return faults;
}

TEST(FactoryBankSound, CompressionMatchesTheStyleWord)
{
    ASSERT_GE(bank().size(), 50u);
    EXPECT_TRUE(styleFaults(bank()).isEmpty()) << styleFaults(bank());
}

// The bank on guitars of other kinds (guitar_kinds.h): the level trims are fitted on the first
// two; the others are held out. The 3 dB and the limiter are the bank's goals, not fitted bounds.
class BankOnGuitars : public ::testing::TestWithParam<guitarKind>
{
};

// The energy beyond a corner re the whole, in dB: second-order sections of the given quality
// factors at the corner in a row, low-pass (the energy below) or high-pass (above).
double bandShareDb(const std::vector<float>& x, double hz, bool above, std::initializer_list<double> qualities)
{
    struct section
    {
        double b0, b1, a1, a2, z[4];
    };
    std::vector<section> sections;
    const double w = 2 * M_PI * hz / rate, c = std::cos(w);
    for (const double q : qualities)
    {
        const double alpha = std::sin(w) / (2 * q), a0 = 1 + alpha, edge = (above ? 1 + c : 1 - c) / 2 / a0;
        sections.push_back({ edge, (above ? -2 : 2) * edge, -2 * c / a0, (1 - alpha) / a0, {} });
    }
    double band = 0, all = 1e-30;
    for (const float v : x)
    {
        double y = v;
        for (auto& f : sections)
        {
            const double out = f.b0 * y + f.b1 * f.z[0] + f.b0 * f.z[1] - f.a1 * f.z[2] - f.a2 * f.z[3];
            f.z[1] = f.z[0], f.z[0] = y, f.z[3] = f.z[2], f.z[2] = out;
            y = out;
        }
        band += y * y, all += (double) v * v;
    }
    return 10 * std::log10(std::max(band, 1e-30) / all);
}

// The energy below 80 Hz re the whole, in dB: two second-order 80 Hz low-passes in a row.
double lowEndDb(const std::vector<float>& x)
{
    return bandShareDb(x, 80.0, false, { M_SQRT1_2, M_SQRT1_2 });
}

// The energy above 6 kHz re the whole, in dB: an eighth-order Butterworth high-pass at 6 kHz, 20 dB
// down at 4.5 kHz, so the strong band under it hardly leaks in.
double topEndDb(const std::vector<float>& x)
{
    return bandShareDb(x, 6000.0, true, { 0.5098, 0.6013, 0.9000, 2.5629 });
}

// The guitar's own loud take and the same take this much quieter, for the compression by style.
constexpr double guitarStepDb = 12.0;

// Every preset rendered once per guitar, loud and one step quieter, for the checks below.
const std::vector<presetMeasurement>& bankOn(const guitarKind& g)
{
    static std::map<std::string, std::vector<presetMeasurement>> renders;
    auto& measured = renders[g.name];
    if (! measured.empty())
        return measured;
    const auto loud = g.di();
    auto quiet = loud;
    for (auto& v : quiet)
        v *= (float) std::pow(10.0, -guitarStepDb / 20.0);
    for (const auto& p : factoryPresets())
    {
        presetMeasurement m { p.name, styleOf(p), guitarStepDb };
        for (const bool isLoud : { true, false })
        {
            take t;
            if (! playFactoryPreset(p, isLoud ? loud : quiet, diMeasuredSeconds, levelBlock, t))
            {
                ADD_FAILURE() << p.name << " does not load";
                break;
            }
            (isLoud ? m.loudDb : m.quietDb) = dB(t.rms);
            if (! isLoud)
                continue;
            for (const float v : t.samples)
                m.peak = std::max(m.peak, (double) std::abs(v));
            m.lowDb = lowEndDb(t.samples);
            m.topDb = topEndDb(t.samples);
        }
        measured.push_back(m);
    }
    return measured;
}

TEST_P(BankOnGuitars, PresetsShareOneLevelBelowTheLimiter)
{
    const auto& measured = bankOn(GetParam());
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

// The guitar presets' low end: the share of energy below 80 Hz within 8 dB of the guitar presets'
// median (a goal, not a fitted bound); the bass presets are a family of their own and left out.
TEST_P(BankOnGuitars, LowEndNearTheGuitarPresetsMedian)
{
    const auto& measured = bankOn(GetParam());
    ASSERT_GE(measured.size(), 50u);
    std::vector<double> lows;
    for (const auto& m : measured)
        if (m.style != "bass")
            lows.push_back(m.lowDb);
    const double middle = median(lows);
    juce::String table, faults;
    for (const auto& m : measured)
        if (m.style != "bass")
        {
            table << m.name << ": " << juce::String(m.lowDb, 1) << " dB below 80 Hz ("
                  << juce::String(m.lowDb - middle, 1) << ")\n";
            if (std::abs(m.lowDb - middle) > 8.0)
                faults << m.name << ": " << juce::String(m.lowDb - middle, 1) << " dB from the median below 80 Hz\n";
        }
    std::cout << table << GetParam().name << ": median " << juce::String(middle, 1) << " dB below 80 Hz\n";
    EXPECT_TRUE(faults.isEmpty()) << faults;
}

// The distorted presets' top end: a mic'd cabinet rolls a distorted sound's top off as it does a
// clean one's. On every guitar each crunch, lead and high-gain preset, and their median, keeps no
// more than 5 dB more of its energy above 6 kHz than the clean presets' median (the goal, not a
// fitted bound). A clipping stage makes a top the guitar lacks, most of all on the dark humbuckers,
// whose clean takes keep next to nothing above 6 kHz; only the excess is a fault, as a clean sound's
// top follows the guitar's and a saturated one's hardly does.
TEST_P(BankOnGuitars, DistortedTopEndNearTheCleanPresets)
{
    constexpr double bound = 5.0;
    const auto& measured = bankOn(GetParam());
    ASSERT_GE(measured.size(), 50u);
    const auto distorted = [](const presetMeasurement& m) {
        return m.style == "crunch" || m.style == "lead" || m.style == "high gain";
    };
    std::vector<double> cleans, tops;
    for (const auto& m : measured)
    {
        if (m.style == "clean")
            cleans.push_back(m.topDb);
        if (distorted(m))
            tops.push_back(m.topDb);
    }
    ASSERT_GE(cleans.size(), 10u);
    ASSERT_GE(tops.size(), 20u);
    const double clean = median(cleans);
    juce::String table, faults;
    for (const auto& m : measured)
        if (distorted(m))
        {
            table << m.name << ": " << juce::String(m.topDb, 1) << " dB above 6 kHz ("
                  << juce::String(m.topDb - clean, 1) << ")\n";
            if (m.topDb - clean > bound)
                faults << m.name << ": " << juce::String(m.topDb - clean, 1)
                       << " dB more of its energy above 6 kHz than the clean presets' median\n";
        }
    if (median(tops) - clean > bound)
        faults << "the distorted presets' median: " << juce::String(median(tops) - clean, 1)
               << " dB more of its energy above 6 kHz than the clean presets'\n";
    std::cout << table << GetParam().name << ": clean presets' median " << juce::String(clean, 1)
              << " dB above 6 kHz, distorted presets' " << juce::String(median(tops), 1) << "\n";
    EXPECT_TRUE(faults.isEmpty()) << faults;
}

// The style words on each guitar's own take and the take 12 dB lower.
TEST_P(BankOnGuitars, CompressionMatchesTheStyleWord)
{
    const auto& measured = bankOn(GetParam());
    ASSERT_GE(measured.size(), 50u);
    EXPECT_TRUE(styleFaults(measured).isEmpty()) << styleFaults(measured);
}

INSTANTIATE_TEST_SUITE_P(FactoryBankSound, BankOnGuitars, ::testing::ValuesIn(guitarKinds),
                         [](const auto& info) { return std::string(info.param.name); });
}   // namespace
