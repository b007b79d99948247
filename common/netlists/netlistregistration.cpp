/*
 * Adds the tone stack, tube and amp stage models to the registry, pairing float and double
 * creators with the metadata of the same record.
 */
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/registration.h"
#include "common/netlists/netlistmodel.h"
#include "common/netlists/ampstages/ampstagemodels.h"
#include "common/netlists/tube_tremolo.h"

// The bare key names the class template, while netlistdata::key names its record, so both must
// exist under one spelling.
#define TW_REGISTER_NETLIST_MODEL(key)                                                                \
    registry.add(makeCircuitRegistration(juce::String(netlistdata::key.typeName),                    \
                                         &createCircuitOf<key<float>>, &createCircuitOf<key<double>>, \
                                         &describeNetlistModel<netlistdata::key>));

void registerToneStackCircuits(circuitRegistry& registry)
{
    TW_TONESTACK_MODELS(TW_REGISTER_NETLIST_MODEL)
}

// The amp stage lists are split in two so that tube_tremolo keeps its place between them.
void registerTubeStageCircuits(circuitRegistry& registry)
{
    TW_STANDARD_TUBE_MODELS(TW_REGISTER_NETLIST_MODEL)
    TW_AMP_STAGE_MODELS_BEFORE_TREMOLO(TW_REGISTER_NETLIST_MODEL)
    TW_REGISTER_NETLIST_MODEL(tube_tremolo)
    TW_AMP_STAGE_MODELS_AFTER_TREMOLO(TW_REGISTER_NETLIST_MODEL)
}
