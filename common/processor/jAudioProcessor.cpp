#include "common/processor/jAudioProcessor.h"
#include "common/archive/x11windowatoms.h"
#include "common/spice/bridge/spicebridge.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/archive/attention.h"
#include "common/archive/boxscale.h"
#include "common/archive/sharedfolder.h"
#include "common/circuits/dsp/nonfinite.h"
#include "common/circuits/genericlistener.h"
#include "common/editor/jEngineGUI.h"
#include "common/engine/jcEngine.h"
#include "common/engine/presetcompose.h"
#include "common/presets/browser/presetbrowser.h"
#include "common/presets/jPresetManager.h"
#include "common/processor/AudioProcessorParameterTarnwick.h"
#include "common/engine/automationtypes.h"
#include "common/ui/skins/lookandfeel.h"
#include <cmath>

namespace
{
juce::Component::SafePointer<singleTooltipWindow>& sharedTooltip()
{
    static juce::Component::SafePointer<singleTooltipWindow> window;
    return window;
}

std::atomic<bool> platformFlagValue { false };

// The process's windows: the display's atoms, the one tooltip window, the look-and-feel.
void prepareWindows()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    if (sharedTooltip() == nullptr)
    {
        // the tooltip window is the product's first window: the display gets its atoms first
        prepareDisplayForWindows();
        sharedTooltip() = new singleTooltipWindow();
    }
    // after the display's atoms: the look-and-feel asks the desktop for its scale
    installTarnwickLookAndFeel();
}
} // namespace

juce::AudioProcessorEditor* jAudioProcessor::createEditor()
{
    prepareWindows();
    // The title bar's preset field opens the preset manager over the editor.
    if (! jEngineGUI::getPresetBrowserFactory())
        jEngineGUI::setPresetBrowserFactory([](jEngineGUI& gui) -> juce::Component* {
            return new presetmanagerPRESETS(&gui, &gui.getEngine(), nullptr);
        });
    auto* editor = new jEngineGUI(*slot.engine, *this);
    slot.editor = editor;
    // The first layout of the chain views, as the engine asks for it.
    editor->rebuildChainViews();
    return editor;
}

void jAudioProcessor::engineSlot::release()
{
    if (deleteEditorOnRelease && editor != nullptr)
        delete editor.getComponent();
    engine.reset();
    bankUuid.clear();
    presetUuid.clear();
}

jAudioProcessor::jAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
{
    tempo = 120.0f;
    setupResourceArchive({});
    sampleRate = -1.0;

    // In a host the windows wait for the editor: the desktop's set-up starts a child process (the
    // framework's dark-mode query, a fork in the host's threaded process) and waits for it, while
    // the host loads its session and its message loop may not be ours.
    if (wrapperType == wrapperType_Undefined || wrapperType == wrapperType_Standalone)
        prepareWindows();
    else
        setBoxWindowSetUp(prepareWindows);

    // the simulator's set-up, once per process (it starts no process itself)
    initSimulatorOnce();
    installSpiceAnalyses();

    fillAutomationTypeTable();
    automationGate = true;
    for (int i = 0; i < getNumAutomationTypes(); ++i)
        addParameter(new AudioProcessorParameterTarnwick(i, this));

    hostListener = nullptr;
    suspendCount = 0;
    autosaveBusy = false;
    streamingMute = false;
    prepared = false;
    tempo = 120.0f;
    lastTempoQueryMs = 0;

    // The catalogue is scanned once the shared data folder is known.
    moduleSource = std::make_unique<catalogueModuleSource>();
    slot.engine = createEngine();
    kypAccess = &slot.engine->getPresetKyp();
    automation = std::make_unique<hostAutomationFanOut>(*slot.engine);
}

jAudioProcessor::~jAudioProcessor()
{
    alive->store(false);
    automation.reset();
    kypAccess = nullptr;
    slot.release();
    moduleSource.reset();
}

void jAudioProcessor::prepareToPlay(double rate, int maximumBlock)
{
    if (prepared.load())
        return;
    sampleRate = rate;
    prepared = true;
    midiScratch.ensureSize(4096);
    auto& e = *slot.engine;
    e.setSampleRate(static_cast<float>(rate));
    e.setMaximumBlockSize(maximumBlock);
    e.prepareEngine();
}

std::unique_ptr<jcEngine> jAudioProcessor::createEngine()
{
    jcEngineConfig config;
    config.processor = this;
    auto e = std::make_unique<jcEngine>(config);
    e->setModuleSource(moduleSource.get());
    // The banks of the shared data folder: bank loading, saving and program changes.
    e->setPresetManager(&getPresetManager());
    engineMade(*e);
    return e;
}

void jAudioProcessor::releaseResources()
{
    prepared = false;
    // no block comes to end the wait for the host's queued values
    if (blocksUntilHostCopiesApply.exchange(0) > 0)
        applyHostCopiesAgain();
    slot.engine->releaseModuleResources();
}

bool jAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    const auto in = layouts.getMainInputChannelSet();
    if (out != juce::AudioChannelSet::stereo())
        return false;
    return in == juce::AudioChannelSet::stereo() || in == juce::AudioChannelSet::mono();
}

void jAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    auto play = [&] {
        beginBlock(midi, true);
        runEngineOnBlock(*slot.engine, buffer, midi);
    };
    // The VST3 wrapper calls this holding the callback lock already (a second lock is a second
    // priority-inheriting pair a block); another caller, a test or a host of the class, gets it here.
    if (wrapperType == wrapperType_VST3)
        return play();
    const juce::ScopedLock sl(getCallbackLock());
    play();
}

void jAudioProcessor::setNonRealtime(bool isNonRealtime) noexcept
{
    juce::AudioProcessor::setNonRealtime(isNonRealtime);
    if (slot.engine != nullptr)
        slot.engine->setNonRealtime(isNonRealtime);
}

int jAudioProcessor::beginBlock(juce::MidiBuffer& midi, bool askHostTempo)
{
    if (askHostTempo)
        readHostTempo();
    if (blocksUntilHostCopiesApply.load(std::memory_order_relaxed) > 0 && blocksUntilHostCopiesApply.fetch_sub(1) == 1)
        applyHostCopiesAgain();
    if (automation->hasPending())
        automation->flush();
    return midi.isEmpty() ? -1 : removeProgramChanges(midi, midiScratch);
}

void jAudioProcessor::runEngineOnBlock(jcEngine& e, juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi)
{
    if (! midi.isEmpty())
        e.pushMidi(midi);

    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    // Mono in, stereo out: the second output channel holds no input, so it gets the first.
    if (channels >= 2 && getTotalNumInputChannels() == 1)
        buffer.copyFrom(1, 0, buffer, 0, 0, n);

    float* ch[2] = { channels > 0 ? buffer.getWritePointer(0) : nullptr,
                     channels > 1 ? buffer.getWritePointer(1) : nullptr };
    e.processEngineBlock(ch, n);
    // The last line before the host's mix bus: a non-finite sample from any module or input
    // would poison everything summed after it.
    const bool nonFinite =
        ch[1] != nullptr ? holdsNonFinite(ch[0], ch[1], n) : ch[0] != nullptr && holdsNonFinite(ch[0], n);
    if (nonFinite)
        for (float* out : ch)
            if (out != nullptr)
                for (int i = 0; i < n; ++i)
                    if (! std::isfinite(out[i]))
                        out[i] = 0.0f;
    for (int c = 2; c < channels; ++c)
        buffer.clear(c, 0, n);
}

void jAudioProcessor::readHostTempo()
{
    // The play head is only valid inside the audio callback, so the host is asked
    // here (at most ten times a second) and getTempo answers the stored value.
    const juce::uint32 now = juce::Time::getMillisecondCounter();
    if (tempoQueried && now - lastTempoQueryMs <= 100)
        return;
    tempoQueried = true;
    lastTempoQueryMs = now;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            tempo = static_cast<float>(position->getBpm().orFallback(120.0));
}

void jAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    bool failed = false;
    getPresetFromEngine(*slot.engine, destData, failed, kypAccess);
}

void jAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    juce::MemoryBlock block;
    if (data != nullptr && sizeInBytes > 0)
        block.append(data, static_cast<size_t>(sizeInBytes));
    restoreState(block, false);
}

bool jAudioProcessor::restoreState(const juce::MemoryBlock& block, bool onlyWhole)
{
    const int types = std::min(getNumAutomationTypes(), hostAutomationFanOut::maxTypes);
    std::vector<float> before(static_cast<size_t>(types));
    {
        const juce::ScopedLock sl(slot.engine->getValueLock());
        for (int i = 0; i < types; ++i)
            before[static_cast<size_t>(i)] = slot.engine->getAutomationValue(i);
    }
    {
        // the new modules are made while the current ones play; the operation only swaps them in
        presetModuleBuild built(*slot.engine, block);
        if (onlyWhole && ! built.framed())
            return false;
        restorePresetState(*slot.engine, block, false, {}, {}, kypAccess, nullptr, &built);
    }
    rebuildPresetViews(*slot.engine);
    // A host reads the parameters right after a restore (a VST3 host through the controller's
    // setComponentState) from threads that must not wait for the engine: while the engine is
    // busy they get the last value read. Reading each once here, where waiting is allowed,
    // makes that the restored value instead of the one before (0 in a new instance).
    const juce::ScopedLock sl(slot.engine->getValueLock());
    for (int i = 0; i < getNumAutomationTypes(); ++i)
        slot.engine->getAutomationValue(i);

    // Told after the host's call has returned, not inside it: the VST3 wrapper drops a parameter
    // notice sent during setState, and a restart request inside the host's preset load never
    // returns in Ardour 7.3, whose restartComponent waits for the lock that load holds.
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr)
        return true;
    blocksUntilHostCopiesApply.store(0);
    for (int i = 0; i < types; ++i)
    {
        const auto k = static_cast<size_t>(i);
        valueBeforeRestore[k].store(before[k]);
        hostCopyIgnored[k].store(slot.engine->getAutomationValue(i) != before[k]);
    }
    const int generation = ++restoreGeneration;
    // A host that calls from a thread other than the message thread has not given us its run
    // loop (Ardour's headless tools): the message loop is then a thread of ours, and a notice
    // from it would call into the host while the host goes on with its load. Such a host reads
    // the values back in its own call (the VST3 controller answers that it took the state).
    if (! messages->isThisTheMessageThread())
    {
        hostCopiesWaitForBlocks();
        return true;
    }
    juce::MessageManager::callAsync([this, flag = alive, generation] {
        if (flag->load())
            tellHostRestoredValues(generation);
    });
    return true;
}

void jAudioProcessor::tellHostRestoredValues(int generation)
{
    // a later restore tells its own values
    if (generation != restoreGeneration.load())
        return;
    const auto& params = getParameters();
    for (int i = 0; i < std::min(params.size(), hostAutomationFanOut::maxTypes); ++i)
        if (hostCopyIgnored[static_cast<size_t>(i)].load())
            params[i]->sendValueChangedMessageToListeners(params[i]->getValue());
    hostCopiesWaitForBlocks();
}

void jAudioProcessor::hostCopiesWaitForBlocks() noexcept
{
    // Still needed once the host knows the restored values: a host queues values for its audio
    // thread (Ardour the ones it held for a new plug-in) and delivers them with its next block.
    // A block that has begun may carry values queued before the host knew; the one after it cannot.
    if (prepared.load())
        blocksUntilHostCopiesApply.store(2);
    else
        applyHostCopiesAgain();
}

void jAudioProcessor::applyHostCopiesAgain() noexcept
{
    for (auto& ignored : hostCopyIgnored)
        ignored.store(false);
}

void jAudioProcessor::setParameterNotifyingHost(int index, float value)
{
    const auto& params = getParameters();
    if (index >= 0 && index < params.size())
        params[index]->setValueNotifyingHost(value);
}

void jAudioProcessor::beginParameterGesture(int index)
{
    const auto& params = getParameters();
    if (index >= 0 && index < params.size())
        params[index]->beginChangeGesture();
}

void jAudioProcessor::endParameterGesture(int index)
{
    const auto& params = getParameters();
    if (index >= 0 && index < params.size())
        params[index]->endChangeGesture();
}

void jAudioProcessor::applyHostAutomation(int index, float value)
{
    if (index >= 0 && index < hostAutomationFanOut::maxTypes && hostCopyIgnored[static_cast<size_t>(index)].load()
        && value == valueBeforeRestore[static_cast<size_t>(index)].load())
        return;
    if (automation != nullptr)
        automation->apply(index, value);
}

void jAudioProcessor::requestAutosave()
{
    if (autosaveBusy || hostListener == nullptr)
        return;
    autosaveBusy = true;
    hostListener->say("autosave", {}, {}, {});
    autosaveBusy = false;
}

int jAudioProcessor::removeProgramChanges(juce::MidiBuffer& midi)
{
    juce::MidiBuffer scratch;
    return removeProgramChanges(midi, scratch);
}

int jAudioProcessor::removeProgramChanges(juce::MidiBuffer& midi, juce::MidiBuffer& scratch)
{
    if (midi.isEmpty())
        return -1;
    bool any = false;
    for (const auto meta : midi)
        if (meta.numBytes >= 1 && (meta.data[0] & 0xf0) == 0xc0)
        {
            any = true;
            break;
        }
    if (! any)
        return -1;

    int last = -1;
    scratch.clear();
    for (const auto meta : midi)
    {
        if (meta.numBytes >= 1 && (meta.data[0] & 0xf0) == 0xc0)
            last = meta.numBytes >= 2 ? meta.data[1] : 0;
        else
            scratch.addEvent(meta.data, meta.numBytes, meta.samplePosition);
    }
    midi.swapWith(scratch);
    return last;
}

juce::String jAudioProcessor::getProductName() { return ::getProductName(); }

singleTooltipWindow* jAudioProcessor::getSharedTooltipWindow() { return sharedTooltip().getComponent(); }

bool jAudioProcessor::platformFlag() { return platformFlagValue.load(); }
