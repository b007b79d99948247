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
}   // namespace iirStepDetail

// Filters one sample (float or double) of one channel in place; cascades of other lengths
// than the common ones take processBlock.
template <int C, class P, int M, typename Sample>
__attribute__((always_inline)) inline void iirStep(iirCascadeFilter<C, P, M>& f, Sample& sample, int channel) noexcept
{
    using namespace iirStepDetail;
    constexpr int S = iirCascadeFilter<C, P, M>::maxSections;
    const double x = sample;
    switch (f.cascade.numSections)
    {
        case 0:
        case 1: sample = static_cast<Sample>(stepSections<1>(f, x, channel)); return;
        case 2:
            if constexpr (S >= 2)
            {
                sample = static_cast<Sample>(stepSections<2>(f, x, channel));
                return;
            }
            break;
        case 3:
            if constexpr (S >= 3)
            {
                sample = static_cast<Sample>(stepSections<3>(f, x, channel));
                return;
            }
            break;
        case 4:
            if constexpr (S >= 4)
            {
                sample = static_cast<Sample>(stepSections<4>(f, x, channel));
                return;
            }
            break;
        case 6:
            if constexpr (S >= 6)
            {
                sample = static_cast<Sample>(stepSections<6>(f, x, channel));
                return;
            }
            break;
        default: break;
    }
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
    constexpr int S = iirCascadeFilter<C, P, M>::maxSections;
    double a = x, b = y;
    const auto beside = [&](auto sections) __attribute__((always_inline))
    {
        stepSectionsBeside<decltype(sections)::value>(f, a, fChannel, g, b, gChannel);
        x = static_cast<Sample>(a);
        y = static_cast<Sample>(b);
    };
    switch (f.cascade.numSections)
    {
        case 0:
        case 1: return beside(std::integral_constant<int, 1> {});
        case 2:
            if constexpr (S >= 2)
                return beside(std::integral_constant<int, 2> {});
            break;
        case 3:
            if constexpr (S >= 3)
                return beside(std::integral_constant<int, 3> {});
            break;
        case 4:
            if constexpr (S >= 4)
                return beside(std::integral_constant<int, 4> {});
            break;
        case 6:
            if constexpr (S >= 6)
                return beside(std::integral_constant<int, 6> {});
            break;
        default: break;
    }
    iirStep(f, x, fChannel);
    iirStep(g, y, gChannel);
}
