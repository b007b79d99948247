#pragma once
#include "common/circuits/dsp/poleZeroLayout.h"

// Analog elliptic (Cauer) low-pass prototype, pass-band edge 1 rad/s. The
// roll-off value sets the selectivity: the stop-band edge ratio is 5 e^(rho - 1) + 1.
struct ellipticPrototype : poleZeroLayout
{
    static constexpr int workSize = 100;
    // The working arrays hold the polynomials up to twice the degree.
    static constexpr int maxOrder = workSize / 2 - 2;

    int designedOrder = -1;
    double designedRippleDb = 0.0;
    double designedRolloff = 0.0;

    double K = 0.0, Kprime = 0.0, e = 0.0;
    int nin = 0, m = 0, nh = 0, em = 0;
    double zeros[workSize] {};
    double A[workSize] {}, B[workSize] {}, C[workSize] {}, D[workSize] {};
    double P[workSize] {}, Q[workSize] {}, Z[workSize] {}, S[workSize] {};

    // Nothing when order, ripple and roll-off equal the cached values. An order
    // beyond the bound storage (or the working arrays) is cut to it.
    void design(int order, double rippleDb, double rolloff) noexcept;

    static double ellipticK(double k) noexcept;

    // Most Bairstow iterations spent on one quadratic factor.
    static constexpr int maxBairstowIterations = 500;
};
