#pragma once
#include "common/engine/moduleCatalogue.h"
#include "common/ui/controls/jControl.h"
#include "common/ui/controls/touchScreenViewport.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include <map>
#include <memory>
#include <vector>

class jEngineGUI;
class jSimpleArchive;

// How a unit tells its picker that it was pressed.
class moduleunitcallback
{
public:
    virtual ~moduleunitcallback() = default;
    virtual void modulePicked(const juce::String& name, const juce::String& archivePath) = 0;
};

// A component filled with one colour.
class coloredComponent : public juce::Component
{
public:
    explicit coloredComponent(juce::Colour c) : colour(c) {}
    void paint(juce::Graphics& g) override { g.fillAll(colour); }

private:
    juce::Colour colour;
};

// One row of the picker: thumbnail, name and description of a module.
class moduleunit : public juce::Component, public juce::SettableTooltipClient, public touchResponse
{
public:
    // Takes ownership of the module archive; u is the GUI scale of the dialog archive.
    moduleunit(moduleunitcallback* callback, jSimpleArchive* moduleArchive, jSimpleArchive* dialogArchive,
               const juce::String& name, int kind);
    ~moduleunit() override;

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void touchDown(const juce::MouseEvent&) override;

    // The height of Sizes for a unit of this width.
    int preferredHeight(int width) const;
    const juce::String& getName() const noexcept { return name; }
    const juce::String& getDescription() const noexcept { return description; }
    const juce::Image& getThumbnail() const noexcept { return thumbnail; }
    bool isHovered() const noexcept { return hover; }

private:
    moduleunitcallback* callback;
    std::unique_ptr<jSimpleArchive> archive;
    int kind;
    float u = 1.0f;
    juce::Image thumbnail;
    juce::String name, description;
    bool hover = false;
};

// The search pill at the top of the picker (the framework editor is its own tooltip client).
class ModuleSearchTextEditor : public juce::TextEditor
{
public:
    class EditorLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit EditorLookAndFeel(jSimpleArchive* archive);
        void fillTextEditorBackground(juce::Graphics& g, int w, int h, juce::TextEditor& editor) override;
        void drawTextEditorOutline(juce::Graphics&, int, int, juce::TextEditor&) override {}
        std::unique_ptr<juce::Drawable> icon;
    };

    explicit ModuleSearchTextEditor(jSimpleArchive* archive);
    ~ModuleSearchTextEditor() override;
    void resized() override;
    juce::DrawableButton& getClearButton() noexcept { return clear; }

    static constexpr int maximumLength = 28;

private:
    EditorLookAndFeel lookAndFeel;
    juce::DrawableButton clear { "cancelSearch", juce::DrawableButton::ImageFitted };
};

class ModuleSearchComponent : public juce::Component
{
public:
    ModuleSearchComponent(jSimpleArchive* archive, std::function<void(const juce::String&)> onChange);
    void resized() override;
    ModuleSearchTextEditor& getEditor() noexcept { return editor; }

private:
    ModuleSearchTextEditor editor;
};

// The header of one type group in the stomp picker; its toggle folds the group.
class TypeSeparator : public juce::Component
{
public:
    class ButtonLAF : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton(juce::Graphics& g, juce::ToggleButton& b, bool highlighted, bool down) override;
    };

    explicit TypeSeparator(const juce::String& name);
    ~TypeSeparator() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    int preferredHeight() const;

    std::vector<moduleunit*> units;
    ButtonLAF buttonLook;
    juce::ToggleButton fold;
    juce::String name;
};

// The picker of modules for one sub-chain kind (0 stomps, 1 amps, 2 effects).
class moduleselect : public jpseudomodaldialog, public moduleunitcallback, public juce::Button::Listener
{
public:
    moduleselect(juce::Component* host, genericlistener* listener, jSimpleArchive* archive, int kind,
                 bool insertDirectly, int replaceIndex);
    ~moduleselect() override;

    void setTarget(int replaceIndex, bool insertDirectly);
    void loadModules();
    void filterModules(const juce::String& text);
    void modulePicked(const juce::String& name, const juce::String& archivePath) override;
    void buttonClicked(juce::Button* b) override;

    // Whether an entry is listed for a text: empty, or the name or description holds it.
    static bool matches(const juce::String& text, const juce::String& name, const juce::String& description);
    // The collapsed-state file in a folder (the shared data folder).
    static juce::File collapsedStateFile(const juce::String& folder);

    int getKind() const noexcept { return kind; }
    ModuleSearchComponent& getSearch() noexcept { return *search; }
    juce::Component& getList() noexcept { return *list; }
    touchScreenViewport& getViewport() noexcept { return *viewport; }
    const std::vector<std::unique_ptr<TypeSeparator>>& getHeaders() const noexcept { return headers; }
    // The note in the list when the search text leaves no module, or none.
    const juce::Label* getNoMatchNote() const noexcept { return noMatch.get(); }
    // The units shown, top to bottom, with their group headers ("" in the amp and effect pickers).
    std::vector<std::pair<juce::String, moduleunit*>> shownUnits() const;
    int contentWidth() const noexcept { return (int) (scale * 650.0f); }

private:
    struct entry
    {
        std::unique_ptr<moduleunit> unit;
        juce::String name, description, type;
        juce::StringArray categories;
    };

    int kind;
    bool insertDirectly;
    int replaceIndex;
    float scale = 1.0f;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<ModuleSearchComponent> search;
    coloredComponent* list = nullptr;
    std::unique_ptr<touchScreenViewport> viewport;
    juce::StringArray categoryList;
    std::vector<entry> entries;
    std::vector<std::unique_ptr<TypeSeparator>> headers;
    std::unique_ptr<juce::Label> noMatch;
};

// The transparent overlay over the editor that carries a module to its place.
class moduleselectoverlay : public jpseudomodaldialog, private juce::Timer
{
public:
    moduleselectoverlay(juce::Component* host, genericlistener* listener, jSimpleArchive* archive);
    ~moduleselectoverlay() override;

    void setModule(jEngineGUI* editor, const moduleCatalogueEntry& entry);
    void setModuleToMove(jEngineGUI* editor, const moduleCatalogueEntry& entry, int position);
    void showDialog() override;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& w) override;
    void paint(juce::Graphics& g) override;

    // Whether the carried module has a skin for a sub-chain kind.
    bool fits(int subChain) const;
    int getTargetSubChain() const noexcept { return targetSubChain; }
    int getTargetPosition() const noexcept { return targetPosition; }
    juce::Rectangle<int> getMarker() const noexcept { return marker; }
    bool isBlinkOn() const noexcept { return blink; }
    bool isMoving() const noexcept { return moving; }
    // The module is carried with the button held (a drag on its face): it goes where the button is let go.
    void setCarriedByDrag(bool byDrag) noexcept { carriedByDrag = byDrag; }
    // What a click (or letting go) does at the pointer: the line under the carried module.
    juce::StringArray getHint() const;
    // Where the hint was last drawn (empty when none).
    juce::Rectangle<int> getHintArea() const noexcept { return hintArea; }
    const moduleCatalogueEntry& getEntry() const noexcept { return module; }
    void timerCallback() override;

private:
    void prepare(jEngineGUI* editor, const moduleCatalogueEntry& entry, bool move);
    bool splitterMayGoAtTarget() const;
    void paintHint(juce::Graphics& g, int below);

    jEngineGUI* editor = nullptr;
    moduleCatalogueEntry module;
    juce::Image pedalThumb, rackThumb;
    bool splitter = false, moving = false, carriedByDrag = false;
    juce::Point<int> mouse { -1, -1 };
    int targetSubChain = -1, targetPosition = -1;
    juce::Rectangle<int> marker, hintArea;
    bool blink = true;
    juce::Image cachedMarker;
    struct markerKey
    {
        bool vertical = false;
        int x = 0, y = 0;
        bool operator==(const markerKey& o) const { return vertical == o.vertical && x == o.x && y == o.y; }
    } cachedKey;
};
