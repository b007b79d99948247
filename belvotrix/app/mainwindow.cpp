/*
 * Switches the program's main view between the player, cloner, assembler, preset browser and cloud
 * store, and wraps that view in a window with a menu. Page commands arrive in say(); those that
 * leave the cloner go through leavePageFor(), which may ask first, and then showPage() hides the
 * other pages and brings up the wanted one. The engine's editor stays underneath as the player
 * page, while the others are built on their first visit and laid out below its title bar. The page
 * name, the page buttons and the visible component have to change together.
 */
#include "belvotrix/app/mainwindow.h"
#include "belvotrix/wizards/ruzuderadewizard.h"

#include "belvotrix/app/belvotrixprocessor.h"
#include "belvotrix/wizards/clonebrowser.h"
#include "belvotrix/wizards/clonerwizard.h"
#include "belvotrix/wizards/clonestore.h"
#include "belvotrix/wizards/companiontitle.h"
#include "belvotrix/wizards/wizardsettings.h"
#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"
#include "common/clonelibrary/clonelibrary.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/jTitleGUI.h"
#include "common/standalone/mainwindow.h"

namespace
{
// Height at scale 1; pagesTop() multiplies it by the GUI scale.
constexpr int titleHeight = 36;
}

belvotrixMainView::belvotrixMainView(belvotrixProcessor& p, juce::AudioDeviceManager& d) : processor(p), devices(d)
{
    editor.reset(processor.createEditorIfNeeded());
    juce::Component* titleBar = nullptr;
    if (editor != nullptr)
    {
        // The scale is the editor's width against 750, so 1125 gives 1.5 and a title strip of 54.
        // It is not worked out again on a later resize.
        guiScale = juce::jmax(0.5f, (float) editor->getWidth() / 750.0f);
        addAndMakeVisible(*editor);
        setSize(editor->getWidth(), editor->getHeight());
        if (auto* engineView = getEngineView())
            titleBar = engineView->getTitleBar();
    }
    else
        setSize(900, 600);
    // The page buttons need a title bar to sit on, so a plain strip takes its place when there is
    // no engine view or it has none.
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
    // The title bar's own page commands go through the page buttons; the engine view hands
    // on the page commands and "Done" of its dialogs.
    if (auto* engineView = getEngineView())
    {
        engineView->setCompanionPages(this);
        if (auto* title = engineView->getTitleBar())
            title->companionCommands = [this](const juce::String& command) {
                return pageButtons != nullptr && pageButtons->handleTitleCommand(command);
            };
    }
}

// Everything that points back to this view is unhooked while the engine view still exists. The
// page buttons go before the editor, since they were built on its title bar, and the processor
// must hear of the editor's end before the editor is deleted.
belvotrixMainView::~belvotrixMainView()
{
    processor.setEditorHost(nullptr);
    if (auto* engineView = getEngineView())
    {
        engineView->setCompanionPages(nullptr);
        if (auto* title = engineView->getTitleBar())
            title->companionCommands = nullptr;
    }
    pageButtons.reset();
    cloner.reset();
    browser.reset();
    store.reset();
    if (editor != nullptr)
        processor.editorBeingDeleted(editor.get());
    editor.reset();
}

// Null when there is no editor or it is of another type, so callers have to test the result.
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

int belvotrixMainView::pagesTop() const
{
    return (int) ((float) titleHeight * guiScale);
}

void belvotrixMainView::resized()
{
    if (editor != nullptr)
        editor->setBounds(getLocalBounds());
    const int top = pagesTop();
    if (plainTitleBar != nullptr)
        plainTitleBar->setBounds(0, 0, getWidth(), top);
    for (auto* w : { cloner.get(), assembler.get() })
        if (w != nullptr)
            w->setBounds(0, top, getWidth(), getHeight() - top);
    // the browser and the store are as wide as the page at this scale
    const int pageWidth = (int) (guiScale * 750.0f);
    // The casts give both pointers one common type, which the braced list needs.
    for (juce::Component* p : { (juce::Component*) browser.get(), (juce::Component*) store.get() })
        if (p != nullptr)
            p->setBounds(0, top, pageWidth, getHeight() - top);
}

bool belvotrixMainView::isCloudPageShown() const
{
    return store != nullptr && store->isVisible();
}

void belvotrixMainView::cloneLibraryChanged()
{
    // the library was just invalidated: read it as it is (a rescan would invalidate it again)
    if (browser != nullptr)
        browser->refreshFromLibrary();
}

juce::var belvotrixMainView::say(const juce::String& name, const juce::var& a, const juce::var&, const juce::var&)
{
    if (name == "Done")
    {
        // a dialog opened from the cloud page closed: back to the cloud page
        if (cloudReturn && store != nullptr)
        {
            // Cleared first, so one "Done" returns to the cloud page only once. The true passed on
            // is what makes showPage() bring the store to the front.
            cloudReturn = false;
            say("tq_cloud", true, 0, 0);
        }
        return {};
    }
    if (name == "tq_cloner")
    {
        // A repeated command while the cloner is showing must not reach the restart below, which
        // would disturb a clone in progress.
        if (page == "tq_cloner" && cloner != nullptr && cloner->isVisible())
            return {};
        page = name;
        hidePages();
        if (cloner == nullptr)
        {
            const int top = pagesTop();
            auto* engineView = getEngineView();
            cloner.reset(buildClonerWizard(this, static_cast<CloningInterface*>(&processor),
                                           engineView != nullptr ? engineView->getArchive() : getGuiArchive(), 0, top,
                                           getWidth(), getHeight() - top,
                                           genWizardPage::fitScale(guiScale, getHeight() - top)));
        }
        cloner->setVisible(true);
        cloner->toFront(false);
        // Posted rather than called, so the wizard handles it from the message loop, after this
        // method has finished switching the page.
        cloner->postCommandMessage(wizardCommands::restart);
        pageButtons->setPage(page);
        return {};
    }
    // These pages share one way out of the cloner; a name not listed here or above is ignored.
    if (name == "tq_player" || name == "tq_presetmanager" || name == "tq_cloud" || name == "tq_super_clone_assembler")
        leavePageFor(name, a);
    return {};
}

// Goes to another page, but asks first if that would abandon a clone in progress.
void belvotrixMainView::leavePageFor(const juce::String& key, const juce::var& value)
{
    if (page == "tq_cloner" && isCloneInProgress())
    {
        // While the question is open further page commands are dropped, so a second box cannot
        // appear.
        if (asking)
            return;
        asking = true;
        // The view may be deleted before the answer comes; the SafePointer is then null and the
        // answer is ignored. The key and value are captured by copy because the caller's
        // references will be gone.
        juce::Component::SafePointer<belvotrixMainView> self(this);
        showAttentionQuestion(leaveClonerQuestion, "Yes", "No", {}, [self, key, value](bool leave) {
            if (self == nullptr)
                return;
            self->asking = false;
            // On "No" the page has not changed, but the buttons are set back to the cloner in case
            // they already show the page that was pressed.
            if (leave)
                self->showPage(key, value);
            else
                self->pageButtons->setPage("tq_cloner");
        });
        return;
    }
    showPage(key, value);
}

// The player's editor is left alone, because the other pages lie over it; hiding them all uncovers
// it.
void belvotrixMainView::hidePages()
{
    if (cloner != nullptr && cloner->isVisible())
        cloner->setVisible(false);   // the frame reports it to its behaviour
    if (assembler != nullptr && assembler->isVisible())
        assembler->setVisible(false);
    for (juce::Component* p : { (juce::Component*) browser.get(), (juce::Component*) store.get() })
        if (p != nullptr && p->isVisible())
            p->setVisible(false);
}

void belvotrixMainView::showPage(const juce::String& key, const juce::var& value)
{
    // A store already in view stays as it is. Without this exit a command with a false value would
    // hide it below and not show it again.
    if (key == "tq_cloud" && store != nullptr && store->isVisible())
    {
        page = key;
        pageButtons->setPage(key);
        return;
    }
    hidePages();
    page = key;
    if (key == "tq_super_clone_assembler")
    {
        if (assembler == nullptr)
        {
            const int top = pagesTop();
            auto* engineView = getEngineView();
            assembler.reset(buildRuzudEradeWizard(
                this, engineView != nullptr ? engineView->getArchive() : getGuiArchive(), processor.getEngine(), 0, top,
                getWidth(), getHeight() - top, genWizardPage::fitScale(guiScale, getHeight() - top)));
        }
        assembler->setVisible(true);
        assembler->toFront(false);
        assembler->postCommandMessage(wizardCommands::restart);
        pageButtons->setPage(key);
        return;
    }
    if (editor != nullptr)
        editor->setVisible(true);
    const int top = pagesTop(), pageWidth = (int) (guiScale * 750.0f);
    if (key == "tq_presetmanager")
    {
        // Built once and then kept with its lists; without an engine the lists stay empty.
        if (browser == nullptr)
        {
            auto* engineView = getEngineView();
            auto* archive = engineView != nullptr ? engineView->getArchive() : getGuiArchive();
            BelvotrixPresetManager::lists lists;
            if (auto* engine = processor.getEngine())
                lists = BelvotrixPresetManager::programLists(this, *engine, cloneLibrary::get(), archive);
            browser = std::make_unique<BelvotrixPresetManager>(this, this, archive, juce::File(), std::move(lists));
            browser->setBounds(0, top, pageWidth, getHeight() - top);
            addChildComponent(*browser);
        }
        // Only the text "clones" opens the second category; an empty or any other value opens the
        // first.
        browser->getTitleBar().selectCategory(value.toString() == "clones" ? 1 : 0);
        browser->setVisible(true);
        browser->toFront(false);
    }
    else if (key == "tq_cloud")
    {
        if (store == nullptr)
        {
            store = std::make_unique<CloudBrowsePage>(pageWidth, getHeight() - top);
            store->setTopLeftPosition(0, top);
            addChildComponent(*store);
        }
        // A false value builds the store but leaves it hidden, so the player stays in view while
        // the cloud button is marked.
        if ((bool) value)
        {
            store->setVisible(true);
            store->toFront(false);
        }
    }
    pageButtons->setPage(key);
}

// A wizard that has finished leads back to the player page.
void belvotrixMainView::handleCommandMessage(int commandId)
{
    if (commandId != wizardCommands::finished)
        return;
    // the title bar's own command, as its page button would send it
    if (auto* engineView = getEngineView(); engineView != nullptr && engineView->getTitleBar() != nullptr)
        engineView->getTitleBar()->say("jControl", "tq_player", 1, {});
    else
        showPage("tq_player", {});
    if (browser != nullptr)
        browser->refreshBrowser();
}

belvotrixWindow::belvotrixWindow(belvotrixProcessor& processor, juce::AudioDeviceManager& d)
    : juce::DocumentWindow("Belvotrix", juce::Colour(0xff1b1e24), juce::DocumentWindow::allButtons), devices(d)
{
    setUsingNativeTitleBar(true);
    view = new belvotrixMainView(processor, devices);
    // The window owns the view from here and takes its size; the view member is only a pointer for
    // access.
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
    // The callback holds this window, so it must not outlive it. The menu bar is taken off for a
    // similar reason: the window is its own menu model, and that part is destroyed before the
    // DocumentWindow base.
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
    // Tested again because the flag may have changed since the menu was opened.
    if (itemId != audioSettingsItem || ! getClonerWizardFlags().globalAudioSettingsAvailable)
        return;
    auto* engineView = view->getEngineView();
    new jAudioDevices(view, devices, engineView != nullptr ? engineView->getArchive() : getGuiArchive(),
                      juce::File(getSharedFolderPath()));
}

void belvotrixWindow::closeButtonPressed()
{
    // Does not delete the window: the application quits, and its shutdown saves the device state
    // before it destroys the window.
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
