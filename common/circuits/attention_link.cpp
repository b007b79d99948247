#include "common/circuits/attention_link.h"
#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"

void circuitAttentionBox(const juce::String& title, const juce::String& text) { showAttentionBox(text, title); }
juce::String circuitSharedFolderPath() { return getSharedFolderPath(); }

// The circuit editor's schematic panel does not exist yet.
circuitpanel* createCircuitPanelFor(II_circuit*, juce::Component*, int, int, int, bool) { return nullptr; }
