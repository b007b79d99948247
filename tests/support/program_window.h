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
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <optional>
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

// The display's top-level windows, bottom to top.
inline std::vector<Window> topLevelWindows(Display* display)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> windows;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return windows;
    windows.assign(children, children + count);
    if (children != nullptr)
        XFree(children);
    return windows;
}

// A window's title; none when it has no name at all.
inline std::optional<juce::String> windowTitle(Display* display, Window w)
{
    XTextProperty name {};
    if (XGetWMName(display, w, &name) == 0 || name.value == nullptr)
        return std::nullopt;
    const auto text = juce::String::fromUTF8((const char*) name.value, (int) name.nitems);
    XFree(name.value);
    return text;
}

// Width of the widest mapped top-level window of this name wider than minWidth (0: none yet; a
// program's dialogs carry its name too);
// with an owner, only that process's windows count (other test programs show windows of the
// same name on the shared display).
inline int windowWidth(Display* display, const juce::String& title, int minWidth, Window* found = nullptr,
                       pid_t owner = 0)
{
    int width = 0;
    for (const Window w : topLevelWindows(display))
    {
        XWindowAttributes attributes {};
        const auto text = windowTitle(display, w);
        if (text && *text == title && (owner == 0 || windowOwner(display, w) == owner)
            && XGetWindowAttributes(display, w, &attributes) != 0 && attributes.map_state == IsViewable
            && attributes.width > juce::jmax(minWidth, width))
        {
            width = attributes.width;
            if (found != nullptr)
                *found = w;
        }
    }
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

// Starts the program with HOME set to home (the framework's settings land there), the
// variables of `changed` ("NAME=value" set, "NAME" removed) and, given a file, its stderr
// written there; 0 on failure.
inline pid_t spawnWithHome(const std::string& program, const juce::File& home,
                           const std::vector<std::string>& changed = {}, const juce::File& errors = {})
{
    auto nameOf = [](const std::string& e) { return e.substr(0, e.find('=')); };
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        bool replaced = nameOf(*e) == "HOME";
        for (const auto& c : changed)
            replaced = replaced || nameOf(c) == nameOf(*e);
        if (! replaced)
            env.emplace_back(*e);
    }
    env.push_back("HOME=" + home.getFullPathName().toStdString());
    for (const auto& c : changed)
        if (c.find('=') != std::string::npos)
            env.push_back(c);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = { path.data(), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string errorPath = errors.getFullPathName().toStdString();
    if (errors != juce::File())
        posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const bool ok = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return ok ? pid : 0;
}

// The mapped top-level windows of that process larger than a tooltip (named in *names).
inline int windowsOf(Display* display, pid_t owner, juce::StringArray* names = nullptr)
{
    int n = 0;
    for (const Window w : topLevelWindows(display))
    {
        XWindowAttributes a {};
        if (windowOwner(display, w) == owner && XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable
            && a.width > 120 && a.height > 60)
        {
            ++n;
            if (names != nullptr)
                names->add("\"" + windowTitle(display, w).value_or(juce::String()) + "\" " + juce::String(a.width) + "x"
                           + juce::String(a.height));
        }
    }
    return n;
}

// What a started program wrote to its stderr file, for a test's failure message.
inline juce::String saidOnStderr(const juce::File& errors)
{
    const auto text = errors.loadFileAsString().trim();
    return text.isEmpty() ? juce::String("(nothing on stderr)") : "its stderr: " + text.getLastCharacters(2000);
}

// An X server of the test's own (Xvfb) that asks for a cookie no client is given: every
// connection is refused with "Authorization required". Ended with the object.
struct refusingXServer
{
    juce::File folder;
    pid_t pid = 0;
    juce::String display;   // ":N" once it answers; empty when it could not be started
    juce::String problem;

    explicit refusingXServer(const juce::File& scratch) : folder(scratch)
    {
        folder.createDirectory();
        // an authority file in the X format: one wild entry with a MIT-MAGIC-COOKIE-1
        juce::MemoryOutputStream cookie;
        auto field = [&cookie](const void* data, int size) {
            cookie.writeByte((char) (size >> 8));
            cookie.writeByte((char) size);
            cookie.write(data, (size_t) size);
        };
        cookie.writeByte((char) 0xff);
        cookie.writeByte((char) 0xff);
        field("", 0);
        field("", 0);
        field("MIT-MAGIC-COOKIE-1", 18);
        const char secret[16] = { 3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3 };
        field(secret, 16);
        const auto authority = folder.getChildFile("authority");
        if (! authority.replaceWithData(cookie.getData(), cookie.getDataSize()))
        {
            problem = "cannot write " + authority.getFullPathName();
            return;
        }
        int fds[2];
        if (::pipe(fds) != 0)
        {
            problem = "no pipe";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const auto log = folder.getChildFile("xvfb.log").getFullPathName().toStdString();
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string program = "Xvfb", authPath = authority.getFullPathName().toStdString();
        std::vector<std::string> args { program, "-displayfd", "3", "-auth", authPath, "-nolisten", "tcp" };
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int started = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (started != 0)
        {
            pid = 0;
            ::close(fds[0]);
            problem = "cannot start Xvfb (is it installed?): " + juce::String(std::strerror(started));
            return;
        }
        // the server writes its display number once it listens
        std::string number;
        for (int waited = 0; waited < 20000; waited += 20)
        {
            pollfd p { fds[0], POLLIN, 0 };
            if (::poll(&p, 1, 20) > 0)
            {
                char c = 0;
                if (::read(fds[0], &c, 1) != 1 || c == '\n')
                    break;
                number += c;
            }
        }
        ::close(fds[0]);
        if (number.empty())
            problem = "Xvfb gave no display number: " + folder.getChildFile("xvfb.log").loadFileAsString();
        else
            display = ":" + juce::String(number);
    }
    ~refusingXServer()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            if (! waitForExit(pid, 5000))
            {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    }
    refusingXServer(const refusingXServer&) = delete;
    refusingXServer& operator=(const refusingXServer&) = delete;
};
}   // namespace programWindow
