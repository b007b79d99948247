#pragma once
#include <juce_core/juce_core.h>

class jcEngine;
class jcModule;

// Module preset files (".q5module"): a preset data stream whose first chunk is one
// module (its state tree and raw state data, under its preset-family UUID),
// followed by the custom images its skin uses.
namespace modulePresets
{
// "<shared data folder>/presets/customizations".
juce::File getCustomizationsFolder();

// A custom image name is a plain file name: not empty, no path separator, no "."
// or ".." and no drive colon, so it always stays inside the customisations folder.
bool isPlainImageName(const juce::String& name);

// Writes the module's preset to `file` through a temporary file, so a failed
// write leaves the old file in place. False (and nothing changed) on failure.
bool saveModulePreset(jcEngine& engine, jcModule& module, const juce::File& file,
                      const juce::File& customizations = getCustomizationsFolder());

// Replaces `target` in place by a module built from the preset file; custom
// images the file carries are added to the customisations folder when missing.
// True when the module was replaced; problems are told to the user.
bool loadModulePreset(jcEngine& engine, jcModule* target, const juce::File& file,
                      const juce::File& customizations = getCustomizationsFolder());

// Later chunks beyond these lengths end the reading.
constexpr size_t laterPayloadLimit = 10000000;
constexpr size_t laterOptionalLimit = 100000000;
// Files beyond this size are not read at all.
constexpr juce::int64 fileSizeLimit = 512 * 1024 * 1024;
} // namespace modulePresets
