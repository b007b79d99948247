#include "tests/default_rig/rig_fixture.h"
#include "common/archive/jSimpleArchive.h"
#include "common/engine/jParamThread.h"
#include "common/processor/jAudioProcessor.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/spice/bridge/shippedanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include "common/spice/spiceanalysis.h"
#include "tests/support/engine_settle.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// An offline render (a bounce) made right after the host restored a project and moved a
// control: the plug-in in its host's offline mode plays, from the first sample, what it plays
// once the deferred work of the load and the move is done; real time may not wait for it.
using namespace rigtest;

namespace
{
constexpr int renderBlock = 512;
constexpr double renderSeconds = 1.0;
constexpr int gainParameter = 0;   // every amplifier maps its input gain to the host's first type

// The factory preset named as the amplifier, as a host restores the project's state.
const factoryPreset* presetOf(const juce::String& ampFile)
{
    static const auto presets = factoryPresets();
    for (const auto& p : presets)
        if (p.name + ".sa" == ampFile)
            return &p;
    return nullptr;
}

// The amplifiers with a factory preset of their name (the designs shipped without presets
// play from their modules in the other tests).
std::vector<juce::String> ampsWithPresets()
{
    std::vector<juce::String> out;
    for (const auto& file : ampModuleFiles())
        if (presetOf(file) != nullptr)
            out.push_back(file);
    return out;
}

struct render
{
    std::vector<float> left;
    bool restored = false, settledFirst = true;
};

// Something else that keeps the engine working while the host renders; what it returns ends it
// (before the processor goes).
using busyWork = std::function<std::function<void()>(jAudioProcessor&)>;

// Every analysis runs in the simulator while one lives, as on a machine that never met these
// circuits: the deferred work takes as long as it takes there (from the cache it may end before
// a block). The build's shipped analyses are left out too.
struct noAnalysisCache
{
    noAnalysisCache()
    {
        setAnalysisCacheFolder({});
        setShippedAnalysisFolder({});
    }
    ~noAnalysisCache()
    {
        setAnalysisCacheFolder(cache);
        setShippedAnalysisFolder(shipped);
    }
    // the folders the processor's start chooses, given back after the test
    const bool started = (useRigSimulator(), initSimulatorOnce(), true);
    const juce::String cache = getAnalysisCacheFolder();
    const juce::String shipped = getShippedAnalysisFolder();
};

// The host's order up to an export of a saved project: prepared in offline mode, the state
// restored, the project's automation of the input gain sent. True when the preset loaded.
bool restoreOffline(jAudioProcessor& p, const factoryPreset& preset)
{
    p.setNonRealtime(true);
    p.prepareToPlay(rate, renderBlock);
    p.setStateInformation(preset.data.getData(), (int) preset.data.getSize());
    auto* gain = p.getParameters()[gainParameter];
    gain->setValue(gain->getValue() > 0.5f ? 0.2f : 0.8f);
    return ! p.getEngine()->getModuleUuids().isEmpty();
}

// The export's blocks: the left channel of the guitar phrase through the plug-in.
std::vector<float> renderPhrase(jAudioProcessor& p)
{
    std::vector<float> left;
    const auto input = guitarSignal(renderSeconds);
    juce::AudioBuffer<float> buffer(2, renderBlock);
    juce::MidiBuffer midi;
    for (size_t start = 0; start + renderBlock <= input.size(); start += renderBlock)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, input.data() + start, renderBlock);
        p.processBlock(buffer, midi);
        left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + renderBlock);
    }
    return left;
}

// The restore, then the busy work started and the blocks rendered at once, or, for the
// reference, once everything has settled.
render renderAfterRestore(const factoryPreset& preset, bool waitFirst, const busyWork& busy = {})
{
    useRigSimulator();
    const noAnalysisCache simulated;
    render r;
    jAudioProcessor p;
    r.restored = restoreOffline(p, preset);
    std::function<void()> endBusy;
    if (busy)
        endBusy = busy(p);
    if (waitFirst)
        r.settledFirst = waitUntilSettled(*p.getEngine());
    r.left = renderPhrase(p);
    if (endBusy)
        endBusy();
    p.releaseResources();
    return r;
}

// The bounce plays the reference from its first sample (within -80 dB of its peak).
void expectAlike(const render& bounce, const render& reference, const juce::String& what)
{
    ASSERT_TRUE(reference.restored && reference.settledFirst) << what << ": the preset did not load and settle";
    ASSERT_TRUE(bounce.restored) << what;
    ASSERT_EQ(bounce.left.size(), reference.left.size()) << what;
    double peak = 0.0;
    for (const float v : reference.left)
        peak = std::max(peak, (double) std::abs(v));
    ASSERT_GT(dB(peak), -40.0) << what << ": the reference render is silent";
    size_t first = bounce.left.size();
    double worst = 0.0;
    for (size_t n = 0; n < bounce.left.size(); ++n)
    {
        const double d = std::abs((double) bounce.left[n] - reference.left[n]);
        if (d > 1e-4 * peak && first == bounce.left.size())
            first = n;
        worst = std::max(worst, d);
    }
    EXPECT_LT(worst, 1e-4 * peak) << what << ": the bounce departs from the settled render at sample " << first
                                  << ", by up to " << dB(worst / peak) << " dB of its peak";
}

class OfflineRender : public ::testing::TestWithParam<juce::String>
{
};
}   // namespace

TEST_P(OfflineRender, PlaysTheLoadedAndMovedSoundFromTheFirstSample)
{
    const auto* preset = presetOf(GetParam());
    ASSERT_NE(preset, nullptr) << GetParam() << ": the factory bank has no preset of its name";
    expectAlike(renderAfterRestore(*preset, false), renderAfterRestore(*preset, true), GetParam());
}

// An operation on another thread (the editor loading a module, say) while the host starts
// rendering: the offline blocks wait for its end instead of playing its silence.
TEST(OfflineRenderDuringAnOperation, WaitsForTheOperationInsteadOfPlayingSilence)
{
    const auto* preset = presetOf(ampModuleFiles().front());
    ASSERT_NE(preset, nullptr);
    const busyWork holdAnOperation = [](jAudioProcessor& p) -> std::function<void()> {
        auto raised = std::make_shared<std::atomic<bool>>(false);
        auto holder = std::make_shared<std::thread>([&p, raised] {
            engineOperation op(p.getEngine()->getLocks());
            *raised = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        while (! *raised)
            std::this_thread::yield();
        return [holder] { holder->join(); };
    };
    expectAlike(renderAfterRestore(*preset, false, holdAnOperation), renderAfterRestore(*preset, true, holdAnOperation),
                "an operation held for 300 ms");
}

// A project restored and a control moved while the host plays in real time, then exported:
// a host may play a few real-time blocks before each export (Ardour plays three). The module
// plays those blocks woken by the move, then sleeps through the silence before the first note;
// how many real-time blocks or earlier exports ran must not change a sample of the export.
namespace
{
constexpr int realTimeBlock = 1024;

// What the host did between the restore and the export.
struct beforeTheExport
{
    const char* what;
    int earlierExports;
    int realTimeBlocks;   // before each export
};

// Both channels, interleaved, of two seconds of silence and a one-second phrase, in the mode the
// processor is in.
std::vector<float> playTheExportInput(jAudioProcessor& p)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer(2, renderBlock);
    std::vector<float> input(static_cast<size_t>(2.0 * rate), 0.0f);
    const auto phrase = guitarSignal(1.0);
    input.insert(input.end(), phrase.begin(), phrase.end());
    std::vector<float> out;
    for (size_t start = 0; start + renderBlock <= input.size(); start += renderBlock)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, input.data() + start, renderBlock);
        p.processBlock(buffer, midi);
        for (int i = 0; i < renderBlock; ++i)
            for (int c = 0; c < 2; ++c)
                out.push_back(buffer.getSample(c, i));
    }
    return out;
}

// The export of that input after realTimeBlocks of silence, or of the phrase, in real time.
std::vector<float> exportOnce(jAudioProcessor& p, int realTimeBlocks, bool phraseInRealTime = false)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer(2, realTimeBlock);
    const auto phrase = guitarSignal(1.0);
    p.setNonRealtime(false);
    for (int b = 0; b < realTimeBlocks; ++b)
    {
        buffer.clear();
        const size_t start = static_cast<size_t>(b) * realTimeBlock;
        if (phraseInRealTime && start + realTimeBlock <= phrase.size())
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom(c, 0, phrase.data() + start, realTimeBlock);
        p.processBlock(buffer, midi);
    }
    p.setNonRealtime(true);
    return playTheExportInput(p);
}

// The first sample where two renders part, and how far they part.
struct parting
{
    size_t first = 0;
    double worst = 0.0;
};
parting partingOf(const std::vector<float>& out, const std::vector<float>& reference)
{
    parting d { out.size(), 0.0 };
    for (size_t n = 0; n < out.size(); ++n)
        if (out[n] != reference[n])
        {
            d.first = std::min(d.first, n);
            d.worst = std::max(d.worst, (double) std::abs(out[n] - reference[n]));
        }
    return d;
}

std::vector<float> exportAfter(const factoryPreset& preset, const beforeTheExport& host)
{
    useRigSimulator();
    jAudioProcessor p;
    p.prepareToPlay(rate, realTimeBlock);
    p.setStateInformation(preset.data.getData(), (int) preset.data.getSize());
    auto* gain = p.getParameters()[gainParameter];
    gain->setValue(gain->getValue() > 0.5f ? 0.2f : 0.8f);
    const bool settled = waitUntilSettled(*p.getEngine());
    EXPECT_TRUE(settled && ! p.getEngine()->getModuleUuids().isEmpty()) << preset.name << ": did not load and settle";
    for (int e = 0; e < host.earlierExports; ++e)
        exportOnce(p, host.realTimeBlocks);
    auto out = exportOnce(p, host.realTimeBlocks);
    p.releaseResources();
    return out;
}
}   // namespace

// The first amplifier's preset, and the bank's first preset (a DAW session's, with level glides
// in its modules that only a playing module advances).
TEST(OfflineRenderAfterRealTimeBlocks, IsTheSameWhateverTheHostPlayedBeforeIt)
{
    const auto bank = factoryPresets();
    ASSERT_FALSE(bank.empty());
    const auto* firstAmp = presetOf(ampModuleFiles().front());
    ASSERT_NE(firstAmp, nullptr);
    for (const auto* preset : { firstAmp, &bank.front() })
    {
        const auto reference = exportAfter(*preset, { "the export at once", 0, 0 });
        double peak = 0.0;
        for (const float v : reference)
            peak = std::max(peak, (double) std::abs(v));
        ASSERT_GT(dB(peak), -40.0) << preset->name << ": the export is silent";
        for (const beforeTheExport& host : { beforeTheExport { "three real-time blocks", 0, 3 },
                                             beforeTheExport { "an export, then three real-time blocks", 1, 3 } })
        {
            const auto out = exportAfter(*preset, host);
            ASSERT_EQ(out.size(), reference.size()) << host.what;
            const auto d = partingOf(out, reference);
            EXPECT_EQ(d.first, out.size())
                << preset->name << " after " << host.what << ": the export differs from sample " << d.first / 2
                << " on, by up to " << d.worst;
        }
    }
}

// A module reset at an export's start plays as the same module freshly loaded, whatever it
// played before: the reset of each circuit type leaves its delay lines, histories, phases and
// envelopes as a load does. One row per circuit type, in a shipped module that holds it.
namespace
{
struct moduleCase
{
    const char* type;   // the start of the circuit type's name
    juce::String uuid;
};

juce::String uuidOf(const juce::String& moduleFile)
{
    jSimpleArchive archive(sharedFolder().getChildFile("modules").getChildFile(moduleFile).getFullPathName());
    const auto meta = archive.loadXml("meta.xml");
    return meta != nullptr ? meta->getStringAttribute("UUID") : juce::String();
}

// The module alone in the processor, loaded and settled.
void loadAlone(jAudioProcessor& p, const moduleCase& row)
{
    useRigSimulator();
    p.prepareToPlay(rate, realTimeBlock);
    p.getEngine()->clearAllModules();
    auto* m = p.getEngine()->insertModule(nullptr, row.uuid, 0, 1, {}, {}, -1, false, false);
    ASSERT_NE(m, nullptr) << row.type << ": the module did not load";
    bool holds = false;
    for (auto* c : m->getCircuits())
        holds = holds || c->getTypeName().startsWith(row.type);
    ASSERT_TRUE(holds) << m->getModuleName() << " holds no " << row.type;
    ASSERT_TRUE(waitUntilSettled(*p.getEngine())) << row.type << ": did not settle";
}
}   // namespace

TEST(OfflineRenderAfterRealTimeBlocks, AModuleResetAtTheExportPlaysAsFreshlyLoaded)
{
    const int phraseBlocks = (int) (1.0 * rate) / realTimeBlock;
    const std::vector<moduleCase> rows = {
        { "delay_circuit", uuidOf("Delay.sa") },
        { "chorus_circuit", uuidOf("Chorus.sa") },
        { "reverb_ambience_a", uuidOf("Ambience.sa") },
        { "noisegate_1", uuidOf("Noise Gate.sa") },
        { "frequencymodulator", uuidOf("Tremolo.sa") },
        { "wah_circuit", uuidOf("Wah.sa") },
        { "exciter_circuit", uuidOf("Exciter.sa") },
        { "super_pan", uuidOf("Super Pan.sa") },
        { "noisegate_lp", uuidOf("Filter Gate.sa") },
        { "noisegate_nine", uuidOf("Envelope Gate.sa") },
        { "limiter", uuidOf("Limiter.sa") },
        { "powersupply", uuidOf("Amplifiers/" + ampModuleFiles().front()) },
        { "convolution_circuit_ext", jcEngine::speakerUuids[3] },
    };
    for (const auto& row : rows)
    {
        // never reset: loaded, then played in real time
        std::vector<float> fresh;
        {
            jAudioProcessor p;
            ASSERT_NO_FATAL_FAILURE(loadAlone(p, row));
            fresh = playTheExportInput(p);
            p.releaseResources();
        }
        double peak = 0.0;
        for (const float v : fresh)
            peak = std::max(peak, (double) std::abs(v));
        ASSERT_GT(dB(peak), -40.0) << row.type << ": the module is silent";
        for (const bool played : { false, true })
        {
            jAudioProcessor p;
            ASSERT_NO_FATAL_FAILURE(loadAlone(p, row));
            const auto out = exportOnce(p, played ? phraseBlocks : 0, played);
            p.releaseResources();
            ASSERT_EQ(out.size(), fresh.size()) << row.type;
            const auto d = partingOf(out, fresh);
            EXPECT_EQ(d.first, out.size()) << row.type << (played ? ", after playing a phrase" : ", at once")
                                           << ": the export differs from the fresh module from sample " << d.first / 2
                                           << " on, by up to " << d.worst;
        }
    }
}

// A host cuts an export into blocks where it likes (Ardour's first block varies from export to
// export): a module asleep through the silence before a phrase plays the phrase the same
// whether it starts on a block's first sample or inside a block.
namespace
{
// Both channels, interleaved, of an export of two seconds of silence and a one-second phrase:
// a first block of `first` samples, then blocks of realTimeBlock.
std::vector<float> exportFromFirstBlock(const factoryPreset& preset, int first)
{
    useRigSimulator();
    jAudioProcessor p;
    p.prepareToPlay(rate, realTimeBlock);
    p.setStateInformation(preset.data.getData(), (int) preset.data.getSize());
    const bool settled = waitUntilSettled(*p.getEngine());
    EXPECT_TRUE(settled && ! p.getEngine()->getModuleUuids().isEmpty()) << preset.name << ": did not load and settle";
    p.setNonRealtime(true);
    std::vector<float> input(static_cast<size_t>(2.0 * rate), 0.0f);
    const auto phrase = guitarSignal(1.0);
    input.insert(input.end(), phrase.begin(), phrase.end());
    std::vector<float> out;
    juce::AudioBuffer<float> buffer(2, realTimeBlock);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < input.size();)
    {
        const int n =
            (int) std::min<size_t>(start == 0 ? (size_t) first : (size_t) realTimeBlock, input.size() - start);
        buffer.setSize(2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom(c, 0, input.data() + start, n);
        p.processBlock(buffer, midi);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 2; ++c)
                out.push_back(buffer.getSample(c, i));
        start += (size_t) n;
    }
    p.releaseResources();
    return out;
}
}   // namespace

TEST(OfflineRenderInOtherBlocks, PlaysAPhraseAfterSilenceTheSameWhereverItStartsInABlock)
{
    const auto bank = factoryPresets();
    ASSERT_FALSE(bank.empty());
    // 768 puts the phrase (at 96,000) on a block's first sample
    const int onABlockStart = realTimeBlock - (2 * (int) rate) % realTimeBlock;
    const auto reference = exportFromFirstBlock(bank.front(), onABlockStart);
    double peak = 0.0;
    for (const float v : reference)
        peak = std::max(peak, (double) std::abs(v));
    ASSERT_GT(dB(peak), -40.0) << "the export is silent";
    struct cut
    {
        const char* what;
        int first;
    };
    for (const auto& c :
         { cut { "16 samples into a block", onABlockStart - 16 }, cut { "on a block's last sample", onABlockStart + 1 },
           cut { "in the middle of a block", onABlockStart - realTimeBlock / 2 } })
    {
        const auto out = exportFromFirstBlock(bank.front(), c.first);
        ASSERT_EQ(out.size(), reference.size()) << c.what;
        size_t differing = out.size();
        double worst = 0.0;
        for (size_t n = 0; n < out.size(); ++n)
            if (out[n] != reference[n])
            {
                differing = std::min(differing, n);
                worst = std::max(worst, (double) std::abs(out[n] - reference[n]));
            }
        EXPECT_EQ(differing, out.size()) << "the phrase " << c.what << ": the export differs from sample "
                                         << differing / 2 << " on, by up to " << worst;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAmp, OfflineRender, ::testing::ValuesIn(ampsWithPresets()),
                         [](const ::testing::TestParamInfo<juce::String>& info) {
                             return info.param
                                 .retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
                                 .toStdString();
                         });

// A control changed on a thread of its own (the editor's) whose design is still being analysed
// when the host starts rendering: the offline blocks wait for the design instead of playing the
// one before it.
namespace
{
thread_local bool holdsItsFirstDesign = false;

// The installed provider, except that the first pole/zero pass of a holding thread is held for
// holdFor (or until released).
class slowFirstDesign : public spiceAnalysisProvider
{
public:
    void prepareStage1(spicecircuit<float>& c) override { inner->prepareStage1(c); }
    void prepareStage1(spicecircuit<double>& c) override { inner->prepareStage1(c); }
    void analyse(spicecircuit<float>& c, int i) override { inner->analyse(c, i); }
    void analyse(spicecircuit<double>& c, int i) override { inner->analyse(c, i); }
    void prepareAtSampleRate(spicecircuit<float>& c) override { inner->prepareAtSampleRate(c); }
    void prepareAtSampleRate(spicecircuit<double>& c) override { inner->prepareAtSampleRate(c); }
    bool runPoleZero(spicecircuit<float>& c, spicemodel<float>& m, bool b, const juce::String& p) override
    {
        return held([&] { return inner->runPoleZero(c, m, b, p); });
    }
    bool runPoleZero(spicecircuit<double>& c, spicemodel<double>& m, bool b, const juce::String& p) override
    {
        return held([&] { return inner->runPoleZero(c, m, b, p); });
    }
    double measureOutputImpedance(spicecircuit<float>& c, spicemodel<float>& m) override
    {
        return inner->measureOutputImpedance(c, m);
    }
    double measureOutputImpedance(spicecircuit<double>& c, spicemodel<double>& m) override
    {
        return inner->measureOutputImpedance(c, m);
    }

    spiceAnalysisProvider* inner = nullptr;
    std::chrono::milliseconds holdFor { 300 };
    std::atomic<bool> holding { false }, released { false }, passEnded { false }, changedADesign { false };

private:
    template <typename F>
    bool held(F&& pass)
    {
        if (! holdsItsFirstDesign)
            return pass();
        holdsItsFirstDesign = false;
        holding = true;
        const auto until = std::chrono::steady_clock::now() + holdFor;
        while (! released && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool changed = pass();
        changedADesign = changedADesign || changed;
        passEnded = true;
        return changed;
    }
};

// The amplifier's second host control (the first is the one the host moves), set by another thread.
busyWork moveTheSecondControl(slowFirstDesign& provider, bool joinAtOnce)
{
    return [&provider, joinAtOnce](jAudioProcessor& p) -> std::function<void()> {
        jcModule* module = nullptr;
        AutomationMapEntry entry;
        for (int chain = 0; chain < jcEngine::numChains && module == nullptr; ++chain)
            for (auto* m : p.getEngine()->getActiveModules(chain))
                for (const auto& e : m->getAutomationMap())
                    if (module == nullptr && e.automation_type == gainParameter + 1 && e.iTargetType == 0)
                    {
                        module = m;
                        entry = e;
                    }
        if (module == nullptr)
        {
            ADD_FAILURE() << "no module maps the host's second control";
            return {};
        }
        const double target = entry.fMin + 0.9 * (entry.fMax - entry.fMin);
        // the processor installed its provider when it was made
        provider.inner = getSpiceAnalysisProvider();
        setSpiceAnalysisProvider(&provider);
        auto editor = std::make_shared<std::thread>([module, name = entry.param_map, target] {
            holdsItsFirstDesign = true;
            module->setParameter(name, target, false);
        });
        if (joinAtOnce)
            editor->join();
        else
        {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (! provider.holding && std::chrono::steady_clock::now() < limit)
                std::this_thread::yield();
            EXPECT_TRUE(provider.holding) << "the control's change ran no pole/zero pass";
        }
        return [editor, &provider] {
            if (editor->joinable())
                editor->join();
            setSpiceAnalysisProvider(provider.inner);
        };
    };
}
}   // namespace

TEST(OfflineRenderDuringAnAnalysis, WaitsForTheDesignInsteadOfPlayingTheOneBefore)
{
    const auto* preset = presetOf(ampModuleFiles().front());
    ASSERT_NE(preset, nullptr);
    slowFirstDesign provider;
    const auto reference = renderAfterRestore(*preset, true, moveTheSecondControl(provider, true));
    provider.holding = false;
    provider.changedADesign = false;
    const auto bounce = renderAfterRestore(*preset, false, moveTheSecondControl(provider, false));
    ASSERT_TRUE(provider.changedADesign) << "the held pass changed no design";
    expectAlike(bounce, reference, "a design held for 300 ms");
}

// Two plug-ins in one host (two tracks): a design still being analysed for one of them does not
// hold the other's export. The design is held for a third of the offline wait's limit, so an
// export that waited for it would end after it.
TEST(OfflineRenderDuringAnAnalysis, DoesNotWaitForAnotherPlugInsDesign)
{
    const auto* preset = presetOf(ampModuleFiles().front());
    ASSERT_NE(preset, nullptr);
    useRigSimulator();
    const noAnalysisCache simulated;
    jAudioProcessor exporting, other;
    for (auto* p : { &exporting, &other })
        ASSERT_TRUE(restoreOffline(*p, *preset) && waitUntilSettled(*p->getEngine()))
            << "the preset did not load and settle";
    slowFirstDesign provider;
    provider.holdFor = std::chrono::milliseconds(jcEngine::offlineWaitLimitMs / 3);
    const auto endMove = moveTheSecondControl(provider, false)(other);
    ASSERT_TRUE(endMove);
    const auto bounce = renderPhrase(exporting);
    const bool stillHeld = ! provider.passEnded;
    provider.released = true;
    endMove();
    EXPECT_TRUE(stillHeld) << "the export waited for the other plug-in's design";
    EXPECT_TRUE(provider.changedADesign) << "the held pass changed no design";
    double peak = 0.0;
    for (const float v : bounce)
        peak = std::max(peak, (double) std::abs(v));
    EXPECT_GT(dB(peak), -40.0) << "the export is silent";
    for (auto* p : { &exporting, &other })
        p->releaseResources();
}
