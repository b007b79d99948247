#include "common/engine/jcModule.h"
#include "common/engine/jcEngine.h"

// The module's side of circuitHost: the forwarding a circuit does to its module and
// the module's engine. Without an engine each engine operation does nothing.

void jcModule::installCircuitHostCast()
{
    circuitHost::installModuleCast([](jcModule* module) -> circuitHost* { return module; });
}

void jcModule::hostPrepare()
{
    prepare(true, true, true, true);
}

void jcModule::hostBeginOperation()
{
    if (engine != nullptr && ! preparesBeside())
        engine->getLocks().raise();
}

void jcModule::hostEndOperation()
{
    if (engine != nullptr && ! preparesBeside())
        engine->getLocks().lower();
}

void jcModule::hostBeginAnalysis()
{
    if (engine != nullptr)
        ++engine->getLocks().analysesRunning;
}

void jcModule::hostEndAnalysis()
{
    if (engine != nullptr)
        --engine->getLocks().analysesRunning;
}

void jcModule::hostGuiMessage(const juce::String& name, const juce::var& value, bool flag)
{
    handleGuiMessage(name, value, flag);
}

void jcModule::hostSetParameter(const juce::String& name, const juce::var& value, bool flag)
{
    setParameter(name, value, flag);
}

juce::var jcModule::hostEngineValue(const juce::String& name)
{
    return engine != nullptr ? engine->getEngineValue(name) : juce::var();
}

void jcModule::hostSetEngineValue(const juce::String& name, const juce::var& value)
{
    if (engine != nullptr)
        engine->setEngineValue(name, value, true, true);
}

void jcModule::hostRegisterFreeRunning()
{
    if (engine != nullptr)
        engine->registerFreeRunning(this);
}

void jcModule::hostUnregisterFreeRunning()
{
    if (engine != nullptr)
        engine->unregisterFreeRunning(this);
}

void jcModule::hostSetAuditionTarget(bool on)
{
    if (engine != nullptr)
        engine->setAuditionTarget(on ? this : nullptr);
}

bool jcModule::hostSaveModulePreset(const juce::File& file)
{
    return engine != nullptr && engine->saveModulePreset(this, file);
}

bool jcModule::hostRunsAudio()
{
    return engine != nullptr && engine->isAudioRunning();
}

jRtguiReceiver* jcModule::hostRtguiReceiver()
{
    return engine != nullptr ? engine->getRtguiReceiver() : nullptr;
}

genericlistener* jcModule::hostEngineListener()
{
    return engine;
}
