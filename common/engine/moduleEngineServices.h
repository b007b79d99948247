#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class jcEngine;
class jcModule;

// The engine services a module uses, in one place, so the module and the engine can
// grow apart. Each forwards to jcEngine; those the engine does not offer yet answer
// as an idle engine would (see moduleEngineServices.cpp).
namespace moduleEngine
{
// The operation protocol: counter raised under the engine lock, lowered after.
void beginOperation(jcEngine& e);
void endOperation(jcEngine& e);
float getSampleRate(const jcEngine& e);
double getTempo(const jcEngine& e);
bool qualityModeIgnoresSampleRate(const jcEngine& e);
void wakeAllModules(jcEngine& e);
void setSpeakerModuleType(jcEngine& e, jcModule* module, int type);
void setPresetModified(jcEngine& e);
juce::Component* getEditor(const jcEngine& e);
int findModule(jcEngine& e, jcModule* module, int& chain, int& subChain);
void queueParameterChange(jcEngine& e, jcModule* module, const juce::String& name, const juce::var& value, bool flag);
// From the audio thread: false when the change could not be queued without waiting or allocating.
bool tryQueueParameterChange(jcEngine& e, jcModule* module, const juce::String& name, const juce::var& value,
                             bool flag);
bool getQueuedValue(jcEngine& e, jcModule* module, const juce::String& name, juce::var& out);
bool getApplyingValue(jcEngine& e, jcModule* module, const juce::String& name, juce::var& out);
} // namespace moduleEngine
