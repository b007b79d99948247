#include "common/circuits/dsp/polefilter.h"
#include "tests/support/avx_copies.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#include <numbers>

namespace
{
using pf = polefilter<double, 24>;
constexpr double pi = std::numbers::pi;
constexpr double fs = 48000.0;

// Each node's history of two filters on every slot, to the last bit; the first that differs named.
::testing::AssertionResult sameHistories(pf& got, pf& want, bool incomingToo = false)
{
    const pf::nodeHistory *gotActive = got.history(), *wantActive = want.history();
    for (int j = 0; j < pf::maxNodes; ++j)
        for (int ch = 0; ch < pf::channelSlots; ++ch)
        {
            const auto &g = gotActive[j], &w = wantActive[j];
            if (g.z1[ch] != w.z1[ch] || g.z2[ch] != w.z2[ch])
                return ::testing::AssertionFailure() << "node " << j << " ch " << ch << ": " << g.z1[ch] << ", "
                                                     << g.z2[ch] << " against " << w.z1[ch] << ", " << w.z2[ch];
            const auto &gi = got.incomingHistory[j], &wi = want.incomingHistory[j];
            if (incomingToo && (gi.z1[ch] != wi.z1[ch] || gi.z2[ch] != wi.z2[ch]))
                return ::testing::AssertionFailure() << "incoming node " << j << " ch " << ch;
        }
    return ::testing::AssertionSuccess();
}

pzComplex rootAt(double hz, double damping)
{
    const double w = 2.0 * pi * hz;
    return pzComplex(-damping * w, w * std::sqrt(std::max(0.0, 1.0 - damping * damping)));
}

// Analog response K prod(s - z) / prod(s - p), conjugates of non-real roots included.
pzComplex analogResponse(const std::vector<pzComplex>& poles, const std::vector<pzComplex>& zeros, double gain,
                         double hz)
{
    const pzComplex s(0.0, 2.0 * pi * hz);
    pzComplex h(gain, 0.0);
    for (const pzComplex& z : zeros)
    {
        h *= s - z;
        if (z.imag() != 0.0)
            h *= s - std::conj(z);
    }
    for (const pzComplex& p : poles)
    {
        h /= s - p;
        if (p.imag() != 0.0)
            h /= s - std::conj(p);
    }
    return h;
}

std::vector<double> logFrequencies(double lo, double hi, int n)
{
    std::vector<double> f;
    for (int i = 0; i < n; ++i)
        f.push_back(lo * std::pow(hi / lo, i / (n - 1.0)));
    return f;
}

// Gain of the running filter for a sine at digital angle theta (rad/sample):
// least-squares fit of a sin + b cos to the settled output.
double measuredGain(pf& f, double theta)
{
    const int settle = 30000, count = 20000;
    double ss = 0.0, cc = 0.0, sc = 0.0, ys = 0.0, yc = 0.0;
    for (int i = 0; i < settle + count; ++i)
    {
        const double s = std::sin(theta * i), c = std::cos(theta * i);
        const double y = f.process(s, 0);
        if (i >= settle)
        {
            ss += s * s;
            cc += c * c;
            sc += s * c;
            ys += y * s;
            yc += y * c;
        }
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    return std::hypot(a, b);
}

// |gain prod(z - zk) / prod(z - pk)| of the digital lists at angle theta.
double digitalListMagnitude(const pf& f, double theta)
{
    const pzComplex z = std::polar(1.0, theta);
    pzComplex h(f.blocks[pf::activeBlock].gain, 0.0);
    for (const pzComplex& p : f.digitalPoles)
        h /= z - p;
    for (const pzComplex& q : f.digitalZeros)
        h *= z - q;
    return std::abs(h);
}

TEST(polefilter, FreshFilterPassesItsInput)
{
    auto f = std::make_unique<pf>();
    for (double x : { 0.5, -1.0, 0.25 })
        EXPECT_EQ(f->process(x, 0), x);
    double from = 1.0, to = 1.0;
    std::vector<double> v { 3.0 };
    f->getCurve(from, to, v);
    EXPECT_EQ(from, 0.0);
    EXPECT_EQ(to, 0.0);
    EXPECT_TRUE(v.empty());
}

TEST(polefilter, PolesAndZerosCancelByAbsoluteOrRelativeDistance)
{
    struct row
    {
        double pole, zero;
        bool cancels;
    };
    for (const row& r : { row { 5.0, 6.0, true }, row { -50.0, -50.001, true }, row { -50.0, -53.0, false },
                          row { -1000.0, -1000.05, true }, row { -1000.0, -1001.0, false } })
    {
        SCOPED_TRACE(testing::Message() << r.pole << " / " << r.zero);
        auto f = std::make_unique<pf>();
        f->sampleRate = fs;
        f->analysedPoles = { pzComplex(r.pole, 0.0) };
        f->analysedZeros = { pzComplex(r.zero, 0.0) };
        f->cancelPoleZeroPairs();
        EXPECT_EQ(f->orderedPoles.size(), r.cancels ? 0u : 1u);
        EXPECT_EQ(f->orderedZeros.size(), r.cancels ? 0u : 1u);
        EXPECT_TRUE(f->analysedPoles.empty());
        EXPECT_TRUE(f->analysedZeros.empty());
    }
}

TEST(polefilter, OutOfRangeRootsAreIgnored)
{
    auto f = std::make_unique<pf>();
    f->loadFromAnalysis(fs, { pzComplex(-1000.0, 0.0), pzComplex(-1e16, 0.0) },
                        { pzComplex(2e6, 0.0), pzComplex(-3000.0, 0.0) }, {}, {}, 0);
    ASSERT_EQ(f->orderedPoles.size(), 1u);
    ASSERT_EQ(f->orderedZeros.size(), 1u);
    EXPECT_EQ(f->orderedPoles[0], pzComplex(-1000.0, 0.0));
    EXPECT_EQ(f->orderedZeros[0], pzComplex(-3000.0, 0.0));
}

TEST(polefilter, OddPoleCountsEndInAFirstOrderSection)
{
    auto f = std::make_unique<pf>();
    EXPECT_TRUE(f->loadFromAnalysis(fs, { rootAt(1000.0, 0.3), pzComplex(-2.0 * pi * 200.0, 0.0) },
                                    { pzComplex(-2.0 * pi * 5000.0, 0.0) }, {}, {}, 0));
    EXPECT_EQ(f->orderedPoles.size(), 3u);
    EXPECT_EQ(f->digitalPoles.size(), 3u);
    EXPECT_EQ(f->digitalZeros.size(), 3u);   // one zero padded with two at the origin
    const auto& w = f->blocks[pf::workingBlock];
    EXPECT_EQ(w.numPoles, 3);
    EXPECT_EQ(w.numSections, 2);
    // The first-order section uses k0 and k2 only: k0 = -zero, k2 = pole.
    EXPECT_EQ(w.k[1][1], 0.0);
    EXPECT_EQ(w.k[1][3], 0.0);
    EXPECT_NEAR(w.k[1][2], f->digitalPoles[2].real(), 1e-15);
}

struct analogCase
{
    std::vector<pzComplex> poles, zeros;
    double gain;
};

// Loads the case's roots with their own analog response, 20 Hz to 10 kHz, as the reference.
bool loadWithAnalogReference(pf& f, const analogCase& c)
{
    const std::vector<double> freqs = logFrequencies(20.0, 10000.0, 24);
    std::vector<pzComplex> response;
    for (double hz : freqs)
        response.push_back(analogResponse(c.poles, c.zeros, c.gain, hz));
    return f.loadFromAnalysis(fs, c.poles, c.zeros, freqs, response, 0);
}

TEST(polefilter, DigitalResponseFollowsTheAnalysedPathWithinTheFitBound)
{
    const analogCase cases[] = {
        // shelf-like: equal pole and zero counts
        { { pzComplex(-2.0 * pi * 300.0, 0.0), rootAt(1500.0, 0.5) },
          { pzComplex(-2.0 * pi * 100.0, 0.0), rootAt(3000.0, 0.3) },
          1.0 },
        // band emphasis with a resonant pair
        { { rootAt(700.0, 0.2), rootAt(4000.0, 0.7) }, { rootAt(900.0, 0.6), rootAt(3500.0, 0.9) }, 2.5 },
        // inverting stage
        { { pzComplex(-2.0 * pi * 20.0, 0.0), pzComplex(-2.0 * pi * 2000.0, 0.0) },
          { pzComplex(-2.0 * pi * 40.0, 0.0), pzComplex(-2.0 * pi * 1200.0, 0.0) },
          -8.0 },
    };
    for (const analogCase& c : cases)
    {
        SCOPED_TRACE(c.gain);
        auto f = std::make_unique<pf>();
        ASSERT_TRUE(loadWithAnalogReference(*f, c));
        EXPECT_LE(f->deviation, 1.05);
        EXPECT_EQ(f->blocks[pf::workingBlock].gain < 0.0, c.gain < 0.0);
        EXPECT_FALSE(f->commitCoefficients(0));

        // The running filter at the mapped angle pi tanh(2 f / fs) has the analog
        // magnitude within the bound.
        for (double hz : { 60.0, 500.0, 2000.0, 8000.0 })
        {
            const double theta = pi * std::tanh(2.0 * hz / fs);
            const double measured = measuredGain(*f, theta);
            const double analog = std::abs(analogResponse(c.poles, c.zeros, c.gain, hz));
            EXPECT_NEAR(measured, digitalListMagnitude(*f, theta), 1e-6 * measured) << hz;
            EXPECT_LE(std::max(measured / analog, analog / measured), 1.05 * 1.05) << hz;
        }
    }
}

// A non-real root stands for its conjugate, so it cancels only against another pair.
TEST(polefilter, OnlyRootsOfTheSameKindCancel)
{
    struct row
    {
        const char* name;
        std::vector<pzComplex> poles, zeros;
        size_t orderedPoles, orderedZeros;
    };
    const row rows[] = {
        { "near-DC zero pair beside a real pole", { pzComplex(-2.84, 0.0) }, { pzComplex(-1.0, 2.0) }, 1, 2 },
        { "near-DC pole pair beside a real zero", { pzComplex(-1.0, 2.0) }, { pzComplex(-2.84, 0.0) }, 2, 1 },
        { "real pole and a pair a part in 10^5 away",
          { pzComplex(-1000.0, 0.0) },
          { pzComplex(-1000.0, 0.005) },
          1,
          2 },
        { "two near-DC pairs cancel with both members", { pzComplex(-1.0, 2.0) }, { pzComplex(-1.5, 2.5) }, 0, 0 },
        { "the pair is passed over for the real zero behind it",
          { pzComplex(-2.84, 0.0) },
          { pzComplex(-1.0, 2.0), pzComplex(-3.5, 0.0) },
          0,
          2 },
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(r.name);
        auto f = std::make_unique<pf>();
        f->sampleRate = fs;
        f->analysedPoles = r.poles;
        f->analysedZeros = r.zeros;
        f->cancelPoleZeroPairs();
        EXPECT_EQ(f->orderedPoles.size(), r.orderedPoles);
        EXPECT_EQ(f->orderedZeros.size(), r.orderedZeros);
    }
}

// A path whose double zero at DC comes as a near-DC pair beside a real pole (as a fit of
// a coupling network returns it): the design keeps every root and follows the path.
TEST(polefilter, NearDcPairBesideARealRootKeepsTheResponse)
{
    const analogCase cases[] = {
        { { pzComplex(-2.84, 0.0), pzComplex(-2.0 * pi * 30.0, 0.0), pzComplex(-2.0 * pi * 2000.0, 0.0) },
          { pzComplex(-1.0, 2.0), pzComplex(-2.0 * pi * 1200.0, 0.0) },
          0.3 },
        { { pzComplex(-1.0, 2.0), pzComplex(-2.0 * pi * 2000.0, 0.0) },
          { pzComplex(-2.84, 0.0), pzComplex(-2.0 * pi * 30.0, 0.0), pzComplex(-2.0 * pi * 1200.0, 0.0) },
          2.0 },
    };
    for (const analogCase& c : cases)
    {
        SCOPED_TRACE(c.gain);
        auto f = std::make_unique<pf>();
        ASSERT_TRUE(loadWithAnalogReference(*f, c));
        EXPECT_LE(f->deviation, 1.05);
        EXPECT_FALSE(f->commitCoefficients(0));
        for (double hz : { 20.0, 60.0, 500.0, 2000.0, 8000.0 })
        {
            const double designed = digitalListMagnitude(*f, pi * std::tanh(2.0 * hz / fs));
            const double analog = std::abs(analogResponse(c.poles, c.zeros, c.gain, hz));
            EXPECT_LE(std::max(designed / analog, analog / designed), 1.05) << hz;
        }
    }
}

TEST(polefilter, GainFitAndToleranceSteps)
{
    const std::vector<pzComplex> poles = { rootAt(800.0, 0.4) };
    const std::vector<pzComplex> zeros = { pzComplex(-2.0 * pi * 100.0, 0.0) };
    auto f = std::make_unique<pf>();
    f->loadFromAnalysis(fs, poles, zeros, {}, {}, 0);
    const pzComplex m1 = f->modelResponse(200.0), m2 = f->modelResponse(3000.0);

    struct row
    {
        double r1, r2;
        int step;
        bool valid;
        double gain;
    };
    for (const row& r : { row { 3.0, 3.0, 0, true, 3.0 }, row { -3.0, -3.0, 0, true, -3.0 },
                          row { 1.0, 1.12, 0, false, 1.06 }, row { 1.0, 1.12, 1, true, 1.06 } })
    {
        SCOPED_TRACE(testing::Message() << r.r1 << " " << r.r2 << " step " << r.step);
        const bool ok = f->loadFromAnalysis(fs, poles, zeros, { 200.0, 3000.0 }, { m1 * r.r1, m2 * r.r2 }, r.step);
        EXPECT_EQ(ok, r.valid);
        EXPECT_EQ(f->valid, r.valid);
        if (r.valid)
        {
            EXPECT_NEAR(f->blocks[pf::workingBlock].gain, r.gain, 1e-9);
        }
        EXPECT_NEAR(f->deviation, std::abs(r.r1) == std::abs(r.r2) ? 1.0 : 1.06, 1e-9);
    }
}

TEST(polefilter, ReferencePointsAboveAQuarterOfTheRateAreLeftOut)
{
    auto f = std::make_unique<pf>();
    f->loadFromAnalysis(fs, { rootAt(800.0, 0.4) }, {}, { 100.0, 12000.0, 12001.0, 20000.0 },
                        { pzComplex(1, 0), pzComplex(1, 0), pzComplex(1, 0), pzComplex(1, 0) }, 0);
    EXPECT_EQ(f->referenceFrequencies, (std::vector<double> { 100.0, 12000.0 }));
}

TEST(polefilter, InstallRampAndCrossfadeTiming)
{
    auto f = std::make_unique<pf>();
    // Gain-only filter, installed at once.
    ASSERT_TRUE(f->loadFromAnalysis(fs, {}, {}, { 100.0 }, { pzComplex(1.0, 0.0) }, 0));
    EXPECT_FALSE(f->commitCoefficients(0));
    EXPECT_EQ(f->process(1.0, 0), 1.0);

    // Same structure, new gain: a linear ramp over 100 calls.
    ASSERT_TRUE(f->loadFromAnalysis(fs, {}, {}, { 100.0 }, { pzComplex(2.0, 0.0) }, 0));
    EXPECT_FALSE(f->commitCoefficients(100));
    for (int call = 1; call <= 100; ++call)
        ASSERT_NEAR(f->process(1.0, 0), 1.0 + (call - 1) / 100.0, 1e-12) << call;
    EXPECT_EQ(f->counter, 0);
    EXPECT_EQ(f->process(1.0, 0), 2.0);

    // New structure: 0.9 s crossfade; the old filter alone during the first half.
    const std::vector<pzComplex> onePole = { pzComplex(-2.0 * pi * 100.0, 0.0) };
    ASSERT_TRUE(f->loadFromAnalysis(fs, onePole, {}, { 50.0 }, { pzComplex(0.5, 0.0) }, 0));
    EXPECT_TRUE(f->commitCoefficients(1000));
    const int total = static_cast<int>(0.9 * fs);
    EXPECT_EQ(f->counter, total);

    auto incoming = std::make_unique<pf>(*f);   // to follow the new filter alone
    incoming->blocks[pf::activeBlock] = incoming->blocks[pf::incomingBlock];
    incoming->counter = 0;
    incoming->refreshDispatch();
    for (int j = 0; j < pf::maxNodes; ++j)
        incoming->activeHistory[j] = incoming->incomingHistory[j];

    double y = 0.0, yNew = 0.0;
    for (int call = 1; call <= total; ++call)
    {
        y = f->process(1.0, 0);
        yNew = incoming->process(1.0, 0);
        if (call < total / 2)
        {
            ASSERT_EQ(y, 2.0) << call;
        }
        // Channel 1 does not advance the crossfade.
        f->process(0.0, 1);
    }
    EXPECT_EQ(f->counter, 0);
    EXPECT_NEAR(y, yNew, 1e-12);
    EXPECT_EQ(f->blocks[pf::activeBlock].numPoles, 1);
    EXPECT_NEAR(f->process(1.0, 0), incoming->process(1.0, 0), 1e-12);

    // A structural change without a ramp switches at once and clears the history.
    ASSERT_TRUE(f->loadFromAnalysis(fs, { rootAt(300.0, 0.5) }, {}, { 50.0 }, { pzComplex(1.0, 0.0) }, 0));
    EXPECT_FALSE(f->commitCoefficients(0));
    EXPECT_EQ(f->blocks[pf::activeBlock].numPoles, 2);
    EXPECT_EQ(f->counter, 0);
    EXPECT_EQ(f->activeHistory[1].z1[0], 0.0);
}

TEST(polefilter, FailedLoadsKeepThePlayingFilter)
{
    auto f = std::make_unique<pf>();
    const std::vector<pzComplex> poles = { rootAt(500.0, 0.5) };
    ASSERT_TRUE(f->loadFromAnalysis(fs, poles, {}, { 100.0 }, { pzComplex(1.0, 0.0) }, 0));
    f->commitCoefficients(0);
    auto reference = std::make_unique<pf>(*f);

    // 25 resonances need 50 poles: more than the 24 sections hold.
    std::vector<pzComplex> many;
    for (int i = 0; i < 25; ++i)
        many.push_back(rootAt(100.0 + 150.0 * i, 0.3));
    EXPECT_FALSE(f->loadFromAnalysis(fs, many, {}, { 100.0 }, { pzComplex(1.0, 0.0) }, 0));
    EXPECT_FALSE(f->commitCoefficients(1000));

    // A reference the model cannot follow fails the check at this step.
    EXPECT_FALSE(
        f->loadFromAnalysis(fs, poles, {}, { 100.0, 1000.0 }, { pzComplex(1.0, 0.0), pzComplex(100.0, 0.0) }, 0));
    EXPECT_FALSE(f->commitCoefficients(0));

    for (int i = 0; i < 200; ++i)
    {
        const double x = std::sin(0.01 * i);
        EXPECT_EQ(f->process(x, 0), reference->process(x, 0)) << i;
    }
}

TEST(polefilter, LargeStructuresRunThroughTheSectionLoop)
{
    for (int pairs : { 6, 7, 10, 24 })
    {
        SCOPED_TRACE(pairs);
        std::vector<pzComplex> poles, zeros;
        for (int i = 0; i < pairs; ++i)
        {
            poles.push_back(rootAt(150.0 * (i + 1), 0.35));
            zeros.push_back(rootAt(150.0 * (i + 1) + 70.0, 0.5));
        }
        auto f = std::make_unique<pf>();
        ASSERT_TRUE(f->loadFromAnalysis(fs, poles, zeros, {}, {}, 0));
        f->commitCoefficients(0);
        ASSERT_EQ(f->blocks[pf::activeBlock].numPoles, 2 * pairs);
        for (double theta : { 0.02, 0.1, 0.4 })
        {
            const double expected = digitalListMagnitude(*f, theta);
            EXPECT_NEAR(measuredGain(*f, theta), expected, 1e-6 * expected + 1e-9) << theta;
        }
    }
}

// The block's sections run one after another, each with its own input and output history
// (y = x + k1 x1 + k0 x2 + k3 y1 + k2 y2; first order y = x + k0 x1 + k2 y1).
struct sectionCascade
{
    struct history
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };
    std::vector<history> h[pf::channelSlots], before[pf::channelSlots];
    double lastInput[pf::channelSlots] = {}, lastOutput[pf::channelSlots] = {};

    double step(const pf::coefficientBlock& b, double x, int ch)
    {
        h[ch].resize(static_cast<size_t>(b.numSections));
        before[ch] = h[ch];
        lastInput[ch] = x;
        double u = b.gain * x;
        for (int s = 0; s < b.numSections; ++s)
        {
            const double* k = b.k[s];
            history& q = h[ch][static_cast<size_t>(s)];
            const double y = 2 * s + 1 == b.numPoles ? u + k[0] * q.x1 + k[2] * q.y1
                                                     : u + k[1] * q.x1 + k[0] * q.x2 + k[3] * q.y1 + k[2] * q.y2;
            q = { u, q.x1, y, q.y1 };
            u = y;
        }
        return lastOutput[ch] = u;
    }

    // The last step again from the histories before it, with the input dx larger.
    double revise(const pf::coefficientBlock& b, double dx, int ch)
    {
        const double was = lastOutput[ch];
        h[ch] = before[ch];
        return step(b, lastInput[ch] + dx, ch) - was;
    }
};

// A stable chain of the given number of poles (pairs, and a first-order section last when odd).
void setChain(pf::coefficientBlock& b, int poles)
{
    b.numPoles = poles;
    b.numSections = (poles + 1) / 2;
    b.gain = 0.8;
    for (int s = 0; s < b.numSections; ++s)
    {
        double* k = b.k[s];
        if (2 * s + 1 == poles)
        {
            k[0] = 0.3;   // zero at -0.3, pole at 0.6
            k[2] = 0.6;
            continue;
        }
        const double r = 0.55 + 0.015 * s, theta = 0.1 + 0.12 * s, rz = 0.7, thetaZ = theta + 0.05;
        k[3] = 2.0 * r * std::cos(theta);
        k[2] = -r * r;
        k[1] = -2.0 * rz * std::cos(thetaZ);
        k[0] = rz * rz;
    }
}

TEST(polefilter, EveryChainLengthRunsItsSectionsInTurnOnEachChannel)
{
    for (int poles : { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 25, 48 })
    {
        SCOPED_TRACE(poles);
        auto f = std::make_unique<pf>();
        pf::coefficientBlock& b = f->blocks[pf::activeBlock];
        setChain(b, poles);
        f->refreshDispatch();
        sectionCascade reference;
        for (int i = 0; i < 400; ++i)
            for (int ch = 0; ch < pf::channelSlots; ++ch)
            {
                const double x = std::sin(0.05 * (ch + 1) * i) + (i % 37 == 0 ? 1.0 : 0.0);
                const double expected = reference.step(b, x, ch);
                const double y = f->process(x, ch);
                ASSERT_NEAR(y, expected, 1e-9 * (1.0 + std::abs(expected))) << i << " ch " << ch;
                // channels 1 and 3 revised every third step, as the power loop does
                if (ch % 2 == 1 && i % 3 == 0)
                {
                    const double dx = 0.25 * std::cos(0.3 * i);
                    const double change = reference.revise(b, dx, ch);
                    ASSERT_NEAR(f->reviseLastInput(dx, ch), change, 1e-9 * (1.0 + std::abs(change))) << i;
                }
            }
    }
}

// Two adjacent slots in one step are the two calls, to the last bit: the steps, and the
// revisions of the power loop (every node of the chain, the lengths with a fixed node count
// and the looped ones).
TEST(polefilter, TwoSlotsInOneStepGiveTheValuesOfTwoCalls)
{
    for (int poles : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 25, 48 })
    {
        SCOPED_TRACE(poles);
        auto paired = std::make_unique<pf>();
        setChain(paired->blocks[pf::activeBlock], poles);
        paired->refreshDispatch();
        auto single = std::make_unique<pf>(*paired);
        for (int i = 0; i < 300; ++i)
        {
            double x[pf::channelSlots];
            for (int ch = 0; ch < pf::channelSlots; ++ch)
                x[ch] = std::sin(0.05 * (ch + 1) * i) + (i % 37 == ch ? 1.0 : 0.0);
            double y[pf::channelSlots];
            for (int ch = 0; ch < pf::channelSlots; ++ch)
                y[ch] = single->process(x[ch], ch);
            for (int ch = 0; ch < pf::channelSlots; ch += 2)
            {
                paired->processPair(x[ch], x[ch + 1], ch);
                ASSERT_EQ(x[ch], y[ch]) << i << " ch " << ch;
                ASSERT_EQ(x[ch + 1], y[ch + 1]) << i << " ch " << ch + 1;
            }
            if (i % 3 != 0)
                continue;
            for (int ch = 0; ch < pf::channelSlots; ch += 2)
            {
                double d0 = 0.25 * std::cos(0.3 * i + ch), d1 = -0.4 * std::sin(0.2 * i + ch);
                const double c0 = single->reviseLastInput(d0, ch), c1 = single->reviseLastInput(d1, ch + 1);
                paired->reviseLastInputPair(d0, d1, ch);
                ASSERT_EQ(d0, c0) << i << " ch " << ch;
                ASSERT_EQ(d1, c1) << i << " ch " << ch + 1;
            }
        }
        ASSERT_TRUE(sameHistories(*paired, *single));
    }
}

// Two filters of the same chain length stepped as one lane each are the two calls, to the last
// bit, and so is a blend that gives the other filter no weight.
TEST(polefilter, TwoFiltersInOneStepAndAZeroWeightBlendGiveTheValuesOfSingleCalls)
{
    for (int poles : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 25, 48 })
    {
        SCOPED_TRACE(poles);
        auto a = std::make_unique<pf>();
        auto b = std::make_unique<pf>();
        setChain(a->blocks[pf::activeBlock], poles);
        setChain(b->blocks[pf::activeBlock], poles);
        b->blocks[pf::activeBlock].gain = -1.1;
        for (int s = 0; s < b->blocks[pf::activeBlock].numSections; ++s)
            b->blocks[pf::activeBlock].k[s][0] *= 0.5;
        a->refreshDispatch();
        b->refreshDispatch();
        auto aAlone = std::make_unique<pf>(*a);
        auto bAlone = std::make_unique<pf>(*b);
        auto blended = std::make_unique<pf>(*a);
        auto other = std::make_unique<pf>(*b);
        ASSERT_TRUE(pf::steadyTwins(*a, *b));
        for (int i = 0; i < 300; ++i)
            for (int ch = 0; ch < pf::channelSlots; ++ch)
            {
                double x = std::sin(0.05 * (ch + 1) * i) + (i % 37 == ch ? 1.0 : 0.0);
                double y = std::cos(0.07 * (ch + 2) * i) - (i % 29 == ch ? 1.0 : 0.0);
                const double xAlone = aAlone->process(x, ch), yAlone = bAlone->process(y, ch);
                ASSERT_EQ(blended->processBlend(x, ch, *other, 0.0), xAlone) << i << " ch " << ch;
                a->runTwinSteady(*b, x, y, ch);
                ASSERT_EQ(x, xAlone) << i << " ch " << ch;
                ASSERT_EQ(y, yAlone) << i << " ch " << ch;
            }
        ASSERT_TRUE(sameHistories(*a, *aAlone));
        ASSERT_TRUE(sameHistories(*b, *bAlone));
        ASSERT_TRUE(sameHistories(*blended, *aAlone));
    }
}

// Changes made to a steady filter while a step reads a side-by-side copy of its coefficients.
enum class change
{
    none,
    rampOfThePartner,
    crossfadeOfTheFirst,
    newCoefficientsAtOnce,
    partnerReplaced,
    unequalLengths
};
const std::pair<change, const char*> changes[] = {
    { change::none, "steady" },
    { change::rampOfThePartner, "the partner in a ramp, then steady" },
    { change::crossfadeOfTheFirst, "the first in a crossfade, then steady" },
    { change::newCoefficientsAtOnce, "new coefficients installed at once" },
    { change::partnerReplaced, "the partner replaced by a copy of another filter built alike" },
    { change::unequalLengths, "chains of unequal length" },
};

// The working block of f: a chain of `poles` scaled by `by`.
void setScaledWorkingChain(pf& f, int poles, double by)
{
    pf::coefficientBlock& w = f.blocks[pf::workingBlock];
    setChain(w, poles);
    w.gain = 1.1 * by;
    for (int s = 0; s < w.numSections; ++s)
        for (double& k : w.k[s])
            k *= by;
    f.valid = true;
    f.sampleRate = 200.0;   // a crossfade of 180 calls
}

// The change `kind` on f (the first filter) and partner; `other` replaces the partner.
void applyChange(change kind, int poles, pf& f, pf& partner, const pf& other)
{
    switch (kind)
    {
        case change::rampOfThePartner:
            setScaledWorkingChain(partner, poles, 0.9);
            partner.changed = false;
            ASSERT_FALSE(partner.commitCoefficients(150));
            break;
        case change::crossfadeOfTheFirst:
            setScaledWorkingChain(f, poles == 0 ? 3 : poles - 1, 1.0);
            f.changed = true;
            ASSERT_TRUE(f.commitCoefficients(100));
            break;
        case change::newCoefficientsAtOnce:
            setScaledWorkingChain(f, poles, 0.9);
            f.changed = false;
            ASSERT_FALSE(f.commitCoefficients(0));
            break;
        case change::partnerReplaced: partner = other; break;
        default: break;
    }
}

// Filters a of `poles` and b of `partnerPoles`, other coefficients for each.
void setTwinChainsOf(pf& a, pf& b, pf& other, int poles, int partnerPoles)
{
    setChain(a.blocks[pf::activeBlock], poles);
    setChain(b.blocks[pf::activeBlock], partnerPoles);
    b.blocks[pf::activeBlock].gain = -1.1;
    for (int s = 0; s < b.blocks[pf::activeBlock].numSections; ++s)
        b.blocks[pf::activeBlock].k[s][0] *= 0.5;
    a.refreshDispatch();
    b.refreshDispatch();
    // built the way b is, with other coefficients
    setChain(other.blocks[pf::activeBlock], poles);
    for (int s = 0; s < other.blocks[pf::activeBlock].numSections; ++s)
        other.blocks[pf::activeBlock].k[s][1] *= 0.8;
    other.blocks[pf::activeBlock].gain = 0.6;
    other.refreshDispatch();
}

// Two filters of `poles` (b one longer for unequal lengths, other coefficients for each).
void setTwinChains(pf& a, pf& b, pf& other, int poles, change kind)
{
    setTwinChainsOf(a, b, other, poles, kind == change::unequalLengths ? poles + 1 : poles);
}

// Every pole count the steps treat apart x every change of the table: three filters (a, b and
// the other for a replacement) made by setTwinChains, handed to check.
template <typename Check>
void forEveryTwinCase(Check check)
{
    for (int poles : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 25 })
        for (const auto& [kind, name] : changes)
        {
            SCOPED_TRACE(std::to_string(poles) + " poles, " + name);
            auto a = std::make_unique<pf>();
            auto b = std::make_unique<pf>();
            auto other = std::make_unique<pf>();
            setTwinChains(*a, *b, *other, poles, kind);
            check(poles, kind, a, b, other);
        }
}

// The test signal of channel slot ch at frame i: loud until frame 300, then silence.
double twinToneA(int i, int ch)
{
    return i < 300 ? std::sin(0.05 * (ch + 1) * i) + (i % 37 == ch ? 1.0 : 0.0) : 0.0;
}
double twinToneB(int i, int ch)
{
    return i < 300 ? std::cos(0.07 * (ch + 2) * i) - (i % 29 == ch ? 1.0 : 0.0) : 0.0;
}

// Two filters stepped through the side-by-side copy of their coefficients are the two calls, to
// the last bit, while either one changes under it: a ramp, a crossfade, new coefficients at once
// (same pole count), the partner replaced by a copy of another filter built alike, chains of
// unequal length; then silence, until the section guards have flushed every tail to zero.
TEST(polefilter, TwinStepsFromTheirCoefficientCopyGiveTheValuesOfSingleCalls)
{
    forEveryTwinCase([](int poles, change kind, auto& a, auto& b, auto& other) {
        auto aAlone = std::make_unique<pf>(*a);
        auto bAlone = std::make_unique<pf>(*b);
        double lastX = 1.0, lastY = 1.0;
        for (int i = 0; i < 700; ++i)
        {
            if (i == 40)
            {
                ASSERT_NO_FATAL_FAILURE(applyChange(kind, poles, *a, *b, *other));
                ASSERT_NO_FATAL_FAILURE(applyChange(kind, poles, *aAlone, *bAlone, *other));
            }
            for (int ch = 0; ch < pf::channelSlots; ++ch)
            {
                double x = twinToneA(i, ch);
                double y = twinToneB(i, ch);
                const double xAlone = aAlone->process(x, ch), yAlone = bAlone->process(y, ch);
                a->processTwin(*b, x, y, ch);
                ASSERT_EQ(x, xAlone) << i << " ch " << ch;
                ASSERT_EQ(y, yAlone) << i << " ch " << ch;
                ASSERT_TRUE(a->twinCopyMatches(*b)) << i << " ch " << ch;
                lastX = x;
                lastY = y;
            }
        }
        EXPECT_TRUE(a->isSteady() && b->isSteady()) << "every change has ended";
        EXPECT_EQ(lastX, 0.0) << "the guards flush a tail";
        EXPECT_EQ(lastY, 0.0) << "the guards flush a tail";
        ASSERT_TRUE(sameHistories(*a, *aAlone));
        ASSERT_TRUE(sameHistories(*b, *bAlone));
    });
}

// Two slots stepped (and revised, as the power loop does) through the side-by-side copy of the
// filter's own coefficients are the two calls, to the last bit, while the filter changes under
// it: ramp, crossfade, new coefficients at once, replaced by a copy of another filter, reset;
// then silence, until the section guards have flushed every tail to zero.
TEST(polefilter, PairStepsFromTheirCoefficientCopyGiveTheValuesOfSingleCalls)
{
    forEveryTwinCase([](int poles, change kind, auto& a, auto& b, auto& other) {
        // the pair steps on b (ramp, replacement) or on a (crossfade, at once)
        pf& paired =
            kind == change::rampOfThePartner || kind == change::partnerReplaced || kind == change::unequalLengths ? *b
                                                                                                                  : *a;
        auto aAlone = std::make_unique<pf>(*a);
        auto bAlone = std::make_unique<pf>(*b);
        pf& single = &paired == a.get() ? *aAlone : *bAlone;
        double last[2] = { 1.0, 1.0 };
        for (int i = 0; i < 700; ++i)
        {
            if (i == 40)
            {
                ASSERT_NO_FATAL_FAILURE(applyChange(kind, poles, *a, *b, *other));
                ASSERT_NO_FATAL_FAILURE(applyChange(kind, poles, *aAlone, *bAlone, *other));
            }
            if (i == 250 && kind == change::none)
            {
                paired.clearState();
                single.clearState();
            }
            for (int ch = 0; ch < pf::channelSlots; ch += 2)
            {
                const bool sound = i < 300;
                double x0 = twinToneA(i, ch);
                double x1 = twinToneB(i, ch);
                const double y0 = single.process(x0, ch), y1 = single.process(x1, ch + 1);
                ASSERT_TRUE(paired.pairCopyMatches()) << i << " ch " << ch;
                paired.processPair(x0, x1, ch);
                ASSERT_EQ(x0, y0) << i << " ch " << ch;
                ASSERT_EQ(x1, y1) << i << " ch " << ch + 1;
                last[0] = x0;
                last[1] = x1;
                if (i % 3 != 0 || ! sound)
                    continue;
                double d0 = 0.25 * std::cos(0.3 * i + ch), d1 = -0.4 * std::sin(0.2 * i + ch);
                const double c0 = single.reviseLastInput(d0, ch), c1 = single.reviseLastInput(d1, ch + 1);
                paired.reviseLastInputPair(d0, d1, ch);
                ASSERT_EQ(d0, c0) << i << " ch " << ch;
                ASSERT_EQ(d1, c1) << i << " ch " << ch + 1;
            }
        }
        EXPECT_TRUE(paired.isSteady()) << "every change has ended";
        EXPECT_EQ(last[0], 0.0) << "the guards flush a tail";
        EXPECT_EQ(last[1], 0.0) << "the guards flush a tail";
        ASSERT_TRUE(sameHistories(paired, single));
    });
}

// The check the pair and twin steps make in debug builds: a steady filter's active coefficients
// changed in place without refreshDispatch leave the copies stale, in any section the steps
// read, and a refresh makes them current again; a change beyond what the steps read does not.
TEST(polefilter, ACoefficientChangeWithoutARefreshShowsAsAStaleCopy)
{
    struct edit
    {
        const char* name;
        bool ofThePartner;
        int section;   // -1: the gain
        int index;
        bool read;   // by an inline pair or twin step of the chain
    };
    for (int poles : { 0, 1, 3, 4, 7, 8, 9, 12 })
        for (const edit& e :
             { edit { "gain", false, -1, 0, true }, edit { "first section", false, 0, 1, true },
               edit { "last inline section", false, 3, 2, true },
               edit { "a section past the copy", false, 4, 0, false }, edit { "the partner's gain", true, -1, 0, true },
               edit { "the partner's last inline section", true, 3, 3, true } })
        {
            SCOPED_TRACE(std::to_string(poles) + " poles, " + e.name);
            auto a = std::make_unique<pf>();
            auto b = std::make_unique<pf>();
            auto other = std::make_unique<pf>();
            setTwinChains(*a, *b, *other, poles, change::none);
            double x = 0.5, y = -0.25;
            a->processTwin(*b, x, y, 0);
            ASSERT_TRUE(a->pairCopyMatches() && b->pairCopyMatches() && a->twinCopyMatches(*b));
            pf& edited = e.ofThePartner ? *b : *a;
            pf::coefficientBlock& k = edited.blocks[pf::activeBlock];
            double& v = e.section < 0 ? k.gain : k.k[e.section][e.index];
            v = v * 0.75 + 0.01;
            // read only where the chain has the section and the inline steps run it
            const bool read = e.read && poles <= 8 && (e.section < 0 || 2 * e.section < poles);
            EXPECT_EQ(edited.pairCopyMatches(), ! read);
            EXPECT_EQ(a->twinCopyMatches(*b), ! read);
            edited.refreshDispatch();
            EXPECT_TRUE(edited.pairCopyMatches());
            a->processTwin(*b, x, y, 0);
            EXPECT_TRUE(a->twinCopyMatches(*b));
            k.numPoles = poles + 2;
            EXPECT_EQ(edited.pairCopyMatches(), poles > 8) << "a pole count changed in place";
            edited.refreshDispatch();
            EXPECT_TRUE(edited.pairCopyMatches());
        }
}

// What may happen to two filters between twin steps that hold their histories side by side.
// Each case is applied to the twin pair (a, b; c a third filter) and to their copies stepped by
// single calls; `twin` says which. Every history user goes through the filters' own entry points.
struct heldFilters
{
    std::unique_ptr<pf> a, b, c, aEarlier, bEarlier;
};
struct holdCase
{
    const char* name;
    void (*apply)(heldFilters& f, bool twin, int i);
};
const holdCase holdCases[] = {
    { "nothing", [](heldFilters&, bool, int) {} },
    { "a single step of the holder", [](heldFilters& f, bool, int i) { f.a->process(twinToneB(i, 3), 3); } },
    { "a single step of the partner", [](heldFilters& f, bool, int i) { f.b->process(twinToneA(i, 1), 1); } },
    { "a single revise of the holder", [](heldFilters& f, bool, int) { f.a->reviseLastInput(0.3, 2); } },
    { "a single revise of the partner", [](heldFilters& f, bool, int) { f.b->reviseLastInput(-0.2, 0); } },
    { "a run of the holder",
      [](heldFilters& f, bool, int) {
          double x[5] = { 0.1, -0.4, 0.9, 0.0, 0.3 };
          f.a->processRun(x, 5, 1);
      } },
    { "a run of the partner",
      [](heldFilters& f, bool, int) {
          double x[3] = { -0.7, 0.2, 0.5 };
          f.b->processRun(x, 3, 2);
      } },
    { "a pair step and revise of the partner",
      [](heldFilters& f, bool, int) {
          double x0 = 0.6, x1 = -0.3, d0 = 0.1, d1 = 0.2;
          f.b->processPair(x0, x1, 2);
          f.b->reviseLastInputPair(d0, d1, 2);
      } },
    { "the holder cleared", [](heldFilters& f, bool, int) { f.a->clearState(); } },
    { "the partner cleared", [](heldFilters& f, bool, int) { f.b->clearState(); } },
    { "the holder refreshed", [](heldFilters& f, bool, int) { f.a->refreshDispatch(); } },
    { "the partner refreshed", [](heldFilters& f, bool, int) { f.b->refreshDispatch(); } },
    { "a node of the holder written directly", [](heldFilters& f, bool, int) { f.a->history()[1].z1[2] += 0.5; } },
    { "a node of the partner written directly", [](heldFilters& f, bool, int) { f.b->history()[0].z2[3] -= 0.25; } },
    { "the partner in a ramp",
      [](heldFilters& f, bool, int) {
          setScaledWorkingChain(*f.b, f.b->blocks[pf::activeBlock].numPoles, 0.9);
          f.b->changed = false;
          f.b->commitCoefficients(30);
      } },
    { "the holder in a crossfade",
      [](heldFilters& f, bool, int) {
          setScaledWorkingChain(*f.a, f.a->blocks[pf::activeBlock].numPoles + 1, 1.0);
          f.a->changed = true;
          f.a->commitCoefficients(100);
      } },
    { "new coefficients of the partner at once",
      [](heldFilters& f, bool, int) {
          setScaledWorkingChain(*f.b, f.b->blocks[pf::activeBlock].numPoles, 0.8);
          f.b->changed = false;
          f.b->commitCoefficients(0);
      } },
    { "the holder replaced by its copy", [](heldFilters& f, bool, int) { f.a = std::make_unique<pf>(*f.a); } },
    { "the partner replaced by its copy", [](heldFilters& f, bool, int) { f.b = std::make_unique<pf>(*f.b); } },
    { "the holder assigned an earlier copy of itself", [](heldFilters& f, bool, int) { *f.a = *f.aEarlier; } },
    { "the partner assigned an earlier copy of itself", [](heldFilters& f, bool, int) { *f.b = *f.bEarlier; } },
    { "the holder assigned its partner", [](heldFilters& f, bool, int) { *f.a = *f.b; } },
    { "the partner assigned its holder", [](heldFilters& f, bool, int) { *f.b = *f.a; } },
    { "the roles reversed for a step",
      [](heldFilters& f, bool twin, int i) {
          double x = twinToneA(i, 0), y = twinToneB(i, 0);
          if (twin)
              f.b->processTwin(*f.a, y, x, 0);
          else
          {
              y = f.b->process(y, 0);
              x = f.a->process(x, 0);
          }
      } },
    { "the holder twinned with another filter for a step",
      [](heldFilters& f, bool twin, int i) {
          for (int ch = 0; ch < pf::channelSlots; ++ch)
          {
              double x = twinToneB(i, ch), y = twinToneA(i, ch);
              if (twin)
                  f.a->processTwin(*f.c, x, y, ch);
              else
              {
                  x = f.a->process(x, ch);
                  y = f.c->process(y, ch);
              }
          }
      } },
};

// Twin steps that hold both filters' first nodes side by side give the values of single calls on
// copies, to the last bit, and so do the twin revises between them (the power loop's, which
// reads the held copy's gains as the filters' direct gains), whatever happens to either filter
// between two steps: single steps, revises, runs and pair steps, resets, direct history writes,
// transitions, copies and assignments, other twinnings. Each case comes twice, soon after the
// holding began and again after it was taken up anew. Twins of one section count are held, also
// when one of them ends in a first-order section and the other not; the apart step holds chains
// of 2, 4 or 6 poles beside one a first-order section longer, and takes single calls for every
// other pairing.
TEST(polefilter, HeldTwinHistoriesGiveTheValuesOfSingleCallsWhateverHappensBetweenSteps)
{
    const std::pair<int, int> lengths[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 },   { 4, 4 }, { 5, 5 }, { 6, 6 },
                                            { 7, 7 }, { 8, 8 }, { 9, 9 }, { 12, 12 }, { 1, 2 }, { 2, 1 }, { 3, 4 },
                                            { 4, 3 }, { 5, 6 }, { 6, 5 }, { 7, 8 },   { 8, 7 }, { 0, 1 }, { 2, 3 },
                                            { 3, 2 }, { 4, 5 }, { 5, 4 }, { 6, 7 },   { 7, 6 }, { 8, 9 }, { 9, 8 },
                                            { 2, 4 }, { 3, 5 }, { 1, 0 } };
    for (const bool apart : { false, true })
        for (const auto& [poles, partnerPoles] : lengths)
            for (const holdCase& hc : holdCases)
            {
                SCOPED_TRACE(std::to_string(poles) + " and " + std::to_string(partnerPoles) + " poles, " + hc.name
                             + (apart ? ", apart step" : ""));
                const int shorter = std::min(poles, partnerPoles), longer = std::max(poles, partnerPoles);
                const bool held = apart ? shorter >= 2 && shorter % 2 == 0 && longer == shorter + 1 && longer <= 8
                                        : longer <= 8 && (poles + 1) / 2 == (partnerPoles + 1) / 2;
                heldFilters twins { std::make_unique<pf>(), std::make_unique<pf>(), std::make_unique<pf>(), nullptr,
                                    nullptr };
                setTwinChainsOf(*twins.a, *twins.b, *twins.c, poles, partnerPoles);
                heldFilters alone { std::make_unique<pf>(*twins.a), std::make_unique<pf>(*twins.b),
                                    std::make_unique<pf>(*twins.c), nullptr, nullptr };
                for (int i = 0; i < 400; ++i)
                {
                    if (i == 30)
                        for (heldFilters* f : { &twins, &alone })
                        {
                            f->aEarlier = std::make_unique<pf>(*f->a);
                            f->bEarlier = std::make_unique<pf>(*f->b);
                        }
                    if (i == 60 || i == 61 || i == 200)
                    {
                        hc.apply(twins, true, i);
                        hc.apply(alone, false, i);
                    }
                    for (int ch = 0; ch < pf::channelSlots; ++ch)
                    {
                        double x = twinToneA(i, ch), y = twinToneB(i, ch);
                        const double xAlone = alone.a->process(x, ch), yAlone = alone.b->process(y, ch);
                        if (apart)
                            twins.a->processTwinApart(*twins.b, x, y, ch);
                        else
                            twins.a->processTwin(*twins.b, x, y, ch);
                        ASSERT_EQ(x, xAlone) << i << " ch " << ch;
                        ASSERT_EQ(y, yAlone) << i << " ch " << ch;
                        ASSERT_TRUE(twins.a->twinCopyMatches(*twins.b)) << i << " ch " << ch;
                        if (i == 10)
                        {
                            ASSERT_EQ(twins.a->steadyPoles == pf::heldMarker, held)
                                << "steady twins hold their histories";
                        }
                        if (i % 3 != 0)
                            continue;
                        if (twins.a->holdsTwin(*twins.b))
                        {
                            ASSERT_EQ(twins.a->heldTwinGain(0), alone.a->directGain()) << i << " ch " << ch;
                            ASSERT_EQ(twins.a->heldTwinGain(1), alone.b->directGain()) << i << " ch " << ch;
                        }
                        const double d = 0.2 * std::sin(0.4 * i + ch);
                        if (twins.a->holdsTwin(*twins.b))
                            twins.a->reviseHeldTwin(d, ch);
                        else
                        {
                            twins.a->reviseLastInput(d, ch);
                            twins.b->reviseLastInput(d, ch);
                        }
                        alone.a->reviseLastInput(d, ch);
                        alone.b->reviseLastInput(d, ch);
                    }
                }
                ASSERT_TRUE(sameHistories(*twins.a, *alone.a));
                ASSERT_TRUE(sameHistories(*twins.b, *alone.b));
                ASSERT_TRUE(sameHistories(*twins.c, *alone.c));
                // a copy of a holder and of its partner carry their values on their own
                pf aCopy(*twins.a), bCopy(*twins.b);
                for (int ch = 0; ch < pf::channelSlots; ++ch)
                {
                    ASSERT_EQ(aCopy.process(0.5, ch), alone.a->process(0.5, ch)) << ch;
                    ASSERT_EQ(bCopy.process(-0.5, ch), alone.b->process(-0.5, ch)) << ch;
                }
            }
}

// What may come between a deferred pair revise and the next deferring step, applied alike to the
// deferring filter and to one revised in place (deferring says which); other is a third filter.
struct deferCase
{
    const char* name;
    void (*apply)(std::unique_ptr<pf>& f, pf& other, bool deferring, int i);
};
const deferCase deferCases[] = {
    { "nothing", [](std::unique_ptr<pf>&, pf&, bool, int) {} },
    { "a single step on slot 0", [](std::unique_ptr<pf>& f, pf&, bool, int i) { f->process(twinToneB(i, 0), 0); } },
    { "a single step on slot 3", [](std::unique_ptr<pf>& f, pf&, bool, int i) { f->process(twinToneA(i, 3), 3); } },
    { "a single revise of slot 1", [](std::unique_ptr<pf>& f, pf&, bool, int) { f->reviseLastInput(0.3, 1); } },
    { "another pair revise",
      [](std::unique_ptr<pf>& f, pf&, bool deferring, int) {
          double d0 = -0.15, d1 = 0.35;
          if (deferring)
              f->reviseLastInputPairDeferred(d0, d1);
          else
              f->reviseLastInputPair(d0, d1, 0);
      } },
    { "a run on slot 1",
      [](std::unique_ptr<pf>& f, pf&, bool, int) {
          double x[4] = { 0.2, -0.5, 0.8, 0.1 };
          f->processRun(x, 4, 1);
      } },
    { "an ordinary pair step and revise",
      [](std::unique_ptr<pf>& f, pf&, bool, int) {
          double x0 = 0.6, x1 = -0.3, d0 = 0.1, d1 = 0.2;
          f->processPair(x0, x1, 0);
          f->reviseLastInputPair(d0, d1, 0);
      } },
    { "cleared", [](std::unique_ptr<pf>& f, pf&, bool, int) { f->clearState(); } },
    { "refreshed", [](std::unique_ptr<pf>& f, pf&, bool, int) { f->refreshDispatch(); } },
    { "a node written directly", [](std::unique_ptr<pf>& f, pf&, bool, int) { f->history()[1].z1[0] += 0.5; } },
    { "a ramp",
      [](std::unique_ptr<pf>& f, pf&, bool, int) {
          setScaledWorkingChain(*f, f->blocks[pf::activeBlock].numPoles, 0.9);
          f->changed = false;
          f->commitCoefficients(30);
      } },
    { "a crossfade",
      [](std::unique_ptr<pf>& f, pf&, bool, int) {
          setScaledWorkingChain(*f, f->blocks[pf::activeBlock].numPoles + 1, 1.0);
          f->changed = true;
          f->commitCoefficients(100);
      } },
    { "new coefficients at once",
      [](std::unique_ptr<pf>& f, pf&, bool, int) {
          setScaledWorkingChain(*f, f->blocks[pf::activeBlock].numPoles, 0.8);
          f->changed = false;
          f->commitCoefficients(0);
      } },
    { "replaced by its copy", [](std::unique_ptr<pf>& f, pf&, bool, int) { f = std::make_unique<pf>(*f); } },
    { "assigned its copy",
      [](std::unique_ptr<pf>& f, pf&, bool, int) {
          const pf copy(*f);
          *f = copy;
      } },
    { "twinned with another filter for a step",
      [](std::unique_ptr<pf>& f, pf& other, bool deferring, int i) {
          for (int ch = 0; ch < pf::channelSlots; ++ch)
          {
              double x = twinToneB(i, ch), y = twinToneA(i, ch);
              if (deferring)
                  f->processTwin(other, x, y, ch);
              else
              {
                  f->process(x, ch);
                  other.process(y, ch);
              }
          }
      } },
};

// The power loop's pair step and revise on slots 0 and 1, the revise deferred to the next such
// step, give the values of processPair and reviseLastInputPair, to the last bit, on every chain
// length, whatever comes between a revise and the next step: steps, revises and runs on the
// filter's slots, a clear, a refresh, direct history writes, transitions, copies, twinning.
TEST(polefilter, ADeferredPairReviseIsTheReviseInPlaceWhateverComesBeforeTheNextStep)
{
    for (int poles : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12 })
        for (const deferCase& dc : deferCases)
        {
            SCOPED_TRACE(std::to_string(poles) + " poles, " + dc.name);
            auto deferring = std::make_unique<pf>();
            setChain(deferring->blocks[pf::activeBlock], poles);
            deferring->refreshDispatch();
            auto inPlace = std::make_unique<pf>(*deferring);
            pf other, otherAlone;
            setChain(other.blocks[pf::activeBlock], poles);
            other.blocks[pf::activeBlock].gain = -0.7;
            other.refreshDispatch();
            otherAlone = other;
            for (int i = 0; i < 400; ++i)
            {
                if (i == 60 || i == 61 || i == 201)
                {
                    dc.apply(deferring, other, true, i);
                    dc.apply(inPlace, otherAlone, false, i);
                }
                double x0 = twinToneA(i, 0), x1 = twinToneB(i, 1), y0 = x0, y1 = x1;
                deferring->processPairDeferring(x0, x1);
                inPlace->processPair(y0, y1, 0);
                ASSERT_EQ(x0, y0) << i;
                ASSERT_EQ(x1, y1) << i;
                if (i % 5 == 4)
                    continue;
                double d0 = 0.25 * std::cos(0.3 * i), d1 = -0.4 * std::sin(0.2 * i), e0 = d0, e1 = d1;
                deferring->reviseLastInputPairDeferred(d0, d1);
                inPlace->reviseLastInputPair(e0, e1, 0);
                ASSERT_EQ(d0, e0) << i;
                ASSERT_EQ(d1, e1) << i;
                if (i == 300)
                {
                    const int n = deferring->blocks[pf::activeBlock].numPoles;
                    ASSERT_EQ(deferring->steadyPoles > pf::heldMarker, deferring->counter == 0 && n >= 1 && n <= 8)
                        << "a steady inline chain's revise waits for the next step";
                }
                if (i % 7 == 0)
                {
                    ASSERT_TRUE(sameHistories(*deferring, *inPlace)) << i;
                }
            }
            ASSERT_TRUE(sameHistories(*deferring, *inPlace));
            ASSERT_TRUE(sameHistories(other, otherAlone));
        }
}

// A run is its calls in turn on one slot, to the last bit: steady (coefficients and histories
// held over the run), through a ramp or a crossfade, and with the run crossing the end of one.
TEST(polefilter, ARunGivesTheValuesOfItsCallsSteadyAndInTransition)
{
    enum class start
    {
        steady,
        ramp,
        rampEndingInARun,
        crossfade,
        crossfadeEndingInARun
    };
    const std::pair<start, const char*> starts[] = { { start::steady, "steady" },
                                                     { start::ramp, "in a ramp" },
                                                     { start::rampEndingInARun, "a run across a ramp's end" },
                                                     { start::crossfade, "in a crossfade" },
                                                     { start::crossfadeEndingInARun,
                                                       "a run across a crossfade's end" } };
    const int runLengths[] = { 1, 7, 64, 3, 130, 2, 93, 200, 257, 259 };   // and about the held stretches' ends
    for (int poles : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 25, 48 })
        for (const auto& [kind, name] : starts)
        {
            SCOPED_TRACE(std::to_string(poles) + " poles, " + name);
            auto runs = std::make_unique<pf>();
            setChain(runs->blocks[pf::activeBlock], poles);
            runs->refreshDispatch();
            // history to start from
            for (int i = 0; i < 20; ++i)
                for (int ch = 0; ch < pf::channelSlots; ++ch)
                    runs->process(std::sin(0.3 * (ch + 1) * i), ch);
            pf::coefficientBlock& w = runs->blocks[pf::workingBlock];
            runs->valid = true;
            runs->sampleRate = 200.0;   // a crossfade of 180 calls
            if (kind == start::ramp || kind == start::rampEndingInARun)
            {
                setChain(w, poles);
                w.gain = 1.1;
                for (int s = 0; s < w.numSections; ++s)
                    for (double& k : w.k[s])
                        k *= 0.9;
                runs->changed = false;
                ASSERT_FALSE(runs->commitCoefficients(kind == start::ramp ? 5000 : 150));
                ASSERT_FALSE(runs->isSteady());
            }
            else if (kind != start::steady)
            {
                setChain(w, poles == 0 ? 3 : poles - 1);
                runs->changed = true;
                ASSERT_TRUE(runs->commitCoefficients(100));
                ASSERT_FALSE(runs->isSteady());
                if (kind == start::crossfade)
                    runs->counter = 5000;
            }
            auto calls = std::make_unique<pf>(*runs);
            int at = 0;
            for (int n : runLengths)
            {
                for (int ch = 0; ch < pf::channelSlots; ++ch)
                {
                    std::vector<double> x(n);
                    for (int i = 0; i < n; ++i)
                        x[i] = std::sin(0.05 * (ch + 1) * (at + i)) + ((at + i) % 37 == ch ? 1.0 : 0.0);
                    std::vector<double> expected(n);
                    for (int i = 0; i < n; ++i)
                        expected[i] = calls->process(x[i], ch);
                    runs->processRun(x.data(), n, ch);
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ(x[i], expected[i]) << "sample " << at + i << " ch " << ch;
                }
                at += n;
            }
            EXPECT_EQ(runs->isSteady(),
                      kind == start::steady || kind == start::rampEndingInARun || kind == start::crossfadeEndingInARun);
            EXPECT_EQ(runs->counter, calls->counter);
            EXPECT_EQ(runs->steadyPoles, calls->steadyPoles);
            EXPECT_EQ(runs->crossfadePosition, calls->crossfadePosition);
            ASSERT_TRUE(sameHistories(*runs, *calls, true));
            const pf::coefficientBlock &a = runs->blocks[pf::activeBlock], &e = calls->blocks[pf::activeBlock];
            ASSERT_EQ(a.numPoles, e.numPoles);
            ASSERT_EQ(a.gain, e.gain);
            for (int s = 0; s < a.numSections; ++s)
                for (int i = 0; i < 4; ++i)
                    ASSERT_EQ(a.k[s][i], e.k[s][i]) << s << " " << i;
        }
}

// Bit patterns, so that a zero's sign counts.
template <typename T>
bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The first node whose histories on channel ch differ between a filter's runs and its per-sample
// calls, by `same`; -1 where none does.
template <typename F, typename Same>
int firstNodeApart(F& runs, F& calls, int ch, Same same)
{
    const auto *got = runs.history(), *want = calls.history();
    for (int j = 0; j < F::maxNodes; ++j)
        if (! same(got[j].z1[ch], want[j].z1[ch]) || ! same(got[j].z2[ch], want[j].z2[ch]))
            return j;
    return -1;
}

// Plays in through a filter's run on channel ch (from the floats, or in place on their values)
// and through its per-sample calls, and checks every output bit and every node bit alike; at
// is the first sample's place, for the messages. expected: the calls' outputs.
template <typename T, typename F>
void expectRunGivesItsCalls(F& runs, F& calls, const std::vector<float>& in, int ch, bool fromFloats, int at,
                            std::vector<T>& expected)
{
    const int n = (int) in.size();
    std::vector<T> got((size_t) n);
    expected.assign((size_t) n, T(0));
    for (int i = 0; i < n; ++i)
        expected[(size_t) i] = calls.process((T) in[(size_t) i], ch);
    if (fromFloats)
        runs.processRun(in.data(), got.data(), n, ch);
    else
    {
        for (int i = 0; i < n; ++i)
            got[(size_t) i] = (T) in[(size_t) i];
        runs.processRun(got.data(), n, ch);
    }
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(sameBits(got[(size_t) i], expected[(size_t) i]))
            << "sample " << at + i << " ch " << ch << ": " << got[(size_t) i] << " against " << expected[(size_t) i];
    ASSERT_EQ(firstNodeApart(runs, calls, ch, sameBits<T>), -1) << "ch " << ch;
}

// A steady chain of `poles` stable sections (the last one first order where the count is odd).
template <typename F>
void setStableChain(F& f, int poles)
{
    using T = std::remove_reference_t<decltype(f.blocks[0].gain)>;
    auto& b = f.blocks[F::activeBlock];
    b.numPoles = poles;
    b.numSections = (poles + 1) / 2;
    b.gain = T(0.8);
    for (int s = 0; s < b.numSections; ++s)
    {
        const double r = 0.6 - 0.02 * s, theta = 0.9 + 0.3 * s;
        T* k = b.k[s];
        if (2 * s + 1 == poles)
        {
            k[0] = T(-0.4);
            k[2] = T(0.7);
            k[1] = k[3] = T(7);   // not a first-order term: never read
            continue;
        }
        k[3] = T(2.0 * r * std::cos(theta));
        k[2] = T(-r * r);
        k[1] = T(-1.2);
        k[0] = T(0.5);
    }
    f.refreshDispatch();
}

// A steady run over long stretches (the block form the stage kernels take, with the chain's
// sections stepped side by side) and over runs of each length about the shortest piped one
// (every remainder of the turns of eight and sixteen steps after the pipe's lag), a chain of no
// poles (the gain alone) too: every output bit and every history bit that of the per-sample
// calls, in both precisions, through a phrase, exact silence, negative zeros and values at the
// sections' denormal floor, where a first-order section run in a vector's lane must give the
// sign of its zero as its own step does; and the same without AVX.
template <typename T>
void checkRunThroughSilenceAndTheFloor()
{
    using F = polefilter<T, 24>;
    const T floor = polefilterFloor<T>;
    for (int poles = 0; poles <= 14; ++poles)
    {
        SCOPED_TRACE(std::to_string(poles) + " poles");
        auto runs = std::make_unique<F>();
        setStableChain(*runs, poles);
        auto calls = std::make_unique<F>(*runs);
        int at = 0;
        // the silence long enough for the chain to fall to the floor, where the guard flushes
        int silentOutputs = 0;
        for (int n :
             { 64, 9,  200, 64, 13, 8,  10, 11, 300, 12, 14, 15, 100, 9,  10, 11, 12, 13, 14, 15, 256, 16, 17, 18,
               19, 20, 21,  22, 23, 24, 25, 26, 27,  28, 29, 30, 31,  32, 33, 34, 35, 36, 37, 38, 39,  40, 600 })
            for (int ch = 0; ch < F::channelSlots; ++ch)
            {
                std::vector<T> x(n);
                for (int i = 0; i < n; ++i)
                {
                    const int t = at + i;
                    if (t < 60)
                        x[i] = T(std::sin(0.2 * (ch + 1) * t));
                    else if (t < 700)
                        x[i] = T(0);
                    else if (t < 800)
                        x[i] = -T(0);
                    else
                        x[i] = (t % 3 == 0 ? -T(1) : T(1)) * floor * T(0.5 + 0.05 * (t % 7))
                               * ((t % 5) == 0 ? -T(0) : T(1));
                }
                std::vector<T> expected(n);
                for (int i = 0; i < n; ++i)
                {
                    expected[i] = calls->process(x[i], ch);
                    silentOutputs += at + i >= 60 && at + i < 800 && expected[i] == T(0) ? 1 : 0;
                }
                runs->processRun(x.data(), n, ch);
                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE(sameBits(x[i], expected[i]))
                        << "sample " << at + i << " ch " << ch << ": " << x[i] << " against " << expected[i];
                if (ch == F::channelSlots - 1)
                    at += n;
            }
        EXPECT_GT(silentOutputs, 0);   // the fixture reaches what it is for
        for (int ch = 0; ch < F::channelSlots; ++ch)
            ASSERT_EQ(firstNodeApart(*runs, *calls, ch, sameBits<T>), -1) << "ch " << ch;
    }
}

TEST(polefilter, ALongRunThroughSilenceAndTheDenormalFloorGivesTheBitsOfItsCalls)
{
    // and the runs a processor without AVX takes
    forEachAvx2Copy([](bool) {
        checkRunThroughSilenceAndTheFloor<double>();
        checkRunThroughSilenceAndTheFloor<float>();
    });
}

// A run from nodes that hold zeros of both signs, on inputs of zeros of both signs, in place and
// from floats: every output bit and every history bit that of the per-sample calls, where a
// product with a zero and the sum of two zeros give the sign the run's first steps must take
// from the nodes as they are; the gain alone and chains of every length the piped runs take and
// longer, over runs about the shortest piped one and the turns of four and sixteen steps, both
// precisions.
template <typename T>
void checkRunFromSignedZeros()
{
    using F = polefilter<T, 24>;
    // the sign of the zero at node j, value w (0: z1, 1: z2), of slot ch
    const auto negativeAt = [](int pattern, int j, int w, int ch) { return ((j * 2 + w + ch + pattern) % 3) != 0; };
    for (int poles = 0; poles <= 14; ++poles)
        for (int pattern = 0; pattern < 3; ++pattern)
            for (const bool fromFloats : { false, true })
                for (int n : { 8, 9, 10, 11, 12, 13, 16, 17, 19, 20, 23, 24, 40 })
                {
                    SCOPED_TRACE(testing::Message() << poles << " poles, pattern " << pattern << ", a run of " << n
                                                    << (fromFloats ? " from floats" : ""));
                    auto runs = std::make_unique<F>();
                    setStableChain(*runs, poles);
                    for (int j = 0; j < F::maxNodes; ++j)
                        for (int ch = 0; ch < F::channelSlots; ++ch)
                        {
                            runs->history()[j].z1[ch] = negativeAt(pattern, j, 0, ch) ? -T(0) : T(0);
                            runs->history()[j].z2[ch] = negativeAt(pattern, j, 1, ch) ? -T(0) : T(0);
                        }
                    auto calls = std::make_unique<F>(*runs);
                    for (int ch = 0; ch < F::channelSlots; ++ch)
                    {
                        std::vector<float> in((size_t) n);
                        for (int i = 0; i < n; ++i)
                            in[(size_t) i] = (i + pattern + ch) % 4 == 1 ? 0.0f : -0.0f;
                        std::vector<T> expected;
                        expectRunGivesItsCalls(*runs, *calls, in, ch, fromFloats, 0, expected);
                        if (testing::Test::HasFatalFailure())
                            return;
                    }
                }
}

TEST(polefilter, ARunFromNodesOfSignedZerosGivesTheBitsOfItsCalls)
{
    forEachAvx2Copy([](bool) {
        checkRunFromSignedZeros<double>();
        checkRunFromSignedZeros<float>();
    });
}

// A tone, then silence long enough for the chain to flush to zeros (exact zeros, then negative
// zeros among them), in runs in place and from floats against the per-sample calls: every output bit and
// every history bit, where a stretch of silence on flushed nodes must give the guarded steps'
// +0 outputs and nodes, the first node the inputs times the gain; a negative gain and
// negative coefficients too (their products with a zero are negative zeros), chains of every
// length the runs take, both precisions.
template <typename T>
void checkRunOfSilenceAfterATone()
{
    using F = polefilter<T, 24>;
    for (int poles = 1; poles <= 12; ++poles)
        for (const T gain : { T(0.8), T(-0.8) })
            for (const bool fromFloats : { false, true })
            {
                SCOPED_TRACE(testing::Message()
                             << poles << " poles, gain " << gain << (fromFloats ? ", from floats" : ""));
                auto runs = std::make_unique<F>();
                setStableChain(*runs, poles);
                runs->blocks[F::activeBlock].gain = gain;
                runs->refreshDispatch();
                auto calls = std::make_unique<F>(*runs);
                int at = 0;
                bool flushed = false;   // the calls' nodes after the first all +0 at a run's end
                for (int n : { 64, 256, 256, 256, 100, 256, 64, 256, 37, 256, 256 })
                    for (int ch = 0; ch < F::channelSlots; ++ch)
                    {
                        std::vector<float> in((size_t) n);
                        for (int i = 0; i < n; ++i)
                        {
                            const int t = at + i;
                            in[(size_t) i] = t < 50                   ? (float) std::sin(0.3 * (t + ch))
                                             : t < 1400 || t % 3 != 0 ? 0.0f
                                                                      : -0.0f;
                        }
                        std::vector<T> expected;
                        expectRunGivesItsCalls(*runs, *calls, in, ch, fromFloats, at, expected);
                        if (testing::Test::HasFatalFailure())
                            return;
                        bool zeros = true;
                        for (int j = 1; j < F::maxNodes; ++j)
                            zeros = zeros && sameBits(calls->history()[j].z1[ch], T(0));
                        flushed = flushed || (at > 1400 && zeros);
                        if (ch == F::channelSlots - 1)
                            at += n;
                    }
                EXPECT_TRUE(flushed);   // the fixture reaches what it is for
            }
}

TEST(polefilter, ARunOfSilenceAfterAToneGivesTheBitsOfItsCalls)
{
    forEachAvx2Copy([](bool) {
        checkRunOfSilenceAfterATone<double>();
        checkRunOfSilenceAfterATone<float>();
    });
}

// A run on a standing input (every sample of a stretch the same bits, as an undriven pin gives a
// path) against the per-sample calls: every output bit and every history bit, from silence and
// from a phrase's history, on zeros of both signs, on a level the chain settles to (stretches of
// it before and after it stands, one sample long too; standing zeros of every length about the
// turns of a stretch's stores), on values at the sections' denormal floor, infinity and, last,
// NaN (a NaN for a NaN); the gain alone and chains of every length the piped runs take and
// longer, both precisions; given the stretch or its value alone (the stretch holding another).
template <typename T>
void checkRunOnAStandingInput()
{
    using F = polefilter<T, 24>;
    const T floor = polefilterFloor<T>;
    struct stretch
    {
        T value;
        int count;
    };
    const T nan = std::numeric_limits<T>::quiet_NaN(), inf = std::numeric_limits<T>::infinity();
    std::vector<stretch> stretches = { { T(0), 64 }, { T(0), 9 }, { -T(0), 20 }, { T(0), 1 } };
    for (int i = 0; i < 30; ++i)   // long enough to stand at the level's fixed point
        stretches.push_back({ T(0.3), i % 3 == 0 ? 1 : 100 + i });
    for (const stretch more :
         { stretch { T(0.5) * floor, 50 }, stretch { -T(0), 400 }, stretch { T(0), 400 }, stretch { T(0), 3 },
           stretch { inf, 7 }, stretch { T(1), 5 }, stretch { nan, 9 }, stretch { nan, 12 } })
        stretches.push_back(more);
    // standing zeros of each length 1 to 40 (the stores' turns of four vectors, one, one value)
    for (int n = 1; n <= 40; ++n)
        stretches.insert(stretches.end() - 4, { n % 7 == 0 ? -T(0) : T(0), n });
    for (const bool valueAlone : { false, true })
        for (int poles : { 0, 1, 2, 3, 4, 5, 7, 8, 9, 12, 13, 20 })
            for (const bool fromPhrase : { false, true })
            {
                SCOPED_TRACE(std::to_string(poles) + " poles" + (fromPhrase ? ", from a phrase" : ", from silence")
                             + (valueAlone ? ", the value alone" : ""));
                auto runs = std::make_unique<F>();
                setStableChain(*runs, poles);
                if (fromPhrase)
                    for (int i = 0; i < 40; ++i)
                        for (int ch = 0; ch < F::channelSlots; ++ch)
                            runs->process(T(std::sin(0.2 * (ch + 1) * i)), ch);
                auto calls = std::make_unique<F>(*runs);
                int at = 0;
                for (const auto& [value, count] : stretches)
                    for (int ch = 0; ch < F::channelSlots; ++ch)
                    {
                        std::vector<T> x((size_t) count, valueAlone ? T(-7.25) : value), expected((size_t) count);
                        for (int i = 0; i < count; ++i)
                            expected[(size_t) i] = calls->process(value, ch);
                        if (valueAlone)
                            runs->processConstantRun(value, x.data(), count, ch);
                        else
                            runs->processConstantRun(x.data(), count, ch);
                        // a NaN stays a NaN (the piped runs may give it another sign)
                        const auto same = [](T a, T e) { return sameBits(a, e) || (std::isnan(a) && std::isnan(e)); };
                        for (int i = 0; i < count; ++i)
                            ASSERT_TRUE(same(x[(size_t) i], expected[(size_t) i]))
                                << "sample " << at + i << " ch " << ch << " on " << value << ": " << x[(size_t) i]
                                << " against " << expected[(size_t) i];
                        ASSERT_EQ(firstNodeApart(*runs, *calls, ch, same), -1)
                            << "ch " << ch << " after sample " << at + count;
                        if (ch == F::channelSlots - 1)
                            at += count;
                    }
            }
}

TEST(polefilter, ARunOnAStandingInputGivesTheBitsOfItsCalls)
{
    forEachAvx2Copy([](bool) {
        checkRunOnAStandingInput<double>();
        checkRunOnAStandingInput<float>();
    });
}

// A steady run that meets an infinity or a NaN, at the pipe's first steps, in its four-step
// turns, at their remainder's single steps and at its last steps, on the gain alone and chains of
// every length the piped runs take: the outputs before it the bits of the per-sample calls, those after it
// theirs too or, where the two forms may pick different NaNs of two met in one sum, NaNs as
// theirs are; and the nodes the same.
TEST(polefilter, ARunMeetingAnInfinityOrANaNGivesTheValuesOfItsCalls)
{
    const auto same = [](double a, double b) { return sameBits(a, b) || (std::isnan(a) && std::isnan(b)); };
    const double specials[] = { std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN() };
    const int runLengths[] = { 13, 9, 40, 10, 11, 12, 16, 8, 33 };
    forEachAvx2Copy([&](bool) {
        for (int poles = 0; poles <= 12; ++poles)
            for (double special : specials)
                for (int when : { 0, 1, 2, 14, 17, 19, 24, 38, 61, 71, 90, 100, 140 })
                {
                    SCOPED_TRACE(std::to_string(poles) + " poles, " + std::to_string(special) + " at "
                                 + std::to_string(when));
                    auto runs = std::make_unique<pf>();
                    setChain(runs->blocks[pf::activeBlock], poles);
                    runs->refreshDispatch();
                    auto calls = std::make_unique<pf>(*runs);
                    int at = 0;
                    bool nonFinite = false;
                    for (int n : runLengths)
                    {
                        const int ch = 1;
                        std::vector<double> x(n);
                        for (int i = 0; i < n; ++i)
                            x[i] = at + i == when ? special : std::sin(0.17 * (at + i));
                        std::vector<double> expected(n);
                        for (int i = 0; i < n; ++i)
                            expected[i] = calls->process(x[i], ch);
                        runs->processRun(x.data(), n, ch);
                        for (int i = 0; i < n; ++i)
                            ASSERT_TRUE(at + i < when ? sameBits(x[i], expected[i]) : same(x[i], expected[i]))
                                << "sample " << at + i << ": " << x[i] << " against " << expected[i];
                        for (double v : expected)
                            nonFinite = nonFinite || ! std::isfinite(v);
                        at += n;
                    }
                    EXPECT_TRUE(nonFinite);   // the fixture reaches what it is for
                    for (int j = 0; j < pf::maxNodes; ++j)
                        ASSERT_TRUE(same(runs->history()[j].z1[1], calls->history()[j].z1[1])
                                    && same(runs->history()[j].z2[1], calls->history()[j].z2[1]))
                            << "node " << j;
                }
    });
}

// A run from floats (the inputs widened as the run reads them) against the per-sample calls on
// the widened inputs: every output bit and every history bit, on chains of every length the
// piped runs take and longer, over runs of each length from 1 to 40 (about the shortest piped
// run and the turns of four and sixteen steps) and longer ones, the state carried from run to
// run, through a phrase, zeros of both signs and the smallest floats, and infinities and a NaN
// (a NaN for a NaN); steady and from a ramp (or crossfade) that ends within the runs; both
// precisions.
template <typename T>
void checkRunFromFloats()
{
    using F = polefilter<T, 24>;
    const auto same = [](T a, T e) { return sameBits(a, e) || (std::isnan(a) && std::isnan(e)); };
    struct inputKind
    {
        const char* what;
        float (*x)(int);
    };
    const inputKind kinds[] = {
        { "a phrase", [](int t) { return (float) std::sin(0.21 * t) + (t % 37 == 0 ? 1.5f : 0.0f); } },
        { "zeros of both signs and the smallest floats",
          [](int t) {
              const float v[] = { 0.0f,
                                  -0.0f,
                                  std::numeric_limits<float>::denorm_min(),
                                  -std::numeric_limits<float>::denorm_min(),
                                  std::numeric_limits<float>::min(),
                                  -0.0f,
                                  0.0f };
              return v[t % std::size(v)];
          } },
        { "infinities and a NaN in a phrase",
          [](int t) {
              if (t == 131 || t == 602)
                  return t == 131 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
              return t == 907 ? std::numeric_limits<float>::quiet_NaN() : (float) std::sin(0.13 * t);
          } },
    };
    std::vector<int> lengths;
    for (int n = 1; n <= 40; ++n)
        lengths.push_back(n);
    for (int n : { 64, 256, 259, 300, 512, 515, 1030 })
        lengths.push_back(n);
    for (int poles : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 25 })
        for (const bool ramp : { false, true })
            for (const auto& kind : kinds)
            {
                SCOPED_TRACE(std::to_string(poles) + " poles, " + kind.what + (ramp ? ", from a ramp" : ""));
                auto runs = std::make_unique<F>();
                setStableChain(*runs, poles);
                for (int i = 0; i < 20; ++i)   // history to start from
                    for (int ch = 0; ch < F::channelSlots; ++ch)
                        runs->process(T(std::sin(0.3 * (ch + 1) * i)), ch);
                if (ramp)
                {
                    auto& w = runs->blocks[F::workingBlock];
                    w = runs->blocks[F::activeBlock];
                    w.gain = T(1.1);
                    for (int s = 0; s < w.numSections; ++s)
                        for (T& k : w.k[s])
                            k *= T(0.9);
                    runs->valid = true;
                    runs->changed = false;
                    runs->sampleRate = 200.0;   // where the glide takes a crossfade, one of 180 calls
                    runs->commitCoefficients(700);
                    ASSERT_FALSE(runs->isSteady());
                }
                auto calls = std::make_unique<F>(*runs);
                int at = 0;
                for (int n : lengths)
                {
                    for (int ch = 0; ch < F::channelSlots; ++ch)
                    {
                        std::vector<float> x((size_t) n);
                        for (int i = 0; i < n; ++i)
                            x[(size_t) i] = kind.x(at + i + 5 * ch);
                        std::vector<T> got((size_t) n), expected((size_t) n);
                        for (int i = 0; i < n; ++i)
                            expected[(size_t) i] = calls->process((T) x[(size_t) i], ch);
                        runs->processRun(x.data(), got.data(), n, ch);
                        for (int i = 0; i < n; ++i)
                            ASSERT_TRUE(same(got[(size_t) i], expected[(size_t) i]))
                                << "sample " << at + i << " ch " << ch << " of a run of " << n << ": "
                                << got[(size_t) i] << " against " << expected[(size_t) i];
                        ASSERT_EQ(firstNodeApart(*runs, *calls, ch, same), -1)
                            << "ch " << ch << " after sample " << at + n;
                    }
                    at += n;
                }
                EXPECT_TRUE(runs->isSteady());   // the transition has ended within the runs
                EXPECT_EQ(runs->steadyPoles, calls->steadyPoles);
            }
}

TEST(polefilter, ARunFromFloatsGivesTheValuesOfItsCallsOnTheWidenedInputs)
{
    forEachAvx2Copy([](bool) {
        checkRunFromFloats<double>();
        checkRunFromFloats<float>();
    });
}

// A chain whose last section blocks a standing level (a zero at DC) behind sections without
// feedback, on a phrase and then that level: the last section's output falls through the
// denormal floor, where its guard flushes it, while the sections before it hold the level, so
// that only the chain's end meets the floor. A
// run in place and from floats against the per-sample calls: every output bit and every history
// bit, on chains of every length the piped runs take (the last section a pole pair or the odd
// pole), in both precisions.
template <typename T>
void checkRunWhoseLastSectionFallsThroughTheFloor()
{
    using F = polefilter<T, 24>;
    for (int poles = 3; poles <= 12; ++poles)
        for (const bool fromFloats : { false, true })
        {
            SCOPED_TRACE(std::to_string(poles) + " poles" + (fromFloats ? ", from floats" : ", in place"));
            auto runs = std::make_unique<F>();
            setStableChain(*runs, poles);
            auto& b = runs->blocks[F::activeBlock];
            // the sections before the last without feedback: on a standing input they stand
            // exactly, a few samples on
            for (int s = 0; s + 1 < b.numSections; ++s)
                b.k[s][2] = b.k[s][3] = T(0);
            T* last = b.k[b.numSections - 1];
            if (poles % 2 != 0)
            {
                last[0] = T(-1);   // y = x - x1 + 0.5 y1
                last[2] = T(0.5);
            }
            else
            {
                last[1] = T(-2);   // a double zero at DC
                last[0] = T(1);
            }
            runs->refreshDispatch();
            auto calls = std::make_unique<F>(*runs);
            int at = 0, flushed = 0;
            for (int n : { 40, 64, 100, 64, 200, 37, 256 })
                for (int ch = 0; ch < F::channelSlots; ++ch)
                {
                    std::vector<float> in((size_t) n);
                    for (int i = 0; i < n; ++i)
                        in[(size_t) i] = at + i < 30 ? (float) std::sin(0.3 * (at + i + ch)) : 0.3f;
                    std::vector<T> expected;
                    expectRunGivesItsCalls(*runs, *calls, in, ch, fromFloats, at, expected);
                    if (testing::Test::HasFatalFailure())
                        return;
                    for (int i = 0; i < n; ++i)
                        flushed += at + i > 30 && expected[(size_t) i] == T(0) ? 1 : 0;
                    if (ch == F::channelSlots - 1)
                        at += n;
                }
            EXPECT_GT(flushed, 0);   // the fixture reaches what it is for
        }
}

TEST(polefilter, ARunWhoseLastSectionFallsThroughTheFloorGivesTheBitsOfItsCalls)
{
    forEachAvx2Copy([](bool) {
        checkRunWhoseLastSectionFallsThroughTheFloor<double>();
        checkRunWhoseLastSectionFallsThroughTheFloor<float>();
    });
}

// Runs of every chain length the runs take, in place and from floats, over lengths about the
// shortest piped one, against the per-sample calls: every output bit and every history bit,
// where one value alone lies under the denormal floor at a place (0 .. places - 1) the case
// sets up: setUp(filter, inputs of a channel, channel, place, poles) on a stable chain of
// poles before the calls' copy is taken, then check(the channel's outputs, place).
template <typename T, typename SetUp, typename Check>
void checkRunsWithALoneValueUnderTheFloor(const char* where, int places, SetUp setUp, Check check)
{
    using F = polefilter<T, 24>;
    for (int poles = 1; poles <= 14; ++poles)
        for (const bool fromFloats : { false, true })
            for (int n = 8; n <= 40; ++n)
                for (int place = 0; place < places; ++place)
                {
                    SCOPED_TRACE(testing::Message() << poles << " poles, a run of " << n << ", " << where << " "
                                                    << place << (fromFloats ? ", from floats" : ", in place"));
                    auto runs = std::make_unique<F>();
                    setStableChain(*runs, poles);
                    std::vector<std::vector<float>> in(F::channelSlots, std::vector<float>((size_t) n));
                    for (int ch = 0; ch < F::channelSlots; ++ch)
                        setUp(*runs, in[(size_t) ch], ch, place, poles);
                    runs->refreshDispatch();
                    auto calls = std::make_unique<F>(*runs);
                    for (int ch = 0; ch < F::channelSlots; ++ch)
                    {
                        std::vector<T> expected;
                        expectRunGivesItsCalls(*runs, *calls, in[(size_t) ch], ch, fromFloats, 0, expected);
                        if (testing::Test::HasFatalFailure())
                            return;
                        check(expected, place);
                    }
                }
}

// A chain whose first section passes its input as it is (its weights zero), on a tone with one
// input under the floor, not zero, near the run's end: that step's first output alone meets the
// guard, which flushes it, and the first output nodes keep it (the outputs after it are loud
// enough to hide it).
template <typename T>
void checkRunWithALoneValueUnderTheFloorNearItsEnd()
{
    checkRunsWithALoneValueUnderTheFloor<T>(
        "the lone value this many before its last:", 3,
        [](polefilter<T, 24>& f, std::vector<float>& in, int ch, int place, int) {
            T* first = f.blocks[polefilter<T, 24>::activeBlock].k[0];
            for (int i = 0; i < 4; ++i)
                first[i] = T(0);
            const int n = (int) in.size();
            for (int i = 0; i < n; ++i)
                in[(size_t) i] = i == n - 1 - place ? 1.0e-25f : (float) (0.5 + 0.4 * std::sin(0.7 * (i + ch)));
        },
        [](const std::vector<T>&, int) {});
}

// The same with one of the run's first outputs alone under the floor: a first section that
// passes its input, a second that takes the difference of its last two inputs (the sections
// after them passing theirs), gain one, on a slow ramp where one value lies one step of the
// last bit from the one before it (the first from the node before the run); a single section
// passes an input under the floor.
template <typename T>
void checkRunWhoseFirstOutputAloneIsUnderTheFloor()
{
    using F = polefilter<T, 24>;
    checkRunsWithALoneValueUnderTheFloor<T>(
        "the lone output:", 4,
        [](F& f, std::vector<float>& in, int ch, int at, int poles) {
            auto& b = f.blocks[F::activeBlock];
            b.gain = T(1);
            for (int sec = 0; sec < b.numSections; ++sec)
                for (int i = 0; i < 4; ++i)
                    b.k[sec][i] = T(0);
            if (b.numSections > 1)
                b.k[1][poles == 3 ? 0 : 1] = T(-1);   // y = x - x1
            const int n = (int) in.size();
            for (int i = 0; i < n; ++i)
                in[(size_t) i] = 1.0e-15f * (1.0f + 0.1f * (float) i);
            if (b.numSections == 1)
                in[(size_t) at] = 1.0e-25f;
            else if (at > 0)
                in[(size_t) at] = std::nextafter(in[(size_t) at - 1], 0.0f);
            else
                f.history()[1].z1[ch] = std::nextafter((T) in[0], T(0));
        },
        [](const std::vector<T>& expected, int at) {
            EXPECT_TRUE(sameBits(expected[(size_t) at], T(0)));   // the fixture reaches its aim
        });
}

TEST(polefilter, ARunWithALoneValueUnderTheFloorGivesTheBitsOfItsCalls)
{
    forEachAvx2Copy([](bool) {
        checkRunWithALoneValueUnderTheFloorNearItsEnd<double>();
        checkRunWithALoneValueUnderTheFloorNearItsEnd<float>();
        checkRunWhoseFirstOutputAloneIsUnderTheFloor<double>();
        checkRunWhoseFirstOutputAloneIsUnderTheFloor<float>();
    });
}

// A run that holds the pair revise deferred (holdDeferredAs, then the held steps, a step without
// a revise clearing it) gives the bits of processPair and reviseLastInputPair in place, outputs
// and nodes, on every chain the deferred revise takes: from a steady start and from a revise
// already deferred, on tones and on negative zeros through nodes of negative zero (where a step
// without a revise must leave a zero's sign as it was), with revises on most steps, every other
// step or none; and the ordinary deferring step after the run takes the filter on as it left it.
template <int Poles>
void checkHeldDeferredRun()
{
    struct signalCase
    {
        const char* name;
        bool negativeZeros;
    };
    const signalCase signals[] = { { "tones", false }, { "negative zeros", true } };
    const int reviseEvery[] = { 1, 2, 1000 };   // a revise after step i where i % k != k - 1
    for (const bool startDeferred : { false, true })
        for (const auto& [name, negativeZeros] : signals)
            for (const int k : reviseEvery)
            {
                SCOPED_TRACE(testing::Message() << Poles << " poles, " << name << ", a revise on " << k - 1 << " of "
                                                << k << " steps" << (startDeferred ? ", a revise deferred first" : ""));
                auto held = std::make_unique<pf>();
                setChain(held->blocks[pf::activeBlock], Poles);
                held->refreshDispatch();
                auto inPlace = std::make_unique<pf>(*held);
                if (negativeZeros)
                    for (pf* f : { held.get(), inPlace.get() })
                        for (int j = 0; j < pf::maxNodes; ++j)
                            for (int ch = 0; ch < pf::channelSlots; ++ch)
                                f->history()[j].z1[ch] = f->history()[j].z2[ch] = -0.0;
                auto input = [&](int i, int lane) { return negativeZeros ? -0.0 : twinToneA(i, lane); };
                auto change = [&](int i, int lane) {
                    return negativeZeros ? -0.0 : (lane == 0 ? 0.25 * std::cos(0.3 * i) : -0.4 * std::sin(0.2 * i));
                };
                if (startDeferred)
                {
                    double x0 = 0.3, x1 = -0.2, y0 = x0, y1 = x1, d0 = 0.1, d1 = -0.05, e0 = d0, e1 = d1;
                    held->processPairDeferring(x0, x1);
                    held->reviseLastInputPairDeferred(d0, d1);
                    inPlace->processPair(y0, y1, 0);
                    inPlace->reviseLastInputPair(e0, e1, 0);
                }
                ASSERT_TRUE(held->defersPairAs<Poles>());
                held->holdDeferredAs<Poles>();
                for (int i = 0; i < 40; ++i)
                {
                    double x0 = input(i, 0), x1 = input(i, 1), y0 = x0, y1 = x1;
                    held->processPairHeldDeferredAs<Poles>(x0, x1);
                    inPlace->processPair(y0, y1, 0);
                    ASSERT_TRUE(sameBits(x0, y0) && sameBits(x1, y1)) << i << ": " << x0 << ", " << x1;
                    if (i % k == k - 1)
                    {
                        held->clearHeldDeferred();
                        continue;
                    }
                    double d0 = change(i, 0), d1 = change(i, 1), e0 = d0, e1 = d1;
                    held->reviseLastInputPairHeldDeferred(d0, d1);
                    inPlace->reviseLastInputPair(e0, e1, 0);
                    ASSERT_TRUE(sameBits(d0, e0) && sameBits(d1, e1)) << i;
                }
                // the nodes as the run left them (a copy's, which settles its deferred revise), then
                // after steps of the ordinary deferring form
                auto sameNodes = [](pf got, pf want) {
                    const auto *g = got.history(), *w = want.history();
                    for (int j = 0; j < pf::maxNodes; ++j)
                        for (int ch = 0; ch < pf::channelSlots; ++ch)
                            if (! sameBits(g[j].z1[ch], w[j].z1[ch]) || ! sameBits(g[j].z2[ch], w[j].z2[ch]))
                                return ::testing::AssertionFailure()
                                       << "node " << j << " ch " << ch << ": " << g[j].z1[ch] << ", " << g[j].z2[ch];
                    return ::testing::AssertionSuccess();
                };
                ASSERT_TRUE(sameNodes(*held, *inPlace)) << "after the run";
                for (int i = 40; i < 44; ++i)
                {
                    double x0 = input(i, 0), x1 = input(i, 1), y0 = x0, y1 = x1;
                    held->processPairDeferring(x0, x1);
                    inPlace->processPair(y0, y1, 0);
                    ASSERT_TRUE(sameBits(x0, y0) && sameBits(x1, y1)) << i;
                }
                ASSERT_TRUE(sameNodes(*held, *inPlace)) << "after the ordinary steps";
            }
}

// A run of held twin steps whose revises wait for the next step (processTwinHeldDeferred, a step
// without a revise clearing it, the rest made on the nodes at the run's end) gives the bits of
// single steps and revises on copies, on the pairings the twin step holds side by side (equal
// section counts, one ending in a first-order section or not) and apart, with revises on most
// steps, every other step or none; and the ordinary twin step after the run takes both filters on
// as it left them.
template <int Poles, int Theirs, bool Apart>
void checkHeldTwinDeferredRun()
{
    const int reviseEvery[] = { 1, 2, 1000 };   // a revise after step i where i % k != k - 1
    for (const int k : reviseEvery)
    {
        SCOPED_TRACE(testing::Message() << Poles << " and " << Theirs << " poles" << (Apart ? ", apart" : "")
                                        << ", a revise on " << k - 1 << " of " << k << " steps");
        pf a, b, other;
        setTwinChainsOf(a, b, other, Poles, Theirs);
        pf aAlone(a), bAlone(b);
        auto twinStep = [&](int i) {
            double x = twinToneA(i, 0), y = twinToneB(i, 0);
            if (Apart)
                a.processTwinApart(b, x, y, 0);
            else
                a.processTwin(b, x, y, 0);
            const double xAlone = aAlone.process(twinToneA(i, 0), 0), yAlone = bAlone.process(twinToneB(i, 0), 0);
            return sameBits(x, xAlone) && sameBits(y, yAlone);
        };
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(twinStep(i)) << i;
        ASSERT_TRUE((a.holdsTwinAs<Poles, Theirs, Apart>(b))) << "the twin step holds the pairing";
        a.clearHeldTwinRevise();
        for (int i = 5; i < 45; ++i)
        {
            double x = twinToneA(i, 0), y = twinToneB(i, 0);
            a.processTwinHeldDeferred<Poles, Theirs, Apart>(b, x, y, 0);
            const double xAlone = aAlone.process(twinToneA(i, 0), 0), yAlone = bAlone.process(twinToneB(i, 0), 0);
            ASSERT_TRUE(sameBits(x, xAlone) && sameBits(y, yAlone)) << i;
            if (i % k == k - 1)
            {
                a.clearHeldTwinRevise();
                continue;
            }
            const double d = 0.3 * std::sin(0.7 * i);
            a.reviseHeldTwinDeferredAs<Poles, Theirs, Apart>(d);
            aAlone.reviseLastInput(d, 0);
            bAlone.reviseLastInput(d, 0);
        }
        a.settleHeldTwinRevise<Poles, Theirs, Apart>(0);
        for (int i = 45; i < 49; ++i)
            ASSERT_TRUE(twinStep(i)) << i;
        ASSERT_TRUE(sameHistories(a, aAlone));
        ASSERT_TRUE(sameHistories(b, bAlone));
    }
}

TEST(polefilter, HeldTwinStepsWithTheirRevisesDeferredGiveTheBitsOfSingleSteps)
{
    checkHeldTwinDeferredRun<1, 1, false>();
    checkHeldTwinDeferredRun<1, 2, false>();
    checkHeldTwinDeferredRun<3, 4, false>();
    checkHeldTwinDeferredRun<4, 3, false>();
    checkHeldTwinDeferredRun<4, 4, false>();
    checkHeldTwinDeferredRun<5, 6, false>();
    checkHeldTwinDeferredRun<7, 8, false>();
    checkHeldTwinDeferredRun<2, 3, true>();
    checkHeldTwinDeferredRun<4, 5, true>();
    checkHeldTwinDeferredRun<7, 6, true>();
}

TEST(polefilter, AHeldDeferredRunGivesTheBitsOfThePairStepsAndRevisesInPlace)
{
    // chains of 1 to 8 poles, every one the deferred revise takes
    []<int... P>(std::integer_sequence<int, P...>)
    {
        (checkHeldDeferredRun<P + 1>(), ...);
    }
    (std::make_integer_sequence<int, 8>());
}

// A stable chain of `poles` poles whose coefficients differ with `which`, so that a lane taking
// another filter's values shows; a first-order section's unused terms are set, never read.
template <typename F>
void setDistinctChain(F& f, int poles, int which)
{
    using T = std::remove_reference_t<decltype(f.blocks[0].gain)>;
    auto& b = f.blocks[F::activeBlock];
    b.numPoles = poles;
    b.numSections = (poles + 1) / 2;
    b.gain = T(0.8 + 0.1 * which);
    for (int s = 0; s < b.numSections; ++s)
    {
        const double r = 0.6 - 0.02 * s - 0.03 * which, theta = 0.9 + 0.3 * s + 0.1 * which;
        T* k = b.k[s];
        if (2 * s + 1 == poles)
        {
            k[0] = T(-0.4 - 0.05 * which);
            k[2] = T(0.7 - 0.1 * which);
            k[1] = k[3] = T(7);
            continue;
        }
        k[3] = T(2.0 * r * std::cos(theta));
        k[2] = T(-r * r);
        k[1] = T(-1.2 + 0.1 * which);
        k[0] = T(0.5 - 0.05 * which);
    }
    f.refreshDispatch();
}

// Four filters run one lane each: where their chains have one section count, every output bit
// and every history bit those of each filter's own calls, through a phrase, silence, negative
// zeros and values at the denormal floor, over runs about the four-sample turns, with the
// stretches read and written in place as the merging stage passes them (InA's twice, one of its
// two paths written over it). Chains of other lengths, a filter in a glide and a processor
// without AVX run nothing and say so.
template <typename T>
void checkQuadRuns(bool avx)
{
    using F = polefilter<T, 24>;
    using base = polefilter_base<T, 24, 2>;
    const T floor = polefilterFloor<T>;
    struct quadCase
    {
        int poles[4];
        bool runs;
    };
    const quadCase cases[] = {
        { { 5, 6, 6, 5 }, true },  { { 6, 6, 6, 6 }, true },  { { 1, 2, 2, 1 }, true },  { { 3, 4, 3, 4 }, true },
        { { 7, 8, 8, 7 }, true },  { { 2, 1, 1, 2 }, true },  { { 5, 6, 3, 6 }, false }, { { 9, 10, 9, 10 }, false },
        { { 0, 0, 0, 0 }, false }, { { 4, 4, 4, 6 }, false },
    };
    for (const quadCase& q : cases)
    {
        SCOPED_TRACE(std::to_string(q.poles[0]) + "/" + std::to_string(q.poles[1]) + "/" + std::to_string(q.poles[2])
                     + "/" + std::to_string(q.poles[3]) + " poles");
        std::unique_ptr<F> runs[4], calls[4];
        for (int j = 0; j < 4; ++j)
        {
            runs[j] = std::make_unique<F>();
            setDistinctChain(*runs[j], q.poles[j], j);
            // a one-pole low-pass, both terms positive: an infinity stays infinite in its calls
            if (q.poles[j] == 1)
                runs[j]->blocks[F::activeBlock].k[0][0] = T(0.4);
            // histories to start from, the last node's second value of a first-order chain too
            for (int i = 0; i < 9; ++i)
                for (int ch = 0; ch < F::channelSlots; ++ch)
                    runs[j]->process(T(std::sin(0.4 * (j + 1) * (i + ch))), ch);
            runs[j]->history()[(q.poles[j] + 1) / 2].z2[1] = T(3);
            calls[j] = std::make_unique<F>(*runs[j]);
        }
        base* const filters[4] = { runs[0].get(), runs[1].get(), runs[2].get(), runs[3].get() };
        int at = 0;
        // 497 samples: a phrase, silence, negative zeros, values about the flush floor, then an
        // infinity, which the histories then hold (a padded lane must not turn it into a NaN)
        for (int n : { 1, 2, 3, 4, 5, 7, 8, 9, 64, 130, 3, 256, 3, 2 })
            for (int ch = 0; ch < F::channelSlots; ++ch)
            {
                std::vector<T> a(n), b(n), aB(n), bB(n);
                for (int i = 0; i < n; ++i)
                {
                    const int t = at + i;
                    auto value = [&](int lane) {
                        if (t < 40)
                            return T(std::sin(0.2 * (ch + 1) * (lane + 1) * t));
                        if (t < 200)
                            return T(0);
                        if (t < 300)
                            return -T(0);
                        if (t < 480)
                            return (t % 3 == lane % 2 ? -T(1) : T(1)) * floor * T(0.5 + 0.05 * (t % 7));
                        return t == 480 ? std::numeric_limits<T>::infinity() : T(0);
                    };
                    a[i] = value(0);
                    b[i] = value(1);
                }
                const std::vector<T> inA = a, inB = b;
                const T* const from[4] = { a.data(), a.data(), b.data(), b.data() };
                T* const to[4] = { a.data(), aB.data(), b.data(), bB.data() };
                const bool ran = base::processQuadRun(filters, from, to, n, ch);
                ASSERT_EQ(ran, q.runs && avx);
                if (! ran)
                    continue;
                const std::vector<T>* inputs[4] = { &inA, &inA, &inB, &inB };
                const std::vector<T>* outputs[4] = { &a, &aB, &b, &bB };
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < n; ++i)
                    {
                        const T want = calls[j]->process((*inputs[j])[i], ch);
                        ASSERT_TRUE(sameBits((*outputs[j])[i], want))
                            << "filter " << j << " sample " << at + i << " ch " << ch << ": " << (*outputs[j])[i]
                            << " against " << want;
                    }
                if (ch == F::channelSlots - 1)
                    at += n;
            }
        for (int j = 0; j < 4; ++j)
        {
            const auto *got = runs[j]->history(), *want = calls[j]->history();
            for (int node = 0; node < F::maxNodes; ++node)
                for (int ch = 0; ch < F::channelSlots; ++ch)
                    ASSERT_TRUE(sameBits(got[node].z1[ch], want[node].z1[ch])
                                && sameBits(got[node].z2[ch], want[node].z2[ch]))
                        << "filter " << j << " node " << node << " ch " << ch;
        }
    }
    // a filter in a glide runs nothing
    std::unique_ptr<F> f[4];
    for (int j = 0; j < 4; ++j)
    {
        f[j] = std::make_unique<F>();
        setDistinctChain(*f[j], 6, j);
    }
    auto& w = f[2]->blocks[F::workingBlock];
    w = f[2]->blocks[F::activeBlock];
    w.gain = T(1.1);
    f[2]->valid = true;
    f[2]->changed = false;
    f[2]->sampleRate = 200.0;
    ASSERT_FALSE(f[2]->commitCoefficients(50));
    ASSERT_FALSE(f[2]->isSteady());
    base* const gliding[4] = { f[0].get(), f[1].get(), f[2].get(), f[3].get() };
    std::vector<T> x(16, T(1));
    const T* const from[4] = { x.data(), x.data(), x.data(), x.data() };
    T* const to[4] = { x.data(), x.data(), x.data(), x.data() };
    EXPECT_FALSE(base::processQuadRun(gliding, from, to, 16, 0));
    EXPECT_EQ(x, std::vector<T>(16, T(1)));
}

TEST(polefilter, FourFiltersOneLaneEachGiveTheBitsOfTheirOwnCalls)
{
    forEachAvxCopy([](bool avx) {
        checkQuadRuns<double>(avx);
        checkQuadRuns<float>(avx);
    });
}

// The steady step's dispatch value is the active pole count when steady and -1 through a ramp
// or a crossfade, and the steps it picks give the values of the general path (a copy sent
// through it at every call).
TEST(polefilter, TheSteadyDispatchFollowsCommitsRampsCrossfadesAndResets)
{
    auto f = std::make_unique<pf>();
    auto general = std::make_unique<pf>();
    int step = 0;
    // Steps both filters until f is steady, at least `calls` times; each step runs slot 0 and 1
    // alone, slots 2 and 3 as a pair, and revises slot 1 and slots 2 and 3.
    const auto run = [&](int calls, int steadyPoles) {
        for (int n = 0; n < calls || f->counter > 0; ++n, ++step)
        {
            ASSERT_EQ(f->steadyPoles, f->counter > 0 ? -1 : steadyPoles) << step;
            double x[pf::channelSlots], y[pf::channelSlots];
            for (int ch = 0; ch < pf::channelSlots; ++ch)
                x[ch] = y[ch] = std::sin(0.05 * (ch + 1) * step) + (step % 37 == ch ? 1.0 : 0.0);
            for (int ch = 0; ch < 2; ++ch)
            {
                general->steadyPoles = -1;
                ASSERT_EQ(f->process(x[ch], ch), general->process(y[ch], ch)) << step << " ch " << ch;
            }
            general->steadyPoles = -1;
            f->processPair(x[2], x[3], 2);
            general->processPair(y[2], y[3], 2);
            ASSERT_EQ(x[2], y[2]) << step;
            ASSERT_EQ(x[3], y[3]) << step;
            const double dx = 0.25 * std::cos(0.3 * step);
            general->steadyPoles = -1;
            ASSERT_EQ(f->reviseLastInput(dx, 1), general->reviseLastInput(dx, 1)) << step;
            double d0 = dx, d1 = -dx, e0 = dx, e1 = -dx;
            general->steadyPoles = -1;
            f->reviseLastInputPair(d0, d1, 2);
            general->reviseLastInputPair(e0, e1, 2);
            ASSERT_EQ(d0, e0) << step;
            ASSERT_EQ(d1, e1) << step;
        }
        ASSERT_EQ(f->steadyPoles, steadyPoles);
    };
    const std::vector<double> hz = { 100.0 };
    EXPECT_EQ(f->steadyPoles, 0) << "a new filter passes its input at its gain";

    ASSERT_TRUE(f->loadFromAnalysis(fs, { rootAt(800.0, 0.4) }, {}, hz, { pzComplex(1.0, 0.0) }, 0));
    EXPECT_FALSE(f->commitCoefficients(0));
    EXPECT_EQ(f->steadyPoles, 2) << "installed at once";
    *general = *f;
    run(100, 2);

    // Same structure: a ramp.
    ASSERT_TRUE(f->loadFromAnalysis(fs, { rootAt(820.0, 0.4) }, {}, hz, { pzComplex(1.5, 0.0) }, 0));
    EXPECT_FALSE(f->commitCoefficients(100));
    EXPECT_EQ(f->steadyPoles, -1) << "in a ramp";
    *general = *f;
    run(100, 2);

    // New structure: a crossfade.
    const std::vector<pzComplex> threePoles = { rootAt(800.0, 0.4), pzComplex(-2.0 * pi * 200.0, 0.0) };
    ASSERT_TRUE(f->loadFromAnalysis(fs, threePoles, {}, hz, { pzComplex(0.7, 0.0) }, 0));
    EXPECT_TRUE(f->commitCoefficients(1000));
    EXPECT_EQ(f->steadyPoles, -1) << "in a crossfade";
    *general = *f;
    run(100, 3);

    // Reset and cleared state keep the playing filter; a design from a curve installs at once.
    f->clearState();
    EXPECT_EQ(f->steadyPoles, 3);
    f->reset();
    EXPECT_EQ(f->steadyPoles, 3);
    f->designFromCurve(fs, 1.0);
    EXPECT_EQ(f->steadyPoles, f->blocks[pf::activeBlock].numPoles);
    EXPECT_GT(f->steadyPoles, 0);
    *general = *f;
    run(100, f->steadyPoles);

    // A chain set directly, beyond the inline lengths, after a refresh.
    setChain(f->blocks[pf::activeBlock], 25);
    f->refreshDispatch();
    *general = *f;
    run(100, 25);
}

TEST(polefilter, BlendMixesCoefficientsAndGains)
{
    const std::vector<pzComplex> poles = { rootAt(600.0, 0.3), pzComplex(-2.0 * pi * 90.0, 0.0) };
    const std::vector<pzComplex> zeros = { rootAt(2000.0, 0.5) };
    auto a = std::make_unique<pf>();
    a->loadFromAnalysis(fs, poles, zeros, { 100.0 }, { pzComplex(2.5, 0.0) }, 0);
    a->commitCoefficients(0);
    auto same = std::make_unique<pf>(*a);
    auto plain = std::make_unique<pf>(*a);
    // Blending a filter with its equal gives that filter, at any weight.
    for (int i = 0; i < 500; ++i)
    {
        const double x = std::sin(0.037 * i) + 0.3 * std::cos(0.2 * i);
        EXPECT_NEAR(a->processBlend(x, 0, *same, 0.3), plain->process(x, 0), 1e-12) << i;
    }

    auto g1 = std::make_unique<pf>();
    auto g3 = std::make_unique<pf>();
    g1->loadFromAnalysis(fs, {}, {}, { 100.0 }, { pzComplex(1.0, 0.0) }, 0);
    g3->loadFromAnalysis(fs, {}, {}, { 100.0 }, { pzComplex(3.0, 0.0) }, 0);
    g1->commitCoefficients(0);
    g3->commitCoefficients(0);
    EXPECT_DOUBLE_EQ(g1->processBlend(1.0, 0, *g3, 0.5), 2.0);
    EXPECT_DOUBLE_EQ(g1->processBlend(1.0, 0, *g3, 1.0), 3.0);
}

// A low, slow pole set fed a plucked note and then silence falls to exactly 0 within 10 s in
// both precisions and at both rates: the sections' guard must not hold a level in silence.
template <typename T>
T tailAfterAPhrase(const std::vector<pzComplex>& poles, double rate)
{
    std::vector<double> hz;
    std::vector<pzComplex> response;
    for (double h = 20.0; h < 2000.0; h *= 1.3)
    {
        hz.push_back(h);
        // unity at 0 Hz
        response.push_back(analogResponse(poles, {}, 1.0, h) / analogResponse(poles, {}, 1.0, 0.0));
    }
    auto f = std::make_unique<polefilter<T, 24>>();
    EXPECT_TRUE(f->loadFromAnalysis(rate, poles, {}, hz, response, 0));
    f->commitCoefficients(0);
    const int phrase = int(rate), silence = int(10 * rate);
    T largest = 0;
    for (int i = 0; i < phrase + silence; ++i)
    {
        const double t = i / rate;
        const double x = i < phrase ? 0.5 * std::exp(-4 * t) * std::sin(2 * pi * 110 * t) : 0.0;
        const T y = f->processSample(T(x), 0);
        if (! std::isfinite(y))
            return std::numeric_limits<T>::infinity();
        if (i >= phrase + silence - int(rate))
            largest = std::max(largest, T(std::fabs(y)));
    }
    return largest;
}

TEST(polefilter, ALowPoleSetFallsToExactlyZeroInSilence)
{
    const std::pair<const char*, std::vector<pzComplex>> cases[] = {
        { "a pair at 50 Hz", { rootAt(50.0, 0.7) } },
        { "a sharp pair at 30 Hz", { rootAt(30.0, 0.25) } },
        { "a pair at 200 Hz", { rootAt(200.0, 0.7) } },
        { "five poles at 20-80 Hz", { rootAt(80.0, 0.92), rootAt(80.0, 0.38), pzComplex(-2.0 * pi * 20.0, 0.0) } },
    };
    for (const auto& [what, poles] : cases)
        for (double rate : { 48000.0, 96000.0 })
        {
            SCOPED_TRACE(std::string(what) + " at " + std::to_string(int(rate)));
            EXPECT_EQ(tailAfterAPhrase<float>(poles, rate), 0.0f);
            EXPECT_EQ(tailAfterAPhrase<double>(poles, rate), 0.0);
        }
}

TEST(polefilter, PolynomialHelpers)
{
    const std::vector<pzComplex> roots = { pzComplex(1, 0), pzComplex(-2, 0), pzComplex(0, 1) };
    const std::vector<pzComplex> c = polynomialFromRoots(roots);
    ASSERT_EQ(c.size(), 4u);
    for (const pzComplex& r : roots)
        EXPECT_LT(std::abs(evaluatePolynomial(c, r)), 1e-14);
    EXPECT_EQ(c[3], pzComplex(1, 0));
    EXPECT_EQ(evaluatePolynomial(c, pzComplex(0, 0)), -roots[0] * -roots[1] * -roots[2]);

    std::vector<pzComplex> list = roots;
    const std::vector<pzComplex> two = polynomialFromFirstTwoRoots(list);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(two, (std::vector<pzComplex> { pzComplex(-2, 0), pzComplex(1, 0), pzComplex(1, 0) }));

    EXPECT_EQ(rootSetDistance({ pzComplex(2, 4) }, { pzComplex(3, 4) }), 0.5);
    EXPECT_EQ(rootSetDistance({ pzComplex(0, 0) }, { pzComplex(0.25, 0) }), 0.25);
    EXPECT_TRUE(std::isinf(rootSetDistance({ pzComplex(1, 0) }, {})));
}

TEST(polefilter, DiagramForTheEditor)
{
    auto f = std::make_unique<pf>();
    f->loadFromAnalysis(fs, { rootAt(3000.0, 0.3) }, { rootAt(6000.0, 0.1) }, {}, {}, 0);
    juce::Array<mathkernelImage> images;
    f->renderImage(images, 100, 100);
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].image.getWidth(), 100);
    // The unit circle passes through the middle of the left edge, inset by 10 pixels.
    EXPECT_LT(images[0].image.getPixelAt(10, 50).getBrightness(), 0.9f);
    EXPECT_GT(images[0].image.getPixelAt(50, 50).getBrightness(), 0.9f);
}
}   // namespace
