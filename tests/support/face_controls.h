#pragma once
#include "common/archive/jSimpleArchive.h"
#include <vector>

// A control of a module's pedal face (gui_pedal.xml) that sets a value, as the editor drives
// it: its map name, the travel of its message, whether it steps (a switch or a selector) and a
// selector's tip per value.
struct pedalFaceControl
{
    juce::String name;
    bool integer = false;
    double min = 0.0, max = 1.0;
    juce::StringArray names;
};

// The face's knobs, selectors and toggle switches in the face's order; pickers, read-outs,
// lamps and command buttons set no value and are left out.
inline std::vector<pedalFaceControl> pedalFaceControls(jSimpleArchive& archive)
{
    std::vector<pedalFaceControl> out;
    auto xml = archive.loadXml("gui_pedal.xml");
    if (xml == nullptr)
        return out;
    for (auto* e : xml->getChildIterator())
    {
        const auto name = e->getStringAttribute("MapName");
        if (name.isEmpty() || name == "MODULE_ENABLE")
            continue;
        pedalFaceControl c;
        c.name = name;
        if (e->hasTagName("jControlFilmstrip"))
        {
            c.integer = e->hasAttribute("iMax");
            c.min = c.integer ? e->getIntAttribute("iMin") : e->getDoubleAttribute("fMin", 0.0);
            c.max = c.integer ? e->getIntAttribute("iMax") : e->getDoubleAttribute("fMax", 1.0);
            const auto tips = e->getStringAttribute("tipformat_integer");
            if (tips.isNotEmpty())
                c.names = juce::StringArray::fromLines(tips);
        }
        else if (e->hasTagName("jControlButton") && e->getIntAttribute("bToggle", 1) == 1)
            c.integer = true;
        else
            continue;
        out.push_back(c);
    }
    return out;
}
