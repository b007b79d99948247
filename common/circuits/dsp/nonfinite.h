#pragma once
#include "common/circuits/dsp/avxcopies.h"
#include <cstddef>
#include <cstring>

// Whether a block holds an infinity or a NaN. x * 0 is 0 for every finite x and NaN for the
// others, so a sum of those, a vector of lanes at a time, answers with no branch a sample (in
// any order: a sum of zeros is never NaN). The AVX copy (taken where dspHasAvx is set) sums
// eight lanes a vector.
// sum: what the lanes hold already
template <typename Lanes, int Channels>
__attribute__((always_inline)) inline bool holdsNonFiniteBody(const float* x, const float* y, int n, Lanes sum) noexcept
{
    constexpr int W = static_cast<int>(sizeof(Lanes) / sizeof(float));
    int i = 0;
    for (; i + W <= n; i += W)
    {
        Lanes v;
        std::memcpy(&v, x + i, sizeof v);
        if constexpr (Channels == 2)
        {
            Lanes w;
            std::memcpy(&w, y + i, sizeof w);
            sum += v * 0.0f + w * 0.0f;
        }
        else
            sum += v * 0.0f;
    }
    float s = 0.0f;
    for (int k = 0; k < W; ++k)
        s += sum[k];
    for (; i < n; ++i)
        s += Channels == 2 ? x[i] * 0.0f + y[i] * 0.0f : x[i] * 0.0f;
    return s != s;
}

// Two vectors a turn met by an offset that counts up to zero (one add and branch a turn), the rest
// as the body.
template <int Channels>
__attribute__((target("avx"))) inline bool holdsNonFiniteAvx(const float* x, const float* y, int n) noexcept
{
    using lanes = float __attribute__((vector_size(32)));
    const int whole = n > 0 ? n & ~15 : 0;
    const float* const xEnd = x + whole;
    const float* const yEnd = Channels == 2 ? y + whole : y;
    lanes sum {};
    for (std::ptrdiff_t i = -static_cast<std::ptrdiff_t>(whole); i != 0; i += 16)
    {
        lanes a, b;
        std::memcpy(&a, xEnd + i, sizeof a);
        std::memcpy(&b, xEnd + i + 8, sizeof b);
        if constexpr (Channels == 2)
        {
            lanes c, d;
            std::memcpy(&c, yEnd + i, sizeof c);
            std::memcpy(&d, yEnd + i + 8, sizeof d);
            sum += (a * 0.0f + c * 0.0f) + (b * 0.0f + d * 0.0f);
        }
        else
            sum += a * 0.0f + b * 0.0f;
    }
    return holdsNonFiniteBody<lanes, Channels>(xEnd, yEnd, n - whole, sum);
}

inline bool holdsNonFinite(const float* x, int n) noexcept
{
    using lanes = float __attribute__((vector_size(16)));
    return dspHasAvx ? holdsNonFiniteAvx<1>(x, nullptr, n) : holdsNonFiniteBody<lanes, 1>(x, nullptr, n, lanes {});
}

// The same answer for either of two channels, in one pass over both.
inline bool holdsNonFinite(const float* x, const float* y, int n) noexcept
{
    using lanes = float __attribute__((vector_size(16)));
    return dspHasAvx ? holdsNonFiniteAvx<2>(x, y, n) : holdsNonFiniteBody<lanes, 2>(x, y, n, lanes {});
}
