/*
 * Saves module presets and KYP profiles to temporary files, reads them back, and feeds the loaders
 * streams that are damaged or carry awkward image names. The fixture builds such streams chunk by
 * chunk and holds an engine whose grid shows whether a load replaced the module or left it alone.
 * User messages are captured in testAttention, which is shared between tests and therefore cleared
 * before a case counts them.
 */
#include "tests/processor/processorFixture.h"
#include "common/engine/audiofile/kyptuning.h"
#include "common/engine/audiofile/kypprofilefile.h"
#include "common/engine/modulepreset.h"

using namespace presetStream;

namespace
{
// Gives each test its own folder, with the image folder "customizations" inside it. A name that
// climbs out of the image folder with "../" therefore lands in dir, where a test can look for it.
struct ModulePreset : ::testing::Test
{
    void SetUp() override
    {
        testAttention::clear();
        dir = folder.getFile();
        dir.createDirectory();
        images = dir.getChildFile("customizations");
        images.createDirectory();
    }

    juce::File file(const juce::String& name) { return dir.getChildFile(name); }

    // Lays the chunks end to end with nothing before or between them, so a test decides their
    // order and can slip in a damaged one.
    static void writeStream(const juce::File& f, std::initializer_list<juce::MemoryBlock> chunks)
    {
        juce::MemoryBlock all;
        for (const auto& c : chunks)
            all.append(c.getData(), c.getSize());
        f.replaceWithData(all.getData(), all.getSize());
    }

    // The flush cuts the block to the bytes really written. The damage tests rely on that: they
    // drop the last byte of the block and expect it to belong to the payload.
    static juce::MemoryBlock chunkOf(const juce::String& id, const juce::ValueTree& t, const juce::MemoryBlock& opt = {})
    {
        juce::MemoryBlock b;
        juce::MemoryOutputStream out(b, false);
        writeChunk(out, id, t, opt);
        out.flush();
        return b;
    }

    // The state tree of an image chunk; the image's own bytes travel as the optional payload of
    // the same chunk.
    static juce::ValueTree imageTree(const juce::String& name)
    {
        juce::ValueTree t("CustomImage");
        t.setProperty("name", name, nullptr);
        return t;
    }

    // Leaves out the terminating zero, so a restored file compares equal to the plain text.
    static juce::MemoryBlock bytes(const char* text) { return juce::MemoryBlock(text, std::strlen(text)); }

    engineRig rig;
    juce::TemporaryFile folder;
    juce::File dir, images;
};
} // namespace

TEST_F(ModulePreset, SavedPresetReplacesAModuleOfTheSameFamilyInPlace)
{
    auto* source = rig.add(testModules::familyMember, 0, 1);
    source->setParameter("Gain", -4.0, false);
    source->setSetting("cb_knob", "knob.png");
    source->setSetting("cb_back", "knob.png");   // the same image twice: stored once
    source->setSetting("cb_evil", "../outside.png");
    images.getChildFile("knob.png").replaceWithText("png bytes");
    const auto f = file("a.q5module");
    ASSERT_TRUE(modulePresets::saveModulePreset(*rig.engine, *source, f, images));

    std::vector<chunk> chunks;
    juce::MemoryBlock saved;
    ASSERT_TRUE(f.loadFileAsData(saved));
    ASSERT_EQ(readAll(saved, chunks), reader::status::end);
    // Three image settings but two chunks: the module state and a single knob.png. The
    // "../outside.png" setting adds none.
    ASSERT_EQ(chunks.size(), 2u);
    // The chunk carries the family's id rather than the member's own, which is what lets another
    // module of the family accept the preset.
    EXPECT_EQ(chunks[0].idText(), juce::String(testModules::family));
    EXPECT_TRUE(parseTree(chunks[0].payload).hasProperty("ChannelsInUse"));
    EXPECT_EQ(chunks[1].idText(), juce::String(customImageId));
    EXPECT_EQ(parseTree(chunks[1].payload).getProperty("name").toString(), "knob.png");

    // into a fresh module of that family, elsewhere in the grid
    rig.add(testModules::boost, 1, 2);
    // The boost module added before it takes index 0, so the target sits at index 1 and the test
    // can tell replacing in place from appending.
    auto* target = rig.add(testModules::familyMember, 1, 2);
    ASSERT_NE(target, nullptr);
    // Without this the image would still be there from the save, and finding it later would prove
    // nothing about the preset.
    images.getChildFile("knob.png").deleteFile();
    ASSERT_TRUE(modulePresets::loadModulePreset(*rig.engine, target, f, images));
    auto* replaced = rig.engine->getModule(1, 2, 1);
    ASSERT_NE(replaced, nullptr);
    // Loading puts a new module object in the old one's place. From here on target serves only as
    // an address to compare and must not be used as a module.
    EXPECT_NE(replaced, target);
    EXPECT_DOUBLE_EQ(gainOf(replaced), -4.0);
    EXPECT_EQ(rig.engine->getModuleCount(1, 2), 2);
    EXPECT_EQ(images.getChildFile("knob.png").loadFileAsString(), "png bytes");   // restored from the preset
    EXPECT_TRUE(testAttention::messages().isEmpty());

    // a module of another family refuses it and stays
    auto* other = rig.engine->getModule(1, 2, 0);
    EXPECT_FALSE(modulePresets::loadModulePreset(*rig.engine, other, f, images));
    EXPECT_EQ(rig.engine->getModule(1, 2, 0), other);
    EXPECT_EQ(testAttention::messages(), juce::StringArray("UUID does not match this particular module."));
}

TEST_F(ModulePreset, DamagedFilesAreRefusedWithTheirMessages)
{
    auto* target = rig.add(testModules::boost, 0, 0);
    const auto good = chunkOf(testModules::boost, juce::ValueTree("module"), bytes("raw"));
    juce::MemoryBlock badMagic = good;
    static_cast<juce::uint8*>(badMagic.getData())[1] = 0;
    // No optional payload here, so dropping the last byte shortens the state tree. In the block
    // below the last byte belongs to "raw", so the same cut hits the optional payload.
    juce::MemoryBlock shortPayload = chunkOf(testModules::boost, juce::ValueTree("module"));
    shortPayload.setSize(shortPayload.getSize() - 1);
    juce::MemoryBlock shortOptional = good;
    shortOptional.setSize(good.getSize() - 1);

    // With exists false no file is written. A null message means that the load must fail without
    // telling the user anything, as for a chunk with the right id whose tree is not a module.
    struct row
    {
        const char* what;
        juce::MemoryBlock data;
        bool exists;
        const char* message;
    };
    const row rows[] = {
        { "missing file", {}, false, "Could not read module preset file." },
        { "empty file", {}, true, "Could not read module preset file." },
        { "short header", juce::MemoryBlock(100, true), true, "Corrupt module preset file." },
        { "bad magic", badMagic, true, "Incorrect module preset version." },
        { "short payload", shortPayload, true, "Bad payload in module preset." },
        { "short optional payload", shortOptional, true, "Bad optional payload in module preset." },
        { "another family", chunkOf(testModules::trim, juce::ValueTree("module")), true,
          "UUID does not match this particular module." },
        { "not a module state", chunkOf(testModules::boost, juce::ValueTree("settings")), true, nullptr },
    };
    for (const auto& r : rows)
    {
        testAttention::clear();
        const auto f = file("damaged.q5module");
        f.deleteFile();
        if (r.exists)
            f.replaceWithData(r.data.getData(), r.data.getSize());
        EXPECT_FALSE(modulePresets::loadModulePreset(*rig.engine, target, f, images)) << r.what;
        // A refused load must leave the very same object in the grid; the later rows pass target
        // again and depend on it.
        EXPECT_EQ(rig.engine->getModule(0, 0, 0), target) << r.what;
        EXPECT_EQ(testAttention::messages(), r.message != nullptr ? juce::StringArray(r.message) : juce::StringArray())
            << r.what;
    }
}

TEST_F(ModulePreset, ImagesAreCreatedOnlyUnderPlainNamesAndNeverOverwritten)
{
    auto* target = rig.add(testModules::boost, 0, 0);
    images.getChildFile("kept.png").replaceWithText("old");
    juce::MemoryBlock hugeLater = chunkOf(customImageId, imageTree("late.png"), bytes("x"));
    // a later chunk claiming more than the limit ends the reading
    static_cast<juce::uint8*>(hugeLater.getData())[7] = 0x7f;
    // The module chunk comes first and the images follow. The oversized chunk stands before
    // after.png, so that image's absence shows that the reading stopped there.
    writeStream(file("img.q5module"),
                { chunkOf(testModules::boost, juce::ValueTree("module")),
                  chunkOf(customImageId, imageTree("kept.png"), bytes("new")),
                  chunkOf(customImageId, imageTree("fresh.png"), bytes("fresh")),
                  chunkOf(customImageId, imageTree("../escape.png"), bytes("bad")),
                  chunkOf(customImageId, imageTree("sub/inner.png"), bytes("bad")),
                  chunkOf(customImageId, imageTree(".."), bytes("bad")),
                  hugeLater,
                  chunkOf(customImageId, imageTree("after.png"), bytes("unreached")) });
    // Only the module chunk decides the result: refused image names and the oversized chunk still
    // leave a successful load and a replaced module.
    EXPECT_TRUE(modulePresets::loadModulePreset(*rig.engine, target, file("img.q5module"), images));
    EXPECT_EQ(images.getChildFile("kept.png").loadFileAsString(), "old");
    EXPECT_EQ(images.getChildFile("fresh.png").loadFileAsString(), "fresh");
    EXPECT_FALSE(dir.getChildFile("escape.png").exists());
    EXPECT_FALSE(images.getChildFile("sub").exists());
    EXPECT_FALSE(images.getChildFile("after.png").exists());
    EXPECT_NE(rig.engine->getModule(0, 0, 0), target);
}

TEST_F(ModulePreset, FailedWriteKeepsTheOldFile)
{
    auto* m = rig.add(testModules::boost, 0, 0);
    const auto f = file("keep.q5module");
    f.replaceWithText("old contents");
    // a folder in place of the temporary file's folder: nothing can be written
    EXPECT_FALSE(modulePresets::saveModulePreset(*rig.engine, *m, f.getChildFile("inside.q5module"), images));
    // The failed save named a path below this file, which is no folder, so the write fails
    // whatever rights the user has. The next save goes to the file itself and succeeds.
    EXPECT_EQ(f.loadFileAsString(), "old contents");
    ASSERT_TRUE(modulePresets::saveModulePreset(*rig.engine, *m, f, images));
    EXPECT_NE(f.loadFileAsString(), "old contents");
    juce::Array<juce::File> leftovers;
    dir.findChildFiles(leftovers, juce::File::findFiles, false, "*.tmp*");
    EXPECT_TRUE(leftovers.isEmpty());
}

TEST(KypProfileFile, WrittenProfilesReadBack)
{
    juce::TemporaryFile t(".kypprofile");
    const std::vector<float> spectrum { 1.0f, 0.5f, 0.25f, 2.0f };
    ASSERT_TRUE(kypProfileFile::write(t.getFile(), 44100.0, spectrum.data(), 4));
    juce::FileInputStream in(t.getFile());
    double rate = 0;
    // The file stores floats and the loader yields doubles. The four values are exact in binary,
    // so the comparison needs no tolerance.
    alignedbuffer<double> read;
    ASSERT_TRUE(loadProfile(in, rate, read, nullptr, "test"));
    EXPECT_EQ(rate, 44100.0);
    ASSERT_EQ(read.size, 4);
    EXPECT_EQ(read[3], 2.0);

    // the byte layout: magic, tree length, tree, magic, spectrum length, floats
    juce::MemoryBlock bytes;
    t.getFile().loadFileAsData(bytes);
    const auto* b = static_cast<const juce::uint8*>(bytes.getData());
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(b), kypProfileFile::treeMagic);
    // With a tree of t bytes, the second magic is at 8 + t, the spectrum length at 12 + t and the
    // floats at 16 + t. The length counts bytes, 4 floats of 4 bytes, so the file is 32 + t bytes
    // long.
    const auto treeLength = juce::ByteOrder::littleEndianInt(b + 4);
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(b + 8 + treeLength), kypProfileFile::spectrumMagic);
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(b + 12 + treeLength), 16u);
    EXPECT_EQ(bytes.getSize(), 16 + treeLength + 16);
    const auto tree = juce::ValueTree::readFromData(b + 8, treeLength);
    EXPECT_EQ(static_cast<int>(tree.getProperty("creationmethod")), 1);
}

TEST(KypProfileFile, OverwriteIsAskedFirst)
{
    juce::TemporaryFile t(".kypprofile");
    t.getFile().replaceWithText("old");
    // The refusal has to come first: it leaves "old" in place for the second round, whereas an
    // accepted overwrite would not.
    for (const bool answer : { false, true })
    {
        testAttention::clear();
        testAttention::setQuestionAnswer(answer);
        // Stays -1 if the callback is never called, which neither expected value matches. It is
        // read right after save(), so the captured question must be answered before save()
        // returns.
        int result = -1;
        kypProfileFile::save(t.getFile(), "Strat", 48000.0, { 1.0f, 1.0f }, [&result](bool ok) { result = ok ? 1 : 0; });
        EXPECT_EQ(testAttention::messages(), juce::StringArray("The KYP profile \"Strat\" already exist."));
        EXPECT_EQ(result, answer ? 1 : 0);
        EXPECT_EQ(t.getFile().loadFileAsString() == "old", ! answer);
    }
    // The answer is shared state, so it is put back to a refusal for the tests that follow.
    testAttention::setQuestionAnswer(false);
}
