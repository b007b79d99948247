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
    const char* transforms = "";   // "parameter=expression in x" words: a control position to the parameter's unit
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

// The VORK delays and reverbs, one module each. Every control is a position 0 .. 1; the
// transformations turn it into the parameter's unit (ms, Hz), and the defaults are the
// positions of each circuit's own default sound. Switches stay at their preset values, as
// do controls a steady note cannot show (the dynamic delay's envelope feedback and rate).
const builtInModule vorkDelayModules[] = {
    { "Spring Reverb Pedal.sa", "91d5e3b7a2c84f1e9b6d0a4c8e2f7b35", "Spring Reverb Pedal", "Reverbs",
      "Spring tank reverb with dispersion, damping and width.",
      { { "springReverbVORK_circuit", "In=in Out=out", "fDecay=Decay fDampingFreq=Damping fDryWet=Mix fWidth=Width",
          "fDecay=0.5 fDampingFreq=0.8 fDryWet=0.5 fWidth=0.5 iDiffusion=1", "fDampingFreq=x*9000+500 fWidth=x*2" } } },
    { "Warp Delay.sa", "3d9b6f21c8e54a07b2f4e8c1a5d7b960", "Warp Delay", "Delays",
      "Varispeed delay: the echoes slow down, stand still or run backwards with the warp.",
      { { "warpDelayVORK_circuit", "In=in Out=out", "fDelay=Time fFeedback=Feedback fMix=Mix fWarp=Warp",
          "fDelay=0.2 fFeedback=0.6 fMix=0.5 fWarp=0.25", "fDelay=x*2200+200 fFeedback=x*0.5" } } },
    { "Memory Man BBD Delay.sa", "e4a7c2915b3d4f86a0c9d1e5f7b3a248", "Memory Man BBD Delay", "Delays",
      "Analog bucket-brigade delay with compander, clock modulation and the pedal's filters.",
      { { "bbdDelayVORK_circuit", "In=in Out=out",
          "fDelay=Time fFeedback=Feedback fMix=Blend fInGain=Level fLFOSpeed=Speed fLFODepth=Depth",
          "fDelay=0.2036 fFeedback=0.4 fMix=0.45 fInGain=0.9427 fLFOSpeed=0.3567 fLFODepth=0.3",
          "fDelay=x*1488+32 fInGain=x*0.75 fLFOSpeed=x*9+0.1" } } },
    { "Tape Delay.sa", "7c3e91a4d2b84f0e8a6c5b1d9e2f4a73", "Tape Delay", "Delays",
      "Tape echo with wow and flutter, tape saturation and head tilt.",
      { { "TapeDelayVORK_circuit", "In=in Out=out",
          "fDelay=Time fFeedback=Repeats fRecordLevel=Record fMix=Mix fHeadTilt=Tilt fWow=Wow",
          "fDelay=0.1176 fFeedback=0.5 fRecordLevel=0.5 fMix=0.5 fHeadTilt=0.5 fWow=0.175", "fDelay=x*2380+20" } } },
    { "ZYL Delay.sa", "2b8f4d61e9a347c5b0d3a7e19c5f8a26", "ZYL Delay", "Delays",
      "Clean stereo delay with a time ratio, a resonant feedback filter and a low cut.",
      { { "ZylDelayVORK_circuit", "In=in Out=out",
          "fDelay=Time fRatio=Ratio fFeedback=Feedback fFeedbackLPF=Damping fFdbkFilterReso=Resonance fLowCuth=LowCut "
          "fMix=Mix",
          "fDelay=0.1414 fRatio=0.5 fFeedback=0.4286 fFeedbackLPF=0.7389 fFdbkFilterReso=0.5 fLowCuth=0.1837 fMix=0.35",
          "fDelay=x*1980+20 fFeedback=x*0.7 fFeedbackLPF=x*18000+1000 fLowCuth=x*980+20" } } },
    { "Reverse Effect.sa", "5f2c8e17b4a94d3c8e6a1b7d0c9f3e52", "Reverse Effect", "Delays",
      "Reversed chunks of the input with repeats, low cut and high cut.",
      { { "reverseVORK_circuit", "In=in Out=out", "fDelay=Time fFeedback=Feedback fMix=Mix fLowCut=LowCut fHighCut=HighCut",
          "fDelay=0.1919 fFeedback=0.5 fMix=0.5 fLowCut=0.0612 fHighCut=0.3333",
          "fDelay=x*1980+20 fFeedback=x*0.6 fLowCut=x*980+20 fHighCut=x*18000+2000" } } },
    { "Dynamic Delay.sa", "c83a5e09d17b4f2a96e4b0d8a1c7f365", "Dynamic Delay", "Delays",
      "Delay whose repeats and wet level follow the playing: they swell with it or duck under it.",
      { { "DynDelayVORK_circuit", "In=in Out=out",
          "fDelay=Time fFeedback=Feedback fRatio=Ratio fLowCut=LowCut fHighCut=HighCut fEnvMix=EnvMix fMix=Mix",
          "fDelay=0.1414 fFeedback=0.5 fRatio=0.5 fLowCut=0.0612 fHighCut=0.3333 fEnvFbk=0.75 fEnvMix=0.55 "
          "fEnvRate=0.3 fMix=0.3",
          "fDelay=x*1980+20 fFeedback=x*0.9 fLowCut=x*980+20 fHighCut=x*18000+2000 fEnvFbk=x*2-1 fEnvMix=x*2-1" } } },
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
        if (const auto transforms = pairs(entry.transforms); ! transforms.empty())
        {
            auto* map = c->createNewChildElement("parametertransformation");
            for (const auto& [parameter, expression] : transforms)
                map->setAttribute(parameter, expression);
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
    auto writeAll = [&folder](const auto& table) {
        for (const auto& m : table)
        {
            const auto path = folder.getChildFile(m.file).getFullPathName();
            if (! jSimpleArchiveCreate::writeArchive(path, entriesFor(m)))
            {
                std::cerr << "cannot write " << path << "\n";
                return false;
            }
        }
        return true;
    };
    if (! writeAll(modules) || ! writeAll(vorkDelayModules))
        return 1;
    return 0;
}
