#pragma once

// The shared data folder: found once per process from "sharedfolder.txt" beside
// the program (or beside the plug-in's binary), else from the installation-folder
// value of the system configuration (see platform_registry.h). It holds the GUI
// archives and the one-value settings files "<prefix>_<key>.txt".
//
// jSharedResources holds that state; the free functions below use the one
// process-wide instance. Tests make their own instances.

#include "common/archive/jSimpleArchive.h"
#include "common/archive/platform_registry.h"

#include <mutex>

class jSharedResources
{
public:
    jSharedResources(juce::File programFolder, jRegistryStandIn registry);

    // Folder of the running program file; in a plug-in, of the plug-in's binary.
    static juce::File getProgramFolder();

    // Resolves the folder and opens the GUI archives; runs to its end only once
    // (a missing installation value lets a later call try again). Problems are
    // shown with showAttentionBox. True when the folder is known and GUI data
    // were found.
    bool setupResourceArchive(const juce::String& prefix);

    // The folder that setupResourceArchive would use, found the same way but
    // without opening anything or showing a message; empty when unknown.
    juce::String locateSharedFolder() const;

    juce::String getSharedFolderPath() const { return sharedFolderPath; }
    // Tests: the process's files go to another folder (the archives already open stay).
    void setSharedFolderPath(const juce::String& path) { sharedFolderPath = path; }
    juce::String getSettingsPrefix() const { return settingsPrefix; }
    void setSettingsPrefix(const juce::String& prefix) { settingsPrefix = prefix; }
    // The product GUI archive (the shared GUI archive is its fallback); null
    // until GUI data were found.
    jSimpleArchive* getGuiArchive() const { return guiArchive; }

    // The whole text of the key's file; the default when it is missing or empty.
    juce::String readSettingString(const juce::String& key, const juce::String& defaultValue) const;
    juce::String readSettingText(const juce::String& key, const char* defaultValue) const;
    double readSettingDouble(const juce::String& key, double defaultValue) const;   // non-numbers read 0
    bool readSettingBool(const juce::String& key, bool defaultValue) const;         // exactly "true"
    // Replaces the key's file; line feeds are written as CR LF, no final line
    // break. False when the file could not be written (the old one then stays).
    bool writeSettingString(const juce::String& key, const juce::String& value);
    bool writeSettingBool(const juce::String& key, bool value);

    // The key's file; File() while the shared folder is unknown.
    juce::File getSettingFile(const juce::String& key) const;

    // The base address of the maker's web API ("https://host"): one setting for the update
    // check and the clone-sharing requests, which address their paths below it. The setting
    // "updateCheckBase", else the options file's "sCloneServiceAddress" (where the
    // clone-sharing address was kept before); empty when neither is set.
    juce::String readMakerApiBase() const;

    jSharedResources(const jSharedResources&) = delete;
    jSharedResources& operator=(const jSharedResources&) = delete;

private:
    juce::String findFromSharedFolderFile() const;
    juce::String readSettingRaw(const juce::String& key) const;

    juce::File programFolder;
    jRegistryStandIn registry;
    juce::String sharedFolderPath;
    juce::String settingsPrefix { "Q6" };
    jSimpleArchiveDirectory sharedGuiFolder, productGuiFolder;
    jSimpleArchive sharedGuiPacked, productGuiPacked;
    jSimpleArchive* guiArchive = nullptr;
    mutable std::mutex settingsLock;
};

jSharedResources& getSharedResources();

// Program start: product name and settings prefix ("Tarnwick"/"Q6", or
// "Belvotrix"/"TQ" in the companion program), before anything else runs.
void setProductIdentity(const juce::String& productName, const juce::String& settingsPrefix);

bool setupResourceArchive(const juce::String& prefix = {});
juce::String getSharedFolderPath();
juce::String getSettingsPrefix();
// The companion cloning program (settings prefix "TQ"): its views and lists differ a little.
bool isCompanionProgram();
// The program's options file "<prefix>_options.xml" in the shared data folder ("Q6_options.xml",
// the companion's "TQ_options.xml"); File() while the folder is unknown.
juce::File getOptionsFile();
jSimpleArchive* getGuiArchive();
juce::String readMakerApiBase();   // of the process's shared folder

juce::String readSettingString(const juce::String& key, const juce::String& defaultValue);
juce::String readSettingText(const juce::String& key, const char* defaultValue);
double readSettingDouble(const juce::String& key, double defaultValue);
bool readSettingBool(const juce::String& key, bool defaultValue);
bool writeSettingString(const juce::String& key, const juce::String& value);
bool writeSettingBool(const juce::String& key, bool value);

// 1, 2, 3 ... in call order, from any thread.
int nextUniqueId();
