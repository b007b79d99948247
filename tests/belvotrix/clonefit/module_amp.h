#pragma once

// One of the build's own amplifier modules in an engine of its own, played block by block
// as the device a cloning run captures; a software amplifier of unit gain behind it adds
// the loop's delay, the interface noise and dropouts.

#include "common/engine/jcEngine.h"
#include "tests/belvotrix/capture/simulated_amp.h"
#include "tests/support/archive_module_source.h"

#include <memory>
#include <vector>

struct moduleAmp
{
    // `file` below the build's modules folder, e.g. "Amplifiers/F30 Top Boost.sa".
    moduleAmp(const juce::String& file, int maxBlock);
    ~moduleAmp();

    // The module's answer to n samples (n at most the block size given), then the line.
    void process(const float* in, float* out, int n);
    // The module alone, in blocks of the size given, from a settled state.
    std::vector<float> play(const std::vector<float>& in);
    jcModule* module();   // the module in its engine, null when it did not load

    bool loaded = false;
    float leastLimiterGain = 1.0f;   // the engine's output limiter, its lowest gain in `play`
    juce::StringArray messages;      // what the module asked the user's attention for
    simulatedAmp line;               // delay, noise and dropouts after the module

private:
    archiveModuleSource source;
    std::unique_ptr<jcEngine> engine;
    std::vector<float> left, right;
    int block;
};
