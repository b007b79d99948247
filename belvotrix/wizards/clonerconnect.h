#pragma once
// The cloner's routing page: driver, devices and channels of the device being cloned (or a
// hosted plug-in for a software target), the return and instrument meters with their
// too-hot warnings, the send level, and the remembered choices in "livedevices_profile.xml".
#include "belvotrix/wizards/clonerwizard.h"
#include "belvotrix/wizards/wizardwidgets.h"
#include <juce_audio_devices/juce_audio_devices.h>
#include <array>
#include <functional>
#include <memory>

// What the routing page needs of the audio devices; the program's is the process-wide
// device manager, tests give their own.
class connectDeviceAccess
{
public:
    virtual ~connectDeviceAccess() = default;
    virtual juce::StringArray getTypeNames() = 0;
    virtual juce::String getCurrentTypeName() = 0;
    virtual void setCurrentType(const juce::String& name) = 0;
    virtual bool hasSeparateInputsAndOutputs() = 0;
    // The current type rescans, then lists its devices.
    virtual void scanDevices() = 0;
    virtual juce::StringArray getDeviceNames(bool inputs) = 0;
    // The device of that side the program has open (empty: none).
    virtual juce::String getOpenDeviceName(bool /*input*/) { return {}; }
    virtual void getChannelNames(const juce::String& output, const juce::String& input, juce::StringArray& inputs,
                                 juce::StringArray& outputs) = 0;
    // Opens the two devices at the rate with these channels on; the error text, empty when none.
    virtual juce::String applySetup(const juce::String& output, const juce::String& input, double sampleRate,
                                    const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels) = 0;
};

// The framework's device manager, offering only the ALSA and JACK drivers.
class deviceManagerAccess : public connectDeviceAccess
{
public:
    explicit deviceManagerAccess(juce::AudioDeviceManager& m) : manager(m) {}
    juce::StringArray getTypeNames() override;
    juce::String getCurrentTypeName() override { return manager.getCurrentAudioDeviceType(); }
    void setCurrentType(const juce::String& name) override { manager.setCurrentAudioDeviceType(name, true); }
    bool hasSeparateInputsAndOutputs() override;
    void scanDevices() override;
    juce::StringArray getDeviceNames(bool inputs) override;
    juce::String getOpenDeviceName(bool input) override;
    void getChannelNames(const juce::String& output, const juce::String& input, juce::StringArray& inputs,
                         juce::StringArray& outputs) override;
    juce::String applySetup(const juce::String& output, const juce::String& input, double sampleRate,
                            const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels) override;

private:
    juce::AudioIODeviceType* currentType();
    juce::AudioDeviceManager& manager;
};

// The eight list texts the routing page remembers, in the file's attribute order.
struct liveDevicesProfile
{
    static constexpr const char* fileName = "livedevices_profile.xml";
    static constexpr std::array<const char*, 8> attributes {
        "m_pDriverType",         "m_pOneDevice",        "m_pOneInputDevice",        "m_pChannelInputDUT",
        "m_pChannelInputGuitar", "m_pChannelOutputDUT", "m_pChannelOutputMonitorL", "m_pChannelOutputMonitorR"
    };
    std::array<juce::String, 8> texts;

    // False when the file is missing or is not a "livedevices" document (the texts then stay).
    bool read(const juce::File& file);
    // Through a temporary file and a rename; false when it could not be written.
    bool write(const juce::File& file) const;
};

// A channel list item: "[IN] " / "[OUT] " before a name that does not say so itself.
juce::String channelItemName(const juce::String& name, bool input);

class tqWizConnect : public genWizardPage,
                     private juce::MultiTimer,
                     private juce::Button::Listener,
                     private juce::ComboBox::Listener,
                     private juce::Slider::Listener
{
public:
    static constexpr float warningThreshold = 0.70710194f;
    static constexpr int levelTimer = 2;

    // devices null: the process-wide device manager.
    tqWizConnect(float scale, ClonerWizardState* state, connectDeviceAccess* devices = nullptr);
    ~tqWizConnect() override;

    void enter() override;
    void leave(bool wholeWizardHidden) override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;

    void selectDriver(const juce::String& typeName);
    void openDevices(const juce::String& output, const juce::String& input);
    void updateReadiness();
    void applyRouting();
    void refreshDriver();
    void openPluginMenu();
    juce::PopupMenu buildPluginMenu();
    void handlePluginMenuResult(int result);
    // The level display (timer 2).
    void showLevels();
    // The eight list texts in the profile's order.
    liveDevicesProfile currentTexts() const;
    // Another device access for a page already made (tests of the program's own wizard);
    // null goes back to the process-wide device manager. Takes effect at the next enter.
    void useDevices(connectDeviceAccess* access);

    // The profile file (the shared data folder's unless set) and the one-value setting access.
    juce::File profileFile;
    std::function<double(const juce::String&, double)> readSetting;
    std::function<bool(const juce::String&, const juce::String&)> writeSetting;

    juce::TextButton back { "Back" }, next { "Next" };
    juce::ComboBox driverList, outputDeviceList, returnInputList, pluginList;
    MoldavenHorizontalSlider outputLevel { "Output", "dB", -1 };
    juce::ComboBox instrumentInputList, deviceOutputList, leftMonitorList, rightMonitorList, inputDeviceList;
    juce::Label driverLabel, inputDeviceLabel, outputDeviceLabel;
    // the names of the two inputs and three outputs, just above their lists
    juce::Label returnLabel, instrumentLabel, sendLabel, leftMonitorLabel, rightMonitorLabel;
    betterLevelIndicator returnMeter, instrumentMeter;
    juce::Label hint;
    trivialWarningIndicator returnWarning, instrumentWarning;
    juce::Image instrumentPicture;
    liveDevicesProfile remembered;

private:
    void timerCallback(int id) override;
    void buttonClicked(juce::Button*) override;
    void comboBoxChanged(juce::ComboBox*) override;
    void sliderValueChanged(juce::Slider*) override;
    bool software() const { return state->deviceKind == 1; }
    void layout();

    ClonerWizardState* state;
    std::unique_ptr<connectDeviceAccess> ownDevices;
    connectDeviceAccess* devices;
};
