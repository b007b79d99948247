/*
 * Reads and writes a module's named values and binds them to host automation and MIDI. Writes from
 * the view and from MIDI enter through handleGuiMessage, which settles view and skin names itself
 * and passes names mapped by a circuit on, either to the engine's queue or straight to
 * setParameter. Host automation takes its own path to the same queue. Reads look at a waiting
 * change before the circuits and at the stored settings last, so a value reads back as written
 * while it still waits. The two mapping lists are shared between threads under moduleLock, and
 * where the engine's processing lock is needed too, it is taken first.
 */
#include "common/engine/jcModule.h"
#include "common/engine/userImpulseImport.h"
#include "common/engine/jcEngine.h"
#include "common/engine/moduleEngineServices.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include <cmath>

juce::var jcModule::getValue(const juce::String& name)
{
    // Keeps an empty name away from the juce::Identifier built further down, which requires a
    // non-empty string.
    if (name.isEmpty())
        return {};
    if (name == "MODULE_ENABLE")
        return isEnabled() ? 1 : 0;
    if (name == "MODULE_FRIENDLY_NAME")
        return settings.getProperty("MODULE_FRIENDLY_NAME", "");
    if (name == "MODULE_SPECIALIZED_VIEW")
        return settings.getProperty("MODULE_SPECIALIZED_VIEW");
    // A routing name yields a non-void value even when it is 0, so void here means the name
    // belongs to something else and the search goes on.
    if (auto routing = getRoutingValue(name); ! routing.isVoid())
        return routing;
    if (name == "ENFORCED_TRAILING_CAB_TYPE")
    {
        // a read has no side effects: hosts may read values from any thread
        for (auto* c : circuits)
        {
            // This name is answered by the circuits alone. If none maps it the result is void, not
            // the copy that handleGuiMessage and setParameter keep in settings.
            const auto v = c->getMappedParameterValue(name);
            if (! v.isVoid())
                return v;
        }
        return {};
    }
    juce::var v;
    // A change that is queued or being applied wins over the circuits, which may still hold the
    // old value. Without this, a control read back straight after a deferred change would jump to
    // its former position.
    if (engine != nullptr && (moduleEngine::getQueuedValue(*engine, this, name, v) || moduleEngine::getApplyingValue(*engine, this, name, v)))
        return v;
    // The circuits in order are asked before the full list, so when several map the same name, the
    // first one here decides the value.
    for (auto* c : order)
    {
        v = c->getMappedParameterValue(name);
        if (! v.isVoid())
            return v;
    }
    for (auto* c : circuits)
    {
        v = c->getMappedParameterValue(name);
        if (! v.isVoid())
            return v;
    }
    const juce::Identifier id(name);
    if (settings.hasProperty(id))
        return settings.getProperty(id);
    return {};
}

// Entry point for changes made in the view and for those handleMidi derives. Branches that end in
// finish() are complete; the others go on to the dispatch at the end, where the circuits get the
// change. The result is true even for a name nobody maps; only an import that neither succeeded
// nor was cancelled gives false.
bool jcModule::handleGuiMessage(const juce::String& name, const juce::var& value, bool repaint)
{
    if (engine != nullptr)
        moduleEngine::wakeAllModules(*engine);

    // Posts instead of repainting directly, so the view handles the message later on the message
    // thread. The view can be null, and then the change is still made. It returns true so that a
    // branch can return its result.
    auto finish = [&]
    {
        if (repaint && view != nullptr)
            view->postCommandMessage(1);
        return true;
    };

    if (name == "MODULE_ENABLE")
    {
        // The message is a toggle: value is ignored, and sending it twice restores the first
        // state. A caller that wants a given state has to call setEnabled, as applyHostAutomation
        // does.
        setEnabled(! isEnabled());
        return finish();
    }
    if (name == "load skin location")
    {
        skinLocation = value.toString();
        settings.setProperty("skin location", skinLocation, nullptr);
    }
    if (name == "load skin location" || name == "load skin")
    {
        if (name == "load skin")
        {
            const auto path = value.toString();
            // The former skin's entries go first, because the colour and knob entries below are
            // written only when the new description has them. Otherwise a skin without a colour
            // would keep the one before.
            for (const char* w : { "cb_*", "ck_*", "text_and_vector_colour", "fShiftX", "fShiftY" })
                removeSettingsMatching(w);
            // For example, "%REL%skins/blue" gives "skins/blue.txt", looked up in the resource
            // archive. A path without the prefix is looked up on disk, relative to the
            // customizations folder unless it is absolute.
            const auto descriptionName = path.replace("%REL%", "", true) + ".txt";
            juce::StringArray lines;
            if (path.startsWith("%REL%"))
            {
                auto skins = openResourceArchive(skinLocation, nullptr);
                if (skins != nullptr)
                    lines = skins->loadLines(descriptionName);
            }
            else
            {
                const auto folder = juce::File(getSharedFolderPath()).getChildFile("presets/customizations");
                const auto file = juce::File::isAbsolutePath(descriptionName) ? juce::File(descriptionName)
                                                                              : folder.getChildFile(descriptionName);
                if (file.existsAsFile())
                    file.readLines(lines);
            }
            // If the archive or file was not found, lines is empty and the steps below run all the
            // same, so the chosen path is still recorded. An empty number text reads as 0.
            const auto d = parseSkinDescription(lines);
            settings.setProperty("fShiftX", d["shift_x"].getDoubleValue(), nullptr);
            settings.setProperty("fShiftY", d["shift_y"].getDoubleValue(), nullptr);
            settings.setProperty("scale_ring_percent", d["scale_ring_percent"].getIntValue(), nullptr);
            settings.setProperty("MODULE_SPECIALIZED_VIEW", d["view"].getIntValue(), nullptr);
            const auto skin = getGuiFileName();
            settings.setProperty(juce::Identifier("cb_" + skin), path, nullptr);
            if (d["colour"].isNotEmpty())
                settings.setProperty("text_and_vector_colour", d["colour"], nullptr);
            // The two knob entries form a pair, the one replaced and its replacement, so neither
            // is stored without the other.
            if (d["from_knob"].isNotEmpty() && d["to_knob"].isNotEmpty())
            {
                settings.setProperty("ck_from", d["from_knob"], nullptr);
                settings.setProperty(juce::Identifier("ck_" + skin), d["to_knob"], nullptr);
            }
            if (d["knob_ring"].isNotEmpty())
                settings.setProperty("ck_back", d["knob_ring"], nullptr);
            if (view != nullptr)
                view->postCommandMessage(1);
        }
        // falls through to the parameter dispatch, which no circuit maps
    }
    else if (name == "MODULE_FRIENDLY_NAME")
    {
        settings.setProperty("MODULE_FRIENDLY_NAME", value.toString(), nullptr);
        return finish();
    }
    else if (name == "ENFORCED_TRAILING_CAB_TYPE")
    {
        // There is no return here: after the setting and the engine's speaker module are updated,
        // the name continues to the dispatch so that circuits mapping it receive the value too.
        settings.setProperty("ENFORCED_TRAILING_CAB_TYPE", value, nullptr);
        if (engine != nullptr)
            moduleEngine::setSpeakerModuleType(*engine, this, static_cast<int>(value));
    }
    else if (name == "MODULE_SPECIALIZED_VIEW")
    {
        settings.setProperty("MODULE_SPECIALIZED_VIEW", value, nullptr);
        return finish();
    }
    else if (setRoutingValue(name, value))
        return finish();
    else if (name == "import_user_irs")
    {
        // Cancelled (or still choosing): on to the parameter dispatch.
        const auto result = userImpulseImport::run(*this);
        // Imported gives true and any other finished outcome gives false.
        if (result != userImpulseImport::outcome::cancelled)
            return result == userImpulseImport::outcome::imported;
    }

    bool mapped = false, defers = false;
    // All circuits are checked before anything is applied. One deferring circuit is enough to
    // queue the whole change, so the circuits sharing the name do not get it at different times.
    // Without an engine there is no queue, and the change is applied at once.
    for (auto* c : circuits)
        if (c->hasMappedParameter(name))
        {
            mapped = true;
            defers = defers || c->defersParameterChanges();
        }
    if (defers && engine != nullptr)
        moduleEngine::queueParameterChange(*engine, this, name, value, repaint);
    else if (mapped)
        setParameter(name, value, repaint);
    return true;
}

// Applies a change now, on the calling thread. Routing values end here, and other names are
// offered to the circuits.
bool jcModule::setParameter(const juce::String& name, const juce::var& value, bool repaint)
{
    // one change may run several designs in turn (a stage, then the stages it drives)
    const analysisScope running(this);
    // The host's tempo arrives here from the audio thread's own block: it is not a user's
    // change, and waking every module for it would keep them all running in silence.
    if (engine != nullptr && name != tempoParameterName)
        moduleEngine::wakeAllModules(*engine);
    if (setRoutingValue(name, value))
        return true;
    // Each circuit is offered the change, with no stop at the first taker, since several may map
    // one name. A single taker is enough to set reorderPending.
    for (auto* c : circuits)
        if (c->applyMappedParameter(name, value))
            reorderPending = true;
    // Automation and MIDI reach the circuits here, not through the view message: the speaker
    // type the circuits now ask for is enforced the same way.
    if (name == "ENFORCED_TRAILING_CAB_TYPE" && engine != nullptr)
    {
        // Reads the type back from the circuits instead of trusting value; for this name getValue
        // asks nothing else. Void means no circuit maps it, and then the setting and the speaker
        // module stay as they are.
        const auto type = getValue(name);
        if (! type.isVoid())
        {
            settings.setProperty("ENFORCED_TRAILING_CAB_TYPE", type, nullptr);
            moduleEngine::setSpeakerModuleType(*engine, this, static_cast<int>(type));
        }
    }
    if (repaint && view != nullptr)
        view->postCommandMessage(10);
    return true;
}

// Addresses a circuit by its own parameter name, not by a mapped one, and bypasses the queue. Only
// the first circuit that knows the name is changed; if none does, nothing is set.
void jcModule::setCircuitParameter(const juce::String& name, const juce::var& value)
{
    if (engine != nullptr)
        moduleEngine::wakeAllModules(*engine);
    for (auto* c : circuits)
        if (! c->getParameter(name).isVoid())
        {
            c->setParameter(name, value, true, true);
            return;
        }
}

// Uses the same first-match rule as setCircuitParameter, so a read returns the circuit that a
// write would change.
juce::var jcModule::getCircuitParameter(const juce::String& name) const
{
    for (auto* c : circuits)
    {
        const auto v = c->getParameter(name);
        if (! v.isVoid())
            return v;
    }
    return {};
}

// ---------------------------------------------------------------- automation and MIDI

std::vector<AutomationMapEntry> jcModule::getAutomationMap() const
{
    // The list is copied under the lock and the text is formatted on the copy afterwards, so
    // formatting does not hold up threads waiting for moduleLock. The stored entries keep their
    // stale flag.
    std::vector<AutomationMapEntry> copy;
    {
        const juce::ScopedLock sl(moduleLock);
        copy = automationMap;
    }
    for (auto& e : copy)
        if (e.textStale)
        {
            e.updateValueText();
            e.textStale = false;
        }
    return copy;
}

std::vector<MidiMapEntry> jcModule::getMidiMap() const
{
    const juce::ScopedLock sl(moduleLock);
    return midiMap;
}

void jcModule::addAutomationEntry(const AutomationMapEntry& e)
{
    const juce::ScopedLock sl(moduleLock);
    automationMap.push_back(e);
    // The entry passed in may carry another module's pointer, so it is set to this module after
    // the copy.
    automationMap.back().module = this;
}

void jcModule::addMidiEntry(const MidiMapEntry& e)
{
    const juce::ScopedLock sl(moduleLock);
    midiMap.push_back(e);
}

// Erases at most one entry and returns at once, since erase invalidates the iterator. Callers hold
// moduleLock.
template <typename L>
static void removeFirstNamed(L& list, const juce::String& name)
{
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->param_map == name)
        {
            list.erase(it);
            return;
        }
}

void jcModule::removeAutomationMapping(const juce::String& name)
{
    const juce::ScopedLock sl(moduleLock);
    removeFirstNamed(automationMap, name);
}

void jcModule::removeMidiMapping(const juce::String& name)
{
    const juce::ScopedLock sl(moduleLock);
    removeFirstNamed(midiMap, name);
}

// The range of a mapped control, as its skin gives it: continuous or stepped.
template <typename Entry>
static void takeControlRange(Entry& e, const jcModule::controlInfo& info)
{
    // Only kinds 0 (continuous) and 1 (stepped) have a range; for other kinds the entry is left as
    // it was.
    if (e.iTargetType == 0)
    {
        e.fMin = info.fMin;
        e.fMax = info.fMax;
        // Equal tip limits mean the skin gives no display range, so the parameter's own is shown.
        // With fMin 0, fMax 10 and both tips 0, the display runs from 0 to 10; tips of -60 and 0
        // are kept.
        const bool tips = info.fTipMin != info.fTipMax;
        e.fTipMin = tips ? info.fTipMin : info.fMin;
        e.fTipMax = tips ? info.fTipMax : info.fMax;
        e.fLog = info.isInteger ? -1.0f : info.fLog;
    }
    else if (e.iTargetType == 1)
    {
        e.iMin = info.iMin;
        e.iMax = info.iMax;
    }
}

// Replaces the mapping of param. The old entry is removed before the control is looked up, so a
// param whose control is not found ends up unmapped.
void jcModule::setAutomationMapping(const juce::String& param, int automationType, const juce::var& currentValue)
{
    // Stands in for the processing lock when there is no engine, so the scoped lock has something
    // to hold. The engine's lock must come before moduleLock, since the reverse order could
    // deadlock with a thread taking them in the usual one.
    juce::CriticalSection none;
    const juce::ScopedLock processing(engine != nullptr ? engine->getProcessingLock() : none);
    const juce::ScopedLock sl(moduleLock);
    removeFirstNamed(automationMap, param);

    AutomationMapEntry e;
    e.module = this;
    e.param_map = param;
    e.automation_type = automationType;
    const auto info = findControl ? findControl(param) : controlInfo();
    if (! info.found)
        return;
    // Cleared for display-only controls and unknown kinds, which have no value to set. Their entry
    // is still added to the map.
    bool setIt = true;
    if (param == "MODULE_ENABLE")
    {
        e.iTargetType = 0;
        e.fMin = 0; e.fMax = 1; e.fTipMin = 0; e.fTipMax = 1; e.fLog = 0;
        e.value = isEnabled() ? 1.0f : 0.0f;
    }
    else if (info.displayOnly)
    {
        e.iTargetType = 4;
        setIt = false;
    }
    else
    {
        e.iTargetType = info.mappingKind;
        if (e.iTargetType == 0 || e.iTargetType == 1)
        {
            takeControlRange(e, info);
            // The range has to be in the entry by now, because the value is normalised against it.
            e.value = AutomationMapEntry::normaliseValue(e, currentValue);
        }
        else if (e.iTargetType == 2 || e.iTargetType == 3)
            e.value = 0.0f;
        else
            setIt = false;
    }
    if (setIt)
        AutomationMapEntry::setValue(e, e.value);
    automationMap.push_back(e);
}

// Learns a mapping from the message just received, replacing the former one for param. The locks
// follow the same order as in setAutomationMapping.
void jcModule::createMidiMapping(const juce::String& param, const juce::MidiMessage& message)
{
    juce::CriticalSection none;
    const juce::ScopedLock processing(engine != nullptr ? engine->getProcessingLock() : none);
    const juce::ScopedLock sl(moduleLock);
    removeFirstNamed(midiMap, param);

    const auto* raw = message.getRawData();
    // An empty message gives status 0, which matches none of the tests below. The low four bits
    // are the channel and are masked out: 0xb0 and 0xb3 both count as a controller, and the
    // channel is not stored. The bytes b0 4a 64 give controller 74.
    const int status = message.getRawDataSize() > 0 ? raw[0] : 0;
    MidiMapEntry e;
    e.bIsCC = (status & 0xf0) == 0xb0;
    e.bIsNote = status >= 0x80 && status <= 0x9f;
    e.bIsPitchWheel = (status & 0xf0) == 0xe0;
    if ((e.bIsCC || e.bIsNote) && message.getRawDataSize() > 1)
        e.iWhichNoteOrCC = raw[1];
    e.param_map = param;
    const auto info = findControl ? findControl(param) : controlInfo();
    if (! info.found)
        return;
    // Kind 4 is one handleMidi does not act on, so the mapping is listed but changes nothing.
    if (info.displayOnly)
        e.iTargetType = 4;
    else
    {
        e.iTargetType = info.mappingKind;
        takeControlRange(e, info);
    }
    midiMap.push_back(e);
}

int jcModule::getAutomationType(const juce::String& param) const
{
    const juce::ScopedLock sl(moduleLock);
    for (const auto& e : automationMap)
        if (e.param_map == param)
            return e.automation_type;
    // -1 tells the caller that param has no automation mapping.
    return -1;
}

bool jcModule::getAutomationValue(int automationType, float& out)
{
    const juce::ScopedLock sl(moduleLock);
    for (auto& e : automationMap)
        if (e.automation_type == automationType)
        {
            // The value is fetched from the circuits only when someone asks for it, then kept
            // until the flag is set again. On a false return, out is left untouched.
            if (e.needsRefresh)
            {
                e.value = AutomationMapEntry::normaliseValue(e, getValue(e.param_map));
                e.needsRefresh = false;
                e.updateValueText();
            }
            out = e.value;
            return true;
        }
    return false;
}

// Updates the entry alone and queues nothing for the circuits; applyHostAutomation is the one that
// passes a value on.
void jcModule::setAutomationValue(int automationType, float x)
{
    const juce::ScopedLock sl(moduleLock);
    for (auto& e : automationMap)
        if (e.automation_type == automationType)
        {
            AutomationMapEntry::setValue(e, x);
            return;
        }
}

// Takes a normalised host value to the circuits by way of the queue. False means only that no
// entry has this automationType; a redundant value still returns true.
bool jcModule::applyHostAutomation(int automationType, float x)
{
    AutomationMapEntry* entry = nullptr;
    for (auto& e : automationMap)
        if (e.automation_type == automationType)
        {
            entry = &e;
            break;
        }
    if (entry == nullptr)
        return false;
    auto& e = *entry;
    // An entry not read yet has no known value; reading the circuit's value here would
    // allocate on the host's audio thread, so the host's first value is simply applied.
    const bool known = ! e.needsRefresh;
    // Drops repeats: with the entry at 0.5, a host value of 0.5004 ends here, while 0.502 goes on.
    if (known && std::abs(x - e.value) < 0.001f)
        return true;
    // Only this value already on its way makes the change redundant: the entry holds the value
    // queued last, so comparing the queue with the entry would drop every new host value while
    // an earlier one still waits (a host that sends its old values and then a restored preset's).
    juce::var queued;
    if (engine != nullptr && moduleEngine::getQueuedValue(*engine, this, e.param_map, queued)
        && std::abs(AutomationMapEntry::normaliseValue(e, queued) - x) < 0.001f)
        return true;
    AutomationMapEntry::setValue(e, x, false);   // the host's audio thread: no text formatting
    juce::var target;
    // The target comes from the entry's value after setValue. For a continuous control with fMin
    // -20, fMax 20 and value 0.75, it is -20 + 40 * 0.75 = 10.
    if (e.iTargetType == 1)
        target = steppedPosition(e.value, e.iMin, e.iMax);
    else if (e.iTargetType == 0)
        target = (double) e.fMin + ((double) e.fMax - (double) e.fMin) * (double) e.value;
    // Enabling goes straight to setEnabled, because the same name sent through handleGuiMessage
    // would toggle. Values from 0.5 up mean on, and a state already reached is left alone.
    if (e.param_map == "MODULE_ENABLE")
    {
        const bool wanted = static_cast<double>(target) >= 0.5;
        if (wanted != isEnabled())
            setEnabled(wanted);
    }
    else if (engine != nullptr)
        moduleEngine::queueParameterChange(*engine, this, e.param_map, target, true);
    return true;
}

// Finds the first entry that matches the message and sends its new value along the same path as a
// change from the view. A match of an unsupported kind ends the search with nothing sent.
void jcModule::handleMidi(const juce::MidiMessage& message)
{
    // The entry is found under the module's lock; the change runs after it is released, since
    // a change may take the engine's locks (a speaker swap), which come first in the lock order.
    juce::String target;
    juce::var targetValue;
    {
        const juce::ScopedLock sl(moduleLock);
        // Turns a position from 0 to 1 into a parameter value. Only continuous controls go through
        // the mapping curve; stepped ones pick a step from the raw position.
        auto valueFor = [](const MidiMapEntry& e, float d) -> juce::var {
            if (e.iTargetType == 0)
                return (double) e.fMin + ((double) e.fMax - (double) e.fMin) * (double) applyMappingCurve(d, e.fLog);
            return steppedPosition(d, e.iMin, e.iMax);
        };
        for (const auto& e : midiMap)
        {
            if (e.bIsCC && message.isController() && message.getControllerNumber() == e.iWhichNoteOrCC)
            {
                // Scales 0 to 127 onto 0 to 1. For a switch (kind 3), 63 gives about 0.496 and
                // turns it off, and 64 gives about 0.504 and turns it on.
                const float d = (float) message.getControllerValue() * 0.007874016f;
                juce::var v;
                switch (e.iTargetType)
                {
                    case 0:
                    case 1: v = valueFor(e, d); break;
                    case 2: v = 1; break;
                    case 3: v = d >= 0.5f ? 1 : 0; break;
                    default: return;
                }
                target = e.param_map;
                targetValue = v;
                break;
            }
            // With false, isNoteOn does not count a note-on of velocity 0, which stands for a
            // release. So a key acts once, on being pressed.
            if (e.bIsNote && message.isNoteOn(false) && message.getNoteNumber() == e.iWhichNoteOrCC)
            {
                juce::var v;
                const int current = static_cast<int>(getValue(e.param_map));
                switch (e.iTargetType)
                {
                    case 2: v = 1; break;
                    case 3: v = current == 0 ? 1 : 0; break;
                    // Each note moves one step up and wraps past the end: with iMin 0 and iMax 3,
                    // a current value of 3 goes back to 0.
                    case 1: v = current + 1 > e.iMax ? e.iMin : current + 1; break;
                    default: return;
                }
                target = e.param_map;
                targetValue = v;
                break;
            }
            if (e.bIsPitchWheel && message.isPitchWheel())
            {
                if (e.iTargetType != 0 && e.iTargetType != 1)
                    return;
                // Scales the 14-bit wheel onto 0 to 1: 16383 gives 1, and the centre, 8192, gives
                // just over 0.5.
                const float d = (float) message.getPitchWheelValue() * 6.1038881e-5f;
                target = e.param_map;
                targetValue = valueFor(e, d);
                break;
            }
        }
    }
    if (target.isNotEmpty())
        handleGuiMessage(target, targetValue, true);
}

// The result says whether name is a routing value, not whether the value was accepted. A gain of
// -1 is refused and still returns true, so callers do not go on to offer it to the circuits.
bool jcModule::setRoutingValue(const juce::String& name, const juce::var& value)
{
    if (name == "MODULE_OUTPUT_GAIN")
    {
        // a gain that is not a finite level keeps the one before
        const double g = static_cast<double>(value);
        if (std::isfinite(g) && g >= 0.0)
            routedOutputGain = static_cast<float>(g);
        return true;
    }
    if (name == "KYP_INPUT_EXTERNAL")
    {
        // Only 1 selects the external input; any other number, 2 included, selects the internal
        // one.
        routedKypInputExternal = static_cast<int>(value) == 1;
        return true;
    }
    if (name == "MODULE_INPUT_EXTERNAL")
    {
        routedModuleInputExternal = static_cast<int>(value) == 1;
        return true;
    }
    return false;
}

// The counterpart of setRoutingValue, covering the same three names. Void for any other name is
// what lets getValue continue its search.
juce::var jcModule::getRoutingValue(const juce::String& name) const
{
    if (name == "MODULE_OUTPUT_GAIN")
        return static_cast<double>(routedOutputGain.load());
    if (name == "KYP_INPUT_EXTERNAL")
        return routedKypInputExternal.load() ? 1 : 0;
    if (name == "MODULE_INPUT_EXTERNAL")
        return routedModuleInputExternal.load() ? 1 : 0;
    return {};
}
