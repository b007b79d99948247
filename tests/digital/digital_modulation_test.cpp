// What the chorus, delay, super pan, true bypass, wah and frequency modulator are for:
// their delays, gains, crossfades and filter settings against the numbers they are built on.
#include "common/digital/chorus_circuits.h"
#include "common/digital/dynamics_circuits.h"
#include "tests/digital/digital_test_support.h"
#include <gtest/gtest.h>
#include <complex>
#include <thread>

namespace
{
// The sample counts below come from this rate: 25 ms is 1200 samples and 0.1 s is 4800. The true
// bypass test is the one that also runs at another rate.
constexpr double rate = 48000.0;

template <class C>
C& as(II_circuit& c)
{
    // C has to name the precision the circuit was made with, since the float and double circuits
    // are separate types. That is why the wah test picks its cast by `dbl`.
    auto* p = dynamic_cast<C*>(&c);
    EXPECT_NE(p, nullptr);
    return *p;
}

std::unique_ptr<II_circuit> prepared(const char* type, std::initializer_list<std::pair<const char*, juce::var>> values,
                                     bool doublePrecision = false, double r = rate)
{
    // The values go into the tree before the circuit is made and prepared, so they count as
    // starting settings. A test that needs a glide or a crossfade changes the value afterwards
    // with rig::change.
    juce::ValueTree tree("circuit");
    for (const auto& [name, v] : values)
        tree.setProperty(name, v, nullptr);
    auto c = rig::make(type, doublePrecision, tree);
    rig::prepare(*c, r);
    return c;
}

// Magnitude in dB of an impulse response at f.
double responseDb(const std::vector<float>& h, double f, double r = rate)
{
    std::complex<double> s = 0.0;
    // One DFT sum at the single frequency f, with no division by the length. The response to a
    // unit impulse therefore reads directly as gain: an impulse that comes out unchanged gives 0
    // dB.
    for (std::size_t n = 0; n < h.size(); ++n)
        s += static_cast<double>(h[n]) * std::polar(1.0, -2.0 * M_PI * f * static_cast<double>(n) / r);
    return 20.0 * std::log10(std::abs(s));
}

std::vector<float> impulse(int n)
{
    auto v = dt::constant(n, 0.0f);
    v[0] = 1.0f;
    return v;
}

// The lag (in samples) at which y best matches x.
int bestLag(const std::vector<float>& x, const std::vector<float>& y, int maxLag, std::size_t from)
{
    int best = 0;
    double bestError = 1e300;
    // `from` must be at least maxLag, because the index i - lag is unsigned and would wrap below
    // zero. The strict comparison keeps the smallest lag when two match equally well.
    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double e = 0.0;
        for (std::size_t i = from; i < y.size(); ++i)
            e += std::pow(static_cast<double>(y[i]) - x[i - static_cast<std::size_t>(lag)], 2.0);
        if (e < bestError)
            bestError = e, best = lag;
    }
    return best;
}
}   // namespace

TEST(wahCircuit, ThePeakFollowsItsBreakpointTableAtHeelMiddleAndToe)
{
    struct row
    {
        double position, hz, db, q;
    };
    // The frequency is held to 0.2 percent of its own value, about 0.9 Hz at the heel and 12 Hz at
    // the toe, so one tolerance suits the whole range. Gain and q use fixed tolerances.
    const row rows[] = { { 0.0, 457.655, 24.174, 2.004 },
                         { 0.5, 603.071, 21.509, 2.004 },
                         { 0.99, 6000.451, 12.312, 0.514 } };
    for (bool dbl : { false, true })
        for (const auto& r : rows)
        {
            auto c = prepared("wah_circuit", { { "POT_POSITION", r.position } }, dbl);
            const auto& F2 = dbl ? as<wah_circuit<double>>(*c).F2.frequency : as<wah_circuit<float>>(*c).F2.frequency;
            EXPECT_NEAR(F2, r.hz, r.hz * 2e-3) << r.position;
            const double gain = dbl ? as<wah_circuit<double>>(*c).F2.gainDb : as<wah_circuit<float>>(*c).F2.gainDb;
            const double q = dbl ? as<wah_circuit<double>>(*c).F2.q : as<wah_circuit<float>>(*c).F2.q;
            EXPECT_NEAR(gain, r.db, 0.05) << r.position;
            EXPECT_NEAR(q, r.q, 0.01) << r.position;
            // and the chain's response peaks there: above its value an octave either side
            dt::runner run(*c, "In", nullptr);
            // 16384 samples are about a third of a second, far longer than a peak with a q near 2
            // at 458 Hz keeps ringing, so cutting the response there does not disturb the three
            // readings.
            const auto h = run.run(impulse(16384), true).left;
            const double atPeak = responseDb(h, r.hz);
            EXPECT_GT(atPeak, responseDb(h, r.hz / 2) + 3.0) << r.position;
            // The cap at 20000 Hz keeps the upper reading below half the rate, 24000 Hz. With the
            // present rows it does not act: an octave above 6000.451 Hz is about 12001 Hz.
            EXPECT_GT(atPeak, responseDb(h, std::min(r.hz * 2, 20000.0)) + 3.0) << r.position;
        }
}

TEST(wahCircuit, ThePedalCurveKeepsTheMiddleAndTheEndsWhereTheyAre)
{
    for (double curve : { 0.0, 0.5, 1.0 })
    {
        // The float form gets the wider tolerance because neighbouring floats near 0.5 lie up to
        // 6e-8 apart, so 1e-12 would demand an exact hit.
        EXPECT_NEAR(wah_circuit<float>::shapedPosition(0.5, curve), 0.5, 1e-7);
        EXPECT_NEAR(wah_circuit<double>::shapedPosition(0.0, curve), 0.0, 1e-12);
        EXPECT_NEAR(wah_circuit<double>::shapedPosition(1.0, curve), 1.0, 1e-12);
    }
    // a steeper curve moves a position off the middle further
    EXPECT_GT(wah_circuit<double>::shapedPosition(0.6, 1.0), wah_circuit<double>::shapedPosition(0.6, 0.0));
}

TEST(wahCircuit, APedalMoveGlidesOver25msAndEndsExactlyOnTheNewDesign)
{
    auto c = prepared("wah_circuit", {});
    auto& w = as<wah_circuit<float>>(*c);
    rig::change(*c, "POT_POSITION", 0.8);
    // 0.025 x 48000 = 1200 samples. The count is read before any sample has run, so the whole ramp
    // must still be ahead.
    const int n = static_cast<int>(0.025 * rate);
    EXPECT_EQ(w.F2.rampSamplesLeft, n);
    dt::runner run(*c, "In", nullptr);
    run.run(dt::constant(n - 1, 0.1f), true);
    // After 1199 of the 1200 samples the running coefficient must still differ from its target.
    // This fails if the glide ends early.
    EXPECT_NE(w.F2.rampCurrent[3], w.F2.nb0);
    run.run(dt::constant(1, 0.1f), true);
    // These are exact comparisons. The last step has to put the ramp on the target itself, since a
    // sum of 1200 rounded increments could miss it by a few bits.
    EXPECT_EQ(w.F2.rampCurrent[3], w.F2.nb0);
    EXPECT_EQ(w.F2.rampCurrent[6], w.F2.na1);
    EXPECT_EQ(w.F1.rampCurrent[0], w.F1.p);
}

TEST(trueBypass, AToggleCrossfadesIn50msWithEqualStepsAndTheAverageHalfway)
{
    for (double r : { 44100.0, 48000.0 })
    {
        auto c = prepared("true_bypass", {}, false, r);
        rig::source dry, wet;
        dry.feed(*c, "InDry");
        wet.feed(*c, "InEffect");
        // Dry and effect are set 1 apart and symmetric about zero. The output then shows the mix
        // directly: 0.5 is all effect, -0.5 is all dry and 0 is the even blend.
        dry.set(-0.5f, -0.5f);
        wet.set(0.5f, 0.5f);
        const auto f = c->getProcessFunction(false);
        f();
        EXPECT_FLOAT_EQ(rig::out(*c).value[0], 0.5f);   // the defaults play the effect
        rig::change(*c, "iTrueBypassToggle", 1);
        EXPECT_EQ(static_cast<int>(c->getParameters().getProperty("iMode")), 0);
        // 50 ms is 2205 samples at 44100 Hz and 2400 at 48000 Hz. An even fade moves by 1 / n = 20
        // / r per sample, which is the bound below with a little room for rounding.
        const int n = static_cast<int>(r / 20);
        const float allowed = static_cast<float>(20.0 / r) * 1.0f * 1.0001f;   // |effect - dry| = 1
        float previous = 0.5f;
        // The loop runs two samples past the fade, so the step bound also covers its end and the
        // last value is the settled one.
        for (int i = 1; i <= n + 2; ++i)
        {
            f();
            const float y = rig::out(*c).value[0];
            EXPECT_LE(std::fabs(y - previous), allowed) << i;
            previous = y;
            // For the odd count 2205, n / 2 is 1102 and an even fade stands at 0.5 - 1102 / 2205,
            // about 0.0002. The tolerance of 1e-3 covers that half step.
            if (i == n / 2)
            {
                EXPECT_NEAR(y, 0.0f, 1e-3f);
            }
        }
        EXPECT_FLOAT_EQ(previous, -0.5f);
    }
}

TEST(trueBypass, ModesOutsideTheRangeClampAndAToggleFromFiveStoresZero)
{
    auto c = prepared("true_bypass", { { "iMode", 5 } });
    EXPECT_FLOAT_EQ(as<true_bypass<float>>(*c).mix, 1.0f);
    rig::change(*c, "iTrueBypassToggle", 7);
    EXPECT_EQ(static_cast<int>(c->getParameters().getProperty("iMode")), 0);
    auto d = prepared("true_bypass", { { "iMode", -3 } });
    EXPECT_FLOAT_EQ(as<true_bypass<float>>(*d).mix, 0.0f);
    // Only the effect input is fed, and the default mode plays it, so a wet gain of 0 must leave
    // exactly 0 from an input of 0.7.
    auto silent = prepared("true_bypass", { { "fWetGain", 0.0 } });
    rig::source wet;
    wet.feed(*silent, "InEffect");
    wet.set(0.7f, 0.7f);
    EXPECT_EQ(rig::step(silent->getProcessFunction(true), *silent)[0], 0.0f);
}

TEST(delayCircuit, DelaysBySettledTimeLimitsToTheLineAndInverts)
{
    struct row
    {
        double allocateMs, currentMs;
        int invert;
        int expectedLag;   // D + 1 samples
    };
    // 1 ms is 48 samples, which gives a lag of 49. Settings of 0 and -5 ms both act as a delay of
    // one sample, lag 2. In the 1 ms line a request for 10 ms is held to 47 samples, lag 48.
    const row rows[] = { { 100, 0, 0, 2 }, { 100, -5, 0, 2 }, { 100, 1, 0, 49 }, { 1, 10, 0, 48 }, { 100, 1, 1, 49 } };
    for (const auto& r : rows)
    {
        auto c = prepared("delay_circuit", { { "fDelayLineAllocateMS", r.allocateMs },
                                             { "fDelayLineCurrentMS", r.currentMs },
                                             { "iPhaseInvert", r.invert } });
        dt::runner run(*c, "In", nullptr);
        // A period of 431 Hz is about 111 samples, longer than the largest lag searched (60). A
        // match one whole period away can't be mistaken for the delay.
        const auto x = dt::sine(4000, 431.0, rate);
        auto y = run.run(x, true).left;
        // The sign is undone before the search, because bestLag compares values and would not find
        // the true lag in an inverted copy.
        if (r.invert)
            for (auto& v : y)
                v = -v;
        // the glide from 0 at 0.15 samples per sample has ended by sample 400
        EXPECT_EQ(bestLag(x, y, 60, 600), r.expectedLag) << r.allocateMs << " " << r.currentMs;
        // The lag alone would accept a wrong level, so each settled sample is also compared with
        // the input it came from. The glide to 48 samples takes 48 / 0.15 = 320 samples, well
        // before 600.
        for (std::size_t i = 600; i < y.size(); ++i)
            ASSERT_NEAR(y[i], x[i - static_cast<std::size_t>(r.expectedLag)], 1e-6f) << i;
    }
}

TEST(chorusCircuit, DepthZeroIsAPlainDelayAtTheCentreAndSyncSetsTheBase)
{
    // depth 0: centre = 0.5 x L x (1 - A) with L = 100 ms
    auto c = prepared("chorus_circuit",
                      { { "fChorusDepth", 0.0 }, { "fDelayLineMS", 100.0 }, { "fSlewRateLimit", 1000.0 } });
    auto& ch = as<chorus_circuit<float>>(*c);
    EXPECT_NEAR(ch.centre, 0.5 * 4800 * 0.99, 1e-3);
    EXPECT_EQ(ch.amplitude, 0.0f);
    dt::runner run(*c, "In", nullptr);
    const auto x = dt::sine(8000, 300.0, rate);
    const auto y = run.run(x, true).left;
    const double d = 0.5 * 4800 * 0.99;   // 2376 samples: output is the input 2377 ago
    // The first index read is 4000 - 2377 = 1623, inside the input. The stride of 97 shares no
    // factor with the tone's period of 160 samples, so the checks fall on different phases of the
    // sine.
    for (std::size_t i = 4000; i < y.size(); i += 97)
        ASSERT_NEAR(y[i], x[i - 2377], 1e-4f) << i;
    EXPECT_NEAR(static_cast<double>(c->getParameter("fActualDelayCoeff")), d / 4800, 1e-6);

    // 120 bpm, row 10 (one beat): 500 ms base in a 1000 ms line
    auto s = prepared("chorus_circuit",
                      { { "fChorusDepth", 0.0 }, { "iSync", 1 }, { "iSyncIndex", 10 }, { "fTempo", 120.0 } });
    // 500 ms is 24000 samples, while the knob's depth would give 0.5 x 48000 x 0.99 = 23760. A
    // tolerance of one sample tells the two sources apart.
    EXPECT_NEAR(as<chorus_circuit<float>>(*s).centre, 0.5 * rate, 1.0);
    // row 17 has no period: the knob's depth stays
    auto z = prepared("chorus_circuit",
                      { { "fChorusDepth", 0.0 }, { "iSync", 1 }, { "iSyncIndex", 17 }, { "fTempo", 120.0 } });
    EXPECT_NEAR(as<chorus_circuit<float>>(*z).centre, 0.5 * rate * 0.99, 1.0);
}

TEST(chorusCircuit, TheSwingNeverReadsOutsideTheLineAndDepthChangesGlideOverATenthOfASecond)
{
    auto c = prepared("chorus_circuit", { { "fChorusAllowance", 0.5 },
                                          { "fChorusDepth", 1.0 },
                                          { "fDelayDepth", 1.0 },
                                          { "fDelayLineMS", 50.0 },
                                          { "fChorusRate", 1.0 },
                                          { "fSlewRateLimit", 100.0 } });
    auto& ch = as<chorus_circuit<float>>(*c);
    dt::runner run(*c, "In", nullptr);
    run.run(dt::sine(20000, 200.0, rate));
    // The bound is length - 1, the last index of the line. Allowance and depths are set high to
    // push the swing towards it.
    for (auto& l : ch.lines)
        EXPECT_LE(l.current, static_cast<float>(l.length - 1));
    rig::change(*c, "fChorusDepth", 0.0);
    // 0.1 s is 4800 samples. The count is read straight after the change, before a sample runs, so
    // it must be the full glide.
    EXPECT_EQ(ch.glideCount, static_cast<int>(0.1 * rate));
}

TEST(chorusCircuit, TheFourthTapSetsTheDepthFromTheMeanOfTheLastThreeIntervals)
{
    auto c = prepared("chorus_circuit", {});
    for (int tap = 0; tap < 4; ++tap)
    {
        // Four taps enclose three intervals, so the sleep comes before each tap but the first.
        // sleep_for may oversleep; the final tolerance of 0.02 allows the mean interval to be
        // about 20 ms off.
        if (tap > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        rig::change(*c, "iTapTempo", 1);
        if (tap < 3)
        {
            // The first three taps must leave the depth at 0.5, since fewer than three intervals
            // exist so far.
            EXPECT_EQ(static_cast<double>(c->getParameters().getProperty("fDelayDepth")), 0.5) << tap;
        }
        rig::change(*c, "iTapTempo", 0);
    }
    // 100 ms over (1 - 0.01) x 1000 ms
    EXPECT_NEAR(static_cast<double>(c->getParameters().getProperty("fDelayDepth")), 100.0 / 990.0, 0.02);
}

TEST(superPan, LevelHaasAndToneFavourTheSideTheyAreSetTo)
{
    auto centre = prepared("super_pan", {});
    auto& p = as<super_pan<float>>(*centre);
    // 8.656 x ln(0.5) is about -6 dB, the level of a side when the pan stands in the middle.
    EXPECT_NEAR(p.filters[0].outputGainDb, 8.656 * std::log(0.5), 1e-9);
    EXPECT_EQ(p.filters[1].frequency, 20000.0);

    auto right = prepared("super_pan", { { "fPanVolume", 1.0 } });
    dt::runner r(*right, "In", nullptr);
    const auto out = r.run(dt::sine(2000, 500.0, rate));
    EXPECT_EQ(dt::peak(out.left), 0.0f);
    EXPECT_GT(dt::peak(out.right), 0.1f);

    auto tone = prepared("super_pan", { { "fPanFilter", 1.0 } });
    EXPECT_NEAR(as<super_pan<float>>(*tone).filters[0].frequency, 500.0, 1e-9);
    EXPECT_EQ(as<super_pan<float>>(*tone).filters[1].frequency, 20000.0);
    // A negative setting lowers the right side instead. 10250 Hz lies halfway between 20000 and
    // 500, and 0.0625 is 0.5 to the fourth power, which fits a fourth-root knob law.
    auto toneRight = prepared("super_pan", { { "fPanFilter", -0.0625 } });
    EXPECT_NEAR(as<super_pan<float>>(*toneRight).filters[1].frequency, 10250.0, 1e-9);

    auto haas = prepared("super_pan", { { "fPanHaas", 1.0 } });
    EXPECT_EQ(as<super_pan<float>>(*haas).targets[0], static_cast<int>(0.03 * rate));
    EXPECT_EQ(as<super_pan<float>>(*haas).targets[1], 0);
    dt::runner h(*haas, "In", nullptr);
    // The target of 1440 samples (30 ms) is set at once, but the delay in use glides to it. 2.1 s
    // of silence gives it time to arrive.
    h.run(dt::constant(static_cast<int>(2.1 * rate), 0.0f));
    EXPECT_FLOAT_EQ(as<super_pan<float>>(*haas).lines[0].current, static_cast<float>(0.03 * rate));

    // the mono layout passes the input
    auto mono = prepared("super_pan", { { "fPanVolume", 1.0 }, { "iPhaseInvert", 1 } });
    rig::source src;
    src.feed(*mono, "In");
    // The two inputs differ, so a right output of 0.3 shows that it was taken from the left input.
    // Full pan and the inversion must have no effect here.
    src.set(0.3f, 0.9f);
    const float* y = rig::step(mono->getProcessFunction(true), *mono);
    EXPECT_EQ(y[0], 0.3f);
    EXPECT_EQ(y[1], 0.3f);
}

TEST(frequencyModulator, RingsAtItsFrequencyOrInTempoAndGlidesItsAmplitude)
{
    auto c = prepared("frequencymodulator", {});
    dt::runner run(*c, "In", nullptr);
    // A constant input of 1 makes the output the modulator itself, so its start phase and quarter
    // period can be read off directly.
    const auto y = run.run(dt::constant(static_cast<int>(rate), 1.0f), true).left;
    EXPECT_EQ(y[0], 0.0f);
    // 10 Hz: a quarter period is 1200 samples
    EXPECT_NEAR(y[1200], 1.0f, 1e-4f);

    struct row
    {
        int sync, index;
        double hz;
    };
    // At 120 bpm index 5 gives 8 Hz, a quarter of a beat, and index -3 still gives a rate, 64 Hz.
    // Sync value 2 leaves the modulator at its own 10 Hz, and index 17 stops it with a step of 0.
    const row rows[] = { { 1, 5, 8.0 }, { 1, -3, 64.0 }, { 2, 5, 10.0 }, { 1, 17, 0.0 } };
    for (const auto& r : rows)
    {
        auto s =
            prepared("frequencymodulator", { { "iSync", r.sync }, { "iSyncIndex", r.index }, { "fTempo", 120.0 } });
        rig::change(*s, "iSync", r.sync);
        // The constant 6.28318 has to be the one used here. With a full-precision 2 pi the 64 Hz
        // row would be off by about 7e-9, more than the 1e-9 allowed.
        EXPECT_NEAR(as<frequencymodulator<float>>(*s).phaseStep, r.hz * 6.28318 / rate, 1e-9)
            << r.sync << " " << r.index;
    }

    auto g = prepared("frequencymodulator", { { "fAmplitude", 0.0 } });
    auto& m = as<frequencymodulator<float>>(*g);
    rig::change(*g, "fAmplitude", 1.0);
    dt::runner rg(*g, "In", nullptr);
    // Half the way from 0 to 1 after 1200 samples means a glide of 2400 samples, 50 ms. The run of
    // 2400 further down is therefore a complete glide, and it must end on exactly 0.
    rg.run(dt::constant(1200, 1.0f));
    EXPECT_NEAR(m.amplitude.current, 0.5f, 1e-3f);
    rig::change(*g, "fAmplitude", 0.0);   // retargets from the value reached
    EXPECT_NEAR(m.amplitude.current, 0.5f, 1e-3f);
    rg.run(dt::constant(2400, 1.0f));
    EXPECT_EQ(m.amplitude.current, 0.0f);
}
