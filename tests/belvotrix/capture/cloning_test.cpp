// The cloning processor's part without the framework: sessions, routing, the count-down,
// a whole capture through a software amplifier on five device channels with the 50 ms
// timer, the fitting through a stand-in fitter, and the failure statuses and messages.
// Then the engine's own commands: clip detection, clone saving, capture data files.
#include "belvotrix/capture/cloningcontroller.h"
#include "tests/belvotrix/capture/cloning_rig.h"
#include "tests/belvotrix/capture/engine_block.h"
#include "tests/clones/clone_fixture.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <thread>

using namespace qevTQ;
using cloningrig::rate;
using cloningrig::rig;

namespace
{
constexpr const char* dropout = "A dropout was detected! Check cables,\ndisable noise gate and try again.";

// Finishes (49) or stops (54) after looking at the capture like a fitting would.
struct standInFitter : ICloneFitter
{
    int32_t outcome = 49;
    FitterCallbacks cb;
    int32_t referenceId = 0;
    std::atomic<bool> sawReference { false }, ran { false }, simulated { false };

    void bind(const FitterCallbacks& c) override { cb = c; }
    void prepare(float) override {}
    void setReference(int32_t id, int32_t) override { referenceId = id; }
    void run() override
    {
        ran = true;
        sawReference = cb.testResult(referenceId).valid && cb.testResult(45).valid;
        // one offline test through the engine's model, as the fitting runs them
        simulated = cb.simulateTest(7) && cb.testResult(7).valid && ! cb.testResult(7).stage.levels.empty();
        for (int i = 0; i < 20 && keepFitting; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        (outcome == 49 ? result : stopped) = true;
    }
    void process(CloningBlock& b) override { b.status = 43; }
    float resultValue() const override { return 1.0f; }
};

}   // namespace

TEST(CloningController, WithoutASessionItAnswersItsDefaults)
{
    CloningController c;
    float a = 1, b = 1, m = 1, t = 1;
    EXPECT_EQ(c.getSessionState(), 5);
    EXPECT_FALSE(c.getLevels(a, b, m, t));
    EXPECT_EQ(a + b + m + t, 0.0f);
    EXPECT_TRUE(c.setMode(1));
    EXPECT_EQ(c.getMode(), 1);
    EXPECT_FALSE(c.setStatusText("x"));
    EXPECT_EQ(c.getStatusText(), "");
    EXPECT_EQ(c.getProgress(), 0.0f);
    EXPECT_FALSE(c.saveClone("/tmp/x.tq"));
    // without a session the device channels are cleared
    c.prepareCloning(rate);
    std::vector<float> ch(64, 0.5f);
    float* p[1] = { ch.data() };
    c.processCloningBlock(p, 1, 64);
    EXPECT_EQ(ch, std::vector<float>(64, 0.0f));

    c.setOutputGainDb(-6.0f);
    EXPECT_NEAR(c.getToAmpGain(), std::exp(-6.0f * 0.1155268f), 1e-7f);
    EXPECT_NEAR(c.getToAmpGain(), 0.5f, 1e-3f);
    c.setOutputGainDb(std::numeric_limits<float>::lowest());
    EXPECT_EQ(c.getToAmpGain(), 0.0f);
}

// The wizard sends floats in the 32-bit words: tone controls 0 to 10, gains in dB, chug and sag 0 to 1.
TEST(CloningController, ModelSettingsReachTheCloneModelAndIgnoreWhatIsNotANumber)
{
    CloningController c;
    c.prepareCloning(rate);
    EXPECT_FALSE(c.setModelSettingsA(cloningWord(1.0f), cloningWord(2.0f), cloningWord(3.0f), cloningWord(4.0f), true));
    c.startSession();
    auto& p = c.getSession()->engine.getModelParameters();
    ASSERT_TRUE(c.setModelSettingsA(cloningWord(1.0f), cloningWord(2.0f), cloningWord(3.0f), cloningWord(4.0f), true));
    EXPECT_EQ(p.tone.bass, 1.0f);
    EXPECT_EQ(p.tone.mid, 2.0f);
    EXPECT_EQ(p.tone.treble, 3.0f);
    EXPECT_EQ(p.tone.presence, 4.0f);
    EXPECT_FALSE(c.getSession()->engine.status.settingsSwitch) << "the negated guitar flag";

    const int32_t nan = cloningWord(std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(c.setModelSettingsB(cloningWord(6.0f), cloningWord(-12.0f), cloningWord(9.0f), nan, cloningWord(20.0f),
                                    cloningWord(0.5f), cloningWord(0.75f), cloningWord(0.25f)));
    EXPECT_EQ(p.gainDb, 6.0f);
    EXPECT_EQ(p.masterDb, -12.0f);
    EXPECT_EQ(p.tone.bass, 9.0f);
    EXPECT_EQ(p.tone.mid, 2.0f) << "a value that is not a number leaves the setting";
    EXPECT_EQ(p.tone.treble, 10.0f) << "held to the control's range";
    EXPECT_EQ(p.tone.presence, 0.5f);
    EXPECT_EQ(p.chug, 0.75f);
    EXPECT_EQ(p.sag, 0.25f);
}

TEST(CloningController, ConnectModeRoutesTheChannelsAndSilenceModeClearsTheLevels)
{
    rig r(nullptr);
    r.controller.setMode(1);
    r.controller.setOutputGainDb(0.0f);
    for (int i = 0; i < r.n; ++i)
        r.pendingReturn[size_t(i)] = 0.25f;
    std::copy(r.pendingReturn.begin(), r.pendingReturn.end(), r.channels[1].begin());
    std::fill(r.channels[0].begin(), r.channels[0].end(), 0.5f);
    float* p[5];
    for (int c = 0; c < 5; ++c)
        p[c] = r.channels[size_t(c)].data();
    r.controller.processCloningBlock(p, 5, r.n);
    EXPECT_EQ(r.channels[2][10], 0.5f) << "the instrument goes to the amplifier";
    EXPECT_EQ(r.channels[3][10], 0.25f) << "the return is monitored";
    EXPECT_EQ(r.channels[4][10], 0.25f);
    EXPECT_EQ(r.channels[0][10], 0.0f) << "an input channel does not play itself back";
    EXPECT_EQ(r.channels[1][10], 0.0f);
    float a, b, m, t;
    ASSERT_TRUE(r.controller.getLevels(a, b, m, t));
    EXPECT_EQ(a, 0.5f);
    EXPECT_EQ(b, 0.25f);
    EXPECT_EQ(m, 0.25f);
    EXPECT_EQ(t, 0.5f);
    r.controller.setMode(4);
    ASSERT_TRUE(r.controller.getLevels(a, b, m, t));
    EXPECT_EQ(a + b + m + t, 0.0f);

    // a routed channel the device does not have is skipped
    r.controller.setRouting(0, 1, 3, 9, 7, false);
    r.controller.setMode(1);
    r.controller.processCloningBlock(p, 5, r.n);
    EXPECT_EQ(r.channels[3][10], 0.0f);
}

TEST(CloningRun, CountsDownRecordsEveryTestFitsAndPlaysTheClone)
{
    standInFitter fitter;
    rig r(&fitter);
    ASSERT_TRUE(r.runClone(240.0)) << "state " << r.controller.getSessionState();
    EXPECT_EQ(r.controller.getSessionState(), sessionDone) << r.controller.getStatusText();
    EXPECT_EQ(r.states, (std::vector<int32_t> { 3, 0, 1, 2, 4, 6 }));
    EXPECT_EQ(r.blockAllocations, 0) << "the audio blocks of a whole run allocate nothing";
    EXPECT_EQ(r.details, (std::vector<juce::String> { "5", "4", "3", "2", "1", "0" }));
    EXPECT_EQ(r.controller.getStatusText(), "Done!");
    EXPECT_EQ(r.controller.getMode(), 2) << "the new clone plays";
    EXPECT_EQ(r.controller.getProgress(), 1.0f);
    EXPECT_EQ(r.controller.takeMessage(), "");
    EXPECT_TRUE(fitter.ran);
    EXPECT_TRUE(fitter.sawReference) << "the fitting reached the capture through its callbacks";
    EXPECT_TRUE(fitter.simulated);

    auto& engine = r.controller.getSession()->engine;
    // the simulation sequencer got the level tests that follow the recording
    for (int32_t id : { 39, 133 })
        EXPECT_TRUE(std::any_of(engine.simCapture.testQueue.begin(), engine.simCapture.testQueue.end(),
                                [id](const auto& t) { return t.id == id; }))
            << id;
    EXPECT_TRUE(engine.captureComplete);
    for (int32_t id : { 45, 137, 9, 36, 15, 21, 59, 130 })
        EXPECT_TRUE(engine.liveCapture.getResult(id).valid) << id;
    // the loop: the amplifier's delay plus the one block between the return and the next block
    EXPECT_NEAR(engine.liveCapture.getResult(45).latency.second, r.amp.delay + r.n, 1);
    EXPECT_LT(engine.liveCapture.followUpLevel, -0.9f);
    EXPECT_GE(engine.liveCapture.getResult(15).level.five.v[0], -80.0f);
    EXPECT_GT(r.controller.getRecordedSamples(), int64_t(20.0 * rate));
    // mode 2 plays the instrument through the model
    r.block();
    EXPECT_EQ(r.controller.getSession()->block.status, statusModelPlaying);

    // the capture data of this run, saved and read back by another engine
    const auto folder = makeTestFolder("tw_belvotrix_run_");
    auto& block = r.controller.getSession()->block;
    block.command = 23;
    block.path = folder.getChildFile("run.dat").getFullPathName().toStdString();
    engine.processNow(block);
    EXPECT_EQ(block.status, statusCaptureSaved);
    TQEngine other;
    other.prepare(rate);
    std::vector<float> buffers;
    CloningBlock load = engineBlock(buffers);
    load.command = 22;
    load.path = block.path;
    other.processNow(load);
    EXPECT_EQ(load.status, statusCaptureLoaded);
    EXPECT_TRUE(other.captureComplete);
    EXPECT_EQ(other.liveCapture.results.size(), engine.liveCapture.results.size());
    EXPECT_EQ(other.liveCapture.getResult(130).wave.response, engine.liveCapture.getResult(130).wave.response);
    // a stored capture goes straight to the fitting
    load.command = 12;
    other.processNow(load);
    EXPECT_TRUE(other.fittingRequested);
    folder.deleteRecursively();
}

TEST(CloningRun, FailuresEndWithTheirStatusAndMessage)
{
    struct failureCase
    {
        const char* name;
        std::function<void(simulatedAmp&)> amp;
        bool withFitter;
        int32_t fitterOutcome;
        bool usePlugin;
        const char* status;
        const char* message;
    };
    const std::vector<failureCase> cases {
        { "return silent", [](simulatedAmp& a) { a.muteTo = int64_t(1) << 40, a.muteFrom = 0; }, true, 49, false,
          "Lost signal!", dropout },
        { "a noise gate", [](simulatedAmp& a) { a.gateThreshold = 0.002f; }, true, 49, false, "Noise gate detected!",
          dropout },
        { "a plug-in that is not loaded", [](simulatedAmp&) {}, true, 49, true, "Lost signal!", dropout },
        { "a stopped fitting", [](simulatedAmp&) {}, true, 54, false, "Cloning was stopped",
          "The cloning was stopped." },
        { "no fitting", [](simulatedAmp&) {}, false, 49, false, "Unsuccessful clone", "The cloning failed." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        standInFitter fitter;
        fitter.outcome = c.fitterOutcome;
        rig r(c.withFitter ? &fitter : nullptr, c.usePlugin);
        c.amp(r.amp);
        ASSERT_TRUE(r.runClone(240.0));
        EXPECT_EQ(r.controller.getSessionState(), sessionFailed);
        EXPECT_EQ(r.controller.getStatusText(), c.status);
        EXPECT_EQ(r.controller.takeMessage(), c.message);
        EXPECT_EQ(r.controller.takeMessage(), "") << "a message is handed over once";
        EXPECT_EQ(r.controller.getMode(), 3);
    }
}

TEST(CaptureEngine, ClippingFileCommandsAndCloneSaving)
{
    TQEngine e;
    e.prepare(rate);
    std::vector<float> clipped(15, 1.0f);
    e.detectClipping(clipped.data(), 15);
    EXPECT_FALSE(e.clipped) << "fifteen clipped samples";
    const float one = -1.0f;
    e.detectClipping(&one, 1);
    EXPECT_TRUE(e.clipped) << "the sixteenth";

    std::vector<float> buffers;
    CloningBlock b = engineBlock(buffers);
    const auto folder = makeTestFolder("tw_belvotrix_engine_");

    // saving a clone: the extension follows the model, and nothing fitted saves nothing
    b.command = 21;
    b.path = folder.getChildFile("amp.wav").getFullPathName().toStdString();
    e.processNow(b);
    EXPECT_EQ(b.status, statusCloneNotSaved);
    EXPECT_TRUE(juce::String(b.path).endsWith("amp.tq"));
    EXPECT_FALSE(folder.getChildFile("amp.tq").exists());

    // an incomplete capture is not reported saved; a damaged one is not loaded
    b.command = 23;
    b.path = folder.getChildFile("capture.dat").getFullPathName().toStdString();
    e.processNow(b);
    EXPECT_EQ(b.status, 65);
    EXPECT_FALSE(folder.getChildFile("capture.dat").exists());
    folder.getChildFile("capture.dat").replaceWithText("not a capture");
    b.command = 22;
    e.processNow(b);
    EXPECT_EQ(b.status, statusCaptureNotLoaded);
    EXPECT_FALSE(e.captureComplete);

    // on the audio thread a file command waits for the timer
    CaptureData empty;
    ASSERT_TRUE(writeCaptureData(b.path, empty));
    b.command = 22;
    b.status = 30;
    e.process(b);
    EXPECT_NE(b.status, statusCaptureLoaded);
    EXPECT_FALSE(e.captureComplete);
    e.serviceFileCommand(b);
    b.command = 14;
    e.process(b);
    EXPECT_EQ(b.status, statusCaptureLoaded);
    EXPECT_TRUE(e.captureComplete);

    // fitting asked for without a fitter stops at once
    b.command = 12;
    e.process(b);
    EXPECT_EQ(b.status, statusFittingStopping);
    folder.deleteRecursively();
}

TEST(CaptureEngine, LoadsClonesAnswersTheirMorphListAndSavesAFittedClone)
{
    const auto folder = makeTestFolder("tw_belvotrix_clones_");
    ASSERT_TRUE(folder.isDirectory());
    clonefixture::Payload payload;
    payload.morphPoints = 3;
    const auto body = clonefixture::payload(payload);
    const auto inContainer = folder.getChildFile("amp.tq").getFullPathName().toStdString();
    clonefixture::writeFile(inContainer, clonefixture::container(body, { { "meta.txt", { 'a', '=', 'b' } } }));
    const auto bare = folder.getChildFile("bare.tq").getFullPathName().toStdString();
    clonefixture::writeFile(bare, body);
    const auto junk = folder.getChildFile("junk.tq").getFullPathName().toStdString();
    clonefixture::writeFile(junk, clonefixture::Bytes(2000, 0x5a));

    std::vector<float> buffers;
    auto blockFor = [&buffers](int32_t command, const std::string& path) {
        CloningBlock b = engineBlock(buffers);
        b.command = command;
        b.path = path;
        return b;
    };
    struct loadCase
    {
        const std::string* path;
        int32_t status;
        bool loaded;
    };
    for (const auto& c :
         { loadCase { &inContainer, statusCloneLoaded, true }, loadCase { &bare, statusContainerUnreadable, true },
           loadCase { &junk, statusContainerUnreadable, false } })
    {
        SCOPED_TRACE(*c.path);
        TQEngine e;
        e.prepare(rate);
        auto b = blockFor(20, *c.path);
        e.processNow(b);
        EXPECT_EQ(b.status, c.status);
        EXPECT_EQ(e.status.cloneLoaded, c.loaded);
        if (c.status == statusCloneLoaded)
        {
            EXPECT_EQ(b.cloneDirectory.status, cloneStatusOk);
        }
    }

    // the morph list of the loaded clone, joined by commas
    TQEngine e;
    e.prepare(rate);
    auto b = blockFor(20, inContainer);
    e.processNow(b);
    b.command = 28;
    e.processNow(b);
    EXPECT_EQ(b.status, statusMorphList);
    EXPECT_EQ(b.listText, "Point 0,Point 1,Point 2");

    // a fitted clone is written by the fitting's model writer into a container of its own
    e.cloneModelWriter = [&body](const std::string& path) {
        clonefixture::writeFile(path, body);
        return true;
    };
    b.command = 21;
    b.path = folder.getChildFile("fitted.clone").getFullPathName().toStdString();
    e.processNow(b);
    EXPECT_EQ(b.status, statusCloneSaved);
    EXPECT_TRUE(juce::String(b.path).endsWith(e.model->isMorphing() ? "fitted.sc" : "fitted.tq")) << b.path;
    EXPECT_TRUE(validateCloneContainer(b.path)) << "the saved file has its container trailer";
    folder.deleteRecursively();
}

namespace
{
// The level the offline level test (125: a 200 Hz tone at -10 dB) reads from the model.
float levelOfTest125(TQEngine& e)
{
    if (! e.simulateTest(125))
        return -1.0f;
    const auto r = e.simCapture.getResult(125);
    return r.stage.levels.empty() ? -1.0f : r.stage.levels.back().values[0];
}
}   // namespace

TEST(CaptureEngine, TheKnobCurvesHoldTheModelsLevelAlongTheKnob)
{
    const auto folder = makeTestFolder("tw_belvotrix_knob_");
    clonefixture::Payload payload;
    payload.morphPoints = 2;
    payload.sag = 0.0f;   // the sag follows the output level: off, so that the level is static
    const auto path = folder.getChildFile("morph.tq").getFullPathName().toStdString();
    clonefixture::writeFile(path, clonefixture::container(clonefixture::payload(payload), {}));
    TQEngine e;
    e.prepare(rate);
    std::vector<float> buffers;
    CloningBlock b = engineBlock(buffers);
    b.command = 20;
    b.path = path;
    e.processNow(b);
    ASSERT_EQ(b.status, statusCloneLoaded);
    ASSERT_TRUE(e.model->isMorphing());
    // no gain law (a law applies on top of the curves: the RuzudErade tests), and the second
    // morph point drives the model 12 dB harder: the knob changes the level
    e.model->settings.storedLevelCurveKind = 0;
    e.model->morphPoints[1].state.snapshotGainDb += 12.0f;
    e.setSwitches(false, false);
    e.setKnob(0.0f);
    const float quiet = levelOfTest125(e);
    e.setKnob(1.0f);
    const float loud = levelOfTest125(e);
    ASSERT_GT(quiet, 0.0f);
    ASSERT_GT(loud / quiet, 2.0f) << "without curves the knob changes the level";

    e.setKnob(0.3f);
    e.computeKnobCurves();
    EXPECT_TRUE(e.status.curvesValid);
    EXPECT_EQ(e.getKnob(), 0.3f) << "the knob and the switches are restored";
    EXPECT_FALSE(e.minusCabSwitch());
    EXPECT_FALSE(e.eqMatchSwitch());
    const auto& s = e.model->settings;
    for (const auto* curve : { &s.postDistLevelCurve, &s.postDistLevelCurveEqMatch, &s.minusCabLevelCurve })
        ASSERT_EQ(curve->size(), 101u);
    // the plain curve compensates what the knob did: its end gains stand in the level ratio
    EXPECT_NEAR(s.postDistLevelCurve[0] / s.postDistLevelCurve[100], loud / quiet, 0.05f * loud / quiet);

    // every switch combination plays at the curves' level 0.1 wherever the knob stands
    struct switches
    {
        bool minusCab, eqMatch;
    };
    for (const auto& sw : { switches { false, false }, switches { false, true }, switches { true, true } })
    {
        e.setSwitches(sw.minusCab, sw.eqMatch);
        for (float knob : { 0.0f, 0.37f, 0.5f, 1.0f })
        {
            SCOPED_TRACE(testing::Message() << sw.minusCab << sw.eqMatch << " knob " << knob);
            e.setKnob(knob);
            EXPECT_NEAR(levelOfTest125(e), 0.1f, 0.004f);
        }
    }
    folder.deleteRecursively();
}
