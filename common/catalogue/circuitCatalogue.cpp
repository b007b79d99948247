#include "common/catalogue/circuitCatalogue.h"
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/registration.h"
#include "common/vork/delay/VORK_DelayRegister.h"
#include "common/vork/drive/VORK_DriveRegistration.h"
#include "common/vork/dyn/VORK_DynRegister.h"
#include "common/vork/mod/VORK_ModRegister.h"
#include "common/vork/pitch/VORK_PitchRegister.h"
#include "common/vork/reverb/VORK_ReverbRegister.h"

// the Greener overdrive stages (common/netlists)
void registerOverdrivePedalCircuits(circuitRegistry& registry);
// the power stages and the power supplies (common/netlists/power)
void registerPowerStageCircuits(circuitRegistry& registry);
void registerPowerSupplyCircuits(circuitRegistry& registry);
// the digital utility, modulation and dynamics circuits (common/digital)
void registerDigitalCircuits(circuitRegistry& registry);
// the Moldaven amplifiers (common/amps/moldaven)
void registerMoldavenAmpCircuits(circuitRegistry& registry);

void registerCatalogueCircuits(circuitRegistry& registry)
{
    registerIOCircuits(registry);
    registerBasicCircuits(registry);
    registerIirFilterCircuits(registry);
    registerOverdrivePedalCircuits(registry);
    registerConvolutionCircuits(registry);
    registerSummationCircuits(registry);
    registerToneStackCircuits(registry);
    registerTubeStageCircuits(registry);
    registerPowerStageCircuits(registry);
    registerPowerSupplyCircuits(registry);
    registerGuvCircuits(registry);
    registerChorusAndSoftClipCircuits(registry);
    registerWahAndBbdCircuits(registry);
    registerPedalStageCircuits(registry);
    registerDiodeGateAndPhaserCircuits(registry);
    registerDigitalCircuits(registry);
    registerVorkReverbCircuits(registry);
    registerVorkDelayCircuits(registry);
    registerVorkDriveCircuits(registry);
    registerVorkModulationCircuits(registry);
    registerVorkDynamicsCircuits(registry);
    registerVorkPitchCircuits(registry);
    // the qevRD amplifiers
    registerGk400rbCircuit(registry);
    registerJc120hCircuit(registry);
    registerJc120ChorusCircuit(registry);
    registerVarnixMoteCircuit(registry);
    // the KYP amp profiler
    registerKypProfilerCircuits(registry);
    // the Moldaven amplifiers
    registerMoldavenAmpCircuits(registry);
    // the clone player
    registerBelvotrixPlayerCircuit(registry);
    // circuit programs written in C
    registerCProgramCircuit(registry);
}

namespace
{
// The engine constructor fills the registry; linking the catalogue is enough for it
// to find every family (an object library, so this always runs).
[[maybe_unused]] const bool catalogueInstalled = (installCircuitCatalogue(&registerCatalogueCircuits), true);
}   // namespace
