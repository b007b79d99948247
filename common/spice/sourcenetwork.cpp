/*
 * Carries the output network of a driving stage as text and rebuilds it inside the deck of the
 * stage it feeds. describeSourceNetwork writes a header with the output node and its voltage,
 * followed by the element lines; parseSourceNetwork reads that text into a sourcenetwork.
 * placeSourceNetwork then passes each element through renameNetlistElement and closes the network
 * with a voltage source. Failure is told by an empty result or false, so a caller has to test for
 * it before using what it got.
 */
#include "common/spice/sourcenetwork.h"

namespace
{
const char* const header = "* sourcenetwork ";

juce::StringArray tokensOf(const juce::String& line)
{
    juce::StringArray t;
    t.addTokens(line, " \t", "");
    t.removeEmptyStrings();
    return t;
}

// Nodes an element line starts with; -1 for an element the renaming does not know.
int nodeCount(juce::juce_wchar kind)
{
    switch (kind)
    {
        case 'R':
        case 'C':
        case 'L':
        case 'D':
        case 'V':
        case 'I':
        case 'B':
        case 'F':
        case 'H': return 2;
        // Two output nodes, then the two nodes of the controlling voltage.
        case 'E':
        case 'G': return 4;
        default: return -1;
    }
}
}   // namespace

juce::String describeSourceNetwork(const juce::StringArray& outzDeck, const juce::String& outputNode, double dcVolts)
{
    if (outputNode.isEmpty() || ! std::isfinite(dcVolts))
        return {};
    bool hasNode = false;
    juce::StringArray out;
    // Node and voltage are separated by a blank because parseSourceNetwork expects exactly two
    // tokens after the header.
    out.add(header + outputNode + " " + juce::String(dcVolts, 9));
    for (const auto& raw : outzDeck)
    {
        const auto l = raw.trim();
        if (l.isEmpty() || l.startsWithChar('*') || l.startsWithChar(';') || l.startsWithIgnoreCase("Rout_OUTZ "))
            continue;
        // Model lines stay because the diodes kept in the network refer to them by name.
        if (l.startsWithChar('.') && ! l.startsWithIgnoreCase(".model"))
            continue;
        auto t = tokensOf(l);
        // An element here names at most four nodes, so tokens 1 to 4 are enough to see whether the
        // output node is connected to anything.
        for (int k = 1; k < juce::jmin(5, t.size()); ++k)
            hasNode = hasNode || t[k].equalsIgnoreCase(outputNode);
        if (l.startsWithIgnoreCase("V"))
        {
            // a test source: zero volts, a short to the driver's ground
            const int ac = t.indexOf("AC", true);
            // "VA InA 0 AC 1" is cut to "VA InA 0" and then gets a value, giving "VA InA 0 0". A V
            // line without AC, such as a supply, is kept as it is.
            if (ac >= 0)
            {
                t.removeRange(ac, t.size() - ac);
                if (t.size() < 4)
                    t.add("0");
                out.add(t.joinIntoString(" "));
                continue;
            }
        }
        out.add(l);
    }
    return hasNode ? out.joinIntoString("\n") : juce::String();
}

bool parseSourceNetwork(const juce::String& text, sourcenetwork& out)
{
    auto lines = juce::StringArray::fromLines(text);
    if (lines.isEmpty() || ! lines[0].startsWith(header))
        return false;
    const auto head = tokensOf(lines[0].substring((int) strlen(header)));
    if (head.size() != 2)
        return false;
    // The fields are filled before the last check, so the contents of out count only when the
    // result is true.
    out.outputNode = head[0];
    out.dcVolts = head[1].getDoubleValue();
    lines.remove(0);
    lines.removeEmptyStrings();
    out.lines = lines;
    return out.outputNode.isNotEmpty() && std::isfinite(out.dcVolts);
}

juce::String renameNetlistElement(const juce::String& elementLine,
                                  const std::function<juce::String(const juce::String&)>& node,
                                  const juce::String& prefix)
{
    // node names inside V(a) and V(a,b) of a behavioural source's expression
    auto renameExpression = [&](const juce::String& e) {
        // With a node function that adds "p_", "2*V(a,b)" becomes "2*V(p_a,p_b)"; all text outside
        // such terms is copied character by character.
        juce::String result;
        int i = 0;
        while (i < e.length())
        {
            // The character before the V is tested so that a function whose name merely ends in v,
            // such as "inv(", is not taken for a voltage.
            const bool call = (e[i] == 'V' || e[i] == 'v') && i + 1 < e.length() && e[i + 1] == '('
                              && (i == 0 || ! (juce::CharacterFunctions::isLetterOrDigit(e[i - 1]) || e[i - 1] == '_'));
            const int close = call ? e.indexOfChar(i, ')') : -1;
            if (close < 0)
            {
                result << e[i++];
                continue;
            }
            juce::StringArray inner;
            inner.addTokens(e.substring(i + 2, close), ",", "");
            result << "V(";
            for (int q = 0; q < inner.size(); ++q)
                result << (q > 0 ? "," : "") << node(inner[q].trim());
            result << ")";
            i = close + 1;
        }
        return result;
    };
    const auto t = tokensOf(elementLine);
    if (t.isEmpty())
        return {};
    const auto kind = juce::CharacterFunctions::toUpperCase(t[0][0]);
    // E and G in their "value=" form have two nodes and an expression, like B
    const bool valueForm = (kind == 'E' || kind == 'G') && t.size() > 3 && t[3].startsWithIgnoreCase("value");
    const int nodes = valueForm ? 2 : nodeCount(kind);
    if (nodes < 0 || t.size() <= nodes)
        return {};
    // The first letter tells the simulator the element kind, so the prefix goes behind it: "R1"
    // with "p_" becomes "Rp_1".
    juce::String line = juce::String::charToString(t[0][0]) + prefix + t[0].substring(1);
    for (int k = 1; k <= nodes; ++k)
        line << " " << node(t[k]);
    juce::StringArray rest;
    for (int k = nodes + 1; k < t.size(); ++k)
        rest.add(t[k]);
    if (kind == 'B' || valueForm)
        return line + " " + renameExpression(rest.joinIntoString(" "));
    // F and H name the source whose current controls them
    if ((kind == 'F' || kind == 'H') && rest.size() > 0)
        rest.set(0, juce::String::charToString(rest[0][0]) + prefix + rest[0].substring(1));
    if (rest.size() > 0)
        line << " " << rest.joinIntoString(" ");
    return line;
}

juce::StringArray placeSourceNetwork(const sourcenetwork& network, const juce::String& prefix,
                                     const juce::String& inputNode, const juce::String& innerNode)
{
    const juce::String out = prefix + "out";
    auto node = [&](const juce::String& n) {
        // Ground becomes the input node, which is what lets the whole network float on the
        // driver's voltage.
        if (n == "0")
            return inputNode;
        if (n.equalsIgnoreCase(network.outputNode))
            return out;
        return prefix + n;
    };
    juce::StringArray lines;
    for (const auto& l : network.lines)
    {
        if (l.startsWithIgnoreCase(".model"))
        {
            // Model names are not prefixed, in keeping with renameNetlistElement, which leaves the
            // model name of a diode alone.
            lines.add(l);
            continue;
        }
        const auto renamed = renameNetlistElement(l, node, prefix);
        // One unknown element drops the whole network, since a partial one would have a different
        // impedance.
        if (renamed.isEmpty())
            return {};
        lines.add(renamed);
    }
    // With 150 V at the output and no current flowing, the out node sits 150 V above inputNode;
    // this source takes the 150 V off again, so innerNode rests at the voltage of inputNode.
    lines.add("V" + prefix + "dc " + out + " " + innerNode + " " + juce::String(network.dcVolts, 9));
    return lines;
}
