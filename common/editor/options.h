#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class genericlistener;

// The options page of the desktop editor: GUI size, the text-field focus workaround and the
// "always on top" behaviour of plug-in editors (written to the options file when its dialog
// closes); a button for the device window in the standalone program and one that opens
// the shared data folder. Its statics are the process-wide option flags: four live with the
// engine, which reads them when it is built, the two of the editor are read by the editor.
class optionsdialog : public juce::Component, public juce::TextEditor::Listener, public juce::Button::Listener
{
public:
    optionsdialog(juce::Component* host, genericlistener* listener);
    ~optionsdialog() override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    // Writes the page's settings to the options file and the flags; tells of a new GUI size.
    void saveOptions();

    static bool getIRnormalization();
    static void setIRnormalization(bool on);
    static bool getIgnoreOldKypProfiles();
    static void setIgnoreOldKypProfiles(bool on);
    static bool getQualityModeIgnoreSR();
    static void setQualityModeIgnoreSR(bool on);
    static bool getKypComboDemo();
    static void setKypComboDemo(bool on);
    static bool getAlwaysOnTopPlugins();
    static void setAlwaysOnTopPlugins(bool on);
    static bool getRetainTextEditorFocus();
    static void setRetainTextEditorFocus(bool on);

    // The standalone program is the one whose application object the framework can make.
    static bool isStandalone();

    juce::TextButton& getSizeButton(int index) { return *sizeButtons[juce::jlimit(0, 2, index)]; }
    juce::ToggleButton& getFocusToggle() { return focusToggle; }
    juce::ToggleButton& getOnTopToggle() { return onTopToggle; }
    juce::TextButton& getAudioMidiButton() { return audioMidi; }
    juce::TextButton& getSharedResourcesButton() { return sharedResources; }
    juce::GroupComponent& getDevicesGroup() { return devicesGroup; }
    // Test seam: how the shared data folder is opened (default xdg-open).
    std::function<juce::String(const juce::StringArray&)> launcher;

private:
    juce::Component* host;
    genericlistener* listener;
    juce::GroupComponent preferencesGroup { "new group", "Preferences / Resources" },
        resizeGroup { "new group", "Resize GUI" }, devicesGroup { "new Group", "Audio and MIDI Devices" };
    juce::TextButton audioMidi { "Audio/MIDI" };
    juce::Label audioMidiLabel { {}, "Launch Audio/MIDI Device Manager" };
    juce::TextButton sharedResources { "Shared resources" };
    juce::ToggleButton focusToggle { "Force keyboard focus for text editing fields" },
        onTopToggle { "3rd party plug-ins are always on top" };
    juce::TextButton small { "Small" }, medium { "Medium" }, large { "Large" };
    juce::TextButton* sizeButtons[3] { &small, &medium, &large };
    double openedScale = 1.5;
};

// The options file "<prefix>_options.xml" of the shared data folder.
namespace optionsFile
{
juce::File location();
// Puts the file elsewhere (tests); an empty file restores the shared data folder's.
void setLocation(const juce::File& file);
// The root "options" element; null when the file is missing, not XML or has another root.
std::unique_ptr<juce::XmlElement> read(const juce::File& file);
// Reads the file (a fresh "options" element when unusable), lets change set its own
// attributes, and replaces the file through a temporary file. False when writing failed.
bool update(const juce::File& file, const std::function<void(juce::XmlElement&)>& change);
}   // namespace optionsFile
