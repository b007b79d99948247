/*
 * These tests check an FFT frame, a minimum-phase FIR design and the target sampling and peak
 * scaling that go with it. The transform is first compared with hand-worked values, a direct sum
 * and a round trip. The design test then relies on it: it transforms the designed taps back and
 * compares their magnitude with the sampled target. Output arrays are often prefilled with odd
 * values such as 7 or 5, so that an untouched array can be told from a written one.
 */
#include "common/clones/model/spectrum.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <random>

namespace
{
// Sets the two lengths by hand and attaches no window or result arrays, so a transform delivers
// its spectrum through the caller's arrays alone. An odd n rounds bins down, which the refused
// sizes below rely on being harmless.
template <typename T>
qevTQ::FftFrame<T> plainFrame(uint32_t n)
{
    qevTQ::FftFrame<T> f;
    f.size = n;
    f.bins = n / 2;
    return f;
}

qevTQ::ResponsePoint<double> point(double f, double level)
{
    qevTQ::ResponsePoint<double> p;
    p.frequency = f;
    p.normalisedLevelLinear = level;
    return p;
}
}   // namespace

TEST(CloneSpectrum, TransformDirectionsAndSizes)
{
    // Impulse -> ones -> impulse; the delayed impulse; size 2.
    {
        auto f = plainFrame<double>(8);
        std::vector<double> re { 1, 0, 0, 0, 0, 0, 0, 0 }, ro(8), io(8);
        f.transform(false, re.data(), nullptr, ro.data(), io.data(), 1);
        EXPECT_EQ(ro, std::vector<double>(8, 1.0));
        EXPECT_EQ(io, std::vector<double>(8, 0.0));
        std::vector<double> ones(8, 1.0), zeros(8, 0.0), back(8), backIm(8);
        // The eight ones add up to 8 at index 0, so expecting 1 there pins the division by the
        // size to the inverse direction; the forward pass above is unscaled.
        f.transform(true, ones.data(), zeros.data(), back.data(), backIm.data(), 1);
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(back[size_t(i)], i == 0 ? 1.0 : 0.0, 1e-15);
    }
    {
        auto f = plainFrame<float>(4);
        std::vector<float> re { 0, 1, 0, 0 }, ro(4), io(4);
        f.transform(false, re.data(), nullptr, ro.data(), io.data(), 1);
        // A delay of one sample turns bin k by +90 degrees times k, giving 1, j, -1, -j. With the
        // opposite sign convention the imaginary parts would swap.
        const float wantRe[] = { 1, 0, -1, 0 }, wantIm[] = { 0, 1, 0, -1 };
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(ro[size_t(i)], wantRe[i], 1e-6);
            EXPECT_NEAR(io[size_t(i)], wantIm[i], 1e-6);
        }
        auto two = plainFrame<float>(2);
        std::vector<float> ab { 3, 5 }, o(2), oi(2);
        two.transform(false, ab.data(), nullptr, o.data(), oi.data(), 1);
        EXPECT_EQ(o, (std::vector<float> { 8, -2 }));
    }
    // Sizes that are not powers of two (or below 2): nothing happens, not even statistics.
    for (uint32_t n : { 0u, 1u, 3u, 6u, 12u })
    {
        auto f = plainFrame<double>(n);
        // The marker 99 survives only if the call returns before it computes statistics.
        f.mean = 99;
        std::vector<double> re(16, 1.0), ro(16, 7.0), io(16, 7.0);
        f.transform(false, re.data(), nullptr, ro.data(), io.data(), 1);
        EXPECT_EQ(f.mean, 99.0);
        EXPECT_EQ(ro[0], 7.0);
    }
    // Against the direct sum with the +j sign, and a round trip, at size 64.
    auto f = plainFrame<double>(64);
    // The fixed seed gives the same input on each run, so a failure can be repeated.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> re(64), im(64), ro(64), io(64), rb(64), ib(64);
    for (int i = 0; i < 64; ++i)
    {
        re[size_t(i)] = u(rng);
        im[size_t(i)] = u(rng);
    }
    // The checks compare against these copies and so do not depend on the transform leaving its
    // input arrays unchanged.
    const auto re0 = re, im0 = im;
    f.transform(false, re.data(), im.data(), ro.data(), io.data(), 1);
    // A step of 7 visits ten bins, odd and even and in both halves, without computing the whole
    // direct sum.
    for (int k = 0; k < 64; k += 7)
    {
        std::complex<double> want = 0;
        for (int n = 0; n < 64; ++n)
            want += std::complex<double>(re0[size_t(n)], im0[size_t(n)]) * std::polar(1.0, 2 * M_PI * n * k / 64);
        EXPECT_NEAR(ro[size_t(k)], want.real(), 1e-12);
        EXPECT_NEAR(io[size_t(k)], want.imag(), 1e-12);
    }
    f.transform(true, ro.data(), io.data(), rb.data(), ib.data(), 1);
    for (int i = 0; i < 64; ++i)
    {
        EXPECT_NEAR(rb[size_t(i)], re0[size_t(i)], 1e-13);
        EXPECT_NEAR(ib[size_t(i)], im0[size_t(i)], 1e-13);
    }
}

TEST(CloneSpectrum, StatisticsAndReadOuts)
{
    auto f = plainFrame<double>(4);
    std::vector<double> x { 1, -3, 2, 0 }, ro(4), io(4);
    f.transform(false, x.data(), nullptr, ro.data(), io.data(), 1);
    EXPECT_EQ(f.mean, 0.0);
    // The squares 1 + 9 + 4 + 0 make 14, and 14 / 4 is 3.5. The peak is the largest absolute
    // value, so it comes from -3, while the maximum keeps the sign and gives 2.
    EXPECT_NEAR(f.rms, std::sqrt(3.5), 1e-15);
    EXPECT_EQ(f.peak, 3.0);
    EXPECT_EQ(f.maximum, 2.0);
    EXPECT_EQ(f.minimum, -3.0);
    EXPECT_EQ(f.windowSum, 4.0);
    std::vector<double> neg { -1, -2, -1, -2 };
    f.transform(false, neg.data(), nullptr, ro.data(), io.data(), 1);
    // The largest sample is -1, yet 0 is expected: the maximum does not drop below zero for an
    // all-negative block.
    EXPECT_EQ(f.maximum, 0.0);
    // A configured frame with a window: magnitudes carry the factor 2, the 0 Hz bin too.
    std::vector<double> window(4 + 2, 1.0);
    // The frame holds plain pointers into the vector, so the window must outlive the transform.
    // The end pointer sits after the four entries in use, not after the two spare ones.
    f.window = window.data();
    f.windowEnd = window.data() + 4;
    f.magnitude.assign(2, 0);
    f.normalisedMagnitude.assign(2, 0);
    f.magnitudeDb.assign(2, 0);
    f.normalisedMagnitudeDb.assign(2, 0);
    f.binFrequency.assign(2, 0);
    f.phase.assign(2, 1);
    f.binWidth = 12000;
    std::vector<double> ones(4, 1.0);
    f.transform(false, ones.data(), nullptr, ro.data(), io.data(), 1);
    EXPECT_EQ(f.windowSum, 4.0);
    // Four ones sum to 4; divided by the window sum of 4 and doubled, that gives 2.
    EXPECT_EQ(f.magnitude[0], 2.0);
    EXPECT_EQ(f.magnitude[1], 0.0);
    EXPECT_EQ(f.phase[0], 0.0);
    EXPECT_EQ(f.normalisedMagnitude[0], 1.0);
    EXPECT_EQ(f.binFrequency[1], 12000.0);
}

TEST(CloneSpectrum, MinimumPhaseDesignHasTheTargetMagnitude)
{
    // A flat target gives the unit impulse.
    FIRDesignBuffers<double> d;
    d.size(65536);
    d.sampleRate = 48000;
    d.firLength = 64;
    std::vector<double> taps(64, 5.0);
    ASSERT_TRUE(
        qevTQ::designMinimumPhaseFir({ point(100, 1), point(1000, 1), point(10000, 1) }, d, taps.data(), false));
    for (size_t i = 0; i < taps.size(); ++i)
        EXPECT_NEAR(taps[i], i == 0 ? 1.0 : 0.0, 1e-9);

    // A shaped target at the real grid size: the full-length response has the sampled
    // magnitude (to the cepstrum's aliasing), and its energy sits in the first taps
    // (minimum phase).
    for (bool linear : { false, true })
    {
        const uint64_t n = 65536;
        FIRDesignBuffers<double> s;
        s.size(n);
        s.sampleRate = 48000;
        // Keeping as many taps as the grid has points avoids truncation, which would alter the
        // magnitude being compared below.
        s.firLength = n;
        std::vector<double> h(n);
        const std::vector<qevTQ::ResponsePoint<double>> target { point(50, 0.2), point(200, 1), point(1000, 0.7),
                                                                 point(4000, 1), point(12000, 0.05) };
        ASSERT_TRUE(qevTQ::designMinimumPhaseFir(target, s, h.data(), linear));
        const auto wanted = s.magnitude;
        auto f = plainFrame<double>(uint32_t(n));
        std::vector<double> ro(n), io(n);
        f.transform(false, h.data(), nullptr, ro.data(), io.data(), 1);
        // Above the lowest bins, where the floor at 0 Hz folds back through the cepstrum.
        for (size_t k = 1000; k < n / 2; k += 997)
            EXPECT_NEAR(std::hypot(ro[k], io[k]) / wanted[k], 1.0, 0.01) << "bin " << k;
        // Magnitude alone cannot tell a minimum-phase response from a delayed or symmetrical one,
        // so the energy is checked too: over 99 percent must lie in the first 2048 of 65536 taps.
        double total = 0, early = 0;
        for (size_t i = 0; i < h.size(); ++i)
        {
            total += h[i] * h[i];
            if (i < 2048)
                early += h[i] * h[i];
        }
        EXPECT_GT(early / total, 0.99) << (linear ? "linear" : "hermite");
    }

    // Refusals leave the output alone.
    struct Bad
    {
        uint64_t size, length;
        bool emptyTarget;
    };
    // Each case breaks one condition: no target points, zero length, a length one above the grid
    // size, and a grid size that is not a power of two.
    for (const auto& b :
         { Bad { 65536, 64, true }, Bad { 65536, 0, false }, Bad { 65536, 65537, false }, Bad { 48000, 64, false } })
    {
        FIRDesignBuffers<double> r;
        r.size(b.size);
        r.firLength = b.length;
        std::vector<double> out(8, 5.0);
        std::vector<qevTQ::ResponsePoint<double>> t;
        if (! b.emptyTarget)
            t.push_back(point(1000, 1));
        EXPECT_FALSE(qevTQ::designMinimumPhaseFir(t, r, out.data(), false));
        EXPECT_EQ(out[0], 5.0);
    }
}

TEST(CloneSpectrum, TargetSamplingAndPeakNormalising)
{
    // Two points on one bin (1000 and 1000.1 Hz, bins of 0.732 Hz): out holds the second's value, the knot the first's.
    std::vector<double> out(65536);
    qevTQ::sampleTargetLinear<double>({ point(1000, 0.5), point(1000.1, 0.9), point(3000, 0.5) }, 65536, 48000,
                                      out.data());
    // 1000 / 0.732 is about 1365.3 and 1000.1 / 0.732 about 1365.5, so both round to bin 1365.
    const size_t bin = size_t(std::lround(1000 / (48000.0 / 65536)));
    EXPECT_EQ(out[bin], 0.9);
    EXPECT_EQ(out[65536 - bin], 0.5);   // the mirror pass runs backwards: the first point writes last
    // Halfway to the 3000 Hz bin the line is still 0.5 because it starts from the first point's
    // 0.5; starting from 0.9 would give about 0.7.
    EXPECT_NEAR(out[(bin + size_t(std::lround(3000 / (48000.0 / 65536)))) / 2], 0.5, 1e-9);
    EXPECT_EQ(out[0], 1e-30);
    // The Hermite form floors at -128 dB.
    qevTQ::sampleTargetHermite<double>({ point(1000, 1e-12), point(2000, 1e-12), point(3000, 1e-12) }, 65536, 48000,
                                       out.data());
    // The points lie at -240 dB, so the floor decides the result: 10 to the power -128 / 20 is
    // about 3.98e-7.
    EXPECT_NEAR(out[bin], 3.9810709e-7, 1e-15);

    std::vector<double> v { 1, 2, 4 };
    qevTQ::normaliseToPeak(v.data(), 3);
    EXPECT_EQ(v, (std::vector<double> { 0.25, 0.5, 1 }));
    std::vector<float> w { -2, -1 };
    qevTQ::normaliseToPeak(w.data(), 2);
    // The divisor is the largest signed value, here -1, not the largest absolute one, so -2
    // becomes 2 and both signs flip.
    EXPECT_EQ(w, (std::vector<float> { 2, 1 }));
}
