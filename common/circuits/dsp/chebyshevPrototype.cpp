/*
 * Spreads the poles over an ellipse in the left half-plane whose half-axes sh and ch follow from
 * ripple and order, then sets the gain; a repeated request returns early.
 */
#include "common/circuits/dsp/chebyshevPrototype.h"
#include <cmath>
#include <numbers>

void chebyshevIPrototype::design(int order, double rippleDb) noexcept
{
    if (order > maxPoles)
        order = maxPoles;
    if (order < 0)
        order = 0;
    if (order == designedOrder && rippleDb == designedRippleDb)
        return;

    designedOrder = order;
    designedRippleDb = rippleDb;
    numPoles = 0;
    normalW = 0.0;
    if (order == 0)
    {
        normalGain = 1.0;
        return;
    }

    const double pi = std::numbers::pi;
    const double invEps = 1.0 / std::sqrt(1.0 / std::exp(-0.2302585092994046 * rippleDb) - 1.0);
    // This is asinh(1 / epsilon) / order, written with a logarithm.
    const double u0 = std::log(std::sqrt(invEps * invEps + 1.0) + invEps) / order;
    const double sh = std::sinh(u0);
    const double ch = std::cosh(u0);

    for (int i = 0; i < order / 2; ++i)
    {
        // Order 4 gives k = -3 and -1, so the cosine stays positive and the real part negative.
        const int k = 2 * i + 1 - order;
        const double a = k * pi / (2.0 * order);
        addConjugatePair(iirComplex(-sh * std::cos(a), ch * std::sin(a)), iirInfinity(), iirInfinity());
    }
    if (order % 2 != 0)
    {
        addSingle(iirComplex(-sh, 0.0), iirInfinity());
        normalGain = 1.0;
    }
    else
    {
        // An even order starts at the bottom of the ripple at 0 Hz: 1 dB gives 0.891.
        normalGain = std::pow(10.0, -rippleDb / 20.0);
    }
}
