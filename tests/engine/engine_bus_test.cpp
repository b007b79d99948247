// The named-value bus and the engine settings section of the preset.
#include "engineTestSupport.h"

namespace
{
// Reads the property straight from the settings tree, past getEngineValue, so a test can tell what
// was stored from what the engine answers. A key that is not in the tree gives a void var, which
// casts to 0.
juce::var setting(jcEngine& e, const char* key) { return e.getSettingsTree().getProperty(key); }
} // namespace

TEST(EngineValueBus, ReadDefaultsOfAFreshEngine)
{
    engineFixture f;
    struct row
    {
        const char* key;
        double value;
    };
    // Values are compared as double, so int answers pass here as well;
    // KeyFamiliesEndWhereTheirNamesEnd checks the number kind. EXPECT_DOUBLE_EQ allows 4 ULPs, so
    // a default that had gone through float would fail: 0.08f widens to about 0.0799999982.
    const row rows[] = {
        { "chain_mix", 0.5 },          { "chain_b_invert", 0 },        { "chain_a_pan", 0.5 },
        { "chain_b_pan", 0.5 },        { "chain_a_delay_ms", 0 },      { "monoize", 1 },
        { "inputadjustdb", 0 },        { "outputadjustdb", 0 },        { "noisegate", 0 },
        { "outputfilter_enable", 0 },  { "outputfilter_0_hz", 25 },    { "outputfilter_3_hz", 600 },
        { "outputfilter_6_hz", 19000 }, { "outputfilter_2_db", 0 },     { "compression_attack_ms", 20 },
        { "compression_threshold", 0.08 }, { "compression_gain_db", 4 }, { "compression_bass_hz", 85 },
        { "compression_amount", 0 },   { "compression_enable", 0 },    { "global_reverb_enable", 0 },
        { "global_reverb_time", 0.5 }, { "global_reverb_size", 1.0 },  { "global_reverb_color", 20000 },
        { "global_reverb_mix", 0.3 },  { "global_reverb_mode", 0 },    { "global_reverb_tails", 0 },
        { "bEnableStompsA", 1 },       { "bEnableEffectsB", 1 },       { "global_streaming_routing", 0 },
        { "a_reference", 440 },        { "audition_gain", 0 },         { "IM_LPF", 15000 },
        { "tuner_frequency", 1 },      { "tuner_cents", 0 },           { "tuner_lock", 0 },
        { "profileamount", 1 },        { "pickupprofileamount", 1 },   { "pickup_rms_enabled", 0 },
        { "profileprogress", 1 },      { "noisegate_opened_coeff", 1 }, { "noisegate_closed_coeff", 0 },
    };
    for (const auto& r : rows)
        EXPECT_DOUBLE_EQ(static_cast<double>(f.engine->getEngineValue(r.key)), r.value) << r.key;
    EXPECT_EQ(f.engine->getEngineValue("tuner_standard").toString(), "Standard: E2 A2 D3 G3 B3 E4");
    EXPECT_EQ(f.engine->getEngineValue("tuner_note").toString(), "...");
    EXPECT_EQ(f.engine->getEngineValue("global_streaming_routing_mute_notification").toString(), "");
    // The empty name is not treated as an ordinary stored key: reading it gives void, and writing
    // it returns false even with both flags set.
    EXPECT_TRUE(f.engine->getEngineValue("").isVoid());
    EXPECT_FALSE(f.engine->setEngineValue("", 1, true, true));
}

// The last two arguments of setEngineValue are the store flag and the overwrite flag, in that
// order. The checks read the tree through setting, so they show what a saved preset would hold
// rather than what the stages use.
TEST(EngineValueBus, StoreAndOverwriteRules)
{
    engineFixture f;
    // stored keys: store + overwrite replaces, store without overwrite keeps the old value but acts
    EXPECT_TRUE(f.engine->setEngineValue("chain_mix", 0.3, true, true));
    EXPECT_DOUBLE_EQ(static_cast<double>(setting(*f.engine, "chain_mix")), 0.3);
    f.engine->setEngineValue("chain_mix", 0.8, true, false);
    EXPECT_DOUBLE_EQ(static_cast<double>(setting(*f.engine, "chain_mix")), 0.3);
    // Overwrite alone does not store. RoundTripThroughAFreshEngine uses this same flag pair to
    // hand loaded values to the engine without writing them again.
    f.engine->setEngineValue("chain_mix", 0.9, false, true);
    EXPECT_DOUBLE_EQ(static_cast<double>(setting(*f.engine, "chain_mix")), 0.3);

    // keys without a handler are the preset's property store
    f.engine->setEngineValue("reset_input_kyp_on_reload", 1, true, true);
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("reset_input_kyp_on_reload")), 1);
    f.engine->setEngineValue("globalmute", 7, true, true);
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("globalmute")), 7);   // not the routing mode
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("global_streaming_routing")), 0);

    // unstored keys never stay in the settings, whatever the flags
    const char* unstored[] = { "audition_gain", "a_reference", "tuner_standard", "global_streaming_routing",
                               "globalclean", "input_learn", "profileamount", "outputfilter_reset" };
    for (const char* key : unstored)
    {
        // Planting the property first makes the check stronger than "not added": the write has to
        // remove what an earlier tree already carried.
        f.engine->getSettingsTree().setProperty(key, 123, nullptr);
        // The key is a plain char pointer, so one side is wrapped in juce::String to compare text
        // and not addresses. tuner_standard gets a string, the other keys the number 0.
        f.engine->setEngineValue(key, key == juce::String("tuner_standard") ? juce::var("x") : juce::var(0), true, true);
        EXPECT_FALSE(f.engine->getSettingsTree().hasProperty(key)) << key;
    }

    // read-only keys: a write reaches the store step
    f.engine->setEngineValue("iStompsA", 5, true, true);
    EXPECT_EQ(static_cast<int>(setting(*f.engine, "iStompsA")), 5);
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("iStompsA")), 0);   // the count, not the property
}

TEST(EngineValueBus, StageKeysReachTheEngine)
{
    engineFixture f;
    f.engine->setEngineValue("audition_gain", -6.0, true, true);
    EXPECT_DOUBLE_EQ(static_cast<double>(f.engine->getEngineValue("audition_gain")), -6.0);
    f.engine->setEngineValue("a_reference", 432.0, true, true);
    // Index 57 carries the reference pitch: index 9 is A 0, and 57 - 9 = 48 semitones, four
    // octaves higher.
    EXPECT_NEAR(f.engine->getTuner().getNoteFrequency(57), 432.0, 1e-9);   // semitone ratio to the 60th power
    EXPECT_EQ(f.engine->getTuner().getNoteNameAt(9), "A 0");
    EXPECT_EQ(f.engine->getTuner().getNoteNameAt(97), "60Hz");

    f.engine->setEngineValue("globalclean", 1, true, true);
    EXPECT_EQ(f.engine->getRoutingMode(), 1);
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("globalclean")), 1);
    f.engine->setEngineValue("globalclean", 0, true, true);
    EXPECT_EQ(f.engine->getRoutingMode(), 0);
    f.engine->setEngineValue("global_streaming_routing", 2, true, true);
    EXPECT_EQ(f.engine->getEngineValue("global_streaming_routing_mute_notification").toString(),
              "Global mute is currently active.");
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("global_streaming_routing_mute")), 1);

    f.engine->setEngineValue("global_reverb_time", 0.8, true, true);
    f.engine->setEngineValue("global_reverb_mode", 3.7, true, true);
    EXPECT_DOUBLE_EQ(static_cast<double>(f.engine->getEngineValue("global_reverb_time")), 0.8);
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("global_reverb_mode")), 3);
    f.engine->setEngineValue("global_reverb_enable", 1, true, true);
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("global_reverb_enable")), 1);

    f.engine->setEngineValue("IM_LOW", 6.0, true, true);
    EXPECT_DOUBLE_EQ(static_cast<double>(f.engine->getEngineValue("IM_LOW")), 6.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(setting(*f.engine, "IM_LOW")), 6.0);
}

// Twelve is 7 frequencies for bands 0 to 6 plus 5 gains for bands 1 to 5. The two outer bands have
// no gain key.
TEST(EngineValueBus, OutputFilterResetStoresAllTwelveDefaults)
{
    engineFixture f;
    // One frequency and one gain are moved off their defaults first, so the reset has to change
    // stored values: 777 back to 300 and 5 back to 0.
    f.engine->setEngineValue("outputfilter_2_hz", 777, true, true);
    f.engine->setEngineValue("outputfilter_4_db", 5, true, true);
    f.engine->setEngineValue("outputfilter_reset", 1, true, true);
    const double hz[7] = { 25, 180, 300, 600, 1000, 4000, 19000 };
    for (int b = 0; b < 7; ++b)
        EXPECT_DOUBLE_EQ(static_cast<double>(f.engine->getSettingsTree()["outputfilter_" + juce::String(b) + "_hz"]), hz[b]);
    for (int b = 1; b < 6; ++b)
        EXPECT_DOUBLE_EQ(static_cast<double>(f.engine->getSettingsTree()["outputfilter_" + juce::String(b) + "_db"]), 0.0);
}

// The trim is in decibels, so the gain is 10^(dB/20), which falls to 0 at the most negative float.
// The test wants exact zero, so EXPECT_EQ is used and not a tolerance.
TEST(EngineValueBus, LowestFloatTrimIsExactlyZeroGain)
{
    engineFixture f;
    f.engine->setEngineValue("inputadjustdb", -3.4028234663852886e38, true, true);
    EXPECT_EQ(f.engine->getTrimGain(true), 0.0f);   // no sample rate: the gain jumps
}

// The 45 properties are the version plus 44 engine keys. The order is pinned as well: version at
// 0, first key at 1, last key at 44.
TEST(EngineSettings, ResetHoldsVersionAndTheFortyFourKeys)
{
    engineFixture f;
    auto tree = f.engine->getSettingsTree();
    EXPECT_TRUE(tree.hasType("preset"));
    EXPECT_EQ(static_cast<int>(tree["version"]), 402);
    EXPECT_EQ(tree.getNumProperties(), 45);
    EXPECT_EQ(tree.getPropertyName(0).toString(), "version");
    EXPECT_EQ(tree.getPropertyName(1).toString(), "bEnableStompsA");
    EXPECT_EQ(tree.getPropertyName(44).toString(), "global_reverb_tails");
    EXPECT_DOUBLE_EQ(static_cast<double>(tree["pickup_rms"]), 1.0000515);
    EXPECT_DOUBLE_EQ(static_cast<double>(tree["global_reverb_mix"]), 0.3);
    EXPECT_EQ(f.engine->getPresetChangeCounter(), 2);

    f.engine->setEngineValue("chain_mix", 0.1, true, true);
    // No stage handles this name, so it goes into the tree as property 46; the reset has to drop
    // it again, not just restore the known keys.
    f.engine->setEngineValue("extra_key", "x", true, true);
    f.engine->resetEngineSettings();
    // Fetched again because a ValueTree is a handle to one shared node: the old handle would go on
    // showing the earlier tree if the reset installs a new one.
    tree = f.engine->getSettingsTree();
    EXPECT_EQ(tree.getNumProperties(), 45);
    EXPECT_DOUBLE_EQ(static_cast<double>(tree["chain_mix"]), 0.5);
    EXPECT_FALSE(tree.hasProperty("extra_key"));
    EXPECT_EQ(f.engine->getPresetChangeCounter(), 1);
    EXPECT_FALSE(f.engine->isPresetModified());
}

TEST(EngineSettings, RoundTripThroughAFreshEngine)
{
    engineFixture a;
    a.engine->setEngineValue("chain_mix", 0.25, true, true);
    a.engine->setEngineValue("compression_enable", 1, true, true);
    a.engine->setEngineValue("IM_LOW", 3.0, true, true);
    a.engine->setEngineValue("outputfilter_5_hz", 5000, true, true);
    juce::MemoryOutputStream out;
    a.engine->getSettingsTree().writeToStream(out);

    engineFixture b;
    auto tree = juce::ValueTree::readFromData(out.getData(), out.getDataSize());
    ASSERT_TRUE(tree.isValid());
    // The tree goes in first, then each property is sent through setEngineValue so the stages take
    // it up. With store off, the loop reads the loaded values and does not write them back.
    b.engine->replaceSettingsTree(tree);
    // The flag brackets the whole loop, so each property is applied under it; the next test uses
    // the same sequence to show that command keys then have no effect.
    b.engine->setApplyingPreset(true);
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName(i);
        b.engine->setEngineValue(name.toString(), tree[name], false, true);
    }
    b.engine->setApplyingPreset(false);
    EXPECT_TRUE(b.engine->getSettingsTree().isEquivalentTo(a.engine->getSettingsTree()));
    EXPECT_DOUBLE_EQ(static_cast<double>(b.engine->getEngineValue("chain_mix")), 0.25);
    EXPECT_DOUBLE_EQ(static_cast<double>(b.engine->getEngineValue("IM_LOW")), 3.0);
    EXPECT_EQ(static_cast<int>(b.engine->getEngineValue("compression_enable")), 1);
}

TEST(EngineSettings, APresetCarryingCommandKeysFiresNoneOfThem)
{
    engineFixture f;
    f.prepare();
    bool loaded = false;
    f.engine->setPresetLoader([&](const juce::String&, int) { loaded = true; });
    int files = 0;
    f.engine->setAudioFileLoader([&](const juce::File&, alignedbuffer<float>&, int&, double, bool) {
        ++files;
        return false;
    });

    juce::ValueTree hostile("preset");
    hostile.setProperty("version", 402, nullptr);
    hostile.setProperty("chain_mix", 0.7, nullptr);
    const char* commands[] = { "LOAD_PRESET_FROM_CURRENT_BANK", "user_profile_dropdown_save",
                               "user_profile_dropdown_delete", "user_profile_dropdown_load",
                               "audition_absolute_path", "audition", "deactivate_kyp", "profilenow",
                               "pickupprofilenow", "input_learn", "global_streaming_routing",
                               "save_pickup_rms_default", "load_pickup_rms_default", "a_reference" };
    for (const char* c : commands)
        hostile.setProperty(c, juce::String("/tmp/x"), nullptr);
    // The text set in the loop reads as the number 0, which equals the default routing mode and
    // would prove nothing. 1000 and 2 differ from the expected 440 and 0, so a key that took
    // effect would show.
    hostile.setProperty("a_reference", 1000.0, nullptr);
    hostile.setProperty("global_streaming_routing", 2, nullptr);

    // The engine gets a copy, so the loop walks the full key list while the engine drops command
    // keys from its own tree. Walking a shrinking list by index would skip entries.
    f.engine->replaceSettingsTree(hostile.createCopy());
    f.engine->setApplyingPreset(true);
    for (int i = 0; i < hostile.getNumProperties(); ++i)
    {
        const auto name = hostile.getPropertyName(i);
        f.engine->setEngineValue(name.toString(), hostile[name], false, true);
    }
    f.engine->setApplyingPreset(false);
    // A preset load is delivered later on the message thread, so without pumping, loaded would be
    // false even if the command had been accepted.
    pumpMessages();

    EXPECT_FALSE(loaded);
    EXPECT_EQ(files, 0);
    EXPECT_FALSE(f.engine->hasAuditionPlayer());
    EXPECT_EQ(f.engine->getRoutingMode(), 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(f.engine->getEngineValue("a_reference")), 440.0);
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("input_learn")), 0);
    for (const char* c : commands)
        EXPECT_FALSE(f.engine->getSettingsTree().hasProperty(c)) << c;
    EXPECT_DOUBLE_EQ(static_cast<double>(f.engine->getEngineValue("chain_mix")), 0.7);
}

TEST(EngineValueBus, PresetFromCurrentBankLoadsLaterOnTheMessageThread)
{
    engineFixture f;
    juce::String bank;
    int position = -1;
    f.engine->setPresetLoader([&](const juce::String& b, int p) {
        bank = b;
        position = p;
    });
    f.engine->setEngineValue("bank_uuid", "b-1", true, true);
    // True means the request was accepted, not that a preset was loaded; position still holds its
    // -1 start value until messages are pumped.
    EXPECT_TRUE(f.engine->setEngineValue("LOAD_PRESET_FROM_CURRENT_BANK", 4, true, true));
    EXPECT_EQ(position, -1);   // not inside the caller
    EXPECT_FALSE(f.engine->getSettingsTree().hasProperty("LOAD_PRESET_FROM_CURRENT_BANK"));
    pumpMessages();
    EXPECT_EQ(position, 4);
    EXPECT_EQ(bank, "b-1");
}

TEST(EngineValueBus, FileNamesStayInsideTheirFolder)
{
    engineFixture f;
    // no shared folder known here: nothing can be deleted, and never outside one
    EXPECT_FALSE(f.engine->setEngineValue("user_profile_dropdown_delete", "../../etc/passwd", true, true));
    EXPECT_FALSE(f.engine->setEngineValue("user_profile_dropdown_delete", "..", true, true));

    f.prepare();
    juce::StringArray asked;
    f.engine->setAudioFileLoader([&](const juce::File& file, alignedbuffer<float>&, int&, double, bool) {
        asked.add(file.getFullPathName());
        return false;
    });
    // A relative path that climbs out and an absolute path are both turned away before the loader
    // is asked. A full path has its own key, used below.
    f.engine->setEngineValue("audition", "../outside.wav", true, true);
    f.engine->setEngineValue("audition", "/etc/passwd", true, true);
    EXPECT_TRUE(asked.isEmpty());
    f.engine->setEngineValue("audition_absolute_path", "/tmp/clip.wav", true, true);
    // Two candidates are tried in order, the name with .audition appended and then the plain name,
    // because the loader refuses the first. The exact list also shows that the two earlier writes
    // added nothing.
    EXPECT_EQ(asked, juce::StringArray({ "/tmp/clip.wav.audition", "/tmp/clip.wav" }));
}

TEST(EngineReverb, KeysReachTheCircuitOrAreHeldWithoutIt)
{
    for (bool withCircuit : { true, false })
    {
        jcEngineConfig cfg;
        cfg.startThreads = false;
        cfg.readOptionsFile = false;
        cfg.createReverb = withCircuit;
        jcEngine e(cfg);
        if (withCircuit && e.getReverbCircuit() == nullptr)
            continue;   // the reverb type is not part of this build
        EXPECT_EQ(e.getReverbCircuit() != nullptr, withCircuit);
        // the declared defaults of the reverb, with or without the circuit
        EXPECT_DOUBLE_EQ(static_cast<double>(e.getEngineValue("global_reverb_size")), 1.0);
        EXPECT_DOUBLE_EQ(static_cast<double>(e.getEngineValue("global_reverb_color")), 20000.0);
        // The key must answer the same with and without the circuit: with it the value is passed
        // on to fSize, without it the engine keeps the value itself.
        e.setEngineValue("global_reverb_size", 0.4, true, true);
        EXPECT_DOUBLE_EQ(static_cast<double>(e.getEngineValue("global_reverb_size")), 0.4);
        if (withCircuit)
        {
            EXPECT_DOUBLE_EQ(static_cast<double>(e.getReverbCircuit()->getParameter("fSize")), 0.4);
        }

        e.setAudioRunning(true);
        e.setSampleRate(48000.0f);
        e.prepareEngine();
        e.setEngineValue("global_reverb_enable", 1, true, true);
        e.setEngineValue("global_reverb_mix", 0.5, true, true);
        // 480 samples are 10 ms at 48 kHz; the input is a single pulse of 0.5 at sample 0, where
        // the dry signal alone would give back exactly 0.5.
        std::vector<float> l(480, 0.0f), r(480, 0.0f);
        l[0] = r[0] = 0.5f;
        runBlock(e, l, r);
        if (withCircuit)
            EXPECT_NE(l[0], 0.5f);   // the block went through the reverb's block hook
        else
            EXPECT_EQ(l[0], 0.5f);   // no circuit: the signal passes dry
    }
}

// The edges of the key families: a name just outside a family is an ordinary stored
// value, and an unset key answers its fallback as the number kind it always had.
TEST(EngineValueBus, KeyFamiliesEndWhereTheirNamesEnd)
{
    engineFixture f;
    // Frequencies end at band 6 and gains run from 1 to 5, so 7_hz, 0_db and 6_db fall just
    // outside. 10_hz catches code that looks at one digit, which would take it for band 1.
    for (const char* outside : { "outputfilter_7_hz", "outputfilter_0_db", "outputfilter_6_db", "outputfilter_10_hz",
                                 "outputfilter_x_hz", "bEnableStompsC", "iAmpsC", "tuner_unknown", "profileunknown",
                                 "pickupprofileunknown", "global_reverb_unknown", "OM_LOWER" })
        EXPECT_TRUE(f.engine->getEngineValue(outside).isVoid()) << outside;
    f.engine->setEngineValue("outputfilter_7_hz", 123, true, true);
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("outputfilter_7_hz")), 123);
    f.engine->setEngineValue("tuner_unknown", 5, true, true);
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("tuner_unknown")), 5);

    // isInt looks at the type held in the var, so a bool or the double 0.0 would fail although
    // both equal 0.
    for (const char* integer : { "monoize", "chain_b_invert", "noisegate", "outputfilter_1_db", "compression_gain_db",
                                 "compression_enable", "iStompsA", "bAmpsB_any" })
        EXPECT_TRUE(f.engine->getEngineValue(integer).isInt()) << integer;
    for (const char* real :
         { "chain_mix", "chain_a_pan", "outputfilter_4_hz", "compression_threshold", "global_reverb_time", "OM_MID" })
        EXPECT_TRUE(f.engine->getEngineValue(real).isDouble()) << real;
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("iStompsA")), 0);
    EXPECT_EQ(static_cast<int>(f.engine->getEngineValue("bAmpsB_any")), 0);
}
