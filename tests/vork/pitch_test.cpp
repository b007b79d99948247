// The VORK pitch models: the shifter's sizes, the kind-to-interval tables, the pedal
// mappings and the pitch every shifter really plays.
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/pitch/VORK_CapoDropTune.h"
#include "common/vork/pitch/VORK_ChordWhammy.h"
#include "common/vork/pitch/VORK_Harmonist.h"
#include "common/vork/pitch/VORK_OctaveVoice.h"
#include "common/vork/pitch/VORK_PitchDelay.h"
#include "common/vork/pitch/VORK_PitchShifter.h"
#include "common/vork/pitch/VORK_Whammy.h"
#include "tests/vork/vork_pitch_support.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
// One row of the measured-pitch test: a registered type, the settings applied in the order given,
// and the signed interval that must come out, fractions of a semitone included.
struct pitchCase
{
    const char* typeName;
    std::vector<std::pair<const char*, double>> settings;
    double semitones;
};

// The mix, where a row sets it, is fully wet, so the dry sine cannot be mistaken for the result.
// The octave rows silence one voice and the detune rows set both voices alike, which leaves a
// single pitch to measure. The detune interval is the setting less 0.5 semitones: 0.35 gives
// -0.15.
const pitchCase pitchCases[] = {
    { "whammyVORK_circuit", { { "iWhammyKind", 1 }, { "fPitchShift", 1 } }, 12 },
    { "whammyVORK_circuit", { { "iWhammyKind", 2 }, { "fPitchShift", 1 } }, 7 },
    { "whammyVORK_circuit", { { "iWhammyKind", 6 }, { "fPitchShift", 1 } }, -7 },
    { "whammyVORK_circuit", { { "iWhammyKind", 7 }, { "fPitchShift", 1 } }, -12 },
    { "Harmony_circuit", { { "iMode", 5 }, { "fPitch", 1 }, { "fOffset", 0 }, { "fMix", 1 } }, 7 },
    { "Harmony_circuit", { { "iMode", 2 }, { "fPitch", 0 }, { "fMix", 1 } }, -5 },
    { "capoVORK_circuit", { { "iCapoKind", 11 }, { "fMix", 1 } }, 12 },
    { "capoVORK_circuit", { { "iCapoKind", 6 }, { "fMix", 1 } }, 7 },
    { "capoVORK_circuit", { { "iCapoKind", 1 }, { "fMix", 1 } }, 2 },
    { "dropTuneVORK_circuit", { { "iDropTuneKind", 6 }, { "fMix", 1 } }, -7 },
    { "dropTuneVORK_circuit", { { "iDropTuneKind", 0 }, { "fMix", 1 } }, -1 },
    { "ChordWhammycircuit", { { "iMode", 1 }, { "fPitch", 1 }, { "fMix", 1 } }, 12 },
    { "ChordWhammycircuit", { { "iMode", 2 }, { "fPitch", 1 }, { "fMix", 1 } }, 7 },
    { "ChordWhammycircuit", { { "iMode", 6 }, { "fPitch", 1 }, { "fMix", 1 } }, -7 },
    { "PitchDelaycircuit", { { "iMode", 1 }, { "fPitch", 0.5 }, { "fMix", 1 }, { "fFdbk", 0 }, { "fDelay", 20 } }, 12 },
    { "PitchDelaycircuit",
      { { "iMode", 20 }, { "fPitch", 0.5 }, { "fMix", 1 }, { "fFdbk", 0 }, { "fDelay", 20 } },
      -7 },
    { "OctavesUp_circuit", { { "fOctaveA", 1 }, { "fOctaveB", 0 }, { "fMix", 1 } }, 12 },
    { "OctavesUp_circuit", { { "fOctaveA", 0 }, { "fOctaveB", 1 }, { "fMix", 1 } }, 24 },
    { "Octaves_circuit", { { "fOct1", 1 }, { "fOct2", 0 }, { "fMix", 1 } }, -12 },
    { "Octaves_circuit", { { "fOct1", 0 }, { "fOct2", 1 }, { "fMix", 1 } }, -24 },
    { "DetuneVORK_circuit", { { "fDetune1", 0 }, { "fDetune2", 0 }, { "fMix", 1 } }, -0.5 },
    { "DetuneVORK_circuit", { { "fDetune1", 0.35 }, { "fDetune2", 0.35 }, { "fMix", 1 } }, -0.15 },
    { "DetuneVORK_circuit", { { "fDetune1", 1 }, { "fDetune2", 1 }, { "fMix", 1 } }, 0.5 },
};
}   // namespace

TEST(vorkPitchShifter, ConfigureSizesTheLinesWindowAndSearchForTheRate)
{
    struct row
    {
        double fs;
        std::uint64_t length, window;
        int minDelay, maxDelay, span, match;
        double base;
        std::uint64_t step;
        double tap;
    };
    // The columns depend on each other. The window is the rate over 120 in whole samples, 48000 /
    // 120 = 400; the least delay is one more, 401; the greatest adds the span, 401 + 500 = 901;
    // the resting tap is one past the least delay, 402. The 8000 Hz row shows the rounding: 66.67
    // becomes a window of 66.
    const row rows[] = { { 44100, 5881, 367, 368, 827, 459, 275, 1103, 11, 369 },
                         { 48000, 6401, 400, 401, 901, 500, 300, 1201, 12, 402 },
                         { 8000, 1068, 66, 67, 150, 83, 50, 200.33333, 1, 68 } };
    for (const auto& r : rows)
    {
        VORK_PitchShifter<double> s;
        VORK_PitchShifterConfig<double> config;
        vorkBuildPitchShifter(s, config, r.fs, 1.0);
        EXPECT_EQ(s.inputLine.length(), r.length) << r.fs;
        EXPECT_EQ(s.analysisLine.length(), r.length) << r.fs;
        EXPECT_EQ(s.windowLength(), r.window) << r.fs;
        EXPECT_EQ(s.fadeTable.length(), r.window + 1) << r.fs;
        EXPECT_EQ(s.minDelay, r.minDelay) << r.fs;
        EXPECT_EQ(s.maxDelay, r.maxDelay) << r.fs;
        EXPECT_EQ(s.searchSpan, r.span) << r.fs;
        EXPECT_EQ(s.matchLength, r.match) << r.fs;
        // The base keeps its fraction at 8000 Hz, so it is compared with a tolerance, unlike the
        // whole-sample sizes.
        EXPECT_NEAR(s.searchBase, r.base, 1e-4) << r.fs;
        EXPECT_EQ(s.searchStep, r.step) << r.fs;
        EXPECT_EQ(s.tapDelay, r.tap) << r.fs;
        // the fade curve runs from 0 at the jump to 1 at the window's end
        EXPECT_EQ(s.fadeTable.read(0.0), 0.0);
        EXPECT_EQ(s.fadeTable.read(static_cast<double>(r.window)), 1.0);
        // The fade curve is the window with a 0 put in front: its point 1 is the window's first
        // entry. That is why it has one point more than the window.
        EXPECT_NEAR(s.fadeTable.read(1.0), s.window.table[0], 1e-12);
    }
}

TEST(vorkPitchShifter, RatioOneDelaysThePreFilteredInputByTheRestingTap)
{
    VORK_PitchShifter<double> s, reference;
    VORK_PitchShifterConfig<double> config;
    vorkBuildPitchShifter(s, config, 44100.0, 1.0);
    const auto x = vt::noise(4000);
    std::vector<double> filtered;
    // Copies of the two filter sections, taken before any sample has run, so they start from the
    // same state as the shifter's own and leave those untouched. The order, section 0 and then 1,
    // matches the expected path.
    VORK_BiquadSection<double> a = s.preFilter[0], b = s.preFilter[1];
    for (float v : x)
        filtered.push_back(b.process(a.process(v)));
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        const double y = s.processSample(x[i]);
        // At ratio 1 the tap moves by nothing per sample, so it never reaches a limit and no jump
        // or crossfade disturbs the plain delay.
        ASSERT_EQ(s.tapDelay, 369.0);
        // The first 369 outputs are silence, since the line starts empty; sample 369 is the first
        // filtered input to come out.
        const double expected = i >= 369 ? filtered[i - 369] : 0.0;
        ASSERT_NEAR(y, expected, 1e-12) << i;
    }
}

TEST(vorkPitchShifter, RisingAndFallingTapsJumpOntoTheSearchGridAndResetKeepsTheSettings)
{
    VORK_PitchShifter<float> s;
    VORK_PitchShifterConfig<float> config;
    // Ratio 2 means a rate offset of 1, so the tap loses one sample of delay per sample and
    // reaches the least delay of 368 on the first one.
    vorkBuildPitchShifter(s, config, 44100.0f, 2.0f);
    const auto x = vt::noise(200);
    s.processSample(x[0]);
    // the first sample takes the tap from 369 to 368 and makes it jump onto 644, 655 ... 1095
    EXPECT_EQ(s.previousTapDelay, 368.0f);
    EXPECT_GE(s.tapDelay, 644.0f);
    EXPECT_LE(s.tapDelay, 1095.0f);
    // The candidates lie 11 apart, the search step at 44100 Hz: 644 + 41 * 11 = 1095. A tap
    // between them would leave a remainder.
    EXPECT_EQ(std::fmod(s.tapDelay - 644.0f, 11.0f), 0.0f);

    // At ratio 0.5 the tap now grows by half a sample per sample towards the upper limit of 827.
    vorkAimPitchShifter(s, config, 0.5f);
    EXPECT_FLOAT_EQ(s.rateOffset, -0.5f);
    bool jumped = false;
    // From the lowest landing point, 644, the tap needs 366 steps of 0.5 to reach 827, so 4000
    // samples leave ample room for a jump.
    for (int i = 0; i < 4000 && ! jumped; ++i)
    {
        const float before = s.tapDelay;
        s.processSample(x[static_cast<std::size_t>(i) % x.size()]);
        if (s.tapDelay < before)
        {
            jumped = true;
            // The jump may come only once the next step would pass the greatest delay.
            EXPECT_GT(before + 0.5f, 827.0f);
            // Falling jumps use a grid counted downwards from 735, in the same steps of 11: 735 -
            // 41 * 11 = 284.
            EXPECT_LE(s.tapDelay, 735.0f);
            EXPECT_GE(s.tapDelay, 284.0f);
            EXPECT_EQ(std::fmod(735.0f - s.tapDelay, 11.0f), 0.0f);
        }
    }
    // The checks on the jump sit inside the loop's branch, so without this line a tap that never
    // jumps would pass unnoticed.
    EXPECT_TRUE(jumped);

    const float tap = s.tapDelay;
    s = s;
    EXPECT_EQ(s.tapDelay, tap);
    EXPECT_FLOAT_EQ(s.rateOffset, -0.5f);
    EXPECT_EQ(s.envelope.level, 0.0f);
    for (float v : s.inputLine.buffer)
        ASSERT_EQ(v, 0.0f);
}

TEST(vorkPitchTables, KindsAndModesGiveTheIntervalsOfTheirTables)
{
    // Ranges in semitones at full pedal. Kinds 0 to 9 have their own value; 10 and 255 fall back
    // to 24, the same as kind 0.
    const std::pair<int, double> whammy[] = { { 0, 24 }, { 1, 12 },  { 2, 7 },   { 3, 5 },   { 4, -2 },  { 5, -5 },
                                              { 6, -7 }, { 7, -12 }, { 8, -24 }, { 9, -36 }, { 10, 24 }, { 255, 24 } };
    for (const auto& [kind, range] : whammy)
        EXPECT_EQ(vorkWhammyRange(static_cast<std::uint8_t>(kind)), range) << kind;

    const std::tuple<int, double, double> harmonist[] = { { 0, 12, -12 }, { 1, -5, -7 }, { 2, -3, -5 },
                                                          { 3, 10, 7 },   { 4, 9, 7 },   { 5, 7, 5 },
                                                          { 6, 5, 4 },    { 7, 4, 3 },   { 8, 4, 2 } };
    for (const auto& [mode, upper, lower] : harmonist)
    {
        VORK_HarmonistIntervals pair {};
        ASSERT_TRUE(vorkHarmonistIntervals(static_cast<std::uint8_t>(mode), pair)) << mode;
        EXPECT_EQ(pair.upper, upper) << mode;
        EXPECT_EQ(pair.lower, lower) << mode;
    }
    // A mode outside the table returns false and leaves the caller's pair alone, which the marker
    // value 1 shows. The harmonist core depends on this to keep its last valid pair.
    VORK_HarmonistIntervals kept { 1, 2 };
    for (int mode : { 9, 12, 255 })
        EXPECT_FALSE(vorkHarmonistIntervals(static_cast<std::uint8_t>(mode), kept)) << mode;
    EXPECT_EQ(kept.upper, 1);

    // The capo goes up by kind + 1 semitones and stops at 12, so kinds past the end act like the
    // last one.
    const std::pair<int, int> capo[] = { { 0, 1 }, { 5, 6 }, { 10, 11 }, { 11, 12 }, { 12, 12 }, { 255, 12 } };
    for (const auto& [kind, st] : capo)
        EXPECT_EQ(vorkCapoSemitones(static_cast<std::uint8_t>(kind)), st) << kind;
    // The drop tune goes down by kind + 1 semitones for kinds 0 to 7. Past the end it returns to
    // -1, the first entry, where the capo takes its last.
    const std::pair<int, int> drop[] = { { 0, -1 }, { 1, -2 }, { 2, -3 }, { 3, -4 }, { 4, -5 },
                                         { 5, -6 }, { 6, -7 }, { 7, -8 }, { 8, -1 }, { 255, -1 } };
    for (const auto& [kind, st] : drop)
        EXPECT_EQ(vorkDropTuneSemitones(static_cast<std::uint8_t>(kind)), st) << kind;
    // The low corner is the high one moved by the interval and rounded: for -7, 1850 * 2^(-7/12)
    // is 1234.7, hence 1235. An edit to one column has to keep the other in step.
    const std::tuple<int, double, double> bands[] = { { -1, 2360, 2500 }, { -2, 2227, 2500 }, { -3, 2102, 2500 },
                                                      { -4, 1984, 2500 }, { -5, 1873, 2500 }, { -6, 1414, 2000 },
                                                      { -7, 1235, 1850 }, { -8, 1071, 1700 } };
    for (const auto& [st, low, high] : bands)
    {
        double l = 0, h = 0;
        ASSERT_TRUE(vorkDropTuneBands(st, l, h)) << st;
        EXPECT_EQ(l, low) << st;
        EXPECT_EQ(h, high) << st;
    }
    double l = 0, h = 0;
    // Both ends are tested: 0 and -9 lie just outside -1 to -8 and have no bands.
    EXPECT_FALSE(vorkDropTuneBands(0, l, h));
    EXPECT_FALSE(vorkDropTuneBands(-9, l, h));
    // the capo rows: the first, a middle one, the last, and the fallback to the last
    EXPECT_EQ(vorkCapoRow(1).highHighPass, 5000);
    EXPECT_EQ(vorkCapoRow(6).l0, 0.0138);
    EXPECT_EQ(vorkCapoRow(7).lowLowPass, 2247);
    EXPECT_EQ(vorkCapoRow(12).outputLowPass, 6000);
    EXPECT_EQ(vorkCapoRow(12).kMin, 0.75);
    // Comparing addresses proves that the very same row comes back, not just one with equal
    // numbers.
    EXPECT_EQ(&vorkCapoRow(13), &vorkCapoRow(12));
    EXPECT_EQ(&vorkCapoRow(0), &vorkCapoRow(12));

    // The argument acts as a flag: 1 and 7 both give the upward pair, 0 the downward pair of one
    // and two octaves.
    EXPECT_EQ(vorkOctaveRatios(1).a, 2.0);
    EXPECT_EQ(vorkOctaveRatios(1).b, 4.0);
    EXPECT_EQ(vorkOctaveRatios(7).b, 4.0);
    EXPECT_EQ(vorkOctaveRatios(0).a, 0.5);
    EXPECT_EQ(vorkOctaveRatios(0).b, 0.25);
}

// The ratio a core hands its shifter for the controls, read after one control tick.
TEST(vorkPitchTables, TheCoresTurnTheirControlsIntoTheRatiosOfTheirTables)
{
    struct row
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
        float ratio;
    };
    // The pedal counts from the offset: (0.6 - 0.2) / (1 - 0.2) = 0.5, half of 12 semitones, so
    // 2^(6/12) = 1.4142. Below the offset the ratio stays 1. Kinds are cut to whole numbers and
    // wrap as a byte, so 3.7 is 3 and 256 is 0. The rows named for kind 7 set no kind, which pins
    // it as the default.
    const row whammyRows[] = {
        { "defaults", {}, 1.0f },
        { "kind 7 toe", { { "fPitchShift", 1 } }, 0.4999997f },
        { "kind 9 toe", { { "iWhammyKind", 9 }, { "fPitchShift", 1 } }, 0.1249998f },
        { "kind 0 toe", { { "iWhammyKind", 0 }, { "fPitchShift", 1 } }, 4.0000043f },
        { "kind 1 half", { { "iWhammyKind", 1 }, { "fPitchShift", 0.5f } }, 1.4142139f },
        { "kind 1 toe", { { "iWhammyKind", 1 }, { "fPitchShift", 1 } }, 2.0000012f },
        { "offset 0.2 at 0.6", { { "iWhammyKind", 1 }, { "fOffset", 0.2f }, { "fPitchShift", 0.6f } }, 1.4142139f },
        { "below the offset", { { "iWhammyKind", 0 }, { "fOffset", 0.5f }, { "fPitchShift", 0.4f } }, 1.0f },
        { "kind 3.7 is 3", { { "iWhammyKind", 3.7f }, { "fPitchShift", 1 } }, vorkSemitoneRatio(5.0f) },
        { "kind 256 is 0", { { "iWhammyKind", 256 }, { "fPitchShift", 1 } }, 4.0000043f },
        // an offset at the toe counts as 0.99: a full pedal gives the full interval
        { "offset 1", { { "iWhammyKind", 1 }, { "fOffset", 1 }, { "fPitchShift", 1 } }, 2.0000012f },
        { "offset 3", { { "iWhammyKind", 1 }, { "fOffset", 3 }, { "fPitchShift", 1 } }, 2.0000012f },
        { "offset 3, pedal short of 0.99", { { "iWhammyKind", 1 }, { "fOffset", 3 }, { "fPitchShift", 0.9f } }, 1.0f },
    };
    for (const auto& r : whammyRows)
    {
        VORK_Whammy<float> w;
        for (const auto& [name, v] : r.settings)
            w.setParameter(name, v);
        // Preparing after the settings puts the controls at their targets at once. A change made
        // later glides, and four samples would not be enough to reach the end.
        w.prepare(48000.0f);
        float x = 0.0f;
        for (int i = 0; i < 4; ++i)
            w.processMono(x);
        // The shifter stores the ratio less one. The limit of 2e-6 is tight enough that an exact
        // 4.0 would miss the 4.0000043 expected at two octaves, so a change to the float ratio
        // formula shows up here.
        EXPECT_NEAR(w.channels[0].rateOffset + 1.0f, r.ratio, 2e-6f) << r.what;
    }

    // The pedal moves in semitones from the lower interval to the upper one, starting at the
    // offset. Mode 3 at 0.75 with the default offset of 0.5 is halfway: 7 + 0.5 * (10 - 7) = 8.5.
    // With the offset at 1 there is no travel left and the lower interval stays, unlike the
    // whammy, where a full pedal still gives the full interval.
    const row harmonistRows[] = {
        { "mode 1 heel", {}, vorkSemitoneRatio(-7.0f) },
        { "mode 1 toe", { { "fPitch", 1 } }, vorkSemitoneRatio(-5.0f) },
        { "mode 0 halfway", { { "iMode", 0 }, { "fOffset", 0 }, { "fPitch", 0.5f } }, 1.0f },
        { "mode 0 toe", { { "iMode", 0 }, { "fOffset", 0 }, { "fPitch", 1 } }, vorkSemitoneRatio(12.0f) },
        { "mode 3 halfway past the offset", { { "iMode", 3 }, { "fPitch", 0.75f } }, vorkSemitoneRatio(8.5f) },
        { "offset 1 holds the lower", { { "iMode", 3 }, { "fOffset", 1 }, { "fPitch", 1 } }, vorkSemitoneRatio(7.0f) },
        // modes outside the table keep the constructor's mode 1
        { "mode 12 keeps the last pair", { { "iMode", 12 }, { "fPitch", 1 } }, vorkSemitoneRatio(-5.0f) },
        { "mode -1 is 255", { { "iMode", -1 }, { "fPitch", 1 } }, vorkSemitoneRatio(-5.0f) },
    };
    for (const auto& r : harmonistRows)
    {
        VORK_Harmonist<float> h;
        for (const auto& [name, v] : r.settings)
            h.setParameter(name, v);
        h.prepare(44100.0f);
        float x = 0.0f;
        for (int i = 0; i < 4; ++i)
            h.processMono(x);
        EXPECT_NEAR(h.voice.shifter.rateOffset + 1.0f, r.ratio, 2e-6f) << r.what;
    }
}

TEST(vorkPitchModels, MixAndLevelsGiveTheirGains)
{
    VORK_OctavesUp<double> o;
    o.prepare(48000.0);
    // The default mix sits at the centre of an equal-power law, so both gains are 0.7071 and their
    // squares add up to 1.
    EXPECT_NEAR(o.channel.mixGains.dry, std::cos(M_PI / 4), 1e-12);
    EXPECT_NEAR(o.channel.mixGains.wet, std::sin(M_PI / 4), 1e-12);
    EXPECT_EQ(o.channel.gainA, 0.5);
    EXPECT_EQ(o.channel.gainB, 0.5);
    // The two voices play ratios 2 and 4, stored less one as 1 and 3.
    EXPECT_FLOAT_EQ(static_cast<float>(o.channel.shifterA.rateOffset), 1.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(o.channel.shifterB.rateOffset), 3.0f);

    // a level jump glides over 0.125 s of control ticks, then holds the target
    o.setParameter("fOctaveA", 1.0);
    double x = 0.0;
    // The glide lasts 6000 samples at 48000 Hz, so after 2000 the gain must be strictly between
    // its old and new value.
    for (int i = 0; i < 2000; ++i)
        o.processMono(x);
    EXPECT_GT(o.channel.gainA, 0.5);
    EXPECT_LT(o.channel.gainA, 1.0);
    // Brings the total to 6200, past the end of the glide. From there the gain must equal its
    // target exactly, with no rounding left over.
    for (int i = 0; i < 4200; ++i)
        o.processMono(x);
    EXPECT_EQ(o.channel.gainA, 1.0);

    // mix 0 passes the input unchanged; in stereo the average on both sides
    o.setParameter("fMix", 0.0);
    // Preparing again applies the new mix at once. Without it the dry gain would still be gliding
    // when the single sample below is read.
    o.prepare(48000.0);
    double l = 0.25, r = -0.75;
    o.processStereo(l, r);
    // The average of 0.25 and -0.75 is -0.25, and both sides carry it.
    EXPECT_NEAR(l, -0.25, 1e-12);
    EXPECT_EQ(l, r);

    VORK_Harmonist<float> h;
    h.setParameter("fMix", 0.0f);
    h.prepare(44100.0f);
    float y = 0.3f;
    h.processMono(y);
    EXPECT_FLOAT_EQ(y, 0.3f);
}

TEST(vorkPitchModels, TheWhammyPedalGlidesOverAnEighthOfASecond)
{
    VORK_Whammy<double> w;
    w.setParameter("iWhammyKind", 1);
    w.prepare(48000.0);
    // Set after prepare on purpose: a value set before it would be in force from the start and
    // there would be no glide to see.
    w.setParameter("fPitchShift", 1.0);
    double x = 0.0;
    // 3000 samples are half of the eighth of a second, 62.5 ms at 48000 Hz. The bounds are wide,
    // because the test asks only that the pitch is on its way.
    for (int i = 0; i < 3000; ++i)
        w.processMono(x);
    const double mid = w.channels[0].rateOffset + 1.0;
    EXPECT_GT(mid, 1.05);
    EXPECT_LT(mid, 1.999);
    // The total is now 6004, four samples past the glide's 6000, which leaves room for a last
    // control tick.
    for (int i = 0; i < 3004; ++i)
        w.processMono(x);
    EXPECT_NEAR(w.channels[0].rateOffset + 1.0, 2.0, 1e-12);
}

TEST(vorkPitchModels, TheStereoWhammyRunsChannelOneOnChannelZerosSettings)
{
    auto c = rig::make("whammyVORK_circuit", false);
    ASSERT_NE(c, nullptr);
    rig::change(*c, "iWhammyKind", 1);
    rig::change(*c, "fPitchShift", 1.0);
    vt::prepareLikeModule(*c, 48000.0);
    vt::runner r(*c);
    const auto x = vt::sine(9600, 440.0, 48000.0);
    const auto out = r.run(x, std::vector<float>(x.size(), 0.0f));
    EXPECT_GT(vt::peak(out.left, 4800), 0.2f);
    // Must be exactly zero: the channels are not summed, so a silent right input gives a silent
    // right output even while the left one sounds.
    EXPECT_EQ(vt::peak(out.right), 0.0f);
    // Reaches through the circuit interface to the typed core, since the channel state cannot be
    // read from outside. The check on the next line guards the access after it.
    auto* w = dynamic_cast<VORK_CircuitWrapper<float, VORK_Whammy<float>>*>(c.get());
    ASSERT_NE(w, nullptr);
    // Channel one follows channel zero's pitch although its own input was silent, so the setting
    // does not depend on the signal.
    EXPECT_EQ(w->core.channels[1].rateOffset, w->core.channels[0].rateOffset);
}

TEST(vorkPitchModels, EveryShifterMovesA220And440HzSineByItsIntervalWithin5Cents)
{
    for (const auto& pc : pitchCases)
        for (double fs : { 44100.0, 48000.0 })
            for (double f : { 220.0, 440.0 })
            {
                // A new circuit for each row, rate and frequency, so no delay line or glide from
                // an earlier case can colour the measurement.
                auto c = rig::make(pc.typeName, false);
                ASSERT_NE(c, nullptr);
                for (const auto& [name, v] : pc.settings)
                    rig::change(*c, name, v);
                vt::prepareLikeModule(*c, fs);
                vt::runner r(*c);
                const int n = static_cast<int>(fs * 0.6);
                const auto out = r.run(vt::sine(n, f, fs), true);
                const double expected = f * std::pow(2.0, pc.semitones / 12.0);
                // The first 0.2 s of the 0.6 s are skipped, which keeps the start-up of the delay
                // lines out of the measured part.
                const double got = vt::fundamentalNear(out.left, static_cast<std::size_t>(fs * 0.2), fs, expected);
                // Cents make the limit the same at every pitch: 5 cents is a ratio of about
                // 1.0029. For 440 Hz down 7 semitones the target is 293.66 Hz, with roughly 0.85
                // Hz allowed either way.
                EXPECT_NEAR(1200.0 * std::log2(got / expected), 0.0, 5.0)
                    << pc.typeName << " " << pc.semitones << " st, " << f << " Hz at " << fs;
            }
}

TEST(vorkTuneChannel, TheCapoEngineIsSizedForTheRateAndTakesItsRow)
{
    VORK_Capo<float> capo;
    capo.prepare(48000.0f);
    const auto& c = capo.channel;
    // 0.32 s of input, 15360 samples, and one more. The window below is 10 ms and the search
    // interval 50 ms at this rate.
    EXPECT_EQ(c.inputLine.length(), 15361u);
    EXPECT_EQ(c.k.W, 480.0f);
    EXPECT_EQ(c.k.searchInterval, 2400);
    EXPECT_EQ(c.k.D, 4);
    // row 12 after the rebuild: the low-band filters at 2400 Hz, not the rebuild's 1500 Hz
    EXPECT_FLOAT_EQ(capo.settings.lowFilterA.frequency.current, 2400.0f);
    EXPECT_FLOAT_EQ(capo.settings.outputFilter.frequency.current, 6000.0f);
    EXPECT_FLOAT_EQ(c.rateOffset + 1.0f, 2.0000012f);
    // A factor of 10^(6/20), or +6 dB; the drop tune's level further down is the same gain.
    EXPECT_FLOAT_EQ(capo.outputGain, 1.9952623f);
    EXPECT_FLOAT_EQ(capo.controls.mixGains.dry, 0.70710677f);
    capo.prepare(96000.0f);
    // The decimation doubles with the rate, from 4 to 8, and the averaging factor is its inverse,
    // 1 / 8 = 0.125. The two must change together.
    EXPECT_EQ(capo.channel.k.D, 8);
    EXPECT_EQ(capo.channel.k.averageFactor, 0.125f);

    VORK_DropTune<double> drop;
    drop.prepare(48000.0);
    // The default drop is 7 semitones: 2^(-7/12) = 0.66742. The filter corners of 1235 and 1850 Hz
    // are the table's entry for -7.
    EXPECT_NEAR(drop.channel.rateOffset + 1.0, 0.66741992, 1e-7);
    EXPECT_NEAR(drop.settings.lowFilterA.frequency.current, 1235.0, 1e-9);
    EXPECT_NEAR(drop.settings.highFilterA.frequency.current, 1850.0, 1e-9);
    EXPECT_NEAR(drop.channel.level, 1.9952623149688795, 1e-12);
    // a new kind while playing waits for the wet path to fade out (10 ms), then changes pitch
    // and band filters at the same control tick and fades the wet path in again
    drop.setParameter("iDropTuneKind", 0);
    double x = 0.0;
    // Four samples are enough for a control tick to notice the new kind and start the fade, while
    // the old pitch must still be sounding.
    for (int i = 0; i < 4; ++i)
        drop.processMono(x);
    EXPECT_NEAR(drop.channel.rateOffset + 1.0, 0.66741992, 1e-7) << "taken before the fade";
    EXPECT_LT(drop.controls.wetDip.gain, 1.0);
    // The fade of 10 ms is 480 samples at 48000 Hz. The 8 extra let a control tick fall after its
    // end, where pitch and filters change.
    for (int i = 4; i < 480 + 8; ++i)
        drop.processMono(x);
    EXPECT_NEAR(drop.channel.rateOffset + 1.0, 0.94387430, 1e-7);
    // 2360 Hz is the low corner for -1, so the filters have moved along with the new ratio,
    // 2^(-1/12) = 0.94387.
    EXPECT_NEAR(drop.settings.lowFilterA.frequency.current, 2360.0, 1e-9);
    // 2400 samples are 50 ms, ample for the wet path to come back and settle at exactly 1.
    for (int i = 0; i < 2400; ++i)
        drop.processMono(x);
    EXPECT_EQ(drop.controls.wetDip.gain, 1.0) << "the wet path back at full level";
}

TEST(vorkTuneChannel, SilenceGivesThePeriodOfTheLagOffsetAndFeedsNoSignal)
{
    VORK_Capo<double> capo;
    capo.prepare(48000.0);
    double x = 0.0;
    capo.processMono(x);
    // With nothing to match, the period falls back to a fixed 33 ms, 1584 samples here, rather
    // than 0 or an undefined value. One sample is enough to set it.
    EXPECT_NEAR(capo.channel.period, 48000.0 * 0.033, 1e-9);
    EXPECT_EQ(x, 0.0);
}

TEST(vorkTuneChannel, TheCapoSumsAStereoPairAndTheDropTuneKeepsTheSidesApart)
{
    auto capo = rig::make("capoVORK_circuit", false);
    auto mono = rig::make("capoVORK_circuit", false);
    ASSERT_TRUE(capo != nullptr && mono != nullptr);
    vt::prepareLikeModule(*capo, 48000.0);
    vt::prepareLikeModule(*mono, 48000.0);
    vt::runner rs(*capo), rm(*mono);
    const auto x = vt::sine(4800, 220.0, 48000.0);
    std::vector<float> half(x.size());
    // The average of the pair (x, 0) is x / 2. The second circuit gets that signal directly, so
    // both runs must agree to the last bit if the capo sums before it processes.
    for (std::size_t i = 0; i < x.size(); ++i)
        half[i] = x[i] * 0.5f;
    const auto stereo = rs.run(x, std::vector<float>(x.size(), 0.0f));
    const auto single = rm.run(half, true);
    EXPECT_EQ(stereo.left, single.left);
    EXPECT_EQ(stereo.right, single.left);

    auto drop = rig::make("dropTuneVORK_circuit", false);
    ASSERT_NE(drop, nullptr);
    vt::prepareLikeModule(*drop, 48000.0);
    vt::runner rd(*drop);
    const auto out = rd.run(x, std::vector<float>(x.size(), 0.0f));
    EXPECT_GT(vt::peak(out.left, 2400), 0.1f);
    // The left side alone has signal, so a silent right output proves that the drop tune does not
    // mix the sides.
    EXPECT_EQ(vt::peak(out.right), 0.0f);
}

TEST(vorkChordWhammy, TheRebuildSizesTheLinesAndTheDelayControlSetsBothDelays)
{
    VORK_ChordWhammy<double> cw;
    cw.prepare(44100.0);
    const auto& c = cw.channels[0];
    // The sizes are times at 44100 Hz plus one sample: 0.32 s gives 14112 + 1, 2.01 s for the
    // feedback gives 88641 + 1, and 20 ms for the dry delay gives 882 + 1. The splice is a quarter
    // of the greatest delay, 6890.625 / 4.
    EXPECT_EQ(c.sourceLine.length(), 14113u);
    EXPECT_EQ(c.bandLine.length(), 14113u);
    EXPECT_EQ(c.feedbackDelay.length(), 88642u);
    EXPECT_EQ(c.dryDelay.length(), 883u);
    EXPECT_EQ(c.window.table.size(), 441u);
    EXPECT_EQ(c.maxDelay, 6890.625);
    EXPECT_EQ(c.spliceLength, 1722.65625);
    EXPECT_EQ(c.decimationReload, 3);

    // The feedback delay is the time in whole milliseconds less 748 samples: 500 ms is 22050 - 748
    // = 21302. It is never below 1 in these rows, and 5000 ms is held to 2010. At 0 and 17.9 ms
    // the feedback line is at that minimum and the dry signal is delayed by 749 samples instead;
    // in the longer rows the dry delay is 1.
    const std::tuple<double, std::uint64_t, std::uint64_t> delays[] = {
        { 0, 1, 749 }, { 500, 21302, 1 }, { 17.9, 1, 749 }, { 2010, 87893, 1 }, { 5000, 87893, 1 }
    };
    for (const auto& [ms, feedback, dry] : delays)
    {
        cw.setParameter("fDelay", ms);
        double x = 0.0;
        // Unlike a gain or the pedal, the delay does not glide: a single control tick brings the
        // exact new lengths.
        for (int i = 0; i < 4; ++i)
            cw.processMono(x);
        EXPECT_EQ(cw.channels[0].feedbackDelaySamples, feedback) << ms;
        EXPECT_EQ(cw.channels[0].dryDelaySamples, dry) << ms;
    }
    VORK_ChordWhammy<float> fast;
    // One hertz above 48000 already uses the larger decimation. The reload value is one less than
    // the lag step, 7 against 8.
    fast.prepare(48001.0f);
    EXPECT_EQ(fast.channels[0].decimationReload, 7);
    EXPECT_EQ(fast.channels[0].lagStep, 8.0f);
}

TEST(vorkChordWhammy, PedalSyncAndIntervalTablesGiveTheirValues)
{
    EXPECT_EQ(vorkChordWhammyInterval(24).minRead, 3.1);
    EXPECT_EQ(vorkChordWhammyInterval(-2).sumLowPass, 8000);
    EXPECT_EQ(vorkChordWhammyInterval(-24).fallbackSplice, 0.02435);
    EXPECT_EQ(vorkChordWhammyInterval(-36).bandGain, 0.5);
    // An interval without a row of its own, such as 3, gets the row for -36.
    EXPECT_EQ(&vorkChordWhammyInterval(3), &vorkChordWhammyInterval(-36));

    struct row
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
        float ratio, amount, delayMs;
    };
    // For the second row the amount is (0.5 - 0.2) / 0.8 = 0.375, and 0.375 of an octave is
    // 2^0.375. At 120 beats per minute index 10 is one beat, 500 ms, index 7 half a beat and index
    // 0 a 32nd of one. Indices outside the list give four beats, 2000 ms. A tempo of 0 ends at the
    // same 2000 ms, a negative one at 0. The last row turns sync on and off around a delay change,
    // and the free value survives.
    const row rows[] = {
        { "defaults: toe, two octaves up", {}, 4.0f, 1.0f, 0.0f },
        { "pedal 0.5 offset 0.2 octave",
          { { "iMode", 1 }, { "fPitch", 0.5f }, { "fOffset", 0.2f } },
          std::pow(2.0f, 0.375f),
          0.375f,
          0.0f },
        { "at the offset", { { "iMode", 1 }, { "fPitch", 0.2f }, { "fOffset", 0.2f } }, 1.0f, 0.0f, 0.0f },
        { "offset 1 counts as 0.99", { { "iMode", 1 }, { "fOffset", 1 } }, 2.0f, 1.0f, 0.0f },
        { "mode 2.9 is +7", { { "iMode", 2.9f } }, std::pow(2.0f, 7.0f / 12), 1.0f, 0.0f },
        { "mode 256 is +24", { { "iMode", 256 } }, 4.0f, 1.0f, 0.0f },
        { "sync at 120, index 10", { { "iSync", 1 } }, 4.0f, 1.0f, 500.0f },
        { "sync index 0", { { "iSyncIndex", 0 }, { "iSync", 1 } }, 4.0f, 1.0f, 15.625f },
        { "sync index 100", { { "iSyncIndex", 100 }, { "iSync", 1 } }, 4.0f, 1.0f, 2000.0f },
        { "sync index -1", { { "iSyncIndex", -1 }, { "iSync", 1 } }, 4.0f, 1.0f, 2000.0f },
        { "sync index 7", { { "iSyncIndex", 7 }, { "iSync", 1 } }, 4.0f, 1.0f, 250.0f },
        { "sync tempo 0", { { "fTempo", 0 }, { "iSync", 1 } }, 4.0f, 1.0f, 2000.0f },
        { "sync tempo -60", { { "fTempo", -60 }, { "iSync", 1 } }, 4.0f, 1.0f, 0.0f },
        { "free delay kept while synced", { { "iSync", 1 }, { "fDelay", 300 }, { "iSync", 0 } }, 4.0f, 1.0f, 300.0f },
    };
    for (const auto& r : rows)
    {
        VORK_ChordWhammy<float> cw;
        for (const auto& [name, v] : r.settings)
            cw.setParameter(name, v);
        cw.prepare(44100.0f);
        float x = 0.0f;
        for (int i = 0; i < 4; ++i)
            cw.processMono(x);
        // The allowance grows with the ratio, because a float's rounding error does too: 6e-6 at
        // ratio 4.
        EXPECT_NEAR(cw.channels[0].readStep + 1.0f, r.ratio, 1.5e-6f * r.ratio) << r.what;
        EXPECT_NEAR(cw.channels[0].pedalAmount, r.amount, 1e-6f) << r.what;
        EXPECT_FLOAT_EQ(cw.controls.delayMs.current, r.delayMs) << r.what;
    }
}

TEST(vorkChordWhammy, TheFeedbackStartsAtOneAndGlidesDownToItsTarget)
{
    VORK_ChordWhammy<double> cw;
    cw.prepare(48000.0);
    double x = 0.0;
    for (int i = 0; i < 4; ++i)
        cw.processMono(x);
    // The gain does not begin at its target as other controls do after prepare; one tick later it
    // is still near 1.
    EXPECT_GT(cw.channels[0].feedbackGain, 0.9);
    // 6100 samples are about 127 ms at 48000 Hz, after which the gain must be exactly 0, the
    // default target.
    for (int i = 0; i < 6100; ++i)
        cw.processMono(x);
    EXPECT_EQ(cw.channels[0].feedbackGain, 0.0);
}

TEST(vorkPitchDelay, ModesIntervalRowsAndTheRebuildGiveTheirValues)
{
    // The interval is 13 less the mode, so mode 13 is unison and 26 is -13. Larger modes return to
    // +13.
    const std::pair<int, int> modes[] = { { 0, 13 },   { 1, 12 },  { 13, 0 },  { 25, -12 },
                                          { 26, -13 }, { 27, 13 }, { 255, 13 } };
    for (const auto& [mode, st] : modes)
        EXPECT_EQ(vorkPitchDelaySemitones(static_cast<std::uint8_t>(mode)), st) << mode;
    // The corner is the split moved by the interval and rounded to whole hertz: 1200 * 2^(13/12)
    // is 2542.7, so 2543. The split itself is 1200 Hz in the two highest rows tested and 1500 Hz
    // in the others.
    const std::tuple<int, double, double> corners[] = { { 13, 1200, 2543 }, { 12, 1200, 2400 }, { 9, 1500, 2523 },
                                                        { 8, 1500, 2381 },  { 1, 1500, 1589 },  { 0, 1500, 1500 },
                                                        { -1, 1500, 1416 }, { -8, 1500, 945 },  { -13, 1500, 708 } };
    for (const auto& [n, split, corner] : corners)
    {
        EXPECT_EQ(vorkPitchDelayInterval(n).split, split) << n;
        EXPECT_EQ(vorkPitchDelayInterval(n).bandALowPass(), corner) << n;
    }
    EXPECT_EQ(vorkPitchDelayInterval(-3).resyncStart, 0.0042);
    EXPECT_EQ(vorkPitchDelayInterval(-6).fadeFactorB, 0.188);
    EXPECT_EQ(vorkPitchDelayInterval(-12).fadeFactor, 0.3333);
    // Anything outside the table gets the last row, -13, even when it lies above the top as 14
    // does.
    EXPECT_EQ(&vorkPitchDelayInterval(14), &vorkPitchDelayInterval(-13));

    VORK_PitchDelay<double> pd;
    pd.prepare(44100.0);
    // A reference, not a copy, so the checks after the mode change further down read the engine's
    // new values.
    const auto& e = pd.engines[0];
    EXPECT_EQ(e.rawRingL.length(), 14113u);
    EXPECT_EQ(e.delayL.length(), 88642u);
    EXPECT_EQ(e.windowTableA.length(), 442u);
    EXPECT_EQ(e.maxDelay, 6890.625);
    // 21 ms at 44100 Hz; the lag offset after it is 33 ms and the analysis interval 50 ms, 2205
    // samples.
    EXPECT_NEAR(e.holdSamples, 926.1, 1e-9);
    EXPECT_NEAR(e.lagOffset, 1455.3, 1e-9);
    EXPECT_EQ(e.analysisReload, 2205);
    EXPECT_EQ(e.decimationReload, 3);
    EXPECT_EQ(e.delaySamples, 12482u);
    // the defaults: 13 semitones up less 50 cents, mix 0.43, level 0.909
    EXPECT_NEAR(e.intervalStep, 1.1189, 1e-4);
    EXPECT_NEAR(e.fineStep, -0.0285, 1e-4);
    EXPECT_NEAR(e.dryGain, 0.7804, 1e-4);
    EXPECT_NEAR(e.wetGain, 0.6252, 1e-4);
    EXPECT_NEAR(e.outputGain, 0.9993, 1e-4);
    // interval +12: its row at this rate
    pd.setParameter("iMode", 1);
    double x = 0.0;
    for (int i = 0; i < 4; ++i)
        pd.processMono(x);
    EXPECT_NEAR(e.minDelay, 331.5, 1e-9);
    EXPECT_NEAR(e.defaultPeriod, 1070.307, 1e-6);
    // A 32nd of a second, 44100 / 32. Mode 1 is one octave up, so the step below is 2 - 1 = 1,
    // reached within one control tick and without a glide.
    EXPECT_NEAR(e.resyncStart, 1378.125, 1e-9);
    EXPECT_NEAR(e.intervalStep, 1.0, 1e-12);
}

TEST(vorkPitchDelay, TheDelayTimeIsWholeMillisecondsLessTheShifterLatencyAndSyncsToTheTempo)
{
    struct row
    {
        std::vector<std::pair<const char*, double>> settings;
        double rate;
        std::uint64_t samples;
    };
    // The time is cut to whole milliseconds and the shifter's latency taken off, 748 samples at
    // 44100 Hz: 300.9 ms counts as 300, so 13230 - 748 = 12482. A time shorter than the latency
    // gives 1, not a negative length, as with sync index 0 at 15.625 ms. Synced times stop at 2000
    // ms, 88200 - 748 = 87452, while free ones may reach 2010 ms.
    const row rows[] = {
        { {}, 48000, 13585 },
        { { { "fDelay", 300.9 } }, 44100, 12482 },
        { { { "fDelay", 17 } }, 44100, 1 },
        { { { "fDelay", 2010 } }, 44100, 87893 },
        { { { "fDelay", 9000 } }, 44100, 87893 },   // clamped to the main delays
        { { { "iSync", 1 } }, 44100, 21302 },       // 500 ms at 120 beats per minute
        { { { "iSyncIndex", 0 }, { "iSync", 1 } }, 44100, 1 },
        { { { "fTempo", 30 }, { "iSyncIndex", 16 }, { "iSync", 1 } }, 44100, 87452 },   // limited to 2000 ms
        { { { "iSync", 1 }, { "fDelay", 100 }, { "iSync", 0 } }, 44100, 3662 },
    };
    for (const auto& r : rows)
    {
        VORK_PitchDelay<float> pd;
        for (const auto& [name, v] : r.settings)
            pd.setParameter(name, static_cast<float>(v));
        // The settings go in first, so prepare alone works out the delay and no sample has to run
        // before the check.
        pd.prepare(static_cast<float>(r.rate));
        // The message names the row's first setting. The default row has none, and the test for an
        // empty list keeps settings[0] from being read there.
        EXPECT_EQ(pd.engines[0].delaySamples, r.samples) << (r.settings.empty() ? "default" : r.settings[0].first);
    }
}
