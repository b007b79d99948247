#pragma once
#include "common/spice/spicecircuit.h"

// What a netlist circuit needs from the simulator side: the three preparation steps that
// run its analyses. The simulator bridge installs one provider at start-up (before any
// module is prepared); without one a netlist circuit stays unanalysed and silent.
//
// A provider builds its decks with spicecircuit::buildDeck / buildNetlist (which refuse
// unsafe decks), runs them under its own lock and writes the results into the circuit's
// m_model and m_altModel (hashes, operating point, sweep values, curves, filters).
class spiceAnalysisProvider
{
public:
    virtual ~spiceAnalysisProvider() = default;

    virtual void prepareStage1(spicecircuit<float>& circuit) = 0;
    virtual void prepareStage1(spicecircuit<double>& circuit) = 0;
    virtual void analyse(spicecircuit<float>& circuit, int index) = 0;
    virtual void analyse(spicecircuit<double>& circuit, int index) = 0;
    virtual void prepareAtSampleRate(spicecircuit<float>& circuit) = 0;
    virtual void prepareAtSampleRate(spicecircuit<double>& circuit) = 0;

    // The pole/zero pass of one model (blend cross-fades, pin restricts the paths); true
    // when a path filter changed.
    virtual bool runPoleZero(spicecircuit<float>&, spicemodel<float>&, bool, const juce::String&) { return false; }
    virtual bool runPoleZero(spicecircuit<double>&, spicemodel<double>&, bool, const juce::String&) { return false; }
    // Output impedance (ohms) of the output-impedance deck just built for the model; 0 without a result.
    virtual double measureOutputImpedance(spicecircuit<float>&, spicemodel<float>&) { return 0.0; }
    virtual double measureOutputImpedance(spicecircuit<double>&, spicemodel<double>&) { return 0.0; }
};

// The process-wide provider; null until the bridge sets it. The pointer is not owned.
void setSpiceAnalysisProvider(spiceAnalysisProvider* provider);
spiceAnalysisProvider* getSpiceAnalysisProvider();
