#include "tests/engine_netlists/module_play.h"
#include "tests/support/archive_module_source.h"
#include "tests/support/guitar_signal.h"
#include "common/amps/moldaven/MoldavenAmp.h"
#include "common/amps/moldaven/MoldavenCatalogue.h"
#include "common/engine/jcEngine.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>

// Shipped modules played through their face's own message (the one the module view sends for
// a control), at 48 kHz in blocks of 64: what a control sets reaches the sound, every control
// on the face changes it, and a control moved over its whole travel adds no buzz and no click
// against the same control held.
#ifndef TW_BUILT_MODULES_DIR
#error "TW_BUILT_MODULES_DIR names the build's modules folder"
#endif

namespace facemoves
{
constexpr double rate = 48000.0;
constexpr int block = 64;

// A control of the pedal skin that sets a value, over its whole travel.
struct faceControl
{
    juce::String name;
    double min = 0.0, max = 1.0;
    bool integer = false;   // a switch or a selector
};

std::vector<faceControl> faceControlsOf(jSimpleArchive& archive)
{
    std::vector<faceControl> out;
    if (auto xml = archive.loadXml("gui_pedal.xml"))
        for (auto* e : xml->getChildIterator())
        {
            const auto name = e->getStringAttribute("MapName");
            if (name.isEmpty() || name == "MODULE_ENABLE"
                || ! (e->hasTagName("jControlFilmstrip") || e->hasTagName("jControlButton")))
                continue;
            faceControl c;
            c.name = name;
            c.integer = e->hasAttribute("iMax");
            c.min = c.integer ? e->getIntAttribute("iMin") : e->getDoubleAttribute("fMin", 0.0);
            c.max = c.integer ? e->getIntAttribute("iMax") : e->getDoubleAttribute("fMax", 1.0);
            out.push_back(c);
        }
    return out;
}

// Blank-separated "Name=value" words: face controls set before a take.
std::vector<std::pair<juce::String, double>> settingsOf(const char* text)
{
    std::vector<std::pair<juce::String, double>> out;
    for (const auto& word : juce::StringArray::fromTokens(text, " ", ""))
        if (word.contains("="))
            out.push_back({ word.upToFirstOccurrenceOf("=", false, false),
                            word.fromFirstOccurrenceOf("=", false, false).getDoubleValue() });
    return out;
}

struct stereo
{
    std::vector<float> left, right;
};

double rms(const std::vector<float>& v)
{
    double sum = 0.0;
    for (const float x : v)
        sum += (double) x * x;
    return std::sqrt(sum / (double) std::max<size_t>(v.size(), 1));
}

// RMS of a - b over the RMS of the louder of the two.
double relativeDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    std::vector<float> d(std::min(a.size(), b.size()));
    for (size_t n = 0; n < d.size(); ++n)
        d[n] = a[n] - b[n];
    return rms(d) / std::max({ rms(a), rms(b), 1e-12 });
}

// Energy above 12 kHz.
double energyAbove12k(const std::vector<float>& y)
{
    moduleplay::highPass12k hp(rate);
    double energy = 0.0;
    for (const float v : y)
    {
        const double x = hp.process(v);
        energy += x * x;
    }
    return energy;
}

// A shipped module alone in the engine, played and set as the editor sets it.
class FaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        moduleplay::setUpArchivePlay(messages);
        shared = std::make_unique<ownShared::scope>();
        ASSERT_TRUE(shared->isValid());
    }
    void TearDown() override
    {
        // the engine goes before the shared folder it may write to
        module = nullptr;
        engine.reset();
        shared.reset();
    }

    // Inserts the module of `file` alone in a new engine (in the amps sub-chain, as a fresh
    // insert: its archive's own channel use) and sets `settings` through the face.
    void open(const juce::String& file, const char* settings = "")
    {
        module = nullptr;
        engine.reset();
        auto inserted = moduleplay::insertArchive(source, juce::File(TW_BUILT_MODULES_DIR).getChildFile(file), block);
        engine = std::move(inserted.engine);
        module = inserted.module;
        ASSERT_TRUE(inserted.problem.isEmpty()) << inserted.problem;
        jSimpleArchive archive(source.file.getFullPathName());
        controls = faceControlsOf(archive);
        for (const auto& [name, value] : settingsOf(settings))
            send(name, value);
    }

    const faceControl* control(const juce::String& name) const
    {
        for (const auto& c : controls)
            if (c.name == name)
                return &c;
        return nullptr;
    }

    // The face's message for a control, then a wait until the parameter thread holds no work
    // for the module.
    void send(const juce::String& name, double value) { moduleplay::sendAndWait(*engine, *module, name, value); }

    // Plays `input` (repeated) for `samples` and keeps what comes out from sample `from` on;
    // `atBlock(n)` runs before the block that starts at sample n - from.
    // `rightInput`, where given, plays on the right side instead of `input`.
    template <typename F>
    stereo play(const std::vector<float>& input, int samples, int from, F&& atBlock,
                const std::vector<float>* rightInput = nullptr)
    {
        std::vector<float> left(block), right(block);
        float* channels[] = { left.data(), right.data() };
        const auto& other = rightInput != nullptr ? *rightInput : input;
        stereo out;
        for (int start = 0; start < samples; start += block)
        {
            atBlock(start - from);
            for (int n = 0; n < block; ++n)
            {
                left[(size_t) n] = input[(size_t) (start + n) % input.size()];
                right[(size_t) n] = other[(size_t) (start + n) % other.size()];
            }
            engine->processEngineBlock(channels, block);
            if (start >= from)
            {
                out.left.insert(out.left.end(), left.begin(), left.end());
                out.right.insert(out.right.end(), right.begin(), right.end());
            }
        }
        return out;
    }
    stereo play(const std::vector<float>& input, int samples, int from = 0)
    {
        return play(input, samples, from, [](int) {});
    }

    juce::StringArray messages;
    std::unique_ptr<ownShared::scope> shared;
    archiveModuleSource source;
    std::unique_ptr<jcEngine> engine;
    jcModule* module = nullptr;
    std::vector<faceControl> controls;
};

// The guitar DI (plucked notes at -20 dBFS RMS, 2 s, repeating) and a steady 440 Hz sine at
// its level (220 cycles in 0.5 s, so it repeats seamlessly).
const std::vector<float>& guitar()
{
    static const auto v = pluckedGuitarSignal(2.0, 0.1, rate);
    return v;
}
// Half a second of a sine at the DI's level (a whole number of cycles at `hz`).
std::vector<float> steadySine(double hz)
{
    std::vector<float> s((size_t) (rate / 2));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = (float) (0.1 * std::sqrt(2.0) * std::sin(2.0 * juce::MathConstants<double>::pi * hz * i / rate));
    return s;
}
const std::vector<float>& sine()
{
    static const auto v = steadySine(440.0);
    return v;
}

// What the right side plays where the two sides differ: the guitar half a phrase on (other
// notes, other attacks) and a sine at 330 Hz (another period for a pitch detector).
const std::vector<float>& otherSide(const std::vector<float>& input)
{
    static const auto guitarRight = [] {
        const auto& g = guitar();
        std::vector<float> s(g.size());
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = g[(i + g.size() / 2) % g.size()];
        return s;
    }();
    static const auto sineRight = steadySine(330.0);
    return &input == &guitar() ? guitarRight : sineRight;
}

// ---------------------------------------------------------------- what the face sets is played

using ShippedModuleFace = FaceTest;

// Time, Mix and Feedback set through the face in silence, then one impulse: the dry path is
// gone at Mix 1, the one echo stands at the new time, none at the built-in 300 ms (a module
// asleep in silence once kept its glides and crossfades for the next note).
TEST_F(ShippedModuleFace, ZylDelayPlaysTheTimeAndMixSetOnItsFace)
{
    open("ZYL Delay.sa", "Time=1000 Mix=1 Feedback=0");
    ASSERT_NE(control("Time"), nullptr);
    std::vector<float> silence((size_t) block, 0.0f);
    play(silence, (int) rate);   // every glide and crossfade ends
    std::vector<float> impulse((size_t) (1.5 * rate), 0.0f);
    impulse[0] = 0.5f;
    const auto out = play(impulse, (int) impulse.size());
    const auto peakAround = [&](double ms) {
        const int at = (int) (ms * 0.001 * rate);
        float peak = 0.0f;
        for (int n = std::max(0, at - 480); n < at + 480; ++n)
            peak = std::max({ peak, std::abs(out.left[(size_t) n]), std::abs(out.right[(size_t) n]) });
        return peak;
    };
    EXPECT_LT(std::max(std::abs(out.left[0]), std::abs(out.right[0])), 0.01f) << "the dry impulse at Mix 1";
    EXPECT_LT(peakAround(300.0), 0.01f) << "an echo at the built-in 300 ms";
    EXPECT_GT(peakAround(1000.0), 0.1f) << "the echo at the 1000 ms set";
    EXPECT_TRUE(messages.isEmpty()) << messages.joinIntoString("\n");
}

// ---------------------------------------------------------------- every control on the face acts

// A module set where each of its face controls should act (a crusher's bit modes with its
// bits down and mixed in, a delay's repeats up, a panner deep), each control then held at
// the two ends of its travel on the guitar and on the sine: the two takes differ.
struct actingRow
{
    const char* module;
    const char* settings;
    const char* only = nullptr;   // blank-separated: the controls that act in this setting, or all
};
const actingRow actingRows[] = {
    { "ZYL Delay.sa", "Feedback=0.8 Mix=1 Ratio=0.2 Time=200" },
    { "Auto Panner.sa", "Depth=1 Rate=5" },
    // the anti-alias filter has something to do where the rate is reduced
    { "Eight Bit Crusher.sa", "Drive=4 Mix=1 Bits=0.3 Resample=0.5" },
    // both signals in the knee
    { "Sidechain Compressor.sa", "Threshold=-25 Ratio=10" },
    // the gate closes between the notes and on the sine, where its release is heard
    { "Generic Gate.sa", "Threshold=-5" },
    { "Dim Chorus.sa", "Mix=1" },
    { "Dynamic Delay.sa", "Feedback=0.6 Mix=1 Time=200 Ratio=0.3" },
    // the rhythm channel's own controls act on the rhythm channel (the lead channel, the
    // default, leaves its whole network out, as the amplifier does)
    { "Amplifiers/KR77 Lead.sa", "Channel=0", "Rhythm Crunch Bright" },
    { "Amplifiers/Orvund QX14.sa", "Channel=0", "Rhythm" },
};

class EveryFaceControl : public FaceTest, public ::testing::WithParamInterface<actingRow>
{
};

TEST_P(EveryFaceControl, ChangesTheSoundOverItsTravel)
{
    const auto& row = GetParam();
    open(row.module);
    auto all = controls;
    if (row.only != nullptr)
    {
        const auto names = juce::StringArray::fromTokens(row.only, " ", "");
        all.erase(
            std::remove_if(all.begin(), all.end(), [&](const faceControl& c) { return ! names.contains(c.name); }),
            all.end());
        ASSERT_EQ(all.size(), (size_t) names.size()) << row.only << ": not all on the face";
    }
    ASSERT_FALSE(all.empty());
    const int settle = (int) (0.5 * rate), take = (int) (2.0 * rate);
    for (const auto& c : all)
    {
        // a knob or a switch at its two ends; a selector at each of its values
        std::vector<double> values = { c.min, c.max };
        if (c.integer && c.max - c.min > 1.0)
            for (double v = c.min + 1.0; v < c.max; v += 1.0)
                values.push_back(v);
        for (const auto* input : { &guitar(), &sine() })
        {
            // each take from a module just inserted: what one take leaves in a line is not the other's
            std::vector<stereo> takes;
            for (const double v : values)
            {
                open(row.module, row.settings);
                send(c.name, v);
                takes.push_back(play(*input, settle + take, settle));
            }
            double d = 0.0;
            for (size_t i = 1; i < takes.size(); ++i)
                d = std::max({ d, relativeDifference(takes[0].left, takes[i].left),
                               relativeDifference(takes[0].right, takes[i].right) });
            // -40 dB: a control that acts moves the sound by far more
            EXPECT_GT(d, 0.01) << c.name << " over " << c.min << " .. " << c.max << " on the "
                               << (input == &guitar() ? "guitar" : "sine") << ": the output moves by "
                               << moduleplay::dB(d) << " dB";
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.joinIntoString("\n");
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryFaceControl, ::testing::ValuesIn(actingRows),
                         [](const ::testing::TestParamInfo<actingRow>& info) {
                             return juce::String(info.param.module)
                                 .fromLastOccurrenceOf("/", false, false)
                                 .upToLastOccurrenceOf(".", false, false)
                                 .removeCharacters(" ")
                                 .toStdString();
                         });

// Whether a channel of a Moldaven model hears its own copy of a parameter ("iBrightSwitch_ch2", the
// parameter itself on the first channel), set on the model alone between 0 and 1, on the DI: where
// it does not, the channel has no such control for a face to reach.
bool channelHearsItsOwn(int modelId, const juce::String& parameter, int channel)
{
    const auto copy = moldaven::channelParameterName(parameter, channel);
    std::vector<float> out[2];
    for (int k = 0; k < 2; ++k)
    {
        auto core = std::make_unique<moldaven::MoldavenAmp<float>>();
        core->selectModel(modelId);
        core->prepare((float) rate);
        core->setParameter("iChannelSwitch", (float) channel);
        core->setParameter(copy, (float) k);
        for (int n = 0; n < (int) (1.5 * rate); ++n)
        {
            float x = guitar()[(size_t) n % guitar().size()];
            core->processMono(x);
            if (n >= (int) (0.5 * rate))
                out[k].push_back(x);
        }
    }
    return relativeDifference(out[0], out[1]) > 0.01;
}

// Each channel of a multi-channel Moldaven amplifier (every one whose model belongs to a channel
// group, with a Channel selector or alone) hears every knob and switch its face shows: the
// channel selected through the face, then the control at the two ends of its travel, on the DI
// and on two tones at -40 dBFS (1 and 6 kHz, where a presence acts), each take from a module just
// inserted; the two takes differ on one of them. A control named for a channel ("Ch2 Gain") is
// heard on that channel, and takes the place there of the one of its name ("Gain"); a channel
// whose model has no such control (its own copy of the parameter changes nothing either) is
// listed apart. The
// Presence of the 92DualRectifier once set the first channel's alone: on the other two it
// changed nothing, as the BognerXTC3Chan's Volume on its second and third.
TEST_F(ShippedModuleFace, EveryChannelOfAMoldavenAmpHearsEveryControlOnItsFace)
{
    // where a control acts only with another one set: a tremolo's speed and depth with it on
    const std::pair<const char*, const char*> actsWith[] = { { "Speed", "Tremolo=1" }, { "Intensity", "Tremolo=1" } };
    const int settle = (int) (0.5 * rate), take = (int) rate;
    static const auto twoTones = [] {
        std::vector<float> x((size_t) (rate / 2));
        for (size_t n = 0; n < x.size(); ++n)
            for (const double hz : { 1000.0, 6000.0 })
                x[n] += (float) (0.01 * std::sin(2.0 * juce::MathConstants<double>::pi * hz * (double) n / rate));
        return x;
    }();
    juce::String table, faults, absent;
    int checked = 0;
    for (const auto& e : moldaven::catalogue)
    {
        if (moldaven::channelGroupModel(e.modelId, 0) < 0)
            continue;
        const auto file = juce::String(e.displayName).replaceCharacter('-', ' ') + ".sa";
        open(file);
        if (HasFatalFailure())
            return;
        // the model parameter of each face control
        std::map<juce::String, juce::String> parameterOf;
        if (auto face = jSimpleArchive(source.file.getFullPathName()).loadXml("face.xml"))
            for (auto* f : face->getChildWithTagNameIterator("control"))
                parameterOf[f->getStringAttribute("control")] = f->getStringAttribute("parameter");
        const auto* selector = control("Channel");
        const int channels = selector != nullptr ? (int) selector->max + 1 : 1;
        const auto all = controls;
        for (int channel = 0; channel < channels; ++channel)
            for (const auto& c : all)
            {
                if (c.name == "Channel" || (c.integer && c.max - c.min > 1.0))
                    continue;
                // "Ch2 Gain": the second channel's own
                if (c.name.startsWith("Ch") && c.name.substring(2, 3).containsOnly("0123456789")
                    && c.name.substring(2).getIntValue() - 1 != channel)
                    continue;
                if (control("Ch" + juce::String(channel + 1) + " " + c.name) != nullptr)
                    continue;
                juce::String settings = selector != nullptr ? "Channel=" + juce::String(channel) : juce::String();
                for (const auto& [name, with] : actsWith)
                    if (c.name == name)
                        settings << " " << with;
                double d = 0.0;
                for (const auto* input : { &guitar(), &twoTones })
                {
                    std::vector<stereo> takes;
                    for (const double v : { c.min, c.max })
                    {
                        open(file, settings.toRawUTF8());
                        if (HasFatalFailure())
                            return;
                        send(c.name, v);
                        takes.push_back(play(*input, settle + take, settle));
                    }
                    d = std::max(d, relativeDifference(takes[0].left, takes[1].left));
                }
                ++checked;
                const auto row = juce::String(e.displayName) + " channel " + juce::String(channel) + " " + c.name + ": "
                                 + juce::String(moduleplay::dB(d), 1) + " dB\n";
                table << row;
                // -40 dB: a control that acts moves the sound by far more
                if (d > 0.01)
                    continue;
                if (channel > 0 && parameterOf.count(c.name) > 0
                    && ! channelHearsItsOwn(e.modelId, parameterOf[c.name], channel))
                    absent << row;
                else
                    faults << row;
            }
    }
    std::cout << table << "without such a control on the channel's model:\n" << absent;
    EXPECT_GT(checked, 100);
    EXPECT_TRUE(faults.isEmpty()) << "changes nothing on its channel (the output moves by):\n" << faults;
    EXPECT_TRUE(messages.isEmpty()) << messages.joinIntoString("\n");
}

// An auto panner at full depth moves the sound between the sides, wherever it is inserted.
TEST_F(ShippedModuleFace, AutoPannerPansAtFullDepth)
{
    open("Auto Panner.sa", "Depth=1 Rate=5");
    const auto out = play(guitar(), (int) (2.5 * rate), (int) (0.5 * rate));
    EXPECT_GT(relativeDifference(out.left, out.right), 0.3) << "left and right alike";
}

// ---------------------------------------------------------------- a control that moves is heard moving

// A control moved over its whole travel through the face: glided over 2 s, glided up and down
// over 50 ms at every note and stepped between its ends every 100 ms (a selector: stepped through
// its values), on the guitar and on the sine, against the same control held along its travel.
struct movingRow
{
    const char* module;
    const char* control;
    const char* settings;
    // run in stereo, the two sides playing different signals
    bool twoSides = false;
};
const movingRow movingRows[] = {
    { "Super Pan.sa", "Pan", "" },
    { "Super Pan.sa", "Tone", "" },
    { "Tape Delay.sa", "Mix", "" },
    { "Tape Delay.sa", "Tilt", "" },
    { "Duzivi Reverb.sa", "Mix", "" },
    { "Acoustic Simulator.sa", "Body", "" },
    { "Limiter.sa", "Threshold", "" },
    { "Reverse Effect.sa", "Mix", "" },
    { "Harmonist.sa", "Mix", "" },
    { "Multistage Chorus.sa", "LowCut", "" },
    { "Stereo Flanger.sa", "Depth", "" },
    { "Zyl Flanger.sa", "Depth", "" },
    { "JC120 Chorus.sa", "Voicing", "" },
    { "Tape Delay.sa", "Time", "" },
    { "Duzivi Reverb.sa", "PreDelay", "" },
    { "Cabinets/Cabinet.sa", "Distance", "" },
    { "Cabinets/Cabinet.sa", "OffAxis", "" },
    { "Rotary Speaker.sa", "Cabinet", "" },
    { "Chord Whammy.sa", "Interval", "" },
    { "Capo Pedal.sa", "Capo", "", true },
    { "DropTune Pedal.sa", "Drop", "", true },
    { "Digital Whammy.sa", "Pedal", "", true },
    { "Digital Whammy.sa", "Interval", "", true },
    // at the toe the offset leaves the interval whole: the pedal half down
    { "Digital Whammy.sa", "Offset", "Pedal=0.5", true },
    { "Reso Delay.sa", "Mix", "" },
    // a netlist amplifier: its channel switch redesigns the simulated stage's two inputs' paths
    { "Amplifiers/Orvund QX14.sa", "Channel", "" },
    // the Moldaven amplifiers' channel selectors
    { "05Tangerine30 Amp.sa", "Channel", "" },
    { "11Kraftkugel Amp.sa", "Channel", "" },
    { "82 JCM800 50W Amp.sa", "Channel", "" },
    { "82Lead800BassMod Amp.sa", "Channel", "" },
    { "85BoogieMkIIC Amp.sa", "Channel", "" },
    { "99Ranvik3Chan Amp.sa", "Channel", "" },
    { "BognerXTC3Chan Amp.sa", "Channel", "" },
    { "JCM800 3 Channel Amp.sa", "Channel", "" },
    { "Lead800 2 Channel Amp.sa", "Channel", "" },
    { "MV 68 Plexi 50W.sa", "Channel", "" },
    { "Plexi 3 Channel Amp.sa", "Channel", "" },
    { "SLO 100 3 Channel Amp.sa", "Channel", "" },
    { "moldaven_92DualRectifier Amp.sa", "Channel", "" },
    // away from the defaults: the channel switched to plays on from its own warm state
    { "Plexi 3 Channel Amp.sa", "Channel", "Gain=0.3" },
    { "Plexi 3 Channel Amp.sa", "Channel", "Volume=0.7" },
    { "MV 68 Plexi 50W.sa", "Channel", "Gain=0.1" },
};

struct measures
{
    double highEnergy = 0.0, largestStep = 0.0;
};

measures measure(const stereo& s)
{
    return { energyAbove12k(s.left) + energyAbove12k(s.right),
             std::max(moduleplay::largestRelativeStep(s.left, rate), moduleplay::largestRelativeStep(s.right, rate)) };
}

class MovingControl : public FaceTest, public ::testing::WithParamInterface<movingRow>
{
};

TEST_P(MovingControl, AddsNoBuzzAndNoClick)
{
    const auto& row = GetParam();
    // a stereo input kept stereo, the module run in stereo from its menu
    const auto openRow = [&] {
        open(row.module, row.settings);
        if (row.twoSides && module != nullptr)
        {
            engine->setEngineValue("monoize", 0, true, true);
            module->setChannelsInUse(2);
        }
    };
    openRow();
    const auto* found = control(row.control);
    ASSERT_NE(found, nullptr) << row.control << " is no control of the face";
    const auto c = *found;
    const int settle = (int) rate, take = 2 * (int) rate;
    const auto along = [&](double t) {
        const double v = c.min + (c.max - c.min) * std::clamp(t, 0.0, 1.0);
        return c.integer ? std::round(v) : v;
    };
    std::vector<double> heldAt;
    const int points = c.integer ? (int) (c.max - c.min) : 4;
    for (int i = 0; i <= points; ++i)
        heldAt.push_back(along((double) i / points));
    for (const auto* input : { &guitar(), &sine() })
    {
        const char* signal = input == &guitar() ? "guitar" : "sine";
        const auto* right = row.twoSides ? &otherSide(*input) : nullptr;
        measures held;
        for (const double v : heldAt)
        {
            openRow();
            send(c.name, v);
            const auto m = measure(play(
                *input, settle + take, settle, [](int) {}, right));
            held.highEnergy = std::max(held.highEnergy, m.highEnergy);
            held.largestStep = std::max(held.largestStep, m.largestStep);
        }
        const auto moved = [&](auto&& valueAt) {
            openRow();
            send(c.name, c.min);
            double last = c.min;
            return measure(play(
                *input, settle + take, settle,
                [&](int n) {
                    if (n < 0)
                        return;
                    const double v = valueAt(n);
                    if (v != last)
                        module->handleGuiMessage(c.name, v, false);
                    last = v;
                },
                right));
        };
        const int tenth = (int) (0.1 * rate), half = (int) (0.5 * rate), fast = (int) (0.05 * rate);
        const struct
        {
            const char* how;
            measures m;
        } takes[] = {
            { "glided over 2 s", moved([&](int n) { return along((double) n / take); }) },
            { "glided over 50 ms", moved([&](int n) {
                  const int at = n % half;
                  return at < half / 2 ? along((double) at / fast) : along(1.0 - (double) (at - half / 2) / fast);
              }) },
            { "stepped every 100 ms", moved([&](int n) {
                  const int k = n / tenth;
                  if (c.integer && c.max - c.min > 1.0)
                      return c.min + (double) (k % (int) (c.max - c.min + 1.0));
                  return k % 2 == 0 ? c.max : c.min;
              }) },
        };
        // Buzz: 10 dB over the held takes' energy above 12 kHz (or over -100 dBFS RMS where
        // they have next to none). Click: a step against the level around it 1.5 times the
        // held takes' largest.
        const double floorEnergy = 1e-10 * 2.0 * take;
        for (const auto& t : takes)
        {
            EXPECT_LE(t.m.highEnergy, 10.0 * std::max(held.highEnergy, floorEnergy))
                << c.name << " " << t.how << " on the " << signal << ": buzz above 12 kHz "
                << 10.0 * std::log10(t.m.highEnergy / std::max(held.highEnergy, floorEnergy))
                << " dB over the held takes";
            EXPECT_LE(t.m.largestStep, 1.5 * held.largestStep)
                << c.name << " " << t.how << " on the " << signal << ": a click, largest step "
                << t.m.largestStep / held.largestStep << " times the held takes'";
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.joinIntoString("\n");
}

INSTANTIATE_TEST_SUITE_P(Shipped, MovingControl, ::testing::ValuesIn(movingRows),
                         [](const ::testing::TestParamInfo<movingRow>& info) {
                             return (juce::String(info.param.module)
                                         .fromLastOccurrenceOf("/", false, false)
                                         .upToLastOccurrenceOf(".", false, false)
                                     + info.param.control + info.param.settings)
                                 .removeCharacters(" _=.-")
                                 .toStdString();
                         });

// ---------------------------------------------------------------- a switch plays on

// A cabinet's response switched through its face while a sine plays (the off-axis switch, a
// position on the picture, a cabinet or a microphone from its list) crossfades from the one that
// played: the output never stays at exact zero for longer than a block. The whole output was
// faded out and held silent until the rebuilding thread ran again (most of a second of this take).
// With an amplifier in front, another cabinet also hands the amplifier its speaker's impedance,
// which the engine does inside an operation (the output fades out and back in around it); played
// in real time (a block every 64 samples' time, as a device calls) on the DI, the output passes
// through the fade and back without sitting at exact zero: the fade ended 16 samples before its
// block did, and the rest of that block was silent.
struct switchRow
{
    const char* control;
    juce::var from, to;
    const char* front = nullptr;   // in front of the cabinet, played in real time on the DI
};

TEST_F(ShippedModuleFace, CabinetSwitchesPlayOn)
{
    const switchRow rows[] = {
        { "OffAxis", 0, 1 },
        { "OffAxis", 1, 0 },
        { "Position", 0, 2 },
        { "Position", 2, 0 },
        { "Cabinet", "4x12 Closed", "1x12 Open Back" },
        { "Cabinet", "1x12 Open Back", "4x12 Closed" },
        { "Microphone", "Dynamic 57", "Condenser 87" },
        { "Microphone", "Condenser 87", "Dynamic 57" },
        { "Cabinet", "4x12 Closed", "1x12 Open Back", "Amplifiers/KR77 Lead.sa" },
        { "Cabinet", "1x12 Open Back", "4x12 Closed", "Amplifiers/KR77 Lead.sa" },
    };
    const auto settled = [this] {
        for (int i = 0; i < 2000 && ! engine->getParamThread().isIdle(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return engine->getParamThread().isIdle();
    };
    const auto period = std::chrono::microseconds((long long) (1e6 * block / rate));
    for (const auto& row : rows)
    {
        const auto what = juce::String(row.control) + " " + row.from.toString() + " -> " + row.to.toString()
                          + (row.front != nullptr ? juce::String(" behind ") + row.front : juce::String());
        open("Cabinets/Cabinet.sa");
        if (row.front != nullptr)
        {
            const auto cabinet = source.file;
            source.file = juce::File(TW_BUILT_MODULES_DIR).getChildFile(row.front);
            const auto meta = jSimpleArchive(source.file.getFullPathName()).loadXml("meta.xml");
            ASSERT_NE(meta, nullptr) << what;
            ASSERT_NE(engine->insertModule(nullptr, meta->getStringAttribute("UUID"), 0, 1, {}, {}, 0, false, false),
                      nullptr)
                << what;
            source.file = cabinet;
        }
        ASSERT_TRUE(module->handleGuiMessage(row.control, row.from, false)) << what;
        ASSERT_TRUE(settled()) << what;
        // the sine repeats every half second and the DI every two, so takes of that length join
        // without a step
        const auto& input = row.front != nullptr ? guitar() : sine();
        const int length = (int) input.size();
        play(input, 2 * length);
        // the switch, then takes until the rebuild and what it queued are done, then one more
        std::vector<float> out;
        auto due = std::chrono::steady_clock::now();
        auto take = [&](bool switching) {
            auto s = play(input, length, 0, [&](int n) {
                if (row.front != nullptr)
                {
                    // a device that falls behind does not catch up with a burst of blocks
                    due = std::max(due + period, std::chrono::steady_clock::now());
                    std::this_thread::sleep_until(due);
                }
                if (switching && n == 0)
                    module->handleGuiMessage(row.control, row.to, false);
            });
            for (size_t n = 0; n < s.left.size(); ++n)
                out.push_back(std::max(std::abs(s.left[n]), std::abs(s.right[n])));
        };
        take(true);
        for (int i = 0; i < 1000 && ! engine->getParamThread().isIdle(); ++i)
            take(false);
        ASSERT_TRUE(engine->getParamThread().isIdle()) << what << ": the rebuild never ended";
        take(false);
        // runs of exact zero: the longest, and whether one fills only part of a block
        int longest = 0, run = 0, partial = -1;
        for (size_t n = 0; n <= out.size(); ++n)
        {
            if (n < out.size() && out[n] == 0.0f)
            {
                ++run;
                continue;
            }
            if (run > 0 && (run % block != 0 || (n - (size_t) run) % block != 0))
                partial = run;
            longest = std::max(longest, run);
            run = 0;
        }
        const auto zeros = ": " + juce::String(longest) + " samples of exact zero in a row ("
                           + juce::String(1000.0 * longest / rate, 2) + " ms)";
        if (row.front == nullptr)
            EXPECT_LE(longest, block) << what << zeros;
        else
        {
            // The operation's own silence comes in whole blocks, and only when the parameter
            // thread misses the gap between two blocks (a busy machine); the fade ends with a
            // block, so no run of zeros is part of one.
            EXPECT_EQ(partial, -1) << what << ": a run of " << partial << " zeros inside a block";
            // a bound for a busy machine, not today's figure (none): the hand-over itself takes
            // microseconds, a stall of the parameter thread costs whole blocks
            EXPECT_LE(longest, 16 * block) << what << zeros;
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.joinIntoString("\n");
}
}   // namespace facemoves
