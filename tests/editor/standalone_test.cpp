// The standalone program under the test's X display, on a mirror of the build's shared data
// folder (it writes there) and with no sound card: its window shows the editor, and a
// termination request ends it cleanly, with the live preset and the device state saved.
#include "tests/support/own_shared_folder.h"
#include "tests/support/buildpath.h"
#include "tests/support/program_window.h"
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#ifndef TW_STANDALONE_PATH
#error "TW_STANDALONE_PATH names the built standalone program"
#endif

namespace
{
using namespace programWindow;

// Width of the first mapped top-level window named "Tarnwick" of that process (0: none yet);
// its id in *found.
int tarnwickWindowWidth(Display* display, pid_t owner, Window* found = nullptr)
{
    return windowWidth(display, "Tarnwick", 600, found, owner);
}

// The window's pixels as an image (XGetImage on a 24-bit TrueColor visual).
juce::Image grabWindow(Display* display, Window window)
{
    XWindowAttributes a {};
    if (XGetWindowAttributes(display, window, &a) == 0)
        return {};
    XImage* x = XGetImage(display, window, 0, 0, (unsigned) a.width, (unsigned) a.height, AllPlanes, ZPixmap);
    if (x == nullptr)
        return {};
    juce::Image image(juce::Image::RGB, a.width, a.height, false);
    for (int y = 0; y < a.height; ++y)
        for (int px = 0; px < a.width; ++px)
        {
            const unsigned long v = XGetPixel(x, px, y);
            image.setPixelAt(
                px, y,
                juce::Colour((juce::uint8)((v >> 16) & 0xff), (juce::uint8)((v >> 8) & 0xff), (juce::uint8)(v & 0xff)));
        }
    XDestroyImage(x);
    return image;
}
}   // namespace

TEST(Standalone, ItsWindowShowsTheEditorAndItEndsWhenAsked)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
    XSetErrorHandler(ignoreXErrors);
    // Its own home, so the framework's settings file lands in a temporary folder.
    const juce::TemporaryFile home;
    ASSERT_TRUE(home.getFile().createDirectory());
    const ownShared::placedProgram placed("tw_standalone_", juce::File(TW_STANDALONE_PATH),
                                          juce::File(TW_SHARED_FOLDER));
    ASSERT_TRUE(placed.isValid());
    const auto errors = home.getFile().getChildFile("stderr.txt");
    const pid_t pid = spawnWithHome(placed.program.getFullPathName().toStdString(), home.getFile(), {}, errors);
    ASSERT_NE(pid, 0);
    childGuard guard { pid };

    const auto livePreset = placed.shared.getChildFile("Q6_livepreset.dat");
    const auto started = juce::Time::getCurrentTime() - juce::RelativeTime::seconds(2);

    int width = 0;
    Window window = 0;
    int early = -1;
    // a first start shows its devices dialog (also titled "Tarnwick") over the main window
    for (int waited = 0; waited < 30000 && width == 0; waited += 100)
    {
        width = tarnwickWindowWidth(display, pid, &window);
        if (width == 0 && waitpid(pid, &early, WNOHANG) == pid)
            break;
        if (width == 0)
            juce::Thread::sleep(100);
    }
    // the window holds the editor: 1125 wide at the default user scale
    ASSERT_GE(width, 700) << (early != -1 ? "the program ended before its window showed; " : "no window; ")
                          << saidOnStderr(errors);
    if (width > 0)
    {
        // pixel probes: the editor is painted (not the window's plain background) and it is
        // not one flat colour
        auto painted = [](const juce::Image& shot) {
            const auto centre = shot.getPixelAt(shot.getWidth() / 2, shot.getHeight() / 2);
            int differing = 0;
            for (int i = 1; i < 16; ++i)
                differing += shot.getPixelAt(i * shot.getWidth() / 16, shot.getHeight() / 3) != centre ? 1 : 0;
            return centre != juce::Colour(0xFFD3D3D3) && differing > 0;
        };
        // the window found may be the splash, which goes, and a loaded machine paints late:
        // look again until a picture of the painted main window is taken (at most 10 s)
        juce::Image shot;
        for (int attempt = 0; attempt < 20 && ! (shot.isValid() && painted(shot)); ++attempt)
        {
            juce::Thread::sleep(attempt == 0 ? 1500 : 500);
            if (tarnwickWindowWidth(display, pid, &window) > 0)
                shot = grabWindow(display, window);
        }
        ASSERT_TRUE(shot.isValid());
        const auto folder = juce::File(TW_EDITOR_SCREENSHOT_DIR);
        folder.createDirectory();
        juce::FileOutputStream out(folder.getChildFile("standalone_window.png"));
        if (out.openedOk())
        {
            out.setPosition(0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream(shot, out);
        }
        EXPECT_TRUE(painted(shot));
    }
    kill(pid, SIGTERM);
    int status = -1;
    const bool ended = waitForExit(pid, 20000, &status);
    if (! ended)
    {
        kill(pid, SIGKILL);
        waitForExit(pid, 5000);
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ended by a signal or with an error";
    EXPECT_TRUE(livePreset.existsAsFile());
    EXPECT_GE(livePreset.getLastModificationTime(), started) << "the live preset is written at the end";
    XCloseDisplay(display);
    home.getFile().deleteRecursively();
}

namespace
{
// Runs the placed program to its end (at most 20 s) under the environment changes; its exit
// status (-1: it did not end, or ended by a signal) and what it said on stderr.
std::pair<int, juce::String> runToEnd(const ownShared::placedProgram& placed, const juce::File& home,
                                      const std::vector<std::string>& changed)
{
    using namespace programWindow;
    const auto errors = home.getChildFile("stderr-" + juce::String(juce::Random::getSystemRandom().nextInt()));
    childGuard guard { spawnWithHome(placed.program.getFullPathName().toStdString(), home, changed, errors) };
    if (guard.pid <= 0)
        return { -1, "not started" };
    int status = 0;
    const bool ended = waitForExit(guard.pid, 20000, &status);
    return { ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1, errors.loadFileAsString() };
}
}   // namespace

TEST(Standalone, WithoutAUsableDisplayItSaysSoAndEndsWithStatusOne)
{
    const juce::TemporaryFile home;
    ASSERT_TRUE(home.getFile().createDirectory());
    const ownShared::placedProgram placed("tw_standalone_", juce::File(TW_STANDALONE_PATH),
                                          juce::File(TW_SHARED_FOLDER));
    ASSERT_TRUE(placed.isValid());
    programWindow::refusingXServer refusing(home.getFile().getChildFile("x"));
    ASSERT_TRUE(refusing.display.isNotEmpty()) << refusing.problem;
    struct row
    {
        const char* what;
        std::vector<std::string> changed;
        const char* said;
    };
    const std::string refused = "DISPLAY=" + refusing.display.toStdString();
    const row rows[] = {
        { "no DISPLAY", { "DISPLAY" }, "DISPLAY is not set" },
        { "an empty DISPLAY", { "DISPLAY=" }, "DISPLAY is not set" },
        { "a server that refuses the connection", { refused, "XAUTHORITY=/nonexistent" }, "refused the connection" },
    };
    for (const auto& r : rows)
    {
        const auto [status, said] = runToEnd(placed, home.getFile(), r.changed);
        EXPECT_EQ(status, 1) << r.what << ": " << said;
        EXPECT_TRUE(said.contains("Tarnwick")) << r.what << ": " << said;
        EXPECT_TRUE(said.contains(r.said)) << r.what << ": " << said;
    }
    home.getFile().deleteRecursively();
}

TEST(Standalone, ASecondStartOnItsFolderSaysItIsRunningAndOneOnAnotherFolderStarts)
{
    using namespace programWindow;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display (run under xvfb-run)";
    XSetErrorHandler(ignoreXErrors);
    const juce::TemporaryFile home;
    ASSERT_TRUE(home.getFile().createDirectory());
    const ownShared::placedProgram placed("tw_standalone_", juce::File(TW_STANDALONE_PATH),
                                          juce::File(TW_SHARED_FOLDER));
    const ownShared::placedProgram other("tw_standalone_", juce::File(TW_STANDALONE_PATH),
                                         juce::File(TW_SHARED_FOLDER));
    ASSERT_TRUE(placed.isValid() && other.isValid());
    const auto errors = home.getFile().getChildFile("first.txt");
    childGuard first { spawnWithHome(placed.program.getFullPathName().toStdString(), home.getFile(), {}, errors) };
    ASSERT_GT(first.pid, 0);
    int width = 0;
    for (int waited = 0; waited < 30000 && width == 0 && waitpid(first.pid, nullptr, WNOHANG) == 0; waited += 100)
        if ((width = tarnwickWindowWidth(display, first.pid)) == 0)
            juce::Thread::sleep(100);
    ASSERT_GE(width, 700) << "the first start shows no window; " << saidOnStderr(errors);

    const auto [status, said] = runToEnd(placed, home.getFile(), {});
    EXPECT_EQ(status, 0) << said;
    EXPECT_TRUE(said.contains("Tarnwick is already running")) << said;
    EXPECT_EQ(waitpid(first.pid, nullptr, WNOHANG), 0) << "the running one goes on";

    // another shared data folder is another instance: its window shows beside the first
    const auto otherErrors = home.getFile().getChildFile("other.txt");
    childGuard second { spawnWithHome(other.program.getFullPathName().toStdString(), home.getFile(), {}, otherErrors) };
    ASSERT_GT(second.pid, 0);
    width = 0;
    for (int waited = 0; waited < 30000 && width == 0 && waitpid(second.pid, nullptr, WNOHANG) == 0; waited += 100)
        if ((width = tarnwickWindowWidth(display, second.pid)) == 0)
            juce::Thread::sleep(100);
    EXPECT_GE(width, 700) << "the start on another folder shows no window; " << saidOnStderr(otherErrors);

    for (pid_t pid : { first.pid, second.pid })
    {
        kill(pid, SIGTERM);
        int end = -1;
        EXPECT_TRUE(waitForExit(pid, 20000, &end));
        EXPECT_TRUE(WIFEXITED(end) && WEXITSTATUS(end) == 0) << "ended by a signal or with an error";
    }
    XCloseDisplay(display);
    home.getFile().deleteRecursively();
}
