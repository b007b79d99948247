#pragma once

// The companion program's main window: the companion main view (the title bar's page
// buttons over the player page, which is the program's engine view, and the cloning
// wizard as the cloner page) and the File menu with the global device set-up.

#include "common/circuits/genericlistener.h"
#include "common/editor/jEngineGUI.h"
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

class belvotrixProcessor;
class companionPageButtons;
class genWizard;
class BelvotrixPresetManager;
class CloudBrowsePage;

class belvotrixMainView : public juce::Component, public jCompanionPages
{
public:
    static constexpr const char* leaveClonerQuestion =
        "You are about to leave the Cloner page.\n\n You will lose all progress on your current Amp Clone.\n\n"
        "Continue?";

    belvotrixMainView(belvotrixProcessor& processor, juce::AudioDeviceManager& devices);
    ~belvotrixMainView() override;

    // The page commands of the title bar ("tq_player", "tq_cloner", ...).
    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    void handleCommandMessage(int commandId) override;
    // jCompanionPages: the engine view's title bar and its messages.
    bool isCloudPageShown() const override;
    void setCloudReturn(bool on) override { cloudReturn = on; }
    bool getCloudReturn() const { return cloudReturn; }
    void cloneLibraryChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    const juce::String& getPage() const { return page; }
    // The player page: the processor's engine view.
    juce::AudioProcessorEditor* getPlayerView() const { return editor.get(); }
    jEngineGUI* getEngineView() const;
    companionPageButtons* getPageButtons() const { return pageButtons.get(); }
    // Built on the first visit of the cloner page.
    genWizard* getClonerWizard() const { return cloner.get(); }
    // Built on the first visit of the RuzudErade page.
    genWizard* getAssemblerWizard() const { return assembler.get(); }
    // The browser and clone store pages, each made on its first visit.
    BelvotrixPresetManager* getBrowserPage() const { return browser.get(); }
    CloudBrowsePage* getStorePage() const { return store.get(); }
    float getGuiScale() const { return guiScale; }

    // The line for the window: the audio device, or that there is none.
    juce::String deviceText() const;

private:
    void leavePageFor(const juce::String& key, const juce::var& value);
    void showPage(const juce::String& key, const juce::var& value);
    void hidePages();
    int pagesTop() const;

    belvotrixProcessor& processor;
    juce::AudioDeviceManager& devices;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::Component> plainTitleBar;   // when the editor has no title bar
    std::unique_ptr<companionPageButtons> pageButtons;
    std::unique_ptr<genWizard> cloner;
    std::unique_ptr<BelvotrixPresetManager> browser;
    std::unique_ptr<CloudBrowsePage> store;
    std::unique_ptr<genWizard> assembler;   // the RuzudErade assembler ("tq_super_clone_assembler")
    juce::String page;
    float guiScale = 1.0f;
    bool asking = false;
    bool cloudReturn = false;   // "Done" shows the cloud page again
};

class belvotrixWindow : public juce::DocumentWindow, public juce::MenuBarModel
{
public:
    static constexpr int audioSettingsItem = 1;

    belvotrixWindow(belvotrixProcessor& processor, juce::AudioDeviceManager& devices);
    ~belvotrixWindow() override;
    void closeButtonPressed() override;

    juce::StringArray getMenuBarNames() override { return { "File" }; }
    juce::PopupMenu getMenuForIndex(int index, const juce::String& name) override;
    void menuItemSelected(int itemId, int topLevelMenuIndex) override;

    belvotrixMainView& getMainView() { return *view; }

private:
    juce::AudioDeviceManager& devices;
    belvotrixMainView* view;
};
