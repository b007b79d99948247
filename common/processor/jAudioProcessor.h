#pragma once
#include <cmath>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "common/engine/engineNeighbours.h"
#include "common/processor/catalogueModuleSource.h"
#include "common/processor/hostautomation.h"
#include <array>
#include <atomic>
#include <memory>

class jcEngine;
class genericlistener;
class presetKypAccess;

// The one tooltip window of the process, shared by every processor.
class singleTooltipWindow : public juce::TooltipWindow, public juce::DeletedAtShutdown
{
public:
    singleTooltipWindow() : juce::TooltipWindow(nullptr, 250) {}
    // The scale of the component under the mouse (a host's scale of the editor included) but for
    // the zoom of a sheet marked "tipsIgnoreTransform": a zoomed circuit sheet would shrink the
    // tip and move it away from the pointer.
    float getDesktopScaleFactor() const override
    {
        float scale = juce::Desktop::getInstance().getGlobalScaleFactor();
        for (auto* c = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(); c != nullptr;
             c = c->getParentComponent())
            if (c->isTransformed() && ! (bool) c->getProperties().getWithDefault("tipsIgnoreTransform", false))
                scale *= std::sqrt(std::abs(c->getTransform().getDeterminant()));
        return scale;
    }
};

// What a host (or the standalone holder) sees: the automation parameters, one
// engine, and the framework's calls forwarded to it.
class jAudioProcessor : public juce::AudioProcessor, public jEngineProcessor
{
public:
    // Ties one engine to its editor; the standalone shell keeps one per gig slot too.
    struct engineSlot
    {
        std::unique_ptr<jcEngine> engine;
        juce::Component::SafePointer<juce::Component> editor;
        bool deleteEditorOnRelease = false;
        juce::String bankUuid, presetUuid;
        void release();
    };

    jAudioProcessor();
    ~jAudioProcessor() override;

    // juce::AudioProcessor
    const juce::String getName() const override { return getProductName(); }
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    // An offline render (an export) lets the engine wait for its pending work.
    void setNonRealtime(bool isNonRealtime) noexcept override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    // The same for a stream in hand, framed once; with onlyWhole, a damaged stream changes
    // nothing and gives false (the standalone's live preset, whose start reports it).
    bool restoreState(const juce::MemoryBlock& stream, bool onlyWhole);
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")
    const juce::String getInputChannelName(int channelIndex) const override { return juce::String(channelIndex + 1); }
    const juce::String getOutputChannelName(int channelIndex) const override { return juce::String(channelIndex + 1); }
    bool isInputChannelStereoPair(int) const override { return true; }
    bool isOutputChannelStereoPair(int) const override { return true; }
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    // Own operations.
    virtual void* getCloningInterface() { return nullptr; }
    float getTempo() const override { return tempo.load(); }

    // jEngineProcessor
    bool isPreparedForPlayback() const override { return prepared.load(); }
    genericlistener* getHostCallback() const override { return hostListener; }
    void setAutomationIntake(bool open) override { automationGate.store(open); }
    void setParameterNotifyingHost(int index, float value) override;
    void beginParameterGesture(int index) override;
    void endParameterGesture(int index) override;
    void setTempo(float bpm) override { tempo.store(bpm); }
    void setMuteIndicator(bool muted) override { streamingMute.store(muted); }

    jcEngine* getEngine() const noexcept { return slot.engine.get(); }
    bool isAutomationGateOpen() const noexcept { return automationGate.load(); }
    void applyHostAutomation(int index, float value);
    void setHostListener(genericlistener* listener) noexcept { hostListener = listener; }
    bool isStreamingMuted() const noexcept { return streamingMute.load(); }
    double getPreparedSampleRate() const noexcept { return sampleRate; }
    // The preset's KYP sections go through this (null: not written, not applied).
    void setKypAccess(presetKypAccess* access) noexcept { kypAccess = access; }

    // A further engine on this processor's module catalogue and banks (the
    // standalone program's gig slots); not prepared.
    std::unique_ptr<jcEngine> createEngine();

    void requestAutosave() override;
    // Removes every program change, keeping the other events in order; the
    // number of the last one removed, or -1.
    static int removeProgramChanges(juce::MidiBuffer& midi);
    // The same with a scratch buffer whose storage is reused (no allocation once
    // it has grown to the host's block sizes).
    static int removeProgramChanges(juce::MidiBuffer& midi, juce::MidiBuffer& scratch);
    static juce::String getProductName();
    // The process's tooltip window (null without a message loop, and in a host before the first
    // editor).
    static singleTooltipWindow* getSharedTooltipWindow();
    static bool platformFlag();

protected:
    // The start of a block under the callback lock: host tempo (when asked),
    // pending automation, and the program changes taken out of the MIDI stream
    // (the last number, or -1).
    int beginBlock(juce::MidiBuffer& midi, bool askHostTempo);
    // One engine on the block: the MIDI left after beginBlock, mono input spread
    // to both outputs, channels beyond the second cleared.
    void runEngineOnBlock(jcEngine& e, juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi);

    // Each engine createEngine makes once the processor is built (the main engine is made in
    // the constructor, before a derived processor exists: it sets that one up itself).
    virtual void engineMade(jcEngine&) {}

    juce::CriticalSection suspendLock;
    int suspendCount = 0;

private:
    void readHostTempo();

    engineSlot slot;
    double sampleRate = -1.0;
    std::atomic<bool> prepared { false };
    std::atomic<bool> automationGate { false };
    genericlistener* hostListener = nullptr;
    bool autosaveBusy = false;
    std::atomic<bool> streamingMute { false };
    std::atomic<float> tempo { 120.0f };
    juce::uint32 lastTempoQueryMs = 0;
    bool tempoQueried = false;
    presetKypAccess* kypAccess = nullptr;
    std::unique_ptr<catalogueModuleSource> moduleSource;
    std::unique_ptr<hostAutomationFanOut> automation;
    // After a state restore the host still holds the values it read before it, and may send them
    // back (from its audio thread, or into its controller) until it knows the restored ones; those
    // stale copies are not applied until the host has been told (from the message loop when the
    // host calls on its thread; else the host reads them back in its own call), nor, while it
    // plays, before its second block after that (values it queued for its audio thread before
    // it knew come with its next block).
    void tellHostRestoredValues(int generation);
    void hostCopiesWaitForBlocks() noexcept;
    void applyHostCopiesAgain() noexcept;
    std::array<std::atomic<float>, hostAutomationFanOut::maxTypes> valueBeforeRestore {};
    std::array<std::atomic<bool>, hostAutomationFanOut::maxTypes> hostCopyIgnored {};
    std::atomic<int> blocksUntilHostCopiesApply { 0 };
    std::atomic<int> restoreGeneration { 0 };
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    juce::MidiBuffer midiScratch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(jAudioProcessor)
};
