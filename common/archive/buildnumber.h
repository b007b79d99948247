#pragma once

#include <juce_core/juce_core.h>

// Keeps "buildnumber.txt" of a folder that is about to be packed: writes "1" when
// the file is missing; adds 1 when any file below the folder is newer than it;
// otherwise leaves it alone. Shows "Could not update build number of folder: "
// and returns false when the file cannot be written.
bool updateFolderBuildNumber(const juce::String& folder);
