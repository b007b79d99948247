/*
 * Runs one engine per audio block: the main engine, or one held by a slot. The choice travels
 * through currentEngine, which a program change, a click or playMainEngine sets; processBlock
 * loads it once, records it in previousEngine through noteChoice and runs it, and a slot's sound
 * then passes slotOutputStage. Slot engines are filled or destroyed under a scopedSuspension,
 * after both pointers have let go of them. The equaliser values and filters are shared with the
 * audio thread, so later changes to them hold the callback lock.
 */
#include "common/standalone/gigprocessor.h"
#include "common/engine/jcEngine.h"
#include "common/engine/presetoperations.h"

// Deletes the engine, so currentEngine and previousEngine must no longer point to it. The two ids
// go as well, which leaves the slot out of buildGigXml.
void jAudioProcessorGigEnabled::gigSlotState::clear()
{
    engine.reset();
    presetUuid.clear();
    bankUuid.clear();
}

// Both pointers start on the main engine, so a first block that plays it raises no change notice.
jAudioProcessorGigEnabled::jAudioProcessorGigEnabled()
{
    currentEngine = getEngine();
    previousEngine = getEngine();
    designSlotFilters();
}

jAudioProcessorGigEnabled::~jAudioProcessorGigEnabled()
{
    currentEngine = nullptr;
    for (auto& s : gigSlots)
        s.clear();
}

// Calls nest by count: two suspends make it 2, the first resume lowers it to 1 and audio stays
// off, the second reaches 0 and lets it run. The framework call takes the callback lock, so a
// block in progress has ended before this returns.
void jAudioProcessorGigEnabled::suspendProcessing()
{
    const juce::ScopedLock sl(suspendLock);
    ++suspendCount;
    if (suspendCount > 0 && ! isSuspended())
        juce::AudioProcessor::suspendProcessing(true);
}

void jAudioProcessorGigEnabled::resumeProcessing()
{
    const juce::ScopedLock sl(suspendLock);
    // The floor of 0 keeps a surplus resume from cancelling a later suspend.
    suspendCount = juce::jmax(0, suspendCount - 1);
    if (suspendCount == 0)
        juce::AudioProcessor::suspendProcessing(false);
}

// The index found is also used as an eqIndex, so the eq table and that enum must keep the same
// order.
int jAudioProcessorGigEnabled::findEq(const juce::String& key) const
{
    for (int i = 0; i < numEq; ++i)
        if (key == eq[(size_t) i].key)
            return i;
    return -1;
}

// Rebuilds the three filters from slotSampleRate and the eq values. Once audio can run, the caller
// holds the callback lock, as slotOutputStage uses the same filters.
void jAudioProcessorGigEnabled::designSlotFilters()
{
    const double r = slotSampleRate;
    slotLowShelf.setLowShelf(r, eq[lsFreq].value, eq[lsDb].value, 0.7);
    slotPeak.setEqualizer(r, eq[eq0Freq].value, eq[eq0Db].value, eq[eq0Q].value);
    slotHighShelf.setHighShelf(r, eq[hsFreq].value, eq[hsDb].value, 0.7);
}

void jAudioProcessorGigEnabled::prepareToPlay(double rate, int maximumBlock)
{
    slotSampleRate = static_cast<float>(rate);
    // Kept for fillSlot too, so a slot loaded later gets the same block size as those prepared
    // here.
    slotBlockSize = juce::jmax(1, maximumBlock);
    jAudioProcessor::prepareToPlay(rate, maximumBlock);
    {
        const juce::ScopedLock sl(getCallbackLock());
        designSlotFilters();
    }
    for (auto& s : gigSlots)
        if (s.engine != nullptr)
        {
            s.engine->setSampleRate(static_cast<float>(getPreparedSampleRate()));
            s.engine->setMaximumBlockSize(slotBlockSize);
            s.engine->prepareEngine();
        }
    noteChoice(currentEngine.load());
}

void jAudioProcessorGigEnabled::releaseResources()
{
    jAudioProcessor::releaseResources();
    // Of the slot engines, just the one chosen now is released here; the others keep their
    // resources.
    auto* e = currentEngine.load();
    if (e != nullptr && e != getEngine())
        e->releaseModuleResources();
}

// Makes previousEngine follow the engine in use. An unchanged choice returns early, so the notice
// is not raised on every block.
void jAudioProcessorGigEnabled::noteChoice(jcEngine* choice)
{
    if (choice == previousEngine.load())
        return;
    previousEngine = choice;
    playingGigSlot = choice != nullptr && choice != getEngine();
    engineChanged = true;
}

int jAudioProcessorGigEnabled::getPlayingSlot() const noexcept
{
    const auto* e = previousEngine.load();
    // An empty slot holds a null engine, so without the null test a null choice would match the
    // first empty slot.
    for (int i = 0; i < numSlots; ++i)
        if (e != nullptr && gigSlots[(size_t) i].engine.get() == e)
            return i;
    return -1;
}

bool jAudioProcessorGigEnabled::slotHasEngine(int slot) const noexcept
{
    return slot >= 0 && slot < numSlots && gigSlots[(size_t) slot].engine != nullptr;
}

void jAudioProcessorGigEnabled::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedLock sl(getCallbackLock());
    // The standalone program keeps its own tempo: there is no host to ask.
    const int program = beginBlock(midi, false);
    // A program for an empty slot, one above 7, or one received with gig mode off leaves the
    // present engine playing. The choice is stored before the load below, so a switch takes effect
    // in this same block.
    if (program >= 0 && program < numSlots && gigMode.load() && gigSlots[(size_t) program].engine != nullptr)
    {
        currentEngine = gigSlots[(size_t) program].engine.get();
        // The window polls the change notice; posting a message would allocate here.
        engineChanged = true;
    }
    auto* e = currentEngine.load();
    noteChoice(e);
    if (e == nullptr)
        return;
    runEngineOnBlock(*e, buffer, midi);
    if (e != getEngine())
        slotOutputStage(buffer);
}

void jAudioProcessorGigEnabled::slotOutputStage(juce::AudioBuffer<float>& buffer)
{
    const float rate = static_cast<float>(getPreparedSampleRate());
    // Gain step per sample: at 48000 Hz it is 10 / 48000, so a full ramp takes about 4800 samples,
    // or 0.1 s. With no rate known the step is 1 and the ramp ends within one sample.
    const float c = rate > 0.0f ? 10.0f / rate : 1.0f;
    const bool fadeOut = isStreamingMuted() || deviceWait.load();
    const int n = buffer.getNumSamples();
    for (int ch = 0; ch < juce::jmin(2, buffer.getNumChannels()); ++ch)
    {
        float* x = buffer.getWritePointer(ch);
        // Each channel keeps its gain between blocks, and switching slots does not reset it, so a
        // new slot goes on from the gain the last one reached.
        float& g = ch == 0 ? slotGainLeft : slotGainRight;
        for (int i = 0; i < n; ++i)
            x[i] = slotLowShelf.processSample(slotPeak.processSample(slotHighShelf.processSample(x[i], ch), ch), ch);
        for (int i = 0; i < n; ++i)
        {
            // The limiter below puts the gain at exactly 1.0, so this equality is met once the
            // fade-in is done.
            if (! fadeOut && g == 1.0f)
                break;   // the rest of the block at unity gain
            g = juce::jlimit(0.0f, 1.0f, fadeOut ? g - c : g + c);
            x[i] *= g;
        }
    }
}

// Must run before a slot's engine is deleted, under a suspension, or the pointers would dangle.
// The second test catches an engine that was clicked but has not yet been used by a block.
void jAudioProcessorGigEnabled::clearChoiceIfPlaying(int slot)
{
    auto* e = gigSlots[(size_t) slot].engine.get();
    if (e != nullptr && previousEngine.load() == e)
    {
        currentEngine = nullptr;
        previousEngine = nullptr;
        playingGigSlot = false;
    }
    if (e != nullptr && currentEngine.load() == e)
        currentEngine = nullptr;
}

// The caller checks the slot number and holds the suspension. The old engine goes first, so a
// failed load leaves the slot empty instead of bringing the old preset back.
bool jAudioProcessorGigEnabled::fillSlot(int slot, const juce::String& bankUuid, const juce::String& presetUuid)
{
    auto& s = gigSlots[(size_t) slot];
    clearChoiceIfPlaying(slot);
    s.clear();
    s.presetUuid = presetUuid;
    s.bankUuid = bankUuid;
    s.engine = createEngine();
    // Before the first prepareToPlay there may be no prepared rate, so 44100 stands in;
    // prepareToPlay later sets the real one on each filled slot.
    s.engine->setSampleRate(static_cast<float>(getPreparedSampleRate() > 0.0 ? getPreparedSampleRate() : 44100.0));
    s.engine->setMaximumBlockSize(slotBlockSize);
    s.engine->prepareEngine();
    auto* manager = s.engine->getPresetManager();
    if (manager != nullptr && presetOperations::loadPreset(*s.engine, *manager, bankUuid, presetUuid))
        return true;
    s.clear();
    return false;
}

bool jAudioProcessorGigEnabled::loadGigSlot(int slot, const juce::String& bankUuid, const juce::String& presetUuid)
{
    if (slot < 0 || slot >= numSlots)
        return false;
    scopedSuspension hold(*this);
    return fillSlot(slot, bankUuid, presetUuid);
}

void jAudioProcessorGigEnabled::clearGigSlot(int slot)
{
    if (slot < 0 || slot >= numSlots)
        return;
    scopedSuspension hold(*this);
    clearChoiceIfPlaying(slot);
    gigSlots[(size_t) slot].clear();
}

bool jAudioProcessorGigEnabled::isChosen(int slot) const noexcept
{
    const auto* e = gigSlots[(size_t) slot].engine.get();
    return e != nullptr && (previousEngine.load() == e || currentEngine.load() == e);
}

void jAudioProcessorGigEnabled::deleteGigSlot(int slot)
{
    if (slot < 0 || slot >= numSlots)
        return;
    scopedSuspension hold(*this);
    // A click stores its choice before any block has used it: that counts as playing,
    // else no engine would be left.
    if (isChosen(slot))
        playMainEngine();
    clearGigSlot(slot);
}

void jAudioProcessorGigEnabled::playMainEngine()
{
    {
        scopedSuspension hold(*this);
        // Both pointers move while no block can run, so the views see the main engine as playing
        // even if audio never restarts.
        currentEngine = getEngine();
        noteChoice(getEngine());
    }
    // Raised even when the main engine was already playing, so that slot views also refresh after
    // readGigXml has replaced the slots.
    engineChanged = true;
}

// Stores only the pointer; previousEngine follows at the next block, which is why isChosen looks
// at both. An empty slot or a bad number changes nothing.
void jAudioProcessorGigEnabled::playSlot(int slot)
{
    if (slotHasEngine(slot))
        currentEngine = gigSlots[(size_t) slot].engine.get();
}

// The request is dropped when its number is out of range or the slot is empty, and kept while that
// slot is the current choice.
void jAudioProcessorGigEnabled::preparePendingSlot()
{
    const int slot = pendingPrepareSlot;
    if (slot < 0 || slot >= numSlots)
    {
        pendingPrepareSlot = -1;
        return;
    }
    auto* e = gigSlots[(size_t) slot].engine.get();
    if (e != nullptr && currentEngine.load() == e)
        return;   // still playing: the window asks again
    if (e != nullptr)
    {
        scopedSuspension hold(*this);
        e->prepareEngine();
    }
    pendingPrepareSlot = -1;
}

juce::Array<int> jAudioProcessorGigEnabled::readGigXml(const juce::XmlElement& gig)
{
    juce::Array<int> failed;
    {
        scopedSuspension hold(*this);
        for (int i = 0; i < numSlots; ++i)
        {
            clearChoiceIfPlaying(i);
            gigSlots[(size_t) i].clear();
        }
        for (auto* child : gig.getChildWithTagNameIterator("slot"))
        {
            // A slot element without a number counts as slot 0.
            const int index = child->getIntAttribute("slot_number", 0);
            // A slot number outside 0..7 names no slot.
            if (index < 0 || index >= numSlots)
                continue;
            // When a number occurs twice the last element wins: if slot 3 fails and then loads, it
            // leaves the failed list; if it loads and then fails, it is added and the slot ends
            // empty.
            if (! fillSlot(index, child->getStringAttribute("bank_suid"), child->getStringAttribute("preset_suid")))
                failed.addIfNotAlreadyThere(index);
            else
                failed.removeFirstMatchingValue(index);
        }
        const juce::ScopedLock sl(getCallbackLock());
        // An absent or non-finite attribute keeps the present value, so a partial element changes
        // only what it names.
        for (auto& setting : eq)
            if (gig.hasAttribute(setting.key))
            {
                const double v = gig.getDoubleAttribute(setting.key, setting.value);
                if (std::isfinite(v))
                    setting.value = static_cast<float>(v);
            }
        designSlotFilters();
    }
    playMainEngine();
    return failed;
}

std::unique_ptr<juce::XmlElement> jAudioProcessorGigEnabled::buildGigXml()
{
    scopedSuspension hold(*this);
    auto gig = std::make_unique<juce::XmlElement>("gig");
    for (const auto& setting : eq)
        gig->setAttribute(setting.key, juce::String(setting.value));
    for (int i = 0; i < numSlots; ++i)
    {
        const auto& s = gigSlots[(size_t) i];
        if (s.engine == nullptr || s.bankUuid.isEmpty() || s.presetUuid.isEmpty())
            continue;
        auto* slot = gig->createNewChildElement("slot");
        slot->setAttribute("bank_suid", s.bankUuid);
        slot->setAttribute("preset_suid", s.presetUuid);
        // The number is written because empty slots are skipped: slots 0 and 5 alone give two
        // elements, and 5 must return to its own place.
        slot->setAttribute("slot_number", i);
    }
    return gig;
}

void jAudioProcessorGigEnabled::setGigValue(const juce::String& key, const juce::var& value)
{
    const int i = findEq(key);
    if (i < 0)
        return;
    const juce::ScopedLock sl(getCallbackLock());
    const float v = static_cast<float>((double) value);
    // A non-finite value would spoil the filter design, and an unchanged one needs no redesign.
    if (! std::isfinite(v) || eq[(size_t) i].value == v)
        return;
    eq[(size_t) i].value = v;
    const double r = slotSampleRate;
    // Only the filter that uses the changed value is designed again; the three eq0 settings fall
    // to the last branch.
    if (i == lsFreq || i == lsDb)
        slotLowShelf.setLowShelf(r, eq[lsFreq].value, eq[lsDb].value, 0.7);
    else if (i == hsFreq || i == hsDb)
        slotHighShelf.setHighShelf(r, eq[hsFreq].value, eq[hsDb].value, 0.7);
    else
        slotPeak.setEqualizer(r, eq[eq0Freq].value, eq[eq0Db].value, eq[eq0Q].value);
}

juce::var jAudioProcessorGigEnabled::getGigValue(const juce::String& key)
{
    const juce::ScopedLock sl(getCallbackLock());
    // an integer, as the skin's controls take only numbers
    if (key == "m_bIsPlayingGigSlot")
        return playingGigSlot.load() ? 1 : 0;
    const int i = findEq(key);
    // An unknown key gives a void var, which differs from a setting whose value is 0.
    return i < 0 ? juce::var() : juce::var(eq[(size_t) i].value);
}
