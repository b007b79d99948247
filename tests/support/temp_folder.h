#pragma once
#include <juce_core/juce_core.h>
#include <cstdlib>
#include <string>

// A new folder in the system's temporary folder, created atomically under a name of its
// own (test programs run side by side); an invalid File when it cannot be made.
inline juce::File makeTestFolder(const juce::String& prefix)
{
    std::string name = juce::File::getSpecialLocation(juce::File::tempDirectory)
                           .getChildFile(prefix + "XXXXXX")
                           .getFullPathName()
                           .toStdString();
    return ::mkdtemp(name.data()) != nullptr ? juce::File(name) : juce::File();
}
