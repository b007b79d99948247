/*
 * Turns order, ripple and roll-off into poles and zeros: elliptic integrals give the zero
 * frequencies, these give a characteristic polynomial, and its quadratic factors give the poles.
 * The stages share the member arrays and reuse A, B, C and S for different polynomials, so they
 * must run in the order written.
 */
#include "common/circuits/dsp/ellipticPrototype.h"
#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr double pi = std::numbers::pi;
constexpr double inv4PiSq = 0.025330295910584447;
constexpr double inv8PiSq = 0.012665147955292224;
constexpr double fourPiSq = 39.478417604357425;
constexpr double inv2Pi = 0.15915494309189535;

// B = coefficients (lowest power first) of the product over j = 1..count of (x + S[j]).
void expandProduct(const double* S, int count, double* B) noexcept
{
    // S counts from 1. The products go through a second buffer because a term needs the old B[k -
    // 1]. S[1] = 2 and S[2] = 3 give 6, 5, 1, that is x^2 + 5x + 6.
    double next[ellipticPrototype::workSize];
    B[0] = S[1];
    B[1] = 1.0;
    for (int j = 2; j <= count; ++j)
    {
        next[0] = S[j] * B[0];
        for (int k = 1; k <= j - 1; ++k)
            next[k] = B[k - 1] + S[j] * B[k];
        for (int k = 0; k <= j - 1; ++k)
            B[k] = next[k];
        B[j] = 1.0;
    }
}
} // namespace

// Complete elliptic integral of the first kind for modulus k, as pi / 2 over the
// arithmetic-geometric mean of 1 and sqrt(1 - k^2). It stops once the gap no longer shrinks; k = 0
// stops on the first turn with pi / 2.
double ellipticPrototype::ellipticK(double k) noexcept
{
    double a = std::sqrt(1.0 - k * k);
    double b = 1.0 - a;
    double c = 1.0;
    double h = 1.0;
    // The arithmetic-geometric mean converges quadratically; the cap only guards
    // moduli at or beyond 1.
    for (int i = 0; i < 100; ++i)
    {
        const double d = (c - a) / 2.0;
        h = (a + c) / 2.0;
        a = std::sqrt(a * c);
        if (b <= d)
            break;
        b = d;
        c = h;
    }
    return (pi / 2.0) / h;
}

void ellipticPrototype::design(int order, double rippleDb, double rolloff) noexcept
{
    // The polynomials are indexed up to 2 * m and m equals the order, so order 48 reaches index 96
    // of 100.
    order = std::clamp(order, 0, std::min(maxPoles, maxOrder));
    if (order == designedOrder && rippleDb == designedRippleDb && rolloff == designedRolloff)
        return;

    designedOrder = order;
    designedRippleDb = rippleDb;
    designedRolloff = rolloff;
    numPoles = 0;
    normalW = 0.0;
    normalGain = 1.0;
    if (order == 0)
        return;

    const int n = order;
    const double e2 = std::pow(10.0, rippleDb / 10.0) - 1.0;
    const double xi = 5.0 * std::exp(rolloff - 1.0) + 1.0;

    K = ellipticK(1.0 / xi);
    Kprime = ellipticK(std::sqrt(1.0 - 1.0 / (xi * xi)));

    // Zero frequencies from the nome series of the Jacobi sine.
    nh = n / 2;
    const double q = std::exp(-pi * Kprime / K);
    const double sq = std::sqrt(q);
    for (int i = 0; i < nh; ++i)
    {
        // Order 4 takes the odd multiples 1 and 3, order 5 the even ones 2 and 4.
        const int o = (n % 2 == 0) ? 2 * i + 1 : 2 * i + 2;
        const double v = o * pi / (2.0 * n);
        double s = sq * std::sin(v) / (1.0 - q);
        // For a tiny nome the leading term already suffices.
        if (sq >= 1e-7)
        {
            for (int j = 1; j < 1000; ++j)
            {
                const double t = std::pow(q, j + 0.5);
                s += std::sin((2 * j + 1) * v) * t / (1.0 - t * t);
                if (t < 1e-7)
                    break;
            }
        }
        zeros[i] = K / (2.0 * pi * s);
    }
    zeros[nh] = std::numeric_limits<double>::infinity();

    nin = n % 2;
    for (int i = 1; i <= nh; ++i)
    {
        // The zeros fall in frequency as their index rises, so Z[1] comes from the lowest.
        const double f = zeros[nh - i];
        Z[i] = std::sqrt(1.0 - 1.0 / (f * f));
    }

    m = nin + 2 * nh;
    em = 2 * (m / 2);
    e = std::sqrt(e2);

    // First polynomial.
    {
        int idx = 1;
        if (nin == 1)
            S[idx++] = 1.0;
        for (int i = 1; i <= nh; ++i)
            S[idx++] = Z[i];
        for (int i = 1; i <= nh; ++i)
            S[idx++] = Z[i];
    }
    expandProduct(S, m, B);

    for (int i = 0; i <= em; i += 2)
        A[i] = e * B[i];
    for (int i = 0; i <= 2 * em; i += 2)
    {
        const int ji = std::max(0, i - em);
        const int jf = std::min(i, em);
        double sum = 0.0;
        for (int j = ji; j <= jf; j += 2)
            sum += A[j] * A[i - j];
        // The power of ten scales the roots by ten, matching the -10 factors in the second
        // polynomial; it is undone below by P / 10 and Q / 100.
        C[i] = std::pow(10.0, m - i / 2) * sum;
    }

    // Second polynomial.
    for (int i = 1; i <= nin; ++i)
        S[i] = -10.0;
    for (int i = nin + 1; i <= nin + nh; ++i)
        S[i] = -10.0 * Z[i - nin] * Z[i - nin];
    for (int i = nin + nh + 1; i <= nin + 2 * nh; ++i)
        S[i] = S[i - nh];
    expandProduct(S, m, B);
    const double sign = nin == 1 ? -1.0 : 1.0;
    for (int i = 0; i <= 2 * m; i += 2)
        D[i] = sign * B[i / 2];

    // For odd m the squaring loop ends at 2 * m - 2, so this slot could still hold a value from an
    // earlier design.
    if (m > em)
        C[2 * m] = 0.0;
    // Reverses the order: from here A[0] belongs to the highest power.
    for (int i = 0; i <= 2 * m; i += 2)
        A[m - i / 2] = C[i] + D[i];

    // Bairstow factorisation of the characteristic polynomial into quadratics.
    int t = m;
    for (int i = 1; i <= t; ++i)
        A[i] /= A[0];
    A[0] = B[0] = C[0] = 1.0;
    int k = 0;
    while (t > 2)
    {
        double p = 0.0, q0 = 0.0;
        for (int iter = 0; iter < maxBairstowIterations; ++iter)
        {
            // B is the quotient by x^2 + p x + q0, with the remainder in its last two terms; C
            // divides again to give the derivatives for the Newton step.
            B[1] = A[1] - p;
            C[1] = B[1] - p;
            for (int i = 2; i <= t; ++i)
                B[i] = A[i] - p * B[i - 1] - q0 * B[i - 2];
            for (int i = 2; i <= t - 1; ++i)
                C[i] = B[i] - p * C[i - 1] - q0 * C[i - 2];
            double x4 = C[t - 2] * C[t - 2] + C[t - 3] * (B[t - 1] - C[t - 1]);
            if (x4 == 0.0)
                x4 = 0.001;
            const double dp = (B[t - 1] * C[t - 2] - B[t] * C[t - 3]) / x4;
            const double dq = (B[t] * C[t - 2] - B[t - 1] * (C[t - 1] - B[t - 1])) / x4;
            p += dp;
            q0 += dq;
            if (std::abs(dp + dq) < 1e-6)
                break;
        }
        ++k;
        P[k] = p;
        Q[k] = q0;
        // Divides the found factor out in place. The indices must rise, since a term uses the
        // already reduced ones before it. Degree 5 goes to 3, then 1, leaving one real root.
        A[1] -= p;
        t -= 2;
        for (int i = 2; i <= t; ++i)
            A[i] -= p * A[i - 1] + q0 * A[i - 2];
    }
    double a0 = 0.0;
    if (t == 2)
    {
        P[k + 1] = A[1];
        Q[k + 1] = A[2];
    }
    else if (t == 1)
    {
        a0 = -A[1];
    }

    for (int kk = 1; kk <= em / 2; ++kk)
    {
        P[kk] /= 10.0;
        Q[kk] /= 100.0;
        // The polynomial's variable stands for 1 + 1 / s^2, so d is the factor's value at 1 and
        // the pole's magnitude is d^(-1/4). P = 0 and Q = 3 give d = 4, zw = 0.707 and zq = 1.
        const double d = 1.0 + P[kk] + Q[kk];
        const double b = (P[kk] * inv8PiSq + inv4PiSq) / d;
        const double zf = inv2Pi / std::pow(d, 0.25);
        const double zq = 1.0 / std::sqrt(std::abs(2.0 * (1.0 - b / (zf * zf))));
        const double zw = 2.0 * pi * zf;
        const iirComplex pole(-zw / (2.0 * zq), std::sqrt(std::abs(zw * zw / (zq * zq) - 4.0 * zw * zw)) / 2.0);
        const double fz = zeros[kk - 1];
        addConjugatePair(pole, iirComplex(0.0, fz), iirComplex(0.0, -fz));
    }
    // The same mapping for the real root of an odd order: a0 = 50 gives a pole at -0.5. For even
    // orders a0 stays 0.
    if (a0 != 0.0)
        addSingle(iirComplex(-2.0 * pi * std::sqrt(1.0 / (fourPiSq * (0.1 * a0 - 1.0))), 0.0), iirInfinity());

    normalW = 0.0;
    normalGain = (n % 2 != 0) ? 1.0 : std::pow(10.0, -rippleDb / 20.0);
}
