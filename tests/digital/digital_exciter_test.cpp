// The exciter and the 1024-section pole filter it plays: the first all-pass set, the
// placement of roots, the reduced rate and the two channels.
#include "common/digital/exciter.h"
#include "tests/digital/digital_test_support.h"
#include <gtest/gtest.h>
#include <numbers>

namespace
{
template <typename T>
void expectFirstAllpassSet()
{
    polefilter<T, 1024> f;
    f.designFromCurve(22050.0, 1000000.0);
    const auto& b = f.blocks[polefilter<T, 1024>::activeBlock];
    ASSERT_EQ(b.numPoles, 1);
    ASSERT_EQ(b.numSections, 1);
    EXPECT_NEAR(static_cast<double>(b.k[0][0]), -1.0 / 0.9025, 1e-6);
    EXPECT_NEAR(static_cast<double>(b.k[0][2]), 0.9025, 1e-6);
    EXPECT_NEAR(f.outputGain, 0.9025, 1e-12);
    EXPECT_NEAR(static_cast<double>(f.processSample(T(1), 0)), 0.9025, 1e-6);
    EXPECT_NEAR(static_cast<double>(f.processSample(T(0), 0)), -0.18549375, 1e-6);

    // An all-pass: unit magnitude at every frequency (the impulse response's spectrum).
    f.clearState();
    std::vector<double> h(4096);
    for (std::size_t n = 0; n < h.size(); ++n)
        h[n] = static_cast<double>(f.processSample(n == 0 ? T(1) : T(0), 0));
    for (double hz : { 20.0, 500.0, 3000.0, 10000.0 })
    {
        std::complex<double> H;
        for (std::size_t n = 0; n < h.size(); ++n)
            H += h[n] * std::polar(1.0, -2.0 * std::numbers::pi * hz / 22050.0 * static_cast<double>(n));
        EXPECT_NEAR(std::abs(H), 1.0, 1e-4) << hz;
    }
}

std::unique_ptr<II_circuit> exciter(double rate, bool doublePrecision = false)
{
    auto c = rig::make("exciter_circuit", doublePrecision, juce::ValueTree("circuit"));
    rig::prepare(*c, rate);
    return c;
}

double rms(const std::vector<float>& v, std::size_t from)
{
    double s = 0.0;
    for (std::size_t i = from; i < v.size(); ++i)
        s += static_cast<double>(v[i]) * v[i];
    return std::sqrt(s / static_cast<double>(v.size() - from));
}
}   // namespace

TEST(poleFilter1024, TheFirstSetIsAFirstOrderAllpass)
{
    expectFirstAllpassSet<float>();
    expectFirstAllpassSet<double>();
}

TEST(poleFilter1024, RootsArePlacedByTheirImaginaryPart)
{
    struct row
    {
        double frequency, radius;
        std::size_t poles;
        double gain, firstPoleImag;
    };
    // a radius below 1e-4 plays as 1e-4; an angle whose sine is within 1e-5 of 0 is real
    const row rows[] = { { 0.0, 1e-9, 1, 1e-4, 0.0 },
                         { 1e-7, 0.5, 1, 0.5, 0.0 },
                         { 0.25, 0.8, 2, 0.64, -0.8 * std::sin(0.25 * std::numbers::pi) } };
    for (const auto& r : rows)
    {
        polefilter<double, 1024> f;
        f.reset();
        f.addAllpassPole(r.frequency, r.radius);
        ASSERT_EQ(f.digitalPoles.size(), r.poles) << r.frequency;
        ASSERT_EQ(f.digitalZeros.size(), r.poles) << r.frequency;
        EXPECT_NEAR(f.outputGain, r.gain, 1e-12) << r.frequency;
        // the conjugate leads the pair
        EXPECT_NEAR(f.digitalPoles.front().imag(), r.firstPoleImag, 1e-12) << r.frequency;
        EXPECT_NEAR(std::abs(f.digitalZeros.front()), 1.0 / std::max(r.radius, 1e-4), 1e-6) << r.frequency;
    }
}

TEST(exciter, TheKernelRateAndFactorFollowTheCircuitRate)
{
    struct row
    {
        double rate, kernel;
        int N;
    };
    const row rows[] = { { 44100, 22050, 2 }, { 48000, 24000, 2 }, { 96000, 24000, 4 } };
    for (const auto& r : rows)
    {
        auto c = exciter(r.rate, true);
        auto& e = dynamic_cast<exciter_circuit<double>&>(*c);
        EXPECT_DOUBLE_EQ(e.kernelRate, r.kernel);
        EXPECT_EQ(e.reducer.N, r.N);
        EXPECT_EQ(e.filter.blocks[0].numPoles, 1);
    }
}

TEST(exciter, BelowTheCutoffOnlyThePhaseMoves)
{
    for (bool dbl : { false, true })
        for (double hz : { 100.0, 1000.0, 5000.0 })
        {
            auto c = exciter(48000.0, dbl);
            dt::runner run(*c, "In", nullptr);
            const auto x = dt::sine(24000, hz, 48000.0);
            const auto y = run.run(x, true);
            // against the reduced-rate path alone (averaging, ramps, elliptic low-pass)
            ratereducer<double> path;
            path.prepare(48000.0, 22000.0);
            std::vector<float> reference;
            for (float v : x)
            {
                if (path.accumulate(v, 0.0))
                    path.pushMono(path.kernelInput[0]);
                reference.push_back(static_cast<float>(path.outputMono()));
            }
            EXPECT_NEAR(20.0 * std::log10(rms(y.left, 4800) / rms(reference, 4800)), 0.0, 0.05) << hz;
            EXPECT_GT(rms(y.left, 4800), 0.1);
            float moved = 0.0f;   // the phase does move (at low frequencies towards inversion)
            for (std::size_t i = 4800; i < y.left.size(); ++i)
                moved = std::max(moved, std::fabs(y.left[i] - reference[i]));
            EXPECT_GT(moved, 0.02f) << hz;
            EXPECT_EQ(y.left, y.right);   // mono: both outputs alike
        }
}

TEST(exciter, TheChannelsKeepTheirOwnHistoriesAndAResetRestartsTheGroup)
{
    auto c = exciter(96000.0);
    dt::runner run(*c, "In", nullptr);
    auto x = dt::constant(256, 0.0f);
    x[0] = 1.0f;
    run.main.set(0.0f, 0.0f);
    // left impulse, silent right: the right output stays silent (but for the low-pass's
    // anti-denormal offset)
    std::vector<float> right;
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        run.main.set(x[i], 0.0f);
        c->getProcessFunction(false)();
        right.push_back(c->getOutputPin(0)->value[1]);
    }
    EXPECT_LT(dt::peak(right), 1e-8f);

    // after a reset the first kernel result comes on the fourth sample (N = 4)
    c->resetState();
    auto& e = dynamic_cast<exciter_circuit<float>&>(*c);
    for (int i = 1; i <= 4; ++i)
    {
        run.main.set(1.0f, 1.0f);
        c->getProcessFunction(true)();
        EXPECT_EQ(e.reducer.previous[0] != 0.0f, i == 4) << i;
    }
}

TEST(exciter, MovingTheAmountKeepsTheChainPlaying)
{
    // the design at any amount is the same chain: an amount moved every 100 samples plays
    // as the amount held, with no restart of the reduced-rate stage or of the sections
    for (bool dbl : { false, true })
    {
        const auto x = dt::pluck(9600, 48000.0);
        auto held = exciter(48000.0, dbl);
        auto moved = exciter(48000.0, dbl);
        dt::runner heldRun(*held, "In", nullptr);
        dt::runner movedRun(*moved, "In", nullptr);
        std::vector<float> a, b;
        for (std::size_t from = 0; from < x.size(); from += 100)
        {
            const std::vector<float> part(x.begin() + static_cast<std::ptrdiff_t>(from),
                                          x.begin() + static_cast<std::ptrdiff_t>(std::min(from + 100, x.size())));
            rig::change(*moved, "fAmount", 0.2 + 0.8 * static_cast<double>((from / 100) % 5) / 4.0);
            const auto ya = heldRun.run(part, true, 100);
            const auto yb = movedRun.run(part, true, 100);
            a.insert(a.end(), ya.left.begin(), ya.left.end());
            b.insert(b.end(), yb.left.begin(), yb.left.end());
        }
        ASSERT_EQ(a.size(), b.size());
        float largest = 0.0f;
        for (std::size_t i = 0; i < a.size(); ++i)
            largest = std::max(largest, std::fabs(a[i] - b[i]));
        EXPECT_LT(largest, 1e-6f) << (dbl ? "double" : "float");
        EXPECT_GT(rms(a, 0), 0.01);
    }
}
