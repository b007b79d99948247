#pragma once
#include "common/netlists/netlistdata.h"

class circuitRegistry;

// The push-pull (and single-ended) output stages, in registration order.
#define TW_POWER_STAGE_MODELS(X) \
    X(standard_powerstage_01) \
    X(standard_powerstage_01b) \
    X(standard_powerstage_KR77) \
    X(standard_powerstage_ordov) \
    X(standard_powerstage_02) \
    X(standard_powerstage_02b) \
    X(standard_powerstage_b100) \
    X(standard_powerstage_jcm900) \
    X(standard_powerstage_03) \
    X(standard_powerstage_h) \
    X(standard_powerstage_flathill_dual) \
    X(standard_powerstage_f) \
    X(standard_powerstage_fb) \
    X(standard_powerstage_cindral) \
    X(dorid_power)

// What every power stage shares: its catalogue category and its pins. The kernels read the
// drives at input pins 0 and 3 and write the speaker signal and the feedback at outputs 0 and 1.
inline constexpr const char* powerStageCategory = "Tetrode & Pentode stages";
inline constexpr const char* powerStageInputPins[] = { "InA", "HT", "HT2", "InA_neg" };
inline constexpr const char* powerStageOutputPins[] = { "OutA", "Feedback" };

namespace netlistdata
{
#define TW_DECLARE_POWER_STAGE_DATA(key) extern const netlistModelData key;
TW_POWER_STAGE_MODELS(TW_DECLARE_POWER_STAGE_DATA)
#undef TW_DECLARE_POWER_STAGE_DATA
} // namespace netlistdata

// Every power stage in registration order; for checks over all of them.
std::span<const netlistModelData* const> powerStageNetlistModels();

// Enters the fifteen power stages into the registry, in the order above.
void registerPowerStageCircuits(circuitRegistry& registry);
