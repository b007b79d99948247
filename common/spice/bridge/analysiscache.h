#pragma once
#include "common/spice/bridge/spicebridge.h"
#include <string>
#include <vector>

// Results of simulator runs kept on disk, one file per request, so that a deck analysed
// before (by the same build of the program and its simulator helper) is answered without
// the simulator. An entry holds its whole request (the key) and a checksum; one that does
// not read back whole, or holds another request, is ignored and the run goes to the
// simulator. Entries are written through a temporary file and a rename.
namespace analysiscache
{
// The records of one run (null: not handed over).
struct records
{
    spiceprobes* probes = nullptr;
    spicepolezero* poleZero = nullptr;
    spicesweep* sweep = nullptr;
    spiceoutz* outz = nullptr;
    spiceoperatingpoint* opList = nullptr;
    spicephasersweep* phaser = nullptr;
};

// The request's bytes: what the simulator is run on (identity names the program and
// simulator builds), the input name, the aliases and every record as handed over.
juce::MemoryBlock keyOf(const std::string& identity, const std::vector<std::string>& cards,
                        const juce::String& inputName, const records& given, const spicenodealiases* aliases);

// The entry's file for a key inside folder.
juce::File entryFile(const juce::File& folder, const juce::MemoryBlock& key);

// Fills the records from the key's entry; false (records untouched) when there is none,
// or it is damaged, foreign or does not match the records handed over. An entry read is
// marked as used (its modification time).
bool read(const juce::File& folder, const juce::MemoryBlock& key, const records& out);

// What reading an entry found: used, none there, or one there that was refused (why says why).
enum class found
{
    used,
    none,
    refused
};
// As read; markUsed false leaves the file as it is (a read-only folder of shipped entries).
found readEntry(const juce::File& folder, const juce::MemoryBlock& key, const records& out, bool markUsed,
                juce::String& why);

constexpr int defaultMaxEntries = 4000;
constexpr juce::int64 defaultMaxBytes = 64 * 1024 * 1024;

// Stores the records as the key's result; false when it could not be written. Then, when
// the folder holds more than maxEntries entries or more than maxBytes, the ones least
// recently written or read are removed down to three quarters of the bound (every knob
// position is a deck of its own, and a large circuit's sweeps make large entries).
bool write(const juce::File& folder, const juce::MemoryBlock& key, const records& results, int maxEntries,
           juce::int64 maxBytes = defaultMaxBytes);

// Stores the records without trimming the folder (the shipped entries are written whole).
bool writeUntrimmed(const juce::File& folder, const juce::MemoryBlock& key, const records& results);
}   // namespace analysiscache
