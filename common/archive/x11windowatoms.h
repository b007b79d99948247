#pragma once

// On an X display without a window manager (headless render machines, CI, kiosks) the
// window-manager atoms do not exist; the framework then sends requests with atom 0 and a host
// without an X error handler is ended. Called before the first window or message box: makes
// sure the atoms exist. False when they were missing while windows were already open (the
// framework has cached the missing atoms): the caller then reports without a window.
// Does nothing and answers true elsewhere than on Linux or without a display.
bool prepareDisplayForWindows();
