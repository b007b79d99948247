#include "common/engine/mindlessMessageDialog.h"
#include "common/archive/guiscale.h"
#include "common/archive/jSimpleArchive.h"

mindlessMessageDialog::mindlessMessageDialog(juce::Component* host, jSimpleArchive* archive, const juce::String& t,
                                             const juce::String& title)
    : jpseudomodaldialog(host, nullptr, archive, title, "OK"), text(t),
      scale(static_cast<float>(archive != nullptr ? archive->getGuiScale() : getGuiScaling(host)))
{
    const juce::Font font(15.0f * scale);
    const auto size = contentSizeFor(font.getStringWidthFloat(text), font.getHeight(), scale);
    setContentSize(size.x, size.y);
}

juce::Point<int> mindlessMessageDialog::contentSizeFor(double textWidth, double fontHeight, double s)
{
    const int lineWidth = static_cast<int>(300.0 * s);
    const double lines = lineWidth > 0 ? textWidth / lineWidth + 2.0 : 2.0;
    return { lineWidth + 40, static_cast<int>(static_cast<int>(fontHeight * lines) * s) + 40 };
}

void mindlessMessageDialog::paint(juce::Graphics& g)
{
    g.setColour(findColour(juce::Label::textColourId));
    g.setFont(juce::Font(15.0f * scale));
    g.drawFittedText(text, getLocalBounds().reduced(20), juce::Justification::centred, 100, 1.0f);
}
