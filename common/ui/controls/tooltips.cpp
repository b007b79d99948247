// Value tooltips and bubble messages of the skinned controls.
#include "common/archive/guiscale.h"
#include "common/ui/controls/jBubbleMessageComponent.h"
#include "common/ui/controls/jControl.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace
{
juce::Colour tooltipTextColour(juce::Component* c)
{
    return c->getLookAndFeel().findColour(juce::TooltipWindow::textColourId);
}

// Formats one double through a printf-style format taken from a skin. Only one
// floating-point conversion (flags, width and precision allowed) is given the
// value; "%%" is a percent sign; any other conversion is written as it stands,
// so a skin text can never make the formatter read arguments it was not given.
juce::String formatSkinDouble(const juce::String& format, double value)
{
    juce::String out;
    bool used = false;
    const auto text = format.toStdString();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            out += juce::String::charToString((juce::juce_wchar)(unsigned char) text[i]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%')
        {
            out += "%";
            ++i;
            continue;
        }
        // Walks over flags, width and precision to the conversion letter. For "%.1f dB" j stops at
        // the "f", "%.1f" is formatted, and the loop goes on at the space; 3.14159 gives "3.1 dB".
        size_t j = i + 1;
        while (j < text.size() && std::strchr("-+ #0", text[j]) != nullptr)
            ++j;
        // The digit loops stop a few characters after the percent sign, and snprintf cuts its
        // output to the buffer, so a huge width cannot write past it.
        while (j < text.size() && std::isdigit((unsigned char) text[j]) && j - i < 6)
            ++j;
        if (j < text.size() && text[j] == '.')
        {
            ++j;
            while (j < text.size() && std::isdigit((unsigned char) text[j]) && j - i < 9)
                ++j;
        }
        if (! used && j < text.size() && std::strchr("fFeEgG", text[j]) != nullptr)
        {
            char buffer[512];
            const auto format = text.substr(i, j - i + 1);
            std::snprintf(buffer, sizeof(buffer), format.c_str(), value);
            out += juce::String(buffer);
            used = true;
            // Leaves i on the conversion letter, which the loop's own increment then steps over.
            i = j;
            continue;
        }
        // Only the percent sign is written here and the letters after it follow as plain text, so
        // "%d" or a second "%f" appears unchanged.
        out += "%";
    }
    return juce::String(juce::CharPointer_UTF8(out.toRawUTF8()));
}

// The first floating-point conversion of a skin's format ("%.1f" of "%.1f dB"), or "".
juce::String firstConversion(const juce::String& format)
{
    // Passes over "%%" and other conversions: "50%% %d %.2f" gives "%.2f".
    for (int i = format.indexOfChar('%'); i >= 0; i = format.indexOfChar(i + 1, '%'))
    {
        if (format[i + 1] == '%')
        {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < format.length() && juce::String("-+ #0.0123456789").containsChar(format[j]) && j - i < 9)
            ++j;
        if (juce::String("fFeEgG").containsChar(format[j]))
            return format.substring(i, j + 1);
    }
    return {};
}
}   // namespace

// jBubbleMessageComponent

jBubbleMessageComponent::jBubbleMessageComponent(juce::Component* p)
    : createdAt(juce::Time::currentTimeMillis()), parent(p)
{
    // Mouse events pass through, so a bubble lying over its control does not take the hover away
    // from it.
    setInterceptsMouseClicks(false, false);
    setAlwaysOnTop(true);
    // Starts invisible although it is already a child of the parent; step raises the alpha and
    // stops the timer.
    setAlpha(0.0f);
    if (parent != nullptr)
        parent->addAndMakeVisible(this);
    startTimer(100);
}

// Stores the text and anchor, of which only the position is used. The delay counts from the
// bubble's creation, not from this call. A bubble already placed is laid out again at once, so it
// follows a changing value; otherwise step does the first layout.
void jBubbleMessageComponent::showAt(juce::Rectangle<int> anchor, const juce::AttributedString& t, int, int delay,
                                     int place)
{
    text = t;
    anchorX = anchor.getX();
    anchorY = anchor.getY();
    delayMs = delay;
    placement = place;
    if (positioned)
        layoutAndPlace();
}

void jBubbleMessageComponent::showText(const juce::String& t, int x, int y, int place)
{
    juce::AttributedString s;
    s.append(t, juce::Font(13.0f * (float) getGuiScaling(parent)), tooltipTextColour(this));
    // Shifts 0 and 1 to the placements 1, left of the anchor, and 2, right of it.
    showAt({ x, y, 0, 0 }, s, 0, 100, place + 1);
}

// Skips the delay, and the larger ramp step takes the bubble from invisible to full alpha in one
// go.
void jBubbleMessageComponent::showNow()
{
    showNowFlag = true;
    step();
}

// Measures the text, works out a place from the anchor alone, then looks for a better one around
// the owner if setNeighbours has named it. The anchor's place remains if no candidate fits.
void jBubbleMessageComponent::layoutAndPlace()
{
    const float scale = (float) getGuiScaling(parent);
    layout.createLayout(text, 256.0f * scale);
    textWidth = (int) std::ceil(layout.getWidth());
    textHeight = (int) std::ceil(layout.getHeight());
    // Twice the offset of 10 and 7 at which paint draws the text, so a text of 100 by 20 gets a
    // bubble of 120 by 34.
    bubbleWidth = textWidth + 20;
    bubbleHeight = textHeight + 14;
    // A bubble centred on its anchor would stick out above the parent if the anchor were less than
    // half its height down. Placement 3 stands above its anchor and is limited by y alone.
    if (placement != 3)
        anchorY = juce::jmax(anchorY, bubbleHeight / 2);
    int x;
    const int parentWidth = parent != nullptr ? parent->getWidth() : 0;
    // Placement 1 ends at the anchor, 3 is centred on it and 2 begins there. In a parent 400 wide,
    // a bubble 120 wide with its anchor at 300 would end at 420, so placement 2 moves it to 275.
    if (placement == 1)
        x = juce::jmax(5, anchorX - bubbleWidth);
    else if (placement == 3)
        x = juce::jlimit(5, juce::jmax(5, parentWidth - bubbleWidth - 5), anchorX - bubbleWidth / 2);
    else
        x = anchorX + bubbleWidth >= parentWidth ? parentWidth - bubbleWidth - 5 : anchorX;
    // centred on the anchor (the control's middle), inside the parent: from the anchor down it
    // covered the caption of the control beside it; 3 stands on the anchor, above it
    const int parentHeight = parent != nullptr ? parent->getHeight() : anchorY + bubbleHeight;
    // The inner jmax keeps the upper limit from falling below 0 when the bubble is taller than the
    // parent.
    const int y = juce::jlimit(0, juce::jmax(0, parentHeight - bubbleHeight),
                               placement == 3 ? anchorY - bubbleHeight : anchorY - bubbleHeight / 2);
    juce::Rectangle<int> place(x, y, bubbleWidth, bubbleHeight);
    if (! ownerBox.isEmpty() && parent != nullptr)
    {
        // beside (the side asked first), above, below: the first that covers no other control
        const auto area = parent->getLocalBounds();
        const int midY = ownerBox.getCentreY() - bubbleHeight / 2, midX = ownerBox.getCentreX() - bubbleWidth / 2;
        const juce::Rectangle<int> right(ownerBox.getRight() + 16, midY, bubbleWidth, bubbleHeight),
            left(ownerBox.getX() - 16 - bubbleWidth, midY, bubbleWidth, bubbleHeight),
            above(midX, ownerBox.getY() - 6 - bubbleHeight, bubbleWidth, bubbleHeight),
            below(midX, ownerBox.getBottom() + 6, bubbleWidth, bubbleHeight);
        const juce::Rectangle<int> overFace(midX, faceBox.getY() - 6 - bubbleHeight, bubbleWidth, bubbleHeight),
            underFace(midX, faceBox.getBottom() + 6, bubbleWidth, bubbleHeight);
        // Order is preference: the side asked for, the other side, above and below the owner, then
        // over and under the face. The four sides of each block come last.
        std::vector<juce::Rectangle<int>> candidates = {
            placement == 1 ? left : right, placement == 1 ? right : left, above, below, overFace, underFace
        };
        for (const auto& b : blocks)
            for (const auto& c : { juce::Rectangle<int>(midX, b.getY() - 6 - bubbleHeight, bubbleWidth, bubbleHeight),
                                   juce::Rectangle<int>(midX, b.getBottom() + 6, bubbleWidth, bubbleHeight),
                                   juce::Rectangle<int>(b.getRight() + 6, midY, bubbleWidth, bubbleHeight),
                                   juce::Rectangle<int>(b.getX() - 6 - bubbleWidth, midY, bubbleWidth, bubbleHeight) })
                candidates.push_back(c);
        for (auto c : candidates)
        {
            // Moving a candidate inside the parent can push it onto the owner, hence the test
            // after it. With an owner from 350 to 390 in a parent 400 wide, a bubble 120 wide on
            // the right is pushed back to 280 and rejected, and the left one at 214 is tried next.
            c = c.constrainedWithin(area);
            if (c.intersects(ownerBox))
                continue;
            bool covers = false;
            for (const auto& n : neighbours)
                covers = covers || c.intersects(n);
            if (! covers)
            {
                place = c;
                break;
            }
        }
    }
    setBounds(place);
    // From now on showAt and setNeighbours lay the bubble out again straight away.
    positioned = true;
    repaint();
}

// Gives the boxes the bubble should keep clear of, in the parent's coordinates. An empty face
// falls back to the owner's box.
void jBubbleMessageComponent::setNeighbours(juce::Rectangle<int> owner, std::vector<juce::Rectangle<int>> others,
                                            juce::Rectangle<int> face)
{
    ownerBox = owner;
    faceBox = face.isEmpty() ? owner : face;
    neighbours = std::move(others);
    if (positioned)
        layoutAndPlace();
}

// Advances the fade by one step once the delay has passed. A negative delay holds the bubble back
// until showNow. With ramp at 0, normal steps of 0.5 need two calls to reach full alpha.
void jBubbleMessageComponent::step()
{
    if (! showNowFlag && (delayMs < 0 || juce::Time::currentTimeMillis() - createdAt < delayMs))
        return;
    if (! positioned)
        layoutAndPlace();
    ramp += showNowFlag ? 5.0f : 0.5f;
    setAlpha(juce::jlimit(0.0f, 1.0f, ramp));
    if (ramp >= 1.0f)
        stopTimer();
}

void jBubbleMessageComponent::paint(juce::Graphics& g)
{
    g.setOpacity(0.95f);
    g.setColour(getLookAndFeel().findColour(juce::TooltipWindow::backgroundColourId).withMultipliedAlpha(0.95f));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 5.0f);
    layout.draw(g, { 10.0f, 7.0f, (float) textWidth, (float) bubbleHeight });
}

// The parent shows the bubble but does not own it, as JUCE parents do not delete their children;
// dismissBubbleMessage is the matching way to dispose of it.
jBubbleMessageComponent* showBubbleMessage(const juce::String& text, int x, int y, juce::Component* parent,
                                           bool placementRight)
{
    auto* b = new jBubbleMessageComponent(parent);
    b->showText(text, x, y, placementRight ? 1 : 0);
    return b;
}

// The cast makes this do nothing for null or for a component of another type.
void dismissBubbleMessage(juce::Component* component)
{
    if (dynamic_cast<jBubbleMessageComponent*>(component) != nullptr)
        delete component;
}

// Climbs from the component itself to the nearest one carrying the QEVTLW property, or to the
// outermost ancestor if none has it. The result is null only for a null argument.
juce::Component* findTopLevelPanel(juce::Component* component)
{
    if (component == nullptr)
        return nullptr;
    juce::Component* outermost = component;
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
    {
        if (c->getProperties().contains("QEVTLW"))
            return c;
        outermost = c;
    }
    return outermost;
}

ScopedMouseExitEnforcer::ScopedMouseExitEnforcer(juce::Component* c, std::function<void()> cb)
    : control(c), callback(std::move(cb))
{
    startTimer(30);
}

void ScopedMouseExitEnforcer::timerCallback()
{
    // Children count as part of the control, and a held button keeps the watch going while a drag
    // leaves its area.
    if (control != nullptr && (control->isMouseOver(true) || control->isMouseButtonDown(true)))
        return;
    // Stopped before the callback, so one exit is reported once.
    stopTimer();
    if (callback)
        callback();
}

// jControl's tooltip operations

jBubbleMessageComponent* jControl::getBubble() const
{
    return dynamic_cast<jBubbleMessageComponent*>(bubble.getComponent());
}

void jControl::dismissBubble()
{
    if (auto* b = bubble.getComponent())
        delete b;
    bubble = nullptr;
}

// Maps the normalised value onto the tooltip range, or onto min and max if tipMin equals tipMax.
// With a range of -60 to 0, a position of 0.5 shows -30 when floatTooltipIsLog is set; otherwise
// logCurve bends the position first.
double jControl::tooltipDisplayValue() const
{
    const auto& e = entries[0];
    double lo = e.min, hi = e.max;
    if (e.tipMin != e.tipMax)
    {
        lo = e.tipMin;
        hi = e.tipMax;
    }
    double n = getNormalisedValue(0);
    if (! floatTooltipIsLog)
        n = logCurve(n, e.logCoeff);
    return lo + (hi - lo) * n;
}

// Builds the text as "heading^detail", or returns an empty string when there is nothing to show.
// The value's type decides the source: a whole number picks from tipTexts, a fraction goes through
// the skin's format, and a string replaces "%s".
juce::String jControl::computeTooltipText()
{
    const auto& v = entries[0].value;
    if ((tipFormat.isEmpty() && tipTexts.isEmpty()) || v.isUndefined())
        return {};
    juce::String text;
    // a whole number sent to a continuous control (an engine value's default) is still a number
    const bool wholeForContinuous =
        (v.isInt() || v.isInt64()) && ! entries[0].isInteger && entries[0].min != entries[0].max && tipTexts.isEmpty();
    if ((v.isInt() || v.isInt64()) && ! wholeForContinuous)
    {
        const int i = (int) v;
        // An index outside tipTexts leaves the text empty, so no tooltip appears. A button-like
        // control with a single text shows it for any index.
        if (tipTexts.isEmpty())
            text = tipFormat;
        else if (i >= 0 && i < tipTexts.size())
            text = tipTexts[i];
        else if (tipTexts.size() == 1 && isButtonLike())
            text = tipTexts[0];
    }
    else if (v.isDouble() || wholeForContinuous)
    {
        double d = tooltipDisplayValue();
        if (tipFormat.containsIgnoreCase("jGain2Db"))
        {
            // Turns a gain into decibels: 1 gives 0 and 0.5 about -6. Zero or less is replaced by
            // FLT_MIN, since it has no logarithm, and then ends at the floor of -120.
            d = juce::jmax(-120.0, 8.656 * std::log(d > 0.0 ? d : (double) FLT_MIN));
            text = formatSkinDouble(tipFormat.replace("jGain2Db", "", true), d);
        }
        else
        {
            text = formatSkinDouble(tipFormat, d);
        }
    }
    else if (v.isString() && tipFormat.containsIgnoreCase("%s"))
    {
        text = tipFormat.replace("%s", v.toString(), true);
    }
    else
    {
        text = tipFormat;
    }
    if (text.isEmpty())
        return {};
    text = text.replace("<BETA>", "", true);
    juce::String head = text.upToFirstOccurrenceOf("^", false, false);
    juce::String detail = text.contains("^") ? text.fromFirstOccurrenceOf("^", false, false) : juce::String();
    // A notification joins the detail part, after a blank line if there is already some detail.
    if (notificationText.isNotEmpty())
        detail = detail.isEmpty() ? notificationText : detail + "\n\n" + notificationText;
    return detail.isEmpty() ? head : head + "^" + detail;
}

// Formats a number as the tooltip's detail part would. For "%.1f dB" and 3 this gives "3.0 dB", or
// "3.0" without the unit.
juce::String jControl::formatShownValue(double shown, bool withUnit) const
{
    auto detail = tipFormat.contains("^") ? tipFormat.fromFirstOccurrenceOf("^", false, false) : tipFormat;
    detail = detail.replace("<BETA>", "", true);
    const auto conversion = firstConversion(detail);
    // a gain shown in dB is converted by the tooltip alone; a text without a number has no unit
    if (conversion.isEmpty() || detail.containsIgnoreCase("jGain2Db"))
    {
        auto text = juce::String(shown, 2);
        // Zeros go before the point, so "2.50" becomes "2.5" and "10.00" becomes "10"; the point
        // stops the first trim from eating the zero of 10.
        return text.trimCharactersAtEnd("0").trimCharactersAtEnd(".");
    }
    return formatSkinDouble(withUnit ? detail : conversion, shown).trim();
}

// Shows or updates the value bubble: text first, then the side, then the boxes to keep clear of,
// and showAt at the end.
void jControl::showValueTooltip()
{
    if (! tooltipsEnabled)
        return;
    // Set up before the early returns below, so that a help bubble is also dismissed when the
    // mouse leaves.
    mouseExitWatcher = std::make_unique<ScopedMouseExitEnforcer>(this, [this] { dismissBubble(); });
    const auto text = computeTooltipText();
    // A help bubble shown by prepareHelpBubble keeps its text instead of being overwritten with
    // the value.
    if (helpShownInEvent)
        return;
    if (text.isEmpty())
    {
        dismissBubble();
        return;
    }
    const float scale = (float) getGuiScale();
    const auto colour = tooltipTextColour(this);
    juce::AttributedString s;
    s.append(text.upToFirstOccurrenceOf("^", false, false), juce::Font(13.0f * scale, juce::Font::bold), colour);
    if (text.contains("^"))
        s.append("\n\n" + text.fromFirstOccurrenceOf("^", false, false), juce::Font(13.0f * scale),
                 colour.withMultipliedAlpha(0.75f));

    auto* top = findTopLevelPanel(this);
    if (top == nullptr)
        return;
    // getBounds is relative to the parent, so the conversion starts from the parent and not from
    // this control.
    const auto box = top->getLocalArea(getParentComponent(), getBounds());
    const int px = top->getLocalPoint(this, lastMousePosition).x;
    juce::Point<int> anchor;
    int placement;
    // The left side is asked for only if the pointer is far enough from the left edge to leave
    // room for text that wraps at 256 times the scale.
    if (px >= box.getX() && px >= 270.0f * scale)
    {
        anchor = { box.getX() - 16, box.getY() + box.getHeight() / 2 };
        placement = 1;
    }
    else
    {
        anchor = { box.getRight() + 16, box.getY() + box.getHeight() / 2 };
        placement = 2;
    }
    // A bubble belongs to one top-level panel, so it is made anew if the control now sits under
    // another.
    if (auto* b = getBubble(); b != nullptr && findTopLevelPanel(b) != top)
        dismissBubble();
    if (bubble == nullptr && top != this)
        bubble = new jBubbleMessageComponent(top);
    if (auto* b = getBubble())
    {
        // the other controls shown on the same view, which the bubble's resting place leaves in view
        std::vector<juce::Rectangle<int>> others;
        std::function<void(juce::Component&)> collect = [&](juce::Component& c) {
            for (auto* child : c.getChildren())
            {
                // A hidden child is skipped with everything inside it; this control and its own
                // bubble are no obstacles either.
                if (! child->isVisible() || child == this || child == b)
                    continue;
                if (auto* j = dynamic_cast<jControl*>(child))
                {
                    // Boxes are converted to the top panel's coordinates, the ones the bubble is
                    // placed in.
                    const auto r = top->getLocalArea(j->getParentComponent(), j->getBounds());
                    // a backdrop the control lies on is no neighbour
                    if (! r.contains(box) && j->isEnabled())
                        others.push_back(r);
                }
                collect(*child);
            }
        };
        collect(*top);
        juce::Rectangle<int> face;
        // A control lying directly on the top panel leaves face empty, and setNeighbours then uses
        // the control's own box.
        if (auto* panelOfThis = getParentComponent(); panelOfThis != nullptr && panelOfThis != top)
            face = top->getLocalArea(panelOfThis->getParentComponent(), panelOfThis->getBounds());
        // the views the control's view lies in, each clipped to the ones around it
        std::vector<juce::Rectangle<int>> around;
        if (auto* panelOfThis = getParentComponent(); panelOfThis != nullptr && panelOfThis != top)
            for (auto* a = panelOfThis->getParentComponent(); a != nullptr && a != top; a = a->getParentComponent())
            {
                auto r = top->getLocalArea(a, a->getLocalBounds());
                // Cuts away what an outer view hides: a view 300 wide inside one showing only 200
                // counts as 200.
                for (auto* p = a->getParentComponent(); p != nullptr && p != top; p = p->getParentComponent())
                    r = r.getIntersection(top->getLocalArea(p, p->getLocalBounds()));
                if (! r.isEmpty())
                    around.push_back(r);
            }
        b->setBlocks(std::move(around));
        // Boxes go in before showAt, so the layout for the new anchor already takes them into
        // account.
        b->setNeighbours(box, std::move(others), face);
        b->showAt({ anchor.x, anchor.y, 0, 0 }, s, 0, getTooltipDelayMs(), placement);
    }
}

// Common part of both help bubbles: finds or creates the bubble and appends the text to shown. It
// returns null if the control is itself the top panel, and the callers then show nothing.
jBubbleMessageComponent* jControl::prepareHelpBubble(const juce::String& text, juce::AttributedString& shown,
                                                     juce::Component*& top)
{
    top = findTopLevelPanel(this);
    if (top == nullptr || top == this)
        return nullptr;
    if (auto* b = getBubble(); b != nullptr && findTopLevelPanel(b) != top)
        dismissBubble();
    if (bubble == nullptr)
        bubble = new jBubbleMessageComponent(top);
    shown.append(text, juce::Font(13.0f * (float) getGuiScale()), tooltipTextColour(this));
    helpShownInEvent = true;
    return getBubble();
}

void jControl::showHelpBubble(const juce::String& text, juce::Point<int> point)
{
    juce::AttributedString s;
    juce::Component* top = nullptr;
    if (auto* b = prepareHelpBubble(text, s, top))
    {
        // Offset by 20 each way so that the bubble does not start right under the given point.
        const auto p = top->getLocalPoint(this, point) + juce::Point<int>(20, 20);
        b->showAt({ p.x, p.y, 0, 0 }, s, 0, getTooltipDelayMs(), 2);
    }
}

void jControl::showHelpBubbleAbove(const juce::String& text)
{
    juce::AttributedString s;
    juce::Component* top = nullptr;
    if (auto* b = prepareHelpBubble(text, s, top))
    {
        const auto box = top->getLocalArea(getParentComponent(), getBounds());
        // Placement 3 puts the bubble's lower edge on the anchor: for a control at y 100, a bubble
        // 34 high spans 62 to 96 when there is room.
        b->showAt({ box.getCentreX(), box.getY() - 4, 0, 0 }, s, 0, getTooltipDelayMs(), 3);
    }
}

// Updates a bubble that already exists but does not open one, so a value changing without the
// mouse brings up no tooltip.
void jControl::refreshTooltip()
{
    if (bubble != nullptr)
        showValueTooltip();
}
