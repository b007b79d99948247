#include "common/spice/bridge/helper/helperserver.h"
#include "common/spice/bridge/helper/ngspicebackend.h"

// Runs ngspice for the circuit-simulator bridge. Started by the bridge with its request
// socket on fd 3, a private empty working folder and HOME (the library executes a
// .spiceinit from both at start), standard streams on /dev/null.
int main()
{
    constexpr int requestFd = 3;
    exitWhenParentDies();
    return serveSimulatorRequests(requestFd, NgspiceBackend::instance());
}
