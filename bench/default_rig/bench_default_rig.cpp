// Nanoseconds per mono sample at 48 kHz of every shipped amplifier with the cabinet it
// recommends, in an engine as the player runs it; the peer is the cabinet alone, and
// each amp is also given as a share of the time one sample may take at 48 kHz.
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/circuits/circuitRegistry.h"
#include "common/engine/jParamThread.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/processor/catalogueModuleSource.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include "tests/support/engine_settle.h"
#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <map>
#include <thread>

namespace
{
constexpr double fs = 48000.0;
constexpr int block = 256;
// Keyed by the registered benchmark name, so the table prints in name order. A later report under
// the same name overwrites the earlier value.
std::map<std::string, double> results;   // ns per sample

jEngineModuleSource& source()
{
    // One source serves the engines of all runs. It is built on first use and outlives each
    // engine, which holds only its address.
    static catalogueModuleSource s;
    return s;
}

// amp file empty: the cabinet alone
void playRig(benchmark::State& state, const juce::String& ampFile)
{
    jcEngineConfig cfg;
    cfg.readOptionsFile = false;
    jcEngine engine(cfg);
    engine.setAudioRunning(true);
    engine.setSampleRate((float) fs);
    engine.setMaximumBlockSize(block);
    engine.prepareEngine();
    engine.setModuleSource(&source());
    // These two names stand only for the cabinet-alone run; an amplifier's metadata replaces both
    // below.
    juce::String cab = "4x12 Closed", mike = "Dynamic 57";
    if (ampFile.isNotEmpty())
    {
        jSimpleArchive archive(
            juce::File(getSharedFolderPath()).getChildFile("modules/Amplifiers/" + ampFile).getFullPathName());
        const auto meta = archive.loadXml("meta.xml");
        // Without metadata there is no UUID to insert, so a missing archive entry ends in the same
        // error as a failed insertion.
        auto* amp = meta == nullptr ? nullptr
                                    : engine.insertModule(nullptr, meta->getStringAttribute("UUID"), 0, 1, {}, {}, -1,
                                                          false, false);
        if (amp == nullptr)
        {
            state.SkipWithError("the amplifier does not load");
            return;
        }
        cab = amp->getMetaValue("rir2cab");
        mike = amp->getMetaValue("rir2mike");
    }
    auto* speaker = engine.insertModule(nullptr, jcEngine::speakerUuids[3], 0, 1, {}, {}, -1, false, false);
    if (speaker == nullptr)
    {
        state.SkipWithError("the cabinet does not load");
        return;
    }
    speaker->setCircuitParameter("cab_name", cab);
    speaker->setCircuitParameter("mike_name", mike);
    // The wait comes after both cabinet parameters are set, so that it covers them too and no
    // settling falls into the timed loop.
    if (! waitUntilSettled(engine))
    {
        state.SkipWithError("the amplifier's parameters did not settle");
        return;
    }

    std::vector<float> left(block), right(block);
    float* channels[] = { left.data(), right.data() };
    double phase = 0.0;
    // The phase lives outside the lambda, so the tone runs on across blocks without a jump. The
    // engine works in place, so both channels must be refilled before each call.
    auto fill = [&] {
        for (auto& v : left)
        {
            // A 110 Hz sine whose level swings at 1.1 Hz between 0.05 and 0.15, so the amplifier
            // is not timed at one fixed level.
            v = (float) (0.1 * std::sin(phase) * (1.0 + 0.5 * std::sin(phase * 0.01)));
            phase += 2.0 * M_PI * 110.0 / fs;
        }
        right = left;
    };
    // 100 blocks of 256 samples are 25600 samples, about 0.53 s of sound.
    for (int i = 0; i < 100; ++i)   // past the start-up
    {
        fill();
        engine.processEngineBlock(channels, block);
    }
    // The input is made inside the timed loop, so its cost is part of the amplifiers' and the
    // cabinet's figures alike.
    for (auto _ : state)
    {
        fill();
        engine.processEngineBlock(channels, block);
        benchmark::DoNotOptimize(left.data());
    }
    // Counts a stereo block as 256 items, in keeping with the figures per mono sample.
    state.SetItemsProcessed(state.iterations() * block);
}

// Reads each run's time per sample and keeps it for the table.
class tableReporter : public benchmark::ConsoleReporter
{
public:
    // A skipped run has zero iterations and leaves no entry. The adjusted time is per iteration,
    // that is per block, in the run's unit: 512 us becomes 512 / 1e6 * 1e9 / 256 = 2000 ns per
    // sample.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // with repetitions the median stands for each benchmark (reported after its runs);
        // the other aggregates (mean, deviation) are no times to compare
        for (const auto& r : runs)
            if (r.iterations > 0 && (r.run_type == Run::RT_Iteration || r.aggregate_name == "median"))
                results[r.run_name.str()] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e9 / block;
    }
};
}   // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    setupResourceArchive({});
    registerAllCircuitTypes();
    setSimulatorBackend(nullptr);
    setSimulatorHelperPath(TW_SPICE_HELPER_PATH);
    installSpiceAnalyses();

    const juce::String peer = "Cabinet alone";
    benchmark::RegisterBenchmark(peer.toRawUTF8(), [](benchmark::State& s) {
        playRig(s, {});
    })->Unit(benchmark::kMicrosecond);
    auto files = juce::File(getSharedFolderPath())
                     .getChildFile("modules/Amplifiers")
                     .findChildFiles(juce::File::findFiles, false, "*.sa");
    // Sorting gives a fixed run order whatever order the folder search returns.
    files.sort();
    for (const auto& f : files)
    {
        const auto name = f.getFileNameWithoutExtension();
        // The file name is captured by value because the benchmark runs after this loop has ended.
        benchmark::RegisterBenchmark(name.toRawUTF8(), [file = f.getFileName()](benchmark::State& s) {
            playRig(s, file);
        })->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    tableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Looking up with count() first keeps operator[] from adding an empty row when the cabinet was
    // filtered out or failed; the ratios then print as x0.
    const double cabinet = results.count(peer.toStdString()) ? results[peer.toStdString()] : 0.0;
    std::vector<double> amps;
    std::cout << "\namplifier with its cabinet, ns per mono sample at 48 kHz (ratio to the cabinet alone, share of the "
                 "20833 ns a sample may take)\n";
    for (const auto& [name, ns] : results)
    {
        std::cout << "  " << name << ": " << ns << " ns";
        if (name != peer.toStdString())
        {
            amps.push_back(ns);
            // The share is the time used out of 1e9 / 48000 ns: 2000 ns gives 9.6 %.
            std::cout << "  x" << (cabinet > 0 ? ns / cabinet : 0.0) << "  " << 100.0 * ns * fs / 1e9 << " %";
        }
        std::cout << "\n";
    }
    // A filter may leave no amplifier, and back() needs at least one element.
    if (! amps.empty())
    {
        std::sort(amps.begin(), amps.end());
        // With an even count this takes the upper of the two middle values: of four amplifiers,
        // the third fastest.
        std::cout << "  median " << amps[amps.size() / 2] << " ns, heaviest " << amps.back() << " ns\n";
    }
    return 0;
}
