/*
 * Evolves a population through two entry points: solve_init builds and reports generation 0, then
 * the caller repeats next_generation until it returns something other than Undefined. Each later
 * generation starts as a copy of last_generation, gains offspring bred from it, is ranked, cut
 * back by selection, and then replaces it. Candidates may be created on several threads at once,
 * so the gene, evaluation and mutation callbacks must cope with parallel calls; fitness, ranking
 * and reporting stay on the calling thread. The stall counters and cost_history carry the stopping
 * decision from one generation to the next.
 */
#pragma once

// A callback-driven genetic algorithm: candidates are created, evaluated, crossed and
// mutated by the caller's functions, ranked by one number to minimise, elites kept and
// survivors picked by a rank-weighted roulette. The run stops on a generation limit or
// when the best or the mean fitness stalls. Only the single-objective mode is run; the
// other modes exist as far as their checks.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace EA
{
enum class ProblemMode
{
    single_objective = 0,
    interactive = 1,
    multi_objective = 2
};

enum StopReason
{
    Undefined = 0,
    MaxGenerations = 1,
    StallAverage = 2,
    StallBest = 3,
    UserRequest = 4
};

// Takes an int, so a StopReason converts implicitly and a number outside the enum still gets a
// text.
inline const char* stopReasonText(int reason)
{
    switch (reason)
    {
        case Undefined: return "No-stop";
        case MaxGenerations: return "Maximum generation reached";
        case StallAverage: return "Average stalled";
        case StallBest: return "Best stalled";
        case UserRequest: return "User request";
        default: return "Unknown reason";
    }
}

// One mutex for every draw of every engine, so callbacks may draw from any thread.
inline std::mutex& randomMutex()
{
    // The static of an inline function is a single object for the whole program, and the language
    // makes its first construction thread-safe.
    static std::mutex m;
    return m;
}

// eval_solution fills middle_cost when the candidate is made; total_fitness is derived from it
// later, in computeFitness.
template <typename GeneType, typename MiddleCostType, typename Scalar>
struct ChromosomeType
{
    GeneType genes;
    MiddleCostType middle_cost;
    Scalar total_fitness = 0;
    std::vector<Scalar> objectives;
};

// The chromosomes are not sorted by fitness. rank_order lists their positions from best to worst,
// while cumulative_chance is indexed by position in chromosomes, not by rank. An empty generation
// keeps best_index at -1.
template <typename GeneType, typename MiddleCostType, typename Scalar>
struct GenerationType
{
    std::vector<ChromosomeType<GeneType, MiddleCostType, Scalar>> chromosomes;
    Scalar best_fitness = std::numeric_limits<Scalar>::infinity();
    Scalar mean_fitness = 0;
    int32_t best_index = -1;
    std::vector<uint32_t> rank_order;
    std::vector<std::vector<uint32_t>> fronts;
    std::vector<Scalar> cumulative_chance;
    Scalar elapsed_seconds = 0;
};

template <typename GeneType, typename MiddleCostType, typename Scalar>
class Evolver
{
public:
    using Chromosome = ChromosomeType<GeneType, MiddleCostType, Scalar>;
    using Generation = GenerationType<GeneType, MiddleCostType, Scalar>;
    using Uniform = std::function<Scalar()>;

    ProblemMode problem_mode = ProblemMode::single_objective;
    uint32_t population = 50;
    // Offspring per generation as a share of the population: 50 * 0.7 gives 35. Must lie above 0
    // and not exceed 1, which offspringStep checks.
    Scalar crossover_fraction = Scalar(0.7);
    Scalar mutation_rate = Scalar(0.1);
    bool print_progress = false;
    int32_t generation_index = -1;
    // The best candidates that survive without a draw. Negative values act as 0 and large ones are
    // capped at the population.
    int32_t elite_count = 5;
    int32_t max_generations = 100;
    // A generation counts as stalled when its mean moved by less than this from the previous one;
    // the limit below is the number of such generations in a row. The best fitness has its own
    // pair.
    Scalar average_stall_tolerance = Scalar(1e-4);
    int32_t average_stall_limit = 10;
    Scalar best_stall_tolerance = Scalar(1e-6);
    int32_t best_stall_limit = 10;
    uint32_t reference_vector_divisions = 0;
    bool reference_vectors_enabled = true;
    // When this is false, or thread_count is 1, every callback runs on the calling thread.
    bool use_threads = true;
    bool thread_per_candidate = true;
    int32_t thread_count = defaultThreadCount();
    // Looked at only once a generation is complete, so a request never cuts one short.
    bool stop_requested = false;
    int32_t poll_interval_us = 1000;
    // Both sorts order by fitness and differ only in how ties come out. Ties still affect the
    // ranks and so the selection chances, so switching can change a seeded run.
    bool use_index_quicksort = true;
    void* user_data = nullptr;
    // Attempts allowed for one place before the run ends with an error: a callback that
    // rejects every candidate (a silent capture) must not spin for ever.
    uint32_t max_attempts_per_candidate = 2000;

    std::function<void(void*, GeneType&, const Uniform&)> init_genes;
    // Returning false discards the candidate and has another one drawn for the same place.
    std::function<bool(void*, const GeneType&, MiddleCostType&)> eval_solution;
    std::function<GeneType(void*, const GeneType&, const Uniform&, Scalar)> mutate;
    std::function<GeneType(void*, const GeneType&, const GeneType&, const Uniform&)> crossover;
    // Called several times for the same chromosome, also for survivors of earlier generations, so
    // it should be cheap and give the same answer each time.
    std::function<Scalar(const Chromosome&)> calculate_SO_total_fitness;
    std::function<void(void*, int, const Generation&, const GeneType&)> SO_report_generation;
    std::function<std::vector<Scalar>(Chromosome&)> calculate_MO_objectives;
    std::function<std::vector<Scalar>(const std::vector<Scalar>&)> distribution_objective_reductions;
    std::function<void(void*, int, const Generation&, const std::vector<uint32_t>&)> MO_report_generation;
    std::function<Scalar(const Chromosome&)> calculate_IGA_total_fitness;
    std::function<bool(void*, const GeneType&, MiddleCostType&, const Generation&)> eval_solution_IGA;
    // Called repeatedly on the calling thread while workers run, and not at all without threads.
    // It must not throw: the workers would still be joinable, and destroying a joinable
    // std::thread ends the program.
    std::function<void()> wait_callback;
    std::function<Scalar(int, const Uniform&)> mutation_step_scale;

    int32_t average_stall_count = 0;
    int32_t best_stall_count = 0;
    // One entry per finished generation: the best fitness, then the mean.
    std::vector<std::pair<Scalar, Scalar>> cost_history;
    Generation last_generation;
    uint64_t attempts = 0;

    Evolver()
    {
        mutation_step_scale = [](int g, const Uniform& rnd) { return defaultMutationScale(g, rnd); };
        const uint64_t tick = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        setSeed(tick);
    }

    // The clock seed makes runs differ; a fixed seed makes them repeat (tests).
    void setSeed(uint64_t seed)
    {
        // seed_seq keeps 32 bits of each value, so the seed goes in as two halves. A run repeats
        // only if the draws also come in the same order, which needs candidates to be made on one
        // thread.
        std::seed_seq seq { uint32_t(seed & 0xffffffffu), uint32_t(seed >> 32) };
        std::lock_guard<std::mutex> lock(randomMutex());
        generator.seed(seq);
    }

    // Keeps the top 24 of 64 bits and scales them by 2^-24, so 8388608 becomes 0.5. The largest
    // result, 16777215 / 16777216, is exact in a float, so 1 is never returned, while 0 can be.
    Scalar random01()
    {
        uint64_t v;
        {
            std::lock_guard<std::mutex> lock(randomMutex());
            v = generator();
        }
        return Scalar(double(v >> 40) * (1.0 / 16777216.0));
    }

    // Full steps up to generation 5, then shrinking ones. At generation 8, s is 1 / sqrt(4) = 0.5:
    // 40% of calls give 0.25, 6% (a tenth of the rest) give 1 and 54% give 0.5. The occasional
    // full step keeps late generations able to leave a local minimum.
    static Scalar defaultMutationScale(int g, const Uniform& rnd)
    {
        const Scalar s = g <= 5 ? Scalar(1) : Scalar(1.0 / std::sqrt(double(g - 4)));
        if (rnd() < Scalar(0.4))
            return s * s;
        return rnd() < Scalar(0.1) ? Scalar(1) : s;
    }

    static int32_t defaultThreadCount()
    {
        // The standard lets this return 0 when the number is unknown.
        const unsigned n = std::thread::hardware_concurrency();
        return n == 0 ? 8 : int32_t(n);
    }

    // Must run before next_generation, which breeds from the last_generation left here. Settings
    // are checked first, so a missing callback throws before any candidate is made.
    void solve_init()
    {
        checkSettings();
        average_stall_count = best_stall_count = 0;
        generation_index = -1;
        const auto start = std::chrono::steady_clock::now();
        Generation g;
        g.chromosomes.reserve(population);
        attempts = 0;
        createCandidates(g, population, true);
        generation_index = 0;
        finishGeneration(g, start);
    }

    // With the defaults, 50 parents and 35 offspring make 85 candidates, cut back to 50. The first
    // rank has to come before selectSurvivors, which reads both the order and the chances.
    // last_generation stays untouched until finishGeneration, so the workers can read parents from
    // it without a lock.
    StopReason next_generation()
    {
        const auto start = std::chrono::steady_clock::now();
        ++generation_index;
        Generation g;
        g.chromosomes = last_generation.chromosomes;
        offspringStep(g);
        computeFitness(g);
        rank(g);
        selectSurvivors(g);
        rank(g);
        finishGeneration(g, start);
        return stopCriteria();
    }

    // Index quicksort by ascending fitness; equal fitnesses come out in the order it leaves them.
    static void quicksortIndices(std::vector<uint32_t>& index, const std::vector<Chromosome>& c, int64_t left,
                                 int64_t right)
    {
        // Partitions around the leftmost element, recurses into the left part and loops on the
        // right. Fitnesses 3 5 1 4 2 have pivot 3: swapping 5 and 2 gives 3 2 1 4 5, the scans
        // cross, and the pivot changes places with 1 to give 1 2 3 4 5. The bounds are signed
        // because right becomes -1 when the pivot lands at position 0.
        while (left < right)
        {
            const Scalar pivot = c[index[size_t(left)]].total_fitness;
            int64_t l = left, r = right;
            int64_t lastL = left, lastR = right;
            for (;;)
            {
                while (c[index[size_t(l)]].total_fitness <= pivot && l < right)
                    ++l;
                while (r >= left && c[index[size_t(r)]].total_fitness > pivot)
                    --r;
                // After a swap both scans can move on, so standing still means that the values do
                // not compare, as with a NaN pivot. Leaving here keeps the loop from running for
                // ever.
                if (l == lastL && r == lastR)
                    break;
                lastL = l;
                lastR = r;
                if (l >= r)
                    break;
                std::swap(index[size_t(l)], index[size_t(r)]);
            }
            std::swap(index[size_t(left)], index[size_t(r)]);
            quicksortIndices(index, c, left, r - 1);
            left = r + 1;
        }
    }

private:
    void fail(const char* text) const { throw std::runtime_error(text); }

    // Called by solve_init only. The crossover fraction and mutation rate are checked in
    // offspringStep instead, so bad values there surface at the first next_generation.
    void checkSettings() const
    {
        if (problem_mode != ProblemMode::single_objective && problem_mode != ProblemMode::interactive
            && problem_mode != ProblemMode::multi_objective)
            fail("Code should not reach here!");
        const bool so = problem_mode == ProblemMode::single_objective;
        const bool mo = problem_mode == ProblemMode::multi_objective;
        if (so || mo)
        {
            if (calculate_IGA_total_fitness)
                fail("calculate_IGA_total_fitness is not null in non-interactive mode!");
            if (eval_solution_IGA)
                fail("eval_solution_IGA is not null in non-interactive mode!");
            if (! eval_solution)
                fail("eval_solution is null!");
        }
        if (so)
        {
            if (! calculate_SO_total_fitness)
                fail("calculate_SO_total_fitness is null in single objective mode!");
            if (calculate_MO_objectives)
                fail("calculate_MO_objectives is not null in single objective mode!");
            if (distribution_objective_reductions)
                fail("distribution_objective_reductions is not null in single objective mode!");
            if (MO_report_generation)
                fail("MO_report_generation is not null in single objective mode!");
        }
        if (mo)
        {
            if (calculate_SO_total_fitness)
                fail("calculate_SO_total_fitness is no null in multi-objective mode!");
            if (! calculate_MO_objectives)
                fail("calculate_MO_objectives is null in multi-objective mode!");
            if (! MO_report_generation)
                fail("MO_report_generation is null in multi-objective mode!");
        }
        if (problem_mode == ProblemMode::interactive)
        {
            if (! calculate_IGA_total_fitness)
                fail("calculate_IGA_total_fitness is null in interactive mode!");
            if (calculate_SO_total_fitness)
                fail("calculate_SO_total_fitness is not null in interactive mode!");
            if (calculate_MO_objectives)
                fail("calculate_MO_objectives is not null in interactive mode!");
            if (distribution_objective_reductions)
                fail("distribution_objective_reductions is not null in interactive mode!");
            if (MO_report_generation)
                fail("MO_report_generation is not null in interactive mode!");
            if (! eval_solution_IGA)
                fail("eval_solution_IGA is null in interactive mode!");
            if (eval_solution)
                fail("eval_solution is not null in interactive mode (use eval_solution_IGA instead)!");
        }
        if (! init_genes)
            fail("init_genes is not adjusted.");
        if (! mutate)
            fail("mutate is not adjusted.");
        if (! crossover)
            fail("crossover is not adjusted.");
        if (thread_count < 1)
            fail("Number of threads is below 1.");
        if (population == 0)
            fail("population is below 1.");
        if (so)
        {
            if (! SO_report_generation)
                fail("SO_report_generation is not adjusted while problem mode is single-objective");
            if (MO_report_generation)
                fail("MO_report_generation is adjusted while problem mode is single-objective");
        }
        if (mo)
        {
            if (SO_report_generation)
                fail("SO_report_generation is adjusted while problem mode is multi-objective");
            if (! MO_report_generation)
                fail("MO_report_generation is not adjusted while problem mode is multi-objective");
        }
        // Comes last, so a wrongly configured run in another mode gets the more specific message
        // first.
        if (problem_mode != ProblemMode::single_objective)
            fail("only the single-objective mode is built");
    }

    Uniform uniform()
    {
        // The function holds a pointer to this engine, so a callback must not keep a copy that
        // outlives it.
        return [this] { return random01(); };
    }

    // One accepted candidate for a place, drawn afresh after each rejection.
    void makeCandidate(Chromosome& out, bool initial, const Uniform& rnd, uint64_t& counter)
    {
        for (uint32_t tries = 0;; ++tries)
        {
            if (tries >= max_attempts_per_candidate)
                throw std::runtime_error("no candidate was accepted in " + std::to_string(max_attempts_per_candidate)
                                         + " attempts");
            // Built anew for each try, so a rejected candidate leaves nothing behind in
            // middle_cost.
            Chromosome c;
            if (initial)
            {
                init_genes(user_data, c.genes, rnd);
                ++counter;
                if (eval_solution(user_data, c.genes, c.middle_cost))
                {
                    out = std::move(c);
                    return;
                }
                continue;
            }
            uint32_t p1 = selectParent(last_generation, rnd);
            uint32_t p2 = selectParent(last_generation, rnd);
            // Redraws both parents until they differ. With a single chromosome they never could,
            // hence the size test.
            while (p1 == p2 && last_generation.chromosomes.size() > 1)
            {
                p1 = selectParent(last_generation, rnd);
                p2 = selectParent(last_generation, rnd);
            }
            c.genes =
                crossover(user_data, last_generation.chromosomes[p1].genes, last_generation.chromosomes[p2].genes, rnd);
            if (rnd() <= mutation_rate)
            {
                // Passes the current generation number, which is how the default scale comes to
                // shrink as the run goes on.
                const Scalar scale = mutation_step_scale(generation_index, rnd);
                c.genes = mutate(user_data, c.genes, rnd, scale);
            }
            if (eval_solution(user_data, c.genes, c.middle_cost))
            {
                out = std::move(c);
                return;
            }
            ++counter;
        }
    }

    void createCandidates(Generation& g, size_t count, bool initial)
    {
        const Uniform rnd = uniform();
        const size_t first = g.chromosomes.size();
        // Resized before any thread starts, so the vector does not reallocate while workers write,
        // each to its own range of elements.
        g.chromosomes.resize(first + count);
        const bool threads = use_threads && thread_count != 1 && problem_mode != ProblemMode::interactive;
        if (! threads || count == 0)
        {
            for (size_t i = first; i < first + count; ++i)
                makeCandidate(g.chromosomes[i], initial, rnd, attempts);
            return;
        }
        const size_t workers = size_t(thread_count);
        // 35 places on 8 workers give chunks of 4: seven workers take 28 places and the last takes
        // the remaining 7. With 3 places the chunk is raised from 0 to 1 and only three threads
        // start.
        const size_t chunk = std::max<size_t>(1, count / workers);
        std::vector<std::thread> pool;
        // Each worker has its own counter and error slot, so neither needs a lock.
        std::vector<uint64_t> counters(workers, 0);
        std::vector<std::exception_ptr> errors(workers);
        std::atomic<int> running { 0 };
        size_t start = first;
        for (size_t t = 0; t < workers && start < first + count; ++t)
        {
            const size_t end = t + 1 == workers ? first + count : std::min(start + chunk, first + count);
            if (end <= start)
                continue;
            // Counted before the thread starts; if the thread did it itself, the wait loop could
            // see zero and end too soon.
            ++running;
            pool.emplace_back([&, t, start, end] {
                try
                {
                    for (size_t i = start; i < end; ++i)
                        makeCandidate(g.chromosomes[i], initial, rnd, counters[t]);
                }
                catch (...)
                {
                    // An exception that leaves a thread's function ends the program, so it is kept
                    // here and thrown again on the calling thread.
                    errors[t] = std::current_exception();
                }
                --running;
            });
            start = end;
        }
        while (running.load() > 0)
        {
            if (wait_callback)
                wait_callback();
            if (poll_interval_us >= 1)
                std::this_thread::sleep_for(std::chrono::microseconds(poll_interval_us));
        }
        // A zero count only says that the work is done. The threads must still be joined before
        // the pool is destroyed and their results are read.
        for (auto& th : pool)
            th.join();
        for (auto n : counters)
            attempts += n;
        // Thrown after all joins. When several workers failed, the one with the lowest index is
        // reported; the others have still worked through their own chunks.
        for (auto& e : errors)
            if (e)
                std::rethrow_exception(e);
    }

    void offspringStep(Generation& g)
    {
        // The negated comparison also refuses a NaN.
        if (! (crossover_fraction > 0) || crossover_fraction > 1)
            fail("Wrong crossover fractoin");
        if (mutation_rate < 0 || mutation_rate > 1)
            fail("Wrong mutation rate");
        if (generation_index <= 0)
            return;
        const size_t n = size_t(std::lround(float(population) * float(crossover_fraction)));
        createCandidates(g, n, false);
    }

    // On equal fitness the later chromosome wins, because of the <= below: 2, 1, 1 gives index 2.
    // An empty generation keeps its infinite best and index -1.
    void computeFitness(Generation& g)
    {
        for (auto& c : g.chromosomes)
        {
            Scalar f = calculate_SO_total_fitness(c);
            // A cost that is not a number ranks as the worst one, so it can never win.
            if (std::isnan(f))
                f = std::numeric_limits<Scalar>::max();
            c.total_fitness = f;
        }
        if (g.chromosomes.empty())
            return;
        Scalar best = g.chromosomes[0].total_fitness;
        int32_t bestIndex = 0;
        Scalar sum = 0;
        for (size_t i = 0; i < g.chromosomes.size(); ++i)
        {
            const Scalar f = g.chromosomes[i].total_fitness;
            if (f <= best)
            {
                best = f;
                bestIndex = int32_t(i);
            }
            sum += f;
        }
        g.best_fitness = best;
        g.best_index = bestIndex;
        g.mean_fitness = sum / Scalar(g.chromosomes.size());
    }

    // Gives each chromosome the weight 1 / sqrt(rank + 1), with rank 0 the best, and sums the
    // weights by position. Three chromosomes of ranks 2, 0, 1 weigh 0.577, 1 and 0.707; the sums
    // 0.577, 1.577 and 2.284 become 0.253, 0.690 and 1 after division.
    void rank(Generation& g)
    {
        const size_t n = g.chromosomes.size();
        g.rank_order.resize(n);
        for (size_t i = 0; i < n; ++i)
            g.rank_order[i] = uint32_t(i);
        if (n == 0)
            return;
        if (use_index_quicksort)
            quicksortIndices(g.rank_order, g.chromosomes, 0, int64_t(n) - 1);
        else
            std::stable_sort(g.rank_order.begin(), g.rank_order.end(), [&](uint32_t a, uint32_t b) {
                return g.chromosomes[a].total_fitness < g.chromosomes[b].total_fitness;
            });
        std::vector<uint32_t> rankOf(n);
        for (size_t i = 0; i < n; ++i)
            rankOf[g.rank_order[i]] = uint32_t(i);
        g.cumulative_chance.resize(n);
        float c = 0;
        for (size_t i = 0; i < n; ++i)
        {
            c = float(double(c) + 1.0 / double(std::sqrt(float(rankOf[i] + 1))));
            g.cumulative_chance[i] = Scalar(c);
        }
        // Only the first population entries are scaled, and the last of them becomes exactly 1.
        // With 85 candidates, positions 50 to 84 keep raw sums above 1 that no draw reaches, so
        // offspring, which sit there, enter the next generation only as elites.
        const size_t last = std::min<size_t>(population, n) - 1;
        // Copied first, because the loop also divides the entry it comes from.
        const Scalar divisor = g.cumulative_chance[last];
        for (size_t i = 0; i <= last; ++i)
            g.cumulative_chance[i] /= divisor;
    }

    // Returns the first position whose cumulative chance reaches the draw: with chances 0.253,
    // 0.690 and 1, a draw of 0.5 picks position 1.
    static uint32_t selectParent(const Generation& g, const Uniform& rnd)
    {
        const Scalar x = rnd();
        for (size_t j = 0; j < g.cumulative_chance.size(); ++j)
            if (g.cumulative_chance[j] >= x)
                return uint32_t(j);
        return uint32_t(g.cumulative_chance.empty() ? 0 : g.cumulative_chance.size() - 1);
    }

    // Takes the elites in rank order, then fills up by roulette without picking anyone twice.
    void selectSurvivors(Generation& g)
    {
        if (generation_index <= 0)
            return;
        const Uniform rnd = uniform();
        Generation s;
        std::vector<char> taken(g.chromosomes.size(), 0);
        const size_t elites = std::min<size_t>(size_t(std::max(elite_count, 0)), population);
        for (size_t i = 0; i < elites && i < g.rank_order.size(); ++i)
        {
            s.chromosomes.push_back(g.chromosomes[g.rank_order[i]]);
            taken[g.rank_order[i]] = 1;
        }
        const size_t pickable = std::min<size_t>(population, g.chromosomes.size());
        while (s.chromosomes.size() < population && s.chromosomes.size() < g.chromosomes.size())
        {
            size_t free = 0;
            for (size_t j = 0; j < pickable; ++j)
                free += taken[j] == 0;
            // With nothing left to pick, the redraw loop below would never end.
            if (free == 0)
                break;
            uint32_t j;
            do
                j = selectParent(g, rnd);
            while (j >= pickable || taken[j] != 0);
            s.chromosomes.push_back(g.chromosomes[j]);
            taken[j] = 1;
        }
        // From here the old rank_order and chances no longer match the list, so the caller has to
        // rank again. Fitness, and with it best_index, is renewed at once.
        g.chromosomes = std::move(s.chromosomes);
        computeFitness(g);
    }

    void finishGeneration(Generation& g, std::chrono::steady_clock::time_point start)
    {
        // Selection may have reordered the list, so best_index and the ranks are settled on its
        // final form before the report uses them. The chances computed here are the ones the next
        // generation draws its parents with.
        computeFitness(g);
        rank(g);
        g.elapsed_seconds = Scalar(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cost_history.emplace_back(g.best_fitness, g.mean_fitness);
        last_generation = std::move(g);
        if (last_generation.best_index >= 0)
            SO_report_generation(user_data, generation_index, last_generation,
                                 last_generation.chromosomes[size_t(last_generation.best_index)].genes);
    }

    // Before generation 2 only a user request can end the run, whatever max_generations says.
    // Stalls are counted from generation 2 on, so a limit of 10 is reached at generation 11 at the
    // earliest. When several reasons hold at once the first test wins, so a user request shows
    // only if no other does.
    StopReason stopCriteria()
    {
        if (generation_index < 2)
            return stop_requested ? UserRequest : Undefined;
        if (cost_history.size() >= 2)
        {
            const auto& prev = cost_history[cost_history.size() - 2];
            const auto& last = cost_history.back();
            // The comparison is strict, so a tolerance of 0 switches this stall test off.
            best_stall_count = best_stall_tolerance > std::fabs(prev.first - last.first) ? best_stall_count + 1 : 0;
            average_stall_count =
                average_stall_tolerance > std::fabs(prev.second - last.second) ? average_stall_count + 1 : 0;
        }
        if (generation_index >= max_generations)
            return MaxGenerations;
        if (average_stall_count >= average_stall_limit)
            return StallAverage;
        if (best_stall_count >= best_stall_limit)
            return StallBest;
        if (stop_requested)
            return UserRequest;
        return Undefined;
    }

    // Belongs to one engine, but is used only under the shared randomMutex.
    std::mt19937_64 generator;
};
}   // namespace EA
