#pragma once
#include <juce_core/juce_core.h>

class II_circuit;
class circuitpanel;
namespace juce { class Component; }

// What the circuit framework needs from the layers around it: the attention box for
// messages without a module, the shared data folder, and the circuit editor's panel.
void circuitAttentionBox(const juce::String& title, const juce::String& text);
juce::String circuitSharedFolderPath();
circuitpanel* createCircuitPanelFor(II_circuit* circuit, juce::Component* parent, int x, int y, int mode, bool flag);
