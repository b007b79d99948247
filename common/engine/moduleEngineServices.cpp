#include "common/engine/moduleEngineServices.h"
#include "common/engine/engineNeighbours.h"
#include "common/engine/jParamThread.h"
#include "common/engine/jcEngine.h"

namespace moduleEngine
{
// The processing lock is taken after the counter is up; a nested operation does not
// take the engine lock again (the lock set skips it above zero).
void beginOperation(jcEngine& e)
{
    e.getLocks().raise();
    e.getProcessingLock().enter();
}

void endOperation(jcEngine& e)
{
    e.getProcessingLock().exit();
    e.getLocks().lower();
}

float getSampleRate(const jcEngine& e) { return e.getSampleRate(); }
double getTempo(const jcEngine& e) { return e.getProcessor() != nullptr ? e.getProcessor()->getTempo() : 120.0; }
bool qualityModeIgnoresSampleRate(const jcEngine&) { return jcEngine::getOptions().qualityModeIgnoreSR; }
void wakeAllModules(jcEngine& e) { e.wakeAllModules(); }
void setSpeakerModuleType(jcEngine& e, jcModule* module, int type) { e.setSpeakerModuleType(module, type); }
void setPresetModified(jcEngine& e) { e.setPresetModified(true, "setPreferedResampling"); }
juce::Component* getEditor(const jcEngine& e) { return e.getEditorComponent(); }

int findModule(jcEngine& e, jcModule* module, int& chain, int& subChain)
{
    int index = -1;
    return e.findModule(module, chain, subChain, index) ? index : -1;
}

void queueParameterChange(jcEngine& e, jcModule* module, const juce::String& name, const juce::var& value, bool flag)
{
    e.getParamThread().queueParameterChange(module, name, value, flag);
}

bool tryQueueParameterChange(jcEngine& e, jcModule* module, const juce::String& name, const juce::var& value, bool flag)
{
    return e.getParamThread().tryQueueParameterChange(module, name, value, flag);
}

bool getQueuedValue(jcEngine& e, jcModule* module, const juce::String& name, juce::var& out)
{
    out = e.getParamThread().getQueuedValue(module, name);
    return ! out.isVoid();
}

bool getApplyingValue(jcEngine& e, jcModule* module, const juce::String& name, juce::var& out)
{
    out = e.getParamThread().getInFlightValue(module, name);
    return ! out.isVoid();
}
} // namespace moduleEngine
