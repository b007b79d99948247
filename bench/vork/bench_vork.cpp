#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include "common/vork/reverb/VORK_ZylReverb.h"
#include "common/circuits/circuitRegistry.h"
#include "bench/vork/vork_bench_rows.h"
#include <algorithm>
#include <memory>
#include <vector>

// Cost per stereo sample of the ZYL reverb at 48 kHz, as the engine runs it (whole
// blocks through the block hook) and as a module runs it (one call per sample). The
// framework's own reverb (a Freeverb design) runs on the same blocks as a yardstick;
// "sec_per_sample" is the time per stereo sample, and the last benchmark prints the ratio.
namespace
{
constexpr int blockSize = 512;
constexpr double rate = 48000.0;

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

std::unique_ptr<II_circuit> makeZyl(int mode)
{
    registerAllCircuitTypes();
    std::unique_ptr<II_circuit> c(
        createCircuitFloat(vorkBench::zylReverbType, 1, juce::ValueTree("circuit"), nullptr, nullptr));
    c->sampleRate = rate;
    c->setParameter("iMode", mode, false, true);
    c->setParameter("fTime", 0.7, false, true);
    c->updateFromParameters();
    c->applyAllParameters();
    return c;
}

// Fresh input every block: the work buffers are overwritten in place.
struct blocks
{
    const std::vector<float> inL = noise(blockSize, 1u), inR = noise(blockSize, 2u);
    std::vector<float> l = inL, r = inR;

    void refill()
    {
        std::copy(inL.begin(), inL.end(), l.begin());
        std::copy(inR.begin(), inR.end(), r.begin());
    }
};

void perSample(benchmark::State& state)
{
    state.counters["sec_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * blockSize,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_JuceReverbStereo48k(benchmark::State& state)
{
    juce::Reverb reverb;
    reverb.setSampleRate(rate);
    blocks b;
    for (auto _ : state)
    {
        b.refill();
        reverb.processStereo(b.l.data(), b.r.data(), blockSize);
        benchmark::DoNotOptimize(b.l.data());
    }
    perSample(state);
}

void BM_ZylReverbBlockStereo48k(benchmark::State& state)
{
    auto z = makeZyl(static_cast<int>(state.range(0)));
    blocks b;
    for (auto _ : state)
    {
        b.refill();
        z->processBlockStereo(b.l.data(), b.r.data(), blockSize, 0.3);
        benchmark::DoNotOptimize(b.l.data());
    }
    perSample(state);
}

void BM_ZylReverbPerSampleStereo48k(benchmark::State& state)
{
    auto z = makeZyl(0);
    circuitOutputPort source;
    z->setPinLabel("In", "src");
    z->connectInput(&source, "src");
    const auto f = z->getProcessFunction(false);
    blocks b;
    for (auto _ : state)
        for (int i = 0; i < blockSize; ++i)
        {
            source.set(b.inL[static_cast<std::size_t>(i)], b.inR[static_cast<std::size_t>(i)]);
            f();
            benchmark::DoNotOptimize(z->getOutputPin(0)->value[0]);
        }
    perSample(state);
}

// Both on the same blocks in one loop, timed apart: the ratio ZYL / framework reverb.
void BM_ZylReverbRatioToJuceReverb(benchmark::State& state)
{
    auto z = makeZyl(0);
    juce::Reverb reverb;
    reverb.setSampleRate(rate);
    blocks b;
    juce::int64 zylTicks = 0, juceTicks = 0, count = 0;
    for (auto _ : state)
    {
        b.refill();
        const auto t0 = juce::Time::getHighResolutionTicks();
        z->processBlockStereo(b.l.data(), b.r.data(), blockSize, 0.3);
        const auto t1 = juce::Time::getHighResolutionTicks();
        b.refill();
        reverb.processStereo(b.l.data(), b.r.data(), blockSize);
        const auto t2 = juce::Time::getHighResolutionTicks();
        zylTicks += t1 - t0;
        juceTicks += t2 - t1;
        count += blockSize;
        benchmark::DoNotOptimize(b.l.data());
    }
    const double toNs = 1.0e9 / static_cast<double>(count);
    state.counters["zyl_ns_per_sample"] = juce::Time::highResolutionTicksToSeconds(zylTicks) * toNs;
    state.counters["juce_ns_per_sample"] = juce::Time::highResolutionTicksToSeconds(juceTicks) * toNs;
    state.counters["ratio_zyl_to_juce"] = static_cast<double>(zylTicks) / static_cast<double>(std::max<juce::int64>(1, juceTicks));
}

// The drive pedals of the drive family's registration table (a new pedal is run without a
// row here), one mono sample per call as a module runs them, at their default
// knobs; "ns_per_sample" against the budget of 400 ns per mono sample. Half a second is
// played before the timing (not counted by callgrind either): the first blocks after
// prepare run from rest and cold caches, and would leave the figure to the count of runs.
int drivePedalCount()
{
    return static_cast<int>(vorkDriveTypes().size());
}

struct drivePedalRun
{
    std::unique_ptr<II_circuit> circuit;
    circuitOutputPort source;
    processFunction process;
    const std::vector<float> input = noise(blockSize, 1u);
    juce::int64 timedSamples = 0;
};

__attribute__((always_inline)) inline void playDriveBlock(drivePedalRun& r)
{
    for (int i = 0; i < blockSize; ++i)
    {
        const float x = r.input[static_cast<std::size_t>(i)];
        r.source.set(x, x);
        r.process();
        benchmark::DoNotOptimize(r.circuit->getOutputPin(0)->value[0]);
    }
}

// Apart, so that callgrind counts the timed blocks alone (bench/vork/callgrind_drive.sh).
__attribute__((noinline)) void warmUpDriveBlock(drivePedalRun& r)
{
    playDriveBlock(r);
}

__attribute__((noinline)) void measuredDriveBlock(drivePedalRun& r)
{
    playDriveBlock(r);
    r.timedSamples += blockSize;
}

void BM_VorkDrivePedalMono48k(benchmark::State& state)
{
    registerAllCircuitTypes();
    const char* type = vorkDriveTypes()[static_cast<std::size_t>(state.range(0))].typeName;
    state.SetLabel(type);
    drivePedalRun r;
    r.circuit.reset(createCircuitFloat(type, 1, juce::ValueTree("circuit"), nullptr, nullptr));
    auto& c = *r.circuit;
    c.sampleRate = rate;
    c.updateFromParameters();
    c.applyAllParameters();
    c.setPinLabel("In", "src");
    c.connectInput(&r.source, "src");
    r.process = c.getProcessFunction(true);
    for (int n = 0; n < static_cast<int>(rate / 2); n += blockSize)
        warmUpDriveBlock(r);
    juce::int64 ticks = 0;
    for (auto _ : state)
    {
        const auto t0 = juce::Time::getHighResolutionTicks();
        measuredDriveBlock(r);
        ticks += juce::Time::getHighResolutionTicks() - t0;
    }
    perSample(state);
    const double ns = juce::Time::highResolutionTicksToSeconds(ticks) * 1.0e9
                      / static_cast<double>(std::max<juce::int64>(1, r.timedSamples));
    state.counters["ns_per_sample"] = ns;
    state.counters["ratio_to_400ns_budget"] = ns / 400.0;
}
// The modulation models, one row each of the family's registration table: time per stereo
// sample at 48 kHz ("sec_per_sample"), run per sample as a module runs them.
void BM_VorkModulationPerSample48k(benchmark::State& state)
{
    const char* type = vorkModulationTypes()[static_cast<std::size_t>(state.range(0))].typeName;
    state.SetLabel(type);
    registerAllCircuitTypes();
    std::unique_ptr<II_circuit> c(createCircuitFloat(type, 1, juce::ValueTree("circuit"), nullptr, nullptr));
    c->sampleRate = rate;
    c->updateFromParameters();
    c->applyAllParameters();
    circuitOutputPort source;
    c->setPinLabel("In", "src");
    c->connectInput(&source, "src");
    const auto f = c->getProcessFunction(false);
    blocks b;
    for (auto _ : state)
        for (int i = 0; i < blockSize; ++i)
        {
            source.set(b.inL[static_cast<std::size_t>(i)], b.inR[static_cast<std::size_t>(i)]);
            f();
            benchmark::DoNotOptimize(c->getOutputPin(0)->value[0]);
        }
    perSample(state);
}
// The dynamics, EQ and utility effects, one row each of the family's registration table, run
// as a module runs them (one call per stereo sample) at 48 kHz; "sec_per_sample" is the time
// per stereo sample.
void BM_VorkDynamicsPerSampleStereo48k(benchmark::State& state)
{
    registerAllCircuitTypes();
    const bool doublePrecision = state.range(1) != 0;
    const juce::String type = vorkDynamicsTypes()[static_cast<std::size_t>(state.range(0))].typeName;
    std::unique_ptr<II_circuit> c(doublePrecision
                                      ? createCircuitDouble(type, 1, juce::ValueTree("circuit"), nullptr, nullptr)
                                      : createCircuitFloat(type, 1, juce::ValueTree("circuit"), nullptr, nullptr));
    c->sampleRate = rate;
    c->updateFromParameters();
    c->applyAllParameters();
    circuitOutputPort source;
    c->setPinLabel("In", "src");
    c->connectInput(&source, "src");
    const auto f = c->getProcessFunction(false);
    blocks b;
    for (auto _ : state)
        for (int i = 0; i < blockSize; ++i)
        {
            source.set(b.inL[static_cast<std::size_t>(i)], b.inR[static_cast<std::size_t>(i)]);
            f();
            benchmark::DoNotOptimize(c->getOutputPin(0)->value[0]);
        }
    state.SetLabel((type + (doublePrecision ? " double" : " float")).toStdString());
    perSample(state);
}
} // namespace

BENCHMARK(BM_JuceReverbStereo48k);
BENCHMARK(BM_ZylReverbBlockStereo48k)->Arg(0)->Arg(4)->Arg(7);
BENCHMARK(BM_ZylReverbPerSampleStereo48k);
BENCHMARK(BM_ZylReverbRatioToJuceReverb);
BENCHMARK(BM_VorkDrivePedalMono48k)->DenseRange(0, drivePedalCount() - 1);
BENCHMARK(BM_VorkModulationPerSample48k)->DenseRange(0, static_cast<int>(vorkModulationTypes().size()) - 1);
BENCHMARK(BM_VorkDynamicsPerSampleStereo48k)
    ->ArgsProduct({ benchmark::CreateDenseRange(0, static_cast<int>(vorkDynamicsTypes().size()) - 1, 1), { 0, 1 } });
BENCHMARK_MAIN();
