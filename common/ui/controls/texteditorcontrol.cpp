// The text editor control: a multi-line field in a skinned panel, read-only information
// text by default, editable with bUseInfo1 off.
#include "common/archive/jSimpleArchive.h"
#include "common/ui/controls/controls.h"
#include "common/ui/controls/readers.h"

namespace
{
// The alpha byte is 0, so selecting text in a read-only field leaves no visible mark.
const juce::Colour invisibleHighlight(0x001111eeu);
}   // namespace

// Starts in the read-only look: no caret, no popup menu, and transparent colours so that the skin
// behind shows through. setUp later chooses between this look and an editable one.
jcontroltexteditor::jcontroltexteditor() : editor(std::make_unique<jTextEditor>())
{
    editor->setMultiLine(true, true);
    editor->setReturnKeyStartsNewLine(false);
    editor->setScrollbarsShown(true);
    editor->setScrollBarThickness(10);
    editor->setCaretVisible(false);
    editor->setReadOnly(true);
    editor->setPopupMenuEnabled(false);
    editor->setColour(juce::TextEditor::highlightColourId, invisibleHighlight);
    for (const int id :
         { juce::TextEditor::shadowColourId, juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId })
        editor->setColour(id, juce::Colours::transparentBlack);
    editor->setColour(juce::TextEditor::textColourId, findColour(juce::ComboBox::textColourId));
    editor->setFont(juce::Font(15.0f).withHorizontalScale(0.85f));
    editor->addListener(this);
    addAndMakeVisible(*editor);
}

// The editor member is destroyed after this body, so it is still alive here to drop its listener.
jcontroltexteditor::~jcontroltexteditor()
{
    editor->removeListener(this);
}

// Fills the field from an archive entry named by topLabel or, if that is empty, from the literal
// bottomLabel. A topLabel that is set wins even when its entry yields no text.
void jcontroltexteditor::setUp(const juce::String& topLabel, const juce::String& bottomLabel,
                               const juce::String& placeholder, bool information, const jSimpleArchive* archive,
                               double guiScale)
{
    // an entry the archive does not hold gives an empty text, so the placeholder shows
    if (archive == nullptr)
        archive = getArchive();
    const juce::String text =
        topLabel.isNotEmpty() ? (archive != nullptr ? archive->loadText(topLabel) : juce::String()) : bottomLabel;
    // The entry is the copy that counts, since renderImage writes it back into the editor; text
    // set only in the editor would be lost at the next rendering.
    getEntries()[0].value = text;
    editor->setText(text, true);
    editor->setReadOnly(information);
    editor->setCaretVisible(! information);
    editor->setTextToShowWhenEmpty(placeholder, findColour(juce::ComboBox::textColourId).withMultipliedAlpha(0.33f));
    // Colours are set in both branches so that a second setUp can switch the look either way.
    // findColour gives an editable field the normal colours in place of the constructor's
    // transparent ones.
    if (information)
    {
        editor->setColour(juce::TextEditor::highlightColourId, invisibleHighlight);
        for (const int id : { juce::TextEditor::shadowColourId, juce::TextEditor::backgroundColourId,
                              juce::TextEditor::outlineColourId })
            editor->setColour(id, juce::Colours::transparentBlack);
    }
    else
        for (const int id : { juce::TextEditor::highlightColourId, juce::TextEditor::shadowColourId,
                              juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId })
            editor->setColour(id, findColour(id));
    setOpaque(false);
    markChanged();
    const juce::Font font((float) (14.0 * guiScale), juce::Font::plain);
    // setFont covers text added from now on, and applyFontToAllText restyles what setText has
    // already put in. At scale 1.5 the height is 21.
    editor->setFont(font);
    editor->applyFontToAllText(font);
}

// The bitmap stays empty because the child editor paints the text itself.
void jcontroltexteditor::renderImage()
{
    renderedImage.clear(renderedImage.getBounds());
    editor->setText(getEntries()[0].value.toString(), true);
}

void jcontroltexteditor::valueChanged()
{
    editor->setText(getEntries()[0].value.toString(), true);
}

void jcontroltexteditor::resized()
{
    editor->setBounds(getLocalBounds());
    jControl::resized();
}

// Follows the editor's read-only state, so the answer changes with setUp.
bool jcontroltexteditor::isDisplayOnly()
{
    return editor == nullptr || editor->isReadOnly();
}

// Stores what the user types in the entry, so that the next renderImage does not bring back older
// text.
void jcontroltexteditor::textEditorTextChanged(juce::TextEditor& e)
{
    getEntries()[0].value = e.getText();
}

// A missing bUseInfo1 means read-only. Without an archive the scale is 1.0 and setUp falls back to
// getArchive().
jControl* readTextEditor(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e)
{
    auto* c = new jcontroltexteditor();
    applyCommonAttributes(panel, c, e);
    setControlBounds(c, *e, 0, 0);
    c->setUp(e->getStringAttribute("cTopLabel"), e->getStringAttribute("cBottomLabel"),
             e->getStringAttribute("cTextDisplay"), e->getBoolAttribute("bUseInfo1", true), archive,
             archive != nullptr ? archive->getGuiScale() : 1.0);
    return c;
}
