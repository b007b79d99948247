/*
 * Runs a genetic search over a set of bounded parameters with at most one cost term. solve() loads
 * the settings and four static callbacks into the engine, steps it generation by generation and
 * copies the best chromosome's values into result. The callbacks get the solver back as an untyped
 * pointer and read problem, reference and settings through it. reference starts as the problem and
 * takes over the result of a finished run, so a later seeded run draws around the last answer.
 * setProblem must come first, since result and children take their parameter lists from it.
 */
#include "belvotrix/fitting/gasolver.h"

#include <algorithm>
#include <cmath>

namespace qevTQ
{
template <typename T>
EA::StopReason GASolver<T>::solve()
{
    initCounter = 0;
    paretoSolutions.clear();
    auto& e = engine;
    // The total below reads exactly one term. With two, every candidate would total 0 and the
    // search would have nothing to rank by.
    if (problem.costs.size() >= 2)
        throw std::runtime_error("problems of two or more cost terms are not built");
    e.problem_mode = EA::ProblemMode::single_objective;
    e.calculate_SO_total_fitness = [](const typename Engine::Chromosome& c) {
        return c.middle_cost.terms.size() == 1 ? c.middle_cost.terms[0].value : T(0);
    };
    e.SO_report_generation = [](void*, int, const typename Engine::Generation&, const GASolution<T>&) {};
    e.calculate_MO_objectives = nullptr;
    e.MO_report_generation = nullptr;
    e.user_data = this;
    e.use_threads = settings.use_threads;
    e.poll_interval_us = 10;
    e.thread_per_candidate = false;
    e.print_progress = false;
    e.population = settings.population;
    e.max_generations = settings.max_generations;
    e.crossover_fraction = T(settings.crossover_fraction);
    e.mutation_rate = T(settings.mutation_rate);
    e.best_stall_limit = settings.best_stall_limit;
    e.elite_count = settings.elite_count;
    e.average_stall_tolerance = T(settings.average_stall_tolerance);
    e.best_stall_tolerance = T(settings.best_stall_tolerance);
    e.init_genes = &GASolver::initGenes;
    e.eval_solution = &GASolver::evalSolution;
    e.mutate = &GASolver::mutateGenes;
    e.crossover = &GASolver::crossoverGenes;

    e.solve_init();
    EA::StopReason reason = EA::Undefined;
    // Undefined means that the search goes on; the work is done inside next_generation.
    while ((reason = e.next_generation()) == EA::Undefined)
    {
    }
    const auto& g = e.last_generation;
    // Without a best chromosome, result keeps the values it had before the run.
    if (g.best_index >= 0)
    {
        const auto& best = g.chromosomes[size_t(g.best_index)];
        // Just the values are taken over; names and ranges in result stay those of the problem.
        for (size_t i = 0; i < result.floatParams.size() && i < best.genes.floatParams.size(); ++i)
            result.floatParams[i].value = best.genes.floatParams[i].value;
        for (size_t i = 0; i < result.intParams.size() && i < best.genes.intParams.size(); ++i)
            result.intParams[i].value = best.genes.intParams[i].value;
        if (! result.costs.empty() && ! best.middle_cost.terms.empty())
            result.costs[0] = best.middle_cost.terms[0];
    }
    reference = result;
    return reason;
}

template <typename T>
void GASolver<T>::initGenes(void* self, GASolution<T>& genes, const typename Engine::Uniform& rnd)
{
    auto* s = static_cast<GASolver*>(self);
    if (s == nullptr)
        return;
    // Copying the problem brings the ranges along and leaves keepOnInit parameters at their given
    // value in the uniform draw below.
    genes = s->problem;
    const int32_t k = s->initCounter.fetch_add(1);
    // The lower limit of 1 prevents a division by zero in the modulo. With seed_every at 10, draws
    // 0, 10, 20 and so on are seeded and the rest are uniform.
    const int32_t every = std::max<int32_t>(1, s->settings.seed_every);
    if (s->seededInit && k % every == 0)
    {
        const T spread = T(s->settings.seed_spread);
        for (size_t i = 0; i < genes.floatParams.size(); ++i)
        {
            auto& p = genes.floatParams[i];
            const T r1 = rnd(), r2 = rnd();
            const T ref = i < s->reference.floatParams.size() ? s->reference.floatParams[i].value : p.value;
            const T sign = r1 > T(0.5) ? T(-1) : T(1);
            // The step is proportional to the reference: ref 50, spread 0.2, r1 0.3 and r2 0.5
            // give 50 + 0.5 * 0.2 * 50 = 55. A reference of 0 therefore does not move.
            p.value = std::clamp(ref + sign * r2 * spread * ref, p.min, p.max);
        }
        for (size_t i = 0; i < genes.intParams.size(); ++i)
        {
            auto& p = genes.intParams[i];
            const T r1 = rnd(), r2 = rnd();
            const T ref = T(i < s->reference.intParams.size() ? s->reference.intParams[i].value : p.value);
            const T sign = r1 > T(0.5) ? T(-1) : T(1);
            p.value = int32_t(std::clamp(ref + sign * r2 * spread * ref, T(p.min), T(p.max)));
        }
        return;
    }
    for (auto& p : genes.floatParams)
        if (! p.keepOnInit)
            p.value = rnd() * std::fabs(p.max - p.min) + p.min;
    for (auto& p : genes.intParams)
        if (! p.keepOnInit)
            p.value = int32_t(rnd() * std::fabs(T(p.max - p.min)) + T(p.min));
}

// Cost and return value are separate answers: a cost that is not finite becomes worstCost in a
// valid candidate, while a negative cost or a missing function makes the candidate invalid.
template <typename T>
bool GASolver<T>::evalSolution(void* self, const GASolution<T>& genes, GAMiddleCost<T>& cost)
{
    auto* s = static_cast<GASolver*>(self);
    if (s == nullptr)
        return false;
    // The cost function takes a reference it may change, so it gets a copy and the engine's genes
    // stay as they are.
    GASolution<T> work = genes;
    cost.terms = s->problem.costs;
    bool valid = true;
    for (auto& term : cost.terms)
    {
        if (! term.evaluate)
        {
            term.value = worstCost;
            valid = false;
            continue;
        }
        const T v = term.evaluate(work);
        if (! std::isfinite(v))
            term.value = worstCost;   // kept as the worst candidate, never redrawn for ever
        else if (v < 0)
        {
            term.value = worstCost;
            valid = false;
        }
        else
            term.value = v;
    }
    return valid;
}

template <typename T>
GASolution<T> GASolver<T>::crossoverGenes(void* self, const GASolution<T>& a, const GASolution<T>& b,
                                          const typename Engine::Uniform& rnd)
{
    auto* s = static_cast<GASolver*>(self);
    if (s == nullptr)
        return {};
    GASolution<T> child = s->problem;
    T r = rnd();
    for (size_t k = 0; k < child.floatParams.size() && k < a.floatParams.size() && k < b.floatParams.size(); ++k)
    {
        // r is the weight of a: with a = 10, b = 20 and r = 0.25 the child gets 15 + 2.5 = 17.5. A
        // fresh r per parameter lets the child take after a in one and b in another.
        child.floatParams[k].value =
            T(double(b.floatParams[k].value) * (1.0 - double(r)) + double(r * a.floatParams[k].value));
        r = rnd();
    }
    for (size_t k = 0; k < child.intParams.size() && k < a.intParams.size() && k < b.intParams.size(); ++k)
    {
        child.intParams[k].value =
            int32_t(double(b.intParams[k].value) * (1.0 - double(r)) + double(a.intParams[k].value) * double(r));
        r = rnd();
    }
    return child;
}

template <typename T>
GASolution<T> GASolver<T>::mutateGenes(void* self, const GASolution<T>& base, const typename Engine::Uniform& rnd,
                                       T scale)
{
    auto* s = static_cast<GASolver*>(self);
    if (s == nullptr)
        return {};
    // Integer parameters are not mutated, so without float parameters there is nothing to change.
    if (base.floatParams.empty())
        return base;
    const T step = T(s->settings.mutation_step) * scale;
    for (int attempt = 0; attempt < maxMutationAttempts; ++attempt)
    {
        GASolution<T> child = base;
        bool good = true;
        for (auto& p : child.floatParams)
        {
            // The difference of two draws favours small steps around 0. The step is absolute, not
            // relative to the range of the parameter.
            const T r1 = rnd(), r2 = rnd();
            p.value += (r1 - r2) * step;
            // One parameter outside its range rejects the whole child, and the next attempt starts
            // from base again. The upper limit itself is excluded.
            good = good && p.min <= p.value && p.value < p.max;
        }
        if (good)
            return child;
    }
    // No step landed inside every range (a range that is empty, or a base outside it).
    return base;
}

template class GASolver<float>;
}   // namespace qevTQ
