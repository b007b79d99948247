#include <benchmark/benchmark.h>

#include "tests/belvotrix/fitting/fake_engine.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

// Time of one whole clone fit of a capture that a known distortion made, on one core
// (the search and the bias table run on the calling thread only): the small settings
// the tests use against the full settings of a real fit (15 search runs of up to 500
// generations of 100 candidates, 4096-point frames). The ratio full / small is printed
// at the end. A fit on n cores takes about the per-core time divided by n.
namespace
{
double smallSeconds = 0, fullSeconds = 0;

double runFit(bool full)
{
    fitfixture::FakeEngine engine;
    if (full)
        engine.frameSize = 4096;
    engine.record();
    auto fitter = std::make_unique<qevTQ::TQProfiler_mkI<float>>();
    fitter->prepare(fitfixture::rate);
    engine.install(*fitter);
    auto& s = fitter->fitSettings;
    s.singleThread = true;
    s.fixedSeed = true;
    s.seed = 5;
    if (! full)
    {
        s.searchRuns = 4;
        s.solver.population = 40;
        s.solver.max_generations = 60;
        s.biasStep = 0.002f;
    }
    const auto start = std::chrono::steady_clock::now();
    fitter->startFitting();
    while (fitter->busy.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FitSmall(benchmark::State& state)
{
    for (auto _ : state)
        smallSeconds = runFit(false);
    state.counters["seconds_per_core"] = smallSeconds;
}

void BM_FitFull(benchmark::State& state)
{
    for (auto _ : state)
        fullSeconds = runFit(true);
    state.counters["seconds_per_core"] = fullSeconds;
    if (smallSeconds > 0)
        std::printf("full fit / small fit: %.1f (%.2f s against %.3f s per core)\n", fullSeconds / smallSeconds,
                    fullSeconds, smallSeconds);
}
}   // namespace

BENCHMARK(BM_FitSmall)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitFull)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
