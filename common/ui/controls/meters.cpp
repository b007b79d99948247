// Bar meters and needle meters: read-only level displays that poll every 25 ms.
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/ui/controls/controls.h"
#include "common/ui/controls/readers.h"

#include <cmath>

jControlMeters::jControlMeters() = default;

// With f set, renderImage blends the two pictures as a whole; otherwise the value moves a boundary
// between them.
void jControlMeters::setImages(const juce::Image& mn, const juce::Image& mx, bool f)
{
    minImage = mn;
    maxImage = mx;
    fade = f;
    setPollInterval(25);
    markChanged();
}

void jControlMeters::renderImage()
{
    // Clearing comes before the validity test, so a missing picture leaves the meter transparent
    // instead of showing the last frame.
    renderedImage.clear(renderedImage.getBounds());
    if (! minImage.isValid() || ! maxImage.isValid())
        return;
    const auto& value = getEntries()[0].value;
    const double v = value.isVoid() || value.isUndefined() ? 0.0 : getNormalisedValueClamped(0);
    const float L = meterLength();
    const int w = getWidth(), h = getHeight();
    if (fade)
    {
        drawCrossfadedImagesOver(renderedImage, maxImage, minImage, (float) v, 0, 0, w, h, 0, 0, 0, 0);
        return;
    }
    // The shape of minImage picks the axis: taller than wide runs vertically, square or wider runs
    // horizontally.
    if (minImage.getWidth() < minImage.getHeight())
    {
        // The boundary is measured from the top, so minImage grows upwards as the value rises.
        // With L = 50 and v = 0.25, e is 37.5, m is 37 and k is 0.5: rows 0 to 35 come from
        // maxImage, row 36 is mixed, and minImage starts at row 37.
        const double e = L * (1.0 - v);
        // The mixed row m - 1 lies above the image at v = 1 (m = 0) and is then left out.
        const int m = (int) std::floor(e);
        const float k = (float) (e - m);
        if (m - 1 > 0)
            compositeImageOver(renderedImage, maxImage, 0, 0, w, m - 1, 0, 0);
        const int row = juce::jlimit(0, juce::jmax(0, h - 1), m - 1);
        // k rises as the value falls, while v in the fade branch rises with it, hence the swapped
        // order of the pictures.
        if (m >= 1)
            drawCrossfadedImagesOver(renderedImage, minImage, maxImage, k, 0, row, w, 1, 0, row, 0, row);
        if (m < h)
            compositeImageOver(renderedImage, minImage, 0, m, w, h - m, 0, m);
        return;
    }
    // Whole columns only, with no mixed one. L = 100 and v = 0.5 give 49 columns of minImage, then
    // maxImage from column 49. For l = 0 and l = 1 the picture is maxImage alone.
    const int l = (int) std::floor(L * v);
    if (l - 1 > 0)
        compositeImageOver(renderedImage, minImage, 0, 0, l - 1, h, 0, 0);
    const int column = juce::jmax(0, l - 1);
    compositeImageOver(renderedImage, maxImage, column, 0, w - column, h, column, 0);
}

// Without an archive or a "bg" name the control is still created, with invalid pictures and a
// fallback size of 0.
jControl* readMeters(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e)
{
    auto* c = new jControlMeters();
    applyCommonAttributes(panel, c, e);
    const auto bg = e->getStringAttribute("bg");
    juce::Image mn, mx;
    if (archive != nullptr && bg.isNotEmpty())
    {
        mn = archive->loadImage(bg + "_min.png", false, 1.0f);
        mx = archive->loadImage(bg + "_max.png", false, 1.0f);
    }
    setControlBounds(c, *e, mn.isValid() ? mn.getWidth() : 0, mn.isValid() ? mn.getHeight() : 0);
    c->setImages(mn, mx, e->getBoolAttribute("bFader"));
    return c;
}

// jControlNeedleDisplay

jControlNeedleDisplay::jControlNeedleDisplay()
{
    clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
}

// Layers 0 and 1 go under the needle, 2, 3 and 4 over it. The composed caches are dropped here
// because renderImage rebuilds them only when they are invalid.
void jControlNeedleDisplay::setImages(const juce::Image& l0, const juce::Image& l1, const juce::Image& l2,
                                      const juce::Image& l3, const juce::Image& l4, const juce::Image& bg)
{
    layers[0] = l0;
    layers[1] = l1;
    layers[2] = l2;
    layers[3] = l3;
    layers[4] = l4;
    panelBackground = bg;
    baseImage = overlayImage = backgroundLayer = {};
    setPollInterval(25);
    markChanged();
}

// Origin and length are scaled to the GUI size; the angles stay in plain degrees.
void jControlNeedleDisplay::setGeometry(float ox, float oy, float len, float mn, float mx)
{
    const float g = (float) getGuiScale();
    originX = ox * g;
    originY = oy * g;
    needleLength = len * g;
    minDegree = mn;
    maxDegree = mx;
    markChanged();
}

// Damping stays below 1, so the velocity shrinks with time whatever the skin asks for.
void jControlNeedleDisplay::setBallistics(float s, float d)
{
    speed = juce::jlimit(0.1f, 10.0f, s);
    damping = juce::jlimit(0.9f, 0.999f, d);
}

// backgroundLayer is cut from the panel picture at the control's own position, so a move makes it
// stale.
void jControlNeedleDisplay::moved()
{
    baseImage = overlayImage = backgroundLayer = {};
}

// Moves the needle towards the value like a damped spring; dt is in milliseconds. A value that is
// neither int nor double counts as e.min.
void jControlNeedleDisplay::stepBallistics(double dt)
{
    const auto& e = getEntries()[0];
    const double raw = e.value.isDouble() || e.value.isInt() ? (double) e.value : e.min;
    const double lo = juce::jmin(e.min, e.max), hi = juce::jmax(e.min, e.max);
    // The range may run backwards: min 10, max 0 and a raw value of 2.5 give 0.75. An empty range
    // parks the needle in the middle.
    const double n = e.max != e.min ? (juce::jlimit(lo, hi, raw) - e.min) / (e.max - e.min) : 0.5;
    // From rest at 0 with target 1, dt = 25, speed 1 and damping 0.99, the velocity becomes 0.25 *
    // 0.778, about 0.19, and the position follows to 0.19.
    velocity = (float) ((velocity + (n - position) * dt * 0.01 * speed) * std::pow((double) damping, dt));
    position = juce::jlimit(0.0f, 1.0f, position + velocity);
}

void jControlNeedleDisplay::renderImage()
{
    const int w = getWidth(), h = getHeight();
    if (! baseImage.isValid())
    {
        baseImage = juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        if (layers[0].isValid())
            compositeImageOver(baseImage, layers[0], 0, 0, w, h, 0, 0);
        if (layers[1].isValid())
            compositeImageOver(baseImage, layers[1], 0, 0, w, h, 0, 0);
    }
    if (! overlayImage.isValid())
    {
        overlayImage = juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        if (layers[2].isValid())
        {
            const double c = getCentreXPercent();
            // Layer 2 is strongest at the centre and fades towards the sides: 50 percent gives 1,
            // 32 percent gives 0.8, 0 or 100 percent gives 0.
            const float amount = (float) std::sqrt(juce::jlimit(0.0, 1.0, 1.0 - std::abs(c - 50.0) * 0.02));
            compositeImageScaled(overlayImage, layers[2], 0, 0, w, h, 0, 0, amount);
        }
        if (layers[4].isValid())
            compositeImageOver(overlayImage, layers[4], 0, 0, w, h, 0, 0);
        if (! backgroundLayer.isValid() && layers[3].isValid() && panelBackground.isValid())
        {
            backgroundLayer = juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
            // The negative offsets bring the part of the panel that lies beneath this control to
            // its top left corner.
            copyImageRegion(backgroundLayer, panelBackground, -getX(), -getY(), panelBackground.getWidth(),
                            panelBackground.getHeight());
            blendImageOverlay(backgroundLayer, layers[3], 0);
        }
        if (backgroundLayer.isValid())
            compositeImageOver(overlayImage, backgroundLayer, 0, 0, w, h, 0, 0);
    }
    // Copying the base over everything wipes the needle of the previous paint.
    copyImagePixels(renderedImage, baseImage);

    const double now = clock();
    double dt = now - lastPaintMs;
    // A negative lastPaintMs or a gap of more than ten seconds counts as a step of 1 ms.
    if (lastPaintMs < 0.0 || dt > 10000.0)
        dt = 1.0;
    lastPaintMs = now;
    stepBallistics(dt);

    // Zero degrees points straight up and positive angles turn clockwise, as y grows downwards.
    const float a = (position * (maxDegree - minDegree) + minDegree) * 3.1415927f / 180.0f;
    const float tipX = originX + std::sin(a) * needleLength, tipY = originY - std::cos(a) * needleLength;
    const float b = (float) w / 128.0f;
    // Fast movement draws a wider, fainter line. At width 128 a resting needle is 1 px and opaque;
    // after a tip movement of 6 px it is 3 px wide at alpha 1/3.
    const float t = juce::Point<float>(tipX, tipY).getDistanceFrom({ previousTipX, previousTipY }) / 3.0f + b;
    {
        juce::Graphics g(renderedImage);
        g.setColour(juce::Colours::black.withAlpha(juce::jlimit(0.0f, 1.0f, b / t)));
        g.drawLine(originX, originY, tipX, tipY, t);
    }
    // Stored only after the line width has been worked out from the old tip.
    previousTipX = tipX;
    previousTipY = tipY;
    compositeImageOver(renderedImage, overlayImage, 0, 0, w, h, 0, 0);
}

// The pictures are named bg_0.png to bg_4.png, and the first one supplies the fallback size.
// Without a panel there is no background, so layer 3 is not drawn.
jControl* readNeedleDisplay(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e)
{
    auto* c = new jControlNeedleDisplay();
    applyCommonAttributes(panel, c, e);
    const auto bg = e->getStringAttribute("bg");
    juce::Image l[5];
    if (archive != nullptr && bg.isNotEmpty())
        for (int i = 0; i < 5; ++i)
            l[i] = archive->loadImage(bg + "_" + juce::String(i) + ".png", false, 1.0f);
    setControlBounds(c, *e, l[0].isValid() ? l[0].getWidth() : 0, l[0].isValid() ? l[0].getHeight() : 0);
    c->setImages(l[0], l[1], l[2], l[3], l[4], panel != nullptr ? panel->background : juce::Image());
    c->setGeometry((float) e->getDoubleAttribute("origox", 60), (float) e->getDoubleAttribute("origoy", 87),
                   (float) e->getDoubleAttribute("needlelength", 40), (float) e->getDoubleAttribute("mindegree", 40),
                   (float) e->getDoubleAttribute("maxdegree", 135));
    c->setBallistics((float) e->getDoubleAttribute("fAmount", 1.0), (float) e->getDoubleAttribute("fAmount2", 0.99));
    return c;
}
