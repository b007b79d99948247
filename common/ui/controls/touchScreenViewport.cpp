/*
 * Routes mouse presses, drags and releases from anywhere inside the viewport to touch-aware
 * components. The constructor registers one listener for the viewport and its nested children; for
 * each event the listener checks the component it arose on and drops it unless that is an
 * accepting touchResponse.
 */
#include "common/ui/controls/touchScreenViewport.h"
#include "common/ui/controls/jControl.h"

touchScreenViewport::OurMouseListener::~OurMouseListener()
{
    if (viewport != nullptr)
        viewport->removeMouseListener(this);
}

namespace
{
touchResponse* touchOf(const juce::MouseEvent& e)
{
    auto* t = dynamic_cast<touchResponse*>(e.eventComponent);
    return t != nullptr && t->acceptsTouch() ? t : nullptr;
}
}   // namespace

void touchScreenViewport::OurMouseListenerMouse::mouseDown(const juce::MouseEvent& e)
{
    if (auto* t = touchOf(e))
        t->touchDown(e);
}

void touchScreenViewport::OurMouseListenerMouse::mouseDrag(const juce::MouseEvent& e)
{
    if (auto* t = touchOf(e))
        t->touchDrag(e);
}

void touchScreenViewport::OurMouseListenerMouse::mouseUp(const juce::MouseEvent& e)
{
    if (auto* t = touchOf(e))
        t->touchUp(e);
}

touchScreenViewport::touchScreenViewport(const juce::String& name, bool horizontal, bool vertical)
    : juce::Viewport(name)
{
    getProperties().set("touchScreenViewport", 1);
    auto f = std::make_unique<OurMouseListenerMouse>(this);
    addMouseListener(f.get(), true);
    setForwarder(std::move(f));
    // The framework expects the vertical flag before the horizontal one, the reverse of this
    // constructor.
    setScrollBarsShown(vertical, horizontal, vertical, horizontal);
}

touchScreenViewport::~touchScreenViewport()
{
    forwarder.reset();
}

// Replacing the forwarder destroys the old one, whose destructor unregisters it. The new one must
// already be added as a mouse listener, as the constructor does.
void touchScreenViewport::setForwarder(std::unique_ptr<OurMouseListenerMouse> f)
{
    forwarder = std::move(f);
}
