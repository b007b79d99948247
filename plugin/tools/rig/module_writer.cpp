/*
 * Turns one module definition, a table row of plain text fields, into the archive a module is
 * loaded from. writeModule drives the work: it builds the metadata, the circuit network, the
 * default state, the face declaration and two skins as entries in memory, then writes them in one
 * call at the end. The table's compact "a=b c=d" strings all go through pairs. Circuits are
 * identified by their position in the definition, and the network and the default state both
 * derive the same SUIDs from it, so the two numberings must change together.
 */
#include "plugin/tools/rig/rig.h"
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchiveCreate.h"
#include "common/ui/skins/artwork.h"
#include <algorithm>
#include <cmath>
#include <iostream>

namespace rig
{
namespace
{
// The byte count leaves out the terminating zero, so an archive entry holds just the text.
juce::MemoryBlock textBlock(const juce::String& text)
{
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// "a=b c=d" -> (a, b), (c, d)
std::vector<std::pair<juce::String, juce::String>> pairs(const juce::String& words)
{
    // Order and duplicates are kept. A word without "=" is dropped, and only the first "=" splits,
    // so "x=a=b" gives x and "a=b". Since spaces separate the words, no value can contain one.
    std::vector<std::pair<juce::String, juce::String>> out;
    for (const auto& w : juce::StringArray::fromTokens(words, " ", ""))
        if (w.contains("="))
            out.emplace_back(w.upToFirstOccurrenceOf("=", false, false), w.fromFirstOccurrenceOf("=", false, false));
    return out;
}

// The returned element belongs to the network; callers only add attributes and children to it.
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
    // "1e-3" becomes the number 0.001, while "Big_Box" becomes the text "Big Box": the underscore
    // stands in for the space that pairs would split at. Empty text stays text.
    return text.containsOnly("-+.0123456789eE") && text.isNotEmpty() ? juce::var(text.getDoubleValue())
                                                                     : juce::var(text.replace("_", " "));
}

bool hasTransform(const circuitEntry& c, const juce::String& parameter);

// The circuit parameter a module control drives, and the range the automation map spans: the
// face's travel where the face declares the control.
void addAutomation(juce::ValueTree& map, const moduleDefinition& m, const automationEntry& a)
{
    // The first circuit whose controls string names the control decides the entry, and the return
    // below ends the search, so a control shared by several circuits is mapped once. A control
    // that no controls string names adds nothing.
    for (const auto& c : m.circuits)
        for (const auto& [parameter, control] : pairs(c.controls))
            if (control == a.control)
            {
                // Fallback range for a control the face doesn't declare: -30 to 6 for a parameter
                // ending in "Db", otherwise 0 to 1.
                const bool decibels = parameter.endsWith("Db");
                double lo = decibels ? -30.0 : 0.0, hi = decibels ? 6.0 : 1.0;
                for (const auto& f : m.face)
                    if (f.control == control && f.parameter == parameter && ! hasTransform(c, parameter))
                    {
                        lo = f.min;
                        hi = f.max;
                    }
                    else if (f.control == control && f.parameter == parameter)
                    {
                        // With a transformation the control itself travels 0 to 1 and the
                        // expression makes the model value from it, so the declared range would be
                        // the wrong span here, even for a "Db" parameter.
                        lo = 0.0;
                        hi = 1.0;
                    }
                juce::ValueTree one("one");
                one.setProperty("param_map", control, nullptr);
                one.setProperty("automation_type", a.type, nullptr);
                one.setProperty("iTargetType", 0, nullptr);
                one.setProperty("fMin", lo, nullptr);
                one.setProperty("fMax", hi, nullptr);
                one.setProperty("fLog", -1.0, nullptr);
                map.appendChild(one, nullptr);
                return;
            }
}
// Gives the first match as raw text. An empty result means no default is listed, which
// declaredControls answers with the control's minimum.
juce::String defaultOf(const circuitEntry& c, const juce::String& parameter)
{
    for (const auto& [p, v] : pairs(c.defaults))
        if (p == parameter)
            return v;
    return {};
}

bool hasTransform(const circuitEntry& c, const juce::String& parameter)
{
    for (const auto& [p, e] : pairs(c.transforms))
        if (p == parameter)
            return true;
    return false;
}

// The face as its table declares it: a control with a transformation runs 0..1 and shows the
// declared range; one without runs over the declared range itself.
std::vector<twskin::skinControl> declaredControls(const moduleDefinition& m)
{
    std::vector<twskin::skinControl> out;
    // A "cab_recording" row makes no control of its own. Its control name is held here until the
    // loop ends, because the cabinet control it belongs to may come before or after it in the
    // table.
    juce::String positionControl;
    for (const auto& f : m.face)
    {
        jassert(f.circuit >= 0 && f.circuit < (int) m.circuits.size());
        const auto& c = m.circuits[(size_t) f.circuit];
        if (f.parameter == "cab_recording")
        {
            positionControl = f.control;
            continue;
        }
        if (f.parameter == "cCloneName")
            continue;   // shown by the clone control
        twskin::skinControl s;
        s.mapName = f.control;
        s.unit = f.unit;
        const auto text = defaultOf(c, f.parameter);
        const auto value = valueOf(text);
        // A missing default, or one that is text such as a file name, can't place a control, so it
        // starts from the declared minimum.
        const double d = text.isEmpty() || value.isString() ? f.min : (double) value;
        switch (f.type)
        {
            case faceControl::knob: s.type = twskin::skinControl::knob; break;
            case faceControl::toggle: s.type = twskin::skinControl::toggle; break;
            case faceControl::selector: s.type = twskin::skinControl::selector; break;
            case faceControl::cabinet: s.type = twskin::skinControl::cabinet; break;
            case faceControl::microphone: s.type = twskin::skinControl::microphone; break;
            case faceControl::clone: s.type = twskin::skinControl::clone; break;
        }
        // A percentage declared as a fraction is displayed times 100: a range of 0 to 0.5 reads 0
        // to 50 while the control still runs 0 to 0.5.
        const bool fraction = f.unit == "%" && std::abs(f.min) <= 1.0 && std::abs(f.max) <= 1.0;
        if (f.type == faceControl::knob && (hasTransform(c, f.parameter) || fraction))
        {
            if (hasTransform(c, f.parameter))
            {
                s.min = 0.0;
                s.max = 1.0;
            }
            else
            {
                s.min = f.min;
                s.max = f.max;
            }
            s.shownMin = fraction ? f.min * 100.0 : f.min;
            s.shownMax = fraction ? f.max * 100.0 : f.max;
            // a unitless model position that runs against the knob shows the knob's travel
            if (f.unit == "%" && hasTransform(c, f.parameter) && f.min > f.max)
            {
                // A range declared as 1 to 0 would otherwise read 100 down to 0 as the knob is
                // turned up.
                s.shownMin = 0.0;
                s.shownMax = 100.0;
            }
        }
        else
        {
            s.min = f.min;
            s.max = f.max;
        }
        // A shown range given in the table overrides whatever was worked out above; equal ends
        // mean none was given.
        if (f.type == faceControl::knob && f.shownMin != f.shownMax)
        {
            s.shownMin = f.shownMin;
            s.shownMax = f.shownMax;
        }
        s.names = f.names;
        // A selector needs one name for each whole step, both ends included: 0 to 2 takes three
        // names.
        jassert(f.type != faceControl::selector || f.names.size() == juce::roundToInt(f.max - f.min) + 1);
        // A declared range may run backwards, such as 10 to 2, and jlimit needs its lower bound
        // first, hence the jmin and jmax.
        s.initial = juce::jlimit(juce::jmin(s.min, s.max), juce::jmax(s.min, s.max), d);
        out.push_back(s);
    }
    if (positionControl.isNotEmpty())
        for (auto& s : out)
            if (s.type == twskin::skinControl::cabinet)
                s.positionMapName = positionControl;
    // Controls that have no model parameter follow the face's own. A kind other than "readout" or
    // "lamp" becomes a command.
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

// The declaration as the archive keeps it ("face.xml"): what the face shows and which model
// parameters stay internal, and why.
juce::String faceText(const moduleDefinition& m)
{
    juce::XmlElement face("face");
    for (const auto& f : m.face)
    {
        // Indexed by the control's type, so the order must match the values of that enum; a new
        // type needs its word added here at the matching place.
        static const char* const kinds[] = { "knob", "toggle", "selector", "cabinet", "microphone", "clone" };
        auto* e = face.createNewChildElement("control");
        e->setAttribute("circuit", f.circuit);
        e->setAttribute("parameter", f.parameter);
        e->setAttribute("control", f.control);
        e->setAttribute("kind", kinds[(int) f.type]);
        e->setAttribute("min", f.min);
        e->setAttribute("max", f.max);
        e->setAttribute("unit", f.unit);
        if (! f.names.isEmpty())
            e->setAttribute("names", f.names.joinIntoString("|"));
    }
    for (const auto& i : m.internal)
    {
        auto* e = face.createNewChildElement("internal");
        e->setAttribute("circuit", i.circuit);
        e->setAttribute("parameter", i.parameter);
        e->setAttribute("reason", i.reason);
    }
    return face.toString();
}

}   // namespace

// The result is a list separated by "|". A group not named here falls through to the pedal and
// effects categories.
juce::String pickerCategories(const juce::String& group)
{
    // the qevRD amplifiers' group is "Amplifiers"
    if (group == "Amps" || group == "Amplifiers")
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
    // SUID 1 belongs to the module input, so the circuit at index 0 has SUID 2. This must agree
    // with the numbering in writeModule.
    int suid = 2;
    for (const auto& entry : m.circuits)
    {
        if (const auto defaults = pairs(entry.defaults); ! defaults.empty())
        {
            juce::ValueTree node("circuit");
            node.setProperty("circuitname", entry.type, nullptr);
            node.setProperty("suid", suid, nullptr);
            for (const auto& [parameter, value] : defaults)
            {
                // a selector's value is a whole number: its face names it by that
                const bool selector = std::any_of(m.face.begin(), m.face.end(), [&](const faceControl& f) {
                    // suid - 2 turns the SUID back into the circuit's index, which is what the
                    // face rows store: SUID 4 is index 2.
                    return f.type == faceControl::selector && f.parameter == parameter && f.circuit == suid - 2;
                });
                node.setProperty(parameter, selector ? juce::var(value.getIntValue()) : valueOf(value), nullptr);
            }
            preset.appendChild(node, nullptr);
        }
        // Counted even for a circuit without defaults, which gets no node; otherwise the later
        // nodes would carry the wrong circuit's SUID.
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

// Returns false, with a message on the error stream, when the definition has nothing to show or
// the file can't be written. Nothing touches the disk before the last step.
bool writeModule(const juce::File& modulesFolder, const moduleDefinition& m)
{
    // the skins show what the table declares (a host module's face is its commands and read-outs)
    if (m.face.empty() && m.viewControls.isEmpty())
    {
        std::cerr << "no face declared for \"" << m.name << "\" (" << m.file
                  << "): its table row lists no face controls\n";
        return false;
    }
    std::vector<jSimpleArchiveCreate::Entry> entries;
    juce::XmlElement meta("module");
    meta.setAttribute("UUID", m.uuid);
    meta.setAttribute("name", m.name);
    meta.setAttribute("description", m.description);
    // The picker lists a module under its sub-chain categories and groups it by its type.
    meta.setAttribute("categories", pickerCategories(m.categories));
    meta.setAttribute("type", m.categories);
    // These come last, so a key that repeats one of the attributes above replaces its value.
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
        auto controls = pairs(entry.controls);
        // The face adds the parameters that the controls string leaves out; a mapping written in
        // that string wins. suid was already advanced when the circuit was added, so the index is
        // suid - 3 here: the first circuit took 2, suid is now 3, and the index is 0.
        for (const auto& f : m.face)
            if (f.circuit == suid - 3 && f.parameter != "cCloneName"
                && std::none_of(controls.begin(), controls.end(),
                                [&](const auto& p) { return p.first == f.parameter; }))
                controls.emplace_back(f.parameter, f.control);
        if (! controls.empty())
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
    // The output takes the next free number: three circuits use 2 to 4, so it gets 5.
    addCircuit(network, "moduleoutput", suid)->createNewChildElement("nodemap")->setAttribute("MODULEOUTPUT", "out");
    entries.push_back({ "circuitnetwork.xml", textBlock(network.toString()) });

    // The default state is stored in the binary ValueTree format, unlike the XML entries around
    // it.
    juce::MemoryOutputStream out;
    defaultState(m).writeToStream(out);
    entries.push_back({ "default_preset.vt", out.getMemoryBlock() });
    entries.push_back({ "face.xml", textBlock(faceText(m)) });
    for (const auto& [name, text] : m.files)
        entries.push_back({ name, textBlock(text) });

    // the skins, and the module picker's pictures of them
    const auto controls = declaredControls(m);
    for (const auto& [name, thumbnail, text] :
         { std::tuple { "gui_pedal.xml", "pedal_thumb.png", twskin::pedalSkin(m.name, controls) },
           std::tuple { "gui_rack.xml", "rack_thumb.png", twskin::rackSkin(m.name, controls) } })
    {
        entries.push_back({ name, textBlock(text) });
        // The picture is drawn from the skin text just stored, so the two agree. If that text
        // doesn't parse, the archive is still written, without the picture.
        if (const auto skin = parseBoundedXml(text))
            entries.push_back({ thumbnail, twskin::art::png(twskin::art::thumbnail(*skin, 0.5f)) });
    }

    const auto file = modulesFolder.getChildFile(m.file);
    // The file name may include a subfolder, so the file's own parent is created and not just the
    // modules folder.
    if (! file.getParentDirectory().createDirectory()
        || ! jSimpleArchiveCreate::writeArchive(file.getFullPathName(), entries))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    return true;
}
}   // namespace rig
