#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include "common/circuits/genericlistener.h"

class jcModule;
class jRtguiReceiver;

// The audio engine: chains of modules, the named-value bus, locks and threads.
// Only the services that circuits and modules use so far stand here.
class jcEngine : public genericlistener
{
public:
    jcEngine();
    ~jcEngine() override;

    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;

    juce::CriticalSection& getProcessingLock() noexcept { return processingLock; }
    bool isAudioRunning() const noexcept { return audioRunning; }
    void setAudioRunning(bool running) noexcept { audioRunning = running; }

    juce::var getEngineValue(const juce::String& name);
    void setEngineValue(const juce::String& name, const juce::var& value, bool store, bool overwrite);

    void registerFreeRunning(jcModule* module);
    void unregisterFreeRunning(jcModule* module);
    void setAuditionTarget(jcModule* module);
    jcModule* getAuditionTarget() const noexcept { return auditionTarget; }
    bool saveModulePreset(jcModule* module, const juce::File& file);
    void notifyUser(const juce::String& title, const juce::String& text);

    // The editor's receiver of real-time GUI requests; null while no editor is showing.
    jRtguiReceiver* getRtguiReceiver() const noexcept { return rtguiReceiver; }
    void setRtguiReceiver(jRtguiReceiver* r) noexcept { rtguiReceiver = r; }

private:
    juce::CriticalSection processingLock;
    bool audioRunning = false;
    juce::ValueTree settings { "enginesettings" };
    juce::Array<jcModule*> freeRunning;
    jcModule* auditionTarget = nullptr;
    jRtguiReceiver* rtguiReceiver = nullptr;
};
