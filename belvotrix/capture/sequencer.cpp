/*
 * Runs a queue of capture tests as a state machine: setupTest turns a queue entry into the points
 * of one stage, process feeds that stage audio blocks, and storeResult copies its measurements
 * into results and may queue further tests. A stage that finishes reports status 31, which raises
 * collectPending. serviceTimer then collects the result and phase usually becomes 3, the next
 * block raises nextPending, and serviceTimer starts the next test. Later tests take their levels
 * from members such as followUpLevel and waveLevel, so the order of the queue matters.
 */
#include "belvotrix/capture/sequencer.h"

#include <algorithm>
#include <cmath>

namespace qevTQ
{
namespace
{
TQStimCap_Test makeTest(int32_t id, int32_t kind, float a, float freq, float levelDb)
{
    TQStimCap_Test t;
    t.id = id;
    t.kind = kind;
    t.a = a;
    t.freq = freq;
    t.levelDb = levelDb;
    return t;
}

void zero(float* p, uint32_t n)
{
    if (p != nullptr)
        std::fill(p, p + n, 0.0f);
}
}   // namespace

// One forward elimination and one back substitution give the second derivatives, then each point
// is evaluated in its interval. Empty or mismatched input gives zeros, and a single knot gives a
// constant. Two equal neighbouring x values would divide by zero.
std::vector<float> naturalSplineAt(const std::vector<double>& x, const std::vector<double>& y,
                                   const std::vector<double>& at)
{
    const size_t n = x.size();
    std::vector<float> out(at.size(), 0.0f);
    if (n == 0 || y.size() != n)
        return out;
    if (n == 1)
    {
        std::fill(out.begin(), out.end(), float(y[0]));
        return out;
    }
    // second derivatives m (zero at both ends) from the tridiagonal system
    std::vector<double> m(n, 0.0), c(n, 0.0), d(n, 0.0);
    // c and d hold the reduced upper coefficient and right side of each row. Their first entries
    // stay 0, which is the end condition m[0] = 0.
    for (size_t i = 1; i + 1 < n; ++i)
    {
        const double h0 = x[i] - x[i - 1], h1 = x[i + 1] - x[i];
        const double a = h0, b = 2.0 * (h0 + h1), cc = h1;
        const double r = 6.0 * ((y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0);
        const double denom = b - a * c[i - 1];
        c[i] = cc / denom;
        d[i] = (r - a * d[i - 1]) / denom;
    }
    // The first pass reads m[n - 1], the zero at the far end. With two knots the loop does not
    // run, m stays zero and the result is a straight line.
    for (size_t i = n - 2; i >= 1; --i)
    {
        m[i] = d[i] - c[i] * m[i + 1];
        if (i == 1)
            break;
    }
    for (size_t j = 0; j < at.size(); ++j)
    {
        const double t = at[j];
        size_t i = 0;
        // Stops at the last interval, so a point outside the knots is extrapolated with the cubic
        // of the nearest end interval.
        while (i + 2 < n && t > x[i + 1])
            ++i;
        const double h = x[i + 1] - x[i];
        const double A = (x[i + 1] - t) / h, B = (t - x[i]) / h;
        // At a knot one of A and B is 1 and the other 0, both cubic terms vanish and the curve
        // passes exactly through y.
        out[j] = float(A * y[i] + B * y[i + 1] + ((A * A * A - A) * m[i] + (B * B * B - B) * m[i + 1]) * h * h / 6.0);
    }
    return out;
}

TQStimCap::TQStimCap() = default;

std::array<ITQStimCapComponent*, 6> TQStimCap::stages()
{
    return { &response, &transfer, &wave, &level, &latency, &stepCal };
}

bool TQStimCap::prepare(float rate)
{
    sampleRate = rate;
    for (auto* s : stages())
        s->prepare(rate);
    // Written after the stage loop, so these lengths stand whatever the stages' own prepare set.
    // At 48000 Hz they are 240000 samples, and the settling below is 9600.
    latency.preSilence = latency.attemptLimit = int64_t(rate * 5.0f);
    stepCal.settleLength = int64_t(rate * 0.2f);
    progress = 0.0f;
    progressTotal = 0.0f;
    nextIndex = 0;
    summary = {};
    referenceTestId = 21;
    return true;
}

void TQStimCap::reset()
{
    // These are the follow-up ids that finished tests append. removeTest erases one entry per
    // call, hence the inner loop. If they stayed, the next run would carry them twice.
    for (int32_t id : { referenceTestId, 36, 15 })
        while (removeTest(id))
        {
        }
    results.clear();
    for (auto* s : stages())
        s->reset();
    nextIndex = 0;
    summary = {};
    currentStage = nullptr;
}

// Appends without clearing, so a second call doubles the list. In list 0 the latency test comes
// first because its result is handed to every stage, and the step calibration precedes the test
// whose follow-ups use waveLevel.
void TQStimCap::buildDefaultTests(int list)
{
    if (list == 0)
    {
        testQueue.push_back(makeTest(45, 16, 0.1f, 1000.0f, -1.0f - margin));
        testQueue.push_back(makeTest(137, 22, -1.0f, -1.0f, -1.0f));
        testQueue.push_back(makeTest(9, 4, -1.0f, 200.0f, -1.0f));
    }
    else
    {
        testQueue.push_back(makeTest(7, 15, 0.891251f, 200.0f, -1.0f - margin));
        testQueue.push_back(makeTest(125, 21, 0.3162f, 200.0f, -10.0f));
        testQueue.push_back(makeTest(10, 4, -1.0f, 200.0f, -1.0f));
    }
}

bool TQStimCap::removeTest(int32_t id)
{
    const auto it = std::find_if(testQueue.begin(), testQueue.end(), [id](const auto& t) { return t.id == id; });
    if (it == testQueue.end())
        return false;
    testQueue.erase(it);
    return true;
}

void TQStimCap::replaceTest(const TQStimCap_Test& test)
{
    removeTest(test.id);
    testQueue.push_back(test);
}

// Queues a kind 11 test and a 10000 ms kind 13 test, under ids 59 and 130, or 39 and 133 for a
// simulation. The second plays at waveLevel, so the step calibration must have been analysed
// before this call.
void TQStimCap::queueLevelTests(float levelDb, float value, bool simulation)
{
    TQStimCap_Test walk;
    walk.id = simulation ? 39 : 59;
    walk.kind = 11;
    walk.levelDb = levelDb;
    walk.h = value;
    walk.i = -120.0f;
    replaceTest(walk);
    TQStimCap_Test aligned;
    aligned.id = simulation ? 133 : 130;
    aligned.kind = 13;
    aligned.duration = 10000.0f;
    aligned.levelDb = waveLevel;
    aligned.h = value;
    replaceTest(aligned);
}

// An unknown id yields a default-constructed result and not an error. storeResult sets valid on
// those it keeps.
StimCapTestResult TQStimCap::getResult(int32_t id) const
{
    const auto it = results.find(id);
    return it != results.end() ? it->second : StimCapTestResult {};
}

bool TQStimCap::startNextTest()
{
    // a test whose kind no stage runs is passed over
    while (nextIndex < testQueue.size())
    {
        // The first two tests do not count towards the progress. The third starts at 1/7, the
        // fourth at 2/7 and so on, and process adds a seventh of the running stage's own progress.
        if (nextIndex >= 2)
            progressTotal += 0.14285715f;
        // Taken by value and by index, because storing a result can append to testQueue and move
        // its elements.
        currentTest = testQueue[nextIndex++];
        if (setupTest())
            return true;
    }
    return false;
}

// Resets all stages before it fills the points of one. An unknown kind returns false with the
// stages already reset and currentStage left as it was.
bool TQStimCap::setupTest()
{
    const auto& t = currentTest;
    for (auto* s : stages())
    {
        s->reset();
        s->phase = 0;
    }
    ITQStimCapComponent* stage = nullptr;
    switch (t.kind)
    {
        case 0:
            response.points = buildResponsePoints(sampleRate, t.c, t.id);
            // storeResult clears this flag after the first response, so the later reference
            // response runs with fixedLevel false.
            response.fixedLevel = firstResponsePending;
            stage = &response;
            break;
        case 1:
        {
            response.points.clear();
            FrTestPoint first;
            first.levelDb = -10000.0f;
            first.frequency = t.freq;
            first.id = t.id;
            response.points.push_back(first);
            // A step of 0.25 gives four more points at about -12, -6, -2.5 and 0 dB. The 1e-6
            // slack keeps the last one when the product rounds just above 1, and the test for a >
            // 0 keeps a zero step from looping forever.
            for (int n = 1; t.a > 0.0f && float(n) * t.a <= 1.0f + 1e-6f; ++n)
            {
                auto p = first;
                p.levelDb = 20.0f * std::log10(float(n) * t.a);
                response.points.push_back(p);
            }
            response.fixedLevel = true;
            stage = &response;
            break;
        }
        case 2:
        case 3:
        {
            LevelTestPoint p;
            p.levelDb = t.levelDb;
            p.linearLevel = 0.89125f;
            p.frequency = t.freq;
            // Kind 2 takes its limits from the test and fixes the threshold, while kind 3 takes
            // the threshold and fixes the limits.
            p.threshold = t.kind == 2 ? 0.707f : t.j;
            p.upperLimit = t.kind == 2 ? t.k : 0.707f;
            p.lowerLimit = t.kind == 2 ? t.l : -0.707f;
            p.mode = t.kind == 2 ? 1 : 0;
            p.id = t.id;
            level.points = { p };
            stage = &level;
            break;
        }
        case 4:
            transfer.points = buildSineLevelTable(transfer.levelOffsetDb, t.id, 200.0f);
            // the fifteenth point carries the id of the reference response test
            for (auto& p : transfer.points)
                p.value = referenceTestId;
            stage = &transfer;
            break;
        case 5:
            transfer.points = buildSineBankLevelTable(transfer.levelOffsetDb, t.id);
            stage = &transfer;
            break;
        case 6:
            transfer.points = buildLinearLadder(transfer.levelOffsetDb, t.id, t.a, t.freq);
            stage = &transfer;
            break;
        case 8:
        case 10:
        case 11:
        case 12:
        case 13:
        case 14:
        {
            WaveTestPoint p;
            const int mode = t.kind == 8    ? 1
                             : t.kind == 10 ? 3
                             : t.kind == 11 ? 7
                             : t.kind == 12 ? 4
                             : t.kind == 13 ? 8
                                            : 6;
            p.kind = mode;
            // Only kind 13 brings its own value here, which queueLevelTests put in h. The other
            // wave kinds use 8000.
            p.depth = p.cutoff = t.kind == 13 ? t.h : 8000.0f;
            p.durationMs = t.duration;
            p.levelDb = t.levelDb;
            p.id = t.id;
            if (t.kind == 11)
                p.noiseLevelDb = t.i;
            if (t.kind == 14)
                p.path = std::filesystem::path(t.name).string();
            wave.points = { p };
            stage = &wave;
            break;
        }
        case 15:
        case 20:
        case 21:
        {
            const float l = t.kind == 15 ? -1.0f : t.kind == 20 ? t.levelDb : -10.0f;
            transfer.points = buildDbLadder(transfer.levelOffsetDb, t.id, 0.0f, 200.0f);
            // Replaces the level the builder computed from the offset, and needs a ladder with at
            // least one point.
            transfer.points[0].levelDb = l;
            stage = &transfer;
            break;
        }
        case 16: stage = &latency; break;
        case 17:
            transfer.points = buildDbLadder(transfer.levelOffsetDb, t.id, t.b, t.freq);
            stage = &transfer;
            break;
        case 22:
            stepCal.points = buildNoiseLadder(stepCal.levelOffsetDb, t.id);
            stage = &stepCal;
            break;
        default: return false;
    }
    currentStage = stage;
    // Kind 21 is set up but not started, and advanceToNextTest does not restart it either, so
    // starting it is left to the caller.
    if (t.kind != 21)
        stage->start();
    return true;
}

// Looks the test up by id and leaves nextIndex alone, so the place in the queue is kept. If setup
// fails, the search goes on to a later entry with the same id.
bool TQStimCap::acceptTest(int32_t id)
{
    for (const auto& t : testQueue)
        if (t.id == id)
        {
            currentTest = t;
            if (setupTest())
                return currentStage->acceptTest(id);
        }
    return false;
}

bool TQStimCap::renderStimulus(float* out, int count)
{
    return currentStage != nullptr && currentStage->renderStimulus(out, count);
}

bool TQStimCap::takeResponse(const float* in, int count)
{
    return currentStage != nullptr && currentStage->takeResponse(in, count);
}

bool TQStimCap::start()
{
    return currentStage != nullptr && currentStage->start();
}

int TQStimCap::getPhase() const
{
    return currentStage != nullptr ? currentStage->getPhase() : 0;
}

// Commands 0 and 2 run the sequence, 3 and 18 only reach the current stage, and the rest skip the
// stages. The stage's answer in status then drives the phase.
bool TQStimCap::process(CloningBlock& b)
{
    if (b.command == 0 || b.command == 2)
    {
        b.status = 30;
        if (allDone)
        {
            zero(b.out1, b.numSamples);
            b.status = 32;
            return true;
        }
        if (busy || nextPending || collectPending || currentStage == nullptr)
        {
            // the message thread is changing tests: silence towards the amplifier meanwhile
            zero(b.out1, b.numSamples);
            return true;
        }
        // Phase 3 means the result has been stored. The block only raises a flag, because setting
        // up a test builds point lists, which must not happen on the audio thread.
        if (phase == 3)
        {
            nextPending = true;
            b.command = 1;
            zero(b.out1, b.numSamples);
            return true;
        }
        currentStage->process(b);
    }
    else if ((b.command == 3 || b.command == 18) && currentStage != nullptr)
        currentStage->process(b);

    switch (b.status)
    {
        case 30:
            phase = 2;
            if (currentStage == &latency)
                measuredValue = latency.measuredValue;
            else if (currentStage != nullptr)
                progress = progressTotal + currentStage->progress / 7.0f;
            break;
        case 31:
            // A stage may report 31 again before the timer has run, and the check keeps that from
            // asking for another collection. The caller sees 30, since one finished test is not
            // the end of the sequence.
            if (! busy && ! collectPending)
                collectPending = true;
            b.status = 30;
            break;
        case 33:
        case 34: phase = 6; break;
        // Ends in phase 6 like 33 and 34, but the caller is shown 30.
        case 68:
            phase = 6;
            b.status = 30;
            break;
        default: break;
    }
    // Checked last, so the end of the sequence overrides whatever the stage reported.
    if (allDone)
        b.status = 32;
    return true;
}

// busy stays set while the stage is rebuilt, so process plays silence and does not run it half set
// up. When the queue is exhausted, allDone makes the following blocks report 32.
void TQStimCap::advanceToNextTest()
{
    busy = true;
    if (startNextTest())
    {
        if (currentStage != nullptr && currentTest.kind != 21)
            currentStage->restart();
        phase = 2;
    }
    else
    {
        progress = 1.0f;
        allDone = true;
        phase = 6;
    }
    busy = false;
}

void TQStimCap::serviceTimer()
{
    // The flag is cleared after the work, so process stays silent until the new stage is ready. A
    // result collected further down gets its successor on a later call at the earliest, once
    // process has seen phase 3.
    if (nextPending)
    {
        advanceToNextTest();
        nextPending = false;
    }
    // the wave stage's recording waits for its alignment, which is too long for the audio thread
    wave.alignRecording();
    if (collectPending)
    {
        collectFinishedTest();
        collectPending = false;
    }
}

// Finds the input level at which the output stops rising. The measured curve is resampled at whole
// dB steps, and waveLevel becomes the first level from -80 up whose next step does not increase.
// If the output at -11 is no higher than at -12, the result is -12. A curve that keeps rising, or
// fewer than two usable points, leaves -20.
void TQStimCap::analyseStepCalibration(const StimCapTestResult& r)
{
    std::vector<double> x, y;
    const auto& s = r.stage;
    for (size_t i = 0; i < s.compact.size() && i < s.levels.size(); ++i)
    {
        const double in = s.compact[i].values[0];
        if (in < -200.0 || (! x.empty() && in <= x.back()))
            continue;   // the silent point and repeated levels carry no slope
        x.push_back(in);
        // The floor of 1e-10 turns a zero reading into -200 dB, where the logarithm would give
        // minus infinity.
        y.push_back(20.0 * std::log10(std::max(double(s.levels[i].values[0]), 1e-10)));
    }
    waveLevel = -20.0f;
    if (x.size() < 2)
        return;
    std::vector<double> at;
    for (int l = -100; l <= -1; ++l)
        at.push_back(double(l));
    const auto f = naturalSplineAt(x, y, at);
    float best = 1e30f;
    int bestLevel = 0;
    for (int l = -80; l <= -2; ++l)
    {
        // The resampled curve starts at -100, so level -80 sits at index 20.
        const size_t i = size_t(l + 100);
        const float d = f[i + 1] - f[i];
        if (d < best)
        {
            best = d;
            bestLevel = l;
        }
        if (best <= 0.0f)
        {
            waveLevel = float(bestLevel);
            return;
        }
    }
}

void TQStimCap::collectFinishedTest()
{
    busy = true;
    // Must come first, since it computes the followUpLevel used below and stores the entry that
    // the step analysis reads back.
    storeResult();
    const int kind = currentTest.kind;
    if ((kind == 16 || kind == 17) && currentStage != nullptr)
        measuredValue = currentStage->measuredValue;
    // Starts a chain in which each stored result appends the next test: the response with id 36,
    // the ladder with id 15, the response under referenceTestId, then the two level tests.
    if (kind == 4)
    {
        waveValue = 21000.0f;
        TQStimCap_Test t;
        t.kind = 0;
        t.id = 36;
        t.c = followUpLevel;
        t.freq = 200.0f;
        testQueue.push_back(t);
        firstResponsePending = true;
    }
    if (kind == 22)
    {
        analyseStepCalibration(results[currentTest.id]);
        phase = 3;
    }
    // Kinds above 1 move on regardless. A kind 0 or 1 test with levelDb below -1.1 leaves the
    // phase unchanged, so process does not ask for the next test.
    if (kind > 1 || currentTest.levelDb >= -1.1f)
        phase = 3;
    busy = false;
}

// Reads the measurements straight from the stages, so it must run before setupTest resets them for
// the next test.
void TQStimCap::storeResult()
{
    StimCapTestResult r;
    r.valid = true;
    r.test = currentTest;
    const int kind = currentTest.kind;
    auto copyStageData = [&r](const StimCap_NLTF& s) {
        r.stage.compact = s.store.compact;
        r.stage.levels = s.store.levels;
        r.stage.value = s.measuredValue;
    };
    if (kind == 16)
    {
        latency.refineLatency();
        r.latency.first = latency.resultMs;
        r.latency.second = latency.resultSamples;
        r.latency.third = int32_t(latency.elapsedSilenceMs);
        // Each stage gets the measured delay, which the tone stages let pass before they settle
        // and capture. Without a latency test they keep the default of 48000 samples.
        for (auto* s : stages())
        {
            s->latencySamples = latency.resultSamples;
            s->latencyMs = latency.resultMs;
        }
    }
    else if (kind == 4 || kind == 5 || kind == 6 || kind == 15 || kind == 21)
    {
        copyStageData(transfer);
        if (kind == 4)
        {
            // Finds where the last plateau begins: a change below 1 from the previous point opens
            // it, and a rise of 1 or more discards it. Rises of 3, 0.5, 0.2, 2 and 0.4 first keep
            // the point of the 0.5, drop it at the 2 and end with the point of the 0.4.
            float kept = -1.0f;
            bool haveKept = false;
            const auto& lv = r.stage.levels;
            const size_t n = std::min<size_t>(22, lv.size());
            for (size_t i = 1; i < n; ++i)
            {
                const int bin = r.stage.compact[i].tail;
                const auto& prev = lv[i - 1].lists[2];
                const auto& cur = lv[i].lists[2];
                // A point whose bin is missing from either frame is passed over and neither opens
                // nor closes a plateau.
                if (bin <= 0 || size_t(bin) >= cur.size() || size_t(bin) >= prev.size())
                    continue;
                const float rise = cur[size_t(bin)] - prev[size_t(bin)];
                if (std::abs(rise) < 1.0f && ! haveKept)
                {
                    kept = r.stage.compact[i].values[0];
                    haveKept = true;
                }
                else if (rise >= 1.0f)
                {
                    haveKept = false;
                    kept = -1.0f;
                }
            }
            // Goes 20 dB above the plateau's start, capped at -1 less the margin. With no margin,
            // a start at -30 gives -10, while -15, or no plateau at all, gives -1.
            followUpLevel = std::min(-1.0f - margin, kept + 20.0f);
            if (r.stage.compact.size() >= 15 && r.stage.compact[14].ints[1] != 0)
                referenceTestId = r.stage.compact[14].ints[1];
        }
    }
    else if (kind == 22)
    {
        r.stage.compact = stepCal.store.compact;
        r.stage.levels = stepCal.store.levels;
    }
    else if (kind == 8 || (kind >= 10 && kind <= 14))
    {
        r.wave.stimulus = wave.played;
        r.wave.response = wave.recording;
        r.wave.stats.v = { wave.stats.maximum, wave.stats.minimum, wave.stats.rms, wave.stats.meanSquare,
                           wave.stats.mean };
        r.wave.setup.a = { wave.current.levelDb, wave.current.depth, wave.current.noiseLevelDb,
                           wave.current.linearLevel };
        r.wave.setup.b = wave.current.durationMs;
        r.wave.setup.ints = { wave.current.kind, wave.current.id, wave.aligned ? 1 : 0 };
        r.wave.setup.text = wave.current.path;
        r.wave.value = wave.measuredValue;
    }
    else if (kind == 2 || kind == 3)
    {
        r.level.measured = { level.resultGain, level.resultGainDb, level.current.threshold,
                             level.current.snappedFrequency };
        r.level.five.v = { level.lastStats.maximum, level.lastStats.minimum, level.lastStats.rms,
                           level.lastStats.meanSquare, level.lastStats.mean };
        // Passes the gain found by the level stage on to the transfer stage alone.
        transfer.inputGain = level.resultGain;
    }
    else if (kind == 0 || kind == 1)
    {
        r.response = response.data;
        r.response.value = response.measuredValue;
        if (firstResponsePending)
        {
            float top = -1e30f;
            for (const auto& p : r.response.pairsA)
                top = std::max(top, p.v[1]);
            // Normalises a copy to the loudest point, so the stored result keeps its measured
            // values. Points at -6 and -12 dB become 0 and -6, or 1 and about 0.5 as factors.
            referencePoints = r.response.pairsA;
            for (auto& p : referencePoints)
            {
                p.v[3] = p.v[1] - top;
                p.v[4] = std::pow(10.0f, p.v[3] / 20.0f);
            }
            TQStimCap_Test t;
            t.kind = 17;
            t.id = 15;
            t.b = -10.0f;
            t.freq = response.lowestRatioFrequency > 0.0f ? response.lowestRatioFrequency : 200.0f;
            testQueue.push_back(t);
            firstResponsePending = false;
        }
        else
            queueLevelTests(followUpLevel, waveValue, false);
    }
    else if (kind == 17)
    {
        copyStageData(transfer);
        const auto& lv = r.stage.levels;
        // Falls back to the bin of the test's frequency in a 4096-point frame when the response
        // stage holds no bin.
        const int k =
            response.lowestRatioBin > 0 ? response.lowestRatioBin : snapToBin(currentTest.freq, 4096, sampleRate).bin;
        float t = 0.0f;
        bool found = false;
        for (size_t i = 0; i < lv.size() && ! found; ++i)
        {
            const auto& m = lv[i].lists[1];
            // Point i is taken to lie at -10 * (i + 1) dB, which fits the -10 step given to test
            // 15. Another step in that test would need a change here too.
            const float here = -10.0f * float(i + 1);
            if (size_t(k) >= m.size())
                break;
            float worst = 0.0f;
            for (int h = 2; h <= 5; ++h)
                if (size_t(h * k) < m.size())
                    worst = std::max(worst, m[size_t(h * k)]);
            // Accepts the first level at which harmonics 2 to 5 are each at most a fiftieth of the
            // fundamental. Harmonics beyond the frame are ignored.
            if (m[size_t(k)] >= 50.0f * worst)
            {
                t = here;
                found = true;
            }
        }
        // With no level found, the result is one step below the ladder, so eight points give -90.
        if (! found)
            t = -10.0f * float(lv.size()) - 10.0f;
        // The stored value stops at -80, while the next response test receives t itself.
        r.level.five.v[0] = std::max(-80.0f, t);
        TQStimCap_Test next;
        next.kind = 0;
        next.id = referenceTestId;
        next.c = t;
        next.freq = 200.0f;
        testQueue.push_back(next);
        // With the flag down, the response queued here leads to the level tests and not to another
        // ladder.
        firstResponsePending = false;
    }
    // A repeated test replaces its earlier result under the same id.
    results.insert_or_assign(currentTest.id, std::move(r));
}

CaptureData TQStimCap::captureData() const
{
    CaptureData d;
    d.referenceTestId = referenceTestId;
    d.results = results;
    d.measuredLevel = measuredLevel;
    d.summary = summary;
    return d;
}

// Brings back results and their values only. The queue, the current stage and the follow-up levels
// stay as they are.
void TQStimCap::restoreCaptureData(CaptureData d)
{
    referenceTestId = d.referenceTestId;
    results = std::move(d.results);
    measuredLevel = d.measuredLevel;
    summary = d.summary;
}
}   // namespace qevTQ
