#include "common/ampsim/AmpSimEngine.h"

#include <algorithm>

namespace ampsim
{
namespace
{
float gridUpper(float g, float limit)
{
    return g > 1.0f ? 1.0f : std::max(g, -limit);
}
float gridLower(float g, float limit)
{
    return g > limit ? limit : std::max(g, -1.0f);
}

// The two output-tube halves on one curve with opposite grid drive and their own bias shift.
float pushPull(const AmpSimLookupTable& tube, float bias, float biasA, float biasB, float grid)
{
    return tube.lookup(bias + biasA + grid) - tube.lookup(bias + biasB - grid);
}

// The driver's two-section coupling filter to the grids (states d and e).
float driverCoupling(float P, float& d, float& e, float zero1, float pole1, float pole2, float g0, float g1)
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
float* CAmpSimProcessASRTAS::beginPowerAmp(const float* in)
{
    float* up = scratchAllocate(powerAmpBlockSize);
    if (up != nullptr)
        powerAmpLastInput = upsampleLinear2x(in, up, oversampledBlockSize, powerAmpLastInput, 1.0f);
    return up;
}

void CAmpSimProcessASRTAS::endPowerAmp(float* up, float* out)
{
    powerAmpDownsampler.process(up, out);
    scratchRelease(powerAmpBlockSize);
}

// Variant A: feedback through feedbackIir, one output section, inverted output.
void CAmpSimProcessASRTAS::runPowerAmpWithFeedbackFilter(const float* in, float* out)
{
    const int N = blockSize;
    const int steps = powerAmpSteps;
    float* up = beginPowerAmp(in);
    if (up == nullptr)
        return;
    float d = powerAmpFilterStates[0], e = powerAmpFilterStates[1], f = powerAmpFilterStates[2];
    for (int i = 0; i < N; ++i)
    {
        const float sag = sagFilter.step(std::min(sagLimit, -driveSignal));
        const float c = gridUpper(gridSignal, gridClampLimit);
        const float biasA = biasShiftFilters[0].step(-(c * crossShiftGains[0]));
        const float biasB = biasShiftFilters[1].step(-(c * crossShiftGains[3]));
        float* s = up + i * steps;
        for (int j = 0; j < steps; ++j)
        {
            const float fb = (float) feedbackIir.stepDouble((double) powerAmpOutput);
            const float u = powerInputFilter.step(s[j]);
            driveSignal = u - fb;
            const float P = driverTable.lookup(driveSignal - sag);
            gridSignal = driverCoupling(P, d, e, driverZero1, driverPole1, driverPole2, driverGain0, driverGain1);
            const float Z = pushPull(powerTubeTable, biasLevel, biasA, biasB, gridSignal) * stageOutputGain;
            const float y = Z + f;
            f = Z * outputZero1 - y * outputPole1;
            powerAmpOutput = y;
            s[j] = -y;
        }
    }
    powerAmpFilterStates[0] = d;
    powerAmpFilterStates[1] = e;
    powerAmpFilterStates[2] = f;
    endPowerAmp(up, out);
}

// Variant B: first-order feedback, 120 Hz supply ripple, two output sections.
void CAmpSimProcessASRTAS::runPowerAmpWithRipple(const float* in, float* out)
{
    const int N = blockSize;
    const int steps = powerAmpSteps;
    float* up = beginPowerAmp(in);
    if (up == nullptr)
        return;
    const bool driverFilter = topology == 14 || topology == 15;
    AmpSimFirstOrderSection& coupling = powerSections[2];
    float d = powerAmpFilterStates[0], e = powerAmpFilterStates[1];
    float f1 = powerAmpFilterStates[2], f2 = powerAmpFilterStates[3];
    float g1 = powerAmpFilterStates[4], g2 = powerAmpFilterStates[5];
    for (int i = 0; i < N; ++i)
    {
        const float sag = sagFilter.step(std::min(sagLimit, sagDriveScale * driveSignal));
        const float c = gridUpper(gridSignal, gridClampLimit);
        const float m = gridLower(gridSignal, gridClampLimit);
        const float biasA = biasShiftFilters[0].step(m * crossShiftGains[2] - c * crossShiftGains[0]);
        const float biasB = biasShiftFilters[1].step(m * crossShiftGains[1] - c * crossShiftGains[3]);
        rippleState[0] = rippleState[0] - rippleCoefficient * rippleState[1];
        rippleState[1] = rippleState[1] + rippleCoefficient * rippleState[0];
        const float H = rippleState[1] * rippleDepth;
        const float gD0 = (1.0f + H) * driverGain0;
        const float gD1 = (1.0f + H) * driverGain1;
        const float gOut = (1.0f - H + H * H - H * H * H + H * H * H * H) * stageOutputGain;
        float* s = up + i * steps;
        for (int j = 0; j < steps; ++j)
        {
            const float fb = powerAmpOutput * feedbackGain0 + g1;
            g1 = powerAmpOutput * feedbackGain1 - fb * feedbackPole1;
            const float u = powerInputFilter.step(s[j]);
            driveSignal = u - fb;
            const float P = driverTable.lookup(driveSignal - sag);
            if (driverFilter)
            {
                const float v = (float) driverIir.stepDouble((double) P);
                const float g = coupling.b0 * v + coupling.y1;
                coupling.y1 = coupling.b1 * v - coupling.a1 * g;
                gridSignal = g;
            }
            else
                gridSignal = driverCoupling(P, d, e, driverZero1, driverPole1, driverPole2, gD0, gD1);
            const float X = pushPull(powerTubeTable, biasLevel, biasA, biasB, gridSignal) * gOut;
            const float y1 = X + f1;
            f1 = X * outputZero1 - y1 * outputPole1;
            const float Y = y1 + f2;
            f2 = y1 * outputZero2 - Y * outputPole2;
            s[j] = Y;
            powerAmpOutput = Y + g2;
            g2 = Y * feedbackZero2 - powerAmpOutput * feedbackPole2;
        }
    }
    powerAmpFilterStates[0] = d;
    powerAmpFilterStates[1] = e;
    powerAmpFilterStates[2] = f1;
    powerAmpFilterStates[3] = f2;
    powerAmpFilterStates[4] = g1;
    powerAmpFilterStates[5] = g2;
    endPowerAmp(up, out);
}
}   // namespace ampsim
