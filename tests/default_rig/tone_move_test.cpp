#include "tests/default_rig/rig_fixture.h"
#include "tests/support/offline_render.h"
#include "common/archive/jSimpleArchive.h"
#include "common/engine/jcModule.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

// Turning a tone knob of a netlist amp while it plays sounds like turning a real amp's knob:
// the sound goes from the old setting to the new one, with no surge on the way. Through the
// face's own message, a move of Bass, Mid or Treble from the middle of its travel to an end
// keeps every 50 ms of the output within a decibel and a half of the louder of the two
// settings held.
using namespace rigtest;

namespace toneMoves
{
constexpr int block = 64;
constexpr double beforeSeconds = 1.5, afterSeconds = 4.0, windowSeconds = 0.05;

// A steady chord: three tones at -30 dBFS and their fifths, well inside the amp's drive.
std::vector<float> chord(double seconds)
{
    const double hz[] = { 110.0, 165.0, 220.0, 330.0, 440.0, 660.0 };
    std::vector<float> x((size_t) (seconds * rate));
    for (size_t k = 0; k < std::size(hz); ++k)
        for (size_t n = 0; n < x.size(); ++n)
            x[n] += (float) (0.03
                             * std::sin(2.0 * juce::MathConstants<double>::pi * hz[k] * (double) n / rate
                                        + 1.3 * (double) k));
    return x;
}

// The RMS (dB) of each window of the samples from `from` on.
std::vector<double> windowLevels(const std::vector<float>& y, size_t from)
{
    const auto w = (size_t) (windowSeconds * rate);
    std::vector<double> out;
    for (size_t start = from; start + w <= y.size(); start += w)
    {
        double sum = 0.0;
        for (size_t n = start; n < start + w; ++n)
            sum += (double) y[n] * y[n];
        out.push_back(dB(std::sqrt(sum / (double) w)));
    }
    return out;
}

jcModule* insertAmp(rigEngine& e, const juce::String& file)
{
    jSimpleArchive archive(sharedFolder().getChildFile("modules/" + file).getFullPathName());
    const auto meta = archive.loadXml("meta.xml");
    if (meta == nullptr)
        return nullptr;
    auto* amp = e->insertModule(nullptr, meta->getStringAttribute("UUID"), 0, 1, {}, {}, -1, false, false);
    renderAsBounce(*e);
    return amp;
}

// The level (dB) the amp settles at with the control held at a value from the start.
double heldLevel(const juce::String& file, const juce::String& control, double value)
{
    rigEngine e(block);
    auto* amp = insertAmp(e, file);
    if (amp == nullptr)
        return -300.0;
    amp->sendGuiCommand(control, value);
    const auto t = e.play(chord(beforeSeconds + afterSeconds), 1.0);
    return dB(t.rms);
}

struct moveCase
{
    const char* file;
    const char* control;
    double to;
};

TEST(AmpToneMoves, ATurnedToneKnobGoesToItsNewLevelWithoutASurge)
{
    constexpr double surgeDb = 1.5;
    const moveCase moves[] = {
        { "Amplifiers/Demon.sa", "Treble", 0.0 },     { "Amplifiers/Demon.sa", "Treble", 1.0 },
        { "Amplifiers/Demon.sa", "Bass", 0.0 },       { "Amplifiers/Demon.sa", "Bass", 1.0 },
        { "Amplifiers/Demon.sa", "Mid", 0.0 },        { "Amplifiers/Demon.sa", "Mid", 1.0 },
        { "Amplifiers/KR77 Lead.sa", "Treble", 0.0 }, { "Amplifiers/ACM 900.sa", "Bass", 1.0 },
        { "Amplifiers/Basic 100.sa", "Mid", 1.0 },    { "Amplifiers/Ordo V.sa", "Treble", 0.0 },
    };
    juce::String table, faults;
    for (const auto& m : moves)
    {
        rigEngine e(block);
        auto* amp = insertAmp(e, m.file);
        ASSERT_NE(amp, nullptr) << m.file;
        const auto input = chord(beforeSeconds + afterSeconds);
        std::vector<float> first(input.begin(), input.begin() + (long) (beforeSeconds * rate)),
            second(input.begin() + (long) (beforeSeconds * rate), input.end());
        e.play(first, 0.1);
        const auto from = amp->getValue(m.control);
        amp->sendGuiCommand(m.control, m.to);
        const auto after = e.play(second, 1.0);
        const double loudest =
            std::max(heldLevel(m.file, m.control, (double) from), heldLevel(m.file, m.control, m.to));
        const auto levels = windowLevels(after.samples, 0);
        const double worst = *std::max_element(levels.begin(), levels.end());

        const juce::String row = juce::String(m.file) + " " + m.control + " -> " + juce::String(m.to) + ": loudest "
                                 + juce::String(worst - loudest, 1) + " dB over the louder setting held\n";
        table << row;
        if (worst > loudest + surgeDb)
            faults << row;
    }
    std::cout << table;
    EXPECT_TRUE(faults.isEmpty()) << faults;
}
}   // namespace toneMoves
