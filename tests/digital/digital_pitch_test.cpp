// The phase-vocoder pitch shifter: the pitch it plays, its frame, hop and rate factor.
#include "common/digital/stft_pitchshifter.h"
#include "tests/support/avx_copies.h"
#include "tests/digital/digital_test_support.h"
#include "tests/support/guitar_signal.h"
#include <gtest/gtest.h>

namespace
{
std::unique_ptr<II_circuit> prepared(std::initializer_list<std::pair<const char*, juce::var>> values, double rate,
                                     bool doublePrecision = false)
{
    // Settings are stored before prepare, so frame, hop and rate factor are worked out from them
    // at once. A list value keeps its type: 1.5 arrives as a double and 2 as an int, which matters
    // for the pitch factor.
    juce::ValueTree tree("circuit");
    for (const auto& [name, v] : values)
        tree.setProperty(name, v, nullptr);
    auto c = rig::make("stft_pitchshifter", doublePrecision, tree);
    rig::prepare(*c, rate);
    return c;
}

template <typename T>
stft_pitchshifter<T>& as(II_circuit& c)
{
    // The cast opens the circuit's engine and rateFactor to the tests. T must match the precision
    // given to `prepared`, whose default is float.
    auto* p = dynamic_cast<stft_pitchshifter<T>*>(&c);
    EXPECT_NE(p, nullptr);
    return *p;
}

// Frequency from the upward zero crossings (interpolated) of the second half of y.
double measuredHz(const std::vector<float>& y, double rate)
{
    std::vector<double> crossings;
    // The first half is skipped so the start of the output does not count. A crossing needs a
    // value at or below 0 followed by one above it, so a sample of exactly 0 is not counted twice.
    // With -0.1 at i and 0.3 at i + 1 the crossing lies at i + 0.25.
    for (std::size_t i = y.size() / 2; i + 1 < y.size(); ++i)
        if (y[i] <= 0.0f && y[i + 1] > 0.0f)
            crossings.push_back(static_cast<double>(i) + y[i] / (y[i] - y[i + 1]));
    // One crossing has no period to measure. The 0 returned for a silent output becomes minus
    // infinity in `cents`, which fails the tolerance checks.
    if (crossings.size() < 2)
        return 0.0;
    // n crossings enclose n - 1 periods. Averaging over the whole span makes the error in placing
    // a single crossing count for little.
    return (crossings.size() - 1) / ((crossings.back() - crossings.front()) / rate);
}

double cents(double f, double reference)
{
    // 1200 cents make an octave, so the measure is the same at any pitch. The 5 cents allowed are
    // about 0.3 percent, or 1.3 Hz at 440 Hz.
    return 1200.0 * std::log2(f / reference);
}
}   // namespace

TEST(stftPitchShifter, MovesA440HzSineByItsFactorWithin5Cents)
{
    for (bool dbl : { false, true })
        for (double rate : { 44100.0, 48000.0 })
            for (double factor : { 0.5, 1.5, 2.0 })
            {
                auto c = prepared({ { "fPitchFactor", factor } }, rate, dbl);
                dt::runner run(*c, "In", nullptr);
                // Two seconds are played and measuredHz uses the last one, which leaves the first
                // second for the shifter to fill its frames and settle.
                const auto y = run.run(dt::sine(static_cast<int>(2 * rate), 440.0, rate, 0.25f), true).left;
                EXPECT_NEAR(cents(measuredHz(y, rate), 440.0 * factor), 0.0, 5.0)
                    << factor << " at " << rate << (dbl ? " double" : " float");
            }
}

TEST(stftPitchShifter, APitchChangeWhilePlayingAppliesFromTheNextFrame)
{
    auto c = prepared({}, 48000.0);
    dt::runner run(*c, "In", nullptr);
    // One second at the starting pitch fills the frames, so the change really arrives while the
    // engine is running.
    run.run(dt::sine(48000, 440.0, 48000.0, 0.25f), true);
    rig::change(*c, "fPitchFactor", 1.5);
    // Two seconds follow the change and the last one is measured. Frames that still hold the old
    // pitch are over by then, and 440 x 1.5 = 660 Hz must remain.
    const auto y = run.run(dt::sine(96000, 440.0, 48000.0, 0.25f), true).left;
    EXPECT_NEAR(cents(measuredHz(y, 48000.0), 660.0), 0.0, 5.0);
    // an integer value is not a pitch factor
    rig::change(*c, "fPitchFactor", 2);
    EXPECT_FLOAT_EQ(as<float>(*c).engine.pitchFactor, 1.5f);
}

TEST(stftPitchShifter, TheRateFactorFollowsTheTargetRate)
{
    struct row
    {
        double rate;
        int target, factor, frame;
    };
    // The factor is rate / target rounded down: 48000 / 14700 = 3.27 gives 3, and 22050 / 14700 =
    // 1.5 gives 1. A target of 0 or less means no reduction. The frames fit 1024 divided by the
    // factor and rounded up to a power of two: 341.3 gives 512 and 170.7 gives 256.
    const row rows[] = { { 44100, 14700, 3, 512 }, { 48000, 14700, 3, 512 },  { 96000, 14700, 6, 256 },
                         { 88200, 14700, 6, 256 }, { 22050, 14700, 1, 1024 }, { 48000, 0, 1, 1024 },
                         { 48000, -5, 1, 1024 },   { 48000, 24000, 2, 512 } };
    for (const auto& r : rows)
    {
        auto c = prepared({ { "iTargetMaxSampleRate", r.target } }, r.rate);
        EXPECT_EQ(as<float>(*c).rateFactor, r.factor) << r.rate << " " << r.target;
        EXPECT_EQ(as<float>(*c).engine.N, r.frame) << r.rate << " " << r.target;
    }
}

TEST(stftPitchShifter, FrameAndHopComeFromTheNominalLengthAndOversampling)
{
    struct row
    {
        int nominal;
        double oversampling;
        int frame, hop;
    };
    // The nominal length goes up to a power of two and stays between 4 and 65536. The hop is the
    // frame over the oversampling, rounded down but at least 1: 1024 / 3 gives 341, and 4 / 8
    // gives 1. Oversampling counts as at least 1 and at most 10, so 0.2 gives a hop of 1024 and 40
    // gives 102.
    const row rows[] = { { 1000, 8, 1024, 128 },
                         { 3, 8, 4, 1 },
                         { 0, 8, 4, 1 },
                         { -7, 8, 4, 1 },
                         { 100000, 8, 65536, 8192 },
                         { 1024, 3, 1024, 341 },
                         { 1024, 0.2, 1024, 1024 },
                         { 1024, 40, 1024, 102 } };
    for (const auto& r : rows)
    {
        // A target equal to the circuit's rate keeps the rate factor at 1, so the frame is not
        // shortened and the rows show the effect of the two nominal values alone.
        auto c = prepared({ { "iNominalFFTlength", r.nominal },
                            { "fNominalOversampling", r.oversampling },
                            { "iTargetMaxSampleRate", 48000 } },
                          48000.0);
        const auto& e = as<float>(*c).engine;
        EXPECT_EQ(e.N, r.frame) << r.nominal;
        EXPECT_EQ(e.hop, r.hop) << r.nominal << " " << r.oversampling;
        // For a frame of 1024 and a hop of 128 the latency is 896 samples. It drops to 0 when the
        // hop is as long as the frame, as in the row with oversampling 0.2.
        EXPECT_EQ(e.latency, r.frame - r.hop);
        EXPECT_EQ(as<float>(*c).getLatencyInEngineSamples(), r.frame - r.hop);
    }
}

TEST(stftPitchShifter, AtFactorOneASteadySineComesOutAboutThreeTimesAsLoud)
{
    // Envelope matching is off and the rate is not reduced, so the ratio shows the gain of the
    // engine itself. With matching on, the output level would also depend on the input's envelope.
    auto c = prepared({ { "iTargetMaxSampleRate", 48000 }, { "iEnvelopeMatching", 0 } }, 48000.0);
    dt::runner run(*c, "In", nullptr);
    const auto y = run.run(dt::sine(24000, 1000.0, 48000.0, 0.1f), true).left;
    // The peak is taken from sample 12000 on, after a quarter of a second, so the build-up of the
    // first frames does not enter the ratio.
    EXPECT_NEAR(dt::peak(y, 12000) / 0.1f, 3.0f, 0.3f);
}

TEST(stftPitchShifter, EnvelopeMatchingNeverLowersTheOutputAndKeepsSilenceSilent)
{
    auto off = prepared({ { "iEnvelopeMatching", 0 }, { "fPitchFactor", 0.5 } }, 48000.0);
    auto on = prepared({ { "iEnvelopeMatching", 1 }, { "fPitchFactor", 0.5 } }, 48000.0);
    // Both circuits get the same pluck and the same pitch factor and differ in the matching switch
    // alone, so their outputs can be compared sample by sample.
    dt::runner ro(*off, "In", nullptr), rn(*on, "In", nullptr);
    const auto x = dt::pluck(48000, 48000.0);
    const auto a = ro.run(x, true).left;
    const auto b = rn.run(x, true).left;
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_GE(std::fabs(b[i]) + 1e-7f, std::fabs(a[i])) << i;
    // silence leaves only the rate filter's guard residue
    EXPECT_LT(dt::peak(rn.run(dt::constant(48000, 0.0f), true).left, 24000), 1.0e-20f);
}

TEST(integerRateBlock, RampsFromTheHeldValueToTheNewOneInEqualSteps)
{
    // the values that enter the low-pass per kernel step are (P + D) / 2, D, D
    integerRateBlock<double, 3> b;
    auto kernel = [](double x) { return x; };
    // With N = 3 the kernel runs once in three calls, on the mean of the three inputs. The
    // identity kernel hands that mean on, so the held result is 3 and the earlier one is still the
    // starting 0.
    b.process(3.0, kernel);
    b.process(3.0, kernel);
    b.process(3.0, kernel);   // mean 3 of the last three: D = 3, P = 0
    EXPECT_DOUBLE_EQ(b.held, 3.0);
    // the next samples to enter are (P + D) / 2, then D (held for the third)
    EXPECT_DOUBLE_EQ(b.v[0], 1.5);
    // With P = 0 and D = 3 the ramp takes its one middle value, 1.5, and then stays at 3. A plain
    // hold would have put 3 in the first place too.
    EXPECT_DOUBLE_EQ(b.v[1], 3.0);
    EXPECT_DOUBLE_EQ(b.v[2], 3.0);
}

namespace
{
// Does the same as `prepared` above, but for a circuit type given by name, since the tests from
// here on cover other circuits.
std::unique_ptr<II_circuit> preparedType(const char* type,
                                         std::initializer_list<std::pair<const char*, juce::var>> values, double rate,
                                         bool doublePrecision = false)
{
    juce::ValueTree tree("circuit");
    for (const auto& [name, v] : values)
        tree.setProperty(name, v, nullptr);
    auto c = rig::make(type, doublePrecision, tree);
    rig::prepare(*c, rate);
    return c;
}
}   // namespace

TEST(antiAliasing, FiltersOnlyWhenEnabledAndTheCutOffIsBelow0p4OfTheRate)
{
    struct row
    {
        double rate;
        int enable;
        double cutoff;
        bool filters;
    };
    // The limits are 17640 Hz at 44100, 38400 at 96000, 35280 at 88200 and 19200 at 48000. A
    // cut-off of 20000 is therefore too high for the first row and fine for the second. The enable
    // value must be exactly 1: a 2 leaves the filter off.
    const row rows[] = { { 44100, 1, 20000, false }, { 96000, 1, 20000, true },  { 96000, 0, 20000, false },
                         { 96000, 2, 20000, false }, { 88200, 1, 50000, false }, { 48000, 1, 1000, true } };
    for (bool dbl : { false, true })
        for (const auto& r : rows)
        {
            auto c = preparedType("anti_aliasing", { { "iExternalEnable", r.enable }, { "fCutoffHz", r.cutoff } },
                                  r.rate, dbl);
            dt::runner run(*c, "In", nullptr);
            // The tone lies at 0.45 of the rate, above the 0.4 limit and so above the cut-off in
            // each row that filters. One signal serves both outcomes: it nearly vanishes or comes
            // through unchanged.
            const auto high = dt::sine(8192, 0.45 * r.rate, r.rate, 0.5f);
            const auto out = run.run(high);
            if (r.filters)
                EXPECT_LT(dt::peak(out.left, 4096), 0.01f) << r.rate << " " << r.enable << " " << r.cutoff;
            else
            {
                // Pass-through is checked for equality, not closeness: a disabled filter must not
                // alter a single bit.
                EXPECT_EQ(out.left, high) << r.rate << " " << r.enable << " " << r.cutoff;
                for (std::size_t i = 0; i < high.size(); ++i)
                    ASSERT_EQ(out.right[i], -0.5f * high[i]);   // the right input passes too
            }
        }
}

TEST(antiAliasing, OrderAndCutOffAreLimitedAndNamesMatchInAnyCase)
{
    // 1000 Hz counts as 5000: a 3 kHz tone passes
    auto c =
        preparedType("anti_aliasing", { { "iExternalEnable", 1 }, { "fCutoffHz", 1000.0 }, { "iOrder", 0 } }, 48000.0);
    dt::runner run(*c, "In", nullptr);
    // A peak above 0.4 from an input of 0.5 is a loss of less than 2 dB, which a cut-off really at
    // 1000 Hz would not allow at 3 kHz. The stored order of 0 must still give a working filter.
    EXPECT_GT(dt::peak(run.run(dt::sine(8192, 3000.0, 48000.0, 0.5f), true).left, 4096), 0.4f);
    c->getParameters().setProperty("fCutoffHz", 20000.0, nullptr);
    c->getParameters().setProperty("iExternalEnable", 0, nullptr);
    // The switch was turned off in the tree only, and the one notification sent names the cut-off
    // in capitals. `enabled` can become false only if the name is matched without regard to case
    // and the settings are read again from the tree.
    c->parameterChanged("FCUTOFFHZ", 20000.0);
    EXPECT_FALSE(dynamic_cast<anti_aliasing<float>&>(*c).enabled);
}

// The filter over a stretch (the module runs it so between the circuits around it) gives the
// per-sample function's values, sample for sample: steady, across the crossfades of a moved
// cut-off and of a switch to pass-through and back, in mono and stereo, float and double, in the
// plain and the AVX copies, for three sections and for six (the run of six laid out beforehand,
// of an even order and an odd one); the stretches lie about the run's chunk of 128 and its
// four-sample conversions, and below the six sections' shortest pass.
TEST(antiAliasing, AStretchGivesTheValuesOfOneCallPerSample)
{
    // The nine lengths add up to 751 samples and repeat. Nine stretches also separate two changes,
    // so a change falls each time before the stretch of 5 samples and its crossfade runs on across
    // the following lengths.
    const int stretches[] = { 64, 1, 37, 256, 5, 128, 2, 131, 127 };
    // before stretch k: the change made on both
    const std::pair<const char*, double> changes[] = { { "fCutoffHz", 20000.0 },
                                                       { "fCutoffHz", 9000.0 },
                                                       { "iExternalEnable", 0.0 },
                                                       { "iExternalEnable", 1.0 },
                                                       { "fCutoffHz", 15000.0 } };
    const auto x = pluckedGuitarSignal(1.0, 0.1, 96000.0);
    forEachAvxCopy([&](bool avx) {
        for (int order : { 6, 12, 11 })
            for (bool dbl : { false, true })
                for (bool mono : { true, false })
                {
                    SCOPED_TRACE(juce::String(avx ? "AVX copy, " : "plain copy, ") + (dbl ? "double" : "float")
                                 + (mono ? " mono" : " stereo") + ", order " + juce::String(order));
                    // Two circuits with equal settings are needed because each keeps its own
                    // filter state. Both receive the same samples and the same changes, one by
                    // stretches and one by single calls.
                    auto byStretch = preparedType(
                        "anti_aliasing", { { "iExternalEnable", 1 }, { "fCutoffHz", 12000.0 }, { "iOrder", order } },
                        96000.0, dbl);
                    auto bySample = preparedType(
                        "anti_aliasing", { { "iExternalEnable", 1 }, { "fCutoffHz", 12000.0 }, { "iOrder", order } },
                        96000.0, dbl);
                    rig::source stretchIn, sampleIn;
                    stretchIn.feed(*byStretch, "In");
                    sampleIn.feed(*bySample, "In");
                    size_t at = 0;
                    // The loop stops while a whole stretch of the greatest length, 256, still
                    // fits, so the reads from x stay within its end.
                    for (int k = 0; at + 256 < x.size(); ++k)
                    {
                        // k / 9 picks the change, so the five changes take turns and repeat after
                        // 45 stretches. Both circuits get each one at the same sample.
                        if (k % 9 == 4)
                            for (auto* c : { byStretch.get(), bySample.get() })
                                rig::change(*c, changes[(k / 9) % std::size(changes)].first,
                                            changes[(k / 9) % std::size(changes)].second);
                        const int n = stretches[k % std::size(stretches)];
                        // The function is fetched again for each stretch, after a possible change,
                        // since a change may call for a different one.
                        const auto step = bySample->getProcessFunction(mono);
                        std::vector<float> l((size_t) n), r((size_t) n), wantL((size_t) n), wantR((size_t) n);
                        for (int i = 0; i < n; ++i)
                        {
                            l[(size_t) i] = x[at + (size_t) i];
                            r[(size_t) i] = -0.5f * x[at + (size_t) i];
                            // In mono the left sample goes to both inputs. The stretch call gets a
                            // null right pointer instead, so l is the one buffer compared.
                            sampleIn.set(l[(size_t) i], mono ? l[(size_t) i] : r[(size_t) i]);
                            step();
                            wantL[(size_t) i] = bySample->getOutputPin(0)->value[0];
                            wantR[(size_t) i] = bySample->getOutputPin(0)->value[1];
                        }
                        // The stretch is filtered in place and overwrites l and r. The per-sample
                        // loop must therefore run first, while they still hold the input.
                        byStretch->getBlockFunction(mono)(l.data(), mono ? nullptr : r.data(), n);
                        for (int i = 0; i < n; ++i)
                        {
                            ASSERT_EQ(l[(size_t) i], wantL[(size_t) i]) << "at " << at + (size_t) i;
                            if (! mono)
                            {
                                ASSERT_EQ(r[(size_t) i], wantR[(size_t) i]) << "at " << at + (size_t) i;
                            }
                        }
                        // The output pin must end on the stretch's last value, as it does after
                        // single calls, so a reader of the pin sees the same in both cases.
                        EXPECT_EQ(byStretch->getOutputPin(0)->value[0], bySample->getOutputPin(0)->value[0]);
                        if (! mono)
                        {
                            EXPECT_EQ(byStretch->getOutputPin(0)->value[1], bySample->getOutputPin(0)->value[1]);
                        }
                        at += (size_t) n;
                    }
                }
    });
}

namespace
{
// A control of the filter moved while a plucked string plays in blocks of 64: `valueAt(n)`
// is sent before the block that starts at sample n of the take (after a second of
// settling). Gives the energy above 12 kHz of both outputs over the take.
struct movedControl
{
    const char* name;
    double low, high;
    bool stepsOnly;   // a switch: stepped, not glided
};

template <typename F>
double energyAbove12kHz(const movedControl& control, bool doublePrecision, bool mono, F&& valueAt)
{
    constexpr double rate = 48000.0;
    constexpr int block = 64, settle = (int) rate;
    const auto x = pluckedGuitarSignal(3.0, 0.1, rate);   // -20 dBFS RMS
    juce::ValueTree tree("circuit");
    tree.setProperty("iExternalEnable", 1, nullptr);
    tree.setProperty("fCutoffHz", 5000.0, nullptr);
    // The control's first value is stored before prepare and held through the settling second, so
    // the take starts without a jump. When the control is the cut-off, this replaces the 5000
    // stored just above.
    double last = valueAt(0);
    tree.setProperty(control.name, last, nullptr);
    auto c = rig::make("anti_aliasing", doublePrecision, tree);
    rig::prepare(*c, rate);
    rig::source in;
    in.feed(*c, "In");
    // fourth-order Butterworth high-pass at 12 kHz: two sections per output
    const double w = 2.0 * M_PI * 12000.0 / rate, cw = std::cos(w);
    // Each output and each section has its own pair of states in z. Sharing them would mix the two
    // channels and spoil the measured energy.
    double b[2][3], a[2][3], z[2][2][2] {};
    for (int s = 0; s < 2; ++s)
    {
        // The two numbers are the q values of the sections of a fourth-order Butterworth filter.
        // Dividing the coefficients by a0 here saves the division in the sample loop.
        const double alpha = std::sin(w) / (2.0 * (s == 0 ? 0.54119610 : 1.30656296)), a0 = 1.0 + alpha;
        b[s][0] = b[s][2] = (1.0 + cw) / 2.0 / a0;
        b[s][1] = -(1.0 + cw) / a0;
        a[s][1] = -2.0 * cw / a0;
        a[s][2] = (1.0 - alpha) / a0;
    }
    double energy = 0.0;
    processFunction f;
    for (int n = 0; n < (int) x.size(); ++n)
    {
        if (n % block == 0)
        {
            // valueAt is asked once per block of 64 samples, so a glide reaches the filter as
            // small steps. Until the settling second is over the first value is kept.
            const double v = n >= settle ? valueAt(n - settle) : last;
            if (v != last)
            {
                // The tree is written before the notification, because the circuit reads its
                // settings from there. A value that has not moved is not sent, so a held take runs
                // without any change at all.
                c->getParameters().setProperty(control.name, v, nullptr);
                c->parameterChanged(control.name, v);
            }
            last = v;
            // The function is fetched after the change and kept for the block, so a switch to
            // pass-through takes effect at a block's start.
            f = c->getProcessFunction(mono);
        }
        in.set(x[(size_t) n], x[(size_t) n]);
        f();
        for (int ch = 0; ch < 2; ++ch)
        {
            double y = c->getOutputPin(0)->value[ch];
            for (int s = 0; s < 2; ++s)
            {
                const double o = b[s][0] * y + z[ch][s][0];
                // The order of these two lines matters: the first state takes in the old value of
                // the second, which the next line overwrites.
                z[ch][s][0] = b[s][1] * y - a[s][1] * o + z[ch][s][1];
                z[ch][s][1] = b[s][2] * y - a[s][2] * o;
                y = o;
            }
            // The high-pass runs during the settling second as well but is not counted there, so
            // neither its own start nor that of the circuit adds energy.
            if (n >= settle)
                energy += y * y;
        }
    }
    return energy;
}
}   // namespace

// The cut-off glided over 2 s, over 50 ms and stepped every 100 ms, across redesigns and
// across 0.4 of the rate (pass-through), and the switch stepped: no buzz, i.e. no more than
// 10 dB over the held takes' energy above 12 kHz (or over -100 dBFS RMS where they have none).
TEST(antiAliasing, AMovingCutOffOrSwitchAddsNoBuzzAbove12kHz)
{
    // The take is 2 s, what is left of the 3 s signal after settling. The other lengths are 0.5 s
    // per pluck, 50 ms for the fast glide and 100 ms for a step.
    constexpr int take = 2 * 48000, pluck = 24000, fast = 2400, step = 4800;
    // 0.4 of 48000 is 19200 Hz. The first row stays below it and is redesigned throughout, while
    // the second ends at 20000 and so passes into pass-through and back.
    const movedControl controls[] = { { "fCutoffHz", 5000, 19000, false },
                                      { "fCutoffHz", 5000, 20000, false },
                                      { "iExternalEnable", 0, 1, true } };
    for (const auto& k : controls)
        for (const auto& [dbl, mono] : { std::pair { false, false }, std::pair { true, true } })
        {
            const auto along = [&](double t) { return k.low + (k.high - k.low) * std::clamp(t, 0.0, 1.0); };
            // The floor is a mean square of 1e-10 (-100 dBFS) over two outputs and 96000 samples,
            // 1.92e-5 in all. Without it, a held take with next to no high energy would make any
            // tiny residue look like a large rise.
            double held = 1e-10 * 2.0 * take;
            // The loudest of the held takes is the reference: both ends and the middle, 12000 Hz
            // in the first row. A switch has no middle, so its low value is simply taken again.
            for (const double v : { k.low, k.high, k.stepsOnly ? k.low : along(0.5) })
                held = std::max(held, energyAbove12kHz(k, dbl, mono, [v](int) { return v; }));
            // The take opens on the high value and changes every 4800 samples, which makes 19
            // jumps in 2 s.
            const auto stepped = [&](int n) { return (n / step) % 2 == 0 ? k.high : k.low; };
            std::vector<std::pair<const char*, double>> moved = { { "stepped every 100 ms",
                                                                    energyAbove12kHz(k, dbl, mono, stepped) } };
            if (! k.stepsOnly)
            {
                moved.push_back({ "glided over 2 s",
                                  energyAbove12kHz(k, dbl, mono, [&](int n) { return along((double) n / take); }) });
                // up over 50 ms at each pluck's start, down over 50 ms half way through it
                moved.push_back({ "glided over 50 ms", energyAbove12kHz(k, dbl, mono, [&](int n) {
                                      const int at = n % pluck;
                                      // In each 24000-sample pluck the value climbs for 2400
                                      // samples, holds at the high end up to 12000, falls until
                                      // 14400 and then stays low. The clamp in `along` does the
                                      // holding.
                                      return at < pluck / 2 ? along((double) at / fast)
                                                            : along(1.0 - (double) (at - pluck / 2) / fast);
                                  }) });
            }
            // 10 dB is ten times the energy of the loudest held take. A click at each step or
            // block would add broadband energy above 12 kHz and show up here.
            for (const auto& [how, energy] : moved)
                EXPECT_LT(10.0 * std::log10(energy / held), 10.0)
                    << k.name << " " << k.low << ".." << k.high << " " << how << (dbl ? ", double" : ", float")
                    << (mono ? ", mono" : ", stereo") << ": " << 10.0 * std::log10(energy / held)
                    << " dB over the held takes";
        }
}

TEST(envelopeMatcher, ImposesTheSideChainsEnvelopeOnTheAudio)
{
    for (const char* type : { "envelopematcher", "envelopematcher_stereo" })
        for (bool dbl : { false, true })
        {
            // Each case below gets a new circuit, so no level remembered from an earlier signal
            // can affect its result.
            const auto x = dt::pluck(9600, 48000.0);
            auto same = preparedType(type, {}, 48000.0, dbl);
            dt::runner r1(*same, "In", "InSideChain");
            // With the input as its own side chain the gain has to be exactly 1, so the output is
            // compared bit for bit.
            EXPECT_EQ(r1.run(x, false, 64, 0, &x).left, x) << type;

            std::vector<float> twice(x.size());
            for (std::size_t i = 0; i < x.size(); ++i)
                twice[i] = 2.0f * x[i];
            auto doubled = preparedType(type, {}, 48000.0, dbl);
            dt::runner r2(*doubled, "In", "InSideChain");
            // The side chain is the input at twice the level, so the output must follow it from
            // the first sample on, with no settling time allowed.
            const auto y = r2.run(x, true, 64, 0, &twice).left;
            for (std::size_t i = 0; i < x.size(); ++i)
                ASSERT_FLOAT_EQ(y[i], twice[i]) << type << " " << i;

            // the first sample: the sign of the input, the size of the side chain; silence stays silent
            auto first = preparedType(type, {}, 48000.0, dbl);
            rig::source in, side;
            in.feed(*first, "In");
            side.feed(*first, "InSideChain");
            // The left input is negative and the side chain positive, which separates sign from
            // size: -0.2 with 0.7 gives -0.7. The right input is 0, and a side chain of 0.9 must
            // not make it sound.
            in.set(-0.2f, 0.0f);
            side.set(0.7f, 0.9f);
            const float* out = rig::step(first->getProcessFunction(false), *first);
            EXPECT_FLOAT_EQ(out[0], -0.7f);
            EXPECT_EQ(out[1], 0.0f);
        }
}
