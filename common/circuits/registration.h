#pragma once
class circuitRegistry;

// One registration function per model source file, called by registerAllCircuitTypes
// in this order. Families add their function here when they land.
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
void registerZylReverbVORKCircuit(circuitRegistry& registry);
