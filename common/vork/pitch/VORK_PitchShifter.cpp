/*
 * Lets the delay of a read tap drift and jumps it to a matching stretch of waveform when it
 * reaches the end of its range. configure derives lengths, limits and rate offset and has to run
 * before processSample, which returns 0 while inputLine is shorter than two samples. Each sample
 * is filtered into inputLine and, normalised, into analysisLine; the output is read from the
 * first, then retap searches the second and, with refine, sets up the next jump and crossfade.
 * Both lines advance together, so a delay found in one holds in the other.
 */
#include "common/vork/pitch/VORK_PitchShifter.h"
#include "common/vork/pitch/VORK_PitchSections.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Nearest integer, halves away from zero; 0 for a value that is not a number.
template <typename T>
std::int64_t nearestInt(T x) noexcept
{
    return std::isfinite(x) ? static_cast<std::int64_t>(std::lround(x)) : 0;
}
}   // namespace

template <typename T>
T vorkSemitoneRatio(T semitones) noexcept
{
    const T q = std::is_same_v<T, float> ? T(1.0594631f) : T(1.0594630943592953);
    return std::pow(q, semitones);
}

// A new minFrequency or searchCoarseness has no effect until sampleRate is marked, since both are
// read only in that block. The rebuild marks the ratio, so the second block follows it in the same
// call and sets rateOffset again.
template <typename T>
void VORK_PitchShifter<T>::configure(VORK_PitchShifter& s, VORK_PitchShifterConfig<T>& config, std::uint64_t)
{
    if (config.sampleRate.changed)
    {
        config.sampleRate.takeOver();
        config.minFrequency.takeOver();
        const T fs = config.sampleRate.current;
        const T fmin = config.minFrequency.current;
        const T c = config.searchCoarseness.current;

        // Eight periods of the lowest frequency plus one: 48000 Hz and 60 Hz give 6401 samples,
        // well beyond searchBase, which is 1201 at the same settings.
        const auto length = static_cast<std::uint64_t>(std::max<std::int64_t>(nearestInt(T(8) / fmin * fs), 0) + 1);
        vorkPitch::configureLine(s.inputLine, fs, length, 1);
        vorkPitch::configureLine(s.analysisLine, fs, length, 0);

        vorkPitch::designPair(s.preFilter, config.filterConfig, fs, 0, T(10000));

        const auto W =
            static_cast<std::uint64_t>(std::max(T(0), std::floor(static_cast<T>(nearestInt(fs / fmin)) * T(0.5))));
        vorkPitch::buildFade(s.window, s.fadeTable, fs, W);
        vorkPitch::buildDetectorFir(s.analysisFilter, fs);
        vorkPitch::buildEnvelope(s.envelope, fs, T(10), T(4500));

        // Coarseness moves the reference frequency from minFrequency at 0 to 100 Hz at 1 and so
        // shortens the search. At 48000 Hz and 60 Hz the span drops from about 500 to 300 samples
        // and the match length from about 300 to 180, while searchStep grows from 12 to 96.
        const T F = T(1) / ((T(100) - fmin) * c + fmin);
        s.searchSpan = static_cast<std::int32_t>(F * fs * T(0.625));
        s.matchLength = static_cast<std::int32_t>(F * fs * T(0.375));
        s.searchStep =
            fs > T(8000) ? std::max<std::uint64_t>(static_cast<std::uint64_t>(fs / (T(4000) - c * T(3500))), 1) : 1;
        // With a rate offset of up to 1 the old tap loses at most W samples of delay during a
        // fade, so leaving from W + 1 keeps it above 0 until the fade ends. maxDelay and
        // searchBase are built on this value, so it is set first.
        s.minDelay = static_cast<std::int32_t>(W + 1);
        s.maxDelay = s.searchSpan + s.minDelay;
        s.searchBase = fs / fmin + static_cast<T>(s.minDelay);
        s.restartTaps();
        config.ratio.changed = true;
    }
    if (config.ratio.changed)
    {
        config.ratio.takeOver();
        // far outside the models' 0.125..4 the taps would outrun the lines
        const T r =
            std::isfinite(config.ratio.current) ? std::clamp(config.ratio.current, lowestRatio, highestRatio) : T(1);
        s.rateOffset = r - T(1);
    }
}

template <typename T>
void VORK_PitchShifter<T>::restartTaps() noexcept
{
    // One sample above minDelay, so retap does not jump before the tap has drifted. Both taps are
    // equal, so the crossfade that starts at position 0 mixes two identical reads.
    tapDelay = previousTapDelay = static_cast<T>(minDelay + 1);
    crossfadePosition = crossfadeStep = crossfadeJump = T(0);
}

template <typename T>
T VORK_PitchShifter<T>::processSample(T x) noexcept
{
    if (inputLine.length() < 2)
        return T(0);
    x = preFilter[1].process(preFilter[0].process(x));
    inputLine.write(x);
    const T a = analysisFilter.process(x);
    analysisLine.write(vorkPitch::normalised(envelope, a));

    const T s = rateOffset;
    const T W = static_cast<T>(windowLength());
    T output;
    if (crossfadePosition >= T(0) && crossfadePosition < W)
    {
        // The new tap uses up its jump in jump / |s| samples, so the fade has to be over by then:
        // a jump of 600 at s = 3 gives 200 samples and, with W = 400, a step of 2. Slower drifts
        // leave time for the full W samples at step 1. A jump of 0 gives an infinite step, which
        // ends the fade after one sample.
        if (s > T(0.1) || s < T(-0.05))
        {
            T fade = crossfadeJump / std::fabs(s);
            fade = fade > T(0) ? std::min(fade, W) : T(0);
            crossfadeStep = W / fade;
        }
        else
            crossfadeStep = T(1);
        const T g = fadeTable.read(crossfadePosition);
        output = (T(1) - g) * inputLine.read(previousTapDelay) + g * inputLine.read(tapDelay);
        crossfadePosition += crossfadeStep;
        previousTapDelay -= s;
        // The negated comparison also catches a NaN delay, which a plain "less than 0" test would
        // let through.
        if (! (previousTapDelay >= T(0)))
            previousTapDelay = T(0);
    }
    else
        output = inputLine.read(tapDelay);

    tapDelay -= s;
    if (! (tapDelay >= T(0)))
        tapDelay = T(0);
    inputLine.advance();
    analysisLine.advance();
    retap();
    return output;
}

// The grid leaves the jump up to half a grid step away from a whole number of periods,
// which at the grid of 11 samples pulls the pitch by up to 15 cents: the neighbours of
// the best grid candidate, one sample apart, are compared the same way, and a V through
// the best one and its two neighbours (the shape of a difference sum near its minimum)
// places the jump between samples.
template <typename T>
T VORK_PitchShifter<T>::refine(T candidate, T best, T d, std::int32_t length, std::int32_t step, bool rising) noexcept
{
    // A refined delay has to stay clear of the limit that retap tests for this direction, or the
    // next sample could jump again.
    const auto allowed = [&](T target) {
        return rising ? target > static_cast<T>(minDelay) + T(1) : target < static_cast<T>(maxDelay) - T(1);
    };
    const auto sumAt = [&](T target) {
        T sum = T(0);
        if (rising)
            for (std::int32_t j = length; j >= 0; j -= step)
                sum +=
                    std::fabs(analysisLine.read(d - static_cast<T>(j)) - analysisLine.read(target - static_cast<T>(j)));
        else
            for (std::int32_t v = 0; v < length; v += step)
                sum +=
                    std::fabs(analysisLine.read(d - static_cast<T>(v)) - analysisLine.read(target - static_cast<T>(v)));
        return sum;
    };
    const T centre = candidate;
    // Covers the samples between the neighbouring grid points: a step of 12 tries offsets -11 to
    // 11, a step of 1 tries none, because the caller has already scored offset 0.
    for (std::int32_t o = 1 - step; o < step; ++o)
    {
        const T target = centre + static_cast<T>(o);
        if (o == 0 || ! allowed(target))
            continue;
        if (const T sum = sumAt(target); sum < best)
        {
            best = sum;
            candidate = target;
        }
    }
    if (! allowed(candidate - T(1)) || ! allowed(candidate + T(1)))
        return candidate;
    // For example, best 2, below 6 and above 4 give a rise of 4 and a shift of (6 - 4) / 8 = 0.25
    // towards the side with the smaller sum. Where the sums are flat, as in silence, rise is 0 and
    // the candidate is returned unchanged, which avoids dividing by 0.
    const T below = sumAt(candidate - T(1)), above = sumAt(candidate + T(1));
    const T rise = std::max(below, above) - best;
    if (! (rise > T(0)))
        return candidate;
    return candidate + std::clamp((below - above) / (T(2) * rise), T(-0.5), T(0.5));
}

template <typename T>
void VORK_PitchShifter<T>::retap() noexcept
{
    const auto B = [this](T k) { return analysisLine.read(k); };
    const T s = rateOffset;
    const auto step = static_cast<std::int32_t>(std::min<std::uint64_t>(searchStep, 1u << 20));
    if (tapDelay <= static_cast<T>(minDelay) && s > T(0))
    {
        const T d = tapDelay;
        T best = std::numeric_limits<T>::infinity();
        T candidate = searchBase;
        // Targets run from the shortest delay to the longest, about 701 to 1201 at 48000 Hz and 60
        // Hz. Only a strictly smaller sum replaces the best, so in silence the first one, the
        // smallest jump, is kept.
        for (std::int32_t k = searchSpan; k >= 0; k -= step)
        {
            const T target = searchBase - static_cast<T>(k);
            T sum = T(0);
            for (std::int32_t j = matchLength; j >= 0; j -= step)
                sum += std::fabs(B(d - static_cast<T>(j)) - B(target - static_cast<T>(j)));
            if (sum < best)
            {
                best = sum;
                candidate = target;
            }
        }
        candidate = refine(candidate, best, d, matchLength, step, true);
        crossfadePosition = T(0);
        previousTapDelay = d;
        tapDelay = candidate;
        crossfadeJump = candidate - d;
    }
    if (tapDelay > static_cast<T>(maxDelay) && s < T(0))
    {
        const T d = tapDelay;
        const T top = static_cast<T>(searchSpan + matchLength + 1);
        T best = std::numeric_limits<T>::infinity();
        T candidate = static_cast<T>(searchSpan + matchLength);
        // Targets run downwards from top, so ties again keep the smallest jump: with top at about
        // 801 and the tap just past 901, silence moves it back by roughly 100 samples.
        for (std::int32_t u = 0; u < searchSpan; u += step)
        {
            T sum = T(0);
            for (std::int32_t v = 0; v < matchLength; v += step)
                sum += std::fabs(B(d - static_cast<T>(v)) - B(top - static_cast<T>(v + u)));
            if (sum < best)
            {
                best = sum;
                candidate = top - static_cast<T>(u);
            }
        }
        candidate = refine(candidate, best, d, matchLength, step, false);
        crossfadePosition = T(0);
        previousTapDelay = d;
        tapDelay = candidate;
        crossfadeJump = d - candidate;
    }
}

// Takes the tap delays and limits of the source but no running crossfade: step and jump are 0, and
// processSample derives the step again. The taps do not return to their defaults; that is what
// restartTaps is for.
template <typename T>
VORK_PitchShifter<T>& VORK_PitchShifter<T>::operator=(const VORK_PitchShifter& other)
{
    VORK_DelayLine<T>::clearFrom(inputLine, other.inputLine);
    VORK_DelayLine<T>::clearFrom(analysisLine, other.analysisLine);
    for (int i = 0; i < 2; ++i)
    {
        VORK_FilterBlock<T>::copyState(preFilter[i], other.preFilter[i]);
        preFilter[i].w1 = preFilter[i].w2 = T(0);
    }
    analysisFilter = other.analysisFilter;
    envelope.level = T(0);
    envelope.attack = other.envelope.attack;
    envelope.release = other.envelope.release;
    envelope.gain = other.envelope.gain;
    if (this != &other)
    {
        window.table = other.window.table;
        fadeTable.buffer = other.fadeTable.buffer;
    }
    window.position = 0;
    fadeTable.position = other.fadeTable.position;
    fadeTable.reader = other.fadeTable.reader;
    crossfadePosition = crossfadeStep = crossfadeJump = T(0);
    tapDelay = other.tapDelay;
    previousTapDelay = other.previousTapDelay;
    rateOffset = other.rateOffset;
    maxDelay = other.maxDelay;
    minDelay = other.minDelay;
    matchLength = other.matchLength;
    searchSpan = other.searchSpan;
    searchBase = other.searchBase;
    searchStep = other.searchStep;
    return *this;
}

template <typename T>
void VORK_PitchShifter<T>::copyConfiguration(const VORK_PitchShifter& from, bool withTaps)
{
    if (this == &from)
        return;
    inputLine = from.inputLine;
    analysisLine = from.analysisLine;
    vorkPitch::copyCoefficients(preFilter, from.preFilter, 2);
    vorkPitch::copyEnvelope(envelope, from.envelope);
    vorkPitch::copyTables(analysisFilter, window, fadeTable, from.analysisFilter, from.window, from.fadeTable);
    if (withTaps)
    {
        window.position = from.window.position;
        tapDelay = from.tapDelay;
        previousTapDelay = from.previousTapDelay;
    }
    rateOffset = from.rateOffset;
    maxDelay = from.maxDelay;
    minDelay = from.minDelay;
    matchLength = from.matchLength;
    searchSpan = from.searchSpan;
    searchBase = from.searchBase;
    searchStep = from.searchStep;
}

template <typename T>
void vorkBuildPitchShifter(VORK_PitchShifter<T>& s, VORK_PitchShifterConfig<T>& config, T sampleRate, T ratio)
{
    config = VORK_PitchShifterConfig<T>(sampleRate, ratio);
    VORK_PitchShifter<T>::configure(s, config, 1);
}

// configure runs even when the ratio is unchanged, so a pending sample rate mark is handled here
// too. A NaN ratio is unequal to itself, so it is marked on each call, and configure then uses 1
// in its place.
template <typename T>
void vorkAimPitchShifter(VORK_PitchShifter<T>& s, VORK_PitchShifterConfig<T>& config, T ratio)
{
    if (config.ratio.target != ratio || config.ratio.current != ratio)
    {
        config.ratio.target = config.ratio.current = ratio;
        config.ratio.changed = true;
    }
    VORK_PitchShifter<T>::configure(s, config, 1);
}

template struct VORK_PitchShifter<float>;
template struct VORK_PitchShifter<double>;
template void vorkBuildPitchShifter(VORK_PitchShifter<float>&, VORK_PitchShifterConfig<float>&, float, float);
template void vorkBuildPitchShifter(VORK_PitchShifter<double>&, VORK_PitchShifterConfig<double>&, double, double);
template void vorkAimPitchShifter(VORK_PitchShifter<float>&, VORK_PitchShifterConfig<float>&, float);
template void vorkAimPitchShifter(VORK_PitchShifter<double>&, VORK_PitchShifterConfig<double>&, double);
template float vorkSemitoneRatio(float) noexcept;
template double vorkSemitoneRatio(double) noexcept;
