#include "common/circuits/circuitRegistry.h"
#include "common/circuits/registration.h"
#include "common/netlists/netlistmodel.h"
#include "common/netlists/tube_tremolo.h"

#define TW_REGISTER_NETLIST_MODEL(key)                                                                \
    registry.add(makeCircuitRegistration(juce::String(netlistdata::key.typeName),                    \
                                         &createCircuitOf<key<float>>, &createCircuitOf<key<double>>, \
                                         &describeNetlistModel<netlistdata::key>));

void registerToneStackCircuits(circuitRegistry& registry)
{
    TW_TONESTACK_MODELS(TW_REGISTER_NETLIST_MODEL)
}

void registerTubeStageCircuits(circuitRegistry& registry)
{
    TW_STANDARD_TUBE_MODELS(TW_REGISTER_NETLIST_MODEL)
    // TODO: the amplifier-specific stages from amp_ordov_ltp to jcm_ltp are entered here
    TW_REGISTER_NETLIST_MODEL(tube_tremolo)
    // TODO: the amplifier-specific stages from os45_a to lh1000_tube1 are entered here
}
