/*
 * Checks the coefficient sets that genfilter designs and the samples it produces from them. Most
 * tests fill the filter's public fields or call a setter, let design() run, and read the
 * coefficients back. The biquad (nb0, nb1, nb2, na1, na2) is compared with analog prototypes
 * evaluated independently here, and the first-order set (fb0, fb1, p) mostly through its gains at
 * zero frequency and at half the rate. The remaining tests cover inputs that design() ignores or
 * clamps, separation of the channels, and the decay of impulse tails down to exact zero. Fields
 * keep their values between designs, so several tests redesign one object on purpose.
 */
#include "common/circuits/dsp/genfilter.h"
#include <gtest/gtest.h>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <type_traits>

namespace
{
using cd = std::complex<double>;
constexpr double fs = 48000.0;
constexpr double pi = std::numbers::pi;

// Evaluates the biquad on the unit circle at z^-1 = e^(-j 2 pi hz / fs). The denominator starts at
// 1 because the coefficients are stored already divided by the leading one, and na1 and na2 enter
// with a plus sign. At 0 Hz this reduces to (nb0 + nb1 + nb2) / (1 + na1 + na2).
template <typename T>
double biquadMagnitude(const genfilter<T>& f, double hz)
{
    const cd z1 = std::polar(1.0, -2.0 * pi * hz / fs);
    const cd z2 = z1 * z1;
    const cd num = static_cast<double>(f.nb0) + static_cast<double>(f.nb1) * z1 + static_cast<double>(f.nb2) * z2;
    const cd den = 1.0 + static_cast<double>(f.na1) * z1 + static_cast<double>(f.na2) * z2;
    return std::abs(num / den);
}

// The same evaluation for the first-order set. Here p is the pole itself, so it enters the
// denominator with a minus sign, the opposite of the biquad's convention.
template <typename T>
double firstOrderMagnitude(const genfilter<T>& f, double hz)
{
    const cd z1 = std::polar(1.0, -2.0 * pi * hz / fs);
    return std::abs((static_cast<double>(f.fb0) + static_cast<double>(f.fb1) * z1)
                    / (1.0 - static_cast<double>(f.p) * z1));
}

// The analog prototypes behind the cookbook rows, evaluated at the bilinear image
// of `hz` (prewarped so that f0 maps onto f0).
double cookbookMagnitude(const std::string& type, double f0, double gainDb, double q, double hz)
{
    // A is the square root of the linear gain, hence 40 and not 20: +12 dB gives A of about 1.995,
    // and the peak or shelf reaches A * A, about 3.98.
    const double A = std::pow(10.0, gainDb / 40.0);
    // Normalised analog frequency: exactly 1 at hz = f0 and growing without bound towards half the
    // rate. Callers must keep hz below fs / 2, past which the tangent changes sign.
    const double omega = std::tan(pi * hz / fs) / std::tan(pi * f0 / fs);
    const cd s(0.0, omega);
    const cd s2 = s * s;
    // Turns a shelf slope into a Q that depends on the gain. A slope of 1 gives 1 / sqrt(2) at any
    // gain, because the first term vanishes.
    auto slopeQ = [&](double slope) { return 1.0 / std::sqrt((A + 1.0 / A) * (1.0 / slope - 1.0) + 2.0); };
    cd h;
    if (type == "eq")
        h = (s2 + s * (A / q) + 1.0) / (s2 + s / (A * q) + 1.0);
    else if (type == "lp" || type == "lpm")
        h = 1.0 / (s2 + s / q + 1.0);
    else if (type == "hp" || type == "hpm")
        h = s2 / (s2 + s / q + 1.0);
    else if (type == "n")
        h = (s2 + 1.0) / (s2 + s / q + 1.0);
    else if (type == "bp")
        h = (s / q) / (s2 + s / q + 1.0);
    else if (type == "ls" || type == "lsm")
    {
        // Of the four shelf rows only "ls" reads q as a Q. "lsm", "hs" and "hsm" read the same
        // number as a slope.
        const double qq = type == "ls" ? q : slopeQ(q);
        const double k = std::sqrt(A) / qq;
        // At s = 0 this is A * A, the shelf gain, and for large s it tends to 1. The high shelf
        // below mirrors it: 1 at s = 0 and A * A far above.
        h = A * (s2 + k * s + A) / (A * s2 + k * s + 1.0);
    }
    else if (type == "hs" || type == "hsm")
    {
        const double k = std::sqrt(A) / slopeQ(q);
        h = A * (A * s2 + k * s + 1.0) / (s2 + k * s + A);
    }
    else
        h = 1.0;
    // A row name that matches no branch has left h at 1, so it is compared with a flat response
    // and does not fail by itself.
    return std::abs(h);
}

// One design and the prototype to hold it against. The two names are separate so that a long type
// name can be checked with the branch of its short one.
struct designCase
{
    const char* name;          // as written into `type`
    const char* cookbookRow;   // short name of the row
    // q is a Q or a shelf slope depending on the row. gainDb is 0 for the types whose prototype
    // has no gain term.
    double f0, gainDb, q;
};

// Each type appears under its short and its long name with different settings, so both spellings
// are designed and checked on their own numbers.
const designCase designCases[] = {
    { "eq", "eq", 1000.0, 9.0, 1.4 },    { "Equalizer", "eq", 250.0, -12.0, 0.5 },
    { "ls", "ls", 200.0, 6.0, 0.7 },     { "Low Shelf", "ls", 2000.0, -9.0, 1.2 },
    { "hs", "hs", 4000.0, 6.0, 1.0 },    { "High Shelf", "hs", 1500.0, -10.0, 0.6 },
    { "lp", "lp", 1000.0, 0.0, 0.707 },  { "Low Pass", "lp", 8000.0, 0.0, 2.0 },
    { "hp", "hp", 120.0, 0.0, 0.5 },     { "High Pass", "hp", 3000.0, 0.0, 1.0 },
    { "n", "n", 1000.0, 0.0, 4.0 },      { "Notch", "n", 60.0, 0.0, 10.0 },
    { "bp", "bp", 700.0, 0.0, 2.0 },     { "Band Pass", "bp", 5000.0, 0.0, 0.8 },
    { "lsm", "lsm", 300.0, 8.0, 0.9 },   { "Low Shelf v2", "lsm", 1000.0, -6.0, 0.5 },
    { "hsm", "hsm", 2500.0, 12.0, 1.0 }, { "High Shelf v2", "hsm", 6000.0, -4.0, 0.4 },
    { "lpm", "lpm", 1200.0, 0.0, 0.6 },  { "Low Pass v2", "lpm", 400.0, 0.0, 3.0 },
    { "hpm", "hpm", 80.0, 0.0, 0.7 },    { "High Pass v2", "hpm", 10000.0, 0.0, 0.5 },
};

// Writes the fields first and calls design() last, since the coefficients are worked out from the
// fields at that call. outputGainDb is not written, so a filter passed in keeps the one it has,
// and the prototype comparison relies on that being neutral.
template <typename T>
void designFrom(genfilter<T>& f, const designCase& c)
{
    f.sampleRate = fs;
    f.type = c.name;
    f.frequency = c.f0;
    f.gainDb = c.gainDb;
    f.q = c.q;
    f.design();
}

// Compares the digital response with the prototype at points from a tenth of f0 to four times f0,
// where the skirts, the peak or notch, and the far side of a shelf all show up.
TEST(genfilter, EveryTypeMatchesItsCookbookPrototype)
{
    for (const designCase& c : designCases)
    {
        SCOPED_TRACE(c.name);
        genfilter<double> f;
        designFrom(f, c);
        // Stops here if the name was not accepted: an undesigned filter passes its input through,
        // and each comparison below would then only add noise.
        ASSERT_TRUE(f.designed);
        for (double ratio : { 0.1, 0.5, 0.9, 1.0, 1.1, 2.0, 4.0 })
        {
            const double hz = c.f0 * ratio;
            // Skips points at or beyond half the rate, where the prewarped frequency has no
            // meaning. For the 8000 Hz low-pass a ratio of 4 would be 32000 Hz, above the limit of
            // 24000 Hz.
            if (hz >= fs / 2.0)
                continue;
            const double expected = cookbookMagnitude(c.cookbookRow, c.f0, c.gainDb, c.q, hz);
            // The 1 in the tolerance keeps an absolute floor of 1e-9. At the centre of a notch the
            // expected value is about 0, and a purely relative tolerance would demand an exact
            // match there.
            EXPECT_NEAR(biquadMagnitude(f, hz), expected, 1e-9 * (1.0 + expected)) << hz << " Hz";
        }
    }
}

// Exact equality on nb0, na1 and na2 requires the float filter to hold the double design rounded
// once. Working the design out in single precision would miss by a few last digits.
TEST(genfilter, FloatVariantStoresTheSameDesignInSinglePrecision)
{
    for (const designCase& c : designCases)
    {
        SCOPED_TRACE(c.name);
        genfilter<float> f;
        genfilter<double> d;
        f.sampleRate = d.sampleRate = fs;
        f.type = d.type = c.name;
        f.frequency = d.frequency = c.f0;
        f.gainDb = d.gainDb = c.gainDb;
        f.q = d.q = c.q;
        f.design();
        d.design();
        EXPECT_EQ(f.nb0, static_cast<float>(d.nb0));
        EXPECT_EQ(f.na1, static_cast<float>(d.na1));
        EXPECT_EQ(f.na2, static_cast<float>(d.na2));
        // The first-order values are held to a tolerance only, so they may differ from the rounded
        // double ones.
        EXPECT_NEAR(f.p, d.p, 1e-6);
        EXPECT_NEAR(f.fb0, d.fb0, 1e-5 * (1.0 + std::abs(d.fb0)));
    }
}

TEST(genfilter, CookbookLandmarksAndTheDecibelLaws)
{
    // Shelf and peaking gains follow 10^(dB/40) per A: +12 dB is 10^(12/20) at the peak.
    genfilter<double> eq;
    eq.setEqualizer(fs, 1000.0, 12.0, 1.0);
    EXPECT_NEAR(biquadMagnitude(eq, 1000.0), std::pow(10.0, 12.0 / 20.0), 1e-9);
    // A peaking filter leaves zero frequency alone whatever its gain: at s = 0 both sides of the
    // fraction are 1.
    EXPECT_NEAR(biquadMagnitude(eq, 0.0), 1.0, 1e-12);

    genfilter<double> ls;
    ls.setLowShelf(fs, 200.0, -6.0, 0.7);
    // 0.01 Hz stands far enough below the 200 Hz corner to read the shelf's plateau; -6 dB is a
    // factor of about 0.501.
    EXPECT_NEAR(biquadMagnitude(ls, 0.01), std::pow(10.0, -6.0 / 20.0), 1e-6);

    genfilter<double> lp;
    lp.setLowPass(fs, 1000.0, 2.0);
    EXPECT_NEAR(biquadMagnitude(lp, 1000.0), 2.0, 1e-9);   // |H(f0)| = Q
    EXPECT_NEAR(biquadMagnitude(lp, 0.0), 1.0, 1e-12);

    // The output gain uses the program's law gain = exp(dB / 8.656).
    for (double db : { -17.312, -3.0, 8.656, 20.0 })
    {
        genfilter<double> g;
        g.sampleRate = fs;
        g.type = "lp";
        g.frequency = 1000.0;
        g.q = 0.7;
        // Under this law 8.656 dB is a factor of e, about 2.718, and -17.312 dB is e^-2, about
        // 0.135. A low-pass has gain 1 at 0 Hz, so the value measured there is the output gain
        // alone.
        g.outputGainDb = db;
        g.design();
        EXPECT_NEAR(biquadMagnitude(g, 0.0), std::exp(db / 8.656), 1e-9 * std::exp(db / 8.656)) << db;
        // The factor is the reciprocal of 8.656. At 20 dB the gain is about 10.08, where
        // neighbouring doubles lie about 1.8e-15 apart, so this tolerance admits the identical
        // value and nothing beside it.
        EXPECT_NEAR(g.outputGain, std::exp(db * 0.1155268022181146), 1e-15);
    }
}

// Shows which side of the limit each value falls on. An output gain of -998 dB still goes through
// the exponential and leaves a tiny positive nb0, while -999 dB gives numerator coefficients of
// exactly 0.
TEST(genfilter, OutputGainAtOrBelowMinus998IsSilence)
{
    genfilter<double> ref, at998, at999;
    // The three filters differ in output gain only, so the ratio of two nb0 values is the ratio of
    // the gains.
    for (auto* f : { &ref, &at998, &at999 })
    {
        f->sampleRate = fs;
        f->type = "eq";
        f->frequency = 500.0;
        f->gainDb = 3.0;
        f->q = 1.0;
    }
    at998.outputGainDb = -998.0;
    at999.outputGainDb = -999.0;
    ref.design();
    at998.design();
    at999.design();
    EXPECT_EQ(at999.nb0, 0.0);
    EXPECT_EQ(at999.nb1, 0.0);
    EXPECT_EQ(at999.nb2, 0.0);
    EXPECT_EQ(at999.processSample(1.0, 0), 0.0);
    EXPECT_GT(at998.nb0, 0.0);
    // The expected ratio is about 8.5e-51, which is why the tolerance has to be as small as 1e-60
    // to check anything.
    EXPECT_NEAR(at998.nb0 / ref.nb0, std::exp(-998.0 / 8.656), 1e-60);
}

// Reads the first-order shelf and pass gains straight from the coefficients. The gain follows
// exp(dB / 8.656), not the 10^(dB / 20) of the biquad.
TEST(genfilter, FirstOrderSetsReachTheirShelfGains)
{
    struct row
    {
        const char* type;
        double gainDb, outDb;
        double dcGain, nyquistGain;   // expected; NaN = not checked
        double tolerance;
    };
    const double n = std::numeric_limits<double>::quiet_NaN();
    // 12 / 8.656 is about 1.386, so g12 is about 4.0. og, for 3 dB of output gain, is about 1.414
    // and multiplies the whole response, not just the shelf.
    const double g12 = std::exp(12.0 / 8.656);
    const double og = std::exp(3.0 / 8.656);
    const row rows[] = {
        { "ls", 12.0, 0.0, g12, 1.0, 0.02 },      { "ls", -12.0, 0.0, 1.0 / g12, 1.0, 0.02 },
        { "lsm", 12.0, 3.0, og * g12, og, 0.02 }, { "hs", 12.0, 0.0, 1.0, n, 0.0 },
        { "hsm", -12.0, 3.0, og, n, 0.0 },        { "lp", 0.0, 3.0, og, n, 0.0 },
        { "hp", 0.0, 3.0, 0.0, og, 0.0 },
    };
    for (const row& r : rows)
    {
        SCOPED_TRACE(std::string(r.type) + " " + std::to_string(r.gainDb));
        genfilter<double> f;
        f.sampleRate = fs;
        f.type = r.type;
        // A corner of 100 Hz lies far below half the rate, so a low shelf is back near its flat
        // side at the top of the band; the 2% tolerance covers what remains.
        f.frequency = 100.0;
        f.gainDb = r.gainDb;
        f.q = 0.7;
        f.outputGainDb = r.outDb;
        f.design();
        // At 0 Hz z^-1 is 1, and at half the rate it is -1, which flips the sign of the fb1 and p
        // terms. That gives both band ends without any trigonometry.
        const double dc = (f.fb0 + f.fb1) / (1.0 - f.p);
        const double nyq = (f.fb0 - f.fb1) / (1.0 + f.p);
        EXPECT_NEAR(dc, r.dcGain, 1e-9 * (1.0 + r.dcGain));
        // The guard is needed because a comparison against NaN fails whatever the measured value
        // is.
        if (! std::isnan(r.nyquistGain))
        {
            EXPECT_NEAR(nyq, r.nyquistGain, r.tolerance * r.nyquistGain + 1e-12);
        }
    }

    // High shelf: well above its corners it reaches og g.
    genfilter<double> hs;
    hs.sampleRate = fs;
    hs.type = "hs";
    hs.frequency = 100.0;
    hs.gainDb = 12.0;
    hs.design();
    // Measured at a hundred times the corner frequency and allowed 5%, since the response
    // approaches the plateau gradually.
    EXPECT_NEAR(firstOrderMagnitude(hs, 10000.0), g12, 0.05 * g12);

    // Pass types keep the pass-through set.
    genfilter<double> eq;
    // A peaking equalizer has no first-order form, so its set stays at p = 0, fb0 = 1, fb1 = 0,
    // which returns the input.
    eq.setEqualizer(fs, 100.0, 6.0, 1.0);
    EXPECT_EQ(eq.p, 0.0);
    EXPECT_EQ(eq.fb0, 1.0);
    EXPECT_EQ(eq.fb1, 0.0);
}

// Four spellings, including the v2 names, must lead to bit-identical coefficients in both sets.
TEST(genfilter, LongAndShortNamesAreTheSameRow)
{
    auto make = [](const char* name) {
        genfilter<float> f;
        f.sampleRate = fs;
        f.frequency = 900.0;
        f.q = 1.3;
        f.type = name;
        f.design();
        return f;
    };
    const genfilter<float> a = make("Low Pass"), b = make("lp"), c = make("Low Pass v2"), d = make("lpm");
    for (const genfilter<float>* f : { &b, &c, &d })
    {
        EXPECT_EQ(f->nb0, a.nb0);
        EXPECT_EQ(f->nb1, a.nb1);
        EXPECT_EQ(f->na1, a.na1);
        EXPECT_EQ(f->na2, a.na2);
        EXPECT_EQ(f->p, a.p);
        EXPECT_EQ(f->fb0, a.fb0);
        EXPECT_EQ(f->fb1, a.fb1);
    }
    // lookupType() turns a long name into its short one, is case-sensitive, and answers an unknown
    // name with a message, not with an empty string. A name it knows need not be one that design()
    // can build: "hsm3" is left undesigned further down.
    EXPECT_EQ(genfilter<float>::lookupType("High Shelf v3"), "hsm3");
    EXPECT_EQ(genfilter<float>::lookupType("None"), "none");
    EXPECT_EQ(genfilter<float>::lookupType("low pass"), "Unknown filter type \"low pass\"");
}

// An unrecognised type leaves the biquad of the last valid design in force, but the first-order
// set does not survive: it falls back to pass-through.
TEST(genfilter, UnknownNamesKeepThePreviousBiquad)
{
    genfilter<double> f;
    f.setHighPass(fs, 300.0, 0.7);
    const double nb0 = f.nb0, na1 = f.na1, b0 = f.b0;
    for (const char* name : { "low pass", "hsm3", "", "lowpass" })
    {
        SCOPED_TRACE(name);
        f.type = name;
        // Moving the frequency from 300 to 5000 Hz makes a wrongly accepted name visible, since a
        // real redesign would change nb0 and na1.
        f.frequency = 5000.0;
        f.design();
        EXPECT_EQ(f.nb0, nb0);
        EXPECT_EQ(f.na1, na1);
        EXPECT_EQ(f.b0, b0);
        // The first-order set is reset to pass-through.
        EXPECT_EQ(f.p, 0.0);
        EXPECT_EQ(f.fb0, 1.0);
    }
}

// Four ways to end up without a design: no call at all, an unknown type, a type that is recognised
// but not built, and no sample rate. Each must return the input exactly on both processing paths.
TEST(genfilter, UndesignedFiltersPassTheSignal)
{
    const double input[] = { 0.5, -0.25, 1.0, 0.0, 0.125 };
    genfilter<double> fresh;
    genfilter<double> unknownFirst;
    unknownFirst.sampleRate = fs;
    unknownFirst.type = "bogus";
    unknownFirst.design();
    genfilter<double> hsm3;
    hsm3.sampleRate = fs;
    hsm3.type = "hsm3";
    hsm3.design();
    genfilter<double> noRate;
    noRate.type = "lp";
    noRate.frequency = 100.0;
    noRate.design();   // sample rate -1: ignored
    for (genfilter<double>* f : { &fresh, &unknownFirst, &hsm3, &noRate })
    {
        EXPECT_FALSE(f->designed);
        for (double x : input)
        {
            EXPECT_EQ(f->processSample(x, 0), x);
            EXPECT_EQ(f->processFirstOrder(x, 1), x);
        }
    }

    genfilter<double> none;
    none.sampleRate = fs;
    none.type = "none";
    // The type "none" counts as designed, and still ignores the output gain: 12 dB would otherwise
    // multiply the samples by about 4.
    none.outputGainDb = 12.0;
    none.design();
    EXPECT_TRUE(none.designed);
    for (double x : input)
        EXPECT_EQ(none.processSample(x, 0), x);
}

// The two-channel step reads the pair-wide copies: they hold the normalised biquad
// after every design, through "none", an unknown name, a design without a rate, and
// before any design.
template <typename T>
void expectPairWideFollowsTheBiquad()
{
    genfilter<T> f;
    // The lambda holds f by reference, so each call compares the copies with the coefficients as
    // they are at that moment.
    auto check = [&f](const char* when) {
        SCOPED_TRACE(when);
        // The order fixes the first index of pairWide: 0 to 2 are the numerator and 3 and 4 the
        // denominator. The second index is the channel, and both sides must be equal.
        const T want[5] { f.nb0, f.nb1, f.nb2, f.na1, f.na2 };
        for (int k = 0; k < 5; ++k)
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_EQ(f.pairWide[k][ch], want[k]) << "coefficient " << k << " side " << ch;
    };
    check("undesigned");
    for (const auto& d : designCases)
    {
        designFrom(f, d);
        check(d.name);
    }
    // The order matters: "bogus" and "hsm3" come after a valid "eq", so the copies have to stay
    // with the coefficients that were kept.
    for (const char* name : { "none", "eq", "bogus", "hsm3" })
    {
        f.sampleRate = fs;
        f.type = name;
        f.gainDb = 5.0;
        f.design();
        check(name);
    }
    f.sampleRate = -1.0;
    f.type = "lp";
    f.design();
    check("no rate");
}

TEST(genfilter, PairWideCopiesFollowEveryDesign)
{
    expectPairWideFollowsTheBiquad<float>();
    expectPairWideFollowsTheBiquad<double>();
}

// With a negative rate design() returns the filter as it was, although type and frequency now
// describe a quite different filter.
TEST(genfilter, DesignWithoutSampleRateChangesNothing)
{
    genfilter<float> f;
    f.setEqualizer(fs, 1000.0, 6.0, 1.0);
    const float nb0 = f.nb0, na1 = f.na1;
    f.sampleRate = -1.0;
    f.frequency = 50.0;
    f.type = "hp";
    f.design();
    EXPECT_EQ(f.nb0, nb0);
    EXPECT_EQ(f.na1, na1);
}

// The biquad caps the shelf gain at 64 dB and keeps the frequency between 0.1 Hz and 0.49 times
// the rate. The first-order set uses the values as stored: at 80 dB it reaches exp(80 / 8.656), a
// factor of about 10300.
TEST(genfilter, RangesAreClampedForTheBiquadOnly)
{
    genfilter<double> at64, at80;
    at64.setLowShelf(fs, 100.0, 64.0, 0.7);
    at80.setLowShelf(fs, 100.0, 80.0, 0.7);
    EXPECT_EQ(at80.nb0, at64.nb0);
    EXPECT_EQ(at80.na1, at64.na1);
    EXPECT_NEAR((at80.fb0 + at80.fb1) / (1.0 - at80.p), std::exp(80.0 / 8.656), 1e-6 * std::exp(80.0 / 8.656));

    genfilter<double> zero, tenth;
    zero.setLowPass(fs, 0.0, 0.7);
    tenth.setLowPass(fs, 0.1, 0.7);
    EXPECT_EQ(zero.nb0, tenth.nb0);
    EXPECT_EQ(zero.na1, tenth.na1);

    // At or above half the rate the biquad is designed just below it, and stays stable.
    genfilter<double> nyq, above, ref;
    nyq.setLowPass(fs, fs / 2.0, 0.7);
    above.setLowPass(fs, 2e6, 0.7);
    // The upper limit is 0.49 * 48000 = 23520 Hz. At exactly half the rate the tangent of the
    // prewarping has its pole.
    ref.setLowPass(fs, 0.49 * fs, 0.7);
    for (const genfilter<double>* f : { &nyq, &above })
    {
        EXPECT_EQ(f->na1, ref.na1);
        EXPECT_EQ(f->na2, ref.na2);
        // These two conditions together are the stability triangle of a second-order denominator:
        // they hold exactly when both poles lie inside the unit circle.
        EXPECT_LT(std::abs(f->na2), 1.0);
        EXPECT_LT(std::abs(f->na1), 1.0 + f->na2);
    }
    // The first-order low-pass keeps the stored frequency.
    EXPECT_NE(above.p, ref.p);
}

TEST(genfilter, DegenerateShelfInputsStayFinite)
{
    genfilter<double> clampedQ;
    clampedQ.setHighShelf(fs, 3000.0, 6.0, 0.01);
    for (double badQ : { 0.0, -2.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE(badQ);
        genfilter<double> f;
        f.setHighShelf(fs, 3000.0, 6.0, badQ);
        ASSERT_TRUE(std::isfinite(f.nb0) && std::isfinite(f.nb1) && std::isfinite(f.na1) && std::isfinite(f.na2));
        // Written as a negation so that NaN takes this branch too: NaN > 100 is false. Only the
        // infinite slope, which is not limited to the low end, is left out.
        if (! (badQ > 100.0))
        {
            EXPECT_EQ(f.nb0, clampedQ.nb0);
            EXPECT_EQ(f.na2, clampedQ.na2);
        }
    }

    for (const char* type : { "ls", "lsm", "hs", "hsm" })
    {
        SCOPED_TRACE(type);
        genfilter<double> at0, at01;
        for (auto* f : { &at0, &at01 })
        {
            f->sampleRate = fs;
            f->type = type;
            f->gainDb = 6.0;
        }
        at0.frequency = 0.0;
        at01.frequency = 0.1;
        at0.design();
        at01.design();
        EXPECT_TRUE(std::isfinite(at0.fb0) && std::isfinite(at0.fb1) && std::isfinite(at0.p));
        EXPECT_EQ(at0.fb0, at01.fb0);
        EXPECT_EQ(at0.p, at01.p);
    }
}

// gainDb is left at its initial value here. With no gain A is 1, numerator and denominator of the
// biquad become equal, and the shelf cancels to 1 at each frequency.
TEST(genfilter, ZeroGainShelvesArePassThrough)
{
    for (const char* type : { "ls", "lsm", "hs", "hsm" })
    {
        SCOPED_TRACE(type);
        genfilter<double> f;
        f.sampleRate = fs;
        f.type = type;
        f.frequency = 700.0;
        f.q = 0.8;
        f.design();
        EXPECT_NEAR(f.nb0, 1.0, 1e-15);
        EXPECT_NEAR(f.nb1, f.na1, 1e-15);
        EXPECT_NEAR(f.nb2, f.na2, 1e-15);
        // c equals p: the numerator cancels the pole.
        EXPECT_NEAR(f.fb0, 1.0, 1e-12);
        EXPECT_NEAR(f.fb1, -f.p, 1e-12);
    }
}

// Runs both channels through one object, interleaved sample by sample, with channel 1 at half the
// level. If they shared a history, neither amplitude would come out as designed.
TEST(genfilter, ProcessingFollowsTheDesignedResponsePerChannel)
{
    genfilter<double> f;
    f.setEqualizer(fs, 2000.0, 9.0, 2.0);
    const double hz = 2000.0;
    // Amplitude by projection on the input frequency over whole periods (24 samples).
    cd acc0 = 0.0, acc1 = 0.0;
    // The first half second lets the transient die away. The measured 24000 samples are exactly
    // 1000 periods of 2000 Hz, so the projection picks up no leakage from a cut-off period.
    const int settle = 24000, count = 24000;
    for (int i = 0; i < settle + count; ++i)
    {
        const double x = std::sin(2.0 * pi * hz * i / fs);
        const double y0 = f.processSample(x, 0);
        const double y1 = f.processSample(0.5 * x, 1);
        if (i >= settle)
        {
            const cd e = std::polar(1.0, -2.0 * pi * hz * i / fs);
            acc0 += y0 * e;
            acc1 += y1 * e;
        }
    }
    // Summing a sine of amplitude a against the rotating phasor gives a * count / 2 in magnitude,
    // hence the factor 2 / count.
    EXPECT_NEAR(2.0 * std::abs(acc0) / count, biquadMagnitude(f, hz), 1e-9);
    EXPECT_NEAR(2.0 * std::abs(acc1) / count, 0.5 * biquadMagnitude(f, hz), 1e-9);
}

TEST(genfilter, DenormalGuardFlushesDecayingTails)
{
    // After an impulse the tail never becomes subnormal.
    genfilter<float> f;
    // A 200 Hz low-pass decays slowly enough to pass through the subnormal range if nothing
    // stopped it; 200000 samples are a little over four seconds.
    f.setLowPass(fs, 200.0, 0.7);
    float y = f.processSample(1.0f, 0);
    for (int i = 0; i < 200000; ++i)
    {
        y = f.processSample(0.0f, 0);
        // min() is the smallest normal float, not the most negative value, so the condition
        // accepts exact zero or a normal number.
        ASSERT_TRUE(y == 0.0f || std::abs(y) >= std::numeric_limits<float>::min()) << i;
    }
    EXPECT_LT(std::abs(y), 1e-5f);
    // Results below the float spacing near 0.1 (2^-27) round away.
    EXPECT_EQ(genfilter<float>::denormalGuard(3e-9f), 0.0f);
    // In double the spacing near 0.1 is 2^-56, about 1.4e-17. 5e-18 is less than half of it and
    // rounds away.
    EXPECT_EQ(genfilter<double>::denormalGuard(5e-18), 0.0);
    EXPECT_NE(genfilter<float>::denormalGuard(1e-6f), 0.0f);
}
}   // namespace

// A slow section fed an impulse must come back to exactly 0: a guard that rounds every
// result to a grid holds the decaying state at a constant once each step is below it.
namespace
{
template <typename T>
void expectTailEndsInExactSilence(double rate)
{
    // A filter setting and the path to run it through. The lambdas capture nothing, which is what
    // lets them convert to the plain function pointer.
    struct testCase
    {
        const char* name;
        bool firstOrder;
        void (*set)(genfilter<T>&, double);
    };
    const testCase cases[] = {
        { "12 Hz low shelf (first order)", true, [](genfilter<T>& f, double r) { f.setLowShelf(r, 12.0, -6.0, 0.5); } },
        { "5 Hz high pass (first order)", true, [](genfilter<T>& f, double r) { f.setHighPass(r, 5.0, 0.7); } },
        { "20 Hz high pass (biquad)", false, [](genfilter<T>& f, double r) { f.setHighPass(r, 20.0, 0.7); } },
        { "30 Hz low shelf (biquad)", false, [](genfilter<T>& f, double r) { f.setLowShelf(r, 30.0, 6.0, 0.7); } },
    };
    for (const auto& c : cases)
    {
        genfilter<T> f;
        c.set(f, rate);
        // Ten seconds at the given rate, for example 480000 samples at 48 kHz.
        const int total = static_cast<int>(rate * 10.0);
        T last = T(0);
        // Stays at -1 if no output differs from zero, which also satisfies the check below.
        int lastNonZero = -1;
        for (int n = 0; n < total; ++n)
        {
            const T x = n == 0 ? T(0.5) : T(0);
            last = c.firstOrder ? f.processFirstOrder(x, 0) : f.processSample(x, 0);
            if (last != T(0))
                lastNonZero = n;
        }
        EXPECT_EQ(last, T(0)) << c.name << " at " << rate << " Hz, float=" << std::is_same_v<T, float>;
        // The last second must be entirely zero, so a final sample that merely crosses zero is not
        // enough: at 48 kHz the last non-zero output has to come before sample 432000.
        EXPECT_LT(lastNonZero, total - static_cast<int>(rate)) << c.name << " at " << rate << " Hz";
    }
}
}   // namespace

TEST(genfilter, SlowSectionsReturnToExactZeroAfterAnImpulse)
{
    // The higher the rate, the closer a pole of the same frequency in Hz sits to the unit circle
    // and the smaller each step of the decay, so 192 kHz is the hardest case for reaching zero.
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        expectTailEndsInExactSilence<float>(rate);
        expectTailEndsInExactSilence<double>(rate);
    }
}
