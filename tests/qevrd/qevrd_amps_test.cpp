// What the amplifiers and the chorus are for: their gain laws, tables, curves, switches
// and read-outs. The shared battery (tests/vork) covers the circuit contract.
#include "common/qevrd/qevRD_GK400RB.h"
#include "common/qevrd/qevRD_JC120Chorus.h"
#include "common/qevrd/qevRD_JC120H.h"
#include "common/qevrd/qevRD_VarnixMote.h"
#include "tests/circuits/circuit_rig.h"
#include "tests/support/alloc_counter.h"
#include <gtest/gtest.h>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>

namespace
{
// The sines below are generated at this rate, so a core prepared at another rate would hear them
// at a different frequency.
constexpr double fs = 48000.0;

// The core is prepared with its default parameters. A setParameter on the result is therefore a
// change to a running core, which may glide or fade; tests that want the final value at once build
// the core themselves and set the parameters before prepare.
template <typename Core>
std::unique_ptr<Core> prepared(double rate = fs)
{
    auto c = std::make_unique<Core>();
    c->prepare(static_cast<typename Core::sample_type>(rate));
    return c;
}

// Peak of a core's mono output over the second half of n samples of a sine.
template <typename Core>
double sinePeak(Core& c, double level, double f, int n = 48000)
{
    double p = 0.0;
    for (int i = 0; i < n; ++i)
    {
        auto x = static_cast<typename Core::sample_type>(level * std::sin(2.0 * M_PI * f * i / fs));
        c.processMono(x);
        // The first half is left out so that glides and filter transients from the start do not
        // count towards the peak.
        if (i > n / 2)
            p = std::max(p, std::fabs(static_cast<double>(x)));
    }
    return p;
}
}   // namespace

// ---------------------------------------------------------------- GK400RB
TEST(QevrdGK400RB, DefaultPreampGainAndTheGainSteps)
{
    auto amp = prepared<qevRD::GK400RBAmp<double>>();
    // The default is the 100x step with the -6 dB trim on top: 100 * 0.5012 = 50.12.
    EXPECT_NEAR(amp->preampParameters->combinedInputGain, 100.0 * std::pow(10.0, -6.0 / 20.0), 1e-9);
    // The last three rows cover indices off the steps: -3 acts as 0, 9 acts as 4, and 2.7 is cut
    // down to step 2 (10.0) rather than rounded up to step 3 (3.16).
    const std::pair<double, double> steps[] = { { 0, 100.0 }, { 1, 31.623 }, { 2, 10.0 }, { 3, 3.16 },
                                                { 4, 1.0 },   { -3, 100.0 }, { 9, 1.0 },  { 2.7, 10.0 } };
    for (const auto& [index, factor] : steps)
    {
        auto a = std::make_unique<qevRD::GK400RBAmp<double>>();
        // Set before prepare, so the glide starts on its target and current can be read without
        // running a sample.
        a->setParameter("iPreampGain", index);
        a->prepare(fs);
        EXPECT_NEAR(a->preamp.preampGainGlide.current, factor, 1e-12) << index;
    }
}

TEST(QevrdGK400RB, ThePowerStageIsBoundedAndCompressesPositiveHalfWavesHarder)
{
    // a 100 Hz sine driven into the clipper: bounded at any level, and in the soft part
    // of the curve the unequal halves make a second harmonic a symmetric clipper would not
    for (double level : { 0.01, 0.8, 30.0 })
    {
        auto amp = prepared<qevRD::GK400RBAmp<double>>();
        amp->setParameter("fBoostLevel", 10.0);
        amp->setParameter("fLoMidGain_dB", 0.0);
        amp->setParameter("fHiMidGain_dB", 0.0);
        amp->setParameter("fBassGain_dB", 0.0);
        std::complex<double> h1, h2;
        for (int i = 0; i < 96000; ++i)
        {
            double x = level * std::sin(2.0 * M_PI * 100.0 * i / fs);
            amp->processMono(x);
            // ASSERT ends the test at the first sample out of bounds, where EXPECT would report up
            // to 96000 of them.
            ASSERT_LE(std::fabs(x), 1.0);
            // The last 48000 samples are one second, exactly 100 periods of the 100 Hz sine. Over
            // whole periods the fundamental cancels out of the sum at 200 Hz, so h2 holds the
            // second harmonic alone. Neither sum is normalised, as only their ratio is used.
            if (i >= 48000)
            {
                h1 += x * std::polar(1.0, -2.0 * M_PI * 100.0 * i / fs);
                h2 += x * std::polar(1.0, -4.0 * M_PI * 100.0 * i / fs);
            }
        }
        // Only the 0.01 level is in the soft part of the curve; the two louder ones serve the
        // bound alone.
        if (level < 0.1)
        {
            EXPECT_GT(std::abs(h2) / std::abs(h1), 0.03) << level;
        }
    }

    // boost below 1 drives like 1, above 10 like 10
    for (const auto& [set, like] : { std::pair { 0.2, 1.0 }, std::pair { 40.0, 10.0 } })
    {
        auto a = prepared<qevRD::GK400RBAmp<double>>();
        auto b = prepared<qevRD::GK400RBAmp<double>>();
        // Both cores change after prepare, so they glide from the same default. If the limit is
        // applied to the target, the paths match sample for sample and the peaks can be compared
        // exactly.
        a->setParameter("fBoostLevel", set);
        b->setParameter("fBoostLevel", like);
        EXPECT_EQ(sinePeak(*a, 0.01, 220.0, 24000), sinePeak(*b, 0.01, 220.0, 24000)) << set;
    }
}

TEST(QevrdGK400RB, HighBoostBlendFollowsTheInputTrim)
{
    // The points fit a triangle with its top at -40 dB: a rise of 0.05 per dB from -50 to -40,
    // then a fall over the 38 dB to -2. At -21 dB, 19 of those 38 dB remain, which gives 0.5.
    // Beyond either foot the blend stays at 0.
    const std::pair<double, double> blend[] = { { -70, 0.0 }, { -50, 0.5 }, { -40, 1.0 },
                                                { -21, 0.5 }, { -2, 0.0 },  { 6, 0.0 } };
    for (const auto& [trim, want] : blend)
    {
        qevRD::GK400RBAmp<double> a;
        // Trim and switch are both in place before prepare, so blend is final when it is read and
        // no sample has to run.
        a.setParameter("fInputGain_dB", trim);
        a.setParameter("iEnableHighBoost", 1);
        a.prepare(fs);
        EXPECT_NEAR(a.preamp.blend, want, 1e-12) << trim;
    }
}

TEST(QevrdGK400RB, ReadOutsAnswerOnlyFromTheThresholdAndCircuitsFallBackToZero)
{
    auto c = rig::make("gk400rb_circuit", false);
    ASSERT_NE(c, nullptr);
    rig::prepare(*c, fs);
    c->applyAllParameters();
    // Nothing has been processed yet, so the meter has to read exactly zero.
    EXPECT_EQ(static_cast<double>(c->getParameter("fPwrAmpOverload")), 0.0);
    rig::change(*c, "fBoostLevel", 10.0);
    rig::change(*c, "fInputGain_dB", 0.0);
    rig::source src;
    src.feed(*c, "In");
    const auto f = c->getProcessFunction(true);
    for (int i = 0; i < 24000; ++i)
    {
        // A square wave of 100 samples per period, 480 Hz at this rate, with 0.9 on either side of
        // zero.
        src.set(i % 100 < 50 ? 0.9f : -0.9f, 0.0f);
        f();
    }
    // the preamp swings far beyond full scale, so its meter sits at 1
    EXPECT_EQ(static_cast<double>(c->getParameter("fPreampOverload")), 1.0);
    // The circuit was made with precision false, so its core is the float one. The cast is to a
    // reference and throws std::bad_cast if the type is wrong, instead of giving a null to read
    // through.
    auto& core = dynamic_cast<gk400rb_circuit<float>&>(*c).core;
    // Starting at -1 shows that an unknown name still writes the output: false is returned and v
    // becomes 0.
    float v = -1.0f;
    EXPECT_FALSE(core.getValue("fFooOverload", v));
    EXPECT_EQ(v, 0.0f);
    // stereo: one mono chain written to both sides
    float l = 0.3f, r = -0.1f;
    // The inputs differ, so equal outputs can only come from both sides being written with the
    // same result.
    core.processStereo(l, r);
    EXPECT_EQ(l, r);
}

TEST(QevrdGK400RB, MidContourMovesTheTopShelfAtOnceAndFadesItsCutIn)
{
    auto amp = prepared<qevRD::GK400RBAmp<double>>();
    // Sent after prepare, so the switch has a fade to run; set earlier, it could already be at its
    // end.
    amp->setParameter("iEnableMidContour", 1);
    double x = 0.0;
    for (int i = 0; i < 4; ++i)
        amp->processMono(x);
    // Four samples are enough for the change to be picked up. The shelf already has its new
    // frequency and gain, while the wet gain below has only just left zero.
    EXPECT_EQ(amp->preamp.topShelf.parameters->fc, 15000.0);
    EXPECT_EQ(amp->preamp.topShelf.parameters->boostCut_dB, -14.0);
    EXPECT_GT(amp->preamp.midContourSwitch.wetGain, 0.0);
    EXPECT_LT(amp->preamp.midContourSwitch.wetGain, 0.01);
    for (int i = 0; i < 4000; ++i)
        amp->processMono(x);
    // After 4004 samples in all, about 83 ms, the fade rests on exactly 1, not just near it.
    EXPECT_EQ(amp->preamp.midContourSwitch.wetGain, 1.0);
    EXPECT_GT(amp->preamp.midGainGlide.current, 1.0);
}

// ---------------------------------------------------------------- JC120H distortion
TEST(QevrdJC120HDistortion, TheMeasuredCurveMapsLikeTheTransistor)
{
    using W = qevRD::JC120HWaveshaper;
    // one pass and two passes of the table, after the division by its maximum
    const double once[][2] = { { 0.01, 0.0628 },  { 0.1, 0.3356 },   { 0.2, 0.5046 }, { 0.5, 0.7858 },
                               { 1.0, 1.000071 }, { 3.0, 1.000071 }, { 0.0, 0.0 } };
    // Inputs above 1 hold the end value: 3.0 gives the same 1.000071 as 1.0.
    for (const auto& [x, y] : once)
        EXPECT_NEAR(W::curve(x), y, 1e-4) << x;
    // The second pass takes the first one's output as its input: 0.01 becomes 0.0628, and that
    // becomes 0.2537.
    const double twice[][2] = { { 0.01, 0.2537 }, { 0.1, 0.6615 }, { 0.5, 0.9221 } };
    for (const auto& [x, y] : twice)
        EXPECT_NEAR(W::curve(W::curve(x)), y, 1e-4) << x;
    // nearly odd: every negative input mirrors the positive one within 0.001 of the table
    for (unsigned i = 0; i < W::tableLength; ++i)
        EXPECT_NEAR(W::table[i], -W::table[W::tableLength - 1 - i], 0.001) << i;
    // The mirror check would let this entry be off by up to 0.0005; here it has to be exactly
    // zero.
    EXPECT_EQ(W::table[101], 0.0f);
}

TEST(QevrdJC120HDistortion, DriveLawsAndSilenceInSilenceOut)
{
    qevRD::JC120HDistortionAmp<double> stage;
    // Rows are drive, input gain and output gain. In decibels, the input goes from -30 to +18
    // while the output goes from +2 to -20, so more drive brings more distortion without the full
    // rise in level.
    const double laws[][3] = { { 0, 0.0316228, 1.2589254 }, { 1, 7.9432823, 0.1 } };
    for (const auto& [d, in, out] : laws)
    {
        stage.setDrive(d);
        EXPECT_NEAR(stage.driveGain, in, 1e-6);
        EXPECT_NEAR(stage.outputGain, out, 1e-6);
    }
    // The loop above left the drive at 1, so silence is checked at the highest input gain listed,
    // where a small offset would show most. The comparison is exact.
    stage.shaper.prepare(fs);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(stage.processSample(0.0), 0.0);
}

// ---------------------------------------------------------------- JC120H
TEST(QevrdJC120H, ToneTablesAndTrebleBleed)
{
    qevRD::JC120H<double> e;
    // Rows are knob, frequency and gain. The law bends between 0.5 and 1: a straight line would
    // give 56.94 Hz and 2.48 dB at 0.625, not 49.965 and 2.865. A knob of 7 is held at the values
    // for 1.
    const double bass[][3] = {
        { 0, 136.44, -13.8 }, { 0.5, 66.66, 0.0 }, { 0.625, 49.965, 2.865 }, { 1, 27.79, 9.93 }, { 7, 27.79, 9.93 }
    };
    for (const auto& [k, fc, g] : bass)
    {
        e.setBassEQ(k);
        EXPECT_NEAR(e.bassFilter.parameters->fc, fc, 1e-9) << k;
        EXPECT_NEAR(e.bassFilter.parameters->boostCut_dB, g, 1e-9) << k;
    }
    e.setMidEQ(0.125);
    EXPECT_NEAR(e.midFilter.parameters->Q, 2.17, 1e-9);
    e.setTrebleEQ(0.75);
    EXPECT_NEAR(e.trebleFilter.parameters->fc, 836.5, 1e-9);

    // Rows are the two arguments and the expected gain in dB. With the second at 1, the lift
    // shrinks from 13.8944 dB at volume 0 to 0.9984 dB at volume 1, so quiet settings keep more
    // treble.
    const double bleed[][3] = { { 0, 1, 13.8944 }, { 1, 1, 0.9984 }, { 0.5, 0.5, 1.02144 }, { 1, 0, 0 } };
    for (const auto& [v, t, dB] : bleed)
        EXPECT_NEAR(e.volumeControl.shelfGainDb(v, t), dB, 1e-3) << v << " " << t;
    // The setters above ran on an unprepared engine. From here the values are those prepare leaves
    // behind; the output gain of 1.99526 is +6 dB.
    e.prepare(fs);
    EXPECT_NEAR(e.volumeControl.volumeGain, 0.5408, 1e-4);
    EXPECT_NEAR(e.outputGain, 1.99526, 1e-5);
}

TEST(QevrdJC120H, ChorusModesKeepTheirMeaningAcrossPrepareAndReset)
{
    // 1 is off (the preamp signal doubled), 0 the fixed chorus, 2 the knobs, 3 nothing
    for (int mode : { 0, 2 })
    {
        qevRD::JC120HAmp<double> a;
        a.setParameter("fChorusRate", 1.0);
        a.setParameter("fChorusDepth", 0.0);
        a.setParameter("iChorusMode", mode);
        a.prepare(fs);
        // The fixed chorus ignores the rate knob and stays at 0.611 Hz. In knob mode a rate of 1
        // adds the full 3.8753 Hz, giving 4.4863.
        const double hz = mode == 0 ? 0.611 : 0.611 + 3.8753;
        // Pass 0 checks the state left by prepare, pass 1 the state after a reset and pass 2 the
        // state after a prepare at 44100. The frequency is in Hz, so the new rate must not alter
        // it.
        for (int pass = 0; pass < 3; ++pass)
        {
            EXPECT_NEAR(a.engine.chorus.lfoParameters->frequency, hz, 1e-9) << mode << " pass " << pass;
            EXPECT_EQ(a.engine.chorus.fixedMode, mode == 0);
            EXPECT_FALSE(a.engine.chorusSwitch.finished);
            pass == 0 ? a.reset() : a.prepare(44100.0);
            // Eight samples let the core act on its parameters before the next check, so a mode
            // that was only right until the first update would be caught.
            double x = 0.0;
            for (int i = 0; i < 8; ++i)
                a.processMono(x);
        }
    }
    qevRD::JC120HAmp<double> a;
    a.prepare(fs);
    double x = 0.0;
    for (int i = 0; i < 8; ++i)
        a.processMono(x);
    // With the defaults the chorus is off: its switch has finished and the dry signal is doubled,
    // exactly.
    EXPECT_TRUE(a.engine.chorusSwitch.finished);
    EXPECT_EQ(a.engine.chorusSwitch.dryFactor, 2.0);
    a.setParameter("iChorusMode", 3);
    // Half way already counts as on for the mono switch.
    a.setParameter("iChorusMonoMode", 0.5);
    for (int i = 0; i < 8; ++i)
        a.processMono(x);
    EXPECT_TRUE(a.engine.chorusSwitch.finished);
    EXPECT_TRUE(a.engine.chorus.mono);
}

TEST(QevrdJC120H, DistortionSwitchesInAboveOneHundredthAndReverbRaisesTheOutput)
{
    // The limit itself is still off: 0.01 leaves the switch finished, and 0.0101 starts it.
    for (const auto& [d, in] : { std::pair { 0.01, false }, std::pair { 0.0101, true } })
    {
        qevRD::JC120HAmp<double> a;
        a.setParameter("fDistortion", d);
        a.prepare(fs);
        double x = 0.0;
        for (int i = 0; i < 8; ++i)
            a.processMono(x);
        EXPECT_EQ(! a.engine.distortionSwitch.finished, in) << d;
    }
    qevRD::JC120HAmp<double> a;
    a.setParameter("fReverb", 1.0);
    a.prepare(fs);
    // Full reverb raises the output by 1.584, about 4 dB.
    EXPECT_NEAR(a.engine.reverbMakeup, 1.584, 1e-12);
    // the engine works on the mono sum
    double l = 0.5, r = -0.5;
    for (int i = 0; i < 100; ++i)
    {
        a.processStereo(l, r);
        EXPECT_EQ(l, 0.0);
        // processStereo wrote its result over both variables, so the inputs have to be loaded
        // again.
        l = 0.5;
        r = -0.5;
    }
}

// ---------------------------------------------------------------- JC120 chorus
TEST(QevrdJC120Chorus, BufferLengthsClipAndTheDryLeftChannel)
{
    // The length is a power of two that grows with the rate, so the buffer spans about the same
    // time throughout: 512 samples at 48000 and 2048 at 192000 are both 10.67 ms.
    const std::pair<double, int> lengths[] = {
        { 44100, 512 }, { 48000, 512 }, { 88200, 1024 }, { 96000, 1024 }, { 192000, 2048 }
    };
    for (const auto& [rate, n] : lengths)
    {
        qevRD::JC120Chorus<double> c;
        c.prepare(rate);
        EXPECT_EQ(c.delay.length, n) << rate;
    }
    // stereo with mono off: the left side is the dry input times the gains, bit for bit
    qevRD::JC120ChorusFX<float> fx;
    fx.prepare(48000.0f);
    // The product is formed in float and in this order. Float products can round differently when
    // regrouped, which would be enough to break the exact comparison below.
    const float g = fx.chorus.voicingGain * fx.chorus.outputGain * fx.chorus.dryGain;
    // 2000 samples go round the 512-sample buffer almost four times, so any delayed signal leaking
    // into the left side would have shown up.
    for (int i = 0; i < 2000; ++i)
    {
        const float x = std::sin(0.01f * static_cast<float>(i));
        float l = x, r = x;
        fx.processStereo(l, r);
        ASSERT_EQ(l, g * x);
    }
    // the knob laws and the fixed mode
    qevRD::JC120ChorusFX<double> f2;
    f2.setParameter("fChorusRate", 1.0);
    f2.setParameter("fChorusDepth", 0.0);
    f2.prepare(fs);
    EXPECT_NEAR(f2.chorus.lfoParameters->frequency, 4.4863, 1e-9);
    // Depth 0 does not stop the sweep: the law starts at 0.07.
    EXPECT_NEAR(f2.chorus.depth, 0.07, 1e-12);
    // The knobs stay at rate 1 and depth 0, so the values read below show the fixed mode
    // overriding both. Depth is exactly 1 after four samples, so it jumps there and does not
    // glide.
    f2.setParameter("iFixedChorusMode", 1);
    double x = 0.0;
    for (int i = 0; i < 4; ++i)
        f2.processMono(x);
    EXPECT_NEAR(f2.chorus.lfoParameters->frequency, 0.611, 1e-12);
    EXPECT_EQ(f2.chorus.depth, 1.0);
}

TEST(QevrdJC120Chorus, MonoMixesTheDryAndTheSweptCopyAtHalfLevel)
{
    qevRD::JC120ChorusFX<double> fx;
    fx.prepare(fs);
    double peak = 0.0;
    for (int i = 0; i < 48000; ++i)
    {
        double x = 0.5 * std::sin(2.0 * M_PI * 220.0 * i / fs);
        fx.processMono(x);
        peak = std::max(peak, std::fabs(x));
    }
    // The input peaks at 0.5. Two copies at full level could add up to nearly twice that when the
    // sweep brings them into phase, while a lost signal would fall below 0.2.
    EXPECT_GT(peak, 0.2);
    EXPECT_LT(peak, 0.5);
}

// ---------------------------------------------------------------- VarnixMote
TEST(QevrdVarnixMote, TheMeasuredClipperCurve)
{
    using V = qevRD::VarnixMote<double>;
    // The table has 403 entries, and an input x lands on index (x + 1) * 201, so 0 falls on entry
    // 201 and 1/201 on entry 202. Inputs beyond -1 and 1 hold the end entries. Zero in gives
    // -155/32768, a small offset and not silence.
    const std::pair<double, double> points[] = {
        { 1.0, 19007.0 / 32768 },
        { 5.0, 19007.0 / 32768 },
        { -1.0, -18678.0 / 32768 },
        { -9.0, -18678.0 / 32768 },
        { 0.0, -155.0 / 32768 },
        { 1.0 / 201, 7935.0 / 32768 },
        { 100.0 / 201 - 1, V::tableEntry(100) },
    };
    for (const auto& [x, y] : points)
        EXPECT_NEAR(V::shape(x), y, 1e-9) << x;
    // halfway between entries 200 and 201
    EXPECT_NEAR(V::shape(-0.5 / 201), (-7826.0 - 155.0) / 2 / 32768, 1e-12);
    // a hard clipper: about -0.57 and +0.58 at the ends, the rise within +-0.01 of zero
    EXPECT_NEAR(V::tableEntry(0), -0.570, 0.001);
    EXPECT_NEAR(V::tableEntry(402), 0.580, 0.001);
    // Comparing the two conditions checks both directions: entries 200 to 202 must stay at or
    // below 0.45, and the other 400 must exceed it.
    for (int i = 0; i < 403; ++i)
        EXPECT_EQ(std::fabs(V::tableEntry(i)) > 0.45, i < 200 || i > 202) << i;
}

TEST(QevrdVarnixMote, GainLawAndToneCubics)
{
    using V = qevRD::VarnixMote<double>;
    // The bottom of the knob is -60 dB, a factor of 0.001 and not a mute.
    const double gain[][2] = { { 0, -60 }, { 0.5, -20 }, { 0.9, -10 }, { 1, -4 } };
    for (const auto& [a, dB] : gain)
        EXPECT_NEAR(20.0 * std::log10(V::gainLaw(a)), dB, 1e-9) << a;
    // One row per band, with the knob at 0, 0.5 and 1. The middle is -0.02 dB rather than exactly
    // flat. The expected values have two decimals, so the tolerance of 0.006 leaves room for their
    // rounding.
    const double bands[3][3] = { { -11.92, -0.02, 11.91 }, { -10.93, -0.02, 10.92 }, { -13.71, -0.02, 13.70 } };
    for (int b = 0; b < 3; ++b)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(V::bandGainDb(b, 0.5 * k), bands[b][k], 0.006) << b << " " << k;
    EXPECT_NEAR(V::bandFrequencyFactor(0.5), 1.1, 1e-12);

    auto amp = prepared<V>();
    // Knob 0.5 is -20 dB in the table above, hence 0.1. The frequencies below include the factor
    // 1.1 for a centred knob: 88 * 1.1 = 96.8 and 4000 * 1.1 = 4400.
    EXPECT_NEAR(amp->gainFactor, 0.1, 1e-12);   // the default 0.5
    EXPECT_NEAR(amp->bassFilter.parameters->fc, 96.8, 1e-9);
    EXPECT_NEAR(amp->trebleFilter.parameters->fc, 4400.0, 1e-9);
}

TEST(QevrdVarnixMote, TheDistortionSwitchFadesOutSwitchesAtZeroAndFadesIn)
{
    auto amp = prepared<qevRD::VarnixMote<double>>();
    amp->setParameter("iDistOn", 1);
    double minGain = 1.0;
    // Stays at -1 if the shaper does not engage, which then fails the check around 100.
    int atZero = -1;
    for (int i = 0; i < 400; ++i)
    {
        double x = 0.1;
        amp->processMono(x);
        if (amp->fadeGain < minGain)
            minGain = amp->fadeGain;
        // Keeps only the first sample with the shaper in. At about 100 samples, 2 ms, the fade out
        // has ended, so the curve is swapped while nothing is heard; the rest of the 400 samples
        // cover the fade back to exactly 1.
        if (atZero < 0 && amp->shaperEngaged)
            atZero = i;
    }
    EXPECT_EQ(minGain, 0.0);
    EXPECT_NEAR(atZero, 100, 5);
    EXPECT_EQ(amp->fadeGain, 1.0);
    EXPECT_EQ(amp->appliedDist, 1);
    // silence: no reduction
    auto quiet = prepared<qevRD::VarnixMote<double>>();
    double x = 0.0;
    for (int i = 0; i < 1000; ++i)
        quiet->processMono(x);
    EXPECT_EQ(quiet->compressor.gain, 1.0);
    // The two sides cancel in the mono sum, so both outputs must be zero.
    double l = 1.0, r = -1.0;
    quiet->processStereo(l, r);
    EXPECT_EQ(l, r);
    EXPECT_EQ(l, 0.0);
}

// ---------------------------------------------------------------- reset
namespace
{
struct resetSetting
{
    const char* name;
    // The used core plays its first phrase at before and is sent last ahead of the reset; the
    // fresh core knows only last. The two should differ, or there is no glide for the reset to cut
    // short.
    double before, last;
};

struct resetOutcome
{
    std::string parting;   // empty where the two phrases agree value for value
    long allocations = 0;
    // Taken from the fresh core. Two silent cores would agree value for value, so the caller also
    // asks for a peak above 0.01.
    double peak = 0.0;
};

// An export resets every core on the processing thread wherever it is: here played at one
// set of values, sent another and reset a sixth of the way through the glides, one sample
// past a control tick. Its next phrase against a core prepared at the last values.
template <typename Core>
resetOutcome resetAgainstPrepared(const std::vector<resetSetting>& settings)
{
    using S = typename Core::sample_type;
    // Plays n samples of noise that depends only on the seed and returns the outputs interleaved,
    // left then right. The same seed gives two cores the same input.
    auto phrase = [](Core& c, int n, unsigned seed) {
        std::vector<S> out;
        for (int i = 0; i < n; ++i)
        {
            // Unsigned arithmetic wraps without undefined behaviour, so the sequence is the same
            // on every run.
            seed = seed * 1664525u + 1013904223u;
            // The shift leaves 24 bits, which a float holds exactly. Dividing by 2^23 and taking
            // off 1 gives -1 up to just under 1, then halved.
            const S x = S(0.5) * (static_cast<S>(seed >> 8) / S(8388608) - S(1));
            // The sides differ but do not cancel: their sum is 0.5 * x, so a core working on the
            // mono sum still gets a signal.
            S l = x, r = S(-0.5) * x;
            c.processStereo(l, r);
            out.push_back(l);
            out.push_back(r);
        }
        return out;
    };
    auto used = std::make_unique<Core>();
    for (const auto& s : settings)
        used->setParameter(s.name, static_cast<S>(s.before));
    used->prepare(static_cast<S>(fs));
    phrase(*used, 12000, 1u);
    for (const auto& s : settings)
        used->setParameter(s.name, static_cast<S>(s.last));
    // 12000 + 1001 samples is 4 * 3250 + 1, so a control counter left alone by the reset would put
    // later ticks one sample away from those of the fresh core.
    phrase(*used, 1001, 2u);
    resetOutcome o;
    {
        // Only the reset runs inside this scope. Creating the fresh core and growing the phrase
        // vectors do allocate, so they stay outside it.
        allocCounter::scope count;
        used->reset();
        o.allocations = count.allocations();
    }
    auto fresh = std::make_unique<Core>();
    for (const auto& s : settings)
        fresh->setParameter(s.name, static_cast<S>(s.last));
    fresh->prepare(static_cast<S>(fs));
    const auto a = phrase(*used, 24000, 3u);
    const auto b = phrase(*fresh, 24000, 3u);
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        o.peak = std::max(o.peak, std::fabs(static_cast<double>(b[i])));
        // Only the first difference is kept, and the comparison is exact; a NaN on either side
        // counts as one too. With interleaved outputs, index 7 is the right side of sample 3.
        if (a[i] != b[i] && o.parting.empty())
            o.parting = "parts at sample " + std::to_string(i / 2) + " by "
                        + std::to_string(std::fabs(static_cast<double>(a[i]) - b[i]));
    }
    return o;
}
}   // namespace

TEST(QevrdReset, AResetMidGlideAndOffTheControlTickPlaysAsACorePreparedAtTheLastValues)
{
    // Each row is name, value before and last value. Every value changes, and the switches move in
    // both directions, so fades in and fades out are both interrupted.
    const std::vector<resetSetting> gk = {
        { "iPreampGain", 1, 3 },      { "fInputGain_dB", -12, -4 }, { "fMasterOutput_dB", -6, 0 },
        { "fBoostLevel", 2, 7 },      { "iEnableLowCut", 0, 1 },    { "iEnableMidContour", 0, 1 },
        { "iEnableHighBoost", 1, 0 }, { "fBassGain_dB", 4, -5 },    { "fTrebleGain_dB", -3, 6 },
        { "fLoMidGain_dB", 2, -2 },   { "fHiMidGain_dB", -4, 3 },
    };
    const std::vector<resetSetting> jc = {
        { "fDistortion", 0.1, 0.5 },  { "fVolume", 0.5, 0.8 }, { "fHiTrebleEQ", 0.3, 0.6 }, { "fTrebleEQ", 0.6, 0.3 },
        { "fMidEQ", 0.4, 0.7 },       { "fBassEQ", 0.5, 0.2 }, { "fReverb", 0.2, 0.5 },     { "fChorusRate", 0.3, 0.7 },
        { "fChorusDepth", 0.4, 0.9 }, { "iChorusMode", 2, 0 },
    };
    const std::vector<resetSetting> chorus = {
        { "fChorusRate", 0.3, 0.7 },
        { "fChorusDepth", 0.4, 0.9 },
        { "iJCVoicingMode", 0, 1 },
    };
    const std::vector<resetSetting> varnix = {
        { "fInputGain", 0.4, 0.7 }, { "fVolume", -6, 0 },   { "fBassEQ", 3, -4 },
        { "fMidEQ", -2, 5 },        { "fTrebleEQ", 4, -3 }, { "iDistOn", 0, 1 },
    };
    // Each core type is a different template instance, and std::function gives them one type for
    // the table. The lambdas hold the setting lists by reference, so they must run before this
    // test returns.
    const std::pair<const char*, std::function<resetOutcome()>> cases[] = {
        { "GK400RB float", [&] { return resetAgainstPrepared<qevRD::GK400RBAmp<float>>(gk); } },
        { "GK400RB double", [&] { return resetAgainstPrepared<qevRD::GK400RBAmp<double>>(gk); } },
        { "JC120H float", [&] { return resetAgainstPrepared<qevRD::JC120HAmp<float>>(jc); } },
        { "JC120H double", [&] { return resetAgainstPrepared<qevRD::JC120HAmp<double>>(jc); } },
        { "JC120 chorus float", [&] { return resetAgainstPrepared<qevRD::JC120ChorusFX<float>>(chorus); } },
        { "JC120 chorus double", [&] { return resetAgainstPrepared<qevRD::JC120ChorusFX<double>>(chorus); } },
        { "Varnix Mote float", [&] { return resetAgainstPrepared<qevRD::VarnixMote<float>>(varnix); } },
        { "Varnix Mote double", [&] { return resetAgainstPrepared<qevRD::VarnixMote<double>>(varnix); } },
    };
    for (const auto& [what, run] : cases)
    {
        const auto o = run();
        EXPECT_EQ(o.parting, "") << what;
        EXPECT_EQ(o.allocations, 0) << what;
        EXPECT_GT(o.peak, 0.01) << what;
    }
}

// ---------------------------------------------------------------- the amp core contract
TEST(QevrdAmpCore, ControlTicksFallOnEveryFourthCallAndMonoCircuitsWriteBothSides)
{
    qevRD::VarnixMote<float> core;
    // Calls 4 and 8 are ticks. The ninth entry shows that the count starts over after a tick.
    const bool ticks[] = { false, false, false, true, false, false, false, true, false };
    for (bool t : ticks)
        EXPECT_EQ(core.controlTick(), t);

    for (const char* type : { "gk400rb_circuit", "jc120h_circuit", "jc120chorus_circuit", "varnix_mote_circuit" })
        for (bool precision : { false, true })
        {
            auto c = rig::make(type, precision);
            ASSERT_NE(c, nullptr) << type;
            rig::prepare(*c, fs);
            c->applyAllParameters();
            rig::source src;
            src.feed(*c, "In");
            const auto f = c->getProcessFunction(true);
            // Equal sides prove nothing if both are zero throughout, so at least one sample has to
            // be non-zero.
            bool heard = false;
            for (int i = 0; i < 4800; ++i)
            {
                // Only the left input carries the sine. A circuit that passed each side through on
                // its own would leave the right output silent and fail the comparison.
                src.set(0.1f * std::sin(0.05f * static_cast<float>(i)), 0.0f);
                const float* y = rig::step(f, *c);
                ASSERT_EQ(y[0], y[1]) << type << " sample " << i;
                heard = heard || y[0] != 0.0f;
            }
            EXPECT_TRUE(heard) << type;
        }
}
