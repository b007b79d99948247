/*
 * Checks the IIR cascade on two levels. The design tests compare the digital response with the
 * pole and zero layout that the setup functions leave in the filter, moving frequencies through
 * the prewarped bilinear map, and compare that layout with closed forms. The processing tests feed
 * one signal to a block, stretch or paired run and to a simple reference, then compare samples,
 * histories and the alternating offset, for the most part bit for bit. State carries over from
 * call to call, so a reference must see the same samples in the same order from the same starting
 * state.
 */
#include "common/circuits/dsp/iirCascade.h"
#include "common/circuits/dsp/iirStep.h"
#include "common/circuits/dsp/iirStretch.h"
#include "tests/support/avx_copies.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr double pi = std::numbers::pi;

// Magnitude of an analog prototype at s = j omega, scaled to its normalisation
// gain at DC.
double prototypeMagnitude(const poleZeroLayout& p, double omega)
{
    const iirComplex s(0.0, omega);
    iirComplex h(p.normalGain, 0.0);
    // Each factor is scaled to equal 1 at s = 0, so h starts and stays at normalGain there. A zero
    // at infinity contributes nothing and has to be skipped, since dividing by it would give NaN.
    auto apply = [&](iirComplex pole, iirComplex zero) {
        if (std::isfinite(zero.real()))
            h *= (s - zero) / (-zero);
        h *= (-pole) / (s - pole);
    };
    for (int i = 0; i < p.numPairs(); ++i)
    {
        const poleZeroPair& pr = p.pairs[i];
        // With an odd number of poles the last pair carries one pole. Its unused pole2 is 0 in the
        // first-order Butterworth layout, and applying it would turn the whole product into 0.
        const bool single = (p.numPoles % 2 != 0) && i == p.numPairs() - 1;
        apply(pr.pole1, pr.zero1);
        if (! single)
            apply(pr.pole2, pr.zero2);
    }
    return std::abs(h);
}

// Chebyshev polynomial of the first kind. The cosine form holds for |x| up to 1 and the hyperbolic
// one beyond it, where odd orders take the sign of x. For example n = 3 and x = 2 gives 26, the
// same as 4x^3 - 3x.
double chebyshevT(int n, double x)
{
    if (std::abs(x) <= 1.0)
        return std::cos(n * std::acos(x));
    return std::cosh(n * std::acosh(std::abs(x))) * ((x < 0.0 && n % 2 != 0) ? -1.0 : 1.0);
}

// Analog frequency that the prewarped bilinear transform puts at `hz`.
double warpedLowPass(double hz, double fs, double fc)
{
    // hz = fc gives exactly 1, the pass-band edge of the prototype.
    return std::tan(pi * hz / fs) / std::tan(pi * fc / fs);
}
// The high-pass map is the reciprocal: half the rate lands on 0 and fc again on 1. hz must be
// above 0, where the denominator vanishes.
double warpedHighPass(double hz, double fs, double fc)
{
    return std::tan(pi * fc / fs) / std::tan(pi * hz / fs);
}

// response() takes the frequency as a fraction of the sample rate, so 0.5 is half the rate.
template <class F>
double digitalMagnitude(const F& f, double hz, double fs)
{
    return std::abs(f.response(hz / fs));
}

// Compares the filter with the prototype it was designed from, not with a separate formula. An
// error in the prototype itself would pass here, which is why the callers add closed-form checks
// on the layout.
template <class F>
void expectMatchesPrototype(const F& f, double fs, double fc, bool highPass)
{
    for (double ratio : { 0.05, 0.3, 0.7, 0.95, 1.0, 1.05, 1.3, 1.7, 2.5, 4.0 })
    {
        const double hz = fc * ratio;
        // Stops just short of half the rate, where the tangents in the frequency map run off to
        // infinity.
        if (hz >= 0.499 * fs)
            continue;
        const double omega = highPass ? warpedHighPass(hz, fs, fc) : warpedLowPass(hz, fs, fc);
        const double expected = prototypeMagnitude(f.prototype, omega);
        // Relative in the pass band, with a floor of 1e-12 for deep stop-band points and zeros,
        // where the expected value is almost 0.
        EXPECT_NEAR(digitalMagnitude(f, hz, fs), expected, 1e-9 * expected + 1e-12) << hz << " Hz";
    }
}

// A pole exactly on the circle counts as a failure, since its response would ring without
// decaying. Both poles of each pair are looked at, including the unused second one of an odd
// order.
template <class F>
bool polesInsideUnitCircle(const F& f)
{
    for (int i = 0; i < f.digital.numPairs(); ++i)
        if (std::abs(f.digital.pairs[i].pole1) >= 1.0 || std::abs(f.digital.pairs[i].pole2) >= 1.0)
            return false;
    return true;
}

TEST(butterworthPrototype, PolesOnTheUnitCircleAndCachedByOrder)
{
    // Eight pairs give room for the 16 poles passed to bind().
    poleZeroPair storage[8];
    butterworthPrototype p;
    p.bind(storage, 16);

    p.design(1);
    EXPECT_EQ(p.numPoles, 1);
    EXPECT_EQ(p.pairs[0].pole1, iirComplex(-1.0, 0.0));
    // A low-pass of this kind has its zeros at infinity, marked by an infinite real part;
    // prototypeMagnitude() relies on that marker.
    EXPECT_TRUE(std::isinf(p.pairs[0].zero1.real()));
    EXPECT_EQ(p.pairs[0].pole2, iirComplex(0.0, 0.0));

    p.design(2);
    EXPECT_EQ(p.numPoles, 2);
    EXPECT_NEAR(p.pairs[0].pole1.real(), -std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(std::abs(p.pairs[0].pole1.imag()), std::sqrt(0.5), 1e-15);
    // The two poles of a pair are exact conjugates, compared without tolerance, so that a section
    // built from them can have real coefficients.
    EXPECT_EQ(p.pairs[0].pole2, std::conj(p.pairs[0].pole1));

    p.design(3);
    EXPECT_EQ(p.numPoles, 3);
    // For order 3 the complex pair sits at plus and minus 120 degrees, and the single real pole at
    // -1 goes into the last pair.
    EXPECT_NEAR(std::arg(p.pairs[0].pole1), 2.0 * pi / 3.0, 1e-15);
    EXPECT_EQ(p.pairs[1].pole1, iirComplex(-1.0, 0.0));

    // Same order again: the stored values are not touched.
    p.pairs[0].pole1 = iirComplex(42.0, 0.0);
    p.design(3);
    EXPECT_EQ(p.pairs[0].pole1, iirComplex(42.0, 0.0));
}

// Checks the digital filter against its prototype and the prototype against 1 / sqrt(1 +
// omega^(2n)). At omega = 1 that is about 0.707 for any order.
TEST(iirCascade, ButterworthLowPassFollowsItsClosedForm)
{
    for (int order = 1; order <= 4; ++order)
        for (double fc : { 100.0, 1000.0, 15000.0 })
        {
            SCOPED_TRACE(testing::Message() << "order " << order << " fc " << fc);
            iirCascadeFilter<1, butterworthPrototype, 4> f;
            butterworthLowPassSetup(f, order, 48000.0, fc);
            // Two poles make a section and an odd one takes a section of its own: orders 3 and 4
            // both need two.
            EXPECT_EQ(f.cascade.numSections, (order + 1) / 2);
            EXPECT_TRUE(polesInsideUnitCircle(f));
            expectMatchesPrototype(f, 48000.0, fc, false);
            for (double omega : { 0.5, 1.0, 2.0 })
                EXPECT_NEAR(prototypeMagnitude(f.prototype, omega), 1.0 / std::sqrt(1.0 + std::pow(omega, 2 * order)),
                            1e-12);
        }
}

// One Chebyshev design; highPass chooses which of the two setup functions receives the numbers.
struct chebyshevCase
{
    int order;
    double rippleDb, fs, fc;
    bool highPass;
};

// Covers low-pass and high-pass, odd and even orders, and corners from 10 Hz up to a quarter of
// the rate.
TEST(iirCascade, ChebyshevFollowsItsClosedFormAndRippleBounds)
{
    const chebyshevCase cases[] = {
        { 4, 0.25, 48000.0, 600.0, false }, { 4, 0.25, 48000.0, 10.0, false },  { 8, 1.0, 96000.0, 24000.0, false },
        { 3, 0.5, 44100.0, 5000.0, false }, { 5, 2.0, 44100.0, 2000.0, false }, { 4, 0.25, 48000.0, 30.0, true },
        { 3, 1.0, 48000.0, 1000.0, true },  { 8, 0.1, 48000.0, 4000.0, true },
    };
    for (const chebyshevCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "order " << c.order << " ripple " << c.rippleDb << " fc " << c.fc
                                        << (c.highPass ? " high-pass" : " low-pass"));
        iirCascadeFilter<1, chebyshevIPrototype, 8> f;
        if (c.highPass)
            chebyshevHighPassSetup(f, c.order, c.fs, c.fc, c.rippleDb);
        else
            chebyshevLowPassSetup(f, c.order, c.fs, c.fc, c.rippleDb);
        EXPECT_TRUE(polesInsideUnitCircle(f));
        expectMatchesPrototype(f, c.fs, c.fc, c.highPass);

        // |H|^2 = 1 / (1 + eps^2 T_n(omega)^2): ripple in the pass band, falling beyond it.
        const double eps2 = std::pow(10.0, c.rippleDb / 10.0) - 1.0;
        // For 0.25 dB of ripple eps2 is about 0.059. The points lie inside the pass band, on its
        // edge at 1, and beyond it.
        for (double omega : { 0.0, 0.3, 0.8, 1.0, 1.5, 3.0 })
            EXPECT_NEAR(prototypeMagnitude(f.prototype, omega),
                        1.0 / std::sqrt(1.0 + eps2 * std::pow(chebyshevT(c.order, omega), 2)), 1e-10)
                << omega;

        // At the bottom of the pass band an even order stands in a ripple trough, because T_n(0)
        // is plus or minus 1, and an odd order on a crest, because T_n(0) is 0. With 0.25 dB the
        // trough is about 0.972.
        const double trough = std::pow(10.0, -c.rippleDb / 20.0);
        // The prototype's zero frequency corresponds to 0 Hz in a low-pass and to half the rate in
        // a high-pass.
        const double normHz = c.highPass ? 0.5 * c.fs : 0.0;
        EXPECT_NEAR(digitalMagnitude(f, normHz, c.fs), c.order % 2 == 0 ? trough : 1.0, 1e-12);
    }
}

// One elliptic low-pass. A higher rolloff moves the stop-band edge outwards, which leaves a wider
// transition and a deeper stop band at the same order.
struct ellipticCase
{
    int order;
    double rippleDb, rolloff, fs, fc;
    double stopDb;   // largest magnitude beyond the stop-band edge, dB (prototype property)
};

// Checks four properties of each design: the response against the prototype, a pass band held
// between 1 and the trough, a stop band below the tabulated level, and zeros that fall on real
// digital frequencies.
TEST(iirCascade, EllipticMatchesItsPrototypeWithRippleAndStopBand)
{
    const ellipticCase cases[] = {
        { 6, 0.05, 0.0, 88200.0, 20000.0, -92.0 },   // oversampling anti-aliasing filters
        { 4, 0.25, -0.8, 1.0, 0.25, -41.0 },         // resampling filters
        { 8, 1.0, -2.0, 48000.0, 10000.0, -77.0 },   { 6, 0.01, 0.0, 48000.0, 5000.0, -85.0 },
        { 16, 0.05, 0.0, 96000.0, 20000.0, -250.0 }, { 3, 0.5, 0.0, 48000.0, 3000.0, -40.0 },
        { 5, 0.1, 0.5, 48000.0, 3000.0, -90.0 },     { 1, 1.0, 0.0, 48000.0, 3000.0, -4.5 },
        { 2, 0.5, 0.0, 48000.0, 3000.0, -20.0 },
    };
    for (const ellipticCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "order " << c.order << " ripple " << c.rippleDb << " roll-off "
                                        << c.rolloff);
        iirCascadeFilter<1> f;
        ellipticLowPassSetup(f, c.order, c.fs, c.fc, c.rippleDb, c.rolloff);
        EXPECT_EQ(f.prototype.numPoles, c.order);
        EXPECT_TRUE(polesInsideUnitCircle(f));
        expectMatchesPrototype(f, c.fs, c.fc, false);

        const double trough = std::pow(10.0, -c.rippleDb / 20.0);
        // Scans the pass band from 0 to 1 in 201 points. Both limits are needed: the ripple may
        // neither rise above 1 nor dip below the trough.
        for (int i = 0; i <= 200; ++i)
        {
            const double omega = i / 200.0;
            const double m = prototypeMagnitude(f.prototype, omega);
            EXPECT_LE(m, 1.0 + 1e-9) << omega;
            EXPECT_GE(m, trough - 1e-9) << omega;
        }
        // The pass-band edge is where the response leaves the ripple band, so it sits exactly at
        // the trough.
        EXPECT_NEAR(prototypeMagnitude(f.prototype, 1.0), trough, 1e-7);

        // Where the stop band starts, relative to the pass-band edge: a rolloff of 0 gives 5 / e +
        // 1, about 2.84, and -2 gives about 1.25.
        const double xi = 5.0 * std::exp(c.rolloff - 1.0) + 1.0;
        double worstStop = 0.0;
        // 401 logarithmically spaced points from the edge to 50 times the edge, keeping the
        // largest magnitude met.
        for (int i = 0; i <= 400; ++i)
            worstStop = std::max(worstStop, prototypeMagnitude(f.prototype, xi * std::pow(50.0, i / 400.0)));
        EXPECT_LT(20.0 * std::log10(worstStop), c.stopDb);

        // Every finite zero is a transmission zero of the digital filter.
        for (int i = 0; i < f.prototype.numPoles / 2; ++i)
        {
            // The loop runs over numPoles / 2, which leaves out the lone pole of an odd order; its
            // pair has no zero on the frequency axis to look up.
            const double zeroOmega = f.prototype.pairs[i].zero1.imag();
            // The inverse of warpedLowPass(): solving tan(pi hz / fs) = omega * tan(pi fc / fs)
            // for hz.
            const double hz = c.fs / pi * std::atan(zeroOmega * std::tan(pi * c.fc / c.fs));
            EXPECT_LT(digitalMagnitude(f, hz, c.fs), 1e-6) << hz;
        }
    }

    // The published landmarks of the resampling design.
    iirCascadeFilter<1, ellipticPrototype, 4> r;
    // With a rate of 1 the cutoff is simply a fraction of the rate. The stop band starts at 5
    // e^-1.8 + 1, about 1.83, so 1.5 below lies in the transition and 2.0 beyond the edge.
    ellipticLowPassSetup(r, 4, 1.0, 0.25, 0.25, -0.8);
    EXPECT_NEAR(20.0 * std::log10(prototypeMagnitude(r.prototype, 1.5)), -22.0, 1.0);
    EXPECT_NEAR(20.0 * std::log10(prototypeMagnitude(r.prototype, 2.0)), -54.0, 1.0);

    // Order 1 with ripple r: the pole sits at -1/e.
    iirCascadeFilter<1, ellipticPrototype, 2> one;
    ellipticLowPassSetup(one, 1, 48000.0, 1000.0, 1.0, 0.0);
    // For 1 dB, e^2 is 10^0.1 - 1, about 0.259, which puts the pole near -1.965.
    EXPECT_NEAR(one.prototype.pairs[0].pole1.real(), -1.0 / std::sqrt(std::pow(10.0, 0.1) - 1.0), 1e-9);
}

// Pins down how poles are spread over sections: pairs first, and for an odd order a first-order
// section at the very end.
TEST(iirCascade, SectionsFollowTheOrder)
{
    struct row
    {
        int order, sections;
        bool lastIsOnePole;
    };
    for (const row r : { row { 1, 1, true }, row { 4, 2, false }, row { 5, 3, true }, row { 6, 3, false } })
    {
        SCOPED_TRACE(r.order);
        iirCascadeFilter<1, chebyshevIPrototype, 8> f;
        chebyshevLowPassSetup(f, r.order, 48000.0, 1000.0, 0.5);
        ASSERT_EQ(f.cascade.numSections, r.sections);
        for (int i = 0; i < r.sections; ++i)
        {
            const iirSection& s = f.sectionStorage[i];
            EXPECT_EQ(s.a0, 1.0);
            // A section without second-order terms in numerator and denominator has a single pole.
            // For order 5 this must be true of the third section and of neither of the first two.
            const bool onePole = s.a2 == 0.0 && s.b2 == 0.0;
            EXPECT_EQ(onePole, r.lastIsOnePole && i == r.sections - 1) << i;
        }
    }
}

// The analog prototype is rebuilt only when its own parameters change. Rate and cutoff belong to
// the digital step and are free to change without a rebuild.
TEST(iirCascade, RepeatedDesignsReuseTheCachedPrototype)
{
    iirCascadeFilter<1> a;
    ellipticLowPassSetup(a, 6, 48000.0, 12000.0, 0.05, 0.0);
    std::vector<double> first;
    for (int i = 0; i < a.cascade.numSections; ++i)
        for (double v :
             { a.sectionStorage[i].a1, a.sectionStorage[i].a2, a.sectionStorage[i].b0, a.sectionStorage[i].b1 })
            first.push_back(v);
    // Designing again from the stored prototype must give identical coefficients. If a design
    // altered the prototype it starts from, the second set would drift away from the first.
    ellipticLowPassSetup(a, 6, 48000.0, 12000.0, 0.05, 0.0);
    std::vector<double> second;
    for (int i = 0; i < a.cascade.numSections; ++i)
        for (double v :
             { a.sectionStorage[i].a1, a.sectionStorage[i].a2, a.sectionStorage[i].b0, a.sectionStorage[i].b1 })
            second.push_back(v);
    EXPECT_EQ(first, second);

    // A design with equal parameters does not rebuild the prototype, even when
    // its layout was changed in between.
    const iirComplex marker(-0.125, 0.5);
    // An arbitrary value written over a stored pole works as a marker: it is still there if the
    // prototype was reused and gone if it was rebuilt.
    a.prototype.pairs[0].pole1 = marker;
    ellipticLowPassSetup(a, 6, 44100.0, 8000.0, 0.05, 0.0);
    EXPECT_EQ(a.prototype.pairs[0].pole1, marker);
    // Changing the ripple from 0.05 to 0.06 is enough to force the rebuild that removes the
    // marker.
    ellipticLowPassSetup(a, 6, 44100.0, 8000.0, 0.06, 0.0);
    EXPECT_NE(a.prototype.pairs[0].pole1, marker);

    iirCascadeFilter<1, chebyshevIPrototype, 4> c;
    chebyshevLowPassSetup(c, 4, 48000.0, 600.0, 0.25);
    c.prototype.pairs[1].pole1 = marker;
    // Low-pass and high-pass of equal order and ripple share one prototype, so even switching
    // between them keeps the marker.
    chebyshevHighPassSetup(c, 4, 48000.0, 30.0, 0.25);
    EXPECT_EQ(c.prototype.pairs[1].pole1, marker);
}

// An order above the template's pole count is reduced to that count, not rejected. Order 11 on
// four poles gives the same filter as order 4, which keeps writes within the fixed storage.
TEST(iirCascade, OrdersBeyondTheCapacityAreCut)
{
    iirCascadeFilter<1, butterworthPrototype, 4> big, four;
    butterworthLowPassSetup(big, 11, 48000.0, 2000.0);
    butterworthLowPassSetup(four, 4, 48000.0, 2000.0);
    EXPECT_EQ(big.prototype.numPoles, 4);
    EXPECT_EQ(big.cascade.numSections, 2);
    for (double hz : { 100.0, 2000.0, 9000.0 })
        EXPECT_EQ(digitalMagnitude(big, hz, 48000.0), digitalMagnitude(four, hz, 48000.0));

    iirCascadeFilter<2, ellipticPrototype, 4> e;
    ellipticLowPassSetup(e, 9, 48000.0, 5000.0, 0.1, 0.0);
    EXPECT_EQ(e.prototype.numPoles, 4);
    EXPECT_TRUE(polesInsideUnitCircle(e));
}

// A cutoff at half the rate is designed at 0.49 times the rate, because the tangent in the
// prewarping has its pole at one half.
TEST(iirCascade, CutoffAtHalfTheRateDesignsJustBelowIt)
{
    iirCascadeFilter<1> atHalf, below;
    ellipticLowPassSetup(atHalf, 6, 48000.0, 24000.0, 0.05, 0.0);
    ellipticLowPassSetup(below, 6, 48000.0, 0.49 * 48000.0, 0.05, 0.0);
    EXPECT_TRUE(polesInsideUnitCircle(atHalf));
    for (int i = 0; i < atHalf.cascade.numSections; ++i)
    {
        EXPECT_EQ(atHalf.sectionStorage[i].a1, below.sectionStorage[i].a1);
        EXPECT_EQ(atHalf.sectionStorage[i].b0, below.sectionStorage[i].b0);
    }
    float x[64];
    for (float& v : x)
        v = 1.0f;
    // Runs a constant input through the limited design as well: finite coefficients alone do not
    // show that the recursion stays finite.
    atHalf.processBlock(64, x);
    for (float v : x)
        EXPECT_TRUE(std::isfinite(v));
}

// Measures the gain by running a float sine through processBlock() and fitting the output. It
// advances the filter's state, so the filter should be fresh, and hz must lie strictly between 0
// and half the rate, or one of the two fitted functions vanishes and det becomes 0.
template <class F>
double measuredGain(F& f, double hz, double fs)
{
    // The first 20000 samples are run but not fitted, so that the start-up transient does not
    // count.
    const int settle = 20000, count = 40000;
    std::vector<float> x(settle + count);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(std::sin(2.0 * pi * hz * static_cast<double>(i) / fs));
    f.processBlock(static_cast<int>(x.size()), x.data());
    // Least-squares fit of a sin + b cos to the settled output.
    double ss = 0.0, cc = 0.0, sc = 0.0, ys = 0.0, yc = 0.0;
    for (int i = settle; i < settle + count; ++i)
    {
        const double s = std::sin(2.0 * pi * hz * i / fs), c = std::cos(2.0 * pi * hz * i / fs);
        const double y = x[static_cast<size_t>(i)];
        ss += s * s;
        cc += c * c;
        sc += s * c;
        ys += y * s;
        yc += y * c;
    }
    // Determinant of the 2 x 2 normal equations. Solving for both the sine and the cosine part
    // makes the result independent of the phase shift, and the cross term sc keeps it right when
    // the window does not hold whole periods.
    const double det = ss * cc - sc * sc;
    return std::hypot((ys * cc - yc * sc) / det, (yc * ss - ys * sc) / det);
}

TEST(iirCascade, BlockProcessingRealisesTheDesignedResponse)
{
    // Two points inside the 20 kHz pass band, one close to its edge and one in the stop band.
    for (double hz : { 1000.0, 15000.0, 19500.0, 30000.0 })
    {
        SCOPED_TRACE(hz);
        iirCascadeFilter<1> f;
        ellipticLowPassSetup(f, 6, 88200.0, 20000.0, 0.05, 0.0);
        EXPECT_NEAR(measuredGain(f, hz, 88200.0), digitalMagnitude(f, hz, 88200.0), 1e-5);
    }
}

// One channel carries a sine and the other an impulse, so anything leaking across would be plain
// to see. The second half of the stream is run channel by channel, which also requires the joint
// call to have left each state where the single calls expect it.
TEST(iirCascade, TwoChannelsRunIndependentStates)
{
    iirCascadeFilter<2> stereo;
    iirCascadeFilter<1> mono;
    ellipticLowPassSetup(stereo, 6, 48000.0, 8000.0, 0.05, 0.0);
    ellipticLowPassSetup(mono, 6, 48000.0, 8000.0, 0.05, 0.0);
    std::vector<float> l(512), r(512), m(512);
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = m[i] = static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
        // The impulse is delayed by three samples, the same delay as in the mono reference below.
        r[i] = (i == 3) ? 1.0f : 0.0f;
    }
    float* both[2] = { l.data(), r.data() };
    stereo.processBlock(256, both);
    stereo.processBlock(256, l.data() + 256, 0);
    stereo.processBlock(256, r.data() + 256, 1);
    mono.processBlock(512, m.data());
    EXPECT_EQ(l, m);

    iirCascadeFilter<1> impulse;
    ellipticLowPassSetup(impulse, 6, 48000.0, 8000.0, 0.05, 0.0);
    std::vector<float> ir(512, 0.0f);
    ir[3] = 1.0f;
    impulse.processBlock(512, ir.data());
    for (size_t i = 0; i < ir.size(); ++i)
        EXPECT_NEAR(r[i], ir[i], 1e-7f) << i;
}

// Both channels at once give each channel's own values, bit for bit, and leave the same
// states: the 4-pole filter of the modules' rate change and the 16-pole of the wrappers,
// and an undesigned one.
template <int MaxPoles>
void expectPairEqualsChannels(int order)
{
    SCOPED_TRACE(order);
    iirCascadeFilter<2, ellipticPrototype, MaxPoles> pair, single;
    // Order 0 skips the setup, which makes the undesigned filter a case of its own.
    if (order > 0)
    {
        ellipticLowPassSetup(pair, order, 1.0, 0.25, 0.25, -0.8);
        ellipticLowPassSetup(single, order, 1.0, 0.25, 0.25, -0.8);
    }
    std::vector<float> l(700), r(700);
    for (size_t i = 0; i < l.size(); ++i)
    {
        l[i] = static_cast<float>(std::sin(0.3 * static_cast<double>(i)));
        r[i] = (i % 97 == 5) ? 1.0f : 1e-30f;   // impulses over a subnormal-range floor
    }
    std::vector<float> wantL = l, wantR = r;
    size_t at = 0;
    // The lengths add up to the 700 samples and range from 1 to 376, so states are carried over
    // short, odd and long blocks.
    for (int n : { 1, 64, 3, 256, 376 })
    {
        float* both[2] = { l.data() + at, r.data() + at };
        pair.processBlock(n, both);
        single.processBlock(n, wantL.data() + at, 0);
        single.processBlock(n, wantR.data() + at, 1);
        at += static_cast<size_t>(n);
    }
    EXPECT_EQ(l, wantL);
    EXPECT_EQ(r, wantR);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(pair.state[c].offset, single.state[c].offset);
        // Compares the histories over the full capacity, so a joint run that wrote into sections
        // beyond the designed ones would be caught too.
        for (int k = 0; k < 2 * pair.maxSections; ++k)
            EXPECT_EQ(pair.history[c][k], single.history[c][k]);
    }
}

TEST(iirCascade, TwoChannelsAtOnceEqualEachChannelAlone)
{
    expectPairEqualsChannels<4>(4);
    expectPairEqualsChannels<16>(16);
    // Order 7 on a capacity of 16 gives four sections, the last with one pole, and leaves the
    // other four unused.
    expectPairEqualsChannels<16>(7);
    expectPairEqualsChannels<4>(0);
}

// Every cascade length gives the values of the direct form written out once here, bit for
// bit, in one channel and in two, on float and on double samples, over blocks of uneven lengths
// and one sample at a time through the inlined step.
template <int MaxPoles>
void expectDirectFormValues(int order)
{
    // Order 0 leaves each of the filters undesigned.
    SCOPED_TRACE(order);
    iirCascadeFilter<1, ellipticPrototype, MaxPoles> mono, monoDouble;
    iirCascadeFilter<2, ellipticPrototype, MaxPoles> pair;
    iirCascadeFilter<1, ellipticPrototype, MaxPoles> stepped, steppedDouble;
    iirCascadeFilter<2, ellipticPrototype, MaxPoles> steppedPair;
    if (order > 0)
    {
        ellipticLowPassSetup(mono, order, 1.0, 0.2, 0.25, -0.8);
        ellipticLowPassSetup(monoDouble, order, 1.0, 0.2, 0.25, -0.8);
        ellipticLowPassSetup(pair, order, 1.0, 0.2, 0.25, -0.8);
        ellipticLowPassSetup(stepped, order, 1.0, 0.2, 0.25, -0.8);
        ellipticLowPassSetup(steppedDouble, order, 1.0, 0.2, 0.25, -0.8);
        ellipticLowPassSetup(steppedPair, order, 1.0, 0.2, 0.25, -0.8);
    }
    // The undesigned cascade reports no sections but must behave like one section with the
    // coefficients it starts out with, so the reference runs at least one.
    const int sections = std::max(mono.cascade.numSections, 1);
    std::vector<float> x(600), got(600), gotL(600), gotR(600), want(600);
    std::vector<double> gotDouble(600), wantDouble(600);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(std::sin(0.37 * static_cast<double>(i))) + ((i % 53 == 7) ? 1.0f : 0.0f);
    std::vector<double> h(2 * static_cast<size_t>(sections), 0.0);
    // Each sample flips the sign before use, so the first one gets -1e-8. After the 600 samples,
    // an even number, the value is back at +1e-8.
    double offset = 1e-8;
    for (size_t i = 0; i < x.size(); ++i)
    {
        offset = -offset;
        double v = x[i];
        for (int k = 0; k < sections; ++k)
        {
            const iirSection& s = mono.sectionStorage[k];
            double& h0 = h[2 * static_cast<size_t>(k)];
            double& h1 = h[2 * static_cast<size_t>(k) + 1];
            // The offset enters the first section alone and is added last. The order of these
            // operations is part of the expected result, since floating-point sums change in the
            // last bits when regrouped.
            const double w = k == 0 ? x[i] - s.a1 * h0 - s.a2 * h1 + offset : v - s.a1 * h0 - s.a2 * h1;
            v = s.b0 * w + s.b1 * h0 + s.b2 * h1;
            // h1 must take over the old h0 before w replaces it; the other way round the two
            // delays would hold the same value.
            h1 = h0;
            h0 = w;
        }
        // The value stays in double through all sections and is rounded to float once, at the
        // output. Rounding between sections would give other bits.
        want[i] = static_cast<float>(v);
        wantDouble[i] = v;
    }
    got = gotL = gotR = x;
    gotDouble.assign(x.begin(), x.end());
    size_t at = 0;
    // 1 + 63 + 2 + 256 + 278 is the whole signal of 600 samples.
    for (int n : { 1, 63, 2, 256, 278 })
    {
        mono.processBlock(n, got.data() + at);
        monoDouble.processBlock(n, gotDouble.data() + at);
        float* both[2] = { gotL.data() + at, gotR.data() + at };
        pair.processBlock(n, both);
        at += static_cast<size_t>(n);
    }
    std::vector<float> step = x, stepL = x, stepR = x;
    std::vector<double> stepDouble(x.begin(), x.end());
    for (size_t i = 0; i < x.size(); ++i)
    {
        // iirStep() replaces the sample it is given and works on the channel named last. The pair
        // filter is stepped once for each channel, each on its own history.
        iirStep(stepped, step[i], 0);
        iirStep(steppedDouble, stepDouble[i], 0);
        iirStep(steppedPair, stepL[i], 0);
        iirStep(steppedPair, stepR[i], 1);
    }
    // two cascades of one design side by side, each on its own signal (the second on the
    // signal reversed), against iirStep on each alone
    iirCascadeFilter<1, ellipticPrototype, MaxPoles> besideA, besideB, aloneB;
    if (order > 0)
        for (auto* f : { &besideA, &besideB, &aloneB })
            ellipticLowPassSetup(*f, order, 1.0, 0.2, 0.25, -0.8);
    std::vector<float> sideA = x, sideB(x.rbegin(), x.rend());
    std::vector<float> wantB = sideB;
    for (size_t i = 0; i < x.size(); ++i)
    {
        // Feeding the second cascade the reversed signal means that swapping or mixing the two
        // would change both outputs. Equal signals would hide it.
        iirStepBeside(besideA, sideA[i], 0, besideB, sideB[i], 0);
        iirStep(aloneB, wantB[i], 0);
    }
    // section by section over stretches of uneven lengths (two sections a vector, four with AVX)
    iirCascadeFilter<1, ellipticPrototype, MaxPoles> stretched;
    if (order > 0)
        ellipticLowPassSetup(stretched, order, 1.0, 0.2, 0.25, -0.8);
    std::vector<double> byStretch(x.begin(), x.end());
    // and on the floats in place (widened as they are read, rounded as they are written)
    iirCascadeFilter<1, ellipticPrototype, MaxPoles> floatStretched;
    if (order > 0)
        ellipticLowPassSetup(floatStretched, order, 1.0, 0.2, 0.25, -0.8);
    std::vector<float> byFloatStretch = x;
    at = 0;
    // Starts with an empty stretch, which has to leave histories and offset untouched. The
    // remaining lengths add up to 600.
    for (int n : { 0, 1, 2, 3, 64, 200, 330 })
    {
        iirRunStretch(stretched, byStretch.data() + at, n, 0);
        iirRunStretch(floatStretched, byFloatStretch.data() + at, n, 0);
        at += static_cast<size_t>(n);
    }
    EXPECT_EQ(byFloatStretch, want);
    // Outputs alone would not show an offset left with the wrong sign after the last sample, so
    // the final state is compared as well.
    EXPECT_EQ(floatStretched.state[0].offset, offset);
    for (int k = 0; k < 2 * sections; ++k)
        EXPECT_EQ(floatStretched.history[0][k], h[static_cast<size_t>(k)]) << "float stretch's history " << k;
    EXPECT_EQ(byStretch, wantDouble);
    EXPECT_EQ(stretched.state[0].offset, offset);
    for (int k = 0; k < 2 * sections; ++k)
        EXPECT_EQ(stretched.history[0][k], h[static_cast<size_t>(k)]) << "history " << k;
    EXPECT_EQ(sideA, want);
    // The second signal has its own reference, since want was worked out for the signal in its
    // forward direction.
    EXPECT_EQ(sideB, wantB);
    EXPECT_EQ(got, want);
    EXPECT_EQ(gotDouble, wantDouble);
    EXPECT_EQ(gotL, want);
    EXPECT_EQ(gotR, want);
    EXPECT_EQ(step, want);
    EXPECT_EQ(stepDouble, wantDouble);
    EXPECT_EQ(stepL, want);
    EXPECT_EQ(stepR, want);
    EXPECT_EQ(mono.state[0].offset, offset);
    EXPECT_EQ(stepped.state[0].offset, offset);
    for (int k = 0; k < 2 * sections; ++k)
    {
        EXPECT_EQ(mono.history[0][k], h[static_cast<size_t>(k)]);
        EXPECT_EQ(stepped.history[0][k], h[static_cast<size_t>(k)]);
    }
}

// in the copy the processor takes, and where it has AVX in the copy without as well
TEST(iirCascade, EveryLengthGivesTheDirectFormValues)
{
    forEachAvxCopy([](bool) {
        // Orders 0 to 16 cover the undesigned filter and one to eight sections, with and without a
        // one-pole section at the end.
        for (int order = 0; order <= 16; ++order)
            expectDirectFormValues<16>(order);
        expectDirectFormValues<4>(4);
        expectDirectFormValues<4>(3);
    });
}

// The run on floats (widened as read, rounded as written) gives the values of the per-sample
// form on the doubles, bit for bit (NaN for NaN), and leaves its histories and offset: over
// stretches of every length up to 40 and about the runs' turns with the state carried between
// them, for the six sections one pass takes (their coefficients also laid out in lanes
// beforehand) and for other counts, on signals with -0, values whose outputs overflow the float,
// infinity and NaN.
TEST(iirCascade, TheFloatRunGivesTheValuesOfTheSteps)
{
    // The kinds of input. Each but the plain one brings the run to values where a widened or
    // reordered calculation could part from the plain one.
    enum class signal
    {
        plain,
        huge,
        infinite,
        notANumber
    };
    struct runCase
    {
        // Orders 11 and 12 both come to six sections, the count the laned coefficients are laid
        // out for. Only these may set lanedCoefficients.
        int order;
        signal kind;
        std::vector<int> lengths;
        bool lanedCoefficients = false;   // six sections' coefficients laid out in lanes first
    };
    // Growing lengths make each stretch start from the state of the one before it and end at
    // another position within the vector pattern.
    std::vector<int> upTo40;
    for (int n = 1; n <= 40; ++n)
        upTo40.push_back(n);
    // Includes a zero length in the middle, which must neither advance the state nor flip the
    // offset.
    const std::vector<int> turns = { 6, 7, 5, 21, 22, 23, 37, 38, 0, 6, 64, 128, 300, 1, 4, 9 };
    const std::vector<runCase> cases = {
        { 12, signal::plain, upTo40 },
        { 12, signal::plain, turns },
        { 11, signal::plain, upTo40 },
        { 12, signal::huge, turns },
        { 12, signal::infinite, turns },
        { 12, signal::notANumber, turns },
        { 10, signal::plain, upTo40 },
        { 14, signal::plain, upTo40 },
        { 8, signal::plain, turns },
        { 6, signal::plain, turns },
        { 16, signal::huge, turns },
        { 11, signal::huge, upTo40 },
        { 12, signal::plain, upTo40, true },
        { 12, signal::plain, turns, true },
        { 11, signal::notANumber, turns, true },
        { 12, signal::infinite, upTo40, true },
        { 12, signal::huge, turns, true },
    };
    // Comparing bit patterns tells -0 from +0, which == does not. NaN results count as equal
    // whatever their payload, since == would reject them.
    const auto sameValue = [](double a, double b) {
        return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
    };
    forEachAvxCopy([&](bool) {
        for (const runCase& c : cases)
        {
            SCOPED_TRACE(testing::Message()
                         << "order " << c.order << " signal " << static_cast<int>(c.kind) << " first length "
                         << c.lengths.front() << (c.lanedCoefficients ? " laned" : ""));
            iirCascadeFilter<1, ellipticPrototype, 16> run, stepped;
            for (auto* f : { &run, &stepped })
                ellipticLowPassSetup(*f, c.order, 96000.0, 20000.0, 0.05, 0.0);
            const int sections = run.cascade.numSections;
            iirSixLanes lanes;
            if (c.lanedCoefficients)
            {
                ASSERT_EQ(sections, 6);
                // Has to follow the setup: the lanes are filled from the section coefficients as
                // they stand at this call.
                iirLaySixLanes(run.sectionStorage, lanes);
            }
            int total = 0;
            for (int n : c.lengths)
                total += n;
            std::vector<float> x((size_t) total);
            for (size_t i = 0; i < x.size(); ++i)
                x[i] =
                    0.9f * static_cast<float>(std::sin(0.41 * static_cast<double>(i))) + ((i % 29 == 3) ? 1.0f : 0.0f);
            // Every 17th sample becomes -0. For the huge signal these are overwritten again below,
            // where -0 >= 0 is true and gives +3e38.
            for (size_t i = 0; i < x.size(); i += 17)
                x[i] = -0.0f;
            // 3e38 is just under the float limit of about 3.4e38, so a small overshoot of the
            // filter is enough to overflow when the output is rounded.
            if (c.kind == signal::huge)
                for (size_t i = 0; i < x.size(); ++i)
                    x[i] = x[i] >= 0.0f ? 3.0e38f : -3.0e38f;
            // Puts the special value 45 samples before the end, or at the start of a shorter
            // signal, so that finite samples come first and the disturbance has time to go through
            // the cascade.
            const size_t late = x.size() - std::min<size_t>(x.size(), 45);
            if (c.kind == signal::infinite)
                x[late] = -std::numeric_limits<float>::infinity();
            if (c.kind == signal::notANumber)
                x[late] = std::numeric_limits<float>::quiet_NaN();
            std::vector<float> got = x, want = x;
            for (size_t i = 0; i < x.size(); ++i)
            {
                // The reference is widened once, stepped in double and rounded once, the same
                // sequence the float run has to reproduce.
                double v = x[i];
                iirStep(stepped, v, 0);
                want[i] = static_cast<float>(v);
            }
            int at = 0;
            for (int n : c.lengths)
            {
                // Input and output are the same buffer in both branches, so the run must have read
                // a sample before it writes over it.
                float* x = got.data() + at;
                if (c.lanedCoefficients)
                    iirRunFloats(lanes, run.sectionStorage, run.history[0], run.state[0].offset, x, x, n);
                else
                    iirRunStretch(run, x, n, 0);
                at += n;
            }
            size_t same = 0;
            // Counting up to the first difference names the failing position. Comparing the
            // vectors directly would also fail on NaN values that agree.
            while (same < x.size() && sameValue(got[same], want[same]))
                ++same;
            EXPECT_EQ(same, x.size()) << "the first value apart";
            for (int k = 0; k < 2 * sections; ++k)
                EXPECT_TRUE(sameValue(run.history[0][k], stepped.history[0][k])) << "history " << k;
            EXPECT_EQ(std::bit_cast<uint64_t>(run.state[0].offset), std::bit_cast<uint64_t>(stepped.state[0].offset));
            // Makes sure the huge case did overflow; otherwise it would pass without having
            // checked anything beyond the plain one.
            if (c.kind == signal::huge)
                EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](float v) { return std::isinf(v); }))
                    << "an output past the float's range";
            // An infinity turns into NaN once the recursion subtracts infinities from each other,
            // and the histories then hold it to the end of the signal.
            if (c.kind == signal::infinite || c.kind == signal::notANumber)
                EXPECT_TRUE(std::isnan(got.back())) << "the NaN reaches the end";
        }
    });
}

// The oversampling wrapper's two passes from and to floats give the values of the per-sample
// form on the wrapper's stream of doubles (the input doubled in float and zero-stuffed, the
// values cast to float; then those widened again and every odd value kept), bit for bit (NaN for
// NaN), and leave its histories and offset: over stretches of every length up to 40 and about
// the four-lane run's turns with the state carried between them, for the three sections the
// lanes take (their coefficients also laid out in lanes beforehand) and for others, on signals
// with -0 and a float that doubled in float overflows, values whose outputs overflow the float,
// infinity and NaN, and with the last section's history infinite from the start (the sections
// before it keep their finite values). In the AVX2 copies as well where the processor has them.
TEST(iirCascade, TheWrapperPassesGiveTheValuesOfTheDoubleStretch)
{
    enum class signal
    {
        // The last kind starts with a finite input and an infinite value in the state, so the
        // trouble begins in the last section and not at the input.
        plain,
        huge,
        infinite,
        notANumber,
        infiniteLastHistory
    };
    struct passCase
    {
        int order;
        signal kind;
        std::vector<int> lengths;
        int historyStride = 1;            // 2: one lane of laned histories, the other lane's left as it was
        bool lanedCoefficients = false;   // the three sections' coefficients laid out in lanes first
    };
    std::vector<int> upTo40;
    for (int n = 1; n <= 40; ++n)
        upTo40.push_back(n);
    // Mixes an empty stretch, very short ones and the neighbours of longer round lengths, all on
    // one continuing state.
    const std::vector<int> turns = { 0, 1, 2, 3, 5, 8, 9, 10, 11, 17, 31, 64, 200, 255, 256, 7, 128, 6, 4 };
    const std::vector<passCase> cases = {
        { 6, signal::plain, turns },
        { 2, signal::plain, turns },
        { 4, signal::plain, turns },
        { 8, signal::plain, turns },
        { 6, signal::plain, upTo40 },
        { 6, signal::huge, turns },
        { 6, signal::infinite, turns },
        { 6, signal::notANumber, turns },
        { 6, signal::notANumber, upTo40 },
        { 4, signal::plain, upTo40 },
        { 6, signal::plain, upTo40, 2 },
        { 6, signal::notANumber, turns, 2 },
        { 6, signal::huge, turns, 2 },
        { 8, signal::plain, turns, 2 },
        { 2, signal::plain, turns, 2 },
        { 6, signal::plain, upTo40, 2, true },
        { 6, signal::plain, turns, 2, true },
        { 6, signal::notANumber, turns, 2, true },
        { 6, signal::huge, turns, 2, true },
        { 6, signal::infinite, upTo40, 2, true },
        { 6, signal::infiniteLastHistory, turns },
        { 4, signal::infiniteLastHistory, upTo40, 2 },
        { 6, signal::infiniteLastHistory, turns, 2, true },
        { 6, signal::infiniteLastHistory, upTo40, 2, true },
    };
    const auto sameValue = [](double a, double b) {
        return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
    };
    forEachAvx2Copy([&](bool) {
        for (const passCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "order " << c.order << " signal " << static_cast<int>(c.kind)
                                            << " first length " << c.lengths.front() << " stride " << c.historyStride
                                            << (c.lanedCoefficients ? " laned" : ""));
            // The up and down pass each have a twin, stepped sample by sample, that supplies the
            // expected values.
            iirCascadeFilter<1, ellipticPrototype, 16> up, upRef, down, downRef;
            for (auto* f : { &up, &upRef, &down, &downRef })
                ellipticLowPassSetup(*f, c.order, 96000.0, 20000.0, 0.05, 0.0);
            const int sections = up.cascade.numSections;
            // A stride of 1 uses lane 0 and a stride of 2 uses lane 1, so in the laned case the
            // histories start at an odd place in the array.
            const int stride = c.historyStride, lane = stride - 1;
            iirThreeLanes upLanes, downLanes;
            if (c.lanedCoefficients)
            {
                // The laned forms take neither a section count nor a stride, so the case has to
                // have three sections and laned histories.
                ASSERT_TRUE(sections == 3 && stride == 2);
                iirLayThreeLanes(up.sectionStorage, upLanes);
                iirLayThreeLanes(down.sectionStorage, downLanes);
            }
            // The lane in use is set to 0 and the other keeps 7.0, a value to recognise later if
            // the run wrote where it should not. With stride 2, history 3 lies at index 3 * 2 + 1
            // = 7.
            std::vector<double> upH(2 * (size_t) (sections * stride), 7.0), downH = upH;
            for (int k = 0; k < 2 * sections; ++k)
                upH[(size_t) (k * stride + lane)] = downH[(size_t) (k * stride + lane)] = 0.0;
            // Index of the first history value of the last section, 4 for three sections.
            const int lastH0 = 2 * (sections - 1);
            if (c.kind == signal::infiniteLastHistory)
            {
                const double inf = std::numeric_limits<double>::infinity();
                upH[(size_t) (lastH0 * stride + lane)] = downH[(size_t) (lastH0 * stride + lane)] = inf;
                // The twins need the same infinity in their own histories, which are stored
                // without a stride.
                upRef.history[0][lastH0] = downRef.history[0][lastH0] = inf;
            }
            int total = 0;
            for (int n : c.lengths)
                total += n;
            std::vector<float> in((size_t) total);
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = 0.8f * static_cast<float>(std::sin(0.21 * static_cast<double>(i)));
            for (size_t i = 0; i < in.size(); i += 19)
                in[i] = -0.0f;
            const size_t late = in.size() - std::min<size_t>(in.size(), 20);
            // The plain signal meets an infinity as well, near its end: 3e38 doubled is past the
            // float limit. Had the pass doubled in double, the value would have stayed finite.
            if (c.kind == signal::plain && total > 0)
                in[late] = 3.0e38f;   // doubled in float: infinity
            if (c.kind == signal::huge)
                for (float& v : in)
                    v = v >= 0.0f ? 1.7e38f : -1.7e38f;   // doubled, still finite
            if (c.kind == signal::infinite)
                in[late] = -std::numeric_limits<float>::infinity();
            if (c.kind == signal::notANumber)
                in[late] = std::numeric_limits<float>::quiet_NaN();
            std::vector<float> stuffed(2 * in.size()), stuffedRef(2 * in.size()), downIn(2 * in.size());
            std::vector<float> odd(in.size()), oddRef(in.size());
            int at = 0;
            for (int n : c.lengths)
            {
                const auto from = static_cast<size_t>(at);
                if (c.lanedCoefficients)
                    iirRunStuffedToFloats(upLanes, upH.data() + lane, up.state[0].offset, in.data() + from,
                                          stuffed.data() + 2 * from, n);
                else
                    iirRunStuffedToFloats(up.sectionStorage, sections, upH.data() + lane, up.state[0].offset,
                                          in.data() + from, stuffed.data() + 2 * from, n, stride);
                // the down pass on the up pass's values (on their signs near the float's limit
                // for the huge signal, whose outputs overflow; on the finite input for the
                // infinite history, whose up pass's values are not)
                for (size_t j = 2 * from; j < 2 * (from + (size_t) n); ++j)
                    downIn[j] = c.kind == signal::huge                  ? stuffed[j] >= 0.0f ? 3.3e38f : -3.3e38f
                                : c.kind == signal::infiniteLastHistory ? in[j / 2]
                                                                        : stuffed[j];
                // The down pass reads two values for each one it writes, hence the doubled
                // positions in its input.
                if (c.lanedCoefficients)
                    iirRunOddToFloats(downLanes, downH.data() + lane, down.state[0].offset, downIn.data() + 2 * from,
                                      odd.data() + from, n);
                else
                    iirRunOddToFloats(down.sectionStorage, sections, downH.data() + lane, down.state[0].offset,
                                      downIn.data() + 2 * from, odd.data() + from, n, stride);
                at += n;
            }
            for (size_t i = 0; i < in.size(); ++i)
                for (size_t j = 0; j < 2; ++j)
                {
                    // Doubled in float and only then widened, so that an overflow becomes the same
                    // infinity as in the pass. The second value of each pair is the stuffed zero.
                    double v = j == 0 ? static_cast<double>(2.0f * in[i]) : 0.0;
                    iirStep(upRef, v, 0);
                    stuffedRef[2 * i + j] = static_cast<float>(v);
                    double w = downIn[2 * i + j];
                    iirStep(downRef, w, 0);
                    // The even value is dropped from the output, but it has been stepped through
                    // the filter, since its effect on the histories is needed for the odd one.
                    if (j == 1)
                        oddRef[i] = static_cast<float>(w);
                }
            const auto firstApart = [&](const std::vector<float>& a, const std::vector<float>& b) {
                size_t same = 0;
                while (same < a.size() && sameValue(a[same], b[same]))
                    ++same;
                return same;
            };
            EXPECT_EQ(firstApart(stuffed, stuffedRef), stuffed.size()) << "the first stuffed value apart";
            EXPECT_EQ(firstApart(odd, oddRef), odd.size()) << "the first odd value apart";
            if (c.kind == signal::huge)
                EXPECT_TRUE(std::any_of(odd.begin(), odd.end(), [](float v) { return std::isinf(v); }))
                    << "an output past the float's range";
            // Outside the huge signal each kind has put an infinity or a NaN into the down filter
            // by the end, so a finite last value would mean it had been lost.
            if (c.kind != signal::huge && total > 0)
                EXPECT_FALSE(std::isfinite(odd.back())) << "the overflow reaches the end";
            for (int k = 0; k < 2 * sections; ++k)
            {
                const auto slot = (size_t) (k * stride + lane);
                EXPECT_TRUE(sameValue(upH[slot], upRef.history[0][k])) << "up history " << k;
                EXPECT_TRUE(sameValue(downH[slot], downRef.history[0][k])) << "down history " << k;
                // The neighbouring lane must still hold 7.0 throughout: a vector store that
                // covered both lanes would damage the state of another stream.
                if (stride == 2)
                    EXPECT_TRUE(upH[slot - 1] == 7.0 && downH[slot - 1] == 7.0) << "the other lane's history " << k;
                // With finite input the sections ahead of the infinite one cannot be reached by
                // it. A NaN here would mean that values had crossed between lanes.
                if (c.kind == signal::infiniteLastHistory && k < lastH0)
                    EXPECT_TRUE(std::isfinite(upH[slot]) && std::isfinite(downH[slot]))
                        << "a section before the infinite one " << k;
            }
            EXPECT_EQ(std::bit_cast<uint64_t>(up.state[0].offset), std::bit_cast<uint64_t>(upRef.state[0].offset));
            EXPECT_EQ(std::bit_cast<uint64_t>(down.state[0].offset), std::bit_cast<uint64_t>(downRef.state[0].offset));
        }
    });
}

// The doubling and halving runs give the values of doubling the stream into a buffer and
// filtering it there, and of filtering a buffer in place and halving it: over blocks about the
// two-sample turns (with the state carried between them), in both copies, for the two-section
// cascade they run and for others that take the plain path; bit for bit, through an infinite
// input and the values it leaves not a number in the blocks after it.
TEST(iirCascade, DoubledAndHalvedRunsGiveTheValuesOfTheBufferedOnes)
{
    // Turns the samples into integers so that vectors with NaN in them can be compared. Unlike the
    // comparison in the tests above, this one also requires equal NaN payloads.
    const auto bitsOf = [](const std::vector<float>& v) {
        std::vector<uint32_t> bits;
        for (const float x : v)
            bits.push_back(std::bit_cast<uint32_t>(x));
        return bits;
    };
    // The blocks before that one add up to 806 samples, so sample 813 is the eighth in it, and the
    // block of 20 that follows runs on the state left behind.
    const int infiniteAt = 813;   // in the block of 37 after the others
    forEachAvxCopy([&](bool avx) {
        // Orders 4 and 3 both make two sections, the second of them with a single pole at the end;
        // order 6 makes three.
        for (int order : { 4, 3, 6 })
        {
            SCOPED_TRACE(std::string(avx ? "AVX copy, order " : "plain copy, order ") + std::to_string(order));
            iirCascadeFilter<1, ellipticPrototype, 8> up, down, upWant, downWant;
            for (auto* f : { &up, &down, &upWant, &downWant })
                ellipticLowPassSetup(*f, order, 1.0, 0.25, 0.25, -0.8);
            int at = 0;
            for (int n : { 1, 2, 3, 4, 5, 63, 64, 65, 1, 128, 129, 2, 256, 8, 9, 10, 11, 12, 16, 17, 37, 20 })
            {
                std::vector<float> in(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i)
                    in[static_cast<size_t>(i)] = at + i == infiniteAt ? std::numeric_limits<float>::infinity()
                                                                      : static_cast<float>(std::sin(0.21 * (at + i)))
                                                                            + ((at + i) % 41 == 3 ? 1.0f : 0.0f);
                std::vector<float> doubled(2 * static_cast<size_t>(n)), want(2 * static_cast<size_t>(n));
                // Doubling repeats each sample: 1, 2 becomes 1, 1, 2, 2. The wrapper passes above
                // put a zero in the second place instead.
                for (int i = 0; i < n; ++i)
                    want[2 * static_cast<size_t>(i)] = want[2 * static_cast<size_t>(i) + 1] =
                        in[static_cast<size_t>(i)];
                // The reference filters the doubled stream at the doubled length, in place, with a
                // filter of its own that has seen the same earlier blocks.
                upWant.processBlock(2 * n, want.data());
                up.processDoubled(n, in.data(), doubled.data());
                ASSERT_EQ(bitsOf(doubled), bitsOf(want)) << "doubled, block at " << at;
                // the doubled stream, moved as the circuits between would, comes back halved
                for (float& v : want)
                    v = std::tanh(3.0f * v);
                // The copy has to be taken before the next line, which filters want in place.
                std::vector<float> x = want, halved(static_cast<size_t>(n)), halvedWant(static_cast<size_t>(n));
                downWant.processBlock(2 * n, want.data());
                // Halving takes the mean of the two filtered values in float. Both the order of
                // the sum and the precision count for a comparison of bits.
                for (int i = 0; i < n; ++i)
                    halvedWant[static_cast<size_t>(i)] =
                        (want[2 * static_cast<size_t>(i)] + want[2 * static_cast<size_t>(i) + 1]) * 0.5f;
                down.processHalved(n, x.data(), halved.data());
                ASSERT_EQ(bitsOf(halved), bitsOf(halvedWant)) << "halved, block at " << at;
                at += n;
            }
            // Confirms that the infinity was reached and left NaN in both filters; without it the
            // blocks after it would be ordinary ones.
            EXPECT_TRUE(std::isnan(up.history[0][0]) && std::isnan(down.history[0][0])) << "the infinite input went by";
            for (int k = 0; k < 2 * up.cascade.numSections; ++k)
            {
                EXPECT_EQ(std::bit_cast<uint64_t>(up.history[0][k]), std::bit_cast<uint64_t>(upWant.history[0][k]))
                    << "history " << k;
                EXPECT_EQ(std::bit_cast<uint64_t>(down.history[0][k]), std::bit_cast<uint64_t>(downWant.history[0][k]))
                    << "history " << k;
            }
            EXPECT_EQ(up.state[0].offset, upWant.state[0].offset);
            EXPECT_EQ(down.state[0].offset, downWant.state[0].offset);
        }
    });
}

// The offset flips its sign with each sample, which makes it a tone at half the rate. What reaches
// the output is therefore the filter's gain at that frequency.
TEST(iirCascade, DenormalOffsetReachesTheOutputAtTheNyquistGain)
{
    // Low-pass (zeros at -1) cancels the alternating offset; a high-pass passes it
    // at its normalisation gain.
    iirCascadeFilter<1, chebyshevIPrototype, 4> lp, hp;
    chebyshevLowPassSetup(lp, 4, 48000.0, 600.0, 0.25);
    chebyshevHighPassSetup(hp, 4, 48000.0, 30.0, 0.25);
    std::vector<float> a(20000, 0.0f), b(20000, 0.0f);
    // Silence for 20000 samples lets the start-up response die away, leaving the offset as the
    // sole source of output.
    lp.processBlock(20000, a.data());
    hp.processBlock(20000, b.data());
    EXPECT_LT(std::abs(a.back()), 1e-13f);
    // Order 4 is even, so half the rate lies in a ripple trough of the high-pass: 1e-8 * 0.972,
    // about 9.7e-9.
    const double expected = 1e-8 * std::pow(10.0, -0.25 / 20.0);
    EXPECT_NEAR(std::abs(b.back()), expected, 1e-3 * expected);
    // A negative product means that consecutive outputs have opposite signs, as expected of a tone
    // at half the rate.
    EXPECT_LT(b.back() * b[b.size() - 2], 0.0f);

    // Clearing puts the offset back to +1e-8 as well as the histories to 0, so that the next run
    // starts like a new filter.
    lp.clearState();
    EXPECT_EQ(lp.state[0].offset, 1e-8);
    EXPECT_EQ(lp.history[0][0], 0.0);
}

// The comparison is near and not exact because the offset of 1e-8 is added even without a design.
// Channel 1 is run on its own here.
TEST(iirCascade, UndesignedFilterPassesItsInput)
{
    iirCascadeFilter<2> f;
    float x[4] = { 0.5f, -1.0f, 0.25f, 0.0f };
    f.processBlock(4, x, 1);
    EXPECT_NEAR(x[0], 0.5f, 1e-7f);
    EXPECT_NEAR(x[1], -1.0f, 1e-7f);
    EXPECT_NEAR(x[3], 0.0f, 1e-7f);
}

// The filter holds pointers into its own arrays. A copy that took the pointers over unchanged
// would keep reading the source, and would change or dangle along with it.
TEST(iirCascade, CopiesOwnTheirStorage)
{
    iirCascadeFilter<1> a;
    ellipticLowPassSetup(a, 6, 48000.0, 5000.0, 0.05, 0.0);
    iirCascadeFilter<1> b = a;
    EXPECT_EQ(b.cascade.sections, b.sectionStorage);
    EXPECT_EQ(b.prototype.pairs, b.analogPairs);
    // Redesigns the source with another order and cutoff; the copy must keep its three sections.
    ellipticLowPassSetup(a, 4, 48000.0, 1000.0, 0.5, 0.0);
    EXPECT_EQ(b.cascade.numSections, 3);
    // 1000 Hz is well inside the copy's 5000 Hz pass band, where 0.05 dB of ripple stays above
    // 0.994. At the source's new cutoff of 1000 Hz the gain would be about 0.944.
    EXPECT_NEAR(digitalMagnitude(b, 1000.0, 48000.0), 1.0, 0.01);
}
}   // namespace
