#pragma once
#include <juce_core/juce_core.h>

// Every test program answers message boxes itself: nothing waits for a click.
// Boxes are recorded here; questions are answered with the configured answer.
namespace testAttention
{
juce::StringArray& messages();
void clear();
void setQuestionAnswer(bool answer);
} // namespace testAttention
