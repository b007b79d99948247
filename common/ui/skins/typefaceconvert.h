#pragma once
#include <juce_graphics/juce_graphics.h>

namespace twskin
{
// Reads an OpenType file and writes the framework's custom-typeface stream of its
// Latin-1, Latin Extended-A and common punctuation glyphs under the given name and style.
// On failure, says why in error.
bool convertTypeface(const juce::File& source, const juce::String& name, bool bold, bool italic, juce::MemoryBlock& out,
                     juce::Typeface::Ptr& original, juce::String& error);
}   // namespace twskin
