// The calibration stages: loop latency, level, and the answer to noise at a ladder of levels.
#include "belvotrix/capture/stages.h"

#include <algorithm>
#include <cmath>

namespace qevTQ
{
// Counts up to 1, zero and negative ones included, give grade 0; above that the grade is one less
// than the count, capped at 4: 3 gives 2, and 5 or more gives 4.
int32_t confidenceGrade(int32_t maxRetries)
{
    if (maxRetries <= 1)
        return 0;
    return std::min(maxRetries - 1, 4);
}

namespace
{
bool stopCommand(const CloningBlock& b)
{
    return b.command == 3 || b.command == 18;
}

// Levels below -9999.9 dB count as silence and give exactly 0, which is the way the first ladder
// level takes. -20 dB gives 0.1.
float linearOf(float db)
{
    return db >= -9999.9f ? std::pow(10.0f, db / 20.0f) : 0.0f;
}

// The 4096-point bin of a requested frequency, or none (frequency 0) for a frequency of 0 or less.
void snapTone(Oscillator& tone, float requested, float rate, float& snapped, int32_t& bin)
{
    // For a frequency of 0 or less only the tone changes: snapped and bin keep what the caller
    // had, so a noise point stays at the 200 Hz and bin 1 of buildNoiseLadder. At 48 kHz the bins
    // are 11.71875 Hz apart, so 1000 Hz becomes bin 85, 996.09375 Hz.
    if (requested > 0.0f)
    {
        const auto s = snapToBin(requested, 4096, rate);
        snapped = s.frequency;
        bin = s.bin;
        tone.frequencyHz = s.frequency;
    }
    else
        tone.frequencyHz = 0.0f;
}

void advanceProgress(float& progress, size_t points)
{
    // n points need n - 1 steps, so 27 points move by 1/26 each. A single point goes straight to
    // 1, which also avoids dividing by zero.
    progress = std::min(1.0f, progress + (points > 1 ? 1.0f / float(points - 1) : 1.0f));
}

// The first level lies so far below the limit in linearOf that an ordinary offset leaves it
// silent. After it the steps narrow from 10 dB to 5 dB to 1 dB.
constexpr std::array<float, 27> ladderLevels { -1000000.0f, -120, -110, -100, -90, -80, -70, -60, -55,
                                               -50,         -45,  -40,  -35,  -30, -25, -20, -15, -10,
                                               -9,          -8,   -7,   -6,   -5,  -4,  -3,  -2,  -1 };
}   // namespace

//==============================================================================
bool StimCap_Latency::prepare(float rate)
{
    sampleRate = rate;
    for (auto& t : tones)
    {
        t.prepare(rate);
        t.mode = Sine;
    }
    resultMs = 1.0f;
    resultSamples = coarseSamples = 0;
    // retune puts each tone on a bin of just this frame size, and with the rectangular window a
    // steady tone on a bin leaves its neighbours almost empty, which tonesDetected relies on. A
    // change of the 1024 must also be made in retune and process.
    analyzer.prepare(rate, 1024, 7);
    preSilence = attemptLimit = int64_t(5.0f * rate);
    // Allocated here so that process only has to write; at 48 kHz this is 240000 + 8192 = 248192
    // samples. heard has the same length because one index serves both.
    played.assign(size_t(attemptLimit + 8192), 0.0f);
    heard.assign(played.size(), 0.0f);
    return true;
}

void StimCap_Latency::reset()
{
    phase = 1;
    silenceCounter = sinceTones = attemptWindow = 0;
    elapsedSilenceMs = 0.0f;
    resultMs = 1.0f;
    resultSamples = coarseSamples = 0;
    attemptLimit = int64_t(5.0f * sampleRate);
    retryCount = 0;
}

// Unlike reset, this keeps the retry count, the tuning and the results found so far, but empties
// the ring, so no sample from before the restart gets into the next frame.
void StimCap_Latency::restart()
{
    phase = 1;
    silenceCounter = sinceTones = attemptWindow = 0;
    attemptLimit = int64_t(5.0f * sampleRate);
    analyzer.ring.clear();
}

// Scales baseFrequency and not the current frequency, so the factors of successive retries do not
// multiply up. At 48 kHz a base of 984.375 Hz (bin 21) times 1.4142135 is about 1392.1 Hz, which
// snaps to bin 30, 1406.25 Hz.
void StimCap_Latency::retune(float factor)
{
    for (size_t i = 0; i < tones.size(); ++i)
    {
        targetFrequency[i] = factor * baseFrequency[i];
        const auto s = snapToBin(targetFrequency[i], 1024, sampleRate);
        toneBin[i] = s.bin;
        tones[i].frequencyHz = s.frequency;
        tones[i].levelDb = settings.levelDb;
        tones[i].mode = Sine;
        tones[i].applySettings();
    }
}

bool StimCap_Latency::start()
{
    for (size_t i = 0; i < tones.size(); ++i)
        baseFrequency[i] = settings.tones[i];
    retune(1.0f);
    // From here on the base is the snapped frequency, so a retry scales what the first attempt
    // really played and not what was requested.
    for (size_t i = 0; i < tones.size(); ++i)
        baseFrequency[i] = tones[i].frequencyHz;
    resultSamples = coarseSamples = 0;
    resultMs = 1.0f;
    silenceCounter = sinceTones = attemptWindow = 0;
    elapsedSilenceMs = 0.0f;
    retryCount = 0;
    analyzer.ring.clear();
    phase = 1;
    return true;
}

// Advances each tone by one sample, so it must be called once per output sample. Several tones
// together can pass full scale, hence the clamp; process records the clamped value as played.
float StimCap_Latency::stimulusSample()
{
    float sum = 0.0f;
    for (auto& t : tones)
        sum += t.renderSample();
    return std::clamp(sum, -1.0f, 1.0f);
}

// True only when each tone's bin holds more than 10 times the mean power of its neighbours up to
// four bins away: a mean of 0.001 asks for more than 0.01. Bin 0 and bins past the end are left
// out.
bool StimCap_Latency::tonesDetected()
{
    const auto& P = analyzer.frame.power;
    const int bins = analyzer.frame.bins;
    for (int k : toneBin)
    {
        double sum = 0;
        int n = 0;
        for (int d = -4; d <= 4; ++d)
            if (d != 0 && k + d >= 1 && k + d < bins)
            {
                sum += P[size_t(k + d)];
                ++n;
            }
        const double mean = n > 0 ? sum / n : P[size_t(k)];
        // The negated comparison makes NaN count as not detected. Silence fails too, since 0 is
        // not greater than 0.
        if (! (double(P[size_t(k)]) > 10.0 * mean))
            return false;
    }
    return true;
}

// Phase 1 is the silence, 2 plays the tones and listens, 3 is finished, 4 has given up and 0 is
// stopped; outside phase 2 the output is zero. The phase can change at any sample, and the rest of
// the block follows the new one.
bool StimCap_Latency::process(CloningBlock& b)
{
    if (stopCommand(b))
        phase = 0;
    constexpr int64_t tail = 4096;   // recorded after the tones showed, for the exact delay
    for (uint32_t i = 0; i < b.numSamples; ++i)
    {
        float out = 0.0f;
        const float x = b.in1[i];
        if (phase == 1)
        {
            if (silenceCounter < preSilence)
            {
                ++silenceCounter;
                elapsedSilenceMs = 1000.0f / sampleRate * float(silenceCounter);
            }
            else
            {
                phase = 2;
                sinceTones = 0;
            }
        }
        if (phase == 2)
        {
            out = stimulusSample();
            // Output and input of the same instant share an index, so a loop delay of d samples
            // shows as heard[n + d] answering played[n]. refineLatency depends on this alignment.
            if (size_t(sinceTones) < played.size())
            {
                played[size_t(sinceTones)] = out;
                heard[size_t(sinceTones)] = x;
            }
            ++sinceTones;
            // Once the tones are found, detection is over, but playing and recording go on for the
            // tail. That gives refineLatency its full 2048-sample window at each shift up to
            // coarseSamples.
            if (coarseSamples > 0)
            {
                if (sinceTones >= int64_t(coarseSamples) + tail)
                    phase = 3;
            }
            else
            {
                analyzer.ring.push(x);
                // Frames do not overlap, as the ring is emptied after each miss. In a run begun by
                // start, tones found in the third frame give coarseSamples = 3072, which is 64 ms
                // at 48 kHz.
                if (analyzer.ring.capturedSinceClear() >= 1024)
                {
                    analyzer.analyseLatest();
                    if (tonesDetected())
                    {
                        coarseSamples = resultSamples = int32_t(sinceTones);
                        resultMs = 1000.0f / sampleRate * float(resultSamples);
                    }
                    else
                    {
                        attemptWindow += 4096;
                        analyzer.ring.clear();
                        if (attemptWindow >= attemptLimit)
                        {
                            // Three tunings are tried, at 1, 1.414 and 2.828 times the base; when
                            // the last one fails too, the stage ends in phase 4 with retryCount at
                            // 3.
                            if (retryCount >= 2)
                            {
                                phase = 4;
                                retryCount = 3;
                            }
                            else
                            {
                                ++retryCount;
                                retune(float(retryCount) * 1.4142135f);
                                // Recording starts over at index 0 without a new silence, so the
                                // first sinceTones entries of played and heard belong to the
                                // current tuning alone.
                                sinceTones = 0;
                                attemptWindow = 0;
                            }
                        }
                    }
                }
            }
        }
        b.out1[i] = out;
    }
    b.status = phase == 3 ? 31 : phase == 4 ? 33 : phase == 0 ? 68 : 30;
    if (phase == 2 && coarseSamples == 0)
        measuredValue = int32_t(sinceTones);
    return true;
}

// The coarse result is only as fine as the detection frames; this replaces it by the delay at
// which the recording best matches the first 2048 played samples. With no coarse result, too short
// a recording or a silent stimulus the results stay as they are.
void StimCap_Latency::refineLatency()
{
    const int64_t C = coarseSamples;
    constexpr int64_t L = 2048;
    const int64_t recorded = std::min<int64_t>(sinceTones, int64_t(played.size()));
    if (C <= 0 || recorded < L)
        return;
    double pp = 0;
    for (int64_t n = 0; n < L; ++n)
        pp += double(played[size_t(n)]) * played[size_t(n)];
    if (! (pp > 0))
        return;
    // The tones repeat every frame, and an amplifier's phase response makes a shifted copy
    // correlate better than the true delay: search only just around where the answer starts
    // (the first sample well above the noise of the first 16, which no round trip is shorter than;
    // the tones glide in, so the threshold is a small part of the peak).
    float peak = 0, noise = 0;
    for (int64_t n = 0; n < recorded; ++n)
        peak = std::max(peak, std::abs(heard[size_t(n)]));
    for (int64_t n = 0; n < std::min<int64_t>(16, recorded); ++n)
        noise = std::max(noise, std::abs(heard[size_t(n)]));
    const float threshold = std::max(1e-3f * peak, 2.0f * noise);
    int64_t onset = 0;
    while (onset < recorded && std::abs(heard[size_t(onset)]) < threshold)
        ++onset;
    int64_t best = -1;
    double bestScore = -2;
    // With C = 2048 and onset 700, shifts 668 to 708 are tried. With C = 6144 and onset 500 the
    // range would run from 2048 to 508, so nothing is tried, best stays -1 and the coarse result
    // stands.
    for (int64_t d = std::max<int64_t>({ 0, C - 4096, onset - 32 }); d <= std::min(C, onset + 8) && d + L <= recorded;
         ++d)
    {
        // ph is the correlation at this shift and hh the energy heard there. Dividing by the root
        // of pp * hh takes the loudness out, so an exact scaled copy scores 1 at any gain.
        double ph = 0, hh = 0;
        for (int64_t n = 0; n < L; ++n)
        {
            const double h = heard[size_t(d + n)];
            ph += double(played[size_t(n)]) * h;
            hh += h * h;
        }
        // an amplifier with an odd number of inverting stages answers upside down
        const double score = hh > 0 ? std::abs(ph) / std::sqrt(pp * hh) : -1.0;
        if (score > bestScore)
        {
            bestScore = score;
            best = d;
        }
    }
    if (best >= 0)
    {
        resultSamples = int32_t(best);
        resultMs = 1000.0f / sampleRate * float(best);
    }
}

//==============================================================================
bool StimCap_Level::prepare(float rate)
{
    sampleRate = rate;
    tone.prepare(rate);
    points.clear();
    resultGain = 1.0f;
    resultGainDb = 0.0f;
    ring.resize(512);
    settleLength = int64_t(0.2f * rate);
    return true;
}

void StimCap_Level::reset()
{
    points.clear();
    resultGain = 1.0f;
    resultGainDb = 0.0f;
    lastStats = {};
    index = 0;
    phase = 0;
}

void StimCap_Level::restart()
{
    phase = 2;
    preRoll = settle = captured = 0;
}

// Loads current into the tone and begins its gain search afresh. resultGain starts at the
// threshold and is replaced only when a block falls short; a threshold of 0 is raised to 1e-30, so
// the dB value is -600 and not minus infinity.
void StimCap_Level::applyPoint()
{
    tone.levelDb = current.levelDb;
    tone.mode = Sine;
    snapTone(tone, current.frequency, sampleRate, current.snappedFrequency, current.bin);
    current.linearLevel = linearOf(current.levelDb);
    tone.applySettings();
    gainDb = startGainDb;
    gain = std::pow(10.0f, gainDb / 20.0f);
    resultGain = current.threshold;
    resultGainDb = 20.0f * std::log10(std::max(current.threshold, 1e-30f));
}

bool StimCap_Level::start()
{
    if (points.empty())
    {
        phase = 0;
        return false;
    }
    index = 0;
    current = points[0];
    applyPoint();
    settleLength = 4096;
    preRoll = settle = captured = 0;
    ring.clear();
    phase = 2;
    return true;
}

bool StimCap_Level::acceptTest(int32_t id)
{
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].id == id)
        {
            index = i;
            current = points[i];
            applyPoint();
            return true;
        }
    return false;
}

// Judges one block of gained input: in mode 0 the RMS must reach the threshold, in mode 1 a peak
// must leave the limits, and any other mode passes at once. A miss stays in phase 3 for another
// block; a pass loads the next point or ends the run in phase 4.
void StimCap_Level::evaluate()
{
    ring.readNewest(frame.data(), frame.size());
    const auto s = computeWaveStats(frame.data(), frame.size());
    const bool met = current.mode == 0   ? s.rms >= current.threshold
                     : current.mode == 1 ? (s.maximum > current.upperLimit || s.minimum < current.lowerLimit)
                                         : true;
    captured = 0;
    if (! met)
    {
        lastStats = s;
        // The result is the last gain that fell short, not the one that passed: from 0 dB in steps
        // of 1 dB, a last point that passes at 3 dB leaves resultGainDb at 2.
        resultGain = gain;
        resultGainDb = 20.0f * std::log10(gain);
        // The gain acts on the recorded samples and not on the tone, so the answer stays steady
        // and the next block needs no new settling.
        gainDb += gainStepDb;
        gain = std::pow(10.0f, gainDb / 20.0f);
        return;
    }
    if (index + 1 < points.size())
    {
        current = points[++index];
        applyPoint();
        preRoll = settle = 0;
        phase = 2;
    }
    else
        phase = 4;
}

bool StimCap_Level::process(CloningBlock& b)
{
    if (stopCommand(b))
        phase = 0;
    else if (b.command < 2 && ! points.empty() && phase == 0)
        start();
    for (uint32_t i = 0; i < b.numSamples; ++i)
    {
        float out = 0.0f;
        if (phase == 2)
        {
            out = tone.renderSample();
            stepSettling(*this);
        }
        else if (phase == 3)
        {
            out = tone.renderSample();
            ring.push(b.in1[i] * gain);
            if (++captured >= 512)
                evaluate();
        }
        b.out1[i] = out;
    }
    b.status = phase == 4 ? 31 : phase == 0 ? 68 : 30;
    return true;
}

bool StimCap_Level::renderStimulus(float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = tone.renderSample();
    return true;
}

// The recording half of process for offline runs, with renderStimulus as the playing half. Returns
// false when no run is under way; input after the last point is met is ignored.
bool StimCap_Level::takeResponse(const float* in, int count)
{
    if (phase == 0 || phase == 4)
        return false;
    for (int i = 0; i < count && phase != 4; ++i)
    {
        if (settlingOffline(*this))
            continue;
        ring.push(in[i] * gain);
        if (++captured >= 512)
        {
            evaluate();
            if (phase == 2)
                settle = 0;
        }
    }
    return true;
}

//==============================================================================
std::vector<ToneTestPoint> buildNoiseLadder(float offsetDb, int32_t id)
{
    // With an offset of 10 the -20 dB step becomes -30 dB. linearLevel is only a start value that
    // applyPoint recomputes, and the negative frequency keeps snapTone from choosing a bin.
    std::vector<ToneTestPoint> list;
    for (float l : ladderLevels)
    {
        ToneTestPoint p;
        p.levelDb = l - offsetDb;
        p.linearLevel = 0.707f;
        p.frequency = -1.0f;
        p.snappedFrequency = 200.0f;
        p.spare = -1.0f;
        p.mode = GaussianNoise;
        p.id = id;
        p.bin = 1;
        list.push_back(p);
    }
    return list;
}

void TonePointStore::size(size_t points, int bins)
{
    compact.assign(points, {});
    levels.assign(points, {});
    for (auto& r : levels)
    {
        r.lists[0].assign(7, 0.0f);
        r.lists[1].assign(size_t(bins), 0.0f);
        r.lists[2].assign(size_t(bins), 0.0f);
        r.lists[3].assign(3, 0.0f);
    }
}

// Ignores a slot that size did not create. The spectra are cut to the shorter of frame and list,
// so a longer frame cannot write past the end.
void TonePointStore::store(size_t i, const ToneTestPoint& p, const SpectrumFrame& f, float levelValue,
                           const std::array<float, 7>& row, const std::array<float, 3>& triple)
{
    if (i >= compact.size())
        return;
    auto& c = compact[i];
    c.values = { p.levelDb, p.linearLevel, p.frequency, p.snappedFrequency, p.spare };
    c.ints = { p.mode, p.value, p.id };
    c.flagA = p.sineBank != 0;
    c.tail = p.bin;
    auto& r = levels[i];
    std::copy(row.begin(), row.end(), r.lists[0].begin());
    std::copy(f.magnitude.begin(),
              f.magnitude.begin() + std::ptrdiff_t(std::min(f.magnitude.size(), r.lists[1].size())),
              r.lists[1].begin());
    std::copy(f.levelDb.begin(), f.levelDb.begin() + std::ptrdiff_t(std::min(f.levelDb.size(), r.lists[2].size())),
              r.lists[2].begin());
    std::copy(triple.begin(), triple.end(), r.lists[3].begin());
    r.values[0] = levelValue;
    r.values[1] = f.distortion;
    r.values[2] = f.evenDistortion;
    r.values[3] = f.oddDistortion;
    r.values[4] = f.evenOddQuotient;
    r.values[5] = f.centroid;
    r.values[6] = f.lowHighRatio;
    r.values[7] = f.spread;
    r.ints = { p.bin, p.id, p.value, int32_t(i) };
}

bool StimCap_StepCal::prepare(float rate)
{
    sampleRate = rate;
    points.clear();
    store.size(0, 0);
    tone.prepare(rate);
    analyzer.prepare(rate, 4096, 7);
    settleLength = int64_t(0.2f * rate);
    return true;
}

void StimCap_StepCal::reset()
{
    points.clear();
    store.size(0, 0);
    inputGain = 1.0f;
    progress = 0.0f;
    index = 0;
    phase = 0;
}

void StimCap_StepCal::restart()
{
    phase = 2;
    preRoll = settle = 0;
    analyzer.ring.clear();
}

void StimCap_StepCal::applyPoint()
{
    tone.levelDb = current.levelDb;
    tone.mode = current.mode;
    snapTone(tone, current.frequency, sampleRate, current.snappedFrequency, current.bin);
    current.linearLevel = linearOf(current.levelDb);
    tone.applySettings();
}

bool StimCap_StepCal::start()
{
    if (points.empty())
    {
        phase = 0;
        return false;
    }
    // During a run index is one ahead of current: the result goes to slot index - 1, and
    // points[index] comes next. acceptTest keeps the same rule.
    index = 1;
    current = points[0];
    tone.reset();
    applyPoint();
    store.size(points.size(), analyzer.frame.bins);
    preRoll = settle = 0;
    analyzer.ring.clear();
    phase = 2;
    return true;
}

// Takes the first point with this id. buildNoiseLadder gives one id to its whole list, so for such
// a list that is the silent first step.
bool StimCap_StepCal::acceptTest(int32_t id)
{
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].id == id)
        {
            index = i + 1;
            current = points[i];
            settleLength = int64_t(0.2f * sampleRate);
            applyPoint();
            return true;
        }
    return false;
}

// Closes one point. Storing has to come before current and index move on, because both label the
// slot; the ring is then emptied so that the next frame holds only the next point's answer.
void StimCap_StepCal::finishCapture()
{
    analyzer.analyseLatest();
    auto& f = analyzer.frame;
    f.measureHarmonics(current.bin);
    // the RMS of the frame from its spectrum (Parseval): the answer's level to the noise
    double ms = 0;
    // A sine of amplitude A reads A on its bin and has a mean square of A * A / 2, hence the 0.5:
    // amplitude 0.5 gives 0.125, an RMS of about 0.354. Starting at bin 1 leaves out a DC offset.
    for (int k = 1; k < f.bins; ++k)
        ms += 0.5 * double(f.magnitude[size_t(k)]) * f.magnitude[size_t(k)];
    store.store(index - 1, current, f, float(std::sqrt(ms)), {}, { 0.0f, current.linearLevel, float(std::sqrt(ms)) });
    if (index < points.size())
    {
        current = points[index++];
        applyPoint();
        advanceProgress(progress, points.size());
        preRoll = settle = 0;
        analyzer.ring.clear();
        phase = 2;
    }
    else
    {
        progress = 1.0f;
        phase = 5;
    }
}

bool StimCap_StepCal::process(CloningBlock& b)
{
    if (stopCommand(b))
        phase = 0;
    else if (b.command < 2 && phase == 0 && ! points.empty())
        start();
    for (uint32_t i = 0; i < b.numSamples; ++i)
    {
        float out = 0.0f;
        if (phase == 2)
        {
            out = tone.renderSample() * outputGain;
            stepSettling(*this);
        }
        else if (phase == 3)
        {
            out = tone.renderSample() * outputGain;
            analyzer.ring.push(b.in1[i] * inputGain);
            if (analyzer.ring.capturedSinceClear() >= 4096)
                finishCapture();
        }
        b.out1[i] = out;
    }
    b.status = phase == 5 ? 31 : phase == 0 ? 68 : 30;
    return true;
}

bool StimCap_StepCal::renderStimulus(float* out, int count)
{
    renderScaledTone(*this, out, count);
    return true;
}

// Records the samples as given, while process scales live input by inputGain. The loop stops at
// phase 4 or 5, so input after the last point is ignored.
bool StimCap_StepCal::takeResponse(const float* in, int count)
{
    for (int i = 0; i < count && phase != 4 && phase != 5; ++i)
    {
        if (settlingOffline(*this))
            continue;
        analyzer.ring.push(in[i]);
        if (analyzer.ring.capturedSinceClear() >= 4096)
        {
            finishCapture();
            settle = 0;
        }
    }
    if (phase == 5)
        phase = 4;   // an offline run ends in phase 4
    return true;
}
}   // namespace qevTQ
