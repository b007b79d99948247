/*
 * Shifts pitch in two bands, each played through its own pair of crossfaded taps. configure has to
 * run before processSample, which returns 0 while inputLine is shorter than two samples. The low
 * taps read inputLine and are filtered afterwards, while the high band is filtered before it
 * enters highLine, so a new high design is heard only when the taps reach it. The detected period
 * sizes the jumps; while the transient gate is 0 a fixed length replaces it and both bands can be
 * pulled onto one shared delay. The three lines advance together, so a delay means the same moment
 * in each.
 */
#include "common/vork/pitch/VORK_TuneChannel.h"
#include "common/vork/pitch/VORK_PitchSections.h"
#include <algorithm>
#include <cmath>

// Row n sits at index n - 1. A value outside 1 to 12, including 0 and negative ones, gets the last
// row, the one for 12.
const VORK_CapoRow& vorkCapoRow(int semitones) noexcept
{
    static constexpr VORK_CapoRow rows[] = {
        { 7000, 6000, 5000, 0.5, 0.03, 0.125, 0.01042, 0.01603, -0.5, 0.0021 },
        { 7000, 2000, 2000, 0.5, 0.03, 0.125, 0.01042, 0.01603, -0.5, 0.0021 },
        { 7000, 2000, 1500, 0.5, 0.125, 0.25, 0.01042, 0.01603, -0.5, 0.0021 },
        { 7000, 2000, 1500, 0.5, 0.2, 0.4, 0.01042, 0.01603, -0.5, 0.0021 },
        { 7000, 2000, 1500, 0.5, 0.25, 0.5, 0.01042, 0.01603, -0.5, 0.0021 },
        { 7000, 2000, 1500, 0.5, 0.25, 0.5, 0.01042, 0.01603, -0.5, 0.0138 },
        { 7000, 2247, 1500, 0.5, 0.25, 0.5, 0.01042, 0.01603, -0.33333, 0.017 },
        { 7000, 2247, 1500, 0.5, 0.25, 0.5, 0.01042, 0.01603, -0.33333, 0.0202 },
        { 7000, 2247, 1500, 0.5, 0.25, 0.5, 0.01042, 0.01603, -0.33333, 0.0234 },
        { 7000, 2247, 1500, 0.5, 0.25, 0.5, 0.01042, 0.01603, -0.33333, 0.0266 },
        { 7000, 2247, 1500, 0.5, 0.25, 0.5, 0.01042, 0.01603, -0.33333, 0.0298 },
        { 6000, 2400, 1200, 0.75, 0.25, 0.5, 0.02083, 0.02427, -1, 0.033 },
    };
    return semitones >= 1 && semitones <= 12 ? rows[semitones - 1] : rows[11];
}

// Outside -1 to -8 both references are left untouched and the caller keeps the bands it already
// has. A value of -3 reads index 2, which gives 2102 and 2500.
bool vorkDropTuneBands(int semitones, double& lowLowPass, double& highHighPass) noexcept
{
    static constexpr double low[] = { 2360, 2227, 2102, 1984, 1873, 1414, 1235, 1071 };
    static constexpr double high[] = { 2500, 2500, 2500, 2500, 2500, 2000, 1850, 1700 };
    if (semitones > -1 || semitones < -8)
        return false;
    lowLowPass = low[-semitones - 1];
    highHighPass = high[-semitones - 1];
    return true;
}

namespace
{
using vorkPitch::designPair;

template <typename T>
void clearHistory(VORK_BiquadSection<T>& s) noexcept
{
    s.w1 = s.w2 = T(0);
}

template <typename T>
T nearest(T x) noexcept
{
    return std::isfinite(x) ? static_cast<T>(std::lround(x)) : T(0);
}
}   // namespace

// Expects the sample rate to have been taken over already. The bands get only base designs here,
// and for capo k.M, the fade factors and the output filter stay unset until applyRow, so configure
// has to run that before audio is processed.
template <typename T>
void VORK_TuneChannel<T>::rebuild(VORK_TuneSettings<T>& s)
{
    const bool capo = variant == VORK_TuneVariant::capo;
    const T fs = s.sampleRate.current;
    s.minFrequency.takeOver();
    const T fmin = capo ? s.minFrequency.current : T(60);
    k = {};
    k.fs = fs;
    k.W = nearest(fs / fmin);
    k.F = fs / fmin + T(1);
    // Thirty-two periods of the lowest frequency plus one, 25601 samples at 48000 Hz and 60 Hz.
    // The taps are held to k.maxP, 7500 samples at that rate.
    const auto length = static_cast<std::uint64_t>(std::max(T(0), nearest(T(32) * fs / fmin))) + 1;
    vorkPitch::configureLine(inputLine, fs, length, 1);
    vorkPitch::configureLine(highLine, fs, length, 1);
    vorkPitch::configureLine(detectorLine, fs, length, 0);

    const T base = capo ? T(1500) : T(2500);
    designPair(preSections, s.preFilter, fs, 0, T(10000));
    designPair(lowSections, s.lowFilterA, fs, 0, base);
    designPair(lowSections + 2, s.lowFilterB, fs, 0, base);
    designPair(highSections, s.highFilterA, fs, 1, base);
    designPair(highSections + 2, s.highFilterB, fs, 1, base);
    if (! capo)
        designPair(outputSections, s.outputFilter, fs, 0, T(8000));
    else
    {
        VORK_FirstOrderBlock<T> wb;
        wb.sampleRate = VORK_WatchedValue<T>(fs);
        wb.mode = VORK_WatchedValue<std::uint8_t>(0);
        wb.frequency = VORK_WatchedValue<T>(T(5));
        wb.outputGain = VORK_WatchedValue<T>(T(1));
        VORK_FirstOrderBlock<T>::init(weightSection, wb);
    }

    vorkPitch::buildFade(window, fadeTable, fs, static_cast<std::uint64_t>(k.W));
    vorkPitch::buildDetectorFir(detectorFir, fs);
    vorkPitch::buildEnvelope(detectorFollower, fs, T(1), T(500));

    k.maxP = fs * T(0.15625);
    k.dA = fs * T(0.09166667);
    k.dB = fs * T(0.054166667);
    k.L0 = fs * T(0.033);
    k.transientWindow = fs * T(0.08);
    k.transientHold = fs * T(0.021);
    k.searchInterval = static_cast<std::int32_t>(fs * T(0.05));
    k.D = fs <= T(48000) ? 4 : 8;
    k.averageFactor = fs <= T(48000) ? T(0.25) : T(0.125);
    k.lowUpperLimit = capo ? T(0.05) : T(0.1);
    if (! capo)
    {
        k.M = k.F;
        k.kf1 = T(0.75);
        k.kf2 = T(1);
        k.kh = T(0.32);
        k.j = T(0);
        k.highJumpFactor = T(0.994);
        k.S = fs * T(0.003125);
        k.snapSpan = fs * T(0.001);
        k.Pt = fs * T(0.02427);
    }
    // every running value as a fresh channel has it, the taps at their defaults
    const auto keepVariant = variant;
    const auto keepConstants = k;
    reset();
    variant = keepVariant;
    k = keepConstants;
    // reset leaves the period and the taps alone, so they get their defaults here: at 48000 Hz a
    // period of 1875, current taps at 4400 and old taps at 2600. The ring index comes after reset
    // because reset clears the detector.
    period = k.maxP * T(0.25);
    lowTap = highTap = k.dA;
    lowTapOld = highTapOld = k.dB;
    detector.ringIndex = detector.lagCount - 1;
    rebuiltSinceRow = true;
}

// Needs k.F and k.fs from rebuild. The semitones are rounded, so 2.6 picks row 3, and a value that
// is not finite counts as 0. Each path that redesigns the high sections ends in warmHighBand,
// because their old state does not fit the new coefficients.
template <typename T>
void VORK_TuneChannel<T>::applyRow(VORK_TuneSettings<T>& s)
{
    const T fs = k.fs;
    const int st = static_cast<int>(std::lround(std::isfinite(semitones) ? semitones : T(0)));
    if (variant == VORK_TuneVariant::capo)
    {
        const auto& row = vorkCapoRow(st);
        k.M = k.F * static_cast<T>(row.kMin);
        k.kf1 = k.kh = static_cast<T>(row.kf1);
        k.kf2 = static_cast<T>(row.kf2);
        k.j = static_cast<T>(row.j);
        k.highJumpFactor = T(0.2485);
        k.S = fs * static_cast<T>(row.s1);
        k.snapSpan = fs * T(0.005);
        k.Pt = fs * static_cast<T>(row.pt);
        k.L0 = fs * static_cast<T>(row.l0);
        designPair(outputSections, s.outputFilter, fs, 0, static_cast<T>(row.outputLowPass));
        designPair(lowSections, s.lowFilterA, fs, 0, static_cast<T>(row.lowLowPass));
        designPair(lowSections + 2, s.lowFilterB, fs, 0, static_cast<T>(row.lowLowPass));
        designPair(highSections, s.highFilterA, fs, 1, static_cast<T>(row.highHighPass));
        designPair(highSections + 2, s.highFilterB, fs, 1, static_cast<T>(row.highHighPass));
        warmHighBand();
        return;
    }
    double low = 0.0, high = 0.0;
    if (vorkDropTuneBands(st, low, high))
    {
        designPair(lowSections, s.lowFilterA, fs, 0, static_cast<T>(low));
        designPair(lowSections + 2, s.lowFilterB, fs, 0, static_cast<T>(low));
        designPair(highSections, s.highFilterA, fs, 1, static_cast<T>(high));
        designPair(highSections + 2, s.highFilterB, fs, 1, static_cast<T>(high));
        warmHighBand();
    }
}

// The high band feeds its line, whose taps play it up to 0.15 s later, after any fade that
// covers the change: its new design starts from the state it would have reached on the last
// 5 ms of input (kept in the input line), not from rest or from the old design's state (both ring).
template <typename T>
void VORK_TuneChannel<T>::warmHighBand() noexcept
{
    const auto n = std::min<std::uint64_t>(static_cast<std::uint64_t>(nearest(T(0.005) * k.fs)),
                                           inputLine.length() > 1 ? inputLine.length() - 1 : 0);
    for (auto& section : highSections)
        clearHistory(section);
    // Runs from the oldest sample to the newest, 240 of them at 48000 Hz, and drops the results,
    // because only the states left in the sections matter. The counter is unsigned, so the loop
    // stops at 1 and a count of 0 skips it. After a rebuild the line holds zeros and the sections
    // stay at rest.
    for (std::uint64_t i = n; i >= 1; --i)
    {
        T h = inputLine.at(i);
        for (auto& section : highSections)
            h = section.process(h);
    }
}

template <typename T>
void VORK_TuneChannel<T>::configure(VORK_TuneSettings<T>& s, std::uint64_t)
{
    if (s.sampleRate.changed)
    {
        s.sampleRate.takeOver();
        rebuild(s);
        if (variant == VORK_TuneVariant::capo)
            s.ratio.changed = true;
        else
        {
            s.level.changed = true;
            rowPending = true;
        }
    }
    if (variant == VORK_TuneVariant::capo)
    {
        // For capo a change of semitones is noticed only when the ratio is marked as well, so
        // semitones has to be set before this call. The row is applied again after a rebuild even
        // for the same semitones, since rebuild has cleared k and gone back to the base designs.
        if (s.ratio.changed)
        {
            s.ratio.takeOver();
            rateOffset = s.ratio.current - T(1);
            if (semitones != appliedSemitones || rebuiltSinceRow)
            {
                applyRow(s);
                appliedSemitones = semitones;
                rebuiltSinceRow = false;
            }
        }
        return;
    }
    if (rowPending)
    {
        applyRow(s);
        appliedSemitones = semitones;
        rowPending = rebuiltSinceRow = false;
    }
    if (s.level.changed)
    {
        s.level.takeOver();
        // -60 dB at 0 to +6 dB at 1; beyond the knob's travel the gain would overflow
        level = std::pow(T(10), T(3.3) * std::clamp(s.level.current, T(0), T(1)) - T(3));
    }
}

// Clears audio and running state but keeps coefficients, constants, taps, period, rate offset and
// level. The jumps become 0, which is below W, so the next processSample derives them afresh.
template <typename T>
void VORK_TuneChannel<T>::reset() noexcept
{
    for (auto* line : { &inputLine, &highLine, &detectorLine })
        std::fill(line->buffer.begin(), line->buffer.end(), T(0)), line->position = 0;
    for (auto* group : { preSections, outputSections })
        for (int i = 0; i < 2; ++i)
            clearHistory(group[i]);
    for (auto* group : { highSections, lowSections })
        for (int i = 0; i < 4; ++i)
            clearHistory(group[i]);
    weightSection.s = T(0);
    detectorFollower.level = T(0);
    std::fill(detectorFir.history.buffer.begin(), detectorFir.history.buffer.end(), T(0));
    detectorFir.history.position = 0;
    detector.clear();
    transient.clear();
    previousGate = T(0);
    jumpsSinceTransient = 0;
    lowPhase = highPhase = lowJump = highJump = T(0);
    snapDelay = snapStep = snapFade = snapFadeUsed = T(0);
    lowSpeed = highSpeed = lowFadeLength = highFadeLength = T(1);
}

template <typename T>
void VORK_TuneChannel<T>::copyConfiguration(const VORK_TuneChannel& from, bool withTaps)
{
    if (this == &from)
        return;
    // Compared before appliedSemitones is overwritten below, otherwise the two sides would look
    // equal and the high band would not be warmed.
    const bool newBand = appliedSemitones != from.appliedSemitones;
    variant = from.variant;
    inputLine = from.inputLine;
    highLine = from.highLine;
    detectorLine = from.detectorLine;
    vorkPitch::copyCoefficients(preSections, from.preSections, 2);
    vorkPitch::copyCoefficients(highSections, from.highSections, 4);
    vorkPitch::copyCoefficients(lowSections, from.lowSections, 4);
    vorkPitch::copyCoefficients(outputSections, from.outputSections, 2);
    weightSection.a1 = from.weightSection.a1;
    weightSection.b0 = from.weightSection.b0;
    weightSection.b1 = from.weightSection.b1;
    vorkPitch::copyEnvelope(detectorFollower, from.detectorFollower);
    vorkPitch::copyTables(detectorFir, window, fadeTable, from.detectorFir, from.window, from.fadeTable);
    k = from.k;
    if (withTaps)
    {
        lowTap = from.lowTap;
        lowTapOld = from.lowTapOld;
        highTap = from.highTap;
        highTapOld = from.highTapOld;
        period = from.period;
        detector.ringIndex = from.detector.ringIndex;
    }
    rateOffset = from.rateOffset;
    semitones = from.semitones;
    appliedSemitones = from.appliedSemitones;
    level = from.level;
    if (newBand)
        warmHighBand();   // on this side's own input
}

template <typename T>
T VORK_TuneChannel<T>::processSample(T x) noexcept
{
    if (inputLine.length() < 2)
        return T(0);
    const bool capo = variant == VORK_TuneVariant::capo;
    const T W = k.W;
    const T r = rateOffset;
    vorkPitch::restoreIfNan(k.dA, lowTap, highTap);
    vorkPitch::restoreIfNan(k.dB, lowTapOld, highTapOld);
    vorkPitch::restoreIfNan(k.maxP * T(0.25), period);

    const T p = preSections[1].process(preSections[0].process(x));
    inputLine.write(p);
    T h = p;
    for (auto& s : highSections)
        h = s.process(h);
    highLine.write(h);
    detectorLine.write(vorkPitch::normalised(detectorFollower, detectorFir.process(p)));

    transient.step(p, k.transientWindow, T(1.78), k.transientHold, ! capo);
    const T gate = transient.stable;
    detector.feed(detectorLine, k.L0, k.averageFactor, k.D - 1);
    if (T lag = T(0); detector.analyse(static_cast<T>(k.D), k.L0, k.searchInterval, lag))
        period = std::isfinite(lag) ? std::clamp(lag, T(0), k.maxP) : k.maxP * T(0.25);

    T pe = period;
    // The detected period is not used while the gate is 0; the fixed k.Pt stands in for it. The
    // counter is held at 8 for that time, so it starts counting down from there once the gate
    // opens again.
    if (gate == T(0))
    {
        jumpsSinceTransient = 8;
        pe = k.Pt;
    }
    // The jump size is held while a fade runs, so a new period estimate does not shift it midway;
    // it is refreshed after the fade, once the tap lies beyond lowFadeLength. A value under W is
    // replaced at once, whatever the phase.
    if ((lowPhase > W && lowFadeLength < lowTap) || lowJump < W)
        lowJump = pe * T(1.002);
    if (highJump < W)
        highJump = pe * k.highJumpFactor;

    // low taps
    T a;
    if (lowPhase < T(0) || lowPhase >= W)
    {
        lowTap = std::clamp(lowTap, T(0), k.maxP);
        a = vorkPitch::readClamped(inputLine, lowTap);
    }
    else
    {
        if (r > k.lowUpperLimit || r < T(-0.05))
        {
            // Each low jump lowers the counter from 8, so the eighth one after a transient brings
            // it to 0 and from then on kf2 sets the fade. With W = 800, lowJump = 1878.75 and kf1
            // = 0.75 the fade lasts about 1409 samples and the phase moves by about 0.57 per
            // sample; a kf2 of 1 slows that to about 0.43.
            T kk = k.kf1;
            if (jumpsSinceTransient < 1)
            {
                kk = k.kf2;
                jumpsSinceTransient = 0;
            }
            lowFadeLength = lowJump * kk;
            lowSpeed = W / lowFadeLength;
        }
        else
            lowSpeed = T(1);
        if (capo)
            lowSpeed = std::clamp(lowSpeed, T(6720) / k.fs, T(168000) / k.fs);
        lowTapOld = std::clamp(lowTapOld, T(0), k.maxP);
        a = vorkPitch::readClamped(inputLine, lowTapOld) * fade(W - T(1) - lowPhase)
            + vorkPitch::readClamped(inputLine, lowTap) * fade(lowPhase);
        lowPhase += lowSpeed;
        lowTapOld = std::max(T(0), lowTapOld - r);
    }
    T newTap = lowTap;
    // For r > 0 the delay shrinks, so the jump comes while lowFadeLength samples above k.M are
    // still left for the old tap. Otherwise it waits until a jump back still lands above k.M: with
    // k.M = 801, lowJump = 1878.75 and k.j = 0, a tap at 4400 exceeds 2679.75 and moves to
    // 2521.25. Setting snapFade to 0 makes a re-alignment under way start again.
    if ((r > T(0) && lowTap < k.M + lowFadeLength) || (! (r > T(0)) && lowTap > k.M + lowJump))
    {
        const T t = lowTap + k.j;
        lowTapOld = t;
        newTap = r > T(0) ? t + lowJump : t - lowJump;
        --jumpsSinceTransient;
        lowPhase = T(0);
        snapFade = T(0);
    }
    lowTap = std::max(T(0), newTap - r);

    // high taps
    T b;
    if (highPhase < T(0) || highPhase >= W)
    {
        highTap = std::clamp(highTap, T(0), k.maxP);
        b = vorkPitch::readClamped(highLine, highTap);
    }
    else
    {
        // At r above 0.1 the fade is half as long with the gate at 0 as with it at 1: for highJump
        // = 1863.75 and kh = 0.32 about 596 samples against 1193. Downward shifts below -0.05 take
        // the longer one whatever the gate. Between those limits the phase moves by 1 and the fade
        // takes W samples.
        if (r > T(0.1) && gate == T(0))
        {
            highFadeLength = highJump * k.kh;
            highSpeed = W / highFadeLength;
        }
        else if ((r > T(0.1) && gate == T(1)) || r < T(-0.05))
        {
            highFadeLength = T(2) * highJump * k.kh;
            highSpeed = W / highFadeLength;
        }
        else
            highSpeed = T(1);
        highTapOld = std::clamp(highTapOld, T(0), k.maxP);
        b = vorkPitch::readClamped(highLine, highTapOld) * fade(W - T(1) - highPhase)
            + vorkPitch::readClamped(highLine, highTap) * fade(highPhase);
        highPhase += highSpeed;
        highTapOld = std::max(T(0), highTapOld - r);
    }
    T newHigh = highTap;
    if ((r > T(0) && highTap < k.M + highFadeLength) || (! (r > T(0)) && highTap > k.M + highJump))
    {
        highTapOld = highTap;
        newHigh = r > T(0) ? highTap + highJump : highTap - highJump;
        highPhase = T(0);
        snapFade = T(0);
    }
    highTap = std::max(T(0), newHigh - r);

    // re-alignment after a transient
    if (gate < previousGate)
    {
        snapDelay = k.S;
        // With snapSpan = 48 and r = -0.25 the step is 1/12, so the weight reaches 1 in about 12
        // samples. At r = 0 the step is infinite and becomes 0.01; capo also keeps finite steps
        // between 0.002 and 0.01.
        snapStep = T(1) / (std::fabs(r) * k.snapSpan);
        if (capo || ! std::isfinite(snapStep))
            snapStep = std::clamp(std::isfinite(snapStep) ? snapStep : T(0.01), T(0.002), T(0.01));
        snapFade = T(0);
    }
    if (gate == T(0))
    {
        snapDelay = std::max(T(0), snapDelay - r);
        snapFade += snapStep;
        // Without capo snapFade is itself the gain and is complete at 1. For capo it is a position
        // on the fade curve, so it has to travel to W - 1.
        if (snapFade >= T(1) && (! capo || snapFade >= W - T(1)))
        {
            lowTap = highTap = snapDelay;
            lowTapOld = snapDelay + lowJump;
            highTapOld = snapDelay + highJump;
            // For r > 0 a whole crossfade begins at phase 0, coming from old taps that lie one
            // jump further back. Otherwise the phase is put at the last position of the fade, so
            // the moved taps take over almost at once.
            lowPhase = highPhase = r > T(0) ? T(0) : W - T(1);
            snapStep = snapFade = T(0);
            const T speed = W / (std::fabs(r) * k.snapSpan);
            lowSpeed = highSpeed = std::isfinite(speed) ? speed : T(1);
        }
        // Uses the weight stored by the previous sample. When the taps land on snapDelay, a and b
        // have already been read at the former delays, so this sample still needs the former mix;
        // the next one starts from 0 with the moved taps.
        const T u = snapFadeUsed;
        const T gs = capo ? fade(u) : u;
        const T gk = capo ? fade(W - T(1) - u) : T(1) - u;
        a = a * gk + vorkPitch::readClamped(inputLine, snapDelay) * gs;
        b = b * gk + vorkPitch::readClamped(highLine, snapDelay) * gs;
        snapFadeUsed = snapFade;
    }
    previousGate = gate;

    T lowBand = a;
    for (auto& s : lowSections)
        lowBand = s.process(lowBand);
    if (capo)
    {
        // A constant 1 goes through the section, so w depends only on the time since reset cleared
        // its state, not on the audio. At w = 0 the low band is the unfiltered tap signal a, at w
        // = 1 the filtered one.
        const T w = weightSection.process(T(1));
        lowBand = (T(1) - w) * a + w * lowBand;
    }
    T y = outputSections[1].process(outputSections[0].process(lowBand + b));
    inputLine.advance();
    highLine.advance();
    detectorLine.advance();
    return capo ? y : y * level;
}

template struct VORK_TuneChannel<float>;
template struct VORK_TuneChannel<double>;
