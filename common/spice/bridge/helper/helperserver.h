#pragma once
#include "common/spice/bridge/simbackend.h"

// The helper program's loop: answers the bridge's requests on fd with the backend until
// the bridge quits or goes away, or the simulator is lost. Returns the exit code.
int serveSimulatorRequests(int fd, SimulatorBackend& backend);

// Ends the helper when the process that started it is gone (it may be stuck in a run).
void exitWhenParentDies();
