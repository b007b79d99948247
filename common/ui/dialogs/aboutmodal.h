#pragma once
#include "common/ui/dialogs/jpseudomodaldialog.h"

// The product's splash picture with its version and build lines; closes with
// its one button or a click on the overlay.
class AboutModal : public jpseudomodaldialog
{
public:
    // The companion program passes its own splash picture; the title names getProductName().
    AboutModal(juce::Component* host, jSimpleArchive* archive, const juce::String& splashName = "GUIx2 Q6_splash.png");
    void paint(juce::Graphics& g) override;
    static juce::String versionLine();
    float textHeight() const { return 14.0f * scale; }
    // The area the text is fitted into (local co-ordinates).
    juce::Rectangle<int> textArea() const;
    bool hasSplash() const { return splash.isValid(); }

protected:
    juce::Image splash;
    jSimpleArchive* archive;
    float scale = 1.0f;
};
