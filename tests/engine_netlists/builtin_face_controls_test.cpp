#include "tests/engine_netlists/module_play.h"
#include "tests/support/archive_module_source.h"
#include "tests/support/guitar_signal.h"
#include "common/engine/jParamThread.h"
#include "common/engine/jcEngine.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <thread>

// Shipped modules played through their face's own message (the one the module view sends for
// a control), at 48 kHz in blocks of 64: what a control sets reaches the sound, and every
// control on the face changes it.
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
        source.file = juce::File(TW_BUILT_MODULES_DIR).getChildFile(file);
        ASSERT_TRUE(source.file.existsAsFile()) << source.file.getFullPathName();
        jSimpleArchive archive(source.file.getFullPathName());
        auto meta = archive.loadXml("meta.xml");
        ASSERT_NE(meta, nullptr);
        controls = faceControlsOf(archive);
        jcEngineConfig cfg;
        cfg.startThreads = true;
        cfg.readOptionsFile = false;
        cfg.createReverb = false;
        engine = std::make_unique<jcEngine>(cfg);
        engine->setAudioRunning(true);
        engine->setSampleRate((float) rate);
        engine->setMaximumBlockSize(block);
        ASSERT_TRUE(engine->prepareEngine());
        engine->setModuleSource(&source);
        module = engine->insertModule(nullptr, meta->getStringAttribute("UUID"), 0, 1, {}, {}, -1, false, false);
        ASSERT_NE(module, nullptr);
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
    void send(const juce::String& name, double value)
    {
        ASSERT_TRUE(module->handleGuiMessage(name, value, false)) << name;
        auto& queue = engine->getParamThread();
        for (int i = 0; i < 2000 && ! (queue.getQueueSize() == 0 && queue.getInFlightValue(module, name).isVoid()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // Plays `input` (repeated) for `samples` and keeps what comes out from sample `from` on;
    // `atBlock(n)` runs before the block that starts at sample n - from.
    template <typename F>
    stereo play(const std::vector<float>& input, int samples, int from, F&& atBlock)
    {
        std::vector<float> left(block), right(block);
        float* channels[] = { left.data(), right.data() };
        stereo out;
        for (int start = 0; start < samples; start += block)
        {
            atBlock(start - from);
            for (int n = 0; n < block; ++n)
                left[(size_t) n] = right[(size_t) n] = input[(size_t) (start + n) % input.size()];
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
const std::vector<float>& sine()
{
    static const auto v = [] {
        std::vector<float> s((size_t) (rate / 2));
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = (float) (0.1 * std::sqrt(2.0) * std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate));
        return s;
    }();
    return v;
}

// ---------------------------------------------------------------- what the face sets is played

using ShippedFace = FaceTest;

// Time, Mix and Feedback set through the face in silence, then one impulse: the dry path is
// gone at Mix 1, the one echo stands at the new time, none at the built-in 300 ms (a module
// asleep in silence once kept its glides and crossfades for the next note).
TEST_F(ShippedFace, ZylDelayPlaysTheTimeAndMixSetOnItsFace)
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
};

class EveryFaceControl : public FaceTest, public ::testing::WithParamInterface<actingRow>
{
};

TEST_P(EveryFaceControl, ChangesTheSoundOverItsTravel)
{
    const auto& row = GetParam();
    open(row.module);
    const auto all = controls;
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
                                 .upToLastOccurrenceOf(".", false, false)
                                 .removeCharacters(" ")
                                 .toStdString();
                         });

// An auto panner at full depth moves the sound between the sides, wherever it is inserted.
TEST_F(ShippedFace, AutoPannerPansAtFullDepth)
{
    open("Auto Panner.sa", "Depth=1 Rate=5");
    const auto out = play(guitar(), (int) (2.5 * rate), (int) (0.5 * rate));
    EXPECT_GT(relativeDifference(out.left, out.right), 0.3) << "left and right alike";
}

}   // namespace facemoves
