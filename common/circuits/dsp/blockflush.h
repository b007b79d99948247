#pragma once
#include "common/circuits/dsp/avxcopies.h"
#include <cstddef>
#include <cstring>

// (x + 0.1) - 0.1 over a block: what lies far below audibility becomes zero. Without fast-math
// (the build's flags) the compiler keeps both steps, so no volatile is needed and the loop runs
// on vectors; the AVX copy (taken where dspHasAvx is set) eight samples a vector, the same sums.
__attribute__((always_inline)) inline void flushFarBelowAudibilityBody(float* x, int n) noexcept
{
    // two vectors a turn: the loop's count and branch once for both
#pragma GCC unroll 2
    for (int i = 0; i < n; ++i)
    {
        const float t = x[i] + 0.1f;
        x[i] = t - 0.1f;
    }
}

// two eight-float vectors a turn met by an offset that counts up to zero (one add and branch a
// turn), the rest as the body
__attribute__((target("avx"))) inline void flushFarBelowAudibilityAvx(float* x, int n) noexcept
{
    typedef float eight __attribute__((vector_size(32)));
    const int whole = n > 0 ? n & ~15 : 0;
    float* const end = x + whole;
    for (std::ptrdiff_t i = -static_cast<std::ptrdiff_t>(whole); i != 0; i += 16)
    {
        eight a, b;
        std::memcpy(&a, end + i, sizeof a);
        std::memcpy(&b, end + i + 8, sizeof b);
        const eight ta = a + 0.1f, tb = b + 0.1f;
        a = ta - 0.1f;
        b = tb - 0.1f;
        std::memcpy(end + i, &a, sizeof a);
        std::memcpy(end + i + 8, &b, sizeof b);
    }
    flushFarBelowAudibilityBody(end, n - whole);
}

inline void flushFarBelowAudibility(float* x, int n) noexcept
{
    if (dspHasAvx)
        return flushFarBelowAudibilityAvx(x, n);
    flushFarBelowAudibilityBody(x, n);
}
