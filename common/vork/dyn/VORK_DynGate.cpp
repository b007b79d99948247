/*
 * Gates the signal by the level of a separate key and removes hiss with a lowpass that follows the
 * signal's brightness. VORK_GATE stores knob values in an array of watched entries, and
 * VORK_GateChannel::update() turns the pending ones into coefficients at control ticks. For each
 * sample, process() moves the gain, picks a cutoff from six high-passed envelopes, filters,
 * smooths and applies the gain. Entry 0 holds the sample rate, and a change there resets the
 * filters and recomputes whatever depends on it.
 */
#include "common/vork/dyn/VORK_DynGate.h"
#include "common/vork/dyn/VORK_GateShared.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include <algorithm>
#include <cmath>

namespace
{
template <typename T>
constexpr T pi = juce::MathConstants<T>::pi;

// Corners run from high to low because process() stops at the first band that exceeds the
// threshold; targets and times (attack, release in ms) share the same index.
constexpr double bandFrequencies[6] = { 8000, 4000, 2000, 1000, 500, 250 };
constexpr double bandTargets[6] = { 22000, 10000, 5000, 2500, 1250, 625 };
constexpr double bandTimes[6][2] = { { 0.05, 20 }, { 0.1, 30 }, { 0.5, 50 }, { 1, 70 }, { 2, 80 }, { 2, 120 } };
constexpr double closedTarget = 362;
}   // namespace

template <typename T>
void VORK_GateChannel<T>::clear() noexcept
{
    holdCount = 0;
    cutoff = glideRate = T(0);
    gain = T(1);
    smoothState1 = smoothState2 = T(0);
    lowpass.s = T(0);
    for (auto& b : bands)
        b.w1 = b.w2 = T(0);
    for (auto& e : bandEnvelopes)
        e.level = T(0);
}

template <typename T>
void VORK_GateChannel<T>::update(VORK_GateSettings<T>& s) noexcept
{
    auto* e = s.entries;
    const T fs = e[0].target;
    if (e[0].changed)
    {
        for (int i = 0; i < 7; ++i)
            e[i].takeOver();
        smoothState1 = smoothState2 = T(0);
        closedCoefficient = smoothCoefficient = vorkSmootherCoefficient(T(1000), fs);
        lowpass.s = T(0);
        for (int b = 0; b < 6; ++b)
        {
            auto block = VORK_FilterBlock<T>::highPass(fs, T(bandFrequencies[b]), T(1), T(1));
            bands[b].w1 = bands[b].w2 = T(0);
            VORK_FilterBlock<T>::update(bands[b], block, 1);
            bandEnvelopes[b].level = T(0);
            bandEnvelopes[b].attack = vorkEnvelopeCoefficient(T(bandTimes[b][0]), fs);
            bandEnvelopes[b].release = vorkEnvelopeCoefficient(T(bandTimes[b][1]), fs);
        }
        sampleRate = fs;
        cutoffLimit = T(0.49) * fs;
        // Times in samples depend on the rate, so these entries are marked for recomputing. Entry
        // 7 is a plain level and keeps its own flag.
        for (int i = 1; i < 7; ++i)
            e[i].changed = true;
    }
    const T rate = sampleRate;
    if (e[1].changed || e[5].changed)
    {
        e[1].takeOver();
        e[5].takeOver();
        const T thr = std::clamp(e[1].current, T(-120), T(0));
        const T hyst = std::clamp(e[5].current, T(0), T(48));
        // closeLevel applies while the gate is closed and openLevel while it is open. At -60 dB
        // with 6 dB of hysteresis the key must exceed 0.001 to open but only 0.0005 to stay open.
        closeLevel = std::pow(T(10), thr / T(20));
        openLevel = keyThreshold = std::pow(T(10), (thr - hyst) / T(20));
    }
    if (e[6].changed)
    {
        e[6].takeOver();
        floorGain = std::pow(T(10), std::clamp(e[6].current, T(-120), T(0)) / T(20));
    }
    if (e[3].changed)
    {
        e[3].takeOver();
        attackStep = vorkAttackStep(e[3].current, rate);
    }
    if (e[2].changed)
    {
        e[2].takeOver();
        const T n = std::clamp(e[2].current, T(0), T(3000)) * T(0.001) * rate;
        // The gain falls to a tenth within the release time: 11 ms at 48 kHz is 528 samples. A
        // zero time gives factor 0, dropping straight to the floor.
        releaseFactor = n > T(0) ? std::pow(T(0.1), T(1) / n) : T(0);
    }
    if (e[4].changed)
    {
        e[4].takeOver();
        holdLength = static_cast<std::uint64_t>(std::lround(std::clamp(e[4].current, T(0), T(1000)) * T(0.001) * rate));
    }
    if (e[7].changed)
    {
        e[7].takeOver();
        filterThreshold = filterThresholdInUse = e[7].current;
    }
}

template <typename T>
T VORK_GateChannel<T>::process(T x, T key) noexcept
{
    // Each key sample above the threshold reloads the hold, so the release starts only after a
    // full hold time without one.
    if (std::fabs(key) > keyThreshold)
        holdCount = holdLength;
    if (holdCount != 0)
    {
        gain += attackStep;
        keyThreshold = openLevel;
        smoothCoefficient = T(1);
        --holdCount;
    }
    else
    {
        gain *= releaseFactor;
        keyThreshold = closeLevel;
        // Blends from 1 at full gain down to closedCoefficient at zero gain, so the output darkens
        // as the gate closes.
        smoothCoefficient = T(1) - (T(1) - closedCoefficient) * (T(1) - gain);
    }
    gain = gain < floorGain ? floorGain : std::min(gain, T(1));

    T target = T(closedTarget);
    // The highest active band decides the cutoff. Bands after it are not processed on that sample,
    // so their filters and envelopes stand still.
    for (int b = 0; b < 6; ++b)
        if ((bandEnvelopes[b].level = denormalGuard(bandEnvelopes[b].follow(bands[b].process(x))))
            > filterThresholdInUse)
        {
            target = T(bandTargets[b]);
            break;
        }
    target = std::min(target, cutoffLimit);
    if (target != cutoff)
    {
        // Opening is four times faster than closing. Lowering the threshold to 90 % on the way up
        // and raising it to 110 % on the way down keeps the choice from flickering.
        if (target > cutoff)
        {
            glideRate = T(0.002);
            filterThresholdInUse = filterThreshold * T(0.9);
        }
        else
        {
            glideRate = T(0.0005);
            filterThresholdInUse = filterThreshold * T(1.1);
        }
        cutoff += (target - cutoff) * glideRate;
    }
    // First-order lowpass with unity gain at DC; a cutoff of a quarter of the rate gives a1 = 0.
    // The limit of 0.49 times the rate keeps the divisor above zero.
    const T h = cutoff * pi<T> / sampleRate;
    lowpass.a1 = -std::sin(pi<T> / T(4) - h) / std::sin(pi<T> / T(4) + h);
    lowpass.b0 = lowpass.b1 = (T(1) + lowpass.a1) * T(0.5);
    const T y = lowpass.process(x);
    // With coefficient 1 the first state becomes y minus the second, and the second then becomes
    // y, so an open gate passes the filtered signal unchanged.
    smoothState1 = denormalGuard(smoothState1 + smoothCoefficient * (y - smoothState1 - smoothState2));
    smoothState2 = denormalGuard(smoothState2 + smoothCoefficient * smoothState1);
    return smoothState2 * gain;
}

template <typename T>
VORK_GATE<T>::VORK_GATE()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    channel.update(settings);
}

template <typename T>
void VORK_GATE<T>::prepare(T newSampleRate)
{
    settings.entries[0].set(newSampleRate);
    // applied at once, so the samples before the first tick do not run on the previous design
    channel.update(settings);
    this->reset();
    this->startAtRate(newSampleRate);
}

template <typename T>
void VORK_GATE<T>::controlUpdate() noexcept
{
    if (this->controlTick() && vorkFirstPending(settings.entries))
        channel.update(settings);
}

template <typename T>
VORK_KnobTable<VORK_GATE<T>> VORK_GATE<T>::parameterTable()
{
    using C = VORK_GATE<T>;
    // The hiss threshold is converted to a linear level here, so -120 dB becomes 0.000001, while
    // the gate threshold stays in dB until update(). Capping at 200 dB keeps the float power
    // finite.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fThreshold", [](C& c, T v) { c.settings.entries[1].set(v); }, "Threshold", -60.0, -120.0, 0.0, "dB" },
        { "fRelease", [](C& c, T v) { c.settings.entries[2].set(v); }, "Release", 11.0, 0.0, 3000.0, "ms" },
        { "fFilterThreshold",
          [](C& c, T v) {
              c.settings.entries[7].set(
                  static_cast<T>(std::pow(10.0f, std::min(static_cast<float>(v), 200.0f) / 20.0f)));
          },
          "Hiss", -120.0, -120.0, 0.0, "dB" },
    };
    return rows;
}

template struct VORK_GateChannel<float>;
template struct VORK_GateChannel<double>;
template class VORK_GATE<float>;
template class VORK_GATE<double>;
