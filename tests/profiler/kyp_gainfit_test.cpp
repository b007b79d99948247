/*
 * Checks how a measured gain ratio becomes new control settings, first through the free functions
 * in kyp and then through the profiler circuits that hold the settings. A correction is split into
 * one factor per control, the factors move the controls inside their range, and the move reports
 * the ratio it really achieved and whether it ran out of travel. Other tables pin the state that
 * carries over between test-tone passes and the pass number at which a plain recording stops. The
 * circuit tests build their modules through the rig and read the results from public fields of the
 * profiler.
 */
#include "common/profiler/kyp_circuits.h"
#include "common/profiler/kyp_gainfit.h"
#include "tests/circuits/circuit_rig.h"

#include <gtest/gtest.h>
#include <cmath>

using kyp::generation;

TEST(kypGainFit, MovingTheControlsLimitsThemAndReportsTheRatioAndTheLimit)
{
    struct row
    {
        const char* what;
        double oP, oS, oM;
        // Multipliers on the old positions, not new positions: 0.5 with a factor of 1.2 moves to
        // 0.6.
        kyp::gainFactors f;
        // Product of the three new positions over the product of the old ones, after clamping to
        // 0.005..1. In the first row 0.5 * 4 stops at 1, so the ratio is (1 * 0.5 * 1) / 0.125 = 4
        // and not the 16 that was asked for.
        double nP, nS, nM, ratio;
        // True when each control that has to move is stopped at an end of its range; a secondary
        // with factor 1 does not count as free travel.
        bool atLimit;
    } rows[] = {
        { "clamped at the top, secondary out of the step", 0.5, 0.5, 0.5, { 4, 1, 4 }, 1, 0.5, 1, 4, true },
        { "a free move", 0.5, 0.5, 0.5, { 1.2f, 1, 0.8f }, 0.6, 0.5, 0.4, 0.96, false },
        { "all three at the bottom", 0.02, 0.02, 0.02, { 0.1f, 0.1f, 0.1f }, 0.005, 0.005, 0.005, 1.0 / 64, true },
        { "two of three high is no limit with the secondary moving",
          0.9,
          0.5,
          0.9,
          { 1.2f, 1.1f, 1.2f },
          1,
          0.55,
          1,
          0.55 * 1.0 / (0.5 * 0.81),
          false },
        // an old value of 0 counts as the bottom of the range: the ratio stays finite
        { "old value 0", 0.0, 0.5, 0.5, { 2, 1, 1 }, 0.01, 0.5, 0.5, 2, false },
    };
    for (const auto& r : rows)
    {
        const auto m = kyp::moveGains(r.oP, r.oS, r.oM, r.f);
        EXPECT_NEAR(m.primary, r.nP, 1.0e-6) << r.what;
        EXPECT_NEAR(m.secondary, r.nS, 1.0e-6) << r.what;
        EXPECT_NEAR(m.master, r.nM, 1.0e-6) << r.what;
        EXPECT_NEAR(m.achievedRatio, r.ratio, 1.0e-5) << r.what;
        EXPECT_TRUE(std::isfinite(m.achievedRatio)) << r.what;
        EXPECT_EQ(m.atLimit, r.atLimit) << r.what;
    }
    // a control not held as a double reads 0.5
    for (const juce::var& v : { juce::var(), juce::var(1), juce::var("0.9"), juce::var(0.7) })
        EXPECT_EQ(kyp::controlValue(v), v.isDouble() ? 0.7 : 0.5) << v.toString();
}

TEST(kypGainFit, TheStepSpreadsTheCorrectionOverTheControlsOfTheChannel)
{
    struct row
    {
        generation g;
        int channel;
        // The exponents p, s and m act as weights, each divided by their sum. With 1, 0, 1 a
        // correction of 4 gives 4^(1/2) = 2 to primary and master; with 1, 1, 1 a correction of 8
        // gives 8^(1/3) = 2 to each.
        double p, s, m, correction;
        bool applies;
        // In the v3 row for channel 4 each share is 2, but only the primary takes it whole: the
        // secondary gets 2^(3/4) = 1.68179 and the master 2^(1/8) = 1.09051.
        float P, S, M;
    } rows[] = {
        // primary and master share the correction by their exponents
        { generation::v1, 0, 1, 0, 1, 4, true, 2, 1, 2 },
        // shares of 0 and 0 become 0.5 and 0.5
        { generation::v1, 0, 0, 0, 0, 4, true, 2, 1, 2 },
        // one common factor for all three
        { generation::v1, 2, 1, 1, 1, 8, true, 2, 2, 2 },
        { generation::v3, 4, 1, 1, 1, 8, true, 2, 1.6817928f, 1.0905077f },
        // the master moves by the eighth root of its share
        { generation::v3, 5, 0, 0, 1, 256, true, 1, 1, 2 },
        { generation::v1, 4, 1, 1, 1, 8, false, 1, 1, 1 },
        { generation::v3, 6, 1, 1, 1, 8, false, 1, 1, 1 },
        // a correction that is no number moves nothing
        { generation::v3, 1, 1, 0, 1, std::nan(""), true, 1, 1, 1 },
    };
    for (const auto& r : rows)
    {
        const auto f = kyp::gainStepFactors(r.g, r.channel, r.p, r.s, r.m, r.correction);
        ASSERT_EQ(f.has_value(), r.applies) << "channel " << r.channel;
        // Rows without a step hold an empty optional, which must not be dereferenced below.
        if (! f)
            continue;
        EXPECT_NEAR(f->primary, r.P, 1.0e-5f) << "channel " << r.channel;
        EXPECT_NEAR(f->secondary, r.S, 1.0e-5f) << "channel " << r.channel;
        EXPECT_NEAR(f->master, r.M, 1.0e-5f) << "channel " << r.channel;
    }
    EXPECT_EQ(kyp::responsePassFactors(generation::v1, 2)->master, 0.5f);
    EXPECT_EQ(kyp::responsePassFactors(generation::v3, 4)->master, 1.0f);
    EXPECT_FALSE(kyp::responsePassFactors(generation::v1, 0).has_value());
    EXPECT_FALSE(kyp::responsePassFactors(generation::v3, 3).has_value());
}

TEST(kypGainFit, TheTestToneRatioUsesSixthPowersUntilAPassCrossesOne)
{
    // One object serves all rows because it remembers earlier passes, so the order of the rows
    // matters. 1.1 and 1.05 stay above one and give sixth powers; 0.95 crosses one, clears
    // firstPass and gives 0.95^3 = 0.857.
    kyp::hardwareRatioStep step;
    const struct
    {
        float c;
        double expected;
        bool coarse;
    } passes[] = { { 1.1f, std::pow(1.1, 6), true },
                   { 1.05f, std::pow(1.05, 6), true },
                   { 0.95f, std::pow(0.95, 3), false },
                   { 1.02f, std::pow(1.02, 3), false } };
    for (const auto& p : passes)
    {
        EXPECT_NEAR(step.next(p.c), p.expected, 1.0e-5) << p.c;
        EXPECT_EQ(step.firstPass, p.coarse) << p.c;
    }
}

TEST(kypGainFit, APlainRecordingStopsMeasuringAfterTheGenerationsPassLimit)
{
    const struct
    {
        generation g;
        int channel, pass;
        // The expected answer at that pass number: v3 channel 1 still measures at pass 3 and is
        // done at pass 4.
        bool done;
    } rows[] = { { generation::v1, 0, 1, true },   { generation::v1, 1, 2, false }, { generation::v1, 2, 3, true },
                 { generation::v3, 3, 1, true },   { generation::v3, 1, 3, false }, { generation::v3, 1, 4, true },
                 { generation::v3, 4, 14, false }, { generation::v3, 5, 15, true } };
    for (const auto& r : rows)
        EXPECT_EQ(kyp::prerecordingDone(r.g, r.channel, r.pass), r.done) << r.channel << " pass " << r.pass;
}

TEST(kypGainFit, TheCircuitRaisesItsGainLimitFlagWhenTheControlsStop)
{
    auto c = rig::make("kyp_profiler_v3", false);
    auto* p = dynamic_cast<kyp_profiler<float>*>(c.get());
    ASSERT_NE(p, nullptr);
    double achieved = 0.0;
    // without a module the controls read 0.5
    EXPECT_TRUE(p->applyGainFactors({ 1.5f, 1.0f, 1.5f }, achieved));
    // Both moved controls go from 0.5 to 0.75, so the ratio is 1.5 * 1.5 = 2.25.
    EXPECT_NEAR(achieved, 2.25, 1.0e-6);
    EXPECT_FALSE(p->gainLimit);
    // 0.5 * 4 passes the top of the range for both moving controls, so the call returns false and
    // raises the flag that the free move left down.
    EXPECT_FALSE(p->applyGainFactors({ 4.0f, 1.0f, 4.0f }, achieved));
    EXPECT_TRUE(p->gainLimit);
}

TEST(kypGainFit, TheCircuitMeasuresItsDynamicsAgainstTheAmplifiersAndGuardsSilence)
{
    constexpr double rate = 48000.0;
    std::vector<float> moving;
    // Blocks of 4096 samples, the analysis frame at 48 kHz, alternate between full and half level,
    // so the frames differ in level and there are dynamics to measure.
    for (int i = 0; i < static_cast<int>(rate * 3); ++i)
        moving.push_back((i / 4096) % 2 == 0 ? std::sin(0.06f * i) : 0.5f * std::sin(0.06f * i));
    const struct
    {
        const char* what;
        std::vector<float> amp, model;
        double hardware;
    } rows[] = {
        { "the same dynamics", moving, moving, 1.0 },
        // a silent side has no dynamics to compare: no correction rather than a division by 0
        { "a silent amplifier", std::vector<float>(moving.size(), 0.0f), moving, 1.0 },
        { "a silent model", moving, std::vector<float>(moving.size(), 0.0f), 1.0 },
    };
    for (const auto& r : rows)
    {
        auto c = rig::make("kyp_profiler", false);
        auto* p = dynamic_cast<kyp_profiler<float>*>(c.get());
        ASSERT_NE(p, nullptr);
        rig::prepare(*c, rate);
        // The row is const and the measurement takes a buffer it may change, so it gets a copy.
        auto amp = r.amp;
        p->dynamicsRecording = r.model;
        const double ratio = p->measureHardwareRatio(amp);
        EXPECT_TRUE(std::isfinite(ratio)) << r.what;
        EXPECT_NEAR(ratio, r.hardware, 1.0e-4) << r.what;
    }
    // channel 0 with a plain recording: no pass beyond the first
    auto c = rig::make("kyp_profiler", false);
    auto* p = dynamic_cast<kyp_profiler<float>*>(c.get());
    rig::prepare(*c, rate);
    c->storeParameter("CHANNEL", 0, true);
    auto plain = moving;
    p->dynamicsRecording = moving;
    EXPECT_EQ(p->measurePrerecordingRatio(plain), 1.0);
}
