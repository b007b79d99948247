/*
 * Mutes a signal shortly before each detected onset and lets it rise again afterwards. Knob
 * setters mark entries in the settings, and the detector's update turns the marked ones into
 * per-sample steps, factors and sample counts. For each sample, process first runs detect on the
 * undelayed input, which moves the shared gain and smoothing coefficient, then applies both to the
 * sample read from the look-ahead line. The constructor and prepare may apply a new rate and so
 * build the line; controlUpdate drops a pending rate mark and applies the rest.
 */
#include "common/vork/dyn/VORK_Swell.h"
#include "common/vork/dyn/VORK_GateShared.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include "common/circuits/dsp/denormal.h"
#include <algorithm>
#include <cmath>

template <typename T>
void VORK_SwellDetector<T>::update(VORK_SwellSettings<T>& s, std::uint64_t) noexcept
{
    auto* e = s.entries;
    if (e[0].changed)
    {
        for (auto& v : s.entries)
            v.takeOver();
        const T fs = e[0].current;
        smoothState1 = smoothState2 = T(0);
        closedCoefficient = smoothCoefficient = vorkSmootherCoefficient(T(20000), fs);
        slowEnvelope = { T(0), vorkEnvelopeCoefficient(T(1), fs), vorkEnvelopeCoefficient(T(400), fs), T(1) };
        fastEnvelope = { T(0), vorkEnvelopeCoefficient(T(1), fs), vorkEnvelopeCoefficient(T(30), fs), T(1) };
        VORK_CrossfadeDelayConfig<T> line;
        line.sampleRate = VORK_WatchedValue<T>(fs);
        // Half a second plus one sample, 22051 at 44100 Hz. The look-ahead is clamped to 500 ms
        // below, at most 22050 samples there, so its delay stays under this length.
        line.length =
            VORK_WatchedValue<std::uint64_t>(static_cast<std::uint64_t>(std::max(0L, std::lround(T(0.5) * fs)) + 1));
        line.fadeTime = VORK_WatchedValue<T>(T(0.2));
        VORK_CrossfadeDelay<T>::configure(lookAheadLine, line);
        gapHold = T(0.002) * fs;
        // Times are kept in milliseconds but used as sample counts, so the other seven entries are
        // marked and the blocks below recompute them in this same call.
        for (int i = 1; i < 8; ++i)
            e[i].changed = true;
    }
    const T fs = e[0].current;
    if (e[1].changed || e[5].changed)
    {
        e[1].takeOver();
        e[5].takeOver();
        const T t = e[1].current;
        // The factor runs from 2 dB at t = 0 to 22 dB at t = 1, with finer steps near 0. The
        // default t = 0.2 gives 20 * 0.04 + 2 = 2.8 dB, a factor of about 1.38.
        thresholdFactor = std::pow(T(10), (T(20) * t * t + T(2)) / T(20));
        gapFactor = T(0.5);
    }
    if (e[6].changed)
        e[6].takeOver();
    if (e[3].changed)
    {
        e[3].takeOver();
        attackStep = vorkAttackStep(e[3].current, fs);
    }
    if (e[2].changed)
    {
        e[2].takeOver();
        // With 40 ms at 44100 Hz, u is 1764 samples. The 1.2 in the step takes the gain from 1 to
        // 0 in 1470 samples, so the mute is complete before the look-ahead has run out.
        const T u = std::clamp(e[2].current, T(0), T(500)) * T(0.001) * fs;
        // a look-ahead under one sample still falls within one sample instead of an infinite step
        releaseStep = T(1.2) / std::max(u, T(1));
        lookAhead = lookAheadDelay = u;
    }
    if (e[4].changed)
        e[4].takeOver();
    if (e[7].changed)
    {
        e[7].takeOver();
        windowLength = std::clamp(e[7].current, T(0), T(1000)) * T(0.001) * fs;
    }
}

template <typename T>
void VORK_SwellDetector<T>::detect(T x) noexcept
{
    const T diff = previousInput - x;
    // The level counts for only 0.005 of its size, so the jump from the previous sample dominates
    // and a loud but slow wave scores low.
    const T a = std::fabs(x * levelWeight) + std::fabs(diff);
    previousInput = x;
    if (a > runningPeak)
        runningPeak = a;
    const T level = std::fabs(x);
    for (auto* env : { &slowEnvelope, &fastEnvelope })
    {
        const T c = level > env->level ? env->attack : env->release;
        env->level = denormalGuard((env->level - level) * c + level);
    }
    if (slowEnvelope.level > T(3) * fastEnvelope.level)
        gapCountdown = gapHold;
    else
        gapCountdown = gapCountdown >= T(1) ? gapCountdown - T(1) : T(0);
    windowCountdown -= T(1);
    if (windowCountdown < T(0))
    {
        // The peak of the window just ended sets the threshold for the next one, so it is used
        // before it is cleared.
        windowCount += T(1);
        onsetThreshold = runningPeak * thresholdFactor;
        runningPeak = T(0);
        windowCountdown = windowLength;
    }
    const T thr = gapCountdown > T(0) ? onsetThreshold * gapFactor : onsetThreshold;
    if (a > thr && a > onsetFloor && windowCount > T(10))
    {
        reopenCountdown = lookAhead;
        onsetThreshold = diff;
        open = T(0);
        windowCount = T(11);
    }
    // Falls below zero lookAhead samples after the onset. With 1764 it reads 1763 on the onset
    // sample and -1 on the 1764th after it, where the gain starts to rise.
    reopenCountdown -= T(1);
    if (reopenCountdown < T(0))
    {
        open = T(1);
        reopenCountdown = T(0);
    }
    if (open > T(0))
    {
        gain += attackStep;
        smoothCoefficient = T(1);
    }
    else
    {
        gain -= releaseStep;
        // Slides from closedCoefficient at gain 0 to 1 at gain 1, so the smoothing deepens as the
        // gain falls.
        smoothCoefficient = T(1) - (T(1) - closedCoefficient) * (T(1) - gain);
    }
    gain = std::clamp(gain, T(0), T(1));
    // Until the eleventh window starts, about a second with 100 ms windows, no onset is accepted
    // and the signal passes at full gain.
    if (windowCount <= T(10))
        gain = T(1);
}

template <typename T>
void VORK_SwellDetector<T>::process(T& sample) noexcept
{
    detect(sample);
    lookAheadLine.write(sample);
    const T v = lookAheadLine.read(static_cast<std::uint64_t>(lookAheadDelay));
    // With a coefficient of 1 the first state becomes v * gain - smoothState2 and the second then
    // v * gain, so an open gate adds no smoothing.
    smoothState1 = denormalGuard(smoothState1 + smoothCoefficient * (v * gain - smoothState1 - smoothState2));
    smoothState2 = denormalGuard(smoothState2 + smoothCoefficient * smoothState1);
    sample = smoothState2;
    lookAheadLine.advance();
}

template <typename T>
void VORK_SwellDetector<T>::clear() noexcept
{
    windowCount = gapCountdown = T(0);
    smoothState1 = smoothState2 = T(0);
    slowEnvelope.level = fastEnvelope.level = T(0);
    gain = T(1);
    clearCrossfadeDelayFrom(lookAheadLine, lookAheadLine);
}

template <typename T>
VORK_Auto_Swell<T>::VORK_Auto_Swell()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    for (auto& e : settings.entries)
        e.changed = true;
    detector.update(settings, 1);
}

template <typename T>
void VORK_Auto_Swell<T>::prepare(T newSampleRate)
{
    auto& rate = settings.entries[0];
    // the look-ahead line is rebuilt here, where allocation is allowed, not at the tick
    if (std::fabs(newSampleRate - rate.current) > vorkEpsilon<T>)
    {
        rate.set(newSampleRate);
        detector.update(settings, 1);
    }
    // every detector field restarts, so a prepared core plays as a new one
    VORK_SwellDetector<T> fresh;
    std::swap(fresh.lookAheadLine, detector.lookAheadLine);
    detector = fresh;
    for (auto& e : settings.entries)
        e.changed = true;
    settings.entries[0].changed = false;
    detector.update(settings, 1);
    this->reset();
    this->startAtRate(newSampleRate);
}

template <typename T>
void VORK_Auto_Swell<T>::controlUpdate() noexcept
{
    // controlTick stands first in the test, so it runs on every call, even when no entry is
    // pending.
    if (! (this->controlTick() && vorkFirstPending(settings.entries)))
        return;
    // a rate change is applied by prepare; here it would allocate the line
    settings.entries[0].changed = false;
    detector.update(settings, 4);
}

template <typename T>
VORK_KnobTable<VORK_Auto_Swell<T>> VORK_Auto_Swell<T>::parameterTable()
{
    using C = VORK_Auto_Swell<T>;
    // Sensitivity is stored inverted: 0.8 becomes t = 0.2, and a higher knob gives a lower
    // threshold. Long is cut to a whole number, so 0.9 still selects the 46 ms window and 1 the
    // 100 ms one.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fThreshold", [](C& c, T v) { c.settings.entries[1].set(T(1) - v); }, "Sensitivity", 0.8, 0.0, 1.0 },
        { "fAttack", [](C& c, T v) { c.settings.entries[3].set(v); }, "Rise", 400.0, 0.0, 1000.0, "ms" },
        { "iMode", [](C& c, T v) { c.settings.entries[7].set(std::trunc(v) != T(0) ? T(100) : T(46)); }, "Long", 1, 0,
          1 },
    };
    return rows;
}

// The header declares these four extern, so the member definitions in this source are compiled
// here for float and double; a further sample type would need its own line.
template struct VORK_SwellDetector<float>;
template struct VORK_SwellDetector<double>;
template class VORK_Auto_Swell<float>;
template class VORK_Auto_Swell<double>;
