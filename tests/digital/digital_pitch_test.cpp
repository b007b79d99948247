// The phase-vocoder pitch shifter: the pitch it plays, its frame, hop and rate factor.
#include "common/digital/stft_pitchshifter.h"
#include "tests/digital/digital_test_support.h"
#include <gtest/gtest.h>

namespace
{
std::unique_ptr<II_circuit> prepared(std::initializer_list<std::pair<const char*, juce::var>> values, double rate,
                                     bool doublePrecision = false)
{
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
    auto* p = dynamic_cast<stft_pitchshifter<T>*>(&c);
    EXPECT_NE(p, nullptr);
    return *p;
}

// Frequency from the upward zero crossings (interpolated) of the second half of y.
double measuredHz(const std::vector<float>& y, double rate)
{
    std::vector<double> crossings;
    for (std::size_t i = y.size() / 2; i + 1 < y.size(); ++i)
        if (y[i] <= 0.0f && y[i + 1] > 0.0f)
            crossings.push_back(static_cast<double>(i) + y[i] / (y[i] - y[i + 1]));
    if (crossings.size() < 2)
        return 0.0;
    return (crossings.size() - 1) / ((crossings.back() - crossings.front()) / rate);
}

double cents(double f, double reference)
{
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
                const auto y = run.run(dt::sine(static_cast<int>(2 * rate), 440.0, rate, 0.25f), true).left;
                EXPECT_NEAR(cents(measuredHz(y, rate), 440.0 * factor), 0.0, 5.0)
                    << factor << " at " << rate << (dbl ? " double" : " float");
            }
}

TEST(stftPitchShifter, APitchChangeWhilePlayingAppliesFromTheNextFrame)
{
    auto c = prepared({}, 48000.0);
    dt::runner run(*c, "In", nullptr);
    run.run(dt::sine(48000, 440.0, 48000.0, 0.25f), true);
    rig::change(*c, "fPitchFactor", 1.5);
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
        auto c = prepared({ { "iNominalFFTlength", r.nominal },
                            { "fNominalOversampling", r.oversampling },
                            { "iTargetMaxSampleRate", 48000 } },
                          48000.0);
        const auto& e = as<float>(*c).engine;
        EXPECT_EQ(e.N, r.frame) << r.nominal;
        EXPECT_EQ(e.hop, r.hop) << r.nominal << " " << r.oversampling;
        EXPECT_EQ(e.latency, r.frame - r.hop);
        EXPECT_EQ(as<float>(*c).getLatencyInEngineSamples(), r.frame - r.hop);
    }
}

TEST(stftPitchShifter, AtFactorOneASteadySineComesOutAboutThreeTimesAsLoud)
{
    auto c = prepared({ { "iTargetMaxSampleRate", 48000 }, { "iEnvelopeMatching", 0 } }, 48000.0);
    dt::runner run(*c, "In", nullptr);
    const auto y = run.run(dt::sine(24000, 1000.0, 48000.0, 0.1f), true).left;
    EXPECT_NEAR(dt::peak(y, 12000) / 0.1f, 3.0f, 0.3f);
}

TEST(stftPitchShifter, EnvelopeMatchingNeverLowersTheOutputAndKeepsSilenceSilent)
{
    auto off = prepared({ { "iEnvelopeMatching", 0 }, { "fPitchFactor", 0.5 } }, 48000.0);
    auto on = prepared({ { "iEnvelopeMatching", 1 }, { "fPitchFactor", 0.5 } }, 48000.0);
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
    b.process(3.0, kernel);
    b.process(3.0, kernel);
    b.process(3.0, kernel);   // mean 3 of the last three: D = 3, P = 0
    EXPECT_DOUBLE_EQ(b.held, 3.0);
    // the next samples to enter are (P + D) / 2, then D (held for the third)
    EXPECT_DOUBLE_EQ(b.v[0], 1.5);
    EXPECT_DOUBLE_EQ(b.v[1], 3.0);
    EXPECT_DOUBLE_EQ(b.v[2], 3.0);
}

namespace
{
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
    const row rows[] = { { 44100, 1, 20000, false }, { 96000, 1, 20000, true },  { 96000, 0, 20000, false },
                         { 96000, 2, 20000, false }, { 88200, 1, 50000, false }, { 48000, 1, 1000, true } };
    for (bool dbl : { false, true })
        for (const auto& r : rows)
        {
            auto c = preparedType("anti_aliasing", { { "iExternalEnable", r.enable }, { "fCutoffHz", r.cutoff } },
                                  r.rate, dbl);
            dt::runner run(*c, "In", nullptr);
            const auto high = dt::sine(8192, 0.45 * r.rate, r.rate, 0.5f);
            const auto out = run.run(high);
            if (r.filters)
                EXPECT_LT(dt::peak(out.left, 4096), 0.01f) << r.rate << " " << r.enable << " " << r.cutoff;
            else
            {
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
    EXPECT_GT(dt::peak(run.run(dt::sine(8192, 3000.0, 48000.0, 0.5f), true).left, 4096), 0.4f);
    c->getParameters().setProperty("fCutoffHz", 20000.0, nullptr);
    c->getParameters().setProperty("iExternalEnable", 0, nullptr);
    c->parameterChanged("FCUTOFFHZ", 20000.0);
    EXPECT_FALSE(dynamic_cast<anti_aliasing<float>&>(*c).enabled);
}

TEST(envelopeMatcher, ImposesTheSideChainsEnvelopeOnTheAudio)
{
    for (const char* type : { "envelopematcher", "envelopematcher_stereo" })
        for (bool dbl : { false, true })
        {
            const auto x = dt::pluck(9600, 48000.0);
            auto same = preparedType(type, {}, 48000.0, dbl);
            dt::runner r1(*same, "In", "InSideChain");
            EXPECT_EQ(r1.run(x, false, 64, 0, &x).left, x) << type;

            std::vector<float> twice(x.size());
            for (std::size_t i = 0; i < x.size(); ++i)
                twice[i] = 2.0f * x[i];
            auto doubled = preparedType(type, {}, 48000.0, dbl);
            dt::runner r2(*doubled, "In", "InSideChain");
            const auto y = r2.run(x, true, 64, 0, &twice).left;
            for (std::size_t i = 0; i < x.size(); ++i)
                ASSERT_FLOAT_EQ(y[i], twice[i]) << type << " " << i;

            // the first sample: the sign of the input, the size of the side chain; silence stays silent
            auto first = preparedType(type, {}, 48000.0, dbl);
            rig::source in, side;
            in.feed(*first, "In");
            side.feed(*first, "InSideChain");
            in.set(-0.2f, 0.0f);
            side.set(0.7f, 0.9f);
            const float* out = rig::step(first->getProcessFunction(false), *first);
            EXPECT_FLOAT_EQ(out[0], -0.7f);
            EXPECT_EQ(out[1], 0.0f);
        }
}
