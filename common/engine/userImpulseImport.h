#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class jcModule;

// The module command "import_user_irs": the user picks impulse responses, which
// are copied into "<shared data folder>/impulses/User Impulses/" under their own
// file names, where the impulse-response readers find them.
namespace userImpulseImport
{
constexpr const char* chooserTitle = "Select IRs to Import (*.wav, *.ogg, *.opus)";
constexpr const char* chooserPatterns = "*.wav;*.ogg;*.opus";
constexpr const char* noFolder =
    "Unable to create directory\nUnable to create User Impulses directory, import has been aborted";
constexpr const char* noSpace =
    "Not enough free space\nYou do not have enough space on this drive, import has been aborted";

juce::File getFolder();

// Asks for files and hands them to `done` (none when the user cancelled). The
// framework's file chooser until a test installs its own; an empty function
// restores it.
using chooser = std::function<void(juce::Component* parent, std::function<void(const juce::Array<juce::File>&)> done)>;
void setChooser(chooser c);

// Free bytes on the folder's volume (tests replace it; empty restores it).
using freeSpaceQuery = std::function<juce::int64(const juce::File& folder)>;
void setFreeSpaceQuery(freeSpaceQuery q);

enum class outcome { cancelled, imported, failed };

// Copies the files into folder: creates it when missing, refuses when the
// volume has less room than the files need, replaces each target through a
// temporary file. `tell` gets the two abort messages, `report` the list of
// files that failed. Failed only for the two aborts.
outcome importFiles(const juce::Array<juce::File>& files, const juce::File& folder,
                    const std::function<void(const juce::String&)>& tell,
                    const std::function<void(const juce::String&)>& report);

// The command for a module: asks, then imports. The outcome when the user
// answered before this returns; cancelled while the chooser is still open (the
// import then runs when the user picks files).
outcome run(jcModule& module);
} // namespace userImpulseImport
