#pragma once

// The preset browser: an in-window dialog over the editor with a search field and
// a scrolling list of banks; each bank shows its row and, unfolded, its presets,
// a row for new presets and the details of one preset. Rows report what they
// cannot do themselves as named messages to their bank panel, which passes on
// what it does not handle to the bank list, the hub that calls the engine and the
// preset store. The rows are built from skin files of the GUI archive; where the
// archive has none, each row builds a plain skin of its own. Message thread only.

#include "common/presets/jPresetManager.h"
#include "common/ui/controls/controls.h"
#include "common/ui/controls/jBubbleMessageComponent.h"
#include "common/ui/controls/jTextEditor.h"
#include "common/ui/controls/searchfield.h"
#include "common/ui/controls/touchScreenViewport.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"

#include <map>
#include <memory>
#include <vector>

class jcEngine;
class bankbackgroundpanel;

// The one drag in progress in any browser.
struct dropTargetState
{
    bool targetFound = false, dropAllowed = false;
    int bubbleY = 0;
    juce::String targetBankId, targetPresetId;
    bool copy = false;
    juce::Component::SafePointer<jBubbleMessageComponent> bubble;
};
dropTargetState& dropTarget();

// The store the browsers use (the process's by default; tests give their own).
void setBrowserPresetStore(jPresetManager* store);
jPresetManager& browserPresetStore();

// A skinned row of the browser: its skin file, or a plain one made in code when
// the archive has no such file; values by map name kept for the controls' polls.
class browserRow : public jControlPanel, public touchResponse
{
public:
    browserRow(juce::Component* host, jSimpleArchive* archive);
    // The skin file; false when the archive has none, and then the row gets plain
    // parts: its name label and text buttons that send their map names.
    bool loadRowSkin(const juce::String& fileName, const juce::String& nameMap, bool foldToggle,
                     const juce::StringArray& buttonMaps, const juce::StringArray& buttonTexts);
    // A skin control, or the plain part of that map name.
    juce::Component* findPart(const juce::String& mapName) const;
    void showText(const juce::String& mapName, const juce::String& text);
    // A name field over the label: 350 x scale wide, 2 pixels above it, all text
    // selected; command 1 then gives it the focus.
    std::unique_ptr<jTextEditor> openNameField(juce::Component* label, const juce::String& text,
                                               juce::Colour focusedOutline);
    // The name shown under the map name without the note of missing modules, which is no part
    // of it: the text a rename starts from.
    juce::String nameWithoutModulesNote(const juce::String& mapName, const juce::StringArray& missing);
    // Commands 1 and 2: the field takes the focus once it shows (one retry).
    void focusNameField(jTextEditor* field, int command);
    void setRowValue(const juce::String& mapName, const juce::var& value);
    juce::var getRowValue(const juce::String& mapName);
    juce::var query(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    float getScale() const noexcept { return scale; }
    // Registers the row as mouse listener of every child, also nested ones.
    void listenToChildren();

protected:
    float scale = 1.0f;
    juce::NamedValueSet values;
    std::map<juce::String, std::unique_ptr<juce::Component>> plainParts;
};

class PresetOrBankButton : public juce::TextButton
{
public:
    class ButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        ButtonLookAndFeel(int iconType, jSimpleArchive* archive, juce::Colour fill);
        void drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over,
                                  bool down) override;
        juce::Font getTextButtonFont(juce::TextButton&, int) override;

        jSimpleArchive* archive;
        std::unique_ptr<juce::Drawable> icon;
        juce::Colour fillColour, iconColour { 0xff000000u };
        float scale = 1.0f;
    };
    PresetOrBankButton(const juce::String& text, int iconType, jSimpleArchive* archive, juce::Colour fill);
    ~PresetOrBankButton() override;

private:
    ButtonLookAndFeel lookAndFeel;
};

// ---- search field

// (The framework's text editor is already a settable tooltip client.)
class PresetSearchTextEditor : public jSearchField
{
public:
    using EditorLookAndFeel = jSearchFieldLookAndFeel;
    explicit PresetSearchTextEditor(jSimpleArchive* archive);
};

class PresetSearchComponent : public juce::Component
{
public:
    explicit PresetSearchComponent(jSimpleArchive* archive);
    void setListener(genericlistener* l) { listener = l; }
    void resized() override;
    PresetSearchTextEditor& getEditor() { return editor; }

private:
    genericlistener* listener = nullptr;
    jSimpleArchive* archive;
    PresetSearchTextEditor editor;
};

// ---- bank rows

class bankstrip : public browserRow, public juce::TextEditor::Listener, public juce::MultiTimer
{
public:
    bankstrip(const bankinfo& bank, int width, genericlistener* listener, bool loadOnly, bool searchMode,
              juce::Component* host, jSimpleArchive* archive, bool isCurrent);
    ~bankstrip() override;

    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    void startRename();
    void setBankDrag(bool on);
    void closeRename(bool keepText);
    bool hasRenameField() const { return renameField != nullptr; }
    jTextEditor* getRenameField() const { return renameField.get(); }
    void setCurrent(bool current);
    bool isCurrentBank() const { return isCurrent; }
    const bankinfo& getBank() const { return bank; }
    juce::String getBankId() const { return bank.getId(); }
    bool isUnfolded() { return (int) getRowValue("unfold") == 1; }
    juce::String getShownName() const { return shownName; }

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void handleCommandMessage(int id) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    void timerCallback(int id) override;

    // Shown name of a bank row ("Unnamed bank"; ".sa" removed when the name ends in it).
    static juce::String rowNameFor(const bankinfo& bank);

protected:
    bankstrip(int width, genericlistener* listener, juce::Component* host, jSimpleArchive* archive);
    bool isUserFolder() const { return ! isReadOnlyLocation(bank.location); }

    bankinfo bank;
    int width;
    genericlistener* listener;
    bool loadOnly = false, searchMode = false, isCurrent = false, hover = false, dragging = false;
    juce::int64 lastClickTime = 0;
    juce::Component* nameLabel = nullptr;
    std::unique_ptr<juce::Component> nameCatcher;
    std::unique_ptr<jTextEditor> renameField;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::String shownName;
};

class newbankstrip : public bankstrip
{
public:
    newbankstrip(int width, genericlistener* listener, juce::Component* host, jSimpleArchive* archive);
    void resized() override;
    void paint(juce::Graphics&) override {}
    PresetOrBankButton& getCreateButton() { return createButton; }
    PresetOrBankButton& getImportButton() { return importButton; }

private:
    PresetOrBankButton createButton, importButton;
};

// ---- preset rows

class presetstrip : public browserRow, public juce::TextEditor::Listener, public juce::MultiTimer
{
public:
    presetstrip(const bankinfo& bank, const presetinfo& preset, int width, genericlistener* receiver, bool loadOnly,
                bool unfolded, juce::Component* host, jSimpleArchive* archive, bool isCurrent);
    ~presetstrip() override;

    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    juce::var query(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    void beginRename();
    void commitRename();
    void cancelRename();
    void setDragging(bool start);
    bool hasNameEditor() const { return nameEditor != nullptr; }
    jTextEditor* getNameEditor() const { return nameEditor.get(); }
    const presetinfo& getPreset() const { return preset; }
    juce::String getPresetId() const { return preset.id; }
    bool isCurrentPreset() const { return isCurrent; }
    juce::String getShownName() const { return shownName; }

    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void handleCommandMessage(int id) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override { commitRename(); }
    void textEditorEscapeKeyPressed(juce::TextEditor&) override { cancelRename(); }
    void timerCallback(int id) override;

protected:
    // The plain base state of the two special rows.
    presetstrip(const bankinfo& bank, genericlistener* receiver, juce::Component* host, jSimpleArchive* archive);
    void removeEditor();
    void send(const juce::String& name, const juce::var& a = {}, const juce::var& b = {}, const juce::var& c = {});

    bankinfo bank;
    presetinfo preset;
    int width = 0;
    juce::Component* nameLabel = nullptr;
    genericlistener* receiver;
    bool hovered = false;
    std::unique_ptr<jTextEditor> nameEditor;
    juce::int64 lastClickTime = 0;
    bool loadOnly = true;
    juce::Component* unfoldControl = nullptr;
    bool unfolded = false, bankPacked = true, dragStarted = false, isCurrent = false;
    std::unique_ptr<juce::FileChooser> fileBrowser;
    juce::String shownName;
};

class newpresetstrip : public presetstrip
{
public:
    newpresetstrip(const bankinfo& bank, int width, genericlistener* receiver, juce::Component* host,
                   jSimpleArchive* archive);
    void resized() override;
    void paint(juce::Graphics&) override {}
    void saveAsNewPreset();

private:
    PresetOrBankButton saveButton, importButton;
};

class newpresetstrip_read_only : public presetstrip
{
public:
    newpresetstrip_read_only(const bankinfo& bank, genericlistener* receiver, juce::Component* host,
                             jSimpleArchive* archive);
    void paint(juce::Graphics& g) override;
};

// ---- details of an unfolded preset

class preset_metainfo : public jControlPanel, public juce::TextEditor::Listener
{
public:
    preset_metainfo(const bankinfo& bank, const presetinfo& preset, genericlistener* receiver, juce::Component* host,
                    jSimpleArchive* archive);
    void mouseDoubleClick(const juce::MouseEvent&) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void setReadOnly();
    void resized() override;
    void paint(juce::Graphics& g) override;
    jTextEditor& getDescriptionEditor() { return descriptionEditor; }
    const juce::Image& getPicture() const { return picture; }

protected:
    std::unique_ptr<juce::Label> screenshotLabel, descriptionLabel;
    jTextEditor descriptionEditor;
    juce::Image picture;
    bankinfo bank;
    presetinfo preset;
    genericlistener* receiver;
    bool readOnly = false;
    int pictureTop = 0;
    float scale = 1.0f;
};

class preset_metainfo_PRESET : public preset_metainfo
{
public:
    preset_metainfo_PRESET(const bankinfo& bank, const presetinfo& preset, int width, genericlistener* receiver,
                           juce::Component* host, jSimpleArchive* archive);
    ~preset_metainfo_PRESET() override;
};

class preset_metainfo_KYP : public preset_metainfo
{
public:
    preset_metainfo_KYP(const bankinfo& bank, const presetinfo& preset, int width, genericlistener* receiver,
                        juce::Component* host, jSimpleArchive* archive);
};

// ---- one bank with its presets

class bankwithpresetspanel : public juce::Component, public jControlListener
{
public:
    bankwithpresetspanel(const bankinfo& bank, genericlistener* parent, jcEngine* engine, jSimpleArchive* archive,
                         int width, bool isNewBankPanel, bool loadOnly, const juce::String& searchText,
                         juce::Component* host, bool passFlag, bool isProfileLibrary, genericlistener* outsideListener);
    ~bankwithpresetspanel() override;

    void rebuildStrips(const juce::String& editorPresetId);
    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    juce::var query(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    void setDragSource(bool isPreset, const juce::String& id);
    void handleCommandMessage(int id) override;
    void paint(juce::Graphics& g) override;

    bankstrip* getBankStrip() const { return bankStrip.get(); }
    const std::vector<std::unique_ptr<presetstrip>>& getPresetStrips() const { return presetStrips; }
    preset_metainfo* getMetaInfo() const { return metaInfo.get(); }
    const bankinfo& getBank() const { return bank; }
    juce::String getBankId() const { return bank.getId(); }
    bool isNewBank() const { return isNewBankPanel; }
    bool isHoverActive() const { return hoverActive; }

private:
    // The common start of both hover tests; false when the point is no target.
    bool beginHover(int x, int y, bool copyFlag);
    void presetHover(int x, int y, bool copyFlag);
    void bankHover(int x, int y, bool copyFlag);
    void publish(const juce::String& presetTarget, int bubbleOffset);
    bool holdsCurrentBank();
    void sizeToChildren();

    bankinfo bank;
    int width;
    genericlistener* parent;
    genericlistener* outsideListener;
    jcEngine* engine;
    std::unique_ptr<bankstrip> bankStrip;
    std::vector<std::unique_ptr<presetstrip>> presetStrips;
    std::unique_ptr<preset_metainfo> metaInfo;
    bool isNewBankPanel, loadOnly;
    juce::String searchText;
    juce::Component* host;
    bool isProfileLibrary;
    bool dragIsPreset = true, dragging = false;
    juce::Rectangle<int> dragSourceArea;
    juce::String dragSourceId;
    bool hoverActive = false;
    int hoverX = 0, hoverY = 0;
    bool overBankStrip = false;
    juce::String hoverTargetId;
    juce::Rectangle<int> hoverTargetArea;
    bool copy = false;
    jSimpleArchive* archive;
    juce::String unfoldedPresetId;
    // A rebuild asked for by a row runs after the row's click (the row is one of those rebuilt).
    juce::String pendingEditorPresetId;
};

// ---- the list of banks

class bankbackgroundpanel : public juce::Component, public jControlListener
{
public:
    bankbackgroundpanel(juce::Component* host, jcEngine* engine, genericlistener* outsideListener, int width,
                        int viewHeight, const juce::String& folder, const juce::String& pattern, bool passFlag);
    ~bankbackgroundpanel() override;

    virtual void listBanks(std::vector<bankinfo>& banks) = 0;
    void rebuild(const juce::String& select);
    void layoutBanks();
    void closeAllEditors();
    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    juce::var query(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    void handleCommandMessage(int id) override;
    void setViewport(juce::Viewport* v) { viewport = v; }
    // Where a drag's pointer is and whether Ctrl is held (the real pointer unless a
    // test gives its own).
    struct dragPointer
    {
        juce::Point<int> screenPosition;
        bool ctrlDown = false;
    };
    void setDragPointerSource(std::function<dragPointer()> source) { pointerSource = std::move(source); }

    const std::vector<std::unique_ptr<bankwithpresetspanel>>& getBankPanels() const { return bankPanels; }
    bankwithpresetspanel* findPanel(const juce::String& bankId) const;
    const juce::String& getFilter() const { return filter; }
    bool isLoadOnly() const { return loadOnly; }

protected:
    jcEngine* engine;
    genericlistener* outsideListener;
    juce::Component* host;
    int width, viewHeight;
    bool loadOnly;
    juce::String folder, pattern;
    bool passFlag;
    juce::String filter;
    std::vector<std::unique_ptr<bankwithpresetspanel>> bankPanels;
    juce::Viewport* viewport = nullptr;

private:
    void dragFeedback(bool preset);
    std::function<dragPointer()> pointerSource;
    // What the posted rebuilds select or refresh: a click's rebuild runs after the click.
    juce::String pendingSelect, pendingRefreshTarget;
    jSimpleArchive* archiveForRows() const;
};

class bankbackgroundpanelPRESETS : public bankbackgroundpanel
{
public:
    using bankbackgroundpanel::bankbackgroundpanel;
    void listBanks(std::vector<bankinfo>& banks) override;
};

class bankbackgroundpanelKYP : public bankbackgroundpanel
{
public:
    using bankbackgroundpanel::bankbackgroundpanel;
    void listBanks(std::vector<bankinfo>& banks) override;
};

// ---- the dialogs

class presetmanager_panel : public jControlPanel
{
public:
    presetmanager_panel(juce::Component* host, jcEngine* engine, genericlistener* outsideListener, int height,
                        jSimpleArchive* archive);
    PresetSearchComponent& getSearch() { return *search; }
    touchScreenViewport& getViewport() { return *viewport; }

private:
    jcEngine* engine;
    genericlistener* outsideListener;
    std::unique_ptr<PresetSearchComponent> search;
    std::unique_ptr<touchScreenViewport> viewport;
};

class presetmanager : public jpseudomodaldialog
{
public:
    presetmanager(juce::Component* host, jcEngine* engine, genericlistener* outsideListener, const juce::String& title);
    ~presetmanager() override;
    presetmanager_panel* getPanel() const { return panel.get(); }
    bankbackgroundpanel* getBankList() const { return bankList; }
    // max(400, 0.75 of the host's screen height)
    static int contentHeightFor(int hostScreenHeight);

protected:
    void build(bool kyp, const juce::String& folder, const juce::String& pattern, bool passFlag);

    juce::Component* host;
    jcEngine* engine;
    genericlistener* outsideListener;
    std::unique_ptr<presetmanager_panel> panel;
    bankbackgroundpanel* bankList = nullptr;
};

class presetmanagerPRESETS : public presetmanager
{
public:
    presetmanagerPRESETS(juce::Component* host, jcEngine* engine, genericlistener* outsideListener);
};

class presetmanagerKYP : public presetmanager
{
public:
    presetmanagerKYP(juce::Component* host, jcEngine* engine, genericlistener* outsideListener,
                     const juce::String& folder, const juce::String& pattern, int routing, bool passFlag);
    ~presetmanagerKYP() override;

private:
    int savedRouting = -1;
};
