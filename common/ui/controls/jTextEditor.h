#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

// The text field of the browsers and of the text-entry control. With the option
// "retain text editor focus" on (for hosts that take keystrokes from plug-in
// windows), a field that is clicked or gains the focus lifts itself into a small
// window of its own, exactly over its old place, and goes back into its parent
// when it loses the focus. With the option off it is the framework's editor.
class jTextEditor : public juce::TextEditor, private juce::ComponentListener
{
public:
    jTextEditor();
    ~jTextEditor() override;

    // The process-wide option, read by each field when it is made.
    static void setRetainFocusOption(bool on);
    static bool getRetainFocusOption();

    void mouseDown(const juce::MouseEvent& e) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    void liftToDesktop();
    void restoreToParent();
    bool isLifted() const noexcept { return lifted; }
    float getLiftScale() const noexcept { return scale; }

private:
    void componentBeingDeleted(juce::Component& component) override;

    juce::Component* watchedParent = nullptr;
    juce::Rectangle<int> savedBounds;
    juce::Font savedFont;
    float scale = 1.0f;
    bool lifted = false;
    bool retainFocus = false;
};
