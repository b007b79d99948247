#pragma once

// Linux has no registry. The one value the programs read from it, the
// installation folder, comes from a plain system configuration file instead:
//
//   /etc/moldaven/shared.conf       (UTF-8 text, one "Name=Value" per line)
//
//   # shared data folder of the Moldaven programs
//   InstallationDir=/opt/moldaven/shared
//
// The file stands for the key HKEY_LOCAL_MACHINE\SOFTWARE\Moldaven\Shared.
// Names compare without regard to case, as registry value names do; blanks
// around name and value are dropped; lines starting with '#' or ';', blank
// lines and lines without '=' are ignored; the first line that names a value
// wins. A missing file, key or value reads as empty.

#include <juce_core/juce_core.h>

class jRegistryStandIn
{
public:
    static constexpr const char* defaultConfigPath = "/etc/moldaven/shared.conf";
    static constexpr const char* sharedKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Moldaven\\Shared";

    explicit jRegistryStandIn(juce::File configFile = juce::File(defaultConfigPath));

    // The text value valueName under keyPath; empty when the key or value is missing.
    juce::String readString(const juce::String& keyPath, const juce::String& valueName) const;

    const juce::File& getConfigFile() const { return configFile; }

private:
    juce::File configFile;
};
