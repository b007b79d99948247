#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class jcEngine;
class jSimpleArchive;

// One module of a chain: owns its circuits, archive and maps. This is the part of
// the module that circuits reach through their forwarding operations.
class jcModule
{
public:
    explicit jcModule(jcEngine* engine);
    virtual ~jcModule();

    jcEngine* getEngine() const noexcept { return engine; }
    juce::CriticalSection* getEngineLock();
    void prepare(bool rateChanged, bool reapplyParameters, bool flag3, bool flag4);
    void refreshPanel();
    juce::Component* getViewParent();
    void handleGuiMessage(const juce::String& name, const juce::var& value, bool flag);
    bool setParameter(const juce::String& name, const juce::var& value, bool postToView);
    juce::var getValue(const juce::String& name);
    juce::String getModuleName() const { return moduleName; }
    void reportError(const juce::String& text);
    void setSetting(const juce::String& name, const juce::var& value);
    juce::ValueTree getSettings() const { return settings; }
    jSimpleArchive* getArchive() const noexcept { return archive; }

    // Commands of the module view's customisation; nothing without a view.
    void customizeBackgroundImage(const juce::var& x);
    void customizeKnobs(const juce::var& x);
    void customizeKnobsBackground(const juce::var& x);

    bool appliesChangesAlways = false;   // the profiler modules apply parameter changes at all times
    bool reorderPending = false;         // run the ordering walk before the next block
    juce::String moduleName;

protected:
    jcEngine* engine = nullptr;
    jSimpleArchive* archive = nullptr;
    juce::ValueTree settings { "settings" };
};
