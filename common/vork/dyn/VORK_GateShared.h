#pragma once
#include <algorithm>
#include <cmath>
#include <juce_core/juce_core.h>

// The coefficients the gate and the swell share.

// A polynomial that follows 1 - exp(-2 pi f / fs) for small f / fs.
template <typename T>
inline T vorkSmootherCoefficient(T f, T fs) noexcept
{
    const T x = f / fs;
    return ((x * x - x) * T(17.7) + T(2) * juce::MathConstants<T>::pi) * x;
}

// The step per sample of an attack of ms milliseconds (0 to 1000), at most a whole step.
template <typename T>
inline T vorkAttackStep(T ms, T fs) noexcept
{
    const T n = std::clamp(ms, T(0), T(1000)) * T(0.001) * fs;
    return n >= T(1) ? T(1) / n : T(1);
}

// The one-pole factor that falls to a tenth in ms milliseconds.
template <typename T>
inline T vorkEnvelopeCoefficient(T ms, T fs) noexcept
{
    return std::pow(T(0.1), T(1) / (ms * T(0.001) * fs));
}
