#pragma once
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <memory>

class jcEngine;

// The KYP matchers as the preset's profile sections see them. The engine's
// matchers are reached through this, so the preset code needs nothing of their
// insides; without one, profile sections are neither written nor applied.
class presetKypAccess
{
public:
    virtual ~presetKypAccess() = default;

    struct section
    {
        bool enabled = false;
        double sampleRate = 0.0;   // of the stored response
        juce::String source;       // the profile the response was made from
        juce::MemoryBlock samples; // 32-bit floats
    };

    // The active match filter's response (at the higher of the rates it keeps);
    // false when the matcher has no active, loaded match filter.
    virtual bool getSection(bool input, section& out) = 0;
    // Replaces the match filter by the stored response and sets the enable flag;
    // sets the filter up at engineRate when prepared.
    virtual void applySection(bool input, const section& s, bool prepared, double engineRate) = 0;
    // Deletes analysers and match filter, matching off.
    virtual void clear(bool input) = 0;
    // Whether the profile a section names can be found (a file, or a stored
    // profile of that base name in the shared data folder).
    virtual bool profileExists(bool input, const juce::String& source) = 0;
};

// What a composition met, for callers that report more than the result.
struct presetComposeReport
{
    int moduleChunks = 0;
    int failedModules = 0;
    bool damaged = false;        // framing or a length did not fit: nothing was applied
    bool wrongVersion = false;   // a chunk without the magic: nothing was applied
    juce::String profileSource;  // of an input profile section
};

// Writes the engine's current preset into dest (appended): the settings chunk,
// the output and input profile sections when active, then one chunk per module,
// chain A then B, stomps, amps, effects. `failed` is set when a chunk could not be
// written. Runs under the operation protocol; clears the modified flag.
bool getPresetFromEngine(jcEngine& engine, juce::MemoryBlock& dest, bool& failed, presetKypAccess* kyp = nullptr);

// A preset's modules made beside the playing ones, before the operation that swaps them in:
// the stream framed, each module chunk's module built and prepared outside the grid. The
// composition then only puts them in, so the silence of the swap does not last their
// making. What the composition took out of the grid is deleted with this, after the
// operation; modules it never put in are deleted too.
class presetModuleBuild
{
public:
    presetModuleBuild(jcEngine& engine, const juce::MemoryBlock& data);
    ~presetModuleBuild();
    presetModuleBuild(const presetModuleBuild&) = delete;
    presetModuleBuild& operator=(const presetModuleBuild&) = delete;
    // Whether the whole stream was framed (false: damaged, truncated or foreign).
    bool framed() const;
    struct parts;
    std::unique_ptr<parts> p;
};

// Rebuilds the engine from a stream. The caller holds the operation counter and
// the processing lock. The whole stream is framed and checked before anything is
// applied: a stream that is damaged, truncated (also inside a header) or foreign
// leaves an empty engine with default settings, tells the user and returns false.
// An empty stream loads as an empty preset. Modules that cannot be inserted are
// reported once at the end; the others load and the result is true.
// With a build of the same stream, its modules go in and the editor's views are left to the
// caller, after the operation (rebuildPresetViews).
bool setPresetToEngineCompose(jcEngine& engine, const juce::MemoryBlock& data, bool setIdentifiers,
                              const juce::String& bankUuid, const juce::String& presetUuid,
                              presetKypAccess* kyp = nullptr, presetComposeReport* report = nullptr,
                              presetModuleBuild* built = nullptr);
void rebuildPresetViews(jcEngine& engine);

// The host's state restore: the operation counter raised and the processing lock
// held around setPresetToEngineCompose.
bool restorePresetState(jcEngine& engine, const juce::MemoryBlock& data, bool setIdentifiers,
                        const juce::String& bankUuid, const juce::String& presetUuid, presetKypAccess* kyp = nullptr,
                        presetComposeReport* report = nullptr, presetModuleBuild* built = nullptr);

// The messages of a composition.
namespace presetMessages
{
constexpr const char* wrongVersion = "Incorrect preset version.";
constexpr const char* damaged = "The preset data are damaged or incomplete. The preset was not loaded.";
constexpr const char* issuesIntro = "There were issues with this preset and it may not sound as expected.\n";
constexpr const char* inputProfileMissingIntro = "This preset requires your instrument to use Input KYP profile:\n";
constexpr const char* inputProfileMissingEnd =
    "\nbut it couldn't be found.\nThe original authors guitar profile will be used instead.";
// The companion program's issue text, which names no issue.
constexpr const char* companionIssues =
    "There were issues with this preset and it may not sound as expected. A default clone was inserted.";
constexpr const char* missingModules =
    "The preset contain references to one or more modules not compatible with, or installed in, ";
} // namespace presetMessages
