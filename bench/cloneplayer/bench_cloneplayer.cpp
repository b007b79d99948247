/*
 * Measures what the player circuit costs over the bare clone model when both play the same clone
 * and the same noise. Both benchmarks hand a one-sample callable to measure, which times blocks of
 * 512 calls and stores the nanoseconds per sample under "player/" or "model/" plus the precision.
 * After the runs main pairs these entries and prints the ratios. The model benchmark sets its
 * controls to the player's defaults, since otherwise the two would run with different settings.
 */
#include <benchmark/benchmark.h>
#include "common/circuits/II_circuit.h"
#include "common/circuits/circuitRegistry.h"
#include "common/clones/memstream.h"
#include "tests/cloneplayer/fixture_clones.h"
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// Cost per mono sample at 48 kHz of the clone player (the circuit as a module runs it,
// one call per sample) playing a clone whose FIR stages hold 2048 taps, against the clone
// model alone on the same clone as the peer; the ratios are printed at the end. The
// target for the player is 1500 ns per mono sample.
namespace
{
constexpr int blockSize = 512;
constexpr double rate = 48000.0;

clonefixture::Payload clone2048()
{
    clonefixture::Payload p;
    p.firLength = 2048;
    p.state.taps.resize(2048);
    // A decaying cosine: tap 0 is 1, the envelope falls by a factor e every 200 taps, and at tap
    // 2047 it is about 0.00004.
    for (size_t i = 0; i < p.state.taps.size(); ++i)
        p.state.taps[i] = std::exp(-double(i) / 200.0) * std::cos(0.05 * double(i));
    p.targetLevels = { 1.0, 0.8, 0.5, 0.9 };
    p.toneStackOn = true;
    return p;
}

// A repeatable pseudo-random block. The unsigned product wraps by definition, the shift keeps the
// upper 24 bits, and dividing by 8388608 and subtracting 1 maps them to -1 up to just below 1,
// here scaled by 0.3. The fixed seed gives player and model identical input.
std::vector<float> noise()
{
    std::vector<float> v(blockSize);
    unsigned seed = 7;
    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = 0.3f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    return v;
}

// Later calls of the same benchmark overwrite the entry, so the final run is what main reads.
std::map<std::string, double> nsPerSample;

// Times the loop itself, so the ratio compares the same measure of both.
template <typename F>
void measure(const std::string& name, benchmark::State& state, F&& oneSample)
{
    double seconds = 0.0;
    for (auto _ : state)
    {
        // The clock is read once around 512 samples, so its own cost hardly shows in the time per
        // sample.
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < blockSize; ++i)
            oneSample(i);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double samples = static_cast<double>(state.iterations()) * blockSize;
    // Counting in units of 1e-9 samples makes the inverted rate come out in nanoseconds: 512
    // samples in 512 microseconds give 1000.
    state.counters["ns_per_sample"] =
        benchmark::Counter(samples * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (samples > 0)
        nsPerSample[name] = seconds * 1e9 / samples;
}

template <typename T>
const char* precision()
{
    return std::is_same_v<T, double> ? "double" : "float";
}

template <typename T>
void BM_Player(benchmark::State& state)
{
    // The clone library is shared by the runs, so it is emptied first. The clone has to be added
    // and installed before the circuit looks up "bench.tq".
    fixtureclones::library().clear();
    fixtureclones::add("bench.tq", clone2048(), "Bench");
    fixtureclones::install();
    registerAllCircuitTypes();
    juce::ValueTree tree("circuit");
    tree.setProperty("cCloneFile", "bench.tq", nullptr);
    std::unique_ptr<II_circuit> c(std::is_same_v<T, double>
                                      ? createCircuitDouble("belvotrix_player", 1, tree, nullptr, nullptr)
                                      : createCircuitFloat("belvotrix_player", 1, tree, nullptr, nullptr));
    c->sampleRate = rate;
    c->prepareAtSampleRate();
    c->updateFromParameters();
    auto& player = dynamic_cast<belvotrix_player<T>&>(*c);
    // Without this check an unloaded clone would yield a time that says nothing about the 2048
    // taps.
    if (! player.cloneLoaded)
    {
        state.SkipWithError("the clone did not load");
        return;
    }
    circuitOutputPort source;
    c->setPinLabel("In", "main");
    c->connectInput(&source, "main");
    const auto x = noise();
    const auto f = c->getProcessFunction(true);
    // The callable captures by reference; all it uses are locals that live until measure returns.
    measure(std::string("player/") + precision<T>(), state, [&](int i) {
        source.set(x[static_cast<size_t>(i)], x[static_cast<size_t>(i)]);
        f();
        benchmark::DoNotOptimize(c->getOutputPin(0)->value[0]);
    });
}

template <typename T>
void BM_Model(benchmark::State& state)
{
    const auto bytes = clonefixture::payload(clone2048());
    auto m = std::make_unique<qevTQ::WHModelA<T>>();
    m->prepare(T(rate), false);
    // The stream reads from bytes, which therefore must stay alive while the model is read.
    qevTQ::imemstream in(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (! m->readCloneModel(in))
    {
        state.SkipWithError("the clone did not read");
        return;
    }
    // the player's control defaults, which win over the clone's own values
    auto& s = m->settings;
    // Set after reading, because the clone brings its own values, and before applySettings, which
    // puts them into effect.
    s.gainDb = s.sag = s.chug = s.masterDb = 0;
    s.tone.bass = s.tone.mid = s.tone.treble = s.tone.presence = 5;
    m->applySettings(false);
    m->loaded = true;
    const auto x = noise();
    measure(std::string("model/") + precision<T>(), state,
            [&](int i) { benchmark::DoNotOptimize(m->processSample(T(x[static_cast<size_t>(i)]))); });
}
}   // namespace

BENCHMARK_TEMPLATE(BM_Player, float)->Name("clone_player/float/2048_taps");
BENCHMARK_TEMPLATE(BM_Player, double)->Name("clone_player/double/2048_taps");
BENCHMARK_TEMPLATE(BM_Model, float)->Name("clone_model/float/2048_taps");
BENCHMARK_TEMPLATE(BM_Model, double)->Name("clone_model/double/2048_taps");

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nclone player, 2048-tap FIR clone, mono, 48 kHz (target: below 1500 ns per sample)\n");
    for (const char* p : { "float", "double" })
    {
        const auto player = nsPerSample.find(std::string("player/") + p);
        const auto model = nsPerSample.find(std::string("model/") + p);
        // A benchmark that was filtered out or skipped has no entry, so its precision is left out
        // of the table.
        if (player == nsPerSample.end() || model == nsPerSample.end() || model->second <= 0.0)
            continue;
        std::printf("  %s: player %.0f ns, model alone %.0f ns per sample; ratio player / model %.3f\n", p,
                    player->second, model->second, player->second / model->second);
    }
    // Undoes the global setup of the player benchmarks, the library entry and the installed
    // source, before the program ends.
    fixtureclones::library().clear();
    setClonePlayerSource({});
    return 0;
}
