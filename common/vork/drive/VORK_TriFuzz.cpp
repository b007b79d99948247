/*
 * Turns three knobs into the coefficients of a fuzz and runs its host-rate part. applyKnobs writes
 * gains and filter values into the channel, and processSample reads them: it conditions the input,
 * hands one sample to the oversampler, whose callback runs the loops and the tone filter, and
 * finishes with a high-pass and the volume. build sets up the parts that no knob moves, so knob
 * values have to be applied after it before the sound is right.
 */
#include "common/vork/drive/VORK_TriFuzz.h"

namespace
{
template <typename T>
struct triFuzzCurves
{
    const VORK_BreakpointCurve<T>& cornerA = vorkDriveCurve<T>("TriFuzz", "sustainStage1CutoffCurve");
    const VORK_BreakpointCurve<T>& cornerB = vorkDriveCurve<T>("TriFuzz", "sustainStage2CutoffCurve");
    const VORK_BreakpointCurve<T>& bias = vorkDriveCurve<T>("TriFuzz", "sustainBiasCurve");
    const VORK_BreakpointCurve<T>& gain = vorkDriveCurve<T>("TriFuzz", "sustainGainCurve");
    const VORK_BreakpointCurve<T>& taper = vorkDriveCurve<T>("TriFuzz", "toneTaperCurve");
    const VORK_BreakpointCurve<T>& toneGain = vorkDriveCurve<T>("TriFuzz", "toneGainCurve");
};

// The tone network at position p, by the bilinear transform at 2 fos, feed-forward terms
// scaled by the gain correction.
template <typename T>
void designTone(VORK_BiquadSection<T>& s, T p, T fos, T gain) noexcept
{
    // The bilinear transform puts K(z-1)/(z+1) for s: at 176400 Hz K is 352800. N2 to N0 and D2 to
    // D0 are the numerator and denominator by falling powers of s.
    const T K = T(2) * fos;
    const T N2 = T(6.3295556e-5) * (p - T(1));
    const T N1 = T(-0.35803545);
    const T N0 = T(-1420.7756) - T(5812.2637) * p;
    const T D2 = T(0.00018125545) * p * p - T(0.00018085985) * p - T(6.498263e-5);
    const T D1 = T(4.4455647) * p * p - T(3.7580645) * p - T(2.8563595);
    const T D0 = T(16346.992) * p * p - T(16383.318) * p - T(13648.326);
    // Dividing by A makes the leading feedback coefficient 1, the form the section expects. A
    // depends on p and the rate, so all five coefficients have to be set together.
    const T A = D2 * K * K + D1 * K + D0;
    // The gain enters the b terms only, so it cannot move the poles. At 0 Hz K drops out and the
    // response is N0 / D0 * g: with p = 0 and gain 1, about 0.104 * -1.995 = -0.208, the minus
    // sign being an inversion.
    const T g = T(-1.9952623) * gain;
    s.b0 = (N2 * K * K + N1 * K + N0) / A * g;
    s.b1 = (T(2) * N0 - T(2) * N2 * K * K) / A * g;
    s.b2 = (N2 * K * K - N1 * K + N0) / A * g;
    s.a1 = (T(2) * D0 - T(2) * D2 * K * K) / A;
    s.a2 = (D2 * K * K - D1 * K + D0) / A;
}
}   // namespace

template <typename T>
void VORK_Tri_Fuzz<T>::clear(TriFuzzChannel<T>& c) noexcept
{
    c.inputHighPass.s = c.outputHighPass.s = T(0);
    c.biasFollower.s = T(0);
    c.loops.clear();
    c.tone.w1 = c.tone.w2 = T(0);
}

template <typename T>
void VORK_Tri_Fuzz<T>::build(TriFuzzControls<T>& k, TriFuzzChannel<T>& c, T fs, T fos)
{
    c.biasShiftThreshold = T(0.1);
    vorkFirstOrder(c.inputHighPass, fs, 1, T(5));
    vorkOnePole(c.biasFollower, T(4), fs, T(1.4));
    vorkFirstOrder(c.outputHighPass, fs, 1, T(4));
    c.loops.build(fs, fos, 8, 4, T(6.309574), true);
    k.glide.period = 0;
}

template <typename T>
void VORK_Tri_Fuzz<T>::applyKnobs(TriFuzzControls<T>& k, TriFuzzChannel<T>& c, std::uint64_t period) noexcept
{
    const auto& curves = vorkCurvesOnce<triFuzzCurves<T>>();
    if (vorkStepGlide(k.glide, k.volume))
        c.volumeGain = k.volume.current;
    // Sustain and tone are taken over in one step; only the volume glides.
    if (k.sustain.changed)
    {
        k.sustain.takeOver();
        const T x = k.sustain.current;
        c.loops.setDrive(VORK_BreakpointCurve<T>::lookup(x, curves.gain),
                         VORK_BreakpointCurve<T>::lookup(x, curves.cornerA),
                         VORK_BreakpointCurve<T>::lookup(x, curves.cornerB),
                         VORK_BreakpointCurve<T>::lookup(x, curves.bias), c.oversampledRate);
        // Taken after setDrive, so that it uses the filter coefficient that belongs to the new
        // sustain. Moved above it, the pre-gain could lag one change behind.
        c.preGain = T(-5.956621) * c.loops.lowPassA.b0;
    }
    if (k.tone.changed)
    {
        k.tone.takeOver();
        const T x = k.tone.current;
        designTone(c.tone, VORK_BreakpointCurve<T>::lookup(x, curves.taper), c.oversampledRate,
                   VORK_BreakpointCurve<T>::lookup(x, curves.toneGain));
    }
}

template <typename T>
T VORK_Tri_Fuzz<T>::processSample(T x) noexcept
{
    auto& c = channel;
    T y = c.inputHighPass.process(x);
    // Only the part of y above the threshold feeds the follower: with 0.1, an input of 0.5 gives
    // 0.4 and -0.5 gives 0. Loud positive peaks thus push the whole signal down before the gain,
    // which makes the clipping uneven.
    const T d = c.biasFollower.process(std::max(T(0), y - c.biasShiftThreshold));
    y = (y - d) * c.preGain;
    const T acc =
        c.oversampler.processBlock(y, [&c](const T* u, T* v, std::size_t n) { c.processOversampled(u, v, n); });
    return c.outputHighPass.process(acc) * c.volumeGain;
}

template class VORK_Tri_Fuzz<float>;
template class VORK_Tri_Fuzz<double>;
template class VORK_CircuitWrapper<float, VORK_Tri_Fuzz<float>>;
template class VORK_CircuitWrapper<double, VORK_Tri_Fuzz<double>>;
