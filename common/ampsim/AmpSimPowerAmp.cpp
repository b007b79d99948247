#include "common/ampsim/AmpSimEngine.h"
#include "common/ampsim/AmpSimResamplerKernels.h"

#include <algorithm>
#include <type_traits>

namespace ampsim
{
namespace
{
__attribute__((always_inline)) inline float gridUpper(float g, float limit)
{
    return g > 1.0f ? 1.0f : std::max(g, -limit);
}
__attribute__((always_inline)) inline float gridLower(float g, float limit)
{
    return g > limit ? limit : std::max(g, -1.0f);
}

// The two output-tube halves on one curve with opposite grid drive, each at the bias level
// plus its own shift. The two sums are made once a sample, outside the steps: inside, the
// stores to the buffer may alias the bias level, which would then be read again every step.
template <bool Avx, bool ZeroInMemory = false>
__attribute__((always_inline)) inline float pushPull(const AmpSimLookupTable& tube, const AmpSimLookupTable& range,
                                                     float biasA, float biasB, float grid)
{
    return tube.lookupPaddedIn<Avx, ZeroInMemory>(range, biasA + grid)
           - tube.lookupPaddedIn<Avx, ZeroInMemory>(range, biasB - grid);
}

// The driver's two-section coupling filter to the grids (states d and e).
__attribute__((always_inline)) inline float driverCoupling(float P, float& d, float& e, float zero1, float pole1,
                                                           float pole2, float g0, float g1)
{
    const float y1 = P + d;
    d = P * zero1 - y1 * pole1;
    const float q = y1 - pole2 * e;
    const float grid = q * g0 + e * g1;
    e = q;
    return grid;
}
}   // namespace

// The common frame: the oversampled block doubled by linear interpolation into a scratch
// buffer, and after the inner steps brought back by the 2:1 decimator.
// Fixed: the engine's fixed run (fixedRunFits), whose block is 4 samples, its scratch allocated
// and its decimator's block 4 with the built-in table: none of it tested.
// The doubled samples leave it multiplied by the input filter's b0: the first product of each
// step, made here four at a time, the same products.
template <bool Fixed>
__attribute__((always_inline)) inline float* CAmpSimProcessASRTAS::beginPowerAmp(const float* in)
{
    float* up = powerAmpScratch;
    if (Fixed || up != nullptr)
        powerAmpLastInput =
            upsampleLinear2x(in, up, Fixed ? 4 : oversampledBlockSize, powerAmpLastInput, powerInputFilter.b0);
    return up;
}

// Inverted: the decimator takes the steps' outputs negated (variant A), the negation made here
// on whole vectors, where it would otherwise be one instruction a step and hold the sign mask
// in a register through the steps: the same bits.
template <bool Fixed, bool Inverted>
__attribute__((always_inline)) inline void CAmpSimProcessASRTAS::endPowerAmp(float* up, float* out)
{
    const __m128 sign = _mm_set1_ps(-0.0f);
    if constexpr (Fixed)
    {
        if constexpr (Inverted)
            resampling::runBuiltInC2F2Four(powerAmpDownsampler, _mm_xor_ps(_mm_loadu_ps(up), sign),
                                           _mm_xor_ps(_mm_loadu_ps(up + 4), sign), out);
        else
            resampling::runBuiltIn<ResamplerTable::c2f2Down, 4>(powerAmpDownsampler, up, out);
    }
    else
    {
        if constexpr (Inverted)
            for (int i = 0; i < powerAmpBlockSize; ++i)
                up[i] = -up[i];
        resampling::resampleInline<ResamplerTable::c2f2Down>(powerAmpDownsampler, up, out);
    }
}

// The loops below read the state into locals and write it back at the end: the stores to
// the scratch buffer may alias the engine, which would otherwise make each state a load and
// a store per step. The coefficients are read from the engine where they are used,
// as operands of their products: held in locals, they were copied to the stack on every
// call. The arithmetic is the same, step for step.

// Variant A: feedback through feedbackIir, one output section, inverted output.
template <bool Avx, bool Fixed>
__attribute__((always_inline)) inline void CAmpSimProcessASRTAS::runPowerAmpWithFeedbackFilterBody(const float* in,
                                                                                                   float* out)
{
    const int N = blockSize;
    float* up = beginPowerAmp<Fixed>(in);
    if (! Fixed && up == nullptr)
        return;
    const AmpSimLookupTable driver = driverTable, tube = powerTubeTable;
    float sagY = sagFilter.y1, biasAY = biasShiftFilters[0].y1, biasBY = biasShiftFilters[1].y1,
          inY = powerInputFilter.y1;
    float drive = driveSignal, grid = gridSignal, output = powerAmpOutput;
    float d = powerAmpFilterStates[0], e = powerAmpFilterStates[1], f = powerAmpFilterStates[2];
    // s - a1 y as (-a1) y + s: the same value (x - p is x + (-p), and (-a1) y is -(a1 y)),
    // where the sample is an operand of the sum rather than a load of its own
    const float negA1 = -powerInputFilter.a1;
    // the IIR's state in locals (node 0 is never read)
    double fbState[5];
#pragma GCC unroll 4
    for (int k = 1; k < 5; ++k)
        fbState[k] = feedbackIir.state[k];
    // eight steps a sample at 44.1 and 48 kHz, laid out in full
    withCountKnown<8, Fixed>(
        powerAmpSteps, [&](const int steps) __attribute__((always_inline)) {
            withCountKnown<1, Fixed>(
                N, [&](const int n) __attribute__((always_inline)) {
                    for (int i = 0; i < n; ++i)
                    {
                        sagY = sagFilter.b0 * std::min(sagLimit, -drive) - sagFilter.a1 * sagY;
                        const float sag = sagY;
                        const float c = gridUpper(grid, gridClampLimit);
                        biasAY = biasShiftFilters[0].b0 * -(c * crossShiftGains[0]) - biasShiftFilters[0].a1 * biasAY;
                        biasBY = biasShiftFilters[1].b0 * -(c * crossShiftGains[3]) - biasShiftFilters[1].a1 * biasBY;
                        const float biasA = biasLevel + biasAY, biasB = biasLevel + biasBY;
                        // written back here, so as not to hold registers through the steps
                        sagFilter.y1 = sagY;
                        biasShiftFilters[0].y1 = biasAY;
                        biasShiftFilters[1].y1 = biasBY;
                        // through an empty asm, so that the steps load their samples rather
                        // than take them out of the vectors the products left in registers
                        float* s = up + i * steps;
                        asm("" : "+r"(s));
#pragma GCC unroll 8
                        for (int j = 0; j < steps; ++j)
                        {
                            // The curves' ranges through addresses the compiler cannot follow from one step to the
                            // next: else it holds them across the unrolled steps and spills them to the stack.
                            const AmpSimLookupTable *dr = &driverTable, *tr = &powerTubeTable;
                            const double* fc = feedbackIir.working;
                            asm("" : "+r"(dr), "+r"(tr), "+r"(fc));
                            const float fb = (float) AmpSimIirSection<4>::stepOf(fc, fbState, (double) output);
                            inY = negA1 * inY + s[j];
                            const float u = inY;
                            drive = u - fb;
                            // the curves' 0 from memory: this loop has no register to spare for it
                            const float P = driver.template lookupPaddedIn<Avx, true>(*dr, drive - sag);
                            grid = driverCoupling(P, d, e, driverZero1, driverPole1, driverPole2, driverGain0,
                                                  driverGain1);
                            const float Z = pushPull<Avx, true>(tube, *tr, biasA, biasB, grid) * stageOutputGain;
                            const float y = Z + f;
                            f = Z * outputZero1 - y * outputPole1;
                            output = y;
                            s[j] = y;
                        }
                    }
                });
        });
    powerInputFilter.y1 = inY;
    driveSignal = drive;
    gridSignal = grid;
    powerAmpOutput = output;
    powerAmpFilterStates[0] = d;
    powerAmpFilterStates[1] = e;
    powerAmpFilterStates[2] = f;
#pragma GCC unroll 4
    for (int k = 1; k < 5; ++k)
        feedbackIir.state[k] = fbState[k];
    endPowerAmp<Fixed, true>(up, out);
}

// Variant B: first-order feedback, 120 Hz supply ripple, two output sections.
template <bool Avx, bool Filtered, bool Fixed>
__attribute__((always_inline)) inline void CAmpSimProcessASRTAS::runPowerAmpWithRippleBody(const float* in, float* out)
{
    const int N = blockSize;
    float* up = beginPowerAmp<Fixed>(in);
    if (! Fixed && up == nullptr)
        return;
    const AmpSimLookupTable driver = driverTable, tube = powerTubeTable;
    float sagY = sagFilter.y1, biasAY = biasShiftFilters[0].y1, biasBY = biasShiftFilters[1].y1,
          inY = powerInputFilter.y1, cY = powerSections[2].y1;
    float r0 = rippleState[0], r1 = rippleState[1];
    float drive = driveSignal, grid = gridSignal, output = powerAmpOutput;
    float d = powerAmpFilterStates[0], e = powerAmpFilterStates[1];
    float f1 = powerAmpFilterStates[2], f2 = powerAmpFilterStates[3];
    float g1 = powerAmpFilterStates[4], g2 = powerAmpFilterStates[5];
    // eight steps a sample at 44.1 and 48 kHz, laid out in full
    withCountKnown<8, Fixed>(
        powerAmpSteps, [&](const int steps) __attribute__((always_inline)) {
            withCountKnown<1, Fixed>(
                N, [&](const int n) __attribute__((always_inline)) {
                    for (int i = 0; i < n; ++i)
                    {
                        sagY = sagFilter.b0 * std::min(sagLimit, sagDriveScale * drive) - sagFilter.a1 * sagY;
                        const float sag = sagY;
                        const float c = gridUpper(grid, gridClampLimit);
                        const float m = gridLower(grid, gridClampLimit);
                        biasAY = biasShiftFilters[0].b0 * (m * crossShiftGains[2] - c * crossShiftGains[0])
                                 - biasShiftFilters[0].a1 * biasAY;
                        biasBY = biasShiftFilters[1].b0 * (m * crossShiftGains[1] - c * crossShiftGains[3])
                                 - biasShiftFilters[1].a1 * biasBY;
                        const float biasA = biasLevel + biasAY, biasB = biasLevel + biasBY;
                        r0 = r0 - rippleCoefficient * r1;
                        r1 = r1 + rippleCoefficient * r0;
                        const float H = r1 * rippleDepth;
                        const float gD0 = (1.0f + H) * driverGain0;
                        const float gD1 = (1.0f + H) * driverGain1;
                        const float gOut = (1.0f - H + H * H - H * H * H + H * H * H * H) * stageOutputGain;
                        // through an empty asm, so that the steps load their samples rather
                        // than take them out of the vectors the products left in registers
                        float* s = up + i * steps;
                        asm("" : "+r"(s));
#pragma GCC unroll 8
                        for (int j = 0; j < steps; ++j)
                        {
                            // The curves' ranges through addresses the compiler cannot follow from one step to the
                            // next: else it holds them across the unrolled steps and spills them to the stack.
                            const AmpSimLookupTable *dr = &driverTable, *tr = &powerTubeTable;
                            asm("" : "+r"(dr), "+r"(tr));
                            const float fb = output * feedbackGain0 + g1;
                            g1 = output * feedbackGain1 - fb * feedbackPole1;
                            inY = s[j] - powerInputFilter.a1 * inY;
                            const float u = inY;
                            drive = u - fb;
                            const float P = driver.template lookupPaddedIn<Avx>(*dr, drive - sag);
                            if constexpr (Filtered)
                            {
                                const float v = (float) driverIir.stepDouble((double) P);
                                const float g = powerSections[2].b0 * v + cY;
                                cY = powerSections[2].b1 * v - powerSections[2].a1 * g;
                                grid = g;
                            }
                            else
                                grid = driverCoupling(P, d, e, driverZero1, driverPole1, driverPole2, gD0, gD1);
                            const float X = pushPull<Avx>(tube, *tr, biasA, biasB, grid) * gOut;
                            const float y1 = X + f1;
                            f1 = X * outputZero1 - y1 * outputPole1;
                            const float Y = y1 + f2;
                            f2 = y1 * outputZero2 - Y * outputPole2;
                            s[j] = Y;
                            output = Y + g2;
                            g2 = Y * feedbackZero2 - output * feedbackPole2;
                        }
                    }
                });
        });
    sagFilter.y1 = sagY;
    biasShiftFilters[0].y1 = biasAY;
    biasShiftFilters[1].y1 = biasBY;
    powerInputFilter.y1 = inY;
    powerSections[2].y1 = cY;
    rippleState[0] = r0;
    rippleState[1] = r1;
    driveSignal = drive;
    gridSignal = grid;
    powerAmpOutput = output;
    powerAmpFilterStates[0] = d;
    powerAmpFilterStates[1] = e;
    powerAmpFilterStates[2] = f1;
    powerAmpFilterStates[3] = f2;
    powerAmpFilterStates[4] = g1;
    powerAmpFilterStates[5] = g2;
    endPowerAmp<Fixed, false>(up, out);
}
// Each variant as it is, and compiled for AVX: the same operations, so the same values.
// Fixed: the form of the engine's fixed run.
template <bool Fixed>
void CAmpSimProcessASRTAS::runPowerAmpWithFeedbackFilter(const float* in, float* out)
{
    runPowerAmpWithFeedbackFilterBody<false, Fixed>(in, out);
}

// Without the straight-line vectorizer: it would gather the IIR's state into one 256-bit store
// at the end, at the cost of the shuffles that build it and of vzeroupper.
template <bool Fixed>
__attribute__((target("avx"), optimize("no-tree-slp-vectorize"))) void
CAmpSimProcessASRTAS::runPowerAmpWithFeedbackFilterAvx(const float* in, float* out)
{
    runPowerAmpWithFeedbackFilterBody<true, Fixed>(in, out);
}

// The two driver kinds apart, each with its own registers: the chain of a topology calls its own.
template <bool Filtered, bool Fixed>
void CAmpSimProcessASRTAS::runPowerAmpWithRipple(const float* in, float* out)
{
    runPowerAmpWithRippleBody<false, Filtered, Fixed>(in, out);
}

template <bool Filtered, bool Fixed>
__attribute__((target("avx"))) void CAmpSimProcessASRTAS::runPowerAmpWithRippleAvx(const float* in, float* out)
{
    runPowerAmpWithRippleBody<true, Filtered, Fixed>(in, out);
}

template void CAmpSimProcessASRTAS::runPowerAmpWithFeedbackFilter<false>(const float*, float*);
template void CAmpSimProcessASRTAS::runPowerAmpWithFeedbackFilter<true>(const float*, float*);
template void CAmpSimProcessASRTAS::runPowerAmpWithFeedbackFilterAvx<false>(const float*, float*);
template void CAmpSimProcessASRTAS::runPowerAmpWithFeedbackFilterAvx<true>(const float*, float*);
template void CAmpSimProcessASRTAS::runPowerAmpWithRipple<false, false>(const float*, float*);
template void CAmpSimProcessASRTAS::runPowerAmpWithRipple<true, false>(const float*, float*);
template void CAmpSimProcessASRTAS::runPowerAmpWithRipple<false, true>(const float*, float*);
template void CAmpSimProcessASRTAS::runPowerAmpWithRipple<true, true>(const float*, float*);
template void CAmpSimProcessASRTAS::runPowerAmpWithRippleAvx<false, false>(const float*, float*);
template void CAmpSimProcessASRTAS::runPowerAmpWithRippleAvx<true, false>(const float*, float*);
template void CAmpSimProcessASRTAS::runPowerAmpWithRippleAvx<false, true>(const float*, float*);
template void CAmpSimProcessASRTAS::runPowerAmpWithRippleAvx<true, true>(const float*, float*);
}   // namespace ampsim
