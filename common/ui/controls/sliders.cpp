// Filmstrip faders and the image slider. They follow the mouse directly.
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/ui/controls/controls.h"
#include "common/ui/controls/readers.h"

#include <cmath>

namespace
{
// Knob position of a slider: the drawing uses 0 for integer entries.
double sliderPosition(jControl& c, bool forDrawing)
{
    const auto& e = c.getEntries()[0];
    if (e.isInteger && forDrawing)
        return 0.0;
    return jControl::logCurve(c.getNormalisedValue(0), e.isInteger ? -1.0 : e.logCoeff);
}

void dragSlider(jControl& c, int travel, int along, bool shift)
{
    const auto& e = c.getEntries()[0];
    const double m = along * (shift ? 0.05 : 1.0);
    const double current = sliderPosition(c, false);
    const double t = travel > 0 ? juce::jlimit(0.0, 1.0, (travel * current + m) / travel) : current;
    c.setMappedValue(e.mapName, e.min + applyLogTaper(t, e.isInteger ? -1.0 : e.logCoeff) * (e.max - e.min));
    c.markChanged();
    c.sendMappedValue(true, 0);
}

void centreSlider(jControl& c)
{
    const auto& e = c.getEntries()[0];
    c.leftButtonDown = false;
    const double m = ! e.isInteger && e.logCoeff >= 0.01 ? applyLogTaper(0.5, e.logCoeff) : 0.5;
    c.setMappedValue(e.mapName, e.min + m * (e.max - e.min));
    c.markChanged();
    c.sendMappedValue(true, 0);
}
}   // namespace

jControlHSlider::jControlHSlider(bool h) : horizontal(h) {}

void jControlHSlider::setStrip(const juce::Image& image, int count, int fw, int fh)
{
    strip = image;
    frameCount = count;
    frameWidth = fw;
    frameHeight = fh;
    markChanged();
}

void jControlHSlider::setValueLabel(const juce::String& format, double height, juce::Colour colour,
                                    juce::Typeface::Ptr tf)
{
    labelFormat = format;
    labelFontHeight = height;
    sliderLabelColour = colour;
    labelTypeface = tf;
    hasLabel = format.isNotEmpty();
    labelHeight = hasLabel ? (int) height : 0;
    // Along the slider's own direction (a vertical slider would otherwise lose its travel).
    travel = horizontal ? getWidth() - frameWidth : getHeight() - frameHeight;
    markChanged();
}

void jControlHSlider::resized()
{
    if (! strip.isValid())
        if (auto* a = getArchive())
            strip = a->loadFilmstrip(horizontal ? "horizdefaultfader_E.h.filmstrip" : "vertdefaultfader_E.v.filmstrip",
                                     frameCount, frameWidth, frameHeight, 1.0);
    if (horizontal)
    {
        if (frameHeight > 0 && frameHeight != getHeight() && ! resizing)
        {
            resizing = true;
            setSize(getWidth(), frameHeight);
            resizing = false;
            return;
        }
        hasLabel = labelFormat.isNotEmpty();
        labelHeight = hasLabel ? (int) labelFontHeight : 0;
        travel = getWidth() - frameWidth;
    }
    else
    {
        if (frameWidth > 0 && frameWidth != getWidth() && ! resizing)
        {
            resizing = true;
            setSize(frameWidth, getHeight());
            resizing = false;
            return;
        }
        travel = getHeight() - frameHeight;
    }
    jControl::resized();
}

double jControlHSlider::position()
{
    return sliderPosition(*this, true);
}

void jControlHSlider::renderImage()
{
    renderedImage.clear(renderedImage.getBounds());
    const double p = position();
    if (horizontal && hasLabel)
    {
        juce::Graphics g(renderedImage);
        juce::Font f = labelTypeface != nullptr ? juce::Font(labelTypeface) : juce::Font();
        g.setFont(f.withHeight((float) labelFontHeight));
        g.setColour(sliderLabelColour);
        const double v = getEntries()[0].value.isVoid() ? 0.0 : (double) getEntries()[0].value;
        g.drawText(labelFormat.replace("%1", juce::String(v, 2)), 0, 0, getWidth(), labelHeight,
                   juce::Justification::bottomLeft, false);
    }
    if (! strip.isValid() || frameCount < 1)
        return;
    {
        juce::Graphics g(renderedImage);
        g.setColour(juce::Colour(0x99000000u));
        g.drawLine((float) (frameWidth / 2), (float) (frameHeight / 2), (float) (getWidth() - frameWidth / 2),
                   (float) (getHeight() - frameHeight / 2));
    }
    const float s = horizontal ? 1.0f : juce::jmin((float) travel / 70.0f, 1.0f);
    const float o = (float) (frameCount - 1) * (float) p * s;
    const int a = juce::jlimit(0, frameCount - 1, (int) std::floor(o));
    const int b = juce::jlimit(0, frameCount - 1, a + 1);
    const int d = (int) (travel * p);
    drawCrossfadedImagesOver(renderedImage, strip, strip, 1.0f - (o - std::floor(o)), horizontal ? d : 0,
                             horizontal ? 0 : d, frameWidth, frameHeight, 0, a * frameHeight, 0, b * frameHeight);
    currentFrame = a;
}

bool jControlHSlider::hitTest(int x, int y)
{
    if (! strip.isValid())
        return false;
    const int d = (int) (travel * position());
    const int sx = horizontal ? x - d : x;
    const int sy = (horizontal ? y : y - d) + currentFrame * frameHeight;
    if (sx < 0 || sy < 0 || sx >= strip.getWidth() || sy >= strip.getHeight() || sy >= (currentFrame + 1) * frameHeight
        || sy < currentFrame * frameHeight)
        return false;
    return strip.getPixelAt(sx, sy).getAlpha() > 160;
}

void jControlHSlider::onMouseDown(const juce::MouseEvent& e)
{
    dragReference = e.getPosition();
}

void jControlHSlider::onMouseDrag(const juce::MouseEvent& e, juce::Point<int>)
{
    const auto now = e.getPosition();
    const int m = horizontal ? now.x - dragReference.x : now.y - dragReference.y;
    dragReference = now;
    dragBy(m, shiftHeld);
}

void jControlHSlider::dragBy(int along, bool shift)
{
    dragSlider(*this, travel, along, shift);
}
void jControlHSlider::onDoubleClick(const juce::MouseEvent&)
{
    centreSlider(*this);
}

jControl* readSlider(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e, bool horizontal)
{
    jControlHSlider* c = horizontal ? new jControlHSlider() : new jControlVSlider();
    applyCommonAttributes(panel, c, e);
    const auto letter = columnVariantLetter(panel, e->getIntAttribute("x"), e->getIntAttribute("cx"), false);
    int count = 0, fw = 0, fh = 0;
    juce::Image img;
    if (archive != nullptr)
        img = archive->loadFilmstrip(e->getStringAttribute("filmstrip_p") + letter
                                         + (horizontal ? ".h.filmstrip" : ".v.filmstrip"),
                                     count, fw, fh, 1.0);
    if (! img.isValid() || count <= 0 || fw <= 0 || fh <= 0 || img.getHeight() < count * fh || img.getWidth() < fw)
        return discardControl(panel, c);
    c->setStrip(img, count, fw, fh);
    juce::Typeface::Ptr tf;
    if (horizontal && panel != nullptr && e->hasAttribute("typeface"))
        tf = panel->loadTypeface(e->getStringAttribute("typeface"), false, archive);
    c->setValueLabel(e->getStringAttribute("cTopLabel"), e->getDoubleAttribute("fLabelSize", 12.0),
                     readSkinColour(e->getStringAttribute("colLabel", "0xff000000")), tf);
    setControlBounds(c, *e, fw, fh);
    return c;
}

// jControlImageSlider

jControlImageSlider::jControlImageSlider() = default;

void jControlImageSlider::setThumb(const juce::Image& image, int o, float len)
{
    thumb = image.isValid() ? image : juce::Image(juce::Image::ARGB, 20, 20, true, juce::SoftwareImageType());
    orientation = o;
    length = len;
    int w, h;
    if (o == 0)
        w = (int) len, h = thumb.getHeight();
    else if (o == 1)
        w = thumb.getWidth(), h = (int) len;
    else
        w = h = (int) len;
    travel = (int) len;
    setSize(w, h);
}

void jControlImageSlider::renderImage()
{
    renderedImage.clear(renderedImage.getBounds());
    juce::Graphics g(renderedImage);
    g.setColour(juce::Colour(0x99000000u));
    if (orientation == 0)
        g.fillRoundedRectangle(0.0f, getHeight() / 2.0f - 1.0f, (float) getWidth(), 2.0f, 1.0f);
    else if (orientation == 1)
        g.fillRoundedRectangle(getWidth() / 2.0f - 1.0f, 0.0f, 2.0f, (float) getHeight(), 1.0f);
    const double p = sliderPosition(*this, true);
    if (orientation == 0)
        g.drawImageAt(thumb, (int) ((getWidth() - thumb.getWidth()) * p), 0);
    else if (orientation == 1)
        g.drawImageAt(thumb, 0, (int) ((getHeight() - thumb.getHeight()) * p));
}

void jControlImageSlider::onMouseDown(const juce::MouseEvent& e)
{
    dragReference = e.getPosition();
}

void jControlImageSlider::onMouseDrag(const juce::MouseEvent& e, juce::Point<int>)
{
    const auto now = e.getPosition();
    const int m = orientation == 0 ? now.x - dragReference.x : now.y - dragReference.y;
    dragReference = now;
    dragBy(m, shiftHeld);
}

void jControlImageSlider::dragBy(int along, bool shift)
{
    dragSlider(*this, travel, along, shift);
}
void jControlImageSlider::onDoubleClick(const juce::MouseEvent&)
{
    centreSlider(*this);
}

jControl* readImageSlider(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e)
{
    auto* c = new jControlImageSlider();
    applyCommonAttributes(panel, c, e);
    const float scale = (float) (e->getDoubleAttribute("bgscale", 100.0) * 0.01);
    c->setThumb(archive != nullptr ? archive->loadImage(e->getStringAttribute("bg"), false, scale) : juce::Image(), 0,
                (float) e->getIntAttribute("cx"));
    c->setTopLeftPosition(e->getIntAttribute("x"), e->getIntAttribute("y"));
    return c;
}
