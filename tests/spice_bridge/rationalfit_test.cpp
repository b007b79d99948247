#include "common/spice/bridge/rationalfit.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

using cplx = std::complex<double>;

namespace
{
constexpr double twoPi = 6.283185307179586;

struct knownPath
{
    const char* name;
    std::vector<cplx> poles;   // both members of a pair
    std::vector<cplx> zeros;
    int order;   // the order the fit is given
};

cplx evaluate(const knownPath& p, cplx s)
{
    cplx h = 1.0;
    for (auto z : p.zeros)
        h *= s - z;
    for (auto q : p.poles)
        h /= s - q;
    return h;
}

// The sweep the bridge runs: 40 points a decade from 0.1 Hz to 1 MHz.
void sample(const knownPath& p, std::vector<double>& hz, std::vector<cplx>& response)
{
    hz.clear();
    response.clear();
    for (int k = 0; k <= 280; ++k)
    {
        hz.push_back(0.1 * std::pow(10.0, k / 40.0));
        response.push_back(evaluate(p, cplx(0.0, twoPi * hz.back())));
    }
}

// Each wanted root is matched by a distinct fitted one within rel of its magnitude.
void expectRoots(std::vector<cplx> got, const std::vector<cplx>& want, double rel, const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (const auto& w : want)
    {
        auto best =
            std::min_element(got.begin(), got.end(), [&](cplx a, cplx b) { return std::abs(a - w) < std::abs(b - w); });
        EXPECT_LE(std::abs(*best - w), rel * std::max(std::abs(w), 1.0)) << what << ": " << w << " fitted as " << *best;
        got.erase(best);
    }
}

const knownPath knownPaths[] = {
    // a tone stack: six real poles, a double zero at DC, a complex pair and two real zeros
    { "tone stack",
      { { -15.641, 0 }, { -130.47, 0 }, { -702.63, 0 }, { -8876.9, 0 }, { -15798, 0 }, { -46210, 0 } },
      { { 0, 0 }, { 0, 0 }, { -4208.8, 0 }, { -2356, 4725.5 }, { -2356, -4725.5 }, { -51437, 0 } },
      6 },
    // a wah: a resonance of Q 5 at 800 Hz, a DC block, a real zero
    { "resonance", { { -502.65, 5001.6 }, { -502.65, -5001.6 }, { -30, 0 } }, { { 0, 0 }, { -600, 0 } }, 3 },
    // a plain low-pass of order two (no finite zeros)
    { "low-pass", { { -1000, 0 }, { -25000, 0 } }, {}, 2 },
};
}   // namespace

TEST(RationalFit, RecoversTheRootsOfKnownPaths)
{
    for (const auto& p : knownPaths)
    {
        std::vector<double> hz;
        std::vector<cplx> response;
        sample(p, hz, response);
        const auto fit = fitRationalResponse(hz, response, p.order, 20000.0);
        ASSERT_TRUE(fit.ok) << p.name;
        expectRoots(fit.poles, p.poles, 1e-6, std::string(p.name) + " pole");
        expectRoots(fit.zeros, p.zeros, 1e-6, std::string(p.name) + " zero");
        EXPECT_LT(fit.deviationDb, 1e-6) << p.name;
        EXPECT_LT(rootsDeviationDb(fit.poles, fit.zeros, hz, response, 20000.0, false), 1e-6) << p.name;
    }
}

TEST(RationalFit, DoubleZeroAtDcComesOutExactlyAtTheOrigin)
{
    // The selection of roots drops pairs whose imaginary part is below 1e-5: a DC double
    // zero fitted as a pair a micro-radian off the origin would be lost.
    std::vector<double> hz;
    std::vector<cplx> response;
    sample(knownPaths[0], hz, response);
    const auto fit = fitRationalResponse(hz, response, 6, 20000.0);
    ASSERT_TRUE(fit.ok);
    EXPECT_EQ(std::count(fit.zeros.begin(), fit.zeros.end(), cplx(0.0, 0.0)), 2);
    for (const auto& z : fit.zeros)
        EXPECT_TRUE(z.imag() == 0.0 || std::abs(z.imag()) > 1.0) << z;
}

TEST(RationalFit, OrderAboveThePathsStillFollowsItsResponse)
{
    // The bound is the count of storage node pairs; a path may use fewer of them.
    std::vector<double> hz;
    std::vector<cplx> response;
    sample(knownPaths[2], hz, response);
    const auto fit = fitRationalResponse(hz, response, 4, 20000.0);
    ASSERT_TRUE(fit.ok);
    EXPECT_LE(fit.poles.size(), 4u);
    for (const auto& p : fit.poles)
        EXPECT_LE(p.real(), 0.0) << p;
    EXPECT_LT(fit.deviationDb, 1e-3);
}

TEST(RationalFit, SameSamplesGiveTheSameRoots)
{
    std::vector<double> hz;
    std::vector<cplx> response;
    sample(knownPaths[1], hz, response);
    const auto a = fitRationalResponse(hz, response, 3, 20000.0);
    const auto b = fitRationalResponse(hz, response, 3, 20000.0);
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.poles, b.poles);
    EXPECT_EQ(a.zeros, b.zeros);
}

TEST(RationalFit, RefusesSamplesItCannotFit)
{
    std::vector<double> hz;
    std::vector<cplx> response;
    sample(knownPaths[2], hz, response);
    EXPECT_FALSE(fitRationalResponse(hz, response, 0, 20000.0).ok) << "no order";
    EXPECT_FALSE(
        fitRationalResponse({ hz.begin(), hz.begin() + 5 }, { response.begin(), response.begin() + 5 }, 2, 20000.0).ok)
        << "too few samples for the order";
    auto silent = response;
    silent[100] = 0.0;
    EXPECT_FALSE(fitRationalResponse(hz, silent, 2, 20000.0).ok) << "a sample without signal";
    auto broken = response;
    broken[7] = cplx(std::nan(""), 0.0);
    EXPECT_FALSE(fitRationalResponse(hz, broken, 2, 20000.0).ok) << "a sample that is not a number";
    auto atZero = hz;
    atZero[0] = 0.0;
    EXPECT_FALSE(fitRationalResponse(atZero, response, 2, 20000.0).ok) << "a sample at 0 Hz";
}

TEST(RationalFit, DeviationOfListedRootsShowsAMissingZero)
{
    // What the bridge checks a search's roots by: a root list that lacks a zero misses
    // the shape by decibels; the complete list does not, whatever the gain.
    std::vector<double> hz;
    std::vector<cplx> response;
    sample(knownPaths[1], hz, response);
    const std::vector<cplx> poles { { -502.65, 5001.6 }, { -30, 0 } };   // pairs implied
    for (auto& r : response)
        r *= 7.0;
    EXPECT_LT(rootsDeviationDb(poles, { { 0, 0 }, { -600, 0 } }, hz, response, 20000.0, true), 1e-9);
    EXPECT_GT(rootsDeviationDb(poles, { { 0, 0 } }, hz, response, 20000.0, true), 10.0);
}
