#pragma once

// Packs files into a ".sa" archive. Files are collected in memory (addFolder,
// addFile; the owner may inspect and edit the list) and written in one pass by
// finish(), or by the destructor when finish() was not called. The archive lists
// its entries in the reverse order of collection.

#include <juce_core/juce_core.h>
#include <vector>

class jSimpleArchiveCreate
{
public:
    struct Entry
    {
        juce::String name;
        juce::MemoryBlock data;
    };

    // An empty output path writes nothing.
    explicit jSimpleArchiveCreate(const juce::String& outputPath);
    ~jSimpleArchiveCreate();   // finishes when finish() was not called

    // Every file below folder (hidden ones too; links followed, never in a loop),
    // after bringing the folder's "buildnumber.txt" up to date. Files whose name
    // holds ".svn/" or "[nopack]" (any case) are left out. A non-empty prefix
    // becomes the first folder level of every name. False when a file could not be
    // added.
    bool addFolder(const juce::String& folder, const juce::String& prefix);
    // One file, named by its path after baseFolder, behind the prefix. False when
    // the file is not added: it cannot be read or is too large for the format
    // (then finish() fails too), or it is not below baseFolder and so has no name
    // (skipped).
    bool addFile(const juce::String& file, const juce::String& baseFolder, const juce::String& prefix);

    std::vector<Entry>& getEntries() { return entries; }
    const std::vector<Entry>& getEntries() const { return entries; }

    // Writes the archive (replacing any old file only when all went well) and
    // frees the entries. False when an earlier add failed (nothing is written
    // then), when the archive would pass 2 GiB, or when writing failed. Later
    // calls return the first result.
    bool finish();

    // The archive file for these entries: version 4 when every name fits 57 UTF-8
    // bytes, else version 3 (names cut to 249 bytes on a character boundary).
    static bool writeArchive(const juce::String& outputPath, const std::vector<Entry>& entries);

    jSimpleArchiveCreate(const jSimpleArchiveCreate&) = delete;
    jSimpleArchiveCreate& operator=(const jSimpleArchiveCreate&) = delete;

private:
    juce::String outputPath;
    std::vector<Entry> entries;
    bool addFailed = false;
    bool finished = false;
    bool result = false;
};
