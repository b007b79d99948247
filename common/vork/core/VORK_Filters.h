#pragma once
#include "common/vork/core/VORK_Smoothing.h"
#include "common/circuits/dsp/denormal.h"
#include <cmath>
#include <cstdint>
#include <numbers>

// The switchable filter blocks of the VORK models: a small section run per sample and
// a settings block whose designer (chosen once per mode change) writes its coefficients
// at control rate.
//
// Designers keep their inputs in the range where the designs are stable: the frequency
// strictly between 0 and half the sample rate, Q above 0. A design whose inputs are not
// numbers (a frequency, Q or gain of NaN, a sample rate not above 0) leaves the section's
// coefficients as they were.

// Second-order section, direct form II.
template <typename T>
struct VORK_BiquadSection
{
    T w1 = T(0), w2 = T(0);
    T a1 = T(0), a2 = T(0);
    T b0 = T(1), b1 = T(0), b2 = T(0);

    T process(T x) noexcept
    {
        const T w = denormalGuard(x - a1 * w1 - a2 * w2);
        const T y = b0 * w + b1 * w1 + b2 * w2;
        w2 = w1;
        w1 = w;
        return y;
    }
};

template <typename T>
struct VORK_FilterBlock
{
    using designFunction = void (*)(VORK_BiquadSection<T>&, const VORK_FilterBlock&);

    designFunction designer = nullptr;
    VORK_SmoothingCoefs<T> smoothing;
    VORK_WatchedValue<T> sampleRate { T(0) };
    VORK_WatchedValue<std::uint8_t> mode { std::uint8_t(0) };
    VORK_SmoothedParam<T> frequency { T(3500) };
    VORK_SmoothedParam<T> gain { T(1) };
    VORK_WatchedValue<T> q { T(0.7071067811865476) };
    VORK_WatchedValue<T> outputGain { T(1) };

    VORK_FilterBlock() = default;
    VORK_FilterBlock(T fs, std::uint8_t m, T f, T g, T Q, T out)
        : sampleRate(fs), mode(m), frequency(f), gain(g), q(Q), outputGain(out)
    {
    }

    static VORK_FilterBlock highPass(T fs, T f, T Q, T out) { return VORK_FilterBlock(fs, 1, f, T(0), Q, out); }
    static VORK_FilterBlock lowPass(T fs, T f, T Q, T out) { return VORK_FilterBlock(fs, 0, f, T(0), Q, out); }

    static void update(VORK_BiquadSection<T>& section, VORK_FilterBlock& block, std::uint64_t period);
    static void reset(VORK_BiquadSection<T>& section, VORK_FilterBlock& block);
    static void copyState(VORK_BiquadSection<T>& destination, const VORK_BiquadSection<T>& source);
    // The five coefficients only: a section following its redesigned partner keeps its history.
    static void copyCoefficients(VORK_BiquadSection<T>& destination, const VORK_BiquadSection<T>& source) noexcept
    {
        destination.a1 = source.a1;
        destination.a2 = source.a2;
        destination.b0 = source.b0;
        destination.b1 = source.b1;
        destination.b2 = source.b2;
    }
    static designFunction designerFor(std::uint8_t mode);

    static void designLowPass(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b);              // 0, 13..255
    static void designHighPass(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b);             // 1
    static void designBandPass(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b);             // 2
    static void designNotch(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b);                // 3
    static void designPeak(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b);                 // 4
    static void designLowShelf(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b);             // 5
    static void designHighShelf(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b);            // 6
    static void designAllPass(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b);              // 7
    static void designOnePoleLowPass(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b);       // 8
    static void designFirstOrderHighPass(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b);   // 9
    static void designMatchedLowPass(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b);       // 10
    static void designPassThrough(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b);          // 11
    static void designMute(VORK_BiquadSection<T>& s, const VORK_FilterBlock& b);                 // 12
};

// First-order section, direct form II.
template <typename T>
struct VORK_FirstOrderSection
{
    T s = T(0);
    T a1 = T(0);
    T b0 = T(1), b1 = T(0);

    T process(T x) noexcept
    {
        const T w = denormalGuard(x - a1 * s);
        const T y = b0 * w + b1 * s;
        s = w;
        return y;
    }
};

// The first-order high-pass of VORK_FirstOrderBlock's mode 1 computed as the input less
// its running mean, m += c ((x + x1) / 2 - m) with c = 1 - pole, so the states stay at the
// input's size. For a pole near 1: the direct form's state grows as the input's DC over
// c, and in single precision its rounding puts errors of 1e-3 on the output (2 Hz at
// 192 kHz with a DC of 0.4).
template <typename T>
struct VORK_HighPassSection
{
    T x1 = T(0), mean = T(0), c = T(0);

    void design(double fs, double f) noexcept
    {
        const double t = std::tan(std::numbers::pi * f / fs);
        c = static_cast<T>(2.0 * t / (1.0 + t));
        clear();
    }
    void clear() noexcept { x1 = mean = T(0); }
    T process(T x) noexcept
    {
        const T next = mean + c * ((x + x1) * T(0.5) - mean);
        // not denormalGuard: its rounding to 2^-27 would hold the mean at up to 6e-5 in
        // float once the input stops
        mean = std::fabs(next) < T(1e-30) ? T(0) : next;
        x1 = x;
        return x - mean;
    }
};

template <typename T>
struct VORK_FirstOrderBlock
{
    using designFunction = void (*)(VORK_FirstOrderSection<T>&, const VORK_FirstOrderBlock&);

    designFunction designer = nullptr;
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_WatchedValue<std::uint8_t> mode { std::uint8_t(0) };
    VORK_WatchedValue<T> frequency { T(1000) };
    VORK_WatchedValue<T> outputGain { T(1) };
    VORK_WatchedValue<T> shelfGain { T(1) };

    static VORK_FirstOrderBlock highShelf(T fs, T f, T shelfGain, T out);

    static void init(VORK_FirstOrderSection<T>& section, VORK_FirstOrderBlock& block);
    // The period is passed through and has no effect.
    static void update(VORK_FirstOrderSection<T>& section, VORK_FirstOrderBlock& block, std::uint64_t period);
    static designFunction designerFor(std::uint8_t mode);

    static void designLowPass(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock& b);           // 0, 10..255
    static void designHighPass(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock& b);          // 1
    static void designLowShelf(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock& b);          // 2
    static void designHighShelf(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock& b);         // 3
    static void designLowPassTan(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock& b);        // 4
    static void designMatchedLowPass(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock& b);    // 5
    static void designInverseLowPass(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock& b);    // 6
    static void designInverseLowShelf(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock& b);   // 7
    static void designPassThrough(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock& b);       // 8
    static void designMute(VORK_FirstOrderSection<T>& s, const VORK_FirstOrderBlock& b);              // 9
};

// One-pole lowpass y = b0 x - a1 y.
template <typename T>
struct VORK_OnePoleSection
{
    T s = T(0);
    T b0 = T(1);
    T a1 = T(0);

    T process(T x) noexcept
    {
        s = denormalGuard(b0 * x - a1 * s);
        return s;
    }
};

template <typename T>
struct VORK_OnePoleLowpass
{
    T sampleRateTarget = T(44100), sampleRateCurrent = T(44100);
    bool reset = true;
    T cutoffTarget = T(1000), cutoffCurrent = T(1000);
    bool cutoffChanged = true;
    T gainTarget = T(1), gainCurrent = T(1);
    bool gainChanged = true;

    // The period is passed through and has no effect.
    static void update(VORK_OnePoleSection<T>& section, VORK_OnePoleLowpass& block, std::uint64_t period = 0);
};

extern template struct VORK_FilterBlock<float>;
extern template struct VORK_FilterBlock<double>;
extern template struct VORK_FirstOrderBlock<float>;
extern template struct VORK_FirstOrderBlock<double>;
extern template struct VORK_OnePoleLowpass<float>;
extern template struct VORK_OnePoleLowpass<double>;
