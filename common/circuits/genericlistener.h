#pragma once
#include <juce_core/juce_core.h>

// The one interface through which views, the engine, modules and circuits
// exchange named messages. A control calls say("jControl", mapName, value, {}).
class genericlistener
{
public:
    virtual ~genericlistener() = default;
    virtual juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) { return {}; }
    virtual juce::var ask(const juce::String& name) { return {}; }
};
