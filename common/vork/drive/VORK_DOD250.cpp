/*
 * Drives three table loops from a gain knob and scales the result by a level knob. applyKnobs
 * hands the loops their drive, corners and bias, then derives the input gain from a coefficient
 * the loops have just computed. processSample filters and shifts the signal at the base rate and
 * lets the loops work on whole oversampled blocks.
 */
#include "common/vork/drive/VORK_DOD250.h"
#include <algorithm>

namespace
{
template <typename T>
struct dod250Curves
{
    const VORK_BreakpointCurve<T>& gain = vorkDriveCurve<T>("DOD250", "gainDriveCurve");
    const VORK_BreakpointCurve<T>& cornerA = vorkDriveCurve<T>("DOD250", "gainStage1CutoffCurve");
    const VORK_BreakpointCurve<T>& cornerB = vorkDriveCurve<T>("DOD250", "gainStage2CutoffCurve");
    const VORK_BreakpointCurve<T>& bias = vorkDriveCurve<T>("DOD250", "gainBiasCurve");
};
}   // namespace

template <typename T>
void VORK_DOD250<T>::clear(DOD250Channel<T>& c) noexcept
{
    c.inputHighPass.s = c.driveHighPass.s = c.highPass15.s = T(0);
    c.outputShelf.w1 = c.outputShelf.w2 = T(0);
    c.biasFollower.s = T(0);
    c.loops.clear();
}

template <typename T>
void VORK_DOD250<T>::build(DOD250Controls<T>& k, DOD250Channel<T>& c, T fs, T fos)
{
    c.biasShiftThreshold = T(0.1);
    vorkFirstOrder(c.highPass15, fs, 1, T(15));
    vorkFirstOrder(c.inputHighPass, fs, 1, T(5));
    // The 200 is provisional; applyKnobs moves the corner to driveCorner, near 33.5 at gain 0.5
    // and 359.7 at 1.
    vorkFirstOrder(c.driveHighPass, k.driveHighPass, fs, 1, T(200), T(1), T(1));
    // The shelf stays fixed, so its design block can be local.
    VORK_FilterBlock<T> shelf;
    vorkBiquad(c.outputShelf, shelf, fs, 6, T(3500), T(1.3), T(0.7), T(-2.15));
    vorkOnePole(c.biasFollower, T(4), fs, T(1.4));
    c.loops.build(fs, fos, 7, 6, T(3.1622777));
    k.glide.period = 0;
}

template <typename T>
void VORK_DOD250<T>::applyKnobs(DOD250Controls<T>& k, DOD250Channel<T>& c, std::uint64_t period) noexcept
{
    const auto& curves = vorkCurvesOnce<dod250Curves<T>>();
    if (vorkStepGlide(k.glide, k.level))
        c.outputGain = T(0.4) * k.level.current * k.level.current;
    if (vorkStepGlide(k.glide, k.gain))
    {
        const T g = k.gain.current;
        vorkRetune(k.driveHighPass.frequency, k.driveCorner(g));
        VORK_FirstOrderBlock<T>::update(c.driveHighPass, k.driveHighPass, period);
        c.loops.setDrive(VORK_BreakpointCurve<T>::lookup(g, curves.gain),
                         VORK_BreakpointCurve<T>::lookup(g, curves.cornerA),
                         VORK_BreakpointCurve<T>::lookup(g, curves.cornerB),
                         VORK_BreakpointCurve<T>::lookup(g, curves.bias), c.oversampledRate);
        // Must come after setDrive, since b0 belongs to the low-pass for the new gain.
        c.preGain = T(-5.9566214) * c.loops.lowPassA.b0;
    }
}

template <typename T>
T VORK_DOD250<T>::processSample(T x) noexcept
{
    auto& c = channel;
    T y = c.highPass15.process(c.driveHighPass.process(c.inputHighPass.process(T(1.57) * x)));
    // Only positive excess counts: 0.3 feeds the follower 0.2, while -0.3 feeds it nothing. Its
    // output then pulls the signal down in the next step.
    const T q = c.biasFollower.process(std::max(T(0), y - c.biasShiftThreshold));
    y = (y - q) * c.preGain;
    const T acc = c.oversampler.processBlock(y, [&c](const T* u, T* v, std::size_t n) { c.loops.process(u, v, n); });
    return c.outputShelf.process(acc) * c.outputGain;
}

template class VORK_DOD250<float>;
template class VORK_DOD250<double>;
template class VORK_CircuitWrapper<float, VORK_DOD250<float>>;
template class VORK_CircuitWrapper<double, VORK_DOD250<double>>;
