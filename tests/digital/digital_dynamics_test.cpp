// What the envelope followers, gates, compander and limiter are for: their curves,
// thresholds and time constants against the formulas they are built on.
#include "common/digital/dynamics_circuits.h"
#include "common/digital/opto_cell.h"
#include "common/digital/opto_circuits.h"
#include "tests/digital/digital_test_support.h"
#include <gtest/gtest.h>

namespace
{
// Each case builds a circuit by its type name, feeds its inputs, steps it frame by frame or runs a
// whole buffer, and compares output samples, read-out parameters or internal fields with values
// worked out by hand. Single-frame cases go through the helpers below, which drive two inputs at
// once; longer signals go through a runner. The circuits carry state from one sample to the next,
// so the order of calls within a case matters, and cases that need a fresh start build a new
// circuit. Where behaviour must hold in both precisions, a loop repeats the case for float and
// double.
constexpr double rate = 48000.0;

// Reaches the fields of the concrete circuit behind the interface. C must name the precision the
// circuit was made with: prepared() gives the float variant unless its flag is set, so
// noisegate_lp<double> fits only a circuit made with true.
template <class C>
C& as(II_circuit& c)
{
    auto* p = dynamic_cast<C*>(&c);
    EXPECT_NE(p, nullptr);
    return *p;
}

// Values go into the tree before the circuit is made, so they act as its starting parameters, and
// a name left out leaves the circuit's own default in force. The caller owns the result, and
// references obtained through as() last only as long as that pointer.
std::unique_ptr<II_circuit> prepared(const char* type, std::initializer_list<std::pair<const char*, juce::var>> values,
                                     bool doublePrecision = false, double r = rate)
{
    juce::ValueTree tree("circuit");
    for (const auto& [name, v] : values)
        tree.setProperty(name, v, nullptr);
    auto c = rig::make(type, doublePrecision, tree);
    rig::prepare(*c, r);
    return c;
}

// Uses 8.656 dB per unit of natural logarithm, and gainOf is its exact inverse. The expected
// values below rest on this scale: -120 dB gives exp(-120 / 8.656) = 9.534e-7, not 1e-6, so
// another factor would break the tight tolerances.
double dB(double gain)
{
    return 8.656 * std::log(gain);
}
double gainOf(double db)
{
    return std::exp(db / 8.656);
}

// One frame of a two-input circuit: audio and driving sample on both channels.
const float* frame(II_circuit& c, rig::source& audio, rig::source& drive, float x, float k, bool mono = true)
{
    audio.set(x, x);
    drive.set(k, k);
    // Advances the circuit by one sample and keeps its state, so 4800 calls in a row amount to 0.1
    // s at 48 kHz.
    return rig::step(c.getProcessFunction(mono), c);
}
}   // namespace

TEST(compander, TheStaticCurveMatchesItsFormulaWithin0p1dB)
{
    struct row
    {
        double thresholdDb, ratio, overDb;
    };
    // The expected gain change is over / ratio - over. The first row gives 20 / 2 - 20 = -10 dB,
    // the ratio of 0.5 expands by 6 / 0.5 - 6 = +6 dB, a ratio of 1 gives 0, and the last row lies
    // below the threshold, where nothing changes.
    const row rows[] = { { -80, 2, 20 }, { -80, 0.5, 6 },  { -40, 4, 30 },
                         { -20, 1, 15 }, { -60, 100, 40 }, { -30, 2, -5 } };
    for (bool dbl : { false, true })
        for (const auto& r : rows)
        {
            // A new circuit for each row, measured on its very first frame, so the curve has to
            // apply at once, without smoothing.
            auto c = prepared("compander", { { "fThresholdDB", r.thresholdDb }, { "fRatio", r.ratio } }, dbl);
            rig::source audio, control;
            audio.feed(*c, "InAudio");
            control.feed(*c, "InControl");
            const float k = static_cast<float>(gainOf(r.thresholdDb + r.overDb));
            const float* y = frame(*c, audio, control, 0.5f, k);
            const double expected = r.overDb > 0 ? r.overDb / r.ratio - r.overDb : 0.0;
            EXPECT_NEAR(dB(y[0] / 0.5), expected, 0.1) << r.thresholdDb << " " << r.ratio << " " << r.overDb;
            // The read-out is compared only above the threshold, because elsewhere it is not
            // refreshed, as the next test shows.
            if (r.overDb > 0)
            {
                EXPECT_NEAR(static_cast<double>(c->getParameter("fCurrentCompansionDb")), expected, 0.1);
            }
        }
}

TEST(compander, AtTheThresholdTheAudioPassesAndTheReadOutKeepsItsValue)
{
    auto c = prepared("compander", {});
    rig::source audio, control;
    audio.feed(*c, "InAudio");
    control.feed(*c, "InControl");
    // Puts a known figure in the read-out first, so that the later comparison can tell a kept
    // value from one rewritten as 0.
    frame(*c, audio, control, 0.5f, static_cast<float>(gainOf(-60)));
    const double metered = static_cast<double>(c->getParameter("fCurrentCompansionDb"));
    EXPECT_NEAR(metered, -10.0, 0.1);
    // The control is taken from the circuit's own threshold field, so it equals the compared value
    // exactly. Equality must count as not exceeding the threshold, and the audio must then come
    // through bit for bit.
    const float* y = frame(*c, audio, control, 0.5f, static_cast<float>(as<compander<float>>(*c).thresholdGain));
    EXPECT_EQ(y[0], 0.5f);
    EXPECT_EQ(static_cast<double>(c->getParameter("fCurrentCompansionDb")), metered);
}

TEST(compander, AnExpandingRatioFarAboveTheThresholdStaysFinite)
{
    // A control of 1.0 is 0 dB, 128 dB over the threshold, and the formula asks for 128 / 0.01 -
    // 128 = 12672 dB. That is exp(1464), beyond the range of float and of double, so the circuit
    // has to bound it.
    auto c = prepared("compander", { { "fThresholdDB", -128.0 }, { "fRatio", 0.01 } });
    rig::source audio, control;
    audio.feed(*c, "InAudio");
    control.feed(*c, "InControl");
    const float* y = frame(*c, audio, control, 1.0f, 1.0f);
    EXPECT_TRUE(std::isfinite(y[0]));
}

TEST(noiseGate, TheGainGateOpensAtTheThresholdAndSettlesAtTheNormalisedEnvelope)
{
    for (bool dbl : { false, true })
    {
        auto c = prepared("noisegate_1", { { "fThresoldDB", -40.0 } }, dbl);
        rig::source audio, envelope;
        audio.feed(*c, "In");
        envelope.feed(*c, "InEnvelope");
        // The next frames share one circuit and build on each other: the gate must be opened first
        // for the hold at 0 and the later settling to mean anything.
        const float threshold = static_cast<float>(gainOf(-40));
        // closed at the start; opens fully in the very sample the envelope reaches the threshold
        EXPECT_EQ(frame(*c, audio, envelope, 0.5f, 0.0f)[0], 0.0f);
        EXPECT_FLOAT_EQ(frame(*c, audio, envelope, 0.5f, threshold)[0], 0.5f);
        // an envelope of 0 holds the gain
        EXPECT_FLOAT_EQ(frame(*c, audio, envelope, 0.5f, 0.0f)[0], 0.5f);
        // half the threshold (-6 dB): the gain settles at 0.5
        const float* y = nullptr;
        // The gain moves gradually here, unlike the opening, so it gets 100 frames to arrive at
        // envelope / threshold = 0.5.
        for (int i = 0; i < 100; ++i)
            y = frame(*c, audio, envelope, 0.5f, threshold * 0.5f);
        EXPECT_NEAR(dB(y[0] / 0.5), dB(0.5), 0.1);
        EXPECT_NEAR(static_cast<double>(c->getParameter("fOutGateLin01")), 0.5, 1e-3);
    }
}

TEST(noiseGate, ThresholdsBeyondTheRangeAreLimitedTo120And16dB)
{
    struct row
    {
        double db, expected;
    };
    // The first row is the lowest finite float value, which must end at the same -120 dB limit as
    // -200. The last lies inside the range and must come through unchanged.
    const row rows[] = { { -3.4028234663852886e38, 9.534143278047036e-7 },
                         { -200, 9.534143278047036e-7 },
                         { 30, 6.349835045558785 },
                         { -71, gainOf(-71) } };
    // The tolerance is relative, since the expected gains run from about 1e-6 to 6.
    for (const auto& r : rows)
        EXPECT_NEAR(gateThresholdGain(r.db), r.expected, r.expected * 1e-9) << r.db;
}

TEST(noiseGate, TheLowPassGatePicksItsCutOffFromTheEnvelope)
{
    struct row
    {
        float envelopeOverThreshold;
        int entry;
        double hz;
    };
    // The cut-offs are spaced geometrically over 512 steps, 1000 * 15^(i / 512) Hz, so entry 256
    // is about 3873 Hz. A ratio of 1.0 would give index 512 and must stop at 511. The ratio
    // 0.50001 sits just above one half, so that rounding cannot drop the index to 255.
    const row rows[] = { { 1.0f, 511, 1000.0 * std::pow(15.0, 511.0 / 512.0) },
                         { 0.50001f, 256, 1000.0 * std::pow(15.0, 0.5) },
                         { 0.0f, 0, 1000.0 } };
    for (bool dbl : { false, true })
        for (const auto& r : rows)
        {
            // The filter must start from zero state for each row, because the check below is on
            // the first sample of a step.
            auto c = prepared("noisegate_lp", {}, dbl);
            rig::source audio, envelope;
            audio.feed(*c, "In");
            envelope.feed(*c, "InEnvelope");
            // the table entry, read back as a cut-off from its pole
            const double pole = dbl ? as<noisegate_lp<double>>(*c).steps.entries[static_cast<std::size_t>(r.entry)][0]
                                    : as<noisegate_lp<float>>(*c).steps.entries[static_cast<std::size_t>(r.entry)][0];
            // Inverts pole = exp(-2 pi f / rate). At 1000 Hz the pole is about 0.877.
            EXPECT_NEAR(-std::log(pole) * rate / (2 * M_PI), r.hz, r.hz * 1e-3) << r.entry;
            // and a step through the gate matches that entry's first-order step
            const float threshold = static_cast<float>(gainOf(-71));
            const float* y = frame(*c, audio, envelope, 1.0f, threshold * r.envelopeOverThreshold);
            // From rest, a one-pole low-pass answers a unit step with 1 - pole in its first
            // sample, and the gate scales that by a fixed factor. For entry 0 this is about 0.1227
            // * 0.8929 = 0.1096.
            const double b0 = (1.0 - pole) * 0.8928571390558262;
            EXPECT_NEAR(y[0], b0, 1e-5) << r.entry;
            // This read-out runs opposite to the one of noisegate_1: it is 1 at an envelope of 0
            // and 0 at the threshold.
            EXPECT_NEAR(static_cast<double>(c->getParameter("fOutGateLin01")), 1.0 - r.envelopeOverThreshold, 1e-4);
        }
}

TEST(noiseGate, StepsAndCutOffsOutsideTheirRangesAreLimitedAndSwapped)
{
    // One step is raised to the minimum of two, and the frequencies are given in reverse order.
    // Entry 0 holding 1000 Hz shows that the lower one was moved to the bottom of the table.
    auto c = prepared("noisegate_lp", { { "iSteps", 1 }, { "fFreqLow", 15000.0 }, { "fFreqHigh", 1000.0 } });
    const auto& s = as<noisegate_lp<float>>(*c).steps;
    EXPECT_EQ(s.count, 2);
    EXPECT_NEAR(-std::log(s.entries[0][0]) * rate / (2 * M_PI), 1000.0, 1.0);
}

TEST(noiseGate, TheNineGateEnvelopeOutputCombinesTheFilteredControlAndItsRateOfChange)
{
    auto c = prepared("noisegate_nine", { { "fDiffComponent", 0.0 } });
    rig::source audio, control;
    audio.feed(*c, "In");
    control.feed(*c, "InControl");
    // 0.1 s is over 60 time constants of a 100 Hz low-pass (about 1.6 ms each), so the filter has
    // settled on 0.25.
    for (int i = 0; i < 4800; ++i)
        frame(*c, audio, control, 0.0f, 0.25f);
    // with no rate-of-change weight the output is the 100 Hz low-passed control
    EXPECT_NEAR(rig::out(*c, 1).value[0], 0.25f, 1e-4f);
}

TEST(limiter, ASine20dBAboveTheThresholdPeaksAbout0p2dBAboveIt)
{
    for (bool dbl : { false, true })
    {
        auto c = prepared("limiter", {}, dbl, 44100.0);
        dt::runner run(*c, "In", nullptr);
        const float level = static_cast<float>(gainOf(0.0));   // -20 dB threshold, 0 dB sine
        const auto y = run.run(dt::sine(44100, 441.0, 44100.0, level), true).left;
        // Measures from half a second on, to leave the initial attack out of the peak.
        const double peakDb = dB(dt::peak(y, 22050));
        // Accepts -19.95 to -19.65 dB, so a peak exactly at the threshold fails too: a small
        // overshoot is part of the expected behaviour.
        EXPECT_NEAR(peakDb, -20.0 + 0.2, 0.15);
        EXPECT_EQ(static_cast<int>(c->getParameter("iIsLimiting")), 1);
    }
}

TEST(limiter, DisabledOrWithoutAttackItPassesTheInput)
{
    // The element type is spelled out because a nested braced list in a range-for gives the
    // compiler nothing to deduce it from.
    for (const auto& values : { std::initializer_list<std::pair<const char*, juce::var>> { { "iEnable", 0 } },
                                std::initializer_list<std::pair<const char*, juce::var>> { { "fAttackHz", 0.0 } },
                                std::initializer_list<std::pair<const char*, juce::var>> { { "fAttackHz", -100.0 } } })
    {
        auto c = prepared("limiter", values);
        dt::runner run(*c, "In", nullptr);
        const auto x = dt::sine(4800, 300.0, rate, 0.9f);
        // Compares whole buffers exactly, so even a gain that differs from 1 by rounding would
        // fail.
        EXPECT_EQ(run.run(x, true).left, x);
    }
}

TEST(envelopeFollowers, AttackAndReleaseFollowTheirTimesScaledBySpeed)
{
    auto c = prepared("envelope_follower_3", { { "fSpeedCoeff", 2.0 } });
    auto& f = as<envelope_follower_3<float>>(*c);
    // The coefficients are half-lives: 0.5^(1 / 480) per sample halves the envelope in 480
    // samples, or 10 ms, and the release halves it in 9600 samples, or 200 ms. Both are the times
    // after the speed factor.
    EXPECT_FLOAT_EQ(f.attack, static_cast<float>(std::pow(0.5, 1000.0 / (10.0 * rate))));
    EXPECT_FLOAT_EQ(f.release, static_cast<float>(std::pow(0.5, 1.0 / (200.0 * 0.001 * rate))));
    // An attack of 0 would divide by zero in the exponent, so it is expected to act as 0.001 ms,
    // giving a coefficient of about 5e-7, which is practically instant.
    auto z = prepared("envelope_follower_3", { { "fAttackMs", 0.0 } });
    EXPECT_FLOAT_EQ(as<envelope_follower_3<float>>(*z).attack,
                    static_cast<float>(std::pow(0.5, 1000.0 / (0.001 * rate))));
}

TEST(envelopeFollowers, EachReadsOnlyTheLeftInputInMono)
{
    for (const char* type : { "envelope_follower", "envelope_follower2", "envelope_follower_3", "envelope_follower4" })
    {
        auto c = prepared(type, {});
        rig::source src;
        src.feed(*c, "In");
        const auto f = c->getProcessFunction(true);
        float peak = 0.0f;
        for (int i = 0; i < 4800; ++i)
        {
            // The left channel is silent while the right alternates at full rate, so any leak of
            // the right would raise the rectified output.
            src.set(0.0f, i % 2 ? 0.8f : -0.8f);
            peak = std::max(peak, std::fabs(rig::step(f, *c)[0]));
        }
        EXPECT_LT(peak, 1.0e-9f) << type;   // the cascade's guard offset at most
    }
}

TEST(envelopeFollowers, TheSecondAttacksAtOnceAndDecaysAfterItsDcBlocker)
{
    auto c = prepared("envelope_follower2", {});
    dt::runner run(*c, "In", nullptr);
    const auto y = run.run(dt::constant(static_cast<int>(rate), 0.5f), true).left;
    const double pole = std::exp(-2.0 * M_PI / rate);
    // The first sample of a step through a first-order high-pass is (1 + pole) / 2 of the input,
    // here about 0.49997 * 1, halved no further by any attack time.
    EXPECT_NEAR(y[0], 0.5 * (1.0 + pole) / 2.0, 1e-6);
    // the 1 Hz high-pass removes the constant with a time constant of 1/(2 pi) s
    EXPECT_LT(y[static_cast<std::size_t>(rate / 2)], 0.5f * std::exp(-M_PI) * 1.2f);
    // The runner keeps the circuit's state, so dropping to 0 is a step of -0.5 that the high-pass
    // turns into a new rectified burst. Four seconds are about 25 time constants, enough for it to
    // die away.
    const auto quiet = run.run(dt::constant(static_cast<int>(4 * rate), 0.0f), true).left;
    // the flush of the 1 Hz pole leaves a dead band of about -80 dB in single precision
    EXPECT_LT(quiet.back(), 2.0e-4f);
}

TEST(envelopeFollowers, TheFourthOrderFollowerSettlesAtTheMeanOfTheRectifiedSine)
{
    auto c = prepared("envelope_follower", {});
    dt::runner run(*c, "In", nullptr);
    const auto y = run.run(dt::sine(static_cast<int>(rate), 1000.0, rate, 1.0f), true).left;
    // The mean of a rectified sine of peak 1 is 2 / pi, about 0.637.
    EXPECT_NEAR(y.back(), 2.0 / M_PI, 0.01);
}

TEST(simplifiedOptoCompressors, WithoutDriveTheDarkCellPassesTheInputAtItsLastPointGainTimesTheOutputGain)
{
    // D(resistance_23) about 0.9888, times 4 dB
    for (const char* type : { "simplified_optical_compressor", "simplified_optical_compressor3" })
    {
        // Both controls at 0 keep the cell dark. The expected gain is then 0.9888 * exp(4 /
        // 8.656), about 1.57.
        auto c = prepared(type, { { "fThresholdLin01", 0.0 }, { "fAmountLin01", 0.0 } });
        dt::runner run(*c, "In", nullptr);
        const auto y = run.run(dt::constant(4800, 0.1f), true).left;
        if (juce::String(type).endsWith("3"))
            EXPECT_NEAR(y.back() / 0.1f, 0.9888 * gainOf(4.0), 0.02) << type;   // the shelf passes DC
        else
            EXPECT_NEAR(y.back() / 0.1f, 0.9888 * gainOf(4.0), 0.002) << type;
    }
}

TEST(simplifiedOptoCompressors, TheColourModelsMakeupFollowsTheDrive)
{
    auto c = prepared("simplified_optical_compressor2", {});
    EXPECT_NEAR(as<simplified_optical_compressor2<float>>(*c).model.driveFactor, std::exp((1.28 - 6.0) / 8.656), 1e-3);
}

TEST(simplifiedOptoCompressors, TheFlatStageWithADarkCellGainsAbout5p4)
{
    auto c = prepared("simplified_optical_compressor4", {});
    rig::source audio, control;
    audio.feed(*c, "InAudio");
    control.feed(*c, "InControl");
    const float* y = frame(*c, audio, control, 0.1f, 0.0f);
    // The dark cell counts as 10 megohms in parallel with 250 k, about 243.9 k, and the gain is 1
    // + 243.9 / 55 = 5.43. Light lowers the cell's resistance, which shrinks the second term.
    EXPECT_NEAR(y[0] / 0.1f, 1.0 + (250000.0 * 1e7 / (250000.0 + 1e7)) / 55000.0, 0.01);
    // a light on the cell lowers the gain towards 1
    for (int i = 0; i < 48000; ++i)
        y = frame(*c, audio, control, 0.1f, 100.0f);
    EXPECT_LT(y[0] / 0.1f, 2.0f);
}

TEST(simplifiedOptoCompressors, BothPrecisionsPlayIdenticallyAndCompressALoudSignal)
{
    for (const char* type :
         { "simplified_optical_compressor", "simplified_optical_compressor2", "simplified_optical_compressor3" })
    {
        auto f = prepared(type, { { "fThresholdLin01", 0.5 } }, false);
        auto d = prepared(type, { { "fThresholdLin01", 0.5 } }, true);
        dt::runner rf(*f, "In", nullptr), rd(*d, "In", nullptr);
        const auto quiet = dt::sine(24000, 440.0, rate, 0.01f);
        const auto loud = dt::sine(24000, 440.0, rate, 0.5f);
        const auto yq = rf.run(quiet);
        // Both runners must play quiet and then loud, as the loud passage starts from the state
        // the quiet one left. The samples must match exactly, not just closely.
        EXPECT_EQ(yq.left, rd.run(quiet).left) << type;
        const auto yl = rf.run(loud);
        EXPECT_EQ(yl.left, rd.run(loud).left) << type;
        // the loud sine comes out with less gain than the quiet one
        EXPECT_LT(dt::peak(yl.left, 12000) / 0.5f, dt::peak(yq.left, 12000) / 0.01f * 0.9f) << type;
    }
}

TEST(optoCell, TheDarkCellPassesAtTheLastPointsGainAndALitCellFallsToTheFirstPoints)
{
    for (bool dbl : { false, true })
    {
        auto c = prepared(
            "opto_compression_circuit",
            { { "POSITION_RPOT_GAIN_LEFT", 1.0 }, { "POSITION_RPOT_REDUCE_LEFT", 1.0 }, { "iIsCompressor_left", 0 } },
            dbl);
        rig::source audio, control;
        audio.feed(*c, "InAudio");
        control.feed(*c, "InControl");
        const float* y = frame(*c, audio, control, 0.5f, 0.0f);
        // gain pot at 1: the cell gain of the dark cell, about 0.9888
        EXPECT_NEAR(y[0] / 0.5f, 0.9888f, 2e-3f);
        for (int i = 0; i < 4800; ++i)
            frame(*c, audio, control, 0.5f, 1.0e6f);
        // Repeats the same drive once more to fetch the settled output, as the loop discards its
        // results.
        y = frame(*c, audio, control, 0.5f, 1.0e6f);
        EXPECT_NEAR(y[0] / 0.5f, 0.0130f, 1e-3f);
        // limit mode: the side chain takes the series gain
        EXPECT_NEAR(rig::out(*c, 1).value[0] / 0.5f, 0.1499f, 2e-3f);
    }
}

TEST(optoCell, ItsPartsAreDeclaredAsValueCodesAndTheGainPotSpansOneFiftyFirstToOne)
{
    auto c = prepared("opto_compression_circuit", {});
    const auto tree = c->getParameters();
    EXPECT_EQ(static_cast<juce::int64>(tree.getProperty("R1")), 267266);
    // This value code exceeds 32 bits, so it has to be read as a 64-bit integer.
    EXPECT_EQ(static_cast<juce::int64>(tree.getProperty("RPOT_GAIN_RIGHT")), 30065098754LL);
    auto& cell = as<opto_compression_circuit<float>>(*c);
    EXPECT_NEAR(cell.gainPot[0], 1.0f / 51.0f, 1e-6f);   // an unset position reads 0
    rig::change(*c, "POSITION_RPOT_GAIN_RIGHT", 1.0);
    // Index 1 is the right channel. The check after it makes sure that the left pot has not moved
    // along.
    EXPECT_NEAR(cell.gainPot[1], 1.0f, 1e-6f);
    EXPECT_NEAR(cell.gainPot[0], 1.0f / 51.0f, 1e-6f);
    // the name of a change is matched in any letter case
    c->getParameters().setProperty("POSITION_RPOT_REDUCE_LEFT", 1.0, nullptr);
    // Writing to the tree alone does not reach the cell: the reduction stays 0 until
    // parameterChanged is called, here with the name in lower case.
    EXPECT_EQ(cell.reduce[0], 0.0f);
    c->parameterChanged("position_rpot_reduce_left", 1.0);
    EXPECT_NEAR(cell.reduce[0], 1.0f, 1e-6f);
}
