/*
 * Maps level, drive and tone onto an overdrive and runs its samples. build designs the sections
 * from the current knob values and merges two shaper tables into one, applyKnobs retunes only what
 * a moved knob touches, and processSample filters and amplifies at the base rate before handing
 * over to the oversampled part. Both knob paths use the same tone mapping, so a change to it
 * belongs in build and applyKnobs alike.
 */
#include "common/vork/drive/VORK_BossSD1.h"

namespace
{
template <typename T>
struct sd1Curves
{
    const VORK_BreakpointCurve<T>& taper = vorkDriveCurve<T>("BossSD1", "driveTaperCurve");
    const VORK_BreakpointCurve<T>& tone = vorkDriveCurve<T>("BossSD1", "toneClampCurve");
    const VORK_BreakpointCurve<T>& shelfFreq = vorkDriveCurve<T>("BossSD1", "toneShelfFreqTable");
    const VORK_BreakpointCurve<T>& shelfGain = vorkDriveCurve<T>("BossSD1", "toneShelfGainTable");
    const VORK_BreakpointCurve<T>& shelfQ = vorkDriveCurve<T>("BossSD1", "toneShelfQTable");
};

// Rises from 130 at 0 through 325 at 0.5 to 400 at 1, and would turn down only past 1.06.
template <typename T>
T driveCornerFor(T d) noexcept
{
    return T(130) + T(510) * d - T(240) * d * d;
}
}   // namespace

// Clears filter and shaper memory. tableA and tableB are left alone, as they serve only as sources
// for the composed shaper.
template <typename T>
void VORK_BOSS_SD1<T>::clear(SD1Channel<T>& c) noexcept
{
    c.shaper.clear();
    for (auto* s : { &c.inputHighPass, &c.driveHighPass, &c.inputLowPass, &c.postLowPass, &c.dcHighPass })
        s->s = T(0);
    c.toneShelf.w1 = c.toneShelf.w2 = c.bodyShelf.w1 = c.bodyShelf.w2 = T(0);
}

template <typename T>
void VORK_BOSS_SD1<T>::build(SD1Controls<T>& k, SD1Channel<T>& c, T fs, T fos)
{
    const auto& curves = vorkCurvesOnce<sd1Curves<T>>();
    VORK_FirstOrderBlock<T> scratch;
    vorkFirstOrder(c.inputHighPass, scratch, fs, 1, T(290), T(1), T(1));
    vorkFirstOrder(c.inputLowPass, k.inputLowPass, fs, 0, T(10000), T(1), T(1));
    vorkFirstOrder(c.driveHighPass, k.driveHighPass, fs, 1, driveCornerFor(k.drive.current), T(1), T(1));
    vorkFirstOrder(c.postLowPass, k.postLowPass, fos, 0, T(240), T(1), T(1));
    // Tone passes through a first curve, and its result, not the knob value, indexes the three
    // shelf tables.
    const T tc = VORK_BreakpointCurve<T>::lookup(k.tone.current, curves.tone);
    vorkBiquad(c.toneShelf, k.toneShelf, fos, 6, VORK_BreakpointCurve<T>::lookup(tc, curves.shelfFreq),
               VORK_BreakpointCurve<T>::lookup(tc, curves.shelfGain),
               VORK_BreakpointCurve<T>::lookup(tc, curves.shelfQ), T(1));
    vorkBiquad(c.bodyShelf, k.bodyShelf, fos, 5, T(197.2), T(0.507), T(0.2), T(1));
    vorkFirstOrder(c.dcHighPass, scratch, fos, 1, T(5), T(1), T(1));
    vorkBuildShaper(c.tableA, fs, 10, T(0), T(1), T(1));
    vorkBuildShaper(c.tableB, fs, 4, T(0), T(1), T(1));
    // Both tables must be built before this. The composed curve is a copy of their effect, so
    // rebuilding either one later means composing again.
    c.shaper = vorkComposeTables(c.tableA, c.tableB);
    k.glide.period = 0;
}

template <typename T>
void VORK_BOSS_SD1<T>::applyKnobs(SD1Controls<T>& k, SD1Channel<T>& c, std::uint64_t period) noexcept
{
    const auto& curves = vorkCurvesOnce<sd1Curves<T>>();
    if (vorkStepGlide(k.glide, k.level))
        c.levelGain = k.level.current;
    if (k.drive.changed)
    {
        k.drive.takeOver();
        const T d = k.drive.current;
        const T w = VORK_BreakpointCurve<T>::lookup(d, curves.taper);
        // Blending the exponent spreads the gain evenly in decibels: about -2.11 at w = 0, -17.4
        // at 0.5 and -143 at 1.
        c.driveGain = -std::pow(T(10), T(0.3245) * (T(1) - w) + T(2.155) * w);
        vorkRetune(k.driveHighPass.frequency, driveCornerFor(d));
        VORK_FirstOrderBlock<T>::update(c.driveHighPass, k.driveHighPass, period);
    }
    if (vorkStepGlide(k.glide, k.tone))
    {
        const T tc = VORK_BreakpointCurve<T>::lookup(k.tone.current, curves.tone);
        // Frequency, gain and Q are all set before the single update, so the section is never
        // computed from a mix of old and new settings.
        vorkRetune(k.toneShelf.frequency, VORK_BreakpointCurve<T>::lookup(tc, curves.shelfFreq));
        vorkRetune(k.toneShelf.gain, VORK_BreakpointCurve<T>::lookup(tc, curves.shelfGain));
        vorkRetune(k.toneShelf.q, VORK_BreakpointCurve<T>::lookup(tc, curves.shelfQ));
        VORK_FilterBlock<T>::update(c.toneShelf, k.toneShelf, 1);
    }
}

template <typename T>
T VORK_BOSS_SD1<T>::processSample(T x) noexcept
{
    auto& c = channel;
    // The fixed gain of 8 comes ahead of the filters and the drive gain after them, so a drive
    // step doesn't disturb what the filters have stored.
    T y = c.inputLowPass.process(c.driveHighPass.process(c.inputHighPass.process(T(8) * x)));
    y *= c.driveGain;
    const T acc = c.oversampler.process(y, [&c](T u) { return c.processOversampled(u); });
    return acc * c.levelGain;
}

template class VORK_BOSS_SD1<float>;
template class VORK_BOSS_SD1<double>;
template class VORK_CircuitWrapper<float, VORK_BOSS_SD1<float>>;
template class VORK_CircuitWrapper<double, VORK_BOSS_SD1<double>>;
