#include "common/vork/VORK_DynCompressor.h"
#include "common/vork/VORK_DynEQ.h"

// The dynamics, EQ and utility effects, in catalogue order.
void registerVorkDynamicsCircuits(circuitRegistry& registry)
{
    registerDynIIICOMPCircuit(registry);
    registerSideCompCircuit(registry);
    registerGraphicEQCircuit(registry);
    registerParaEQVORKCircuit(registry);
}
