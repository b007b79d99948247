/*
 * Checks the real-input FFT classes against a slow direct DFT, against their own inverse and
 * against spectra worked out by hand. Seeded noise is narrowed to the sample type, transformed,
 * and compared bin by bin with a double-precision reference in the same packed layout. Tolerances
 * come from a per-type table, so the typed tests run the same body for float and double. The tests
 * share no state and can run in any order.
 */
#include "common/circuits/dsp/FFTReal.h"
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace
{
// Direct DFT in double, written into the packed layout: Re X_k at k (k <= N/2),
// -Im X_k = sum x sin(2 pi k n / N) at N/2 + k.
std::vector<double> packedDft(const std::vector<double>& x)
{
    // Quadratic in n, which limits the lengths the tests can use. With n = 1 only k = 0 runs and
    // the result is x[0].
    const size_t n = x.size();
    std::vector<double> cosTab(n), sinTab(n);
    for (size_t i = 0; i < n; ++i)
    {
        cosTab[i] = std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        sinTab[i] = std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
    }
    std::vector<double> f(n, 0.0);
    for (size_t k = 0; k <= n / 2; ++k)
    {
        double re = 0.0, im = 0.0;
        // Holds k * j mod n. Since k is at most n / 2 and idx stays below n, one subtraction is
        // enough to wrap. For n = 8 and k = 3 it runs 0, 3, 6, 1, 4, 7, 2, 5.
        size_t idx = 0;
        for (size_t j = 0; j < n; ++j)
        {
            re += x[j] * cosTab[idx];
            im += x[j] * sinTab[idx];
            idx += k;
            if (idx >= n)
                idx -= n;
        }
        f[k] = re;
        // Bins 0 and N/2 have no imaginary part for real input, so they get no slot. Storing one
        // for k = n / 2 would also write f[n], one past the end.
        if (k > 0 && k < n / 2)
            f[n / 2 + k] = im;
    }
    return f;
}

// The fixed seed gives the same samples on each run, so a failure can be reproduced.
std::vector<double> noise(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::vector<double> x(n);
    for (double& v : x)
        v = d(rng);
    return x;
}

// Left undefined on purpose of lookup: a type added to FFTTypes without its own specialisation
// fails to compile instead of running with a borrowed tolerance.
template <typename T>
struct precision;
template <>
struct precision<float>
{
    // Relative to the largest bin; float rounding grows slowly with log2 N.
    static constexpr double forward = 2e-6;
    static constexpr double roundTrip = 2e-6;
};
template <>
struct precision<double>
{
    // The oscillator of the passes above 8192 points drifts by about 1e-16 per step.
    static constexpr double forward = 2e-13;
    static constexpr double roundTrip = 1e-13;
};

template <typename T>
class FFTRealTyped : public ::testing::Test
{
};
using FFTTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(FFTRealTyped, FFTTypes);

TYPED_TEST(FFTRealTyped, ForwardMatchesDirectDftInPackedLayout)
{
    using T = TypeParam;
    // 8192 takes every twiddle from the table, 16384 its top pass from an oscillator.
    for (int n : { 1, 2, 4, 8, 16, 32, 256, 1024, 8192, 16384 })
    {
        SCOPED_TRACE(n);
        const std::vector<double> xd = noise(static_cast<size_t>(n), static_cast<unsigned>(n));
        std::vector<T> x(xd.begin(), xd.end());
        // The reference is built from the narrowed samples, not from xd, so rounding the input to
        // float does not count as transform error.
        const std::vector<double> ref = packedDft(std::vector<double>(x.begin(), x.end()));

        ffft::FFTReal<T> fft(n);
        ASSERT_TRUE(fft.isValid());
        // The filler makes a bin that the transform fails to write stand out from the reference.
        std::vector<T> f(static_cast<size_t>(n), T(-7));
        fft.transformAnyLength(f.data(), x.data());

        double peak = 0.0, worst = 0.0;
        for (int k = 0; k < n; ++k)
        {
            peak = std::max(peak, std::abs(ref[static_cast<size_t>(k)]));
            worst =
                std::max(worst, std::abs(static_cast<double>(f[static_cast<size_t>(k)]) - ref[static_cast<size_t>(k)]));
        }
        // Error is relative to the largest bin, with a floor of 1 for short inputs. At n = 1 the
        // peak is just the sample's magnitude, which may be near zero and would leave almost no
        // tolerance.
        EXPECT_LE(worst, precision<T>::forward * std::max(1.0, peak));
    }
}

TYPED_TEST(FFTRealTyped, InverseOfForwardIsNTimesInput)
{
    using T = TypeParam;
    for (int n : { 1, 2, 4, 8, 64, 4096, 16384, 32768 })
    {
        SCOPED_TRACE(n);
        const std::vector<double> xd = noise(static_cast<size_t>(n), 99u + static_cast<unsigned>(n));
        std::vector<T> x(xd.begin(), xd.end()), f(static_cast<size_t>(n)), y(static_cast<size_t>(n));
        ffft::FFTReal<T> fft(n);
        fft.transformAnyLength(f.data(), x.data());
        // Copied before the inverse runs, so the comparison below can detect a changed input
        // buffer.
        const std::vector<T> spectrum = f;
        fft.inverseTransformAnyLength(f.data(), y.data());
        EXPECT_EQ(f, spectrum) << "the inverse must only read its input";
        double worst = 0.0;
        for (int i = 0; i < n; ++i)
            worst = std::max(worst, std::abs(static_cast<double>(y[static_cast<size_t>(i)]) / n
                                             - static_cast<double>(x[static_cast<size_t>(i)])));
        // The inverse is unscaled, hence the division by n above. The limit grows with the number
        // of passes: for float at 32768 it is 15 * 2e-6 = 3e-5. The max keeps n = 1 from giving
        // log2 = 0 and a zero tolerance.
        EXPECT_LE(worst, precision<T>::roundTrip * std::log2(std::max(2, n)));
    }
}

TYPED_TEST(FFTRealTyped, GeneralEntryPointsMatchAnyLengthFromEightOn)
{
    using T = TypeParam;
    const int n = 512;
    const std::vector<double> xd = noise(n, 5);
    std::vector<T> x(xd.begin(), xd.end()), a(n), b(n), ya(n), yb(n);
    ffft::FFTReal<T> fft(n);
    fft.transformAnyLength(a.data(), x.data());
    fft.forwardTransform(b.data(), x.data());
    // Exact equality, not a tolerance: both entry points must give identical values at this
    // length.
    EXPECT_EQ(a, b);
    fft.inverseTransformAnyLength(a.data(), ya.data());
    fft.inverseTransform(a.data(), yb.data());
    EXPECT_EQ(ya, yb);
}

TEST(FFTReal, SmallLengthsAndKnownSpectra)
{
    ffft::FFTReal<double> one(1);
    double x1 = 0.37, f1 = 0.0, y1 = 0.0;
    one.transformAnyLength(&f1, &x1);
    one.inverseTransformAnyLength(&f1, &y1);
    EXPECT_EQ(f1, 0.37);
    EXPECT_EQ(y1, 0.37);

    ffft::FFTReal<double> four(4);
    const double impulse[4] = { 1, 0, 0, 0 };
    double f4[4], y4[4];
    four.transformAnyLength(f4, impulse);
    // An impulse has real part 1 in bins 0, 1 and 2, and the last slot holds the zero imaginary
    // part of bin 1. The inner parentheses keep the commas of the braced list from splitting the
    // macro arguments.
    EXPECT_EQ(std::vector<double>(f4, f4 + 4), (std::vector<double> { 1, 1, 1, 0 }));
    four.inverseTransformAnyLength(f4, y4);
    EXPECT_EQ(std::vector<double>(y4, y4 + 4), (std::vector<double> { 4, 0, 0, 0 }));

    // Bin 1 of a sine: the stored imaginary part has the sign of +N/2.
    ffft::FFTReal<double> eight(8);
    double s[8], f8[8];
    for (int i = 0; i < 8; ++i)
        s[i] = std::sin(2.0 * std::numbers::pi * i / 8.0);
    eight.transformAnyLength(f8, s);
    // The sum of sin squared over 8 points is 4, and the imaginary part of bin 1 lives at 8 / 2 +
    // 1 = 5.
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(f8[k], k == 5 ? 4.0 : 0.0, 1e-14) << k;

    std::vector<float> dc(64, 1.0f), fdc(64);
    ffft::FFTReal<float> f64(64);
    f64.transformAnyLength(fdc.data(), dc.data());
    EXPECT_FLOAT_EQ(fdc[0], 64.0f);
    for (int k = 1; k < 64; ++k)
        EXPECT_NEAR(fdc[static_cast<size_t>(k)], 0.0f, 1e-5f) << k;
}

TEST(FFTReal, LengthsOutsideThePowersOfTwoAreRefused)
{
    for (long n : { 0L, -8L, 3L, 12L, 1000L })
    {
        ffft::FFTReal<float> fft(n);
        EXPECT_FALSE(fft.isValid()) << n;
        EXPECT_EQ(fft.getLength(), 0);
        float in[16] = { 1.0f }, out[16];
        for (float& v : out)
            v = 5.0f;
        // A refused object must turn both calls into no-ops, so the 5.0f markers have to survive.
        // The buffers hold 16 elements even when the requested length is 1000.
        fft.transformAnyLength(out, in);
        fft.inverseTransformAnyLength(in, out);
        for (float v : out)
            EXPECT_EQ(v, 5.0f);
    }
}

TEST(FFTReal16384, MatchesTheGeneralTransform)
{
    const int n = ffft::FFTReal16384::length;
    const std::vector<double> xd = noise(n, 11);
    std::vector<float> x(xd.begin(), xd.end()), a(n), b(n);
    ffft::FFTReal16384 fixed;
    ffft::FFTReal<float> general(n);
    fixed.forwardTransform(a.data(), x.data());
    general.forwardTransform(b.data(), x.data());

    const std::vector<double> ref = packedDft(std::vector<double>(x.begin(), x.end()));
    double peak = 0.0, worstRef = 0.0, worstPair = 0.0;
    for (int k = 0; k < n; ++k)
    {
        peak = std::max(peak, std::abs(ref[static_cast<size_t>(k)]));
        // Checked against the reference as well as the general transform, so an error common to
        // both float versions still shows.
        worstRef = std::max(worstRef, std::abs(a[static_cast<size_t>(k)] - ref[static_cast<size_t>(k)]));
        worstPair =
            std::max(worstPair, static_cast<double>(std::abs(a[static_cast<size_t>(k)] - b[static_cast<size_t>(k)])));
    }
    EXPECT_LE(worstRef, 2e-6 * peak);
    EXPECT_LE(worstPair, 2e-6 * peak);
}
}   // namespace
