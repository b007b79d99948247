#include "plugin/tools/rig/rig.h"
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/jSimpleArchiveCreate.h"
#include "common/engine/jcEngine.h"
#include "common/engine/presetstream.h"
#include <algorithm>
#include <iostream>
#include <tuple>

// The factory bank: presets made from the amplifier sounds, the cabinet and the
// shipped pedals, each written as the engine writes its own presets (the settings
// chunk, then one chunk per module, stomps before amps) and packed as a bank.
namespace rig
{
namespace
{
constexpr int stompChain = 0, ampChain = 1, effectChain = 2;

struct placed
{
    juce::ValueTree state;   // a module state; its "UUID" is the module
    int subChain;
};

struct preset
{
    juce::String name, description;
    std::vector<placed> modules;
    juce::StringPairArray settings;
};

// Identifiers that stay the same from build to build: 16 bytes hashed from the name,
// with the bits of a version-4 UUID as the store makes its own.
juce::String stableUuid(const juce::String& name)
{
    juce::uint8 b[16];
    for (int half = 0; half < 2; ++half)
    {
        auto h = (juce::uint64)(juce::String("tarnwick factory ") + juce::String(half) + " " + name).hashCode64();
        for (int k = 0; k < 8; ++k, h >>= 8)
            b[half * 8 + k] = (juce::uint8)(h & 0xff);
    }
    b[6] = (juce::uint8)((b[6] & 0x0f) | 0x40);
    b[8] = (juce::uint8)((b[8] & 0x3f) | 0x80);
    return juce::String::toHexString(b, 16, 0).toLowerCase();
}

// The default state of a shipped module, with circuit settings changed.
juce::ValueTree moduleState(const juce::File& modulesFolder, const juce::String& file,
                            const std::vector<std::pair<juce::String, juce::var>>& changes)
{
    jSimpleArchive archive(modulesFolder.getChildFile(file).getFullPathName());
    auto state = archive.loadValueTree("default_preset.vt");
    if (! state.isValid())
        return {};
    state = state.createCopy();
    for (const auto& [parameter, value] : changes)
    {
        // "name@suid" names the parameter of one circuit, a plain name the first circuit that has it
        const auto name = parameter.upToFirstOccurrenceOf("@", false, false);
        const int suid =
            parameter.contains("@") ? parameter.fromFirstOccurrenceOf("@", false, false).getIntValue() : -1;
        bool found = false;
        for (auto c : state)
            if (c.hasType("circuit") && c.hasProperty(name) && (suid < 0 || (int) c["suid"] == suid))
            {
                c.setProperty(name, value, nullptr);
                found = true;
                break;
            }
        if (! found)
            std::cerr << "warning: " << file << " has no default " << parameter << "\n";
    }
    return state;
}

// The level each preset is trimmed by after its amp, at the cabinet's microphone gain (a
// linear gain, so the amp's distortion stays as set): fitted on two DIs at peaks of -3 dBFS,
// dark plucked single notes and bright strummed chords, to the middle of each preset's two
// distances from the bank's median, so one guitar's spectrum does not set the bank's levels.
// clang-format off
const std::pair<const char*, double> levelTrims[] = {
    { "F30 Top Boost", 10.6 },
    { "F30 Top Boost Bright", 10.2 },
    { "F30 Top Boost Pushed", -5.0 },
    { "F30 Top Boost Lead", -8.6 },
    { "F30 Top Boost Ambient", -9.1 },
    { "KR77 Lead", -10.7 },
    { "KR77 Lead Bright", 3.7 },
    { "KR77 Lead Pushed", -9.2 },
    { "KR77 Lead Lead", -10.7 },
    { "KR77 Lead Ambient", -7.5 },
    { "Orvund QX14", -8.3 },
    { "Orvund QX14 Bright", -3.7 },
    { "Orvund QX14 Pushed", -8.7 },
    { "Orvund QX14 Lead", -9.8 },
    { "Orvund QX14 Ambient", -2.0 },
    { "Basic 100", -4.9 },
    { "Basic 100 Bright", -3.2 },
    { "Basic 100 Pushed", -12.8 },
    { "Basic 100 Lead", -14.9 },
    { "Basic 100 Ambient", 3.0 },
    { "Flathill Dual", -12.8 },
    { "Flathill Dual Bright", 7.6 },
    { "Flathill Dual Pushed", -9.8 },
    { "Flathill Dual Lead", -11.2 },
    { "Flathill Dual Ambient", -0.8 },
    { "Cindral Plexi", -5.6 },
    { "Cindral Plexi Bright", 8.2 },
    { "Cindral Plexi Pushed", 3.9 },
    { "Cindral Plexi Lead", -6.8 },
    { "Cindral Plexi Ambient", -9.2 },
    { "Ostrel 45", -5.5 },
    { "Ostrel 45 Bright", 2.5 },
    { "Ostrel 45 Pushed", -4.3 },
    { "Ostrel 45 Lead", -6.4 },
    { "Ostrel 45 Ambient", -9.1 },
    { "ACM 900", -10.2 },
    { "ACM 900 Bright", 15.1 },
    { "ACM 900 Pushed", -3.5 },
    { "ACM 900 Lead", -10.9 },
    { "ACM 900 Ambient", -3.3 },
    { "Demon", -3.3 },
    { "Demon Bright", 22.4 },
    { "Demon Pushed", 15.7 },
    { "Demon Lead", -4.5 },
    { "Demon Ambient", 4.6 },
    { "KR77 Plus Clean", -5.4 },
    { "KR77 Plus Clean Bright", 9.1 },
    { "KR77 Plus Clean Pushed", 3.6 },
    { "KR77 Plus Clean Lead", 2.1 },
    { "KR77 Plus Clean Ambient", 14.5 },
    { "Dorid Lead", -10.4 },
    { "Dorid Lead Bright", -0.6 },
    { "Dorid Lead Pushed", -6.9 },
    { "Dorid Lead Lead", -10.8 },
    { "Dorid Lead Ambient", -6.7 },
    { "Bass 1x15 Bass", -11.2 },
    { "Bass 4x10 Bass", -11.5 },
};
// clang-format on

// a preset's row in a table of dB values by preset name, 0 where it has none
template <size_t N>
double dbOf(const std::pair<const char*, double> (&table)[N], const juce::String& presetName)
{
    for (const auto& [name, db] : table)
        if (presetName == name)
            return db;
    return 0.0;
}

// with the headroom the amp modules keep below their trims made up: a preset's level is its own
double levelTrimDb(const juce::String& presetName)
{
    return dbOf(levelTrims, presetName) + ampHeadroomDb;
}

// Where the shared variations miss a preset's style word, the amp's own settings for it:
// a master change, circuit settings ("parameter=value" words) and, where the amp itself
// stays linear or clips from its first stage, a pedal in place of the variation's (a drive
// for linear amps, a level trim for the guitar's volume turned back on hot ones, none where
// the amp drives itself). The style
// is measured as the compression of a 24 dB step of a plucked-string DI (peak -6 dBFS):
// clean under 3 dB, crunch 3 to 12, lead and high gain above 12; and of a 12 dB step of guitars'
// own takes (peaks -3 dBFS): clean under 2.5, crunch 2.5 to 8, lead 8 and above, ambient under 10.
struct styleTuning
{
    const char* preset;
    double masterDb;
    const char* settings;
    const char* pedal = "";
    const char* pedalSettings = "";
};
const char* const overdrive = "Greener Overdrive.sa";
const char* const volumeBack = "Level Trim.sa";
const char* const lowCut = "Graphic EQ.sa";
const char* const lowCutSettings = "fLoGain=-4 fMidGain=0 fHiMidGain=0 fHiGain=0";   // the 100 Hz shelf only
// in place of the variation's pedal, none: the amp drives itself
const char* const noPedal = "none";
// clang-format off
const styleTuning styleTunings[] = {
    // the cleans were dark through the open back: the treble up, the bass a little back
    { "F30 Top Boost", -14, "POSITION_RPOT_GAIN=0.2 POSITION_RPOT_TREBLE=0.9 POSITION_RPOT_BASS=0.35" },
    { "Orvund QX14", 4, "" },
    { "F30 Top Boost Bright", -14, "POSITION_RPOT_GAIN=0.2 POSITION_RPOT_TREBLE=1 POSITION_RPOT_BASS=0.3" },
    { "F30 Top Boost Pushed", -8, "" },
    { "KR77 Lead Bright", -16, "SWITCH_CHANNEL=0 POSITION_RPOT_LEAD=0.1" },
    // into the speaker's load the pushed lead channel compressed like a lead: its lead control back
    { "KR77 Lead Pushed", 0, "SWITCH_CHANNEL=0 POSITION_RPOT_LEAD=0.12" },
    { "Basic 100 Pushed", 6, "" },
    { "Basic 100 Lead", 6, "" },
    // at the supply's settled loads the Flathill's lead channel stays nearly linear at full gain, and
    // its power stage pushed hard played single notes 7 to 10 dB over chords: a flat boost in front
    // for the lead's compression, the master back
    { "Flathill Dual", -6, "POSITION_RPOT_RED=1 POSITION_RPOT_RED_BASS=1", "Clean Boost.sa", "m_fGainDb=15" },
    // the low gain settings' bright cap and a high treble made these sounds' level follow the guitar's
    // top end (9 dB between a dark and a bright DI): more gain turned back in front, less treble
    { "Flathill Dual Bright", -8, "POSITION_RPOT_RED=0.7 POSITION_RPOT_RED_TREBLE=0.15 POSITION_RPOT_RED_BASS=1", volumeBack, "m_fGainDb=-20" },
    { "Flathill Dual Ambient", 0, "POSITION_RPOT_RED=0.8 POSITION_RPOT_RED_TREBLE=0.15 POSITION_RPOT_RED_BASS=1", volumeBack, "m_fGainDb=-14" },
    { "Cindral Plexi", -6, "POSITION_RPOT_VOLUME=0.4" },
    { "Cindral Plexi Bright", -12, "POSITION_RPOT_VOLUME=0.5", volumeBack, "m_fGainDb=-16" },
    // the boost drove these crunch sounds as hard as the leads: the guitar's volume turned back instead
    { "Cindral Plexi Pushed", -6, "POSITION_RPOT_VOLUME=0.2", volumeBack, "m_fGainDb=-1" },
    // the Ostrel's crunches drove their speaker's load into a lead's compression: the master further back
    { "Ostrel 45", -10, "POSITION_RPOT_GAIN=0.1 POSITION_RPOT_A=0.2" },
    { "Ostrel 45 Bright", -26, "POSITION_RPOT_GAIN=0 POSITION_RPOT_A=0.05" },
    { "Ostrel 45 Pushed", -10, "POSITION_RPOT_GAIN=0 POSITION_RPOT_A=0.1" },
    { "ACM 900 Bright", -14, "POSITION_RPOT_GAIN=0.1 POSITION_RPOT_SENS=0.05 POSITION_RPOT_TREBLE=0.4" },
    { "ACM 900 Pushed", 0, "POSITION_RPOT_GAIN=0.2 POSITION_RPOT_SENS=0.3" },
    { "Demon Bright", -10, "POSITION_RPOT_GAIN=0.05 POSITION_RPOT_TREBLE_CH1=0.3 POSITION_RPOT_PRESENCE=0.3 POSITION_RPOT_BASS_CH1=0.8", volumeBack, "m_fGainDb=-24" },
    { "Demon Pushed", -10, "POSITION_RPOT_GAIN=0.03", volumeBack, "m_fGainDb=-2" },
    { "KR77 Plus Clean Pushed", 0, "", overdrive, "POSITION_RPOT@3=0.6 POSITION_RPOT@5=1" },
    // the clean channel stays linear: a lead from it takes a distortion, not an overdrive at full drive;
    // its level as the preset was voiced, not the pedal's default
    { "KR77 Plus Clean Lead", 0, "", "DS1 Distortion.sa", "fDrive=0.5 fLevel=0.5" },
    // these carried 8 to 9 dB more of their energy below 80 Hz than the bank: the bass back, and for
    // the clean channel, whose tone stack hardly reaches below 80 Hz, a low shelf in front
    { "Demon", 0, "POSITION_RPOT_BASS_CH1=0.15" },
    { "Demon Lead", 0, "POSITION_RPOT_BASS_CH1=0.2" },
    { "Demon Ambient", 0, "POSITION_RPOT_BASS_CH1=0.15 POSITION_RPOT_GAIN=0.1" },
    { "KR77 Plus Clean", 0, "POSITION_RPOT_BASS=0.15", lowCut, lowCutSettings },
    { "KR77 Plus Clean Bright", 0, "", lowCut, lowCutSettings },
    { "KR77 Plus Clean Ambient", 0, "POSITION_RPOT_BASS=0.05", lowCut, lowCutSettings },
    // the Flathill's lead channel was 8 to 13 dB thin below 80 Hz: its bass up; the pushed sound's
    // boost drove it like a lead, the guitar's volume a little back instead, with less treble so its
    // level does not follow the guitar's top end; the lead's overdrive up for a lead's compression on
    // a guitar's own take, the master back as for the Flathill Dual
    { "Flathill Dual Pushed", 0, "POSITION_RPOT_RED_BASS=1 POSITION_RPOT_RED_TREBLE=0.3", volumeBack, "m_fGainDb=-2" },
    { "Flathill Dual Lead", -8, "POSITION_RPOT_RED_BASS=1 POSITION_RPOT_RED_MID=0.2 POSITION_RPOT_RED_TREBLE=0.25", overdrive, "POSITION_RPOT@3=0.9 POSITION_RPOT@5=1" },
    // the compression a style word stands for on a guitar's own take: a clean with the volume back,
    // a crunch and a lead driven harder, an ambient sound on the rhythm channel instead of saturated
    { "Basic 100", 0, "POSITION_RPOT_VOLUME=0.5" },
    // the speaker's bass resonance lifted the bank's low end: the bright sound keeps more bass
    { "Basic 100 Bright", 0, "POSITION_RPOT_BASS=0.55" },
    { "Orvund QX14 Pushed", 4, "" },
    { "Orvund QX14 Lead", 0, "", overdrive, "POSITION_RPOT@3=0.8 POSITION_RPOT@5=1" },
    { "KR77 Lead Ambient", 0, "SWITCH_CHANNEL=0 POSITION_RPOT_LEAD=0.2" },
    // saturated, the lead kept 8 dB less of its energy below 80 Hz than the bank on strummed chords
    { "KR77 Lead Lead", 0, "POSITION_RPOT_BASS=0.6" },
    // The Dorid's lead channel compresses by itself: an overdrive in front cut its low end (9 to 15 dB
    // under the bank below 80 Hz), so its drive is its own gain, with a flat boost for the lead, and
    // its low-gain sounds take the bass up. The treble stays back: with the 4x12's bite the level
    // followed the guitar's top.
    { "Dorid Lead", 2, "POSITION_RPOT_TREBLE_LEAD=0.4" },
    { "Dorid Lead Pushed", 0, "POSITION_RPOT_TREBLE_LEAD=0.4 POSITION_RPOT_GAIN4=0.65", noPedal },
    { "Dorid Lead Bright", 0, "POSITION_RPOT_TREBLE_LEAD=0.5 POSITION_RPOT_GAIN4=0.15 POSITION_RPOT_BASS_LEAD=1" },
    { "Dorid Lead Lead", 2, "POSITION_RPOT_TREBLE_LEAD=0.4 POSITION_RPOT_GAIN4=1", "Clean Boost.sa", "m_fGainDb=10" },
    { "Dorid Lead Ambient", 0, "POSITION_RPOT_TREBLE_LEAD=0.4 POSITION_RPOT_GAIN4=0.75 POSITION_RPOT_BASS_LEAD=1" },
};
// clang-format on

// The distorted presets' fizz: their clipping stages make a top the guitar lacks, which a speaker
// and an off-centre microphone take only part of, so on a dark humbucker's chords the high-gain
// sounds kept 10 to 14 dB more of their energy above 6 kHz than the cleans. A graphic EQ behind the
// amp with its top band (a 3.25 kHz shelf) down tames it, as players do; the cut (dB) leaves each
// about 3 dB inside the cleans' 5 dB on strummed humbucker chords, and the crunches that sat within
// a dB of it a little down too. The shelf lies above the sound's body, so the levels, the low end
// and the compression stay as they were.
// clang-format off
const std::pair<const char*, double> topCuts[] = {
    { "KR77 Lead", -10 },
    { "KR77 Lead Pushed", -7 },
    { "KR77 Lead Lead", -11 },
    { "Flathill Dual", -8 },
    { "Flathill Dual Lead", -4 },
    { "Cindral Plexi", -3 },
    { "Cindral Plexi Pushed", -3 },
    { "Cindral Plexi Lead", -7 },
    { "ACM 900", -9 },
    { "ACM 900 Pushed", -9 },
    { "ACM 900 Lead", -10 },
    { "Demon", -11 },
    { "Demon Pushed", -7 },
    { "Demon Lead", -10 },
    { "KR77 Plus Clean Lead", -10 },
    { "Dorid Lead", -8 },
    { "Dorid Lead Lead", -10 },
};
// clang-format on
const char* const topCut = "Graphic EQ.sa";

// a graphic EQ flat but for its top band
std::vector<std::pair<juce::String, juce::var>> topCutSettings(double db)
{
    return { { "fLoGain", 0.0 },    { "fLoMidGain", 0.0 }, { "fMidGain", 0.0 },
             { "fHiMidGain", 0.0 }, { "fHiGain", db },     { "fGain", 0.0 } };
}

double topCutDb(const juce::String& presetName)
{
    return dbOf(topCuts, presetName);
}

// false, with the row said, when a table's row names no preset of the bank
template <size_t N>
bool namesOnlyPresets(const std::pair<const char*, double> (&table)[N], const char* what,
                      const juce::StringArray& presetNames)
{
    for (const auto& [name, db] : table)
        if (! presetNames.contains(name))
        {
            std::cerr << what << " names no factory preset: " << name << "\n";
            return false;
        }
    return true;
}

std::vector<std::pair<juce::String, juce::var>> settingWords(const juce::String& words)
{
    std::vector<std::pair<juce::String, juce::var>> out;
    for (const auto& w : juce::StringArray::fromTokens(words, " ", ""))
        out.emplace_back(w.upToFirstOccurrenceOf("=", false, false),
                         w.fromFirstOccurrenceOf("=", false, false).getDoubleValue());
    return out;
}

const styleTuning* styleTuningOf(const juce::String& presetName)
{
    for (const auto& t : styleTunings)
        if (presetName == t.preset)
            return &t;
    return nullptr;
}

juce::ValueTree cabinetState(const juce::File& modulesFolder, const juce::String& cab, const juce::String& mike,
                             int position, double trimDb = 0.0)
{
    auto state = moduleState(modulesFolder, cabinetModule().file,
                             { { "cab_name", cab }, { "mike_name", mike }, { "cab_recording", position } });
    for (auto c : state)
        if (c.hasType("circuit") && c.hasProperty("cab_name"))
            c.setProperty("mike_gain_db", trimDb, nullptr);
    return state;
}

// The recording position of a preset's microphone (0 at the cone's centre; 1 and 2 farther out,
// where the cone's top falls earlier). A clipping stage's harmonics fall only 6 dB an octave and
// nothing after it in the amp rolls them off, so at the centre the distorted sounds kept 13 to 27 dB
// more of their energy above 6 kHz than the cleans (fizz). They are miked off the centre, as a
// distorted cabinet is, which takes 15 to 19 dB of it; the bright variation sits one step out.
int micPosition(const juce::String& suffix, const juce::String& style)
{
    if (style == "crunch" || style == "lead" || style == "high gain")
        return 2;
    return suffix == " Bright" ? 1 : 0;
}

juce::MemoryBlock presetData(const juce::ValueTree& settingsDefaults, const preset& p)
{
    using namespace presetStream;
    juce::MemoryBlock data;
    juce::MemoryOutputStream out(data, false);
    auto settings = settingsDefaults.createCopy();
    for (const auto& key : p.settings.getAllKeys())
        settings.setProperty(key, p.settings[key], nullptr);
    writeChunk(out, engineSettingsId, settings, {});
    for (const int sub : { stompChain, ampChain, effectChain })
        for (const auto& m : p.modules)
            if (m.subChain == sub)
            {
                auto tree = m.state.createCopy();
                tree.setProperty("iChain", 0, nullptr);
                tree.setProperty("iSubChain", sub, nullptr);
                tree.setProperty("bEnabled", true, nullptr);
                tree.setProperty("ChannelsInUse", 1, nullptr);
                writeChunk(out, m.state["UUID"].toString(), tree, {});
            }
    out.flush();
    return data;
}

juce::MemoryBlock treeBlock(const juce::ValueTree& t)
{
    juce::MemoryOutputStream out;
    t.writeToStream(out);
    return out.getMemoryBlock();
}

juce::MemoryBlock textBlock(const juce::String& text)
{
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Each amplifier in the styles it plays well: (name suffix, style, gain, bass, mid,
// treble, pedal). Gain is the amp's own gain control where it has one.
struct variation
{
    const char* suffix;
    const char* style;
    double gain, bass, mid, treble;
    double masterDb;     // added to the amp's master, so louder pedals and gains stay level
    const char* pedal;   // "" none, else a shipped pedal module file
};

const variation variations[] = {
    { "", "", -1, 0.5, 0.5, 0.6, 0, "" },
    { " Bright", "clean", 0.25, 0.4, 0.5, 0.8, 0, "" },
    { " Pushed", "crunch", 0.8, 0.5, 0.6, 0.6, -6, "Clean Boost.sa" },
    { " Lead", "lead", 0.9, 0.45, 0.7, 0.55, 0, "Greener Overdrive.sa" },
    { " Ambient", "ambient", 0.3, 0.5, 0.4, 0.5, -8, "" },
};

juce::String parameterFor(const moduleDefinition& amp, const juce::String& control)
{
    for (const auto& c : amp.circuits)
        for (const auto& w : juce::StringArray::fromTokens(c.controls, " ", ""))
            if (w.endsWith("=" + control))
                return w.upToFirstOccurrenceOf("=", false, false);
    return {};
}

// The pedals in front of an amp: a moderate drive with the level up, so the pedal
// pushes the amp instead of sitting below it.
std::vector<std::pair<juce::String, juce::var>> pedalSettings(const juce::String& file)
{
    if (file == "Greener Overdrive.sa")
        return { { "POSITION_RPOT@3", 0.3 }, { "POSITION_RPOT@5", 1.0 } };
    return {};
}

// The amp's master setting as its module ships it: the first gain in dB of its state.
double masterDefault(const juce::File& modulesFolder, const moduleDefinition& amp)
{
    jSimpleArchive archive(modulesFolder.getChildFile(amp.file).getFullPathName());
    for (const auto& c : archive.loadValueTree("default_preset.vt"))
        if (c.hasProperty("m_fGainDb"))
            return (double) c["m_fGainDb"];
    return 0.0;
}

std::vector<preset> factoryPresets(const juce::File& modulesFolder)
{
    std::vector<preset> out;
    const auto amps = ampModules();
    const auto sounds = ampSounds();
    for (const auto& sound : sounds)
    {
        // the sounds list the amps that have presets, in the modules' order
        const auto& amp = *std::find_if(amps.begin(), amps.end(), [&](const auto& m) { return m.uuid == sound.uuid; });
        for (const auto& v : variations)
        {
            preset p;
            const juce::String style = *v.style != 0 ? juce::String(v.style) : sound.style;
            p.name = sound.name + v.suffix;
            p.description = "Factory " + style + " sound: " + sound.name + " into a " + sound.cabinet + " through a "
                            + sound.microphone + ".";
            std::vector<std::pair<juce::String, juce::var>> changes;
            const std::pair<const char*, double> tone[] = {
                { "Bass", v.bass }, { "Mid", v.mid }, { "Treble", v.treble }, { "Gain", v.gain }
            };
            for (const auto& [control, value] : tone)
                if (const auto parameter = parameterFor(amp, control); parameter.isNotEmpty() && value >= 0.0)
                    changes.emplace_back(parameter, value);
            const auto* tuning = styleTuningOf(p.name);
            const bool unpedalled = tuning != nullptr && juce::String(tuning->pedal) == noPedal;
            const bool driven = juce::String(v.pedal).isNotEmpty() && ! unpedalled;
            if (tuning != nullptr)
                for (const auto& change : settingWords(tuning->settings))
                    changes.push_back(change);
            changes.emplace_back("m_fGainDb", masterDefault(modulesFolder, amp) + v.masterDb
                                                  + (driven ? sound.drivenMasterDb : 0.0)
                                                  + (tuning != nullptr ? tuning->masterDb : 0.0));
            p.modules.push_back({ moduleState(modulesFolder, amp.file, changes), ampChain });
            p.modules.push_back({ cabinetState(modulesFolder, sound.cabinet, sound.microphone,
                                               micPosition(v.suffix, style), levelTrimDb(p.name)),
                                  ampChain });
            if (const double cut = topCutDb(p.name); cut != 0.0)
                p.modules.push_back({ moduleState(modulesFolder, topCut, topCutSettings(cut)), effectChain });
            if (tuning != nullptr && *tuning->pedal != 0 && ! unpedalled)
                p.modules.push_back(
                    { moduleState(modulesFolder, tuning->pedal, settingWords(tuning->pedalSettings)), stompChain });
            else if (*v.pedal != 0 && ! unpedalled)
                p.modules.push_back({ moduleState(modulesFolder, v.pedal, pedalSettings(v.pedal)), stompChain });
            if (style == "ambient")
            {
                p.settings.set("global_reverb_enable", "1");
                p.settings.set("global_reverb_mix", "0.35");
                p.settings.set("global_reverb_time", "0.7");
            }
            out.push_back(p);
        }
    }
    // bass: the bass amp into the bass cabinets
    // the 4x10's box resonates higher and sharper than the 1x15's: less of the amp's bass beside it, so
    // its level does not follow how much low end a guitar brings
    const std::tuple<const char*, const char*, double> bassCabinets[] = { { "1x15 Bass", "Dynamic 57", 0.7 },
                                                                          { "4x10 Bass", "Condenser 87", 0.5 } };
    for (const auto& [cab, mike, bass] : bassCabinets)
    {
        const auto& amp = amps[3];
        preset p;
        p.name = juce::String("Bass ") + cab;
        p.description = juce::String("Factory bass sound: ") + amp.name + " into a " + cab + " through a " + mike + ".";
        p.modules.push_back({ moduleState(modulesFolder, amp.file,
                                          { { parameterFor(amp, "Bass"), bass },
                                            { parameterFor(amp, "Treble"), 0.4 },
                                            { "m_fGainDb", masterDefault(modulesFolder, amp) - 6.0 } }),
                              ampChain });
        p.modules.push_back({ cabinetState(modulesFolder, cab, mike, 2, levelTrimDb(p.name)), ampChain });
        out.push_back(p);
    }
    return out;
}
}   // namespace

bool writeFactoryBank(const juce::File& packedBanksFolder, const juce::File& modulesFolder)
{
    // The settings every preset starts from are the engine's own defaults.
    jcEngineConfig cfg;
    cfg.startThreads = false;
    cfg.readOptionsFile = false;
    cfg.createReverb = false;
    const auto settingsDefaults = jcEngine(cfg).getSettingsTree().createCopy();

    std::vector<jSimpleArchiveCreate::Entry> entries;
    juce::ValueTree bank("bank");
    bank.setProperty("name", "Factory", nullptr);
    entries.push_back({ "meta.vt", treeBlock(bank) });

    const auto presets = factoryPresets(modulesFolder);
    juce::StringArray names;
    for (const auto& p : presets)
        names.add(p.name);
    // a row naming no preset is a typing slip that would leave its preset untuned
    if (! namesOnlyPresets(levelTrims, "a level trim", names) || ! namesOnlyPresets(topCuts, "a top cut", names))
        return false;
    for (const auto& t : styleTunings)
        if (! names.contains(t.preset))
        {
            std::cerr << "a style tuning names no factory preset: " << t.preset << "\n";
            return false;
        }

    juce::StringArray order, modules;
    for (const auto& p : presets)
    {
        for (const auto& m : p.modules)
            if (! m.state.isValid())
            {
                std::cerr << "a module of preset " << p.name << " is missing\n";
                return false;
            }
        const auto id = stableUuid(p.name);
        order.add(id);
        juce::ValueTree meta("preset");
        meta.setProperty("name", p.name, nullptr);
        meta.setProperty("description", p.description, nullptr);
        juce::StringArray used;
        for (const auto& m : p.modules)
        {
            used.addIfNotAlreadyThere(m.state["UUID"].toString());
            modules.addIfNotAlreadyThere(m.state["UUID"].toString());
        }
        entries.push_back({ id + "/meta.vt", treeBlock(meta) });
        entries.push_back({ id + "/modules.txt", textBlock(used.joinIntoString("\r\n")) });
        entries.push_back({ id + "/preset.dat", presetData(settingsDefaults, p) });
    }
    entries.push_back({ "modules.txt", textBlock(modules.joinIntoString("\r\n")) });
    entries.push_back({ "Q6_sort.txt", textBlock(order.joinIntoString("\r\n") + "\r\n") });

    const auto file = packedBanksFolder.getChildFile("Factory.sa");
    if (! packedBanksFolder.createDirectory() || ! jSimpleArchiveCreate::writeArchive(file.getFullPathName(), entries))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    return true;
}

namespace
{
// Every matcher's section with the values the engine takes without a file: analysis
// smoothing 40 (30 Hz constant part), a 16384-point analysis, perceptual normalisation.
juce::String kypTuningText()
{
    juce::XmlElement root("kyp");
    for (const char* section : { "output_options", "input_options", "amp_profiler", "rekyp_rack" })
    {
        auto* s = root.createNewChildElement(section);
        s->setAttribute("PerChunkSmoothing", 0);
        s->setAttribute("SmoothingParameter", 40);
        s->setAttribute("SmoothingParameterUpper", 40);
        s->setAttribute("SmoothingDcHz", 30);
        s->setAttribute("MaxMs", 15);
        s->setAttribute("MaxMsInsane", 35);
        s->setAttribute("AmountPostWindowing", 1);
        s->setAttribute("LowerSmoothingHz", 2000);
        s->setAttribute("upperSmoothingHz", 5000);
        s->setAttribute("m_fSmoothing5Hz", 0);
        s->setAttribute("m_fSmoothing100Hz", 0);
        s->setAttribute("m_fSmoothing5kHz", 0);
        s->setAttribute("m_cWindowingFunction", "");
        s->setAttribute("m_fLogSmoothingForDbBuffers", 1.1);
        s->setAttribute("AnalyzisChunkSize", 16384);
        s->setAttribute("m_bNormalizeIR", 0);
        s->setAttribute("m_bPerceptualNormalization", 1);
        s->setAttribute("m_iLowerPowerClipHz", 0);
        s->setAttribute("m_iUpperPowerClipHz", 0);
        s->setAttribute("m_iPlayerFFTChunkSize", 512);
    }
    return root.toString();
}
}   // namespace

bool writeStartFiles(const juce::File& sharedFolder, const juce::File& modulesFolder, const juce::String& prefix)
{
    const auto kyp = sharedFolder.getChildFile(prefix + "_kyp.xml");
    if (! kyp.existsAsFile() && ! replaceFileWithText(kyp, kypTuningText()))
    {
        std::cerr << "cannot write " << kyp.getFullPathName() << "\n";
        return false;
    }
    const auto live = sharedFolder.getChildFile(prefix + "_livepreset.dat");
    if (live.existsAsFile())
        return true;
    jcEngineConfig cfg;
    cfg.startThreads = false;
    cfg.readOptionsFile = false;
    cfg.createReverb = false;
    const auto settingsDefaults = jcEngine(cfg).getSettingsTree().createCopy();
    const auto presets = factoryPresets(modulesFolder);
    if (presets.empty())
    {
        std::cerr << "no factory preset for the live preset\n";
        return false;
    }
    // the preset as loaded from its bank, so the editor names it and its bank
    auto first = presets.front();
    first.settings.set("bank_uuid", "Factory.sa");
    first.settings.set("preset_uuid", stableUuid(first.name));
    const auto data = presetData(settingsDefaults, first);
    if (! replaceFileWithData(live, data.getData(), data.getSize()))
    {
        std::cerr << "cannot write " << live.getFullPathName() << "\n";
        return false;
    }
    return true;
}
}   // namespace rig
