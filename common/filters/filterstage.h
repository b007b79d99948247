#pragma once
#include "common/circuits/II_circuit.h"
#include "common/circuits/dsp/genfilter.h"

// Operations on one genfilter stage and on a circuit's stored state that the
// filter chains and crossovers share.
namespace filterstage
{
// A new type name clears the stage's history first; the stage is redesigned always.
template <typename T>
void setType(genfilter<T>& f, const juce::String& name)
{
    if (name != f.type)
        f.clearHistory();
    f.type = name;
    f.design();
}

// Redesigns the stage at `rate` and starts both channels from a steady state:
// outputs at `outputValue`, inputs at `inputValue`. A new rate drops the history.
template <typename T>
void setFrequencyAndState(genfilter<T>& f, double rate, T outputValue, T inputValue)
{
    if (rate != f.sampleRate)
        f.clearHistory();
    f.sampleRate = rate;
    f.design();
    for (int c = 0; c < 2; ++c)
    {
        f.y1[c] = f.y2[c] = outputValue;
        f.x1[c] = f.x2[c] = inputValue;
    }
}

template <typename T>
void clearHistories(genfilter<T>* filters, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        filters[i].clearHistory();
}

// Only a true change counts: an equal value, or NaN on either side, is no change.
inline bool differs(double a, double b) noexcept { return a < b || a > b; }

// True when the circuit's state holds a non-void value under the (possibly
// qualified) parameter path.
bool hasStateProperty(II_circuit& circuit, const juce::String& path);

// Removes the value under the path from the circuit's state, when there is one.
void removeStateProperty(II_circuit& circuit, const juce::String& path);
} // namespace filterstage
