#include "common/ampsim/AmpSimTapers.h"

#include "common/ampsim/AmpSimBlocks.h"

#include <initializer_list>

namespace ampsim
{
namespace
{
struct TaperSource
{
    bool standard11;   // values for the positions 1.0, 0.9 .. 0.0
    bool dbMap;
    int remap;   // taper whose values replace the stored positions, 0 for none
    int count;
    double data[24];   // standard: 11 values; otherwise count (position, value) pairs
};

const TaperSource kSources[kTaperCount] = {
#define TW_TAPER(index, standard, db, remap, count, ...) { standard, db, remap, count, __VA_ARGS__ },
#include "common/ampsim/AmpSimTaperData.inc"
#undef TW_TAPER
};

const double kStd11Positions[11] = { 1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.0 };

TaperPoint gPoints[kTaperCount][12];
TaperTable gTables[kTaperCount + 1];
bool gBuilt = false;

void buildOne(int n)
{
    const TaperSource& s = kSources[n - 1];
    TaperPoint* out = gPoints[n - 1];
    for (int i = 0; i < s.count; ++i)
    {
        const int stored = s.count - 1 - i;   // stored lists run from position 1.0 down
        double value = s.standard11 ? s.data[stored] : s.data[2 * stored + 1];
        if (s.dbMap)
            value = dbToGain(value);
        double position = s.standard11 ? kStd11Positions[stored] : s.data[2 * stored];
        if (s.remap != 0)
            position = taperStepLookup(gTables[s.remap], position);
        out[i] = { position, value };
    }
    gTables[n].points = out;
    gTables[n].count = s.count;
}
}   // namespace

void buildTaperTables()
{
    if (gBuilt)
        return;
    gBuilt = true;
    // Remap sources precede their users in catalogue order.
    for (int n = 1; n <= kTaperCount; ++n)
        buildOne(n);
}

const TaperTable& taper(int n)
{
    if (n < 1 || n > kTaperCount)
        return gTables[0];
    return gTables[n];
}

// The first point for which `before` (key, point position) is false: a binary search
// over the ascending positions.
template <typename Before>
int searchPoints(const TaperTable& t, Before before)
{
    int first = 0, len = t.count;
    while (len > 0)
    {
        const int half = len / 2;
        if (before(t.points[first + half].position))
        {
            first = first + half + 1;
            len = len - half - 1;
        }
        else
            len = half;
    }
    return first;
}

double taperLookup(const TaperTable& t, double position)
{
    if (t.count <= 0)
        return 0.0;
    // first point strictly above the position (a NaN position compares false)
    const int first = searchPoints(t, [&](double p) { return position >= p; });
    if (first == t.count)
        return t.points[t.count - 1].value;
    if (first == 0)
        return t.points[0].value;
    const TaperPoint& a = t.points[first - 1];
    const TaperPoint& b = t.points[first];
    return ((b.value - a.value) * (position - a.position)) / (b.position - a.position) + a.value;
}

double taperStepLookup(const TaperTable& t, double key)
{
    if (t.count <= 0)
        return 0.0;
    // first point at or above the key
    const int first = searchPoints(t, [&](double p) { return key > p; });
    if (first == t.count)
        return t.points[t.count - 1].value;
    return t.points[first].value;
}
}   // namespace ampsim
