#pragma once
#include <cstring>

// Whether a block holds an infinity or a NaN. x * 0 is 0 for every finite x and NaN for the
// others, so a sum of those, four lanes at a time, answers with no branch a sample.
inline bool holdsNonFinite(const float* x, int n) noexcept
{
    using lanes = float __attribute__((vector_size(16)));
    lanes sum {};
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        lanes v;
        std::memcpy(&v, x + i, sizeof v);
        sum += v * 0.0f;
    }
    float s = sum[0] + sum[1] + sum[2] + sum[3];
    for (; i < n; ++i)
        s += x[i] * 0.0f;
    return s != s;
}

// The same answer for either of two channels, in one pass over both.
inline bool holdsNonFinite(const float* x, const float* y, int n) noexcept
{
    using lanes = float __attribute__((vector_size(16)));
    lanes sum {};
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        lanes v, w;
        std::memcpy(&v, x + i, sizeof v);
        std::memcpy(&w, y + i, sizeof w);
        sum += v * 0.0f + w * 0.0f;
    }
    float s = sum[0] + sum[1] + sum[2] + sum[3];
    for (; i < n; ++i)
        s += x[i] * 0.0f + y[i] * 0.0f;
    return s != s;
}
