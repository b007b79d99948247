#include "plugin/tools/rig/rig.h"
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchiveCreate.h"
#include "common/ui/skins/artwork.h"
#include <iostream>

namespace rig
{
namespace
{
juce::MemoryBlock textBlock(const juce::String& text)
{
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// "a=b c=d" -> (a, b), (c, d)
std::vector<std::pair<juce::String, juce::String>> pairs(const juce::String& words)
{
    std::vector<std::pair<juce::String, juce::String>> out;
    for (const auto& w : juce::StringArray::fromTokens(words, " ", ""))
        if (w.contains("="))
            out.emplace_back(w.upToFirstOccurrenceOf("=", false, false), w.fromFirstOccurrenceOf("=", false, false));
    return out;
}

juce::XmlElement* addCircuit(juce::XmlElement& network, const juce::String& type, int suid)
{
    auto* c = network.createNewChildElement("circuit");
    c->setAttribute("stockname", type);
    c->setAttribute("SUID", suid);
    return c;
}

// Numbers are stored as numbers, anything else as text (file and item names).
juce::var valueOf(const juce::String& text)
{
    return text.containsOnly("-+.0123456789eE") && text.isNotEmpty() ? juce::var(text.getDoubleValue())
                                                                     : juce::var(text.replace("_", " "));
}

// The circuit parameter a module control drives, and the range the automation map spans.
void addAutomation(juce::ValueTree& map, const moduleDefinition& m, const automationEntry& a)
{
    for (const auto& c : m.circuits)
        for (const auto& [parameter, control] : pairs(c.controls))
            if (control == a.control)
            {
                const bool decibels = parameter.endsWith("Db");
                juce::ValueTree one("one");
                one.setProperty("param_map", control, nullptr);
                one.setProperty("automation_type", a.type, nullptr);
                one.setProperty("iTargetType", 0, nullptr);
                one.setProperty("fMin", decibels ? -30.0 : 0.0, nullptr);
                one.setProperty("fMax", decibels ? 6.0 : 1.0, nullptr);
                one.setProperty("fLog", -1.0, nullptr);
                map.appendChild(one, nullptr);
                return;
            }
}
// The controls the skins show: every module control once, in the order the circuits name
// them, with a range around its default (decibels on a level scale, anything else from 0
// to twice its default).
std::vector<twskin::skinControl> skinControls(const moduleDefinition& m)
{
    std::vector<twskin::skinControl> out;
    // a view control's word decides its kind, also when a circuit's map names it
    juce::StringArray seen;
    for (const auto& [kind, name] : pairs(m.viewControls))
        seen.add(name);
    juce::String positionControl;
    for (const auto& c : m.circuits)
    {
        const auto defaults = pairs(c.defaults);
        for (const auto& [parameter, control] : pairs(c.controls))
        {
            if (seen.contains(control))
                continue;
            seen.add(control);
            // the recording position is an index into the cabinet's recordings: its dots on the picker
            if (parameter == "cab_recording")
            {
                positionControl = control;
                continue;
            }
            juce::String text;
            for (const auto& [p, v] : defaults)
                if (p == parameter)
                    text = v;
            twskin::skinControl s;
            s.mapName = control;
            const auto value = valueOf(text);
            if (parameter == "cCloneName")
                continue;   // shown by the clone control
            if (parameter == "cCloneFile")
                s.type = twskin::skinControl::clone;
            else if (text.isNotEmpty() && value.isString())
                s.type = parameter.startsWith("mike") ? twskin::skinControl::microphone : twskin::skinControl::cabinet;
            const double d = text.isEmpty() || value.isString() ? 0.5 : (double) value;
            if (parameter.endsWithIgnoreCase("db"))
            {
                s.min = juce::jmin(-30.0, d - 24.0);
                s.max = juce::jmax(6.0, d + 6.0);
            }
            else if (parameter.startsWith("i") && juce::CharacterFunctions::isUpperCase(parameter[1]))
            {
                s.type = twskin::skinControl::toggle;
            }
            else
            {
                s.min = juce::jmin(0.0, 2.0 * d);
                s.max = juce::jmax(1.0, 2.0 * d);
            }
            s.initial = juce::jlimit(s.min, s.max, d);
            out.push_back(s);
        }
    }
    if (positionControl.isNotEmpty())
        for (auto& s : out)
            if (s.type == twskin::skinControl::cabinet)
                s.positionMapName = positionControl;
    for (const auto& [kind, name] : pairs(m.viewControls))
    {
        twskin::skinControl s;
        s.mapName = name;
        s.type = kind == "readout" ? twskin::skinControl::readout
                 : kind == "lamp"  ? twskin::skinControl::lamp
                                   : twskin::skinControl::command;
        out.push_back(s);
    }
    return out;
}
}   // namespace

juce::String pickerCategories(const juce::String& group)
{
    if (group == "Amps")
        return "Amps";
    if (group == "Cabinets")
        return "Speakers";
    // Both skins ship with every module: it fits the board, the amp rack and the effects rack.
    if (group == "Utilities" || group == "Preamps")
        return "Amps|Pedals|Effects";
    return "Pedals|Effects";
}

juce::ValueTree defaultState(const moduleDefinition& m)
{
    juce::ValueTree preset("module");
    preset.setProperty("UUID", m.uuid, nullptr);
    if (m.channels == 2)
        preset.setProperty("ChannelsInUse", 2, nullptr);
    int suid = 2;
    for (const auto& entry : m.circuits)
    {
        if (const auto defaults = pairs(entry.defaults); ! defaults.empty())
        {
            juce::ValueTree node("circuit");
            node.setProperty("circuitname", entry.type, nullptr);
            node.setProperty("suid", suid, nullptr);
            for (const auto& [parameter, value] : defaults)
                node.setProperty(parameter, valueOf(value), nullptr);
            preset.appendChild(node, nullptr);
        }
        ++suid;
    }
    if (! m.automation.empty())
    {
        juce::ValueTree map("automationmap");
        for (const auto& a : m.automation)
            addAutomation(map, m, a);
        preset.appendChild(map, nullptr);
    }
    return preset;
}

bool writeModule(const juce::File& modulesFolder, const moduleDefinition& m)
{
    std::vector<jSimpleArchiveCreate::Entry> entries;
    juce::XmlElement meta("module");
    meta.setAttribute("UUID", m.uuid);
    meta.setAttribute("name", m.name);
    meta.setAttribute("description", m.description);
    // The picker lists a module under its sub-chain categories and groups it by its type.
    meta.setAttribute("categories", pickerCategories(m.categories));
    meta.setAttribute("type", m.categories);
    for (const auto& key : m.meta.getAllKeys())
        meta.setAttribute(key, m.meta[key]);
    entries.push_back({ "meta.xml", textBlock(meta.toString()) });

    juce::XmlElement network("circuitnetwork");
    addCircuit(network, "moduleinput", 1)->createNewChildElement("nodemap")->setAttribute("MODULEINPUT", "in");
    int suid = 2;
    for (const auto& entry : m.circuits)
    {
        auto* c = addCircuit(network, entry.type, suid++);
        for (const auto& [attribute, value] : pairs(entry.attributes))
            c->setAttribute(attribute, value);
        auto* nodes = c->createNewChildElement("nodemap");
        for (const auto& [pin, net] : pairs(entry.nodes))
            nodes->setAttribute(pin, net);
        if (const auto controls = pairs(entry.controls); ! controls.empty())
        {
            auto* map = c->createNewChildElement("parametermap");
            for (const auto& [parameter, control] : controls)
                map->setAttribute(parameter, control);
        }
        if (const auto transforms = pairs(entry.transforms); ! transforms.empty())
        {
            auto* map = c->createNewChildElement("parametertransformation");
            for (const auto& [parameter, expression] : transforms)
                map->setAttribute(parameter, expression);
        }
    }
    addCircuit(network, "moduleoutput", suid)->createNewChildElement("nodemap")->setAttribute("MODULEOUTPUT", "out");
    entries.push_back({ "circuitnetwork.xml", textBlock(network.toString()) });

    juce::MemoryOutputStream out;
    defaultState(m).writeToStream(out);
    entries.push_back({ "default_preset.vt", out.getMemoryBlock() });
    for (const auto& [name, text] : m.files)
        entries.push_back({ name, textBlock(text) });

    // the skins, and the module picker's pictures of them
    const auto controls = skinControls(m);
    for (const auto& [name, thumbnail, text] :
         { std::tuple { "gui_pedal.xml", "pedal_thumb.png", twskin::pedalSkin(m.name, controls) },
           std::tuple { "gui_rack.xml", "rack_thumb.png", twskin::rackSkin(m.name, controls) } })
    {
        entries.push_back({ name, textBlock(text) });
        if (const auto skin = parseBoundedXml(text))
            entries.push_back({ thumbnail, twskin::art::png(twskin::art::thumbnail(*skin, 0.5f)) });
    }

    const auto file = modulesFolder.getChildFile(m.file);
    if (! file.getParentDirectory().createDirectory()
        || ! jSimpleArchiveCreate::writeArchive(file.getFullPathName(), entries))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    return true;
}
}   // namespace rig
