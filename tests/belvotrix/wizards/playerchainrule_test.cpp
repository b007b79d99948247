// The companion chain shape: clear-program, the rule over presets that keep or break the
// shape, its findings and reports, and loading clones of each device type into the player.
#include "belvotrix/wizards/playerchainrule.h"
#include "common/clonelibrary/clonelibrary.h"
#include "tests/clones/clone_fixture.h"
#include "tests/engine/engineTestSupport.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>

namespace
{
using namespace playerChainRule;
// The array index is also the number in the display name set below, so "Speaker2" in a shape text
// means speakerUuids[2].
const juce::String speaker0 = jcEngine::speakerUuids[0], speaker1 = jcEngine::speakerUuids[1],
                   speaker2 = jcEngine::speakerUuids[2];

// Gives each test its own engine, display names for the uuids it uses, and the list of notices
// raised. Tests compare the engine's six module lists as one text, so a module left in a wrong
// list shows up as well as a missing one.
struct ChainRule : ::testing::Test
{
    engineFixture f;
    juce::StringArray boxes;

    void SetUp() override
    {
        f.source.names.set(playerUuid, "Player");
        f.source.names.set(speaker0, "Speaker0");
        f.source.names.set(speaker1, "Speaker1");
        f.source.names.set(speaker2, "Speaker2");
        f.source.names.set("pedal", "Pedal");
        f.source.names.set("amp", "Amp");
        // the fake modules' empty archives raise notices of their own: only the rule's are kept
        setAttentionTestHook([this](const jAttentionRequest& r, std::function<void(bool)>) {
            // "Remov" matches both the "Removing" and the "Removed" notice. The hook writes into
            // this fixture, so it must not be called once the fixture is gone.
            if (r.message.startsWith("Remov") || r.message.startsWith("The preset"))
                boxes.add(r.message);
        });
    }
    void TearDown() override { quietAttention(); }

    // Every list as "A0:..|A1:..|A2:..|B0:..|B1:..|B2:..".
    juce::String shape()
    {
        juce::StringArray parts;
        // Chain 0 prints as A and chain 1 as B; sub-chain 0 holds the stomps and 1 the amps. An
        // empty list still prints its label, so the text has six parts whatever is loaded.
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 3; ++s)
                parts.add(juce::String(c == 0 ? "A" : "B") + juce::String(s) + ":" + f.names(c, s).joinIntoString(","));
        return parts.joinIntoString("|");
    }
};

TEST_F(ChainRule, ClearProgramLeavesThePlayerFirstInChainAAmpsWithSpeakerZero)
{
    // One module each in A0, B1 and B2: both chains have something to clear, and none of it is the
    // player.
    f.add("pedal", 0, 0);
    f.add("amp", 1, 1);
    f.add("pedal", 1, 2);
    EXPECT_TRUE(clearProgram(*f.engine));
    EXPECT_EQ(shape(), "A0:|A1:Player,Speaker0|A2:|B0:|B1:|B2:");
    EXPECT_FALSE(f.engine->isPresetModified());
    EXPECT_TRUE(boxes.isEmpty());   // clearing everything first leaves nothing to report
}

TEST_F(ChainRule, PresetsThatKeepOrBreakTheShape)
{
    // One preset and its expected outcome. An empty finding means no particular text is checked,
    // not that the rule found nothing.
    struct preset
    {
        const char* name;
        std::vector<std::pair<juce::String, int>> chainA;   // uuid, sub-chain
        bool accepted;
        const char* finding;
        const char* after;
    };
    // Both refused presets end in the default program, the player with speaker zero in the amps.
    // The accepted ones keep their modules, except that an empty chain A gains a player in the
    // amps without a speaker.
    const preset cases[] = {
        { "player and speaker in amps",
          { { playerUuid, 1 }, { speaker0, 1 } },
          true,
          "",
          "A0:|A1:Player,Speaker0|A2:|B0:|B1:|B2:" },
        { "player alone in stomps", { { playerUuid, 0 } }, true, "", "A0:Player|A1:|A2:|B0:|B1:|B2:" },
        { "player in stomps with two pedals",
          { { playerUuid, 0 }, { "pedal", 0 }, { "pedal", 0 } },
          false,
          "",
          "A0:|A1:Player,Speaker0|A2:|B0:|B1:|B2:" },
        { "an amp before the player",
          { { "amp", 0 }, { playerUuid, 1 } },
          false,
          "Error. First module in this preset was not actually Belvotrix. It will be removed.",
          "A0:|A1:Player,Speaker0|A2:|B0:|B1:|B2:" },
        { "an empty chain A",
          {},
          true,
          "Warning. No Belvotrix module found in its proper place. It must be either the first stomp.",
          "A0:|A1:Player|A2:|B0:|B1:|B2:" },
    };
    for (const auto& c : cases)
    {
        // The cases share one engine, so what the previous case left must go before the next
        // preset is built.
        f.engine->clearAllModules();
        for (auto& [uuid, sub] : c.chainA)
            f.add(uuid, 0, sub);
        juce::StringArray texts;
        // Notices are emptied after the preset is built, so those compared below come from
        // acceptLoadedPreset alone.
        boxes.clear();
        EXPECT_EQ(acceptLoadedPreset(*f.engine, texts), c.accepted) << c.name;
        EXPECT_EQ(shape(), c.after) << c.name;
        if (juce::String(c.finding).isNotEmpty())
        {
            // contains compares whole entries, so the finding must match exactly, while further
            // findings may stand beside it.
            EXPECT_TRUE(texts.contains(c.finding)) << c.name << ": " << texts.joinIntoString("/");
        }
        // preset loading reports no removal; a refused preset is told of
        EXPECT_EQ(boxes.joinIntoString("#"),
                  c.accepted ? "" : "The preset was not compatible with Belvotrix and was not loaded.")
            << c.name;
    }
}

// The player is in none of the lists, and three lists hold a module that does not belong: A1, B0
// and B1. Each is trimmed by itself and raises a "Removing" and a "Removed" notice, which makes
// six in all.
TEST_F(ChainRule, AMissingPlayerIsInsertedAndRemovalsAreReportedOneByOne)
{
    f.add("amp", 0, 1);
    f.add("pedal", 1, 0);
    f.add("amp", 1, 1);
    juce::StringArray texts;
    // The 1 puts the player in the amps and the 0 picks Speaker0. The result is true because
    // modules were removed.
    EXPECT_TRUE(enforcePlayerChainRule(*f.engine, 1, 0, texts, true));
    EXPECT_EQ(shape(), "A0:|A1:Player,Speaker0|A2:|B0:|B1:|B2:");
    EXPECT_TRUE(texts.contains("Belvotrix module was missing. Inserting!"));
    // chain A amps: the old amp after the player and speaker; then chain B, list by list
    EXPECT_EQ(boxes.joinIntoString("#"),
              "Removing unexpected modules from preset:\n\nAmp#Removed unexpected modules from preset:\n\nAmp#"
              "Removing unexpected modules from preset:\n\nPedal#Removed unexpected modules from preset:\n\nPedal#"
              "Removing unexpected modules from preset:\n\nAmp#Removed unexpected modules from preset:\n\nAmp");
    // inserting alone does not count as a removal
    f.engine->clearAllModules();
    // Sub-chain 0 is the stomps and -1 asks for no speaker, so the player stands alone in A0.
    EXPECT_FALSE(applyPlayerChainRule(*f.engine, 0, -1, true));
    EXPECT_EQ(shape(), "A0:Player|A1:|A2:|B0:|B1:|B2:");
}

// The list holds Pedal, Amp, Speaker1. A limit of 3 already fits, so the first call returns false;
// a limit of 1 takes Speaker1 and then Amp, and the notice names them in that order.
TEST_F(ChainRule, TrimmingRemovesFromTheEndAndNamesTheModulesLastFirst)
{
    f.add("pedal", 1, 2);
    f.add("amp", 1, 2);
    f.add(speaker1, 1, 2);
    EXPECT_FALSE(trimSubChain(*f.engine, 1, 2, 3, true));
    EXPECT_TRUE(trimSubChain(*f.engine, 1, 2, 1, true));
    EXPECT_EQ(f.names(1, 2).joinIntoString(","), "Pedal");
    EXPECT_EQ(boxes.getReference(boxes.size() - 1), "Removed unexpected modules from preset:\n\nSpeaker1, Amp");
}

// Adds a temporary clone folder with one clone for each device value (2 pedal, 1 amp, 0 amp with
// cabinet) and starts each test from the default program, with the player and Speaker0 in the
// amps.
struct LoadClone : ChainRule
{
    juce::File shared = makeTestFolder("chain-rule");
    std::unique_ptr<cloneLibrary> library;

    void SetUp() override
    {
        ChainRule::SetUp();
        put("pedal.tq", "name = Fuzz\ndevice = 2");
        put("amp.tq", "name = Lead\ndevice = 1");
        put("ampcab.tq", "name = Stack\ndevice = 0");
        // The library is built after the clones are written, so they are already in the folder
        // when it opens.
        library = std::make_unique<cloneLibrary>(shared);
        clearProgram(*f.engine);
        // Drops notices from the preparation, so boxes starts empty in the test body.
        boxes.clear();
    }
    void TearDown() override
    {
        ChainRule::TearDown();
        shared.deleteRecursively();
    }
    // Writes a clone file whose sound data is a default payload; only the meta text differs, and
    // its device line is what the loading tests depend on.
    void put(const juce::String& name, const std::string& meta)
    {
        clonefixture::Bytes text(meta.begin(), meta.end());
        // The text entry ends in a zero byte, which the vector copied from the string does not
        // contain.
        text.push_back(0);
        const clonefixture::Payload payload;
        const auto bytes = clonefixture::container(clonefixture::payload(payload), { { "meta.txt", text } });
        const auto file = shared.getChildFile("clones/" + name);
        file.getParentDirectory().createDirectory();
        file.replaceWithData(bytes.data(), bytes.size());
    }
};

TEST_F(LoadClone, APedalMovesThePlayerToTheStompsWithoutASpeaker)
{
    // The default program has the player in the amps, so asking for sub-chain 1 must find it
    // before the pedal is loaded.
    auto* before = getPlayerModule(*f.engine, 1);
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(loadCloneIntoPlayer("pedal.tq", *f.engine, *library));
    EXPECT_EQ(shape(), "A0:Player|A1:|A2:|B0:|B1:|B2:");
    EXPECT_EQ(findPlayerSubChain(*f.engine, boxes), 0);
}

// Device 1 swaps Speaker0 for Speaker2 and device 0 swaps that for Speaker1, so the second load
// also shows that a speaker set by an earlier clone is replaced, not kept beside the new one.
TEST_F(LoadClone, AnAmpCloneKeepsThePlayerAndSetsItsSpeakerType)
{
    auto* before = getPlayerModule(*f.engine, 1);
    EXPECT_TRUE(loadCloneIntoPlayer("amp.tq", *f.engine, *library));
    // The same pointer shows that the player module itself stays in place and is not created anew.
    EXPECT_EQ(getPlayerModule(*f.engine, 1), before);
    EXPECT_EQ(shape(), "A0:|A1:Player,Speaker2|A2:|B0:|B1:|B2:");
    EXPECT_TRUE(loadCloneIntoPlayer("ampcab.tq", *f.engine, *library));
    EXPECT_EQ(shape(), "A0:|A1:Player,Speaker1|A2:|B0:|B1:|B2:");
}

TEST_F(LoadClone, AnUnknownCloneChangesNothing)
{
    // The extra pedal in chain B would be removed if the chain rule ran, so an unchanged shape
    // also shows that a failed load stops before it.
    f.add("pedal", 1, 0);
    const auto was = shape();
    EXPECT_FALSE(loadCloneIntoPlayer("missing.tq", *f.engine, *library));
    EXPECT_EQ(shape(), was);
}
}   // namespace
