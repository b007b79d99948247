#pragma once
// The scanned external plug-ins: read from the scanner's list files in the
// shared data folder, filtered by the user's do-not-use list for the menu, and
// turned into instances from the identifiers that modules store.

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

class jKnownPluginList : public juce::KnownPluginList, private juce::DeletedAtShutdown
{
public:
    // The first plug-in's menu result; later ones follow by their list index.
    static constexpr int menuBase = 843383796;

    // Where the list files are: the shared data folder unless set (tools, tests).
    static void setFolder(const juce::File& folder);
    static juce::File getFolder();

    // Creates the list when needed and reads it again from its files.
    static void reload();

    // The KNOWNPLUGINS children of the VST and AU list files, merged.
    static std::unique_ptr<juce::XmlElement> readKnownPluginFiles(bool includeBlacklisted);
    static std::unique_ptr<juce::XmlElement> readIgnoreFile();

    // One plug-in entry of the menu, in menu order.
    struct menuEntry
    {
        juce::String manufacturer;   // "Other" when it has none
        juce::String text;           // name and format, "Reverb (VST3)"
        int result = 0;
    };
    // Sorted by manufacturer and name, without our own plug-ins and the hidden ones.
    static std::vector<menuEntry> getMenuEntries();
    // A submenu per manufacturer (a new one at every change of the name's case).
    static void addPluginsToMenu(juce::PopupMenu& menu);
    static juce::String getIdentifierForMenuResult(int result);

    // Null, after a message to the user, when the identifier names no listed
    // plug-in (or one of ours) or the plug-in cannot be loaded.
    static std::unique_ptr<juce::AudioPluginInstance> createPluginInstance(const juce::String& identifier,
                                                                           double sampleRate);

    // The do-not-use list: one row per scanned or blacklisted plug-in.
    struct doNotUseRow
    {
        bool hidden = false;
        juce::String manufacturer, name, file, format, uid;
        bool blacklisted = false;
    };
    static juce::Array<doNotUseRow> readDoNotUseRows();
    // Writes the hidden rows that are not blacklisted, then reloads the list.
    static bool writeDoNotUseRows(const juce::Array<doNotUseRow>& rows);

    ~jKnownPluginList() override;

private:
    jKnownPluginList();
    static jKnownPluginList& instance();   // under the lock
    static bool isOwnPlugin(const juce::String& text);

    juce::StringArray ignoredFiles;
    juce::AudioPluginFormatManager formats;
};
