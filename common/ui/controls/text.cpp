// The text label and the text read-out.
#include "common/archive/guiscale.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/ui/controls/controls.h"
#include "common/ui/controls/readers.h"

#include <cmath>

// Draws two kinds of skin text into a control's bitmap: a label that sizes itself to its text, and
// a framed read-out that scrolls text too wide for it. For each, a reader function copies XML
// attributes into a new control and ends with the call that does the layout. For the label that is
// setTextProperties, which derives font and size and then calls propertiesChanged. For the
// read-out, setFont leads to valueChanged, which turns the entry into text, measures it and starts
// the timer behind onTimer. renderImage paints from the fields these steps leave behind.
void textproperties_jcontrol::setTextProperties(const juce::String& text, double height, juce::Colour colour,
                                                juce::Typeface::Ptr tf, double horizontalScale, double guiScale)
{
    tpText = text;
    tpFontHeight = height;
    tpColour = colour;
    tpTypeface = tf;
    tpHorizontalScale = horizontalScale;
    tpGuiScale = guiScale;
    juce::Font f = tf != nullptr ? juce::Font(tf) : juce::Font();
    tpFont = f.withHeight((float) (height * guiScale)).withHorizontalScale((float) horizontalScale);
    // A fixed size of 1 or more wins over the measured one and is not multiplied by the GUI scale;
    // 0 means the text is measured in the scaled font.
    tpWidth = fixedWidth >= 1 ? (float) fixedWidth : tpFont.getStringWidthFloat(text);
    tpHeight = fixedHeight >= 1 ? (float) fixedHeight : tpFont.getHeight();
    propertiesChanged();
}

// jControlTextLabel

jControlTextLabel::jControlTextLabel() = default;

void jControlTextLabel::propertiesChanged()
{
    // Rounded up so that a fraction of a pixel is not cut off: a width of 40.2 gives 41.
    setSize((int) std::ceil(tpWidth), (int) std::ceil(tpHeight));
    // Typeface, horizontal scale and size are not compared in renderImage, so the cached picture
    // has to be dropped here when they may have changed.
    cachedImage = {};
    cachedText.clear();
    // With a poll interval of 1 or more the label follows its value, so it draws without the cache
    // and its tooltip repeats the value through "%s".
    useCache = getPollInterval() < 1;
    if (! useCache)
        tipFormat = "%s";
    markChanged();
}

// Only a polled label takes its text from the value, and a void value keeps the present text.
// tpFontHeight is the height before scaling, so handing it back with tpGuiScale does not apply the
// scale twice.
void jControlTextLabel::valueChanged()
{
    const auto& v = getEntries()[0].value;
    if (getPollInterval() >= 1 && ! v.isVoid())
        setTextProperties(v.toString().upToFirstOccurrenceOf("^", false, false), tpFontHeight, tpColour, tpTypeface,
                          tpHorizontalScale, tpGuiScale);
}

juce::String jControlTextLabel::shownText() const
{
    return tpText.upToFirstOccurrenceOf("^", false, false);
}

void jControlTextLabel::renderImage()
{
    renderedImage.clear(renderedImage.getBounds());
    const auto text = shownText();
    const int w = getWidth(), h = getHeight();
    // The images below need at least one pixel each way, so a collapsed label stays blank.
    if (w < 1 || h < 1)
        return;
    // Font and box grow by the same factor k, so the text keeps its place in the picture at either
    // size.
    auto draw = [&](juce::Image& target, int k) {
        juce::Graphics g(target);
        g.setColour(tpColour);
        g.setFont(tpFont.withHeight(tpFont.getHeight() * (float) k));
        g.drawFittedText(text, 0, 0, w * k, h * k, juce::Justification::topLeft, 1);
    };
    auto renderText = [&] {
        if (! oversample)
        {
            juce::Image img(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
            draw(img, 1);
            return img;
        }
        // Oversampling draws at twice the size and shrinks the result, which smooths the edges: a
        // 50 by 12 label is drawn at 100 by 24.
        juce::Image big(juce::Image::ARGB, w * 2, h * 2, true, juce::SoftwareImageType());
        draw(big, 2);
        return resampleImageToSize(big, w, h);
    };
    if (useCache)
    {
        if (! cachedImage.isValid() || cachedText != text || cachedColour != tpColour || cachedHeight != tpFontHeight)
        {
            cachedImage = renderText();
            cachedText = text;
            cachedColour = tpColour;
            cachedHeight = tpFontHeight;
        }
        compositeImageOver(renderedImage, cachedImage, 0, 0, w, h, 0, 0);
        return;
    }
    draw(renderedImage, 1);
}

jControl* readTextLabel(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e)
{
    // Has to come before colLabel is read from the same element further down.
    if (panel != nullptr)
        applyLabelColourOverride(*e, panel->labelColourOverride);
    auto* c = new jControlTextLabel();
    applyCommonAttributes(panel, c, e);
    // Both must be set before setTextProperties, which reads them. A missing attribute gives 0, so
    // that direction is measured from the text.
    c->fixedWidth = e->getIntAttribute("cx");
    c->fixedHeight = e->getIntAttribute("cy");
    juce::Typeface::Ptr tf;
    if (panel != nullptr)
        tf = panel->loadTypeface(e->getStringAttribute("typeface"), e->getBoolAttribute("bUseInfo1"), archive);
    const double scale = archive != nullptr ? archive->getGuiScale() : 1.0;
    c->setTopLeftPosition(e->getIntAttribute("x"), e->getIntAttribute("y"));
    c->setTextProperties(e->getStringAttribute("cTopLabel"), e->getDoubleAttribute("fLabelSize", 0.0),
                         readSkinColour(e->getStringAttribute("colLabel", "0xff000000")), tf,
                         e->getDoubleAttribute("fAmount", 1.0), scale);
    return c;
}

// jControlTextDisplay

jControlTextDisplay::jControlTextDisplay()
{
    // Stands until a first value arrives; readTextDisplay puts 0 here instead before it calls
    // setFont.
    getEntries()[0].value = "Please wait...";
}

// Clears shownText first, because valueChanged returns early on unchanged text and would keep the
// width measured in the old font.
void jControlTextDisplay::setFont(double height, juce::Typeface::Ptr tf, double horizontalScale)
{
    juce::Font f = tf != nullptr ? juce::Font(tf) : juce::Font();
    displayFont = f.withHeight((float) (height * getGuiScale())).withHorizontalScale((float) horizontalScale);
    shownText = {};
    valueChanged();
    markChanged();
}

void jControlTextDisplay::setCentreText(bool c)
{
    centreText = c;
    shownText = {};
    valueChanged();
}

void jControlTextDisplay::setClickMessage(const juce::String& name, bool onDoubleClick)
{
    clickMessage = name;
    clickOnDoubleClick = onDoubleClick;
}

// Turns a path into a caption. "D:\Piano.sa\soft.wav" becomes "D:/Piano.sa/soft.wav", which splits
// into library "Piano" and name "soft"; the read-out shows "Piano: soft", while the tooltip gets
// "soft" with the library line after a "^". Text without ".sa/" keeps its folders and loses only
// the extension.
juce::String jControlTextDisplay::formatForDisplay(const juce::String& input, bool asTooltip)
{
    // Comes first so that ".sa\" is found by the ".sa/" test as well.
    auto text = input.replaceCharacter('\\', '/');
    juce::String out = text;
    if (text.contains(".sa/"))
    {
        const auto before = text.upToLastOccurrenceOf(".sa/", false, false);
        const auto library = before.fromLastOccurrenceOf("/", false, false);
        auto name = text.fromLastOccurrenceOf(".sa/", false, false);
        for (const char* ext : { ".ogg", ".opus", ".wav" })
            if (name.containsIgnoreCase(ext))
                name = name.upToLastOccurrenceOf(ext, false, true);
        out = asTooltip ? name + "^Part of the \"" + library + "\" library." : library + ": " + name;
    }
    else
    {
        for (const char* ext : { ".ogg", ".opus", ".wav" })
            if (out.containsIgnoreCase(ext))
                out = out.upToLastOccurrenceOf(ext, false, true);
    }
    // In a tooltip the "^" parts the heading from the detail, so only the one-line read-out is cut
    // there.
    if (! asTooltip)
        out = out.upToFirstOccurrenceOf("^", false, false);
    return out;
}

void jControlTextDisplay::valueChanged()
{
    const auto& v = getEntries()[0].value;
    juce::String text;
    // A whole number picks a row of items, and "..." stands for a row outside the list. Without
    // items the number itself is shown.
    if ((v.isInt() || v.isInt64()) && ! items.isEmpty())
        text = (int) v >= 0 && (int) v < items.size() ? items[(int) v] : juce::String("...");
    else
        text = v.toString();
    text = formatForDisplay(text, false);
    if (text == shownText && shownText.isNotEmpty())
        return;
    shownText = text;
    textWidth = (int) std::ceil(displayFont.getStringWidthFloat(shownText));
    margin = 6.0f * (float) getGuiScale();
    // One margin goes on each side: at scale 1 a width of 212 leaves 200, so a text 260 wide
    // scrolls and one 200 wide does not.
    availableWidth = (int) (getWidth() - 2 * margin);
    textArea = clipArea = { margin, 0.0f, (float) availableWidth, (float) getHeight() };
    scrolling = textWidth >= 1 && availableWidth >= 1 && availableWidth < textWidth;
    if (scrolling)
    {
        int i = 0;
        const int n = juce::jmin(shownText.length(), previousText.length());
        while (i < n && shownText[i] == previousText[i])
            ++i;
        // r is the share of the old text that the new one still begins with, or 1 if one is the
        // start of the other. With 200 of 260 pixels visible the limit is 0.77: 10 of 40
        // characters kept gives 0.25 and restarts the scroll, while 36 of 40 gives 0.9 and keeps
        // the old start time, so a change near the end does not send the text back to its
        // beginning.
        const double r = i == n || previousText.isEmpty() ? 1.0 : (double) i / previousText.length();
        if (r <= (double) availableWidth / textWidth || previousText.isEmpty())
            scrollStart = juce::Time::currentTimeMillis();
        startTimer(scrollTimerId, 20);
    }
    previousText = shownText;
    scrollOffset = 0.0f;
    markChanged();
}

// Waits one second after scrollStart, then moves the text left over three seconds.
void jControlTextDisplay::onTimer(int id)
{
    if (id != scrollTimerId)
        return;
    double c = (double) (juce::Time::currentTimeMillis() - scrollStart - 1000) / 3000.0;
    if (c < 0.0)
        c = 0.0;
    // The last tick is pinned to 1 and still drawn, so the text comes to rest at its end.
    if (c > 1.0)
    {
        stopTimer(scrollTimerId);
        c = 1.0;
    }
    // The cosine eases the movement in and out. For 260 pixels of text in 200, c = 0.5 gives about
    // -30 and c = 1 about -60, which brings the end of the text into view.
    scrollOffset = (float) ((std::cos(3.14 * c) * 0.5 - 0.5) * (textWidth - availableWidth));
    textArea = { scrollOffset + margin, 0.0f, (float) textWidth + 42.0f, (float) getHeight() };
    markChanged();
}

void jControlTextDisplay::renderImage()
{
    fillImageWithPremultipliedColour(renderedImage, backgroundColour);
    juce::Graphics g(renderedImage);
    g.setColour(frameColour);
    if (getWidth() >= 3 && getHeight() >= 3)
        g.drawRect(1, 1, getWidth() - 2, getHeight() - 2, 1);
    // Set after the frame is drawn, so only the text is clipped. clipArea stays put while textArea
    // moves, which keeps the margins free.
    if (scrolling)
        g.reduceClipRegion(clipArea.toNearestInt());
    g.setColour(textColour);
    g.setFont(displayFont);
    g.drawText(shownText, textArea, centreText ? juce::Justification::centred : juce::Justification::centredLeft,
               false);
}

// Rebuilds the tooltip from the current value in its long form. A click hint takes the place of
// the skin's help line, and either one goes after a "^" into the detail part.
void jControlTextDisplay::onMouseMove(const juce::MouseEvent&, bool)
{
    const auto& v = getEntries()[0].value;
    juce::String text = (v.isInt() && ! items.isEmpty())
                            ? ((int) v >= 0 && (int) v < items.size() ? items[(int) v] : juce::String("..."))
                            : v.toString();
    tipFormat = formatForDisplay(text, true);
    // the skin's own help line (how to rename a row's name) stays under the shown text
    const auto& skinTip = getAttributes().tipFormat;
    if (clickMessage.isNotEmpty())
        tipFormat += clickOnDoubleClick ? "^Double click for more" : "^Click for more";
    else if (skinTip.contains("^"))
        tipFormat += "^" + skinTip.fromFirstOccurrenceOf("^", false, false);
}

// A click message goes out on a single or on a double click, depending on clickOnDoubleClick, but
// not on both. The value is refreshed either way.
void jControlTextDisplay::onMouseDown(const juce::MouseEvent&)
{
    if (clickMessage.isNotEmpty() && ! clickOnDoubleClick && getListener() != nullptr)
        getListener()->say("jControl", clickMessage, {}, {});
    refreshValue();
}

void jControlTextDisplay::onDoubleClick(const juce::MouseEvent&)
{
    if (clickMessage.isNotEmpty() && clickOnDoubleClick && getListener() != nullptr)
        getListener()->say("jControl", clickMessage, {}, {});
}

jControl* readTextDisplay(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e)
{
    auto* c = new jControlTextDisplay();
    applyCommonAttributes(panel, c, e);
    setControlBounds(c, *e, 0, 0);
    c->setTextColour(readSkinColour(e->getStringAttribute("colLabel", "0xff000000")));
    c->setBackgroundColour(readSkinColour(e->getStringAttribute("cTopLabel", "0xaa000000")));
    c->setFrameColour(readSkinColour(e->getStringAttribute("cBottomLabel", "0x00000000")));
    const auto lines = e->getStringAttribute("textDisplay");
    c->items = lines.isEmpty() ? juce::StringArray() : juce::StringArray::fromLines(lines);
    auto& entry = c->getEntries()[0];
    entry.isInteger = true;
    entry.iMin = 0;
    // With no rows, size() - 1 would be -1, so the upper limit is held at 0.
    entry.iMax = juce::jmax(0, c->items.size() - 1);
    entry.value = 0;
    c->setClickMessage(e->getStringAttribute("MapName2nd"), e->getBoolAttribute("bToggle", true));
    juce::Typeface::Ptr tf;
    if (panel != nullptr)
        tf = panel->loadTypeface(e->getStringAttribute("typeface"), e->getBoolAttribute("bUseInfo1", true), archive);
    // Set directly, without setCentreText, since setFont below runs the layout anyway.
    c->centreText = e->getBoolAttribute("bUseInfo3");
    // Comes last because its valueChanged call needs the bounds, rows and value set above.
    c->setFont(e->getDoubleAttribute("fLabelSize", 12.0), tf, e->getDoubleAttribute("fAmount", 1.0));
    return c;
}
