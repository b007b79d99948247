/*
 * Passes one registry through six registration calls in a fixed sequence, so reordering the lines
 * changes the order in which the circuits are registered.
 */
#include "common/vork/VORK_DynCompressor.h"
#include "common/vork/VORK_DynEQ.h"
#include "common/vork/VORK_DynGate.h"
#include "common/vork/VORK_Swell.h"

// The dynamics, EQ and utility effects, in catalogue order.
void registerVorkDynamicsCircuits(circuitRegistry& registry)
{
    registerDynIIICOMPCircuit(registry);
    registerSideCompCircuit(registry);
    registerAutoSwellCircuit(registry);
    registerGateCircuit(registry);
    registerGraphicEQCircuit(registry);
    registerParaEQVORKCircuit(registry);
}
