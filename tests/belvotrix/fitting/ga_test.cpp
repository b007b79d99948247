#include "belvotrix/fitting/gasolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using qevTQ::GASolution;
using qevTQ::GASolver;

namespace
{
// (x - 3)^2 + (y + 1)^2 over x in [0, 10), y in [-5, 5): minimum 0 at (3, -1).
GASolution<float> bowlProblem()
{
    GASolution<float> p;
    p.floatParams.push_back({ 0, 0, 10, "x", false });
    p.floatParams.push_back({ 0, -5, 5, "y", false });
    qevTQ::GACostTerm<float> c;
    c.name = "bowl";
    c.evaluate = [](GASolution<float>& s) {
        const float x = s.valueOf("x"), y = s.valueOf("y");
        return (x - 3) * (x - 3) + (y + 1) * (y + 1);
    };
    p.costs.push_back(c);
    return p;
}

void smallSettings(GASolver<float>& s, bool threads = false)
{
    s.settings.population = 40;
    s.settings.max_generations = 60;
    s.settings.elite_count = 4;
    s.settings.seed_every = 5;
    s.settings.use_threads = threads;
}
}   // namespace

TEST(GeneticSearch, FindsTheMinimumOfAKnownFunction)
{
    for (const bool threads : { false, true })
    {
        GASolver<float> s;
        s.engine.setSeed(7);
        smallSettings(s, threads);
        s.setProblem(bowlProblem());
        s.solve();
        s.setSeededInit(true);
        s.solve();
        EXPECT_NEAR(s.result.valueOf("x"), 3.0f, 0.1f) << threads;
        EXPECT_NEAR(s.result.valueOf("y"), -1.0f, 0.1f) << threads;
        EXPECT_LT(s.result.costs[0].value, 0.02f);
        // The result keeps the problem's ranges and names, and the next run centres on it.
        EXPECT_EQ(s.result.floatParams[1].name, "y");
        EXPECT_EQ(s.result.floatParams[1].min, -5.0f);
        EXPECT_EQ(s.reference.floatParams[0].value, s.result.floatParams[0].value);
    }
}

TEST(GeneticSearch, SeededSingleThreadRunsRepeatExactly)
{
    auto run = [](uint64_t seed, int& reason) {
        GASolver<float> s;
        s.engine.setSeed(seed);
        smallSettings(s);
        s.setProblem(bowlProblem());
        reason = s.solve();
        return std::make_pair(s.result.valueOf("x"), s.result.valueOf("y"));
    };
    int r1 = -1, r2 = -1, r3 = -1;
    const auto a = run(11, r1), b = run(11, r2), c = run(12, r3);
    EXPECT_EQ(a, b);
    EXPECT_EQ(r1, r2);
    EXPECT_NE(a, c);
    EXPECT_GT(r1, 0);
}

TEST(GeneticSearch, StopReasons)
{
    struct Case
    {
        int maxGenerations;
        bool flat;
        int reason;
        int lastGeneration;
    };
    // A flat cost stalls both the mean and the best; the mean is tested first, so it
    // stops with 2 after the limit of 10 stalled steps counted from generation 2.
    const Case cases[] = { { 0, false, EA::MaxGenerations, 2 },
                           { 2, false, EA::MaxGenerations, 2 },
                           { 3, false, EA::MaxGenerations, 3 },
                           { 100, true, EA::StallAverage, 11 } };
    for (const auto& c : cases)
    {
        GASolver<float> s;
        s.engine.setSeed(3);
        smallSettings(s);
        s.settings.max_generations = c.maxGenerations;
        auto p = bowlProblem();
        if (c.flat)
            p.costs[0].evaluate = [](GASolution<float>&) { return 1.0f; };
        s.setProblem(p);
        EXPECT_EQ(s.solve(), c.reason) << c.maxGenerations;
        EXPECT_EQ(s.engine.generation_index, c.lastGeneration) << c.maxGenerations;
        EXPECT_STREQ(EA::stopReasonText(c.reason), c.reason == 1 ? "Maximum generation reached" : "Average stalled");
    }
    // The best stalls alone when the mean keeps moving: a tolerance of 0 on the mean never stalls.
    GASolver<float> s;
    s.engine.setSeed(3);
    smallSettings(s);
    s.settings.average_stall_tolerance = 0;
    s.settings.max_generations = 1000;
    s.setProblem(bowlProblem());
    EXPECT_EQ(s.solve(), EA::StallBest);
}

TEST(GeneticSearch, SilentCostsNeverHang)
{
    // A capture without signal gives costs that are not numbers: every candidate is then
    // the worst one, and the run ends by its generation limit.
    GASolver<float> s;
    s.engine.setSeed(5);
    smallSettings(s);
    auto p = bowlProblem();
    p.costs[0].evaluate = [](GASolution<float>&) { return std::numeric_limits<float>::quiet_NaN(); };
    s.setProblem(p);
    EXPECT_NO_THROW(s.solve());
    EXPECT_EQ(s.result.costs[0].value, GASolver<float>::worstCost);

    // A cost that rejects every candidate ends the run with an error after a bounded number of draws.
    GASolver<float> r;
    r.engine.setSeed(5);
    smallSettings(r, true);
    r.engine.max_attempts_per_candidate = 50;
    p.costs[0].evaluate = [](GASolution<float>&) { return -1.0f; };
    r.setProblem(p);
    EXPECT_THROW(r.solve(), std::runtime_error);

    // An empty range can never take a mutation step: the base is kept.
    GASolution<float> base;
    base.floatParams.push_back({ 2, 2, 2, "stuck", false });
    GASolver<float> m;
    m.setProblem(base);
    const auto child = GASolver<float>::mutateGenes(
        &m, base, [&] { return m.engine.random01(); }, 1.0f);
    EXPECT_EQ(child.floatParams[0].value, 2.0f);
}

TEST(GeneticSearch, SettingsChecksName)
{
    struct Case
    {
        std::function<void(GASolver<float>::Engine&)> change;
        const char* message;
    };
    const Case cases[] = {
        { [](auto& e) { e.population = 0; }, "population is below 1." },
        { [](auto& e) { e.thread_count = 0; }, "Number of threads is below 1." },
        { [](auto& e) { e.mutate = nullptr; }, "mutate is not adjusted." },
        { [](auto& e) { e.eval_solution = nullptr; }, "eval_solution is null!" },
        { [](auto& e) { e.crossover_fraction = 0; }, "Wrong crossover fractoin" },
        { [](auto& e) { e.mutation_rate = 1.5f; }, "Wrong mutation rate" },
    };
    for (const auto& c : cases)
    {
        GASolver<float> s;
        smallSettings(s);
        s.setProblem(bowlProblem());
        s.solve();   // installs the callbacks
        auto& e = s.engine;
        c.change(e);
        try
        {
            e.solve_init();
            e.next_generation();
            ADD_FAILURE() << c.message;
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(GeneticSearch, RankingSelectionAndElites)
{
    using Engine = GASolver<float>::Engine;
    std::mt19937 gen(1);
    for (int round = 0; round < 50; ++round)
    {
        std::vector<Engine::Chromosome> c(size_t(1 + round % 17));
        for (auto& x : c)
            x.total_fitness = float(gen() % 5);   // many ties
        std::vector<uint32_t> idx(c.size());
        for (size_t i = 0; i < idx.size(); ++i)
            idx[i] = uint32_t(i);
        Engine::quicksortIndices(idx, c, 0, int64_t(idx.size()) - 1);
        for (size_t i = 1; i < idx.size(); ++i)
            EXPECT_LE(c[idx[i - 1]].total_fitness, c[idx[i]].total_fitness);
        std::sort(idx.begin(), idx.end());
        for (size_t i = 0; i < idx.size(); ++i)
            EXPECT_EQ(idx[i], i);
    }
    // After a run the generation holds exactly the population, distinct survivors, the
    // best one is the last of equal minima, and the chance of the population's last entry is 1.
    GASolver<float> s;
    s.engine.setSeed(9);
    smallSettings(s);
    s.settings.max_generations = 5;
    s.setProblem(bowlProblem());
    s.solve();
    const auto& g = s.engine.last_generation;
    ASSERT_EQ(g.chromosomes.size(), 40u);
    EXPECT_FLOAT_EQ(g.cumulative_chance[39], 1.0f);
    for (size_t i = 0; i < g.chromosomes.size(); ++i)
        EXPECT_GE(g.chromosomes[i].total_fitness, g.best_fitness);
    EXPECT_EQ(g.chromosomes[size_t(g.best_index)].total_fitness, g.best_fitness);
}

TEST(GeneticSearch, SeededInitialisationStaysAroundTheReference)
{
    GASolver<float> s;
    s.engine.setSeed(4);
    auto p = bowlProblem();
    p.floatParams.push_back({ 0, -1, 1, "zero", false });
    s.setProblem(p);
    s.reference.floatParams[0].value = 5;
    s.reference.floatParams[1].value = 4.9f;
    s.settings.seed_every = 1;
    s.setSeededInit(true);
    auto rnd = [&] { return s.engine.random01(); };
    for (int i = 0; i < 200; ++i)
    {
        GASolution<float> g;
        GASolver<float>::initGenes(&s, g, rnd);
        EXPECT_GE(g.floatParams[0].value, 4.0f);
        EXPECT_LE(g.floatParams[0].value, 6.0f);
        EXPECT_LE(g.floatParams[1].value, 5.0f);   // limited into the range
        EXPECT_EQ(g.floatParams[2].value, 0.0f);   // a reference of 0 seeds exactly 0
    }
    EXPECT_EQ(s.initCounter.load(), 200);
    // With seeding off, candidates are uniform over the whole range.
    s.setSeededInit(false);
    float lowest = 10, highest = 0;
    for (int i = 0; i < 200; ++i)
    {
        GASolution<float> g;
        GASolver<float>::initGenes(&s, g, rnd);
        lowest = std::min(lowest, g.floatParams[0].value);
        highest = std::max(highest, g.floatParams[0].value);
    }
    EXPECT_LT(lowest, 1.0f);
    EXPECT_GT(highest, 9.0f);
}
