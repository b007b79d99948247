/*
 * Implements the default set of module operations by passing each call to the module it is given.
 * The set keeps no state of its own, so one shared instance serves every module, and a subclass
 * can override single operations. Beyond plain forwarding, it sets a few module fields directly
 * and hands meta values from a later module to an earlier one.
 */
#include "common/engine/engineModuleOps.h"
#include "common/engine/engineBuffers.h"
#include "common/engine/jcModule.h"

void jEngineModuleOps::process(jcModule& m, engineBufferSet& main, engineBufferSet* s1, engineBufferSet* s2,
                               engineBufferSet* s3, engineBufferSet* s4, int n, int c, bool always)
{
    m.process(&main, s1, s2, s3, s4, n, c, always);
}
void jEngineModuleOps::resetModule(jcModule& m) { m.resetModule(); }
void jEngineModuleOps::prepare(jcModule& m, bool a, bool b, bool c, bool d) { m.prepare(a, b, c, d); }
void jEngineModuleOps::releaseResources(jcModule& m) { m.releaseResources(); }
void jEngineModuleOps::handleMidi(jcModule& m, const juce::MidiMessage& message) { m.handleMidi(message); }
bool jEngineModuleOps::getAutomationValue(jcModule& m, int type, float& out) { return m.getAutomationValue(type, out); }
bool jEngineModuleOps::setParameter(jcModule& m, const juce::String& name, const juce::var& value, bool flag)
{
    return m.setParameter(name, value, flag);
}
bool jEngineModuleOps::isEnabled(jcModule& m) { return m.isEnabled(); }
bool jEngineModuleOps::isEnabledFor(jcModule& m, bool outputProfileActive) { return m.isEnabledFor(outputProfileActive); }
int jEngineModuleOps::getChannelsInUse(jcModule& m) { return m.getChannelsInUse(); }
void jEngineModuleOps::setChannelsInUse(jcModule& m, int channels) { m.setChannelsInUse(channels); }
// Returns the raw kind unfiltered. The base class's linkQuery calls this virtual method and turns
// anything outside 2 to 7 into 0, so an override here changes that query too.
int jEngineModuleOps::getLinkKind(jcModule& m) { return m.getRawRoutingKind(); }
int jEngineModuleOps::getModuleInputCount(jcModule& m) { return m.getModuleInputCount(); }
void jEngineModuleOps::setWakeFlag(jcModule& m) { m.wakeFlag = true; }
juce::String jEngineModuleOps::getModuleUuid(jcModule& m) { return m.getUuid(); }
// Read by key from the module's values and returned as a var, without conversion, so the caller
// has to deal with its type.
juce::var jEngineModuleOps::getEnforcedCabType(jcModule& m)
{
    return m.getValue("ENFORCED_TRAILING_CAB_TYPE");
}
juce::String jEngineModuleOps::getModuleName(jcModule& m) { return m.getModuleName(); }
juce::ValueTree jEngineModuleOps::buildStateTree(jcModule& m, const juce::String& friendlyName)
{
    return m.buildStateTree(friendlyName);
}
// The second argument is fixed to false, so callers of this interface cannot choose it.
juce::Component* jEngineModuleOps::createView(jcModule& m, juce::Component* parent) { return m.createView(parent, false); }
juce::Component* jEngineModuleOps::getView(jcModule& m) { return m.getView(); }
void jEngineModuleOps::deleteView(jcModule& m) { m.deleteView(); }
void jEngineModuleOps::setUp(jcModule& m) { m.setUp(); }
// Writes the two fields and nothing more; no module method is called to act on the change.
void jEngineModuleOps::setCatalogueFlags(jcModule& m, bool schematic, bool stereo)
{
    m.enableSchematicView = schematic;
    m.enableStereoProcessing = stereo;
}

void jEngineModuleOps::handMetaValues(jcModule& earlier, jcModule* later)
{
    // The earlier module's requested keys drive the loop, so values of the later module that
    // nobody asked for are not sent. With no later module each key is still notified, with a void
    // var, so the circuits hear that there is no value instead of hearing nothing.
    for (const auto& key : earlier.getRequestedMetaKeys())
        earlier.notifyCircuits(key, later != nullptr ? later->getModuleMeta(key) : juce::var());
}

jEngineModuleOps& jEngineModuleOps::defaults()
{
    // Built on the first call and kept until the program ends. Callers get a reference to this one
    // object and must not delete it.
    static jEngineModuleOps ops;
    return ops;
}
