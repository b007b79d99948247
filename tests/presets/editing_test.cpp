/*
 * Each test drives one jPresetManager, the fixture's `store`, on the folder `root` and then checks
 * it from three sides: what the store lists, what lies on disk, and which texts reached
 * messages(). Messages pile up during a test, so testAttention::clear() has to run before a step
 * whose exact messages are compared. Failures are provoked for real: by a factory bank, a second
 * store, a file size limit, a file or folder sitting at a needed path, and a killed child process.
 * The identifiers returned by createBank and addPreset double as folder names, which is how a test
 * gets from a store call to the files behind it.
 */
#include "tests/presets/store_fixture.h"
#include "common/archive/fileutil.h"
#include "common/engine/moduleCatalogue.h"

#include <csignal>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Creating, saving, renaming, copying, moving and deleting presets and banks, the
// refusals for factory banks, and two stores on one folder.
using namespace presettest;

// Lists are compared as whole arrays, so each expectation checks order as well as content. The
// bank order is followed from creation through move, rename and delete, and the closing check
// requires that none of these steps raised a message.
TEST_F(storeTest, NewBanksComeLastAndNewPresetsFirst)
{
    addFactoryBank();
    EXPECT_EQ(bankNames(), juce::StringArray("Factory"));
    const auto a = store->createBank("Empty bank");
    const auto b = store->createBank("Second");
    EXPECT_EQ(bankNames(), juce::StringArray("Factory", "Empty bank", "Second"));
    // Creating a bank must not write an order file while it has no presets.
    EXPECT_FALSE(root.getChildFile("presets").getChildFile(a).getChildFile("sort.txt").exists());

    const auto p1 = addPreset(a, "One");
    const auto p2 = addPreset(a, "Two");
    EXPECT_EQ(presetNames(a), juce::StringArray("Two", "One"));
    // saving over a preset keeps its place and drops its description and screenshot
    auto presets = store->getPresets(a);
    // Two went in front of One, so presets[1] is p1. The description is set here only so that its
    // absence after the later saves proves something.
    EXPECT_TRUE(store->setPresetDescription(presets[1], "clean and bright"));
    juce::Image shot(juce::Image::RGB, 40, 30, true);
    juce::MemoryBlock data("x", 1);
    // Real catalogue entries are used, and modules.txt must list them in exactly the order passed
    // to savePreset.
    const juce::StringArray installed(moduleCatalogue::getByIndex(0)->uuid, moduleCatalogue::getByIndex(1)->uuid);
    ASSERT_TRUE(store->savePreset(a, p1, "One again", data, shot, installed));
    const auto folder = root.getChildFile("presets").getChildFile(a).getChildFile(p1);
    EXPECT_TRUE(folder.getChildFile("screenshot.jpg").existsAsFile());
    EXPECT_EQ(readStoreLines(folder.getChildFile("modules.txt")), installed);
    // Index 1 is bank `a`, because the factory bank holds index 0. The width of 40 matches the
    // image passed to the save.
    EXPECT_EQ(store->getPresetScreenshot(store->getBanks()[1], p1).getWidth(), 40);
    // A null image and an empty module list are passed this time. The screenshot written by the
    // previous save must then disappear from disk, not linger beside the new data, while p1 stays
    // second.
    store->savePreset(a, p1, "One", data, {}, {});
    presets = store->getPresets(a);
    EXPECT_EQ(presetIds(a), juce::StringArray(p2, p1));
    EXPECT_EQ(store->getPresetDescription(presets[1]), "");
    EXPECT_FALSE(folder.getChildFile("screenshot.jpg").exists());
    EXPECT_TRUE(store->getPresetScreenshot(store->getBanks()[1], p1).isNull());

    // The first bank is placed in front of the second: Factory, Empty bank, Second becomes
    // Factory, Second, Empty bank. A bank moved onto itself stays put, unlike a preset, which goes
    // last in that case.
    store->moveBank(b, a);
    EXPECT_EQ(bankNames(), juce::StringArray("Factory", "Second", "Empty bank"));
    store->moveBank(b, b);
    EXPECT_EQ(bankNames(), juce::StringArray("Factory", "Second", "Empty bank"));

    // This snapshot is taken after the move, so banks[1] is `b`. Its location is used again after
    // the rename, so renaming must leave the bank reachable at the same location.
    auto banks = store->getBanks();
    store->renameBank(banks[1], "Renamed");
    EXPECT_EQ(store->getBankName(b), "Renamed");
    store->deletePreset(a, p2);
    EXPECT_EQ(presetIds(a), juce::StringArray(p1));
    store->deleteBank(banks[1].location, nullptr);
    EXPECT_EQ(bankNames(), juce::StringArray("Factory", "Empty bank"));
    EXPECT_TRUE(messages().isEmpty()) << messages().joinIntoString("\n");
}

// The expectations build on each other, since every step starts from the order the previous one
// left. Names repeat after a copy, so identifiers are what tell the copy from its source.
TEST_F(storeTest, PresetsAreCopiedAndMovedWithinAndBetweenBanks)
{
    const auto a = store->createBank("A"), b = store->createBank("B");
    const auto p1 = addPreset(a, "One"), p2 = addPreset(a, "Two"), p3 = addPreset(a, "Three");
    EXPECT_EQ(presetNames(a), juce::StringArray("Three", "Two", "One"));

    // a copy inside the bank has the same name, a new identifier and goes before the target
    store->copyOrMovePreset(a, p1, a, p3, false);
    EXPECT_EQ(presetNames(a), juce::StringArray("One", "Three", "Two", "One"));
    EXPECT_NE(presetIds(a)[0], p1);
    // moved onto itself it goes last
    store->copyOrMovePreset(a, p3, a, p3, true);
    // The order was copy, p3, p2, p1. With p3 taken out and put at the end it is copy, p2, p1, p3,
    // hence index 3.
    EXPECT_EQ(presetIds(a)[3], p3);
    // moved to another bank it gets a new identifier and leaves its bank
    store->copyOrMovePreset(a, p2, b, "last", true);
    // The target "last" matches no preset, as bank B is still empty; the move must succeed all the
    // same.
    EXPECT_EQ(presetNames(b), juce::StringArray("Two"));
    EXPECT_NE(presetIds(b)[0], p2);
    EXPECT_EQ(presetIds(a).indexOf(p2), -1);
    // copied to another bank it stays where it was
    store->copyOrMovePreset(a, p1, b, presetIds(b)[0], false);
    EXPECT_EQ(presetNames(b), juce::StringArray("One", "Two"));
    EXPECT_NE(presetIds(a).indexOf(p1), -1);
    EXPECT_TRUE(messages().isEmpty()) << messages().joinIntoString("\n");
}

// Every change of a factory bank (or of a bank nobody has) is refused with its
// text and writes nothing.
TEST_F(storeTest, FactoryBanksRefuseEveryChange)
{
    addFactoryBank();
    const auto user = store->createBank("User");
    const auto mine = addPreset(user, "Mine");
    // The factory entry is copied out of this snapshot, so the cases below keep working with the
    // same location and preset. The lookup relies on addFactoryBank providing an entry with the
    // identifier "Factory.sa" and at least one preset.
    auto banks = store->getBanks();
    auto factory =
        *std::find_if(banks.begin(), banks.end(), [](const bankinfo& b) { return b.getId() == "Factory.sa"; });
    const auto factoryPreset = factory.presets[0].id;
    // Compared again at the end, to show that none of the refused calls rewrote the packed file.
    const auto before = root.getChildFile("presets_packed/Factory.sa").getLastModificationTime();
    juce::MemoryBlock data("x", 1);

    // One forbidden call together with the one message it must produce. The actions capture the
    // test's locals by reference, so they may only run inside this test.
    struct refusal
    {
        std::function<void()> act;
        const char* text;
    };
    // Reading out of a factory bank is refused as well: copying from it with the move flag false
    // fails just like moving into it, and so do both exports. The unknown bank gets the same text
    // as the factory bank.
    const refusal cases[] = {
        { [&] { EXPECT_FALSE(store->savePreset("Factory.sa", "p", "n", data, {}, {})); }, presetTexts::saveRefused },
        { [&] { EXPECT_FALSE(store->savePreset("no such bank", "p", "n", data, {}, {})); }, presetTexts::saveRefused },
        { [&] { store->deletePreset("Factory.sa", factoryPreset); }, presetTexts::deletePresetRefused },
        { [&] { store->deleteBank(factory.location, nullptr); }, presetTexts::deleteBankRefused },
        { [&] { store->renameBank(factory, "Mine now"); }, presetTexts::renameRefused },
        { [&] { store->copyOrMovePreset("Factory.sa", factoryPreset, user, {}, false); },
          presetTexts::copyMoveRefused },
        { [&] { store->copyOrMovePreset(user, mine, "Factory.sa", {}, true); }, presetTexts::copyMoveRefused },
        { [&] { store->moveBank(user, "Factory.sa"); }, presetTexts::copyMoveRefused },
        { [&] {
             auto p = factory.presets[0];
             EXPECT_FALSE(store->setPresetName(p, "other"));
         },
          presetTexts::metaRefused },
        { [&] { store->exportBank("Factory.sa", root.getChildFile("f.dovbank.sa").getFullPathName()); },
          presetTexts::exportBankRefused },
        { [&] {
             store->exportPreset("Factory.sa", factoryPreset, root.getChildFile("p.dovpreset.sa").getFullPathName());
         },
          presetTexts::exportPresetRefused },
        { [&] { store->importPreset("Factory.sa", root.getChildFile("p.dovpreset.sa").getFullPathName()); },
          presetTexts::importPresetRefused },
    };
    // Clearing before each case makes the comparison strict: exactly one message, with no
    // remainder from the case before.
    for (const auto& c : cases)
    {
        testAttention::clear();
        c.act();
        EXPECT_EQ(messages(), juce::StringArray(c.text));
    }
    // the same name as before is no change and is not refused
    testAttention::clear();
    auto p = factory.presets[0];
    EXPECT_TRUE(store->setPresetName(p, p.getDisplayName()));
    EXPECT_TRUE(messages().isEmpty());

    EXPECT_EQ(root.getChildFile("presets_packed/Factory.sa").getLastModificationTime(), before);
    EXPECT_FALSE(root.getChildFile("presets/no such bank").exists());
    EXPECT_EQ(store->getBankName("Factory.sa"), "Factory");
    // One case asked to move this preset into the factory bank, so its presence shows that a
    // refused move does not remove the source.
    EXPECT_EQ(presetNames(user), juce::StringArray("Mine"));
    EXPECT_FALSE(root.getChildFile("f.dovbank.sa").exists());
}

// Two processes on one folder: each sees the other's new presets at its next
// lookup, and a bank deleted by one is refused by the other.
TEST_F(storeTest, TwoStoresInOneFolder)
{
    // Built before the bank exists, so everything it reports later must come from looking at the
    // folder again.
    jPresetManager other(root.getFullPathName());
    const auto bank = store->createBank("Shared");
    EXPECT_EQ(other.getBankName(bank), "Shared");
    // Asking now makes the second store see the bank while it is empty. The next lookup then
    // proves that it notices a preset added afterwards, not merely that it can read one on first
    // sight.
    EXPECT_TRUE(other.getPresets(bank).empty());
    const auto id = addPreset(bank, "From the first");
    EXPECT_EQ(other.getPresetName(bank, id), "From the first");

    juce::MemoryBlock data("x", 1);
    const auto second = makePresetIdentifier();
    ASSERT_TRUE(other.savePreset(bank, second, "From the second", data, {}, {}));
    EXPECT_EQ(presetNames(bank), juce::StringArray("From the second", "From the first"));

    // Shared is the only bank in the folder, so index 0 is safe to use here.
    other.deleteBank(other.getBanks()[0].location, nullptr);
    testAttention::clear();
    EXPECT_FALSE(store->savePreset(bank, makePresetIdentifier(), "Too late", data, {}, {}));
    EXPECT_EQ(messages(), juce::StringArray(presetTexts::saveRefused));
    // The refused save must not bring the deleted bank's folder back.
    EXPECT_FALSE(root.getChildFile("presets").getChildFile(bank).exists());
    EXPECT_TRUE(store->getBanks().empty());
}

TEST_F(storeTest, CustomizationPicturesAreStoredOnceByContent)
{
    juce::Image picture(juce::Image::ARGB, 1000, 500, true);
    picture.setPixelAt(3, 3, juce::Colours::red);
    const auto a = root.getChildFile("a.png"), b = root.getChildFile("b.png");
    {
        // The inner scope closes the stream, so the file is completely written before it is copied
        // below.
        juce::PNGImageFormat png;
        juce::FileOutputStream out(a);
        ASSERT_TRUE(png.writeImageToStream(picture, out));
    }
    ASSERT_TRUE(a.copyFileTo(b));
    const auto name = store->importCustomizationImage(a);
    // The stored name comes from the content: b.png is a byte copy of a.png under another name,
    // and importing it must return the same name and leave a single file in the folder.
    EXPECT_EQ(name.length(), 32);
    EXPECT_EQ(store->importCustomizationImage(b), name);
    EXPECT_EQ(root.getChildFile("presets/customizations").getNumberOfChildFiles(juce::File::findFiles), 1);
    EXPECT_EQ(store->importCustomizationImage(root.getChildFile("missing.png")), "");

    // Width and height are passed by reference and updated. The picture is 1000 by 500, so a width
    // of 750 gives a height of 750 * 500 / 1000 = 375, which replaces the requested 300.
    int w = 750, h = 300;
    auto found = store->findCustomizationImage(name, w, h);
    EXPECT_EQ(found.getWidth(), 750);
    EXPECT_EQ(found.getHeight(), 375);
    EXPECT_EQ(h, 375);
    // With -1 for both sides the picture comes back in its own size, and that size is written into
    // w and h.
    w = -1;
    h = -1;
    EXPECT_EQ(store->findCustomizationImage(name, w, h).getWidth(), 1000);
    EXPECT_EQ(w, 1000);
    // a double-size variant is preferred
    juce::Image big(juce::Image::ARGB, 2000, 1000, true);
    {
        juce::PNGImageFormat png;
        juce::FileOutputStream out(root.getChildFile("presets/customizations/GUIx2 " + name));
        ASSERT_TRUE(png.writeImageToStream(big, out));
    }
    // The call before overwrote both values, so they must be reset to ask for the natural size
    // again. A width of 2000 can only come from the larger file, since the plain one is 1000 wide.
    w = h = -1;
    EXPECT_EQ(store->findCustomizationImage(name, w, h).getWidth(), 2000);
    w = h = -1;
    EXPECT_TRUE(store->findCustomizationImage("../a.png", w, h).isNull());
    EXPECT_TRUE(store->findCustomizationImage("nothing", w, h).isNull());
}

namespace
{
// A full disk for this process: files grow to at most `bytes` (writes past it fail with EFBIG).
struct fullDisk
{
    rlimit old {};
    explicit fullDisk(rlim_t bytes)
    {
        // By default this signal ends the process when a write crosses the limit. Ignoring it
        // turns the crossing into an ordinary write error that the store can report.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        // Only the soft limit is lowered. The hard limit stays as it was, because an unprivileged
        // process could not raise it again in the destructor.
        const rlimit small { bytes, old.rlim_max };
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~fullDisk() { setrlimit(RLIMIT_FSIZE, &old); }
};
}   // namespace

TEST_F(storeTest, ASaveThatCannotBeWrittenFailsAndNamesTheFile)
{
    const auto a = store->createBank("A");
    const auto kept = addPreset(a, "Kept");
    const auto bankFolder = root.getChildFile("presets").getChildFile(a);
    const auto keptData = bankFolder.getChildFile(kept).getChildFile("preset.dat");
    juce::MemoryBlock before;
    ASSERT_TRUE(keptData.loadFileAsData(before));
    // At 4096 bytes the data cannot fit under the 1024 byte limit used below, so preset.dat is the
    // file that fails.
    const juce::MemoryBlock big(4096, true);
    juce::Image shot(juce::Image::RGB, 40, 30, true);
    const auto blocked = makePresetIdentifier();
    ASSERT_TRUE(bankFolder.getChildFile(blocked).replaceWithText("a file where the preset's folder goes"));
    ASSERT_TRUE(messages().isEmpty()) << messages().joinIntoString("\n");

    // `named` is the end of the path the message must carry. A limit of 0 means no limit in this
    // table, whereas fullDisk itself takes 0 as no room at all.
    struct row
    {
        const char* what;
        juce::String id;
        rlim_t limit;   // 0: no limit
        juce::String named;
    };
    const auto fresh = makePresetIdentifier();
    const row rows[] = {
        { "a new preset on a full disk", fresh, 1024, "/" + fresh + "/preset.dat" },
        { "an overwrite on a full disk", kept, 1024, "/" + kept + "/preset.dat" },
        { "a file where the folder should be", blocked, 0, "/" + blocked },
    };
    for (const auto& r : rows)
    {
        testAttention::clear();
        // Starts as true so that only the result of the save can make the check pass.
        bool saved = true;
        {
            // The limit applies to the whole process, so it is held just for the save and released
            // at the end of this scope, before the checks can print or write anything.
            std::unique_ptr<fullDisk> disk = r.limit > 0 ? std::make_unique<fullDisk>(r.limit) : nullptr;
            saved = store->savePreset(a, r.id, "Lost", big, shot, {});
        }
        EXPECT_FALSE(saved) << r.what;
        ASSERT_EQ(messages().size(), 1) << r.what;
        EXPECT_TRUE(messages()[0].startsWith(presetTexts::saveFailed)) << messages()[0];
        EXPECT_TRUE(messages()[0].endsWith(r.named)) << r.what << ": " << messages()[0];
        // The overwrite row tries to rename the preset to "Lost", so this also shows that a failed
        // overwrite keeps the old name.
        EXPECT_EQ(presetNames(a), juce::StringArray("Kept")) << r.what << ": nothing half-written is listed";
    }
    EXPECT_FALSE(bankFolder.getChildFile(fresh).exists()) << "the new preset's folder is not left behind";
    juce::MemoryBlock after;
    ASSERT_TRUE(keptData.loadFileAsData(after));
    EXPECT_EQ(after, before) << "the overwritten preset keeps its data";

    // a new bank on a full disk
    testAttention::clear();
    juce::String id = "not called";
    {
        // With a limit of zero not even the first byte of a file can be written, so the bank's
        // meta.vt fails and the bank must not be listed.
        fullDisk disk(0);
        id = store->createBank("Never");
    }
    EXPECT_TRUE(id.isEmpty());
    EXPECT_EQ(bankNames(), juce::StringArray("A"));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(presetTexts::bankFailed)) << messages()[0];
    EXPECT_TRUE(messages()[0].endsWith("meta.vt")) << messages()[0];

    // with room again the same save goes through
    testAttention::clear();
    // Reuses the identifier whose save failed first, so the failed attempt must leave nothing that
    // blocks a later one.
    EXPECT_TRUE(store->savePreset(a, fresh, "Saved", big, shot, {}));
    EXPECT_TRUE(messages().isEmpty()) << messages().joinIntoString("\n");
}

TEST_F(storeTest, TheStoresOwnListsThatCannotBeWrittenAreToldOncePerFile)
{
    const auto a = store->createBank("A");
    const auto bankList = root.getChildFile("presets").getChildFile(a).getChildFile("modules.txt");
    // a folder where the bank's module list goes: every rewrite of it fails
    ASSERT_TRUE(bankList.deleteFile());
    ASSERT_TRUE(bankList.createDirectory().wasOk());
    testAttention::clear();
    const juce::MemoryBlock data("preset data", 11);
    // The bank's module list is secondary to the preset: failing to rewrite it raises a message
    // but does not turn the save into a failure.
    EXPECT_TRUE(store->savePreset(a, makePresetIdentifier(), "One", data, {}, {})) << "the preset itself is saved";
    EXPECT_TRUE(store->savePreset(a, makePresetIdentifier(), "Two", data, {}, {}));
    EXPECT_EQ(presetNames(a), juce::StringArray("Two", "One"));
    // Two saves hit the same unwritable file, yet only the first may report it.
    ASSERT_EQ(messages().size(), 1) << messages().joinIntoString("\n");
    EXPECT_EQ(messages()[0], presetTexts::writeFailed + bankList.getFullPathName());
}

namespace
{
// Every name below the folder that starts with a dot: a writer's temporary file or folder.
juce::StringArray hiddenBelow(const juce::File& folder)
{
    // Paths are kept relative to the folder so that a failing check prints where each leftover
    // lies. The search goes into subfolders but does not follow links.
    juce::StringArray found;
    for (const auto& f :
         folder.findChildFiles(juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
        if (f.getFileName().startsWithChar('.'))
            found.add(f.getRelativePathFrom(folder));
    return found;
}
}   // namespace

// A save killed at any moment (kill -9 from outside, in a child process saving over and over)
// leaves one whole preset: the name, data and module list of one save, never a mix; the next
// store's start removes what the killed writer left behind.
TEST_F(storeTest, AKilledSaveLeavesOneWholePresetAndNoTemporaryFiles)
{
    const auto bank = store->createBank("Saves");
    const auto id = makePresetIdentifier();
    const auto m0 = moduleCatalogue::getByIndex(0)->uuid, m1 = moduleCatalogue::getByIndex(1)->uuid;
    // save n: name, data and module list all tell n
    auto modulesOf = [&](int n) { return n % 2 == 0 ? juce::StringArray(m0) : juce::StringArray(m0, m1); };
    // The data starts with n, followed by 2000 to 6999 dashes. For n = 100003 that is 2003 dashes,
    // and since n is odd the module list has two entries. The varying length makes successive
    // saves differ in size too.
    auto save = [&](jPresetManager& s, int n) {
        const auto text = juce::String(n) + juce::String::repeatedString("-", 2000 + n % 5000);
        return s.savePreset(bank, id, "save " + juce::String(n), juce::MemoryBlock(text.toRawUTF8(), text.length()), {},
                            modulesOf(n));
    };
    // Guarantees one complete preset before the first kill, even if a child dies before finishing
    // any save.
    ASSERT_TRUE(save(*store, 0));
    const auto bankFolder = root.getChildFile("presets").getChildFile(bank);
    // The fixed seed repeats the same sequence of delays, each from 500 to 20499 microseconds,
    // though where a kill lands still depends on scheduling.
    std::mt19937 random(7);
    int killedWithLeftovers = 0;
    for (int round = 0; round < 60; ++round)
    {
        SCOPED_TRACE("round " + juce::String(round));
        // Each round numbers its saves from its own start, so round 3 begins at 300001 and its
        // saves are not confused with those of earlier rounds.
        const int first = round * 100000;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child opens its own store and loops without end, so it never returns into the test
        // framework; only the kill stops it.
        if (child == 0)
        {
            jPresetManager writer(root.getFullPathName());
            for (int n = first + 1;; ++n)
                save(writer, n);
        }
        ::usleep(static_cast<useconds_t>(500 + random() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure the writer is gone before the folder is examined. The status check
        // then confirms that it died from a signal and did not exit by itself.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        if (! hiddenBelow(bankFolder).isEmpty())
            ++killedWithLeftovers;
        // the next start comes later: what was left is no longer being written
        for (const auto& f :
             bankFolder.findChildFiles(juce::File::findFilesAndDirectories, true, ".*", juce::File::FollowSymlinks::no))
            f.setLastModificationTime(juce::Time::getCurrentTime() - juce::RelativeTime::hours(1.0));

        // Constructing a store is what triggers the cleanup, so a new one is needed in every
        // round.
        jPresetManager next(root.getFullPathName());
        const auto presets = next.getPresets(bank);
        ASSERT_EQ(presets.size(), 1u);
        ASSERT_EQ(presets[0].id, id);
        juce::MemoryBlock data;
        ASSERT_EQ(next.loadPresetData(bank, id, data), id);
        // The number is read back from the data, and the name and module list must match it. It
        // may belong to an earlier round if the child was killed before completing a save; what
        // matters is that all three agree.
        const int n = data.toString().upToFirstOccurrenceOf("-", false, false).getIntValue();
        EXPECT_EQ(presets[0].getDisplayName(), "save " + juce::String(n));
        EXPECT_EQ(readStoreLines(bankFolder.getChildFile(id).getChildFile("modules.txt")), modulesOf(n));
        EXPECT_TRUE(hiddenBelow(bankFolder).isEmpty()) << hiddenBelow(bankFolder).joinIntoString(", ");
    }
    // the kills did land inside saves (a regression guard on the timing, not a goal)
    EXPECT_GT(killedWithLeftovers, 0);
}
