/*
 * Checks a photocell-style compressor against formulas worked out independently here. Two helpers
 * rebuild the cell's resistance and divider gain, and the first test ties the lookup table to
 * them. The later tests then take that table as the reference for levels measured through the
 * processors. Most drive a freshly prepared processor with sines or constants and read its public
 * state, so prepare must come before processing or inspection. The remaining tests cover setter
 * limits, bypass, two variants and a differently wired processor with ramped controls.
 */
#include "common/circuits/dsp/optoCompressor.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
constexpr double fs = 48000.0;
constexpr double pi = std::numbers::pi;

// Inverts g = 6400 / (6400 + R), with g = exp(db / 8.656). The level must be negative for a
// positive resistance: -0.5 gives about 381 ohm, -51.8 about 2.5 megohm.
double cellR(double db)
{
    const double g = std::exp(db * 0.1155268);
    return (6400.0 - 6400.0 * g) / g;
}

// The cell sits in parallel with 50k, fed through 68k. The factor 2.36 is 118000 / 50000, so an
// infinite resistance gives a gain of exactly 1, while 381 ohm gives about 0.013.
double divider(double r)
{
    const double p = r * 50000.0 / (r + 50000.0);
    return 2.36 * p / (p + 68000.0);
}

TEST(optoCellTable, RowsFromTheCellCurve)
{
    optoCellTable t;
    t.build(fs, 4700.0, 1.0, true);
    ASSERT_EQ(t.count, 24);
    EXPECT_NEAR(t.R[0], cellR(-0.5), 1e-9);
    EXPECT_NEAR(t.R[23], cellR(-51.8), 1e-6);
    EXPECT_NEAR(t.V1[5], divider(cellR(-4.94)), 1e-12);
    EXPECT_NEAR(t.V2[5], divider(cellR(-4.94) + 4700.0), 1e-12);
    // Slopes in ohm per sample: rows 100 ms and 150 ms.
    EXPECT_NEAR(t.s[7], 1000.0 * (cellR(-12.66) - cellR(-9.19)) / (fs * 50.0), 1e-9);
    // The first two rows share one slope.
    EXPECT_EQ(t.s[0], t.s[1]);
    // Resistance must rise strictly from row to row, which leaves interpolation no zero-width
    // interval. Row 0 is therefore the brightest cell and row 23 the darkest.
    for (int i = 1; i < 24; ++i)
        EXPECT_GT(t.R[i], t.R[i - 1]);

    // Both probes lie outside the table, so lookup has to hold the end rows instead of
    // extrapolating.
    const auto below = t.lookup(1.0), above = t.lookup(1e12);
    EXPECT_EQ(below.V1, t.V1[0]);
    EXPECT_EQ(above.V1, t.V1[23]);
    const auto mid = t.lookup(0.5 * (t.R[10] + t.R[11]));
    EXPECT_NEAR(mid.V1, 0.5 * (t.V1[10] + t.V1[11]), 1e-12);
    EXPECT_NEAR(mid.s, 0.5 * (t.s[10] + t.s[11]), 1e-12);

    optoCellTable scaled;
    // The third argument multiplies the resistances, and false in the last place leaves V1 at
    // zero.
    scaled.build(fs, 0.0, 2.0, false);
    EXPECT_NEAR(scaled.R[4], 2.0 * cellR(-4.0), 1e-9);
    EXPECT_EQ(scaled.V1[4], 0.0);
}

// Gain reduction read-out after `seconds` of a sine at `amplitude`.
float settledReduction(simpleOptoCompressor& c, float amplitude, double seconds)
{
    const int n = static_cast<int>(seconds * fs);
    std::vector<float> buf(4800);
    int done = 0;
    // Runs whole blocks, so the time rounds up to a multiple of 4800 samples: 3 s is 144000
    // samples, or 30 blocks. The buffer is refilled on every pass because processing overwrites
    // it, and done keeps the sine's phase continuous across blocks.
    while (done < n)
    {
        for (size_t i = 0; i < buf.size(); ++i)
            buf[i] =
                amplitude
                * static_cast<float>(std::sin(2.0 * pi * 220.0 * static_cast<double>(done + static_cast<int>(i)) / fs));
        c.processBlock(buf.data(), nullptr, static_cast<int>(buf.size()), 1);
        done += static_cast<int>(buf.size());
    }
    return c.getGainReductionDb();
}

TEST(simpleOptoCompressor, GainReductionGrowsWithLevel)
{
    std::vector<float> reductions;
    for (float amplitude : { 0.0f, 0.01f, 0.1f, 0.5f, 1.0f })
    {
        // A new instance per level keeps the cell state of the previous level out of the reading.
        simpleOptoCompressor c;
        c.prepare(fs, true, 1.0f, 0.0f, 0.5f, 100.0f, 10.0f);
        reductions.push_back(settledReduction(c, amplitude, 3.0));
    }
    // Silence keeps the cell dark: the least attenuation, row 23 of the table.
    simpleOptoCompressor ref;
    // Prepared only to build its table; no audio runs through it.
    ref.prepare(fs, true, 1.0f, 0.0f, 0.5f, 100.0f, 10.0f);
    EXPECT_NEAR(reductions[0], -8.656 * std::log(ref.cell.V1[23]), 1e-3);
    for (size_t i = 1; i < reductions.size(); ++i)
        EXPECT_GT(reductions[i], reductions[i - 1] + 0.1f) << i;
    // Never more than the fully lit cell.
    EXPECT_LE(reductions.back(), -8.656 * std::log(ref.cell.V1[0]) + 1e-3);
}

TEST(simpleOptoCompressor, OutputIsTheCellDividerTimesTheOutputGain)
{
    simpleOptoCompressor c;
    c.prepare(fs, true, 0.0f, 6.0f, 0.0f, 100.0f, 10.0f);   // no drive: the cell stays dark
    // With this constant 6 dB comes out as almost exactly 2.
    const float g = static_cast<float>(std::exp(6.0 * 0.1155268));
    EXPECT_NEAR(c.outputGain, g, 1e-6f);
    float y = 0.0f;
    for (int i = 0; i < 48000; ++i)
        y = c.processSample(0.25f, 0);
    EXPECT_NEAR(y, static_cast<float>(c.cell.V1[23]) * 0.25f * g, 1e-5f);
    // The dark cell may drift past the last row. Lookup holds V1 there, which is why the output
    // can be compared with row 23.
    EXPECT_GE(c.cellResistance[0], c.cell.R[23]);

    simpleOptoCompressor mute;
    // lowest() is the most negative float; min() would be a tiny positive number and give a gain
    // near 1.
    mute.prepare(fs, true, 0.0f, std::numeric_limits<float>::lowest(), 0.0f, 100.0f, 10.0f);
    EXPECT_EQ(mute.outputGain, 0.0f);
    EXPECT_EQ(mute.processSample(1.0f, 0), 0.0f);
}

TEST(simpleOptoCompressor, LoudBurstDrivesTheCellToFullLight)
{
    simpleOptoCompressor c;
    c.prepare(fs, true, 50.0f, 0.0f, 0.5f, 100.0f, 1.0f);
    std::vector<float> buf(48000);
    for (size_t i = 0; i < buf.size(); ++i)
        buf[i] = static_cast<float>(std::sin(2.0 * pi * 440.0 * static_cast<double>(i) / fs));
    c.processBlock(buf.data(), nullptr, static_cast<int>(buf.size()), 1);
    EXPECT_LE(c.cellResistance[0], c.cell.R[0] * 1.5);
    // Near full light the divider is almost proportional to resistance, so 0.5 dB corresponds to
    // roughly 6 percent.
    EXPECT_NEAR(c.getGainReductionDb(), -8.656 * std::log(c.cell.V1[0]), 0.5);
}

TEST(simpleOptoCompressor, SettersClampTheirCorners)
{
    simpleOptoCompressor c;
    c.prepare(fs, true, 1.0f, 0.0f, 0.5f, 100.0f, 10.0f);
    struct row
    {
        float attackMs;
        double envelopeHz;
    };
    // The frequency is 1000 / ms with the time held to 1..1000 ms: 0 and -3 both act as 1 ms, 5000
    // acts as 1000 ms, and 20 ms gives 50 Hz.
    for (const row& r : { row { 0.0f, 1000.0 }, row { -3.0f, 1000.0 }, row { 5000.0f, 1.0 }, row { 20.0f, 50.0 } })
    {
        c.setAttackMs(r.attackMs);
        EXPECT_EQ(c.envelopeFilter.frequency, r.envelopeHz) << r.attackMs;
    }
    struct drow
    {
        float hz;
        double designed;
    };
    for (const drow& r : { drow { 5.0f, 10.0 }, drow { 2000.0f, 1000.0 }, drow { 250.0f, 250.0 } })
    {
        c.setDetectorHz(r.hz);
        EXPECT_EQ(c.detectorFilter.frequency, r.designed) << r.hz;
        genfilter<float> expected;
        expected.setHighPass(fs, r.designed, 0.5);
        // Comparing coefficients proves the filter was redesigned, not just that the clamped
        // frequency was stored.
        EXPECT_EQ(c.detectorFilter.p, expected.p);
    }
}

TEST(simpleOptoCompressor, InactiveLeavesBuffersAndReportsNoReduction)
{
    simpleOptoCompressor c;
    c.prepare(fs, false, 1.0f, 0.0f, 0.5f, 100.0f, 10.0f);
    std::vector<float> l(256, 0.7f), r(256, -0.3f);
    c.processBlock(l.data(), r.data(), 256, 2);
    EXPECT_EQ(l, std::vector<float>(256, 0.7f));
    EXPECT_EQ(r, std::vector<float>(256, -0.3f));
    EXPECT_EQ(c.getGainReductionDb(), 0.0f);

    // No second prepare follows, so preparing while inactive must already set up everything
    // processing needs.
    c.setActive(true);
    c.processBlock(l.data(), r.data(), 256, 2);
    EXPECT_NE(l[100], 0.7f);
    EXPECT_NE(r[100], -0.3f);
}

TEST(simpleOptoCompressorVariants, RunFiniteAndShapeTone)
{
    simpleOptoCompressor2 two;
    two.prepare(fs, true, 0.5f, 0.0f, 0.5f, 100.0f, 10.0f);
    // In decibels this is 16 * drive - 6, so 0.5 gives +2 dB, a factor of about 1.26.
    EXPECT_NEAR(two.driveFactor, std::exp(1.8484288354898335 * 0.5 - 0.6931608133086875), 1e-6);
    EXPECT_EQ(two.slowFilter.frequency, 1000.0 / 20.0);
    simpleOptoCompressor3 three;
    three.prepare(fs, true, 0.5f, 0.0f, 0.5f, 100.0f, 10.0f);
    EXPECT_EQ(three.shelf.gainDb, 6.0);
    EXPECT_EQ(three.topCut.frequency, 6000.0);
    three.setDrive(1.0f);
    EXPECT_EQ(three.shelf.gainDb, 12.0);
    EXPECT_EQ(three.topCut.frequency, 4000.0);

    std::vector<float> a(48000), b(48000);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = b[i] = 0.5f * static_cast<float>(std::sin(2.0 * pi * 330.0 * static_cast<double>(i) / fs));
    two.processBlock(a.data(), nullptr, 48000, 1);
    three.processBlock(b.data(), nullptr, 48000, 1);
    double energyA = 0.0, energyB = 0.0;
    // Skips the first half second, leaving the start-up transient out of the energy.
    for (size_t i = 24000; i < a.size(); ++i)
    {
        // An infinite sample would still pass the energy checks below, so finiteness is tested
        // separately.
        ASSERT_TRUE(std::isfinite(a[i]) && std::isfinite(b[i])) << i;
        energyA += a[i] * a[i];
        energyB += b[i] * b[i];
    }
    EXPECT_GT(energyA, 0.0);
    EXPECT_GT(energyB, 0.0);

    two.reset();
    EXPECT_EQ(two.hp60.y1[0], 0.0f);
    EXPECT_EQ(two.detectorFeedback[0], 0.0f);
}

TEST(flatOptoCompressor, ShuntFollowsTheCellAndTheRamps)
{
    flatOptoCompressor f;
    f.prepare(fs, true, 0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 1000.0f, 100.0f);
    // Compressor level 0: m = 1 (the scale clamp at 1).
    EXPECT_EQ(f.m.current, 1.0);
    EXPECT_EQ(f.g.current, 500.0);
    const double r = f.cellResistance[0];
    const float y = f.processSample(0.5f, 0, 0.0f);
    const double rAfter = f.cellResistance[0];
    EXPECT_GT(rAfter, r - 1.0);   // dark: recovers
    // Gain is one plus 500 in parallel with the cell. For a cell far above 500 ohm the output
    // approaches 0.5 * 501 = 250.5, hence the relative tolerance.
    EXPECT_NEAR(y, 0.5 * (1.0 + 500.0 * rAfter / (500.0 + rAfter)), 1e-3 * y);

    // Level changes glide over a twentieth of a second and stop on the target.
    f.setCompressorLevel(0.5f);   // 0.5 x 100 = 50 -> m target 1/50
    EXPECT_EQ(f.m.target, 1.0 / 50.0);
    const int steps = static_cast<int>(fs / 20.0);
    // The ramp lasts 48000 / 20 = 2400 samples. After 2399 it must still run; two more calls allow
    // one sample of slack before the flag has to drop.
    for (int i = 0; i < steps - 1; ++i)
        f.processSample(0.0f, 0, 0.0f);
    EXPECT_TRUE(f.m.ramping);
    f.processSample(0.0f, 0, 0.0f);
    f.processSample(0.0f, 0, 0.0f);
    EXPECT_FALSE(f.m.ramping);
    // Exact equality demands that the ramp lands on its target without leftover rounding error.
    EXPECT_EQ(f.m.current, 1.0 / 50.0);

    // Control level lights the cell.
    const double before = f.cellResistance[1];
    for (int i = 0; i < 1000; ++i)
        f.processSample(0.0f, 1, 10.0f);
    EXPECT_LT(f.cellResistance[1], before);

    f.setGainLevel(2.0f);   // clamped to 1
    EXPECT_EQ(f.g.target, 1000.0);
    // No sample has run since the level change, so only reset can have moved the value from 500 to
    // its target.
    f.reset();
    EXPECT_EQ(f.g.current, 1000.0);
    EXPECT_FALSE(f.g.ramping);
}
}   // namespace
