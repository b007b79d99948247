#include "tests/default_rig/rig_fixture.h"
#include "tests/support/face_controls.h"
#include "tests/support/offline_render.h"
#include "common/archive/jSimpleArchive.h"
#include "common/engine/jcModule.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>

// Every tone control on an amp's face moves its band the way its name says: turned from the
// bottom of its travel to the top through the face's own message, Bass lifts the lows against
// the highs, Treble and Bright the highs against the lows, Mid the middle, Presence the top,
// Deep and Resonance the lowest octaves.
using namespace rigtest;

namespace toneControls
{
constexpr int block = 64;
// Each setting plays 1 s before it is measured: a netlist amp re-solves its stages after a change
// and glides or cross-fades to them over 0.9 s.
constexpr double toneDb = -60.0, settleSeconds = 1.0, measuredSeconds = 0.25;

struct shippedAmp
{
    juce::String file, name, uuid;
    std::vector<pedalFaceControl> controls;
};

std::vector<shippedAmp> shippedAmps()
{
    std::vector<shippedAmp> out;
    for (const auto& [f, path, meta] : shippedArchives())
    {
        if (meta->getStringAttribute("type") != "Amps")
            continue;
        jSimpleArchive archive(f.getFullPathName());
        out.push_back(
            { path, meta->getStringAttribute("name"), meta->getStringAttribute("UUID"), pedalFaceControls(archive) });
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.file < b.file; });
    return out;
}

// The bands a tone control moves and the bands it is heard against (the tones of the test
// signal): the lows, the middle, the highs, the top. A passive stack's mid pot also lifts the
// treble's return, so Mid is heard against the lows alone; a bass amp's bass acts above its
// lowest octave, so Bass is heard from 97 Hz up; a presence network in the feedback may reach
// down to a few hundred hertz (the Demon's), so Presence is heard against the lows.
struct toneRule
{
    const char* control;
    std::vector<double> band, against;
};
const toneRule rules[] = {
    { "Bass", { 97, 151, 233 }, { 2069, 3203, 4957 } },  { "Treble", { 3203, 4957, 7681 }, { 97, 151, 233 } },
    { "Mid", { 233, 359, 557, 863, 1337 }, { 63, 97 } }, { "Middle", { 233, 359, 557, 863, 1337 }, { 63, 97 } },
    { "Presence", { 4957, 7681 }, { 151, 233, 359 } },   { "Bright", { 3203, 4957, 7681 }, { 151, 233, 359 } },
    { "Deep", { 63, 97, 151 }, { 863, 1337 } },          { "Resonance", { 63, 97, 151 }, { 863, 1337 } },
};
const double testTones[] = { 63, 97, 151, 233, 359, 557, 863, 1337, 2069, 3203, 4957, 7681 };

// A control that acts on one channel of its amp alone is heard there.
struct heardOn
{
    const char *amp, *control, *selector;
    int value;
};
const heardOn channelOf[] = { { "KR77 Lead", "Bright", "Channel", 0 } };

// Twelve tones from 63 Hz to 7.7 kHz, each far below where a stage clips.
std::vector<float> tones(double seconds)
{
    std::vector<float> x((size_t) (seconds * rate));
    const double a = std::pow(10.0, toneDb / 20.0);
    for (size_t k = 0; k < std::size(testTones); ++k)
        for (size_t n = 0; n < x.size(); ++n)
            x[n] += (float) (a
                             * std::sin(2.0 * juce::MathConstants<double>::pi * testTones[k] * (double) n / rate
                                        + 2.4 * (double) k));
    return x;
}

// The level (dB) of one frequency over the last `length` samples, Hann-windowed.
double lineDb(const std::vector<float>& y, size_t length, double hz)
{
    const size_t from = y.size() - length;
    double re = 0.0, im = 0.0, w = 0.0;
    for (size_t n = 0; n < length; ++n)
    {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi * (double) n / (double) length);
        const double phase = 2.0 * juce::MathConstants<double>::pi * hz * (double) (from + n) / rate;
        re += hann * y[from + n] * std::cos(phase);
        im += hann * y[from + n] * std::sin(phase);
        w += hann;
    }
    return dB(2.0 * std::sqrt(re * re + im * im) / w);
}

// The level of each test tone with the control at one value, set as the face sets it.
std::map<double, double> linesAt(rigEngine& e, jcModule& amp, const pedalFaceControl& k, double value)
{
    static const auto signal = tones(settleSeconds + measuredSeconds);
    amp.sendGuiCommand(k.name, value);
    const auto t = e.play(signal, measuredSeconds);
    std::map<double, double> lines;
    for (const double hz : testTones)
        lines[hz] = lineDb(t.samples, (size_t) (measuredSeconds * rate), hz);
    return lines;
}

double meanChange(const std::map<double, double>& low, const std::map<double, double>& high,
                  const std::vector<double>& tonesOf)
{
    double sum = 0.0;
    for (const double hz : tonesOf)
        sum += high.at(hz) - low.at(hz);
    return sum / (double) tonesOf.size();
}

// The rule of a control by its name, the channel prefix of a multi-channel amp's own row
// ("Ch2 Bass") aside; the channel it names in `channel` (-1: none).
const toneRule* ruleOf(const juce::String& name, int& channel)
{
    channel = -1;
    auto base = name;
    if (name.startsWith("Ch") && name.containsChar(' '))
    {
        channel = name.substring(2).getIntValue() - 1;
        base = name.fromFirstOccurrenceOf(" ", false, false);
    }
    for (const auto& r : rules)
        if (base == r.control)
            return &r;
    return nullptr;
}

// Every tone control of every amp module, from the bottom of its travel to the top: its
// band rises at least 1 dB against the bands it is heard against (a control that moves its
// band the wrong way, or not at all, fails).
TEST(AmpToneControls, EveryToneControlMovesItsBandTheWayItsNameSays)
{
    constexpr double leastChangeDb = 1.0;
    const auto amps = shippedAmps();
    ASSERT_GE(amps.size(), 50u) << "the amp modules are missing from the shared data folder";
    juce::String table, faults;
    int checked = 0;
    for (const auto& a : amps)
    {
        rigEngine e(block);
        auto* amp = e->insertModule(nullptr, a.uuid, 0, 1, {}, {}, -1, false, false);
        ASSERT_NE(amp, nullptr) << a.file;
        renderAsBounce(*e);
        for (const auto& k : a.controls)
        {
            int channel = -1;
            const auto* r = ruleOf(k.name, channel);
            if (r == nullptr)
                continue;
            juce::String selector = channel >= 0 ? "Channel" : "";
            for (const auto& h : channelOf)
                if (a.name == h.amp && k.name == h.control)
                    selector = h.selector, channel = h.value;
            const auto before = amp->getValue(k.name), selected = amp->getValue(selector);
            if (selector.isNotEmpty())
                amp->sendGuiCommand(selector, channel);
            const auto low = linesAt(e, *amp, k, k.min), high = linesAt(e, *amp, k, k.max);
            amp->sendGuiCommand(k.name, before);
            if (selector.isNotEmpty())
                amp->sendGuiCommand(selector, selected);
            const double change = meanChange(low, high, r->band) - meanChange(low, high, r->against);
            ++checked;
            const juce::String row = a.name + " " + k.name + ": " + juce::String(change, 1) + " dB\n";
            table << row;
            if (! (change >= leastChangeDb))
                faults << row;
        }
    }
    std::cout << table;
    EXPECT_GT(checked, 150);
    EXPECT_TRUE(faults.isEmpty()) << faults;
}
// Presence, in the power stage's feedback, lifts the top against the middle: 6 kHz against 1 kHz
// (the two tones alone), turned from 0 to 1 through the face, at a level every stage plays small
// and at -40 dBFS, on every amp's default channel and on each channel of the amps below. A lead
// channel that reaches its power stage hot enough to clip it at any level leaves the presence
// nothing to shape (the KR77 Lead's lead channel moved 6 kHz by -0.2 dB against 1 kHz).
struct presenceChannel
{
    const char* amp;
    int channel;
    double leastDb;
};
// Its network (10 kOhm pot, 133 nF) is a shelf of about 5 dB: several decibels is the goal. The
// 92DualRectifier's one Presence knob once set its first channel's alone (0.0 dB on the other two);
// 4.1 and 3.4 dB today against the first channel's 4.1 (a regression guard).
const presenceChannel presenceChannels[] = { { "KR77 Lead", 0, 3.0 },
                                             { "KR77 Lead", 1, 3.0 },
                                             { "moldaven_92DualRectifier Amp", 1, 2.0 },
                                             { "moldaven_92DualRectifier Amp", 2, 2.0 } };
// Elsewhere the right way at least: the Demon's and the ACM 900's presence lift 1 kHz nearly as
// much as 6 kHz (under 1 dB between them today; a regression guard).
constexpr double presenceLeastDb = 0.5;

TEST(AmpToneControls, PresenceLiftsSixKilohertzAgainstOneOnEachChannel)
{
    juce::String table, faults;
    int checked = 0;
    for (const auto& a : shippedAmps())
    {
        if (std::none_of(a.controls.begin(), a.controls.end(), [](const auto& k) { return k.name == "Presence"; }))
            continue;
        std::vector<presenceChannel> cases { { nullptr, -1, presenceLeastDb } };
        for (const auto& c : presenceChannels)
            if (a.name == c.amp)
                cases.push_back(c);
        for (const auto& c : cases)
        {
            rigEngine e(block);
            auto* amp = e->insertModule(nullptr, a.uuid, 0, 1, {}, {}, -1, false, false);
            ASSERT_NE(amp, nullptr) << a.file;
            renderAsBounce(*e);
            if (c.channel >= 0)
                amp->sendGuiCommand("Channel", c.channel);
            juce::String row = a.name + (c.channel >= 0 ? " channel " + juce::String(c.channel) : juce::String()) + ":";
            bool fault = false;
            for (const double levelDb : { -70.0, -40.0 })
            {
                std::vector<float> x((size_t) ((settleSeconds + measuredSeconds) * rate));
                for (size_t n = 0; n < x.size(); ++n)
                    for (const double hz : { 1000.0, 6000.0 })
                        x[n] += (float) (std::pow(10.0, levelDb / 20.0)
                                         * std::sin(2.0 * juce::MathConstants<double>::pi * hz * (double) n / rate
                                                    + hz / 1000.0));
                double lift[2] = {};
                for (const double presence : { 0.0, 1.0 })
                {
                    amp->sendGuiCommand("Presence", presence);
                    const auto t = e.play(x, measuredSeconds);
                    const auto length = (size_t) (measuredSeconds * rate);
                    const double sign = presence > 0.5 ? 1.0 : -1.0;
                    lift[0] += sign * lineDb(t.samples, length, 1000.0);
                    lift[1] += sign * lineDb(t.samples, length, 6000.0);
                }
                const double change = lift[1] - lift[0];
                row << " " << juce::String(change, 1) << " dB at " << juce::String(levelDb, 0) << " dBFS";
                fault = fault || ! (change >= c.leastDb);
                ++checked;
            }
            table << row << "\n";
            if (fault)
                faults << row << "\n";
        }
    }
    std::cout << table;
    EXPECT_GE(checked, 60);
    EXPECT_TRUE(faults.isEmpty()) << faults;
}
}   // namespace toneControls
