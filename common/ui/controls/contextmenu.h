#pragma once
#include "common/ui/controls/jControl.h"

// The value-entry row of a control's context menu.
class TEcustomcomponent : public juce::PopupMenu::CustomComponent, public juce::TextEditor::Listener
{
public:
    // loText / hiText: the ends in the control's unit; valueText: the value as the field starts.
    TEcustomcomponent(float lo, float hi, float* target, float guiScale, const juce::String& loText = {},
                      const juce::String& hiText = {}, const juce::String& valueText = {});
    void getIdealSize(int& width, int& height) override;
    void resized() override;
    void paint(juce::Graphics& g) override;
    void textEditorTextChanged(juce::TextEditor&) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    void textEditorFocusLost(juce::TextEditor&) override {}

    juce::TextEditor editor;
    float lo, hi, pending, initial;
    float* target;
    juce::String label;
    int labelX = 0, labelWidth = 0;
    // the field's type at the GUI scale, made smaller where the menu's row is lower
    float fieldFontHeight = 12.0f;
    // the control's GUI scale, which the menu is drawn at
    float menuScale = 1.0f;
    // the label's type: the menu's at the control's scale
    juce::Font labelFont();
};

// Options for a menu that opens at a point of its owner (in the owner's coordinates): where the user
// clicked, as a menu shown synchronously would.
juce::PopupMenu::Options menuOptionsAt(juce::Component& owner, juce::Point<int> local);
// The same at the pointer's current position over the owner.
juce::PopupMenu::Options menuOptionsAtPointer(juce::Component& owner);
