/*
 * Builds and tears down the engine and links it to the host's processor, the editor, the
 * process-wide options and its two worker threads. User gestures go out to the host through the
 * processor, while MIDI comes in from the parameter thread and reaches the active modules under
 * the processing and value locks. MIDI learn keeps its state in atomics, which the capture and its
 * readers use without a lock. Work that must not overlap with playing, such as clearing modules or
 * swapping matchers, runs inside an engineOperation. Construction ends with an empty, unmodified
 * preset, and destruction stops both threads before it clears the modules.
 */
#include "common/engine/jcEngine.h"
#include "common/archive/fileutil.h"
#include "common/engine/modulepreset.h"
#include "common/engine/enginePresetKyp.h"
#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"
#include "common/circuits/II_circuit.h"
#include "common/circuits/circuitRegistry.h"
#include "common/engine/jcModule.h"
#include "common/engine/notifications.h"
#if TW_ENGINE_HAS_AUDIOFILE
#include "common/convolution/irconvolver.h"
#include "common/engine/audiofile/audiofileloader.h"
#include "common/engine/audiofile/kyptuning.h"
#include "common/engine/engineKypMatcher.h"
#endif

jcEngine::jcEngine() : jcEngine(jcEngineConfig {}) {}

jcEngine::jcEngine(const jcEngineConfig& config) : processor(config.processor)
{
    for (auto& d : delays)
        d.prepare(44100.0, 0.0, 0.0);
    engineChannels.resize(engineBufferCapacity);
    for (auto* s : { &chainB, &splitSet, &chainInputSet, &branchSets[0], &branchSets[1], &branchSets[2],
                     &branchSets[3], &branchSets[4] })
        s->resize(bufferSetCapacity);
    for (auto& a : automationCache)
        a.store(0.0f);

    presetChangeCounter = 0;
    presetModified = false;
    presetKyp = std::make_unique<enginePresetKyp>(*this);

#if TW_ENGINE_HAS_AUDIOFILE
    outputMatcher = std::make_unique<engineKypMatcher>("output_options");
    inputMatcher = std::make_unique<engineKypMatcher>("input_options");
#endif

    // The circuit types are registered once per process; the catalogue scan belongs
    // to the module source that the catalogue layer installs.
    registerAllCircuitTypes();

    if (config.createReverb)
    {
        juce::ValueTree params("circuit");
        params.setProperty("circuitname", "zylReverbVORK_circuit", nullptr);
        params.setProperty("suid", 0, nullptr);
        reverb.reset(createCircuitFloat("zylReverbVORK_circuit", 0, params, nullptr, nullptr));
    }

    {
        const juce::ScopedLock sl(locks.processingLock);
        routingMode = 0;
        if (processor != nullptr)
            processor->setMuteIndicator(false);
    }

    sampleRate = -1.0f;
    blockSize = 0;
    // The fixed seed gives each engine the same table. Values run from 0 to 1023e-20, about 1e-17:
    // far below hearing, yet well above the smallest normal float.
    juce::Random random(0x5eed);
    for (auto& v : antiDenormal)
        v = static_cast<float>(random.nextInt(1 << 30) % 1024) * 1e-20f;

#if TW_ENGINE_HAS_AUDIOFILE
    // The loaders' messages (audio files, KYP profiles) become in-window
    // notifications, from whatever thread they come.
    setAudioFileMessageSink([](juce::Component* parent, const juce::String& text, const juce::String& title) {
        // The lambda captures no engine, so the sink does not depend on this one staying alive.
        showNotificationMessage(parent, text, title, nullptr);
    });
    // Clips for the audition player: one channel at the engine rate, the whole file.
    loadAudio = [](const juce::File& file, alignedbuffer<float>& clip, int& length, double rate, bool notify) {
        // The loader fills two buffers; a mono clip needs only the first, so the second is a
        // throwaway. A length of 0 becomes false.
        alignedbuffer<float> unused;
        length = jcEngine::loadAudioFile(file.getFullPathName(), clip, unused, rate, true, 0, nullptr, notify, true);
        return length > 0;
    };
#endif

    // Both objects are made even when the threads stay off, because registration, queued changes
    // and MIDI go through them. processPending and pumpOnce can then be called directly.
    pump = std::make_unique<jFreeRunningSamplePumpThread>(*this);
    paramThread = std::make_unique<jParamThread>(*this);
    if (config.startThreads)
    {
        pump->startThread();
        paramThread->startThread();
    }

    tuner.reference = 440.0;
    tuner.standardName = "Standard: E2 A2 D3 G3 B3 E4";

    resetEngineSettings();

    chainInputFlag = false;
    midiLearnActive = false;
    midiLearnCaptured = false;
    for (auto& g : gestureFlags)
        g.store(false);

    if (config.readOptionsFile)
        if (const auto options = getOptionsFile(); options != juce::File())
            readOptionsFile(options);
    // Without a file the process defaults hold (IR normalisation on).
    publishOptions();

    clearAllModules();
    ++presetChangeCounter;
    // Set last, so a new engine starts unmodified whatever the setup above did to the flag.
    presetModified = false;
}

jcEngine::~jcEngine()
{
    // Holders of the shared flag keep it alive beyond the engine, so a late answer can test it
    // without touching the engine.
    alive->store(false);
    // Both threads are told to stop before any engine lock is taken, so a worker
    // waiting for one of them can finish its step and end.
    paramThread->signalThreadShouldExit();
    pump->signalThreadShouldExit();
    // Waking both before waiting for either lets them wind down side by side; otherwise the pump
    // could sleep on until the parameter thread had ended.
    paramThread->notify();
    pump->notify();
    paramThread->stopThread(10000);
    pump->stopThread(10000);
    {
        // The block closes the operation before the thread objects go, so modules the parameter
        // thread still holds are deleted outside its locks.
        engineOperation op(locks);
        clearAllModules();
    }
    paramThread.reset();   // deletes modules it still held for deletion
    pump.reset();
    audition.reset();
    reverb.reset();
    outputMatcher.reset();
    inputMatcher.reset();
}

jcEngine::options& jcEngine::getOptions()
{
    // One instance serves all engines in the process, so a file read for one changes the options
    // of the others too.
    static options o;
    return o;
}

bool jcEngine::readOptionsFile(const juce::File& file)
{
    if (! file.existsAsFile())
        return false;
    auto xml = parseBoundedXml(file);
    if (xml == nullptr || ! xml->hasTagName("options"))
        return false;
    auto& o = getOptions();
    // A missing attribute takes the default given here, not the current value: a file with only
    // bKYPcomboDemo also turns IR normalisation on. A file refused above leaves the options as
    // they were.
    o.qualityModeIgnoreSR = xml->getBoolAttribute("bQualityModeIgnoreSR", false);
    o.ignoreOldKypProfiles = xml->getBoolAttribute("bIgnoreOldKypProfiles", false);
    o.kypComboDemo = xml->getBoolAttribute("bKYPcomboDemo", false);
    o.irNormalization = xml->getBoolAttribute("bIRnormalization", true);
    publishOptions();
    return true;
}

void jcEngine::publishOptions()
{
#if TW_ENGINE_HAS_AUDIOFILE
    const auto& o = getOptions();
    setIRnormalizationOption(o.irNormalization.load());
    setIgnoreOldKypProfilesOption(o.ignoreOldKypProfiles.load());
#endif
}

int jcEngine::loadAudioFile(const juce::String& path, alignedbuffer<float>& left, alignedbuffer<float>& right,
                            double rate, bool mono, int maxMs, juce::Component* parent, bool reportMissing,
                            bool filter)
{
#if TW_ENGINE_HAS_AUDIOFILE
    // The leading :: picks the free function; without it this member would call itself without
    // end.
    return ::loadAudioFile(path, left, right, rate, mono, maxMs, parent, reportMissing, filter);
#else
    juce::ignoreUnused(path, rate, mono, maxMs, parent, reportMissing, filter);
    std::fill(left.data, left.data + left.size, 0.0f);
    std::fill(right.data, right.data + right.size, 0.0f);
    return 0;
#endif
}

// ---- automation ----

void jcEngine::beginGesture(int index)
{
    // The flag goes up before the host hears of the gesture and comes down after its end, so it
    // spans the whole gesture. An index beyond 127 still reaches the processor, just without a
    // flag.
    if (index >= 0 && index < numGestureFlags)
        gestureFlags[static_cast<size_t>(index)] = true;
    if (processor != nullptr)
        processor->beginParameterGesture(index);
}

void jcEngine::valueChangedByUser(int index, float value)
{
    if (processor == nullptr)
        return;
    // Intake is off only while the host is told, so the user's own move is not taken in again as
    // automation.
    processor->setAutomationIntake(false);
    processor->setParameterNotifyingHost(index, value);
    processor->setAutomationIntake(true);
}

void jcEngine::endGesture(int index)
{
    if (processor != nullptr)
        processor->endParameterGesture(index);
    if (index >= 0 && index < numGestureFlags)
        gestureFlags[static_cast<size_t>(index)] = false;
}

bool jcEngine::getGestureFlag(int index) const noexcept
{
    return index >= 0 && index < numGestureFlags && gestureFlags[static_cast<size_t>(index)].load();
}

bool jcEngine::isPlugin()
{
    return processor == nullptr || processor->getHostCallback() == nullptr;
}

juce::var jcEngine::say(const juce::String& name, const juce::var& a, const juce::var&, const juce::var&)
{
    // The first argument is stored with the preset and replaces a stored value. The void result
    // does not tell whether the key was accepted.
    setEngineValue(name, a, true, true);
    return {};
}

bool jcEngine::isAudioRunning() const noexcept
{
    if (processor != nullptr)
        return processor->isPreparedForPlayback();
    return audioRunning;
}

void jcEngine::openAudioMidiSettings()
{
    if (processor != nullptr)
        if (auto* host = processor->getHostCallback())
            host->say("audioMidiSettings", {}, {}, {});
}

void jcEngine::toggleGigMode()
{
    if (processor != nullptr)
        if (auto* host = processor->getHostCallback())
            host->say("toggle_gigmode", {}, {}, {});
}

void jcEngine::releaseModuleResources()
{
    engineOperation op(locks);
    for (auto& list : activeLists)
        for (auto* m : list)
            ops().releaseResources(*m);
}

jEngineEditor* jcEngine::getEngineGUI() const
{
    // Null when no editor was set, when it has been deleted (the SafePointer clears itself) or
    // when the component is not a jEngineEditor.
    return dynamic_cast<jEngineEditor*>(editorRef.getComponent());
}

void jcEngine::setMatchers(std::unique_ptr<jEngineMatcher> output, std::unique_ptr<jEngineMatcher> input)
{
    engineOperation op(locks);
    // These assignments destroy the old matchers, which is why they run inside the operation.
    outputMatcher = std::move(output);
    inputMatcher = std::move(input);
}

// ---- threads ----

void jcEngine::registerFreeRunning(jcModule* module)
{
    if (module != nullptr)
        pump->registerModule(module);
}

void jcEngine::unregisterFreeRunning(jcModule* module)
{
    pump->unregisterModule(module);
}

void jcEngine::removeQueuedChange(jcModule* module)
{
    paramThread->removeQueuedChanges(module);
}

void jcEngine::setMidiLearnActive(bool active) noexcept
{
    // Cleared before learning goes active, so the first block is not skipped because of an earlier
    // capture. Switching off leaves the captured event readable.
    if (active)
        midiLearnCaptured = false;
    midiLearnActive = active;
}

void jcEngine::captureLearnEvent(const juce::uint8* bytes, int size) noexcept
{
    if (midiLearnCaptured.load() || size <= 0)
        return;
    const juce::uint8 status = bytes[0] & 0xf0;
    // Note-offs (also a note-on of velocity 0) are not mappable controls.
    const bool noteOn = status == 0x90 && size >= 3 && bytes[2] != 0;
    // The mask drops the channel for this test only: 0xb3, a controller on channel 4, passes as
    // 0xb0, and the stored event keeps its channel.
    const bool wanted = status == 0xb0 || noteOn || status == 0xe0;
    if (! wanted)
        return;
    // Size goes in the low byte and the message bytes above it, so one atomic holds the whole
    // event: b0 07 64 with size 3 becomes 0x6407b003.
    juce::uint32 packed = static_cast<juce::uint32>(size);
    for (int i = 0; i < size && i < 3; ++i)
        packed |= static_cast<juce::uint32>(bytes[i]) << (8 * (i + 1));
    capturedMidi = packed;
    midiLearnCaptured = true;
}

juce::MidiMessage jcEngine::getCapturedMidi() const
{
    const juce::uint32 packed = capturedMidi.load();
    const int size = static_cast<int>(packed & 0xff);
    if (! midiLearnCaptured.load() || size <= 0)
        return {};
    juce::uint8 b[3] {};
    // Undoes the packing: 0x6407b003 shifted right by 8, 16 and 24 gives b0, 07 and 64 in the low
    // byte.
    for (int i = 0; i < size && i < 3; ++i)
        b[i] = static_cast<juce::uint8>(packed >> (8 * (i + 1)));
    return juce::MidiMessage(b, size);
}

void jcEngine::dispatchMidi(const std::vector<juce::MidiMessage>& events)
{
    // Under the processing and value locks, so no module leaves the grid while it
    // handles an event.
    const juce::ScopedLock sp(locks.processingLock);
    const juce::ScopedLock sv(locks.valueLock);
    for (const auto& e : events)
    {
        if (e.isProgramChange())
            continue;
        // Note-offs pass here although learning ignores them, so modules also hear a key released.
        if (! (e.isController() || e.isNoteOnOrOff() || e.isPitchWheel()))
            continue;
        // Each event visits both chains before the next one starts, so modules see events in the
        // order they arrived.
        for (auto& list : activeLists)
            for (auto* m : list)
                ops().handleMidi(*m, e);
    }
}

void jcEngine::pumpModule(jcModule* module, engineBufferSet& scratch, int numSamples)
{
    // pumpOnce walks a copy of the list, so the module may have left since the copy was made. The
    // lookup below can take the value lock again because JUCE's CriticalSection is re-entrant.
    engineOperation op(locks);
    // Registration and membership are checked again under the locks that removal takes.
    if (! pump->isRegistered(module) || ! containsModule(module))
        return;
    ops().process(*module, scratch, nullptr, nullptr, nullptr, nullptr, numSamples, 1, true);
}

// ---- notifications ----

void jcEngine::notifyUser(const juce::String& title, const juce::String& text)
{
    auto* editor = editorRef.getComponent();
    if (editor != nullptr && dynamic_cast<jEngineEditor*>(editor) != nullptr && editor->isShowing())
    {
        showNotificationMessage(editor, text, title, nullptr);
        return;
    }
    // Off the message thread the box is posted with its own copy of the text, which outlives this
    // call. The title appears only in the editor's notification above.
    if (juce::MessageManager::existsAndIsCurrentThread())
        showAttentionBox(text, {});
    else
        juce::MessageManager::callAsync([text] { showAttentionBox(text, {}); });
}

bool jcEngine::saveModulePreset(jcModule* module, const juce::File& file)
{
    return module != nullptr && modulePresets::saveModulePreset(*this, *module, file);
}

void jcEngine::setPresetModified(bool modified, const juce::String&)
{
    // Rises even when the flag keeps its value, so the counter counts calls, not transitions.
    ++presetChangeCounter;
    presetModified = modified;
}

void jcEngine::markModified()
{
    ++presetChangeCounter;
    presetModified = true;
}
