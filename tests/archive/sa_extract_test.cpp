// extractFolderTo: renaming of the top folder, and archives from outside that
// try to write elsewhere.

#include "common/archive/jSimpleArchive.h"
#include "test_support.h"

#include <unistd.h>

using namespace twtest;

namespace
{
// The file name is fixed, so a second call in the same folder replaces the file that an earlier
// archive was opened from. Do not read from the earlier archive after that.
std::unique_ptr<jSimpleArchive> archiveOf(const TempFolder& tmp, const std::vector<RawEntry>& entries)
{
    const auto bytes = buildRawArchive(4, entries);
    const auto f = tmp / "import.sa";
    writeBytes(f, bytes.data(), bytes.size());
    return std::make_unique<jSimpleArchive>(f.getFullPathName());
}

// Lists files only, as sorted relative paths. Empty folders do not show up, and links are not
// followed, so files behind a link are not counted as being below the folder.
juce::StringArray filesBelow(const juce::File& dir)
{
    juce::StringArray names;
    for (const auto& f : dir.findChildFiles(juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        names.add(f.getRelativePathFrom(dir));
    names.sort(false);
    return names;
}
}   // namespace

TEST(SaExtract, RenamesOnlyTheNamedTopFolder)
{
    TempFolder tmp;
    auto a = archiveOf(tmp, { { "A/x", "ax" }, { "C/y", "cy" }, { "top.txt", "t" }, { "A/deep/z", "z" } });
    const auto dest = tmp / "dest";
    // The new name comes before the old one: "A/x" becomes "B/x" and "A/deep/z" becomes
    // "B/deep/z", while "C/y" and the folderless "top.txt" keep their names.
    ASSERT_TRUE(a->extractFolderTo(dest.getFullPathName(), "B", "A"));
    EXPECT_EQ(filesBelow(dest).joinIntoString(","), "B/deep/z,B/x,C/y,top.txt");
    EXPECT_EQ((dest / "B/x").loadFileAsString(), "ax");
}

TEST(SaExtract, EmptyTopToRenameRenamesEveryFirstLevel)
{
    TempFolder tmp;
    auto a = archiveOf(tmp, { { "A/x", "1" }, { "C/y", "2" }, { "flat", "3" } });
    const auto dest = tmp / "dest";
    // With no old name given, both A and C turn into N and their contents merge, but "flat" has no
    // folder to rename. The trailing slash on the destination must make no difference.
    ASSERT_TRUE(a->extractFolderTo(dest.getFullPathName() + "/", "N", ""));
    EXPECT_EQ(filesBelow(dest).joinIntoString(","), "N/x,N/y,flat");
    EXPECT_EQ((dest / "N/y").loadFileAsString(), "2");   // the later entry wins
}

TEST(SaExtract, ReplacesExistingFiles)
{
    TempFolder tmp;
    const auto dest = tmp / "dest";
    // The old text is longer than the new one on purpose: writing over it without truncating would
    // leave "new old old".
    writeText(dest / "p/preset.dat", "old old old");
    auto a = archiveOf(tmp, { { "p/preset.dat", "new" } });
    ASSERT_TRUE(a->extractFolderTo(dest.getFullPathName(), {}, {}));
    EXPECT_EQ((dest / "p/preset.dat").loadFileAsString(), "new");
}

TEST(SaExtract, NamesLeavingTheDestinationRefuseTheWholeArchive)
{
    struct Case
    {
        std::string name;
        juce::String newTop;
    };
    // Most cases are bad by their stored name. The last two have a harmless name and go wrong only
    // through the new top folder: "A/x" with "../evil" would become "../evil/x", so the check must
    // cover the renamed path.
    const std::vector<Case> cases = {
        { "../escape.txt", {} },
        { "a/../../escape.txt", {} },
        { "/tmp/absolute.txt", {} },
        { "C:/drive.txt", {} },
        { "c:relative.txt", {} },
        { "a//b.txt", {} },
        { "a/", {} },
        { "./a.txt", {} },
        { "..\\..\\escape.txt", {} },
        { "a/./b", {} },
        { "", {} },
        { "A/x", "../evil" },
        { "A/x", "/abs" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name + " / " + c.newTop.toStdString());
        TempFolder tmp;
        // The bad entry sits between two good ones, so extraction that checked names while writing
        // would leave good/first.txt behind.
        auto a = archiveOf(tmp, { { "good/first.txt", "g" }, { c.name, "bad" }, { "good/last.txt", "g" } });
        // The destination lies two levels below the temp folder. One step up lands in box, which
        // the listing covers, and two steps up land in the temp folder, which the separate
        // escape.txt check covers.
        const auto dest = tmp / "box/dest";
        dest.createDirectory();
        EXPECT_FALSE(a->extractFolderTo(dest.getFullPathName(), c.newTop, "A"));
        EXPECT_TRUE(filesBelow(tmp / "box").isEmpty());   // nothing written, not even the good entries
        EXPECT_FALSE((tmp / "escape.txt").exists());
    }
}

TEST(SaExtract, DoesNotWriteThroughLinksBelowTheDestination)
{
    TempFolder tmp;
    const auto dest = tmp / "dest";
    const auto outside = tmp / "outside";
    dest.createDirectory();
    outside.createDirectory();
    // Without a real link the test would pass for the wrong reason, so a failed symlink call stops
    // it.
    ASSERT_EQ(symlink(outside.getFullPathName().toRawUTF8(), (dest / "link").getFullPathName().toRawUTF8()), 0);
    auto a = archiveOf(tmp, { { "link/planted.txt", "x" }, { "fine.txt", "f" } });
    EXPECT_FALSE(a->extractFolderTo(dest.getFullPathName(), {}, {}));
    EXPECT_FALSE((outside / "planted.txt").exists());
    // all or nothing: the harmless entry is not written either, and no staging is left
    EXPECT_FALSE((dest / "fine.txt").exists());
    // Listing the whole temp folder also catches staging files left beside the destination.
    EXPECT_EQ(filesBelow(tmp.get()), juce::StringArray("import.sa"));
}

TEST(SaExtract, AFailedWriteLeavesNothingBehind)
{
    TempFolder tmp;
    const auto dest = tmp / "dest";
    writeText(dest / "keep.txt", "old");
    // a folder where the last entry's file should go: that entry cannot be written
    (dest / "b/c.txt").createDirectory();
    auto a = archiveOf(tmp, { { "keep.txt", "new" }, { "a/new.txt", "n" }, { "b/c.txt", "x" } });
    EXPECT_FALSE(a->extractFolderTo(dest.getFullPathName(), {}, {}));
    EXPECT_EQ((dest / "keep.txt").loadFileAsString(), "old");
    EXPECT_FALSE((dest / "a").exists());
    EXPECT_EQ(filesBelow(tmp.get()), juce::StringArray({ "dest/keep.txt", "import.sa" }));

    // into a destination that does not exist yet: moved in as one folder
    const auto fresh = tmp / "fresh/dest";
    auto b = archiveOf(tmp, { { "x/y.txt", "y" }, { "z.txt", "z" } });
    ASSERT_TRUE(b->extractFolderTo(fresh.getFullPathName(), {}, {}));
    EXPECT_EQ(filesBelow(fresh), juce::StringArray({ "x/y.txt", "z.txt" }));
    // Listing the parent shows that only the finished folder is there, with no staging next to it.
    EXPECT_EQ(filesBelow(tmp / "fresh"), juce::StringArray({ "dest/x/y.txt", "dest/z.txt" }));
}
