#pragma once
// The program's own audio and MIDI device selector: the framework's device logic with fixed
// channel limits (one channel per row), labels above their controls in one 500-pixel column,
// sample rate and buffer size side by side, the MIDI inputs always listed and no test tone,
// level meter, reset button or MIDI output.
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Resizes a component round its children: a negative margin keeps the children's own top-left
// distance as the margin; otherwise the children move to the margin unless keepPositions.
void fitComponentToChildren(juce::Component& component, int margin, int minimumWidth, int minimumHeight,
                            bool onlyVisible, bool keepPositions);

namespace deviceSelection
{
struct setupDetails
{
    juce::AudioDeviceManager* manager = nullptr;
    int minInputs = 1, maxInputs = 2, minOutputs = 1, maxOutputs = 2;
    bool useStereoPairs = false;
};

// Ticks or unticks bit index of a channel set within the limits: the last allowed channel
// stays, and a full set gives up its lowest channel below the new one, else its highest.
void flipBit(juce::BigInteger& channels, int index, int minimum, int maximum);
// "256 samples (5.8 ms)"; a rate of 0 counts as 48000 Hz.
juce::String bufferSizeText(int samples, double sampleRate);
// The best height of a channel list of rows rows.
int channelListHeight(int rowHeight, int rows, int outline);
}   // namespace deviceSelection

// A list of channels or MIDI inputs, one per row with a tick box before its name.
class deviceToggleList : public juce::ListBox, public juce::ListBoxModel
{
public:
    explicit deviceToggleList(const juce::String& noItemsText);
    int getNumRows() override { return names.size(); }
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override { flip(row); }
    void returnKeyPressed(int row) override { flip(row); }
    void paint(juce::Graphics& g) override;
    const juce::StringArray& getNames() const { return names; }
    virtual bool isOn(int row) const = 0;
    virtual void flip(int row) = 0;

protected:
    juce::StringArray names;

private:
    juce::String noItemsText;
};

class ChannelSelectorListBox : public deviceToggleList
{
public:
    enum boxType
    {
        input = 0,
        output = 1
    };
    ChannelSelectorListBox(const deviceSelection::setupDetails& setup, boxType type, const juce::String& noItemsText);
    void refresh();
    int getBestHeight() const;
    bool isOn(int row) const override;
    void flip(int row) override { flipEnablement(row); }
    void flipEnablement(int row);

private:
    deviceSelection::setupDetails setup;
    boxType type;
};

class MidiInputSelectorComponentListBox : public deviceToggleList
{
public:
    MidiInputSelectorComponentListBox(juce::AudioDeviceManager& manager, const juce::String& noItemsText);
    bool isOn(int row) const override;
    void flip(int row) override;

private:
    juce::AudioDeviceManager& manager;
    juce::Array<juce::MidiDeviceInfo> devices;   // taken once, when the list is built
};

class AudioDeviceSettingsPanel : public juce::Component,
                                 private juce::ChangeListener,
                                 private juce::ComboBox::Listener,
                                 private juce::Button::Listener
{
public:
    AudioDeviceSettingsPanel(juce::AudioIODeviceType& type, const deviceSelection::setupDetails& setup);
    ~AudioDeviceSettingsPanel() override;
    void resized() override;
    void updateAllControls();
    void updateConfig(bool outputChanged, bool inputChanged, bool rateChanged, bool bufferChanged);
    static void addNamesToDeviceBox(juce::ComboBox& box, juce::AudioIODeviceType& type, bool inputs);

    juce::ComboBox* getOutputBox() const { return outputBox.get(); }
    juce::ComboBox* getInputBox() const { return inputBox.get(); }
    juce::ComboBox* getRateBox() const { return rateBox.get(); }
    juce::ComboBox* getBufferBox() const { return bufferBox.get(); }
    ChannelSelectorListBox* getOutputChannels() const { return outputChannels.get(); }
    ChannelSelectorListBox* getInputChannels() const { return inputChannels.get(); }

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override { updateAllControls(); }
    void comboBoxChanged(juce::ComboBox* box) override;
    void buttonClicked(juce::Button*) override;
    void updateControlPanelButton();
    void updateRateBox(juce::AudioIODevice& device);
    void updateBufferBox(juce::AudioIODevice& device);
    void showCurrentDevices();
    std::unique_ptr<juce::ComboBox> makeBox(std::unique_ptr<juce::Label>& label, const juce::String& text);

    juce::AudioIODeviceType& type;
    deviceSelection::setupDetails setup;
    std::unique_ptr<juce::ComboBox> outputBox, inputBox, rateBox, bufferBox;
    std::unique_ptr<juce::Label> outputLabel, inputLabel, rateLabel, bufferLabel, outputChannelsLabel,
        inputChannelsLabel;
    std::unique_ptr<juce::TextButton> controlPanelButton;
    std::unique_ptr<ChannelSelectorListBox> inputChannels, outputChannels;
};

class jAudioDeviceSelectorComponent : public juce::Component,
                                      public juce::ChangeBroadcaster,
                                      private juce::ComboBox::Listener,
                                      private juce::ChangeListener
{
public:
    // maxInputs 1 in the companion build
    jAudioDeviceSelectorComponent(juce::AudioDeviceManager& manager, int maxInputs = 2);
    ~jAudioDeviceSelectorComponent() override;
    void resized() override;
    void childBoundsChanged(juce::Component* child) override;
    void updateAllControls();

    juce::ComboBox* getTypeBox() const { return typeBox.get(); }
    AudioDeviceSettingsPanel* getPanel() const { return panel.get(); }
    MidiInputSelectorComponentListBox& getMidiList() { return *midiList; }

private:
    void comboBoxChanged(juce::ComboBox*) override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override { updateAllControls(); }

    juce::AudioDeviceManager& manager;
    std::unique_ptr<juce::ComboBox> typeBox;
    std::unique_ptr<juce::Label> typeLabel;
    std::unique_ptr<AudioDeviceSettingsPanel> panel;
    juce::String panelTypeName;
    deviceSelection::setupDetails setup;
    std::unique_ptr<MidiInputSelectorComponentListBox> midiList;
    std::unique_ptr<juce::Label> midiLabel;
};

// Shows the selector drawn at the dialog's GUI scale and tells its listeners when its size changes.
class AudioDeviceSelectorWrapper : public juce::Component, public juce::ChangeBroadcaster, private juce::ChangeListener
{
public:
    AudioDeviceSelectorWrapper(juce::AudioDeviceManager& manager, float scale, int maxInputs = 2);
    ~AudioDeviceSelectorWrapper() override;
    void resized() override;
    jAudioDeviceSelectorComponent& getSelector() { return selector; }

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;

    jAudioDeviceSelectorComponent selector;
    float scale;
};
