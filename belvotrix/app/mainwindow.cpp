#include "belvotrix/app/mainwindow.h"

#include "belvotrix/app/belvotrixprocessor.h"

belvotrixMainView::belvotrixMainView(belvotrixProcessor& p, juce::AudioDeviceManager& d) : processor(p), devices(d)
{
    title.setText("Belvotrix", juce::dontSendNotification);
    title.setFont(juce::Font(32.0f, juce::Font::bold));
    title.setJustificationType(juce::Justification::centred);
    for (auto* l : { &title, &device, &state })
    {
        l->setColour(juce::Label::textColourId, juce::Colours::white);
        addAndMakeVisible(l);
    }
    device.setJustificationType(juce::Justification::centred);
    state.setJustificationType(juce::Justification::centred);
    processor.setEditorHost(this);
    setSize(900, 600);
    timerCallback();
    startTimer(200);
}

belvotrixMainView::~belvotrixMainView()
{
    processor.setEditorHost(nullptr);
}

juce::String belvotrixMainView::deviceText() const
{
    if (auto* d = devices.getCurrentAudioDevice())
        return d->getName() + ", " + juce::String(d->getCurrentSampleRate(), 0) + " Hz";
    return "No audio device set up";
}

juce::String belvotrixMainView::stateText() const
{
    switch (processor.getSessionState())
    {
        case sessionCountdown: return "Counting down";
        case sessionStarting:
        case sessionRecording: return "Recording";
        case sessionRecorded: return "Recorded";
        case sessionFitting: return "Fitting";
        case sessionDone: return "Clone done";
        case sessionFailed: return "Cloning failed";
        default: return "Ready";
    }
}

void belvotrixMainView::timerCallback()
{
    device.setText(deviceText(), juce::dontSendNotification);
    const auto status = processor.getStatusText();
    state.setText(status.isNotEmpty() ? status + processor.getDetailText() : stateText(), juce::dontSendNotification);
}

void belvotrixMainView::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff1b1e24));
}

void belvotrixMainView::resized()
{
    auto r = getLocalBounds().reduced(20);
    title.setBounds(r.removeFromTop(60));
    device.setBounds(r.removeFromTop(30));
    state.setBounds(r.removeFromTop(30));
}

belvotrixWindow::belvotrixWindow(belvotrixProcessor& processor, juce::AudioDeviceManager& devices)
    : juce::DocumentWindow("Belvotrix", juce::Colour(0xff1b1e24), juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar(true);
    setContentOwned(new belvotrixMainView(processor, devices), true);
    setResizable(true, false);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
}

void belvotrixWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
