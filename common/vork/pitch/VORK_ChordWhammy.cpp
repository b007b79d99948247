/*
 * Makes a pitch-shifted copy of the mono input by reading delay lines at moving positions, and
 * mixes it with the dry signal. Control values pass through updateControls into the settings, and
 * applySettings turns those into coefficients, lengths and read positions that processFrame uses
 * sample by sample. A changed sample rate has to come first: it sizes the lines, and until then
 * processSample returns zero. The shifted output is filtered and fed back into the delay ahead of
 * the shifter, so each sample depends on the one before. The right channel gets its configuration
 * from the left one through copyToRight.
 */
#include "common/vork/pitch/VORK_ChordWhammy.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include "common/vork/pitch/VORK_PitchSections.h"
#include "common/vork/pitch/VORK_PitchShifter.h"
#include "common/vork/pitch/VORK_Whammy.h"
#include <algorithm>
#include <cmath>

const VORK_ChordWhammyIntervalRow& vorkChordWhammyInterval(double semitones) noexcept
{
    // Times are in seconds and become samples in applyInterval; jumpOffset is in samples already,
    // and the scales and grain factors are plain multipliers. The last row doubles as the
    // fallback, so a new row belongs above it.
    static constexpr VORK_ChordWhammyIntervalRow rows[] = {
        { 24, 0.125, 0.25, 0.125, 0.03438, 0.005, 0.02427, -3, 0.994, 3.1, 4000, 2000, 500, vorkPitch::rootHalf, 1 },
        { 12, 0.25, 0.5, 0.25, 0.02083, 0.005, 0.02427, -1, 0.2485, 0.75, 6000, 2400, 1200, vorkPitch::rootHalf, 1 },
        { 7, 0.25, 0.5, 0.25, 0.01042, 0.005, 0.01603, -0.33333, 0.2485, 0.5, 7000, 2247, 1500, vorkPitch::rootHalf,
          1 },
        { 5, 0.25, 0.5, 0.25, 0.01042, 0.005, 0.01603, -0.5, 0.2485, 0.5, 7000, 2000, 1500, vorkPitch::rootHalf, 1 },
        { -2, 0.75, 1, 0.125, 0.005, 0.0025, 0.02427, 0.125, 0.994, 1, 8000, 1336, 1500, vorkPitch::rootHalf, 1 },
        { -5, 0.75, 1, 0.125, 0.005, 0.0025, 0.02427, 0.25, 0.994, 1, 8000, 1124, 1500, vorkPitch::rootHalf, 1 },
        { -7, 0.75, 1, 0.25, 0.005, 0.0025, 0.02427, 0.33333, 0.994, 1, 8000, 1001, 1500, vorkPitch::rootHalf, 1 },
        { -12, 0.5, 0.3333, 0.125, 0.005, 0.0025, 0.02427, 0.5, 0.994, 1, 8000, 750, 1500, vorkPitch::rootHalf, 1 },
        { -24, 0.5, 0.3333, 0.125, 0.005, 0.0025, 0.02435, 0.75, 0.994, 1, 8000, 375, 1500, vorkPitch::rootHalf, 1 },
        { -36, 0.5, 0.25, 0.25, 0.005, 0.00125, 0.02427, 1.66666, 0.994, 1.25, 8000, 188, 1500, 1, 0.5 },
    };
    // Exact comparison works because each listed interval is a whole number that float and double
    // both hold exactly. An interval of 3, for example, matches nothing and gets the -36 row.
    for (const auto& r : rows)
        if (r.interval == semitones)
            return r;
    return rows[std::size(rows) - 1];
}

namespace
{
using vorkPitch::clampDelay;
using vorkPitch::clearCrossfade;
using vorkPitch::configureCrossfade;
using vorkPitch::hand;
using vorkPitch::readClamped;
using vorkPitch::takeCrossfade;
using vorkPitch::trunc32;
}   // namespace

// ---------------------------------------------------------------- controls

template <typename T>
ChordWhammyControls<T>::ChordWhammyControls()
{
    mixLaw = VORK_MixLaw<T>::equalPowerAt(T(0), T(0.5));
    // From here on just the current values are overwritten; targets and changed flags stay as the
    // member initialisers left them.
    sampleRate.current = T(0);
    mode.current = 1;
    offset.current = T(0.2);
    mix.current = T(0.4);
    // the feedback starts at 1 and glides down to its target after construction
    feedback.current = T(1);
}

// Asks the outer controls; the nested settings are derived from them in updateControls and carry
// changed flags of their own.
template <typename T>
bool ChordWhammyControls<T>::anyChanged() noexcept
{
    return vorkFirstMoved(sampleRate, mode, pitch, mix, delayMs, offset, feedback, highCut);
}

// ---------------------------------------------------------------- channel

template <typename T>
void ChordWhammyChannel<T>::initEmpty() noexcept
{
    clearState();
}

// Removes what earlier sound left behind but keeps coefficients, gains, read positions and buffer
// sizes, so no redesign is needed afterwards. The dry delay is not covered; clearSides empties it
// separately.
template <typename T>
void ChordWhammyChannel<T>::clearState() noexcept
{
    for (auto* line : { &sourceLine, &bandLine, &detectorLine, &detectorFir.history })
    {
        std::fill(line->buffer.begin(), line->buffer.end(), T(0));
        line->position = 0;
    }
    clearCrossfade(feedbackDelay);
    for (auto& s : inputFilters)
        s.w1 = s.w2 = T(0);
    // The arrays decay to pointers in this list and lose their size, hence the fixed count of
    // four, which must match both declarations.
    for (auto* group : { voiceAFilters, bandFilters })
        for (int i = 0; i < 4; ++i)
            group[i].w1 = group[i].w2 = T(0);
    for (auto& s : sumFilters)
        s.w1 = s.w2 = T(0);
    for (auto& s : feedbackFilters)
        s.w1 = s.w2 = T(0);
    pedalSmoother.s = T(0);
    detectorEnvelope.level = T(0);
    // Phase 0 puts both voices inside a crossfade, and a jump of 0 is shorter than the window, so
    // the next processSample derives both jumps from the splice length.
    phaseA = jumpA = phaseB = jumpB = T(0);
    attack.clear();
    prevSteady = T(0);
    detector.clear();
    voiceAOut = voiceBOut = attackPhase = prevAttackPhase = feedbackSignal = T(0);
    jumpsLeft = 0;
    grainLengthA = grainLengthB = phaseStepB = phaseStepA = T(1);
}

// Takes over lines, coefficients, lengths and read positions, while splice phases, jumps and the
// attack detector stay the channel's own. Gains, dry path and mode fade are left to copyToRight. A
// new configuration field has to be added here or the right channel keeps its old value.
template <typename T>
void ChordWhammyChannel<T>::copySettingsFrom(const ChordWhammyChannel& o)
{
    if (this == &o)
        return;
    sourceLine = o.sourceLine;
    bandLine = o.bandLine;
    detectorLine = o.detectorLine;
    takeCrossfade(feedbackDelay, o.feedbackDelay);
    vorkPitch::copyCoefficients(inputFilters, o.inputFilters, 2);
    vorkPitch::copyCoefficients(voiceAFilters, o.voiceAFilters, 4);
    vorkPitch::copyCoefficients(bandFilters, o.bandFilters, 4);
    vorkPitch::copyCoefficients(sumFilters, o.sumFilters, 2);
    vorkPitch::copyCoefficients(feedbackFilters, o.feedbackFilters, 3);
    // The coefficients are copied one by one so that the smoother's state s is not overwritten and
    // the pedal blend does not jump.
    pedalSmoother.a1 = o.pedalSmoother.a1;
    pedalSmoother.b0 = o.pedalSmoother.b0;
    pedalSmoother.b1 = o.pedalSmoother.b1;
    vorkPitch::copyEnvelope(detectorEnvelope, o.detectorEnvelope);
    vorkPitch::copyTables(detectorFir, window, windowReader, o.detectorFir, o.window, o.windowReader);
    thresholdScale = o.thresholdScale;
    peakWindow = o.peakWindow;
    attackLength = o.attackLength;
    readA = o.readA;
    readAOld = o.readAOld;
    readB = o.readB;
    readBOld = o.readBOld;
    readStep = o.readStep;
    appliedInterval = o.appliedInterval;
    configuredInterval = o.configuredInterval;
    minReadA = o.minReadA;
    minReadB = o.minReadB;
    decimationWeight = o.decimationWeight;
    lagStep = o.lagStep;
    grainFactorHeld = o.grainFactorHeld;
    grainFactorFree = o.grainFactorFree;
    grainFactorB = o.grainFactorB;
    attackRead = o.attackRead;
    attackReadStart = o.attackReadStart;
    attackRateScale = o.attackRateScale;
    fallbackSplice = o.fallbackSplice;
    jumpOffset = o.jumpOffset;
    jumpBScale = o.jumpBScale;
    minLag = o.minLag;
    spliceLength = o.spliceLength;
    feedbackGain = o.feedbackGain;
    pedalAmount = o.pedalAmount;
    pedalShape = o.pedalShape;
    attackRate = o.attackRate;
    maxDelay = o.maxDelay;
    defaultReadOld = o.defaultReadOld;
    defaultReadNew = o.defaultReadNew;
    feedbackDelaySamples = o.feedbackDelaySamples;
    decimationReload = o.decimationReload;
    detector.ringIndex = o.detector.ringIndex;
    analysisReload = o.analysisReload;
}

// Loads the row of appliedInterval and redesigns the filters that depend on it. It needs the
// sample rate and lowest frequency already taken over. For 12 semitones at 48000 Hz,
// attackReadStart is 0.02083 * 48000, about 1000 samples, and fallbackSplice about 1165.
template <typename T>
void ChordWhammyChannel<T>::applyInterval(ChordWhammySettings<T>& s)
{
    const auto& row = vorkChordWhammyInterval(static_cast<double>(appliedInterval));
    const T fs = s.sampleRate.current;
    // One period of the lowest frequency plus a sample: 48000 / 100 + 1 = 481. With the
    // 12-semitone row's minRead of 0.75 the read heads get a margin of 360.75 samples.
    const T base = fs / s.lowestFrequency.current + T(1);
    grainFactorHeld = static_cast<T>(row.grainFactorHeld);
    grainFactorFree = static_cast<T>(row.grainFactorFree);
    grainFactorB = static_cast<T>(row.grainFactorB);
    attackReadStart = static_cast<T>(row.attackReadStart) * fs;
    attackRateScale = static_cast<T>(row.attackRateScale) * fs;
    fallbackSplice = static_cast<T>(row.fallbackSplice) * fs;
    jumpOffset = static_cast<T>(row.jumpOffset);
    jumpBScale = static_cast<T>(row.jumpBScale);
    minReadA = minReadB = static_cast<T>(row.minRead) * base;
    vorkPitch::designPair(sumFilters, s.sumFilter, fs, 0, static_cast<T>(row.sumLowPass));
    // Each pass designs two neighbouring sections, 0 and 1, then 2 and 3, so the two passes fill a
    // group of four.
    for (int i = 0; i < 2; ++i)
    {
        vorkPitch::designPair(voiceAFilters + 2 * i, s.voiceAFilter[i], fs, 0, static_cast<T>(row.voiceALowPass));
        vorkPitch::designPair(bandFilters + 2 * i, s.bandFilter[i], fs, 1, static_cast<T>(row.bandHighPass),
                              static_cast<T>(row.bandQ), static_cast<T>(row.bandGain));
    }
}

// Applies whatever is marked as changed and may be called repeatedly in one control pass. The rate
// block stands first because it raises the flags of the blocks below it, which then run in the
// same call.
template <typename T>
void ChordWhammyChannel<T>::applySettings(ChordWhammySettings<T>& s)
{
    if (s.sampleRate.changed)
    {
        s.sampleRate.takeOver();
        s.lowestFrequency.takeOver();
        const T fs = s.sampleRate.current;
        const T L = s.lowestFrequency.current;
        // At 48000 Hz and 100 Hz this gives 32 * 480 + 1 = 15361 samples, about twice the maxDelay
        // of 7500 set below, so the clamped read positions fit.
        const auto length = vorkNearestCount(static_cast<double>(T(32) * fs / L)) + 1;
        vorkPitch::configureLine(sourceLine, fs, length, 1);
        vorkPitch::configureLine(bandLine, fs, length, 1);
        vorkPitch::configureLine(detectorLine, fs, length, 0);
        configureCrossfade(feedbackDelay, fs, T(2.01));
        vorkPitch::designPair(inputFilters, s.inputFilter, fs, 0, T(10000));
        // First designs at a neutral 1500 Hz; applyInterval replaces them with the row's
        // frequencies when an interval is loaded.
        for (int i = 0; i < 2; ++i)
        {
            vorkPitch::designPair(voiceAFilters + 2 * i, s.voiceAFilter[i], fs, 0, T(1500));
            vorkPitch::designPair(bandFilters + 2 * i, s.bandFilter[i], fs, 1, T(1500));
        }
        vorkPitch::designPair(feedbackFilters, s.feedbackLowpass, fs, 0, s.highCut.current);
        VORK_FilterBlock<T> hp(fs, 1, T(80), T(0), T(vorkPitch::rootHalf), T(1));
        feedbackFilters[2].w1 = feedbackFilters[2].w2 = T(0);
        VORK_FilterBlock<T>::update(feedbackFilters[2], hp, 1);
        VORK_FirstOrderBlock<T> sb;
        sb.sampleRate = VORK_WatchedValue<T>(fs);
        sb.mode = VORK_WatchedValue<std::uint8_t>(0);
        sb.frequency = VORK_WatchedValue<T>(T(5));
        sb.outputGain = VORK_WatchedValue<T>(T(1));
        VORK_FirstOrderBlock<T>::init(pedalSmoother, sb);
        pedalSmoother.s = T(0);
        vorkPitch::buildFade(window, windowReader, fs, vorkNearestCount(static_cast<double>(fs / L)));
        vorkPitch::buildDetectorFir(detectorFir, fs);
        vorkPitch::buildEnvelope(detectorEnvelope, fs, T(1), T(500));

        thresholdScale = T(1.78);
        peakWindow = T(0.08) * fs;
        attackLength = T(0.021) * fs;
        maxDelay = T(0.15625) * fs;
        // A starting value, 1875 samples at 48000 Hz, used until the correlation delivers a lag.
        // processSample falls back to the same quarter of maxDelay if the length becomes NaN.
        spliceLength = maxDelay / T(4);
        minLag = T(0.033) * fs;
        // Starting read positions, 4400 and 2600 samples at 48000 Hz. They are kept as defaults
        // too, because processSample restores them after a NaN.
        readA = readB = defaultReadNew = fs * T(11) / T(120);
        readAOld = readBOld = defaultReadOld = fs * T(13) / T(240);
        // the attack voice of a new build starts from nothing, as in a new channel
        attackRead = attackRate = T(0);
        analysisReload = trunc32(T(0.05) * fs);
        detector.ringIndex = detector.lagCount - 1;
        // These three values belong together: the reload is the lag step minus one and the weight
        // is one over the step. 48000 Hz still gets 3, 0.25 and 4, while 96000 Hz gets 7, 0.125
        // and 8. Change them as a set.
        const bool high = fs > T(48000);
        decimationReload = high ? 7 : 3;
        decimationWeight = high ? T(0.125) : T(0.25);
        lagStep = high ? T(8) : T(4);
        s.ratio.changed = true;
        s.feedback.changed = true;
        // Zero stands for no interval loaded, so any other appliedInterval differs from it and the
        // ratio block below reads its row.
        configuredInterval = T(0);
    }
    if (s.feedback.changed)
    {
        s.feedback.takeOver();
        feedbackGain = s.feedback.current;
    }
    // A high cut of 0 leaves both low-pass sections as they are. Otherwise the frequency is marked
    // as changed only when it differs, and the second section copies the first, which makes the
    // pair a steeper cascade.
    if (s.highCut.current != T(0))
    {
        auto& f = s.feedbackLowpass.frequency;
        if (f.target != s.highCut.current || f.current != s.highCut.current)
        {
            f.target = f.current = s.highCut.current;
            f.changed = true;
        }
        VORK_FilterBlock<T>::update(feedbackFilters[0], s.feedbackLowpass, 1);
        VORK_FilterBlock<T>::copyCoefficients(feedbackFilters[1], feedbackFilters[0]);
    }
    if (s.ratio.changed)
    {
        s.ratio.takeOver();
        // far outside the intervals' 0.125..4 the read positions would outrun the lines
        const T r = std::isfinite(s.ratio.current) ? std::clamp(s.ratio.current, T(0), T(16)) : T(1);
        // The change of read delay per sample. An octave up has ratio 2 and step 1, so the head
        // moves one sample nearer to the input each sample; an octave down has ratio 0.5 and step
        // -0.5, and the head falls behind.
        readStep = r - T(1);
        // Moving the pedal alters the ratio but not the interval, so the row lookup and filter
        // designs are skipped then. This sits inside the ratio block: with the ratio resting at 1,
        // a new interval's row waits until the ratio next changes.
        if (appliedInterval != configuredInterval)
            applyInterval(s);
        configuredInterval = appliedInterval;
    }
}

// One control pass. The order matters: the rebuild sets the rate that later blocks scale by, and
// the mode must land before the pedal block turns the interval into a ratio. The period is the
// glide step length handed to the smoothing coefficients.
template <typename T>
void ChordWhammyChannel<T>::updateControls(ChordWhammyControls<T>& c, std::uint64_t period)
{
    if (c.sampleRate.changed)
    {
        c.sampleRate.takeOver();
        const T fs = c.sampleRate.current;
        c.settings = ChordWhammySettings<T> {};
        c.settings.sampleRate = VORK_WatchedValue<T>(fs);
        c.settings.lowestFrequency = VORK_WatchedValue<T>(T(100));
        initEmpty();
        // a rebuild configures the interval of the mode in force, whatever came before
        if (c.mode.changed)
        {
            c.mode.takeOver();
            interval = static_cast<T>(vorkWhammyRange(c.mode.current));
        }
        // Has to be set before applySettings, which compares it with the configured interval to
        // decide whether to load a row.
        appliedInterval = interval;
        applySettings(c.settings);
        c.mix.takeOver();
        VORK_MixGains<T> g;
        VORK_MixLaw<T>::startEqualPower(g, c.mixLaw, fs, c.mix.current);
        dryGain = g.dry;
        wetGain = g.wet;
        configureCrossfade(dryDelay, fs, T(0.02));
        dryDelaySamples = 1;
        modeDip.settle();
        // The rebuild replaced the settings with defaults, so these flags make the blocks below
        // derive them again from the controls.
        c.pitch.changed = c.mix.changed = c.delayMs.changed = c.feedback.changed = c.highCut.changed = true;
    }
    if (c.coefs.period != period)
        VORK_SmoothingCoefs<T>::compute(c.coefs, c.sampleRate.current, period, T(0.125));
    // The changed flag is tested first, so an unmoved mode starts no fade. While the fade runs the
    // flag stays up and the old interval keeps sounding; the new one is taken on the pass that
    // finds the wet path silent.
    if (c.mode.changed && modeDip.silent(T(0.01) * c.sampleRate.current))
    {
        c.mode.takeOver();
        interval = static_cast<T>(vorkWhammyRange(c.mode.current));
        c.pitch.changed = true;
        modeDip.fadeIn(T(0.05) * c.sampleRate.current);
    }
    if (c.pitch.changed || c.offset.changed)
    {
        c.pitch.takeOver();
        c.offset.takeOver();
        const T p = c.pitch.current;
        // the sweep divides by 1 - offset: an offset at or past the toe counts as 0.99
        const T o = c.offset.current >= T(1) ? T(0.99) : c.offset.current;
        appliedInterval = interval;
        T t = T(0), ratio = T(1);
        if (p > o)
        {
            // a pedal past the toe holds the full interval
            t = std::min((p - o) / (T(1) - o), T(1));
            // With offset 0.2 and pedal 0.6, t is 0.4 / 0.8 = 0.5. An interval of 12 then gives 6
            // semitones, a ratio of about 1.414 and a read step of 0.414. At or below the offset t
            // stays 0 and the ratio 1.
            ratio = vorkSemitoneRatio(interval * t);
        }
        if (c.settings.ratio.target != ratio || c.settings.ratio.current != ratio)
        {
            c.settings.ratio.target = c.settings.ratio.current = ratio;
            c.settings.ratio.changed = true;
        }
        applySettings(c.settings);
        pedalAmount = t;
        // A curve from 0 to 1 that lags behind the pedal, about 0.333 at t = 0.5. It scales the
        // offset added to voice A's old read position at a splice.
        pedalShape = T(0.6668) * t * t + T(0.3332) * t;
    }
    if (vorkStepGlide(c.coefs, c.mix))
    {
        hand(c.mixLaw.mix, c.mix.current);
        mixValue = c.mix.current;
        VORK_MixGains<T> g { dryGain, wetGain };
        VORK_MixLaw<T>::update(g, c.mixLaw, period);
        dryGain = g.dry;
        wetGain = g.wet;
    }
    if (vorkStepGlide(c.coefs, c.feedback))
    {
        hand(c.settings.feedback, c.feedback.current);
        applySettings(c.settings);
    }
    if (vorkStepGlide(c.coefs, c.highCut))
    {
        hand(c.settings.highCut, c.highCut.current);
        applySettings(c.settings);
    }
    if (c.delayMs.changed)
    {
        c.delayMs.takeOver();
        const T fs = c.sampleRate.current;
        // a delay the feedback line cannot hold is clamped to it
        const T ms = std::clamp(std::isfinite(c.delayMs.current) ? c.delayMs.current : T(0), T(0), T(2010));
        const auto d = static_cast<T>(trunc32(ms));
        const std::int32_t lat = trunc32(T(0.017) * fs);
        // The 17 ms in lat come off the requested delay. At 48000 Hz lat is 816, so 300 ms gives
        // about 14400 + 1 - 816 = 13585 samples, and a request of 0 gives -815, which is raised to
        // 1.
        const std::int32_t n = trunc32(d * T(0.001) * fs + T(1) - static_cast<T>(lat));
        const std::uint64_t longest = feedbackDelay.length() > 1 ? feedbackDelay.length() - 1 : 1;
        feedbackDelaySamples = std::min<std::uint64_t>(n < 1 ? 1u : static_cast<std::uint64_t>(n), longest);
        // With the feedback delay at its minimum of 1, the dry signal is held back by the 17 ms
        // instead; with a longer one it gets the shortest delay.
        dryDelaySamples = feedbackDelaySamples > 1 ? 1u : static_cast<std::uint64_t>(std::max(lat, 1));
        if (dryDelay.length() > 1)
            dryDelaySamples = std::min<std::uint64_t>(dryDelaySamples, dryDelay.length() - 1);
    }
}

// Averages the inputs to mono and mixes both paths. The mode fade multiplies the wet output after
// processSample, so the dry signal and the feedback loop carry on while an interval changes.
template <typename T>
T ChordWhammyChannel<T>::processFrame(T a, T b) noexcept
{
    const T m = (a + b) * T(0.5);
    T dry = m;
    if (dryDelay.length() > 1)
    {
        dryDelay.write(m);
        dryDelay.advance();
        dry = dryDelay.read(dryDelaySamples);
    }
    const T wet = processSample(m) * modeDip.next();
    return wet * wetGain + dry * dryGain;
}

// Runs the shifter for one sample: write the lines, update the detectors, read voices A and B,
// blend in the attack voice, filter, store the feedback. The lengths are checked first because an
// unbuilt channel has no buffers to write to.
template <typename T>
T ChordWhammyChannel<T>::processSample(T m) noexcept
{
    if (sourceLine.length() < 2 || feedbackDelay.length() < 2 || windowReader.length() < 2)
        return T(0);
    const T W = static_cast<T>(window.table.size());
    // Each read position is computed from its previous value, so a NaN would never leave by
    // itself.
    vorkPitch::restoreIfNan(defaultReadNew, readA, readB);
    vorkPitch::restoreIfNan(defaultReadOld, readAOld, readBOld);
    vorkPitch::restoreIfNan(maxDelay * T(0.25), spliceLength);

    // feedback delay in front of the shifter
    const T v = m + feedbackGain * feedbackSignal;
    feedbackDelay.write(v);
    T y = feedbackDelay.read(feedbackDelaySamples);
    y = inputFilters[1].process(inputFilters[0].process(y));
    sourceLine.write(y);
    T z = y;
    for (auto& s : bandFilters)
        z = s.process(z);
    // Scaling by the pedal on the way in means voice B gets silence at the heel and the full band
    // at the toe.
    bandLine.write(z * pedalAmount);
    detectorLine.write(vorkPitch::normalised(detectorEnvelope, detectorFir.process(y)));

    attack.step(y, peakWindow, thresholdScale, attackLength);
    detector.feed(detectorLine, minLag, decimationWeight, decimationReload);
    // The lag is taken only on samples where an analysis delivers one; in between, the last splice
    // length holds.
    if (T lag = T(0); detector.analyse(lagStep, minLag, analysisReload, lag))
        spliceLength = clampDelay(lag, maxDelay);

    // splices
    const T s = readStep;
    T used = spliceLength;
    // Just after an attack the row's fixed splice length stands in for the measured one. The
    // counter is refilled throughout that time and falls by one per voice A splice, so the shorter
    // held grain factor lasts for the next seven splices before the free one applies.
    if (attack.stable == T(0))
    {
        used = fallbackSplice;
        jumpsLeft = 8;
    }
    // The jump is refreshed once the crossfade is over, which keeps the fade speed steady while it
    // runs. The check below also replaces a jump shorter than the window.
    if (phaseA > W && grainLengthA < readA)
        jumpA = used * T(1.002);
    if (jumpA < W)
        jumpA = used * T(1.002);
    if (jumpB < W)
        jumpB = used * jumpBScale;

    // Crossfade of voice A: the new head rises with the window while the old head falls with its
    // mirror image. Both move on at the same step, so both play the shifted pitch.
    if (phaseA >= T(0) && phaseA < W)
    {
        if (s >= T(-0.05) && s <= T(0.1))
            phaseStepA = T(1);
        else
        {
            T factor = grainFactorHeld;
            if (jumpsLeft <= 0)
            {
                factor = grainFactorFree;
                jumpsLeft = 0;
            }
            grainLengthA = jumpA * factor;
            // The phase crosses W in grainLengthA samples whatever the window size: a jump of 1000
            // with factor 0.25 fades in 250 samples. Near unison the step is fixed at 1 instead.
            phaseStepA = W / grainLengthA;
        }
        readAOld = clampDelay(readAOld, maxDelay);
        voiceAOut = weight(phaseA) * readClamped(sourceLine, readA)
                    + weight(W - T(1) - phaseA) * readClamped(sourceLine, readAOld);
        phaseA += phaseStepA;
        readAOld = std::max(readAOld - s, T(0));
    }
    else
    {
        readA = clampDelay(readA, maxDelay);
        voiceAOut = readClamped(sourceLine, readA);
    }
    T position = readA;
    // Shifting up shrinks the delay, so the head jumps back by jumpA while the old one still has a
    // grain's length to run; shifting down jumps forward once the delay is too long. For 12
    // semitones at 48000 Hz with a 250-sample grain, the limit is 360.75 + 250 = 610.75 samples.
    if ((s > T(0) && readA < minReadA + grainLengthA) || (! (s > T(0)) && readA > jumpA + minReadA))
    {
        // The old head misses the step by s on this sample. For an octave up at the toe the offset
        // is -1, exactly that missing step.
        readAOld = readA + pedalShape * jumpOffset;
        position = s > T(0) ? readAOld + jumpA : readAOld - jumpA;
        --jumpsLeft;
        phaseA = T(0);
        attackPhase = T(0);
    }
    readA = std::max(position - s, T(0));

    // Voice B follows the same scheme on the band line, with its own jump and grain. A jump of 400
    // and factor 0.25 fades over 200 samples, or 100 when shifting up during an attack.
    if (phaseB >= T(0) && phaseB < W)
    {
        if (s > T(0.1) || s < T(-0.05))
        {
            grainLengthB = (s > T(0.1) && attack.stable == T(0)) ? jumpB * grainFactorB : T(2) * jumpB * grainFactorB;
            phaseStepB = W / grainLengthB;
        }
        else
            phaseStepB = T(1);
        readBOld = clampDelay(readBOld, maxDelay);
        readB = clampDelay(readB, maxDelay);
        voiceBOut =
            weight(phaseB) * readClamped(bandLine, readB) + weight(W - T(1) - phaseB) * readClamped(bandLine, readBOld);
        phaseB += phaseStepB;
        readBOld = std::max(readBOld - s, T(0));
    }
    else
    {
        readB = clampDelay(readB, maxDelay);
        voiceBOut = readClamped(bandLine, readB);
    }
    position = readB;
    if ((s > T(0) && readB < minReadB + grainLengthB) || (! (s > T(0)) && readB > jumpB + minReadB))
    {
        readBOld = readB;
        position = s > T(0) ? readB + jumpB : readB - jumpB;
        phaseB = T(0);
        attackPhase = T(0);
    }
    readB = std::max(position - s, T(0));

    // the attack voice
    if (attack.stable < prevSteady)
    {
        attackRead = attackReadStart;
        const T rate = T(1) / (std::fabs(s) * attackRateScale);
        // For an octave up at 48000 Hz the rate is 1 / (1 * 240), about 0.0042, inside the limits.
        // A step of 0 divides to infinity and takes 0.01.
        attackRate = std::isfinite(rate) ? std::clamp(rate, T(0.002), T(0.01)) : T(0.01);
        attackPhase = T(0);
    }
    if (attack.stable == T(0))
    {
        attackRead = std::max(attackRead - s, T(0));
        attackPhase += attackRate;
        // Once the phase has crossed the window, both voices continue from the attack head, with
        // their old heads one jump further back. A splice in either voice resets the phase and
        // delays this.
        if (attackPhase >= T(1) && attackPhase >= W - T(1))
        {
            readA = readB = attackRead;
            readAOld = attackRead + jumpA;
            readBOld = attackRead + jumpB;
            phaseA = phaseB = s > T(0) ? T(0) : W - T(1);
            attackRate = attackPhase = T(0);
            const T step = W / (std::fabs(s) * attackRateScale);
            phaseStepA = phaseStepB = std::isfinite(step) ? step : T(1);
        }
        // The weights use the previous sample's phase, so on the handover sample they are not yet
        // affected by the reset to 0.
        const T wIn = weight(prevAttackPhase);
        const T wOut = weight(W - T(1) - prevAttackPhase);
        voiceAOut = voiceAOut * wOut + readClamped(sourceLine, attackRead) * wIn;
        voiceBOut = voiceBOut * wOut + readClamped(bandLine, attackRead) * wIn;
        prevAttackPhase = attackPhase;
    }
    prevSteady = attack.stable;

    const T ts = pedalSmoother.process(pedalAmount);
    T f = voiceAOut;
    // The sections run even when their output has no weight, so their memories are current when
    // the pedal moves and the blend brings them in.
    for (auto& sec : voiceAFilters)
        f = sec.process(f);
    const T a = (T(1) - ts) * voiceAOut + ts * f;
    const T sum = a + voiceBOut;
    const T g = sumFilters[1].process(sumFilters[0].process(sum));
    // The unfiltered share falls with the cube: 1 at the heel, 0.125 at half travel, 0 at the toe.
    // At the heel the sum filter therefore has no effect on the output.
    const T k3 = (T(1) - pedalAmount) * (T(1) - pedalAmount) * (T(1) - pedalAmount);
    const T out = (T(1) - k3) * g + k3 * sum;
    // Two low-pass sections, then the 80 Hz high-pass, which keeps low rumble and offset from
    // building up over the repeats.
    feedbackSignal = feedbackFilters[2].process(feedbackFilters[1].process(feedbackFilters[0].process(out)));
    // The lines advance last because the reads above count back from the position just written.
    sourceLine.advance();
    bandLine.advance();
    detectorLine.advance();
    feedbackDelay.advance();
    return out;
}

// ---------------------------------------------------------------- core

template <typename T>
VORK_ChordWhammy<T>::VORK_ChordWhammy()
{
    for (auto& c : channels)
        c.initEmpty();
    this->startEngines(0.0f, 0.0f, 2000.0f);
}

template <typename T>
void VORK_ChordWhammy<T>::prepare(T newSampleRate)
{
    const T fs = this->usableRate(newSampleRate);
    // The 4 must equal the reload value in controlTick, since the pedal glide is stepped once per
    // four calls.
    VORK_SmoothingCoefs<T>::compute(pitchCoefs, fs, 4, T(0.125));
    // A prepared core plays as a new one: the pedal glide ends on its target, the high
    // cut too, the feedback starts again from 1 as after construction, and both
    // channels are rebuilt here, where allocating is allowed.
    pitchGlide.takeOver();
    controls.pitch.set(pitchGlide.current);
    controls.highCut.takeOver();
    controls.feedback.current = T(1);
    controls.feedback.stepsLeft = 0;
    // No real period is 0, so the next updateControls recomputes the glide coefficients for the
    // new rate.
    controls.coefs.period = 0;
    clearSides();
    this->rebuildAt(fs);
}

template <typename T>
void VORK_ChordWhammy<T>::clearSides()
{
    for (auto& c : channels)
    {
        c.clearState();
        clearCrossfade(c.dryDelay);
    }
}

// Returns true on one call in four: the counter runs 4, 3, 2, 1 and is reloaded on the call that
// finds it at 1. The glided pedal value is handed to the controls before returning, so the update
// that follows can see it.
template <typename T>
bool VORK_ChordWhammy<T>::controlTick()
{
    if (this->controlCounter-- != 1)
        return false;
    if (vorkStepGlide(pitchCoefs, pitchGlide))
        controls.pitch.set(pitchGlide.current);
    this->controlCounter = 4;
    return true;
}

// Adds what copySettingsFrom leaves out. The mode fade is copied as well, so both sides dip and
// return together.
template <typename T>
void VORK_ChordWhammy<T>::copyToRight()
{
    auto& l = channels[0];
    auto& r = channels[1];
    r.copySettingsFrom(l);
    r.dryGain = l.dryGain;
    r.wetGain = l.wetGain;
    takeCrossfade(r.dryDelay, l.dryDelay);
    r.dryDelaySamples = l.dryDelaySamples;
    r.interval = l.interval;
    r.mixValue = l.mixValue;
    r.modeDip = l.modeDip;
}

template <typename T>
VORK_KnobTable<VORK_ChordWhammy<T>> VORK_ChordWhammy<T>::parameterTable()
{
    using C = VORK_ChordWhammy<T>;
    // The pedal knob sets the glide rather than controls.pitch, which controlTick feeds. Rows with
    // a null setter have no action of their own here; the delay, sync and tempo values reach the
    // delay time through the sync member.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fPitch", [](C& c, T v) { c.pitchGlide.set(v); }, "Pedal", 1.0, 0.0, 1.0 },
        { "fOffset", [](C& c, T v) { c.controls.offset.set(v); }, "Offset", 0.0, 0.0, 1.0 },
        { "fMix", [](C& c, T v) { c.controls.mix.set(v); }, "Mix", 1.0, 0.0, 1.0, "%" },
        { "fDelay", nullptr, "Delay", 0.0, 0.0, 2000.0 },
        { "fFdbk", [](C& c, T v) { c.controls.feedback.set(v); }, "Feedback", 0.0, 0.0, 0.9, "%" },
        { "fFdbkHighCut", [](C& c, T v) { c.controls.highCut.set(v); }, "HighCut", 6000.0, 200.0, 20000.0, "Hz" },
        { "iMode", [](C& c, T v) { c.controls.mode.set(vorkModeByte(v)); }, "Interval", 0, 0, 10 },
        { "iSync", nullptr, "Sync", 0, 0, 1 },
        { "iTails", nullptr, "Tails", 0, 0, 1 },
        { "iSyncIndex", nullptr, "SyncIndex", 10, 0, 16 },
        { "fTempo", nullptr, "Tempo", 120.0, 40.0, 240.0 },
    };
    return rows;
}

// The member definitions live in this source file and the header declares these instantiations
// extern, so another sample type needs a line in both places or it will not link.
template struct ChordWhammyControls<float>;
template struct ChordWhammyControls<double>;
template struct ChordWhammyChannel<float>;
template struct ChordWhammyChannel<double>;
template class VORK_ChordWhammy<float>;
template class VORK_ChordWhammy<double>;
