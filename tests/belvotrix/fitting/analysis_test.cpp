#include "belvotrix/fitting/analysis.h"
#include "belvotrix/fitting/response.h"
#include "common/clones/model/freqmatchfir.h"

#include <cmath>
#include <gtest/gtest.h>
#include <complex>
#include <random>

using qevTQ::FirDesignPoint;
using qevTQ::fitting::FftFrame;

namespace
{
FirDesignPoint point(float f, float db)
{
    FirDesignPoint p;
    p.frequency = f;
    p.levelDb = p.normalisedLevelDb = db;
    p.levelLinear = p.normalisedLevelLinear = std::pow(10.0f, db / 20);
    return p;
}

std::vector<float> tones(uint32_t n, uint32_t k, const std::vector<float>& amplitudes)
{
    std::vector<float> x(n, 0.0f);
    for (size_t h = 0; h < amplitudes.size(); ++h)
        for (uint32_t i = 0; i < n; ++i)
            x[i] += amplitudes[h] * float(std::sin(2 * M_PI * double((h + 1) * k) * i / n));
    return x;
}
}   // namespace

TEST(AnalysisFrame, SnapsFrequenciesToBins)
{
    struct Case
    {
        float hz;
        uint32_t size;
        float rate;
        uint32_t bin;
        float snapped;
    };
    const Case cases[] = { { 1000, 4096, 48000, 85, 996.09375f },
                           { 200, 1024, 44100, 5, 215.33203f },
                           { 1000, 2, 48000, 1, 0 },
                           { 0, 1024, 48000, 1, 46.875f } };
    for (const auto& c : cases)
    {
        const auto s = qevTQ::fitting::snapToBin(c.hz, c.size, c.rate);
        EXPECT_EQ(s.bin, c.bin) << c.hz;
        EXPECT_NEAR(s.frequency, c.snapped, 0.01f) << c.hz;
    }
}

TEST(AnalysisFrame, MeasuresHarmonics)
{
    FftFrame f;
    f.prepare(48000, 4096, 7);
    const uint32_t k = 40;
    // A pure tone: amplitude read back, no distortion.
    f.analyse(tones(4096, k, { 0.5f }).data());
    f.measureHarmonics(k);
    EXPECT_NEAR(f.magnitudes[k], 0.5f, 0.01f);
    EXPECT_LT(f.thdPercent, 0.01f);
    EXPECT_NEAR(f.fundamentalHz, k * 48000.0f / 4096, 1e-3f);
    EXPECT_NEAR(f.rms, 0.5f / std::sqrt(2.0f), 1e-3f);
    // Second and third harmonics of equal power P: THD = 100 sqrt(2P / (F + 2P)), ratio 1.
    f.analyse(tones(4096, k, { 1.0f, 0.1f, 0.1f }).data());
    f.measureHarmonics(k);
    const double F = 1.0, P = 0.01;
    EXPECT_NEAR(f.thdPercent, 100 * std::sqrt(2 * P / (F + 2 * P)), 0.05);
    EXPECT_NEAR(f.evenOddRatio, 1.0f, 0.01f);
    EXPECT_GT(f.centroidHz, f.fundamentalHz);
    EXPECT_GT(f.spreadHz, 0.0f);
}

TEST(FirMagnitude, AnswersFromPointsOrTable)
{
    qevTQ::FreqMatchFIR<float> fir;
    fir.prepare(48000, false);
    EXPECT_EQ(fir.magnitudeAt(1000, false), 1.0f);   // nothing at all
    std::vector<FirDesignPoint> pts = { point(100, -6), point(1000, -3), point(5000, 0) };
    pts[0].normalisedLevelLinear = 0.1f;
    pts[1].normalisedLevelLinear = 0.2f;
    fir.target.points = pts;
    EXPECT_FLOAT_EQ(fir.magnitudeAt(1000, false), pts[1].levelLinear);
    EXPECT_FLOAT_EQ(fir.magnitudeAt(1000, true), 0.2f);
    EXPECT_FLOAT_EQ(fir.magnitudeAt(1001, false), pts[2].levelLinear);
    EXPECT_FLOAT_EQ(fir.magnitudeAt(9000, true), pts[2].levelLinear);
    EXPECT_FLOAT_EQ(fir.magnitudeAt(50, false), pts[0].levelLinear);

    // A designed kernel: the table between bins, its last entry (times the gain) beyond.
    std::vector<float> taps(1024, 0.0f), reference(512);
    taps[0] = 1;
    for (size_t i = 0; i < reference.size(); ++i)
        reference[i] = 0.5f + float(i) / 1024;
    fir.setIRDirect(taps, reference);
    EXPECT_NEAR(fir.magnitudeAt(70.3125f, false), (reference[1] + reference[2]) / 2, 1e-6f);
    EXPECT_FLOAT_EQ(fir.magnitudeAt(30000, false), reference[511]);
    EXPECT_FLOAT_EQ(fir.magnitudeAt(30000, true), reference[511] * fir.outputGain);
}

TEST(Responses, NormaliseSmoothAndRatio)
{
    std::vector<FirDesignPoint> r;
    for (float f = 50; f < 20000; f *= 1.2f)
        r.push_back(point(f, -0.002f * f / 10));
    r[3].levelDb = 6;
    qevTQ::fitting::normaliseResponse(r);
    EXPECT_FLOAT_EQ(r[3].normalisedLevelDb, 0.0f);
    EXPECT_FLOAT_EQ(r[0].normalisedLevelDb, r[0].levelDb - 6);
    const auto s = qevTQ::fitting::smoothResponse(r, 4);
    ASSERT_EQ(s.size(), r.size());
    float top = -1e9f;
    for (const auto& p : s)
        top = std::max(top, p.normalisedLevelDb);
    EXPECT_FLOAT_EQ(top, 0.0f);
    auto above = r;
    qevTQ::fitting::smoothAbove9k(above);
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i].frequency <= 9000)
        {
            EXPECT_FLOAT_EQ(above[i].levelDb, r[i].normalisedLevelDb);
        }

    // The ratio of two responses; different lengths give nothing.
    std::vector<FirDesignPoint> small = { point(20, -4), point(100, -6), point(1000, 0) };
    std::vector<FirDesignPoint> full = { point(20, -10), point(100, -6), point(1000, -6) };
    const auto q = qevTQ::fitting::ratioResponse(small, full, true, 0.5f);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_NEAR(q[0].levelLinear, 0.5f, 1e-6f);   // below 32 Hz the small signal is full x a
    EXPECT_NEAR(q[2].levelDb, 6.0f, 1e-4f);
    EXPECT_FLOAT_EQ(q[2].normalisedLevelLinear, 1.0f);
    full.pop_back();
    EXPECT_TRUE(qevTQ::fitting::ratioResponse(small, full, true, 0.5f).empty());
}

namespace
{
double onePoleCoefficient(float rate)
{
    return std::exp(-2 * M_PI * 2000 / rate);
}

// The equaliser match of seeded white noise (the model) against the same noise through a
// one-pole low-pass at 2 kHz (the target), designed at full amount.
qevTQ::fitting::EqMatchDesigner designAgainstOnePole(float rate, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> model(16384 * 4), target(model.size());
    const double a = onePoleCoefficient(rate);
    double y = 0;
    for (size_t i = 0; i < model.size(); ++i)
    {
        model[i] = u(gen);
        y = (1 - a) * model[i] + a * y;
        target[i] = y;
    }
    qevTQ::fitting::EqMatchDesigner d(rate, 16384);
    d.addModelSignal(model);
    d.addTargetSignal(target);
    d.design(1.0);
    return d;
}
}   // namespace

TEST(EqualiserMatch, RecoversAKnownFilter)
{
    // The target is the model's noise through a one-pole low-pass at 2 kHz: the correction
    // follows that filter and its kernel, run over the model signal, gives the target's spectrum.
    const float rate = 48000;
    const double a = onePoleCoefficient(rate);
    auto d = designAgainstOnePole(rate, 3);
    const auto& C = d.correction();
    auto at = [&](double hz) { return C[size_t(hz * 16384 / rate)]; };
    auto onePole = [&](double hz) {
        const double w = 2 * M_PI * hz / rate;
        return (1 - a) / std::abs(std::complex<double>(1 - a * std::cos(w), a * std::sin(w)));
    };
    // Relative shape: 8 kHz against 500 Hz, within 1.5 dB of the filter's.
    const double measured = 20 * std::log10(at(8000) / at(500));
    const double expected = 20 * std::log10(onePole(8000) / onePole(500));
    EXPECT_NEAR(measured, expected, 1.5);
    const auto taps = d.taps1024();
    ASSERT_EQ(taps.size(), 1024u);
    // Minimum phase: most of the energy in the first taps.
    double early = 0, all = 0;
    for (size_t i = 0; i < taps.size(); ++i)
    {
        all += double(taps[i]) * taps[i];
        if (i < 64)
            early += double(taps[i]) * taps[i];
    }
    EXPECT_GT(early, 0.9 * all);   // its gain: TheKernelPlaysTheCorrection
    const auto K = d.magnitudes512();
    ASSERT_EQ(K.size(), 512u);
    EXPECT_EQ(K[0], 1e-12f);

    // No whole block: the correction is 1 (before tapering) and the kernel a single tap.
    qevTQ::fitting::EqMatchDesigner none(rate, 16384);
    none.addModelSignal(std::vector<double>(1000, 0.5));
    none.design(1.0);
    EXPECT_NEAR(none.correction()[4000], 1.0, 1e-9);
    EXPECT_GE(none.kernel().size(), 1u);
}

TEST(EqualiserMatch, TheKernelPlaysTheCorrection)
{
    // white noise against the same noise through a one-pole low-pass at 2 kHz: the 1024-tap
    // kernel's own response (a DFT of its taps) keeps the correction's level and shape
    const float rate = 48000;
    auto d = designAgainstOnePole(rate, 5);
    const auto taps = d.taps1024();
    const auto& C = d.correction();
    auto kernelAt = [&](double hz) {
        std::complex<double> h = 0;
        for (size_t i = 0; i < taps.size(); ++i)
            h += double(taps[i]) * std::polar(1.0, -2 * M_PI * hz * double(i) / rate);
        return std::abs(h);
    };
    for (double hz : { 300.0, 1000.0, 4000.0, 8000.0 })
    {
        SCOPED_TRACE(hz);
        const double c = C[size_t(hz * 16384 / rate)];
        EXPECT_NEAR(20 * std::log10(kernelAt(hz)), 20 * std::log10(c), 1.5);
    }
    EXPECT_GT(kernelAt(300) / kernelAt(8000), 3.0) << "a low-pass, not a single tap";
}

TEST(AnalysisFrame, AnalyserReadsTheNewestSamples)
{
    qevTQ::fitting::FrameAnalyzer a;
    a.sampleRate = 48000;
    a.prepare(1000, 7);   // frames must be powers of two for the analysis; the ring rounds up
    EXPECT_EQ(a.ring.size, 1024u);
    a.prepare(1024, 7);
    EXPECT_FLOAT_EQ(a.binWidth, 46.875f);
    for (int i = 0; i < 3000; ++i)
        a.ring.write(float(i));
    std::vector<float> newest;
    EXPECT_EQ(a.ring.readNewest(newest), 1024u);
    EXPECT_EQ(newest[0], 2999.0f);
    EXPECT_EQ(newest[1023], 2999.0f - 1023);
    // A tone written into the ring shows at its bin.
    for (int i = 0; i < 1024; ++i)
        a.ring.write(0.25f * float(std::sin(2 * M_PI * 10 * i / 1024.0)));
    a.analyseLatest();
    EXPECT_NEAR(a.magnitudes[10], 0.25f, 0.01f);
    // A ring smaller than the frame: the previous frame is analysed again.
    a.ring.resize(16);
    for (int i = 0; i < 16; ++i)
        a.ring.write(1.0f);
    a.analyseLatest();
    EXPECT_NEAR(a.magnitudes[10], 0.25f, 0.01f);
}
