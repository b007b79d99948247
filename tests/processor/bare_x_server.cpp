#include "common/archive/x11windowatoms.h"

// A bare X server (Xvfb without a window manager) lacks the window-manager atoms; test
// programs that open windows of their own make them as the product does before its first box.
void provideWindowManagerAtoms()
{
    prepareDisplayForWindows();
}
