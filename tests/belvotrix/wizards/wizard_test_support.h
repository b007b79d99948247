#pragma once
// Message pumping and screenshots for the wizard tests.
#include <juce_gui_basics/juce_gui_basics.h>
#include "tests/support/buildpath.h"
#include <juce_events/juce_events.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace wizardTest
{
// The engine view a wizard sits on: records the commands the frame posts to it.
class engineView : public juce::Component
{
public:
    void handleCommandMessage(int id) override { commands.add(id); }
    juce::Array<int> commands;
};

inline void pump()
{
    for (int i = 0; i < 200 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// Runs the message loop for about ms milliseconds (timers fire).
inline void runFor(int ms)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        pump();
        juce::Thread::sleep(2);
    }
}

template <typename Predicate>
inline bool waitFor(Predicate done, int ms)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        pump();
        juce::Thread::sleep(2);
    }
    return true;
}

inline juce::Image render(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), false, 1.0f);
}

// The picture of a component for review, in the build folder.
inline void saveShot(juce::Component& c, const juce::String& name)
{
    const juce::File folder(TW_WIZARD_SCREENSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream(render(c), out);
}
}   // namespace wizardTest
