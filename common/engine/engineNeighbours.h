#pragma once
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

class genericlistener;
namespace juce { class Component; }

// What the engine uses of its processor (the plug-in processor implements it).
class jEngineProcessor
{
public:
    virtual ~jEngineProcessor() = default;
    virtual bool isPreparedForPlayback() const = 0;
    // The standalone shell's callback; null in the plug-ins.
    virtual genericlistener* getHostCallback() const = 0;
    virtual void setAutomationIntake(bool open) = 0;
    virtual void setParameterNotifyingHost(int index, float value) = 0;
    virtual void beginParameterGesture(int index) = 0;
    virtual void endParameterGesture(int index) = 0;
    virtual float getTempo() const = 0;
    virtual void setTempo(float bpm) = 0;
    virtual void setMuteIndicator(bool muted) = 0;
    // After a preset was saved to a bank: the standalone shell saves its live preset.
    virtual void requestAutosave() {}
};

// What the engine asks of its editor (the main window's engine view implements it).
class jEngineEditor
{
public:
    virtual ~jEngineEditor() = default;
    virtual void rebuildChainViews() = 0;
    virtual void startRebuildTimer() = 0;
    // True when the views of that chain and sub-chain must change after its enable changed.
    virtual bool isForChain(int chain, int subChain) = 0;
    virtual int getGigModeState() = 0;
    virtual void openProfilingProgress(const juce::String& text, const juce::String& cancelKey,
                                       const juce::String& progressKey, bool input) = 0;
    // A loaded preset names an input profile that exists: the editor offers to
    // apply it or to record a new one.
    virtual void offerInputProfileReset(const juce::String& source) { juce::ignoreUnused(source); }
    // A finished output measurement: the output profile browser opens.
    virtual void openOutputProfileBrowser() {}
    // A finished instrument measurement started with the save offer: the editor
    // offers to save the new profile.
    virtual void offerInputProfileSave() {}
};

// One KYP frequency matcher as the engine's stages and bus keys use it. Every
// operation takes the matcher's own lock where it needs one.
class jEngineMatcher
{
public:
    virtual ~jEngineMatcher() = default;

    // Enabled, a match filter present and loaded.
    virtual bool isMatchActive() = 0;
    virtual bool isEnabled() = 0;
    // A change resets the match filter's convolver.
    virtual void setEnabled(bool on) = 0;
    // Feeds the input analyser while a profile is measured (L, or L + R).
    virtual void feedMeasurement(const float* left, const float* right, int count, int channels) = 0;
    // Runs the match filter on each channel in place.
    virtual void processMatch(float* left, float* right, int count, int channels) = 0;
    virtual void setupMatchFilter(double sampleRate) = 0;
    virtual void reset() = 0;
    virtual void clear() = 0;

    virtual bool hasInputAnalyser() = 0;
    virtual bool hasOutputAnalyser() = 0;
    // Starts measuring: a new input analyser at the rate (settings 10 and -36).
    virtual void startMeasuring(double sampleRate) = 0;
    virtual double getProgress() = 0;
    // 0 enough material, 1 last chunk too quiet, 2 still collecting.
    virtual int getProgressStatus() = 0;
    virtual void computeMatch(double amount, juce::CriticalSection* processingLock, juce::Component* parent) = 0;
    virtual void deactivate() = 0;
    virtual void loadTarget(const juce::String& profileName, double sampleRate) = 0;
    virtual juce::String getFilterName() = 0;
    virtual juce::String getDescription() = 0;
    // The input analyser written as the user profile `name` (false when nothing
    // was written, also while the overwrite question is open).
    virtual bool saveUserProfile(const juce::String& name, const juce::String& description) = 0;
    virtual bool loadUserProfile(const juce::String& name) = 0;
    virtual bool profileExists(const juce::String& source) = 0;

    // The preset's KYP section: the match filter's response (false: nothing to store)...
    virtual bool getStoredResponse(double& rate, juce::String& source, juce::MemoryBlock& floats) = 0;
    // ...and back: replaces the match filter, sets the enable flag, and sets the
    // filter up at engineRate when that is above 0. False for unusable data.
    virtual bool applyStoredResponse(double rate, const juce::String& source, const juce::MemoryBlock& floats,
                                     bool enable, double engineRate) = 0;
};
