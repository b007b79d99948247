// The analysis cache: a request the helper answered before is answered from disk, bit for
// bit, without the helper; a damaged or foreign entry is never trusted.
#include "bridgefixture.h"
#include "common/spice/bridge/analysiscache.h"
#include "common/spice/bridge/shippedanalyses.h"
#include <sys/stat.h>
#include <unistd.h>
#include <functional>

namespace
{
// One request of each record kind the bridge hands over.
struct request
{
    const char* what;
    std::function<int(analysiscache::records&)> run;
};

struct allRecords
{
    spiceprobes probes;
    spicepolezero poleZero;
    spicesweep sweep;
    spiceoutz outz;
    spiceoperatingpoint opList;
    spicephasersweep phaser;
    analysiscache::records pointers() { return { &probes, &poleZero, &sweep, &outz, &opList, &phaser }; }
};

juce::StringArray lines(std::initializer_list<const char*> l)
{
    juce::StringArray a;
    for (const char* s : l)
        a.add(s);
    return a;
}

const spicenodealiases leadLagAliases { { "OutB", "vout2" } };

const request requests[] = {
    { "pole-zero with probes",
      [](analysiscache::records& r) {
          for (int i = 0; i < SPICE_PATH_COUNT; ++i)
              r.probes->paths[i].wanted = r.poleZero->paths[i].wanted = true;
          return runPoleZeroNetlist(lines({ "* lead_lag", "VA InA 0 DC 0 AC 1", "R4 InA vout2 1k", "R5 vout2 nz 2k",
                                            "C3 nz 0 100n", ".ac lin 3 250 750", ".pz 0 0 0 0 vol pz" }),
                                    "InA", *r.probes, *r.poleZero, leadLagAliases);
      } },
    { "transfer curve",
      [](analysiscache::records& r) {
          r.sweep->mode = 3;
          r.sweep->start = -9;
          r.sweep->stop = 9;
          r.sweep->slopeFactor = 0.3;
          r.sweep->steps = 100;
          r.sweep->maxPoints = 256;
          return runDcSweepNetlist(lines({ "* clipper", "VDCINPUT dcinput 0 0", "R1 dcinput OutA 1k", "D1 OutA 0 DMOD",
                                           "D2 0 OutA DMOD", ".model DMOD D(IS=1e-14)", ".dc VDCINPUT 0 1 0.1" }),
                                   *r.sweep, {});
      } },
    { "operating point",
      [](analysiscache::records& r) {
          return runOperatingPointNetlist(lines({ "* divider", "V1 top 0 DC 9", "R1 top mid 10k", "R2 mid 0 4.7k",
                                                  "D1 mid 0 DMOD", ".model DMOD D(IS=1e-14)", ".op" }),
                                          *r.opList, {});
      } },
    { "output impedance",
      [](analysiscache::records& r) {
          r.outz->frequency = 1000;
          return runOutzNetlist(lines({ "* src", "V1 src 0 DC 5 AC 1", "RS src OutA 10k", "RB OutA 0 1meg",
                                        ".ac lin 3 250 750", "Rout_OUTZ 0 OutA 100meg" }),
                                *r.outz, {});
      } },
    { "phaser sweep",
      [](analysiscache::records& r) {
          r.phaser->steps = 12;
          r.phaser->taper = 1.0;
          return runPhaserNetlist(lines({ "* allpass", "VA InA 0 AC 1", "RALLPASSVARIABLE InA na 100k", "C1 na 0 10n",
                                          "E1 OutA m na 0 2", "E2 m 0 InA 0 -1", ".pz 0 0 0 0 vol pz" }),
                                  *r.phaser, {});
      } },
};

// The records as bytes (the cache's own layout is bit-exact for doubles): equal bytes,
// equal results.
juce::MemoryBlock bytesOf(allRecords& r)
{
    auto p = r.pointers();
    return analysiscache::keyOf("", {}, {}, p, nullptr);
}

juce::Array<juce::File> entries(const juce::File& folder)
{
    return folder.findChildFiles(juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
}

// The key of deck `i` asking for the records of `r`: one entry of the folder bound tests.
juce::MemoryBlock keyFor(int i, spiceoutz& r)
{
    analysiscache::records given;
    given.outz = &r;
    return analysiscache::keyOf("test", { "* deck " + std::to_string(i) }, {}, given, nullptr);
}

// Deck `i`'s entry (an impedance of `ohms`) written straight to the cache, no simulator, within
// the folder's bounds: the entry's file, or no file where the write failed.
juce::File writeDeck(const juce::File& folder, int i, double ohms, int maxEntries,
                     juce::int64 maxBytes = analysiscache::defaultMaxBytes)
{
    spiceoutz r;
    r.frequency = 1000;
    const auto key = keyFor(i, r);
    r.resistance = ohms;
    analysiscache::records results;
    results.outz = &r;
    if (! analysiscache::write(folder, key, results, maxEntries, maxBytes))
        return {};
    return analysiscache::entryFile(folder, key);
}

class AnalysisCacheTest : public SpiceBridgeTest
{
protected:
    void SetUp() override
    {
        SpiceBridgeTest::SetUp();
        folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("tw_analysis_cache_" + juce::String::toHexString(juce::Random().nextInt64()));
        setAnalysisCacheFolder(folder.getFullPathName());
        setShippedAnalysisFolder({});
    }
    void TearDown() override
    {
        setAnalysisCacheFolder({});
        folder.deleteRecursively();
        SpiceBridgeTest::TearDown();
    }

    // Runs the request on fresh records: its result code, the records' bytes, and whether
    // the cache answered it.
    struct outcome
    {
        int code = -1;
        juce::MemoryBlock bytes;
        bool fromCache = false;
        bool simulated = false;
    };
    outcome run(const request& q)
    {
        allRecords r;
        auto p = r.pointers();
        const auto before = getSimulatorStats();
        // Only the records the variant hands over are filled; the others stay default.
        outcome o;
        o.code = q.run(p);
        const auto after = getSimulatorStats();
        o.bytes = bytesOf(r);
        o.fromCache = after.cachedRuns == before.cachedRuns + 1;
        o.simulated = after.runs == before.runs + 1 && after.cachedRuns == before.cachedRuns;
        return o;
    }

    juce::File folder;
};
}   // namespace

TEST_F(AnalysisCacheTest, ASecondRunIsAnsweredBitForBitWithoutTheHelper)
{
    std::vector<outcome> first;
    for (const auto& q : requests)
    {
        first.push_back(run(q));
        ASSERT_EQ(first.back().code, 0) << q.what << ": " << getSimulatorStats().lastProblem;
        EXPECT_TRUE(first.back().simulated) << q.what;
    }
    EXPECT_EQ(entries(folder).size(), static_cast<int>(std::size(requests)));

    // No helper runs now, and none may start.
    shutdownSimulator();
    const int startsBefore = getSimulatorStats().helperStarts;
    for (size_t i = 0; i < std::size(requests); ++i)
    {
        const auto again = run(requests[i]);
        EXPECT_EQ(again.code, 0) << requests[i].what;
        EXPECT_TRUE(again.fromCache) << requests[i].what;
        EXPECT_EQ(again.bytes, first[i].bytes) << requests[i].what;
    }
    EXPECT_EQ(getSimulatorStats().helperStarts, startsBefore);

    // Another request (one value of the deck changed) is not answered by these entries.
    allRecords r;
    r.outz.frequency = 1000;
    ASSERT_EQ(runOutzNetlist(lines({ "* src", "V1 src 0 DC 5 AC 1", "RS src OutA 22k", "RB OutA 0 1meg",
                                     ".ac lin 3 250 750", "Rout_OUTZ 0 OutA 100meg" }),
                             r.outz, {}),
              0);
    EXPECT_NEAR(r.outz.resistance, 22e3 * 1e6 / (22e3 + 1e6), 0.005 * 22e3);
    EXPECT_EQ(getSimulatorStats().helperStarts, startsBefore + 1);
}

TEST_F(AnalysisCacheTest, AFailedRunIsNotKept)
{
    spiceoperatingpoint op;
    // A device the simulator does not know: the deck does not load.
    EXPECT_NE(runOperatingPointNetlist(lines({ "* broken", "V1 a 0 DC 1", "Q1 a b c NOMODEL", ".op" }), op, {}), 0);
    EXPECT_TRUE(entries(folder).isEmpty());
}

TEST_F(AnalysisCacheTest, ADamagedOrForeignEntryIsRecomputed)
{
    const request& q = requests[0];       // pole-zero with probes
    const request& other = requests[3];   // output impedance
    const auto original = run(q);
    ASSERT_EQ(original.code, 0) << getSimulatorStats().lastProblem;
    auto files = entries(folder);
    ASSERT_EQ(files.size(), 1);
    const juce::File entry = files[0];
    juce::MemoryBlock good;
    ASSERT_TRUE(entry.loadFileAsData(good));
    ASSERT_EQ(run(other).code, 0);
    files = entries(folder);
    ASSERT_EQ(files.size(), 2);
    const juce::File foreign = files[0] == entry ? files[1] : files[0];
    juce::MemoryBlock foreignBytes;
    ASSERT_TRUE(foreign.loadFileAsData(foreignBytes));

    const auto flipped = [&] {
        juce::MemoryBlock b = good;
        static_cast<char*>(b.getData())[b.getSize() / 2] ^= 0x10;
        return b;
    }();
    const auto truncated = juce::MemoryBlock(good.getData(), good.getSize() - 9);
    struct damage
    {
        const char* what;
        juce::MemoryBlock bytes;
    } damages[] = {
        { "a flipped bit", flipped },
        { "cut short", truncated },
        { "empty", {} },
        { "text", juce::MemoryBlock("not an entry", 12) },
        { "another request's entry", foreignBytes },
    };
    for (const auto& d : damages)
    {
        ASSERT_TRUE(entry.replaceWithData(d.bytes.getData(), d.bytes.getSize()) || d.bytes.isEmpty()) << d.what;
        if (d.bytes.isEmpty())
        {
            ASSERT_TRUE(entry.create() && entry.getSize() == 0) << d.what;
        }
        const auto redone = run(q);
        EXPECT_EQ(redone.code, 0) << d.what;
        EXPECT_TRUE(redone.simulated) << d.what;
        EXPECT_EQ(redone.bytes, original.bytes) << d.what;
        // Written again whole: the next run reads it.
        const auto next = run(q);
        EXPECT_TRUE(next.fromCache) << d.what;
        EXPECT_EQ(next.bytes, original.bytes) << d.what;
    }
}

TEST_F(AnalysisCacheTest, AnEntryIsReplacedByRenameNotWrittenInPlace)
{
    const request& q = requests[1];
    ASSERT_EQ(run(q).code, 0) << getSimulatorStats().lastProblem;
    auto files = entries(folder);
    ASSERT_EQ(files.size(), 1);
    const juce::File entry = files[0];
    // Damaged in place; a second name for the same file keeps what a writer in place
    // would overwrite.
    juce::MemoryBlock damaged;
    ASSERT_TRUE(entry.loadFileAsData(damaged));
    static_cast<char*>(damaged.getData())[damaged.getSize() / 3] ^= 0x40;
    {
        juce::FileOutputStream out(entry);
        ASSERT_TRUE(out.openedOk());
        out.setPosition(0);
        out.truncate();
        out.write(damaged.getData(), damaged.getSize());
    }
    const juce::File link = folder.getChildFile("second name");
    ASSERT_EQ(::link(entry.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    const auto redone = run(q);
    ASSERT_TRUE(redone.simulated);
    juce::MemoryBlock kept;
    ASSERT_TRUE(link.loadFileAsData(kept));
    EXPECT_EQ(kept, damaged);   // the old file was not written into
    struct stat a
    {
    }, b {};
    ASSERT_EQ(::stat(entry.getFullPathName().toRawUTF8(), &a), 0);
    ASSERT_EQ(::stat(link.getFullPathName().toRawUTF8(), &b), 0);
    EXPECT_NE(a.st_ino, b.st_ino);
    EXPECT_TRUE(run(q).fromCache);
    // Nothing else is left in the folder: no temporary file survives the write.
    EXPECT_EQ(entries(folder).size(), 2);
}

TEST_F(AnalysisCacheTest, TheFolderKeepsTheEntriesUsedLastWithinItsBound)
{
    // Six requests written straight to the cache (no simulator), the folder bound at four.
    std::vector<juce::File> files;
    for (int i = 0; i < 4; ++i)
    {
        files.push_back(writeDeck(folder, i, 100.0 * i, 4));
        ASSERT_NE(files.back(), juce::File());
        // Written an hour apart, the first oldest.
        files.back().setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::hours(10 - i));
    }
    ASSERT_EQ(entries(folder).size(), 4);
    {
        // The oldest is read again: it counts as used now.
        spiceoutz r;
        r.frequency = 1000;
        analysiscache::records out;
        out.outz = &r;
        ASSERT_TRUE(analysiscache::read(folder, keyFor(0, r), out));
        EXPECT_EQ(r.resistance, 0.0);
    }
    const auto fifth = writeDeck(folder, 4, 0.0, 4);
    ASSERT_NE(fifth, juce::File());
    // Five over a bound of four: down to three, the new one, the one read and the newest other.
    EXPECT_EQ(entries(folder).size(), 3);
    EXPECT_TRUE(fifth.existsAsFile());
    EXPECT_TRUE(files[0].existsAsFile());
    EXPECT_TRUE(files[3].existsAsFile());
    EXPECT_FALSE(files[1].existsAsFile());
    EXPECT_FALSE(files[2].existsAsFile());
}

// Large entries are bounded by their bytes as well: past the folder's byte bound the entries
// used last are kept, down to three quarters of it.
TEST_F(AnalysisCacheTest, TheFolderKeepsTheEntriesUsedLastWithinItsByteBound)
{
    std::vector<juce::File> files;
    juce::int64 bound = 0;
    for (int i = 0; i < 6; ++i)
    {
        if (i == 0)
        {
            files.push_back(writeDeck(folder, i, 10.0 * i, 1000));
            ASSERT_NE(files.back(), juce::File());
            // the bound: four and a half entries of this size (every entry here is as long)
            bound = files.back().getSize() * 9 / 2;
            ASSERT_GT(bound, 0);
        }
        else
        {
            files.push_back(writeDeck(folder, i, 10.0 * i, 1000, bound));
            ASSERT_NE(files.back(), juce::File());
        }
        files.back().setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::hours(10 - i));
        if (i < 4)
        {
            EXPECT_EQ(entries(folder).size(), i + 1) << "within the bound after " << i + 1;
        }
    }
    // the fifth went past four and a half: down to three (three quarters of the bound), the
    // newest ones; the sixth fits beside them
    EXPECT_EQ(entries(folder).size(), 4);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(files[(size_t) i].existsAsFile(), i >= 2) << i;
}

namespace
{
// The build's own entries in a folder of their own, written the way the build step writes them.
class ShippedAnalysisTest : public AnalysisCacheTest
{
protected:
    void SetUp() override
    {
        AnalysisCacheTest::SetUp();
        shipped = folder.getSiblingFile(folder.getFileName() + "_shipped");
        setShippedAnalysisFolder(shipped.getFullPathName());
    }
    void TearDown() override
    {
        setShippedAnalysisWriting(false);
        setShippedAnalysisFolder({});
        ::chmod(shipped.getFullPathName().toRawUTF8(), 0755);
        shipped.deleteRecursively();
        AnalysisCacheTest::TearDown();
    }
    // Every request analysed once into the shipped folder: their records' bytes.
    std::vector<juce::MemoryBlock> ship()
    {
        setShippedAnalysisWriting(true);
        std::vector<juce::MemoryBlock> made;
        for (const auto& q : requests)
        {
            const auto o = run(q);
            EXPECT_EQ(o.code, 0) << q.what << ": " << getSimulatorStats().lastProblem;
            EXPECT_TRUE(o.simulated) << q.what;
            made.push_back(o.bytes);
        }
        setShippedAnalysisWriting(false);
        return made;
    }
    juce::File shipped;
};
}   // namespace

TEST_F(ShippedAnalysisTest, AShippedEntryAnswersTheFirstRunWithoutTheSimulator)
{
    const auto made = ship();
    EXPECT_EQ(entries(shipped).size(), static_cast<int>(std::size(requests)));
    EXPECT_TRUE(entries(folder).isEmpty());   // the user's cache is not where they go
    // Read-only, as installed: nothing is written into it, not even a time of use.
    std::vector<juce::Time> times;
    for (const auto& f : entries(shipped))
        times.push_back(f.getLastModificationTime());
    ASSERT_EQ(::chmod(shipped.getFullPathName().toRawUTF8(), 0555), 0);

    shutdownSimulator();
    const auto before = getSimulatorStats();
    const auto shippedBefore = getShippedAnalysisStats();
    for (size_t i = 0; i < std::size(requests); ++i)
    {
        const auto first = run(requests[i]);
        EXPECT_EQ(first.code, 0) << requests[i].what;
        EXPECT_TRUE(first.fromCache) << requests[i].what;
        EXPECT_EQ(first.bytes, made[i]) << requests[i].what;
    }
    EXPECT_EQ(getSimulatorStats().helperStarts, before.helperStarts);
    EXPECT_EQ(getShippedAnalysisStats().used, shippedBefore.used + static_cast<int>(std::size(requests)));
    EXPECT_EQ(getShippedAnalysisStats().refused, shippedBefore.refused);
    const auto after = entries(shipped);
    ASSERT_EQ(after.size(), static_cast<int>(times.size()));
    for (int i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].getLastModificationTime(), times[(size_t) i]);
}

TEST_F(ShippedAnalysisTest, ADamagedOrStaleShippedEntryIsRefusedAndAnalysed)
{
    const request& q = requests[0];
    const auto made = ship();
    // Find the pole-zero request's entry: the one whose removal makes that request simulate.
    juce::File target;
    juce::MemoryBlock good;
    for (const auto& f : entries(shipped))
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE(f.loadFileAsData(bytes));
        ASSERT_TRUE(f.moveFileTo(f.withFileExtension("away")));
        const bool simulated = run(q).simulated;
        folder.deleteRecursively();   // what that run kept in the user's cache
        ASSERT_TRUE(f.withFileExtension("away").moveFileTo(f));
        if (simulated)
        {
            target = f;
            good = bytes;
        }
    }
    ASSERT_NE(target, juce::File());
    // Another request's entry under this one's name: what a stale build's file is (its key differs).
    juce::MemoryBlock stale;
    for (const auto& f : entries(shipped))
        if (f != target && stale.isEmpty())
        {
            ASSERT_TRUE(f.loadFileAsData(stale));
        }

    juce::MemoryBlock flipped = good;
    static_cast<char*>(flipped.getData())[flipped.getSize() / 2] ^= 0x10;
    struct damage
    {
        const char* what;
        juce::MemoryBlock bytes;
        const char* reason;
    } damages[] = {
        { "a flipped bit", flipped, "checksum" },
        { "cut short", juce::MemoryBlock(good.getData(), good.getSize() - 9), "checksum" },
        { "text", juce::MemoryBlock("not an entry", 12), "checksum" },
        { "another build's or request's entry", stale, "stale" },
    };
    for (const auto& d : damages)
    {
        ASSERT_TRUE(target.replaceWithData(d.bytes.getData(), d.bytes.getSize())) << d.what;
        const int refusedBefore = getShippedAnalysisStats().refused;
        const auto redone = run(q);
        EXPECT_EQ(redone.code, 0) << d.what;
        EXPECT_TRUE(redone.simulated) << d.what;
        EXPECT_EQ(redone.bytes, made[0]) << d.what;
        const auto stats = getShippedAnalysisStats();
        EXPECT_EQ(stats.refused, refusedBefore + 1) << d.what;
        EXPECT_TRUE(stats.lastRefusal.contains(target.getFileName())) << stats.lastRefusal;
        EXPECT_TRUE(stats.lastRefusal.contains(d.reason)) << stats.lastRefusal;
        // The shipped file is left as it is; the user's cache answers the next run.
        juce::MemoryBlock now;
        ASSERT_TRUE(target.loadFileAsData(now));
        EXPECT_EQ(now, d.bytes) << d.what;
        EXPECT_TRUE(run(q).fromCache) << d.what;
        folder.deleteRecursively();
    }
}

TEST_F(ShippedAnalysisTest, TrimmingTheUsersCacheLeavesTheShippedEntries)
{
    ship();
    const auto kept = entries(shipped);
    ASSERT_FALSE(kept.isEmpty());
    // The user's cache past its bound, its entries far older than the shipped ones.
    for (int i = 0; i < 8; ++i)
    {
        ASSERT_NE(writeDeck(folder, i, 10.0 * i, 4), juce::File());
        for (const auto& f : entries(folder))
            f.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::hours(100));
    }
    EXPECT_LE(entries(folder).size(), 4);
    for (const auto& f : kept)
        EXPECT_TRUE(f.existsAsFile()) << f.getFullPathName();
}
