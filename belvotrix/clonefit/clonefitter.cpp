/*
 * Translates stored capture results into the profiler's own test, step and frame types, and turns
 * the tests the profiler asks for back into engine form. bind() has to come before a fit, since
 * the lambdas it installs carry results, parameters and requests between profiler and engine.
 * prepare() sets the rate used for the bin widths of converted frames. run() blocks until the
 * profiler is idle, while process() feeds audio blocks to the same profiler and copies out its
 * progress and status.
 */
#include "belvotrix/clonefit/clonefitter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace qevTQ
{
namespace
{
// The names cross over: the engine's kind becomes type and its id becomes kind. The values are
// positional, with freq at index 3, duration at 5 and levelDb at 6, and toEngineTest() reads them
// back by the same indices, so both lists must change together.
fit::TQStimCap_Test<float> toFittingTest(const TQStimCap_Test& t)
{
    fit::TQStimCap_Test<float> out;
    out.enabled = uint32_t(t.enabled);
    out.type = uint32_t(t.kind);
    out.kind = uint32_t(t.id);
    out.extra = uint32_t(t.flags);
    out.name = t.name;
    out.values = { t.a, t.b, t.c, t.freq, t.e, t.duration, t.levelDb, t.h, t.i, t.j, t.k, t.l };
    return out;
}

// One stored analysis (magnitudes and levels per bin) as the fitting's frame, its
// measures taken again at the step's bin.
fitting::FftFrame toFrame(const LevelRecord& r, uint32_t bin, float sampleRate)
{
    // Filled by hand without FftFrame::prepare(), so the window and transform buffers stay empty:
    // this frame can be measured but not analysed.
    fitting::FftFrame f;
    f.magnitudes = r.lists[1];
    f.levelsDb = r.lists[2];
    // Both lists are cut to the shorter one so that an index is valid in either. 2048 bins at
    // 48000 Hz give size 4096 and a bin width of 11.71875 Hz.
    const size_t bins = std::min(f.magnitudes.size(), f.levelsDb.size());
    f.magnitudes.resize(bins);
    f.levelsDb.resize(bins);
    f.binCount = int32_t(bins);
    f.size = uint32_t(2 * bins);
    f.sampleRate = sampleRate;
    f.binWidth = bins > 0 ? sampleRate / float(f.size) : 0.0f;
    // Non-finite magnitudes stay out of the peak, because dividing by an infinite one would turn
    // every finite bin into 0.
    float peak = 0;
    for (const float m : f.magnitudes)
        if (std::isfinite(m))
            peak = std::max(peak, m);
    f.normalisedMagnitudes.resize(bins);
    f.normalisedLevelsDb.resize(bins);
    for (size_t k = 0; k < bins; ++k)
    {
        const float n = peak > 0 ? f.magnitudes[k] / peak : 0.0f;
        f.normalisedMagnitudes[k] = n;
        f.normalisedLevelsDb[k] = n > 1e-12f ? 20.0f * std::log10(n) : -240.0f;
    }
    // A bin beyond the record is passed as 0, which measureHarmonics() takes as no fundamental,
    // leaving the distortion percentages at 0.
    f.measureHarmonics(bin < bins ? bin : 0);
    return f;
}
}   // namespace

fit::StimCapTestResult<float> toFittingResult(const StimCapTestResult& r, float sampleRate)
{
    fit::StimCapTestResult<float> out;
    if (! r.valid)
        return out;
    out.state = 1;
    out.test = toFittingTest(r.test);
    // Steps and frames are pushed in pairs, so the same index means the same level in both.
    const size_t levels = std::min(r.stage.compact.size(), r.stage.levels.size());
    out.data.steps.reserve(levels);
    out.data.frames.reserve(levels);
    for (size_t i = 0; i < levels; ++i)
    {
        const auto& c = r.stage.compact[i];
        fit::StimCapStep s;
        s.levelDb = c.values[0];
        s.amplitude = c.values[1];
        s.requestedHz = c.values[2];
        s.snappedHz = c.values[3];
        s.fifth = c.values[4];
        s.oscillatorMode = c.ints[0];
        s.word1 = uint32_t(c.ints[1]);
        s.word2 = uint32_t(c.ints[2]);
        // Clamped before the cast: a tail of -1 would otherwise become bin 4294967295.
        s.bin = uint32_t(std::max(0, c.tail));
        s.flag = c.flagA;
        out.data.steps.push_back(s);
        out.data.frames.push_back(toFrame(r.stage.levels[i], s.bin, sampleRate));
    }
    out.response.reserve(r.response.pairsA.size());
    for (const auto& p : r.response.pairsA)
    {
        FirDesignPoint q;
        q.frequency = p.v[0];
        q.levelDb = p.v[1];
        q.levelLinear = p.v[2];
        q.normalisedLevelDb = p.v[3];
        q.normalisedLevelLinear = p.v[4];
        out.response.push_back(q);
    }
    out.firstSamples = r.wave.response;
    out.secondSamples = r.wave.stimulus;
    // level dB, noise level dB, depth: the values a follow-up wave test takes over
    out.levels = { r.wave.setup.a[0], r.wave.setup.a[2], r.wave.setup.a[1] };
    out.outputLevel = r.wave.response.empty() ? r.level.measured[0] : r.wave.stats.v[2];
    return out;
}

TQStimCap_Test toEngineTest(const fit::TQStimCap_Test<float>& t)
{
    TQStimCap_Test out;
    out.enabled = int32_t(t.enabled);
    out.kind = int32_t(t.type);
    out.id = int32_t(t.kind);
    out.flags = int32_t(t.extra);
    out.name = t.name;
    const auto& v = t.values;
    out.a = v[0];
    out.b = v[1];
    out.c = v[2];
    out.freq = v[3];
    out.e = v[4];
    out.duration = v[5];
    out.levelDb = v[6];
    out.h = v[7];
    out.i = v[8];
    out.j = v[9];
    out.k = v[10];
    out.l = v[11];
    return out;
}

// The lambdas capture this, so the fitter must stay at its address once bound. They read engine
// and rate at the time of the call, so a later prepare() still takes effect.
void ProfilerFitter::bind(const FitterCallbacks& callbacks)
{
    engine = callbacks;
    auto& p = profiler;
    p.setTestResultProvider([this](uint32_t id) {
        return engine.testResult ? toFittingResult(engine.testResult(int32_t(id)), rate)
                                 : fit::StimCapTestResult<float> {};
    });
    p.setTestSimulator([this](uint32_t id) { return engine.simulateTest && engine.simulateTest(int32_t(id)); });
    p.setModelUpdateNotifier([this](bool keep) {
        if (engine.refreshModel)
            engine.refreshModel(keep);
    });
    // These two providers have no fallback, unlike their neighbours, so both callbacks must be
    // supplied.
    p.setMorphingParametersProvider([this](uint32_t) { return engine.morphParameters(); });
    p.setModelParametersProvider([this](uint32_t) -> WHModelSettings<float>& { return engine.modelParameters(); });
    p.setElapsedTimeProvider(
        [this](uint32_t restart) { return engine.elapsedMs ? float(engine.elapsedMs(restart != 0)) : 0.0f; });
    p.setTestRequester([this](fit::TQStimCap_Test<float>& t) {
        if (! engine.queueTest)
            return false;
        engine.queueTest(toEngineTest(t));
        return true;
    });
}

void ProfilerFitter::prepare(float sampleRate)
{
    rate = sampleRate;
    profiler.prepare(sampleRate);
}

// An id of 0 or less keeps the previous curve kind.
void ProfilerFitter::setReference(int32_t testId, int32_t)
{
    // the reference frequency response the level-curve response is compared with
    if (testId > 0)
        profiler.levelCurveKind = uint32_t(testId);
}

void ProfilerFitter::run()
{
    if (profiler.startFitting())
    {
        stopped = true;
        return;
    }
    // Clearing keepFitting only requests a stop; the loop goes on polling every 5 ms until busy
    // drops, so run() does not return under a working fit.
    while (profiler.busy.load())
    {
        if (! keepFitting)
            profiler.stopFitting();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool finished = profiler.done.load() != 0;
    result = finished;
    stopped = ! finished;
}

void ProfilerFitter::process(CloningBlock& b)
{
    TQBlock block;
    block.buffers = { b.in0, b.in1, b.out0, b.out1 };
    block.count = b.numSamples;
    profiler.processBlock(block);
    progress = profiler.progress.load();
    // The status is compared with the characters '1' and '6', not the numbers; any other value
    // counts as still fitting.
    b.status = block.status == '1' ? statusFittingFinished : block.status == '6' ? statusFittingStopped : statusFitting;
}
}   // namespace qevTQ
