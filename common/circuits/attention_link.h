#pragma once
#include <juce_core/juce_core.h>

class II_circuit;
class circuitpanel;
class genericlistener;
class SchematicWorkarea;
struct designatorCounters;
class schematicDrawableCache;
namespace juce { class Component; }

// What the circuit framework needs from the layers around it: the attention box for
// messages without a module, the shared data folder, and the circuit editor's panel.
void circuitAttentionBox(const juce::String& title, const juce::String& text);
juce::String circuitSharedFolderPath();

// What a circuit hands on when the schematic work area asks for its panel.
struct circuitPanelArguments
{
    juce::Component* editorParent = nullptr;
    SchematicWorkarea* workArea = nullptr;
    genericlistener* backgroundListener = nullptr;
    int sectionId = -1;
    designatorCounters* counters = nullptr;
    bool tweakPage = false;
    schematicDrawableCache* drawables = nullptr;
};

// The circuit editor sits above the framework: it installs its panel maker here.
using circuitPanelFactory = circuitpanel* (*) (II_circuit*, const circuitPanelArguments&);
void setCircuitPanelFactory(circuitPanelFactory factory);
// Null while no panel maker is installed.
circuitpanel* createCircuitPanelFor(II_circuit* circuit, const circuitPanelArguments& arguments);
