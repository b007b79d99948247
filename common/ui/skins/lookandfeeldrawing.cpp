// The look-and-feel's widget drawing: buttons, tick boxes, scroll bars, menus, file rows,
// alert boxes, title-bar buttons, tooltips, group outlines and slider thumbs.
#include "common/archive/guiscale.h"
#include "common/archive/sharedfolder.h"
#include "common/ui/skins/lookandfeel.h"

using juce::Colour;
using juce::Graphics;
using juce::Justification;

namespace
{
// Black at alpha 85 of 255, a third: it dims the popup menu's background and darkens a panel's
// bottom edge.
constexpr juce::uint32 shadowArgb = 0x55000000;

// Turns each line into a filled bar, so the result can be painted with fillPath. Thickness is in
// the units of the lines: 0.35 on a 1 x 1 shape is about a third of its side.
juce::Path linesPath(std::initializer_list<juce::Line<float>> lines, float thickness)
{
    juce::Path p;
    for (const auto& l : lines)
        p.addLineSegment(l, thickness);
    return p;
}
}   // namespace

// ---------------------------------------------------------------- scroll bar
void lookAndFeelTarnwick::drawScrollbar(Graphics& g, juce::ScrollBar& bar, int x, int y, int, int, bool vertical,
                                        int thumbStart, int thumbSize, bool mouseOver, bool mouseDown)
{
    const bool active = mouseOver || mouseDown;
    // The thumb's thickness is the bar's breadth less 2 pixels on either side: a bar 12 wide gives
    // a thumb 8 thick, with end radius 4.
    const float t = (float) ((vertical ? bar.getWidth() : bar.getHeight()) - 4);
    const auto thumb = vertical
                           ? juce::Rectangle<float>((float) x + 2, (float) thumbStart + 2, t, (float) thumbSize - 4)
                           : juce::Rectangle<float>((float) thumbStart + 2, (float) y + 2, (float) thumbSize - 4, t);
    // The track is a little darker while the bar is hovered or dragged, and the thumb more opaque,
    // so the two stand further apart then.
    g.setColour(panelColour.withMultipliedBrightness(active ? 1.35f : 1.5f));
    g.fillRect(g.getClipBounds());
    // contrasting(1) gives white on a dark button colour and black on a light one; a few per cent
    // of the accent is then mixed in.
    const auto colour = findColour(juce::TextButton::buttonColourId)
                            .contrasting(1.0f)
                            .interpolatedWith(accentSoftColour, active ? 0.08f : 0.05f)
                            .withMultipliedAlpha(active ? 0.95f : 0.75f);
    g.setColour(colour);
    // The 2-pixel inset at both ends leaves nothing of a thumb 4 pixels long or shorter, and such
    // a thumb is not drawn.
    if (! thumb.isEmpty())
        g.fillRoundedRectangle(thumb, t / 2.0f);
}

// ---------------------------------------------------------------- buttons
void lookAndFeelTarnwick::drawButtonBackground(Graphics& g, juce::Button& button, const Colour&, bool highlighted,
                                               bool down)
{
    // Hovered, pressed and toggled on share one appearance. The colours come from the
    // look-and-feel and not from the button, so a colour set on a single button does not change
    // its background here, while drawButtonText does read the button's own.
    const bool on = highlighted || down || button.getToggleState();
    const float w = (float) button.getWidth(), h = (float) button.getHeight();
    g.setColour(findColour(on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, h / 2.0f);
    auto outline = findColour(on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    // Comes after the on/off choice, so a disabled button has the dimmed outline even when it is
    // toggled on.
    if (! button.isEnabled())
        outline = findColour(juce::TextButton::textColourOffId).withAlpha((juce::uint8) 128);
    g.setColour(outline);
    // The outline is inset by a pixel to keep the stroke inside the button, and the clamps stop a
    // button less than 2 pixels wide or high from giving a negative size.
    g.drawRoundedRectangle(1.0f, 1.0f, juce::jmax(0.0f, w - 2.0f), juce::jmax(0.0f, h - 2.0f), h / 2.0f, 1.0f);
}

void lookAndFeelTarnwick::drawButtonText(Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    g.setFont(getTextButtonFont(button, button.getHeight()));
    const auto off = button.findColour(juce::TextButton::textColourOffId);
    // Disabled is tested first, so a button that is both disabled and toggled on shows dimmed text
    // and not white.
    if (! button.isEnabled())
        g.setColour(off.withMultipliedAlpha(0.5f));
    else if (button.getToggleState() || highlighted || down)
        g.setColour(Colour(0xFFFFFFFF));
    else
        g.setColour(off);
    // Up to two lines; the minimum horizontal scale of 1 keeps the letters from being squeezed to
    // fit.
    g.drawFittedText(button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(), Justification::centred, 2,
                     1.0f);
}

void lookAndFeelTarnwick::drawToggleButton(Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const int w = button.getWidth(), h = button.getHeight();
    // The box's margin is 8% of the height, rounded down. A 100 x 20 button has margin 1, so its
    // box is 18 x 18 at (1, 1).
    const int d = (int) ((float) h * 0.08f);
    const int m = juce::jmin(w, h);
    drawTickBox(g, button, (float) d, (float) d, (float) juce::jmax(0, m - 2 * d), (float) juce::jmax(0, h - 2 * d),
                button.getToggleState(), button.isEnabled(), highlighted, down);
    // The caption uses the Label text colour id, so that is the id to set for recolouring a single
    // toggle button.
    auto colour = button.findColour(juce::Label::textColourId);
    if (button.isEnabled() && (button.hasKeyboardFocus(true) || highlighted))
        colour = colour.brighter(0.4f);
    g.setColour(colour);
    g.setFont((float) h * 0.7f);
    // The text starts up to 10 pixels after the box's square: at 100 x 20 it starts at 30 and is
    // 70 wide. When the button is no wider than it is high, w - m is 0, so both the gap and the
    // text width are 0 rather than negative.
    const int gap = juce::jmin(10, w - m);
    g.drawFittedText(button.getButtonText(), m + gap, 0, w - m - gap, h, Justification::centredLeft, 1, 0.0f);
}

void lookAndFeelTarnwick::drawTickBox(Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                      bool ticked, bool enabled, bool highlighted, bool down)
{
    // A null archive and a picture that fails to load both leave the image invalid, and so both
    // take the framework's drawing below.
    auto* archive = getGuiArchive();
    auto image =
        archive == nullptr
            ? juce::Image()
            : archive->loadImage(ticked ? "SVG/ToggleButtonGreenOn.png" : "SVG/ToggleButtonGreenOff.png", false, 1.0f);
    if (! image.isValid())
    {
        // a program without its GUI archive still shows its tick boxes
        juce::LookAndFeel_V4::drawTickBox(g, component, x, y, w, h, ticked, enabled, highlighted, down);
        return;
    }
    // An Image is a handle to shared pixels. The alpha and saturation changes below would
    // otherwise alter the loaded picture for its other holders too.
    image = image.createCopy();
    if (highlighted || down)
        image.multiplyAllAlphas(1.5f);
    if (! enabled && (image.getFormat() == juce::Image::ARGB || image.getFormat() == juce::Image::RGB))
        image.desaturate();
    // The picture is stretched over the whole area, without keeping its proportions, after the
    // area has been cut to whole pixels.
    g.drawImage(image, juce::Rectangle<int>((int) x, (int) y, (int) w, (int) h).toFloat(),
                juce::RectanglePlacement::stretchToFit);
}

// ---------------------------------------------------------------- file browser
void lookAndFeelTarnwick::drawFileBrowserRow(Graphics& g, int width, int height, const juce::File&,
                                             const juce::String& filename, juce::Image* icon,
                                             const juce::String& sizeText, const juce::String&, bool isDirectory,
                                             bool selected, int, juce::DirectoryContentsDisplayComponent& display)
{
    // the display is a component in every framework class that draws rows
    auto* displayComponent = dynamic_cast<juce::Component*>(&display);
    // Asks the list component first, so colours set on that list or its parents win over the
    // look-and-feel's. The display interface has no findColour itself, hence the cast.
    const auto displayColour = [&](int id) {
        return displayComponent != nullptr ? displayComponent->findColour(id) : findColour(id);
    };
    // The audio endings are dropped whatever their case, so "Kick.WAV" shows as "Kick". This
    // changes the displayed text and not the file.
    juce::String shown = filename;
    for (const char* ending : { ".opus", ".wav", ".ogg" })
        shown = shown.replace(ending, "", true);
    if (selected)
        g.fillAll(displayColour(juce::DirectoryContentsDisplayComponent::highlightColourId));

    // The icon column spans 2 to 30 and the name starts at 32. Icons shrink to fit the column but
    // are never enlarged.
    const juce::Rectangle<float> iconArea(2.0f, 2.0f, 28.0f, (float) height - 4.0f);
    const auto fit = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
    // Without a valid icon the framework's folder or document drawing stands in; if that is null
    // too, the column stays empty.
    if (icon != nullptr && icon->isValid())
        g.drawImage(*icon, iconArea, fit);
    else if (auto* drawable = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
        drawable->drawWithin(g, iconArea, fit, 1.0f);

    const auto textColour =
        selected ? selectedTextColour : displayColour(juce::DirectoryContentsDisplayComponent::textColourId);
    g.setColour(textColour);
    g.setFont((float) height * 0.7f);
    // Rows narrower than 451 pixels and folders show the name alone, across the full width.
    if (width < 451 || isDirectory)
    {
        g.drawFittedText(shown, 32, 0, width - 32, height, Justification::centredLeft, 1);
        return;
    }
    // The name gets 85% of the row and the size the rest: at width 600 the split is at 510, so the
    // name has 478 pixels and the size 82, ending 8 short of the right edge.
    const int s = juce::roundToInt((float) width * 0.85f);
    g.drawFittedText(shown, 32, 0, s - 32, height, Justification::centredLeft, 1);
    g.setFont((float) height * 0.5f);
    g.setColour(textColour.withMultipliedAlpha(0.66f));
    g.drawFittedText(sizeText, s, 0, width - s - 8, height, Justification::centredRight, 1);
}

void lookAndFeelTarnwick::layoutFileBrowserComponent(juce::FileBrowserComponent& browser,
                                                     juce::DirectoryContentsDisplayComponent* list,
                                                     juce::FilePreviewComponent* preview, juce::ComboBox* pathBox,
                                                     juce::TextEditor* nameBox, juce::Button* upButton)
{
    // b is the width inside the 8-pixel side margins; c, below, is the part of it the top row may
    // use, smaller when there is a preview.
    const int W = browser.getWidth(), H = browser.getHeight(), b = W - 16;
    int c = b;
    if (preview != nullptr)
    {
        // The preview takes the right third of b. At W = 616, b is 600, the preview spans 408 to
        // 608 and c becomes 396, which ends the top row at 404, 4 pixels before it.
        preview->setBounds(W - b / 3 - 8, 0, b / 3, preview->getHeight());
        c = b - b / 3 - 4;
    }
    if (pathBox != nullptr)
        pathBox->setBounds(8, 4, c - 56, 22);
    // The button ends at c + 8, the top row's right edge. With c = 600 the path box ends at 552
    // and the button spans 558 to 608, leaving 6 pixels between them.
    if (upButton != nullptr)
        upButton->setBounds(c - 42, 4, 50, 22);
    int y = 34;
    if (list != nullptr)
    {
        // The 72 taken off the height is the 34 above the list, an 8-pixel gap, the 22-high name
        // box and 8 below it. At H = 400 the list ends at 362 and the name box spans 370 to 392.
        auto* listComponent = dynamic_cast<juce::Component*>(list);
        listComponent->setBounds(8, 34, b, H - 72);
        y = listComponent->getBottom() + 8;
    }
    // Without a list, y is still 34 and the name box moves up to the list's place. Its right edge
    // stays 8 pixels from the browser's.
    if (nameBox != nullptr)
        nameBox->setBounds(58, y, W - 66, 22);
}

// ---------------------------------------------------------------- alert box
void lookAndFeelTarnwick::drawAlertBox(Graphics& g, juce::AlertWindow& window, const juce::Rectangle<int>& textArea,
                                       juce::TextLayout& layout)
{
    g.fillAll(findColour(juce::AlertWindow::backgroundColourId));
    g.setColour(findColour(juce::AlertWindow::outlineColourId));
    g.drawRect(0, 0, window.getWidth(), window.getHeight(), 1);
    g.setColour(findColour(juce::AlertWindow::textColourId));
    // Keeps the size of the given text area but centres it in the window, ignoring the position
    // that was passed in.
    layout.draw(g, textArea.withCentre(window.getLocalBounds().getCentre()).toFloat());
}

// ---------------------------------------------------------------- popup menus
void lookAndFeelTarnwick::drawPopupMenuBackground(Graphics& g, int width, int height)
{
    // The order matters: the dimming covers the panel and its shadow, and the border is drawn last
    // so that it isn't darkened.
    fillPanelBackground(g, width, height, true);
    g.setColour(Colour(shadowArgb));
    g.fillRect(0, 0, width, height);
    g.setColour(Colour(0x55FFFFFF));
    g.drawRect(0, 0, width, height, 1);
    g.setColour(Colour(0xFF000000));
}

// Has a side effect: a menu with a target component stores that component's scale, and a submenu
// without one reads it back. With guiScale 1 and a target at 2, the menu and then its submenu both
// get 2. The result is never below guiScale.
float lookAndFeelTarnwick::popupMenuScale(const juce::PopupMenu::Options& options)
{
    if (auto* target = options.getTargetComponent())
        lastMenuScale = (float) getGuiScaling(target);
    return juce::jmax(guiScale, lastMenuScale);
}

void lookAndFeelTarnwick::drawPopupMenuBackgroundWithOptions(Graphics& g, int width, int height,
                                                             const juce::PopupMenu::Options& options)
{
    // guiScale holds the menu's scale until this returns and is then restored. The scale is worked
    // out before the setter changes guiScale, so it starts from the program-wide value.
    const juce::ScopedValueSetter<float> at(guiScale, popupMenuScale(options));
    LookAndFeel_V4::drawPopupMenuBackgroundWithOptions(g, width, height, options);
}

void lookAndFeelTarnwick::drawPopupMenuItemWithOptions(Graphics& g, const juce::Rectangle<int>& area,
                                                       bool isHighlighted, const juce::PopupMenu::Item& item,
                                                       const juce::PopupMenu::Options& options)
{
    // The base class forwards to drawPopupMenuItem below, which reads the raised guiScale for its
    // font and margins.
    const juce::ScopedValueSetter<float> at(guiScale, popupMenuScale(options));
    LookAndFeel_V4::drawPopupMenuItemWithOptions(g, area, isHighlighted, item, options);
}

void lookAndFeelTarnwick::getIdealPopupMenuItemSizeWithOptions(const juce::String& text, bool isSeparator,
                                                               int standardMenuItemHeight, int& idealWidth,
                                                               int& idealHeight,
                                                               const juce::PopupMenu::Options& options)
{
    // Rows are measured under the same scale as they are drawn. Without this, a menu opened from
    // an editor at 2x would get rows sized for 1x text.
    const juce::ScopedValueSetter<float> at(guiScale, popupMenuScale(options));
    LookAndFeel_V4::getIdealPopupMenuItemSizeWithOptions(text, isSeparator, standardMenuItemHeight, idealWidth,
                                                         idealHeight, options);
}

void lookAndFeelTarnwick::drawPopupMenuItem(Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                            const juce::String& text, const juce::String& shortcut,
                                            const juce::Drawable* icon, const Colour* textColour)
{
    const float s = guiScale;
    const int w = area.getWidth(), h = area.getHeight();
    // Restores the origin moved on the next line, including on the early return for separators.
    // From here on, coordinates are relative to the item's corner.
    juce::Graphics::ScopedSaveState state(g);
    g.setOrigin(area.getPosition());
    if (isSeparator)
    {
        g.setColour(findColour(juce::PopupMenu::textColourId).withMultipliedAlpha(0.5f));
        g.drawLine(5.5f * s, (float) h / 2.0f, (float) w - 5.5f * s, (float) h / 2.0f + 1.0f, 1.0f);
        return;
    }
    // The highlight colour wins over the item's own text colour. An inactive item then fades
    // whichever was chosen to 30%.
    Colour colour;
    if (isHighlighted)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(1, 1, w - 2, h - 2);
        colour = findColour(juce::PopupMenu::highlightedTextColourId);
    }
    else
        colour = textColour != nullptr ? *textColour : findColour(juce::PopupMenu::textColourId);
    if (! isActive)
        colour = colour.withMultipliedAlpha(0.3f);
    g.setColour(colour);

    // The unreduced font is kept for the submenu arrow, whose size therefore does not shrink when
    // the text is made smaller to fit.
    const auto fullFont = getPopupMenuFont();
    auto font = fullFont;
    // Text may take at most the row height divided by 1.3: a row 26 high allows 20, so a 14 font
    // stays as it is, while a row 13 high reduces it to 10.
    if (font.getHeight() > (float) h / 1.3f)
        font.setHeight((float) h / 1.3f);
    g.setFont(font);

    // The left column for an icon or tick is 1.25 times the row height, 30 for a row of 24. Text
    // starts after it whether or not there is anything in it, so rows of equal height line up.
    const int L = (h * 5) / 4;
    if (icon != nullptr)
    {
        // In a row 200 x 24 this is min(198, 27) - 6 = 21, so the icon spans 4 to 25, inside the
        // 30-pixel column. A very small row gives zero or less, and the icon is skipped.
        const int iw = juce::jmin(w - 2, (h - 2) * 5 / 4) - 6;
        if (iw > 0)
            icon->drawWithin(g, juce::Rectangle<float>(4.0f, 4.0f, (float) iw, (float) h - 8.0f),
                             juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                             isActive ? 1.0f : 0.3f);
    }
    else if (isTicked)
    {
        // An item with an icon shows no tick, because the icon is tested first. The tick is fitted
        // into a box as high as the font's ascent, centred on the row, with 2 scaled pixels free
        // on either side.
        const float a = font.getAscent();
        const auto tick = getTickShape(1.0f);
        g.fillPath(tick,
                   tick.getTransformToScaleToFit(2.0f * s, (float) h / 2.0f - a / 2.0f, (float) L - 4.0f * s, a, true));
    }
    g.drawFittedText(text, L, 0, w - (int) (4.0f * s) - L, h, Justification::centredLeft, 1);
    if (shortcut.isNotEmpty())
    {
        auto small = font.withHeight(font.getHeight() * 0.75f);
        small.setHorizontalScale(0.95f);
        g.setFont(small);
        // The shortcut shares the text's row and is right-aligned, ending 8 scaled pixels from the
        // edge, 4 further in than the text's area: at scale 1 and width 200, 192 against 196.
        g.drawText(shortcut, L, 0, (int) ((float) w - ((float) L + (float) (int) (4.0f * s) + 4.0f * s)), h,
                   Justification::centredRight, true);
    }
    if (hasSubMenu)
    {
        // The arrow's place follows the row height and its size the font's ascent: with w = 200, h
        // = 20 and an ascent of 10, it starts at 188, is 6 high and 3.6 wide.
        const float A = fullFont.getAscent(), x0 = (float) w - 0.6f * (float) h, cy = (float) h / 2.0f;
        juce::Path arrow;
        arrow.addTriangle(x0, cy - 0.3f * A, x0, cy + 0.3f * A, x0 + 0.36f * A, cy);
        g.fillPath(arrow);
    }
}

// ---------------------------------------------------------------- title-bar buttons
juce::Button* lookAndFeelTarnwick::createDocumentWindowButton(int buttonType)
{
    using dw = juce::DocumentWindow;
    // Each button is newly allocated and belongs to the caller. The shapes may use any units,
    // because paintButton scales them to fit; the cross is in a unit square and the restore shape
    // runs to 145. An unknown type gives null.
    if (buttonType == dw::closeButton)
    {
        const auto cross = linesPath({ { 0.0f, 0.0f, 1.0f, 1.0f }, { 1.0f, 0.0f, 0.0f, 1.0f } }, 0.35f);
        return new GlassWindowButton("close", Colour(0xFF660000), cross, cross);
    }
    if (buttonType == dw::minimiseButton)
    {
        const auto line = linesPath({ { 0.0f, 0.5f, 1.0f, 0.5f } }, 0.25f);
        return new GlassWindowButton("minimise", Colour(0xFFAA8811), line, line);
    }
    if (buttonType == dw::maximiseButton)
    {
        const auto plus = linesPath({ { 0.5f, 0.0f, 0.5f, 1.0f }, { 0.0f, 0.5f, 1.0f, 0.5f } }, 0.25f);
        juce::Path square;
        // The toggled picture is two overlapping windows: an open outline, stopped at 45 where the
        // front window begins, and a full rectangle in front of it.
        square.startNewSubPath(45.0f, 100.0f);
        square.lineTo(0.0f, 100.0f);
        square.lineTo(0.0f, 0.0f);
        square.lineTo(100.0f, 0.0f);
        square.lineTo(100.0f, 45.0f);
        square.addRectangle(45.0f, 45.0f, 100.0f, 100.0f);
        juce::Path toggled;
        // Stroking turns the outline into a shape that can be filled, so paintButton can treat it
        // like the bar shapes from linesPath.
        juce::PathStrokeType(30.0f).createStrokedPath(toggled, square);
        return new GlassWindowButton("maximise", Colour(0xFF119911), plus, toggled);
    }
    return nullptr;
}

lookAndFeelTarnwick::GlassWindowButton::GlassWindowButton(const juce::String& name, Colour c, juce::Path normal,
                                                          juce::Path toggled)
    : juce::Button(name), colour(c), normalShape(std::move(normal)), toggledShape(std::move(toggled))
{
}

void lookAndFeelTarnwick::GlassWindowButton::paintButton(Graphics& g, bool highlighted, bool)
{
    // Opacity is 1 when hovered and 0.8 otherwise, halved when disabled: a disabled button at rest
    // is at 0.4. The rim, sphere and symbol all use it.
    float a = highlighted ? 1.0f : 0.8f;
    if (! isEnabled())
        a *= 0.5f;
    const float w = (float) getWidth(), h = (float) getHeight(), m = juce::jmin(w, h);
    // For a 30 x 30 button the rim is a circle of 24 at (3, 3).
    float x0 = 0.1f * m, y0 = std::abs(w - h) / 2.0f + 0.1f * m, D = 0.8f * m;
    g.setGradientFill(juce::ColourGradient(Colour::greyLevel(0.9f).withAlpha(a), 0.0f, y0 + D,
                                           Colour::greyLevel(0.6f).withAlpha(a), 0.0f, y0, false));
    g.fillEllipse(x0, y0, D, D);
    // Shrinking by 2 pixels all round leaves the grey circle visible as a rim: in the 30 x 30 case
    // the sphere is 20 across at (5, 5).
    x0 += 2.0f;
    y0 += 2.0f;
    D -= 4.0f;
    juce::LookAndFeel_V2::drawGlassSphere(g, x0, y0, D, colour.withMultipliedAlpha(a), 1.0f);
    const auto& shape = getToggleState() ? toggledShape : normalShape;
    g.setColour(Colour(0xFF000000).withAlpha(0.6f * a));
    // The symbol fills the middle 40% of the sphere, keeping its proportions: 8 x 8 at (11, 11) in
    // a 30 x 30 button.
    g.fillPath(shape, shape.getTransformToScaleToFit(x0 + 0.3f * D, y0 + 0.3f * D, 0.4f * D, 0.4f * D, true));
}

// ---------------------------------------------------------------- tooltips
juce::TextLayout lookAndFeelTarnwick::layoutTooltipText(const juce::String& text, Colour colour) const
{
    // getTooltipBounds and drawTooltip both lay text out through here, so a change to the font or
    // wrapping reaches measuring and drawing alike.
    const float s = guiScale;
    const float height = juce::jlimit(0.1f, 10000.0f, 13.0f * s);
    juce::AttributedString str;
    str.setJustification(Justification::left);
    // With no "^" this takes the whole text, the rest is empty, and the tooltip is bold
    // throughout.
    str.append(text.upToFirstOccurrenceOf("^", false, false), juce::Font(height, juce::Font::bold), colour);
    const auto rest = text.fromFirstOccurrenceOf("^", false, false);
    if (rest.isNotEmpty())
    {
        str.append("\n\n", juce::Font(height), colour);
        str.append(rest, juce::Font(height), colour.withMultipliedAlpha(0.75f));
    }
    juce::TextLayout layout;
    // Lines wrap within 400 scaled pixels and are balanced, so a long text does not end in one
    // very short line.
    layout.createLayoutWithBalancedLineLengths(str, 400.0f * s);
    return layout;
}

juce::Rectangle<int> lookAndFeelTarnwick::getTooltipBounds(const juce::String& text, juce::Point<int> p,
                                                           juce::Rectangle<int> parent)
{
    const float s = guiScale;
    // The colour has no effect on the measurement, so any would do here.
    const auto layout = layoutTooltipText(text, Colour(0xFF000000));
    // The margins are 7 scaled pixels left and right, 3 above and 5 below: a 100 x 20 text at
    // scale 1 gives a tooltip of 114 x 28. drawTooltip starts its text at the same 7 and 3, so
    // change them together.
    const int width = (int) (layout.getWidth() + 14.0f * s);
    const int height = (int) (layout.getHeight() + 3.0f * s + 5.0f * s);
    // The tooltip opens towards the middle of the parent area: right of centre it ends 12 pixels
    // before the pointer, otherwise it starts 24 after it. The vertical placement works the same
    // way with 6 pixels, and the last step moves it inside the parent.
    const int x = p.x > parent.getCentreX() ? p.x - width - 12 : p.x + 24;
    const int y = p.y > parent.getCentreY() ? p.y - height - 6 : p.y + 6;
    return juce::Rectangle<int>(x, y, width, height).constrainedWithin(parent);
}

void lookAndFeelTarnwick::drawTooltip(Graphics& g, const juce::String& text, int width, int height)
{
    const float s = guiScale;
    const auto shown = text.replace("<BETA>", "", true);
    g.setColour(findColour(juce::TooltipWindow::backgroundColourId).withMultipliedAlpha(0.95f));
    g.fillRoundedRectangle(0.0f, 0.0f, (float) width, (float) height, 5.0f);
    g.setColour(findColour(juce::TooltipWindow::outlineColourId));
    g.drawRect(0, 0, width, height, 1);
    layoutTooltipText(shown, findColour(juce::TooltipWindow::textColourId))
        .draw(g, juce::Rectangle<float>(7.0f * s, 3.0f * s, (float) width, (float) height));
}

// ---------------------------------------------------------------- group outline
void lookAndFeelTarnwick::drawGroupComponentOutline(Graphics& g, int width, int height, const juce::String& text,
                                                    const Justification& position, juce::GroupComponent& group)
{
    const float textH = 15.0f, indent = 3.0f, gap = 4.0f;
    const juce::Font f(textH);
    // The top line runs 3 pixels above the font's baseline, so it passes through the height of the
    // title, which is drawn from 0.
    const float x = indent, y = f.getAscent() - 3.0f;
    const float w = juce::jmax(0.0f, (float) width - x * 2.0f);
    const float h = juce::jmax(0.0f, (float) height - y - indent);
    // Corners have a radius of 5, less in a group too small for two of them on a side, so opposite
    // arcs cannot overlap.
    const float cs = juce::jmin(5.0f, w * 0.5f, h * 0.5f), cs2 = 2.0f * cs;
    // The title's gap is its width plus 4 on either side, limited to the straight part of the top
    // line. For a group 206 wide, w is 200 and the limit 182; a 60-pixel title takes 68. An empty
    // title takes 0, so the line has no gap.
    const float textW = text.isEmpty() ? 0.0f
                                       : juce::jlimit(0.0f, juce::jmax(0.0f, w - cs2 - gap * 2.0f),
                                                      (float) f.getStringWidth(text) + gap * 2.0f);
    // With those numbers the gap starts at 9 when left-aligned, at 66 when centred and at 123 when
    // right-aligned, measured from x.
    float textX = cs + gap;
    if (position.testFlags(Justification::horizontallyCentred))
        textX = cs + (w - cs2 - textW) * 0.5f;
    else if (position.testFlags(Justification::right))
        textX = w - cs - textW - gap;

    juce::Path p;
    // The path starts at the title's right end, runs clockwise round the box and stops at the
    // title's left end. It is left open, since closing it would draw a line through the title.
    p.startNewSubPath(x + textX + textW, y);
    p.lineTo(x + w - cs, y);
    // Arc angles count clockwise from the top, so each corner covers the next quarter turn,
    // starting with 0 to half pi at the top right.
    p.addArc(x + w - cs2, y, cs2, cs2, 0, juce::MathConstants<float>::halfPi);
    p.lineTo(x + w, y + h - cs);
    p.addArc(x + w - cs2, y + h - cs2, cs2, cs2, juce::MathConstants<float>::halfPi, juce::MathConstants<float>::pi);
    p.lineTo(x + cs, y + h);
    p.addArc(x, y + h - cs2, cs2, cs2, juce::MathConstants<float>::pi, juce::MathConstants<float>::pi * 1.5f);
    p.lineTo(x, y + cs);
    p.addArc(x, y, cs2, cs2, juce::MathConstants<float>::pi * 1.5f, juce::MathConstants<float>::twoPi);
    p.lineTo(x + textX, y);

    const float alpha = group.isEnabled() ? 1.0f : 0.5f;
    g.setColour(group.findColour(juce::GroupComponent::outlineColourId).withMultipliedAlpha(alpha));
    // The line's thickness follows the GUI scale, while the title's height and the indents above
    // are fixed.
    g.strokePath(p, juce::PathStrokeType((float) getGuiScaling(&group)));
    g.setColour(group.findColour(juce::GroupComponent::textColourId).withMultipliedAlpha(alpha));
    g.setFont(f);
    g.drawText(text, juce::roundToInt(x + textX), 0, juce::roundToInt(textW), juce::roundToInt(textH),
               Justification::centred, true);
}

// ---------------------------------------------------------------- slider thumbs
void lookAndFeelTarnwick::drawThumbSphere(Graphics& g, float x, float y, float D, Colour colour, float o)
{
    // Draws nothing when the outline is as large as the sphere, which includes a diameter of 0.
    if (! (o < D))
        return;
    const auto tint = accentSoftColour.withMultipliedAlpha(0.25f);
    g.setGradientFill(juce::ColourGradient(Colour(0xFFFFFFFF).interpolatedWith(tint, 0.5f), 0.0f, y,
                                           Colour(0xFF000000).interpolatedWith(tint, 0.5f), 0.0f, y + D, false));
    g.fillEllipse(x, y, D, D);
    // A thicker outline is also more opaque: 0.8 gives 166 of 255, 1.2 gives 217, and from 1.5 on
    // it is 255.
    const int alpha = juce::jmin(255, juce::roundToInt((o / 2.0f) * 255.0f + 63.75f));
    // Of the colour passed in, its alpha alone is used, so a disabled slider's thumb differs in
    // its outline and not in its fill, which is tinted from accentSoftColour.
    g.setColour(Colour(0xFFFFFFFF).withAlpha(colour.getFloatAlpha() * (float) alpha / 255.0f));
    g.drawEllipse(x, y, D, D, o / 2.0f + 1.0f);
}

void lookAndFeelTarnwick::drawLinearSliderThumb(Graphics& g, int x, int y, int width, int height, float pos,
                                                float minPos, float maxPos, juce::Slider::SliderStyle style,
                                                juce::Slider& slider)
{
    using S = juce::Slider;
    const float r = (float) getSliderThumbRadius(slider);
    const float k = (float) getGuiScaling(&slider);
    auto colour = accentSoftColour;
    if (! slider.isEnabled())
        colour = colour.withMultipliedAlpha(0.33f);
    // The outline's weight is what shows the state: 0.8 when enabled and 0.3 when disabled, times
    // the GUI scale.
    const float o = slider.isEnabled() ? k * 0.8f : k * 0.3f;
    const float fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    if (style == S::LinearHorizontal || style == S::LinearVertical || style == S::ThreeValueHorizontal
        || style == S::ThreeValueVertical)
    {
        const bool three = style == S::ThreeValueHorizontal || style == S::ThreeValueVertical;
        const bool horizontal = style == S::LinearHorizontal || style == S::ThreeValueHorizontal;
        // pos runs along the slider's axis; across it the thumb is centred in the given area.
        const float cx = horizontal ? pos : fx + fw / 2.0f, cy = horizontal ? fy + fh / 2.0f : pos;
        // The hover test covers the slider as a whole and cannot tell one thumb from another, so
        // the three-value styles leave out the extra weight.
        const float outline = o + (! three && slider.isMouseOverOrDragging() ? 0.4f : 0.0f);
        drawThumbSphere(g, cx - r, cy - r, 2.0f * r, colour, outline);
        // Three-value styles go on to draw their minimum and maximum pointers below. A style that
        // matches none of these branches draws nothing.
        if (! three)
            return;
    }
    if (style == S::TwoValueHorizontal || style == S::ThreeValueHorizontal)
    {
        // The minimum pointer sits above the centre line pointing down, and the maximum sits below
        // it pointing up, so they stay apart when the values meet. In an area 40 high with r = 9
        // they cover 2 to 20 and 20 to 38. The clamps keep them inside a shallow slider.
        juce::LookAndFeel_V2::drawGlassPointer(g, minPos - juce::jmin(fh * 0.4f, r),
                                               juce::jmax(0.0f, fy + fh / 2.0f - 2.0f * r), 2.0f * r, colour, o, 2);
        juce::LookAndFeel_V2::drawGlassPointer(g, maxPos - r, juce::jmin(fy + fh - 2.0f * r, fy + fh / 2.0f), 2.0f * r,
                                               colour, o, 4);
    }
    else if (style == S::TwoValueVertical || style == S::ThreeValueVertical)
    {
        // The same arrangement turned on its side: the minimum pointer is left of the centre line
        // pointing right, and the maximum right of it pointing left.
        juce::LookAndFeel_V2::drawGlassPointer(g, juce::jmax(0.0f, fx + fw / 2.0f - 2.0f * r), minPos - r, 2.0f * r,
                                               colour, o, 1);
        juce::LookAndFeel_V2::drawGlassPointer(g, juce::jmin(fx + fw - 2.0f * r, fx + fw / 2.0f),
                                               maxPos - juce::jmin(fw * 0.4f, r), 2.0f * r, colour, o, 3);
    }
}

juce::Label* lookAndFeelTarnwick::createSliderTextBox(juce::Slider& slider)
{
    using S = juce::Slider;
    // Returned as a plain pointer, which the slider takes over and deletes.
    auto* label = new SliderLabelCompTarnwick();
    const double scale = getGuiScaling(&slider);
    if (scale != 1.0)
        setGuiScaling(label, scale);
    label->setJustificationType(Justification::centred);
    const bool bar = slider.getSliderStyle() == S::LinearBar || slider.getSliderStyle() == S::LinearBarVertical;
    const auto text = slider.findColour(S::textBoxTextColourId);
    const auto back = slider.findColour(S::textBoxBackgroundColourId);
    const auto outline = slider.findColour(S::textBoxOutlineColourId);
    label->setColour(juce::Label::textColourId, text);
    // In the bar styles the text lies over the bar itself, so the label has no background and the
    // bar shows through.
    label->setColour(juce::Label::backgroundColourId, bar ? Colour(0x00000000) : back);
    label->setColour(juce::Label::outlineColourId, outline);
    // The TextEditor colours are kept on the label for the editor it opens while a value is typed.
    // Over a bar that editor's background is 178 of 255, about 70%, so the bar stays faintly
    // visible.
    label->setColour(juce::TextEditor::textColourId, text);
    label->setColour(juce::TextEditor::backgroundColourId, back.withAlpha((juce::uint8)(bar ? 178 : 255)));
    label->setColour(juce::TextEditor::outlineColourId, outline);
    return label;
}

// ---------------------------------------------------------------- helpers
void lookAndFeelTarnwick::createPanelBackground(juce::Image& slot, int width, int height, bool shadow)
{
    // An image of the right size is reused and painted over; any other size is dropped and
    // allocated afresh below, with at least 1 x 1 pixels because an image cannot have a zero side.
    if (slot.isValid() && (slot.getWidth() != width || slot.getHeight() != height))
        slot = {};
    if (! slot.isValid())
        slot = juce::Image(juce::Image::ARGB, juce::jmax(1, width), juce::jmax(1, height), true,
                           juce::SoftwareImageType());
    Graphics g(slot);
    fillPanelBackground(g, width, height, shadow);
}

void lookAndFeelTarnwick::fillPanelBackground(Graphics& g, int width, int height, bool shadow)
{
    // Keeps the colour set here from leaking into the caller's drawing.
    juce::Graphics::ScopedSaveState state(g);
    g.setColour(panelColour);
    g.fillRect(0, 0, width, height);
    if (shadow)
    {
        g.setColour(Colour(shadowArgb));
        // The two strips overlap: the second-last row is darkened once and the last row twice, by
        // a third and then to about 56% black, which gives a soft edge.
        g.fillRect(0, height - 2, width, 2);
        g.fillRect(0, height - 1, width, 1);
    }
}

void lookAndFeelTarnwick::drawDownArrow(Graphics& g, juce::Component* component, int x, int, int width, int height)
{
    // The arrow is a third of the height tall and wide, centred across the given width: in a 24 x
    // 24 area at x = 0 it spans 8 to 16 both ways. The y argument is unused, so the arrow is
    // placed from the top of the drawing area.
    const float cx = (float) x + (float) width / 2.0f, h = (float) height;
    juce::Path arrow;
    arrow.addTriangle(cx - h / 6.0f, h / 3.0f, cx + h / 6.0f, h / 3.0f, cx, 2.0f * h / 3.0f);
    // The method is static and has no colours of its own, so a null component falls back to the
    // default look-and-feel's combo box text colour.
    const auto colour = component != nullptr
                            ? component->findColour(juce::ComboBox::textColourId)
                            : juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ComboBox::textColourId);
    g.setGradientFill(
        juce::ColourGradient(colour, 0.0f, h / 3.0f, colour.withMultipliedAlpha(0.5f), 0.0f, h / 2.0f, false));
    g.fillPath(arrow);
}
