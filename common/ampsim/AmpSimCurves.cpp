/*
 * Builds constant lookup tables by running a monotone cubic through sparse knots and hands out
 * pointers to them. The first accessor call that needs them constructs one static CurveStore,
 * whose constructor fills the arrays; a second static, Instances, wraps the 4096-point arrays in
 * objects that point into that store. Both last until the program ends, so callers hold the
 * pointers without owning them. The unity table stands apart: it is writable and starts as zeros.
 */
#include "common/ampsim/AmpSimCurves.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ampsim
{
namespace
{
// curve counts from 1. count must lie between 2 and 65, since the knot spacing divides by count -
// 1 and values holds no more.
struct StageCurveKnots
{
    int curve;
    int count;
    double values[65];   // at evenly spaced points over 0 .. 4095
};

const StageCurveKnots kStageKnots[] = {
#define TW_STAGE_CURVE(n, count, ...) { n, count, __VA_ARGS__ },
#include "common/ampsim/AmpSimStageCurveData.inc"
#undef TW_STAGE_CURVE
};

// Odd soft-clip curves through their published values (x in the curve's own scale),
// exactly 1 from the knee up.
void fillOddCurve(float* out, double unitPoints, const std::vector<double>& xs, const std::vector<double>& ys)
{
    // The origin is added here, so the callers' lists start at their first positive x.
    std::vector<double> kx { 0.0 }, ky { 0.0 };
    for (size_t i = 0; i < xs.size(); ++i)
    {
        kx.push_back(xs[i] * unitPoints);
        ky.push_back(ys[i]);
    }
    const int half = 2048;
    std::vector<float> positive(half + 1);
    const double last = kx.back();
    // For soft4 the last knot 2.69 lands at 2.69 * 512 = 1377.28, so fit is 1378: points up to
    // 1377 come from the spline, 1378 and above are exactly 1.
    const int fit = (int) std::ceil(last);
    std::vector<float> seg((size_t) fit + 1);
    fillMonotoneCurve(kx.data(), ky.data(), (int) kx.size(), seg.data(), fit + 1);
    for (int k = 0; k <= half; ++k)
        positive[(size_t) k] = k <= fit && k < last ? seg[(size_t) k] : 1.0f;
    for (int k = 0; k < half; ++k)
        out[half + k] = positive[(size_t) k];
    // Index 2048 is x = 0. The negative side is one point longer: out[0] needs positive[2048],
    // while the top index 4095 takes positive[2047].
    for (int k = 1; k <= half; ++k)
        out[half - k] = -positive[(size_t) k];
}

struct CurveStore
{
    float tanhPoints[kCurvePoints];
    float soft4[kCurvePoints];
    float soft2[kCurvePoints];
    float knee2[kCurvePoints];
    float stage[kStageCurveCount][kCurvePoints];
    float tremA[kTremoloPoints];
    float tremB[kTremoloPoints];

    CurveStore()
    {
        // At 512 points per unit the table spans -4 to just under 4; point 2560 holds tanh(1).
        for (int i = 0; i < kCurvePoints; ++i)
            tanhPoints[i] = std::tanh((float) (i - 2048) / 512.0f);
        fillOddCurve(soft4, 512.0, { 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 2.5, 2.69 },
                     { 0.249837, 0.494893, 0.714024, 0.872694, 0.956987, 0.988952, 0.999665, 0.999996, 1.0 });
        // With 1024 points per unit, this table and knee2 span only -2 to just under 2, so x = 1
        // falls on point 3072.
        fillOddCurve(soft2, 1024.0, { 0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.70 },
                     { 0.25, 0.499837, 0.74391, 0.934181, 0.996219, 0.99998, 1.0 });
        // the knee stays on y = x up to 0.80: knots on the line keep the spline from bending early
        fillOddCurve(knee2, 1024.0, { 0.25, 0.5, 0.6, 0.7, 0.75, 0.8, 0.9, 1, 1.25, 1.30 },
                     { 0.25, 0.5, 0.6, 0.6998, 0.749688, 0.7995, 0.8916, 0.96653, 0.999998, 1.0 });
        for (const StageCurveKnots& k : kStageKnots)
        {
            std::vector<double> xs((size_t) k.count);
            for (int i = 0; i < k.count; ++i)
                xs[(size_t) i] = 4095.0 * i / (k.count - 1);
            fillMonotoneCurve(xs.data(), k.values, k.count, stage[k.curve - 1], kCurvePoints);
        }
        // the two curves made of generic halves
        for (int i = 0; i < kCurvePoints; ++i)
        {
            // Must follow the fills of soft4 and tanhPoints, and the knot loop, whose results for
            // curves 1 and 2 it would replace. The halves join at point 2048, where both sources
            // are 0.
            stage[0][i] = i < 2048 ? soft4[i] : tanhPoints[i];
            stage[1][i] = i < 2048 ? tanhPoints[i] : soft4[i];
        }
        const double pos[] = { 0, 32, 63, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 480, 511 };
        const double a[] = { 0.99863, 0.07947, 0.00505, 0.00507, 0.05723, 0.3481, 0.65935, 0.81079, 0.89625,
                             0.94035, 0.96242, 0.97475, 0.98152, 0.98585, 0.9894, 0.9928,  0.99616, 0.99767 };
        fillMonotoneCurve(pos, a, 18, tremA, kTremoloPoints);
        const double posB[] = { 0, 32, 64, 96, 128, 160, 192, 224, 256, 261, 288, 320, 352, 384, 416, 448, 480, 511 };
        const double b[] = { 0.9999,  0.96482, 0.83494, 0.66601, 0.50485, 0.34687, 0.18605, 0.06045, 0.02035,
                             0.01983, 0.04091, 0.14467, 0.30779, 0.47193, 0.6394,  0.81863, 0.96191, 0.99982 };
        fillMonotoneCurve(posB, b, 18, tremB, kTremoloPoints);
    }
};

const CurveStore& store()
{
    // Built once, on the first call, even if several threads arrive together; that call pays for
    // computing every curve.
    static const CurveStore s;
    return s;
}

float gUnity[kTremoloPoints];

struct Instances
{
    WaveShaperTableFnStored tanhC { store().tanhPoints };
    WaveShaperTableFnStored soft4 { store().soft4 };
    WaveShaperTableFnStored soft2 { store().soft2 };
    WaveShaperTableFnStored knee2 { store().knee2 };
    std::vector<WaveShaperTableFnStored> stages;
    Instances()
    {
        stages.reserve(kStageCurveCount);
        for (int i = 0; i < kStageCurveCount; ++i)
            stages.emplace_back(store().stage[i]);
    }
};

const Instances& instances()
{
    static const Instances i;
    return i;
}
}   // namespace

// x must be strictly ascending, as the slopes divide by the knot distances. No knots give zeros, a
// single knot a constant.
void fillMonotoneCurve(const double* x, const double* y, int n, float* out, int points)
{
    if (n < 2)
    {
        for (int i = 0; i < points; ++i)
            out[i] = n == 1 ? (float) y[0] : 0.0f;
        return;
    }
    std::vector<double> d((size_t) n - 1), m((size_t) n);
    for (int i = 0; i + 1 < n; ++i)
        d[(size_t) i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]);
    m[0] = d[0];
    m[(size_t) n - 1] = d[(size_t) n - 2];
    for (int i = 1; i + 1 < n; ++i)
    {
        const double a = d[(size_t) i - 1], b = d[(size_t) i];
        // A peak, a dip or a flat neighbour gets slope 0, which keeps the cubic from overshooting
        // the knots.
        if (a * b <= 0.0)
            m[(size_t) i] = 0.0;
        else
        {
            const double h0 = x[i] - x[i - 1], h1 = x[i + 1] - x[i];
            const double w1 = 2 * h1 + h0, w2 = h1 + 2 * h0;
            // A weighted harmonic mean leans towards the flatter side: with equal spacing and
            // slopes 1 and 3 it gives 1.5, not 2, which keeps each segment monotone.
            m[(size_t) i] = (w1 + w2) / (w1 / a + w2 / b);
        }
    }
    int seg = 0;
    for (int i = 0; i < points; ++i)
    {
        const double t = (double) i;
        // t only grows, so seg never has to move back; it stops at the last segment.
        while (seg + 2 < n && t > x[seg + 1])
            ++seg;
        const double h = x[seg + 1] - x[seg];
        // Clamping holds the first or last knot's value for points outside the knots.
        const double u = std::clamp((t - x[seg]) / h, 0.0, 1.0);
        const double u2 = u * u, u3 = u2 * u;
        const double v = (2 * u3 - 3 * u2 + 1) * y[seg] + (u3 - 2 * u2 + u) * h * m[(size_t) seg]
                         + (-2 * u3 + 3 * u2) * y[seg + 1] + (u3 - u2) * h * m[(size_t) seg + 1];
        out[i] = (float) v;
    }
}

const WaveShaperTableFnStored* stageCurve(int n)
{
    if (n < 1 || n > kStageCurveCount)
        return nullptr;
    return &instances().stages[(size_t) n - 1];
}

const WaveShaperTableFnStored* tanhCurve()
{
    return &instances().tanhC;
}
const WaveShaperTableFnStored* softClipCurve4()
{
    return &instances().soft4;
}
const WaveShaperTableFnStored* softClipCurve2()
{
    return &instances().soft2;
}
const WaveShaperTableFnStored* kneeCurve2()
{
    return &instances().knee2;
}

const WaveShaperTableFnStored* genericShaperCurve(int, int type)
{
    switch (type)
    {
        case 1: return tanhCurve();
        case 5: return softClipCurve2();
        case 6: return kneeCurve2();
        default: return softClipCurve4();
    }
}

const float* tremoloShapeA()
{
    return store().tremA;
}
const float* tremoloShapeB()
{
    return store().tremB;
}
float* unityTable()
{
    return gUnity;
}
}   // namespace ampsim
