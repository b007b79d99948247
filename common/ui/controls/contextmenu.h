#pragma once
#include "common/ui/controls/jControl.h"

// The value-entry row of a control's context menu.
class TEcustomcomponent : public juce::PopupMenu::CustomComponent, public juce::TextEditor::Listener
{
public:
    TEcustomcomponent(float lo, float hi, float* target, float guiScale);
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
};
