// Grid operations against the expected grid.
#include "engineTestSupport.h"

#include <thread>

namespace
{
// Fills stomps A with the given module names (UUID = name).
void fill(engineFixture& f, const juce::StringArray& names, int chain = 0, int sub = 0)
{
    // The modules end up in the order of the names, which the tests rely on when they address them
    // by index.
    for (const auto& n : names)
        f.add(n, chain, sub);
}
} // namespace

TEST(EngineGrid, InsertPositions)
{
    struct row
    {
        // The new module goes in front of the one at this index: 2 puts X before C. The count
        // itself (3), anything beyond it and -1 all append.
        int index;
        juce::StringArray expected;
    };
    const row rows[] = {
        { -1, { "A", "B", "C", "X" } }, { 0, { "X", "A", "B", "C" } }, { 2, { "A", "B", "X", "C" } },
        { 3, { "A", "B", "C", "X" } },  { 99, { "A", "B", "C", "X" } },
    };
    for (const auto& r : rows)
    {
        engineFixture f;
        fill(f, { "A", "B", "C" });
        ASSERT_NE(f.add("X", 0, 0, r.index), nullptr);
        EXPECT_EQ(f.names(0, 0), r.expected) << "index " << r.index;
        EXPECT_TRUE(f.engine->isPresetModified());
    }
}

TEST(EngineGrid, InsertRefusals)
{
    engineFixture f;
    // A name listed here makes the insert return nullptr, as the empty name below does.
    f.source.unopenable.add("closed");
    EXPECT_EQ(f.engine->insertModule(nullptr, {}, 0, 0, {}, {}, -1, false, false), nullptr);
    EXPECT_EQ(f.engine->insertModule(nullptr, "closed", 0, 0, {}, {}, -1, false, false), nullptr);
    // chain and sub-chain from the state, and out-of-range stored numbers
    juce::ValueTree s("module");
    // With -1 passed for chain and sub-chain, the place comes from these two properties, so the
    // module lands in chain 1, sub-chain 2.
    s.setProperty("iChain", 1, nullptr);
    s.setProperty("iSubChain", 2, nullptr);
    EXPECT_NE(f.engine->insertModule(nullptr, "stored", -1, -1, {}, {}, -1, false, false, s), nullptr);
    EXPECT_EQ(f.engine->getModuleCount(1, 2), 1);
    // Valid chains are 0 and 1, valid sub-chains 0 to 2. Each pair breaks at least one of these
    // limits: { 2, 0 } the chain, { 0, 3 } the sub-chain.
    for (auto [c, sc] : { std::pair { 2, 0 }, { 0, 3 }, { 7, 9 }, { -1, 1 } })
    {
        juce::ValueTree bad("module");
        bad.setProperty("iChain", c, nullptr);
        bad.setProperty("iSubChain", sc, nullptr);
        EXPECT_EQ(f.engine->insertModule(nullptr, "bad", -1, -1, {}, {}, -1, false, false, bad), nullptr);
    }
    // The same limit holds for a chain passed as an argument, not just for a stored one.
    EXPECT_EQ(f.engine->insertModule(nullptr, "x", 2, 0, {}, {}, -1, false, false), nullptr);
    // a state of another type yields nothing
    EXPECT_EQ(f.engine->insertModule(nullptr, "y", 0, 0, {}, {}, -1, false, false, juce::ValueTree("preset")), nullptr);
    // the stored state as bytes
    juce::MemoryOutputStream out;
    // The tree is well formed but its type is not "module", so the byte form is refused like the
    // tree form above.
    juce::ValueTree("circuit").writeToStream(out);
    EXPECT_EQ(f.engine->insertModule(nullptr, "z", 0, 0, out.getMemoryBlock(), {}, -1, false, false), nullptr);
    // Counts the whole grid, so a refused insert that left a module anywhere would show. The one
    // module is "stored".
    int total = 0;
    for (int c = 0; c < 2; ++c)
        for (int sc = 0; sc < 3; ++sc)
            total += f.engine->getModuleCount(c, sc);
    EXPECT_EQ(total, 1);
}

// The external plug-in module has no archive in the catalogue: the engine makes it itself.
TEST(EngineGrid, ExternalPluginModuleIsMadeWithoutAnArchive)
{
    juce::StringArray shown;
    setAttentionTestHook([&](const jAttentionRequest& r, std::function<void(bool)>) { shown.add(r.message); });
    engineFixture f;
    // An ordinary module on this list cannot be inserted, so getting one back here shows that the
    // engine did not need the archive.
    f.source.unopenable.add(jcEngine::externalPluginUuid);
    auto* m = f.engine->insertModule(nullptr, jcEngine::externalPluginUuid, 0, 2, {}, {}, -1, false, false);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getUuid(), jcEngine::externalPluginUuid);
    EXPECT_TRUE(m->getPluginName().isEmpty());
    EXPECT_EQ(f.engine->getModuleCount(0, 2), 1);
    EXPECT_TRUE(shown.isEmpty()) << shown.joinIntoString("\n");
    // The hook installed above refers to the local shown, so it must not stay in place beyond this
    // test.
    quietAttention();
}

TEST(EngineGrid, DefaultStateInEffectsGetsTwoChannelsStoredStateKeepsItsOwn)
{
    engineFixture f;
    auto* fresh = f.add("fx", 0, 2);
    EXPECT_EQ(fresh->getChannelsInUse(), 2);
    juce::ValueTree stored("module");
    stored.setProperty("ChannelsInUse", 1, nullptr);
    // The hook gives the fake one channel; a count of 2 afterwards would mean that the engine
    // applied its default in spite of the stored state.
    f.source.onCreate = [](fakeModule* m) { m->setChannelsInUse(1); };
    auto* kept = static_cast<fakeModule*>(f.engine->insertModule(nullptr, "fx2", 0, 2, {}, {}, -1, false, false, stored));
    EXPECT_EQ(kept->getChannelsInUse(), 1);
    auto* stomp = f.add("st", 0, 0);
    EXPECT_EQ(stomp->getChannelsInUse(), 1);
}

TEST(EngineGrid, ReplaceKeepsThePlace)
{
    engineFixture f;
    fill(f, { "A", "B", "C" });
    auto* b = f.engine->getModule(0, 0, 1);
    bool bGone = false;
    // Shows that the replaced module is really deleted and not merely taken out of the list.
    static_cast<fakeModule*>(b)->onDelete = [&](fakeModule*) { bGone = true; };
    ASSERT_NE(f.engine->insertModule(nullptr, "N", 0, 0, {}, {}, 1, true, false), nullptr);
    EXPECT_TRUE(bGone);
    EXPECT_EQ(f.names(0, 0), juce::StringArray({ "A", "N", "C" }));
    // replacing an index that holds no module changes nothing
    EXPECT_EQ(f.engine->insertModule(nullptr, "M", 0, 0, {}, {}, 5, true, false), nullptr);
    EXPECT_EQ(f.names(0, 0), juce::StringArray({ "A", "N", "C" }));
}

TEST(EngineGrid, MoveWithinSubChain)
{
    struct row
    {
        // The target is a gap counted before the module is taken out: 0 -> 2 puts A in front of C,
        // so it ends at index 1. A target past the end means the end, and -1 the front.
        int from, to;
        juce::StringArray expected;
    };
    const row rows[] = {
        { 0, 2, { "B", "A", "C", "D" } },  { 0, 4, { "B", "C", "D", "A" } },  { 0, 9, { "B", "C", "D", "A" } },
        { 3, -1, { "D", "A", "B", "C" } }, { 2, 0, { "C", "A", "B", "D" } },  { 1, 1, { "A", "B", "C", "D" } },
        { 3, 1, { "A", "D", "B", "C" } },
    };
    for (const auto& r : rows)
    {
        engineFixture f;
        fill(f, { "A", "B", "C", "D" }, 1, 1);
        // The answer is true even for 1 -> 1, where the order stays as it was.
        EXPECT_TRUE(f.engine->moveModuleWithinSubChain(1, 1, r.from, r.to));
        EXPECT_EQ(f.names(1, 1), r.expected) << r.from << " -> " << r.to;
    }
    engineFixture f;
    EXPECT_FALSE(f.engine->moveModuleWithinSubChain(1, 1, 0, 1));   // nothing to move
    // Chain 2 does not exist, so this is refused for its place and not for an empty sub-chain.
    EXPECT_FALSE(f.engine->moveModuleWithinSubChain(2, 1, 0, 1));
}

TEST(EngineGrid, NumberingWalkAndGroupDeletion)
{
    // plain, "[1]", plain, "[2]", merge, plain
    auto build = [](engineFixture& f) {
        f.source.names.set("b1", "Split [1]");
        f.source.names.set("b2", "Other [2]");
        f.source.kinds.set("mg", "7");
        fill(f, { "p0", "b1", "p1", "b2", "mg", "p2" });
        for (int i = 0; i < 6; ++i)
        {
            auto* m = static_cast<fakeModule*>(f.engine->getModule(0, 0, i));
            const juce::String n = m->getModuleName();
            // The kind follows from the name: 2 for "[1]", 3 for "[2]", 7 for the merge module and
            // 0 for a plain one.
            m->setKind(n.contains("[1]") ? 2 : n.contains("[2]") ? 3 : n == "mg" ? 7 : 0);
        }
        f.engine->renumberModules();   // kinds set after insertion; the grid numbers itself otherwise
    };
    engineFixture f;
    build(f);
    // p1 has kind 0 itself but stands between the group's start and its merge module, so it counts
    // as group 0. p0 and p2 lie outside and get -1.
    const int groups[6] = { -1, 0, 0, 0, 0, -1 };
    // p1 takes over kind 2 from "Split [1]" before it; the linked modules report their own kind,
    // and after the merge p2 is back at 0.
    const int kinds[6] = { 0, 2, 2, 3, 7, 0 };
    for (int i = 0; i < 6; ++i)
    {
        auto* m = f.engine->getModule(0, 0, i);
        EXPECT_EQ(f.engine->getLinkGroup(m), groups[i]) << i;
        EXPECT_EQ(f.engine->getEffectiveLinkKind(m), kinds[i]) << i;
    }
    EXPECT_TRUE(f.engine->canInsertBefore(0, 0, 0));
    EXPECT_TRUE(f.engine->canInsertBefore(0, 0, 1));    // the group's start
    EXPECT_FALSE(f.engine->canInsertBefore(0, 0, 2));   // inside the group
    EXPECT_FALSE(f.engine->canInsertBefore(0, 0, 4));
    // The gap behind the merge module is outside the group again.
    EXPECT_TRUE(f.engine->canInsertBefore(0, 0, 5));
    // Index 6 is the module count, that is, the place for appending.
    EXPECT_TRUE(f.engine->canInsertBefore(0, 0, 6));

    // deleting the group's start takes the linked members, plain ones stay
    f.engine->deleteModule(f.engine->getModule(0, 0, 1), false);
    // p1 belonged to group 0 too, yet it stays: what is deleted along with the start depends on a
    // module's own kind, not on the group number alone.
    EXPECT_EQ(f.names(0, 0), juce::StringArray({ "p0", "p1", "p2" }));

    engineFixture g;
    build(g);
    g.engine->deleteModule(g.engine->getModule(0, 0, 2), false);   // a plain module alone
    EXPECT_EQ(g.names(0, 0), juce::StringArray({ "p0", "Split [1]", "Other [2]", "mg", "p2" }));
    g.engine->deleteModule(nullptr, false);
    // Made for this engine but never inserted, so the test keeps ownership and deletes it at the
    // end. Had deleteModule freed it, that would be a second delete.
    auto* stranger = new fakeModule(g.engine.get(), "s", "s", 0, 0, {});
    g.engine->deleteModule(stranger, false);   // not in the grid: nothing
    EXPECT_EQ(g.names(0, 0).size(), 5);
    delete stranger;
}

TEST(EngineGrid, LookupsOutOfRange)
{
    engineFixture f;
    fill(f, { "A" });
    EXPECT_NE(f.engine->getModule(0, 0, 0), nullptr);
    // One index is wrong in each row; { 0, 0, 1 } is the position just past the only module.
    for (auto [c, s, i] : { std::tuple { 2, 0, 0 }, { 0, 3, 0 }, { 0, 0, -1 }, { 0, 0, 1 }, { -1, 0, 0 } })
        EXPECT_EQ(f.engine->getModule(c, s, i), nullptr);
    EXPECT_EQ(f.engine->getModuleCount(5, 5), 0);
    int c, s, i;
    EXPECT_FALSE(f.engine->findModule(nullptr, c, s, i));
    // The three variables start uninitialised, so a failed search has to write them as well; -3 is
    // the sum of -1 in each.
    EXPECT_EQ(c + s + i, -3);
    EXPECT_TRUE(f.engine->findModule(f.engine->getModule(0, 0, 0), c, s, i));
    EXPECT_EQ(c + s + i, 0);
}

TEST(EngineGrid, ClearAllAndActiveLists)
{
    engineFixture f;
    fill(f, { "sa" }, 0, 0);
    fill(f, { "aa" }, 0, 1);
    fill(f, { "eb1", "eb2" }, 1, 2);
    // The order is chain first, then sub-chain, then position.
    EXPECT_EQ(f.engine->getModuleUuids(), juce::StringArray({ "sa", "aa", "eb1", "eb2" }));
    EXPECT_EQ(f.engine->getActiveModules(0).size(), 2);
    // Switching a section off takes its modules out of the active list but leaves them in the
    // grid.
    f.engine->setEngineValue("bEnableAmpsA", 0, true, true);
    ASSERT_EQ(f.engine->getActiveModules(0).size(), 1);
    EXPECT_EQ(f.engine->getActiveModules(0)[0]->getModuleName(), "sa");
    EXPECT_EQ(f.engine->getActiveModules(1).size(), 2);
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("iEffectsB")), 2);
    // Still 1 although the section is switched off: this value follows the modules present, not
    // the switch.
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("bAmpsA_any")), 1);
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("chains_enabled")), 1);

    int deleted = 0;
    // Just two of the four modules carry the hook, one in each chain, which is why the count below
    // is 2.
    for (auto* m : { f.engine->getModule(0, 0, 0), f.engine->getModule(1, 2, 0) })
        static_cast<fakeModule*>(m)->onDelete = [&](fakeModule*) { ++deleted; };
    f.engine->clearAllModules();
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(f.engine->getModuleUuids().isEmpty());
    EXPECT_TRUE(f.engine->getActiveModules(0).isEmpty());
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("chains_enabled")), 0);
}

TEST(EngineGrid, SpeakerSwapRemembersSettingsPerOwner)
{
    engineFixture f;
    const juce::String s0 = jcEngine::speakerUuids[0], s2 = jcEngine::speakerUuids[2], s3 = jcEngine::speakerUuids[3];
    f.source.speakers.addArray({ s0, s2, s3 });
    auto* amp = f.add("amp", 0, 1);
    auto* other = f.add("amp2", 0, 1);
    // The speaker sits directly behind its owner. The place is looked up afresh on each call,
    // because a change of type puts another module there and an earlier pointer may be dead.
    auto speakerAfter = [&](jcModule* owner) -> jcModule* {
        int c, s, i;
        f.engine->findModule(owner, c, s, i);
        return f.engine->getModule(c, s, i + 1);
    };

    // The number is an index into speakerUuids, so 2 asks for s2.
    f.engine->setSpeakerModuleType(amp, 2);
    ASSERT_NE(speakerAfter(amp), nullptr);
    EXPECT_EQ(speakerAfter(amp)->getUuid(), s2);
    EXPECT_TRUE(f.engine->chainHasSpeakerModule(0, 1));
    // A marker that has to survive the time in which other speaker types take this module's place.
    speakerAfter(amp)->getSettings().setProperty("cab", "greenback", nullptr);

    // The same pointer afterwards shows that the module was not rebuilt. A type of -1 leaves it
    // alone too.
    auto* same = speakerAfter(amp);
    f.engine->setSpeakerModuleType(amp, 2);   // already there: nothing changes
    EXPECT_EQ(speakerAfter(amp), same);
    f.engine->setSpeakerModuleType(amp, -1);
    EXPECT_EQ(speakerAfter(amp), same);

    f.engine->setSpeakerModuleType(amp, 0);
    EXPECT_EQ(speakerAfter(amp)->getUuid(), s0);
    f.engine->setSpeakerModuleType(amp, 3);
    EXPECT_EQ(speakerAfter(amp)->getUuid(), s3);
    // Types 0 and 3 have replaced the marked module in between, so the "cab" value can come only
    // from settings remembered for this owner and type.
    f.engine->setSpeakerModuleType(amp, 2);
    EXPECT_EQ(speakerAfter(amp)->getUuid(), s2);
    EXPECT_EQ(speakerAfter(amp)->getSettings()["cab"].toString(), "greenback");
    EXPECT_EQ(f.engine->getModuleCount(0, 1), 3);   // amp, speaker, amp2

    // another owner does not get this owner's remembered state
    f.engine->setSpeakerModuleType(other, 2);
    EXPECT_EQ(speakerAfter(other)->getUuid(), s2);
    EXPECT_TRUE(speakerAfter(other)->getSettings()["cab"].isVoid());
}

TEST(EngineGrid, DeletingPurgesEveryQueuedChangeOfTheModule)
{
    engineFixture f;
    auto* a = f.add("a", 0, 0);
    auto& pt = f.engine->getParamThread();
    // Three different names, so that a purge stopping at the first match would leave two entries
    // behind.
    pt.queueParameterChange(a, "x", 1, false);
    pt.queueParameterChange(a, "y", 2, false);
    pt.queueParameterChange(a, "z", 3, false);
    auto* b = f.add("b", 0, 0);
    // The entry that has to survive: the purge goes by module, although a had a change of the same
    // name "x".
    pt.queueParameterChange(b, "x", 4, false);
    f.engine->deleteModule(a, false);
    EXPECT_EQ(pt.getQueueSize(), 1);
    EXPECT_TRUE(pt.getQueuedValue(a, "x").isVoid());
    EXPECT_EQ(static_cast<int>(pt.getQueuedValue(b, "x")), 4);
}

TEST(EngineGrid, ReloadBuildsANewInstanceInPlace)
{
    engineFixture f;
    fill(f, { "A", "B" }, 1, 0);
    auto* old = f.engine->getModule(1, 0, 0);
    bool gone = false;
    // The deletion is watched through the hook; comparing pointers would prove little, as a new
    // instance may get the old address.
    static_cast<fakeModule*>(old)->onDelete = [&](fakeModule*) { gone = true; };
    f.engine->reloadModule(old);
    EXPECT_TRUE(gone);
    EXPECT_EQ(f.names(1, 0), juce::StringArray({ "A", "B" }));
}

TEST(EngineGrid, AutomationValueFromTheFirstAnsweringModule)
{
    engineFixture f;
    // The module in chain B is added first, so the later answer from a1 shows that grid order
    // decides and not order of insertion.
    auto* b1 = f.add("b1", 1, 0);
    b1->setAutomation(4, 0.75f);
    EXPECT_FLOAT_EQ(f.engine->getAutomationValue(4), 0.75f);
    auto* a1 = f.add("a1", 0, 2);
    a1->setAutomation(4, 0.25f);
    EXPECT_FLOAT_EQ(f.engine->getAutomationValue(4), 0.25f);   // chain A first
    // No module answers for 5, which gives 0.
    EXPECT_FLOAT_EQ(f.engine->getAutomationValue(5), 0.0f);
    {
        // an operation holds the value lock: the cached answer, no waiting
        engineOperation op(f.engine->getLocks());
        // Starts at a value no answer here can have, so 0.25 must have been written by the thread.
        float seen = -1.0f;
        // A re-entrant lock lets its own holder through, so the read has to come from a second
        // thread to find the lock taken.
        std::thread host([&] { seen = f.engine->getAutomationValue(4); });
        // The operation lasts until the end of this block, so a read that waited for the lock
        // would never let this join return.
        host.join();
        EXPECT_FLOAT_EQ(seen, 0.25f);
    }
}

TEST(EngineGrid, MetaValuesGoToTheModuleBeforeInsideAnOperation)
{
    // Records each hand-over, with whether it ran as an engine operation: the counter raised
    // and the processing lock held (a second thread cannot take it).
    struct recordingOps : jEngineModuleOps
    {
        // Has to be set before the first hand-over, which uses it without a check.
        engineLockSet* locks = nullptr;
        std::vector<std::pair<jcModule*, jcModule*>> pairs;
        bool allInsideOperations = true;
        void handMetaValues(jcModule& earlier, jcModule* later) override
        {
            pairs.emplace_back(&earlier, later);
            bool otherGotTheLock = true;
            // The lock would let in the thread that already holds it, so only another thread can
            // tell whether it is held. If that one does get it, it must release it itself.
            std::thread([&] {
                otherGotTheLock = locks->processingLock.tryEnter();
                if (otherGotTheLock)
                    locks->processingLock.exit();
            }).join();
            // Accumulates over all calls: one hand-over outside an operation keeps the flag false
            // to the end.
            allInsideOperations = allInsideOperations && locks->counter() > 0 && ! otherGotTheLock;
        }
    };
    using pairList = std::vector<std::pair<jcModule*, jcModule*>>;
    engineFixture f;
    recordingOps ops;
    ops.locks = &f.engine->getLocks();
    f.engine->setModuleOps(&ops);
    auto* amp = f.add("amp", 0, 1);
    auto* cab = f.add("cab", 0, 1);
    auto* fx1 = f.add("fx1", 0, 2);
    // Drops the hand-overs caused by setting up the grid, so the next check sees those of a single
    // step; the same is done before the later steps.
    ops.pairs.clear();
    auto* fx2 = f.add("fx2", 0, 2);   // inserting relinks the pairs it is the later module of
    EXPECT_EQ(ops.pairs, pairList({ { fx1, fx2 } }));
    auto* lone = f.add("lone", 1, 0);
    ops.pairs.clear();

    // The changed module is the later one of its pair, so amp before it is the one asked to hand
    // over.
    f.engine->applyQueuedChange(cab, "modulemetachanged", {}, false);
    EXPECT_EQ(ops.pairs, pairList({ { amp, cab } }));
    ops.pairs.clear();
    f.engine->applyQueuedChange(fx2, "modulemetachanged", {}, false);   // its own sub-chain, also the effects
    EXPECT_EQ(ops.pairs, pairList({ { fx1, fx2 } }));
    ops.pairs.clear();
    // every pair of the stomp and amp sub-chains; no void hand-over to the last module of a
    // sub-chain, and the effect sub-chains are left alone
    f.engine->applyQueuedChange(lone, "modulemetarequest", {}, false);
    // The request came from lone in chain B, yet the pair in chain A is handed over: it is not
    // limited to the sender's own chain.
    EXPECT_EQ(ops.pairs, pairList({ { amp, cab } }));
    ops.pairs.clear();
    f.engine->moveModuleWithinSubChain(0, 1, 0, 2);   // amp moves behind cab: cab hears of it
    EXPECT_EQ(ops.pairs, pairList({ { cab, amp } }));
    ops.pairs.clear();
    f.engine->deleteModule(amp, false);   // a module no longer in the grid is no later module
    // Without amp, cab is alone in its sub-chain and there is no pair left to link.
    EXPECT_TRUE(ops.pairs.empty());
    EXPECT_TRUE(ops.allInsideOperations);
    f.engine->clearAllModules();
    // ops is declared after the fixture and so destroyed before it; the engine must drop the
    // pointer while ops still exists.
    f.engine->setModuleOps(nullptr);
}

TEST(EngineGrid, GroupsAreNumberedWithoutAnEditor)
{
    engineFixture f;
    // The kinds come from the source here, so they are known on insertion and the test never calls
    // renumberModules.
    f.source.kinds.set("b1", "2");
    f.source.kinds.set("b2", "3");
    f.source.kinds.set("mg", "7");
    fill(f, { "p0", "b1", "b2", "mg", "p2" }, 1, 2);
    // Index 1 is b1, the group's start. That b2 and mg go with it shows that the group was
    // numbered by the inserts alone.
    f.engine->deleteModule(f.engine->getModule(1, 2, 1), false);
    EXPECT_EQ(f.names(1, 2), juce::StringArray({ "p0", "p2" }));
}
