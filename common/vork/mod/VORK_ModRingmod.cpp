/*
 * Multiplies the input by a generated carrier at the oversampled rate, low-passes the product and
 * blends it with the input. The knob setters write targets into RingmodControls, anyChanged tells
 * whether an update is due, and update turns the targets into the plain numbers that
 * RingmodChannel holds. processSample works from those numbers alone, so a moved knob is not heard
 * until update has run. Inside update a new sample rate comes first, because the carrier step, the
 * smoothing and the low-pass all derive from it.
 */
#include "common/vork/mod/VORK_ModRingmod.h"
#include "common/circuits/dsp/denormal.h"
#include <cmath>

namespace
{
template <typename T>
bool glideRunning(const VORK_SmoothedParam<T>& p) noexcept
{
    return p.stepsLeft != 0 || std::fabs(p.target - p.current) > vorkEpsilon<T>;
}

// Gives y = b0 x + e y, where a1 holds -e and processSample subtracts it. The factor 1 - e makes
// the gain at zero frequency equal to lowpassGain. lowpassRate must be set before this runs, since
// it is the divisor.
template <typename T>
void designLowpass(RingmodChannel<T>& c, RingmodControls<T>& s) noexcept
{
    s.lowpassCorner.takeOver();
    s.lowpassGain.takeOver();
    const T e = std::exp(T(-2) * static_cast<T>(3.141592653589793) * s.lowpassCorner.current / s.lowpassRate.current);
    c.a1 = -e;
    c.b0 = (T(1) - e) * s.lowpassGain.current;
}
}   // namespace

// sampleRate keeps a flag that is already raised, so a restart at an unchanged rate still counts;
// the other flags are worked out again from their values.
template <typename T>
bool RingmodControls<T>::anyChanged() noexcept
{
    if ((sampleRate.changed =
             sampleRate.changed || std::fabs(sampleRate.target - sampleRate.current) > vorkEpsilon<T>) )
        return true;
    if ((rate.changed = std::fabs(rate.target - rate.current) > vorkEpsilon<T>) )
        return true;
    if ((mix.changed = glideRunning(mix)))
        return true;
    return (tone.changed = glideRunning(tone));
}

template <typename T>
void RingmodChannel<T>::update(RingmodChannel& c, RingmodControls<T>& s, std::uint64_t period)
{
    if (s.sampleRate.changed)
    {
        s.sampleRate.takeOver();
        const T fs = s.sampleRate.current;
        const T fos = oversampledRateFor(fs);
        // rebuilt only for a new pair of rates: the same rate again allocates nothing
        if (c.oversampler.phaseCount() == 0 || c.rates.baseCurrent != fs || c.rates.oversampledTarget != fos)
        {
            c.rates.baseTarget = fs;
            c.rates.oversampledTarget = fos;
            VORK_Oversampler<T>::prepare(c.oversampler, c.rates);
        }
        // the low-pass runs at the rate the phases really give
        s.lowpassRate = fs * static_cast<T>(c.oversampler.phaseCount());
        s.lowpassCorner = T(16000);
        s.lowpassGain = T(1);
        s.lowpassRate.changed = false;
        c.y = T(0);
        designLowpass(c, s);
        // Makes the period test below fail, so the smoothing coefficients are computed again for
        // the new rate.
        s.coefs.period = 0;
        // The carrier step depends on the rate and the phase count, so it is stale here even if
        // the knob has not moved.
        s.rate.changed = true;
        // a new start plays as a fresh instance: the mix glide ends at its target
        s.mix.takeOver();
        s.mix.changed = s.tone.changed = true;
        c.phase = T(0);
    }
    const T fs = s.sampleRate.current;
    if (s.coefs.period != period)
        VORK_SmoothingCoefs<T>::compute(s.coefs, fs, period, static_cast<T>(0.125));
    if (s.rate.changed)
    {
        s.rate.takeOver();
        // The carrier is 2 x fRate Hz at every rate: the phase (two units per cycle)
        // advances once per oversampled phase, so the step is divided by their count.
        const T phases = static_cast<T>(std::max<std::size_t>(c.oversampler.phaseCount(), 1));
        c.inc = T(4) * s.rate.current / (fs * phases);
    }
    if (vorkStepGlide(s.coefs, s.mix))
        c.mix = s.mix.current;
    if (s.tone.changed)
    {
        s.tone.current = s.tone.target;
        s.tone.changed = false;
        VORK_SmoothedParam<T>::step(s.coefs, s.tone);
        const T t = s.tone.current;
        c.tone = t;
        // Tone opens the low-pass while it squares the carrier: 0 gives 2000 Hz, 0.5 gives 0.25 x
        // 12000 + 2000 = 5000 Hz and 1 gives 14000 Hz.
        const T corner = t * t * T(12000) + T(2000);
        if (s.lowpassCorner.target != corner || s.lowpassCorner.current != corner)
        {
            s.lowpassCorner.target = s.lowpassCorner.current = corner;
            s.lowpassCorner.changed = true;
        }
        if (s.lowpassCorner.changed || s.lowpassGain.changed)
            designLowpass(c, s);
    }
}

template <typename T>
T RingmodChannel<T>::carrier(T phase, T tone) noexcept
{
    const T t = T(2) * std::fabs(phase) - T(1);
    // The cubic takes t from -1..1 to 0..1 with zero slope at both ends, which rounds the
    // triangle. At phase 0.75 and tone 0.5, t is 0.5, tri 0.84375 and sq 1, so the blend is
    // 0.921875 and the returned value 0.84375.
    const T tri = T(0.75) * t - T(0.25) * t * t * t + T(0.5);
    const T sq = t > T(0) ? T(1) : T(0);
    const T unipolar = (T(1) - tone) * tri + tone * sq;
    // a ring modulator's carrier swings about zero, so that the input itself cancels
    return unipolar + unipolar - T(1);
}

template <typename T>
T RingmodChannel<T>::processSample(RingmodChannel& c, T x) noexcept
{
    return c.oversampler.process(x, [&c](T u) {
        c.phase += c.inc;
        // A phase of 1.25 gives floor(1.125) = 1 and lands on -0.75; -1.25 gives floor(-0.125) =
        // -1 and lands on 0.75.
        if (c.phase > T(1) || c.phase < T(-1))   // any step, either way, stays inside -1..1
            c.phase -= T(2) * std::floor((c.phase + T(1)) * T(0.5));
        c.y = denormalGuard(c.b0 * carrier(c.phase, c.tone) * u - c.a1 * c.y);
        return (T(1) - c.mix) * u + c.mix * c.y;
    });
}

template <typename T>
VORK_GonkRingmod<T>::VORK_GonkRingmod()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    // These starting values equal the defaults listed in parameterTable; change both together.
    controls.sampleRate.set(T(44100));
    controls.rate.set(T(500));
    controls.mix.set(T(0.5));
    controls.tone.set(T(0.5));
    this->rebuildChannels(1, 2);
}

template <typename T>
void VORK_GonkRingmod<T>::prepareAt(T fs)
{
    clearState();
    // the oversampler is rebuilt here, where allocation is allowed
    this->rebuildChannels(4);
}

// The carrier phase is left as it is; update sets it to zero on a restart.
template <typename T>
void VORK_GonkRingmod<T>::clearState()
{
    for (auto& c : channels)
    {
        c.y = T(0);
        c.oversampler.clear();
    }
}

template <typename T>
VORK_KnobTable<VORK_GonkRingmod<T>> VORK_GonkRingmod<T>::parameterTable()
{
    using C = VORK_GonkRingmod<T>;
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fRate", [](C& c, T v) { c.controls.rate.set(v); }, "Rate", 500.0, 0.0, 2000.0, "Hz" },
        { "fMix", [](C& c, T v) { c.controls.mix.set(v); }, "Mix", 0.5, 0.0, 1.0, "%" },
        { "fTone", [](C& c, T v) { c.controls.tone.set(v); }, "Tone", 0.5, 0.0, 1.0 },
    };
    return rows;
}

// The member bodies live in this source file, so each precision used elsewhere has to be
// instantiated here.
template struct RingmodControls<float>;
template struct RingmodControls<double>;
template struct RingmodChannel<float>;
template struct RingmodChannel<double>;
template class VORK_GonkRingmod<float>;
template class VORK_GonkRingmod<double>;
