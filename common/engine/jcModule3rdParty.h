#pragma once
// A chain position that hosts an external plug-in instead of a modelled module:
// the plug-in framed by an input and an output gain in dB, optionally at twice
// or half the engine rate. "identifier" names the plug-in; its own state travels
// as the module's state block.

#include "common/engine/jcModule.h"

class jcModule3rdParty : public jcModule
{
public:
    jcModule3rdParty(jcEngine* engine, jSimpleArchive* archive, juce::ValueTree state,
                     const juce::MemoryBlock& pluginState, const juce::String& uuid, int defaultResamplePreference,
                     int subChainKind, bool disableWhenOutputKYP);
    ~jcModule3rdParty() override;

    void getStateData(juce::MemoryBlock& out) const override;
    juce::AudioProcessorEditor* createPluginEditor() override;
    juce::String getPluginName() const override;
    void releaseResources() override;
    void prepare(bool ignored, bool rateChanged, bool reapplyParameters, bool markRebuild) override;
    void process(engineBufferSet* main, engineBufferSet* side1, engineBufferSet* side2, engineBufferSet* side3,
                 engineBufferSet* side4, int numSamples, int numChannels, bool alwaysProcess) override;
    bool handleGuiMessage(const juce::String& name, const juce::var& value, bool repaint) override;

    // "INPUTDB", "OUTPUTDB" (dB) and "LOAD" (identifier, empty to unload).
    bool paramToCoreInternal(const juce::String& name, const juce::var& value);

    // Replaces the hosted instance under the operation counter and processing lock, as
    // "LOAD" does once it has one; also for instances made elsewhere (tests, tools).
    void hostPluginInstance(std::unique_ptr<juce::AudioPluginInstance> instance);
    juce::AudioPluginInstance* getHostedPlugin() const noexcept { return plugin.get(); }
    float getInputGain() const noexcept { return inputGain.current; }
    float getOutputGain() const noexcept { return outputGain.current; }

    // The largest block the hosted plug-in is prepared for.
    int getPreparedBlockSize() const noexcept { return preparedBlock; }

private:
    void replacePluginInstance(std::unique_ptr<juce::AudioPluginInstance> next);
    void deleteEditors();
    void preparePlugin();

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::Component::SafePointer<juce::AudioProcessorEditor> genericEditor;
    juce::AudioBuffer<float> work;
    juce::MidiBuffer midi;
    trimRamp inputGain, outputGain;
    int preparedBlock = 0;
    int workChannels = 0, workSamples = 0;   // what the work buffer holds without reallocating
};
