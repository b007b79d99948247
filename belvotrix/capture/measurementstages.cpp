// The measurement stages: non-linear transfer, frequency response and wave recordings.
#include "belvotrix/capture/stages.h"

#include <algorithm>
#include <cmath>

namespace qevTQ
{
namespace
{
// Commands 3 and 18 act alike. The stages answer either by going to phase 0, which they report as
// status 68.
bool stopCommand(const CloningBlock& b)
{
    return b.command == 3 || b.command == 18;
}

// Anything below -9999.9 dB becomes exactly 0, so the table entries at -10000 and -1000000 dB play
// true silence instead of a tiny tone. For comparison, -20 dB gives 0.1.
float linearOf(float db)
{
    return db >= -9999.9f ? std::pow(10.0f, db / 20.0f) : 0.0f;
}

// A list of n points is left n - 1 times for a next point, so 5 points add 0.25 each. The cap at 1
// absorbs rounding, and the one-point case avoids a division by zero.
void advanceProgress(float& progress, size_t points)
{
    progress = std::min(1.0f, progress + (points > 1 ? 1.0f / float(points - 1) : 1.0f));
}

// The linear level, snapped frequency and bin set here are only placeholders. applyPoint derives
// the real ones in the working copy, so nothing may read them from the list before that.
ToneTestPoint tonePoint(float levelDb, float frequency, int32_t id)
{
    ToneTestPoint p;
    p.levelDb = levelDb;
    p.linearLevel = 0.707f;
    p.frequency = frequency;
    p.snappedFrequency = 200.0f;
    p.spare = -1.0f;
    p.mode = 9;
    p.id = id;
    p.bin = 1;
    return p;
}

}   // namespace

// The offset is subtracted from each level: with an offset of 6 dB the -10 dB entry plays at -16
// dB. The first entry stays far below the limit of linearOf and so measures the silent noise
// floor. All entries share one id.
std::vector<ToneTestPoint> buildSineLevelTable(float offsetDb, int32_t id, float frequency)
{
    // The steps narrow from 10 dB at the bottom to 5 dB and then to 1 dB from -10 dB up, so the
    // points are densest near full scale.
    constexpr std::array<float, 27> levels { -1000000.0f, -120, -110, -100, -90, -80, -70, -60, -55,
                                             -50,         -45,  -40,  -35,  -30, -25, -20, -15, -10,
                                             -9,          -8,   -7,   -6,   -5,  -4,  -3,  -2,  -1 };
    std::vector<ToneTestPoint> list;
    for (float l : levels)
        list.push_back(tonePoint(l - offsetDb, frequency, id));
    return list;
}

// Unlike the single sine table, this one has no silent entry. The sineBank flag is what makes
// applyPoint choose the bank; the point's mode field is not read there.
std::vector<ToneTestPoint> buildSineBankLevelTable(float offsetDb, int32_t id)
{
    constexpr std::array<float, 21> levels { -120, -110, -100, -90, -80, -70, -60, -50, -40, -30, -20,
                                             -10,  -9,   -8,   -7,  -6,  -5,  -4,  -3,  -2,  -1 };
    std::vector<ToneTestPoint> list;
    for (float l : levels)
    {
        auto p = tonePoint(l - offsetDb, 200.0f, id);
        p.sineBank = 1;
        list.push_back(p);
    }
    return list;
}

// The reference at -10 dB comes first, then the steps away from it. The sign of the step gives the
// direction: 3 dB yields -10, -7, -4 and -1, while -30 dB yields -10, -40, -70 and -100.
std::vector<ToneTestPoint> buildDbLadder(float offsetDb, int32_t id, float stepDb, float frequency)
{
    std::vector<ToneTestPoint> list { tonePoint(-10.0f - offsetDb, frequency, id) };
    // A zero step would stay at -10 dB and never reach either bound of the loop below.
    if (stepDb == 0.0f)
        return list;
    for (int n = 1;; ++n)
    {
        const float v = -10.0f + float(n) * stepDb;
        if (v < -100.0f || v > 0.0f)
            break;
        list.push_back(tonePoint(v - offsetDb, frequency, id));
    }
    return list;
}

// The rungs are evenly spaced in amplitude, not in dB. A step of 0.25 gives silence, then 0.25,
// 0.5, 0.75 and 1.0, which are about -12.04, -6.02, -2.5 and 0 dB before the offset.
std::vector<ToneTestPoint> buildLinearLadder(float offsetDb, int32_t id, float step, float frequency)
{
    std::vector<ToneTestPoint> list { tonePoint(-10000.0f, frequency, id) };
    // Written as a negated comparison so that a NaN step is turned away along with zero and
    // negative ones.
    if (! (step > 0.0f))
        return list;
    // Counting from 1 keeps zero out of the logarithm. The small tolerance keeps the full-scale
    // rung when the multiplied step rounds to slightly more than 1.
    for (int n = 1; float(n) * step <= 1.0f + 1e-6f; ++n)
        list.push_back(tonePoint(20.0f * std::log10(float(n) * step) - offsetDb, frequency, id));
    return list;
}

//==============================================================================
bool StimCap_NLTF::prepare(float rate)
{
    sampleRate = rate;
    tone.prepare(rate);
    // The list is emptied here, so the points have to be filled in after prepare and before start.
    points.clear();
    analyzer.prepare(rate, 4096, 7);
    // evaluate copies a whole frame of bins into this buffer without checking its size, so it must
    // follow the analyzer's prepare, which settles the bin count.
    previousDb.assign(size_t(analyzer.frame.bins), 0.0f);
    settleLength = int64_t(0.2f * rate);
    return true;
}

// Dropping the points also keeps process from starting the stage again until a new list is set.
// The buffers sized by prepare stay as they are.
void StimCap_NLTF::reset()
{
    points.clear();
    store.size(0, 0);
    inputGain = 1.0f;
    progress = 0.0f;
    index = 0;
    phase = 0;
    havePreviousFrame = havePrevious = gateDetected = false;
    retryCount = maxRetryCount = 0;
    finished = false;
}

// Repeats the current point from its pre-roll. The index, the stored rows and the retry counts are
// kept, so the point writes its result to the same row again.
void StimCap_NLTF::restart()
{
    phase = 2;
    preRoll = settle = 0;
    analyzer.ring.clear();
}

// Works on the copy in current, so the list keeps the requested values. The tone plays the snapped
// frequency and evaluate reads the matching bin; the two have to come from the same snap, or the
// level would be read beside the tone. Each point also starts again with a tolerance of 1 dB and
// no retries.
void StimCap_NLTF::applyPoint()
{
    tone.levelDb = current.levelDb;
    tone.mode = current.sineBank != 0 ? SineBank : Sine;
    const auto s = snapToBin(current.frequency, 4096, sampleRate);
    current.snappedFrequency = s.frequency;
    current.bin = s.bin;
    tone.frequencyHz = s.frequency;
    current.linearLevel = linearOf(current.levelDb);
    tone.applySettings();
    threshold = 1.0f;
    repeats = sixteen = relaxations = 0;
    retryCount = 0;
}

bool StimCap_NLTF::start()
{
    if (points.empty())
    {
        phase = 0;
        return false;
    }
    // From here on index is one past the current point. The results therefore go to row index - 1,
    // and nextPoint can take points[index] directly.
    index = 1;
    current = points[0];
    tone.reset();
    applyPoint();
    // This has to follow applyPoint, which derives the linear level. Near-silent points settle for
    // a full second, 48000 samples at 48 kHz, instead of 9600.
    settleLength = current.linearLevel < 1e-6f ? int64_t(sampleRate) : int64_t(0.2f * sampleRate);
    // One row per point, allocated before the run so that evaluate only has to fill in its row.
    store.size(points.size(), analyzer.frame.bins);
    havePrevious = gateDetected = false;
    maxRetryCount = 0;
    progress = 0.0f;
    finished = false;
    preRoll = settle = 0;
    analyzer.ring.clear();
    phase = 2;
    return true;
}

// Jumps to the first point with this id; where several points share an id, the later ones are not
// reachable this way. The phase, the ring and the settle counters are left alone, and restart is
// what sets those back. An unknown id changes nothing.
bool StimCap_NLTF::acceptTest(int32_t id)
{
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].id == id)
        {
            index = i + 1;
            current = points[i];
            // The test uses the dB value because applyPoint has not run yet and the copy still
            // holds the placeholder linear level.
            settleLength = current.levelDb < -120.0f ? int64_t(sampleRate) : int64_t(0.2f * sampleRate);
            applyPoint();
            return true;
        }
    return false;
}

void StimCap_NLTF::nextPoint()
{
    analyzer.ring.clear();
    preRoll = settle = 0;
    if (index < points.size())
    {
        current = points[index++];
        applyPoint();
        settleLength = current.linearLevel < 1e-6f ? int64_t(sampleRate) : int64_t(0.2f * sampleRate);
        advanceProgress(progress, points.size());
        phase = 2;
    }
    else
    {
        progress = 1.0f;
        // The last point does not cut the tone. The level target drops to silence and phase 4
        // plays on until process sees that the amplitude has died away, which avoids a click.
        tone.levelDb = -999999.9f;
        tone.applySettings();
        phase = 4;
    }
}

// Decides whether the captured frame is steady enough to keep. The level at the tone's bin is
// compared with that of the frame before; an unsteady frame is thrown away and captured again,
// with a tolerance that widens over time, so a noisy device slows the stage down but cannot hold
// it forever.
void StimCap_NLTF::evaluate()
{
    analyzer.analyseLatest();
    auto& f = analyzer.frame;
    // Keeps the bin off DC and inside the frame, so the reads below stay in range.
    const int k = std::clamp(current.bin, 1, f.bins - 1);
    const float db = f.levelDb[size_t(k)];
    const float difference = havePreviousFrame ? db - previousDb[size_t(k)] : 0.0f;
    const bool stable = havePreviousFrame && std::abs(difference) <= threshold;
    std::copy(f.levelDb.begin(), f.levelDb.end(), previousDb.begin());
    const bool wasFirst = ! havePreviousFrame;
    havePreviousFrame = true;
    lastDifference = difference;
    // Points at silence skip the wait, since a noise floor has no steady level to wait for. After
    // four relaxations the next frame is taken even if it is unsteady.
    if (! stable && current.levelDb > -999.0f && relaxations < 4)
    {
        // Sixteen unsteady frames widen the tolerance by one step: 2 dB after 16, 3 dB after 32, 6
        // dB after 48 and 12 dB after 64. A frame without a predecessor does not count, because it
        // could not have been judged.
        if (! wasFirst && ++repeats % 16 == 0)
        {
            constexpr std::array<float, 4> steps { 2.0f, 3.0f, 6.0f, 12.0f };
            threshold = steps[size_t(relaxations)];
            ++relaxations;
            ++retryCount;
        }
        analyzer.ring.restartCount();
        return;
    }
    // Taking a frame that never settled counts as one more retry, so the worst point ends with 5
    // and lowers the confidence grade.
    if (! stable && relaxations >= 4)
        ++retryCount;
    f.measureHarmonics(k);
    const float P = f.magnitude[size_t(k)];
    const float O = current.linearLevel;
    store.store(index - 1, current, f, P,
                { 0.0f, float(k), current.snappedFrequency, current.levelDb, float(repeats), threshold, difference },
                { 0.0f, O, P });
    maxRetryCount = std::max(maxRetryCount, retryCount);
    // Looks for a noise gate opening between two rising levels. From -40 to -30 dB the stimulus
    // grows 3.16 times, so a response that grows more than about 9.5 times sets the flag. Falling
    // steps are not compared.
    if (havePrevious && previousLevel < O)
    {
        const float ratio = P / previousResponse;
        // A previous response of zero gives infinity, or NaN when the new one is zero too. Both
        // count as a gate, since the device was silent at a level where sound was expected.
        if (std::isnan(ratio) || ratio > 3.0f * O / previousLevel)
            gateDetected = true;
    }
    // Levels at or below -100 dB are not used as a reference, because their response is mostly
    // noise and the ratio to it would mean little.
    if (current.levelDb > -100.0f)
    {
        previousLevel = O;
        previousResponse = P;
        havePrevious = true;
    }
    nextPoint();
}

// Phase 0 is stopped, 2 settles, 3 captures, 4 fades out and 5 is done. A stop command takes
// precedence over a start. It leaves the list in place, so a later block with a command below 2
// begins the whole list again from its first point.
bool StimCap_NLTF::process(CloningBlock& b)
{
    if (stopCommand(b))
        phase = 0;
    else if (b.command < 2 && phase == 0 && ! points.empty())
        start();
    for (uint32_t i = 0; i < b.numSamples; ++i)
    {
        float out = 0.0f;
        const float x = b.in1[i] * inputGain;
        if (phase == 2)
        {
            out = tone.renderSample() * outputGain;
            stepSettling(*this);
        }
        else if (phase == 3)
        {
            out = tone.renderSample() * outputGain;
            analyzer.ring.push(x);
            if (analyzer.ring.capturedSinceClear() >= 4096)
                evaluate();
        }
        else if (phase == 4)
        {
            out = tone.renderSample() * outputGain;
            // finished is only set once the tone has really faded, not when the last frame is
            // stored.
            if (tone.main.amplitudeNow() < 1e-9f)
            {
                finished = true;
                phase = 5;
            }
        }
        b.out1[i] = out;
    }
    if (phase == 5)
    {
        b.status = 31;
        // The grade comes from the worst point of the run, not from the last one.
        measuredValue = confidenceGrade(maxRetryCount);
    }
    else if (phase == 0)
        b.status = 68;
    else
        b.status = gateDetected ? 34 : 30;
    return true;
}

bool StimCap_NLTF::renderStimulus(float* out, int count)
{
    renderScaledTone(*this, out, count);
    return true;
}

// The offline counterpart of process, fed with the answer to what renderStimulus wrote. The
// simulated answer is taken without comparing frames, so the rows store zero repeats and a zero
// difference.
bool StimCap_NLTF::takeResponse(const float* in, int count)
{
    for (int i = 0; i < count && phase != 4 && phase != 5; ++i)
    {
        if (settlingOffline(*this))
            continue;
        analyzer.ring.push(in[i]);
        if (analyzer.ring.capturedSinceClear() >= 4096)
        {
            // offline: no stability loop, every capture is taken
            analyzer.analyseLatest();
            auto& f = analyzer.frame;
            const int k = std::clamp(current.bin, 1, f.bins - 1);
            f.measureHarmonics(k);
            const float P = f.magnitude[size_t(k)];
            store.store(index - 1, current, f, P,
                        { 0.0f, float(k), current.snappedFrequency, current.levelDb, 0.0f, threshold, 0.0f },
                        { 0.0f, current.linearLevel, P });
            nextPoint();
            settle = 0;
        }
    }
    if (phase == 4 || phase == 5)
    {
        // There is no fade to wait for offline, so finished is set as soon as the last point has
        // been stored.
        phase = 4;
        finished = true;
    }
    return true;
}

//==============================================================================
std::vector<FrTestPoint> buildResponsePoints(float rate, float levelDb, int32_t id)
{
    // Walks k over the bins of a 4096-point frame with a growing step s. It gives 1 to 10 by 1, 20
    // to 100 by 10, 120 to 200 by 20, then 400, 600 and 800, and 1200 to 2000 by 200. That makes
    // 32 points, from 11.7 Hz to 23437.5 Hz at 48 kHz.
    std::vector<FrTestPoint> list;
    int s = 1, k = 0;
    for (;;)
    {
        k += s;
        bool add = false;
        // Below bin 1000 a point is added up to ten times the step, where the step then grows. Bin
        // 1000 itself is left out, and staying under 2048 keeps the points below half the sample
        // rate.
        if (k < 1000)
            add = k <= 10 * s;
        else if (k == 1000)
            add = false;
        else if (k < 2048)
            add = true;
        else
            break;
        if (add)
        {
            FrTestPoint p;
            p.levelDb = levelDb;
            p.frequency = rate * float(k) / 4096.0f;
            // The snapped frequency and the harmonic bins are placeholders until applyPoint
            // computes them.
            p.snappedFrequency = 1000.0f;
            p.harmonicBin = { 2, 3, 4, 5 };
            p.averages = 1;
            p.measurementMode = 0;
            p.id = id;
            list.push_back(p);
            if (k == 10 * s)
                s = k == 100 ? 20 : 10 * s;
        }
    }
    return list;
}

bool StimCap_FR::prepare(float rate)
{
    sampleRate = rate;
    tone.prepare(rate);
    // Unlike the transfer stage, this one leaves prepare with a default list at -3 dB, ready to
    // start. A reset empties it again, so after a reset the list has to be refilled.
    points = buildResponsePoints(rate, -3.0f, 0);
    analyzer.prepare(rate, 4096, 7);
    previousDb.assign(size_t(analyzer.frame.bins), 0.0f);
    sumMagnitude.assign(size_t(analyzer.frame.bins), 0.0f);
    sumPower.assign(size_t(analyzer.frame.bins), 0.0f);
    settleLength = int64_t(0.2f * rate);
    return true;
}

void StimCap_FR::reset()
{
    points.clear();
    data = {};
    responseCount = 0;
    memory = 0;
    reversals = 0;
    memoryIndex = size_t(-1);
    incomplete = false;
    progress = 0.0f;
    phase = 0;
    havePreviousFrame = false;
    totalReductionDb = 0;
    // Starts far above any real ratio, so the first one that evaluate finds becomes the lowest.
    lowestRatio = 1e30f;
    lowestRatioFrequency = 0;
    lowestRatioBin = 0;
    retryCount = maxRetryCount = 0;
}

void StimCap_FR::restart()
{
    phase = 2;
    preRoll = settle = 0;
    analyzer.ring.clear();
}

// An averaged point (mode 1) settles for half a second and plays the snapped frequency it came
// with. Other points are snapped to a bin and get their 2nd to 5th harmonics. Those bins are exact
// multiples of the fundamental's bin: bin 17 gives 34, 51, 68 and 85.
void StimCap_FR::applyPoint()
{
    tone.levelDb = current.levelDb;
    tone.mode = current.oscillatorMode;
    averagedCaptures = 0;
    if (current.measurementMode == 1)
        settleLength = settleBase = int64_t(0.5f * sampleRate);
    else
    {
        const auto s = snapToBin(current.frequency, 4096, sampleRate);
        current.snappedFrequency = s.frequency;
        current.bin = s.bin;
        for (int h = 0; h < 4; ++h)
        {
            current.harmonicFrequency[size_t(h)] = float(h + 2) * current.frequency;
            current.snappedHarmonic[size_t(h)] = float(h + 2) * s.frequency;
            current.harmonicBin[size_t(h)] = (h + 2) * s.bin;
        }
        // settleBase keeps the nominal length, because accumulateAverage varies settleLength
        // around it between captures.
        settleLength = settleBase = int64_t(0.2f * sampleRate);
    }
    tone.frequencyHz = current.snappedFrequency;
    tone.applySettings();
    threshold = 1.0f;
    repeats = sixteen = relaxations = 0;
    retryCount = 0;
}

bool StimCap_FR::start()
{
    if (points.empty())
    {
        phase = 0;
        return false;
    }
    for (auto& p : points)
        p.cleared = 0;
    index = 1;
    current = points[0];
    tone.reset();
    applyPoint();
    settleLength = current.measurementMode == 1 ? int64_t(0.5f * sampleRate) : int64_t(0.2f * sampleRate);
    data = {};
    const size_t n = points.size();
    // An averaged point writes a row for each bin, the others a single one. Reserving the exact
    // total here keeps the later push_back calls from allocating while audio is running.
    size_t rows = 0;
    for (const auto& p : points)
        rows += p.measurementMode == 1 ? size_t(analyzer.frame.bins) : 1;
    data.pairsA.reserve(rows);
    data.points.reserve(n);
    data.levels.assign(n, {});
    for (auto& r : data.levels)
    {
        r.lists[1].assign(size_t(analyzer.frame.bins), 0.0f);
        r.lists[2].assign(size_t(analyzer.frame.bins), 0.0f);
    }
    for (int h = 0; h < 4; ++h)
    {
        data.groupA[size_t(h)].reserve(n);
        data.groupB[size_t(h)].reserve(n);
    }
    responseCount = 0;
    memoryIndex = size_t(-1);
    memory = 0;
    reversals = 0;
    totalReductionDb = 0;
    lowestRatio = 1e30f;
    lowestRatioFrequency = 0;
    lowestRatioBin = 0;
    incomplete = false;
    maxRetryCount = 0;
    progress = 0.0f;
    preRoll = settle = 0;
    analyzer.ring.clear();
    phase = 2;
    return true;
}

bool StimCap_FR::acceptTest(int32_t id)
{
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].id == id)
        {
            index = i + 1;
            current = points[i];
            applyPoint();
            return true;
        }
    return false;
}

// Tells whether bin k fails to stand at least 3 dB above its surroundings. The window spans at
// most 20 bins from k - 10 and stops before 2k, so that the second harmonic is not taken for
// noise: k = 100 looks at 90 to 109, k = 8 at 0 to 15.
bool StimCap_FR::neighbourWithin3Db(int k) const
{
    const auto& L = analyzer.frame.levelDb;
    const int s = std::max(0, k - 10);
    const int e = std::min({ 2 * k, s + 20, analyzer.frame.bins });
    for (int j = s; j < e; ++j)
        if (j != k && L[size_t(k)] < L[size_t(j)] + 3.0f)
            return true;
    return false;
}

// Moves the current point and the later ones below 12 kHz, never above 0 dB, and books the
// opposite change in the offset. Raising -9 dB by 6 gives a level of -3 and an offset of -6, so an
// answer of -20 dB is stored as -26, as if the level had not moved.
void StimCap_FR::shiftLevels(float deltaDb)
{
    auto shift = [deltaDb](FrTestPoint& p) {
        const float to = std::min(0.0f, p.levelDb + deltaDb);
        p.offsetDb -= to - p.levelDb;
        p.levelDb = to;
    };
    shift(current);
    for (size_t i = index; i < points.size(); ++i)
        if (points[i].frequency < 12000.0f)
            shift(points[i]);
}

// Writes the results of one ordinary point. The harmonic lists get an entry for each of the four
// harmonics in any case, a default one where the harmonic lies above half the sample rate or
// outside the frame, so that their rows stay in step with each other.
void StimCap_FR::storePoint()
{
    auto& f = analyzer.frame;
    const int k = std::clamp(current.bin, 1, f.bins - 1);
    const float mk = f.magnitude[size_t(k)];
    for (int h = 0; h < 4; ++h)
    {
        PairEntry record, row;
        const int hb = current.harmonicBin[size_t(h)];
        if (current.harmonicFrequency[size_t(h)] <= sampleRate / 2.0f && hb > 0 && hb < f.bins && mk > 0)
        {
            // The first record is relative to the fundamental, so a hundredth of its magnitude
            // reads -40 dB. The second holds the raw values of the harmonic's bin. The floor of
            // 1e-30 keeps the logarithm finite.
            const float ratio = f.magnitude[size_t(hb)] / mk;
            const float powerRatio = f.power[size_t(k)] > 0 ? f.power[size_t(hb)] / f.power[size_t(k)] : 0.0f;
            record.v = { current.snappedHarmonic[size_t(h)],
                         20.0f * std::log10(std::max(ratio, 1e-30f)),
                         ratio,
                         10.0f * std::log10(std::max(powerRatio, 1e-30f)),
                         0.0f,
                         0.0f };
            row.v = { current.snappedHarmonic[size_t(h)],
                      f.levelDb[size_t(hb)],
                      f.magnitude[size_t(hb)],
                      f.phase[size_t(hb)],
                      f.power[size_t(hb)],
                      0.0f };
        }
        data.groupA[size_t(h)].push_back(record);
        data.groupB[size_t(h)].push_back(row);
    }
    // Has to run before the distortion figures are copied from the frame further down.
    f.measureHarmonics(k);
    PairEntry response;
    // The offset brings the answer back to the level the point was planned at, in dB and as a
    // factor, so points measured at different levels form one curve.
    response.v = { current.frequency,
                   current.offsetDb + f.levelDb[size_t(k)],
                   std::pow(10.0f, current.offsetDb / 20.0f) * mk,
                   0.0f,
                   0.0f,
                   0.0f };
    data.pairsA.push_back(response);
    PointRecord p;
    p.second = { current.oscillatorMode, current.measurementMode, current.averages, current.id, current.one };
    p.single = current.bin;
    p.first = current.harmonicBin;
    p.values = { current.levelDb,
                 current.frequency,
                 current.snappedFrequency,
                 current.offsetDb,
                 current.harmonicFrequency[0],
                 current.harmonicFrequency[1],
                 current.harmonicFrequency[2],
                 current.harmonicFrequency[3],
                 float(repeats),
                 threshold,
                 lastDifference };
    data.points.push_back(p);
    if (responseCount < data.levels.size())
    {
        auto& r = data.levels[responseCount];
        std::copy(f.magnitude.begin(), f.magnitude.end(), r.lists[1].begin());
        std::copy(f.levelDb.begin(), f.levelDb.end(), r.lists[2].begin());
        r.values[0] = mk;
        r.values[1] = f.distortion;
        r.values[2] = f.evenDistortion;
        r.values[3] = f.oddDistortion;
    }
    ++responseCount;
    maxRetryCount = std::max(maxRetryCount, retryCount);
}

// Remeasuring keeps the index and the progress and only applies the changed level. The previous
// frame is forgotten in both cases, since a frame taken at another level or frequency would look
// like an unsteady signal.
void StimCap_FR::nextPoint(bool remeasure)
{
    analyzer.ring.clear();
    preRoll = settle = 0;
    havePreviousFrame = false;
    if (remeasure)
    {
        applyPoint();
        phase = 2;
        return;
    }
    if (index < points.size())
    {
        current = points[index++];
        applyPoint();
        advanceProgress(progress, points.size());
        phase = 2;
    }
    else
    {
        progress = 1.0f;
        incomplete = responseCount != points.size();
        phase = 4;
    }
}

// Works in three steps: wait for a steady frame, then let averaged points collect their captures,
// and for the others adjust the level until the fundamental is clear of both noise and harmonics.
// Only then is the point stored.
void StimCap_FR::evaluate()
{
    analyzer.analyseLatest();
    auto& f = analyzer.frame;
    const int k = std::clamp(current.bin, 1, f.bins - 1);
    const float db = f.levelDb[size_t(k)];
    const float difference = havePreviousFrame ? db - previousDb[size_t(k)] : 0.0f;
    const bool stable = havePreviousFrame && std::abs(difference) <= threshold;
    std::copy(f.levelDb.begin(), f.levelDb.end(), previousDb.begin());
    const bool wasFirst = ! havePreviousFrame;
    havePreviousFrame = true;
    lastDifference = difference;
    if (! stable && relaxations < 4)
    {
        if (! wasFirst && ++repeats % 16 == 0)
        {
            // With adaptive levels the tolerance widens faster: 3, 6, 10 and 12 dB in place of 2,
            // 3, 6 and 12.
            constexpr std::array<float, 4> fixedSteps { 2.0f, 3.0f, 6.0f, 12.0f },
                adaptiveSteps { 3.0f, 6.0f, 10.0f, 12.0f };
            threshold = (fixedLevel ? fixedSteps : adaptiveSteps)[size_t(relaxations)];
            ++relaxations;
            ++retryCount;
        }
        analyzer.ring.restartCount();
        return;
    }
    if (! stable)
        ++retryCount;
    if (current.measurementMode == 1)
    {
        if (accumulateAverage())
            nextPoint(false);
        return;
    }
    // The level walk has a memory for each point. A changed index means a new point, while a
    // remeasured one keeps its history.
    if (memoryIndex != index)
    {
        memoryIndex = index;
        memory = 0;
        reversals = 0;
    }
    const float freq = current.frequency;
    const float v = f.magnitude[size_t(k)];
    const int k2 = std::min(2 * k, f.bins - 1);
    // The third harmonic is used while it fits below half the sample rate, up to 8 kHz at 48 kHz.
    // Above that both comparisons fall back to the second.
    const int n = freq < sampleRate / 6.0f ? 3 : 2;
    const int kn = std::min(n * k, f.bins - 1);
    const float w = f.magnitude[size_t(k2)], E = f.magnitude[size_t(kn)];
    bool remeasure = false;
    if (fixedLevel)
    {
        // With a fixed level nothing is adjusted. The stage only notes where, between 100 Hz and 4
        // kHz, the fundamental stands least above the stronger of its two harmonics.
        if (freq >= 100.0f && freq <= 4000.0f && v > E && v > w)
        {
            const float ratio = v / std::max(E, w);
            if (ratio < lowestRatio)
            {
                lowestRatio = ratio;
                lowestRatioFrequency = freq;
                lowestRatioBin = k;
            }
        }
    }
    else if (freq < 12000.0f && reversals <= 1)
    {
        if (freq > 40.0f && neighbourWithin3Db(k))
        {
            // the fundamental is lost in noise: louder, for this and the later points
            if (memory < 0)
                ++reversals;
            // The sign of memory keeps the direction of the last change, positive for louder. A
            // change against it counts as a reversal.
            memory = 6;
            if (current.levelDb < -6.0f)
            {
                shiftLevels(6.0f);
                remeasure = true;
            }
            else if (current.levelDb < 0.0f)
                shiftLevels(-current.levelDb);   // to 0 dB: the walk stops
        }
        else if (freq > 50.0f)
        {
            const float Wf = weightAt(weights, freq), W2 = weightAt(weights, 2.0f * freq),
                        Wn = weightAt(weights, float(n) * freq);
            // The weighted fundamental should be at least 80 times, about 38 dB, above the
            // stronger weighted harmonic. The negated test also catches a zero or NaN harmonic
            // before the division.
            const float worst = std::max(Wn * E, W2 * w);
            if (! (worst > 0.0f) || Wf * v / worst < 80.0f)
            {
                const int hb = Wn * E >= W2 * w ? kn : k2;
                // The level is only lowered when the harmonic itself rises out of the noise. If it
                // is buried, a quieter stimulus would not improve the ratio.
                if (! neighbourWithin3Db(hb))
                {
                    if (memory > 0)
                        ++reversals;
                    memory -= 3;
                    shiftLevels(-3.0f);
                    totalReductionDb += 3.0f;
                    remeasure = true;
                }
            }
        }
        // A second reversal ends the walk, which could otherwise swing between louder and quieter
        // without end.
        if (reversals > 1)
            remeasure = false;
    }
    if (remeasure)
    {
        nextPoint(true);
        return;
    }
    storePoint();
    nextPoint(false);
}

// One capture of an averaged point: true once the point holds its count of captures and
// its rows (one per bin) are in the response list.
bool StimCap_FR::accumulateAverage()
{
    const auto& f = analyzer.frame;
    const size_t bins = size_t(f.bins);
    // The first capture overwrites the sums, so they need no clearing between points. Each capture
    // has passed the steadiness check of evaluate before it gets here.
    if (averagedCaptures == 0)
    {
        std::copy(f.magnitude.begin(), f.magnitude.begin() + long(bins), sumMagnitude.begin());
        std::copy(f.power.begin(), f.power.begin() + long(bins), sumPower.begin());
    }
    else
        for (size_t j = 0; j < bins; ++j)
        {
            sumMagnitude[j] += f.magnitude[j];
            sumPower[j] += f.power[j];
        }
    const int32_t wanted = std::max(1, current.averages);
    if (++averagedCaptures < wanted)
    {
        // the next capture starts after a settle randomised by up to 27 % around its base
        settleNoise = settleNoise * 1664525u + 1013904223u;
        // The upper 24 bits give u from 0 to just below 2, so the settle runs from 1.27 down to
        // 0.73 times its base. With a base of 24000 samples that is 30480 down to about 17520.
        const float u = float(settleNoise >> 8) * (2.0f / 16777216.0f);
        settleLength = settleBase - int64_t((u - 1.0f) * float(settleBase) * 0.27f);
        analyzer.ring.clear();
        preRoll = latencySamples;   // the stimulus plays on: only the settle is waited for
        settle = 0;
        phase = 2;
        return false;
    }
    const float count = float(wanted);
    for (size_t j = 0; j < bins; ++j)
    {
        const float m = sumMagnitude[j] / count, pw = sumPower[j] / count;
        PairEntry row;
        row.v = { float(j) * f.binWidth,
                  20.0f * std::log10(std::max(m, 1e-30f)),
                  m,
                  20.0f * std::log10(std::max(pw, 1e-30f)),
                  pw,
                  0.0f };
        data.pairsA.push_back(row);
    }
    PointRecord p;
    p.second = { current.oscillatorMode, current.measurementMode, current.averages, current.id, current.one };
    p.single = current.bin;
    p.values = {
        current.levelDb, current.frequency, current.snappedFrequency, current.offsetDb, 0, 0, 0, 0, float(repeats),
        threshold,       lastDifference
    };
    data.points.push_back(p);
    if (responseCount < data.levels.size())
    {
        auto& r = data.levels[responseCount];
        for (size_t j = 0; j < bins; ++j)
        {
            r.lists[1][j] = sumMagnitude[j] / count;
            r.lists[2][j] = 20.0f * std::log10(std::max(r.lists[1][j], 1e-30f));
        }
    }
    ++responseCount;
    maxRetryCount = std::max(maxRetryCount, retryCount);
    return true;
}

void StimCap_FR::writeStatus(CloningBlock& b) const
{
    b.status = phase == 4 ? 31 : phase == 0 ? 68 : incomplete ? 35 : 30;
}

void StimCap_FR::stopOnCommand(const CloningBlock& b)
{
    if (stopCommand(b))
        phase = 0;
}

bool StimCap_FR::process(CloningBlock& b)
{
    stopOnCommand(b);
    if (b.command < 2 && phase == 0 && ! points.empty())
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
            analyzer.ring.push(b.in1[i]);
            if (analyzer.ring.capturedSinceClear() >= 4096)
                evaluate();
        }
        b.out1[i] = out;
    }
    writeStatus(b);
    if (phase == 4)
        measuredValue = confidenceGrade(maxRetryCount);
    return true;
}

//==============================================================================
bool StimCap_Wave::prepare(float rate)
{
    sampleRate = rate;
    tone.prepare(rate);
    points.clear();
    // Rounds 12 seconds up to a power of two, 576000 to 1048576 samples at 48 kHz. The size has to
    // stay a power of two because the writers wrap their position with size - 1 as a bit mask.
    size_t s = 1;
    while (double(s) < 12.0 * double(rate))
        s <<= 1;
    stimulusKept.assign(s, 0.0f);
    ringGain = 1.0f;
    outputGain = 1.0f;
    aligner.prepare(rate);
    preambleDelay = int64_t(0.1f * rate);
    clearAlignment();
    return true;
}

void StimCap_Wave::clearAlignment()
{
    aligner.reset();
    alignRequested = false;
    inPreamble = waitingForAlignment = false;
    // The preamble position has to return to 0 before another preamble plays, as preambleSample
    // uses it directly as an index.
    delayCounter = preamblePosition = extra = 0;
}

void StimCap_Wave::reset()
{
    points.clear();
    recording.clear();
    played.clear();
    progress = 0.0f;
    aligned = false;
    phase = 0;
    retryCount = maxRetryCount = 0;
    clearAlignment();
}

// Runs the current point again from its pre-roll. Whether it is aligned is decided by its id here,
// and an alignment found earlier is dropped and measured anew.
void StimCap_Wave::restart()
{
    phase = 2;
    preRoll = settle = captured = 0;
    aligned = current.id == 130 || current.id == 133;
    clearAlignment();
}

// Sets up the generator and also writes back into the point: its linear level and, for a file, the
// duration read from that file.
void StimCap_Wave::configure(WaveTestPoint& p)
{
    // The filter frequency and the sweep are set back first, so that a sweep or a cutoff of the
    // point before does not leak into this one.
    tone.post.frequency = 21000.0;
    tone.main.sweepOn = false;
    tone.levelDb = p.levelDb;
    tone.noiseLevelDb = p.noiseLevelDb;
    p.linearLevel = std::pow(10.0f, p.levelDb / 20.0f);
    switch (p.kind)
    {
        case 0:
            tone.mode = Sine;
            // A frequency of zero or less keeps the one the tone already has.
            if (p.frequency > 0.0f)
                tone.frequencyHz = p.frequency;
            break;
        case 1: tone.mode = WhiteNoise; break;
        case 2:
            tone.mode = GaussianNoise;
            tone.post.order = 12;
            tone.post.kind = 5;
            tone.post.response = 0;
            tone.post.rippleDb = 0.1;
            tone.post.stopBandDb = 60;
            tone.post.bandwidth = 200;
            tone.post.frequency = p.cutoff;
            break;
        case 3: tone.mode = VoiceBank; break;
        case 4:
        {
            tone.mode = Sweep;
            auto& m = tone.main;
            // start from the running resonator at 80 Hz: a state left at another frequency would swing past full scale
            m.setFrequency(80.0f, false);
            m.sweepOn = true;
            m.sweepDuration = 1.0f;
            m.sweepStart = std::max(1.0f, 80.0f);
            m.sweepEnd = std::min(sampleRate / 2.0f, 20480.0f);
            // The rise in Hz per sample over one second: from 80 to 20480 Hz at 48 kHz that is
            // 0.425. At 32 kHz the sweep ends at 16 kHz, half the sample rate.
            m.sweepStep = (m.sweepEnd - m.sweepStart) / 1.0f / sampleRate;
            m.frequency = 80.0f;
            tone.frequencyHz = 80.0f;
            break;
        }
        case 5: tone.mode = SineBank; break;
        case 6:
            tone.mode = WavFile;
            tone.loadWavFile(std::filesystem::path(p.path), 1);
            p.durationMs = tone.getWavDurationMs();
            tone.reset();
            break;
        case 7:
            tone.mode = VoiceBankPlusNoise;
            tone.noiseLevelDb = p.noiseLevelDb;
            break;
        case 8:
            tone.mode = RandomWalk;
            tone.walkAmplitude = tone.walker.amplitude = std::pow(10.0f, p.levelDb / 20.0f);
            tone.walker.modulationDepth = p.depth;
            tone.post.response = 1;
            tone.post.frequency = 30.0;
            ringGain = 1.0f;
            break;
        case 9:
        default: tone.mode = GaussianNoise; break;
    }
    tone.applySettings();
}

void StimCap_Wave::selectPoint(bool first)
{
    settleLength = int64_t(0.2f * sampleRate);
    configure(current);
    // Has to come after configure, which may replace the duration. 500 ms at 48 kHz give 24000
    // samples, and at least one sample is captured even for a zero duration.
    captureLength = std::max<int64_t>(1, int64_t(current.durationMs * 0.001f * sampleRate));
    aligned = first ? current.kind == 8 : (current.id == 130 || current.id == 133);
}

bool StimCap_Wave::start()
{
    if (points.empty())
    {
        phase = 0;
        return false;
    }
    index = 1;
    current = points[0];
    selectPoint(true);
    // the ring and the recording for the longest point of the list, sized here, not on the audio thread
    int64_t longest = captureLength;
    for (const auto& p : points)
        longest = std::max<int64_t>(longest, int64_t(p.durationMs * 0.001f * sampleRate));
    // headroom for the answer's last samples that arrive after the capture in aligned mode
    ring.resize(size_t(longest) + size_t(aligner.maxLag()));
    recording.assign(size_t(longest), 0.0f);
    played.assign(size_t(longest), 0.0f);
    // Shrinking a vector keeps its capacity, so the later resizes to any length up to the longest
    // do not allocate.
    recording.resize(size_t(captureLength));
    played.resize(size_t(captureLength));
    preRoll = settle = captured = 0;
    retryCount = maxRetryCount = 0;
    progress = 0.0f;
    clearAlignment();
    phase = 2;
    return true;
}

// Configures the generator for the point at once but leaves the phase and the capture counters
// alone; restart sets those back.
bool StimCap_Wave::acceptTest(int32_t id)
{
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].id == id)
        {
            index = i + 1;
            current = points[i];
            selectPoint(false);
            return true;
        }
    return false;
}

void StimCap_Wave::finishCapture()
{
    recording.resize(size_t(captureLength));   // within the capacity reserved by start
    // aligned: the samples heard lag after the played ones, extra of them arrived since
    const size_t skip = waitingForAlignment ? size_t(std::max<int64_t>(0, extra - aligner.lag)) : 0;
    waitingForAlignment = false;
    // With a lag of 300 samples and 480 collected after the capture, the newest 180 are skipped.
    // The recording then begins 300 samples after the capture did and lines up with the played
    // samples.
    ring.readNewest(recording.data(), size_t(captureLength), skip);
    stats = computeWaveStats(recording.data(), recording.size());
    // An answer below -100 dB RMS or with a mean beyond 0.5 counts as missing or broken; a NaN
    // fails too. The capture is then repeated once while the tone plays on, and the second try is
    // kept whatever it holds.
    const bool valid = stats.rms >= 1e-5f && std::abs(stats.mean) <= 0.5f;
    if (! valid && retryCount == 0)
    {
        ++retryCount;
        captured = 0;
        ring.restartCount();
        return;
    }
    maxRetryCount = std::max(maxRetryCount, retryCount);
    if (index < points.size())
    {
        current = points[index++];
        selectPoint(false);
        preRoll = settle = captured = 0;
        clearAlignment();
        phase = 2;
    }
    else
        phase = 4;
}

void StimCap_Wave::alignRecording()
{
    // The exchange takes the request and clears it in one step, so each request leads to one
    // alignment. process only raises the flag and never calls this itself, which keeps the search
    // out of the audio block.
    if (alignRequested.exchange(false))
        aligner.align();
}

// After the settle, aligned mode: a silent delay, then the preamble, each played sample
// handed to the aligner with the sample heard.
float StimCap_Wave::preambleSample(float heard)
{
    if (delayCounter < preambleDelay)
    {
        ++delayCounter;
        return 0.0f;
    }
    const float out = aligner.preamble()[size_t(preamblePosition)] * 0.25f * tone.walkAmplitude * outputGain;
    aligner.push(out, heard);
    if (++preamblePosition >= WaveAligner::preambleLength)
    {
        // The capture follows the preamble directly, with no second settle.
        inPreamble = false;
        phase = 3;
    }
    return out;
}

void StimCap_Wave::captureSample(float out, float heard)
{
    if (waitingForAlignment)
    {
        // the answer to the capture's last samples still arrives: kept while the ring has room
        if (extra < int64_t(ring.size()) - captureLength)
        {
            ring.push(heard * ringGain);
            ++extra;
        }
        // Finishing needs a result from the aligner and enough late samples to cover its lag. A
        // full ring also ends the wait, since nothing more could be kept.
        if (aligner.ready && (extra >= aligner.lag || extra >= int64_t(ring.size()) - captureLength))
            finishCapture();
        return;
    }
    ring.push(heard * ringGain);
    // played is sized to this point's capture, so the played and the recorded samples share the
    // same index.
    if (size_t(captured) < played.size())
        played[size_t(captured)] = out;
    if (aligned)
    {
        stimulusKept[size_t(captured) & (stimulusKept.size() - 1)] = out;
        aligner.push(out, heard);
    }
    if (++captured >= captureLength)
    {
        if (! aligned)
            finishCapture();
        else
        {
            waitingForAlignment = true;
            extra = 0;
            if (! aligner.ready)
                alignRequested = true;
        }
    }
}

// Unlike the other two stages, this one does not start on a command below 2; start has to be
// called first.
bool StimCap_Wave::process(CloningBlock& b)
{
    if (stopCommand(b))
        phase = 0;
    for (uint32_t i = 0; i < b.numSamples; ++i)
    {
        float out = 0.0f;
        if (phase == 2 && inPreamble)
            out = preambleSample(b.in1[i]);
        else if (phase == 2)
        {
            out = tone.renderSample() * outputGain;
            stepSettling(*this);
            // The settle has just ended, but an aligned point without a result must play its
            // preamble first. The phase goes back to 2 until preambleSample sets it to 3.
            if (phase == 3 && aligned && ! aligner.ready)
            {
                phase = 2;
                inPreamble = true;
                aligner.reset();
            }
        }
        else if (phase == 3)
        {
            out = tone.renderSample() * outputGain;
            captureSample(out, b.in1[i]);
        }
        b.out1[i] = out;
    }
    if (phase == 3 && captureLength > 0 && ! waitingForAlignment)
        progress = std::min(1.0f, progress + float(b.numSamples) / float(captureLength));
    b.status = phase == 4 ? 31 : phase == 0 ? 68 : 30;
    if (phase == 4)
        measuredValue = maxRetryCount <= 2 ? 0 : 4;
    return true;
}

// Reads captured but does not advance it; takeResponse does. The two have to be called in turn
// with equal counts, or the stimulus would be stored at the wrong place.
bool StimCap_Wave::renderStimulus(float* out, int count)
{
    for (int i = 0; i < count; ++i)
    {
        out[i] = tone.renderSample() * outputGain;
        // the offline run keeps its stimulus beside the answer, as the live one does
        if (size_t(captured + i) < played.size())
            played[size_t(captured + i)] = out[i];
        if (aligned)
            stimulusKept[size_t(captured + i) & (stimulusKept.size() - 1)] = out[i];
    }
    return true;
}

// Offline there is no alignment, no check of the recording and no retry. The stage is done after
// the current point, and anything left in the block is ignored.
bool StimCap_Wave::takeResponse(const float* in, int count)
{
    for (int i = 0; i < count && phase != 4; ++i)
    {
        ring.push(in[i] * ringGain);
        if (++captured >= captureLength)
        {
            recording.resize(size_t(captureLength));
            ring.readNewest(recording.data(), size_t(captureLength));
            stats = computeWaveStats(recording.data(), recording.size());
            phase = 4;
        }
    }
    return true;
}
}   // namespace qevTQ
