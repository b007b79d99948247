/*
 * Checks the polyphase up- and downsampler: which kind, gains and taps prepare settles on, what a
 * single sample produces, and whether a tone survives the way up and back. The upsampler returns a
 * block of one or more samples, which goes straight into a downsampler prepared with the same
 * taps, kind and rate. The kind asked for may be replaced during prepare, so the results depend on
 * the kind held afterwards.
 */
#include "common/clones/model/polyphase.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// One row holds the arguments of prepare, then what both directions must hold afterwards.
struct PrepareCase
{
    uint32_t taps;
    int32_t kind;
    uint32_t rate;
    int32_t kindAfter;
    double upGain, downGain;
    size_t branchTaps;   // taps per used branch (0: branches unused)
    double firstTap;     // the prototype's first tap, which one branch holds last
};
}   // namespace

TEST(ClonePolyphase, PrepareChoosesTablesKindsAndGains)
{
    // Kind 1 splits the 16 taps over four branches, kind 0 over two, and kind 2 passes single
    // samples without branches. At 96000 a request for kind 1 becomes 0; at 64000 or 32000, with 8
    // taps, or for kind 5 it becomes 2. The gains do not follow from the final kind alone: the
    // rows ending in 2 hold four different pairs.
    const PrepareCase cases[] = {
        { 16, 1, 48000, 1, 4, 1, 4, 0.016261898 },
        { 16, 1, 44100, 1, 5.645835267898598, 1.441614906832298, 4, -0.00543854246 },
        { 16, 0, 88200, 0, 3.3287852112676055, 1.6886140414696253, 8, 0.00499486225 },
        { 16, 1, 96000, 0, 3.3287852112676055, 1.6886140414696253, 8, 0.00499486225 },
        { 16, 0, 44100, 0, 3.3287852112676055, 1.6886140414696253, 8, 0.00326853921 },
        { 16, 2, 192000, 2, 1.5126, 1.53, 0, 0 },
        { 16, 1, 64000, 2, 3.3287852112676055, 1.6886140414696253, 0, 0 },
        { 16, 1, 32000, 2, 4, 1, 0, 0 },
        { 8, 1, 48000, 2, 4, 1, 0, 0 },
        { 16, 5, 48000, 2, 1.5126, 2.321, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("rate " + std::to_string(c.rate) + " kind " + std::to_string(c.kind));
        qevTQ::PolyphaseUpsampler<double> up;
        // The downsampler runs in float, so its gain is compared after rounding the expected value
        // to float.
        qevTQ::PolyphaseDownsampler<float> down;
        up.prepare(c.taps, c.kind, c.rate);
        down.prepare(c.taps, c.kind, c.rate);
        EXPECT_EQ(up.kind, c.kindAfter);
        EXPECT_EQ(down.kind, c.kindAfter);
        EXPECT_DOUBLE_EQ(up.gain, c.upGain);
        EXPECT_EQ(down.gain, float(c.downGain));
        if (c.branchTaps == 0)
            continue;
        const size_t n = c.kindAfter == 0 ? 2 : 4;
        for (size_t j = 0; j < n; ++j)
            EXPECT_EQ(up.branches[j].count, c.branchTaps);
        // p[0] sits in list n - 1 at position 0, loaded reversed: the last coefficient.
        EXPECT_DOUBLE_EQ(up.branches[n - 1].coefficients[c.branchTaps - 1], c.firstTap);
    }
}

TEST(ClonePolyphase, ImpulseAndPassThrough)
{
    // A fresh factor-2 upsampler at 48 kHz: outputs p[14] and p[15] times the gain.
    qevTQ::PolyphaseUpsampler<double> up;
    up.prepare(16, 0, 48000);
    // With an empty history just one coefficient per branch meets the sample, so each output is a
    // single tap times the gain.
    const auto r = up.upsample(1.0);
    ASSERT_EQ(r.n, 2);
    EXPECT_DOUBLE_EQ(r.s[0], 0.000426828745 * 3.3287852112676055);   // p[14] = p[1]
    EXPECT_DOUBLE_EQ(r.s[1], 0.00410636794 * 3.3287852112676055);    // p[15] = p[0]
    // No change of rate: one sample times the gain each way.
    qevTQ::PolyphaseUpsampler<double> u2;
    qevTQ::PolyphaseDownsampler<double> d2;
    u2.prepare(16, 2, 192000);
    d2.prepare(16, 2, 192000);
    const auto one = u2.upsample(0.5);
    EXPECT_EQ(one.n, 1);
    EXPECT_DOUBLE_EQ(one.s[0], 0.5 * 1.5126);
    EXPECT_DOUBLE_EQ(d2.downsample(one), 0.5 * 1.5126 * 1.53);
}

TEST(ClonePolyphase, RoundTripIsADelayedScaledCopyInThePassBand)
{
    // Up and down again: a 300 Hz tone comes back as the same tone, delayed and scaled,
    // with a residual far below it.
    for (const auto& [kind, rate] :
         { std::pair { 1, 48000u }, std::pair { 1, 44100u }, std::pair { 0, 96000u }, std::pair { 0, 88200u } })
    {
        SCOPED_TRACE("rate " + std::to_string(rate));
        qevTQ::PolyphaseUpsampler<double> up;
        qevTQ::PolyphaseDownsampler<double> down;
        up.prepare(16, kind, rate);
        down.prepare(16, kind, rate);
        const int len = 4000;
        std::vector<double> x(len), y(len);
        for (int i = 0; i < len; ++i)
        {
            x[size_t(i)] = std::sin(2 * M_PI * 300 * i / rate);
            // Each input sample goes up and straight back down, so y stays at the rate of x and
            // can be compared sample by sample.
            y[size_t(i)] = down.downsample(up.upsample(x[size_t(i)]));
        }
        double bestResidual = 1e300, bestGain = 0;
        // The delay is not known in advance: each shift from 0 to 16 is tried and the best match
        // kept.
        for (int d = 0; d <= 16; ++d)
        {
            double xy = 0, xx = 0;
            // Starting at 1000 skips the filters' start-up and keeps i - d from going negative.
            for (int i = 1000; i < len; ++i)
            {
                xy += x[size_t(i - d)] * y[size_t(i)];
                xx += x[size_t(i - d)] * x[size_t(i - d)];
            }
            // The least-squares gain, which leaves the smallest residual for this delay.
            const double g = xy / xx;
            double res = 0, yy = 0;
            for (int i = 1000; i < len; ++i)
            {
                res += std::pow(y[size_t(i)] - g * x[size_t(i - d)], 2);
                yy += y[size_t(i)] * y[size_t(i)];
            }
            // A silent output gives 0/0 here. That comparison is false, so bestResidual stays at
            // 1e300 and the check below fails as it should.
            if (res / yy < bestResidual)
            {
                bestResidual = res / yy;
                bestGain = g;
            }
        }
        // Both sums are energies, so -30 dB means the residual holds less than a thousandth of the
        // output.
        EXPECT_LT(10 * std::log10(bestResidual), -30.0);
        // The bounds are wide because the combined gain differs between kinds and rates; a
        // positive lower bound also rules out an inverted copy.
        EXPECT_GT(bestGain, 0.5);
        EXPECT_LT(bestGain, 4.0);
    }
}
