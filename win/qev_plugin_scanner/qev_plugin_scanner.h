#pragma once
// The plug-in scanner program: scans the external plug-ins of one type in a
// process of its own, so that a plug-in that crashes while it loads takes down
// only this process. It reports progress lines and '|' keep-alive ticks on its
// standard output and its results as files in the shared data folder.

#include <juce_audio_processors/juce_audio_processors.h>

namespace scanner
{
// The files of one type in the result folder.
struct typeFiles
{
    juce::File known, crashed, folders;
    static typeFiles forType(const juce::File& folder, const juce::String& type);
};

// The six names of our own plug-in files, always blacklisted.
const juce::StringArray& ownPluginFileNames();

// Keeps the standard output for the progress protocol alone: the protocol moves to a
// descriptor of its own and standard output is joined to standard error, so what a
// plug-in prints while it loads never reaches the launcher as progress.
void takeProtocolOutput();

// The whole program after start-up; returns the exit code.
int mainWork(const juce::String& commandLine, const juce::File& baseFolder);

// Moves the crash file's entries into the blacklist of the known-plug-in file
// (a fresh document when there is none); true when the file was rewritten.
bool applyCrashFile(const typeFiles& files, std::unique_ptr<juce::XmlElement>& root);
}   // namespace scanner
