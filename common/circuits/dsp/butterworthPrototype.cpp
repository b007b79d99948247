/*
 * Places the poles evenly on the left half of the unit circle, with zeros at infinity, unless the
 * clamped order repeats.
 */
#include "common/circuits/dsp/butterworthPrototype.h"
#include <cmath>
#include <numbers>

void butterworthPrototype::design(int order) noexcept
{
    if (order > maxPoles)
        order = maxPoles;
    if (order < 0)
        order = 0;
    if (order == designedOrder)
        return;

    designedOrder = order;
    numPoles = 0;
    const double pi = std::numbers::pi;
    for (int i = 0; i < order / 2; ++i)
    {
        // Order 2 gives t = 3 pi / 4, a pole at -0.707 + 0.707i.
        const double t = pi / 2.0 + (2 * i + 1) * pi / (2.0 * order);
        addConjugatePair(iirComplex(std::cos(t), std::sin(t)), iirInfinity(), iirInfinity());
    }
    if (order % 2 != 0)
        addSingle(iirComplex(-1.0, 0.0), iirInfinity());
}
