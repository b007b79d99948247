#pragma once

// The preset store: the user's banks (folders below "presets") and the packed
// factory banks ("presets_packed", and ".sa" files placed in "presets"), their
// order files, the preset data the engine loads, saving and editing, the exchange
// archives and the customisation pictures. One process-wide instance; tests make
// their own over a folder of their choice. Every operation holds the store's one
// re-entrant lock, which comes after the engine's locks; the store never calls
// the engine. Processes sharing a folder meet only through the modification time
// of "presets/sync.txt".

#include "common/engine/presetoperations.h"

#include <functional>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>
#include <mutex>
#include <vector>

struct presetinfo
{
    juce::String id, displayName, bankId;
    bool readOnly = false;
    juce::ValueTree meta;
    juce::StringArray missingModules;   // modules it needs that are not installed

    juce::String getDisplayName() const;
};

struct bankinfo
{
    juce::File location;
    bool isFolderBank = false, isPacked = false;
    juce::String displayName;
    bool isPresetBank = false;
    std::vector<presetinfo> presets;
    juce::String metaXmlText;
    juce::ValueTree meta;
    juce::StringArray missingModules;   // modules its presets need that are not installed

    juce::String getId() const { return location.getFileName(); }
    juce::String getDisplayName() const;
    int indexOfPreset(const juce::String& presetId) const;
    juce::String getPresetIdAt(int position) const;

    // Acceptance and preset lists of the scan; the readers return true when the
    // preset order was rewritten on disk.
    bool readFolderBank(const juce::File& folder);
    bool readPackedBank(const juce::File& archive);
    bool readFolderPresets();
    bool readPackedPresets();
    juce::StringArray updateModuleList();
};

// Texts the store shows; tests compare against them.
namespace presetTexts
{
constexpr const char* saveRefused = "Cannot save to a Read-Only factory bank.";
constexpr const char* deletePresetRefused = "Cannot delete a preset from a Read-Only factory bank.";
constexpr const char* deleteBankRefused = "Read-Only factory banks cannot be deleted.";
constexpr const char* removeFolderRefused = "Cannot delete read-only bank.";
constexpr const char* renameRefused = "Read-Only factory banks cannot be renamed.";
constexpr const char* copyMoveRefused = "Cannot copy or move to or from bank.";
constexpr const char* copyFailed = "Error when copying preset.";
constexpr const char* moveFailed = "Error when moving preset. There may be duplicate files on disk.";
constexpr const char* metaRefused = "Error trying to update meta data of a Read-Only preset.";
constexpr const char* exportBankRefused = "Exporting a Read-Only factory bank not permitted.";
constexpr const char* exportPresetRefused = "Exporting from a Read-Only factory bank not permitted.";
constexpr const char* importPresetRefused = "Importing into a Read-Only factory bank not possible.";
constexpr const char* couldNotOpen = "Could not open file:\n";
constexpr const char* saveFailed =
    "The preset could not be saved: the disk may be full or the folder read-only.\n"
    "Could not write:\n";
constexpr const char* bankFailed =
    "The bank could not be made: the disk may be full or the folder read-only.\n"
    "Could not write:\n";
constexpr const char* writeFailed =
    "The preset store could not write a file: the disk may be full or the folder "
    "read-only.\nCould not write:\n";
constexpr const char* unsafeArchive =
    "This file holds entries whose names lead out of its folder and was not imported:\n";
constexpr const char* bankNoId = "Can't import bank. It has no unique ID.";
constexpr const char* presetNoId = "Can't import preset. It has no unique ID.";
constexpr const char* factoryClash =
    "A factory bank with the same ID already exist. The imported bank will be loaded with a unique ID.";
constexpr const char* bankClash = "A bank with the same unique ID already exists. How do you wish to proceed?";
constexpr const char* presetClash = "A preset with the same unique ID already exists. How do you wish to proceed?";
}   // namespace presetTexts

// The location is read-only (a factory bank): it does not exist, or is a file.
bool isReadOnlyLocation(const juce::File& location);
// Lines of the store's text files: split at CR, LF or CR LF, the text after the
// last break is a line too; an empty text has no lines.
juce::StringArray splitStoreLines(const juce::String& text);
juce::StringArray readStoreLines(const juce::File& file);
// What a bank or preset row adds to its name when modules it needs are not installed: it is
// listed, marked, instead of vanishing. Empty when nothing is missing.
juce::String missingModulesNote(const juce::StringArray& missing);

// A fresh identifier: 32 lower-case hexadecimal digits of a version-4 UUID.
juce::String makePresetIdentifier();
// The module identifiers of a preset folder's preset.dat, written to its modules.txt.
juce::StringArray writePresetModuleList(const juce::File& presetFolder);
// A preset folder is replaced as a whole: the new one is written into a hidden folder beside it
// (makePresetPartFolder) and swapped in (installPresetFolder), so that a reader, or the next
// start after a writer was killed at any moment, finds either the old or the new preset.
juce::File makePresetPartFolder(const juce::File& bankFolder, const juce::String& presetId);
bool installPresetFolder(const juce::File& part, const juce::File& target);
// A replacement a killed writer left between its renames is completed (the preset is listed).
void completePresetSwaps(const juce::File& bankFolder);
// The same, and the temporary files and folders killed writers left (older than ten seconds).
void tidyBankFolder(const juce::File& bankFolder);
// Deletes a bank folder with everything in it.
bool removeBankFolder(const juce::File& location);

class jPresetManager : public jPresetManagerAccess
{
public:
    // sharedFolder empty: the process's shared data folder, read at each use.
    explicit jPresetManager(juce::String sharedFolder = {});
    ~jPresetManager() override;

    juce::File getSharedFolder() const;
    juce::File getPresetsFolder() const { return getSharedFolder().getChildFile("presets"); }
    juce::File getPackedFolder() const { return getSharedFolder().getChildFile("presets_packed"); }

    // ---- lookups (each rescans when the marker changed) ----
    std::vector<bankinfo> getBanks();
    std::vector<presetinfo> getPresets(const juce::String& bankId);
    juce::String getBankName(const juce::String& bankId) override;
    juce::String getPresetName(const juce::String& bankId, const juce::String& presetId) override;
    juce::String getPresetDescription(const presetinfo& preset);
    juce::String getPresetIdAt(const juce::String& bankId, int position) override;
    juce::String getPresetIdRelative(const juce::String& bankId, const juce::String& presetId, int offset) override;
    juce::String loadPresetData(const juce::String& bankId, const juce::String& presetId, juce::MemoryBlock& data);
    juce::Image getPresetScreenshot(const bankinfo& bank, const juce::String& presetId);
    void refresh();
    void invalidate();
    void rescan();

    // ---- changes ----
    juce::String createBank(const juce::String& name);
    bool savePreset(const juce::String& bankId, const juce::String& presetId, const juce::String& name,
                    const juce::MemoryBlock& data, const juce::Image& screenshot,
                    const juce::StringArray& moduleUuids) override;
    void deletePreset(const juce::String& bankId, const juce::String& presetId) override;
    void deleteBank(const juce::File& location, juce::Component* parent);
    void renameBank(bankinfo& bank, const juce::String& name);
    void copyOrMovePreset(const juce::String& sourceBank, const juce::String& presetId, const juce::String& destBank,
                          const juce::String& beforeId, bool move);
    void moveBank(const juce::String& bankId, const juce::String& beforeId);
    void reorderInFolder(const juce::File& folder, const juce::String& movedId, const juce::String& beforeId);
    bool setPresetMetaValue(presetinfo& preset, const juce::String& key, const juce::String& value);
    bool setPresetName(presetinfo& preset, const juce::String& name)
    {
        return setPresetMetaValue(preset, "name", name);
    }
    bool setPresetDescription(presetinfo& preset, const juce::String& text)
    {
        return setPresetMetaValue(preset, "description", text);
    }

    // ---- exchange archives ----
    void exportBank(const juce::String& bankId, const juce::String& target) override;
    void exportPreset(const juce::String& bankId, const juce::String& presetId, const juce::String& target) override;
    void importBank(const juce::String& archive) override;
    void importPreset(const juce::String& bankId, const juce::String& archive) override;

    // ---- customisation pictures ----
    juce::String importCustomizationImage(const juce::File& picture);
    juce::Image findCustomizationImage(const juce::String& name, int& width, int& height);
    void installBankCustomizationImages(const juce::String& bankId);
    void collectBankCustomizationImages(const juce::String& bankId);

    // jPresetManagerAccess: the engine's name for loadPresetData.
    juce::String findPresetFile(const juce::String& bankId, const juce::String& presetId,
                                juce::MemoryBlock& data) override
    {
        return loadPresetData(bankId, presetId, data);
    }

    // The import questions. The framework runs without modal loops, so a question
    // answers through a callback (button index from 1; 0 when closed otherwise)
    // and the import goes on from there. The default shows an alert window.
    using questionAsker = std::function<void(const juce::String& question, const juce::StringArray& buttons,
                                             std::function<void(int)> answer)>;
    void setQuestionAsker(questionAsker asker);

    juce::File getSyncMarker() const;

    jPresetManager(const jPresetManager&) = delete;
    jPresetManager& operator=(const jPresetManager&) = delete;

private:
    const bankinfo* findBank(const juce::String& bankId);
    bool isFolderBankId(const juce::String& bankId);
    void ensureSyncMarker();
    void touchMarker();
    void orderBanks(std::vector<bankinfo>& candidates);
    void changed();
    void ask(const juce::String& question, const juce::StringArray& buttons, std::function<void(int)> answer);
    bool extractChecked(const juce::File& archiveFile, const juce::File& destination, const juce::String& newTop,
                        const juce::String& oldTop);
    void finishPresetImport(const juce::String& presetId, const juce::File& archiveFile, const bankinfo& bank,
                            bool newIdentifier, const std::vector<presetinfo>& before);
    void importBankAs(const juce::File& archiveFile, const juce::String& bankTop, const juce::String& newId);

    juce::String sharedFolder;
    std::recursive_mutex lock;
    juce::int64 lastMarkerTime = 0;
    bool tidied = false;   // the first scan removes what killed writers left
    juce::File syncMarker;
    std::vector<bankinfo> banks;
    questionAsker asker;
};

// The one store of the process.
jPresetManager& getPresetManager();

// Names both processes and archives may give that stay one plain file name.
bool isPlainFileName(const juce::String& name);

// Hands the store's refusals to the user (engine notification without a parent).
void showPresetMessage(const juce::String& text);
// A list or picture the store keeps for itself could not be written: said once per file.
void reportStoreWriteFailure(const juce::File& file);
