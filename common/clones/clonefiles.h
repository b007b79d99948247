#pragma once

// Clone references, clone bytes, the metadata entries and export. A reference is
// a clone file path (relative to the shared data folder or to its "clones"
// folder) or a pack reference "<pack>.sa@<entry>". References come from presets
// and downloads, so what they name must lie inside the clone folders ("clones"
// and "clones_packed" of the shared data folder); nothing here deletes a clone.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <unordered_map>

using cloneMetaMap = std::unordered_map<juce::String, juce::String>;

// The program's shared data folder; before the program has set its resources up, the
// folder its pointer file or the registry names.
juce::File cloneSharedFolder();

// Stored references may use "\" separators; they are read as "/".
juce::String resolveClonePath(const juce::String& reference, const juce::File& sharedFolder);
juce::String resolveClonePath(const juce::String& reference);
juce::String cloneNameFromPath(const juce::String& reference);
// The pack folder of "clones_packed" that holds a packed clone (the first folder of its path
// there), with its name; "clones_packed" itself and an empty name when the reference is empty.
juce::File packedCloneFolder(const juce::String& reference, const juce::File& sharedFolder,
                             juce::String* folderName = nullptr);
// True when file lies inside the "clones" or "clones_packed" folder (links followed).
bool isInsideCloneFolders(const juce::File& file, const juce::File& sharedFolder);

// The clone's bytes; false when the reference is refused or nothing was read.
// error, when given, names the reference and says why.
bool loadCloneData(const juce::String& reference, juce::MemoryBlock& out, const juce::File& sharedFolder,
                   juce::String* error = nullptr);
bool loadCloneData(const juce::String& reference, juce::MemoryBlock& out, juce::String* error = nullptr);

// Pairs of "key = value" lines (LF, CR LF or CR); a key keeps its first value.
cloneMetaMap parseCloneMetadata(const juce::String& text, cloneMetaMap into = {});
juce::String formatCloneMetadata(const cloneMetaMap& meta);   // lines joined by "\n", no final break

bool readCloneInfo(const juce::MemoryBlock& clone, juce::Image& thumbnail, juce::MemoryBlock& thumbnailBytes,
                   cloneMetaMap& meta);

struct CloneMetadata
{
    juce::String clonePath;
    juce::Image thumbnail;
    juce::MemoryBlock thumbnailBytes;
    cloneMetaMap meta;
    bool readOnly = false;
    juce::String spare1, spare2, spare3, spare4;

    // False for a read-only clone or when the container could not be rewritten.
    // clonePath changes only when a rename after a changed name succeeded.
    bool writeToClone(bool update, const juce::File& sharedFolder);
    bool writeToClone(bool update);
};

// False when the clone cannot be loaded or the copy cannot be written; the
// destination is then left as it was.
bool exportCloneFile(const juce::String& reference, const juce::File& destination, const juce::File& sharedFolder);
bool exportCloneFile(const juce::String& reference, const juce::File& destination);
