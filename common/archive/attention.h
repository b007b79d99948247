#pragma once

// Message boxes for code that has no editor to talk through. JUCE is built with
// modal loops off, so both boxes are asynchronous: a question delivers its answer
// to a callback, and the caller goes on from there.

#include <functional>
#include <juce_core/juce_core.h>

// "Tarnwick" unless the companion program set "Belvotrix" at its start.
juce::String getProductName();
void setProductName(const juce::String& name);

// One "OK" button, no icon, no owner window; returns at once. An empty title
// shows the product name.
void showAttentionBox(const juce::String& message, const juce::String& title = {});

// Two buttons; onAnswer(true) for the first, onAnswer(false) for the second or
// any other way of closing. Empty button texts show "OK" and "Cancel".
void showAttentionQuestion(const juce::String& message,
                           const juce::String& firstButton,
                           const juce::String& secondButton,
                           const juce::String& title,
                           std::function<void(bool)> onAnswer);

// A file of the shared data folder that could not be read (damaged) or written (read-only,
// full): always a line on stderr, once per file; the first of a run also in a box, so the
// user hears of it once instead of meeting missing pictures or lost state in silence.
void reportSharedFileProblem(const juce::String& path, const juce::String& problem);
// Forgets what was reported (tests).
void resetSharedFileProblems();

// What a box would show, with title and button texts already resolved.
struct jAttentionRequest
{
    bool isQuestion = false;
    juce::String title, message, firstButton, secondButton;
};

// While a hook is set no box is shown: the hook receives each request and, for a
// question, the answer function (call it now or later; ignored for a plain box).
// Headless tests use it so that nothing waits for a click. An empty hook restores
// the real boxes.
using jAttentionTestHook = std::function<void(const jAttentionRequest&, std::function<void(bool)> answer)>;
void setAttentionTestHook(jAttentionTestHook hook);
