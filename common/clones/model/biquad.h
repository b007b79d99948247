#pragma once

// The second- and fourth-order sections of the clone model. Outputs pass a guard that
// flushes values below half a unit in the last place of 0.1 (2^-28 in float, 2^-57 in
// double) to zero, so decaying filters never reach subnormal numbers. Larger values pass
// unchanged: rounding them onto that unit, as (v + 0.1) - 0.1 does, lets a slow section
// fed back with its own output hold a constant after its input stops.

#include "common/circuits/dsp/denormal.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace qevTQ
{
template <typename T>
inline T sectionGuard(T v)
{
    return denormalGuard(v, std::is_same_v<T, float> ? T(0x1p-28) : T(0x1p-57));
}

template <typename T>
struct Biquad
{
    // a0, a1, a2 feed-forward; b1, b2 feedback; two values the section never reads.
    std::array<T, 7> coefficients {};
    std::array<T, 4> state {};
    int32_t structure = 0;   // 0 direct, 1 canonical, 2 transposed direct, 3 transposed canonical
    T spare = 0;

    virtual ~Biquad() = default;
    virtual bool prepare(T /*sampleRate*/)
    {
        state = {};
        return true;
    }
    virtual void reset() { state = {}; }
    virtual T processSample(T x)
    {
        const T a0 = coefficients[0], a1 = coefficients[1], a2 = coefficients[2], b1 = coefficients[3],
                b2 = coefficients[4];
        auto& s = state;
        switch (structure)
        {
            case 0:
            {
                const T y = sectionGuard<T>(a0 * x + a1 * s[0] + a2 * s[1] - b1 * s[2] - b2 * s[3]);
                s[1] = s[0];
                s[0] = x;
                s[3] = s[2];
                s[2] = y;
                return y;
            }
            case 1:
            {
                const T w = x - b1 * s[0] - b2 * s[1];
                const T y = sectionGuard<T>(a0 * w + a1 * s[0] + a2 * s[1]);
                s[1] = s[0];
                s[0] = w;
                return y;
            }
            case 2:
            {
                const T w = x + s[2];
                const T y = sectionGuard<T>(a0 * w + s[0]);
                s[2] = s[3] - b1 * w;
                s[3] = -b2 * w;
                s[0] = s[1] + a1 * w;
                s[1] = a2 * w;
                return y;
            }
            case 3:
            {
                const T y = sectionGuard<T>(a0 * x + s[0]);
                s[0] = a1 * x - b1 * y + s[1];
                s[1] = a2 * x - b2 * y;
                return y;
            }
            default: return x;
        }
    }
};

// The fourth-order section. Its nine coefficients hold the direct form; a designer that
// knows the factors gives two second-order sections as well, and the section then runs as
// their cascade: the direct form of a low corner needs more precision than float has (its
// rounded poles sit on or outside the unit circle) and holds a level in silence even in
// double, where the cascade of the same transfer function decays to exactly 0.
template <typename T>
struct Biquad_DF4
{
    std::array<T, 9> coefficients {};   // a0 .. a4 feed-forward, b1 .. b4 feedback
    std::array<T, 8> state {};          // x1 .. x4, y1 .. y4
    std::array<Biquad<T>, 2> sections;
    bool cascaded = false;

    virtual ~Biquad_DF4() = default;
    virtual bool prepare(T /*sampleRate*/)
    {
        reset();
        return true;
    }
    virtual void reset()
    {
        state = {};
        for (auto& s : sections)
            s.reset();
    }
    // Each section's a0, a1, a2, b1, b2, in the transposed canonical form; the history stays.
    void setSections(const std::array<T, 5>& first, const std::array<T, 5>& second)
    {
        for (size_t i = 0; i < 5; ++i)
        {
            sections[0].coefficients[i] = first[i];
            sections[1].coefficients[i] = second[i];
        }
        sections[0].structure = sections[1].structure = 3;
        cascaded = true;
    }
    virtual T processSample(T x)
    {
        if (cascaded)
            return sections[1].processSample(sections[0].processSample(x));
        const auto& c = coefficients;
        auto& s = state;
        const T y = sectionGuard<T>(c[0] * x + c[1] * s[0] + c[2] * s[1] + c[3] * s[2] + c[4] * s[3] - c[5] * s[4]
                                    - c[6] * s[5] - c[7] * s[6] - c[8] * s[7]);
        s[3] = s[2];
        s[2] = s[1];
        s[1] = s[0];
        s[0] = x;
        s[7] = s[6];
        s[6] = s[5];
        s[5] = s[4];
        s[4] = y;
        return y;
    }
};
}   // namespace qevTQ
