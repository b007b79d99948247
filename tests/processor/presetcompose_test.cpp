/*
 * Checks that an engine's state survives being written as a stream of chunks and restored from it,
 * and what is left after a stream that cannot be restored. A stream is one settings chunk followed
 * by one chunk per module. Tests get it from save() on a rig, or build it by hand from oneChunk()
 * blocks joined by concat(), pass it to load() and then look at the engine, the report and the
 * messages raised. The messages collect in state shared across tests, so SetUp clears them first,
 * and the loop over malformed streams clears them again between its loads.
 */
#include "tests/processor/processorFixture.h"

using namespace presetStream;

namespace
{
struct PresetCompose : ::testing::Test
{
    void SetUp() override { testAttention::clear(); }

    // Restores into the one engine of the fixture, so a second load in a test starts from what the
    // first one left. With setIds false the identifiers in the stream count; with true, bank and
    // preset replace them.
    bool load(const juce::MemoryBlock& data, presetComposeReport* report = nullptr, bool setIds = false,
              const juce::String& bank = {}, const juce::String& preset = {})
    {
        return restorePresetState(*rig.engine, data, setIds, bank, preset, nullptr, report);
    }

    // A stream the engine wrote, with two modules and a changed setting.
    juce::MemoryBlock typicalStream()
    {
        // A second engine writes the stream, so rig stays untouched and a module found in it later
        // can only come from the load.
        engineRig other;
        auto* a = other.add(testModules::boost, 0, 0);
        other.add(testModules::trim, 1, 2);
        a->setParameter("Gain", -3.0, false);
        other.engine->setEngineValue("chain_mix", 0.3, true, true);
        // HostRestoreKeepsTheStoredIdentifiersAndBankLoadSetsItsOwn reads these two back. They
        // differ from the "bank2" and "preset2" it passes in, so each result shows where it came
        // from.
        other.engine->setEngineValue("bank_uuid", "b1", true, true);
        other.engine->setEngineValue("preset_uuid", "p1", true, true);
        return other.save();
    }

    // After a refused stream: no module, valid default settings, and the next
    // save is a valid preset of one settings chunk.
    void expectCleanEmptyEngine(const char* what)
    {
        EXPECT_EQ(rig.moduleCount(), 0) << what;
        const auto settings = rig.engine->getSettingsTree();
        EXPECT_TRUE(settings.isValid()) << what;
        EXPECT_TRUE(settings.hasProperty("noisegate")) << what;   // the defaults are in place
        std::vector<chunk> chunks;
        EXPECT_EQ(readAll(rig.save(), chunks), reader::status::end) << what;
        // Guards the index below, which would be out of range without a chunk. A fatal failure
        // leaves only this helper, so the calling loop still goes on to its next row.
        ASSERT_EQ(chunks.size(), 1u) << what;
        EXPECT_EQ(chunks[0].idText(), juce::String(engineSettingsId)) << what;
        EXPECT_TRUE(parseTree(chunks[0].payload).isValid()) << what;
    }

    // GoogleTest builds a new fixture object for each test, so no module or setting carries over
    // from one test to the next.
    engineRig rig;
};

// Joins the parts with nothing between them, because a chunk ends where the lengths in its header
// say it does.
juce::MemoryBlock concat(std::initializer_list<juce::MemoryBlock> parts)
{
    juce::MemoryBlock b;
    for (const auto& p : parts)
        b.append(p.getData(), p.getSize());
    return b;
}

// Lets a test choose the identifier and the tree freely, including places and modules that no
// engine here could have saved.
juce::MemoryBlock oneChunk(const juce::String& id, const juce::ValueTree& tree, const juce::MemoryBlock& optional = {})
{
    juce::MemoryBlock b;
    juce::MemoryOutputStream out(b, false);
    writeChunk(out, id, tree, optional);
    // The output stream may grow the block ahead of the data, and flush() cuts it to the bytes
    // written. b is returned while out still exists, so without this the result could carry spare
    // bytes at its end.
    out.flush();
    return b;
}

// Sets the place and nothing else. That is enough for a module to load, as the counts in
// UnknownAndDamagedModulesAreReportedOnceAndTheRestLoads show.
juce::ValueTree moduleState(int chain, int sub)
{
    juce::ValueTree t("module");
    t.setProperty("iChain", chain, nullptr).setProperty("iSubChain", sub, nullptr);
    return t;
}
} // namespace

TEST_F(PresetCompose, EmptyEngineWritesOneSettingsChunk)
{
    const auto stream = rig.save();
    std::vector<chunk> chunks;
    ASSERT_EQ(readAll(stream, chunks), reader::status::end);
    ASSERT_EQ(chunks.size(), 1u);
    // Adds up only if the optional part is empty and nothing follows the chunk: one header plus
    // the settings tree is the whole stream.
    EXPECT_EQ(stream.getSize(), headerSize + chunks[0].payload.getSize());
    EXPECT_EQ(chunks[0].idText(), juce::String(engineSettingsId));
}

TEST_F(PresetCompose, ModulesAreWrittenInGridOrderWithTheirPlaces)
{
    // Added in the reverse of the order expected: places (1, 0), (0, 2), (0, 0) must come out as
    // (0, 0), (0, 2), (1, 0), sorted by chain and then by sub-chain. Chunk 0 holds the settings,
    // so the modules start at 1.
    rig.add(testModules::trim, 1, 0);
    rig.add(testModules::boost, 0, 2);
    rig.add(testModules::familyMember, 0, 0);
    // Marks the preset as modified whatever add() did, so the last check proves that saving takes
    // the mark away.
    rig.engine->setPresetModified(true, "test");
    std::vector<chunk> chunks;
    ASSERT_EQ(readAll(rig.save(), chunks), reader::status::end);
    ASSERT_EQ(chunks.size(), 4u);
    // chain A stomps, chain A effects, chain B stomps; the family member is written under its family
    EXPECT_EQ(chunks[1].idText(), juce::String(testModules::family));
    EXPECT_EQ(chunks[2].idText(), juce::String(testModules::boost));
    EXPECT_EQ(chunks[3].idText(), juce::String(testModules::trim));
    const auto t = parseTree(chunks[2].payload);
    EXPECT_EQ(static_cast<int>(t.getProperty("iChain")), 0);
    EXPECT_EQ(static_cast<int>(t.getProperty("iSubChain")), 2);
    EXPECT_TRUE(static_cast<bool>(t.getProperty("bEnabled")));
    EXPECT_TRUE(t.hasProperty("ChannelsInUse"));
    EXPECT_EQ(chunks[2].optional.getSize(), 0u);   // no state data: optional length 0
    EXPECT_FALSE(rig.engine->isPresetModified());
}

TEST_F(PresetCompose, RoundTripKeepsModulesSettingsAndOptionalPayload)
{
    // The cast is unchecked and relies on the fixture making boost a payloadModule. A failed add
    // gives a null pointer, which stays null through the cast and is caught next.
    auto* boost = static_cast<payloadModule*>(rig.add(testModules::boost, 0, 1));
    ASSERT_NE(boost, nullptr);
    boost->setParameter("Gain", -7.5, false);
    const juce::uint8 raw[] = { 9, 8, 7, 6, 5 };
    boost->payload = juce::MemoryBlock(raw, sizeof(raw));
    rig.add(testModules::familyMember, 1, 2);
    rig.engine->setEngineValue("chain_mix", 0.7, true, true);
    const auto first = rig.save();

    engineRig fresh;
    ASSERT_TRUE(restorePresetState(*fresh.engine, first, false, {}, {}));
    // Fatal checks, because the modules at these two places are dereferenced below.
    ASSERT_EQ(fresh.engine->getModuleCount(0, 1), 1);
    ASSERT_EQ(fresh.engine->getModuleCount(1, 2), 1);
    auto* again = static_cast<payloadModule*>(fresh.engine->getModule(0, 1, 0));
    EXPECT_EQ(again->getUuid(), juce::String(testModules::boost));
    EXPECT_DOUBLE_EQ(gainOf(again), -7.5);
    EXPECT_EQ(again->payload, boost->payload);
    // The chunk carries the family's identifier, as the test before this one shows, yet the
    // restored module must report the member's own. The member therefore has to be found from the
    // rest of the chunk.
    EXPECT_EQ(fresh.engine->getModule(1, 2, 0)->getUuid(), juce::String(testModules::familyMember));
    EXPECT_DOUBLE_EQ(static_cast<double>(fresh.engine->getEngineValue("chain_mix")), 0.7);
    // and the stream it writes is the same
    EXPECT_EQ(fresh.save(), first);
}

TEST_F(PresetCompose, MalformedStreamsAreHandledCleanly)
{
    // Three chunks: settings, boost, trim. The first four variants are changed copies of this
    // stream, which itself stays intact for the loads in the loop.
    const auto good = typicalStream();
    juce::MemoryBlock badMagic = good;
    static_cast<juce::uint8*>(badMagic.getData())[0] ^= 0xff;
    juce::MemoryBlock laterBadMagic = good;
    // the magic of the second chunk
    {
        std::vector<chunk> chunks;
        readAll(good, chunks);
        // The second chunk begins after the first one's header and both its parts. The sizes come
        // from the chunk as read back, so the offset holds however large the settings grow.
        const size_t second = headerSize + chunks[0].payload.getSize() + chunks[0].optional.getSize();
        static_cast<juce::uint8*>(laterBadMagic.getData())[second] = 0;
    }
    juce::MemoryBlock shortBlock = good;
    shortBlock.setSize(good.getSize() - 3);
    juce::MemoryBlock hugeLength = good;
    {
        auto* b = static_cast<juce::uint8*>(hugeLength.getData());
        // Bytes 4 to 7 hold the payload length, low byte first, so this writes 0x7fffffff, or
        // 2147483647 bytes, far past the end of the block.
        b[4] = b[5] = b[6] = 0xff;
        b[7] = 0x7f;
    }
    juce::MemoryBlock random(5000);
    // The fixed seed gives the same bytes on every run, so the expected message stays the same
    // too.
    juce::Random(77).fillBitsRandomly(random.getData(), random.getSize());

    struct row
    {
        const char* what;
        juce::MemoryBlock data;
        const char* message;
    };
    // The kind of fault decides the message. A wrong magic number counts as another version, while
    // a header or length that runs past the end counts as damage. The zero blocks of 100 and 155
    // bytes are shorter than the 156-byte header, so they are damage although their magic is wrong
    // as well.
    const row rows[] = {
        { "bad magic", badMagic, presetMessages::wrongVersion },
        { "bad magic in a later chunk", laterBadMagic, presetMessages::wrongVersion },
        { "short header at the end", concat({ good, juce::MemoryBlock(100, true) }), presetMessages::damaged },
        { "short header alone", juce::MemoryBlock(155, true), presetMessages::damaged },
        { "short block", shortBlock, presetMessages::damaged },
        { "huge length", hugeLength, presetMessages::damaged },
        { "random bytes", random, presetMessages::wrongVersion },
    };
    for (const auto& r : rows)
    {
        // each starts from a loaded preset, so what is left afterwards shows
        ASSERT_TRUE(load(good)) << r.what;
        ASSERT_EQ(rig.moduleCount(), 2) << r.what;
        // Drops the messages of the row before, so the comparison below sees those of this load
        // alone.
        testAttention::clear();
        presetComposeReport report;
        EXPECT_FALSE(load(r.data, &report)) << r.what;
        // Either flag will do here; the message compared next tells the two kinds apart.
        EXPECT_TRUE(report.damaged || report.wrongVersion) << r.what;
        EXPECT_EQ(testAttention::messages(), juce::StringArray(r.message)) << r.what;
        expectCleanEmptyEngine(r.what);
        // The refusal has to end the applying state as well, since the same engine loads again for
        // the next row.
        EXPECT_FALSE(rig.engine->isApplyingPreset()) << r.what;
    }
}

TEST_F(PresetCompose, UnknownAndDamagedModulesAreReportedOnceAndTheRestLoads)
{
    juce::ValueTree settings("preset");
    settings.setProperty("chain_mix", 0.4, nullptr);
    juce::MemoryBlock garbage(40);
    juce::Random(5).fillBitsRandomly(garbage.getData(), garbage.getSize());
    // Five module chunks follow the settings: a good boost, a module that is not installed, a trim
    // at a place that does not exist, a trim with random bytes for a tree, and a good trim. That
    // makes 5 counted and 3 failed. The last one is good, so loading has to carry on past the
    // failures.
    const auto stream = concat({ oneChunk(engineSettingsId, settings), oneChunk(testModules::boost, moduleState(0, 0)),
                                 oneChunk(testModules::notInstalled, moduleState(0, 1)),
                                 oneChunk(testModules::trim, moduleState(7, 9)),   // no such place
                                 [&] {
                                     juce::MemoryBlock b;
                                     juce::MemoryOutputStream out(b, false);
                                     // Passes raw bytes as the payload in place of a tree. The
                                     // chunk is framed correctly, so the fault shows only when the
                                     // payload is parsed.
                                     writeChunk(out, idFromUuid(testModules::trim), garbage, {});
                                     out.flush();
                                     return b;
                                 }(),
                                 oneChunk(testModules::trim, moduleState(1, 1)) });
    presetComposeReport report;
    // Modules that fail do not make the load fail; the losses show in the report and in the
    // message.
    EXPECT_TRUE(load(stream, &report));
    EXPECT_EQ(report.moduleChunks, 5);
    EXPECT_EQ(report.failedModules, 3);
    EXPECT_EQ(rig.engine->getModuleCount(0, 0), 1);
    EXPECT_EQ(rig.engine->getModuleCount(1, 1), 1);
    ASSERT_EQ(testAttention::messages().size(), 1);
    EXPECT_EQ(testAttention::messages()[0],
              juce::String(presetMessages::issuesIntro) + presetMessages::missingModules + "Tarnwick");
}

TEST_F(PresetCompose, StateOnlyStreamClearsThePresetIdentifiers)
{
    // With settings alone and no module chunk, the two stored identifiers are dropped while the
    // other settings still apply. The same keys survive in typicalStream(), which has modules too.
    juce::ValueTree settings("preset");
    settings.setProperty("bank_uuid", "bank", nullptr).setProperty("preset_uuid", "preset", nullptr);
    settings.setProperty("noisegate", 0.25, nullptr);
    EXPECT_TRUE(load(oneChunk(engineSettingsId, settings)));
    EXPECT_EQ(rig.engine->getEngineValue("bank_uuid").toString(), "");
    EXPECT_EQ(rig.engine->getEngineValue("preset_uuid").toString(), "");
    EXPECT_DOUBLE_EQ(static_cast<double>(rig.engine->getEngineValue("noisegate")), 0.25);
    EXPECT_TRUE(testAttention::messages().isEmpty());
}

TEST_F(PresetCompose, EmptyStreamLoadsAsEmptyPreset)
{
    // With a module in place first, the count of 0 shows that an empty stream empties the engine
    // and does not leave it as it was.
    rig.add(testModules::boost, 0, 0);
    EXPECT_TRUE(load({}));
    EXPECT_EQ(rig.moduleCount(), 0);
    EXPECT_TRUE(testAttention::messages().isEmpty());
    EXPECT_EQ(rig.engine->getEngineValue("preset_uuid").toString(), "");
}

TEST_F(PresetCompose, HostRestoreKeepsTheStoredIdentifiersAndBankLoadSetsItsOwn)
{
    const auto stream = typicalStream();
    EXPECT_TRUE(load(stream));
    EXPECT_EQ(rig.engine->getEngineValue("bank_uuid").toString(), "b1");
    EXPECT_EQ(rig.engine->getEngineValue("preset_uuid").toString(), "p1");
    // The same stream again, but now the arguments win over the "b1" and "p1" stored in it.
    EXPECT_TRUE(load(stream, nullptr, true, "bank2", "preset2"));
    EXPECT_EQ(rig.engine->getEngineValue("bank_uuid").toString(), "bank2");
    EXPECT_EQ(rig.engine->getEngineValue("preset_uuid").toString(), "preset2");
}

TEST_F(PresetCompose, StoredCommandKeysFireNothing)
{
    juce::ValueTree settings("preset");
    settings.setProperty("global_streaming_routing", 2, nullptr);   // would mute the output
    settings.setProperty("LOAD_PRESET_FROM_CURRENT_BANK", 3, nullptr);
    settings.setProperty("chain_mix", 0.6, nullptr);
    int loads = 0;
    rig.engine->setPresetLoader([&loads](const juce::String&, int) { ++loads; });
    EXPECT_TRUE(load(oneChunk(engineSettingsId, settings)));
    // A load asked for through this key can be waiting in the message queue, so the queue is run
    // before counting; otherwise it would go unseen.
    pumpMessages();
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(rig.engine->getRoutingMode(), 0);
    // An ordinary setting beside the command keys still applies, so the keys are passed over one
    // by one and the tree as a whole is accepted.
    EXPECT_DOUBLE_EQ(static_cast<double>(rig.engine->getEngineValue("chain_mix")), 0.6);
}

TEST(CatalogueSource, DefaultPresetOfTheArchiveIsTheFreshState)
{
    engineRig rig;
    auto* withDefaults = rig.add(testModules::withDefaults, 0, 0);
    ASSERT_NE(withDefaults, nullptr);
    // The test sets no gain, so -9 has to come from the default preset in the module's archive.
    EXPECT_DOUBLE_EQ(gainOf(withDefaults), -9.0);
}

// The module reads its archive's default preset a second time through
// jSimpleArchive::loadValueTree, which hands the bytes to the framework's reader
// unchecked (it overflows on the child count here). Enable once that read is
// checked like presetStream::parseTree.
TEST(CatalogueSource, DamagedDefaultPresetGivesAFreshState)
{
    engineRig rig;
    auto* damaged = rig.add(testModules::damagedDefaults, 0, 0);
    ASSERT_NE(damaged, nullptr);
    EXPECT_DOUBLE_EQ(gainOf(damaged), 0.0);
}
