// Writing the engine's preset as a preset data stream, and rebuilding the engine
// from one.
#include "common/engine/presetcompose.h"
#include "common/archive/attention.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/engine/moduleCatalogue.h"
#include "common/engine/presetstream.h"

namespace
{
// Preset settings are values, never commands: the engine drops command keys while
// this is set.
class composingScope
{
public:
    explicit composingScope(jcEngine& e) : engine(e) { engine.setApplyingPreset(true); }
    ~composingScope() { engine.setApplyingPreset(false); }
    composingScope(const composingScope&) = delete;
    composingScope& operator=(const composingScope&) = delete;

private:
    jcEngine& engine;
};

juce::ValueTree profileTree(bool input, const presetKypAccess::section& s)
{
    juce::ValueTree t(input ? "pickupprofiler" : "profiler");
    t.setProperty(input ? "pickupprofileenable" : "profileenable", true, nullptr);
    t.setProperty("sr", s.sampleRate, nullptr);
    t.setProperty("source", s.source, nullptr);
    return t;
}

void applyProfileChunk(jcEngine& engine, const presetStream::chunk& c, bool input, presetKypAccess* kyp,
                       presetComposeReport& report, bool setIdentifiers)
{
    const auto tree = presetStream::parseTree(c.payload);
    if (! tree.isValid())
        return;
    presetKypAccess::section s;
    s.sampleRate = static_cast<double>(tree.getProperty("sr", 0.0));
    s.source = tree.getProperty("source", juce::String()).toString();
    s.enabled = static_cast<bool>(tree.getProperty(input ? "pickupprofileenable" : "profileenable", false));
    s.samples.replaceAll(c.optional.getData(), c.optional.getSize());
    // whole floats only; a stray tail byte is not a sample
    s.samples.setSize(s.samples.getSize() / 4 * 4);
    if (input)
        report.profileSource = s.source;
    if (kyp == nullptr)
        return;
    kyp->applySection(input, s, engine.isAudioRunning(), static_cast<double>(engine.getSampleRate()));

    // A bank preset made with someone else's instrument: offer the user's own
    // profile of that name, or say that the preset's one stays in use.
    if (! input || ! setIdentifiers || static_cast<int>(engine.getEngineValue("reset_input_kyp_on_reload")) != 1)
        return;
    if (auto* gui = engine.getEngineGUI())
    {
        if (kyp->profileExists(true, s.source))
            gui->offerInputProfileReset(s.source);
        else
            engine.notifyUser({}, juce::String(presetMessages::inputProfileMissingIntro) + s.source
                                      + presetMessages::inputProfileMissingEnd);
    }
}

void applySettingsChunk(jcEngine& engine, const presetStream::chunk& c, bool setIdentifiers,
                        const juce::String& bankUuid, const juce::String& presetUuid)
{
    auto tree = presetStream::parseTree(c.payload);
    // A damaged settings tree leaves the defaults in force.
    if (! tree.isValid())
        return;
    if (setIdentifiers)
    {
        tree.setProperty("bank_uuid", bankUuid, nullptr);
        tree.setProperty("preset_uuid", presetUuid, nullptr);
    }
    {
        const juce::ScopedLock sp(engine.getProcessingLock());
        engine.replaceSettingsTree(tree);
    }
    // A copy: applying a key may remove it from the live tree (commands are not stored).
    const auto copy = tree.createCopy();
    for (int i = 0; i < copy.getNumProperties(); ++i)
    {
        const auto name = copy.getPropertyName(i);
        engine.setEngineValue(name.toString(), copy.getProperty(name), false, true);
    }
}
} // namespace

struct presetModuleBuild::parts
{
    jcEngine& engine;
    std::vector<presetStream::chunk> chunks;
    presetStream::reader::status status = presetStream::reader::status::end;
    std::vector<jcEngine::builtModule> modules;   // one per module chunk, in stream order
    size_t taken = 0;
    std::vector<jcModule*> removed;   // the grid's modules before, deleted after the operation
};

presetModuleBuild::presetModuleBuild(jcEngine& engine, const juce::MemoryBlock& data)
    : p(std::make_unique<parts>(parts { engine, {}, presetStream::reader::status::end, {}, 0, {} }))
{
    using namespace presetStream;
    p->status = readAll(data, p->chunks);
    if (p->status != reader::status::end)
        return;
    const jcModule::besideScope beside;
    for (const auto& c : p->chunks)
    {
        const auto id = c.idText();
        if (id == engineSettingsId || id == outputProfileId || id == inputProfileId || id == customImageId)
            continue;
        // The module state is outside data: only a well-formed tree reaches the module.
        const auto tree = parseTree(c.payload);
        p->modules.push_back(tree.isValid() ? engine.buildModule(nullptr, id, -1, -1, c.payload, c.optional, tree)
                                            : jcEngine::builtModule {});
    }
}

bool presetModuleBuild::framed() const
{
    return p->status == presetStream::reader::status::end;
}

presetModuleBuild::~presetModuleBuild()
{
    for (auto& m : p->modules)
        p->engine.discardBuiltModule(m);
    p->engine.destroyRemovedModules(p->removed);
}

void rebuildPresetViews(jcEngine& engine)
{
    if (auto* gui = engine.getEngineGUI())
        gui->rebuildChainViews();
}

bool getPresetFromEngine(jcEngine& engine, juce::MemoryBlock& dest, bool& failed, presetKypAccess* kyp)
{
    using namespace presetStream;
    engineOperation op(engine.getLocks());
    failed = false;
    juce::MemoryOutputStream out(dest, true);

    if (! writeChunk(out, engineSettingsId, engine.getSettingsTree(), {}))
        failed = true;

    if (kyp != nullptr)
        for (const bool input : { false, true })
        {
            presetKypAccess::section s;
            if (kyp->getSection(input, s))
                if (! writeChunk(out, input ? inputProfileId : outputProfileId, profileTree(input, s), s.samples))
                    failed = true;
        }

    for (int chain = 0; chain < jcEngine::numChains; ++chain)
        for (int sub = 0; sub < jcEngine::numSubChains; ++sub)
            for (int i = 0; i < engine.getModuleCount(chain, sub); ++i)
            {
                auto* m = engine.getModule(chain, sub, i);
                if (m == nullptr)
                    continue;
                juce::MemoryBlock data;
                m->getStateData(data);
                auto tree = engine.ops().buildStateTree(*m, {});
                tree.setProperty("iChain", chain, nullptr);
                tree.setProperty("iSubChain", sub, nullptr);
                tree.setProperty("bEnabled", engine.ops().isEnabled(*m), nullptr);
                tree.setProperty("ChannelsInUse", engine.ops().getChannelsInUse(*m), nullptr);
                const auto id = moduleCatalogue::getPresetFamilyUuid(engine.ops().getModuleUuid(*m));
                if (! writeChunk(out, id, tree, data))
                    failed = true;
            }

    engine.setPresetModified(false, "getPresetFromEngine");
    out.flush();
    return true;
}

bool setPresetToEngineCompose(jcEngine& engine, const juce::MemoryBlock& data, bool setIdentifiers,
                              const juce::String& bankUuid, const juce::String& presetUuid, presetKypAccess* kyp,
                              presetComposeReport* report, presetModuleBuild* built)
{
    using namespace presetStream;
    presetComposeReport local;
    presetComposeReport& r = report != nullptr ? *report : local;
    r = {};
    composingScope composing(engine);
    // with a build, its views are rebuilt by the caller after the operation
    const auto views = [&engine, built] {
        if (built == nullptr)
            rebuildPresetViews(engine);
    };

    engine.clearAllModules(built != nullptr ? &built->p->removed : nullptr);
    if (kyp != nullptr)
    {
        kyp->clear(false);
        kyp->clear(true);
    }
    // Defaults first: whatever the stream holds, the engine is left with valid
    // settings, so the next save writes a valid preset.
    engine.resetEngineSettings();
    engine.setPresetModified(false, "setPresetToEngineCompose");

    // The whole stream is framed before anything is applied, so a damaged stream
    // never leaves half a preset behind.
    std::vector<chunk> own;
    const auto status = built != nullptr ? built->p->status : readAll(data, own);
    const auto& chunks = built != nullptr ? built->p->chunks : own;
    if (status != reader::status::end)
    {
        views();
        if (status == reader::status::badMagic)
        {
            r.wrongVersion = true;
            engine.notifyUser({}, presetMessages::wrongVersion);
        }
        else
        {
            r.damaged = true;
            engine.notifyUser({}, presetMessages::damaged);
        }
        return false;
    }

    for (const auto& c : chunks)
    {
        const auto id = c.idText();
        if (id == engineSettingsId)
        {
            applySettingsChunk(engine, c, setIdentifiers, bankUuid, presetUuid);
            engine.getPresetOriginText();
        }
        else if (id == outputProfileId)
            applyProfileChunk(engine, c, false, kyp, r, setIdentifiers);
        else if (id == inputProfileId)
            applyProfileChunk(engine, c, true, kyp, r, setIdentifiers);
        else if (id == customImageId)
            continue;   // images travel in module preset files only
        else
        {
            ++r.moduleChunks;
            jcModule* m = nullptr;
            if (built != nullptr)
            {
                auto& b = built->p->modules[built->p->taken++];
                m = engine.insertBuiltModule(b, false);
                b.module = nullptr;
            }
            else
            {
                // The module state is outside data: only a well-formed tree reaches the module.
                const auto tree = parseTree(c.payload);
                if (tree.isValid())
                    m = engine.insertModule(nullptr, id, -1, -1, c.payload, c.optional, -1, false, false, tree);
            }
            if (m == nullptr)
                ++r.failedModules;
        }
    }
    // with every module in place, so a preset's own speaker modules count
    engine.enforceTrailingCabinets();
    juce::StringArray issues;
    if (r.failedModules >= 1)
        issues.add(juce::String(presetMessages::missingModules) + getProductName());
    // the companion program's rule sees the issues, may add its own, and words them in one text
    if (const auto& rule = engine.getChainShapeRule())
    {
        if (! rule(true, issues))
            return false;
        if (! issues.isEmpty())
            engine.notifyUser({}, presetMessages::companionIssues);
    }
    else if (! issues.isEmpty())
        engine.notifyUser({}, juce::String(presetMessages::issuesIntro) + issues.joinIntoString(" "));

    if (r.moduleChunks == 0)
    {
        engine.setEngineValue("bank_uuid", juce::String(), true, true);
        engine.setEngineValue("preset_uuid", juce::String(), true, true);
        engine.getPresetOriginText();
    }
    engine.setPresetModified(false, "setPresetToEngineCompose");
    views();
    return true;
}

bool restorePresetState(jcEngine& engine, const juce::MemoryBlock& data, bool setIdentifiers,
                        const juce::String& bankUuid, const juce::String& presetUuid, presetKypAccess* kyp,
                        presetComposeReport* report, presetModuleBuild* built)
{
    engineOperation op(engine.getLocks(), false);
    return setPresetToEngineCompose(engine, data, setIdentifiers, bankUuid, presetUuid, kyp, report, built);
}
