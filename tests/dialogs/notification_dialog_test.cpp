/*
 * Checks both routes a notification can take to the screen. On the message thread
 * showNotificationMessage builds its dialog over the editor at once; from a worker the text joins
 * a pending list and a command is posted, which drainingEditor answers by showing one text. The
 * list is not tied to an editor and outlives it, and the tests compare its exact count, so a test
 * has to leave it empty for the next one. Worker threads are joined before pumpDialogMessages
 * runs, which fixes the order of the texts. The last test enters through jcEngine::notifyUser
 * instead.
 */
#include "tests/dialogs/dialogTestSupport.h"
#include "common/archive/attention.h"
#include "common/archive/jSimpleArchive.h"
#include "common/engine/jcEngine.h"
#include "common/engine/mindlessMessageDialog.h"
#include "common/engine/notifications.h"
#include <thread>

namespace
{
// The editor's side of command message 998, as the main window handles it.
struct drainingEditor : juce::Component, jEngineEditor
{
    drainingEditor() { setBounds(0, 0, 800, 600); }
    void rebuildChainViews() override {}
    void startRebuildTimer() override {}
    bool isForChain(int, int) override { return false; }
    int getGigModeState() override { return 0; }
    void openProfilingProgress(const juce::String&, const juce::String&, const juce::String&, bool) override {}
    // One command shows at most one text. The result is ignored because showPendingNotification
    // itself asks for another round while texts remain.
    void handleCommandMessage(int id) override
    {
        if (id == notificationCommandId)
            showPendingNotification(*this);
    }

    // Searches afresh on each call, so closed dialogs drop out of the result. The pointers are
    // plain ones and dangle once a dialog closes.
    juce::Array<mindlessMessageDialog*> messages()
    {
        juce::Array<mindlessMessageDialog*> out;
        for (auto* d : dialogsOver(*this))
            if (auto* m = dynamic_cast<mindlessMessageDialog*>(d))
                out.add(m);
        return out;
    }
};

// Collects the messages of attention requests, which is where notifyUser turns when no editor is
// showing. The answer callback is left uncalled.
struct attentionRecorder
{
    attentionRecorder()
    {
        setAttentionTestHook([this](const jAttentionRequest& r, std::function<void(bool)>) { shown.add(r.message); });
    }
    // The installed hook captures this, so it has to be replaced before the recorder goes; a later
    // request would otherwise write into a dead object.
    ~attentionRecorder()
    {
        setAttentionTestHook([](const jAttentionRequest&, std::function<void(bool)>) {});
    }
    juce::StringArray shown;
};
} // namespace

TEST(NotificationDialog, ContentSizeFollowsTheTextWidth)
{
    struct sizeCase
    {
        double textWidth, fontHeight, scale;
        juce::Point<int> expected;
    };
    // The rows fit a width of 300 x scale + 40 and a height of trunc(font height x (text width /
    // (300 x scale) + 2)) x scale + 40. For the first: 150 / 300 + 2 = 2.5 lines, 37.5 cut to 37,
    // plus 40 gives 77.
    for (const auto& c : { sizeCase { 150.0, 15.0, 1.0, { 340, 77 } },      // 15 x 2.5 = 37.5
                           sizeCase { 0.0, 15.0, 1.0, { 340, 70 } },
                           sizeCase { 900.0, 15.0, 1.0, { 340, 115 } },    // five lines
                           sizeCase { 600.0, 30.0, 2.0, { 640, 220 } } })  // trunc(90) x 2 + 40
        EXPECT_EQ(mindlessMessageDialog::contentSizeFor(c.textWidth, c.fontHeight, c.scale), c.expected)
            << c.textWidth << " " << c.scale;
}

TEST(NotificationDialog, OnTheMessageThreadADialogOpensOverTheParent)
{
    drainingEditor editor;
    setGuiScaling(&editor, 2.0);
    showNotificationMessage(&editor, "Preset damaged", {}, nullptr);
    showNotificationMessage(&editor, "With a title", "Own title", nullptr);
    const auto shown = editor.messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0]->getText(), "Preset damaged");
    EXPECT_EQ(shown[0]->getTitleStrip()->getTitle(), "Notification message");
    EXPECT_EQ(shown[1]->getTitleStrip()->getTitle(), "Own title");
    ASSERT_EQ(shown[0]->getButtonRow()->getNumButtons(), 1);
    EXPECT_EQ(shown[0]->getButtonRow()->getButton(0)->getButtonText(), "OK");

    // without an archive the host's scale lays it out
    EXPECT_FLOAT_EQ(shown[0]->getTextScale(), 2.0f);
    // 30 is the unscaled font height of 15 times the host's scale of 2, so the text is measured at
    // the size it is drawn.
    const juce::Font font(30.0f);
    const auto expected = mindlessMessageDialog::contentSizeFor(font.getStringWidthFloat("Preset damaged"), 30.0, 2.0);
    EXPECT_EQ(shown[0]->getWidth(), expected.x);
    EXPECT_EQ(shown[0]->getHeight(), expected.y);
    // Centred over the editor, whose half width is 400: a dialog 640 wide starts at 80.
    EXPECT_EQ(shown[0]->getX(), 400 - expected.x / 2);
}

TEST(NotificationDialog, TheArchiveScaleWinsOverTheHostScale)
{
    drainingEditor editor;
    jSimpleArchive archive;
    archive.setGuiScale(1.5);
    showNotificationMessage(&editor, "scaled", {}, &archive);
    ASSERT_EQ(editor.messages().size(), 1);
    EXPECT_FLOAT_EQ(editor.messages()[0]->getTextScale(), 1.5f);
    // 300 x 1.5 = 450 for the text, and the 40 of margin does not scale.
    EXPECT_EQ(editor.messages()[0]->getWidth(), 450 + 40);
}

TEST(NotificationDialog, OkOrTheOverlayClosesIt)
{
    drainingEditor editor;
    showNotificationMessage(&editor, "one", {}, nullptr);
    showNotificationMessage(&editor, "two", {}, nullptr);
    auto shown = editor.messages();
    ASSERT_EQ(shown.size(), 2);
    // Closing deletes the dialogs, so they are watched through safe pointers; the raw ones in
    // shown must not be used after the click.
    juce::Component::SafePointer<mindlessMessageDialog> first = shown[0], second = shown[1];
    // triggerClick only posts the click, so the dialog is still there until the messages are
    // pumped. The overlay's mouseDown below closes its dialog within the call.
    second->getButtonRow()->getButton(0)->triggerClick();
    pumpDialogMessages();
    EXPECT_EQ(second, nullptr);
    ASSERT_NE(first, nullptr);
    auto* overlay = first->getOverlay();
    overlay->mouseDown(mouseAt(*overlay, { 1.0f, 1.0f }));
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(editor.getNumChildComponents(), 0);
}

TEST(NotificationDialog, TextsFromAWorkerOpenOneDialogEachInOrder)
{
    drainingEditor editor;
    std::thread worker([&] {
        // The pending list carries the text alone, so this title is lost and the strip shows the
        // default one.
        showNotificationMessage(&editor, "first", "dropped title", nullptr);
        showNotificationMessage(&editor, "second", {}, nullptr);
        showNotificationMessage(&editor, "third", {}, nullptr);
    });
    worker.join();
    EXPECT_TRUE(editor.messages().isEmpty());   // nothing is built off the message thread
    EXPECT_EQ(getPendingNotificationCount(), 3);
    pumpDialogMessages();
    const auto shown = editor.messages();
    ASSERT_EQ(shown.size(), 3);
    juce::StringArray texts;
    for (auto* d : shown)
    {
        texts.add(d->getText());
        EXPECT_EQ(d->getTitleStrip()->getTitle(), "Notification message");
    }
    EXPECT_EQ(texts, juce::StringArray({ "first", "second", "third" }));
    EXPECT_EQ(getPendingNotificationCount(), 0);
}

TEST(NotificationDialog, OneDrainShowsOneTextAndAsksAgainForTheRest)
{
    drainingEditor editor;
    std::thread worker([&] {
        showNotificationMessage(&editor, "a", {}, nullptr);
        showNotificationMessage(&editor, "b", {}, nullptr);
    });
    worker.join();
    // Called by hand ahead of the posted commands: it takes "a" and leaves "b" to them.
    EXPECT_TRUE(showPendingNotification(editor));
    EXPECT_EQ(editor.messages().size(), 1);
    EXPECT_EQ(getPendingNotificationCount(), 1);
    pumpDialogMessages();
    EXPECT_EQ(editor.messages().size(), 2);
    // False means the list was empty, and no dialog is opened.
    EXPECT_FALSE(showPendingNotification(editor));
}

TEST(NotificationDialog, TextsLeftByAClosedEditorReachTheNextOne)
{
    auto closed = std::make_unique<drainingEditor>();
    std::thread first([&] {
        showNotificationMessage(closed.get(), "early 1", {}, nullptr);
        showNotificationMessage(closed.get(), "early 2", {}, nullptr);
    });
    first.join();
    closed.reset();   // its posted requests go nowhere
    pumpDialogMessages();
    EXPECT_EQ(getPendingNotificationCount(), 2);

    drainingEditor reopened;
    // Queued behind the two early texts, so this single request has to bring out all three, oldest
    // first.
    std::thread second([&] { showNotificationMessage(&reopened, "late", {}, nullptr); });
    second.join();
    pumpDialogMessages();   // one request, then one more for each text left
    juce::StringArray texts;
    for (auto* d : reopened.messages())
        texts.add(d->getText());
    EXPECT_EQ(texts, juce::StringArray({ "early 1", "early 2", "late" }));
}

TEST(NotificationDialog, NotifyUserUsesTheShowingEditor)
{
    attentionRecorder boxes;
    jcEngineConfig cfg;
    cfg.startThreads = false;
    cfg.readOptionsFile = false;
    cfg.createReverb = false;
    jcEngine engine(cfg);
    drainingEditor editor;
    engine.setEditor(&editor);
    // isShowing needs a desktop window as well as visibility, and notifyUser chooses its route by
    // it.
    editor.addToDesktop(0);
    editor.setVisible(true);
    ASSERT_TRUE(editor.isShowing());
    engine.notifyUser("dropped", "in the window");
    ASSERT_EQ(editor.messages().size(), 1);
    EXPECT_EQ(editor.messages()[0]->getText(), "in the window");
    EXPECT_TRUE(boxes.shown.isEmpty());

    // from a worker (a host's state restore) it arrives through the pending list
    std::thread worker([&] { engine.notifyUser({}, "from the host thread"); });
    worker.join();
    pumpDialogMessages();
    ASSERT_EQ(editor.messages().size(), 2);
    EXPECT_EQ(editor.messages()[1]->getText(), "from the host thread");
    EXPECT_EQ(editor.messages()[1]->getTitleStrip()->getTitle(), "Notification message");

    // The editor stays registered but no longer shows, so the text goes to the attention box and
    // the dialog count stays at 2.
    editor.setVisible(false);
    engine.notifyUser({}, "hidden editor");
    EXPECT_EQ(boxes.shown, juce::StringArray("hidden editor"));
    EXPECT_EQ(editor.messages().size(), 2);
    // The editor is declared after the engine and destroyed first, so the engine has to let go of
    // it here.
    engine.setEditor(nullptr);
    editor.removeFromDesktop();
}
