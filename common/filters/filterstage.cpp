#include "common/filters/filterstage.h"

namespace
{
// The node a parameter path leads to, found the way the circuit resolves paths
// (":", "|" and "-" separate instance names), but without creating the missing
// instance nodes: a look-up for an old key must not leave empty nodes in a
// module's saved state. Invalid when the path leads nowhere.
juce::ValueTree findNode(II_circuit& circuit, const juce::String& path, juce::String& propertyName)
{
    juce::StringArray parts;
    parts.addTokens(path, ":|-", {});
    auto tree = circuit.getParameters();
    if (parts.isEmpty() || parts[parts.size() - 1].isEmpty() || ! tree.isValid())
        return {};
    for (int i = 0; i < parts.size() - 1; ++i)
    {
        tree = tree.getChildWithProperty("instname", parts[i]);
        if (! tree.isValid())
            return {};
    }
    propertyName = parts[parts.size() - 1];
    return tree;
}
} // namespace

namespace filterstage
{
bool hasStateProperty(II_circuit& circuit, const juce::String& path)
{
    juce::String name;
    const auto node = findNode(circuit, path, name);
    return node.isValid() && ! node.getProperty(juce::Identifier(name)).isVoid();
}

void removeStateProperty(II_circuit& circuit, const juce::String& path)
{
    juce::String name;
    auto node = findNode(circuit, path, name);
    if (node.isValid())
        node.removeProperty(juce::Identifier(name), nullptr);
}
} // namespace filterstage
