#include "tests/ampsim/ampsim_sample_checks.h"
#include "tests/ampsim/ampsim_test_support.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/avx_copies.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace ampsim;

// Every row of the table (the spare rows included) configures, prepares and plays a
// finite, non-silent signal at the three common rates.
TEST(AmpSimEngine, EveryModelRowPlaysAtCommonRates)
{
    for (int rate : { 44100, 48000, 96000 })
        for (int model = 0; model < kAmpSimModelCount; ++model)
        {
            auto e = makeEngine(model, rate);
            const auto out = playSine(*e, 440.0, 0.3, rate / 20);
            bool finite = true;
            for (float v : out)
                finite = finite && std::isfinite(v);
            EXPECT_TRUE(finite) << "model " << model << " at " << rate;
            EXPECT_GT(rmsOf(out, out.size() / 2), 1e-5) << "model " << model << " at " << rate;
        }
}

namespace
{
// A plucked two-note phrase, hot enough to drive every stage into its curves.
std::vector<float> phrase(int rate, int n = 2400)
{
    std::vector<float> in((size_t) n);
    for (int i = 0; i < n; ++i)
        in[(size_t) i] =
            (float) (0.8 * std::exp(-i / 600.0)
                     * (std::sin(2 * M_PI * 196.0 * i / rate) + 0.5 * std::sin(2 * M_PI * 587.0 * i / rate)));
    return in;
}

// The phrase played through e.
std::vector<float> playPhrase(CAmpSimProcessASRTAS& e, int rate, int block)
{
    const std::vector<float> in = phrase(rate);
    const int n = (int) in.size();
    std::vector<float> out((size_t) n);
    for (int i = 0; i + block <= n; i += block)
        e.processBlock(&in[(size_t) i], &out[(size_t) i]);
    return out;
}

}   // namespace

// The power stage's doubling: the block of four in vectors plays the samples of the loop that
// takes the other lengths (two blocks of four against one of eight, the last input carried),
// each output multiplied by the gain after the mean, over gains of both signs, zeros among them.
TEST(AmpSimEngine, TheLinearDoublingOfFourPlaysTheSamplesOfItsLoop)
{
    const std::vector<float> in = edgySamples(8 * 300, 4242u);
    for (const float h : { 1.0f, 0.70710677f, -0.3f, 0.0f, -0.0f, 3e-30f })
    {
        std::vector<float> inFours(in.size() * 2), inEights(in.size() * 2);
        float lastFours = 0.5f, lastEights = 0.5f;
        for (size_t i = 0; i < in.size(); i += 8)
        {
            lastFours = CAmpSimProcessASRTAS::upsampleLinear2x(&in[i], &inFours[2 * i], 4, lastFours, h);
            lastFours = CAmpSimProcessASRTAS::upsampleLinear2x(&in[i + 4], &inFours[2 * i + 8], 4, lastFours, h);
            lastEights = CAmpSimProcessASRTAS::upsampleLinear2x(&in[i], &inEights[2 * i], 8, lastEights, h);
            ASSERT_EQ(std::bit_cast<uint32_t>(lastFours), std::bit_cast<uint32_t>(lastEights)) << "gain " << h;
        }
        expectSameSamples(inFours, inEights, "gain " + std::to_string(h));
    }
    // the outputs themselves, written out, for one gain
    float out[8];
    const float x[4] = { 1.0f, -3.0f, 0.0f, 5.0f };
    CAmpSimProcessASRTAS::upsampleLinear2x(x, out, 4, 2.0f, 0.5f);
    const float expected[8] = { 0.75f, 0.5f, -0.5f, -1.5f, -0.75f, 0.0f, 1.25f, 2.5f };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
}

// Every model plays the same samples in the engine's copy compiled for AVX as in the copy
// without, at the rates and block sizes that take its different kernels: the fixed four-sample
// chain and its resamplers (44.1 and 48 kHz), the general chain (96 kHz, and blocks of 16).
TEST(AmpSimEngine, TheAvxCopyPlaysTheSamplesOfTheCopyWithout)
{
    const std::pair<int, int> setups[] = { { 48000, 1 }, { 44100, 1 }, { 96000, 1 }, { 48000, 16 } };
    for (auto [rate, block] : setups)
        for (int model = 0; model < kAmpSimModelsInUse; ++model)
        {
            std::vector<std::vector<float>> copies;
            forEachAvxCopy([&](bool) {
                auto e = makeEngine(model, rate, block);
                copies.push_back(playPhrase(*e, rate, block));
            });
            for (size_t c = 1; c < copies.size(); ++c)
                expectSameSamples(copies[c], copies[0],
                                  "model " + std::to_string(model) + " at " + std::to_string(rate) + " block "
                                      + std::to_string(block));
        }
}

// The engine runs the resamplers of 44.1 and 48 kHz inline: it plays the samples of their own
// kernels, called as every other table's are.
TEST(AmpSimEngine, TheInlinedResamplersPlayTheSamplesOfTheirKernels)
{
    for (int rate : { 44100, 48000 })
        for (int model = 0; model < kAmpSimModelsInUse; ++model)
        {
            auto inlined = makeEngine(model, rate);
            auto called = makeEngine(model, rate);
            for (AmpSimResampler* r : { &called->upsampler, &called->downsampler, &called->powerAmpDownsampler })
            {
                EXPECT_NE(r->builtIn, ResamplerTable::none) << rate;
                r->builtIn = ResamplerTable::none;
            }
            expectSameSamples(playPhrase(*inlined, rate, 1), playPhrase(*called, rate, 1),
                              "model " + std::to_string(model) + " at " + std::to_string(rate));
        }
}

// A run of one-sample blocks at 44.1 and 48 kHz takes the fixed form of its topology, which
// checks once what no block of the run changes: every model plays in it the samples of one
// block a call, over runs of 1 to 300 samples, with gain, master and tremolo moved and the
// model switched (so the topology and its form) between runs. At 96 kHz the runs keep the
// general form. Plain and AVX copies.
TEST(AmpSimEngine, ARunOfBlocksPlaysTheSamplesOfOneBlockACall)
{
    const int lengths[] = { 1, 2, 5, 16, 64, 127, 300 };
    for (int rate : { 44100, 48000, 96000 })
        for (int model = 0; model < kAmpSimModelsInUse; ++model)
            forEachAvxCopy([&](bool avx) {
                auto byRun = makeEngine(model, rate), byBlock = makeEngine(model, rate);
                ASSERT_EQ(byRun->fixedRunFits(), rate != 96000) << "model " << model << " at " << rate;
                const std::vector<float> in = phrase(rate, 3000);
                std::vector<float> run(in.size()), block(in.size());
                size_t at = 0;
                for (int k = 0; at < in.size(); ++k)
                {
                    for (auto* e : { byRun.get(), byBlock.get() })
                    {
                        if (k == 6)
                        {
                            e->gain1 = 0.9;
                            e->setParameter(apGain1);
                            e->master = 0.8;
                            e->setParameter(apMaster);
                        }
                        if (k == 9)
                        {
                            e->tremoloOn = true;
                            e->tremoloDepthSetting = 0.7;
                            e->setParameter(apTremoloOn);
                        }
                        if (k == 13)
                        {
                            e->modelIndex = (model + 17) % kAmpSimModelsInUse;
                            e->setParameter(apModel);
                        }
                        // a bypassed engine passes its input through, in either form
                        if (k == 16 || k == 19)
                            e->bypassed = k == 16;
                    }
                    const size_t n = std::min(in.size() - at, (size_t) lengths[k % std::size(lengths)]);
                    if (avx)
                        byRun->processBlocksAvx(&in[at], &run[at], (int) n);
                    else
                        byRun->processBlocksPlain(&in[at], &run[at], (int) n);
                    for (size_t i = at; i < at + n; ++i)
                        byBlock->processBlock(&in[i], &block[i]);
                    at += n;
                }
                expectSameSamples(run, block,
                                  std::string(avx ? "AVX" : "plain") + " copy, model " + std::to_string(model) + " at "
                                      + std::to_string(rate));
            });
}

// The tremolo of every model that has one swings a steady note's level at its depth, and
// holds it still at depth 0. The late topologies (14-17) have no tremolo stage, and their amps
// no tremolo control.
TEST(AmpSimEngine, TheTremoloSwingsTheLevelAtItsDepth)
{
    const int rate = 48000, window = 480;
    // the ratio in dB of the loudest to the quietest 10 ms over the last second
    const auto swing = [&](int model, double depth) {
        auto e = makeEngine(model, rate);
        e->tremoloOn = true;
        e->tremoloDepthSetting = depth;
        e->tremoloRate = 5.0;
        e->setParameter(apTremoloRate);
        e->setParameter(apTremoloOn);
        e->snapSmoothers();
        const auto out = playSine(*e, 200.0, 0.05, 2 * rate);
        double lo = 1e30, hi = 0.0;
        for (size_t at = (size_t) rate; at + window <= out.size(); at += window)
        {
            const double r = rmsOf(std::vector<float>(out.begin() + (long) at, out.begin() + (long) (at + window)), 0);
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
        return 20.0 * std::log10(hi / lo);
    };
    int models = 0;
    for (int model = 0; model < kAmpSimModelsInUse; ++model)
    {
        if (ampSimModelDef(model).tremoloShape == unityTable() || ampSimModelDef(model).topology >= 14)
            continue;
        ++models;
        EXPECT_GT(swing(model, 0.8), 3.0) << "model " << model;
        EXPECT_LT(swing(model, 0.0), 0.5) << "model " << model;
    }
    EXPECT_GT(models, 0);
}

// On a flat tremolo shape the tremolo comes to rest and its steps are skipped but the
// phase's: it keeps the phase, ramp and smoother of one that always steps (flat cleared, so
// it never rests) and plays its samples, with the rate moved while it rests and a depth
// written past the control (a flat row's control keeps it at 0) so that its gains are heard.
// Every row whose chain has the tremolo stage, in the fixed run, the general form (96 kHz,
// blocks of 16) and both copies.
TEST(AmpSimEngine, ATremoloAtRestKeepsTheStateOfOneThatSteps)
{
    const std::pair<int, int> setups[] = { { 48000, 1 }, { 96000, 1 }, { 48000, 16 } };
    int resting = 0;
    for (auto [rate, block] : setups)
        for (int model = 0; model < kAmpSimModelsInUse; ++model)
        {
            // the chains with the tremolo stage
            if (const int t = ampSimModelDef(model).topology; t > 6 && t != 10)
                continue;
            forEachAvxCopy([&](bool avx) {
                auto rests = makeEngine(model, rate, block), steps = makeEngine(model, rate, block);
                steps->tremoloLfo.flat = false;
                const std::vector<float> in = phrase(rate, 4800);
                std::vector<float> a(in.size()), b(in.size());
                bool rested = false;
                for (size_t at = 0; at + (size_t) block <= in.size(); at += (size_t) block)
                {
                    for (auto* e : { rests.get(), steps.get() })
                    {
                        if (at == 1600)
                        {
                            e->tremoloRate = 7.0;
                            e->setParameter(apTremoloRate);
                        }
                        if (at == 3200)
                        {
                            e->tremoloDepth = 0.5f;
                            e->setParameter(apTremoloRate);
                        }
                    }
                    rested = rested || rests->tremoloResting;
                    if (avx)
                    {
                        rests->processBlocksAvx(&in[at], &a[at], 1);
                        steps->processBlocksAvx(&in[at], &b[at], 1);
                    }
                    else
                    {
                        rests->processBlocksPlain(&in[at], &a[at], 1);
                        steps->processBlocksPlain(&in[at], &b[at], 1);
                    }
                }
                const std::string what = std::string(avx ? "AVX" : "plain") + " copy, model " + std::to_string(model)
                                         + " at " + std::to_string(rate) + " block " + std::to_string(block);
                expectSameSamples(a, b, what);
                EXPECT_EQ(rests->tremoloLfo.phase, steps->tremoloLfo.phase) << what;
                EXPECT_EQ(std::bit_cast<uint32_t>(rests->tremoloSmoother.y1),
                          std::bit_cast<uint32_t>(steps->tremoloSmoother.y1))
                    << what;
                EXPECT_EQ(std::bit_cast<uint32_t>(rests->tremoloRamp), std::bit_cast<uint32_t>(steps->tremoloRamp))
                    << what;
                EXPECT_FALSE(steps->tremoloResting) << what;
                EXPECT_EQ(rested, rests->tremoloLfo.flat) << what;
                resting += rested;
            });
        }
    EXPECT_GT(resting, 0);
}

TEST(AmpSimEngine, OversamplingFollowsTheRate)
{
    const std::pair<int, int> cases[] = { { 44100, 4 }, { 48000, 4 }, { 88200, 2 }, { 96000, 2 }, { 192000, 1 } };
    for (auto [rate, factor] : cases)
    {
        auto e = makeEngine(11, rate);
        EXPECT_EQ(e->oversampling, factor) << rate;
        EXPECT_EQ(e->powerAmpSteps, 2 * factor) << rate;
    }
}

TEST(AmpSimEngine, ModelIndexOutsideTheTableIsClamped)
{
    EXPECT_EQ(clampModelIndex(-3), 0);
    EXPECT_EQ(clampModelIndex(57), 49);
    EXPECT_EQ(clampModelIndex(1000), 49);
    EXPECT_EQ(clampModelIndex(53), 53);
    auto e = makeEngine(500, 48000);
    EXPECT_EQ(e->modelIndex, 49);
    EXPECT_EQ(e->topology, 17);
}

// After prepare nothing allocates: parameter changes, model changes and processing at the
// largest block size.
TEST(AmpSimEngine, NoAllocationAfterPrepare)
{
    auto e = makeEngine(15, 48000, kMaxBlockSize);
    std::vector<float> in(kMaxBlockSize, 0.1f), out(kMaxBlockSize);
    allocCounter::scope scope;
    for (int model : { 1, 20, 41, 43, 44, 46, 48, 13 })
    {
        e->modelIndex = model;
        e->setParameter(apModel);
        for (int code = 0; code <= 18; ++code)
            e->setParameter(code);
        for (int b = 0; b < 8; ++b)
            e->processBlock(in.data(), out.data());
    }
    EXPECT_EQ(scope.allocations(), 0);
}

TEST(AmpSimEngine, ResetGivesOneSilentBlockAndNaNInputStaysFinite)
{
    auto e = makeEngine(12, 48000, 4);
    std::vector<float> in(4, 0.5f), out(4, 1.0f);
    e->reset();
    e->processBlock(in.data(), out.data());
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
    in[1] = std::nanf("");
    for (int b = 0; b < 200; ++b)
    {
        e->processBlock(in.data(), out.data());
        for (float v : out)
            ASSERT_TRUE(std::isfinite(v));
    }
}

// Presence brightens every row whose presence the table shapes: turning it from 0 to 1 raises
// 6 kHz against 1 kHz (each tone alone, small enough to stay out of the stages' clipping).
// Rows 8 and 21 turn a treble cut instead (their fixed tapers), rows 41 to 49 shape their
// feedback with fixed prototypes of their own.
TEST(AmpSimEngine, PresenceBrightensEveryRow)
{
    constexpr int rate = 48000;
    const auto toneLevel = [](int model, double presence, double freq) {
        auto e = makeEngine(model, rate);
        e->presence = presence;
        e->setParameter(2);
        e->snapSmoothers();
        const auto out = playSine(*e, freq, 1.0e-4, rate / 4);
        return 20.0 * std::log10(rmsOf(out, out.size() / 2) + 1e-30);
    };
    for (int model = 0; model < kAmpSimModelsInUse; ++model)
    {
        if (model == 8 || model == 21 || model >= 41)
            continue;
        const double tilt0 = toneLevel(model, 0.0, 6000.0) - toneLevel(model, 0.0, 1000.0);
        const double tilt1 = toneLevel(model, 1.0, 6000.0) - toneLevel(model, 1.0, 1000.0);
        std::printf("presence, row %2d: 6 kHz against 1 kHz %+7.2f dB at presence 0, %+7.2f dB at 1 (%+6.2f)\n", model,
                    tilt0, tilt1, tilt1 - tilt0);
        EXPECT_GT(tilt1 - tilt0, 0.5) << "row " << model;
    }
}

// The power stage's smoothed constants come to rest after a change (their passes are then
// skipped) and still follow the next presence and master change to its new targets; the
// others take a new model's at once.
TEST(AmpSimEngine, APowerStageAtRestFollowsPresenceAndMaster)
{
    constexpr int rate = 48000, block = 16;
    for (int model : { 0, 1, 10, 14 })
    {
        auto e = makeEngine(model, rate, block);
        playSine(*e, 220.0, 0.1, rate / 10);
        const float before[2] = { e->feedbackGain0, e->stageOutputGain };
        e->presence = 0.95;
        e->setParameter(ampsim::apPresence);
        e->master = 0.9;
        e->setParameter(ampsim::apMaster);
        playSine(*e, 220.0, 0.1, 2 * rate);
        const float* t = e->powerAmpTargets;
        const std::pair<float, float> followed[] = { { e->feedbackPole1, t[0] },   { e->feedbackGain0, t[1] },
                                                     { e->feedbackGain1, t[2] },   { e->driverPole2, t[5] },
                                                     { e->driverGain0, t[6] },     { e->driverGain1, t[7] },
                                                     { e->stageOutputGain, t[8] }, { e->outputPole2, t[11] },
                                                     { e->outputZero2, t[12] } };
        for (const auto& [value, target] : followed)
            EXPECT_NEAR(value, target, 1e-6 * std::max(1.0f, std::fabs(target))) << "row " << model;
        // the change reached the targets of the feedback or the stage gain
        EXPECT_TRUE(t[1] != before[0] || t[8] != before[1]) << "row " << model;
        // a new model: the constants that are not smoothed play their new targets at once
        const float held[6] = { t[3], t[4], t[9], t[10], t[13], t[14] };
        e->modelIndex = 15;   // its power stage differs from each of these rows'
        e->setParameter(ampsim::apModel);
        playSine(*e, 220.0, 0.1, block);
        const std::pair<float, float> taken[] = { { e->driverPole1, t[3] },    { e->driverZero1, t[4] },
                                                  { e->outputPole1, t[9] },    { e->outputZero1, t[10] },
                                                  { e->feedbackPole2, t[13] }, { e->feedbackZero2, t[14] } };
        bool moved = false;
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(taken[i].first, taken[i].second) << "row " << model << " constant " << i;
            moved = moved || held[i] != taken[i].second;
        }
        EXPECT_TRUE(moved) << "row " << model;
    }
}

// Once every filter and gain rests, their passes are skipped; a tone or gain control moved
// then still glides them to the new setting: the engine ends at the level of one set there
// from the start, away from the level of one left where it was.
TEST(AmpSimEngine, SmoothersAtRestFollowAControlMovedLater)
{
    constexpr int rate = 48000, block = 16;
    struct control
    {
        const char* name;
        int code;
        double ampsim::CAmpSimAlgorithmProcess::*setting;
        double value, freq;
    };
    const control controls[] = {
        { "treble", ampsim::apTreble, &ampsim::CAmpSimAlgorithmProcess::treble, 1.0, 5000.0 },
        { "mid", ampsim::apMid, &ampsim::CAmpSimAlgorithmProcess::mid, 0.0, 700.0 },
        { "bass", ampsim::apBass, &ampsim::CAmpSimAlgorithmProcess::bass, 1.0, 80.0 },
        { "presence", ampsim::apPresence, &ampsim::CAmpSimAlgorithmProcess::presence, 1.0, 6000.0 },
        { "gain", ampsim::apGain1, &ampsim::CAmpSimAlgorithmProcess::gain1, 0.9, 220.0 },
        { "input", ampsim::apInputGain, &ampsim::CAmpSimAlgorithmProcess::inputGain, 0.5, 220.0 },
    };
    for (int model : { 1, 14, 30 })
        for (const auto& c : controls)
        {
            auto moved = makeEngine(model, rate, block), left = makeEngine(model, rate, block),
                 setFirst = makeEngine(model, rate, block);
            (*setFirst).*c.setting = c.value;
            setFirst->setParameter(c.code);
            setFirst->snapSmoothers();
            const double peak = 1.0e-4;
            for (auto* e : { moved.get(), left.get(), setFirst.get() })
                playSine(*e, c.freq, peak, rate / 2);
            ASSERT_TRUE(moved->smoothersResting) << "row " << model << ", " << c.name;
            (*moved).*c.setting = c.value;
            moved->setParameter(c.code);
            const auto level = [&](ampsim::CAmpSimProcessASRTAS& e) {
                const auto out = playSine(e, c.freq, peak, rate);
                return 20.0 * std::log10(rmsOf(out, out.size() * 3 / 4) + 1e-30);
            };
            const double a = level(*moved), b = level(*left), target = level(*setFirst);
            EXPECT_NEAR(a, target, 0.05) << "row " << model << ", " << c.name;
            EXPECT_GT(std::fabs(b - target), 0.5) << "row " << model << ", " << c.name;
        }
}

// A gain smoother skips the steps that would repeat the last one; from rest it still takes
// every new target, value and factor at the next step, value for value as one that steps
// every time.
TEST(AmpSimEngine, AGainAtRestFollowsEveryWriteAsOneThatAlwaysSteps)
{
    struct write
    {
        const char* what;
        std::function<void(GainSmoother&, double& target)> apply;
    };
    const write writes[] = {
        { "new target", [](GainSmoother&, double& target) { target = 0.25; } },
        { "value set", [](GainSmoother& g, double&) { g.set(2.0); } },
        // a small factor comes to rest short of its target...
        { "smaller factor and a new target",
          [](GainSmoother& g, double& target) {
              g.setFactor(0.01f);
              target = 1.0;
          } },
        // ...which a larger one then closes
        { "larger factor", [](GainSmoother& g, double&) { g.setFactor(0.5f); } },
        { "target set back", [](GainSmoother&, double& target) { target = 0.5; } },
    };
    GainSmoother g;
    g.setFactor(0.5f);
    g.set(0.0);
    double target = 0.5, reference = 0.0;
    float smoothed = -1.0f;
    for (const auto& w : writes)
    {
        w.apply(g, target);
        reference = g.value;
        int moving = 0;
        for (int i = 0; i < 8000; ++i)
        {
            g.step(target, smoothed);
            const double before = reference;
            reference += (target - reference) * (double) g.factor;
            moving += reference != before;
            ASSERT_EQ(g.value, reference) << w.what << " step " << i;
            ASSERT_EQ(smoothed, (float) reference) << w.what << " step " << i;
        }
        EXPECT_GT(moving, 0) << w.what;
        EXPECT_TRUE(g.resting) << w.what;   // came to rest, so the next write starts from rest
    }
}
