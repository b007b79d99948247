// The Ross compressor's sustain law, stage rate, static curve and envelope times, and
// the acoustic simulator's body responses, body and tone laws and mode fade.
#include "common/vork/dyn/VORK_DynAcoustic.h"
#include "common/vork/dyn/VORK_DynRoss.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
// At this rate the acoustic simulator picks response class 0, which is why the tap-by-tap test
// below may compare against the class 0 responses.
constexpr double fs = 44100.0;

double dB(double v)
{
    return 20.0 * std::log10(v);
}

// The input is zeroed again before each call because processMono writes its output into the same
// variable; reusing it would feed the core its own output. Tests also call this with one sample to
// step the core and read its state in between.
template <typename Core>
void silence(Core& core, int samples)
{
    for (int i = 0; i < samples; ++i)
    {
        typename Core::sample_type x = 0;
        core.processMono(x);
    }
}

// Steady peak output (dB) of a 440 Hz sine at the given input level.
template <typename T>
double rossOutputDb(double inputDb, double sustain)
{
    VORK_Ross_Comp<T> core;
    core.setParameter("fSustain", T(sustain));
    core.prepare(T(fs));
    const double a = std::pow(10.0, inputDb / 20);
    double peak = 0;
    for (int i = 0; i < static_cast<int>(fs * 3); ++i)
    {
        T x = T(a * std::sin(2 * M_PI * 440 * i / fs));
        core.processMono(x);
        // The first 2.5 s are left out so that the envelope can settle: the slowest release used
        // with this helper is 2200 ms, at sustain 0.2. The last half second still holds about 220
        // periods of the 440 Hz tone, enough to catch its peak.
        if (i > fs * 2.5)
            peak = std::max(peak, std::fabs(double(x)));
    }
    return dB(peak);
}
}   // namespace

TEST(rossCompressor, SustainMovesAttackReleaseDriveAndThresholdAlongItsCurves)
{
    struct row
    {
        double sustain, attackMs, releaseMs, driveDb, thresholdDb;
    };
    // The 0.4 row lies two thirds of the way from 0.2 to 0.5: attack 300 - 100 * 2/3 = 233.3 ms,
    // release 2200 - 1400 * 2/3 = 1266.7 ms. Its drive of 12 dB is off that straight line (11.3
    // dB), so the drive curve has a bend of its own in between. The rows 1.5 and -1 repeat the
    // values of 1 and 0: sustain is clamped.
    const row rows[] = {
        { 0, 400, 2600, -2, -22 },       { 0.2, 300, 2200, 2, -22 }, { 0.5, 200, 800, 16, -23 },
        { 0.6, 200, 733.3333, 18, -23 }, { 1, 140, 500, 23, -25 },   { 0.4, 233.3333, 1266.6667, 12, -22 },
        { 1.5, 140, 500, 23, -25 },      { -1, 400, 2600, -2, -22 },
    };
    for (const auto& r : rows)
    {
        VORK_Ross_Comp<double> core;
        core.setParameter("fSustain", r.sustain);
        core.prepare(fs);
        const auto& c = core.channels[0];
        EXPECT_NEAR(core.settings.attackMs, r.attackMs, 1e-3) << r.sustain;
        EXPECT_NEAR(core.settings.releaseMs, r.releaseMs, 1e-3) << r.sustain;
        EXPECT_NEAR(dB(c.drive), r.driveDb, 1e-6) << r.sustain;
        EXPECT_NEAR(dB(c.threshold), r.thresholdDb, 1e-6) << r.sustain;
        // The offset is half the linear threshold, not half its decibel value: at -22 dB the
        // threshold is 0.0794 and the offset 0.0397.
        EXPECT_DOUBLE_EQ(c.offset, c.threshold * 0.5);
        // 90 % of a step in the curve's time
        EXPECT_NEAR(std::log(0.1) / std::log(c.attack), r.attackMs * fs / 1000, 1e-6 * fs) << r.sustain;
    }
}

TEST(rossCompressor, TheStageRunsAtTwiceTheRateUpTo192kHz)
{
    // The rate doubles as long as the result does not exceed 192 kHz: 96 kHz still becomes 192
    // kHz, while 176.4 kHz would become 352.8 kHz and so stays as it is.
    for (const auto& [rate, stage] :
         { std::pair { 44100.0, 88200.0 }, std::pair { 48000.0, 96000.0 }, std::pair { 88200.0, 176400.0 },
           std::pair { 96000.0, 192000.0 }, std::pair { 176400.0, 176400.0 }, std::pair { 192000.0, 192000.0 } })
    {
        VORK_Ross_Comp<float> core;
        core.prepare(float(rate));
        EXPECT_EQ(core.channels[0].oversampledRate, float(stage)) << rate;
    }
}

TEST(rossCompressor, LoudPassagesAreHeldNearTheThresholdQuietOnesPassInProportion)
{
    for (double sustain : { 0.2, 0.6, 1.0 })
    {
        // 36 dB more input above the knee: a few dB more output
        const double a = rossOutputDb<float>(-36, sustain), b = rossOutputDb<float>(0, sustain);
        EXPECT_LT(b - a, 6.0) << sustain;
        EXPECT_GT(b - a, 0.0) << sustain;
        // far below the threshold the gain is constant: 6 dB more in, 6 dB more out
        const double q1 = rossOutputDb<double>(-96, sustain), q2 = rossOutputDb<double>(-90, sustain);
        // Even -90 dB lies 65 dB under the lowest threshold used here, -25 dB, which is more than
        // the 23 dB of drive at sustain 1 can make up. Both levels are therefore on the linear
        // part of the curve.
        EXPECT_NEAR(q2 - q1, 6.0, 0.5) << sustain;
    }
    // more sustain, more drive: the same quiet note comes out louder
    EXPECT_GT(rossOutputDb<double>(-96, 1.0), rossOutputDb<double>(-96, 0.2) + 15);
}

TEST(rossCompressor, TheEnvelopeReleasesNinetyPercentInTheReleaseTime)
{
    for (double sustain : { 0.0, 0.5, 1.0 })
    {
        VORK_Ross_Comp<double> core;
        core.setParameter("fSustain", sustain);
        core.prepare(fs);
        for (int i = 0; i < static_cast<int>(fs); ++i)
        {
            double x = 0.5 * std::sin(2 * M_PI * 440 * i / fs);
            core.processMono(x);
        }
        // the detector sees nothing a few samples into the silence; from there E falls
        silence(core, 64);
        const double start = core.channels[0].envelope;
        // A start value of zero would end the loop below at once with n = 0, and the measured time
        // would mean nothing.
        ASSERT_GT(start, 0.0);
        int n = 0;
        // The 5 s limit ends the loop if the envelope never falls. It is well above the longest
        // release, 2600 ms at sustain 0, so a correct core does not reach it.
        while (core.channels[0].envelope > 0.1 * start && n < fs * 5)
        {
            silence(core, 1);
            ++n;
        }
        EXPECT_NEAR(n / fs * 1000, core.settings.releaseMs, core.settings.releaseMs * 0.1) << sustain;
    }
}

TEST(acousticSimulator, TheGeneratedBodiesAreShortWhenThinRingingWhenFullAndStartAtOnce)
{
    // Rows are rate classes and columns are modes, in the same order as the last two arguments of
    // vorkBodyResponse.
    constexpr double inputGains[3][4] = { { 0.15, 0.16, 0.16, 0.16 },
                                          { 1.12, 1.83, 0.39, 0.17 },
                                          { 0.12, 0.12, 0.17, 0.17 } };
    // Counts the taps that hold 99 % of the energy and also returns the total. The total has to be
    // summed first, as the second pass compares against it. With tap energies 8, 1.95 and 0.05 the
    // mark is 9.9, reached at index 1, so the count is 2.
    auto tapsFor99 = [](const double* h) {
        double total = 0, acc = 0;
        for (int i = 0; i < vorkBodyTaps; ++i)
            total += h[i] * h[i];
        for (int i = 0; i < vorkBodyTaps; ++i)
            if ((acc += h[i] * h[i]) >= 0.99 * total)
                return std::make_pair(i + 1, total);
        return std::make_pair(vorkBodyTaps, total);
    };
    for (int r = 0; r < 3; ++r)
        for (int m = 0; m < 4; ++m)
        {
            const auto thin = tapsFor99(vorkBodyResponse<double>(0, r, m));
            const auto full = tapsFor99(vorkBodyResponse<double>(1, r, m));
            EXPECT_LE(thin.first, 64) << r << " " << m;
            EXPECT_GE(full.first, 300) << r << " " << m;
            for (const auto& [bank, e] : { std::pair { 0, thin.second }, std::pair { 1, full.second } })
            {
                // Energy times the squared input gain is 16 in both banks, so thin and full bodies
                // are equally strong. For class 0, mode 0 the energy must be 16 / 0.15^2 = 711.1.
                EXPECT_NEAR(e * inputGains[r][m] * inputGains[r][m], 16.0, 1e-6) << bank << " " << r << " " << m;
                EXPECT_GT(std::fabs(vorkBodyResponse<double>(bank, r, m)[0]), 0.1) << "minimum phase: energy first";
            }
            // the float build holds the same values
            EXPECT_FLOAT_EQ(vorkBodyResponse<float>(1, r, m)[10], float(vorkBodyResponse<double>(1, r, m)[10]));
        }
}

TEST(acousticSimulator, BodyAndToneSetTheCurveFactorDipBlendTopBandAndMidPeak)
{
    struct row
    {
        double body, tone, curve, weight, midQ, midGain, topOverGain;
    };
    // In the middle row 0.54 is what the tone law gives for 0.5. The mid gain is 1 - 0.6 * 0.54 =
    // 0.676 and the top ratio 0.54^2 = 0.2916. The curve factor is 1 at both ends of the body
    // range and dips to 0.69 in the middle.
    const row rows[] = {
        { 0, 0, 1, 0, 1, 1, 0 },
        { 0.5, 0.5, 1 - 2.48 / 8, 0.75, 2.5, 1 - 0.6 * 0.54, 0.54 * 0.54 },
        { 1, 1, 1, 1, 4, 0.4, 1 },
    };
    for (const auto& r : rows)
    {
        VORK_AcousticSim<double> core;
        core.setParameter("fBody", r.body);
        core.setParameter("fTone", r.tone);
        core.prepare(48000);
        const auto& c = core.channels[0];
        EXPECT_NEAR(c.curveFactor, r.curve, 1e-12) << r.body;
        EXPECT_NEAR(c.weight, r.weight, 1e-12) << r.body;
        EXPECT_NEAR(core.settings.midBlock.q.current, r.midQ, 1e-12) << r.body;
        EXPECT_NEAR(core.settings.midBlock.gain.current, r.midGain, 1e-12) << r.tone;
        // Dividing by the fixed gain leaves the part that tone controls. The band ratio below also
        // carries the body weight: 0.2916 * 0.75 = 0.2187 in the middle row.
        EXPECT_NEAR(c.topFactor / c.topGain, r.topOverGain, 1e-12) << r.tone;
        EXPECT_NEAR(c.bandFactor / c.bandGain, r.topOverGain * r.weight, 1e-12) << r.tone;
        // the dip is dip 1 at body 0 and dip 2 at body 1
        if (r.body == 0)
        {
            EXPECT_DOUBLE_EQ(c.dip.b0, c.dip1.b0);
        }
        if (r.body == 1)
        {
            EXPECT_DOUBLE_EQ(c.dip.b0, c.dip2.b0);
        }
    }
}

TEST(acousticSimulator, ARateChoosesItsResponseClassAndTheBodyBuildsUpTapByTapAfterReset)
{
    // 22.05 kHz lands in class 2 together with 96 kHz, so that class is not reserved for high
    // rates. The comb lengths are the same number of samples at each of these rates.
    for (const auto& [rate, rateClass] :
         { std::pair { 44100.0, 0 }, std::pair { 48000.0, 1 }, std::pair { 96000.0, 2 }, std::pair { 22050.0, 2 } })
    {
        VORK_AcousticSim<float> core;
        core.prepare(float(rate));
        EXPECT_EQ(core.channels[0].rateClass, rateClass) << rate;
        EXPECT_EQ(core.channels[0].combLines[0].length(), 523u);
        EXPECT_EQ(core.channels[0].combLines[1].length(), 392u);
    }
    VORK_AcousticSim<double> core;
    core.prepare(fs);
    silence(core, 100);
    const auto& c = core.channels[0];
    const double* full = vorkBodyResponse<double>(1, 0, 0);
    const double* thin = vorkBodyResponse<double>(0, 0, 0);
    // One tap is filled in per processed sample, so 100 samples reach index 100 and the rest is
    // still zero. The blend 0.25 / 0.75 is the weight that body 0.5 gives in the test above; body
    // is left at its default here.
    for (int k = 1; k <= 100; ++k)
        EXPECT_DOUBLE_EQ(c.response[k], 0.25 * thin[k] + 0.75 * full[k]) << k;
    for (int k = 101; k < vorkBodyTaps; ++k)
        ASSERT_EQ(c.response[k], 0.0) << k;
}

TEST(acousticSimulator, AModeChangeFadesOutAndInAndABackChangeRestoresTheGainAtOnce)
{
    const double rate = 48000;
    const int n = 4800;   // round(0.1 fs)
    VORK_AcousticSim<double> core;
    core.prepare(rate);
    const auto& c = core.channels[0];
    core.setParameter("iMode", 2);
    int zeroAt = -1, modeAt = -1, fullAt = -1;
    double previous = 1;
    // Fade-out and fade-in take n samples each, so 3 n leaves a third of the run as slack. The
    // mode may change only once the gain is at zero, otherwise the switch would be audible.
    for (int i = 0; i < 3 * n; ++i)
    {
        silence(core, 1);
        if (zeroAt < 0)
        {
            ASSERT_LE(c.fade, previous) << i;
            if (c.fade == 0)
                zeroAt = i;
        }
        if (modeAt < 0 && c.modeIndex == 2)
            modeAt = i;
        if (modeAt >= 0 && fullAt < 0 && ! c.fading)
            fullAt = i;
        previous = c.fade;
    }
    EXPECT_NEAR(zeroAt, n, 4);
    EXPECT_GE(modeAt, zeroAt);
    EXPECT_LE(modeAt, zeroAt + 4);
    EXPECT_NEAR(fullAt - modeAt, n, 4);

    // back to the current mode half-way through a fade-out
    core.setParameter("iMode", 0);
    silence(core, n / 2);
    // Makes sure the fade really is half-way; at either end the return to mode 2 would not
    // exercise the shortcut. A ramp back would need about 2400 more samples, so reaching 1.0
    // within four shows that the gain jumps.
    ASSERT_GT(c.fade, 0.3);
    ASSERT_LT(c.fade, 0.7);
    core.setParameter("iMode", 2);
    silence(core, 4);
    EXPECT_EQ(c.fade, 1.0);
    EXPECT_EQ(c.modeIndex, 2);
    EXPECT_FALSE(c.fading);

    // modes beyond the four are the last
    core.setParameter("iMode", 7);
    silence(core, 3 * n);
    EXPECT_EQ(c.modeIndex, 3);
}
