#include "common/circuits/dsp/iirStretch.h"
#include <emmintrin.h>

namespace
{
// One section over the stretch, its coefficients and histories in locals; First adds the
// cascade's offset, negated before each sample.
template <bool First>
__attribute__((always_inline)) inline void runOne(const iirSection& s, double* h, double& offset, double* x,
                                                  int count) noexcept
{
    const double a1 = s.a1, a2 = s.a2, b0 = s.b0, b1 = s.b1, b2 = s.b2;
    double h0 = h[0], h1 = h[1], o = offset;
    for (int i = 0; i < count; ++i)
    {
        double w = x[i] - a1 * h0 - a2 * h1;
        if constexpr (First)
        {
            o = -o;
            w = w + o;
        }
        x[i] = b0 * w + b1 * h0 + b2 * h1;
        h1 = h0;
        h0 = w;
    }
    h[0] = h0;
    h[1] = h1;
    if constexpr (First)
        offset = o;
}

// Sections s and t (the next) over the stretch, t one sample behind s in the high lane: each
// lane takes runOne's operations in its order. h holds s's h0, h1 then t's.
template <bool First>
__attribute__((always_inline)) inline void runPair(const iirSection& s, const iirSection& t, double* h, double& offset,
                                                   double* x, int count) noexcept
{
    if (count < 2)
    {
        runOne<First>(s, h, offset, x, count);
        runOne<false>(t, h + 2, offset, x, count);
        return;
    }
    // s alone on the first sample
    double o = offset;
    double w0 = x[0] - s.a1 * h[0] - s.a2 * h[1];
    if constexpr (First)
    {
        o = -o;
        w0 = w0 + o;
    }
    const double y0 = s.b0 * w0 + s.b1 * h[0] + s.b2 * h[1];
    const __m128d a1 = _mm_set_pd(t.a1, s.a1), a2 = _mm_set_pd(t.a2, s.a2);
    const __m128d b0 = _mm_set_pd(t.b0, s.b0), b1 = _mm_set_pd(t.b1, s.b1), b2 = _mm_set_pd(t.b2, s.b2);
    __m128d h0 = _mm_set_pd(h[2], w0), h1 = _mm_set_pd(h[3], h[0]);
    __m128d y = _mm_set_sd(y0);
    // the low lane's offset flips each sample, the high lane's stays -0.0
    __m128d off = _mm_set_pd(-0.0, o);
    const __m128d flip = _mm_set_pd(0.0, -0.0);
    for (int i = 1; i < count; ++i)
    {
        // the sample in the low lane, s's value of the sample before in the high
        const __m128d in = _mm_unpacklo_pd(_mm_load_sd(x + i), y);
        __m128d w = _mm_sub_pd(_mm_sub_pd(in, _mm_mul_pd(a1, h0)), _mm_mul_pd(a2, h1));
        if constexpr (First)
        {
            off = _mm_xor_pd(off, flip);
            w = _mm_add_pd(w, off);
        }
        y = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, w), _mm_mul_pd(b1, h0)), _mm_mul_pd(b2, h1));
        h1 = h0;
        h0 = w;
        _mm_storeh_pd(x + i - 1, y);
    }
    // t alone on the last sample
    const double g0 = _mm_cvtsd_f64(_mm_unpackhi_pd(h0, h0)), g1 = _mm_cvtsd_f64(_mm_unpackhi_pd(h1, h1));
    const double w = _mm_cvtsd_f64(y) - t.a1 * g0 - t.a2 * g1;
    x[count - 1] = t.b0 * w + t.b1 * g0 + t.b2 * g1;
    h[0] = _mm_cvtsd_f64(h0);
    h[1] = _mm_cvtsd_f64(h1);
    h[2] = w;
    h[3] = g0;
    if constexpr (First)
        offset = _mm_cvtsd_f64(off);
}

__attribute__((always_inline)) inline void runSections(const iirSection* sections, int numSections, double* history,
                                                       double& offset, double* x, int count) noexcept
{
    if (count <= 0 || numSections <= 0)
        return;
    int k = 0;
    if (numSections >= 2)
    {
        runPair<true>(sections[0], sections[1], history, offset, x, count);
        k = 2;
    }
    else
    {
        runOne<true>(sections[0], history, offset, x, count);
        k = 1;
    }
    for (; k + 1 < numSections; k += 2)
        runPair<false>(sections[k], sections[k + 1], history + 2 * k, offset, x, count);
    if (k < numSections)
        runOne<false>(sections[k], history + 2 * k, offset, x, count);
}

__attribute__((target("avx"))) void runSectionsAvx(const iirSection* sections, int numSections, double* history,
                                                   double& offset, double* x, int count) noexcept
{
    runSections(sections, numSections, history, offset, x, count);
}
}   // namespace

void iirRunSections(const iirSection* sections, int numSections, double* history, double& offset, double* x,
                    int count) noexcept
{
    if (dspHasAvx)
        return runSectionsAvx(sections, numSections, history, offset, x, count);
    runSections(sections, numSections, history, offset, x, count);
}
