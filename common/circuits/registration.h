#pragma once
class circuitRegistry;

// One registration function per model source file. The catalogue (common/catalogue/
// circuitCatalogue.cpp) calls them in its order; a family declares its function here
// and adds the call there when it lands.
void registerIOCircuits(circuitRegistry& registry);
void registerBasicCircuits(circuitRegistry& registry);
void registerIirFilterCircuits(circuitRegistry& registry);
void registerConvolutionCircuits(circuitRegistry& registry);
void registerSummationCircuits(circuitRegistry& registry);
void registerToneStackCircuits(circuitRegistry& registry);
void registerTubeStageCircuits(circuitRegistry& registry);
void registerGuvCircuits(circuitRegistry& registry);
void registerChorusAndSoftClipCircuits(circuitRegistry& registry);
void registerWahAndBbdCircuits(circuitRegistry& registry);
void registerPedalStageCircuits(circuitRegistry& registry);
void registerDiodeGateAndPhaserCircuits(circuitRegistry& registry);
// the qevRD amplifiers and the combo's chorus (common/qevrd)
void registerGk400rbCircuit(circuitRegistry& registry);
void registerJc120hCircuit(circuitRegistry& registry);
void registerJc120ChorusCircuit(circuitRegistry& registry);
void registerVarnixMoteCircuit(circuitRegistry& registry);
// the KYP amp profiler's circuits (common/profiler)
void registerKypProfilerCircuits(circuitRegistry& registry);
// the clone player (common/cloneplayer)
void registerBelvotrixPlayerCircuit(circuitRegistry& registry);
// the C-program circuit (common/circuiteditor/programcircuit.cpp)
void registerCProgramCircuit(circuitRegistry& registry);
