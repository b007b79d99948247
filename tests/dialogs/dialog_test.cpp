/*
 * Drives the in-window dialog and checks what its host, its listener and the shared count of open
 * dialogs see. A dialog lives in an overlay laid over the host: the content component, title strip
 * and button row are children of that overlay, and a close sends one message to the listener and
 * then deletes the dialog unless it is kept. Button clicks, async closes and refreshes arrive
 * through the message queue, so the tests pump it before looking at the result. The count of open
 * dialogs is shared by the whole process, so tests compare it with a value read at their start
 * rather than with zero. Pointers that must survive a close are SafePointers, which turn null when
 * the component is deleted.
 */
#include "tests/dialogs/dialogTestSupport.h"
#include "common/archive/jSimpleArchive.h"

// Before the framework opens its display: a bare X server needs the window-manager atoms.
[[maybe_unused]] static const bool atomsProvided = (provideWindowManagerAtoms(), true);

namespace
{
// The listener is declared after the host and so is destroyed first. That order works because a
// host's destruction removes its dialogs without sending them a close message, so no dialog calls
// the listener that has already gone.
struct hostFixture
{
    // Whatever a test leaves open goes with the host.
    hostFixture() { host.setBounds(0, 0, 800, 600); }
    juce::Component host;
    recordingListener listener;
};

// Opens a dialog on the fixture's host with content of 300 x 200, which centres at (250, 200) in
// the 800 x 600 host; the expected rectangles in the tests below start from there. The caller gets
// a plain pointer that dangles once the dialog closes, so tests that look at it after a close put
// it in a SafePointer.
jpseudomodaldialog* open(hostFixture& f, const juce::String& l1 = {}, const juce::String& c1 = {},
                         const juce::String& l2 = {}, const juce::String& c2 = {}, const juce::String& l3 = {},
                         const juce::String& c3 = {})
{
    auto* d = new jpseudomodaldialog(&f.host, &f.listener, nullptr, "Title", l1, c1, l2, c2, l3, c3);
    d->setContentSize(300, 200);
    return d;
}

// triggerClick only posts the click, so nothing has happened until the queue is pumped. The click
// may delete the dialog, which is why d is not touched after the pump.
void clickButton(jpseudomodaldialog* d, int index)
{
    d->getButtonRow()->getButton(index)->triggerClick();
    pumpDialogMessages();
}
} // namespace

TEST(InWindowDialog, ConstructionPutsOverlayInFrontAndListsTheDialog)
{
    hostFixture f;
    juce::Component earlier;
    f.host.addAndMakeVisible(earlier);
    // Dialogs open elsewhere in the process count as well, so only the difference from this value
    // means anything.
    const int before = jpseudomodaldialog::getNumOpen();
    auto* d = open(f);
    auto* overlay = d->getOverlay();
    ASSERT_NE(overlay, nullptr);
    // JUCE draws children in index order, so the last index is the front-most one.
    EXPECT_EQ(f.host.getIndexOfChildComponent(overlay), f.host.getNumChildComponents() - 1);
    EXPECT_EQ(overlay->getBounds(), f.host.getLocalBounds());
    EXPECT_EQ(d->getParentComponent(), overlay);
    EXPECT_EQ(d->getTitleStrip()->getParentComponent(), overlay);
    EXPECT_EQ(d->getButtonRow()->getParentComponent(), overlay);
    EXPECT_EQ(d->getTitleStrip()->getTitle(), "Title");
    EXPECT_EQ(jpseudomodaldialog::getNumOpen(), before + 1);
    EXPECT_TRUE(jpseudomodaldialog::isAnyOpen());
    // an empty first label gives the one "Close" button
    ASSERT_EQ(d->getButtonRow()->getNumButtons(), 1);
    EXPECT_EQ(d->getButtonRow()->getButton(0)->getButtonText(), "Close");
    d->dismiss();
    EXPECT_EQ(jpseudomodaldialog::getNumOpen(), before);
    // Only `earlier` is left: the overlay went with the dialog, along with the strip and the
    // button row it held.
    EXPECT_EQ(f.host.getNumChildComponents(), 1);
}

TEST(InWindowDialog, AHostThatGoesAwayTakesItsShowingDialogsAlong)
{
    const int before = jpseudomodaldialog::getNumOpen();
    recordingListener listener;
    auto host = std::make_unique<juce::Component>();
    host->setSize(400, 300);
    juce::Component::SafePointer<jpseudomodaldialog> shown = new jpseudomodaldialog(host.get(), &listener, nullptr, "A");
    juce::Component::SafePointer<jpseudomodaldialog> kept = new jpseudomodaldialog(host.get(), &listener, nullptr, "B");
    // From here dismiss hides this dialog instead of deleting it, and the test has to delete it
    // itself.
    kept->setDeleteContentOnClose(false);
    kept->dismiss();   // hidden: its keeper decides
    // Hiding the kept dialog sent its close message; clearing it lets the check below see only
    // what the host's destruction sends.
    listener.heard.clear();
    host.reset();
    EXPECT_EQ(shown, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(listener.heard.isEmpty());   // not a close: nobody is told
    // The kept dialog's overlay had left the host when it was dismissed, so deleting the host does
    // not reach it. It still counts as open, which is the one extra.
    EXPECT_EQ(jpseudomodaldialog::getNumOpen(), before + 1);
    kept->showDialog();   // no host any more: nothing to add to
    EXPECT_EQ(kept->getOverlay()->getParentComponent(), nullptr);
    delete kept.getComponent();
    EXPECT_EQ(jpseudomodaldialog::getNumOpen(), before);
}

// A dialog takes its scale from the archive if it is given one, otherwise from the host. The scale
// sizes the strips but not the content: at 1.5 the title strip is 75 high and starts at y = 125,
// the button row is 90 high and starts at y = 400, while the content stays 300 x 200.
TEST(InWindowDialog, StripsSitOutsideTheContentAtTheGuiScale)
{
    struct scaleCase
    {
        double hostScale, archiveScale;   // archiveScale 0: no archive
        float expected;
    };
    for (const auto& c : { scaleCase { 1.0, 0.0, 1.0f }, scaleCase { 2.0, 0.0, 2.0f }, scaleCase { 1.0, 1.5, 1.5f } })
    {
        hostFixture f;
        setGuiScaling(&f.host, c.hostScale);
        jSimpleArchive archive;
        archive.setGuiScale(c.archiveScale);
        auto* d = new jpseudomodaldialog(&f.host, &f.listener, c.archiveScale > 0 ? &archive : nullptr, "T");
        EXPECT_FLOAT_EQ(d->getGuiScale(), c.expected);
        // With an archive the two scales differ: the third case lays out its strips at 1.5 while
        // the scaling property read through the dialog is still the host's 1.0.
        EXPECT_DOUBLE_EQ(getGuiScaling(d), c.hostScale);   // the property is the host's
        d->setContentSize(300, 200);
        const auto b = d->getBounds();
        EXPECT_EQ(b, juce::Rectangle<int>(250, 200, 300, 200));
        const int title = static_cast<int>(50.0f * c.expected), row = static_cast<int>(60.0f * c.expected);
        EXPECT_EQ(d->getTitleStrip()->getBounds(), juce::Rectangle<int>(250, 200 - title, 300, title)) << c.expected;
        EXPECT_EQ(d->getButtonRow()->getBounds(), juce::Rectangle<int>(250, 400, 300, row)) << c.expected;
        d->dismiss();
    }
}

TEST(InWindowDialog, ContentSizeCentresOnTheUntransformedHost)
{
    hostFixture f;
    auto* d = open(f);
    d->setContentSize(0, 100);   // 0 keeps the width
    // The new height is centred again: (600 - 100) / 2 = 250, while x stays (800 - 300) / 2 = 250.
    EXPECT_EQ(d->getBounds(), juce::Rectangle<int>(250, 250, 300, 100));
    d->dismiss();

    // The dialog works in the host's area divided by its transform: 800 x 600 at scale 2 gives 400
    // x 300, so the content lands at ((400 - 300) / 2, (300 - 200) / 2) = (50, 50).
    f.host.setTransform(juce::AffineTransform::scale(2.0f));
    d = open(f);
    EXPECT_EQ(d->getHostScreenArea(), juce::Rectangle<int>(0, 0, 400, 300));
    EXPECT_EQ(d->getHostHeight(), 300);
    EXPECT_EQ(d->getOverlay()->getBounds(), juce::Rectangle<int>(0, 0, 400, 300));
    EXPECT_EQ(d->getBounds(), juce::Rectangle<int>(50, 50, 300, 200));
    d->dismiss();
}

// The child's left and top offsets are repeated on the far sides: it spans x 20 to 120, so the
// width is 120 + 20 = 140, and y 30 to 80, so the height is 80 + 30 = 110.
TEST(InWindowDialog, FitToChildrenLeavesTheSameMarginOnBothSides)
{
    hostFixture f;
    auto* d = open(f);
    auto* child = new juce::Label();
    child->setBounds(20, 30, 100, 50);
    d->addAndMakeVisible(child);
    // Hidden children must not count towards the size; this one would stretch the dialog to at
    // least 500 x 500.
    auto* hidden = new juce::Label();
    hidden->setBounds(0, 0, 500, 500);
    d->addChildComponent(hidden);
    child->setColour(juce::Label::textColourId, juce::Colours::red);
    d->fitToChildren(true, false);
    EXPECT_EQ(d->getWidth(), 140);
    EXPECT_EQ(d->getHeight(), 110);
    // Fitting also drops the text colour the label had set for itself, so the label falls back to
    // the look and feel's colour.
    EXPECT_FALSE(child->isColourSpecified(juce::Label::textColourId));
    d->dismiss();   // deletes the children too (ASan watches)
}

// Scaling works on the edges, not on the size: the child's left edge goes from 1 to 1.5 and its
// right edge from 4 to 6, which truncates to x = 1 and width 5. Scaling the width itself would
// give 4.
TEST(InWindowDialog, ApplyGuiScalingScalesChildrenOnce)
{
    hostFixture f;
    setGuiScaling(&f.host, 1.5);
    auto* d = open(f);
    auto* child = new juce::Component();
    child->setBounds(1, 1, 3, 3);   // 1.5 .. 6
    d->addAndMakeVisible(child);
    d->applyGuiScaling(false);
    EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(1, 1, 5, 5));
    // The applied scale is stored on the child; a later call without force finds it there and
    // leaves the bounds alone.
    EXPECT_DOUBLE_EQ(getGuiScaling(child), 1.5);
    d->applyGuiScaling(false);   // already applied
    EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(1, 1, 5, 5));
    // The forced call starts from the bounds as they are now, so scales compound: the right edge
    // goes from 6 to 9, and 9 - 1 gives 8.
    d->applyGuiScaling(true);
    EXPECT_EQ(child->getBounds(), juce::Rectangle<int>(1, 1, 8, 8));
    d->dismiss();
}

// A lone button sends Done whatever its command is, and so does a button labelled Close. Other
// buttons send jControl with their command. A persist: command overrides both rules: the dialog
// stays open and the second field is sent as the message name, but with a third field nothing is
// sent.
TEST(InWindowDialog, ButtonClicksFollowTheRowRules)
{
    struct clickCase
    {
        const char* name;
        std::vector<DialogButtonBar::buttonDefinition> buttons;
        int clicked;
        juce::StringArray expected;
        bool staysOpen;
    };
    const std::vector<clickCase> cases {
        { "one button sends Done", { { "Yes", "yes" } }, 0, { "Done" }, false },
        { "first of two sends its command", { { "Yes", "yes" }, { "No", "no" } }, 0, { "jControl|yes" }, false },
        { "second of two", { { "Yes", "yes" }, { "No", "no" } }, 1, { "jControl|no" }, false },
        { "Close in a row of three", { { "A", "a" }, { "Close", "c" }, { "B", "b" } }, 1, { "Done" }, false },
        { "persist keeps it open", { { "A", "persist:refresh" }, { "B", "b" } }, 0, { "refresh" }, true },
        { "persist trims its field", { { "A", "persist: again " } }, 0, { "again" }, true },
        { "persist with three fields is silent", { { "A", "persist:a:b" }, { "B", "b" } }, 0, {}, true },
        { "quotes group a field", { { "A", "persist:\"x:y\"" }, { "B", "b" } }, 0, { "\"x:y\"" }, true },
    };
    for (const auto& c : cases)
    {
        hostFixture f;
        // Pairs past the end of the list come back as empty strings, which make no button, so one
        // open call serves rows of one, two or three.
        const auto get = [&](size_t i, bool label) {
            return i < c.buttons.size() ? (label ? c.buttons[i].label : c.buttons[i].command) : juce::String();
        };
        juce::Component::SafePointer<jpseudomodaldialog> d =
            open(f, get(0, true), get(0, false), get(1, true), get(1, false), get(2, true), get(2, false));
        ASSERT_EQ(d->getButtonRow()->getNumButtons(), static_cast<int>(c.buttons.size())) << c.name;
        clickButton(d, c.clicked);
        EXPECT_EQ(f.listener.heard, c.expected) << c.name;
        EXPECT_EQ(d != nullptr, c.staysOpen) << c.name;
    }
}

// Button indices count the buttons made, not the pairs passed: C is the third pair but button 1,
// and it must still send its own command rather than the skipped pair's.
TEST(InWindowDialog, PairsWithoutLabelMakeNoButton)
{
    hostFixture f;
    auto* d = open(f, "A", "a", "", "b", "C", "c");
    ASSERT_EQ(d->getButtonRow()->getNumButtons(), 2);
    EXPECT_EQ(d->getButtonRow()->getButton(1)->getButtonText(), "C");
    clickButton(d, 1);
    EXPECT_EQ(f.listener.heard, juce::StringArray("jControl|c"));
}

// With the numbers below the buttons start at x = 86, 202 and 318, and each is 116 - 2 * 11 = 94
// wide and 60 - 2 * 12 = 36 high.
TEST(InWindowDialog, ButtonsTakeEightyPercentOfTheirSlot)
{
    hostFixture f;
    auto* d = open(f, "A", "a", "B", "b", "C", "c");
    auto* row = d->getButtonRow();
    row->setSize(500, 60);
    // margin 75, slots of 350 / 3 = 116, pad trunc(-11.6) = -11, vertical pad -12
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(row->getButton(i)->getBounds(), juce::Rectangle<int>(75 + 116 * i + 11, 12, 94, 36)) << i;
    row->setSize(4, 10);   // no room: never a negative width
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(row->getButton(i)->getWidth(), 0);
    d->dismiss();
}

TEST(InWindowDialog, FirstButtonCanBeHiddenAndBarsToo)
{
    hostFixture f;
    auto* d = open(f);
    // The button is hidden, not removed: the row still holds it at index 0.
    d->setFirstButtonVisible(false);
    EXPECT_FALSE(d->getButtonRow()->getButton(0)->isVisible());
    d->setBarsHidden(true, false);
    EXPECT_FALSE(d->getTitleStrip()->isVisible());
    EXPECT_TRUE(d->getButtonRow()->isVisible());
    // The title reaches the strip even while the strip is hidden.
    d->setTitle("New");
    EXPECT_EQ(d->getTitleStrip()->getTitle(), "New");
    d->dismiss();
}

TEST(InWindowDialog, OverlayClickClosesOnlyTheFrontMostDialog)
{
    hostFixture f;
    // Each dialog has its own listener, so the messages show which of the two was closed.
    recordingListener second;
    juce::Component::SafePointer<jpseudomodaldialog> first = open(f);
    juce::Component::SafePointer<jpseudomodaldialog> front =
        new jpseudomodaldialog(&f.host, &second, nullptr, "Second");
    front->setContentSize(100, 100);
    EXPECT_EQ(dialogsOver(f.host), juce::Array<jpseudomodaldialog*>({ first.getComponent(), front.getComponent() }));
    auto* overlay = front->getOverlay();
    // The point lies outside the front dialog's centred 100 x 100 content. The press deletes that
    // dialog, so the overlay pointer is not used again.
    overlay->mouseDown(mouseAt(*overlay, { 5.0f, 5.0f }));
    EXPECT_EQ(front, nullptr);
    EXPECT_EQ(second.heard, juce::StringArray("Done"));
    EXPECT_NE(first, nullptr);
    EXPECT_TRUE(f.listener.heard.isEmpty());
    // presses on the dialog itself do not reach the overlay
    EXPECT_EQ(first->getOverlay()->getComponentAt(first->getBounds().getCentre()), first.getComponent());
}

// The listener is called in the middle of a close, and a new dialog added to the same host at that
// moment must survive the rest of it.
TEST(InWindowDialog, ListenerMayOpenTheNextDialogAtOnce)
{
    hostFixture f;
    jpseudomodaldialog* next = nullptr;
    f.listener.onSay = [&](const juce::String& name) {
        if (name == "jControl" && next == nullptr)
            next = new jpseudomodaldialog(&f.host, &f.listener, nullptr, "Next");
    };
    auto* d = open(f, "Yes", "yes", "No", "no");
    clickButton(d, 0);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(dialogsOver(f.host), juce::Array<jpseudomodaldialog*>({ next }));
    next->dismiss();
    // The first dialog sent only its jControl message; the Done comes from dismissing the second.
    EXPECT_EQ(f.listener.heard, juce::StringArray({ "jControl|yes", "Done" }));
}

// closeAsync only stores the message and returns with the dialog still alive, so code running
// inside the dialog can ask for a close and then finish. A custom message replaces Done and is
// sent bare, without jControl; an empty one falls back to Done.
TEST(InWindowDialog, AsyncCloseSendsThePendingMessageAfterTheEvent)
{
    for (const juce::String message : { "apply", "" })
    {
        hostFixture f;
        juce::Component::SafePointer<jpseudomodaldialog> d = open(f);
        d->closeAsync(message);
        EXPECT_NE(d, nullptr);
        EXPECT_TRUE(f.listener.heard.isEmpty());
        pumpDialogMessages();
        EXPECT_EQ(d, nullptr);
        EXPECT_EQ(f.listener.heard, juce::StringArray(message.isEmpty() ? "Done" : message));
    }
}

TEST(InWindowDialog, OtherCommandMessagesDoNotClose)
{
    hostFixture f;
    juce::Component::SafePointer<jpseudomodaldialog> d = open(f);
    // Command messages reach a component with whatever id they were posted, so an id that is not a
    // close request must neither close the dialog nor tell the listener.
    d->postCommandMessage(998);
    pumpDialogMessages();
    EXPECT_NE(d, nullptr);
    EXPECT_TRUE(f.listener.heard.isEmpty());
}

TEST(InWindowDialog, AKeptDialogHidesAndShowsAgainWithItsState)
{
    hostFixture f;
    juce::Component::SafePointer<jpseudomodaldialog> d = open(f);
    d->setDeleteContentOnClose(false);
    auto* content = new juce::Label("content", "kept");
    d->addAndMakeVisible(content);
    auto* overlay = d->getOverlay();
    // The dialog area is registered by painting, so without this step the check below would fail.
    paintOverlay(*overlay);
    EXPECT_TRUE(jpseudomodaldialog::isDialogAreaRegistered(overlay));
    // From here on this count hides the helper function of the same name.
    const int open = jpseudomodaldialog::getNumOpen();

    d->dismiss();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(f.listener.heard, juce::StringArray("Done"));
    EXPECT_EQ(overlay->getParentComponent(), nullptr);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(jpseudomodaldialog::isDialogAreaRegistered(overlay));
    // A hidden dialog that is kept still counts as open, so isAnyOpen tells that dialogs exist,
    // not that one is on screen.
    EXPECT_TRUE(jpseudomodaldialog::isAnyOpen());
    EXPECT_EQ(jpseudomodaldialog::getNumOpen(), open);

    d->showDialog();
    EXPECT_EQ(overlay->getParentComponent(), &f.host);
    EXPECT_TRUE(overlay->isVisible());
    // Showing the dialog registers its area again without waiting for a paint.
    EXPECT_TRUE(jpseudomodaldialog::isDialogAreaRegistered(overlay));
    EXPECT_EQ(content->getParentComponent(), d.getComponent());
    EXPECT_EQ(content->getText(), "kept");

    d->dismiss();
    delete d.getComponent();   // a dialog deleted directly takes its overlay along
    EXPECT_EQ(jpseudomodaldialog::getNumOpen(), open - 1);
}

TEST(InWindowDialog, SetAllVisibleHidesAndShowsEveryOverlay)
{
    hostFixture f;
    auto* a = open(f);
    auto* b = open(f);
    // The call is static and works on the shared list, so it reaches the overlay at the back as
    // well as the front one.
    jpseudomodaldialog::setAllVisible(false);
    EXPECT_FALSE(a->getOverlay()->isVisible());
    EXPECT_FALSE(b->getOverlay()->isVisible());
    jpseudomodaldialog::setAllVisible(true);
    EXPECT_TRUE(a->getOverlay()->isVisible());
    EXPECT_TRUE(b->getOverlay()->isVisible());
}

TEST(InWindowDialog, OverlayPaintsOnceAndRegistersThePanelArea)
{
    hostFixture f;
    auto* d = open(f);
    auto* overlay = d->getOverlay();
    paintOverlay(*overlay);
    // the panel covers title strip, content and button row, one pixel wider
    EXPECT_EQ(overlay->getDialogArea(), juce::Rectangle<int>(249, 149, 302, 312));
    const auto first = overlay->getCachedImage();
    EXPECT_EQ(first.getWidth(), 800);
    // Outside the panel the cached image is a half-transparent dimming; at the centre it is the
    // panel's opaque fill.
    EXPECT_EQ(first.getPixelAt(5, 5).getAlpha(), 0x80);
    EXPECT_EQ(first.getPixelAt(400, 300), juce::Colour(0xFF222226));
    paintOverlay(*overlay);
    // Comparing two juce::Images compares the pixel data they share, not the pixels, so equality
    // proves that the second paint rendered nothing new.
    EXPECT_EQ(overlay->getCachedImage(), first);   // same cache
    d->setContentSize(100, 100);
    paintOverlay(*overlay);
    EXPECT_NE(overlay->getCachedImage(), first);   // a child moved
    d->dismiss();
    EXPECT_FALSE(jpseudomodaldialog::isDialogAreaRegistered(overlay));
}

// A host with no width still gives a cached image one pixel wide, since an image needs at least
// one pixel each way. paintOverlay clamps only its own target, so this checks the overlay's
// clamping.
TEST(InWindowDialog, AnEmptyOverlayStillRendersAPixel)
{
    hostFixture f;
    f.host.setSize(0, 300);
    auto* d = open(f);
    paintOverlay(*d->getOverlay());
    EXPECT_EQ(d->getOverlay()->getCachedImage().getWidth(), 1);
    EXPECT_EQ(d->getOverlay()->getCachedImage().getHeight(), 300);
    d->getOverlay()->setTransparent(true);
    d->dismiss();
}

TEST(InWindowDialog, ControlsBehindTheDialogAreCovered)
{
    hostFixture f;
    juce::Component before, outside, after;
    before.setBounds(350, 250, 20, 20);    // under the panel
    outside.setBounds(10, 10, 20, 20);     // under the dimming only
    f.host.addAndMakeVisible(before);
    f.host.addAndMakeVisible(outside);
    auto* d = open(f);
    auto* inside = new juce::Component();
    inside->setBounds(10, 10, 20, 20);
    d->addAndMakeVisible(inside);
    after.setBounds(350, 250, 20, 20);
    f.host.addAndMakeVisible(after);   // drawn above the overlay
    // The path is computed anew on each call because child indices shift as components are added
    // or removed. Here `before` is at 0, `outside` at 1, the overlay at 2 and `after` at 3, which
    // is how a component above the overlay is told from one below it.
    const auto covered = [](juce::Component& c) {
        return jpseudomodaldialog::isCoveredByDialog(&c, jpseudomodaldialog::getHierarchyPath(&c));
    };
    EXPECT_FALSE(covered(before));   // nothing registered before the first paint
    paintOverlay(*d->getOverlay());
    EXPECT_TRUE(covered(before));
    EXPECT_FALSE(covered(outside));
    EXPECT_FALSE(covered(after));
    // Components inside the overlay belong to the dialog, so its area does not cover them.
    EXPECT_FALSE(covered(*inside));
    EXPECT_FALSE(covered(*d->getOverlay()));
    d->dismiss();
    // Closing removes the registered area, so the controls underneath are free again at once.
    EXPECT_FALSE(covered(before));
}

TEST(InWindowDialog, PathsCountChildIndicesFromTheTop)
{
    juce::Component top, a, b, c;
    top.addAndMakeVisible(a);
    top.addAndMakeVisible(b);
    b.addAndMakeVisible(c);
    // c is child 0 of b, and b is child 1 of top. The top component has no parent and so adds no
    // index, which leaves its own path empty.
    EXPECT_EQ(jpseudomodaldialog::getHierarchyPath(&c), juce::Array<int>({ 1, 0 }));
    EXPECT_TRUE(jpseudomodaldialog::getHierarchyPath(&top).isEmpty());
}

TEST(InWindowDialog, RefreshReachesEveryComponentBelowTheDialog)
{
    struct refreshCounter : juce::Component
    {
        // The comparison adds 1 for a refresh and 0 for any other command, so other messages do
        // not disturb the count.
        void handleCommandMessage(int id) override { refreshes += id == jpseudomodaldialog::refreshCommand; }
        int refreshes = 0;
    };
    refreshCounter inner;   // not owned by its parent: outlives it
    hostFixture f;
    auto* d = open(f);
    auto* outer = new refreshCounter();
    d->addAndMakeVisible(outer);
    outer->addAndMakeVisible(inner);
    d->showAndRefresh();
    pumpDialogMessages();
    // Exactly one each: a nested component must not be refreshed a second time through its parent.
    EXPECT_EQ(outer->refreshes, 1);
    EXPECT_EQ(inner.refreshes, 1);
    d->dismiss();
}

TEST(InWindowDialog, QuestionDialogSizesFromItsText)
{
    // w = 300, 450 px of text at height 15: trunc(15 * 3.5) + 100
    EXPECT_EQ(mindlessQuestionDialog::contentSizeFor(450.0, 15.0, 1.0), juce::Point<int>(480, 152));
    // With no text the height factor drops from 3.5 to 2: 30 * 2 + 100 = 160. The width fits w =
    // 600 here, 600 + 180 = 780, as 300 + 180 = 480 does above.
    EXPECT_EQ(mindlessQuestionDialog::contentSizeFor(0.0, 30.0, 2.0), juce::Point<int>(780, 160));

    hostFixture f;
    // The fourth argument is the question text that sets the size, where the plain dialog takes
    // its title.
    juce::Component::SafePointer<mindlessQuestionDialog> q =
        new mindlessQuestionDialog(&f.host, &f.listener, nullptr, "Really?", "Question", "Yes", "yes", "No", "no");
    // The font must have the height passed to contentSizeFor, or the measured text width would not
    // match the dialog's own.
    const juce::Font font(15.0f);
    const auto expected = mindlessQuestionDialog::contentSizeFor(font.getStringWidthFloat("Really?"), 15.0, 1.0);
    EXPECT_EQ(q->getWidth(), expected.x);
    EXPECT_EQ(q->getHeight(), expected.y);
    ASSERT_EQ(q->getButtonRow()->getNumButtons(), 2);
    clickButton(q, 1);
    EXPECT_EQ(q, nullptr);
    EXPECT_EQ(f.listener.heard, juce::StringArray("jControl|no"));
}

// With a null host the dialog makes a desktop window that holds its overlay. The window starts at
// 500 x 500, then shrinks to the strips and content once a content size is set, and is deleted
// together with the dialog.
TEST(InWindowDialog, WithoutHostTheDialogOpensItsOwnWindow)
{
    recordingListener listener;
    juce::Component::SafePointer<jpseudomodaldialog> d =
        new jpseudomodaldialog(nullptr, &listener, nullptr, "Own window", {}, {}, {}, {}, {}, {}, true);
    ASSERT_TRUE(d->ownsItsWindow());
    juce::Component::SafePointer<juce::DocumentWindow> window = d->getOwnWindow();
    ASSERT_NE(window, nullptr);
    const auto user = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_EQ(window->getBounds(),
              juce::Rectangle<int>(user.getWidth() / 2 - 250, user.getHeight() / 2 - 250, 500, 500));
    EXPECT_TRUE(window->isOnDesktop());
    EXPECT_TRUE(window->isAlwaysOnTop());
    EXPECT_EQ(window->getContentComponent(), d->getOverlay());

    // the content sits below the title strip; the window follows its children
    d->setContentSize(200, 100);
    // There is no host to centre in, so the content starts at x = 0, right under the 50 pixel
    // title strip.
    EXPECT_EQ(d->getBounds(), juce::Rectangle<int>(0, 50, 200, 100));
    EXPECT_EQ(window->getWidth(), 200);
    EXPECT_EQ(window->getHeight(), 50 + 100 + 60);

    auto* strip = d->getTitleStrip();
    const auto start = window->getPosition();
    strip->mouseDown(mouseAt(*strip, { 10.0f, 10.0f }));
    strip->mouseDrag(mouseAt(*strip, { 40.0f, 30.0f }));
    // The window moves by the distance from the press to the drag point: (40 - 10, 30 - 10) = (30,
    // 20).
    EXPECT_EQ(window->getPosition(), start + juce::Point<int>(30, 20));

    d->dismiss();
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(listener.heard, juce::StringArray("Done"));
}

// The same strip moves the window when the dialog owns one; inside a host the gesture must leave
// both the host and the dialog where they are.
TEST(InWindowDialog, TitleStripInAHostDoesNotDrag)
{
    hostFixture f;
    auto* d = open(f);
    auto* strip = d->getTitleStrip();
    const auto before = d->getBounds();
    strip->mouseDown(mouseAt(*strip, { 10.0f, 10.0f }));
    strip->mouseDrag(mouseAt(*strip, { 40.0f, 30.0f }));
    EXPECT_EQ(f.host.getPosition(), juce::Point<int>());
    EXPECT_EQ(d->getBounds(), before);
    d->dismiss();
}
