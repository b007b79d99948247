#include "common/clones/model/rootfinder.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
using cplx = std::complex<double>;

// Descending coefficients of the monic polynomial with these roots (conjugates included).
std::vector<double> fromRoots(const std::vector<cplx>& roots)
{
    std::vector<cplx> c { 1.0 };
    for (const auto& r : roots)
    {
        std::vector<cplx> n(c.size() + 1, 0.0);
        for (size_t i = 0; i < c.size(); ++i)
        {
            n[i] += c[i];
            n[i + 1] -= r * c[i];
        }
        c = n;
    }
    std::vector<double> out;
    for (const auto& v : c)
        out.push_back(v.real());
    return out;
}

// (x^a - 1)(x^b + 2^b): exact coefficients and well-separated roots on two circles,
// so the roots of the stored polynomial are the intended ones to the last digits.
struct TwoRings
{
    std::vector<double> coefficients;
    std::vector<cplx> roots;
};

TwoRings twoRings(int a, int b)
{
    TwoRings t;
    t.coefficients.assign(size_t(a + b + 1), 0.0);
    const double twoB = std::ldexp(1.0, b);
    t.coefficients[0] += 1;
    t.coefficients[size_t(b)] += twoB;   // x^a term
    t.coefficients[size_t(a)] -= 1;      // x^b term
    t.coefficients[size_t(a + b)] -= twoB;
    for (int k = 0; k < a; ++k)
        t.roots.push_back(std::polar(1.0, 2 * M_PI * k / a));
    for (int k = 0; k < b; ++k)
        t.roots.push_back(std::polar(2.0, M_PI * (2 * k + 1) / b));
    return t;
}

// Every expected root is met by a distinct found root within tolerance (relative to max(1, |root|)).
void expectRoots(const std::vector<cplx>& expected, const std::vector<cplx>& found, double tol)
{
    ASSERT_EQ(found.size(), expected.size());
    std::vector<bool> used(found.size(), false);
    for (const auto& e : expected)
    {
        size_t best = found.size();
        double bestErr = 1e300;
        for (size_t i = 0; i < found.size(); ++i)
            if (! used[i] && std::abs(found[i] - e) < bestErr)
            {
                bestErr = std::abs(found[i] - e);
                best = i;
            }
        ASSERT_LT(best, found.size());
        used[best] = true;
        EXPECT_LE(bestErr, tol * std::max(1.0, std::abs(e))) << "root " << e;
    }
}

std::vector<cplx> solve(const std::vector<double>& coeffs, int* count = nullptr)
{
    const int n = int(coeffs.size()) - 1;
    std::vector<cplx> roots(size_t(std::max(n, 1)), cplx(7, 7));
    const int got = qevTQ::findPolynomialRoots(n, coeffs.data(), roots.data());
    if (count)
        *count = got;
    roots.resize(size_t(std::max(got, 0)));
    return roots;
}
}   // namespace

TEST(CloneRootFinder, KnownRootsComeBackWithinOnePartInTenToTheEighth)
{
    struct Case
    {
        const char* name;
        std::vector<cplx> roots;
    };
    std::vector<Case> cases = {
        { "x^2 - 1", { -1.0, 1.0 } },
        { "x^2 + 1", { cplx(0, 1), cplx(0, -1) } },
        { "zero constant term", { 0.0, 2.0, -3.0 } },
        { "quartic with double roots", { -1.0, 1.0, -1.0, 1.0 } },
        { "cubic with complex pair", { 0.5, cplx(-1, 2), cplx(-1, -2) } },
        { "quartic of two pairs", { cplx(-0.1, 3), cplx(-0.1, -3), cplx(-2, 0.5), cplx(-2, -0.5) } },
        { "real roots 1 to 8", { 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0 } },
        { "wide spread of magnitudes", { 1e-3, -2e-2, 0.5, -7.0, 40.0, cplx(-3, 9), cplx(-3, -9) } },
    };
    std::vector<std::pair<std::vector<double>, std::vector<cplx>>> polys;
    for (const auto& c : cases)
        polys.emplace_back(fromRoots(c.roots), c.roots);
    for (int degree : { 2, 3, 5, 6, 7, 12, 19, 20, 33, 50, 64, 99, 100 })
    {
        auto t = twoRings(degree / 2, degree - degree / 2);
        polys.emplace_back(t.coefficients, t.roots);
    }
    for (const auto& [coefficients, roots] : polys)
    {
        SCOPED_TRACE("degree " + std::to_string(roots.size()));
        int count = 0;
        const auto found = solve(coefficients, &count);
        EXPECT_EQ(count, int(roots.size()));
        expectRoots(roots, found, 1e-8);
    }
}

TEST(CloneRootFinder, RootsAreOrderedAndExact)
{
    // Conjugates sit next to each other, real roots carry no imaginary part, and a
    // zero constant term gives an exact zero first.
    const auto found = solve(fromRoots({ 0.0, 0.25, cplx(-1, 2), cplx(-1, -2), 3.0, cplx(0.5, 1), cplx(0.5, -1) }));
    ASSERT_EQ(found.size(), 7u);
    EXPECT_EQ(found[0], cplx(0, 0));
    for (size_t i = 0; i < found.size(); ++i)
    {
        if (found[i].imag() == 0)
            continue;
        ASSERT_LT(i + 1, found.size());
        EXPECT_EQ(found[i + 1], std::conj(found[i]));
        ++i;
    }
    int real = 0;
    for (const auto& r : found)
        real += r.imag() == 0;
    EXPECT_EQ(real, 3);
}

TEST(CloneRootFinder, DegreesAndCoefficientEdges)
{
    // Degree above 100: nothing, output untouched.
    std::vector<double> big(102, 1.0);
    std::vector<cplx> out(101, cplx(5, 5));
    EXPECT_EQ(qevTQ::findPolynomialRoots(101, big.data(), out.data()), 0);
    EXPECT_EQ(out[0], cplx(5, 5));
    // Zero top coefficients lower the degree, and the count says so.
    int count = 0;
    const auto found = solve({ 0.0, 0.0, 1.0, 0.0, -4.0 }, &count);
    EXPECT_EQ(count, 2);
    expectRoots({ -2.0, 2.0 }, found, 1e-12);
    // Ascending order gives the reciprocals.
    const auto rec = solve({ -6.0, 5.0, 1.0 });   // x^2 + 5x - 6 read backwards
    expectRoots({ 1.0 / 1.0, 1.0 / -6.0 }, rec, 1e-12);
    // A polynomial that is only zeros has no degree.
    EXPECT_EQ(solve({ 0.0, 0.0, 0.0 }).size(), 0u);
}
