/*
 * Runs a mono fuzz: processSample() filters the input, shifts its bias and raises it by the drive
 * at the host rate, and processOversampled() clips it in a feedback loop and filters the result.
 * The fuzz knob sets drive, loop and bias together, while the volume moves both the output gain
 * and a high-pass corner. After a rebuild, applyKnobs() has to run before settle(), which starts
 * the loop from the rest point of those settings.
 */
#include "common/vork/drive/VORK_RoundFuzz.h"
#include <algorithm>

namespace
{
template <typename T>
struct roundFuzzCurves
{
    const VORK_BreakpointCurve<T>& drive = vorkDriveCurve<T>("RoundFuzz", "roundFuzzDriveCurve");
    const VORK_BreakpointCurve<T>& corner = vorkDriveCurve<T>("RoundFuzz", "roundFuzzCornerCurve");
    const VORK_BreakpointCurve<T>& bias = vorkDriveCurve<T>("RoundFuzz", "roundFuzzBiasCurve");
};
}   // namespace

template <typename T>
T RoundFuzzChannel<T>::processOversampled(T u) noexcept
{
    // the clip read anti-aliased, second order
    T h = clip.process(u - s1 + bias - TAatBias, VORK_RoundFuzzClip::curve, VORK_RoundFuzzClip::integral,
                       VORK_RoundFuzzClip::integral2);
    // The feedback takes effect on the next sub-sample. settle() repeats this loop with a plain
    // clamp, so the two have to change together.
    s1 = denormalGuard(h * loopFeedback);
    h = highPass25.process(h);
    h = volumeHighPass.process(h);
    return outputLowPass.process(h);
}

template <typename T>
void VORK_Round_Fuzz<T>::clear(RoundFuzzChannel<T>& c) noexcept
{
    c.clip.clear();
    for (auto* s : { &c.inputHighPass, &c.volumeHighPass, &c.highPass25, &c.outputLowPass })
        s->s = T(0);
    c.biasFollower.s = T(0);
    c.peak.level = T(0);
    c.settle();
}

// On silence the clipping loop rests at the small offset bias - TA(bias); the loop and
// the first high-pass start there, so that silence after reset stays silent.
template <typename T>
void RoundFuzzChannel<T>::settle() noexcept
{
    // Inside the clamp this closes in on (bias - TAatBias) / (1 + loopFeedback). With a difference
    // of 0.02 and a feedback of 0.5, h runs 0.02, 0.01, 0.015 and on towards 0.0133.
    auto& c = *this;
    T h = T(0);
    c.s1 = T(0);
    for (int i = 0; i < 200; ++i)
    {
        h = std::clamp(c.bias - c.TAatBias - c.s1, T(-1), T(1));
        c.s1 = h * c.loopFeedback;
    }
    // Only this high-pass needs a rest value: it holds the constant back, so the two filters after
    // it can start from zero.
    vorkRestHighPass(c.highPass25, h);
}

template <typename T>
void VORK_Round_Fuzz<T>::build(RoundFuzzControls<T>& k, RoundFuzzChannel<T>& c, T fs, T fos)
{
    c.biasShiftThreshold = T(0.1);
    VORK_FirstOrderBlock<T> scratch;
    vorkFirstOrder(c.inputHighPass, scratch, fs, 1, T(98.7), T(1), T(0.12));
    vorkOnePole(c.biasFollower, T(4), fs, T(1.4));
    vorkFirstOrder(c.highPass25, scratch, fos, 1, T(25.42), T(1), T(1));
    vorkFirstOrder(c.volumeHighPass, k.volumeHighPass, fos, 1, T(25.42), T(1), T(1));
    vorkFirstOrder(c.outputLowPass, scratch, fos, 0, T(12200), T(1), T(0.32));
    vorkOnePole(c.lowPassA, T(1), fos, T(1));
    VORK_EnvelopeSettings<T> times;
    // The peak follower runs in processSample(), once per host sample, hence fs here.
    times.sampleRate = VORK_WatchedValue<T>(fs);
    times.attackMs = VORK_WatchedValue<T>(T(1));
    times.releaseMs = VORK_WatchedValue<T>(T(10));
    VORK_EnvelopeCoefs<T>::compute(c.peak, times);
    vorkBuildShaper(c.TA, fs, 8, T(0), T(1), T(1));
    k.glide.period = 0;
}

template <typename T>
void VORK_Round_Fuzz<T>::applyKnobs(RoundFuzzControls<T>& k, RoundFuzzChannel<T>& c, std::uint64_t period) noexcept
{
    const auto& curves = vorkCurvesOnce<roundFuzzCurves<T>>();
    if (vorkStepGlide(k.glide, k.volume))
    {
        const T v = k.volume.current;
        c.outputGain = T(0.5) * v * v;
        // The corner rises with the square of the volume, from 1 Hz at 0 through 35.75 Hz at 0.5
        // to 140 Hz at 1. The added 1 keeps it above zero.
        vorkRetune(k.volumeHighPass.frequency, T(139) * v * v + T(1));
        VORK_FirstOrderBlock<T>::update(c.volumeHighPass, k.volumeHighPass, period);
    }
    if (vorkStepGlide(k.glide, k.fuzz))
    {
        const T z = k.fuzz.current;
        const T w = VORK_BreakpointCurve<T>::lookup(z, curves.drive);
        // w blends the exponent between 2.65 and 4.1, so the gain runs from about 447 to 12589; w
        // = 0.5 gives 10^3.375, about 2371.
        c.drive = std::pow(T(10), (T(1) - w) * T(2.65) + w * T(4.1));
        const T state = c.lowPassA.s;
        vorkOnePole(c.lowPassA, VORK_BreakpointCurve<T>::lookup(z, curves.corner), c.oversampledRate, T(1));
        c.lowPassA.s = state;
        c.preGain = T(-5.956621) * c.lowPassA.b0;
        c.loopFeedback = c.lowPassA.a1;
        c.bias = VORK_BreakpointCurve<T>::lookup(z, curves.bias);
        // Read after the bias is set, as it is the table's value at that bias. It enters the
        // clip's input as a fixed offset.
        c.TAatBias = lookupInterpolated(c.bias, c.TA);
    }
}

template <typename T>
T VORK_Round_Fuzz<T>::processSample(T x) noexcept
{
    auto& c = channel;
    T y = c.inputHighPass.process(x);
    const T d = c.biasFollower.process(std::max(T(0), y - c.biasShiftThreshold));
    const T b = (y - d) * c.preGain * c.drive;
    // Adds 65% of the followed level to the signal, so the point where it meets the clip moves
    // with loudness: a level of 2 shifts it by 1.3.
    const T u0 = b + T(0.65) * c.peak.follow(b);
    const T acc = c.oversampler.process(u0, [&c](T u) { return c.processOversampled(u); });
    return acc * c.outputGain;
}

// The member bodies are defined in this file, so use from elsewhere with another sample type would
// need its own instantiation here.
template struct RoundFuzzChannel<float>;
template struct RoundFuzzChannel<double>;
template class VORK_Round_Fuzz<float>;
template class VORK_Round_Fuzz<double>;
template class VORK_CircuitWrapper<float, VORK_Round_Fuzz<float>>;
template class VORK_CircuitWrapper<double, VORK_Round_Fuzz<double>>;
