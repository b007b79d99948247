#pragma once
#include "common/circuits/dsp/iirCascade.h"

// A cascade run over a stretch of doubles section by section instead of sample by sample:
// each section's values are a function of the one before's values and its own history alone,
// so the values are those of stepping the whole cascade once a sample. Two sections at a time
// (four where the processor has AVX) run one sample apart in the lanes of a vector, each lane
// with the per-sample form's operations in its order (the other lanes add -0.0 where the first
// adds the offset, which changes no value). The histories and the offset are left as the per-sample form leaves them.
// history holds h0, h1 of each section in turn; offset is the first section's denormal offset.
void iirRunSections(const iirSection* sections, int numSections, double* history, double& offset, double* x,
                    int count) noexcept;

// The 2x oversampling wrapper's passes over n base-rate samples, with the values of
// iirRunSections on its stretch of doubles. Stuffed: each of n floats in, times 2 (in float) and
// then a zero, through the cascade, the 2n values out as floats. Odd: 2n floats in through the
// cascade, the second value of each pair out as a float (n). Three sections take them from the
// four-lane run as they come. The history values lie historyStride doubles apart (the
// wrapper's laned histories, one lane of each node; at most iirMaxStridedSections sections of
// them are run where the stride is not 1).
constexpr int iirMaxStridedSections = 8;
void iirRunStuffedToFloats(const iirSection* sections, int numSections, double* history, double& offset,
                           const float* in, float* out, int n, int historyStride = 1) noexcept;
void iirRunOddToFloats(const iirSection* sections, int numSections, double* history, double& offset, const float* in,
                       float* out, int n, int historyStride = 1) noexcept;

// Three sections' coefficients as the four-lane run lays them out, made where they are designed
// so that a pass reads them as they lie: rows a1, a2, b0, b1, b2, section k in lane k, the fourth
// lane +0.0 (the up pass's AVX2 form keeps that lane's values +0.0 by it).
struct iirThreeLanes
{
    alignas(32) double row[5][4] {};
};
void iirLayThreeLanes(const iirSection* sections, iirThreeLanes& lanes) noexcept;

// The two passes on three sections so laid out (the processor without AVX takes sections made
// from the lanes; with AVX2, the up pass shifts its lanes in one instruction on its zero steps),
// the histories one lane of the wrapper's laned ones (historyStride 2).
void iirRunStuffedToFloats(const iirThreeLanes& lanes, double* history, double& offset, const float* in, float* out,
                           int n) noexcept;
void iirRunOddToFloats(const iirThreeLanes& lanes, double* history, double& offset, const float* in, float* out,
                       int n) noexcept;

// iirRunSections on count floats widened to double, the values out as floats (in and out may
// be one stretch). Three or four sections take them from the four-lane run as they come, six
// (over at least six samples) from it and a two-lane run beside it in one pass.
void iirRunFloats(const iirSection* sections, int numSections, double* history, double& offset, const float* in,
                  float* out, int count) noexcept;

// Six sections' coefficients as the six-section float run lays them out, made where they are
// designed: rows a1, a2, b0, b1, b2, sections 0, 1, 4 and 5 in the four lanes of one and 2 and 3
// in the two of the other.
struct iirSixLanes
{
    alignas(32) double four[5][4] {};
    alignas(16) double two[5][2] {};
};
void iirLaySixLanes(const iirSection* sections, iirSixLanes& lanes) noexcept;

// iirRunFloats on six sections so laid out (the sections themselves where the run does not take
// the lanes).
void iirRunFloats(const iirSixLanes& lanes, const iirSection* sections, double* history, double& offset,
                  const float* in, float* out, int count) noexcept;

// The same over one channel of a cascade filter (an undesigned cascade runs its first,
// pass-through section, as its per-sample step does).
template <int C, class P, int M>
void iirRunStretch(iirCascadeFilter<C, P, M>& f, double* x, int count, int channel) noexcept
{
    iirRunSections(f.sectionStorage, f.cascade.numSections > 1 ? f.cascade.numSections : 1, f.history[channel],
                   f.state[channel].offset, x, count);
}

// The same on floats in place.
template <int C, class P, int M>
void iirRunStretch(iirCascadeFilter<C, P, M>& f, float* x, int count, int channel) noexcept
{
    iirRunFloats(f.sectionStorage, f.cascade.numSections > 1 ? f.cascade.numSections : 1, f.history[channel],
                 f.state[channel].offset, x, x, count);
}
