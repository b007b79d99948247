#pragma once
#include <juce_core/juce_core.h>

namespace juce
{
class Component;
}

// Which test template a profiling run plays: the guitar or bass template of the shared
// data folder, or a copy of it equalised through the player's input-option profile.
namespace kyp
{
struct templateChoice
{
    juce::String path;               // the template to play
    bool clearProfileName = false;   // the profile name is to be stored empty
    bool stopUsingProfile = false;   // and the profile switch turned off
};

// bass: the bass template; usesProfile and profileName: the circuit's choice. A profile
// name is a plain file name: one with a path separator or "..", like a missing profile,
// clears the choice. An equalised copy is made when it is missing or rebuild is set.
templateChoice chooseTestTemplate(const juce::String& sharedFolder, bool bass, bool usesProfile,
                                  const juce::String& profileName, bool rebuild, juce::Component* parent);

// Writes the template equalised through the profile as mono 24-bit WAV at 96 kHz (through a
// temporary file). Empty text on success, else the message shown to the user.
juce::String makeProfiledTestTemplate(const juce::String& templatePath, const juce::File& output,
                                      const juce::String& profilePath, juce::Component* parent);
}   // namespace kyp
