#include "common/archive/sharedfolder.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/jTitleGUI.h"
#include "common/engine/jcEngine.h"
#include "common/engine/presetoperations.h"
#include "common/presets/jPresetManager.h"
#include "common/processor/jAudioProcessor.h"
#include "tests/support/guitar_signal.h"
#include "tests/support/own_shared_folder.h"
#include "tests/support/simulator_helper.h"
#include "tests/support/switch_gap.h"
#include "tests/editor/preset_store_fixture.h"
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <cmath>
#include <thread>

// A preset change through the title bar's < and > while a guitar DI plays through the
// processor on an audio thread of its own, in blocks of 128 at 48 kHz: the output may dip
// but not drop out for long, and it never clicks.
namespace presetswitch
{
constexpr double rate = 48000.0;
constexpr int block = 128;

struct result
{
    double gapMs = 0.0;     // longest run below -60 dBFS from the switch on
    double clickDb = 0.0;   // largest sample step around the switch, re either preset's own there
    double loadMs = 0.0;    // how long the title bar's step took on the message thread
};

// The longest run of samples below -60 dBFS in out[from, to), in ms.
double longestQuietMs(const std::vector<float>& out, size_t from, size_t to)
{
    size_t run = 0, longest = 0;
    for (size_t i = from; i < std::min(to, out.size()); ++i)
    {
        run = std::abs(out[i]) < 0.001f ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return 1000.0 * static_cast<double>(longest) / rate;
}

double largestStep(const std::vector<float>& out, size_t from, size_t to)
{
    double step = 0.0;
    for (size_t i = std::max<size_t>(from, 1); i < std::min(to, out.size()); ++i)
        step = std::max(step, static_cast<double>(std::abs(out[i] - out[i - 1])));
    return step;
}

// room for a slow change (a first analysis runs the simulator): the take ends 0.6 s after it
const std::vector<float>& takeDi()
{
    static const auto di = strummedGuitarDi(8.0, 0.1, rate);   // -20 dBFS RMS
    return di;
}

// The DI's first `length` samples through the processor on an audio thread of its own, as fast as
// it goes, told that it renders: what the loaded preset alone plays.
std::vector<float> playAlone(jAudioProcessor& processor, size_t length)
{
    const auto& di = takeDi();
    length = std::min(length, di.size()) / block * block;
    std::vector<float> out(length, 0.0f);
    processor.setNonRealtime(true);
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, block);
        juce::MidiBuffer midi;
        for (size_t at = 0; at + block <= length; at += block)
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom(ch, 0, di.data() + at, block);
            processor.processBlock(buffer, midi);
            std::copy(buffer.getReadPointer(0), buffer.getReadPointer(0) + block, out.data() + at);
        }
    });
    audio.join();
    processor.setNonRealtime(false);
    return out;
}

// One take with a change in it: its output, where the change was made and where the new preset
// has taken over.
struct take
{
    std::vector<float> out;
    size_t switchAt = 0, settled = 0;
    double loadMs = 0.0;
};

// Plays the DI through the processor on a paced audio thread (offline: the host's render
// thread, told that it renders), and makes the change from the message thread 0.6 s in. The
// output is recorded into a buffer made before the thread starts.
take playAndSwitch(jAudioProcessor& processor, const std::function<void()>& change, bool offline)
{
    const auto& di = takeDi();
    take t;
    t.out.assign(di.size(), 0.0f);
    auto& out = t.out;
    processor.setNonRealtime(offline);
    std::atomic<size_t> played { 0 }, end { di.size() };
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, block);
        juce::MidiBuffer midi;
        auto due = std::chrono::steady_clock::now();
        for (size_t at = 0; at + block <= end.load(); at += block)
        {
            for (int ch = 0; ch < 2; ++ch)
                buffer.copyFrom(ch, 0, di.data() + at, block);
            processor.processBlock(buffer, midi);
            std::copy(buffer.getReadPointer(0), buffer.getReadPointer(0) + block, out.data() + at);
            played.store(at + block);
            due += std::chrono::microseconds(static_cast<int>(1.0e6 * block / rate));
            std::this_thread::sleep_until(due);
        }
    });
    // the switch comes 0.6 s in, with the old preset settled
    while (played.load() < static_cast<size_t>(0.6 * rate))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    t.switchAt = played.load();
    const auto t0 = juce::Time::getMillisecondCounterHiRes();
    change();
    t.loadMs = juce::Time::getMillisecondCounterHiRes() - t0;
    // the new preset took over by now (offline, the render waited for the change meanwhile)
    t.settled = std::min(played.load() + static_cast<size_t>(0.2 * rate), di.size());
    end.store(std::min(t.settled + static_cast<size_t>(0.4 * rate), di.size()));
    audio.join();
    processor.setNonRealtime(false);
    out.resize(end.load());
    return t;
}

// The take's gap and click. The click is the largest step over the change's stretch against the
// largest step of either preset playing alone over the same samples of the DI: a strum's attack
// in the stretch is no click.
result measure(const take& t, const std::vector<float>& aloneFrom, const std::vector<float>& aloneTo)
{
    result r;
    r.loadMs = t.loadMs;
    r.gapMs = longestQuietMs(t.out, t.switchAt, t.settled);
    const double own =
        std::max(largestStep(aloneFrom, t.switchAt, t.settled), largestStep(aloneTo, t.switchAt, t.settled));
    const double after = largestStep(t.out, t.switchAt, t.settled);
    r.clickDb = 20.0 * std::log10(std::max(after, 1e-9) / std::max(own, 1e-9));
    return r;
}

// Offline the render waits for the change, but a block that has begun before it still plays the
// operation's silence, so a busy machine lengthens the gap there too (see switch_gap.h).
const double gapBoundMs = switchGapBoundMs();

result bestTry(const std::function<result()>& once)
{
    return bestTryOf(once, [](const result& r) { return r.gapMs; });
}

// The grid's modules by name, chain by chain, sub-chain by sub-chain.
juce::StringArray moduleNames(jcEngine& e)
{
    juce::StringArray names;
    for (int chain = 0; chain < jcEngine::numChains; ++chain)
        for (int sub = 0; sub < jcEngine::numSubChains; ++sub)
            for (int i = 0; i < e.getModuleCount(chain, sub); ++i)
                if (auto* m = e.getModule(chain, sub, i))
                    names.add(e.ops().getModuleName(*m));
    return names;
}

class PresetSwitch : public presetStoreFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openProcessor());
        ASSERT_NO_FATAL_FAILURE(findFactoryBank());
        processor.setPlayConfigDetails(2, 2, rate, block);
        processor.prepareToPlay(rate, block);
        ASSERT_NO_FATAL_FAILURE(openEditor());
    }
    void TearDown() override
    {
        shown.reset();
        processor.releaseResources();
    }
    // What the factory preset plays alone over the DI's first `length` samples (at least).
    const std::vector<float>& aloneOf(const juce::String& id, size_t length)
    {
        auto& out = alone[id];
        if (out.size() < std::min(length, takeDi().size()) / block * block)
        {
            EXPECT_TRUE(presetOperations::loadPreset(*engine, *store, factoryBank, id));
            out = playAlone(processor, std::max(length, static_cast<size_t>(2.0 * rate)));
        }
        return out;
    }
    std::map<juce::String, std::vector<float>> alone;
};
}   // namespace presetswitch

using namespace presetswitch;

// Pairs of neighbouring factory presets, stepped forward and back, in real time (the
// standalone's audio callback) and in a host's offline render. Both presets were loaded
// once before, so their analyses are done: the change needs only the new modules.
TEST_F(PresetSwitch, ANeighbourPresetTakesOverWithoutADropoutOrAClick)
{
    const auto presets = store->getPresets(factoryBank);
    ASSERT_GE(presets.size(), 8u);
    const int n = static_cast<int>(presets.size());
    for (const int first : { 0, n / 5, 2 * n / 5, 3 * n / 5, 4 * n / 5, n - 2 })
        for (const bool offline : { false, true })
            for (const int steps : { 1, -1 })
            {
                const auto from = store->getPresetIdAt(factoryBank, steps > 0 ? first : first + 1);
                const auto to = store->getPresetIdAt(factoryBank, steps > 0 ? first + 1 : first);
                const auto name = store->getPresetName(factoryBank, from) + " -> "
                                  + store->getPresetName(factoryBank, to) + (offline ? " (offline)" : " (real time)");
                SCOPED_TRACE(name);
                auto* title = editor->getTitleBar();
                const auto r = bestTry([&] {
                    // both loaded once: their analyses are cached
                    EXPECT_TRUE(presetOperations::loadPreset(*engine, *store, factoryBank, to));
                    EXPECT_TRUE(presetOperations::loadPreset(*engine, *store, factoryBank, from));
                    const auto tried = playAndSwitch(
                        processor, [title, steps] { title->say("jControl", "PRESETSTEP", steps, {}); }, offline);
                    juce::String bank, now;
                    engine->getCurrentPresetUuids(bank, now);
                    EXPECT_EQ(now, to);
                    return measure(tried, aloneOf(from, tried.settled), aloneOf(to, tried.settled));
                });
                std::printf("%-62s gap %5.1f ms  click %+5.1f dB  load %5.1f ms\n", name.toRawUTF8(), r.gapMs,
                            r.clickDb, r.loadMs);
                // the goal: no audible dropout (a whole load took 130-180 ms of silence in real time)
                EXPECT_LT(r.gapMs, gapBoundMs);
                // a regression guard: the dip's fades measured within 4 dB of the presets' own steps
                EXPECT_LT(r.clickDb, 6.0);
            }
}

// A host that switches its own presets restores the plug-in's state while it plays.
TEST_F(PresetSwitch, AHostsStateRestoreTakesOverWithoutADropout)
{
    const auto presets = store->getPresets(factoryBank);
    ASSERT_GE(presets.size(), 8u);
    const int n = static_cast<int>(presets.size());
    for (const int first : { 0, n / 3, 2 * n / 3 })
    {
        const auto from = store->getPresetIdAt(factoryBank, first);
        const auto to = store->getPresetIdAt(factoryBank, first + 1);
        const auto name = store->getPresetName(factoryBank, from) + " -> " + store->getPresetName(factoryBank, to);
        SCOPED_TRACE(name);
        juce::MemoryBlock state;
        store->findPresetFile(factoryBank, to, state);
        ASSERT_GT(state.getSize(), 0u);
        ASSERT_TRUE(presetOperations::loadPreset(*engine, *store, factoryBank, to));
        const auto modulesOfTo = moduleNames(*engine);
        const auto r = bestTry([&] {
            EXPECT_TRUE(presetOperations::loadPreset(*engine, *store, factoryBank, from));
            const auto tried = playAndSwitch(
                processor, [&] { processor.setStateInformation(state.getData(), static_cast<int>(state.getSize())); },
                false);
            EXPECT_EQ(moduleNames(*engine), modulesOfTo);
            return measure(tried, aloneOf(from, tried.settled), aloneOf(to, tried.settled));
        });
        std::printf("%-62s gap %5.1f ms  click %+5.1f dB  load %5.1f ms (host state)\n", name.toRawUTF8(), r.gapMs,
                    r.clickDb, r.loadMs);
        EXPECT_LT(r.gapMs, gapBoundMs);
        EXPECT_LT(r.clickDb, 6.0);
    }
}
