#pragma once
#include "common/circuits/dsp/denormal.h"
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

// The small blocks the qevRD amplifier stages are built from: glided controls, a
// click-free bypass switch, a peak meter and a clamped range map.
namespace qevRD
{
template <typename T>
constexpr T smoothEpsilon = std::is_same_v<T, float> ? T(1.1920928955078125e-7) : T(2.220446049250313e-16);

// The sections' guard: values far below audibility become 0, all others pass unchanged.
// (The add-and-subtract flush would round every float output to 2^-27 and let a slow
// section fed back with its own output hold a level after the input stops.)
template <typename T>
inline T clearTiny(T y) noexcept
{
    return std::fabs(y) < T(1.0e-30) ? T(0) : y;
}

template <typename T>
inline bool differs(T x, T y) noexcept
{
    if constexpr (std::is_floating_point_v<T>)
        return std::fabs(x - y) >= smoothEpsilon<T>;
    else
        return x != y;
}

template <typename T>
inline bool differsMore(T x, T y) noexcept
{
    if constexpr (std::is_floating_point_v<T>)
        return std::fabs(x - y) > smoothEpsilon<T>;
    else
        return x != y;
}

// A control value that glides to a new target at control rate; with smoothing off it
// takes a new value at the next step. T may be float, double, int or bool.
template <typename T>
struct SmoothedParam
{
    bool smoothing = true;
    T current {}, target {}, lastTarget {};
    bool changed = true;
    std::uint64_t stepsLeft = 0, controlPeriod = 0, rampLength = 0;
    T a {}, b {};

    SmoothedParam(T initial, bool smooth) noexcept
        : smoothing(smooth), current(initial), target(initial), lastTarget(initial)
    {
    }

    // One eighth of a second of control ticks of 4 samples.
    void prepare(double sampleRate) noexcept
    {
        if constexpr (std::is_floating_point_v<T>)
        {
            const double n = std::round(sampleRate * 0.03125);
            rampLength = n >= 1.0 ? static_cast<std::uint64_t>(n) : 1u;
            a = static_cast<T>(std::exp(-2.0 * M_PI / static_cast<double>(rampLength)));
            b = T(1) - a;
        }
        controlPeriod = 4;
    }

    void setTarget(T value, bool flag = true) noexcept
    {
        if (smoothing)
        {
            if (differs(value, target))
            {
                target = value;
                changed = flag;
            }
        }
        else if (differs(current, value))
        {
            current = target = value;
            changed = flag;
        }
    }

    bool step() noexcept
    {
        if (! changed)
            return false;
        if (! smoothing)
        {
            current = target;
            changed = false;
            return true;
        }
        if (stepsLeft == 0 || differsMore(target, lastTarget))
        {
            lastTarget = target;
            stepsLeft = differs(target, current) ? std::max<std::uint64_t>(rampLength, 1u) : 1u;
        }
        const auto n = stepsLeft--;
        if (n == 1)
        {
            current = target;
            changed = false;
        }
        else if constexpr (std::is_same_v<T, bool>)
            current = current || target;
        else
            current = static_cast<T>(a * current + b * target);
        return true;
    }
};

using SmoothedSwitch = SmoothedParam<bool>;

// A linear crossfade between an effect path and the dry signal.
template <typename T>
class SmoothBypassSwitch
{
public:
    virtual ~SmoothBypassSwitch() = default;

    std::function<T(T)> effect;
    std::function<void(T&)> monoEffect;
    std::function<void(T&, T&)> stereoEffect;
    bool direction = false;   // true: fading towards the dry path
    bool finished = true;     // only the dry path runs
    T fadeTimeMs = T(30), sampleRate = T(0), step = T(0);
    T dryGain = T(1), wetGain = T(0), dryFactor = T(1), wetFactor = T(1);

    void setEffect(std::function<T(T)> f) { effect = std::move(f); }

    // Fade time, rate and the gain step of one sample.
    void configure(T rate, T fadeMs) noexcept
    {
        fadeTimeMs = fadeMs;
        sampleRate = rate;
        step = rate > T(0) ? T(1) / (fadeMs * T(0.001) * rate) : T(1);
    }

    void placeAtRest(bool on) noexcept
    {
        finished = ! on;
        direction = ! on;
        dryGain = on ? T(0) : T(1);
        wetGain = on ? T(1) : T(0);
    }

    void switchTo(bool on) noexcept
    {
        direction = ! on;
        finished = false;
    }

    T process(T x)
    {
        if (finished || ! effect)
            return x * dryFactor;
        const T e = effect(x);
        const T out = dryGain * dryFactor * x + wetGain * wetFactor * e;
        advanceRamp();
        return out;
    }

    void advanceRamp() noexcept
    {
        if (direction)
        {
            dryGain += step;
            wetGain -= step;
            if (dryGain >= T(1))
                finished = true;
        }
        else
        {
            dryGain -= step;
            wetGain += step;
        }
        dryGain = std::min(std::max(dryGain, T(0)), T(1));
        wetGain = std::min(std::max(wetGain, T(0)), T(1));
    }
};

// A peak follower: 99 % of a rise in 50 ms, of a fall in 750 ms; level within [0, 1].
template <typename T>
class MeterDetector
{
public:
    virtual ~MeterDetector() = default;

    virtual bool prepare(T rate)
    {
        level = T(0);
        attackMs = T(50);
        releaseMs = T(750);
        sampleRate = rate;
        attackCoef = static_cast<T>(std::exp(-4.605170185988092 / (0.05 * rate)));
        releaseCoef = static_cast<T>(std::exp(-4.605170185988092 / (0.75 * rate)));
        return true;
    }
    virtual void reset() { level = T(0); }

    T processSample(T x) noexcept
    {
        const T r = std::fabs(x);
        const T c = r > level ? attackCoef : releaseCoef;
        T v = denormalGuard(c * (level - r) + r);
        v = std::min(std::max(v, T(0)), T(1));
        level = v;
        return v;
    }

    T attackMs = T(0), releaseMs = T(0), attackCoef = T(0), releaseCoef = T(0), sampleRate = T(0), level = T(0);
};

// value held to [lo, hi] and mapped onto [outLo, outHi] (outLo may be the larger).
inline double mapClamped(double& value, double lo, double hi, double outLo, double outHi) noexcept
{
    value = std::min(value, hi);
    value = (std::max(value, lo) - lo) / (hi - lo) * (outHi - outLo) + outLo;
    return value;
}

// Five-point table over a knob in [0, 1].
template <typename T>
inline T fivePoint(const double (&v)[5], T k) noexcept
{
    k = std::min(std::max(k, T(0)), T(1));
    if (! (k == k))
        k = T(0);
    const T p = T(4) * k;
    const int i = static_cast<int>(std::floor(p));
    if (i >= 4)
        return static_cast<T>(v[4]);
    return static_cast<T>(v[i] + (static_cast<double>(p) - i) * (v[i + 1] - v[i]));
}

// A finite value held to [lo, hi]; anything else is refused (false).
template <typename T>
inline bool heldIn(T& v, T lo, T hi) noexcept
{
    if (! std::isfinite(v))
        return false;
    v = std::min(std::max(v, lo), hi);
    return true;
}
}   // namespace qevRD
