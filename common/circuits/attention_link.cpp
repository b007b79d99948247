#include "common/circuits/attention_link.h"

// TEMPORARY until the archive layer lands
void circuitAttentionBox(const juce::String&, const juce::String&) {}
juce::String circuitSharedFolderPath() { return {}; }

// The circuit editor's schematic panel does not exist yet.
circuitpanel* createCircuitPanelFor(II_circuit*, juce::Component*, int, int, int, bool) { return nullptr; }
