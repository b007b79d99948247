// The hold effect: registration, the mix law, the transform, a held sine's frequency and
// steadiness, the fades, silent captures and the stereo sum.
#include "common/vork/delay/VORK_Hold.h"
#include "common/circuits/circuitRegistry.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

namespace
{
// Works on a copy of x, so the caller's signal stays as it was. The core comes in by reference, so
// its state carries on from one call to the next; heldSine relies on this when it feeds one sine
// in two pieces.
std::vector<float> play(VORK_Hold& core, const std::vector<float>& x)
{
    std::vector<float> y(x);
    for (float& v : y)
        core.processMono(v);
    return y;
}

// The phase is computed in double from the sample index, so rounding does not add up along the
// signal. Index 0 is at phase zero.
std::vector<float> sine(int n, double hz, double rate, float level = 0.5f)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = level * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * i / rate));
    return v;
}

// Covers from up to but not including to. The range must not be empty, since its length is the
// divisor.
double rms(const std::vector<float>& v, std::size_t from, std::size_t to)
{
    double s = 0.0;
    for (std::size_t i = from; i < to; ++i)
        s += static_cast<double>(v[i]) * v[i];
    return std::sqrt(s / static_cast<double>(to - from));
}

// From the upward zero crossings, interpolated, between from and to.
double frequencyOf(const std::vector<float>& v, std::size_t from, std::size_t to, double rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    // Starts one past from because each test looks back at v[i - 1].
    for (std::size_t i = from + 1; i < to; ++i)
        if (v[i - 1] < 0.0f && v[i] >= 0.0f)
        {
            // Places the crossing between the two samples by a straight line. With -0.1 and 0.3
            // the fraction is -0.1 / -0.4 = 0.25, a quarter of a sample after i - 1.
            const double t = static_cast<double>(i - 1) + v[i - 1] / (v[i - 1] - v[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    // A number of crossings spans one period fewer: three, at 100, 200 and 300, give 2 * 44100 /
    // 200 = 441 Hz. With fewer than two there is no period to measure, and the result is 0.
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

// A sine captured with the wet signal alone, then silence in: the held sound, from the
// moment of switching on.
std::vector<float> heldSine(double hz, double rate, int attack, double seconds)
{
    VORK_Hold core;
    core.setParameter("fMix", 1.0f);
    core.setParameter("iAttack", static_cast<float>(attack));
    core.prepare(static_cast<float>(rate));
    // At 44100 Hz this is about 9261 samples: 8820 before the switch and some 441 after it, so the
    // sine is still sounding at the control tick that captures it.
    const auto x = sine(static_cast<int>(0.21 * rate), hz, rate);
    const auto split = static_cast<std::ptrdiff_t>(0.2 * rate);
    play(core, std::vector<float>(x.begin(), x.begin() + split));
    // switched on while playing: the capture happens at the next control tick
    core.setParameter("iSwitchOn", 1.0f);
    auto y = play(core, std::vector<float>(x.begin() + split, x.end()));
    // The silence fills the result up to seconds * rate samples in total, counted from the switch.
    // With the dry gain at 0 and no input left, what is heard here is the held sound.
    const auto rest = play(core, vt::constant(static_cast<int>(seconds * rate) - static_cast<int>(y.size()), 0.0f));
    y.insert(y.end(), rest.begin(), rest.end());
    return y;
}
}   // namespace

TEST(HoldEffect, IsRegisteredWithItsRecordAndParameters)
{
    // The registry has to be filled before the lookup below can find the record.
    registerAllCircuitTypes();
    const auto* r = circuitRegistry::instance().find("hold_VORK_circuit");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->searchText, "hold_VORK_circuit Hold");
    EXPECT_EQ(r->description, "Hold Circuit");
    EXPECT_EQ(r->version, "230503");
    VORK_Hold core;
    const std::pair<const char*, double> expected[] = {
        { "iSwitchOn", 0 }, { "fMix", 0.43 }, { "fLevel", 0 }, { "iAttack", 1 }, { "iRelease", 1 }
    };
    const auto list = core.getParameters();
    // Stops the test on a different size, because the loop uses one index for both lists. The
    // order of the parameters is therefore checked as well.
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        EXPECT_EQ(list[i].name, expected[i].first);
        EXPECT_DOUBLE_EQ(static_cast<double>(list[i].defaultValue), expected[i].second);
    }
}

TEST(HoldEffect, TheMixKeepsBothAtFullLevelAtItsCentre)
{
    const struct
    {
        float mix, dry, wet;
    } rows[] = { { 0.5f, 1.0f, 1.0f }, { 1.0f, 0.0f, 1.0f }, { 0.25f, 1.0f, 0.5f }, { 0.43f, 1.0f, 0.86f } };
    for (const auto& r : rows)
    {
        VORK_Hold core;
        core.setParameter("fMix", r.mix);
        core.prepare(44100.0f);
        EXPECT_NEAR(core.channel.dry, r.dry, 1e-6f) << r.mix;
        EXPECT_NEAR(core.channel.wet, r.wet, 1e-6f) << r.mix;
    }
}

TEST(HoldEffect, TheTransformIsScaledForwardAndInvertsBack)
{
    // 2048 floats hold 1024 complex values, real and imaginary parts in turn.
    std::vector<float> d(2048), original;
    const auto n = vt::noise(2048);
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = n[i];
    original = d;
    fftComplexInPlace(d.data(), false, 1024);
    fftComplexInPlace(d.data(), true, 1024);
    for (std::size_t i = 0; i < d.size(); ++i)
        ASSERT_NEAR(d[i], original[i], 1e-5f) << i;

    std::vector<float> c(2048, 0.0f);
    for (int i = 0; i < 1024; ++i)
        c[static_cast<std::size_t>(2 * i)] = static_cast<float>(std::cos(2.0 * std::numbers::pi * 5 * i / 1024));
    fftComplexInPlace(c.data(), false, 1024);
    // Five cycles land in bin 5, whose real part is at index 10, and in its mirror, bin 1024 - 5 =
    // 1019. Each holds 0.5 only because the forward transform divides by 1024; unscaled it would
    // be 512.
    EXPECT_NEAR(c[10], 0.5f, 1e-5f);
    EXPECT_NEAR(c[2 * 1019], 0.5f, 1e-5f);
    EXPECT_NEAR(c[12], 0.0f, 1e-5f);
}

TEST(HoldEffect, SwitchedOffTheDryInputPasses)
{
    VORK_Hold core;
    core.prepare(48000.0f);
    const auto x = vt::noise(24000);
    // Exact equality can hold because the default mix of 0.43 leaves the dry gain at 1.
    EXPECT_EQ(play(core, x), x);
}

TEST(HoldEffect, AHeldSineKeepsItsFrequencyAndLevelAndItsFramesJoin)
{
    const struct
    {
        double hz, rate;
    } rows[] = { { 440.0, 44100.0 }, { 220.0, 48000.0 }, { 440.0, 96000.0 } };
    for (const auto& r : rows)
    {
        const auto y = heldSine(r.hz, r.rate, 0, 1.5);
        const auto at = [&](double s) { return static_cast<std::size_t>(s * r.rate); };
        EXPECT_NEAR(frequencyOf(y, at(0.6), at(1.5), r.rate), r.hz, r.hz * 0.002) << r.rate;
        const double early = rms(y, at(0.6), at(1.0)), late = rms(y, at(1.1), at(1.5));
        EXPECT_GT(early, 0.05) << r.rate;
        EXPECT_NEAR(20.0 * std::log10(late / early), 0.0, 1.0) << r.rate;
        // no step larger than twice the steepest slope of a sine of that level
        const double slope = std::sqrt(2.0) * early * 2.0 * std::numbers::pi * r.hz / r.rate;
        // For an RMS level of 0.1 at 440 Hz and 44100 Hz the slope is about 0.0089, so a jump
        // above 0.018 where two frames meet would fail.
        float worst = 0.0f;
        for (std::size_t i = at(0.6); i < at(1.5); ++i)
            worst = std::max(worst, std::fabs(y[i] - y[i - 1]));
        EXPECT_LT(worst, 2.0 * slope) << r.rate;
    }
}

TEST(HoldEffect, TheAttackIndexSetsTheFadeInAndUnlistedValuesTakeTheLongest)
{
    // samples until the held sound reaches half its final level
    const auto halfway = [](int attack) {
        const auto y = heldSine(440.0, 44100.0, attack, 2.0);
        float top = 0.0f;
        // 66150 samples are 1.5 s, so the last half second serves as the final level.
        for (std::size_t i = 66150; i < y.size(); ++i)
            top = std::max(top, std::fabs(y[i]));
        for (std::size_t i = 0; i < y.size(); ++i)
            if (std::fabs(y[i]) > 0.5f * top)
                return static_cast<int>(i);
        return -1;
    };
    const int a0 = halfway(0), a1 = halfway(1), a2 = halfway(2);
    EXPECT_GT(a0, 0);
    EXPECT_LT(a0, a1);
    EXPECT_LT(a1, a2);
    // An index above the range acts like 2, the slowest, and a negative one like 0, the fastest.
    // The runs are otherwise identical, so the sample counts must match exactly.
    EXPECT_EQ(halfway(7), a2);
    EXPECT_EQ(halfway(-3), a0);
}

TEST(HoldEffect, AReleaseSetDuringTheFadeInStopsItWhereItIs)
{
    VORK_Hold core;
    core.setParameter("fMix", 1.0f);
    core.setParameter("iAttack", 2.0f);
    core.prepare(44100.0f);
    play(core, sine(8820, 440.0, 44100.0));
    core.setParameter("iSwitchOn", 1.0f);
    play(core, vt::constant(44100 / 2, 0.0f));
    const float rising = core.channel.env;
    // The fade must be caught part way. At 0 or 1 the envelope would stand still anyway, and the
    // last check would prove nothing.
    ASSERT_GT(rising, 0.1f);
    ASSERT_LT(rising, 0.9f);
    core.setParameter("iRelease", 0.0f);
    // Eight samples give the control tick time to pick up the new release before the level is
    // noted.
    play(core, vt::constant(8, 0.0f));
    const float held = core.channel.env;
    play(core, vt::constant(4410, 0.0f));
    EXPECT_FLOAT_EQ(core.channel.env, held);
}

TEST(HoldEffect, ACaptureOfSilenceHoldsOnlyFaintNoise)
{
    VORK_Hold core;
    core.setParameter("fMix", 1.0f);
    core.prepare(44100.0f);
    play(core, vt::constant(4410, 0.0f));
    core.setParameter("iSwitchOn", 1.0f);
    const auto y = play(core, vt::constant(44100, 0.0f));
    for (float v : core.channel.ring)
        ASSERT_LT(std::fabs(v), 0.00002f);
    float top = 0.0f;
    for (float v : y)
    {
        // Checked apart from the peak, because std::max(top, NaN) returns top and would hide a
        // NaN.
        ASSERT_TRUE(std::isfinite(v));
        top = std::max(top, std::fabs(v));
    }
    EXPECT_LT(top, 1e-4f);
}

TEST(HoldEffect, StereoInputIsSummedAndBothSidesAreEqual)
{
    VORK_Hold core;
    core.prepare(44100.0f);
    const auto a = vt::noise(4410, 1u), b = vt::noise(4410, 2u);
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        // The core overwrites l and r, so copies go in and a and b stay available for the expected
        // average.
        float l = a[i], r = b[i];
        core.processStereo(l, r);
        ASSERT_EQ(l, r);
        ASSERT_FLOAT_EQ(l, 0.5f * (a[i] + b[i]));
    }
}
