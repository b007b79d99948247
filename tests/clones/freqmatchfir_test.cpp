/*
 * Checks the FIR stage by its impulse response and its response to tones. Taps reach it in three
 * ways: set directly, designed from target points, or blended from two morph points. prepare comes
 * first in each test and silences the stage until taps arrive through a set-up or attached points.
 * The stage keeps past input between calls, so its history is cleared where a later run must start
 * from silence.
 */
#include "common/clones/model/freqmatchfir.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
using Stage = qevTQ::FreqMatchFIR<double>;

// Reads the effective taps back: a single 1 followed by zeros puts out one tap after another,
// times the output gain. This holds only if no earlier input is left in the stage, and the samples
// fed here stay in it afterwards.
std::vector<double> impulse(Stage& s, size_t n)
{
    std::vector<double> out;
    for (size_t i = 0; i < n; ++i)
        out.push_back(s.processSample(i == 0 ? 1.0 : 0.0));
    return out;
}

// Fills in frequency and decibels only; the linear levels are worked out by setTargetResponse.
qevTQ::ResponsePoint<double> dbPoint(double f, double db)
{
    qevTQ::ResponsePoint<double> p;
    p.frequency = f;
    p.levelDb = db;
    return p;
}
}   // namespace

TEST(CloneFreqMatchFIR, DirectTapsAreFadedAndScaled)
{
    struct Case
    {
        size_t taps;
        std::vector<double> reference;
        size_t length;
        double gain;
    };
    // Lengths need not be a power of two, but 3000 taps are cut to 2048. The gain is one over the
    // largest reference value: a peak of 2 gives 0.5, a peak of 4 gives 0.25, and no reference
    // leaves 1.
    for (const auto& c : { Case { 4, {}, 4, 1.0 }, Case { 10, {}, 10, 1.0 }, Case { 3000, {}, 2048, 1.0 },
                           Case { 4, { 0.5, 2 }, 4, 0.5 }, Case { 4, { 0.5, 2, 4 }, 4, 0.25 } })
    {
        SCOPED_TRACE(c.taps);
        Stage s;
        s.prepare(48000, false);
        s.setIRDirect(std::vector<double>(c.taps, 1.0), c.reference);
        ASSERT_EQ(s.coefficients.size(), c.length);
        EXPECT_EQ(s.outputGain, c.gain);
        // The fade spans half a percent of the length but at least 3 steps: 10 for 2048 taps.
        const size_t d = std::max<size_t>(3, size_t(0.005 * double(c.length)));
        for (size_t i = 0; i < c.length; ++i)
        {
            // For 10 taps d is 3, so taps 0 to 5 stay at 1 and the last four are 0.75, 0.5, 0.25
            // and 0.
            const double want = i + 1 + d < c.length ? 1.0 : double(c.length - 1 - i) / double(d + 1);
            EXPECT_NEAR(s.coefficients[i], want, 1e-12) << i;
        }
        // A reference with one value per two taps is kept as the magnitude response.
        if (c.reference.size() == c.length / 2)
        {
            EXPECT_EQ(s.magnitudeResponse, c.reference);
        }
        const auto y = impulse(s, c.length + 3);
        for (size_t i = 0; i < c.length; ++i)
            EXPECT_NEAR(y[i], s.coefficients[i] * c.gain, 1e-15);
        // One sample past the last tap the impulse has left the stage completely.
        EXPECT_EQ(y[c.length], 0.0);
    }
    // (1, 1, 1, 1) -> 0.75, 0.5, 0.25, 0.
    Stage s;
    s.prepare(48000, false);
    s.setIRDirect({ 1, 1, 1, 1 }, {});
    EXPECT_EQ(impulse(s, 5), (std::vector<double> { 0.75, 0.5, 0.25, 0, 0 }));
    // After prepare the stage is silent until the next set-up.
    s.prepare(48000, false);
    EXPECT_EQ(impulse(s, 3), (std::vector<double> { 0, 0, 0 }));
}

TEST(CloneFreqMatchFIR, TargetResponsesAndDesign)
{
    Stage s;
    s.prepare(48000, true);
    s.setTargetResponse({ dbPoint(100, 0), dbPoint(1000, -6) }, true, true);
    const auto& p = s.target.points;
    // The two given points are framed by one at 0 Hz and one at half the rate, both at -360 dB,
    // which is 10^(-360/20) = 1e-18 in linear terms.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].frequency, 0.0);
    EXPECT_EQ(p[0].levelDb, -360.0);
    EXPECT_NEAR(p[1].normalisedLevelLinear, 1.0, 1e-15);
    // -6 dB below the peak is 10^(-6/20), about 0.501.
    EXPECT_NEAR(p[2].normalisedLevelLinear, 0.501, 1e-3);
    EXPECT_EQ(p[3].frequency, 24000.0);
    EXPECT_EQ(p[3].levelLinear, 1e-18);
    // The frequency limit: 15000 Hz is dropped, 14999.9 stays; without the limit both stay.
    for (bool limit : { true, false })
    {
        Stage l;
        l.prepare(48000, false);
        l.target.limitFrequency = limit;
        l.setTargetResponse({ dbPoint(14999.9, 0), dbPoint(15000, 0) }, false, true);
        EXPECT_EQ(l.target.points.size(), limit ? 1u : 2u);
    }
    // A design: the stage's grid, a peak of 1, and taps whose response follows the target.
    s.setTargetResponse({ dbPoint(100, -6), dbPoint(1000, 0), dbPoint(5000, -12), dbPoint(12000, -20) }, true, true);
    s.setupFreqSampFIR(2048, 0);
    EXPECT_EQ(s.firLength, 2048u);
    EXPECT_EQ(s.binResponse.size(), 1024u);
    EXPECT_EQ(*std::max_element(s.magnitudeResponse.begin(), s.magnitudeResponse.end()), 1.0);
    EXPECT_EQ(s.coefficients.back(), 0.0);   // the faded tail
    // A 1 kHz tone through the stage is about 6 dB louder than a 100 Hz tone.
    auto level = [&](double f) {
        // Works on a copy so that one measurement does not leave samples for the next. The first
        // half is skipped, far more than the 2048 taps need to settle. The power is a plain sum,
        // which is enough because only differences between levels are used.
        Stage t = s;
        t.convolver.clearHistory();
        double power = 0;
        for (int i = 0; i < 48000; ++i)
        {
            const double y = t.processSample(std::sin(2 * M_PI * f * i / 48000));
            if (i >= 24000)
                power += y * y;
        }
        return 10 * std::log10(power);
    };
    // The targets are 0 dB at 1000 Hz, -6 dB at 100 Hz and -12 dB at 5000 Hz.
    EXPECT_NEAR(level(1000) - level(100), 6.0, 1.0);
    EXPECT_NEAR(level(1000) - level(5000), 12.0, 1.0);
}

TEST(CloneFreqMatchFIR, MorphPointsBlendTapByTap)
{
    std::vector<qevTQ::MorphPoint<double>> points(2);
    points[0].state.postDistTaps = { 1, 0 };
    points[1].state.postDistTaps = { 0, 1 };
    Stage s;
    s.prepare(48000, false);
    // Index 1 makes the stage read postDistTaps, the only taps filled in here.
    s.attachMorphPoints(&points, 1);
    s.setMorphEnabled(true);
    // The weight belongs to the second point: 0.75 * (1, 0) + 0.25 * (0, 1) = (0.75, 0.25).
    s.setMorphPosition(0.25);
    EXPECT_EQ(impulse(s, 2), (std::vector<double> { 0.75, 0.25 }));
    uint32_t count = 0;
    const auto blended = s.getBlendedTaps(count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(blended[0], 0.75);
    // With morphing off the first point's taps are used alone.
    s.setMorphEnabled(false);
    s.convolver.clearHistory();
    EXPECT_EQ(impulse(s, 2), (std::vector<double> { 1, 0 }));
    // After a set-up the single set is A and B: the weight changes nothing.
    s.setIRDirect({ 0.5, 0.5, 0.5, 0.5 }, {});
    EXPECT_TRUE(s.selectMorphPair(0, 1));
    s.setMorphEnabled(true);
    s.setMorphPosition(0.9);
    // This run follows the set-up without clearing the history. The taps are now 0.375, 0.25,
    // 0.125, 0, so a 1 left over from the run before would add 0.125 to the first output and break
    // the match below.
    const auto a = impulse(s, 4);
    s.setMorphPosition(0.1);
    s.convolver.clearHistory();
    EXPECT_EQ(impulse(s, 4), a);
}
