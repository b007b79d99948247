#include "common/clones/model/classicalfilter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{
using cplx = std::complex<double>;

// The analog prototype at s, each section taken with unity gain at 0 Hz (as the design does).
cplx prototypeAt(const PrototypeSections& p, cplx s)
{
    cplx h = 1;
    for (int i = 0; i < p.sectionCount; ++i)
    {
        const cplx num = p.num2[size_t(i)] * s * s + p.num1[size_t(i)] * s + p.num0[size_t(i)];
        const cplx den = p.den2[size_t(i)] * s * s + p.den1[size_t(i)] * s + p.den0[size_t(i)];
        h *= num / den * (p.den0[size_t(i)] / p.num0[size_t(i)]);
    }
    return h;
}

cplx setAt(const IirCoefficientSet& c, int sections, double w)
{
    const cplx z1 = std::polar(1.0, -w);
    cplx h = 1;
    for (int i = 0; i < sections; ++i)
        h *= (c.b0[size_t(i)] + c.b1[size_t(i)] * z1 + c.b2[size_t(i)] * z1 * z1)
             / (c.a0[size_t(i)] + c.a1[size_t(i)] * z1 + c.a2[size_t(i)] * z1 * z1);
    return h;
}

double db(double v)
{
    return 20 * std::log10(std::max(v, 1e-300));
}

const char* const kindNames[] = { "Butterworth", "Gaussian",          "Bessel", "adjustable",
                                  "Chebyshev",   "inverse Chebyshev", "",       "elliptic" };
}   // namespace

TEST(CloneClassicalFilter, DigitalDesignsFollowTheirPrototypes)
{
    // Every kind and response, odd and even orders: the z-plane cascade at f equals the
    // prototype at the frequency the prewarped bilinear transform maps f to.
    const double rate = 48000, fc = 3000, bw = 1200;
    for (int prototype : { 0, 1, 2, 3, 4, 5, 7 })
        for (int response : { 0, 1, 2, 3 })
            for (int order : { 3, 4, 5 })
            {
                SCOPED_TRACE(std::string(kindNames[prototype]) + " response " + std::to_string(response) + " order "
                             + std::to_string(order));
                IirDesignRequest request;
                request.prototype = prototype;
                request.response = response;
                request.order = order;
                request.omegaC = 2 * fc / rate;
                request.bandwidth = 2 * bw / rate;
                request.rippleDb = 0.5;
                request.stopBandDb = 50;
                request.gamma = 0.3;
                const IirCoefficientSet set = designIir(request);
                const PrototypeSections proto = designLowPassPrototype(prototype, order, 0.5, 50, 0.3);
                // Band-stop numerators have double zeros on the unit circle, found to half the digits.
                const int sections = response >= 2 ? order : (order + 1) / 2;
                ASSERT_EQ(set.sectionCount, sections);
                const double T = 2 * std::tan(request.omegaC * M_PI / 2);
                const double Q = request.omegaC / request.bandwidth
                                 / (0.8 * std::tan(std::min(1 + request.omegaC, 1.95) * M_PI / 4));
                for (double f = 100; f < 23000; f *= 1.37)
                {
                    const double w = 2 * M_PI * f / rate;
                    const double x = 2 * std::tan(w / 2) / T;   // analog frequency of f, 1 at fc
                    cplx S;
                    switch (response)
                    {
                        case 0: S = cplx(0, x); break;
                        case 1: S = cplx(0, -1 / x); break;
                        case 2: S = cplx(0, Q * (x - 1 / x)); break;
                        default: S = cplx(0, -1 / (Q * (x - 1 / x))); break;
                    }
                    const double want = std::abs(prototypeAt(proto, S));
                    const double got = std::abs(setAt(set, sections, w));
                    if (want > 1e-5)
                        EXPECT_NEAR(db(got), db(want), response == 3 ? 5e-3 : 1e-6) << "at " << f << " Hz";
                    else
                        EXPECT_LT(got, 1.01e-5) << "at " << f << " Hz";
                }
            }
}

TEST(CloneClassicalFilter, PrototypesMeetTheirDefinitions)
{
    // Every prototype is 3 dB down at 1 rad/s (within the 1/512 search step).
    for (int prototype : { 1, 2, 3, 4, 5, 7 })
        for (int order : { 2, 3, 6, 9 })
        {
            const auto p = designLowPassPrototype(prototype, order, 1.0, 60, -0.5);
            SCOPED_TRACE(std::string(kindNames[prototype]) + " order " + std::to_string(order));
            EXPECT_GE(db(std::abs(prototypeAt(p, cplx(0, 1)))), -3.0103);
            EXPECT_LT(db(std::abs(prototypeAt(p, cplx(0, 1.1)))), -3.0103);
            EXPECT_NEAR(std::abs(prototypeAt(p, 0.0)), 1.0, 1e-12);
        }
    // Butterworth: |H(jw)|^2 = 1 / (1 + w^(2n)).
    for (int order : { 2, 5, 8 })
    {
        const auto p = designLowPassPrototype(0, order, 1, 60, 0);
        for (double w : { 0.3, 1.0, 2.5 })
            EXPECT_NEAR(std::norm(prototypeAt(p, cplx(0, w))), 1 / (1 + std::pow(w, 2 * order)), 1e-12);
    }
    // Elliptic and inverse Chebyshev reach their stop-band attenuation, elliptic keeps its ripple.
    for (int prototype : { 5, 7 })
    {
        const auto p = designLowPassPrototype(prototype, 6, 0.5, 60, 0);
        for (double w = 4; w < 100; w *= 1.1)
            EXPECT_LT(db(std::abs(prototypeAt(p, cplx(0, w)))), -59.0) << kindNames[prototype] << " at " << w;
    }
    const auto e = designLowPassPrototype(7, 6, 0.5, 60, 0);
    for (double w = 0; w < 0.9; w += 0.01)
        EXPECT_GT(db(std::abs(prototypeAt(e, cplx(0, w)))), -0.55) << "ripple at " << w;
    // Odd elliptic: the real pole sits in section 0 with no zeros.
    const auto odd = designLowPassPrototype(7, 5, 0.5, 60, 0);
    EXPECT_EQ(odd.den2[0], 0.0);
    EXPECT_EQ(odd.num2[0], 0.0);
    EXPECT_EQ(odd.num0[0], 1.0);
    EXPECT_EQ(odd.sectionCount, 3);
}

TEST(CloneClassicalFilter, FilterObjectRunsTheDesign)
{
    // The oversampler's anti-alias filter: four sections, unity gain at 0 Hz, 3 dB near 21 kHz.
    ClassicalFilter f;
    f.params.kind = ClassicalFilter::elliptic;
    f.params.order = 8;
    f.params.response = ClassicalFilter::lowPass;
    f.params.frequency = 21000;
    f.params.rippleDb = 0.1;
    f.params.stopBandDb = 100;
    f.prepare(4 * 44100.0);
    IirCoefficientSet c;
    for (int i = 0; i < 6; ++i)
    {
        const auto& k = f.sections[size_t(i)].coefficients;
        c.a0[size_t(i)] = 1;
        c.b0[size_t(i)] = k[0];
        c.b1[size_t(i)] = k[1];
        c.b2[size_t(i)] = k[2];
        c.a1[size_t(i)] = k[3];
        c.a2[size_t(i)] = k[4];
    }
    EXPECT_NE(c.b0[3], 0.0);
    EXPECT_EQ(c.b0[4], 0.0);
    EXPECT_NEAR(std::abs(setAt(c, 4, 0)), 1.0, 1e-9);
    const double w3 = 2 * M_PI * 21000 / (4 * 44100.0);
    EXPECT_NEAR(db(std::abs(setAt(c, 4, w3))), -3.0, 0.3);
    EXPECT_LT(db(std::abs(setAt(c, 4, 2 * M_PI * 50000 / (4 * 44100.0)))), -95.0);
    // processSample runs those four: a long step settles at the 0 Hz gain.
    double y = 0;
    for (int i = 0; i < 20000; ++i)
        y = f.processSample(1.0);
    EXPECT_NEAR(y, 1.0, 1e-6);

    // Ripple gain modes move the 0 Hz gain of the ripple kinds.
    struct RippleCase
    {
        int order, mode;
        double dcDb;
    };
    for (const auto& rc :
         { RippleCase { 4, 1, -3 }, RippleCase { 5, 2, 3 }, RippleCase { 4, 0, 0 }, RippleCase { 5, 1, 0 } })
    {
        ClassicalFilter r;
        r.params.kind = ClassicalFilter::chebyshev;
        r.params.rippleDb = 3;
        r.params.order = rc.order;
        r.params.rippleGainMode = rc.mode;
        r.params.frequency = 2000;
        r.prepare(48000);
        double out = 0;
        for (int i = 0; i < 48000; ++i)
            out = r.processSample(1.0);
        EXPECT_NEAR(db(std::fabs(out)), rc.dcDb, 1e-3) << "order " << rc.order << " mode " << rc.mode;
    }

    // Unknown kinds design Butterworth; an order above 12 plays silence.
    ClassicalFilter b, u;
    b.params.kind = ClassicalFilter::butterworth;
    u.params.kind = 7;
    b.prepare(48000);
    u.prepare(48000);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(b.sections[size_t(i)].coefficients, u.sections[size_t(i)].coefficients);
    u.params.order = 13;
    u.applyDesignIfChanged();
    EXPECT_EQ(u.processSample(1.0), 0.0);
    // A redesign with unchanged members keeps the history (the output continues).
    ClassicalFilter h, fresh;
    h.prepare(48000);
    fresh.prepare(48000);
    h.processSample(1.0);
    h.applyDesignIfChanged();
    EXPECT_NE(h.processSample(0.0), fresh.processSample(0.0));
}
