/*
 * Writes schematic text that readSchematic can read, either drawn from a circuit's netlist or as a
 * fixed drawing for a C program. generateSchematic chooses a symbol for each editable part, finds
 * the nodes of its pins in the first netlist, sets the parts in one row and gives every node its
 * own wiring tracks. pinNodesOf and schematicSymbolPins are tied by position: node k of a part
 * belongs to pin k of its symbol.
 */
#include "common/circuiteditor/schematicgenerator.h"
#include "common/spice/devicelibraries.h"
#include "common/spice/seriesvalue.h"
#include "common/spice/spicecircuit.h"
#include <algorithm>

namespace
{
constexpr int columnWidth = 96, left = 64;

// The symbol of a part from its parameter, empty for parts the editor does not edit.
juce::String symbolOf(const juce::String& name, const juce::var& value)
{
    if (name.startsWith("POSITION_") || name.startsWithChar('<') || name.startsWith("META")
        || name.startsWith("SWITCH"))
        return {};
    // The stored type tells the parts apart: a 64-bit integer is a resistor code, where a nonzero
    // taper makes it a potentiometer, and a 32-bit one is a capacitor if the name begins with C.
    // Strings are model names.
    if (value.isInt64())
        return unpackSeriesCode((juce::int64) value).taper != 0 ? "r_pot" : "res";
    if (value.isInt() && name.startsWithIgnoreCase("C"))
        return "cap";
    if (! value.isString())
        return {};
    if (name.startsWithIgnoreCase("D") && findDiodeModel(value.toString()) != nullptr)
        return "diode";
    if (const auto* model = tubeModelLibrary::find(value.toString(), "dc"))
    {
        if (model->category == "triode" || model->category == "tetrode")
            return model->category;
        if (model->category == "opamp")
            return "opamp";
    }
    return {};
}
// A netlist element: its name and its nodes (for a subcircuit call, every field between
// the name and the subcircuit's name; parameters and values are not nodes).
struct netElement
{
    juce::String name, value;
    juce::StringArray nodes;
};

std::vector<netElement> elementsOf(const juce::String& netlist)
{
    std::vector<netElement> out;
    for (const auto& raw : juce::StringArray::fromLines(netlist))
    {
        const auto line = raw.trim();
        if (line.isEmpty() || juce::String("*;.+").containsChar(line[0]))
            continue;
        auto fields = juce::StringArray::fromTokens(line, " \t", "");
        fields.removeEmptyStrings();
        if (fields.size() < 3)
            continue;
        netElement e;
        e.name = fields[0];
        const bool call = e.name.startsWithIgnoreCase("X");
        // "X1 a b c TRI" has five fields, so last is 4: the nodes are a, b, c and the value is
        // "TRI". "R1 a b 10k" stops at 3, with nodes a, b and value "10k".
        const int last = call ? fields.size() - 1 : juce::jmin(3, fields.size());
        for (int i = 1; i < last; ++i)
            if (! fields[i].containsAnyOf("={}()"))
                e.nodes.add(fields[i]);
        e.value = fields.joinIntoString(" ", last);
        out.push_back(e);
    }
    return out;
}

// Whether a value expression names a part: "{RPOT*POSITION_RPOT+1}" names RPOT, not POSITION.
bool namesPart(const juce::String& value, const juce::String& part)
{
    const auto isWordChar = [](juce::juce_wchar c) { return juce::CharacterFunctions::isLetterOrDigit(c) || c == '_'; };
    // A match counts only if no letter, digit or underscore touches it on either side. In
    // "{POSITION_RPOT}" the underscore before RPOT rejects it, and the search goes on one
    // character later. Case matters here, unlike in the element name comparison of pinNodesOf.
    for (int at = value.indexOf(part); at >= 0; at = value.indexOf(at + 1, part))
        if ((at == 0 || ! isWordChar(value[at - 1]))
            && (at + part.length() >= value.length() || ! isWordChar(value[at + part.length()])))
            return true;
    return false;
}

// The nodes of a part's pins, in the order of its symbol's pins; empty when the netlist does
// not show how it is connected.
juce::StringArray pinNodesOf(const juce::String& part, const juce::String& symbol,
                             const std::vector<netElement>& elements)
{
    const int pins = (int) schematicSymbolPins(symbol).size();
    // A part V1 may stand in the netlist as V1 or as the subcircuit call XV1. The first element
    // with enough nodes is used, and nodes beyond the symbol's pins are left out.
    for (const auto& e : elements)
        if ((e.name.equalsIgnoreCase(part) || e.name.equalsIgnoreCase("X" + part)) && e.nodes.size() >= pins)
        {
            juce::StringArray nodes;
            for (int i = 0; i < pins; ++i)
                nodes.add(e.nodes[i]);
            return nodes;
        }
    // a part that only a value names: a resistor, or the two halves of a potentiometer
    std::vector<const netElement*> users;
    // The pointers refer into the caller's vector, which stays unchanged during the call.
    for (const auto& e : elements)
        if (e.nodes.size() == 2 && ! e.name.startsWithIgnoreCase("X") && namesPart(e.value, part))
            users.push_back(&e);
    // (a potentiometer wired as a variable resistor: its two ends)
    if (users.size() == 1 && pins >= 2)
        return users[0]->nodes;
    if (users.size() == 2 && symbol == "r_pot")
    {
        // The node the two halves share is the wiper: halves (in, w) and (w, 0) give in, 0, w.
        // Halves lying across the same two nodes are refused, since neither node could then be
        // told to be the wiper.
        const auto& a = users[0]->nodes;
        const auto& b = users[1]->nodes;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                if (a[i] == b[j] && a[1 - i] != b[1 - j])
                    return { a[1 - i], b[1 - j], a[i] };   // the ends, then the wiper
    }
    return {};
}
}   // namespace

// Offsets from the symbol's origin when it is not rotated. The order must agree with the netlist's
// node order, and a symbol without an entry gets no wires.
std::vector<juce::Point<int>> schematicSymbolPins(const juce::String& symbol)
{
    if (symbol == "res" || symbol == "r_adjustable")
        return { { 16, 16 }, { 16, 96 } };
    if (symbol == "r_pot")
        return { { 16, 16 }, { 16, 96 }, { 32, 56 } };
    if (symbol == "cap" || symbol == "diode")
        return { { 16, 0 }, { 16, 64 } };
    if (symbol == "triode")
        return { { 32, 0 }, { 0, 48 }, { 32, 96 } };   // plate, grid, cathode
    if (symbol == "opamp")
        return { { 0, 64 }, { 0, 32 }, { 64, 48 } };   // inverting, non-inverting, output
    return {};
}

juce::String generateSchematic(spicecircuit<double>& circuit)
{
    // Comes first because symbolOf looks models up in this library.
    tubeModelLibrary::build();
    juce::StringArray parts, symbols;
    for (const auto& p : circuit.m_model.m_parts)
    {
        const auto symbol = symbolOf(p.m_name, circuit.getParameter(p.m_name));
        // parts and symbols grow together and share an index; a repeated part name is drawn once.
        if (symbol.isNotEmpty() && ! parts.contains(p.m_name))
            parts.add(p.m_name), symbols.add(symbol);
    }
    const auto elements = elementsOf(circuit.m_model.m_netlists[0].m_text);
    const auto& inputs = circuit.m_model.m_inputPins;
    const auto& outputs = circuit.m_model.m_outputPins;

    // What each node touches: the parts' pins (an upper pin leaves upwards), the flags.
    struct pinEnd
    {
        int x, y;
        bool up;
    };
    struct node
    {
        juce::String name;
        std::vector<pinEnd> pins;
        bool input = false, output = false;
    };
    std::vector<node> nodes;
    // The reference holds only until the next new name, because adding a node may move the vector.
    // Each caller uses it at once.
    const auto nodeNamed = [&nodes](const juce::String& name) -> node& {
        for (auto& n : nodes)
            if (n.name == name)
                return n;
        nodes.push_back({ name, {} });
        return nodes.back();
    };
    for (const auto& name : inputs)
        if (name.isNotEmpty())
            nodeNamed(name).input = true;
    for (const auto& name : outputs)
        if (name.isNotEmpty())
            nodeNamed(name).output = true;
    constexpr int symbolHeight = 112;
    std::vector<juce::StringArray> partNodes;
    for (int i = 0; i < parts.size(); ++i)
    {
        // This pass registers every node before any position is computed, since the number of
        // nodes sets how much room the tracks need.
        partNodes.push_back(pinNodesOf(parts[i], symbols[i], elements));
        for (const auto& name : partNodes.back())
            nodeNamed(name);
    }
    // a node that joins fewer than two things gets no wires (a flag alone is still placed)
    const int tracks = (int) nodes.size();
    // With three nodes and two parts, the upper tracks lie at 16, 32 and 48, the parts run from 80
    // to 192, the lower tracks lie at 208, 224 and 240, the risers at 272, 288 and 304, and
    // outputX is 336.
    const int partTop = 16 * (tracks + 2);
    const int partBottom = partTop + symbolHeight;
    const int right = left + juce::jmax(1, parts.size()) * columnWidth;
    const int outputX = right + 16 * (tracks + 2);
    for (int i = 0; i < parts.size(); ++i)
    {
        const auto pins = schematicSymbolPins(symbols[i]);
        const int x = left + i * columnWidth;
        // Runs over the nodes found and not over the pins: a potentiometer wired as a variable
        // resistor has two nodes for its three pins.
        for (int k = 0; k < partNodes[(size_t) i].size(); ++k)
        {
            const auto p = pins[(size_t) k];
            // Pins above the symbol's middle go up. A triode's grid at 48 does, since 96 is below
            // 112; a potentiometer's wiper at 56 lies exactly halfway and goes down.
            nodeNamed(partNodes[(size_t) i][k]).pins.push_back({ x + p.x, partTop + p.y, p.y * 2 < symbolHeight });
        }
    }

    juce::String text;
    // The frame is what layoutSchematic sizes the panel by. The 32 units beyond x 0 and outputX
    // leave room for the flag pictures centred there.
    text << schematicGeneratorMark << "\nVersion 4\nRECTANGLE Normal -32 0 " << (outputX + 32) << " "
         << (partBottom + 16 * (tracks + 2)) << "\n";
    const auto wire = [&text](int x1, int y1, int x2, int y2) {
        if (x1 != x2 || y1 != y2)
            text << "WIRE " << x1 << " " << y1 << " " << x2 << " " << y2 << "\n";
    };
    const auto flag = [&text](int x, int y, const juce::String& name, const char* direction) {
        text << "FLAG " << x << " " << y << " " << name << "\n";
        if (direction != nullptr)
            text << "IOPIN " << x << " " << y << " " << direction << "\n";
    };
    for (int k = 0; k < tracks; ++k)
    {
        const auto& n = nodes[(size_t) k];
        const bool ground = n.name == "0";
        const int top = 16 * (k + 1), bottom = partBottom + 16 * (k + 1), riser = right + 16 * (k + 1);
        // Pins and flags both count as ends, and ground counts as one because it gets a flag of
        // its own.
        const int ends = (int) n.pins.size() + (n.input ? 1 : 0) + (n.output ? 1 : 0) + (ground ? 1 : 0);
        if (ends >= 2)
        {
            // each node has a track above the parts and one below, joined at its own riser
            juce::Array<int> above, below;
            for (const auto& p : n.pins)
            {
                wire(p.x, p.y, p.x, p.up ? top : bottom);
                (p.up ? above : below).add(p.x);
            }
            // Flags sit on the upper track, inputs and ground at x 0 and outputs at outputX, so
            // they join in even if all the node's pins go down.
            if (n.input || ground)
                above.add(0);
            if (n.output)
                above.add(outputX);
            if (! above.isEmpty() && ! below.isEmpty())
            {
                // Added to both lists so that each track reaches the riser. A node with ends on
                // one side only needs none.
                above.add(riser), below.add(riser);
                wire(riser, top, riser, bottom);
            }
            const auto track = [&wire](const juce::Array<int>& xs, int y) {
                // A single point needs no horizontal wire.
                if (xs.size() > 1)
                    wire(*std::min_element(xs.begin(), xs.end()), y, *std::max_element(xs.begin(), xs.end()), y);
            };
            track(above, top);
            track(below, bottom);
            if (ground)
                flag(0, top, "0", nullptr);
        }
        if (n.input)
            flag(0, top, n.name, "In");
        if (n.output)
            flag(outputX, top, n.name, "Out");
    }
    // Each SYMATTR line directly follows its SYMBOL, because readSchematic attaches it to the
    // element in progress. InstName is the part's parameter name, from which the caption is read.
    for (int i = 0; i < parts.size(); ++i)
        text << "SYMBOL " << symbols[i] << " " << (left + i * columnWidth) << " " << partTop << " R0\nSYMATTR InstName "
             << parts[i] << "\n";
    return text;
}

juce::String generateProgramSchematic()
{
    // the symbol's bitmap is 48 x 48; the wires meet it halfway down its sides
    juce::String text;
    // The symbol spans x 104 to 152 and y 32 to 80, so its middle is at y 56, where both wires and
    // flags lie. With the margins of layoutSchematic the frame gives a panel of 326 by 118.
    text << schematicGeneratorMark << "\nVersion 4\nRECTANGLE Normal -32 0 288 112\n"
         << "FLAG 0 56 In\nIOPIN 0 56 In\nWIRE 0 56 104 56\n"
         << "SYMBOL tweak_sourcecode 104 32 R0\nSYMATTR InstName m_cProgramName\n"
         << "WIRE 152 56 256 56\nFLAG 256 56 Out\nIOPIN 256 56 Out\n";
    return text;
}
