#pragma once

// The cloning part of the companion processor: the session with its engine, the routing
// of the device channels, the cloning block (audio thread, under the session lock) with
// its state machine, and the 50 ms timer work. The processor adds the framework processor
// and the hosted plug-in; tests drive this class directly.

#include "belvotrix/capture/cloninginterface.h"
#include "belvotrix/capture/engine.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

struct CloningSession
{
    CloningSession() : engine(true) {}
    qevTQ::TQEngine engine;
    qevTQ::CloningBlock block;
    float instrumentPeak = 0, returnPeak = 0, monitorPeak = 0, toAmpPeak = 0;
    int32_t sessionState = 5;
    float progress = 0;
    // Texts the audio thread sets are constant (no allocation there); the wizard's own are kept beside them.
    const char* statusLiteral = "";
    const char* messageLiteral = "";
    int countdown = -1;   // the detail text while counting down
    juce::String statusCustom, messageCustom, detailCustom;
    bool statusIsCustom = false, messageIsCustom = false, detailIsCustom = false;
};

// Session states.
enum CloningSessionState : int32_t
{
    sessionStarting = 0,
    sessionRecording = 1,
    sessionRecorded = 2,
    sessionCountdown = 3,
    sessionFitting = 4,
    sessionNone = 5,
    sessionDone = 6,
    sessionFailed = 7
};

class CloningController : public CloningInterface
{
public:
    // Seconds on a steady clock; tests give their own.
    using Clock = std::function<double()>;

    CloningController();
    ~CloningController() override;

    // Sizes the four session buffers (4096) and the plug-in buffer (2 x 4096).
    void prepareCloning(double sampleRate);
    // Audio thread: the cloning block over the device channels (mode 1, 2 or 3).
    void processCloningBlock(float* const* channels, int numChannels, int numSamples);
    // Message thread, every 50 ms.
    void cloningTimerTick();

    void setClock(Clock c) { clock = std::move(c); }
    // The fitter every new session's engine gets (owned by the caller; null: none).
    void setFitter(qevTQ::ICloneFitter* f) { fitter = f; }
    // Set under the session lock by the owner of the hosted plug-in.
    void setHostedPlugin(juce::AudioProcessor* plugin);
    juce::CriticalSection& getSessionLock() { return sessionLock; }
    CloningSession* getSession() { return session.get(); }

    // CloningInterface
    void startSession() override;
    void endSession() override;
    bool getLevels(float& instrument, float& ret, float& monitor, float& toAmp) override;
    bool setLevels(float instrument, float ret, float monitor, float toAmp) override;
    int32_t getSessionState() override;
    bool setMode(int32_t mode) override;
    int32_t getMode() override { return cloningMode.load(); }
    bool setProgress(float progress) override;
    float getProgress() override;
    juce::String getStatusText() override;
    juce::String getDetailText() override;
    juce::String takeMessage() override;
    bool setMessage(const juce::String& text) override;
    bool setStatusText(const juce::String& text) override;
    bool setDetailText(const juce::String& text) override;
    bool saveClone(const juce::String& path) override;
    bool setModelSettingsA(int32_t a, int32_t b, int32_t c, int32_t d, bool flag) override;
    bool setModelSettingsB(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g,
                           int32_t h) override;
    bool setRouting(int32_t instrumentInput, int32_t returnInput, int32_t monitorLeft, int32_t monitorRight,
                    int32_t amplifierOutput, bool usePlugin) override;
    bool loadPlugin(const juce::String&) override { return false; }
    void showPluginEditor(bool) override {}
    juce::String getPluginName() override { return {}; }
    bool isPluginEditorShowing() override { return false; }
    void setOutputGainDb(float db) override;

    float getToAmpGain() const { return toAmpGain; }
    int64_t getRecordedSamples() const { return recordedSamples; }

protected:
    double cloningSampleRate = 48000.0;

private:
    void runStateMachine(CloningSession& s, uint32_t n);
    void setStatusLiteral(CloningSession& s, const char* text);
    void setMessageLiteral(CloningSession& s, const char* text);

    juce::CriticalSection sessionLock;
    std::unique_ptr<CloningSession> session;
    Clock clock;
    double countdownStart = 0;
    int lastShownSecond = -1;
    std::atomic<int32_t> cloningMode { 0 };
    int32_t returnInput = -1, instrumentInput = -1, amplifierOutput = -1, monitorLeft = -1, monitorRight = -1;
    bool usePlugin = false;
    std::vector<float> returnBuffer, instrumentBuffer, monitorBuffer, toAmpBuffer;
    juce::AudioBuffer<float> pluginBuffer;
    bool pluginBufferClear = false;
    juce::MidiBuffer emptyMidi;
    float toAmpGain = 1.0f;
    juce::AudioProcessor* hostedPlugin = nullptr;
    qevTQ::ICloneFitter* fitter = nullptr;
    int64_t recordedSamples = 0;
    std::atomic<bool> captureStartRequested { false }, captureStarted { false };
};
