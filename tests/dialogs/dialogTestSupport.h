#pragma once
#include "common/archive/guiscale.h"
#include "common/circuits/genericlistener.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include <gtest/gtest.h>

void provideWindowManagerAtoms();

// The framework's own loop step (modal loops are off, so there is no public one).
namespace juce { bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages); }

inline void pumpDialogMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// Records every message a dialog sends, as "name" or "name|value1".
struct recordingListener : genericlistener
{
    juce::var say(const juce::String& name, const juce::var& a, const juce::var&, const juce::var&) override
    {
        heard.add(a.isVoid() ? name : name + "|" + a.toString());
        if (onSay)
            onSay(name);
        return {};
    }
    juce::StringArray heard;
    std::function<void(const juce::String&)> onSay;
};

// A press on a component at a local point, as the mouse would deliver it.
inline juce::MouseEvent mouseAt(juce::Component& c, juce::Point<float> local)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), local, {},
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, local, now,
                            1, false);
}

// The dialogs whose overlays the host holds, back to front.
inline juce::Array<jpseudomodaldialog*> dialogsOver(juce::Component& host)
{
    juce::Array<jpseudomodaldialog*> out;
    for (auto* child : host.getChildren())
        if (auto* o = dynamic_cast<jInvisibleComponent*>(child))
            out.add(o->getDialog());
    return out;
}

// Renders an overlay as its paint would, which also registers its dialog area.
inline void paintOverlay(jInvisibleComponent& overlay)
{
    juce::Image target(juce::Image::ARGB, juce::jmax(1, overlay.getWidth()), juce::jmax(1, overlay.getHeight()), true);
    juce::Graphics g(target);
    overlay.paint(g);
}
