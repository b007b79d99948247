// jSimpleArchive / jSimpleArchiveDirectory lookups, fallbacks and opening.

#include "common/archive/jSimpleArchive.h"
#include "test_support.h"

using namespace twtest;

namespace
{
// Returns the file so that the call can sit inside an archive's constructor argument.
juce::File writeArchive(const juce::File& f, int version, const std::vector<RawEntry>& entries)
{
    const auto b = buildRawArchive(version, entries);
    writeBytes(f, b.data(), b.size());
    return f;
}

// Gives a missing stream its own text, so that it cannot be mistaken for an entry that exists but
// is empty.
juce::String streamText(std::unique_ptr<juce::InputStream> s)
{
    return s == nullptr ? juce::String("<null>") : s->readEntireStreamAsString();
}
}   // namespace

// The same two entries are written in each format version and must come back in table order with
// the same contents.
TEST(SaReaderOpen, ReadsEveryFormatVersion)
{
    for (int version : { 1, 2, 3, 4 })
    {
        SCOPED_TRACE(version);
        TempFolder tmp;
        const auto f = writeArchive(tmp / "v.sa", version, { { "a/one.txt", "1" }, { "two", "22" } });
        jSimpleArchive a(f.getFullPathName());
        ASSERT_TRUE(a.isValid()) << a.getOpenError();
        EXPECT_EQ(a.getFormatVersion(), version);
        ASSERT_EQ(a.getEntryCount(), 2);
        EXPECT_EQ(a.getEntries()[0].name, "a/one.txt");
        EXPECT_EQ(a.loadText("two"), "22");
        EXPECT_EQ(a.loadText("a/one.txt"), "1");
    }
}

// The two checks are not opposites. An archive with no entries opens without an error yet does not
// count as valid, so code that wants to know whether opening failed must ask hasOpenFailed.
TEST(SaReaderOpen, EmptyArchiveOpensButIsNotValid)
{
    TempFolder tmp;
    jSimpleArchive a(writeArchive(tmp / "e.sa", 4, {}).getFullPathName());
    EXPECT_FALSE(a.hasOpenFailed());
    EXPECT_FALSE(a.isValid());
}

// An absent file counts as a failed open, just like a damaged one, but raises no message to the
// user.
TEST(SaReaderOpen, MissingFileFailsSilently)
{
    TempFolder tmp;
    AttentionRecorder rec;
    jSimpleArchive a((tmp / "nothing.sa").getFullPathName());
    EXPECT_TRUE(a.hasOpenFailed());
    EXPECT_FALSE(a.isValid());
    EXPECT_TRUE(rec.requests.empty());
}

TEST(SaReaderOpen, BrokenArchivesAreAnnouncedOncePerProcessAndOnlyForSa)
{
    TempFolder tmp;
    writeText(tmp / "one.sa", "garbage that is no archive");
    writeText(tmp / "two.SA", "more garbage here");
    writeText(tmp / "three.bin", "garbage without the ending");

    // The notice is limited to once per process, so an earlier test may already have used it up.
    // Without the reset the count below would depend on test order.
    jSimpleArchive::resetFailedOpenNotice();
    AttentionRecorder rec;
    {
        // The file without the .sa ending goes first, while the notice is still unused. The empty
        // list afterwards therefore shows that the ending kept it quiet, not the once-only limit.
        jSimpleArchive bin((tmp / "three.bin").getFullPathName());
        EXPECT_TRUE(bin.hasOpenFailed());
    }
    EXPECT_TRUE(rec.requests.empty());
    {
        jSimpleArchive one((tmp / "one.sa").getFullPathName());
        jSimpleArchive two((tmp / "two.SA").getFullPathName());
        EXPECT_TRUE(one.hasOpenFailed());
        EXPECT_TRUE(two.hasOpenFailed());
    }
    // Two broken archives were opened but only the first is announced, and the message gives its
    // full path.
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_TRUE(rec.requests[0].message.contains((tmp / "one.sa").getFullPathName() + " could not be read"))
        << rec.requests[0].message;
    EXPECT_TRUE(rec.requests[0].message.contains("may not function properly until it is restored"))
        << rec.requests[0].message;
    EXPECT_EQ(rec.requests[0].title, "Tarnwick");
    EXPECT_FALSE(rec.requests[0].isQuestion);
}

// A '#' anywhere in the path, here in the folder name, triggers a question before the file is
// opened. The two blocks go through the "yes" and the "no" answer with the same file.
TEST(SaReaderOpen, IllegalCharactersAskBeforeOpening)
{
    TempFolder tmp;
    const auto dir = tmp / "odd#dir";
    writeArchive(dir.getChildFile("m.sa"), 4, { { "x", "X" } });
    const auto given = dir.getChildFile("m.sa").getFullPathName();

    {
        // The recorder answers the question itself, here with yes, so the archive is already open
        // when the constructor returns. The path then stays exactly as given.
        AttentionRecorder rec(true);
        jSimpleArchive a(given);
        ASSERT_EQ(rec.requests.size(), 1u);
        const auto& q = rec.requests[0];
        EXPECT_TRUE(q.isQuestion);
        EXPECT_EQ(q.title, "Tarnwick");
        EXPECT_EQ(q.firstButton, "Open anyway");
        EXPECT_EQ(q.secondButton, "Cancel");
        EXPECT_EQ(q.message, "File: " + given + "\nmay have illegal characters: # Do you want to open anyway?");
        EXPECT_TRUE(a.isValid());
        EXPECT_EQ(a.getPath(), given);
        EXPECT_EQ(a.loadText("x"), "X");
    }
    {
        AttentionRecorder rec(false);
        jSimpleArchive a(given);
        EXPECT_FALSE(a.isValid());
        EXPECT_EQ(a.getEntryCount(), 0);
        // After a refusal the stored path has lost the illegal character: "odd#dir/m.sa" is kept
        // as "odddir/m.sa", which is not where the file lies.
        EXPECT_EQ(a.getPath(), given.removeCharacters("#"));
        a.open(given);   // opens once: not asked again
        EXPECT_EQ(rec.requests.size(), 1u);
    }
}

TEST(SaReaderOpen, LateAnswerAfterTheArchiveIsGoneDoesNothing)
{
    TempFolder tmp;
    const auto f = writeArchive(tmp / "late;one.sa", 4, { { "x", "X" } });
    // The second argument makes the recorder hold its answers in pendingAnswers instead of giving
    // them at once, so the test decides when each reply arrives.
    AttentionRecorder rec(true, true);
    {
        // The inner scope destroys the archive while its question is still open. The stored
        // callback outlives it and has to notice that.
        jSimpleArchive a(f.getFullPathName());
        EXPECT_FALSE(a.isValid());   // waits for the answer
    }
    ASSERT_EQ(rec.pendingAnswers.size(), 1u);
    rec.pendingAnswers[0](true);   // must not touch the deleted archive

    jSimpleArchive b(f.getFullPathName());
    // The first answer stays in the list, so the second archive's callback is at index 1. Calling
    // it while that archive is alive completes the opening.
    ASSERT_EQ(rec.pendingAnswers.size(), 2u);
    rec.pendingAnswers[1](true);
    EXPECT_TRUE(b.isValid());
}

// A packed archive and a folder treat backslashes differently. For the packed form exists and
// loadText accept "images\knob.png" but createInputStream does not, so a true result from exists
// does not promise a stream for the same spelling. The folder form takes both slashes, and a
// leading one too.
TEST(SaReaderLookup, BackslashNamesDifferBetweenPackedAndFolderForms)
{
    TempFolder tmp;
    const auto packed = writeArchive(tmp / "p.sa", 4, { { "images/knob.png", "K" } });
    writeText(tmp / "folder/images/knob.png", "K");
    jSimpleArchive p(packed.getFullPathName());
    jSimpleArchiveDirectory d((tmp / "folder").getFullPathName());

    EXPECT_TRUE(p.exists("images\\knob.png"));
    EXPECT_EQ(p.createInputStream("images\\knob.png"), nullptr);
    EXPECT_EQ(streamText(p.createInputStream("images/knob.png")), "K");
    EXPECT_EQ(p.loadText("images\\knob.png"), "K");

    EXPECT_TRUE(d.exists("images\\knob.png"));
    EXPECT_EQ(streamText(d.createInputStream("images\\knob.png")), "K");
    EXPECT_EQ(streamText(d.createInputStream("/images/knob.png")), "K");
    EXPECT_TRUE(d.isFolder());
    EXPECT_TRUE(d.isValid());
}

// Packed lookups respect letter case and do not strip a leading slash, unlike the folder form,
// which accepts "/images/knob.png".
TEST(SaReaderLookup, PackedNamesCompareExactly)
{
    TempFolder tmp;
    jSimpleArchive p(writeArchive(tmp / "p.sa", 4, { { "Knob.png", "K" } }).getFullPathName());
    EXPECT_TRUE(p.exists("Knob.png"));
    EXPECT_FALSE(p.exists("knob.png"));
    EXPECT_FALSE(p.exists("/Knob.png"));
}

TEST(SaReaderLookup, FolderArchiveStaysInsideItsFolder)
{
    TempFolder tmp;
    // The file outside the folder really exists, so a refusal below comes from the path check and
    // not from a missing file.
    writeText(tmp / "secret.txt", "secret");
    writeText(tmp / "gui/a.txt", "a");
    jSimpleArchiveDirectory d((tmp / "gui").getFullPathName());
    for (const char* name : { "../secret.txt", "..\\secret.txt", "x/../../secret.txt" })
    {
        EXPECT_FALSE(d.exists(name)) << name;
        EXPECT_EQ(d.createInputStream(name), nullptr) << name;
    }
    // Dots are fine as long as the result stays inside: "sub/../a.txt" comes down to "a.txt",
    // although there is no folder named sub.
    EXPECT_EQ(streamText(d.createInputStream("sub/../a.txt")), "a");
}

TEST(SaReaderFallback, ArchiveWithoutFileAnswersFromItsFallback)
{
    TempFolder tmp;
    // Created with new because the view takes ownership below; deleting it here as well would free
    // it twice.
    auto* fb = new jSimpleArchive(writeArchive(tmp / "fb.sa", 4, { { "only.txt", "fb" } }).getFullPathName());
    fb->setGuiScale(2.0);
    jSimpleArchive view;
    view.setFallbackArchive(fb, true);   // owned: freed with the view

    // Validity describes the archive itself, so it stays false even though lookups succeed through
    // the fallback.
    EXPECT_FALSE(view.isValid());
    EXPECT_TRUE(view.exists("only.txt"));
    EXPECT_EQ(view.loadText("only.txt"), "fb");
    // The scale comes from the fallback until the view gets its own, which then takes precedence:
    // first 2.0, then 1.5.
    EXPECT_DOUBLE_EQ(view.getGuiScale(), 2.0);
    view.setGuiScale(1.5);
    EXPECT_DOUBLE_EQ(view.getGuiScale(), 1.5);
}

TEST(SaReaderFallback, OwnNameWinsAndIsListedOnce)
{
    TempFolder tmp;
    // Declared before the archive that points to it without owning it, so it is destroyed last.
    jSimpleArchive fb(
        writeArchive(tmp / "fb.sa", 4, { { "same.png", "fallback" }, { "fb/only.png", "f" } }).getFullPathName());
    jSimpleArchive a(writeArchive(tmp / "a.sa", 4, { { "same.png", "own" }, { "sub/deep.png", "d" }, { "x.txt", "" } })
                         .getFullPathName());
    a.setFallbackArchive(&fb, false);

    EXPECT_EQ(a.loadText("same.png"), "own");
    juce::StringArray found;
    // The pattern ignores letter case, and in a packed archive it also matches names in subfolders
    // with the last argument false. Own entries come first in table order, followed by fallback
    // names not yet listed, so "same.png" appears once.
    a.findEntries("*.PNG", found, false);
    EXPECT_EQ(found.joinIntoString(","), "same.png,sub/deep.png,fb/only.png");
}

TEST(SaReaderFallback, FolderFindEntriesRecursesOnlyWhenAsked)
{
    TempFolder tmp;
    writeText(tmp / "f/top.png", "t");
    writeText(tmp / "f/sub/deep.PNG", "d");
    writeText(tmp / "f/note.txt", "n");
    jSimpleArchiveDirectory d((tmp / "f").getFullPathName());

    juce::StringArray flat, deep;
    // For a folder the last argument does matter: false stays at the top level and true goes down
    // into subfolders.
    d.findEntries("*.png", flat, false);
    d.findEntries("*.png", deep, true);
    EXPECT_EQ(flat.joinIntoString(","), "top.png");
    // The order in which a folder is walked is not fixed, so sort before comparing.
    deep.sort(true);
    EXPECT_EQ(deep.joinIntoString(","), "sub/deep.PNG,top.png");
}

// Lookups follow the chain from archive to archive, so a loop would never end. Both ways of
// linking must refuse to close one, and a fallback that is already set is not replaced.
TEST(SaReaderFallback, ChainsNeverCloseIntoLoops)
{
    jSimpleArchive a, b, c;
    a.setFallbackArchive(&b, false);
    b.setFallbackArchive(&a, false);   // would loop: refused
    EXPECT_EQ(b.getFallbackArchive(), nullptr);
    a.setFallbackArchive(&c, false);   // already set: kept
    EXPECT_EQ(a.getFallbackArchive(), &b);
    // Appending walks to the end of the chain: a already leads to b, so c is attached to b, giving
    // a, b, c.
    jSimpleArchive::appendFallbackArchive(&a, &c, false);
    EXPECT_EQ(b.getFallbackArchive(), &c);
    // The first archive is already in this chain, and hanging it on c would close the circle.
    jSimpleArchive::appendFallbackArchive(&a, &a, false);   // refused
    EXPECT_EQ(c.getFallbackArchive(), nullptr);
    EXPECT_FALSE(a.exists("anything"));   // terminates
}

TEST(SaReaderLoaders, TextLinesAndTrees)
{
    TempFolder tmp;
    juce::ValueTree tree("root");
    tree.setProperty("v", 42, nullptr);
    juce::MemoryOutputStream treeBytes;
    tree.writeToStream(treeBytes);
    // The explicit length keeps the zero bytes: a two-byte order mark, then 'h' and 'i' as two
    // bytes each, six in all.
    const std::string utf16("\xff\xfeh\0i\0", 6);

    // The fallback holds a useless entry under the same name, so the tree can only load if the
    // archive's own entry wins.
    jSimpleArchive fb(
        writeArchive(tmp / "fb.sa", 4, { { "tree.vt", "fallback tree is not a tree" } }).getFullPathName());
    jSimpleArchive a(
        writeArchive(tmp / "a.sa", 4,
                     { { "lines.txt", "one\r\ntwo\nthree\rfour\n" },
                       { "utf16.txt", utf16 },
                       { "bom8.txt", "\xef\xbb\xbfok" },
                       { "tree.vt", std::string((const char*) treeBytes.getData(), treeBytes.getDataSize()) } })
            .getFullPathName());
    a.setFallbackArchive(&fb, false);

    // CR LF, a lone LF and a lone CR each end one line, and the final line break adds no empty
    // fifth line.
    EXPECT_EQ(a.loadLines("lines.txt").joinIntoString("|"), "one|two|three|four");
    EXPECT_TRUE(a.loadLines("missing").isEmpty());
    EXPECT_EQ(a.loadText("utf16.txt"), "hi");
    EXPECT_EQ(a.loadText("bom8.txt"), "ok");
    EXPECT_EQ(a.loadText("missing"), "");
    EXPECT_EQ((int) a.loadValueTree("tree.vt")["v"], 42);
    EXPECT_FALSE(a.loadValueTree("missing").isValid());

    juce::MemoryBlock mb;
    EXPECT_FALSE(a.loadEntryData("missing", mb));
    // Names are tried in the order given and missing ones are skipped; a null stream comes back
    // only when none can be opened.
    EXPECT_EQ(streamText(a.openFirstOf({ "missing", "lines.txt" })).substring(0, 3), "one");
    EXPECT_EQ(a.openFirstOf({ "nope", "neither" }), nullptr);
}

TEST(SaReaderLoaders, TopLevelFoldersInTableOrder)
{
    TempFolder tmp;
    jSimpleArchive fb(writeArchive(tmp / "fb.sa", 4, { { "fbfolder/x", "" } }).getFullPathName());
    // "B" occurs twice but is listed once, at its first position; "b" counts as a different
    // folder, and "plain" has none.
    jSimpleArchive a(
        writeArchive(tmp / "a.sa", 4, { { "B/x", "" }, { "plain", "" }, { "A/y/z", "" }, { "B/w", "" }, { "b/v", "" } })
            .getFullPathName());
    a.setFallbackArchive(&fb, false);
    // The old content must be gone afterwards, so the call replaces the list instead of adding to
    // it. The fallback's folder is not reported either.
    juce::StringArray folders { "stale" };
    a.getTopLevelFolders(folders);
    EXPECT_EQ(folders.joinIntoString(","), "B,A,b");
}

TEST(SaReaderOpenResource, PicksFolderThenPackedThenFile)
{
    TempFolder tmp;
    // Lives on the stack and before the archives that use it, so the opened archive must neither
    // own it nor outlive it.
    jSimpleArchive fallback;
    AttentionRecorder rec;

    (tmp / "both").createDirectory();
    writeArchive(tmp / "both.sa", 4, { { "x", "" } });
    // The path is passed without an ending. A folder of that name wins over "both.sa" beside it.
    auto both = openResourceArchive((tmp / "both").getFullPathName(), &fallback);
    ASSERT_NE(both, nullptr);
    EXPECT_TRUE(both->isFolder());
    EXPECT_EQ(both->getFallbackArchive(), &fallback);

    writeText(tmp / "broken.sa", "not an archive");
    // With no folder of that name, "broken.sa" is picked and handed back although it cannot be
    // read, so a non-null result does not mean a usable archive.
    auto broken = openResourceArchive((tmp / "broken").getFullPathName(), nullptr);
    ASSERT_NE(broken, nullptr);   // returned even though it failed
    EXPECT_FALSE(broken->isFolder());
    EXPECT_FALSE(broken->isValid());

    writeArchive(tmp / "direct.bin", 4, { { "d", "D" } });
    auto direct = openResourceArchive((tmp / "direct.bin").getFullPathName(), nullptr);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->loadText("d"), "D");

    writeText(tmp / "junk.bin", "junk");
    // A file named directly is returned only if it opens, so junk gives null here, unlike the
    // broken .sa above.
    EXPECT_EQ(openResourceArchive((tmp / "junk.bin").getFullPathName(), nullptr), nullptr);
    EXPECT_EQ(openResourceArchive((tmp / "absent").getFullPathName(), nullptr), nullptr);
}
