/*
 * Offers the stage list in two forms, as a span over the netlist data records and as entries in
 * the circuit registry. The span is generated from TW_POWER_STAGE_MODELS, while the registrations
 * are written out one by one, so a new stage needs its own line in registerPowerStageCircuits
 * besides its line in the macro.
 */
#include "common/circuits/circuitRegistry.h"
#include "common/netlists/power/powerstagemodels.h"

std::span<const netlistModelData* const> powerStageNetlistModels()
{
#define TW_POWER_STAGE_DATA_ADDRESS(key) &netlistdata::key,
    // Static storage keeps the array alive after the return, which the span needs because it only
    // points at it.
    static const netlistModelData* const models[] = { TW_POWER_STAGE_MODELS(TW_POWER_STAGE_DATA_ADDRESS) };
#undef TW_POWER_STAGE_DATA_ADDRESS
    return models;
}

void registerPowerStageCircuits(circuitRegistry& registry)
{
// key selects the type name and the float and double kernels, described selects the catalogue
// text. For fb they differ: it is created as standard_powerstage_fb under its own type name.
#define TW_REGISTER_POWER_STAGE(key, described)                                                       \
    registry.add(makeCircuitRegistration(juce::String(netlistdata::key.typeName),                    \
                                         &createCircuitOf<key<float>>, &createCircuitOf<key<double>>, \
                                         &describeNetlistModel<netlistdata::described>));
    // each stage with its own catalogue entry, but the fb variant, which is listed as the f stage
    TW_REGISTER_POWER_STAGE(standard_powerstage_01, standard_powerstage_01)
    TW_REGISTER_POWER_STAGE(standard_powerstage_01b, standard_powerstage_01b)
    TW_REGISTER_POWER_STAGE(standard_powerstage_KR77, standard_powerstage_KR77)
    TW_REGISTER_POWER_STAGE(standard_powerstage_ordov, standard_powerstage_ordov)
    TW_REGISTER_POWER_STAGE(standard_powerstage_02, standard_powerstage_02)
    TW_REGISTER_POWER_STAGE(standard_powerstage_02b, standard_powerstage_02b)
    TW_REGISTER_POWER_STAGE(standard_powerstage_b100, standard_powerstage_b100)
    TW_REGISTER_POWER_STAGE(standard_powerstage_jcm900, standard_powerstage_jcm900)
    TW_REGISTER_POWER_STAGE(standard_powerstage_03, standard_powerstage_03)
    TW_REGISTER_POWER_STAGE(standard_powerstage_h, standard_powerstage_h)
    TW_REGISTER_POWER_STAGE(standard_powerstage_flathill_dual, standard_powerstage_flathill_dual)
    TW_REGISTER_POWER_STAGE(standard_powerstage_f, standard_powerstage_f)
    TW_REGISTER_POWER_STAGE(standard_powerstage_fb, standard_powerstage_f)
    TW_REGISTER_POWER_STAGE(standard_powerstage_cindral, standard_powerstage_cindral)
    TW_REGISTER_POWER_STAGE(dorid_power, dorid_power)
#undef TW_REGISTER_POWER_STAGE
}
