// Static and decorative controls: group frame, coloured field, build box and slideshow.
#include "common/archive/guiscale.h"
#include "common/archive/fileutil.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/ui/controls/controls.h"
#include "common/ui/controls/readers.h"

#include <cmath>

// jControlGroup

void jControlGroup::setLook(juce::Colour c, float t, float k, const juce::String& text, juce::Typeface::Ptr tf,
                            double h)
{
    colour = c;
    thickness = t;
    corner = k;
    title = text;
    groupTypeface = tf;
    titleHeight = h;
    markChanged();
}

void jControlGroup::renderImage()
{
    renderedImage.clear(renderedImage.getBounds());
    juce::Graphics g(renderedImage);
    g.setColour(colour);
    const float W = (float) getWidth(), H = (float) getHeight(), t = thickness, h = (float) titleHeight;
    if (title.isNotEmpty())
    {
        juce::Font font = groupTypeface != nullptr ? juce::Font(groupTypeface) : juce::Font();
        font.setHeight(h);
        font.setBold(true);
        g.setFont(font);
        const float w = font.getStringWidthFloat(title);
        const juce::Rectangle<int> box((int) (2 * t + corner + h) - 5, 0, (int) w + 10, (int) (h + 5));
        g.drawFittedText(title, box, juce::Justification::centredTop, 1);
        g.excludeClipRegion(box);
    }
    g.drawRoundedRectangle(t, h / 2, W - 2 * t, H - h / 2 - 2 * t, corner, t);
}

jControl* readGroup(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e)
{
    if (panel != nullptr)
        applyLabelColourOverride(*e, panel->labelColourOverride);
    auto* c = new jControlGroup();
    applyCommonAttributes(panel, c, e);
    setControlBounds(c, *e, 100, 0);
    const double s = getGuiScaling(panel);
    juce::Typeface::Ptr tf;
    if (panel != nullptr)
        tf = panel->loadTypeface(e->getStringAttribute("typeface"), true, archive);
    c->setLook(readSkinColour(e->getStringAttribute("colLabel", "0xff000000")),
               (float) (e->getDoubleAttribute("fAmount", 2.0) * s),
               (float) (e->getDoubleAttribute("fAmount2", 5.0) * s), e->getStringAttribute("cTopLabel"), tf,
               e->getDoubleAttribute("fLabelSize", 0.0) * s);
    return c;
}

// jControlColouredField

void jControlColouredField::renderImage()
{
    if (corner < 0.1f)
    {
        fillImageWithPremultipliedColour(renderedImage, colour);
        return;
    }
    renderedImage.clear(renderedImage.getBounds());
    juce::Graphics g(renderedImage);
    g.setColour(colour);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), corner);
}

jControl* readColouredField(jControlPanel* panel, jSimpleArchive*, juce::XmlElement* e)
{
    if (panel != nullptr)
        applyLabelColourOverride(*e, panel->labelColourOverride);
    auto* c = new jControlColouredField();
    applyCommonAttributes(panel, c, e);
    c->colour = readSkinColour(e->getStringAttribute("colLabel", "0xffff0000"));
    c->corner = (float) e->getDoubleAttribute("fAmount2", 0.0);
    setControlBounds(c, *e, 64, 64);
    return c;
}

// jControlBuildInfo

juce::StringArray jControlBuildInfo::lines()
{
    juce::StringArray a;
    a.add(juce::String::fromUTF8("Tarnwick \xc2\xa9 its authors. All rights reserved."));
    a.add(juce::String("Version 5.1.2") + ", Release build" + " (" + juce::SystemStats::getOperatingSystemName() + ")");
    a.add(juce::String("64 bit build") + ", Build date: " + "250516" + ", Build number: " + "578");
    return a;
}

void jControlBuildInfo::renderImage()
{
    renderedImage.clear(renderedImage.getBounds());
    juce::Graphics g(renderedImage);
    const auto colour = getLookAndFeel().findColour(0x1000181);
    g.setColour(colour.withMultipliedAlpha(0.5f));
    const float W = (float) getWidth(), H = (float) getHeight();
    g.drawRoundedRectangle(5.0f, 5.0f, W - 10.0f, H - 10.0f, 1.0f, 1.0f);
    const float f = (H - 20.0f) * 0.32258067f;
    if (f <= 0.0f)
        return;
    g.setFont(juce::Font(f));
    int baseline = (int) f + 10;
    for (const auto& line : lines())
    {
        g.drawSingleLineText(line, 10, baseline);
        baseline += (int) f;
    }
}

jControl* readBuildInfo(jControlPanel* panel, jSimpleArchive*, juce::XmlElement* e)
{
    auto* c = new jControlBuildInfo();
    applyCommonAttributes(panel, c, e);
    setControlBounds(c, *e, 0, 0);
    return c;
}

// jControlSlideshow

void jControlSlideshow::setSlideshow(jSimpleArchive* a, const juce::String& name)
{
    archive = a;
    slides.clear();
    stopTimer(displayTimerId);
    stopTimer(fadeTimerId);
    current = next = {};
    index = -1;
    currentDisplayMs = currentFadeMs = nextDisplayMs = nextFadeMs = -1;
    restartDisplay = restartFade = false;
    const auto text = archive != nullptr && name.isNotEmpty() ? archive->loadText(name) : juce::String();
    if (text.isEmpty())
        return;
    auto xml = parseBoundedXml(text);
    // Without a slideshow root or any slide there is nothing to advance to: the control stays blank.
    if (xml == nullptr || ! xml->hasTagName("slideshow"))
        return;
    fadeType = xml->getIntAttribute("fade_type", 0);
    for (auto* s : xml->getChildWithTagNameIterator("slide"))
        slides.push_back({ s->getStringAttribute("filename"), s->getIntAttribute("display_ms", 1000),
                           s->getIntAttribute("fade_away_ms", 500) });
    if (slides.empty())
        return;
    advance();
    takeNext();
    advance();
    startTimer(displayTimerId, juce::jmax(1, currentDisplayMs));
    stopTimer(fadeTimerId);
}

void jControlSlideshow::advance()
{
    index = index + 1 >= (int) slides.size() ? 0 : index + 1;
    const auto& s = slides[(size_t) index];
    next = archive != nullptr ? archive->loadImage(s.fileName, false, 1.0f) : juce::Image();
    nextDisplayMs = s.displayMs;
    nextFadeMs = s.fadeMs;
}

void jControlSlideshow::takeNext()
{
    current = next;
    currentDisplayMs = nextDisplayMs;
    currentFadeMs = nextFadeMs;
    nextDisplayMs = nextFadeMs = -1;
    fadePosition = 0.0f;
}

void jControlSlideshow::onTimer(int id)
{
    if (id == displayTimerId)
    {
        stopTimer(displayTimerId);
        fadePosition = 0.0f;
        // A fade time of 0 or less fades in one frame rather than never.
        fadeStep = currentFadeMs > 0 ? (float) ((frameInterval * 0.001) / (currentFadeMs * 0.001)) : 1.0f;
        restartFade = true;
    }
    else if (id == fadeTimerId)
    {
        stopTimer(fadeTimerId);
        fadePosition += fadeStep;
        if (fadePosition >= 1.0f)
        {
            takeNext();
            advance();
            restartDisplay = true;
        }
        else
        {
            restartFade = true;
        }
    }
    else
    {
        return;
    }
    markChanged();
}

float jControlSlideshow::easedPosition() const
{
    const float p = juce::jlimit(0.0f, 1.0f, fadePosition);
    return fadeType == 1 ? std::sqrt(p) : (fadeType == 2 ? p * p : p);
}

void jControlSlideshow::renderImage()
{
    renderedImage.clear(renderedImage.getBounds());
    const int W = getWidth(), H = getHeight();
    if (current.isValid() && next.isValid())
        drawCrossfadedImagesOver(renderedImage, current, next, 1.0f - easedPosition(), 0, 0, W, H, 0, 0, 0, 0);
    frameInterval = W * H < 50000 ? 33 : 66;
    if (restartDisplay)
    {
        restartDisplay = false;
        startTimer(displayTimerId, juce::jmax(1, currentDisplayMs));
    }
    if (restartFade)
    {
        restartFade = false;
        startTimer(fadeTimerId, frameInterval);
    }
}

jControl* readSlideshow(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e)
{
    auto* c = new jControlSlideshow();
    applyCommonAttributes(panel, c, e);
    setControlBounds(c, *e, 100, 100);
    c->frameInterval = c->getWidth() * c->getHeight() < 50000 ? 33 : 66;
    c->setSlideshow(archive, e->getStringAttribute("bg"));
    return c;
}
