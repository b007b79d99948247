/*
 * Runs a dialog that looks modal but does not block its caller. The constructor puts the dialog,
 * its title strip and its button row into an overlay, which covers the host or fills a window made
 * for the purpose. Results go through closeWithMessage, which tells the listener and then deletes
 * the whole group or hides it for showDialog to bring back. The overlay deletes its children, so
 * the dialog may go either through its overlay or directly, and the destructor handles both.
 */
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include "common/archive/guiscale.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/circuits/genericlistener.h"
#include "common/ui/dialogs/dialogregistry.h"
#include <cmath>

namespace
{
// The desktop window of a dialog without a host: frameless, its content is the overlay.
class dialogWindow : public juce::DocumentWindow
{
public:
    dialogWindow(const juce::String& title, jpseudomodaldialog* d)
        : juce::DocumentWindow(title, juce::Colour(0xFFFFFFFF), 0, true), dialog(d)
    {
    }
    // Zero borders, with the title bar height of 0 set by the dialog, let the overlay fill the
    // window.
    juce::BorderSize<int> getBorderThickness() override { return {}; }
    juce::BorderSize<int> getContentComponentBorder() override { return {}; }
    void closeButtonPressed() override
    {
        if (auto* d = dialog.getComponent())
            d->dismiss();
    }
    void userTriedToCloseWindow() override { closeButtonPressed(); }

private:
    juce::Component::SafePointer<jpseudomodaldialog> dialog;
};

// Maps the local bounds back through the transform: under a scale of 2, 800 by 600 becomes 400 by
// 300.
juce::Rectangle<int> untransformedBounds(const juce::Component& c)
{
    const auto t = c.getTransform();
    if (t.isIdentity())
        return c.getLocalBounds();
    return c.getLocalBounds().toFloat().transformedBy(t.inverted()).getSmallestIntegerContainer();
}

juce::Rectangle<int> visibleChildBox(const juce::Component& c)
{
    juce::Rectangle<int> box;
    bool first = true;
    for (auto* child : c.getChildren())
    {
        if (! child->isVisible())
            continue;
        box = first ? child->getBounds() : box.getUnion(child->getBounds());
        first = false;
    }
    return box;
}

void postToAll(juce::Component& c, int commandId)
{
    c.postCommandMessage(commandId);
    for (auto* child : c.getChildren())
        postToAll(*child, commandId);
}
} // namespace

jpseudomodaldialog::jpseudomodaldialog(juce::Component* hostComponent, genericlistener* l, jSimpleArchive* a,
                                       const juce::String& title, const juce::String& button1Label,
                                       const juce::String& button1Command, const juce::String& button2Label,
                                       const juce::String& button2Command, const juce::String& button3Label,
                                       const juce::String& button3Command, bool alwaysOnTop)
    : host(hostComponent), listener(l)
{
    const double hostScale = getGuiScaling(hostComponent);
    setGuiScaling(this, hostScale);
    // The scale of the bars comes from the passed archive, else from the host; the fallback
    // archive stored below does not affect it.
    guiScale = static_cast<float>(a != nullptr ? a->getGuiScale() : hostScale);
    archive = a != nullptr ? a : getGuiArchive();

    if (hostComponent == nullptr)
    {
        auto* w = new dialogWindow(title, this);
        w->setTitleBarHeight(0);
        const auto user = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr
                              ? juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea
                              : juce::Rectangle<int>(0, 0, 1000, 1000);
        // A starting size only: setContentOwned and the overlay's childBoundsChanged fit the
        // window to its content later.
        w->setBounds(user.getWidth() / 2 - 250, user.getHeight() / 2 - 250, 500, 500);
        w->setVisible(true);
        w->setOpaque(true);
        w->setAlwaysOnTop(alwaysOnTop);
        window = w;
        ownsWindow = true;
        host = w;
    }
    juce::Component* const h = host.getComponent();

    auto* o = new jInvisibleComponent(this, h, ownsWindow);
    overlay = o;
    // Kept as a plain key for the registry, usable even when the weak pointer has gone empty.
    overlayRaw = o;
    o->setBounds(untransformedBounds(*h));
    o->addChildComponent(this);
    o->setVisible(true);

    jdialogs::addOpenDialog(o);

    // The window owns its content, but a host does not delete its children, which is why the
    // overlay listens for the host's deletion.
    if (ownsWindow)
        window->setContentOwned(o, true);
    else
        h->addAndMakeVisible(o);

    // Strip and row are siblings of the dialog because they lie outside its bounds, where its own
    // children would be clipped.
    auto* strip = new jpseudomodaldialogtitlebar(this, title, ownsWindow);
    titleStrip = strip;
    o->addAndMakeVisible(strip);

    auto* row = new DialogButtonBar(this, listener);
    buttonRow = row;
    // An empty first label becomes Close, so the row has at least one button; reset drops the
    // others when their labels are empty.
    row->reset({ { button1Label.isEmpty() ? juce::String("Close") : button1Label, button1Command },
                 { button2Label, button2Command },
                 { button3Label, button3Command } });
    o->addAndMakeVisible(row);
    layoutBars();

    setVisible(true);
    setWantsKeyboardFocus(true);
    if (isShowing())
        grabKeyboardFocus();
}

jpseudomodaldialog::~jpseudomodaldialog()
{
    jdialogs::removeOpenDialog(overlayRaw);
    deleteAllChildren();

    // Deleted directly (not through its overlay): the overlay and the strips go too.
    if (auto* o = overlay.getComponent(); o != nullptr && ! o->isBeingDeleted())
    {
        // The dialog leaves the overlay first, or the overlay's destructor would delete it again.
        // Deleting a window takes its overlay along.
        o->removeChildComponent(this);
        if (auto* w = window.getComponent())
            delete w;
        else
            delete o;
    }
}

// closeWithMessage calls these two just before and after the listener is told, ahead of taking the
// dialog down.
void jpseudomodaldialog::aboutToSendResult(const juce::String&, juce::var, juce::var, juce::var) {}
void jpseudomodaldialog::resultSent(const juce::String&, juce::var, juce::var, juce::var) {}

// At scale 1.5, content at y = 200 and 300 high puts the 75-high title strip at 125 and the
// 90-high button row at 500.
void jpseudomodaldialog::layoutBars()
{
    const float s = guiScale;
    const auto b = getBounds();
    if (auto* t = titleStrip.getComponent())
        t->setBounds(b.getX(), static_cast<int>(static_cast<float>(b.getY()) - 50.0f * s), b.getWidth(),
                     static_cast<int>(50.0f * s));
    if (auto* r = buttonRow.getComponent())
        r->setBounds(b.getX(), b.getBottom(), b.getWidth(), static_cast<int>(60.0f * s));
}

void jpseudomodaldialog::resized() { layoutBars(); }
void jpseudomodaldialog::moved() { layoutBars(); }

// In its own window the content starts below the title strip, at the size given. Over a host, a
// width or height of 0 or less keeps the current one, and centring ignores the bars: 600 by 300 in
// 1000 by 800 lands at (200, 250).
void jpseudomodaldialog::setContentSize(int width, int height)
{
    if (ownsWindow)
    {
        setBounds(0, static_cast<int>(50.0f * guiScale), width, height);
        return;
    }
    const int w = width > 0 ? width : getWidth();
    const int h = height > 0 ? height : getHeight();
    const auto area = getHostScreenArea();
    setBounds(area.getWidth() / 2 - w / 2, area.getHeight() / 2 - h / 2, w, h);
}

// Scaling comes first because the size is measured from the children's bounds. The left and top
// margins are repeated at the right and bottom.
void jpseudomodaldialog::fitToChildren(bool resetColours, bool applyScaling)
{
    if (applyScaling)
        applyGuiScaling(false);
    const auto box = visibleChildBox(*this);
    setContentSize(box.getRight() + box.getX(), box.getBottom() + box.getY());
    if (auto* o = overlay.getComponent())
        o->repaint();
    if (resetColours)
        for (auto* child : getChildren())
        {
            child->removeColour(juce::Label::textColourId);
            child->removeColour(juce::GroupComponent::textColourId);
            child->removeColour(juce::GroupComponent::outlineColourId);
        }
}

// Works on the current bounds, so it runs once unless forced; a forced run multiplies bounds that
// are already scaled.
void jpseudomodaldialog::applyGuiScaling(bool force)
{
    if (! force && scalingApplied)
        return;
    const double s = getGuiScaling(this);
    for (auto* child : getChildren())
    {
        const auto b = child->getBounds();
        // Near edges round down and far edges up, so no child shrinks below its scaled size: x
        // from 5 to 16 at 1.25 becomes 6 to 20.
        const int left = static_cast<int>(std::floor(b.getX() * s));
        const int top = static_cast<int>(std::floor(b.getY() * s));
        const int right = static_cast<int>(std::ceil(b.getRight() * s));
        const int bottom = static_cast<int>(std::ceil(b.getBottom() * s));
        child->setBounds(left, top, right - left, bottom - top);
        setGuiScaling(child, s);
        if (! scalingApplied)
            if (auto* slider = dynamic_cast<juce::Slider*>(child))
                slider->setTextBoxStyle(slider->getTextBoxPosition(), ! slider->isTextBoxEditable(),
                                        static_cast<int>(slider->getTextBoxWidth() * s),
                                        static_cast<int>(slider->getTextBoxHeight() * s));
    }
    scalingApplied = true;
}

// Gives the host's untransformed local units, not screen positions, and an empty area once the
// host is gone.
juce::Rectangle<int> jpseudomodaldialog::getHostScreenArea() const
{
    auto* h = host.getComponent();
    return h != nullptr ? untransformedBounds(*h) : juce::Rectangle<int>();
}

int jpseudomodaldialog::getHostHeight() const { return getHostScreenArea().getHeight(); }

void jpseudomodaldialog::setBarsHidden(bool hideTitle, bool hideButtons)
{
    hideTitleStrip = hideTitle;
    hideButtonRow = hideButtons;
    if (auto* t = titleStrip.getComponent())
        t->setVisible(! hideTitleStrip);
    if (auto* r = buttonRow.getComponent())
        r->setVisible(! hideButtonRow);
    layoutBars();
}

void jpseudomodaldialog::setTitle(const juce::String& text)
{
    if (auto* t = titleStrip.getComponent())
        t->setTitle(text);
}

// The hidden button still counts in the row, so the others keep their places and still send their
// commands.
void jpseudomodaldialog::setFirstButtonVisible(bool flag)
{
    firstButtonVisible = flag;
    if (auto* r = buttonRow.getComponent())
        if (r->getNumButtons() > 0)
            r->getButton(0)->setVisible(flag);
}

void jpseudomodaldialog::setOverlayTransparent()
{
    if (auto* o = overlay.getComponent())
        o->setTransparent(true);
}

void jpseudomodaldialog::setOverlayColour(juce::Colour colour)
{
    if (auto* o = overlay.getComponent())
        o->setOverlayColour(colour);
}

void jpseudomodaldialog::sendToListener(const juce::String& name, const juce::var& v1, const juce::var& v2,
                                        const juce::var& v3)
{
    if (name.isNotEmpty() && listener != nullptr)
        listener->say(name, v1, v2, v3);
}

void jpseudomodaldialog::closeWithMessage(const juce::String& name, const juce::var& v1, const juce::var& v2,
                                          const juce::var& v3)
{
    // Copies: the values may live in the dialog that is about to go.
    const juce::String n = name;
    const juce::var a = v1, b = v2, c = v3;
    aboutToSendResult(n, a, b, c);
    if (n.isNotEmpty() && listener != nullptr)
        listener->say(n, a, b, c);
    resultSent(n, a, b, c);

    // Deleting the window or the overlay also deletes this dialog, so a return follows each delete
    // at once. A kept dialog is only detached and hidden, and its area no longer counts as
    // covering anything.
    if (ownsWindow)
    {
        if (auto* w = window.getComponent())
        {
            delete w;
            return;
        }
    }
    auto* o = overlay.getComponent();
    if (o == nullptr)
        return;
    if (deleteContentOnClose || ownsWindow)
    {
        delete o;
        return;
    }
    if (auto* parent = o->getParentComponent())
        parent->removeChildComponent(o);
    o->setVisible(false);
    unregisterDialogArea(o);
}

void jpseudomodaldialog::dismiss() { closeWithMessage("Done", {}, {}, {}); }

// Defers the close to the message loop, so the caller can finish before the dialog may be deleted.
// A second call before delivery replaces the message.
void jpseudomodaldialog::closeAsync(const juce::String& message)
{
    pendingCloseMessage = message;
    postCommandMessage(asyncCloseCommand);
}

void jpseudomodaldialog::handleCommandMessage(int commandId)
{
    if (commandId != asyncCloseCommand)
        return;
    aboutToCloseAsync();
    // closeWithMessage tells the listener nothing under an empty name, hence the fallback.
    const juce::String message = pendingCloseMessage.isNotEmpty() ? pendingCloseMessage : juce::String("Done");
    closeWithMessage(message, {}, {}, {});
}

// Brings back a dialog that closeWithMessage detached, restoring its parent, visibility and
// registered area. The area is measured here if no paint has done so yet.
void jpseudomodaldialog::showDialog()
{
    auto* o = overlay.getComponent();
    if (o == nullptr)
        return;
    if (auto* h = host.getComponent(); h != nullptr && ! ownsWindow && o->getParentComponent() != h)
        h->addChildComponent(o);
    o->setVisible(true);
    registerDialogArea(o, o->getDialogArea().isEmpty() ? o->computeDialogArea() : o->getDialogArea());
}

// The refresh command is posted, so the dialog and its descendants receive it later, from the
// message loop.
void jpseudomodaldialog::showAndRefresh()
{
    showDialog();
    postToAll(*this, refreshCommand);
}
