#include "tests/processor/processorFixture.h"
#include "common/engine/presetoperations.h"
#include <map>

namespace
{
// Banks in memory: bank -> ordered (preset id, name, stream).
class memoryBanks : public jPresetManagerAccess
{
public:
    struct preset
    {
        juce::String id, name;
        juce::MemoryBlock data;
        juce::StringArray modules;
    };
    std::map<juce::String, std::vector<preset>> banks;

    preset* find(const juce::String& bank, const juce::String& id)
    {
        for (auto& p : banks[bank])
            if (p.id == id)
                return &p;
        return nullptr;
    }

    juce::String findPresetFile(const juce::String& bank, const juce::String& id, juce::MemoryBlock& data) override
    {
        auto& list = banks[bank];
        const preset* p = id.isEmpty() ? (list.empty() ? nullptr : &list.front()) : find(bank, id);
        if (p == nullptr)
            return id;
        data.replaceAll(p->data.getData(), p->data.getSize());
        return p->id;
    }
    juce::String getPresetName(const juce::String& bank, const juce::String& id) override
    {
        auto* p = find(bank, id);
        return p != nullptr ? p->name : juce::String();
    }
    juce::String getBankName(const juce::String& bank) override { return banks.count(bank) != 0 ? bank : juce::String(); }
    juce::String getPresetIdRelative(const juce::String& bank, const juce::String& id, int steps) override
    {
        auto& list = banks[bank];
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].id == id)
            {
                const auto j = static_cast<long>(i) + steps;
                return j >= 0 && j < static_cast<long>(list.size()) ? list[static_cast<size_t>(j)].id : juce::String();
            }
        return {};
    }
    bool savePreset(const juce::String& bank, const juce::String& id, const juce::String& name,
                    const juce::MemoryBlock& data, const juce::Image&, const juce::StringArray& modules) override
    {
        if (auto* p = find(bank, id))
        {
            p->name = name;
            p->data.replaceAll(data.getData(), data.getSize());
            p->modules = modules;
        }
        else
            banks[bank].push_back({ id, name, data, modules });
        return true;
    }
    void deletePreset(const juce::String&, const juce::String&) override {}
    void exportBank(const juce::String&, const juce::String&) override {}
    void exportPreset(const juce::String&, const juce::String&, const juce::String&) override {}
    void importBank(const juce::String&) override {}
    void importPreset(const juce::String&, const juce::String&) override {}
};

struct PresetOperations : ::testing::Test
{
    void SetUp() override { testAttention::clear(); }
    juce::String value(const char* key) { return rig.engine->getEngineValue(key).toString(); }
    engineRig rig;
    memoryBanks banks;
};
} // namespace

TEST_F(PresetOperations, SaveThenLoadThroughTheBank)
{
    rig.add(testModules::boost, 0, 0);
    rig.add(testModules::trim, 1, 2);
    EXPECT_FALSE(presetOperations::saveCurrentPreset(*rig.engine, banks));   // never saved: nothing
    EXPECT_TRUE(banks.banks.empty());

    const auto id = presetOperations::savePresetToBank(*rig.engine, banks, "User", "Crunch", false);
    ASSERT_EQ(id.length(), 32);
    EXPECT_EQ(value("preset_uuid"), id);
    auto* saved = banks.find("User", id);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->modules, juce::StringArray({ testModules::boost, testModules::trim }));
    EXPECT_FALSE(rig.engine->isPresetModified());

    // saving again keeps the identifier; as new makes another
    EXPECT_EQ(presetOperations::savePresetToBank(*rig.engine, banks, "User", "Crunch", false), id);
    const auto second = presetOperations::savePresetToBank(*rig.engine, banks, "User", "Crunch 2", true);
    EXPECT_NE(second, id);
    EXPECT_EQ(banks.banks["User"].size(), 2u);

    rig.engine->clearAllModules();
    EXPECT_TRUE(presetOperations::loadPreset(*rig.engine, banks, "User", id));
    EXPECT_EQ(rig.moduleCount(), 2);
    EXPECT_EQ(value("bank_uuid"), "User");
    EXPECT_EQ(value("preset_uuid"), id);
    EXPECT_TRUE(testAttention::messages().isEmpty());

    // stepping: forward to the second, and nothing past the end
    EXPECT_TRUE(presetOperations::selectAdjacentPreset(*rig.engine, banks, 1));
    EXPECT_EQ(value("preset_uuid"), second);
    EXPECT_TRUE(presetOperations::selectAdjacentPreset(*rig.engine, banks, 1));
    EXPECT_EQ(value("preset_uuid"), second);
}

TEST_F(PresetOperations, MissingOrDamagedPresetsAreFailures)
{
    rig.add(testModules::boost, 0, 0);
    EXPECT_FALSE(presetOperations::loadPreset(*rig.engine, banks, "User", "nosuch"));
    EXPECT_EQ(testAttention::messages(), juce::StringArray(presetOperations::notFound));
    EXPECT_EQ(rig.moduleCount(), 1);   // left as it was

    testAttention::clear();
    juce::MemoryBlock junk(300);
    juce::Random(9).fillBitsRandomly(junk.getData(), junk.getSize());
    banks.banks["User"].push_back({ "broken", "Broken", junk, {} });
    EXPECT_FALSE(presetOperations::loadPreset(*rig.engine, banks, "User", "broken"));
    EXPECT_EQ(testAttention::messages().size(), 1);
    EXPECT_EQ(rig.moduleCount(), 0);
    EXPECT_NE(value("preset_uuid"), "broken");
}
