/*
 * Gives each store test its own temporary data folder and a preset manager over it, and fills the
 * module catalogue once per process from the build's shared folder. The helpers act on the root
 * and store that SetUp creates, so a derived fixture must call SetUp first. TearDown removes both
 * again.
 */
#include "tests/presets/store_fixture.h"
#include "tests/support/buildpath.h"
#include "common/circuits/circuitRegistry.h"
#include "common/engine/moduleCatalogue.h"
#include "tests/support/temp_folder.h"

namespace presettest
{
juce::File buildSharedFolder()
{
    return juce::File(TW_SHARED_FOLDER_DIR);
}

juce::File factoryArchive()
{
    return buildSharedFolder().getChildFile("presets_packed/Factory.sa");
}

void storeTest::SetUp()
{
    // A function-local static, so the first SetUp pays for the scan and later tests in the process
    // reuse the catalogue.
    static const bool scanned = [] {
        // the catalogue lists only modules whose circuit types are registered
        registerAllCircuitTypes();
        moduleCatalogue::scanFolder(buildSharedFolder().getChildFile("modules"));
        return true;
    }();
    juce::ignoreUnused(scanned);
    testAttention::clear();
    root = makeTestFolder("tw_presets_");
    ASSERT_TRUE(root.isDirectory());
    ASSERT_TRUE(root.getChildFile("presets").createDirectory());
    ASSERT_TRUE(root.getChildFile("presets_packed").createDirectory());
    store = std::make_unique<jPresetManager>(root.getFullPathName());
    // Answers a question at once with choice 0, so no test waits for a user.
    store->setQuestionAsker([](const juce::String&, const juce::StringArray&, std::function<void(int)> a) { a(0); });
}

void storeTest::TearDown()
{
    // The manager goes before the folder it works on is deleted.
    store.reset();
    root.deleteRecursively();
    testAttention::clear();
}

void storeTest::addFactoryBank()
{
    ASSERT_TRUE(factoryArchive().copyFileTo(root.getChildFile("presets_packed/Factory.sa")));
    // The archive was copied behind the store's back, so an earlier scan must not be reused.
    store->invalidate();
}

juce::String storeTest::addPreset(const juce::String& bank, const juce::String& name)
{
    const auto id = makePresetIdentifier();
    juce::MemoryBlock data("preset data", 11);
    EXPECT_TRUE(store->savePreset(bank, id, name, data, {}, {}));
    return id;
}

juce::StringArray storeTest::presetNames(const juce::String& bank)
{
    juce::StringArray names;
    for (const auto& p : store->getPresets(bank))
        names.add(p.getDisplayName());
    return names;
}

juce::StringArray storeTest::presetIds(const juce::String& bank)
{
    juce::StringArray ids;
    for (const auto& p : store->getPresets(bank))
        ids.add(p.id);
    return ids;
}

juce::StringArray storeTest::bankNames()
{
    juce::StringArray names;
    for (const auto& b : store->getBanks())
        names.add(b.getDisplayName());
    return names;
}
}   // namespace presettest
