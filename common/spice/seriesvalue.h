#pragma once
#include <juce_core/juce_core.h>
#include <cstdint>

// Preferred-value codes: resistor and capacitor parameters name a value of a standard
// series plus a trim instead of holding a number. Little-endian bytes:
// 0 series (0 E6, 1 E12, 2 E24, 3 E48; ignored for capacitors, which use E24),
// 1 index, 2 decade, 3 signed trim steps, 4 taper type of a pot (resistors only).

enum seriesType
{
    SERIES_E6 = 0,
    SERIES_E12 = 1,
    SERIES_E24 = 2,
    SERIES_E48 = 3
};

struct seriesValueFields
{
    int series = SERIES_E24;
    int index = 0;
    int decade = 0;
    int trim = 0;
    int taper = 0;
};

// Mantissa of a series at an index; each table ends with 10.0 one past its length.
// An index past that end reads the 10.0 entry.
double seriesMantissa(int series, int index);

// Byte fields of a code.
seriesValueFields unpackSeriesCode(std::int64_t code);
std::int64_t packSeriesCode(const seriesValueFields& fields);

// Value in ohms of a resistor code; a series above 3 decodes to 1.0.
double decodeResistorCode(std::int64_t code);
// Value in farads of a capacitor code (bytes 0 to 3).
double decodeCapacitorCode(std::int64_t code);

// Snaps a value to E24: decade and index (index 24 is the 10.0 above 9.1).
// A value that is not finite snaps to index 0, decade 0.
void snapToE24(double value, int& index, int& decade);

// Declared parameter value of a resistor part: code in the low 32 bits, taper in byte 4.
std::int64_t resistorCodeFor(double ohms, int taper);
// Declared parameter value of a capacitor part.
int capacitorCodeFor(double farads);

// var to preferred-value code: an int64 var is returned whole, a double is snapped to
// E24, anything else gives 1 kilohm.
std::int64_t toSeriesValueCode(const juce::var& value);
