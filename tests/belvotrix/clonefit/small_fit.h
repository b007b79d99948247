#pragma once
// A small, seeded, single-threaded fit: enough to fit the software amplifier in seconds.
#include "belvotrix/clonefit/clonefitter.h"

inline void useSmallFit(qevTQ::ProfilerFitter& f)
{
    auto& s = f.profiler.fitSettings;
    s.searchRuns = 4;
    s.solver.population = 40;
    s.solver.max_generations = 60;
    s.solver.use_threads = false;
    s.singleThread = true;
    s.fixedSeed = true;
    s.seed = 5;
    s.biasStep = 0.002f;
}
