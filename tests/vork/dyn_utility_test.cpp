// The volume pedal's taper and glide, the simple bass EQ's cut and level, and the black
// wah's pedal law.
#include "common/vork/dyn/VORK_DynUtility.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
// An eighth of a second is 6000 samples at this rate, a whole number of four-sample ticks, so the
// glide test can expect an exact sample index.
constexpr double fs = 48000.0;

double dB(double v)
{
    return 20.0 * std::log10(v);
}

template <typename Core>
void settle(Core& core, int samples)
{
    for (int i = 0; i < samples; ++i)
    {
        typename Core::sample_type x = 0;
        core.processMono(x);
    }
}

// What the core does to a DC sample after its glides have settled.
template <typename T>
T volumeGain(double volume, double minVolume, double linear)
{
    VORK_Volume<T> core;
    // Preparing first and setting afterwards sends the values through the glide. The quarter
    // second of settling is twice the glide time, so the single DC sample of 1 then comes out as
    // the gain itself.
    core.prepare(T(fs));
    core.setParameter("fVolume", T(volume));
    core.setParameter("fMinVolume", T(minVolume));
    core.setParameter("iLinear", T(linear));
    settle(core, static_cast<int>(fs * 0.25));
    T x = 1;
    core.processMono(x);
    return x;
}

template <typename T>
void checkVolumeLaws()
{
    struct row
    {
        double volume, minVolume, linear, gain;
    };
    // A minimum of 0.3 at volume 0 gives 0.0161 and not 0.3: the minimum passes through the taper
    // too. The linear switch counts as on for 0.5 and -1 alike, and a volume of 1.2 keeps its
    // value under both laws.
    const row rows[] = {
        { 1, 0, 0, 1 },         { 0, 0, 0, 0 },          { 0, 0, 1, 0 },         { 0.25, 0, 0, 0.01364 },
        { 0.5, 0, 0, 0.03444 }, { 0.75, 0, 0, 0.20864 }, { 0.9, 0, 0, 0.77696 }, { 0, 0.3, 0, 0.0161 },
        { 0.5, 0, 0.5, 0.5 },   { 0.5, 0, -1, 0.5 },     { 1.2, 0, 0, 1.2 },     { 1.2, 0, 1, 1.2 },
    };
    // The fixed part of the tolerance is needed for the rows with zero gain, where the relative
    // part vanishes.
    for (const auto& r : rows)
        EXPECT_NEAR(volumeGain<T>(r.volume, r.minVolume, r.linear), r.gain, 5e-5 + r.gain * 1e-3)
            << "volume " << r.volume << " min " << r.minVolume << " linear " << r.linear;
}
}   // namespace

TEST(volumePedal, TaperLinearLawAndMinimumGiveTheGainsOfTheCurve)
{
    checkVolumeLaws<float>();
    checkVolumeLaws<double>();
}

TEST(volumePedal, AJumpGlidesOneEighthOfASecondAndStereoIsTheAveragedPair)
{
    VORK_Volume<double> core;
    core.prepare(fs);
    core.setParameter("fVolume", 0.0);
    // 48000 * 0.125 / 4 = 1500 ticks. With the first on sample 3, the last falls on 3 + 1499 * 4 =
    // 5999, the index expected below.
    const int ticks = static_cast<int>(std::lround(fs * 0.125 / 4));
    double previous = 1.0;
    int reached = -1;
    for (int i = 0; i < 4 * (ticks + 8); ++i)
    {
        double x = 1.0;
        core.processMono(x);
        ASSERT_LE(x, previous) << "the glide falls monotonically";
        previous = x;
        // The comparison with zero is exact, so the glide has to land on its target and not merely
        // come close.
        if (x == 0.0 && reached < 0)
            reached = i;
    }
    // ticks fall on every fourth sample, the first on sample 3
    EXPECT_EQ(reached, 4 * ticks - 1);

    double l = 0.3, r = -0.1;
    core.setParameter("fVolume", 1.0);
    settle(core, static_cast<int>(fs * 0.25));
    core.processStereo(l, r);
    // The pair is averaged to (0.3 - 0.1) / 2 = 0.1 and written to both sides. Volume is back at 1
    // by then, so no gain hides the average.
    EXPECT_DOUBLE_EQ(l, 0.1);
    EXPECT_DOUBLE_EQ(r, 0.1);
}

TEST(volumePedal, ANewRateTakesTheTargetWithoutAGlide)
{
    VORK_Volume<float> core;
    core.prepare(44100.0f);
    core.setParameter("fVolume", 0.5f);
    // The second prepare must take 0.5 over at once. With a glide the first sample would still be
    // close to 1 instead of 0.03444.
    core.prepare(96000.0f);
    float x = 1.0f;
    core.processMono(x);
    EXPECT_NEAR(x, 0.03444f, 2e-5f);
}

namespace
{
// Reads the response from the current coefficients instead of measuring a tone. The output gain is
// part of them, which the level test relies on, and the core must have been prepared at fs for the
// frequencies to be right.
template <typename T>
double bassEqResponseDb(VORK_Bass_EQ<T>& core, double f)
{
    const auto& s = core.channels[0];
    return dB(vt::magnitude(s.b0, s.b1, s.b2, s.a1, s.a2, f, fs));
}

template <typename T>
void checkBassCuts()
{
    struct row
    {
        double kind, position, centre, cutDb;
    };
    // For kind 0 the centre falls from 6000 Hz at position 0 to 120 Hz at 1, then starts again
    // near the top: 5000 Hz at 1.111111, down to 140 Hz at 10. Kind 7 gives the same result as
    // kind 0.
    const row rows[] = {
        { 0, 1.0 / 3.0, 4040, -10 }, { 0, 1, 120, -10 },  { 1, 1, 200, -20 },  { 0, 1.111111, 5000, -10 },
        { 1, 1.111111, 9200, -20 },  { 0, 10, 140, -10 }, { 1, 10, 250, -20 }, { 0, 0, 6000, -10 },
        { 1, 4.444444, 1300, -20 },  { 7, 1, 120, -10 },
    };
    for (const auto& r : rows)
    {
        VORK_Bass_EQ<T> core;
        core.prepare(T(fs));
        core.setParameter("iKind", T(r.kind));
        core.setParameter("fFrequency", T(r.position));
        settle(core, static_cast<int>(fs * 0.3));
        EXPECT_NEAR(core.settings.block.frequency.current, r.centre, r.centre * 1e-5) << r.kind << " " << r.position;
        EXPECT_NEAR(bassEqResponseDb(core, r.centre), r.cutDb, 0.1) << r.kind << " " << r.position;
        // the cut is the deepest point: an octave away it is shallower
        EXPECT_GT(bassEqResponseDb(core, r.centre * 0.5), r.cutDb + 1);
    }
}
}   // namespace

TEST(simpleBassEQ, TheCutSitsOnTheCurveOfItsKindWithItsDepth)
{
    checkBassCuts<float>();
    checkBassCuts<double>();
}

TEST(simpleBassEQ, TheLevelLawGivesMinus20To6dBAndMutesBelowItsFloor)
{
    struct row
    {
        double level, gainDb;
    };
    // The rows lie on 26 * level - 20 dB: 10/13 gives 20 - 20 = 0 dB and 0.5 gives 13 - 20 = -7
    // dB.
    for (const auto& r : { row { 0, -20 }, row { 10.0 / 13.0, 0 }, row { 1, 6 }, row { 0.5, -7 } })
    {
        VORK_Bass_EQ<double> core;
        core.prepare(fs);
        core.setParameter("fLevel", r.level);
        settle(core, static_cast<int>(fs * 0.3));
        // far below the cut the section passes the output gain
        EXPECT_NEAR(bassEqResponseDb(core, 5.0), r.gainDb, 0.05) << r.level;
    }
    // The straight law would give -202 dB here; the result must be exactly zero instead.
    EXPECT_EQ(VORK_Bass_EQ<double>::levelGain(-7.0), 0.0);
    // right after prepare the level already follows the law
    VORK_Bass_EQ<float> core;
    core.setParameter("fLevel", 1.0f);
    // The level is set before prepare and read without settling, so prepare itself has to put the
    // gain on its target of about 1.995.
    core.prepare(float(fs));
    EXPECT_NEAR(core.settings.block.outputGain.current, std::pow(10.0, 0.3), 1e-5);
}

namespace
{
struct wahPoint
{
    double pedal, gain, centre, damping, lowShare, highShare;
};

template <typename T>
void checkBlackWahLaw()
{
    // The law is far from a straight line: from 0.7 to 0.8 the gain jumps from 0.885 to 1.65,
    // while the damping is the same at 0.8 and 0.85. Pedal values of -0.5 and 1.5 give the end
    // points.
    const wahPoint points[] = {
        { 0, 0.374, 456, 0.11764706, 0.27, 0.007 },
        { 1, 1.8, 2150, 0.37735847, 0.11, 0.044 },
        { 0.7, 0.885, 1292.52746, 0.29260451, 0.125, 0.04 },
        { 0.8, 1.65, 1866.66661, 0.35714287, 0.114, 0.043 },
        { 0.85, 1.665, 1944.674685, 0.35714287, 0.112, 0.0435 },
        { -0.5, 0.374, 456, 0.11764706, 0.27, 0.007 },
        { 1.5, 1.8, 2150, 0.37735847, 0.11, 0.044 },
    };
    for (const auto& p : points)
    {
        VORK_Crybaby_Wah<T> core;
        core.setParameter("fPedalWah", T(p.pedal));
        core.prepare(T(fs));
        const auto& c = core.channels[0];
        EXPECT_NEAR(c.gain, p.gain, 1e-5) << p.pedal;
        // Inverts g = 2 pi f / fs, with the input rate and without tangent warping: 456 Hz is g =
        // 0.0597.
        EXPECT_NEAR(c.g * fs / (2 * M_PI), p.centre, p.centre * 1e-5) << p.pedal;
        EXPECT_NEAR(c.k, p.damping, 1e-6) << p.pedal;
        EXPECT_NEAR(c.lpMix, p.lowShare, 1e-6) << p.pedal;
        // Low and band shares add up to 1 and the high share comes on top, so at pedal 0 the sum
        // is 0.27 + 0.73 + 0.007 = 1.007.
        EXPECT_NEAR(c.bpMix, 1 - p.lowShare, 1e-6) << p.pedal;
        EXPECT_NEAR(c.hpMix, p.highShare, 1e-6) << p.pedal;
    }
}
}   // namespace

TEST(blackWah, ThePedalMovesGainCentreDampingAndSharesAlongTheBlackCurves)
{
    checkBlackWahLaw<float>();
    checkBlackWahLaw<double>();
}

TEST(blackWah, RunsTwiceTheRateUpTo192kHzAndTheOutputGainIsInDecibels)
{
    for (const auto& [rate, oversampled] : { std::pair { 44100.0, 88200.0 }, std::pair { 48000.0, 96000.0 },
                                             std::pair { 96000.0, 192000.0 }, std::pair { 176400.0, 176400.0 } })
        EXPECT_EQ(WahChannel<double>::oversampledRate(rate), oversampled) << rate;
    for (const auto& [db, factor] :
         { std::pair { 0.0, 1.0 }, std::pair { 6.0, std::pow(10.0, 0.3) }, std::pair { -200.0, 0.0 } })
    {
        VORK_Crybaby_Wah<double> core;
        core.setParameter("fOutputGain", db);
        core.prepare(fs);
        // The pedal is left at its default, whose gain is the 0.374 of position 0. The output gain
        // multiplies it: 6 dB gives 0.374 * 1.995 = 0.746.
        EXPECT_NEAR(core.channels[0].gain, 0.374 * factor, 1e-9) << db;
    }
}
