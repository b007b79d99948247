/*
 * Lets tests drive a real jcEngine with made-up modules. engineFixture gives the engine a
 * fakeSource, which creates a fakeModule for each module asked of it; the module counts the calls
 * it receives and hands its blocks to a callback of the test. Fill the source's maps and onCreate
 * before add(), since they are read while a module is being created. Including this header also
 * silences message boxes for the whole test program.
 */
#pragma once
#include "common/archive/attention.h"
#include "common/archive/jSimpleArchive.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include <gtest/gtest.h>
#include <atomic>
#include <functional>

// No message box may open in a headless test: boxes are swallowed unless a test
// records them itself (it then restores this with quietAttention()).
inline void quietAttention()
{
    // The callback for the answer is dropped, so code that asks a question through a box gets no
    // reply under this hook.
    setAttentionTestHook([](const jAttentionRequest&, std::function<void(bool)>) {});
}

struct quietAttentionEnvironment : ::testing::Environment
{
    void SetUp() override { quietAttention(); }
};
// An inline variable is initialised once however many source files include this header, and before
// main() runs the tests. GoogleTest owns the environment and deletes it.
inline ::testing::Environment* const quietAttentionInstalled =
    ::testing::AddGlobalTestEnvironment(new quietAttentionEnvironment);

// A module without circuits: its block processing is a function of the test.
class fakeModule : public jcModule
{
public:
    fakeModule(jcEngine* e, const juce::String& uuidText, const juce::String& name, int kind, int sub,
               juce::ValueTree state)
        : jcModule(e, nullptr, state, {}, uuidText, 0, sub, false)
    {
        moduleName = name;
        routingKind = kind;
        channelsInUse = 1;
    }

    ~fakeModule() override
    {
        // Runs while the fakeModule members are still alive; the pointer must not be used after
        // the callback returns.
        if (onDelete)
            onDelete(this);
    }

    void process(engineBufferSet* main, engineBufferSet* s1, engineBufferSet* s2, engineBufferSet* s3,
                 engineBufferSet* s4, int n, int c, bool always) override
    {
        ++blocks;
        lastChannels = c;
        lastAlways = always;
        // main is handed on as a reference and must not be null here, while s1 to s4 stay
        // pointers. The block count is already raised, so the first call sees blocks == 1.
        if (onProcess)
            onProcess(*main, s1, s2, s3, s4, n, c);
    }
    void resetModule() override { ++resets; }
    void prepare(bool, bool, bool, bool) override { ++prepares; }
    void releaseResources() override { ++releases; }
    void handleMidi(const juce::MidiMessage& m) override
    {
        midi.add(m);
        ++midiCount;
    }
    bool setParameter(const juce::String& name, const juce::var& value, bool) override
    {
        if (onSetParameter)
            onSetParameter(name, value);
        // Recorded after the callback as "name=value", and counted last, so a raised appliedCount
        // means the entry is in the list.
        applied.add(name + "=" + value.toString());
        ++appliedCount;
        return true;
    }
    void setAutomation(int type, float v)
    {
        AutomationMapEntry e;
        e.param_map = "p";
        e.automation_type = type;
        e.needsRefresh = false;
        e.value = v;
        addAutomationEntry(e);
    }
    void setKind(int k) { routingKind = k; }

    std::function<void(engineBufferSet&, engineBufferSet*, engineBufferSet*, engineBufferSet*, engineBufferSet*, int, int)> onProcess;
    std::function<void(const juce::String&, const juce::var&)> onSetParameter;
    std::function<void(fakeModule*)> onDelete;
    // Atomic, so a test can poll these while an engine thread runs. The plain fields and lists
    // below have no such protection and should be read only when no other thread is changing them.
    std::atomic<int> blocks { 0 }, midiCount { 0 }, appliedCount { 0 };
    int resets = 0, prepares = 0, releases = 0, lastChannels = 0;
    bool lastAlways = false;
    juce::Array<juce::MidiMessage> midi;
    juce::StringArray applied;
};

// Catalogue stand-in: every UUID resolves to itself, archives are empty folders,
// modules are fake. A UUID listed in `names` gets that name (and so its link tag).
class fakeSource : public jEngineModuleSource
{
public:
    juce::String resolveUuid(const juce::String& uuid) override { return aliases.getValue(uuid, uuid); }
    jSimpleArchive* openArchive(const juce::String& uuid) override
    {
        // Listing a UUID in unopenable plays the case of an archive that cannot be opened.
        if (unopenable.contains(uuid))
            return nullptr;
        return new jSimpleArchive();
    }
    juce::ValueTree readDefaultPreset(jSimpleArchive&) override { return defaultPreset; }
    jModuleCatalogueEntry getEntry(const juce::String& uuid) override
    {
        jModuleCatalogueEntry e;
        if (speakers.contains(uuid))
            e.categories.add("Speakers");
        return e;
    }
    jcModule* createModule(jcEngine& engine, jSimpleArchive* archive, const juce::ValueTree& state,
                           const juce::MemoryBlock&, const juce::String& uuid, const jModuleCatalogueEntry&,
                           int sub) override
    {
        // This call takes over the archive from openArchive(); the fake has no use for it, so it
        // is freed at once.
        delete archive;
        const juce::String name = names.getValue(uuid, uuid);
        // The maps hold text: a UUID without an entry in kinds gets "0", so routing kind 0, and
        // one without a name is called by its UUID.
        auto* m = new fakeModule(&engine, uuid, name, kinds.getValue(uuid, "0").getIntValue(), sub, state);
        // Called before the engine receives the module, so callbacks set here are in place when it
        // starts using it.
        if (onCreate)
            onCreate(m);
        return m;
    }
    juce::String getPresetFamilyUuid(const juce::String& uuid) override { return uuid; }

    juce::StringPairArray aliases, names, kinds;
    juce::StringArray unopenable, speakers;
    juce::ValueTree defaultPreset;
    std::function<void(fakeModule*)> onCreate;
};

// An engine with the fake catalogue; threads off unless asked for.
struct engineFixture
{
    explicit engineFixture(bool threads = false)
    {
        jcEngineConfig cfg;
        cfg.startThreads = threads;
        // Keeps the options file of the machine from influencing the results.
        cfg.readOptionsFile = false;
        engine = std::make_unique<jcEngine>(cfg);
        engine->setModuleSource(&source);
    }

    fakeModule* add(const juce::String& uuid, int chain, int sub, int index = -1)
    {
        // The cast holds because fakeSource creates nothing but fakeModule objects.
        return static_cast<fakeModule*>(engine->insertModule(nullptr, uuid, chain, sub, {}, {}, index, false, false));
    }

    // The names of a sub-chain's modules, in order.
    juce::StringArray names(int chain, int sub)
    {
        juce::StringArray out;
        for (int i = 0; i < engine->getModuleCount(chain, sub); ++i)
            out.add(engine->getModule(chain, sub, i)->getModuleName());
        return out;
    }

    void prepare(float rate = 48000.0f)
    {
        engine->setAudioRunning(true);
        engine->setSampleRate(rate);
        // Comes last so that the engine is prepared with the running flag and the rate already
        // set.
        engine->prepareEngine();
    }

    // Declared before the engine: members are destroyed in reverse order, so the source outlives
    // the engine that points to it.
    fakeSource source;
    std::unique_ptr<jcEngine> engine;
};

namespace juce { bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages); }

// Delivers the messages posted to the message thread so far (the test runs on it).
inline void pumpMessages()
{
    // Stops when the queue is empty; the bound of 1000 keeps messages that post new messages from
    // looping for ever.
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// Runs one host block of two channels in place.
inline void runBlock(jcEngine& e, std::vector<float>& l, std::vector<float>& r)
{
    // The block length is taken from l alone, so r must be at least as long.
    float* ch[2] = { l.data(), r.data() };
    e.processEngineBlock(ch, static_cast<int>(l.size()));
}
