/*
 * Shows a module's circuits as panels on one white sheet that can be zoomed and dragged, joined by
 * curves for their input connections. The constructor nests the sheet in a wrapper and the wrapper
 * in the viewport, creates the panels, fits the sheet around them and adds the curves last, since
 * these need the panels in place. Two scales multiply on the way to the screen: the sheet carries
 * the wheel zoom, the wrapper the GUI scale. A new size or zoom of the sheet is passed up to the
 * wrapper, which resizes to match.
 */
#include "common/circuiteditor/schematicworkarea.h"
#include "common/circuiteditor/fileselector.h"
#include "common/circuits/II_circuit.h"
#include <cmath>

// Holds the sheet at the sheet's zoomed size; the whole is scaled by the GUI scale.
class SchematicWorkarea::wrapperComponent : public juce::Component
{
public:
    void childBoundsChanged(juce::Component* child) override { fit(child); }
    void fit(juce::Component* child)
    {
        // Moving the child below can report back through childBoundsChanged; the flag stops that
        // nested call.
        if (child == nullptr || fitting)
            return;
        const juce::ScopedValueSetter<bool> guard(fitting, true);
        child->setTopLeftPosition(0, 0);
        const auto* sheet = dynamic_cast<hugeschematicbackground*>(child);
        const float z = sheet != nullptr ? sheet->getZoom() : 1.0f;
        // A transform leaves the child's own width and height alone, so the zoomed size is worked
        // out here: 600 by 500 at zoom 0.25 gives 150 by 125.
        setSize(juce::roundToInt(child->getWidth() * z), juce::roundToInt(child->getHeight() * z));
    }

private:
    bool fitting = false;
};

hugeschematicbackground::hugeschematicbackground(SchematicWorkarea* a, bool isRoot) : area(a), root(isRoot)
{
    setBounds(0, 0, 600, 500);
    setOpaque(true);
    setTransform(juce::AffineTransform::scale(zoom));
    // the hover labels of the parts stay at the editor's scale whatever the zoom
    getProperties().set("tipsIgnoreTransform", true);
}

void hugeschematicbackground::setZoom(float z)
{
    zoom = juce::jlimit(0.125f, 1.0f, z);
    setTransform(juce::AffineTransform::scale(zoom));
    if (auto* parent = getParentComponent())
        parent->childBoundsChanged(this);
    repaint();
}

void hugeschematicbackground::addConnection(juce::Point<int> p, juce::Point<int> d, juce::Point<int> q,
                                            juce::Point<int> e)
{
    auto local = [this](juce::Point<int> screen) { return getLocalPoint(nullptr, screen); };
    const auto A = local(p), B = local(q);
    auto C1 = local(p + d), C2 = local(q + e);
    const float dx = (float) (A.x - B.x), dy = (float) (A.y - B.y);
    float f1 = 1.0f;
    // With the target to the left, both control points move vertically towards the other end: dx =
    // 10 gives f1 = 0.6, so each moves by 0.4 of dy. From dx = 22.5 on, f1 stays at 0.1.
    if (B.x < A.x)
    {
        f1 = juce::jlimit(0.1f, 1.0f, 1.0f - 0.04f * dx);
        const int s = (int) ((1.0f - f1) * dy);
        C1.y -= s;
        C2.y += s;
    }
    const float len = A.toFloat().getDistanceFrom(B.toFloat());
    // f2 is 1 up to a length of 200, so the extra reach to the right starts beyond that. For A
    // (300, 100) and B (50, 100), f1 is 0.1 and f2 is 0.5, and C1 moves by 37 (0.5 * 250 * 0.3,
    // cut to an integer).
    if (len > 100.0f)
    {
        const float f2 = juce::jlimit(0.1f, 1.0f, 1.0f - 0.01f * (len - 200.0f));
        C1.x += std::abs((int) ((1.0f - f2) * dx * (f1 + 0.2f)));
    }
    connection c;
    c.a = A.toFloat();
    c.b = B.toFloat();
    c.curve.startNewSubPath(c.a);
    c.curve.cubicTo(C1.toFloat(), C2.toFloat(), c.b);
    connections.push_back(std::move(c));
    repaint();
}

float hugeschematicbackground::connectionAlpha(const connection& c)
{
    const float len = c.a.getDistanceFrom(c.b);
    return juce::jlimit(0.075f, 1.0f, std::exp(-juce::jmax(0.0f, len - 400.0f) / 600.0f));
}

void hugeschematicbackground::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
    for (const auto& c : connections)
    {
        g.setColour(juce::Colours::black.withAlpha(connectionAlpha(c)));
        g.strokePath(c.curve, juce::PathStrokeType(2.0f));
    }
}

void hugeschematicbackground::mouseDown(const juce::MouseEvent& e)
{
    lastScreen = e.getScreenPosition();
}

void hugeschematicbackground::mouseDrag(const juce::MouseEvent& e)
{
    // Screen positions are compared because the sheet itself moves under the pointer while
    // panning, which would shift local ones.
    const auto now = e.getScreenPosition();
    if (area != nullptr)
        area->panBy(lastScreen - now);
    lastScreen = now;
}

void hugeschematicbackground::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const float step = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    // A step of 1 multiplies the zoom by 1.2, so 0.25 becomes 0.3; a step of -1 divides by 1.2.
    setZoom(zoom * std::pow(1.2f, step));
}

SchematicWorkarea::SchematicWorkarea(juce::Component* editorParent, const juce::Array<II_circuit*>& circuits, double z)
    : juce::Viewport("Schematic work area"), zoom(z)
{
    setOpaque(true);
    installCircuitEditor();
    background = std::make_unique<hugeschematicbackground>(this, true);
    background->setVisible(true);
    auto w = std::make_unique<wrapperComponent>();
    w->addAndMakeVisible(*background);
    w->fit(background.get());
    w->setTransform(juce::AffineTransform::scale((float) zoom));
    wrapper = std::move(w);
    // With false the viewport does not own the wrapper; the unique_ptr keeps it.
    setViewedComponent(wrapper.get(), false);
    setViewPosition(0, 0);
    setScrollBarsShown(false, false, false, false);

    circuitPanelArguments arguments;
    arguments.editorParent = editorParent;
    arguments.workArea = this;
    arguments.backgroundListener = background.get();
    arguments.counters = &counters;
    arguments.tweakPage = true;
    arguments.drawables = &drawables;
    for (auto* circuit : circuits)
    {
        auto* panel = circuit != nullptr ? circuit->createCircuitPanel(arguments) : nullptr;
        if (panel == nullptr)
            continue;
        const auto at = circuit->getPosition();
        panel->setTopLeftPosition((int) at.x, (int) at.y);
        panel->setVisible(true);
        background->addChildComponent(panel);
        panels.emplace_back(circuit, panel);
    }
    fitBackgroundToChildren();
    // This needs a second pass because a source circuit may come later in the list than the
    // circuit it feeds. A source without a panel here gets no curve.
    for (const auto& [circuit, panel] : panels)
        for (int pin = 0; pin < II_circuit::numPins; ++pin)
        {
            const auto pinName = circuit->getInputPinName(pin);
            II_circuit* source = nullptr;
            juce::String sourcePin;
            if (pinName.isEmpty() || ! circuit->getInputConnection(pin, source, sourcePin) || source == nullptr)
                continue;
            for (const auto& [other, otherPanel] : panels)
            {
                if (other != source)
                    continue;
                juce::Point<int> p, d, q, e;
                if (otherPanel->pinAnchor(sourcePin, p, d) && panel->pinAnchor(pinName, q, e))
                    background->addConnection(p, d, q, e);
                break;
            }
        }
}

SchematicWorkarea::~SchematicWorkarea()
{
    // The panels hold pointers to the sheet, the counters and the drawables, so they are deleted
    // in this body, before those members are destroyed.
    setViewedComponent(nullptr, false);
    for (auto& [circuit, panel] : panels)
        delete panel;
    panels.clear();
}

void SchematicWorkarea::panBy(juce::Point<int> delta)
{
    setViewPosition(getViewPosition() + delta);
}

void SchematicWorkarea::fitBackgroundToChildren()
{
    if (background == nullptr)
        return;
    // Converts the viewport's size to sheet units: 800 pixels at zoom 0.25 ask for 3200. The
    // children's far edges can only enlarge that.
    const float s = 1.0f / background->getZoom();
    int w = (int) (getWidth() * s), h = (int) (getHeight() * s);
    for (auto* child : background->getChildren())
    {
        w = juce::jmax(w, child->getRight());
        h = juce::jmax(h, child->getBottom());
    }
    background->setSize(w, h);
}

void SchematicWorkarea::resized()
{
    fitBackgroundToChildren();
    juce::Viewport::resized();
}

void SchematicWorkarea::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}
