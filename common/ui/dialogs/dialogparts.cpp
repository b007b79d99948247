/*
 * Implements the pieces around a pseudo-modal dialog: a dimming overlay that is the parent of the
 * rest, a title strip and a row of buttons. A press on the bare overlay or on a closing button
 * ends in the dialog's dismiss or closeWithMessage. That call may delete the overlay with all its
 * children, so the handlers touch no member after it. The overlay also measures the space its
 * children take and registers it for isCoveredByDialog.
 */
#include "common/archive/guiscale.h"
#include "common/circuits/genericlistener.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"

// ---- overlay ----

jInvisibleComponent::jInvisibleComponent(jpseudomodaldialog* d, juce::Component* h, bool owns)
    : dialog(d), host(h), ownsWindow(owns)
{
    if (h != nullptr && ! ownsWindow)
        h->addComponentListener(this);
}

jInvisibleComponent::~jInvisibleComponent()
{
    // Set before the children go: the dialog's destructor checks for it and would otherwise delete
    // this overlay a second time.
    deleting = true;
    if (auto* h = host.getComponent())
        h->removeComponentListener(this);
    jpseudomodaldialog::unregisterDialogArea(this);
    deleteAllChildren();
}

void jInvisibleComponent::componentBeingDeleted(juce::Component& component)
{
    // A dialog showing over a host that goes away would be left without a parent,
    // still listed as open; a hidden one stays with whoever keeps it.
    if (&component != host.getComponent() || getParentComponent() != &component)
        return;
    component.removeComponentListener(this);
    // Clearing the host keeps the destructor from turning to it again. The delete takes the dialog
    // along as a child, and nothing may follow it.
    host = nullptr;
    delete this;
}

// Reaches one pixel beyond the visible children on each side: a union of 300 by 200 at (100, 50)
// gives 302 by 202 at (99, 49).
juce::Rectangle<int> jInvisibleComponent::computeDialogArea() const
{
    juce::Rectangle<int> area;
    for (auto* child : getChildren())
        if (child->isVisible() && ! child->getBounds().isEmpty())
            area = area.getUnion(child->getBounds());
    return { area.getX() - 1, area.getY() - 1, juce::jmax(0, area.getWidth() + 2),
             juce::jmax(0, area.getHeight() + 2) };
}

// Besides drawing, this measures dialogArea and registers it, so a moved child reaches the
// registry at the next paint after childBoundsChanged drops the cache. A transparent overlay does
// not get here from paint; showDialog registers its area.
void jInvisibleComponent::renderCache()
{
    cache = juce::Image(juce::Image::ARGB, juce::jmax(1, getWidth()), juce::jmax(1, getHeight()), true);
    juce::Graphics g(cache);
    dialogArea = computeDialogArea();
    g.fillAll(juce::Colour(0x80000000));
    juce::Path panel;
    panel.addRoundedRectangle(dialogArea.toFloat(), 10.0f);
    juce::DropShadow(juce::Colour(0x90000000), 10, { 0, 0 }).drawForPath(g, panel);
    g.setColour(juce::Colour(0xFF222226));
    g.fillPath(panel);
    jpseudomodaldialog::registerDialogArea(this, dialogArea);
}

void jInvisibleComponent::paint(juce::Graphics& g)
{
    if (transparent)
        return;
    if (! cache.isValid() || cache.getWidth() != juce::jmax(1, getWidth())
        || cache.getHeight() != juce::jmax(1, getHeight()))
        renderCache();
    g.drawImageAt(cache, 0, 0);
}

void jInvisibleComponent::mouseDown(const juce::MouseEvent&)
{
    // Only presses that no child takes arrive here.
    if (dialog != nullptr)
        dialog->dismiss();
}

void jInvisibleComponent::childBoundsChanged(juce::Component*)
{
    cache = {};
    if (ownsWindow)
    {
        // The near margin is repeated on the far side: children from x = 10 to 310 make the
        // overlay 320 wide.
        juce::Rectangle<int> box;
        bool first = true;
        for (auto* child : getChildren())
            if (child->isVisible())
            {
                box = first ? child->getBounds() : box.getUnion(child->getBounds());
                first = false;
            }
        // The window follows its content; an empty box would collapse it.
        if (box.getRight() + box.getX() > 0 && box.getBottom() + box.getY() > 0)
            setSize(box.getRight() + box.getX(), box.getBottom() + box.getY());
    }
    repaint();
}

// ---- title strip ----

jpseudomodaldialogtitlebar::jpseudomodaldialogtitlebar(jpseudomodaldialog* d, const juce::String& t, bool owns)
    : title(t), dialog(d), ownsWindow(owns)
{
}

void jpseudomodaldialogtitlebar::setTitle(const juce::String& t)
{
    title = t;
    repaint();
}

void jpseudomodaldialogtitlebar::paint(juce::Graphics& g)
{
    const auto s = static_cast<float>(getGuiScaling(dialog));
    g.setFont(juce::Font(14.0f * s, juce::Font::bold));
    g.setColour(juce::Colour(0xFF08D8B0));
    g.drawFittedText(title.toUpperCase(), getLocalBounds(), juce::Justification::centred, 1, 1.0f);
}

void jpseudomodaldialogtitlebar::mouseDown(const juce::MouseEvent& e)
{
    if (! ownsWindow)
        return;
    // Screen positions are needed because the strip moves with the window; local ones would shift
    // during the drag.
    windowAtDragStart = getTopLevelComponent()->getPosition();
    mouseAtDragStart = e.getScreenPosition();
}

void jpseudomodaldialogtitlebar::mouseDrag(const juce::MouseEvent& e)
{
    if (! ownsWindow)
        return;
    getTopLevelComponent()->setTopLeftPosition(windowAtDragStart + (e.getScreenPosition() - mouseAtDragStart));
}

// ---- button row ----

DialogButtonBar::DialogButtonBar(jpseudomodaldialog* d, genericlistener* l) : dialog(d), listener(l) {}

DialogButtonBar::~DialogButtonBar() { buttons.clear(); }

// A definition without a label gets neither a button nor a list entry, so one index fits buttons,
// commands and labels.
void DialogButtonBar::reset(const std::vector<buttonDefinition>& pairs)
{
    buttons.clear();
    commands.clear();
    labels.clear();
    for (const auto& p : pairs)
    {
        if (p.label.isEmpty())
            continue;
        auto* b = buttons.add(new juce::TextButton(p.label));
        b->setMouseCursor(juce::MouseCursor::PointingHandCursor);
        b->addListener(this);
        addAndMakeVisible(b);
        commands.add(p.command);
        labels.add(p.label);
    }
    resized();
}

// The insets p and q are negative, so subtracting them moves a button inwards. For 400 by 60 and
// two buttons the side margins are 60 and each slot is 140; the first button lands at (74, 12),
// sized 112 by 36.
void DialogButtonBar::resized()
{
    const int n = buttons.size();
    if (n == 0)
        return;
    const int m = proportionOfWidth(0.15f);
    int remaining = juce::jmax(0, getWidth() - 2 * m);
    const int slotWidth = remaining / n;
    const int q = static_cast<int>(-0.2 * getHeight());
    int x = m;
    for (auto* b : buttons)
    {
        const int slot = juce::jmin(remaining, slotWidth);
        const int p = static_cast<int>(-0.1 * slot);
        b->setBounds(x - p, -q, juce::jmax(0, slot + 2 * p), juce::jmax(0, getHeight() + 2 * q));
        x += slot;
        remaining -= slot;
    }
}

void DialogButtonBar::buttonClicked(juce::Button* b)
{
    const int i = buttons.indexOf(static_cast<juce::TextButton*>(b));
    if (i < 0)
        return;
    // Copies: the click may delete this row with its lists.
    const juce::String command = commands[i], label = labels[i];
    handleClick(command, label);
}

// "persist:save" sends "save" to the listener and leaves the dialog open. If the command does not
// split into exactly two parts, nothing is sent and the dialog stays open too.
void DialogButtonBar::handleClick(const juce::String& command, const juce::String& label)
{
    if (command.startsWith("persist"))
    {
        juce::StringArray tokens;
        tokens.addTokens(command, ":", "\"");
        if (tokens.size() == 2)
        {
            const juce::String message = tokens[1].trim();
            if (message.isNotEmpty() && listener != nullptr)
                listener->say(message, {}, {}, {});
        }
        return;
    }
    // A button labelled Close, or the only button, dismisses the dialog and its command is not
    // sent. Otherwise the command travels as the first value of a "jControl" message.
    if (label != "Close" && buttons.size() >= 2)
        dialog->closeWithMessage("jControl", command, {}, {});
    else
        dialog->dismiss();
}
