// The biquad and first-order blocks: designs by mode, glides, what changes redesign,
// and the clamps that keep designs stable.
#include "common/vork/core/VORK_Filters.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
template <typename T>
double mag(const VORK_BiquadSection<T>& s, double f, double fs)
{
    return vt::magnitude(s.b0, s.b1, s.b2, s.a1, s.a2, f, fs);
}

template <typename T>
double mag(const VORK_FirstOrderSection<T>& s, double f, double fs)
{
    // The zeros fill the second-order places b2 and a2, so the same formula serves a one-pole
    // section.
    return vt::magnitude(s.b0, s.b1, 0.0, s.a1, 0.0, f, fs);
}

// Tests the stability triangle of z^2 + a1 z + a2. The comparisons are strict, so a double pole at
// z = 1 fails (a1 = -2, a2 = 1), and so does a NaN coefficient.
template <typename T>
bool stable(const VORK_BiquadSection<T>& s)
{
    // both poles inside the unit circle
    return std::fabs(double(s.a2)) < 1.0 && std::fabs(double(s.a1)) < 1.0 + double(s.a2);
}

// A fresh section designed by a single update, the reference that other tests compare with. The
// first update of a new block takes the given values at once, with no glide.
template <typename T>
VORK_BiquadSection<T> designed(std::uint8_t mode, T f, T gain, T q, T out, T fs = T(48000))
{
    VORK_BiquadSection<T> s;
    VORK_FilterBlock<T> b(fs, mode, f, gain, q, out);
    VORK_FilterBlock<T>::update(s, b, 4);
    return s;
}

// Like designed, but through init and with each watched value replaced beforehand, so the design
// rests on none of the block's defaults for them.
template <typename T>
VORK_FirstOrderSection<T> designed1(std::uint8_t mode, T f, T shelf, T out, T fs = T(48000))
{
    VORK_FirstOrderSection<T> s;
    VORK_FirstOrderBlock<T> b;
    b.sampleRate = VORK_WatchedValue<T>(fs);
    b.mode = VORK_WatchedValue<std::uint8_t>(mode);
    b.frequency = VORK_WatchedValue<T>(f);
    b.shelfGain = VORK_WatchedValue<T>(shelf);
    b.outputGain = VORK_WatchedValue<T>(out);
    VORK_FirstOrderBlock<T>::init(s, b);
    return s;
}
} // namespace

template <typename T>
class VorkBiquad : public ::testing::Test {};
using precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(VorkBiquad, precisions);

TYPED_TEST(VorkBiquad, ResponsesOfTheModes)
{
    using T = TypeParam;
    const double fs = 48000;
    // low-pass and high-pass: |H(f0)| = Q; output gain scales everything
    auto lp = designed<T>(0, 1000, 1, 2, 2);
    EXPECT_NEAR(mag(lp, 0, fs), 2.0, 1e-4);
    // Q and output gain multiply: 2 x 2 = 4 at the corner, against 2 at DC, where Q has no effect.
    EXPECT_NEAR(mag(lp, 1000, fs), 4.0, 1e-3);
    auto hp = designed<T>(1, 1000, 1, 0.7071f, 1);
    EXPECT_NEAR(mag(hp, 23999, fs), 1.0, 1e-3);
    EXPECT_NEAR(mag(hp, 1000, fs), 0.7071, 1e-3);
    auto bp = designed<T>(2, 1000, 1, 2, 1);
    // b1 = 0 with b2 = -b0 puts the zeros at z = 1 and z = -1, so DC and half the rate are
    // cancelled exactly.
    EXPECT_EQ(bp.b1, T(0));
    EXPECT_EQ(bp.b2, -bp.b0);
    EXPECT_NEAR(mag(bp, 1000, fs), 1.0, 1e-3);
    auto notch = designed<T>(3, 1000, 1, 2, 1);
    EXPECT_LT(mag(notch, 1000, fs), 1e-3);
    auto peak = designed<T>(4, 1000, 4, 1, 1);
    EXPECT_NEAR(mag(peak, 1000, fs), 4.0, 1e-3);
    EXPECT_NEAR(mag(peak, 0, fs), 1.0, 1e-4);
    auto ls = designed<T>(5, 300, 4, 0.7071f, 1);
    EXPECT_NEAR(mag(ls, 0, fs), 4.0, 1e-3);
    EXPECT_NEAR(mag(ls, 23999, fs), 1.0, 1e-3);
    auto hs = designed<T>(6, 3000, 0.25f, 0.7071f, 1);
    EXPECT_NEAR(mag(hs, 0, fs), 1.0, 1e-4);
    EXPECT_NEAR(mag(hs, 23999, fs), 0.25, 1e-3);
    // An allpass may change only the phase, so the magnitude must equal the output gain of 1.5
    // below, at and above its frequency for each Q.
    for (T q : { T(0.3), T(1), T(4) })
    {
        auto ap = designed<T>(7, 2000, 1, q, 1.5f);
        for (double f : { 10.0, 2000.0, 15000.0 })
            EXPECT_NEAR(mag(ap, f, fs), 1.5, 1e-3) << q << " " << f;
    }
    auto fo = designed<T>(8, 1000, 1, 1, 1);
    EXPECT_EQ(fo.a2, T(0));
    EXPECT_NEAR(mag(fo, 1000, fs), 0.7071, 1e-3);
    auto fh = designed<T>(9, 1000, 1, 1, 1);
    EXPECT_NEAR(mag(fh, 1000, fs), 0.7071, 1e-3);
    EXPECT_NEAR(mag(fh, 0, fs), 0.0, 1e-6);
}

TYPED_TEST(VorkBiquad, TheMatchedLowPassHasGainOutAtDcForEitherBranch)
{
    using T = TypeParam;
    // Q 0.5 is the critically damped case with two equal real poles; the larger values give a
    // complex pair.
    for (T q : { T(0.5), T(0.70710677), T(2) })
    {
        auto s = designed<T>(10, 5000, 1, q, 0.5f);
        EXPECT_NEAR(mag(s, 0, 48000), 0.5, 1e-3) << q;
        EXPECT_TRUE(stable(s)) << q;
    }
}

TYPED_TEST(VorkBiquad, OutOfTableModesPassThroughAndMute)
{
    using T = TypeParam;
    const auto lp = designed<T>(0, 1000, 1, 1, 1);
    for (std::uint8_t m : { std::uint8_t(13), std::uint8_t(200), std::uint8_t(255) })
    {
        // Modes past the table fall back to the mode 0 design, compared bit for bit.
        const auto s = designed<T>(m, 1000, 1, 1, 1);
        EXPECT_EQ(s.b0, lp.b0);
        EXPECT_EQ(s.a1, lp.a1);
    }
    // Pass-through ignores the output gain: b0 is 1 although 3 was asked for.
    const auto pass = designed<T>(11, 1000, 1, 1, 3);
    EXPECT_EQ(pass.b0, T(1));
    EXPECT_EQ(pass.a1 + pass.a2 + pass.b1 + pass.b2, T(0));
    const auto mute = designed<T>(12, 1000, 1, 1, 3);
    EXPECT_EQ(mute.b0 + mute.b1 + mute.b2 + mute.a1 + mute.a2, T(0));
}

TYPED_TEST(VorkBiquad, AFrequencyGlideMovesEveryTickFor1378TicksAndEndsOnTheTarget)
{
    using T = TypeParam;
    VORK_BiquadSection<T> s;
    VORK_FilterBlock<T> b(T(44100), 0, T(500), T(1), T(0.7071), T(1));
    VORK_FilterBlock<T>::update(s, b, 4);
    b.frequency.set(T(4000));
    int moving = 0;
    T last = s.a1;
    // Counts consecutive ticks on which a1 moved and stops at the first that leaves it alone; the
    // limit of 2000 only ends the loop if the glide does not settle.
    for (int tick = 0; tick < 2000; ++tick)
    {
        VORK_FilterBlock<T>::update(s, b, 4);
        if (s.a1 != last)
            ++moving;
        else
            break;
        last = s.a1;
    }
    EXPECT_EQ(moving, 1378);
    EXPECT_EQ(b.frequency.current, T(4000));
    // Compared exactly, so the glide must finish on the target itself: a frequency reached by
    // adding up steps could be off by a rounding error.
    EXPECT_EQ(s.a1, designed<T>(0, 4000, 1, T(0.7071), 1, T(44100)).a1);
}

TYPED_TEST(VorkBiquad, QAndModeChangesDesignOnTheNextUpdateAndKeepTheHistory)
{
    using T = TypeParam;
    VORK_BiquadSection<T> s;
    VORK_FilterBlock<T> b(T(48000), 0, T(1000), T(1), T(0.7071), T(1));
    VORK_FilterBlock<T>::update(s, b, 4);
    // Ten samples of 1 fill the history, so a design that cleared it would show in w1.
    for (int i = 0; i < 10; ++i)
        s.process(T(1));
    const T w1 = s.w1;
    b.q.set(T(3));
    VORK_FilterBlock<T>::update(s, b, 4);
    // One update is enough: unlike the frequency, Q jumps to its new value.
    EXPECT_EQ(s.a1, designed<T>(0, 1000, 1, 3, 1).a1);
    EXPECT_EQ(s.a2, designed<T>(0, 1000, 1, 3, 1).a2);
    b.mode.set(1);
    VORK_FilterBlock<T>::update(s, b, 4);
    EXPECT_EQ(s.b1, designed<T>(1, 1000, 1, 3, 1).b1);
    EXPECT_EQ(s.w1, w1);
    // nothing changed: no design
    s.b0 = T(42);
    // The 42 in b0 is a marker: a design would overwrite it, so its survival shows that update
    // left the coefficients alone.
    VORK_FilterBlock<T>::update(s, b, 4);
    EXPECT_EQ(s.b0, T(42));
    // reset designs at once and clears the history
    VORK_FilterBlock<T>::reset(s, b);
    EXPECT_NE(s.b0, T(42));
    EXPECT_EQ(s.w1, T(0));
}

TYPED_TEST(VorkBiquad, CopyStateTakesTheCoefficientsAndClearsTheHistory)
{
    using T = TypeParam;
    auto src = designed<T>(4, 1000, 2, 1, 1);
    VORK_BiquadSection<T> d;
    d.w1 = T(3);
    d.w2 = T(4);
    VORK_FilterBlock<T>::copyState(d, src);
    EXPECT_EQ(d.w1 + d.w2, T(0));
    EXPECT_EQ(d.b0, src.b0);
    EXPECT_EQ(d.a2, src.a2);
}

// The designers keep frequency and Q in range, and a frequency or Q that is not a
// number keeps the previous design.
TYPED_TEST(VorkBiquad, DesignsStayStableForFrequenciesAtOrAboveHalfTheRateAndQAtOrBelowZero)
{
    using T = TypeParam;
    for (std::uint8_t mode = 0; mode <= 10; ++mode)
        for (T f : { T(24000), T(30000), T(1e6), T(0), T(-5) })
            for (T q : { T(0.7071), T(0), T(-1) })
            {
                const auto s = designed<T>(mode, f, T(2), q, T(1));
                EXPECT_TRUE(std::isfinite(s.a1) && std::isfinite(s.a2) && std::isfinite(s.b0)) << int(mode) << " " << f;
                EXPECT_TRUE(stable(s) || mode == 11) << int(mode) << " " << f << " " << q;
            }
    // the allpass takes Q into its angle: a large Q stays stable too
    EXPECT_TRUE(stable(designed<T>(7, T(5000), T(1), T(50), T(1))));
}

TYPED_TEST(VorkBiquad, ANonNumberFrequencyOrQKeepsThePreviousDesign)
{
    using T = TypeParam;
    VORK_BiquadSection<T> s;
    VORK_FilterBlock<T> b(T(48000), 4, T(1000), T(2), T(1), T(1));
    VORK_FilterBlock<T>::update(s, b, 4);
    // A copy to compare with. A NaN that reached a coefficient would fail EXPECT_EQ too, as NaN
    // equals nothing.
    const auto before = s;
    b.q.set(std::numeric_limits<T>::quiet_NaN());
    VORK_FilterBlock<T>::update(s, b, 4);
    EXPECT_EQ(s.b0, before.b0);
    EXPECT_EQ(s.a1, before.a1);
    b.q.set(T(1));
    b.frequency.set(std::numeric_limits<T>::quiet_NaN());
    // Several updates, because a frequency change is spread over many ticks and a NaN could leak
    // in after the first.
    for (int i = 0; i < 5; ++i)
        VORK_FilterBlock<T>::update(s, b, 4);
    EXPECT_EQ(s.b0, before.b0);
    // a real value afterwards designs again
    b.frequency.set(T(2000));
    VORK_FilterBlock<T>::update(s, b, 4);
    // After the NaN the new frequency is in force at the first update, without the glide that
    // follows a change between two numbers.
    EXPECT_EQ(s.a1, designed<T>(4, 2000, 2, 1, 1).a1);
}

template <typename T>
class VorkFirstOrder : public ::testing::Test {};
TYPED_TEST_SUITE(VorkFirstOrder, precisions);

TYPED_TEST(VorkFirstOrder, ResponsesOfTheModes)
{
    using T = TypeParam;
    const double fs = 48000;
    const auto lp = designed1<T>(0, 2000, 1, 1);
    const auto tan = designed1<T>(4, 2000, 1, 1);
    for (double f : { 0.0, 500.0, 2000.0, 15000.0 })
        EXPECT_NEAR(mag(lp, f, fs), mag(tan, f, fs), 1e-5);
    EXPECT_NEAR(mag(lp, 2000, fs), 0.70710678, 1e-4);
    const auto hp = designed1<T>(1, 2000, 1, 1);
    EXPECT_NEAR(mag(hp, 2000, fs), 0.70710678, 1e-4);
    for (std::uint8_t m : { std::uint8_t(2), std::uint8_t(3) })
    {
        const auto flat = designed1<T>(m, 2000, 1, 0.5f);
        for (double f : { 0.0, 2000.0, 20000.0 })
            EXPECT_NEAR(mag(flat, f, fs), 0.5, 1e-5);
    }
    const auto ls = designed1<T>(2, 500, 4, 1);
    EXPECT_NEAR(mag(ls, 0, fs), 4.0, 1e-4);
    EXPECT_NEAR(mag(ls, 24000, fs), 1.0, 1e-4);
    const auto hs = designed1<T>(3, 500, 4, 1);
    EXPECT_NEAR(mag(hs, 0, fs), 1.0, 1e-4);
    EXPECT_NEAR(mag(hs, 24000, fs), 4.0, 1e-3);
    const auto matched = designed1<T>(5, 12000, 1, 2);
    EXPECT_NEAR(mag(matched, 0, fs), 2.0, 1e-4);
    // 24000 Hz is twice the corner, where an analogue one-pole gives 1/sqrt(1 + 2^2); times the
    // output gain of 2 that is 0.894. A bilinear low-pass would give 0 there.
    EXPECT_NEAR(mag(matched, 24000, fs), 2.0 / std::sqrt(5.0), 1e-4);
    const auto pass = designed1<T>(8, 2000, 1, 3);
    EXPECT_EQ(pass.b0, T(1));
    EXPECT_EQ(pass.b1 + pass.a1, T(0));
    const auto mute = designed1<T>(9, 2000, 1, 3);
    EXPECT_EQ(mute.b0 + mute.b1 + mute.a1, T(0));
    // Mode 12 falls back to the low-pass. In this block pass-through and mute are modes 8 and 9,
    // not 11 and 12 as in the biquad.
    const auto m12 = designed1<T>(12, 2000, 1, 1);
    EXPECT_EQ(m12.a1, lp.a1);
    EXPECT_EQ(m12.b0, lp.b0);
}

TYPED_TEST(VorkFirstOrder, TheInversesUndoTheLowPassAndTheLowShelf)
{
    using T = TypeParam;
    const auto inv = designed1<T>(6, 3000, 1, 0.8f);
    // a1 = 1 is a pole at z = -1, on the unit circle, which cancels the low-pass's zero at half
    // the rate. Rounding errors do not decay in such a section; this pair is allowed 1e-3 below,
    // the shelves 1e-4.
    EXPECT_EQ(inv.a1, T(1));
    auto lp = designed1<T>(0, 3000, 1, 0.8f);
    auto invCopy = inv;
    auto lsInv = designed1<T>(7, 700, 3, 0.8f);
    auto ls = designed1<T>(2, 700, 3, 0.8f);
    // in series on noise: the input comes back
    const auto x = vt::noise(256);
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        // Both members of a pair are built with output gain 0.8, so the inverse must also divide
        // by it for the input to come back.
        EXPECT_NEAR(double(lp.process(invCopy.process(T(x[i])))), x[i], 1e-3);
        EXPECT_NEAR(double(lsInv.process(ls.process(T(x[i])))), x[i], 1e-4);
    }
}

TYPED_TEST(VorkFirstOrder, UpdateDesignsOnlyOnChangeAndARateChangeAloneRedesigns)
{
    using T = TypeParam;
    VORK_FirstOrderSection<T> s;
    VORK_FirstOrderBlock<T> b = VORK_FirstOrderBlock<T>::highShelf(T(48000), T(1000), T(2), T(1));
    VORK_FirstOrderBlock<T>::init(s, b);
    s.process(T(1));
    const T state = s.s;
    s.b0 = T(42);
    VORK_FirstOrderBlock<T>::update(s, b, 4);
    EXPECT_EQ(s.b0, T(42));
    b.sampleRate.set(T(96000));
    VORK_FirstOrderBlock<T>::update(s, b, 4);
    EXPECT_EQ(s.b0, designed1<T>(3, 1000, 2, 1, T(96000)).b0);
    // The coefficients are swapped under a running signal, so the state must survive; clearing it
    // would make the output jump.
    EXPECT_EQ(s.s, state);
}

TYPED_TEST(VorkFirstOrder, DesignsStayStableAtOrAboveHalfTheRateAndKeepTheirDesignForNonNumbers)
{
    using T = TypeParam;
    // Mode 6 is left out: its a1 is 1, which the strict bound below would reject.
    for (std::uint8_t mode : { 0, 1, 2, 3, 4, 5, 7 })
        for (T f : { T(24000), T(40000), T(1e6), T(0), T(-100) })
        {
            const auto s = designed1<T>(mode, f, T(2), T(1));
            EXPECT_TRUE(std::isfinite(s.a1) && std::isfinite(s.b0) && std::isfinite(s.b1)) << int(mode) << " " << f;
            // The single pole sits at -a1, so this is the whole stability condition.
            EXPECT_LT(std::fabs(s.a1), T(1)) << int(mode) << " " << f;
        }
    VORK_FirstOrderSection<T> s;
    VORK_FirstOrderBlock<T> b = VORK_FirstOrderBlock<T>::highShelf(T(48000), T(1000), T(2), T(1));
    VORK_FirstOrderBlock<T>::init(s, b);
    const auto before = s;
    b.frequency.set(std::numeric_limits<T>::quiet_NaN());
    VORK_FirstOrderBlock<T>::update(s, b, 4);
    EXPECT_EQ(s.b0, before.b0);
    EXPECT_EQ(s.a1, before.a1);
}

TEST(VorkOnePole, UpdatesOnlyOnChangeOrReset)
{
    VORK_OnePoleSection<float> s;
    VORK_OnePoleLowpass<float> b;
    b.sampleRateTarget = 48000.0f;
    // The block's own defaults supply corner and gain, 1000 Hz and 1 as the expected coefficients
    // show, and this first update designs without the test setting a flag.
    VORK_OnePoleLowpass<float>::update(s, b);
    const float c = std::exp(-2.0f * juce::MathConstants<float>::pi * 1000.0f / 48000.0f);
    EXPECT_FLOAT_EQ(s.a1, -c);
    // c = exp(-0.1309) = 0.877, so b0 = 0.123 and the DC gain b0 / (1 + a1) is 1.
    EXPECT_FLOAT_EQ(s.b0, 1.0f - c);
    s.b0 = 9.0f;
    VORK_OnePoleLowpass<float>::update(s, b);
    EXPECT_EQ(s.b0, 9.0f);
    b.sampleRateTarget = 96000.0f;   // taken over at the next reset only
    b.gainTarget = 2.0f;
    b.gainChanged = true;
    VORK_OnePoleLowpass<float>::update(s, b);
    // c still belongs to 48000 Hz: the gain is taken over while the new rate waits for the reset.
    EXPECT_FLOAT_EQ(s.b0, (1.0f - c) * 2.0f);
    b.reset = true;
    VORK_OnePoleLowpass<float>::update(s, b);
    EXPECT_EQ(b.sampleRateCurrent, 96000.0f);
}

// The high-pass kept as input less running mean: the first-order block's mode 1, with
// states at the input's size.
TEST(VorkHighPassSection, AnswersAsTheFirstOrderHighPass)
{
    struct
    {
        double fs, f;
    } cases[] = { { 192000.0, 2.0 }, { 176400.0, 28.0 }, { 48000.0, 1000.0 } };
    for (const auto& [fs, f] : cases)
    {
        VORK_HighPassSection<double> h;
        h.design(fs, f);
        auto direct = designed1<double>(1, f, 1.0, 1.0, fs);
        double worst = 0.0;
        for (int n = 0; n < 20000; ++n)
        {
            // An offset, a sine and a pulse of 2 on 6 of every 37 samples, so the running mean has
            // a DC level to follow under sharp steps.
            const double x = 0.4 + std::sin(0.05 * n) + (n % 37 < 6 ? 2.0 : 0.0);
            worst = std::max(worst, std::fabs(h.process(x) - direct.process(x)));
        }
        EXPECT_LT(worst, 1e-9) << fs << " " << f;
        h.clear();
        // With the state cleared a zero input gives exactly 0; a leftover mean would come out with
        // its sign turned.
        EXPECT_EQ(h.process(0.0), 0.0);
    }
}

// A pulse train with a large DC through a 2 Hz high-pass at 192 kHz (the tri fuzz's bias
// stage output): in single precision the direct form's state reaches thousands and its
// rounding puts errors of up to 3e-3 on the output; the running-mean form follows the
// double filter within 2e-6, and returns to 0 when the input stops.
TEST(VorkHighPassSection, FollowsTheDoubleFilterInSinglePrecision)
{
    const double fs = 192000.0, f = 2.0;
    VORK_HighPassSection<float> h;
    h.design(fs, f);
    VORK_HighPassSection<double> reference;
    reference.design(fs, f);
    // Four seconds are run and only the last is measured, so the settling of the 2 Hz corner stays
    // out of the result.
    const int n = 4 * 192000, last = 192000;
    double worst = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const float x = (i % 38 < 7 ? 2.07f : 0.0f) + 0.01f * static_cast<float>(std::sin(0.3 * i));
        // The reference takes the float sample widened to double, so rounding of the input itself
        // does not count as an error.
        const double y = h.process(x), r = reference.process(static_cast<double>(x));
        if (i >= n - last)
            worst = std::max(worst, std::fabs(y - r));
    }
    EXPECT_LT(worst, 1e-5);
    // once the input stops the mean decays to exactly 0 (a flush that rounds to a grid
    // would hold it there)
    float y = 1.0f;
    // 1500000 samples at 192 kHz are 7.8 s, about 98 time constants of a 2 Hz corner.
    for (int i = 0; i < 1500000; ++i)
        y = h.process(0.0f);
    EXPECT_EQ(y, 0.0f);
}
