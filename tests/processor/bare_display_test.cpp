// A message box of the product on an X server without a window manager, in a host that
// installs no X error handler (this program: the framework installs its handlers only in
// standalone applications). Xlib ends such a host on the first request that names a missing
// atom, so reaching the end of the test is the proof.
#include "common/archive/attention.h"
#include "common/processor/jAudioProcessor.h"
#include "tests/support/attention_capture.h"
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
pid_t serverPid = -1;

// Ends the server after the framework has closed its connection (at exit).
void endServer()
{
    if (serverPid > 0)
    {
        ::kill(serverPid, SIGTERM);
        ::waitpid(serverPid, nullptr, 0);
    }
}

// A fresh Xvfb on a free display number; DISPLAY names it. False when it cannot start.
bool startBareServer()
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {
        "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "800x600x24", nullptr
    };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int spawned = ::posix_spawnp(&serverPid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0)
    {
        ::close(fds[0]);
        serverPid = -1;
        return false;
    }
    std::atexit(endServer);
    std::string number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (number.empty())
        return false;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

void pump()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}
}   // namespace

TEST(BareDisplay, AMessageBoxDoesNotEndAHostWithoutAnXErrorHandler)
{
    ASSERT_TRUE(startBareServer()) << "Xvfb could not be started";
    // the server really is bare (the connection stays: a server whose last client leaves resets)
    Display* probe = XOpenDisplay(nullptr);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(XInternAtom(probe, "WM_PROTOCOLS", True), None);
    setAttentionTestHook({});   // the real box, as a host sees it

    {
        // a damaged state: the processor tells the user "Incorrect preset version."
        jAudioProcessor processor;
        const char damaged[] = "not a preset stream at all";
        processor.setStateInformation(damaged, static_cast<int>(sizeof(damaged)));
        pump();
        ASSERT_GE(juce::TopLevelWindow::getNumTopLevelWindows(), 1);
        auto* box = dynamic_cast<juce::AlertWindow*>(juce::TopLevelWindow::getTopLevelWindow(0));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        XSync(probe, False);
        pump();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        pump();
    }
    setAttentionTestHook(
        [](const jAttentionRequest& r, std::function<void(bool)>) { testAttention::messages().add(r.message); });
    XCloseDisplay(probe);
}
