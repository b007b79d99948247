#pragma once
#include "common/circuits/II_circuit.h"
#include <juce_core/juce_core.h>

template <typename T> class spicecircuit;

// What the choice of a netlist circuit's per-sample kernel reads.
struct kernelKeys
{
    int kind = 0;
    bool inA = false, inB = false, outA = false, outB = false, outC = false, outD = false, outE = false;
    bool directInputs = false;      // "DirectInA" or "DirectInB" present
    bool slew = false;              // either slew limiter of the first model enabled
    bool sag = false;               // sag curves ready and "bIsSaggy"
    bool acOnly = false;            // "bAConly"
    bool simplified = false;        // "bSimplified": read, never decides
    bool oversampled = false;       // "bIsOversampled"
    bool longSpeakerFilter = false; // more than two speaker-filter entries
    int impedanceAlgorithm = 0;     // "iImpedanceAlgorithm" (kind 8)
    int oscillatorType = 0;         // "iOscillatorType" (kind 11)
    bool mono = false;
};

enum class kernelFamily
{
    passThrough,    // the defaults: mono pass-through, stereo bypass
    phaser,         // kind 11
    powerStage,     // kind 8
    stage,          // path networks: kinds 2, 4, 12
    singlePath,     // OutA = InA_OutA(InA): shared by kinds 1, 2, 4, 5, 7, 12
    clipper,        // kind 3
    clampedStage,   // kind 5
    network,        // kinds 1 and 7
    diodeGate       // kind 10
};

// Node stage of a path-network member.
enum stageVariant
{
    STAGE_PATH_ONLY = 0,
    STAGE_CURVE,
    STAGE_SLEW_CURVE,
    STAGE_SAG_CURVE,
    STAGE_SLEW_SAG_CURVE,
    STAGE_VARIANTS
};

// The ten network shapes of the path-network kernels (presence among InB, OutA .. OutE).
enum stageShape
{
    SHAPE_A = 0,        // InA, OutA
    SHAPE_A_C,          // InA, OutA, OutC
    SHAPE_A_B,          // InA, OutA, OutB
    SHAPE_A_B_D,        // InA, OutA, OutB, OutD
    SHAPE_A_B_C_D,      // InA, OutA, OutB, OutC, OutD
    SHAPE_IB_A,         // InA, InB, OutA
    SHAPE_IB_A_C,       // InA, InB, OutA, OutC
    SHAPE_IB_A_B,       // InA, InB, OutA, OutB
    SHAPE_IB_A_B_C_D,   // InA, InB, OutA, OutB, OutC, OutD
    SHAPE_IB_A_B_E,     // InA, InB, OutA, OutB, OutE
    SHAPE_COUNT
};

// Power-stage curve mode.
enum powerCurve
{
    POWER_NO_CURVE = 0,     // "bAConly"
    POWER_CURVE,
    POWER_SAG_CURVE
};

// One member of one family, independent of the precision.
struct kernelChoice
{
    kernelFamily family = kernelFamily::passThrough;
    bool mono = false;
    int shape = 0;              // stage: stageShape; network: 0 OutA, 1 OutA+OutB, 2 InB+OutA, 3 InB+OutA+OutB
    int variant = 0;            // stage: stageVariant; power: powerCurve
    bool direct = false;        // stage, shape SHAPE_IB_A_B_E only
    bool slew = false;          // clipper, clamped stage
    bool inB = false;           // clamped stage
    bool acOnly = false;        // clamped stage
    bool antiAliased = false;   // run oversampled: curve or clamp anti-aliased (clipper, clamped stage,
                                // stage shapes A and A_C with a curve alone)
    bool sine = false;          // phaser
    bool longChain = false;     // power stage
    int algorithm = 0;          // power stage, 0..3

    bool operator==(const kernelChoice&) const = default;
    juce::String describe() const;
};

// The shape of a presence set, or -1.
int stageShapeOf(bool inB, bool outA, bool outB, bool outC, bool outD, bool outE);

// The choice by the keys alone (no circuit needed).
kernelChoice chooseKernel(const kernelKeys& keys);

// The keys of a circuit as they stand now; mono from the argument.
template <typename T>
kernelKeys readKernelKeys(spicecircuit<T>& circuit, bool mono);

// The function of a member for a circuit of precision T.
template <typename T>
processFunction resolveKernel(spicecircuit<T>& circuit, const kernelChoice& choice);

// The same member stepped over a run of samples in one call, where it reads input 0 alone
// and writes output 0 alone; none for the others.
template <typename T>
blockFunction resolveBlockKernel(spicecircuit<T>& circuit, const kernelChoice& choice);

// The same member over a run that also reads a driven InB from a stretch and/or writes OutB
// to one; none where the member has no such form.
template <typename T>
sideBlockFunction resolveSideBlockKernel(spicecircuit<T>& circuit, const kernelChoice& choice);

// The one function of a mono loop of `count` rows: of two, a splitter's step and then a power
// stage's that solves its loop over it; of three, any first, then a stage's step and a power
// stage's without the loop; null for any other rows.
template <typename T>
fedLoopFunction resolveFedLoop(const processFunction* rows, int count) noexcept;

// The mono default: the left sample of input pin 0 to both samples of output pin 0. One
// function serves both precisions (its object is the circuit as II_circuit).
void monoPassThroughKernel(void* circuit);
