#pragma once

// The companion program's main window: the product title, the cloning session's state
// and texts, and what the audio device is; the cloning wizards come into it later.

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

class belvotrixProcessor;

class belvotrixMainView : public juce::Component, private juce::Timer
{
public:
    belvotrixMainView(belvotrixProcessor& processor, juce::AudioDeviceManager& devices);
    ~belvotrixMainView() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // The line under the title: the audio device, or that there is none.
    juce::String deviceText() const;
    juce::String stateText() const;

private:
    void timerCallback() override;
    belvotrixProcessor& processor;
    juce::AudioDeviceManager& devices;
    juce::Label title, device, state;
};

class belvotrixWindow : public juce::DocumentWindow
{
public:
    belvotrixWindow(belvotrixProcessor& processor, juce::AudioDeviceManager& devices);
    void closeButtonPressed() override;
};
