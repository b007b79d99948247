/*
 * Checks the building blocks of an amplifier simulation: fixed-point conversion, the bilinear
 * transform, table lookup, filter designs, coefficient smoothing and a four-sample form of the
 * double-precision filter. Expected values come from arithmetic done by hand, from a frequency
 * response computed out of the coefficients, or from a plain reference run beside the faster form.
 * Where two forms have to agree exactly, bits are compared and not values, because == treats zeros
 * of both signs as equal and a NaN as unequal to itself. Smoothed filters are driven in a set
 * order: the factor, then a target, then smoothing passes.
 */
#include "common/ampsim/AmpSimBlocks.h"
#include "tests/support/avx_copies.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>
#include <complex>
#include <functional>

using namespace ampsim;

namespace
{
// The interpolation written out: the index clamped (a NaN to 0), its whole part through an
// int, the last point at the end of the range.
float interpolationWrittenOut(const AmpSimLookupTable& t, float x)
{
    // Worked through for four points from -2 to 2, where scale is 1: x = -1.5 gives index 0.5, so
    // k is 0 and f is 0.5, and points -1 and 0 blend to -0.5.
    float i = (x - t.lo) * t.scale;
    // The order of the operands decides what a NaN does: this comparison is false and keeps it,
    // and the next one is false too and picks 0. Both clamps must come before the cast, since
    // converting a NaN or an out-of-range float to int is undefined.
    i = t.maxIndex < i ? t.maxIndex : i;
    i = i > 0.0f ? i : 0.0f;
    const int k = (int) i;
    if (k >= t.maxIndexInt)
        return t.table[t.maxIndexInt];
    const float f = i - (float) k;
    // Kept as two products and a sum: the form a + f * (b - a) rounds differently, and the tests
    // compare this result bit for bit.
    return (1.0f - f) * t.table[k] + f * t.table[k + 1];
}

// |H(e^jw)| of b0 + b1 z^-1 + b2 z^-2 over 1 + a1 z^-1 + a2 z^-2
double magnitude(double b0, double b1, double b2, double a1, double a2, double f, double fs)
{
    // z stands for z^-1 here, hence the minus in the angle. It is 1 at 0 Hz and -1 at fs / 2, so a
    // first-order section, passed with b2 and a2 as 0, gives (b0 + b1) / (1 + a1) and (b0 - b1) /
    // (1 - a1) there.
    const std::complex<double> z = std::polar(1.0, -2.0 * kPi * f / fs);
    return std::abs((b0 + b1 * z + b2 * z * z) / (1.0 + a1 * z + a2 * z * z));
}
}   // namespace

TEST(AmpSimBlocks, FixedPointConversions)
{
    EXPECT_EQ(toQ23(0.5), 0x400000);
    EXPECT_EQ(toQ23(-1.0), -0x800000);
    // 1.5 passes through as 1.5 * 2^23, beyond the 24-bit range, so toQ23 is not expected to
    // saturate at 1.0. 3e9 scales to about 2.5e16, too large for a 32-bit integer, and has to give
    // the positive end; a NaN gives the negative one.
    EXPECT_EQ(toQ23(1.5), 0xC00000);
    EXPECT_EQ(toQ23(3e9), 0x7FFFFF);
    EXPECT_EQ(toQ23(std::nan("")), -0x800000);
    // This is 1 - 2^-23, the largest value below 1.0 in Q23, which is 0x7FFFFF once scaled.
    const double hi = 0.9999998807907104;
    // Half a step above 0.5 scales to 4194304.5, a tie that has to come out as the even 4194304;
    // rounding halves up would give 4194305.
    EXPECT_EQ(toQ23Rounded(0.5 + std::ldexp(1.0, -24), hi, -1.0), 0x400000);
    EXPECT_EQ(toQ23Rounded(1.0, hi, -1.0), 0x7FFFFF);
    EXPECT_EQ(toQ23Rounded(std::nan(""), hi, -1.0), -0x800000);
    // The input has one F more than the upper bound beside it, so this is the clamped case.
    EXPECT_EQ(fromQ23Clamped(0x7FFFFFF, 0x7FFFFF, -0x800000), 0x7FFFFF / 8388608.0);
    EXPECT_DOUBLE_EQ(dbToGain(-200.0), 0.0);
    EXPECT_DOUBLE_EQ(dbToGain(-1000000.0), 0.0);
    EXPECT_DOUBLE_EQ(dbToGain(std::nan("")), 0.0);
    // -200 dB is a cutoff to exact zero, whereas just above it the true gain of about 1e-10 is
    // expected. The tolerance has to be far below that gain, or a result of 0 would pass as well.
    EXPECT_NEAR(dbToGain(-199.9), std::pow(10.0, -9.995), 1e-20);
}

TEST(AmpSimBlocks, BilinearTransformOfShortPolynomials)
{
    // Coefficients go in by rising power of s and are overwritten by those of rising powers of
    // z^-1. With s = 2K (1 - z) / (1 + z), z standing for z^-1, and everything multiplied by 1 +
    // z, 3 + 2s at K = 10 becomes 3 (1 + z) + 40 (1 - z), which is 43 - 37z.
    double a[2] = { 3.0, 2.0 };
    bilinearTransformPolynomial(a, 2, 10.0);
    EXPECT_DOUBLE_EQ(a[0], 3.0 + 40.0);
    EXPECT_DOUBLE_EQ(a[1], 3.0 - 40.0);
    // A constant keeps just the multiplier (1 + z)^2, so 1, 2, 1 comes out whatever K is.
    double b[3] = { 1.0, 0.0, 0.0 };
    bilinearTransformPolynomial(b, 3, 5.0);
    EXPECT_DOUBLE_EQ(b[0], 1.0);
    EXPECT_DOUBLE_EQ(b[1], 2.0);
    EXPECT_DOUBLE_EQ(b[2], 1.0);
    // s^2 with K: (2K)^2 (1 - z)^2
    double c[3] = { 0.0, 0.0, 1.0 };
    bilinearTransformPolynomial(c, 3, 0.5);
    EXPECT_DOUBLE_EQ(c[0], 1.0);
    EXPECT_DOUBLE_EQ(c[1], -2.0);
    EXPECT_DOUBLE_EQ(c[2], 1.0);
}

TEST(AmpSimBlocks, LookupClampsAndInterpolates)
{
    // The points lie at -2, -1, 0 and 1, one step short of the high end, so inputs from 1 upwards
    // read the last one. There is no copy of the last point after this array, so lookupPadded must
    // not be used on it.
    const float pts[4] = { -1.0f, 0.0f, 0.5f, 1.0f };
    AmpSimLookupTable t;
    t.configure(pts, 4, -2.0f, 2.0f);
    EXPECT_EQ(t.lookup(-5.0f), -1.0f);
    EXPECT_EQ(t.lookup(std::nanf("")), -1.0f);
    EXPECT_EQ(t.lookup(5.0f), 1.0f);
    EXPECT_EQ(t.lookup(1.0f), 1.0f);   // points sit at lo + j (hi - lo) / n
    EXPECT_FLOAT_EQ(t.lookup(-1.5f), -0.5f);
    // a negative span reads the curve backwards
    AmpSimLookupTable back;
    // The step is now -1 and the points lie at 2, 1, 0 and -1. An input of -3 gives index 5, which
    // is clamped to 3, the last point.
    back.configure(pts, 4, 2.0f, -2.0f);
    EXPECT_EQ(back.lookup(2.0f), -1.0f);
    EXPECT_EQ(back.lookup(-3.0f), 1.0f);
}

// The fifth entry of each row matters for the sign of zero. A form that blends at the last index
// computes 1 * -0.0 + 0 * copy: with a copy of -0.0 that stays -0.0, while a copy of +0.0 would
// turn it into +0.0 and fail the comparison of bits.
TEST(AmpSimBlocks, BothLookupsReadTheInterpolationWrittenOut)
{
    // the last point copied after the table; zeros of both signs at the ends
    const float curves[][5] = { { -1.0f, 0.0f, 0.5f, 1.0f, 1.0f },
                                { 0.25f, -3.0f, 2.0f, -0.0f, -0.0f },
                                { -0.0f, 1.0f, 0.5f, 0.0f, 0.0f } };
    // The list holds both ends of the range, the last point for either direction (1 and -1),
    // values just beside points, and huge, infinite and NaN inputs that must be clamped before any
    // index is formed.
    const float inputs[] = { -5.0f,
                             -2.0f,
                             -1.999f,
                             -1.0f,
                             0.0f,
                             -0.0f,
                             0.3f,
                             0.999f,
                             1.0f,
                             1.5f,
                             1.999f,
                             2.0f,
                             7.0f,
                             1e30f,
                             -1e30f,
                             std::nanf(""),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() };
    for (const auto& pts : curves)
        for (const auto& [lo, hi] : { std::pair { -2.0f, 2.0f }, std::pair { 2.0f, -2.0f } })
        {
            AmpSimLookupTable t;
            // Four points are configured although the row has five entries; the fifth is there for
            // the padded forms to read.
            t.configure(pts, 4, lo, hi);
            for (const float x : inputs)
            {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(t.lookup(x)),
                          std::bit_cast<std::uint32_t>(interpolationWrittenOut(t, x)))
                    << "x " << x << ", first point " << pts[0] << ", low end " << lo;
                EXPECT_EQ(std::bit_cast<std::uint32_t>(t.lookupPadded(x)), std::bit_cast<std::uint32_t>(t.lookup(x)))
                    << "x " << x << ", first point " << pts[0] << ", low end " << lo;
                // the power stage's forms: bounds the other way round, the range from another
                // copy, the 0 as a constant or from memory, each as compiled for AVX or not
                const AmpSimLookupTable copy = t;
                const std::pair<float, const char*> forms[] = {
                    { copy.lookupPaddedIn<false, false>(t, x), "" },
                    { copy.lookupPaddedIn<true, false>(t, x), " (AVX form)" },
                    { copy.lookupPaddedIn<false, true>(t, x), " (0 from memory)" },
                    { copy.lookupPaddedIn<true, true>(t, x), " (AVX form, 0 from memory)" },
                };
                for (const auto& [got, form] : forms)
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(t.lookup(x)))
                        << "x " << x << ", first point " << pts[0] << ", low end " << lo << form;
            }
        }
}

// Over a table whose index is x itself, floats all over [0, 3] (tiny ones, each side of every
// point) read what the interpolation written out reads.
TEST(AmpSimBlocks, TheLookupReadsTheInterpolationAtEveryKindOfIndex)
{
    const float pts[] = { 0.75f, -0.3f, 1.0f, 0.125f, 0.125f };
    AmpSimLookupTable t;
    t.configure(pts, 4, 0.0f, 4.0f);
    // The rest of the test treats x as the index itself, which holds only with lo at 0 and a scale
    // of exactly 1.
    ASSERT_EQ(t.scale, 1.0f);
    std::vector<float> indices;
    // Bit patterns of positive floats rise with their values, so stepping through the patterns
    // visits every power of two equally densely, down to the subnormals. A step of 97 gives about
    // 11 million values up to 3.
    for (std::uint32_t b = 0; b <= std::bit_cast<std::uint32_t>(3.0f); b += 97)
        indices.push_back(std::bit_cast<float>(b));
    // The stride may jump over the whole numbers, where the integer part changes, so each is added
    // with its nearest neighbours. The one above 3 lies past the last point and tests the clamp.
    for (const float whole : { 1.0f, 2.0f, 3.0f })
        for (const float i : { std::nextafter(whole, 0.0f), whole, std::nextafter(whole, 4.0f) })
            indices.push_back(i);
    // wrong goes up only on a mismatch, since it is incremented after the &&. The first five are
    // reported one by one and the rest just counted, which keeps a broken lookup from printing
    // millions of lines.
    int wrong = 0;
    for (const float i : indices)
        for (const float got : { t.lookupPadded(i), t.lookupPaddedIn(t, i), t.lookupPaddedIn<false, true>(t, i) })
            if (std::bit_cast<std::uint32_t>(got) != std::bit_cast<std::uint32_t>(interpolationWrittenOut(t, i))
                && ++wrong <= 5)
                ADD_FAILURE() << "index " << i << ": " << got << ", written out " << interpolationWrittenOut(t, i);
    EXPECT_EQ(wrong, 0) << "of " << indices.size() << " indices";
}

TEST(AmpSimBlocks, FirstOrderDesignsHaveTheirEndGains)
{
    AmpSimFirstOrderSection s;
    s.setSampleRate(48000.0);
    const double g = 0.8, B = 0.25;
    // The gains wanted at 0 Hz and at half the sample rate. With g = 0.8 and B = 0.25 the low
    // shelf has 0.2 at the bottom and 0.8 at the top, and the high shelf the reverse.
    struct Case
    {
        int type;
        double dc, nyquist;
    } cases[] = { { firstOrderLowPass, g, 0.0 },
                  { firstOrderHighPass, 0.0, g },
                  { firstOrderLowShelf, g * B, g },
                  { firstOrderHighShelf, g, g * B } };
    for (const Case& c : cases)
    {
        // After type, frequency, B and g come the flags for the inverted and the quantised design,
        // then the headroom. The coefficients are read right away, as no smoothing has been set on
        // this section.
        s.design(c.type, 1000.0, B, g, false, false, 0);
        EXPECT_NEAR(magnitude(s.b0, s.b1, 0, s.a1, 0, 0.0, 48000.0), c.dc, 1e-6) << c.type;
        EXPECT_NEAR(magnitude(s.b0, s.b1, 0, s.a1, 0, 24000.0, 48000.0), c.nyquist, 1e-6) << c.type;
    }
    // the inverted section undoes the plain one
    AmpSimFirstOrderSection plain, inv;
    plain.setSampleRate(48000.0);
    inv.setSampleRate(48000.0);
    plain.design(firstOrderHighShelf, 2000.0, 3.0, 1.0, false, false, 0);
    inv.design(firstOrderHighShelf, 2000.0, 3.0, 1.0, true, false, 0);
    // The kick at sample 3 holds all frequencies, where the sine alone would try the pair at just
    // one. The second section runs in place, so process has to accept the same buffer as input and
    // output.
    float x[64], y[64];
    for (int i = 0; i < 64; ++i)
        x[i] = (float) std::sin(0.3 * i) + (i == 3 ? 1.0f : 0.0f);
    plain.process(x, y, 64);
    inv.process(y, y, 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR(y[i], x[i], 1e-4);
    // quantised design with 0 headroom keeps 1.0, truncates 1.3; the direct set rounds and saturates
    s.design(firstOrderGainOnly, 1000.0, 1.0, 1.3, false, true, 0);
    // 1.3 * 2^23 is 10905190.4 and is cut to 10905190.
    EXPECT_EQ(s.targetB0, (float) (std::floor(1.3f * 8388608.0) / 8388608.0));
    s.design(firstOrderGainOnly, 1000.0, 1.0, 1.0, false, true, 0);
    EXPECT_EQ(s.targetB0, 1.0f);
    // The order is a1, b0, b1. The same 1.0 that the design keeps comes out here as 1 - 2^-23, the
    // top of the Q23 range.
    s.setCoefficients(0.0f, 1.0f, 0.0f, true, 0);
    EXPECT_EQ(s.targetB0, (float) (1.0 - std::ldexp(1.0, -23)));
}

TEST(AmpSimBlocks, SmoothingFactorsOutsideTheOpenIntervalJump)
{
    // These factors give no usable blend, so a single pass has to land on the target. Were NaN or
    // -1 blended in like an ordinary factor, the coefficients would become NaN or move away from
    // the target.
    for (float factor : { 0.0f, 1.5f, -1.0f, std::nanf("") })
    {
        AmpSimOnePole p;
        p.setSampleRate(48000.0);
        p.setSmoothing(factor);
        p.design(onePoleLowPass, 1000.0, 1.0, false, 0);
        EXPECT_EQ(p.b0, 1.0f);   // still the identity until the step
        p.smoothCoefficients();
        EXPECT_FLOAT_EQ(p.b0, p.targetB0);
        EXPECT_FLOAT_EQ(p.a1, p.targetA1);
    }
    AmpSimIirSection<2> s;
    const double num[3] = { 1, 2, 1 }, den[3] = { 1, 0.5, 0.25 };
    s.setTargets(num, den);   // smoothing off: at once
    EXPECT_EQ(s.working[1], 2.0);
    s.setSmoothing(0.5);
    const double num2[3] = { 3, 2, 1 };
    s.setTargets(num2, den);
    // The new target must not show before a pass: the old 1.0 is still read here. The pass then
    // moves working[0] halfway to 3, so 1 + 0.5 * 2 = 2.
    EXPECT_EQ(s.spare()[0], 1.0);
    s.smoothCoefficients();
    EXPECT_DOUBLE_EQ(s.working[0], 2.0);
}

// A smoothed coefficient that has come to rest (passes that change nothing are skipped)
// still follows every later target, whichever way the target is written: one pass moves it
// part of the way, enough passes bring it there.
TEST(AmpSimBlocks, SmoothedCoefficientsAtRestFollowEveryNewTarget)
{
    // One way of writing a target, with what is needed to watch it. The lambdas hold references to
    // the four filters, so those have to outlive the table, and probes on the same filter share
    // its state.
    struct probe
    {
        const char* what;
        std::function<float()> coefficient;   // the working coefficient watched
        std::function<void(int)> write;       // writes target k (0: the first)
        std::function<void()> pass;
    };
    AmpSimOnePole pole;
    AmpSimFirstOrderSection section;
    AmpSimBiquad biquad;
    AmpSimIirSection<2> iir;
    pole.setSampleRate(48000.0);
    section.setSampleRate(48000.0);
    biquad.setSampleRate(48000.0);
    const double den[3] = { 1, 0.5, 0.25 };
    // Each row watches a coefficient that its own write changes with k; one that stayed the same
    // for both targets would stop the test at the ASSERT_NE.
    const probe probes[] = {
        { "one-pole design", [&] { return pole.a1; },
          [&](int k) { pole.design(onePoleLowPass, 500.0 * (k + 1), 1.0, false, 0); },
          [&] { pole.smoothCoefficients(); } },
        { "one-pole coefficients", [&] { return pole.b0; }, [&](int k) { pole.setCoefficients(0.0f, 0.25f * (k + 1)); },
          [&] { pole.smoothCoefficients(); } },
        { "section design", [&] { return section.a1; },
          [&](int k) { section.design(firstOrderLowPass, 500.0 * (k + 1), 1.0, 1.0, false, false, 0); },
          [&] { section.smoothCoefficients(); } },
        { "section coefficients", [&] { return section.b1; },
          [&](int k) { section.setCoefficients(0.0f, 0.5f, 0.125f * (k + 1), false, 0); },
          [&] { section.smoothCoefficients(); } },
        { "biquad design", [&] { return biquad.b0; },
          [&](int k) { biquad.design(1000.0, 3.0 * (k + 1), 0.7, biquadPeaking, 1.0, 0.0, false, 0, 0); },
          [&] { biquad.smoothCoefficients(); } },
        { "biquad polynomials", [&] { return biquad.a2; },
          [&](int k) {
              const double d[3] = { 1, 0.5, 0.1 * (k + 1) }, n[3] = { 1, 0, 0 };
              // setPolynomials takes the denominator first, while setTargets below takes the
              // numerator first.
              biquad.setPolynomials(d, n, false, 0, 0);
          },
          [&] { biquad.smoothCoefficients(); } },
        { "iir targets", [&] { return (float) iir.working[0]; },
          [&](int k) {
              const double n[3] = { 1.0 + k, 2, 1 };
              iir.setTargets(n, den);
          },
          [&] { iir.smoothCoefficients(); } },
    };
    pole.setSmoothing(0.5f);
    section.setSmoothing(0.5f);
    biquad.setSmoothing(0.5f);
    iir.setSmoothing(0.5);
    for (const auto& p : probes)
    {
        // A filter may still hold what the previous probe left in it, so it is first settled on
        // target 0. At a factor of 0.5 the distance halves with each pass, and 200 passes leave
        // nothing that a float can show.
        p.write(0);
        for (int i = 0; i < 200; ++i)
            p.pass();
        const float rest = p.coefficient();
        p.write(1);
        for (int i = 0; i < 200; ++i)
            p.pass();
        const float target = p.coefficient();
        // If both targets gave the same coefficient, the comparisons below would say nothing about
        // movement. A failure here ends the whole test, including the probes still to come.
        ASSERT_NE(target, rest) << p.what;
        // back to the first target from rest: one pass goes part of the way
        p.write(0);
        p.pass();
        const float first = p.coefficient();
        // The two bounds ask that one pass has left the old value and has come nearer to the new
        // one; neither fixes how large the step is.
        EXPECT_GT(std::fabs(first - target), 0.0f) << p.what;
        EXPECT_LT(std::fabs(first - rest), std::fabs(target - rest)) << p.what;
        for (int i = 0; i < 200; ++i)
            p.pass();
        EXPECT_FLOAT_EQ(p.coefficient(), rest) << p.what;
    }
}

TEST(AmpSimBlocks, BiquadDesignsAndEdgeFrequencies)
{
    AmpSimBiquad b;
    b.setSampleRate(48000.0);
    // Frequencies at 0, at or above half the sample rate, or NaN have no usable design, and the
    // section becomes a plain gain: b0 is the gain argument 0.5 and a1 is 0.
    for (double f : { 0.0, 24000.0, 30000.0, std::nan("") })
    {
        b.design(f, 6.0, 0.7, biquadPeaking, 0.5, 0.0, false, 0, 0);
        EXPECT_EQ(b.b0, 0.5f);
        EXPECT_EQ(b.a1, 0.0f);
    }
    // A type outside the known ones mutes the section, unlike a bad frequency, which lets the
    // signal through.
    for (int type : { 12, -1 })
    {
        b.design(1000.0, 6.0, 0.7, type, 1.0, 0.0, false, 0, 0);
        EXPECT_EQ(b.b0, 0.0f);
        EXPECT_EQ(b.b1, 0.0f);
    }
    b.design(1000.0, 6.0, 0.7, biquadPeaking, 1.0, 0.0, false, 0, 0);
    EXPECT_NEAR(20 * std::log10(magnitude(b.b0, b.b1, b.b2, b.a1, b.a2, 1000.0, 48000.0)), 6.0, 1e-4);
    AmpSimBiquad skew = b;
    // With 0.0 as its sixth argument the skewed peaking has to match the plain one, whose
    // coefficients b still holds.
    skew.design(1000.0, 6.0, 0.7, biquadSkewedPeaking, 1.0, 0.0, false, 0, 0);
    EXPECT_NEAR(skew.b0, b.b0, 1e-6);
    EXPECT_NEAR(skew.a2, b.a2, 1e-6);
    b.design(200.0, -9.0, 0.7, biquadLowShelf, 1.0, 0.0, false, 0, 0);
    // A shelf only approaches its full gain far from the corner, so it is measured at 5 Hz, well
    // below 200, with a wider tolerance than the peak.
    EXPECT_NEAR(20 * std::log10(magnitude(b.b0, b.b1, b.b2, b.a1, b.a2, 5.0, 48000.0)), -9.0, 0.05);
}

namespace
{
// processFixed with the four-sample form (Four) or a stepDouble a sample; the AVX copy is
// compiled for AVX, where the pairs' addsub is one instruction.
template <int N, bool Four>
void playIir(AmpSimIirSection<N>& s, const float* in, float* out, int count)
{
    s.template processFixed<Four>(in, out, count);
}
// The same bits, or both NaN: which NaN comes out where two meet in a sum depends on the
// order the compiler gives the operands, in either form.
template <typename T>
bool sameOrBothNaN(T a, T b)
{
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    // Samples are floats and nodes are doubles, so Bits takes the integer of the same size, as
    // bit_cast requires. Zeros of different sign still count as different.
    return std::bit_cast<Bits>(a) == std::bit_cast<Bits>(b) || (std::isnan(a) && std::isnan(b));
}
// AVX is switched on for this function alone, whatever flags the file is built with, so it may run
// only on a processor that has it. The test calls it just where forEachAvxCopy passes true.
template <int N>
__attribute__((target("avx"))) void playIirAvx(AmpSimIirSection<N>& s, const float* in, float* out, int count)
{
    s.template processFixed<true>(in, out, count);
}
}   // namespace

// The four-sample form of the double-precision sections gives stepDouble's samples and
// nodes bit for bit: runs of every length around four (so the form meets every remainder and
// carries its nodes from run to run), coefficients that move between runs, and inputs with
// signed zeros, infinities, NaN, subnormals and very large values.
TEST(AmpSimBlocks, TheFourSampleIirFormPlaysOneStepASampleBitForBit)
{
    struct Input
    {
        const char* what;
        std::function<float(int, uint32_t)> sample;   // sample n from a random word
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Noise lies within half a unit of zero, and loud reaches about 5e36, still inside float's
    // range. The subnormal mask clears the exponent bits and keeps sign and fraction, so the
    // result is a subnormal or a zero.
    const Input inputs[] = {
        { "noise", [](int, uint32_t r) { return (float) ((double) r / 4294967296.0 - 0.5); } },
        { "loud", [](int, uint32_t r) { return (float) (((double) r / 4294967296.0 - 0.5) * 1e37); } },
        { "subnormal", [](int, uint32_t r) { return std::bit_cast<float>(r & 0x807fffffu); } },
        { "specials",
          [inf](int n, uint32_t r) {
              // The first special value comes at sample 36, after a stretch of ordinary ones, and
              // later ones follow every 37 samples. From then on a NaN can stay in the nodes,
              // which is why the comparison accepts two NaNs.
              const float special[] = { -0.0f, 0.0f, inf, -inf, std::nanf(""), -std::nanf("") };
              return n % 37 == 36 ? special[r % 6] : (n % 5 == 0 ? -0.0f : (float) ((double) r / 4294967296.0 - 0.5));
          } },
    };
    // The lengths leave remainders of 0 to 3 after groups of four and add up to 109 samples a
    // pass. None may exceed 16, the size of the buffers below.
    const int runs[] = { 4, 1, 4, 2, 3, 5, 7, 8, 4, 9, 12, 13, 4, 6, 11, 16 };
    auto check = [&]<int N>() {
        for (const Input& input : inputs)
            forEachAvxCopy([&](bool avx) {
                AmpSimIirSection<N> four, one;
                // Seeding again for every input and copy makes a failure repeatable and gives the
                // AVX run the same numbers as the plain one.
                uint32_t seed = 2024u + (uint32_t) N;
                auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
                // The polynomials are drawn once and given to both sections; drawing inside the
                // inner loop would give them different filters.
                auto retarget = [&](bool smoothed) {
                    double num[N + 1], den[N + 1];
                    for (int k = 0; k <= N; ++k)
                    {
                        num[k] = (double) next() / 4294967296.0 - 0.5;
                        // Dividing by N keeps the filter stable: at order 4 each feedback
                        // coefficient stays within 0.125, so together they stay within 0.5, and a
                        // sum below 1 puts the poles inside the unit circle. Blends of two such
                        // sets keep the same bound.
                        den[k] = k == 0 ? 1.0 : ((double) next() / 4294967296.0 - 0.5) / N;
                    }
                    for (AmpSimIirSection<N>* s : { &four, &one })
                    {
                        if (smoothed)
                            s->setSmoothing(0.25);
                        s->setTargets(num, den);
                    }
                };
                // The first targets are set before any smoothing, so they apply at once; later
                // ones turn it on and are approached over the following runs.
                retarget(false);
                int n = 0;
                for (int pass = 0; pass < 3; ++pass)
                    for (int r = 0; r < (int) std::size(runs); ++r)
                    {
                        if (r % 5 == 4)
                            retarget(true);
                        // Both sections take one smoothing pass before the run, so their
                        // coefficients agree and stay fixed while it plays.
                        four.smoothCoefficients();
                        one.smoothCoefficients();
                        const int count = runs[r];
                        float in[16], a[16], b[16];
                        for (int i = 0; i < count; ++i)
                            in[i] = input.sample(n + i, next());
                        if (avx)
                            playIirAvx<N>(four, in, a, count);
                        else
                            playIir<N, true>(four, in, a, count);
                        // The reference goes sample by sample through the plain copy, also when
                        // the other section runs the AVX one.
                        playIir<N, false>(one, in, b, count);
                        // A failed ASSERT leaves just the lambda around it, so the other copies,
                        // inputs and orders are still checked.
                        for (int i = 0; i < count; ++i)
                            ASSERT_TRUE(sameOrBothNaN(a[i], b[i]))
                                << a[i] << " and " << b[i] << ": order " << N << ", " << input.what
                                << (avx ? ", AVX" : "") << ", sample " << n + i;
                        // Comparing the nodes after each run catches a wrong carry at once, even
                        // where it has not yet reached an output sample. The nodes compared are 1
                        // to N.
                        for (int k = 1; k <= N; ++k)
                            ASSERT_TRUE(sameOrBothNaN(four.state[k], one.state[k]))
                                << four.state[k] << " and " << one.state[k] << ": order " << N << ", " << input.what
                                << (avx ? ", AVX" : "") << ", node " << k << " after sample " << n + count - 1;
                        // n keeps counting across runs and passes, so the special samples fall at
                        // different places within the groups of four.
                        n += count;
                    }
            });
    };
    check.template operator()<4>();
    check.template operator()<5>();
    check.template operator()<6>();
}
