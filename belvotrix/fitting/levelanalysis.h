#pragma once

// Choice of the reference level, a second level about 10 dB below it and the lower
// bound of the drive search, from the harmonic measures of a level series.

#include "belvotrix/fitting/captureresult.h"

#include <vector>

namespace qevTQ::fitting
{
struct LevelChoice
{
    int32_t reference = 0;
    int32_t second = 0;
    float bLower = 0.5f;
    float onsetDb = -1;
};

// data: step records and one analysed frame per step, softest first. bLower is the
// current bound, kept when no onset is found. Both indices are valid when there is a frame.
LevelChoice analyseLevels(const fit::StimCapData<float>& data, float bLower);

// Interpolation over increasing x: straight lines, or a natural cubic spline; outside
// the range the end segment is extended.
class CurveInterpolator
{
public:
    enum Kind
    {
        linear = 10,
        naturalSpline = 30
    };
    void setUp(const std::vector<double>& x, const std::vector<double>& y, Kind kind);
    double operator()(double at) const;

private:
    std::vector<double> xs, ys, second;
    Kind kind = linear;
};
}   // namespace qevTQ::fitting
