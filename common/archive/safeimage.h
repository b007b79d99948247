#pragma once
// Pictures from outside data. The framework's PNG and JPEG readers, built against Debian's
// libpng and libjpeg, return from those libraries' fatal-error handlers (which must not
// return): a truncated or damaged file then ends the program. PNG and JPEG are read here
// through the libraries with handlers of our own, GIF by the framework; nothing else is read.
#include <juce_graphics/juce_graphics.h>

// A software ARGB image, or an invalid one when the bytes are no readable picture.
juce::Image decodeImageBytes(const void* data, size_t size);
juce::Image decodeImageFile(const juce::File& file);
