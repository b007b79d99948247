#include "common/engine/jcModule.h"
#include "common/engine/jcEngine.h"
#include "common/circuits/attention_link.h"

jcModule::jcModule(jcEngine* e) : engine(e) {}
jcModule::~jcModule() = default;

juce::CriticalSection* jcModule::getEngineLock()
{
    return engine != nullptr ? &engine->getProcessingLock() : nullptr;
}

void jcModule::prepare(bool, bool, bool, bool) {}
void jcModule::refreshPanel() {}

juce::Component* jcModule::getViewParent() { return nullptr; }

void jcModule::handleGuiMessage(const juce::String&, const juce::var&, bool) {}

bool jcModule::setParameter(const juce::String&, const juce::var&, bool) { return true; }

juce::var jcModule::getValue(const juce::String&) { return {}; }

void jcModule::reportError(const juce::String& text)
{
    if (engine != nullptr)
        engine->notifyUser({}, text);
    else
        circuitAttentionBox({}, text);
}

void jcModule::setSetting(const juce::String& name, const juce::var& value)
{
    settings.setProperty(juce::Identifier(name), value.toString(), nullptr);
}

void jcModule::customizeBackgroundImage(const juce::var&) {}
void jcModule::customizeKnobs(const juce::var&) {}
void jcModule::customizeKnobsBackground(const juce::var&) {}
