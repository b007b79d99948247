#pragma once
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <cstdint>
#include <functional>
#include <vector>

class II_circuit;

// The ".asc" text schematics that the circuit panels draw, read into element lists.
// Kinds, orientation codes and designators follow the schematic format; every value
// caption reads the circuit's parameter named by the element.

enum schematicKind
{
    kindNone = -1,
    kindGround = 0,
    kindWire = 1,
    kindFlag = 2,
    kindResistor = 3,
    kindAdjustable = 4,
    kindPot = 5,
    kindNpn = 6,
    kindPnp = 7,
    kindCapacitor = 8,
    kindDiode = 9,
    kindTriode = 10,
    kindTetrode = 11,
    kindRectangle = 12,
    kindExposedMemoryBlock = 13,
    kindExposedInteger = 14,
    kindExposedFloat = 15,
    kindExposedString = 16,
    kindExposedTextReport = 17,
    kindParameterTransform = 18,
    kindFilter2nd = 19,
    kindFilter1st = 20,
    kindOpamp = 21,
    kindSourceCode = 22,
    kindDiodeBridge = 25,
    kindSine = 26,
    kindRectifier = 27,
    kindTransformer = 28,
    kindInductor = 29,
    kindNjf = 30,
    kindFixedVoltage = 31
};

struct schematicElement
{
    int kind = kindNone;
    int orientation = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    juce::String name, designator, mappedName, description, modelText;
    juce::Rectangle<float> pictureRect;
    bool hover = false;
};

// Per work area, shared by its panels: capacitors, resistors, bipolar transistors,
// tubes and op-amps, inductors, diodes.
struct designatorCounters
{
    int capacitors = 0, resistors = 0, bipolar = 0, tubes = 0, inductors = 0, diodes = 0;
};

// Kind of a "SYMBOL" name; kindNone for names outside the table.
int schematicKindOfSymbol(const juce::String& symbolName);
// The vector symbol drawn for a kind ("res", "cap", ...), empty for bitmap kinds.
juce::String vectorSymbolOf(int kind);
// The bitmap of a kind ("npn.png", ...), empty for vector kinds.
juce::String bitmapOf(int kind);
// "R0" 4 .. "M270" 11, anything else 3.
int orientationCode(const juce::String& text);

// Captions of preferred-value codes: "4.70 kOhm", "100.00 pFarad".
juce::String formatResistorCode(std::int64_t code);
juce::String formatCapacitorCode(std::int64_t code);
// A 32-bit integer is the code, a double (farads) is snapped to E24, anything else 1 nF.
int toCapacitorCode(const juce::var& value);
int snapToE24Code(double farads);

// The caption an element of the kind shows for the circuit's parameter of its name;
// exposed values also take their map name. A null circuit reads every value as void.
void computeCaption(schematicElement& e, II_circuit* circuit);

struct schematicReadResult
{
    std::vector<schematicElement> elements;
    juce::String error;   // the lines not read, in one report; empty when every line was read
};

// Reads a schematic text into elements in file order, numbering designators from the
// counters (may be null). Fields a line is short of read as 0 (numbers) or empty (texts).
// Within the limits of a drawing: lines with control characters or a coordinate beyond the
// limit are not read, nor the text past 1 MB or past 20000 elements; error names them once
// and the rest is drawn.
schematicReadResult readSchematic(const juce::String& text, II_circuit* circuit, designatorCounters* counters);

// Picture size of an element (0, 0 when it has none).
using pictureSizeFunction = std::function<juce::Point<float>(const schematicElement&)>;

// Bounds, the shift to a 3-pixel margin and the picture rectangles; returns the panel size.
juce::Point<int> layoutSchematic(std::vector<schematicElement>& elements, const pictureSizeFunction& pictureSize);
