#include "common/clones/model/distortion.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
template <typename T>
struct Stage
{
    qevTQ::DistortionSettings<T> settings;
    qevTQ::GenericDistortion<T> d;
    Stage(T drive, T mix, bool aa, T bias = 0)
    {
        settings.distortionDrive = drive;
        settings.distortionMix = mix;
        settings.distortionAntialiased = aa;
        settings.distortionBias = bias;
        d.settings = &settings;
        d.prepare(T(192000));
    }
};
}   // namespace

TEST(CloneDistortion, ShapersAndBlend)
{
    // Plain shapers: mix 0 is the normalised tanh (an input at the drive maps to 1),
    // mix 1 the hard clip; the bias shifts the operating point.
    for (double drive : { 0.5, 1.0, 3.0, 10.0 })
    {
        Stage<double> s(drive, 0, false, 0.25);
        EXPECT_DOUBLE_EQ(s.d.processSample(1.25), 1.0) << drive;
        EXPECT_NEAR(s.d.processSample(0.5), std::tanh(0.25 * drive) / std::tanh(drive), 1e-15);
        Stage<double> c(drive, 1, false);
        EXPECT_EQ(c.d.processSample(0.3), std::fmin(0.3 * drive, 1.0));
        EXPECT_EQ(c.d.processSample(-5), -1.0);
        Stage<double> half(drive, 0.5, false);
        EXPECT_NEAR(half.d.processSample(0.3),
                    0.5 * std::tanh(0.3 * drive) / std::tanh(drive) + 0.5 * std::fmin(0.3 * drive, 1.0), 1e-15);
    }
    // Anti-aliased: a constant input settles on the plain value from the second sample on.
    for (double mix : { 0.0, 1.0 })
    {
        Stage<float> aa(2.0f, float(mix), true), plain(2.0f, float(mix), false);
        aa.d.processSample(0.4f);
        EXPECT_FLOAT_EQ(aa.d.processSample(0.4f), plain.d.processSample(0.4f)) << mix;
    }
}

TEST(CloneDistortion, AntiderivativeShapers)
{
    qevTQ::adaa::tanhADAA1<double> t;
    // After a reset the first sample is F(x)/x.
    t.process(3.0, 1.0);
    t.reset();
    EXPECT_NEAR(t.process(0.7, 1.0), std::log(std::cosh(0.7)) / std::tanh(1.0) / 0.7, 1e-15);
    // Large inputs switch to the large form (the stored value recomputed once); a step
    // from +100 to -100 gives the mean of an odd function over a symmetric span: 0.
    t.reset();
    t.process(100.0, 1.0);
    EXPECT_TRUE(t.largeForm);
    EXPECT_NEAR(t.process(-100.0, 1.0), 0.0, 1e-12);
    // While the previous input is still large the large form stays; one step later both
    // values of the quotient come from the small form again.
    EXPECT_NEAR(t.process(2.0, 1.0), -98.0 / std::tanh(1.0) / 102.0, 1e-12);
    EXPECT_TRUE(t.largeForm);
    const double back = t.process(2.5, 1.0);
    EXPECT_FALSE(t.largeForm);
    EXPECT_NEAR(back, (std::log(std::cosh(2.5)) - std::log(std::cosh(2.0))) / std::tanh(1.0) / 0.5, 1e-12);
    // A drive of 0 never makes the normalisation infinite.
    EXPECT_TRUE(std::isfinite(t.shape(0.5, 0.0)));

    qevTQ::adaa::hardClipADAA1<double> h;
    EXPECT_EQ(h.antiderivative(1.0, 1, false), 0.5);
    EXPECT_NEAR(h.antiderivative(1.0 + 1e-9, 1, false), 0.5 + 1e-9, 1e-15);
    EXPECT_EQ(h.antiderivative(-1.0, 1, false), 0.5);
    // Near-equal inputs: the clamp of the midpoint, never 0/0.
    h.process(0.5, 1);
    EXPECT_DOUBLE_EQ(h.process(0.500001, 1), 0.5000005);
    h.reset();
    h.process(0.0, 1);
    EXPECT_EQ(h.process(0.0, 1), 0.0);
    EXPECT_DOUBLE_EQ(h.process(2.0, 1), (1.5 - 0.0) / 2.0);
}

TEST(CloneDistortion, MorphingBlendsDriveInDecibels)
{
    qevTQ::WHModelState<double> a, b;
    a.distortionSettings.distortionDrive = 1;
    b.distortionSettings.distortionDrive = 4;
    a.distortionSettings.distortionMix = 0.2;
    b.distortionSettings.distortionMix = 0.6;
    Stage<double> s(9, 0, false, 0.1);
    s.d.morphEnabled = true;
    s.d.morphWeight = 0.5;
    s.d.stateA = &a;
    s.d.stateB = &b;
    s.d.updateFromMorph();
    EXPECT_NEAR(s.d.drive, 2.0, 1e-12);
    EXPECT_NEAR(s.d.mix, 0.4, 1e-15);
    EXPECT_EQ(s.d.bias, 0.1);
    // A snapshot drive of 0 stays finite.
    b.distortionSettings.distortionDrive = 0;
    s.d.updateFromMorph();
    EXPECT_TRUE(std::isfinite(s.d.drive));
}

TEST(CloneDynamicBias, EnvelopeAndLaws)
{
    qevTQ::TransferCurve<double> law;
    law.curve.resize(101);
    for (int i = 0; i <= 100; ++i)
        law.curve[size_t(i)] = -0.01 * i - 0.5;   // non-zero at level 0 on purpose
    qevTQ::DynamicBias<double> bias;
    bias.settings = &law;
    bias.prepare(48000);
    EXPECT_EQ(bias.processSample(0.0), 0.0);   // silence: 0 whatever the curve holds at 0
    EXPECT_EQ(bias.lookupBiasCurve(0.5), law.curve[50]);
    EXPECT_EQ(bias.lookupBiasCurve(1.0), law.curve[100]);
    EXPECT_EQ(bias.lookupBiasCurve(7.0), law.curve[100]);
    EXPECT_NEAR(bias.lookupBiasCurve(0.255), -0.755, 1e-12);
    // A loud steady input drives the envelope to its top.
    for (int i = 0; i < 4 * 48000 * 2; ++i)
        bias.processSample(1.0);
    EXPECT_EQ(bias.processSample(1.0), law.curve[100]);

    // Speeds: 0 right after prepare is not applied; from the initial -1 it is.
    struct SpeedCase
    {
        bool prepared;
        double speed, frequency, scale;
    };
    for (const auto& c : { SpeedCase { true, 0, 1, 1.55 }, SpeedCase { false, 0, 1, 2.0 },
                           SpeedCase { true, 1, 10000, 1.55 }, SpeedCase { true, 0.004, 40, 2.0 } })
    {
        qevTQ::TransferCurve<double> l;
        l.speed = c.speed;
        qevTQ::DynamicBias<double> b;
        b.settings = &l;
        if (c.prepared)
            b.prepare(48000);
        b.updateFromMorph();
        EXPECT_NEAR(b.envelopeFilter.frequency, c.frequency, 1e-9) << c.speed;
        EXPECT_EQ(b.envelopeScale, c.scale) << c.speed;
    }

    // Straight-line laws start at the origin and continue the last line.
    qevTQ::TransferCurve<double> lines;
    lines.curveMode = 1;
    qevTQ::CurvePoint<double> p1, p2;
    p1.level = 0.5;
    p1.value = -2;
    p2.level = 1;
    p2.value = -4;
    lines.linearPoints = { p1, p2 };
    qevTQ::DynamicBias<double> lb;
    lb.settings = &lines;
    EXPECT_DOUBLE_EQ(lb.lookupBiasCurve(0.25), -1.0);
    EXPECT_DOUBLE_EQ(lb.lookupBiasCurve(0.75), -3.0);
    lines.linearPoints.clear();
    EXPECT_EQ(lb.lookupBiasCurve(0.75), 0.0);

    // Morphing blends two snapshots' tables; a short snapshot table is never read past its end.
    qevTQ::WHModelState<double> A, B;
    A.transferCurve.curve.assign(101, -1.0);
    B.transferCurve.curve.assign(101, -3.0);
    lb.morphEnabled = true;
    lb.morphWeight = 0.25;
    lb.stateA = &A;
    lb.stateB = &B;
    EXPECT_DOUBLE_EQ(lb.lookupBiasCurve(0.6), -1.5);
    EXPECT_EQ(lb.lookupBiasCurve(0.0), 0.0);
    B.transferCurve.curve.assign(3, -3.0);
    EXPECT_TRUE(std::isfinite(lb.lookupBiasCurve(0.6)));
}

TEST(CloneOversampler, ZeroStuffingThroughTheEllipticFilters)
{
    qevTQ::Oversampler<float> os;
    os.setUp(44100);
    EXPECT_EQ(os.factor, 4u);
    std::vector<double> up(4), down(4);
    ClassicalFilter reference;
    reference.params = os.upFilter.params;
    reference.prepare(4 * 44100.0);
    os.upsample(1.0f, up);
    EXPECT_DOUBLE_EQ(up[0], 4 * reference.processSample(1.0));
    for (int i = 1; i < 4; ++i)
        EXPECT_DOUBLE_EQ(up[size_t(i)], 4 * reference.processSample(0.0));
    // A low tone up, through, and down comes back at its level.
    double peak = 0;
    for (int n = 0; n < 44100; ++n)
    {
        os.upsample(float(std::sin(2 * M_PI * 1000 * n / 44100.0)), up);
        down = up;
        const double y = os.downsample(down);
        if (n > 22050)
            peak = std::max(peak, std::fabs(y));
    }
    EXPECT_NEAR(peak, 1.0, 0.03);
}

namespace
{
// Level of harmonic h of a sine at f (a whole number of periods in x) relative to the fundamental, in dB.
double harmonicDbc(const std::vector<double>& x, double f, double rate, int h)
{
    auto bin = [&](double freq) {
        double re = 0, im = 0;
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double p = 2 * M_PI * freq * double(i) / rate;
            re += x[i] * std::cos(p);
            im += x[i] * std::sin(p);
        }
        return std::hypot(re, im);
    };
    return 20 * std::log10(std::fmax(bin(f * h), 1e-300) / bin(f));
}

template <typename T>
std::vector<double> shapeSine(double drive, double mix, double levelDb, double f, double rate, int periods)
{
    Stage<T> s(T(drive), T(mix), true);
    const double a = std::pow(10.0, levelDb / 20);
    const int period = int(rate / f), settle = 4 * period;
    std::vector<double> out;
    for (int i = 0; i < settle + periods * period; ++i)
    {
        const T y = s.d.processSample(T(a * std::sin(2 * M_PI * f * i / rate)));
        if (i >= settle)
            out.push_back(double(y));
    }
    return out;
}
}   // namespace

TEST(CloneDistortion, AntialiasedShapersKeepTheirPrecisionInFloat)
{
    // A quiet input must not grow harmonics in float that the double build does not have:
    // the float build's harmonics stay far below audibility and near the double build's.
    struct Case
    {
        double drive, mix, levelDb;
    };
    const double rate = 192000, f = 1000;
    for (const auto& c : { Case { 1, 0, -50 }, Case { 5, 0, -50 }, Case { 1, 0, -70 }, Case { 1, 1, -50 },
                           Case { 3, 0.5, -40 }, Case { 1, 0, -20 } })
    {
        const auto single = shapeSine<float>(c.drive, c.mix, c.levelDb, f, rate, 40);
        const auto wide = shapeSine<double>(c.drive, c.mix, c.levelDb, f, rate, 40);
        for (int h : { 2, 3, 5 })
        {
            const double hf = harmonicDbc(single, f, rate, h), hd = harmonicDbc(wide, f, rate, h);
            EXPECT_LT(hf, std::fmax(hd + 6, -100.0))
                << "drive " << c.drive << " mix " << c.mix << " level " << c.levelDb << " H" << h << " double " << hd;
        }
    }
}
