#include <benchmark/benchmark.h>
#include "common/clones/memstream.h"
#include "common/clones/model/whmodel.h"
#include "tests/clones/clone_fixture.h"
#include <cmath>
#include <memory>
#include <vector>

// Cost per mono sample at 48 kHz of the clone model playing a clone whose stages run
// 2048-tap FIRs (the stored taps used directly), in both precisions. "ns_per_sample"
// is printed with the unit "s" of an inverted rate; the target for the whole player is
// 1500 ns.
namespace
{
constexpr int blockSize = 512;
constexpr double rate = 48000.0;

template <typename T>
std::unique_ptr<qevTQ::WHModelA<T>> model2048()
{
    clonefixture::Payload p;
    p.firLength = 2048;
    p.state.taps.resize(2048);
    for (size_t i = 0; i < p.state.taps.size(); ++i)
        p.state.taps[i] = std::exp(-double(i) / 200.0) * std::cos(0.05 * double(i));
    p.targetLevels = { 1.0, 0.8, 0.5, 0.9 };
    const auto bytes = clonefixture::payload(p);
    auto m = std::make_unique<qevTQ::WHModelA<T>>();
    m->prepare(T(rate), false);
    qevTQ::imemstream in(bytes.data(), bytes.size());
    m->readCloneModel(in);
    m->applySettings(false);
    m->loaded = true;
    return m;
}

template <typename T>
void BM_CloneModel(benchmark::State& state)
{
    auto m = model2048<T>();
    std::vector<T> input(blockSize);
    unsigned seed = 7;
    for (auto& x : input)
    {
        seed = seed * 1664525u + 1013904223u;
        x = T(0.3) * (T(seed >> 8) / T(8388608) - 1);
    }
    for (auto _ : state)
        for (int i = 0; i < blockSize; ++i)
            benchmark::DoNotOptimize(m->processSample(input[size_t(i)]));
    state.counters["ns_per_sample"] = benchmark::Counter(double(state.iterations()) * blockSize,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["fir_taps"] = double(m->postDistFIR.convolver.tapCount);
}
}   // namespace

BENCHMARK_TEMPLATE(BM_CloneModel, float)->Name("clone_model/float/2048_taps");
BENCHMARK_TEMPLATE(BM_CloneModel, double)->Name("clone_model/double/2048_taps");
BENCHMARK_MAIN();
