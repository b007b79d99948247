#pragma once
#include "common/netlists/netlistmodel.h"

class circuitRegistry;

namespace netlistdata
{
extern const netlistModelData zob6_driver;
}

// The EL84 driver stage of the ZOB6 compressor, a netlist stage defined by its data.
TW_NETLIST_MODEL_CLASS(zob6_driver)

void registerZob6DriverCircuit(circuitRegistry& registry);
