#include "tests/support/avx_copies.h"
#include "common/convolution/vecfft.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <complex>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace
{
using cd = std::complex<double>;

struct AlignedFloats
{
    explicit AlignedFloats(int n) : size(n), data(static_cast<float*>(fftAlignedMalloc(sizeof(float) * n)))
    {
        for (int i = 0; i < n; ++i)
            data[i] = 0.0f;
    }
    ~AlignedFloats() { fftAlignedFree(data); }
    float& operator[](int i) { return data[i]; }
    int size;
    float* data;
};

struct SetupDeleter
{
    void operator()(fftSetup* s) const { fftDestroySetup(s); }
};
using SetupPtr = std::unique_ptr<fftSetup, SetupDeleter>;

// Signal length in floats for a kind.
int floatsFor(int N, int kind) { return kind == fftReal ? N : 2 * N; }

std::vector<cd> directDft(const std::vector<cd>& x, int sign)
{
    const int n = static_cast<int>(x.size());
    std::vector<cd> X(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
    {
        cd acc = 0;
        for (int t = 0; t < n; ++t)
        {
            const double a = sign * 2.0 * M_PI * static_cast<double>((static_cast<long long>(k) * t) % n) / n;
            acc += x[static_cast<std::size_t>(t)] * cd(std::cos(a), std::sin(a));
        }
        X[static_cast<std::size_t>(k)] = acc;
    }
    return X;
}

void fillRandom(AlignedFloats& b, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (int i = 0; i < b.size; ++i)
        b[i] = d(rng);
}

// The signal as complex values (real kind: imaginary parts 0).
std::vector<cd> asComplex(const AlignedFloats& b, int N, int kind)
{
    std::vector<cd> x(static_cast<std::size_t>(N));
    for (int i = 0; i < N; ++i)
        x[static_cast<std::size_t>(i)] = kind == fftReal ? cd(b.data[i], 0) : cd(b.data[2 * i], b.data[2 * i + 1]);
    return x;
}

// The ordered spectrum as N/2 + 1 (real) or N (complex) bins.
std::vector<cd> orderedBins(const AlignedFloats& o, int N, int kind)
{
    std::vector<cd> X;
    if (kind == fftReal)
    {
        X.resize(static_cast<std::size_t>(N / 2 + 1));
        X[0] = o.data[0];
        X[static_cast<std::size_t>(N / 2)] = o.data[1];
        for (int k = 1; k < N / 2; ++k)
            X[static_cast<std::size_t>(k)] = cd(o.data[2 * k], o.data[2 * k + 1]);
    }
    else
    {
        X.resize(static_cast<std::size_t>(N));
        for (int k = 0; k < N; ++k)
            X[static_cast<std::size_t>(k)] = cd(o.data[2 * k], o.data[2 * k + 1]);
    }
    return X;
}

double maxAbs(const std::vector<cd>& v)
{
    double m = 0;
    for (auto& c : v)
        m = std::max(m, std::abs(c));
    return m;
}

struct SizeCase
{
    int N;
    int kind;
    bool valid;
    std::vector<int> factors;
};

// Sizes and their factorisations; refused sizes give null.
const SizeCase sizeCases[] = {
    { 0, fftReal, false, {} },       { 16, fftReal, false, {} },      { 48, fftReal, false, {} },
    { -32, fftReal, false, {} },     { 224, fftReal, false, {} },     { 32, fftReal, true, { 2, 4 } },
    { 96, fftReal, true, { 2, 4, 3 } }, { 256, fftReal, true, { 4, 4, 4 } },
    { 160, fftReal, true, { 2, 4, 5 } }, { 480, fftReal, true, { 2, 4, 3, 5 } },
    { 8, fftComplex, false, {} },    { 0, fftComplex, false, {} },    { 112, fftComplex, false, {} },
    { 16, fftComplex, true, { 4 } }, { 80, fftComplex, true, { 5, 4 } }, { 48, fftComplex, true, { 3, 4 } },
    { 32, fftComplex, true, { 2, 4 } }, { 240, fftComplex, true, { 5, 3, 4 } },
    { 64, 2, false, {} },
};
} // namespace

TEST(VecFft, MinSizeByKind)
{
    EXPECT_EQ(fftMinSize(fftReal), 32);
    EXPECT_EQ(fftMinSize(fftComplex), 16);
    EXPECT_EQ(fftMinSize(7), 1);
    EXPECT_EQ(fftMinSize(-1), 1);
}

TEST(VecFft, SizeRulesAndFactorisation)
{
    for (const auto& c : sizeCases)
    {
        SCOPED_TRACE("N=" + std::to_string(c.N) + " kind=" + std::to_string(c.kind));
        SetupPtr s(fftNewSetup(c.N, c.kind));
        ASSERT_EQ(s != nullptr, c.valid);
        if (! c.valid)
            continue;
        EXPECT_EQ(s->ifac[0], c.N / 4);
        ASSERT_EQ(s->ifac[1], static_cast<int>(c.factors.size()));
        for (std::size_t i = 0; i < c.factors.size(); ++i)
            EXPECT_EQ(s->ifac[2 + i], c.factors[i]);
        EXPECT_EQ(s->Ncvec, c.kind == fftReal ? c.N / 8 : c.N / 4);
        EXPECT_EQ(s->realPasses, c.kind == fftReal);   // real passes for every radix
    }
    fftDestroySetup(nullptr);   // ignored
}

// Forward, ordered and unordered, round trips and circular convolution against
// double-precision direct transforms, for real and complex sizes of every radix.
struct TransformCase
{
    int N;
    int kind;
};

class VecFftTransform : public ::testing::TestWithParam<TransformCase>
{
};

TEST_P(VecFftTransform, ForwardMatchesDirectDft)
{
    const auto [N, kind] = GetParam();
    SetupPtr s(fftNewSetup(N, kind));
    ASSERT_TRUE(s);
    const int F = floatsFor(N, kind);
    AlignedFloats x(F), ordered(F), internal(F), reordered(F), work(F);
    fillRandom(x, static_cast<unsigned>(N + kind));
    const AlignedFloats* in = &x;

    fftTransformInternal(s.get(), in->data, ordered.data, nullptr, 0, true);
    const auto X = directDft(asComplex(x, N, kind), -1);
    const auto got = orderedBins(ordered, N, kind);
    double err = 0;
    for (std::size_t k = 0; k < got.size(); ++k)
        err = std::max(err, std::abs(got[k] - X[k]));
    EXPECT_LT(err / maxAbs(X), 2e-6);

    // The ordered transform is the internal one followed by a forward reorder,
    // and a backward reorder undoes it exactly.
    fftTransform(s.get(), x.data, internal.data, work.data, 0);
    fftReorder(s.get(), internal.data, reordered.data, 0);
    for (int i = 0; i < F; ++i)
        ASSERT_EQ(reordered[i], ordered[i]) << i;
    AlignedFloats back(F);
    fftReorder(s.get(), reordered.data, back.data, 1);
    for (int i = 0; i < F; ++i)
        ASSERT_EQ(back[i], internal[i]) << i;
}

TEST_P(VecFftTransform, RoundTripScalesByN)
{
    const auto [N, kind] = GetParam();
    SetupPtr s(fftNewSetup(N, kind));
    ASSERT_TRUE(s);
    const int F = floatsFor(N, kind);
    AlignedFloats x(F), freq(F), y(F), work(F), inplace(F);
    fillRandom(x, 99u + static_cast<unsigned>(N));

    for (bool ordered : { false, true })
        for (bool useWork : { false, true })
        {
            SCOPED_TRACE(std::string(ordered ? "ordered" : "internal") + (useWork ? " work" : " stack"));
            float* w = useWork ? work.data : nullptr;
            fftTransformInternal(s.get(), x.data, freq.data, w, 0, ordered);
            fftTransformInternal(s.get(), freq.data, y.data, w, 1, ordered);
            double err = 0;
            for (int i = 0; i < F; ++i)
                err = std::max(err, std::abs(static_cast<double>(y[i]) / N - x[i]));
            EXPECT_LT(err, 2e-6);

            // Same buffer for input and output.
            for (int i = 0; i < F; ++i)
                inplace[i] = x[i];
            fftTransformInternal(s.get(), inplace.data, inplace.data, w, 0, ordered);
            for (int i = 0; i < F; ++i)
                ASSERT_EQ(inplace[i], freq[i]) << i;
            fftTransformInternal(s.get(), inplace.data, inplace.data, w, 1, ordered);
            for (int i = 0; i < F; ++i)
                ASSERT_EQ(inplace[i], y[i]) << i;
        }
}

TEST_P(VecFftTransform, MultiplyAccumulateGivesCircularConvolution)
{
    const auto [N, kind] = GetParam();
    SetupPtr s(fftNewSetup(N, kind));
    ASSERT_TRUE(s);
    const int F = floatsFor(N, kind);
    AlignedFloats a(F), b(F), A(F), B(F), AB(F), AB2(F), y(F);
    fillRandom(a, 5u);
    fillRandom(b, 6u);
    fftTransform(s.get(), a.data, A.data, nullptr, 0);
    fftTransform(s.get(), b.data, B.data, nullptr, 0);
    fftZconvolveAccumulate(s.get(), A.data, B.data, AB.data, 1.0f);
    fftZconvolveAccumulate(s.get(), A.data, B.data, AB2.data, 0.5f);
    fftZconvolveAccumulate(s.get(), A.data, B.data, AB2.data, 0.5f);
    for (int i = 0; i < F; ++i)
        ASSERT_NEAR(AB2[i], AB[i], 1e-6 * std::abs(AB[i]) + 1e-6) << i;
    if (kind == fftReal)
    {
        // X[0] and X[N/2] are real: plain products, not a complex one.
        EXPECT_FLOAT_EQ(AB[0], A[0] * B[0]);
        EXPECT_FLOAT_EQ(AB[4], A[4] * B[4]);
    }
    else
    {
        EXPECT_FLOAT_EQ(AB[0], A[0] * B[0] - A[4] * B[4]);
        EXPECT_FLOAT_EQ(AB[4], A[0] * B[4] + A[4] * B[0]);
    }
    fftTransform(s.get(), AB.data, y.data, nullptr, 1);

    const auto xa = asComplex(a, N, kind), xb = asComplex(b, N, kind);
    double err = 0, peak = 0;
    for (int t = 0; t < N; ++t)
    {
        cd acc = 0;
        for (int m = 0; m < N; ++m)
            acc += xa[static_cast<std::size_t>(m)] * xb[static_cast<std::size_t>((t - m + N) % N)];
        acc *= N;
        const cd got = kind == fftReal ? cd(y[t], 0) : cd(y[2 * t], y[2 * t + 1]);
        err = std::max(err, std::abs(got - acc));
        peak = std::max(peak, std::abs(acc));
    }
    EXPECT_LT(err / peak, 5e-6);
}

// The sum over many spectra in one pass, each multiplied in from its paired layout (apart, or
// one after the other), gives the values of one multiply-accumulate per spectrum at scale 1, bit
// for bit (signed zeros too), from zero or on top of what the output holds.
TEST_P(VecFftTransform, SumOfProductsEqualsOneAccumulatePerSpectrum)
{
    const auto [N, kind] = GetParam();
    SetupPtr s(fftNewSetup(N, kind));
    ASSERT_TRUE(s);
    const int F = floatsFor(N, kind);
    ASSERT_EQ(fftPairedFloats(s.get()), 2 * F);
    std::vector<std::unique_ptr<AlignedFloats>> a, b, paired;
    std::vector<const float*> pa, pb, pp;
    for (int k = 0; k < 20; ++k)
    {
        a.push_back(std::make_unique<AlignedFloats>(F));
        b.push_back(std::make_unique<AlignedFloats>(F));
        paired.push_back(std::make_unique<AlignedFloats>(2 * F));
        fillRandom(*a.back(), 100u + static_cast<unsigned>(k));
        fillRandom(*b.back(), 200u + static_cast<unsigned>(k));
        // zeros of both signs, whose products' signs the sum must keep
        for (int i = k; i < F; i += 29)
            (*a.back())[i] = (i / 29) % 2 == 0 ? 0.0f : -0.0f;
        for (int i = 2 * k; i < F; i += 31)
            (*b.back())[i] = (i / 31) % 2 == 0 ? -0.0f : 0.0f;
        fftPairSpectrum(s.get(), a.back()->data, paired.back()->data);
        pa.push_back(a.back()->data);
        pb.push_back(b.back()->data);
        pp.push_back(paired.back()->data);
    }
    AlignedFloats laid(20 * 2 * F);
    for (int k = 0; k < 20; ++k)
        for (int i = 0; i < 2 * F; ++i)
            laid[k * 2 * F + i] = (*paired[static_cast<std::size_t>(k)])[i];
    // the sum in the copy the processor takes, and where it has AVX in the copy without as well
    forEachAvxCopy([&](bool avx) {
        for (const bool add : { false, true })
            for (const int count : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 15, 18, 20 })
            {
                SCOPED_TRACE("count " + std::to_string(count) + (add ? " added" : " from zero")
                             + (avx ? " (AVX)" : ""));
                AlignedFloats want(F), got(F);
                fillRandom(got, 7u);   // overwritten, or the start of the sum
                for (int i = 0; i < F; ++i)
                    want[i] = add ? got[i] : 0.0f;
                for (int k = 0; k < count; ++k)
                    fftZconvolveAccumulate(s.get(), pa[static_cast<std::size_t>(k)], pb[static_cast<std::size_t>(k)],
                                           want.data, 1.0f);
                fftZconvolveSum(s.get(), pp.data(), pb.data(), count, got.data, add);
                for (int i = 0; i < F; ++i)
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(want[i])) << i;
                // the paired spectra one after the other: the same values
                fillRandom(got, 7u);
                fftZconvolveSumLaid(s.get(), laid.data, pb.data(), count, got.data, add);
                for (int i = 0; i < F; ++i)
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(want[i]))
                        << "laid " << i;
            }
    });
}

// The backward entry with its own scratch gives fftTransform's backward values bit for bit, in
// both copies, apart and in place (the fixed forms and the generic passes alike).
TEST_P(VecFftTransform, BackwardUnorderedEqualsTransform)
{
    const auto [N, kind] = GetParam();
    SetupPtr s(fftNewSetup(N, kind));
    ASSERT_TRUE(s);
    const int F = floatsFor(N, kind);
    AlignedFloats spectrum(F), want(F), got(F), work(F);
    fillRandom(spectrum, 41u);
    forEachAvxCopy([&](bool avx) {
        SCOPED_TRACE(avx ? "AVX" : "plain");
        fftTransform(s.get(), spectrum.data, want.data, nullptr, 1);
        fillRandom(work, 42u);   // whatever the scratch held
        fftBackwardUnordered(s.get(), spectrum.data, got.data, work.data);
        for (int i = 0; i < F; ++i)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(want[i])) << i;
        for (int i = 0; i < F; ++i)
            got[i] = spectrum[i];
        fftBackwardUnordered(s.get(), got.data, got.data, work.data);
        for (int i = 0; i < F; ++i)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(want[i])) << "in place " << i;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, VecFftTransform,
    ::testing::Values(TransformCase { 32, fftReal }, TransformCase { 64, fftReal }, TransformCase { 96, fftReal },
                      TransformCase { 128, fftReal }, TransformCase { 160, fftReal }, TransformCase { 256, fftReal },
                      TransformCase { 480, fftReal }, TransformCase { 512, fftReal }, TransformCase { 960, fftReal },
                      TransformCase { 1024, fftReal }, TransformCase { 2048, fftReal }, TransformCase { 3840, fftReal },
                      TransformCase { 16, fftComplex }, TransformCase { 32, fftComplex },
                      TransformCase { 48, fftComplex }, TransformCase { 80, fftComplex },
                      TransformCase { 240, fftComplex }, TransformCase { 1024, fftComplex },
                      TransformCase { 1920, fftComplex }),
    [](const auto& info) {
        return std::string(info.param.kind == fftReal ? "real" : "complex") + std::to_string(info.param.N);
    });

// The real lengths compiled for their size give the generic passes' values bit for bit, in
// both directions, apart and in place, for full blocks and for blocks whose second half is
// zero padding (with zeros of both signs, as a convolver's input has them).
TEST(VecFft, FixedLengthFormsEqualTheGenericPasses)
{
    // the fixed forms in the copies the processor takes, and where it has AVX in the copies without
    forEachAvxCopy([](bool avx) {
        for (const int N : { 128, 256, 512, 1024 })
        {
            SetupPtr s(fftNewSetup(N, fftReal));
            ASSERT_TRUE(s);
            ASSERT_TRUE(s->fixedPasses) << N;
            fftSetup generic = *s;   // shares the tables, which stay owned by s
            generic.fixedPasses = false;
            for (const bool padded : { false, true })
                for (const int direction : { 0, 1 })
                    for (const bool inPlace : { false, true })
                    {
                        SCOPED_TRACE("N " + std::to_string(N) + (padded ? " padded" : " full")
                                     + (direction == 0 ? " forward" : " backward") + (inPlace ? " in place" : "")
                                     + (avx ? " (AVX)" : ""));
                        AlignedFloats x(N), fixedOut(N), genericOut(N), work(N);
                        fillRandom(x, 31u * static_cast<unsigned>(N) + (padded ? 1u : 0u));
                        if (padded)
                            for (int i = N / 2; i < N; ++i)
                                x[i] = 0.0f;
                        for (int i = 0; i < N / 2; i += 7)
                            x[i] = (i / 7) % 2 == 0 ? 0.0f : -0.0f;
                        if (inPlace)
                        {
                            for (int i = 0; i < N; ++i)
                                fixedOut[i] = genericOut[i] = x[i];
                            fftTransform(s.get(), fixedOut.data, fixedOut.data, work.data, direction);
                            fftTransform(&generic, genericOut.data, genericOut.data, work.data, direction);
                        }
                        else
                        {
                            fftTransform(s.get(), x.data, fixedOut.data, nullptr, direction);
                            fftTransform(&generic, x.data, genericOut.data, work.data, direction);
                        }
                        for (int i = 0; i < N; ++i)
                            ASSERT_EQ(std::bit_cast<std::uint32_t>(fixedOut[i]),
                                      std::bit_cast<std::uint32_t>(genericOut[i]))
                                << i << ": " << fixedOut[i] << " vs " << genericOut[i];
                    }
        }
    });
    // Lengths without a fixed form take the generic passes.
    for (const int N : { 64, 96, 2048 })
    {
        SetupPtr s(fftNewSetup(N, fftReal));
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->fixedPasses) << N;
    }
}

// The forward transform of a half block read as padded with zeros equals the transform of
// the padded block, bit for bit, with and without a fixed form and with the half in place.
TEST(VecFft, PaddedForwardEqualsTransformOfZeroPaddedBlock)
{
    for (const int N : { 64, 96, 128, 512, 1024, 2048 })
    {
        SCOPED_TRACE("N " + std::to_string(N));
        SetupPtr s(fftNewSetup(N, fftReal));
        ASSERT_TRUE(s);
        AlignedFloats padded(N), want(N), got(N), inPlace(N), work(N);
        fillRandom(padded, 5u + static_cast<unsigned>(N));
        for (int i = 0; i < N / 2; i += 5)
            padded[i] = (i / 5) % 2 == 0 ? -0.0f : 0.0f;
        for (int i = N / 2; i < N; ++i)
            padded[i] = 0.0f;
        AlignedFloats half(N / 2);
        for (int i = 0; i < N / 2; ++i)
            half[i] = inPlace[i] = padded[i];
        for (int i = N / 2; i < N; ++i)
            inPlace[i] = 12.5f;   // overwritten by the padding
        fftTransform(s.get(), padded.data, want.data, work.data, 0);
        fftForwardPadded(s.get(), half.data, got.data, nullptr);
        fftForwardPadded(s.get(), inPlace.data, inPlace.data, work.data);
        for (int i = 0; i < N; ++i)
        {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(want[i])) << i;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(inPlace[i]), std::bit_cast<std::uint32_t>(want[i])) << i;
        }
        for (int i = 0; i < N / 2; ++i)
            ASSERT_EQ(half[i], padded[i]) << "the half is only read";
    }
}

// The block transforms chosen once for a set-up give fftForwardPadded's and fftBackwardUnordered's
// values bit for bit, with and without a fixed form, in the copies the processor takes; where the
// AVX copy has a fixed form the choice is that form, not the calls.
TEST(VecFft, BlockTransformsChosenForASetUpEqualTheCalls)
{
    forEachAvxCopy([](bool avx) {
        for (const int N : { 64, 96, 128, 256, 512, 1024, 2048 })
        {
            SCOPED_TRACE("N " + std::to_string(N) + (avx ? " (AVX)" : ""));
            SetupPtr s(fftNewSetup(N, fftReal));
            ASSERT_TRUE(s);
            const fftBlockTransform forward = fftForwardPaddedFor(s.get()), backward = fftBackwardUnorderedFor(s.get());
            if (avx && s->fixedPasses)
            {
                EXPECT_NE(forward, &fftForwardPadded);
                EXPECT_NE(backward, &fftBackwardUnordered);
            }
            AlignedFloats half(N / 2), spectrum(N), want(N), got(N), work(N), otherWork(N);
            fillRandom(half, 13u + static_cast<unsigned>(N));
            for (int i = 0; i < N / 2; i += 9)
                half[i] = (i / 9) % 2 == 0 ? -0.0f : 0.0f;
            fillRandom(spectrum, 17u + static_cast<unsigned>(N));
            fftForwardPadded(s.get(), half.data, want.data, work.data);
            forward(s.get(), half.data, got.data, otherWork.data);
            for (int i = 0; i < N; ++i)
                ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(want[i]))
                    << "forward " << i;
            fftBackwardUnordered(s.get(), spectrum.data, want.data, work.data);
            backward(s.get(), spectrum.data, got.data, otherWork.data);
            for (int i = 0; i < N; ++i)
                ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(want[i]))
                    << "backward " << i;
        }
    });
}

TEST(VecFft, ImpulseAndConstantInInternalLayout)
{
    const int N = 128;
    SetupPtr s(fftNewSetup(N, fftReal));
    AlignedFloats x(N), X(N);
    x[0] = 1.0f;
    fftTransform(s.get(), x.data, X.data, nullptr, 0);
    // Each split pair: four real parts then four imaginary parts.
    for (int v = 0; v < N / 4; ++v)
        for (int lane = 0; lane < 4; ++lane)
        {
            const float value = X[4 * v + lane];
            const bool realSlot = v % 2 == 0;
            const bool nyquistSlot = v == 1 && lane == 0;   // float 4 holds X[N/2]
            EXPECT_NEAR(value, realSlot || nyquistSlot ? 1.0f : 0.0f, 1e-6) << v << "/" << lane;
        }

    for (int i = 0; i < N; ++i)
        x[i] = 1.0f;
    fftTransform(s.get(), x.data, X.data, nullptr, 0);
    EXPECT_NEAR(X[0], static_cast<float>(N), 1e-4);
    for (int i = 1; i < N; ++i)
        EXPECT_NEAR(X[i], 0.0f, 1e-4) << i;
}

// The set-up's tables: the combination table holds e^(-2 pi i m k / N) of bin k in lane
// k mod 4 of block k div 4; the complex kind's pass twiddles start every multiplier's block
// with exactly (1, 0) and follow the factor and multiplier order.
TEST(VecFft, CombinationTableAndComplexPassTwiddles)
{
    for (const auto& [N, kind] : { std::pair { 64, 1 }, { 96, 0 }, { 320, 1 }, { 480, 0 } })
    {
        SetupPtr s(fftNewSetup(N, kind));
        ASSERT_NE(s, nullptr) << N;
        for (int k = 0; k < s->Ncvec; ++k)
            for (int m = 1; m <= 3; ++m)
            {
                const double A = -2.0 * M_PI * m * k / N;
                const float* v = s->data + 4 * (6 * (k / 4) + 2 * (m - 1));
                EXPECT_NEAR(v[k % 4], std::cos(A), 2e-6) << N << " bin " << k << " m " << m;
                EXPECT_NEAR(v[4 + k % 4], std::sin(A), 2e-6) << N << " bin " << k << " m " << m;
            }
        if (kind != fftComplex)
            continue;
        const int n = s->ifac[0];
        const float* tw = s->twiddle;
        for (int f = 0, l1 = 1; f < s->ifac[1]; ++f)
        {
            const int ip = s->ifac[2 + f], ido = n / (l1 * ip);
            for (int j = 1; j < ip; ++j)
                for (int i = 0; i < ido; ++i, tw += 2)
                {
                    const double a = 2.0 * M_PI * i * j * l1 / n;
                    if (i == 0)
                    {
                        EXPECT_EQ(tw[0], 1.0f);
                        EXPECT_EQ(tw[1], 0.0f);
                    }
                    EXPECT_NEAR(tw[0], std::cos(a), 2e-6) << N << " factor " << f << " j " << j << " f " << i;
                    EXPECT_NEAR(tw[1], std::sin(a), 2e-6) << N << " factor " << f << " j " << j << " f " << i;
                }
            l1 *= ip;
        }
    }
}

TEST(VecFft, AlignedAllocation)
{
    for (std::size_t bytes : { 1u, 63u, 64u, 4097u })
    {
        void* p = fftAlignedMalloc(bytes);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
        static_cast<char*>(p)[bytes - 1] = 1;
        fftAlignedFree(p);
    }
    fftAlignedFree(nullptr);
}
