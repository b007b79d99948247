/*
 * Expands the shared power-supply list into one registry entry per model: its type name, a float
 * and a double factory and the describing function, so a new list row registers itself.
 */
#include "common/netlists/power/powersupply.h"
#include "common/circuits/circuitRegistry.h"

void registerPowerSupplyCircuits(circuitRegistry& registry)
{
#define TW_REGISTER_SUPPLY(key, n, m)                                                                 \
    registry.add(makeCircuitRegistration(juce::String(netlistdata::key.typeName),                    \
                                         &createCircuitOf<key<float>>, &createCircuitOf<key<double>>, \
                                         &describeNetlistModel<netlistdata::key>));
    TW_POWERSUPPLY_MODELS(TW_REGISTER_SUPPLY)
#undef TW_REGISTER_SUPPLY
}
