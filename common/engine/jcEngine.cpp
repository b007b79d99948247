#include "common/engine/jcEngine.h"
#include "common/circuits/attention_link.h"

jcEngine::jcEngine() = default;
jcEngine::~jcEngine() = default;

juce::var jcEngine::say(const juce::String& name, const juce::var& a, const juce::var&, const juce::var&)
{
    setEngineValue(name, a, true, true);
    return {};
}

juce::var jcEngine::getEngineValue(const juce::String& name)
{
    return settings.getProperty(juce::Identifier(name));
}

void jcEngine::setEngineValue(const juce::String& name, const juce::var& value, bool store, bool overwrite)
{
    const juce::Identifier id(name);
    if (store && (overwrite || ! settings.hasProperty(id)))
        settings.setProperty(id, value, nullptr);
}

void jcEngine::registerFreeRunning(jcModule* module) { freeRunning.addIfNotAlreadyThere(module); }
void jcEngine::unregisterFreeRunning(jcModule* module) { freeRunning.removeAllInstancesOf(module); }

void jcEngine::setAuditionTarget(jcModule* module)
{
    const juce::ScopedLock sl(processingLock);
    auditionTarget = module;
}

bool jcEngine::saveModulePreset(jcModule*, const juce::File&) { return false; }

void jcEngine::notifyUser(const juce::String& title, const juce::String& text)
{
    circuitAttentionBox(title, text);
}
