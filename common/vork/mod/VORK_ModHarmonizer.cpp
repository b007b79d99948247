/*
 * A two-voice harmoniser shifts the input by scale-aware intervals. Each voice reads a short ring
 * of the low-passed input with a tap that drifts at the shift's rate; splice() makes it jump to a
 * matching stretch of the wave before it leaves its zone, and the old and new taps crossfade. The
 * length of voice A's jumps, checked against a peak-counting tracker, gives the period, from which
 * noteStep() finds the note and picks each voice's multiplier from its scale table. VORK_SmartHarm
 * turns controls into engine settings: update() configures the engine for a new rate before it
 * derives anything that depends on buffer lengths.
 */
#include "common/vork/mod/VORK_ModHarmonizer.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include "common/vork/core/VORK_Lfo.h"
#include "common/vork/pitch/VORK_PitchSections.h"
#include <algorithm>
#include <cmath>
#include <limits>

// Index 0 is E, while the engine's note number counts from C; that is the reason for the offset of
// 4 in noteStep() and learn().
const char* const vorkHarmKeyTexts[12] = { "E", "F", "F#", "G", "G#", "A", "A#", "B", "C", "C#", "D", "D#" };
// The order must match the rows of vorkHarmScales, since one index selects both.
const char* const vorkHarmScaleTexts[15] = { "Maj",   "Min",   "Mel Mn",  "Harm Mn", "Dori",
                                             "Phryg", "Lydi",  "Mixo",    "Locri",   "Dim",
                                             "Whole", "Dom 7", "Dim Whl", "Pent Mj", "Pent Mn" };

// Semitones above the key that belong to each scale.
const std::uint8_t vorkHarmScales[15][12] = {
    { 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1 }, { 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0 },
    { 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0, 1 }, { 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1 },
    { 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0 }, { 1, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0 },
    { 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1 }, { 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0 },
    { 1, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0 }, { 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1 },
    { 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0 }, { 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0 },
    { 1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 1, 0 }, { 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0 },
    { 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0 },
};

// The last column scales a major interval's shift down to the minor one: a third is 2^(4/12) - 1 =
// 0.2599, and times 0.72794 that is 0.1892, three semitones. The "Low" rows sound the same scale
// degree an octave lower, so the third becomes -8 semitones while its degree is still judged by a
// size of 4.
const VORK_HarmInterval vorkHarmIntervals[14] = {
    { "2nd", 2, 2, 0, 0.48556f },
    { "3rd", 4, 4, 1, 0.72794f },
    { "4th", 5, 5, 2, 0.0f },
    { "5th", 7, 7, 3, 0.0f },
    { "6th", 9, 9, 4, 0.86155f },
    { "7th", 11, 11, 5, 0.88065f },
    { "Oct", 12, 12, 6, 0.0f },
    { "7th Low", -1, -11, 5, 1.94387f },
    { "6th Low", -3, -9, 4, 1.29664f },
    { "5th Low", -5, -7, 3, 0.0f },
    { "4th Low", -7, -5, 2, 0.0f },
    { "3rd Low", -8, -4, 1, 1.09555f },
    { "2nd Low", -10, -2, 0, 1.07179f },
    { "Oct Down", -12, -12, -1, 0.0f },
};

namespace
{
// The period of this pitch, Q samples, sets the scale of the ring, the crossfade and the jump
// distances.
constexpr float lowestPitch = 60.0f;

std::uint64_t ringLength(float fs) noexcept
{
    // Eight of the longest periods: 6400 samples plus one at 48 kHz.
    return vorkNearestCount(8.0 / lowestPitch * static_cast<double>(fs)) + 1;
}
std::uint64_t voiceLineLength(float fs) noexcept
{
    return vorkNearestCount(2.01 * static_cast<double>(fs)) + 1;
}
std::uint64_t dryLineLength(float fs) noexcept
{
    // Long enough for the 17 ms by which update() may hold back the dry signal.
    return vorkNearestCount(0.02 * static_cast<double>(fs)) + 1;
}

void clearLine(VORK_DelayLine<float>& line) noexcept
{
    std::fill(line.buffer.begin(), line.buffer.end(), 0.0f);
    line.position = 0;
}

// The fade is put in its finished state with both delays equal, so that the line does not fade in
// from a delay set before the reset.
void clearFading(VORK_CrossfadeDelay<float>& line, std::uint64_t delay) noexcept
{
    clearLine(line);
    line.fadePosition = 1.0f;
    line.targetDelay = line.currentDelay = delay;
    line.crossfadeReader = &VORK_CrossfadeDelay<float>::readSteady;
}

void configureFading(VORK_CrossfadeDelay<float>& line, float fs, std::uint64_t length)
{
    VORK_CrossfadeDelayConfig<float> config;
    config.sampleRate = fs;
    config.length = length;
    config.fadeTime = 0.2f;
    VORK_CrossfadeDelay<float>::configure(line, config);
}

// The value is truncated, not rounded, then limited: with a highest index of 11, 3.9 gives 3, -5
// gives 0 and 20 gives 11.
std::uint8_t clampedIndex(float v, int highest) noexcept
{
    const float t = std::trunc(v);
    return static_cast<std::uint8_t>(t < 0.0f ? 0 : (t > static_cast<float>(highest) ? highest : static_cast<int>(t)));
}
}   // namespace

// ---------------------------------------------------------------- engine

void VORK_HarmEngine::configure(float sampleRate)
{
    fs = sampleRate;
    // At 48 kHz Q is 800 samples; the examples below use that rate.
    Q = fs / lowestPitch;
    VORK_DelayLineConfig<float> ring;
    ring.sampleRate = fs;
    ring.length = ringLength(fs);
    ring.mode = std::uint8_t(1);
    VORK_DelayLine<float>::configure(inputRing, ring);
    ring.mode = std::uint8_t(0);
    // The same config serves a second line, so its flags are raised again to make configure() act
    // on them.
    ring.length.changed = ring.mode.changed = true;
    VORK_DelayLine<float>::configure(analysisRing, ring);
    for (auto& v : voices)
        configureFading(v.line, fs, voiceLineLength(fs));
    auto design = VORK_FilterBlock<float>::lowPass(fs, 10000.0f, 0.7071f, 1.0f);
    VORK_FilterBlock<float>::update(lowpass[0], design, 1);
    // The second section copies the first one's coefficients, giving two identical 10 kHz stages;
    // the filter memories are then cleared.
    lowpass[1] = lowpass[0];
    lowpass[0].w1 = lowpass[0].w2 = lowpass[1].w1 = lowpass[1].w2 = 0.0f;
    VORK_WindowedSincFilterConfig<float> sincConfig;
    sincConfig.sampleRate = fs;
    sincConfig.cutoff = 1000.0f;
    sincConfig.taps = std::uint64_t(40);
    VORK_WindowedSincFilter<float>::update(sinc, sincConfig);
    VORK_EnvelopeSettings<float> env;
    env.sampleRate = fs;
    env.attackMs = 1.0f;
    env.releaseMs = 500.0f;
    VORK_EnvelopeCoefs<float>::compute(normaliser, env);
    // The crossfade is one longest period long, and at least 2 so that the table always has
    // distinct ends.
    W = static_cast<int>(vorkNearestCount(static_cast<double>(Q)));
    W = std::max(W, 2);
    // A rising half of a raised cosine, with exact 0 and 1 at its ends. The extra entry at W lets
    // fade() interpolate up to the end.
    fadeGain.assign(static_cast<std::size_t>(W) + 1, 0.0f);
    for (int k = 1; k < W; ++k)
        fadeGain[static_cast<std::size_t>(k)] =
            0.5f * (1.0f - std::cos(6.2831855f * static_cast<float>(k - 1) / static_cast<float>(2 * W - 1)));
    fadeGain[static_cast<std::size_t>(W)] = 1.0f;
    // The jump search covers 500 lags and compares 300 samples, visiting them in steps of a
    // quarter millisecond to limit the work.
    searchRange = 0.625f * Q;
    searchLength = 0.375f * Q;
    searchStep = fs > 8000.0f ? std::max(1, static_cast<int>(0.00025f * fs)) : 1;
    // An upward voice drifts towards the newest sample and jumps at 801 to somewhere from 1101 to
    // 1601. A downward voice drifts away and jumps above 1300 to somewhere from 301 to 801. The
    // ring's 6401 samples hold these zones and the stretch compared beyond them.
    lowerBound = Q + 1.0f;
    upperBound = 1.625f * Q;
    farStart = 2.0f * Q + 1.0f;
    a.position = a.previous = b.position = b.previous = Q + 2.0f;
    // the running extremes would grow above 48048 Hz with a factor above 1
    decay = std::min(fs * 2.08125e-5f, 1.0f);
    // The tracker accepts periods between 200 and about 590 samples. The span is wider than an
    // octave, so doubling a short period brings it inside.
    largestPeriod = 0.01229f * fs;
    smallestPeriod = 0.004167f * fs;
    octaveReference = 0.015737029f * fs;
    restartCount = 0.000625f * fs;
    onsetWindow = 0.046f * fs;
    silenceLimit = 0.02f * fs;
    holdLength = 0.25f * fs;
    configureFading(dryLine, fs, dryLineLength(fs));
    // Set before reset() below, which places the dry line's fade at this delay.
    dryDelay = 1;
    VORK_EnvelopeSettings<float> follower;
    follower.sampleRate = fs;
    follower.attackMs = 10.0f;
    follower.releaseMs = 100.0f;
    VORK_EnvelopeCoefs<float>::compute(inputLevel, follower);
    // a new rate starts from a quiet detector, as a new instance does
    previousInput = peak = threshold = 0.0f;
    gate = 1;
    note = 0;
    reset();
}

// Only A's jumps feed the pitch estimate in splice(). The stored index leads from A and B back to
// the user's voices, whose detune, multipliers and output line belong to voice 0 or 1. With equal
// magnitudes the second voice becomes A.
void VORK_HarmEngine::setShifts(float r1, float r2) noexcept
{
    // A carries the larger shift
    const bool firstIsA = std::fabs(r1) > std::fabs(r2);
    a.shift = firstIsA ? r1 : r2;
    a.index = firstIsA ? 0 : 1;
    b.shift = firstIsA ? r2 : r1;
    b.index = firstIsA ? 1 : 0;
}

// Fills one factor per semitone above the key: 1 keeps the interval's full size, the correction
// narrows it where the scale calls for the smaller form.
void VORK_HarmEngine::computeMultipliers(const std::uint8_t* row, int v) noexcept
{
    auto& o = voices[v];
    const int n = std::abs(o.size);
    for (int i = 0; i < 12; ++i)
    {
        // Fourths, fifths and octaves have no second form here, so they stay fixed whatever the
        // scale.
        if (n == 12 || n == 5 || n == 7)
        {
            o.multipliers[i] = 1.0f;
            continue;
        }
        if (row[i] == 0)
        {
            // A note outside the scale borrows the factor of the semitone below it, which the
            // rising loop has already filled.
            o.multipliers[i] = i > 0 ? o.multipliers[i - 1] : 1.0f;
            continue;
        }
        float m = 1.0f;
        int counted = 0;
        // Walks up the scale, skips the interval's inner degrees and measures the distance to the
        // next one. For a third in the major scale the key itself finds its target 4 semitones up
        // and keeps 1; the second degree finds it 3 up, less than 4, and takes the correction. A
        // scale with too few notes, such as a pentatonic with a seventh, ends the loop with 1.
        for (int d = 1; d <= 12; ++d)
            if (row[(i + d) % 12] != 0)
            {
                if (counted == o.degrees)
                {
                    m = d < n ? o.correction : 1.0f;
                    break;
                }
                ++counted;
            }
        o.multipliers[i] = m;
    }
}

// The tap positions, the note and the onset threshold survive a reset; line contents, fades,
// multipliers and the period search start again.
void VORK_HarmEngine::reset() noexcept
{
    clearLine(inputRing);
    clearLine(analysisRing);
    clearLine(sinc.history);
    for (auto& o : voices)
        clearFading(o.line, o.delay);
    for (auto& s : lowpass)
        s.w1 = s.w2 = 0.0f;
    normaliser.level = 0.0f;
    for (auto* v : { &a, &b })
    {
        v->phase = v->increment = v->span = 0.0f;
        // Zero marks a multiplier not yet chosen; runVoice() plays it as 1 until noteStep() sets
        // one.
        v->multiplier = v->glide = 0.0f;
    }
    highest = lowest = 0.0f;
    crossing = crossings = counting = 0;
    count = candidate = period = inUse = 0.0f;
    accepted = false;
    estimate = 1.0f;
    target = 1;
    nearSilence = window = hold = 0.0f;
    firstFrame = true;
    learnedKey = 0.0f;
    clearFading(dryLine, dryDelay);
    inputLevel.level = 0.0f;
}

// Fractions are dropped and the delay is held inside the ring, so the searches may ask for
// positions past its end.
float VORK_HarmEngine::analysisAt(float d) const noexcept
{
    const auto last = static_cast<float>(analysisRing.length() - 1);
    return analysisRing.at(static_cast<std::uint64_t>(std::clamp(d, 0.0f, last)));
}

float VORK_HarmEngine::fade(float t) const noexcept
{
    const float x = std::clamp(t, 0.0f, static_cast<float>(W));
    const auto i = static_cast<std::size_t>(x);
    // The table's last entry is returned directly, since interpolating there would read one entry
    // beyond it.
    if (i >= static_cast<std::size_t>(W))
        return fadeGain[static_cast<std::size_t>(W)];
    const float f = x - static_cast<float>(i);
    return fadeGain[i] + (fadeGain[i + 1] - fadeGain[i]) * f;
}

float VORK_HarmEngine::processFrame(float x) noexcept
{
    // The line is advanced before it is read, so a delay of 1 means the newest sample; that is why
    // 1 stands for no delay in update().
    dryLine.write(x);
    dryLine.advance();
    const float dry = dryLine.read(dryDelay);
    inputLevel.follow(x);
    const float wet = processVoices(x);
    return wet * gains.wet + dry * gains.dry;
}

// Plays one frame of a voice and moves its tap. Jumps are made by splice(), which sets the phase
// to 0 and leaves the old tap in previous.
float VORK_HarmEngine::runVoice(voice& v) noexcept
{
    const float m = v.multiplier == 0.0f ? 1.0f : v.multiplier;
    // within the knob's travel (0..1): the taps stay inside the ring
    const float det = 0.95f + 0.1f * std::clamp(voices[v.index].detune, 0.0f, 1.0f);
    const float step = m * v.shift * det;
    float out;
    if (v.phase >= 0.0f && v.phase < static_cast<float>(W))
    {
        // The fade is timed to end when the old tap has travelled about the length of the jump: a
        // shift of 0.26 and a span of 400 give an increment of 0.52, so 800 table steps take about
        // 1540 frames. Very small shifts or an empty span fade at one step per frame instead.
        v.increment = (v.shift > 0.1f || v.shift < -0.05f) && v.span > 0.0f
                          ? static_cast<float>(W) * std::fabs(v.shift) / v.span
                          : 1.0f;
        out = fade(v.phase) * vorkPitch::readClamped(inputRing, v.position)
              + fade(static_cast<float>(W - 1) - v.phase) * vorkPitch::readClamped(inputRing, v.previous);
        v.phase += v.increment;
        // The old tap keeps moving at the same rate, so that its pitch holds while it fades out.
        v.previous = std::max(v.previous - step, 0.0f);
    }
    else
        out = vorkPitch::readClamped(inputRing, v.position);
    v.position = std::max(v.position - step, 0.0f);
    return out;
}

// The lag of least difference: a grid at the search step, then the grid's neighbours one
// sample apart and a V through the best three, which puts the jump between samples (the
// grid alone leaves pitch errors of several cents).
template <typename Cost>
float VORK_HarmEngine::bestLag(Cost&& cost) const noexcept
{
    const float range = std::ceil(searchRange);
    const auto e = static_cast<float>(searchStep);
    // A cost counts only if it is below the best so far, so ties keep the shorter lag, and a cost
    // that never compares lower leaves the lag at 0.
    float best = std::numeric_limits<float>::infinity(), at = 0.0f;
    for (float sigma = 0.0f; sigma < range; sigma += e)
        if (const float c = cost(sigma); c < best)
        {
            best = c;
            at = sigma;
        }
    const float coarse = at;
    // The grid points either side were visited already, so this covers only the samples between
    // them: with a step of 12 and a best of 48, lags 37 to 59.
    for (float sigma = std::max(coarse - e + 1.0f, 0.0f); sigma <= coarse + e - 1.0f && sigma < range; sigma += 1.0f)
        if (const float c = cost(sigma); c < best)
        {
            best = c;
            at = sigma;
        }
    if (at >= 1.0f && at + 1.0f < range)
    {
        const float below = cost(at - 1.0f), above = cost(at + 1.0f);
        // The steeper side gives the V's slope. With a best of 0, 3 below and 1 above, the lag
        // moves by (3 - 1) / (2 * 3) = 0.33 towards the smaller neighbour. A flat trio has no rise
        // and would divide by zero.
        const float rise = std::max(below, above) - best;
        if (rise > 0.0f)
            at += std::clamp((below - above) / (2.0f * rise), -0.5f, 0.5f);
    }
    return at;
}

// Tests whether the voice's tap has reached the end of its zone and moves it if so. The sign of
// the shift decides which end matters, so at most one of the two branches runs.
bool VORK_HarmEngine::splice(voice& v) noexcept
{
    const float length = std::ceil(searchLength);
    const auto e = static_cast<float>(searchStep);
    bool shrunk = false, grown = false;
    if (v.position <= lowerBound && v.shift > 0.0f)
    {
        v.phase = 0.0f;
        const float base = farStart - searchRange;
        const float from = v.position;
        const float sigma = bestLag([&](float s) {
            // Sums the differences between the wave behind the present tap and the wave behind
            // each candidate, in the level-normalised analysis ring.
            float sum = 0.0f;
            for (float kappa = 0.0f; kappa < length; kappa += e)
                sum += std::fabs(analysisAt(kappa + from) - analysisAt(base + s + kappa));
            return sum;
        });
        // The old position has to be saved before it is overwritten; the crossfade and the span
        // both need it.
        v.previous = v.position;
        v.position = base + sigma;
        v.span = v.position - v.previous;
        shrunk = true;
    }
    if (v.position > upperBound && v.shift < 0.0f)
    {
        v.phase = 0.0f;
        const float from = v.position;
        const float sigma = bestLag([&](float s) {
            float sum = 0.0f;
            // Downward jumps compare the ring that is actually heard, running towards newer
            // samples from both points.
            for (float kappa = 0.0f; kappa < length; kappa += e)
                sum += std::fabs(vorkPitch::readClamped(inputRing, std::max(from - kappa, 0.0f))
                                 - vorkPitch::readClamped(inputRing, std::max(Q + 1.0f - s - kappa, 0.0f)));
            return sum;
        });
        v.previous = v.position;
        v.position = Q + 1.0f - sigma;
        v.span = v.previous - v.position;
        grown = true;
    }
    if (! shrunk && ! grown)
        return false;
    if (&v == &a && v.span > 0.0f)
    {
        if (inUse == 0.0f)
            inUse = std::trunc(v.span);
        // A jump spans some number of periods, so dividing by that count gives a finer period than
        // the tracker's whole samples. The count is rounded to 1/24 and is at least 0.5: a span of
        // 450 over 220 gives 49/24, and so an estimate of 220.4. During an onset an upward jump
        // uses the tracker's period as it is.
        const float h = inUse > 0.0f ? std::trunc(std::max(v.span / inUse, 0.5f) * 24.0f + 0.5f) / 24.0f : 1.0f;
        estimate = shrunk && gate == 0 ? inUse : v.span / h;
    }
    return true;
}

// One frame of both voices. The taps are read before the rings advance; jumps, onset and pitch
// tracking follow, so their results are first heard in the next frame.
float VORK_HarmEngine::processVoices(float x) noexcept
{
    if (firstFrame)
    {
        // Both taps start from the same place, so that the voices read the same stretch of input
        // after a reset.
        b.position = a.position;
        b.previous = a.previous;
        b.phase = a.phase;
        b.increment = a.increment;
        b.span = a.span;
        firstFrame = false;
    }
    const float y = lowpass[1].process(lowpass[0].process(x));
    inputRing.write(y);
    const float p = sinc.process(y);
    const float level = normaliser.follow(p);
    // Dividing by the followed level makes the match and the peak counting independent of
    // loudness; a zero level writes silence instead of dividing by it.
    analysisRing.write(level > 0.0f ? p / level : 0.0f);
    const float outA = runVoice(a);
    const float outB = runVoice(b);
    // The outputs go back to the user's order, since each voice has its own delay and the level
    // control belongs to the second.
    const float out1 = a.index == 0 ? outA : outB;
    const float out2 = a.index == 0 ? outB : outA;
    auto& v1 = voices[0].line;
    auto& v2 = voices[1].line;
    v1.write(out1);
    v2.write(out2);
    v1.advance();
    v2.advance();
    const float u1 = v1.read(voices[0].delay);
    const float u2 = v2.read(voices[1].delay);
    const float wet = 0.5f * u1 + 0.5f * level2 * u2;
    inputRing.advance();
    analysisRing.advance();
    splice(a);
    splice(b);
    onset(x);
    track();
    return wet;
}

// Detects a new note from rising input. The result is a 250 ms hold, during which the gate is 0
// and further onsets are ignored.
void VORK_HarmEngine::onset(float x) noexcept
{
    const float o = x > 0.01f ? x - previousInput : 0.0f;
    previousInput = x;
    const float activity = 0.005f * std::fabs(x) + o;
    peak = std::max(peak, activity);
    nearSilence = std::fabs(x) < 0.01f ? nearSilence + 1.0f : 0.0f;
    window -= 1.0f;
    if (window < 0.0f)
    {
        window = onsetWindow;
        // Each 46 ms window sets the next threshold from its own peak: about 2.8 dB above it, or
        // only 1 dB after 20 ms near silence, when a soft attack should still register.
        threshold = peak * (nearSilence > silenceLimit ? 1.12202f : 1.38038f);
        peak = 0.0f;
    }
    if (activity > threshold && hold == 0.0f)
    {
        gate = 0;
        hold = holdLength;
        threshold = o;
        crossing = 1;
        crossings = 1;
        accepted = true;
        count = restartCount;
        target = 1;
        counting = 1;
    }
    hold -= 1.0f;
    if (hold < 0.0f)
    {
        // With no hold running the counter goes to -1 and is put back to 0 on each frame. The
        // exact zero matters, because the onset test compares with it.
        gate = 1;
        hold = 0.0f;
    }
}

// Measures the period by counting peaks of the normalised signal. A new peak counts only after the
// signal has dipped under 0.9 of its lowest level, which keeps ripple near a peak from counting
// twice.
void VORK_HarmEngine::track() noexcept
{
    const float z = analysisAt(100.0f);   // 99 frames before the newest
    highest = std::max(highest, z);
    lowest = std::min(lowest, z);
    if (z > 0.9f * highest && crossing != 1)
    {
        crossing = 1;
        counting = 1;
        // The target doubles at each hit, so the candidate is the time of 1, 2 or 4 periods: its
        // octave may be wrong but its note is not. At 48 kHz a 440 Hz tone ends with four periods,
        // about 436 samples.
        if (++crossings == target)
        {
            candidate = count;
            target *= 2;
        }
    }
    if (z < 0.9f * lowest)
        crossing = 0;
    count += static_cast<float>(counting);
    // A round ends once its count passes the largest period. A candidate that is too short leaves
    // the previous period in place.
    if (count > largestPeriod)
    {
        candidate = std::min(candidate, largestPeriod);
        if (candidate > smallestPeriod)
        {
            period = candidate;
            accepted = true;
        }
        // Starting from -1, the next peak only brings the number to 0 and restarts the clock, so
        // the time is measured from peak to peak.
        crossings = -1;
        count = 0.0f;
        crossing = 1;
        counting = 0;
        noteStep();
        target = 1;
    }
    highest *= decay;
    lowest *= decay;
    // An onset can raise this flag before a period has been found; inUse is then 0, and splice()
    // falls back on the length of its own jump.
    if (accepted)
        inUse = period;
}

// Turns the period estimate into a note from 0 to 11 and moves both multipliers one glide step;
// track() calls it once per round.
void VORK_HarmEngine::noteStep() noexcept
{
    // Zero or infinity would never reach the octave range, and the loops below would not end.
    if (estimate > 0.0f && std::isfinite(estimate))
    {
        while (estimate < octaveReference)
            estimate *= 2.0f;
        while (estimate > 2.0f * octaveReference)
            estimate *= 0.5f;
        // the note curve is laid out for 48 kHz periods
        const float h = estimate * 48000.0f / fs;
        // The folded period of an E, 1165 samples at 48 kHz, gives 9.81 - 37.30 + 31.86 = 4.38 and
        // so note 4. The clamp holds the results at the octave's edges.
        note = std::clamp(static_cast<int>(7.23082667e-6f * h * h - 0.0320141f * h + 31.86054f), 0, 11);
    }
    // Semitones above the key: note 4 with key 0, both E, gives 24 mod 12 = 0. The added multiple
    // of 12 keeps the index from going negative.
    const int i = ((20 - key + note) % 12 + 12) % 12;
    for (auto* v : { &a, &b })
    {
        const float t = voices[v->index].multipliers[i];
        if (t > 0.1f)
            v->multiplier = t;
        // The glide coefficient is the weight of the previous value: 0 switches at once, and
        // values near 1 approach the new multiplier over many rounds.
        v->multiplier = (1.0f - glideCoef) * v->multiplier + glideCoef * v->glide;
        v->glide = v->multiplier;
    }
}

// Takes the last detected note as the key, counted from 1 so that 0 can mean none: note 0, a C,
// gives 8 + 1 = 9. Below about -50 dB of input level nothing is learned.
void VORK_HarmEngine::learn() noexcept
{
    int x = note - 4;
    while (x < 0)
        x += 12;
    if (inputLevel.level > 0.003162f)
        learnedKey = static_cast<float>(x + 1);
}

// ---------------------------------------------------------------- core

VORK_SmartHarm::VORK_SmartHarm()
{
    initialiseBase();
    declareParameters(parameterTable());
    listAsWhole("fTempo");
    // each choice's text is listed after its index and read through getText
    static constexpr const char* texts[][3] = { { "iKey", "sKey", "E" },
                                                { "iScale", "sScale", "Maj" },
                                                { "iPitch1", "sPitch1", "3rd" },
                                                { "iPitch2", "sPitch2", "5th" } };
    for (const auto& [index, name, text] : texts)
    {
        // Looked up afresh for each text, because the insertion invalidates earlier iterators.
        // parameterTable() must declare each of these index names.
        const auto at = std::find_if(parameters.begin(), parameters.end(),
                                     [index](const ParameterInfo& p) { return p.name == index; });
        parameters.insert(at + 1, { name, text, text, 0.0, 1.0 });
    }
    update(1);
    update(1);
}

bool VORK_SmartHarm::needsUpdate() noexcept
{
    auto& c = controls;
    return c.sampleRate.changed
           || vorkFirstMoved(c.scale, c.interval1, c.interval2, c.detune1, c.detune2, c.key, c.mix, c.glide, c.delay1,
                             c.delay2, c.level2);
}

// The order matters: the rate branch builds the buffers and flags the controls that depend on
// them, and the delay section at the end limits its values by those buffers' lengths.
void VORK_SmartHarm::update(std::uint64_t period)
{
    auto& c = controls;
    auto& e = engine;
    if (c.sampleRate.changed)
    {
        vorkTakeOver(c.sampleRate, c.mix, c.level2);
        VORK_MixLaw<float>::startEqualPower(e.gains, c.mixLaw, c.sampleRate.current, c.mix.current);
        e.configure(c.sampleRate.current);
        e.level2 = c.level2.current;
        c.scale.changed = c.interval1.changed = c.interval2.changed = c.detune1.changed = c.detune2.changed = true;
        c.key.changed = c.glide.changed = c.delay1.changed = c.delay2.changed = true;
        c.coefs.period = 0;
    }
    const float fs = c.sampleRate.current;
    if (period != 0 && c.coefs.period != period)
        VORK_SmoothingCoefs<float>::compute(c.coefs, fs, period, 0.125f);
    if (c.scale.changed)
    {
        e.scale = c.scale.target;
        c.interval1.changed = c.interval2.changed = true;
    }
    // Evaluated before the flags are consumed. A new scale changes both voices' tables, so it
    // counts as a change of both intervals.
    const bool tables = c.scale.changed || c.interval1.changed || c.interval2.changed;
    if (tables)
    {
        vorkTakeOver(c.scale, c.interval1, c.interval2);
        const std::uint8_t picks[2] = { c.interval1.current, c.interval2.current };
        for (int v = 0; v < 2; ++v)
        {
            const auto& iv = vorkHarmIntervals[picks[v]];
            e.voices[v].size = iv.size;
            e.voices[v].degrees = iv.degrees;
            e.voices[v].correction = iv.correction;
            e.computeMultipliers(vorkHarmScales[c.scale.current], v);
        }
        // The shift is the playback ratio minus 1, which is the tap's drift per frame: +4
        // semitones give about 0.26 and -12 give -0.5.
        const auto ratio = [](int s) { return std::pow(1.0594631f, static_cast<float>(s)) - 1.0f; };
        e.setShifts(ratio(vorkHarmIntervals[picks[0]].shift), ratio(vorkHarmIntervals[picks[1]].shift));
    }
    if (vorkStepGlide(c.coefs, c.mix))
    {
        c.mixLaw.mix.set(c.mix.current);
        VORK_MixLaw<float>::update(e.gains, c.mixLaw, period);
    }
    if (vorkStepGlide(c.coefs, c.level2))
        e.level2 = c.level2.current;
    if (c.key.changed)
    {
        c.key.takeOver();
        e.learnedKey = 0.0f;
        e.key = c.key.current;
    }
    if (c.detune1.changed)
    {
        c.detune1.takeOver();
        e.voices[0].detune = c.detune1.current;
    }
    if (c.detune2.changed)
    {
        c.detune2.takeOver();
        e.voices[1].detune = c.detune2.current;
    }
    if (c.glide.changed)
    {
        c.glide.takeOver();
        // The knob's end gives log10(8.77), about 0.94. The result is kept below 1, because a
        // weight of 1 would hold the multiplier at its old value for good.
        const float k = std::log10(1.0f + 7.77f * std::max(c.glide.current, 0.0f));
        e.glideCoef = k >= 1.0f ? 0.9999999f : k;
    }
    bool delays = false;
    const auto toSamples = [fs, &e](VORK_WatchedValue<float>& ms, int v) {
        ms.takeOver();
        // the voice lines hold 2.01 s
        const float t = std::clamp(ms.current, 0.0f, 2000.0f);
        // The taps already work roughly one lowest period behind the input, so 17 ms come off the
        // set delay. At 48 kHz, 100 ms becomes 4800 + 1 - 816 = 3985 samples, and anything up to
        // 17 ms becomes the minimum of 1.
        const float d = std::trunc(std::trunc(t) * 0.001f * fs + 1.0f - std::trunc(0.017f * fs));
        e.voices[v].delay = std::min(static_cast<std::uint64_t>(std::max(d, 1.0f)), e.voices[v].line.length() - 1);
    };
    if (c.delay1.changed)
    {
        toSamples(c.delay1, 0);
        delays = true;
    }
    if (c.delay2.changed)
    {
        toSamples(c.delay2, 1);
        delays = true;
    }
    if (delays)
        e.dryDelay = e.voices[0].delay > 1 || e.voices[1].delay > 1
                         ? 1
                         : std::min(static_cast<std::uint64_t>(std::trunc(0.017f * fs)), e.dryLine.length() - 1);
}

// One beat lasts 60000 / tempo ms, 500 at 120, and is scaled by the division. A negative index
// turns into a large unsigned number and so picks entry 16, as any index above 16 does; a tempo of
// 0 ends at the 2 s limit.
float VORK_SmartHarm::syncedDelay(int index) const noexcept
{
    const auto i = static_cast<std::uint32_t>(index);
    const float ms = (60000.0f / tempo) * VORK_SyncDivisions[i < 16u ? i : 16u];
    return std::isfinite(ms) ? std::clamp(ms, 0.0f, 2000.0f) : 2000.0f;
}

void VORK_SmartHarm::prepareAt(float fs)
{
    // the buffers get their room here, not at the control tick
    engine.inputRing.reserve(ringLength(fs));
    engine.analysisRing.reserve(ringLength(fs));
    engine.dryLine.reserve(dryLineLength(fs));
    for (auto& v : engine.voices)
        v.line.reserve(voiceLineLength(fs));
    // The table needs W + 1 entries; the margin also covers the minimum W of 2.
    engine.fadeGain.reserve(static_cast<std::size_t>(vorkNearestCount(fs / lowestPitch)) + 3);
    update(4);
    clearState();
}

// The free value is stored even while sync is on, so that switching sync off brings it back.
void VORK_SmartHarm::setFreeDelay(int voice, float value) noexcept
{
    (voice == 0 ? freeDelay1 : freeDelay2) = value;
    if (! syncOn)
        (voice == 0 ? controls.delay1 : controls.delay2).set(value);
}

void VORK_SmartHarm::setSyncIndex(int voice, float value) noexcept
{
    // Converting a float outside the int range is undefined, so such values, and NaN, which fails
    // the comparison, become -1.
    const int index = std::fabs(value) < 2.0e9f ? static_cast<int>(value) : -1;
    (voice == 0 ? syncIndex1 : syncIndex2) = index;
    if (syncOn)
        (voice == 0 ? controls.delay1 : controls.delay2).set(syncedDelay(index));
}

// Builds a row for a listed choice. The highest index is both the knob's upper end and the clamp,
// so the stored value can index its text table directly.
template <auto control, auto text, int highest>
constexpr VORK_KnobOf<VORK_SmartHarm> VORK_SmartHarm::choiceRow(const char* name, const char* label,
                                                                double defaultValue)
{
    return { name,
             [](VORK_SmartHarm& c, float v) {
                 (c.controls.*control).set(clampedIndex(v, highest));
                 // Copied from the target, because the current value follows only when update()
                 // runs, and the displayed text should not wait for that.
                 c.*text = (c.controls.*control).target;
             },
             label,
             defaultValue,
             0,
             highest };
}

VORK_KnobTable<VORK_SmartHarm> VORK_SmartHarm::parameterTable()
{
    using C = VORK_SmartHarm;
    // Delay and sync rows go through the core's setters, which decide whether the free or the
    // synced time reaches the engine; the level row stores a linear gain, so 0 dB becomes 1.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fMix", [](C& c, float v) { c.controls.mix.set(v); }, "Mix", 0.4, 0.0, 1.0, "%" },
        { "fPitch2Vol",   // at most +40 dB
          [](C& c, float v) { c.controls.level2.set(std::pow(10.0f, std::min(v, 40.0f) * 0.05f)); }, "Voice2Level", 0.0,
          -60.0, 12.0, "dB" },
        { "fDetune1", [](C& c, float v) { c.controls.detune1.set(v); }, "Detune", 0.5, 0.0, 1.0 },
        { "fDetune2", [](C& c, float v) { c.controls.detune2.set(v); }, "Detune2", 0.5, 0.0, 1.0 },
        { "fGlide", [](C& c, float v) { c.controls.glide.set(v); }, "Glide", 0.0, 0.0, 1.0 },
        { "fDelay1", [](C& c, float v) { c.setFreeDelay(0, v); }, "Delay1", 0.0, 0.0, 2000.0, "ms" },
        { "fDelay2", [](C& c, float v) { c.setFreeDelay(1, v); }, "Delay2", 0.0, 0.0, 2000.0, "ms" },
        choiceRow<&VORK_HarmControls::key, &C::keyText, 11>("iKey", "Key", 0),
        choiceRow<&VORK_HarmControls::scale, &C::scaleText, 14>("iScale", "Scale", 0),
        choiceRow<&VORK_HarmControls::interval1, &C::pitch1Text, 13>("iPitch1", "Voice1", 1),
        choiceRow<&VORK_HarmControls::interval2, &C::pitch2Text, 13>("iPitch2", "Voice2", 3),
        { "iLearn",
          [](C& c, float v) {
              // only the learn step runs here: the rest of the update waits for the audio thread
              if (v != 0.0f)
              {
                  c.engine.learn();
                  // the learned key counts from 1: it names the key text learnedKey - 1
                  if (c.engine.learnedKey > 0.0f)
                      c.keyText = std::clamp(static_cast<int>(c.engine.learnedKey) - 1, 0, 11);
              }
          },
          "Learn", 0, 0, 1 },
        { "iSync",
          [](C& c, float v) {
              // The switch must be set first, since it selects which pair of delays is passed on
              // below.
              c.syncOn = v != 0.0f;
              c.controls.delay1.set(c.syncOn ? c.syncedDelay(c.syncIndex1) : c.freeDelay1);
              c.controls.delay2.set(c.syncOn ? c.syncedDelay(c.syncIndex2) : c.freeDelay2);
          },
          "Sync", 0, 0, 1 },
        { "iSyncIndex_1", [](C& c, float v) { c.setSyncIndex(0, v); }, "SyncIndex_1", 10, 0, 16 },
        { "iSyncIndex_2", [](C& c, float v) { c.setSyncIndex(1, v); }, "SyncIndex_2", 10, 0, 16 },
        { "fTempo",
          [](C& c, float v) {
              c.tempo = v;
              if (c.syncOn)
              {
                  c.controls.delay1.set(c.syncedDelay(c.syncIndex1));
                  c.controls.delay2.set(c.syncedDelay(c.syncIndex2));
              }
          },
          "Tempo", 120, 40, 240 },
    };
    return rows;
}

// Answers for the four text entries that the constructor inserts after their index rows; for
// another name the text is emptied and the result is false.
bool VORK_SmartHarm::getText(const juce::String& name, juce::String& text)
{
    if (name == "sKey")
        text = vorkHarmKeyTexts[keyText];
    else if (name == "sScale")
        text = vorkHarmScaleTexts[scaleText];
    else if (name == "sPitch1")
        text = vorkHarmIntervals[pitch1Text].text;
    else if (name == "sPitch2")
        text = vorkHarmIntervals[pitch2Text].text;
    else
    {
        text = {};
        return false;
    }
    return true;
}
