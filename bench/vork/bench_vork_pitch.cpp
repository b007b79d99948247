#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/II_circuit.h"
#include "bench/vork/vork_bench_rows.h"
#include <algorithm>
#include <time.h>
#include <cmath>
#include <memory>
#include <vector>

// The VORK pitch models at 48 kHz, run per stereo sample as a module runs them:
// - BM_VorkPitchPerSample48k: time per sample of every type ("sec_per_sample");
// - BM_VorkPitchWorstBlock48k: over 10 s of plucked notes in blocks of 64 samples, the
//   longest block next to the mean block (the whammy's jump search runs inside one
//   sample; the capo, drop-tune, chord whammy and pitch delay spread their 596-lag correlation over
//   the samples of each decimation block).
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 64;

using vorkBench::pitchSetting;
using vorkBench::pitchSettings;

// Plucked notes: decaying harmonics, a new note every half second.
std::vector<float> plucks(int n)
{
    static const double notes[] = { 82.4, 110.0, 146.8, 196.0, 246.9, 329.6 };
    std::vector<float> v(static_cast<std::size_t>(n));
    const int every = static_cast<int>(rate / 2);
    for (int i = 0; i < n; ++i)
    {
        const double f = notes[(i / every) % 6];
        const double t = (i % every) / rate;
        double x = 0.0;
        for (int h = 1; h <= 6; ++h)
            x += std::sin(2.0 * M_PI * f * h * t) * std::exp(-t * (2.0 + h)) / h;
        v[static_cast<std::size_t>(i)] = static_cast<float>(0.3 * x);
    }
    return v;
}

// The processing thread's own CPU time: the work of a block, without the time the
// shared machine gave to other programs in between.
double threadMicroseconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1.0e6 + static_cast<double>(t.tv_nsec) * 1.0e-3;
}

std::unique_ptr<II_circuit> makePitch(const pitchSetting& s)
{
    registerAllCircuitTypes();
    std::unique_ptr<II_circuit> c(createCircuitFloat(s.type, 1, juce::ValueTree("circuit"), nullptr, nullptr));
    for (const auto& [name, v] : s.values)
        c->setParameter(name, v, false, true);
    c->sampleRate = rate;
    c->updateFromParameters();
    c->applyAllParameters();
    return c;
}

void BM_VorkPitchPerSample48k(benchmark::State& state)
{
    const auto& s = pitchSettings[state.range(0)];
    state.SetLabel(s.label);
    auto c = makePitch(s);
    circuitOutputPort source;
    c->setPinLabel("In", "src");
    c->connectInput(&source, "src");
    const auto f = c->getProcessFunction(false);
    const auto x = plucks(4096);
    std::size_t i = 0;
    for (auto _ : state)
    {
        source.set(x[i], x[i]);
        f();
        benchmark::DoNotOptimize(c->getOutputPin(0)->value[0]);
        i = (i + 1) % x.size();
    }
    state.counters["sec_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_VorkPitchWorstBlock48k(benchmark::State& state)
{
    const auto& s = pitchSettings[state.range(0)];
    state.SetLabel(s.label);
    const auto x = plucks(static_cast<int>(rate * 10));
    double worst = 0.0, total = 0.0;
    std::size_t blocks = 0;
    for (auto _ : state)
    {
        auto c = makePitch(s);
        circuitOutputPort source;
        c->setPinLabel("In", "src");
        c->connectInput(&source, "src");
        const auto f = c->getProcessFunction(false);
        worst = total = 0.0;
        blocks = 0;
        for (std::size_t b = 0; b + blockSize <= x.size(); b += blockSize)
        {
            const double t0 = threadMicroseconds();
            for (std::size_t i = b; i < b + blockSize; ++i)
            {
                source.set(x[i], x[i]);
                f();
                benchmark::DoNotOptimize(c->getOutputPin(0)->value[0]);
            }
            const double us = threadMicroseconds() - t0;
            worst = std::max(worst, us);
            total += us;
            ++blocks;
        }
    }
    const double mean = total / static_cast<double>(std::max<std::size_t>(blocks, 1));
    state.counters["worst_block_us"] = worst;
    state.counters["mean_block_us"] = mean;
    state.counters["worst_to_mean"] = worst / std::max(mean, 1e-9);
    // a 64-sample block lasts 1333 us at 48 kHz
    state.counters["worst_share_of_block"] = worst / (blockSize / rate * 1.0e6);
}
}   // namespace

BENCHMARK(BM_VorkPitchPerSample48k)->DenseRange(0, static_cast<int>(std::size(pitchSettings)) - 1);
BENCHMARK(BM_VorkPitchWorstBlock48k)
    ->DenseRange(0, static_cast<int>(std::size(pitchSettings)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
