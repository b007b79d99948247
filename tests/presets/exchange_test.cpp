#include "tests/presets/store_fixture.h"
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/jSimpleArchiveCreate.h"

// Exchange archives: export and import of banks and presets, identifier clashes,
// build numbers, and archives whose names lead out of their folder.
using namespace presettest;

namespace
{
juce::MemoryBlock treeBlock(const juce::ValueTree& t)
{
    juce::MemoryOutputStream out;
    t.writeToStream(out);
    return out.getMemoryBlock();
}
}   // namespace

TEST_F(storeTest, ABankExportedAndImportedElsewhereComesBackWhole)
{
    const auto bank = store->createBank("Live");
    addPreset(bank, "Clean");
    addPreset(bank, "Crunch");
    const auto file = root.getChildFile("Live.dovbank.sa");
    store->exportBank(bank, file.getFullPathName());
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(root.getChildFile("presets").getChildFile(bank).getChildFile("buildnumber.txt").loadFileAsString(), "1");
    // no change, no new build number
    store->exportBank(bank, file.getFullPathName());
    EXPECT_EQ(root.getChildFile("presets").getChildFile(bank).getChildFile("buildnumber.txt").loadFileAsString(), "1");

    const auto elsewhere = root.getChildFile("other");
    elsewhere.getChildFile("presets").createDirectory();
    jPresetManager second(elsewhere.getFullPathName());
    second.importBank(file.getFullPathName());
    const auto banks = second.getBanks();
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_EQ(banks[0].getId(), bank);
    EXPECT_EQ(banks[0].getDisplayName(), "Live");   // kept its identifier and name
    juce::StringArray names;
    for (const auto& p : banks[0].presets)
        names.add(p.getDisplayName());
    EXPECT_EQ(names, presetNames(bank));
    juce::MemoryBlock data;
    second.loadPresetData(bank, {}, data);
    EXPECT_EQ(data.toString(), "preset data");
    EXPECT_TRUE(messages().isEmpty()) << messages().joinIntoString("\n");
}

TEST_F(storeTest, ImportClashesAreResolvedAsAnswered)
{
    const auto bank = store->createBank("Live");
    const auto kept = addPreset(bank, "Kept");
    const auto file = root.getChildFile("Show.dovbank.sa");
    store->exportBank(bank, file.getFullPathName());
    const auto extra = addPreset(bank, "Added later");

    auto answer = [this](int a) {
        store->setQuestionAsker(
            [a](const juce::String& q, const juce::StringArray& buttons, std::function<void(int)> f) {
                EXPECT_EQ(q, presetTexts::bankClash);
                EXPECT_EQ(buttons, juce::StringArray("Merge", "Replace", "Keep both"));
                f(a);
            });
    };
    answer(1);   // merge: what the archive lacks stays
    store->importBank(file.getFullPathName());
    EXPECT_EQ(presetNames(bank), juce::StringArray("Added later", "Kept"));
    answer(2);   // replace: what the archive lacks goes
    store->importBank(file.getFullPathName());
    EXPECT_EQ(presetIds(bank), juce::StringArray(kept));
    juce::ignoreUnused(extra);
    answer(0);   // keep both: a new bank named after the file
    store->importBank(file.getFullPathName());
    store->importBank(file.getFullPathName());
    EXPECT_EQ(bankNames(), juce::StringArray("Live", "Show(1)", "Show(2)"));
    EXPECT_EQ(store->getBanks()[1].presets.size(), 1u);
}

TEST_F(storeTest, PresetsAreExportedUnderTheFileNameAndImportedWithTheirNames)
{
    const auto bank = store->createBank("Live");
    const auto id = addPreset(bank, "Clean");
    const auto same = root.getChildFile("Clean.dovpreset.sa"), other = root.getChildFile("Sparkle.dovpreset.sa");
    store->exportPreset(bank, id, same.getFullPathName());
    store->exportPreset(bank, id, other.getFullPathName());
    juce::StringArray tops;
    jSimpleArchive(same.getFullPathName()).getTopLevelFolders(tops);
    EXPECT_EQ(tops, juce::StringArray(id));
    jSimpleArchive renamed(other.getFullPathName());
    renamed.getTopLevelFolders(tops);
    ASSERT_EQ(tops.size(), 1);
    EXPECT_NE(tops[0], id);
    EXPECT_EQ(renamed.loadValueTree(tops[0] + "/meta.vt")["name"].toString(), "Sparkle");
    // nothing of the renamed meta data was left in the system's temporary folder
    EXPECT_FALSE(juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("meta.vt").exists());

    // a fresh identifier raises no clash
    store->importPreset(bank, other.getFullPathName());
    EXPECT_EQ(presetNames(bank), juce::StringArray("Sparkle", "Clean"));
    // the same identifier asks; "Keep both" numbers the name
    int asked = 0;
    store->setQuestionAsker([&](const juce::String& q, const juce::StringArray& buttons, std::function<void(int)> f) {
        ++asked;
        EXPECT_EQ(q, presetTexts::presetClash);
        EXPECT_EQ(buttons, juce::StringArray("Replace", "Keep both"));
        f(0);
    });
    store->importPreset(bank, other.getFullPathName());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(presetNames(bank), juce::StringArray("Sparkle(1)", "Sparkle", "Clean"));
    EXPECT_TRUE(messages().isEmpty()) << messages().joinIntoString("\n");
}

// An archive with a name that climbs out of its folder, or an absolute one, is
// refused as a whole with a message: nothing of it is written anywhere.
TEST_F(storeTest, ArchivesWithNamesOutsideTheirFolderAreRefusedWhole)
{
    const auto bank = store->createBank("Target");
    juce::ValueTree meta("bank");
    meta.setProperty("name", "Evil", nullptr);
    const char* badNames[] = { "../escaped.txt", "b/../../escaped.txt", "/tmp/tw_absolute_escape.txt" };
    for (const auto* bad : badNames)
    {
        testAttention::clear();
        const auto file = root.getChildFile("Evil.dovbank.sa");
        std::vector<jSimpleArchiveCreate::Entry> entries;
        // under the identifier of a bank the user has: nothing may even be asked
        entries.push_back({ bank + "/meta.vt", treeBlock(meta) });
        entries.push_back({ bank + "/modules.txt", {} });
        entries.push_back({ bad, juce::MemoryBlock("gotcha", 6) });
        ASSERT_TRUE(jSimpleArchiveCreate::writeArchive(file.getFullPathName(), entries));
        int asked = 0;
        store->setQuestionAsker([&](const juce::String&, const juce::StringArray&, std::function<void(int)> f) {
            ++asked;
            f(2);   // "Replace"
        });
        store->importBank(file.getFullPathName());
        EXPECT_EQ(asked, 0);
        ASSERT_EQ(messages().size(), 1) << bad;
        EXPECT_TRUE(messages()[0].endsWith(file.getFullPathName())) << messages()[0];
        EXPECT_FALSE(root.getChildFile("escaped.txt").exists()) << bad;
        EXPECT_FALSE(root.getChildFile("presets/escaped.txt").exists()) << bad;
        EXPECT_FALSE(juce::File("/tmp/tw_absolute_escape.txt").exists()) << bad;
        EXPECT_EQ(bankNames(), juce::StringArray("Target"));

        // the same inside a preset archive
        testAttention::clear();
        store->importPreset(bank, file.getFullPathName());
        EXPECT_EQ(messages().size(), 1) << bad;
        EXPECT_TRUE(store->getPresets(bank).empty());
    }
    testAttention::clear();
    ASSERT_TRUE(replaceFileWithText(root.getChildFile("junk.dovbank.sa"), "not an archive"));
    store->importBank(root.getChildFile("junk.dovbank.sa").getFullPathName());
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().joinIntoString("\n").contains(presetTexts::couldNotOpen));
}

// A bank's list of customisation pictures travels with it: the export packs the
// named ones, the import installs them, and names that are paths are ignored.
TEST_F(storeTest, CustomizationPicturesTravelWithTheirBank)
{
    const auto bank = store->createBank("Pictures");
    const auto shared = root.getChildFile("presets/customizations");
    ASSERT_TRUE(replaceFileWithText(shared.getChildFile("0123abcd"), "picture bytes"));
    ASSERT_TRUE(
        replaceFileWithText(root.getChildFile("presets").getChildFile(bank).getChildFile("customization_images.txt"),
                            "0123abcd\r\n../../outside"));
    const auto file = root.getChildFile("Pictures.dovbank.sa");
    store->exportBank(bank, file.getFullPathName());
    EXPECT_TRUE(jSimpleArchive(file.getFullPathName()).exists(bank + "/customizations/0123abcd"));

    const auto elsewhere = root.getChildFile("other");
    elsewhere.getChildFile("presets").createDirectory();
    jPresetManager second(elsewhere.getFullPathName());
    second.importBank(file.getFullPathName());
    EXPECT_EQ(elsewhere.getChildFile("presets/customizations/0123abcd").loadFileAsString(), "picture bytes");
    EXPECT_FALSE(elsewhere.getChildFile("outside").exists());
    EXPECT_FALSE(root.getChildFile("outside").exists());
}

// A bank folder placed in presets_packed is a user bank: it exports, and an
// identifier written with leading slashes is packed under the plain name.
TEST_F(storeTest, ABankFolderInThePackedFolderExportsUnderItsPlainName)
{
    const auto id = store->createBank("Moved");
    addPreset(id, "Inside");
    const auto from = root.getChildFile("presets").getChildFile(id);
    const auto to = root.getChildFile("presets_packed").getChildFile(id);
    ASSERT_TRUE(from.moveFileTo(to));
    store->invalidate();
    EXPECT_EQ(store->getBankName(id), "Moved");
    const auto file = root.getChildFile("Moved.dovbank.sa");
    store->exportBank("//" + id, file.getFullPathName());
    juce::StringArray tops;
    jSimpleArchive(file.getFullPathName()).getTopLevelFolders(tops);
    EXPECT_EQ(tops, juce::StringArray(id));
    EXPECT_TRUE(to.getChildFile("buildnumber.txt").existsAsFile());
}
