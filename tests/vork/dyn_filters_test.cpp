// The noise filter's detector, hiss lowpass and hum blend, and the envelope filter's
// sweep range, envelope corners and range law.
#include "common/vork/dyn/VORK_DynEnvFilter.h"
#include "common/vork/dyn/VORK_DynNoiseFilter.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
constexpr double fs = 44100.0;

double dB(double v)
{
    return 20.0 * std::log10(v);
}

double tone(int i, double f, double level)
{
    return level * std::sin(2.0 * M_PI * f * i / fs);
}

// The noise filter after n samples of a sine on both sides (or left only).
template <typename T>
void playNoiseFilter(VORK_NoiseFilter<T>& core, double f, double level, int n, bool leftOnly = false)
{
    for (int i = 0; i < n; ++i)
    {
        T l = T(tone(i, f, level)), r = leftOnly ? T(0) : l;
        core.processStereo(l, r);
    }
}

// Steady output level (dB re input) of a sine through the noise filter.
template <typename T>
double noiseFilterGainDb(VORK_NoiseFilter<T>& core, double f, double level)
{
    playNoiseFilter(core, f, level, static_cast<int>(fs));
    double peak = 0;
    for (int i = 0; i < static_cast<int>(fs / 4); ++i)
    {
        T l = T(tone(i, f, level)), r = l;
        core.processStereo(l, r);
        peak = std::max(peak, std::fabs(double(l)));
    }
    return dB(peak / level);
}
}   // namespace

TEST(noiseFilter, DetectorTimesGiveTheirCoefficientsAndAttackZeroJumps)
{
    struct row
    {
        double attackMs, releaseMs, attack, release;
    };
    for (const auto& r : { row { 1, 100, 0.04962, 0.00052186 }, row { 0, 100, 1, 0.00052186 },
                           row { 10, 1000, 2.302585 / (2.302585 + 441), 2.302585 / (2.302585 + 44100) } })
    {
        VORK_NoiseFilter<double> core;
        core.setParameter("fAttack", r.attackMs);
        core.setParameter("fRelease", r.releaseMs);
        core.prepare(fs);
        EXPECT_NEAR(core.channel.attackCoefficient, r.attack, r.attack * 1e-4) << r.attackMs;
        EXPECT_NEAR(core.channel.releaseCoefficient, r.release, r.release * 1e-4) << r.releaseMs;
    }
}

TEST(noiseFilter, QuietSignalsGetTheClosedLowpassAndFullNotchesLoudOnesTheOpenPath)
{
    struct row
    {
        double levelDb, pole, hum60Db;   // stage pole and the 60 Hz gain
        const char* what;
    };
    const row rows[] = {
        { -70, 0.9067, -40, "more than 40 dB below both thresholds: closed and notched" },
        { -20, 0.0884, -0.3, "at the thresholds: open, 98 % dry" },
    };
    for (const auto& r : rows)
    {
        VORK_NoiseFilter<float> core;
        core.prepare(float(fs));
        const double level = std::pow(10.0, r.levelDb / 20);
        // the detector is set by a 1 kHz tone, then the hum gain is read with a 60 Hz one
        // at the same level
        playNoiseFilter(core, 1000, level, static_cast<int>(fs / 2));
        EXPECT_NEAR(core.channel.pole, r.pole, 2e-3) << r.what;
        const double hum = noiseFilterGainDb(core, 60, level);
        if (r.hum60Db < -10)
            EXPECT_LT(hum, r.hum60Db) << r.what;
        else
            EXPECT_NEAR(hum, r.hum60Db, 0.3) << r.what;
    }
}

TEST(noiseFilter, OneDetectorFiltersBothSidesAndTheThresholdShiftsTheCurve)
{
    // the left side is loud, the right silent: the right side runs open as well
    VORK_NoiseFilter<double> core;
    core.prepare(fs);
    playNoiseFilter(core, 1000, 0.3, static_cast<int>(fs / 2), true);
    EXPECT_LT(core.channel.pole, 0.1);

    // 10 dB more threshold needs 10 dB more level for the same stage frequency
    for (double shift : { 0.0, 10.0 })
    {
        VORK_NoiseFilter<double> c;
        c.setParameter("fHiThreshold", -20 + shift);
        c.prepare(fs);
        playNoiseFilter(c, 1000, std::pow(10.0, (-50 + shift) / 20), static_cast<int>(fs / 2));
        EXPECT_NEAR(c.channel.pole, 0.45, 0.25) << "half-way down the curve " << shift;
        if (shift == 0.0)
            continue;
        VORK_NoiseFilter<double> ref;
        ref.prepare(fs);
        playNoiseFilter(ref, 1000, std::pow(10.0, -50.0 / 20), static_cast<int>(fs / 2));
        EXPECT_NEAR(c.channel.pole, ref.channel.pole, 2e-3);
    }
}

namespace
{
// The resonator's gain at f for a coefficient triple: u = c_b (s - s2), s = y + c_a s1 + c_c s2.
template <typename T>
double resonatorGain(const VORK_ResonatorTriple<T>& k, double f, double rate)
{
    return vt::magnitude(double(k.b), 0.0, -double(k.b), -double(k.a), -double(k.c), f, rate);
}

template <typename T>
double peakFrequency(const VORK_ResonatorTriple<T>& k, double rate)
{
    double best = 0, bestGain = 0;
    for (double f = 10; f < rate / 2; f *= 1.005)
        if (const double g = resonatorGain(k, f, rate); g > bestGain)
            bestGain = g, best = f;
    return best;
}
}   // namespace

// The sweep range: the rest band 30-66 Hz, the open band 3.6-13.6 kHz at range 0 and
// 3.7-6.0 kHz at range 1; the edges of each design are its -3 dB points.
TEST(envelopeFilter, TheBandPassSweepsFromTheRestBandToTheOpenBandOfTheRange)
{
    struct band
    {
        double low, high, scale;
    };
    struct row
    {
        double range;
        band rest, open;
    };
    const row rows[] = { { 0, { 16.72, 121.13, 0.6018 }, { 3602.3, 13602.3, 0.3318 } },
                         { 1, { 30.47, 66.47, 0.6018 }, { 3669.6, 6019.6, 0.3318 } } };
    for (const auto& r : rows)
        for (double rate : { 44100.0, 48000.0, 96000.0 })
        {
            VORK_DOD_EnvFilter<double> core;
            core.setParameter("fRange", r.range);
            core.prepare(rate);
            const auto& c = core.channel;
            for (const auto& [k, b] : { std::pair { c.rest, r.rest }, std::pair { c.openTarget, r.open } })
            {
                const double peakHz = peakFrequency(k, rate);
                EXPECT_GT(peakHz, b.low) << r.range << " at " << rate;
                EXPECT_LT(peakHz, b.high) << r.range << " at " << rate;
                EXPECT_NEAR(dB(resonatorGain(k, peakHz, rate)), dB(b.scale), 0.05) << r.range << " at " << rate;
                for (double edge : { b.low, b.high })
                    EXPECT_NEAR(dB(resonatorGain(k, edge, rate)), dB(b.scale) - 3.0103, 0.1) << edge << " at " << rate;
            }
        }
}

TEST(envelopeFilter, RangeSetsMakeUpDipAndDetectorAndSensitivityTheDetectorCurve)
{
    struct row
    {
        double range, sensitivity, makeUp, dipGain, detectorHz, detectorGain;
    };
    const row rows[] = {
        { 0, 0, 4, 1, 19, 1.4621772 },
        { 1, 1, 14.692, 0.3055, 60 + 170 * 0.35 / 0.6, 6.5313053 + (28.840317 - 6.5313053) * 0.35 / 0.6 },
        { 0.5, 0.5, 9.346, 1 - 0.6945 * 0.5, 19 + 41 * 0.28125 / 0.4,
          1.4621772 + (6.5313053 - 1.4621772) * 0.28125 / 0.4 },
    };
    for (const auto& r : rows)
    {
        VORK_DOD_EnvFilter<float> core;
        core.setParameter("fRange", float(r.range));
        core.setParameter("fSensitivity", float(r.sensitivity));
        core.prepare(float(fs));
        const auto& s = core.settings;
        EXPECT_NEAR(core.channel.makeUp, r.makeUp, 1e-4) << r.range;
        EXPECT_NEAR(s.dipBlock.gain.current, r.dipGain, 1e-5) << r.range;
        EXPECT_NEAR(s.detectorBlocks[1].frequency.current, r.detectorHz, 0.01) << r.range;
        EXPECT_NEAR(s.detectorBlocks[1].outputGain.current, r.detectorGain, 1e-4) << r.range;
    }
}

TEST(envelopeFilter, ALoudNoteOpensSlowlyAndClosesFasterQuietOnesNeverOpen)
{
    auto play = [](VORK_DOD_EnvFilter<double>& core, double level, int n, auto&& each) {
        for (int i = 0; i < n; ++i)
        {
            double x = tone(i, 440, level);
            core.processMono(x);
            each(i, x);
        }
    };
    {
        VORK_DOD_EnvFilter<double> core;
        core.prepare(fs);
        play(core, 0.0005, static_cast<int>(fs), [&](int, double) { ASSERT_EQ(core.channel.envelope, 0.0); });
    }
    VORK_DOD_EnvFilter<double> core;
    core.prepare(fs);
    play(core, 0.0, static_cast<int>(fs), [](int, double y) { ASSERT_EQ(y, 0.0); });
    // the envelope ripples around the level where rising and falling balance
    std::vector<double> envelope;
    play(core, 0.5, static_cast<int>(fs * 2), [&](int, double) { envelope.push_back(core.channel.envelope); });
    double open = 0;
    for (std::size_t i = envelope.size() - static_cast<std::size_t>(fs / 4); i < envelope.size(); ++i)
        open += envelope[i] / (fs / 4);
    EXPECT_GT(open, 0.3);
    // no step rises faster than the 1 Hz corner allows towards the largest detector value
    const double riseStep = 1 - std::exp(-2 * M_PI / fs), largest = (5 - 0.3) / 0.7;
    for (std::size_t i = 1; i < envelope.size(); ++i)
        ASSERT_LE(envelope[i] - envelope[i - 1], riseStep * (largest - envelope[i - 1]) + 1e-12) << i;
    int fallAt = -1;
    play(core, 0.0, static_cast<int>(fs), [&](int i, double) {
        if (fallAt < 0 && core.channel.envelope <= open * std::exp(-1.0))
            fallAt = i;
    });
    // silence falls with the 7 Hz corner
    EXPECT_NEAR(fallAt / fs, 1.0 / (2 * M_PI * 7), 0.2 / (2 * M_PI * 7));

    VORK_DOD_EnvFilter<float> fresh;
    fresh.prepare(float(fs));
    for (int i = 0; i < 1000; ++i)
    {
        float l = float(tone(i, 440, 0.5)), r = -l;
        fresh.processStereo(l, r);
        ASSERT_EQ(l, 0.0f);
        ASSERT_EQ(r, 0.0f);
    }
}
