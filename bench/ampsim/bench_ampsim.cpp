#include "common/ampsim/AmpSimEngine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

// Cost per mono sample of the amp-simulation engine at 48 kHz, run as its owner runs it
// (a block of one sample per call): a clean four-stage-chain model (row 3, topology 0), a
// two-stage crunch (row 0, topology 1) and the six-stage high-gain model (row 41, topology
// 12, power stage variant A). The preamp runs 4x and the power stage 8x oversampled at this
// rate. The last benchmark prints each cost against the 1500 ns budget of the heaviest.
namespace
{
constexpr int kRate = 48000;
constexpr int kSamples = 4800;

std::unique_ptr<ampsim::CAmpSimProcessASRTAS> engine(int model)
{
    auto e = std::make_unique<ampsim::CAmpSimProcessASRTAS>();
    e->allocateScratch();
    e->prepare(kRate, 1);
    e->modelIndex = model;
    e->gain1 = 0.8;
    for (int code = 0; code <= 12; ++code)
        e->setParameter(code);
    e->setParameter(5);
    e->reset();
    e->snapSmoothers();
    return e;
}

std::vector<float> guitar()
{
    std::vector<float> v(kSamples);
    for (int i = 0; i < kSamples; ++i)
        v[(size_t) i] = (float) (0.5 * std::sin(2 * M_PI * 110.0 * i / kRate) * std::exp(-3.0 * i / kSamples)
                                 + 0.2 * std::sin(2 * M_PI * 330.0 * i / kRate));
    return v;
}

double nsPerSample(int model)
{
    auto e = engine(model);
    const auto in = guitar();
    std::vector<float> out(in.size());
    const auto t0 = std::chrono::steady_clock::now();
    for (int rep = 0; rep < 10; ++rep)
        for (size_t i = 0; i < in.size(); ++i)
            e->processBlock(&in[i], &out[i]);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / (10.0 * (double) in.size());
}

void runModel(benchmark::State& state, int model)
{
    auto e = engine(model);
    const auto in = guitar();
    std::vector<float> out(in.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < in.size(); ++i)
            e->processBlock(&in[i], &out[i]);
        benchmark::DoNotOptimize(out.data());
    }
    // seconds per processed sample (printed with its SI prefix, "n" for ns)
    state.counters["sec_per_sample"] = benchmark::Counter((double) state.iterations() * kSamples,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AmpSimClean(benchmark::State& state)
{
    runModel(state, 3);
}
void BM_AmpSimTwoStageCrunch(benchmark::State& state)
{
    runModel(state, 0);
}
void BM_AmpSimHighGain4x(benchmark::State& state)
{
    runModel(state, 41);
}

void BM_AmpSimBudget(benchmark::State& state)
{
    double clean = 0.0, crunch = 0.0, heavy = 0.0;
    for (auto _ : state)
    {
        clean = nsPerSample(3);
        crunch = nsPerSample(0);
        heavy = nsPerSample(41);
    }
    std::printf(
        "ampsim ns per mono sample at 48 kHz: clean %.0f, crunch %.0f, high gain %.0f (budget 1500, "
        "heaviest at %.2f of it; high gain / clean %.2f)\n",
        clean, crunch, heavy, heavy / 1500.0, heavy / clean);
    state.counters["clean_ns"] = clean;
    state.counters["crunch_ns"] = crunch;
    state.counters["high_gain_ns"] = heavy;
}
}   // namespace

BENCHMARK(BM_AmpSimClean)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmpSimTwoStageCrunch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmpSimHighGain4x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmpSimBudget)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
