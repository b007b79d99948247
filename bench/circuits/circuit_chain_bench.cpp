/*
 * Times a chain of circuits called through process functions, and the same gains in a plain loop,
 * for float and double, mono and stereo. The chain creates its circuits, joins them by equal pin
 * labels, prepares them and collects one function from each; processing a block then runs that
 * table once per sample. Both variants work in place, so each iteration continues from the samples
 * the last one left. The bool pairs in the registrations at the end are double precision first,
 * then mono.
 */
#include <benchmark/benchmark.h>
#include "common/circuits/II_circuit.h"
#include "common/circuits/circuitRegistry.h"
#include <cmath>
#include <memory>
#include <vector>

// Cost per sample of the module's inner loop: one process-function pair per circuit
// per sample, here over module input -> 16 simplegain -> module output, in place on
// one block. The inline loop below does the same arithmetic without the pointers.
namespace
{
constexpr int chainLength = 16;
constexpr int blockSize = 256;

struct chain
{
    // Owns the circuits in creation order, which is also the signal order: input, 16 gains,
    // output. The functions in the table act on these objects, so both belong together.
    std::vector<std::unique_ptr<II_circuit>> circuits;
    std::vector<processFunction> table;   // in processing order: input first

    chain(bool doublePrecision, bool mono)
    {
        registerAllCircuitTypes();
        auto create = [&](const char* type) {
            // The id is the count so far plus one: 1 for the input, 2 to 17 for the gains, 18 for
            // the output.
            auto* c = doublePrecision ? createCircuitDouble(type, (int) circuits.size() + 1, juce::ValueTree("circuit"), nullptr, nullptr)
                                      : createCircuitFloat(type, (int) circuits.size() + 1, juce::ValueTree("circuit"), nullptr, nullptr);
            circuits.emplace_back(c);
            return c;
        };
        auto* in = create("moduleinput");
        in->setPinLabel("MODULEINPUT", "n0");
        for (int i = 0; i < chainLength; ++i)
        {
            auto* g = create("simplegain");
            // The gains are 1 - 1/1024 and 1 + 1/1024 in turn. A pair multiplies to 1 - 2^-20 and
            // all 16 to about 0.999992, so a block processed in place many times changes its level
            // only slowly.
            g->storeParameter("m_fGainCoeff", i % 2 ? 1.0009765625 : 0.9990234375, true);
            // Gain i reads node n(i) and writes n(i+1), which makes n0 the module input and n16
            // the module output.
            g->setPinLabel("In", "n" + juce::String(i));
            g->setPinLabel("Out", "n" + juce::String(i + 1));
        }
        auto* out = create("moduleoutput");
        out->setPinLabel("MODULEOUTPUT", "n" + juce::String(chainLength));
        // Offers each labelled output to every circuit under its label. This has to follow the
        // labelling above, or pins named later would stay unconnected.
        for (auto& from : circuits)
            for (int o = 0; o < II_circuit::numPins; ++o)
                if (from->getOutputPinLabel(o).isNotEmpty())
                    for (auto& to : circuits)
                        to->connectInput(from->getOutputPin(o), from->getOutputPinLabel(o));
        // The table is filled in signal order, so within one sample each circuit finds the fresh
        // output of the one before it.
        for (auto& c : circuits)
        {
            c->sampleRate = 48000.0;
            c->prepareAtSampleRate();
            c->updateFromParameters();
            table.push_back(c->getProcessFunction(mono));
        }
    }

    // Both buffers must hold blockSize samples. The input and output circuits get the same
    // pointers, set back to the start of the block on each call.
    void process(float* left, float* right)
    {
        circuits.front()->setStreamPointers(left, right);
        circuits.back()->setStreamPointers(left, right);
        for (int n = 0; n < blockSize; ++n)
            for (const auto& f : table)
                f();
    }
};

// Time per sample (the inverted sample rate), printed with its unit, e.g. "56ns".
void reportNsPerSample(benchmark::State& state)
{
    state.counters["per_sample"] = benchmark::Counter((double) state.iterations() * blockSize,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void fill(std::vector<float>& v, float scale)
{
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = scale * std::sin(0.01f * (float) i);
}

void chainBench(benchmark::State& state, bool doublePrecision, bool mono)
{
    chain c(doublePrecision, mono);
    std::vector<float> l(blockSize), r(blockSize);
    fill(l, 0.5f);
    fill(r, -0.5f);
    for (auto _ : state)
    {
        c.process(l.data(), r.data());
        // Exposing the buffer and clobbering memory force the results to be written in each
        // iteration.
        benchmark::DoNotOptimize(l.data());
        benchmark::ClobberMemory();
    }
    reportNsPerSample(state);
}

// The same 16 gains as straight-line code on the block: the floor the pointer loop is measured against.
template <typename T>
void inlineLoop(benchmark::State& state, bool mono)
{
    std::vector<float> l(blockSize), r(blockSize);
    fill(l, 0.5f);
    fill(r, -0.5f);
    T gains[chainLength];
    for (int i = 0; i < chainLength; ++i)
        gains[i] = i % 2 ? T(1.0009765625) : T(0.9990234375);
    for (auto _ : state)
    {
        for (int n = 0; n < blockSize; ++n)
        {
            float a = l[(size_t) n], b = r[(size_t) n];
            for (int i = 0; i < chainLength; ++i)
            {
                // Rounds back to float after each gain even when T is double, so the double
                // variant converts twice per stage instead of keeping the running value in T.
                a = (float) ((T) a * gains[i]);
                if (! mono)
                    b = (float) ((T) b * gains[i]);
            }
            l[(size_t) n] = a;
            if (! mono)
                r[(size_t) n] = b;
        }
        benchmark::DoNotOptimize(l.data());
        benchmark::ClobberMemory();
    }
    reportNsPerSample(state);
}

void inlineBench(benchmark::State& state, bool doublePrecision, bool mono)
{
    if (doublePrecision)
        inlineLoop<double>(state, mono);
    else
        inlineLoop<float>(state, mono);
}
} // namespace

BENCHMARK_CAPTURE(chainBench, float_mono, false, true);
BENCHMARK_CAPTURE(chainBench, float_stereo, false, false);
BENCHMARK_CAPTURE(chainBench, double_mono, true, true);
BENCHMARK_CAPTURE(chainBench, double_stereo, true, false);
BENCHMARK_CAPTURE(inlineBench, float_mono, false, true);
BENCHMARK_CAPTURE(inlineBench, float_stereo, false, false);
BENCHMARK_CAPTURE(inlineBench, double_mono, true, true);
BENCHMARK_CAPTURE(inlineBench, double_stereo, true, false);

BENCHMARK_MAIN();
