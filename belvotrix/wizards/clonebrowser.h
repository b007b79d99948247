#pragma once
// The companion browser page: the preset banks or the clone list under a title bar with the
// "Presets" / "Clones" switch, a search field and "Import Clone"; its commands export,
// import and delete clones and lead back to the player. The two lists are made by the
// program (the preset bank list and the clone list) on the page's first timer tick.
#include <juce_gui_basics/juce_gui_basics.h>
#include "belvotrix/wizards/companiontitle.h"
#include "common/circuits/genericlistener.h"
#include <functional>
#include <memory>

class jSimpleArchive;
class PresetSearchTextEditor;
class jcEngine;
class cloneLibrary;

// What the page needs of the clone list (Part of the clone library's browser).
class companionCloneList
{
public:
    virtual ~companionCloneList() = default;
    virtual void reloadList() = 0;   // and reselect the row selected before
    // The same without invalidating the library first (it was just invalidated).
    virtual void showLibrary() = 0;
    virtual void setFilter(const juce::String& text) = 0;
    virtual void cancelClonePreview() = 0;
};

class BelvotrixPresetManagerTitleBar : public juce::Component, private juce::Button::Listener
{
public:
    BelvotrixPresetManagerTitleBar(genericlistener* page, jSimpleArchive* archive, float guiScale);
    ~BelvotrixPresetManagerTitleBar() override;
    // Turns a category on now (0 presets, 1 clones); the start's "Presets" click is then dropped.
    void selectCategory(int category);
    void resized() override;
    void paint(juce::Graphics& g) override;

    BelvotrixCategoryButton presets, clones;
    std::unique_ptr<PresetSearchTextEditor> search;
    juce::DrawableButton importClone { "Import Clone", juce::DrawableButton::ImageOnButtonBackground };

private:
    void buttonClicked(juce::Button*) override;
    genericlistener* listener;
    float scale;
    bool startClickPending = true;
};

class BelvotrixPresetManager : public juce::Component, private juce::Timer, public genericlistener
{
public:
    struct lists
    {
        // The clone page (its component must also be a companionCloneList) and the preset
        // page; the preset page's listener receives "searchfilter".
        std::function<std::unique_ptr<juce::Component>(genericlistener*page)> makeClonePage, makePresetPage;
        genericlistener* presetBankList = nullptr;
        // A preset row's "load preset" (bank, preset): loads it into the player's engine,
        // through the engine's chain shape rule; false when it was refused or not found.
        std::function<bool(const juce::String& bankUuid, const juce::String& presetUuid)> loadPreset;
    };
    // Choosers, replaceable by tests: the folder for an export (proposed file), the files to import.
    std::function<void(const juce::File& proposal, std::function<void(juce::File)> done)> chooseExportTarget;
    std::function<void(const juce::File& start, std::function<void(juce::Array<juce::File>)> done)> chooseImportFiles;

    BelvotrixPresetManager(juce::Component* parentView, genericlistener* mainView, jSimpleArchive* archive,
                           const juce::File& sharedFolder, lists pages);
    ~BelvotrixPresetManager() override;

    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;
    void handleCommandMessage(int id) override;

    BelvotrixPresetManagerTitleBar& getTitleBar() { return *titleBar; }
    // The clone list reloads (the clone library changed or a clone was made).
    void refreshBrowser();
    // The same after the library's own invalidation (command 1006): no further one.
    void refreshFromLibrary();
    // The program's lists: the clone list, whose rows preview their clone in the engine's
    // player and keep it on a double click, and the preset banks in a scrolling view, whose
    // rows load their preset into the engine.
    static lists programLists(juce::Component* host, jcEngine& engine, cloneLibrary& library, jSimpleArchive* archive);
    juce::Component* getClonePage() const { return clonePage.get(); }
    juce::Component* getPresetPage() const { return presetPage.get(); }
    int getCategory() const { return category; }
    juce::File exportFolder;

    // The file name a clone is exported under ("<name>.sc" for a RuzudErade, else ".tq").
    static juce::String exportName(const juce::String& clonePath, bool ruzudErade);
    // Copies the clone files into the clones folder (each checked, under a free name);
    // the number copied.
    int importClones(const juce::Array<juce::File>& files);

private:
    void timerCallback() override;
    void showCategory();
    companionCloneList* cloneList() const;
    genericlistener* presetListener() const;

    juce::Component* parentView;
    genericlistener* mainView;
    jSimpleArchive* archive;
    juce::File shared;
    lists makers;
    float scale = 1.0f;
    std::unique_ptr<BelvotrixPresetManagerTitleBar> titleBar;
    std::unique_ptr<juce::Component> clonePage, presetPage;
    std::unique_ptr<juce::FileChooser> chooser;
    int category = 0;
};
