/*
 * Builds an octave distortion in which nearly all the signal path runs inside the oversampler;
 * only the volume is applied at the host rate. processSample() hands over the sub-samples of one
 * host sample, and processBlock() takes them through one part after another, passing results on in
 * local arrays. State that outlives a block sits in the channel, so the parts have to keep their
 * order and write back what they borrow. build() designs sections and tables, and applyKnobs()
 * then fills in the values that depend on the drive.
 */
#include "common/vork/drive/VORK_OctaveDist.h"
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

// N is fixed at compile time, which sizes the local arrays and loops. Input is read only in the
// first loop and output written only in the last, so x and out may be the same buffer.
template <typename T>
template <std::size_t N>
void OctaveDistChannel<T>::processBlock(const T* x, T* out) noexcept
{
    T v[N], c[N], l[N], s3New[N], w[N], o[N];
    // The clip works on x / 0.3 and the next loop multiplies by 0.3 again, so a level of 1 on the
    // clip's curve stands for 0.3 at the input.
    for (std::size_t k = 0; k < N; ++k)
        v[k] = x[k] * T(1.0 / 0.3);
    inputClip.template processBlock<N, VORK_UnitClip>(v, v);
    for (std::size_t k = 0; k < N; ++k)
    {
        const T y = inputHighPass.process(T(0.3) * v[k]);
        const T q = biasFollower.process(std::max(T(0), y - biasShiftThreshold));
        v[k] = ((y - q) * preGain + bias - TA.offset) * TA.scale;   // loop A's input as a table index
    }
    // The loops in one pass, so the chain of one sub-sample starts while another waits
    // on its division. Their feedback is kept in table-index units (s1, s2), which takes
    // the input's scaling off the loop's path; the states are held in locals, which the
    // stores into the arrays and rings cannot touch.
    const T feedbackA = loopAFeedback * TA.scale;
    // This is (u * loopBInput - offset) * scale multiplied out, so that feedB, already in index
    // units, can simply be added.
    const T inputB = loopBInput * TB.scale, offsetB = -TB.offset * TB.scale, feedbackB = loopBFeedback * TB.scale;
    // Working copies of the loop state. Each has to be stored again after the loop, or the next
    // block would go on from stale history.
    T feedA = s1, bias3 = s3, feedB = s2, lastB = TB.previous;
    double lastIntegralB = TB.previousIntegral;
    bool startedB = TB.primed;
    // Every call moves loop B on by one step of the doubled rate, so calls must come in time order
    // and none may be repeated.
    const auto loopB = [&](T u) {
        const T y = TB.readIndex(u * inputB + offsetB + feedB, lastB, lastIntegralB, startedB);
        feedB = y * feedbackB;
        return y;
    };
    for (std::size_t k = 0; k < N; ++k)
    {
        // Subtracting the table's value at the bias takes the resting output off, so the loop
        // feeds back only the departure from it.
        const T a = TA.processIndex(v[k] - feedA) - TAatBias;
        feedA = a * feedbackA;
        c[k] = highPass1Hz.process(a) * stageGain;
        // The bias stage sees its own filtered output from the sub-sample before. Each value is
        // also kept in s3New, since the gate's loop subtracts it later, when bias3 has already
        // moved on.
        bias3 = biasFeedback.process(biasHighPass2Hz.process(vorkBiasStage(c[k], bias3)));
        s3New[k] = bias3;
        l[k] = loopBDoubled.process(c[k], loopB);
    }
    s3 = bias3;
    TB.previous = lastB;
    TB.previousIntegral = lastIntegralB;
    TB.primed = startedB;
    s1 = denormalGuard(feedA);   // once a host sample: the loops decay slower than a sample's span
    s2 = denormalGuard(feedB);
    for (std::size_t k = 0; k < N; ++k)
    {
        const T t = signalHighPass2Hz.process(l[k] - s3New[k]);
        // The threshold is 1% of the envelope: at an envelope of 0.5 it is 0.005, so t = 0.004
        // becomes 0 and t = 0.2 becomes 0.195. The 1e-6 keeps it above zero once the envelope has
        // died away.
        const T thr = T(0.01) * (envelope.follow(t) + T(1e-6));
        w[k] = highPass8Hz.process(std::fabs(t) > thr ? t - thr : T(0));
    }
    // o = 0.6 min(0.85, w) above 0, -0.99 (max(-0.35, w) - m) below: the static part read
    // second order (one sample late), the mean term added as late
    rectifier.template processBlock<N, VORK_OctaveRectifier>(w, o);
    for (std::size_t k = 0; k < N; ++k)
    {
        // the mean term steps to 0 where w rises through 0: band-limited by the residual
        // of a linear-spline step split between the samples either side of the crossing
        const bool above = w[k] > T(0);
        const bool crossing = above && previousW <= T(0);
        // A crossing means w > 0 and previousW <= 0, so the divisor is positive. From -0.1 to 0.3,
        // d = 0.1 / 0.4 = 0.25.
        const T d = crossing ? -previousW / (w[k] - previousW) : T(0);   // the crossing, as a fraction of the step
        const T step = crossing ? -lowerHalfMean : T(0);
        // The mean moves 0.3% of the way to each new value, held at -0.35 or above: from m = 0, w
        // = -0.5 gives -0.00105. It starts again from 0 whenever w is positive.
        const T falling = denormalGuard(T(0.003) * std::max(T(-0.35), w[k]) + T(0.997) * m);
        m = above ? T(0) : falling;
        // lowerHalfMean still belongs to the sub-sample before, matching the late read in o[k].
        // With a mean term of -0.02 and d = 0.25, step is 0.02: this output gains 0.005625, and
        // the next line leaves -0.000625 for the one after.
        const T y = o[k] + lowerHalfMean + step * T(0.5) * (T(1) - d) * (T(1) - d);
        lowerHalfMean = above ? -step * T(0.5) * d * d : T(0.99) * m;
        previousW = w[k];
        o[k] = std::max(lowerLimit, y);
    }
    for (std::size_t k = 0; k < N; ++k)
        out[k] = T(0.53) * outputShelf.process(o[k]);
}

template <typename T>
void OctaveDistChannel<T>::processOversampled(const T* x, T* y, std::size_t n) noexcept
{
    // A full batch uses the block version. Smaller counts go through one sub-sample at a time,
    // which works because filter and loop state carries over in the channel.
    if (n == VORK_Oversampler<T>::maxFactor)
        processBlock<VORK_Oversampler<T>::maxFactor>(x, y);
    else
        for (std::size_t k = 0; k < n; ++k)
            processBlock<1>(x + k, y + k);
}

template <typename T>
void VORK_OctaveDist<T>::clear(OctaveDistChannel<T>& c) noexcept
{
    c.inputClip.clear();
    c.rectifier.clear();
    c.lowerHalfMean = c.previousW = T(0);
    for (auto* t : { &c.TA, &c.TB })
        t->clear();
    c.loopBDoubled.clear();
    for (auto* s : { &c.inputHighPass, &c.biasHighPass2Hz, &c.highPass1Hz, &c.signalHighPass2Hz, &c.highPass8Hz })
        s->s = T(0);
    for (auto* s : { &c.biasFollower, &c.biasFeedback, &c.lowPassA, &c.lowPassB })
        s->s = T(0);
    c.outputShelf.w1 = c.outputShelf.w2 = T(0);
    c.envelope.level = T(0);
    c.s1 = c.s2 = c.s3 = c.m = T(0);
}

template <typename T>
void VORK_OctaveDist<T>::build(OctaveDistControls<T>& k, OctaveDistChannel<T>& c, T fs, T fos)
{
    c.biasShiftThreshold = T(0.1);
    // The input stage is designed for fos, as processBlock() runs it on sub-samples.
    vorkFirstOrder(c.inputHighPass, fos, 1, T(5));
    vorkOnePole(c.biasFollower, T(4), fos, T(1.4));
    vorkOnePole(c.biasFeedback, T(6), fos, T(3.981072));
    vorkFirstOrder(c.biasHighPass2Hz, fos, 1, T(2));
    vorkFirstOrder(c.highPass1Hz, fos, 1, T(1));
    vorkFirstOrder(c.signalHighPass2Hz, fos, 1, T(2));
    vorkFirstOrder(c.highPass8Hz, fos, 1, T(8));
    vorkBiquad(c.outputShelf, k.shelf, fos, 6, T(2624), T(1), T(0.7), T(1));
    vorkOnePole(c.lowPassA, T(1), fos, T(1));
    // Loop B runs at twice the oversampled rate, so its low-pass is designed for 2 * fos here and
    // in applyKnobs().
    vorkOnePole(c.lowPassB, T(1), T(2) * fos, T(1));
    vorkBuildShaper(c.TA, fs, 8, T(0), T(1), T(1));
    vorkBuildShaper(c.TB, fs, 8, T(0.02), T(-6.3095737) / T(0.16), T(0.16));
    VORK_EnvelopeSettings<T> times;
    // The envelope is followed once per sub-sample, so its times are worked out for fos and not
    // for fs.
    times.sampleRate = VORK_WatchedValue<T>(fos);
    times.attackMs = VORK_WatchedValue<T>(T(1));
    times.releaseMs = VORK_WatchedValue<T>(T(100));
    VORK_EnvelopeCoefs<T>::compute(c.envelope, times);
    k.glide.period = 0;
}

template <typename T>
void VORK_OctaveDist<T>::applyKnobs(OctaveDistControls<T>& k, OctaveDistChannel<T>& c, std::uint64_t period) noexcept
{
    const auto& curves = vorkCurvesOnce<octaveCurves<T>>();
    if (vorkStepGlide(k.glide, k.volume))
        c.volumeGain = k.volume.current;
    // The drive is a watched value and does not glide: one control step takes it over whole and
    // derives everything that depends on it.
    if (k.drive.changed)
    {
        k.drive.takeOver();
        const T d = k.drive.current;
        c.stageGain = VORK_BreakpointCurve<T>::lookup(d, curves.gain);
        // The two low-passes only lend their coefficients to the loops and are never run, so
        // redesigning them disturbs no signal state.
        vorkOnePole(c.lowPassA, VORK_BreakpointCurve<T>::lookup(d, curves.cornerA), c.oversampledRate, T(1));
        vorkOnePole(c.lowPassB, VORK_BreakpointCurve<T>::lookup(d, curves.cornerB), T(2) * c.oversampledRate, T(1));
        vorkRetune(k.shelf.gain, VORK_BreakpointCurve<T>::lookup(d, curves.shelfGain));
        vorkRetune(k.shelf.outputGain, VORK_BreakpointCurve<T>::lookup(d, curves.shelfOutput));
        VORK_FilterBlock<T>::update(c.outputShelf, k.shelf, 1);
        c.preGain = T(-5.9566214) * c.lowPassA.b0;
        c.loopAFeedback = c.lowPassA.a1;
        c.loopBInput = c.lowPassB.b0;
        // The divisor is the same figure that build() puts into table B's gain; change the two
        // together.
        c.loopBFeedback = c.lowPassB.a1 / T(6.3095737);
        c.bias = VORK_BreakpointCurve<T>::lookup(d, curves.bias);
        // Needs the new bias and a table A already filled, which holds because build() runs before
        // the first update.
        c.TAatBias = lookupInterpolated(c.bias, c.TA);
    }
}

template <typename T>
T VORK_OctaveDist<T>::processSample(T x) noexcept
{
    auto& c = channel;
    const T acc =
        c.oversampler.processBlock(x, [&c](const T* u, T* y, std::size_t n) { c.processOversampled(u, y, n); });
    return acc * c.volumeGain;
}

template class VORK_OctaveDist<float>;
template class VORK_OctaveDist<double>;
template class VORK_CircuitWrapper<float, VORK_OctaveDist<float>>;
template class VORK_CircuitWrapper<double, VORK_OctaveDist<double>>;
