/*
 * Runs a boost whose gain stage is a feedback loop round a shaper, at twice the oversampled rate.
 * processSample feeds the oversampler, which calls the block form of processOversampled, and this
 * hands the middle part to processDoubled. build designs the filters and leaves the gain loop
 * marked for applyKnobs, which later also moves the shelves and the volume. The single-sample and
 * block forms share the same states and have to keep the same chain.
 */
#include "common/vork/drive/VORK_WhiteBoost.h"

namespace
{
template <typename T>
struct whiteBoostCurves
{
    const VORK_BreakpointCurve<T>& corner = vorkDriveCurve<T>("WhiteBoost", "gainCornerFreqCurve");
    const VORK_BreakpointCurve<T>& gain = vorkDriveCurve<T>("WhiteBoost", "gainShelfGainCurve");
    const VORK_BreakpointCurve<T>& trebleFreq = vorkDriveCurve<T>("WhiteBoost", "trebleFreqCurve");
    const VORK_BreakpointCurve<T>& trebleGain = vorkDriveCurve<T>("WhiteBoost", "trebleGainCurve");
    const VORK_BreakpointCurve<T>& bassFreq = vorkDriveCurve<T>("WhiteBoost", "bassFreqCurve");
    const VORK_BreakpointCurve<T>& bassGain = vorkDriveCurve<T>("WhiteBoost", "bassGainCurve");
};

// A shelf moved to a new corner and gain; only what changed is marked.
template <typename T>
void retune(VORK_FirstOrderSection<T>& section, VORK_FirstOrderBlock<T>& block, T corner, T gain, std::uint64_t period)
{
    vorkRetune(block.frequency, corner);
    vorkRetune(block.shelfGain, gain);
    VORK_FirstOrderBlock<T>::update(section, block, period);
}
}   // namespace

template <typename T>
T WhiteBoostChannel<T>::processOversampled(T u) noexcept
{
    const T t1 = SA.process(u);
    const T y1 = postShaperHighPass.process(t1);
    const T s = doubled.process(y1, [this](T y) { return processDoubled(y); });
    return bass.process(treble.process(s));
}

template <typename T>
void WhiteBoostChannel<T>::processOversampled(const T* u, T* y, std::size_t n) noexcept
{
    constexpr std::size_t N = VORK_HalfBandStage<T>::blockLength;
    // The arrays below have a fixed length of N, so a block of another size goes through one
    // sample at a time. The result follows the same chain; only the speed differs.
    if (n != N)
    {
        for (std::size_t k = 0; k < n; ++k)
            y[k] = processOversampled(u[k]);
        return;
    }
    // the parts in turn over the block, each in time order: the doubled loop's filters
    // then run over the block at once
    T y1[N], s[N];
    // Splitting the chain into passes is possible because no later part feeds an earlier one; the
    // only feedback lies inside processDoubled.
    for (std::size_t k = 0; k < N; ++k)
        y1[k] = postShaperHighPass.process(SA.process(u[k]));
    doubled.processBlock(y1, s, [this](T v) { return processDoubled(v); });
    for (std::size_t k = 0; k < N; ++k)
        y[k] = bass.process(treble.process(s[k]));
}

// One step of the gain loop. The bias subtracted here was made by the previous call, and that
// delay of one step is what lets the loop be computed without solving an equation.
template <typename T>
T WhiteBoostChannel<T>::processDoubled(T y1) noexcept
{
    const T v = preGain.process(y1) - bias;
    const T t2 = lookupInterpolated(v, SB);
    // A one-pole recursion on the shaper's output, with cB as feed and cA as feedback. The guard
    // keeps the state from lingering at tiny values, which can be slow to compute with.
    loopState = denormalGuard(cB * t2 - cA * loopState);
    bias = loopState;
    // The third shaper reads y1 before the pre-gain and outside the loop, so this parallel path
    // does not follow the gain knob.
    return t2 + lookupInterpolated(y1, SC);
}

template <typename T>
void VORK_WHITE_BOOST<T>::clear(WhiteBoostChannel<T>& c) noexcept
{
    c.doubled.clear();
    c.SA.clear();
    for (auto* s : { &c.inputHighPass, &c.postShaperHighPass, &c.outputHighPass, &c.preGain, &c.treble, &c.bass })
        s->s = T(0);
    // loopState and bias hold the same value after each step, so both are cleared; a leftover bias
    // would offset the first sample.
    c.loopState = T(0);
    c.bias = T(0);
}

template <typename T>
void VORK_WHITE_BOOST<T>::build(WhiteBoostControls<T>& k, WhiteBoostChannel<T>& c, T fs, T fos)
{
    const auto& curves = vorkCurvesOnce<whiteBoostCurves<T>>();
    // Takes the settings of the filters that no knob moves and is then dropped. preGain, treble
    // and bass use blocks in the controls instead, because applyKnobs retunes them later.
    VORK_FirstOrderBlock<T> scratch;
    vorkFirstOrder(c.inputHighPass, scratch, fs, 1, T(12), T(1), T(1));
    vorkFirstOrder(c.postShaperHighPass, scratch, fos, 1, T(10), T(1), T(1));
    // Designed at twice the oversampled rate because it runs inside processDoubled.
    vorkFirstOrder(c.preGain, k.preGain, T(2) * fos, 2, T(820), T(1), T(1));
    vorkFirstOrder(c.outputHighPass, scratch, fs, 1, T(8), T(1), T(1));
    vorkBuildShaper(c.SA, fs, 8, T(0.1), T(1), T(1));
    vorkBuildShaper(c.SB, fs, 4, T(-0.01), T(1) / T(0.36), T(0.36));
    vorkBuildShaper(c.SC, fs, 4, T(0.2), T(1) / T(0.2), T(0.2));
    // The shelves and the volume are set here from the current knob values, since this pedal's
    // knobs are not all marked after a rebuild.
    const T t = k.trebleKnob.current, b = k.bassKnob.current;
    vorkFirstOrder(c.treble, k.treble, fos, 3, VORK_BreakpointCurve<T>::lookup(t, curves.trebleFreq),
                   VORK_BreakpointCurve<T>::lookup(t, curves.trebleGain), T(1));
    vorkFirstOrder(c.bass, k.bass, fos, 2, VORK_BreakpointCurve<T>::lookup(b, curves.bassFreq),
                   VORK_BreakpointCurve<T>::lookup(b, curves.bassGain), T(1));
    c.volumeGain = k.volume.current;
    // The loop coefficients and the pre-gain level are not worked out here; the mark makes the
    // next applyKnobs do it.
    k.gain.changed = true;
    k.glide.period = 0;
}

template <typename T>
void VORK_WHITE_BOOST<T>::applyKnobs(WhiteBoostControls<T>& k, WhiteBoostChannel<T>& c, std::uint64_t period) noexcept
{
    const auto& curves = vorkCurvesOnce<whiteBoostCurves<T>>();
    if (vorkStepGlide(k.glide, k.gain))
    {
        const T g = k.gain.current;
        // A design that is never run: only its coefficients are used, to work out the loop and the
        // level ahead of it.
        VORK_FirstOrderSection<T> loop;
        VORK_FirstOrderBlock<T> design;
        vorkFirstOrder(loop, design, T(2) * c.oversampledRate, 6, VORK_BreakpointCurve<T>::lookup(g, curves.corner),
                       T(1), T(1));
        c.cA = loop.a1;
        // Dividing (b0 + b1/z) / (1 + a1/z) by b0 leaves 1 plus a one-pole delayed by one step,
        // with feed b1/b0 - a1 and feedback a1. For b0 = b1 = 0.5 and a1 = 0.2, cB is 1 - 0.2 =
        // 0.8.
        c.cB = (T(1) / loop.b0) * loop.b1 - loop.a1;
        // The loop was scaled by 1/b0, so the level in front of it is scaled alike: b0 = 0.5
        // doubles the curve's gain.
        const T P = VORK_BreakpointCurve<T>::lookup(g, curves.gain) * (T(1) / loop.b0);
        vorkRetune(k.preGain.outputGain, P);
        VORK_FirstOrderBlock<T>::update(c.preGain, k.preGain, period);
    }
    if (vorkStepGlide(k.glide, k.trebleKnob))
    {
        const T t = k.trebleKnob.current;
        retune(c.treble, k.treble, VORK_BreakpointCurve<T>::lookup(t, curves.trebleFreq),
               VORK_BreakpointCurve<T>::lookup(t, curves.trebleGain), period);
    }
    if (vorkStepGlide(k.glide, k.bassKnob))
    {
        const T b = k.bassKnob.current;
        retune(c.bass, k.bass, VORK_BreakpointCurve<T>::lookup(b, curves.bassFreq),
               VORK_BreakpointCurve<T>::lookup(b, curves.bassGain), period);
    }
    // Volume is a plain factor behind the last filter, so it needs no redesign and cannot change
    // the distortion.
    if (vorkStepGlide(k.glide, k.volume))
        c.volumeGain = k.volume.current;
}

template <typename T>
T VORK_WHITE_BOOST<T>::processSample(T x) noexcept
{
    auto& c = channel;
    const T h = c.inputHighPass.process(x);
    const T acc =
        c.oversampler.processBlock(h, [&c](const T* u, T* v, std::size_t n) { c.processOversampled(u, v, n); });
    return c.outputHighPass.process(acc) * c.volumeGain;
}

// Other files link to these instances, as the bodies are not in the header.
template class VORK_WHITE_BOOST<float>;
template class VORK_WHITE_BOOST<double>;
template class VORK_CircuitWrapper<float, VORK_WHITE_BOOST<float>>;
template class VORK_CircuitWrapper<double, VORK_WHITE_BOOST<double>>;
