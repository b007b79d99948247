#pragma once
#include <juce_core/juce_core.h>

template <typename T>
class spicecircuit;

// A schematic for a netlist stage that ships without a drawn one: its input flags on the
// left, its output flags on the right and, between them, one symbol per editable part
// (resistors, potentiometers, capacitors, diodes, tubes and op-amps) named after the part.
juce::String generateSchematic(spicecircuit<double>& circuit);

// The schematic of a circuit that plays a C program: its input and output flags joined
// through the source-code symbol, named after the parameter that holds the program's entry.
juce::String generateProgramSchematic();

// The first line of a generated schematic (a line the reader ignores).
constexpr const char* schematicGeneratorMark = "Generated schematic";
