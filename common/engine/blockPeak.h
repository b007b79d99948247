#pragma once
#include <juce_core/juce_core.h>
#include <xmmintrin.h>

// The largest magnitude of a block, max(-min, max), as juce::FloatVectorOperations::findMinAndMax
// finds the range: its four lanes, the same min and max chains and reductions (so the same answer
// for infinities and NaNs), two vectors a turn; two channels may share the pass.
namespace blockPeak
{
struct range
{
    float lo, hi;
};

template <int channels>
inline void minMax(const float* const* x, int n, range* out) noexcept
{
    const int longOps = n / 4;
    if (longOps > 1)
    {
        __m128 mn[channels], mx[channels];
        for (int c = 0; c < channels; ++c)
            mn[c] = mx[c] = _mm_loadu_ps(x[c]);
        int k = 1;
        for (; k + 2 <= longOps; k += 2)
            for (int c = 0; c < channels; ++c)
            {
                const __m128 a = _mm_loadu_ps(x[c] + 4 * k), b = _mm_loadu_ps(x[c] + 4 * k + 4);
                mn[c] = _mm_min_ps(_mm_min_ps(mn[c], a), b);
                mx[c] = _mm_max_ps(_mm_max_ps(mx[c], a), b);
            }
        if (k < longOps)
            for (int c = 0; c < channels; ++c)
            {
                const __m128 a = _mm_loadu_ps(x[c] + 4 * k);
                mn[c] = _mm_min_ps(mn[c], a);
                mx[c] = _mm_max_ps(mx[c], a);
            }
        for (int c = 0; c < channels; ++c)
        {
            float l[4], h[4];
            _mm_storeu_ps(l, mn[c]);
            _mm_storeu_ps(h, mx[c]);
            float lo = juce::jmin(l[0], l[1], l[2], l[3]);
            float hi = juce::jmax(lo, juce::jmax(h[0], h[1], h[2], h[3]));
            for (int i = longOps * 4; i < n; ++i)
            {
                const float v = x[c][i];
                lo = juce::jmin(v, lo);
                hi = juce::jmax(lo, juce::jmax(v, hi));
            }
            out[c] = { lo, hi };
        }
        return;
    }
    for (int c = 0; c < channels; ++c)
    {
        if (n <= 0)
        {
            out[c] = { 0.0f, 0.0f };
            continue;
        }
        float lo = x[c][0], hi = lo;
        for (int i = 1; i < n; ++i)
        {
            const float v = x[c][i];
            if (hi < v)
                hi = v;
            if (v < lo)
                lo = v;
        }
        out[c] = { lo, hi };
    }
}

inline float magnitude(const range& r) noexcept
{
    return std::max(-r.lo, r.hi);
}

// Largest magnitude of n samples (0 for none).
inline float peakOf(const float* x, int n) noexcept
{
    if (n <= 0)
        return 0.0f;
    range r;
    minMax<1>(&x, n, &r);
    return magnitude(r);
}

// The larger of the two channels' peaks, in one pass.
inline float peakOf(const float* x, const float* y, int n) noexcept
{
    if (n <= 0)
        return 0.0f;
    const float* ch[2] = { x, y };
    range r[2];
    minMax<2>(ch, n, r);
    return std::max(magnitude(r[0]), magnitude(r[1]));
}
}   // namespace blockPeak
