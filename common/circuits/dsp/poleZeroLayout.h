#pragma once
#include <complex>
#include <limits>

// Pole/zero bookkeeping shared by the analog prototypes and the digital layouts of
// the IIR designer. A layout does not own its pair storage: the filter that holds
// the layout provides it, sized for its capacity.

using iirComplex = std::complex<double>;

// Two poles and two zeros. A pair that carries a single real pole and zero has
// pole2 and zero2 at 0 + 0j; a zero at infinity is +infinity + 0j.
struct poleZeroPair
{
    iirComplex pole1, pole2, zero1, zero2;
};

struct poleZeroLayout
{
    int numPoles = 0;            // a conjugate pair counts 2, a single pole 1
    int maxPoles = 0;            // capacity of the storage, in poles
    poleZeroPair* pairs = nullptr;
    double normalW = 0.0;        // rad/s in a prototype, rad/sample in a digital layout
    double normalGain = 1.0;     // magnitude the finished filter must have at normalW

    void bind(poleZeroPair* storage, int capacityInPoles) noexcept
    {
        pairs = storage;
        maxPoles = capacityInPoles;
    }

    int numPairs() const noexcept { return (numPoles + 1) / 2; }

    // Appends a conjugate pole pair with its zero pair; false when it does not fit.
    bool addConjugatePair(iirComplex pole, iirComplex zero1, iirComplex zero2) noexcept
    {
        if (pairs == nullptr || numPoles % 2 != 0 || numPoles + 2 > maxPoles)
            return false;
        pairs[numPoles / 2] = { pole, std::conj(pole), zero1, zero2 };
        numPoles += 2;
        return true;
    }

    // Appends the single real pole of an odd order; false when it does not fit.
    bool addSingle(iirComplex pole, iirComplex zero) noexcept
    {
        if (pairs == nullptr || numPoles % 2 != 0 || numPoles + 1 > maxPoles)
            return false;
        pairs[numPoles / 2] = { pole, iirComplex(0.0, 0.0), zero, iirComplex(0.0, 0.0) };
        numPoles += 1;
        return true;
    }
};

inline iirComplex iirInfinity() noexcept
{
    return iirComplex(std::numeric_limits<double>::infinity(), 0.0);
}
