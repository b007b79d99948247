/*
 * Implements two pitch pedals, a capo that shifts up and a drop tune that shifts down, on a common
 * set of controls. Every sample runs through a tuning channel for the wet signal and a short dry
 * line, and the mix gains blend the two. On control ticks, moved knobs lead to `updateChannel`,
 * which rebuilds for a new rate, lands a new pitch once the wet signal has dipped, and glides mix
 * and level. The capo plays a mono sum; the drop tune keeps a second channel for the right side
 * that copies the left one's configuration.
 */
#include "common/vork/pitch/VORK_CapoDropTune.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include "common/vork/pitch/VORK_PitchSections.h"
#include "common/vork/pitch/VORK_PitchShifter.h"
#include <algorithm>
#include <cmath>

// Kinds 0 to 10 give 1 to 11 semitones up; 11 and everything above give the octave.
int vorkCapoSemitones(std::uint8_t kind) noexcept
{
    return kind <= 10 ? kind + 1 : 12;
}

// Kinds 1 to 7 give 2 to 8 semitones down, so 6 means -7. Kind 0 and kinds above 7 give one
// semitone down.
int vorkDropTuneSemitones(std::uint8_t kind) noexcept
{
    return kind >= 1 && kind <= 7 ? -(kind + 1) : -1;
}

namespace
{
using vorkPitch::hand;

// -60 dB at 0 to +6 dB at 1; beyond the knob's travel the gain would overflow.
template <typename T>
T levelGain(T level) noexcept
{
    // Level 1 gives 10^0.3, about 2, and level 0 gives 10^-3, so the bottom of the knob is very
    // quiet but not mute.
    return std::pow(T(10), T(3.3) * std::clamp(level, T(0), T(1)) - T(3));
}
}   // namespace

template <typename T>
bool VORK_TunePedalControls<T>::controlsChanged() noexcept
{
    return vorkFirstMoved(rateControl, kindControl, mixControl, levelControl);
}

template <typename T>
void VORK_TunePedalControls<T>::configureDry(VORK_CrossfadeDelay<T>& d, T fs)
{
    vorkPitch::configureCrossfade(d, fs, T(0.02));
}

template <typename T>
void VORK_TunePedalControls<T>::clearDry(VORK_CrossfadeDelay<T>& d) noexcept
{
    vorkPitch::clearCrossfade(d);
}

// Starts the channel over from default settings at the new rate, and lets mix and level jump to
// their targets. The pitch is not restored here: each caller has to set it again afterwards.
template <typename T>
void VORK_TunePedalControls<T>::rebuild(VORK_TuneChannel<T>& channel, VORK_TuneSettings<T>& settings,
                                        VORK_CrossfadeDelay<T>& dry, std::uint64_t period)
{
    rateControl.takeOver();
    const T fs = rateControl.current;
    settings = VORK_TuneSettings<T> {};
    settings.sampleRate = VORK_WatchedValue<T>(fs);
    channel.configure(settings, period);
    mixControl.takeOver();
    levelControl.takeOver();
    VORK_MixLaw<T>::startEqualPower(mixGains, mixLaw, fs, mixControl.current);
    configureDry(dry, fs);
}

// Says whether a new pitch may be applied now. Normally the wet signal has to fade out first, over
// 0.01 s (480 samples at 48 kHz); until then the caller leaves the kind's changed flag up and asks
// again at a later control step. A forced change ends the dip at once.
template <typename T>
bool VORK_TunePedalControls<T>::kindMayLand(bool force) noexcept
{
    if (! force)
        return wetDip.silent(T(0.01) * rateControl.current);
    wetDip.settle();
    return true;
}

// Moves mix and level one glide step. The mix is finished here, but the level is only reported
// through the return value, because the capo applies it as an output gain and the drop tune inside
// its channel.
template <typename T>
bool VORK_TunePedalControls<T>::glideMixAndLevel(bool force, std::uint64_t period)
{
    if (mixControl.changed || force)
    {
        VORK_SmoothedParam<T>::step(glide, mixControl);
        hand(mixLaw.mix, mixControl.current);
        VORK_MixLaw<T>::update(mixGains, mixLaw, period);
    }
    if (! (levelControl.changed || force))
        return false;
    VORK_SmoothedParam<T>::step(glide, levelControl);
    return true;
}

template <typename T>
T VORK_TunePedalControls<T>::dryRead(VORK_CrossfadeDelay<T>& d, T m) noexcept
{
    // A line of fewer than two samples cannot be read one step back, so the input passes straight
    // through.
    if (d.length() < 2)
        return m;
    d.write(m);
    d.advance();
    return d.read(1);
}

// ---------------------------------------------------------------- capo

template <typename T>
VORK_Capo<T>::VORK_Capo()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    // Kind 11 is the table's default, an octave up. The flag below forces the first update to
    // build the channel.
    controls.kindControl = VORK_WatchedValue<std::uint8_t>(11);
    controls.rateControl.changed = true;
    updateChannel(1);
    updateChannel(1);
}

template <typename T>
void VORK_Capo<T>::updateChannel(std::uint64_t period)
{
    auto& c = controls;
    bool force = false;
    if (c.rateControl.changed)
    {
        c.rebuild(channel, settings, dryDelay, period);
        dryReadDelay = 1;
        // A period of 0 matches no caller's value, so the glide coefficients are computed again
        // for the new rate.
        c.glide.period = 0;
        force = true;
    }
    if (c.glide.period != period)
        VORK_SmoothingCoefs<T>::compute(c.glide, c.rateControl.current, period, T(0.125));
    if (c.kindControl.changed && c.kindMayLand(force))
    {
        if (! force)
            c.dipIn();
        c.kindControl.takeOver();
        semitones = vorkCapoSemitones(c.kindControl.current);
        // From here `force` also means that the pitch must be written, so a landed kind takes the
        // same path as a rebuild.
        force = true;
    }
    if (force)
    {
        channel.semitones = static_cast<T>(semitones);
        const T ratio = vorkSemitoneRatio(static_cast<T>(semitones));
        // The channel is configured again only if the ratio differs. After a rebuild the settings
        // hold defaults, so the pitch is put back here even when the kind did not change.
        if (settings.ratio.target != ratio || settings.ratio.current != ratio)
        {
            settings.ratio.target = settings.ratio.current = ratio;
            settings.ratio.changed = true;
            channel.configure(settings, period);
        }
    }
    if (c.glideMixAndLevel(force, period))
    {
        outputGain = levelGain(c.levelControl.current);
    }
}

template <typename T>
void VORK_Capo<T>::prepare(T newSampleRate)
{
    // Zero, negative, NaN and infinite rates are refused, and the rate in use stays.
    const T fs = newSampleRate > T(0) && std::isfinite(newSampleRate) ? newSampleRate : this->sampleRate;
    // rebuilt here, where allocating is allowed, not at the next control tick
    controls.rateControl.set(fs);
    clearChannel();
    updateChannel(4);
    this->startAtRate(fs);
}

template <typename T>
void VORK_Capo<T>::clearChannel()
{
    channel.reset();
    VORK_TunePedalControls<T>::clearDry(dryDelay);
}

template <typename T>
T VORK_Capo<T>::processFrame(T left, T right) noexcept
{
    // Both inputs are averaged, so a mono sample passed in twice keeps its level.
    const T m = (left + right) * T(0.5);
    const T dry = VORK_TunePedalControls<T>::dryRead(dryDelay, m);
    const T wet = channel.processSample(m) * controls.wetDip.next();
    return (wet * controls.mixGains.wet + dry * controls.mixGains.dry) * outputGain;
}

template <typename T>
void VORK_Capo<T>::processMono(T& sample)
{
    // `controlTick` stands first so that it runs on every sample; behind the other test it would
    // be skipped whenever no knob has moved.
    if (this->controlTick() && controls.controlsChanged())
        updateChannel(4);
    sample = processFrame(sample, sample);
}

template <typename T>
void VORK_Capo<T>::processStereo(T& left, T& right)
{
    if (this->controlTick() && controls.controlsChanged())
        updateChannel(4);
    left = right = processFrame(left, right);
}

template <typename T>
VORK_KnobTable<VORK_Capo<T>> VORK_Capo<T>::parameterTable()
{
    using C = VORK_Capo<T>;
    // The pitch shift row has no setter: the interval comes from the capo kind alone.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fMix", [](C& c, T v) { c.controls.mixControl.set(v); }, "Mix", 0.5, 0.0, 1.0, "%" },
        { "fLevel", [](C& c, T v) { c.controls.levelControl.set(v); }, "Level", 1.0, 0.0, 1.0 },
        { "fPitchShift", nullptr, "PitchShift", 0.0, 0.0, 1.0 },
        { "iCapoKind", [](C& c, T v) { c.controls.kindControl.set(vorkModeByte(v)); }, "Capo", 11, 0, 12 },
    };
    return rows;
}

// ---------------------------------------------------------------- drop tune

template <typename T>
VORK_DropTune<T>::VORK_DropTune()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    controls.kindControl = VORK_WatchedValue<std::uint8_t>(6);
    controls.rateControl.changed = true;
    updateChannel(1);
    updateChannel(1);
    // The left channel is complete at this point, so the right one can copy it instead of being
    // built separately.
    takeOverRight(true);
    rightChannel.reset();
    VORK_TunePedalControls<T>::configureDry(rightDryDelay, controls.rateControl.current);
}

template <typename T>
void VORK_DropTune<T>::updateChannel(std::uint64_t period)
{
    auto& c = controls;
    bool force = false;
    if (c.rateControl.changed)
    {
        c.rebuild(channel, settings, dryDelay, period);
        c.glide.period = 0;
        // a rebuilt channel gets its pitch again, not only its band filters
        c.kindControl.changed = true;
        force = true;
    }
    if (c.glide.period != period)
        VORK_SmoothingCoefs<T>::compute(c.glide, c.rateControl.current, period, T(0.125));
    // A rebuild has raised the kind's flag and set `force`, so the pitch lands in the same call,
    // without a dip.
    if (c.kindControl.changed && c.kindMayLand(force))
    {
        if (! force)
            c.dipIn();
        c.kindControl.takeOver();
        const int s = vorkDropTuneSemitones(c.kindControl.current);
        // The channel takes the ratio's distance from 1: a ratio of 0.667 becomes an offset of
        // -0.333.
        channel.rateOffset = vorkSemitoneRatio(static_cast<T>(s)) - T(1);
        channel.semitones = static_cast<T>(s);
        channel.rowPending = true;
        channel.configure(settings, period);
    }
    if (c.glideMixAndLevel(force, period))
    {
        // The level is part of the channel's settings here, so the channel is configured again at
        // each step of a level glide.
        hand(settings.level, c.levelControl.current);
        settings.level.changed = true;
        channel.configure(settings, period);
    }
}

// Makes the right side follow the left one's configuration, so pitch and level are worked out only
// once.
template <typename T>
void VORK_DropTune<T>::takeOverRight(bool rebuilt)
{
    rightChannel.copyConfiguration(channel, rebuilt);
    vorkPitch::takeCrossfade(rightDryDelay, dryDelay);
}

template <typename T>
void VORK_DropTune<T>::prepare(T newSampleRate)
{
    const T fs = newSampleRate > T(0) && std::isfinite(newSampleRate) ? newSampleRate : this->sampleRate;
    // both sides are rebuilt here, where allocating is allowed
    controls.rateControl.set(fs);
    updateChannel(4);
    // The copy has to follow the left side's update, and the clearing comes last so that both
    // sides start empty.
    takeOverRight(true);
    clearChannels();
    this->startAtRate(fs);
}

template <typename T>
void VORK_DropTune<T>::clearChannels()
{
    channel.reset();
    rightChannel.reset();
    VORK_TunePedalControls<T>::clearDry(dryDelay);
    VORK_TunePedalControls<T>::clearDry(rightDryDelay);
}

template <typename T>
T VORK_DropTune<T>::processFrame(T x, VORK_TuneChannel<T>& c, VORK_CrossfadeDelay<T>& dry) noexcept
{
    const T d = VORK_TunePedalControls<T>::dryRead(dry, x);
    // Reads the dip's gain without advancing it. The callers advance it once per frame; doing so
    // here would run it at double speed in stereo.
    const T wet = c.processSample(x) * controls.wetDip.gain;
    return wet * controls.mixGains.wet + d * controls.mixGains.dry;
}

// Returns 0 if nothing was updated, 1 after an ordinary update and 2 after a rebuild, so that the
// stereo path knows how much the right side must copy.
template <typename T>
int VORK_DropTune<T>::controlStep()
{
    if (! (this->controlTick() && controls.controlsChanged()))
        return 0;
    // Read before the update, which takes the rate over and with it the reason for the rebuild.
    const bool rebuilds = controls.rateControl.changed;
    updateChannel(4);
    return rebuilds ? 2 : 1;
}

template <typename T>
void VORK_DropTune<T>::processMono(T& sample)
{
    controlStep();
    controls.wetDip.next();
    sample = processFrame(sample, channel, dryDelay);
}

template <typename T>
void VORK_DropTune<T>::processStereo(T& left, T& right)
{
    // The right side gets its configuration before either sample is processed, so both sides
    // change pitch on the same frame.
    if (const int step = controlStep(); step != 0)
        takeOverRight(step == 2);
    controls.wetDip.next();
    left = processFrame(left, channel, dryDelay);
    right = processFrame(right, rightChannel, rightDryDelay);
}

template <typename T>
VORK_KnobTable<VORK_DropTune<T>> VORK_DropTune<T>::parameterTable()
{
    using C = VORK_DropTune<T>;
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fMix", [](C& c, T v) { c.controls.mixControl.set(v); }, "Mix", 0.5, 0.0, 1.0, "%" },
        { "fLevel", [](C& c, T v) { c.controls.levelControl.set(v); }, "Level", 1.0, 0.0, 1.0 },
        { "iDropTuneKind", [](C& c, T v) { c.controls.kindControl.set(vorkModeByte(v)); }, "Drop", 6, 0, 8 },
    };
    return rows;
}

// The member templates are defined in this source file, so the versions other sources link against
// are created here, for float and double.
template struct VORK_TunePedalControls<float>;
template struct VORK_TunePedalControls<double>;
template class VORK_Capo<float>;
template class VORK_Capo<double>;
template class VORK_DropTune<float>;
template class VORK_DropTune<double>;
