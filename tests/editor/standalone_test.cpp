// The standalone program under the test's X display: its window shows the editor and
// the program ends when asked to.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

#ifndef TW_STANDALONE_PATH
#error "TW_STANDALONE_PATH names the built standalone program"
#endif

namespace
{
// Width of the first mapped top-level window named "Tarnwick" (0: none yet).
int tarnwickWindowWidth(Display* display)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    int width = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned int i = 0; i < count && width == 0; ++i)
    {
        // The name as the window sets it (the framework writes it as UTF-8 text).
        XTextProperty name {};
        XWindowAttributes attributes {};
        if (XGetWMName(display, children[i], &name) != 0 && name.value != nullptr)
        {
            const juce::String text = juce::String::fromUTF8((const char*) name.value, (int) name.nitems);
            if (text == "Tarnwick" && XGetWindowAttributes(display, children[i], &attributes) != 0
                && attributes.map_state == IsViewable)
                width = attributes.width;
            XFree(name.value);
        }
    }
    if (children != nullptr)
        XFree(children);
    return width;
}

bool waitForExit(pid_t pid, int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 50)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        juce::Thread::sleep(50);
    }
    return false;
}
}   // namespace

TEST(Standalone, ItsWindowShowsTheEditorAndItEndsWhenAsked)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
    // Its own home, so the framework's settings file lands in a temporary folder.
    const juce::TemporaryFile home;
    ASSERT_TRUE(home.getFile().createDirectory());
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "HOME=", 5) != 0)
            env.emplace_back(*e);
    env.push_back("HOME=" + home.getFile().getFullPathName().toStdString());
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = TW_STANDALONE_PATH;
    char* argv[] = { program.data(), nullptr };
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

    int width = 0;
    for (int waited = 0; waited < 30000 && width == 0; waited += 100)
    {
        width = tarnwickWindowWidth(display);
        if (width == 0)
            juce::Thread::sleep(100);
    }
    // the window holds the editor: 375 wide at the smallest user scale, 1125 at the default
    EXPECT_GE(width, 375);
    kill(pid, SIGTERM);
    const bool ended = waitForExit(pid, 20000);
    if (! ended)
    {
        kill(pid, SIGKILL);
        waitForExit(pid, 5000);
    }
    EXPECT_TRUE(ended);
    XCloseDisplay(display);
    home.getFile().deleteRecursively();
}
