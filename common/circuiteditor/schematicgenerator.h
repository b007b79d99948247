#pragma once
#include <juce_graphics/juce_graphics.h>
#include <vector>

template <typename T>
class spicecircuit;

// A schematic for a netlist stage that ships without a drawn one: its input flags on the
// left, its output flags on the right and, between them, one symbol per editable part
// (resistors, potentiometers, capacitors, diodes, tubes and op-amps) named after the part,
// wired as the stage's netlist connects their pins: each node a track above the parts and
// one below, joined at a riser of its own, every pin a wire straight up or down to its track;
// ground is a ground flag on its track.
juce::String generateSchematic(spicecircuit<double>& circuit);

// The pins of a symbol the generator wires, relative to its insertion point (orientation
// R0), in the order of the netlist element's nodes; empty for symbols it does not wire.
std::vector<juce::Point<int>> schematicSymbolPins(const juce::String& symbol);

// The schematic of a circuit that plays a C program: its input and output flags joined
// through the source-code symbol, named after the parameter that holds the program's entry.
juce::String generateProgramSchematic();

// The first line of a generated schematic (a line the reader ignores).
constexpr const char* schematicGeneratorMark = "Generated schematic";
