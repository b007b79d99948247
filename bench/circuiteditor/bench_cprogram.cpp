// Cost of circuit programs written in C, compiled in memory, against the same processing
// written in C++ in this program: a block of 512 samples through the program's processMono
// and through the C++ loop, and the "c_program" circuit run one call per sample at 48 kHz as
// a module runs it, against the C++ gain circuit "simplegain". "per_sample" is the time per
// sample (printed with the unit "s" of an inverted rate); the ratios compiled / C++ are
// printed after the runs.
#include "common/circuiteditor/builtinprograms.h"
#include "common/circuiteditor/programcircuit.h"
#include "common/circuiteditor/tccbinding.h"
#include "common/circuits/II_circuit.h"
#include "common/circuits/circuitRegistry.h"
#include "tests/support/c_gain_program.h"
#include "tests/support/text_archive.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr double rate = 48000.0;

// The same processing in C++.
void cppGain(const double* in, double* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = in[i] * 0.5;
}
void cppSoftClip(const double* in, double* out, int n)
{
    constexpr double gain = 15.5;   // the program's gain at its default drive of 0.5
    for (int i = 0; i < n; ++i)
    {
        const double x = gain * in[i];
        out[i] = 0.5 * x / (1.0 + std::fabs(x));
    }
}

struct programRow
{
    const char* name;
    const char* entry;   // the archive entry of the source
    const char* source;
    void (*cpp)(const double*, double*, int);
};

const programRow programs[] = {
    { "gain", "gain.c", halfGainProgram, &cppGain },
    { "softclip", softClipProgramName, softClipProgram, &cppSoftClip },
};

std::vector<double> noise(int n)
{
    std::vector<double> v(static_cast<std::size_t>(n));
    unsigned seed = 7;
    for (auto& x : v)
    {
        seed = seed * 1664525u + 1013904223u;
        x = 0.5 * (static_cast<double>(seed >> 8) / 8388608.0 - 1.0);
    }
    return v;
}

void perSample(benchmark::State& state)
{
    state.counters["per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * blockSize,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CompiledBlock(benchmark::State& state, const programRow* row)
{
    tcc_circuit program;
    if (! program.compile(row->source, nullptr))
    {
        state.SkipWithError(program.reportText().toRawUTF8());
        return;
    }
    auto in = noise(blockSize);
    std::vector<double> out(blockSize);
    program.hookUpInport(0, in.data());
    program.hookUpOutport(0, out.data());
    program.start(rate);
    for (auto _ : state)
    {
        program.processMono(blockSize);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    program.stop();
    perSample(state);
}

void BM_CppBlock(benchmark::State& state, const programRow* row)
{
    auto in = noise(blockSize);
    std::vector<double> out(blockSize);
    for (auto _ : state)
    {
        row->cpp(in.data(), out.data(), blockSize);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    perSample(state);
}

// One call per sample, as a module runs its circuits.
void runCircuit(benchmark::State& state, II_circuit& c)
{
    c.sampleRate = rate;
    c.prepareAtSampleRate();
    c.updateFromParameters();
    circuitOutputPort source;
    c.setPinLabel("In", "bench");
    c.connectInput(&source, "bench");
    const auto f = c.getProcessFunction(true);
    const auto x = noise(blockSize);
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto v = static_cast<float>(x[static_cast<std::size_t>(i)]);
            source.set(v, v);
            f();
        }
        benchmark::DoNotOptimize(c.getOutputPin(0)->value);
    }
    perSample(state);
}

void BM_ProgramCircuit(benchmark::State& state, const programRow* row)
{
    registerAllCircuitTypes();
    textEntryArchive archive(row->entry, row->source);
    juce::ValueTree parameters("circuit");
    parameters.setProperty("m_cProgramName", row->entry, nullptr);
    std::unique_ptr<II_circuit> c(createCircuitFloat("c_program", 1, parameters, &archive, nullptr));
    if (c == nullptr || compileCircuitProgram(*c) != "Compilation successful!")
    {
        state.SkipWithError("the program did not compile");
        return;
    }
    runCircuit(state, *c);
}

void BM_GainCircuit(benchmark::State& state)
{
    registerAllCircuitTypes();
    juce::ValueTree parameters("circuit");
    parameters.setProperty("m_fGainCoeff", 0.5, nullptr);
    std::unique_ptr<II_circuit> c(createCircuitFloat("simplegain", 1, parameters, nullptr, nullptr));
    if (c == nullptr)
    {
        state.SkipWithError("no simplegain circuit");
        return;
    }
    runCircuit(state, *c);
}

// Console output plus the collected times, for the ratios at the end.
class ratioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (! r.error_occurred && r.run_type == Run::RT_Iteration)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};
}   // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& row : programs)
    {
        const std::string name = row.name;
        benchmark::RegisterBenchmark(("block/" + name + "/compiled").c_str(), BM_CompiledBlock, &row);
        benchmark::RegisterBenchmark(("block/" + name + "/cpp").c_str(), BM_CppBlock, &row);
        benchmark::RegisterBenchmark(("circuit/c_program/" + name).c_str(), BM_ProgramCircuit, &row);
        pairs.emplace_back("block/" + name + "/compiled", "block/" + name + "/cpp");
    }
    benchmark::RegisterBenchmark("circuit/simplegain", BM_GainCircuit);
    pairs.emplace_back("circuit/c_program/gain", "circuit/simplegain");

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ratioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [compiled, cpp] : pairs)
    {
        const auto a = reporter.times.find(compiled), b = reporter.times.find(cpp);
        if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0.0)
            std::printf("ratio %s / %s: %.2f\n", compiled.c_str(), cpp.c_str(), a->second / b->second);
    }
    benchmark::Shutdown();
    return 0;
}
