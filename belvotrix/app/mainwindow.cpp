#include "belvotrix/app/mainwindow.h"

#include "belvotrix/app/belvotrixprocessor.h"
#include "belvotrix/wizards/clonerwizard.h"
#include "belvotrix/wizards/companiontitle.h"
#include "belvotrix/wizards/wizardsettings.h"
#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/jTitleGUI.h"
#include "common/standalone/mainwindow.h"

namespace
{
constexpr int titleHeight = 36;
}

belvotrixMainView::belvotrixMainView(belvotrixProcessor& p, juce::AudioDeviceManager& d) : processor(p), devices(d)
{
    editor.reset(processor.createEditorIfNeeded());
    juce::Component* titleBar = nullptr;
    if (editor != nullptr)
    {
        guiScale = juce::jmax(0.5f, (float) editor->getWidth() / 750.0f);
        addAndMakeVisible(*editor);
        setSize(editor->getWidth(), editor->getHeight());
        if (auto* engineView = getEngineView())
            titleBar = engineView->getTitleBar();
    }
    else
        setSize(900, 600);
    if (titleBar == nullptr)
    {
        plainTitleBar = std::make_unique<juce::Component>();
        addAndMakeVisible(*plainTitleBar);
        plainTitleBar->setBounds(0, 0, getWidth(), (int) ((float) titleHeight * guiScale));
        titleBar = plainTitleBar.get();
    }
    setCurrentGuiScale(guiScale);
    processor.setEditorHost(this);
    pageButtons = std::make_unique<companionPageButtons>(*titleBar, this, guiScale);
}

belvotrixMainView::~belvotrixMainView()
{
    processor.setEditorHost(nullptr);
    pageButtons.reset();
    cloner.reset();
    if (editor != nullptr)
        processor.editorBeingDeleted(editor.get());
    editor.reset();
}

jEngineGUI* belvotrixMainView::getEngineView() const
{
    return dynamic_cast<jEngineGUI*>(editor.get());
}

juce::String belvotrixMainView::deviceText() const
{
    if (auto* dev = devices.getCurrentAudioDevice())
        return dev->getName() + ", " + juce::String(dev->getCurrentSampleRate(), 0) + " Hz";
    return "No audio device set up";
}

void belvotrixMainView::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff1b1e24));
}

void belvotrixMainView::resized()
{
    if (editor != nullptr)
        editor->setBounds(getLocalBounds());
    const int top = (int) ((float) titleHeight * guiScale);
    if (plainTitleBar != nullptr)
        plainTitleBar->setBounds(0, 0, getWidth(), top);
    if (cloner != nullptr)
        cloner->setBounds(0, top, getWidth(), getHeight() - top);
}

juce::var belvotrixMainView::say(const juce::String& name, const juce::var&, const juce::var&, const juce::var&)
{
    if (name == "tq_cloner")
    {
        if (page == "tq_cloner" && cloner != nullptr && cloner->isVisible())
            return {};
        page = name;
        if (cloner == nullptr)
        {
            const int top = (int) ((float) titleHeight * guiScale);
            auto* engineView = getEngineView();
            cloner.reset(buildClonerWizard(this, static_cast<CloningInterface*>(&processor),
                                           engineView != nullptr ? engineView->getArchive() : getGuiArchive(), 0, top,
                                           getWidth(), getHeight() - top, guiScale));
        }
        cloner->setVisible(true);
        cloner->toFront(false);
        cloner->postCommandMessage(wizardCommands::restart);
        pageButtons->setPage(page);
        return {};
    }
    if (name == "tq_player" || name == "tq_presetmanager" || name == "tq_cloud" || name == "tq_super_clone_assembler")
        leavePageFor(name);
    return {};
}

void belvotrixMainView::leavePageFor(const juce::String& key)
{
    if (page == "tq_cloner" && isCloneInProgress())
    {
        if (asking)
            return;
        asking = true;
        juce::Component::SafePointer<belvotrixMainView> self(this);
        showAttentionQuestion(leaveClonerQuestion, "Yes", "No", {}, [self, key](bool leave) {
            if (self == nullptr)
                return;
            self->asking = false;
            if (leave)
                self->showPage(key);
            else
                self->pageButtons->setPage("tq_cloner");
        });
        return;
    }
    showPage(key);
}

void belvotrixMainView::showPage(const juce::String& key)
{
    if (cloner != nullptr && cloner->isVisible())
        cloner->setVisible(false);   // the frame reports it to its behaviour
    // ---- the RuzudErade assembler wizard: "tq_super_clone_assembler" shows its frame here (wired at merge) ----
    // The browser and clone store pages are not part of this window yet; the player stays under them.
    page = key;
    if (editor != nullptr)
        editor->setVisible(true);
    pageButtons->setPage(key);
}

void belvotrixMainView::handleCommandMessage(int commandId)
{
    if (commandId == wizardCommands::finished)
        showPage("tq_player");
}

belvotrixWindow::belvotrixWindow(belvotrixProcessor& processor, juce::AudioDeviceManager& d)
    : juce::DocumentWindow("Belvotrix", juce::Colour(0xff1b1e24), juce::DocumentWindow::allButtons), devices(d)
{
    setUsingNativeTitleBar(true);
    view = new belvotrixMainView(processor, devices);
    setContentOwned(view, true);
    setMenuBar(this);
    setResizable(false, false);
    centreWithSize(getWidth(), getHeight());
    auto& flags = getClonerWizardFlags();
    flags.refreshMainMenuBar = [this] { menuItemsChanged(); };
    setVisible(true);
}

belvotrixWindow::~belvotrixWindow()
{
    getClonerWizardFlags().refreshMainMenuBar = nullptr;
    setMenuBar(nullptr);
}

juce::PopupMenu belvotrixWindow::getMenuForIndex(int, const juce::String&)
{
    juce::PopupMenu menu;
    menu.addItem(audioSettingsItem, "Global Audio & Midi Devices...",
                 getClonerWizardFlags().globalAudioSettingsAvailable);
    return menu;
}

void belvotrixWindow::menuItemSelected(int itemId, int)
{
    if (itemId != audioSettingsItem || ! getClonerWizardFlags().globalAudioSettingsAvailable)
        return;
    auto* engineView = view->getEngineView();
    new jAudioDevices(view, devices, engineView != nullptr ? engineView->getArchive() : getGuiArchive(),
                      juce::File(getSharedFolderPath()));
}

void belvotrixWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
