/*
 * Designs classical IIR filters from an analog low-pass prototype and runs them as a chain of
 * second-order sections. Poles and zeros are found in the s-plane, paired into real quadratics,
 * scaled to a common corner, turned into the wanted response and taken to z by the bilinear
 * transform. ClassicalFilter loads the result into its sections when prepared, and again when
 * applyDesignIfChanged sees different parameters. prepare has to come first because the design
 * divides by the sample rate. processSample reads order, kind and ripple from the current
 * parameters, while the coefficients stay those of the last design.
 */
#include "common/clones/model/classicalfilter.h"

#include "common/clones/model/rootfinder.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace
{
using cplx = std::complex<double>;

// Computed in double because the Bessel case reaches 24!, which no 64-bit integer holds. Arguments
// 0 and 1 give 1.
double factorial(int n)
{
    double f = 1;
    for (int i = 2; i <= n; ++i)
        f *= i;
    return f;
}

// Roots of a polynomial given in ascending powers (made descending and monic first).
std::vector<cplx> rootsOfAscending(std::vector<double> ascending)
{
    // Zero leading coefficients must go, since the next step divides by the leading one. The last
    // element is kept, so a constant ends up with degree 0 and no roots.
    while (ascending.size() > 1 && ascending.back() == 0)
        ascending.pop_back();
    std::vector<double> desc(ascending.rbegin(), ascending.rend());
    const double lead = desc[0];
    for (auto& c : desc)
        c /= lead;
    const int n = int(desc.size()) - 1;
    // At least one element, so that a degree of 0 still makes a valid vector; the resize below
    // keeps just the roots reported as found.
    std::vector<cplx> roots(size_t(std::max(n, 1)));
    const int got = n > 0 ? qevTQ::findPolynomialRoots(n, desc.data(), roots.data()) : 0;
    roots.resize(size_t(got));
    return roots;
}

// Reciprocal roots: the same coefficients read as descending powers.
std::vector<cplx> reciprocalRootsOfAscending(std::vector<double> ascending)
{
    // Reversing the coefficients inverts the roots: 2 + 3s + s^2 has roots -1 and -2, and its
    // reverse 1 + 3s + 2s^2 has -1 and -1/2.
    std::reverse(ascending.begin(), ascending.end());
    return rootsOfAscending(ascending);
}

// A complex pole brings its conjugate, so the pair later multiplies out to real coefficients. A
// real pole is added once.
void addPoles(std::vector<cplx>& poles, cplx p)
{
    poles.push_back(p);
    if (p.imag() != 0)
        poles.push_back(std::conj(p));
}

// Multiplies by the conjugate over the squared magnitude, which is held at 1e-50 or more. Dividing
// by 0 thus gives 0 instead of an infinity or NaN that would spread through the design.
cplx guardedDivide(cplx a, cplx b)
{
    const double m = std::max(std::norm(b), 1e-50);
    return a * std::conj(b) / m;
}

// Searches for the modulus k0 whose stop-band attenuation matches the request, then builds poles
// and zeros from it. Both halves use Landen transformations: k shrinks step by step until it is
// nearly 0, where simple formulas hold, and the results are carried back up.
void ellipticRoots(int n, double ripple, double stopBand, std::vector<cplx>& poles, std::vector<cplx>& zeros)
{
    // Ripple in dB becomes the factor of the squared response: 1 dB gives sqrt(1.2589 - 1), about
    // 0.509.
    const double eps = std::sqrt(std::pow(10.0, std::max(ripple, 0.001) / 10) - 1);
    double k0 = std::clamp((n - 2) * 0.1605 + 0.016, 0.01, 0.7);
    std::array<double, 10> k {}, g {};
    int L = 0;
    double prevErr = 0, delta = 0;
    for (int pass = 0; pass < 15; ++pass)
    {
        k[0] = k0;
        L = 0;
        // The bound of 9 keeps the write to k[L + 1] inside the ten elements. For k = 0.5 the next
        // value is (0.5 / 1.866)^2, about 0.072, so few steps are needed.
        while (L < 9 && k[size_t(L)] > 0.000001)
        {
            const double km = k[size_t(L)];
            k[size_t(L + 1)] = std::pow(km / (1 + std::sqrt(1 - km * km)), 2);
            ++L;
        }
        // For a tiny modulus the degree equation reduces to this power; the loop below climbs back
        // to g[0], the ratio that sets the attenuation.
        g[size_t(L)] = 4 * std::pow(k[size_t(L)] / 4, n);
        for (int m = L; m >= 1; --m)
            g[size_t(m - 1)] = 2 * std::sqrt(g[size_t(m)]) / (1 + g[size_t(m)]);
        // High orders can underflow to 0, and the next line divides by this value.
        if (g[0] <= 0)
            g[0] = 1e-10;
        const double reached = 10 * std::log10(1 + std::pow(eps / g[0], 2));
        const double e = stopBand - reached;
        if (std::fabs(e) < 0.1)
            break;
        // The first pass has no earlier error to compare with, so it takes a small fixed step. A
        // smaller k0 widens the transition and raises the attenuation, hence a positive step when
        // the attenuation falls short.
        if (pass == 0)
            delta = e > 0 ? 0.005 : -0.005;
        else
        {
            // Secant step: if the error fell from 10 to 8 dB over a step of 0.005, the slope is
            // 400 and the next step 8 / 400 = 0.02. Large steps are limited to 0.1.
            const double slope = (prevErr - e) / delta;
            if (slope == 0)
                break;
            delta = std::clamp(e / slope, -0.1, 0.1);
        }
        // Staying strictly between 0 and 1 keeps the square root of 1 - k^2 real.
        k0 = std::clamp(k0 - delta, 0.001, 0.99);
        prevErr = e;
    }
    std::array<double, 10> ep {};
    ep[0] = eps;
    for (int m = 1; m <= L; ++m)
    {
        const double a = (1 + g[size_t(m)]) * ep[size_t(m - 1)] / 2;
        ep[size_t(m)] = a + std::sqrt(a * a + g[size_t(m)]);
    }
    const double eL = ep[size_t(L)];
    // This is asinh(1 / eL) / n; it sets how far the poles lie from the imaginary axis.
    const double v = std::log((1 + std::sqrt(1 + eL * eL)) / eL) / n;
    for (int j = 1; j <= n / 2; ++j)
    {
        const double u = (2 * j - 1) * M_PI / (2 * n);
        cplx c = guardedDivide(cplx(0, -1), std::cos(cplx(-u, v)));
        double d = 1 / std::cos(u);
        // Carries the values back through the same moduli in reverse. c is the reciprocal of the
        // pole and is inverted after the loop, while d gives the zero.
        for (int m = L; m >= 1; --m)
        {
            const double km = k[size_t(m)];
            c = (c - guardedDivide(km, c)) / (1 + km);
            d = (d + km / d) / (1 + km);
        }
        addPoles(poles, guardedDivide(1.0, c));
        // Zeros on the imaginary axis are true nulls at the frequencies d / k0.
        zeros.push_back(cplx(0, d / k0));
        zeros.push_back(cplx(0, -d / k0));
    }
    if (n % 2)
    {
        double a = 1 / std::sinh(v);
        for (int m = L; m >= 1; --m)
            a = (a - k[size_t(m)] / a) / (1 + k[size_t(m)]);
        poles.push_back(-1 / a);
    }
}

void inverseChebyshevRoots(int n, double stopBand, std::vector<cplx>& poles, std::vector<cplx>& zeros)
{
    // A stop band of 20 dB gives 1 / 99. The caller keeps stopBand at 20 or more, so the divisor
    // stays positive.
    const double eps2 = 1 / (std::pow(10.0, stopBand / 10) - 1);
    // T_n(j s) = j^n Q(s) with Q(s) = sum (-1)^i c_i s^(n - 2i); ascending coefficients of Q.
    std::vector<double> q(size_t(n + 1), 0.0);
    for (int i = 0; i <= n / 2; ++i)
    {
        // Coefficient of T_n, valid for n of 2 and up. For n = 2 it gives 2 and -1, that is 2x^2 -
        // 1, and the sign change below turns this into Q = 2s^2 + 1.
        const double c = (n / 2.0) * ((i % 2) ? -1 : 1) * factorial(n - i - 1) / (factorial(i) * factorial(n - 2 * i))
                         * std::ldexp(1.0, n - 2 * i);
        q[size_t(n - 2 * i)] = (i % 2 ? -1 : 1) * c;
    }
    std::vector<double> q2(size_t(2 * n + 1), 0.0);
    for (int a = 0; a <= n; ++a)
        for (int b = 0; b <= n; ++b)
            q2[size_t(a + b)] += q[size_t(a)] * q[size_t(b)];
    // T_n(j s)^2 = (-1)^n Q(s)^2.
    std::vector<double> den(q2.size());
    for (size_t i = 0; i < q2.size(); ++i)
        den[i] = eps2 * (n % 2 ? -1 : 1) * q2[i];
    den[0] += 1;
    // The reciprocal turns a Chebyshev response into its inverse. The roots come in mirrored left
    // and right halves; rootsToSections keeps the left one.
    for (const auto& r : reciprocalRootsOfAscending(den))
        poles.push_back(r);
    // T_n(j s)^2 has every zero twice; its roots are those of Q, found once each (a
    // double root converges slowly and loses half its digits).
    std::vector<double> num = q;
    // For odd n, Q has no constant term and so a root at 0, whose reciprocal would be infinite.
    // For n = 3, {0, 3, 0, 4} becomes {3, 0, 4}, and the zeros land at about +-1.155j.
    size_t drop = 0;
    while (drop < num.size() && std::fabs(num[drop]) <= 0.01)
        ++drop;
    num.erase(num.begin(), num.begin() + long(drop));
    for (const auto& r : reciprocalRootsOfAscending(num))
        zeros.push_back(r);
}
}   // namespace

// Turns roots into real sections s2 s^2 + s1 s + s0 and returns how many were made, at most
// capacity. The roots array is reordered and altered on the way.
int rootsToSections(int count, cplx* roots, double* s2, double* s1, double* s0, int capacity)
{
    if (count <= 0)
        return 0;
    if (count < 100)
    {
        for (int i = 0; i < count; ++i)
        {
            double re = roots[i].real(), im = roots[i].imag();
            // Root-finder noise must be snapped to 0 before the tests below: a zero meant to lie
            // on the axis would be dropped for a tiny positive real part, and a real pole with a
            // tiny imaginary part would become a quadratic.
            if (std::fabs(re) < std::fabs(im) / 1000)
                re = 0;
            if (std::fabs(im) < std::fabs(re) / 1000)
                im = 0;
            roots[i] = { re, im };
        }
        // Poles are sorted by real part, most negative first; zeros on the imaginary axis have
        // none and are sorted by distance from 0.
        const bool byReal = roots[0].real() != 0;
        std::vector<int> order(static_cast<size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        auto key = [&](int i) { return byReal ? roots[i].real() : std::fabs(roots[i].imag()); };
        // Stable, so that equal keys keep the order found (conjugates stay adjacent).
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
        std::vector<cplx> sorted(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            sorted[size_t(i)] = roots[order[size_t(i)]];
        std::copy(sorted.begin(), sorted.end(), roots);
    }
    // A near copy of an earlier root is overwritten with a positive real number, which the loop
    // below then skips as a right-half-plane root.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (std::fabs(roots[i].real() - roots[j].real()) < 0.001
                && std::fabs(roots[i].imag() - roots[j].imag()) < 0.001)
                roots[j] = { double(j), 0 };
    std::vector<bool> used(static_cast<size_t>(count), false);
    int n = 0;
    for (int i = 0; i < count && n < capacity; ++i)
    {
        const cplx r = roots[i];
        // Skipping the right half plane is what makes the filter stable when the roots come from a
        // squared magnitude, where each pole has a mirror image.
        if (used[size_t(i)] || r.real() > 0 || r == cplx(0))
            continue;
        used[size_t(i)] = true;
        if (r.imag() == 0)
        {
            s2[n] = 0;
            s1[n] = 1;
            s0[n] = -r.real();
            ++n;
            continue;
        }
        // Its conjugate is taken with it.
        for (int j = i + 1; j < count; ++j)
            if (! used[size_t(j)] && std::abs(roots[j] - std::conj(r)) < 1e-6 * std::max(1.0, std::abs(r)))
            {
                used[size_t(j)] = true;
                break;
            }
        // The pair multiplied out: -1 +- 2j gives s^2 + 2s + 5.
        s2[n] = 1;
        s1[n] = -2 * r.real();
        s0[n] = std::norm(r);
        ++n;
    }
    return n;
}

// Finds the frequency where the prototype is 3 dB below its gain at 0 and rescales it to 1, so
// that kinds with different natural corners share one cutoff.
void normaliseCorner(int count, double* num2, double* num1, double* num0, double* den2, double* den1, double* den0)
{
    double l = 1;
    for (int i = 0; i < count; ++i)
        l *= den0[i] / num0[i];
    double h = 1.0 / 512;
    // Scans downwards from 6000 / 512, about 11.7, so the highest crossing wins and ripple inside
    // the pass band cannot end the search early. If nothing qualifies, h stays at 1 / 512.
    for (int m = 6000; m >= 1; --m)
    {
        const double w = m / 512.0;
        cplx H = 1;
        for (int i = 0; i < count; ++i)
            H *= guardedDivide(cplx(num0[i] - num2[i] * w * w, num1[i] * w),
                               cplx(den0[i] - den2[i] * w * w, den1[i] * w));
        if (std::abs(H) * l >= 0.7071)
        {
            h = w;
            break;
        }
    }
    // Replaces s by h s and divides by the leading factor: with h = 2, s^2 + 2s + 4 becomes s^2 +
    // s + 1. The changed overall gain is made good in designIir through D0 / N0.
    for (int i = 0; i < count; ++i)
    {
        if (den0[i] != 0)
        {
            if (den2[i] != 0)
            {
                den0[i] /= h * h;
                den1[i] /= h;
            }
            else
                den0[i] /= h;
        }
        if (num2[i] != 0)
            num0[i] /= h * h;
    }
}

PrototypeSections designLowPassPrototype(int32_t prototype, int32_t order, double rippleDb, double stopBandDb,
                                         double gamma)
{
    PrototypeSections p;
    // Constant numerators of 1 are right for the all-pole kinds, and unused sections keep a finite
    // ratio.
    p.num0.fill(1);
    p.den0.fill(1);
    int n = std::clamp(order, 1, 20);
    if (prototype == 5 || prototype == 7)
        n = std::min(n, 15);
    if (prototype == 1 || prototype == 2)
        n = std::min(n, 12);
    gamma = std::clamp(gamma, -1.0, 1.0);
    double ripple = std::clamp(rippleDb, 0.0001, 20.0);
    // Orders 16 to 20 have their own ripple ceiling, indexed from 16: order 18 is held to 0.25 dB.
    if (prototype == 4 && n > 15)
        ripple = std::min(ripple, std::array<double, 5> { 0.5, 0.4, 0.25, 0.125, 0.1 }[size_t(n - 16)]);
    const double stop = std::clamp(stopBandDb, 20.0, 120.0);
    // All kinds share 1 / (s + 1) at order 1; the root builders below rely on n being at least 2.
    if (n == 1)
    {
        p.den1[0] = 1;
        p.sectionCount = 1;
        return p;
    }
    std::vector<cplx> poles, zeros;
    switch (prototype)
    {
        case 4:
        {
            // The poles lie on an ellipse with half-axes sinh(v) and cosh(v); an odd order adds
            // the real pole at -sinh(v).
            const double eps = std::max(std::sqrt(std::pow(10.0, ripple / 10) - 1), 0.00001);
            const double v = std::log(1 / eps + std::sqrt(1 / (eps * eps) + 1)) / n;
            for (int k = 1; k <= n / 2; ++k)
            {
                const double th = (2 * k - 1) * M_PI / (2 * n);
                addPoles(poles, cplx(-std::sinh(v) * std::sin(th), std::cosh(v) * std::cos(th)));
            }
            if (n % 2)
                poles.push_back(-std::sinh(v));
            break;
        }
        case 1:
        case 3:
        {
            // A power of -1 gives the series of exp(-s^2), a Gaussian magnitude: for n = 2 it is 1
            // - s^2 + s^4 / 2. For prototype 3, gamma bends the coefficients: -1 gives the same
            // polynomial and 0 makes them all +-1.
            const double power = prototype == 1 ? -1.0 : (gamma > 0 ? 2 * gamma : gamma);
            std::vector<double> asc(size_t(2 * n + 1), 0.0);
            for (int k = 0; k <= n; ++k)
                asc[size_t(2 * k)] = ((k % 2) ? -1.0 : 1.0) * std::pow(factorial(k), power);
            for (auto r : rootsOfAscending(asc))
                poles.push_back(prototype == 3 ? cplx(r.real(), r.imag() * 1.1) : r);
            break;
        }
        case 2:
        {
            std::vector<double> asc(size_t(n + 1), 0.0);
            // Bessel polynomial; n = 2 gives s^2 + 3s + 3.
            for (int k = 0; k <= n; ++k)
                asc[size_t(n - k)] = factorial(n + k) / (factorial(n - k) * factorial(k) * std::ldexp(1.0, k));
            poles = rootsOfAscending(asc);
            break;
        }
        case 5: inverseChebyshevRoots(n, stop, poles, zeros); break;
        case 7: ellipticRoots(n, ripple, stop, poles, zeros); break;
        default:
            // Butterworth poles, evenly spaced on the left half of the unit circle. Their corner
            // is already at 1, so they skip normaliseCorner.
            for (int k = 0; k < n / 2; ++k)
                addPoles(poles, std::polar(1.0, (n + 1 + 2 * k) * M_PI / (2 * n)));
            if (n % 2)
                poles.push_back(-1.0);
            break;
    }
    p.sectionCount = rootsToSections(int(poles.size()), poles.data(), p.den2.data(), p.den1.data(), p.den0.data(),
                                     PrototypeSections::capacity);
    if (! zeros.empty())
        rootsToSections(int(zeros.size()), zeros.data(), p.num2.data(), p.num1.data(), p.num0.data(),
                        PrototypeSections::capacity);
    const bool hasZeros = prototype == 5 || prototype == 7;
    if (prototype != 0 && (prototype >= 1 && prototype <= 7))
        normaliseCorner(p.sectionCount, p.num2.data(), p.num1.data(), p.num0.data(), p.den2.data(), p.den1.data(),
                        p.den0.data());
    // With an odd order the real pole sorts first, but the zeros fill the numerators from index 0.
    // Moving them up by one gives the real pole a constant numerator and lines up the quadratics.
    // The loop runs downwards so that no value is overwritten before it is copied.
    if (hasZeros && n % 2)
    {
        for (int i = PrototypeSections::capacity - 1; i > 0; --i)
        {
            p.num2[size_t(i)] = p.num2[size_t(i - 1)];
            p.num0[size_t(i)] = p.num0[size_t(i - 1)];
        }
        p.num2[0] = 0;
        p.num1[0] = 0;
        p.num0[0] = 1;
    }
    return p;
}

namespace
{
// z^-1 coefficients of an s polynomial (ascending, degree <= order) under
// s = (2/T)(1 - w)/(1 + w), multiplied by T^order (1 + w)^order.
std::array<double, 5> bilinear(const std::array<double, 5>& s, int order, double T)
{
    std::array<double, 5> out {};
    // Sums the terms one power of s at a time. For 1 + s with order 1 and T = 2 they are {2, 2}
    // and {2, -2}, which add up to {4, 0}.
    for (int k = 0; k <= order; ++k)
    {
        if (s[size_t(k)] == 0)
            continue;
        // (1 - w)^k (1 + w)^(order - k)
        std::array<double, 5> poly { 1, 0, 0, 0, 0 };
        int deg = 0;
        auto mul = [&](double sign) {
            // Running downwards multiplies in place, because poly[i - 1] still holds its old
            // value.
            for (int i = deg + 1; i >= 1; --i)
                poly[size_t(i)] += sign * poly[size_t(i - 1)];
            ++deg;
        };
        for (int i = 0; i < k; ++i)
            mul(-1);
        for (int i = k; i < order; ++i)
            mul(1);
        const double scale = s[size_t(k)] * std::ldexp(1.0, k) * std::pow(T, order - k);
        for (int i = 0; i <= order; ++i)
            out[size_t(i)] += scale * poly[size_t(i)];
    }
    return out;
}

// Splits a fourth-order w polynomial (ascending) into two quadratics via its roots.
void splitQuartic(const std::array<double, 5>& c, bool knownAllPole, std::array<double, 3>& first,
                  std::array<double, 3>& second)
{
    // Shares the leading coefficient equally, so the two quadratics multiply back to its
    // magnitude.
    const double S = std::sqrt(std::fabs(c[4]));
    std::vector<cplx> r;
    // An all-pole band-pass has the numerator (1 - w^2)^2 up to a factor. Its double roots are
    // entered exactly, since a search finds repeated roots slowly and inexactly.
    if (knownAllPole)
        r = { -1.0, 1.0, -1.0, 1.0 };
    else
    {
        std::array<double, 5> desc { c[4], c[3], c[2], c[1], c[0] };
        std::array<cplx, 4> found {};
        const int n = qevTQ::findPolynomialRoots(4, desc.data(), found.data());
        r.assign(found.begin(), found.begin() + std::max(n, 0));
        // Conjugate pairs together, real roots after them.
        std::stable_sort(r.begin(), r.end(), [](cplx a, cplx b) { return (a.imag() != 0) > (b.imag() != 0); });
    }
    while (r.size() < 4)
        r.push_back(0.0);   // a failed search leaves the factor at w^2 (a pure delay), never garbage
    auto make = [&](cplx r0, cplx r1) {
        return std::array<double, 3> { std::real(r0 * r1) * S, -std::real(r0 + r1) * S, S };   // w^0, w^1, w^2
    };
    first = make(r[0], r[1]);
    second = make(r[2], r[3]);
}
}   // namespace

IirCoefficientSet designIir(const IirDesignRequest& request)
{
    const PrototypeSections proto =
        designLowPassPrototype(request.prototype, request.order, request.rippleDb, request.stopBandDb, request.gamma);
    IirCoefficientSet set;
    const bool band = request.response == 2 || request.response == 3;
    // A band response doubles the order, so order 5 takes 5 sections there but 3 as a low-pass or
    // high-pass.
    set.sectionCount = std::clamp(band ? request.order : (request.order + 1) / 2, 0, IirCoefficientSet::capacity);
    // Prewarping: the bilinear transform then puts the analog corner 1 exactly at omegaC, a
    // fraction of half the sample rate. omegaC = 0.5 gives T = 2.
    const double T = 2 * std::tan(request.omegaC * M_PI / 2);
    // The limit of 1.95 keeps the tangent short of its pole at 2.
    const double Q =
        request.omegaC / request.bandwidth / (0.8 * std::tan(std::min(1 + request.omegaC, 1.95) * M_PI / 4));
    const bool allPole = ! (request.prototype == 5 || request.prototype == 7);
    int next = 0;
    auto store = [&](int at, const std::array<double, 5>& num, const std::array<double, 5>& den) {
        if (at >= IirCoefficientSet::capacity)
            return;
        const double a0 = den[0];
        set.a0[size_t(at)] = 1;
        set.a1[size_t(at)] = den[1] / a0;
        set.a2[size_t(at)] = den[2] / a0;
        set.b0[size_t(at)] = num[0] / a0;
        set.b1[size_t(at)] = num[1] / a0;
        set.b2[size_t(at)] = num[2] / a0;
    };
    for (int i = 0; i < proto.sectionCount; ++i)
    {
        const double D2 = proto.den2[size_t(i)], D1 = proto.den1[size_t(i)], D0 = proto.den0[size_t(i)];
        const double N2 = proto.num2[size_t(i)], N1 = proto.num1[size_t(i)], N0 = proto.num0[size_t(i)];
        const bool firstOrder = D2 == 0 && N2 == 0;
        // Makes the gain 1 at S = 0, which is 0 Hz for a low-pass, the top of the band for a
        // high-pass and the centre for a band-pass.
        const double unity = D0 / N0;
        // The prototype section in S, ascending: (N0 + N1 S + N2 S^2) / (D0 + D1 S + D2 S^2).
        std::array<double, 5> n {}, d {};
        int degree = 0;
        switch (request.response)
        {
            case 1:   // S = 1/s: reversed
                if (firstOrder)
                {
                    // 1 / (S + 1) becomes s / (1 + s).
                    n = { N1, N0 };
                    d = { D1, D0 };
                    degree = 1;
                }
                else
                {
                    n = { N2, N1, N0 };
                    d = { D2, D1, D0 };
                    degree = 2;
                }
                break;
            case 2:   // S = Q (s^2 + 1)/s, multiplied by s^degree
            case 3:   // S = s / (Q (s^2 + 1)), multiplied by (Q (s^2 + 1))^degree
            {
                const bool pass = request.response == 2;
                auto expand = [&](double c0, double c1, double c2) {
                    // c0 + c1 S + c2 S^2 with S = A/B, times B^k where k = 1 or 2.
                    std::array<double, 5> out {};
                    const std::array<double, 3> A =
                        pass ? std::array<double, 3> { Q, 0, Q } : std::array<double, 3> { 0, 1, 0 };
                    const std::array<double, 3> B =
                        pass ? std::array<double, 3> { 0, 1, 0 } : std::array<double, 3> { Q, 0, Q };
                    auto mulp = [](const std::array<double, 5>& x, const std::array<double, 3>& y) {
                        std::array<double, 5> r {};
                        for (int a = 0; a < 5; ++a)
                            for (int b = 0; b < 3 && a + b < 5; ++b)
                                r[size_t(a + b)] += x[size_t(a)] * y[size_t(b)];
                        return r;
                    };
                    const std::array<double, 5> one { 1, 0, 0, 0, 0 };
                    const int k = firstOrder ? 1 : 2;
                    std::array<double, 5> termA0 = one, termA1 = mulp(one, A), termA2 = mulp(termA1, A);
                    // c_i A^i B^(k - i)
                    auto withB = [&](std::array<double, 5> x, int times) {
                        for (int t = 0; t < times; ++t)
                            x = mulp(x, B);
                        return x;
                    };
                    const std::array<double, 5> parts[3] = { withB(termA0, k), withB(termA1, k - 1),
                                                             k >= 2 ? termA2 : std::array<double, 5> {} };
                    const double cs[3] = { c0, c1, k >= 2 ? c2 : 0.0 };
                    for (int t = 0; t < 3; ++t)
                        for (int j = 0; j < 5; ++j)
                            out[size_t(j)] += cs[t] * parts[t][size_t(j)];
                    return out;
                };
                // For 1 / (S + 1) as a band-pass this gives s / (Q s^2 + s + Q), so each prototype
                // section doubles its degree.
                n = expand(N0, N1, N2);
                d = expand(D0, D1, D2);
                degree = firstOrder ? 2 : 4;
                break;
            }
            default:
                if (firstOrder)
                {
                    n = { N0, N1 };
                    d = { D0, D1 };
                    degree = 1;
                }
                else
                {
                    n = { N0, N1, N2 };
                    d = { D0, D1, D2 };
                    degree = 2;
                }
                break;
        }
        auto zn = bilinear(n, degree, T), zd = bilinear(d, degree, T);
        for (auto& v : zn)
            v *= unity;
        if (degree <= 2)
        {
            // A band section of higher degree fills two slots, so band responses count slots
            // separately from i.
            store(band ? next : i, zn, zd);
            if (band)
                ++next;
            continue;
        }
        // With the centre at a quarter of the sample rate the polynomials are even in w; clearing
        // the odd terms removes rounding residue before the root search.
        if (std::fabs(T - 2) < 0.0005)
            zn[1] = zn[3] = zd[1] = zd[3] = 0;
        std::array<double, 3> d1, d2, n1, n2;
        splitQuartic(zd, false, d1, d2);
        splitQuartic(zn, request.response == 2 && allPole, n1, n2);
        store(next++, { n1[0], n1[1], n1[2] }, { d1[0], d1[1], d1[2] });
        store(next++, { n2[0], n2[1], n2[2] }, { d2[0], d2[1], d2[2] });
    }
    if (set.sectionCount > 0)
    {
        // The gain in dB is divided evenly: 12 dB over 3 sections is 4 dB each.
        const double g = std::pow(std::pow(10.0, request.gainDb / 20), 1.0 / set.sectionCount);
        for (int i = 0; i < IirCoefficientSet::capacity; ++i)
        {
            set.b0[size_t(i)] *= g;
            set.b1[size_t(i)] *= g;
            set.b2[size_t(i)] *= g;
        }
    }
    return set;
}

void ClassicalFilter::prepare(double rate)
{
    sampleRate = rate;
    for (auto& s : sections)
        s.prepare(rate);
    // Recorded along with the design, so the next applyDesignIfChanged does not repeat it.
    designed = params;
    design();
}

// A design allocates vectors and searches for roots, so unchanged parameters return at once.
void ClassicalFilter::applyDesignIfChanged()
{
    if (params == designed)
        return;
    designed = params;
    design();
}

void ClassicalFilter::design()
{
    IirDesignRequest request;
    // Outside 0 .. 3 the response is a low-pass.
    request.response = params.response >= 0 && params.response <= 3 ? params.response : 0;
    // Maps the public kind to the prototype number: kinds 1 and 2 change places, and 6 becomes 7.
    // Kinds outside the table fall back to 0, Butterworth.
    static const int32_t prototypeOfKind[7] = { 0, 2, 1, 3, 4, 5, 7 };
    request.prototype = params.kind >= 0 && params.kind <= 6 ? prototypeOfKind[params.kind] : 0;
    // Frequencies become fractions of half the sample rate: 1000 Hz at 48000 gives about 0.0417.
    request.omegaC = 2 * params.frequency / sampleRate;
    request.bandwidth = 2 * params.bandwidth / sampleRate;
    request.gainDb = params.gainDb;
    request.order = params.order;
    request.rippleDb = params.rippleDb;
    request.stopBandDb = params.stopBandDb;
    request.gamma = params.gamma;
    const IirCoefficientSet set = designIir(request);
    for (size_t i = 0; i < sections.size(); ++i)
        sections[i].coefficients = { set.b0[i], set.b1[i], set.b2[i], set.a1[i], set.a2[i], 1, 0 };
}

double ClassicalFilter::processSample(double x)
{
    // As an unsigned number a negative order becomes huge, so one test silences both it and orders
    // above 12.
    const auto order = uint32_t(params.order);
    if (order > 12)
        return 0;
    const size_t run = order <= 2 ? 1 : (order + 1) / 2;
    double y = x;
    for (size_t i = 0; i < run; ++i)
        y = sections[i].processSample(y);
    if (params.kind == chebyshev || params.kind == elliptic)
    {
        // The design has gain 1 at 0 Hz, which for an even order is the bottom of the ripple. Mode
        // 1 lowers the output so the peaks reach 1; with 1 dB of ripple the factor is about 0.891.
        // Odd orders start at a peak, and mode 2 raises them so the dips sit at 1.
        if (params.rippleGainMode == 1 && order % 2 == 0)
            y *= std::pow(10.0, -params.rippleDb / 20);
        else if (params.rippleGainMode == 2 && order % 2 == 1 && order >= 3)
            y *= std::pow(10.0, params.rippleDb / 20);
    }
    return y;
}
