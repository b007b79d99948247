#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include "common/archive/attention.h"
#include "common/archive/x11windowatoms.h"
#include "tests/support/attention_capture.h"

namespace testAttention
{
static juce::StringArray recorded;
static bool questionAnswer = false;
juce::StringArray& messages() { return recorded; }
void clear() { recorded.clear(); }
void setQuestionAnswer(bool answer) { questionAnswer = answer; }
} // namespace testAttention

// One JUCE initialiser for the whole test program: message manager, singletons
// and the deleted-at-shutdown list behave as in the programs.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInit;
    // The test display has no window manager: its atoms exist only while a client made them and
    // stays connected, so every test program makes them before its first window (the
    // bare-display program starts servers of its own and needs them missing).
    if (! juce::String(argv[0]).endsWith("tw_tests_bare_display"))
        prepareDisplayForWindows();
    setAttentionTestHook([](const jAttentionRequest& r, std::function<void(bool)> answer)
    {
        testAttention::recorded.add(r.message);
        if (r.isQuestion && answer)
            answer(testAttention::questionAnswer);
    });
    const int result = RUN_ALL_TESTS();
    setAttentionTestHook({});
    return result;
}
