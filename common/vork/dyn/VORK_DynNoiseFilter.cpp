/*
 * Reduces hiss and hum according to how loud the signal is. Each sample updates one detector level
 * from the louder side, and that level in dB yields two controls: the pole of the lowpass stages
 * and the share of unnotched signal in the mix. Knob setters only store values in the settings;
 * update turns them into the thresholds, slopes and coefficients that process reads. A prepare
 * clears the signal state and redesigns at once, while later changes wait for a control tick.
 */
#include "common/vork/dyn/VORK_DynNoiseFilter.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include <algorithm>
#include <cmath>

namespace
{
// The hum frequencies in chain order; each is notched by two equal sections.
constexpr double humFrequencies[6] = { 60, 120, 180, 50, 100, 150 };
constexpr double ln10 = 2.302585;

// The detector coefficient that closes 90 % of a step in the given time (s).
template <typename T>
T detectorCoefficient(T seconds, T fs) noexcept
{
    // One millisecond at 44100 Hz gives 2.302585 / (2.302585 + 44.1), about 0.0496 per sample. A
    // time of 0 gives exactly 1, so the level jumps; negative times count as 0, which keeps the
    // result from exceeding 1.
    return T(ln10) / (T(ln10) + std::max(seconds, T(0)) * fs);
}
}   // namespace

template <typename T>
void VORK_NoiseFilterChannel<T>::clear() noexcept
{
    for (auto& b : notchesLeft)
        b.w1 = b.w2 = T(0);
    for (auto& b : notchesRight)
        b.w1 = b.w2 = T(0);
    level = T(0);
    for (int i = 0; i < 4; ++i)
        lowpassLeft[i] = lowpassRight[i] = T(0);
}

template <typename T>
void VORK_NoiseFilterChannel<T>::update(VORK_NoiseFilterSettings<T>& s, std::uint64_t) noexcept
{
    auto* e = s.entries;
    if (e[0].changed)
    {
        e[0].takeOver();
        // The detector coefficients depend on the rate, so a new rate flags the other entries too
        // and the checks below recompute them.
        for (int i = 1; i < 7; ++i)
            e[i].changed = true;
        const T fs = sampleRate = e[0].current;
        for (int h = 0; h < 6; ++h)
            for (auto* chain : { notchesLeft, notchesRight })
            {
                // Blocks 0 to 5 serve the left chain and 6 to 11 the right, while each frequency
                // fills two neighbouring sections: 50 Hz on the right (h = 3) uses block 9 and
                // sections 6 and 7.
                auto& block = s.notchBlocks[(chain == notchesLeft ? 0 : 6) + h];
                block = VORK_FilterBlock<T>(fs, 3, T(humFrequencies[h]), T(-20), T(20), T(1));
                auto& first = chain[2 * h];
                first.w1 = first.w2 = T(0);
                VORK_FilterBlock<T>::update(first, block, 1);
                VORK_FilterBlock<T>::copyState(chain[2 * h + 1], first);
            }
    }
    const T fs = sampleRate;
    if (e[1].changed)
        e[1].takeOver(), hiThreshold = e[1].current;
    if (e[2].changed)
        e[2].takeOver(), loThreshold = e[2].current;
    if (e[3].changed)
        e[3].takeOver(), attackCoefficient = detectorCoefficient(e[3].current, fs);
    if (e[4].changed)
        e[4].takeOver(), releaseCoefficient = detectorCoefficient(e[4].current, fs);
    // the ranges are fixed at 20 dB; a range of 0 would divide by zero
    if (e[5].changed)
        e[5].takeOver(), hiSlope = T(30) / std::max(e[5].current, T(0.01));
    if (e[6].changed)
        e[6].takeOver(), loSlope = T(30) / std::max(e[6].current, T(0.01));
}

template <typename T>
void VORK_NoiseFilterChannel<T>::process(T& left, T& right) noexcept
{
    const T x = std::max(std::fabs(left), std::fabs(right)) + static_cast<T>(1e-10f);
    // The release decays towards 0 rather than towards x; once the level falls to x or below, the
    // attack branch pulls it up again.
    if (x >= level)
        level = level + (x - level) * attackCoefficient;
    else
        level = level - level * releaseCoefficient;
    // a release of 0 empties the level: the floor keeps the curves below finite
    const T db = T(20) * std::log10(std::max(level, T(1e-30)));

    // From 20 dB below the threshold upwards d1 stays at 30. With the default settings a level of
    // -50 dB gives 30 + 1.5 * (-10) = 15, a cutoff near 4094 Hz, and -60 dB reaches 0.
    const T d1 = std::clamp(T(30) + hiSlope * std::min(db - hiThreshold + T(20), T(0)), T(0), T(30));
    const T fc = ((static_cast<T>(0.8922964) * d1 - static_cast<T>(13.350462)) * d1 + static_cast<T>(227.4204123)) * d1
                 + static_cast<T>(674.864975);
    pole = ((static_cast<T>(-1e-13) * fc + static_cast<T>(5.65994e-9)) * fc - static_cast<T>(0.000118224823)) * fc
           + static_cast<T>(0.9839498585);
    oneMinusPole = T(1) - pole;

    // below about -31.3 the fit is 0 already; the bound keeps the cubic finite
    const T d2 = std::max(loSlope * std::min(db - loThreshold + T(20), T(0)), T(-40));
    // At d2 = 0 the fit gives about 0.98, so a trace of the notched path remains on loud input; at
    // d2 = -15 it gives about 0.17.
    const T dry = std::clamp(
        ((static_cast<T>(5.341722e-5) * d2 + static_cast<T>(0.00386100305)) * d2 + static_cast<T>(0.0998349732)) * d2
            + static_cast<T>(0.980338454),
        T(0), T(1));

    auto side = [&](T in, VORK_BiquadSection<T>* notches, T* lowpass) {
        T n = in;
        // The notches run whatever the value of dry, so their histories are current when the blend
        // moves towards them.
        for (int i = 0; i < 12; ++i)
            n = notches[i].process(n);
        T y = dry * in + (T(1) - dry) * n;
        for (int i = 0; i < 4; ++i)
            y = lowpass[i] = denormalGuard(oneMinusPole * y + pole * lowpass[i]);
        return y;
    };
    left = side(left, notchesLeft, lowpassLeft);
    right = side(right, notchesRight, lowpassRight);
}

template <typename T>
VORK_NoiseFilter<T>::VORK_NoiseFilter()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    channel.clear();
    channel.update(settings, 4);
}

template <typename T>
void VORK_NoiseFilter<T>::prepare(T newSampleRate)
{
    settings.entries[0].set(newSampleRate);
    reset();
    // applied at once, so the samples before the first tick do not run on the previous design
    channel.update(settings, 4);
    this->startAtRate(newSampleRate);
}

template <typename T>
void VORK_NoiseFilter<T>::controlUpdate() noexcept
{
    if (this->controlTick() && vorkFirstPending(settings.entries))
        channel.update(settings, 4);
}

template <typename T>
void VORK_NoiseFilter<T>::processMono(T& x)
{
    controlUpdate();
    // Both chains run on the same input; their histories can differ after stereo use, and the
    // average then takes in both.
    T l = x, r = x;
    channel.process(l, r);
    x = (l + r) * T(0.5);
}

template <typename T>
void VORK_NoiseFilter<T>::processStereo(T& left, T& right)
{
    controlUpdate();
    channel.process(left, right);
}

template <typename T>
VORK_KnobTable<VORK_NoiseFilter<T>> VORK_NoiseFilter<T>::parameterTable()
{
    using C = VORK_NoiseFilter<T>;
    // Times arrive in milliseconds and are stored in seconds, so 100 becomes 0.1. Entries 0, 5 and
    // 6 have no knob.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fHiThreshold", [](C& c, T v) { c.settings.entries[1].set(v); }, "Hiss", -20.0, -90.0, 0.0, "dB" },
        { "fLoThreshold", [](C& c, T v) { c.settings.entries[2].set(v); }, "Hum", -20.0, -90.0, 0.0, "dB" },
        { "fAttack", [](C& c, T v) { c.settings.entries[3].set(v * T(0.001)); }, "Attack", 1.0, 0.0, 100.0, "ms" },
        { "fRelease", [](C& c, T v) { c.settings.entries[4].set(v * T(0.001)); }, "Release", 100.0, 0.0, 3000.0 },
    };
    return rows;
}

// The member bodies are defined in this file, so another sample type needs its own instantiations
// here.
template struct VORK_NoiseFilterChannel<float>;
template struct VORK_NoiseFilterChannel<double>;
template class VORK_NoiseFilter<float>;
template class VORK_NoiseFilter<double>;
