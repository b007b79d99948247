#pragma once
#include "common/circuiteditor/schematicpanel.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

class II_circuit;
class SchematicWorkarea;

// The white sheet under the panels: the connection curves, wheel zoom and drag panning.
class hugeschematicbackground : public juce::Component, public genericlistener
{
public:
    struct connection
    {
        juce::Path curve;
        juce::Point<float> a, b;
    };

    hugeschematicbackground(SchematicWorkarea* area, bool isRoot);

    // A curve from anchor p leaving along d to anchor q entering along e (screen coordinates).
    void addConnection(juce::Point<int> p, juce::Point<int> d, juce::Point<int> q, juce::Point<int> e);
    const std::vector<connection>& getConnections() const noexcept { return connections; }
    float getZoom() const noexcept { return zoom; }
    void setZoom(float z);
    bool isRoot() const noexcept { return root; }

    // Opacity of a connection: solid up to 400 pixels, then fading, never below 0.075.
    static float connectionAlpha(const connection& c);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    SchematicWorkarea* area;
    bool root;
    std::vector<connection> connections;
    juce::Point<int> lastScreen;
    float zoom = 0.25f;
};

// Every circuit of a module as a panel on one sheet, at the circuits' stored positions and
// joined along their real input connections; the wheel zooms, a drag pans.
class SchematicWorkarea : public juce::Viewport
{
public:
    // circuits in the module's order; zoom is the module archive's GUI scale.
    SchematicWorkarea(juce::Component* editorParent, const juce::Array<II_circuit*>& circuits, double zoom);
    ~SchematicWorkarea() override;

    void panBy(juce::Point<int> delta);
    void resized() override;
    void paint(juce::Graphics& g) override;
    void fitBackgroundToChildren();

    hugeschematicbackground& getBackground() noexcept { return *background; }
    juce::Component& getWrapper() noexcept { return *wrapper; }
    const std::vector<std::pair<II_circuit*, circuitpanel*>>& getPanels() const noexcept { return panels; }
    const designatorCounters& getCounters() const noexcept { return counters; }

private:
    class wrapperComponent;
    double zoom;
    designatorCounters counters;
    schematicDrawableCache drawables;
    std::unique_ptr<hugeschematicbackground> background;
    std::unique_ptr<juce::Component> wrapper;
    std::vector<std::pair<II_circuit*, circuitpanel*>> panels;
};
