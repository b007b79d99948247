/*
 * Tests the amplifier core directly, without a circuit or registry around it. Most tests make a
 * core for a model number, send it named values and then read its public state, the engine's
 * members or the samples it plays. Names pass through the binding table to a control row and
 * channel, and from there the playing channel's values reach the engine, some of them through a
 * glide. Preparation and reset both have to settle those glides, so the order of setting,
 * preparing and playing matters in the tests that compare two cores sample by sample.
 */
#include "tests/moldaven/moldaven_test_support.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/avx_copies.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <limits>
#include <set>

using moldaven::MoldavenAmp;

// The core: its binding table, descriptors, setters, glides, shelf and read-out.
namespace
{
// Position of a name in the binding table, or -1 if it is absent. The comparison is exact and
// case-sensitive, and the tests use the -1 to prove that a spelling does not exist.
template <typename T>
int bindingIndex(const MoldavenAmp<T>& c, const char* name)
{
    for (int i = 0; i < moldaven::kBindingCount; ++i)
        if (juce::String(c.bindings[i].name) == name)
            return i;
    return -1;
}

// Keeps the order of publication, which the descriptor tests compare as well as the names.
juce::StringArray publishedNames(MoldavenAmp<float>& c)
{
    juce::StringArray names;
    for (const auto& p : c.getParameters())
        names.add(p.name);
    return names;
}
}   // namespace

TEST(MoldavenCore, ANewCoreShowsNothingAndPlaysAtTheLevelOfItsLevelKnobAtZero)
{
    MoldavenAmp<float> c;
    EXPECT_TRUE(c.getParameters().empty());
    float v = -1.0f;
    EXPECT_TRUE(c.getValue("fQEVOutputLevelTweak", v));
    EXPECT_EQ(v, 0.0f);
    // 0.25119 is -12 dB: 10 to the power of -12/20. The knob at zero turns the level down but does
    // not mute it.
    EXPECT_NEAR(c.outputLevel, 0.25119f, 1e-5f);
    EXPECT_FALSE(c.springReverbOn);
    // The descriptors are loaded by the constructor, before any model is selected.
    EXPECT_EQ(c.models.size(), moldaven::registeredDescriptors().size());
}

TEST(MoldavenCore, TheBindingTableHasItsNamesChannelsAndTypedDefaults)
{
    MoldavenAmp<float> f;
    MoldavenAmp<double> d;
    // A set, so a name that occurs twice in the table leaves the count at the end below 61.
    std::set<std::string> names;
    for (int i = 0; i < moldaven::kBindingCount; ++i)
    {
        const auto& b = f.bindings[i];
        names.insert(b.name);
        EXPECT_STREQ(b.name, d.bindings[i].name);
        EXPECT_EQ(b.channel, d.bindings[i].channel);
        // Compares which type the default holds, not its value: a double default stays a double in
        // the float core too.
        EXPECT_EQ(b.defaultValue.index(), d.bindings[i].defaultValue.index()) << b.name;
        const bool isBool = (i >= 11 && i <= 13) || i == 16 || i == 17 || i >= 52;
        const bool isInt = i == 18 || i == 21;
        const bool isFloat = i == 19;
        EXPECT_EQ(std::holds_alternative<bool>(b.defaultValue), isBool) << b.name;
        EXPECT_EQ(std::holds_alternative<int>(b.defaultValue), isInt) << b.name;
        EXPECT_EQ(std::holds_alternative<float>(b.defaultValue), isFloat) << b.name;
        // The first 25 entries belong to channel 0. After them the channels run 1, 2, 3 over and
        // over: entry 25 is channel 1, entry 27 channel 3 and entry 59 channel 2, since (59 - 25)
        // % 3 + 1 = 2. Inserting an entry shifts every index used in this test.
        if (i >= 25)
            EXPECT_EQ(b.channel, static_cast<unsigned>((i - 25) % 3 + 1)) << b.name;
        else
            EXPECT_EQ(b.channel, 0u) << b.name;
    }
    EXPECT_EQ(names.size(), 61u);
    // The doubled "ii" is the real key of this entry. Callers have to send it as spelled here; the
    // regular spelling finds nothing.
    EXPECT_EQ(bindingIndex(f, "iiMidBoostSwitch_ch2"), 59);
    EXPECT_EQ(bindingIndex(f, "iMidBoostSwitch_ch2"), -1);
    EXPECT_EQ(bindingIndex(f, "fMidFrequency_ch3"), 48);
    EXPECT_EQ(std::get<double>(f.bindings[9].defaultValue), 220.0);
    // A channel variant does not have to share the default of channel 0: this channel 1 entry
    // starts at 0.5, not at 220.
    EXPECT_EQ(std::get<double>(f.bindings[46].defaultValue), 0.5);
}

TEST(MoldavenCore, NamesMatchExactlyAndValuesThatAreNotNumbersAreRefused)
{
    auto c = mt::core<float>(46);
    c->setParameter("fbass", 0.9f);
    c->setParameter("FBass", 0.9f);
    // 0.5 is the default, so neither misspelling reached the control.
    EXPECT_EQ(c->controlValues[moldaven::rowBass][0], 0.5f);
    c->setParameter("iMidBoostSwitch_ch2", 1.0f);
    EXPECT_EQ(c->controlValues[moldaven::rowMidBoost][2], 0.0f);
    c->setParameter("iiMidBoostSwitch_ch2", 1.0f);
    EXPECT_EQ(c->controlValues[moldaven::rowMidBoost][2], 1.0f);
    // Both values must be dropped before they are stored or converted: the gain, the tempo and the
    // channel all keep their defaults.
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        c->setParameter("fInputGain", bad);
        c->setParameter("fTempo", bad);
        c->setParameter("iChannelSwitch", bad);
        EXPECT_EQ(c->ampSim().inputGain, 0.5);
        EXPECT_EQ(c->tempo, 120.0f);
        EXPECT_EQ(c->currentChannel, 0);
    }
}

// Descriptors: what each selected model publishes.
TEST(MoldavenDescriptors, SelectingAModelPublishesItsListThenTheTempo)
{
    // The last argument leaves the core unprepared, so the list has to come from the selection
    // alone.
    auto c33 = mt::core<float>(33, 48000.0, false);
    EXPECT_EQ(publishedNames(*c33), juce::StringArray({ "fGain1", "fTreble", "fQEVOutputLevelTweak", "fTempo" }));

    auto c46 = mt::core<float>(46, 48000.0, false);
    const auto names46 = publishedNames(*c46);
    // 46 parameters of the model itself and the tempo behind them.
    EXPECT_EQ(names46.size(), 47);
    EXPECT_TRUE(names46.contains("iiMidBoostSwitch_ch2"));
    EXPECT_EQ(names46[names46.size() - 1], "fTempo");

    auto c13 = mt::core<float>(13, 48000.0, false);
    for (const auto& p : c13->getParameters())
    {
        if (p.name == "iBrightSwitch")
        {
            // The type matters as well as the value: a var holding a bool would fail isInt, so a
            // switch has to be published as the number 0.
            EXPECT_TRUE(p.defaultValue.isInt() && (int) p.defaultValue == 0);
        }
        if (p.name == "fMidFrequency")
        {
            EXPECT_TRUE(p.defaultValue.isDouble() && (double) p.defaultValue == 220.0);
        }
        if (p.name == "fTempo")
        {
            EXPECT_TRUE(p.defaultValue.isDouble() && (double) p.defaultValue == 120.0);
        }
    }
    auto c2 = mt::core<float>(2, 48000.0, false);
    for (const auto& p : c2->getParameters())
        if (p.name == "iTremoloSyncIndex")
        {
            // Index 10 at the default tempo of 120 is a tremolo of 2 Hz.
            EXPECT_TRUE(p.defaultValue.isInt() && (int) p.defaultValue == 10);
        }
}

TEST(MoldavenDescriptors, SpringReverbAndFixedLevelsFollowTheDescriptor)
{
    const std::set<int> withReverb = { 2, 3, 4, 5, 9, 15, 28, 34, 35 };
    for (const auto& d : moldaven::registeredDescriptors())
    {
        auto c = mt::core<float>(d.modelId, 48000.0, false);
        EXPECT_EQ(c->springReverbOn, withReverb.count(d.modelId) == 1) << d.modelId;
        EXPECT_TRUE(d.fixedChannelLevels);
        for (int b : d.parameterIds)
        {
            // The identifiers are used as indices into the binding table, so one out of range
            // would read past its end.
            EXPECT_GE(b, 0);
            EXPECT_LT(b, moldaven::kBindingCount);
        }
        // Entry 22 stands for the reverb controls here: a model must list it exactly once if it
        // has the spring reverb, and otherwise not at all.
        const bool reverbBindings = std::count(d.parameterIds.begin(), d.parameterIds.end(), 22) == 1;
        EXPECT_EQ(reverbBindings, d.hasSpringReverb) << d.modelId;
    }
    auto c28 = mt::core<float>(28);
    // Sent to a model with a fixed level, the knob must neither move the level nor show up in the
    // read-out.
    c28->setParameter("fQEVOutputLevelTweak", 0.9f);
    EXPECT_EQ(c28->outputLevel, 36.0f);
    double level = 0.0;
    EXPECT_TRUE(c28->readValue("fQEVOutputLevelTweak", level));
    EXPECT_EQ(level, 36.0);
    EXPECT_FALSE(c28->readValue("fMaster", level));
}

TEST(MoldavenDescriptors, BothPrecisionsCarryTheSameDescriptorsAndAnUnknownModelLeavesTheCoreAsMade)
{
    MoldavenAmp<float> f;
    MoldavenAmp<double> d;
    ASSERT_EQ(f.models.size(), d.models.size());
    for (std::size_t i = 0; i < f.models.size(); ++i)
    {
        EXPECT_EQ(f.models[i].modelId, d.models[i].modelId);
        EXPECT_EQ(f.models[i].parameterIds, d.models[i].parameterIds);
    }
    f.selectModel(55);
    EXPECT_TRUE(f.getParameters().empty());
    EXPECT_FALSE(f.springReverbOn);
    // 0 is also the identifier of a real model, so only the empty list above tells that nothing
    // was selected.
    EXPECT_EQ(f.activeModel.modelId, 0);
}

// Every one of the 61 bindings, set through the core's parameter map, changes what it
// is bound to. Model 46 shows every channel variant and shares no control between
// channels; each row names the binding, the value and the measured effect.
namespace
{
using check = std::function<bool(MoldavenAmp<float>&, float)>;

// One binding to test: the value is sent first, then effect gets the same core and value and tells
// whether the change arrived. It may play audio or switch the channel, so each case needs a core
// of its own.
struct bindingCase
{
    const char* name;
    float value;
    check effect;
    // Used by the rows that name no model. The resonance row takes 17 instead, because the shelf
    // does not move on model 46.
    int model = 46;
};

check engineMember(double ampsim::CAmpSimAlgorithmProcess::*member)
{
    return [member](MoldavenAmp<float>& c, float v) { return c.ampSim().*member == static_cast<double>(v); };
}

// Any value other than zero counts as on.
check engineSwitch(bool ampsim::CAmpSimAlgorithmProcess::*member)
{
    return [member](MoldavenAmp<float>& c, float v) { return c.ampSim().*member == (v != 0.0f); };
}

std::vector<bindingCase> bindingCases()
{
    using E = ampsim::CAmpSimAlgorithmProcess;
    std::vector<bindingCase> cases = {
        { "fInputGain", 0.8f, engineMember(&E::inputGain) },
        // code 5 recomputes the engine's output gain from the model's level
        { "fOutputGain", 0.8f,
          [](MoldavenAmp<float>& c, float) {
              // The engine's gain has to be the same before and after the recomputation, so
              // sending 0.8 left nothing there that the model's level would replace.
              const double before = c.ampSim().outputGain;
              c.ampSim().setParameter(ampsim::apOutputLevel);
              return c.ampSim().outputGain == before && before > 0.0;
          } },
        { "fPresence", 0.8f, engineMember(&E::presence) },
        { "fMaster", 0.8f,
          [](MoldavenAmp<float>& c, float v) {
              // 6000 samples are the 125 ms of the master glide at 48 kHz; checked sooner, the
              // gain would still be on its way. It ends at v * (2 - v), so 0.8 gives 0.8 * 1.2 =
              // 0.96.
              mt::play(c, std::vector<float>(6000, 0.0f));
              return c.ampSim().master == v && std::abs(c.masterGains[0] - v * (2.0f - v)) < 1e-6f;
          } },
        { "fGain1", 0.8f, engineMember(&E::gain1) },
        { "fGain2", 0.8f, engineMember(&E::gain2) },
        { "fTreble", 0.8f, engineMember(&E::treble) },
        { "fMid", 0.8f, engineMember(&E::mid) },
        { "fBass", 0.8f, engineMember(&E::bass) },
        { "fMidFrequency", 800.0f, engineMember(&E::midFrequency) },
        { "fResonance", 0.8f,
          [](MoldavenAmp<float>& c, float v) {
              // The engine's value is set directly, but the shelf gets there by a glide, hence the
              // samples first. Its boost is 10 dB times the knob: 8 dB at 0.8.
              mt::play(c, std::vector<float>(6000, 0.0f));
              return c.ampSim().resonance == v && std::abs(c.resonanceFilter.boostCutDb - 10.0f * v) < 1e-4f;
          },
          17 },
        { "iBrightSwitch", 1.0f, engineSwitch(&E::brightSwitch) },
        { "iBottomSwitch", 1.0f, engineSwitch(&E::bottomSwitch) },
        { "iMidBoostSwitch", 1.0f, engineSwitch(&E::midBoostSwitch) },
        { "fTremoloSpeed", 3.0f, engineMember(&E::tremoloRate) },
        { "fTremoloDepth", 0.4f, engineMember(&E::tremoloDepthSetting) },
        { "iTremoloSync", 1.0f,
          [](MoldavenAmp<float>& c, float) { return c.tremoloSync && c.ampSim().tremoloRate == 2.0; } },
        { "iTremoloOnOff", 1.0f, engineSwitch(&E::tremoloOn) },
        { "iTremoloSyncIndex", 16.0f, [](MoldavenAmp<float>& c, float) { return c.tremoloSyncIndex == 16; } },
        { "fTempo", 90.0f, [](MoldavenAmp<float>& c, float v) { return c.tempo == v; } },
        // every registered model fixes its levels: the knob leaves the channel's level
        { "fQEVOutputLevelTweak", 0.9f, [](MoldavenAmp<float>& c, float) { return c.outputLevel == 8.0f; } },
        { "iChannelSwitch", 1.0f,
          [](MoldavenAmp<float>& c, float) {
              // A channel change shows in three places: the channel number, the engine model next
              // to 46, and that channel's level.
              return c.currentChannel == 1 && c.ampSim().modelIndex == 47 && c.outputLevel == 6.6f;
          } },
        { "fQEVReverb", 0.5f,
          [](MoldavenAmp<float>& c, float) { return std::abs(c.springReverb.controls.dryWet.target - 0.3f) < 1e-6f; } },
        { "fQEVReverbDecay", 0.8f,
          [](MoldavenAmp<float>& c, float v) { return c.springReverb.controls.decay.target == v; } },
        { "fQEVReverbDamping", 5000.0f,
          [](MoldavenAmp<float>& c, float v) { return c.springReverb.controls.damping.target == v; } },
    };
    // The channel variants: stored for their channel only, and what the engine plays once
    // that channel is chosen.
    const struct
    {
        // Each of these twelve names yields a case for channels 1 to 3. Those 36 and the 25 cases
        // above make up the 61 bindings.
        const char* base;
        int row;
        float value;
    } variants[] = {
        { "fGain1", moldaven::rowGain1, 0.8f },         { "fGain2", moldaven::rowGain2, 0.8f },
        { "fMaster", moldaven::rowMaster, 0.8f },       { "fPresence", moldaven::rowPresence, 0.8f },
        { "fTreble", moldaven::rowTreble, 0.8f },       { "fMid", moldaven::rowMid, 0.8f },
        { "fBass", moldaven::rowBass, 0.8f },           { "fMidFrequency", moldaven::rowMidFrequency, 700.0f },
        { "fResonance", moldaven::rowResonance, 0.8f }, { "iBrightSwitch", moldaven::rowBright, 1.0f },
        { "iBottomSwitch", moldaven::rowBottom, 1.0f }, { "iMidBoostSwitch", moldaven::rowMidBoost, 1.0f }
    };
    // The cases keep plain pointers into these strings, so the strings have to outlive the
    // function. A second call clears them and leaves the cases of the first with dangling names.
    static std::vector<std::string> names;
    names.clear();
    // Room for all 36 up front: if the vector had to grow, the strings would move, and the
    // pointers already taken from short ones, which keep their text inside the object, would
    // dangle.
    names.reserve(36);
    for (const auto& v : variants)
        for (int ch = 1; ch <= 3; ++ch)
        {
            std::string name = std::string(v.base) + "_ch" + std::to_string(ch);
            if (name == "iMidBoostSwitch_ch2")
                name = "iiMidBoostSwitch_ch2";
            names.push_back(name);
            // A copy for the lambda to capture by value, since it runs long after this loop has
            // ended.
            const int row = v.row;
            cases.push_back(
                { names.back().c_str(), v.value, [row, ch](MoldavenAmp<float>& c, float x) {
                     // Looked at before the channel is chosen: the value must sit in its own
                     // channel and in none of the other three, which works because model 46 shares
                     // no control.
                     bool ok = c.controlValues[row][ch] == x;
                     for (int other = 0; other < 4; ++other)
                         ok = ok && (other == ch || c.controlValues[row][other] != x);
                     const float playing = c.controlValues[row][0];
                     // Choosing the channel is what hands the stored value to the engine, so its
                     // members are compared only after this call.
                     c.setParameter("iChannelSwitch", static_cast<float>(ch));
                     const float now = c.controlValues[row][c.currentChannel];
                     (void) playing;
                     // The rows before rowBright are knobs, kept as doubles in the engine; the
                     // rows from there on are switches, kept as bools.
                     if (row < moldaven::rowBright)
                     {
                         // Indexed by the row number, so the order here has to follow the row
                         // constants. A swapped pair would test the wrong member.
                         double* members[] = { &c.ampSim().gain1,    &c.ampSim().gain2,        &c.ampSim().master,
                                               &c.ampSim().presence, &c.ampSim().treble,       &c.ampSim().mid,
                                               &c.ampSim().bass,     &c.ampSim().midFrequency, &c.ampSim().resonance };
                         return ok && now == x && *members[row] == static_cast<double>(x);
                     }
                     bool* switches[] = { &c.ampSim().brightSwitch, &c.ampSim().bottomSwitch,
                                          &c.ampSim().midBoostSwitch };
                     return ok && *switches[row - moldaven::rowBright] == (x != 0.0f);
                 } });
        }
    return cases;
}
}   // namespace

TEST(MoldavenBindings, EachOfTheSixtyOneBindingsChangesWhatItIsBoundTo)
{
    const auto cases = bindingCases();
    // Together with the set of names below this proves full coverage: 61 cases, no name twice, and
    // each name found in a table of 61.
    ASSERT_EQ(cases.size(), 61u);
    std::set<std::string> covered;
    for (const auto& k : cases)
    {
        auto c = mt::core<float>(k.model);
        covered.insert(k.name);
        // Needed because some effects, such as the unmoved output level, also hold when the name
        // is unknown and nothing was set.
        ASSERT_GE(bindingIndex(*c, k.name), 0) << k.name;
        c->setParameter(k.name, k.value);
        EXPECT_TRUE(k.effect(*c, k.value)) << k.name << " = " << k.value;
    }
    EXPECT_EQ(covered.size(), 61u);
}

// Setters: shared channels, tremolo rates, the channel range.
TEST(MoldavenSetters, AChannelledControlIsSharedWhereTheModelSharesIt)
{
    // The last column tells which channels end up with the value. Model 17 shows both sides:
    // fGain1 writes channels 0 and 1, while channel 2 has its own fGain1_ch2.
    const struct
    {
        int model;
        const char* name;
        bool stored[4];
    } cases[] = {
        { 11, "fGain2", { true, true, true, false } },          { 41, "fGain2", { true, false, false, false } },
        { 17, "fGain1_ch2", { false, false, true, false } },    { 17, "fGain1", { true, true, false, false } },
        { 19, "fBass", { true, true, true, false } },           { 25, "iBrightSwitch", { true, true, false, false } },
        { 22, "iMidBoostSwitch", { true, true, true, false } }, { 46, "fMidFrequency", { true, false, false, false } },
    };
    for (const auto& k : cases)
    {
        auto c = mt::core<float>(k.model);
        // The value must differ from the defaults, because the row is found below by searching for
        // it.
        const float v = juce::String(k.name).startsWith("i") ? 1.0f : 0.8f;
        c->setParameter(k.name, v);
        int row = -1;
        for (int r = 0; r < moldaven::kControlRows && row < 0; ++r)
            for (int ch = 0; ch < 4; ++ch)
                if (c->controlValues[r][ch] == v)
                    row = r;
        ASSERT_GE(row, 0) << k.model << " " << k.name;
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_EQ(c->controlValues[row][ch] == v, k.stored[ch]) << k.model << " " << k.name << " channel " << ch;
    }
}

TEST(MoldavenSetters, TheSyncedTremoloRateFollowsTempoAndNoteValueWithinItsLimits)
{
    // Index 10 gives one cycle per beat, 120 / 60 = 2 Hz; 13 gives half of that and 16 a quarter.
    // An index outside 0 to 16 acts as 16, and a tempo of zero or less gives 0.25 Hz.
    const struct
    {
        float tempo;
        int index;
        double hz;
    } cases[] = { { 120, 10, 2.0 }, { 120, 16, 0.5 }, { 120, 0, 20.0 }, { 90, 13, 0.75 }, { 180, 13, 1.5 },
                  { 120, -1, 0.5 }, { 120, 17, 0.5 }, { 0, 10, 0.25 },  { -60, 10, 0.25 } };
    for (const auto& k : cases)
    {
        // The float form gets a wider tolerance for its rounding.
        EXPECT_NEAR(MoldavenAmp<float>::syncedTremoloRate(k.tempo, k.index), k.hz, 1e-4) << k.tempo << " " << k.index;
        EXPECT_NEAR(MoldavenAmp<double>::syncedTremoloRate(k.tempo, k.index), k.hz, 1e-9) << k.tempo << " " << k.index;
    }
    auto c = mt::core<float>(2);
    c->setParameter("fTempo", 90.0f);
    c->setParameter("iTremoloSyncIndex", 13.0f);
    // Tempo and index were sent while the sync was off, so both have to be remembered: 90 / 60 / 2
    // = 0.75 Hz.
    c->setParameter("iTremoloSync", 1.0f);
    EXPECT_NEAR(c->ampSim().tremoloRate, 0.75, 1e-4);
    c->setParameter("fTempo", 180.0f);
    EXPECT_NEAR(c->ampSim().tremoloRate, 1.5, 1e-4);
    // While synced, the speed knob is stored but not heard. Its 7 Hz come through once the sync is
    // off again.
    c->setParameter("fTremoloSpeed", 7.0f);
    EXPECT_NEAR(c->ampSim().tremoloRate, 1.5, 1e-4);
    c->setParameter("iTremoloSync", 0.0f);
    EXPECT_EQ(c->ampSim().tremoloRate, 7.0);
}

TEST(MoldavenSetters, TheChannelIsLimitedToTheFourChannels)
{
    // Fractions are cut off, not rounded, so 2.9 is channel 2. What lies outside the range goes to
    // the nearest end: -1 to channel 0, and 7 to channel 3, which plays model 49.
    const struct
    {
        float value;
        int channel;
    } cases[] = { { -1.0f, 0 }, { 0.7f, 0 }, { 2.9f, 2 }, { 3.0f, 3 }, { 7.0f, 3 }, { 1.0e9f, 3 } };
    for (const auto& k : cases)
    {
        auto c = mt::core<float>(46);
        c->setParameter("iChannelSwitch", k.value);
        EXPECT_EQ(c->currentChannel, k.channel) << k.value;
        EXPECT_EQ(c->ampSim().modelIndex, 46 + k.channel) << k.value;
    }
}

// Processing: the glides, the shelf, the stereo sum.
TEST(MoldavenProcessing, TheMasterGlideTakesAnEighthOfASecondAndLandsExactly)
{
    auto c = mt::core<float>(46);
    // The default knob of 0.5 gives 0.5 * 1.5 = 0.75.
    EXPECT_EQ(c->masterGains[0], 0.75f);
    c->setParameter("fMaster", 1.0f);
    mt::play(*c, std::vector<float>(3000, 0.0f));
    EXPECT_GT(c->masterGains[0], 0.75f);
    EXPECT_LT(c->masterGains[0], 1.0f);
    // Brings the count to 5996, four samples short of the 6000 in 125 ms, so the glide must not be
    // done yet. The last four have to land on exactly 1, not merely close to it.
    mt::play(*c, std::vector<float>(2996, 0.0f));
    EXPECT_LT(c->masterGains[0], 1.0f);
    mt::play(*c, std::vector<float>(4, 0.0f));
    EXPECT_EQ(c->masterGains[0], 1.0f);
}

TEST(MoldavenProcessing, TheResonanceShelfActsOnlyOnItsThreeModels)
{
    // A constant input measures the gain at zero frequency, where a low shelf gives its full
    // boost. One second is enough for it to settle at 5 dB, a factor of about 1.778.
    moldaven::LowShelf<double> shelf;
    shelf.boostCutDb = 5.0;
    shelf.prepare(48000.0);
    double y = 0.0;
    for (int i = 0; i < 48000; ++i)
        y = shelf.process(1.0);
    EXPECT_NEAR(20.0 * std::log10(y), 5.0, 1e-6);

    for (int model : { 16, 17, 18 })
    {
        auto c = mt::core<float>(model);
        EXPECT_NEAR(c->resonanceFilter.boostCutDb, 5.0f, 1e-5f) << model;
    }
    auto c2 = mt::core<float>(2);
    // On a model without the shelf the knob still reaches the engine. The 8000 samples are longer
    // than a glide, so a shelf that followed the knob would have moved by now.
    c2->setParameter("fResonance", 1.0f);
    mt::play(*c2, std::vector<float>(8000, 0.0f));
    EXPECT_EQ(c2->resonanceFilter.boostCutDb, 0.0f);
    EXPECT_EQ(c2->ampSim().resonance, 1.0);
}

TEST(MoldavenProcessing, StereoFeedsTheMeanAndAnswersOnBothSides)
{
    auto a = mt::core<float>(1);
    auto b = mt::core<float>(1);
    for (int i = 0; i < 2000; ++i)
    {
        // Opposite sides have a mean of zero, so the stereo core must play what the mono core
        // plays from silence. Reading just one side, or adding up the outputs, would show at once.
        float l = 0.3f * std::sin(0.05f * i), r = -l;
        a->processStereo(l, r);
        float m = 0.0f;
        b->processMono(m);
        ASSERT_EQ(l, r);
        ASSERT_EQ(l, m);
    }
}

// A block runs processOne's steps stage by stage where the built-in spring reverb plays (its
// prefilter ahead of its steps) and chooses once what no step changes (the control ticks too,
// while no glide moves): the samples of one sample at a time, with the master gliding, a
// channel switch's crossfade and the reverb's level moving, over block lengths about the
// reverb's chunk of 128. Model 15 has the reverb and a channel switch, 2 the reverb alone, 16
// the resonance shelf, 1 none of them; plain and AVX copies.
TEST(MoldavenProcessing, ABlockPlaysTheSamplesOfOneSampleAtATime)
{
    const auto x = mt::guitar(20000);
    const int lengths[] = { 1, 5, 64, 127, 128, 129, 300 };
    const struct
    {
        int model;
        bool reverb, shelf;
    } cases[] = { { 15, true, false }, { 2, true, false }, { 16, false, true }, { 1, false, false } };
    for (const auto& k : cases)
        forEachAvxCopy([&](bool avx) {
            auto byBlock = mt::core<float>(k.model), bySample = mt::core<float>(k.model);
            // Makes sure that the case really runs the parts it is listed for; without them the
            // comparison would prove less than it seems to.
            ASSERT_EQ(byBlock->springReverbOn, k.reverb) << k.model;
            ASSERT_EQ(byBlock->resonanceFilter.boostCutDb != 0.0f, k.shelf) << k.model;
            std::vector<float> block;
            std::size_t at = 0;
            for (int n = 0; at < x.size(); ++n)
            {
                for (auto* c : { byBlock.get(), bySample.get() })
                {
                    // Changes fall on block starts, so both cores get them ahead of the same
                    // sample. A window as wide as the longest block, 300, holds at least one
                    // start: here 4095 and 4224, and in the next window just 8294. Sending a value
                    // twice does no harm to the comparison, as both cores get it twice.
                    if (at >= 4000 && at < 4300)
                        c->setParameter("fMaster", 1.0f);
                    if (at >= 8000 && at < 8300)
                        c->setParameter("iChannelSwitch", 1.0f);
                    if (at >= 12000 && at < 12300)
                        c->setParameter("fQEVReverb", 0.9f);
                }
                // The lengths repeat in turn, and the last block is cut to what is left of the
                // input.
                const auto length =
                    std::min<std::size_t>(static_cast<std::size_t>(lengths[n % std::size(lengths)]), x.size() - at);
                // A copy, because the block is processed in place and the other core still needs
                // the input.
                block.assign(x.begin() + static_cast<std::ptrdiff_t>(at),
                             x.begin() + static_cast<std::ptrdiff_t>(at + length));
                byBlock->processMonoBlock(block.data(), static_cast<int>(length));
                for (std::size_t i = 0; i < length; ++i)
                {
                    float m = x[at + i];
                    bySample->processMono(m);
                    ASSERT_EQ(block[i], m)
                        << (avx ? "AVX" : "plain") << " copy, model " << k.model << ", sample " << at + i;
                }
                at += length;
            }
            // the switch was taken: channel 2 plays
            if (k.model == 15)
            {
                EXPECT_EQ(byBlock->currentChannel, 1);
            }
        });
}

TEST(MoldavenProcessing, APreparationAgainKeepsTheSettingsAndPlaysAsTheFirst)
{
    auto c = mt::core<float>(41);
    c->setParameter("fGain1", 0.9f);
    c->setParameter("fMaster", 0.3f);
    const auto x = mt::guitar(9600);
    const auto first = mt::play(*c, x);
    // The detour over another rate makes everything that depends on the rate be worked out twice,
    // and what was played before must leave no trace.
    c->prepare(44100.0f);
    c->prepare(48000.0f);
    EXPECT_EQ(c->controlValues[moldaven::rowGain1][0], 0.9f);
    EXPECT_EQ(c->ampSim().gain1, static_cast<double>(0.9f));
    const auto again = mt::play(*c, x);
    auto fresh = mt::core<float>(41);
    fresh->setParameter("fGain1", 0.9f);
    fresh->setParameter("fMaster", 0.3f);
    // Settles the glides at the values just sent. The first run above started with the master
    // still gliding, so the repeat is compared with this core and not with that run.
    fresh->prepare(48000.0f);
    EXPECT_EQ(again, mt::play(*fresh, x));
    EXPECT_GT(mt::peak(first), 0.0f);
}

// An export resets every core on the processing thread in the middle of what it played:
// glides under way, the next control tick not yet due, the reverb and tremolo running.
// After the reset the core plays as one prepared at the values it was last sent.
template <typename T>
void expectAResetPlaysAsAPreparedCore(int model)
{
    // A control with the value the core plays at first and the one it is sent shortly before the
    // reset.
    struct setting
    {
        const char* name;
        float before, last;
    };
    const setting settings[] = {
        { "fInputGain", 0.4f, 0.6f },      { "fGain1", 0.3f, 0.8f },        { "fGain2", 0.6f, 0.2f },
        { "fMaster", 0.4f, 0.9f },         { "fTreble", 0.3f, 0.7f },       { "fBass", 0.7f, 0.4f },
        { "fResonance", 0.2f, 0.9f },      { "iBrightSwitch", 0.0f, 1.0f }, { "iTremoloOnOff", 1.0f, 1.0f },
        { "fTremoloDepth", 0.3f, 0.6f },   { "fTremoloSpeed", 3.0f, 7.0f }, { "fQEVReverb", 0.3f, 0.6f },
        { "fQEVReverbDecay", 0.4f, 0.7f },
    };
    auto used = mt::core<T>(model, 48000.0, false);
    for (const auto& s : settings)
        used->setParameter(s.name, static_cast<T>(s.before));
    // Prepared after the first values, so the core starts settled on them and the later ones are
    // what sets the glides moving.
    used->prepare(T(48000));
    mt::play(*used, mt::guitar(12000, 0.5));
    for (const auto& s : settings)
        used->setParameter(s.name, static_cast<T>(s.last));
    // a sixth of the glides' eighth of a second, one sample past a control tick
    mt::play(*used, mt::guitar(1001, 0.5));
    {
        // Counts within this block only, so the core and buffers made further down do not add to
        // it.
        allocCounter::scope count;
        used->reset();
        EXPECT_EQ(count.allocations(), 0) << model;
    }
    auto fresh = mt::core<T>(model, 48000.0, false);
    for (const auto& s : settings)
        fresh->setParameter(s.name, static_cast<T>(s.last));
    fresh->prepare(T(48000));
    const auto x = mt::guitar(24000, 0.5);
    const auto afterReset = mt::play(*used, x);
    const auto asNew = mt::play(*fresh, x);
    // Finds the first sample that differs, so a failure names the place; reaching the end means
    // that the runs are identical.
    std::size_t parting = 0;
    while (parting < x.size() && afterReset[parting] == asNew[parting])
        ++parting;
    EXPECT_EQ(parting, x.size()) << "model " << model << " parts at sample " << parting;
    // Two silent runs would be equal as well, so the output has to be audible.
    EXPECT_GT(mt::peak(asNew), 0.01f) << model;
}

TEST(MoldavenProcessing, AResetMidGlideAndOffTheControlTickPlaysAsACorePreparedAtTheLastValues)
{
    // one model of each part the reset restarts: the resonance shelf (16), the spring reverb
    // with the tremolo (2, 5, 9) and with the channel switch (15), the tremolo alone (30), the
    // channel groups (19, 46) and the plainest one (0)
    for (int model : { 16, 2, 5, 9, 15, 30, 19, 46, 0 })
        expectAResetPlaysAsAPreparedCore<float>(model);
    for (int model : { 16, 5, 19 })
        expectAResetPlaysAsAPreparedCore<double>(model);
}

TEST(MoldavenProcessing, TheLevelReadOutIsTheLevelOfThePlayingChannel)
{
    auto c = mt::core<float>(19);
    // Kept as doubles because the read-out must return the exact 5.93, while outputLevel holds the
    // same number rounded to float.
    const double expected[] = { 5.93, 6.82, 5.2 };
    for (int ch = 0; ch < 3; ++ch)
    {
        c->setParameter("iChannelSwitch", static_cast<float>(ch));
        double v = 0.0;
        EXPECT_TRUE(c->readValue("fQEVOutputLevelTweak", v));
        EXPECT_EQ(v, expected[ch]);
        EXPECT_EQ(c->outputLevel, static_cast<float>(expected[ch]));
    }
}
