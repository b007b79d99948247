#pragma once
#include "common/circuiteditor/schematicfile.h"
#include "common/circuits/attention_link.h"
#include "common/circuits/genericlistener.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>

class II_circuit;
class jSimpleArchive;
class SchematicWorkarea;

// Vector symbols of the panels of one work area: an archive's "<name>.svg" when it has
// one, else the symbol drawn here, so a shared folder without symbol files still shows
// every part.
class schematicDrawableCache
{
public:
    struct symbol
    {
        std::shared_ptr<juce::Drawable> drawable;
        juce::Rectangle<float> bounds;
    };
    // Null when neither the archive nor the built-in set knows the name.
    const symbol* get(const juce::String& name, const jSimpleArchive* archive);

private:
    std::vector<std::pair<juce::String, symbol>> entries;
};

// One circuit of the module as a schematic: elements from "<type name>.asc" of the
// shared folder's "/gui/circuits", captions from the circuit's parameters; a click on a
// part opens its editor, whose closing message refreshes the caption and rebuilds the module.
class circuitpanel : public juce::Component, public genericlistener, public juce::TooltipClient
{
public:
    circuitpanel(const juce::String& typeName, II_circuit* circuit, const circuitPanelArguments& arguments);
    ~circuitpanel() override;

    // The first element named so: its anchor in screen coordinates and the side it leaves.
    bool pinAnchor(const juce::String& name, juce::Point<int>& anchor, juce::Point<int>& direction) const;

    const std::vector<schematicElement>& getElements() const noexcept { return elements; }
    const juce::String& getSchematicError() const noexcept { return schematicError; }
    II_circuit* getCircuit() const noexcept { return circuit; }
    bool isPlainDigitalPanel() const noexcept { return isPlainDigital; }

    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    juce::String getTooltip() override { return tooltip; }

    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;

    // The editor a click on the element opens (null for kinds without one).
    juce::Component* openEditorFor(schematicElement& e);

private:
    const juce::Image& bitmap(const juce::String& name, bool fromModuleArchive);
    juce::Point<float> pictureSize(const schematicElement& e);
    bool isHidden() const;
    float dimmingOpacity(const schematicElement& e) const;
    void drawSymbol(juce::Graphics& g, const juce::String& name, const schematicElement& e, float opacity);
    void drawOrientedImage(juce::Graphics& g, const juce::Image& image, const schematicElement& e);

    juce::String typeName;
    II_circuit* circuit;
    circuitPanelArguments arguments;
    std::unique_ptr<jSimpleArchive> circuitsArchive;
    std::map<juce::String, juce::Image> bitmaps;
    std::map<std::pair<juce::String, int>, juce::Image> orientedBitmaps;
    juce::Image background, exposedIconHalf, inputPuzzle, outputPuzzle;
    std::vector<schematicElement> elements;
    juce::String schematicError, tooltip;
    bool isPlainDigital = false, isModuleIo = false, altHeld = false, editorJustOpened = false;
    juce::Point<int> lastScreen;
    juce::Array<juce::Component::SafePointer<juce::Component>> openedEditors;
};

// Installs the circuit editor's panel maker in the circuit framework.
void installCircuitPanelFactory();
