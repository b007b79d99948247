// The wizard frame: restart, moving between pages, the fade, the end of a wizard (reset,
// hide, 1005 to the parent) and a hide from outside, page placement and the background.
#include "belvotrix/wizards/wizardframe.h"
#include "common/archive/jSimpleArchive.h"
#include "tests/belvotrix/wizards/wizard_test_support.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>

namespace
{
// One list is shared by the pages and the behaviour, so a test can check the order of calls
// between objects and not just within one.
struct callLog
{
    juce::StringArray calls;
};

class recordingPage : public genWizardPage
{
public:
    // Keeps a reference to the log, so the log has to outlive the page. A width other than
    // pageWidth is for the centring test.
    recordingPage(callLog& l, juce::String n, int width = pageWidth) : genWizardPage(1.0f), log(l), name(std::move(n))
    {
        setSize(width, pageHeight);
    }
    void enter() override { log.calls.add(name + ".enter"); }
    void leave(bool whole) override { log.calls.add(name + ".leave(" + (whole ? "true" : "false") + ")"); }
    void reset() override { log.calls.add(name + ".reset"); }
    void paint(juce::Graphics& g) override
    {
        paintBackground(g);
        g.setColour(juce::Colour(0xFF08D8B0));
        // Covers 100 to 299 on both axes in page units; the background test reads pixel (150, 150)
        // from this square at scale 1.
        g.fillRect(100, 100, 200, 200);
    }
    callLog& log;
    juce::String name;
};

class recordingBehaviour : public genWizardDefaultBehaviour
{
public:
    explicit recordingBehaviour(callLog& l) : log(l) {}
    void onStart() override { log.calls.add("onStart"); }
    void onHidden() override { log.calls.add("onHidden"); }
    callLog& log;
};

class parentView : public juce::Component
{
public:
    void handleCommandMessage(int id) override { commands.add(id); }
    juce::Array<int> commands;
};

struct WizardFrame : ::testing::Test
{
    // parent and log are declared ahead of frame and so are destroyed after it, which matters
    // because the pages and the behaviour write to log by reference.
    parentView parent;
    callLog log;
    std::unique_ptr<virOrazizuz> frame;

    void SetUp() override
    {
        parent.setBounds(0, 0, 1000, 1000);
        frame = std::make_unique<virOrazizuz>(&parent, 0, 36, 1000, 900, 0.8f);
        for (auto n : { "A", "B", "C" })
            frame->addPage(n, new recordingPage(log, n));
        frame->setBehaviour(std::make_unique<recordingBehaviour>(log));
    }
    // The frame goes first, while its parent and the log still exist. Pumping afterwards empties
    // the queue, so a message posted by one test isn't delivered during the next.
    void TearDown() override
    {
        frame.reset();
        wizardTest::pump();
    }
    // Brings the wizard to rest on page 0 by the posted command, then clears the log, so that a
    // test sees just the calls it causes itself.
    void start()
    {
        frame->setVisible(true);
        frame->postCommandMessage(wizardCommands::restart);
        wizardTest::pump();
        finishFade();
        log.calls.clear();
    }
    void finishFade()
    {
        // ASSERT_TRUE returns from this helper alone. After a timeout the failure is recorded, but
        // start(), step() and the test carry on with their next line.
        ASSERT_TRUE(wizardTest::waitFor([this] { return ! frame->isFading(); }, 2000));
    }
    // Moves relative to the current page and waits for the fade. The target isn't limited here:
    // with three pages, step(1) from index 2 asks for 3 and step(-1) from index 0 asks for -1,
    // which is how the tests run off either end.
    void step(int delta)
    {
        frame->pendingPageIndex = frame->currentPageIndex + delta;
        frame->goToPendingPage();
        finishFade();
    }
    // Counts the pages' own visible flags, which JUCE keeps apart from whether the parent is
    // showing.
    int visiblePages() const
    {
        int n = 0;
        for (int i = 0; i < frame->getPageCount(); ++i)
            n += frame->getPage(i)->isVisible() ? 1 : 0;
        return n;
    }
};

TEST_F(WizardFrame, PagesAreAddedHiddenScaledAndBuffered)
{
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(frame->getParentComponent(), &parent);
    for (int i = 0; i < 3; ++i)
    {
        auto* p = frame->getPage(i);
        EXPECT_FALSE(p->isVisible());
        EXPECT_EQ(p->wizard, frame.get());
        EXPECT_NE(p->getCachedComponentImage(), nullptr);
        EXPECT_FLOAT_EQ(p->getTransform().mat00, 0.8f);
    }
    EXPECT_EQ(frame->getPageName(1), "B");
    EXPECT_EQ(frame->currentPageIndex, -1);
}

TEST_F(WizardFrame, RestartResetsStartsAndFadesPageZeroIn)
{
    frame->setVisible(true);
    // Posted messages wait in the queue, so nothing is reset or entered until pump() runs. The
    // direct restart() calls in later tests take effect before they return.
    frame->postCommandMessage(wizardCommands::restart);
    frame->postCommandMessage(4711);   // any other number is ignored
    wizardTest::pump();
    EXPECT_EQ(log.calls.joinIntoString(","), "A.reset,B.reset,C.reset,onStart,A.enter");
    EXPECT_TRUE(frame->isFading());
    // While a fade runs, the target stays in pendingPageIndex; currentPageIndex takes it over at
    // the end, and the pending index goes back to -1.
    EXPECT_EQ(frame->pendingPageIndex, 0);
    EXPECT_LT(frame->getPage(0)->getAlpha(), 1.0f);
    finishFade();
    EXPECT_EQ(frame->currentPageIndex, 0);
    EXPECT_EQ(frame->pendingPageIndex, -1);
    EXPECT_FLOAT_EQ(frame->getPage(0)->getAlpha(), 1.0f);
    EXPECT_TRUE(frame->getPage(0)->isEnabled());
    EXPECT_EQ(visiblePages(), 1);
}

TEST_F(WizardFrame, ForwardAndBackFadeBetweenPagesAndLeaveTheOldOne)
{
    start();
    frame->pendingPageIndex = 1;
    frame->goToPendingPage();
    // The incoming page is entered when the fade starts, and the outgoing one is left when it
    // ends, so at this point the log holds one call.
    EXPECT_EQ(log.calls.joinIntoString(","), "B.enter");
    EXPECT_TRUE(frame->getPage(0)->isVisible());   // untouched until the fade ends
    // Long enough for some timer steps but meant to stop inside the fade: the checks on a progress
    // strictly between 0 and 1 depend on it.
    wizardTest::runFor(60);
    EXPECT_FALSE(frame->getPage(1)->isEnabled());
    EXPECT_FALSE(frame->getPage(0)->isEnabled());
    EXPECT_GT(frame->fadeProgress, 0.0f);
    EXPECT_LT(frame->fadeProgress, 1.0f);
    // incoming alpha follows sqrt(p), outgoing 1 - p
    EXPECT_NEAR(frame->getPage(1)->getAlpha(), std::sqrt(frame->fadeProgress), 0.02);
    // At a progress of 0.25 the incoming page would have alpha 0.5 and the outgoing one 0.75. The
    // tolerance exceeds 1/255, the step in which JUCE stores a component's alpha.
    EXPECT_NEAR(frame->getPage(0)->getAlpha(), 1.0f - frame->fadeProgress, 0.02);
    finishFade();
    EXPECT_EQ(log.calls.joinIntoString(","), "B.enter,A.leave(false)");
    EXPECT_EQ(frame->currentPageIndex, 1);
    EXPECT_FALSE(frame->getPage(0)->isVisible());
    log.calls.clear();
    step(-1);
    EXPECT_EQ(log.calls.joinIntoString(","), "A.enter,B.leave(false)");
    EXPECT_EQ(frame->currentPageIndex, 0);
}

TEST_F(WizardFrame, NextOnTheLastAndBackOnTheFirstPageEndTheWizard)
{
    // Both directions use the same frame, so the second turn also shows that a wizard which has
    // ended can be started again.
    for (int delta : { +1, -1 })
    {
        start();
        if (delta > 0)
        {
            // Two steps lead from page 0 to page 2, the last one. Their enter and leave calls are
            // then dropped from the log.
            step(1);
            step(1);
            log.calls.clear();
        }
        parent.commands.clear();
        juce::Thread::sleep(5);   // a hide in the same millisecond as the show is ignored
        step(delta);
        // Running off an end resets every page and gives no leave call, unlike a hide from
        // outside, which gives leave(true) and no reset.
        EXPECT_EQ(log.calls.joinIntoString(","), "A.reset,B.reset,C.reset,onHidden") << delta;
        EXPECT_FALSE(frame->isVisible());
        EXPECT_EQ(frame->currentPageIndex, -1);
        // The finished command is posted to the parent, so it arrives with the next pump and not
        // during step().
        wizardTest::pump();
        EXPECT_EQ(parent.commands, juce::Array<int>({ wizardCommands::finished })) << delta;
    }
}

TEST_F(WizardFrame, HidingFromOutsideLeavesThePageWithoutReset)
{
    start();
    step(1);
    log.calls.clear();
    juce::Thread::sleep(5);
    frame->setVisible(false);
    EXPECT_EQ(log.calls.joinIntoString(","), "B.leave(true),onHidden");
    EXPECT_EQ(frame->currentPageIndex, -1);
    EXPECT_EQ(visiblePages(), 0);
    wizardTest::pump();
    // The queue was pumped first, so an empty list means that no command was posted, not that one
    // is still waiting.
    EXPECT_TRUE(parent.commands.isEmpty());
}

TEST_F(WizardFrame, RestartDuringAFadeHidesEveryPageAndFadesPageZeroIn)
{
    start();
    frame->pendingPageIndex = 1;
    frame->goToPendingPage();
    wizardTest::runFor(40);
    // Without a fade in progress the rest would test an ordinary restart, so the test stops here
    // if the 40 ms overshot it.
    ASSERT_TRUE(frame->isFading());
    log.calls.clear();
    frame->restart();
    EXPECT_EQ(log.calls.joinIntoString(","), "A.reset,B.reset,C.reset,onStart,A.enter");
    EXPECT_FALSE(frame->getPage(1)->isVisible());
    // Exactly 0, because no timer message has been dispatched since restart() returned.
    EXPECT_FLOAT_EQ(frame->getPage(0)->getAlpha(), 0.0f);
    finishFade();
    EXPECT_EQ(frame->currentPageIndex, 0);
    EXPECT_EQ(log.calls.joinIntoString(","), "A.reset,B.reset,C.reset,onStart,A.enter");   // nothing faded out
}

TEST(WizardFrameAlone, AnEmptyFrameEndsAtOnceAndANullPageEndsTheWizard)
{
    parentView parent;
    parent.setSize(800, 800);
    {
        virOrazizuz frame(&parent, 0, 0, 800, 800, 1.0f);
        frame.setVisible(true);
        frame.restart();
        // With no page to show, restart() hides the frame within the call; the finished command
        // still has to be pumped.
        EXPECT_FALSE(frame.isVisible());
        wizardTest::pump();
        EXPECT_EQ(parent.commands, juce::Array<int>({ wizardCommands::finished }));
    }
    parent.commands.clear();
    {
        callLog log;
        virOrazizuz frame(&parent, 0, 0, 800, 800, 1.0f);
        frame.addPage("A", new recordingPage(log, "A"));
        frame.addPage("Null", nullptr);
        frame.setVisible(true);
        frame.restart();
        // Page 0 must have settled before the move, so that the null page is reached from a
        // resting wizard.
        ASSERT_TRUE(wizardTest::waitFor([&] { return ! frame.isFading(); }, 2000));
        frame.pendingPageIndex = 1;
        frame.goToPendingPage();
        EXPECT_FALSE(frame.isVisible());
        wizardTest::pump();
        EXPECT_EQ(parent.commands, juce::Array<int>({ wizardCommands::finished }));
    }
}

TEST(WizardFrameAlone, ANarrowPageIsCentredAfterItsScale)
{
    parentView parent;
    parent.setSize(1200, 1000);
    callLog log;
    {
        virOrazizuz frame(&parent, 0, 0, 1200, 1000, 0.5f);
        frame.addPage("Narrow", new recordingPage(log, "Narrow", 600));
        frame.setVisible(true);
        frame.restart();
        // getBoundsInParent() includes the page's transform: 600 units at scale 0.5 are 300
        // pixels, placed at 600 - 150 = 450.
        const auto shown = frame.getPage(0)->getBoundsInParent();
        EXPECT_EQ(shown.getWidth(), 300);
        EXPECT_EQ(shown.getX(), 1200 / 2 - 300 / 2);
        EXPECT_EQ(shown.getY(), 0);
    }
}

TEST(WizardFrameAlone, BackgroundDimsFromPageZeroToTheNextPages)
{
    parentView parent;
    parent.setSize(900, 900);
    callLog log;
    virOrazizuz frame(&parent, 0, 0, 900, 900, 1.0f);
    frame.addPage("A", new recordingPage(log, "A"));
    frame.addPage("B", new recordingPage(log, "B"));
    EXPECT_FLOAT_EQ(frame.currentBackgroundAlpha(), 1.0f);   // no page on show
    // The indexes and the progress are set by hand, which gives each state its exact value without
    // waiting for a fade.
    frame.currentPageIndex = 0;
    EXPECT_FLOAT_EQ(frame.currentBackgroundAlpha(), 1.0f);
    frame.pendingPageIndex = 1;
    frame.fadeProgress = 0.5f;
    // Half-way between 1 and 0.33: 0.5 + 0.165 = 0.665.
    EXPECT_NEAR(frame.currentBackgroundAlpha(), 0.5f + 0.5f * 0.33f, 1e-6);
    frame.currentPageIndex = 1;
    frame.pendingPageIndex = -1;
    EXPECT_FLOAT_EQ(frame.currentBackgroundAlpha(), 0.33f);

    // A drawn background at half opacity (the RuzudErade wizard): a grey picture shows at
    // 0.33 x 0.5 of its brightness on a later page.
    frame.background = juce::Image(juce::Image::ARGB, 900, 400, true);
    // 0xC8 is 200, so on a later page a red value of about 200 x 0.33 x 0.5 = 33 is expected. The
    // picture is 400 high in a frame of 900, which is why a pixel near the bottom is read too.
    frame.background.clear(frame.background.getBounds(), juce::Colour(0xFFC8C8C8));
    frame.backgroundOpacity = 0.5f;
    frame.setVisible(true);
    auto shot = wizardTest::render(frame);
    EXPECT_NEAR(shot.getPixelAt(5, 5).getRed(), 200 * 0.33 * 0.5, 3);
    // the picture reaches the frame's bottom, no black band below it
    EXPECT_NEAR(shot.getPixelAt(5, frame.getHeight() - 2).getRed(), 200 * 0.33 * 0.5, 3);
    frame.currentPageIndex = 0;
    // No restart has run in this test, so page 0 is still hidden and has to be shown by hand.
    frame.getPage(0)->setVisible(true);
    frame.backgroundOpacity = 1.0f;
    shot = wizardTest::render(frame);
    EXPECT_NEAR(shot.getPixelAt(5, 5).getRed(), 200, 3);
    EXPECT_EQ(shot.getPixelAt(150, 150), juce::Colour(0xFF08D8B0));   // the page on top
    wizardTest::saveShot(frame, "wizard_frame");
}
// The archive multiplies the asked scale by its own GUI scale: the page's background keeps
// its size in page units whatever the two scales are.
TEST(WizardFrameAlone, ABackgroundKeepsItsPageSizeUnderTheArchivesScale)
{
    const auto folder = makeTestFolder("tw_wizard_background_");
    ASSERT_TRUE(folder.getChildFile("pic.svg").replaceWithText(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" viewBox=\"0 0 200 100\">"
        "<rect x=\"0\" y=\"0\" width=\"200\" height=\"100\" fill=\"#808080\"/></svg>"));
    jSimpleArchiveDirectory archive(folder.getFullPathName());
    ASSERT_TRUE(archive.isValid());
    callLog log;
    for (const auto& [archiveScale, pageScale] : { std::pair { 1.0, 1.0f }, { 1.5, 1.5f }, { 2.0, 0.75f } })
    {
        archive.setGuiScale(archiveScale);
        recordingPage page(log, "P");
        page.guiScale = pageScale;
        page.setBackgroundImage("pic.svg", &archive);
        ASSERT_TRUE(page.backgroundImage.isValid());
        // Dividing by imageScale turns the picture's pixels back into page units. One unit of
        // tolerance allows for a size rounded to whole pixels.
        EXPECT_NEAR((float) page.backgroundImage.getWidth() / page.imageScale, 200.0f, 1.0f) << archiveScale;
        EXPECT_NEAR((float) page.backgroundImage.getHeight() / page.imageScale, 100.0f, 1.0f) << archiveScale;
    }
    folder.deleteRecursively();
}

// The frame's scale leaves the used top of a page on screen, never above the GUI scale.
TEST(WizardFrameAlone, TheFitScaleKeepsTheShownHeightInTheFrame)
{
    // The expected scale is the smaller of the GUI scale and frameHeight / shownHeight; the second
    // row is the one where the GUI scale is the smaller.
    const struct
    {
        float guiScale;
        int frameHeight;
        float expected;
    } cases[] = {
        { 1.44f, 821, 821.0f / genWizardPage::shownHeight },   // 1080 x 872 editor: the height decides
        { 1.0f, 900, 1.0f },                                   // room to spare: the GUI scale
        { 1.08f, 634, 634.0f / genWizardPage::shownHeight },
    };
    for (const auto& c : cases)
    {
        const float s = genWizardPage::fitScale(c.guiScale, c.frameHeight);
        EXPECT_FLOAT_EQ(s, c.expected) << c.frameHeight;
        // The margin of 0.01 absorbs float rounding where the height decides and the product
        // should equal the frame height.
        EXPECT_LE((float) genWizardPage::shownHeight * s, (float) c.frameHeight + 0.01f);
    }
}
}   // namespace
