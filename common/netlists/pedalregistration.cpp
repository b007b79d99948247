/*
 * Expands the pedal lists into circuit classes, then registers them group by group and offers
 * their records as one span. Classes come from the joined list and registrations from the group
 * lists, so a key needs to be in both.
 */
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/registration.h"
#include "common/netlists/netlistmodel.h"
#include "common/netlists/pedaldata.h"

// The templates must be defined before the registration functions, which instantiate them for
// float and double.
TW_PEDAL_MODELS(TW_NETLIST_MODEL_CLASS)

#define TW_REGISTER_PEDAL_MODEL(key)                                                                  \
    registry.add(makeCircuitRegistration(juce::String(netlistdata::key.typeName),                    \
                                         &createCircuitOf<key<float>>, &createCircuitOf<key<double>>, \
                                         &describeNetlistModel<netlistdata::key>));

void registerGuvCircuits(circuitRegistry& registry)
{
    TW_GUV_MODELS(TW_REGISTER_PEDAL_MODEL)
}

void registerChorusAndSoftClipCircuits(circuitRegistry& registry)
{
    TW_CHORUS_SOFTCLIP_MODELS(TW_REGISTER_PEDAL_MODEL)
}

void registerWahAndBbdCircuits(circuitRegistry& registry)
{
    TW_WAH_BBD_MODELS(TW_REGISTER_PEDAL_MODEL)
}

void registerPedalStageCircuits(circuitRegistry& registry)
{
    TW_PEDAL_STAGE_MODELS(TW_REGISTER_PEDAL_MODEL)
}

void registerDiodeGateAndPhaserCircuits(circuitRegistry& registry)
{
    TW_DIODE_GATE_PHASER_MODELS(TW_REGISTER_PEDAL_MODEL)
}

std::span<const netlistModelData* const> allPedalNetlistModels()
{
#define TW_PEDAL_DATA_ADDRESS(key) &netlistdata::key,
    // Static storage keeps the span valid after return. Only addresses are taken, so the table
    // does not depend on the records being initialised first.
    static const netlistModelData* const models[] = { TW_PEDAL_MODELS(TW_PEDAL_DATA_ADDRESS) };
#undef TW_PEDAL_DATA_ADDRESS
    return models;
}
