#pragma once
#include "common/spice/spiceanalysis.h"

// The analyses of netlist circuits through the circuit simulator: operating points,
// transfer curves, DC sweeps, pole/zero passes and the phaser sweep. They run on the
// thread that prepares a module or on the parameter thread, never on the audio thread;
// only curve fits, filter publishing and the module's process-function refresh take the
// circuit's lock.

// Installs the process-wide analysis provider (idempotent). Call once at start-up,
// before any module is prepared.
void installSpiceAnalyses();

// The pieces, for tests and for model classes that override a preparation step.
namespace netlistanalysis
{
template <typename T> void readSupplyRails(spicecircuit<T>& circuit);
template <typename T> int findSupplyInput(spicecircuit<T>& circuit);
template <typename T> void runOperatingPoint(spicecircuit<T>& circuit, spicemodel<T>& model, double supplyFactor);
template <typename T> bool runTransferCurve(spicecircuit<T>& circuit, spicemodel<T>& model, double supplyFactor,
                                            float normA, float normB);
template <typename T> void runDcSweep(spicecircuit<T>& circuit, spicemodel<T>& model, int mode);
template <typename T> bool runPoleZero(spicecircuit<T>& circuit, spicemodel<T>& model, bool blend,
                                       const juce::String& pinFilter);
template <typename T> void runPhaserSweep(spicecircuit<T>& circuit, spicemodel<T>& model);
template <typename T> double measureOutputImpedance(spicecircuit<T>& circuit, spicemodel<T>& model);

// Detunes every R and C value of the lines by at most +-0.5 % times attempt (plus one
// with jitterAlways); attempt 0 without jitterAlways leaves them as they are. The same
// lines and attempt always give the same values.
void jitterPassiveValues(juce::StringArray& lines, int attempt, bool jitterAlways);

// Value of a name in an operating-point list ("V" prefixed unless it starts with v, i,
// dv or di); 0 when absent.
double findOperatingPointValue(const spicenamedvalues& list, const juce::String& name);
// The first name's value when listed, else the second's.
double findOperatingPointValue2(const spicenamedvalues& list, const juce::String& first, const juce::String& second);

// Bridge slot of a circuit path index (the two number their paths differently).
int bridgeSlotOfPath(int path);
} // namespace netlistanalysis
