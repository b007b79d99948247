/*
 * Shows the page on which presets and clones are browsed, imported, exported and deleted. The
 * title bar sends its clicks as named messages to the manager's say(), which switches the
 * category, works on files or passes requests on. The two list pages come from factory functions
 * and are made by a one-shot timer after construction, so code that reaches them has to allow for
 * null. The clone page handles previewing and loading itself and forwards other messages to the
 * manager; work that must wait is posted to the message loop behind a pointer that notices
 * deletion.
 */
#include "belvotrix/wizards/clonebrowser.h"
#include "belvotrix/wizards/clonestore.h"
#include "belvotrix/wizards/playerchainrule.h"
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/clones/clonecontainer.h"
#include "common/clones/clonefiles.h"
#include "common/clonelibrary/clonebrowser.h"
#include "common/clonelibrary/clonelibrary.h"
#include "common/engine/jcEngine.h"
#include "common/engine/presetoperations.h"
#include "common/presets/browser/presetbrowser.h"
#include "common/ui/controls/touchScreenViewport.h"
#include "common/ui/controls/searchfield.h"

BelvotrixPresetManagerTitleBar::BelvotrixPresetManagerTitleBar(genericlistener* page, jSimpleArchive* archive,
                                                               float guiScale)
    : presets("Presets", guiScale), clones("Clones", guiScale),
      search(std::make_unique<PresetSearchTextEditor>(archive)), listener(page), scale(guiScale)
{
    // The casts give the braced list one common element type.
    for (auto* b : { (juce::Button*) &presets, (juce::Button*) &clones, (juce::Button*) &importClone })
    {
        addAndMakeVisible(*b);
        b->addListener(this);
    }
    search->setIndents((int) (30.0f * scale), (int) (9.0f * scale));
    addAndMakeVisible(*search);
    // Without an archive of its own the bar takes the icon from the general one.
    if (auto icon = loadArchiveSvg(archive != nullptr ? archive : getGuiArchive(), "SVG/ImportIcon.svg"))
        importClone.setImages(icon.get());
    importClone.setButtonText("Import Clone");
    importClone.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    // The first click is posted because the page that receives it is still being constructed when
    // it creates this bar. The checked pointer covers a bar deleted before the message arrives,
    // and selectCategory() can cancel the click by clearing the flag.
    juce::Component::SafePointer<BelvotrixPresetManagerTitleBar> self(this);
    juce::MessageManager::callAsync([self] {
        if (self != nullptr && self->startClickPending)
            self->presets.triggerClick();
    });
}

void BelvotrixPresetManagerTitleBar::selectCategory(int category)
{
    // Clearing the flag first keeps the posted start click from overriding this choice. The
    // synchronous notification runs buttonClicked() before the call returns, so the listener knows
    // a changed category at once.
    startClickPending = false;
    (category == 1 ? clones : presets).setToggleState(true, juce::sendNotificationSync);
}

BelvotrixPresetManagerTitleBar::~BelvotrixPresetManagerTitleBar()
{
    for (auto* b : { (juce::Button*) &presets, (juce::Button*) &clones, (juce::Button*) &importClone })
        b->removeListener(this);
}

void BelvotrixPresetManagerTitleBar::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF222226));
}

void BelvotrixPresetManagerTitleBar::resized()
{
    // Lays out in fractions of the width, with x as a running left edge. At a width of 1000,
    // presets spans 28 to 111, clones 139 to 222, the search field 315 to 687 and the import
    // button, placed from the right, 822 to 972.
    const float W = (float) getWidth(), H = (float) getHeight();
    float x = 0.028f * W;
    auto place = [&](juce::Component& c, float width, float inset = 0.0f) {
        c.setBounds(juce::Rectangle<float>(x, inset, width, H - 2.0f * inset).toNearestInt());
        x += width;
    };
    place(presets, 0.083f * W);
    x += 0.028f * W;
    place(clones, 0.083f * W);
    x += 0.093f * W;
    place(*search, 0.372f * W, 0.13f * H);
    importClone.setBounds(juce::Rectangle<float>(W - 0.028f * W - 0.15f * W, 0.0f, 0.15f * W, H).toNearestInt());
}

void BelvotrixPresetManagerTitleBar::buttonClicked(juce::Button* b)
{
    if (listener == nullptr)
        return;
    if (b == &importClone)
        listener->say("import_clone", {}, {}, {});
    else if (b == &presets && presets.getToggleState())
    {
        listener->say("preset_category_selected", {}, {}, {});
        importClone.setVisible(false);
    }
    else if (b == &clones && clones.getToggleState())
    {
        listener->say("clones_category_selected", {}, {}, {});
        importClone.setVisible(true);
    }
}

// Creates the title bar and the default file dialogs, but not the lists. An empty sharedFolder
// selects the program's own shared folder, and a missing archive means a scale of 1.
BelvotrixPresetManager::BelvotrixPresetManager(juce::Component* parent, genericlistener* main, jSimpleArchive* a,
                                               const juce::File& sharedFolder, lists pages)
    : parentView(parent), mainView(main), archive(a),
      shared(sharedFolder == juce::File() ? juce::File(getSharedFolderPath()) : sharedFolder), makers(std::move(pages))
{
    exportFolder = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    scale = archive != nullptr ? (float) archive->getGuiScale() : 1.0f;
    titleBar = std::make_unique<BelvotrixPresetManagerTitleBar>(this, archive, scale);
    addAndMakeVisible(*titleBar);
    if (parentView != nullptr)
        setSize(parentView->getWidth(), parentView->getHeight());
    // The clone list filters on every change of the text. The preset list is told only when the
    // field becomes empty, which lifts its filter, and otherwise waits for the return key.
    titleBar->search->onTextChange = [this] {
        const auto text = titleBar->search->getText();
        if (auto* l = cloneList())
            l->setFilter(text);
        if (auto* bankList = presetListener(); text.isEmpty() && bankList != nullptr)
            bankList->say("searchfilter", text, {}, {});
    };
    titleBar->search->onReturnKey = [this] {
        if (auto* bankList = presetListener())
            bankList->say("searchfilter", titleBar->search->getText(), {}, {});
    };
    chooseExportTarget = [this](const juce::File& proposal, std::function<void(juce::File)> done) {
        // launchAsync() returns at once, so the chooser is kept in a member; as a local it would
        // be destroyed before the user has picked anything.
        chooser = std::make_unique<juce::FileChooser>("Please select a folder", proposal);
        chooser->launchAsync(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                             [done](const juce::FileChooser& fc) { done(fc.getResult()); });
    };
    chooseImportFiles = [this](const juce::File& start, std::function<void(juce::Array<juce::File>)> done) {
        chooser = std::make_unique<juce::FileChooser>("Please select clone files to import", start, "*.tq;*.sc");
        chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                                 | juce::FileBrowserComponent::canSelectMultipleItems,
                             [done](const juce::FileChooser& fc) { done(fc.getResults()); });
    };
    // The list pages are built in the timer callback, so the page itself can appear before that
    // work starts.
    startTimer(100);
}

BelvotrixPresetManager::~BelvotrixPresetManager()
{
    stopTimer();
}

void BelvotrixPresetManager::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF222226));
}

void BelvotrixPresetManager::resized()
{
    const int barHeight = (int) (46.0f * scale);
    titleBar->setBounds(0, 0, getWidth(), barHeight);
    // resized() can run before the timer has made the pages, so either may still be null.
    for (auto* page : { clonePage.get(), presetPage.get() })
        if (page != nullptr)
            page->setBounds(0, barHeight, getWidth(), getHeight() - barHeight);
}

// Null until the timer has run, and also when the factory made a page of another type; callers
// test the result.
companionCloneList* BelvotrixPresetManager::cloneList() const
{
    return dynamic_cast<companionCloneList*>(clonePage.get());
}

// A bank list supplied from outside takes precedence over the page made here.
genericlistener* BelvotrixPresetManager::presetListener() const
{
    return makers.presetBankList != nullptr ? makers.presetBankList : dynamic_cast<genericlistener*>(presetPage.get());
}

void BelvotrixPresetManager::refreshBrowser()
{
    if (auto* l = cloneList())
        l->reloadList();
}

// Unlike refreshBrowser(), this shows the library as it stands and does not ask for the folder to
// be read again.
void BelvotrixPresetManager::refreshFromLibrary()
{
    if (auto* l = cloneList())
        l->showLibrary();
}

void BelvotrixPresetManager::handleCommandMessage(int id)
{
    if (id != reloadClonesCommand)
        return;
    if (auto* l = cloneList())
        l->reloadList();
}

void BelvotrixPresetManager::timerCallback()
{
    // Stopping first makes this a single run; a repeat would build the pages again.
    stopTimer();
    juce::MouseCursor::showWaitCursor();
    if (makers.makeClonePage)
        clonePage = makers.makeClonePage(this);
    if (makers.makePresetPage)
        presetPage = makers.makePresetPage(this);
    for (auto* page : { clonePage.get(), presetPage.get() })
        if (page != nullptr)
            addChildComponent(*page);
    resized();
    showCategory();
    juce::MouseCursor::hideWaitCursor();
}

void BelvotrixPresetManager::showCategory()
{
    if (clonePage != nullptr)
        clonePage->setVisible(category == 1);
    if (presetPage != nullptr)
        presetPage->setVisible(category == 0);
}

void BelvotrixPresetManager::visibilityChanged()
{
    if (auto* l = cloneList())
    {
        // Showing the page picks up changes made to the clones meanwhile. Hiding it ends a
        // preview, so the player gets its earlier clone back.
        if (isVisible())
            l->reloadList();
        else
            l->cancelClonePreview();
    }
}

juce::String BelvotrixPresetManager::exportName(const juce::String& clonePath, bool ruzudErade)
{
    auto name = clonePath.fromLastOccurrenceOf("/", false, false).fromLastOccurrenceOf("\\", false, false);
    if (name.contains("sa@"))
        name = name.fromLastOccurrenceOf("sa@", false, false);
    return juce::File::createFileWithoutCheckingPath("/" + name).getFileNameWithoutExtension()
           + (ruzudErade ? ".sc" : ".tq");
}

// Copies files that have a clone extension and pass the container check; others are skipped
// without a message. The result counts successful copies only, and the caller reloads the list
// when it is above 0.
int BelvotrixPresetManager::importClones(const juce::Array<juce::File>& files)
{
    const auto folder = shared.getChildFile("clones");
    int copied = 0;
    for (const auto& f : files)
    {
        const bool cloneFile = f.hasFileExtension("tq") || f.hasFileExtension("sc");
        if (! cloneFile || ! validateCloneContainer(f.getFullPathName().toStdString()))
            continue;
        if (f.getParentDirectory() == folder)
            continue;   // already there
        if (copyFileSafely(f, cloneStoreRules::freeTarget(folder, f.getFileName())))
            ++copied;
    }
    return copied;
}

juce::var BelvotrixPresetManager::say(const juce::String& name, const juce::var& a, const juce::var& b,
                                      const juce::var&)
{
    if (name == "export_clone")
    {
        const auto path = a.toString();
        const auto proposal = exportFolder.getChildFile(exportName(path, (bool) b));
        // The callback captures copies instead of this, so an export still completes if the page
        // is closed while the dialog is open.
        const auto sharedFolder = shared;
        if (chooseExportTarget)
            chooseExportTarget(proposal, [path, sharedFolder](juce::File target) {
                // An empty file means that the dialog was cancelled.
                if (target != juce::File())
                    exportCloneFile(path, target, sharedFolder);
            });
    }
    else if (name == "import_clone")
    {
        // Unlike the export, the import callback uses the page itself and so has to check that it
        // still exists.
        juce::Component::SafePointer<BelvotrixPresetManager> self(this);
        if (chooseImportFiles)
            chooseImportFiles(exportFolder, [self](juce::Array<juce::File> files) {
                if (self != nullptr && self->importClones(files) > 0)
                    if (auto* l = self->cloneList())
                        l->reloadList();
            });
    }
    else if (name == "preset_category_selected" || name == "clones_category_selected")
    {
        category = name == "clones_category_selected" ? 1 : 0;
        // Until both pages exist only the category is stored; the timer callback applies it later.
        if (clonePage != nullptr && presetPage != nullptr)
            showCategory();
    }
    else if (a.toString() == "update_clone_metadata")
        postCommandMessage(reloadClonesCommand);
    else if (name == "delete_clone")
    {
        // a plain file name of the clones folder, never a path that leads out of it
        const auto fileName = a.toString();
        const auto folder = shared.getChildFile("clones");
        const auto file = folder.getChildFile(fileName);
        if (fileName.isNotEmpty() && ! fileName.containsAnyOf("/\\") && fileName != "." && fileName != ".."
            && file.getParentDirectory() == folder && file.existsAsFile())
            file.deleteFile();
        // Posted whether or not a file was deleted, so the list follows the folder in either case.
        postCommandMessage(reloadClonesCommand);
    }
    else if (name == "load preset")
    {
        // the preset list loads nothing itself here (the page is its outside listener)
        if (makers.loadPreset)
        {
            // The load runs synchronously, and the wait cursor covers the time in which the
            // interface cannot respond.
            juce::MouseCursor::showWaitCursor();
            makers.loadPreset(a.toString(), b.toString());
            juce::MouseCursor::hideWaitCursor();
        }
    }
    else if (name == "close_browser")
    {
        if (mainView != nullptr)
            mainView->say("tq_player", {}, {}, {});
    }
    return {};
}

namespace
{
// The clone list of the page: a click previews the row's clone in the player, leaving the
// page puts the clone played before back, a double click keeps the row's clone.
class companionClonesPage : public genericlistener, public ClonesBrowser, public companionCloneList
{
public:
    // Hands itself to ClonesBrowser as the listener and keeps pageListener apart, so say() below
    // can deal with preview and load before passing other messages on.
    companionClonesPage(juce::Component* host, genericlistener* pageListener, jSimpleArchive* archive, jcEngine& e,
                        cloneLibrary& l)
        : ClonesBrowser(host, this, archive, true, true, true, l), page(pageListener), engine(e), library(l)
    {
    }

    void reloadList() override
    {
        // the library sees folder changes only to the second: a file just written would stay unseen
        library.invalidate(false);
        showLibrary();
    }
    void showLibrary() override
    {
        // Rebuilding the list can lose the selection, so it is put back by row number, provided
        // the list still has that many rows.
        const int row = table.getSelectedRow();
        reload();
        if (row >= 0 && row < model.getNumRows())
            table.selectRow(row);
    }
    void setFilter(const juce::String& text) override
    {
        model.setFilterText(text);
        table.updateContent();
        repaint();
    }
    void cancelClonePreview() override
    {
        model.stopTimer();
        if (restoreClone.isEmpty())
            return;
        // The stored clone is cleared before the restore is posted, so a second call finds nothing
        // to do and cannot send it twice.
        const auto clone = restoreClone;
        restoreClone = {};
        juce::Component::SafePointer<companionClonesPage> self(this);
        juce::MessageManager::callAsync([self, clone] {
            if (self == nullptr)
                return;
            if (auto link = self->player(); link.send)
                link.send("CLONEFILE", clone, false);
            // A restoreRow of -1 means that no earlier row is known, and the selection then stays
            // as it is.
            if (self->restoreRow >= 0 && self->restoreRow < self->model.getNumRows())
                self->table.selectRow(self->restoreRow);
        });
    }

    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override
    {
        if (name == "preview_clone")
        {
            auto link = player();
            if (! link.send)
                return {};
            // Only the first preview stores what the player held. With A loaded, clicking B and
            // then C leaves A stored, so leaving the page returns to A and not to B.
            if (restoreClone.isEmpty())
            {
                restoreClone = link.getValue("CLONEFILE").toString();
                restoreRow = previewedRow;
            }
            previewedRow = model.clickedRow;
            const auto clone = a.toString();
            juce::Component::SafePointer<companionClonesPage> self(this);
            // The player is looked up again when the message runs, as the engine's chain may have
            // changed since the click.
            juce::MessageManager::callAsync([self, clone] {
                if (self != nullptr)
                    if (auto l = self->player(); l.send)
                        l.send("CLONEFILE", clone, false);
            });
            return {};
        }
        if (name == "load_clone")
        {
            juce::MouseCursor::showWaitCursor();
            playerChainRule::loadCloneIntoPlayer(a.toString(), engine, library);
            // The loaded clone is now the one to keep, so the stored one has to go before
            // close_browser is sent; hiding the page would otherwise put the old clone back.
            restoreClone = {};
            restoreRow = -1;
            // Remembers the loaded row, so a later preview that is cancelled selects it again.
            previewedRow = model.clickedRow;
            juce::MouseCursor::hideWaitCursor();
            return page != nullptr ? page->say("close_browser", {}, {}, {}) : juce::var();
        }
        return page != nullptr ? page->say(name, a, b, c) : juce::var();
    }

private:
    // Finds the player in the engine on every call instead of keeping a link that could go stale.
    // The send function may be empty, which callers test before use.
    clonePlayerLink player() const
    {
        juce::StringArray texts;
        return clonePlayerLink::of(
            playerChainRule::getPlayerModule(engine, playerChainRule::findPlayerSubChain(engine, texts)));
    }

    genericlistener* page;
    jcEngine& engine;
    cloneLibrary& library;
    // Clone to put back when the preview ends; empty means that nothing is to be restored.
    juce::String restoreClone;
    // previewedRow is the row last previewed or loaded, and the first preview copies it to
    // restoreRow. Both are -1 while no row is known.
    int restoreRow = -1, previewedRow = -1;
};

// The preset banks in a touch-scrolling view with a vertical scroll bar; "searchfilter"
// goes to the bank list.
class companionPresetsPage : public juce::Component, public genericlistener
{
public:
    companionPresetsPage(juce::Component* host, jcEngine& engine, genericlistener* pageListener, int width, int height)
    {
        // The store is refreshed before the list is built from it, so the list starts with the
        // current banks.
        browserPresetStore().refresh();
        viewport.setScrollBarThickness(12);
        // The list is narrower by the 12 pixels of the scroll bar, but at least 1 wide.
        auto list = std::make_unique<bankbackgroundpanelPRESETS>(host, &engine, pageListener, juce::jmax(1, width - 12),
                                                                 height, juce::String(), juce::String(), false);
        list->rebuild({});
        list->setVisible(true);
        banks = list.get();
        // The viewport takes ownership here; banks remains a plain pointer, valid as long as the
        // viewport holds the list.
        viewport.setViewedComponent(list.release(), true);
        banks->setViewport(&viewport);
        addAndMakeVisible(viewport);
    }
    void resized() override { viewport.setBounds(getLocalBounds()); }
    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override
    {
        return banks->say(name, a, b, c);
    }

private:
    touchScreenViewport viewport { "Presets", false, true };
    bankbackgroundpanelPRESETS* banks = nullptr;
};
}   // namespace

// The returned functions keep references to engine and library and the plain pointers host and
// archive, so all of these must outlive every use of them.
BelvotrixPresetManager::lists BelvotrixPresetManager::programLists(juce::Component* host, jcEngine& engine,
                                                                   cloneLibrary& library, jSimpleArchive* archive)
{
    lists made;
    made.makeClonePage = [host, &engine, &library, archive](genericlistener* page) -> std::unique_ptr<juce::Component> {
        return std::make_unique<companionClonesPage>(host, page, archive, engine, library);
    };
    made.makePresetPage = [host, &engine](genericlistener* page) -> std::unique_ptr<juce::Component> {
        // The preset page takes its size from the page that asks for it, or 750 by 600 when that
        // listener is not a component.
        const auto* owner = dynamic_cast<juce::Component*>(page);
        const int width = owner != nullptr ? owner->getWidth() : 750,
                  height = owner != nullptr ? owner->getHeight() : 600;
        return std::make_unique<companionPresetsPage>(host, engine, page, width, height);
    };
    // through the composing load, whose end runs the engine's chain shape rule
    made.loadPreset = [&engine](const juce::String& bankUuid, const juce::String& presetUuid) {
        auto* manager = engine.getPresetManager();
        // Without a preset manager the load reports false and does nothing.
        return manager != nullptr && presetOperations::loadPreset(engine, *manager, bankUuid, presetUuid);
    };
    return made;
}
