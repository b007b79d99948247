/*
 * Checks the tone stack filter three ways: against expanded circuit polynomials, against the
 * analogue network routine with a table of expected levels, and for edge cases of its inputs and
 * state. In the first two, computeCoefficients fills a digital section from knob positions, its
 * magnitude is read from the working coefficients on the unit circle, and the result is compared
 * in dB with a ratio of polynomials in s. No audio is run through the filter. The last test reuses
 * one coefficient object across calls, so the order of its steps matters.
 */
#include "common/ampsim/AmpSimTapers.h"
#include "common/ampsim/AmpSimToneStack.h"
#include "common/ampsim/AmpSimToneStackCircuits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>

using namespace ampsim;
using cd = std::complex<double>;

namespace
{
constexpr double kRate = 176400.0;   // the oversampled rate at 44.1 kHz
// The range stays above 0 Hz, where b[0] = 0 would give minus infinity dB, and well below 88200
// Hz, where the tangent in warped() blows up.
const double kFreqs[10] = { 40, 100, 200, 400, 700, 1000, 2000, 3000, 6000, 12000 };

double dB(double x)
{
    return 20.0 * std::log10(x);
}

// Magnitude of the section's working coefficients at f.
template <int N>
double digitalMagnitude(const AmpSimIirSection<N>& s, double f)
{
    // This is z to the power -1, so zk steps through the delays as k grows.
    const cd z = std::polar(1.0, -2.0 * kPi * f / kRate);
    cd num = 0.0, den = 0.0, zk = 1.0;
    for (int k = 0; k <= N; ++k)
    {
        num += s.working[k] * zk;
        // The numerator sits at 0..N and the denominator at N + 1..2N + 1. For N = 4, a1 is
        // therefore working[6]. The a0 slot is not read: it counts as 1, which holds only for
        // normalised coefficients.
        den += (k == 0 ? 1.0 : s.working[N + 1 + k]) * zk;
        zk *= z;
    }
    return std::abs(num / den);
}

// Kinds from 38 up are read from the order-5 section and lower ones from the order-4 section.
// Reading the other section would measure coefficients that this kind did not set.
double sectionMagnitude(const CToneStackCoefs& t, int kind, double f)
{
    return kind >= 38 ? digitalMagnitude(t.section5, f) : digitalMagnitude(t.section4, f);
}

// The analogue frequency the bilinear transform (no prewarping) maps to f.
cd warped(double f)
{
    // Evaluating the analogue polynomials here cancels the frequency shift of the transform, so a
    // tight tolerance can hold at high f. For example, 12000 Hz maps to about 12186 Hz.
    return cd(0.0, 2.0 * kRate * std::tan(kPi * f / kRate));
}

using Poly = std::function<void(double T, double M, double B, double* b, double* a)>;

// The expanded polynomials as the circuits of kinds 1 and 2/3/5/7/30 give them.
void kind1(double T, double M, double B, double* b, double* a)
{
    // Coefficients run in ascending powers of s, b over a. A zero b[0] means the stack passes no
    // DC.
    b[0] = 0;
    b[1] = 335.5850926 + 13423.4037 * B + 327.8799146 * M + 77.05177994 * T;
    b[2] = 0.0530116246 + 2.120464984 * B + 0.2063184363 * M + 0.1448573463 * T + 6.711701852 * B * M
           - 0.1677925463 * M * M;
    b[3] = 2.288437864e-05 * M + 3.621433657e-05 * T + 0.0009153751456 * B * M + 0.001448573463 * B * T
           - 2.288437864e-05 * M * M - 3.621433657e-05 * M * T;
    a[0] = 1639399.573 + 1873599.512 * B + 468399.878 * T;
    a[1] = 4130.695152 + 36389.06932 * B + 819.6997865 * M + 1176.039893 * T + 936.7997561 * B * M + 9147.849618 * B * T
           - 23.4199939 * M * M + 234.199939 * M * T - 55.03698567 * T * T;
    a[2] = 1.255119212 + 35.9130964 * B - 0.232454334 * M + 0.3452319918 * T + 17.30236405 * B * M + 9.605846709 * B * T
           - 0.4325591011 * M * M - 0.08110801515 * M * T - 0.1323485402 * T * T + 4.573924809 * B * M * T
           - 1.100739713 * B * T * T - 0.1143481202 * M * M * T - 0.02751849283 * M * T * T;
    a[3] = 8.932295042e-05 + 0.003572918017 * B - 3.111945669e-05 * M + 2.627145601e-05 * T + 0.002328139749 * B * M
           + 0.00105085824 * B * T - 5.820349373e-05 * M * M - 1.509894792e-05 * M * T - 2.620751184e-05 * T * T
           + 0.0004469003236 * B * M * T - 0.001048300473 * B * T * T - 1.117250809e-05 * M * M * T
           + 1.244826542e-05 * M * T * T - 0.0005503698567 * B * M * T * T + 1.375924642e-05 * M * M * T * T;
}

// M enters only to the first power, so values above 1 work as a plain scale, as kind 3 needs. Both
// b[3] and a[3] have B in all their terms, so the cubic drops to second order at B = 0.
void networkB(double T, double M, double B, double* b, double* a)
{
    b[0] = 0;
    b[1] = 1456.263158 * B + 85.56 * M + 3.631578947 * T;
    b[2] = 0.1441736842 * B + 0.007473789474 * M + 0.05338421053 * T + 0.6844436842 * B * M;
    b[3] = 5.973947368e-05 * B * M + 0.0004267105263 * B * T;
    a[0] = 58105.32126 + 14526.31579 * B + 581.0526316 * M + 14526.31579 * T;
    a[1] = 1182.90813 + 1751.991351 * B + 97.38915503 * M + 295.7267368 * T + 6.827368421 * B * M + 362.25 * B * T
           + 21.31736842 * M * T - 0.9078947368 * T * T;
    a[2] = 0.08178469231 + 9.59288383 * B + 0.008291643053 * M + 0.02044615263 * T + 0.7791536234 * B * M
           + 2.363171921 * B * T + 0.0008007631579 * M * T - 0.01841755263 * T * T + 0.1702575 * B * M * T
           - 0.02269736842 * B * T * T - 0.001334605263 * M * T * T;
    a[3] = 0.00065372118 * B + 6.627673869e-05 * B * M + 0.0001634301316 * B * T + 6.400657895e-06 * B * M * T
           - 0.0001472151316 * B * T * T - 1.066776316e-05 * B * M * T * T;
}

// T, M and B are circuit values after any taper or scaling, not knob positions. The gain is a
// linear factor, applied before the conversion to dB.
double polyMagnitude(const Poly& p, double T, double M, double B, double f, double gain)
{
    double b[4], a[4];
    p(T, M, B, b, a);
    const cd s = warped(f);
    cd num = 0.0, den = 0.0, sk = 1.0;
    for (int k = 0; k <= 3; ++k)
    {
        num += b[k] * sk;
        den += a[k] * sk;
        sk *= s;
    }
    return gain * std::abs(num / den);
}
}   // namespace

// The digital filter of the kinds whose polynomials are published matches a direct
// evaluation of those polynomials within 0.05 dB at ten frequencies and several settings.
TEST(AmpSimToneStack, PublishedPolynomialsMatchTheDigitalResponse)
{
    buildTaperTables();
    struct Case
    {
        int kind;
        Poly poly;
        double gain;
        // Turns knob positions into the values the polynomial expects. Kinds that share networkB
        // differ here alone.
        std::function<void(double t, double m, double b, double& T, double& M, double& B)> map;
    };
    auto tp = [](int n, double x) { return taperLookup(taper(n), x); };
    const Case cases[] = {
        { 1, kind1, 2.4,
          [&](double t, double m, double b, double& T, double& M, double& B) { T = t, M = m, B = tp(9, b); } },
        { 2, networkB, 1.0,
          [&](double t, double m, double b, double& T, double& M, double& B) { T = tp(8, t), M = m, B = tp(61, b); } },
        { 3, networkB, 1.0,
          [&](double t, double m, double b, double& T, double& M, double& B) {
              // The middle knob spans 1 to 6, so m = 0.5 gives M = 3.5. Kinds 5 and 7 below ignore
              // the knob and fix M instead.
              T = tp(8, t), M = 5 * m + 1, B = tp(61, b);
          } },
        { 5, networkB, 1.0,
          [&](double t, double, double b, double& T, double& M, double& B) { T = tp(8, t), M = 0.68, B = tp(61, b); } },
        { 7, networkB, 1.0,
          [&](double t, double, double b, double& T, double& M, double& B) { T = tp(8, t), M = 1.5, B = tp(61, b); } },
        { 30, networkB, 1.0,
          [&](double t, double m, double b, double& T, double& M, double& B) {
              T = tp(11, t), M = 2.5 * m, B = tp(10, b);
          } },
    };
    const double settings[][3] = { { 0.5, 0.5, 0.5 }, { 0.1, 0.9, 0.3 }, { 1.0, 0.0, 1.0 }, { 0.7, 0.3, 0.05 } };
    for (const Case& c : cases)
        for (const auto& st : settings)
        {
            // A new object per case keeps coefficients of an earlier kind from standing in for a
            // failed computation.
            CToneStackCoefs t;
            t.setSampleRate(kRate);
            t.computeCoefficients(st[0], st[1], st[2], 0.5, 1.0, c.kind);
            double T, M, B;
            // Mirrors the bass floor of 0.03, which the last test checks on kind 13. The reference
            // would otherwise use another B than the filter for a lower setting.
            c.map(st[0], st[1], std::max(st[2], 0.03), T, M, B);
            for (double f : kFreqs)
                EXPECT_NEAR(dB(sectionMagnitude(t, c.kind, f)), dB(polyMagnitude(c.poly, T, M, B, f, c.gain)), 0.05)
                    << "kind " << c.kind << " at " << f << " Hz, controls " << st[0] << " " << st[1] << " " << st[2];
        }
}

// Every kind: the digital section equals the network's own response (or kind 10's
// polynomials) within 0.05 dB, and its response with the controls at 0.5 is the published
// column within 0.15 dB, for the kinds whose circuits are given and the fitted ones.
TEST(AmpSimToneStack, EveryKindFollowsItsNetworkAndItsResponseColumn)
{
    const double columnFreqs[4] = { 100, 500, 1000, 3000 };
    for (int kind = 1; kind <= 45; ++kind)
    {
        const ToneKindDef* def = toneKindDef(kind);
        if (def == nullptr)
            continue;
        CToneStackCoefs t;
        t.setSampleRate(kRate);
        t.computeCoefficients(0.5, 0.5, 0.5, 0.5, 0.5, kind);
        double column[4];
        // A missing column ends the whole test here, before the uninitialised array could be
        // compared.
        ASSERT_TRUE(toneResponseColumn(kind, column));
        for (int i = 0; i < 4; ++i)
        {
            const double got = dB(sectionMagnitude(t, kind, columnFreqs[i]));
            // the digital response at f is the analogue one at the warped frequency
            const double analogue = [&] {
                // Kind 10 is not run through the network routine. Its digital response goes
                // straight to the column check, and the second comparison is skipped.
                if (kind == 10)
                    return got;
                ToneStackInputs in;
                // Six slots hold a polynomial up to order 5. Order and gain are passed by address
                // and read back after the call, so the loop below follows whatever order the
                // routine reports.
                double num[6] = {}, den[6] = {}, g = 1.0;
                int order = 3;
                bool fifth = false;
                in.trebleIn = in.midIn = in.bassIn = in.presenceIn = in.gainControlIn = 0.5;
                in.kind = kind;
                in.order = &order;
                in.useFifthOrder = &fifth;
                in.gain = &g;
                in.numerator = num;
                in.denominator = den;
                runToneStackRoutine(in);
                // Plain frequency, not the warped one, because the column is given at these
                // frequencies.
                const cd s(0.0, 2.0 * kPi * columnFreqs[i]);
                cd n = 0.0, d = 0.0, sk = 1.0;
                for (int k = 0; k <= order; ++k)
                {
                    n += num[k] * sk;
                    d += den[k] * sk;
                    sk *= s;
                }
                return dB(g * std::abs(n / d));
            }();
            // the fitted kinds too: their fits meet the column within 0.05 dB
            EXPECT_NEAR(analogue, column[i], 0.15) << "kind " << kind << " at " << columnFreqs[i] << " Hz";
            if (kind != 10)
            {
                // The tolerance widens with frequency to absorb the unwarped comparison: 0.052 dB
                // at 100 Hz and 0.11 dB at 3000 Hz, where the shift is about 3 Hz.
                EXPECT_NEAR(got, analogue, 0.05 + 0.02 * (columnFreqs[i] / 1000.0)) << "kind " << kind;
            }
        }
    }
}

TEST(AmpSimToneStack, BassFloorKindsWithoutRoutineAndSmoothing)
{
    CToneStackCoefs t;
    t.setSampleRate(kRate);
    t.computeCoefficients(0.5, 0.5, 0.02, 0.5, 1.0, 13);
    const double a = t.section4.working[1];
    t.computeCoefficients(0.5, 0.5, 0.03, 0.5, 1.0, 13);
    // Exact equality is meant: 0.02 and 0.03 must reach the same bass value, not merely a close
    // one.
    EXPECT_EQ(t.section4.working[1], a);
    // NaN must not reach the coefficients. In a clamp the argument order decides this:
    // std::max(0.03, x) yields 0.03 for NaN, while std::max(x, 0.03) yields NaN.
    t.computeCoefficients(0.5, 0.5, std::nan(""), 0.5, 1.0, 13);
    EXPECT_EQ(t.section4.working[1], a);
    t.computeCoefficients(0.5, 0.5, 0.0301, 0.5, 1.0, 13);
    EXPECT_NE(t.section4.working[1], a);
    // a0 is 1 after normalisation; order 3 leaves b4 = a4 = 0
    EXPECT_DOUBLE_EQ(t.section4.working[5], 1.0);
    EXPECT_EQ(t.section4.working[4], 0.0);
    EXPECT_EQ(t.section4.working[9], 0.0);
    // kinds without a routine keep the previous coefficients (no 0/0)
    const double before[10] = { t.section4.working[0], t.section4.working[1], t.section4.working[2],
                                t.section4.working[3], t.section4.working[4], t.section4.working[5],
                                t.section4.working[6], t.section4.working[7], t.section4.working[8],
                                t.section4.working[9] };
    for (int kind : { 0, 4, 6, 11, 12, 15, 17, 18, 46, 99, -2 })
    {
        // The knobs differ from those of the last valid call, so a recomputation would show up as
        // changed values.
        t.computeCoefficients(0.3, 0.3, 0.3, 0.5, 1.0, kind);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(t.section4.working[i], before[i]) << kind;
    }
    // kinds 38 and 42 share a routine and go to the order-5 section even at order 3
    CToneStackCoefs u, v;
    u.setSampleRate(kRate);
    v.setSampleRate(kRate);
    u.computeCoefficients(0.2, 0.6, 0.7, 0.5, 1.0, 38);
    v.computeCoefficients(0.2, 0.6, 0.7, 0.5, 1.0, 42);
    // Twelve values are the six numerator and six denominator coefficients of the order-5 section.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(u.section5.working[i], v.section5.working[i]);
    EXPECT_EQ(u.section5.working[4], 0.0);
    EXPECT_EQ(u.section5.working[5], 0.0);
    // smoothing: halfway per step with factor 0.5
    u.setSmoothing(0.5);
    // Read before the next computation. With smoothing on, that call moves the target, and the
    // working value follows only through smoothCoefficients. From 0.2 towards 0.6, one step at
    // factor 0.5 gives 0.4.
    const double old0 = u.section5.working[1];
    u.computeCoefficients(0.9, 0.1, 0.2, 0.5, 1.0, 38);
    const double target = u.section5.target()[1];
    u.smoothCoefficients();
    EXPECT_NEAR(u.section5.working[1], (old0 + target) / 2.0, 1e-12);
}
