#pragma once

// Per-component GUI scale and GUI layout variant. The editor sets both on itself;
// every component below inherits them from its nearest ancestor at its first query
// and keeps that value from then on.

namespace juce
{
class Component;
}

double getGuiScaling(juce::Component* component);       // 1.0 when nothing says otherwise
void setGuiScaling(juce::Component* component, double scale);

int getGuiPlatform(juce::Component* component);         // 0 when nothing says otherwise
void setGuiPlatform(juce::Component* component, int platform);
