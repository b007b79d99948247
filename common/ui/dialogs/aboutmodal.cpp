/*
 * Paints the splash picture with a translucent band across the lowest 30 per cent and fits the
 * version text into that band. The constructor takes scale and picture from the archive, then
 * sizes the content. Without an archive the scale is 1 and paint draws the text alone.
 */
#include "common/ui/dialogs/aboutmodal.h"
#include "common/archive/attention.h"
#include "common/archive/jSimpleArchive.h"

namespace
{
const char* const version = "5.1.2";
const int buildNumber = 578;
const char* const platform = "64 bit";
}   // namespace

// No listener and no labels are passed, so the base dialog builds a single Close button.
AboutModal::AboutModal(juce::Component* host, jSimpleArchive* a, const juce::String& splashName)
    : jpseudomodaldialog(host, nullptr, a, juce::String("About ") + getProductName(), {}, {}, {}, {}, {}, {}, true),
      archive(a)
{
    scale = archive != nullptr ? (float) archive->getGuiScale() : 1.0f;
    if (archive != nullptr)
        splash = archive->loadImage(splashName, false, 1.0f);
    setContentSize((int) (600 * scale), (int) (300 * scale));
}

juce::String AboutModal::versionLine()
{
    return juce::String("Version: ") + version + " [" + platform + "] | Build number : " + juce::String(buildNumber);
}

juce::Rectangle<int> AboutModal::textArea() const
{
    auto area = getLocalBounds();
    auto bottom = area.removeFromBottom(juce::jmin(area.getHeight(), proportionOfHeight(0.3f)));
    // The margin is 5 per cent of the width on all four sides. At 600 by 300 the band is 90 high
    // and the margin 30, which leaves 540 by 30 at (30, 240).
    const int m = proportionOfWidth(0.05f);
    return { bottom.getX() + m, bottom.getY() + m, juce::jmax(0, bottom.getWidth() - 2 * m),
             juce::jmax(0, bottom.getHeight() - 2 * m) };
}

void AboutModal::paint(juce::Graphics& g)
{
    if (splash.isValid())
        g.drawImage(splash, getLocalBounds().toFloat(),
                    juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid
                        | juce::RectanglePlacement::fillDestination);
    if (splash.isValid())
    {
        // the version reads on a band of the dialog's own colour, not on the artwork
        const auto band = getLocalBounds().removeFromBottom(juce::jmin(getHeight(), proportionOfHeight(0.3f)));
        g.setColour(findColour(juce::ResizableWindow::backgroundColourId).withAlpha(0.9f));
        g.fillRect(band);
    }
    g.setColour(findColour(juce::Label::textColourId));
    g.setFont(juce::Font(textHeight()));
    g.drawFittedText(versionLine(), textArea(), juce::Justification::centredLeft, 3, 0.0f);
}
