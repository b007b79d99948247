#include "belvotrix/wizards/clonebrowser.h"
#include "belvotrix/wizards/clonestore.h"
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/clones/clonecontainer.h"
#include "common/clones/clonefiles.h"
#include "common/presets/browser/presetbrowser.h"
#include "common/ui/controls/searchfield.h"

BelvotrixPresetManagerTitleBar::BelvotrixPresetManagerTitleBar(genericlistener* page, jSimpleArchive* archive,
                                                               float guiScale)
    : presets("Presets", guiScale), clones("Clones", guiScale),
      search(std::make_unique<PresetSearchTextEditor>(archive)), listener(page), scale(guiScale)
{
    for (auto* b : { (juce::Button*) &presets, (juce::Button*) &clones, (juce::Button*) &importClone })
    {
        addAndMakeVisible(*b);
        b->addListener(this);
    }
    search->setIndents((int) (30.0f * scale), (int) (9.0f * scale));
    addAndMakeVisible(*search);
    if (auto icon = loadArchiveSvg(archive != nullptr ? archive : getGuiArchive(), "SVG/ImportIcon.svg"))
        importClone.setImages(icon.get());
    importClone.setButtonText("Import Clone");
    importClone.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    juce::Component::SafePointer<juce::Button> p(&presets);
    juce::MessageManager::callAsync([p] {
        if (p != nullptr)
            p->triggerClick();
    });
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
    titleBar->search->onTextChange = [this] {
        const auto text = titleBar->search->getText();
        if (auto* l = cloneList())
            l->setFilter(text);
        if (text.isEmpty() && makers.presetBankList != nullptr)
            makers.presetBankList->say("searchfilter", text, {}, {});
    };
    titleBar->search->onReturnKey = [this] {
        if (makers.presetBankList != nullptr)
            makers.presetBankList->say("searchfilter", titleBar->search->getText(), {}, {});
    };
    chooseExportTarget = [this](const juce::File& proposal, std::function<void(juce::File)> done) {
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
    for (auto* page : { clonePage.get(), presetPage.get() })
        if (page != nullptr)
            page->setBounds(0, barHeight, getWidth(), getHeight() - barHeight);
}

companionCloneList* BelvotrixPresetManager::cloneList() const
{
    return dynamic_cast<companionCloneList*>(clonePage.get());
}

void BelvotrixPresetManager::timerCallback()
{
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
        const auto sharedFolder = shared;
        if (chooseExportTarget)
            chooseExportTarget(proposal, [path, sharedFolder](juce::File target) {
                if (target != juce::File())
                    exportCloneFile(path, target, sharedFolder);
            });
    }
    else if (name == "import_clone")
    {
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
        if (clonePage != nullptr && presetPage != nullptr)
            showCategory();
    }
    else if (a.toString() == "update_clone_metadata")
    {
        if (auto* l = cloneList())
            l->reloadList();
    }
    else if (name == "delete_clone")
    {
        // a plain file name of the clones folder, never a path that leads out of it
        const auto fileName = a.toString();
        const auto folder = shared.getChildFile("clones");
        const auto file = folder.getChildFile(fileName);
        if (fileName.isNotEmpty() && ! fileName.containsAnyOf("/\\") && fileName != "." && fileName != ".."
            && file.getParentDirectory() == folder && file.existsAsFile())
            file.deleteFile();
        if (auto* l = cloneList())
            l->reloadList();
    }
    else if (name == "close_browser")
    {
        if (mainView != nullptr)
            mainView->say("tq_player", {}, {}, {});
    }
    return {};
}
