// The cloner's capture page over the recording stand-in: what starts a capture, what each
// engine state shows, the progress bar that never moves back, failures and the dropout
// watch (on the page's own clock), and Retry.
#include "belvotrix/wizards/clonerclone.h"
#include "tests/belvotrix/wizards/fake_cloning.h"
#include "tests/belvotrix/wizards/wizard_test_support.h"
#include <gtest/gtest.h>

namespace
{
using wizardTest::fakeCloning;

struct ClonePage : ::testing::Test
{
    fakeCloning cloning;
    ClonerWizardState state;
    double now = 1000.0;
    std::unique_ptr<tqWizClone> page;

    void SetUp() override
    {
        state.cloning = &cloning;
        state.cloneType = 0;
        state.instrument = 0;
        state.matchBass = 30.0f;
        state.matchMiddle = 50.0f;
        state.matchTreble = 74.0f;
        state.matchPresence = 100.0f;
        page = std::make_unique<tqWizClone>(1.0f, &state);
        // Reads the variable on each call, so adding milliseconds to now moves the page's time at
        // once.
        page->clock = [this] { return now; };
    }
    void TearDown() override { page.reset(); }
    // One simulated poll: the engine's values and the clock are set before poll() reads them.
    // Arguments left out go back to 0, so at(7) also clears the progress and the return level.
    void at(int32_t sessionState, float progress = 0.0f, float returnLevel = 0.0f)
    {
        cloning.sessionState = sessionState;
        cloning.progress = progress;
        cloning.levels[1] = returnLevel;
        now += tqWizClone::pollMs;
        page->poll();
    }
};

// The call that hands the matched tone controls (30, 50, 74, 100 percent) to the model:
// 0..10 as floats in their words, and the guitar flag.
juce::String matched(bool guitar)
{
    juce::StringArray words;
    // Multiplied as floats rather than written as 3, 5, 7.4 and 10: the words are compared as
    // text, and a product that rounds differently from the literal would give another word.
    for (const float v : { 30.0f * 0.1f, 50.0f * 0.1f, 74.0f * 0.1f, 100.0f * 0.1f })
        words.add(juce::String(cloningWord(v)));
    return "settingsA " + words.joinIntoString(" ") + (guitar ? " 1" : " 0");
}

TEST_F(ClonePage, EnteringStartsACaptureWithTheMatchedControls)
{
    page->enter();
    // The joined text fixes the order as well: the session exists before the tone settings go in,
    // and mode 3 comes last.
    EXPECT_EQ(cloning.calls.joinIntoString(","), "hideEditor,startSession," + matched(true) + ",mode 3");
    EXPECT_TRUE(page->isPolling());
    EXPECT_FALSE(page->next.isEnabled());
    EXPECT_FALSE(page->retry.isVisible());
    EXPECT_FALSE(page->progress.isVisible());
    EXPECT_FALSE(page->returnMeter.isVisible());
    EXPECT_TRUE(page->ring.isVisible());
    EXPECT_TRUE(page->ring.isTimerRunning());

    state.instrument = 1;
    page->enter();
    // The log still holds the first entry's calls, so this looks for the one call instead of
    // comparing the whole list.
    EXPECT_TRUE(cloning.calls.contains(matched(false))) << "a bass clears the guitar flag";
}

TEST_F(ClonePage, TheStatesShowCountdownRecordingAndSuccess)
{
    page->enter();
    cloning.statusText = "Cloning starts in ";
    cloning.detailText = "5";
    at(3);
    EXPECT_EQ(page->ring.text, "5");
    EXPECT_EQ(page->status.getText(), "Cloning starts in ");
    cloning.detailText = "4";
    at(3);
    EXPECT_EQ(page->ring.text, "4");
    EXPECT_FALSE(page->progress.isVisible());

    at(0);   // starting: the processor's timer sets the capture up
    EXPECT_FALSE(page->progress.isVisible());
    cloning.statusText = "Recording - Hush!";
    at(1, 0.1f, 0.5f);
    EXPECT_TRUE(page->progress.isVisible());
    EXPECT_TRUE(page->returnMeter.isVisible());
    EXPECT_TRUE(page->outputMeter.isVisible());
    EXPECT_FALSE(page->ring.isVisible());
    EXPECT_FALSE(page->ring.isTimerRunning());
    EXPECT_FLOAT_EQ(page->progress.percent, 10.0f);
    EXPECT_GT(page->returnMeter.levelDb, -10.0f) << "the return is metered while recording";

    // The return level passed in is still 0.5, so it is the state and not the level that drops the
    // meter to -128.
    at(4, 0.7f, 0.5f);   // fitting: the meters fall
    EXPECT_EQ(page->returnMeter.levelDb, -128.0f);
    EXPECT_FALSE(page->next.isEnabled());

    at(6, 1.0f);
    // Success ends the polling, whereas a failure leaves it running.
    EXPECT_FALSE(page->isPolling());
    EXPECT_TRUE(page->next.isEnabled());
    EXPECT_EQ(page->status.getText(), "Cloning was successful");
    EXPECT_TRUE(page->cloneDone);
    EXPECT_FLOAT_EQ(page->progress.percent, 100.0f);
    wizardTest::saveShot(*page, "cloner_clone_done");

    // entered again after a success (Back from a later page): only Retry is added
    cloning.calls.clear();
    page->enter();
    // No startSession here: entering again must not throw away the finished capture.
    EXPECT_EQ(cloning.calls.joinIntoString(","), "hideEditor");
    EXPECT_TRUE(page->retry.isVisible());
    EXPECT_TRUE(page->next.isEnabled());
}

TEST_F(ClonePage, TheProgressBarNeverMovesBack)
{
    page->enter();
    at(3);
    at(1, 0.4f, 0.5f);
    EXPECT_FLOAT_EQ(page->progress.percent, 40.0f);
    // A report of 5 % while 40 % is shown neither pulls the bar back nor stops it: it creeps on by
    // less than 0.01.
    at(1, 0.05f, 0.5f);
    const float crept = page->progress.percent;
    EXPECT_GT(crept, 40.0f);
    EXPECT_LT(crept, 40.01f);
    at(1, 0.005f, 0.5f);   // below 1 %: the bar is left alone
    EXPECT_FLOAT_EQ(page->progress.percent, crept);
    // 45 % is above the crept value, so the bar follows the report again.
    at(1, 0.45f, 0.5f);
    EXPECT_FLOAT_EQ(page->progress.percent, 45.0f);
}

TEST_F(ClonePage, AFailureShowsTheEnginesMessageOnceAndRetryStartsAgain)
{
    page->enter();
    at(3);
    at(1, 0.2f, 0.5f);
    // Set before the poll that reports state 7, because the page takes the text during that poll.
    cloning.message = "The cloning failed!\nUnknown cause.";
    at(7, 0.2f);
    EXPECT_TRUE(page->message.isVisible());
    EXPECT_EQ(page->message.message, "The cloning failed!\nUnknown cause.");
    EXPECT_TRUE(page->retry.isVisible());
    EXPECT_TRUE(page->isPolling()) << "polling goes on after a failure";
    EXPECT_FALSE(page->next.isEnabled());

    cloning.calls.clear();
    page->retry.triggerClick();
    wizardTest::pump();
    EXPECT_FALSE(page->message.isVisible());
    EXPECT_FALSE(page->retry.isVisible());
    // Retry makes the same calls in the same order as a first entry.
    EXPECT_EQ(cloning.calls.joinIntoString(","), "hideEditor,startSession," + matched(true) + ",mode 3");

    // a failure without a text shows nothing
    at(7);
    EXPECT_FALSE(page->message.isVisible());
    EXPECT_FALSE(page->retry.isVisible());
}

TEST_F(ClonePage, AReturnThatNeverArrivesGivesTheDropoutMessageAfter30Seconds)
{
    struct dropoutCase
    {
        float returnLevel;
        bool dropout;
    };
    // -48 dB is about 0.00393 by the program's law
    for (auto c : { dropoutCase { 0.0f, true }, dropoutCase { 0.003f, true }, dropoutCase { 0.005f, false } })
    {
        cloning.calls.clear();
        page->enter();
        at(3);
        // The only poll with a signal. 0.005 lies above the limit of about 0.00393 and counts as
        // an arrived return, while 0 and 0.003 do not.
        at(1, 0.1f, c.returnLevel);
        at(1, 0.1f, 0.0f);
        // Counted from the first recording poll, the next check falls at 29000 ms plus two poll
        // intervals, still short of 30000. The 1100 ms added later carry the one after it past the
        // limit.
        now += 29000.0;
        at(1, 0.2f, 0.0f);
        EXPECT_FALSE(page->message.isVisible()) << "not before 30 s";
        now += 1100.0;
        at(1, 0.2f, 0.0f);
        EXPECT_EQ(page->message.isVisible(), c.dropout) << c.returnLevel;
        EXPECT_EQ(page->retry.isVisible(), c.dropout);
        EXPECT_EQ(cloning.mode, c.dropout ? 4 : 3) << "the dropout silences the capture";
        if (c.dropout)
        {
            EXPECT_EQ(page->message.message, tqWizClone::dropoutText);
        }
        // Leaving stops the polling, so the next case starts its own capture on the same page.
        page->leave(false);
        EXPECT_FALSE(page->isPolling());
    }
}

TEST_F(ClonePage, TheMetersStandOnThePicturesBottomEdgeByCloneType)
{
    struct meterCase
    {
        int type, returnX, outputRight;
    };
    for (auto c :
         { meterCase { 0, 190, 585 }, meterCase { 1, 140, 590 }, meterCase { 2, 195, 590 }, meterCase { 7, 100, 200 } })
    {
        state.cloneType = c.type;
        page->enter();
        // The return meter is checked by its left edge and the output meter by its right edge, so
        // the expected numbers do not depend on the meters' widths.
        EXPECT_EQ(page->returnMeter.getX(), c.returnX) << c.type;
        EXPECT_EQ(page->outputMeter.getRight(), c.outputRight) << c.type;
        EXPECT_EQ(page->returnMeter.getY(), page->outputMeter.getY());
    }
}
}   // namespace
