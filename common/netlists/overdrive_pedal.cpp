// The Greener op-amp overdrive pedal: input buffer, clipping stage, tone stage and
// output buffer; their records are generated from decks/overdrive.
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/registration.h"
#include "common/netlists/netlistmodel.h"
#include "common/netlists/overdrivedata.h"

// Expanded at global scope, so a class and its record can share a name: the bare key is the
// template, netlistdata::key the data.
TW_OVERDRIVE_MODELS(TW_NETLIST_MODEL_CLASS)

void registerOverdrivePedalCircuits(circuitRegistry& registry)
{
// The typeName string is the registration name; the two creators differ only in sample type.
#define TW_REGISTER_OVERDRIVE_MODEL(key)                                                              \
    registry.add(makeCircuitRegistration(juce::String(netlistdata::key.typeName),                    \
                                         &createCircuitOf<key<float>>, &createCircuitOf<key<double>>, \
                                         &describeNetlistModel<netlistdata::key>));
    TW_OVERDRIVE_MODELS(TW_REGISTER_OVERDRIVE_MODEL)
#undef TW_REGISTER_OVERDRIVE_MODEL
}

std::span<const netlistModelData* const> overdriveNetlistModels()
{
#define TW_OVERDRIVE_DATA_ADDRESS(key) &netlistdata::key,
    // Static storage keeps the returned span valid after the call; its order is that of
    // TW_OVERDRIVE_MODELS.
    static const netlistModelData* const models[] = { TW_OVERDRIVE_MODELS(TW_OVERDRIVE_DATA_ADDRESS) };
#undef TW_OVERDRIVE_DATA_ADDRESS
    return models;
}
