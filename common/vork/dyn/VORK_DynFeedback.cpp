/*
 * Synthesises a swelling feedback tone from the pitch of the incoming note and mixes it with the
 * input. For each sample, detect() updates the level, the onset gate, a coarse period from
 * autocorrelation and a finer one from peak spacing; processSample() then steps two voices that
 * swap roles when the gate falls, and processFrame() blends tone and dry signal. Control changes
 * reach channel 0 through update(), which consumes the pending flags, and channel 1 gets the
 * results through copySettings(). A sample-rate change rebuilds filters and delay lines, so
 * prepare() runs update() before the copy and the clearing.
 */
#include "common/vork/dyn/VORK_DynFeedback.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include "common/vork/dyn/VORK_Swell.h"
#include "common/vork/drive/VORK_DriveShared.h"
#include <algorithm>
#include <cmath>

namespace
{
constexpr double onsetFactor = 1.78;
constexpr double silentLevel = 0.001;
constexpr double maxPeriod = 8900;

// The followers' coefficient: 90 % of a step in the given time.
template <typename T>
T followerCoefficient(double ms, T fs) noexcept
{
    // For 0.2 ms at 48 kHz the exponent is 1 / 9.6, about 0.787 per sample, so a tenth of the step
    // is left after 9.6 samples.
    return std::pow(T(0.1), T(1) / (static_cast<T>(ms * 0.001) * fs));
}

// f(t): the triangle -1..1 turned into a near-sine between 0 and 0.1.
template <typename T>
T toneShape(T t) noexcept
{
    // Gives 0 at -1, 0.05 at 0 and 0.1 at 1; the slope is zero at both ends, which rounds off the
    // triangle's corners.
    return T(0.075) * t - T(0.025) * t * t * t + T(0.05);
}
}   // namespace

template <typename T>
bool FeedbackControls<T>::anyChanged() noexcept
{
    return vorkFirstMoved(sampleRate, mode, volume, mix, volumeFloor, range, attack, release);
}

// Factor from the note's period to voicePeriod. One cycle of a voice takes two voicePeriods, so
// 0.5 sounds at the note's own pitch, 0.3746 a fourth above, 0.3333 a fifth and 0.25 an octave.
// Mode 0 and values outside 1 to 3 get 0.5.
template <typename T>
T FeedbackChannel<T>::ratioFor(int mode) noexcept
{
    switch (mode)
    {
        case 1: return T(0.3746);
        case 2: return T(0.3333);
        case 3: return T(0.25);
        default: return T(0.5);
    }
}

template <typename T>
void FeedbackChannel<T>::configureDetector(T fs, T lowestFrequency)
{
    // at low rates the 10 kHz lowpass would sit at or above half the rate
    const T inputCorner = std::min(T(10000), T(0.49) * fs);
    VORK_FilterBlock<T> block;
    for (auto& s : inputLowpass)
        vorkBiquad(s, block, fs, 0, inputCorner, T(1), T(0.7071), T(1));
    for (auto& s : detectorHighpass)
        vorkBiquad(s, block, fs, 1, lowestFrequency, T(1), T(0.7071), T(1));

    VORK_DelayLineConfig<T> firConfig;
    firConfig.sampleRate = VORK_WatchedValue<T>(fs);
    firConfig.length = VORK_WatchedValue<std::uint64_t>(2 * firHalf + 1);
    VORK_DelayLine<T>::configure(firHistory, firConfig);
    // Ideal-lowpass (sinc) taps for a 1 kHz corner. The 41-tap filter is symmetric, so one half
    // and the centre are enough; the centre is set apart because the formula would divide by zero
    // there.
    const T w = T(2) * juce::MathConstants<T>::pi * T(1000) / fs;
    for (int i = 0; i < firHalf; ++i)
        firCoefficients[i] = std::sin(w * T(i - firHalf)) / (juce::MathConstants<T>::pi * T(i - firHalf));
    firCoefficients[firHalf] = w / juce::MathConstants<T>::pi;

    levelFollower.attack = followerCoefficient(0.2, fs);
    levelFollower.release = followerCoefficient(750, fs);
    normFollower.attack = followerCoefficient(1, fs);
    normFollower.release = followerCoefficient(500, fs);
    levelFollower.level = normFollower.level = T(0);

    VORK_DelayLineConfig<T> lineConfig;
    lineConfig.sampleRate = VORK_WatchedValue<T>(fs);
    lineConfig.length = VORK_WatchedValue<std::uint64_t>(
        static_cast<std::uint64_t>(std::lround(32.0 / static_cast<double>(lowestFrequency) * static_cast<double>(fs)))
        + 1);
    VORK_DelayLine<T>::configure(normLine, lineConfig);

    // Frames of 4 or 8 samples thin out the correlation. At 48 kHz, 596 lags of 4 samples on top
    // of an offset of 35 reach periods of about 2400 samples, or 20 Hz.
    frameLength = fs <= T(48000) ? 4 : 8;
    frameWeight = T(1) / T(frameLength);
    lagOffset = T(0.00072916667) * fs;
    analysisInterval = static_cast<std::int64_t>(T(0.15) * fs);
    blockLength = T(0.08) * fs;
    holdLength = T(0.3) * fs;
    spanStart = T(0.000625) * fs;
    spanLimit = T(0.01354) * fs;
    spanMinimum = T(0.004167) * fs;
    // above 48048 Hz the voiced factor exceeds 1 and the peak trackers would grow without bound
    trackerDecay = std::min(T(2.08125e-5) * fs, T(0.999));
    period = T(maxPeriod);
    historyIndex = lags - 1;
}

// Advances all detectors by one sample. It writes normLine and reads it back but leaves the line's
// position alone, so advanceDetector() has to follow once per sample.
template <typename T>
void FeedbackChannel<T>::detect(T x) noexcept
{
    x = inputLowpass[1].process(inputLowpass[0].process(x));
    levelFollower.level = denormalGuard(levelFollower.follow(x));

    T z = x;
    for (auto& s : detectorHighpass)
        z = s.process(z);
    firHistory.write(z);
    // the centre sample counts in both halves of the sum, as voiced
    T y = T(0);
    for (int i = 0; i <= firHalf; ++i)
        y += firCoefficients[i]
             * (firHistory.at(static_cast<std::uint64_t>(i))
                + firHistory.at(static_cast<std::uint64_t>(2 * firHalf - i)));
    firHistory.advance();
    const T norm = normFollower.level = denormalGuard(normFollower.follow(y));
    // Dividing by the followed level makes the period detectors largely independent of how loud
    // the note is; a zero level yields 0 instead of a division by zero.
    normLine.write(norm > T(0) ? y / norm : T(0));

    // onsets: a step beyond 1.78 times the largest of the previous block
    const T d = previousInput - x;
    previousInput = x;
    stepPeak = std::max(stepPeak, std::fabs(d));
    blockCountdown -= T(1);
    onsetFlag = T(0);
    if (blockCountdown < T(0))
    {
        blockCountdown = blockLength;
        onsetThreshold = stepPeak * T(onsetFactor);
        stepPeak = T(0);
    }
    // Both tests must pass: the step has to stand out from the previous block and also exceed
    // 0.001, so a near-silent input does not trigger on its own tiny steps.
    if (std::fabs(d) > onsetThreshold && std::fabs(d) > T(silentLevel))
    {
        gate = T(0);
        holdCountdown = holdLength;
        onsetThreshold = T(4) * d;
        onsetFlag = T(1);
    }
    // The gate stays at 0 for 300 ms after an onset. Another onset within that time restarts the
    // countdown but causes no new falling edge, so the voices do not swap again.
    holdCountdown -= T(1);
    if (holdCountdown < T(0))
    {
        gate = T(1);
        holdCountdown = T(0);
    }

    // decimated correlation frames
    const T u0 = normLine.at(0);
    const T uL = normLine.at(static_cast<std::uint64_t>(lagOffset));
    // A finished frame's averages are set aside and the ring steps back one slot. The slot is
    // filled on the following samples, before the part with p = 0 reads it as lag 0.
    if (frameCounter < 1)
    {
        currentAverage = currentSum;
        laggedAverage = laggedSum;
        frameCounter = frameLength - 1;
        currentSum = u0 * frameWeight;
        laggedSum = uL * frameWeight;
        historyIndex = historyIndex == 0 ? lags - 1 : historyIndex - 1;
    }
    else
    {
        --frameCounter;
        currentSum += u0 * frameWeight;
        laggedSum += uL * frameWeight;
        history[historyIndex] = laggedAverage;
    }
    // The 596 lags are split into four parts of 149, one per sample, to spread the load. With
    // frames of 8, the first four samples (counter 7 to 4) skip this work.
    if (const int p = frameCounter; p <= 3)
    {
        // lags 149 p .. 149 p + 148 read the history from historyIndex + L on, in at most
        // two runs split where the ring wraps
        const int first = 149 * p;
        const int start = historyIndex + first >= lags ? historyIndex + first - lags : historyIndex + first;
        const int run = std::min(149, lags - start);
        T* out = correlation + first;
        const T a = currentAverage;
        for (int i = 0; i < run; ++i)
            out[i] += history[start + i] * a;
        for (int i = run; i < 149; ++i)
            out[i] += history[start + i - lags] * a;
    }

    // analysis: the first strong peak of the correlation, refined by a parabola
    if (--analysisCountdown < 0)
    {
        T m = T(0);
        int k = 0;
        for (int i = 0; i < lags; ++i)
            if (correlation[i] > m)
                m = correlation[i], k = i;
        // Takes the earliest lag above 85 % of the maximum instead of the maximum itself, since a
        // multiple of the true period can correlate slightly better and would drop the pitch. The
        // climb that follows moves from that crossing to the local top.
        int v = 0;
        for (int i = 0; i <= k; ++i)
            if (correlation[i] > T(0.85) * m)
            {
                v = i;
                break;
            }
        while (v < lags - 1 && correlation[v + 1] > correlation[v])
            ++v;
        // Neighbours beyond either end of the array count as 0, so a peak at the first or last lag
        // stays within bounds.
        const T A = v < lags - 1 ? correlation[v + 1] : T(0);
        const T C = v > 0 ? correlation[v - 1] : T(0);
        const T B = correlation[v];
        const T D = (A - C) * T(0.5);
        // A flat top, such as the all-zero correlation after clear(), would give 0 / 0; with 1
        // instead, the correction is zero and the period becomes lagOffset.
        T den = T(2) * B - A - C;
        if (den == T(0))
            den = T(1);
        // With v = 100, frames of 4, offset 35 and neighbours C = 0.8, B = 1, A = 0.9, the
        // correction is 4 * 0.05 / 0.3 = 0.67, so the period is 435.67 samples, about 110 Hz at 48
        // kHz.
        period = std::clamp(T(v * frameLength) + lagOffset + T(frameLength) * D / den, T(0), T(maxPeriod));
        analysisCountdown = analysisInterval;
        std::fill(std::begin(correlation), std::end(correlation), T(0));
    }

    // peak intervals: the time of the largest power-of-two count of periods that fits
    const T r = normLine.at(100);
    const T w = std::max(peakMax, r), q = std::min(peakMin, r);
    if (nextCount == 0)
        nextCount = 1;
    if (onsetFlag != T(0))
    {
        peakSeen = T(1);
        peakCount = 1;
        countStep = T(1);
        elapsed = spanStart;
        nextCount = 1;
    }
    // A peak counts once: peakSeen blocks further hits until the signal has dropped below three
    // quarters of the tracked minimum, so ripple near the top is not counted twice.
    if (r > T(0.75) * w && peakSeen != T(1))
    {
        peakSeen = T(1);
        countStep = T(1);
        if (++peakCount >= static_cast<std::int64_t>(nextCount))
        {
            spanAtCount = elapsed;
            nextCount *= 2;
        }
    }
    if (r < T(0.75) * q)
        peakSeen = T(0);
    elapsed += countStep;
    // Closes a measurement after 13.54 ms. Peaks 120 samples apart at 48 kHz store spans at the
    // first, second and fourth interval, leaving 480 samples and nextCount = 8, hence 480 / 4 =
    // 120.
    if (elapsed > spanLimit)
    {
        const T e = spanAtCount = std::min(spanAtCount, spanLimit);
        if (e > spanMinimum)
            measuredSpan = e;
        // Starting from -1, the next peak only brings the count to 0 and starts the clock; with
        // countStep at 0, time stands still until then.
        peakCount = -1;
        elapsed = T(0);
        peakSeen = T(1);
        countStep = T(0);
        spanPeriods = static_cast<T>(nextCount / 2);
        nextCount = 1;
    }
    peakMax = denormalGuard(trackerDecay * w);
    peakMin = denormalGuard(trackerDecay * q);
}

// Applies the pending entries of the record. The rate comes first because the detector is rebuilt
// from it, and the octave bound is turned from Hz into samples: 192.7 Hz at 48 kHz becomes 249.1.
template <typename T>
void FeedbackChannel<T>::configure(typename FeedbackControls<T>::rateRecord& record, int mode)
{
    const T fs = record.sampleRate.target;
    if (record.sampleRate.changed)
    {
        record.sampleRate.takeOver();
        record.lowestFrequency.takeOver();
        configureDetector(fs, record.lowestFrequency.current);
        ratio = ratioFor(mode);
    }
    if (record.octaveBound.changed)
    {
        record.octaveBound.takeOver();
        periodBound = fs / record.octaveBound.current;
    }
    if (record.toneLevel.changed)
    {
        record.toneLevel.takeOver();
        toneLevel = record.toneLevel.current;
    }
}

// Turns pending controls into the values the audio path reads, taking each flag over as it goes. A
// second channel calling this with the same controls would find nothing pending, which is why
// copySettings() exists.
template <typename T>
void FeedbackChannel<T>::update(FeedbackControls<T>& c, std::uint64_t n)
{
    if (c.sampleRate.changed)
    {
        c.sampleRate.takeOver();
        const T fs = c.sampleRate.current;
        c.record.sampleRate = VORK_WatchedValue<T>(fs);
        c.record.lowestFrequency = VORK_WatchedValue<T>(T(100));
        c.record.toneLevel = VORK_WatchedValue<T>(T(1));
        c.record.octaveBound = VORK_WatchedValue<T>(T(272.7));
        clear();
        configure(c.record, c.mode.target);
        // every glide takes its target: a prepared core plays as a fresh one
        vorkTakeOver(c.volume, c.mix, c.range);
        dryGain = std::cos(c.mix.current * juce::MathConstants<T>::halfPi);
        wetGain = std::sin(c.mix.current * juce::MathConstants<T>::halfPi);
        VORK_CrossfadeDelayConfig<T> config;
        config.sampleRate = VORK_WatchedValue<T>(fs);
        config.length = VORK_WatchedValue<std::uint64_t>(
            static_cast<std::uint64_t>(std::lround(0.02 * static_cast<double>(fs))) + 1);
        config.fadeTime = VORK_WatchedValue<T>(T(0.2));
        VORK_CrossfadeDelay<T>::configure(dryLine, config);
        // The values derived from these controls must be recomputed, several of them because they
        // depend on the rate, so the branches below are forced to run.
        c.volume.changed = c.mix.changed = c.range.changed = c.mode.changed = c.attack.changed = c.release.changed =
            true;
    }
    const T fs = c.sampleRate.current;
    if (c.coefs.period != n)
        VORK_SmoothingCoefs<T>::compute(c.coefs, fs, n, T(0.125));
    if (c.mode.changed)
    {
        c.mode.takeOver();
        ratio = ratioFor(c.mode.current);
    }
    if (c.volume.changed || c.volumeFloor.changed)
    {
        c.volumeFloor.takeOver();
        VORK_SmoothedParam<T>::step(c.coefs, c.volume);
        // Volume is rescaled from floor..1 to 0..1: with a floor of 0.2, a volume of 0.6 gives
        // 0.5, and 0.2 or less is silent. A floor of 1 is replaced to avoid dividing by zero.
        const T o = c.volumeFloor.current == T(1) ? T(0.99) : c.volumeFloor.current;
        const T v = std::clamp((c.volume.current - o) / (T(1) - o), T(0), T(1));
        if (v != c.record.toneLevel.current)
            c.record.toneLevel.set(v);
        configure(c.record, c.mode.current);
    }
    // The squares of the two gains add up to 1, which keeps the power of unrelated signals
    // constant across the mix: 0.43 gives about 0.78 dry and 0.63 wet.
    if (vorkStepGlide(c.coefs, c.mix))
    {
        dryGain = std::cos(c.mix.current * juce::MathConstants<T>::halfPi);
        wetGain = std::sin(c.mix.current * juce::MathConstants<T>::halfPi);
    }
    if (vorkStepGlide(c.coefs, c.range))
    {
        if (c.range.current != c.record.octaveBound.current)
            c.record.octaveBound.set(c.range.current);
        configure(c.record, c.mode.current);
    }
    if (c.attack.changed)
    {
        c.attack.takeOver();
        // 1500 ms at 48 kHz is 72000 samples, so the amplitude rises by 1 / 72000 each. Attacks
        // shorter than one sample reach full amplitude in a single step.
        const T samples = std::clamp(c.attack.current, T(0), T(5000)) * T(0.001) * fs;
        attackSlope = samples >= T(1) ? T(1) / samples : T(1);
    }
    if (c.release.changed)
    {
        c.release.takeOver();
        // A release of 0 ms makes the slope infinite, which the amplitude clamp in stepVoice()
        // turns into an immediate drop to 0.
        const T r = T(1) / (std::clamp(c.release.current, T(0), T(5000)) * T(0.001) * fs);
        releaseSlope = -r;
        holdSlope = T(-5) * r;
    }
}

// Advances one voice by a sample: choose the slope, latch or follow the pitch, then move amplitude
// and phase. Only the active voice takes new notes; the other keeps fading but still follows small
// pitch drifts.
template <typename T>
void FeedbackChannel<T>::stepVoice(FeedbackVoice<T>& v, FeedbackVoice<T>& other, bool active) noexcept
{
    if (levelFollower.level < T(silentLevel))
        v.slope = releaseSlope;
    if (active)
    {
        // During the hold the active voice is pulled down at five times the release rate while the
        // other one fades normally. At the default times each attack step is undone on the next
        // sample, so the swell proper starts when the gate returns to 1.
        if (gate == T(0))
        {
            v.slope = holdSlope;
            other.slope = releaseSlope;
        }
        // Pitch is latched only at zero amplitude, so the jump is inaudible. It is latched again
        // each time the hold pulls the voice back to 0, which lets a later, better period estimate
        // in.
        if (v.amplitude == T(0))
        {
            v.voicePeriod = v.notePeriod = v.finePeriod = ratio * period;
            v.slope = attackSlope;
        }
        // Raises the reference by octaves: 291.3 samples against a bound of 249.1 becomes 145.6.
        // finePeriod stays unhalved so that it can be compared with the measured period below.
        while (v.notePeriod > periodBound)
            v.notePeriod *= T(0.5);
    }
    const T fine = measuredSpan / spanPeriods * ratio;
    const T drift = fine / v.finePeriod;
    // Follows the fine estimate only within 0.7 %, about 12 cents, of the last accepted one.
    // Gradual bends are tracked while miscounted peaks are ignored; an infinite or NaN quotient
    // fails the comparison as well.
    if (drift > T(0.993) && drift < T(1.007))
        v.voicePeriod = v.finePeriod = fine;
    v.voicePeriod = std::clamp(v.voicePeriod, T(10), T(600));
    v.amplitude = std::clamp(v.amplitude + v.slope, T(0), T(1));
    while (v.voicePeriod > periodBound)
        v.voicePeriod *= T(0.5);
    // Keeps the voice within about a semitone of the latched note, returning to the last period
    // used otherwise. For a voice that has not started, notePeriod is 0 and the initial
    // previousPeriod of 1 keeps the phase step finite.
    const T away = v.voicePeriod / v.notePeriod;
    if (away > T(1.059) || away < T(0.944))
        v.voicePeriod = v.previousPeriod;
    v.previousPeriod = v.voicePeriod;
    // The phase runs from -1 to 1, a span of 2, so a full cycle takes two voicePeriods; ratioFor()
    // and the octave bound both build on this.
    v.phase += T(1) / v.voicePeriod;
    if (v.phase > T(1))
        v.phase -= T(2);
}

template <typename T>
T FeedbackChannel<T>::processSample(T x) noexcept
{
    detect(x);
    // Only the 1 to 0 edge swaps the voices. previousGate is updated after both have been stepped,
    // so one onset gives one swap.
    if (gate - previousGate == T(-1))
        activeVoice = activeVoice == T(0) ? T(1) : T(0);
    auto& a = voices[0];
    auto& b = voices[1];
    stepVoice(a, b, activeVoice == T(0));
    const T tA = T(2) * std::fabs(a.phase) - T(1);
    stepVoice(b, a, activeVoice != T(0));
    const T tB = T(2) * std::fabs(b.phase) - T(1);
    previousGate = gate;
    // Squaring the amplitude makes the linear ramp swell gently: halfway through the attack the
    // voice is at a quarter of its level.
    const T tone = toneLevel * (toneShape(tA) * a.amplitude * a.amplitude + toneShape(tB) * b.amplitude * b.amplitude);
    advanceDetector();
    return tone;
}

template <typename T>
T FeedbackChannel<T>::processFrame(T x) noexcept
{
    dryLine.write(x);
    dryLine.advance();
    const T dry = dryLine.read(1);
    const T tone = processSample(x);
    return tone * wetGain + dry * dryGain;
}

// Resets the signal state but keeps coefficients, slopes and gains. The dry line is not touched;
// clearState() empties it separately.
template <typename T>
void FeedbackChannel<T>::clear() noexcept
{
    for (auto* s : { &inputLowpass[0], &inputLowpass[1], &detectorHighpass[0], &detectorHighpass[1],
                     &detectorHighpass[2], &detectorHighpass[3] })
        s->w1 = s->w2 = T(0);
    VORK_DelayLine<T>::clearFrom(firHistory, firHistory);
    VORK_DelayLine<T>::clearFrom(normLine, normLine);
    levelFollower.level = normFollower.level = T(0);
    previousInput = stepPeak = blockCountdown = onsetThreshold = holdCountdown = onsetFlag = T(0);
    // Both gates start at 1 so that the first onset produces a falling edge.
    gate = previousGate = T(1);
    frameCounter = 0;
    analysisCountdown = 0;
    currentSum = laggedSum = currentAverage = laggedAverage = T(0);
    // historyIndex can stay where it is, since in a ring of zeros every starting point is
    // equivalent.
    std::fill(std::begin(history), std::end(history), T(0));
    std::fill(std::begin(correlation), std::end(correlation), T(0));
    period = T(0);
    peakMax = peakMin = peakSeen = countStep = T(0);
    peakCount = 0;
    elapsed = spanAtCount = measuredSpan = T(0);
    nextCount = 1;
    spanPeriods = T(1);
    // the periods restart too, so that a cleared channel plays as a fresh one
    for (auto& v : voices)
        v = FeedbackVoice<T>();
    activeVoice = T(0);
}

// Lets the second channel run on settings computed once. Lines are replaced only when their
// lengths differ; otherwise each control change would wipe the audio history of the running
// channel.
template <typename T>
void FeedbackChannel<T>::copySettings(const FeedbackChannel& o)
{
    for (int i = 0; i < 2; ++i)
        VORK_FilterBlock<T>::copyState(inputLowpass[i], o.inputLowpass[i]);
    for (int i = 0; i < 4; ++i)
        VORK_FilterBlock<T>::copyState(detectorHighpass[i], o.detectorHighpass[i]);
    if (firHistory.length() != o.firHistory.length())
        VORK_DelayLine<T>::clearFrom(firHistory, o.firHistory);
    std::copy(std::begin(o.firCoefficients), std::end(o.firCoefficients), std::begin(firCoefficients));
    levelFollower.attack = o.levelFollower.attack;
    levelFollower.release = o.levelFollower.release;
    normFollower.attack = o.normFollower.attack;
    normFollower.release = o.normFollower.release;
    if (normLine.length() != o.normLine.length())
        VORK_DelayLine<T>::clearFrom(normLine, o.normLine);
    frameLength = o.frameLength;
    frameWeight = o.frameWeight;
    lagOffset = o.lagOffset;
    analysisInterval = o.analysisInterval;
    blockLength = o.blockLength;
    holdLength = o.holdLength;
    spanStart = o.spanStart;
    spanLimit = o.spanLimit;
    spanMinimum = o.spanMinimum;
    trackerDecay = o.trackerDecay;
    ratio = o.ratio;
    periodBound = o.periodBound;
    attackSlope = o.attackSlope;
    releaseSlope = o.releaseSlope;
    holdSlope = o.holdSlope;
    toneLevel = o.toneLevel;
    dryGain = o.dryGain;
    wetGain = o.wetGain;
    if (dryLine.length() != o.dryLine.length())
        clearCrossfadeDelayFrom(dryLine, o.dryLine);
    dryLine.fadeIncrement = o.dryLine.fadeIncrement;
    for (int i = 0; i < 2; ++i)
    {
        voices[i].voicePeriod = o.voices[i].voicePeriod;
        voices[i].notePeriod = o.voices[i].notePeriod;
    }
}

template <typename T>
VORK_Feedback_Gen<T>::VORK_Feedback_Gen()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    controls.range.current = T(1);   // glides up from 1 until the first prepare
    vorkStartChannels(channels, controls.sampleRate, [this](auto& c, std::uint64_t n) { c.update(controls, n); });
}

template <typename T>
void VORK_Feedback_Gen<T>::prepare(T newSampleRate)
{
    controls.sampleRate.set(newSampleRate);
    // rebuilt here, where the lines may allocate, so that no control tick has to
    channels[0].update(controls, 4);
    channels[1].copySettings(channels[0]);
    clearState();
    this->startAtRate(newSampleRate);
}

template <typename T>
void VORK_Feedback_Gen<T>::clearState()
{
    for (auto& c : channels)
    {
        c.clear();
        clearCrossfadeDelayFrom(c.dryLine, c.dryLine);
    }
}

template <typename T>
void VORK_Feedback_Gen<T>::processMono(T& x)
{
    // controlTick() comes first in the condition so that it runs on every sample, whether or not a
    // control has moved.
    if (this->controlTick() && controls.anyChanged())
        channels[0].update(controls, 4);
    x = channels[0].processFrame(x);
}

template <typename T>
void VORK_Feedback_Gen<T>::processStereo(T& left, T& right)
{
    if (this->controlTick() && controls.anyChanged())
    {
        channels[0].update(controls, 4);
        channels[1].copySettings(channels[0]);
    }
    left = channels[0].processFrame(left);
    right = channels[1].processFrame(right);
}

template <typename T>
VORK_KnobTable<VORK_Feedback_Gen<T>> VORK_Feedback_Gen<T>::parameterTable()
{
    using C = VORK_Feedback_Gen<T>;
    // The mode is clamped before the cast because converting a float outside the range of int is
    // undefined; ratioFor() copes with any integer that results.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fVolume", [](C& c, T v) { c.controls.volume.set(v); }, "Volume", 1.0, 0.0, 1.0 },
        { "fMix", [](C& c, T v) { c.controls.mix.set(v); }, "Mix", 0.43, 0.0, 1.0, "%" },
        // a negative bound would halve without end, one above half the rate runs the phase away
        { "fRange", [](C& c, T v) { c.controls.range.set(std::clamp(v, T(0), T(0.5) * c.controls.sampleRate.target)); },
          "Range", 192.7, 20.0, 2000.0, "Hz" },
        { "fAttack", [](C& c, T v) { c.controls.attack.set(v); }, "Attack", 1500.0, 0.0, 5000.0, "ms" },
        { "fRelease", [](C& c, T v) { c.controls.release.set(v); }, "Release", 2000.0, 0.0, 5000.0, "ms" },
        { "iMode", [](C& c, T v) { c.controls.mode.set(static_cast<int>(std::clamp(v, T(-1.0e9), T(1.0e9)))); },
          "Interval", 0, 0, 3 },
    };
    return rows;
}

template struct FeedbackControls<float>;
template struct FeedbackControls<double>;
template struct FeedbackChannel<float>;
template struct FeedbackChannel<double>;
template class VORK_Feedback_Gen<float>;
template class VORK_Feedback_Gen<double>;
