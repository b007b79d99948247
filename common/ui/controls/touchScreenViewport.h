#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

// The framework's viewport that also hands presses, drags and releases inside it
// to the component under the pointer when that component takes touch input
// (touchResponse). Moves, double-clicks and the wheel are not forwarded.
class touchScreenViewport : public juce::Viewport
{
public:
    class OurMouseListener : public juce::MouseListener
    {
    public:
        explicit OurMouseListener(touchScreenViewport* owner) : viewport(owner) {}
        ~OurMouseListener() override;

    protected:
        touchScreenViewport* viewport;
        JUCE_DECLARE_WEAK_REFERENCEABLE(OurMouseListener)
    };

    class OurMouseListenerMouse : public OurMouseListener
    {
    public:
        using OurMouseListener::OurMouseListener;
        void mouseDown(const juce::MouseEvent& e) override;
        void mouseDrag(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;
    };

    touchScreenViewport(const juce::String& name, bool horizontal, bool vertical);
    ~touchScreenViewport() override;
    void setForwarder(std::unique_ptr<OurMouseListenerMouse> forwarder);
    OurMouseListenerMouse* getForwarder() const noexcept { return forwarder.get(); }

private:
    std::unique_ptr<OurMouseListenerMouse> forwarder;
};
