// The filmstrip knob and rotary switch.
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/ui/controls/controls.h"
#include "common/ui/controls/readers.h"

#include <cmath>

// Shows a value as a frame of a vertical picture strip and turns drags, clicks and wheel moves
// into new values. A press starts a 10 ms timer whose ticks run dragStep(), which polls the
// pointer, updates the value and starts the timer again until the movement has died away.
// Whole-number entries keep a fractional dragPosition beside the stored value, so the picture can
// move between steps. renderImage() leaves the frame it drew in currentFrame for hitTest(), and
// readFilmstrip() builds the control from its XML element.
jControlFilmstrip::jControlFilmstrip() = default;

int jControlFilmstrip::getMappingKind()
{
    const auto& e = getEntries();
    if (e.empty())
        return 4;
    return e[0].isInteger || e[0].value.isInt() || e[0].value.isInt64() ? 1 : 0;
}

void jControlFilmstrip::valueChanged()
{
    auto& e = getEntries()[0];
    // The drag keeps its own continuous position; snapping it to each value the drag
    // stores would make a step take half the pixels.
    if (e.isInteger && ! storingDragValue && (e.value.isInt() || e.value.isInt64()))
        dragPosition = (int) e.value;
}

void jControlFilmstrip::setStrip(const juce::Image& image, int count)
{
    // juce::Image shares its pixels between copies, so the strip is cloned before
    // applyColourModifiers() recolours it; otherwise the caller's picture could change too.
    strip = image.isValid() ? cloneImage(image) : juce::Image();
    frameCount = count;
    if (strip.isValid())
        applyColourModifiers(strip, strip.getWidth(), strip.getHeight());
    markChanged();
}

void jControlFilmstrip::setBackground(const juce::Image& image, double percent)
{
    backgroundSource = image;
    backgroundPercent = percent;
    retintBackground();
}

void jControlFilmstrip::retintBackground()
{
    if (! backgroundSource.isValid())
    {
        backgroundImage = {};
        return;
    }
    // Needs the control's bounds to be set already. An 80-pixel width at 75 percent gives a
    // 60-pixel picture, which renderImage() centres.
    const int w = (int) (getWidth() * backgroundPercent * 0.01), h = (int) (getHeight() * backgroundPercent * 0.01);
    if (w < 1 || h < 1)
    {
        backgroundImage = {};
        return;
    }
    // Tinting starts from the untouched source each time, so a second colour change doesn't add to
    // the first.
    backgroundImage = backgroundSource.getWidth() == w && backgroundSource.getHeight() == h
                          ? cloneImage(backgroundSource)
                          : resampleImageToSize(backgroundSource, w, h);
    tintImageByAlpha(backgroundImage, labelColour);
    markChanged();
}

void jControlFilmstrip::setReversed(bool r)
{
    reversed = r;
    markChanged();
}

void jControlFilmstrip::renderLabels()
{
    topLabelImage = bottomLabelImage = {};
    if (getWidth() < 1 || ! fontReady)
        return;
    auto make = [this](const juce::String& text) {
        if (text.isEmpty())
            return juce::Image();
        // Text is drawn at double size and then halved: a font height of 11 gives a 22-pixel-high
        // drawing twice as wide as the control.
        const int h = (int) std::ceil(2.0 * fontHeight);
        juce::Image img(juce::Image::ARGB, 2 * getWidth(), juce::jmax(1, h), true, juce::SoftwareImageType());
        juce::Graphics g(img);
        g.setColour(labelColour);
        g.setFont(font.withHeight((float) (2.0 * fontHeight)));
        g.drawFittedText(text, 0, 0, img.getWidth(), img.getHeight(), juce::Justification::centred, 1, 0.6f);
        return scaleImageByFactor(img, 0.5);
    };
    topLabelImage = make(getAttributes().topLabel);
    bottomLabelImage = make(getAttributes().bottomLabel);
}

void jControlFilmstrip::fontChanged()
{
    renderLabels();
    retintBackground();
}

void jControlFilmstrip::renderImage()
{
    renderedImage.clear(renderedImage.getBounds());
    const int w = getWidth(), h = getHeight();
    if (backgroundImage.isValid())
        compositeImageScaled(renderedImage, backgroundImage, (w - backgroundImage.getWidth()) / 2,
                             (h - backgroundImage.getHeight()) / 2, backgroundImage.getWidth(),
                             backgroundImage.getHeight(), 0, 0, labelColour.getFloatAlpha());
    if (topLabelImage.isValid())
        compositeImageOver(renderedImage, topLabelImage, (w - topLabelImage.getWidth()) / 2, 0,
                           topLabelImage.getWidth(), topLabelImage.getHeight(), 0, 0);
    if (bottomLabelImage.isValid())
        compositeImageOver(renderedImage, bottomLabelImage, (w - bottomLabelImage.getWidth()) / 2,
                           h - bottomLabelImage.getHeight(), bottomLabelImage.getWidth(), bottomLabelImage.getHeight(),
                           0, 0);
    if (! strip.isValid() || frameCount < 1)
        return;

    const auto& e = getEntries()[0];
    double p;
    if (e.isInteger)
    {
        const double range = (double) (e.iMax - e.iMin);
        const double v =
            juce::jlimit((double) juce::jmin(e.iMin, e.iMax), (double) juce::jmax(e.iMin, e.iMax), dragPosition);
        // Two thirds of the position follow the nearest step and one third the drag itself, so the
        // knob leans towards a step without snapping fully. In a range of 0 to 4, a drag position
        // of 1.4 gives n = 1 and p = 0.167 + 0.117, about 0.283. An empty range shows the middle.
        const int n = nearestEven(v);
        p = range != 0.0 ? (n - e.iMin) / range * (2.0 / 3.0) + (v - e.iMin) / range * (1.0 / 3.0) : 0.5;
    }
    else
    {
        p = getNormalisedValueClamped(0);
    }
    p = logCurve(p, getAttributes().fLog);
    if (reversed)
        p = 1.0 - p;
    // With 31 frames, p = 0.283 gives d of about 8.5: frames 8 and 9 are mixed half and half. At p
    // = 1 both indexes are 30, so nothing past the last frame is read. Frames are found by the
    // control's height, which must therefore equal the height of one frame.
    const float d = (float) (frameCount - 1) * (float) p;
    const float f = std::floor(d);
    const int a = juce::jlimit(0, frameCount - 1, (int) f);
    const int b = juce::jlimit(0, frameCount - 1, a + 1);
    upperWeight = d - f;
    drawCrossfadedImagesOver(renderedImage, strip, strip, 1.0f - (d - f), 0, 0, w, h, 0, a * h, 0, b * h);
    currentFrame = a;
}

bool jControlFilmstrip::hitTest(int x, int y)
{
    if (! strip.isValid())
        return false;
    if (hoverEmphasis > 0.01)
        return true;
    const int sy = y + currentFrame * getHeight();
    if (x < 0 || x >= strip.getWidth() || sy < 0 || sy >= strip.getHeight())
        return false;
    return strip.getPixelAt(x, sy).getAlpha() > 160;
}

void jControlFilmstrip::onMouseDown(const juce::MouseEvent& e)
{
    if (! e.mods.isLeftButtonDown())
        return;
    dismissBubble();
    if (clickToActivate)
    {
        const auto& entry = getEntries()[0];
        int v = (int) entry.value + 1;
        // Clicking steps upwards and wraps: in a range of 0 to 3, 2 becomes 3 and 3 becomes 0.
        if (v > entry.iMax)
            v = entry.iMin;
        setMappedValue(entry.mapName, v);
        sendMappedValue(true, 0);
        showValueTooltip();
        return;
    }
    buttonHeld = true;
    dragReference = getLocalPoint(nullptr, readPointer().screenPosition);
    startTimer(dragTimerId, 10);
}

void jControlFilmstrip::onTimer(int id)
{
    if (id != dragTimerId)
        return;
    stopTimer(dragTimerId);
    dragStep();
}

void jControlFilmstrip::dragStep()
{
    if (clickToActivate)
        return;
    auto& e = getEntries()[0];
    const auto pointer = readPointer();
    const auto now = getLocalPoint(nullptr, pointer.screenPosition);
    const bool held = buttonHeld && pointer.leftButtonDown;
    if (! pointer.leftButtonDown)
        buttonHeld = false;
    const int m = getWidth() > getHeight() + 2 ? now.x - dragReference.x : dragReference.y - now.y;
    dragReference = now;
    float s = (float) m * (reversed ? -1.0f : 1.0f) * sensitivity * 0.01f;
    // Cancels the range out of the speed: at sensitivity 1 and a coefficient of 1, 10 pixels in a
    // range of 0 to 10 give 0.1 * 0.5 = 0.05, half a step, and a range of 0 to 20 also gives half
    // a step.
    if (e.isInteger)
        s *= 5.0f / (float) juce::jmax(std::abs(e.iMax - e.iMin), 1);
    if (pointer.shiftDown)
        s *= 0.05f;
    if (! held)
        s = 0.0f;
    const float h = s * (float) getAttributes().movedOnScreenCoeff;
    const float keep = 0.9f * inertia;
    // Smooths the movement of continuous values. With inertia 0.5 a held drag takes 0.6 of the new
    // step and 0.45 of the old velocity; after release only 0.2025 of it is left per tick. With
    // inertia 0 nothing carries over.
    velocity = (1.1f - inertia) * h + velocity * (held ? keep : keep * keep);

    bool send = true;
    if (e.isInteger)
    {
        // Whole values don't coast. The step goes into dragPosition, which keeps the fraction, so
        // slow moves add up: 2.4 still stores 2, 2.6 stores 3.
        velocity = 0.0f;
        const double pp = getNormalisedIntValue(dragPosition) + h;
        const double t = applyLogTaper(pp, -1.0);
        markChanged();
        dragPosition = e.iMin + t * (e.iMax - e.iMin);
        const int v = nearestEven(dragPosition);
        if (activateOnRelease)
        {
            // Only the picture follows the drag here; onMouseUp() stores and sends the value.
            pendingValue = v;
            send = false;
        }
        else if (e.value.isInt() && (int) e.value == v)
            send = false;
        else
        {
            storingDragValue = true;
            setMappedValue(e.mapName, v);
            storingDragValue = false;
        }
    }
    else
    {
        const double pp = logCurve(getNormalisedValueClamped(0), e.logCoeff) + velocity;
        const double t = applyLogTaper(pp, e.logCoeff);
        markChanged();
        setMappedValue(e.mapName, e.min + t * (e.max - e.min));
    }
    if (send)
    {
        sendMappedValue(true, 0);
        refreshTooltip();
    }

    // A held button keeps the timer going even when the pointer rests. After release at most ten
    // ticks remain, and fewer if the velocity falls under 0.001.
    if (held)
        coastTicks = 10;
    else
        --coastTicks;
    if (! held || coastTicks <= 0)
    {
        if (e.isInteger)
        {
            velocity = 0.0f;
            if (e.value.isInt())
                dragPosition = (int) e.value;
        }
        if (coastTicks <= 0 || std::abs(velocity) < 0.001f)
        {
            velocity = 0.0f;
            return;
        }
    }
    startTimer(dragTimerId, 10);
}

void jControlFilmstrip::onMouseUp(const juce::MouseEvent&)
{
    auto& e = getEntries()[0];
    if (activateOnRelease && e.isInteger && pendingValue.has_value()
        && (! e.value.isInt() || *pendingValue != (int) e.value))
    {
        setMappedValue(e.mapName, *pendingValue);
        sendMappedValue(true, 0);
        refreshTooltip();
    }
}

void jControlFilmstrip::onDoubleClick(const juce::MouseEvent&)
{
    auto& e = getEntries()[0];
    if (e.isInteger)
        return;
    // The press has already started a drag; left running, it could move the value off the centre
    // set below.
    buttonHeld = false;
    stopTimer(dragTimerId);
    setMappedValue(e.mapName, e.min + applyLogTaper(0.5, e.logCoeff) * (e.max - e.min));
    sendMappedValue(true, 0);
    showValueTooltip();
}

void jControlFilmstrip::onMouseWheel(const juce::MouseEvent&, float, float dy)
{
    auto& e = getEntries()[0];
    buttonHeld = false;
    stopTimer(dragTimerId);
    if (reversed)
        dy = -dy;
    if (e.isInteger)
    {
        // Only the direction of the wheel counts for whole values. For continuous ones the size
        // matters too: a dy of 0.5 moves the position by 0.165, or 0.025 with shift.
        const int v = (int) e.value + (dy > 0 ? 1 : (dy < 0 ? -1 : 0));
        setMappedValue(e.mapName, v);
    }
    else
    {
        const double pp = logCurve(getNormalisedValueClamped(0), e.logCoeff) + dy * (shiftHeld ? 0.05 : 0.33);
        setMappedValue(e.mapName, e.min + applyLogTaper(pp, e.logCoeff) * (e.max - e.min));
        markChanged();
    }
    sendMappedValue(true, 0);
    showValueTooltip();
}

jControl* readFilmstrip(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e)
{
    // bUseInfo1 stands in only when bBoldFont is missing. This and the colour override are written
    // into the element, so they must come before the attributes are read.
    if (e->hasAttribute("bUseInfo1") && ! e->hasAttribute("bBoldFont"))
        e->setAttribute("bBoldFont", e->getStringAttribute("bUseInfo1"));
    if (panel != nullptr)
        applyLabelColourOverride(*e, panel->labelColourOverride);
    auto* c = new jControlFilmstrip();
    applyCommonAttributes(panel, c, e);
    c->floatTooltipIsLog = e->getBoolAttribute("bFloatTooltipIsLog", true);
    c->sensitivity = juce::jlimit(0.1f, 10.0f, (float) e->getDoubleAttribute("fSensitivity", 1.0));
    c->clickToActivate = e->getBoolAttribute("bClickToActivate");
    c->activateOnRelease = e->getBoolAttribute("bActivateOnRelease");
    const double imageScaling = e->getDoubleAttribute("fImageScaling", 1.0);
    c->reversed = e->getBoolAttribute("bUseInfo3");

    const auto original = e->getStringAttribute("filmstrip_p");
    auto stripName = original;
    auto bgName = e->getStringAttribute("bg");
    int requestedWidth = 0;
    // Substitution needs both names set and an exact match. The background is replaced only if the
    // element names one.
    if (panel != nullptr && panel->substitution.from.isNotEmpty() && panel->substitution.to.isNotEmpty()
        && original == panel->substitution.from)
    {
        stripName = panel->substitution.to;
        if (original == "large trim" && archive != nullptr)
            requestedWidth = (int) (60.0 * archive->getGuiScale());
        if (panel->substitution.background.isNotEmpty() && bgName.isNotEmpty())
            bgName = panel->substitution.background;
    }
    if (bgName.isNotEmpty() && ! bgName.endsWith(".png"))
        bgName += ".png";
    juce::Image bg = archive != nullptr && bgName.isNotEmpty() ? archive->loadImage(bgName, false, (float) imageScaling)
                                                               : juce::Image();
    int count = 0, fw = 0, fh = 0;
    juce::Image img;
    if (archive != nullptr)
    {
        const auto letter = columnVariantLetter(panel, e->getIntAttribute("x"), e->getIntAttribute("cx"), true);
        img = archive->loadFilmstrip(stripName + letter + ".r.filmstrip", count, fw, fh, imageScaling, requestedWidth);
        if (! img.isValid())
            img = archive->loadFilmstrip(stripName + "_E.r.filmstrip", count, fw, fh, imageScaling, requestedWidth);
    }
    // The picture must hold every frame: 31 frames of 50 pixels need at least 1550 rows. Without
    // this check, frame offsets in renderImage() could point below the strip.
    if (! img.isValid() || count <= 0 || fw <= 0 || fh <= 0 || img.getHeight() < count * fh || img.getWidth() < fw)
        return discardControl(panel, c);

    // Bounds come first, because setBackground() sizes its picture from them and label rendering
    // gives up at zero width.
    setControlBounds(c, *e, fw, fh);
    c->setStrip(img, count);
    c->setBackground(bg, e->getDoubleAttribute("bgscale", 100.0));
    if (panel != nullptr)
    {
        c->setTypeface(
            panel->loadTypeface(e->getStringAttribute("typeface"), e->getBoolAttribute("bBoldFont"), archive));
        const int width = (int) (fw / imageScaling);
        // Widths are compared without image scaling, so 120 pixels at a scaling of 2 count as 60.
        // Of equal widths the first keeps its name, and the name is the one before substitution.
        if (width > panel->widestKnobWidth)
        {
            panel->widestKnobWidth = width;
            panel->widestKnobName = original;
        }
    }
    else
    {
        c->setTypeface(nullptr);
    }
    return c;
}
