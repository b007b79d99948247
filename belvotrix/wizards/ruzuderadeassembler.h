/*
 * Declares a two-list picker that edits its lists on user input and reports changes through
 * ChangeBroadcaster. The owner listens, reads the result with getChosenClones, and calls
 * stopPreview on leaving and resetLists on a restart. The engine may be null, in which case
 * choosing still works and previews are skipped.
 */
#pragma once
// The clone picker of the RuzudErade assembler: the available clones of one category on the
// left (filtered by a search text), the chosen clones on the right in an order the user sets,
// at most ten; a selected clone is previewed in the live engine's clone player. Message thread.
#include <juce_gui_basics/juce_gui_basics.h>
#include "belvotrix/wizards/cloneslist.h"
#include "common/ui/skins/lookandfeel.h"

class jcEngine;

class RuzudEradeAssemblerComponent : public juce::Component,
                                     public juce::Button::Listener,
                                     public juce::ChangeBroadcaster,
                                     public juce::ChangeListener,
                                     public clonesModelOwner
{
public:
    // addSelected checks this limit before each clone it adds.
    static constexpr int maxClones = 10;

    class UpDownButton : public juce::TextButton
    {
    public:
        class LookAndFeel : public lookAndFeelTarnwick
        {
        public:
            void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool over,
                                      bool down) override;
            // Left empty on purpose: the arrow from drawButtonBackground is all the button shows.
            void drawButtonText(juce::Graphics&, juce::TextButton&, bool, bool) override {}
        };
        explicit UpDownButton(bool up);
        ~UpDownButton() override;
        void enablementChanged() override;
        const bool up;

    private:
        LookAndFeel look;
    };

    class InstructionOverlay : public juce::Component
    {
    public:
        void paint(juce::Graphics& g) override;
        // Also set on both tables by the assembler's constructor, not just used for the colour in
        // paint.
        lookAndFeelTarnwick look;
    };

    // library null: the process-wide clone library.
    RuzudEradeAssemblerComponent(juce::Component* host, jSimpleArchive* archive, jcEngine* engine,
                                 cloneLibrary* library = nullptr);
    ~RuzudEradeAssemblerComponent() override;

    // Returns the clones in the user's order, which becomes the member order of the saved set.
    juce::Array<cloneCacheContents> getChosenClones() const { return chosenModel.getVisibleClones(); }
    void stopPreview();
    void resetLists();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* b) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void removeSelectedChosen() override;

    static juce::String getPlayerCloneFile(jcEngine* engine);
    bool previewCloneInPlayer(const juce::String& clonePath, jcEngine* engine);

    jcEngine* engine = nullptr;
    // The clone file the player held before the first preview; empty while there is nothing to
    // restore.
    juce::String previewRestoreFile;
    juce::Component* host = nullptr;
    juce::ToggleButton stacks { "Stack/Combos" }, amps { "Amps/Preamps" }, pedals { "Pedals" };
    InstructionOverlay overlay;
    ClonesModel availableModel, chosenModel;
    // The tables keep pointers to the models, so the models are declared first: they are built
    // before the tables and destroyed after them.
    juce::TableListBox availableTable { "available", &availableModel }, chosenTable { "chosen", &chosenModel };
    juce::Label hint;
    ClonesSearchBar searchBar;
    juce::TextButton add { "Add" };
    UpDownButton up { true }, down { false };

private:
    juce::Array<cloneCacheContents> getCategoryClones();
    int selectedCategory() const;
    void categoryChosen();
    void addSelected();
    void moveChosen(bool up);
    void updateState();
    void setColumn(juce::TableListBox& table);
    cloneLibrary& library();

    // Null makes library() use the process-wide one.
    cloneLibrary* libraryOverride = nullptr;
    jSimpleArchive* archive = nullptr;
};
