#pragma once
// Process-wide services of the companion views: the embedded typefaces of the GUI archive
// (its "*.ctf" entries, by name, any case) and the current GUI scale.
#include <juce_graphics/juce_graphics.h>

class jSimpleArchive;

// Fills the typeface list from the archive (the program's GUI archive when null) unless
// it already holds typefaces.
void loadEmbeddedTypefaces(jSimpleArchive* archive = nullptr);
// A font of the named typeface at that point height; the default font when none has the
// name (the archive is asked again next time while the list is empty).
juce::Font getEmbeddedFont(const juce::String& name, float pointHeight);
int getEmbeddedTypefaceCount();
void clearEmbeddedTypefaces();   // tests

void setCurrentGuiScale(float scale);
float getCurrentGuiScale();
