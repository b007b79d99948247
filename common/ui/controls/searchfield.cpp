/*
 * Builds a rounded search box from a JUCE text editor, with a magnifier drawn into its background
 * and a clear button at its right end. The look and feel loads the icon and paints the background,
 * while the field sets fonts, indents and button pictures and places the button on each resize.
 * Both fall back to the GUI archive when given none.
 */
#include "common/ui/controls/searchfield.h"
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"

// Gives an empty pointer for a missing archive or name, text that does not parse, or a root
// element other than "svg".
std::unique_ptr<juce::Drawable> loadArchiveSvg(jSimpleArchive* archive, const juce::String& entry)
{
    if (archive == nullptr || entry.isEmpty())
        return {};
    auto xml = parseBoundedXml(archive->loadText(entry));
    if (xml == nullptr || ! xml->hasTagName("svg"))
        return {};
    return juce::Drawable::createFromSVG(*xml);
}

namespace
{
// The result can still be null, so callers check it.
jSimpleArchive* orGuiArchive(jSimpleArchive* archive)
{
    return archive != nullptr ? archive : getGuiArchive();
}
}   // namespace

jSearchFieldLookAndFeel::jSearchFieldLookAndFeel(jSimpleArchive* archive, juce::Colour fill,
                                                 jSearchFieldStyle::iconPlace where)
    : background(fill), place(where)
{
    icon = loadArchiveSvg(orGuiArchive(archive), "ImageButton/ImageButton_SearchIcon.svg");
    if (icon != nullptr)
        icon->replaceColour(juce::Colours::black, juce::Colour(0xff808080u));
    // Transparent colours hide the editor's rectangular box and outline, leaving just the rounded
    // fill.
    setColour(juce::TextEditor::outlineColourId, juce::Colour(0x00000000u));
    setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0x00000000u));
    setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000u));
}

void jSearchFieldLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int w, int h, juce::TextEditor&)
{
    g.setColour(background);
    g.fillRoundedRectangle(0.0f, 0.0f, (float) w, (float) h, (float) h / 2.0f);
    if (icon == nullptr)
        return;
    const float side = (float) h / 2.0f;
    // For a field of 300 by 24 the icon is 12 px: centred in the left tenth it starts at 9,
    // otherwise at 6.
    const float left = place == jSearchFieldStyle::iconPlace::leftTenth
                           ? (juce::jmax(0.0f, 0.1f * (float) w) - side) / 2.0f
                           : (float) h / 4.0f;
    icon->drawWithin(g, { left, (float) h / 4.0f, side, side }, juce::RectanglePlacement::centred, 1.0f);
}

jSearchField::jSearchField(jSimpleArchive* archive, const jSearchFieldStyle& style)
    : lookAndFeel(archive, style.background, style.icon)
{
    auto* a = orGuiArchive(archive);
    scale = a != nullptr ? (float) a->getGuiScale() : 1.0f;
    setTextToShowWhenEmpty(style.emptyText, style.emptyTextColour);
    setFont(juce::Font(scale * 14.0f));
    setIndents((int) (scale * 24.0f), (int) (scale * 4.0f));
    setInputRestrictions(style.maxChars);
    clear.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    auto image = [a](const char* name) {
        auto d = std::make_unique<juce::DrawableImage>();
        if (a != nullptr)
            d->setImage(a->loadImage(name, false, 1.0f));
        return d;
    };
    auto normal = image("ImageButton/ImageButton_Cancel.png"), over = image("ImageButton/ImageButton_Cancel_Hover.png"),
         down = image("ImageButton/ImageButton_Cancel_Focused.png");
    clear.setImages(normal.get(), over.get(), down.get(), normal.get(), normal.get(), over.get(), down.get(),
                    normal.get());
    addAndMakeVisible(clear);
    // Passing true reports the change, so listeners see the emptied text.
    clear.onClick = [this] { setText({}, true); };
    setLookAndFeel(&lookAndFeel);
}

jSearchField::~jSearchField()
{
    // The look and feel is a member and dies before the editor base class, so it must be detached
    // first.
    setLookAndFeel(nullptr);
}

void jSearchField::resized()
{
    juce::TextEditor::resized();
    // a square of half the height, at least 12 px, centred in the rightmost tenth
    const int c = juce::jmax(12, getHeight() / 2);
    // At 200 by 24 the button is 12 px, the strip 20 px from 180, and left is 184.
    const int ninety = (int) (0.9 * getWidth());
    const int strip = getWidth() - ninety;
    const int left = strip > 0 ? ninety + (strip - c) / 2 : ninety - c / 2;
    clear.setBounds(left, (getHeight() - c) / 2, c, c);
}
