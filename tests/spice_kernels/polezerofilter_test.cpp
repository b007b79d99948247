#include "kerneltesthelpers.h"
#include <numbers>

namespace
{
constexpr double pi = std::numbers::pi;
}

TEST(SpicePathFilter, RootsMapThroughTheBoundedMatchedTransform)
{
    const double fs = 96000.0;
    spicepathfilter f;
    const pzComplex pole(-2.0 * pi * 1000.0, 2.0 * pi * 30000.0), zero(-2.0 * pi * 50.0, 0.0);
    ASSERT_TRUE(f.setFromPoleZero(fs, { { pole }, { zero } }, {}, {}, 0));
    EXPECT_EQ(f.lastDeviation, 0.0) << "no reference points";
    ASSERT_EQ(f.digitalPoles.size(), 2u);
    const double r = std::exp(pi * std::tanh(pole.real() / (pi * fs)));
    const double theta = pi * std::tanh(pole.imag() / (pi * fs));
    EXPECT_NEAR(std::abs(f.digitalPoles[0]), r, 1e-12);
    EXPECT_NEAR(std::abs(std::arg(f.digitalPoles[0])), theta, 1e-12);
    // near DC the image is e^(s / fs)
    EXPECT_NEAR(f.digitalZeros[0].real(), std::exp(zero.real() / fs), 1e-7);
    // an angle far beyond Nyquist still lands below pi
    EXPECT_LE(std::abs(std::arg(spicepathfilter::mapToDigital(pzComplex(-10.0, 1e9), fs))), pi);
    EXPECT_LT(std::abs(std::arg(spicepathfilter::mapToDigital(pzComplex(-10.0, 2.0 * pi * fs), fs))), pi * 0.999);
}

TEST(SpicePathFilter, TheGainFitFollowsTheReferenceResponse)
{
    const double fs = 48000.0;
    spicepathfilter f;
    const pzComplex pole(-2.0 * pi * 500.0, 0.0);
    // analog response of 1 / (1 + s / w) times 4, inverted
    std::vector<double> hz { 50.0, 200.0, 1000.0 };
    std::vector<pzComplex> h;
    for (double v : hz)
        h.push_back(-4.0 / (1.0 + pzComplex(0.0, 2.0 * pi * v) / (2.0 * pi * 500.0)));
    ASSERT_TRUE(f.setFromPoleZero(fs, { { pole }, {} }, hz, h, 0));
    f.commitDesign(0);
    EXPECT_LT(f.blocks[spicepathfilter::activeBlock].gain, 0.0) << "inverted response, negative gain";
    EXPECT_LT(f.lastDeviation, 1.05);
    // DC gain of the running filter is -4 within the fit
    double y = 0.0;
    for (int n = 0; n < 20000; ++n)
        y = f.process(1.0, 0);
    EXPECT_NEAR(y, -4.0, 0.05);
}

TEST(SpicePathFilter, DesignsBeyondTheUnrolledChainsStillPlay)
{
    const double fs = 48000.0;
    spicepathfilter f;
    spiceroots roots;
    for (int i = 0; i < 14; ++i)
        roots.poles.push_back(pzComplex(-2.0 * pi * (2000.0 + 500.0 * i), 0.0));
    ASSERT_TRUE(f.setFromPoleZero(fs, roots, {}, {}, 0));
    f.commitDesign(0);
    ASSERT_EQ(f.blocks[spicepathfilter::activeBlock].numPoles, 14);
    double energy = 0.0;
    for (int n = 0; n < 2000; ++n)
    {
        const double y = f.process(n == 0 ? 1.0 : 0.0, 0);
        energy += y * y;
        if (n == 0)
        {
            EXPECT_EQ(y, 1.0) << "gain times the impulse";
        }
    }
    EXPECT_GT(energy, 0.0);

    // more poles than the sections hold: not accepted, the running design stays
    spiceroots tooMany;
    for (int i = 0; i < 50; ++i)
        tooMany.poles.push_back(pzComplex(-1000.0 - i, 0.0));
    EXPECT_FALSE(f.setFromPoleZero(fs, tooMany, {}, {}, 0));
    f.commitDesign(0);
    EXPECT_EQ(f.blocks[spicepathfilter::activeBlock].numPoles, 14);
}

TEST(SpicePathFilter, GlideAdvancesOncePerSampleFrame)
{
    for (int channels : { 1, 2, 4 })
    {
        spicepathfilter f;
        setGain(f, 1.0);
        ASSERT_TRUE(f.setFromPoleZero(48000.0, {}, { 100.0 }, { pzComplex(3.0, 0.0) }, 0));
        EXPECT_FALSE(f.commitDesign(100)) << "same structure: a glide, no crossfade";
        double mid = 0.0;
        for (int n = 0; n < 100; ++n)
        {
            ASSERT_TRUE(f.inTransition()) << channels << " channels, frame " << n;
            for (int ch = 0; ch < channels; ++ch)
            {
                const double y = f.process(1.0, ch);
                if (n == 49 && ch == channels - 1)
                    mid = y;
            }
        }
        EXPECT_FALSE(f.inTransition()) << channels << " channels";
        EXPECT_NEAR(mid, 2.0, 0.03) << "halfway through the glide with " << channels << " channels";
        EXPECT_EQ(f.process(1.0, 0), 3.0);
    }
}

TEST(SpicePathFilter, StructuralChangeCrossfadesOverPointNineSeconds)
{
    spicepathfilter f;
    setGain(f, 1.0);
    ASSERT_TRUE(f.setFromPoleZero(48000.0, { { pzComplex(-2.0 * pi * 100.0, 0.0) }, {} }, {}, {}, 0));
    EXPECT_TRUE(f.commitDesign(43200));
    EXPECT_EQ(f.counter, 43200);
    int n = 0;
    for (; n < 21601; ++n)
        ASSERT_EQ(f.process(0.5, 0), 0.5) << "the old filter alone at " << n;
    while (f.inTransition())
    {
        f.process(0.5, 0);
        ++n;
    }
    EXPECT_EQ(n, 43200);
}

// The power stage runs its slots in pairs (0 and 1, then 2 and 3) where it made four calls
// in the order 0, 2, 1, 3: during a glide or a crossfade the pairs give the same values,
// slot 0 first stepping the transition once per frame.
TEST(SpicePathFilter, SlotPairsDuringAGlideOrACrossfadeGiveTheValuesOfTheCallsInTurn)
{
    for (bool structural : { false, true })
    {
        SCOPED_TRACE(structural ? "crossfade" : "glide");
        spicepathfilter paired;
        ASSERT_TRUE(paired.setFromPoleZero(48000.0, { { pzComplex(-2.0 * pi * 800.0, 0.0) }, {} }, {}, {}, 0));
        paired.commitDesign(0);
        spiceroots next { { pzComplex(-2.0 * pi * 2000.0, 0.0) }, {} };
        if (structural)
            next.poles.push_back(pzComplex(-2.0 * pi * 300.0, 2.0 * pi * 900.0));
        ASSERT_TRUE(paired.setFromPoleZero(48000.0, next, {}, {}, 0));
        EXPECT_EQ(paired.commitDesign(200), structural);
        spicepathfilter single = paired;
        // through the transition's end (a glide of 200 frames, a crossfade of 0.9 s) and on
        int settled = 0;
        for (int n = 0; settled < 50; ++n)
        {
            ASSERT_LT(n, 50000);
            settled += paired.inTransition() ? 0 : 1;
            double x[4];
            for (int ch = 0; ch < 4; ++ch)
                x[ch] = std::sin(0.07 * (ch + 1) * n) + (n % 23 == ch ? 1.0 : 0.0);
            double y[4];
            for (int ch : { 0, 2, 1, 3 })
                y[ch] = single.process(x[ch], ch);
            paired.processPair(x[0], x[1], 0);
            paired.processPair(x[2], x[3], 2);
            for (int ch = 0; ch < 4; ++ch)
                ASSERT_EQ(x[ch], y[ch]) << "frame " << n << " slot " << ch;
            if (n % 4 == 0)
                for (int ch : { 0, 2 })
                {
                    double d0 = 0.1 * std::cos(0.3 * n), d1 = 0.2 * std::sin(0.1 * n + ch);
                    const double c0 = single.reviseLastInput(d0, ch), c1 = single.reviseLastInput(d1, ch + 1);
                    paired.reviseLastInputPair(d0, d1, ch);
                    ASSERT_EQ(d0, c0) << "frame " << n << " slot " << ch;
                    ASSERT_EQ(d1, c1) << "frame " << n << " slot " << ch + 1;
                }
        }
    }
}

namespace
{
// The glide rule written out as the wrapper calls kept it: off slot 0, a glide's step runs
// with the glide counter hidden, so only slot 0 moves the glide.
template <typename F>
double glideFreeOffSlotZero(spicepathfilter& f, int ch, F&& step)
{
    if (ch == 0 || ! f.rampFlag || f.counter == 0)
        return step();
    const int saved = f.counter;
    f.counter = 0;
    const double y = step();
    f.counter = saved;
    return y;
}

// Three poles (a pair and a real one) gliding to moved positions over 200 frames; scale moves
// every root.
void startGlide(spicepathfilter& f, double scale)
{
    const double w = 2.0 * pi * scale;
    const spiceroots from { { pzComplex(-300.0 * w, 900.0 * w), pzComplex(-800.0 * w, 0.0) },
                            { pzComplex(-60.0 * w, 0.0) } };
    ASSERT_TRUE(f.setFromPoleZero(48000.0, from, {}, {}, 0));
    f.commitDesign(0);
    const spiceroots to { { pzComplex(-700.0 * w, 1500.0 * w), pzComplex(-2000.0 * w, 0.0) },
                          { pzComplex(-90.0 * w, 0.0) } };
    ASSERT_TRUE(f.setFromPoleZero(48000.0, to, {}, {}, 0));
    ASSERT_FALSE(f.commitDesign(200)) << "same structure: a glide";
    ASSERT_TRUE(f.rampFlag);
}
}   // namespace

// Every form of the step (one slot, a slot pair, a blend, twin paths) steps a glide on slot 0
// only; the other slots take the glide-free step of the coefficients of the moment.
TEST(SpicePathFilter, AGlideStepsOnSlotZeroOnlyInEveryFormOfTheStep)
{
    enum form
    {
        single,
        pairs,
        blend,
        twins
    };
    for (form f : { single, pairs, blend, twins })
    {
        SCOPED_TRACE(testing::Message() << "form " << int(f));
        spicepathfilter a, b;
        ASSERT_NO_FATAL_FAILURE(startGlide(a, 1.0));
        ASSERT_NO_FATAL_FAILURE(startGlide(b, 1.3));
        spicepathfilter refA = a, refB = b;
        int frames = 0;
        for (int n = 0; n < 260; ++n)
        {
            frames += a.inTransition() ? 1 : 0;
            double x[4], y[4], ex[4], ey[4];
            for (int ch = 0; ch < 4; ++ch)
            {
                x[ch] = std::sin(0.05 * (ch + 1) * n) + (n % 17 == ch ? 1.0 : 0.0);
                y[ch] = std::cos(0.03 * (ch + 2) * n);
            }
            const double t = 0.25 + 0.5 * std::sin(0.01 * n) * std::sin(0.01 * n);
            for (int ch = 0; ch < 4; ++ch)
            {
                ex[ch] = glideFreeOffSlotZero(refA, ch, [&] {
                    return f == blend ? refA.processBlend(x[ch], ch, refB, t) : refA.process(x[ch], ch);
                });
                ey[ch] = f == twins ? glideFreeOffSlotZero(refB, ch, [&] { return refB.process(y[ch], ch); }) : y[ch];
            }
            for (int ch = 0; ch < 4; ++ch)
                switch (f)
                {
                    case single: x[ch] = a.process(x[ch], ch); break;
                    case pairs:
                        if (ch % 2 == 0)
                            a.processPair(x[ch], x[ch + 1], ch);
                        break;
                    case blend: x[ch] = a.processBlend(x[ch], ch, b, t); break;
                    case twins: a.processTwin(b, x[ch], y[ch], ch); break;
                }
            for (int ch = 0; ch < 4; ++ch)
            {
                ASSERT_EQ(x[ch], ex[ch]) << "frame " << n << " slot " << ch;
                ASSERT_EQ(y[ch], ey[ch]) << "frame " << n << " slot " << ch;
            }
        }
        EXPECT_EQ(frames, 200) << "the glide lasts its 200 frames with four slots";
        EXPECT_FALSE(a.inTransition());
    }
}

// The path's reset clears its histories wherever the twin step holds them: a held pair with
// either path (or both) reset plays on as reset copies of the two do.
TEST(SpicePathFilter, AResetClearsTheHistoriesTheTwinStepHolds)
{
    for (int reset : { 0, 1, 2 })   // the first path, the second, both
    {
        SCOPED_TRACE(testing::Message() << "reset " << reset);
        spicepathfilter a, b;
        ASSERT_NO_FATAL_FAILURE(startGlide(a, 1.0));
        ASSERT_NO_FATAL_FAILURE(startGlide(b, 1.3));
        const auto tone = [](int n, int ch) { return std::sin(0.05 * (ch + 1) * n) + (n % 17 == ch ? 1.0 : 0.0); };
        for (int n = 0; n < 300; ++n)
            for (int ch = 0; ch < 4; ++ch)
            {
                double x = tone(n, ch), y = -tone(n + 5, ch);
                a.processTwin(b, x, y, ch);
            }
        ASSERT_EQ(a.steadyPoles, spicepathfilter::heldMarker) << "steady twins hold their histories";
        spicepathfilter refA = a, refB = b;
        for (spicepathfilter* f : { &a, &refA })
            if (reset != 1)
                f->clearState();
        for (spicepathfilter* f : { &b, &refB })
            if (reset != 0)
                f->clearState();
        for (int n = 0; n < 50; ++n)
            for (int ch = 0; ch < 4; ++ch)
            {
                double x = tone(n, ch), y = -tone(n + 5, ch);
                const double ex = refA.process(x, ch), ey = refB.process(y, ch);
                a.processTwin(b, x, y, ch);
                ASSERT_EQ(x, ex) << "frame " << n << " slot " << ch;
                ASSERT_EQ(y, ey) << "frame " << n << " slot " << ch;
            }
    }
}
