#pragma once
#include "common/circuits/dsp/poleZeroLayout.h"

// Analog Chebyshev type I low-pass, pass-band edge 1 rad/s, ripple in dB.
struct chebyshevIPrototype : poleZeroLayout
{
    int designedOrder = -1;
    double designedRippleDb = 0.0;

    // Nothing when order and ripple equal the cached values. An order beyond the
    // bound storage is cut to it.
    void design(int order, double rippleDb) noexcept;
};
