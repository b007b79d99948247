#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/II_circuit.h"
#include "bench/vork/vork_bench_rows.h"
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

// The VORK delays, reverbs, effects and drives at 48 kHz, one benchmark over the table of types, run as
// a module runs them (one call per stereo sample): the mean ns per sample, the longest
// 64-sample block over 10 s of playing, and the framework's reverb on the same input as
// the yardstick (ratio_to_juce_reverb).
namespace
{
constexpr double rate = 48000.0;
constexpr int block = 64;

// every per-sample row: the delays, the effects and the drive family
const std::vector<const char*> delayTypes = vorkBench::perSampleTypes();

std::vector<float> noise(int n, unsigned seed)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = 0.5f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    return v;
}

// Settings under which a type does its full work: the hold switched on captures, analyses
// and resynthesises (its transforms each fall on one sample).
juce::ValueTree settingsFor(const char* type)
{
    juce::ValueTree t("circuit");
    if (juce::String(type) == "hold_VORK_circuit")
        t.setProperty("iSwitchOn", 1, nullptr);
    return t;
}

void BM_VorkDelayTypePerSample48k(benchmark::State& state)
{
    const char* type = delayTypes[static_cast<std::size_t>(state.range(0))];
    registerAllCircuitTypes();
    std::unique_ptr<II_circuit> c(createCircuitFloat(type, 1, settingsFor(type), nullptr, nullptr));
    if (c == nullptr)
    {
        state.SkipWithError("type not registered");
        return;
    }
    c->sampleRate = rate;
    c->updateFromParameters();
    c->applyAllParameters();
    circuitOutputPort source;
    c->setPinLabel("In", "src");
    c->connectInput(&source, "src");
    const auto f = c->getProcessFunction(false);
    const auto inL = noise(static_cast<int>(rate), 1u), inR = noise(static_cast<int>(rate), 2u);

    juce::Reverb yardstick;
    yardstick.setSampleRate(rate);
    std::vector<float> l(block), r(block);

    using clock = std::chrono::steady_clock;
    double worstNs = 0.0, totalNs = 0.0, juceNs = 0.0;
    std::int64_t samples = 0;
    std::size_t at = 0;
    for (auto _ : state)
    {
        // ten seconds of 64-sample blocks per iteration
        for (int b = 0; b < static_cast<int>(rate * 10) / block; ++b)
        {
            const auto t0 = clock::now();
            for (int i = 0; i < block; ++i, at = (at + 1) % inL.size())
            {
                source.set(inL[at], inR[at]);
                f();
                benchmark::DoNotOptimize(c->getOutputPin(0)->value[0]);
            }
            const auto t1 = clock::now();
            std::copy_n(inL.begin() + static_cast<std::ptrdiff_t>(at > block ? at - block : 0), block, l.begin());
            std::copy_n(inR.begin() + static_cast<std::ptrdiff_t>(at > block ? at - block : 0), block, r.begin());
            const auto t2 = clock::now();
            yardstick.processStereo(l.data(), r.data(), block);
            benchmark::DoNotOptimize(l.data());
            const auto t3 = clock::now();
            const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
            worstNs = std::max(worstNs, ns);
            totalNs += ns;
            juceNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
            samples += block;
        }
    }
    state.SetLabel(type);
    state.counters["ns_per_sample"] = totalNs / static_cast<double>(std::max<std::int64_t>(1, samples));
    state.counters["mean_block64_us"] =
        totalNs / static_cast<double>(std::max<std::int64_t>(1, samples / block)) / 1000.0;
    state.counters["worst_block64_us"] = worstNs / 1000.0;
    state.counters["ratio_to_juce_reverb"] = totalNs / std::max(1.0, juceNs);
}
}   // namespace

BENCHMARK(BM_VorkDelayTypePerSample48k)
    ->DenseRange(0, static_cast<int>(std::size(delayTypes)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
