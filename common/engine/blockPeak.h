#pragma once
#include "common/circuits/dsp/avxcopies.h"
#include <juce_core/juce_core.h>
#include <cstddef>
#include <immintrin.h>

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

// minMax's range in eight-float vectors, two a turn, for a block of whole turns: where the block
// holds no NaN and neither end of its range is a zero, the range's ends are values no other
// sample has the bits of unless it is the same value, so any order finds the same ones. False
// (nothing written) otherwise: minMax's order decides then.
template <int channels>
__attribute__((target("avx"))) inline bool minMaxAvx(const float* const* x, int n, range* out) noexcept
{
    if (n < 16 || n % 16 != 0)
        return false;
    __m256 mn[channels], mx[channels];
    __m256 unordered = _mm256_setzero_ps();
    // the channels' ends, met by an offset that counts up to zero (one add and branch a turn)
    const float* end[channels];
    for (int c = 0; c < channels; ++c)
    {
        mn[c] = mx[c] = _mm256_loadu_ps(x[c]);
        end[c] = x[c] + n;
    }
    for (std::ptrdiff_t k = -static_cast<std::ptrdiff_t>(n); k != 0; k += 16)
        for (int c = 0; c < channels; ++c)
        {
            // the first turn reads its first vector again: min and max of a value with itself
            const __m256 a = _mm256_loadu_ps(end[c] + k), b = _mm256_loadu_ps(end[c] + k + 8);
            mn[c] = _mm256_min_ps(_mm256_min_ps(mn[c], a), b);
            mx[c] = _mm256_max_ps(_mm256_max_ps(mx[c], a), b);
            unordered = _mm256_or_ps(unordered, _mm256_cmp_ps(a, b, _CMP_UNORD_Q));
        }
    if (_mm256_movemask_ps(unordered) != 0)
        return false;
    range r[channels];
    for (int c = 0; c < channels; ++c)
    {
        // the lanes folded in halves (no NaN: any order gives the same ends)
        __m128 lo = _mm_min_ps(_mm256_castps256_ps128(mn[c]), _mm256_extractf128_ps(mn[c], 1));
        __m128 hi = _mm_max_ps(_mm256_castps256_ps128(mx[c]), _mm256_extractf128_ps(mx[c], 1));
        lo = _mm_min_ps(lo, _mm_movehl_ps(lo, lo));
        hi = _mm_max_ps(hi, _mm_movehl_ps(hi, hi));
        lo = _mm_min_ss(lo, _mm_shuffle_ps(lo, lo, 1));
        hi = _mm_max_ss(hi, _mm_shuffle_ps(hi, hi, 1));
        r[c] = { _mm_cvtss_f32(lo), _mm_cvtss_f32(hi) };
        if (r[c].lo == 0.0f || r[c].hi == 0.0f)
            return false;
    }
    for (int c = 0; c < channels; ++c)
        out[c] = r[c];
    return true;
}

// minMax, by minMaxAvx where the processor has AVX and the block allows it.
template <int channels>
inline void minMaxTaken(const float* const* x, int n, range* out) noexcept
{
    if (dspHasAvx && minMaxAvx<channels>(x, n, out))
        return;
    minMax<channels>(x, n, out);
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
    minMaxTaken<1>(&x, n, &r);
    return magnitude(r);
}

// The larger of the two channels' peaks, in one pass.
inline float peakOf(const float* x, const float* y, int n) noexcept
{
    if (n <= 0)
        return 0.0f;
    const float* ch[2] = { x, y };
    range r[2];
    minMaxTaken<2>(ch, n, r);
    return std::max(magnitude(r[0]), magnitude(r[1]));
}
}   // namespace blockPeak
