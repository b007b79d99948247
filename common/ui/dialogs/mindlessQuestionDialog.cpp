/*
 * Sizes a question dialog from its text and paints that text in the middle: the constructor
 * measures the question, contentSizeFor turns the measure into a content size, and paint uses the
 * same scaled font inside the same margins.
 */
#include "common/archive/jSimpleArchive.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"

mindlessQuestionDialog::mindlessQuestionDialog(juce::Component* host, genericlistener* listener,
                                               jSimpleArchive* archive, const juce::String& q,
                                               const juce::String& title, const juce::String& button1Label,
                                               const juce::String& button1Command, const juce::String& button2Label,
                                               const juce::String& button2Command)
    : jpseudomodaldialog(host, listener, archive, title, button1Label, button1Command, button2Label, button2Command,
                         {}, {}, true),
      question(q), textScale(archive != nullptr ? static_cast<float>(archive->getGuiScale()) : 1.0f)
{
    const juce::Font font(15.0f * textScale);
    const auto size = contentSizeFor(font.getStringWidthFloat(question), font.getHeight(), textScale);
    setContentSize(size.x, size.y);
}

juce::Point<int> mindlessQuestionDialog::contentSizeFor(double textWidth, double fontHeight, double textScale)
{
    const int w = static_cast<int>(300.0 * textScale);
    const double lines = w > 0 ? textWidth / w + 2.0 : 2.0;
    // The 180 and 100 are the margins paint leaves, 90 left and right and 50 above and below, so
    // they must change together. At scale 1, text 600 wide and 15 high gives 4 lines and {480,
    // 160}.
    return { w + 180, static_cast<int>(fontHeight * lines) + 100 };
}

void mindlessQuestionDialog::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(15.0f * textScale));
    g.drawFittedText(question, { 90, 50, getWidth() - 180, getHeight() - 100 }, juce::Justification::centred, 100,
                     1.0f);
}
