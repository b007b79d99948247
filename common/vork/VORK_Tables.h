#pragma once
#include <cstdint>
#include <utility>
#include <vector>

// Sampled transfer tables, breakpoint curves and the oversampler coefficient sets
// shared by the VORK models. Lookups never read outside their samples.

template <typename T>
struct VORK_Table1024
{
    std::uint64_t pointCount = 0;      // samples in use, guard included
    T samples[1025] {};
    T lastIndex = T(0);
    T scale = T(0);
    T offset = T(0);

    // source: 1024 (build) or 256 (build256) values; step at least 1 (0 counts as 1)
    static VORK_Table1024 build(const T* source, T xMin, T xMax, T inputOffset, bool removeOffset, T inputGain,
                                T outputGain, std::uint64_t step);
    static VORK_Table1024 build256(const T* source, T xMin, T xMax, T inputOffset, bool removeOffset, T inputGain,
                                   T outputGain, std::uint64_t step);
};

template <typename T>
T lookupInterpolated(T x, const VORK_Table1024<T>& table) noexcept;

// (x, y) points by ascending x, each x once; static data built at start-up.
template <typename T>
struct VORK_BreakpointCurve
{
    std::vector<std::pair<T, T>> points;

    static T lookup(T x, const VORK_BreakpointCurve& curve) noexcept;
    static void insert(VORK_BreakpointCurve& curve, T x, T y);
};

template <typename T>
struct VORK_OversamplerRates
{
    T baseTarget = T(44100), baseCurrent = T(44100);
    bool baseChanged = true;
    T oversampledTarget = T(44100), oversampledCurrent = T(44100);
    bool oversampledChanged = true;
};

// A stage run at a multiple of the sample rate. After prepare, rates.oversampledCurrent
// is the rate the stage really runs at: a pair of rates without a coefficient set
// falls back to the base rate with one unity phase.
template <typename T>
struct VORK_Oversampler
{
    using coefficientSet = std::vector<std::vector<T>>;

    std::vector<T> samples;            // not used by prepare
    std::vector<T> phaseValues;        // the stage's outputs of the current sample
    coefficientSet upSet;
    coefficientSet downSet;
    std::vector<T> upGains, downGains; // the per-phase tap sums the models apply

    static coefficientSet filterSet(std::uint32_t fromRate, std::uint32_t toRate);
    static void prepare(VORK_Oversampler& os, VORK_OversamplerRates<T>& rates);

    std::size_t phaseCount() const noexcept { return upSet.size(); }

    // A cubic soft clip of x over the phases, each phase's output within about +-1/3.
    T processCubicClip(T x) noexcept
    {
        T y = T(0);
        for (std::size_t k = 0; k < upGains.size(); ++k)
        {
            const T c = x * upGains[k] < T(-2) ? T(-2) : (x * upGains[k] > T(2) ? T(2) : x * upGains[k]);
            const T g = (c - T(0.0833330005f) * c * c * c) * T(0.25);
            phaseValues[k] = g;
            y += g * downGains[k];
        }
        return y;
    }

    // One input sample through a stateful stage, once per phase.
    template <typename Stage>
    T process(T x, Stage&& stage)
    {
        T y = T(0);
        for (std::size_t k = 0; k < upGains.size(); ++k)
        {
            const T v = stage(x * upGains[k]);
            phaseValues[k] = v;
            y += v * downGains[k];
        }
        return y;
    }
};

// The oversampled rate a model asks for at a sample rate: x4, halved until it is at
// most 192000 (rates of the 48 kHz family) or 176400 (the others).
template <typename T>
T oversampledRateFor(T sampleRate) noexcept;

extern template struct VORK_Table1024<float>;
extern template struct VORK_Table1024<double>;
extern template struct VORK_BreakpointCurve<float>;
extern template struct VORK_BreakpointCurve<double>;
extern template struct VORK_Oversampler<float>;
extern template struct VORK_Oversampler<double>;
