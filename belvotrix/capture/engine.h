#pragma once

// The capture engine of one cloning session: it owns the live and the simulation
// sequencers and the clone model, answers one CloningBlock per audio block with a status,
// and hands the fitting to a fitter bound through ICloneFitter. Work that must not run on
// the audio thread (the next test, storing results, finishing the recording, starting the
// fitting, file commands) is flagged by process and done by serviceTimer on the message
// thread.

#include "belvotrix/capture/sequencer.h"
#include "belvotrix/fitting/morphmanager.h"
#include "common/clones/model/whmodel.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace qevTQ
{
// What the fitting reaches of the engine: the seven bound callbacks.
struct FitterCallbacks
{
    std::function<StimCapTestResult(int32_t)> testResult;
    std::function<bool(int32_t)> simulateTest;
    std::function<WHModelState<float>()> morphParameters;
    std::function<WHModelSettings<float>&()> modelParameters;
    std::function<void(bool)> refreshModel;
    std::function<double(bool)> elapsedMs;
    std::function<void(const TQStimCap_Test&)> queueTest;
};

// The clone fitting as the engine drives it. run() is the body of the fitting thread
// (it returns when done or when keepFitting is cleared); process() runs on the audio
// thread in the fitting states and writes 43 (in progress), 49 (finished), 54 (stopped)
// or 55 into the block's status.
class ICloneFitter
{
public:
    virtual ~ICloneFitter() = default;
    virtual void bind(const FitterCallbacks& callbacks) = 0;
    virtual void prepare(float sampleRate) = 0;
    virtual void setReference(int32_t testId, int32_t value) = 0;
    virtual void run() = 0;
    virtual void process(CloningBlock& block) = 0;
    // The fitted result the engine copies into its model when the fitting finished.
    virtual float resultValue() const = 0;

    std::atomic<bool> running { false }, keepFitting { false }, result { false }, stopped { false };
    // 0..1, published by process() for the engine's status
    std::atomic<float> progress { 0.0f };
};

// What the capture and the fitting keep of the model besides its settings.
struct ModelStatus
{
    bool cloneLoaded = false, busy = false, rendering = false, renderingDone = false;
    bool clip = false, lostSignal = false, noiseGate = false;
    float inputLevel = 0, captureProgress = 0, fittingProgress = 0, latency = 0;
    std::array<float, 5> summary {};
    float summaryMax = 0;
    int32_t blockSizeA = 64, blockSizeB = 64;
    float inputGainDb = 0, outputGainDb = 0;
    // the knob curves live in the model's settings (its three level curves); set by computeKnobCurves
    bool curvesValid = false;
    std::array<int32_t, 4> settingsA {};
    bool settingsSwitch = false;
    std::array<int32_t, 8> settingsB {};
    int32_t measuredValue = 0;
    float resultValue = 0;
};

class TQEngine
{
public:
    explicit TQEngine(bool ownsModel = true);
    ~TQEngine();
    TQEngine(const TQEngine&) = delete;
    TQEngine& operator=(const TQEngine&) = delete;

    bool prepare(float sampleRate);
    void reset();
    // Audio thread: command, the state's work, the status. File commands (20, 22, 23)
    // are left for serviceTimer.
    bool process(CloningBlock& block);
    // Message thread: as process, with file commands run at once (the save-clone command,
    // and engines of the companion program's own that never play).
    bool processNow(CloningBlock& block);
    StimCapTestResult getTestResult(int32_t id) const;
    WHModelSettings<float>& getModelParameters() { return model->settings; }
    void applyModelSettings();
    void processModel(CloningBlock& block);
    void trackInputLevel(CloningBlock& block);
    float smoothedInputLevel(const float* samples, uint32_t count);
    void detectClipping(const float* samples, uint32_t count);
    double fittingElapsedMs(bool restart);

    void startCapture();
    void finishRecording();
    void startFitting();
    bool simulateTest(int32_t id);
    // The model's three gain curves over the morph position: 0.1 over the level the model
    // gives at each of 101 positions, once per setting of its cabinet and equaliser switches.
    void computeKnobCurves();

    // The model's knob (its morph position, 0 to 1) and its two switches (the clone's
    // cabinet removed, the EQ match); each applies the model's settings. With the knob
    // curves computed, the model's output level follows them along the knob.
    void setKnob(float position);
    float getKnob() const { return model->settings.morphPosition; }
    void setSwitches(bool minusCab, bool eqMatch);
    bool minusCabSwitch() const { return ! model->settings.usesCloneCab; }
    bool eqMatchSwitch() const { return model->settings.eqMatchOn; }

    // Message thread, every 50 ms: both sequencers' timers.
    void serviceTimer();
    // Message thread: the file command that process left (the caller holds the session lock).
    void serviceFileCommand(CloningBlock& block);
    // Message thread, after the fitting finished: the model applies its new settings and
    // starts from a cleared state (the caller holds the session lock).
    void refreshFittedModel();
    // The model's run-time cabinet switch as the clone reader sets it for a stored clone: the
    // fitting measures (and afterwards plays) the path its saved clone will play.
    void playWithStoredCabinet();

    // The fitter (null: command 12 ends in status 55, "fitting stopping"). Owned by the caller.
    void setFitter(ICloneFitter* f);
    // Writes the model's clone data to a path: the model's own clone-model writer unless
    // replaced; without one saving a clone fails with status 48.
    std::function<bool(const std::string&)> cloneModelWriter;

    std::atomic<int32_t> state { 0 };
    int32_t lastMeasured = 0;
    bool clearMeasuredOnRecord = false, clearClipOnRecord = false;
    cloneContainer container;
    // counted by the audio thread, read and restarted by the fitting thread
    std::atomic<uint64_t> fittingSamples { 0 };
    uint32_t clippedCount = 0, clipThreshold = 16;
    bool clipped = false;
    float sampleRate = 48000.0f, inputGain = 1.0f, outputGain = 1.0f;
    std::atomic<bool> captureComplete { false };
    std::atomic<bool> recordingFinished { false }, fittingRequested { false };
    // set by the block that reports the fitting finished: the timer refreshes the model
    std::atomic<bool> fittingFinished { false };
    // a file command (20, 22 or 23) that process left for the timer
    std::atomic<int32_t> pendingFileCommand { 0 };
    TQStimCap liveCapture, simCapture;
    ModelStatus status;
    std::unique_ptr<WHModelA<float>> model;
    SimpleLPF<float> inputSmoother;
    int32_t fitterReferenceValue = 0;
    // The clones of the RuzudErade being built (commands 24 and 25).
    MorphCloneManager<float> morphManager;

private:
    bool run(CloningBlock& block, bool filesNow);
    void handleCommand(CloningBlock& block, bool filesNow);
    void runFileCommand(CloningBlock& block, int32_t command);
    void buildRuzudErade(CloningBlock& block);
    void reorderMorphPoints(CloningBlock& block);
    void finishMorphSet(int32_t gainLaw);
    void finishBlock(CloningBlock& block);
    FitterCallbacks callbacks();

    ICloneFitter* fitter = nullptr;
    std::thread fittingThread;
    float levelState = 0;
};
}   // namespace qevTQ
