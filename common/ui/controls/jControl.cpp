/*
 * Carries a value between a listener and a cached picture. setMappedValue stores an incoming value
 * by map name and marks the control changed, and the next paint calls renderIfNeeded, which has
 * the subclass draw into renderedImage once and reuses that image until the next mark. In the
 * other direction, the mouse methods record pointer state, call the subclass's on... handlers and
 * hold an automation gesture open from press to release, while sendMappedValue passes the value to
 * the listener and refreshes the panel. Timers query the listener for values, enablement and
 * notification text. Much of this reads entries[0] unchecked, so the entry list must not become
 * empty.
 */
#include "common/ui/controls/jControl.h"

#include "common/archive/attention.h"
#include "common/archive/guiscale.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/sharedfolder.h"
#include "common/ui/controls/jBubbleMessageComponent.h"
#include "common/ui/controls/jControlPanel.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"

#include <cmath>

double applyLogTaper(double x, double k)
{
    // At k = 0 the formula would be 0 / 0, so small k means a straight line. This path is not
    // clamped: x = 1.2 comes back as 1.2.
    if (k < 0.01)
        return x;
    // With k = 2, x = 0.5 gives (e - 1) / (e^2 - 1), about 0.269; logCurve turns 0.269 back into
    // 0.5.
    return juce::jlimit(0.0, 1.0, (std::exp(k * x) - 1.0) / (std::exp(k) - 1.0));
}

int nearestEven(double v)
{
    // For example 2.5 gives 2 and 3.5 gives 4. The value must fit an int, as the cast does not
    // check.
    return (int) std::nearbyint(v);   // the default rounding mode rounds halves to even
}

jPointerState readRealPointer()
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Reads the buttons and keys as they are now, not as the last mouse event left them, so it can
    // be called outside an event.
    const auto mods = juce::ModifierKeys::getCurrentModifiersRealtime();
    return { source.getScreenPosition().roundToInt(), mods.isLeftButtonDown(), mods.isShiftDown() };
}

jControl::jControl()
{
    // The first entry exists from the start because many methods use entries[0] without a size
    // check.
    entries.emplace_back();
}

jControl::~jControl()
{
    // The bubble is held by a SafePointer, which does not delete its target, so it has to be
    // dismissed explicitly.
    dismissBubble();
    stopTimer(pollTimerId);
    stopTimer(notificationTimerId);
    stopTimer(enablementTimerId);
    stopTimer(pulseTimerId);
}

double jControl::scaleOfComponent()
{
    return getGuiScaling(this);
}

void jControl::setMapName(const juce::String& name, int index)
{
    // An index equal to the size appends one entry and a larger one is ignored, so the list grows
    // without gaps: with one entry, index 1 works and index 2 does nothing. An empty name cannot
    // clear a binding.
    if (name.isEmpty() || index < 0 || index > (int) entries.size())
        return;
    if (index == (int) entries.size())
        entries.emplace_back();
    entries[(size_t) index].mapName = name;
}

juce::String jControl::getMapName(int index) const
{
    return index >= 0 && index < (int) entries.size() ? entries[(size_t) index].mapName : juce::String();
}

void jControl::storeDouble(jControlMapEntry& e, double v, bool& redraw)
{
    // The range may run backwards (min above max), so its ends are sorted before comparing and
    // clamping.
    const double hi = juce::jmax(e.min, e.max), lo = juce::jmin(e.min, e.max);
    const bool ranged = e.min != e.max;
    redraw = true;
    if (e.value.isDouble())
    {
        const double old = (double) e.value;
        // No redraw is needed for the same number, or when old and new lie beyond the same end. On
        // a display-only control with range 0 to 1, going from 1.2 to 1.5 stores 1.5 but looks the
        // same. A subclass can still ask for the redraw.
        if (old == v || (ranged && ((old > hi && v > hi) || (old < lo && v < lo))))
            redraw = repaintsOnUnchangedValue();
    }
    // Display-only controls keep the raw number, even out of range. Equal min and max count as no
    // range, so nothing is clamped then.
    if (! isDisplayOnly() && ranged)
        v = juce::jlimit(lo, hi, v);
    e.value = v;
}

void jControl::setMappedValue(const juce::String& name, const juce::var& value)
{
    // A void value, such as an unanswered query, leaves the entries as they are.
    if (value.isVoid())
        return;
    for (auto& e : entries)
    {
        if (e.mapName != name)
            continue;
        bool redraw = false;
        // a whole number for a continuous control (an engine setting's default) is its number, not
        // an index clamped to the integer range
        if (value.isDouble() || (! e.isInteger && e.value.isDouble() && e.min != e.max && value.isInt()))
        {
            storeDouble(e, (double) value, redraw);
            if (redraw)
                markChanged();
            if (isDisplayOnly() && bubble != nullptr)
                showValueTooltip();
        }
        else if (value.isInt() || value.isInt64())
        {
            // A 64-bit integer is an integer too (it would otherwise end the update).
            const juce::int64 v = (juce::int64) value;
            const bool same = (e.value.isInt() || e.value.isInt64()) && (juce::int64) e.value == v;
            if (! same)
            {
                // Clamping happens in 64 bits before the cast, since 4294967299 would otherwise
                // wrap to 3. An entry whose range is still the default 0 to 0 stores each integer
                // as 0, so the range must be set first.
                const juce::int64 clamped = v < e.iMin ? e.iMin : (v > e.iMax ? e.iMax : v);
                e.value = (int) clamped;
                markChanged();
            }
        }
        else if (value.isString())
        {
            // The type is compared as well because the integer 5 and the text "5" have the same
            // string form.
            if (! e.value.isString() || e.value.toString() != value.toString())
            {
                e.value = value;
                markChanged();
            }
        }
        else if (value.isBool())
        {
        }
        else if (value.isUndefined() || value.isBinaryData())
        {
            e.value = value;
            markChanged();
        }
        else
        {
            return;   // objects, arrays and methods are no control values
        }
        // Runs for each matching entry even if the stored value stayed the same, so overrides must
        // not take it as proof of a change.
        valueChanged();
    }
}

// The pointer refers into the entries vector, so it is valid only until an entry is added.
const jControlMapEntry* jControl::entryForMapName(const juce::String& name) const
{
    for (const auto& e : entries)
        if (e.mapName == name)
            return &e;
    return nullptr;
}

juce::var jControl::getValueForMapName(const juce::String& name) const
{
    const auto* e = entryForMapName(name);
    return e != nullptr ? e->value : juce::var();
}

void jControl::reportToAutomation(const juce::var& v)
{
    // A type is held only between mouseDown and mouseUp, so values sent outside a press do not
    // reach the host.
    if (heldAutomationType < 0 || automationListener == nullptr)
        return;
    const auto& first = entries[0];
    double n = 0.0;
    if (v.isDouble())
        n = first.max != first.min ? ((double) v - first.min) / (first.max - first.min) : 0.0;
    else if (v.isInt() || v.isInt64())
        n = first.iMax != first.iMin ? ((double) (int) v + 0.5 - first.iMin) / (first.iMax - first.iMin) : 0.0;
    else
        n = getNormalisedValueClamped(0);   // any other kind: the clamped position
    automationListener->valueChangedByUser(heldAutomationType, (float) juce::jlimit(0.0, 1.0, n));
}

bool jControl::sendMappedValue(bool refreshOnlyAccepting, int index)
{
    if (listener == nullptr)
        return true;
    const auto name = getMapName(index);
    // The lookup goes by name, so if two entries share one, the first entry's value is sent
    // whichever index was asked for.
    const auto value = getValueForMapName(name);
    if (entryForMapName(name) != nullptr)
        reportToAutomation(value);
    // The listener may delete this control or its panel (a row rebuilt by the click).
    juce::Component::SafePointer<jControl> self(this);
    juce::Component::SafePointer<jControlPanel> panelBefore(getPanel());
    listener->say("jControl", name, value, {});
    if (self == nullptr)
        return false;
    // The panel is refreshed only if it survived the call and is still this control's parent. The
    // refresh may delete the control too, so self is tested once more for the result.
    if (panelBefore != nullptr && getPanel() == panelBefore.getComponent())
        panelBefore->refreshControls(refreshOnlyAccepting);
    return self != nullptr;
}

void jControl::refreshValue()
{
    if (listener == nullptr || entries[0].mapName.isEmpty())
        return;
    setMappedValue(entries[0].mapName, listener->query("jControl", entries[0].mapName, {}, {}));
}

void jControl::setValue(bool b)
{
    // Stores the flag directly, without range handling or a call to valueChanged.
    entries[0].value = b;
    markChanged();
}

void jControl::setEnablement(const juce::String& mapName, int requiredValue, double fade)
{
    enablementMapName = mapName;
    enablementRequiredValue = requiredValue;
    fadeCoeff = fade;
    // An empty name stops the queries but leaves the control in its present enabled and visible
    // state.
    if (mapName.isNotEmpty())
        startTimer(enablementTimerId, 333);
    else
        stopTimer(enablementTimerId);
}

void jControl::setNotificationMapName(const juce::String& mapName)
{
    notificationMapName = mapName;
    notificationText.clear();
    if (mapName.isNotEmpty())
        startTimer(notificationTimerId, 900);
    else
        stopTimer(notificationTimerId);
}

void jControl::setPollInterval(int ms)
{
    // The interval is kept because renderIfNeeded stops the poll timer and needs it for the
    // restart.
    pollIntervalMs = ms;
    if (ms != 0)
        startTimer(pollTimerId, ms);
    else
        stopTimer(pollTimerId);
}

double jControl::getNormalisedValue(int index) const
{
    const auto& e = entries[(size_t) index];
    if (e.max == e.min)
        return 0.5;
    // Not clamped: a value of 12 in a range of 0 to 10 gives 1.2. A reversed range works too: from
    // 10 down to 0, 2.5 gives 0.75.
    return ((double) e.value - e.min) / (e.max - e.min);
}

double jControl::getNormalisedValueClamped(int index) const
{
    const auto& e = entries[(size_t) index];
    if (e.max == e.min)
        return 0.5;
    const double v = juce::jlimit(juce::jmin(e.min, e.max), juce::jmax(e.min, e.max), (double) e.value);
    return (v - e.min) / (e.max - e.min);
}

// Takes the number from the caller instead of the entry, so a fractional position can be
// converted. In a range of 1 to 5, x = 4 gives 0.75.
double jControl::getNormalisedIntValue(double x, int index) const
{
    const auto& e = entries[(size_t) index];
    if (e.iMax == e.iMin)
        return 0.5;
    return (juce::jlimit((double) juce::jmin(e.iMin, e.iMax), (double) juce::jmax(e.iMin, e.iMax), x) - e.iMin)
           / (e.iMax - e.iMin);
}

double jControl::fromNormalised(double x, int index) const
{
    const auto& e = entries[(size_t) index];
    // The inverse of getNormalisedValue, also without clamping: from 20 to 220, x = 0.25 gives 70.
    return e.min + (e.max - e.min) * x;
}

double jControl::fromNormalisedInt(double x, int index) const
{
    const auto& e = entries[(size_t) index];
    return e.iMin + (e.iMax - e.iMin) * x;
}

double jControl::logCurve(double n, double k)
{
    if (k < 0.01)
        return n;
    // Undoes applyLogTaper for the same k and keeps both ends: n = 0 gives 0 and n = 1 gives 1.
    return std::log((std::exp(k) - 1.0) * n + 1.0) / k;
}

void jControl::timerCallback(int id)
{
    if (id == pollTimerId || id == enablementTimerId || id == notificationTimerId)
    {
        if (listener == nullptr)
            return;
        if (id == pollTimerId)
        {
            // Polling pauses while the left button is held, so an answer from the listener cannot
            // pull the value away during a drag.
            if (! leftButtonDown)
                pollEntries();
        }
        else if (id == enablementTimerId)
        {
            const auto answer = listener->query("jControl", enablementMapName, {}, {});
            // An answer that is not an integer leaves the enabled state alone.
            if (answer.isInt() || answer.isInt64())
            {
                const bool enable = (int) answer == enablementRequiredValue;
                if (enable != isEnabled())
                {
                    setEnabled(enable);
                    repaint();
                }
                // A fade of 0 hides the disabled control instead of dimming it. The timer keeps
                // running while it is hidden, so it can reappear.
                setVisible(enable || fadeCoeff != 0.0);
            }
        }
        else
        {
            const auto answer = listener->query("jControl", notificationMapName, {}, {});
            if (answer.isString())
            {
                notificationText = answer.toString();
                if (! isTimerRunning(pulseTimerId))
                    startTimer(pulseTimerId, 50);
            }
            else
            {
                notificationText.clear();
            }
        }
        return;
    }
    if (id == pulseTimerId)
    {
        // The repaint comes before the stop, so the tick that finds the text empty still erases
        // the last ring.
        repaint();
        if (notificationText.isEmpty())
            stopTimer(pulseTimerId);
        return;
    }
    // Ids other than the four above belong to subclasses, which must not reuse those four.
    onTimer(id);
}

void jControl::pollEntries()
{
    const auto first = entries[0].mapName;
    setMappedValue(first, listener->query("jControl", first, {}, {}));
    // Only the first two entries are polled; later ones change only when set from elsewhere.
    if (entries.size() > 1 && entries[1].mapName.isNotEmpty())
    {
        const auto second = entries[1].mapName;
        setMappedValue(second, listener->query("jControl", second, {}, {}));
    }
}

void jControl::markChanged()
{
    // Set even when a dialog covers the control: the repaint is skipped, but the next paint still
    // renders the new state.
    needsRender = true;
    if (! jpseudomodaldialog::isCoveredByDialog(this, hierarchyPath))
        repaint();
}

void jControl::markChangedUnchecked()
{
    needsRender = true;
    repaint();
}

void jControl::clearImage()
{
    faceImage = {};
    markChanged();
}

void jControl::parentHierarchyChanged()
{
    hierarchyPath = jpseudomodaldialog::getHierarchyPath(this);
    // Forces getPanel to look again, as the cached pointer would otherwise still name the former
    // parent.
    panelLookedUp = false;
}

jControlPanel* jControl::getPanel()
{
    if (! panelLookedUp)
    {
        panel = dynamic_cast<jControlPanel*>(getParentComponent());
        // Only a successful lookup is cached, so a control asked before it joins a panel finds the
        // panel later.
        panelLookedUp = panel != nullptr;
    }
    return panel;
}

jSimpleArchive* jControl::getArchive() const
{
    if (auto* p = dynamic_cast<jControlPanel*>(getParentComponent()))
        return p->getArchive();
    return getGuiArchive();
}

void jControl::resized()
{
    // At least one pixel each way keeps the image valid when the control has no size. The software
    // type keeps the pixels in ordinary memory.
    renderedImage = juce::Image(juce::Image::ARGB, juce::jmax(1, getWidth()), juce::jmax(1, getHeight()), true,
                                juce::SoftwareImageType());
    sized = true;
    markChanged();
}

void jControl::renderIfNeeded()
{
    if (! sized || ! needsRender)
        return;
    // The poll timer restarts after the render, so a full interval passes between the end of a
    // slow render and the next query.
    stopTimer(pollTimerId);
    renderImage();
    ++renderCount;
    // The brightening is baked into the cached image, so mouseEnter and mouseExit must mark the
    // control changed for it to appear and go. An emphasis of 0.2 multiplies the brightness by
    // 1.2.
    if (hoverEmphasis >= 0.01 && isMouseOver())
        multiplyImageBrightness(renderedImage, (float) (1.0 + hoverEmphasis));
    if (pollIntervalMs > 0)
        startTimer(pollTimerId, pollIntervalMs);
    // Cleared last, so a markChanged made inside renderImage does not lead to another render.
    needsRender = false;
}

void jControl::paint(juce::Graphics& g)
{
    if (! sized)
        return;
    renderIfNeeded();
    if (renderedImage.isValid())
    {
        if (! isEnabled())
            g.setOpacity((float) fadeCoeff);
        g.drawImageAt(renderedImage, 0, 0);
        paintPulse(g);
        paintOverlay(g);
    }
}

void jControl::paintPulse(juce::Graphics& g)
{
    if (notificationText.isEmpty())
    {
        pulsePhase = 0.0;
        return;
    }
    const auto now = juce::Time::currentTimeMillis();
    // The phase follows elapsed time, not the number of paints, and a full cycle takes about 1274
    // ms. The limit absorbs the first paint, where pulseTime is still 0, as well as long pauses
    // and a clock set back.
    pulsePhase += (double) juce::jlimit<juce::int64>(0, 1000, now - pulseTime) * 0.000785;
    pulseTime = now;
    if (pulsePhase >= 1.0)
        pulsePhase = 0.0;
    const double p = pulsePhase;
    // The ring thins from 13 pixels to 1 as it grows more opaque; at p = 0.5 it is 7 wide with an
    // alpha of 0.1875. Offsetting the ellipse by half the stroke keeps the inner edge in place
    // while the outer edge closes in.
    const float t = (float) ((1.0 - p) * 12.0 + 1.0);
    const float e = (float) juce::jlimit(0.0, 1.0, 1.5 * p * p);
    g.setOpacity(1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.5f * e));
    g.drawEllipse(1.5f - t / 2, 1.5f - t / 2, (float) renderedImage.getWidth() - 2 + t,
                  (float) renderedImage.getHeight() - 2 + t, t);
}

void jControl::applyColourModifiers(juce::Image& image, int width, int height) const
{
    const auto& a = attributes;
    float blend = 0.0f;
    if (a.enableNewHue)
        blend = (float) a.blendNewHue;
    else if (! (a.enableSaturation || a.enableColouredExposure || a.enableOverallExposure
                || a.enableTransparencyAdjust))
        return;
    // A modifier that is switched off is passed as 1.0 whatever number its attribute holds, and
    // without a new hue the blend stays 0.
    renderShadedImageEffect(image, 0, 0, width, height, a.newHueColour, blend,
                            a.enableSaturation ? (float) a.saturation : 1.0f,
                            a.enableColouredExposure ? (float) a.colouredExposure : 1.0f,
                            a.enableOverallExposure ? (float) a.overallExposure : 1.0f,
                            a.enableTransparencyAdjust ? (float) a.transparencyAdjustFactor : 1.0f);
}

void jControl::drawBevelledFace(juce::Image& image)
{
    renderBevelledButtonImageAt(image, this, faceImage, 0, 0, image.getWidth(), image.getHeight(), 1.0f, 1.0f);
}

juce::Image jControl::getBackgroundSnapshot()
{
    if (backgroundSnapshot.isValid())
        return backgroundSnapshot;
    for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (auto* overlay = dynamic_cast<jInvisibleComponent*>(p))
        {
            const bool wasVisible = isVisible();
            // The control hides itself while the overlay is drawn, or its own picture would end up
            // in the background. The previous visibility is restored afterwards.
            setVisible(false);
            const auto area = overlay->getLocalArea(getParentComponent(), getBounds());
            backgroundSnapshot = overlay->createComponentSnapshot(area, true, 1.0f);
            setVisible(wasVisible);
            return backgroundSnapshot;
        }
    return {};
}

double jControl::getCentreXPercent() const
{
    auto* parent = getParentComponent();
    if (parent == nullptr || parent->getWidth() < 1)
        return 50.0;
    // For example x = 30 and width 40 in a parent 200 wide give 25.
    return (getX() + getWidth() / 2.0) * 100.0 / parent->getWidth();
}

void jControl::setTypeface(juce::Typeface::Ptr tf)
{
    // A null typeface is ignored when the attributes name one, so the typeface already set stays.
    // Size, stretch and weight come from the attributes, which must be filled in first.
    if (! (tf == nullptr && attributes.typeface.isNotEmpty()))
        typeface = tf;
    fontHeight = juce::jlimit(4.0, 100.0, scaleOfComponent() * attributes.labelSize);
    fontHorizontalScale = attributes.labelSizeHorizScale;
    fontBold = attributes.boldFont;
    font = typeface != nullptr ? juce::Font(typeface) : juce::Font();
    font = font.withHeight((float) fontHeight).withHorizontalScale((float) fontHorizontalScale);
    font.setBold(fontBold);
    fontReady = true;
    fontChanged();
}

void jControl::resetState()
{
    dismissBubble();
    listener = nullptr;
    automationListener = nullptr;
    panel = nullptr;
    panelLookedUp = false;
    hovering = shiftHeld = leftButtonDown = fontReady = false;
    fadeCoeff = 0.33;
    heldAutomationType = -1;
    hoverEmphasis = 0.0;
    // With the interval at 0, the next render stops the poll timer and does not restart it.
    pollIntervalMs = 0;
    pulsePhase = 0.0;
    needsRender = tooltipsEnabled = glassyHighlight = true;
    entries.emplace_back();
}

void jControl::showNotification(const juce::String& text)
{
    showControlNotification(dialogHost, getArchive(), text);
}

// Mouse translation.

void jControl::mouseMove(const juce::MouseEvent& e)
{
    // Pointer state is recorded before the enabled test, so it stays current on a disabled control
    // too.
    shiftHeld = e.mods.isShiftDown();
    leftButtonDown = e.mods.isLeftButtonDown();
    lastMousePosition = e.getPosition();
    hovering = true;
    if (! isEnabled())
        return;
    helpShownInEvent = false;
    onMouseMove(e, leftButtonDown);
    showValueTooltip();
    helpShownInEvent = false;
}

void jControl::mouseEnter(const juce::MouseEvent& e)
{
    shiftHeld = e.mods.isShiftDown();
    leftButtonDown = e.mods.isLeftButtonDown();
    lastMousePosition = e.getPosition();
    hovering = true;
    if (! isEnabled())
        return;
    if (hoverEmphasis > 0.01)
        markChanged();
    onMouseEnter(e);
}

void jControl::mouseExit(const juce::MouseEvent& e)
{
    shiftHeld = e.mods.isShiftDown();
    hovering = false;
    if (! isEnabled())
        return;
    if (hoverEmphasis > 0.01)
        markChanged();
    onMouseExit(e);
    dismissBubble();
}

void jControl::mouseDown(const juce::MouseEvent& e)
{
    shiftHeld = e.mods.isShiftDown();
    leftButtonDown = e.mods.isLeftButtonDown();
    lastMousePosition = e.getPosition();
    if (! isEnabled())
        return;
    if (isDisplayOnly())
    {
        // The press is also handed to the parent in the parent's coordinates, so the parent can
        // react to a press on a display-only control.
        if (auto* parent = getParentComponent())
            parent->mouseDown(e.getEventRelativeTo(parent));
    }
    else if (getMappingKind() != 4)
    {
        if (e.mods.isRightButtonDown())
        {
            if (! isContextMenuOpen())
                openContextMenu(e.getPosition());
            // A right press opens no gesture and skips onMouseDown, yet its release still reaches
            // onMouseUp, so overrides must cope with a release that had no press.
            return;
        }
        if (listener != nullptr)
        {
            const auto answer = listener->query("get automation type", entries[0].mapName, {}, {});
            if (answer.isInt() || answer.isInt64())
            {
                heldAutomationType = (int) answer;
                // The gesture opens before onMouseDown, so a value sent by that handler already
                // falls inside it.
                if (heldAutomationType >= 0 && automationListener != nullptr)
                    automationListener->beginGesture(heldAutomationType);
            }
        }
    }
    onMouseDown(e);
}

void jControl::mouseDrag(const juce::MouseEvent& e)
{
    shiftHeld = e.mods.isShiftDown();
    leftButtonDown = true;
    // The old position is saved before it is overwritten, so the handler can work out the distance
    // moved.
    const auto previous = lastMousePosition;
    lastMousePosition = e.getPosition();
    if (! isEnabled())
        return;
    helpShownInEvent = false;
    onMouseDrag(e, previous);
    showValueTooltip();
    helpShownInEvent = false;
}

void jControl::mouseUp(const juce::MouseEvent& e)
{
    shiftHeld = e.mods.isShiftDown();
    leftButtonDown = false;
    if (! isEnabled())
        return;
    // Runs before the gesture ends, so a value sent on release is still reported to the host.
    onMouseUp(e);
    if (heldAutomationType >= 0)
    {
        if (automationListener != nullptr)
            automationListener->endGesture(heldAutomationType);
        heldAutomationType = -1;
    }
}

void jControl::mouseDoubleClick(const juce::MouseEvent& e)
{
    shiftHeld = e.mods.isShiftDown();
    if (isEnabled())
        onDoubleClick(e);
}

void jControl::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    shiftHeld = e.mods.isShiftDown();
    if (! isEnabled())
        return;
    // Undoes the system's reversed scrolling, so handlers see the same sign for the same wheel
    // movement: a reversed 0.1 becomes -0.1.
    const float k = w.isReversed ? -1.0f : 1.0f;
    onMouseWheel(e, w.deltaX * k, w.deltaY * k);
}

void jControl::handleCommandMessage(int commandId)
{
    // Command 1, posted with postCommandMessage, sends the first entry after the posting code has
    // returned. The result can be ignored because nothing here touches the control afterwards.
    if (commandId == 1)
        sendMappedValue(true, 0);
}
