#pragma once
#include "common/circuits/dsp/avxcopies.h"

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

__attribute__((target("avx"))) inline void flushFarBelowAudibilityAvx(float* x, int n) noexcept
{
    flushFarBelowAudibilityBody(x, n);
}

inline void flushFarBelowAudibility(float* x, int n) noexcept
{
    if (dspHasAvx)
        return flushFarBelowAudibilityAvx(x, n);
    flushFarBelowAudibilityBody(x, n);
}
