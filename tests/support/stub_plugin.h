/*
 * Supplies a concrete juce::AudioPluginInstance whose overrides do nothing or give fixed answers,
 * so a subclass writes only the callbacks its test observes and chooses its buses through the
 * constructor.
 */
#pragma once
// An in-process plug-in for tests: a named instance with no editor, programs or state;
// a test overrides processBlock and whatever else it watches.
#include <juce_audio_processors/juce_audio_processors.h>

class stubPluginInstance : public juce::AudioPluginInstance
{
public:
    stubPluginInstance(juce::String pluginName, const BusesProperties& buses)
        : juce::AudioPluginInstance(buses), name(std::move(pluginName))
    {
    }
    // Only the name is written; the description's other fields stay as the caller passed them.
    void fillInPluginDescription(juce::PluginDescription& d) const override { d.name = name; }
    const juce::String getName() const override { return name; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    // The buffer is left untouched, so what the caller put in it comes out unchanged.
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    // One program agrees with the current index 0; its name is empty, and selecting another
    // changes nothing.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

    const juce::String name;
};
