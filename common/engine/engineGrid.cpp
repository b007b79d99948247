// Module grid operations of jcEngine: two chains of stomps, amps and effects.
#include "common/engine/jcEngine.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/safevaluetree.h"
#include "common/engine/jcModule.h"
#include "common/engine/jcModule3rdParty.h"

namespace
{
int speakerTypeOf(const juce::String& uuid)
{
    for (int t = 0; t < 4; ++t)
        if (uuid == jcEngine::speakerUuids[t])
            return t;
    return -1;
}
} // namespace

// Builds and prepares a module without touching the grid; a result with a null module means
// failure. The state comes from the first source that yields a valid tree: stateTree, the state
// block, the default preset, and last a bare tree holding just the UUID.
jcEngine::builtModule jcEngine::buildModule(jSimpleArchive* archive, const juce::String& uuid, int chain, int sub,
                                            const juce::MemoryBlock& state, const juce::MemoryBlock& extra,
                                            juce::ValueTree stateTree)
{
    // Owns the archive from here on, so each early return frees it; release() hands it to the
    // module at construction.
    std::unique_ptr<jSimpleArchive> ownedArchive(archive);
    if (uuid.isEmpty())
        return {};
    const juce::String resolved = moduleSource != nullptr ? moduleSource->resolveUuid(uuid) : uuid;
    // The external plug-in module needs no archive of its own: the plug-in is its content.
    const bool external = resolved == externalPluginUuid;
    if (moduleSource == nullptr && ! external)
        return {};

    if (ownedArchive == nullptr)
    {
        if (moduleSource != nullptr)
            ownedArchive.reset(moduleSource->openArchive(resolved));
        if (ownedArchive == nullptr && ! external)
            return {};
    }

    bool fromCaller = true;
    juce::ValueTree tree = stateTree;
    if (! tree.isValid() && state.getSize() > 0)
        tree = readCheckedValueTree(state.getData(), state.getSize());
    // A caller's tree of another type is refused, not replaced by the default preset, so the
    // caller learns that its state was not used.
    if (tree.isValid() && ! tree.hasType("module"))
        return {};
    if (! tree.isValid())
    {
        fromCaller = false;
        if (ownedArchive != nullptr && moduleSource != nullptr)
            tree = moduleSource->readDefaultPreset(*ownedArchive);
        if (! tree.isValid() || ! tree.hasType("module"))
        {
            tree = juce::ValueTree("module");
            tree.setProperty("UUID", resolved, nullptr);
        }
    }

    // A negative chain or sub asks for the place stored in the state. A state without one leaves
    // -1, which the check below turns away.
    if (chain < 0)
        chain = static_cast<int>(tree.getProperty("iChain", -1));
    if (sub < 0)
        sub = static_cast<int>(tree.getProperty("iSubChain", -1));
    // A damaged state may name any number: only the six sub-chains exist.
    if (! validPlace(chain, sub))
        return {};

    const jModuleCatalogueEntry entry =
        moduleSource != nullptr ? moduleSource->getEntry(resolved) : jModuleCatalogueEntry();
    jcModule* module =
        external ? new jcModule3rdParty(this, ownedArchive.release(), tree, extra, resolved, entry.resamplePreference,
                                        sub, entry.disableWhenOutputKYP)
                 : moduleSource->createModule(*this, ownedArchive.release(), tree, extra, resolved, entry, sub);
    if (module == nullptr)
        return {};
    ops().setUp(*module);
    ops().setCatalogueFlags(*module, entry.enableSchematicView, entry.enableStereoProcessing);
    // Only a module started from its defaults in sub-chain 2 is set to two channels; a state given
    // by the caller keeps its own setting.
    if (! fromCaller && sub == 2)
        ops().setChannelsInUse(*module, 2);
    prepareOutsideGrid(module);
    return { module, chain, sub };
}

void jcEngine::prepareOutsideGrid(jcModule* module)
{
    // a module built beside the grid prepares without an operation (jcModule::besideScope)
    if (isAudioRunning())
        ops().resetModule(*module);
    else
        ops().prepare(*module, true, false, false, false);
}

// Index -1 appends the module to the sub-chain it was built for. From here the grid holds it, so
// the same result must not go to discardBuiltModule as well.
jcModule* jcEngine::insertBuiltModule(const builtModule& built, bool refreshEditor)
{
    if (built.module == nullptr)
        return nullptr;
    markModified();
    insertAt(built.module, built.chain, built.sub, -1, refreshEditor);
    return built.module;
}

void jcEngine::discardBuiltModule(builtModule& built)
{
    destroyModule(built.module);
    // Cleared so that a second discard, or an insert of the same result, finds null and does
    // nothing.
    built.module = nullptr;
}

// The module is built first and the grid changed afterwards, so a failed build leaves the existing
// modules in place, even for a replacement. Returns null on failure; the archive is used up in
// either case.
jcModule* jcEngine::insertModule(jSimpleArchive* archive, const juce::String& uuid, int chain, int sub,
                                 const juce::MemoryBlock& state, const juce::MemoryBlock& extra, int index,
                                 bool replace, bool deferEditorRebuild, juce::ValueTree stateTree)
{
    if (uuid.isEmpty())
    {
        // buildModule, which would take over the archive, is not reached on this path.
        delete archive;
        return nullptr;
    }
    markModified();

    auto built = buildModule(archive, uuid, chain, sub, state, extra, stateTree);
    jcModule* module = built.module;
    if (module == nullptr)
        return nullptr;
    // The place may have come from the state, so the resolved one is used from here on.
    chain = built.chain;
    sub = built.sub;

    if (replace)
    {
        {
            // Tested before the operation starts, so that a bad index does not cost a fade of the
            // output. The lock is given up again afterwards, hence the second test inside the
            // operation.
            const juce::ScopedLock sv(locks.valueLock);
            if (index < 0 || index >= subChain(chain, sub).size())
            {
                discardBuiltModule(built);
                return nullptr;
            }
        }
        // One grid change: the whole replacement runs under one operation, so no
        // other grid operation can come between removal and insertion; the nested
        // operations take the same locks again in the same order.
        engineOperation op(locks);
        if (index >= subChain(chain, sub).size())
        {
            destroyModule(module);   // the place emptied meanwhile
            return nullptr;
        }
        // Removing a linked module takes its group along, so the list can shrink by more than one.
        // If index 3 of four modules closes a group of three, one module is left and insertAt,
        // finding 3 beyond the end, appends. The editor is left alone here to avoid a rebuild
        // between removal and insertion.
        deleteModule(subChain(chain, sub)[index], false);
        insertAt(module, chain, sub, index, ! deferEditorRebuild);
    }
    else
        insertAt(module, chain, sub, index, ! deferEditorRebuild);

    if (deferEditorRebuild)
        if (auto* gui = getEngineGUI())
            gui->startRebuildTimer();
    return module;
}

// An index below 0 or beyond the end appends. The active lists are rebuilt in the same operation,
// so the audio walk never sees a grid and lists that disagree; values are relinked afterwards,
// when findModule can locate the new module.
void jcEngine::insertAt(jcModule* module, int chain, int sub, int index, bool refreshEditor)
{
    {
        engineOperation op(locks);
        auto& list = subChain(chain, sub);
        if (index < 0 || index > list.size())
            index = list.size();
        list.insert(index, module);
        module->inGrid.store(true);
        rebuildActiveListsLocked();
    }
    relinkModuleValues(module);
    if (refreshEditor)
        if (auto* gui = getEngineGUI())
            gui->rebuildChainViews();
}

void jcEngine::destroyModule(jcModule* module)
{
    forgetModule(module);
    deleteForgottenModule(module);
}

// Drops the engine's own references to the module: audition, solo, speaker memory, link entry,
// pump and queued parameter changes. They are raw pointers, so this has to come before the
// deletion. It does not take the module out of the grid; callers with a module in the grid do that
// first.
void jcEngine::forgetModule(jcModule* module)
{
    if (module == nullptr)
        return;
    if (auditionTarget == module)
        auditionTarget = nullptr;
    if (soloModule == module)
        soloModule = nullptr;
    for (int t = 0; t < 2; ++t)
        if (speakerOwner[t] == module)
            speakerOwner[t] = nullptr;
    links.erase(module);
    pump->unregisterModule(module);
    paramThread->removeQueuedChanges(module);
}

// A true answer from adoptForDeletion means that the parameter thread now owns the module;
// deleting it here too would free it twice.
void jcEngine::deleteForgottenModule(jcModule* module)
{
    if (module == nullptr)
        return;
    // A change of this module being applied right now finishes first; the
    // parameter thread then deletes the module.
    if (! paramThread->adoptForDeletion(module))
        delete module;
}

// Removes a module and, if it belongs to a link group, the other linking members of that group in
// the same sub-chain, since a split without its branches or its end could not be routed. A module
// that is not in the grid is left alone and not deleted.
void jcEngine::deleteModule(jcModule* module, bool refreshEditor)
{
    if (module == nullptr)
        return;
    markModified();
    {
        engineOperation op(locks);
        int chain, sub, index;
        if (! findModule(module, chain, sub, index))
            return;
        auto& list = subChain(chain, sub);
        int group = -1;
        const int kind = ops().linkQuery(*module);
        ops().deleteView(*module);
        if (kind != 0)
        {
            // Read before destroyModule, which erases the link entry that getLinkGroup answers
            // from. The entries of the other members stay valid until the lists are rebuilt at the
            // end.
            group = getLinkGroup(module);
            if (group >= 0)
                for (int i = list.size(); --i >= 0;)
                    if (list[i] != module && ops().linkQuery(*list[i]) > 0 && getLinkGroup(list[i]) == group)
                        ops().deleteView(*list[i]);
        }
        list.removeFirstMatchingValue(module);
        destroyModule(module);
        if (group >= 0)
            for (int i = list.size(); --i >= 0;)
            {
                jcModule* m = list[i];
                if (ops().linkQuery(*m) > 0 && getLinkGroup(m) == group)
                {
                    list.remove(i);
                    destroyModule(m);
                }
            }
        rebuildActiveListsLocked();
    }
    relinkModuleValues(module);
    if (refreshEditor)
        if (auto* gui = getEngineGUI())
            gui->rebuildChainViews();
}

// Empties all six sub-chains in one operation. With `removed` given, the modules are forgotten but
// stay alive, and the caller must pass them to destroyRemovedModules, which can then run outside
// the operation; with null they are deleted here.
void jcEngine::clearAllModules(std::vector<jcModule*>* removed)
{
    engineOperation op(locks);
    for (int chain = 0; chain < 2; ++chain)
        for (int sub = 0; sub < 3; ++sub)
        {
            auto& list = subChain(chain, sub);
            for (int i = list.size(); --i >= 0;)
            {
                jcModule* m = list[i];
                ops().deleteView(*m);
                list.remove(i);
                m->inGrid.store(false);
                forgetModule(m);
                if (removed != nullptr)
                    removed->push_back(m);
                else
                    deleteForgottenModule(m);
            }
        }
    rebuildActiveListsLocked();
}

void jcEngine::destroyRemovedModules(std::vector<jcModule*>& removed)
{
    for (auto* m : removed)
        deleteForgottenModule(m);
    removed.clear();
}

// Puts the module in front of the one that stood at `to` before the move. With A, B, C, D, moving
// 0 to 2 gives B, A, C, D, because C is the target and is looked up again after the removal. -1
// means the front, a `to` past the end means the back, and an equal `to` keeps the order but still
// counts as a change.
bool jcEngine::moveModuleWithinSubChain(int chain, int sub, int from, int to)
{
    if (! validPlace(chain, sub))
        return false;
    jcModule* moving = nullptr;
    {
        engineOperation op(locks);
        auto& list = subChain(chain, sub);
        if (from < 0 || from >= list.size())
            return false;
        moving = list[from];
        if (to == -1)
            to = 0;
        jcModule* target = to >= 0 && to < list.size() ? list[to] : nullptr;
        if (to != from)
        {
            list.remove(from);
            const int at = target != nullptr ? list.indexOf(target) : -1;
            if (at >= 0)
                list.insert(at, moving);
            else
                list.add(moving);
        }
        rebuildActiveListsLocked();
    }
    markModified();
    relinkModuleValues(moving);
    if (auto* gui = getEngineGUI())
        gui->rebuildChainViews();
    return true;
}

// Replaces the first speaker at or behind the owner in its sub-chain, or adds one right behind the
// owner if there is none. A negative type changes nothing; a type above 3 removes the speaker
// found and adds none.
void jcEngine::setSpeakerModuleType(jcModule* owner, int type)
{
    int chain, sub, index;
    if (owner == nullptr || ! findModule(owner, chain, sub, index))
        return;
    for (int pos = index;; ++pos)
    {
        jcModule* m = getModule(chain, sub, pos);
        if (m == nullptr)
            break;
        const int t = speakerTypeOf(ops().getModuleUuid(*m));
        if (t < 0)
            continue;
        if (type < 0 || t == type)
            return;
        // Speakers of types 2 and 3 leave their state in slot 0 or 1 under the owner's name, so
        // switching from 2 to 0 and back to 2 restores the settings. Each slot remembers one
        // owner, the last to give up that type.
        if (t == 2 || t == 3)
        {
            speakerOwner[t - 2] = owner;
            speakerState[t - 2] = ops().buildStateTree(*m, {});
        }
        deleteModule(m, false);
        // Only the first speaker behind the owner is replaced.
        break;
    }
    if (type < 0 || type > 3)
        return;
    juce::ValueTree remembered;
    if ((type == 2 || type == 3) && speakerOwner[type - 2] == owner && speakerState[type - 2].isValid())
        remembered = speakerState[type - 2];
    // Looked up again because deleteModule may have removed a whole link group and with it the
    // owner, or shifted its index.
    if (! findModule(owner, chain, sub, index))
        return;
    // An invalid `remembered` makes buildModule fall back to the default preset.
    insertModule(nullptr, speakerUuids[type], chain, sub, {}, {}, index + 1, false, true, remembered);
}

void jcEngine::enforceTrailingCabinets(jcModule* only)
{
    // The modules are copied out first, because setSpeakerModuleType inserts and deletes in the
    // very lists being walked. Each pointer is then checked against the grid before it is used.
    std::vector<jcModule*> owners;
    {
        const juce::ScopedLock sv(locks.valueLock);
        for (auto& list : grid)
            for (auto* m : list)
                if (only == nullptr || m == only)
                    owners.push_back(m);
    }
    for (auto* m : owners)
    {
        if (! containsModule(m))
            continue;   // a speaker another owner just replaced
        const auto type = ops().getEnforcedCabType(*m);
        if (! type.isVoid())
            setSpeakerModuleType(m, static_cast<int>(type));
    }
}

// Puts a fresh module of the same UUID in this place with empty state, so it starts from its
// default preset. `module` is gone after a successful call, and callers must not keep the pointer.
void jcEngine::reloadModule(jcModule* module)
{
    int chain, sub, index;
    if (! findModule(module, chain, sub, index))
        return;
    const juce::String uuid = ops().getModuleUuid(*module);
    insertModule(nullptr, uuid, chain, sub, {}, {}, index, true, false);
}

// Gives each module the kind and group of the link it stands in. A module that reports 0 inherits
// the kind before it until a 7 has closed the link: 0, 2, 0, 3, 7, 0 becomes kinds 0, 2, 2, 3, 7,
// 0 and groups -1, 0, 0, 0, 0, -1. Both counters run on across sub-chains, so group numbers are
// unique in the whole grid.
void jcEngine::renumberModules()
{
    const juce::ScopedLock sv(locks.valueLock);
    int k = 0, g = -1;
    for (int chain = 0; chain < 2; ++chain)
        for (int sub = 0; sub < 3; ++sub)
            for (auto* m : subChain(chain, sub))
            {
                const int q = ops().linkQuery(*m);
                if (q != 0)
                    k = q;
                if (q == 2)
                    ++g;
                auto& info = links[m];
                info.kind = k;
                info.group = k != 0 ? g : -1;
                if (k == 7)
                    k = 0;
            }
}

int jcEngine::getLinkGroup(jcModule* module)
{
    const juce::ScopedLock sv(locks.valueLock);
    auto it = links.find(module);
    return it != links.end() ? it->second.group : -1;
}

// The inherited kind from renumberModules, which can be nonzero for a module whose own linkQuery
// is 0; a module without an entry gives 0.
int jcEngine::getEffectiveLinkKind(jcModule* module)
{
    const juce::ScopedLock sv(locks.valueLock);
    auto it = links.find(module);
    return it != links.end() ? it->second.kind : 0;
}

// Compares addresses only and never reads through `module`, so it can be asked about a pointer
// whose module may be gone. On failure all three outputs are -1.
bool jcEngine::findModule(jcModule* module, int& chain, int& sub, int& index)
{
    const juce::ScopedLock sv(locks.valueLock);
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 3; ++s)
        {
            const int i = subChain(c, s).indexOf(module);
            if (module != nullptr && i >= 0)
            {
                chain = c;
                sub = s;
                index = i;
                return true;
            }
        }
    chain = sub = index = -1;
    return false;
}

jcModule* jcEngine::getModule(int chain, int sub, int index)
{
    if (! validPlace(chain, sub))
        return nullptr;
    const juce::ScopedLock sv(locks.valueLock);
    auto& list = subChain(chain, sub);
    return index >= 0 && index < list.size() ? list[index] : nullptr;
}

int jcEngine::getModuleCount(int chain, int sub)
{
    if (! validPlace(chain, sub))
        return 0;
    const juce::ScopedLock sv(locks.valueLock);
    return subChain(chain, sub).size();
}

bool jcEngine::containsModule(jcModule* module)
{
    int c, s, i;
    return findModule(module, c, s, i);
}

// Keeps link groups whole: a place in front of a group member is allowed only if that member opens
// the group. For link queries 2, 3, 7 index 0 is allowed, 1 and 2 are not, and 3, the end, is.
bool jcEngine::canInsertBefore(int chain, int sub, int index)
{
    if (! validPlace(chain, sub))
        return false;
    const juce::ScopedLock sv(locks.valueLock);
    auto& list = subChain(chain, sub);
    if (index < 0)
        return false;
    if (index >= list.size())
        return true;
    jcModule* m = list[index];
    return getLinkGroup(m) < 0 || ops().linkQuery(*m) == 2;
}

juce::Component* jcEngine::createModuleView(int chain, int sub, int index, juce::Component* parent)
{
    // One hold of the lock covers the lookup and the view call; getModule takes it again, which
    // juce::CriticalSection allows on the same thread.
    const juce::ScopedLock sv(locks.valueLock);
    jcModule* m = getModule(chain, sub, index);
    return m != nullptr ? ops().createView(*m, parent) : nullptr;
}

juce::Component* jcEngine::getModuleView(int chain, int sub, int index)
{
    const juce::ScopedLock sv(locks.valueLock);
    jcModule* m = getModule(chain, sub, index);
    return m != nullptr ? ops().getView(*m) : nullptr;
}

bool jcEngine::chainHasSpeakerModule(int chain, int sub)
{
    if (! validPlace(chain, sub) || moduleSource == nullptr)
        return false;
    const juce::ScopedLock sv(locks.valueLock);
    // Goes by the catalogue's category, so it is not limited to the four types that
    // setSpeakerModuleType handles.
    for (auto* m : subChain(chain, sub))
        if (moduleSource->getEntry(ops().getModuleUuid(*m)).categories.contains("Speakers"))
            return true;
    return false;
}

juce::StringArray jcEngine::getModuleUuids()
{
    juce::StringArray uuids;
    const juce::ScopedLock sv(locks.valueLock);
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 3; ++s)
            for (auto* m : subChain(c, s))
                uuids.add(ops().getModuleUuid(*m));
    return uuids;
}

// The first active module that answers for the index wins, chain A before chain B. If none does,
// the value is 0, and that 0 is cached as well.
float jcEngine::getAutomationValue(int index)
{
    // The host may ask on its audio thread: never wait for an operation, answer
    // the last value instead.
    const bool cacheable = index >= 0 && index < numGestureFlags;
    const juce::ScopedTryLock tl(locks.valueLock);
    if (! tl.isLocked())
        return cacheable ? automationCache[static_cast<size_t>(index)].load() : 0.0f;
    float value = 0.0f;
    bool found = false;
    for (auto& list : activeLists)
    {
        for (auto* m : list)
            if (ops().getAutomationValue(*m, index, value))
            {
                found = true;
                break;
            }
        if (found)
            break;
    }
    if (! found)
        value = 0.0f;
    if (cacheable)
        automationCache[static_cast<size_t>(index)] = value;
    return value;
}

void jcEngine::rebuildActiveLists()
{
    const juce::ScopedLock sp(locks.processingLock);
    const juce::ScopedLock sv(locks.valueLock);
    rebuildActiveListsLocked();
}

// Flattens the enabled sub-chains into one list per chain, in the order processChains runs them;
// chain 1, sub 2 has its switch at 1 * 3 + 2 = 5. Modules of a disabled sub-chain stay in the grid
// but are not processed. Must follow each change of the grid or the switches.
void jcEngine::rebuildActiveListsLocked()
{
    const juce::ScopedLock sp(locks.processingLock);
    const juce::ScopedLock sv(locks.valueLock);
    bool chainInput = false;
    for (int c = 0; c < 2; ++c)
    {
        auto& list = activeLists[c];
        list.clearQuick();
        for (int s = 0; s < 3; ++s)
            if (chainEnabled[c * 3 + s])
                for (auto* m : subChain(c, s))
                {
                    list.add(m);
                    if (ops().getLinkKind(*m) == 1)
                        chainInput = true;
                }
    }
    // Tells processChains whether it has to keep a copy of the input at all.
    chainInputFlag = chainInput;
    // Group membership follows the grid order; keeping it current here lets a
    // group be removed as one even when no editor ever renumbered the grid.
    renumberModules();
}

juce::Array<jcModule*> jcEngine::getActiveModules(int chain)
{
    const juce::ScopedLock sv(locks.valueLock);
    // Returned as a copy, so the caller can walk it without the lock; that does not keep the
    // modules themselves alive.
    return chain >= 0 && chain < 2 ? activeLists[chain] : juce::Array<jcModule*>();
}

void jcEngine::wakeActiveModules()
{
    const juce::ScopedLock sv(locks.valueLock);
    for (auto& list : activeLists)
        for (auto* m : list)
            ops().setWakeFlag(*m);
}

// Unlike wakeActiveModules this also reaches modules in disabled sub-chains, which are missing
// from the active lists.
void jcEngine::wakeAllModules()
{
    const juce::ScopedLock sv(locks.valueLock);
    for (auto& list : grid)
        for (auto* m : list)
            ops().setWakeFlag(*m);
}

void jcEngine::relinkModuleValues(jcModule* module)
{
    int chain = -1, sub = -1, index = -1;
    if (findModule(module, chain, sub, index))
    {
        relinkSubChain(module, chain, sub);
        return;
    }
    // null, or a module no longer in the grid: the stomp and amp sub-chains of both chains
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 2; ++s)
            relinkSubChain(module, c, s);
}

void jcEngine::relinkSubChain(jcModule* module, int chain, int sub)
{
    // Each module's run-time meta values go to the module before it in its sub-chain (a
    // speaker's impedance to the amplifier in front of it); a key it lacks goes as void.
    if (! validPlace(chain, sub))
        return;
    auto& list = subChain(chain, sub);
    // the operation fades the whole output out and in: none where no module stands before the
    // one whose values changed (a cabinet alone or first in its sub-chain)
    {
        const juce::ScopedLock pl(locks.processingLock);
        bool any = false;
        // Starts at 1, since the first module has none before it to receive its values; a null
        // `module` matches each later one.
        for (int i = 1; i < list.size() && ! any; ++i)
            any = module == nullptr || list[i] == module;
        if (! any)
            return;
    }
    engineOperation op(locks);
    // Tested afresh, because the processing lock was given up between the check above and the
    // start of the operation.
    for (int i = 1; i < list.size(); ++i)
        if (module == nullptr || list[i] == module)
            ops().handMetaValues(*list[i - 1], list[i]);
}
