// The clone library over a shared data folder made by the test: what a scan lists and in
// which order, the cache file it writes and how later changes on disk are reconciled, the
// look-ups, skins and thumbnails, and a damaged cache.
#include "common/archive/jSimpleArchiveCreate.h"
#include "common/clonelibrary/clonelibrary.h"
#include "tests/clones/clone_fixture.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>

namespace juce
{
// Writes small clone folders to disk, runs cloneLibrary over them and compares its answers with
// what was written. cloneWith turns a metadata text into container bytes, put stores them below
// the shared folder, and makeFolder lays out the set used by all tests but the one on thumbnails.
// The tests then change files, the cache or time stamps between calls and look at reference lists
// and at the library's scan and build counters, so the order of steps inside a test matters. The
// function declared here lets the last test pump JUCE's message queue by hand, because the
// listener hears of an invalidation through a command message.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
using clonefixture::Bytes;

// The payload is built from an empty list, so two clones made here differ in their metadata text
// alone.
Bytes cloneWith(const std::string& meta)
{
    Bytes text(meta.begin(), meta.end());
    // The closing zero is part of the stored entry: "name = Fuzz" has 11 characters and becomes 12
    // bytes.
    text.push_back(0);
    return clonefixture::container(clonefixture::payload({}), { { "meta.txt", text } });
}

// MemoryBlock copies the bytes, so the temporary returned by cloneWith may go away once this
// returns.
juce::MemoryBlock block(const Bytes& b)
{
    return { b.data(), b.size() };
}

struct CloneLibrary : ::testing::Test
{
    // GoogleTest makes a new fixture object for each test, so this initialiser gives every test
    // its own folder and TearDown removes it again.
    juce::File shared = makeTestFolder("clone-library");
    void TearDown() override { shared.deleteRecursively(); }

    juce::File put(const juce::String& path, const Bytes& bytes)
    {
        const auto f = shared.getChildFile(path);
        // The parent must exist before the write, since replaceWithData does not create folders. A
        // file already at the path is replaced, which the reconciling test uses to change a clone.
        f.getParentDirectory().createDirectory();
        f.replaceWithData(bytes.data(), bytes.size());
        return f;
    }
    // Moves the clones folder's time away from the cache's, as a change in it would.
    void touchClonesFolder(int seconds = 5)
    {
        const auto cache = shared.getChildFile("clones/cache.xml");
        // The time is counted from the cache's stamp and not from the clock, so the gap does not
        // depend on how fast the test runs: a cache stamped 12:00:00 gives the folder 12:00:05 by
        // default.
        shared.getChildFile("clones").setLastModificationTime(cache.getLastModificationTime()
                                                              + juce::RelativeTime::seconds(seconds));
    }
    // Keeps the order of the listing, so callers can check positions with indexOf; those that care
    // about content alone sort the result first.
    static juce::StringArray references(const std::vector<cloneCacheContents>& list)
    {
        juce::StringArray r;
        for (const auto& e : list)
            r.add(e.cCompositedPath);
        return r;
    }
    void makeFolder()
    {
        put("clones/Amps/A.tq", cloneWith("name = Blue Amp\ndevice = 0\ntype = Clean\namp = Blue\ncab = 2x12"));
        // The device value has text after its number and contradicts the type. The scan test
        // expects device type 2, so PEDAL wins over the 0.
        put("clones/Pedal.tq", cloneWith("name = Fuzz\ndevice = 0 (amp)\ntype = PEDAL"));
        // Has no name, so the file name without its extension must stand in for it, and "3 x" must
        // be read as 3.
        put("clones/Sub/nameless.tq", cloneWith("device = 1\ncaboptions = 3 x"));
        put("clones/default.tq", cloneWith("name = Default"));
        // Shares its file name with the default clone but lies one folder down, so it must be
        // listed. It has no device line and is expected among the amps.
        put("clones/Sub/default.tq", cloneWith("name = Not the default"));
        put("clones/Rig.sc", cloneWith("name = Rig\ndevice = 0"));
        put("clones_packed/House/In.tq", cloneWith("name = In house\ndevice = 1"));
        // a pack with a clone, a RuzudErade and its picture
        const auto png = [] {
            juce::Image image(juce::Image::ARGB, 8, 8, true);
            juce::MemoryOutputStream out;
            juce::PNGImageFormat().writeImageToStream(image, out);
            // The stream dies with the lambda; what is returned is a copy of its bytes.
            return out.getMemoryBlock();
        }();
        ASSERT_TRUE(jSimpleArchiveCreate::writeArchive(shared.getChildFile("clones/Pack.sa").getFullPathName(),
                                                       { { "X.tq", block(cloneWith("name = Packed\ndevice = 0")) },
                                                         { "Y.sc", block(cloneWith("name = Packed rig\ndevice = 0")) },
                                                         { "tq.png", png } }));
    }
};
}   // namespace

TEST_F(CloneLibrary, AScanListsEveryCloneInItsOrderAndWritesTheCache)
{
    makeFolder();
    cloneLibrary library(shared);
    std::vector<cloneCacheContents> all;
    library.getClones(true, true, true, all, false);
    // RuzudErades first, then clones, each in "clones" before "clones_packed", then the packs;
    // "default.tq" at the top is the player's own and never listed
    juce::StringArray refs = references(all);
    // An index outside a StringArray yields an empty string, so a list that came back too short
    // fails the comparison here and does not crash.
    EXPECT_EQ(refs[0], "Rig.sc");
    EXPECT_TRUE(refs.contains("Amps\\A.tq"));
    EXPECT_TRUE(refs.contains("Sub\\default.tq"));
    EXPECT_FALSE(refs.contains("default.tq"));
    EXPECT_TRUE(refs.contains("..\\clones_packed\\House\\In.tq"));
    // indexOf gives -1 for a missing entry, which would satisfy this comparison for A.tq; the
    // contains checks above rule that out.
    EXPECT_GT(refs.indexOf("..\\clones_packed\\House\\In.tq"), refs.indexOf("Amps\\A.tq"));
    EXPECT_EQ(refs[refs.size() - 2], "Pack.sa@Y.sc");
    EXPECT_EQ(refs[refs.size() - 1], "Pack.sa@X.tq");

    cloneCacheContents e;
    ASSERT_TRUE(library.findClone("amps\\a.TQ", e));   // letter case ignored
    EXPECT_EQ(e.cName, "Blue Amp");
    EXPECT_EQ(e.cAmp, "Blue");
    EXPECT_EQ(e.cCab, "2x12");
    EXPECT_EQ(e.cType, "Clean");
    EXPECT_EQ(e.cSkin, "amp_skin_unknown.png");
    ASSERT_TRUE(library.findClone("Pedal.tq", e));
    EXPECT_EQ(e.iDeviceType, 2);   // a pedal whatever its device says
    EXPECT_EQ(e.cSkin, "stomp_skin_unknown.png");
    ASSERT_TRUE(library.findClone("Sub\\nameless.tq", e));
    EXPECT_EQ(e.cName, "nameless");
    EXPECT_EQ(e.iCabOptions, 3);
    ASSERT_TRUE(library.findClone("Pack.sa@X.tq", e));
    EXPECT_TRUE(e.bIsReadOnly);
    EXPECT_EQ(e.cSkin, "%REL%tq.png");
    ASSERT_TRUE(library.findClone("..\\clones_packed\\House\\In.tq", e));
    EXPECT_TRUE(e.bIsInhouseClone);
    // e still holds the house clone from the look-up before. The two -1 values show that a failed
    // look-up resets the entry and leaves no old values behind.
    EXPECT_FALSE(library.findClone("nothing.tq", e));
    EXPECT_EQ(e.iDeviceType, -1);
    EXPECT_EQ(e.iCabOptions, -1);

    // One row is one call, with the expected references separated by spaces. Rig.sc and X.tq also
    // have device 0, but the last row, amps with noPacks set, expects neither of them.
    const struct
    {
        bool amps, preamps, pedals, noPacks;
        const char* expect;
    } filters[] = {
        { false, false, true, false, "Pedal.tq" },
        { false, true, false, false, "Sub\\nameless.tq ..\\clones_packed\\House\\In.tq" },
        { true, false, false, true, "Amps\\A.tq Sub\\default.tq" },
    };
    for (const auto& f : filters)
    {
        std::vector<cloneCacheContents> list;
        library.getClones(f.amps, f.preamps, f.pedals, list, f.noPacks);
        auto got = references(list);
        got.sort(false);   // one folder's listing order is the platform's
        juce::StringArray expected;
        expected.addTokens(f.expect, " ", {});
        expected.sort(false);
        EXPECT_EQ(got, expected) << got.joinIntoString(" ");
    }

    // the cache holds every entry (the default one too) with its attributes in order
    const auto cache = juce::parseXML(shared.getChildFile("clones/cache.xml"));
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->getTagName(), "cache");
    // Nine entries: seven loose files plus X.tq and Y.sc from the pack. The picture tq.png makes
    // none.
    EXPECT_EQ(cache->getNumChildElements(), 9);
    const auto* first = cache->getChildElement(0);
    // XmlElement keeps attributes in the order of the file, so the joined string checks both which
    // names are there and how they are ordered. bIsInhouseClone is not among them, although the
    // look-up above returned it as set.
    juce::StringArray names;
    for (int i = 0; i < first->getNumAttributes(); ++i)
        names.add(first->getAttributeName(i));
    EXPECT_EQ(names.joinIntoString(" "),
              "iDeviceType iCabOptions cCompositedPath cName cAmp cSkin cCab cStomp cType "
              "iTime bIsReadOnly bIsRuzudErade");
    // the folder carries the cache's time, so an unchanged folder costs no scan
    const int scans = library.getScanCount();
    library.getClones(true, true, true, all, false);
    EXPECT_EQ(library.getScanCount(), scans);
}

TEST_F(CloneLibrary, LaterChangesOnDiskAreReconciledByTheirStamps)
{
    makeFolder();
    cloneLibrary library(shared);
    std::vector<cloneCacheContents> list;
    library.getClones(true, true, true, list, false);
    const auto before = references(list);
    // Taken after the first scan has read the whole folder, so the difference at the end counts
    // just the reads caused by the edits below.
    const int builds = library.getBuildCount();

    // added, removed and replaced (a newer file under the same name keeps its place)
    put("clones/New.tq", cloneWith("name = New\ndevice = 0"));
    shared.getChildFile("clones/Pedal.tq").deleteFile();
    const auto a = put("clones/Amps/A.tq", cloneWith("name = Blue Amp II\ndevice = 0"));
    // The rewrite follows the first write within moments and could carry nearly the same time. An
    // hour's shift makes the two stamps clearly different.
    a.setLastModificationTime(a.getLastModificationTime() + juce::RelativeTime::hours(1));
    // Comes after the edits, because adding or deleting a file directly in the clones folder sets
    // the folder's time again.
    touchClonesFolder();
    library.getClones(true, true, true, list, false);
    const auto after = references(list);
    EXPECT_TRUE(after.contains("New.tq"));
    EXPECT_FALSE(after.contains("Pedal.tq"));
    // Pedal.tq may have stood before A.tq, depending on the platform's listing, so it is taken out
    // of the old list before positions are compared. Equal positions also mean that New.tq was not
    // put in ahead of A.tq.
    auto kept = before;
    kept.removeString("Pedal.tq");
    EXPECT_EQ(after.indexOf("Amps\\A.tq"), kept.indexOf("Amps\\A.tq"));
    cloneCacheContents e;
    ASSERT_TRUE(library.findClone("Amps\\A.tq", e));
    EXPECT_EQ(e.cName, "Blue Amp II");
    EXPECT_EQ(library.getBuildCount() - builds, 2);   // only the new and the replaced clone were read

    // a second library on the same folder sees the first one's cache
    cloneLibrary other(shared);
    other.getClones(true, true, true, list, false);
    EXPECT_EQ(references(list), after);
}

TEST_F(CloneLibrary, ADamagedCacheIsRebuiltFromTheFolders)
{
    makeFolder();
    cloneLibrary library(shared);
    std::vector<cloneCacheContents> list;
    library.getClones(true, true, true, list, false);
    const auto listed = references(list);
    const auto cache = shared.getChildFile("clones/cache.xml");
    for (const char* damage : { "<cache><clone cCompositedPath=\"Amps\\A.tq\"", "\x01\x02 not xml" })
    {
        SCOPED_TRACE(damage);
        ASSERT_TRUE(cache.replaceWithText(damage));
        // Writing the file sets its time, so the shift has to come second. An unchanged folder
        // carries the cache's time; ten seconds of difference make the library look at the disk
        // again.
        cache.setLastModificationTime(cache.getLastModificationTime() + juce::RelativeTime::seconds(10));
        library.getClones(true, true, true, list, false);
        // Compares order as well as content, so a rebuild has to give the same sequence as the
        // very first scan.
        EXPECT_EQ(references(list), listed)
            << references(list).joinIntoString(" ") << " / " << listed.joinIntoString(" ");
        EXPECT_NE(juce::parseXML(cache), nullptr);   // written again
    }
    // foreign elements and attributes read; an entry without a reference goes at the next scan
    ASSERT_TRUE(
        cache.replaceWithText("<other><thing cCompositedPath=\"Amps\\A.tq\" extra=\"1\" iTime=\"0\"/>"
                              "<clone cName=\"ghost\"/></other>"));
    // A new library has no entries in memory, so what it knows beforehand can come from the cache
    // text alone.
    cloneLibrary fresh(shared);
    fresh.getClones(true, true, true, list, false);
    // The comparison below needs sorted copies, since the order is meant to differ: a scan without
    // a cache puts Rig.sc first, while here the cached A.tq leads.
    auto got = references(list), expected = listed;
    EXPECT_EQ(got[0], "Amps\\A.tq");   // the cached entry keeps its place, rebuilt for its new stamp
    got.sort(false);
    expected.sort(false);
    EXPECT_EQ(got, expected);
    // Looks at the library's stored entries and not at a listing, so a ghost entry that a listing
    // merely skipped would still be found.
    for (const auto& e : fresh.entriesForTests())
        EXPECT_TRUE(e.cCompositedPath.isNotEmpty());
}

TEST_F(CloneLibrary, ThumbnailsAreMadeOnceAndSkinsStayInTheirFolder)
{
    juce::Image skin(juce::Image::ARGB, 100, 50, true);
    skin.clear(skin.getBounds(), juce::Colours::red);
    const auto folder = shared.getChildFile("presets/customizations");
    folder.createDirectory();
    {
        // The inner block ends the stream's life, which flushes the picture to disk before the
        // library reads it.
        juce::FileOutputStream out(folder.getChildFile("red.png"));
        juce::PNGImageFormat().writeImageToStream(skin, out);
    }
    shared.getChildFile("secret.png").replaceWithText("x");
    put("clones/Red.tq", cloneWith("name = Red\nskin = red.png"));
    put("clones/Out.tq", cloneWith("name = Out\nskin = ../../secret.png"));
    cloneLibrary library(shared);
    cloneCacheContents red, out;
    // No getClones call came before, so the look-up has to load the folder by itself.
    ASSERT_TRUE(library.findClone("Red.tq", red));
    // The 100 x 50 skin is fitted into 40 x 40 with its proportions kept: the width sets the
    // factor 0.4, which gives 40 x 20.
    const auto small = library.getThumbnail(red, 40, 40);
    EXPECT_EQ(small.getWidth(), 40);
    EXPECT_EQ(small.getHeight(), 20);
    // A new fit into 80 x 80 would be 80 x 40, so a width of 40 shows that the first picture was
    // handed out again.
    const auto again = library.getThumbnail(red, 80, 80);
    EXPECT_EQ(again.getWidth(), 40);   // the first size asked for is kept
    ASSERT_TRUE(library.findClone("Out.tq", out));
    EXPECT_FALSE(library.getThumbnail(out, 40, 40).isValid());
}

TEST_F(CloneLibrary, InvalidateForgetsTheCacheAndTellsTheListener)
{
    struct listenerComponent : juce::Component
    {
        int commands = 0;
        // Counts command 1006 alone, so any other command sent to the component leaves the total
        // as it is.
        void handleCommandMessage(int id) override { commands += id == 1006 ? 1 : 0; }
    } window;
    makeFolder();
    cloneLibrary library(shared);
    // window is declared before library and so is destroyed after it; the address handed over
    // stays valid for the library's whole life.
    library.addListener(&window);
    std::vector<cloneCacheContents> list;
    library.getClones(true, true, true, list, false);
    const int scans = library.getScanCount();
    library.invalidate(true);
    EXPECT_FALSE(shared.getChildFile("clones/cache.xml").exists());
    // With true, the call returns false on an empty queue and does not wait. The loop therefore
    // ends when the command has been counted, when nothing is pending or after 100 messages, and a
    // lost notification fails the test without hanging it.
    for (int i = 0; i < 100 && window.commands == 0 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
    EXPECT_EQ(window.commands, 1);
    library.getClones(true, true, true, list, false);
    // No clone changed on disk, so the one extra scan is due to the invalidation.
    EXPECT_EQ(library.getScanCount(), scans + 1);
    EXPECT_TRUE(shared.getChildFile("clones/cache.xml").existsAsFile());
}
