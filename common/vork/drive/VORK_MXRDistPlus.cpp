/*
 * Distorts one mono sample at a time: processSample() filters it, shifts its bias and applies the
 * gain at the host rate, then processOversampled() runs the table loop and the filters behind it
 * for each sub-sample. build() designs the sections for both rates, and applyKnobs() derives the
 * gains, bias and loop feedback from the knobs. Both have to run before settle() can find the rest
 * point that belongs to the new settings.
 */
#include "common/vork/drive/VORK_MXRDistPlus.h"

namespace
{
template <typename T>
struct mxrCurves
{
    const VORK_BreakpointCurve<T>& highPass = vorkDriveCurve<T>("MXRDistPlus", "driveHighpassFreqCurve");
    const VORK_BreakpointCurve<T>& peakGain = vorkDriveCurve<T>("MXRDistPlus", "drivePeakGainCurve");
    const VORK_BreakpointCurve<T>& lowPass = vorkDriveCurve<T>("MXRDistPlus", "driveStage1CutoffCurve");
    const VORK_BreakpointCurve<T>& bias = vorkDriveCurve<T>("MXRDistPlus", "driveBiasCurve");
    const VORK_BreakpointCurve<T>& offset = vorkDriveCurve<T>("MXRDistPlus", "driveOffsetCurve");
};

// The drive gain, linear in dB from -6.02 dB to +31.03 dB and inverted; the exponent
// formed in T (the float constants in both precisions), the power taken in double.
template <typename T>
T driveGainFor(T d) noexcept
{
    // At d = 0.5 the exponent is 0.7757 - 0.1505 = 0.6252, a gain of about -4.22. The minus sign
    // meets the negative constant in preGain, so the two inversions cancel in processSample().
    const T e = T(1.55145f) * d - T(0.301023f) * (T(1) - d);
    return static_cast<T>(-std::pow(10.0, static_cast<double>(e)));
}
}   // namespace

template <typename T>
T MXRDistPlusChannel<T>::processOversampled(T u) noexcept
{
    // s1 is the feedback formed on the previous sub-sample, so the loop has one sub-sample of
    // delay and needs no solving.
    const T a = tableA.process(u - s1 + bias) - rest;
    s1 = denormalGuard(a * loopFeedback);
    T v = stageHighPass.process(a * mix + offset);
    v = stagePeak.process(v);
    return presence.process(v);
}

template <typename T>
void VORK_MXR_DISTPLUS<T>::clear(MXRDistPlusChannel<T>& c) noexcept
{
    c.tableA.clear();
    for (auto* s : { &c.inputHighPass, &c.driveHighPass, &c.presence, &c.stageHighPass })
        s->s = T(0);
    for (auto* s : { &c.lowPeak, &c.stagePeak })
        s->w1 = s->w2 = T(0);
    c.biasFollower.s = T(0);
    c.lowPassA.s = T(0);
    c.s1 = T(0);
    // This uses whatever coefficients are in place now. The frame's prepare() clears before it
    // rebuilds, so it calls settle() again once the new ones are set.
    c.settle();
}

// The loop and the offset rest at a small constant on silence; the loop state and the
// 1 Hz high-pass start at that rest point, so that silence after reset stays silent
// instead of decaying from an offset step.
template <typename T>
void MXRDistPlusChannel<T>::settle() noexcept
{
    auto& c = *this;
    T a = T(0);
    c.s1 = T(0);
    for (int i = 0; i < 200; ++i)
    {
        // Repeats the loop of processOversampled() with the input at zero, so a change to the loop
        // there has to be made here too.
        a = lookupInterpolated(c.bias - c.s1, c.tableA) - c.rest;
        c.s1 = a * c.loopFeedback;
    }
    const T v0 = a * c.mix + c.offset;
    vorkRestHighPass(c.stageHighPass, v0);
}

template <typename T>
void VORK_MXR_DISTPLUS<T>::build(MXRDistPlusControls<T>& k, MXRDistPlusChannel<T>& c, T fs, T fos)
{
    c.biasShiftThreshold = T(0.1);
    // Receives the settings of the two high-passes that applyKnobs() leaves alone. Those of
    // driveHighPass and stagePeak are kept in k, because the drive retunes them.
    VORK_FirstOrderBlock<T> scratch;
    vorkFirstOrder(c.inputHighPass, scratch, fs, 1, T(5), T(1), T(1.12));
    vorkFirstOrder(c.driveHighPass, k.driveHighPass, fs, 1, T(173.3), T(1), T(1));
    vorkBiquad(c.lowPeak, k.lowPeak, fs, 4, T(250), T(1.585), T(2), T(1));
    vorkOnePole(c.biasFollower, T(4), fs, T(1.4));
    vorkBiquad(c.stagePeak, k.stagePeak, fos, 4, T(884), T(2.371), T(0.3), T(1));
    vorkFirstOrder(c.presence, k.presence, fos, 3, T(3522), T(1.531), T(1.8));
    vorkFirstOrder(c.stageHighPass, scratch, fos, 1, T(1), T(1), T(1));
    // The corner of 1 lasts only until the first update: the rebuild marks the drive as moved, and
    // applyKnobs() then sets the corner from its curve.
    vorkOnePole(c.lowPassA, T(1), fos, T(1));
    vorkBuildShaper(c.tableA, fs, 4, T(0), T(1), T(1));
    vorkBuildShaper(c.tableB, fs, 8, T(0), T(1), T(1));
    k.glide.period = 0;
}

template <typename T>
void VORK_MXR_DISTPLUS<T>::applyKnobs(MXRDistPlusControls<T>& k, MXRDistPlusChannel<T>& c,
                                      std::uint64_t period) noexcept
{
    const auto& curves = vorkCurvesOnce<mxrCurves<T>>();
    if (vorkStepGlide(k.glide, k.level))
        c.levelGain = T(0.6f) * k.level.current * k.level.current;
    if (vorkStepGlide(k.glide, k.drive))
    {
        const T d = k.drive.current;
        // The mix falls as the drive rises, from 0.29 at d = 0 to 0.18 at d = 1.
        c.mix = T(0.11f) * (T(1) - d) + T(0.18f);
        c.driveGain = driveGainFor(d);
        vorkRetune(k.driveHighPass.frequency, VORK_BreakpointCurve<T>::lookup(d, curves.highPass));
        VORK_FirstOrderBlock<T>::update(c.driveHighPass, k.driveHighPass, period);
        vorkRetune(k.stagePeak.gain, VORK_BreakpointCurve<T>::lookup(d, curves.peakGain));
        VORK_FilterBlock<T>::update(c.stagePeak, k.stagePeak, period);
        // low-pass A only lends its coefficients: a corner that stays gives the same ones
        const T state = c.lowPassA.s;
        vorkOnePole(c.lowPassA, VORK_BreakpointCurve<T>::lookup(d, curves.lowPass), c.oversampledRate, T(1));
        c.lowPassA.s = state;
        // Both values come from the low-pass just designed, so they have to follow vorkOnePole().
        c.preGain = T(-5.956621) * c.lowPassA.b0;
        c.loopFeedback = c.lowPassA.a1;
        c.bias = VORK_BreakpointCurve<T>::lookup(d, curves.bias);
        // Needs the new bias. The signal goes through table A but the rest is read from table B,
        // so the two need not cancel on silence; settle() works out what remains.
        c.rest = lookupInterpolated(c.bias, c.tableB);
        c.offset = VORK_BreakpointCurve<T>::lookup(d, curves.offset);
    }
}

template <typename T>
T VORK_MXR_DISTPLUS<T>::processSample(T x) noexcept
{
    auto& c = channel;
    T y = c.driveHighPass.process(c.inputHighPass.process(x));
    y = c.lowPeak.process(y);
    // Only the part of y above the threshold drives the follower: 0.3 feeds it 0.2, while 0.05 or
    // a negative value feeds it 0. Loud positive peaks therefore pull the signal down before the
    // gain.
    const T f = c.biasFollower.process(std::max(T(0), y - c.biasShiftThreshold));
    y = (y - f) * c.preGain * c.driveGain;
    const T acc = c.oversampler.process(y, [&c](T u) { return c.processOversampled(u); });
    return acc * c.levelGain;
}

template struct MXRDistPlusChannel<float>;
template struct MXRDistPlusChannel<double>;
template class VORK_MXR_DISTPLUS<float>;
template class VORK_MXR_DISTPLUS<double>;
template class VORK_CircuitWrapper<float, VORK_MXR_DISTPLUS<float>>;
template class VORK_CircuitWrapper<double, VORK_MXR_DISTPLUS<double>>;
