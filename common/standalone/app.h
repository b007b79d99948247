#pragma once
#include <juce_audio_utils/juce_audio_utils.h>

class jAudioProcessorGigEnabled;
class theWindow;
class instanceLock;
class jackServerWatch;

// The splash size factor from the options file's "gui_scaling": clamped to
// [0.5, 2], 1.5 when the file, its root "options" or the attribute is missing.
float splashOptionFactor(const juce::File& optionsFile);
// desktop scale x factor, exactly 1 within [0.99, 1.01].
float splashScale(float desktopScale, float factor);

// The standalone program: resources, splash, processor, the last run's state under
// the crash guard, devices and MIDI, then the editor and the main window; at the
// end the device state and the live preset are saved.
class theApp : public juce::JUCEApplication
{
public:
    theApp();
    ~theApp() override;

    const juce::String getApplicationName() override { return "Tarnwick Standalone"; }
    const juce::String getApplicationVersion() override { return "0.99"; }
    // One instance per shared data folder, through its own lock (see initialise): the
    // framework's lock would cover the whole machine.
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}
    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    static bool isStandalone();

private:
    void showSplash();
    void startUp();

    bool quitRequested = false;
    bool endedAtStart = false;
    std::unique_ptr<instanceLock> oneInstance;
    struct signalWatch;
    std::unique_ptr<signalWatch> signals;

    std::unique_ptr<theWindow> mainWindow;
    std::unique_ptr<jAudioProcessorGigEnabled> processor;
    juce::AudioDeviceManager* deviceManager = nullptr;
    juce::AudioProcessorPlayer player;
    std::unique_ptr<jackServerWatch> serverWatch;
    juce::Component::SafePointer<juce::AudioProcessorEditor> editorRef;
};
