#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <immintrin.h>
#include <limits>

// The module's level: a sample's magnitude (the larger of two channels) above the level
// replaces it, else the level falls toward it by level = e * p + d * level, e = 1 - d.
namespace levelFollower
{
// One step a sample over samples from .. to - 1; Flush sends a level under 1e-20 to zero.
template <bool Both, bool Flush>
__attribute__((always_inline)) inline float steps(float level, const float* l, const float* r, int from, int to,
                                                  float d) noexcept
{
    const float e = 1.0f - d;
    float L = level;
#pragma GCC unroll 8
    for (int i = from; i < to; ++i)
    {
        float p = std::abs(l[i]);
        if constexpr (Both)
            p = std::max(p, std::abs(r[i]));
        // a peak above the level is the rarer case: the fall's path laid out straight
        if (__builtin_expect(! (p > L), 1))
            p = e * p + d * L;
        // flushed to zero long before it turns subnormal; rounding against an offset here would
        // stop the decay near -90 dBFS, above the floor, and the module would never sleep
        if constexpr (Flush)
            L = p >= 1e-20f ? p : 0.0f;
        else
            L = p;
    }
    return L;
}

// A bound the level keeps over Turn falls (Turn a power of two): a fall keeps at least d
// (1 - 2^-24) of the level (e * p adds nothing negative), so Turn keep that to the Turn; the
// margin covers the rounding of the bound.
template <int Turn>
__attribute__((always_inline)) inline float boundFactor(float d) noexcept
{
    double q = static_cast<double>(d) * (1.0 - 0x1p-24);
    for (int s = 1; s < Turn; s *= 2)
        q *= q;
    return static_cast<float>(q * (1.0 - 1e-6));
}

// The falls of a turn whose magnitudes none replaces, from the products e * p stored in ep.
template <int Turn>
__attribute__((always_inline)) inline float fallRun(const float* ep, float L, float d) noexcept
{
#pragma GCC unroll 16
    for (int k = 0; k < Turn; ++k)
        L = ep[k] + d * L;
    return L;
}

// steps without the flush (for a level that stays far above 1e-20 over the n samples), eight
// samples a turn: where all eight magnitudes lie under a bound the level cannot fall below in
// eight steps (boundFactor), none can replace it, and the turn takes the falls without the
// comparisons. A NaN, an infinity or
// a magnitude near the level makes its turn take the comparing steps: the same values always.
template <bool Both>
__attribute__((always_inline)) inline float fallingSteps(float level, const float* l, const float* r, int n,
                                                         float d) noexcept
{
    if (! (d > 0.0f && d <= 1.0f))
        return steps<Both, false>(level, l, r, 0, n, d);
    const float factor = boundFactor<8>(d);
    const float e = 1.0f - d;
    const __m128 sign = _mm_set1_ps(-0.0f), ev = _mm_set1_ps(e);
    float L = level;
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m128 bound = _mm_set1_ps(L * factor);
        __m128 a = _mm_andnot_ps(sign, _mm_loadu_ps(l + i)), b = _mm_andnot_ps(sign, _mm_loadu_ps(l + i + 4));
        __m128 under = _mm_and_ps(_mm_cmple_ps(a, bound), _mm_cmple_ps(b, bound));
        if constexpr (Both)
        {
            // each channel compared on its own: a NaN on the left is not hidden by the max
            const __m128 c = _mm_andnot_ps(sign, _mm_loadu_ps(r + i)), f = _mm_andnot_ps(sign, _mm_loadu_ps(r + i + 4));
            under = _mm_and_ps(under, _mm_and_ps(_mm_cmple_ps(c, bound), _mm_cmple_ps(f, bound)));
            a = _mm_max_ps(a, c);
            b = _mm_max_ps(b, f);
        }
        if (_mm_movemask_ps(under) != 15)
        {
            L = steps<Both, false>(L, l, r, i, i + 8, d);
            continue;
        }
        alignas(16) float ep[8];
        _mm_store_ps(ep, _mm_mul_ps(ev, a));
        _mm_store_ps(ep + 4, _mm_mul_ps(ev, b));
        // the falls read the products back from memory: taking them out of the lanes costs more
        asm("" : "+m"(ep));
        L = fallRun<8>(ep, L, d);
    }
    return steps<Both, false>(L, l, r, i, n, d);
}

// A decay a sample with what the AVX turns take from it (for d in (0, 1]), worked out once, and the
// largest fraction of the level a step loses: a step keeps at least d of it less a rounding (a rise
// only lifts it). Infinite for a decay outside (0, 1], which the turns do not take.
struct fall
{
    float d = 0.0f, e = 1.0f, bound16 = 0.0f;
    double loss = std::numeric_limits<double>::infinity();
    fall() = default;
    explicit fall(float decay) noexcept
        : d(decay), e(1.0f - decay), bound16(boundFactor<16>(decay)),
          loss(decay > 0.0f && decay <= 1.0f ? static_cast<double>(1.0f - decay) + 6e-8
                                             : std::numeric_limits<double>::infinity())
    {
    }
};

// fallingSteps compiled for AVX (taken where the processor has it): sixteen samples a turn in
// eight-float vectors, the bound the level keeps over sixteen falls (one comparison and one
// product store for eight samples, not two), then fallingSteps' turns over the rest. Which
// turns compare changes nothing: every turn gives the values of one comparing step a sample.
// The decay lies in (0, 1].
template <bool Both>
__attribute__((target("avx"))) inline float fallingStepsAvx(float level, const float* l, const float* r, int n,
                                                            const fall& decay) noexcept
{
    const float d = decay.d, factor = decay.bound16;
    const __m256 sign = _mm256_set1_ps(-0.0f), ev = _mm256_broadcast_ss(&decay.e);
    float L = level;
    // the turns' ends, met by an offset that counts up to zero: one add and branch a turn
    const int whole = n & ~15;
    const float* const lEnd = l + whole;
    const float* const rEnd = Both ? r + whole : r;
    for (std::ptrdiff_t i = -whole; i != 0; i += 16)
    {
        const __m256 bound = _mm256_set1_ps(L * factor);
        __m256 a = _mm256_andnot_ps(sign, _mm256_loadu_ps(lEnd + i)),
               b = _mm256_andnot_ps(sign, _mm256_loadu_ps(lEnd + i + 8));
        __m256 under = _mm256_and_ps(_mm256_cmp_ps(a, bound, _CMP_LE_OS), _mm256_cmp_ps(b, bound, _CMP_LE_OS));
        if constexpr (Both)
        {
            const __m256 c = _mm256_andnot_ps(sign, _mm256_loadu_ps(rEnd + i)),
                         f = _mm256_andnot_ps(sign, _mm256_loadu_ps(rEnd + i + 8));
            under = _mm256_and_ps(
                under, _mm256_and_ps(_mm256_cmp_ps(c, bound, _CMP_LE_OS), _mm256_cmp_ps(f, bound, _CMP_LE_OS)));
            a = _mm256_max_ps(a, c);
            b = _mm256_max_ps(b, f);
        }
        if (_mm256_movemask_ps(under) != 255)
        {
            L = steps<Both, false>(L, lEnd, rEnd, (int) i, (int) i + 16, d);
            continue;
        }
        alignas(32) float ep[16];
        _mm256_store_ps(ep, _mm256_mul_ps(ev, a));
        _mm256_store_ps(ep + 8, _mm256_mul_ps(ev, b));
        asm("" : "+m"(ep));
        L = fallRun<16>(ep, L, d);
    }
    // a block of whole turns (the usual host block) leaves no rest to set the narrower turns up for
    if (whole == n)
        return L;
    return fallingSteps<Both>(L, lEnd, rEnd, n - whole, d);
}
}   // namespace levelFollower
