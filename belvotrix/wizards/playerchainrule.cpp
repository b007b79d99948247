#include "belvotrix/wizards/playerchainrule.h"
#include "common/archive/attention.h"
#include "common/clonelibrary/clonelibrary.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"

namespace playerChainRule
{
namespace
{
void rebuildViews(jcEngine& engine)
{
    if (auto* gui = engine.getEngineGUI())
        gui->rebuildChainViews();
}
}   // namespace

bool isPlayer(jcEngine& engine, jcModule* module)
{
    return module != nullptr && engine.ops().getModuleUuid(*module) == playerUuid;
}

bool trimSubChain(jcEngine& engine, int chain, int subChain, int keep, bool report)
{
    const int count = engine.getModuleCount(chain, subChain);
    if (count <= keep)
        return false;
    juce::StringArray removed;
    for (int i = count - 1; i >= keep; --i)
    {
        auto* m = engine.getModule(chain, subChain, i);
        if (m == nullptr)
            continue;
        const auto name = engine.ops().getModuleName(*m);
        removed.add(name);
        engine.ops().deleteView(*m);
        if (report)
            showAttentionBox("Removing unexpected modules from preset:\n\n" + name, "Belvotrix");
        engine.deleteModule(m, false);
    }
    if (report)
        showAttentionBox("Removed unexpected modules from preset:\n\n" + removed.joinIntoString(", "),
                         getProductName());
    return true;
}

int findPlayerSubChain(jcEngine& engine, juce::StringArray& texts)
{
    for (int sub = 0; sub < jcEngine::numSubChains; ++sub)
        if (engine.getModuleCount(0, sub) > 0)
        {
            if (isPlayer(engine, engine.getModule(0, sub, 0)))
                return sub;
            texts.add("Error. First module in this preset was not actually Belvotrix. It will be removed.");
            return -1;
        }
    texts.add("Warning. No Belvotrix module found in its proper place. It must be either the first stomp.");
    return -1;
}

jcModule* getPlayerModule(jcEngine& engine, int subChain)
{
    auto* first = engine.getModule(0, subChain, 0);
    return isPlayer(engine, first) ? first : nullptr;
}

bool enforcePlayerChainRule(jcEngine& engine, int place, int speakerType, juce::StringArray& texts, bool report)
{
    if (place < 0 || place >= jcEngine::numSubChains)
    {
        place = findPlayerSubChain(engine, texts);
        if (place < 0)
            place = 1;
    }
    if (auto* views = dynamic_cast<companionChainViews*>(engine.getEditorComponent()))
    {
        views->setPlayerPlace(0, place);
        rebuildViews(engine);
    }
    bool removed = false;
    for (int chain = 0; chain < jcEngine::numChains; ++chain)
        for (int sub = 0; sub < jcEngine::numSubChains; ++sub)
        {
            if (chain != 0 || sub != place)
            {
                removed |= trimSubChain(engine, chain, sub, 0, report);
                continue;
            }
            if (! isPlayer(engine, engine.getModule(0, sub, 0)))
            {
                engine.insertModule(nullptr, playerUuid, 0, sub, {}, {}, 0, false, true);
                texts.add("Belvotrix module was missing. Inserting!");
            }
            int keep = 1;
            if (place != 0)
            {
                engine.setSpeakerModuleType(engine.getModule(0, sub, 0), speakerType);
                keep = 2;
            }
            removed |= trimSubChain(engine, 0, sub, keep, report);
        }
    return removed;
}

bool applyPlayerChainRule(jcEngine& engine, int place, int speakerType, bool report)
{
    juce::StringArray texts;
    return enforcePlayerChainRule(engine, place, speakerType, texts, report);
}

bool clearProgram(jcEngine& engine)
{
    engine.clearAllModules();
    applyPlayerChainRule(engine, 1, 0, true);
    // after the player's insertion, which marks the preset modified: an empty program is not
    engine.setPresetModified(false, "clearProgram");
    rebuildViews(engine);
    return true;
}

bool acceptLoadedPreset(jcEngine& engine, juce::StringArray& texts)
{
    if (! enforcePlayerChainRule(engine, -1, -1, texts, false))
        return true;
    clearProgram(engine);
    // the refused preset's identity came with its settings: the cleared program is no preset
    engine.setEngineValue("bank_uuid", juce::String(), true, true);
    engine.setEngineValue("preset_uuid", juce::String(), true, true);
    engine.getPresetOriginText();
    engine.notifyUser({}, "The preset was not compatible with Belvotrix and was not loaded.");
    return false;
}

bool loadCloneIntoPlayer(const juce::String& clonePath, jcEngine& engine, cloneLibrary& library)
{
    cloneCacheContents entry;
    if (! library.findClone(clonePath, entry))
        return false;
    const int device = entry.iDeviceType;
    const int place = (device == 0 || device == 1) ? 1 : 0;
    const int speaker = device == 0 ? 1 : device == 1 ? 2 : -1;
    juce::StringArray texts;
    if (findPlayerSubChain(engine, texts) != place)
    {
        engine.clearAllModules();
        engine.insertModule(nullptr, playerUuid, 0, place, {}, {}, 0, false, true);
    }
    applyPlayerChainRule(engine, place, speaker, true);
    if (auto* player = getPlayerModule(engine, place))
    {
        player->setCircuitParameter("cCloneFile", clonePath);
        return true;
    }
    return false;
}
}   // namespace playerChainRule
