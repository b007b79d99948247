#pragma once
// The scan dialogue: the folder choice, the rescan question and the progress
// window around the scanner runs. The framework runs without modal loops, so
// the windows are modal without blocking: the runs go on a worker thread, and
// onFinished is called on the message thread when the scan is over, stopped or
// cancelled (the caller then reloads the known-plug-in list).

#include "common/pluginhost/pluginScanRunner.h"
#include <functional>

struct scanLaunchOptions
{
    juce::File scannerProgram = defaultScannerProgram();
    juce::File sharedFolder;   // the shared data folder when empty
    int hangTimeoutMs = 30000;
};

void runPluginScanner(const juce::String& type, std::function<void()> onFinished,
                      const scanLaunchOptions& options = {});

// The search path the folder dialogue starts from: the stored one of each format
// key, else the standard folders.
juce::FileSearchPath readScanFolders(const juce::File& sharedFolder, const juce::String& type);
void storeScanFolders(const juce::File& sharedFolder, const juce::String& type, const juce::FileSearchPath& path);
