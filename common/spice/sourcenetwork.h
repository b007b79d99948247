#pragma once
#include <juce_core/juce_core.h>
#include <functional>

// The driving stage of an input as a one-port: the driver's small-signal deck with its own
// input source at zero, seen from its output node. A stage puts it where the resistor of its
// source impedance stands, floating on the input node that carries the driver's open-circuit
// voltage: the Thevenin form of the driver with its whole frequency-dependent output
// impedance, so the stage's input network loads the driver as the two are wired, while the
// driver itself still plays its open-circuit response.
struct sourcenetwork
{
    juce::String outputNode;   // the driver's node that feeds the input
    double dcVolts = 0.0;      // that node's operating-point voltage
    juce::StringArray lines;   // the driver's elements, its test sources at zero
};

// The text a driver answers for its output node: from its output-impedance deck, without
// the measuring load ("Rout_OUTZ") and the analysis lines. Empty for a node the deck does not
// have or a voltage that is no number.
juce::String describeSourceNetwork(const juce::StringArray& outzDeck, const juce::String& outputNode, double dcVolts);

// Reads describeSourceNetwork's text back; false when it is not one.
bool parseSourceNetwork(const juce::String& text, sourcenetwork& out);

// The lines that stand for the resistor between inputNode (the input pin, driven by the
// open-circuit voltage) and innerNode: the network's ground on inputNode, its nodes and
// elements renamed with prefix, its output joined to innerNode through a source that takes
// the output's operating-point voltage, so no direct current flows into the stage. Empty
// when a line holds an element the renaming does not know (the caller keeps its resistor).
juce::StringArray placeSourceNetwork(const sourcenetwork& network, const juce::String& prefix,
                                     const juce::String& inputNode, const juce::String& innerNode);

// One element line with its name prefixed and its nodes (those of a behavioural source's
// V(...) terms too) renamed by node; F and H lines also rename their controlling source.
// Empty for an element kind it does not know.
juce::String renameNetlistElement(const juce::String& elementLine,
                                  const std::function<juce::String(const juce::String&)>& node,
                                  const juce::String& prefix);
