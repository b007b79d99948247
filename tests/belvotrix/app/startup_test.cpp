// The built program Belvotrix under the test's X display, on a mirror of the build's shared
// data folder (it writes there) and with no sound card: it shows its window, and a
// termination request ends it cleanly with the device state saved.
#include "tests/support/own_shared_folder.h"
#include "tests/support/buildpath.h"
#include "tests/support/program_window.h"
#include "tests/support/jack_program_start.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <juce_graphics/juce_graphics.h>
#include <fcntl.h>
#include <unistd.h>

#ifndef TW_BELVOTRIX_PATH
#error "TW_BELVOTRIX_PATH names the built companion program"
#endif

namespace
{
// Whether the single-instance lock file in the shared data folder is held by a process (the
// running program takes it with flock).
bool instanceLockHeld(const juce::File& file)
{
    // Opened without O_CREAT, so a missing lock file gives -1 and counts as not held, and the
    // probe never creates the file itself.
    const int fd = open(file.getFullPathName().toRawUTF8(), O_RDONLY);
    if (fd < 0)
        return false;
    // With LOCK_NB a lock held elsewhere fails at once with EWOULDBLOCK instead of blocking the
    // test. Other flock errors count as not held. On success the probe itself owns the lock for a
    // moment, until the close below drops it.
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}
}   // namespace

TEST(BelvotrixProgram, ItsWindowShowsWithoutAnAudioDeviceAndItEndsWhenAsked)
{
    using namespace programWindow;
    Display* display = XOpenDisplay(nullptr);
    // Xlib's default handler ends the whole process on an error, and a window of another process
    // can vanish between two requests.
    ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
    XSetErrorHandler(ignoreXErrors);
    const juce::TemporaryFile home;
    // TemporaryFile only picks a name, so the directory has to be made before a program can use it
    // as its home.
    ASSERT_TRUE(home.getFile().createDirectory());
    const ownShared::placedProgram placed("tw_belvotrix_", juce::File(TW_BELVOTRIX_PATH), juce::File(TW_SHARED_FOLDER));
    ASSERT_TRUE(placed.isValid());
    const auto devicesFile = placed.shared.getChildFile("TQ_livedevices.xml");
    // The bound lies two seconds back so that a coarse file time still passes: started at 10.7 s
    // it is 8.7 s, and a file stamped 10 s is accepted.
    const auto started = juce::Time::getCurrentTime() - juce::RelativeTime::seconds(2);

    childGuard guard { spawnWithHome(placed.program.getFullPathName().toStdString(), home.getFile()) };
    // The pid goes to kill() later, where -1 or 0 would signal many processes rather than one
    // child, so a failed start must stop the test here.
    ASSERT_GT(guard.pid, 0);
    int width = 0;
    Window window = 0;
    for (int waited = 0; waited < 30000 && width == 0; waited += 100)
    {
        width = windowWidth(display, "Belvotrix", 400, &window, guard.pid);
        if (width == 0)
            juce::Thread::sleep(100);
    }
    EXPECT_GE(width, 800) << "the main window, 900 wide";
    // WNOHANG gives 0 while the child runs. Had it ended, this call would reap it and the later
    // wait could not fetch its status.
    EXPECT_EQ(waitpid(guard.pid, nullptr, WNOHANG), 0) << "still running with its window shown";
    // the single-instance lock carries the application name of the companion build
    EXPECT_TRUE(instanceLockHeld(placed.shared.getChildFile("Belvotrix Standalone.lock")));

    kill(guard.pid, SIGTERM);
    int status = -1;
    const bool ended = waitForExit(guard.pid, 20000, &status);
    EXPECT_TRUE(ended);
    // A process that dies from SIGTERM's default action fails WIFEXITED, so passing means the
    // program handled the signal and returned 0 itself.
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ended by a signal or with an error";
    EXPECT_TRUE(devicesFile.existsAsFile());
    EXPECT_GE(devicesFile.getLastModificationTime(), started) << "the device state is written at the end";
    XCloseDisplay(display);
    home.getFile().deleteRecursively();
}

// A first start (no device state yet) with a JACK server of the test's own running: the program
// plays through it, names it in one box and keeps the choice at once (the cloner's end restores
// the global set-up from that file).
TEST(BelvotrixProgram, AFirstStartWithAJackServerRunningPlaysThroughItAndKeepsTheChoice)
{
    using namespace programWindow;
    jackProgramStart start;
    // A fatal failure inside a helper only returns from that helper. This wrapper stops the test
    // too, before the probe and placed pointers are dereferenced below.
    ASSERT_NO_FATAL_FAILURE(
        startOnOwnJackServer(start, "tw_belvotrix_", juce::File(TW_BELVOTRIX_PATH), juce::File(TW_SHARED_FOLDER)));
    Display* display = start.display;
    const auto& serverName = start.serverName;
    auto& probe = *start.probe;
    const auto& home = start.home;
    const auto& placed = *start.placed;
    const auto devicesFile = placed.shared.getChildFile("TQ_livedevices.xml");
    // Besides making this a first start, the deletion ensures that the device type found later was
    // written by this run.
    devicesFile.deleteFile();
    const auto errors = home.getFile().getChildFile("errors.txt");
    childGuard guard { spawnWithHome(placed.program.getFullPathName().toStdString(), home.getFile(),
                                     { "JACK_DEFAULT_SERVER=" + serverName }, errors) };
    ASSERT_GT(guard.pid, 0);
    juce::StringArray clients;
    for (int waited = 0; waited < 30000 && ! clients.contains("Belvotrix"); waited += 100)
    {
        clients = probe.otherClients();
        juce::Thread::sleep(100);
    }
    EXPECT_TRUE(clients.contains("Belvotrix")) << clients.joinIntoString(", ") << saidOnStderr(errors);
    bool kept = false;
    for (int waited = 0; waited < 5000 && ! kept; waited += 100)
    {
        // Read before SIGTERM is sent, so a save at exit cannot account for the entry. A file that
        // does not exist yet reads as an empty string and the polling goes on.
        kept = devicesFile.loadFileAsString().contains("deviceType=\"JACK\"");
        juce::Thread::sleep(100);
    }
    EXPECT_TRUE(kept) << "kept while it runs: " << devicesFile.loadFileAsString();
    juce::StringArray shown;
    for (int waited = 0; waited < 5000 && windowsOf(display, guard.pid, &shown) < 2; waited += 100)
        juce::Thread::sleep(100);
    // The loop stops at two or more windows, while this fresh count must be exactly two, so an
    // additional box fails the test.
    EXPECT_EQ(windowsOf(display, guard.pid, &shown), 2)
        << "the main window and one box naming the device: " << shown.joinIntoString(", ");
    kill(guard.pid, SIGTERM);
    int status = -1;
    EXPECT_TRUE(waitForExit(guard.pid, 20000, &status) && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    XCloseDisplay(display);
    home.getFile().deleteRecursively();
}

TEST(BelvotrixProgram, ASecondStartOnItsFolderSaysItIsRunningAndWithoutADisplayItFails)
{
    using namespace programWindow;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
    XSetErrorHandler(ignoreXErrors);
    const juce::TemporaryFile home;
    ASSERT_TRUE(home.getFile().createDirectory());
    const ownShared::placedProgram placed("tw_belvotrix_", juce::File(TW_BELVOTRIX_PATH), juce::File(TW_SHARED_FOLDER));
    ASSERT_TRUE(placed.isValid());
    const auto program = placed.program.getFullPathName().toStdString();
    // Runs the program to its end and returns its exit code with what it wrote to stderr. The code
    // is -1 if it did not start, did not end within 20 seconds or was ended by a signal. The
    // random file name keeps the output of separate runs apart.
    auto runToEnd = [&](const std::vector<std::string>& changed) -> std::pair<int, juce::String> {
        const auto errors =
            home.getFile().getChildFile("stderr-" + juce::String(juce::Random::getSystemRandom().nextInt()));
        childGuard guard { spawnWithHome(program, home.getFile(), changed, errors) };
        int status = 0;
        const bool ended = guard.pid > 0 && waitForExit(guard.pid, 20000, &status);
        return { ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1, errors.loadFileAsString() };
    };

    // Done before the first instance starts, so a held lock cannot be what ends this run.
    const auto [noDisplay, saidWithout] = runToEnd({ "DISPLAY" });
    EXPECT_EQ(noDisplay, 1) << saidWithout;
    EXPECT_TRUE(saidWithout.contains("Belvotrix needs an X display")) << saidWithout;

    const auto errors = home.getFile().getChildFile("first.txt");
    childGuard first { spawnWithHome(program, home.getFile(), {}, errors) };
    ASSERT_GT(first.pid, 0);
    int width = 0;
    // The waitpid check ends the wait early if the program has died; width is then still 0 and the
    // assertion below reports its stderr.
    for (int waited = 0; waited < 30000 && width == 0 && waitpid(first.pid, nullptr, WNOHANG) == 0; waited += 100)
        if ((width = windowWidth(display, "Belvotrix", 400, nullptr, first.pid)) == 0)
            juce::Thread::sleep(100);
    ASSERT_GE(width, 800) << "the first start shows no window; " << saidOnStderr(errors);
    const auto devicesFile = placed.shared.getChildFile("TQ_livedevices.xml");
    // Taken once the window is up, so a save made earlier in the start-up does not count as a
    // change.
    const auto devicesBefore = devicesFile.getLastModificationTime();

    const auto [status, said] = runToEnd({});
    EXPECT_EQ(status, 0) << said;
    EXPECT_TRUE(said.contains("Belvotrix is already running")) << said;
    EXPECT_EQ(waitpid(first.pid, nullptr, WNOHANG), 0) << "the running one goes on";
    // Compared before SIGTERM, since the first instance writes this file when it ends.
    EXPECT_EQ(devicesFile.getLastModificationTime(), devicesBefore) << "the second start saved nothing";

    kill(first.pid, SIGTERM);
    int end = -1;
    EXPECT_TRUE(waitForExit(first.pid, 20000, &end));
    // If the wait timed out, end is still -1, which WIFEXITED does not accept as a normal exit.
    EXPECT_TRUE(WIFEXITED(end) && WEXITSTATUS(end) == 0) << "ended by a signal or with an error";
    XCloseDisplay(display);
    // Removed only after the child was waited for, as this is its home and holds the stderr files
    // quoted in the messages above.
    home.getFile().deleteRecursively();
}
