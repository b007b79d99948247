#include "kerneltesthelpers.h"
#include "common/spice/kernels/kernelbodies.h"

TEST(TransferCurves, FullMeasurementsKeepTheirExtension)
{
    // 255 measured points of a line of slope 2 with straight extension
    std::vector<double> x, y;
    for (int i = 0; i < 255; ++i)
    {
        x.push_back(-1.0 + i * (2.0 / 254.0));
        y.push_back(2.0 * x.back());
    }
    alut<double, 256> curve;
    EXPECT_EQ(fitTransferCurve(curve, x, y, 0x08 | 0x40, 0.0f, nullptr), 0);
    EXPECT_EQ(curve.getCount(), 255);
    // the straight continuation reaches twice the range beyond the last measured point
    EXPECT_NEAR(curve.getPointX(curve.getCount() - 1), 1.0 + 4.0, 1e-12);
    EXPECT_NEAR(curve.evaluate(4.0), 8.0, 1e-6);
    EXPECT_NEAR(curve.evaluate(-4.0), -8.0, 1e-6);

    // the flat extension of the natural kind needs six
    alut<float, 256> flat;
    fitTransferCurve(flat, x, y, 0x04, 0.0f, nullptr);
    EXPECT_EQ(flat.getCount(), 255);
    EXPECT_NEAR(flat.evaluate(41.0f), 2.0f, 1e-3f) << "the farthest flat point";
    EXPECT_EQ(pickCurvePoints(10, 4), (std::vector<int> { 0, 3, 6, 9 }));
}

TEST(TransferCurves, ALiveCurveChangesOnlyByTheSwap)
{
    alut<float, 256> live;
    setLine(live, 1.0, 0.0);
    juce::CriticalSection lock;
    // no points: the live curve stays
    EXPECT_EQ(fitTransferCurve(live, {}, {}, 0x10, 0.0f, &lock), 1);
    EXPECT_NEAR(live.evaluate(2.0f), 2.0f, 1e-6f);
    // while another thread holds the lock, nothing reaches the live curve
    {
        const juce::ScopedLock held(lock);
        std::thread t([&] { fitTransferCurve(live, { -1.0, 0.0, 1.0 }, { 3.0, 0.0, -3.0 }, 0x10, 0.0f, &lock); });
        juce::Thread::sleep(20);
        EXPECT_NEAR(live.evaluate(2.0f), 2.0f, 1e-6f);
        const juce::ScopedUnlock free(lock);
        t.join();
    }
    EXPECT_NEAR(live.evaluate(0.5f), -1.5f, 1e-6f);
}

TEST(TransferCurves, BlendMovesBetweenNominalAndSaggedCurves)
{
    alut<double, 256> nominal, sagged;
    setSoftCurve(nominal);
    std::vector<double> x, y;
    for (int i = -60; i <= 60; ++i)
    {
        x.push_back(i * 0.3);
        y.push_back(std::tanh(i * 0.3));
    }
    fitTransferCurve(sagged, x, y, 0x08, 0.0f, nullptr);
    mergeSaggedCurve(nominal, sagged, nullptr);
    for (double v : { -3.0, -0.7, 0.0, 1.25, 2.5 })
    {
        EXPECT_EQ(nominal.evaluateBlend(v, 1.0), nominal.evaluate(v));
        EXPECT_NEAR(nominal.evaluateBlend(v, 0.0), sagged.evaluate(v), 2e-3);
        EXPECT_NEAR(nominal.evaluateBlend(v, 0.5), 0.5 * (nominal.evaluate(v) + nominal.evaluateBlend(v, 0.0)), 1e-12);
    }
    // at a knot the second curve equals the other table exactly
    EXPECT_NEAR(nominal.evaluateBlend(1.25, 0.0), sagged.evaluate(1.25), 1e-12);
    // segments: cached, NaN gives 0, the ends extrapolate
    EXPECT_EQ(nominal.findSegment(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(nominal.findSegment(1e9), nominal.getKnotCount() - 2);
    EXPECT_EQ(nominal.findSegment(-1e9), 0);
}

namespace
{
// A curve's mean along [from, to] summed segment by segment from its knots and coefficients,
// each segment crossed whole computed in place: what the table of segment areas stands for.
template <typename T, int N>
double meanBySegments(alut<T, N>& curve, double from, double to)
{
    const double lo = std::min(from, to), hi = std::max(from, to);
    const int first = curve.findSegment((T) lo), last = curve.findSegment((T) hi);
    auto at = [&](int k) {
        const T* a = curve.coefficientsAt(k);
        return std::array<double, 4> { (double) a[0], (double) a[1], (double) a[2], (double) a[3] };
    };
    auto c = at(first);
    const double k0 = (double) curve.knotAt(first);
    if (first >= last)
        return segmentMean(c.data(), lo - k0, hi - k0);
    double end = (double) curve.knotAt(first + 1);
    double sum = (end - lo) * segmentMean(c.data(), lo - k0, end - k0);
    for (int k = first + 1; k < last; ++k)
    {
        c = at(k);
        const double start = end;
        end = (double) curve.knotAt(k + 1);
        sum += (end - start) * segmentMean(c.data(), 0.0, end - start);
    }
    c = at(last);
    sum += (hi - end) * segmentMean(c.data(), 0.0, hi - end);
    return sum / (hi - lo);
}

template <typename T>
void expectMeansBySegments(alut<T, 256>& curve, const char* what)
{
    for (int i = 0; i < 400; ++i)
    {
        // paths of every length from within one segment to beyond both ends, both ways
        const double from = -30.0 + 0.15 * i, to = from + (i % 2 == 0 ? 1.0 : -1.0) * 0.37 * (i % 23);
        ASSERT_EQ(spicekernels::curveMeanAlong(curve, from, to), meanBySegments(curve, from, to))
            << what << " from " << from << " to " << to;
    }
}

template <typename T>
void meansBySegmentsThroughRefits()
{
    std::vector<double> x, y, fewer, fewerY;
    for (int i = -80; i <= 80; ++i)
    {
        x.push_back(i * 0.2);
        y.push_back(4.0 * std::tanh(i * 0.05) + 0.01 * i);
    }
    for (int i = -5; i <= 5; ++i)
    {
        fewer.push_back(i * 3.0);
        fewerY.push_back(2.0 * std::tanh(i * 0.4));
    }
    // refitted in place, as the output transformer's curve is
    auto refit = [](alut<T, 256>& curve, const std::vector<double>& px, const std::vector<double>& py, int kind) {
        curve.clear();
        for (size_t i = 0; i < px.size(); ++i)
            curve.addPoint(px[i], py[i]);
        ASSERT_EQ(curve.buildSpline(kind, 0.0f), 0);
    };
    for (int kind : { alut<T, 256>::akima, alut<T, 256>::linear, 0 })
    {
        alut<T, 256> curve;
        refit(curve, x, y, kind);
        expectMeansBySegments(curve, "fitted");
        // refitted on other knots: no area of the first fit is left
        refit(curve, fewer, fewerY, kind);
        expectMeansBySegments(curve, "refitted on fewer knots");
        refit(curve, x, y, kind);
        expectMeansBySegments(curve, "refitted on more knots");
        // a second curve fitted on the same knots leaves the first's areas
        alut<T, 256> sagged;
        setLine(sagged, 0.5, 0.0);
        curve.setSecondCurveFrom(sagged);
        expectMeansBySegments(curve, "with a second curve");
        alut<T, 256> copy = curve;
        expectMeansBySegments(copy, "a copy");
    }
}
}   // namespace

// The curve mean of the anti-aliased stages sums the segments a path crosses whole from a
// table the fit makes; it gives the bits of the sum computed segment by segment, on float and
// double tables of every kind, through refits on other knots, a second curve and a copy.
TEST(KernelElements, ACurveMeanGivesTheSumOfItsSegmentsMeans)
{
    meansBySegmentsThroughRefits<float>();
    meansBySegmentsThroughRefits<double>();
}

TEST(KernelElements, OutputTransformerStaysFiniteAtEverySetting)
{
    irontransformer<float> t;
    t.setup(48000.0, 1.0, 1.0);
    EXPECT_EQ(t.curve.getCount(), 104 + 4) << "104 curve points and the straight extension";
    // unity slope at 0 (the transformer reads only x >= 0: odd symmetry)
    EXPECT_NEAR(t.curve.evaluate(0.01f) / 0.01f, 1.0f, 1e-2f);
    // odd symmetry and a silent start
    irontransformer<float> u = t;
    EXPECT_EQ(t.process(0.0f, 0), 0.0f);
    EXPECT_EQ(t.process(0.5f, 0), -u.process(-0.5f, 0));

    struct setting
    {
        double saturation, leakage;
    };
    for (const auto& s : { setting { 0.0, 1.0 }, setting { -3.0, 1.0 }, setting { 1.0, -5.0 },
                           setting { std::nan(""), std::nan("") }, setting { 1.0, 0.0 } })
    {
        irontransformer<double> d;
        d.setup(48000.0, s.saturation, s.leakage);
        EXPECT_LE(d.leak, 1.0);
        double peak = 0.0;
        for (int n = 0; n < 48000; ++n)
        {
            const double y = d.process(std::sin(n * 0.01), n & 1);
            ASSERT_TRUE(std::isfinite(y)) << s.saturation << " " << s.leakage;
            peak = std::max(peak, std::abs(y));
        }
        EXPECT_GT(peak, 0.0);
    }
}

TEST(KernelElements, PhaserLfoAndStages)
{
    phaserstate<float> p;
    for (int j = 0; j < phaserstate<float>::tableSize; ++j)
        p.table[j] = { -0.5f, 0.5f, { 0, 0 } };
    p.setStages(0);
    EXPECT_EQ(p.stages, 1);
    p.setStages(40);
    EXPECT_EQ(p.stages, 16);
    p.setStages(4);
    p.setSweep(0.2, 0.6);
    EXPECT_NEAR(p.centre, 0.4f, 1e-6f);
    EXPECT_NEAR(p.depth, 0.2f, 1e-6f);
    // the triangle from 0.5 with step 0.01 is held at 1 once it reaches it
    p.triangle = 0.5f;
    p.triangleStep = 0.01f;
    float l = 1.0f, r = 1.0f;
    int reached = -1;
    for (int n = 0; n < 60 && reached < 0; ++n)
    {
        p.process(l, r, false, 2);
        if (p.triangle == 1.0f)
            reached = n;
    }
    EXPECT_GE(reached, 48);
    EXPECT_LE(reached, 51);
    EXPECT_LT(p.triangleStep, 0.0f);
    p.process(l, r, false, 2);
    EXPECT_NEAR(p.triangle, 0.99f, 1e-6f);

    // rates and sweeps that are not numbers stop the LFO inside the table
    p.setRate(std::nan(""), 48000.0);
    p.setSweep(std::nan(""), 0.9);
    EXPECT_EQ(p.phaseIncrement, 0.0);
    for (int n = 0; n < 10; ++n)
        p.process(l, r, true, 1);
    EXPECT_TRUE(std::isfinite(l));

    // identical channels stay identical; feedback reaches its stage next sample
    phaserstate<double> q;
    for (auto& e : q.table)
        e = { 0.3, -0.3, { 0, 0 } };
    q.setStages(4);
    q.setSweep(0.3, 0.7);
    q.setRate(2.0, 48000.0);
    q.setFeedback(1, -0.33);
    for (int n = 0; n < 200; ++n)
    {
        double a = std::sin(n * 0.2), b = a;
        q.process(a, b, true, 2);
        ASSERT_EQ(a, b);
    }
    q.setFeedback(3, -0.33);
    EXPECT_EQ(q.feedbackIn[0][1], 0.0) << "a new stage clears the feedback inputs";
}

TEST(KernelElements, SlewLimiterBoundsTheStep)
{
    slewlimiter<float> s;
    s.setRate(48000.0, 10000.0, false);   // 10 V/ms
    EXPECT_TRUE(s.enabled);
    float previous = 0.0f;
    for (int n = 0; n < 10; ++n)
    {
        s.process(1.0f, 0);
        EXPECT_LE(s.y[0] - previous, 0.2084f);
        previous = s.y[0];
    }
    // a constant input is finally removed by the 10 Hz high-pass
    float y = 1.0f;
    for (int n = 0; n < 96000; ++n)
        y = s.process(1.0f, 0);
    EXPECT_LT(std::abs(y), 1e-3f);
    slewlimiter<double> off;
    off.setRate(0.0, 0.0, false);
    EXPECT_FALSE(off.enabled);
    EXPECT_EQ(off.rate, 1e12);
    EXPECT_EQ(off.sampleRate, 44100.0);
}
