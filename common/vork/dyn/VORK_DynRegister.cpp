#include "common/vork/dyn/VORK_DynAcoustic.h"
#include "common/vork/dyn/VORK_DynCompressor.h"
#include "common/vork/dyn/VORK_DynEQ.h"
#include "common/vork/dyn/VORK_DynEnvFilter.h"
#include "common/vork/dyn/VORK_DynFeedback.h"
#include "common/vork/dyn/VORK_DynGate.h"
#include "common/vork/dyn/VORK_DynNoiseFilter.h"
#include "common/vork/dyn/VORK_DynRoss.h"
#include "common/vork/dyn/VORK_DynUtility.h"
#include "common/vork/dyn/VORK_Swell.h"

// The dynamics, EQ and utility effects, in catalogue order.
void registerVorkDynamicsCircuits(circuitRegistry& registry)
{
    registerFeedbackGenCircuit(registry);
    registerVolumeCircuit(registry);
    registerAcousticSimulatorCircuit(registry);
    registerBassEQCircuit(registry);
    registerCrybabyWahCircuit(registry);
    registerRossCompCircuit(registry);
    registerDynIIICOMPCircuit(registry);
    registerSideCompCircuit(registry);
    registerAutoSwellCircuit(registry);
    registerGateCircuit(registry);
    registerNoiseFilterCircuit(registry);
    registerGraphicEQCircuit(registry);
    registerParaEQVORKCircuit(registry);
    registerDODEnvFilterCircuit(registry);
}
