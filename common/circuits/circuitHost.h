#pragma once
#include <juce_core/juce_core.h>

class genericlistener;
class jRtguiReceiver;
class jcModule;
namespace juce
{
class Component;
class CriticalSection;
}   // namespace juce

// What a circuit needs of its module and the module's engine. The framework declares
// it and the engine's module implements it, so the framework never includes or links
// the engine. Every operation answers "nothing" (null, void, false) when the module has
// no engine, as a circuit without a module does. Called from the control thread, never
// from a process function (they may lock the processing lock and allocate).
class circuitHost
{
public:
    virtual ~circuitHost() = default;

    // module commands
    virtual juce::CriticalSection* hostLock() = 0;   // the engine's processing lock
    virtual void hostPrepare() = 0;                  // re-prepare the module, rate and parameters (II_circuit order)
    virtual void hostRefreshPanel() = 0;             // the module view shows the circuits' values again
    virtual juce::Component* hostViewParent() = 0;   // where a circuit's panel goes; null without a view
    // A view control, or a module parameter, as if the user set it; flag: the view repaints.
    virtual void hostGuiMessage(const juce::String& name, const juce::var& value, bool flag) = 0;
    virtual void hostSetParameter(const juce::String& name, const juce::var& value, bool flag) = 0;
    virtual juce::var hostValue(const juce::String& name) = 0;   // a module value (jcModule::getValue)
    virtual void hostRequestReorder() = 0;                       // rebuild the processing order before the next block
    // True for a module that applies parameter changes at all times (the profilers).
    virtual bool hostAppliesChangesAlways() const = 0;
    // The engine's operation counter: raised before and lowered after an operation that
    // holds the processing lock (nothing without an engine).
    virtual void hostBeginOperation() {}
    virtual void hostEndOperation() {}
    // The engine's count of running analyses (a pole/zero design, up to the commit of its
    // result): pending work that an offline block waits for, but no operation, so real time
    // plays on meanwhile (nothing without an engine). Any thread.
    virtual void hostBeginAnalysis() {}
    virtual void hostEndAnalysis() {}
    virtual juce::String hostModuleName() = 0;   // the display name
    // The view's customisation (background image, knobs, knob background), posted to the view.
    virtual void hostCustomizeBackgroundImage(const juce::var& x) = 0;
    virtual void hostCustomizeKnobs(const juce::var& x) = 0;
    virtual void hostCustomizeKnobsBackground(const juce::var& x) = 0;

    // settings and error reports
    // A module setting, saved with the module (as text).
    virtual void hostSetSetting(const juce::String& name, const juce::var& value) = 0;
    virtual void hostReportError(const juce::String& text) = 0;   // shown to the user

    // the engine
    virtual bool hostHasEngine() = 0;
    virtual juce::var hostEngineValue(const juce::String& name) = 0;   // jcEngine::getEngineValue
    virtual void hostSetEngineValue(const juce::String& name, const juce::var& value) = 0;
    // The module runs from the engine's sample pump without live audio (the profilers).
    virtual void hostRegisterFreeRunning() = 0;
    virtual void hostUnregisterFreeRunning() = 0;
    virtual void hostSetAuditionTarget(bool on) = 0;                 // on: this module alone plays (the others skipped)
    virtual bool hostSaveModulePreset(const juce::File& file) = 0;   // false when not written
    virtual bool hostRunsAudio() = 0;                                // the processor is prepared for playback
    virtual jRtguiReceiver* hostRtguiReceiver() = 0;                 // the editor's real-time GUI; may be null
    virtual genericlistener* hostEngineListener() = 0;               // the engine, for change messages

    // One analysis counted for the length of a scope (nothing for a null host).
    class analysisScope
    {
    public:
        explicit analysisScope(circuitHost* h) noexcept : host(h)
        {
            if (host != nullptr)
                host->hostBeginAnalysis();
        }
        ~analysisScope()
        {
            if (host != nullptr)
                host->hostEndAnalysis();
        }
        analysisScope(const analysisScope&) = delete;
        analysisScope& operator=(const analysisScope&) = delete;

    private:
        circuitHost* host;
    };

    // The host behind a module pointer: null for a null module. The framework only knows
    // jcModule by name, so the engine installs the conversion before it creates a module.
    using moduleCast = circuitHost* (*) (jcModule* module);
    static circuitHost* of(jcModule* module) noexcept;
    static void installModuleCast(moduleCast cast) noexcept;
};
