/*
 * Converts between component values and packed integer codes. Decoding splits a code into byte
 * fields, looks up the mantissa in a constant table, multiplies by a power of ten and then applies
 * the trim. Encoding runs the other way through snapToE24 and leaves the trim at 0, so a value
 * that is not an E24 value comes back rounded. Nothing here keeps state, so calls need no order.
 */
#include "common/spice/seriesvalue.h"
#include <cmath>

namespace
{
const double e6[] = { 1.0, 1.5, 2.2, 3.3, 4.7, 6.8, 10.0 };
const double e12[] = { 1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2, 10.0 };
const double e24[] = { 1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0,
                       3.3, 3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1, 10.0 };
const double e48[] = { 1.00, 1.05, 1.10, 1.15, 1.21, 1.27, 1.33, 1.40, 1.47, 1.54, 1.62, 1.69,
                       1.78, 1.87, 1.96, 2.05, 2.15, 2.26, 2.37, 2.49, 2.61, 2.74, 2.87, 3.01,
                       3.16, 3.32, 3.48, 3.65, 3.83, 4.02, 4.22, 4.42, 4.64, 4.87, 5.11, 5.36,
                       5.62, 5.90, 6.19, 6.49, 6.81, 7.15, 7.50, 7.87, 8.25, 8.66, 9.09, 9.53, 10.0 };

const double trimSteps[] = { 0.002, 0.001, 0.0005, 0.0002 };

template <size_t N>
double lookup(const double (&table)[N], int index)
{
    // An unpacked index may be anything from 0 to 255 while the tables hold 7 to 49 entries, so it
    // is clamped: index 200 of E6 reads the last entry.
    return table[juce::jlimit(0, (int) N - 1, index)];
}
} // namespace

double seriesMantissa(int series, int index)
{
    switch (series)
    {
        case SERIES_E6: return lookup(e6, index);
        case SERIES_E12: return lookup(e12, index);
        case SERIES_E24: return lookup(e24, index);
        case SERIES_E48: return lookup(e48, index);
        default: return 1.0;
    }
}

seriesValueFields unpackSeriesCode(std::int64_t code)
{
    const auto u = static_cast<std::uint64_t>(code);
    seriesValueFields f;
    f.series = (int) (u & 0xff);
    f.index = (int) ((u >> 8) & 0xff);
    f.decade = (int) ((u >> 16) & 0xff);
    // The cast through int8_t restores the sign: byte 0xFE becomes -2, not 254.
    f.trim = (int) static_cast<std::int8_t>((u >> 24) & 0xff);
    f.taper = (int) ((u >> 32) & 0xff);
    return f;
}

std::int64_t packSeriesCode(const seriesValueFields& f)
{
    // Each field is cut to its byte so that a negative or oversized one cannot spill into its
    // neighbours.
    std::uint64_t u = (std::uint64_t) (f.series & 0xff)
                    | ((std::uint64_t) (f.index & 0xff) << 8)
                    | ((std::uint64_t) (f.decade & 0xff) << 16)
                    | ((std::uint64_t) (static_cast<std::uint8_t>(f.trim)) << 24)
                    | ((std::uint64_t) (f.taper & 0xff) << 32);
    return static_cast<std::int64_t>(u);
}

double decodeResistorCode(std::int64_t code)
{
    const auto f = unpackSeriesCode(code);
    // trimSteps has four entries, so this test must come before the lookup below.
    if (f.series > SERIES_E48)
        return 1.0;
    // Series 2, index 16, decade 3 and trim 10 give 4.7 * 1000 * 1.005 = 4723.5 ohms.
    return seriesMantissa(f.series, f.index) * std::pow(10.0, f.decade) * (1.0 + f.trim * trimSteps[f.series]);
}

double decodeCapacitorCode(std::int64_t code)
{
    const auto f = unpackSeriesCode(code & 0xffffffff);
    // The decade counts from picofarads: index 8 with decade 4 is 2.2e-8 F, or 22 nF.
    return seriesMantissa(SERIES_E24, f.index) * std::pow(10.0, f.decade - 12) * (1.0 + f.trim * 0.0005);
}

void snapToE24(double x, int& index, int& decade)
{
    index = 0;
    decade = 0;
    if (! std::isfinite(x))
        return;
    // the decade is one byte: a value too large to count stops there instead of looping on
    while (x >= 10.0 && decade < 255)
    {
        x *= 0.1;
        ++decade;
    }
    for (int i = 0; i < 24; ++i)
    {
        // For 4650 the loop above leaves 4.65 and decade 3; 4.7 is nearer than 4.3, so index 16
        // wins. Input below 1.0 stops at index 0.
        if (e24[i] >= x)
        {
            index = i;
            if (i > 0 && std::abs(x - e24[i - 1]) < std::abs(e24[i] - x))
                index = i - 1;
            return;
        }
    }
    index = 24;
}

std::int64_t resistorCodeFor(double ohms, int taper)
{
    seriesValueFields f;
    f.series = SERIES_E24;
    snapToE24(ohms, f.index, f.decade);
    f.taper = juce::jlimit(0, 255, taper);
    return packSeriesCode(f);
}

int capacitorCodeFor(double farads)
{
    seriesValueFields f;
    f.series = 0;
    snapToE24(farads * 1e12, f.index, f.decade);
    // Series, trim and taper are 0 here, so the code stays below 2^24 and fits an int.
    return (int) packSeriesCode(f);
}

std::int64_t toSeriesValueCode(const juce::var& value)
{
    if (value.isInt64())
        return (std::int64_t) static_cast<juce::int64>(value);
    seriesValueFields f;
    f.series = SERIES_E24;
    f.index = 0;
    f.decade = 3;
    if (value.isDouble())
        snapToE24((double) value, f.index, f.decade);
    return packSeriesCode(f);
}
