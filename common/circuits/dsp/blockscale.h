#pragma once
#include "common/circuits/dsp/avxcopies.h"
#include <cstddef>
#include <cstring>
#include <type_traits>

// A block scaled by one gain, sample by sample in T: into another block or in place. Each has a copy compiled for AVX,
// taken where dspHasAvx is set: eight floats an instruction instead of four, the same products. GainFirst: the product
// written gain * x, as the callers that write it so have it.
namespace blockscale
{
template <bool GainFirst, typename T>
__attribute__((always_inline)) inline float scaledOne(float x, T g) noexcept
{
    return static_cast<float>(GainFirst ? g * static_cast<T>(x) : static_cast<T>(x) * g);
}

template <bool GainFirst, typename T>
__attribute__((always_inline)) inline void intoBody(float* out, const float* in, int count, T g) noexcept
{
    // two vectors a turn: the loop's count and branch once for both
#pragma GCC unroll 2
    for (int i = 0; i < count; ++i)
        out[i] = scaledOne<GainFirst>(in[i], g);
}

// out is in or apart from it. In float, two eight-float vectors a turn met by an offset that counts
// up to zero (one add and branch a turn), the rest as intoBody.
template <bool GainFirst, typename T>
__attribute__((target("avx"))) inline void intoAvx(float* out, const float* in, int count, T g) noexcept
{
    if constexpr (std::is_same_v<T, float>)
    {
        typedef float eight __attribute__((vector_size(32)));
        const int whole = count > 0 ? count & ~15 : 0;
        float* const outEnd = out + whole;
        const float* const inEnd = in + whole;
        for (std::ptrdiff_t i = -static_cast<std::ptrdiff_t>(whole); i != 0; i += 16)
        {
            eight a, b;
            std::memcpy(&a, inEnd + i, sizeof a);
            std::memcpy(&b, inEnd + i + 8, sizeof b);
            a = GainFirst ? g * a : a * g;
            b = GainFirst ? g * b : b * g;
            std::memcpy(outEnd + i, &a, sizeof a);
            std::memcpy(outEnd + i + 8, &b, sizeof b);
        }
        intoBody<GainFirst>(outEnd, inEnd, count - whole, g);
    }
    else
        intoBody<GainFirst>(out, in, count, g);
}

template <bool GainFirst, typename T>
inline void into(float* out, const float* in, int count, T g) noexcept
{
    if (dspHasAvx)
        return intoAvx<GainFirst>(out, in, count, g);
    intoBody<GainFirst>(out, in, count, g);
}

template <bool GainFirst, typename T>
inline void inPlace(float* x, int count, T g) noexcept
{
    into<GainFirst>(x, x, count, g);
}
}   // namespace blockscale
