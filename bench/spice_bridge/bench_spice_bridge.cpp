/*
 * Times one set of three analyses of a triode stage, first through the helper program and then
 * with ngspice in this process. Both benchmarks call the same analysis function and differ only in
 * the backend set beforehand. Each leaves its mean time per set in a shared pair of numbers, from
 * which main prints the ratio once both have run.
 */
#include "common/spice/bridge/helper/ngspicebackend.h"
#include "common/spice/bridge/spicebridge.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
// The library leaks a little per run in process (one reason it runs in a helper).
extern "C" const char* __lsan_default_suppressions() { return "leak:libngspice.so\n"; }
#endif

// The analyses of one triode stage (operating point, five probes with the pole/zero
// paths, grid sweep), with ngspice in the helper program against ngspice in process:
// the price of running the simulator out of process.
namespace
{
const char* const stage[] = {
    "* Circuit name: triode_stage",
    "VB vpp 0 250",
    "RP vpp OutA 100k",
    "RK cathode 0 1.5k",
    "CK cathode 0 22u",
    "RG grid 0 1meg",
    "BT OutA cathode I=1e-4*pwr(limit(v(grid,cathode) + v(OutA,cathode)/100, 0, 1000), 1.5)",
    "CO OutA OutB 22n",
    "RL OutB 0 470k",
};

// Puts the analysis-specific lines after the common stage, so the three decks describe the same
// circuit and differ in sources and commands.
juce::StringArray deck(std::initializer_list<const char*> extra)
{
    juce::StringArray lines;
    for (const char* l : stage)
        lines.add(l);
    for (const char* l : extra)
        lines.add(l);
    return lines;
}

bool analyseOnce()
{
    // The decks are static and built on the first call, which is the untimed check, so the timed
    // loop does not pay for them.
    static const auto opDeck = deck({ "VDCINPUT dcinput 0 0", "RGRIDSHORT dcinput grid 1k", ".op" });
    static const auto pzDeck = deck({ "VA InA 0 DC 0 AC 1", "CIN InA grid 22n", ".ac lin 3 250 750", ".pz 0 0 0 0 vol pz" });
    static const auto dcDeck = deck({ "VDCINPUT dcinput 0 0", "RGRIDSHORT dcinput grid 1k", ".dc VDCINPUT 0 1 0.1" });

    spiceoperatingpoint op;
    // The run functions return 0 on success; the first failure ends the set.
    if (runOperatingPointNetlist(opDeck, op, {}) != 0)
        return false;
    spiceprobes probes;
    spicepolezero pz;
    // Asks for all paths in both results, so the full probe and pole/zero work is timed.
    for (int i = 0; i < SPICE_PATH_COUNT; ++i)
        probes.paths[i].wanted = pz.paths[i].wanted = true;
    if (runPoleZeroNetlist(pzDeck, "InA", probes, pz, {}) != 0)
        return false;
    spicesweep sweep;
    sweep.mode = 2;
    sweep.bias = 0.0;
    sweep.start = -250.0;
    sweep.maxPoints = 256;
    // A sweep that reports success but brings no points also counts as a failure.
    return runDcSweepNetlist(dcDeck, sweep, {}) == 0 && !sweep.x.empty();
}

// Index 0 is the helper program and 1 is in process, matching the benchmark argument.
double secondsPerSet[2] = { 0, 0 };

void BM_TriodeStageAnalyses(benchmark::State& state)
{
    const bool inProcess = state.range(0) == 1;
    setSimulatorHelperPath(TW_SPICE_HELPER_PATH);
    // The backend is a single shared instance that must not be deleted, hence the empty deleter. A
    // null backend selects the helper program.
    setSimulatorBackend(inProcess ? std::shared_ptr<SimulatorBackend>(&NgspiceBackend::instance(), [](SimulatorBackend*) {})
                                  : nullptr);
    // An untimed first set, which shows a broken simulator before the loop and takes the start-up
    // cost out of the timing.
    if (!analyseOnce())
    {
        state.SkipWithError(getSimulatorStats().lastProblem.toRawUTF8());
        return;
    }
    std::int64_t sets = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(analyseOnce());
        ++sets;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    secondsPerSet[inProcess ? 1 : 0] = sets > 0 ? elapsed / static_cast<double>(sets) : 0.0;
    // Three analyses per set, so 20 ms per set reads as 150 per second.
    state.counters["analyses/s"] = benchmark::Counter(static_cast<double>(sets) * 3, benchmark::Counter::kIsRate);
    state.SetLabel(inProcess ? "in process" : "helper program");
    setSimulatorBackend(nullptr);
}
// Real time is needed because work done in the helper process does not show in this process's CPU
// time.
BENCHMARK(BM_TriodeStageAnalyses)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (secondsPerSet[0] > 0 && secondsPerSet[1] > 0)
        std::printf("helper / in-process time per triode analysis set: %.3f (%.3f ms vs %.3f ms)\n",
                    secondsPerSet[0] / secondsPerSet[1], secondsPerSet[0] * 1e3, secondsPerSet[1] * 1e3);
    // Comes last, when no benchmark needs the simulator any more.
    shutdownSimulator();
    return 0;
}
