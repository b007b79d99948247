#pragma once
#include "common/archive/sharedfolder.h"
#include "common/circuits/dsp/FFTReal.h"
#include "common/circuits/dsp/alignedbuffer.h"
#include "common/circuits/dsp/iirCascade.h"
#include "common/circuits/standard_digital.h"
#include "common/convolution/irconvolver.h"
#include "common/engine/audiofile/frequencymatcher.h"
#include "common/profiler/kyp_dynamics.h"
#include "common/profiler/kyp_gainfit.h"
#include "common/profiler/kyp_testtone.h"
#include "common/profiler/kyp_wizard.h"

#include <atomic>
#include <memory>
#include <vector>

// The circuits of the KYP amp profiler: the profiler of both generations, the
// spectrum-matching circuit, the FFT analyser and the parameter holder.

// The profiler's per-sample work, chosen by the processing mode. Mode 1 rests (the
// profile, or the generic cabinet while no profile is loaded); 6, 11, 12 and 14 are the
// timed passes, which play their signal and end with a "Next" message; 7 and 8 are silent.
template <typename T>
class kyp_profiler : public standard_digital<T>, public kypDialogChannel
{
public:
    kyp_profiler(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                 jcModule* module);
    ~kyp_profiler() override;

    void declareParameters() override;
    void prepareAtSampleRate() override;
    void updateFromParameters() override;
    void resetState() override;
    processFunction getProcessFunction(bool mono) override;
    juce::var getParameter(const juce::String& path) override;
    juce::var getMappedParameterValue(const juce::String& moduleParameter) override;
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    bool hasStateData() override;
    juce::MemoryBlock getStateData() override;
    void setStateData(const juce::MemoryBlock& data) override;
    bool playsIntoModule() const override { return true; }

    // Stores the mode under the circuit's lock and lets the module fetch the function again.
    void setProcessingMode(int mode);
    int getProcessingMode() const noexcept { return processingMode; }

    // The pass whose end is waiting for the view ("Next"), or empty; taking it clears it.
    juce::String takePendingMessage() override;
    bool isRunInProgress() override { return chooserOpen || running; }
    double runProgress() override { return progress.load(); }

    // Lets the user pick recordings (a file dialog, answered later) and analyses them.
    // False when no dialog opened (the sample rate is unknown).
    bool chooseAndAnalyseFiles();
    // Builds the test-tone clip and asks where to save it (24-bit WAV at 48 kHz).
    void writeTestToneClip(bool guitar);
    // The clip and the answer of its save dialog (tests).
    static std::vector<float> buildTestToneClipFromTemplates(bool closingIsGuitar);
    // Asks, lets the user pick a recording of the test-tone clip and imports it (V1: the
    // run goes on with kypprofiler_demo_hardware; V3 only checks its markers).
    void importTestToneRecording();
    // "Save..." of the A/B question: asks where the clip goes, then moves it there.
    void saveComparisonClipCopy();
    bool chooserOpen = false;

    // Moves the module's gain controls by the factors (limited to 0.005 .. 1) and sets the
    // gain-limit flag when they can go no further; false then.
    bool applyGainFactors(const kyp::gainFactors& factors, double& achievedRatio);

    // The level ratio after a dynamics pass: against a recorded test-tone clip's first play,
    // or against a plain recording (1 when no further pass is wanted).
    double measureHardwareRatio(std::vector<float>& capture);
    double measurePrerecordingRatio(std::vector<float>& plainRecording);

    // Prepares and starts a test sequence: routing, analysers, the template's three signals
    // and the recording buffers. repeat: the same recording again; live: a recorded test-tone
    // clip (V3). False, with the reason shown, when it cannot start.
    bool startTestSequence(bool repeat, bool live);
    // Takes in a loaded recording of the amplifier: a recorded test-tone clip (V3, when its
    // markers are found) or a plain recording, trimmed and fed to the target analyser.
    // True when the run goes on (the pending message says with which command).
    bool analyseRecording(std::vector<float> samples, bool repeat);

    // Files the user chose: each is analysed in turn, the last first. False when none could
    // start a run.
    bool analyseFiles(const juce::StringArray& files);
    // Takes the next file of the list and analyses it; true when the run goes on.
    bool analyseNextFile();

    // The dialog the run asks its view to show (the view answers with parameterChanged of
    // the key and the chosen button, or "Done").
    struct dialogRequest
    {
        juce::String key, message;
        juce::StringArray buttons;
    };
    dialogRequest lastDialog;
    void showDialogRequest(const juce::String& key, const juce::String& message, juce::StringArray buttons);

    // Ends a run (only a running one unless forced) and returns to rest.
    void stopTest(bool force);

    // The test template to play, after the input-option profile choice (which it clears
    // when the profile is gone); equalised again when rebuild is set.
    juce::String getTestTemplatePath(bool rebuild);

    // Stores the routing of a test and sends it to the module: the module's output muted,
    // the profiler's and the module's inputs taken from outside.
    void setTestRouting(bool muteOutput, bool kypInputExternal, bool moduleInputExternal);

    // Sends the speaker-impedance filter to every circuit of the module, unless skip.
    void applySpeakerImpedance(bool skip);

    // Writes the A/B clip of this pass (the real amplifier, or the source amp, then the
    // modelled one, each announced) into a private temporary file and keeps its path.
    // Empty text on success, else why it was not written (also reported to the user).
    juce::String writeComparisonClip();

    // The channel classes differ between the generations.
    virtual kyp::generation generationOf() const { return kyp::generation::v1; }
    virtual bool hasSecondaryGain(int channel) const { return channel == 2 || channel == 3; }
    virtual bool secondaryButtonEnabled(int channel) const { return channel == 2; }
    virtual bool noiseGateEnabled(int channel) const { return channel == 2 || channel == 3; }

    void processMono();
    void processStereo();
    void processThroughGenericCab();
    void processDemoPlayback();
    void processWarble();
    void processTest();
    void processProfiled();
    void processDemo();

    irconvolver genericCab;
    std::unique_ptr<frequencymatcher> matcher;
    std::atomic<int> processingMode { 1 };   // the audio thread ends a pass by setting 7
    int progressInterval = 2400;
    int progressCounter = 0;
    iirCascadeFilter<1> bandLimit;
    juce::MemoryBlock pendingImpulse;
    double storedImpulseRate = 0.0;

    // signals of the passes (32-bit samples) and their positions
    std::vector<float> irTestSignal, dynamicsSignal, demoSignal, dynamicsRecording, modelledDemo, demoClip;
    // the amplifier's material: a plain recording, or the sections of a test-tone recording
    std::vector<float> recording, sourceDynamicsRecording, sourceDemoRecording, demoSource;
    bool liveRecording = false;   // the recording is of the test-tone clip
    int passCounter = 1;
    juce::File demoClipFile;
    int playPosition = 0, testPosition = 0, playbackPosition = 0;
    bool gainLimit = false;
    bool running = false;
    double gainCorrection = 1.0;
    int batchCount = 0;
    bool refine = false;
    juce::String rememberedFile, batchFileName;
    juce::StringArray fileList;
    juce::String nextCommand;   // the command the run sends itself next ("key=value")
    bool outputMuted = false, kypInputExternal = false, moduleInputExternal = false;
    kyp::hardwareRatioStep ratioStep;
    std::unique_ptr<kyp::spectraldynamics> recordingAnalysis, simulationAnalysis;
    std::atomic<double> progress { 0.0 };

protected:
    int channel();
    int engaged(const char* name);
    float profiled(float x) noexcept;
    void endPass(int key) noexcept;
    void report(double value) noexcept;

    std::atomic<int> pendingPass { -1 };
    bool analyseTestToneRecording(const std::vector<float>& samples, const kyp::toneSections& sections);
    // The noise into the reference analyser, the response material into the output
    // analyser above the noise, then the speaker peak and its filter.
    void measureTestToneSections(const std::vector<float>& noise, const std::vector<float>& responseSource);
    bool importTestToneFile(const juce::File& file);
};

template <typename T>
class kyp_profiler_v3 final : public kyp_profiler<T>, public circuitwizardcallback
{
public:
    using kyp_profiler<T>::kyp_profiler;

    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    jpseudomodaldialog* createWizardPage(const juce::String& name, genericlistener* listener) override;
    void wizardFinished() override;

    juce::var getParameter(const juce::String& path) override;
    kyp::generation generationOf() const override { return kyp::generation::v3; }
    bool hasSecondaryGain(int channel) const override { return channel == 2 || channel == 4; }
    bool secondaryButtonEnabled(int channel) const override { return channel == 2 || channel == 4; }
    bool noiseGateEnabled(int channel) const override { return channel == 2; }

    int fetchedVersion = nextUniqueId();   // the first fetch always delivers
};

// Matches the spectral balance of what passes through it to a target: captures the
// source (mode 0) or the target (mode 2), computes the transform on return to mode 1 and
// applies it, with a gain, while it is enabled.
template <typename T>
class kyp_profiler_v2 final : public standard_digital<T>
{
public:
    kyp_profiler_v2(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                    jcModule* module);
    ~kyp_profiler_v2() override;

    void declareParameters() override;
    void prepareAtSampleRate() override;
    void updateFromParameters() override;
    void resetState() override;
    processFunction getProcessFunction(bool mono) override;
    juce::var getParameter(const juce::String& path) override;
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    bool hasStateData() override;
    juce::MemoryBlock getStateData() override;
    void setStateData(const juce::MemoryBlock& data) override;

    void setMode(int mode, bool force = false, bool keepEnabled = false);
    bool hasTransform();
    // The source or target from a file the user picks (a profile or a recording), or
    // saved as a profile where the user says; the file dialogs answer later.
    void loadProfile(bool source);
    void saveProfile(bool source);

    void processMono();
    void processStereo();
    void captureSourceMono();
    void captureSourceStereo();
    void captureTargetMono();
    void captureTargetStereo();

    std::unique_ptr<frequencymatcher> matcher;
    std::atomic<T> gain { T(1) };   // set by commands, read per sample
    int sourceMark = nextUniqueId(), targetMark = nextUniqueId(), transformMark = nextUniqueId();
    std::atomic<bool> transformEnabled { false };
    int matchingMode = 1;
    juce::MemoryBlock storedImpulse;
    double storedImpulseRate = 0.0;
    // Alive as long as the circuit: answers of file dialogs check it before they act.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);

private:
    void updateGain();
    juce::var fetchSpectrum(spectrumanalyser* analyser, int& mark);
    template <bool Target>
    void capture(float x) noexcept;
};

// Passes its mono input on and keeps a smoothed spectrum of it in dB for a view.
template <typename T>
class fft_analyzer final : public standard_digital<T>
{
public:
    fft_analyzer(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                 jcModule* module);

    static constexpr int maxSize = 65536;

    void declareParameters() override;
    void updateFromParameters() override;
    void resetState() override;
    processFunction getProcessFunction(bool mono) override;
    juce::var getParameter(const juce::String& path) override;
    bool parameterChanged(const juce::String& name, const juce::var& value) override;

    void processMono();
    void processStereo();

    int fftSize = 4096;
    std::unique_ptr<ffft::FFTReal<T>> fft;
    std::vector<T> window, frame, transform, display, accumulated;
    int accumulatedFrames = 0;
    int writePosition = 0;
    float keep = 0.0f;
    int displayMode = 0;
    bool accumulate = false;

private:
    int readInteger(const char* name, int fallback);
    void analyseFrame() noexcept;
};

// Holds parameters for a module's circuit network; no audio work.
template <typename T>
class parameter_matrix final : public standard_digital<T>
{
public:
    using standard_digital<T>::standard_digital;

    void updateFromParameters() override {}
    processFunction getProcessFunction(bool mono) override;
    void processNothing() {}
};
