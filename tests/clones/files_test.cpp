/*
 * Checks how clone references turn into files, how loose clones and pack entries are loaded, and
 * how metadata and skins are written back or exported. The file-based tests build a small tree
 * below the fixture's folder, call the functions with that shared folder as root, then inspect the
 * bytes and files left on disk. References are resolved first, and loading, writing and exporting
 * all start from such a reference. The metadata text test needs no files. Clones are made from a
 * payload with named entries such as meta.txt and thumbnail.png behind it, so a rewrite can be
 * compared with the untouched payload.
 */
#include "common/archive/jSimpleArchiveCreate.h"
#include "common/clones/clonecontainer.h"
#include "common/clones/clonefiles.h"
#include "tests/clones/clone_fixture.h"
#include "tests/clones/clone_test_folder.h"

#include <gtest/gtest.h>

using namespace clonefixture;

namespace
{
// Gives each test its own references to resolve against: a shared folder holding clones and
// clones_packed, next to which files outside the tree can be placed.
class CloneFilesTest : public CloneFolderTest
{
protected:
    // The base set-up runs first because folder belongs to it. A failed ASSERT here keeps the test
    // body from running on a half-built tree.
    void SetUp() override
    {
        CloneFolderTest::SetUp();
        shared = folder.getChildFile("shared");
        ASSERT_TRUE(shared.getChildFile("clones").createDirectory());
        ASSERT_TRUE(shared.getChildFile("clones_packed").createDirectory());
    }

    // Writes a file relative to shared and returns it. A leading "../" is resolved, so
    // "../outside.tq" lands beside shared; missing parent folders are created first because the
    // write needs them.
    juce::File put(const juce::String& relative, const Bytes& bytes)
    {
        const auto f = shared.getChildFile(relative);
        f.getParentDirectory().createDirectory();
        writeFile(f.getFullPathName().toStdString(), bytes);
        return f;
    }

    // Encodes a black 4 by 3 picture with a single red pixel at (1, 1), so a test can tell by that
    // pixel that the picture was really decoded.
    static Bytes pngBytes()
    {
        juce::Image image(juce::Image::RGB, 4, 3, true);
        image.setPixelAt(1, 1, juce::Colours::red);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream(image, out);
        return Bytes(static_cast<const uint8_t*>(out.getData()),
                     static_cast<const uint8_t*>(out.getData()) + out.getDataSize());
    }

    // Metadata entries are stored as text closed by one zero byte, which is appended here.
    static Bytes metaBytes(const std::string& text)
    {
        Bytes b(text.begin(), text.end());
        b.push_back(0);
        return b;
    }

    juce::File shared;
};
}   // namespace

TEST_F(CloneFilesTest, ReferencesResolveBelowTheSharedFolders)
{
    // With no such file anywhere, a relative reference resolves below clones. Once
    // shared/Amps/Blue.tq exists it takes precedence, and backslashes count as folder separators.
    const auto clones = shared.getChildFile("clones");
    EXPECT_EQ(resolveClonePath("Amps/Blue.tq", shared), clones.getChildFile("Amps/Blue.tq").getFullPathName());
    put("Amps/Blue.tq", payload({}));
    EXPECT_EQ(resolveClonePath("Amps\\Blue.tq", shared), shared.getChildFile("Amps/Blue.tq").getFullPathName());
    EXPECT_EQ(resolveClonePath("/data/x.tq", shared), "/data/x.tq");
    // A drive-letter path counts as absolute on every platform and keeps its backslashes.
    EXPECT_EQ(resolveClonePath("C:\\clones\\x.tq", shared), "C:\\clones\\x.tq");

    // The name is what follows the last separator, be it a slash, a backslash or the @ behind a
    // pack, whatever the case of the pack's extension.
    for (const char* ref : { "Factory.sa.sa@Amps/Blue.tq", "Factory.sa.SA@Blue.tq", "Blue.tq", "C:\\clones\\Blue.tq",
                             "packs/Factory.sa@Amps\\Blue.tq" })
        EXPECT_EQ(cloneNameFromPath(ref), "Blue.tq") << ref;
    EXPECT_EQ(cloneNameFromPath("C:\\clones\\Blue.sc"), "Blue.sc");
}

TEST_F(CloneFilesTest, LoadsLooseClonesAndPackEntries)
{
    const auto bytes = payload({});
    put("clones/Amps/Blue.tq", bytes);
    juce::MemoryBlock out;
    ASSERT_TRUE(loadCloneData("Amps/Blue.tq", out, shared));
    EXPECT_EQ(
        Bytes(static_cast<const uint8_t*>(out.getData()), static_cast<const uint8_t*>(out.getData()) + out.getSize()),
        bytes);

    const auto staging = folder.getChildFile("staging");
    put("../staging/Amps/Blue.tq", bytes);
    {
        // The scope ends the archive writer's life before the pack is read below.
        jSimpleArchiveCreate pack(shared.getChildFile("clones/Factory.sa").getFullPathName());
        // With staging as the base folder the entry is found as Amps/Blue.tq, without the staging
        // path.
        ASSERT_TRUE(
            pack.addFile(staging.getChildFile("Amps/Blue.tq").getFullPathName(), staging.getFullPathName(), ""));
        ASSERT_TRUE(pack.finish());
    }
    // The pack extension matches in any case, the entry may use backslashes, and a leading slash
    // does not turn the reference into an absolute path.
    for (const char* ref : { "Factory.sa@Amps/Blue.tq", "Factory.SA@Amps\\Blue.tq", "/Factory.Sa@Amps/Blue.tq" })
    {
        juce::MemoryBlock entry;
        EXPECT_TRUE(loadCloneData(ref, entry, shared)) << ref;
        EXPECT_EQ(entry.getSize(), bytes.size()) << ref;
    }
    juce::MemoryBlock none;
    juce::String error;
    EXPECT_FALSE(loadCloneData("Factory.sa@Amps/Missing.tq", none, shared, &error));
    EXPECT_TRUE(error.contains("Amps/Missing.tq"));
}

TEST_F(CloneFilesTest, ReferencesLeavingTheCloneFoldersAreRefused)
{
    // The files are really created, so a refusal below cannot be explained by a missing file.
    const auto outside = put("../outside.tq", payload({}));
    const auto inShared = put("presets/inside.tq", payload({}));
    const auto outsidePack = put("../outside.sa", Bytes(100, 1));
    // Seen from clones, "../../" reaches the folder above shared, while "../presets" stays in
    // shared but leaves clones. "presets/inside.tq" has no dots at all: it exists directly below
    // shared, where references are looked up too, and must still be refused. The last two apply
    // the same rule to the pack before the @.
    const juce::String refs[] = { "../../outside.tq",
                                  "..\\..\\outside.tq",
                                  outside.getFullPathName(),
                                  "../presets/inside.tq",
                                  "presets/inside.tq",
                                  "../../outside.sa@a.tq",
                                  outsidePack.getFullPathName() + "@a.tq" };
    for (const auto& ref : refs)
    {
        juce::MemoryBlock out;
        juce::String error;
        EXPECT_FALSE(loadCloneData(ref, out, shared, &error)) << ref;
        // The message quotes the reference as the caller wrote it, before any change of
        // separators.
        EXPECT_TRUE(error.contains(ref)) << error;
        EXPECT_EQ(out.getSize(), 0u) << ref;
    }
    EXPECT_TRUE(outside.existsAsFile());
    EXPECT_TRUE(inShared.existsAsFile());

    // An empty clone is reported, not deleted.
    const auto empty = put("clones/empty.tq", {});
    juce::MemoryBlock out;
    juce::String error;
    EXPECT_FALSE(loadCloneData("empty.tq", out, shared, &error));
    EXPECT_TRUE(error.contains("empty.tq"));
    EXPECT_TRUE(empty.existsAsFile());
}

TEST(CloneMetadataText, LinesSplitIntoTrimmedPairs)
{
    // Lines end at CR, LF or both, and split at their first equals sign, so "mode = a = b" gives
    // "a = b". The first of two equal keys wins: name stays "My Amp".
    const auto meta = parseCloneMetadata("  name  =  My Amp  \r\nmode = a = b\rflag\n\nname = Other\ntype=pedal");
    EXPECT_EQ(meta.at("name"), "My Amp");
    EXPECT_EQ(meta.at("mode"), "a = b");
    EXPECT_EQ(meta.at("flag"), "");
    EXPECT_EQ(meta.at("type"), "pedal");
    // The blank line becomes an empty key, which is the fifth pair beside name, mode, flag and
    // type.
    EXPECT_EQ(meta.count(""), 1u);
    EXPECT_EQ(meta.size(), 5u);

    const auto text = formatCloneMetadata({ { "name", "My Amp" }, { "device", "2" } });
    // The map has no fixed order, so both sequences are accepted.
    EXPECT_TRUE(text == "name = My Amp\ndevice = 2" || text == "device = 2\nname = My Amp") << text;
    // Padding does not survive a round trip because reading trims it, and a line break inside
    // another value must not disturb this pair.
    EXPECT_EQ(parseCloneMetadata(formatCloneMetadata({ { "v", " padded " }, { "w", "a\nb" } })).at("v"), "padded");
}

TEST_F(CloneFilesTest, MetadataWritesRoundTripAndRenameOnlyWhenTheMoveWorked)
{
    const auto body = payload({});
    const auto clone =
        put("clones/Amps/Old.tq", container(body, { { "meta.txt", metaBytes("name = Old\ncaboptions = 1") } }));
    put("clones/Amps/A_B_.tq", Bytes(10, 1));   // taken: the rename moves on to "(2)"

    CloneMetadata md;
    md.clonePath = "Amps/Old.tq";
    // The slash and the question mark cannot stay in a file name and become underscores, giving
    // A_B_. The stored metadata keeps the name as typed.
    md.meta = { { "name", "A/B?" }, { "amp", "Blue" } };
    const auto png = pngBytes();
    md.thumbnailBytes.replaceAll(png.data(), png.size());
    // The first argument asks for the rename; on success clonePath is updated so that later calls
    // find the moved file.
    ASSERT_TRUE(md.writeToClone(true, shared));
    EXPECT_EQ(md.clonePath, "Amps/A_B_ (2).tq");
    EXPECT_FALSE(clone.existsAsFile());
    // Neither entry may be left behind as a loose file in the clones folder.
    EXPECT_FALSE(shared.getChildFile("clones/meta.txt").exists());
    EXPECT_FALSE(shared.getChildFile("clones/thumbnail.png").exists());

    juce::MemoryBlock bytes;
    ASSERT_TRUE(loadCloneData(md.clonePath, bytes, shared));
    // Only the part behind the payload is rewritten; the model bytes at the start stay identical.
    EXPECT_EQ(std::memcmp(bytes.getData(), body.data(), body.size()), 0);
    juce::Image image;
    juce::MemoryBlock picture;
    cloneMetaMap meta { { "amp", "kept" } };
    ASSERT_TRUE(readCloneInfo(bytes, image, picture, meta));
    EXPECT_EQ(meta.at("name"), "A/B?");
    EXPECT_EQ(meta.at("amp"), "kept");         // an existing key keeps its value
    EXPECT_EQ(meta.count("caboptions"), 0u);   // the stored pairs are exactly those given
    ASSERT_TRUE(image.isValid());
    // The picture is handed out as ARGB although it was encoded from an RGB image.
    EXPECT_EQ(image.getFormat(), juce::Image::ARGB);
    EXPECT_EQ(image.getPixelAt(1, 1).getRed(), 255);
    EXPECT_EQ(picture.getSize(), png.size());

    // Same name again: no rename.
    md.thumbnailBytes.reset();
    // A_B_.tq is still taken, yet the clone already carries a name derived from this metadata, so
    // it must not move on to "(3)".
    ASSERT_TRUE(md.writeToClone(true, shared));
    EXPECT_EQ(md.clonePath, "Amps/A_B_ (2).tq");
    cloneTrailer t;
    ASSERT_TRUE(readCloneTrailer(resolveClonePath(md.clonePath, shared).toStdString(), t));
    // Writing with empty thumbnail bytes drops the picture, leaving one entry.
    EXPECT_EQ(countCloneEntries(t), 1);

    CloneMetadata packed;
    packed.readOnly = true;
    packed.clonePath = "Factory.sa@x.tq";
    EXPECT_FALSE(packed.writeToClone(false, shared));
}

TEST_F(CloneFilesTest, PackedClonesTakeTheirPackPictureAsSkin)
{
    // Five filler bytes are no decodable picture: the skin is chosen by file name alone. It lies
    // in the pack's top folder, one level above the clones, and is named after the clone's
    // extension. For tq both a jpg and a png exist and the jpg is taken; sc has only the png.
    put("clones_packed/Pack1/tq.jpg", Bytes(5, 1));
    put("clones_packed/Pack1/tq.png", Bytes(5, 1));
    put("clones_packed/Pack1/sc.png", Bytes(5, 1));
    put("clones_packed/Pack1/Amps/A.tq", container(payload({}), {}));
    put("clones_packed/Pack1/Amps/B.sc", container(payload({}), {}));
    for (const auto& [ref, skin] : { std::pair { "../clones_packed/Pack1/Amps/A.tq", "%REL%tq.jpg" },
                                     std::pair { "../clones_packed/Pack1/Amps/B.sc", "%REL%sc.png" } })
    {
        CloneMetadata md;
        md.clonePath = ref;
        ASSERT_TRUE(md.writeToClone(false, shared)) << ref;
        EXPECT_EQ(md.meta.at("skin"), skin);
    }
}

TEST_F(CloneFilesTest, ExportMakesTheSkinSelfContained)
{
    const auto png = pngBytes();
    struct Case
    {
        const char* device;
        const char* skin;
        const char* exported;
    };
    // A skin starting with %REL%, in either case, depends on the pack's folder and is replaced by
    // a stock skin chosen by the device: 2 gives the stomp, 1 the amp. A skin without that prefix
    // is kept.
    for (const Case& c : { Case { "2", "%REL%tq.jpg", "tq_stomps/Generic Style Silver [2].png" },
                           Case { "1", "%rel%tq.jpg", "tq_amps/Default V2.jpg" },
                           Case { "2", "tq_amps/Mine.jpg", "tq_amps/Mine.jpg" } })
    {
        const auto source = container(
            payload({}), { { "meta.txt", metaBytes(std::string("device = ") + c.device + "\nskin = " + c.skin) },
                           { "thumbnail.png", png } });
        put("clones/src.tq", source);
        // This test does not create the out folder; later rounds overwrite the copy of the round
        // before.
        const auto dest = folder.getChildFile("out/copy.tq");
        ASSERT_TRUE(exportCloneFile("src.tq", dest, shared)) << c.skin;
        juce::MemoryBlock bytes;
        ASSERT_TRUE(dest.loadFileAsData(bytes));
        juce::Image image;
        juce::MemoryBlock picture;
        cloneMetaMap meta;
        readCloneInfo(bytes, image, picture, meta);
        EXPECT_EQ(meta.at("skin"), c.exported);
        EXPECT_EQ(picture.getSize(), png.size());
        // With nothing to replace, the copy has the same size as its source.
        if (juce::String(c.skin) == c.exported)
        {
            EXPECT_EQ(bytes.getSize(), source.size());
        }
    }
    // A failed export must leave an existing destination alone, here its 7 bytes.
    const auto dest = folder.getChildFile("out/kept.tq");
    writeFile(dest.getFullPathName().toStdString(), Bytes(7, 7));
    EXPECT_FALSE(exportCloneFile("missing.tq", dest, shared));
    EXPECT_EQ(dest.getSize(), 7);
}
