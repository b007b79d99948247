#pragma once
#include "common/spice/bridge/spicebridge.h"
#include "tests/support/buildpath.h"

#ifndef TW_SPICE_HELPER_PATH
#error "TW_SPICE_HELPER_PATH names the simulator helper program the build made"
#endif

// The simulator runs in the helper program the build made, as the programs run it.
inline void useSimulatorHelper()
{
    setSimulatorBackend(nullptr);
    setSimulatorHelperPath(TW_SPICE_HELPER_PATH);
    setSimulatorTimeout(5000);
}
