// Button faces and glossy panels, drawn into graphics or cached images.

#include "common/archive/imagehelpers.h"

#include "common/archive/imagepixels.h"

#include <cmath>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace jImagePixels;

namespace
{
// Gives the share of the height used for the bevel's left edge; the right edge gets the rest.
// Values above -50 are taken as they are, others ask for a split derived from where the control's
// centre lies in its parent. A control at y 100, 50 high, in a parent of 500 gives 0.25, which is
// mapped to 0.375. Derived results stay within 0.275 and 0.725; without a control the result is
// 0.275.
float bevelSplit(juce::Component* control, float bevelPosition)
{
    if (bevelPosition > -50.0f)
        return bevelPosition;
    float v = 0.5f / 1024.0f;
    if (control != nullptr)
    {
        const auto* parent = control->getParentComponent();
        const float parentHeight = parent != nullptr ? (float) parent->getHeight() : 1024.0f;
        v = ((float) control->getY() + (float) control->getHeight() * 0.5f) / parentHeight;
    }
    return juce::jlimit(0.05f, 0.95f, v) * 0.5f + 0.25f;
}

float highlightCentreX(juce::Component* control, int width)
{
    if (control == nullptr)
        return (float) width * 0.5f;
    if (const auto* parent = control->getParentComponent())
        return (float) parent->getHeight() * 0.5f - (float) control->getY();
    return (float) control->getHeight() * 0.5f;
}
} // namespace

void drawBevelledButton(juce::Graphics& g, juce::Component* control, int x, int width, int height, bool flat,
                        bool pressed, float gloss, float bevelPosition, float outlineLevel)
{
    if (width <= 0 || height <= 0)
        return;
    const float W = (float) width, H = (float) height, X = (float) x;
    const bool small = width < 30 || height < 30;
    // Larger buttons get a weaker gloss: a short side of 30 gives 0.94, and from 500 on the factor
    // stays at 0.5, each times gloss.
    const float e = std::max(500.0f / ((float) std::min(width, height) + 500.0f), 0.5f) * gloss;

    g.setGradientFill(juce::ColourGradient(juce::Colour(pressed ? 0x00555555u : 0x00000000u), 0.0f, H / 2.0f,
                                           juce::Colour(pressed ? 0x55FFFFFFu : 0x33FFFFFFu), 0.0f, H, false));
    // Fills the entire clip region, not just x to x + width, so a caller drawing into a larger
    // context has to clip it first.
    g.fillAll();

    const float s = bevelSplit(control, bevelPosition);
    auto& laf = control != nullptr ? control->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();
    const auto base = laf.findColour(juce::Label::textColourId);
    const auto light = base.interpolatedWith(juce::Colours::white, 0.85f);
    const auto lighter = light.interpolatedWith(juce::Colours::white, 0.5f);

    if (! flat)
    {
        // At H 100 and s 0.375 the left edge ends at 24.75 and the right one at 41.25. Their sum
        // is always 0.66 * H, so the curve's control point c is 44 for any split, or 55 on a small
        // button.
        const float a = H * s * 0.66f, b = (1.0f - s) * H * 0.66f;
        const float c = (a + b) * 2.0f / 3.0f * (small ? 1.25f : 1.0f);
        juce::Path bevel;
        bevel.startNewSubPath(X, 0.0f);
        bevel.lineTo(X, a);
        bevel.quadraticTo(X + W / 2.0f, c, X + W, b);
        bevel.lineTo(X + W, 0.0f);
        bevel.closeSubPath();
        g.setColour(lighter.withMultipliedAlpha(pressed ? 0.375f : 0.25f).withMultipliedAlpha(e));
        g.fillPath(bevel);

        const float cx = highlightCentreX(control, width);
        // A radial gradient centred 40 above the top edge; it has dropped to a quarter of its
        // strength at a radius of 180.
        g.setGradientFill(juce::ColourGradient(light.withMultipliedAlpha(outlineLevel), cx, -40.0f,
                                               light.withMultipliedAlpha(outlineLevel / 4.0f), cx, 140.0f, true));
        // The bottom line is width - 6 long and the top one starts at row 2, so smaller faces have
        // no room for the inner frame.
        if (height > 3 && width > 6)
        {
            // Each side line is split where the bevel meets it, and the two pieces share no row:
            // with ai 24 and height 100 they cover rows 3 to 24 and 25 to 97. The colour can be
            // translucent, so a row painted twice would stand out.
            const int ai = (int) a, bi = (int) b;
            g.fillRect(x + 2, 2, width - 2, 1);
            g.fillRect(x + 2, 3, 1, ai - 2);
            g.fillRect(x + 2, ai + 1, 1, height - ai - 3);
            g.fillRect(x + width - 3, 3, 1, bi - 2);
            g.fillRect(x + width - 3, bi + 1, 1, height - bi - 3);
            g.fillRect(x + 3, height - 3, width - 6, 1);
        }
    }

    // The root lifts faint outlines: level 0.25 draws the outer frame at 0.5 and the inner one at
    // 0.125. Negative levels count as 0, since their root would not be a number.
    const float outline = std::sqrt(std::max(0.0f, outlineLevel));
    g.setColour(juce::Colours::black.withMultipliedAlpha(outline));
    g.drawRect(x, 0, width, height, 1);
    g.setColour(juce::Colours::black.withMultipliedAlpha(outline / 4.0f));
    g.drawRect(x + 1, 1, width - 2, height - 2, 1);
}

void renderBevelledButtonImage(juce::Component* control, juce::Image& cache, int width, int height, float gloss,
                               float outlineLevel)
{
    // Size is the only key. After a change of gloss, outline level, text colour or the control's
    // position, the caller has to reset the cache to get a new drawing.
    if (cache.isValid() && cache.getWidth() == width && cache.getHeight() == height)
        return;
    if (width <= 0 || height <= 0)
        return;
    cache = makeImage(width, height);
    juce::Graphics g(cache);
    drawBevelledButton(g, control, 0, width, height, false, false, gloss, bevelPositionAutomatic, outlineLevel);
}

void renderBevelledButtonImageAt(juce::Image& dst, juce::Component* control, juce::Image& cache, int x, int y,
                                 int width, int height, float gloss, float outlineLevel)
{
    if (! dst.isValid())
        return;
    // A negative size means the full size of dst. Negative positions are moved to 0 below, which
    // shifts the image instead of cutting it off.
    if (width < 0)
        width = dst.getWidth();
    if (height < 0)
        height = dst.getHeight();
    x = std::max(0, x);
    y = std::max(0, y);
    renderBevelledButtonImage(control, cache, width, height, gloss, outlineLevel);
    if (cache.isValid())
        compositePremultipliedImage(dst, cache, x, y, cache.getWidth(), cache.getHeight());
}

void renderGlossImage(juce::Image& cache, juce::Colour base, int width, int height, float referenceHeight,
                      float lineAmount, float level)
{
    // As with the button cache, only the size is compared, so a new colour or level needs a cache
    // that was reset.
    if (cache.isValid() && cache.getWidth() == width && cache.getHeight() == height)
        return;
    cache = makeImage(width, height);
    const float W = (float) cache.getWidth(), H = (float) cache.getHeight();
    const float d = level;
    const float e = referenceHeight > 0.0f ? referenceHeight : H;

    juce::Graphics g(cache);
    // With e 500 and level 1 the boost is 1 + 1.2 = 2.2, so a base brightness of 0.3 becomes 0.66;
    // the minimum holds bright bases at 1.
    const float boost = (std::sqrt(e * 0.004f * 0.5f) + 1.2f) * d * d;
    const auto bright = base.withBrightness(std::min(1.0f, base.getBrightness() * boost));
    // For the same numbers the centre lies at y 60 and the base colour is reached at a radius of
    // 440.
    const float centreY = e * 0.2f - 40.0f * d * d;
    if (std::abs(e * d - centreY) > 1.0e-3f)
        g.setGradientFill(juce::ColourGradient(bright, W / 2.0f, centreY, base, W / 2.0f, e * d, true));
    else
        g.setColour(base);   // no radius: nothing to grade
    g.fillAll();

    g.setGradientFill(juce::ColourGradient(juce::Colour(0x33FFFFFFu).withMultipliedAlpha(d), W / 2.0f, 0.0f,
                                           juce::Colour(0x33000000u).withMultipliedAlpha(d), W / 2.0f, e, false));
    g.fillAll();

    // The frame belongs to the line pattern: at 0.01 or less neither is drawn.
    if (lineAmount > 0.01f)
    {
        g.setColour(base.overlaidWith(juce::Colour(0x2BADD8E6u)).withMultipliedAlpha(lineAmount));
        for (int row = 0; row < cache.getHeight(); row += 3)
            g.fillRect(0, row, cache.getWidth(), 1);
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.drawRect(0, 0, cache.getWidth(), cache.getHeight(), 1);
    }
}
