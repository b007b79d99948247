/*
 * Adds two pitch-shifted voices, one and two octaves away, to the dry signal. Setters leave
 * targets in the controls, and on a control tick the core asks anyChanged and lets the channel's
 * update glide levels and mix into plain gains that process reads for each sample. A change of
 * rate rebuilds both shifters and restarts the gains at their targets, while a change of direction
 * only re-aims the shifters. A model's constructor must call start, which does the first build.
 */
#include "common/vork/pitch/VORK_OctaveVoice.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include <algorithm>
#include <cmath>

VORK_OctaveRatios vorkOctaveRatios(std::uint8_t direction) noexcept
{
    return direction != 0 ? VORK_OctaveRatios { 2.0, 4.0 } : VORK_OctaveRatios { 0.5, 0.25 };
}

namespace
{
// One glide tick of a level, handed to its follower and on to the voice's gain.
template <typename T>
void followLevel(VORK_SmoothedParam<T>& level, VORK_GainFollower<T>& follower, T& gain,
                 const VORK_SmoothingCoefs<T>& coefs)
{
    VORK_SmoothedParam<T>::step(coefs, level);
    // The follower is marked only when the glided level differs from what it holds, so a settled
    // level causes no further gain write.
    if (follower.gain.target != level.current || follower.gain.current != level.current)
    {
        follower.gain.target = follower.gain.current = level.current;
        follower.gain.changed = true;
    }
    // A new follower rate counts as a gain change, so the voice's gain is written again even at an
    // unchanged level.
    if (follower.sampleRate.changed)
    {
        follower.sampleRate.takeOver();
        follower.gain.changed = true;
    }
    if (follower.gain.changed)
    {
        follower.gain.changed = false;
        gain = follower.gain.current;
    }
}

template <typename T>
void seed(VORK_GainFollower<T>& follower, T fs, T level, T& gain)
{
    follower.sampleRate = VORK_WatchedValue<T>(fs);
    follower.gain = VORK_WatchedValue<T>(level);
    // The gain is written directly below, so both flags are lowered and the follower starts with
    // nothing pending.
    follower.sampleRate.changed = follower.gain.changed = false;
    gain = level;
}
}   // namespace

template <typename T>
VORK_OctaveControls<T>::VORK_OctaveControls()
{
    mixLaw = VORK_MixLaw<T>::equalPowerAt(T(0), T(0.5));
}

template <typename T>
bool VORK_OctaveControls<T>::anyChanged() noexcept
{
    // Since the width is left out, a width moved alone keeps its flag until another control or a
    // prepare brings an update.
    return vorkFirstMoved(sampleRate, levelA, levelB, mix, direction);
}

template <typename T>
void VORK_OctaveChannel<T>::update(VORK_OctaveControls<T>& c, std::uint64_t period)
{
    if (c.sampleRate.changed)
    {
        // Everything is taken over before the build, so the shifters start at the ratios of the
        // wanted direction and the gains start on their targets without a glide.
        vorkTakeOver(c.sampleRate, c.levelA, c.levelB, c.mix, c.direction);
        const T fs = c.sampleRate.current;
        const auto r = vorkOctaveRatios(c.direction.current);
        vorkBuildPitchShifter(shifterA, c.settingsA, fs, static_cast<T>(r.a));
        vorkBuildPitchShifter(shifterB, c.settingsB, fs, static_cast<T>(r.b));
        seed(c.followerA, fs, c.levelA.current, gainA);
        seed(c.followerB, fs, c.levelB.current, gainB);
        VORK_MixLaw<T>::startEqualPower(mixGains, c.mixLaw, fs, c.mix.current);
        // Makes the width step below run, so the width gains are derived again after a rebuild.
        c.width.changed = true;
        // the glides of a new rate last 0.125 s at that rate
        c.smoothing.period = 0;
    }
    if (c.direction.changed)
    {
        // Only the ratios move here; the shifters are not rebuilt as they are for a new rate.
        c.direction.takeOver();
        const auto r = vorkOctaveRatios(c.direction.current);
        vorkAimPitchShifter(shifterA, c.settingsA, static_cast<T>(r.a));
        vorkAimPitchShifter(shifterB, c.settingsB, static_cast<T>(r.b));
    }
    if (c.smoothing.period != period)
        VORK_SmoothingCoefs<T>::compute(c.smoothing, c.sampleRate.current, period, T(0.125));
    if (c.levelA.changed)
        followLevel(c.levelA, c.followerA, gainA, c.smoothing);
    if (c.levelB.changed)
        followLevel(c.levelB, c.followerB, gainB, c.smoothing);
    if (vorkStepGlide(c.smoothing, c.mix))
    {
        if (c.mixLaw.mix.target != c.mix.current || c.mixLaw.mix.current != c.mix.current)
        {
            c.mixLaw.mix.target = c.mixLaw.mix.current = c.mix.current;
            c.mixLaw.mix.changed = true;
        }
        VORK_MixLaw<T>::update(mixGains, c.mixLaw, period);
    }
    if (vorkStepGlide(c.smoothing, c.width))
    {
        const T w = c.width.current;
        // Width 0 gives gains 1 and 0, width 0.25 gives 1 and 0.5, width 0.5 gives 1 and 1, and
        // width 1 gives 0 and 1.
        widthGains[0] = std::min(T(1), T(2) - T(2) * w);
        widthGains[1] = std::min(T(1), T(2) * w);
    }
}

template <typename T>
void VORK_OctaveCore<T>::start(const defaults& d, bool up)
{
    controls.sampleRate.set(T(44100));
    controls.levelA.set(d.levelA);
    controls.levelB.set(d.levelB);
    controls.mix.set(d.mix);
    controls.width.set(d.width);
    // Set before the first update, so the first build already uses ratios 2 and 4. Without up the
    // direction stays 0 and the ratios are 0.5 and 0.25.
    if (up)
        controls.direction = VORK_WatchedValue<std::uint8_t>(1);
    controls.sampleRate.changed = true;
    channel.update(controls, 1);
    channel.update(controls, 1);
}

template <typename T>
void VORK_OctaveCore<T>::prepare(T newSampleRate)
{
    // A rate that is zero, negative, NaN or infinite is replaced by the one in use.
    const T fs = newSampleRate > T(0) && std::isfinite(newSampleRate) ? newSampleRate : this->sampleRate;
    // both shifters are rebuilt here, where allocating is allowed
    controls.sampleRate.set(fs);
    channel.update(controls, 4);
    this->startAtRate(fs);
}

// As a prepare at the rate in use: the lines keep their room, so nothing allocates.
template <typename T>
void VORK_OctaveCore<T>::reset()
{
    prepare(this->sampleRate);
}

template <typename T>
void VORK_OctaveCore<T>::controlStep()
{
    // The tick is asked first, so between ticks the controls are not compared at all.
    if (this->controlTick() && controls.anyChanged())
        channel.update(controls, 4);
}

template <typename T>
void VORK_OctaveCore<T>::processMono(T& sample)
{
    // Runs before the sample is processed, so gains and ratios changed on this tick already apply
    // to it.
    controlStep();
    sample = channel.process(sample);
}

template <typename T>
VORK_OctavesUp<T>::VORK_OctavesUp()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    // Level, level, mix and width repeat the defaults of parameterTable; keep the two in step.
    this->start({ T(0.5), T(0.5), T(0.5), T(0) }, true);
}

template <typename T>
VORK_KnobTable<VORK_OctavesUp<T>> VORK_OctavesUp<T>::parameterTable()
{
    using C = VORK_OctavesUp<T>;
    // The callbacks only store targets. The sound follows when a later control step runs the
    // channel's update.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fOctaveA", [](C& c, T v) { c.controls.levelA.set(v); }, "Octave", 0.5, 0.0, 1.0 },
        { "fOctaveB", [](C& c, T v) { c.controls.levelB.set(v); }, "TwoOctaves", 0.5, 0.0, 1.0 },
        { "fMix", [](C& c, T v) { c.controls.mix.set(v); }, "Mix", 0.5, 0.0, 1.0, "%" },
        { "fWidth", [](C& c, T v) { c.controls.width.set(v); }, "Width", 0.0, 0.0, 1.0 },
    };
    return rows;
}

template struct VORK_OctaveControls<float>;
template struct VORK_OctaveControls<double>;
template struct VORK_OctaveChannel<float>;
template struct VORK_OctaveChannel<double>;
template class VORK_OctaveCore<float>;
template class VORK_OctaveCore<double>;
template class VORK_OctavesUp<float>;
template class VORK_OctavesUp<double>;
