/*
 * Plays fixture clones held in memory through belvotrix_player circuits and checks the sound, the
 * glides and the read-outs. A test adds its clones, makes a prepared player that names one of
 * them, moves controls with rig::change and runs a signal into the "In" pin. The player keeps two
 * slots: activeIndex is the one heard and editIndex the one that takes changes, and they differ
 * only while a change of clone is under way. Many tests reach into these slots for control targets
 * and model settings. The library and the clone source are shared by the whole program, so the
 * fixture clears them around each test.
 */
#include "tests/cloneplayer/fixture_clones.h"
#include "tests/support/buildpath.h"
#include "tests/digital/digital_test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>

namespace
{
struct player : ::testing::Test
{
    void SetUp() override
    {
        fixtureclones::library().clear();
        fixtureclones::install();
    }
    void TearDown() override
    {
        fixtureclones::library().clear();
        // Takes the fixture source away again, so that a player made after this test can't load
        // from the emptied library.
        setClonePlayerSource({});
    }

    // A prepared player of either precision playing `reference`.
    static std::unique_ptr<II_circuit> make(bool doublePrecision, const juce::String& reference = "default.tq",
                                            double rate = 48000.0)
    {
        // The reference is in the tree before the circuit exists, so the player starts with its
        // clone and not with a change of clone, which would fade.
        juce::ValueTree tree("circuit");
        tree.setProperty("cCloneFile", reference, nullptr);
        auto c = rig::make("belvotrix_player", doublePrecision, tree);
        EXPECT_NE(c, nullptr);
        // EXPECT_NE reports a null circuit but doesn't stop, so prepare needs its own check.
        if (c != nullptr)
            rig::prepare(*c, rate);
        return c;
    }

    // Works only on a player made with double precision; for a float one the cast throws
    // std::bad_cast.
    static belvotrix_player<double>& asDouble(II_circuit& c) { return dynamic_cast<belvotrix_player<double>&>(c); }
};

// The second signal must be at least as long as the first. A NaN difference is passed over,
// because std::max keeps d when the comparison is false, so callers have to check for finite
// samples themselves.
double largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    double d = 0;
    for (size_t i = 0; i < a.size(); ++i)
        d = std::max(d, std::fabs(double(a[i]) - b[i]));
    return d;
}

}   // namespace

TEST_F(player, WithoutACloneItPassesItsInputThroughUnchanged)
{
    // at every cabinet position: the switch adds no gain of its own
    for (bool dp : { false, true })
        for (int position : { 0, 1, 2, 3 })
        {
            SCOPED_TRACE(juce::String(dp ? "double" : "float") + " position " + juce::String(position));
            auto c = make(dp, "nowhere.tq");
            // Written straight to the tree, so the prepare after it already finds the position
            // stored.
            c->getParameters().setProperty("iCab4way", position, nullptr);
            rig::prepare(*c);
            EXPECT_EQ(c->getParameter("cCloneName").toString(), "");
            const auto x = dt::pluck(4800, 48000);
            const auto y = dt::runner(*c, "In", nullptr).run(x, true);
            // Exact equality, not nearness: the pass-through may not even round, in either
            // precision.
            EXPECT_EQ(y.left, x);
            EXPECT_EQ(y.left, y.right);
        }
}

TEST_F(player, AClonePlaysAtTheLevelOfItsModelAtEveryCabinetPosition)
{
    // The module's output is the model's own, as the companion's player plays the clone.
    fixtureclones::add("default.tq", {}, "Fixture", false, 2);
    for (int position : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE(position);
        auto c = make(true);
        rig::change(*c, "iCab4way", position);
        auto& pl = asDouble(*c);
        const auto x = dt::pluck(24000, 48000);
        // the switch's glide settles on silence first
        dt::runner(*c, "In", nullptr).run(std::vector<float>(24000, 0.0f), true);
        // Clears what the silence left in the model. The same model is reset again before the pass
        // by hand, so both passes start from one state and can be compared.
        pl.slots[size_t(pl.activeIndex)].model.reset();
        const auto y = dt::runner(*c, "In", nullptr).run(x, true);
        auto& model = pl.slots[size_t(pl.activeIndex)].model;
        model.reset();
        double ry = 0, rm = 0;
        for (size_t i = 0; i < x.size(); ++i)
        {
            // The bare model, run sample by sample on the same input, gives the level that the
            // whole module has to match.
            const double m = model.processSample(double(x[i]));
            ry += double(y.left[i]) * y.left[i];
            rm += m * m;
        }
        // Keeps a silent model from turning the ratio below into a division by zero.
        ASSERT_GT(rm, 0);
        // The sums are energies, hence 10 and not 20 before the logarithm. A tolerance of 0.1 dB
        // lets the ratio lie between about 0.977 and 1.023.
        EXPECT_NEAR(10 * std::log10(ry / rm), 0.0, 0.1);
    }
}

// The shipped default clone plays its stored filter taps at 48 kHz and filters designed
// from its target points at every other rate: both must be the same filter, so the clone
// plays at one level at every rate.
TEST_F(player, TheShippedDefaultClonePlaysAtOneLevelAtEveryRate)
{
    const auto bytes = clonefixture::readFile(std::string(TW_SHARED_FOLDER_DIR) + "/clones/default.tq");
    ASSERT_FALSE(bytes.empty()) << "the build writes the shipped default clone";
    fixtureclones::addFile("default.tq", bytes, "Default");
    for (bool dp : { false, true })
    {
        double at48k = 0;
        // 48000 has to come first: the other rates are measured against at48k, which is still 0
        // until that pass has run.
        for (double rate : { 48000.0, 44100.0, 96000.0 })
        {
            SCOPED_TRACE(juce::String(dp ? "double" : "float") + " at " + juce::String(rate));
            auto c = make(dp, "default.tq", rate);
            ASSERT_EQ(c->getParameter("cCloneName").toString(), "Default");
            // Two seconds at each rate, so 88200 samples at 44100 and 192000 at 96000; the same
            // stretch of the pluck is heard each time.
            const auto y = dt::runner(*c, "In", nullptr).run(dt::pluck(int(2 * rate), rate), true);
            double energy = 0;
            for (float v : y.left)
                energy += double(v) * v;
            // Divided by the number of samples, since a higher rate would otherwise add up to more
            // energy for the same sound.
            const double db = 10 * std::log10(energy / double(y.left.size()));
            std::cout << (dp ? "double" : "float") << " at " << rate << " Hz: " << db << " dB RMS\n";
            if (rate == 48000.0)
                at48k = db;
            else
                EXPECT_NEAR(db, at48k, 1.0);
        }
    }
}

TEST_F(player, LoadedFixtureClonesOfEachVersionChangeTheSound)
{
    for (uint32_t version : { 16u, 12u, 7u })
    {
        clonefixture::Payload p;
        p.version = version;
        // The file name stays the same for all versions, so the name read-out, which carries the
        // version, tells which clone the player really loaded.
        fixtureclones::add("v.tq", p, "Fixture " + juce::String(version));
        for (bool dp : { false, true })
        {
            SCOPED_TRACE("version " + std::to_string(version) + (dp ? " double" : " float"));
            auto c = make(dp, "v.tq");
            auto bare = make(dp, "nowhere.tq");
            EXPECT_EQ(c->getParameter("cCloneName").toString(), "Fixture " + juce::String(version));
            const auto x = dt::pluck(24000, 48000);
            const auto y = dt::runner(*c, "In", nullptr).run(x, false);
            const auto through = dt::runner(*bare, "In", nullptr).run(x, false);
            // Comes before the comparison because largestDifference would pass over a NaN.
            for (float v : y.left)
                ASSERT_TRUE(std::isfinite(v));
            // Measured against a player without a clone: a load that failed quietly would give the
            // same output as that one and a difference of 0.
            EXPECT_GT(largestDifference(y.left, through.left), 1e-3);
            EXPECT_GT(dt::peak(y.left), 1e-3f);
            EXPECT_LT(dt::peak(y.left), 64.0f);
            EXPECT_EQ(y.left, y.right);
        }
    }
}

TEST_F(player, AStereoInputIsPlayedAsItsMean)
{
    fixtureclones::add("default.tq", {}, "Fixture");
    auto c = make(false);
    rig::source in;
    in.feed(*c, "In");
    auto f = c->getProcessFunction(false);
    for (int i = 0; i < 4800; ++i)
    {
        // Left and right are opposite, 1 and -1 or -0.5 and 0.5, so their mean is 0 at each sample
        // while each side alone is loud. A player that took just one side would be heard at once.
        const float v = i % 2 == 0 ? 1.0f : -0.5f;
        in.set(v, -v);
        f();
        ASSERT_EQ(c->getOutputPin(0)->value[0], 0.0f) << i;
        ASSERT_EQ(c->getOutputPin(0)->value[1], 0.0f) << i;
    }
}

TEST_F(player, MorphPositionsOutsideTheRangeOrNotNumbersNeverThrowAndStayFinite)
{
    clonefixture::Payload p;
    p.morphPoints = 2;
    fixtureclones::add("morph.tq", p, "Morph", true);
    for (bool dp : { false, true })
    {
        auto c = make(dp, "morph.tq");
        EXPECT_EQ(int(c->getParameter("iCanMorph")), 1);
        auto run = dt::runner(*c, "In", nullptr);
        const auto x = dt::pluck(4800, 48000);
        // One player goes through all positions in turn. NaN comes early on purpose of order: if
        // it stuck in the glide or the filters, the valid positions after it would fail.
        for (double position : { -5.0, std::numeric_limits<double>::quiet_NaN(), 0.0, 0.5, 1.0, 2.0 })
        {
            EXPECT_NO_THROW(rig::change(*c, "fMorph", position)) << position;
            dt::stereo y;
            EXPECT_NO_THROW(y = run.run(x)) << position;
            for (float v : y.left)
                ASSERT_TRUE(std::isfinite(v)) << position;
        }
    }
}

TEST_F(player, OnARuzudEradeTheGainMovesTheMorphPosition)
{
    clonefixture::Payload p;
    p.morphPoints = 2;
    fixtureclones::add("morph.tq", p, "Morph", true);
    auto c = make(true, "morph.tq");
    auto& pl = asDouble(*c);
    // The morph is (gain + 15) / 30, held between 0 and 1. A gain of 0 gives 15 / 30 = 0.5, while
    // 20 would give 1.17 and stops at 1.
    for (auto [gain, morph] : { std::pair { -15.0, 0.0 }, { 0.0, 0.5 }, { 15.0, 1.0 }, { 20.0, 1.0 }, { -40.0, 0.0 } })
    {
        rig::change(*c, "fGain", gain);
        EXPECT_DOUBLE_EQ(double(c->getParameters().getProperty("fMorph")), morph) << gain;
        EXPECT_DOUBLE_EQ(pl.slots[size_t(pl.editIndex)].controls.morph.target, morph) << gain;
        // The gain reads back from the morph, so it is limited as well: 20 comes back as 15 and
        // -40 as -15.
        EXPECT_DOUBLE_EQ(double(c->getParameter("fGain")), morph * 30 - 15) << gain;
        // The gain control itself stays at 0; otherwise one knob would move both the morph and the
        // level.
        EXPECT_DOUBLE_EQ(pl.slots[size_t(pl.editIndex)].controls.gain.target, 0.0) << gain;
    }
    // a plain clone takes the gain as gain
    fixtureclones::add("plain.tq", {}, "Plain");
    auto plain = make(true, "plain.tq");
    rig::change(*plain, "fGain", 6.0);
    EXPECT_DOUBLE_EQ(double(plain->getParameter("fGain")), 6.0);
    EXPECT_EQ(int(plain->getParameter("iCanMorph")), 0);
}

TEST_F(player, GlidesLastAQuarterOfTheirTimeInSamples)
{
    fixtureclones::add("default.tq", {}, "Fixture");
    // (rate, control, from, to, samples until it lands)
    const std::tuple<double, const char*, double, double, int> cases[] = {
        { 48000, "fMaster", 0, 10, 1500 }, { 48000, "fMorph", 0, 1, 6000 },  { 44100, "fMorph", 0, 1, 5513 },
        { 44100, "fBass", 5, 8, 1378 },    { 96000, "fChug", 0, 0.5, 3000 },
    };
    // The counts are a fixed time rounded to whole samples. The morph takes an eighth of a second,
    // 44100 / 8 = 5512.5 and so 5513; the others take a thirty-second, 44100 / 32 = 1378.1 and so
    // 1378.
    for (const auto& [rate, name, from, to, samples] : cases)
    {
        SCOPED_TRACE(juce::String(name) + " at " + juce::String(rate));
        auto c = make(true, "default.tq", rate);
        auto& pl = asDouble(*c);
        rig::change(*c, name, from);
        auto run = dt::runner(*c, "In", nullptr);
        // Silence for longer than the longest glide, 6000 samples, so that the start value has
        // landed before the timed glide begins.
        run.run(dt::constant(8000, 0.0f), true);
        rig::change(*c, name, to);
        const auto& s = pl.slots[size_t(pl.activeIndex)].model.settings;
        // Looks up the setting in the model itself, where the glide arrives, not in the control's
        // target, which jumps at once. Any name not listed reads the chug.
        auto value = [&] {
            const juce::String n(name);
            return n == "fMaster" ? s.masterDb : n == "fMorph" ? s.morphPosition : n == "fBass" ? s.tone.bass : s.chug;
        };
        // One sample short of the end the value must be over 99 percent of the way but not there
        // yet, which rules out both an early landing and a jump at the end.
        run.run(dt::constant(samples - 1, 0.0f), true);
        EXPECT_NE(value(), to);
        EXPECT_GT(std::fabs(value() - from), 0.99 * std::fabs(to - from));
        run.run(dt::constant(1, 0.0f), true);
        // Exact equality: the glide has to end on its target and not merely creep towards it.
        EXPECT_EQ(value(), to);
    }
}

TEST_F(player, AChangeOfCloneFadesOutSwitchesAfterAMutedPauseAndFadesIn)
{
    fixtureclones::add("a.tq", {}, "A");
    clonefixture::Payload b;
    b.state.drive = 6;
    fixtureclones::add("b.tq", b, "B");
    auto c = make(true, "a.tq");
    auto& pl = asDouble(*c);
    auto run = dt::runner(*c, "In", nullptr);
    const auto x = dt::sine(6000, 220, 48000, 0.5f);
    run.run(x, true);
    // Kept before the change, because activeIndex moves to the other slot during the run below.
    const int heard = pl.activeIndex;
    rig::change(*c, "cCloneFile", "b.tq");
    EXPECT_EQ(c->getParameter("cCloneName").toString(), "B");
    // The new clone is loaded into the silent slot at once, and its name shows at once, while the
    // old one is still heard.
    EXPECT_EQ(pl.editIndex, 1 - heard);
    // controls changed during the fade land in the new slot and reach its model at the switch
    rig::change(*c, "fMaster", -6.0);
    const auto y = run.run(x, true);
    EXPECT_EQ(pl.activeIndex, 1 - heard);
    EXPECT_NE(y.left[50], 0.0f);
    // At 48 kHz the fade-out is over within about 2 ms, and the mute lasts at least these 2046
    // samples, about 43 ms. The zeros must be exact, so neither clone may leak into the pause.
    for (int i = 101; i < 2147; ++i)
        ASSERT_EQ(y.left[size_t(i)], 0.0f) << i;
    EXPECT_NE(y.left[2300], 0.0f);
    EXPECT_EQ(pl.fadeGain, 1.0);
    EXPECT_DOUBLE_EQ(pl.slots[size_t(pl.activeIndex)].controls.master.target, -6.0);
    // Compared with the control's current value and not with -6, so it holds whether or not the
    // glide has finished.
    EXPECT_DOUBLE_EQ(pl.slots[size_t(pl.activeIndex)].model.settings.masterDb,
                     pl.slots[size_t(pl.activeIndex)].controls.master.current);
}

TEST_F(player, FailedLoadsTellWhyAndKeepOrDropTheSound)
{
    fixtureclones::add("good.tq", {}, "Good");
    fixtureclones::add("gone.tq", {}, "Gone");
    fixtureclones::library()["gone.tq"].fileMissing = true;
    fixtureclones::add("bad.tq", {}, "Bad");
    // Cut to 12 bytes, so this clone is found and read but can't be parsed, unlike the one whose
    // file is missing.
    fixtureclones::library()["bad.tq"].bytes.resize(12);
    const auto x = dt::pluck(9600, 48000);
    auto reference = make(true, "good.tq");
    const auto expected = dt::runner(*reference, "In", nullptr).run(x, true);
    auto bare = make(true, "nowhere.tq");
    const auto through = dt::runner(*bare, "In", nullptr).run(x, true);
    // (reference, plays on the clone before; else passes its input)
    for (auto [ref, keepsSound] : { std::pair { "unknown.tq", true }, { "gone.tq", true }, { "bad.tq", false } })
    {
        SCOPED_TRACE(ref);
        auto c = make(true, "good.tq");
        // Set on the tree and then announced by hand before any sample runs, so the good clone is
        // loaded but not yet heard when the bad reference arrives.
        c->getParameters().setProperty("cCloneFile", juce::String(ref), nullptr);
        c->parameterChanged("cCloneFile", juce::String(ref));
        // The name is emptied in all three cases, even where the old clone plays on, while the
        // reference that failed stays stored.
        EXPECT_EQ(c->getParameter("cCloneName").toString(), "");
        EXPECT_EQ(c->getParameter("cCloneFile").toString(), ref);
        const auto y = dt::runner(*c, "In", nullptr).run(x, true);
        // With nothing to read, the player stays on the good clone. A file that was read but is
        // broken drops it, and the input passes through.
        EXPECT_EQ(y.left, keepsSound ? expected.left : through.left);
    }
}

TEST_F(player, TheCabinetSwitchAndItsReadOuts)
{
    fixtureclones::add("default.tq", {}, "Fixture", false, 2);
    auto c = make(true);
    EXPECT_EQ(int(c->getParameter("iEnableCabOff")), 2);
    EXPECT_EQ(int(c->getParameter("iEnableRIR")), 2);
    EXPECT_EQ(int(c->getParameter("iEnableCabKnob")), 0);
    // Only position 1 plays the cabinet of the clone itself.
    for (auto [position, uses] : { std::pair { 0, 0 }, { 1, 1 }, { 2, 0 }, { 3, 0 } })
    {
        rig::change(*c, "iCab4way", position);
        EXPECT_EQ(int(c->getParameter("iUsesCloneCab")), uses) << position;
    }
    // a SkipGUI message naming the stored clone does nothing; another clone loads
    fixtureclones::add("other.tq", {}, "Other", false, 3);
    c->parameterChanged("cCloneFileSkipGUI", "default.tq");
    EXPECT_EQ(c->getParameter("cCloneName").toString(), "Fixture");
    c->parameterChanged("cCloneFileSkipGUI", "other.tq");
    EXPECT_EQ(c->getParameter("cCloneFile").toString(), "other.tq");
    EXPECT_EQ(c->getParameter("cCloneName").toString(), "Other");
    EXPECT_EQ(int(c->getParameter("iEnableCabOff")), 2);             // options 3 keep the read-outs
    // 3 is where the loop above left the switch.
    EXPECT_EQ(int(c->getParameters().getProperty("iCab4way")), 3);   // a SkipGUI load leaves the switch
}

TEST_F(player, APreparationKeepsTheStoredControlsOverTheClonesOwn)
{
    fixtureclones::add("default.tq", {}, "Fixture");
    auto c = make(true);
    auto& pl = asDouble(*c);
    rig::change(*c, "fBass", 8.0);
    rig::change(*c, "fMaster", -3.0);
    // Prepares a second time at another rate, which must not bring back the clone's own values for
    // bass and master.
    rig::prepare(*c, 44100);
    const auto& e = pl.slots[size_t(pl.editIndex)].controls;
    // No sample has run since the prepare, so the stored values must be in place at once and not
    // glide in from the clone's own.
    EXPECT_DOUBLE_EQ(e.bass.current, 8.0);
    EXPECT_DOUBLE_EQ(e.master.current, -3.0);
    EXPECT_DOUBLE_EQ(pl.slots[size_t(pl.activeIndex)].model.settings.tone.bass, 8.0);
    // After a prepare no change of clone is pending, so the slot that is edited is also the one
    // heard.
    EXPECT_EQ(pl.editIndex, pl.activeIndex);
}
