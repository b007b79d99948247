// The build's rig step: a file of the rig that is gone is written again by the next build,
// and a build with everything in place writes nothing.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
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
