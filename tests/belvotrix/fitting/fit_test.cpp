#include "belvotrix/fitting/levelanalysis.h"
#include "belvotrix/fitting/profiler.h"
#include "tests/belvotrix/fitting/fake_engine.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using qevTQ::TQProfiler_mkI;
using qevTQ::fit::StimCapTestResult;

namespace
{
using fitfixture::FakeEngine;
using fitfixture::rate;
constexpr uint32_t frameSize = fitfixture::frameSize;

void smallFit(TQProfiler_mkI<float>& f)
{
    f.fitSettings.searchRuns = 4;
    f.fitSettings.solver.population = 40;
    f.fitSettings.solver.max_generations = 60;
    f.fitSettings.singleThread = true;
    f.fitSettings.fixedSeed = true;
    f.fitSettings.seed = 21;
    f.fitSettings.biasStep = 0.002f;
}

// The relative spectral error between the amplifier's and the fitted stage's outputs.
float heldOutSpectralError(float ampDrive, float ampBias, float fitDrive, float fitBias, const std::vector<float>& x)
{
    auto run = [&](float drive, float bias) {
        qevTQ::DistortionSettings<float> s;
        s.distortionDrive = drive;
        s.distortionBias = bias;
        s.distortionMix = 0;
        s.distortionAntialiased = false;
        qevTQ::GenericDistortion<float> d;
        d.settings = &s;
        d.prepare(rate);
        std::vector<float> y(x.size());
        for (size_t i = 0; i < x.size(); ++i)
            y[i] = d.processSample(x[i]);
        qevTQ::fitting::FftFrame f;
        f.prepare(rate, uint32_t(x.size()), 7);
        f.analyse(y.data());
        return f.magnitudes;
    };
    const auto a = run(ampDrive, ampBias), m = run(fitDrive, fitBias);
    double diff = 0, ref = 0;
    for (size_t i = 1; i < a.size(); ++i)
    {
        diff += (double(m[i]) - a[i]) * (double(m[i]) - a[i]);
        ref += double(a[i]) * a[i];
    }
    return float(std::sqrt(diff / ref));
}

uint32_t statusOf(TQProfiler_mkI<float>& f)
{
    float in[8] = { 1, 1, 1, 1, 1, 1, 1, 1 }, ret[8] = {}, mon[8] = { 1, 1, 1, 1, 1, 1, 1, 1 }, send[8] = {};
    qevTQ::TQBlock b;
    b.buffers = { in, ret, mon, send };
    b.count = 8;
    f.processBlock(b);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(in[i] + mon[i], 0.0f);
    return b.status;
}

uint32_t waitForEnd(TQProfiler_mkI<float>& f)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    uint32_t s = '+';
    while ((s = statusOf(f)) == '+' && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return s;
}
}   // namespace

TEST(CloneFit, RecoversTheDriveAndBiasOfACaptureItMade)
{
    FakeEngine engine;
    engine.record();
    auto fitter = std::make_unique<TQProfiler_mkI<float>>();
    fitter->prepare(rate);
    engine.install(*fitter);
    smallFit(*fitter);
    EXPECT_EQ(statusOf(*fitter), uint32_t('D'));
    EXPECT_FALSE(fitter->startFitting());
    EXPECT_TRUE(fitter->startFitting());   // a second start changes nothing
    ASSERT_EQ(waitForEnd(*fitter), uint32_t('1')) << fitter->failureReason();
    EXPECT_EQ(statusOf(*fitter), uint32_t('1'));   // stays until the next start

    // The search found the amplifier's drive and bias.
    const float b = fitter->bestResult.valueOf("b"), bias = fitter->bestResult.valueOf("bias");
    EXPECT_NEAR(b, engine.drive, 0.1f * engine.drive);
    EXPECT_NEAR(bias, engine.bias, 0.0002f);
    // Its harmonic spectrum at the reference level matches far better than the default setting's.
    qevTQ::DistortionSettings<float> fitted = fitter->savedDistortion, plain;
    fitted.distortionDrive = b;
    fitted.distortionBias = bias;
    const float fittedCost =
        fitter->harmonicCost(fitted, fitter->testSineA, fitter->referenceFrame, fitter->referenceStep.bin, 10, 10000);
    const float plainCost =
        fitter->harmonicCost(plain, fitter->testSineA, fitter->referenceFrame, fitter->referenceStep.bin, 10, 10000);
    EXPECT_LT(fittedCost, 0.01f * plainCost) << fittedCost << " " << plainCost;

    // Held out: a guitar-like signal at three levels through the amplifier and through the
    // fitted stage; their spectra differ by a small fraction of the amplifier's.
    for (const float peakDb : { -52.0f, -46.0f, -40.0f })
    {
        std::vector<float> x(4096);
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double t = double(i) / rate;
            x[i] = float(std::exp(-4 * t)
                         * (std::sin(2 * M_PI * 110 * t) + 0.5 * std::sin(2 * M_PI * 220 * t + 1)
                            + 0.25 * std::sin(2 * M_PI * 330 * t + 2)));
        }
        float top = 0;
        for (const float v : x)
            top = std::max(top, std::fabs(v));
        for (auto& v : x)
            v *= std::pow(10.0f, peakDb / 20) / top;
        const float error = heldOutSpectralError(engine.drive, engine.bias, b, bias, x);
        EXPECT_LT(error, 0.05f) << peakDb;
        std::printf("held-out spectral error at %g dB: %.4f\n", peakDb, error);
    }

    // Published into the engine: distortion, bias curve, FIR points and the wave-test request.
    const auto& p = engine.playing;
    EXPECT_EQ(p.distortionSettings.distortionMode, 2);
    EXPECT_GE(p.distortionSettings.distortionDrive, 0.5f);
    EXPECT_EQ(p.transferCurve.curve.size(), 101u);
    EXPECT_EQ(p.transferCurve.curveMode, 2);
    EXPECT_FALSE(p.postDistTarget.empty());
    EXPECT_EQ(p.eqMatchTaps.size(), 1024u);
    EXPECT_EQ(p.eqMatchReference.size(), 512u);
    EXPECT_TRUE(p.eqMatchOn);
    EXPECT_GT(engine.updates, 5);
    ASSERT_EQ(engine.requested.size(), 1u);
    EXPECT_EQ(engine.requested[0].kind, 133u);
    // Progress: 4 search runs, one step per level at -40 dB or more, the two closing steps, over 37.
    int loudLevels = 0;
    for (const auto& step : engine.results[9].data.steps)
        loudLevels += step.levelDb >= -40;
    EXPECT_FLOAT_EQ(fitter->progress.load(), float(4 + loudLevels + 2) / 37);
    EXPECT_TRUE(std::isfinite(fitter->fitQuality));
}

TEST(CloneFit, ThreadedSearchAndBiasTableClaimTheirOwnSlots)
{
    // The search's workers and the bias table's threads each claim their own evaluation slot.
    FakeEngine engine;
    engine.top = -30;     // four levels at -40 dB or more: one bias-table batch of four threads
    engine.drive = 100;   // a third of the drive at a level 9 dB higher: the same saturation
    engine.bias = -0.0015f;
    engine.record();
    auto fitter = std::make_unique<TQProfiler_mkI<float>>();
    fitter->prepare(rate);
    engine.install(*fitter);
    smallFit(*fitter);
    fitter->fitSettings.singleThread = false;
    fitter->startFitting();
    ASSERT_EQ(waitForEnd(*fitter), uint32_t('1'));
    // Threaded runs interleave their draws, so the outcome differs from run to run; what is
    // fixed is a candidate inside the ranges whose cost, scored again alone, is the one the
    // threads found (no evaluation saw another one's slot).
    const auto& best = fitter->bestResult;
    EXPECT_GE(best.valueOf("b"), fitter->bLower);
    EXPECT_LE(best.valueOf("bias"), 0.0f);
    EXPECT_GE(best.valueOf("bias"), fitter->biasLowerBound);
    qevTQ::DistortionSettings<float> fitted = fitter->savedDistortion;
    fitted.distortionDrive = best.valueOf("b");
    fitted.distortionBias = best.valueOf("bias");
    EXPECT_EQ(
        fitter->harmonicCost(fitted, fitter->testSineA, fitter->referenceFrame, fitter->referenceStep.bin, 10, 10000),
        fitter->bestStageCost);
    // Entries: the silent one, one per level from -40 dB, sorted by level, all in the bias range.
    ASSERT_EQ(engine.playing.transferCurve.linearPoints.size(), 5u);
    for (const auto& p : engine.playing.transferCurve.linearPoints)
    {
        EXPECT_LE(p.value, 0.0001f);
        EXPECT_GE(p.value, -0.50001f);
    }
}

// A fitter on the fake engine's recording, with the small settings and two search runs.
std::unique_ptr<TQProfiler_mkI<float>> twoRunFitter(FakeEngine& engine)
{
    engine.record();
    auto fitter = std::make_unique<TQProfiler_mkI<float>>();
    fitter->prepare(rate);
    engine.install(*fitter);
    smallFit(*fitter);
    fitter->fitSettings.searchRuns = 2;
    return fitter;
}

TEST(CloneFit, SeededSingleThreadFitsRepeat)
{
    float drives[2] = {};
    for (float& d : drives)
    {
        FakeEngine engine;
        auto fitter = twoRunFitter(engine);
        fitter->startFitting();
        ASSERT_EQ(waitForEnd(*fitter), uint32_t('1'));
        d = fitter->bestResult.valueOf("b");
    }
    EXPECT_EQ(drives[0], drives[1]);
}

TEST(CloneFit, TheRefinedDriveCompressesAsTheAmplifierWhateverTheSearchFound)
{
    // the drive kept is the amplifier's own for any seed: it follows the level series' compression,
    // not a grid spaced by the searched drive
    struct amp
    {
        float drive, top;   // the loudest level as far into the drive's compression as the default's
    };
    for (const amp a : { amp { 300, -39 }, amp { 40, -21.5f } })
        for (const uint32_t seed : { 3u, 21u })
        {
            const float ampDrive = a.drive;
            SCOPED_TRACE(testing::Message() << "drive " << ampDrive << " seed " << seed);
            FakeEngine engine;
            engine.drive = ampDrive;
            engine.top = a.top;
            auto fitter = twoRunFitter(engine);
            fitter->fitSettings.seed = seed;
            fitter->startFitting();
            ASSERT_EQ(waitForEnd(*fitter), uint32_t('1')) << fitter->failureReason();
            std::printf("refined drive %g (searched %g)\n", double(engine.playing.distortionSettings.distortionDrive),
                        double(fitter->bestResult.valueOf("b")));
            EXPECT_NEAR(engine.playing.distortionSettings.distortionDrive, ampDrive, 0.05f * ampDrive)
                << "searched " << fitter->bestResult.valueOf("b");
        }
}

TEST(CloneFit, StopsAndSilentCapturesEndClearly)
{
    FakeEngine engine;
    engine.record();
    auto fitter = std::make_unique<TQProfiler_mkI<float>>();
    fitter->prepare(rate);
    engine.install(*fitter);
    smallFit(*fitter);
    fitter->fitSettings.searchRuns = 15;
    fitter->fitSettings.solver.max_generations = 100000;   // only a stop ends this search soon
    fitter->startFitting();
    fitter->stopFitting();
    EXPECT_EQ(waitForEnd(*fitter), uint32_t('6'));
    EXPECT_EQ(statusOf(*fitter), uint32_t('D'));   // reported once
    EXPECT_EQ(fitter->progress.load(), 0.0f);
    EXPECT_TRUE(fitter->failureReason().empty());

    // Preparing during a fit stops it at its next check.
    fitter->startFitting();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    fitter->prepare(rate);
    EXPECT_EQ(waitForEnd(*fitter), uint32_t('6'));

    // A capture without signal ends as stopped with its reason, never hangs.
    FakeEngine quiet;
    quiet.silent = true;
    quiet.record();
    auto second = std::make_unique<TQProfiler_mkI<float>>();
    second->prepare(rate);
    quiet.install(*second);
    smallFit(*second);
    second->startFitting();
    EXPECT_EQ(waitForEnd(*second), uint32_t('6'));
    EXPECT_NE(second->failureReason().find("no level series"), std::string::npos);

    // No capture at all: the same.
    FakeEngine none;
    auto third = std::make_unique<TQProfiler_mkI<float>>();
    third->prepare(rate);
    none.install(*third);
    third->startFitting();
    EXPECT_EQ(waitForEnd(*third), uint32_t('6'));
}

TEST(CloneFit, HarmonicCostEdges)
{
    FakeEngine engine;
    engine.record();
    auto fitter = std::make_unique<TQProfiler_mkI<float>>();
    fitter->prepare(rate);
    qevTQ::fitting::FftFrame target = engine.results[9].data.frames.back();
    std::vector<float> sine(frameSize);
    for (uint32_t i = 0; i < frameSize; ++i)
        sine[i] = 0.1f * float(std::sin(2 * M_PI * 21 * i / frameSize));
    qevTQ::DistortionSettings<float> s;
    s.distortionBias = -0.2f;   // beyond the sine's peak
    EXPECT_EQ(fitter->harmonicCost(s, sine, target, 21, 10, 10000), 10000.0f);
    s.distortionBias = 0;
    // A fundamental with no harmonic below the last bin has no cost (not a number), which the search rejects.
    EXPECT_TRUE(std::isnan(fitter->harmonicCost(s, sine, target, 400, 10, 10000)));
}

TEST(LevelAnalysis, ChoosesTheReferenceNearTheDistortionOnset)
{
    FakeEngine engine;
    engine.top = 0;
    engine.record();
    const auto& d = engine.results[9].data;
    const auto choice = qevTQ::fitting::analyseLevels(d, 0.5f);
    ASSERT_GE(choice.reference, 0);
    ASSERT_LT(choice.reference, int32_t(d.steps.size()));
    // The second level lies about 10 dB below the reference.
    EXPECT_NEAR(d.steps[size_t(choice.reference)].levelDb - d.steps[size_t(choice.second)].levelDb, 10.0f, 3.0f);
    EXPECT_GE(choice.bLower, 0.5f);
    // A clean, undistorted series (drive tiny) finds no onset: the loudest record at -1 dB.
    FakeEngine clean;
    clean.drive = 0.01f;
    clean.bias = 0;
    clean.top = 0;
    clean.record();
    const auto c = qevTQ::fitting::analyseLevels(clean.results[9].data, 0.5f);
    EXPECT_EQ(c.reference, int32_t(clean.results[9].data.steps.size()) - 1);
    // Fewer than two frames: no scan.
    qevTQ::fit::StimCapData<float> one;
    one.steps.resize(1);
    one.frames.resize(1);
    const auto o = qevTQ::fitting::analyseLevels(one, 0.7f);
    EXPECT_EQ(o.reference, 0);
    EXPECT_EQ(o.bLower, 0.7f);
}
