// Message boxes as requested through the test hook.

#include "common/archive/attention.h"
#include "test_support.h"

using namespace twtest;

// Passing true to the recorder makes it answer questions at once with the first button, so both
// callbacks have run when the calls return and answers holds two trues. Buttons left out come back
// as OK and Cancel.
TEST(AttentionBoxes, TitleAndButtonsDefault)
{
    AttentionRecorder rec(true);
    showAttentionBox("plain");
    showAttentionBox("", "Own title");
    std::vector<bool> answers;
    showAttentionQuestion("Sure?", {}, {}, {}, [&](bool first) { answers.push_back(first); });
    showAttentionQuestion("File exists", "Overwrite", "Cancel", "Export",
                          [&](bool first) { answers.push_back(first); });

    ASSERT_EQ(rec.requests.size(), 4u);
    EXPECT_EQ(rec.requests[0].title, "Tarnwick");
    EXPECT_EQ(rec.requests[0].firstButton, "OK");
    EXPECT_FALSE(rec.requests[0].isQuestion);
    EXPECT_EQ(rec.requests[1].title, "Own title");
    EXPECT_EQ(rec.requests[1].message, "");
    EXPECT_EQ(rec.requests[2].firstButton, "OK");
    EXPECT_EQ(rec.requests[2].secondButton, "Cancel");
    EXPECT_EQ(rec.requests[3].firstButton, "Overwrite");
    EXPECT_EQ(rec.requests[3].title, "Export");
    EXPECT_EQ(answers, (std::vector<bool> { true, true }));
}

TEST(AttentionBoxes, AnswerArrivesOnlyWhenGiven)
{
    // With false first, the callback is parked in pendingAnswers until the test calls it.
    AttentionRecorder rec(false, true);
    int calls = 0;
    // Starts as true so that the false given below is seen to arrive.
    bool last = true;
    showAttentionQuestion("Open?", "Open anyway", "Cancel", {}, [&](bool first) {
        ++calls;
        last = first;
    });
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(rec.pendingAnswers.size(), 1u);
    rec.pendingAnswers[0](false);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(last);
}

TEST(AttentionBoxes, CompanionProductNameIsTheDefaultTitle)
{
    AttentionRecorder rec;
    setProductName("Belvotrix");
    showAttentionBox("x");
    // The product name is shared by the whole program: this restores the name other tests expect
    // and shows that the first box took its title when it was requested.
    setProductName("Tarnwick");
    showAttentionBox("y");
    ASSERT_EQ(rec.requests.size(), 2u);
    EXPECT_EQ(rec.requests[0].title, "Belvotrix");
    EXPECT_EQ(rec.requests[1].title, "Tarnwick");
}
