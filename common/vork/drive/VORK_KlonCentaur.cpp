/*
 * Designs, retunes and runs a drive circuit in which a clipping path is joined by unclipped ones
 * as the drive goes past half. build designs every filter from the current knob values, applyKnobs
 * later redoes just what a moving knob affects, and processSample carries one sample through the
 * result. They share the controls, which hold the knobs and the adjustable filter designs, and the
 * channel, which holds filter state and plain gains. build has to come first, and applyKnobs must
 * follow it, because blend and toneFactor are computed only there.
 */
#include "common/vork/drive/VORK_KlonCentaur.h"
#include <algorithm>

namespace
{
// References to the curves, which must outlive this struct. tone and treble are read at the tone
// knob's position, the others at the drive's.
template <typename T>
struct klonCurves
{
    const VORK_BreakpointCurve<T>& clean = vorkDriveCurve<T>("KlonCentaur", "driveCleanGainCurve");
    const VORK_BreakpointCurve<T>& preGain = vorkDriveCurve<T>("KlonCentaur", "driveClipGainCurve");
    const VORK_BreakpointCurve<T>& body = vorkDriveCurve<T>("KlonCentaur", "driveLowShelfGainCurve");
    const VORK_BreakpointCurve<T>& peakFreq = vorkDriveCurve<T>("KlonCentaur", "drivePeakFreqCurve");
    const VORK_BreakpointCurve<T>& peakGain = vorkDriveCurve<T>("KlonCentaur", "drivePeakGainCurve");
    const VORK_BreakpointCurve<T>& shelfFreq = vorkDriveCurve<T>("KlonCentaur", "driveShelfFreqCurve");
    const VORK_BreakpointCurve<T>& shelfGain = vorkDriveCurve<T>("KlonCentaur", "driveShelfGainCurve");
    const VORK_BreakpointCurve<T>& blendFreq = vorkDriveCurve<T>("KlonCentaur", "driveBassCutFreqCurve");
    const VORK_BreakpointCurve<T>& dirty = vorkDriveCurve<T>("KlonCentaur", "drivePostLowpassFreqCurve");
    const VORK_BreakpointCurve<T>& tone = vorkDriveCurve<T>("KlonCentaur", "toneShelfGainCurve");
    const VORK_BreakpointCurve<T>& treble = vorkDriveCurve<T>("KlonCentaur", "toneTopShelfGainCurve");
};

template <typename T>
T look(T x, const VORK_BreakpointCurve<T>& c) noexcept
{
    return VORK_BreakpointCurve<T>::lookup(x, c);
}
}   // namespace

// Zeroes filter memory and leaves coefficients and gains alone. The lists are split by section
// type, as first-order sections keep one state value and biquads two; a filter added to the
// channel belongs in one of them.
template <typename T>
void VORK_Klon_Centaur<T>::clear(KlonCentaurChannel<T>& c) noexcept
{
    for (auto* t : { &c.tableA, &c.tableB })
        t->clear();
    for (auto* s : { &c.inputHighPass, &c.lowPass106, &c.presenceShelf, &c.stageHighPass, &c.outputHighPass })
        s->s = T(0);
    for (auto* s : { &c.cleanShelf, &c.cleanHighShelf, &c.blendShelf, &c.bodyShelf, &c.driveShelf, &c.drivePeak,
                     &c.dirtyLowPass, &c.subBassShelf, &c.outputLowPass, &c.toneShelf, &c.trebleShelf, &c.lowPeak })
        s->w1 = s->w2 = T(0);
}

template <typename T>
void VORK_Klon_Centaur<T>::build(KlonCentaurControls<T>& k, KlonCentaurChannel<T>& c, T fs, T fos)
{
    const auto& cv = vorkCurvesOnce<klonCurves<T>>();
    const T d = k.drive.current, t = k.tone.current;
    VORK_FirstOrderBlock<T> first;
    VORK_FilterBlock<T> scratch;
    vorkFirstOrder(c.inputHighPass, first, fs, 1, T(1.6), T(1), T(12));
    vorkBiquad(c.cleanHighShelf, scratch, fs, 6, T(45), T(0.8912509), T(0.707), T(1));
    vorkFirstOrder(c.lowPass106, first, fs, 0, T(106), T(1), T(1));
    vorkBiquad(c.cleanShelf, scratch, fs, 5, T(2400), T(0.2238721), T(0.707), T(1));
    c.cleanGain = look(d, cv.clean);
    // Filters that follow a knob are designed through a block in the controls, so applyKnobs can
    // later change one value and recompute. Those built with first or scratch stay as designed
    // until the next build.
    vorkBiquad(c.bodyShelf, k.bodyShelf, fs, 5, T(250), look(d, cv.body), T(1), T(1));
    vorkBuildShaper(c.tableA, fs, 8, T(0), T(1), T(1));
    vorkBiquad(c.drivePeak, k.drivePeak, fs, 4, look(d, cv.peakFreq), look(d, cv.peakGain), T(0.70710677), T(1));
    vorkBiquad(c.blendShelf, k.blendShelf, fs, 5, look(d, cv.blendFreq), T(0.0860994), T(0.7071), T(1));
    vorkBiquad(c.driveShelf, k.driveShelf, fs, 6, look(d, cv.shelfFreq), look(d, cv.shelfGain), T(0.7071), T(1));
    vorkBiquad(c.dirtyLowPass, k.dirtyLowPass, fs, 0, look(d, cv.dirty), T(1), T(0.70710677), T(1));
    // This filter and the next two run inside the oversampler's callback, so they are designed for
    // fos; with fs their corners would land too high by the oversampling factor.
    vorkBiquad(c.subBassShelf, scratch, fos, 5, T(22), T(0.001), T(4), T(1));
    vorkFirstOrder(c.presenceShelf, first, fos, 3, T(3000), T(0.6309574), T(1));
    vorkFirstOrder(c.stageHighPass, first, fos, 1, T(20), T(1), T(1));
    vorkBiquad(c.outputLowPass, scratch, fs, 0, T(11000), T(1), T(0.9), T(0.8912509));
    vorkBiquad(c.toneShelf, k.toneShelf, fs, 6, T(408), look(t, cv.tone), T(0.707), T(1));
    vorkBiquad(c.trebleShelf, k.trebleShelf, fs, 6, T(2912), look(t, cv.treble), T(0.5), T(1));
    vorkFirstOrder(c.outputHighPass, first, fs, 1, T(20), T(1), T(1));
    c.preGain = look(d, cv.preGain);
    vorkBiquad(c.lowPeak, scratch, fs, 4, T(119), T(2.239), T(0.2), T(1));
    vorkBuildShaper(c.tableB, fs, 6, T(0), T(1), T(1));
    c.levelGain = T(0.32) * k.level.current;
    // Forces the first applyKnobs to handle drive and tone even if neither has moved, which sets
    // blend and toneFactor. Level needs no mark, as levelGain is complete above.
    k.drive.changed = k.tone.changed = true;
    k.glide.period = 5000;
}

template <typename T>
void VORK_Klon_Centaur<T>::applyKnobs(KlonCentaurControls<T>& k, KlonCentaurChannel<T>& c,
                                      std::uint64_t period) noexcept
{
    const auto& cv = vorkCurvesOnce<klonCurves<T>>();
    if (vorkStepGlide(k.glide, k.drive))
    {
        const T d = k.drive.current;
        // Stays 0 up to half drive, then rises linearly: 0.5 gives 0, 0.75 gives 0.5 and 1 gives
        // 1.
        c.blend = std::clamp(T(2) * d - T(1), T(0), T(1));
        // The new values must be in the block before update recomputes the coefficients from it;
        // the drive shelf and peak therefore get both frequency and gain first.
        vorkRetune(k.bodyShelf.gain, look(d, cv.body));
        VORK_FilterBlock<T>::update(c.bodyShelf, k.bodyShelf, 1);
        vorkRetune(k.driveShelf.frequency, look(d, cv.shelfFreq));
        vorkRetune(k.driveShelf.gain, look(d, cv.shelfGain));
        VORK_FilterBlock<T>::update(c.driveShelf, k.driveShelf, 1);
        vorkRetune(k.drivePeak.frequency, look(d, cv.peakFreq));
        vorkRetune(k.drivePeak.gain, look(d, cv.peakGain));
        VORK_FilterBlock<T>::update(c.drivePeak, k.drivePeak, 1);
        vorkRetune(k.blendShelf.frequency, look(d, cv.blendFreq));
        VORK_FilterBlock<T>::update(c.blendShelf, k.blendShelf, 1);
        vorkRetune(k.dirtyLowPass.frequency, look(d, cv.dirty));
        VORK_FilterBlock<T>::update(c.dirtyLowPass, k.dirtyLowPass, 1);
        c.cleanGain = look(d, cv.clean);
        c.preGain = look(d, cv.preGain);
    }
    if (vorkStepGlide(k.glide, k.tone))
    {
        const T t = k.tone.current;
        // Lowers the output as the tone rises: 1 at t = 0, 0.8 at 0.5 and 0.6 at 1.
        c.toneFactor = T(1) - T(0.4) * t;
        vorkRetune(k.toneShelf.gain, look(t, cv.tone));
        VORK_FilterBlock<T>::update(c.toneShelf, k.toneShelf, 1);
        vorkRetune(k.trebleShelf.gain, look(t, cv.treble));
        VORK_FilterBlock<T>::update(c.trebleShelf, k.trebleShelf, 1);
    }
    if (vorkStepGlide(k.glide, k.level))
        c.levelGain = T(0.32) * k.level.current;
}

// Advances every filter by one sample, whatever the blend. The clean and lo paths thus keep
// running while blend is 0, and their state is current when the drive brings them in.
template <typename T>
T VORK_Klon_Centaur<T>::processSample(T x) noexcept
{
    auto& c = channel;
    const T y0 = c.inputHighPass.process(x);
    const T clean = c.cleanHighShelf.process(c.cleanGain * c.cleanShelf.process(y0));
    // Crossfades the feed of the clipping branch from the plain input to its shelved version; up
    // to half drive e equals y0.
    const T e = c.blend * c.blendShelf.process(y0) + (T(1) - c.blend) * y0;
    const T lo = c.lowPass106.process(e);
    const T dirty = c.driveShelf.process(c.drivePeak.process(c.bodyShelf.process(e))) * c.preGain;
    const T acc = c.oversampler.process(dirty, [&c](T u) { return c.processOversampled(u); });
    // The clipped signal is always present in full, and the unclipped sum is added on top by
    // blend: at drive 0.75, half of clean + lo.
    T s = c.outputLowPass.process(c.dirtyLowPass.process(acc)) + c.blend * (clean + lo);
    s = c.lowPeak.process(c.trebleShelf.process(c.toneShelf.process(s)));
    // The level comes after the last filter, so a level change scales the output without
    // disturbing any filter state.
    return c.outputHighPass.process(s * c.toneFactor) * c.levelGain;
}

// Pairs with the extern template declarations in the header; a further sample type needs a line
// here.
template class VORK_Klon_Centaur<float>;
template class VORK_Klon_Centaur<double>;
template class VORK_CircuitWrapper<float, VORK_Klon_Centaur<float>>;
template class VORK_CircuitWrapper<double, VORK_Klon_Centaur<double>>;
