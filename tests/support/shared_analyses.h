#pragma once
#include "common/spice/bridge/spicebridge.h"
#include <juce_core/juce_core.h>

// The simulator's results kept for every test of this program, as the product keeps them on
// disk: a deck analysed before (the same deck and records, the same program and helper builds)
// reads back bit for bit instead of being simulated and fitted again. For programs whose tests
// load the same modules in many new engines; the folder beside the program is shared by its
// shards. A test that must meet the simulator itself turns the cache off for its own run.
inline void shareAnalysesAcrossTests()
{
    static const bool once = [] {
        const auto program = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
        setAnalysisCacheFolder(program.getSiblingFile(program.getFileName() + ".analyses").getFullPathName());
        return true;
    }();
    juce::ignoreUnused(once);
}
