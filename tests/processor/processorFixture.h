/*
 * Builds the module catalogue the tests run against and gives them an engine to put its modules
 * in. The install step writes small archives into a temporary folder, adds an impulse response,
 * and then scans the folder into the process-wide catalogue, so it has to run before a module is
 * inserted by UUID. The engine rig does this in its constructor and creates its modules through a
 * source whose modules keep their raw state data, so that data can be followed through a save. The
 * remaining helpers read a gain back from its circuit and drain the message queue.
 */
#pragma once
#include "common/archive/attention.h"
#include "common/archive/jSimpleArchiveCreate.h"
#include "common/circuits/circuitRegistry.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/engine/moduleCatalogue.h"
#include "common/engine/presetcompose.h"
#include "common/engine/presetstream.h"
#include "common/processor/catalogueModuleSource.h"
#include "common/convolution/ircontent.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include "tests/support/attention_capture.h"
#include "tests/support/juce_printers.h"
#include <gtest/gtest.h>

// Module archives of the tests, installed as the process's module catalogue:
// gain modules of the basic circuits, one of them in a preset family.
namespace testModules
{
constexpr const char* boost = "11111111222233334444555555555501";
constexpr const char* trim = "11111111222233334444555555555502";
constexpr const char* familyMember = "11111111222233334444555555555503";
// Not a module: this id goes into the metadata of familyMember as its PresetFamilyUUID.
constexpr const char* family = "aaaaaaaabbbbccccddddeeeeeeeeee03";
// install() writes no archive with this id, so it stands for a module that cannot be found.
constexpr const char* notInstalled = "deadbeefdeadbeefdeadbeefdeadbeef";
constexpr const char* withDefaults = "11111111222233334444555555555504";
constexpr const char* damagedDefaults = "11111111222233334444555555555505";
// Modules of real circuits: netlist stages on the simulator and an impulse-response cabinet.
constexpr const char* tubePreamp = "11111111222233334444555555555506";
constexpr const char* overdrive = "11111111222233334444555555555507";
constexpr const char* cabinet = "11111111222233334444555555555508";
// A delay that follows the tempo.
constexpr const char* tempoDelay = "11111111222233334444555555555509";

// The byte count leaves out the terminating zero, so an archive entry holds just the characters.
inline juce::MemoryBlock text(const juce::String& s) { return juce::MemoryBlock(s.toRawUTF8(), s.getNumBytesAsUTF8()); }

// Circuits are joined by node names: "in" runs from the input to the gain, "out" from the gain to
// the output. The gain must stay second with SUID 2, because gainOf() reads index 1 and the
// default preset in install() names suid 2. extraMeta is pasted unescaped into the tag, so it must
// be complete XML attributes. The name is also the file name, so it must be unique within the
// folder.
inline bool writeGainModule(const juce::File& folder, const juce::String& uuid, const juce::String& name,
                            const juce::String& extraMeta = {}, const juce::MemoryBlock& defaultPreset = {})
{
    std::vector<jSimpleArchiveCreate::Entry> entries;
    entries.push_back({ "meta.xml", text("<module UUID=\"" + uuid + "\" name=\"" + name + "\" " + extraMeta + "/>") });
    entries.push_back({ "circuitnetwork.xml",
                        text("<circuitnetwork>"
                             "<circuit stockname=\"moduleinput\" SUID=\"1\"><nodemap MODULEINPUT=\"in\"/></circuit>"
                             "<circuit stockname=\"simplegainDb\" SUID=\"2\"><nodemap In=\"in\" Out=\"out\"/>"
                             "<parametermap m_fGainDb=\"Gain\"/></circuit>"
                             "<circuit stockname=\"moduleoutput\" SUID=\"3\"><nodemap MODULEOUTPUT=\"out\"/></circuit>"
                             "</circuitnetwork>") });
    // An empty block adds no entry at all, rather than an empty default preset.
    if (defaultPreset.getSize() > 0)
        entries.push_back({ "default_preset.vt", defaultPreset });
    return jSimpleArchiveCreate::writeArchive(folder.getChildFile(name + ".sa").getFullPathName(), entries);
}

// The given circuits must read node "in" and end on node "out", and must not reuse SUIDs 1 and 99,
// which the wrapper takes for input and output.
inline bool writeModule(const juce::File& folder, const juce::String& uuid, const juce::String& name,
                        const juce::String& circuits)
{
    std::vector<jSimpleArchiveCreate::Entry> entries;
    entries.push_back({ "meta.xml", text("<module UUID=\"" + uuid + "\" name=\"" + name + "\"/>") });
    entries.push_back(
        { "circuitnetwork.xml",
          text("<circuitnetwork>"
               "<circuit stockname=\"moduleinput\" SUID=\"1\"><nodemap MODULEINPUT=\"in\"/></circuit>"
               + circuits
               + "<circuit stockname=\"moduleoutput\" SUID=\"99\"><nodemap MODULEOUTPUT=\"out\"/></circuit>"
                 "</circuitnetwork>") });
    return jSimpleArchiveCreate::writeArchive(folder.getChildFile(name + ".sa").getFullPathName(), entries);
}

// nodes and map are raw XML attribute lists. In map, the circuit's parameter is on the left and
// the module's control name on the right. An empty map leaves out the parametermap element; map
// must not be null, since its first character is read.
inline juce::String stageXml(const char* type, int suid, const char* nodes, const char* map = "")
{
    return juce::String("<circuit stockname=\"") + type + "\" SUID=\"" + juce::String(suid) + "\"><nodemap " + nodes
           + "/>" + (*map != 0 ? juce::String("<parametermap ") + map + "/>" : juce::String()) + "</circuit>";
}

// The real modules; the cabinet plays a short decaying response that this writes.
inline void writeRealModules(const juce::File& dir)
{
    // The signal path follows the node names: in, v1, tone, out. Renaming a node in one stage
    // means renaming it in the next.
    writeModule(dir, tubePreamp, "Test Tube Preamp",
                stageXml("tubecircuit_standard_01", 2, "InA=\"in\" OutA=\"v1\"")
                    + stageXml("tonestack_passive_british", 3, "InA=\"v1\" OutA=\"tone\"",
                               "POSITION_RPOT_TREBLE=\"Treble\" POSITION_RPOT_BASS=\"Bass\"")
                    + stageXml("simplegainDb", 4, "In=\"tone\" Out=\"out\"", "m_fGainDb=\"Level\""));
    writeModule(dir, overdrive, "Test Overdrive",
                stageXml("ts_input", 2, "InA=\"in\" OutA=\"buffer\"")
                    + stageXml("ts_clipping", 3, "InA=\"buffer\" OutA=\"clip\"", "POSITION_RPOT=\"Drive\"")
                    + stageXml("ts_filter", 4, "InA=\"clip\" OutA=\"tone\"", "POSITION_RPOT=\"Tone\"")
                    + stageXml("ts_output", 5, "InA=\"tone\" OutA=\"out\"", "POSITION_RPOT=\"Level\""));
    writeModule(dir, tempoDelay, "Test Tempo Delay",
                stageXml("bbdDelayVORK_circuit", 2, "In=\"in\" Out=\"out\"", "iSync=\"Sync\" fMix=\"Mix\""));
    writeModule(dir, cabinet, "Test Cabinet",
                stageXml("convolution_circuit", 2, "In=\"in\" Out=\"out\"", "cFileName=\"Speaker\""));

    // the cabinet's response, in the content folder the convolution circuits read
    const auto content = dir.getChildFile("content");
    const auto ir = content.getChildFile("impulses/Test/cab.wav");
    // The output stream creates the file but not missing folders, so these come first.
    ir.getParentDirectory().createDirectory();
    juce::AudioBuffer<float> response(1, 2048);
    // The fixed seed gives the same response in every run.
    juce::Random rng(3);
    // A unit impulse followed by noise under a falling envelope: the limit is about 0.18 at sample
    // 300 (0.5 * e^-1) and below 0.001 at the last sample.
    for (int i = 0; i < response.getNumSamples(); ++i)
        response.setSample(0, i, i == 0 ? 1.0f : 0.5f * std::exp(-i / 300.0f) * (2.0f * rng.nextFloat() - 1.0f));
    juce::WavAudioFormat wav;
    // The writer takes over the stream and completes the file when it is destroyed at the end of
    // this function.
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(ir), 48000.0, 1, 32, {}, 0));
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer(response, 0, response.getNumSamples());
    ircontent::setContentFolder(content.getFullPathName());
}
// Relative to the content folder, and the same path that writeRealModules() writes; change both
// together.
constexpr const char* cabinetResponse = "impulses/Test/cab.wav";

// Once per test program.
inline void install()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerAllCircuitTypes();
    // Static, because the object tries to delete its path when destroyed, while the content folder
    // set below lies inside it. It only picks an unused name; the directory is made here.
    static juce::TemporaryFile folder;
    const auto dir = folder.getFile();
    dir.createDirectory();
    writeGainModule(dir, boost, "Test Boost");
    writeGainModule(dir, trim, "Test Trim");
    writeGainModule(dir, familyMember, "Test Family", "PresetFamilyUUID=\"" + juce::String(family) + "\"");
    juce::ValueTree defaults("module");
    juce::ValueTree gain("circuit");
    // Name and suid must match the gain circuit that writeGainModule() puts in the archive, so
    // that the -9 dB belongs to it.
    gain.setProperty("circuitname", "simplegainDb", nullptr).setProperty("suid", 2, nullptr);
    gain.setProperty("m_fGainDb", -9.0, nullptr);
    defaults.appendChild(gain, nullptr);
    juce::MemoryOutputStream good;
    defaults.writeToStream(good);
    writeGainModule(dir, withDefaults, "Test Defaults", {}, good.getMemoryBlock());
    // a child count of 2^31 - 1 after the type: the framework's reader would reserve for it
    const unsigned char damaged[] = { 'm', 'o', 'd', 'u', 'l', 'e', 0, 0, 4, 0xff, 0xff, 0xff, 0x7f };
    writeGainModule(dir, damagedDefaults, "Test Damaged Defaults", {}, juce::MemoryBlock(damaged, sizeof(damaged)));
    writeRealModules(dir);
    // Comes last, since the scan can only find archives already written.
    moduleCatalogue::scanFolder(dir);
}
} // namespace testModules

// The catalogue's modules; a module may be given raw state data of its own,
// which it hands back as its state data (the circuits of these modules have none).
class payloadModule : public jcModule
{
public:
    using jcModule::jcModule;
    void getStateData(juce::MemoryBlock& out) const override { out.replaceAll(payload.getData(), payload.getSize()); }
    juce::MemoryBlock payload;
};

class testModuleSource : public catalogueModuleSource
{
public:
    // Returns null without an archive. Otherwise the extra data goes both to the base class and
    // into the payload, from which getStateData() returns the same bytes.
    jcModule* createModule(jcEngine& engine, jSimpleArchive* archive, const juce::ValueTree& state,
                           const juce::MemoryBlock& extra, const juce::String& uuid,
                           const jModuleCatalogueEntry& entry, int subChain) override
    {
        if (archive == nullptr)
            return nullptr;
        auto* m = new payloadModule(&engine, archive, state, extra, uuid, entry.resamplePreference, subChain,
                                    entry.disableWhenOutputKYP);
        m->payload.replaceAll(extra.getData(), extra.getSize());
        return m;
    }
};

struct engineRig
{
    engineRig()
    {
        testModules::install();
        jcEngineConfig cfg;
        cfg.startThreads = false;
        cfg.readOptionsFile = false;
        engine = std::make_unique<jcEngine>(cfg);
        engine->setModuleSource(&source);
    }

    jcModule* add(const juce::String& uuid, int chain, int sub)
    {
        return engine->insertModule(nullptr, uuid, chain, sub, {}, {}, -1, false, false);
    }

    // Sums the six slots of the grid, two chains of three sub-chains each.
    int moduleCount()
    {
        int n = 0;
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 3; ++s)
                n += engine->getModuleCount(c, s);
        return n;
    }

    // The checks are non-fatal, so a failed save is reported but the block is still returned to
    // the caller.
    juce::MemoryBlock save()
    {
        juce::MemoryBlock block;
        bool failed = false;
        EXPECT_TRUE(getPresetFromEngine(*engine, block, failed));
        EXPECT_FALSE(failed);
        return block;
    }

    // Declared before the engine so that it is destroyed after it: the engine is given a plain
    // pointer to this source.
    testModuleSource source;
    std::unique_ptr<jcEngine> engine;
};

namespace juce { bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages); }

// Delivers the messages posted to the message thread so far (the test runs on it).
inline void pumpMessages()
{
    // Stops as soon as no message is pending; the limit of 1000 keeps handlers that post further
    // messages from looping forever.
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

inline double gainOf(jcModule* m)
{
    // Index 1 is the gain circuit, after the module input, so this fits only modules from
    // writeGainModule(). Where a parameter thread runs, wait until it is idle before reading, as
    // it writes this value.
    return static_cast<double>(m->getCircuits()[1]->getParameter("m_fGainDb"));
}
