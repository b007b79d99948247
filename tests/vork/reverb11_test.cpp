// The Duzivi reverb: registration, parameters and the mode list read-out, the knob laws,
// the engine's sizes, gains and filter designs, where the early reflections land, the
// RT60 per mode and decay setting, left/right decorrelation and tail clearing.
#include "common/vork/reverb/VORK_Reverb11.h"
#include "common/circuits/circuitRegistry.h"
#include "tests/vork/vork_decay_support.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace
{
namespace F = reverb11Field;

// Works in place: each sample pair is replaced by the core's output, so callers keep a copy when
// they need the input later. The loop counts by l, so r must be at least as long.
void play(VORK_Reverb11& core, std::vector<float>& l, std::vector<float>& r)
{
    for (std::size_t i = 0; i < l.size(); ++i)
        core.processStereo(l[i], r[i]);
}

// Runs n control ticks, at four samples per tick. ticks(core, 1500) is therefore 6000 samples,
// about 0.136 s at 44.1 kHz, which is longer than the 0.125 s glides tested below.
void ticks(VORK_Reverb11& core, int n)
{
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < 4 * n; ++i)
        core.processStereo(l, r);
}

// Sets the parameters before prepare, so a pre-delay given here is already at its value when the
// core is returned, whereas one set afterwards glides. The single tick at the end lets the
// settings reach the block and the engine before a test reads them.
std::unique_ptr<VORK_Reverb11> made(float fs, std::initializer_list<std::pair<const char*, float>> values)
{
    auto core = std::make_unique<VORK_Reverb11>();
    for (const auto& [name, v] : values)
        core->setParameter(name, v);
    core->prepare(fs);
    ticks(*core, 1);
    return core;
}

// The response of both sides to a unit impulse on both inputs.
vt::stereo response(VORK_Reverb11& core, float fs, double seconds)
{
    // The count is truncated to whole samples and must come out at 1 or more, because element 0 of
    // both sides is written below.
    const auto n = static_cast<std::size_t>(fs * seconds);
    vt::stereo out;
    out.left.assign(n, 0.0f);
    out.right.assign(n, 0.0f);
    out.left[0] = out.right[0] = 1.0f;
    play(core, out.left, out.right);
    return out;
}
}   // namespace

TEST(DuziviReverb, IsRegisteredWithItsRecordAndParameters)
{
    registerAllCircuitTypes();
    const auto* r = circuitRegistry::instance().find("reverb11VORK_circuit");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->searchText, "reverb11VORK_circuit Duzivi Reverb");
    EXPECT_EQ(r->description, "Duzivi Reverb Circuit");
    EXPECT_EQ(r->categories, juce::StringArray("VORKFXModels"));
    EXPECT_EQ(r->version, "220809");

    VORK_Reverb11 core;
    const auto list = core.getParameters();
    // The order is part of the check, since the loop compares by position. The values are
    // juce::var because the last default is text while the others are numbers.
    const std::pair<const char*, juce::var> expected[] = {
        { "fDecay", 0.5 }, { "fTone", 0.5 }, { "fPreDelay", 20.0 },      { "fMix", 0.3 },
        { "iMode", 1 },    { "iTails", 0 },  { "iReverbList", "Studio" }
    };
    // An assert rather than an expect: with a longer list, the loop would index past the end of
    // expected.
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(list[i].name, expected[i].first);
        EXPECT_EQ(list[i].defaultValue, expected[i].second) << expected[i].first;
    }
    // juce::var treats an int and a double of the same value as equal, so the loop above would
    // also accept 1.0 for iMode. This line pins the type.
    EXPECT_TRUE(list[4].defaultValue.isInt());
}

TEST(DuziviReverb, TheCircuitReadsOutTheNameOfTheModeThatPlays)
{
    // Both precisions of the circuit are built, so the read-out has to work in each of them.
    for (bool doublePrecision : { false, true })
    {
        auto c = rig::make("reverb11VORK_circuit", doublePrecision);
        ASSERT_NE(c, nullptr);
        vt::prepareLikeModule(*c, 48000.0);
        // Read before any change: the default iMode of 1 must already show its name.
        EXPECT_EQ(c->getParameter("iReverbList").toString(), "Studio");
        // 24 and 0 are the ends of the list; every other value plays row 0
        const std::pair<int, const char*> cases[] = {
            { 13, "Concert Hall" },    { 24, "Early Reflection 2" }, { 0, "Echo Room Short" },
            { 25, "Echo Room Short" }, { -3, "Echo Room Short" },    { 19, "Medium Plate" },
        };
        for (const auto& [mode, text] : cases)
        {
            // Nothing but iMode is changed here; iReverbList has to follow by itself. The cases
            // run on one circuit, so each name must replace the one before it.
            rig::change(*c, "iMode", mode);
            EXPECT_EQ(c->getParameter("iReverbList").toString(), text) << mode;
        }
        // The names and the count must agree, because other tests loop up to reverb11ModeCount and
        // index the names by mode.
        EXPECT_EQ(reverb11ModeNames().size(), reverb11ModeCount);
    }
}

TEST(DuziviReverb, ANewCoreIsConfiguredForStudioAt44100)
{
    // No prepare and no samples here: the constructor alone must leave the settings and the engine
    // usable.
    VORK_Reverb11 core;
    const auto& b = core.settings.block;
    // 0.75 x 44100 = 33075, plus one sample. The tank lines follow the same rule: 0.0672562 x
    // 44100 is about 2966, giving 2967, and 0.0856009 x 44100 is about 3775, giving 3776.
    EXPECT_EQ(core.engine.er.left.length(), 33076u);                 // nearest(0.75 fs) + 1
    EXPECT_EQ(core.engine.tank.a.allpass[1].line.length(), 2967u);   // nearest(0.0672562 fs) + 1
    EXPECT_EQ(core.engine.tank.a.line[2].length(), 3776u);           // nearest(0.0856009 fs) + 1
    EXPECT_NEAR(b.sizeScale(), 0.2101, 1e-4);                        // size 6.9
    EXPECT_FLOAT_EQ(b[F::decay], 0.221f);
    EXPECT_FLOAT_EQ(b[F::erPreDelayMs], 20.0f);
    // The tank's pre-delay is the knob's 20 ms plus an offset of 0.0048 ms from the mode. The
    // glide test below finds the same offset on top of 100 ms.
    EXPECT_FLOAT_EQ(b[F::tankPreDelayMs], 20.0048f);
    EXPECT_FLOAT_EQ(core.engine.gains.dry, 1.0f);   // mix 0.3: dry min(1.4, 1)
    // 2 x 0.3 = 0.6. At full mix the next test finds wet 1 and dry 0, so both gains fit a doubled
    // knob distance held at 1, with wet rising from mix 0 and dry falling towards mix 1.
    EXPECT_FLOAT_EQ(core.engine.gains.wet, 0.6f);
}

TEST(DuziviReverb, KnobsScaleAndShiftTheModeRecord)
{
    // The decay knob is neutral at 0.5, halves the time at 0 and doubles it at 1: mode 13 gives
    // 1.275 s at 0.25 and 3.4 s at 1, which are 0.75 and 2 times 1.7 s. Tone scales both
    // frequencies alike: mode 1 drops from 3000 and 4000 Hz to 1500 and 2000 Hz at 0. Mode 19
    // meets a ceiling just below half of 44100 Hz, and mode 22 gets knob values outside 0 to 1.
    struct row
    {
        int mode;
        float decay, tone, fs;
        float decaySeconds, dampingHz, lowpassHz;
    } rows[] = {
        { 1, 0.5f, 0.5f, 44100, 0.221f, 3000, 4000 },          { 1, 0.0f, 0.0f, 44100, 0.1105f, 1500, 2000 },
        { 13, 1.0f, 1.0f, 44100, 3.4f, 10400, 5600 },          { 13, 0.25f, 0.75f, 48000, 1.275f, 7800, 4200 },
        { 19, 0.5f, 1.0f, 44100, 1.5f, 22049.56f, 22049.56f }, { 22, 2.0f, -1.0f, 48000, 20.0f, 1350, 1250 },
    };
    for (const auto& r : rows)
    {
        auto core = made(r.fs, { { "iMode", float(r.mode) }, { "fDecay", r.decay }, { "fTone", r.tone } });
        const auto& b = core->settings.block;
        EXPECT_NEAR(b[F::decay], r.decaySeconds, 1e-4) << r.mode;
        EXPECT_NEAR(b[F::tankDampingHz], r.dampingHz, 0.02) << r.mode;
        EXPECT_NEAR(b[F::outputLowpassHz], r.lowpassHz, 0.02) << r.mode;
    }
    // the knobs act at the next tick, in place
    auto core = made(44100, { { "iMode", 13.0f } });
    // The decay has no glide: one tick takes the block to the full 3.4 s, the same value as the
    // row that sets the knob before prepare.
    core->setParameter("fDecay", 1.0f);
    ticks(*core, 1);
    EXPECT_FLOAT_EQ(core->settings.block[F::decay], 3.4f);
    // the mix glides there over 0.125 s (taken at once, it clicked)
    core->setParameter("fMix", 1.0f);
    ticks(*core, 1);
    // One tick after the jump from 0.3 to 1 the dry gain must still be above 0. A mix taken at
    // once would already show 0.
    EXPECT_GT(core->engine.gains.dry, 0.0f);
    ticks(*core, 1500);
    // Compared exactly, so the glide has to end on its target and not merely come close to it.
    EXPECT_EQ(core->engine.gains.dry, 0.0f);
    EXPECT_EQ(core->engine.gains.wet, 1.0f);
}

TEST(DuziviReverb, PreDelayGlidesOver1378TicksAndIsHeldWhereEveryReadFitsItsLine)
{
    auto core = made(44100, {});
    core->setParameter("fPreDelay", 100.0f);
    int n = 0;
    // The exact comparison relies on the glide landing on 100. The bound of 3000 ends the loop if
    // it never does, and the count check below then fails.
    while (core->settings.preDelay.current != 100.0f && n < 3000)
    {
        ticks(*core, 1);
        ++n;
    }
    // 44100 x 0.125 / 4 = 1378.125, which rounds to 1378.
    EXPECT_EQ(n, 1378);   // nearest(44100 x 0.125 / 4)
    EXPECT_FLOAT_EQ(core->settings.block[F::erPreDelayMs], 100.0f);
    EXPECT_FLOAT_EQ(core->settings.block[F::tankPreDelayMs], 100.0048f);

    // at the longest pre-delay every read of every mode lies inside the early-reflection lines
    for (float asked : { VORK_Reverb11::maxPreDelayMs, 1.0e6f })
        for (int mode = 0; mode < reverb11ModeCount; ++mode)
            for (float fs : { 44100.0f, 96000.0f })
            {
                // The pre-delay goes in before prepare, so the taps are already at their furthest
                // after the one tick in made, with no glide to wait for.
                auto c = made(fs, { { "iMode", float(mode) }, { "fPreDelay", asked } });
                const auto& e = c->engine;
                // Every delay has to stay strictly below length - 1, so both its whole sample and
                // the one after it lie within the line.
                const double limit = static_cast<double>(e.er.left.length() - 1);
                // Gathers every tap that reads with the pre-delay: the reflections of both sides,
                // the feeds into the tank and the two direct taps. A new kind of tap on these
                // lines has to be added here to be covered.
                std::vector<VORK_Reverb11Tap> reads(std::begin(e.er.leftTaps), std::end(e.er.leftTaps));
                reads.insert(reads.end(), std::begin(e.er.rightTaps), std::end(e.er.rightTaps));
                reads.insert(reads.end(), std::begin(e.tankInput.left), std::end(e.tankInput.left));
                reads.insert(reads.end(), std::begin(e.tankInput.right), std::end(e.tankInput.right));
                reads.push_back(e.tank.a.direct);
                reads.push_back(e.tank.b.direct);
                for (const auto& t : reads)
                {
                    ASSERT_LT(t.delay, limit) << mode << " " << fs;
                    // The integer read position is the delay with its fraction cut off, not
                    // rounded: a delay of 960.7 reads at 960.
                    ASSERT_EQ(t.read, static_cast<std::uint64_t>(t.delay)) << mode;
                }
                // Holds for both requests, so 1.0e6 ms is limited to the maximum and the maximum
                // itself passes unchanged.
                EXPECT_FLOAT_EQ(c->settings.preDelay.current, VORK_Reverb11::maxPreDelayMs);
            }
}

// G0 sets the tank allpasses: 1 and 2 at -2 min(G0, 1/4), 3 at -2 min(max(G0 - 1/2, 0), 1/4).
// With all decay factors 1 the stage filter is flat at G0; otherwise it is gL at 0 Hz and
// gH at half the rate. The output equaliser has gL at 0 Hz and gH at half the rate, and
// gains 1, 1, 1 pass everything.
TEST(DuziviReverb, TankGainsStageFiltersAndEqualiserFollowTheirDesigns)
{
    for (int mode : { 1, 4, 13, 16, 22, 23 })
        for (float decay : { 0.0f, 1.0f })
        {
            auto c = made(48000, { { "iMode", float(mode) }, { "fDecay", decay } });
            const auto& b = c->settings.block;
            // The gain that loses 60 dB over the decay time, for one stage lasting 4.08399455e-6 x
            // 44100 x size scale seconds. With Studio's scale of 0.2101 that is about 0.0378 s: at
            // decay knob 0 (0.1105 s) g0 is about 0.094, at knob 1 (0.442 s) about 0.554. The
            // 44100 stays although the core runs at 48000, since the time in seconds does not
            // depend on the rate.
            const double g0 = std::pow(10.0, -3.0 * 4.08399455e-6 * 44100.0 * b.sizeScale() / b[F::decay]);
            const auto& t = c->engine.tank;
            // For Studio, g0 of 0.094 gives -0.188 here and 0 for the third allpass. With g0 of
            // 0.554 this one is held at -0.5 and the third becomes about -0.107.
            EXPECT_NEAR(t.a.allpass[0].gain, -2.0 * std::min(g0, 0.25), 1e-5) << mode;
            EXPECT_NEAR(t.b.allpass[1].gain, -2.0 * std::min(g0, 0.25), 1e-5) << mode;
            EXPECT_NEAR(t.b.allpass[2].gain, -2.0 * std::min(std::max(g0 - 0.5, 0.0), 0.25), 1e-5) << mode;
            const auto& q = t.b.stage[2];
            const double lo = vt::magnitude(q.b0, q.b1, q.b2, q.a1, q.a2, 0.0, 48000.0);
            const double hi = vt::magnitude(q.b0, q.b1, q.b2, q.a1, q.a2, 24000.0, 48000.0);
            // A factor stretches the decay time of its band, hence the reciprocal exponent: with
            // g0 0.25 and factor 2 the gain per stage is 0.5, which takes twice as long to fall by
            // the same amount.
            EXPECT_NEAR(lo, std::pow(g0, 1.0 / b[F::lowFactor]), 1e-4) << mode;
            EXPECT_NEAR(hi, std::pow(g0, 1.0 / b[F::highFactor]), 1e-4) << mode;
            // Exact float comparison suffices, as the factors come straight from the mode record.
            // Only then must the gain at 1000 Hz, between the two ends checked above, also equal
            // g0.
            if (b[F::lowFactor] == 1.0f && b[F::midFactor] == 1.0f && b[F::highFactor] == 1.0f)
            {
                EXPECT_NEAR(vt::magnitude(q.b0, q.b1, q.b2, q.a1, q.a2, 1000.0, 48000.0), g0, 1e-4) << mode;
            }
            const auto& e = c->engine.outputEq[1];
            EXPECT_NEAR(vt::magnitude(e.b0, e.b1, e.b2, e.a1, e.a2, 0.0, 48000.0), b[F::eqLowGain], 1e-4) << mode;
            EXPECT_NEAR(vt::magnitude(e.b0, e.b1, e.b2, e.a1, e.a2, 24000.0, 48000.0), b[F::eqHighGain], 1e-4) << mode;
            if (b[F::eqLowGain] == 1.0f && b[F::eqMidGain] == 1.0f && b[F::eqHighGain] == 1.0f)
            {
                EXPECT_FLOAT_EQ(e.b0, 1.0f);
                // With b0 = 1 and the b terms equal to the a terms, numerator and denominator
                // cancel, so the filter passes everything even if its coefficients are not zero.
                EXPECT_FLOAT_EQ(e.b1, e.a1);
                EXPECT_FLOAT_EQ(e.b2, e.a2);
            }
            // the direct taps play only for shapes below 1/4
            EXPECT_NEAR(t.a.direct.gain, std::max(1.0f - 4.0f * b[F::shape], 0.0f) * 0.15f * b[F::tankLevel], 1e-6);
        }
}

// Linear in its input, the reverb's early reflections are the difference to the same
// reverb with ER level 0: their first sample lies at the earliest pattern tap x time
// scale + pre-delay (diffusers with gains above 0 answer at once), and pattern 0 gives none.
TEST(DuziviReverb, EarlyReflectionsLandAtThePatternTimesAfterThePreDelay)
{
    // For mode 3 on the left, 0.92 x 0.0055 = 0.00506 s; with the default 20 ms pre-delay that is
    // 0.02506 x 48000 = 1202.88, so the first differing sample is 1202. The cast below cuts the
    // fraction off, as the taps do.
    struct row
    {
        int mode;
        float leftSeconds, rightSeconds;   // earliest tap x scale + offset; 0: no reflections
    } rows[] = { { 23, 0.0121f, 0.0167f }, { 3, 0.92f * 0.0055f, 0.92f * 0.0146f }, { 19, 0, 0 }, { 20, 0, 0 } };
    constexpr float fs = 48000.0f;
    for (const auto& r : rows)
    {
        auto with = made(fs, { { "iMode", float(r.mode) }, { "fMix", 1.0f } });
        auto without = made(fs, { { "iMode", float(r.mode) }, { "fMix", 1.0f } });
        // The early-reflection level has no parameter, so it is written into the block and handed
        // to the engine by apply. The write alone would leave the gains in use unchanged. No
        // parameter may be set after this, as that could rebuild the block from the mode.
        without->settings.block.write(F::erLevel, 0.0f);
        without->engine.apply(without->settings.block);
        const auto a = response(*with, fs, 0.2), b = response(*without, fs, 0.2);
        // Index of the first sample where the two responses differ, or -1 if they never do. The
        // threshold ignores rounding differences; the tank's part is the same in both and drops
        // out.
        auto first = [](const std::vector<float>& x, const std::vector<float>& y) {
            for (std::size_t i = 0; i < x.size(); ++i)
                if (std::fabs(x[i] - y[i]) > 1.0e-7f)
                    return static_cast<long>(i);
            return -1L;
        };
        if (r.leftSeconds == 0.0f)
        {
            EXPECT_EQ(first(a.left, b.left), -1) << r.mode;
            EXPECT_EQ(first(a.right, b.right), -1) << r.mode;
            continue;
        }
        EXPECT_EQ(first(a.left, b.left), static_cast<long>((r.leftSeconds + 0.02f) * fs)) << r.mode;
        EXPECT_EQ(first(a.right, b.right), static_cast<long>((r.rightSeconds + 0.02f) * fs)) << r.mode;
    }
}

// The RT60 read from the energy decay curve of the wet response, in a band between the
// tank's crossovers, follows the mode's decay time x the decay knob's scale x the mid
// decay factor, at 44.1 and 96 kHz alike; the two sides are decorrelated.
TEST(DuziviReverb, Rt60FollowsModeAndDecayKnobAndTheSidesAreDecorrelated)
{
    struct row
    {
        int mode;
        float decay;
    } rows[] = { { 13, 0.0f }, { 13, 0.5f }, { 13, 1.0f }, { 12, 0.5f }, { 19, 0.5f }, { 1, 1.0f } };
    for (float fs : { 44100.0f, 96000.0f })
        for (const auto& r : rows)
        {
            auto c = made(
                fs, { { "iMode", float(r.mode) }, { "fDecay", r.decay }, { "fMix", 1.0f }, { "fPreDelay", 0.0f } });
            // This is the mode's own record, before the knobs, so the decay scale is applied by
            // hand below and the test does not take its target from the core under test.
            const auto* R = reverb11ModeRecord(static_cast<std::uint8_t>(r.mode));
            const double nominal = R[F::decay] * reverb11Scale(r.decay) * R[F::midFactor];
            // The geometric mean lies midway between the crossovers on a logarithmic scale, where
            // the mid decay factor rules: crossovers at 200 and 3200 Hz would give 800 Hz.
            const double band = std::sqrt(R[F::lowCrossoverHz] * R[F::highCrossoverHz]);
            // 1.6 times the nominal time leaves room for a fall of 60 dB and more, and the floor
            // of 1 s keeps short modes measurable. A nominal 3 s renders 4.8 s.
            const auto out = response(*c, fs, std::max(1.0, 1.6 * nominal));
            const double left = vt::rt60(vt::band(out.left, fs, band), fs);
            const double right = vt::rt60(vt::band(out.right, fs, band), fs);
            const double corr = vt::correlation(out.left, out.right, static_cast<std::size_t>(0.05 * fs));
            std::printf(
                "duzivi reverb mode %d (%s), %.0f Hz, fDecay %.2f: RT60 at %.0f Hz %.2f s left, %.2f s right "
                "(set %.2f s), L/R correlation %.3f\n",
                r.mode, reverb11ModeNames()[r.mode].toRawUTF8(), fs, r.decay, band, left, right, nominal, corr);
            // The tolerance is a fifth either way: a nominal 1.7 s accepts 1.36 to 2.04 s.
            EXPECT_NEAR(left, nominal, 0.2 * nominal) << r.mode;
            EXPECT_NEAR(right, nominal, 0.2 * nominal) << r.mode;
            EXPECT_LT(std::fabs(corr), 0.3) << r.mode;
        }
}

TEST(DuziviReverb, ModeAndRateChangesClearTheTailAndKnobChangesDoNot)
{
    // Returns a core, fully wet, that has just been fed 0.2 s of noise, so its lines are full.
    // Each case takes a fresh one, since the previous case has altered or drained its own.
    auto ringing = [] {
        auto core = made(48000, { { "iMode", 13.0f }, { "fMix", 1.0f } });
        auto l = vt::noise(9600), r = vt::noise(9600, 3u);
        play(*core, l, r);
        return core;
    };
    // Feeds 50 ms of silence and takes the peak of the left side. A parameter takes effect at the
    // next tick, so the first samples may still carry the old tail and are skipped.
    auto tail = [](VORK_Reverb11& core) {
        std::vector<float> l(2400, 0.0f), r(2400, 0.0f);
        play(core, l, r);
        return vt::peak(l, 8);   // after the next control tick
    };
    auto a = ringing();
    a->setParameter("iMode", 12.0f);
    // Exactly 0 and not just quiet: anything left in a line would sound on under the new mode.
    EXPECT_EQ(tail(*a), 0.0f);
    auto b = ringing();
    // Here the clearing comes from prepare itself, with the mode unchanged and only the rate going
    // from 48000 to 44100.
    b->prepare(44100.0f);
    EXPECT_EQ(tail(*b), 0.0f);
    // All four knobs move on a sounding reverb and must leave its lines alone, including the
    // pre-delay, which shifts the read positions.
    for (const auto& [name, value] : { std::pair { "fDecay", 0.1f }, std::pair { "fTone", 0.9f },
                                       std::pair { "fPreDelay", 60.0f }, std::pair { "fMix", 0.6f } })
    {
        auto c = ringing();
        c->setParameter(name, value);
        EXPECT_GT(tail(*c), 1.0e-3f) << name;
    }
}

TEST(DuziviReverb, MonoIsTheMeanOfThePairMixZeroIsDryAndTailsChangeNothing)
{
    // All three cores share mode 7 and the default mix, so any difference comes from the mono path
    // or from iTails.
    auto mono = made(48000, { { "iMode", 7.0f } }), st = made(48000, { { "iMode", 7.0f } });
    auto tails = made(48000, { { "iMode", 7.0f }, { "iTails", 1.0f } });
    const auto x = vt::noise(4800);
    auto l = x, r = x, tl = x, tr = x;
    play(*st, l, r);
    play(*tails, tl, tr);
    EXPECT_EQ(l, tl);
    EXPECT_EQ(r, tr);
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        float m = x[i];
        mono->processMono(m);
        // Exact equality means that mono feeds its sample to both inputs and averages the outputs
        // in this very form. st received x on both sides, so its pair is the reference.
        ASSERT_EQ(m, (l[i] + r[i]) * 0.5f) << i;
    }

    auto dry = made(48000, { { "fMix", 0.0f } });
    const auto in = vt::noise(4800, 9u);
    auto dl = in, dr = in;
    play(*dry, dl, dr);
    // Bit for bit the input: at mix 0 the dry gain must be exactly 1 and the wet gain exactly 0.
    EXPECT_EQ(dl, in);
    EXPECT_EQ(dr, in);
}
