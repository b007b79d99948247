/*
 * Shifts a mono signal by an interval that a pedal sweeps, and blends the result with the dry
 * sample. Parameter callbacks only store targets in the controls; controlStep passes them to the
 * voice's update on a control tick, and update turns them into a shifter ratio and a pair of mix
 * gains. processMono then uses those two results. A new sample rate goes through the same update,
 * which rebuilds the shifter and reapplies mode, pedal and offset.
 */
#include "common/vork/pitch/VORK_Harmonist.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include <cmath>

bool vorkHarmonistIntervals(std::uint8_t mode, VORK_HarmonistIntervals& pair) noexcept
{
    static constexpr VORK_HarmonistIntervals table[] = { { 12, -12 }, { -5, -7 }, { -3, -5 }, { 10, 7 }, { 9, 7 },
                                                         { 7, 5 },    { 5, 4 },   { 4, 3 },   { 4, 2 } };
    // Mode 9, the top of the iMode range, lands here: the caller's pair stays untouched, so update
    // keeps the last interval.
    if (mode >= std::size(table))
        return false;
    pair = table[mode];
    return true;
}

template <typename T>
bool VORK_HarmonistControls<T>::anyChanged() noexcept
{
    return vorkFirstMoved(sampleRate, mode, pedal, mix, offset);
}

template <typename T>
T VORK_HarmonistVoice<T>::semitonesFor(T p, T o, T upper, T lower) noexcept
{
    // an offset at or past the toe holds the lower interval over the whole travel
    if (o >= T(1) || ! (p > o))
        return lower;
    // With mode 1 (-5, -7), offset 0.5 and pedal 0.75 this gives -7 + 2 * 0.25 / 0.5 = -6
    // semitones. The early return keeps the divisor above zero.
    return lower + (upper - lower) * (p - o) / (T(1) - o);
}

template <typename T>
void VORK_HarmonistVoice<T>::update(VORK_HarmonistVoice& v, VORK_HarmonistControls<T>& c, std::uint64_t period)
{
    if (c.sampleRate.changed)
    {
        vorkTakeOver(c.sampleRate, c.mix, c.pedal);
        VORK_MixLaw<T>::startEqualPower(v.gains, c.mixLaw, c.sampleRate.current, c.mix.current);
        // Built at ratio 1 only as a start: the mode flag raised below raises the pedal flag in
        // turn, and the pedal branch aims the shifter at the real ratio in this same call.
        vorkBuildPitchShifter(v.shifter, c.shifterSettings, c.sampleRate.current, T(1));
        c.mode.changed = true;
        c.offset.changed = true;
        // No caller passes period 0, so this forces the smoothing coefficients to be computed for
        // the new rate.
        c.smoothing.period = 0;
    }
    if (c.smoothing.period != period)
        VORK_SmoothingCoefs<T>::compute(c.smoothing, c.sampleRate.current, period, T(0.125));
    if (c.mode.changed)
    {
        c.mode.takeOver();
        VORK_HarmonistIntervals pair {};
        if (vorkHarmonistIntervals(c.mode.current, pair))
        {
            c.upper = static_cast<T>(pair.upper);
            c.lower = static_cast<T>(pair.lower);
        }
        // New intervals change the pitch even under a resting pedal, so the pedal branch has to
        // run.
        c.pedal.changed = true;
    }
    if (c.pedal.changed || (c.offset.changed = std::fabs(c.offset.target - c.offset.current) > vorkEpsilon<T>) )
    {
        VORK_SmoothedParam<T>::step(c.smoothing, c.pedal);
        c.offset.takeOver();
        const T s = semitonesFor(c.pedal.current, c.offset.current, c.upper, c.lower);
        vorkAimPitchShifter(v.shifter, c.shifterSettings, vorkSemitoneRatio(s));
    }
    if (c.mix.changed)
    {
        VORK_SmoothedParam<T>::step(c.smoothing, c.mix);
        if (c.mixLaw.mix.target != c.mix.current || c.mixLaw.mix.current != c.mix.current)
        {
            c.mixLaw.mix.target = c.mixLaw.mix.current = c.mix.current;
            c.mixLaw.mix.changed = true;
        }
        VORK_MixLaw<T>::update(v.gains, c.mixLaw, period);
    }
}

template <typename T>
VORK_Harmonist<T>::VORK_Harmonist()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    // The rate member already starts at 44100, so the flag is raised by hand to make the first
    // update build the shifter.
    controls.sampleRate.changed = true;
    VORK_HarmonistVoice<T>::update(voice, controls, 1);
    VORK_HarmonistVoice<T>::update(voice, controls, 1);
}

template <typename T>
void VORK_Harmonist<T>::prepare(T newSampleRate)
{
    // Zero, negative, NaN and infinite rates fall back to the rate in use.
    const T fs = newSampleRate > T(0) && std::isfinite(newSampleRate) ? newSampleRate : this->sampleRate;
    // rebuilt here, where allocating is allowed; the glides restart at the new rate
    controls.sampleRate.set(fs);
    VORK_HarmonistVoice<T>::update(voice, controls, 4);
    this->startAtRate(fs);
}

template <typename T>
void VORK_Harmonist<T>::reset()
{
    // silent, then as a prepare at the rate in use: the shifter keeps its room
    voice.shifter = voice.shifter;
    prepare(this->sampleRate);
}

template <typename T>
void VORK_Harmonist<T>::controlStep()
{
    if (this->controlTick() && controls.anyChanged())
        VORK_HarmonistVoice<T>::update(voice, controls, 4);
}

template <typename T>
void VORK_Harmonist<T>::processMono(T& sample)
{
    controlStep();
    const T y = voice.shifter.processSample(sample);
    sample = sample * voice.gains.dry + y * voice.gains.wet;
}

template <typename T>
VORK_KnobTable<VORK_Harmonist<T>> VORK_Harmonist<T>::parameterTable()
{
    using C = VORK_Harmonist<T>;
    // These defaults equal the starting values in VORK_HarmonistControls; change both together.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fPitch", [](C& c, T v) { c.controls.pedal.set(v); }, "Pedal", 0.0, 0.0, 1.0 },
        { "fMix", [](C& c, T v) { c.controls.mix.set(v); }, "Mix", 1.0, 0.0, 1.0, "%" },
        { "fOffset", [](C& c, T v) { c.controls.offset.set(v); }, "Offset", 0.5, 0.0, 1.0 },
        { "iMode", [](C& c, T v) { c.controls.mode.set(vorkModeByte(v)); }, "Intervals", 1, 0, 9 },
    };
    return rows;
}

template struct VORK_HarmonistControls<float>;
template struct VORK_HarmonistControls<double>;
template struct VORK_HarmonistVoice<float>;
template struct VORK_HarmonistVoice<double>;
template class VORK_Harmonist<float>;
template class VORK_Harmonist<double>;
