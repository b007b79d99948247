#pragma once
#include "common/ui/controls/jControlPanel.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class jcEngine;
class jControlComboBoxText;
class jControlDecal;

// The KYP profile dialogs and the mixer panels of the main editor. Message thread only.

// The folder of the stored input profiles: profiles/input_options below the shared
// data folder, unless another was put in place (tests; an empty File restores it).
juce::File inputProfileFolder();
void setInputProfileFolder(const juce::File& folder);
// The names of the stored input profiles: the folder's "*.kypprofile" files (not
// sub-folders), without extension.
juce::StringArray storedInputProfileNames();

// Offered after an instrument was analysed: a name for the new profile. Whatever
// closes it, it tells its listener "kyp_input_save_name_description" with the name
// (empty: nothing is stored).
class kyp_description_entry : public jpseudomodaldialog, public juce::TextEditor::Listener
{
public:
    kyp_description_entry(juce::Component* host, genericlistener* listener, jSimpleArchive* archive);
    void aboutToSendResult(const juce::String& name, juce::var v1, juce::var v2, juce::var v3) override;
    juce::TextEditor& getNameField() { return nameField; }

private:
    juce::Label message, nameLabel;
    juce::TextEditor nameField;
    bool sent = false;
};

// Shown when a preset that uses Input KYP loads: pick a stored instrument profile,
// record a new one, or ignore; the toggle says whether to ask again.
class input_kyp_reset_ir : public jpseudomodaldialog,
                           public juce::TextEditor::Listener,
                           public jControlListener,
                           public juce::Button::Listener
{
public:
    static constexpr const char* tutorialAddress = "https://www.tarnwick.example/tutorials/input-kyp";

    input_kyp_reset_ir(juce::Component* host, genericlistener* listener, jSimpleArchive* archive);
    ~input_kyp_reset_ir() override;

    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    void buttonClicked(juce::Button* button) override;
    void handleCommandMessage(int command) override;
    static constexpr int silentCloseCommand = 998;

    jControlComboBoxText& getProfileList() { return *profiles; }
    juce::TextButton& getRecordButton() { return record; }
    juce::ToggleButton& getAskToggle() { return askAgain; }

    // Opens its address with the system's browser through xdg-open, never a shell.
    struct tutorialLink : juce::HyperlinkButton
    {
        using juce::HyperlinkButton::HyperlinkButton;
        void clicked() override;
    };

private:
    juce::Label message, prerecordedLabel, recordLabel;
    tutorialLink tutorial;
    juce::TextButton record { "Record..." };
    std::unique_ptr<jControlComboBoxText> profiles;
    juce::ToggleButton askAgain { "Ask question next time" };
};

// The skinned panel of one mixer form: input mixer, output mixer or instrument modeler.
class mixerio_panel : public jControlPanel
{
public:
    // archive: the skins' archive; null takes the engine's GUI archive.
    mixerio_panel(juce::Component* host, jcEngine& engine, bool input, bool modeler, jSimpleArchive* archive = nullptr);
    ~mixerio_panel() override;

    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    juce::var query(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;

    void refreshSourceProfiles();
    void refreshTargetConfigurations();
    void updateApplyControl();
    // Opens the input or output profile browser when the engine allows it.
    void openProfileBrowser(bool inputSide);

    const juce::String& getSourceInstrument() const noexcept { return sourceInstrument; }
    const juce::String& getTargetInstrument() const noexcept { return targetInstrument; }
    const juce::String& getTargetConfiguration() const noexcept { return targetConfiguration; }
    juce::Component* getProfileBrowser() const { return browser.getComponent(); }
    jControlComboBoxText* findList(const juce::String& name) const;

private:
    bool reusable(bool inputSide);
    void showItem(const juce::String& listName, const juce::String& text);
    void setPlaceholders();
    juce::String listValue(const juce::String& name);

    jcEngine& engine;
    bool input, modeler;
    int savedRouting = 0;
    jControlDecal* targetDecal = nullptr;
    jControl* applyControl = nullptr;
    juce::String sourceInstrument, targetInstrument, targetConfiguration;
    juce::Component* host;
    juce::Component::SafePointer<juce::Component> browser;
};

// The dialog around a mixer panel; every message it is told goes to the panel.
class mixerio_forced : public jpseudomodaldialog, public genericlistener
{
public:
    mixerio_forced(juce::Component* host, jcEngine& engine, bool input, bool modeler,
                   jSimpleArchive* archive = nullptr);
    ~mixerio_forced() override;
    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    mixerio_panel& getPanel() { return *panel; }

private:
    std::unique_ptr<mixerio_panel> panel;
};
