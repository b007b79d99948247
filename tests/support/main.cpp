#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include "common/archive/attention.h"
#include "common/archive/x11windowatoms.h"
#include "tests/support/attention_capture.h"
#include <X11/Xlib.h>
#include <cstdio>

namespace testAttention
{
static juce::StringArray recorded;
static bool questionAnswer = false;
juce::StringArray& messages() { return recorded; }
void clear() { recorded.clear(); }
void setQuestionAnswer(bool answer) { questionAnswer = answer; }
} // namespace testAttention

// The test programs share one display, where others make and destroy windows all the time:
// an X error about a window that went between two requests ends a program under Xlib's own
// handler (the framework sets its own only in a standalone program), so it is reported and
// passed over; what a test checks on screen it still checks.
static int passOverXError(Display* display, XErrorEvent* event)
{
    char text[160] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    std::fprintf(stderr, "X error passed over: %s (request %d)\n", text, (int) event->request_code);
    return 0;
}

// One JUCE initialiser for the whole test program: message manager, singletons
// and the deleted-at-shutdown list behave as in the programs.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInit;
    // The test display has no window manager: its atoms exist only while a client made them and
    // stays connected, so every test program makes them before its first window (the
    // bare-display program starts servers of its own and needs them missing).
    if (! juce::String(argv[0]).endsWith("tw_tests_processor_bare_display"))
    {
        prepareDisplayForWindows();
        XSetErrorHandler(passOverXError);
    }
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
