/*
 * Moves a text field out of its parent into a temporary desktop window while it has the focus, and
 * back afterwards. The option is copied at construction, so changing it affects only fields made
 * later. A click or focus gain lifts the field, focus loss restores it, and the lifted flag keeps
 * either step from running twice. While lifted, the field listens to its former parent.
 */
#include "common/ui/controls/jTextEditor.h"
#include <atomic>

namespace
{
std::atomic<bool> retainFocusOption { false };
}

void jTextEditor::setRetainFocusOption(bool on)
{
    retainFocusOption = on;
}

bool jTextEditor::getRetainFocusOption()
{
    return retainFocusOption.load();
}

jTextEditor::jTextEditor() : retainFocus(retainFocusOption.load())
{
    // Refuses focus until a click; mouseDown turns it on and restoreToParent turns it off again.
    if (retainFocus)
        setWantsKeyboardFocus(false);
}

jTextEditor::~jTextEditor()
{
    if (watchedParent != nullptr)
        watchedParent->removeComponentListener(this);
}

void jTextEditor::mouseDown(const juce::MouseEvent& e)
{
    juce::TextEditor::mouseDown(e);
    if (lifted)
        return;
    liftToDesktop();
    if (retainFocus)
    {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
}

void jTextEditor::focusGained(FocusChangeType cause)
{
    juce::TextEditor::focusGained(cause);
    liftToDesktop();
}

void jTextEditor::focusLost(FocusChangeType cause)
{
    juce::TextEditor::focusLost(cause);
    restoreToParent();
}

void jTextEditor::liftToDesktop()
{
    if (! retainFocus || lifted || getParentComponent() == nullptr)
        return;
    watchedParent = getParentComponent();
    watchedParent->addComponentListener(this);
    savedBounds = getBounds();
    // Has to be read while the field is still a child, because removal loses its screen position.
    // A field 100 wide that covers 150 screen pixels gets scale 1.5.
    const auto onScreen = getScreenBounds();
    scale = savedBounds.getWidth() > 0 ? (float) onScreen.getWidth() / (float) savedBounds.getWidth() : 1.0f;
    const auto screenTopLeft = onScreen.getTopLeft();
    watchedParent->removeChildComponent(this);
    lifted = true;   // before the window exists: focus changes while it is made are not a return
    addToDesktop(juce::ComponentPeer::windowIsTemporary);
    setTopLeftPosition(screenTopLeft);
    if (scale < 0.99f || scale > 1.01f)
    {
        setSize(juce::roundToInt((float) savedBounds.getWidth() * scale),
                juce::roundToInt((float) savedBounds.getHeight() * scale));
        savedFont = getFont();
        applyFontToAllText(savedFont.withHeight(savedFont.getHeight() * scale));
    }
    setVisible(true);
    setAlwaysOnTop(true);
    grabKeyboardFocus();
}

void jTextEditor::restoreToParent()
{
    if (! lifted || ! retainFocus || watchedParent == nullptr)
        return;
    // State is cleared before reparenting, so a focus change on the way returns early.
    lifted = false;
    auto* parent = watchedParent;
    watchedParent = nullptr;
    parent->removeComponentListener(this);
    setAlwaysOnTop(false);
    parent->addAndMakeVisible(this);
    setBounds(savedBounds);
    if (scale < 0.99f || scale > 1.01f)
        applyFontToAllText(savedFont);
    setWantsKeyboardFocus(false);
}

void jTextEditor::componentBeingDeleted(juce::Component& component)
{
    if (&component != watchedParent)
        return;
    // A lifted field is no longer a child, so the dying parent will not delete it and it deletes
    // itself. Clearing the pointer first keeps the destructor from calling into that parent.
    watchedParent = nullptr;
    delete this;
}
