// Writes the built-in module archives into a "modules" folder: small modules of the
// basic circuits and of the netlist stages, so that a fresh shared data folder runs
// something real.
// Usage: tw_make_module_archives <modules folder>
#include "common/archive/jSimpleArchiveCreate.h"
#include <juce_data_structures/juce_data_structures.h>
#include <iostream>
#include <vector>

namespace
{
// One circuit of a module's network. The lists are blank-separated "key=value" words:
// the pins and their nets, the circuit parameters that module controls drive, and the
// circuit's default settings.
struct circuitEntry
{
    const char* type;
    const char* nodes;
    const char* controls = "";
    const char* defaults = "";
};

struct builtInModule
{
    const char* file;
    const char* uuid;
    const char* name;
    const char* categories;
    const char* description;
    std::vector<circuitEntry> circuits;   // between the module input (net "in") and output (net "out")
};

const builtInModule modules[] = {
    { "Clean Boost.sa", "5a1c0e7b8d4f4c2e9b1a7d3e6f2c8b01", "Clean Boost", "Boosts", "A clean level boost in dB.",
      { { "simplegainDb", "In=in Out=out", "m_fGainDb=Gain", "m_fGainDb=6" } } },
    { "Level Trim.sa", "9e3b7a15c2d84f60a1e5b9c73d4f2a18", "Level Trim", "Utilities", "A plain level trim in dB.",
      { { "simplegainDb", "In=in Out=out", "m_fGainDb=Gain", "m_fGainDb=0" } } },
    { "Gain Stage.sa", "c47d2e9a0b5f4e13b8a6d1f0e29c7b35", "Gain Stage", "Utilities", "A plain gain factor.",
      { { "simplegain", "In=in Out=out", "m_fGainCoeff=Gain", "m_fGainCoeff=1" } } },
    // Two 12AX7 gain stages into a British passive tone stack; the trim brings the plate
    // swing back to line level.
    { "Tube Preamp.sa", "3f6a9c2e71d04b8a9e5c1d7f2b6a4e90", "Tube Preamp", "Preamps",
      "Two triode gain stages and a passive treble, middle and bass tone stack.",
      { { "simplegainDb", "In=in Out=drive", "m_fGainDb=Drive", "m_fGainDb=0" },
        { "tubecircuit_standard_01", "InA=drive OutA=v1" },
        { "tubecircuit_standard_01", "InA=v1 OutA=v2" },
        { "tonestack_passive_british", "InA=v2 OutA=tone",
          "POSITION_RPOT_TREBLE=Treble POSITION_RPOT_MID=Middle POSITION_RPOT_BASS=Bass",
          "POSITION_RPOT_TREBLE=0.5 POSITION_RPOT_MID=0.5 POSITION_RPOT_BASS=0.5" },
        { "simplegainDb", "In=tone Out=out", "m_fGainDb=Level", "m_fGainDb=-46" } } },
    // The Greener: transistor buffer, op-amp clipping with the diodes in its feedback, tone
    // stage and output buffer with the level pot.
    { "Greener Overdrive.sa", "d62f1a8c4b7e4c5d9a3e2f1b0c8d7e65", "Greener Overdrive", "Overdrives",
      "Op-amp overdrive with soft diode clipping, a tone control and a level control.",
      { { "ts_input", "InA=in OutA=buffer" },
        { "ts_clipping", "InA=buffer OutA=clip", "POSITION_RPOT=Drive", "POSITION_RPOT=0.5" },
        { "ts_filter", "InA=clip OutA=tone", "POSITION_RPOT=Tone", "POSITION_RPOT=0.5" },
        { "ts_output", "InA=tone OutA=out", "POSITION_RPOT=Level", "POSITION_RPOT=0.5" } } },
    // Op-amp gain with its diode pair, the tone filter and the volume network.
    { "Rat Distortion.sa", "8b2d4f6a0c1e4a3b9d7f5e1c3a8b6d24", "Rat Distortion", "Distortions",
      "Op-amp distortion with hard diode clipping, a tone filter and a volume control.",
      { { "ratop", "InA=in OutA=gain", "POSITION_RPOT_GAIN=Distortion", "POSITION_RPOT_GAIN=0.5" },
        { "ratdiode", "InA=gain OutC=clip", "POSITION_RPOT_TONE=Filter", "POSITION_RPOT_TONE=0.5" },
        { "ratvolume", "InA=clip OutA=out", "POSITION_RPOT_VOLUME=Volume", "POSITION_RPOT_VOLUME=0.5" } } },
};

// The VORK modulation models, one module each, with a usable default sound.
const builtInModule vorkModulationModules[] = {
    { "Small Stone Phaser.sa",
      "7c1e4a9d2b6f4e38a5d0c3b8e1f7a260",
      "Small Stone Phaser",
      "Modulation",
      "Four-stage phaser with feedback into the middle of the chain.",
      { { "stone_phaser_VORK_circuit", "In=in Out=out", "fLFORate=Rate fDepth=Depth fFeedback=Feedback fMix=Mix",
          "fLFORate=0.6 fDepth=0.6 fFeedback=0.3 fMix=0.5 iStereo=0" } } },
    { "MuTron Phaser.sa",
      "2f8b6d1a4c9e4b70b3e5a7d2c6f1e894",
      "MuTron Phaser",
      "Modulation",
      "Six-stage phaser with high-passed feedback into the chain input.",
      { { "mutron_phaser_VORK_circuit", "In=in Out=out", "fLFORate=Rate fDepth=Depth fFeedback=Feedback fMix=Mix",
          "fLFORate=0.4 fDepth=0.5 fFeedback=0.4 fMix=0.5 iStereo=0" } } },
    { "UniVibe.sa",
      "a94d3e7b1c5f4a26b8e0d6c2f3a7b159",
      "UniVibe",
      "Modulation",
      "Lamp-and-photocell phaser with chorus and vibrato modes.",
      { { "univibe_phaser_VORK_circuit", "In=in Out=out", "fLFORate=Speed fDepth=Intensity fVolume=Volume iMode=Mode",
          "fLFORate=3.5 fDepth=0.5 fVolume=1 iMode=0" } } },
    { "Zyl Modulated Filter.sa",
      "6f1d9b3a5c7e4f20a8d2b4e6c0f9a731",
      "Zyl Modulated Filter",
      "Filters",
      "Resonant four-stage filter swept by an LFO, in five responses.",
      { { "zyl_modfilter_VORK_circuit", "In=in Out=out",
          "fFrequency=Frequency fResonance=Resonance fLFORate=Rate fLFODepth=Depth fMix=Mix",
          "fFrequency=900 fResonance=0.6 fLFORate=0.5 fLFODepth=0.6 fMix=1 iMode=2 fGain_dB=0" } } },
    { "Zyl Autowah Filter.sa",
      "d8c2e6a0f4b14d7e9a3c5f1b7e2d4a06",
      "Zyl Autowah Filter",
      "Filters",
      "Resonant four-stage filter that opens with the playing level.",
      { { "zyl_autowah_VORK_circuit", "In=in Out=out", "fResonance=Resonance fFatness=Fatness fMix=Mix",
          "fFrequency=300 fResonance=0.85 fFatness=0.4 fLFODepth=0.5 fMix=1 iMode=2 fGain_dB=0" } } },
    { "Rotary Speaker.sa",
      "b6e0f2a84d1c4f57a9b3c7e5d0f1a328",
      "Rotary Speaker",
      "Modulation",
      "Rotating horn and drum cabinet with slow and fast speeds.",
      { { "rotary_VORK_circuit", "In=in Out=out", "fBalance=Balance fMix=Mix iSpeedKind=Fast",
          "fBalance=0 fMix=1 iCabinet=1 iSpeedKind=0 iMove=1" } } },
    { "MoreWah.sa",
      "5d2a8f0c6e1b4d93a7c4e9f3b2d8a615",
      "MoreWah",
      "Wahs",
      "Wah pedal with a wide sweep and a level boost.",
      { { "MorleyWah_circuit", "In=in Out=out", "fPedalWah=Pedal fOutputGain=Level",
          "fPedalWah=0.5 fOutputGain=0.2" } } },
    { "Shine Wah.sa",
      "e3b9c1d74a2f4e08b6d5a0c8f7e2b493",
      "Shine Wah",
      "Wahs",
      "Classic wah pedal with a vocal sweep.",
      { { "VoxWah_circuit", "In=in Out=out", "fPedalWah=Pedal fOutputGain=Level", "fPedalWah=0.5 fOutputGain=0" } } },
    { "Vizizuzezo RingMod.sa",
      "0c7f3b5e9a2d4c61b8e4f6a1d3c9e572",
      "Vizizuzezo RingMod",
      "Modulation",
      "Ring modulator with a carrier from rounded triangle to square and a tone filter.",
      { { "GonkRingmod_circuit", "In=in Out=out", "fRate=Rate fMix=Mix fTone=Tone",
          "fRate=220 fMix=0.6 fTone=0.3" } } },
    { "Vibrato CE1.sa",
      "4e8a2c6f0b3d4a95b1e7c9d5f2a0e863",
      "Vibrato CE1",
      "Modulation",
      "Stereo pitch vibrato, free or synced to the tempo.",
      { { "vibratoVORK_circuit", "In=in Out=out", "fLFORate=Rate fLFODepth=Depth fWidth=Width",
          "fLFORate=5 fLFODepth=0.5 fWidth=0.25" } } },
    { "Stereo Doubler.sa",
      "9a5c1e3f7b2d4e86a0c8d4b6f1e3a972",
      "Stereo Doubler",
      "Modulation",
      "Doubles the signal with a delay that moves at random, crossfaded.",
      { { "StDoubler_circuit", "In=in Out=out", "fIntensity=Intensity fSeparation=Separation fWidth=Width",
          "fIntensity=0.8 fSeparation=30 fWidth=0.6" } } },
};

juce::MemoryBlock textBlock(const juce::String& text)
{
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// "a=b c=d" -> (a, b), (c, d)
std::vector<std::pair<juce::String, juce::String>> pairs(const char* words)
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
    juce::ValueTree preset("module");
    preset.setProperty("UUID", m.uuid, nullptr);

    addCircuit(network, "moduleinput", 1)->createNewChildElement("nodemap")->setAttribute("MODULEINPUT", "in");
    int suid = 2;
    for (const auto& entry : m.circuits)
    {
        auto* c = addCircuit(network, entry.type, suid);
        auto* nodes = c->createNewChildElement("nodemap");
        for (const auto& [pin, net] : pairs(entry.nodes))
            nodes->setAttribute(pin, net);
        if (const auto controls = pairs(entry.controls); ! controls.empty())
        {
            auto* map = c->createNewChildElement("parametermap");
            for (const auto& [parameter, control] : controls)
                map->setAttribute(parameter, control);
        }
        if (const auto defaults = pairs(entry.defaults); ! defaults.empty())
        {
            juce::ValueTree node("circuit");
            node.setProperty("circuitname", entry.type, nullptr);
            node.setProperty("suid", suid, nullptr);
            for (const auto& [parameter, value] : defaults)
                node.setProperty(parameter, value.getDoubleValue(), nullptr);
            preset.appendChild(node, nullptr);
        }
        ++suid;
    }
    addCircuit(network, "moduleoutput", suid)->createNewChildElement("nodemap")->setAttribute("MODULEOUTPUT", "out");
    entries.push_back({ "circuitnetwork.xml", textBlock(network.toString()) });

    juce::MemoryOutputStream out;
    preset.writeToStream(out);
    entries.push_back({ "default_preset.vt", out.getMemoryBlock() });
    return entries;
}
bool writeModule(const juce::File& folder, const builtInModule& m)
{
    const auto path = folder.getChildFile(m.file).getFullPathName();
    if (jSimpleArchiveCreate::writeArchive(path, entriesFor(m)))
        return true;
    std::cerr << "cannot write " << path << "\n";
    return false;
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
        if (! writeModule(folder, m))
            return 1;
    for (const auto& m : vorkModulationModules)
        if (! writeModule(folder, m))
            return 1;
    return 0;
}
