#pragma once
#include <gtest/gtest.h>
#include "common/circuits/circuitRegistry.h"
#include "common/netlists/netlistdata.h"
#include "common/spice/netlistreport.h"
#include "common/spice/kernels/kernelselect.h"
#include "common/spice/spicecircuit.h"
#include "tests/support/netlist_messages.h"
#include <memory>

using reportedMessages = netlistMessages;

// Lines of a text that ends with a line feed.
inline juce::StringArray textLines(const juce::String& text)
{
    juce::StringArray lines;
    lines.addTokens(text.upToLastOccurrenceOf("\n", false, false), "\n", "");
    return lines;
}

inline juce::String elementOf(const juce::String& line)
{
    return line.upToFirstOccurrenceOf(" ", false, false);
}

// The lines of a built deck joined with "|".
template <typename T>
juce::String buildLines(spicecircuit<T>& c, int flags)
{
    const auto result = c.buildDeck(c.m_model, flags, 0);
    if (result != netlistBuild::changed)
        return "<" + juce::String((int) result) + ">";
    return spicecircuit<T>::targetLines(c.m_model, flags)->joinIntoString("|");
}

// The line of an element in a built deck, or "" when it is not there.
template <typename T>
juce::String deckLine(spicecircuit<T>& c, int flags, const juce::String& element)
{
    c.buildDeck(c.m_model, flags, 0);
    for (const auto& l : *spicecircuit<T>::targetLines(c.m_model, flags))
        if (elementOf(l) == element)
            return l;
    return {};
}

constexpr int smallSignalDeck = NETLIST_POLE_ZERO | NETLIST_AC;

// The kernel family a kind plays with (a single-path network may take the cheaper member).
inline bool kernelFitsKind(kernelFamily f, int kind)
{
    switch (kind)
    {
        case SPICE_KIND_LINEAR:
        case SPICE_KIND_DRIVER: return f == kernelFamily::network || f == kernelFamily::singlePath;
        case SPICE_KIND_TUBE:
        case SPICE_KIND_DIODE_NETWORK:
        case SPICE_KIND_CATHODE_RELATIVE: return f == kernelFamily::stage || f == kernelFamily::singlePath;
        case SPICE_KIND_CLIPPER: return f == kernelFamily::clipper;
        case SPICE_KIND_OPAMP: return f == kernelFamily::clampedStage || f == kernelFamily::singlePath;
        case SPICE_KIND_NOISEGATE: return f == kernelFamily::diodeGate;
        case SPICE_KIND_PHASER: return f == kernelFamily::phaser;
        default: return false;
    }
}
