// Engine block cost at 48 kHz: empty chains and 8 modules of plain per-sample work
// (a gain and a one-pole filter each, as the basic circuits do), blocks of 32, 128
// and 512 samples. Reported per block and as a real-time fraction.
#include "common/archive/attention.h"
#include "common/archive/jSimpleArchive.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>
#include <cmath>
#include <vector>

namespace
{
// The filter memory sits in state, one value per channel, so it carries over from one block to the
// next; resetModule is empty and leaves it as it is. Both arrays hold two channels, so c must not
// exceed 2.
class benchModule : public jcModule
{
public:
    benchModule(jcEngine* e, int sub) : jcModule(e, nullptr, juce::ValueTree("module"), {}, "bench", 0, sub, false) {}
    void process(engineBufferSet* s, engineBufferSet*, engineBufferSet*, engineBufferSet*, engineBufferSet*, int n,
                 int c, bool) override
    {
        float* ch[2] = { s->left.data, s->right.data };
        for (int k = 0; k < c; ++k)
        {
            // The loop runs on a local copy of the channel's state, written back once after the
            // last sample, so n of 0 leaves the state unchanged.
            float y = state[k];
            for (int i = 0; i < n; ++i)
            {
                // The gains 0.2 and 0.9 feed 0.18 of the input into a pole at 0.8, so a steady
                // input of 1 gives 0.18, then 0.324, and settles at 0.18 / 0.2 = 0.9.
                y = 0.2f * ch[k][i] * 0.9f + 0.8f * y;
                ch[k][i] = y;
            }
            state[k] = y;
        }
    }
    void resetModule() override {}
    void prepare(bool, bool, bool, bool) override {}
    float state[2] {};
};

class benchSource : public jEngineModuleSource
{
public:
    juce::String resolveUuid(const juce::String& u) override { return u; }
    jSimpleArchive* openArchive(const juce::String&) override { return new jSimpleArchive(); }
    juce::ValueTree readDefaultPreset(jSimpleArchive&) override { return {}; }
    jModuleCatalogueEntry getEntry(const juce::String&) override { return {}; }
    jcModule* createModule(jcEngine& e, jSimpleArchive* archive, const juce::ValueTree&, const juce::MemoryBlock&,
                           const juce::String&, const jModuleCatalogueEntry&, int sub) override
    {
        // The module gets no archive (its base receives nullptr), so the one made by openArchive
        // has to be freed here.
        delete archive;
        auto* m = new benchModule(&e, sub);
        // Two channels is also the most that process has room for.
        m->setChannelsInUse(2);
        return m;
    }
    juce::String getPresetFamilyUuid(const juce::String& u) override { return u; }
};

// The source is declared before the engine, so it is destroyed after it and outlives the engine
// that was given its address.
struct benchEngine
{
    explicit benchEngine(int modules)
    {
        // The hook takes each attention request and returns without calling the callback.
        setAttentionTestHook([](const jAttentionRequest&, std::function<void(bool)>) {});
        jcEngineConfig cfg;
        cfg.startThreads = false;
        cfg.readOptionsFile = false;
        engine = std::make_unique<jcEngine>(cfg);
        engine->setAudioRunning(true);
        engine->setSampleRate(48000.0f);
        engine->prepareEngine();
        // The source has to be in place before the loop below, since insertModule needs it to
        // build the modules.
        engine->setModuleSource(&source);
        // Eight modules land on (0,0), (1,1), (0,2), (1,0), (0,1), (1,2), (0,0), (1,1), so two of
        // the six positions hold two modules and the others one.
        for (int i = 0; i < modules; ++i)
            engine->insertModule(nullptr, "bench", i % 2, i % 3, {}, {}, -1, false, false);
    }
    benchSource source;
    std::unique_ptr<jcEngine> engine;
};

void runEngine(benchmark::State& state, int modules)
{
    const int n = static_cast<int>(state.range(0));
    benchEngine b(modules);
    std::vector<float> source(static_cast<size_t>(n)), l(source.size()), r(source.size());
    for (int i = 0; i < n; ++i)
        source[static_cast<size_t>(i)] = 0.3f * std::sin(0.01f * i);
    // The engine works in place on these two buffers, which is why the loop refills both before
    // each call.
    float* ch[2] = { l.data(), r.data() };
    for (auto _ : state)
    {
        // fresh input each block: a buffer fed back in place would decay to subnormals
        std::copy(source.begin(), source.end(), l.begin());
        std::copy(source.begin(), source.end(), r.begin());
        b.engine->processEngineBlock(ch, n);
        benchmark::DoNotOptimize(l.data());
    }
    // Counts sample frames, not channel values: a stereo block of 128 adds 128.
    state.SetItemsProcessed(state.iterations() * n);
    // seconds of audio per second of processing
    state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(state.iterations()) * n / 48000.0,
                                                      benchmark::Counter::kIsRate);
}

void BM_EngineEmpty(benchmark::State& s) { runEngine(s, 0); }
void BM_EngineEightModules(benchmark::State& s) { runEngine(s, 8); }
} // namespace

BENCHMARK(BM_EngineEmpty)->Arg(32)->Arg(128)->Arg(512);
BENCHMARK(BM_EngineEightModules)->Arg(32)->Arg(128)->Arg(512);

int main(int argc, char** argv)
{
    // Has to exist before the first engine is built and to outlast the last one, so it is held for
    // the whole of main.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
