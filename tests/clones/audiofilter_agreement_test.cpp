// The clone model's filter against the amp models' filter over every design: the same
// coefficients (but for the clone model's two roundings) and the same output, over a
// table of corners, Q values, gains and rates.
#include "common/clones/model/audiofilter.h"
#include "common/qevrd/qevRD_AudioFilter.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
struct agreementCase
{
    int type;
    double fc, Q, gainDb, rate;
};

std::vector<agreementCase> agreementTable()
{
    std::vector<agreementCase> cases;
    for (int type = 0; type <= 36; ++type)
        for (double rate : { 44100.0, 48000.0, 96000.0 })
            for (double fc : { 20.0, 180.0, 1000.0, 6000.0, 15000.0 })
                for (double Q : { 0.3, 0.5, 0.707, 1.0, 4.0, 25.0 })
                    for (double g : { -12.0, 0.0, 6.0 })
                        cases.push_back({ type, fc, Q, g, rate });
    return cases;
}

std::string nameOf(const agreementCase& c)
{
    return "type " + std::to_string(c.type) + " fc " + std::to_string(c.fc) + " Q " + std::to_string(c.Q) + " gain "
           + std::to_string(c.gainDb) + " rate " + std::to_string(c.rate);
}

template <typename T>
struct filterPair
{
    qevTQ::AudioFilter<T> clone;
    qevRD::AudioFilter<T> amp;

    explicit filterPair(const agreementCase& c)
    {
        clone.filterType = c.type;
        clone.frequency = T(c.fc);
        clone.q = T(c.Q);
        clone.gainDb = T(c.gainDb);
        clone.prepare(T(c.rate));
        amp.set(c.type, T(c.fc), T(c.Q), T(c.gainDb));
        amp.prepare(T(c.rate));
    }
};

// Where the clone model rounds on its own: the root of 2 in double, the Q threshold of
// the resonant lowpasses in float.
template <typename T>
bool roundsOnItsOwn(const agreementCase& c)
{
    if constexpr (std::is_same_v<T, double>)
        return c.type == 7 || c.type == 8 || c.type == 35 || c.type == 36;
    else
        return (c.type == 11 || c.type == 12) && c.Q == 0.707;
}

template <typename T>
void expectSameCoefficients()
{
    for (const auto& c : agreementTable())
    {
        SCOPED_TRACE(nameOf(c));
        filterPair<T> f(c);
        ASSERT_EQ(f.clone.useFourthOrder, f.amp.fourthOrder);
        // the float threshold case takes the resonance of a Q a rounding above 0.707
        const double tolerance = roundsOnItsOwn<T>(c) ? (std::is_same_v<T, float> ? 1e-3 : 1e-7) : 0.0;
        for (int i = 0; i < 7; ++i)
        {
            const double a = double(f.clone.coefficients[size_t(i)]), b = double(f.amp.coeffs[i]);
            EXPECT_LE(std::fabs(a - b), tolerance * std::max(1.0, std::fabs(b))) << "coefficient " << i;
            if (! f.clone.useFourthOrder && i < 5)
            {
                EXPECT_EQ(f.clone.biquad.coefficients[size_t(i)], f.clone.coefficients[size_t(i)]);
            }
        }
        if (f.clone.useFourthOrder)
            for (int i = 0; i < 9; ++i)
            {
                const double a = double(f.clone.biquadDF4.coefficients[size_t(i)]);
                const double b = double(i < 5 ? f.amp.df4.a[i] : f.amp.df4.b[i - 5]);
                EXPECT_LE(std::fabs(a - b), tolerance * std::max(1.0, std::fabs(b)))
                    << "fourth-order coefficient " << i;
            }
    }
}

// An impulse and then noise through both; the largest difference relative to the peak.
template <typename T>
double outputMismatch(const agreementCase& c, double& peak)
{
    filterPair<T> f(c);
    double worst = 0;
    peak = 0;
    unsigned s = 1;
    for (int n = 0; n < 512; ++n)
    {
        s = s * 1664525u + 1013904223u;
        const T x = n == 0 ? T(1) : T(double(s >> 8) / double(1u << 24) - 0.5);
        const double a = double(f.clone.processSample(x)), b = double(f.amp.processSample(x));
        worst = std::max(worst, std::isfinite(a - b) ? std::fabs(a - b) : HUGE_VAL);
        peak = std::max(peak, std::fabs(b));
    }
    return worst;
}
}   // namespace

TEST(CloneAudioFilterAgreement, EveryDesignHasTheAmpFiltersCoefficients)
{
    expectSameCoefficients<float>();
    expectSameCoefficients<double>();
}

// The sections differ only in their guard against tiny values (the clone model's rounds
// small outputs to a grid), so outputs agree to that grid's effect: closely in double;
// in float for the second-order designs above the lowest corner (the fourth-order float
// sections amplify the guard's rounding).
TEST(CloneAudioFilterAgreement, EveryDesignGivesTheAmpFiltersOutput)
{
    for (const auto& c : agreementTable())
    {
        SCOPED_TRACE(nameOf(c));
        double peak = 0;
        const double inDouble = outputMismatch<double>(c, peak);
        EXPECT_LE(inDouble, 1e-4 * std::max(peak, 1e-6));
        if (c.type <= 30 && c.fc >= 180)
        {
            const double inFloat = outputMismatch<float>(c, peak);
            EXPECT_LE(inFloat, 1e-2 * std::max(peak, 1e-4));
        }
    }
}

// The impulse-invariant second-order lowpass at Q 0.5 and below takes the critically
// damped limit of its formula instead of going silent.
TEST(CloneAudioFilterAgreement, ImpulseInvariantLowpassAtLowQPlays)
{
    for (double Q : { 0.5, 0.3 })
    {
        qevTQ::AudioFilter<double> f;
        f.filterType = qevTQ::AudioFilter<double>::impulseInvariantLowpass2;
        f.frequency = 1000;
        f.q = Q;
        f.prepare(48000);
        const auto& k = f.coefficients;
        const double dc = std::fabs((k[0] + k[1] + k[2]) / (1 + k[3] + k[4]));
        if (Q == 0.5)
            EXPECT_NEAR(20 * std::log10(dc), 0.0, 0.3);
        else
            EXPECT_GT(dc, 0.1) << "Q " << Q;
        double energy = 0;
        for (int n = 0; n < 256; ++n)
            energy += std::pow(f.processSample(n == 0 ? 1.0 : 0.0), 2);
        EXPECT_GT(energy, 1e-4) << "Q " << Q;
    }
}
