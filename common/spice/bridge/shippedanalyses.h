#pragma once
#include <juce_core/juce_core.h>
#include <string>

// Results of the shipped circuits' analyses, made when the program was built and kept
// read-only beside its other shared data, so that a first load of a shipped circuit needs
// no simulator. They are keyed by the build's identity (a hash of the sources that compute
// them and the simulator's version) instead of the binaries' files, are looked up after the
// user's cache, checked like its entries and never trimmed.
// initSimulatorOnce chooses "shipped_analyses" in the shared data folder unless a folder was
// set here; empty looks up nothing.
void setShippedAnalysisFolder(const juce::String& path);
juce::String getShippedAnalysisFolder();

// The tool that makes them: every result the helper computes is written to the shipped
// folder under the build's identity (and not to the user's cache).
void setShippedAnalysisWriting(bool on);

struct shippedanalysisstats
{
    int used = 0;               // runs answered from the shipped entries
    int refused = 0;            // entries there that were damaged or stale, analysed instead
    juce::String lastRefusal;   // the log line of the last refusal
};
shippedanalysisstats getShippedAnalysisStats();

// The build's identity the shipped entries are keyed by.
std::string shippedAnalysisIdentity();
