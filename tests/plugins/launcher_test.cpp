// The scan dialogue under Xvfb: the folder window, the rescan question and the
// runs it starts (with a stand-in scanner that notes its arguments and crashes).
#include "common/pluginhost/doNotUseListEditor.h"
#include "common/pluginhost/pluginScanLauncher.h"
#include "common/pluginhost/pluginSearchPathList.h"
#include "tests/plugins/pluginTestSupport.h"
#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// With true as its argument the call returns false as soon as no message is waiting, which gives
// pumpUntil() the chance to look at its deadline.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

// Xvfb runs without a window manager; the windows need the atoms one provides.
void provideWindowManagerAtoms();
// The comma expression calls the function during static initialisation, ahead of the tests that
// open windows, and yields true. Nothing reads the flag.
[[maybe_unused]] static const bool atomsProvided = (provideWindowManagerAtoms(), true);

namespace
{
// Runs the message loop on the test's own thread. The condition is checked before each message, so
// nothing more is dispatched once it holds. A timeout returns without a failure, so callers assert
// the awaited state afterwards.
void pumpUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(5);
}

// Index 0 is the frontmost modal component. The result is null both when nothing is modal and when
// the frontmost one is not an AlertWindow.
juce::AlertWindow* modalAlert()
{
    return dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
}

struct launcher : ::testing::Test
{
    juce::File root;
    scanLaunchOptions options;
    // Set by the completion callback given to runPluginScanner(). A test that opens the window
    // twice must reset it in between.
    bool finished = false;
    juce::StringArray questions;
    bool answer = false;

    void SetUp() override
    {
        // A folder named after the running test keeps its stored folders and runs.txt apart from
        // those of the other tests.
        root = scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        options.sharedFolder = root;
        options.scannerProgram = placeProgram(root, TW_CRASHING_SCANNER_PATH, "crasher");
        // The hook replies at once with `answer`, so a question needs no window or click. It
        // captures this, hence TearDown() swaps it for an empty one before the fixture goes away.
        setAttentionTestHook([this](const jAttentionRequest& r, std::function<void(bool)> reply) {
            questions.add(r.title + ": " + r.message);
            reply(answer);
        });
    }
    void TearDown() override { setAttentionTestHook({}); }

    // One string per scanner start, in starting order, holding its arguments. No runs.txt gives an
    // empty array, which the cancel test relies on; removing empty strings drops the piece after
    // the last newline.
    juce::StringArray runs() const
    {
        juce::StringArray lines;
        root.getChildFile("runs.txt").readLines(lines);
        lines.removeEmptyStrings();
        return lines;
    }

    // Opens the folder window and answers it with the button of that result.
    void answerFolders(int result)
    {
        // No messages are pumped between this call and modalAlert(), so the folder window has to
        // be modal by the time the call returns.
        runPluginScanner(
            "VST", [this] { finished = true; }, options);
        auto* w = modalAlert();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->getName(), "Select folders to scan...");
        auto* list = dynamic_cast<PluginSearchPathListComponent*>(w->getCustomComponent(0));
        ASSERT_NE(list, nullptr);
        // Nothing stored: the standard VST3 folders are offered.
        if (! root.getChildFile("VST_folders_64bit.xml").exists())
        {
            EXPECT_EQ(list->getPath().toString(), PluginSearchPathListComponent::defaultFolders("VST").toString());
        }
        // The scratch folder is not among the default folders, so finding it in the stored path
        // shows that the window's own list was saved.
        list->addFolder(root);
        // 0 cancels, 1 rescans everything and 2 scans for new plug-ins. The result is delivered
        // through the message loop, so the caller has to pump before it sees any effect.
        w->exitModalState(result);
    }
};

TEST_F(launcher, CancelInTheFolderWindowStoresAndStartsNothing)
{
    answerFolders(0);
    pumpUntil([this] { return modalAlert() == nullptr; });
    juce::Thread::sleep(50);
    // That something does not happen cannot be awaited, so the condition stays false and the loop
    // runs its full 100 ms. A scan started by mistake would have this time to leave its line in
    // runs.txt.
    pumpUntil([] { return false; }, 100);
    EXPECT_FALSE(root.getChildFile("VST_folders_64bit.xml").exists());
    EXPECT_TRUE(runs().isEmpty());
    EXPECT_FALSE(finished);
}

TEST_F(launcher, ScanNewStoresTheFoldersUnderEveryFormatAndRunsWithTheTypeAlone)
{
    answerFolders(2);
    pumpUntil([this] { return finished; });
    ASSERT_TRUE(finished);
    EXPECT_TRUE(questions.isEmpty());
    juce::PropertiesFile folders(root.getChildFile("VST_folders_64bit.xml"), juce::PropertiesFile::Options());
    const auto stored = folders.getValue("lastPluginScanPath_VST3");
    EXPECT_TRUE(stored.contains(root.getFullPathName()));
    EXPECT_EQ(folders.getValue("lastPluginScanPath_VST"), stored);
    const auto started = runs();
    // The launcher starts the scanner again after each crash and gives up after 100 runs. A change
    // to that limit has to be made here too.
    ASSERT_EQ(started.size(), 100);   // it crashes every time
    EXPECT_EQ(started[0], "VST");
    // The first run gets the type alone; the restart after the crash adds SILENT.
    EXPECT_EQ(started[1], "VST SILENT");
    EXPECT_EQ(modalAlert(), nullptr);   // the progress window is gone
}

TEST_F(launcher, RescanAllAsksAboutTheBlacklist)
{
    for (const bool yes : { false, true })
    {
        // Both passes share one folder. Old lines left in runs.txt would make started[0] belong to
        // the first pass. The folders file does stay, so the second window skips the check of the
        // default folders.
        root.getChildFile("runs.txt").deleteFile();
        finished = false;
        answer = yes;
        questions.clear();
        answerFolders(1);
        pumpUntil([this] { return finished; });
        ASSERT_TRUE(finished);
        // One question per pass, however often the crashing scanner is restarted.
        EXPECT_EQ(questions, juce::StringArray({ "Tarnwick: Clear blacklisted plug-ins?" }));
        const auto started = runs();
        ASSERT_FALSE(started.isEmpty());
        EXPECT_EQ(started[0], yes ? "VST CLEAR_KNOWN CLEAR_BLACKLIST" : "VST CLEAR_KNOWN");
    }
}

TEST(searchPathList, DefaultFoldersStayFirstAndFixed)
{
    PluginSearchPathListComponent list("VST");
    list.setSize(500, 300);
    const auto defaults = PluginSearchPathListComponent::defaultFolders("VST");
    ASSERT_GT(defaults.getNumPaths(), 0);
    // Rows 0 to firstOwn - 1 hold the defaults, so firstOwn is the first row that the user may
    // move or remove.
    const int firstOwn = defaults.getNumPaths();

    // A stored path that lacks a default gets it appended.
    list.setPath(juce::FileSearchPath("/a;/b"));
    EXPECT_EQ(list.getPath().getNumPaths(), 2 + defaults.getNumPaths());
    list.setPath(defaults);   // the path as the launcher starts it
    list.addFolder(juce::File("/x"));
    list.addFolder(juce::File("/y"));
    list.addFolder(juce::File("/x"));   // twice is allowed
    EXPECT_EQ(list.getPath().getNumPaths(), firstOwn + 3);

    list.getListBox().selectRow(0);
    // With a default row selected, buttons 1 to 4 are disabled and only button 0 stays usable.
    for (int b = 1; b < 5; ++b)
        EXPECT_FALSE(list.getButton(b).isEnabled()) << b;
    EXPECT_TRUE(list.getButton(0).isEnabled());
    // Called directly, past the disabled button: the list itself must refuse to remove a default.
    list.removeRow(0);
    EXPECT_EQ(list.getPath().getNumPaths(), firstOwn + 3);

    list.getListBox().selectRow(firstOwn);
    EXPECT_TRUE(list.getButton(1).isEnabled());
    list.moveSelected(-1);   // never above the defaults
    EXPECT_EQ(list.getPath()[firstOwn].getFullPathName(), "/x");
    list.getListBox().selectRow(firstOwn + 2);
    list.moveSelected(1);   // already last
    EXPECT_EQ(list.getPath()[firstOwn + 2].getFullPathName(), "/x");
    // The own rows go from /x, /y, /x to /x, /x, /y, and the selection moves along with its
    // folder.
    list.moveSelected(-1);
    EXPECT_EQ(list.getPath()[firstOwn + 1].getFullPathName(), "/x");
    EXPECT_EQ(list.getListBox().getSelectedRow(), firstOwn + 1);

    // Folders dropped on row 0 land after the defaults, in their order; files are ignored.
    const auto a = scratchFolder("drop-a"), b = scratchFolder("drop-b");
    const auto file = a.getChildFile("plain.txt");
    file.replaceWithText("x");
    // Of the three dropped paths one is a plain file, so the count grows by two, from firstOwn + 3
    // to firstOwn + 5.
    list.dropFolders({ a.getFullPathName(), file.getFullPathName(), b.getFullPathName() }, 0);
    EXPECT_EQ(list.getPath()[firstOwn], a);
    EXPECT_EQ(list.getPath()[firstOwn + 1], b);
    EXPECT_EQ(list.getPath().getNumPaths(), firstOwn + 5);
}
}   // namespace

namespace
{
TEST(doNotUseEditor, HidingInTheDialogReachesTheFileAndTheMenu)
{
    const auto folder = scratchFolder("editor");
    juce::XmlElement root("KNOWNPLUGINS");
    juce::PluginDescription a, b;
    a.name = "Comp";
    a.manufacturerName = "Maker";
    a.fileOrIdentifier = "/p/comp.vst3";
    a.pluginFormatName = "VST3";
    a.uniqueId = a.deprecatedUid = 1;
    b = a;
    b.name = "EQ";
    b.fileOrIdentifier = "/p/eq.vst3";
    b.uniqueId = b.deprecatedUid = 2;
    root.addChildElement(a.createXml().release());
    root.addChildElement(b.createXml().release());
    root.createNewChildElement("BLACKLISTED")->setAttribute("id", "/p/crashed.vst3");
    root.writeTo(folder.getChildFile("VST_plugins_64bit.xml"));
    jKnownPluginList::setFolder(folder);
    jKnownPluginList::reload();

    juce::Component host;
    host.setSize(900, 700);
    auto* editor = jDoNotUseListEditor::show(&host, nullptr);
    ASSERT_EQ(editor->getRows().size(), 3);
    EXPECT_EQ(editor->getTable().getHeader().getNumColumns(true), 7);
    EXPECT_EQ(editor->getTable().getHeader().getColumnName(7), "Full Path");
    // Makes the table create its cell components, which getCellComponent() looks up below. Its
    // arguments are a column id, counted from 1, and a row, counted from 0.
    editor->getTable().updateContent();
    // Sorted by manufacturer: Maker, Maker, Unknown; the blacklisted row has no check box.
    EXPECT_EQ(editor->getRows()[2].name, "Unknown");
    EXPECT_EQ(dynamic_cast<juce::ToggleButton*>(editor->getTable().getCellComponent(1, 2)), nullptr);
    auto* box = dynamic_cast<juce::ToggleButton*>(editor->getTable().getCellComponent(1, 1));
    ASSERT_NE(box, nullptr);
    // Copied before dismiss() deletes the editor and its rows. Reading the name from the row also
    // avoids assuming how two plug-ins of the same maker are ordered.
    const auto hiddenName = editor->getRows()[1].name;
    // The synchronous notification runs the check box's handler before the call returns, so the
    // row is changed before the dialog closes.
    box->setToggleState(true, juce::sendNotificationSync);
    editor->dismiss();   // deletes the dialog

    const auto written = jKnownPluginList::readIgnoreFile();
    ASSERT_NE(written, nullptr);
    ASSERT_EQ(written->getNumChildElements(), 1);
    EXPECT_EQ(written->getChildElement(0)->getStringAttribute("name"), hiddenName);
    const auto entries = jKnownPluginList::getMenuEntries();
    ASSERT_EQ(entries.size(), 1u);
    // Menu text reads like "EQ (VST3)". The added space makes the whole name match, not just the
    // beginning of a longer one.
    EXPECT_FALSE(entries[0].text.startsWith(hiddenName + " "));
}
}   // namespace
