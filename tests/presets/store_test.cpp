/*
 * Exercises the preset store against bank folders written by hand or a copy of the factory
 * archive, and checks both what it lists and what it writes back to disk. writeTree and handBank
 * lay out the files under the fixture's root, then the store scans them when a test asks for banks
 * or presets. Tests that change files after a scan call invalidate or refresh before asking again.
 * Order files and module lists are read back with readStoreLines, which keeps the empty entry
 * after a final line break.
 */
#include "tests/presets/store_fixture.h"
#include "common/archive/fileutil.h"
#include "common/archive/attention.h"
#include "common/archive/jSimpleArchive.h"
#include "common/engine/moduleCatalogue.h"
#include "common/presets/browser/presetbrowser.h"

// The scan, the order files and the lookups of the preset store.
using namespace presettest;

namespace
{
// The ASSERT needs a void function, and on failure it leaves just this helper: the calling test
// runs on.
void writeTree(const juce::File& f, const juce::ValueTree& t)
{
    juce::MemoryOutputStream out;
    t.writeToStream(out);
    ASSERT_TRUE(replaceFileWithData(f, out.getData(), out.getDataSize()));
}

// A bank folder written by hand: meta data, a module list and preset folders.
juce::File handBank(const juce::File& presets, const juce::String& id, const juce::String& name,
                    const juce::String& modules, const juce::StringArray& presetIds)
{
    const auto folder = presets.getChildFile(id);
    folder.createDirectory();
    // The tree's type matters as well as its name property: the same file with type "preset" hides
    // the bank.
    juce::ValueTree meta("bank");
    meta.setProperty("name", name, nullptr);
    writeTree(folder.getChildFile("meta.vt"), meta);
    replaceFileWithText(folder.getChildFile("modules.txt"), modules);
    // Preset "p1" gets the display name "name of p1" and an empty module list, so it needs no
    // module unless a test overwrites that list. No order file is written; the store makes it.
    for (const auto& p : presetIds)
    {
        folder.getChildFile(p).createDirectory();
        juce::ValueTree pm("preset");
        pm.setProperty("name", "name of " + p, nullptr);
        writeTree(folder.getChildFile(p).getChildFile("meta.vt"), pm);
        replaceFileWithText(folder.getChildFile(p).getChildFile("modules.txt"), {});
    }
    return folder;
}
}   // namespace

TEST_F(storeTest, TheFactoryBankIsListedWithEveryPresetInItsOrder)
{
    addFactoryBank();
    jSimpleArchive archive(factoryArchive().getFullPathName());
    const auto order = splitStoreLines(archive.loadText("Q6_sort.txt"));
    const auto banks = store->getBanks();
    // An ASSERT, because the lines below index banks[0].
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_EQ(banks[0].getId(), "Factory.sa");
    EXPECT_TRUE(banks[0].isPacked);
    // The bank identifier is matched without regard to case, and the display name comes without
    // the extension.
    EXPECT_EQ(store->getBankName("factory.SA"), "Factory");
    ASSERT_GE(banks[0].presets.size(), 30u);
    for (size_t i = 0; i < banks[0].presets.size(); ++i)
    {
        // The loop runs over the presets, not the lines, as the order text may end in an empty
        // line. Should there be fewer lines than presets, StringArray yields an empty string for
        // the index and the comparison fails.
        EXPECT_EQ(banks[0].presets[i].id, order[(int) i]);
        EXPECT_TRUE(banks[0].presets[i].readOnly);
        EXPECT_TRUE(banks[0].presets[i].getDisplayName().isNotEmpty());
    }
    const auto first = banks[0].presets.front().id, last = banks[0].presets.back().id;
    juce::MemoryBlock data;
    // An empty preset identifier asks for the bank's first preset, and the identifier actually
    // loaded is returned.
    EXPECT_EQ(store->loadPresetData("Factory.sa", {}, data), first);
    EXPECT_GT(data.getSize(), 156u);
    EXPECT_EQ(store->getPresetIdRelative("Factory.sa", first, 1), banks[0].presets[1].id);
    EXPECT_EQ(store->getPresetIdRelative("Factory.sa", last, 1), "");   // no wrap-around
    EXPECT_EQ(store->getPresetIdRelative("Factory.sa", first, -1), "");
    EXPECT_EQ(store->getPresetIdAt("Factory.sa", 2), banks[0].presets[2].id);
    EXPECT_EQ(store->getPresetIdAt("Factory.sa", -1), "");
    // An unknown bank gives an empty identifier, just as a position out of range does.
    EXPECT_EQ(store->getPresetIdAt("nobank", 0), "");
    // the bank order file names the packed bank too
    EXPECT_EQ(readStoreLines(root.getChildFile("presets/Q6_sort.txt"))[0], "Factory.sa");
}

// A bank is hidden when its meta data is missing or of another type; entries named gigs or
// customizations are never banks.
TEST_F(storeTest, BanksAndPresetsThatCannotBeUsedAreNotListed)
{
    const auto presets = root.getChildFile("presets");
    handBank(presets, "good", "Good", "", { "p1" });
    // This module list holds nothing but a line break; blank lines name no module, so the bank
    // must still be listed.
    handBank(presets, "finalbreak", "Final break", "\r\n", { "p1" });
    handBank(presets, "gigs", "Gigs", "", { "p1" });
    handBank(presets, "Customizations", "Pictures", "", {});
    presets.getChildFile("nometa").createDirectory();
    const auto wrong = handBank(presets, "wrongtype", "Wrong", "", {});
    // Overwrites valid meta data with a readable tree of the wrong type, which sets this case
    // apart from a missing file.
    writeTree(wrong.getChildFile("meta.vt"), juce::ValueTree("preset"));
    // a preset folder without meta data
    presets.getChildFile("good/p3").createDirectory();

    EXPECT_EQ(bankNames(), juce::StringArray("Final break", "Good"));
    EXPECT_EQ(presetIds("good"), juce::StringArray("p1"));
}

// A bank or preset that needs a module that is not installed is listed, marked with what is
// missing, instead of vanishing from the list without a word.
TEST_F(storeTest, BanksAndPresetsNeedingModulesNotInstalledAreListedMarked)
{
    const auto presets = root.getChildFile("presets");
    const juce::String absent = "0123456789abcdef0123456789abcdef", other = "ffffffffffffffffffffffffffffffff";
    // Takes a module that is really in the catalogue, so the marks below can come from the made-up
    // identifiers alone. The fixture's scan must have found at least one module.
    const auto installed = moduleCatalogue::getByIndex(0)->uuid;
    handBank(presets, "good", "Good", installed, { "p1", "p2" });
    handBank(presets, "unknownmodule", "Needs a module", installed + "\r\n" + absent, { "p1" });
    // Replaces the empty list of p2 with one missing and one installed module; just the missing
    // one may show up in missingModules.
    replaceFileWithText(presets.getChildFile("good/p2/modules.txt"), other + "\r\n" + installed);

    EXPECT_EQ(bankNames(), juce::StringArray("Good", "Needs a module"));
    const auto banks = store->getBanks();
    ASSERT_EQ(banks.size(), 2u);
    EXPECT_TRUE(banks[0].missingModules.isEmpty());
    EXPECT_EQ(banks[1].missingModules, juce::StringArray(absent));
    EXPECT_EQ(bankstrip::rowNameFor(banks[0]), "Good");
    EXPECT_EQ(bankstrip::rowNameFor(banks[1]), "Needs a module" + missingModulesNote({ absent }));
    EXPECT_TRUE(bankstrip::rowNameFor(banks[1]).contains(absent));

    // Without an order file the listing is reversed, so p2 with its missing module is at index 0
    // and p1 at index 1.
    EXPECT_EQ(presetIds("good"), juce::StringArray("p2", "p1"));
    const auto good = store->getPresets("good");
    EXPECT_EQ(good[0].missingModules, juce::StringArray(other));
    EXPECT_TRUE(good[1].missingModules.isEmpty());
    EXPECT_EQ(missingModulesNote({}), "");
}

// Files of the store cut short (a truncated factory archive, a bank's or a preset's meta data):
// what they hold is not listed, and each is named once instead of vanishing without a word.
TEST_F(storeTest, DamagedBanksAndPresetsAreNamedOnce)
{
    const auto presets = root.getChildFile("presets");
    juce::MemoryBlock factory;
    ASSERT_TRUE(factoryArchive().loadFileAsData(factory));
    const auto cutFactory = root.getChildFile("presets_packed/Factory.sa");
    // Half of the archive is written in place of a copy from addFactoryBank, so the packed bank
    // exists but cannot be read.
    ASSERT_TRUE(cutFactory.replaceWithData(factory.getData(), factory.getSize() / 2));
    handBank(presets, "good", "Good", "", { "p1", "p2" });
    const auto cutBank = handBank(presets, "cutbank", "Cut", "", { "p1" }).getChildFile("meta.vt");
    juce::MemoryBlock meta;
    ASSERT_TRUE(cutBank.loadFileAsData(meta));
    ASSERT_TRUE(cutBank.replaceWithData(meta.getData(), meta.getSize() - 3));
    const auto cutPreset = presets.getChildFile("good/p2/meta.vt");
    ASSERT_TRUE(cutPreset.replaceWithData("\x01", 1));

    // Forgets problems and messages from before, so that the counts below belong to this test's
    // files.
    resetSharedFileProblems();
    testAttention::clear();
    testing::internal::CaptureStderr();
    // Three scans meet the same damaged files; the listing must stay the same and the reports must
    // not repeat.
    for (int scan = 0; scan < 3; ++scan)
    {
        store->refresh();
        EXPECT_EQ(bankNames(), juce::StringArray("Good"));
        EXPECT_EQ(presetIds("good"), juce::StringArray("p1"));
    }
    const juce::String said = testing::internal::GetCapturedStderr();
    resetSharedFileProblems();
    // Three files are damaged, yet one message box is shown; the standard error text is where each
    // path is looked for.
    EXPECT_EQ(messages().size(), 1) << "one box: " << messages().joinIntoString("\n");
    for (const auto& f : { cutFactory, cutBank, cutPreset })
    {
        const auto path = f.getFullPathName();
        EXPECT_TRUE(said.contains(path + " could not be read")) << said;
        // Equal first and last positions mean a single occurrence. They would also be equal, both
        // -1, if the path were absent, so the contains check before it is needed.
        EXPECT_EQ(said.indexOf(path), said.lastIndexOf(path)) << "once: " << path;
    }
    EXPECT_FALSE(said.contains(presets.getChildFile("good/meta.vt").getFullPathName())) << said;
}

TEST_F(storeTest, PresetsWithoutAnOrderFileComeInReverseListingOrderAndTheOrderIsWritten)
{
    const auto bank = handBank(root.getChildFile("presets"), "b", "B", "", { "a1", "a2", "a3" });
    EXPECT_EQ(presetIds("b"), juce::StringArray("a3", "a2", "a1"));
    // Asking for the presets wrote this file. The last, empty entry shows that it ends in a line
    // break.
    EXPECT_EQ(readStoreLines(bank.getChildFile("sort.txt")), juce::StringArray("a3", "a2", "a1", ""));
    EXPECT_FALSE(bank.getChildFile("Q6_sort.txt").exists());

    // Q6_sort.txt takes precedence; case does not matter; stale and repeated lines go
    replaceFileWithText(bank.getChildFile("Q6_sort.txt"), "A1\r\nmissing\r\na1\r\n\r\na3\r\n");
    store->invalidate();
    // Traced: "A1" matches folder a1, "missing" has no folder, the second "a1" and the blank line
    // are dropped, and a3 stays. That leaves a1, a3, and a2, which the file did not name, goes in
    // front.
    EXPECT_EQ(presetIds("b"), juce::StringArray("a2", "a1", "a3"));
    EXPECT_EQ(readStoreLines(bank.getChildFile("Q6_sort.txt")), juce::StringArray("a2", "a1", "a3", ""));
}

TEST_F(storeTest, APresetWithoutModuleListGetsOneFromItsData)
{
    const auto bank = handBank(root.getChildFile("presets"), "b", "B", "", { "p" });
    const auto preset = bank.getChildFile("p");
    // With both lists gone, the store has to work out the modules from preset.dat.
    preset.getChildFile("modules.txt").deleteFile();
    bank.getChildFile("modules.txt").deleteFile();
    // two chunks: the engine's settings chunk and one module chunk
    juce::MemoryOutputStream data;
    // Appends one chunk: a zeroed 156-byte header with three 32-bit values at offsets 0, 4 and 8
    // and the 16 identifier bytes at 12 to 27, followed by four bytes of content.
    auto chunk = [&](const juce::String& hex) {
        juce::uint8 header[156] = {};
        const juce::uint32 magic = 0x11618925u, a = 3, b = 1;
        memcpy(header, &magic, 4);
        memcpy(header + 4, &a, 4);
        memcpy(header + 8, &b, 4);
        juce::MemoryBlock id;
        id.loadFromHexString(hex);
        memcpy(header + 12, id.getData(), 16);
        data.write(header, 156);
        data.write("abcd", 4);
    };
    chunk("84c02dcccd08978e998ada8f57d922d7");
    chunk("00112233445566778899aabbccddeeff");
    ASSERT_TRUE(replaceFileWithData(preset.getChildFile("preset.dat"), data.getData(), data.getDataSize()));
    EXPECT_EQ(presetIds("b"), juce::StringArray("p"));
    // the module is not installed: listed, marked
    EXPECT_EQ(store->getPresets("b")[0].missingModules, juce::StringArray("00112233445566778899aabbccddeeff"));
    // The settings chunk's identifier is left out, as it is no module. Unlike the order file, this
    // list has no final line break, hence no empty entry.
    EXPECT_EQ(readStoreLines(preset.getChildFile("modules.txt")),
              juce::StringArray("00112233445566778899aabbccddeeff"));
    // The bank's own list is rebuilt too, from its preset's modules.
    EXPECT_EQ(readStoreLines(bank.getChildFile("modules.txt")), juce::StringArray("00112233445566778899aabbccddeeff"));
}

// Factory content installed where the preset folder cannot be made: no marker, but
// the banks are still listed.
TEST_F(storeTest, WithoutASyncMarkerTheBanksAreStillListed)
{
    addFactoryBank();
    root.getChildFile("presets").deleteRecursively();
    // A plain file now has the folder's name, so nothing can be created below it. The packed bank
    // lies in presets_packed and is untouched.
    ASSERT_TRUE(replaceFileWithText(root.getChildFile("presets"), "not a folder"));
    EXPECT_EQ(bankNames(), juce::StringArray("Factory"));
    // Asked again, since a failed marker must not empty the list on a later call either.
    EXPECT_EQ(bankNames(), juce::StringArray("Factory"));
}

TEST_F(storeTest, IdentifiersAreVersionFourUuidsInLowerCaseHex)
{
    for (int i = 0; i < 20; ++i)
    {
        const auto id = makePresetIdentifier();
        ASSERT_EQ(id.length(), 32);
        EXPECT_TRUE(id.containsOnly("0123456789abcdef"));
        // Digit 12 holds the UUID version. Digit 16 starts with the variant bits 10, so it runs
        // from 8 (1000) to b (1011).
        EXPECT_EQ(id[12], '4');
        EXPECT_TRUE(juce::String("89ab").containsChar(id[16]));
    }
}

TEST(storeLines, SplitAsTheStoreReadsThem)
{
    EXPECT_EQ(splitStoreLines(""), juce::StringArray());
    EXPECT_EQ(splitStoreLines("a"), juce::StringArray("a"));
    // "\r\n" counts as one break, while a lone "\r" or "\n" also ends a line.
    EXPECT_EQ(splitStoreLines("a\r\nb\rc\nd"), juce::StringArray("a", "b", "c", "d"));
    // A final break leaves an empty last entry, whereas empty text gives no entries at all.
    EXPECT_EQ(splitStoreLines("a\r\n"), juce::StringArray("a", ""));
}
