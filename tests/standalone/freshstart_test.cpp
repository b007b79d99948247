// A fresh install of the standalone program started as a user starts it: on a mirror of the
// build's shared folder with no device chosen and a home of its own, under the test's display
// and a JACK server of the test's own. The first start chooses that server, says so in one box,
// restores the factory preset the build ships and keeps the choice; the next start plays that
// preset through it without a box.
#include "common/engine/jcEngine.h"
#include "tests/support/buildpath.h"
#include "common/standalone/gigprocessor.h"
#include "common/standalone/livestate.h"
#include "tests/support/jack_program_start.h"
#include "tests/standalone/shellFixture.h"
#include "tests/support/own_shared_folder.h"
#include "tests/support/program_window.h"
#include <juce_graphics/juce_graphics.h>

#ifdef TW_STANDALONE_PATH

namespace
{
// Waits for the program's main window (the widest "Tarnwick" window of the process).
bool mainWindowShows(Display* display, pid_t pid)
{
    for (int waited = 0; waited < 30000; waited += 100)
    {
        if (programWindow::windowWidth(display, "Tarnwick", 600, nullptr, pid) >= 700)
            return true;
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return false;
        juce::Thread::sleep(100);
    }
    return false;
}

// The splash ("Moldaven Tarnwick") closes itself after its few seconds.
bool splashGoes(Display* display, pid_t pid)
{
    for (int waited = 0; waited < 15000; waited += 100)
    {
        if (programWindow::windowWidth(display, "Moldaven Tarnwick", 0, nullptr, pid) == 0)
            return true;
        juce::Thread::sleep(100);
    }
    return false;
}

// The most windows the process shows over a span (the start's dialogs come after the window).
int mostWindowsOver(Display* display, pid_t pid, int milliseconds, juce::StringArray& names)
{
    int most = 0;
    for (int waited = 0; waited < milliseconds; waited += 100)
    {
        juce::StringArray now;
        const int n = programWindow::windowsOf(display, pid, &now);
        if (n > most)
            names = now;
        most = juce::jmax(most, n);
        juce::Thread::sleep(100);
    }
    return most;
}

bool endsCleanly(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = -1;
    if (! programWindow::waitForExit(pid, 20000, &status))
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}   // namespace

TEST(freshStart, JackIsChosenAndNamedThenTheShippedFactoryPresetPlaysOnIt)
{
    using namespace programWindow;
    jackProgramStart start;
    ASSERT_NO_FATAL_FAILURE(
        startOnOwnJackServer(start, "tw_fresh_", juce::File(TW_STANDALONE_PATH), juce::File(TW_SHARED_FOLDER)));
    Display* display = start.display;
    const auto& serverName = start.serverName;
    auto& probe = *start.probe;
    const auto& home = start.home;
    const auto& placed = *start.placed;
    // the circuit simulator's helper beside the program, where the program looks for it
    const auto helper = placed.program.getSiblingFile("tw_spice_helper");
    ASSERT_TRUE(::link(TW_SPICE_HELPER_PATH, helper.getFullPathName().toRawUTF8()) == 0
                || juce::File(TW_SPICE_HELPER_PATH).copyFileTo(helper));
    // as installed: the shipped live preset, no device chosen yet
    const auto devices = liveState::liveDevicesFile(placed.shared);
    devices.deleteFile();
    ASSERT_FALSE(devices.exists());
    ASSERT_TRUE(placed.shared.getChildFile("Q6_livepreset.dat").existsAsFile()) << "the build ships a live preset";
    // the splash is not what is tested: off, the start is seconds shorter
    ASSERT_TRUE(placed.shared.getChildFile("Q6_showsplash.txt").replaceWithText("false"));
    const std::vector<std::string> env { "JACK_DEFAULT_SERVER=" + serverName };

    {
        SCOPED_TRACE("the first start");
        const auto errors = home.getFile().getChildFile("first.txt");
        childGuard guard { spawnWithHome(placed.program.getFullPathName().toStdString(), home.getFile(), env, errors) };
        ASSERT_GT(guard.pid, 0);
        ASSERT_TRUE(mainWindowShows(display, guard.pid)) << saidOnStderr(errors);
        ASSERT_TRUE(splashGoes(display, guard.pid));
        // with a JACK server running the program plays through it, and says so in one box
        juce::StringArray clients;
        for (int waited = 0; waited < 20000 && ! clients.contains("Tarnwick"); waited += 100)
        {
            clients = probe.otherClients();
            juce::Thread::sleep(100);
        }
        EXPECT_TRUE(clients.contains("Tarnwick"))
            << "JACK was not chosen: " << clients.joinIntoString(", ") << saidOnStderr(errors);
        juce::StringArray shown;
        EXPECT_EQ(mostWindowsOver(display, guard.pid, 3000, shown), 2)
            << "the main window and one box naming the device: " << shown.joinIntoString(", ");
        EXPECT_TRUE(endsCleanly(guard.pid));
        // the run's end keeps the choice for the next start
        EXPECT_TRUE(devices.loadFileAsString().contains("deviceType=\"JACK\"")) << devices.loadFileAsString();
    }
    // what the first start restored and kept: the shipped factory preset, an amp with its cabinet
    {
        factoryPresets(1);   // the module list and the simulator helper of this process
        jAudioProcessorGigEnabled processor;
        liveState::restoreUnderGuard(processor, placed.shared, [] {});
        auto& engine = *processor.getEngine();
        juce::String bank, preset;
        engine.getCurrentPresetUuids(bank, preset);
        EXPECT_EQ(bank, "Factory.sa");
        EXPECT_TRUE(getPresetManager().getPresetName(bank, preset).isNotEmpty()) << preset;
        EXPECT_GE(engine.getModuleCount(0, 1), 2);
        EXPECT_TRUE(engine.chainHasSpeakerModule(0, 1));
    }

    // the next start opens the kept choice at once and the preset plays
    ASSERT_TRUE(devices.existsAsFile());
    {
        SCOPED_TRACE("the start with JACK chosen");
        const auto errors = home.getFile().getChildFile("second.txt");
        childGuard guard { spawnWithHome(placed.program.getFullPathName().toStdString(), home.getFile(), env, errors) };
        ASSERT_GT(guard.pid, 0);
        ASSERT_TRUE(mainWindowShows(display, guard.pid)) << saidOnStderr(errors);
        ASSERT_TRUE(splashGoes(display, guard.pid));
        juce::StringArray clients;
        for (int waited = 0; waited < 20000 && ! clients.contains("Tarnwick"); waited += 100)
        {
            clients = probe.otherClients();
            juce::Thread::sleep(100);
        }
        ASSERT_TRUE(clients.contains("Tarnwick")) << clients.joinIntoString(", ") << saidOnStderr(errors);
        ASSERT_TRUE(probe.connectTo("Tarnwick"));
        probe.resetLevel();
        bool played = false;
        for (int waited = 0; waited < 20000 && ! played; waited += 100)
        {
            played = probe.level() > 0.01f;
            juce::Thread::sleep(100);
        }
        EXPECT_TRUE(played) << "no sound came back through the factory preset";
        juce::StringArray shown;
        EXPECT_EQ(windowsOf(display, guard.pid, &shown), 1)
            << "no dialog once a device is chosen: " << shown.joinIntoString(", ");
        EXPECT_TRUE(endsCleanly(guard.pid));
    }
    XCloseDisplay(display);
    home.getFile().deleteRecursively();
}
#else
TEST(freshStart, JackIsChosenAndNamedThenTheShippedFactoryPresetPlaysOnIt)
{
    FAIL() << "this build has no standalone program to start (no Tarnwick_Standalone target)";
}
#endif
