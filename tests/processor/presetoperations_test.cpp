/*
 * Drives saving, loading and stepping through presets, with an engine on one side and a bank store
 * held in memory on the other. On saving, presetOperations hands the engine's stream to the store;
 * on loading, it asks the store for a stream by bank and preset identifier. The engine remembers
 * which preset it holds in the values bank_uuid and preset_uuid, and saving again or stepping
 * starts from these. For what the engine does by itself, such as finding a preset's name or
 * loading by position, it needs the store set through setPresetManager first.
 */
#include "tests/processor/processorFixture.h"
#include "common/engine/presetoperations.h"
#include "common/circuits/genericlistener.h"
#include "common/processor/jAudioProcessor.h"
#include <map>
#include <set>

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
        // The module list as handed to savePreset, kept so that a test can compare it.
        juce::StringArray modules;
    };
    // The order in a vector is the order of the presets in the bank, which positions and steps
    // refer to.
    std::map<juce::String, std::vector<preset>> banks;
    // Banks that refuse to be saved to. Empty unless a test adds a name.
    std::set<juce::String> readOnly;

    // The pointer leads into the bank's vector, so it holds only until a preset is added to that
    // bank. An unknown bank name creates an empty entry in the map, so even a failed search can
    // change banks.
    preset* find(const juce::String& bank, const juce::String& id)
    {
        for (auto& p : banks[bank])
            if (p.id == id)
                return &p;
        return nullptr;
    }

    // An empty id asks for the first preset of the bank. When nothing is found, id comes back
    // unchanged and data is left alone, so the result by itself does not tell a caller that the
    // search failed.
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
    // A bank's key serves as its name too. count() does not create the bank, as operator[] would.
    juce::String getBankName(const juce::String& bank) override { return banks.count(bank) != 0 ? bank : juce::String(); }
    juce::String getPresetIdAt(const juce::String& bank, int position) override
    {
        auto it = banks.find(bank);
        // Tests position while it is still signed, because -1 cast to size_t would be a huge
        // index. In a bank of two, 0 and 1 give an identifier, and 2 and -1 give an empty string.
        if (it == banks.end() || position < 0 || position >= static_cast<int>(it->second.size()))
            return {};
        return it->second[static_cast<size_t>(position)].id;
    }
    juce::String getPresetIdRelative(const juce::String& bank, const juce::String& id, int steps) override
    {
        auto& list = banks[bank];
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].id == id)
            {
                // Signed, so a step back from the first preset gives -1 and not a wrapped index.
                // In a bank of two, one step on from i = 1 gives j = 2, which is past the end and
                // yields an empty string.
                const auto j = static_cast<long>(i) + steps;
                return j >= 0 && j < static_cast<long>(list.size()) ? list[static_cast<size_t>(j)].id : juce::String();
            }
        return {};
    }
    bool savePreset(const juce::String& bank, const juce::String& id, const juce::String& name,
                    const juce::MemoryBlock& data, const juce::Image&, const juce::StringArray& modules) override
    {
        // Comes before any change, so a refused save leaves the stored preset as it was.
        if (readOnly.count(bank) != 0)
            return false;   // a factory bank: the store refuses (and says so)
        // A known identifier is overwritten in its place and keeps its position; a new one goes to
        // the end. The bank therefore grows only with new identifiers.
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
    // These five do nothing, as no test here looks for their effect.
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
    // A search through find() would already have added an entry, so the empty map shows that there
    // was neither a save nor such a search.
    EXPECT_TRUE(banks.banks.empty());

    const auto id = presetOperations::savePresetToBank(*rig.engine, banks, "User", "Crunch", false);
    // 32 characters, the length of a UUID written without separators.
    ASSERT_EQ(id.length(), 32);
    EXPECT_EQ(value("preset_uuid"), id);
    // Used up before the save as new below, which adds to the same vector and may move its
    // elements.
    auto* saved = banks.find("User", id);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->modules, juce::StringArray({ testModules::boost, testModules::trim }));
    EXPECT_FALSE(rig.engine->isPresetModified());

    // saving again keeps the identifier; as new makes another
    EXPECT_EQ(presetOperations::savePresetToBank(*rig.engine, banks, "User", "Crunch", false), id);
    const auto second = presetOperations::savePresetToBank(*rig.engine, banks, "User", "Crunch 2", true);
    EXPECT_NE(second, id);
    EXPECT_EQ(banks.banks["User"].size(), 2u);

    // Empties the engine, so the two modules counted below must come from the load.
    rig.engine->clearAllModules();
    EXPECT_TRUE(presetOperations::loadPreset(*rig.engine, banks, "User", id));
    EXPECT_EQ(rig.moduleCount(), 2);
    EXPECT_EQ(value("bank_uuid"), "User");
    EXPECT_EQ(value("preset_uuid"), id);
    EXPECT_TRUE(testAttention::messages().isEmpty());

    // stepping: forward to the second, and nothing past the end
    EXPECT_TRUE(presetOperations::selectAdjacentPreset(*rig.engine, banks, 1));
    EXPECT_EQ(value("preset_uuid"), second);
    // One step on from the second of two presets finds nothing. That is no failure, so the result
    // is still true and the loaded preset stays.
    EXPECT_TRUE(presetOperations::selectAdjacentPreset(*rig.engine, banks, 1));
    EXPECT_EQ(value("preset_uuid"), second);
}

TEST_F(PresetOperations, MissingOrDamagedPresetsAreFailures)
{
    rig.add(testModules::boost, 0, 0);
    // Here the search fails before the engine is touched. The broken preset further down is found,
    // so there the engine is already emptied when its stream is refused.
    EXPECT_FALSE(presetOperations::loadPreset(*rig.engine, banks, "User", "nosuch"));
    EXPECT_EQ(testAttention::messages(), juce::StringArray(presetOperations::notFound));
    EXPECT_EQ(rig.moduleCount(), 1);   // left as it was

    testAttention::clear();
    juce::MemoryBlock junk(300);
    juce::Random(9).fillBitsRandomly(junk.getData(), junk.getSize());
    // Put straight into the store, because saving through presetOperations would write a valid
    // stream.
    banks.banks["User"].push_back({ "broken", "Broken", junk, {} });
    EXPECT_FALSE(presetOperations::loadPreset(*rig.engine, banks, "User", "broken"));
    EXPECT_EQ(testAttention::messages().size(), 1);
    EXPECT_EQ(rig.moduleCount(), 0);
    // If the broken preset became the current one, a later saveCurrentPreset could write the
    // emptied engine over it.
    EXPECT_NE(value("preset_uuid"), "broken");
}

TEST_F(PresetOperations, OriginTextsFollowTheIdentifiersAndTheManager)
{
    rig.engine->setPresetManager(&banks);
    banks.banks["User"].push_back({ "p1", "Crunch", rig.save(), {} });
    const juce::String unknown =
        "Unknown name^No preset with that UUID exists in the in Preset Manager. It may originate from another "
        "computer, or the original preset has been deleted from the Preset Manager.";
    struct Case
    {
        const char* bank;
        const char* preset;
        // result is false only when an identifier is set but not found, and known is true only
        // when it is found. A preset not yet saved therefore gives true and false.
        bool result, known;
        juce::String text, bankText;
    } cases[] = {
        { "", "", true, false, "New preset^Not yet saved to Preset Manager", "" },
        { "User", "", true, false, "New preset^Not yet saved to Preset Manager", "" },
        { "User", "p1", true, true, "Crunch^The preset originates from the bank:\nUser", "\"Crunch\" (Bank: \"User\")" },
        { "User", "gone", false, false, unknown, "" },
        { "Elsewhere", "p1", false, false, unknown, "" },
    };
    for (const auto& c : cases)
    {
        rig.engine->setEngineValue("bank_uuid", c.bank, true, true);
        rig.engine->setEngineValue("preset_uuid", c.preset, true, true);
        // A modified preset carries a mark in its display name, so the flag is taken off before
        // the texts are compared.
        rig.engine->setPresetModified(false, "test");
        // Has to come first: this call looks the preset up, and the three getters below return
        // what it found.
        EXPECT_EQ(rig.engine->getPresetOriginText(), c.result) << c.bank << "/" << c.preset;
        EXPECT_EQ(rig.engine->isPresetKnown(), c.known) << c.bank << "/" << c.preset;
        EXPECT_EQ(rig.engine->getPresetDisplayName(), c.text) << c.bank << "/" << c.preset;
        EXPECT_EQ(rig.engine->getPresetBankText(), c.bankText) << c.bank << "/" << c.preset;
    }

    // The modified mark goes before every "^", or at the end without one.
    rig.engine->setEngineValue("bank_uuid", "User", true, true);
    rig.engine->setEngineValue("preset_uuid", "p1", true, true);
    // Called for its effect. The last case left the texts of an unknown preset, and this looks
    // "p1" up again.
    rig.engine->getPresetOriginText();
    // Adding a module marks the preset as modified, and the display name shows it without another
    // lookup.
    rig.add(testModules::boost, 0, 0);
    EXPECT_EQ(rig.engine->getPresetDisplayName(), "Crunch *^The preset originates from the bank:\nUser");
    // Without a manager no name can be found, so "p1" turns into an unknown preset. The mark from
    // the added module remains.
    rig.engine->setPresetManager(nullptr);
    rig.engine->getPresetOriginText();
    EXPECT_EQ(rig.engine->getPresetDisplayName(), unknown.replace("^", " *^"));
}

TEST_F(PresetOperations, LoadingAndSavingKeepTheOriginText)
{
    // The operations get the store as an argument; the engine needs it as well, to find the names
    // for its texts.
    rig.engine->setPresetManager(&banks);
    rig.add(testModules::boost, 0, 0);
    const auto id = presetOperations::savePresetToBank(*rig.engine, banks, "User", "Crunch", false);
    // No call of getPresetOriginText() comes before this, so saving has to refresh the text on its
    // own. The same goes for the load at the end.
    EXPECT_EQ(rig.engine->getPresetDisplayName(), "Crunch^The preset originates from the bank:\nUser");
    EXPECT_TRUE(rig.engine->isPresetKnown());

    rig.engine->clearEverythingRelatedToPreset();
    EXPECT_EQ(rig.moduleCount(), 0);
    EXPECT_EQ(rig.engine->getPresetDisplayName(), "New preset^Not yet saved to Preset Manager");
    EXPECT_FALSE(rig.engine->isPresetKnown());
    // The property must be gone from the tree, not just hold an empty string.
    EXPECT_FALSE(rig.engine->getSettingsTree().hasProperty("preset_uuid"));

    ASSERT_TRUE(presetOperations::loadPreset(*rig.engine, banks, "User", id));
    EXPECT_EQ(rig.engine->getPresetDisplayName(), "Crunch^The preset originates from the bank:\nUser");
    EXPECT_FALSE(rig.engine->isPresetModified());
}

TEST_F(PresetOperations, LoadPresetFromCurrentBankGoesThroughTheManager)
{
    rig.engine->setPresetManager(&banks);
    rig.add(testModules::boost, 0, 0);
    const auto first = presetOperations::savePresetToBank(*rig.engine, banks, "User", "One", true);
    rig.add(testModules::trim, 1, 2);
    // true gives this preset an identifier of its own, so it is added at position 1 and does not
    // replace the first. It has two modules against one, so the module count also tells which
    // preset was loaded.
    const auto second = presetOperations::savePresetToBank(*rig.engine, banks, "User", "Two", true);
    ASSERT_EQ(banks.banks["User"].size(), 2u);

    // The cases run in turn on one engine. Positions 5 and -1 lie outside the bank of two, so the
    // preset loaded by the case before them stays.
    struct Case
    {
        int position;
        juce::String expected;
        int modules;
    } cases[] = { { 0, first, 1 }, { 1, second, 2 }, { 0, first, 1 }, { 5, first, 1 }, { -1, first, 1 } };
    for (const auto& c : cases)
    {
        // Setting the key succeeds even for a position without a preset. The load goes through the
        // message queue, so its effect can be checked only after pumpMessages().
        EXPECT_TRUE(rig.engine->setEngineValue("LOAD_PRESET_FROM_CURRENT_BANK", c.position, true, true));
        pumpMessages();
        EXPECT_EQ(value("preset_uuid"), c.expected) << c.position;
        EXPECT_EQ(rig.moduleCount(), c.modules) << c.position;
        EXPECT_EQ(value("bank_uuid"), "User") << c.position;
    }
}

namespace
{
// Takes the shell's part: it notes the name of each request and, while processor is set, asks for
// another autosave from inside the call. If that nested request were passed on, say() would call
// itself without end.
struct autosaveListener : genericlistener
{
    juce::var say(const juce::String& name, const juce::var&, const juce::var&, const juce::var&) override
    {
        names.add(name);
        if (processor != nullptr)
            processor->requestAutosave();   // a nested request does nothing
        return {};
    }
    juce::StringArray names;
    jAudioProcessor* processor = nullptr;
};
} // namespace

TEST_F(PresetOperations, SavingToABankAsksTheShellToAutosave)
{
    jAudioProcessor p;
    autosaveListener shell;
    shell.processor = &p;
    // The engine inside p and not the one in rig, because the requests arrive at p's host
    // listener.
    auto& engine = *p.getEngine();
    engine.setPresetManager(&banks);

    EXPECT_FALSE(presetOperations::saveCurrentPreset(engine, banks));   // nothing saved: no request
    EXPECT_TRUE(shell.names.isEmpty());
    p.setHostListener(&shell);
    ASSERT_TRUE(presetOperations::savePresetToBank(engine, banks, "User", "Live", false).isNotEmpty());
    EXPECT_EQ(shell.names, juce::StringArray("autosave"));
    EXPECT_TRUE(presetOperations::saveCurrentPreset(engine, banks));
    // Two saves, two entries: the nested request during the first save neither added one nor
    // blocked the request of the second.
    EXPECT_EQ(shell.names.size(), 2);
    // shell is declared after p and so is destroyed before it; without this, p would be left with
    // a pointer to a listener that is gone.
    p.setHostListener(nullptr);
    engine.setPresetManager(nullptr);
}

TEST_F(PresetOperations, BankPresetsCarryTheEnginesKypSections)
{
    float response[3] = { 0.7f, 0.2f, 0.1f };
    // The three floats as 12 raw bytes. They are compared as bytes at the end, so the stored
    // values may not be rounded on the way.
    const juce::MemoryBlock stored(response, sizeof response);
    ASSERT_TRUE(rig.engine->getMatcher(true)->applyStoredResponse(44100.0, "Tele", stored, true, 0.0));
    const auto id = presetOperations::savePresetToBank(*rig.engine, banks, "User", "With profile", false);
    ASSERT_TRUE(id.isNotEmpty());

    rig.engine->clearEverythingRelatedToPreset();
    double rate = 0;
    juce::String source;
    juce::MemoryBlock back;
    // Shows that clearing removed the response, so what is read after the load must come from the
    // bank.
    EXPECT_FALSE(rig.engine->getMatcher(true)->getStoredResponse(rate, source, back));   // cleared

    ASSERT_TRUE(presetOperations::loadPreset(*rig.engine, banks, "User", id));
    ASSERT_TRUE(rig.engine->getMatcher(true)->getStoredResponse(rate, source, back));
    EXPECT_EQ(rate, 44100.0);
    EXPECT_EQ(source, "Tele");
    EXPECT_EQ(back, stored);
    // The other matcher was given no response, so the loaded one must not turn up there.
    EXPECT_FALSE(rig.engine->getMatcher(false)->getStoredResponse(rate, source, back));
}

// Saving over a factory preset that the store refuses reports false, so that the title bar
// opens the browser to save it under a new name; the factory preset stays as it was.
TEST_F(PresetOperations, ARefusedSaveOverAFactoryPresetReportsFalseAndChangesNothing)
{
    rig.add(testModules::boost, 0, 0);
    const auto id = presetOperations::savePresetToBank(*rig.engine, banks, "Factory", "Clean", false);
    ASSERT_TRUE(id.isNotEmpty());
    // A copy, so the later comparison is with the bytes as they were before the refused save.
    const auto stored = banks.find("Factory", id)->data;
    // Closed only now, since the bank first had to accept the preset.
    banks.readOnly.insert("Factory");
    // Makes the engine differ from the stored preset, so a save that went through would change the
    // bytes and be noticed.
    rig.add(testModules::trim, 1, 2);
    EXPECT_FALSE(presetOperations::saveCurrentPreset(*rig.engine, banks));
    EXPECT_EQ(banks.find("Factory", id)->data, stored);
    EXPECT_EQ(value("preset_uuid"), id);
    EXPECT_EQ(value("bank_uuid"), "Factory");
}
