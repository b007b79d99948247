#pragma once
#include <juce_core/juce_core.h>

// The process-wide table of host automation types. The index of a name is the
// host parameter index, the automation type of the modules' automation maps and
// the engine's gesture-flag index.
void fillAutomationTypeTable();   // once per process; later calls change nothing
int getNumAutomationTypes();      // 0 until the table is filled
// "Un-named automation type" outside the table.
juce::String getAutomationTypeName(int index);
