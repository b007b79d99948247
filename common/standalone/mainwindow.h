#pragma once
#include "common/circuits/genericlistener.h"
#include "common/standalone/deviceselector.h"
#include "common/ui/controls/jControlPanel.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <array>

class jAudioProcessorGigEnabled;
class jSimpleArchive;
class theWindow;

// One gig slot over the editor: the preset's name; a click plays a filled slot,
// the cross in its corner empties it, and an empty slot opens the preset browser,
// whose choice is loaded into the slot.
class gigSlot : public juce::Component,
                public genericlistener,
                public juce::SettableTooltipClient,
                private juce::MultiTimer
{
public:
    static constexpr int closeBrowserCommand = 1;
    static constexpr int pulseTimer = 888;    // every 50 ms while the slot plays
    static constexpr int changeTimer = 889;   // every 1000 ms
    static constexpr float pulseStep = 0.03925f;

    gigSlot(jAudioProcessorGigEnabled& processor, int index, theWindow& window, juce::Component& host);
    ~gigSlot() override;
    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    void handleCommandMessage(int commandId) override;
    jpseudomodaldialog* getBrowser() const { return browserRef.getComponent(); }
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent&) override
    {
        hovered = true;
        repaint();
    }
    void mouseExit(const juce::MouseEvent&) override
    {
        hovered = false;
        overDeleteIcon = false;
        repaint();
    }
    // The pulse runs while the slot plays; the window starts and stops it.
    void setActive(bool playing);
    bool isPulsing() const { return isTimerRunning(pulseTimer); }
    void timerCallback(int timerId) override;
    juce::Rectangle<int> deleteIconArea() const;
    juce::Rectangle<int> plusSignArea() const;
    juce::Rectangle<float> box() const;
    void refreshName();
    bool isFilled() const;
    const juce::Image& getDeleteIcon(bool coloured) const { return coloured ? deleteIcon : deleteIconGrey; }

    bool active = false, hovered = false, overDeleteIcon = false;
    float pulsePhase = 0.0f;
    int lastChangeCount = -2;
    juce::String presetName;

private:
    float scale() const;
    void makeDeleteIcons();

    jAudioProcessorGigEnabled& processor;
    int slotIndex;
    theWindow& window;
    juce::Component& host;
    juce::Component::SafePointer<jpseudomodaldialog> browserRef;
    juce::Image deleteIcon, deleteIconGrey;
    juce::Colour pulseColour;
};

// The gig panel's equaliser strip, built from "gigpanel.xml": its controls edit the slot
// equaliser and show whether a slot plays.
class gigControls : public jControlPanel
{
public:
    gigControls(jAudioProcessorGigEnabled& processor, juce::Component& host, jSimpleArchive* archive);
    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    juce::var query(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    bool isBuilt() const noexcept { return built; }

private:
    jAudioProcessorGigEnabled& processor;
    bool built = false;
};

// Covers the editor below its title bar while gig mode is on.
class gigPanel : public juce::Component
{
public:
    static constexpr const char* emptyHint = "Click on any available slot to load a preset.";

    gigPanel(jAudioProcessorGigEnabled& processor, theWindow& window, juce::Component& host, jSimpleArchive* archive);
    void paint(juce::Graphics& g) override;
    void resized() override;
    gigSlot& getSlot(int i) { return *slots[(size_t) i]; }
    juce::TextButton& getExitButton() { return exitButton; }
    gigControls& getControls() { return controls; }
    // The band of the hint shown while every slot is empty.
    juce::Rectangle<int> hintArea() const;

private:
    std::array<std::unique_ptr<gigSlot>, 8> slots;
    juce::TextButton exitButton { "Exit Gig Mode" };
    gigControls controls;
};

// The in-window audio and MIDI device dialog: the program's own device selector drawn at
// the dialog's GUI scale, in a viewport at most 65 % of the host's height. The device state
// is written when it closes.
class jAudioDevices : public jpseudomodaldialog, private juce::ChangeListener
{
public:
    jAudioDevices(juce::Component* host, juce::AudioDeviceManager& manager, jSimpleArchive* archive,
                  const juce::File& stateFolder);
    ~jAudioDevices() override;
    jAudioDeviceSelectorComponent& getSelector() { return wrapper.getSelector(); }
    AudioDeviceSelectorWrapper& getWrapper() { return wrapper; }
    juce::Viewport& getViewport() { return viewport; }

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override { fitToSelector(); }
    void fitToSelector();

    juce::AudioDeviceManager& manager;
    juce::File stateFolder;
    float scale;
    juce::Viewport viewport;
    AudioDeviceSelectorWrapper wrapper;
    double maximumViewportHeight = 0.0;
};

// The standalone program's one top-level window: the editor, the gig panel over
// it, the File and Help menus and the commands of the processor and its engine.
class theWindow : public juce::DocumentWindow, public juce::MenuBarModel, public genericlistener, private juce::Timer
{
public:
    static constexpr int refreshSlotsCommand = 42;
    static constexpr int prepareAgainCommand = 43;
    static constexpr int toggleGigCommand = 44;

    // stateFolder holds the live preset and the device state.
    theWindow(jAudioProcessorGigEnabled& processor, juce::AudioProcessorEditor& editor,
              juce::AudioDeviceManager& manager, const juce::File& stateFolder);
    ~theWindow() override;

    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    void handleCommandMessage(int commandId) override;
    void closeButtonPressed() override;

    juce::StringArray getMenuBarNames() override { return { "File", "Help" }; }
    juce::PopupMenu getMenuForIndex(int index, const juce::String& name) override;
    void menuItemSelected(int itemId, int topLevelMenuIndex) override;

    // False with a message shown when the file could not be written.
    bool saveLivePreset();
    void toggleGigMode();
    void setGigMode(bool on);
    bool isGigMode() const noexcept { return gigMode; }
    void openAudioMidiSettings();
    // No device is open: a first start (no device state kept yet) opens the devices
    // dialog alone; a later start says so and leaves the choice to the user.
    void reportNoAudioDevice();
    void loadGigFile();
    void saveGigFile();
    void refreshSlotHighlights();
    gigPanel& getGigPanel() { return *panel; }
    juce::File getGigFolder() const;

    // Sizes the window to its editor within the screen's work area; the editor scrolls when larger.
    void fitToScreen();

private:
    void timerCallback() override;

    jAudioProcessorGigEnabled& processor;
    juce::AudioProcessorEditor& editor;
    juce::AudioDeviceManager& deviceManager;
    juce::File stateFolder;
    juce::Component* content = nullptr;
    juce::Viewport scroller;
    std::unique_ptr<gigPanel> panel;
    bool gigMode = false;
    int gigTopOffset = 0;
    std::unique_ptr<juce::FileChooser> chooser;
    int deviceWaitTicks = 0;
};

// Reads a gig file into the processor; false with a reason for a file that is
// missing, not XML or not a gig (the slots are then left empty).
bool readGigFile(jAudioProcessorGigEnabled& processor, const juce::File& file, juce::String& error);
// Writes the gig through a temporary file and a rename.
bool writeGigFile(jAudioProcessorGigEnabled& processor, const juce::File& file);
