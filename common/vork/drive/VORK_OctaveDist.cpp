#include "common/vork/drive/VORK_OctaveDist.h"
#include "common/vork/drive/VORK_DriveRegistration.h"
#include <algorithm>

namespace
{
template <typename T>
struct octaveCurves
{
    const VORK_BreakpointCurve<T>& gain = vorkDriveCurve<T>("OctaveDist", "driveGainCurve");
    const VORK_BreakpointCurve<T>& cornerA = vorkDriveCurve<T>("OctaveDist", "driveStage1CutoffCurve");
    const VORK_BreakpointCurve<T>& cornerB = vorkDriveCurve<T>("OctaveDist", "driveStage2CutoffCurve");
    const VORK_BreakpointCurve<T>& shelfGain = vorkDriveCurve<T>("OctaveDist", "driveShelfGainCurve");
    const VORK_BreakpointCurve<T>& shelfOutput = vorkDriveCurve<T>("OctaveDist", "driveShelfOutputGainCurve");
    const VORK_BreakpointCurve<T>& bias = vorkDriveCurve<T>("OctaveDist", "driveBiasCurve");
};
}   // namespace

template <typename T>
T OctaveDistChannel<T>::processOversampled(T x) noexcept
{
    const T clipped = T(0.3) * inputClip.process(x * T(1.0 / 0.3), VORK_UnitClip::curve, VORK_UnitClip::integral);
    const T y = inputHighPass.process(clipped);
    const T q = biasFollower.process(std::max(T(0), y - biasShiftThreshold));
    const T u = (y - q) * preGain;
    const T a = TA.process(u - s1 + bias) - TAatBias;
    s1 = denormalGuard(a * loopAFeedback);
    const T c = highPass1Hz.process(a) * stageGain;
    const T g = biasHighPass2Hz.process(vorkBiasStage(c, s3));
    s3 = biasFeedback.process(g);
    const T l = TB.process(c * loopBInput + s2);
    s2 = denormalGuard(l * loopBFeedback);
    const T t = signalHighPass2Hz.process(l - s3);
    const T thr = T(0.01) * (envelope.follow(t) + T(1e-6));
    const T z = (t > thr || t < -thr) ? t - thr : T(0);
    const T w = highPass8Hz.process(z);
    // o = 0.6 min(0.85, w) above 0, -0.99 (max(-0.35, w) - m) below: the static part read
    // second order (one sample late), the mean term added as late
    T o = rectifier.process(w, VORK_OctaveRectifier::curve, VORK_OctaveRectifier::integral,
                            VORK_OctaveRectifier::integral2)
          + lowerHalfMean;
    T late = T(0);
    if (w > T(0))
    {
        // the mean term steps to 0 where w rises through 0: band-limited by the residual
        // of a linear-spline step split between the samples either side of the crossing
        if (previousW <= T(0) && lowerHalfMean != T(0))
        {
            const T d = -previousW / (w - previousW);   // the crossing, as a fraction of the step
            const T step = -lowerHalfMean;
            o += step * T(0.5) * (T(1) - d) * (T(1) - d);
            late = -step * T(0.5) * d * d;
        }
        m = T(0);
    }
    else
    {
        m = denormalGuard(T(0.003) * std::max(T(-0.35), w) + T(0.997) * m);
        late = T(0.99) * m;
    }
    previousW = w;
    lowerHalfMean = late;
    return T(0.53) * outputShelf.process(std::max(lowerLimit, o));
}

template <typename T>
VORK_OctaveDist<T>::VORK_OctaveDist()
{
    this->template startPedal<octaveCurves<T>>({ { "fAttack_time", 1.0 }, { "fRelease_time", 100.0 } });
}

template <typename T>
void VORK_OctaveDist<T>::reset()
{
    auto& c = channel;
    c.oversampler.clear();
    c.inputClip.clear();
    c.rectifier.clear();
    c.lowerHalfMean = c.previousW = T(0);
    for (auto* t : { &c.TA, &c.TB })
        t->clear();
    for (auto* s : { &c.inputHighPass, &c.biasHighPass2Hz, &c.highPass1Hz, &c.signalHighPass2Hz, &c.highPass8Hz })
        s->s = T(0);
    for (auto* s : { &c.biasFollower, &c.biasFeedback, &c.lowPassA, &c.lowPassB })
        s->s = T(0);
    c.outputShelf.w1 = c.outputShelf.w2 = T(0);
    c.envelope.level = T(0);
    c.s1 = c.s2 = c.s3 = c.m = T(0);
}

template <typename T>
void VORK_OctaveDist<T>::rebuild()
{
    auto& k = controls;
    auto& c = channel;
    k.sampleRate.takeOver();
    const T fs = k.sampleRate.current;
    c.biasShiftThreshold = T(0.1);
    this->takeOverKnobs(true);
    const T fos = this->prepareOversampler(fs);
    vorkFirstOrder(c.inputHighPass, fos, 1, T(5));
    vorkOnePole(c.biasFollower, T(4), fos, T(1.4));
    vorkOnePole(c.biasFeedback, T(6), fos, T(3.981072));
    vorkFirstOrder(c.biasHighPass2Hz, fos, 1, T(2));
    vorkFirstOrder(c.highPass1Hz, fos, 1, T(1));
    vorkFirstOrder(c.signalHighPass2Hz, fos, 1, T(2));
    vorkFirstOrder(c.highPass8Hz, fos, 1, T(8));
    vorkBiquad(c.outputShelf, k.shelf, fos, 6, T(2624), T(1), T(0.7), T(1));
    vorkOnePole(c.lowPassA, T(1), fos, T(1));
    vorkOnePole(c.lowPassB, T(1), fos, T(1));
    vorkBuildShaper(c.TA, fs, 8, T(0), T(1), T(1));
    vorkBuildShaper(c.TB, fs, 8, T(0.02), T(-6.3095737) / T(0.16), T(0.16));
    VORK_EnvelopeSettings<T> times;
    times.sampleRate = VORK_WatchedValue<T>(fos);
    times.attackMs = VORK_WatchedValue<T>(T(1));
    times.releaseMs = VORK_WatchedValue<T>(T(100));
    VORK_EnvelopeCoefs<T>::compute(c.envelope, times);
    k.glide.period = 0;
}

template <typename T>
void VORK_OctaveDist<T>::update(std::uint64_t period) noexcept
{
    auto& k = controls;
    auto& c = channel;
    const auto& curves = vorkCurvesOnce<octaveCurves<T>>();
    if (k.sampleRate.changed)
        rebuild();   // not reached after prepare, which applies the rate itself
    vorkGlideCoefficients(k.glide, k.sampleRate.current, period, T(0.125));
    if (k.volume.changed)
    {
        VORK_SmoothedParam<T>::step(k.glide, k.volume);
        c.volumeGain = k.volume.current;
    }
    if (k.drive.changed)
    {
        k.drive.takeOver();
        const T d = k.drive.current;
        c.stageGain = VORK_BreakpointCurve<T>::lookup(d, curves.gain);
        vorkOnePole(c.lowPassA, VORK_BreakpointCurve<T>::lookup(d, curves.cornerA), c.oversampledRate, T(1));
        vorkOnePole(c.lowPassB, VORK_BreakpointCurve<T>::lookup(d, curves.cornerB), c.oversampledRate, T(1));
        vorkRetune(k.shelf.gain, VORK_BreakpointCurve<T>::lookup(d, curves.shelfGain));
        vorkRetune(k.shelf.outputGain, VORK_BreakpointCurve<T>::lookup(d, curves.shelfOutput));
        VORK_FilterBlock<T>::update(c.outputShelf, k.shelf, 1);
        c.preGain = T(-5.9566214) * c.lowPassA.b0;
        c.loopAFeedback = c.lowPassA.a1;
        c.loopBInput = c.lowPassB.b0;
        c.loopBFeedback = c.lowPassB.a1 / T(6.3095737);
        c.bias = VORK_BreakpointCurve<T>::lookup(d, curves.bias);
        c.TAatBias = lookupInterpolated(c.bias, c.TA);
    }
}

template <typename T>
T VORK_OctaveDist<T>::processSample(T x) noexcept
{
    auto& c = channel;
    const T acc = c.oversampler.process(x, [&c](T u) { return c.processOversampled(u); });
    return acc * c.volumeGain;
}

template class VORK_OctaveDist<float>;
template class VORK_OctaveDist<double>;
template class octaviaVORK_circuit<float>;
template class octaviaVORK_circuit<double>;

void registerOctaviaVORKCircuit(circuitRegistry& registry)
{
    vorkRegisterDrive<octaviaVORK_circuit>(registry, "octaviaVORK_circuit", "Octave Distortion", "211112",
                                           "Octavia Circuit");
}
