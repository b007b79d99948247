// The filmstrip button and the text button, with their four button types.
#include "common/archive/guiscale.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/ui/controls/controls.h"
#include "common/ui/controls/readers.h"
#include <utility>

namespace
{
// Two kinds of button share one base that handles presses, while each draws its own look. Toggle,
// group and state reflection buttons send straight from the mouse press. A momentary press is
// drawn first: renderImage ends in afterRender, which posts a message, whose handler sends the
// value and starts the timer that releases the button. A drawing class must therefore call
// afterRender, or momentary presses are never sent. The readers choose the type from the skin
// element and store the value a momentary press sends.
void setIntegerRange(jControl* c)
{
    auto& e = c->getEntries()[0];
    e.isInteger = true;
    e.iMin = -1000;
    e.iMax = 1000;
    if (! e.value.isInt())
        e.value = 0;
}

// An explicit label wins and is passed on unchecked. Without one, bToggle counts as true when
// absent, so an element with none of these attributes is a toggle; bUseInfo3 matters only when
// bToggle is false.
juce::String buttonTypeText(const juce::XmlElement& e)
{
    const auto t = e.getStringAttribute("cTopLabel");
    if (t.isNotEmpty())
        return t;
    if (e.getBoolAttribute("bToggle", true))
        return "Toggle";
    return e.getBoolAttribute("bUseInfo3") ? "Group button" : "Momentary";
}
}   // namespace

jControlButtonBase::jControlButtonBase()
{
    setIntegerRange(this);
}

// Matches the text exactly, so at most one flag is set. With an unknown text none is, and
// onMouseDown then ignores clicks.
void jControlButtonBase::setButtonType(const juce::String& type)
{
    state.isToggle = type == "Toggle";
    state.isMomentary = type == "Momentary";
    state.isGroup = type == "Group button";
    state.isStateReflection = type == "State reflection";
    auto& e = getEntries()[0];
    if (state.isMomentary)
    {
        state.momentaryPressed = false;
        e.value = 0;
        setPollInterval(0);
    }
    else if (state.isGroup)
    {
        e.value = 0;
        setPollInterval(250);
    }
    else if (state.isStateReflection)
    {
        e.value = 0;
        setPollInterval(125);
    }
    else
    {
        // A toggle keeps its entry value, unlike the other three types, which start at 0.
        stopTimer(releaseTimerId);
    }
}

void jControlButtonBase::setMomentaryValue(int v)
{
    state.momentaryValue = v;
    setIntegerRange(this);
}

int jControlButtonBase::getMappingKind()
{
    if (state.isToggle)
        return 3;
    if (state.isMomentary || state.isGroup)
        return 2;
    return 4;
}

void jControlButtonBase::onMouseEnter(const juce::MouseEvent&)
{
    hovering = true;
    markChanged();
}

void jControlButtonBase::onMouseExit(const juce::MouseEvent&)
{
    hovering = false;
    markChanged();
}

// A momentary button goes by its own flag, so it looks pressed even if its value is 0. For the
// others a text or empty value is off, and numbers are cut to whole ones: -1 is on, 0.5 is off.
bool jControlButtonBase::isOn()
{
    if (state.isMomentary)
        return state.momentaryPressed;
    const auto& v = getEntries()[0].value;
    return v.isInt() || v.isInt64() || v.isDouble() || v.isBool() ? (int) v != 0 : false;
}

// Returns false when the send did; this object is not touched after that, and callers with more to
// do return at once.
bool jControlButtonBase::sendButton(bool flag)
{
    if (! sendMappedValue(flag, 0))
        return false;
    state.sendAfterPaint = false;
    refreshTooltip();
    return true;
}

void jControlButtonBase::onMouseDown(const juce::MouseEvent& ev)
{
    if (! ev.mods.isLeftButtonDown())
        return;
    auto& e = getEntries()[0];
    if (state.isToggle)
    {
        // Any value other than 0 counts as on and goes to 0.
        e.value = (int) e.value == 0 ? 1 : 0;
        if (! sendButton(state.refreshFlag))
            return;
    }
    else if (state.isMomentary)
    {
        state.momentaryPressed = true;
        e.value = state.momentaryValue;
        // Counted because several presses may share a single paint; handleCommandMessage makes up
        // for them.
        ++state.pendingPresses;
        dismissBubble();
        state.sendAfterPaint = true;
    }
    else if (state.isGroup)
    {
        // A click never switches a group button off; clicking one that is on sends 1 again.
        e.value = 1;
        if (! sendButton(true))
            return;
    }
    else if (state.isStateReflection)
    {
        // The value is sent as it stands; a click does not change it.
        if (! sendButton(true))
            return;
    }
    else
    {
        return;
    }
    markChanged();
}

void jControlButtonBase::afterRender()
{
    if (state.sendAfterPaint)
    {
        // Cleared first so that one press posts one message. Posting lets the paint finish before
        // the listener is called.
        state.sendAfterPaint = false;
        postCommandMessage(releaseTimerId);
    }
}

// releaseTimerId serves both as the id of this message and as that of the release timer.
void jControlButtonBase::handleCommandMessage(int id)
{
    if (id != releaseTimerId)
    {
        jControl::handleCommandMessage(id);
        return;
    }
    if (! state.isMomentary)
    {
        sendButton(state.refreshFlag);
        return;
    }
    // Every press is sent with the pressed value: a second press made before the first was drawn
    // adds no second paint, and a release that came before the paint has cleared the value.
    const int presses = juce::jmax(1, std::exchange(state.pendingPresses, 0));
    // Two presses before one paint leave a count of 2 and one message, and so two sends. The count
    // is zeroed before sending, so presses that arrive later are counted afresh.
    for (int i = 0; i < presses; ++i)
    {
        getEntries()[0].value = state.momentaryValue;
        if (! sendButton(state.refreshFlag))
            return;
    }
    // Started after the last send, so the button stays down for 125 ms beyond it.
    startTimer(releaseTimerId, 125);
}

void jControlButtonBase::onTimer(int id)
{
    if (id != releaseTimerId)
        return;
    stopTimer(releaseTimerId);
    if (state.pendingPresses > 0)
        return;   // pressed again meanwhile: released after that press is sent
    // The release is local: the value returns to 0 and the button is redrawn, but nothing is sent.
    state.momentaryPressed = false;
    getEntries()[0].value = 0;
    markChanged();
}

// jControlButton

jControlButton::jControlButton()
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void jControlButton::setImage(const juce::Image& s, int count, const juce::String& typeText)
{
    // Cloned because applyColourModifiers changes the pixels in place, and the caller's image may
    // be shared.
    strip = s.isValid() ? cloneImage(s) : juce::Image();
    frameCount = count;
    setButtonType(typeText);
    if (strip.isValid())
        applyColourModifiers(strip, strip.getWidth(), strip.getHeight());
    markChanged();
}

void jControlButton::renderImage()
{
    renderedImage.clear(renderedImage.getBounds());
    if (! strip.isValid() || frameCount < 1)
        return;
    int frame;
    // The last frame is "on", and a hover frame exists only in strips of three. With frames 20
    // high, a three-frame strip is read from y = 0, 20 or 40 for off, hover and on; a two-frame
    // strip shows frame 0 while hovering.
    if (isOn())
        frame = frameCount - 1;
    else
        frame = hovering && frameCount == 3 ? 1 : 0;
    compositeImageOver(renderedImage, strip, 0, 0, getWidth(), getHeight(), 0, frame * getHeight());
    // Kept for hitTest, which has to look at the frame the user sees.
    drawnFrame = frame;
    afterRender();
}

bool jControlButton::hitTest(int x, int y)
{
    if (hitAnywhere)
        return true;
    if (! strip.isValid())
        return false;
    // Maps the point into the strip: y = 5 in frame 2 of a 20 high button is row 45. Only pixels
    // with alpha above 160 take the click, so faint edges and shadows do not.
    const int sy = y + drawnFrame * getHeight();
    if (x < 0 || x >= strip.getWidth() || sy < 0 || sy >= strip.getHeight())
        return false;
    return strip.getPixelAt(x, sy).getAlpha() > 160;
}

jControl* readButton(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e)
{
    auto* c = new jControlButton();
    applyCommonAttributes(panel, c, e);
    const auto base = e->getStringAttribute("filmstrip_p");
    const auto letter = columnVariantLetter(panel, e->getIntAttribute("x"), e->getIntAttribute("cx"), false);
    auto name = base + letter + ".b.filmstrip";
    if (archive != nullptr && ! archive->exists(name))
        for (const char* l : { "_A", "_B", "_C", "_D", "_E", "_F", "_G", "_H", "_I" })
        {
            // Tries the other column letters and keeps the first that exists: with letter "_C",
            // "knob_C.b.filmstrip" is followed by "knob_A.b.filmstrip" and so on. The last
            // argument makes the match ignore case.
            const auto other = name.replace(letter + ".b", juce::String(l) + ".b", true);
            if (archive->exists(other))
            {
                name = other;
                break;
            }
        }
    int count = 0, fw = 0, fh = 0;
    juce::Image img;
    if (archive != nullptr)
    {
        img = archive->loadFilmstrip(name, count, fw, fh, 1.0);
        // Also covers a strip that exists but does not load, for which the search above is
        // skipped.
        if (! img.isValid())
            img = archive->loadFilmstrip(base + "_E.b.filmstrip", count, fw, fh, 1.0);
    }
    // The strip must really hold its frames: 3 frames of height 20 need 60 rows. Otherwise drawing
    // would run past the image, so the control is dropped.
    if (! img.isValid() || count <= 0 || fw <= 0 || fh <= 0 || img.getHeight() < count * fh || img.getWidth() < fw)
        return discardControl(panel, c);
    c->setImage(img, count, buttonTypeText(*e));
    c->setMomentaryValue(e->getIntAttribute("iMomentaryButtonValue", 1));
    c->state.refreshFlag = e->getBoolAttribute("bForceSiblingRefresh");
    c->hitAnywhere = e->getBoolAttribute("bUseInfo1");
    setControlBounds(c, *e, fw, fh);
    return c;
}

// jControlButtonText

jControlButtonText::jControlButtonText() = default;

void jControlButtonText::setFrameStyle(float thickness, float corner)
{
    frameThickness = thickness;
    cornerSize = corner;
    normalImage = hoverImage = downImage = {};
    markChanged();
}

// Text, font and colour are baked into the three cached images, so they are emptied and redrawn at
// the next paint.
void jControlButtonText::propertiesChanged()
{
    normalImage = hoverImage = downImage = {};
    markChanged();
}

void jControlButtonText::renderImage()
{
    const int w = getWidth(), h = getHeight();
    renderedImage.clear(renderedImage.getBounds());
    if (w < 1 || h < 1)
        return;
    // normalImage stands for all three: if it is missing or has another size, the others are
    // remade with it.
    if (! normalImage.isValid() || normalImage.getWidth() != w || normalImage.getHeight() != h)
    {
        normalImage = juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics g(normalImage);
            g.setColour(tpColour);
            g.setFont(tpFont);
            g.drawFittedText(tpText, 0, 0, w, h, juce::Justification::centred, 1, 0.5f);
            const float gs = (float) getGuiScale();
            const float t = frameThickness * gs;
            // The stroke is centred on its outline, so the rectangle is inset by half of it.
            // Thickness 2 at scale 1.5 gives t = 3 and an inset of 1.5, and the frame covers
            // exactly the outer 3 pixels.
            g.drawRoundedRectangle(t / 2, t / 2, (float) w - t, (float) h - t, cornerSize * gs, t);
        }
        hoverImage = cloneImage(normalImage);
        multiplyImageSaturation(hoverImage, 1.5f);
        exposeImage(hoverImage, 0.3f);
        lightenImage(hoverImage, 0.2f);
        // Built from the hover image, so its changes come on top of those; the order of these
        // steps matters.
        downImage = cloneImage(hoverImage);
        multiplyImageSaturation(downImage, 1.5f);
        exposeImage(downImage, 0.2f);
    }
    const auto& img = isOn() ? downImage : (hovering ? hoverImage : normalImage);
    compositeImageOver(renderedImage, img, 0, 0, w, h, 0, 0);
    afterRender();
}

jControl* readButtonText(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e)
{
    auto* c = new jControlButtonText();
    applyCommonAttributes(panel, c, e);
    c->setBounds(e->getIntAttribute("x"), e->getIntAttribute("y"), e->getIntAttribute("cx", 64),
                 e->getIntAttribute("cy", 24));
    c->setButtonType(buttonTypeText(*e));
    c->setMomentaryValue(e->getIntAttribute("iMomentaryButtonValue", 1));
    c->state.refreshFlag = e->getBoolAttribute("bForceSiblingRefresh");
    c->setFrameStyle((float) e->getDoubleAttribute("fAmount", 2.0), (float) e->getDoubleAttribute("fAmount2", 5.0));
    juce::Typeface::Ptr tf;
    if (panel != nullptr)
        tf = panel->loadTypeface(e->getStringAttribute("typeface"), e->getBoolAttribute("bUseInfo1"), archive);
    const double scale = archive != nullptr ? archive->getGuiScale() : 1.0;
    // The caption comes from cBottomLabel, since cTopLabel already holds the button type.
    c->setTextProperties(e->getStringAttribute("cBottomLabel", "Text Button"),
                         e->getDoubleAttribute("fLabelSize", 12.0),
                         readSkinColour(e->getStringAttribute("colLabel", "0xff000000")), tf,
                         e->getDoubleAttribute("fLabelSizeHorizScale", 1.0), scale);
    return c;
}
