// Byte layout written by jSimpleArchiveCreate and round trips through the reader.

#include "common/archive/jSimpleArchive.h"
#include "common/archive/jSimpleArchiveCreate.h"
#include "test_support.h"

#include <unistd.h>

using namespace twtest;

namespace
{
// Writes the archive for files given as (relative name, content), collected in order.
std::vector<uint8_t> packFiles(const TempFolder& tmp, const std::vector<std::pair<std::string, std::string>>& files)
{
    const auto src = tmp / "src";
    const auto out = tmp / "out.sa";
    jSimpleArchiveCreate w(out.getFullPathName());
    for (const auto& [name, content] : files)
    {
        const auto f = src.getChildFile(juce::String::fromUTF8(name.c_str()));
        writeText(f, content);
        EXPECT_TRUE(w.addFile(f.getFullPathName(), src.getFullPathName(), {}));
    }
    // The archive has to be finished here. w lives until the function returns, so if the writing
    // were left to its destructor, readBytes would look for the file before it existed.
    EXPECT_TRUE(w.finish());
    return readBytes(out);
}

// The range is half open, so from == to gives true. Indexing is unchecked: to must not pass
// b.size(), which is why callers assert the size first.
bool allZero(const std::vector<uint8_t>& b, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (b[i] != 0)
            return false;
    return true;
}
}   // namespace

// An archive without entries is the bare header: 4 bytes of version, 4 of entry count and 156 zero
// bytes, 8 + 156 = 164. The first record of a filled archive starts at that same offset.
TEST(SaWriterLayout, EmptyArchiveIs164BytesOfVersion4)
{
    TempFolder tmp;
    const auto out = tmp / "empty.sa";
    {
        jSimpleArchiveCreate w(out.getFullPathName());
        EXPECT_TRUE(w.finish());
    }
    const auto b = readBytes(out);
    ASSERT_EQ(b.size(), 164u);
    EXPECT_EQ(le32(b, 0), 4);
    EXPECT_EQ(le32(b, 4), 0);
    EXPECT_TRUE(allZero(b, 8, 164));
}

// Version 4 uses 72-byte records and version 3 uses 264-byte ones. Either kind ends in three
// 4-byte fields: reserved, data size and data offset. That leaves 60 or 252 bytes for the name and
// its padding, yet the switch to long records already comes at a name of 58 bytes.
TEST(SaWriterLayout, VersionFollowsLongestNameInUtf8Bytes)
{
    struct Case
    {
        const char* what;
        std::string name;
        int version, fileSize, dataOffset;
    };
    std::string twoByteLetters;
    // Thirty letters would fit a short record if the writer counted characters. At 60 bytes they
    // exceed the 57 that fit, so this case fails if the limit is ever applied to letters.
    for (int i = 0; i < 30; ++i)
        twoByteLetters += "\xc3\xa9";   // é: 30 letters, 60 bytes
    // With one file the data starts after header and record: 8 + 156 + 72 = 236 for the short
    // form, 8 + 156 + 264 = 428 for the long one. The 10 content bytes make the file 246 or 438
    // bytes long.
    const std::vector<Case> cases = {
        { "57 ASCII bytes fit a short record", std::string(57, 'n'), 4, 8 + 156 + 72 + 10, 236 },
        { "58 ASCII bytes need a long record", std::string(58, 'n'), 3, 8 + 156 + 264 + 10, 428 },
        { "30 two-byte letters need a long record", twoByteLetters, 3, 8 + 156 + 264 + 10, 428 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        const auto b = packFiles(tmp, { { c.name, "0123456789" } });
        // Must stay an ASSERT, because the checks below index into b without bounds. A failure
        // here ends the whole test, so later cases don't run.
        ASSERT_EQ((int) b.size(), c.fileSize);
        EXPECT_EQ(le32(b, 0), c.version);
        EXPECT_EQ(le32(b, 4), 1);
        EXPECT_TRUE(allZero(b, 8, 164));
        const size_t rec = 164, record = c.version == 3 ? 264 : 72;
        // The string constructor stops at the first zero byte, so equality also proves that a zero
        // follows the name directly.
        EXPECT_EQ(std::string((const char*) b.data() + rec), c.name);     // name then zero padding
        EXPECT_TRUE(allZero(b, rec + c.name.size(), rec + record - 8));   // includes the reserved field
        EXPECT_EQ(le32(b, rec + record - 8), 10);
        // The offset counts from the start of the file, not from the end of the table, so it can
        // index b directly.
        EXPECT_EQ(le32(b, rec + record - 4), c.dataOffset);
        EXPECT_EQ(std::string((const char*) b.data() + c.dataOffset, 10), "0123456789");
    }
}

// The file collected last comes first, in the table and in the data alike. Code that adds entries
// and cares about their place in the archive has to add the foremost one last.
TEST(SaWriterLayout, RecordsAndDataRunInReverseCollectionOrder)
{
    TempFolder tmp;
    const auto b = packFiles(tmp, { { "a", "AA" }, { "b", "BBB" }, { "c", "C" } });
    ASSERT_EQ(b.size(), 164u + 3 * 72 + 6);
    const size_t table = 164;
    const char* expectNames[] = { "c", "b", "a" };
    const int expectSizes[] = { 1, 3, 2 };
    // Data begins behind three short records, 164 + 216 = 380. Adding each size in table order
    // gives the offsets 380, 381 and 384, and the last two bytes end at 386, the asserted file
    // size.
    int offset = 164 + 3 * 72;
    for (int i = 0; i < 3; ++i)
    {
        const size_t r = table + (size_t) i * 72;
        EXPECT_STREQ((const char*) b.data() + r, expectNames[i]);
        EXPECT_EQ(le32(b, r + 60), 0);
        EXPECT_EQ(le32(b, r + 64), expectSizes[i]);
        EXPECT_EQ(le32(b, r + 68), offset);
        offset += expectSizes[i];
    }
    EXPECT_EQ(std::string((const char*) b.data() + 164 + 3 * 72, 6), "CBBBAA");
}

TEST(SaWriterLayout, OverlongNamesAreCutOnCharacterBoundaries)
{
    TempFolder tmp;
    // 200 ASCII bytes (two folder levels: a file name has at most 255 bytes) and
    // 30 two-byte letters = 260 bytes; 249 would split a letter.
    std::string name = std::string(99, 'x') + "/" + std::string(99, 'y') + "/";
    for (int i = 0; i < 30; ++i)
        name += "\xc3\xa9";
    const auto b = packFiles(tmp, { { name, "z" } });
    ASSERT_EQ(le32(b, 0), 3);
    const std::string written((const char*) b.data() + 164);
    // The 200 ASCII bytes leave room for 24 whole letters, 200 + 24 * 2 = 248. One byte more would
    // keep only the first half of the 25th letter.
    EXPECT_EQ(written.size(), 248u);
    EXPECT_EQ(written, name.substr(0, 248));
    // A name cut inside a letter would end in a lone lead byte, which this UTF-8 check rejects.
    EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(written.c_str(), (int) written.size()));
}

// The stored name is the path relative to base, with the prefix put before it. A final slash on
// the prefix isn't doubled, a backslash becomes a slash, and an empty prefix adds no leading
// slash.
TEST(SaWriterNames, PrefixBecomesFirstFolderLevel)
{
    TempFolder tmp;
    const auto base = tmp / "x";
    const auto file = base.getChildFile("presets/p.dat");
    writeText(file, "p");
    for (const auto& [prefix, expected] :
         std::vector<std::pair<juce::String, juce::String>> { { "bank1", "bank1/presets/p.dat" },
                                                              { "bank1/", "bank1/presets/p.dat" },
                                                              { "bank1\\sub", "bank1/sub/presets/p.dat" },
                                                              { "", "presets/p.dat" } })
    {
        // A new writer for each row keeps entries from piling up, so index 0 is the row's own
        // file. The empty output path means that no archive gets written when it goes out of
        // scope.
        jSimpleArchiveCreate w({});
        ASSERT_TRUE(w.addFile(file.getFullPathName(), base.getFullPathName(), prefix));
        ASSERT_EQ(w.getEntries().size(), 1u);
        EXPECT_EQ(w.getEntries()[0].name, expected) << prefix;
    }
}

// A folder named .svn is left out at any depth together with its contents. The [nopack] mark works
// anywhere in a name, for folders as well as for single files.
TEST(SaWriterNames, SvnAndNopackAreSkippedInAnyCase)
{
    TempFolder tmp;
    const auto src = tmp / "src";
    writeText(src / "keep.txt", "k");
    writeText(src / ".SVN/entries", "s");
    writeText(src / "deep/.svn/x", "s");
    writeText(src / "Work [NoPack]/draft.txt", "d");
    writeText(src / "img/knob[nopack].png", "d");
    jSimpleArchiveCreate w({});
    EXPECT_TRUE(w.addFolder(src.getFullPathName(), {}));
    juce::StringArray names;
    for (const auto& e : w.getEntries())
        names.add(e.name);
    // Sorting makes the comparison independent of the order in which addFolder meets the files.
    names.sort(false);
    // The test wrote no buildnumber.txt. addFolder adds that entry itself, so counts and name
    // lists taken after it must allow for one extra.
    EXPECT_EQ(names.joinIntoString(","), "buildnumber.txt,keep.txt");
}

TEST(SaWriterNames, FileOutsideTheBaseIsSkipped)
{
    TempFolder tmp;
    writeText(tmp / "a/f.txt", "f");
    jSimpleArchiveCreate w((tmp / "out.sa").getFullPathName());
    // Returning false has two meanings for finish: a file outside the base is merely skipped,
    // while an unreadable file, tested further down, makes finish fail too.
    EXPECT_FALSE(w.addFile((tmp / "a/f.txt").getFullPathName(), (tmp / "b").getFullPathName(), {}));
    EXPECT_TRUE(w.getEntries().empty());
    EXPECT_TRUE(w.finish());   // a skipped file does not spoil the archive
}

TEST(SaWriterRoundTrip, NestedFoldersAndUtf8NamesReadBack)
{
    TempFolder tmp;
    const auto src = tmp / "bank";
    // The binary content needs its explicit length of 10, since it starts with a zero byte and
    // would otherwise become an empty string.
    const std::vector<std::pair<std::string, std::string>> files = {
        { "meta.vt", "meta" },
        { "presets/p1/preset.dat", std::string("\0\1\2binary\xff", 10) },
        { "presets/Kl\xc3\xa4nge/sch\xc3\xb6n.txt", "umlauts" },
        { ".hidden", "h" },
        { "empty.bin", "" },
    };
    for (const auto& [name, content] : files)
        writeText(src.getChildFile(juce::String::fromUTF8(name.c_str())), content);

    // The archive lies beside the packed folder, not in it, so it can't be collected into itself.
    const auto out = tmp / "bank.sa";
    jSimpleArchiveCreate w(out.getFullPathName());
    ASSERT_TRUE(w.addFolder(src.getFullPathName(), "bank"));
    ASSERT_TRUE(w.finish());

    jSimpleArchive a(out.getFullPathName());
    ASSERT_TRUE(a.isValid()) << a.getOpenError();
    // The longest stored name, bank/presets/Klänge/schön.txt, takes 31 bytes in UTF-8, well within
    // the 57 that version 4 holds.
    EXPECT_EQ(a.getFormatVersion(), 4);
    EXPECT_EQ(a.getEntryCount(), (int) files.size() + 1);   // + buildnumber.txt
    for (const auto& [name, content] : files)
    {
        juce::MemoryBlock mb;
        const auto entry = "bank/" + juce::String::fromUTF8(name.c_str());
        ASSERT_TRUE(a.loadEntryData(entry, mb)) << entry;
        // Building the string with the block's size compares embedded zero bytes too. For
        // empty.bin the load has to succeed with a size of 0.
        EXPECT_EQ(std::string((const char*) mb.getData(), mb.getSize()), content) << entry;
    }
    EXPECT_EQ(a.loadText("bank/buildnumber.txt"), "1");
}

// getEntries gives access to the writer's own list, so whatever is changed between collecting and
// finish ends up in the archive.
TEST(SaWriterRoundTrip, OwnerMayReplaceCollectedEntries)
{
    TempFolder tmp;
    writeText(tmp / "src/meta.vt", "old");
    writeText(tmp / "src/p.dat", "p");
    const auto out = tmp / "o.sa";
    jSimpleArchiveCreate w(out.getFullPathName());
    w.addFolder((tmp / "src").getFullPathName(), {});
    auto& entries = w.getEntries();
    // The old entry is removed before the new one is pushed, so the name occurs only once.
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const auto& e) { return e.name == "meta.vt"; }),
                  entries.end());
    entries.push_back({ "meta.vt", juce::MemoryBlock("new", 3) });
    ASSERT_TRUE(w.finish());
    jSimpleArchive a(out.getFullPathName());
    EXPECT_EQ(a.loadText("meta.vt"), "new");
    EXPECT_EQ(a.getEntries().front().name, "meta.vt");   // last collected comes first
}

TEST(SaWriterRoundTrip, SymbolicLinkLoopsAreNotFollowedForever)
{
    TempFolder tmp;
    const auto src = tmp / "src";
    writeText(src / "sub/f.txt", "f");
    // The link in sub points back to src, its own ancestor. A walk that followed it would find
    // sub/f.txt again as sub/loop/sub/f.txt, and so on. Without the link the test would prove
    // nothing, hence the ASSERT.
    ASSERT_EQ(symlink(src.getFullPathName().toRawUTF8(), (src / "sub/loop").getFullPathName().toRawUTF8()), 0);
    jSimpleArchiveCreate w({});
    w.addFolder(src.getFullPathName(), {});
    int found = 0;
    for (const auto& e : w.getEntries())
        if (e.name.endsWith("f.txt"))
            ++found;
    EXPECT_EQ(found, 1);
}

TEST(SaWriterFinish, EmptyOutputPathWritesNothing)
{
    TempFolder tmp;
    writeText(tmp / "src/a", "a");
    {
        jSimpleArchiveCreate w({});
        w.addFolder((tmp / "src").getFullPathName(), {});
        // With an empty path finish counts as a success, not as a failure to write. This lets the
        // other tests use such a writer for collecting only.
        EXPECT_TRUE(w.finish());
    }
    EXPECT_EQ(tmp.get().getNumberOfChildFiles(juce::File::findFiles), 0);
}

TEST(SaWriterFinish, DestructorFinishesOnce)
{
    TempFolder tmp;
    const auto out = tmp / "sub/dir/d.sa";   // missing parents are created
    {
        jSimpleArchiveCreate w(out.getFullPathName());
        // The length of 1 leaves out the literal's closing zero, which gives the single data byte
        // in the size 164 + 72 + 1 = 237.
        w.getEntries().push_back({ "x", juce::MemoryBlock("x", 1) });
    }
    ASSERT_TRUE(out.existsAsFile());
    EXPECT_EQ(readBytes(out).size(), 164u + 72 + 1);

    const auto again = tmp / "again.sa";
    jSimpleArchiveCreate w(again.getFullPathName());
    EXPECT_TRUE(w.finish());
    // Deleting the file between the two calls is what would make a second write visible.
    again.deleteFile();
    EXPECT_TRUE(w.finish());   // the first result; nothing written twice
    EXPECT_FALSE(again.exists());
}

// Each case spoils one thing only. The good file is added successfully first, so a false finish
// can come only from the unreadable file or from the folder in the target's place.
TEST(SaWriterFinish, FailuresAreReportedAndKeepTheOldArchive)
{
    struct Case
    {
        const char* what;
        std::function<void(jSimpleArchiveCreate&, const TempFolder&)> spoil;
        bool useDirectoryAsTarget;
    };
    const std::vector<Case> cases = {
        { "a file that cannot be read",
          [](jSimpleArchiveCreate& w, const TempFolder& t) {
              EXPECT_FALSE(w.addFile((t / "src/missing.txt").getFullPathName(), (t / "src").getFullPathName(), {}));
          },
          false },
        { "a target that is a folder", [](jSimpleArchiveCreate&, const TempFolder&) {}, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        writeText(tmp / "src/ok.txt", "ok");
        const auto target = c.useDirectoryAsTarget ? tmp / "adir" : tmp / "old.sa";
        // The child makes the target folder non-empty, so a plain delete can't clear it out of the
        // way.
        if (c.useDirectoryAsTarget)
            (target.getChildFile("inside")).createDirectory();
        else
            writeText(target, "previous archive");

        jSimpleArchiveCreate w(target.getFullPathName());
        EXPECT_TRUE(w.addFile((tmp / "src/ok.txt").getFullPathName(), (tmp / "src").getFullPathName(), {}));
        c.spoil(w, tmp);
        EXPECT_FALSE(w.finish());
        if (! c.useDirectoryAsTarget)
        {
            EXPECT_EQ(target.loadFileAsString(), "previous archive");
        }
        // Looks beside the target, because a failed finish must not leave a temporary file there.
        EXPECT_TRUE(target.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*.tmp*").isEmpty());
    }
}

TEST(SaWriterFinish, MissingFolderIsAFailureAndIsNotCreated)
{
    TempFolder tmp;
    AttentionRecorder rec;
    jSimpleArchiveCreate w((tmp / "out.sa").getFullPathName());
    EXPECT_FALSE(w.addFolder((tmp / "nothere").getFullPathName(), {}));
    EXPECT_FALSE((tmp / "nothere").exists());
    // An archive without entries is valid, so finish fails here only because the writer remembers
    // that addFolder failed.
    EXPECT_FALSE(w.finish());
    EXPECT_FALSE((tmp / "out.sa").exists());
}

TEST(SaWriterFinish, FilesTooLargeForTheFormatAreRefusedUnread)
{
    TempFolder tmp;
    const auto big = tmp / "src/big.bin";
    big.getParentDirectory().createDirectory();
    {
        juce::FileOutputStream out(big);
        ASSERT_TRUE(out.openedOk());
    }
    // Sparse: 2 GiB of size, no disk space and no memory used.
    ASSERT_EQ(truncate(big.getFullPathName().toRawUTF8(), (off_t) 1 << 31), 0);
    jSimpleArchiveCreate w((tmp / "big.sa").getFullPathName());
    EXPECT_FALSE(w.addFile(big.getFullPathName(), (tmp / "src").getFullPathName(), {}));
    EXPECT_FALSE(w.finish());
    EXPECT_FALSE((tmp / "big.sa").exists());
}
