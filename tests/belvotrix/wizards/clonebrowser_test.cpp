// The companion browser page: its lists made on the first tick, the category switch, the
// search field, and the export, import, delete and close commands.
#include "belvotrix/wizards/clonebrowser.h"
#include "common/clones/clonefiles.h"
#include "common/presets/browser/presetbrowser.h"
#include "tests/belvotrix/wizards/wizard_test_support.h"
#include "tests/clones/clone_fixture.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>

namespace
{
// Drives a real BelvotrixPresetManager inside a plain parent component, with a recording clone
// list, an empty component as the preset page and two listeners that note what they are told.
// Browser::SetUp hands these over through factories, the page calls them on a later tick, and a
// test runs created() before it uses either list. Commands then go in through say(), button clicks
// or the search field, and results are read from the counters, the recorded strings and the files
// in the temporary shared folder. Steps that the page defers need wizardTest::pump() before their
// result can be checked.
struct fakeCloneList : juce::Component, companionCloneList
{
    void reloadList() override { ++reloads; }
    // Counted together with reloadList, so a test sees that the list was refreshed but not through
    // which call.
    void showLibrary() override { ++reloads; }
    void setFilter(const juce::String& text) override { filters.add(text); }
    void cancelClonePreview() override { ++cancels; }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF181821)); }
    int reloads = 0, cancels = 0;
    juce::StringArray filters;
};

struct spy : genericlistener
{
    juce::var say(const juce::String& name, const juce::var& a, const juce::var&, const juce::var&) override
    {
        // Only the first argument is kept. A void one leaves the bare name, while an empty string
        // still shows as '', so a cleared filter reads "searchfilter ''".
        said.add(a.isVoid() ? name : name + " '" + a.toString() + "'");
        return {};
    }
    juce::StringArray said;
};

struct Browser : ::testing::Test
{
    juce::File shared = makeTestFolder("companion-browser");
    juce::Component parent;
    spy mainView, bankList;
    // Not owned: null until the factory has run, and stale once the page lets its list go.
    fakeCloneList* clones = nullptr;
    std::unique_ptr<BelvotrixPresetManager> page;

    void SetUp() override
    {
        parent.setBounds(0, 0, 1000, 700);
        BelvotrixPresetManager::lists lists;
        lists.makeClonePage = [this](genericlistener*) {
            auto c = std::make_unique<fakeCloneList>();
            // The raw pointer is taken before the move, because c is empty afterwards.
            clones = c.get();
            return std::unique_ptr<juce::Component>(std::move(c));
        };
        lists.makePresetPage = [](genericlistener*) { return std::make_unique<juce::Component>(); };
        lists.presetBankList = &bankList;
        page = std::make_unique<BelvotrixPresetManager>(&parent, &mainView, nullptr, shared, lists);
        // Keeps the proposed export path and the import start inside the temporary folder, so
        // TearDown removes whatever is written there.
        page->exportFolder = shared.getChildFile("documents");
        parent.addAndMakeVisible(*page);
    }
    void TearDown() override
    {
        // The page goes first, so nothing works on the shared folder while it is being deleted.
        page.reset();
        shared.deleteRecursively();
    }
    void created()
    {
        ASSERT_TRUE(wizardTest::waitFor([this] { return page->getClonePage() != nullptr; }, 2000));
    }
    // Writes a valid clone whatever the extension is, making the parent folder and replacing a
    // file already there. Amp.wav in the import test is thus wrong by its name only.
    juce::File putClone(const juce::File& file)
    {
        const clonefixture::Payload payload;
        const auto bytes = clonefixture::container(clonefixture::payload(payload), {});
        file.getParentDirectory().createDirectory();
        file.replaceWithData(bytes.data(), bytes.size());
        return file;
    }
};

TEST_F(Browser, ListsComeOnTheFirstTickWithThePresetsShown)
{
    EXPECT_EQ(page->getClonePage(), nullptr);
    EXPECT_EQ(page->getPresetPage(), nullptr);
    created();
    EXPECT_TRUE(page->getPresetPage()->isVisible());
    EXPECT_FALSE(page->getClonePage()->isVisible());
    EXPECT_TRUE(page->getTitleBar().presets.getToggleState());
    EXPECT_FALSE(page->getTitleBar().importClone.isVisible());
    EXPECT_EQ(page->getTitleBar().getHeight(), 46);
    // The list gets the full width and what the title bar leaves of the height: 700 - 46 = 654.
    EXPECT_EQ(page->getClonePage()->getBounds(), juce::Rectangle<int>(0, 46, 1000, 700 - 46));
    wizardTest::saveShot(*page, "companion_browser");
}

TEST_F(Browser, TheCategorySwitchShowsOneListAndImportOnlyWithClones)
{
    created();
    page->getTitleBar().clones.triggerClick();
    // triggerClick() only posts the click, so the category changes while messages are pumped.
    wizardTest::pump();
    EXPECT_EQ(page->getCategory(), 1);
    EXPECT_TRUE(page->getClonePage()->isVisible());
    EXPECT_FALSE(page->getPresetPage()->isVisible());
    EXPECT_TRUE(page->getTitleBar().importClone.isVisible());
    page->getTitleBar().presets.triggerClick();
    wizardTest::pump();
    EXPECT_EQ(page->getCategory(), 0);
    EXPECT_TRUE(page->getPresetPage()->isVisible());
}

TEST_F(Browser, TheSearchFieldFiltersClonesAndClearsThePresetFilter)
{
    created();
    page->getTitleBar().search->setText("ple", true);
    wizardTest::pump();   // the editor tells its listeners asynchronously
    page->getTitleBar().search->setText("", true);
    wizardTest::pump();
    // "ple" and the empty text join to "ple,": the trailing comma shows that clearing the field
    // was passed on too.
    EXPECT_EQ(clones->filters.joinIntoString(","), "ple,");
    // One message for both edits, and it carries an empty text: "ple" itself never reaches the
    // preset list.
    EXPECT_EQ(bankList.said.joinIntoString(","), "searchfilter ''");
}

TEST_F(Browser, ShowingReloadsAndHidingCancelsThePreview)
{
    created();
    // The page is already visible from SetUp, and setVisible(true) alone would change nothing, so
    // it is hidden first.
    page->setVisible(false);
    page->setVisible(true);
    EXPECT_EQ(clones->cancels, 1);
    EXPECT_EQ(clones->reloads, 1);
    page->say("close_browser", {}, {}, {});
    EXPECT_EQ(mainView.said.joinIntoString(","), "tq_player");
}

TEST_F(Browser, ExportProposesTheNameInTheDocumentsFolderAndCopiesTheClone)
{
    created();
    EXPECT_EQ(BelvotrixPresetManager::exportName("clones/sub\\Morph.sc", true), "Morph.sc");
    // Both kinds of slash end a folder part, and in a path with '@' the name is what follows it.
    EXPECT_EQ(BelvotrixPresetManager::exportName("clones/pack.sa@Lead.tq", false), "Lead.tq");
    putClone(shared.getChildFile("clones/Lead.tq"));
    juce::File proposed;
    const auto target = shared.getChildFile("documents/Lead copy.tq");
    // Answers at once instead of opening a dialog, so the copy is finished when say() returns.
    page->chooseExportTarget = [&](const juce::File& p, std::function<void(juce::File)> done) {
        proposed = p;
        done(target);
    };
    page->say("export_clone", "Lead.tq", false, {});
    EXPECT_EQ(proposed, shared.getChildFile("documents/Lead.tq"));
    EXPECT_TRUE(target.existsAsFile());
    page->chooseExportTarget = [&](const juce::File&, std::function<void(juce::File)> done) { done({}); };
    page->say("export_clone", "Morph.sc", true, {});   // cancelled: nothing
}

TEST_F(Browser, ImportCopiesOnlyCloneFilesUnderFreeNames)
{
    created();
    const auto good = putClone(shared.getChildFile("documents/Amp.tq"));
    const auto taken = putClone(shared.getChildFile("clones/Amp.tq"));
    const auto notClone = shared.getChildFile("documents/Notes.tq");
    // The right extension without clone content, the reverse of wrongType; each must be refused
    // for its own reason.
    notClone.replaceWithText("text");
    const auto wrongType = putClone(shared.getChildFile("documents/Amp.wav"));
    page->chooseImportFiles = [&](const juce::File& start, std::function<void(juce::Array<juce::File>)> done) {
        EXPECT_EQ(start, page->exportFolder);
        done({ good, notClone, wrongType });
    };
    page->say("import_clone", {}, {}, {});
    // Amp.tq is taken in the clones folder, so the imported one gets the next free name and the
    // existing file stays.
    EXPECT_TRUE(shared.getChildFile("clones/Amp (2).tq").existsAsFile());
    EXPECT_FALSE(shared.getChildFile("clones/Notes.tq").exists());
    EXPECT_FALSE(shared.getChildFile("clones/Amp.wav").exists());
    EXPECT_EQ(clones->reloads, 1);
    EXPECT_TRUE(taken.existsAsFile());
}

TEST_F(Browser, DeleteRemovesOnlyAFileOfTheClonesFolder)
{
    created();
    const auto inside = putClone(shared.getChildFile("clones/Old.tq"));
    const auto outside = putClone(shared.getChildFile("Keep.tq"));
    // Some of these climb out of the clones folder to Keep.tq beside it, ".." is the shared folder
    // itself, and Missing.tq does not exist.
    for (auto name : { "../Keep.tq", "..", "", "sub/../../Keep.tq", "Missing.tq" })
        page->say("delete_clone", name, {}, {});
    EXPECT_TRUE(outside.existsAsFile());
    page->say("delete_clone", "Old.tq", {}, {});
    EXPECT_FALSE(inside.exists());
    EXPECT_EQ(clones->reloads, 0) << "the row that asked is still in its click: the list is rebuilt after it";
    wizardTest::pump();
    // Five names that removed nothing plus Old.tq make 6.
    EXPECT_EQ(clones->reloads, 6);   // every delete reloads the list
    page->say("clones_changed", "update_clone_metadata", {}, {});
    wizardTest::pump();
    EXPECT_EQ(clones->reloads, 7);
}
}   // namespace
