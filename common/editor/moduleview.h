#pragma once
#include "common/editor/filebrowser.h"
#include "common/ui/controls/jControlPanel.h"
#include <juce_gui_basics/juce_gui_basics.h>

class jcEngine;
class jcModule;
class jEngineGUI;
class jpseudomodaldialog;
class moduleselectoverlay;

// The view of one module in a chain strip: the module's skin with its GUI customisation,
// the listener of every control of the skin, and the module's context menu.
// Message thread only.
class jModuleGUI : public jControlPanel, public juce::MultiTimer, public touchResponse
{
public:
    // Menu item identifiers (fixed: the chosen id is carried out by carryOutMenuChoice).
    enum menuItem
    {
        itemHeader = 1000,
        itemDelete = 1,
        itemTweak = 2,
        itemMove = 3,
        itemReplace = 6,
        itemNeverResample = 10,
        itemUpsample = 11,
        itemDownsample = 12,
        itemResetQuality = 13,
        itemBypass = 15,
        itemEnable = 16,
        itemMono = 17,
        itemStereo = 18,
        itemImpedanceFirst = 20,
        itemImpedanceNote = 24,
        itemPresetLoad = 30,
        itemPresetSave = 31,
        itemPresetReset = 32,
        itemPresetExplore = 33,
        itemBackground = 40,
        itemKnobs = 41,
        itemRemoveCustomization = 42,
        itemKnobsBackground = 44,
        itemColour = 45,
        itemRepeatCustomization = 52,
        itemForgetCustomization = 53
    };

    // viewKind: 0 pedal, 1 amp, 2 rack; -1 decides from the archive ("gui_rack.xml" -> 1).
    jModuleGUI(jcModule* module, jSimpleArchive* archive, int viewKind, juce::Component* parent, bool watchesOutputKyp);
    ~jModuleGUI() override;

    // Puts these views in place of the modules' plain skin panels.
    static void install();

    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    juce::var query(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    juce::var ask(const juce::String& name) override { return query(name, {}, {}, {}); }

    void handleCommandMessage(int id) override;
    bool hitTest(int x, int y) override;
    void buttonClicked(juce::Button*) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void touchDown(const juce::MouseEvent& e) override { mouseDown(e); }
    // A left-button drag on the face carries the module as "Move this module..." does, and letting
    // go places it.
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void timerCallback(int id) override;
    void paintExtras(juce::Graphics& g) override;

    // Automation gestures of the controls go on to the engine.
    void beginGesture(int type) override;
    void valueChangedByUser(int type, float value) override;
    void endGesture(int type) override;
    // A plug-in's host automates the controls: their menus offer the host's automation types.
    bool offersHostAutomation() override;
    juce::StringArray getAutomationTypeNames() override;

    // The first control of that map name, passing over display-only ones when asked.
    jControl* findControlFiltered(const juce::String& mapName, bool skipDisplayOnly) const;

    // The context menu: built from the module's state, shown asynchronously, carried out.
    juce::PopupMenu buildContextMenu();
    void showContextMenu();
    void carryOutMenuChoice(int id);
    // Where the last right click fell (local): the module's menus and the menus they lead to open there.
    juce::Point<int> menuPoint;
    static bool isContextMenuOpen();

    // The module's tweak page over the main editor.
    void openTweakUI();
    jpseudomodaldialog* getTweakPage() const;

    // Removes the background, knob and colour settings; refresh: rebuild the strip.
    void removeGuiCustomization(bool refresh);

    // GUI customisation: each asks the user, stores the choice as a module setting and,
    // with refresh, has the editor rebuild the strip. forAllViews: the skin family's key.
    void customizeBackgroundImage(bool forAllViews, bool refresh);
    void customizeKnobs(bool forAllViews, bool refresh);
    void customizeKnobsBackground(bool forAllViews, bool refresh);
    void editTextAndVectorColour();
    void repeatGuiCustomization();
    static void forgetGuiCustomization();
    static bool hasRememberedCustomization();
    // The module-preset chooser: save or load a module preset file.
    void openModulePresetBrowser(bool save);

    // The steps after the user's choice.
    bool applyBackgroundImage(const juce::File& picture, bool forAllViews, bool refresh);
    void applyKnob(const juce::String& knob, bool forAllViews, bool refresh);
    void applyKnobBackground(const juce::String& background, bool refresh);
    void applyColour(juce::Colour start, juce::Colour chosen);
    static bool backgroundImageFits(int width, int height);
    static bool knobThumbnailOffered(int width, int height, int knobSize);
    // Lowercase hexadecimal ARGB without leading zeros.
    static juce::String colourText(juce::Colour c);
    static juce::String modulePresetFolderName(const juce::String& displayName);
    static juce::File modulePresetFolder(const juce::String& displayName);
    // Copies an accepted picture into the preset store and names it (test seam).
    static std::function<juce::String(const juce::File& picture)> imageImporter;
    // Where the knob menus find their pictures (the GUI archive; test seam).
    static std::function<jSimpleArchive*()> knobArchive;
    FileBrowser& getFileBrowser() noexcept { return fileBrowser; }

    jcModule* getModule() const noexcept { return module; }
    int getViewKind() const noexcept { return viewKind; }
    bool isDisabledByOutputKyp() const noexcept { return disabledByOutputKyp; }
    juce::Rectangle<int> getCloneNameArea() const noexcept { return cloneNameArea; }
    const juce::String& getBuiltSkinFile() const noexcept { return skinFile; }
    // The customised background the view asked for ("" for the skin's own).
    const juce::String& getCustomBackground() const noexcept { return customBackground; }
    // The dialogs this view opened that are still up (tests, and closed with the view).
    jpseudomodaldialog* getMidiMappingDialog() const;
    jpseudomodaldialog* getMoveOverlay() const;

    // Where the explore entry opens folders (test seam: xdg-open by default).
    static std::function<bool(const juce::File& folder)> folderOpener;

private:
    void markModified();
    void requestRebuild();
    // The placement overlay of "Move this module...", carrying this view's module.
    moduleselectoverlay* openMoveOverlay();
    juce::String skinKey(const juce::String& prefix, bool forAllViews) const;

    FileBrowser fileBrowser;
    jEngineGUI* mainEditor = nullptr;
    bool disabledByOutputKyp = false, previousDisabled = false;
    jcModule* module;
    jcEngine* engine;
    juce::Rectangle<int> viewBounds, cloneNameArea;
    juce::Component* parentComponent;
    int viewKind = 0;
    bool watchesKyp = false;
    juce::String knobBackground, knobSource, customKnob, skinFile, customBackground;
    juce::Component::SafePointer<juce::Component> midiDialog, moveOverlay, tweakPage;
    bool menuShownByThisView = false;
};
