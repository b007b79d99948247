#pragma once
#include "common/netlists/netlistmodel.h"
#include "common/netlists/power/powerstagedata.h"

// One class template per power stage, named by its registry key; the base does the rest.
TW_POWER_STAGE_MODELS(TW_NETLIST_MODEL_CLASS)
