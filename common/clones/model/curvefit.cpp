/*
 * Turns a short list of measured points into a smooth 101-entry curve that starts at 0 and stays
 * at or below it. fitTransferCurve drives the rest: CubicSpline resamples the points on an even
 * grid, two MAFilter passes in opposite directions smooth them, and a final scaling restores the
 * depth. CubicSpline::fit has to run before evaluate and MAFilter::setLength before processSample,
 * because the later call reads state the earlier one leaves.
 */
#include "common/clones/model/curvefit.h"

#include <algorithm>
#include <cmath>

// Each segment is stored around its left knot as value + b*h + c*h^2 + d*h^3 with h = x -
// knots[i]. Surplus entries of the longer list are dropped; equal knots would divide by zero.
template <typename T>
void CubicSpline<T>::fit(const std::vector<T>& x, const std::vector<T>& y, int fitKind)
{
    kind = fitKind;
    knots = x;
    values = y;
    const size_t n = std::min(knots.size(), values.size());
    knots.resize(n);
    values.resize(n);
    b.assign(n, T(0));
    c.assign(n, T(0));
    d.assign(n, T(0));
    c0 = 0;
    if (n < 2)
        return;   // one knot: a flat line at its value (none: 0)
    if (kind != hermite)
    {
        for (size_t i = 0; i + 1 < n; ++i)
            b[i] = (values[i + 1] - values[i]) / (knots[i + 1] - knots[i]);
        // No segment starts at the last knot, so it borrows the slope before it for evaluate to
        // extend past the end.
        b[n - 1] = b[n - 2];
        return;
    }
    for (size_t i = 1; i + 1 < n; ++i)
    {
        const T h = knots[i + 1] - knots[i], hl = knots[i] - knots[i - 1];
        // Slope at knot i of the parabola through it and its neighbours; with both gaps 1 it is
        // (values[i + 1] - values[i - 1]) / 2.
        b[i] = -h / (hl * (hl + h)) * values[i - 1] + (h - hl) / (hl * h) * values[i]
               + hl / (h * (hl + h)) * values[i + 1];
    }
    const T h0 = knots[1] - knots[0];
    // With three or more knots, this makes the second derivative at the first knot equal
    // leftValue; it needs b[1] from the loop above.
    b[0] = T(0.5) * (-b[1] - T(0.5) * leftValue * h0 + 3 * (values[1] - values[0]) / h0);
    const T hn = knots[n - 1] - knots[n - 2];
    b[n - 1] = T(0.5) * (3 * (values[n - 1] - values[n - 2]) / hn + T(0.5) * rightValue * hn - b[n - 2]);
    c[n - 1] = T(0.5) * rightValue;
    d[n - 1] = 0;
    for (size_t i = 0; i + 1 < n; ++i)
    {
        const T h = knots[i + 1] - knots[i];
        // c and d make the cubic meet the values and slopes at both ends of the segment, so
        // neighbouring pieces join smoothly.
        c[i] = (3 * (values[i + 1] - values[i]) / h - (2 * b[i] + b[i + 1])) / h;
        d[i] = T(((double(b[i + 1]) - double(b[i])) / (3 * double(h)) - 2.0 / 3.0 * double(c[i])) / double(h));
    }
    c0 = c[0];
}

template <typename T>
T CubicSpline<T>::evaluate(T x) const
{
    const size_t n = knots.size();
    if (n == 0)
        return 0;
    if (n == 1)
        return values[0];
    if (x < knots[0])
    {
        const T h = x - knots[0];
        return (c0 * h + b[0]) * h + values[0];
    }
    if (x > knots[n - 1])
    {
        const T h = x - knots[n - 1];
        return (c[n - 1] * h + b[n - 1]) * h + values[n - 1];
    }
    // The knot before the first one above x starts the segment. At the last knot h is 0, which
    // gives its value exactly.
    const size_t i = size_t(std::upper_bound(knots.begin(), knots.end(), x) - knots.begin()) - 1;
    const T h = x - knots[i];
    return ((d[i] * h + c[i]) * h + b[i]) * h + values[i];
}

template class CubicSpline<float>;
template class CubicSpline<double>;

namespace qevTQ
{
template <typename T>
bool MAFilter<T>::reset()
{
    if (items)
        std::fill(items.get(), items.get() + capacity, T(0));
    return true;
}

// The buffer is rounded up to a power of two so that indices wrap with a mask: n = 11 gives 16
// slots and mask 15. An unchanged size keeps the stored samples.
template <typename T>
void MAFilter<T>::setLength(unsigned n)
{
    length = n;
    int size = 1;
    while (unsigned(size) < n)
        size <<= 1;
    if (items && capacity == size)
        return;
    capacity = size;
    mask = size - 1;
    writeIndex = 0;
    items = std::make_unique<T[]>(size_t(size));
}

template <typename T>
T MAFilter<T>::processSample(T x)
{
    if (length == 0)
        return 0;
    if (items)
    {
        items[writeIndex] = x;
        writeIndex = (writeIndex + 1) & unsigned(mask);
    }
    T sum = 0;
    // Runs from newest to oldest; unsigned wrap and the mask turn index 0 - 1 into the last slot.
    // Slots not yet written count as zeros in the mean.
    if (items)
        for (unsigned k = 0; k < length; ++k)
            sum += items[(writeIndex - 1 - k) & unsigned(mask)];
    return sum / T(length);
}

template <typename T>
bool fitTransferCurve(const std::vector<CurvePoint<T>>& points, std::vector<T>& curve, T* speed)
{
    curve.clear();
    if (points.empty())
        return false;
    std::vector<T> x, y;
    for (const auto& p : points)
    {
        x.push_back(p.level);
        y.push_back(p.value);
    }
    CubicSpline<T> spline;
    spline.fit(x, y, CubicSpline<T>::straightLines);
    std::vector<T> raw(101), s1(101), s2(101), p(101);
    for (int i = 0; i <= 100; ++i)
        raw[size_t(i)] = spline.evaluate(T(i) / T(100));
    MAFilter<T> back, forward;
    back.setLength(11);
    forward.setLength(11);
    // Averaging backwards over i to i + 10, then forwards over i - 10 to i, cancels the lag and
    // centres the smoothing on i.
    for (int i = 100; i >= 0; --i)
        s1[size_t(i)] = back.processSample(raw[size_t(i)]);
    for (size_t i = 0; i <= 100; ++i)
        s2[i] = std::min(forward.processSample(s1[i]), T(0));
    const T h = s2[0];
    for (size_t i = 0; i <= 100; ++i)
        p[i] = std::min(s2[i] - h, T(0));
    // The backward pass starts on an empty buffer (s1[100] is raw[100] / 11), so the tail is held
    // at the last entry before it.
    for (size_t i = 90; i <= 100; ++i)
        p[i] = p[89];
    const T a = *std::min_element(raw.begin(), raw.end());
    const T bMin = *std::min_element(p.begin(), p.end());
    if (speed != nullptr)
    {
        *speed = 0;
        std::vector<double> k(101, 0.0);
        for (size_t i = 0; i <= 98; ++i)
        {
            const double second = double(raw[i + 2]) - 2 * double(raw[i + 1]) + double(raw[i]);
            const double span = double(raw[i + 2]) - double(raw[i]);
            // Curvature per grid step: a straight law gives 0, while a bend on a grid point from
            // slope 0 to -0.03 per step gives about 0.03, enough to set *speed.
            k[i + 1] = std::fabs(second) / std::pow(span * span + 1, 1.5);
        }
        double sum = 0;
        for (size_t i = 1; i <= 100; ++i)
            sum += (k[i - 1] + k[i]) / 2;
        if (sum > 0.025)
            *speed = 1;
    }
    // Smoothing flattens the dip, so the curve is scaled back to the raw minimum: -0.3 against
    // -0.24 gives 1.25. A nearly flat curve keeps 1 to avoid dividing by almost nothing.
    const T r = bMin > T(-1e-6) ? T(1) : a / bMin;
    curve.resize(101);
    for (size_t i = 0; i <= 100; ++i)
        curve[i] = std::min(T(0), r * p[i]);
    return true;
}

template class MAFilter<float>;
template class MAFilter<double>;
template bool fitTransferCurve(const std::vector<CurvePoint<float>>&, std::vector<float>&, float*);
template bool fitTransferCurve(const std::vector<CurvePoint<double>>&, std::vector<double>&, double*);
}   // namespace qevTQ
