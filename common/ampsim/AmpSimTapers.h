#pragma once

#include <cstdint>

// The 129 pot laws of the amp-simulation engine: each maps a knob position (0..1) to a
// gain, a pot fraction, a frequency, a Q or a level, by linear interpolation.
namespace ampsim
{
struct TaperPoint
{
    double position;
    double value;
};

struct TaperTable
{
    const TaperPoint* points = nullptr;   // ascending positions
    int32_t count = 0;
};

constexpr int kTaperCount = 129;

// Builds every table once per process (later calls return at once).
void buildTaperTables();
// Taper n (1..129); empty until buildTaperTables has run.
const TaperTable& taper(int n);

double taperLookup(const TaperTable& t, double position);
double taperStepLookup(const TaperTable& t, double key);
}   // namespace ampsim
