/*
 * Turns the pedal position, offset and kind into one pitch ratio and aims a pitch shifter per side
 * at it. The setters only store targets; on every fourth sample the control tick glides the pedal,
 * detectChanges looks for a moved control and updateChannel carries it to channel 0. In stereo
 * that configuration reaches channel 1 before either side runs, so both bend by the same ratio.
 */
#include "common/vork/pitch/VORK_Whammy.h"
#include <cmath>

double vorkWhammyRange(std::uint8_t kind) noexcept
{
    static constexpr double ranges[] = { 24, 12, 7, 5, -2, -5, -7, -12, -24, -36 };
    return kind < std::size(ranges) ? ranges[kind] : 24.0;
}

// Stops at the first control that moved, so a second one is found at a later tick. Each test is
// against the value in use, so moves too small to count add up until they pass the threshold.
template <typename T>
bool VORK_WhammyChannelParams<T>::detectChanges() noexcept
{
    if ((sampleRate.changed = std::fabs(sampleRate.target - sampleRate.current) > vorkEpsilon<T>) )
        return true;
    if ((kind.changed = kind.target != kind.current))
        return true;
    if ((pedal.changed = std::fabs(pedal.target - pedal.current) > vorkEpsilon<T>) )
        return true;
    return (offset.changed = std::fabs(offset.target - offset.current) > vorkEpsilon<T>);
}

// The offset is the dead part of the travel, and the rest is stretched to reach the full interval
// at the toe: p = 0.75, o = 0.5 and a range of 12 give 0.25 / 0.5 * 12 = 6 semitones.
template <typename T>
T VORK_Whammy<T>::ratioFor(T p, T o, T range) noexcept
{
    // the mapping divides by 1 - offset: an offset at or past the toe counts as 0.99
    if (o >= T(1))
        o = T(0.99);
    // Written as a negation so that a NaN position or offset also gives the unchanged pitch.
    if (! (p > o))
        return T(1);
    return vorkSemitoneRatio((p - o) / (T(1) - o) * range);
}

template <typename T>
void VORK_Whammy<T>::updateChannel(VORK_PitchShifter<T>& channel, VORK_WhammyChannelParams<T>& params)
{
    if (params.sampleRate.changed)
    {
        params.sampleRate.takeOver();
        // The rebuilt shifter starts at ratio 1; prepare raises the kind flag as well, so that the
        // pedal's ratio is aimed again below.
        vorkBuildPitchShifter(channel, params.shifterConfig, params.sampleRate.current, T(1));
    }
    if (params.kind.changed)
    {
        params.kind.takeOver();
        params.range = static_cast<T>(vorkWhammyRange(params.kind.current));
        // A new range changes the ratio even while the pedal rests, so the aim below must run.
        params.pedal.changed = true;
    }
    if (params.pedal.changed || params.offset.changed)
    {
        params.pedal.takeOver();
        params.offset.takeOver();
        vorkAimPitchShifter(channel, params.shifterConfig,
                            ratioFor(params.pedal.current, params.offset.current, params.range));
    }
}

template <typename T>
VORK_Whammy<T>::VORK_Whammy()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    VORK_SmoothingCoefs<T>::compute(smoothing, T(44100), 4, T(0.125));
    for (auto& c : channels)
    {
        channelParams.sampleRate.changed = true;
        updateChannel(c, channelParams);
    }
}

template <typename T>
void VORK_Whammy<T>::prepare(T newSampleRate)
{
    const T fs = newSampleRate > T(0) && std::isfinite(newSampleRate) ? newSampleRate : this->sampleRate;
    VORK_SmoothingCoefs<T>::compute(smoothing, fs, 4, T(0.125));
    // a prepared pedal plays as a new one: the glide ends on its target and the shifters
    // are rebuilt here, where allocating is allowed, not at the next control tick
    pedalSmoother.takeOver();
    channelParams.pedal.set(pedalSmoother.current);
    channelParams.sampleRate.set(fs);
    channelParams.kind.changed = true;
    updateChannel(channels[0], channelParams);
    channels[1] = channels[0];
    channels[1].copyConfiguration(channels[0], true);
    this->startAtRate(fs);
}

template <typename T>
void VORK_Whammy<T>::reset()
{
    for (auto& c : channels)
        c = c;
}

template <typename T>
bool VORK_Whammy<T>::controlTick()
{
    // The counter runs 4, 3, 2, 1 and fires at 1. The reload of 4 must match the period of 4 given
    // to the smoothing, or the glide would take a different time.
    if (this->controlCounter-- != 1)
        return false;
    if (vorkStepGlide(smoothing, pedalSmoother))
        channelParams.pedal.set(pedalSmoother.current);
    this->controlCounter = 4;
    return true;
}

template <typename T>
int VORK_Whammy<T>::controlStep()
{
    if (! (controlTick() && channelParams.detectChanges()))
        return 0;
    const bool rebuilds = channelParams.sampleRate.changed;
    updateChannel(channels[0], channelParams);
    return rebuilds ? 2 : 1;
}

template <typename T>
void VORK_Whammy<T>::processMono(T& sample)
{
    controlStep();
    sample = channels[0].processSample(sample);
}

template <typename T>
void VORK_Whammy<T>::processStereo(T& left, T& right)
{
    // The second argument is true only after a tick that rebuilt the shifter; a plain change of
    // ratio passes false.
    if (const int step = controlStep(); step != 0)
        channels[1].copyConfiguration(channels[0], step == 2);
    left = channels[0].processSample(left);
    right = channels[1].processSample(right);
}

template <typename T>
VORK_KnobTable<VORK_Whammy<T>> VORK_Whammy<T>::parameterTable()
{
    using C = VORK_Whammy<T>;
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fPitchShift", [](C& c, T v) { c.pedalSmoother.set(v); }, "Pedal", 0.0, 0.0, 1.0 },
        { "fOffset", [](C& c, T v) { c.channelParams.offset.set(v); }, "Offset", 0.0, 0.0, 1.0 },
        { "iWhammyKind", [](C& c, T v) { c.channelParams.kind.set(vorkModeByte(v)); }, "Interval", 7, 0, 10 },
    };
    return rows;
}

template struct VORK_WhammyChannelParams<float>;
template struct VORK_WhammyChannelParams<double>;
template class VORK_Whammy<float>;
template class VORK_Whammy<double>;
