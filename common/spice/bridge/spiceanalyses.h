#pragma once
#include "common/spice/bridge/simbackend.h"
#include "common/spice/bridge/spicebridge.h"
#include "common/spice/bridge/spicedeck.h"
#include <complex>
#include <string>
#include <vector>

// The measurements the netlist circuits need, expressed with the simulator's stock
// commands (op, ac, pz, alter) on a loaded deck. One routine per analysis line kind.

// The context of one run.
struct spicerun
{
    SimulatorBackend* backend = nullptr;
    SpicePreparedDeck* deck = nullptr;
    juce::String inputName;                 // "InA", "InB" or empty
    spiceprobes* probes = nullptr;
    spicepolezero* poleZero = nullptr;
    spicesweep* sweep = nullptr;
    spiceoutz* outz = nullptr;
    spiceoperatingpoint* opList = nullptr;
    spicephasersweep* phaser = nullptr;
    const spicenodealiases* aliases = nullptr;

    std::vector<std::string> nodes;         // the simulator's node list after ground, in order
    SimStatus lostStatus = SimStatus::ok;   // set when the simulator was lost during the run
    std::string problem;

    bool isInARun() const { return inputName.equalsIgnoreCase("InA"); }
};

int acAnalysisJob(spicerun& run);
int dcAnalysisJob(spicerun& run);
int opAnalysisJob(spicerun& run);
// Where the simulator's root search gives up (or its roots miss the path's AC response),
// a path from the driven input gets the roots of a rational fit of a dense AC sweep.
int pzAnalysisJob(spicerun& run);

// The node's name in the simulator ("0" for ground), through the alias list when needed;
// empty when the circuit has no such node.
std::string findNode(const spicerun& run, const juce::String& name);

// The roots of one path from the simulator's list: a complex root once for its conjugate
// pair, each root once per multiplicity, none above 1e15 in real or imaginary part, none
// whose imaginary part is non-zero but below 1e-5 in magnitude; nearest to the origin
// first, at most maxRoots.
std::vector<std::complex<double>> selectRoots(const std::vector<std::complex<double>>& listed, int maxRoots);

// Distinct node pairs among capacitors, inductors and diodes of an expanded deck:
// the most roots a path can have.
int countStorageNodePairs(const std::vector<std::string>& expandedCards);
