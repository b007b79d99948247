// The feedback generator: the pitch detector's period estimates and onsets, the tone's
// interval and octave bound, the swell after a pick, the level and mix laws, and the
// guards on the octave bound.
#include "common/vork/dyn/VORK_DynFeedback.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
constexpr double fs = 44100.0;

// The phase comes from the sample index alone, so a tone carries on smoothly over several calls as
// long as the index does. A frequency of 0 gives silence.
double sine(int i, double f, double level = 0.5)
{
    return level * std::sin(2 * M_PI * f * i / fs);
}

// Settings are applied before prepare. The clock runs on through all play calls, so two calls with
// the same frequency join without a step that the detector could take for a pick.
struct feedbackRun
{
    VORK_Feedback_Gen<double> core;
    int clock = 0;

    explicit feedbackRun(std::initializer_list<std::pair<const char*, double>> settings = {})
    {
        for (const auto& [name, value] : settings)
            core.setParameter(name, value);
        core.prepare(fs);
    }
    const FeedbackChannel<double>& channel() const { return core.channels[0]; }
    // Each callback runs after its sample has been processed and before the clock moves on. It
    // therefore sees the channel's state for that very sample, and clock still is the sample's
    // index.
    template <typename Each>
    void play(double f, double level, double seconds, Each&& each)
    {
        for (int i = 0; i < static_cast<int>(seconds * fs); ++i, ++clock)
        {
            double x = sine(clock, f, level);
            core.processMono(x);
            each(x);
        }
    }
    void play(double f, double level, double seconds)
    {
        play(f, level, seconds, [](double) {});
    }
};
}   // namespace

TEST(feedbackPitchDetector, TheCorrelationPeriodFollowsSteadyTonesAndLowSinesFoldToTheSmallestLag)
{
    struct row
    {
        double frequency, period;
    };
    // The period is the rate divided by the frequency: 44100 / 220 = 200.5 samples. 125 Hz with
    // 353 samples is still found, whereas 115 and 100 Hz would need 383 and 441 and come out at a
    // lag of 34 instead.
    for (const auto& r : { row { 220, 200.6 }, row { 500, 88.4 }, row { 125, 353.4 }, row { 140, 315.1 },
                           row { 100, 34 }, row { 115, 34 } })
    {
        feedbackRun run;
        run.play(r.frequency, 0.5, 1.0);
        EXPECT_NEAR(run.channel().period, r.period, r.period * 0.01) << r.frequency;
        EXPECT_LE(run.channel().period, 8900);
    }
    // an all-zero correlation gives the lag offset
    feedbackRun run;
    run.play(0, 0, 0.5);
    EXPECT_DOUBLE_EQ(run.channel().period, 0.00072916667 * fs);
}

TEST(feedbackPitchDetector, ThePeakIntervalsMeasureThePowerOfTwoPeriodsThatFitTheSpan)
{
    struct row
    {
        double frequency, periods, lo, hi;
    };
    // The detector measures several periods at once where they fit: four of 500 Hz make 352.8
    // samples, two of 220 Hz make 400.9, and 82.4 Hz has room for just one of 535.2. The checks
    // allow one sample more on either side.
    for (const auto& r : { row { 500, 4, 352, 353 }, row { 220, 2, 400, 401 }, row { 82.4, 1, 535, 536 } })
    {
        feedbackRun run;
        run.play(r.frequency, 0.5, 1.0);
        EXPECT_EQ(run.channel().spanPeriods, r.periods) << r.frequency;
        EXPECT_GE(run.channel().measuredSpan, r.lo - 1) << r.frequency;
        EXPECT_LE(run.channel().measuredSpan, r.hi + 1) << r.frequency;
    }
}

TEST(feedbackPitchDetector, APickClosesTheGateFor300msAndStepsOfAThousandthNeverTrigger)
{
    feedbackRun quiet;
    quiet.play(0, 0, 0.2);
    int triggers = 0;
    // The whole swing of this sine is 0.0008, so no two of its samples can lie 0.001 apart.
    quiet.play(50, 0.0004, 1.0, [&](double) { triggers += quiet.channel().onsetFlag != 0 ? 1 : 0; });
    EXPECT_EQ(triggers, 0) << "steps of at most 0.001 per sample";

    feedbackRun run;
    run.play(0, 0, 0.2);
    int closed = 0, firstOnset = -1, n = 0;
    run.play(220, 0.5, 1.0, [&](double) {
        if (firstOnset < 0 && run.channel().onsetFlag != 0)
            firstOnset = n;
        // Counts the samples with a closed gate from the first onset on. A later onset starts the
        // hold again, so the total may exceed 0.3 s by the time in which the rising tone still
        // retriggers.
        if (firstOnset >= 0 && run.channel().gate == 0)
            ++closed;
        ++n;
    });
    EXPECT_GE(firstOnset, 0);
    EXPECT_LE(firstOnset, 4) << "the first steps of the note, through the input lowpass";
    // the steps of the rising tone retrigger within its first block, then the hold runs out
    EXPECT_GE(closed, static_cast<int>(0.3 * fs));
    // At least 13230 samples for the hold itself, and at most 16760, which adds a block of 0.08 s
    // and two samples.
    EXPECT_LE(closed, static_cast<int>(0.3 * fs + 0.08 * fs + 2));
    EXPECT_EQ(run.channel().gate, 1);
}

TEST(feedbackGenerator, TheToneSitsAtTheIntervalOfTheModeRaisedByOctavesAboveTheRange)
{
    struct row
    {
        double note, mode, range, tone;
    };
    // The tone is the note times 0.5 over the mode's fraction: 0.5 / 0.3333 makes 330 Hz from 220,
    // and 0.5 / 0.3746 makes 293.7 Hz. Modes 7 and -1 play as mode 0, and 2.9 is cut to 2. With
    // the range at 400 the 140 Hz note is raised by one octave to 280 Hz.
    const row rows[] = {
        { 220, 0, 192.7, 220 },
        { 220, 3, 192.7, 440 },
        { 220, 2, 192.7, 220 * 0.5 / 0.3333 },
        { 220, 1, 192.7, 220 * 0.5 / 0.3746 },
        { 220, 7, 192.7, 220 },
        { 220, -1, 192.7, 220 },
        { 220, 2.9, 192.7, 220 * 0.5 / 0.3333 },
        { 140, 0, 400, 280 },
        { 500, 0, 192.7, 500 },
    };
    for (const auto& r : rows)
    {
        feedbackRun run({ { "iMode", r.mode }, { "fRange", r.range } });
        run.play(r.note, 0.5, 2.5);
        const auto& c = run.channel();
        const auto& v = c.voices[c.activeVoice == 0 ? 0 : 1];
        // voicePeriod holds half a cycle, hence the 2: a tone of 440 Hz has a voicePeriod of about
        // 50.1 samples.
        EXPECT_NEAR(fs / (2 * v.voicePeriod), r.tone, r.tone * 0.01) << r.note << " mode " << r.mode;
        EXPECT_GT(v.amplitude, 0.5);
    }
}

TEST(feedbackGenerator, AfterAPickTheNewVoiceWaitsOutTheHoldAndSwellsOverTheAttack)
{
    for (double attackMs : { 500.0, 1500.0 })
    {
        feedbackRun run({ { "fAttack", attackMs } });
        run.play(0, 0, 0.2);
        int n = 0, full = -1;
        double peakOld = 0;
        run.play(220, 0.5, 2.5, [&](double) {
            const auto& c = run.channel();
            const auto& active = c.voices[c.activeVoice == 0 ? 0 : 1];
            // Keeps the first sample at which the active voice is at full level. If that never
            // happens, full stays at -1 and the lower time bound fails.
            if (full < 0 && active.amplitude >= 1.0)
                full = n;
            peakOld = std::max(peakOld, c.voices[c.activeVoice == 0 ? 1 : 0].amplitude);
            ++n;
        });
        // the hold of the last retrigger ends within the first block, then the attack runs
        const double expected = 0.3 + attackMs / 1000;
        EXPECT_GT(full / fs, expected - 0.01) << attackMs;
        EXPECT_LT(full / fs, expected + 0.09) << attackMs;
        EXPECT_LT(peakOld, 0.01) << "the other voice was silent before";
    }
}

TEST(feedbackGenerator, SilenceNeverSwellsAndAZeroReleaseStopsAVoiceAtOnce)
{
    feedbackRun run;
    double loudest = 0;
    run.play(0, 0, 2.0, [&](double y) { loudest = std::max(loudest, std::fabs(y)); });
    for (const auto& v : run.channel().voices)
        EXPECT_LE(v.amplitude, run.channel().attackSlope + 1e-15);
    EXPECT_LT(loudest, 1e-9);

    feedbackRun held({ { "fAttack", 10.0 }, { "fRelease", 0.0 } });
    held.play(220, 0.5, 1.0);
    const auto& c = held.channel();
    ASSERT_GT(c.voices[c.activeVoice == 0 ? 0 : 1].amplitude, 0.9);
    // the level follower falls to -60 dB (2.7 release times of 750 ms), then the voice
    // stops in one sample and re-takes no more than one attack step
    held.play(0, 0, 2.0);
    // From 0.5 down to 0.001 is a factor of 500, or 2.7 tenfold steps of 750 ms each, about 2.03
    // s. The voice is therefore still there after two seconds and must be gone after three.
    const double onAt2s = c.voices[c.activeVoice == 0 ? 0 : 1].amplitude;
    held.play(0, 0, 1.0);
    EXPECT_GT(onAt2s, 0.9) << "the follower still hears the note";
    for (const auto& v : c.voices)
        EXPECT_LE(v.amplitude, c.attackSlope);
}

TEST(feedbackGenerator, VolumeAndMixLaws)
{
    struct row
    {
        double volume, mix, toneLevel, dry, wet;
    };
    // The tone level is (volume - 0.2) / 0.8 and not below 0, so 0.6 gives 0.5 and 0.1 gives 0.
    // The mix follows a quarter circle: 0.43 gives cos(0.43 * pi / 2) = 0.7804 for dry and the
    // matching sine, 0.6252, for wet, and their squares add up to 1.
    for (const auto& r : { row { 0.2, 0, 0, 1, 0 }, row { 0.1, 0.43, 0, 0.7804, 0.6252 }, row { 1, 1, 1, 0, 1 },
                           row { 0.6, 0.5, 0.5, std::sqrt(0.5), std::sqrt(0.5) } })
    {
        feedbackRun run({ { "fVolume", r.volume }, { "fMix", r.mix } });
        EXPECT_NEAR(run.channel().toneLevel, r.toneLevel, 1e-12) << r.volume;
        EXPECT_NEAR(run.channel().dryGain, r.dry, 1e-4) << r.mix;
        EXPECT_NEAR(run.channel().wetGain, r.wet, 1e-4) << r.mix;
    }
    // no tone and no wet: after the dry path's 0.2 s fade-in the input passes unchanged
    feedbackRun dry({ { "fVolume", 0.2 }, { "fMix", 0 } });
    dry.play(220, 0.5, 0.25);
    int i = 0;
    dry.play(220, 0.5, 0.1, [&](double y) {
        // Exact equality holds only because clock is still the index of the sample just played; if
        // play advanced it before the callback, the comparison would be one sample off.
        ASSERT_EQ(y, sine(dry.clock, 220)) << i;
        ++i;
    });
}

TEST(feedbackGenerator, TheOctaveBoundStaysWhereTheHalvingEnds)
{
    // below 0 the halving would never end; beyond half the rate the phase would run away
    for (double range : { -10.0, 0.0, 1.0e6 })
    {
        feedbackRun run({ { "fRange", range } });
        double loudest = 0;
        run.play(220, 0.5, 1.0, [&](double y) { loudest = std::max(loudest, std::fabs(y)); });
        EXPECT_TRUE(std::isfinite(loudest)) << range;
        EXPECT_GE(run.channel().periodBound, 2.0) << range;
        // As voicePeriod is half a cycle, a value of at least 1 keeps the tone at or below half
        // the sample rate.
        for (const auto& v : run.channel().voices)
            EXPECT_GE(v.voicePeriod, 1.0) << range;
    }
}

TEST(feedbackGenerator, EachStereoChannelDetectsItsOwnInput)
{
    VORK_Feedback_Gen<float> core;
    core.setParameter("fAttack", 10.0f);
    core.prepare(float(fs));
    for (int i = 0; i < static_cast<int>(fs); ++i)
    {
        float l = float(sine(i, 220)), r = 0;
        core.processStereo(l, r);
    }
    const auto& left = core.channels[0];
    const auto& right = core.channels[1];
    // Either voice may be the active one after the note's onsets, so the louder of the two is
    // taken. The silent right channel may rise by no more than one attack step; a higher value
    // would mean that it follows the left input.
    EXPECT_GT(std::max(left.voices[0].amplitude, left.voices[1].amplitude), 0.9f);
    EXPECT_LE(std::max(right.voices[0].amplitude, right.voices[1].amplitude), right.attackSlope);
}
