/*
 * Sends netlist messages to one process-wide sink, or without one to a module's error report or
 * the attention box.
 */
#include "common/spice/netlistreport.h"
#include "common/circuits/attention_link.h"
#include "common/engine/jcModule.h"
#include <atomic>

namespace
{
std::atomic<netlistMessageSink> messageSink { nullptr };
}

void setNetlistMessageSink(netlistMessageSink sink)
{
    messageSink.store(sink);
}

void showNetlistAttention(const juce::String& text)
{
    // Loaded once into a local, so a reset on another thread cannot fall between test and call.
    if (auto sink = messageSink.load())
        sink(text);
    else
        circuitAttentionBox({}, text);
}

void reportNetlistError(jcModule* module, const juce::String& text)
{
    if (auto sink = messageSink.load())
        sink(text);
    else if (module != nullptr)
        module->reportError(text);
    else
        circuitAttentionBox({}, text);
}
