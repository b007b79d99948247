#pragma once

// The fitting's door to the genetic algorithm: the problem (parameters with ranges and
// cost terms), the engine's callbacks (uniform or seeded initialisation, evaluation,
// blend crossover, bounded random-walk mutation) and the best result of a run.

#include "belvotrix/fitting/gaengine.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qevTQ
{
template <typename V>
struct GAParameter
{
    V value = 0;
    V min = 0;
    V max = 0;
    std::string name;
    bool keepOnInit = false;
};

template <typename T>
struct GASolution;

template <typename T>
struct GACostTerm
{
    T value = 0;
    std::string name;
    std::function<T(GASolution<T>&)> evaluate;
};

struct GANamedInt
{
    int32_t value = 0;
    std::string name;
};

template <typename T>
struct GASolution
{
    std::vector<GAParameter<T>> floatParams;
    std::vector<GAParameter<int32_t>> intParams;
    std::vector<GANamedInt> namedIntsA, namedIntsB;
    uint64_t tag = 0;
    std::vector<GACostTerm<T>> costs;

    // The value of the float parameter of that name; 0 when there is none.
    T valueOf(const std::string& name) const
    {
        for (const auto& p : floatParams)
            if (p.name == name)
                return p.value;
        return 0;
    }
};

template <typename T>
struct GAMiddleCost
{
    std::vector<GACostTerm<T>> terms;
};

struct GASolverSettings
{
    int32_t seed_every = 10;
    float seed_spread = 0.2f;
    uint32_t population = 250;
    int32_t max_generations = 1000;
    float mutation_step = 0.2f;
    float crossover_fraction = 0.7f;
    float mutation_rate = 0.3f;
    int32_t best_stall_limit = 10;
    int32_t elite_count = 10;
    float average_stall_tolerance = 1e-4f;
    float best_stall_tolerance = 1e-6f;
    bool use_threads = false;
};

template <typename T>
class GASolver
{
public:
    using Engine = EA::Evolver<GASolution<T>, GAMiddleCost<T>, T>;
    // The cost a term gets when its evaluation is not a number or infinite: the worst
    // possible, kept in the generation, so a silent capture cannot make every draw fail.
    static constexpr T worstCost = T(1e9);
    // Random-walk attempts of one mutation before the base is kept unchanged.
    static constexpr int maxMutationAttempts = 1000;

    GASolver() = default;
    virtual ~GASolver() = default;

    void setProblem(const GASolution<T>& p)
    {
        problem = p;
        reference = problem;
        result = problem;
    }
    void setSeededInit(bool on) { seededInit = on; }
    // Runs one search; returns the engine's stop reason.
    EA::StopReason solve();
    GASolution<T> getParetoSolution(unsigned i) const
    {
        return i < paretoSolutions.size() ? paretoSolutions[i] : GASolution<T>();
    }

    static void initGenes(void* self, GASolution<T>& genes, const typename Engine::Uniform& rnd);
    static bool evalSolution(void* self, const GASolution<T>& genes, GAMiddleCost<T>& cost);
    static GASolution<T> crossoverGenes(void* self, const GASolution<T>& a, const GASolution<T>& b,
                                        const typename Engine::Uniform& rnd);
    static GASolution<T> mutateGenes(void* self, const GASolution<T>& base, const typename Engine::Uniform& rnd,
                                     T scale);

    std::atomic<int32_t> initCounter { 0 };
    GASolution<T> problem;
    GASolution<T> reference;
    GASolution<T> result;
    bool seededInit = false;
    std::vector<GASolution<T>> paretoSolutions;
    uint32_t paretoCount = 0;
    GASolverSettings settings;
    Engine engine;
};
}   // namespace qevTQ
