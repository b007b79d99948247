#pragma once
// The RuzudErade assembler wizard: welcome, pick and order the member clones, the volume
// answer, the skin and the save, which builds the set with a capture engine of its own on
// the "SC save" thread and writes it into the clones folder with its metadata.
#include <juce_gui_basics/juce_gui_basics.h>
#include "belvotrix/wizards/clonerwizard.h"
#include "belvotrix/wizards/ruzuderadeassembler.h"
#include "belvotrix/wizards/wizardwidgets.h"
#include "common/clonelibrary/clonelibrary.h"

class jcEngine;

struct RuzudEradeWizardState
{
    jSimpleArchive* archive = nullptr;
    juce::Component* parent = nullptr;
    jcEngine* engine = nullptr;
    cloneCacheContents ruzudErade;
    juce::StringArray memberPaths;
    // Where clones are listed and saved (null / empty: the program's own).
    cloneLibrary* library = nullptr;
    juce::File sharedFolder;

    void resetForStart();
    juce::File shared() const;
};
RuzudEradeWizardState& getRuzudEradeWizardState();

// Builds the set from the member references and writes it with its metadata. False, with
// nothing left in the clones folder and the reason in error, when any step fails.
bool saveRuzudErade(const juce::StringArray& members, const cloneCacheContents& meta, bool overwrite,
                    const juce::File& sharedFolder, juce::String& savedFile, juce::String& error);

class RuzudEradeWizardDefaultBehaviour : public genWizardDefaultBehaviour
{
public:
    explicit RuzudEradeWizardDefaultBehaviour(RuzudEradeWizardState* s) : state(s) {}
    void onStart() override;
    void onHidden() override;

private:
    RuzudEradeWizardState* state;
};

class scAssemblerWizWelcome : public genWizardPage, private juce::Button::Listener
{
public:
    scAssemblerWizWelcome(float scale, RuzudEradeWizardState* state);
    void enter() override;
    void leave(bool) override {}
    void resized() override { start.setBounds(287, 400, 176, 48); }
    void paint(juce::Graphics& g) override { paintBackground(g); }
    GetStartedButton start;

private:
    void buttonClicked(juce::Button*) override;
    RuzudEradeWizardState* state;
};

class scAssemblerWizAssemble : public genWizardPage, private juce::ChangeListener, private juce::Button::Listener
{
public:
    scAssemblerWizAssemble(float scale, RuzudEradeWizardState* state);
    ~scAssemblerWizAssemble() override;
    void enter() override;
    void leave(bool) override;
    void reset() override;
    void paint(juce::Graphics& g) override { paintBackground(g); }
    RuzudEradeAssemblerComponent assembler;
    juce::TextButton back { "Back" }, next { "Next" };
    juce::Label warning;

private:
    void update();
    void changeListenerCallback(juce::ChangeBroadcaster*) override { update(); }
    void buttonClicked(juce::Button*) override;
    RuzudEradeWizardState* state;
};

class scAssemblerWizVolume : public genWizardPage, private juce::Button::Listener
{
public:
    class LookAndFeel : public lookAndFeelTarnwick
    {
    public:
        void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
        void drawButtonText(juce::Graphics&, juce::TextButton&, bool, bool) override {}
    };
    scAssemblerWizVolume(float scale, RuzudEradeWizardState* state);
    ~scAssemblerWizVolume() override;
    void enter() override;
    void leave(bool) override {}
    void paint(juce::Graphics& g) override { paintBackground(g); }
    juce::TextButton back { "Back" }, next { "Next" }, no { "No" }, yes { "Yes" };

private:
    void buttonClicked(juce::Button*) override;
    LookAndFeel look;
    RuzudEradeWizardState* state;
};

class skinPieceTQ : public juce::Component, public juce::ChangeBroadcaster
{
public:
    skinPieceTQ(const juce::String& name, RuzudEradeWizardState* state, juce::Image thumbnail, bool pedal);
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent&) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    const juce::String skinName;

private:
    RuzudEradeWizardState* state;
    bool hover = false, pedal = false;
    juce::Image thumbnail;
};

class scAssemblerWizSkin : public genWizardPage, private juce::ChangeListener, private juce::Button::Listener
{
public:
    scAssemblerWizSkin(float scale, RuzudEradeWizardState* state);
    void enter() override;
    void leave(bool) override {}
    void paint(juce::Graphics& g) override { paintBackground(g); }
    juce::TextButton back { "Back" }, next { "Next" };
    juce::Viewport viewport { "new viewport" };
    juce::Component content;
    juce::OwnedArray<skinPieceTQ> pieces;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void buttonClicked(juce::Button*) override;
    RuzudEradeWizardState* state;
};

class saveRuzudEradeThread : public juce::Thread
{
public:
    // Copies what it saves here, on the message thread, so a restart of the wizard meanwhile
    // cannot change it under the thread.
    explicit saveRuzudEradeThread(RuzudEradeWizardState* s)
        : juce::Thread("SC save"), members(s->memberPaths), meta(s->ruzudErade), shared(s->shared())
    {
    }
    void run() override;
    std::atomic<bool> succeeded { false };
    juce::String savedFile, error;

private:
    const juce::StringArray members;
    const cloneCacheContents meta;
    const juce::File shared;
};

class scAssemblerWizSave : public genWizardPage, private juce::Timer, private juce::Button::Listener
{
public:
    scAssemblerWizSave(float scale, RuzudEradeWizardState* state);
    ~scAssemblerWizSave() override;
    void enter() override;
    void leave(bool) override;
    void reset() override;
    void paint(juce::Graphics& g) override { paintBackground(g); }

    wizardRotatingImage busy;
    juce::TextButton back { "Back" }, save { "Save" };
    std::array<juce::Label, 4> labels;
    std::array<juce::TextEditor, 4> editors;   // name, amp, cabinet, pedal
    std::unique_ptr<saveRuzudEradeThread> thread;
    // The file the last save wrote, and why the last save failed.
    juce::String lastSavedFile, lastError;

private:
    void timerCallback() override;
    void buttonClicked(juce::Button*) override;
    void stopThread();
    void setInputsEnabled(bool enabled);
    RuzudEradeWizardState* state;
};

// The RuzudErade wizard on parent (the editor view), its five pages "Welcome", "Assemble",
// "Volume", "Skin" and "Save".
virOrazizuz* buildRuzudEradeWizard(juce::Component* parent, jSimpleArchive* archive, jcEngine* engine, int x, int y,
                                   int width, int height, float guiScale);
