// Nanoseconds per sample of every power stage, float and double, stereo, as the analyses
// prepare it at 48 kHz on a steady supply; each result also as a share of the time one
// sample may take at 48 kHz.
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/standard_digital.h"
#include "common/netlists/power/powerstagedata.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include "common/spice/spicecircuit.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
constexpr double fs = 48000.0;
// About 20833 ns, the time between two samples at 48 kHz.
constexpr double budgetNs = 1.0e9 / fs;

// The rails a supply would give: the stage's own design values, no sag.
class steadySupply : public standard_digital<double>
{
public:
    // Each rail is set once on its output, with 1 as the second value, and kept in double for
    // getOutputPinInfo. Nothing changes them afterwards.
    steadySupply(double ht, double ht2)
        : standard_digital<double>("steady_supply", 90, juce::ValueTree("circuit"), nullptr, nullptr), rails { ht, ht2 }
    {
        outputs[0].name = "VHT";
        outputs[1].name = "VHT2";
        outputs[0].set((float) ht, 1.0f);
        outputs[1].set((float) ht2, 1.0f);
    }
    // Vdrop answers 1.0 for whichever pin is asked. Any other key gives the rail voltage for pins
    // 0 and 1 and an empty var beyond them.
    juce::var getOutputPinInfo(int index, const juce::String& key) override
    {
        if (key == "Vdrop")
            return 1.0;
        return index == 0 || index == 1 ? juce::var(rails[index]) : juce::var();
    }
    void updateFromParameters() override {}
    // There is nothing to run per sample, as the outputs hold their values from construction.
    processFunction getProcessFunction(bool) override { return {}; }

    double rails[2];
};

// The stage reads its inputs through pointers to the ports in this object and in supply, so the
// object must stay where it is once make has run.
template <typename T>
struct preparedStage
{
    std::unique_ptr<spicecircuit<T>> stage;
    std::unique_ptr<steadySupply> supply;
    circuitOutputPort drive, driveNeg;
    processFunction process;

    bool make(const juce::String& type)
    {
        registerAllCircuitTypes();
        II_circuit* c = std::is_same_v<T, double> ? createCircuitDouble(type, 1, juce::ValueTree("circuit"), nullptr, nullptr)
                                                  : createCircuitFloat(type, 1, juce::ValueTree("circuit"), nullptr, nullptr);
        // If the circuit is of another class, the cast gives null and the stage does not take
        // ownership, so it is deleted by hand. Deleting a null result is harmless.
        stage.reset(dynamic_cast<spicecircuit<T>*>(c));
        if (stage == nullptr)
        {
            delete c;
            return false;
        }
        const auto& d = stage->m_model;
        // The rail voltages come from the stage's own netlist parts, so each type runs at its own
        // supply.
        supply = std::make_unique<steadySupply>(d.findPart("VHT")->m_value, d.findPart("VHT2")->m_value);
        // A pin and its port are joined by label: the pin is named first, for example net:HT, and
        // the port is then connected under the same name.
        const auto wire = [this](const char* pin, circuitOutputPort& port) {
            stage->setPinLabel(pin, juce::String("net:") + pin);
            stage->connectInput(&port, juce::String("net:") + pin);
        };
        wire("HT", supply->outputs[0]);
        wire("HT2", supply->outputs[1]);
        wire("InA", drive);
        wire("InA_neg", driveNeg);
        // The rate is set before any preparation, and the process function is fetched last, after
        // the analysis and parameters have settled the model.
        stage->sampleRate = fs;
        stage->prepareStage1();
        stage->analyse(0);
        stage->prepareAtSampleRate();
        stage->updateFromParameters();
        process = stage->getProcessFunction(false);
        // A stage counts as ready only if its InA to OutA path filter was accepted; otherwise the
        // benchmark reports an error instead of a time.
        return stage->m_model.m_pathFilters[SPICE_PATH_FILTER_INA_OUTA].accepted;
    }
};

template <typename T>
void powerStage(benchmark::State& state, const std::string& type)
{
    // A static in a template exists once per T, so this setup runs once for float and once for
    // double.
    static bool simulatorReady = false;
    if (! simulatorReady)
    {
        setSimulatorBackend(nullptr);
        setSimulatorHelperPath(TW_SPICE_HELPER_PATH);
        setSimulatorTimeout(5000);
        installSpiceAnalyses();
        simulatorReady = true;
    }
    preparedStage<T> p;
    if (! p.make(type))
    {
        state.SkipWithError("the stage did not prepare");
        return;
    }
    // a drive that reaches into the curve's bend
    std::vector<float> signal(4800);
    // A peak of 15 at 220 Hz. The 4800 samples hold 22 whole periods, so the wrap-around makes no
    // jump.
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = (float) (15.0 * std::sin(2.0 * std::numbers::pi * 220.0 * (double) i / fs));
    // blocks of 480 samples (10 ms), so the clock's own cost hardly shows
    constexpr int block = 480;
    // The position carries over between iterations; ten blocks of 480 go once round the signal.
    size_t at = 0;
    float sink = 0.0f;
    std::int64_t elapsedNs = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < block; ++i)
        {
            const float x = signal[at];
            at = at + 1 == signal.size() ? 0 : at + 1;
            p.drive.set(x, x);
            // The negative input gets the mirrored drive, so the two halves work in opposite
            // phase.
            p.driveNeg.set(-x, -x);
            p.process();
            // Summing the output keeps each result in use up to the DoNotOptimize after the loop.
            sink += p.stage->getOutputPin(0)->value[0];
        }
        elapsedNs += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    }
    benchmark::DoNotOptimize(sink);
    // With 10 iterations and 9.6 ms in total this is 9.6e6 / 4800 = 2000 ns, or 9.6 % of the
    // budget. The floor of 1 avoids a division by zero.
    const double perSample = (double) elapsedNs / ((double) std::max<benchmark::IterationCount>(state.iterations(), 1) * block);
    state.counters["ns_per_sample"] = perSample;
    state.counters["percent_of_48kHz"] = 100.0 * perSample / budgetNs;
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    for (const auto* m : powerStageNetlistModels())
    {
        const std::string type = m->typeName;
        // The type name is captured as a copy, since the benchmark runs after this loop has ended.
        benchmark::RegisterBenchmark((type + "/float").c_str(), [type](benchmark::State& s) { powerStage<float>(s, type); });
        benchmark::RegisterBenchmark((type + "/double").c_str(), [type](benchmark::State& s) { powerStage<double>(s, type); });
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
