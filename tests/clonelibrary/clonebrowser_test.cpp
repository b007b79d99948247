// The clone browser: its rows by sub-chain, search and sort; the preview half a second after
// a click, choosing by a double click and the restore at a close; import, export and delete on
// a shared folder of the test's own.
#include "common/archive/sharedfolder.h"
#include "tests/support/buildpath.h"
#include "common/clonelibrary/clonebrowser.h"
#include "common/clonelibrary/clonesharing.h"
#include "common/clonelibrary/uploaddialog.h"
#include "common/clones/clonefiles.h"
#include "common/engine/mindlessMessageDialog.h"
#include "tests/clones/clone_fixture.h"
#include "tests/support/loopback_http.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>
#include <chrono>
#include <thread>

namespace juce
{
// Declared by hand, so name, namespace and signature must match the library's own function or the
// tests do not link.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
using clock = std::chrono::steady_clock;

// Handles what is queued and returns as soon as nothing is pending. The limit of 200 stops a
// message that keeps posting another one from holding the test here for good.
void pump()
{
    for (int i = 0; i < 200 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// Pumps messages (timers included) until the condition holds or the time is up.
template <typename F>
bool pumpUntil(F&& condition, int timeoutMs)
{
    const auto end = clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested before the first pump, so one that already holds returns true
    // without any message being handled. The short sleep in the loop leaves time for timers and
    // other threads.
    while (! condition())
    {
        if (clock::now() > end)
            return false;
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The condition never holds, so messages are handled for the whole time. Tests use it to show that
// something does not happen, which needs a wait longer than the delay in question.
void pumpFor(int ms)
{
    pumpUntil([] { return false; }, ms);
}

// A click on a cell (the table model reads nothing of it but the row).
juce::MouseEvent clickOn(juce::Component& c)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c,
                            &c, now, {}, now, 1, false);
}

// Builds the bytes of a clone file around an empty payload, with the given text as its "meta.txt".
// The name, device and type that the tests search and sort by are lines of that text.
clonefixture::Bytes cloneWith(const std::string& meta)
{
    clonefixture::Bytes text(meta.begin(), meta.end());
    return clonefixture::container(clonefixture::payload({}), { { "meta.txt", text } });
}

// One message to the player, in the order sent. The value is kept as text so that it can be
// compared directly.
struct sent
{
    juce::String name, value;
    bool repaint;
};

// Listens in the parent's place and notes the names of the messages, not their arguments. It
// answers every one with an empty value.
struct recorder : genericlistener
{
    juce::StringArray names;
    juce::var say(const juce::String& name, const juce::var&, const juce::var&, const juce::var&) override
    {
        names.add(name);
        return {};
    }
};

// Every test gets a fresh fixture: its own clone folder, a host component for the dialogs and a
// simulated player. That player is just two members, the clone now playing and the list of
// messages received, which link() connects to the browser.
struct CloneBrowser : ::testing::Test
{
    juce::File shared = makeTestFolder("clone-browser");
    juce::Component host;
    recorder parent;
    // A reference is the path below the clones folder, written with backslashes: the file
    // clones/Amps/Blue.tq is Amps\Blue.tq here.
    juce::String playing = "Amps\\Blue.tq";
    std::vector<sent> toPlayer;

    void SetUp() override
    {
        host.setBounds(0, 0, 1200, 800);
        // Devices 0 and 1 appear in the amp browser and device 2 in the one for stomps. The clone
        // default.tq has device 1 and must still be left out, and alpha starts with a small letter
        // to put the sorting to the test.
        put("clones/Amps/Blue.tq", "name = Blue\ndevice = 0\ntype = Clean\namp = Blue Amp\ncab = 2x12");
        put("clones/Amps/alpha.tq", "name = alpha\ndevice = 1\ntype = Crunch\namp = Tweed");
        put("clones/gamma.tq", "name = gamma\ndevice = 0\ntype = Hi-Gain\ncab = Greenback");
        put("clones/Pedals/Fuzz.tq", "name = Fuzz\ndevice = 2\ntype = Fuzz\nstomp = Face");
        put("clones/default.tq", "name = Default\ndevice = 1");
    }
    void TearDown() override
    {
        // A test may have installed a chooser that refers to its local variables. Those are gone
        // by now, so the chooser has to be removed before another test runs.
        setCloneFileChooserForTests({});
        shared.deleteRecursively();
    }

    void put(const juce::String& path, const std::string& meta)
    {
        const auto bytes = cloneWith(meta);
        const auto f = shared.getChildFile(path);
        f.getParentDirectory().createDirectory();
        f.replaceWithData(bytes.data(), bytes.size());
    }

    // Connects the dialog to the simulated player. A "CLONEFILE" message also changes what
    // getValue reports, so after a preview the browser reads the previewed clone as the one
    // playing; the restore test depends on this. The functions hold a pointer to the fixture, so
    // the link must not outlive it.
    clonePlayerLink link(bool stomps)
    {
        clonePlayerLink l;
        l.getValue = [this](const juce::String& name) {
            return name == "CLONEFILE" ? juce::var(playing) : juce::var();
        };
        l.send = [this](const juce::String& name, const juce::var& value, bool repaint) {
            toPlayer.push_back({ name, value.toString(), repaint });
            if (name == "CLONEFILE")
                playing = value.toString();
            return true;
        };
        l.inStomps = stomps;
        return l;
    }

    // An open browser with its list built (the list comes 100 ms after the dialog).
    juce::Component::SafePointer<Q6BelvotrixPresetManager> open(cloneLibrary& library, bool stomps = false)
    {
        // The pointer turns null when the dialog is deleted, which is how the tests notice that it
        // has closed. It does not own the dialog, so a test that leaves it open has to delete it
        // itself.
        juce::Component::SafePointer<Q6BelvotrixPresetManager> d =
            new Q6BelvotrixPresetManager(&host, &parent, nullptr, link(stomps), library);
        EXPECT_EQ(d->browser, nullptr);
        EXPECT_TRUE(pumpUntil([&] { return d != nullptr && d->browser != nullptr; }, 5000));
        return d;
    }

    // Counts the message boxes with exactly this text. A dialog is not a direct child of the host
    // but sits in an overlay, so the search goes through the overlay to reach it. Counting, rather
    // than stopping at the first, also reveals a message shown twice.
    int messagesShowing(const juce::String& text)
    {
        int n = 0;
        for (auto* child : host.getChildren())
            if (auto* overlay = dynamic_cast<jInvisibleComponent*>(child))
                if (auto* m = dynamic_cast<mindlessMessageDialog*>(overlay->getDialog()))
                    n += m->getText() == text ? 1 : 0;
        return n;
    }
};
}   // namespace

TEST_F(CloneBrowser, TheRowsFollowTheSubChainTheSearchAndTheSort)
{
    cloneLibrary library(shared);
    auto amps = open(library);
    auto& model = amps->browser->model;
    // amps and preamps in library order, never pedals nor the player's own default clone
    EXPECT_EQ(model.shownReferences().joinIntoString(" "), "gamma.tq Amps\\alpha.tq Amps\\Blue.tq");
    EXPECT_EQ(amps->browser->table.getNumRows(), 3);
    EXPECT_EQ(amps->browser->table.getName(), "Clone Browser");

    struct searchCase
    {
        const char* text;
        const char* rows;
    };
    // The texts match different fields: "crunch" a type, "GREENBACK" a cab and "blue amp" an amp.
    // Letter case does not count, a text without a match leaves no rows, and an empty one brings
    // them all back in library order.
    for (const auto& c : { searchCase { "crunch", "Amps\\alpha.tq" }, searchCase { "GREENBACK", "gamma.tq" },
                           searchCase { "blue amp", "Amps\\Blue.tq" }, searchCase { "nothing", "" },
                           searchCase { "", "gamma.tq Amps\\alpha.tq Amps\\Blue.tq" } })
    {
        // The flag asks the field to report the change; the pump lets that report arrive before
        // the rows are read.
        amps->titleBar->searchField.setText(c.text, true);
        pump();
        EXPECT_EQ(model.shownReferences().joinIntoString(" "), c.rows) << c.text;
    }

    // names compared without letter case, forwards and backwards
    model.sortOrderChanged(1, true);
    // By plain character codes Blue would come before alpha, since 'B' is 66 and 'a' is 97.
    EXPECT_EQ(model.shownReferences().joinIntoString(" "), "Amps\\alpha.tq Amps\\Blue.tq gamma.tq");
    model.sortOrderChanged(1, false);
    EXPECT_EQ(model.shownReferences().joinIntoString(" "), "gamma.tq Amps\\Blue.tq Amps\\alpha.tq");
    model.sortOrderChanged(2, true);   // Clean, Crunch, Hi-Gain
    EXPECT_EQ(model.shownReferences().joinIntoString(" "), "Amps\\Blue.tq Amps\\alpha.tq gamma.tq");
    delete amps.getComponent();

    auto stomps = open(library, true);
    EXPECT_EQ(stomps->browser->model.shownReferences().joinIntoString(" "), "Pedals\\Fuzz.tq");
    delete stomps.getComponent();
}

TEST_F(CloneBrowser, AClickPreviewsAfterHalfASecondAndACloseRestoresTheCloneOfBefore)
{
    cloneLibrary library(shared);
    auto d = open(library);
    auto& model = d->browser->model;
    const auto event = clickOn(d->browser->table);
    const auto start = clock::now();
    // Rows are counted in library order here: 0 is gamma.tq, 1 is Amps\alpha.tq and 2 is
    // Amps\Blue.tq.
    model.cellClicked(0, 1, event);   // gamma.tq
    // the preview waits out the double-click time (400 ms, the timer 500 ms: the framework's
    // timer may fire some tens of milliseconds early); a loaded machine may bring it later
    ASSERT_TRUE(pumpUntil([&] { return ! toPlayer.empty(); }, 5000));
    EXPECT_GE(clock::now() - start, std::chrono::milliseconds(400)) << "a preview before the double-click time";
    EXPECT_EQ(toPlayer[0].name, "CLONEFILE");
    EXPECT_EQ(toPlayer[0].value, "gamma.tq");
    EXPECT_FALSE(toPlayer[0].repaint);
    EXPECT_EQ(d->previewRestoreClone, "Amps\\Blue.tq");

    // a second preview keeps the clone of before the first
    model.cellClicked(1, 1, event);
    ASSERT_TRUE(pumpUntil([&] { return toPlayer.size() == 2; }, 5000));
    EXPECT_EQ(playing, "Amps\\alpha.tq");
    // The player reports gamma.tq at this point. Taking the clone to restore anew at each preview
    // would therefore bring back a preview instead of the clone the user started with.
    EXPECT_EQ(d->previewRestoreClone, "Amps\\Blue.tq");

    // a click that goes stale (the rows changed) previews nothing
    model.cellClicked(2, 1, event);
    // The search arrives before the preview timer has run out and leaves one row, so the clicked
    // row 2 no longer exists when the timer fires.
    d->titleBar->searchField.setText("crunch", true);
    // Must stay longer than the 500 ms of the preview timer, or the unchanged count below would
    // prove nothing.
    pumpFor(700);
    EXPECT_EQ(toPlayer.size(), 2u);

    // closing without a choice plays the clone of before again
    d->getButtonRow()->getButton(0)->triggerClick();
    // The click is only posted, so the dialog closes while messages are pumped, and the pointer
    // turning null marks the end.
    ASSERT_TRUE(pumpUntil([&] { return d == nullptr; }, 5000));
    EXPECT_EQ(playing, "Amps\\Blue.tq");
    EXPECT_TRUE(parent.names.contains("Done"));
}

TEST_F(CloneBrowser, ADoubleClickChoosesClosesAndNoPreviewFollows)
{
    cloneLibrary library(shared);
    auto d = open(library);
    auto& model = d->browser->model;
    const auto event = clickOn(d->browser->table);
    model.cellClicked(2, 1, event);
    // The dialog is deleted inside this call. The model and the component behind the event go with
    // it, so neither may be used from here on.
    model.cellDoubleClicked(2, 1, event);
    EXPECT_EQ(d, nullptr);
    // The clone goes out first and its skin second. Blue was already playing, yet the choice still
    // sends it.
    ASSERT_EQ(toPlayer.size(), 2u);
    EXPECT_EQ(toPlayer[0].name, "CLONEFILE");
    EXPECT_EQ(toPlayer[0].value, "Amps\\Blue.tq");
    EXPECT_EQ(toPlayer[1].name, "load skin");
    EXPECT_EQ(toPlayer[1].value, "amp_skin_unknown.png");
    EXPECT_TRUE(toPlayer[1].repaint);
    EXPECT_EQ(parent.names.joinIntoString(","), "Done");
    // Long enough for the timer started by the single click to have fired, had it outlived the
    // dialog.
    pumpFor(700);
    EXPECT_EQ(toPlayer.size(), 2u);

    // a preview still posted when the choice closes the dialog never overrides the choice
    auto again = open(library);
    // No messages are handled between the two calls, so a posted preview would only be delivered
    // by the pump below, after the choice has been made.
    again->say("preview_clone", "gamma.tq", {}, {});
    again->say("load_clone", "Amps\\alpha.tq", {}, {});
    pump();
    EXPECT_EQ(playing, "Amps\\alpha.tq");

    // a reference the library does not know sends only an empty skin
    toPlayer.clear();
    auto third = open(library);
    third->say("load_clone", "nowhere.tq", {}, {});
    // The clone itself is not sent, so the player keeps the one it had.
    ASSERT_EQ(toPlayer.size(), 1u);
    EXPECT_EQ(toPlayer[0].name, "load skin");
    EXPECT_EQ(toPlayer[0].value, "");
}

TEST_F(CloneBrowser, ImportExportAndDeleteWorkOnTheCloneFolder)
{
    cloneLibrary library(shared);
    auto d = open(library);
    const auto outside = makeTestFolder("clone-browser-outside");
    // Three kinds of import: a valid clone, a file that is no clone at all, and a valid clone
    // whose file name is already taken in the clone folder.
    const auto good = outside.getChildFile("New.tq"), bad = outside.getChildFile("Broken.tq"),
               same = outside.getChildFile("gamma.tq");
    const auto newBytes = cloneWith("name = New\ndevice = 0"), sameBytes = cloneWith("name = gamma two\ndevice = 0");
    good.replaceWithData(newBytes.data(), newBytes.size());
    bad.replaceWithText("not a clone");
    same.replaceWithData(sameBytes.data(), sameBytes.size());
    const auto gammaBefore = shared.getChildFile("clones/gamma.tq").loadFileAsString();

    std::vector<cloneFileRequest> requests;
    juce::StringArray answer;
    // The chooser reads the answer by reference, so the test can set a new one before each
    // request. The posted call takes a copy, because it runs after the chooser has returned.
    setCloneFileChooserForTests([&](const cloneFileRequest& r, std::function<void(const juce::StringArray&)> then) {
        requests.push_back(r);
        // the choice arrives later, on the message thread
        juce::MessageManager::callAsync([then, answer] { then(answer); });
    });

    answer = { good.getFullPathName(), bad.getFullPathName(), "", same.getFullPathName() };
    d->titleBar->importButton->triggerClick();
    // This wait ends with the first file of the answer; the pump after it handles what is still
    // queued before the results are checked.
    ASSERT_TRUE(pumpUntil([&] { return shared.getChildFile("clones/New.tq").existsAsFile(); }, 5000));
    pump();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Please select clone files to import");
    EXPECT_EQ(requests[0].patterns, "*.tq;*.sc");
    EXPECT_TRUE(requests[0].multiple);
    EXPECT_FALSE(requests[0].save);
    // Exactly one message: the broken file causes it, while the empty path in the answer is passed
    // over without one. Neither keeps the file after it from being imported.
    EXPECT_EQ(messagesShowing("The clone file appears to be invalid. Cannot import clone."), 1);
    EXPECT_FALSE(shared.getChildFile("clones/Broken.tq").exists());
    // a clone of the same name is kept; the import lands beside it
    EXPECT_EQ(shared.getChildFile("clones/gamma.tq").loadFileAsString(), gammaBefore);
    EXPECT_TRUE(shared.getChildFile("clones/gamma (2).tq").existsAsFile());
    // The folder of the import is remembered; the export below starts there, with the clone's own
    // file name added.
    EXPECT_EQ(d->lastFolder.getFullPathName(), outside.getFullPathName());
    EXPECT_TRUE(d->browser->model.shownReferences().contains("New.tq"));

    // export: the chosen name gets the extension; a super clone's is ".sc"
    answer = { outside.getChildFile("Exported").getFullPathName() };
    // The third argument tells whether a super clone is wanted. With false the chosen name
    // "Exported" becomes "Exported.tq"; with true the request further down offers ".sc".
    d->say("export_clone", "Amps\\Blue.tq", false, {});
    ASSERT_TRUE(pumpUntil([&] { return outside.getChildFile("Exported.tq").existsAsFile(); }, 5000));
    EXPECT_EQ(requests.back().title, "Please select a folder");
    EXPECT_TRUE(requests.back().save);
    EXPECT_EQ(requests.back().start.getFullPathName(), outside.getChildFile("Blue.tq").getFullPathName());
    juce::MemoryBlock exported, original;
    outside.getChildFile("Exported.tq").loadFileAsData(exported);
    shared.getChildFile("clones/Amps/Blue.tq").loadFileAsData(original);
    // The export is a byte for byte copy of the clone file, not a newly written one.
    EXPECT_EQ(exported, original);
    d->say("export_clone", "Amps\\Blue.tq", true, {});
    pump();
    EXPECT_EQ(requests.back().defaultExtension, ".sc");

    // delete: a clone file inside the clone folders goes; a reference that leads outside them never
    const auto victim = outside.getChildFile("Victim.tq");
    victim.replaceWithData(newBytes.data(), newBytes.size());
    // One reference is a full path. The other climbs from the clones folder to the shared folder,
    // then to the one above it, and goes down again into the outside folder.
    for (const auto& reference :
         { victim.getFullPathName(), juce::String("..\\..\\") + outside.getFileName() + "\\Victim.tq" })
        d->say("delete_clone", reference, {}, {});
    EXPECT_TRUE(victim.existsAsFile());
    d->say("delete_clone", "Amps\\alpha.tq", {}, {});
    EXPECT_FALSE(shared.getChildFile("clones/Amps/alpha.tq").exists());
    EXPECT_TRUE(d->browser->model.shownReferences().contains("Amps\\alpha.tq"))
        << "the row that asked is still in its click: the list is rebuilt after it";
    pump();
    EXPECT_FALSE(d->browser->model.shownReferences().contains("Amps\\alpha.tq"));
    delete d.getComponent();
    outside.deleteRecursively();
}

TEST_F(CloneBrowser, TheFunctionsColumnAsksBeforeDeletingAndRefusesReadOnlyClones)
{
    cloneLibrary library(shared);
    auto d = open(library);
    cloneCacheContents record;
    ASSERT_TRUE(library.findClone("gamma.tq", record));
    CloneFunctionsColumn column(&host, d.getComponent(), nullptr, record, shared);
    EXPECT_TRUE(column.deleteButton->isEnabled());
    EXPECT_TRUE(column.uploadButton->isEnabled());
    EXPECT_EQ(column.exportButton->getTooltip(),
              "Export this Clone (you can add this to your Moldaven device via USB Transfer)");

    // the question, then its answer deletes
    const int open = jpseudomodaldialog::getNumOpen();
    column.deleteButton->triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return jpseudomodaldialog::getNumOpen() == open + 1; }, 5000));
    EXPECT_TRUE(shared.getChildFile("clones/gamma.tq").existsAsFile());
    // Gives the answer directly instead of pressing a button in the dialog. The file must be gone
    // when the call returns, as no messages are pumped before the check.
    column.say("delete_confirm", {}, {}, {});
    EXPECT_FALSE(shared.getChildFile("clones/gamma.tq").exists());

    auto readOnly = record;
    readOnly.bIsReadOnly = true;
    readOnly.cCompositedPath = "Pack.sa@X.tq";
    column.setClone(readOnly);
    EXPECT_FALSE(column.deleteButton->isEnabled());
    EXPECT_FALSE(column.editButton->isEnabled());
    EXPECT_FALSE(column.uploadButton->isEnabled());
    // Calls the handler itself, since the button is disabled by now. The refusal therefore has to
    // come from the handler as well, not just from the greyed button.
    column.buttonClicked(column.deleteButton.get());
    EXPECT_EQ(messagesShowing("Cannot delete a read-only clone"), 1);
    delete d.getComponent();
}

// The upload button asks the service and the artist profile first; each failure has its
// message and opens nothing, a complete profile opens the upload form.
TEST_F(CloneBrowser, TheUploadButtonChecksTheServiceAndTheProfileFirst)
{
    cloneLibrary library(shared);
    cloneCacheContents record;
    ASSERT_TRUE(library.findClone("gamma.tq", record));
    struct uploadCase
    {
        int healthStatus;
        const char* profile;
        const char* message;   // null: the upload form opens
    };
    // The cases follow the order of the checks: the service fails, the service answers but the
    // profile is empty, and both are in order. Since the first case has an empty profile too, its
    // message also shows that the service is asked first.
    for (const auto& c :
         { uploadCase { 500, "{}",
                        "Couldn't reach Moldaven Cloud server, check your internet connection and try again" },
           uploadCase { 200, "{}", "No response from server when fetching your profile info, please try again." },
           uploadCase { 200, R"({"artist":{"display_name":"Ann","id":"a-7"}})", nullptr } })
    {
        SCOPED_TRACE(c.healthStatus);
        loopbackHttpServer server([&](const httpRecord& r) {
            httpReply reply;
            reply.status = r.path.endsWith("/health") ? c.healthStatus : 200;
            reply.body = r.path.endsWith("/artists/me") ? juce::String(c.profile) : juce::String("{}");
            return reply;
        });
        ASSERT_TRUE(server.isListening());
        // The client is shared by all columns, so it is set before the button is used and taken
        // away at the end of the case, when its server is about to go.
        CloneFunctionsColumn::setSharingClientForTests(std::make_shared<const cloneSharingClient>(server.base()));
        recorder listener;
        CloneFunctionsColumn column(&host, &listener, nullptr, record, shared);
        // The outcome is read right after this call with no pumping, so the requests have to be
        // finished before it returns.
        column.buttonClicked(column.uploadButton.get());
        int forms = 0;
        for (auto* child : host.getChildren())
            if (auto* overlay = dynamic_cast<jInvisibleComponent*>(child))
                forms += dynamic_cast<BelvotrixUploadModal*>(overlay->getDialog()) != nullptr ? 1 : 0;
        if (c.message != nullptr)
        {
            EXPECT_EQ(messagesShowing(c.message), 1);
            EXPECT_EQ(forms, 0);
        }
        else
            EXPECT_EQ(forms, 1);
        CloneFunctionsColumn::setSharingClientForTests({});
        // Removes this case's message or form, so the next case starts counting from zero.
        host.deleteAllChildren();
    }
}

TEST_F(CloneBrowser, TheOpenBrowserDrawsItsRowsForReview)
{
    cloneLibrary library(shared);
    auto d = open(library);
    auto& table = d->browser->table;
    d->browser->model.sortOrderChanged(1, true);
    d->browser->resized();
    // Sorted by name the rows are alpha, Blue and gamma, so this selects Blue. Row 0 stays
    // unselected for the colour check below.
    table.selectRow(1);
    EXPECT_EQ(table.getHeader().getNumColumns(true), 6);
    // The first column takes 42 percent of the browser's width, cut to a whole number: a width of
    // 1000 gives 420.
    EXPECT_EQ(table.getHeader().getColumnWidth(1), static_cast<int>(0.42 * d->browser->getWidth()));
    const auto shot = host.createComponentSnapshot(host.getLocalBounds());
    // the browser's background, the even rows and the selected row's outline
    const auto b = d->browser->getBoundsInParent().translated(d->getX(), d->getY());
    // The snapshot is of the host, so the browser's bounds were moved by the dialog's position
    // first. This point near the lower right corner has to stay clear of the rows.
    EXPECT_EQ(shot.getPixelAt(b.getRight() - 3, b.getBottom() - 3).getARGB(), 0xFF13131cu);
    const int headerBottom = b.getY() + table.getHeaderHeight();
    const int rowHeight = table.getRowHeight();
    // The point lies 20 pixels below the middle of row 0, so it stays in that row only while rows
    // are more than 40 pixels high. The mask drops the alpha value.
    EXPECT_EQ(shot.getPixelAt(b.getX() + b.getWidth() / 2, headerBottom + rowHeight / 2 + 20).getARGB() & 0xFFFFFF,
              0x222226u);
    bool outline = false;
    // Looks at six pixel lines around the top edge of row 1, from two above it to three below, so
    // the outline need not sit on one exact line.
    for (int y = headerBottom + rowHeight - 2; y < headerBottom + rowHeight + 4; ++y)
        outline = outline || shot.getPixelAt(b.getX() + b.getWidth() / 2, y).getARGB() == 0xFF08D8B0u;
    EXPECT_TRUE(outline);
    const auto folder = juce::File(TW_CLONE_SCREENSHOT_DIR);
    folder.createDirectory();
    juce::FileOutputStream out(folder.getChildFile("clone_browser.png"));
    // A file stream opens an existing file at its end. Going back to the start and truncating
    // replaces an earlier picture instead of adding to it.
    out.setPosition(0);
    out.truncate();
    EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(shot, out));
    delete d.getComponent();
}

namespace
{
// White pixels in a button's area of a snapshot: the icons are drawn white.
int whitePixels(const juce::Image& shot, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = shot.getPixelAt(x, y);
            // A pixel counts when it is more than half opaque and nearly white, which takes in the
            // softer edges of an icon. One outside the image reads as transparent and adds
            // nothing.
            n += c.getAlpha() > 128 && c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200 ? 1 : 0;
        }
    return n;
}
}   // namespace

// The shipped GUI archive carries the browser's icons: each button draws its icon in white;
// without the archive the same buttons draw nothing.
TEST_F(CloneBrowser, TheButtonsDrawTheShippedIcons)
{
    // The archive has to be set up before it can be fetched on the next line.
    ASSERT_TRUE(setupResourceArchive()) << "the build's shared folder";
    auto* gui = getGuiArchive();
    ASSERT_NE(gui, nullptr);
    cloneLibrary library(shared);
    cloneCacheContents record;
    ASSERT_TRUE(library.findClone("gamma.tq", record));
    // The second pass, without an archive, is the control: it shows that the white pixels of the
    // first pass come from the icons and not from the buttons' own drawing.
    for (jSimpleArchive* archive : { gui, static_cast<jSimpleArchive*>(nullptr) })
    {
        SCOPED_TRACE(archive != nullptr ? "with the archive" : "without");
        CloneFunctionsColumn column(&host, &parent, archive, record, shared);
        column.setBounds(0, 0, 200, 40);
        const auto shot = column.createComponentSnapshot(column.getLocalBounds(), true, 1.0f);
        for (auto* b : { column.editButton.get(), column.deleteButton.get(), column.exportButton.get(),
                         column.uploadButton.get() })
        {
            SCOPED_TRACE(b->getTooltip());
            // An empty area holds no white pixels, so without this check a button that was never
            // laid out would pass the second pass.
            ASSERT_FALSE(b->getBounds().isEmpty());
            if (archive != nullptr)
                EXPECT_GT(whitePixels(shot, b->getBounds()), 4);
            else
                EXPECT_EQ(whitePixels(shot, b->getBounds()), 0);
        }
        Q6BelvotrixPresetManagerTitleBar bar(&parent, archive);
        bar.setBounds(0, 0, 900, 50);
        const auto barShot = bar.createComponentSnapshot(bar.getLocalBounds(), true, 1.0f);
        // Only the left three tenths are counted, 30 pixels of a button 100 wide, because the
        // white caption would otherwise be taken for an icon. The minimum of one pixel keeps the
        // area from being empty.
        const auto& import = *bar.importButton;
        // the icon sits in the left part of the button, the white caption to its right
        const auto iconArea = import.getBounds().withWidth(juce::jmax(1, import.getWidth() * 3 / 10));
        if (archive != nullptr)
            EXPECT_GT(whitePixels(barShot, iconArea), 4);
        else
            EXPECT_EQ(whitePixels(barShot, iconArea), 0);
    }
}
