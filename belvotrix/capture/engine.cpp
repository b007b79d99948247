/*
 * Runs capture, fitting and playback of one clone behind a small state number. For each block the
 * engine applies the block's command, does the work of the current state, and lets finishBlock()
 * turn that state into the status code the caller reads. One capture sequencer works on the device
 * blocks and the other on the model's answers, and the fitter reaches both, and the model, through
 * callbacks. A capture passes through startCapture(), finishRecording() and startFitting() in that
 * order. File commands seen by process() wait in a single atomic slot until serviceFileCommand()
 * runs them.
 */
#include "belvotrix/capture/engine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace qevTQ
{
namespace
{
void zero(float* p, uint32_t n)
{
    if (p != nullptr)
        std::fill(p, p + n, 0.0f);
}

// 0 dB gives 1, 20 dB gives 10 and -20 dB gives 0.1.
float dbToLinear(float db)
{
    return std::pow(10.0f, db / 20.0f);
}

// Only the part after the last dot is replaced: "lead.old" with "tq" becomes "lead.tq", and a name
// without a dot gets the extension appended.
std::string withExtension(const std::string& path, const char* extension)
{
    std::filesystem::path p(path);
    p.replace_extension(extension);
    return p.string();
}

// A result's entry count, for the capture summary: its response entries, else its stage entries.
float entryCount(const StimCapTestResult& r)
{
    return float(! r.response.pairsA.empty() ? r.response.pairsA.size() : r.stage.levels.size());
}
}   // namespace

TQEngine::TQEngine(bool ownsModel)
{
    liveCapture.buildDefaultTests(0);
    simCapture.buildDefaultTests(1);
    for (auto* seq : { &liveCapture, &simCapture })
    {
        // Both sequencers get the same pair of sinks, so a test produced by either can go into the
        // live queue or the simulated one. The lambdas hold this, so the engine must stay at one
        // address.
        seq->setLiveTestSink([this](const TQStimCap_Test& t) { liveCapture.replaceTest(t); });
        seq->setSimTestSink([this](const TQStimCap_Test& t) { simCapture.replaceTest(t); });
        seq->setProgressSink([](unsigned) {});
    }
    // the companion program always owns its model; an engine without one gets its own as well
    (void) ownsModel;
    model = std::make_unique<WHModelA<float>>();
    cloneModelWriter = [this](const std::string& path) {
        std::string written = path;
        return model->writeModelFile(written);
    };
    status.cloneLoaded = false;
}

// The fitting thread calls back into the model and both sequencers, so it has to end before any
// member is destroyed. Clearing keepFitting asks it to finish and the join waits for that;
// destroying a thread that is still joinable would end the program.
TQEngine::~TQEngine()
{
    if (fitter != nullptr)
        fitter->keepFitting = false;
    if (fittingThread.joinable())
        fittingThread.join();
}

// The fitter is kept as a raw pointer that the destructor still uses, so it must outlive the
// engine.
void TQEngine::setFitter(ICloneFitter* f)
{
    fitter = f;
    if (fitter != nullptr)
    {
        fitter->bind(callbacks());
        fitter->prepare(sampleRate);
    }
}

FitterCallbacks TQEngine::callbacks()
{
    FitterCallbacks c;
    c.testResult = [this](int32_t id) { return getTestResult(id); };
    c.simulateTest = [this](int32_t id) { return simulateTest(id); };
    c.morphParameters = [this] { return model->getState(); };
    // The fitter gets a reference to the live settings, not a copy, so what it writes is in the
    // model's settings at once; refreshModel then applies it.
    c.modelParameters = [this]() -> WHModelSettings<float>& { return getModelParameters(); };
    // With keep true the state captured earlier stays as it is; otherwise the present one is
    // captured before the settings are applied.
    c.refreshModel = [this](bool keep) {
        if (! keep)
            model->captureState();
        applyModelSettings();
    };
    c.elapsedMs = [this](bool restart) { return fittingElapsedMs(restart); };
    c.queueTest = [this](const TQStimCap_Test& t) { simCapture.replaceTest(t); };
    return c;
}

// The rate is stored first because fittingElapsedMs() and the simulation limit are worked out from
// it. A fit begun earlier is only told to end through keepFitting; its thread is joined later, by
// startFitting() or the destructor.
bool TQEngine::prepare(float rate)
{
    fittingSamples = 0;
    clippedCount = 0;
    clipped = false;
    sampleRate = rate;
    liveCapture.prepare(rate);
    simCapture.prepare(rate);
    model->prepare(rate);
    if (fitter != nullptr)
    {
        fitter->prepare(rate);
        fitter->keepFitting = false;
    }
    inputSmoother.a = 0.9f;
    inputSmoother.reset();
    morphManager.clear();
    return true;
}

void TQEngine::reset()
{
    clippedCount = 0;
    clipped = false;
    liveCapture.reset();
    simCapture.reset();
    model->reset();
}

// For the audio thread: a file command is only noted here and waits for serviceFileCommand().
bool TQEngine::process(CloningBlock& b)
{
    return run(b, false);
}

// A file command runs inside this call, so its outcome state is already set when finishBlock()
// picks the status. It touches the disk and allocates, so it belongs off the audio thread.
bool TQEngine::processNow(CloningBlock& b)
{
    return run(b, true);
}

bool TQEngine::run(CloningBlock& b, bool filesNow)
{
    // The command comes first so that a changed state takes effect in this same block; a record
    // command already captures the buffer it arrives with.
    handleCommand(b, filesNow);
    const uint32_t n = b.numSamples;
    switch (state.load())
    {
        case 0:
            b.status = 68;
            zero(b.out1, n);
            zero(b.in0, n);
            break;
        case 1:
            detectClipping(b.in1, n);
            status.clip = clipped;
            liveCapture.process(b);
            lastMeasured = liveCapture.measuredValue;
            status.measuredValue = lastMeasured;
            status.captureProgress = liveCapture.progress;
            break;
        case 2:
            // While the fitter runs, it handles the block itself. Afterwards its flags tell how it
            // ended: 49 with a result, 54 when stopped, 43 when neither is set.
            if (fitter == nullptr)
                b.status = 55;
            else if (fitter->running)
            {
                fitter->process(b);
                status.fittingProgress = fitter->progress.load();
            }
            else
                b.status = fitter->result ? 49 : fitter->stopped ? 54 : 43;
            // Fitting time is counted in samples of the blocks that pass in this state, so the
            // clock behind fittingElapsedMs() stands still when no blocks arrive.
            fittingSamples += n;
            // Any other code the fitter left in the block is folded into 43, so finishBlock()
            // meets only 43, 49, 54 or 55 from this state.
            if (b.status != 49 && b.status != 54 && b.status != 55)
                b.status = 43;
            break;
        case 3:
            if (fitter != nullptr)
                fitter->process(b);
            break;
        case 5: processModel(b); break;
        case 6: trackInputLevel(b); break;
        default: break;
    }
    finishBlock(b);
    return true;
}

void TQEngine::handleCommand(CloningBlock& b, bool filesNow)
{
    switch (b.command)
    {
        case 0:
        case 2:
        case 3:
        case 18:
            // A new recording makes the earlier capture unusable for fitting: command 12 requests
            // no fit until finishRecording(), or a capture file read by command 22, sets this
            // again.
            captureComplete = false;
            state = 1;
            // Both clear requests are one-shot. Without them the last measured value and the clip
            // latch carry over into the new recording.
            if (clearMeasuredOnRecord)
            {
                lastMeasured = 0;
                clearMeasuredOnRecord = false;
            }
            if (clearClipOnRecord)
            {
                clipped = false;
                clippedCount = 0;
                clearClipOnRecord = false;
            }
            // The decibel values are converted when the record command arrives, not per block, so
            // a later change in status waits for the next record command.
            inputGain = dbToLinear(status.inputGainDb);
            outputGain = dbToLinear(status.outputGainDb);
            liveCapture.response.outputGain = liveCapture.transfer.outputGain = liveCapture.stepCal.outputGain =
                inputGain;
            break;
        case 10: state = 5; break;
        case 11: state = 6; break;
        case 12:
            if (captureComplete)
            {
                fittingRequested = true;
                state = 2;
            }
            else
                state = 3;
            break;
        case 13:
            // Stopping is cooperative: the flag is cleared and the thread winds down by itself,
            // because joining here would block the audio thread.
            if (fitter != nullptr)
                fitter->keepFitting = false;
            state = 3;
            break;
        case 15:
        case 16: state = 4; break;
        case 19: state = 0; break;
        case 20:
        case 21:
        case 22:
        case 23:
        case 28:
        // the RuzudErade commands read clone files too
        case 24:
        case 25:
            // files and texts are for the message thread
            if (filesNow)
                runFileCommand(b, b.command);
            else
            {
                // The slot takes a command only while it holds 0, so one arriving before the
                // waiting command has run is dropped. Only the number is kept; the path comes from
                // the block later given to serviceFileCommand().
                int32_t none = 0;
                pendingFileCommand.compare_exchange_strong(none, b.command);
            }
            break;
        default: break;
    }
}

// Each command leaves its outcome in the state, success or failure, and finishBlock() translates
// it into the status code. The block supplies the path or name list and receives any answer.
void TQEngine::runFileCommand(CloningBlock& b, int32_t command)
{
    switch (command)
    {
        case 20:
        {
            cloneTrailer trailer;
            const bool containerRead = readCloneTrailer(b.path, trailer);
            model->detachMorphPoints();
            // the model plays (and simulates) the clone only once it is marked loaded
            model->loaded = model->readCloneModelFile(b.path);
            if (model->loaded)
            {
                status.cloneLoaded = true;
                applyModelSettings();
                b.cloneDirectory = trailer;
                // Both reads must succeed for state 10. Model data without a readable trailer is
                // still applied, but the answer is 12, which goes out as status 47.
                state = containerRead ? 10 : 12;
            }
            else
                state = 12;
            break;
        }
        case 21:
        {
            // A morph set is saved as "sc" and a single clone as "tq", whatever extension the
            // caller gave. The final path goes back into the block so that the caller knows the
            // real file name.
            const std::string path = withExtension(b.path, model->isMorphing() ? "sc" : "tq");
            b.path = path;
            std::error_code ec;
            // Noted before anything is written, because the cleanup below may delete only a file
            // that this command created, not one that was there before.
            const bool existed = std::filesystem::exists(path, ec);
            // The order of the conditions matters: the model data is written first and the
            // container is then made on the same path. The first failure skips the rest.
            if (status.cloneLoaded && cloneModelWriter && cloneModelWriter(path) && container.create(path))
            {
                container.trailer.reservedHead = 0;
                container.trailer.status = cloneStatusOk;
                if (container.save(false))
                {
                    b.cloneDirectory = container.trailer;
                    // The toggle is made on the copy handed to the caller, so container.trailer
                    // stays as save() left it.
                    b.cloneDirectory.toggleScramble();
                    state = 9;
                    break;
                }
            }
            // a file this command began and could not finish is not left behind as a clone
            if (! existed)
                std::filesystem::remove(path, ec);
            state = 11;
            break;
        }
        case 22:
        {
            // The file is read into a separate object that is handed over only after a successful
            // read, so a bad file does not replace the data liveCapture holds, though
            // captureComplete is cleared.
            CaptureData data = liveCapture.captureData();
            if (readCaptureData(b.path, data))
            {
                liveCapture.restoreCaptureData(std::move(data));
                // A restored capture does not pass through finishRecording(), which queues the
                // level tests after a live recording, so they are queued here from stored result
                // 59.
                if (liveCapture.optionWord != 0)
                {
                    const auto r = liveCapture.getResult(59);
                    simCapture.queueLevelTests(r.test.levelDb, r.test.h, true);
                }
                state = 16;
                captureComplete = true;
            }
            else
            {
                state = 18;
                captureComplete = false;
            }
            break;
        }
        case 23:
            // a capture that is not complete, or a file that could not be written, is not reported as saved
            state = captureComplete && writeCaptureData(b.path, liveCapture.captureData()) ? 15 : 14;
            break;
        case 28:
        {
            // Names are joined with commas and no spaces, as in "Clean,Lead", the form
            // reorderMorphPoints() takes back.
            std::string list;
            for (const auto& name : model->getMorphPointNames(true))
                list += (list.empty() ? "" : ",") + name;
            b.listText = list;
            state = 21;
            break;
        }
        case 24: buildRuzudErade(b); break;
        case 25: reorderMorphPoints(b); break;
        default: break;
    }
}

namespace
{
// Empty parts are kept: "a,,b" gives three parts, and an empty text gives one empty part, so the
// result always has at least one entry.
std::vector<std::string> splitAtCommas(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        parts.push_back(text.substr(start, comma - start));
    parts.push_back(text.substr(start));
    return parts;
}
}   // namespace

// The block's path holds a comma-separated list of clone paths here, and its value holds the gain
// law.
void TQEngine::buildRuzudErade(CloningBlock& b)
{
    morphManager.clear();
    for (const auto& part : splitAtCommas(b.path))
    {
        MorphPoint<float> point;
        point.path = part;
        morphManager.addClone(std::move(point));
    }
    // The model is given a pointer to its morphPoints vector when points are attached, so it must
    // be detached before the vector is replaced below.
    model->detachMorphPoints();
    model->setMorphEnabled(false);
    if (morphManager.size() < 2)
    {
        state = 20;
        return;
    }
    // Marks the build as under way. finishBlock() has no code for 19, so blocks passing meanwhile
    // keep the status they came with.
    state = 19;
    model->morphPoints = morphManager.entries;
    model->attachMorphPoints(&model->morphPoints, 4);
    model->setMorphEnabled(true);
    // prepareMorph loads every member; a member that does not read leaves no set to save
    if (! model->prepareMorph(true))
    {
        // Undoes the attachment, the points and the settings together, so no half-loaded set stays
        // in the model.
        model->detachMorphPoints();
        model->morphPoints.clear();
        model->settings = WHModelSettings<float> {};
        applyModelSettings();
        status.cloneLoaded = false;
        state = 12;
        return;
    }
    finishMorphSet(b.value);
    state = 20;
}

// The whole new order is built and checked before the model is touched, so each refusal leaves the
// set playing as it was.
void TQEngine::reorderMorphPoints(CloningBlock& b)
{
    const auto names = splitAtCommas(b.path);
    auto& points = model->morphPoints;
    std::vector<MorphPoint<float>> ordered;
    for (const auto& name : names)
    {
        const auto it = std::find_if(points.begin(), points.end(), [&name](const auto& p) { return p.name == name; });
        if (it == points.end())
        {
            // a name the set does not hold: the order stays and the command is not reported as applied
            state = 12;
            return;
        }
        ordered.push_back(*it);
    }
    // The list must match the set in length: for three points, a list of two names is refused,
    // since applying it would lose a point.
    if (ordered.size() != points.size() || points.size() < 2)
    {
        state = 12;
        return;
    }
    model->detachMorphPoints();
    points = std::move(ordered);
    // Each point carries its own position, which must agree with its new place in the vector.
    for (size_t i = 0; i < points.size(); ++i)
        points[i].index = int32_t(i);
    model->setMorphEnabled(true);
    model->prepareMorph(false);
    finishMorphSet(b.value);
    state = 23;
}

// The model must be marked loaded before computeKnobCurves(), which measures through it. The gain
// law is set afterwards, because that method measures with law 0 and puts the former law back at
// its end.
void TQEngine::finishMorphSet(int32_t gainLaw)
{
    model->loaded = true;
    status.cloneLoaded = true;
    computeKnobCurves();
    model->settings.storedLevelCurveKind = gainLaw;
    model->settings.levelCurveKind = gainLaw;
    model->setMorphEnabled(true);
    applyModelSettings();
}

// The first switch looks at what the work reported and the second at the state. Codes 32, 49 and
// 54 return early so that no state code overwrites them; 33 and 34 only set a flag and go on to
// the second switch.
void TQEngine::finishBlock(CloningBlock& b)
{
    switch (b.status)
    {
        case 32: recordingFinished = true; return;
        case 33: status.lostSignal = true; break;
        case 34: status.noiseGate = true; break;
        // State 2 keeps answering 49 once the fit has a result, so block after block passes here;
        // whatever is added must bear repeating.
        case 49:
            if (fitter != nullptr)
            {
                fitter->keepFitting = false;
                status.resultValue = fitter->resultValue();
            }
            status.cloneLoaded = true;
            status.busy = false;
            status.blockSizeA = status.blockSizeB = 16;
            fittingFinished = true;
            return;
        case 54: status.fittingProgress = 0.0f; return;
        default: break;
    }
    switch (state.load())
    {
        case 0: b.status = 68; break;
        case 3:
            if (b.status == 49)
            {
                status.busy = false;
                state = 0;
            }
            else
            {
                // State 3 is left after this block: 55 goes out now, and from the next block on
                // state 2 answers by the fitter's flags.
                b.status = 55;
                state = 2;
            }
            break;
        case 5: b.status = 56; break;
        case 6: b.status = 57; break;
        case 9: b.status = 46; break;
        case 10:
            b.status = 45;
            status.cloneLoaded = true;
            break;
        case 11: b.status = 48; break;
        case 12: b.status = 47; break;
        case 14: b.status = 65; break;
        case 15: b.status = 59; break;
        case 16: b.status = 58; break;
        case 17: b.status = 61; break;
        case 18: b.status = 60; break;
        case 20: b.status = 62; break;
        case 21:
            b.value2 = 0;
            b.status = 66;
            break;
        case 23: b.status = 63; break;
        default: break;
    }
}

// A valid live result wins over a simulated one with the same id. The simulated one may itself be
// invalid, so callers still have to check.
StimCapTestResult TQEngine::getTestResult(int32_t id) const
{
    auto r = liveCapture.getResult(id);
    return r.valid ? r : simCapture.getResult(id);
}

void TQEngine::applyModelSettings()
{
    model->applySettings(false);
}

// One smoothing step per block, so the speed depends on the block size. A peak of 0.5011872 (-6
// dB) or more counts as full level. From 0, a steady peak of half that gives 0.05 after one block
// and 0.095 after two.
float TQEngine::smoothedInputLevel(const float* x, uint32_t n)
{
    float peak = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
        peak = std::max(peak, std::abs(x[i]));
    levelState = 0.9f * levelState + 0.1f * std::min(1.0f, peak / 0.5011872f);
    return levelState;
}

void TQEngine::processModel(CloningBlock& b)
{
    // The level is taken before the loop writes, so it stays right even if out0 and in0 share
    // memory.
    status.inputLevel = smoothedInputLevel(b.in0, b.numSamples);
    for (uint32_t i = 0; i < b.numSamples; ++i)
        b.out0[i] = model->processSample(b.in0[i]);
    b.status = 56;
}

// The signal sent out and the one metered are different channels: in0 goes out with the input
// gain, while the level is read from in1.
void TQEngine::trackInputLevel(CloningBlock& b)
{
    for (uint32_t i = 0; i < b.numSamples; ++i)
        b.out1[i] = b.in0[i] * inputGain;
    status.inputLevel = smoothedInputLevel(b.in1, b.numSamples);
}

// The count runs on across blocks and clipped is a latch: with a threshold of 3, two full-scale
// samples in one block and one in the next set it. Scanning then stops until both are cleared.
void TQEngine::detectClipping(const float* x, uint32_t n)
{
    for (uint32_t i = 0; i < n && ! clipped; ++i)
        if (std::abs(x[i]) >= 1.0f && ++clippedCount >= clipThreshold)
            clipped = true;
}

double TQEngine::fittingElapsedMs(bool restart)
{
    // The exchange reads and clears in one step, so samples the audio thread adds at that moment
    // are not lost. At 48000 Hz, 48000 samples give 1000 ms.
    const uint64_t n = restart ? fittingSamples.exchange(0) : fittingSamples.load();
    return 1000.0 / double(sampleRate) * double(n);
}

void TQEngine::startCapture()
{
    fittingSamples = 0;
    clippedCount = 0;
    clipped = false;
    liveCapture.reset();
    simCapture.reset();
    // These tests leave the queues before startNextTest() below picks the first one, so the new
    // capture cannot begin with them.
    for (int32_t id : { 39, 133 })
        simCapture.removeTest(id);
    for (int32_t id : { 59, 130, liveCapture.referenceTestId, 36, 15 })
        liveCapture.removeTest(id);
    liveCapture.results.clear();
    liveCapture.firstResponsePending = false;
    liveCapture.progressTotal = 0.0f;
    liveCapture.progress = 0.0f;
    liveCapture.allDone = false;
    liveCapture.busy = liveCapture.nextPending = liveCapture.collectPending = false;
    liveCapture.nextIndex = 0;
    liveCapture.phase = 0;
    liveCapture.inputGain = 1.0f;
    // The phase stays 0 if no test could be started.
    if (liveCapture.startNextTest())
        liveCapture.phase = 2;
    if (fitter != nullptr)
        fitter->running = false;
    recordingFinished = false;
    fittingRequested = false;
    captureComplete = false;
}

void TQEngine::finishRecording()
{
    const auto r15 = liveCapture.getResult(15);
    simCapture.queueLevelTests(liveCapture.followUpLevel, liveCapture.waveValue, true);
    liveCapture.measuredLevel = r15.level.five.v[0];
    const auto ref = liveCapture.getResult(liveCapture.referenceTestId);
    const auto r36 = liveCapture.getResult(36);
    const std::array<float, 5> s { entryCount(ref), entryCount(r36), entryCount(liveCapture.getResult(9)),
                                   entryCount(liveCapture.getResult(6)), entryCount(liveCapture.getResult(6)) };
    status.summary = s;
    // If the reference test and test 36 have different numbers of response pairs, the maximum is
    // fixed at 4 instead of taken from the counts.
    status.summaryMax =
        ref.response.pairsA.size() != r36.response.pairsA.size() ? 4.0f : *std::max_element(s.begin(), s.end());
    // The counts are stored one place up, s[0] in summary[1], and slot 0 is left alone.
    for (size_t i = 0; i < s.size(); ++i)
        liveCapture.summary[i + 1] = int32_t(s[i]);
    // Set last, because command 12 accepts a fit as soon as it sees this flag.
    captureComplete = true;
}

void TQEngine::startFitting()
{
    if (! status.busy)
    {
        // the parameter set is cleared here, on the message thread, not by the command on the audio thread
        model->settings = WHModelSettings<float> {};
        model->setMorphEnabled(false);
    }
    // the fitting's simulations and then the fitted clone play through the model, not past it
    model->loaded = true;
    // the revision the fitting designs its kernels with, which the saved clone carries
    model->modelType = 16;
    status.cloneLoaded = false;
    status.busy = true;
    status.blockSizeA = status.blockSizeB = 16;
    fittingSamples = 0;
    if (fitter == nullptr || fitter->running)
        return;
    fitter->setReference(liveCapture.referenceTestId, fitterReferenceValue);
    // An ended thread remains joinable until it is joined, and assigning a new thread over it
    // would end the program. The wait is short, as running is already false.
    if (fittingThread.joinable())
        fittingThread.join();
    fitter->result = false;
    fitter->stopped = false;
    // The flags are set before the thread starts. Set afterwards, they could overwrite a quick
    // finish or a stop command that came in between.
    fitter->running = true;
    fitter->keepFitting = true;
    try
    {
        // The thread holds its own copy of the pointer, so a later setFitter() does not change
        // which fitter it works on. It clears running only after run() has returned.
        fittingThread = std::thread([f = fitter] {
            f->run();
            f->running = false;
        });
    }
    catch (const std::system_error&)
    {
        // no thread: the fitting ends as stopped instead of ending the program
        fitter->running = false;
        fitter->stopped = true;
    }
}

bool TQEngine::simulateTest(int32_t id)
{
    // Test 136 bypasses the stages: it plays the stimulus of live result 130 through the model.
    // The output is as long as the live response, so with 1000 stimulus samples and 1200 response
    // samples the last 200 stay zero.
    if (id == 136)
    {
        applyModelSettings();
        status.rendering = true;
        const auto r = liveCapture.getResult(130);
        auto& stim = simCapture.wave.played;
        stim = r.wave.stimulus;
        auto& out = simCapture.wave.recording;
        out.assign(r.wave.response.size(), 0.0f);
        for (size_t i = 0; i < out.size() && i < stim.size(); ++i)
            out[i] = model->processSample(stim[i]);
        status.rendering = false;
        status.renderingDone = true;
        return true;
    }
    simCapture.reset();
    bool found = false;
    // If an entry with this id cannot be set up, the search goes on to a later one with the same
    // id.
    for (const auto& t : simCapture.testQueue)
        if (t.id == id)
        {
            simCapture.currentTest = t;
            if (simCapture.setupTest())
            {
                found = true;
                break;
            }
        }
    if (! found || simCapture.currentStage == nullptr || ! simCapture.currentStage->acceptTest(id))
        return false;
    auto* stage = simCapture.currentStage;
    stage->start();
    applyModelSettings();
    std::array<float, 64> stimulus {}, answer {};
    // bounded: a stage that never finishes ends the simulation after ten minutes of signal
    const int64_t limit = int64_t(600.0f * sampleRate / 64.0f);
    // The model takes the place of the device here: the stage's stimulus goes through it and the
    // answer returns to the stage, until the stage reaches phase 4.
    for (int64_t blocks = 0; stage->getPhase() != 4; ++blocks)
    {
        if (blocks >= limit || ! stage->renderStimulus(stimulus.data(), 64))
            return false;
        for (size_t i = 0; i < 64; ++i)
            answer[i] = model->processSample(stimulus[i]);
        if (! stage->takeResponse(answer.data(), 64))
            return false;
    }
    // Only a run that reached its end is stored; the early returns above store nothing.
    simCapture.storeResult();
    return true;
}

void TQEngine::setKnob(float position)
{
    // NaN needs its own test because clamp would let it through; it becomes 0, and 1.3 becomes 1.
    model->settings.morphPosition = std::clamp(std::isnan(position) ? 0.0f : position, 0.0f, 1.0f);
    applyModelSettings();
}

void TQEngine::setSwitches(bool minusCab, bool eqMatch)
{
    model->settings.usesCloneCab = ! minusCab;
    model->settings.eqMatchOn = eqMatch;
    applyModelSettings();
}

// Each switch combination measures the path it selects and fills the level curve the
// model reads on that path: (off, on) the EQ-matched curve, (off, off) the plain one,
// (on, on) the minus-cab one. While measuring, the curves are empty (the model reads 1).
void TQEngine::computeKnobCurves()
{
    auto& s = model->settings;
    s.postDistLevelCurve.clear();
    s.postDistLevelCurveEqMatch.clear();
    s.minusCabLevelCurve.clear();
    // measured with no gain law, so each curve corrects the bare set
    const int32_t law = s.storedLevelCurveKind;
    s.storedLevelCurveKind = 0;
    s.useLevelCurves = true;
    status.curvesValid = false;
    // The measurement moves the knob and both switches, so their present positions are kept and
    // put back at the end.
    const bool minusCab = minusCabSwitch(), eqMatch = eqMatchSwitch();
    const float knob = getKnob();
    struct combo
    {
        bool minusCab, eqMatch;
        std::vector<float>* curve;
        std::vector<float> measured;
    };
    std::array<combo, 3> combos { { { false, true, &s.postDistLevelCurveEqMatch, {} },
                                    { false, false, &s.postDistLevelCurve, {} },
                                    { true, true, &s.minusCabLevelCurve, {} } } };
    for (auto& c : combos)
    {
        setSwitches(c.minusCab, c.eqMatch);
        c.measured.assign(101, 1.0f);
        // The knob is measured at 101 positions from 0 to 1, which makes 303 simulations over the
        // three combinations.
        for (int i = 0; i <= 100; ++i)
        {
            setKnob(float(i) * 0.01f);
            float levelValue = 0.0f;
            if (simulateTest(125))
            {
                const auto r = simCapture.getResult(125);
                if (! r.stage.levels.empty())
                    levelValue = r.stage.levels.back().values[0];
            }
            // a silent answer keeps the gain at 1 rather than an infinite one
            c.measured[size_t(i)] = levelValue > 0.0f && std::isfinite(levelValue) ? 0.1f / levelValue : 1.0f;
        }
    }
    // The curves are installed only after all the measuring, so no finished curve can affect a
    // later measurement.
    for (auto& c : combos)
        *c.curve = std::move(c.measured);
    model->settings.morphPosition = knob;
    model->settings.storedLevelCurveKind = law;
    // Called last because it also applies the settings, which brings the restored knob position
    // and gain law into effect.
    setSwitches(minusCab, eqMatch);
    status.curvesValid = true;
}

void TQEngine::serviceTimer()
{
    liveCapture.serviceTimer();
    simCapture.serviceTimer();
}

void TQEngine::playWithStoredCabinet()
{
    model->settings.usesCloneCab = model->settings.cloneHasCab;
}

// The reset follows the new settings, so playback with the fitted clone does not start from signal
// state left by the simulations.
void TQEngine::refreshFittedModel()
{
    playWithStoredCabinet();
    applyModelSettings();
    model->reset();
}

// The exchange takes the command and frees the slot in one step, so a command runs once and the
// audio thread can post the next. The outcome shows in the status of a later process() block.
void TQEngine::serviceFileCommand(CloningBlock& b)
{
    if (const int32_t command = pendingFileCommand.exchange(0); command != 0)
        runFileCommand(b, command);
}
}   // namespace qevTQ
