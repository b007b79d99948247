/*
 * Turns three knobs into filter coefficients and gains, and runs one sample at a time through the
 * distortion they describe. build designs the sections and fills both shaper tables, applyKnobs
 * then overwrites what depends on drive or tone, and processSample reads the result from the
 * channel. Sections designed at fs run in processSample and those designed at fos in
 * processOversampled, apart from loopLowPass, which only lends its coefficients. A section moved
 * from one to the other therefore needs its design rate changed too.
 */
#include "common/vork/drive/VORK_BossDS1.h"

namespace
{
template <typename T>
struct ds1Curves
{
    const VORK_BreakpointCurve<T>& taper = vorkDriveCurve<T>("BossDS1", "driveTaperCurve");
    const VORK_BreakpointCurve<T>& loopCorner = vorkDriveCurve<T>("BossDS1", "driveStage1CutoffCurve");
    const VORK_BreakpointCurve<T>& followerGain = vorkDriveCurve<T>("BossDS1", "driveExcessGainCurve");
    const VORK_BreakpointCurve<T>& bias = vorkDriveCurve<T>("BossDS1", "driveBiasCurve");
    const VORK_BreakpointCurve<T>& presence = vorkDriveCurve<T>("BossDS1", "trebleCutGainCurve");
    const VORK_BreakpointCurve<T>& midCut = vorkDriveCurve<T>("BossDS1", "midCutGainCurve");
    const VORK_BreakpointCurve<T>& highCorner = vorkDriveCurve<T>("BossDS1", "toneHighPassCutoffCurve");
    const VORK_BreakpointCurve<T>& lowCorner = vorkDriveCurve<T>("BossDS1", "toneLowPassCutoffCurve");
    const VORK_BreakpointCurve<T>& highGain = vorkDriveCurve<T>("BossDS1", "toneHighBranchGainCurve");
    const VORK_BreakpointCurve<T>& lowGain = vorkDriveCurve<T>("BossDS1", "toneLowBranchGainCurve");
};

// Rises over the whole knob range: 195 at 0, 487.5 at 0.5 and 600 at 1. The parabola turns down
// only past 1.06.
template <typename T>
T driveCornerFor(T d) noexcept
{
    return T(195) + T(765) * d - T(360) * d * d;
}

template <typename T>
T midPeakGainFor(T d) noexcept
{
    return d <= T(0.5) ? T(1.4) : T(1.4) + T(5.2) * (d - T(0.5));
}
}   // namespace

// Zeroes the signal memory, the loop feedback fb included; gains and filter coefficients stay, so
// no redesign has to follow.
template <typename T>
void VORK_BOSS_DS1<T>::clear(DS1Channel<T>& c) noexcept
{
    c.tableA.clear();
    for (auto* s : { &c.inputHighPass, &c.driveHighPass, &c.inputLowPass, &c.toneHighPass, &c.dcHighPass })
        s->s = T(0);
    for (auto* s : { &c.toneLowPass, &c.midPeak, &c.midCut, &c.presence, &c.trebleShelf, &c.upperShelf })
        s->w1 = s->w2 = T(0);
    c.follower.s = c.loopLowPass.s = T(0);
    c.fb = T(0);
}

template <typename T>
void VORK_BOSS_DS1<T>::build(DS1Controls<T>& k, DS1Channel<T>& c, T fs, T fos)
{
    c.followerThreshold = T(0.1);
    // the drive- and tone-dependent sections provisionally: sections D and E follow
    VORK_FirstOrderBlock<T> scratch;
    // This corner and that of dcHighPass stay fixed after build, so their design block is thrown
    // away; a section that is retuned later needs its block kept in k.
    vorkFirstOrder(c.inputHighPass, scratch, fs, 1, T(336), T(1), T(13.58));
    vorkFirstOrder(c.driveHighPass, k.driveHighPass, fs, 1, driveCornerFor(T(0)), T(1), T(1));
    vorkFirstOrder(c.inputLowPass, k.inputLowPass, fs, 0, T(5000), T(1), T(1));
    vorkFirstOrder(c.toneHighPass, k.toneHighPass, fos, 1, T(410.2), T(1), T(1));
    vorkBiquad(c.toneLowPass, k.toneLowPass, fos, 0, T(417), T(1), T(0.70710677), T(1));
    vorkBiquad(c.midPeak, k.midPeak, fos, 4, T(992), T(1.4), T(2.2), T(1));
    vorkBiquad(c.midCut, k.midCut, fos, 4, T(992), T(1), T(2.2), T(1));
    vorkBiquad(c.presence, k.presence, fs, 4, T(6238), T(1), T(1.2), T(1));
    vorkBiquad(c.trebleShelf, k.trebleShelf, fs, 6, T(892), T(1.41), T(0.2), T(0.04));
    vorkBiquad(c.upperShelf, k.upperShelf, fs, 6, T(2990), T(1.97), T(0.2), T(1));
    vorkFirstOrder(c.dcHighPass, scratch, fos, 1, T(5), T(1), T(1));
    vorkOnePole(c.loopLowPass, T(1), fos, T(1));
    vorkOnePole(c.follower, T(4), fs, T(1.4));
    // Both tables get the same arguments: tableA shapes the signal and tableB supplies the resting
    // value. Changing one call alone would leave an offset at silence.
    vorkBuildShaper(c.tableA, fs, 8, T(0), T(1), T(1));
    vorkBuildShaper(c.tableB, fs, 8, T(0), T(1), T(1));
    k.glide.period = 0;
}

namespace
{
// The presence peak and the mid cut follow the product of drive and tone.
template <typename T>
void retuneProducts(DS1Controls<T>& k, DS1Channel<T>& c) noexcept
{
    const auto& curves = vorkCurvesOnce<ds1Curves<T>>();
    // Reads lastDrive and lastTone, so the caller must store the new value first. With drive 0.8
    // and tone 0.25, presence is looked up at 0.6 and the mid cut at 0.2.
    vorkRetune(k.presence.gain, VORK_BreakpointCurve<T>::lookup(c.lastDrive * (T(1) - c.lastTone), curves.presence));
    VORK_FilterBlock<T>::update(c.presence, k.presence, 1);
    vorkRetune(k.midCut.gain, VORK_BreakpointCurve<T>::lookup(c.lastDrive * c.lastTone, curves.midCut));
    VORK_FilterBlock<T>::update(c.midCut, k.midCut, 1);
}
}   // namespace

template <typename T>
void VORK_BOSS_DS1<T>::applyKnobs(DS1Controls<T>& k, DS1Channel<T>& c, std::uint64_t period) noexcept
{
    const auto& curves = vorkCurvesOnce<ds1Curves<T>>();
    if (vorkStepGlide(k.glide, k.level))
        c.levelGain = k.level.current;
    // Drive is taken over in one step, not glided like level and tone. When tone moves in the same
    // call, the products are computed again below with both values current.
    if (k.drive.changed)
    {
        k.drive.takeOver();
        const T d = k.drive.current;
        c.lastDrive = d;
        retuneProducts(k, c);
        const T w = VORK_BreakpointCurve<T>::lookup(d, curves.taper);
        // The exponent is blended, so the gain moves evenly in decibels with w: about -2.11 at w =
        // 0, -14.5 at 0.5 and -100 at 1.
        c.driveGain = -std::pow(T(10), T(2) * w + T(0.3245) * (T(1) - w));
        vorkRetune(k.driveHighPass.frequency, driveCornerFor(d));
        VORK_FirstOrderBlock<T>::update(c.driveHighPass, k.driveHighPass, 1);
        vorkRetune(k.midPeak.gain, midPeakGainFor(d));
        VORK_FilterBlock<T>::update(c.midPeak, k.midPeak, 1);
        // Kept across the redesign, so the follower runs on from its present value whatever
        // vorkOnePole does to the state.
        const T followerState = c.follower.s;
        vorkOnePole(c.loopLowPass, VORK_BreakpointCurve<T>::lookup(d, curves.loopCorner), c.oversampledRate, T(1));
        vorkOnePole(c.follower, T(4), k.sampleRate.current, VORK_BreakpointCurve<T>::lookup(d, curves.followerGain));
        c.follower.s = followerState;
        // Must follow the redesign of loopLowPass, whose b0 and a1 are borrowed here.
        c.preGain = T(-5.956622) * c.loopLowPass.b0;
        c.loopFeedback = c.loopLowPass.a1;
        c.bias = VORK_BreakpointCurve<T>::lookup(d, curves.bias);
        // The shaper's output at the bias point, subtracted later so that silence gives zero; bias
        // has to be set first.
        c.rest = lookupInterpolated(c.bias, c.tableB);
    }
    if (vorkStepGlide(k.glide, k.tone))
    {
        const T t = k.tone.current;
        c.lastTone = t;
        retuneProducts(k, c);
        c.wHP = VORK_BreakpointCurve<T>::lookup(t, curves.highGain);
        c.wLP = VORK_BreakpointCurve<T>::lookup(t, curves.lowGain);
        vorkRetune(k.toneHighPass.frequency, VORK_BreakpointCurve<T>::lookup(t, curves.highCorner));
        VORK_FirstOrderBlock<T>::update(c.toneHighPass, k.toneHighPass, 1);
        vorkRetune(k.toneLowPass.frequency, VORK_BreakpointCurve<T>::lookup(t, curves.lowCorner));
        VORK_FilterBlock<T>::update(c.toneLowPass, k.toneLowPass, 1);
    }
}

template <typename T>
T VORK_BOSS_DS1<T>::processSample(T x) noexcept
{
    auto& c = channel;
    const T a = c.inputLowPass.process(c.driveHighPass.process(c.inputHighPass.process(x)));
    // Only the part above the threshold charges the follower: 0.25 feeds in 0.15, while negative
    // samples feed in zero. The shift therefore builds up on positive peaks.
    const T h = c.follower.process(a > c.followerThreshold ? a - c.followerThreshold : T(0));
    // Both gains carry a minus sign, so with a positive b0 the polarity is kept; dropping one sign
    // would swap the halves that meet the biased clipper.
    const T y = (a - h) * c.preGain * c.driveGain;
    const T acc = c.oversampler.process(y, [&c](T u) { return c.processOversampled(u); });
    return c.upperShelf.process(c.trebleShelf.process(c.presence.process(acc))) * c.levelGain;
}

// The member definitions are visible only here, so another sample type needs its own lines.
template class VORK_BOSS_DS1<float>;
template class VORK_BOSS_DS1<double>;
template class VORK_CircuitWrapper<float, VORK_BOSS_DS1<float>>;
template class VORK_CircuitWrapper<double, VORK_BOSS_DS1<double>>;
