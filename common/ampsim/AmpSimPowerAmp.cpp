#include "common/ampsim/AmpSimEngine.h"

#include <algorithm>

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

// The two output-tube halves on one curve with opposite grid drive and their own bias shift.
__attribute__((always_inline)) inline float pushPull(const AmpSimLookupTable& tube, float bias, float biasA,
                                                     float biasB, float grid)
{
    return tube.lookupPadded(bias + biasA + grid) - tube.lookupPadded(bias + biasB - grid);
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
__attribute__((always_inline)) inline float* CAmpSimProcessASRTAS::beginPowerAmp(const float* in)
{
    float* up = scratchAllocate(powerAmpBlockSize);
    if (up != nullptr)
        powerAmpLastInput = upsampleLinear2x(in, up, oversampledBlockSize, powerAmpLastInput, 1.0f);
    return up;
}

__attribute__((always_inline)) inline void CAmpSimProcessASRTAS::endPowerAmp(float* up, float* out)
{
    powerAmpDownsampler.process(up, out);
    scratchRelease(powerAmpBlockSize);
}

// The loops below read every member once into a local and write the state back at the
// end: the stores to the scratch buffer may alias the engine, which would otherwise make
// each member a load (and a store) per step. The arithmetic is the same, step for step.

// Variant A: feedback through feedbackIir, one output section, inverted output.
__attribute__((always_inline)) inline void CAmpSimProcessASRTAS::runPowerAmpWithFeedbackFilterBody(const float* in,
                                                                                                   float* out)
{
    const int N = blockSize;
    const int steps = powerAmpSteps;
    float* up = beginPowerAmp(in);
    if (up == nullptr)
        return;
    const AmpSimLookupTable driver = driverTable, tube = powerTubeTable;
    const float sagB0 = sagFilter.b0, sagA1 = sagFilter.a1;
    const float biasAB0 = biasShiftFilters[0].b0, biasAA1 = biasShiftFilters[0].a1;
    const float biasBB0 = biasShiftFilters[1].b0, biasBA1 = biasShiftFilters[1].a1;
    const float inB0 = powerInputFilter.b0, inA1 = powerInputFilter.a1;
    const float limit = sagLimit, clamp = gridClampLimit, cross0 = crossShiftGains[0], cross3 = crossShiftGains[3];
    const float zero1 = driverZero1, pole1 = driverPole1, pole2 = driverPole2, gain0 = driverGain0, gain1 = driverGain1,
                bias = biasLevel, outGain = stageOutputGain, outZero = outputZero1, outPole = outputPole1;
    float sagY = sagFilter.y1, biasAY = biasShiftFilters[0].y1, biasBY = biasShiftFilters[1].y1,
          inY = powerInputFilter.y1;
    float drive = driveSignal, grid = gridSignal, output = powerAmpOutput;
    float d = powerAmpFilterStates[0], e = powerAmpFilterStates[1], f = powerAmpFilterStates[2];
    for (int i = 0; i < N; ++i)
    {
        sagY = sagB0 * std::min(limit, -drive) - sagA1 * sagY;
        const float sag = sagY;
        const float c = gridUpper(grid, clamp);
        biasAY = biasAB0 * -(c * cross0) - biasAA1 * biasAY;
        biasBY = biasBB0 * -(c * cross3) - biasBA1 * biasBY;
        const float biasA = biasAY, biasB = biasBY;
        float* s = up + i * steps;
        for (int j = 0; j < steps; ++j)
        {
            const float fb = (float) feedbackIir.stepDouble((double) output);
            inY = inB0 * s[j] - inA1 * inY;
            const float u = inY;
            drive = u - fb;
            const float P = driver.lookupPadded(drive - sag);
            grid = driverCoupling(P, d, e, zero1, pole1, pole2, gain0, gain1);
            const float Z = pushPull(tube, bias, biasA, biasB, grid) * outGain;
            const float y = Z + f;
            f = Z * outZero - y * outPole;
            output = y;
            s[j] = -y;
        }
    }
    sagFilter.y1 = sagY;
    biasShiftFilters[0].y1 = biasAY;
    biasShiftFilters[1].y1 = biasBY;
    powerInputFilter.y1 = inY;
    driveSignal = drive;
    gridSignal = grid;
    powerAmpOutput = output;
    powerAmpFilterStates[0] = d;
    powerAmpFilterStates[1] = e;
    powerAmpFilterStates[2] = f;
    endPowerAmp(up, out);
}

// Variant B: first-order feedback, 120 Hz supply ripple, two output sections.
__attribute__((always_inline)) inline void CAmpSimProcessASRTAS::runPowerAmpWithRippleBody(const float* in, float* out)
{
    const int N = blockSize;
    const int steps = powerAmpSteps;
    float* up = beginPowerAmp(in);
    if (up == nullptr)
        return;
    const bool driverFilter = topology == 14 || topology == 15;
    const AmpSimLookupTable driver = driverTable, tube = powerTubeTable;
    const float sagB0 = sagFilter.b0, sagA1 = sagFilter.a1;
    const float biasAB0 = biasShiftFilters[0].b0, biasAA1 = biasShiftFilters[0].a1;
    const float biasBB0 = biasShiftFilters[1].b0, biasBA1 = biasShiftFilters[1].a1;
    const float inB0 = powerInputFilter.b0, inA1 = powerInputFilter.a1;
    const float cB0 = powerSections[2].b0, cB1 = powerSections[2].b1, cA1 = powerSections[2].a1;
    const float limit = sagLimit, driveScale = sagDriveScale, clamp = gridClampLimit;
    const float cross0 = crossShiftGains[0], cross1 = crossShiftGains[1], cross2 = crossShiftGains[2],
                cross3 = crossShiftGains[3];
    const float ripple = rippleCoefficient, depth = rippleDepth;
    const float fbGain0 = feedbackGain0, fbGain1 = feedbackGain1, fbPole1 = feedbackPole1;
    const float zero1 = driverZero1, pole1 = driverPole1, pole2 = driverPole2, gain0 = driverGain0, gain1 = driverGain1,
                bias = biasLevel, outGain = stageOutputGain;
    const float outZero1 = outputZero1, outPole1 = outputPole1, outZero2 = outputZero2, outPole2 = outputPole2,
                fbZero2 = feedbackZero2, fbPole2 = feedbackPole2;
    float sagY = sagFilter.y1, biasAY = biasShiftFilters[0].y1, biasBY = biasShiftFilters[1].y1,
          inY = powerInputFilter.y1, cY = powerSections[2].y1;
    float r0 = rippleState[0], r1 = rippleState[1];
    float drive = driveSignal, grid = gridSignal, output = powerAmpOutput;
    float d = powerAmpFilterStates[0], e = powerAmpFilterStates[1];
    float f1 = powerAmpFilterStates[2], f2 = powerAmpFilterStates[3];
    float g1 = powerAmpFilterStates[4], g2 = powerAmpFilterStates[5];
    for (int i = 0; i < N; ++i)
    {
        sagY = sagB0 * std::min(limit, driveScale * drive) - sagA1 * sagY;
        const float sag = sagY;
        const float c = gridUpper(grid, clamp);
        const float m = gridLower(grid, clamp);
        biasAY = biasAB0 * (m * cross2 - c * cross0) - biasAA1 * biasAY;
        biasBY = biasBB0 * (m * cross1 - c * cross3) - biasBA1 * biasBY;
        const float biasA = biasAY, biasB = biasBY;
        r0 = r0 - ripple * r1;
        r1 = r1 + ripple * r0;
        const float H = r1 * depth;
        const float gD0 = (1.0f + H) * gain0;
        const float gD1 = (1.0f + H) * gain1;
        const float gOut = (1.0f - H + H * H - H * H * H + H * H * H * H) * outGain;
        float* s = up + i * steps;
        for (int j = 0; j < steps; ++j)
        {
            const float fb = output * fbGain0 + g1;
            g1 = output * fbGain1 - fb * fbPole1;
            inY = inB0 * s[j] - inA1 * inY;
            const float u = inY;
            drive = u - fb;
            const float P = driver.lookupPadded(drive - sag);
            if (driverFilter)
            {
                const float v = (float) driverIir.stepDouble((double) P);
                const float g = cB0 * v + cY;
                cY = cB1 * v - cA1 * g;
                grid = g;
            }
            else
                grid = driverCoupling(P, d, e, zero1, pole1, pole2, gD0, gD1);
            const float X = pushPull(tube, bias, biasA, biasB, grid) * gOut;
            const float y1 = X + f1;
            f1 = X * outZero1 - y1 * outPole1;
            const float Y = y1 + f2;
            f2 = y1 * outZero2 - Y * outPole2;
            s[j] = Y;
            output = Y + g2;
            g2 = Y * fbZero2 - output * fbPole2;
        }
    }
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
    endPowerAmp(up, out);
}
// Each variant as it is, and compiled for AVX: the same operations, so the same values.
void CAmpSimProcessASRTAS::runPowerAmpWithFeedbackFilter(const float* in, float* out)
{
    runPowerAmpWithFeedbackFilterBody(in, out);
}

__attribute__((target("avx"))) void CAmpSimProcessASRTAS::runPowerAmpWithFeedbackFilterAvx(const float* in, float* out)
{
    runPowerAmpWithFeedbackFilterBody(in, out);
}

void CAmpSimProcessASRTAS::runPowerAmpWithRipple(const float* in, float* out)
{
    runPowerAmpWithRippleBody(in, out);
}

__attribute__((target("avx"))) void CAmpSimProcessASRTAS::runPowerAmpWithRippleAvx(const float* in, float* out)
{
    runPowerAmpWithRippleBody(in, out);
}
}   // namespace ampsim
