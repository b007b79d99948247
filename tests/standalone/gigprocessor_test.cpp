// The gig processor: slot switching by program change, the slot output stage,
// slot loading and clearing, the equaliser settings, gig files and the nested
// suspension.
#include "common/archive/fileutil.h"
#include "common/engine/jcEngine.h"
#include "common/engine/presetoperations.h"
#include "common/standalone/mainwindow.h"
#include "tests/standalone/shellFixture.h"
#include "tests/support/own_shared_folder.h"
#include "tests/support/temp_folder.h"

using gigProcessor = preparedGigProcessor;

// the shell's tests scan, order and load the factory presets through the process-wide store,
// which writes its order and marker files into the shared folder: this program works on a mirror
static const auto* const ownSharedFolder = ::testing::AddGlobalTestEnvironment(new ownShared::programEnvironment);

TEST_F(gigProcessor, ProgramChangesSwitchOnlyToFilledSlotsInGigMode)
{
    // Slot 3 is the one filled slot; the rows with other programs rely on the rest being empty.
    ASSERT_TRUE(processor->loadGigSlot(3, presets[0].bank, presets[0].preset));
    struct row
    {
        bool gigMode;
        int program;
        int expectedSlot;   // -1: the main engine keeps playing
    };
    // Slots run from 0 to 7, so 8 is the first program without one and 127 the highest MIDI
    // allows.
    const row rows[] = {
        { true, 3, 3 },     // filled slot in gig mode
        { false, 3, -1 },   // gig mode off
        { true, 5, -1 },    // empty slot
        { true, 8, -1 },    // above the slots
        { true, 127, -1 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << "gig mode " << r.gigMode << ", program " << r.program);
        // Back to the main engine before each row; otherwise slot 3 from the first row would still
        // be playing and hide a wrong switch.
        processor->playMainEngine();
        processor->setGigMode(r.gigMode);
        // A named buffer, because processBlock() edits it in place: the program change has to be
        // gone afterwards even in the rows that switch nothing.
        auto midi = programChange(r.program);
        juce::AudioBuffer<float> buffer(2, block);
        buffer.clear();
        processor->processBlock(buffer, midi);
        EXPECT_FALSE(holdsProgramChange(midi)) << "program changes never reach an engine";
        EXPECT_EQ(processor->getPlayingSlot(), r.expectedSlot);
        // The stored flag and getPlayingSlot() report the same state in two ways and must agree.
        EXPECT_EQ((bool) processor->getGigValue("m_bIsPlayingGigSlot"), r.expectedSlot >= 0);
        if (r.expectedSlot < 0)
        {
            EXPECT_EQ(processor->getCurrentEngine(), processor->getEngine());
        }
    }
}

TEST_F(gigProcessor, ASlotFadesInOnceOverATenthOfASecondAndFadesOutWhenMuted)
{
    ASSERT_TRUE(processor->loadGigSlot(0, presets[0].bank, presets[0].preset));
    ASSERT_TRUE(processor->loadGigSlot(1, presets[1].bank, presets[1].preset));
    processor->setGigMode(true);
    runBlock(programChange(0));
    // The gain rises by 10 / rate per sample, so a full fade takes a tenth of a second, 4410
    // samples at 44100, and one block gets block * 10 / rate of the way.
    EXPECT_NEAR(processor->getSlotGain(0), block * 10.0 / rate, 1e-4);
    // Index 1 rises together with index 0 although slot 0 alone is playing, so the argument does
    // not select a slot.
    EXPECT_NEAR(processor->getSlotGain(1), block * 10.0 / rate, 1e-4);
    // 4410 samples in all reach full gain
    for (int done = block; done < 4410; done += block)
        runBlock();
    // The loop counts from block because the program change has already run one. A last block that
    // overshoots 4410 samples must leave the gain at 1.
    EXPECT_FLOAT_EQ(processor->getSlotGain(0), 1.0f);

    // another slot starts at the gain already reached: no second fade-in
    runBlock(programChange(1));
    EXPECT_EQ(processor->getPlayingSlot(), 1);
    EXPECT_FLOAT_EQ(processor->getSlotGain(0), 1.0f);

    processor->setMuteIndicator(true);
    runBlock();
    // Muting goes down the same slope the fade-in went up.
    EXPECT_NEAR(processor->getSlotGain(0), 1.0 - block * 10.0 / rate, 1e-4);
    // With the block above this makes ten, which together must cover the 4410 samples of a full
    // fade; a smaller block size in the fixture would need more rounds.
    for (int i = 0; i < 9; ++i)
        runBlock();
    EXPECT_FLOAT_EQ(processor->getSlotGain(0), 0.0f);
    // Takes a further block, since the one in which the gain reaches zero may still carry the end
    // of the fade.
    const auto silent = runBlock();
    EXPECT_EQ(silent.getMagnitude(0, 0, block), 0.0f);
    EXPECT_EQ(silent.getMagnitude(1, 0, block), 0.0f);
    processor->setMuteIndicator(false);
}

TEST_F(gigProcessor, ReloadingOrClearingThePlayingSlotLeavesTheBlocksUntouched)
{
    for (const bool reload : { true, false })
    {
        SCOPED_TRACE(reload ? "reload" : "clear");
        ASSERT_TRUE(processor->loadGigSlot(2, presets[0].bank, presets[0].preset));
        processor->setGigMode(true);
        runBlock(programChange(2));
        ASSERT_EQ(processor->getPlayingSlot(), 2);
        if (reload)
            ASSERT_TRUE(processor->loadGigSlot(2, presets[1].bank, presets[1].preset));
        else
            processor->clearGigSlot(2);
        // The slot that was playing is let go in both cases, even though a reloaded slot has a new
        // engine. Until something is chosen again no engine is current.
        EXPECT_EQ(processor->getCurrentEngine(), nullptr);
        EXPECT_EQ(processor->slotHasEngine(2), reload);

        juce::AudioBuffer<float> in(2, block);
        // The channels differ in sign, step and period (7 and 5 samples), so a swap, a gain
        // change, a mix or silence would show up in the comparison.
        for (int i = 0; i < block; ++i)
            in.setSample(0, i, 0.1f * (float) (i % 7)), in.setSample(1, i, -0.05f * (float) (i % 5));
        // processBlock() works in place, so it gets a copy and the input stays for comparing
        // sample by sample, with exact equality.
        auto out = in;
        juce::MidiBuffer none;
        processor->processBlock(out, none);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                ASSERT_EQ(out.getSample(c, i), in.getSample(c, i));
        // Leaves the state without an engine, so the next pass starts from the main one.
        processor->playMainEngine();
        EXPECT_EQ(processor->getCurrentEngine(), processor->getEngine());
    }
}

// Unlike clearGigSlot(), which leaves no current engine, deleteGigSlot() returns to the main
// engine if the deleted slot was the chosen one, and leaves the playing slot alone otherwise.
TEST_F(gigProcessor, DeletingTheChosenSlotHandsTheAudioBackToTheMainEngine)
{
    struct row
    {
        const char* what;
        bool byBlock;       // chosen by a program change (a block used it) or by a click only
        int deleted;        // the slot whose delete icon is clicked
        int stillPlaying;   // -1: the main engine
    };
    const row rows[] = {
        { "playing slot", true, 2, -1 },
        { "slot clicked, no block yet", false, 2, -1 },
        { "another slot", true, 5, 2 },
        { "an empty slot", true, 6, 2 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.what);
        processor->playMainEngine();
        ASSERT_TRUE(processor->loadGigSlot(2, presets[0].bank, presets[0].preset));
        ASSERT_TRUE(processor->loadGigSlot(5, presets[1].bank, presets[1].preset));
        processor->setGigMode(true);
        // A program change takes effect inside a block, while playSlot() chooses the slot with no
        // block run yet; deleting has to cope with both.
        if (r.byBlock)
            runBlock(programChange(2));
        else
            processor->playSlot(2);
        processor->deleteGigSlot(r.deleted);
        EXPECT_FALSE(processor->slotHasEngine(r.deleted));
        EXPECT_TRUE(processor->getSlot(r.deleted).presetUuid.isEmpty());
        // Looked up after the deletion, so the pointer compared is the one the slot holds now.
        const auto* expected =
            r.stillPlaying < 0 ? processor->getEngine() : processor->getSlot(r.stillPlaying).engine.get();
        EXPECT_EQ(processor->getCurrentEngine(), expected);
        // The playing slot is read after one more block, which also shows that audio runs on
        // without the deleted engine.
        runBlock();
        EXPECT_EQ(processor->getPlayingSlot(), r.stillPlaying);
        EXPECT_EQ((bool) processor->getGigValue("m_bIsPlayingGigSlot"), r.stillPlaying >= 0);
    }
}

TEST_F(gigProcessor, AFailedLoadLeavesTheSlotEmpty)
{
    EXPECT_FALSE(processor->loadGigSlot(4, presets[0].bank, "no-such-preset"));
    EXPECT_FALSE(processor->slotHasEngine(4));
    // The bank was valid, yet it must not stay behind in a slot whose preset could not be loaded.
    EXPECT_TRUE(processor->getSlot(4).bankUuid.isEmpty());
    // The preset is a good one, so the index alone, just past either end of 0 to 7, makes these
    // fail.
    EXPECT_FALSE(processor->loadGigSlot(8, presets[0].bank, presets[0].preset));
    EXPECT_FALSE(processor->loadGigSlot(-1, presets[0].bank, presets[0].preset));
}

TEST_F(gigProcessor, EqualiserSettingsAreStoredByKeyAndUnknownKeysIgnored)
{
    const std::pair<const char*, float> defaults[] = { { "m_ls_freq", 60.0f },   { "m_ls_db", 0.0f },
                                                       { "m_eq0_freq", 750.0f }, { "m_eq0_db", 0.0f },
                                                       { "m_eq0_q", 0.7f },      { "m_hs_freq", 2500.0f },
                                                       { "m_hs_db", 0.0f } };
    for (const auto& [key, value] : defaults)
        EXPECT_FLOAT_EQ((float) processor->getGigValue(key), value) << key;
    processor->setGigValue("m_eq0_q", 2.0);
    processor->setGigValue("m_hs_db", -6.5);
    // The refused value leaves the earlier one in place, here still the default of 0.
    processor->setGigValue("m_ls_db", std::numeric_limits<double>::quiet_NaN());
    processor->setGigValue("volume", 3.0);
    EXPECT_FLOAT_EQ((float) processor->getGigValue("m_eq0_q"), 2.0f);
    EXPECT_FLOAT_EQ((float) processor->getGigValue("m_hs_db"), -6.5f);
    EXPECT_FLOAT_EQ((float) processor->getGigValue("m_ls_db"), 0.0f) << "not a number is refused";
    // An unknown key is neither stored nor an error; reading it gives a void var, which callers
    // can tell from a real 0.
    EXPECT_TRUE(processor->getGigValue("volume").isVoid());
}

TEST_F(gigProcessor, GigFilesRoundTripSlotsAndEqualiser)
{
    ASSERT_TRUE(processor->loadGigSlot(1, presets[0].bank, presets[0].preset));
    ASSERT_TRUE(processor->loadGigSlot(6, presets[1].bank, presets[1].preset));
    processor->setGigValue("m_eq0_freq", 1200.0);
    processor->setGigValue("m_ls_db", 3.0);

    const auto gig = processor->buildGigXml();
    ASSERT_TRUE(gig->hasTagName("gig"));
    // The file keeps a fixed attribute order. The count is checked first, so an extra attribute
    // fails too and the loop stays within range.
    const juce::StringArray order {
        "m_ls_freq", "m_ls_db", "m_eq0_freq", "m_eq0_db", "m_eq0_q", "m_hs_freq", "m_hs_db"
    };
    ASSERT_EQ(gig->getNumAttributes(), order.size());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ(gig->getAttributeName(i), order[i]);
    // Just the filled slots are written, in rising order, which is why each element has to carry
    // its slot number.
    ASSERT_EQ(gig->getNumChildElements(), 2);
    EXPECT_EQ(gig->getChildElement(0)->getIntAttribute("slot_number"), 1);
    EXPECT_EQ(gig->getChildElement(1)->getStringAttribute("preset_suid"), presets[1].preset);
    EXPECT_EQ(gig->getChildElement(1)->getAttributeName(0), "bank_suid");

    const auto folder = makeTestFolder("tw_gig_");
    ASSERT_TRUE(folder.isDirectory());
    const auto file = folder.getChildFile("set.xml");
    ASSERT_TRUE(writeGigFile(*processor, file));
    EXPECT_TRUE(file.loadFileAsString().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    // A second processor with nothing loaded, so whatever it holds after the read came from the
    // file.
    jAudioProcessorGigEnabled other;
    other.prepareToPlay(rate, block);
    juce::String error;
    ASSERT_TRUE(readGigFile(other, file, error)) << error;
    for (int i = 0; i < jAudioProcessorGigEnabled::numSlots; ++i)
    {
        EXPECT_EQ(other.slotHasEngine(i), i == 1 || i == 6) << i;
        EXPECT_EQ(other.getSlot(i).presetUuid, processor->getSlot(i).presetUuid) << i;
    }
    EXPECT_FLOAT_EQ((float) other.getGigValue("m_eq0_freq"), 1200.0f);
    EXPECT_FLOAT_EQ((float) other.getGigValue("m_ls_db"), 3.0f);
    EXPECT_EQ(other.getCurrentEngine(), other.getEngine()) << "reading a gig hands the audio back";
    other.releaseResources();
    folder.deleteRecursively();
}

TEST_F(gigProcessor, DamagedGigFilesGiveAMessageAndEmptySlots)
{
    const auto folder = makeTestFolder("tw_gigbad_");
    ASSERT_TRUE(folder.isDirectory());
    const auto good =
        "<slot bank_suid=\"" + presets[0].bank + "\" preset_suid=\"" + presets[0].preset + "\" slot_number=\"0\"/>";
    struct row
    {
        const char* name;
        juce::String text;
        bool slot0Filled;
    };
    // In the third row slot 0 loads although slot 5 names an unknown preset: the read reports
    // failure but keeps what it could load. The last row then shows that slot 0 is emptied again
    // by a file that cannot be parsed.
    const row rows[] = {
        { "not xml", "this is not a gig", false },
        { "cut short", "<?xml version=\"1.0\"?><gig m_ls_freq=\"60\"><slot bank_suid=\"x", false },
        { "unknown preset", "<gig>" + good + "<slot bank_suid=\"a\" preset_suid=\"b\" slot_number=\"5\"/></gig>",
          true },
        { "binary", juce::String::charToString(0x7f) + "\x01\x02<gig>", false },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        // Filled anew for each row, so every damaged file has something to clear.
        ASSERT_TRUE(processor->loadGigSlot(7, presets[1].bank, presets[1].preset));
        const auto file = folder.getChildFile("bad.xml");
        ASSERT_TRUE(file.replaceWithText(r.text));
        juce::String error;
        EXPECT_FALSE(readGigFile(*processor, file, error));
        EXPECT_TRUE(error.isNotEmpty());
        EXPECT_EQ(processor->slotHasEngine(0), r.slot0Filled);
        EXPECT_FALSE(processor->slotHasEngine(5));
        EXPECT_FALSE(processor->slotHasEngine(7)) << "a gig read replaces every slot";
    }
    juce::String error;
    EXPECT_FALSE(readGigFile(*processor, folder.getChildFile("missing.xml"), error));
    // The message names the file that could not be read.
    EXPECT_TRUE(error.contains("missing.xml"));
    folder.deleteRecursively();
}

// Suspensions are counted: two suspends and one resume leave 1, still suspended. The surplus
// resume must stay at 0; if it went to -1, the next suspend would give 0 and the processor would
// keep running.
TEST(gigSuspension, NestsAndNeverGoesBelowZero)
{
    jAudioProcessorGigEnabled p;
    p.suspendProcessing();
    p.suspendProcessing();
    p.resumeProcessing();
    EXPECT_TRUE(p.isSuspended());
    p.resumeProcessing();
    EXPECT_FALSE(p.isSuspended());
    p.resumeProcessing();   // one too many
    p.suspendProcessing();
    EXPECT_TRUE(p.isSuspended());
    p.resumeProcessing();
    EXPECT_FALSE(p.isSuspended());
}

TEST_F(gigProcessor, AFilledSlotPlaysItsPresetThroughTheSlotStage)
{
    ASSERT_TRUE(processor->loadGigSlot(0, presets[1].bank, presets[1].preset));
    processor->setGigMode(true);
    runBlock(programChange(0));
    // the preset's circuits settle on their own threads: bounded wait for sound
    float level = 0.0f;
    // At most 600 rounds with a 5 ms pause, about three seconds plus the blocks' own time; it ends
    // as soon as the level reaches 0.05.
    for (int i = 0; i < 600 && level < 0.05f; ++i)
    {
        const auto b = runBlock();
        level = b.getMagnitude(0, 0, block);
        // Checked inside the loop, because a NaN makes the loop condition false and would end the
        // wait as if sound had come.
        ASSERT_TRUE(std::isfinite(level));
        juce::Thread::sleep(5);
    }
    EXPECT_GE(level, 0.05f);
    EXPECT_TRUE((bool) processor->getGigValue("m_bIsPlayingGigSlot"));
}
