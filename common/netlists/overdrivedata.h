#pragma once
#include "common/netlists/netlistdata.h"

class circuitRegistry;

// The stages of the Greener overdrive pedal, in registration order.
#define TW_OVERDRIVE_MODELS(X) \
    X(ts_input) \
    X(ts_clipping) \
    X(ts_filter) \
    X(ts_output)

namespace netlistdata
{
#define TW_DECLARE_OVERDRIVE_DATA(key) extern const netlistModelData key;
TW_OVERDRIVE_MODELS(TW_DECLARE_OVERDRIVE_DATA)
#undef TW_DECLARE_OVERDRIVE_DATA
} // namespace netlistdata

void registerOverdrivePedalCircuits(circuitRegistry& registry);
std::span<const netlistModelData* const> overdriveNetlistModels();
