// Loads the built Tarnwick.vst3 the way a host does, through the framework's own
// VST3 hosting, and plays audio through it.
#include "common/engine/presetstream.h"
#include "tests/default_rig/rig_fixture.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/guitar_kinds.h"
#include "tests/support/host_transport.h"
#include "tests/support/vst3_state.h"
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <pthread.h>

// Xvfb runs without a window manager; the plug-in's message boxes need the atoms one provides.
void provideWindowManagerAtoms();
[[maybe_unused]] static const bool atomsProvided = (provideWindowManagerAtoms(), true);

#ifndef TW_VST3_BINARY_DIR
#error "TW_VST3_BINARY_DIR names the folder of the built plug-in binary"
#endif

namespace
{
// Tarnwick.vst3, two levels above its binary's folder.
const juce::String bundlePath = juce::File(TW_VST3_BINARY_DIR).getParentDirectory().getParentDirectory().getFullPathName();

// A module that the build writes into its shared data folder: a 6 dB boost.
constexpr const char* builtBoost = "5a1c0e7b8d4f4c2e9b1a7d3e6f2c8b01";
// Netlist modules of the same folder, run through the circuit simulator's set-up.
constexpr const char* builtOverdrive = "d62f1a8c4b7e4c5d9a3e2f1b0c8d7e65";
constexpr const char* builtTubePreamp = "3f6a9c2e71d04b8a9e5c1d7f2b6a4e90";

// fork() calls anywhere in the process, the host's and the plug-in's (posix_spawn forks nothing).
std::atomic<int> forks { 0 };
[[maybe_unused]] const bool forksCounted = pthread_atfork([] { forks.fetch_add(1); }, nullptr, nullptr) == 0;

struct Vst3Host : ::testing::Test
{
    // A forked copy of this threaded process that allocates before exec can wait for good on a
    // lock another thread held (the sanitizers' allocator), outliving the test: the framework's
    // queries of the desktop (dark mode, scale) start their programs without forking.
    void SetUp() override { forksBefore = forks.load(); }
    void TearDown() override
    {
        EXPECT_EQ(forks.load(), forksBefore) << "the host or the plug-in forked a copy of the process";
    }
    int forksBefore = 0;

    static std::unique_ptr<juce::PluginDescription> describe()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile(found, bundlePath);
        if (found.size() != 1)
            return nullptr;
        return std::make_unique<juce::PluginDescription>(*found[0]);
    }

    static std::unique_ptr<juce::AudioPluginInstance> load(const juce::PluginDescription& d, double rate, int block)
    {
        juce::VST3PluginFormat format;
        juce::String error;
        auto instance = format.createInstanceFromDescription(d, rate, block, error);
        EXPECT_TRUE(error.isEmpty()) << error;
        return instance;
    }

    // The plug-in's own bytes out of the framework's VST3 host state (vst3_state.h puts them
    // in), without the framework's private trailer (zero, private data, its size, "JUCEPrivateData").
    static juce::MemoryBlock unwrapState(const juce::MemoryBlock& hostState)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize()));
        if (xml == nullptr || xml->getChildByName("IComponent") == nullptr)
            return {};
        juce::MemoryBlock mem;
        mem.fromBase64Encoding(xml->getChildByName("IComponent")->getAllSubText());
        const juce::String magic("JUCEPrivateData");
        const size_t m = static_cast<size_t>(magic.length());
        if (mem.getSize() >= m + 16
            && juce::String(static_cast<const char*>(mem.getData()) + mem.getSize() - m, m) == magic)
        {
            juce::uint64 privateSize = 0;
            std::memcpy(&privateSize, static_cast<const char*>(mem.getData()) + mem.getSize() - m - 8, 8);
            const size_t cut = m + 8 + static_cast<size_t>(privateSize) + 8;
            if (cut <= mem.getSize())
                mem.setSize(mem.getSize() - cut);
        }
        return mem;
    }

    static juce::MemoryBlock getState(juce::AudioPluginInstance& p)
    {
        juce::MemoryBlock hostState;
        p.getStateInformation(hostState);
        return unwrapState(hostState);
    }

    // A preset of the built boost module in chain A's stomps, written with the
    // project's own stream code.
    static juce::MemoryBlock boostPreset()
    {
        juce::MemoryBlock b;
        juce::MemoryOutputStream out(b, false);
        juce::ValueTree settings("preset");
        settings.setProperty("noisegate", 0.0, nullptr);
        presetStream::writeChunk(out, presetStream::engineSettingsId, settings, {});
        juce::ValueTree module("module");
        module.setProperty("iChain", 0, nullptr).setProperty("iSubChain", 0, nullptr);
        module.setProperty("bEnabled", true, nullptr).setProperty("ChannelsInUse", 1, nullptr);
        presetStream::writeChunk(out, builtBoost, module, {});
        out.flush();
        return b;
    }

    // Chain A's stomps in order, with the noise gate open.
    static juce::MemoryBlock presetOf(std::initializer_list<const char*> modules)
    {
        juce::MemoryBlock b;
        juce::MemoryOutputStream out(b, false);
        juce::ValueTree settings("preset");
        settings.setProperty("noisegate", 0.0, nullptr);
        presetStream::writeChunk(out, presetStream::engineSettingsId, settings, {});
        for (const char* id : modules)
        {
            juce::ValueTree module("module");
            module.setProperty("iChain", 0, nullptr).setProperty("iSubChain", 0, nullptr);
            module.setProperty("bEnabled", true, nullptr).setProperty("ChannelsInUse", 1, nullptr);
            presetStream::writeChunk(out, id, module, {});
        }
        out.flush();
        return b;
    }

    enum class signal { sine, silence, denormal, fullScale };

    static void fill(juce::AudioBuffer<float>& buffer, signal s, int& phase)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, ++phase)
        {
            float v = 0.0f;
            switch (s)
            {
                case signal::sine: v = 0.1f * std::sin(0.031f * static_cast<float>(phase)); break;
                case signal::silence: v = 0.0f; break;
                case signal::denormal: v = ((phase & 1) != 0 ? 1.0f : -1.0f) * 1.0e-39f; break;
                case signal::fullScale: v = (phase / 50) % 2 == 0 ? 1.0f : -1.0f; break;
            }
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample(c, i, v);
        }
    }

    // Every output sample finite, normal or zero, and within full scale.
    static bool clean(const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float v = buffer.getSample(c, i);
                if (! std::isfinite(v) || std::fpclassify(v) == FP_SUBNORMAL || std::abs(v) > 1.0f)
                    return false;
            }
        return true;
    }
};
} // namespace

TEST_F(Vst3Host, TheBundleDescribesTarnwick)
{
    const juce::File bundle(bundlePath);
    EXPECT_EQ(bundle.getFileName(), "Tarnwick.vst3");
    ASSERT_TRUE(bundle.getChildFile("Contents/x86_64-linux/Tarnwick.so").existsAsFile());
    auto d = describe();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, "Tarnwick");
    EXPECT_EQ(d->manufacturerName, "Moldaven");
    EXPECT_EQ(d->pluginFormatName, "VST3");
    EXPECT_EQ(d->numInputChannels, 2);
    EXPECT_EQ(d->numOutputChannels, 2);
    EXPECT_FALSE(d->isInstrument);
}

TEST_F(Vst3Host, PlaysAPresetAtEveryRateAndBlockSize)
{
    auto d = describe();
    ASSERT_NE(d, nullptr);
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const int block : { 32, 256, 1000 })
        {
            SCOPED_TRACE(juce::String(rate) + " Hz, " + juce::String(block) + " samples");
            auto plugin = load(*d, rate, block);
            ASSERT_NE(plugin, nullptr);
            // the 31 automation parameters come first (the wrapper adds its own
            // parameters behind them, such as MIDI controllers)
            const auto& params = plugin->getParameters();
            ASSERT_GE(params.size(), 31);
            EXPECT_EQ(params[0]->getName(100), "Amp gain");
            EXPECT_EQ(params[30]->getName(100), "Enable 5");
            setVst3State(*plugin, boostPreset());
            plugin->prepareToPlay(rate, block);

            juce::AudioBuffer<float> buffer(2, block);
            juce::MidiBuffer midi;
            int phase = 0;
            double in2 = 0.0, out2 = 0.0;
            const int blocks = static_cast<int>(rate * 0.3) / block + 1;
            for (int b = 0; b < blocks; ++b)
            {
                fill(buffer, signal::sine, phase);
                const bool measure = b > blocks / 2;
                if (measure)
                    in2 += buffer.getRMSLevel(0, 0, block) * buffer.getRMSLevel(0, 0, block);
                plugin->processBlock(buffer, midi);
                ASSERT_TRUE(clean(buffer));
                if (measure)
                    out2 += buffer.getRMSLevel(0, 0, block) * buffer.getRMSLevel(0, 0, block);
            }
            // the preset's 6 dB boost: exp(6 / 8.656) = 2.0
            EXPECT_NEAR(std::sqrt(out2 / in2), std::exp(6.0 / 8.656), 0.02);

            for (const auto s : { signal::silence, signal::denormal, signal::fullScale })
                for (int b = 0; b < 40; ++b)
                {
                    fill(buffer, s, phase);
                    plugin->processBlock(buffer, midi);
                    ASSERT_TRUE(clean(buffer)) << "signal " << static_cast<int>(s) << " peak "
                                               << buffer.getMagnitude(0, buffer.getNumSamples());
                }
            plugin->releaseResources();
        }
}

TEST_F(Vst3Host, StateSavedByOneInstanceRestoresInAnother)
{
    auto d = describe();
    ASSERT_NE(d, nullptr);
    juce::MemoryBlock saved;
    {
        auto first = load(*d, 48000.0, 512);
        ASSERT_NE(first, nullptr);
        setVst3State(*first, boostPreset());
        saved = getState(*first);
    }
    std::vector<presetStream::chunk> chunks;
    ASSERT_EQ(presetStream::readAll(saved, chunks), presetStream::reader::status::end);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[1].idText(), juce::String(builtBoost));

    auto second = load(*d, 48000.0, 512);
    ASSERT_NE(second, nullptr);
    setVst3State(*second, saved);
    EXPECT_EQ(getState(*second), saved);

    // A damaged state leaves the plug-in running on an empty preset. The plug-in
    // tells the user in a message box, which needs a display to open on.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return;
    juce::MemoryBlock junk(700);
    juce::Random(11).fillBitsRandomly(junk.getData(), junk.getSize());
    setVst3State(*second, junk);
    const auto empty = getState(*second);
    chunks.clear();
    EXPECT_EQ(presetStream::readAll(empty, chunks), presetStream::reader::status::end);
    EXPECT_EQ(chunks.size(), 1u);
}

TEST_F(Vst3Host, MonoInStereoOutIsOffered)
{
    auto d = describe();
    ASSERT_NE(d, nullptr);
    auto plugin = load(*d, 48000.0, 256);
    ASSERT_NE(plugin, nullptr);
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add(juce::AudioChannelSet::mono());
    l.outputBuses.add(juce::AudioChannelSet::stereo());
    ASSERT_TRUE(plugin->setBusesLayout(l));
    juce::AudioProcessor::BusesLayout monoOut;
    monoOut.inputBuses.add(juce::AudioChannelSet::mono());
    monoOut.outputBuses.add(juce::AudioChannelSet::mono());
    EXPECT_FALSE(plugin->checkBusesLayoutSupported(monoOut));

    setVst3State(*plugin, boostPreset());
    plugin->prepareToPlay(48000.0, 256);
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    int phase = 0;
    for (int b = 0; b < 50; ++b)
    {
        fill(buffer, signal::sine, phase);
        buffer.clear(1, 0, 256);
        plugin->processBlock(buffer, midi);
        ASSERT_TRUE(clean(buffer));
    }
    // the one input reaches both outputs, boosted
    EXPECT_GT(buffer.getRMSLevel(1, 0, 256), 0.1f);
    EXPECT_NEAR(buffer.getRMSLevel(0, 0, 256), buffer.getRMSLevel(1, 0, 256), 1e-6f);
    plugin->releaseResources();
}

// The wrapper, the engine and the modules together allocate nothing on the thread that
// calls process, block after block, with netlist modules playing.
TEST_F(Vst3Host, ProcessingAllocatesNothingOnTheAudioThread)
{
    auto d = describe();
    ASSERT_NE(d, nullptr);
    for (const int block : { 64, 256 })
    {
        SCOPED_TRACE(juce::String(block) + " samples");
        auto plugin = load(*d, 48000.0, block);
        ASSERT_NE(plugin, nullptr);
        setVst3State(*plugin, presetOf({ builtOverdrive, builtTubePreamp }));
        std::vector<presetStream::chunk> chunks;
        ASSERT_EQ(presetStream::readAll(getState(*plugin), chunks), presetStream::reader::status::end);
        ASSERT_EQ(chunks.size(), 3u) << "both netlist modules load";
        plugin->prepareToPlay(48000.0, block);

        juce::AudioBuffer<float> buffer(2, block);
        juce::MidiBuffer midi;
        int phase = 0;
        hostTransport head;
        head.playing = true;
        plugin->setPlayHead(&head);
        auto* bypass = plugin->getBypassParameter();
        ASSERT_NE(bypass, nullptr);
        for (int b = 0; b < 20; ++b)   // first blocks settle
        {
            fill(buffer, signal::sine, phase);
            plugin->processBlock(buffer, midi);
        }
        {
            allocCounter::scope counter;
            auto* probe = new int(1);   // the counter sees this thread's allocations
            EXPECT_GE(counter.allocations(), 1);
            delete probe;
        }
        long allocations = 0;
        double out2 = 0.0;
        for (int b = 0; b < 1000; ++b)
        {
            fill(buffer, signal::sine, phase);
            // the host's tempo, play state and position change as it plays; now and then bypassed
            head.bpm = 60.0 + (b % 180);
            head.playing = b % 50 < 40;
            head.samples = b % 97 == 0 ? 0 : head.samples + block;
            if (b % 200 == 150 || b % 200 == 170)
                bypass->setValue(b % 200 == 150 ? 1.0f : 0.0f);
            {
                allocCounter::scope counter;
                plugin->processBlock(buffer, midi);
                allocations += counter.allocations();
            }
            out2 += buffer.getRMSLevel(0, 0, block);
            ASSERT_TRUE(clean(buffer));
        }
        EXPECT_EQ(allocations, 0);
        EXPECT_GT(out2, 0.0) << "the modules play";
        plugin->releaseResources();
        plugin->setPlayHead(nullptr);
    }
}

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

// The host opens the plug-in's editor in a window of its own, lays it out and closes it;
// a second editor opens after the first was closed.
TEST_F(Vst3Host, OpensLaysOutAndClosesTheEditor)
{
    auto d = describe();
    ASSERT_NE(d, nullptr);
    auto instance = load(*d, 48000.0, 256);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->hasEditor());
    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        juce::Component window;
        window.setOpaque(true);
        window.addAndMakeVisible(*editor);
        window.setSize(juce::jmax(1, editor->getWidth()), juce::jmax(1, editor->getHeight()));
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
        {
        }
        // the plug-in's view reports the editor's own size: 750 wide at scale 1
        EXPECT_GE(editor->getWidth(), 375);
        EXPECT_GT(editor->getHeight(), 100);
        window.removeChildComponent(editor.get());
        editor.reset();
        EXPECT_EQ(instance->getActiveEditor(), nullptr);
    }
}

namespace
{
struct presetLevels
{
    juce::String name;
    double pluginDb = -300.0, engineDb = -300.0, pluginPeak = 0.0, enginePeak = 0.0;
};

// The chunk identifiers of a preset stream: the engine settings and each module.
juce::StringArray chunkIds(const juce::MemoryBlock& stream)
{
    std::vector<presetStream::chunk> chunks;
    juce::StringArray ids;
    if (presetStream::readAll(stream, chunks) == presetStream::reader::status::end)
        for (const auto& c : chunks)
            ids.add(c.idText());
    return ids;
}
}   // namespace

// The factory bank as the user hears it through the plug-in: each shipped preset.dat as the state
// of a fresh instance at 48 kHz in blocks of 128, restored before the host prepares it (as a
// session loads), a host's export playing a guitar DI with peaks at -3 dBFS. Each preset plays within 0.5 dB of the rig
// engine's own render of it (a part the state drops, a trim applied twice, a module default that differs between the
// two), within 3 dB of the bank's median and below the output limiter (the bank's goals, not fitted bounds).
TEST_F(Vst3Host, FactoryPresetsPlayAsTheRigEngineRendersThem)
{
    constexpr double rate = 48000.0, limiter = 0.75;
    constexpr int block = 128;
    auto d = describe();
    ASSERT_NE(d, nullptr);
    // the factory bank in the shared data folder the plug-in reads (named beside its binary)
    const auto named = juce::File(TW_VST3_BINARY_DIR).getChildFile("sharedfolder.txt").loadFileAsString().trim();
    ASSERT_EQ(juce::File(named), rigtest::sharedFolder());
    const auto presets = rigtest::factoryPresets();
    ASSERT_GE(presets.size(), 50u);
    const auto& guitar = rigtest::guitarKinds[2];   // strummed chords, humbucker-voiced, held out of the trims
    const auto di = guitar.di();
    const size_t measuredFrom = di.size() - (size_t) (rigtest::diMeasuredSeconds * rate);

    std::vector<presetLevels> levels;
    for (const auto& p : presets)
    {
        SCOPED_TRACE(p.name);
        presetLevels m { p.name };
        rigtest::take t;
        ASSERT_TRUE(rigtest::playFactoryPreset(p, di, rigtest::diMeasuredSeconds, block, t));
        m.engineDb = rigtest::dB(t.rms);
        for (const float v : t.samples)
            m.enginePeak = std::max(m.enginePeak, (double) std::abs(v));

        auto plugin = load(*d, rate, block);
        ASSERT_NE(plugin, nullptr);
        // as in an export: every block waits for the engine's pending load instead of playing silence
        plugin->setNonRealtime(true);
        setVst3State(*plugin, p.data);
        EXPECT_EQ(chunkIds(getState(*plugin)), chunkIds(p.data)) << "the state carries every part of the preset";
        plugin->prepareToPlay(rate, block);
        juce::AudioBuffer<float> buffer(2, block);
        juce::MidiBuffer midi;
        double sum = 0.0;
        for (size_t start = 0; start + (size_t) block <= di.size(); start += (size_t) block)
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom(c, 0, di.data() + start, block);
            plugin->processBlock(buffer, midi);
            ASSERT_TRUE(clean(buffer));
            m.pluginPeak = std::max(m.pluginPeak, (double) buffer.getMagnitude(0, 0, block));
            for (int n = 0; n < block; ++n)
                if (start + (size_t) n >= measuredFrom)
                    sum += (double) buffer.getSample(0, n) * buffer.getSample(0, n);
        }
        plugin->releaseResources();
        m.pluginDb = rigtest::dB(std::sqrt(sum / (double) (di.size() - measuredFrom)));
        levels.push_back(m);
    }

    std::vector<double> pluginDbs;
    for (const auto& m : levels)
        pluginDbs.push_back(m.pluginDb);
    const double middle = rigtest::median(pluginDbs);
    juce::String table, faults;
    for (const auto& m : levels)
    {
        table << m.name << ": plug-in " << juce::String(m.pluginDb, 2) << " dB RMS, engine "
              << juce::String(m.engineDb, 2) << ", peak " << juce::String(m.pluginPeak, 3) << " / "
              << juce::String(m.enginePeak, 3) << "\n";
        if (std::abs(m.pluginDb - m.engineDb) > 0.5)
            faults << m.name << ": the plug-in plays " << juce::String(m.pluginDb - m.engineDb, 2)
                   << " dB from the engine's render\n";
        if (std::abs(m.pluginDb - middle) > 3.0)
            faults << m.name << ": " << juce::String(m.pluginDb - middle, 1) << " dB from the median\n";
        if (m.pluginPeak >= limiter)
            faults << m.name << ": reaches the output limiter (peak " << juce::String(m.pluginPeak, 3) << ")\n";
    }
    std::cout << table << guitar.name << " through the plug-in: median " << juce::String(middle, 2) << " dB RMS\n";
    EXPECT_TRUE(faults.isEmpty()) << faults;
}
