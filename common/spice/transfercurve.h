#pragma once
#include "common/circuits/dsp/alut.h"
#include <juce_core/juce_core.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Fitting the transfer curves that kernels play. A curve that a kernel may be evaluating
// is never cleared or refilled in place: the new curve is built in a copy and swapped in
// under the circuit's lock, so the audio thread sees the old or the new table, never a
// half-built one.

// Points the fit adds beyond the measured ones for these buildSpline flags.
inline int curveExtensionPoints(int flags)
{
    constexpr int linearKind = 0x10, akimaKind = 0x08, extendFlat = 0x04, extendLinear = 0x40;
    int n = 0;
    if (flags & extendLinear)
        n += 4;
    if (flags & extendFlat)
        n += (flags & (linearKind | akimaKind)) ? 4 : 6;
    return n;
}

// Indices of at most `limit` of n measured points, spread evenly, first and last kept.
inline std::vector<int> pickCurvePoints(int n, int limit)
{
    std::vector<int> picked;
    if (n <= 0 || limit <= 0)
        return picked;
    if (n <= limit)
    {
        for (int i = 0; i < n; ++i)
            picked.push_back(i);
        return picked;
    }
    if (limit == 1)
        return { 0 };
    for (int k = 0; k < limit; ++k)
    {
        const int i = (int) ((long long) k * (n - 1) / (limit - 1));
        if (picked.empty() || picked.back() != i)
            picked.push_back(i);
    }
    return picked;
}

// Fits the measured points (distinct x, in any order) into `live` with buildSpline's flags
// and gain. More points than the table holds together with its extension are thinned evenly,
// so the extension points always fit. Returns buildSpline's result (1: no points, `live`
// untouched).
//
// The points go in sorted by x: buildSpline continues the curve from the first and the last
// point it holds, and an adaptive sweep that steps back and retries ends somewhere inside its
// range. Continued from there, the true end segment keeps its slope and the end cubic runs off
// without bound, so an overdriven stage would play far beyond its supply. Points that are not
// numbers are left out; they would spoil the whole fit.
template <typename T, int N>
int fitTransferCurve(alut<T, N>& live, const std::vector<double>& x, const std::vector<double>& y, int flags,
                     float gain, juce::CriticalSection* lock)
{
    const size_t n = std::min(x.size(), y.size());
    std::vector<size_t> order;
    order.reserve(n);
    for (size_t i = 0; i < n; ++i)
        if (std::isfinite(x[i]) && std::isfinite(y[i]))
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return x[a] < x[b]; });

    const int room = (N - 1) - curveExtensionPoints(flags);
    auto fresh = std::make_unique<alut<T, N>>();
    for (int k : pickCurvePoints((int) order.size(), room))
        fresh->addPoint(x[order[(size_t) k]], y[order[(size_t) k]]);
    const int result = fresh->buildSpline(flags, gain);
    if (result == 1)
        return result;
    if (lock != nullptr)
    {
        const juce::ScopedLock sl(*lock);
        live = *fresh;
    }
    else
        live = *fresh;
    return result;
}

// Adds `sagged` (the curve of the same stage at a sagged supply) as the second curve of
// `live`, for the blended evaluation.
template <typename T, int N>
void mergeSaggedCurve(alut<T, N>& live, alut<T, N>& sagged, juce::CriticalSection* lock)
{
    auto fresh = std::make_unique<alut<T, N>>();
    auto copyLive = [&] { *fresh = live; };
    if (lock != nullptr)
    {
        const juce::ScopedLock sl(*lock);
        copyLive();
    }
    else
        copyLive();
    fresh->setSecondCurveFrom(sagged);
    if (lock != nullptr)
    {
        const juce::ScopedLock sl(*lock);
        live = *fresh;
    }
    else
        live = *fresh;
}
