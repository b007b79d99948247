#pragma once
#include "common/vork/core/VORK_ControlChecks.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include "common/vork/core/VORK_Tables.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

// What the VORK drive, boost and fuzz pedals share: the bank of thirteen transfer
// curves with its selection record, the knob curves held as data, and the small
// control-step helpers every pedal runs.

// ---------------------------------------------------------------- transfer curves

template <typename T>
struct VORK_ShaperCurve
{
    T samples[1024] {};
    T xMin = T(-1);
    T xMax = T(1);
};

constexpr int vorkShaperCurveCount = 13;

// The bank of one precision, built once on first use (the float bank holds the double
// values rounded).
template <typename T>
const std::array<VORK_ShaperCurve<T>, vorkShaperCurveCount>& vorkShaperBank();

// Which bank curve fills a table and how it is driven.
template <typename T>
struct VORK_ShaperSelect
{
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_WatchedValue<std::int32_t> curve { 0 };
    VORK_WatchedValue<T> bias { T(0) };
    VORK_WatchedValue<bool> removeDC { false };
    VORK_WatchedValue<T> drive { T(1) };
    VORK_WatchedValue<T> outputGain { T(1) };

    // Value and current of every entry, every flag raised.
    void assign(T fs, std::int32_t c, T b, bool dc, T d, T g) noexcept;

    // Rebuilds the table when any entry is flagged; an index outside 1..12 selects curve 0.
    static void update(VORK_Table1024<T>& table, VORK_ShaperSelect& settings, std::uint64_t period = 1) noexcept;
};

// A table built at once from a bank curve with its offset at the bias removed.
template <typename T>
void vorkBuildShaper(VORK_Table1024<T>& table, T fs, std::int32_t curve, T bias, T drive, T outputGain) noexcept;

template <typename T>
inline void vorkBuildShaper(VORK_AntiAliasedTable<T>& table, T fs, std::int32_t curve, T bias, T drive,
                            T outputGain) noexcept
{
    vorkBuildShaper(static_cast<VORK_Table1024<T>&>(table), fs, curve, bias, drive, outputGain);
    table.integrate();
}

// The N inputs in double into v; false when the read has no last input or one of them is
// not finite (the per-sample read handles those).
template <std::size_t N, typename T>
inline bool vorkBlockUsable(const T* x, double* v, bool primed) noexcept
{
    double probe = 0.0;   // NaN once any input is infinite or NaN
    for (std::size_t k = 0; k < N; ++k)
    {
        v[k] = static_cast<double>(x[k]);
        probe += v[k] * 0.0;
    }
    return primed && probe == 0.0;
}

// First-order antiderivative anti-aliasing of a static curve given with its antiderivative
// (both in double, so the difference of two close values keeps its digits): the mean of
// the curve over the input's path since the last sample. A first sample after clear(), a
// path shorter than 1e-9 or an input that is not finite reads the curve itself.
template <typename T>
struct VORK_AntiAliasedCurve
{
    double previous = 0.0, previousIntegral = 0.0;
    bool primed = false;

    void clear() noexcept { primed = false; }

    template <typename Curve, typename Antiderivative>
    T process(T x, Curve&& curve, Antiderivative&& antiderivative) noexcept
    {
        const double v = static_cast<double>(x);
        if (! std::isfinite(v))
        {
            primed = false;
            return static_cast<T>(curve(v));
        }
        const double integral = antiderivative(v);
        const double d = v - previous;
        const double y = ! primed              ? curve(v)
                         : std::fabs(d) < 1e-9 ? curve(0.5 * (v + previous))
                                               : (integral - previousIntegral) / d;
        previous = v;
        previousIntegral = integral;
        primed = true;
        return static_cast<T>(y);
    }

    // process() over N inputs in time order, each step's division independent of the
    // others, for a curve given as a type with static curve and integral: called directly,
    // they inline (passed as function references they stay calls).
    template <std::size_t N, typename Curve>
    void processBlock(const T* x, T* y) noexcept
    {
        const auto curve = [](double v) { return Curve::curve(v); };
        const auto antiderivative = [](double v) { return Curve::integral(v); };
        double v[N + 1], integral[N + 1];
        v[0] = previous;
        integral[0] = previousIntegral;
        if (! vorkBlockUsable<N>(x, v + 1, primed))
        {
            for (std::size_t k = 0; k < N; ++k)
                y[k] = process(x[k], curve, antiderivative);
            return;
        }
        for (std::size_t k = 1; k <= N; ++k)
            integral[k] = antiderivative(v[k]);
        for (std::size_t k = 0; k < N; ++k)
        {
            const double d = v[k + 1] - v[k];
            y[k] = static_cast<T>(std::fabs(d) < 1e-9 ? curve(0.5 * (v[k + 1] + v[k]))
                                                      : (integral[k + 1] - integral[k]) / d);
        }
        previous = v[N];
        previousIntegral = integral[N];
    }
};

// Second-order antiderivative anti-aliasing of a static curve given with its first and
// second antiderivatives: the curve along the input's path over the last two samples,
// weighted by a triangle centred on the sample before (one sample of delay), as
// VORK_AntiAliasedTable2 does for a table. A path shorter than 1e-6 reads the curve at
// each half's centre of weight; a first sample after clear() or an input that is not
// finite reads the curve itself.
template <typename T>
struct VORK_AntiAliasedCurve2
{
    double previous = 0.0, previousIntegral = 0.0, previousIntegral2 = 0.0, rise = 0.0;
    bool primed = false;

    void clear() noexcept { primed = false; }

    template <typename Curve, typename Antiderivative, typename Antiderivative2>
    T process(T x, Curve&& curve, Antiderivative&& antiderivative, Antiderivative2&& antiderivative2) noexcept
    {
        const double v = static_cast<double>(x);
        if (! std::isfinite(v))
        {
            primed = false;
            return static_cast<T>(curve(v));
        }
        const double integral = antiderivative(v), integral2 = antiderivative2(v);
        double y;
        if (! primed)
        {
            y = curve(v);
            rise = 0.5 * y;
        }
        else
        {
            const double d = v - previous;
            double up, down;
            if (std::fabs(d) < 1e-6)
            {
                up = 0.5 * curve(previous + d * (2.0 / 3.0));
                down = 0.5 * curve(previous + d / 3.0);
            }
            else
            {
                const double r = 1.0 / d;   // one division: the read runs in tight loops
                up = (integral - (integral2 - previousIntegral2) * r) * r;
                down = (integral - previousIntegral) * r - up;
            }
            y = rise + down;
            rise = up;
        }
        previous = v;
        previousIntegral = integral;
        previousIntegral2 = integral2;
        primed = true;
        return static_cast<T>(y);
    }

    // process() over N inputs in time order, as VORK_AntiAliasedCurve::processBlock; the
    // type gives integral2 as well.
    template <std::size_t N, typename Curve>
    void processBlock(const T* x, T* y) noexcept
    {
        const auto curve = [](double v) { return Curve::curve(v); };
        const auto antiderivative = [](double v) { return Curve::integral(v); };
        const auto antiderivative2 = [](double v) { return Curve::integral2(v); };
        double v[N + 1], integral[N + 1], integral2[N + 1], up[N + 1], down[N];
        v[0] = previous;
        integral[0] = previousIntegral;
        integral2[0] = previousIntegral2;
        up[0] = rise;
        if (! vorkBlockUsable<N>(x, v + 1, primed))
        {
            for (std::size_t k = 0; k < N; ++k)
                y[k] = process(x[k], curve, antiderivative, antiderivative2);
            return;
        }
        for (std::size_t k = 1; k <= N; ++k)
        {
            integral[k] = antiderivative(v[k]);
            integral2[k] = antiderivative2(v[k]);
        }
        for (std::size_t k = 0; k < N; ++k)
        {
            const double d = v[k + 1] - v[k];
            if (std::fabs(d) < 1e-6)   // rare: a branch that guesses right
            {
                up[k + 1] = 0.5 * curve(v[k] + d * (2.0 / 3.0));
                down[k] = 0.5 * curve(v[k] + d / 3.0);
            }
            else
            {
                const double r = 1.0 / d;
                up[k + 1] = (integral[k + 1] - (integral2[k + 1] - integral2[k]) * r) * r;
                down[k] = (integral[k + 1] - integral[k]) * r - up[k + 1];
            }
        }
        for (std::size_t k = 0; k < N; ++k)
            y[k] = static_cast<T>(up[k] + down[k]);
        previous = v[N];
        previousIntegral = integral[N];
        previousIntegral2 = integral2[N];
        rise = up[N];
    }

    // The same step when the curve and both its antiderivatives are 0 at x and at the
    // last input, so along the whole path: only the last rising half is left.
    T processZero(T x) noexcept
    {
        const double y = rise;
        rise = 0.0;
        previous = static_cast<double>(x);
        previousIntegral = previousIntegral2 = 0.0;
        return static_cast<T>(y);
    }
};

// clamp(v, -1, 1) with its first and second antiderivatives (zero at v = 0), for the
// anti-aliased reads.
struct VORK_UnitClip
{
    static double curve(double v) noexcept { return std::clamp(v, -1.0, 1.0); }
    static double integral(double v) noexcept { return std::fabs(v) <= 1.0 ? 0.5 * v * v : std::fabs(v) - 0.5; }
    static double integral2(double v) noexcept
    {
        const double a = std::fabs(v);
        const double f = a <= 1.0 ? a * a * a / 6.0 : 0.5 * a * a - 0.5 * a + 1.0 / 6.0;
        return v < 0.0 ? -f : f;
    }
};

// ---------------------------------------------------------------- knob curves

// One point of a knob curve; a point given in dB holds 10^(dB/20) evaluated in the
// precision of the curve, the others the value rounded to it.
struct VORK_CurvePoint
{
    double x;
    double y;
    double dB = std::numeric_limits<double>::quiet_NaN();
};

struct VORK_CurveDefinition
{
    const char* model;
    const char* name;
    std::vector<VORK_CurvePoint> points;
};

template <typename T>
VORK_BreakpointCurve<T> vorkMakeCurve(const VORK_CurveDefinition& definition);

// Every knob curve of the pedals, as data (VORK_DriveCurves.cpp).
const std::vector<VORK_CurveDefinition>& vorkDriveCurveDefinitions();

// The curve of a model by name, in precision T; built on first use, read-only after.
// An unknown name is a programming error and gives a flat curve at 0.
template <typename T>
const VORK_BreakpointCurve<T>& vorkDriveCurve(const char* model, const char* name);

// A pedal's record of its knob curves, made on first use and shared by every instance.
template <typename Curves>
const Curves& vorkCurvesOnce()
{
    static const Curves c;
    return c;
}

// ---------------------------------------------------------------- control helpers

// A glided control jumps onto its target (a rate change takes the knobs over whole).
template <typename T>
inline void vorkSettle(VORK_SmoothedParam<T>& p) noexcept
{
    p.takeOver();
}

// The glide coefficients for control period P, recomputed when P changed.
template <typename T>
inline void vorkGlideCoefficients(VORK_SmoothingCoefs<T>& c, T fs, std::uint64_t period, T seconds) noexcept
{
    if (c.period != period)
        VORK_SmoothingCoefs<T>::compute(c, fs, period, seconds);
}

// A first-order section designed at once (state cleared) from the given settings.
template <typename T>
void vorkFirstOrder(VORK_FirstOrderSection<T>& section, VORK_FirstOrderBlock<T>& block, T fs, std::uint8_t mode, T f,
                    T shelfGain, T outputGain);

template <typename T>
inline void vorkFirstOrder(VORK_FirstOrderSection<T>& section, T fs, std::uint8_t mode, T f)
{
    VORK_FirstOrderBlock<T> block;
    vorkFirstOrder(section, block, fs, mode, f, T(1), T(1));
}

// A biquad designed at once (state cleared) from the given settings.
template <typename T>
inline void vorkBiquad(VORK_BiquadSection<T>& section, VORK_FilterBlock<T>& block, T fs, std::uint8_t mode, T f, T gain,
                       T q, T outputGain)
{
    block = VORK_FilterBlock<T>(fs, mode, f, gain, q, outputGain);
    section.w1 = section.w2 = T(0);
    VORK_FilterBlock<T>::update(section, block, 1);
}

// A setting moved without a glide: replaced and marked only when it differs from the
// stored target, or the stored target from the stored current value.
template <typename Setting, typename T>
inline void vorkRetune(Setting& setting, T v) noexcept
{
    if (vorkDiffers(v, setting.target) || vorkDiffers(setting.target, setting.current))
        setting = Setting(v);
}

// A first-order high-pass at rest on a constant input x: its output is 0.
template <typename T>
inline void vorkRestHighPass(VORK_FirstOrderSection<T>& s, T x) noexcept
{
    s.s = x / (T(1) + s.a1);
}

// One-pole y = b0 x - a1 y with b0 = gain (1 - e), a1 = -e, e = exp(-2 pi f / fs).
template <typename T>
inline void vorkOnePole(VORK_OnePoleSection<T>& s, T f, T fs, T gain) noexcept
{
    const T e = std::exp(T(-2) * juce::MathConstants<T>::pi * f / fs);
    s.s = T(0);
    s.b0 = gain * (T(1) - e);
    s.a1 = -e;
}

// Sets the oversampler for fs and returns the rate its stage really runs at (the host
// rate when the pair of rates has no coefficient set).
template <typename T>
T vorkPrepareOversampler(VORK_Oversampler<T>& os, T fs);

// Refuses values that are not numbers: they would stay in the filter states.
template <typename T>
inline bool vorkUsable(T v) noexcept
{
    return std::isfinite(v);
}

extern template struct VORK_ShaperSelect<float>;
extern template struct VORK_ShaperSelect<double>;
