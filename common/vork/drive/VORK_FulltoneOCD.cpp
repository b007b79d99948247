/*
 * Runs a mono drive circuit sample by sample and turns its knobs into filter designs and gains on
 * slower control ticks. A parameter change is stored in settings; on a tick anyChanged looks for
 * pending ones and updateChannel carries them into channel, whose filters and gains processChannel
 * uses. prepare has to run when the rate changes: it clears the state, redesigns the filters in
 * rebuild and lets updateChannel derive the rest. The constructor already does this once at 44100
 * Hz.
 */
#include "common/vork/drive/VORK_FulltoneOCD.h"

namespace
{
// Holds references and not copies, so the curves must outlive it.
template <typename T>
struct ocdCurves
{
    const VORK_BreakpointCurve<T>& drive = vorkDriveCurve<T>("FulltoneOCD", "driveCurve");
    const VORK_BreakpointCurve<T>& tone = vorkDriveCurve<T>("FulltoneOCD", "toneCurve");
};
}   // namespace

template <typename T>
VORK_Fulltone_OCD<T>::VORK_Fulltone_OCD(bool hiGainModel)
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    // Set before prepare, because rebuild reads the model flag to choose the input gain.
    settings.hiGain = VORK_WatchedValue<bool>(hiGainModel);
    vorkCurvesOnce<ocdCurves<T>>();
    prepare(T(44100));
}

// rebuild must precede updateChannel: it takes over the new rate and marks level, drive, tone and
// the switch as changed, and updateChannel derives the gains and the drive low-pass from those
// marks.
template <typename T>
void VORK_Fulltone_OCD<T>::prepare(T newSampleRate)
{
    // applied here, under the caller's lock: the oversampler's rebuild allocates
    settings.sampleRate.set(newSampleRate);
    clearState();
    this->sampleRate = newSampleRate;
    this->controlCounter = 4;
    rebuild();
    updateChannel(4);
}

// Zeroes the running memory only; filter coefficients, gains and settings stay. A filter added to
// the channel needs its state zeroed here too, or old sound carries over a prepare.
template <typename T>
void VORK_Fulltone_OCD<T>::clearState()
{
    auto& c = channel;
    c.oversampler.clear();
    c.clipper.clear();
    c.inputHighPass.s = c.highPass38.s = c.driveLowPass.s = T(0);
    for (auto* s : { &c.highPass20, &c.presence, &c.hiLoShelf })
        s->w1 = s->w2 = T(0);
    c.toneLowPass.s = T(0);
}

template <typename T>
void VORK_Fulltone_OCD<T>::setParameter(const juce::String& name, T value)
{
    // the switch takes any value (a NaN counts as off); the knobs only usable ones
    if (name == "iHiLo" || vorkUsable(value))
        vorkSetDeclared(*this, parameterTable(), name, value);
}

template <typename T>
VORK_KnobTable<VORK_Fulltone_OCD<T>> VORK_Fulltone_OCD<T>::parameterTable()
{
    using C = VORK_Fulltone_OCD<T>;
    // The name iHiLo is also tested in setParameter, so renaming that row means changing both
    // places.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fLevel", [](C& c, T v) { c.settings.level.set(v); }, "Level", 0.5, 0.0, 1.0 },
        { "fDrive", [](C& c, T v) { c.settings.drive.set(v); }, "Drive", 0.5, 0.0, 1.0 },
        { "fTone", [](C& c, T v) { c.settings.tone.set(v); }, "Tone", 0.5, 0.0, 1.0 },
        { "iHiLo", [](C& c, T v) { c.settings.hiLo.set(v != T(0) && ! std::isnan(v)); }, "HiLo", 0, 0, 1 },
    };
    return rows;
}

// The || chain stops at the first pending setting, so the checks after it do not run on that tick.
// Since flag also rewrites changed, the order of the terms matters.
template <typename T>
bool VORK_Fulltone_OCD<T>::anyChanged() noexcept
{
    auto& s = settings;
    auto flag = [](VORK_WatchedValue<bool>& v) {
        v.changed = v.target != v.current;
        return v.changed;
    };
    return vorkCheckPending(s.sampleRate) || vorkCheckGlide(s.level) || vorkCheckGlide(s.drive)
           || vorkCheckPending(s.tone) || flag(s.hiLo) || flag(s.hiGain) || vorkCheckGlide(s.mix);
}

template <typename T>
void VORK_Fulltone_OCD<T>::rebuild()
{
    auto& s = settings;
    auto& c = channel;
    s.sampleRate.takeOver();
    const T fs = s.sampleRate.current;
    for (auto* p : { &s.level, &s.drive })
    {
        vorkSettle(*p);
        p->changed = true;
    }
    s.tone.current = s.tone.target;
    s.tone.changed = true;
    s.hiLo.takeOver();
    s.hiLo.changed = true;
    s.hiGain.takeOver();
    vorkPrepareOversampler(c.oversampler, fs);
    VORK_FirstOrderBlock<T> first;
    VORK_FilterBlock<T> scratch;
    // The last argument carries the model's boost: 4 is about 12 dB, 1 leaves the level alone.
    vorkFirstOrder(c.inputHighPass, first, fs, 1, T(120), T(1), s.hiGain.current ? T(4) : T(1));
    // This block is kept in settings because the drive knob retunes it; filters built with first
    // or scratch stay fixed until the next rebuild. 870 Hz is the full-drive corner, replaced once
    // updateChannel handles the drive.
    vorkFirstOrder(c.driveLowPass, s.driveLowPass, fs, 0, T(870), T(1), T(1));
    vorkBiquad(c.highPass20, scratch, fs, 1, T(20), T(1), T(0.7071), T(1));
    vorkFirstOrder(c.highPass38, first, fs, 1, T(38.4), T(1), T(1));
    vorkOnePole(c.toneLowPass, T(510.5), fs, T(1.768));
    vorkBiquad(c.hiLoShelf, scratch, fs, 6, T(125), T(2.05), T(0.5), T(1));
    vorkBiquad(c.presence, scratch, fs, 4, T(3000), T(4), T(0.125), T(1));
    vorkBuildShaper(c.tableA, fs, 8, T(0), T(1), T(1));
    vorkBuildShaper(c.tableB, fs, 10, T(0), T(1), T(1));
    // Both tables must be filled before they are composed.
    c.clipper = vorkComposeTables(c.tableB, c.tableA);
    // the crossfade starts where the switch stands, so that a prepared core plays as a
    // new one instead of gliding from the shelf path
    s.mix = VORK_SmoothedParam<T>(s.hiLo.current ? T(0) : T(1));
    s.glide.period = 0;
}

template <typename T>
void VORK_Fulltone_OCD<T>::updateChannel(std::uint64_t period) noexcept
{
    auto& s = settings;
    auto& c = channel;
    const auto& cv = vorkCurvesOnce<ocdCurves<T>>();
    if (s.sampleRate.changed)
        rebuild();   // not reached after prepare, which applies the rate itself
    vorkGlideCoefficients(s.glide, s.sampleRate.current, period, T(0.125));
    if (s.level.changed)
    {
        VORK_SmoothedParam<T>::step(s.glide, s.level);
        c.levelFactor = s.level.current;
    }
    if (s.drive.changed)
    {
        VORK_SmoothedParam<T>::step(s.glide, s.drive);
        const T d = s.drive.current;
        c.drive = d;
        const T m = VORK_BreakpointCurve<T>::lookup(d, cv.drive);
        // Blending the exponent makes equal steps of m equal steps in decibels: the gain is about
        // 2 at m = 0, 50 at m = 0.5 and 1259 at m = 1.
        c.driveGain = std::pow(T(10), (T(1) - m) * T(0.3) + m * T(3.1));
        // The corner is 15923 Hz at d = 0, about 12377 Hz at d = 0.5 (0.75 * 15923 + 435) and 870
        // Hz at d = 1.
        s.driveLowPass.frequency = VORK_WatchedValue<T>((T(1) - d * d) * T(15923) + T(870) * d);
        VORK_FirstOrderBlock<T>::update(c.driveLowPass, s.driveLowPass, period);
    }
    if (s.tone.changed)
    {
        // Taken over in one step, without the glide that level and drive have.
        s.tone.takeOver();
        c.toneBlend = VORK_BreakpointCurve<T>::lookup(s.tone.current, cv.tone) * T(0.17);
    }
    if (s.hiLo.changed)
    {
        s.hiLo.takeOver();
        // Only aims the crossfade: 0 is the shelf path, 1 the plain one. It stands before the mix
        // step so that the new target is in place for it.
        s.mix.set(s.hiLo.current ? T(0) : T(1));
    }
    if (s.hiGain.changed)
        s.hiGain.takeOver();
    if (s.mix.changed)
    {
        VORK_SmoothedParam<T>::step(s.glide, s.mix);
        VORK_MixGains<T> g;
        VORK_MixLaw<T>::equalPower(g, s.mix.current);
        c.shelfGain = g.dry;
        c.plainGain = g.wet;
    }
}

// Call once per sample, since the filters carry state. The shelf runs even when its gain is almost
// zero, so its state follows the signal and is ready when the switch fades it in.
template <typename T>
T VORK_Fulltone_OCD<T>::processChannel(T x) noexcept
{
    auto& c = channel;
    T y = c.driveLowPass.process(c.highPass38.process(c.highPass20.process(c.inputHighPass.process(x))));
    const T u = y * c.driveGain;
    // the clipper keeps no history: every phase sees the same held input
    const T v = c.oversampler.process(u, [&c](T ui) { return c.clipper.process(ui); });
    // Both filters take the clipped signal in parallel. A tone curve value of 1 gives toneBlend
    // 0.17, so about 0.30 of P and 0.83 of L.
    const T P = c.presence.process(v);
    const T L = c.toneLowPass.process(v);
    y = (T(1.77) * c.toneBlend * P + (T(1) - c.toneBlend) * L) * c.levelFactor * T(0.3);
    // guarded: the equal-power mix's closed side is cos(pi/2) ~ 6e-17, not 0, and times
    // the resting shelf's residue it gives values subnormal once handed on in float
    return denormalGuard(c.shelfGain * c.hiLoShelf.process(y) + c.plainGain * y);
}

template <typename T>
void VORK_Fulltone_OCD<T>::processMono(T& sample)
{
    if (this->controlTick() && anyChanged())
        updateChannel(4);
    sample = processChannel(sample);
}

template <typename T>
void VORK_Fulltone_OCD<T>::processStereo(T& left, T& right)
{
    // There is one set of filter state, so both sides are averaged and get the same output; 0.5
    // and -0.5 cancel to 0.
    const T m = (left + right) * T(0.5);
    if (this->controlTick() && anyChanged())
        updateChannel(4);
    left = right = processChannel(m);
}

// The member definitions are in this source file, so a further sample type needs its own
// instantiation here.
template class VORK_Fulltone_OCD<float>;
template class VORK_Fulltone_OCD<double>;
template class VORK_CircuitWrapper<float, VORK_Fulltone_OCD<float>>;
template class VORK_CircuitWrapper<double, VORK_Fulltone_OCD<double>>;
template class VORK_CircuitWrapper<float, VORK_Fulltone_OCDV2<float>>;
template class VORK_CircuitWrapper<double, VORK_Fulltone_OCDV2<double>>;
