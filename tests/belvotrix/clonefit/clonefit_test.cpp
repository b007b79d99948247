// The capture engine's whole cloning run through the software amplifier, fitted by the
// real fitter (small, seeded, on one thread), the clone saved, read back and played.
#include "belvotrix/clonefit/clonefitter.h"
#include "belvotrix/fitting/analysis.h"
#include "tests/belvotrix/capture/cloning_rig.h"
#include "tests/belvotrix/capture/engine_block.h"
#include "tests/belvotrix/clonefit/small_fit.h"
#include "tests/support/guitar_signal.h"
#include "tests/support/temp_folder.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

using namespace qevTQ;
using cloningrig::rate;

TEST(CloneFitting, TheCapturedAmplifierIsFittedSavedReadBackAndPlays)
{
    ProfilerFitter fitter;
    useSmallFit(fitter);
    cloningrig::rig r(&fitter);
    r.controller.setMode(3);
    bool finished = false;
    int32_t state = 0;
    // bounded in audio time; the fitting thread runs beside the blocks
    for (int64_t end = int64_t(20000.0 * rate); r.samples < end;)
    {
        r.block();
        finished = finished || r.controller.getSession()->block.status == statusFittingFinished;
        state = r.controller.getSessionState();
        if (state == sessionDone || state == sessionFailed)
            break;
        if (state == sessionFitting)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(state, sessionDone) << r.controller.getStatusText() << " / " << fitter.profiler.failureReason();
    EXPECT_TRUE(finished) << "the fitting reported status 49";
    // the fitting thread notices the finished fit within a few milliseconds
    for (int i = 0; i < 2000 && fitter.running; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(fitter.result);
    EXPECT_FALSE(fitter.stopped);
    EXPECT_EQ(fitter.profiler.done.load(), 1);
    EXPECT_EQ(r.blockAllocations, 0) << "the audio blocks allocate nothing, the fitting's included";

    auto& engine = r.controller.getSession()->engine;
    const auto& fitted = engine.model->settings;
    EXPECT_FALSE(fitted.postDistTarget.empty()) << "the captured frequency response reached the fitting";
    EXPECT_TRUE(std::isfinite(fitted.distortionSettings.distortionDrive));
    EXPECT_NE(fitted.distortionSettings.distortionDrive, WHModelSettings<float> {}.distortionSettings.distortionDrive)
        << "the level series reached the fitting";

    const auto folder = makeTestFolder("tw_belvotrix_clonefit_");
    const auto path = folder.getChildFile("fitted.tq").getFullPathName();
    // straight after the fitting, while the block still holds its status 49
    ASSERT_TRUE(r.controller.saveClone(path)) << "status " << r.controller.getSession()->block.status;
    EXPECT_TRUE(validateCloneContainer(path.toStdString()));

    // read back by an engine of its own, as the clone player loads it
    TQEngine player;
    player.prepare(rate);
    std::vector<float> buffers;
    CloningBlock load = engineBlock(buffers);
    load.command = 20;
    load.path = path.toStdString();
    player.processNow(load);
    ASSERT_EQ(load.status, statusCloneLoaded);
    EXPECT_NEAR(player.model->settings.distortionSettings.distortionDrive, fitted.distortionSettings.distortionDrive,
                1e-3f * std::abs(fitted.distortionSettings.distortionDrive));

    double energy = 0;
    bool finite = true;
    for (int i = 0; i < int(rate); ++i)
    {
        const float y = player.model->processSample(0.3f * float(std::sin(2.0 * M_PI * 440.0 * i / rate)));
        finite = finite && std::isfinite(y);
        energy += double(y) * y;
    }
    EXPECT_TRUE(finite);
    EXPECT_GT(std::sqrt(energy / rate), 1e-3) << "the saved clone is not silent";
    folder.deleteRecursively();
}

TEST(CloneFitting, TheClonePlaysWithTheDevicesPolarity)
{
    // The same amplifier, once inverting: each clone, as played, lines up with its device.
    for (const float gain : { 2.0f, -2.0f })
    {
        SCOPED_TRACE(gain);
        ProfilerFitter fitter;
        useSmallFit(fitter);
        cloningrig::rig r(&fitter);
        r.amp.gain = gain;
        ASSERT_TRUE(r.runClone(3000.0));
        ASSERT_EQ(r.controller.getSessionState(), sessionDone) << fitter.profiler.failureReason();
        for (int i = 0; i < 2000 && fitter.running; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        auto& clone = *r.controller.getSession()->engine.model;
        clone.reset();

        simulatedAmp device = r.amp;
        device.delay = 0;
        device.noise = 0;
        const auto x = pluckedGuitarSignal(2.0, 0.05, rate);
        std::vector<float> a(x.size()), y(x.size());
        for (size_t i = 0; i < x.size(); ++i)
        {
            a[i] = device.process(x[i]);
            y[i] = clone.processSample(x[i]);
        }
        // ESR as played, at the lag where the two line up best; the clone turned over lines up worse
        auto esr = [&](double sign, int& at) {
            double best = 1e300;
            for (int lag = 0; lag <= 1200; ++lag)
            {
                double e = 0, ref = 0;
                for (size_t i = 0; i + size_t(lag) < x.size(); ++i)
                {
                    const double d = sign * y[i + size_t(lag)] - a[i];
                    e += d * d;
                    ref += double(a[i]) * a[i];
                }
                if (e / ref < best)
                    best = e / ref, at = lag;
            }
            return best;
        };
        int bestLag = 0, turnedLag = 0;
        const double best = esr(1, bestLag), turned = esr(-1, turnedLag);
        std::printf("device gain %g: ESR as played %.3f at lag %d (turned over %.3f at lag %d)\n", double(gain), best,
                    bestLag, turned, turnedLag);
        EXPECT_LT(best, turned);
        EXPECT_LT(best, 0.5) << "ESR as played";
    }
}

TEST(CloneFitting, ACaptureWithoutResultsEndsStoppedWithItsReason)
{
    ProfilerFitter fitter;
    useSmallFit(fitter);
    WHModelSettings<float> playing;
    FitterCallbacks cb;
    cb.testResult = [](int32_t) { return StimCapTestResult {}; };
    cb.simulateTest = [](int32_t) { return false; };
    cb.morphParameters = [&playing] { return playing.state(); };
    cb.modelParameters = [&playing]() -> WHModelSettings<float>& { return playing; };
    cb.refreshModel = [](bool) {};
    cb.elapsedMs = [](bool) { return 0.0; };
    cb.queueTest = [](const TQStimCap_Test&) {};
    fitter.bind(cb);
    fitter.prepare(rate);
    fitter.keepFitting = true;
    fitter.run();
    EXPECT_FALSE(fitter.result);
    EXPECT_TRUE(fitter.stopped);
    EXPECT_FALSE(fitter.profiler.failureReason().empty());
    // the audio thread hears of the stop once, then the fitter is idle
    std::vector<float> buffers;
    CloningBlock b = engineBlock(buffers);
    std::fill(buffers.begin(), buffers.end(), 0.5f);
    fitter.process(b);
    EXPECT_EQ(b.status, statusFittingStopped);
    EXPECT_EQ(buffers[10], 0.0f) << "the instrument input is silenced while fitting";
    EXPECT_EQ(buffers[140], 0.0f) << "and the monitor output";
    fitter.process(b);
    EXPECT_EQ(b.status, statusFitting);
}

namespace
{
std::vector<float> playedGuitarLike(WHModelA<float>& model)
{
    std::vector<float> out;
    for (int i = 0; i < int(rate / 2); ++i)
    {
        const double t = i / double(rate);
        const double x =
            std::exp(-3.0 * t) * (0.3 * std::sin(2.0 * M_PI * 110.0 * t) + 0.1 * std::sin(2.0 * M_PI * 330.0 * t));
        out.push_back(model.processSample(float(x)));
    }
    return out;
}
}   // namespace

TEST(CloneFitting, AStoredCaptureIsFittedAgainIntoACloneThatPlays)
{
    // a capture without a fitter ends unfitted; its data file is what the refit starts from
    const auto folder = makeTestFolder("tw_belvotrix_refit_");
    const std::string captureFile = folder.getChildFile("stored.dat").getFullPathName().toStdString();
    {
        cloningrig::rig r(nullptr);
        ASSERT_TRUE(r.runClone(240.0));
        auto& engine = r.controller.getSession()->engine;
        ASSERT_TRUE(engine.captureComplete);
        auto& block = r.controller.getSession()->block;
        block.command = 23;
        block.path = captureFile;
        engine.processNow(block);
        ASSERT_EQ(block.status, statusCaptureSaved);
    }

    ProfilerFitter fitter;
    useSmallFit(fitter);
    TQEngine refit;
    refit.setFitter(&fitter);
    refit.prepare(rate);
    std::vector<float> buffers;
    CloningBlock b = engineBlock(buffers, 512);
    b.command = 22;
    b.path = captureFile;
    refit.processNow(b);
    ASSERT_EQ(b.status, statusCaptureLoaded);

    // the fitting requested from the audio side, its thread started by the timer, as the program runs it
    // (the bound on the blocks is generous: under ThreadSanitizer on a busy machine the fit is slow)
    b.command = 12;
    bool finished = false;
    int64_t samples = 0, tick = 0;
    for (; samples < int64_t(20000.0 * rate) && ! finished; samples += b.numSamples)
    {
        refit.process(b);
        b.command = 1;
        finished = b.status == statusFittingFinished;
        if (samples - tick >= int64_t(0.05 * rate))
        {
            tick = samples;
            refit.serviceTimer();
            if (refit.fittingRequested.exchange(false))
                refit.startFitting();
        }
        if (fitter.running)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(finished) << fitter.profiler.failureReason();
    ASSERT_TRUE(refit.fittingFinished.exchange(false));
    // the model as the fitting left it, whose output gains the fitting measured
    refit.model->reset();
    const auto asFitted = playedGuitarLike(*refit.model);
    refit.refreshFittedModel();
    for (int i = 0; i < 2000 && fitter.running; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(fitter.result);
    const auto& fitted = refit.model->settings;
    EXPECT_FALSE(fitted.postDistTarget.empty()) << "the stored frequency response reached the fitting";
    EXPECT_NE(fitted.distortionSettings.distortionDrive, WHModelSettings<float> {}.distortionSettings.distortionDrive)
        << "the stored level series reached the fitting";

    // as the processor's saveClone does: the block's status 49 would read as "fitting finished" again
    b.status = 0;
    b.command = 21;
    b.path = folder.getChildFile("refitted").getFullPathName().toStdString();
    refit.processNow(b);
    ASSERT_EQ(b.status, statusCloneSaved);
    EXPECT_EQ(b.path.substr(b.path.size() - 3), ".tq");

    // the clone reader reads it into a model of its own, as the clone player does, and it plays
    WHModelA<float> player;
    player.prepare(rate);
    ASSERT_TRUE(player.readCloneModelFile(b.path));
    player.applySettings(false);
    player.reset();
    player.loaded = true;
    EXPECT_EQ(player.settings.distortionSettings.distortionDrive, fitted.distortionSettings.distortionDrive);
    EXPECT_EQ(player.settings.levels.postDistLevelEqMatch, fitted.levels.postDistLevelEqMatch);
    EXPECT_EQ(player.settings.eqMatchTaps.size(), fitted.eqMatchTaps.size());
    EXPECT_EQ(player.modelType, 16) << "the clone carries the revision it was fitted with";
    const auto heard = playedGuitarLike(player);
    double energy = 0;
    for (float y : heard)
    {
        ASSERT_TRUE(std::isfinite(y));
        energy += double(y) * y;
    }
    EXPECT_GT(std::sqrt(energy / double(heard.size())), 1e-2) << "the refitted clone is not silent";

    // and it plays like the fitted model: the same stages, gains and kernels, to the sample
    float peak = 0, worst = 0;
    for (size_t i = 0; i < heard.size(); ++i)
    {
        peak = std::max(peak, std::abs(asFitted[i]));
        worst = std::max(worst, std::abs(heard[i] - asFitted[i]));
    }
    EXPECT_GT(peak, 1e-2f);
    EXPECT_LE(worst, 1e-6f * peak) << "the read clone differs from the fitted model by up to " << worst
                                   << " (the fitted model's peak " << peak << ")";
    refit.model->reset();
    EXPECT_EQ(playedGuitarLike(*refit.model), asFitted) << "refreshing the fitted model leaves its sound";
    folder.deleteRecursively();
}
