// Buttons and decorations drawn from plain images or a recoloured SVG drawing.
#include "common/archive/imagehelpers.h"
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchive.h"
#include "common/ui/controls/controls.h"
#include "common/ui/controls/readers.h"

namespace
{
// Makes entry 0 an integer from -1000 to 1000. Only a void value is set to 0, so calling this
// again from setMomentaryValue keeps a value that is already there.
void setClickRange(jControl* c)
{
    auto& e = c->getEntries()[0];
    e.isInteger = true;
    e.iMin = -1000;
    e.iMax = 1000;
    if (e.value.isVoid())
        e.value = 0;
}

// A transparent image of the component's current size, at least 1 by 1 because a juce::Image needs
// a positive size.
juce::Image emptyOfSize(juce::Component* c)
{
    return juce::Image(juce::Image::ARGB, juce::jmax(1, c->getWidth()), juce::jmax(1, c->getHeight()), true,
                       juce::SoftwareImageType());
}
}   // namespace

jControlImageButton::jControlImageButton()
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    setClickRange(this);
}

// The button takes its size from the normal image; without one it keeps its present size and shows
// nothing. A missing down image falls back to the hover image.
void jControlImageButton::setImages(const juce::Image& normal, const juce::Image& hover, const juce::Image& down,
                                    const juce::Image& disabled)
{
    normalImage = normal.isValid() ? normal : emptyOfSize(this);
    hoverImage = hover;
    downImage = down.isValid() ? down : hover;
    disabledImage = disabled;
    usesDrawable = false;
    setSize(normalImage.getWidth(), normalImage.getHeight());
    markChanged();
}

// Switches the button to a drawing that is recoloured for each state, sized by the caller instead
// of by the artwork. Text that does not parse, or whose root is not svg, leaves no drawable, and
// renderImage then leaves the button transparent.
void jControlImageButton::setDrawable(const juce::String& svgText, juce::Colour n, juce::Colour h, juce::Colour f,
                                      int width, int height)
{
    drawable.reset();
    if (auto xml = parseBoundedXml(svgText); xml != nullptr && xml->hasTagName("svg"))
        drawable = juce::Drawable::createFromSVG(*xml);
    // Recolouring starts from black, so only the black parts of the drawing follow the state
    // colours.
    currentColour = juce::Colour(0xff000000u);
    normalColour = n;
    hoverColour = h;
    focusColour = f;
    setSize(width, height);
    usesDrawable = true;
    markChanged();
}

void jControlImageButton::setOpacity(float o)
{
    opacity = o;
    markChanged();
}
void jControlImageButton::setToggle(bool t)
{
    isToggle = t;
    markChanged();
}
void jControlImageButton::setMomentaryValue(int v)
{
    momentaryValue = v;
    setClickRange(this);
    markChanged();
}

void jControlImageButton::renderImage()
{
    renderedImage.clear(renderedImage.getBounds());
    const auto& v = getEntries()[0].value;
    // Pressed while the click flash runs and, for a toggle, as long as its value is true. A void
    // value counts as off.
    const bool down = flashing || (isToggle && ! v.isVoid() && (bool) v);
    // 2 is pressed, 1 hovered, 0 normal; pressed wins over hovered.
    const int look = down ? 2 : (hoveringButton ? 1 : 0);
    juce::Graphics g(renderedImage);
    if (usesDrawable)
    {
        if (drawable == nullptr)
            return;
        const auto colour = look == 2 ? focusColour : (look == 1 ? hoverColour : normalColour);
        // replaceColour finds shapes by the colour they have now, so currentColour must follow
        // each change. If it stayed black, the second replacement would find nothing left to
        // recolour.
        drawable->replaceColour(currentColour, colour);
        currentColour = colour;
        // Drawn at full strength into its own image first; the opacity is then applied once to the
        // finished picture.
        auto img = emptyOfSize(this);
        {
            juce::Graphics dg(img);
            drawable->drawWithin(dg, img.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        }
        g.setOpacity(opacity);
        g.drawImageAt(img, 0, 0);
        return;
    }
    const auto& img = look == 2 ? downImage : (look == 1 ? hoverImage : normalImage);
    g.setOpacity(opacity);
    if (img.isValid())
        g.drawImage(img, getLocalBounds().toFloat());
    // The disabled image is laid over the normal look and does not replace it.
    if (! isEnabled() && disabledImage.isValid())
        g.drawImage(disabledImage, getLocalBounds().toFloat());
}

void jControlImageButton::onMouseMove(const juce::MouseEvent&, bool)
{
    // Only a mapped button reacts to the mouse. The flag test keeps further moves inside the
    // button from asking for a redraw each time.
    if (getMapName(0).isNotEmpty() && ! hoveringButton)
    {
        hoveringButton = true;
        markChanged();
    }
}

void jControlImageButton::onMouseExit(const juce::MouseEvent&)
{
    if (getMapName(0).isNotEmpty())
    {
        hoveringButton = false;
        markChanged();
    }
}

// Changes the value at once but does not send it: the press look is shown for 250 ms and onTimer
// sends the value when it ends. A toggle inverts its value, with void counting as off; any other
// button takes momentaryValue.
void jControlImageButton::onMouseDown(const juce::MouseEvent&)
{
    if (getMapName(0).isEmpty())
        return;
    auto& e = getEntries()[0];
    if (isToggle)
        e.value = ! (! e.value.isVoid() && (bool) e.value);
    else
        e.value = momentaryValue;
    flashing = true;
    markChanged();
    startTimer(flashTimerId, 250);
}

void jControlImageButton::onTimer(int id)
{
    if (id != flashTimerId)
        return;
    // The timer repeats until stopped, so without this the value would be sent again every 250 ms.
    stopTimer(flashTimerId);
    flashing = false;
    markChanged();
    sendMappedValue(true, 0);
}

jControl* readImageButton(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e)
{
    auto* c = new jControlImageButton();
    applyCommonAttributes(panel, c, e);
    // bgscale is a percentage: 50 gives a factor of 0.5, and a missing attribute gives 1.
    const float scale = (float) (e->getDoubleAttribute("bgscale", 100.0) * 0.01);
    const auto bg = e->getStringAttribute("bg");
    // Without an archive each image is invalid, and setImages applies its fallbacks.
    auto load = [&](const char* attr) {
        return archive != nullptr ? archive->loadImage(e->getStringAttribute(attr), false, scale) : juce::Image();
    };
    // The file extension of bg picks the mode. Only the SVG form reads its size from cx and cy;
    // images bring their own.
    if (bg.endsWithIgnoreCase(".svg"))
        c->setDrawable(archive != nullptr ? archive->loadText(bg) : juce::String(),
                       readSkinColour(e->getStringAttribute("svgNormalColour")),
                       readSkinColour(e->getStringAttribute("svgHoverColour")),
                       readSkinColour(e->getStringAttribute("svgFocusColour")), e->getIntAttribute("cx"),
                       e->getIntAttribute("cy"));
    else
        c->setImages(load("bg"), load("bgHover"), load("bgFocused"), load("bgDisabled"));
    c->setOpacity((float) e->getDoubleAttribute("fAmount", 1.0));
    c->setMomentaryValue(e->getIntAttribute("iMomentaryButtonValue", 1));
    c->setToggle(e->getBoolAttribute("bToggle", false));
    c->setTopLeftPosition(e->getIntAttribute("x"), e->getIntAttribute("y"));
    return c;
}

// jControlDecoration

jControlDecoration::jControlDecoration()
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    setClickRange(this);
}

void jControlDecoration::setImage(const juce::Image& i)
{
    // An unusable image is replaced by a transparent one of the current size, so hitTest still has
    // pixels to look up.
    image = i.isValid() && i.getWidth() > 0 ? i : emptyOfSize(this);
    setSize(image.getWidth(), image.getHeight());
    markChanged();
}

void jControlDecoration::setOpacity(float o)
{
    opacity = o;
    markChanged();
}
void jControlDecoration::setMomentaryValue(int v)
{
    clickValue = v;
    setClickRange(this);
}

void jControlDecoration::renderImage()
{
    // The inner block ends the Graphics object before scaleImageRGB changes the same pixels
    // directly.
    renderedImage.clear(renderedImage.getBounds());
    {
        juce::Graphics g(renderedImage);
        g.setOpacity(opacity);
        if (image.isValid())
            g.drawImageAt(image, 0, 0);
    }
    // Brightens by a quarter on hover and by half during the click flash, which wins when both
    // apply. An unmapped decoration keeps its plain look.
    if (getMapName(0).isNotEmpty() && (hoveringDecoration || flashing))
        scaleImageRGB(renderedImage, flashing ? 1.5f : 1.25f);
}

// Decides whether the mouse counts as being over this control. With hitAnywhere the full bounds
// count; otherwise only pixels with alpha above 160 of 255 do, so clicks on see-through parts
// reach whatever lies below.
bool jControlDecoration::hitTest(int x, int y)
{
    if (hitAnywhere)
        return true;
    if (! image.isValid() || x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
        return false;
    return image.getPixelAt(x, y).getAlpha() > 160;
}

void jControlDecoration::onMouseMove(const juce::MouseEvent&, bool)
{
    if (getMapName(0).isNotEmpty() && ! hoveringDecoration)
    {
        hoveringDecoration = true;
        markChanged();
    }
}

void jControlDecoration::onMouseExit(const juce::MouseEvent&)
{
    if (getMapName(0).isNotEmpty())
    {
        hoveringDecoration = false;
        markChanged();
    }
}

// Starts only the flash; the value is neither set nor sent until onTimer ends it 250 ms later.
void jControlDecoration::onMouseDown(const juce::MouseEvent&)
{
    if (getMapName(0).isEmpty())
        return;
    flashing = true;
    markChanged();
    startTimer(jControlImageButton::flashTimerId, 250);
}

void jControlDecoration::onTimer(int id)
{
    if (id != jControlImageButton::flashTimerId)
        return;
    stopTimer(id);
    flashing = false;
    // The value must be in the entry before sendMappedValue sends it.
    setMappedValue(getMapName(0), clickValue);
    markChanged();
    sendMappedValue(true, 0);
}

jControl* readDecoration(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e)
{
    auto* c = new jControlDecoration();
    applyCommonAttributes(panel, c, e);
    const float scale = (float) (e->getDoubleAttribute("bgscale", 100.0) * 0.01);
    c->setImage(archive != nullptr ? archive->loadImage(e->getStringAttribute("bg"), false, scale) : juce::Image());
    c->setOpacity((float) e->getDoubleAttribute("fAmount", 1.0));
    c->setMomentaryValue(e->getIntAttribute("iMomentaryButtonValue", 1));
    // Defaults to true, so the skin must turn it off to get the per-pixel hit test.
    c->hitAnywhere = e->getBoolAttribute("bUseInfo1", true);
    c->setTopLeftPosition(e->getIntAttribute("x"), e->getIntAttribute("y"));
    return c;
}
