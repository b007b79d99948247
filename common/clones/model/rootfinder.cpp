/*
 * Finds the roots of a real polynomial by splitting off quadratic or linear factors until the
 * degree is 4 or less, where closed formulas take over. findPolynomialRoots() strips roots at
 * zero, scales the leading coefficient to 1 and tries many start quadratics; from each,
 * iterateQuadraticFactor() goes first and iterateRealRoot() follows if it fails. Search holds the
 * shrinking polynomial, and its m must drop with every factor removed. Since each division adds
 * rounding error, polish() refines the results against a copy taken before the first one.
 * Coefficients run from the highest power down to the constant.
 */
#include "common/clones/model/rootfinder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace qevTQ
{
namespace
{
using cplx = std::complex<double>;

// About 1.08e-19. Both iterations accept their result once the scaled remainder is below it.
const double tiny63 = std::ldexp(1.0, -63);

// The 180 whole-degree start angles: multiples of 15 first, then the other
// multiples of 3 in groups of four 45 degrees apart, then the remaining degrees.
const std::array<int, 180>& startAngles()
{
    static const std::array<int, 180> table = [] {
        std::array<int, 180> t {};
        int n = 0;
        bool used[180] = {};
        // Ignoring angles already placed lets the passes below overlap: base 15 in the step of 3
        // yields 15, 60, 105 and 150, which the first list has already set.
        auto put = [&](int a) {
            if (a >= 0 && a < 180 && ! used[a])
            {
                used[a] = true;
                t[size_t(n++)] = a;
            }
        };
        for (int a : { 45, 135, 0, 90, 15, 30, 60, 75, 105, 120, 150, 165 })
            put(a);
        for (int step : { 3, 1 })
            for (int base = step; base < 45; base += step)
                for (int q = 0; q < 4; ++q)
                    put(base + 45 * q);
        for (int a = 0; a < 180; ++a)
            put(a);
        return t;
    }();
    return table;
}

// Horner's rule over a[0] to a[m]. The vector may be longer, as the search polynomial keeps old
// entries behind its current degree.
double eval(const std::vector<double>& a, int m, double x)
{
    double r = a[0];
    for (int i = 1; i <= m; ++i)
        r = r * x + a[size_t(i)];
    return r;
}

cplx evalc(const std::vector<double>& a, int m, cplx x)
{
    cplx r = a[0];
    for (int i = 1; i <= m; ++i)
        r = r * x + a[size_t(i)];
    return r;
}

// Synthetic division of a (degree m, descending) by x^2 + u x + v: q gets the
// quotient (degree m - 2) and the remainder is r1 x + r0.
void divideByQuadratic(const std::vector<double>& a, int m, double u, double v, std::vector<double>& q, double& r1,
                       double& r0)
{
    // For x^3 - 6x^2 + 11x - 6 and u = -3, v = 2, b runs through 1, -3, 0, 0: the quotient is x -
    // 3 and both remainder terms are 0.
    double b2 = 0, b1 = 0;
    for (int k = 0; k <= m; ++k)
    {
        const double b = a[size_t(k)] - u * b1 - v * b2;
        if (k <= m - 2)
            q[size_t(k)] = b;
        b2 = b1;
        b1 = b;
        if (k == m - 1)
            r1 = b;
    }
    // The last b is b_m; the remainder is b_(m-1) (x + u) + b_m.
    r0 = b1 + u * r1;
}

// Roots of x^2 + b x + c, real ones in rising order, a complex pair with the positive imaginary
// part first.
void quadraticRoots(double b, double c, cplx* out)
{
    const double d = b * b - 4 * c;
    if (d >= 0)
    {
        const double s = std::sqrt(d);
        // The root of d takes the sign of b so that the two never cancel; the other root follows
        // from the product c. For b = -3, c = 2 this gives q = 2 and c / q = 1.
        const double q = -0.5 * (b + (b >= 0 ? s : -s));
        double x1 = q, x2 = q != 0 ? c / q : 0;
        if (x1 > x2)
            std::swap(x1, x2);
        out[0] = { x1, 0 };
        out[1] = { x2, 0 };
    }
    else
    {
        const double im = 0.5 * std::sqrt(-d);
        out[0] = { -0.5 * b, im };
        out[1] = { -0.5 * b, -im };
    }
}

// Roots of x^3 + a x^2 + b x + c. The first one is always stored as real.
void cubicRoots(double a, double b, double c, cplx* out)
{
    const double Q = (a * a - 3 * b) / 9;
    const double R = (2 * a * a * a - 9 * a * b + 27 * c) / 54;
    const double shift = a / 3;
    // Three distinct real roots, by the cosine form. For -6, 11, -6, Q is 1/3, R is 0 and th is a
    // quarter turn, which gives 1, 3 and 2 in that order.
    if (R * R < Q * Q * Q)
    {
        const double sq = std::sqrt(Q);
        // Rounding can push the ratio just past 1 in size, where acos would return NaN.
        const double th = std::acos(std::clamp(R / (sq * sq * sq), -1.0, 1.0));
        const double twoPi = 2 * M_PI;
        out[0] = { -2 * sq * std::cos(th / 3) - shift, 0 };
        out[1] = { -2 * sq * std::cos((th + twoPi) / 3) - shift, 0 };
        out[2] = { -2 * sq * std::cos((th - twoPi) / 3) - shift, 0 };
        return;
    }
    // The sign is opposite to R and the two terms under the root add up, so no digits cancel. A is
    // 0 for a triple root, where the division for B has to be avoided.
    const double A = -std::copysign(std::cbrt(std::fabs(R) + std::sqrt(R * R - Q * Q * Q)), R);
    const double B = A != 0 ? Q / A : 0;
    out[0] = { A + B - shift, 0 };
    const double im = 0.5 * std::sqrt(3.0) * (A - B);
    if (im == 0)
    {
        out[1] = out[2] = { -0.5 * (A + B) - shift, 0 };
        return;
    }
    out[1] = { -0.5 * (A + B) - shift, std::fabs(im) };
    out[2] = std::conj(out[1]);
}

// Roots of y^2 + s y + t with complex coefficients.
void complexQuadratic(cplx s, cplx t, cplx* out)
{
    const cplx d = std::sqrt(s * s - 4.0 * t);
    // The sign of d is chosen so that it points the same way as s, the complex counterpart of
    // matching signs; the second root then comes from the product t.
    const cplx q = -0.5 * (s + (std::real(std::conj(s) * d) >= 0 ? d : -d));
    out[0] = q;
    out[1] = q != cplx(0) ? t / q : cplx(0);
}

void quarticRoots(double a1, double a2, double a3, double a4, cplx* out)
{
    // Substituting x = y - s removes the cubic term and leaves y^4 + p y^2 + q y + e; s is
    // subtracted again from every root below.
    const double s = a1 / 4;
    const double p = a2 - 6 * s * s;
    const double q = a3 - 2 * a2 * s + 8 * s * s * s;
    const double e = a4 - a3 * s + a2 * s * s - 3 * s * s * s * s;
    const double scale = std::max({ std::fabs(p), std::sqrt(std::fabs(e)), std::cbrt(std::fabs(q)), 1e-300 });
    double Z = 0;
    if (std::fabs(q) > 1e-14 * scale * scale * scale)
    {
        // Largest real root Z of Z^3 + 2p Z^2 + (p^2 - 4e) Z - q^2 (positive since q != 0).
        cplx r[3];
        cubicRoots(2 * p, p * p - 4 * e, -q * q, r);
        for (const auto& x : r)
            if (x.imag() == 0)
                Z = std::max(Z, x.real());
    }
    // Z near 0 (double roots): the quartic is a biquadratic.
    if (! (Z > 1e-14 * scale))
    {
        // Biquadratic: z^2 + p z + e with z = y^2.
        cplx z[2];
        // For the roots 1, 2, 3, 4, s is -2.5, p is -2.5, q is 0 and e is 0.5625. So z is 2.25 and
        // 0.25, y is 1.5, -1.5, 0.5 and -0.5, and the output is 4, 1, 3, 2.
        complexQuadratic(p, e, z);
        const cplx y0 = std::sqrt(z[0]), y1 = std::sqrt(z[1]);
        out[0] = y0 - s;
        out[1] = -y0 - s;
        out[2] = y1 - s;
        out[3] = -y1 - s;
    }
    else
    {
        // Splits the quartic into (y^2 + sq y + t1)(y^2 - sq y + t2). The sum t1 + t2 - Z restores
        // p and sq (t2 - t1) restores q; Z being a root of the cubic makes t1 t2 equal e.
        const double sq = std::sqrt(Z);
        const double t1 = 0.5 * (p + Z - q / sq), t2 = 0.5 * (p + Z + q / sq);
        cplx f[2], g[2];
        complexQuadratic(sq, t1, f);
        complexQuadratic(-sq, t2, g);
        out[0] = f[0] - s;
        out[1] = f[1] - s;
        out[2] = g[0] - s;
        out[3] = g[1] - s;
    }
    // Conjugates next to each other and real roots exactly real.
    for (int i = 0; i < 4; ++i)
        if (std::fabs(out[i].imag()) <= 1e-12 * std::max(1.0, std::fabs(out[i].real())))
            out[i] = { out[i].real(), 0 };
    // polish() looks for a conjugate only in the next slot, so a partner found further on is
    // swapped there and made exact. The extra step of i skips the finished pair.
    for (int i = 0; i < 4; ++i)
        if (out[i].imag() != 0)
            for (int j = i + 1; j < 4; ++j)
                if (std::abs(out[j] - std::conj(out[i])) < 1e-6 * std::max(1.0, std::abs(out[i])))
                {
                    std::swap(out[i + 1], out[j]);
                    out[i + 1] = std::conj(out[i]);
                    ++i;
                    break;
                }
}

// Per-call search state (the iteration's memory between steps).
struct Search
{
    std::vector<double> p, k, qp, qk, scratch;
    int m = 0;
};

// The larger of |P(z)| / sum |a_i| |z|^(m-i) over the two roots z of x^2 + u x + v.
double quadraticResidual(const std::vector<double>& a, int m, double u, double v)
{
    cplx z[2];
    quadraticRoots(u, v, z);
    double worst = 0;
    for (const auto& x : z)
    {
        const double ax = std::abs(x);
        // The same Horner scheme with absolute values gives the largest size the sum could reach,
        // so a ratio near 2.2e-16 means P(x) is zero to within rounding.
        double bound = std::fabs(a[0]);
        for (int i = 1; i <= m; ++i)
            bound = bound * ax + std::fabs(a[size_t(i)]);
        worst = std::max(worst, std::abs(evalc(a, m, x)) / std::max(bound, 1e-300));
    }
    return worst;
}

// Refines u and v by Newton-like corrections that drive the remainder of P divided by the factor
// to zero. startK() must have filled s.k. On success u and v hold the factor; on failure they hold
// wherever the search ended, and s.k keeps its last state, which the caller reads. s.p is not
// changed.
bool iterateQuadraticFactor(Search& s, double& u, double& v, double radius, int maxSteps)
{
    const int m = s.m;
    const double am = std::max(std::fabs(s.p[size_t(m)]), 1e-300);
    double lastM = 0;
    bool slowed = false;
    for (int step = 0; step < maxSteps; ++step)
    {
        double r1 = 0, r0 = 0, k1 = 0, k0 = 0;
        divideByQuadratic(s.p, m, u, v, s.qp, r1, r0);
        // The K-polynomial (degree m - 2, monic) divided by the same quadratic:
        // its unreduced remainder terms stand for the derivatives of P's remainder.
        double c2 = 0, c1 = 0;
        for (int j = 0; j <= m - 2; ++j)
        {
            const double c = s.k[size_t(j)] - u * c1 - v * c2;
            c2 = c1;
            c1 = c;
        }
        k1 = c2;
        k0 = c1;
        // Takes back the u * r1 that divideByQuadratic() added, since the corrections need the
        // bare last term.
        const double bm1 = r1, bm = r0 - u * r1;
        const double cm1 = bm1 - u * k0 - v * k1;
        const double det = k0 * k0 - cm1 * k1;
        const double num = std::fabs(bm1 * k0) + std::fabs(bm * k1) + std::fabs(bm * k0) + std::fabs(bm1 * cm1);
        // The corrections solve a 2 by 2 linear system. A determinant that is negligible against
        // its numerators, or not finite, gives no usable direction.
        if (! (std::fabs(det) > 1e-200 * num) || ! std::isfinite(det))
            return false;
        double du = (bm1 * k0 - bm * k1) / det;
        double dv = (bm * k0 - bm1 * cm1) / det;
        const double Mres = (std::fabs(r1) + std::fabs(r0)) / (16.0 * m * m * m * am);
        if (! std::isfinite(Mres) || Mres > 1e200)
            return false;
        // How far the factor's roots are from roots of P, against the rounding floor
        // of evaluating P there.
        const double relResid = quadraticResidual(s.p, m, u, v);
        if (Mres < tiny63 || relResid <= 8 * 2.2e-16)
            return true;
        // From the fourth step on, a remainder that did not shrink marks the step for damping. The
        // first three corrections are cut to three quarters in any case.
        if (step >= 3 && Mres >= lastM)
            slowed = true;
        const bool tinyStep = std::fabs(du) <= 1e-14 * std::fabs(u) && std::fabs(dv) <= 1e-14 * std::fabs(v);
        // When u and v have practically stopped moving, a looser residual of 2.2e-12 is accepted,
        // as more steps would bring little.
        if (tinyStep && relResid <= 1e4 * 2.2e-16)
            return true;
        // Early jumps are tolerated; from step 18 on, a correction over ten times the size of the
        // factor counts as divergence.
        if (step >= 18
            && (std::fabs(du) > 10 * std::max(std::fabs(u), 1.0) || std::fabs(dv) > 10 * std::max(std::fabs(v), 1.0)))
            return false;
        lastM = Mres;
        if (step < 3 || slowed)
        {
            du *= 0.75;
            dv *= 0.75;
            slowed = false;
        }
        // A v of 0 would put a root of the factor at 0, although such roots were stripped
        // beforehand. If dv equals -v, the shorter step leaves v at a tenth of its value.
        if (std::fabs(v + dv) < 1e-30)
            dv *= 0.9;
        // A correction that throws the factor far off the start circle (a K-polynomial that does
        // not yet resemble the quotient, or a flat spot) is cut back to a step of that size.
        const double reachU = 4 * (std::fabs(u) + radius), reachV = 4 * (std::fabs(v) + radius * radius);
        // Both corrections are divided by the same number, so the direction stays. With u = 1 and
        // radius 1 the reach is 8, and a du of 40 shrinks by 5.
        const double over = std::max(std::fabs(du) / reachU, std::fabs(dv) / reachV);
        if (over > 1)
        {
            du /= over;
            dv /= over;
        }
        u += du;
        v += dv;
        if (! std::isfinite(u) || ! std::isfinite(v))
            return false;
        // The next K-polynomial is the quotient of the polynomial.
        std::copy(s.qp.begin(), s.qp.begin() + (m - 1), s.k.begin());
    }
    return false;
}

// Newton's method on s.p for one real root, starting at x. On failure x may have moved and must
// not be used as a root.
bool iterateRealRoot(Search& s, double& x, int maxSteps)
{
    const int m = s.m;
    const double am = std::max(std::fabs(s.p[size_t(m)]), 1e-300);
    double prev = 0;
    for (int step = 0; step < maxSteps; ++step)
    {
        const double px = eval(s.p, m, x);
        if (std::fabs(px) / (16.0 * m * m * am) < tiny63)
            return true;
        if (! std::isfinite(px) || std::fabs(px) / (16.0 * m * m * am) > 1e200)
            return false;
        double d = 0;
        for (int i = 0; i < m; ++i)
            d = d * x + s.p[size_t(i)] * double(m - i);
        if (std::fabs(d) <= 1e-30 * am)
            return false;
        double delta = px / d;
        // True when the value changed sign and is still more than half as large as before: after
        // 1, a value of -0.8 halves the step and -0.3 does not. This calms jumping back and forth
        // across a root.
        if (step > 0 && std::fabs(px) > std::fabs(px + prev))
            delta *= 0.5;
        prev = px;
        if (delta == 0)
            return true;
        x -= delta;
        if (std::fabs(delta) <= 1e-15 * std::fabs(x) && std::fabs(eval(s.p, m, x)) / (16.0 * m * m * am) < 1e-10)
            return true;
    }
    return false;
}

// Sets the first K-polynomial for one of four variants and scales it to a leading 1. u and v
// matter only to variant 1.
void startK(Search& s, int variant, double u, double v)
{
    const int m = s.m;
    std::fill(s.k.begin(), s.k.end(), 0.0);
    switch (variant)
    {
        case 0:   // second derivative
            // For m = 5 the factors are 20, 12, 6 and 2; after the scaling below they become 1,
            // 0.6, 0.3 and 0.1.
            for (int i = 0; i <= m - 2; ++i)
                s.k[size_t(i)] = s.p[size_t(i)] * double(m - i) * double(m - i - 1);
            break;
        case 1:   // quotient by the start quadratic
        {
            double r1, r0;
            divideByQuadratic(s.p, m, u, v, s.k, r1, r0);
            break;
        }
        case 2:   // the derivative without its leading term
            for (int i = 1; i <= m - 1; ++i)
                s.k[size_t(i - 1)] = s.p[size_t(i)] * double(m - i);
            break;
        // Only the constant is set here; with the leading 1 added below, K becomes x^(m-2) + 1.
        default: s.k[size_t(m - 2)] = 1; break;
    }
    // Variant 2 starts with p[1], which may well be 0, and the division needs a nonzero lead.
    if (s.k[0] == 0)
        s.k[0] = 1;
    const double lead = s.k[0];
    for (int i = 0; i <= m - 2; ++i)
        s.k[size_t(i)] /= lead;
}

// A constant term that is negligible beside its neighbour means a root at 0, so the degree drops
// by one: 1, -1, 0, 0 loses two. Equality counts, so two zeros in a row qualify. Later steps rely
// on the nonzero constant that remains, as they divide by its size.
void stripZeroRoots(Search& s, cplx* roots, int& found)
{
    while (s.m > 0 && std::fabs(s.p[size_t(s.m)]) <= 1e-30 * std::fabs(s.p[size_t(s.m - 1)]))
    {
        roots[found++] = { 0, 0 };
        --s.m;
    }
}

// Newton steps on the original polynomial for each root, kept only when they lower the residual.
void polish(const std::vector<double>& a, int m, cplx* roots, int from, int to)
{
    for (int i = from; i < to; ++i)
    {
        cplx x = roots[i];
        if (x == cplx(0))
            continue;
        double best = std::abs(evalc(a, m, x));
        for (int it = 0; it < 4 && best > 0; ++it)
        {
            cplx d = 0, px = a[0];
            for (int j = 1; j <= m; ++j)
            {
                // The derivative must be updated before px, because it needs the value from the
                // previous round.
                d = d * x + px;
                px = px * x + a[size_t(j)];
            }
            if (d == cplx(0))
                break;
            cplx y = x - px / d;
            // A real root stays real, whatever rounding adds.
            if (x.imag() == 0)
                y = { y.real(), 0 };
            const double r = std::abs(evalc(a, m, y));
            // The limit on the distance keeps a root from jumping to a neighbour, which would
            // report that one twice and lose this one.
            if (! (r < best) || std::abs(y - x) > 1e-3 * std::max(1.0, std::abs(x)))
                break;
            best = r;
            x = y;
        }
        roots[i] = x;
        if (x.imag() != 0 && i + 1 < to && roots[i + 1].imag() != 0
            && std::abs(roots[i + 1] - std::conj(roots[i])) < 1e-3 * std::max(1.0, std::abs(x)))
        {
            // The partner gets the exact conjugate and is skipped, so the pair cannot drift apart
            // through separate steps.
            roots[i + 1] = std::conj(x);
            ++i;
        }
    }
}
}   // namespace

// Expects degree + 1 coefficients and room for degree roots. Returns the number of roots, which is
// below degree if leading coefficients are 0, or 0 for bad arguments, a constant, or a search that
// found no factor; in that last case roots may already be partly filled.
int findPolynomialRoots(int degree, const double* coefficients, std::complex<double>* roots)
{
    if (degree > maxRootDegree || degree < 1 || coefficients == nullptr || roots == nullptr)
        return 0;
    Search s;
    int lead = 0;
    // For degree 3 and 0, 0, 2, -4 two leading zeros are skipped, and the result is 1 with the
    // single root 2.
    while (lead < degree && coefficients[lead] == 0)
        ++lead;
    s.m = degree - lead;
    if (s.m == 0)
        return 0;
    const int trueDegree = s.m;
    s.p.assign(coefficients + lead, coefficients + degree + 1);
    s.p.resize(size_t(s.m + 2), 0.0);
    for (int i = 0; i < trueDegree; ++i)
        roots[i] = { 0, 0 };

    int found = 0;
    stripZeroRoots(s, roots, found);
    const double a0 = s.p[0];
    for (int i = 0; i <= s.m; ++i)
        s.p[size_t(i)] /= a0;
    // Taken after the zero roots are gone and the scaling is done, so polish() measures against a
    // polynomial without deflation error.
    const std::vector<double> original(s.p.begin(), s.p.begin() + s.m + 1);
    const int originalDegree = s.m;
    const int firstNonZero = found;

    s.k.assign(size_t(s.m + 2), 0.0);
    s.qp.assign(size_t(s.m + 2), 0.0);
    while (s.m > 4)
    {
        const int m = s.m;
        // With a leading 1 the constant's size is the product of the root sizes, so this is half
        // their geometric mean: a constant of 32 at m = 5 gives 1.
        const double r = 0.5 * std::pow(std::fabs(s.p[size_t(m)]), 1.0 / m);
        bool got = false;
        for (int variant = 0; variant < 4 && ! got; ++variant)
            for (int angle : startAngles())
            {
                const double th = angle * M_PI / 180.0;
                // The start factor has the roots r at plus and minus the angle. Angle 0 would give
                // a double root, so x^2 - r^2 with the roots r and -r is used instead.
                double u = angle == 0 ? 0.0 : -2 * r * std::cos(th);
                double v = angle == 0 ? -r * r : r * r;
                startK(s, variant, u, v);
                if (iterateQuadraticFactor(s, u, v, r, 20 * std::max(1, m - 1)))
                {
                    double r1, r0;
                    quadraticRoots(u, v, roots + found);
                    found += 2;
                    divideByQuadratic(s.p, m, u, v, s.qp, r1, r0);
                    std::copy(s.qp.begin(), s.qp.begin() + (m - 1), s.p.begin());
                    s.m = m - 2;
                    got = true;
                    break;
                }
                // s.k is what the failed quadratic search left behind, so this start value depends
                // on running that search first.
                double x = std::fabs(s.k[size_t(m - 2)]) <= 1e-30 * std::fabs(s.p[size_t(m)])
                               ? 0.0
                               : -s.p[size_t(m)] / s.k[size_t(m - 2)];
                if (iterateRealRoot(s, x, 20))
                {
                    roots[found++] = { x, 0 };
                    // Deflate by (x - root).
                    double c = 0;
                    // Synthetic division in place: each old coefficient is read before it is
                    // overwritten, and the first m entries become the quotient.
                    for (int i = 0; i < m; ++i)
                    {
                        c = s.p[size_t(i)] + c * x;
                        s.p[size_t(i)] = c;
                    }
                    s.m = m - 1;
                    got = true;
                    break;
                }
            }
        // Every variant and angle failed, 720 starts in all, so the whole call gives up.
        if (! got)
            return 0;
        // A division can leave a negligible constant, which would make the next start radius
        // collapse to 0.
        stripZeroRoots(s, roots, found);
    }
    const auto& a = s.p;
    switch (s.m)
    {
        case 1: roots[found++] = { -a[1] / a[0], 0 }; break;
        case 2:
            quadraticRoots(a[1] / a[0], a[2] / a[0], roots + found);
            found += 2;
            break;
        case 3:
            cubicRoots(a[1] / a[0], a[2] / a[0], a[3] / a[0], roots + found);
            found += 3;
            break;
        case 4:
            quarticRoots(a[1] / a[0], a[2] / a[0], a[3] / a[0], a[4] / a[0], roots + found);
            found += 4;
            break;
        default: break;
    }
    // Starts behind the roots stripped at the outset, because 0 is not a root of the saved
    // polynomial.
    polish(original, originalDegree, roots, firstNonZero, found);
    return trueDegree;
}
}   // namespace qevTQ
