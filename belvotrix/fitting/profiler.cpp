/*
 * Fits an amplifier model to captured test results on a worker thread, while processBlock outputs
 * silence and reports a status character. runFit works in a fixed order: filter targets, choice of
 * levels, search for drive and bias, drive sweep, bias table, shaper blend, equaliser match,
 * polarity, output gains and a grade. The stages build on each other through model->settings and
 * levelSeries, and pass interim settings to the engine with copyToEngine or publishModel. Parallel
 * cost evaluations work in separate slots of a pool. keepRunning carries the request to stop;
 * busy, done and stopped carry the state back.
 */
#include "belvotrix/fitting/profiler.h"

#include "belvotrix/fitting/levelanalysis.h"
#include "belvotrix/fitting/response.h"

#include <algorithm>
#include <cmath>

namespace qevTQ
{
namespace
{
// Stimulus amplitude of a small-signal frequency-response test kind.
float levelCurveAmplitude(uint32_t k)
{
    // The amplitude rises by half a decade per kind up to 27 and by a twentieth of a decade after
    // it. Kind 20 gives 10^-4, and both formulas give 10^-0.5 at 27, so the curve has no jump
    // there.
    if (k >= 16 && k <= 27)
        return std::pow(10.0f, -6.0f + float(k - 16) / 2);
    if (k >= 27 && k <= 37)
        return std::pow(10.0f, -0.5f + float(k - 27) * 0.05f);
    return 1e-4f;
}

void sineInto(std::vector<float>& out, float amplitude, uint32_t bin)
{
    const size_t n = out.size();
    // The buffer holds a whole number of periods, so in a spectrum of the same length the sine
    // falls exactly on its bin.
    for (size_t i = 0; i < n; ++i)
        out[i] = amplitude * float(std::sin(2 * M_PI * double(bin) * double(i) / double(n)));
}

float norm(const std::vector<float>& v)
{
    double s = 0;
    for (const float x : v)
        s += double(x) * x;
    return float(std::sqrt(s));
}
}   // namespace

template <typename T>
TQProfiler_mkI<T>::TQProfiler_mkI() : model(std::make_unique<WHModelA<T>>())
{
    for (auto& slot : pool)
        slot = std::make_unique<Slot>();
    referenceStep.snappedHz = referenceStep.requestedHz = 200;
}

// The worker uses this object, and destroying a thread that is still joinable would end the
// program. The flag comes first so that the join waits just until the fit's next check.
template <typename T>
TQProfiler_mkI<T>::~TQProfiler_mkI()
{
    keepRunning = false;
    if (worker.joinable())
        worker.join();
}

template <typename T>
bool TQProfiler_mkI<T>::prepare(T rate)
{
    sampleRate = rate;
    model->prepare(rate, true);
    // This also asks a fit in progress to stop; its thread notices at its next check and is joined
    // by the next start or the destructor.
    keepRunning = false;
    return true;
}

template <typename T>
void TQProfiler_mkI<T>::reset()
{
    model->reset();
}

// The order of the tests matters. runFit sets done before it clears busy, and endStopped sets
// stopped before it does, so no block in between reports the idle 'D'. The exchange makes a
// stopped fit report '6' for a single block.
template <typename T>
bool TQProfiler_mkI<T>::processBlock(TQBlock& block)
{
    for (const size_t b : { size_t(0), size_t(2) })
        if (block.buffers[b] != nullptr)
            std::fill_n(block.buffers[b], block.count, 0.0f);
    // the progress stays in its atomic: the engine's parameters belong to the fitting thread,
    // which copies whole records into them while the audio thread runs
    if (done.load())
        block.status = '1';
    else if (busy.load())
        block.status = '+';
    else if (stopped.exchange(0))
        block.status = '6';
    else
        block.status = 'D';
    return true;
}

// Returns true when a fit is already running and false when this call has started one.
template <typename T>
bool TQProfiler_mkI<T>::startFitting()
{
    if (busy.load())
        return true;
    // The previous fit has ended (busy is clear): its thread only has to be collected.
    if (worker.joinable())
        worker.join();
    // The whole state is set before the thread exists, so a caller that polls at once sees a
    // running fit and not the outcome of the last one.
    progress = 0;
    stepsDone = 0;
    failure.clear();
    busy = 1;
    done = 0;
    stopped = 0;
    keepRunning = true;
    worker = std::thread([this] { runFit(); });
    return false;
}

// The worker may write the string while busy is set, so it is read only after that. endStopped
// stores the reason before it clears busy for the same cause.
template <typename T>
std::string TQProfiler_mkI<T>::failureReason() const
{
    return busy.load() ? std::string() : failure;
}

// busy is cleared last: from then on startFitting may join this thread and reset the same fields.
template <typename T>
void TQProfiler_mkI<T>::endStopped(const std::string& reason)
{
    failure = reason;
    progress = 0;
    stepsDone = 0;
    done = 0;
    stopped = 1;
    busy = 0;
}

// When this returns true the state is already closed, and the caller has nothing left to do but
// return.
template <typename T>
bool TQProfiler_mkI<T>::checkCancelled()
{
    if (keepRunning.load())
        return false;
    endStopped();
    return true;
}

template <typename T>
void TQProfiler_mkI<T>::countStep()
{
    const uint32_t n = stepsDone.fetch_add(1) + 1;
    progress = float(n) / float(totalSteps);
}

// The flags are written after the copy, so pending replaces whatever the model's own record says
// about filters waiting to be rebuilt.
template <typename T>
void TQProfiler_mkI<T>::copyToEngine(bool pending)
{
    auto& e = getModelParameters(0);
    e = model->settings;
    e.preDistFIRDirty = pending;
    e.postDistFIRsDirty = pending;
    savedDistortion = model->settings.distortionSettings;
}

template <typename T>
void TQProfiler_mkI<T>::publishModel()
{
    copyToEngine(true);
    notifyModelUpdated(false);
}

template <typename T>
float TQProfiler_mkI<T>::elapsedMark()
{
    return getElapsedMs(1);
}

// An early return has to go through checkCancelled or endStopped. Otherwise busy would stay set
// and startFitting would refuse every later fit.
template <typename T>
void TQProfiler_mkI<T>::runFit()
{
    fitQuality = 0;
    auto& m = model->settings;
    {
        // These three values are not found by the fit. They are read before the reset because
        // copyToEngine then overwrites the engine's record with this one.
        const auto& engine = getModelParameters(0);
        const auto carried = engine.variantParameters;
        const bool hasCab = engine.cloneHasCab, afterCab = engine.extraSwitch3;
        m = Parameters();
        m.variantParameters = carried;
        m.cloneHasCab = hasCab;
        m.extraSwitch3 = afterCab;
    }
    // Every simulation plays the path a reader of the saved clone plays (the reader sets this flag
    // from cloneHasCab): the output gains measured in step 17 only hold on that path.
    m.usesCloneCab = m.cloneHasCab;
    m.distortionSettings.distortionAntialiased = true;
    m.antialiasedDistortion = true;
    model->modelType = 16;
    model->loaded = true;
    copyToEngine(true);
    if (checkCancelled())
        return;
    fitFrequencyResponses();
    if (checkCancelled())
        return;
    if (! analyseLevels())
    {
        endStopped("the capture holds no level series with a signal");
        return;
    }
    if (checkCancelled())
        return;
    // The evaluation needs the reference step and frame from analyseLevels and the post-distortion
    // FIR from fitFrequencyResponses, so it cannot move further up.
    prepareEvaluation();
    runGaStage();
    if (checkCancelled())
        return;
    elapsedMark();
    if (checkCancelled())
        return;

    model->applySettings(false);
    const float refHz = referenceStep.snappedHz > 0 ? referenceStep.snappedHz : 200.0f;
    // The search scored the distortion on the bare test sine: the input gain makes up for the
    // pre-distortion FIR and for the raising stage in front of the distortion alike.
    const float G = float(model->preDistFIR.magnitudeAt(T(refHz), false) * model->distortionInputGain());
    // A total gain of 4 in front of the distortion gives 20 * log10(1 / 4), about -12 dB. A gain
    // that is zero, negative or not finite leaves 0 dB.
    const float g = G > 0 && std::isfinite(G) ? 20 * std::log10(1 / G) : 0.0f;
    publishModel();

    // The drive is settled before the bias table, because each row of the table is swept with the
    // drive found here.
    sweepDrive();
    const T f = m.distortionSettings.distortionBias;
    buildBiasTable();
    if (checkCancelled())
        return;
    elapsedMark();
    if (checkCancelled())
        return;
    finishBiasTable(f);
    m.preDistGainDb = T(g);
    quality.inputGainDb = g;
    publishModel();

    sweepShaperBlend();
    if (checkCancelled())
        return;
    m.toneStackOn = true;
    publishModel();
    requestWaveTest();

    // Equaliser match on the full signal path without the post-distortion FIR.
    const T scale = m.transferCurve.depth;
    // scale holds the curve depth over the equaliser match; it is written back once the match is
    // done.
    m.skipDistortionWhenOversampling = false;
    m.modelVariant = 5;
    m.toneStackOn = m.antialiasedDistortion = m.oversampleDistortion = m.distortionOn = m.preDistStageOn = true;
    m.postDistFIROn = m.eqMatchOn = false;
    publishModel();
    fitEqMatch(false, true);
    m.oversampleDistortion = m.postDistFIROn = m.eqMatchOn = true;
    fitMarker = 123;
    publishModel();
    m.transferCurve.depth = scale;
    publishModel();
    countStep();
    elapsedMark();
    if (checkCancelled())
        return;

    // The polarity must be known before either gain is measured, since measureOutputGain puts its
    // sign into the gain.
    measureDevicePolarity();
    measureOutputGain(false);
    countStep();
    elapsedMark();
    if (checkCancelled())
        return;
    getModelParameters(0).antialiasedDistortion = true;
    notifyModelUpdated(false);
    // The second measurement takes the path with the equaliser match. It comes last and so leaves
    // eqMatchOn set in the finished model.
    measureOutputGain(true);
    publishModel();

    fitQuality = float(checkFitQuality());
    publishModel();
    notifyModelUpdated(false);
    // done goes first, so that a reader finds the fit either running or finished.
    done = 1;
    busy = 0;
}

template <typename T>
bool TQProfiler_mkI<T>::fitFrequencyResponses()
{
    auto small = getTestResult(levelCurveKind).response;
    auto full = getTestResult(36).response;
    if (small.empty() || full.empty())
        return false;
    for (auto* r : { &small, &full })
    {
        fitting::normaliseResponse(*r);
        fitting::smoothAbove9k(*r);
    }
    // 10^-0.05 is the amplitude of kind 36, the full-level response, so a is the ratio of the two
    // test levels. For kind 20 it is 0.0001 / 0.891, about 0.000112.
    const float a = levelCurveAmplitude(levelCurveKind) / std::pow(10.0f, -0.05f);
    auto& m = model->settings;
    m.postDistTarget = full;
    m.postDistMinusCabTarget = full;
    m.preDistTarget = fitting::ratioResponse(small, full, true, a);
    m.preDistRebuild = m.postDistRebuild = 1;
    m.preDistFIRLength = m.postDistFIRLength = m.minusCabFIRLength = 1024;
    m.preDistFIRDirty = m.postDistFIRsDirty = true;
    // The filters have to be up to date here, as prepareEvaluation reads the magnitudes of
    // postDistFIR.
    model->applySettings(false);
    return true;
}

template <typename T>
bool TQProfiler_mkI<T>::analyseLevels()
{
    levelSeries = getTestResult(9);
    const auto& d = levelSeries.data;
    // Steps and frames are read in pairs, so the shorter list sets the count.
    const size_t c = std::min(d.steps.size(), d.frames.size());
    if (c == 0)
        return false;
    const auto choice = fitting::analyseLevels(d, bLower);
    bLower = choice.bLower;
    referenceIndex = choice.reference;
    referenceStep = d.steps[size_t(choice.reference)];
    referenceFrame = d.frames[size_t(choice.reference)];
    secondStep = d.steps[size_t(choice.second)];
    secondFrame = d.frames[size_t(choice.second)];
    // A silent capture: the loudest test sine left nothing at its bin.
    const uint32_t k = referenceStep.bin;
    // The negated comparisons also catch values that are not a number, which would pass a plain <=
    // test.
    if (referenceFrame.size < 4 || k == 0 || k >= referenceFrame.magnitudes.size()
        || ! (referenceFrame.magnitudes[k] > 1e-7f) || ! (referenceStep.amplitude > 0))
        return false;
    isClean = false;
    if (c >= 2)
    {
        // The two loudest levels decide: 1.0 % and 1.4 % average 1.2 %, which counts as clean. A
        // clean device gets a fixed drive of 0.5, a bias table of zeros and no shaper sweep.
        const float mean = (d.frames[c - 1].thdPercent + d.frames[c - 2].thdPercent) / 2;
        if (mean < 1.25f)
        {
            isClean = true;
            bLower = 0.5f;
        }
    }
    copyToEngine(true);
    return true;
}

template <typename T>
void TQProfiler_mkI<T>::prepareEvaluation()
{
    const uint32_t n = referenceFrame.size;
    analysisSize = n;
    // Analysers and buffers are sized for the reference frame. Frames of another size cannot be
    // scored with them, and buildBiasTable leaves those out.
    for (auto& slot : pool)
    {
        slot->settings = model->settings.distortionSettings;
        slot->distortion.settings = &slot->settings;
        slot->distortion.prepare(sampleRate);
        slot->analyser.prepare(float(sampleRate), n, 7);
        slot->input.assign(n, 0.0f);
        slot->output.assign(n, 0.0f);
    }
    testSineA.assign(n, 0.0f);
    testSineB.assign(n, 0.0f);
    sineInto(testSineA, referenceStep.amplitude, referenceStep.bin);
    sineInto(testSineB, secondStep.amplitude, referenceStep.bin);
    // The FIR's gain per bin. Multiplying a spectrum by it takes the place of filtering the
    // signal, so a candidate costs one pass through the distortion and one transform.
    postFirBins.assign(n / 2, 1.0f);
    const float width = float(sampleRate) / float(n);
    for (size_t i = 0; i < postFirBins.size(); ++i)
        postFirBins[i] = std::fabs(float(model->postDistFIR.magnitudeAt(T(float(i) * width), false)));
}

// Hands out a free slot to the calling thread and waits as long as none is free. The caller must
// clear busy when it is done, or the slot stays lost to the pool.
template <typename T>
typename TQProfiler_mkI<T>::Slot& TQProfiler_mkI<T>::claimSlot()
{
    for (size_t i = 0;; i = (i + 1) % poolSize)
    {
        // A failed exchange writes true into expected, so it has to be set back for each slot.
        bool expected = false;
        if (pool[i]->busy.compare_exchange_strong(expected, true))
            return *pool[i];
        if (i + 1 == poolSize)
            std::this_thread::yield();
    }
}

template <typename T>
void TQProfiler_mkI<T>::applyCandidate(const GASolution<float>& s, DistortionSettings<T>& d) const
{
    // A stage cost of 10000 or more means that no candidate was usable; drive 0.1 and bias 0 are
    // then used instead. The test also applies while candidates are being scored, so bestStageCost
    // has to be below that limit during the search.
    const bool usable = bestStageCost < 10000;
    d.distortionDrive = T(usable ? s.valueOf("b") : 0.1f);
    d.distortionMix = 0;
    d.distortionBias = T(usable ? s.valueOf("bias") : 0.0f);
    d.distortionMode = 2;
}

// Plays the input through the slot's distortion, scales the spectrum until the fundamental at bin
// k equals the target's, and returns the weighted mean square error of the harmonics. The caller
// must own the slot, as its settings, output and analyser are overwritten.
template <typename T>
float TQProfiler_mkI<T>::harmonicCostIn(Slot& slot, const std::vector<float>& input, const fitting::FftFrame& target,
                                        uint32_t k, float w, float s)
{
    auto& dist = slot.distortion;
    dist.settings = &slot.settings;
    // State left by the previous candidate would otherwise colour this score.
    dist.reset();
    slot.settings.distortionAntialiased = false;
    dist.updateFromMorph();
    const size_t n = std::min(input.size(), slot.output.size());
    float P = 0;
    for (size_t i = 0; i < n; ++i)
    {
        slot.output[i] = float(dist.processSample(T(input[i])));
        P = std::max(P, std::fabs(input[i]));
    }
    slot.settings.distortionAntialiased = true;
    // A bias above the input peak gets exactly the cost from which the grid search and
    // applyCandidate treat a candidate as unusable.
    if (std::fabs(float(dist.bias)) > P)
        return 10000;
    auto& a = slot.analyser;
    a.analyse(slot.output.data());
    auto& M = a.magnitudes;
    const size_t bins = std::min({ M.size(), target.magnitudes.size(), postFirBins.size() });
    if (k == 0 || k >= bins)
        return std::numeric_limits<float>::quiet_NaN();
    M[0] = 0;
    M[k] *= postFirBins[k];
    // With a target of 0.5 and a measured 0.25, r is 2 and a harmonic of 0.01 counts as 0.02. No
    // output at k makes r infinite or not a number, and the cost with it; the callers treat that
    // as a failed score.
    const float r = target.magnitudes[k] / M[k];
    M[k] *= r;
    for (size_t i = 1; i < bins; ++i)
        if (i != k)
            M[i] = postFirBins[i] * M[i] * r;
    double S = 0;
    int count = 0;
    // Just the multiples of k count, so noise between the harmonics has no influence. With w = 10
    // and s = 10000, an error of 0.001 in each harmonic gives 0.1.
    for (size_t j = 2 * size_t(k); j < bins; j += k)
    {
        const double d = double(M[j]) - double(target.magnitudes[j]);
        S += double(w) * d * d;
        ++count;
    }
    return float(S / double(count) * double(s));   // no harmonic below the last bin: not a number
}

template <typename T>
float TQProfiler_mkI<T>::harmonicCost(const DistortionSettings<T>& settings, const std::vector<float>& input,
                                      const fitting::FftFrame& target, uint32_t k, float w, float s)
{
    Slot& slot = claimSlot();
    slot.settings = settings;
    const float c = harmonicCostIn(slot, input, target, k, w, s);
    slot.busy = false;
    return c;
}

template <typename T>
float TQProfiler_mkI<T>::costMinFftMse(GASolution<float>& candidate)
{
    // The solver may call this from several threads, so each call works in a slot of its own.
    // Apart from the four fields set by applyCandidate, the slot keeps the settings from
    // prepareEvaluation.
    Slot& slot = claimSlot();
    applyCandidate(candidate, slot.settings);
    const float c = harmonicCostIn(slot, testSineA, referenceFrame, referenceStep.bin, 10, 10000);
    slot.busy = false;
    return c < 0 ? -1.0f : c;
}

template <typename T>
void TQProfiler_mkI<T>::runGaStage()
{
    GASolution<float> p;
    // The bias may reach 95 % of the reference level: at -6 dB that is -0.95 * 0.501, about
    // -0.476.
    biasLowerBound = -0.95f * std::pow(10.0f, referenceStep.levelDb / 20);
    p.floatParams.push_back({ 0, bLower, 7000, "b", false });
    p.floatParams.push_back({ 0, biasLowerBound, 0, "bias", false });
    GACostTerm<float> term;
    term.name = "minFFT_MSE";
    term.evaluate = [this](GASolution<float>& s) { return costMinFftMse(s); };
    p.costs.push_back(term);
    // A coarse grid first, the drive spaced in ratio: drawn from the linear range, a device
    // whose best drive lies near the low end (a clean one, its harmonics from the bias) was
    // all but never reached, and the search settled on a hard-driven stage far from it.
    bestStageCost = 0;   // candidates count as usable while the grid scores them
    GASolution<float> grid = p;
    float gridCost = -1;
    for (int i = 0; i < 48 && keepRunning.load(); ++i)
        for (int j = 0; j < 32; ++j)
        {
            GASolution<float> c = p;
            // i = 0 gives bLower and i = 47 gives 7000. With bLower at 0.5 each drive is about
            // 22.5 % above the one before.
            c.floatParams[0].value = bLower * std::pow(7000.0f / bLower, float(i) / 47.0f);
            c.floatParams[1].value = biasLowerBound * float(j) / 31.0f;
            const float cost = costMinFftMse(c);
            // A negative gridCost means that nothing has been scored yet, so the first usable
            // candidate is taken whatever its cost.
            if (std::isfinite(cost) && cost >= 0 && cost < 10000 && (gridCost < 0 || cost < gridCost))
            {
                grid = c;
                gridCost = cost;
            }
        }
    const bool haveGrid = gridCost >= 0;
    if (haveGrid)
        grid.costs[0].value = gridCost;
    solver.setProblem(haveGrid ? grid : p);
    bestResult = haveGrid ? grid : p;
    // -1 marks that there is no score yet; the first run's result is then accepted, and
    // applyCandidate still counts candidates as usable.
    bestStageCost = haveGrid ? gridCost : -1;
    solver.settings = fitSettings.solver;
    if (fitSettings.singleThread)
        solver.settings.use_threads = false;
    // The seed is set once, before the loop, so the runs are not each set back to the same random
    // sequence.
    if (fitSettings.fixedSeed)
        solver.engine.setSeed(fitSettings.seed);
    solver.setSeededInit(haveGrid);
    for (uint32_t run = 0; run < fitSettings.searchRuns; ++run)
    {
        try
        {
            solver.solve();
        }
        catch (const std::exception& e)
        {
            // No candidate could be scored: the fallback drive and bias are used.
            failure = e.what();
            bestStageCost = 1e9f;
            break;
        }
        lastResult = solver.result;
        const float c = lastResult.costs.empty() ? 1e9f : lastResult.costs[0].value;
        // A run replaces the best result only when it is strictly cheaper. The solver draws its
        // next seeded genes around the result of the run just ended, which need not be the best
        // one.
        if (c < bestStageCost || bestStageCost < 0)
        {
            bestStageCost = c;
            bestResult = lastResult;
            solver.setSeededInit(true);
        }
        else
            solver.setSeededInit(bestStageCost > 0);
        // The result is not applied after a request to stop; the check in runFit that follows ends
        // the fit.
        if (! keepRunning.load())
            return;
        countStep();
    }
    applyCandidate(bestResult, model->settings.distortionSettings);
    model->applySettings(false);
}

template <typename T>
void TQProfiler_mkI<T>::sweepDrive()
{
    auto& d = model->settings.distortionSettings;
    if (isClean)
    {
        d.distortionDrive = T(0.5);
        return;
    }
    const auto& steps = levelSeries.data.steps;
    const auto& frames = levelSeries.data.frames;
    const float S = referenceFrame.spreadHz / 2;
    float t = 0, u = 0;
    const size_t c = std::min(steps.size(), frames.size());
    // Each match overwrites the last, so t and u end up describing the loudest step below the
    // reference whose spread is at most half the reference's.
    for (size_t i = 1; i < c && i < size_t(referenceIndex); ++i)
        if (frames[i].spreadHz <= S)
        {
            t = steps[i].levelDb;
            u = frames[i].centroidHz;
        }
    // Without such a step, or with one less than 5 dB below the reference, the searched drive
    // stays.
    if (referenceStep.levelDb - t < 5 || u == 0)
        return;
    // The drive is the one whose fundamental compresses from a clean level to the reference level
    // as the amplifier's does. A centroid match near the onset gave a drive that compressed far
    // less than the amplifier (clone quiet at playing levels), and a grid tied to the searched
    // drive made the kept value follow the search's luck.
    const auto ref = size_t(referenceIndex);
    const uint32_t k = referenceStep.bin;
    size_t quiet = 1;
    // Takes the loudest step at least 30 dB below the reference: for a reference at -6 dB, the
    // last one at or below -36 dB. If there is none, step 1 serves.
    for (size_t i = 1; i < ref && i < c; ++i)
        if (steps[i].levelDb <= referenceStep.levelDb - 30)
            quiet = i;
    if (quiet >= ref || ref >= c || k == 0)
        return;
    auto fundamentalDb = [&](const fitting::FftFrame& f, const fit::StimCapStep& st) {
        // A bin outside the spectrum counts as 0, and the floor of 1e-30 keeps the logarithm
        // finite.
        const float m = k < f.magnitudes.size() ? f.magnitudes[k] : 0.0f;
        return 20 * std::log10(std::max(double(m), 1e-30)) - 20 * std::log10(std::max(double(st.amplitude), 1e-30));
    };
    // Compression is the gain lost between the two levels: 20 dB at the quiet step and 12 dB at
    // the reference give a target of 8 dB.
    const double target = fundamentalDb(frames[quiet], steps[quiet]) - fundamentalDb(frames[ref], steps[ref]);
    const uint32_t n = frames[ref].size;
    if (! std::isfinite(target) || n < 4 || k >= n / 2)
        return;
    fitting::FftFrame frame;
    frame.prepare(float(sampleRate), n, 7);
    std::vector<float> in(n), out(n);
    // A new stage per call starts without history, and zero bias and mix leave the drive as the
    // one thing that varies. The buffers and the analyser are shared between calls, so this must
    // stay on one thread.
    auto stageDb = [&](float drive, const fit::StimCapStep& st) {
        GenericDistortion<T> stage;
        DistortionSettings<T> s;
        s.distortionDrive = T(drive);
        s.distortionBias = 0;
        s.distortionMix = 0;
        stage.settings = &s;
        stage.prepare(sampleRate);
        sineInto(in, st.amplitude, k);
        for (size_t i = 0; i < n; ++i)
            out[i] = float(stage.processSample(T(in[i])));
        frame.analyse(out.data());
        return fundamentalDb(frame, st);
    };
    // a 2 % grid from half the search's lower bound: fine at every drive, whatever the search found
    float kept = std::max(0.5f * bLower, 0.5f);
    double best = -1;
    // From 0.5 to 7000 this takes about 480 drives at most; the break below usually has fewer to
    // try when the target is small.
    for (float x = kept; x <= 7000; x *= 1.02f)
    {
        const double compression = stageDb(x, steps[quiet]) - stageDb(x, steps[ref]);
        const double off = std::fabs(compression - target);
        if (best < 0 || off < best)
        {
            best = off;
            kept = x;
        }
        if (compression > target + 3)
            break;   // compression only grows with the drive
    }
    d.distortionDrive = T(std::clamp(kept, 0.5f, 7000.0f));
    model->applySettings(false);
}

template <typename T>
void TQProfiler_mkI<T>::buildBiasTable()
{
    auto& m = model->settings;
    m.biasFromStageInput = true;
    biasTable.clear();
    const auto& steps = levelSeries.data.steps;
    const auto& frames = levelSeries.data.frames;
    const size_t c = std::min(steps.size(), frames.size());
    if (c == 0)
        return;
    if (isClean)
    {
        // A row for silence, with amplitude 0, so that the curve over the envelope starts at level
        // 0.
        biasTable.push_back({ 0, -1000, 0 });
        for (const int level : { -40, -35, -30, -25, -20, -15, -10, -9, -8, -7, -6, -5, -4, -3, -2, -1, 0 })
            biasTable.push_back({ 0, T(level), T(std::pow(10.0f, float(level) / 20)) });
        return;
    }
    biasTable.push_back({ 0, -1000, 0 });
    std::vector<size_t> levels;
    // Frames of another length are skipped because the slots' analysers work with analysisSize.
    for (size_t i = 0; i < c; ++i)
        if (steps[i].levelDb >= -40 && frames[i].size == analysisSize)
            levels.push_back(i);
    const size_t batch = fitSettings.singleThread ? 1 : poolSize;
    for (size_t start = 0; start < levels.size() && keepRunning.load(); start += batch)
    {
        const size_t end = std::min(start + batch, levels.size());
        std::vector<BiasEntry> entries(end - start);
        auto sweep = [&](size_t j) {
            // The slot is taken by position, without claimSlot: the parameter search has ended,
            // and a batch is no larger than the pool, so no two threads meet in one slot.
            Slot& slot = *pool[j - start];
            const auto& step = steps[levels[j]];
            const auto& frame = frames[levels[j]];
            slot.settings = m.distortionSettings;
            sineInto(slot.input, step.amplitude, step.bin);
            float first = 0, bestCost = -1;
            T bestBias = 0;
            bool haveFirst = false;
            // A request to stop ends the sweep early. The partial row does no harm, since runFit
            // checks for the request before it uses the table.
            for (float b = 0.0001f; b >= -0.50001f && keepRunning.load(); b -= fitSettings.biasStep)
            {
                slot.settings.distortionBias = T(b);
                float cost = harmonicCostIn(slot, slot.input, frame, step.bin, 100, 100);
                if (! std::isfinite(cost))
                    cost = 1e9f;   // counts as the worst bias
                if (! haveFirst)
                {
                    first = cost;
                    haveFirst = true;
                }
                if (cost < 0)
                {
                    bestCost = 0;
                    bestBias = 0;
                }
                else if (bestCost < 0 || cost < bestCost)
                {
                    bestCost = cost;
                    bestBias = T(b);
                }
            }
            // A flat sweep (the best within a hundredth of the first cost) keeps bias 0. The bound is
            // relative: the costs are absolute magnitudes, and a fixed bound of 1e-6 dropped every bias
            // found below about -25 dBFS, where a whole sweep moves the cost by less; a symmetric
            // device's sweep moves it by less than a hundredth, and its quiet levels keep no bias.
            const bool flat = std::fabs(first - bestCost) < 0.01f * std::max(first, 1e-30f);
            // With a first cost of 2.0 a best of 1.99 is flat and gives bias 0, while a best of
            // 1.9 keeps its bias. Each thread writes just its own element, so the vector needs no
            // lock.
            entries[j - start] = { flat ? T(0) : bestBias, T(step.levelDb), T(step.amplitude) };
        };
        if (batch == 1)
            sweep(start);
        else
        {
            std::vector<std::thread> threads;
            for (size_t j = start; j < end; ++j)
                threads.emplace_back(sweep, j);
            for (auto& th : threads)
                th.join();
        }
        // Rows are added after the whole batch has ended, so the table keeps the order of the
        // levels whichever thread finishes first.
        for (const auto& e : entries)
        {
            biasTable.push_back(e);
            countStep();
        }
    }
}

template <typename T>
void TQProfiler_mkI<T>::finishBiasTable(T f)
{
    auto& m = model->settings;
    auto& curve = m.transferCurve;
    // The loudest row takes over the bias of the row below it, in place of the one from its own
    // sweep.
    if (biasTable.size() >= 2)
        biasTable.back().bias = biasTable[biasTable.size() - 2].bias;
    curve.linearPoints.clear();
    for (const auto& e : biasTable)
    {
        CurvePoint<T> p;
        p.value = e.bias;
        p.level = e.amplitude;
        curve.linearPoints.push_back(p);
    }
    // Tidy-up: sorted by level, a repeated level dropped.
    std::stable_sort(curve.linearPoints.begin(), curve.linearPoints.end(),
                     [](const CurvePoint<T>& a, const CurvePoint<T>& b) { return a.level < b.level; });
    // unique compares neighbours, so it relies on the sort above. The sort is stable, and of two
    // equal levels the row entered first remains.
    curve.linearPoints.erase(
        std::unique(curve.linearPoints.begin(), curve.linearPoints.end(),
                    [](const CurvePoint<T>& a, const CurvePoint<T>& b) { return a.level == b.level; }),
        curve.linearPoints.end());
    // The table is rebuilt from the cleaned points so that both hold the same rows; level 0 gets
    // -1000 dB, as its logarithm is not finite.
    biasTable.clear();
    for (const auto& p : curve.linearPoints)
        biasTable.push_back({ p.value, p.level > 0 ? T(20 * std::log10(double(p.level))) : T(-1000), p.level });
    curve.curve.clear();
    if (curve.linearPoints.size() >= 2)
    {
        // The bias over the envelope level 0 to 1 in 101 steps, straight between breakpoints.
        const auto& P = curve.linearPoints;
        for (int i = 0; i <= 100; ++i)
        {
            const T e = T(i) / 100;
            size_t j = 1;
            while (j + 1 < P.size() && P[j].level < e)
                ++j;
            const T span = P[j].level - P[j - 1].level;
            // For points (0, 0), (0.5, -0.2) and (1, -0.3), e = 0.25 gives t = 0.5 and a bias of
            // -0.1. Beyond the last point t is held at 1, so the last bias continues.
            const T t = span > 0 ? std::clamp((e - P[j - 1].level) / span, T(0), T(1)) : T(1);
            curve.curve.push_back(P[j - 1].value + (P[j].value - P[j - 1].value) * t);
        }
    }
    curve.speed = m.distortionSettings.distortionDrive < 100 ? T(0) : T(0.004);
    curve.curveMode = 2;
    curve.depth = 5;
    m.distortionSettings.distortionBias = f;
}

// Scores the current settings by simulating test 7 and comparing its last frame with the reference
// at the fundamental and its multiples. A failed simulation, an empty result or a spectrum without
// common bins gives 1000000, so such a candidate loses to a normal score.
template <typename T>
float TQProfiler_mkI<T>::simulatedSpectrumCost(const fitting::FftFrame& reference)
{
    if (! simulateTest(7))
        return 1000000;
    const auto r = getTestResult(7);
    if (r.data.frames.empty())
        return 1000000;
    const auto& X = r.data.frames.back();
    const uint32_t a = X.fundamentalBin;
    const size_t B = size_t(reference.binCount);
    if (a == 0)
        return 1000000;
    double S = 0;
    int N = 0;
    auto visit = [&](size_t j) {
        if (j < X.normalisedMagnitudes.size() && j < reference.normalisedMagnitudes.size())
        {
            const double d = double(X.normalisedMagnitudes[j]) - reference.normalisedMagnitudes[j];
            S += 100 * d * d;
            ++N;
        }
    };
    if (a < B)
        visit(a);
    for (size_t j = a; j < B; j += a)
        visit(j);
    return N > 0 ? float(100 * S / N) : 1000000.0f;
}

template <typename T>
void TQProfiler_mkI<T>::sweepShaperBlend()
{
    if (isClean)
        return;
    const auto series = getTestResult(9);
    if (series.data.frames.empty())
        return;
    const fitting::FftFrame reference = series.data.frames.back();
    auto& m = model->settings;
    const bool eq = m.eqMatchOn;
    // The blend is judged without the equaliser match; its switch is put back after the sweep.
    m.eqMatchOn = false;
    copyToEngine(true);
    float best = -1;
    T bestBlend = 0;
    for (int i = 0; i <= 100; ++i)
    {
        if (! keepRunning.load())
            return;
        // Clears what the previous blend left in the distortion, so that the order of the sweep
        // has no effect on the scores.
        model->distortion.reset();
        m.distortionSettings.distortionMix = T(i) / 100;
        copyToEngine(false);
        const float c = simulatedSpectrumCost(reference);
        // Equal costs keep the smaller blend, so a sweep in which each simulation fails ends with
        // 0.
        if (best < 0 || c < best)
        {
            best = c;
            bestBlend = T(i) / 100;
        }
    }
    m.distortionSettings.distortionMix = bestBlend;
    m.eqMatchOn = eq;
    elapsedMark();
}

template <typename T>
void TQProfiler_mkI<T>::requestWaveTest()
{
    auto& e = getModelParameters(0);
    // Just the engine's record is changed. The model's settings keep their switches, and the next
    // copyToEngine writes them back.
    e.postDistFIROn = false;
    e.eqMatchOn = false;
    simulateTest(10);
    // Kept for checkFitQuality, which compares the distortion of this simulation with that of the
    // capture.
    referenceResult = getTestResult(10);
    const auto wave = getTestResult(130);
    fit::TQStimCap_Test<T> test;
    test.enabled = 1;
    test.type = 13;
    test.kind = 133;
    test.values = { T(0.1),         T(-10),         T(0.1), T(200), T(1000),  T(10000),
                    wave.levels[0], wave.levels[2], T(0),   T(-3),  T(0.707), T(-0.707) };
    // The request uses two levels measured in result 130, and fitEqMatch later simulates and reads
    // it as test 133.
    requestTest(test);
}

template <typename T>
void TQProfiler_mkI<T>::fitEqMatch(bool selectSecond, bool updateTarget)
{
    simulateTest(133);
    const auto r133 = getTestResult(133);
    const auto r130 = getTestResult(130);
    // Both signals are brought to a peak of 1, so the match sees their spectral shape and not
    // their difference in level. A silent signal is passed on unscaled.
    auto scaled = [](const std::vector<T>& v) {
        std::vector<double> x(v.begin(), v.end());
        double peak = 0;
        for (const double s : x)
            peak = std::max(peak, std::fabs(s));
        if (peak > 0)
            for (auto& s : x)
                s /= peak;
        return x;
    };
    fitting::EqMatchDesigner designer(float(sampleRate), 16384);
    designer.addModelSignal(scaled(r133.firstSamples));
    designer.addTargetSignal(scaled(selectSecond ? r133.secondSamples : r130.firstSamples));
    designer.design(1.0);
    auto& m = model->settings;
    m.extraSwitch2 = selectSecond;
    const auto K = designer.magnitudes512();
    const auto taps = designer.taps1024();
    m.eqMatchReference.assign(K.begin(), K.end());
    m.eqMatchTaps.assign(taps.begin(), taps.end());
    m.postDistFIRLength = 1024;
    m.postDistFIRsDirty = true;
    m.postDistFIROn = true;
    if (updateTarget)
    {
        float ratio = 1;
        auto target = fitting::minusCabTarget(K, m.preDistTarget, float(sampleRate), ratio);
        // An empty target leaves the earlier target, filter length and level in place.
        if (! target.empty())
        {
            m.postDistMinusCabTarget = std::move(target);
            m.minusCabFIRLength = 1024;
            m.levels.minusCabLevel = T(ratio);
        }
    }
    model->applySettings(false);
}

template <typename T>
void TQProfiler_mkI<T>::measureDevicePolarity()
{
    // The level fits see magnitudes only: the sign of the device's answer to the wave test,
    // against the model's own answer to the same stimulus, decides the clone's polarity.
    const auto wave = getTestResult(130);
    devicePolarity = 1;
    if (wave.firstSamples.empty() || wave.secondSamples.empty())
        return;
    // At most 32768 samples are played, which bounds the time this takes.
    const size_t n = std::min<size_t>(wave.secondSamples.size(), 32768);
    std::vector<float> stimulus(wave.secondSamples.begin(), wave.secondSamples.begin() + long(n)), answer(n);
    // the model's own sign with its output levels positive (a re-fit may find them negative)
    auto& levels = model->settings.levels;
    levels.postDistLevel = std::fabs(levels.postDistLevel);
    levels.postDistLevelEqMatch = std::fabs(levels.postDistLevelEqMatch);
    model->applySettings(false);
    // The reset before the loop removes the state of earlier simulations, and the one after it
    // keeps this test out of the next.
    model->reset();
    for (size_t i = 0; i < n; ++i)
        answer[i] = float(model->processSample(T(stimulus[i])));
    model->reset();
    std::vector<float> device(wave.firstSamples.begin(), wave.firstSamples.end());
    // The product asks whether device and model agree: -1 and 1 give -1 and flip the clone, -1 and
    // -1 give 1 and leave it.
    devicePolarity = T(fitting::answerPolarity(device, stimulus) * fitting::answerPolarity(answer, stimulus));
}

template <typename T>
void TQProfiler_mkI<T>::measureOutputGain(bool eqMatch)
{
    auto& m = model->settings;
    m.eqMatchOn = eqMatch;
    m.postDistFIRsDirty = true;
    (eqMatch ? m.levels.postDistLevelEqMatch : m.levels.postDistLevel) = 1;
    // The gain was just set to 1, so the simulation measures the bare model. With the old gain
    // still in place a second fit would measure its own correction.
    model->distortion.antialiased = true;
    publishModel();
    simulateTest(39);
    const T measured = getTestResult(39).outputLevel;
    // With the amplifier at 0.5, the model at 0.25 and a polarity of -1 the stored gain is -2.
    const T amp = getTestResult(59).outputLevel;
    (eqMatch ? m.levels.auxLevel6 : m.levels.auxLevel4) = measured;
    // A model that gave no output keeps unit gain rather than an infinite one.
    (eqMatch ? m.levels.postDistLevelEqMatch : m.levels.postDistLevel) =
        devicePolarity * (measured > 0 && amp > 0 ? amp / measured : T(1));
    publishModel();
}

// Counts up to four warnings: input gain, two filter comparisons and the distortion ratio. The
// figures stay in quality, and the returned grade goes into fitQuality.
template <typename T>
int TQProfiler_mkI<T>::checkFitQuality()
{
    int warnings = 0;
    auto& q = quality;
    if (q.inputGainDb > 40 || q.inputGainDb < -40)
        ++warnings;
    auto taps = [](const FreqMatchFIR<T>& fir) {
        std::vector<float> v(fir.coefficients.begin(), fir.coefficients.end());
        return v;
    };
    q.e1 = norm(taps(model->preDistFIR));
    q.e2 = norm(taps(model->postDistFIR));
    q.e3 = norm(taps(model->postDistEQMatchFIR));
    // The difference in percent, with 0 when the second norm is 0. Norms of 3 and 2 give exactly
    // 50, which is not yet a warning.
    q.p1 = q.e1 == q.e2 || q.e2 == 0 ? 0 : (q.e1 - q.e2) / q.e2 * 100;
    q.p2 = q.e2 == q.e3 || q.e3 == 0 ? 0 : (q.e2 - q.e3) / q.e3 * 100;
    warnings += (q.p1 > 50 || q.p1 < -50) + (q.p2 > 50 || q.p2 < -50);
    const auto& amp = levelSeries.data.frames;
    const auto& sim = referenceResult.data.frames;
    q.t1 = amp.empty() ? 0 : amp.back().thdPercent;
    q.t2 = sim.empty() ? 0 : sim.back().thdPercent;
    if (! amp.empty() && ! sim.empty())
    {
        // A capture without distortion gives a ratio of 0, which lies below 0.25 and so counts as
        // a warning.
        q.ratio = q.t1 != 0 ? q.t2 / q.t1 : 0;
        if (q.ratio < 0.25f || q.ratio > 4)
            ++warnings;
    }
    q.warnings = warnings;
    // No warning gives 0, one gives 3, and two or more give 4.
    return warnings == 0 ? 0 : warnings == 1 ? 3 : 4;
}

// The member definitions are in this source file, so another sample type needs its own
// instantiation here to link.
template class TQProfiler_mkI<float>;
}   // namespace qevTQ
