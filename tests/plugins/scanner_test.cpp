// The scanner program and the launcher's runs, against fixture bundles that
// crash, sleep, hang or offer nothing, a bundle named Tarnwick and a real plug-in.
#include "tests/plugins/pluginTestSupport.h"
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
struct recoveryCase
{
    const char* name;
    juce::StringArray bundles;   // fixture names; "ZamComp" is the installed plug-in
    int hangTimeoutMs;
    std::vector<scanRunExit> exits;
    int crashSignal;                 // of the first run, when it crashed or hung
    juce::StringArray plugins;       // PLUGIN names in the known file afterwards
    juce::StringArray blacklisted;   // fixture bundles blacklisted afterwards
    double maxSeconds = 60;          // for all runs together
};

juce::File bundleFor(const juce::String& name)
{
    return name == "ZamComp" ? zamComp : fixtureBundle(name);
}

class scanRecovery : public ::testing::TestWithParam<recoveryCase>
{
};

TEST_P(scanRecovery, RunsEndAsTheBundlesDecide)
{
    const auto& c = GetParam();
    juce::Array<juce::File> bundles;
    for (const auto& b : c.bundles)
        bundles.add(bundleFor(b));
    scanFolder folder(c.name, bundles);
    auto settings = folder.settings();
    settings.hangTimeoutMs = c.hangTimeoutMs;
    recordingObserver observer;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto report = runScannerRuns(settings, observer);
    EXPECT_LT((juce::Time::getMillisecondCounterHiRes() - started) / 1000, c.maxSeconds);

    ASSERT_EQ(report.runs.size(), c.exits.size());
    for (size_t i = 0; i < c.exits.size(); ++i)
    {
        const auto& run = report.runs[i];
        EXPECT_EQ(run.exit, c.exits[i]) << "run " << i;
        EXPECT_EQ(run.lines[0], "Scanning plugins of type VST") << "run " << i;
        EXPECT_EQ(run.lines.contains("Done"), c.exits[i] == scanRunExit::finished) << "run " << i;
        for (const auto& line : run.lines)
        {
            EXPECT_FALSE(line.contains("Tarnwick")) << line;
            // What a plug-in prints is never taken for the scanner's progress.
            EXPECT_FALSE(line.contains("still initialising")) << "run " << i;
        }
    }
    EXPECT_TRUE(report.complete);
    if (c.exits.front() != scanRunExit::finished)
    {
        EXPECT_EQ(report.runs[0].signal, c.crashSignal);
        // The run that died was loading the culprit: its last line names it.
        EXPECT_TRUE(report.runs[0].lines.strings.getLast().endsWith(c.blacklisted[0] + ".vst3"))
            << report.runs[0].lines.joinIntoString("|");
    }

    const auto known = folder.known();
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(childAttributes(*known, "PLUGIN", "name"), c.plugins);
    const auto ids = childAttributes(*known, "BLACKLISTED", "id");
    for (const char* own : { "Tarnwick.dll", "Tarnwick.vst", "Tarnwick.vst3", "Tarnwick x64.dll", "Tarnwick x64.vst",
                             "Tarnwick x64.vst3" })
        EXPECT_TRUE(ids.contains(own)) << own;
    for (const auto& b : c.blacklisted)
        EXPECT_TRUE(ids.contains(folder.search.getChildFile(b + ".vst3").getFullPathName())) << b;
    EXPECT_EQ(ids.size(), 6 + c.blacklisted.size());
    // The crash file holds nothing once the scan is complete.
    const auto crashFile = folder.root.getChildFile("VST_crashed_64bit.txt");
    EXPECT_TRUE(! crashFile.exists() || crashFile.loadFileAsString().trim().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    fixtureSets, scanRecovery,
    ::testing::Values(recoveryCase { "crash",
                                     { "ZamComp", "Crasher", "NoFactory", "Tarnwick" },
                                     30000,
                                     { scanRunExit::crashed, scanRunExit::finished },
                                     SIGSEGV,
                                     { "ZamComp" },
                                     { "Crasher" } },
                      recoveryCase { "slow", { "Sleeper", "NoFactory" }, 30000, { scanRunExit::finished }, 0, {}, {} },
                      recoveryCase { "hang",
                                     { "Hanger", "ZamComp" },
                                     3000,
                                     { scanRunExit::hung, scanRunExit::finished },
                                     SIGKILL,
                                     { "ZamComp" },
                                     { "Hanger" } },
                      // Chatter prints for 15 s, then hangs: only the protocol resets the hang timer.
                      recoveryCase { "chatter",
                                     { "Chatter", "ZamComp" },
                                     3000,
                                     { scanRunExit::hung, scanRunExit::finished },
                                     SIGKILL,
                                     { "ZamComp" },
                                     { "Chatter" },
                                     12 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(scanRuns, EveryRunAfterTheFirstIsSilentUpToTheLimit)
{
    for (const bool missing : { false, true })
    {
        const auto root = scratchFolder(missing ? "limit-missing" : "limit-crashing");
        scanRunSettings s;
        s.scannerProgram =
            missing ? root.getChildFile("absent") : placeProgram(root, TW_CRASHING_SCANNER_PATH, "crasher");
        s.sharedFolder = root;
        s.clearKnown = s.clearBlacklist = true;
        recordingObserver observer;
        const auto report = runScannerRuns(s, observer);
        ASSERT_EQ(report.runs.size(), 100u);
        EXPECT_FALSE(report.complete);
        EXPECT_EQ(report.runs[0].arguments, juce::StringArray({ "VST", "CLEAR_KNOWN", "CLEAR_BLACKLIST" }));
        for (size_t i = 1; i < report.runs.size(); ++i)
            ASSERT_EQ(report.runs[i].arguments, juce::StringArray({ "VST", "SILENT" })) << i;
        for (const auto& run : report.runs)
        {
            ASSERT_EQ(run.exit, missing ? scanRunExit::notStarted : scanRunExit::crashed);
            if (! missing)
            {
                ASSERT_EQ(run.signal, SIGSEGV);
            }
        }
        if (! missing)
        {
            juce::StringArray started;
            root.getChildFile("runs.txt").readLines(started);
            started.removeEmptyStrings();
            EXPECT_EQ(started.size(), 100);
        }
    }
}

TEST(scanRuns, FirstRunArgumentsFollowTheUsersChoice)
{
    scanRunSettings s;
    EXPECT_EQ(scannerArguments(s, 0), juce::StringArray({ "VST" }));
    s.clearKnown = true;
    EXPECT_EQ(scannerArguments(s, 0), juce::StringArray({ "VST", "CLEAR_KNOWN" }));
    s.clearBlacklist = true;
    EXPECT_EQ(scannerArguments(s, 0), juce::StringArray({ "VST", "CLEAR_KNOWN", "CLEAR_BLACKLIST" }));
    EXPECT_EQ(scannerArguments(s, 1), juce::StringArray({ "VST", "SILENT" }));
    // Only the VST type has formats: nothing is started for any other.
    s.type = "AU";
    s.scannerProgram = juce::File(TW_CRASHING_SCANNER_PATH);
    recordingObserver observer;
    EXPECT_TRUE(runScannerRuns(s, observer).runs.empty());
}

TEST(scanRuns, CancelLeavesTheMarkerUntilTheScannerStopsByItself)
{
    scanFolder folder("cancel", { fixtureBundle("Sleeper"), fixtureBundle("NoFactory") });
    const auto marker = folder.root.getChildFile("quit_plugin_scan");
    marker.create();   // a leftover from an earlier scan is removed first
    auto s = folder.settings();
    recordingObserver observer;
    observer.cancelWhen = [](const recordingObserver& o) { return o.lines.size() >= 2; };
    const auto report = runScannerRuns(s, observer);
    ASSERT_EQ(report.runs.size(), 1u);
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.runs[0].exit, scanRunExit::cancelled);
    EXPECT_TRUE(marker.existsAsFile());
    // The scanner sees the marker before it loads the next plug-in, and removes it.
    for (int i = 0; i < 200 && marker.existsAsFile(); ++i)
        juce::Thread::sleep(50);
    EXPECT_FALSE(marker.existsAsFile());
}

// A launcher that drops the pipe must not kill the scanner: it ends its scan
// normally, and the plug-in it was loading is not taken for a crash.
TEST(scannerProgram, ReaderGoneEndsTheScanNormally)
{
    scanFolder folder("pipe", { fixtureBundle("Sleeper") });
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    const std::string path = folder.scanner.getFullPathName().toStdString();
    char type[] = "VST";
    char* argv[] = { const_cast<char*>(path.c_str()), type, nullptr };
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char first[8] {};
    ASSERT_GT(::read(fds[0], first, sizeof first), 0);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_FALSE(WIFSIGNALED(status)) << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto crashFile = folder.root.getChildFile("VST_crashed_64bit.txt");
    EXPECT_TRUE(! crashFile.exists() || crashFile.loadFileAsString().trim().isEmpty());
}

// With no folders stored, the scanner scans the platform's VST3 folders: the user's own
// (~/.vst3, a fixture bundle here) and the system's (the installed zam-plugins).
TEST(scannerProgram, WithNoStoredFoldersTheStandardFoldersAreScanned)
{
    scanFolder folder("defaults", {});
    folder.root.getChildFile("VST_folders_64bit.xml").deleteFile();
    const auto home = folder.root.getChildFile("home");
    const auto own = home.getChildFile(".vst3").getChildFile("NoFactory.vst3");
    ASSERT_TRUE(own.getParentDirectory().createDirectory());
    ASSERT_TRUE(fixtureBundle("NoFactory").createSymbolicLink(own, true));
    const juce::String oldHome = juce::SystemStats::getEnvironmentVariable("HOME", {});
    ::setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    recordingObserver observer;
    const auto report = runScannerRuns(folder.settings(), observer);

    ASSERT_TRUE(report.complete);
    const auto& lines = report.runs.back().lines;
    EXPECT_TRUE(lines.contains(own.getFullPathName())) << lines.joinIntoString("|");
    EXPECT_TRUE(lines.contains(zamComp.getFullPathName())) << lines.joinIntoString("|");
    const auto known = folder.known();
    ASSERT_NE(known, nullptr);
    EXPECT_TRUE(childAttributes(*known, "PLUGIN", "name").contains("ZamComp"));
    // The folders scanned are remembered for the next scan (a "~" stays the user's home).
    juce::PropertiesFile folders(folder.root.getChildFile("VST_folders_64bit.xml"), juce::PropertiesFile::Options());
    const juce::FileSearchPath stored(folders.getValue("lastPluginScanPath_VST3"));
    auto holds = [&](const juce::File& dir) {
        for (int i = 0; i < stored.getNumPaths(); ++i)
            if (stored[i] == dir)
                return true;
        return false;
    };
    EXPECT_TRUE(holds(own.getParentDirectory())) << stored.toString();
    EXPECT_TRUE(holds(juce::File("/usr/lib/vst3"))) << stored.toString();
    ::setenv("HOME", oldHome.toRawUTF8(), 1);
}

TEST(scannerProgram, CommandLineWithoutTypeEndsAtOnceAndPrintsNothing)
{
    scanFolder folder("notype", {});
    juce::ChildProcess p;
    ASSERT_TRUE(p.start(juce::StringArray { folder.scanner.getFullPathName(), "SILENT" }));
    EXPECT_EQ(p.readAllProcessOutput(), "");
    EXPECT_EQ(p.getExitCode(), 0u);
    EXPECT_FALSE(folder.root.getChildFile("VST_plugins_64bit.xml").exists());
}
}   // namespace
