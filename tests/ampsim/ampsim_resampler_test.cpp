#include "common/ampsim/AmpSimResampler.h"
#include "common/ampsim/AmpSimResamplerKernels.h"
#include "tests/ampsim/ampsim_sample_checks.h"
#include "tests/support/avx_copies.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <complex>
#include <vector>

using namespace ampsim;
using cd = std::complex<double>;

namespace
{
constexpr double kPi = 3.141592653589793;

// Response of the prototype that a table implies, at f (Hz) on the high-rate side:
// interpolation h[F j + p] = C[p][j] (divided by F), decimation h[F j - p] = C[p][j].
double impliedGain(const float* C, int F, int T, bool up, double f, double highRate)
{
    cd sum = 0.0;
    for (int p = 0; p < F; ++p)
        for (int j = 0; j < T; ++j)
        {
            const int n = up ? F * j + p : F * j - p;
            sum += (double) C[p * T + j] * std::polar(1.0, -2.0 * kPi * f * n / highRate);
        }
    return std::abs(sum) / (up ? F : 1);
}

// Amplitude of the component at f in x (sampled at rate), skipping the first samples;
// the caller picks f and the length so that f falls on a bin.
double toneAmplitude(const std::vector<float>& x, double f, double rate, size_t skip)
{
    cd acc = 0.0;
    for (size_t n = skip; n < x.size(); ++n)
        acc += (double) x[n] * std::polar(1.0, -2.0 * kPi * f * (double) n / rate);
    return 2.0 * std::abs(acc) / (double) (x.size() - skip);
}

constexpr int kBins = 4096;
constexpr int kSkip = 64;
// The bin frequency nearest f for kBins samples at rate.
double onBin(double f, double rate)
{
    return std::round(f * kBins / rate) * rate / kBins;
}

struct RateCase
{
    int rate, factor;
};
const RateCase kSetups[] = { { 44100, 2 }, { 44100, 4 }, { 48000, 2 }, { 48000, 4 }, { 96000, 2 } };
}   // namespace

TEST(AmpSimResampler, ConfigureLimitsTheFactorAndPicksTheTable)
{
    AmpSimResampler r;
    int f = 4;
    r.configure(96000, 1, f);
    EXPECT_EQ(f, 2);
    EXPECT_EQ(r.rateClass, 2);
    EXPECT_EQ(r.taps, 6);
    EXPECT_EQ(r.getOutputBlockSize(), 2);
    for (int rate : { 192000, 352800 })
    {
        f = 4;
        r.configure(rate, 4, f);
        EXPECT_EQ(f, 1);
        EXPECT_EQ(r.getOutputBlockSize(), 4);
    }
    // an impulse into a fresh factor-2 interpolator returns the taps of both phases
    AmpSimResampler up;
    f = 2;
    up.configure(44100, 1, f);
    int taps = 0;
    const float* C = AmpSimResampler::table(0, 2, true, taps);
    float out[2];
    for (int k = 0; k < taps; ++k)
    {
        const float x = k == 0 ? 1.0f : 0.0f;
        up.process(&x, out);
        EXPECT_EQ(out[0], C[k]);
        EXPECT_EQ(out[1], C[taps + k]);
    }
    // a decimator fed a constant settles at the constant times the sum of its taps
    AmpSimResampler down;
    f = -2;
    down.configure(44100, 1, f);
    const float* D = AmpSimResampler::table(0, 2, false, taps);
    double sum = 0.0;
    for (int k = 0; k < 2 * taps; ++k)
        sum += D[k];
    const float in[2] = { 0.5f, 0.5f };
    float y = 0.0f;
    for (int k = 0; k < taps + 2; ++k)
        down.process(in, &y);
    EXPECT_NEAR(y, 0.5 * sum, 1e-6);
}

// Sines through each interpolator and decimator come out with the gains the tables imply:
// the passband tone, its first image (interpolation) and an aliasing tone (decimation).
TEST(AmpSimResampler, MeasuredRippleAndRejectionMatchTheTables)
{
    for (const RateCase& s : kSetups)
        for (bool up : { true, false })
        {
            const int F = s.factor;
            const double high = (double) s.rate * F;
            AmpSimResampler r;
            int f = up ? F : -F;
            r.configure(s.rate, 1, f);
            ASSERT_EQ(f, up ? F : -F);
            double ripple = 0.0, worstRejection = -1e9;
            for (double wanted : { 100.0, 1000.0, 5000.0, 10000.0, 0.4 * s.rate })
            {
                const double tone = onBin(wanted, s.rate);
                const int lowSamples = kBins + kSkip;
                std::vector<float> in, out;
                if (up)
                {
                    for (int n = 0; n < lowSamples; ++n)
                        in.push_back((float) std::sin(2 * kPi * tone * n / s.rate));
                    out.resize((size_t) lowSamples * F);
                    for (int n = 0; n < lowSamples; ++n)
                        r.process(&in[(size_t) n], &out[(size_t) n * F]);
                    const double pass = toneAmplitude(out, tone, high, (size_t) kSkip * F);
                    const double image = toneAmplitude(out, s.rate - tone, high, (size_t) kSkip * F);
                    EXPECT_NEAR(pass, impliedGain(r.coefficients, F, r.taps, true, tone, high), 2e-3) << s.rate;
                    EXPECT_NEAR(image, impliedGain(r.coefficients, F, r.taps, true, s.rate - tone, high), 2e-3);
                    if (tone <= 10000.0)
                        ripple = std::max(ripple, std::fabs(20 * std::log10(pass)));
                    if (tone <= 5000.0)
                        worstRejection = std::max(worstRejection, 20 * std::log10(image));
                }
                else
                {
                    const double alias = s.rate - tone;   // folds onto tone
                    for (double x : { tone, alias })
                    {
                        in.clear();
                        for (int n = 0; n < lowSamples * F; ++n)
                            in.push_back((float) std::sin(2 * kPi * x * n / high));
                        out.assign((size_t) lowSamples, 0.0f);
                        for (int n = 0; n < lowSamples; ++n)
                            r.process(&in[(size_t) n * F], &out[(size_t) n]);
                        const double got = toneAmplitude(out, tone, s.rate, kSkip);
                        EXPECT_NEAR(got, impliedGain(r.coefficients, F, r.taps, false, x, high), 2e-3)
                            << s.rate << " x" << F << " tone " << x;
                        if (x == tone && tone <= 10000.0)
                            ripple = std::max(ripple, std::fabs(20 * std::log10(got)));
                        else if (tone <= 5000.0)
                            worstRejection = std::max(worstRejection, 20 * std::log10(got));
                    }
                }
            }
            // what these short tables buy: a band flat to 10 kHz and the images of the lower
            // band well down
            EXPECT_LT(ripple, 1.5) << s.rate << " x" << F << (up ? " up" : " down");
            EXPECT_LT(worstRejection, -20.0) << s.rate << " x" << F << (up ? " up" : " down");
        }
}

// A decimator gives the same samples at every block size, each the sum of its products
// taken in one order (by tap from the oldest input, then by phase) from a silent start: its
// kernels compute four outputs at a time, or one tap's four phases at a time, and must add
// as the one-at-a-time sum does and carry the history from block to block.
TEST(AmpSimResampler, DecimatorSamplesAreTheOrderedSumAtEveryBlockSize)
{
    const int n = 64 * 9;
    for (const RateCase& s : kSetups)
    {
        const int f = s.factor;
        std::vector<float> in((size_t) (n * f));
        uint32_t seed = 12345;
        for (float& x : in)
        {
            seed = seed * 1664525u + 1013904223u;
            x = (float) ((double) seed / 4294967296.0 - 0.5);
        }
        auto play = [&](int block) {
            AmpSimResampler down;
            int d = -f;
            down.configure(s.rate, block, d);
            std::vector<float> out((size_t) n);
            for (int i = 0; i + block <= n; i += block)
                down.process(&in[(size_t) (i * f)], &out[(size_t) i]);
            return out;
        };
        AmpSimResampler probe;
        int d = -f;
        probe.configure(s.rate, 1, d);
        int taps = 0;
        const float* C = AmpSimResampler::table(probe.rateClass, f, false, taps);
        ASSERT_NE(C, nullptr);
        std::vector<float> one((size_t) n);
        for (int m = 0; m < n; ++m)
        {
            float sum = 0.0f;
            for (int j = 0; j < taps; ++j)
                for (int p = 0; p < f; ++p)
                {
                    const int k = m - (taps - 1) + j;
                    sum += (k >= 0 ? in[(size_t) (f * k + p)] : 0.0f) * C[p * taps + (taps - 1 - j)];
                }
            one[(size_t) m] = sum;
        }
        // in the kernels compiled as they are and for AVX (configure picks one by dspHasAvx)
        forEachAvxCopy([&](bool avx) {
            for (int block : { 1, 2, 3, 4, 5, 8, 9, 16, 64 })
            {
                const std::vector<float> out = play(block);
                const int whole = n / block * block;
                for (int i = 0; i < whole; ++i)
                    ASSERT_EQ(std::bit_cast<uint32_t>(out[(size_t) i]), std::bit_cast<uint32_t>(one[(size_t) i]))
                        << s.rate << " x" << f << " block " << block << " sample " << i
                        << (avx ? ", AVX copy" : ", plain copy");
            }
        });
    }
}

// The power stage's decimator at four outputs a block takes its eight inputs in two vectors, or
// negated in them: it plays the ordered sum written out over the inputs (or their negations),
// as does the built-in kernel reading them from memory, block after block, over ordinary and
// edge values (a silent start, then a run that carries zeros of both signs, infinities and
// NaNs through the windows it makes from its kept samples and the block's).
TEST(AmpSimResampler, TheFourOutputDecimatorFromVectorsPlaysTheOrderedSum)
{
    constexpr int kBlocks = 400;
    const std::vector<float> in = [] {
        std::vector<float> x((size_t) (8 * 8), 0.0f);
        const std::vector<float> rest = edgySamples(8 * (kBlocks - 8), 777u);
        x.insert(x.end(), rest.begin(), rest.end());
        return x;
    }();
    for (const bool negated : { false, true })
    {
        AmpSimResampler fromMemory, fromVectors;
        for (AmpSimResampler* r : { &fromMemory, &fromVectors })
        {
            int d = -2;
            // as the power stage's at 48 kHz: four times the rate, halved
            r->configure(96000, 4, d);
            ASSERT_EQ(r->builtIn, ResamplerTable::c2f2Down);
        }
        int taps = 0;
        const float* C = AmpSimResampler::table(fromMemory.rateClass, 2, false, taps);
        ASSERT_NE(C, nullptr);
        std::vector<float> x(in.size());
        for (size_t i = 0; i < in.size(); ++i)
            x[i] = negated ? -in[i] : in[i];
        std::vector<float> one((size_t) (4 * kBlocks));
        for (int m = 0; m < 4 * kBlocks; ++m)
        {
            float sum = 0.0f;
            for (int j = 0; j < taps; ++j)
                for (int p = 0; p < 2; ++p)
                {
                    const int k = m - (taps - 1) + j;
                    sum += (k >= 0 ? x[(size_t) (2 * k + p)] : 0.0f) * C[p * taps + (taps - 1 - j)];
                }
            one[(size_t) m] = sum;
        }
        std::vector<float> memory((size_t) (4 * kBlocks)), vectors((size_t) (4 * kBlocks));
        const __m128 sign = _mm_set1_ps(negated ? -0.0f : 0.0f);
        for (int b = 0; b < kBlocks; ++b)
        {
            const float* block = &in[(size_t) (8 * b)];
            resampling::runBuiltIn<ResamplerTable::c2f2Down, 4>(fromMemory, &x[(size_t) (8 * b)],
                                                                &memory[(size_t) (4 * b)]);
            resampling::runBuiltInC2F2Four(fromVectors, _mm_xor_ps(_mm_loadu_ps(block), sign),
                                           _mm_xor_ps(_mm_loadu_ps(block + 4), sign), &vectors[(size_t) (4 * b)]);
        }
        expectSameSamples(vectors, one, negated ? "from vectors, negated" : "from vectors");
        expectSameSamples(memory, one, negated ? "from memory, negated" : "from memory");
    }
}

// Up then down by 2 and by 4 returns the signal delayed and at unity gain in the band.
TEST(AmpSimResampler, UpDownRoundTrip)
{
    for (const RateCase& s : kSetups)
    {
        AmpSimResampler up, down;
        int f = s.factor;
        up.configure(s.rate, 1, f);
        int d = -f;
        down.configure(s.rate, 1, d);
        const int n = kBins + kSkip;
        const double tone = onBin(1000.0, s.rate);
        std::vector<float> in((size_t) n), out((size_t) n);
        float mid[4];
        for (int i = 0; i < n; ++i)
        {
            in[(size_t) i] = (float) (0.5 * std::sin(2 * kPi * tone * i / s.rate));
            up.process(&in[(size_t) i], mid);
            down.process(mid, &out[(size_t) i]);
        }
        const double gain = toneAmplitude(out, tone, s.rate, kSkip) / 0.5;
        const double high = (double) s.rate * s.factor;
        const double implied = impliedGain(up.coefficients, s.factor, up.taps, true, tone, high)
                               * impliedGain(down.coefficients, s.factor, down.taps, false, tone, high);
        EXPECT_NEAR(gain, implied, 1e-3) << s.rate << " x" << s.factor;
        EXPECT_NEAR(20 * std::log10(gain), 0.0, 0.25) << s.rate << " x" << s.factor;
        // the output is the input delayed by a few samples: find the best match
        double best = 1e9;
        for (int lag = 0; lag < 16; ++lag)
        {
            double err = 0.0;
            for (int i = 256; i < n; ++i)
                err += std::fabs(out[(size_t) i] - in[(size_t) (i - lag)] * gain);
            best = std::min(best, err / (n - 256));
        }
        EXPECT_LT(best, 0.02) << s.rate << " x" << s.factor;
    }
}
