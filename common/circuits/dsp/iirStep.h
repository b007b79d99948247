#pragma once
#include "common/circuits/dsp/iirCascade.h"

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
