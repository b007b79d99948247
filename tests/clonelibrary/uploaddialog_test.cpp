// The clone upload form: what it opens with (type boxes, genres, year), the year's limits,
// the Upload button's visibility, and an upload against a server the test starts.
#include "common/clonelibrary/uploaddialog.h"
#include "tests/clones/clone_fixture.h"
#include "tests/support/loopback_http.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
// Same idea as a message loop with an end: at most 200 messages, fewer if the queue runs dry
// first.
void pump()
{
    for (int i = 0; i < 200 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// An address the client refuses without a request: the form falls back on its own lists.
std::shared_ptr<const cloneSharingClient> offline()
{
    return std::make_shared<const cloneSharingClient>("http://offline.example");
}

struct UploadForm : ::testing::Test
{
    juce::File shared = makeTestFolder("clone-upload-form");
    juce::Component host;
    void SetUp() override { host.setBounds(0, 0, 1200, 900); }
    // The order matters: an upload may outlive its dialog and still need the clone file, so the
    // uploads finish first, then the messages they left are delivered, and only then does the
    // folder go.
    void TearDown() override
    {
        BelvotrixUploadModal::waitForUploads(20000);
        pump();
        shared.deleteRecursively();
    }
    // Filled in by hand with no file behind it, which is enough to open the form. The test that
    // uploads has to create clones/Blue.tq itself.
    cloneCacheContents record(int device, const juce::String& type)
    {
        cloneCacheContents r;
        r.cName = "Blue";
        r.cCompositedPath = "Blue.tq";
        r.iDeviceType = device;
        r.cType = type;
        return r;
    }
};
}   // namespace

TEST_F(UploadForm, ItOpensWithTheBoxesTheCloneCallsFor)
{
    // Device 2 brings up the pedal box instead of the amp box. The Super clone selects id 4 and
    // locks the clone type, so the user can't change it.
    const struct
    {
        int device;
        const char* type;
        int cloneTypeId;
        bool pedalBox, enabled;
    } cases[] = { { 0, "Clean", 1, false, true },
                  { 2, "Pedal", 3, true, true },
                  { 1, "Super clone", 4, false, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        juce::Component::SafePointer<BelvotrixUploadModal> dialog =
            new BelvotrixUploadModal(&host, nullptr, nullptr, record(c.device, c.type), shared, offline());
        pump();   // the boxes' selections arrive as messages
        auto& page = dialog->getPage();
        EXPECT_EQ(page.cloneTypeBox.box->getSelectedId(), c.cloneTypeId);
        // The two type boxes share one condition, so exactly one of them shows in each case.
        EXPECT_EQ(page.pedalTypeBox.isVisible(), c.pedalBox);
        EXPECT_EQ(page.ampTypeBox.isVisible(), ! c.pedalBox);
        EXPECT_EQ(page.cloneTypeBox.box->isEnabled(), c.enabled);
        EXPECT_EQ(page.nameField.editor.getText(), "Blue");
        EXPECT_EQ(page.yearField.editor.getText(), juce::String(juce::Time::getCurrentTime().getYear()));
        EXPECT_EQ(page.genreBox.box->getNumItems(), 36);   // no service: the built-in genres
        EXPECT_EQ(page.genreBox.box->getText(), "Acoustic");
        // Deleted inside the loop, so the next case opens on a host with no form left over.
        delete dialog.getComponent();
    }
}

TEST_F(UploadForm, TheYearStaysWithin1900And2100AndAnEmptyNameHidesUpload)
{
    juce::Component::SafePointer<BelvotrixUploadModal> dialog =
        new BelvotrixUploadModal(&host, nullptr, nullptr, record(0, "Clean"), shared, offline());
    auto& year = dialog->getPage().yearField.editor;
    const struct
    {
        // A year of four digits is pulled to the nearer limit: 1850 becomes 1900 and 2500 becomes
        // 2100. "199" is below 1900 but stays, since it may be a year half typed. "19a7" loses its
        // letter and is then such a short text too.
        const char* typed;
        const char* shown;
    } cases[] = { { "1850", "1900" }, { "2500", "2100" }, { "199", "199" }, { "1977", "1977" }, { "19a7", "197" } };
    for (const auto& c : cases)
    {
        year.clear();
        // insertTextAtCaret passes the text through the editor's input filter as typing does;
        // setText would go around it. The clear before it makes each case start from an empty
        // field.
        year.insertTextAtCaret(c.typed);
        pump();   // the text-change callback arrives as a message
        EXPECT_EQ(year.getText(), c.shown) << c.typed;
    }
    auto* upload = dialog->getButtonRow()->getButton(0);
    EXPECT_TRUE(upload->isVisible());
    auto& name = dialog->getPage().nameField.editor;
    // The true asks for a change notification; without it the form would not hear of the empty
    // name.
    name.setText("", true);
    pump();
    EXPECT_FALSE(upload->isVisible());
    name.setText("B", true);
    pump();
    EXPECT_TRUE(upload->isVisible());
    delete dialog.getComponent();
}

TEST_F(UploadForm, UploadSendsTheFormWithTheArtistAndTellsTheOutcome)
{
    const auto clone = shared.getChildFile("clones/Blue.tq");
    clone.getParentDirectory().createDirectory();
    ASSERT_TRUE(clone.replaceWithText("clone bytes"));
    // Declared before the server because the handler holds it by reference: the address is known
    // only once the server runs, and the upload target's reply has to contain it. It is filled in
    // before the form sends its first request.
    juce::String base;
    loopbackHttpServer server([&](const httpRecord& r) -> httpReply {
        if (r.path == "/moldaven/v3/genres")
            return { 200, R"({"genres":{"guitar":[{"name":"Shoegaze"},{"name":"Rock"}]}})" };
        if (r.path == "/moldaven/v2/artists/me")
            return { 200, R"({"artist":{"display_name":"Ann","id":"a-7"}})" };
        // The target points back to this server, so the file transfer arrives at /bucket below.
        if (r.path == "/v1/file_upload_targets")
            return { 200, R"({"target":{"key":"k","url":")" + base + R"(/bucket","file_field":"file"}})" };
        if (r.path == "/bucket")
            return { 204, "" };
        // Any path not named above also gets this reply, so a wrong address would not fail by
        // itself; the record's contents checked below have to show it.
        return { 201, R"({"amp_clone":{}})" };
    });
    base = server.base();
    // The token belongs to the class and not to one dialog, so it is set before the form opens and
    // has to be emptied again for the tests that follow.
    BelvotrixUploadModal::setAccessToken("tok");
    juce::Component::SafePointer<BelvotrixUploadModal> dialog = new BelvotrixUploadModal(
        &host, nullptr, nullptr, record(2, "Pedal"), shared, std::make_shared<const cloneSharingClient>(base));
    pump();
    auto& page = dialog->getPage();
    EXPECT_EQ(page.genreBox.box->getNumItems(), 2);   // the service's genres
    // Ids follow the order of the service's list: 2 is "Rock", which the record must carry further
    // down.
    page.genreBox.box->setSelectedId(2, juce::sendNotification);
    page.pedalTypeBox.box->setSelectedId(3, juce::sendNotification);
    page.descriptionField.editor.setText("fuzzy", false);
    // Counted while the form is still up. The form closes and the message about the outcome opens,
    // so the count must end where it began.
    const int openBefore = jpseudomodaldialog::getNumOpen();
    dialog->getButtonRow()->getButton(0)->triggerClick();
    pump();
    // The form is already gone before the test waits, so the upload can't lean on the dialog that
    // started it.
    EXPECT_EQ(dialog, nullptr);
    ASSERT_TRUE(BelvotrixUploadModal::waitForUploads(20000));
    pump();
    BelvotrixUploadModal::setAccessToken({});
    const auto seen = server.records();
    // An ASSERT, because seen[4] below would read past the end if a request were missing.
    ASSERT_EQ(seen.size(), 5u);   // genres, artist, target, transfer, record
    const auto clone3 = juce::JSON::parse(seen[4].bodyText())["amp_clone"];
    // For a pedal both the clone type and the amp type say stomp; only the stomp type comes from
    // the box, where id 3 is fuzz.
    EXPECT_EQ(clone3["clone_type"].toString(), "AMP_CLONE_TYPE_STOMP");
    EXPECT_EQ(clone3["amp_type"].toString(), "AMP_TYPE_STOMP");
    EXPECT_EQ(clone3["stomp_type"].toString(), "STOMP_TYPE_FUZZ");
    EXPECT_EQ(clone3["genre"].toString(), "Rock");
    EXPECT_EQ(clone3["description"].toString(), "fuzzy");
    // The name is the display_name of the artist reply, which shows that the artist was fetched
    // before the record was sent.
    EXPECT_EQ(clone3["created_by"]["name"].toString(), "Ann");
    EXPECT_EQ(clone3["created_by"]["id"].toString(), "a-7");
    // the outcome is told over the host once the upload is done
    EXPECT_EQ(jpseudomodaldialog::getNumOpen(), openBefore);
    EXPECT_EQ(BelvotrixUploadModal::uploadStateText(4), "Clone Uploaded Succesfully");
}

TEST(UploadFormTexts, EveryStateHasItsMessage)
{
    // States 1 and 3 share one text, and 0 stands for a state with no message of its own.
    const struct
    {
        int state;
        const char* text;
    } cases[] = { { -1, "Clone Upload Failed: Reason; couldn't find file to upload" },
                  { 1, "Clone Upload Failed: Reason; Failure during upload of Clone File" },
                  { 3, "Clone Upload Failed: Reason; Failure during upload of Clone File" },
                  { 4, "Clone Uploaded Succesfully" },
                  { 0, "Unknown Upload State" } };
    for (const auto& c : cases)
        EXPECT_EQ(BelvotrixUploadModal::uploadStateText(c.state), c.text) << c.state;
}
