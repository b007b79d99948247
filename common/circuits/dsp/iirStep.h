#pragma once
#include "common/circuits/dsp/iirCascade.h"
#include <type_traits>

// One sample through a cascade, inlined into a per-sample caller: the call, the dispatch and
// the copies of a one-sample processBlock are gone, the operations and their order are those of
// processBlock (the same values).
namespace iirStepDetail
{
template <int N, int C, class P, int M>
__attribute__((always_inline)) inline double stepSections(iirCascadeFilter<C, P, M>& f, double x, int channel) noexcept
{
    double* h = f.history[channel];
    double& offset = f.state[channel].offset;
    offset = -offset;
    for (int k = 0; k < N; ++k)
    {
        const iirSection& s = f.sectionStorage[k];
        double* hk = h + 2 * k;
        double w = x - s.a1 * hk[0] - s.a2 * hk[1];
        if (k == 0)
            w = w + offset;
        x = s.b0 * w + s.b1 * hk[0] + s.b2 * hk[1];
        hk[1] = hk[0];
        hk[0] = w;
    }
    return x;
}

// stepSections on two cascades of one design side by side, f's in a vector's low lane and g's
// in its high lane: each lane does stepSections' operations in its order, so the values are the
// same. The coefficients are f's.
template <int N, int C, class P, int M>
__attribute__((always_inline)) inline void stepSectionsBeside(iirCascadeFilter<C, P, M>& f, double& x, int fChannel,
                                                              iirCascadeFilter<C, P, M>& g, double& y,
                                                              int gChannel) noexcept
{
    double* hf = f.history[fChannel];
    double* hg = g.history[gChannel];
    double& fOffset = f.state[fChannel].offset;
    double& gOffset = g.state[gChannel].offset;
    fOffset = -fOffset;
    gOffset = -gOffset;
    const __m128d offset = _mm_set_pd(gOffset, fOffset);
    __m128d v = _mm_set_pd(y, x);
    for (int k = 0; k < N; ++k)
    {
        const iirSection& s = f.sectionStorage[k];
        const __m128d h0 = _mm_loadh_pd(_mm_load_sd(hf + 2 * k), hg + 2 * k);
        const __m128d h1 = _mm_loadh_pd(_mm_load_sd(hf + 2 * k + 1), hg + 2 * k + 1);
        __m128d w = _mm_sub_pd(_mm_sub_pd(v, _mm_mul_pd(_mm_set1_pd(s.a1), h0)), _mm_mul_pd(_mm_set1_pd(s.a2), h1));
        if (k == 0)
            w = _mm_add_pd(w, offset);
        v = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(s.b0), w), _mm_mul_pd(_mm_set1_pd(s.b1), h0)),
                       _mm_mul_pd(_mm_set1_pd(s.b2), h1));
        _mm_storel_pd(hf + 2 * k + 1, h0);
        _mm_storeh_pd(hg + 2 * k + 1, h0);
        _mm_storel_pd(hf + 2 * k, w);
        _mm_storeh_pd(hg + 2 * k, w);
    }
    x = _mm_cvtsd_f64(v);
    y = _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
}

// Calls step with the common length n as a constant (1 for 0 and 1; 2, 3, 4 or 6 within the
// capacity S) and returns true, or returns false for the other lengths.
template <int S, typename Step>
__attribute__((always_inline)) inline bool onCommonLength(int n, Step&& step) noexcept
{
    const auto take = [&](auto sections) __attribute__((always_inline))
    {
        if constexpr (decltype(sections)::value > S)
            return false;
        else
        {
            step(sections);
            return true;
        }
    };
    switch (n)
    {
        case 0:
        case 1: return take(std::integral_constant<int, 1> {});
        case 2: return take(std::integral_constant<int, 2> {});
        case 3: return take(std::integral_constant<int, 3> {});
        case 4: return take(std::integral_constant<int, 4> {});
        case 6: return take(std::integral_constant<int, 6> {});
        default: return false;
    }
}
}   // namespace iirStepDetail

// Filters one sample (float or double) of one channel in place; cascades of other lengths
// than the common ones take processBlock.
template <int C, class P, int M, typename Sample>
__attribute__((always_inline)) inline void iirStep(iirCascadeFilter<C, P, M>& f, Sample& sample, int channel) noexcept
{
    using namespace iirStepDetail;
    const double x = sample;
    const auto step = [&](auto sections) __attribute__((always_inline))
    {
        sample = static_cast<Sample>(stepSections<decltype(sections)::value>(f, x, channel));
    };
    if (! onCommonLength<iirCascadeFilter<C, P, M>::maxSections>(f.cascade.numSections, step))
        f.processBlock(1, &sample, channel);
}

// iirStep on one sample of each of two cascades of one design (the same sections, as the
// oversampling wrapper's up and down filters are), run side by side: the same values as an
// iirStep on each. Other lengths than the common ones take iirStep on each.
template <int C, class P, int M, typename Sample>
__attribute__((always_inline)) inline void iirStepBeside(iirCascadeFilter<C, P, M>& f, Sample& x, int fChannel,
                                                         iirCascadeFilter<C, P, M>& g, Sample& y, int gChannel) noexcept
{
    using namespace iirStepDetail;
    const auto step = [&](auto sections) __attribute__((always_inline))
    {
        double a = x, b = y;
        stepSectionsBeside<decltype(sections)::value>(f, a, fChannel, g, b, gChannel);
        x = static_cast<Sample>(a);
        y = static_cast<Sample>(b);
    };
    if (onCommonLength<iirCascadeFilter<C, P, M>::maxSections>(f.cascade.numSections, step))
        return;
    iirStep(f, x, fChannel);
    iirStep(g, y, gChannel);
}
