/*
 * Times each catalogue type one sample per call, then prints a table that sets each type against
 * the bare simulation engine on the same model. Both sides run on the same 0.1 s test signal, and
 * both get their model through the same core setup, so the ratio compares like with like. The
 * per-type benchmarks are registered at run time from the catalogue, and the table is registered
 * after them.
 */
#include "common/amps/moldaven/MoldavenAmp.h"
#include "common/amps/moldaven/MoldavenCatalogue.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

// Cost per mono sample at 48 kHz of each of the forty Moldaven types, run as the circuit
// runs its core (one sample per call), against the peer it wraps: the bare amp-simulation
// engine on the same model, driven one sample per call. The last benchmark prints the
// table of both costs and their ratio.
namespace
{
constexpr int kRate = 48000;
constexpr int kSamples = 4800;

// The 110 Hz tone fades to about 5 % (e to the power -3) over the buffer while the 330 Hz tone
// stays level. 4800 samples are 0.1 s, that is 11 and 33 whole periods, so replaying the buffer
// joins at a zero crossing.
std::vector<float> guitar()
{
    std::vector<float> v(kSamples);
    for (int i = 0; i < kSamples; ++i)
        v[(size_t) i] = (float) (0.2 * std::sin(2 * M_PI * 110.0 * i / kRate) * std::exp(-3.0 * i / kSamples)
                                 + 0.05 * std::sin(2 * M_PI * 330.0 * i / kRate));
    return v;
}

// The model is selected before prepare, so that preparation already runs for the right one.
std::unique_ptr<moldaven::MoldavenAmp<float>> core(int model)
{
    auto c = std::make_unique<moldaven::MoldavenAmp<float>>();
    c->selectModel(model);
    c->prepare((float) kRate);
    return c;
}

// The engine as the core leaves it after its first preparation.
std::unique_ptr<ampsim::CAmpSimProcessASRTAS> engine(int model)
{
    auto e = std::make_unique<ampsim::CAmpSimProcessASRTAS>();
    e->allocateScratch();
    e->prepare(kRate, 1);
    // The index is read from a temporary core rather than taken from the model id, since the two
    // need not be the same number; MoldavenAmp does the mapping.
    e->modelIndex = core(model)->ampSim().modelIndex;
    for (int code = 0; code <= 17; ++code)
        e->setParameter(code);
    // Reset and smoother snap come after all 18 parameter codes are applied, so the first sample
    // does not start in a glide towards the new settings.
    e->reset();
    e->snapSmoothers();
    return e;
}

// The first pass is an untimed warm-up. Five timed passes follow, so 2.4 ms of elapsed time over 5
// x 4800 samples gives 100 ns.
template <typename F>
double nsPerSample(F&& runOnce)
{
    runOnce();
    const auto t0 = std::chrono::steady_clock::now();
    for (int rep = 0; rep < 5; ++rep)
        runOnce();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / (5.0 * kSamples);
}

void runType(benchmark::State& state, int index)
{
    auto c = core(moldaven::catalogue[index].modelId);
    const auto in = guitar();
    for (auto _ : state)
        for (float x : in)
        {
            c->processMono(x);
            benchmark::DoNotOptimize(x);
        }
    // Rate and invert together turn the sample count into elapsed seconds per sample.
    state.counters["sec_per_sample"] = benchmark::Counter((double) state.iterations() * kSamples,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MoldavenTable(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::printf("\n%-34s %10s %10s %7s\n", "type (48 kHz, mono)", "ns/sample", "engine ns", "ratio");
        for (const auto& e : moldaven::catalogue)
        {
            // Both sides are built anew for each row, outside the timed lambdas, so no row
            // inherits state from the one before.
            auto c = core(e.modelId);
            auto bare = engine(e.modelId);
            const auto in = guitar();
            std::vector<float> out(in.size());
            const double typeNs = nsPerSample([&] {
                for (float x : in)
                {
                    c->processMono(x);
                    benchmark::DoNotOptimize(x);
                }
            });
            const double engineNs = nsPerSample([&] {
                for (size_t i = 0; i < in.size(); ++i)
                    bare->processBlock(&in[i], &out[i]);
                benchmark::DoNotOptimize(out.data());
            });
            std::printf("%-34s %10.1f %10.1f %7.2f\n", e.typeName, typeNs, engineNs, typeNs / engineNs);
        }
    }
}
}   // namespace

int main(int argc, char** argv)
{
    // The index is captured by value, because the lambda runs long after the loop variable is
    // gone.
    for (int i = 0; i < moldaven::catalogueSize; ++i)
        benchmark::RegisterBenchmark((std::string("BM_Moldaven/") + moldaven::catalogue[i].typeName).c_str(),
                                     [i](benchmark::State& s) { runType(s, i); });
    // One iteration prints the whole table, so more would print it again.
    benchmark::RegisterBenchmark("BM_MoldavenTable", BM_MoldavenTable)->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
