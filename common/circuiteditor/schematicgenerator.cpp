#include "common/circuiteditor/schematicgenerator.h"
#include "common/spice/devicelibraries.h"
#include "common/spice/seriesvalue.h"
#include "common/spice/spicecircuit.h"

namespace
{
constexpr int columns = 6, columnWidth = 96, rowHeight = 144, left = 64;

// The symbol of a part from its parameter, empty for parts the editor does not edit.
juce::String symbolOf(const juce::String& name, const juce::var& value)
{
    if (name.startsWith("POSITION_") || name.startsWithChar('<') || name.startsWith("META")
        || name.startsWith("SWITCH"))
        return {};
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
}   // namespace

juce::String generateSchematic(spicecircuit<double>& circuit)
{
    tubeModelLibrary::build();
    juce::StringArray parts, symbols;
    for (const auto& p : circuit.m_model.m_parts)
    {
        const auto symbol = symbolOf(p.m_name, circuit.getParameter(p.m_name));
        if (symbol.isNotEmpty() && ! parts.contains(p.m_name))
            parts.add(p.m_name), symbols.add(symbol);
    }
    const int rows = juce::jmax(1, (parts.size() + columns - 1) / columns);
    const int right = left + columns * columnWidth + 32;
    const auto& inputs = circuit.m_model.m_inputPins;
    const auto& outputs = circuit.m_model.m_outputPins;
    const int bottom = juce::jmax(rows * rowHeight, 48 + 64 * juce::jmax(inputs.size(), outputs.size())) + 16;

    juce::String text;
    text << schematicGeneratorMark << "\nVersion 4\nRECTANGLE Normal -32 0 " << (right + 32) << " " << bottom << "\n";
    auto flag = [&text](int x, int y, const juce::String& name, const char* direction) {
        text << "FLAG " << x << " " << y << " " << name << "\nIOPIN " << x << " " << y << " " << direction << "\n";
    };
    for (int i = 0; i < inputs.size(); ++i)
        if (inputs[i].isNotEmpty())
            flag(0, 48 + 64 * i, inputs[i], "In");
    for (int i = 0; i < outputs.size(); ++i)
        if (outputs[i].isNotEmpty())
            flag(right, 48 + 64 * i, outputs[i], "Out");
    for (int i = 0; i < parts.size(); ++i)
    {
        const int x = left + (i % columns) * columnWidth, y = (i / columns) * rowHeight;
        text << "SYMBOL " << symbols[i] << " " << x << " " << y << " R0\nSYMATTR InstName " << parts[i] << "\n";
    }
    return text;
}

juce::String generateProgramSchematic()
{
    // the symbol's bitmap is 48 x 48; the wires meet it halfway down its sides
    juce::String text;
    text << schematicGeneratorMark << "\nVersion 4\nRECTANGLE Normal -32 0 288 112\n"
         << "FLAG 0 56 In\nIOPIN 0 56 In\nWIRE 0 56 104 56\n"
         << "SYMBOL tweak_sourcecode 104 32 R0\nSYMATTR InstName m_cProgramName\n"
         << "WIRE 152 56 256 56\nFLAG 256 56 Out\nIOPIN 256 56 Out\n";
    return text;
}
