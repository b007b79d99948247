#pragma once
// The clone browser: the in-window dialog in which the user chooses the clone a clone-player
// module plays. It lists the clone library's clones in a sortable, searchable table, previews
// a clicked clone, chooses a double-clicked one, imports, exports and deletes clone files and
// opens the metadata editor and the upload dialog for a row. Message thread only.
#include "common/circuits/genericlistener.h"
#include "common/clonelibrary/clonelibrary.h"
#include "common/presets/browser/presetbrowser.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include "common/ui/skins/lookandfeel.h"

#include <functional>
#include <memory>

class jcModule;
class jSimpleArchive;
class cloneSharingClient;

// The one lock around the rows of every clone table.
juce::CriticalSection& cloneTableLock();

// A clone list's reload after a row's own request (a deletion, an edit), posted to the list's
// owner so that the row and its buttons outlive the click that asked for it.
constexpr int reloadClonesCommand = 0x7251;

// What the browser needs of the player module: its clone reference, messages to it, and
// whether it sits in the stomps' sub-chain.
struct clonePlayerLink
{
    std::function<juce::var(const juce::String& name)> getValue;
    std::function<bool(const juce::String& name, const juce::var& value, bool repaint)> send;
    bool inStomps = false;
    static clonePlayerLink of(jcModule* module);
};

// The file choosers the browser opens (asynchronous; the choice arrives on the message
// thread). Tests install their own.
struct cloneFileRequest
{
    juce::String title, patterns, defaultExtension;
    juce::File start;
    bool save = false, multiple = false;
};
using cloneFileChooser = std::function<void(const cloneFileRequest&, std::function<void(const juce::StringArray&)>)>;
void setCloneFileChooserForTests(cloneFileChooser chooser);   // empty: the framework's

class CategoryButton : public juce::ToggleButton
{
public:
    explicit CategoryButton(const juce::String& text);
    ~CategoryButton() override;

    struct CategoryButtonLAF : lookAndFeelTarnwick
    {
        void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    };
    CategoryButtonLAF lookAndFeel;
};

// A text button drawn as an icon (recoloured from black to white) beside its text.
class AuxButton : public juce::TextButton
{
public:
    AuxButton(std::unique_ptr<juce::Drawable> icon, const juce::String& text);
    ~AuxButton() override;

    struct AuxButtonLookAndFeel : lookAndFeelTarnwick
    {
        void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
        void drawButtonText(juce::Graphics&, juce::TextButton&, bool, bool) override;
    };
    AuxButtonLookAndFeel lookAndFeel;
    std::unique_ptr<juce::Drawable> icon;
    juce::Colour iconColour { 0xFF000000 };
};

class CloneFunctionsColumn : public juce::Component, public juce::Button::Listener, public genericlistener
{
public:
    class IconButton : public juce::TextButton
    {
    public:
        explicit IconButton(std::unique_ptr<juce::Drawable> icon);
        ~IconButton() override;
        struct IconButtonLookAndFeel : lookAndFeelTarnwick
        {
            void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
            void drawButtonText(juce::Graphics&, juce::TextButton&, bool, bool) override;
        };
        IconButtonLookAndFeel lookAndFeel;
        std::unique_ptr<juce::Drawable> icon;
        juce::Colour iconColour { 0xFF000000 };
    };

    CloneFunctionsColumn(juce::Component* host, genericlistener* listener, jSimpleArchive* archive,
                         const cloneCacheContents& record, const juce::File& sharedFolder = {});
    void setClone(const cloneCacheContents& record);
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;

    // The service the upload button asks first; tests hand in one on loopback.
    static void setSharingClientForTests(std::shared_ptr<const cloneSharingClient> client);

    juce::Component* host;
    genericlistener* listener;
    jSimpleArchive* archive;
    cloneCacheContents clone;
    std::unique_ptr<IconButton> editButton, deleteButton, exportButton, uploadButton;
    float guiScale = 1.0f;

private:
    std::unique_ptr<IconButton> addIconButton(const juce::String& svgPath);
    juce::File sharedFolder;
};

class ClonesTableListBoxModel : public juce::TableListBoxModel, public juce::Timer
{
public:
    ClonesTableListBoxModel(juce::Component* host, genericlistener* listener, jSimpleArchive* archive, bool ampCabs,
                            bool stomps, bool preamps, cloneLibrary& library);
    void reloadClones();
    void setFilterText(const juce::String& text);

    int getNumRows() override;
    void paintRowBackground(juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell(int row, int columnId, bool selected, juce::Component* existing) override;
    void cellClicked(int row, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked(int row, int columnId, const juce::MouseEvent&) override;
    void sortOrderChanged(int columnId, bool forwards) override;
    void timerCallback() override;

    struct CloneSorter
    {
        int columnId;
        bool forwards;
        bool operator()(const cloneCacheContents& a, const cloneCacheContents& b) const;
    };
    // The references of the shown rows, in display order (under the lock).
    juce::StringArray shownReferences();

    int clickedRow = -1;
    juce::Component* host;
    genericlistener* listener;
    jSimpleArchive* archive;
    bool showAmpCabs, showStomps, showPreamps;
    std::vector<cloneCacheContents> allClones, shownClones;
    juce::String filterText;
    float guiScale = 1.0f;
    int sortColumnId = -1;
    bool sortForwards = false;

private:
    cloneLibrary& library;
};

class ClonesBrowser : public juce::Component
{
public:
    ClonesBrowser(juce::Component* host, genericlistener* listener, jSimpleArchive* archive, bool ampCabs, bool stomps,
                  bool preamps, cloneLibrary& library);
    ~ClonesBrowser() override;
    void reload();
    void paint(juce::Graphics&) override;
    void resized() override;

    struct HeaderLookAndFeel : lookAndFeelTarnwick
    {
        void drawTableHeaderBackground(juce::Graphics&, juce::TableHeaderComponent&) override;
        void drawTableHeaderColumn(juce::Graphics&, juce::TableHeaderComponent&, const juce::String& name, int id,
                                   int width, int height, bool over, bool down, int flags) override;
    };
    HeaderLookAndFeel headerLookAndFeel;
    ClonesTableListBoxModel model;
    juce::TableListBox table;
    float guiScale = 1.0f;
};

class Q6BelvotrixPresetManagerTitleBar : public juce::Component, public juce::Button::Listener
{
public:
    Q6BelvotrixPresetManagerTitleBar(genericlistener* listener, jSimpleArchive* archive);
    void paint(juce::Graphics&) override;
    void resized() override;
    void buttonClicked(juce::Button*) override;

    genericlistener* listener;
    std::unique_ptr<AuxButton> importButton;
    CategoryButton clonesTab { "Clones" };
    PresetSearchTextEditor searchField;
    float guiScale = 1.0f;
};

class Q6BelvotrixPresetManager : public jpseudomodaldialog, public juce::Timer, public genericlistener
{
public:
    Q6BelvotrixPresetManager(juce::Component* host, genericlistener* parentListener, jSimpleArchive* archive,
                             jcModule* player);
    // The same over a player link and a library of its own (tests, other hosts).
    Q6BelvotrixPresetManager(juce::Component* host, genericlistener* parentListener, jSimpleArchive* archive,
                             clonePlayerLink player, cloneLibrary& library);
    ~Q6BelvotrixPresetManager() override;

    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    void dismiss() override;   // "Close" and a click on the overlay
    void done();
    void timerCallback() override;
    void importCloneFiles(const juce::StringArray& paths);
    void handleCommandMessage(int id) override;

    juce::Component* host;
    genericlistener* parentListener;
    jSimpleArchive* archive;
    std::unique_ptr<juce::FileChooser> fileChooser;
    bool showAmpCabs = false, showStomps = false, showPreamps = false;
    std::unique_ptr<Q6BelvotrixPresetManagerTitleBar> titleBar;
    std::unique_ptr<ClonesBrowser> browser;
    juce::File lastFolder;
    juce::String previewRestoreClone;
    clonePlayerLink player;
    double guiScale = 1.0;

private:
    void open();
    void choose(const cloneFileRequest& request, std::function<void(const juce::StringArray&)> then);
    void deleteClone(const juce::String& reference);
    void rescanAndReload();
    cloneLibrary& library;
};
