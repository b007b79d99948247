#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// A host that no one here wrote indexes the built plug-in: Ardour's VST3 scanner. It exits 0
// even when a bundle fails, so the test reads its "[ERROR]" lines and the cache file it writes.

#ifndef TW_VST3_BINARY_DIR
#error "TW_VST3_BINARY_DIR names the folder of the built plug-in binary"
#endif

namespace
{
const juce::File scanner("/usr/lib/ardour7/ardour-vst3-scanner");
const juce::File bundle = juce::File(TW_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();

struct scanResult
{
    juce::String output;
    juce::String cache;   // the cache file's text, empty when none was written
};

// Runs the scanner with a private HOME so it writes its cache into a temporary folder (started
// with an argument list and its own environment, no shell).
scanResult scan(const juce::File& what, const juce::File& home)
{
    home.createDirectory();
    const auto outputFile = home.getChildFile("scanner-output.txt");
    const std::string homePath = home.getFullPathName().toStdString();
    std::vector<std::string> env { "HOME=" + homePath, "XDG_CACHE_HOME=" + homePath + "/.cache",
                                   "LD_LIBRARY_PATH=/usr/lib/ardour7" };
    if (const char* path = std::getenv("PATH"))
        env.push_back(std::string("PATH=") + path);
    // the plug-in opens the X display; without DISPLAY it would take ":0", whatever server
    // another program runs there, and die when that server ends
    if (const char* display = std::getenv("DISPLAY"))
        env.push_back(std::string("DISPLAY=") + display);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = scanner.getFullPathName().toStdString(), force = "-f", verbose = "-v",
                target = what.getFullPathName().toStdString();
    char* argv[] = { program.data(), force.data(), verbose.data(), target.data(), nullptr };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, homePath.c_str());
    const std::string out = outputFile.getFullPathName().toStdString();
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    scanResult r;
    if (! started)
        return r;
    // bounded: the scanner is killed after 30 s
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited += 50)
    {
        if (waited >= 30000)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        juce::Thread::sleep(50);
    }
    r.output = outputFile.loadFileAsString();
    for (const auto& f : home.findChildFiles(juce::File::findFiles, true, "*.v3i"))
        r.cache += f.loadFileAsString();
    return r;
}

juce::String attribute(const juce::String& xml, const juce::String& name)
{
    const auto doc = juce::parseXML(xml);
    if (doc == nullptr)
        return {};
    if (auto* info = doc->getChildByName("VST3Info"))
        return info->getStringAttribute(name);
    return {};
}

struct ArdourScan : ::testing::Test
{
    juce::TemporaryFile homeFolder;

    void SetUp() override
    {
        ASSERT_TRUE(scanner.existsAsFile()) << "Ardour's VST3 scanner is missing: run scripts/install-deps.sh";
        ASSERT_TRUE(bundle.isDirectory()) << bundle.getFullPathName();
        const char* display = std::getenv("DISPLAY");
        ASSERT_TRUE(display != nullptr && *display != 0) << "runs under an X display: scripts/test.sh starts Xvfb";
    }
    void TearDown() override { homeFolder.getFile().deleteRecursively(); }
};

TEST_F(ArdourScan, IndexesTheBuiltBundle)
{
    const auto r = scan(bundle, homeFolder.getFile());
    EXPECT_FALSE(r.output.contains("[ERROR]")) << r.output;
    ASSERT_TRUE(r.cache.isNotEmpty()) << r.output;
    EXPECT_EQ(attribute(r.cache, "name"), "Tarnwick");
    EXPECT_EQ(attribute(r.cache, "vendor"), "Moldaven");
    EXPECT_EQ(attribute(r.cache, "n_inputs"), "2");
    EXPECT_EQ(attribute(r.cache, "n_outputs"), "2");
    EXPECT_EQ(attribute(r.cache, "n_midi_inputs"), "1");
}

TEST_F(ArdourScan, ReportsABrokenBundle)
{
    // a bundle whose binary is not a shared object
    const auto broken = homeFolder.getFile().getChildFile("Broken.vst3");
    const auto binary = broken.getChildFile("Contents/x86_64-linux/Broken.so");
    ASSERT_TRUE(binary.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE(binary.replaceWithText("not a plug-in"));
    const auto r = scan(broken, homeFolder.getFile().getChildFile("home"));
    EXPECT_TRUE(r.output.contains("[ERROR]")) << r.output;
    EXPECT_TRUE(attribute(r.cache, "name").isEmpty()) << r.cache;
}
} // namespace
