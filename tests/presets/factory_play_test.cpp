#include "tests/presets/store_fixture.h"
#include "common/archive/jSimpleArchive.h"
#include "common/engine/jParamThread.h"
#include "common/processor/jAudioProcessor.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include "tests/default_rig/rig_fixture.h"
#include "tests/support/engine_settle.h"
#include <thread>

// The factory bank as the engine reaches it through the store: every preset loads
// by bank and identifier and plays a guitar-like signal finite and audible; a
// program change loads the preset at its position; a preset saved into a user bank
// through the engine loads again.
using namespace presettest;

namespace
{
std::vector<juce::String> factoryIds()
{
    jSimpleArchive bank(factoryArchive().getFullPathName());
    std::vector<juce::String> ids;
    for (const auto& id : splitStoreLines(bank.loadText("Q6_sort.txt")))
        if (id.isNotEmpty())
            ids.push_back(id);
    return ids;
}

void settle(rigtest::rigEngine& e)
{
    waitUntilSettled(*e);
}

class FactoryThroughStore : public storeTest, public ::testing::WithParamInterface<juce::String>
{
protected:
    void SetUp() override
    {
        storeTest::SetUp();
        addFactoryBank();
    }
};
}   // namespace

TEST_P(FactoryThroughStore, LoadsAndPlays)
{
    rigtest::rigEngine e(512);
    e->setPresetManager(store.get());
    ASSERT_TRUE(presetOperations::loadPreset(*e, *store, "Factory.sa", GetParam()));
    juce::String bank, preset;
    e->getCurrentPresetUuids(bank, preset);
    EXPECT_EQ(bank, "Factory.sa");
    EXPECT_EQ(preset, GetParam());
    EXPECT_GT(e->getModuleCount(0, 1), 0);
    settle(e);
    // short: 0.32 s, measured over its last 0.16 s; silence would read far below -70 dB
    const auto t = e.play(rigtest::guitarSignal(30 * 512 / rigtest::rate), 0.16);
    EXPECT_TRUE(t.finite);
    EXPECT_GT(rigtest::dB(t.rms), -70.0) << store->getPresetName("Factory.sa", GetParam());
    EXPECT_TRUE(messages().isEmpty()) << messages().joinIntoString("\n");
    e->setPresetManager(nullptr);
}

INSTANTIATE_TEST_SUITE_P(DefaultSharedFolder, FactoryThroughStore, ::testing::ValuesIn(factoryIds()),
                         [](const auto& info) { return info.param.toStdString(); });

TEST_F(storeTest, AProgramChangeLoadsThePresetAtItsPositionOfTheCurrentBank)
{
    addFactoryBank();
    rigtest::rigEngine e(512);
    e->setPresetManager(store.get());
    ASSERT_TRUE(presetOperations::loadPreset(*e, *store, "Factory.sa", {}));
    e->loadPresetFromCurrentBank(3);
    juce::String bank, preset;
    e->getCurrentPresetUuids(bank, preset);
    EXPECT_EQ(preset, store->getPresetIdAt("Factory.sa", 3));
    EXPECT_TRUE(presetOperations::selectAdjacentPreset(*e, *store, 1));
    e->getCurrentPresetUuids(bank, preset);
    EXPECT_EQ(preset, store->getPresetIdAt("Factory.sa", 4));
    EXPECT_TRUE(e->getPresetBankText().contains("Factory"));
    e->setPresetManager(nullptr);
}

TEST_F(storeTest, APresetSavedThroughTheEngineLoadsAgain)
{
    addFactoryBank();
    const auto user = store->createBank("Mine");
    rigtest::rigEngine e(512);
    e->setPresetManager(store.get());
    const auto factoryId = store->getPresetIdAt("Factory.sa", 0);
    ASSERT_TRUE(presetOperations::loadPreset(*e, *store, "Factory.sa", factoryId));
    const int modules = e->getModuleCount(0, 1);
    // saving into the factory bank is refused, into the user bank it is written
    EXPECT_EQ(presetOperations::savePresetToBank(*e, *store, "Factory.sa", "No", true), "");
    EXPECT_EQ(messages(), juce::StringArray(presetTexts::saveRefused));
    const auto id = presetOperations::savePresetToBank(*e, *store, user, "My sound", true);
    ASSERT_TRUE(id.isNotEmpty());
    EXPECT_EQ(store->getPresetName(user, id), "My sound");
    const auto folder = root.getChildFile("presets").getChildFile(user).getChildFile(id);
    EXPECT_GE(readStoreLines(folder.getChildFile("modules.txt")).size(), modules);
    e->clearEverythingRelatedToPreset();
    EXPECT_EQ(e->getModuleCount(0, 1), 0);
    ASSERT_TRUE(presetOperations::loadPreset(*e, *store, user, id));
    EXPECT_EQ(e->getModuleCount(0, 1), modules);
    e->setPresetManager(nullptr);
}

// Saving takes the editor's picture at a quarter of its size, without the open
// in-window dialogs over it, and the dialogs show again afterwards.
TEST_F(storeTest, ASavedPresetCarriesTheEditorsPictureWithoutItsDialogs)
{
    const auto user = store->createBank("Mine");
    rigtest::rigEngine e(512);
    e->setPresetManager(store.get());
    struct redView : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::red); }
    } editor;
    editor.setBounds(0, 0, 400, 200);
    e->setEditor(&editor);
    auto* dialog = new jpseudomodaldialog(&editor, nullptr, nullptr, "Over the editor");
    dialog->setContentSize(300, 150);
    const auto id = presetOperations::savePresetToBank(*e, *store, user, "Pictured", true);
    ASSERT_TRUE(id.isNotEmpty());
    EXPECT_TRUE(dialog->isVisible());
    const auto shot = store->getPresetScreenshot(store->getBanks()[0], id);
    ASSERT_TRUE(shot.isValid());
    EXPECT_EQ(shot.getWidth(), 100);
    EXPECT_EQ(shot.getHeight(), 50);
    const auto centre = shot.getPixelAt(50, 25);
    EXPECT_GT(centre.getRed(), 200);   // not dimmed by the dialog's overlay
    EXPECT_LT(centre.getGreen(), 60);
    dialog->dismiss();
    e->setEditor(nullptr);
    e->setPresetManager(nullptr);
}

// The deliverables' engine reaches the banks of the shared data folder.
TEST(processorStore, TheProcessorsEngineUsesTheProcessWideStore)
{
    jAudioProcessor processor;
    ASSERT_NE(processor.getEngine(), nullptr);
    EXPECT_EQ(processor.getEngine()->getPresetManager(), &getPresetManager());
}
