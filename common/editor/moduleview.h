#pragma once
#include "common/ui/controls/jControlPanel.h"
#include <juce_gui_basics/juce_gui_basics.h>

class jcEngine;
class jcModule;
class jEngineGUI;
class jpseudomodaldialog;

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
    void timerCallback(int id) override;
    void paintExtras(juce::Graphics& g) override;

    // Automation gestures of the controls go on to the engine.
    void beginGesture(int type) override;
    void valueChangedByUser(int type, float value) override;
    void endGesture(int type) override;

    // The first control of that map name, passing over display-only ones when asked.
    jControl* findControlFiltered(const juce::String& mapName, bool skipDisplayOnly) const;

    // The context menu: built from the module's state, shown asynchronously, carried out.
    juce::PopupMenu buildContextMenu();
    void showContextMenu();
    void carryOutMenuChoice(int id);
    static bool isContextMenuOpen();

    // Removes the background, knob and colour settings; refresh: rebuild the strip.
    void removeGuiCustomization(bool refresh);

    jcModule* getModule() const noexcept { return module; }
    int getViewKind() const noexcept { return viewKind; }
    bool isDisabledByOutputKyp() const noexcept { return disabledByOutputKyp; }
    juce::Rectangle<int> getCloneNameArea() const noexcept { return cloneNameArea; }
    const juce::String& getBuiltSkinFile() const noexcept { return skinFile; }
    // The dialogs this view opened that are still up (tests, and closed with the view).
    jpseudomodaldialog* getMidiMappingDialog() const;
    jpseudomodaldialog* getMoveOverlay() const;

    // Where the explore entry opens folders (test seam: xdg-open by default).
    static std::function<bool(const juce::File& folder)> folderOpener;

private:
    void markModified();

    jEngineGUI* mainEditor = nullptr;
    bool disabledByOutputKyp = false, previousDisabled = false;
    jcModule* module;
    jcEngine* engine;
    juce::Rectangle<int> viewBounds, cloneNameArea;
    juce::Component* parentComponent;
    int viewKind = 0;
    bool watchesKyp = false;
    juce::String knobBackground, knobSource, customKnob, skinFile;
    juce::Component::SafePointer<juce::Component> midiDialog, moveOverlay;
    bool menuShownByThisView = false;
};
