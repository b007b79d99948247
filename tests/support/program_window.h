#pragma once

// Starting a built program under the test's X display and finding its window: the child
// is stopped on every way out of the test, and windows that go away while the test looks
// (a splash) are skipped instead of ending the test program.

#include <juce_core/juce_core.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace programWindow
{
inline int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

struct childGuard
{
    pid_t pid = 0;
    ~childGuard()
    {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The process that made a window (its _NET_WM_PID), or 0 when it does not say.
inline pid_t windowOwner(Display* display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t owner = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
            == Success
        && data != nullptr)
    {
        if (format == 32 && items == 1)
            owner = (pid_t) * reinterpret_cast<unsigned long*>(data);
        XFree(data);
    }
    return owner;
}

// Width of the first mapped top-level window of this name wider than minWidth (0: none yet);
// with an owner, only that process's windows count (other test programs show windows of the
// same name on the shared display).
inline int windowWidth(Display* display, const juce::String& title, int minWidth, Window* found = nullptr,
                       pid_t owner = 0)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    int width = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned int i = 0; i < count && width == 0; ++i)
    {
        XTextProperty name {};
        XWindowAttributes attributes {};
        if (XGetWMName(display, children[i], &name) != 0 && name.value != nullptr)
        {
            const juce::String text = juce::String::fromUTF8((const char*) name.value, (int) name.nitems);
            if (text == title && (owner == 0 || windowOwner(display, children[i]) == owner)
                && XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable
                && attributes.width > minWidth)
            {
                width = attributes.width;
                if (found != nullptr)
                    *found = children[i];
            }
            XFree(name.value);
        }
    }
    if (children != nullptr)
        XFree(children);
    return width;
}

inline bool waitForExit(pid_t pid, int milliseconds, int* status = nullptr)
{
    for (int waited = 0; waited < milliseconds; waited += 50)
    {
        int s = 0;
        if (waitpid(pid, &s, WNOHANG) == pid)
        {
            if (status != nullptr)
                *status = s;
            return true;
        }
        juce::Thread::sleep(50);
    }
    return false;
}

// Starts the program with HOME set to home (the framework's settings land there); 0 on failure.
inline pid_t spawnWithHome(const std::string& program, const juce::File& home)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "HOME=", 5) != 0)
            env.emplace_back(*e);
    env.push_back("HOME=" + home.getFullPathName().toStdString());
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = { path.data(), nullptr };
    pid_t pid = 0;
    return posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) == 0 ? pid : 0;
}
}   // namespace programWindow
