#pragma once
// The cloning wizard's later pages: tone-control match, refine (clone against target), skin
// choice and save. Each reads and writes only ClonerWizardState and talks to the processor
// through its CloningInterface.
#include "belvotrix/wizards/clonerwizard.h"
#include "belvotrix/wizards/wizardwidgets.h"
#include <map>

// The archive a cloner page draws from: the record's, else the program's GUI archive.
jSimpleArchive* clonerPageArchive(const ClonerWizardState* state);
// Makes the page's frame go step pages on (1) or back (-1).
void goToNeighbourPage(genWizardPage& page, int step);

class tqWizMatch : public genWizardPage, private juce::Button::Listener
{
public:
    tqWizMatch(float scale, ClonerWizardState* state);
    ~tqWizMatch() override;
    void enter() override;
    void leave(bool) override { store(); }
    void paint(juce::Graphics& g) override { paintBackground(g); }
    // The slider positions into the record (the pedal's "Tone" is kept as treble).
    void store();

    juce::TextButton back { "Back" }, startClone { "Start Clone" };
    MoldavenHorizontalSlider bass { "Bass", "%", -1 }, middle { "Middle", "%", -1 }, treble { "Treble", "%", -1 },
        presence { "Presence", "%", -1 }, tone { "Tone", "%", -1 };

private:
    void buttonClicked(juce::Button*) override;
    ClonerWizardState* state;
};

class tqWizRefine : public genWizardPage, private juce::Button::Listener
{
public:
    // Draws the whole comparison button (pill, ring, check mark when on, text).
    class LookAndFeel : public lookAndFeelTarnwick
    {
    public:
        void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
        void drawButtonText(juce::Graphics&, juce::TextButton&, bool, bool) override {}
    };

    tqWizRefine(float scale, ClonerWizardState* state);
    ~tqWizRefine() override;
    void enter() override;
    void leave(bool) override;
    void paint(juce::Graphics& g) override { paintBackground(g); }
    // Any command: all eight values go to the processor.
    void handleCommandMessage(int commandId) override;

    LookAndFeel compareLook;
    juce::TextButton back { "Back" }, next { "Next" };
    MoldavenHorizontalSlider gain { "Gain", "dB", 0 }, master { "Master", "dB", 1 }, bass { "Bass", "%", 2 },
        middle { "Middle", "%", 3 }, treble { "Treble", "%", 4 }, chug { "Chug", "%", 5 }, sag { "Sag", "%", 6 },
        presence { "Presence", "%", 7 };
    juce::TextButton cloneButton { "Amp Clone" }, targetButton { "Target Amp" };

private:
    void buttonClicked(juce::Button*) override;
    ClonerWizardState* state;
};

// The preview of a skin (a path below the customizations folder): its "thumbnail " picture
// beside it when there is one, else the skin itself, scaled to fit; the two "unknown" names
// give the GUI archive's placeholders. An empty picture when nothing can be loaded.
class skinPreviewCache
{
public:
    juce::Image get(const juce::String& skinName, int width, int height, const juce::File& sharedFolder,
                    jSimpleArchive* archive);

private:
    std::map<juce::String, juce::Image> images;
};

class skinPiece : public juce::Component, public juce::ChangeBroadcaster
{
public:
    skinPiece(const juce::String& name, const juce::Image& image, ClonerWizardState* state);
    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent&) override;

    const juce::String name;
    const juce::Image image;
    bool hover = false;
    juce::Colour selectedOutline { 0xFF08D8B0 }, hoverFill { 0xFF222226 }, selectedFill { 0xFF767B85 };

private:
    void repaintContent();
    ClonerWizardState* state;
};

class tqWizSkin : public genWizardPage, private juce::Button::Listener, private juce::ChangeListener
{
public:
    tqWizSkin(float scale, ClonerWizardState* state);
    ~tqWizSkin() override;
    void enter() override;
    void leave(bool) override {}
    void resized() override;
    void paint(juce::Graphics& g) override { paintBackground(g); }

    juce::TextButton back { "Back" }, next { "Next" };
    juce::Viewport viewport;
    juce::Component content;
    std::vector<std::unique_ptr<skinPiece>> pieces;

private:
    void buttonClicked(juce::Button*) override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void clearPieces();
    ClonerWizardState* state;
    skinPreviewCache previews;
};

class tqWizSave : public genWizardPage, private juce::Button::Listener
{
public:
    tqWizSave(float scale, ClonerWizardState* state);
    ~tqWizSave() override;
    void enter() override;
    void leave(bool) override {}
    void reset() override;
    void paint(juce::Graphics& g) override { paintBackground(g); }
    // Writes the clone and its metadata; false (reported to the user, nothing left behind)
    // when the engine or the file system failed.
    bool save();

    // The file name a clone name gives: separators, '?', '*', '.' and '"' become '_'.
    static juce::String fileBaseFor(const juce::String& name);

    juce::TextButton back { "Back" }, saveButton { "Save" };
    juce::TextEditor name, amp, cab, stomp;
    juce::Label nameLabel, ampLabel, cabLabel, stompLabel, typeLabel;
    juce::ToggleButton clean { "Clean" }, crunch { "Crunch" }, hiGain { "Hi-Gain" }, bassType { "Bass" };

private:
    void buttonClicked(juce::Button*) override;
    void updateSaveButton();
    juce::String categoryText() const;
    bool fail(const juce::File& written, const juce::String& reason);
    ClonerWizardState* state;
};
