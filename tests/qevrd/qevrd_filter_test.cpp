// The parameterised filter: each of its 37 designs against the analog prototype it is
// made from, and the sections, mix and selection rules around the designs.
#include "common/qevrd/qevRD_AudioFilter.h"
#include <gtest/gtest.h>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

namespace
{
using cplx = std::complex<double>;
constexpr double fs = 48000.0;
constexpr double tangentLimit = 1.4922565104551517;

struct designCase
{
    int type;
    double fc, Q, gain_dB;
    std::vector<double> frequencies;   // all below fs / 4
    // The analog prototype at f. Bilinear designs are evaluated on their own frequency
    // axis s = j tan(pi f / fs) (x: the same, normalised to the corner); the matched,
    // impulse-invariant and resonator designs on the true one (y = j f / fc).
    std::function<cplx(double f, const designCase&)> prototype;
};

cplx sOf(double f)
{
    return { 0.0, std::tan(M_PI * f / fs) };
}
double kOf(const designCase& c)
{
    return std::tan(M_PI * c.fc / fs);
}
cplx xOf(double f, const designCase& c)
{
    return sOf(f) / kOf(c);
}
cplx yOf(double f, const designCase& c)
{
    return { 0.0, f / c.fc };
}
double muOf(const designCase& c)
{
    return std::pow(10.0, c.gain_dB / 20.0);
}

cplx secondOrder(cplx x, double Q)
{
    return x * x + x / Q + 1.0;
}
// A band-pass of bandwidth B around W on the bilinear axis.
cplx band(cplx s, double B, double W)
{
    return B * s / (s * s + B * s + W * W);
}
double butterworthBandwidth(const designCase& c)
{
    const double K = kOf(c);
    return std::tan(std::min(M_PI * (c.fc / c.Q) / fs, tangentLimit)) * (1.0 + K * K);
}
double resonance(double Q)
{
    return Q > 0.707 ? 20.0 * std::log10(Q * Q / std::sqrt(Q * Q - 0.25)) : 0.0;
}

const std::vector<double> octaves = { 250, 500, 1000, 2000, 4000 };
const std::vector<double> lowBand = { 100, 300, 600, 900, 1200 };
const std::vector<double> resonantBand = { 100, 250, 500, 750, 1000 };
const std::vector<double> upper = { 750, 1500, 3000, 6000, 11000 };
const std::vector<double> nearPeak = { 987.5, 993.75, 1000, 1006.25, 1012.5 };

const designCase designs[] = {
    { 0, 1000, 0.707, 0, lowBand, [](double f, const designCase& c) { return 1.0 / (yOf(f, c) + 1.0); } },
    { 1, 1000, 0.707, 0, octaves, [](double f, const designCase& c) { return 1.0 / (xOf(f, c) + 1.0); } },
    { 2, 1000, 0.707, 0, octaves, [](double f, const designCase& c) { return xOf(f, c) / (xOf(f, c) + 1.0); } },
    { 3, 1000, 0.9, 0, octaves, [](double f, const designCase& c) { return 1.0 / secondOrder(xOf(f, c), c.Q); } },
    { 4, 1000, 0.9, 0, octaves,
      [](double f, const designCase& c) { return xOf(f, c) * xOf(f, c) / secondOrder(xOf(f, c), c.Q); } },
    { 5, 1000, 2, 0, octaves,
      [](double f, const designCase& c) { return (xOf(f, c) / c.Q) / secondOrder(xOf(f, c), c.Q); } },
    { 6, 1000, 2, 0, octaves,
      [](double f, const designCase& c) { return (xOf(f, c) * xOf(f, c) + 1.0) / secondOrder(xOf(f, c), c.Q); } },
    { 7, 1000, 0.707, 0, octaves,
      [](double f, const designCase& c) { return 1.0 / secondOrder(xOf(f, c), 1.0 / std::sqrt(2.0)); } },
    { 8, 1000, 0.707, 0, octaves,
      [](double f, const designCase& c) {
          return xOf(f, c) * xOf(f, c) / secondOrder(xOf(f, c), 1.0 / std::sqrt(2.0));
      } },
    { 9, 1000, 2, 0, octaves,
      [](double f, const designCase& c) { return band(sOf(f), butterworthBandwidth(c), kOf(c)); } },
    { 10, 1000, 2, 0, octaves,
      [](double f, const designCase& c) { return 1.0 - band(sOf(f), butterworthBandwidth(c), kOf(c)); } },
    { 11, 1000, 10, 0, resonantBand,
      [](double f, const designCase& c) {
          return std::pow(10.0, -resonance(c.Q) / 40.0) / secondOrder(yOf(f, c), c.Q);
      } },
    { 12, 1000, 10, 0, resonantBand, [](double f, const designCase& c) { return 1.0 / secondOrder(yOf(f, c), c.Q); } },
    { 13, 1000, 0.707, 6, octaves,
      [](double f, const designCase& c) {
          const double d = 4.0 / (1.0 + muOf(c)) * kOf(c);
          return 1.0 + (muOf(c) - 1.0) * d / (sOf(f) + d);
      } },
    { 14, 1000, 0.707, 6, octaves,
      [](double f, const designCase& c) {
          const double d = (1.0 + muOf(c)) / 4.0 * kOf(c);
          return 1.0 + (muOf(c) - 1.0) * sOf(f) / (sOf(f) + d);
      } },
    { 15, 1000, 0.8, 6, octaves,
      [](double f, const designCase& c) {
          const double A = std::sqrt(muOf(c)), r = std::sqrt(A) / c.Q;
          const cplx x = xOf(f, c);
          return A * (x * x + r * x + A) / (A * x * x + r * x + 1.0);
      } },
    { 16, 1000, 0.8, 6, octaves,
      [](double f, const designCase& c) {
          const double A = std::sqrt(muOf(c)), r = std::sqrt(A) / c.Q;
          const cplx x = xOf(f, c);
          return A * (A * x * x + r * x + 1.0) / (x * x + r * x + A);
      } },
    { 17, 1000, 1.5, 6, octaves,
      [](double f, const designCase& c) {
          const double K = kOf(c);
          const double z =
              4.0 / (1.0 + muOf(c)) * std::tan(std::min(2.0 * M_PI * c.fc / fs / (2.0 * c.Q), tangentLimit));
          return 1.0 + (muOf(c) - 1.0) * band(sOf(f), z * (1.0 + K * K), K);
      } },
    { 18, 1000, 1.5, 6, octaves,
      [](double f, const designCase& c) {
          const cplx x = xOf(f, c);
          return (x * x + muOf(c) * x / c.Q + 1.0) / secondOrder(x, c.Q);
      } },
    { 18, 1000, 1.5, -6, octaves,
      [](double f, const designCase& c) {
          const cplx x = xOf(f, c);
          return secondOrder(x, c.Q) / (x * x + x / (muOf(c) * c.Q) + 1.0);
      } },
    { 19, 1000, 0.707, 0, octaves,
      [](double f, const designCase& c) { return 1.0 / ((xOf(f, c) + 1.0) * (xOf(f, c) + 1.0)); } },
    { 20, 1000, 0.707, 0, octaves,
      [](double f, const designCase& c) { return xOf(f, c) * xOf(f, c) / ((xOf(f, c) + 1.0) * (xOf(f, c) + 1.0)); } },
    { 21, 1000, 0.707, 0, octaves, [](double, const designCase&) { return cplx(1.0); } },
    { 22, 1000, 2, 0, octaves, [](double, const designCase&) { return cplx(1.0); } },
    { 23, 1000, 40, 0, nearPeak,
      [](double f, const designCase& c) { return (yOf(f, c) / c.Q) / secondOrder(yOf(f, c), c.Q); } },
    { 24, 1000, 40, 0, nearPeak,
      [](double f, const designCase& c) { return (yOf(f, c) / c.Q) / secondOrder(yOf(f, c), c.Q); } },
    { 25,
      1000,
      2,
      0,
      { 250, 1000, 4000, 8000, 11000 },
      [](double f, const designCase& c) { return 1.0 / secondOrder(yOf(f, c), c.Q); } },
    { 26, 1000, 2, 0, octaves, [](double f, const designCase& c) { return 1.0 / secondOrder(yOf(f, c), c.Q); } },
    { 27,
      1000,
      2,
      0,
      { 250, 1000, 4000, 8000, 11000 },
      [](double f, const designCase& c) { return (yOf(f, c) / c.Q) / secondOrder(yOf(f, c), c.Q); } },
    { 28, 1000, 2, 0, octaves,
      [](double f, const designCase& c) { return (yOf(f, c) / c.Q) / secondOrder(yOf(f, c), c.Q); } },
    { 29,
      1000,
      0.707,
      0,
      { 100, 200, 400, 600, 1000 },
      [](double f, const designCase& c) { return 1.0 / (yOf(f, c) + 1.0); } },
    { 30, 1000, 2, 0, lowBand, [](double f, const designCase& c) { return 1.0 / secondOrder(yOf(f, c), c.Q); } },
    { 31, 3000, 0.707, 0, upper,
      [](double f, const designCase& c) {
          const cplx x = xOf(f, c);
          return 1.0 / (x * x * x + 2.0 * x * x + 2.0 * x + 1.0);
      } },
    { 32, 3000, 0.707, 0, upper,
      [](double f, const designCase& c) {
          const cplx x = xOf(f, c);
          return x * x * x / (x * x * x + 2.0 * x * x + 2.0 * x + 1.0);
      } },
    { 33, 3000, 0.707, 0, upper,
      [](double f, const designCase& c) {
          const cplx x = xOf(f, c);
          return 1.0
                 / (secondOrder(x, 1.0 / (2.0 * std::cos(M_PI / 8)))
                    * secondOrder(x, 1.0 / (2.0 * std::cos(3 * M_PI / 8))));
      } },
    { 34, 3000, 0.707, 0, upper,
      [](double f, const designCase& c) {
          const cplx x = xOf(f, c);
          return x * x * x * x
                 / (secondOrder(x, 1.0 / (2.0 * std::cos(M_PI / 8)))
                    * secondOrder(x, 1.0 / (2.0 * std::cos(3 * M_PI / 8))));
      } },
    { 35, 3000, 0.707, 0, upper,
      [](double f, const designCase& c) {
          const cplx b = secondOrder(xOf(f, c), 1.0 / std::sqrt(2.0));
          return 1.0 / (b * b);
      } },
    { 36, 3000, 0.707, 0, upper,
      [](double f, const designCase& c) {
          const cplx x = xOf(f, c), b = secondOrder(x, 1.0 / std::sqrt(2.0));
          return x * x * x * x / (b * b);
      } },
};

// A level in dB, notches held at -100 dB.
double dB(double magnitude)
{
    return 20.0 * std::log10(std::max(magnitude, 1e-5));
}

// The designed response of a filter at f: its section's transfer function and the mix.
template <typename T>
double designedDb(const qevRD::AudioFilter<T>& filter, double f)
{
    const cplx z1 = std::polar(1.0, -2.0 * M_PI * f / fs);
    cplx section;
    if (filter.fourthOrder)
    {
        cplx num = 0.0, den = 1.0, zk = 1.0;
        for (int k = 0; k < 5; ++k, zk *= z1)
        {
            num += static_cast<double>(filter.df4.a[k]) * zk;
            if (k > 0)
                den += static_cast<double>(filter.df4.b[k - 1]) * zk;
        }
        section = num / den;
    }
    else
    {
        const auto& b = filter.biquad;
        section = (double(b.a0) + double(b.a1) * z1 + double(b.a2) * z1 * z1)
                  / (1.0 + double(b.b1) * z1 + double(b.b2) * z1 * z1);
    }
    return dB(std::abs(double(filter.coeffs[5]) * section + double(filter.coeffs[6])));
}

template <typename T>
void expectDesignsMatchPrototypes()
{
    for (const auto& d : designs)
    {
        qevRD::AudioFilter<T> filter;
        filter.set(d.type, T(d.fc), T(d.Q), T(d.gain_dB));
        filter.prepare(T(fs));
        ASSERT_EQ(d.frequencies.size(), 5u);
        for (double f : d.frequencies)
        {
            ASSERT_LT(f, fs / 4);
            const double want = dB(std::abs(d.prototype(f, d)));
            EXPECT_NEAR(designedDb(filter, f), want, 0.1)
                << "type " << d.type << " gain " << d.gain_dB << " at " << f << " Hz, " << sizeof(T) * 8 << " bit";
        }
    }
}
}   // namespace

TEST(QevrdFilterDesign, EveryDesignFollowsItsAnalogPrototypeWithinATenthOfADecibel)
{
    expectDesignsMatchPrototypes<double>();
    expectDesignsMatchPrototypes<float>();
}

namespace
{
// A design at a low or a high corner, played as a tone: the analog prototype at the tone
// at any rate, and how far float and double may play from it.
struct cornerCase
{
    int type;
    double Q, gain_dB;
    std::function<cplx(double f, double fc, double Q, double gain_dB, double rate)> prototype;
    double floatDb, floatDbAt96k, doubleDb;
};

cplx bilinearX(double f, double fc, double rate)
{
    return cplx(0.0, std::tan(M_PI * f / rate)) / std::tan(M_PI * fc / rate);
}
cplx butterworth3(cplx x)
{
    return x * x * x + 2.0 * x * x + 2.0 * x + 1.0;
}
cplx butterworth4(cplx x)
{
    return secondOrder(x, 1.0 / (2.0 * std::cos(M_PI / 8))) * secondOrder(x, 1.0 / (2.0 * std::cos(3 * M_PI / 8)));
}
cplx linkwitzRiley4(cplx x)
{
    return secondOrder(x, 1.0 / std::sqrt(2.0)) * secondOrder(x, 1.0 / std::sqrt(2.0));
}
cplx shelf(cplx x, double Q, double gain_dB, bool high)
{
    const double A = std::sqrt(std::pow(10.0, gain_dB / 20.0)), r = std::sqrt(A) / Q;
    return high ? A * (A * x * x + r * x + 1.0) / (x * x + r * x + A)
                : A * (x * x + r * x + A) / (A * x * x + r * x + 1.0);
}

// A prototype's low-pass and its high-pass of the given order, on the bilinear frequency axis.
template <cplx (*proto)(cplx)>
cplx lowpassOf(double f, double fc, double, double, double rate)
{
    return 1.0 / proto(bilinearX(f, fc, rate));
}
template <cplx (*proto)(cplx), int order>
cplx highpassOf(double f, double fc, double, double, double rate)
{
    const cplx x = bilinearX(f, fc, rate);
    cplx numerator = x;
    for (int i = 1; i < order; ++i)
        numerator *= x;
    return numerator / proto(x);
}

// The third- and fourth-order rows run as a cascade whose float coefficients and state
// keep their precision. The second-order rows keep their section, whose float b1 and b2,
// rounded near z = 1, move a 20 Hz corner by up to 0.15 dB at 48 kHz and 1.2 dB at
// 96 kHz (before their design moved to double: 2.5 dB, and 11 to 44 dB for type 27).
// The matched designs follow the prototype on the true frequency axis only closely.
const cornerCase cornerCases[] = {
    { 31, 0.707, 0, lowpassOf<butterworth3>, 0.01, 0.01, 1e-3 },
    { 32, 0.707, 0, highpassOf<butterworth3, 3>, 0.01, 0.01, 1e-3 },
    { 33, 0.707, 0, lowpassOf<butterworth4>, 0.01, 0.01, 1e-3 },
    { 34, 0.707, 0, highpassOf<butterworth4, 4>, 0.01, 0.01, 1e-3 },
    { 35, 0.707, 0, lowpassOf<linkwitzRiley4>, 0.01, 0.01, 1e-3 },
    { 36, 0.707, 0, highpassOf<linkwitzRiley4, 4>, 0.01, 0.01, 1e-3 },
    { 15, 2, 6,
      [](double f, double fc, double Q, double g, double r) { return shelf(bilinearX(f, fc, r), Q, g, false); }, 0.15,
      1.0, 1e-3 },
    { 16, 2, -6,
      [](double f, double fc, double Q, double g, double r) { return shelf(bilinearX(f, fc, r), Q, g, true); }, 0.15,
      1.2, 1e-3 },
    { 25, 0.707, 0,
      [](double f, double fc, double Q, double, double) { return 1.0 / secondOrder(cplx(0.0, f / fc), Q); }, 0.1, 0.25,
      0.05 },
    { 27, 2, 0,
      [](double f, double fc, double Q, double, double) {
          const cplx y(0.0, f / fc);
          return (y / Q) / secondOrder(y, Q);
      },
      0.1, 0.15, 0.1 },
};

// The level of a tone through the filter after half a second, over one second (whole
// periods of the tone); infinity if any output is not finite.
template <typename T>
double playedDb(const cornerCase& c, double fc, double rate, double tone)
{
    qevRD::AudioFilter<T> filter;
    filter.set(c.type, T(fc), T(c.Q), T(c.gain_dB));
    filter.prepare(T(rate));
    const int settle = int(rate / 2), n = int(rate);
    double power = 0.0;
    for (int i = 0; i < settle + n; ++i)
    {
        const double y = double(filter.processSample(T(std::sin(2.0 * M_PI * tone * double(i) / rate))));
        if (! std::isfinite(y))
            return HUGE_VAL;
        if (i >= settle)
            power += y * y;
    }
    return 10.0 * std::log10(2.0 * power / n);
}
}   // namespace

// Designs whose float formulas cancel at low corners play their prototype in both
// precisions, at 20 Hz as at 5 kHz, an octave either side of the corner.
TEST(QevrdFilterDesign, LowCornersPlayTheirPrototypeInBothPrecisions)
{
    for (const auto& c : cornerCases)
        for (double rate : { 44100.0, 48000.0, 96000.0 })
            for (double fc : { 20.0, 50.0, 100.0, 300.0, 5000.0 })
                for (double tone : { fc / 2, fc, 2 * fc })
                {
                    SCOPED_TRACE("type " + std::to_string(c.type) + " at " + std::to_string(int(fc)) + " Hz, rate "
                                 + std::to_string(int(rate)) + ", tone " + std::to_string(int(tone)));
                    const double want = 20.0 * std::log10(std::abs(c.prototype(tone, fc, c.Q, c.gain_dB, rate)));
                    EXPECT_NEAR(playedDb<double>(c, fc, rate, tone), want, c.doubleDb);
                    EXPECT_NEAR(playedDb<float>(c, fc, rate, tone), want, rate > 50000 ? c.floatDbAt96k : c.floatDb);
                }
}

// The sections compute the transfer function of their coefficients in all four forms.
TEST(QevrdFilterDesign, EverySectionStructureRunsTheDesignedResponse)
{
    for (int structure = 0; structure < 4; ++structure)
        for (int type : { 3, 17, 33 })
        {
            qevRD::AudioFilter<double> filter;
            filter.set(type, 1000.0, 1.5, 6.0);
            filter.prepare(fs);
            filter.biquad.structure = structure;
            const double f = 1500.0;
            double sum = 0.0;
            for (int i = 0; i < 48000; ++i)
            {
                const double y = filter.processSample(std::sin(2.0 * M_PI * f * i / fs));
                if (i >= 24000)
                    sum += y * y;   // 750 whole periods
            }
            const double rmsDb = 10.0 * std::log10(sum / 24000.0 * 2.0);
            EXPECT_NEAR(rmsDb, designedDb(filter, f), 0.01) << "structure " << structure << " type " << type;
        }
}

TEST(QevrdFilterDesign, SelectionMixAndEdgesFollowTheRules)
{
    qevRD::AudioFilter<double> unprepared;
    EXPECT_EQ(unprepared.processSample(1.0), 0.0);

    // a low shelf at 0 dB adds nothing to the dry signal
    qevRD::AudioFilter<double> shelf;
    shelf.set(13, 200.0, 0.707, 0.0);
    shelf.prepare(fs);
    for (double x : { 0.5, -0.25, 1.0 })
        EXPECT_DOUBLE_EQ(shelf.processSample(x), x);

    // constant-Q peaking is continuous across its boost/cut switch at 0 dB
    for (double g : { -1e-9, 0.0 })
    {
        qevRD::AudioFilter<double> peak;
        peak.set(18, 1000.0, 2.0, g);
        peak.prepare(fs);
        EXPECT_NEAR(designedDb(peak, 1000.0), 0.0, 1e-6);
    }

    // third and fourth order: false, fourth-order section, plain mix; back to a biquad
    // design keeps the biquad's state
    qevRD::AudioFilter<double> f;
    f.set(3, 500.0, 0.707, 0.0);
    f.prepare(fs);
    for (int i = 0; i < 10; ++i)
        f.processSample(1.0);
    const double s0 = f.biquad.s0;
    f.parameters->algorithm = 31;
    EXPECT_FALSE(f.updateCoefficients());
    EXPECT_TRUE(f.fourthOrder);
    EXPECT_EQ(f.coeffs[5], 1.0);
    EXPECT_EQ(f.coeffs[6], 0.0);
    f.parameters->algorithm = 3;
    EXPECT_TRUE(f.updateCoefficients());
    EXPECT_EQ(f.biquad.s0, s0);

    // an unknown number keeps the section's design and deselects the fourth-order one
    const double a0 = f.biquad.a0;
    f.parameters->algorithm = 37;
    EXPECT_FALSE(f.updateCoefficients());
    EXPECT_EQ(f.biquad.a0, a0);
    EXPECT_FALSE(f.fourthOrder);

    // a bandwidth near half the rate holds the tangent argument at its limit
    qevRD::AudioFilter<double> wide;
    wide.set(9, 20000.0, 0.1, 0.0);
    wide.prepare(fs);
    EXPECT_NEAR(wide.biquad.a0, 1.0 / (1.0 + 1.0 / std::tan(tangentLimit)), 1e-12);

    // designs that take square roots stay finite where their argument goes negative
    for (int type : { 27, 30 })
        for (double Q : { 0.2, 0.45, 40.0 })
        {
            qevRD::AudioFilter<float> g;
            g.set(type, 15000.0f, static_cast<float>(Q), 0.0f);
            g.prepare(48000.0f);
            for (float c : { g.biquad.a0, g.biquad.a1, g.biquad.a2, g.biquad.b1, g.biquad.b2 })
                EXPECT_TRUE(std::isfinite(c)) << "type " << type << " Q " << Q;
        }

    // Q of 0 or less becomes 0.707 at prepare
    qevRD::AudioFilter<double> q;
    q.set(3, 1000.0, -1.0, 0.0);
    q.prepare(fs);
    EXPECT_EQ(q.parameters->Q, 0.707);
}
