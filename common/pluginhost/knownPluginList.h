#pragma once
// The scanned external plug-ins: read from the scanner's list files in the
// shared data folder, filtered by the user's do-not-use list for the menu, and
// turned into instances from the identifiers that modules store.

#include "common/ui/controls/searchfield.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <vector>

class jSimpleArchive;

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
        bool startsHeading = false;   // the first entry under a new manufacturer heading
    };
    // Sorted by manufacturer and name, without our own plug-ins and the hidden ones.
    static std::vector<menuEntry> getMenuEntries();

    class customMenuFilter;

    // A manufacturer heading (it listens to the search field and knows its entries) or a
    // plug-in entry; a hidden item takes no room when its menu window is laid out.
    class customMenuText : public juce::PopupMenu::CustomComponent, private juce::TextEditor::Listener
    {
    public:
        customMenuText(const juce::String& text, juce::TextEditor* searchField, std::vector<customMenuText*> entries);
        ~customMenuText() override;
        void getIdealSize(int& idealWidth, int& idealHeight) override;
        void paint(juce::Graphics& g) override;
        void mouseDown(const juce::MouseEvent&) override;
        const juce::String& getText() const { return text; }
        bool isShown() const { return visible; }
        bool isHeading() const { return heading; }

    private:
        void textEditorTextChanged(juce::TextEditor& editor) override;
        juce::String text, searchText;
        juce::Component::SafePointer<juce::TextEditor> field;
        // the entries live in the heading's submenu, which can go before the heading
        std::vector<juce::Component::SafePointer<customMenuText>> entries;
        bool heading = false, visible = true;
    };

    // The search item at the top of the menu.
    class customMenuFilter : public juce::PopupMenu::CustomComponent
    {
    public:
        class SearchBar : public jSearchField
        {
        public:
            using SearchBarLookAndFeel = jSearchFieldLookAndFeel;
            explicit SearchBar(jSimpleArchive* archive);
        };
        explicit customMenuFilter(jSimpleArchive* archive);
        void getIdealSize(int& idealWidth, int& idealHeight) override;
        void resized() override;
        SearchBar& getSearchBar() { return searchBar; }

    private:
        SearchBar searchBar;
        float scale = 1.0f;
    };

    // The search item, then a heading with a submenu per manufacturer (a new one at every
    // change of the name's case). A null archive takes the program's GUI archive.
    static void addPluginsToMenu(juce::PopupMenu& menu, jSimpleArchive* archive = nullptr);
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
