/*
 * Filters a signal with a resonant band-pass that its own level sweeps between a rest and an open
 * position. Each sample passes two input sections; their output feeds both a detector, which forms
 * the envelope, and the resonator, whose coefficients are blended by that envelope. A dip filter
 * and a make-up gain finish the sample. controlUpdate calls updateChannel when range, sensitivity
 * or the rate has changed; range moves both end positions, the dip and the make-up, and together
 * with sensitivity sets the second detector filter.
 */
#include "common/vork/dyn/VORK_DynEnvFilter.h"
#include "common/vork/core/VORK_Tables.h"
#include "common/vork/drive/VORK_DriveShared.h"
#include <algorithm>
#include <cmath>

namespace
{
// The band-pass designs: prewarping constants of the upper and lower edge (N / pi Hz)
// and the gain at the centre. A and B: rest and open at range 1; C and D at range 0.
struct bandDesign
{
    // The constants are pi times the edge in Hz, so design A runs from about 30.5 to 66.5 Hz and
    // design B from about 3670 to 6020 Hz.
    double nHigh, nLow, scale;
};
constexpr bandDesign designA { 208.81062, 95.71328, 0.6018 };
constexpr bandDesign designB { 18911.285, 11528.542, 0.3318 };
constexpr bandDesign designC { 380.5299, 52.521366, 0.6018 };
constexpr bandDesign designD { 42732.965, 11317.039, 0.3318 };

// The open design the per-sample smoother starts from after a rebuild.
constexpr double openStart[3] = { 1.98483, -0.989875, 0.00506271 };

// The second detector high-pass, by x = sensitivity x range factor x 0.75.
template <typename T>
struct detectorCurves
{
    VORK_BreakpointCurve<T> cutoff, gain;

    detectorCurves()
    {
        constexpr double x[3] = { 0.0, 0.4, 1.0 };
        constexpr double hz[3] = { 19, 60, 230 };
        constexpr double g[3] = { 1.4621771744567182, 6.531305526474725, 28.84031503126606 };
        for (int i = 0; i < 3; ++i)
        {
            VORK_BreakpointCurve<T>::insert(cutoff, static_cast<T>(x[i]), static_cast<T>(hz[i]));
            VORK_BreakpointCurve<T>::insert(gain, static_cast<T>(x[i]), static_cast<T>(g[i]));
        }
    }
};

}   // namespace

// Bilinear transform of an analogue band-pass with the prewarped edges: bw is their distance and p
// the squared centre. a and c are the feedback factors with their signs already turned, so
// processChannel adds them; b carries the scale, the gain at the centre. The values are returned
// in the order a, c, b.
template <typename T>
VORK_ResonatorTriple<T> VORK_ResonatorTriple<T>::design(double nHigh, double nLow, double scale, T fs) noexcept
{
    const T kh = std::tan(static_cast<T>(nHigh) / fs), kl = std::tan(static_cast<T>(nLow) / fs);
    const T bw = kh - kl, p = kh * kl;
    const T g = T(1) / (T(1) + bw + p);
    return { T(2) * (T(1) - p) * g, -(T(1) - bw + p) * g, g * bw * static_cast<T>(scale) };
}

// Blends coefficients, not frequencies. The stable region of a second-order recursion is convex,
// so two stable designs give a stable one for any r from 0 to 1.
template <typename T>
VORK_ResonatorTriple<T> VORK_ResonatorTriple<T>::blend(const VORK_ResonatorTriple& p, const VORK_ResonatorTriple& q,
                                                       T r) noexcept
{
    return { (T(1) - r) * p.a + r * q.a, (T(1) - r) * p.c + r * q.c, (T(1) - r) * p.b + r * q.b };
}

// Empties the filter memories and the envelope; the coefficients stay, including the open design
// that is still moving to its target.
template <typename T>
void VORK_DOD_EnvFilterChannel<T>::clear() noexcept
{
    for (auto* s : { &input1, &input2, &dip })
        s->w1 = s->w2 = T(0);
    detector1.s = detector2.s = T(0);
    s1 = s2 = envelope = T(0);
}

template <typename T>
VORK_DOD_EnvFilter<T>::VORK_DOD_EnvFilter()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    vorkCurvesOnce<detectorCurves<T>>();
    settings.range.set(T(0.5));
    settings.sensitivity.set(T(0.5));
    settings.resetFlag = true;
    updateChannel(1);
    updateChannel(1);
}

template <typename T>
void VORK_DOD_EnvFilter<T>::controlUpdate() noexcept
{
    if (! this->controlTick())
        return;
    auto& s = settings;
    // Assigned afresh at each tick, so from here a rebuild follows only from a change of rate.
    s.resetFlag = vorkDiffers(s.pendingRate, s.rateInUse);
    if (! s.resetFlag)
    {
        // Sensitivity need not be checked while range is moving, because each range step in
        // updateChannel raises the sensitivity flag itself.
        s.range.changed = s.range.stepsLeft != 0 || vorkDiffers(s.range.target, s.range.current);
        if (! s.range.changed)
            s.sensitivity.changed = s.sensitivity.target != s.sensitivity.current;
    }
    if (s.resetFlag || s.range.changed || s.sensitivity.changed)
        updateChannel(4);
}

template <typename T>
void VORK_DOD_EnvFilter<T>::updateChannel(std::uint64_t period) noexcept
{
    auto& s = settings;
    auto& c = channel;
    if (s.resetFlag)
    {
        s.resetFlag = false;
        const T fs = s.rateInUse = s.pendingRate;
        s.range.takeOver();
        s.sensitivity.takeOver();
        // The rebuild leaves rest, openTarget and rangeFactor to the range step below, hence the
        // flags.
        s.range.changed = s.sensitivity.changed = true;
        const T twoPi = juce::MathConstants<T>::twoPi;
        // One-pole smoothers at 1 Hz for the rise and 7 Hz for the fall, time constants of about
        // 159 and 23 ms. The A values are stored negated, which is why processChannel subtracts
        // them.
        const T rise = std::exp(-twoPi * T(1) / fs), fall = std::exp(-twoPi * T(7) / fs);
        c.riseB = T(1) - rise;
        c.riseA = -rise;
        c.fallB = T(1) - fall;
        c.fallA = -fall;
        // The two input sections go through one block in turn; they are fixed designs, set up
        // again only in a rebuild.
        vorkBiquad(c.input1, s.inputBlock, fs, 1, T(108), T(0), T(1), T(1.24));
        vorkBiquad(c.input2, s.inputBlock, fs, 1, T(108), T(0), T(1), T(1));
        vorkFirstOrder(c.detector1, s.detectorBlocks[0], fs, 1, T(600), T(1), T(1));
        vorkFirstOrder(c.detector2, s.detectorBlocks[1], fs, 1, T(290), T(1), T(1));
        vorkBiquad(c.dip, s.dipBlock, fs, 4, T(1027), T(0.30902955), T(1.1), T(1));
        using triple = VORK_ResonatorTriple<T>;
        c.designA = triple::design(designA.nHigh, designA.nLow, designA.scale, fs);
        c.designB = triple::design(designB.nHigh, designB.nLow, designB.scale, fs);
        c.designC = triple::design(designC.nHigh, designC.nLow, designC.scale, fs);
        c.designD = triple::design(designD.nHigh, designD.nLow, designD.scale, fs);
        c.open = { static_cast<T>(openStart[0]), static_cast<T>(openStart[1]), static_cast<T>(openStart[2]) };
        c.makeUp = T(4);
        s.smoothing.period = 0;
    }
    if (s.smoothing.period != period)
        VORK_SmoothingCoefs<T>::compute(s.smoothing, s.rateInUse, period, T(0.125));
    if (vorkStepGlide(s.smoothing, s.range))
    {
        const T r = s.range.current;
        // Range 0 to 1 maps to 0.5 to 1. At 0.5 the factor is 0.75, the dip gain 0.653 and the
        // make-up 9.346.
        c.rangeFactor = (r + T(1)) * T(0.5);
        s.dipBlock.gain.target = s.dipBlock.gain.current = T(1) - T(0.6945) * r;
        s.dipBlock.gain.changed = true;
        VORK_FilterBlock<T>::update(c.dip, s.dipBlock, 1);
        c.makeUp = T(4) + T(10.692) * r;
        c.openTarget = VORK_ResonatorTriple<T>::blend(c.designD, c.designB, r);
        c.rest = VORK_ResonatorTriple<T>::blend(c.designC, c.designA, r);
        // The detector's operating point contains rangeFactor, so it must be looked up again.
        s.sensitivity.changed = true;
    }
    if (s.sensitivity.changed)
    {
        s.sensitivity.takeOver();
        // With both controls at 0.5, x is 0.5 x 0.75 x 0.75 = 0.281, between the first two curve
        // points; with both at 1 it is 0.75.
        const T x = s.sensitivity.current * c.rangeFactor * T(0.75);
        auto& b = s.detectorBlocks[1];
        b.frequency.set(VORK_BreakpointCurve<T>::lookup(x, vorkCurvesOnce<detectorCurves<T>>().cutoff));
        b.outputGain.set(VORK_BreakpointCurve<T>::lookup(x, vorkCurvesOnce<detectorCurves<T>>().gain));
        VORK_FirstOrderBlock<T>::update(c.detector2, b, 1);
    }
}

template <typename T>
T VORK_DOD_EnvFilter<T>::processChannel(T x) noexcept
{
    auto& c = channel;
    const T y = c.input2.process(c.input1.process(x));
    const T d = T(16) * c.detector2.process(c.detector1.process(y));
    T e = T(0);
    // Only the positive half of the detector signal counts. Below 0.3 it gives 0, at 1 it gives 1,
    // and at the limit of 5 about 6.7; such a surplus drives the envelope up faster and holds the
    // filter open until it has decayed below 1.
    if (d >= T(0))
    {
        const T limited = std::min(d, T(5));
        e = limited >= T(0.3) ? (limited - T(0.3)) / T(0.7) : T(0);
    }
    c.envelope =
        denormalGuard(e > c.envelope ? c.riseB * e - c.riseA * c.envelope : c.fallB * e - c.fallA * c.envelope);
    const T g = std::clamp(c.envelope, T(-1), T(1));
    // Bends the sweep so that it opens early: 0 and 1 map to themselves, but 0.5 becomes 0.8.
    const T m = g + T(1.2) * g * (T(1) - g);
    // Closes 0.2 percent of the distance per sample, a time constant of about 500 samples, which
    // smooths the steps in which openTarget changes.
    c.open.a = T(0.998) * c.open.a + T(0.002) * c.openTarget.a;
    c.open.c = T(0.998) * c.open.c + T(0.002) * c.openTarget.c;
    c.open.b = T(0.998) * c.open.b + T(0.002) * c.openTarget.b;
    const auto k = VORK_ResonatorTriple<T>::blend(c.rest, c.open, m);
    const T s = denormalGuard(y + k.a * c.s1 + k.c * c.s2);
    // The difference over two samples puts the zeros of the band-pass at 0 Hz and at half the
    // sample rate. It needs the old s2, so it comes before the shift.
    const T u = k.b * (s - c.s2);
    c.s2 = c.s1;
    c.s1 = s;
    return c.dip.process(u) * c.makeUp;
}

template <typename T>
VORK_KnobTable<VORK_DOD_EnvFilter<T>> VORK_DOD_EnvFilter<T>::parameterTable()
{
    using C = VORK_DOD_EnvFilter<T>;
    static constexpr VORK_KnobOf<C> rows[] = {
        // both are blend factors: outside 0..1 the blended resonator is no longer stable
        { "fRange", [](C& c, T v) { c.settings.range.set(std::clamp(v, T(0), T(1))); }, "Range", 0.5, 0.0, 1.0 },
        { "fSensitivity", [](C& c, T v) { c.settings.sensitivity.set(std::clamp(v, T(0), T(1))); }, "Sensitivity", 0.5,
          0.0, 1.0 },
    };
    return rows;
}

// The member bodies of the channel and the triple are also in this file, so they are instantiated
// along with the core.
template struct VORK_DOD_EnvFilterChannel<float>;
template struct VORK_DOD_EnvFilterChannel<double>;
template struct VORK_ResonatorTriple<float>;
template struct VORK_ResonatorTriple<double>;
template class VORK_DOD_EnvFilter<float>;
template class VORK_DOD_EnvFilter<double>;
