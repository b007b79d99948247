/*
 * Implements the scrolling views and the two strip backgrounds that show a chain of devices, with
 * an add button and a hint after the last one. A base strip loads the button, sets the scale and
 * draws the hint; the amp and pedal strips place the button from totalExtent and derive the hint's
 * area from the button. The pedal strip also paints its board from layered images, some fixed to
 * the strip and some to the visible part of it, and so reads the viewport's position.
 */
#include "common/editor/chainstrips.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/circuits/genericlistener.h"
#include "common/ui/skins/skinstyle.h"

// vertical scroll bar only; the companion program shows none (its racks still scroll)
ViewportRack::ViewportRack(const juce::String& name) : touchScreenViewport(name, false, true)
{
    if (isCompanionProgram())
        setScrollBarsShown(false, false, true, false);
}

void ViewportRack::visibleAreaChanged(const juce::Rectangle<int>&)
{
    // Redraws the whole strip, not just the newly exposed edge, so that anything painted relative
    // to the view moves along with it.
    if (auto* strip = getViewedComponent())
        strip->repaint();
}

void ViewportRack::scrollBarMoved(juce::ScrollBar* bar, double start)
{
    if (bar == &getVerticalScrollBar())
        showScrollBars();
    // The base call does the actual scrolling, so it must run for both bars; only the vertical one
    // brings the bar back to full width.
    juce::Viewport::scrollBarMoved(bar, start);
}

void ViewportRack::showScrollBars()
{
    factor = 1.0f;
    // The floor of 1 matters: JUCE takes a thickness of 0 as a request for the default width.
    setScrollBarThickness(juce::jmax(1, (int) ((float) getLookAndFeel().getDefaultScrollbarWidth() * factor)));
    shown = true;
    // Starting timer 1 again restarts its second, so continued scrolling postpones the check for a
    // distant mouse.
    startTimer(1, 1000);
}

bool ViewportRack::isMouseNear() const
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    return getScreenBounds().expanded(10).contains(mouse);
}

// Three timers act as states: 1 waits for the mouse to leave, 2 narrows the bar, 3 waits for the
// mouse to return and then starts over through showScrollBars.
void ViewportRack::timerCallback(int id)
{
    if (id == 1 && ! isMouseNear())
    {
        shown = false;
        stopTimer(1);
        startTimer(2, 16);
    }
    else if (id == 2)
    {
        factor *= 0.95f;
        // At 5 percent a tick, the factor is still just above 0.25 after 27 ticks and falls below
        // it on the 28th, so the narrowing takes about 450 ms and the bar stays at roughly a
        // quarter of its width.
        if (factor > 0.25f)
            setScrollBarThickness(juce::jmax(1, (int) ((float) getLookAndFeel().getDefaultScrollbarWidth() * factor)));
        else
        {
            stopTimer(2);
            startTimer(3, 250);
        }
    }
    else if (id == 3 && isMouseNear())
    {
        stopTimer(3);
        showScrollBars();
    }
}

void ViewportPedals::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Without a vertical bar the framework already turns a vertical wheel sideways, so the event
    // passes unchanged, as does one that has a sideways part of its own.
    if (wheel.deltaX != 0.0f || wheel.deltaY == 0.0f || ! getVerticalScrollBar().isVisible())
    {
        touchScreenViewport::mouseWheelMove(e, wheel);
        return;
    }
    if (e.mods.isShiftDown())
    {
        // the framework turns a wheel with shift sideways: without shift it moves the board up and down
        const juce::MouseEvent plain(e.source, e.position, e.mods.withoutFlags(juce::ModifierKeys::shiftModifier),
                                     e.pressure, e.orientation, e.rotation, e.tiltX, e.tiltY, e.eventComponent,
                                     e.originalComponent, e.eventTime, e.mouseDownPosition, e.mouseDownTime,
                                     e.getNumberOfClicks(), false);
        touchScreenViewport::mouseWheelMove(plain, wheel);
        return;
    }
    // The vertical movement is moved over, not copied: a deltaY of 0.5 becomes a deltaX of 0.5
    // with deltaY 0, so the board does not also scroll up or down.
    auto sideways = wheel;
    sideways.deltaX = wheel.deltaY;
    sideways.deltaY = 0.0f;
    touchScreenViewport::mouseWheelMove(e, sideways);
}

jChainStrip::jChainStrip(jSimpleArchive* a, genericlistener* titleListener, bool lightButton)
    : archive(a), listener(titleListener)
{
    // Without an archive the scale is 1 and every image is null, which leaves the button with no
    // size.
    scale = archive != nullptr ? (float) archive->getGuiScale() : 1.0f;
    auto load = [this](const char* name) { return archive != nullptr ? archive->loadImage(name) : juce::Image(); };
    const auto normal =
        load(lightButton ? "ImageButton/ImageButton_add_device_Light.png" : "ImageButton/ImageButton_add_device.png");
    addButton.setImages(true, true, true, normal, 1.0f, {}, load("ImageButton/ImageButton_add_device_Hover.png"), 1.0f,
                        {}, load("ImageButton/ImageButton_add_device_Focused.png"), 1.0f, {});
    addButton.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    // Must follow setImages, whose first argument resizes the button to the full image. Half the
    // pixels are wanted: a 120 pixel image gives a 60 pixel button.
    addButton.setSize(normal.getWidth() / 2, normal.getHeight() / 2);
    addButton.onClick = [this] {
        if (listener != nullptr)
            listener->say("jControl", "modulepicker", {}, {});
    };
    // The companion program's strips have no add-device button and no hint.
    companion = isCompanionProgram();
    addChildComponent(addButton);
    addButton.setVisible(! companion);
}

void jChainStrip::showAddButton()
{
    addButton.setVisible(! companion);
}

juce::Font jChainStrip::hintFont() const
{
    return juce::Font(14.0f * scale);
}

juce::Rectangle<int> jChainStrip::getHintArea()
{
    return fittedHintArea(addButton.getBounds().translated(0, (int) (scale * 60)));
}

// Grows the area around its centre until the hint fits on one line, and never shrinks it. A text
// 100.3 wide needs 101 + 4 = 105, so an area of 60 becomes 105 and one of 200 stays. Applying it
// twice changes nothing, which lets drawHint fit an area that is already fitted.
juce::Rectangle<int> jChainStrip::fittedHintArea(juce::Rectangle<int> area) const
{
    const auto font = hintFont();
    const int w = (int) std::ceil(font.getStringWidthFloat(hintText)) + 4;
    const int h = (int) std::ceil(font.getHeight()) + 2;
    return area.withSizeKeepingCentre(juce::jmax(area.getWidth(), w), juce::jmax(area.getHeight(), h));
}

void jChainStrip::drawHint(juce::Graphics& g, juce::Rectangle<int> area, int lines)
{
    if (companion)
        return;
    g.setFont(hintFont());
    g.drawFittedText(hintText, fittedHintArea(area), juce::Justification::centred, lines, 1.0f);
}

jComponentWithAmpBackground::jComponentWithAmpBackground(jSimpleArchive* a, genericlistener* titleListener)
    : jChainStrip(a, titleListener, false)
{
}

void jComponentWithAmpBackground::resized()
{
    auto& b = getAddButton();
    // A strip that has no width yet has no middle to centre on, so the button stays put until a
    // later resize.
    if (getWidth() > 0)
        b.setTopLeftPosition(getWidth() / 2 - b.getWidth() / 2, totalExtent + 100);
}

void jComponentWithAmpBackground::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF13131Bu));
    g.setColour(juce::Colour(0xFF3B3B3Du));
    drawHint(g, getHintArea(), 1);
}

juce::Rectangle<int> jComponentWithAmpBackground::getHintArea()
{
    const auto& b = getAddButton();
    // Reaches one strip width beyond the button on both sides, keeping the button's centre. With a
    // strip of 800 and a 60 wide button at 370, the area runs from -430 for 1660, centred on 400.
    return fittedHintArea({ b.getX() - getWidth(), b.getY() + (int) (scale * 60),
                            juce::jmax(0, b.getWidth() + 2 * getWidth()), juce::jmax(0, b.getHeight()) });
}

jComponentWithPedalBackground::jComponentWithPedalBackground(jSimpleArchive* a, juce::Viewport* v,
                                                             genericlistener* titleListener, int, int availableHeight)
    : jChainStrip(a, titleListener, true), viewport(v)
{
    auto load = [this](const char* name) { return archive != nullptr ? archive->loadImage(name) : juce::Image(); };
    floor = load("floor_760x630.jpg");
    leftShadow = load("pedal_left_shadow.png");
    rightShadow = load("pedal_right_shadow.png");
    topShadow = load("pedal_top_shadow.png");
    bottomShadow = load("pedal_bottom_shadow.png");
    highlight = load("pedal_highlight.png");
    boardLeft = load("pedalboard_left.png");
    boardRight = load("pedalboard_right.png");
    tile = load("pedalboard_tile.png");
    bTile = load("pedalboard_b_tile.png");
    shadowLeft = load("pedalboard_shadow_left.png");
    shadowRight = load("pedalboard_shadow_right.png");
    shadowTile = load("pedalboard_shadow_tile.png");
    chock = load("caution-chock.png");
    rug = load("rug-highlight.png");
    // Vertical bar on the right, horizontal bar at the top.
    if (viewport != nullptr)
        viewport->setScrollBarPosition(true, false);
    // The board centres its art in the height it gets; where the editor shows less than the
    // tallest face needs below the pedal row (2x on a small screen), the board keeps the height
    // that face needs and its view scrolls upwards too.
    const int rowOffset = (int) (scale * 105), art = boardLeft.getHeight();
    const int face = juce::roundToInt((float) twskin::pedalHeight(twskin::pedalMaxRows) * scale);
    const int reach = rowOffset + face;
    // Art centred in height H starts at (H - art) / 2, so the face's lower edge fits once H
    // reaches 2 * reach - art. With art 600 and reach 700, H is 800: the art starts at 100 and the
    // face ends at 800.
    const int needed = reach <= art ? reach : 2 * reach - art;
    // The floor picture's height is the upper limit, even over needed.
    boardHeight = juce::jmin(juce::jmax(availableHeight, needed), floor.getHeight());
    boardTop = juce::jmax(0, boardHeight / 2 - art / 2);
    pedalRow = boardTop + rowOffset;
}

// Scrolls once so that the tallest face's lower edge meets the bottom of the view: row 310, face
// 500 and a view of 700 give a position of 110. The flag is set only when the view is really
// placed, so a call made while the board still fits does not use up the one chance.
void jComponentWithPedalBackground::placeFirstView()
{
    if (viewPlaced || viewport == nullptr || getHeight() <= viewport->getViewHeight())
        return;
    viewPlaced = true;
    const int face = juce::roundToInt((float) twskin::pedalHeight(twskin::pedalMaxRows) * scale);
    viewport->setViewPosition(viewport->getViewPositionX(), pedalRow + face - viewport->getViewHeight());
}

void jComponentWithPedalBackground::resized()
{
    auto& b = getAddButton();
    const int y = (int) ((float) tile.getHeight() * 0.6f + (float) boardTop - (float) b.getHeight() / 2.0f);
    // A short chain keeps the button in the middle of the strip. At a width of 1600 with a 60 wide
    // button the limit is 400 - 30 = 370: an extent of 369 puts the button at 770, one of 370 puts
    // it at 520.
    const bool afterPedals = (float) totalExtent >= (float) getWidth() * 0.25f - (float) b.getWidth() * 0.5f;
    const int x = afterPedals ? totalExtent + 150 : (int) ((float) getWidth() * 0.5f - (float) b.getWidth() * 0.5f);
    b.setTopLeftPosition(x, y);
}

namespace
{
// Fills the area with copies of the image, their pattern fixed by the anchor and not by the area's
// corner. The tile and its opacity remain the current fill of g afterwards, so later drawing has
// to set its own.
void tiled(juce::Graphics& g, const juce::Image& image, int anchorX, int anchorY, juce::Rectangle<int> area,
           float opacity = 1.0f)
{
    if (image.isNull() || area.isEmpty())
        return;
    g.setTiledImageFill(image, anchorX, anchorY, opacity);
    g.fillRect(area);
}
}   // namespace

void jComponentWithPedalBackground::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // n and p are the visible width and its left edge within the strip. Whatever is placed with
    // them stays still on screen while the board scrolls: with n 1000 and p 300, a rug 400 wide is
    // drawn at 600.
    const int n = viewport != nullptr ? viewport->getViewWidth() : w;
    const int p = viewport != nullptr ? viewport->getViewPositionX() : 0;
    const int top = boardTop;
    g.setOpacity(1.0f);
    g.drawImage(floor, getLocalBounds().toFloat());
    g.drawImageAt(shadowLeft, 0, top);
    g.drawImageAt(shadowRight, w - shadowRight.getWidth(), top);
    const int shadowY = top + shadowLeft.getHeight() - shadowTile.getHeight();
    tiled(
        g, shadowTile, shadowLeft.getWidth(), shadowY,
        { shadowLeft.getWidth(), shadowY, w - shadowRight.getWidth() - shadowLeft.getWidth(), shadowTile.getHeight() });
    const int inset = (int) (scale * 50);
    tiled(g, tile, 0, top, { inset, top + 1, w - 2 * inset, tile.getHeight() - 1 });
    tiled(g, bTile, 0, top + tile.getHeight(), { inset, top + tile.getHeight(), w - 2 * inset, bTile.getHeight() });
    g.drawImageAt(rug, n / 2 + p - rug.getWidth() / 2, top + (int) (scale * 95));
    // The end pieces come after the tiles so that they cover the tiles' outer ends.
    g.drawImageAt(boardLeft, 0, top);
    g.drawImageAt(boardRight, w - boardRight.getWidth(), top);
    tiled(g, leftShadow, p, 0, { p, 0, leftShadow.getWidth(), h }, 0.25f);
    tiled(g, rightShadow, n + p - rightShadow.getWidth(), 0,
          { n + p - rightShadow.getWidth() + 1, 0, rightShadow.getWidth(), h }, 0.25f);
    tiled(g, topShadow, p, (int) (scale * -10), { p, (int) (scale * -10), n, topShadow.getHeight() }, 0.75f);
    const int bottomY = h - bottomShadow.getHeight() + (int) (scale * 10);
    tiled(g, bottomShadow, p, bottomY,
          { p, (int) ((float) (h - bottomShadow.getHeight()) + scale * 11.0f), n, bottomShadow.getHeight() }, 0.35f);
    g.setOpacity(0.33f);
    g.drawImageAt(highlight, n / 2 + p - highlight.getWidth() / 2, 0);
    g.setOpacity(0.66f);
    g.drawImageAt(chock, getChockArea().getX(), getChockArea().getY());
    // Replaces the tiled fill and the 0.66 opacity, which would otherwise carry over into the
    // hint's text.
    g.setColour(findColour(juce::Label::textColourId));
    drawHint(g, getHintArea(), 2);
}

// Shared by paint and getTooltip, so the area that answers the mouse stays on the drawn picture.
juce::Rectangle<int> jComponentWithPedalBackground::getChockArea() const
{
    return { (int) (scale * 72), boardTop + (int) (scale * 22), chock.getWidth(), chock.getHeight() };
}

juce::String jComponentWithPedalBackground::getTooltip()
{
    // An empty string means no tooltip, so the rest of the board shows none.
    if (! getChockArea().contains(getMouseXYRelative()))
        return {};
    return "Caution chock: the start of the pedal board. The guitar's signal enters here and runs through the "
           "pedals from left to right.";
}

juce::Rectangle<int> jComponentWithPedalBackground::getHintArea()
{
    const auto& b = getAddButton();
    // Widens the button's area by a quarter of its width on both sides: 60 becomes 90, with the
    // same centre.
    return fittedHintArea({ b.getX() - b.getWidth() / 4, b.getY() + (int) (scale * 60),
                            juce::jmax(0, b.getWidth() + 2 * (b.getWidth() / 4)), juce::jmax(0, b.getHeight()) });
}
