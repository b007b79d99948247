// The build's rig step: a file of the rig that is gone is written again by the next build,
// and a build with everything in place writes nothing.
#include "tests/default_rig/rig_fixture.h"
#include "tests/support/buildpath.h"
#include "common/engine/audiofile/kyptuning.h"
#include "common/engine/jParamThread.h"
#include "common/engine/jcModule.h"
#include "common/engine/presetcompose.h"
#include "tests/support/engine_settle.h"
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <thread>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
int runRigTool(const juce::File& shared, const juce::File& stamp)
{
    const std::string tool = TW_MAKE_DEFAULT_RIG_PATH, folder = shared.getFullPathName().toStdString(),
                      flag = "--stamp", stampPath = stamp.getFullPathName().toStdString();
    char* argv[] = { const_cast<char*>(tool.c_str()), const_cast<char*>(folder.c_str()),
                     const_cast<char*>(flag.c_str()), const_cast<char*>(stampPath.c_str()), nullptr };
    pid_t pid = -1;
    if (::posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || ! WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
}   // namespace

TEST(DefaultRigStep, AFileThatIsGoneIsWrittenAgainAndNothingElseIs)
{
    const auto root = juce::File::createTempFile("tw_rig_step");
    ASSERT_TRUE(root.createDirectory());
    const auto shared = root.getChildFile("shared"), stamp = root.getChildFile("rig.stamp");
    // the built-in pedal archives, which the factory bank reads
    ASSERT_TRUE(
        juce::File(TW_SHARED_FOLDER_DIR).getChildFile("modules").copyDirectoryTo(shared.getChildFile("modules")));
    ASSERT_EQ(runRigTool(shared, stamp), 0);

    juce::StringArray listed;
    listed.addLines(stamp.loadFileAsString());
    listed.removeEmptyStrings();
    const auto amp = shared.getChildFile("modules/Amplifiers/KR77 Lead.sa");
    const auto bank = shared.getChildFile("presets_packed/Factory.sa");
    for (const auto& f : { amp, bank, shared.getChildFile("modules/Cabinets/Cabinet.sa") })
    {
        ASSERT_TRUE(f.existsAsFile()) << f.getFullPathName();
        EXPECT_TRUE(listed.contains(f.getRelativePathFrom(shared))) << f.getFullPathName();
    }
    const auto bankMade = bank.getLastModificationTime();

    // everything in place: nothing is written
    ASSERT_EQ(runRigTool(shared, stamp), 0);
    EXPECT_EQ(bank.getLastModificationTime(), bankMade);

    // a deleted amp archive, and a deleted impulse response, come back
    const auto wav = shared.getChildFile(listed[listed.size() / 2]);
    ASSERT_TRUE(amp.deleteFile());
    ASSERT_TRUE(wav.deleteFile());
    ASSERT_EQ(runRigTool(shared, stamp), 0);
    EXPECT_TRUE(amp.existsAsFile());
    EXPECT_TRUE(wav.existsAsFile()) << wav.getFullPathName();
    root.deleteRecursively();
}

// A fresh install starts with a sound and profiles without a complaint: the rig step writes
// a live preset holding an amp with its cabinet that plays, and a KYP tuning file whose every
// matcher section gives the values the engine uses without one. Both are the user's from
// then on: a later build keeps them as they are.
TEST(DefaultRigStep, AFreshFolderGetsAPlayingLivePresetAndTheKypTuning)
{
    const auto root = juce::File::createTempFile("tw_rig_start");
    ASSERT_TRUE(root.createDirectory());
    const auto shared = root.getChildFile("shared"), stamp = root.getChildFile("rig.stamp");
    ASSERT_TRUE(
        juce::File(TW_SHARED_FOLDER_DIR).getChildFile("modules").copyDirectoryTo(shared.getChildFile("modules")));
    ASSERT_EQ(runRigTool(shared, stamp), 0);

    const auto live = shared.getChildFile("Q6_livepreset.dat");
    juce::MemoryBlock state;
    ASSERT_TRUE(live.loadFileAsData(state)) << live.getFullPathName();
    {
        rigtest::rigEngine e(512);
        ASSERT_TRUE(restorePresetState(*e, state, false, {}, {}));
        bool amp = false, cabinet = false;
        for (int i = 0; i < e->getModuleCount(0, 1); ++i)
            if (auto* m = e->getModule(0, 1, i))
                (m->getUuid() == jcEngine::speakerUuids[3] ? cabinet : amp) = true;
        EXPECT_TRUE(amp);
        EXPECT_TRUE(cabinet);
        EXPECT_TRUE(waitUntilSettled(*e));
        const auto t = e.play(rigtest::guitarSignal(0.5), 0.25);
        EXPECT_TRUE(t.finite);
        EXPECT_GT(rigtest::dB(t.rms), -45.0) << "the first start is silent";
    }

    auto kyp = juce::parseXML(shared.getChildFile("Q6_kyp.xml"));
    ASSERT_NE(kyp, nullptr);
    EXPECT_TRUE(kyp->hasTagName("kyp"));
    const kypAnalyserTuning noFile;
    const kypFilterTuning noFileFilter;
    for (const char* section : { "output_options", "input_options", "amp_profiler", "rekyp_rack" })
    {
        SCOPED_TRACE(section);
        const auto* s = kyp->getChildByName(section);
        ASSERT_NE(s, nullptr);
        kypAnalyserTuning a;
        readKypAnalyserTuning(*s, 48000.0, a);
        EXPECT_EQ(a.SmoothingParameter, noFile.SmoothingParameter);
        EXPECT_EQ(a.SmoothingParameterUpper, noFile.SmoothingParameterUpper);
        EXPECT_EQ(a.SmoothingDcHz, noFile.SmoothingDcHz);
        EXPECT_EQ(a.LowerSmoothingHz, noFile.LowerSmoothingHz);
        EXPECT_EQ(a.upperSmoothingHz, noFile.upperSmoothingHz);
        EXPECT_EQ(a.AnalyzisChunkSize, noFile.AnalyzisChunkSize);
        EXPECT_EQ(a.m_cWindowingFunction, noFile.m_cWindowingFunction);
        EXPECT_EQ(a.PerChunkSmoothing, noFile.PerChunkSmoothing);
        kypFilterTuning f;
        readKypFilterTuning(*s, f);
        EXPECT_EQ(f.m_bNormalizeIR, noFileFilter.m_bNormalizeIR);
        EXPECT_EQ(f.m_bPerceptualNormalization, noFileFilter.m_bPerceptualNormalization);
        EXPECT_EQ(f.dampingEnabled, noFileFilter.dampingEnabled);
        EXPECT_EQ(f.m_iPlayerFFTChunkSize, noFileFilter.m_iPlayerFFTChunkSize);
    }

    // the user's own state and tuning stay, also after the rig itself is written again
    ASSERT_TRUE(live.replaceWithText("the state of the last run"));
    ASSERT_TRUE(shared.getChildFile("Q6_kyp.xml").replaceWithText("<kyp/>"));
    ASSERT_TRUE(stamp.deleteFile());
    ASSERT_EQ(runRigTool(shared, stamp), 0);
    EXPECT_EQ(live.loadFileAsString(), "the state of the last run");
    EXPECT_EQ(shared.getChildFile("Q6_kyp.xml").loadFileAsString(), "<kyp/>");
    root.deleteRecursively();
}
