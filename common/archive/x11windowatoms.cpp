#include "common/archive/x11windowatoms.h"

#if defined(__linux__)
#include <juce_gui_basics/juce_gui_basics.h>
#include <X11/Xlib.h>
#include <cstdlib>
#include <mutex>

namespace
{
// The atoms the framework's top-level windows and message boxes use, which a window manager
// would create.
constexpr const char* windowManagerAtoms[] = {
    "WM_PROTOCOLS",
    "WM_TAKE_FOCUS",
    "WM_DELETE_WINDOW",
    "WM_CHANGE_STATE",
    "WM_STATE",
    "_NET_WM_PING",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_ALLOWED_ACTIONS",
    "_NET_FRAME_EXTENTS",
};
}   // namespace

bool prepareDisplayForWindows()
{
    static std::mutex lock;
    static bool checked = false, safe = true;
    const std::lock_guard<std::mutex> g(lock);
    if (checked)
        return safe;
    checked = true;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == 0)
        return safe;
    // Kept open for the life of the process once it made atoms: a server whose last client
    // leaves resets and drops its atoms again. Closed when the process or the plug-in ends.
    struct connection
    {
        Display* display = XOpenDisplay(nullptr);
        ~connection()
        {
            if (display != nullptr)
                XCloseDisplay(display);
        }
    };
    static connection kept;
    Display* display = kept.display;
    if (display == nullptr)
        return safe;
    bool missing = false;
    for (const char* atom : windowManagerAtoms)
        missing = missing || XInternAtom(display, atom, True) == None;
    if (! missing)
        return safe;
    const bool windowsOpen = juce::TopLevelWindow::getNumTopLevelWindows() > 0;
    for (const char* atom : windowManagerAtoms)
        XInternAtom(display, atom, False);
    XSync(display, False);
    safe = ! windowsOpen;
    return safe;
}
#else
bool prepareDisplayForWindows()
{
    return true;
}
#endif
