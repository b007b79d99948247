/*
 * Delays a stereo signal, shifts the delayed signal by an interval and feeds the shifted result
 * back into the delay, so repeats are shifted again. The shift is done by two readers, one on the
 * full signal and one on its high band, which jump by whole grains with a crossfade; a period
 * detector and an onset detector set the grain length and the moments to resynchronise. Control
 * values pass through update into the settings, and applySettings turns them into coefficients and
 * lengths. A rate change must pass through update first, since it clears and rebuilds what
 * processSample reads.
 */
#include "common/vork/pitch/VORK_PitchDelay.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include "common/vork/pitch/VORK_PitchSections.h"
#include "common/vork/pitch/VORK_PitchShifter.h"
#include <algorithm>
#include <cmath>

double VORK_PitchDelayIntervalRow::bandALowPass() const noexcept
{
    // The split frequency moved by the interval: a split of 1200 Hz gives 2400 Hz at +12
    // semitones, and 1500 Hz gives 750 Hz at -12.
    return std::round(split * std::pow(2.0, interval / 12.0));
}

const VORK_PitchDelayIntervalRow& vorkPitchDelayInterval(double semitones) noexcept
{
    // The rows of the model's design data for each interval, typed in as given.
    // n, X, G, k, onset fade, fade, fade B, resync start, resync rate, default period, grain B
    static constexpr VORK_PitchDelayIntervalRow rows[] = {
        { 13, 1200, 6000, 0.75, 0.25, 0.5, 0.25, 0.03125, 0.005, 0.02427, 0.2485 },
        { 12, 1200, 6000, 0.75, 0.25, 0.5, 0.25, 0.03125, 0.005, 0.02427, 0.2485 },
        { 11, 1200, 6000, 0.75, 0.25, 0.5, 0.25, 0.03125, 0.005, 0.02427, 0.2485 },
        { 10, 1200, 6000, 0.75, 0.25, 0.5, 0.25, 0.03125, 0.005, 0.02427, 0.2485 },
        { 9, 1500, 7000, 0.5, 0.25, 0.5, 0.25, 0.023, 0.005, 0.01603, 0.2485 },
        { 8, 1500, 7000, 0.5, 0.25, 0.5, 0.25, 0.023, 0.005, 0.01603, 0.2485 },
        { 7, 1500, 7000, 0.5, 0.25, 0.5, 0.25, 0.023, 0.005, 0.01603, 0.2485 },
        { 6, 1500, 7000, 0.5, 0.25, 0.5, 0.25, 0.02, 0.005, 0.01603, 0.2485 },
        { 5, 1500, 7000, 0.5, 0.25, 0.5, 0.25, 0.02, 0.005, 0.01603, 0.2485 },
        { 4, 1500, 7000, 0.5, 0.25, 0.5, 0.25, 0.02, 0.005, 0.01603, 0.2485 },
        { 3, 1500, 7000, 0.5, 0.25, 0.5, 0.25, 0.02, 0.005, 0.01603, 0.2485 },
        { 2, 1500, 7000, 0.5, 0.25, 0.5, 0.25, 0.02, 0.005, 0.01603, 0.2485 },
        { 1, 1500, 7000, 0.5, 0.25, 0.5, 0.25, 0.02, 0.005, 0.01603, 0.2485 },
        { 0, 1500, 8000, 1, 0.75, 1, 0.125, 0.015, 0.01, 0.02427, 0.994 },
        { -1, 1500, 8000, 1, 0.75, 0.95, 0.125, 0.01, 0.005, 0.02427, 0.994 },
        { -2, 1500, 8000, 1, 0.75, 0.95, 0.125, 0.005, 0.0025, 0.02427, 0.994 },
        { -3, 1500, 8000, 1, 0.75, 0.95, 0.125, 0.0042, 0.0025, 0.02427, 0.994 },
        { -4, 1500, 8000, 1, 0.75, 0.95, 0.125, 0.0035, 0.0025, 0.02427, 0.994 },
        { -5, 1500, 8000, 1, 0.75, 0.95, 0.125, 0.0025, 0.0025, 0.02427, 0.994 },
        { -6, 1500, 8000, 1, 0.75, 0.95, 0.188, 0.0025, 0.0025, 0.02427, 0.994 },
        { -7, 1500, 8000, 1, 0.75, 0.95, 0.25, 0.0025, 0.0025, 0.02427, 0.994 },
        { -8, 1500, 8000, 1, 0.75, 0.95, 0.32, 0.0025, 0.0025, 0.02427, 0.994 },
        { -9, 1500, 8000, 1, 0.75, 0.95, 0.32, 0.0025, 0.0025, 0.02427, 0.994 },
        { -10, 1500, 8000, 1, 0.75, 0.95, 0.32, 0.0025, 0.0025, 0.02427, 0.994 },
        { -11, 1500, 8000, 1, 0.75, 0.95, 0.32, 0.0025, 0.0025, 0.02427, 0.994 },
        { -12, 1500, 8000, 1, 0.5, 0.3333, 0.125, 0.005, 0.0025, 0.02427, 0.994 },
        { -13, 1500, 8000, 1, 0.5, 0.3333, 0.125, 0.005, 0.0025, 0.02435, 0.994 },
    };
    // The exact comparison works because the semitones come from whole numbers. A value without a
    // row, NaN included, gets the last one, that of -13.
    for (const auto& r : rows)
        if (static_cast<double>(r.interval) == semitones)
            return r;
    return rows[std::size(rows) - 1];
}

int vorkPitchDelaySemitones(std::uint8_t mode) noexcept
{
    // Mode 0 gives +13, mode 13 gives 0 and mode 26 gives -13. Mode 27 and anything above give +13
    // again.
    return mode <= 26 ? 13 - mode : 13;
}

namespace
{
using vorkPitch::clampDelay;
using vorkPitch::clearCrossfade;
using vorkPitch::hand;
using vorkPitch::readClamped;
using vorkPitch::trunc32;

template <typename T>
T through(VORK_BiquadSection<T>* s, std::initializer_list<int> order, T x) noexcept
{
    // Each section keeps a memory of its own signal. In processSample the index lists do not
    // overlap within an array, so a section runs once per sample; listing an index twice would mix
    // two signals in one memory.
    for (int i : order)
        x = s[i].process(x);
    return x;
}
}   // namespace

template <typename T>
VORK_PitchDelaySettings<T> VORK_PitchDelaySettings<T>::init(T fs, T ratio, T lowestFrequency)
{
    VORK_PitchDelaySettings s;
    // Only these three values are given. The other settings keep their defaults until update hands
    // them the control values.
    s.sampleRate = VORK_WatchedValue<T>(fs);
    s.ratio = VORK_WatchedValue<T>(ratio);
    s.lowestFrequency = VORK_WatchedValue<T>(lowestFrequency);
    return s;
}

// ---------------------------------------------------------------- engine

template <typename T>
void VORK_PitchDelayEngine<T>::clear() noexcept
{
    // Silences the lines but keeps their lengths, so nothing is reallocated. Coefficients, read
    // positions, the period estimate and the last outputs are left as they are; a rate build sets
    // those in applySettings, which update calls after this.
    for (auto* line : { &rawRingL, &rawRingR, &bandRingL, &bandRingR, &detectorRing, &detectorLowpass.history })
    {
        std::fill(line->buffer.begin(), line->buffer.end(), T(0));
        line->position = 0;
    }
    for (auto* d : { &delayL, &delayR })
        clearCrossfade(*d);
    for (auto& s : sectionsA)
        s.w1 = s.w2 = T(0);
    for (auto& s : sectionsB)
        s.w1 = s.w2 = T(0);
    agcEnvelope.level = T(0);
    windowA.position = windowB.position = 0;
    fadePosA = grainA = fadePosB = grainB = T(0);
    onset.clear();
    wasStable = T(0);
    detector.clear();
    shiftedAL = shiftedAR = shiftedBL = shiftedBR = wetL = wetR = T(0);
    resyncRamp = resyncWeight = T(0);
    shortFadeJumps = 0;
    fadeLenA = fadeLenB = fadeIncB = fadeIncA = T(1);
}

template <typename T>
void VORK_PitchDelayEngine<T>::copyConfigurationFrom(const VORK_PitchDelayEngine& o)
{
    if (this == &o)
        return;
    // The ring lines are assigned whole, contents and write position included, while the filter
    // sections below receive coefficients only and keep their own memories.
    rawRingL = o.rawRingL;
    rawRingR = o.rawRingR;
    bandRingL = o.bandRingL;
    bandRingR = o.bandRingR;
    detectorRing = o.detectorRing;
    vorkPitch::takeCrossfade(delayL, o.delayL);
    vorkPitch::takeCrossfade(delayR, o.delayR);
    vorkPitch::copyCoefficients(sectionsA, o.sectionsA, 18);
    vorkPitch::copyCoefficients(sectionsB, o.sectionsB, 12);
    vorkPitch::copyEnvelope(agcEnvelope, o.agcEnvelope);
    vorkPitch::copyTables(detectorLowpass, windowA, windowTableA, o.detectorLowpass, o.windowA, o.windowTableA);
    windowB.table.assign(o.windowB.table.begin(), o.windowB.table.end());
    // The scalars are listed by hand, so a field added to the engine has to be added here too or
    // the copy keeps its old value. Fade positions, grains and the last wet samples are left out,
    // and so are dryGain and wetGain, which copyToRight hands over itself.
    onsetFactor = o.onsetFactor;
    onsetPeriod = o.onsetPeriod;
    holdSamples = o.holdSamples;
    readPosA = o.readPosA;
    prevReadPosA = o.prevReadPosA;
    readPosB = o.readPosB;
    prevReadPosB = o.prevReadPosB;
    step = o.step;
    intervalStep = o.intervalStep;
    intervalSemitones = o.intervalSemitones;
    appliedSemitones = o.appliedSemitones;
    minDelay = o.minDelay;
    minDelayUpB = o.minDelayUpB;
    decimationGain = o.decimationGain;
    lagStep = o.lagStep;
    fadeFactorOnset = o.fadeFactorOnset;
    fadeFactor = o.fadeFactor;
    fadeFactorB = o.fadeFactorB;
    resyncPos = o.resyncPos;
    resyncStart = o.resyncStart;
    resyncRateFactor = o.resyncRateFactor;
    defaultPeriod = o.defaultPeriod;
    grainBFactor = o.grainBFactor;
    lagOffset = o.lagOffset;
    periodEstimate = o.periodEstimate;
    period = o.period;
    feedbackGain = o.feedbackGain;
    resyncRate = o.resyncRate;
    maxDelay = o.maxDelay;
    defaultPrevPos = o.defaultPrevPos;
    defaultPos = o.defaultPos;
    outputGain = o.outputGain;
    widthMix = o.widthMix;
    outL = o.outL;
    outR = o.outR;
    fineStep = o.fineStep;
    delaySamples = o.delaySamples;
    decimationReload = o.decimationReload;
    detector.ringIndex = o.detector.ringIndex;
    analysisReload = o.analysisReload;
}

template <typename T>
void VORK_PitchDelayEngine<T>::followCut(VORK_FilterBlock<T>& block, VORK_BiquadSection<T>* pair, T frequency)
{
    auto& f = block.frequency;
    // The design is marked only when the frequency really moves, as applySettings calls this for a
    // nonzero cut whether or not the cut changed.
    if (f.target != frequency || f.current != frequency)
    {
        f.target = f.current = frequency;
        f.changed = true;
    }
    VORK_FilterBlock<T>::update(pair[0], block, 1);
    // Both sections of the pair share one design; copying coefficients alone leaves the second
    // section's memory in place.
    VORK_FilterBlock<T>::copyCoefficients(pair[1], pair[0]);
}

template <typename T>
void VORK_PitchDelayEngine<T>::applyInterval(VORK_PitchDelaySettings<T>& s)
{
    using vorkPitch::designPair;
    // Reads intervalSemitones, so update has to set that before it calls applySettings.
    const auto& row = vorkPitchDelayInterval(static_cast<double>(intervalSemitones));
    const T fs = s.sampleRate.current;
    const T L = s.lowestFrequency.current;
    fadeFactorOnset = static_cast<T>(row.fadeFactorOnset);
    fadeFactor = static_cast<T>(row.fadeFactor);
    fadeFactorB = static_cast<T>(row.fadeFactorB);
    grainBFactor = static_cast<T>(row.grainBFactor);
    // The row holds seconds, the engine samples: at 44100 Hz the +12 row's start of 0.03125
    // becomes 1378.125 samples.
    resyncStart = static_cast<T>(row.resyncStart) * fs;
    resyncRateFactor = static_cast<T>(row.resyncRateFactor) * fs;
    defaultPeriod = static_cast<T>(row.defaultPeriod) * fs;
    // One period of the lowest frequency plus a sample, scaled by the row: at 44100 Hz, 100 Hz and
    // k = 0.75 this is 442 * 0.75 = 331.5 samples.
    minDelay = minDelayUpB = (fs / L + T(1)) * static_cast<T>(row.k);
    const T X = static_cast<T>(row.split), F = static_cast<T>(row.bandALowPass()), G = static_cast<T>(row.wetLowPass);
    // A kind of 0 designs a low-pass and 1 a high-pass. The section numbers must match the index
    // lists in processSample: for the left side, sections 2, 3, 10 and 11 of A limit the
    // full-signal voice, and 6 to 9 make its high band. The right side uses 4, 5, 12, 13 and 14 to
    // 17.
    designPair(sectionsB + 0, s.wetLowpassDesign, fs, 0, G);
    designPair(sectionsB + 2, s.wetLowpassDesign, fs, 0, G);
    designPair(sectionsA + 2, s.bandAFilterDesignL, fs, 0, F);
    designPair(sectionsA + 4, s.bandAFilterDesignR, fs, 0, F);
    designPair(sectionsA + 6, s.bandBFilterDesign1, fs, 1, X);
    designPair(sectionsA + 8, s.bandBFilterDesign2, fs, 1, X);
    designPair(sectionsA + 10, s.bandAFilterDesignL, fs, 0, X);
    designPair(sectionsA + 12, s.bandAFilterDesignR, fs, 0, X);
    designPair(sectionsA + 14, s.bandBFilterDesign1, fs, 1, X);
    designPair(sectionsA + 16, s.bandBFilterDesign2, fs, 1, X);
}

template <typename T>
void VORK_PitchDelayEngine<T>::applySettings(VORK_PitchDelaySettings<T>& s)
{
    using vorkPitch::designPair;
    if (s.sampleRate.changed)
    {
        s.sampleRate.takeOver();
        s.lowestFrequency.takeOver();
        const T fs = s.sampleRate.current;
        const T L = s.lowestFrequency.current;
        // Room for 32 periods of the lowest frequency: 14113 samples at 44100 Hz and 100 Hz. The
        // readers are held to maxDelay, 6890.625 samples there, well inside the line.
        const auto length = vorkNearestCount(static_cast<double>(fs * (T(32) / L))) + 1;
        for (auto* line : { &rawRingL, &rawRingR, &bandRingL, &bandRingR })
            vorkPitch::configureLine(*line, fs, length, 1);
        vorkPitch::configureLine(detectorRing, fs, length, 0);
        // Slightly over two seconds, matching the 2010 ms to which update clamps the delay time.
        vorkPitch::configureCrossfade(delayL, fs, T(2.01));
        vorkPitch::configureCrossfade(delayR, fs, T(2.01));
        designPair(sectionsA + 0, s.detectorFilterDesign, fs, 0, T(10000));
        // These cutoffs last only until applyInterval, which runs later in this same call and
        // designs the sections for the current interval.
        designPair(sectionsA + 6, s.bandBFilterDesign1, fs, 1, T(1500));
        designPair(sectionsA + 8, s.bandBFilterDesign2, fs, 1, T(1500));
        designPair(sectionsA + 14, s.bandBFilterDesign1, fs, 1, T(1500));
        designPair(sectionsA + 16, s.bandBFilterDesign2, fs, 1, T(1500));
        designPair(sectionsB + 4, s.loCutDesignL, fs, 1, s.loCut.current);
        designPair(sectionsB + 6, s.loCutDesignR, fs, 1, s.loCut.current);
        designPair(sectionsB + 8, s.hiCutDesignL, fs, 0, s.hiCut.current);
        designPair(sectionsB + 10, s.hiCutDesignR, fs, 0, s.hiCut.current);
        // The fade window spans one period of the lowest frequency, 441 entries at 44100 Hz and
        // 100 Hz.
        const auto W = vorkNearestCount(static_cast<double>(fs / L));
        vorkPitch::buildFade(windowA, windowTableA, fs, W);
        VORK_WindowConfig<T> wb(fs, W);
        VORK_Window<T>::init(windowB, wb);
        vorkPitch::buildEnvelope(agcEnvelope, fs, T(1), T(500));
        vorkPitch::buildDetectorFir(detectorLowpass, fs);

        onsetFactor = T(1.78);
        onsetPeriod = T(0.08) * fs;
        holdSamples = T(0.021) * fs;
        lagOffset = T(0.033) * fs;
        analysisReload = trunc32(T(0.05) * fs);
        maxDelay = T(0.15625) * fs;
        // The start positions are also kept as defaults, because processSample returns to them
        // when a read position has become NaN.
        defaultPos = readPosA = readPosB = fs * T(11) / T(120);
        defaultPrevPos = prevReadPosA = prevReadPosB = fs * T(13) / T(240);
        periodEstimate = maxDelay * T(0.25);
        detector.ringIndex = detector.lagCount - 1;
        // Rates above 48000 Hz are decimated by 8, others by 4, 48000 itself included. Reload,
        // gain and lag step belong together: a reload of 7 goes with a gain of 1/8 and a step of
        // 8, so a sum of eight samples keeps its level.
        const bool high = fs > T(48000);
        decimationReload = high ? 7 : 3;
        decimationGain = high ? T(0.125) : T(0.25);
        lagStep = high ? T(8) : T(4);
        // a new build starts from rest, as a new engine does
        resyncPos = resyncRate = period = outL = outR = T(0);
        // No interval has this value, so the ratio block at the end is bound to call applyInterval
        // after a rate build.
        appliedSemitones = T(-1000);
        s.ratio.changed = s.feedback.changed = true;
    }
    if (s.feedback.changed)
    {
        s.feedback.takeOver();
        feedbackGain = s.feedback.current;
    }
    if (s.level.changed)
    {
        s.level.takeOver();
        outputGain = s.level.current;
    }
    // The cuts are checked by value and not by flag, since followCut compares the frequencies
    // itself. A cut of 0 skips the design and leaves the sections as they are.
    if (s.loCut.current != T(0))
    {
        followCut(s.loCutDesignL, sectionsB + 4, s.loCut.current);
        followCut(s.loCutDesignR, sectionsB + 6, s.loCut.current);
    }
    if (s.hiCut.current != T(0))
    {
        followCut(s.hiCutDesignL, sectionsB + 8, s.hiCut.current);
        followCut(s.hiCutDesignR, sectionsB + 10, s.hiCut.current);
    }
    if (s.width.changed)
    {
        s.width.takeOver();
        widthMix = s.width.current;
    }
    if (s.ratio.changed)
    {
        s.ratio.takeOver();
        // The change of read delay per sample: a ratio of 2 gives 1, a ratio of 0.5 gives -0.5 and
        // unison gives 0.
        intervalStep = s.ratio.current - T(1);
        // The filters and times depend on the whole semitones alone, so they are redesigned only
        // when those differ from the ones last applied.
        if (intervalSemitones != appliedSemitones)
            applyInterval(s);
        appliedSemitones = intervalSemitones;
    }
}

template <typename T>
void VORK_PitchDelayEngine<T>::update(VORK_PitchDelayControls<T>& c, std::uint64_t period)
{
    const T q = vorkSemitoneRatio(T(1));
    if (c.sampleRate.changed)
    {
        c.sampleRate.takeOver();
        const T fs = c.sampleRate.current;
        c.settings = VORK_PitchDelaySettings<T>::init(fs, T(1), T(100));
        // The order matters: clear zeroes the running state, then applySettings sizes the lines
        // and sets the start positions.
        clear();
        applySettings(c.settings);
        c.mix.takeOver();
        VORK_MixGains<T> g;
        VORK_MixLaw<T>::startEqualPower(g, c.mixLaw, fs, c.mix.current);
        dryGain = g.dry;
        wetGain = g.wet;
        // The settings were just replaced by fresh ones, so the controls are marked changed and
        // the steps below hand them over again in this call.
        c.mode.changed = c.pitch.changed = c.mix.changed = c.delayMs.changed = true;
        c.feedback.changed = c.loCut.changed = c.hiCut.changed = c.level.changed = c.width.changed = true;
        c.smoothing.period = 0;
    }
    if (c.smoothing.period != period)
        VORK_SmoothingCoefs<T>::compute(c.smoothing, c.sampleRate.current, period, T(0.125));
    if (c.mode.changed)
    {
        c.mode.takeOver();
        c.semitones = static_cast<T>(vorkPitchDelaySemitones(c.mode.current));
        // Set ahead of applySettings, which compares it with the semitones last applied.
        intervalSemitones = c.semitones;
        const T ratio = std::pow(q, c.semitones);
        // Modes 0 and 27 both mean +13, so going from one to the other moves no ratio and triggers
        // no redesign.
        if (c.settings.ratio.target != ratio || c.settings.ratio.current != ratio)
        {
            c.settings.ratio.target = c.settings.ratio.current = ratio;
            c.settings.ratio.changed = true;
        }
        applySettings(c.settings);
    }
    if (c.pitch.changed)
    {
        c.pitch.takeOver();
        intervalSemitones = c.semitones;
        // The knob spans one semitone centred on 0.5: at 0.5 the result is 0, at 1 it is about
        // +0.0293, half a semitone up. processSample adds it to intervalStep.
        fineStep = std::pow(q, c.pitch.current - T(0.5)) - T(1);
    }
    if (vorkStepGlide(c.smoothing, c.mix))
    {
        hand(c.mixLaw.mix, c.mix.current);
        // Loaded with the present gains, so a gain that the law does not write keeps its value.
        VORK_MixGains<T> g { dryGain, wetGain };
        VORK_MixLaw<T>::update(g, c.mixLaw, period);
        dryGain = g.dry;
        wetGain = g.wet;
    }
    // Moves one control a single glide step, shapes the value and applies it at once. A control at
    // rest returns early, and a moving one costs one applySettings call per update.
    const auto glideInto = [&](VORK_SmoothedParam<T>& p, VORK_WatchedValue<T>& into, auto shape) {
        if (! p.changed)
            return;
        VORK_SmoothedParam<T>::step(c.smoothing, p);
        hand(into, shape(p.current));
        applySettings(c.settings);
    };
    const auto same = [](T v) { return v; };
    glideInto(c.feedback, c.settings.feedback, same);
    glideInto(c.loCut, c.settings.loCut, same);
    glideInto(c.hiCut, c.settings.hiCut, same);
    // -60 dB at 0 to +6 dB at 1; beyond the knob's travel the gain would overflow
    glideInto(c.level, c.settings.level,
              [](T v) { return std::pow(T(10), T(3.3) * std::clamp(v, T(-1), T(2)) - T(3)); });
    // Maps -1..1 to 0..1, the share of its own channel that each output keeps.
    glideInto(c.width, c.settings.width, [](T v) { return (v + T(1)) * T(0.5); });
    if (c.delayMs.changed)
    {
        c.delayMs.takeOver();
        const T fs = c.sampleRate.current;
        // a delay the main delays cannot hold is clamped to them
        const T ms = std::clamp(std::isfinite(c.delayMs.current) ? c.delayMs.current : T(0), T(0), T(2010));
        const std::int32_t k = trunc32(fs * T(0.017));
        // The time is cut to whole milliseconds and shortened by 17 ms: at 44100 Hz, 300 ms
        // becomes 13230 + 1 - 749 = 12482 samples. Below that margin the count turns negative, as
        // with 10 ms, and the next lines raise it to 1.
        const std::int32_t n = trunc32(static_cast<T>(trunc32(ms)) * T(0.001) * fs + T(1) - static_cast<T>(k));
        const std::uint64_t longest = delayL.length() > 1 ? delayL.length() - 1 : 1;
        delaySamples = std::min<std::uint64_t>(n < 1 ? 1u : static_cast<std::uint64_t>(n), longest);
    }
}

template <typename T>
void VORK_PitchDelayEngine<T>::processSample(T x, T y) noexcept
{
    // Before the first build the lines and the window are too short to read or to divide by, so
    // the output is silence.
    if (rawRingL.length() < 2 || delayL.length() < 2 || windowTableA.length() < 2)
    {
        outL = outR = T(0);
        return;
    }
    const T W = static_cast<T>(windowA.table.size());
    const T WB = static_cast<T>(windowB.table.size());
    // Checked before any read: a NaN position would otherwise carry itself on from sample to
    // sample through the subtraction of the step.
    vorkPitch::restoreIfNan(defaultPos, readPosA, readPosB);
    vorkPitch::restoreIfNan(defaultPrevPos, prevReadPosA, prevReadPosB);
    vorkPitch::restoreIfNan(maxDelay * T(0.25), periodEstimate);
    // A reader whose delay shrinks by s moves 1 + s samples per sample. With s = 1 it plays at
    // double speed, an octave up; with s = -0.5 at half speed, an octave down.
    step = fineStep + intervalStep;
    const T s = step;

    // Uses the wet value of the previous sample, taken after the cut filters but before width and
    // output gain, so the level knob does not change the feedback.
    delayL.write(x + feedbackGain * wetL);
    delayR.write(y + feedbackGain * wetR);
    const T dL = delayL.read(delaySamples);
    const T dR = delayR.read(delaySamples);
    // The average of both sides drives the onset and period detectors, so left and right share the
    // same grains and jumps.
    const T c = through(sectionsA, { 0, 1 }, (dL + dR) * T(0.5));
    rawRingL.write(dL);
    rawRingR.write(dR);
    bandRingL.write(through(sectionsA, { 6, 7, 8, 9 }, dL));
    bandRingR.write(through(sectionsA, { 14, 15, 16, 17 }, dR));
    detectorRing.write(vorkPitch::normalised(agcEnvelope, detectorLowpass.process(c)));

    onset.step(c, onsetPeriod, onsetFactor, holdSamples);
    detector.feed(detectorRing, lagOffset, decimationGain, decimationReload);
    // A new lag arrives only when analyse reports one; until then the last estimate stands. NaN
    // becomes 0 and the rest is held to maxDelay.
    if (T lag = T(0); detector.analyse(lagStep, lagOffset, analysisReload, lag))
        periodEstimate = std::isnan(lag) ? T(0) : clampDelay(lag, maxDelay);
    if (onset.stable != T(0))
        period = periodEstimate;
    else
    {
        // Set again on each unstable sample, so the next eight jumps of the first voice after the
        // signal settles still use the onset fade factor.
        shortFadeJumps = 8;
        period = defaultPeriod;
    }

    // grains
    if (fadePosA > W && fadeLenA < readPosA)
        grainA = T(1.002) * period;
    if (grainA < W)
        grainA = T(1.002) * period;
    // Refreshed only while shorter than the window. With the default period of 1070.3 samples at
    // 44100 Hz, a factor of 0.2485 gives 266, below 441, and is renewed each sample, while 0.994
    // gives 1064 and is held.
    if (grainB < W)
        grainB = grainBFactor * period;

    if (fadePosA >= T(0) && fadePosA < W)
    {
        T f = fadeFactorOnset;
        if (shortFadeJumps <= 0)
        {
            f = fadeFactor;
            shortFadeJumps = 0;
        }
        fadeLenA = grainA * f * T(0.5);
        // The fade walks the whole window in fadeLenA samples: a grain of 1072 with a factor of
        // 0.25 gives 134 samples and a step of about 3.3 entries.
        fadeIncA = W / fadeLenA;
        prevReadPosA = clampDelay(prevReadPosA, maxDelay);
        // The same window read from both ends: the new position fades in while the old one fades
        // out.
        const T gNew = win(fadePosA), gOld = win(W - T(1) - fadePosA);
        shiftedAL = gNew * readClamped(rawRingL, readPosA) + gOld * readClamped(rawRingL, prevReadPosA);
        shiftedAR = gNew * readClamped(rawRingR, readPosA) + gOld * readClamped(rawRingR, prevReadPosA);
        fadePosA += fadeIncA;
        // The old position keeps sliding at the same step, so both halves of the crossfade sound
        // at the same pitch.
        prevReadPosA = std::max(prevReadPosA - s, T(0));
    }
    else
    {
        readPosA = clampDelay(readPosA, maxDelay);
        shiftedAL = readClamped(rawRingL, readPosA);
        shiftedAR = readClamped(rawRingR, readPosA);
    }
    // Shifting up eats the delay until too little is left for a fade, so the reader jumps back by
    // a grain. Shifting down, or a step of 0, is checked from the other side and jumps forward
    // once the delay exceeds the minimum by a grain. A grain is close to one period, so the
    // waveforms roughly line up at the jump.
    if ((s > T(0) && readPosA < minDelay + fadeLenA) || (! (s > T(0)) && readPosA > minDelay + grainA))
    {
        // The old position has to be saved before the jump, since the crossfade started here still
        // reads from it.
        prevReadPosA = readPosA;
        readPosA += s > T(0) ? grainA : -grainA;
        --shortFadeJumps;
        fadePosA = T(0);
        resyncRamp = T(0);
    }
    readPosA = std::max(readPosA - s, T(0));

    if (fadePosB >= T(0) && fadePosB < W)
    {
        // The fade length depends on the step: above 0.1 it doubles once the signal is stable,
        // below -0.05 it is doubled in any case, and in between the window advances one entry per
        // sample.
        if (s > T(0.1))
        {
            fadeLenB = grainB * fadeFactorB * (onset.stable != T(0) ? T(2) : T(1));
            fadeIncB = W / fadeLenB;
        }
        else if (s < T(-0.05))
        {
            fadeLenB = T(2) * grainB * fadeFactorB;
            fadeIncB = W / fadeLenB;
        }
        else
            fadeIncB = T(1);
        prevReadPosB = clampDelay(prevReadPosB, maxDelay);
        readPosB = clampDelay(readPosB, maxDelay);
        const T gNew = win(fadePosB), gOld = win(WB - T(1) - fadePosB);
        shiftedBL = gNew * readClamped(bandRingL, readPosB) + gOld * readClamped(bandRingL, prevReadPosB);
        shiftedBR = gNew * readClamped(bandRingR, readPosB) + gOld * readClamped(bandRingR, prevReadPosB);
        fadePosB += fadeIncB;
        prevReadPosB = std::max(prevReadPosB - s, T(0));
    }
    else
    {
        readPosB = clampDelay(readPosB, maxDelay);
        shiftedBL = readClamped(bandRingL, readPosB);
        shiftedBR = readClamped(bandRingR, readPosB);
    }
    // The same jump rule as for the first voice, but shortFadeJumps is left alone: it counts jumps
    // of the first voice only.
    if ((s > T(0) && readPosB < minDelayUpB + fadeLenB) || (! (s > T(0)) && readPosB > minDelay + grainB))
    {
        prevReadPosB = readPosB;
        readPosB += s > T(0) ? grainB : -grainB;
        fadePosB = T(0);
        resyncRamp = T(0);
    }
    readPosB = std::max(readPosB - s, T(0));

    // re-synchronisation after an onset
    if (onset.stable < wasStable)
    {
        resyncPos = resyncStart;
        // The ramp takes |s| * resyncRateFactor samples, 220.5 for s = 1 and a factor of 0.005 s
        // at 44100 Hz. A step of 0 gives an infinite rate, so the ramp ends on its first sample.
        resyncRate = T(1) / (std::fabs(s) * resyncRateFactor);
        resyncRamp = T(0);
    }
    if (onset.stable == T(0))
    {
        // kept inside the shift memories however long the hold lasts
        resyncPos = clampDelay(resyncPos - s, maxDelay);
        resyncRamp += resyncRate;
        // Once the ramp is full, both voices move to the resync position and their old positions
        // lie one grain further back. Zeroing rate and ramp keeps the ramp from running again
        // before the next onset.
        if (resyncRamp >= T(1))
        {
            readPosA = readPosB = resyncPos;
            prevReadPosA = resyncPos + grainA;
            prevReadPosB = resyncPos + grainB;
            fadePosA = s > T(0) ? T(0) : W - T(1);
            fadePosB = s > T(0) ? T(0) : WB - T(1);
            resyncRate = resyncRamp = T(0);
            const T inc = WB / (std::fabs(s) * resyncRateFactor);
            // A step of 0 divides by zero above, and an infinite increment would ruin the fade
            // position, hence the fallback of 1.
            fadeIncA = fadeIncB = std::isfinite(inc) ? inc : T(1);
        }
        // The weight is that of the previous sample. The voices above were read before a takeover
        // in this sample, so the blend must still use the old weight; the new one, 0 after a
        // takeover, is stored afterwards.
        const T w = resyncWeight;
        shiftedAL = shiftedAL * (T(1) - w) + readClamped(rawRingL, resyncPos) * w;
        shiftedAR = shiftedAR * (T(1) - w) + readClamped(rawRingR, resyncPos) * w;
        shiftedBL = shiftedBL * (T(1) - w) + readClamped(bandRingL, resyncPos) * w;
        shiftedBR = shiftedBR * (T(1) - w) + readClamped(bandRingR, resyncPos) * w;
        resyncWeight = resyncRamp;
    }
    wasStable = onset.stable;

    // The first voice is low-passed and joined with the high-band voice. The sum then passes the
    // wet low-pass, the low cut and the high cut, in that order.
    wetL = through(sectionsB, { 0, 1, 4, 5, 8, 9 }, through(sectionsA, { 2, 3, 10, 11 }, shiftedAL) + shiftedBL);
    wetR = through(sectionsB, { 2, 3, 6, 7, 10, 11 }, through(sectionsA, { 4, 5, 12, 13 }, shiftedAR) + shiftedBR);
    // A widthMix of 1 keeps the sides as they are, 0.5 puts the same average on both and 0 swaps
    // them. The outputs are wet only; dryGain and wetGain are not applied here.
    outL = (wetR * (T(1) - widthMix) + wetL * widthMix) * outputGain;
    outR = (wetL * (T(1) - widthMix) + wetR * widthMix) * outputGain;
    // Advanced last, because the reads above count back from the sample just written.
    for (auto* line : { &rawRingL, &rawRingR, &bandRingL, &bandRingR, &detectorRing })
        line->advance();
    delayL.advance();
    delayR.advance();
}

// ---------------------------------------------------------------- controls and core

template <typename T>
VORK_PitchDelayControls<T>::VORK_PitchDelayControls()
{
    mixLaw = VORK_MixLaw<T>::equalPowerAt(T(0), T(0.5));
}

template <typename T>
bool VORK_PitchDelayControls<T>::pendingChange() noexcept
{
    return vorkFirstMoved(sampleRate, mode, pitch, mix, delayMs, feedback, loCut, hiCut, level, width);
}

template <typename T>
VORK_PitchDelay<T>::VORK_PitchDelay()
{
    // These targets and the 300, 1 and 2000 given to startEngines repeat the defaults and the
    // delay range in parameterTable; change them together.
    controls.sampleRate.set(T(44100));
    controls.pitch.set(T(0));
    controls.mix.set(T(0.43));
    controls.delayMs.set(T(300));
    controls.feedback.set(T(0.5));
    controls.loCut.set(T(20));
    controls.hiCut.set(T(11225));
    controls.level.set(T(0.909));
    controls.width.set(T(1));
    controls.mode.set(0);
    this->startEngines(300.0f, 1.0f, 2000.0f);
}

template <typename T>
void VORK_PitchDelay<T>::prepare(T newSampleRate)
{
    const T fs = this->usableRate(newSampleRate);
    // A prepared pitch delay plays as a new one: the glides end on their targets and
    // both engines are rebuilt here, where allocating is allowed.
    for (auto* p : { &controls.feedback, &controls.loCut, &controls.hiCut, &controls.level, &controls.width })
        p->takeOver();
    this->rebuildAt(fs);
}

template <typename T>
void VORK_PitchDelay<T>::clearSides()
{
    for (auto& e : engines)
        e.clear();
}

template <typename T>
void VORK_PitchDelay<T>::copyToRight()
{
    engines[1].copyConfigurationFrom(engines[0]);
    // copyConfigurationFrom leaves the two mix gains out, so without these lines the right side
    // would keep its old balance.
    engines[1].dryGain = engines[0].dryGain;
    engines[1].wetGain = engines[0].wetGain;
}

template <typename T>
VORK_KnobTable<VORK_PitchDelay<T>> VORK_PitchDelay<T>::parameterTable()
{
    using C = VORK_PitchDelay<T>;
    // Rows with a null setter, the delay time among them, write nothing to the controls from here.
    // The mode range ends at 27, which gives the same +13 semitones as mode 0.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fPitch", [](C& c, T v) { c.controls.pitch.set(v); }, "Pitch", 0.0, 0.0, 1.0 },
        { "fMix", [](C& c, T v) { c.controls.mix.set(v); }, "Mix", 0.43, 0.0, 1.0, "%" },
        { "fDelay", nullptr, "Time", 300.0, 1.0, 2000.0, "ms" },
        { "fFdbk", [](C& c, T v) { c.controls.feedback.set(v); }, "Feedback", 0.5, 0.0, 0.9, "%" },
        { "fLoCut", [](C& c, T v) { c.controls.loCut.set(v); }, "LowCut", 20.0, 20.0, 2000.0, "Hz" },
        { "fHiCut", [](C& c, T v) { c.controls.hiCut.set(v); }, "HighCut", 11225.0, 200.0, 20000.0, "Hz" },
        { "fLevel", [](C& c, T v) { c.controls.level.set(v); }, "Level", 0.909, 0.0, 1.0 },
        { "fWidth", [](C& c, T v) { c.controls.width.set(v); }, "Width", 1.0, -1.0, 1.0 },
        { "iMode", [](C& c, T v) { c.controls.mode.set(vorkModeByte(v)); }, "Interval", 0, 0, 27 },
        { "iSync", nullptr, "Sync", 0, 0, 1 },
        { "iTails", nullptr, "Tails", 0, 0, 1 },
        { "iSyncIndex", nullptr, "SyncIndex", 10, 0, 16 },
        { "fTempo", nullptr, "Tempo", 120.0, 40.0, 240.0 },
    };
    return rows;
}

// The template bodies live in this source file, so other sources can link only against the float
// and double versions created here.
template struct VORK_PitchDelaySettings<float>;
template struct VORK_PitchDelaySettings<double>;
template struct VORK_PitchDelayEngine<float>;
template struct VORK_PitchDelayEngine<double>;
template struct VORK_PitchDelayControls<float>;
template struct VORK_PitchDelayControls<double>;
template class VORK_PitchDelay<float>;
template class VORK_PitchDelay<double>;
