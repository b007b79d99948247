// Each capture stage on a software amplifier of known delay, gain, filter and clipping:
// the latency found, the level reached, the noise ladder, the non-linear transfer with
// its gate detection, the frequency response recovered, and a wave recording.
#include "belvotrix/capture/stages.h"
#include "tests/belvotrix/capture/simulated_amp.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>

using namespace qevTQ;

namespace
{
constexpr float rate = 48000.0f;
// The simulated loop returns an answer one block after it was sent, so every expected latency
// below is the amplifier's own delay plus 64 samples.
constexpr int blockSize = 64;
}   // namespace

TEST(LatencyStage, FindsTheLoopDelayToTheSample)
{
    struct delayCase
    {
        int delay;
        float lowpassHz;
        bool clip;
    };
    // The bare loop comes first, then a filter, a clipper and a long delay, so the search has to
    // hold when the tones come back with shifted phase or added harmonics.
    for (const auto& c :
         std::vector<delayCase> { { 0, 0, false }, { 37, 8000, false }, { 700, 0, true }, { 3000, 5000, false } })
    {
        SCOPED_TRACE(c.delay);
        StimCap_Latency stage;
        stage.prepare(rate);
        stage.start();
        simulatedAmp amp;
        amp.delay = c.delay;
        amp.gain = 0.7f;
        amp.lowpassHz = c.lowpassHz;
        amp.clip = c.clip;
        amp.noise = 1e-4f;
        stageLoop<StimCap_Latency> loop(stage, amp, blockSize);
        // 33 is the status of a failed search. Listing it beside 31 ends a bad run at once instead
        // of playing out the whole time budget.
        ASSERT_EQ(loop.runUntil({ 31, 33 }, 12.0), 31);
        EXPECT_EQ(stage.retryCount, 0);
        // The refinement is a separate call after the run has ended, and the results are read only
        // after it.
        stage.refineLatency();
        // For the second case this is 37 + 64 = 101 samples, give or take one, which the next
        // check turns into 1000 * 101 / 48000 = 2.104 ms.
        EXPECT_NEAR(stage.resultSamples, c.delay + blockSize, 1);
        EXPECT_NEAR(stage.resultMs, 1000.0f * float(stage.resultSamples) / rate, 1e-3f);
        EXPECT_NEAR(stage.elapsedSilenceMs, 5000.0f, 1.0f) << "five seconds of silence first";
    }
}

TEST(LatencyStage, ASilentReturnFailsAfterThreeAttempts)
{
    StimCap_Latency stage;
    stage.prepare(rate);
    stage.start();
    // Read before any retry has changed the tones. On a 1024-point grid at 48 kHz a bin is 46.875
    // Hz wide, so bin 4 is the 187.5 Hz used in the last check.
    EXPECT_EQ(stage.toneBin, (std::array<int, 3> { 4, 11, 29 }));
    simulatedAmp amp;
    amp.muteFrom = 0;
    // 2^40 samples is about 265 days at 48 kHz, so the return stays muted for the whole run. The
    // cast comes first because shifting a plain int by 40 is undefined.
    amp.muteTo = int64_t(1) << 40;
    stageLoop<StimCap_Latency> loop(stage, amp, blockSize);
    EXPECT_EQ(loop.runUntil({ 31, 33 }, 30.0), 33);
    EXPECT_EQ(stage.retryCount, 3);
    EXPECT_EQ(stage.getPhase(), 4);
    // the third attempt plays about 566, 1414 and 3818 Hz, snapped to the 1024-point grid
    EXPECT_NEAR(stage.targetFrequency[0], 2.0f * 187.5f * 1.4142135f, 1.0f);
}

TEST(LevelStage, RaisesTheGainUntilTheAnswerReachesTheThreshold)
{
    StimCap_Level stage;
    stage.prepare(rate);
    // No latency stage runs here, so the value is set by hand. 128 leaves room over the single
    // block that the loop itself takes.
    stage.latencySamples = 128;
    LevelTestPoint p;
    p.levelDb = -6.0f;
    p.threshold = 0.707f;
    p.mode = 0;
    stage.points = { p };
    ASSERT_TRUE(stage.start());
    simulatedAmp amp;
    stageLoop<StimCap_Level> loop(stage, amp, blockSize);
    ASSERT_EQ(loop.runUntil({ 31 }, 10.0), 31);
    // RMS of a -6 dB sine is 0.3544: the gain must reach 0.707 / 0.3544 = +6.0 dB
    EXPECT_NEAR(stage.resultGainDb, 6.0f, 0.25f);
    // With the tolerance above, this pins the result between 5.75 and 6.0 dB: the stage reports
    // the step before the crossing, not the one that crossed.
    EXPECT_LT(stage.resultGainDb, 6.0f) << "the last gain that did not reach the threshold";
}

TEST(StepCalibrationStage, RecordsTheAnswerToNoiseAtEveryLevel)
{
    StimCap_StepCal stage;
    stage.prepare(rate);
    stage.latencySamples = 128;
    stage.points = buildNoiseLadder(0.0f, 137);
    ASSERT_EQ(stage.points.size(), 27u);
    ASSERT_TRUE(stage.start());
    simulatedAmp amp;
    // A gain of 4 is +12 dB, which leaves the quiet end of the ladder linear and pushes the loud
    // end well into the clipper.
    amp.gain = 4.0f;
    amp.clip = true;
    stageLoop<StimCap_StepCal> loop(stage, amp, blockSize);
    ASSERT_EQ(loop.runUntil({ 31 }, 30.0), 31);
    EXPECT_EQ(stage.progress, 1.0f);
    // The two lists run in parallel: an entry of the first holds the level played in dB, and the
    // entry at the same index in the second holds the linear answer to it.
    const auto& c = stage.store.compact;
    const auto& l = stage.store.levels;
    ASSERT_EQ(c.size(), 27u);
    // Looks a level up by exact float comparison, which works for whole dB values stored
    // unchanged. A level that is not in the ladder is reported as a failure.
    auto levelAt = [&](float db) {
        for (size_t i = 0; i < c.size(); ++i)
            if (c[i].values[0] == db)
                return 20.0f * std::log10(l[i].values[0]);
        // The fatal ASSERT macros need a function returning void, so a missing level is recorded
        // here and 0 is returned to let the test go on.
        ADD_FAILURE() << db;
        return 0.0f;
    };
    // linear below the clipper: 20 dB more in, 20 dB more out; at the top the clipper holds it
    EXPECT_NEAR(levelAt(-40.0f) - levelAt(-60.0f), 20.0f, 1.0f);
    // Checks the absolute level as well as the slope: -60 dB in and +12.04 dB of gain must give
    // about -47.96 dB.
    EXPECT_NEAR(levelAt(-60.0f), -60.0f + 20.0f * std::log10(4.0f), 1.0f);
    // Near the top, 2 dB more input may give less than 1 dB more output.
    EXPECT_LT(levelAt(-1.0f) - levelAt(-3.0f), 1.0f);
}

TEST(TransferStage, FollowsTheClipperAndDetectsANoiseGate)
{
    // Returns the status the run stopped at. The stage belongs to the caller, because its store
    // and flags are inspected after the loop has gone.
    auto run = [](simulatedAmp& amp, std::initializer_list<int32_t> until, StimCap_NLTF& stage) {
        stage.prepare(rate);
        stage.latencySamples = 128;
        stage.points = buildSineLevelTable(0.0f, 9, 200.0f);
        EXPECT_TRUE(stage.start());
        stageLoop<StimCap_NLTF> loop(stage, amp, blockSize);
        return loop.runUntil(until, 60.0);
    };
    StimCap_NLTF stage;
    simulatedAmp amp;
    amp.gain = 2.0f;
    amp.clip = true;
    amp.noise = 1e-6f;
    // 34 is the status of a detected gate, so a false detection on this ungated amplifier stops
    // the run and fails here.
    ASSERT_EQ(run(amp, { 31, 34 }, stage), 31);
    EXPECT_TRUE(stage.finished);
    EXPECT_EQ(stage.getPhase(), 5);
    const auto& c = stage.store.compact;
    const auto& l = stage.store.levels;
    auto answerAt = [&](float db) {
        for (size_t i = 0; i < c.size(); ++i)
            if (c[i].values[0] == db)
                return l[i].values[0];
        ADD_FAILURE() << db;
        return 0.0f;
    };
    // Answers are peak amplitudes here, not RMS: -60 dB is 0.001, doubled by the gain to 0.002. At
    // -20 dB it is 0.1, doubled to 0.2.
    EXPECT_NEAR(answerAt(-60.0f), 2.0f * 0.001f, 2e-5f);
    EXPECT_NEAR(answerAt(-20.0f), 2.0f * 0.1f, 0.01f);
    // Without the clipper, -1 dB would come back as 2 * 0.891 = 1.78.
    EXPECT_LT(answerAt(-1.0f), 1.2f) << "the clipper holds the top";
    // The last row must name the bin the tone was played on. A 4096-point bin is 11.71875 Hz wide,
    // so 200 Hz lies at 17.07, next to bin 17.
    EXPECT_EQ(l[size_t(c.size() - 1)].lists[0][1], float(snapToBin(200.0f, 4096, rate).bin));

    // A fresh stage, so that nothing stored by the first run can count towards the gate decision.
    StimCap_NLTF gated;
    simulatedAmp gate;
    gate.gateThreshold = 0.002f;   // closed below about -54 dB
    gate.noise = 1e-6f;
    EXPECT_EQ(run(gate, { 31, 34 }, gated), 34);
    EXPECT_TRUE(gated.gateDetected);
}

TEST(ResponseStage, RecoversTheAmplifiersFrequencyResponse)
{
    const auto points = buildResponsePoints(rate, -6.0f, 21);
    ASSERT_EQ(points.size(), 32u);
    // The points span bin 1 to bin 2000 of a 4096-point frame: 48000 / 4096 = 11.71875 Hz and 2000
    // times that, 23437.5 Hz.
    EXPECT_NEAR(points.front().frequency, 11.71875f, 1e-4f);
    EXPECT_NEAR(points.back().frequency, 23437.5f, 1e-2f);
    for (const auto& p : points)
        EXPECT_NE(p.frequency, rate * 1000.0f / 4096.0f) << "bin 1000 is never measured";

    StimCap_FR stage;
    stage.prepare(rate);
    stage.latencySamples = 128;
    stage.points = points;
    // With the level fixed, every point is played at the -6 dB asked for, so subtracting -6 from
    // an answer leaves the amplifier's gain alone.
    stage.fixedLevel = true;
    ASSERT_TRUE(stage.start());
    simulatedAmp amp;
    amp.gain = 0.5f;
    amp.lowpassHz = 2000.0f;
    amp.noise = 1e-6f;
    stageLoop<StimCap_FR> loop(stage, amp, blockSize);
    ASSERT_EQ(loop.runUntil({ 31 }, 60.0), 31);
    ASSERT_EQ(stage.data.pairsA.size(), 32u);
    EXPECT_FALSE(stage.incomplete);
    for (const auto& e : stage.data.pairsA)
    {
        SCOPED_TRACE(e.v[0]);
        // The tone is played on the nearest usable bin, not at the frequency listed. On the
        // low-pass slope the two differ in level, so the known response is taken at the snapped
        // frequency.
        const double snapped = snapToBin(e.v[0], 4096, rate).frequency;
        // the float resonator of the lowest bins is a little off its bin: 0.1 dB
        EXPECT_NEAR(e.v[1] - (-6.0f), amp.responseDb(snapped), 0.1);
    }
}

TEST(ResponseStage, LowersTheLevelOfPointsTheAmplifierDistorts)
{
    StimCap_FR stage;
    stage.prepare(rate);
    stage.latencySamples = 128;
    stage.points = buildResponsePoints(rate, -6.0f, 21);
    // Lets the stage turn a point down. At -6 dB the amplifier would have to give 0.5 * 4 = 2.0,
    // far above what its clipper passes.
    stage.fixedLevel = false;
    ASSERT_TRUE(stage.start());
    simulatedAmp amp;
    amp.gain = 4.0f;
    amp.clip = true;
    amp.noise = 1e-7f;
    stageLoop<StimCap_FR> loop(stage, amp, blockSize);
    ASSERT_EQ(loop.runUntil({ 31 }, 120.0), 31);
    EXPECT_GT(stage.totalReductionDb, 0.0f);
    // the reported answer carries the offset back: the clipper's small-signal gain of 12 dB
    for (const auto& e : stage.data.pairsA)
    {
        // Only the middle of the band is held to the small-signal gain; points near the edges are
        // left out of this check.
        if (e.v[0] > 100.0f && e.v[0] < 10000.0f)
        {
            EXPECT_NEAR(e.v[1] - (-6.0f), 20.0f * std::log10(4.0f), 1.5f) << e.v[0];
        }
    }
}

namespace
{
// The averaged whole-spectrum response to white noise through a low-pass, as its scatter
// around the amplifier's known response: the rms of the per-bin dB error from 117 Hz to
// 11.7 kHz after removing the mean (the noise's own level).
double averagedResponseScatter(int averages)
{
    StimCap_FR stage;
    stage.prepare(rate);
    stage.latencySamples = 128;
    FrTestPoint p;
    p.levelDb = -12.0f;
    p.oscillatorMode = WhiteNoise;
    p.measurementMode = 1;
    p.averages = averages;
    p.id = 40;
    stage.points = { p };
    // ASSERT macros cannot be used in a function returning double, so a run that fails is reported
    // as a scatter of 1e9, far above the 1 dB allowed for the averaged measurement.
    if (! stage.start())
        return 1e9;
    simulatedAmp amp;
    amp.gain = 0.5f;
    amp.lowpassHz = 2000.0f;
    amp.noise = 1e-6f;
    stageLoop<StimCap_FR> loop(stage, amp, blockSize);
    if (loop.runUntil({ 31 }, 120.0) != 31 || stage.incomplete)
        return 1e9;
    const auto& rows = stage.data.pairsA;
    // One row for each bin of the lower half of a 4096-point spectrum, which is what lets the loop
    // below use the row index as the bin number.
    if (rows.size() != 2048u)
        return 1e9;
    std::vector<double> error;
    for (size_t k = 10; k <= 1000; ++k)
    {
        EXPECT_NEAR(rows[k].v[0], rate * float(k) / 4096.0f, 1e-2f);
        EXPECT_NEAR(rows[k].v[1], 20.0f * std::log10(rows[k].v[2]), 1e-3f);
        error.push_back(rows[k].v[1] - amp.responseDb(rows[k].v[0]));
    }
    // The mean has to be complete before the deviations are summed, hence two passes. Removing it
    // takes out the constant offset of the stimulus level, so only the unevenness between bins
    // counts.
    double mean = 0, square = 0;
    for (double e : error)
        mean += e / double(error.size());
    for (double e : error)
        square += (e - mean) * (e - mean) / double(error.size());
    return std::sqrt(square);
}
}   // namespace

TEST(ResponseStage, AveragingCapturesGivesTheResponseToNoise)
{
    // one capture of noise scatters by several dB per bin; 64 averaged captures follow the
    // low-pass within a dB
    const double single = averagedResponseScatter(1), averaged = averagedResponseScatter(64);
    std::printf("per-bin scatter around the low-pass: one capture %.2f dB, 64 averaged %.2f dB\n", single, averaged);
    // Shows that the measure does see noise: if one capture were already smooth, the averaged
    // figure would prove nothing.
    EXPECT_GT(single, 3.0);
    EXPECT_LT(averaged, 1.0);
    // Averaging 64 independent captures ideally cuts random scatter by sqrt(64) = 8. Asking for a
    // factor of 4 leaves a margin.
    EXPECT_LT(averaged, single / 4.0);
}

TEST(WaveStage, RecordsTheAnswerNewestFirst)
{
    StimCap_Wave stage;
    stage.prepare(rate);
    stage.latencySamples = 128;
    WaveTestPoint p;
    p.kind = 3;   // voice bank
    p.levelDb = -6.0f;
    p.durationMs = 500.0f;
    p.id = 59;
    stage.points = { p };
    ASSERT_TRUE(stage.start());
    simulatedAmp amp;
    amp.gain = 0.5f;
    stageLoop<StimCap_Wave> loop(stage, amp, blockSize);
    ASSERT_EQ(loop.runUntil({ 31 }, 5.0), 31);
    const size_t n = size_t(0.5f * rate);
    ASSERT_EQ(stage.recording.size(), n);
    ASSERT_EQ(stage.played.size(), n);
    double worst = 0;
    // The recording is stored newest first and the stimulus oldest first, so time t is at n - 1 -
    // t in one and at t in the other. This kind is not aligned and keeps the loop's block of
    // delay. Starting at blockSize keeps the unsigned index t - blockSize from wrapping.
    for (size_t t = blockSize; t < n; ++t)
        worst = std::max(worst, double(std::abs(stage.recording[n - 1 - t] - 0.5f * stage.played[t - blockSize])));
    EXPECT_LT(worst, 1e-6);
    // Two silent buffers would pass the comparison above, so the level must show that something
    // was recorded.
    EXPECT_GT(stage.stats.rms, 0.01f);
}

namespace
{
struct alignedCase
{
    int delay;
    float lowpassHz;
};

// Runs one aligned random-walk recording through the amplifier, the timer's alignment
// every 50 ms of audio; the final status.
int32_t runAligned(StimCap_Wave& stage, simulatedAmp& amp)
{
    WaveTestPoint p;
    p.kind = 8;   // random walk: aligned mode
    p.levelDb = -6.0f;
    p.depth = 0.5f;
    p.durationMs = 500.0f;
    p.id = 130;
    stage.points = { p };
    // 0 is not the finishing status, so the caller's ASSERT on 31 catches a stage that would not
    // start.
    if (! stage.start())
        return 0;
    stageLoop<StimCap_Wave> loop(stage, amp, blockSize);
    int32_t s = 0;
    for (int64_t tick = 0; loop.samples < int64_t(10.0f * rate);)
    {
        s = loop.step();
        if (s == 31)
            break;
        // The timer runs on the audio clock rather than real time, which keeps the run repeatable.
        // 2400 samples are 37.5 blocks, so it fires after every 38th block.
        if (loop.samples - tick >= int64_t(0.05f * rate))
        {
            stage.alignRecording();
            tick = loop.samples;
        }
    }
    return s;
}
}   // namespace

TEST(WaveStage, TheAlignedRecordingAnswersThePlayedSampleForSample)
{
    // the loop: the amplifier's delay plus one block
    for (const auto& c : { alignedCase { 0, 0.0f }, alignedCase { 37, 6000.0f }, alignedCase { 700, 0.0f },
                           alignedCase { 3000, 6000.0f } })
    {
        SCOPED_TRACE(c.delay);
        StimCap_Wave stage;
        stage.prepare(rate);
        // Deliberately unrelated to the real delay: the last case has a lag of 3064 samples, which
        // the aligner has to find from the recording itself.
        stage.latencySamples = 128;
        simulatedAmp amp;
        amp.gain = 0.5f;
        amp.delay = c.delay;
        amp.lowpassHz = c.lowpassHz;
        amp.noise = 1e-6f;
        ASSERT_EQ(runAligned(stage, amp), 31);
        ASSERT_TRUE(stage.aligner.found);
        EXPECT_NEAR(stage.aligner.lag, c.delay + blockSize, 1);
        const size_t n = size_t(0.5f * rate);
        ASSERT_EQ(stage.recording.size(), n);
        ASSERT_EQ(stage.played.size(), n);
        // what the amplifier makes of the played samples alone (its filter forgets its start within 100 samples)
        simulatedAmp reference = amp;
        // The copy was made after the run and still holds delayed samples and filter memory. Both
        // are cleared, and delay and noise are removed, because the aligned recording should
        // already have the lag taken out.
        reference.delay = 0;
        reference.noise = 0.0f;
        reference.line.clear();
        reference.state = 0.0f;
        std::vector<float> expected(n);
        for (size_t t = 0; t < n; ++t)
            expected[t] = reference.process(stage.played[t]);
        // Relative RMS error between the recording and the expected answer moved by `shift`
        // samples. The margin of 100 at both ends skips the filter's start and keeps t - 1 and t +
        // 1 inside the buffer.
        auto error = [&](int shift) {
            double e = 0, level = 0;
            for (size_t t = 100; t + 100 < n; ++t)
            {
                const double d = stage.recording[n - 1 - t] - expected[size_t(int64_t(t) + shift)];
                e += d * d;
                level += double(expected[t]) * expected[t];
            }
            return std::sqrt(e / level);
        };
        EXPECT_LT(error(0), 1e-3) << "the recording is the answer to the played samples";
        // A small error alone could come from a slowly changing signal, so being one sample off
        // must be at least ten times worse.
        EXPECT_LT(error(0) * 10.0, std::min(error(-1), error(1))) << "and not to their neighbours";
        // The expected ratio is taken from the samples themselves, since the low-pass lowers it by
        // an amount that depends on the stimulus.
        double heard = 0, played = 0;
        for (size_t t = 100; t < n; ++t)
        {
            heard += double(expected[t]) * expected[t];
            played += double(stage.played[t]) * stage.played[t];
        }
        EXPECT_NEAR(stage.aligner.levelRatio, std::sqrt(heard / played), 0.02) << "the answer's level to the stimulus";
        EXPECT_EQ(stage.measuredValue, 0);
    }
}

TEST(WaveStage, ASilentReturnEndsTheAlignedRecordingUnaligned)
{
    StimCap_Wave stage;
    stage.prepare(rate);
    stage.latencySamples = 128;
    simulatedAmp amp;
    amp.gain = 0.0f;
    ASSERT_EQ(runAligned(stage, amp), 31) << "no preamble comes back, the stage still ends";
    EXPECT_FALSE(stage.aligner.found);
    EXPECT_EQ(stage.retryCount, 1) << "the silent recording was taken once more";
}

TEST(WaveStage, AnOfflineRunKeepsItsStimulusBesideTheAnswer)
{
    StimCap_Wave stage;
    stage.prepare(rate);
    WaveTestPoint p;
    p.kind = 8;
    p.levelDb = -6.0f;
    p.durationMs = 100.0f;
    p.id = 133;
    stage.points = { p };
    ASSERT_TRUE(stage.start());
    std::vector<float> block(64);
    // Without a device the test drives the stage itself until phase 4. The cap of 1000 blocks is
    // 64000 samples, against 4800 needed, so a stage that never finishes fails instead of hanging.
    for (int blocks = 0; stage.getPhase() != 4 && blocks < 1000; ++blocks)
    {
        // Each rendered block has to be answered before the next one is asked for; the same buffer
        // carries the stimulus out and the response back.
        ASSERT_TRUE(stage.renderStimulus(block.data(), 64));
        for (float& x : block)
            x *= 0.5f;   // the offline "amplifier"
        ASSERT_TRUE(stage.takeResponse(block.data(), 64));
    }
    ASSERT_EQ(stage.getPhase(), 4);
    const size_t n = stage.recording.size();
    ASSERT_EQ(n, size_t(0.1f * rate));
    ASSERT_EQ(stage.played.size(), n);
    double level = 0;
    for (size_t t = 0; t < n; ++t)
    {
        // No block of delay here, unlike the device loop: answer and stimulus share the same time
        // index.
        EXPECT_FLOAT_EQ(stage.recording[n - 1 - t], 0.5f * stage.played[t]) << t;
        level += double(stage.played[t]) * stage.played[t];
    }
    // Guards against an all-zero stimulus, for which the comparison above would hold trivially.
    EXPECT_GT(level, 0.0) << "the stimulus was kept";
}
