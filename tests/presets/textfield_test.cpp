/*
 * Checks on real desktop windows that a jTextEditor can leave its parent for the desktop and
 * return unchanged, and that a touchScreenViewport passes presses to touch components but keeps
 * the wheel for scrolling. The field tests set the process-wide focus option first, then build a
 * window, add the field and lift it. The viewport test calls the forwarder directly with mouse
 * events made by hand.
 */
#include "common/presets/browser/presetbrowser.h"
#include <gtest/gtest.h>

// The focus-keeping text field and the touch viewport, under a display.
namespace juce
{
// Declared here by hand so that pumpAll can dispatch messages without running JUCE's message loop.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
void pumpAll()
{
    // Stops when the queue is empty; the limit of 1000 keeps messages that post further messages
    // from hanging the test.
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

struct optionScope
{
    explicit optionScope(bool on) { jTextEditor::setRetainFocusOption(on); }
    // The option is static and would leak into later tests. It is set to off, not to its earlier
    // value, so scopes must not be nested.
    ~optionScope() { jTextEditor::setRetainFocusOption(false); }
};

// A window holding a panel drawn at twice its size, and a field in the panel.
struct scaledWindow
{
    explicit scaledWindow(float scale)
    {
        window.setBounds(100, 100, 600, 300);
        window.addToDesktop(0);
        window.setVisible(true);
        panel.setBounds(0, 0, 300, 150);
        // With scale 2 the 300 x 150 panel exactly covers the 600 x 300 window; with scale 1 it is
        // drawn at its own size.
        panel.setTransform(juce::AffineTransform::scale(scale));
        window.addAndMakeVisible(panel);
    }
    ~scaledWindow() { window.removeFromDesktop(); }
    juce::Component window, panel;
};
}   // namespace

TEST(focusKeepingField, WithTheOptionOffItStaysInItsParent)
{
    optionScope option(false);
    scaledWindow w(1.0f);
    jTextEditor field;
    field.setBounds(10, 10, 120, 24);
    w.panel.addAndMakeVisible(field);
    EXPECT_TRUE(field.getWantsKeyboardFocus());
    // Lifting is a no-op with the option off, so the field keeps its parent.
    field.liftToDesktop();
    EXPECT_FALSE(field.isLifted());
    EXPECT_FALSE(field.isOnDesktop());
    EXPECT_EQ(field.getParentComponent(), &w.panel);
}

TEST(focusKeepingField, WithTheOptionOnItLiftsOverItsPlaceAndComesBack)
{
    optionScope option(true);
    scaledWindow w(2.0f);
    jTextEditor field;
    field.setFont(juce::Font(14.0f));
    field.setText("name");
    field.setBounds(10, 10, 120, 24);
    w.panel.addAndMakeVisible(field);
    EXPECT_FALSE(field.getWantsKeyboardFocus());
    // Taken before the lift, because afterwards the field no longer has its place in the panel to
    // compare with.
    const auto before = field.getScreenBounds();
    field.liftToDesktop();
    ASSERT_TRUE(field.isLifted());
    EXPECT_TRUE(field.isOnDesktop());
    EXPECT_EQ(field.getParentComponent(), nullptr);
    EXPECT_FLOAT_EQ(field.getLiftScale(), 2.0f);
    EXPECT_EQ(field.getWidth(), 240);   // twice the size, over its old place
    EXPECT_EQ(field.getHeight(), 48);
    EXPECT_EQ(field.getScreenBounds().getTopLeft(), before.getTopLeft());
    field.restoreToParent();
    EXPECT_FALSE(field.isLifted());
    EXPECT_EQ(field.getParentComponent(), &w.panel);
    // The bounds are back in the panel's unscaled coordinates, not the 240 x 48 of the lifted
    // field.
    EXPECT_EQ(field.getBounds(), juce::Rectangle<int>(10, 10, 120, 24));
    EXPECT_FLOAT_EQ(field.getFont().getHeight(), 14.0f);
    pumpAll();
}

TEST(focusKeepingField, AFieldWhoseParentGoesWhileLiftedGoesWithIt)
{
    optionScope option(true);
    scaledWindow w(1.0f);
    auto parent = std::make_unique<juce::Component>();
    parent->setBounds(0, 0, 200, 100);
    w.window.addAndMakeVisible(*parent);
    // Nothing in the test deletes this field, and a plain Component does not delete its children.
    // The SafePointer turns null when the field is gone, so it can be checked without touching
    // freed memory.
    juce::Component::SafePointer<jTextEditor> field(new jTextEditor());
    field->setBounds(5, 5, 100, 20);
    parent->addAndMakeVisible(*field);
    field->liftToDesktop();
    ASSERT_TRUE(field->isLifted());
    // The field is on the desktop at this point and no longer a child, so it has to notice the end
    // of its former parent by itself.
    parent.reset();
    EXPECT_EQ(field.getComponent(), nullptr);
    pumpAll();
}

namespace
{
struct touchCounter : juce::Component, touchResponse
{
    void touchDown(const juce::MouseEvent&) override { ++downs; }
    void touchDrag(const juce::MouseEvent&) override { ++drags; }
    void touchUp(const juce::MouseEvent&) override { ++ups; }
    int downs = 0, drags = 0, ups = 0;
};
}   // namespace

TEST(touchViewport, PressesDragsAndReleasesReachTheTouchComponentAndTheWheelDoesNot)
{
    touchCounter counter;   // outlives the viewport and the content it owns
    auto* inner = &counter;
    touchScreenViewport viewport("Presets", false, true);
    EXPECT_EQ((int) viewport.getProperties()["touchScreenViewport"], 1);
    EXPECT_FALSE(viewport.isHorizontalScrollBarShown());
    viewport.setBounds(0, 0, 200, 100);
    auto* content = new juce::Component();
    // The content is 400 high in a viewport of 100, which leaves the room to scroll that the wheel
    // check needs.
    content->setBounds(0, 0, 200, 400);
    inner->setBounds(0, 0, 200, 40);
    content->addAndMakeVisible(inner);
    // Passing true hands the content to the viewport, which deletes it; the counter is just a
    // child of it and stays with the test.
    viewport.setViewedComponent(content, true);
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent e(mouse, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0, inner,
                             inner, now, { 5.0f, 5.0f }, now, 1, false);
    // the forwarder registered on the viewport hands presses, drags and releases on
    auto* forwarder = viewport.getForwarder();
    ASSERT_NE(forwarder, nullptr);
    forwarder->mouseDown(e);
    forwarder->mouseDrag(e);
    forwarder->mouseDrag(e);
    forwarder->mouseUp(e);
    EXPECT_EQ(inner->downs, 1);
    EXPECT_EQ(inner->drags, 2);
    EXPECT_EQ(inner->ups, 1);
    // a component without touch input gets nothing, and the wheel only scrolls
    const juce::MouseEvent onContent(mouse, { 5.0f, 50.0f }, juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0,
                                     content, content, now, { 5.0f, 50.0f }, now, 1, false);
    // The point at y 50 lies below the counter, which ends at 40, and the event names the content
    // as its component.
    forwarder->mouseDown(onContent);
    forwarder->mouseWheelMove(e, { 0.0f, -1.0f, false, false, false });
    // The wheel event goes to the forwarder and to the viewport: the count of presses stays at 1
    // and the view moves down.
    viewport.mouseWheelMove(e.getEventRelativeTo(&viewport), { 0.0f, -1.0f, false, false, false });
    EXPECT_EQ(inner->downs, 1);
    EXPECT_GT(viewport.getViewPositionY(), 0);
}
