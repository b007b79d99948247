#include <X11/Xlib.h>
#include <cstdlib>
#include <initializer_list>

// A bare X server (Xvfb without a window manager) lacks the window-manager atoms, and the
// framework's top-level windows then fail with BadAtom (a window manager creates them).
// The connection stays open: the server drops its atoms when its last client leaves.
void provideWindowManagerAtoms()
{
    static Display* display = std::getenv("DISPLAY") != nullptr ? XOpenDisplay(nullptr) : nullptr;
    if (display == nullptr)
        return;
    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                              "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                              "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_ALLOWED_ACTIONS",
                              "_NET_FRAME_EXTENTS" })
        XInternAtom(display, name, False);
    XSync(display, False);
}
