#pragma once
#include "common/ui/dialogs/jpseudomodaldialog.h"

// The notification dialog: a text with one "OK" button, sized from the text.
class mindlessMessageDialog : public jpseudomodaldialog
{
public:
    mindlessMessageDialog(juce::Component* host, jSimpleArchive* archive, const juce::String& text,
                          const juce::String& title);
    void userTriedToCloseWindow() override { dismiss(); }
    void paint(juce::Graphics& g) override;

    const juce::String& getText() const noexcept { return text; }
    float getTextScale() const noexcept { return scale; }
    // (trunc(300 s) + 40, trunc(trunc(h (w / L + 2)) s) + 40), L = trunc(300 s).
    static juce::Point<int> contentSizeFor(double textWidth, double fontHeight, double scale);

private:
    juce::String text;
    float scale = 1.0f;
};
