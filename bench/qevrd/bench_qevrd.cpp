/*
 * Runs each amplifier in the table over ten seconds of repeating noise and times it against a
 * single biquad on the same samples. The benchmark argument is the row of the table, whose
 * settings are written into the tree the circuit is created from. Timing is done by hand around
 * each block, so the copying between the two measurements stays out of both sums.
 */
#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/II_circuit.h"
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

// The qevRD amplifiers and the combo's chorus at 48 kHz, mono, one benchmark over the
// table of types, each with its full chain switched in: the mean ns per sample, and the
// framework's biquad filter on the same input as the yardstick (ratio_to_juce_biquad).
namespace
{
constexpr double rate = 48000.0;
constexpr int block = 64;

struct ampCase
{
    const char* type;
    std::vector<std::pair<const char*, double>> settings;
};

// The registration takes its range from the size of this table, so a new row is picked up without
// further change.
const ampCase amps[] = {
    { "gk400rb_circuit",
      { { "iEnableMidContour", 1 }, { "iEnableHighBoost", 1 }, { "fInputGain_dB", -20 }, { "fBoostLevel", 5 } } },
    { "jc120h_circuit", { { "fDistortion", 0.5 }, { "iChorusMode", 2 }, { "fReverb", 0.5 } } },
    { "jc120chorus_circuit", { { "iJCVoicingMode", 1 } } },
    { "varnix_mote_circuit", { { "iDistOn", 1 } } },
};

// A congruential generator that relies on unsigned wrap-around. The upper 24 bits divided by 2 to
// the 23rd lie in 0 to 2, so the samples run from -0.25 to just below 0.25, the same for the same
// seed.
std::vector<float> noise(int n, unsigned seed)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = 0.25f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    return v;
}

void BM_QevrdAmpPerSample48kMono(benchmark::State& state)
{
    const auto& a = amps[state.range(0)];
    registerAllCircuitTypes();
    juce::ValueTree settings("circuit");
    for (const auto& [name, value] : a.settings)
        settings.setProperty(name, value, nullptr);
    std::unique_ptr<II_circuit> c(createCircuitFloat(a.type, 1, settings, nullptr, nullptr));
    if (c == nullptr)
    {
        state.SkipWithError("type not registered");
        return;
    }
    // Rate first, then the parameters, so that whatever depends on the rate is worked out for 48
    // kHz.
    c->sampleRate = rate;
    c->updateFromParameters();
    c->applyAllParameters();
    circuitOutputPort source;
    // The pin and the source port meet through the shared label src.
    c->setPinLabel("In", "src");
    c->connectInput(&source, "src");
    const auto f = c->getProcessFunction(true);
    const auto in = noise(static_cast<int>(rate), 1u);

    juce::IIRFilter yardstick;
    yardstick.setCoefficients(juce::IIRCoefficients::makeLowPass(rate, 1000.0));
    std::vector<float> buf(block);

    using clock = std::chrono::steady_clock;
    double totalNs = 0.0, juceNs = 0.0;
    std::int64_t samples = 0;
    std::size_t at = 0;
    for (auto _ : state)
    {
        // 480000 / 64 = 7500 blocks make one iteration, which is why a single iteration is enough.
        for (int b = 0; b < static_cast<int>(rate * 10) / block; ++b)
        {
            // Remembers where the block began, since at moves on while the amplifier runs and the
            // biquad must get the same 64 samples.
            const auto start = at;
            const auto t0 = clock::now();
            for (int i = 0; i < block; ++i, at = (at + 1) % in.size())
            {
                // The amplifier is called once per sample but the biquad once per block, so the
                // ratio includes the cost of those calls.
                source.set(in[at], in[at]);
                f();
                benchmark::DoNotOptimize(c->getOutputPin(0)->value[0]);
            }
            const auto t1 = clock::now();
            for (int i = 0; i < block; ++i)
                buf[static_cast<std::size_t>(i)] = in[(start + static_cast<std::size_t>(i)) % in.size()];
            const auto t2 = clock::now();
            yardstick.processSamples(buf.data(), block);
            benchmark::DoNotOptimize(buf.data());
            const auto t3 = clock::now();
            totalNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
            juceNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
            samples += block;
        }
    }
    state.SetLabel(a.type);
    state.counters["ns_per_sample"] = totalNs / static_cast<double>(std::max<std::int64_t>(1, samples));
    // Both sums cover the same samples, so their quotient needs no scaling: 500 ms against 5 ms
    // gives 100. The floor of 1 ns avoids a division by zero.
    state.counters["ratio_to_juce_biquad"] = totalNs / std::max(1.0, juceNs);
}
}   // namespace

BENCHMARK(BM_QevrdAmpPerSample48kMono)
    ->DenseRange(0, static_cast<int>(std::size(amps)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
