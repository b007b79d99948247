/*
 * Registers one Google Benchmark per circuit type, sample type and channel mode, then lets the
 * library's main run them. Registration happens while statics are initialised, from a table naming
 * each type and its input pins. Each benchmark creates its circuit by name, sets its parameters,
 * wires local output ports to its inputs and feeds a fixed noise block through the process
 * function.
 */
#include <benchmark/benchmark.h>
#include "common/circuits/II_circuit.h"
#include "common/circuits/circuitRegistry.h"
#include <cmath>
#include <memory>
#include <vector>

// Cost per sample at 48 kHz of every digital utility, modulation and dynamics circuit,
// run one call per sample as a module runs it, mono and stereo, in both precisions.
// "ns_per_sample" is the time per (mono or stereo) sample in nanoseconds (printed with
// the unit "s" of an inverted rate); the target is 500 ns.
namespace
{
constexpr int blockSize = 512;
constexpr double rate = 48000.0;

struct benchRow
{
    const char* typeName;
    const char* mainPin;
    // Null for a type that is driven through its main input alone; no side port is then connected.
    const char* sidePin;
};

const benchRow digitalTypes[] = {
    { "opto_compression_circuit", "InAudio", "InControl" },
    { "reverb_ambience_a", "In", nullptr },
    { "exciter_circuit", "In", nullptr },
    { "stft_pitchshifter", "In", nullptr },
    { "envelopematcher", "In", "InSideChain" },
    { "envelopematcher_stereo", "In", "InSideChain" },
    { "anti_aliasing", "In", nullptr },
    { "simplified_optical_compressor", "In", nullptr },
    { "simplified_optical_compressor2", "In", nullptr },
    { "simplified_optical_compressor3", "In", nullptr },
    { "simplified_optical_compressor4", "InAudio", "InControl" },
    { "chorus_circuit", "In", "InModulation" },
    { "wah_circuit", "In", nullptr },
    { "true_bypass", "InDry", "InEffect" },
    { "delay_circuit", "In", nullptr },
    { "super_pan", "In", nullptr },
    { "envelope_follower", "In", nullptr },
    { "envelope_follower2", "In", nullptr },
    { "envelope_follower_3", "In", nullptr },
    { "envelope_follower4", "In", nullptr },
    { "noisegate_1", "In", "InEnvelope" },
    { "noisegate_lp", "In", "InEnvelope" },
    { "frequencymodulator", "In", nullptr },
    { "noisegate_nine", "In", "InControl" },
    { "compander", "InAudio", "InControl" },
    { "limiter", "In", nullptr },
    // the KYP amp profiler's circuits (common/profiler), at rest without a profile
    { "kyp_profiler", "In", nullptr },
    { "kyp_profiler_v3", "In", nullptr },
    { "kyp_profiler_v2", "In", nullptr },
    { "fft_analyzer", "In", nullptr },
};

// A linear congruential generator that relies on unsigned wraparound, so one seed always gives the
// same block. The shift leaves 24 bits, which a float holds exactly: 0 maps to -0.5, 8388608 to 0
// and 16777215 to just under 0.5.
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

void BM_DigitalCircuit(benchmark::State& state, const benchRow* row, bool doublePrecision, bool mono)
{
    registerAllCircuitTypes();
    std::unique_ptr<II_circuit> c(
        doublePrecision ? createCircuitDouble(row->typeName, 1, juce::ValueTree("circuit"), nullptr, nullptr)
                        : createCircuitFloat(row->typeName, 1, juce::ValueTree("circuit"), nullptr, nullptr));
    c->sampleRate = rate;
    // switched on where a type can pass through
    if (c->getParameters().hasProperty("bEnable"))
        c->getParameters().setProperty("bEnable", 1, nullptr);
    if (c->getParameters().hasProperty("iExternalEnable"))
    {
        c->getParameters().setProperty("iExternalEnable", 1, nullptr);
        c->getParameters().setProperty("fCutoffHz", 16000.0, nullptr);   // below 0.4 of 48 kHz: it filters
    }
    // Comes after the rate and the properties are set, so whatever this call derives from them
    // sees the final values.
    c->updateFromParameters();
    circuitOutputPort mainSource, sideSource;
    // The type's own pin name is relabelled first, so the connection can use the same label for
    // every row.
    c->setPinLabel(row->mainPin, "main");
    c->connectInput(&mainSource, "main");
    if (row->sidePin != nullptr)
    {
        c->setPinLabel(row->sidePin, "side");
        c->connectInput(&sideSource, "side");
    }
    const auto x = noise(blockSize, 7u);
    const auto f = c->getProcessFunction(mono);
    for (auto _ : state)
        for (int i = 0; i < blockSize; ++i)
        {
            const float s = x[static_cast<std::size_t>(i)];
            mainSource.set(s, -s);
            // Rectified, so the side input stays between 0 and 0.5. It is set even when no side
            // pin is connected, which keeps the loop's own work equal across rows.
            sideSource.set(std::fabs(s), std::fabs(s));
            f();
            benchmark::DoNotOptimize(c->getOutputPin(0)->value[0]);
        }
    // The inverted rate is elapsed time divided by this value. With 1000 iterations in 0.0512 s
    // the value is 0.000512, giving 100 ns per sample.
    state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * blockSize * 1e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const int registered = [] {
    // By reference, because the address of the row is kept until the benchmark runs; it must point
    // into the static table and not at a loop copy.
    for (const auto& row : digitalTypes)
        for (bool dbl : { false, true })
            for (bool mono : { true, false })
                benchmark::RegisterBenchmark(
                    (std::string(row.typeName) + (dbl ? "/double" : "/float") + (mono ? "/mono48k" : "/stereo48k"))
                        .c_str(),
                    BM_DigitalCircuit, &row, dbl, mono);
    return 0;
}();
}   // namespace

BENCHMARK_MAIN();
