#pragma once
#include <juce_core/juce_core.h>

class jcModule;

// Where the netlist code sends its messages. Errors of a circuit that belongs to a module
// go to the module's error report; everything else to the attention box (empty title).
// A sink, when set, receives every message instead: the tests read what was reported.
using netlistMessageSink = void (*)(const juce::String& text);
void setNetlistMessageSink(netlistMessageSink sink);

// Attention-box message (unresolved symbols, missing device models).
void showNetlistAttention(const juce::String& text);
// Error of a circuit: through its module when it has one.
void reportNetlistError(jcModule* module, const juce::String& text);
