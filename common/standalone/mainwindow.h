#pragma once
#include "common/circuits/genericlistener.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <array>

class jAudioProcessorGigEnabled;
class jSimpleArchive;
class theWindow;

// One gig slot over the editor: the preset's name; a click plays a filled slot,
// the cross in its corner empties it.
class gigSlot : public juce::Component
{
public:
    gigSlot(jAudioProcessorGigEnabled& processor, int index, theWindow& window);
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent&) override
    {
        hovered = true;
        repaint();
    }
    void mouseExit(const juce::MouseEvent&) override
    {
        hovered = false;
        repaint();
    }
    juce::Rectangle<int> deleteIconArea() const;
    void refreshName();

    bool active = false, hovered = false;
    juce::String presetName;

private:
    jAudioProcessorGigEnabled& processor;
    int slotIndex;
    theWindow& window;
};

// Covers the editor below its title bar while gig mode is on.
class gigPanel : public juce::Component
{
public:
    gigPanel(jAudioProcessorGigEnabled& processor, theWindow& window);
    void paint(juce::Graphics& g) override;
    void resized() override;
    gigSlot& getSlot(int i) { return *slots[(size_t) i]; }
    juce::TextButton& getExitButton() { return exitButton; }

private:
    std::array<std::unique_ptr<gigSlot>, 8> slots;
    juce::TextButton exitButton { "Exit Gig Mode" };
};

// The in-window audio and MIDI device dialog; the device state is written when it closes.
class jAudioDevices : public jpseudomodaldialog
{
public:
    jAudioDevices(juce::Component* host, juce::AudioDeviceManager& manager, jSimpleArchive* archive,
                  const juce::File& stateFolder);
    ~jAudioDevices() override;
    juce::AudioDeviceSelectorComponent& getSelector() { return selector; }

private:
    juce::AudioDeviceManager& manager;
    juce::File stateFolder;
    juce::AudioDeviceSelectorComponent selector;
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
    void loadGigFile();
    void saveGigFile();
    void refreshSlotHighlights();
    gigPanel& getGigPanel() { return *panel; }
    juce::File getGigFolder() const;

private:
    void timerCallback() override;

    jAudioProcessorGigEnabled& processor;
    juce::AudioProcessorEditor& editor;
    juce::AudioDeviceManager& deviceManager;
    juce::File stateFolder;
    juce::Component* content = nullptr;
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
