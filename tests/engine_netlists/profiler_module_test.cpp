#include "tests/engine_netlists/module_play.h"
#include "tests/support/buildpath.h"
#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"
#include "common/profiler/kyp_chooser.h"
#include "common/profiler/kyp_circuits.h"
#include <gtest/gtest.h>

// The routing that the profiler's runs set on the "KYP Profiler Amp" module, as the
// engine plays it, and the engine held silent while a profiler command runs. A program of
// its own: the shared data folder is found once per process.
#ifndef TW_BUILT_MODULES_DIR
#error "TW_BUILT_MODULES_DIR names the build's modules folder"
#endif

namespace
{
using namespace moduleplay;

// The profiler amp as the engine runs it: the routing its tests set on the module.
class ProfilerAmp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // the build's shared data folder: the generic cabinet and the test templates
        setUpArchivePlay(messages);
        // no worker threads: every block below is one the test runs
        auto inserted =
            insertArchive(source, juce::File(TW_BUILT_MODULES_DIR).getChildFile("KYP Profiler Amp.sa"), 256, false);
        engine = std::move(inserted.engine);
        module = inserted.module;
        ASSERT_TRUE(inserted.problem.isEmpty()) << inserted.problem;
        for (auto* c : module->getCircuits())
            if (auto* k = dynamic_cast<kyp_profiler<float>*>(c))
                profiler = k;
        ASSERT_NE(profiler, nullptr);
    }
    void TearDown() override
    {
        kyp::setFileChooserLauncher({});
        setAttentionTestHook({});
    }

    // The module's gain control, applied at once.
    void setGain(double v) { module->setParameter("GAIN_PRIMARY", v, false); }
    juce::String routing()
    {
        return juce::String((double) module->getValue("MODULE_OUTPUT_GAIN"), 2) + " "
               + module->getValue("KYP_INPUT_EXTERNAL").toString() + " "
               + module->getValue("MODULE_INPUT_EXTERNAL").toString();
    }
    // The sample pump's blocks of silence (as a run is played) until the profiler's pass ends
    // (mode 7) or 3 s passed.
    // The loudest sample the module gave the pump.
    double pumpPass()
    {
        engineBufferSet scratch;
        double peak = 0.0;
        for (int b = 0; b < 3 * 48000 / 1024 && profiler->getProcessingMode() != 7; ++b)
        {
            scratch.resize(1024);
            scratch.channels = 1;
            std::fill(scratch.left.data, scratch.left.data + 1024, 0.0f);
            engine->pumpModule(module, scratch, 1024);
            for (int n = 0; n < 1024; ++n)
                peak = std::max(peak, (double) std::abs(scratch.left.data[n]));
        }
        return peak;
    }
    static double rmsOf(const std::vector<float>& x)
    {
        double sum = 0.0;
        for (float v : x)
            sum += (double) v * v;
        return std::sqrt(sum / (double) std::max<size_t>(x.size(), 1));
    }

    archiveSource source;
    std::unique_ptr<jcEngine> engine;
    jcModule* module = nullptr;
    kyp_profiler<float>* profiler = nullptr;
    juce::StringArray messages;
};

TEST_F(ProfilerAmp, TheOutputGainMutesTheModuleAndGivesItBack)
{
    EXPECT_EQ(routing(), "1.00 0 1") << "at rest";
    const auto before = play(*engine, 0.25);
    ASSERT_GT(dB(before.rms), -80.0);
    profiler->setTestRouting(true, false, true);
    EXPECT_EQ(routing(), "0.00 0 1");
    EXPECT_LT(play(*engine, 0.25).peak, 1e-9) << "muted";
    profiler->setTestRouting(false, false, true);
    const auto after = play(*engine, 0.25);
    EXPECT_NEAR(dB(after.rms), dB(before.rms), 0.1);
    EXPECT_LT(shapeDifference(before, after), 0.01);
}

TEST_F(ProfilerAmp, AnOutsideProfilerInputLeavesTheModelledAmpOut)
{
    // the overdrive clips a loud input and not a quiet one; the profiler's generic cabinet
    // alone is linear: a tenth of the input gives a tenth of the output, of the same shape
    const auto loudAtRest = play(*engine, 0.25, 0.2);
    const auto quietAtRest = play(*engine, 0.25, 0.02);
    ASSERT_GT(dB(quietAtRest.rms), -80.0);
    const double restStep = dB(loudAtRest.rms) - dB(quietAtRest.rms);
    ASSERT_TRUE(std::abs(restStep - 20.0) > 1.0 || shapeDifference(loudAtRest, quietAtRest) > 0.05)
        << "the amp answers a tenth of the level as a tenth: " << restStep << " dB";

    profiler->setTestRouting(false, true, true);
    EXPECT_EQ(routing(), "1.00 1 1");
    const auto loudOutside = play(*engine, 0.25, 0.2);
    const auto quietOutside = play(*engine, 0.25, 0.02);
    EXPECT_GT(dB(quietOutside.rms), -80.0);
    EXPECT_NEAR(dB(loudOutside.rms) - dB(quietOutside.rms), 20.0, 0.05) << "the amp still reaches the profiler";
    EXPECT_LT(shapeDifference(loudOutside, quietOutside), 1e-3);

    profiler->setTestRouting(false, false, true);
    EXPECT_LT(shapeDifference(play(*engine, 0.25, 0.2), loudAtRest), 0.01) << "back to rest";
}

TEST_F(ProfilerAmp, AnInsideModuleInputPlaysTheProfilersSignalThroughTheAmp)
{
    // the dynamics pass records what the module's chain answers to the signal it plays
    struct row
    {
        bool moduleInputExternal;
        bool answerRecorded;
    };
    double answer = 0.0;
    for (const row r : { row { false, true }, row { true, false } })
    {
        std::vector<float> signal(24000);
        for (size_t n = 0; n < signal.size(); ++n)
            signal[n] = (float) std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 * (double) n / 48000.0);
        {
            const juce::ScopedLock sl(engine->getProcessingLock());
            profiler->dynamicsSignal = signal;
            profiler->dynamicsRecording.assign(signal.size(), 0.0f);
            profiler->playPosition = 0;
        }
        profiler->setTestRouting(true, false, r.moduleInputExternal);
        profiler->setProcessingMode(14);
        profiler->requestFreeRunning();
        EXPECT_LT(pumpPass(), 1e-9) << "the module's output is muted";
        profiler->cancelFreeRunning();
        EXPECT_EQ(profiler->getProcessingMode(), 7) << "the pass ends";
        const double recorded = dB(rmsOf(profiler->dynamicsRecording));
        if (r.answerRecorded)
        {
            EXPECT_GT(recorded, -40.0) << "the amp's answer to the profiler's signal";
            answer = recorded;
        }
        else
            EXPECT_LT(recorded, answer - 40.0) << "the outside is silent: the amp's own noise only";
        profiler->setProcessingMode(1);
    }
}

TEST_F(ProfilerAmp, ARunSetsTheRoutingOfEachStepAndItsEndRestoresIt)
{
    const auto atRest = play(*engine, 0.25);
    ASSERT_TRUE(profiler->startTestSequence(false, false)) << messages.joinIntoString("\n");
    EXPECT_EQ(routing(), "1.00 1 1") << "started";
    profiler->parameterChanged("kypprofiler_loaded_files", "Next");
    EXPECT_EQ(profiler->getProcessingMode(), 14);
    EXPECT_EQ(routing(), "0.00 0 0") << "the dynamics pass";
    // outside silence: what the recording holds came through the amp from the profiler
    EXPECT_LT(pumpPass(), 1e-9) << "the module's output is muted";
    ASSERT_GT(profiler->dynamicsRecording.size(), 0u) << messages.joinIntoString("\n");
    EXPECT_GT(dB(rmsOf(profiler->dynamicsRecording)), -80.0) << "above the amp's noise";

    profiler->parameterChanged("kypprofiler_warble_software", "Cancel");
    EXPECT_EQ(routing(), "1.00 0 1") << "ended";
    EXPECT_EQ(profiler->getProcessingMode(), 1);
    EXPECT_LT(shapeDifference(play(*engine, 0.25), atRest), 0.01);
}

TEST_F(ProfilerAmp, ACommandSilencesTheEngineWhileItRuns)
{
    struct seen
    {
        int counter = -1;
        double peak = -1.0;
    } during;
    std::vector<kyp::fileAnswer> answers;
    kyp::setFileChooserLauncher([&](const kyp::fileRequest&, kyp::fileAnswer a) {
        // a block the audio thread runs while the command holds the engine
        during.counter = engine->getLocks().counter();
        std::vector<float> left(256, 0.2f), right(256, 0.2f);
        float* channels[] = { left.data(), right.data() };
        engine->processEngineBlock(channels, 256);
        during.peak = 0.0;
        for (float y : left)
            during.peak = std::max(during.peak, (double) std::abs(y));
        answers.push_back(std::move(a));
    });
    const auto before = play(*engine, 0.25);
    ASSERT_GT(dB(before.rms), -80.0);
    // the recordings to analyse, and the test-tone clip to save: both ask for a file inside
    for (const char* command : { "getFilesAndProcess", "iInitiateLiveTest" })
    {
        during = {};
        answers.clear();
        profiler->parameterChanged(command, 1);
        ASSERT_EQ(answers.size(), 1u) << command;
        EXPECT_GT(during.counter, 0) << command;
        EXPECT_EQ(during.peak, 0.0) << command;
        EXPECT_EQ(engine->getLocks().counter(), 0) << command << ": lowered after the command";
        answers[0]({});   // cancelled
        EXPECT_EQ(engine->getLocks().counter(), 0) << command;
        EXPECT_NEAR(dB(play(*engine, 0.25).rms), dB(before.rms), 0.1) << command << ": the engine plays again";
    }
    kyp::setFileChooserLauncher({});
}
}   // namespace
