// Writes the built-in module archives into a "modules" folder: small modules of
// the basic circuits, so that a fresh shared data folder runs something real.
// Usage: tw_make_module_archives <modules folder>
#include "common/archive/jSimpleArchiveCreate.h"
#include <juce_data_structures/juce_data_structures.h>
#include <iostream>

namespace
{
struct builtInModule
{
    const char* file;
    const char* uuid;
    const char* name;
    const char* categories;
    const char* description;
    const char* circuitType;
    const char* parameter;
    double defaultValue;
};

const builtInModule modules[] = {
    { "Clean Boost.sa", "5a1c0e7b8d4f4c2e9b1a7d3e6f2c8b01", "Clean Boost", "Boosts", "A clean level boost in dB.",
      "simplegainDb", "m_fGainDb", 6.0 },
    { "Level Trim.sa", "9e3b7a15c2d84f60a1e5b9c73d4f2a18", "Level Trim", "Utilities", "A plain level trim in dB.",
      "simplegainDb", "m_fGainDb", 0.0 },
    { "Gain Stage.sa", "c47d2e9a0b5f4e13b8a6d1f0e29c7b35", "Gain Stage", "Utilities",
      "A plain gain factor.", "simplegain", "m_fGainCoeff", 1.0 },
};

juce::MemoryBlock textBlock(const juce::String& text)
{
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::vector<jSimpleArchiveCreate::Entry> entriesFor(const builtInModule& m)
{
    std::vector<jSimpleArchiveCreate::Entry> entries;
    juce::XmlElement meta("module");
    meta.setAttribute("UUID", m.uuid);
    meta.setAttribute("name", m.name);
    meta.setAttribute("description", m.description);
    meta.setAttribute("categories", m.categories);
    meta.setAttribute("type", "digital");
    entries.push_back({ "meta.xml", textBlock(meta.toString()) });

    juce::XmlElement network("circuitnetwork");
    auto add = [&network](const char* type, int suid, const char* pinAttribute, const char* pin,
                          const char* outAttribute, const char* out) -> juce::XmlElement* {
        auto* c = network.createNewChildElement("circuit");
        c->setAttribute("stockname", type);
        c->setAttribute("SUID", suid);
        auto* nodes = c->createNewChildElement("nodemap");
        nodes->setAttribute(pinAttribute, pin);
        if (outAttribute != nullptr)
            nodes->setAttribute(outAttribute, out);
        return c;
    };
    add("moduleinput", 1, "MODULEINPUT", "in", nullptr, nullptr);
    auto* gain = add(m.circuitType, 2, "In", "in", "Out", "out");
    gain->createNewChildElement("parametermap")->setAttribute(m.parameter, "Gain");
    add("moduleoutput", 3, "MODULEOUTPUT", "out", nullptr, nullptr);
    entries.push_back({ "circuitnetwork.xml", textBlock(network.toString()) });

    juce::ValueTree preset("module");
    preset.setProperty("UUID", m.uuid, nullptr);
    juce::ValueTree node("circuit");
    node.setProperty("circuitname", m.circuitType, nullptr);
    node.setProperty("suid", 2, nullptr);
    node.setProperty(m.parameter, m.defaultValue, nullptr);
    preset.appendChild(node, nullptr);
    juce::MemoryOutputStream out;
    preset.writeToStream(out);
    entries.push_back({ "default_preset.vt", out.getMemoryBlock() });
    return entries;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: tw_make_module_archives <modules folder>\n";
        return 2;
    }
    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }
    for (const auto& m : modules)
    {
        const auto path = folder.getChildFile(m.file).getFullPathName();
        if (! jSimpleArchiveCreate::writeArchive(path, entriesFor(m)))
        {
            std::cerr << "cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
