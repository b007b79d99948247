// The look-and-feel's typefaces, size rules and widget drawing.
#include "common/archive/guiscale.h"
#include "tests/ui_controls/controlTestSupport.h"
#include "common/ui/skins/lookandfeel.h"
#include "common/archive/attention.h"

namespace
{
// The image starts fully transparent, so any alpha found later was put there by the drawing under
// test. The software type keeps the pixels in memory, where getPixelAt can read them.
juce::Image canvas(int w, int h)
{
    return juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

// Pixels whose alpha is above the threshold inside the area.
int inkIn(const juce::Image& img, juce::Rectangle<int> area, int alpha = 40)
{
    // Alpha equal to the threshold does not count. An empty area gives 0, and so do places outside
    // the image, which JUCE reads as transparent.
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += img.getPixelAt(x, y).getAlpha() > alpha ? 1 : 0;
    return n;
}

int brightestIn(const juce::Image& img, juce::Rectangle<int> area)
{
    int best = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = img.getPixelAt(x, y);
            // Weights brightness by alpha, so a faint light pixel scores lower than a solid one:
            // white at alpha 128 gives about 128, and opaque white gives 255. This lets dimming by
            // transparency and dimming by colour be measured alike.
            best = juce::jmax(best, (int) (c.getBrightness() * c.getFloatAlpha() * 255.0f));
        }
    return best;
}
}   // namespace

// Checks the three embedded faces first, then which of them a font request gets. The expected
// values are the pointers held by lf, so a second copy of the same face would not pass.
TEST(lookAndFeelTypefaces, DefaultSansSerifFontsTakeTheEmbeddedInterFaces)
{
    lookAndFeelTarnwick lf;
    for (auto* face : { lf.regularTypeface.get(), lf.boldTypeface.get(), lf.italicTypeface.get() })
    {
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getName(), "Inter");
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        // Asking for a real glyph and its outline shows that the font data was loaded, which the
        // name alone would not.
        face->getGlyphPositions("A", glyphs, offsets);
        ASSERT_EQ(glyphs.size(), 1);
        juce::Path outline;
        face->getOutlineForGlyph(glyphs[0], outline);
        EXPECT_FALSE(outline.isEmpty()) << face->getStyle();
    }
    EXPECT_EQ(lf.boldTypeface->getStyle(), "Bold");
    EXPECT_EQ(lf.italicTypeface->getStyle(), "Italic");

    struct row
    {
        int style;
        juce::Typeface* expected;
    };
    const auto sans = juce::Font::getDefaultSansSerifFontName();
    // Bold wins when bold and italic are both asked for, as there is no face for the two together.
    for (const auto& r :
         { row { juce::Font::plain, lf.regularTypeface.get() }, row { juce::Font::bold, lf.boldTypeface.get() },
           row { juce::Font::bold | juce::Font::italic, lf.boldTypeface.get() },
           row { juce::Font::italic, lf.italicTypeface.get() } })
    {
        SCOPED_TRACE(r.style);
        EXPECT_EQ(lf.getTypefaceForFont(juce::Font(sans, 14.0f, r.style)).get(), r.expected);
    }
    // a skin's own typeface name is not replaced
    for (const char* other : { "Inter Bold", "Some Skin Face" })
    {
        // "Inter Bold" begins with the embedded family's name and still must not be caught, so the
        // replacement has to depend on the default sans-serif name and not on a partial match.
        const auto face = lf.getTypefaceForFont(juce::Font(other, 14.0f, juce::Font::plain));
        EXPECT_NE(face.get(), lf.regularTypeface.get()) << other;
        EXPECT_NE(face.get(), lf.boldTypeface.get()) << other;
    }
}

TEST(lookAndFeelSizes, FontsAndHeightsFollowTheGuiScale)
{
    lookAndFeelTarnwick lf;
    // At scale 2 the expected 28, 32, 40 and 80 come from base sizes of 14, 16, 20 and 40.
    lf.guiScale = 2.0f;
    EXPECT_FLOAT_EQ(lf.getPopupMenuFont().getHeight(), 28.0f);
    EXPECT_FLOAT_EQ(lf.getAlertWindowMessageFont().getHeight(), 32.0f);
    EXPECT_FLOAT_EQ(lf.getAlertWindowTitleFont().getHeight(), 40.0f);
    EXPECT_TRUE(lf.getAlertWindowTitleFont().isBold());
    EXPECT_EQ(lf.getAlertWindowButtonHeight(), 80);
    EXPECT_EQ(lf.getDefaultScrollbarWidth(), 12);

    juce::ComboBox box;
    box.setSize(100, 30);
    // The combo box font follows the box: 15 is half its height of 30, and the scale of 2 does not
    // enlarge it.
    EXPECT_FLOAT_EQ(lf.getComboBoxFont(box).getHeight(), 15.0f);
    juce::Label label;
    label.setFont(juce::Font(21.0f, juce::Font::italic));
    EXPECT_EQ(lf.getLabelFont(label), label.getFont());

    // untransformed: 16 x guiScale; inside a transformed parent: 16; short buttons: 0.6 x height
    juce::Component parent;
    juce::TextButton button;
    parent.addAndMakeVisible(button);
    button.setSize(80, 40);
    EXPECT_FLOAT_EQ(lf.getTextButtonFont(button, 40).getHeight(), 32.0f);
    // The height limit is scaled as well: 0.6 x 20 x 2 = 24 is below 16 x 2 = 32, so 24 is used.
    // At height 40 the limit would be 48, and the 32 above stands.
    EXPECT_FLOAT_EQ(lf.getTextButtonFont(button, 20).getHeight(), 24.0f);
    // A transformed parent already enlarges what its children paint. Applying guiScale on top
    // would scale the text twice, so the expected height drops to 16 although lf.guiScale is still
    // 2.
    parent.setTransform(juce::AffineTransform::scale(1.5f));
    EXPECT_TRUE(hasTransformedAncestor(&button));
    EXPECT_FLOAT_EQ(lf.getTextButtonFont(button, 40).getHeight(), 16.0f);

    // a plug-in's editor at 2x: the program-wide scale stays 1, the dialog's button follows its editor
    lookAndFeelTarnwick plugin;
    juce::Component editor;
    // The scale is set on the editor and not on the button, so the font code has to find it
    // through the button's parent.
    setGuiScaling(&editor, 2.0);
    juce::TextButton close;
    editor.addAndMakeVisible(close);
    close.setSize(160, 70);
    EXPECT_FLOAT_EQ(plugin.getTextButtonFont(close, 70).getHeight(), 32.0f);

    struct row
    {
        int w, h;
        double scale;
        int radius;
    };
    // The radii fit (the smaller of 7 and half the shorter side, plus 2) x scale, cut to a whole
    // number. 30 x 10 at 1.5 gives (5 + 2) x 1.5 = 10.5, so 10; 7 x 40 gives 3 + 2 = 5; 100 x 100
    // at 2 gives 9 x 2 = 18.
    for (const auto& r :
         { row { 30, 10, 1.5, 10 }, row { 100, 100, 1.0, 9 }, row { 100, 100, 2.0, 18 }, row { 7, 40, 1.0, 5 } })
    {
        juce::Slider slider;
        slider.setSize(r.w, r.h);
        setGuiScaling(&slider, r.scale);
        EXPECT_EQ(lf.getSliderThumbRadius(slider), r.radius) << r.w << "x" << r.h << " at " << r.scale;
    }
}

TEST(lookAndFeelSizes, ConstructionTakesTheDesktopFactorOut)
{
    auto& desktop = juce::Desktop::getInstance();
    // Has to come before the look-and-feel is built, because the constructor is what reads the
    // factor and sets it back to 1.
    desktop.setGlobalScaleFactor(1.25f);
    lookAndFeelTarnwick lf;
    EXPECT_FLOAT_EQ(desktop.getGlobalScaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(lookAndFeelTarnwick::getDesktopScale(), 1.25f);
    lookAndFeelTarnwick second;
    // The stored value is shared by all instances and replaced by each construction. The second
    // one finds the desktop already at 1, so the 1.25 is gone; code that needs the first factor
    // has to read it before another instance is made.
    EXPECT_FLOAT_EQ(lookAndFeelTarnwick::getDesktopScale(), 1.0f);
}

// Draws a vertical bar 12 wide with a thumb that starts at 20 and is 50 long, then samples the
// track beside, above and below the thumb as well as the thumb itself.
TEST(lookAndFeelDrawing, ScrollBarThumbIsTheBarLessFourPixels)
{
    lookAndFeelTarnwick lf;
    juce::ScrollBar bar(true);
    bar.setSize(12, 100);
    auto img = canvas(12, 100);
    {
        juce::Graphics g(img);
        lf.drawScrollbar(g, bar, 0, 0, 12, 100, true, 20, 50, false, false);
    }
    const auto track = lf.panelColour.withMultipliedBrightness(1.5f);
    // Columns 1 and 10 are the inner edges of the 2-pixel margins: 12 less 4 leaves the 8 columns
    // from 2 to 9 for the thumb.
    EXPECT_TRUE(near(img.getPixelAt(1, 45), track));
    EXPECT_TRUE(near(img.getPixelAt(10, 45), track));
    EXPECT_TRUE(near(img.getPixelAt(5, 5), track));
    // the thumb spans x 2..9 (8 wide) and y 22..67; its middle is light
    for (const int x : { 2, 5, 9 })
        EXPECT_GT(img.getPixelAt(x, 45).getBrightness(), 0.6f) << x;
    EXPECT_GT(img.getPixelAt(5, 24).getBrightness(), 0.6f);
    // Row 70 is the first one past the thumb's full length, 20 + 50, so it must show the track
    // again.
    EXPECT_TRUE(near(img.getPixelAt(5, 70), track));
}

TEST(lookAndFeelDrawing, DisabledButtonsDrawAtHalfStrength)
{
    lookAndFeelTarnwick lf;
    juce::TextButton button("OK");
    button.setLookAndFeel(&lf);
    button.setSize(80, 24);
    // An Image is a counted handle to its pixels, so the returned copy holds what g drew. The
    // button is reused for both states, and so setEnabled comes first in each call.
    const auto draw = [&](bool enabled) {
        button.setEnabled(enabled);
        auto img = canvas(80, 24);
        juce::Graphics g(img);
        lf.drawButtonBackground(g, button, {}, false, false);
        lf.drawButtonText(g, button, false, false);
        return img;
    };
    const auto on = draw(true), off = draw(false);
    const juce::Rectangle<int> outlineRow(30, 0, 20, 2), textArea(25, 5, 30, 14);
    // One pixel below the text area and inside the outline gives the plain button face. The
    // disabled outline and text must stay brighter than this, so dimming may not make them vanish.
    const int face = brightestIn(on, { 30, 20, 1, 1 });
    EXPECT_GT(brightestIn(on, outlineRow), brightestIn(off, outlineRow));
    EXPECT_GT(brightestIn(off, outlineRow), face);
    EXPECT_GT(brightestIn(on, textArea), brightestIn(off, textArea) + 30);
    EXPECT_GT(brightestIn(off, textArea), face);
    // Detaches the button from lf, which it only borrows. JUCE expects no component to be using a
    // look-and-feel when that is destroyed.
    button.setLookAndFeel(nullptr);
}

TEST(lookAndFeelDrawing, PopupItemsHighlightEvenWhenInactive)
{
    lookAndFeelTarnwick lf;
    const auto item = [&](bool active, bool highlighted, bool ticked, bool separator) {
        auto img = canvas(200, 24);
        juce::Graphics g(img);
        lf.drawPopupMenuItem(g, { 0, 0, 200, 24 }, separator, active, highlighted, ticked, false, "Entry", {}, nullptr,
                             nullptr);
        return img;
    };
    const auto activeLit = item(true, true, false, false), inactiveLit = item(false, true, false, false);
    const auto highlight = lf.findColour(juce::PopupMenu::highlightedBackgroundColourId);
    // The point (190, 3) is far right of the short text and above its middle, so it shows the bare
    // highlight fill.
    EXPECT_TRUE(near(inactiveLit.getPixelAt(190, 3), highlight));
    EXPECT_TRUE(near(activeLit.getPixelAt(190, 3), highlight));
    EXPECT_EQ(inkIn(inactiveLit, { 0, 0, 1, 24 }), 0);   // the fill leaves a 1-pixel margin

    // the text: dark on the highlight, dimmer when inactive
    const auto plainActive = item(true, false, false, false), plainInactive = item(false, false, false, false);
    // The text begins at about x 30; the columns left of it are kept for the tick, which is why
    // the tick checks below look at the first 29.
    const juce::Rectangle<int> text(30, 2, 50, 20);
    EXPECT_GT(brightestIn(plainActive, text), brightestIn(plainInactive, text) + 60);
    EXPECT_EQ(inkIn(plainActive, { 0, 0, 29, 24 }), 0);   // no tick
    EXPECT_GT(inkIn(item(true, false, true, false), { 0, 0, 29, 24 }), 10);
    // a separator is a line across the middle and nothing else
    const auto separator = item(true, false, false, true);
    // The threshold drops to 10 because the line may be faint. A line one pixel high fills 100 of
    // the 200 pixels in this band, well over the 50 asked for.
    EXPECT_GT(inkIn(separator, { 20, 11, 100, 2 }, 10), 50);
    EXPECT_EQ(inkIn(separator, { 0, 0, 200, 8 }, 10), 0);
}

TEST(lookAndFeelDrawing, FileRowsShowTheSizeOnlyWhenWideAndNeverForFolders)
{
    lookAndFeelTarnwick lf;
    // The thread is never started. It is there because the contents list needs one to be built,
    // and the row drawing in turn needs a list component.
    juce::TimeSliceThread thread("unused");
    juce::DirectoryContentsList contents(nullptr, thread);
    juce::FileListComponent list(contents);
    const auto row = [&](int width, const juce::String& name, bool folder) {
        auto img = canvas(width, 20);
        juce::Graphics g(img);
        lf.drawFileBrowserRow(g, width, 20, {}, name, nullptr, "12 KB", "today", folder, false, 0, list);
        return img;
    };
    struct c
    {
        int width;
        bool folder, sizeShown;
    };
    // 450 and 451 pin the limit: the size appears above 450 and not at it. The folder row is well
    // over the limit, so its missing size is due to being a folder.
    for (const auto& r : { c { 450, false, false }, c { 451, false, true }, c { 600, true, false } })
    {
        const auto img = row(r.width, "take.WAV", r.folder);
        // The size column begins at 85% of the width. For 451 that is 383, leaving 68 columns to
        // search for ink.
        const int s = juce::roundToInt((float) r.width * 0.85f);
        EXPECT_EQ(inkIn(img, { s, 0, r.width - s, 20 }) > 0, r.sizeShown) << r.width << (r.folder ? " folder" : "");
        EXPECT_GT(inkIn(img, { 32, 0, 60, 20 }), 20);
    }
    // the audio ending goes, whatever its case
    const auto withEnding = row(451, "take.WAV", false), without = row(451, "take", false);
    // Compares pixel by pixel up to x 380, just short of the size column at 383, so the whole name
    // area is covered. ASSERT stops at the first difference instead of reporting thousands.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 380; ++x)
            ASSERT_EQ(withEnding.getPixelAt(x, y), without.getPixelAt(x, y)) << x << "," << y;
}

TEST(lookAndFeelDrawing, FileBrowserLayoutPlacesItsParts)
{
    lookAndFeelTarnwick lf;
    juce::FileBrowserComponent browser(juce::FileBrowserComponent::openMode
                                           | juce::FileBrowserComponent::canSelectFiles,
                                       juce::File::getSpecialLocation(juce::File::tempDirectory), nullptr, nullptr);
    browser.setLookAndFeel(&lf);
    browser.setSize(600, 400);
    juce::ComboBox* path = nullptr;
    juce::TextEditor* name = nullptr;
    // The browser gives no direct access to these parts, so they are found by their type among its
    // children. If there were several of one type, the last would be taken.
    for (auto* child : browser.getChildren())
    {
        if (auto* box = dynamic_cast<juce::ComboBox*>(child))
            path = box;
        if (auto* editor = dynamic_cast<juce::TextEditor*>(child))
            name = editor;
    }
    ASSERT_NE(path, nullptr);
    ASSERT_NE(name, nullptr);
    // 584 is the width of 600 less a margin of 8 on either side; the 56 taken off the path box
    // stays free to its right.
    EXPECT_EQ(path->getBounds(), juce::Rectangle<int>(8, 4, 584 - 56, 22));
    // The rows add up to the full height: 4 + 22 + 8 = 34 starts the list, 328 is its height, and
    // 8 more puts the name box at 370. It ends at 392, 8 above the bottom, and its right edge is
    // 58 + 534 = 592, 8 from the side.
    EXPECT_EQ(name->getBounds(), juce::Rectangle<int>(58, 34 + 328 + 8, 534, 22));
    // An ASSERT that fails above returns before this line. The browser is declared after lf and so
    // is still destroyed first.
    browser.setLookAndFeel(nullptr);
}

TEST(lookAndFeelDrawing, TooltipsSplitAtTheCaretAndDropTheBetaMark)
{
    lookAndFeelTarnwick lf;
    // The part before the caret becomes a bold title and the rest a plain, fainter description.
    // Without a caret the whole text counts as the title, as the single case below shows.
    const auto layout = lf.layoutTooltipText("Gain^Sets how hard the stage is driven.", juce::Colours::white);
    ASSERT_GE(layout.getNumLines(), 2);
    const auto& first = layout.getLine(0);
    ASSERT_GT(first.runs.size(), 0);
    EXPECT_TRUE(first.runs[0]->font.isBold());
    const auto& last = layout.getLine(layout.getNumLines() - 1);
    EXPECT_FALSE(last.runs[last.runs.size() - 1]->font.isBold());
    EXPECT_LT(last.runs[last.runs.size() - 1]->colour.getAlpha(), 200);
    const auto single = lf.layoutTooltipText("Gain", juce::Colours::white);
    EXPECT_EQ(single.getNumLines(), 1);
    EXPECT_TRUE(single.getLine(0).runs[0]->font.isBold());

    const juce::Rectangle<int> parent(0, 0, 1000, 800);
    const auto plain = lf.getTooltipBounds("Gain", { 100, 100 }, parent);
    const auto beta = lf.getTooltipBounds("Gain<BETA>", { 100, 100 }, parent);
    EXPECT_GT(beta.getWidth(), plain.getWidth());   // sized with the mark
    // The tip sits 24 right of and 6 below the pointer: (100 + 24, 100 + 6).
    EXPECT_EQ(plain.getPosition(), juce::Point<int>(124, 106));
    // Near the lower right corner the tip changes sides, ending 12 left of and 6 above the
    // pointer, so it neither leaves the parent nor lies under the pointer.
    const auto lowerRight = lf.getTooltipBounds("Gain", { 900, 700 }, parent);
    EXPECT_EQ(lowerRight.getRight(), 900 - 12);
    EXPECT_EQ(lowerRight.getBottom(), 700 - 6);

    // drawn without the mark: the same pixels as the text without it
    const auto draw = [&](const juce::String& text) {
        // Both texts are drawn at the size measured with the mark. With different sizes the layout
        // could shift, and the pixel comparison would say nothing about the mark.
        auto img = canvas(beta.getWidth(), beta.getHeight());
        juce::Graphics g(img);
        lf.drawTooltip(g, text, beta.getWidth(), beta.getHeight());
        return img;
    };
    // The mark is in lower case here and in capitals above, so drawing has to recognise this
    // spelling too.
    const auto a = draw("Gain<beta>"), b = draw("Gain");
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            ASSERT_EQ(a.getPixelAt(x, y), b.getPixelAt(x, y));
}

TEST(lookAndFeelDrawing, TitleBarButtonsAreGlassSpheresWithTheirShapes)
{
    lookAndFeelTarnwick lf;
    struct row
    {
        int type;
        const char* name;
    };
    for (const auto& r :
         { row { juce::DocumentWindow::closeButton, "close" }, row { juce::DocumentWindow::minimiseButton, "minimise" },
           row { juce::DocumentWindow::maximiseButton, "maximise" } })
    {
        // createDocumentWindowButton hands over a new button that the caller owns, hence the
        // unique_ptr.
        std::unique_ptr<juce::Button> button(lf.createDocumentWindowButton(r.type));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getName(), r.name);
    }
    // An unknown type gives null, so callers have to check the result before using it.
    EXPECT_EQ(lf.createDocumentWindowButton(99), nullptr);

    std::unique_ptr<juce::Button> maximise(lf.createDocumentWindowButton(juce::DocumentWindow::maximiseButton));
    maximise->setSize(40, 40);
    const auto draw = [&](bool toggled) {
        // Sets the state without telling listeners. The toggle state alone selects the shape, plus
        // or square, that is painted next.
        maximise->setToggleState(toggled, juce::dontSendNotification);
        auto img = canvas(40, 40);
        juce::Graphics g(img);
        // Paints the button into the image without a window, and the flag makes JUCE ignore the
        // component's own alpha.
        maximise->paintEntireComponent(g, true);
        return img;
    };
    const auto plus = draw(false), square = draw(true);
    EXPECT_GT(plus.getPixelAt(20, 20).getAlpha(), 200);
    EXPECT_EQ(plus.getPixelAt(0, 0).getAlpha(), 0);   // outside the sphere
    // the plus has its bars through the middle; the open square leaves the middle of its top edge dark
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            differing += plus.getPixelAt(x, y) != square.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(differing, 20);
}

TEST(lookAndFeelDrawing, PanelBackgroundDarkensItsLastRowsAndArrowPointsDown)
{
    lookAndFeelTarnwick lf;
    juce::Image slot;
    // The picture is returned through slot, which starts as a null image and is filled on this
    // first call.
    lf.createPanelBackground(slot, 40, 20, true);
    ASSERT_EQ(slot.getBounds(), juce::Rectangle<int>(0, 0, 40, 20));
    // The same translucent black is laid once over the second last row and twice over the last, so
    // row 19 of 20 is darker than row 18.
    const auto once = lf.panelColour.overlaidWith(juce::Colour(0x55000000));
    EXPECT_TRUE(near(slot.getPixelAt(5, 0), lf.panelColour));
    EXPECT_TRUE(near(slot.getPixelAt(5, 18), once));
    EXPECT_TRUE(near(slot.getPixelAt(5, 19), once.overlaidWith(juce::Colour(0x55000000))));
    lf.createPanelBackground(slot, 30, 10, false);   // another size: made again
    EXPECT_EQ(slot.getBounds(), juce::Rectangle<int>(0, 0, 30, 10));
    // With the flag false the last row, 9 of 10, keeps the plain panel colour.
    EXPECT_TRUE(near(slot.getPixelAt(5, 9), lf.panelColour));

    juce::ComboBox box;
    box.setColour(juce::ComboBox::textColourId, juce::Colours::red);
    auto img = canvas(30, 30);
    {
        juce::Graphics g(img);
        lookAndFeelTarnwick::drawDownArrow(g, &box, 0, 99, 30, 30);
    }
    // corners (10, 10), (20, 10), (15, 20)
    const auto top = img.getPixelAt(15, 11);
    // Compares the colour with its alpha set to full, so edge smoothing or the arrow's own
    // transparency cannot upset it; the alpha is checked separately below.
    EXPECT_EQ(top.withAlpha((juce::uint8) 255), juce::Colours::red);
    EXPECT_GT(top.getAlpha(), 200);
    EXPECT_NEAR(img.getPixelAt(15, 17).getAlpha(), 128, 6);   // half alpha from the middle down
    EXPECT_EQ(img.getPixelAt(15, 5).getAlpha(), 0);
    EXPECT_EQ(img.getPixelAt(5, 15).getAlpha(), 0);
}

TEST(lookAndFeelDrawing, SliderTextBoxTakesTheSlidersColoursAndScale)
{
    lookAndFeelTarnwick lf;
    // The two styles differ in the background: on a bar the text lies over the slider's fill, so
    // the label must be clear there, while the other style takes the slider's own box colour.
    for (const auto style : { juce::Slider::LinearBar, juce::Slider::LinearHorizontal })
    {
        juce::Slider slider(style, juce::Slider::TextBoxBelow);
        slider.setColour(juce::Slider::textBoxBackgroundColourId, juce::Colours::blue);
        slider.setColour(juce::Slider::textBoxTextColourId, juce::Colours::yellow);
        setGuiScaling(&slider, 2.0);
        std::unique_ptr<juce::Label> label(lf.createSliderTextBox(slider));
        ASSERT_NE(dynamic_cast<SliderLabelCompTarnwick*>(label.get()), nullptr);
        const bool bar = style == juce::Slider::LinearBar;
        EXPECT_EQ(label->findColour(juce::Label::backgroundColourId),
                  bar ? juce::Colour(0x00000000) : juce::Colours::blue);
        // The text editor needs a background even on a bar, so that typed text can be read over
        // the fill: 178 is about 70% of 255. Otherwise it is opaque.
        EXPECT_EQ(label->findColour(juce::TextEditor::backgroundColourId).getAlpha(), bar ? 178 : 255);
        EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colours::yellow);
        EXPECT_EQ(label->getJustificationType(), juce::Justification::centred);
        // The label is added to no parent here, so the scale has to be passed on by
        // createSliderTextBox itself.
        EXPECT_DOUBLE_EQ(getGuiScaling(label.get()), 2.0);
        label->setEnabled(false);
        // Disabling fades the whole label to about a third, and enabling must bring back full
        // alpha without any repaint or further call.
        EXPECT_NEAR(label->getAlpha(), 0.33f, 0.005f);
        label->setEnabled(true);
        EXPECT_FLOAT_EQ(label->getAlpha(), 1.0f);
    }
}

// The companion program (settings prefix "TQ") gets its blue accent and warmer panel, and
// every colour derived from them follows; the main program keeps its amber.
TEST(lookAndFeelColours, TheCompanionProgramDrawsInItsOwnAccent)
{
    // The identity is shared by the whole program, so it is saved here and put back at the end;
    // otherwise later tests would run under the last row's prefix. The loop uses EXPECT and not
    // ASSERT, as an early return would skip that.
    const auto productBefore = getProductName();
    const auto prefixBefore = getSettingsPrefix();
    struct row
    {
        const char* prefix;
        juce::uint32 accent, panel, soft, softHalf;
    };
    // Colours are written as alpha, red, green, blue. The last column repeats the soft accent with
    // alpha 0x80, about half.
    const row rows[] = { { "TW", 0xFFFEBF3A, 0xFF191615, 0xFFFECC61, 0x80FECC61 },
                         { "TQ", 0xFF3D73F2, 0xFF232120, 0xFF618CF2, 0x80618CF2 } };
    for (const auto& r : rows)
    {
        // The identity has to be set before the look-and-feel is built, since the colours are read
        // straight after construction.
        setProductIdentity("Product", r.prefix);
        lookAndFeelTarnwick look;
        EXPECT_EQ(look.accentColour.getARGB(), r.accent) << r.prefix;
        EXPECT_EQ(look.panelColour.getARGB(), r.panel) << r.prefix;
        // the derived shades within one step of rounding
        for (const auto& [got, want] : { std::pair { look.accentSoftColour, juce::Colour(r.soft) },
                                         { look.accentSoftHalfColour, juce::Colour(r.softHalf) } })
        {
            // The colour channels may differ by up to 2 and the alpha by 1, as the shades are
            // calculated from the accent and rounded, while the accent and panel above must match
            // exactly.
            EXPECT_NEAR(got.getRed(), want.getRed(), 2) << r.prefix;
            EXPECT_NEAR(got.getGreen(), want.getGreen(), 2) << r.prefix;
            EXPECT_NEAR(got.getBlue(), want.getBlue(), 2) << r.prefix;
            EXPECT_NEAR(got.getAlpha(), want.getAlpha(), 1) << r.prefix;
        }
    }
    setProductIdentity(productBefore, prefixBefore);
}
