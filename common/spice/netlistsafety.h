#pragma once
#include <juce_core/juce_core.h>

// What a deck may contain: element lines of the kinds the netlists use, comments, and the
// dot lines of models, functions, parameters and the analyses. Anything that would make the
// simulator read files, run commands or scripts is refused, whatever its source.
// Returns an empty text for an acceptable line, else why it is refused.
juce::String checkDeckLine(const juce::String& line);

// The first refused line of a deck with its reason; empty when every line is acceptable.
juce::String checkDeck(const juce::StringArray& lines);
