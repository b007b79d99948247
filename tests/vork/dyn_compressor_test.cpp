// The studio compressor engine: the static curve against the soft-knee law, the
// envelope's attack and release times, the linked detector and the side-chain routing.
#include "common/vork/dyn/VORK_DynCompressor.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
constexpr double fs = 48000.0;

struct curveCase
{
    double threshold, ratio, knee;
};

// Output level in dB for an input level in dB: unity below the knee, a quadratic knee
// of the full width, the ratio line above.
double softKneeLaw(double in, const curveCase& c)
{
    // With a knee of 0 both bounds fall on the threshold, so the quadratic branch and its division
    // by the knee are never reached. For threshold -21.6, ratio 4 and knee 15 the bounds are -29.1
    // and -14.1, and an input of -21 gives -21 - 0.75 * 8.1^2 / 30 = -22.64 dB.
    const double lo = c.threshold - c.knee / 2, hi = c.threshold + c.knee / 2;
    if (in < lo)
        return in;
    if (in < hi)
        return in - (1 - 1 / c.ratio) * (in - lo) * (in - lo) / (2 * c.knee);
    return c.threshold + (in - c.threshold) / c.ratio;
}

// Serves both the plain and the side-chain compressor, as it needs no more than sample_type,
// setParameter and prepare. The make-up gain is not set here, so the curves below count on its
// default being unity.
template <typename Core>
void configure(Core& core, const curveCase& c, double attackMs, double releaseMs)
{
    using T = typename Core::sample_type;
    core.setParameter("fThreshold", T(c.threshold));
    core.setParameter("fRatio", T(c.ratio));
    core.setParameter("fKnee", T(c.knee));
    core.setParameter("fAttack", T(attackMs));
    core.setParameter("fRelease", T(releaseMs));
    core.prepare(T(fs));
}

// The steady output level of a DC input of the given level.
template <typename T>
double steadyLevelDb(VORK_DynIIIComp<T>& core, double inDb)
{
    // A constant input has no ripple, so the envelope can come to rest on the level itself; -20 dB
    // becomes 0.1. The value must be positive, as the result goes through a logarithm.
    const T a = T(std::pow(10.0, inDb / 20));
    T y = 0;
    for (int i = 0; i < static_cast<int>(fs / 2); ++i)
    {
        y = a;
        core.processMono(y);
    }
    return 20 * std::log10(static_cast<double>(y));
}

// One core is kept for the whole climb from -60 to 0 dB, so each level starts from the envelope of
// the one 3 dB below. With an attack of 1 ms, half a second per level is ample to settle.
template <typename T>
void checkStaticCurve(const curveCase& c)
{
    VORK_DynIIIComp<T> core;
    configure(core, c, 1.0, 20.0);
    for (double in = -60; in <= 0.0; in += 3)
        EXPECT_NEAR(steadyLevelDb(core, in), softKneeLaw(in, c), 0.25)
            << "in " << in << " dB, threshold " << c.threshold << ", ratio " << c.ratio << ", knee " << c.knee;
}

// Samples until the envelope closes 90 % of a step up, then of the step back down.
template <typename T>
void checkTimes(double attackMs, double releaseMs)
{
    VORK_DynIIIComp<T> core;
    configure(core, { -20, 4, 10 }, attackMs, releaseMs);
    const T level = T(0.5);
    // Counts from 1, so the sample that meets the condition is included. It gives up after ten
    // seconds with -1, a small negative time that fails the check on either side.
    auto samplesUntil = [&](T input, auto reached) {
        for (int n = 1; n < static_cast<int>(fs * 10); ++n)
        {
            T x = input;
            core.processMono(x);
            if (reached(static_cast<double>(core.channels[0].E)))
                return n;
        }
        return -1;
    };
    const int up = samplesUntil(level, [&](double e) { return e >= 0.9 * level; });
    EXPECT_NEAR(up / fs * 1000, attackMs, attackMs * 0.1) << "attack";
    // The attack was stopped at 90 %, so five more attack times let the envelope close in on the
    // level before the release is timed. Each one leaves about a tenth of the remaining distance.
    for (int i = 0; i < static_cast<int>(fs * 5 * attackMs / 1000) + 64; ++i)
    {
        T x = level;
        core.processMono(x);
    }
    // The release is measured against the level really reached, not against the nominal 0.5, so
    // the small rest of the attack does not shift the result.
    const double top = static_cast<double>(core.channels[0].E);
    const int down = samplesUntil(T(0), [&](double e) { return e <= 0.1 * top; });
    EXPECT_NEAR(down / fs * 1000, releaseMs, releaseMs * 0.1) << "release";
}
}   // namespace

TEST(dynIIICompressor, StaticCurveFollowsTheSoftKneeLawFromMinus60To0dBFS)
{
    // The second case is a hard knee, and the last has a ratio of 1, where the law must give unity
    // at every level whatever the knee is.
    const curveCase cases[] = { { -21.6, 4, 15 }, { -30, 2, 0 }, { -12, 10, 6 }, { -40, 1, 10 } };
    for (const auto& c : cases)
    {
        checkStaticCurve<float>(c);
        checkStaticCurve<double>(c);
    }
}

TEST(dynIIICompressor, EnvelopeClosesNinetyPercentOfAStepInTheAttackAndReleaseTimes)
{
    const std::pair<double, double> times[] = { { 150, 2002.5 }, { 10, 100 }, { 2, 50 }, { 500, 800 } };
    for (const auto& [a, r] : times)
    {
        checkTimes<float>(a, r);
        checkTimes<double>(a, r);
    }
}

TEST(dynIIICompressor, MakeUpGainIsAppliedAfterItsGlides)
{
    VORK_DynIIIComp<double> core;
    core.setParameter("fGain", 6.0);
    // A ratio of 1 takes compression out of the result, so what remains is the make-up gain alone:
    // 10^(6/20) = 1.9952623.
    core.setParameter("fRatio", 1.0);
    core.prepare(fs);
    double y = 0;
    for (int i = 0; i < static_cast<int>(fs); ++i)
    {
        y = 0.01;
        core.processMono(y);
    }
    EXPECT_NEAR(y / 0.01, 1.9952623, 1e-5);
}

TEST(dynIIICompressor, ALoudLeftSampleCompressesTheRightByTheSameGain)
{
    VORK_DynIIIComp<float> core;
    configure(core, { -20, 4, 0 }, 1, 100);
    float l = 0, r = 0;
    for (int i = 0; i < static_cast<int>(fs / 2); ++i)
    {
        l = 1.0f;
        // At -40 dB the right input lies below the threshold and would not be compressed by its
        // own level, so any reduction on it comes from the left. The left input is 1.0, which
        // makes its output the gain itself.
        r = 0.01f;
        core.processStereo(l, r);
    }
    EXPECT_NEAR(l, std::pow(10.0f, -15.0f / 20), 0.02f);   // -20 + 20/4 dB
    EXPECT_FLOAT_EQ(r / 0.01f, l);
}

TEST(dynIIICompressor, RatiosTimesAndKneesOutsideTheirRangeAreClampedAndNaNRefused)
{
    // Core a holds the values that b's settings should end up at: ratio 1, knee 0 and 0.01 ms for
    // both times. Comparing the outputs sample by sample checks the limits without reading any
    // field.
    VORK_DynIIIComp<float> a, b;
    configure(a, { -20, 1, 0 }, 0.01, 0.01);
    b.setParameter("fThreshold", -20);
    b.setParameter("fRatio", -3);
    b.setParameter("fKnee", -5);
    b.setParameter("fAttack", -1);
    b.setParameter("fRelease", 0);
    b.setParameter("fGain", std::numeric_limits<float>::quiet_NaN());
    // Sent after the -3, so the ratio already held at 1 must survive. If infinity were taken as a
    // very large ratio, b would compress the half-scale sine above -20 dB and part from a.
    b.setParameter("fRatio", std::numeric_limits<float>::infinity());
    b.prepare(fs);
    for (int i = 0; i < 4800; ++i)
    {
        float x = 0.5f * std::sin(0.01f * i), y = x;
        a.processMono(x);
        b.processMono(y);
        ASSERT_EQ(x, y) << i;
    }
}

// While a threshold, knee or ratio change glides in, the gain law stays continuous at both
// knee bounds: an envelope crossing one moves the gain by a hair, not by a step (a click).
template <typename T>
void checkContinuousWhileGliding(const curveCase& from, const curveCase& to)
{
    VORK_DynIIIComp<T> core;
    configure(core, from, 5.0, 100.0);
    auto play = [&](int samples) {
        for (int i = 0; i < samples; ++i)
        {
            T x = T(0.1) * T(std::sin(0.05 * i));
            core.processMono(x);
        }
    };
    play(static_cast<int>(fs / 10));
    core.setParameter("fThreshold", T(to.threshold));
    core.setParameter("fRatio", T(to.ratio));
    core.setParameter("fKnee", T(to.knee));
    // A reference to the live channel, so each reading below sees the knee bounds as they stand at
    // that moment of the glide.
    const auto& c = core.channels[0];
    double played = 0.0;
    // The times count from the change, and only the difference is played: 0.02 s, then 0.08 s,
    // then 0.2 s. The early readings fall within the glide and the last one near or after its end.
    for (double seconds : { 0.02, 0.1, 0.3 })
    {
        play(static_cast<int>(fs * (seconds - played)));
        played = seconds;
        for (T bound : { c.gLo, c.gLo + c.gW })
        {
            // The bounds are base-2 logarithms of the level, hence exp2. The two probes lie 0.0002
            // octaves apart, about 0.0012 dB, so the law's own slope stays far below the 0.01 dB
            // allowed and only a real step can fail.
            const T below = c.gainFor(std::exp2(bound - T(1e-4))), above = c.gainFor(std::exp2(bound + T(1e-4)));
            EXPECT_NEAR(20 * std::log10(static_cast<double>(above / below)), 0.0, 0.01)
                << "threshold " << from.threshold << " -> " << to.threshold << ", ratio " << from.ratio << " -> "
                << to.ratio << ", knee " << from.knee << " -> " << to.knee << ", bound " << bound << " after "
                << seconds << " s";
        }
    }
}

TEST(dynIIICompressor, TheGainLawStaysContinuousWhileAChangeGlidesIn)
{
    // The rows change one thing at a time: the knee wider and narrower, the threshold up, the
    // ratio up, and a knee growing out of zero width.
    const std::pair<curveCase, curveCase> changes[] = {
        { { -14, 4, 6 }, { -14, 4, 24 } },   { { -14, 4, 24 }, { -14, 4, 6 } }, { { -30, 4, 15 }, { -10, 4, 15 } },
        { { -20, 2, 10 }, { -20, 10, 10 } }, { { -20, 4, 0 }, { -20, 4, 12 } },
    };
    for (const auto& [from, to] : changes)
    {
        checkContinuousWhileGliding<float>(from, to);
        checkContinuousWhileGliding<double>(from, to);
    }
}

TEST(sideChainCompressor, TheKeyOnTheRightDucksTheLeftAndPassesThrough)
{
    VORK_SideComp<float> core;
    configure(core, { -20, 4, 0 }, 1, 100);
    float l = 0, r = 0;
    for (int i = 0; i < static_cast<int>(fs / 2); ++i)
    {
        // The left input is far below the threshold, so only the key can turn it down. A key at 0
        // dB stands 20 dB over the threshold and comes out at -15 dB, which becomes the left gain
        // of about 0.178.
        l = 0.01f;
        r = 1.0f;
        core.processStereo(l, r);
    }
    EXPECT_EQ(r, 1.0f);
    EXPECT_NEAR(l / 0.01f, std::pow(10.0f, -15.0f / 20), 0.02f);
    // a silent key lets the left through once the envelope has fallen
    for (int i = 0; i < static_cast<int>(fs * 2); ++i)
    {
        l = 0.01f;
        r = 0.0f;
        core.processStereo(l, r);
    }
    EXPECT_EQ(r, 0.0f);
    EXPECT_NEAR(l, 0.01f, 1e-6f);
}

TEST(sideChainCompressor, SwitchedOffItPlaysAsTheDynIIIAndMonoMixesDryAndCompressed)
{
    VORK_SideComp<float> side;
    VORK_DynIIIComp<float> dyn;
    configure(side, { -20, 4, 6 }, 5, 100);
    configure(dyn, { -20, 4, 6 }, 5, 100);
    side.setParameter("iSwitchIndex", 0);
    for (int i = 0; i < 9600; ++i)
    {
        float l1 = std::sin(0.03f * i), r1 = 0.3f * std::cos(0.05f * i), l2 = l1, r2 = r1;
        side.processStereo(l1, r1);
        dyn.processStereo(l2, r2);
        // Exact equality: with the switch at 0 the side-chain core must take the same path as the
        // plain one, not merely a similar one.
        ASSERT_EQ(l1, l2);
        ASSERT_EQ(r1, r2);
    }
    // Any value other than 0 switches the side chain on. 0.5 shows that the value is not cut to an
    // integer first, which would turn it into 0.
    for (float v : { 0.5f, -1.0f })
    {
        side.setParameter("iSwitchIndex", v);
        EXPECT_TRUE(side.sideChain) << v;
    }
    // The mono path has no separate key, so the input drives its own gain. Full scale gives G =
    // 0.178 and a mix of (1 + 0.178) / 2 = 0.589.
    float x = 0;
    for (int i = 0; i < static_cast<int>(fs / 2); ++i)
    {
        x = 1.0f;
        side.processMono(x);
    }
    // (1 + G) / 2 with G of a full-scale input: -20 + 20/4 dB
    EXPECT_NEAR(x, (1.0f + std::pow(10.0f, -15.0f / 20)) * 0.5f, 0.02f);
}

namespace
{
// The gain the key's level gives the left input: the law's output less its input.
template <typename T>
void checkKeyedStaticCurve(const curveCase& c)
{
    VORK_SideComp<T> core;
    configure(core, c, 1.0, 20.0);
    // The left input stays at one low level while the key climbs, so a change in its output is a
    // change in gain. For a key at 0 dB, threshold -21.6 and ratio 4 the law gives -16.2 dB, and
    // that is the expected gain.
    const T programme = T(0.01);
    for (double key = -60; key <= 0.0; key += 3)
    {
        T l = 0, r = 0;
        for (int i = 0; i < static_cast<int>(fs / 2); ++i)
        {
            l = programme;
            r = T(std::pow(10.0, key / 20));
            core.processStereo(l, r);
        }
        EXPECT_NEAR(20 * std::log10(static_cast<double>(l / programme)), softKneeLaw(key, c) - key, 0.25)
            << "key " << key << " dB, threshold " << c.threshold << ", ratio " << c.ratio << ", knee " << c.knee;
    }
}
}   // namespace

TEST(sideChainCompressor, TheKeysStaticCurveSetsTheLeftGainFromMinus60To0dBFS)
{
    for (const curveCase& c : { curveCase { -21.6, 4, 15 }, curveCase { -30, 2, 0 }, curveCase { -12, 10, 6 } })
    {
        checkKeyedStaticCurve<float>(c);
        checkKeyedStaticCurve<double>(c);
    }
}
