#pragma once
#include "tests/support/guitar_signal.h"
#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

// Guitar DIs of several kinds, each scaled to peaks of -3 dBFS (the loudest DI the rig must take
// without its output limiter): single notes and strummed chords, a bright single-coil and a dark
// humbucker voicing, at 48 kHz. The factory bank's level trims are fitted on the first two.
namespace rigtest
{
constexpr double diRate = 48000.0;
constexpr double loudPeakDb = -3.0, diTakeSeconds = 3.0, diMeasuredSeconds = 2.0;

// A pickup's voicing of a DI: a first-order treble lift over `liftHz` (single-coil presence), or a
// resonant second-order roll-off at `resonanceHz` (a humbucker into a cable's capacitance).
inline std::vector<float> voiced(std::vector<float> x, double liftHz, double liftGain, double resonanceHz, double q)
{
    if (liftHz > 0)
    {
        const double a = std::exp(-2 * M_PI * liftHz / diRate);
        double low = 0;
        for (auto& v : x)
        {
            low = (1 - a) * v + a * low;
            v = (float) (v + liftGain * (v - low));
        }
    }
    if (resonanceHz > 0)
    {
        const double w = 2 * M_PI * resonanceHz / diRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
        const double a0 = 1 + alpha, b0 = (1 - c) / 2 / a0, b1 = (1 - c) / a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (auto& v : x)
        {
            const double y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = v, y2 = y1, y1 = y;
            v = (float) y;
        }
    }
    return x;
}

inline std::vector<float> atPeak(std::vector<float> x, double peakDb)
{
    float peak = 1e-9f;
    for (const float v : x)
        peak = std::max(peak, std::abs(v));
    const auto k = (float) (std::pow(10.0, peakDb / 20.0) / peak);
    for (auto& v : x)
        v *= k;
    return x;
}

// scaled to an RMS of `rms` (linear)
inline std::vector<float> atRms(std::vector<float> x, double rms)
{
    double sum = 1e-30;
    for (const float v : x)
        sum += (double) v * v;
    const auto k = (float) (rms / std::sqrt(sum / (double) x.size()));
    for (auto& v : x)
        v *= k;
    return x;
}

struct guitarKind
{
    const char* name;
    bool strummed;
    double liftHz, liftGain, resonanceHz, q;
    std::vector<float> di() const
    {
        auto x =
            strummed ? strummedGuitarDi(diTakeSeconds, 0.1, diRate) : pluckedGuitarSignal(diTakeSeconds, 0.1, diRate);
        return atPeak(voiced(std::move(x), liftHz, liftGain, resonanceHz, q), loudPeakDb);
    }
};
inline void PrintTo(const guitarKind& g, std::ostream* os)
{
    *os << g.name;
}

inline const guitarKind guitarKinds[] = {
    { "PluckedNotes", false, 0, 0, 0, 0 },             // fitted on
    { "StrummedSingleCoil", true, 2500, 1.5, 0, 0 },   // fitted on
    { "StrummedHumbucker", true, 0, 0, 2200, 1.6 },    // held out
    { "PluckedHumbucker", false, 0, 0, 1800, 2.0 },    // held out
};

}   // namespace rigtest
