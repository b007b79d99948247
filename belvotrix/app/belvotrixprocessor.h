#pragma once

// The companion program's processor: the standalone gig processor with the cloning part.
// While a cloning mode is set the block runs the cloning path instead of the player
// engine; the 50 ms timer does the capture work that must not run on the audio thread.
// A hosted VST3 plug-in can stand in for the amplifier (never one of our own).

#include "belvotrix/capture/cloningcontroller.h"
#include "belvotrix/clonefit/clonefitter.h"
#include "common/standalone/gigprocessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The hosted plug-in's editor in a panel over the program's window; it follows the
// editor's size and closes itself when the editor has gone.
class editorProxyPseudoModalTQ : public juce::Component, private juce::Timer, private juce::ComponentListener
{
public:
    editorProxyPseudoModalTQ(juce::Component* editor, const juce::String& title);
    ~editorProxyPseudoModalTQ() override;
    void close();
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    void componentMovedOrResized(juce::Component& c, bool wasMoved, bool wasResized) override;
    juce::Component::SafePointer<juce::Component> editor;
    juce::TextButton done { "Done" };
    static constexpr int titleHeight = 28, buttonHeight = 32;
};

class belvotrixProcessor : public jAudioProcessorGigEnabled, public CloningController, private juce::Timer
{
public:
    belvotrixProcessor();
    ~belvotrixProcessor() override;

    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using jAudioProcessorGigEnabled::processBlock;
    void* getCloningInterface() override { return static_cast<CloningInterface*>(this); }

    bool loadPlugin(const juce::String& identifier) override;
    void showPluginEditor(bool open) override;
    juce::String getPluginName() override;
    bool isPluginEditorShowing() override;

    // The component the plug-in editor panel is shown over (the main window's content).
    void setEditorHost(juce::Component* host) { editorHost = host; }
    // Tests: a plug-in made elsewhere (null releases it); refused when it is one of ours.
    bool hostPlugin(std::unique_ptr<juce::AudioPluginInstance> plugin, const juce::String& name);

protected:
    void engineMade(jcEngine& engine) override;

private:
    void timerCallback() override;
    void releasePlugin();

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::String pluginName;
    juce::Component::SafePointer<juce::Component> editorHost;
    std::unique_ptr<editorProxyPseudoModalTQ> editorDialog;
    // every session's engine fits with it; the sessions end before it goes
    qevTQ::ProfilerFitter fitter;
};

// The product name is ours: a plug-in that carries it is never hosted.
bool isOwnProductName(const juce::String& name);
