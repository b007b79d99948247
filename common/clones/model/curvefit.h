#pragma once

// Interpolating spline (straight lines or Hermite cubics), moving average, and the fit
// of a clone's measured bias law to its 101-entry table.

#include "common/clones/clonerecords.h"

#include <cstdint>
#include <memory>
#include <vector>

template <typename T>
class CubicSpline
{
public:
    enum Kind
    {
        straightLines = 10,
        hermite = 31
    };
    std::vector<T> knots, values, b, c, d;
    T c0 = 0;
    int kind = straightLines;
    int leftBoundary = 2, rightBoundary = 2;
    T leftValue = 0, rightValue = 0;

    // Knots strictly increasing.
    void fit(const std::vector<T>& x, const std::vector<T>& y, int fitKind);
    T evaluate(T x) const;
};

namespace qevTQ
{
template <typename T>
class MAFilter
{
public:
    virtual ~MAFilter() = default;
    virtual bool reset();
    virtual T processSample(T x);
    virtual bool isSpecial() const { return false; }

    void setLength(unsigned n);

    std::unique_ptr<T[]> items;
    unsigned writeIndex = 0;
    int capacity = 1024;
    int mask = 1023;
    unsigned length = 0;
};

// Points by level (abscissa) with their values; false for an empty list. curve gets
// 101 entries at the levels i/100; *speed becomes 1 when the raw law has a knee.
template <typename T>
bool fitTransferCurve(const std::vector<CurvePoint<T>>& points, std::vector<T>& curve, T* speed);
}   // namespace qevTQ
