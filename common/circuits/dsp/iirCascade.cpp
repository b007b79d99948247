/*
 * Maps an analog low-pass pole/zero layout to a digital one and turns that into second-order
 * sections. A transform call fills the digital pairs, pole count and normalisation point, and
 * setLayout then reads all three. setLayout builds the sections at raw gain, measures them through
 * response, and scales the first. Filter histories are not touched here.
 */
#include "common/circuits/dsp/iirCascade.h"
#include <cmath>
#include <numbers>

namespace
{
bool isNonZero(iirComplex v) noexcept
{
    return v.real() != 0.0 || v.imag() != 0.0;
}

bool isInfinite(iirComplex v) noexcept
{
    return std::isinf(v.real()) || std::isinf(v.imag());
}

double clampCutoff(double x) noexcept
{
    // The negated test also sends NaN to the lower bound.
    if (!(x >= 1e-6))
        return 1e-6;
    return x > 0.49 ? 0.49 : x;
}

// z = sign (1 + k s) / (1 - k s); infinity maps to `atInfinity`.
iirComplex bilinear(iirComplex s, double k, double sign, double atInfinity) noexcept
{
    // Infinity over infinity would give NaN, so the caller passes the limit, which is -sign.
    if (isInfinite(s))
        return iirComplex(atInfinity, 0.0);
    const iirComplex ks = k * s;
    return sign * ((1.0 + ks) / (1.0 - ks));
}

void transform(const poleZeroLayout& analog, poleZeroLayout& digital, double k, double sign,
               double atInfinity) noexcept
{
    // The two layouts must be distinct objects, since this reset comes before analog.numPoles is
    // read.
    digital.numPoles = 0;
    const int pairs = analog.numPairs();
    for (int i = 0; i < pairs; ++i)
    {
        const poleZeroPair& a = analog.pairs[i];
        const iirComplex zp = bilinear(a.pole1, k, sign, atInfinity);
        const iirComplex zz = bilinear(a.zero1, k, sign, atInfinity);
        // An odd pole count leaves one real pole in the last pair; its zeroed second roots tell
        // setLayout to build a first-order section.
        const bool single = (analog.numPoles % 2 != 0) && i == pairs - 1;
        if (single)
        {
            if (digital.numPoles + 1 > digital.maxPoles)
                break;
            digital.pairs[i] = { zp, iirComplex(0.0, 0.0), zz, iirComplex(0.0, 0.0) };
            digital.numPoles += 1;
        }
        else
        {
            if (digital.numPoles + 2 > digital.maxPoles)
                break;
            // The second roots are conjugates of the mapped first ones; the analog pole2 and zero2
            // are not read.
            digital.pairs[i] = { zp, std::conj(zp), zz, std::conj(zz) };
            digital.numPoles += 2;
        }
    }
}

// Coefficients c1, c2 of (1 + c1 z^-1 + c2 z^-2) with roots r1, r2.
void quadratic(iirComplex r1, iirComplex r2, double& c1, double& c2) noexcept
{
    // A complex r1 implies r2 is its conjugate: 0.5 + 0.5i gives c1 = -1 and c2 = 0.5.
    if (r1.imag() != 0.0)
    {
        c1 = -2.0 * r1.real();
        c2 = std::norm(r1);
    }
    else
    {
        c1 = -(r1.real() + r2.real());
        c2 = r1.real() * r2.real();
    }
}
} // namespace

void iirLowPassTransform(const poleZeroLayout& analog, poleZeroLayout& digital, double x) noexcept
{
    // At x = 0.25, k is 1 and s = i lands on z = i, a quarter of the rate.
    const double k = std::tan(std::numbers::pi * clampCutoff(x));
    transform(analog, digital, k, 1.0, -1.0);
    digital.normalW = analog.normalW;
    digital.normalGain = analog.normalGain;
}

void iirHighPassTransform(const poleZeroLayout& analog, poleZeroLayout& digital, double x) noexcept
{
    // The reciprocal k and negative sign send s = 0 to z = -1, so the pass band sits at Nyquist.
    const double k = 1.0 / std::tan(std::numbers::pi * clampCutoff(x));
    transform(analog, digital, k, -1.0, 1.0);
    digital.normalW = std::numbers::pi - analog.normalW;
    digital.normalGain = analog.normalGain;
}

void iirCascade::setLayout(const poleZeroLayout& digital) noexcept
{
    // Rounds up, so 5 poles need 3 sections.
    int wanted = (digital.numPoles + 1) / 2;
    if (wanted > maxSections)
        wanted = maxSections;
    numSections = wanted;

    for (int i = 0; i < numSections; ++i)
    {
        const poleZeroPair& p = digital.pairs[i];
        iirSection& s = sections[i];
        s.a0 = 1.0;
        if (isNonZero(p.pole2) || isNonZero(p.zero2))
        {
            quadratic(p.pole1, p.pole2, s.a1, s.a2);
            quadratic(p.zero1, p.zero2, s.b1, s.b2);
            s.b0 = 1.0;
        }
        else
        {
            s.a1 = -p.pole1.real();
            s.a2 = 0.0;
            s.b0 = -p.zero1.real();
            s.b1 = 1.0;
            s.b2 = 0.0;
        }
    }

    if (numSections > 0)
    {
        // response takes cycles per sample, while normalW is in radians per sample.
        const iirComplex h = response(digital.normalW / (2.0 * std::numbers::pi));
        const double scale = digital.normalGain / std::hypot(h.real(), h.imag());
        sections[0].b0 *= scale;
        sections[0].b1 *= scale;
        sections[0].b2 *= scale;
    }
}

iirComplex iirCascade::response(double cyclesPerSample) const noexcept
{
    const double w = 2.0 * std::numbers::pi * cyclesPerSample;
    const iirComplex z1 = std::polar(1.0, -w);
    const iirComplex z2 = std::polar(1.0, -2.0 * w);
    iirComplex num(1.0, 0.0), den(1.0, 0.0);
    for (int i = 0; i < numSections; ++i)
    {
        const iirSection& s = sections[i];
        num *= (s.b0 + s.b1 * z1 + s.b2 * z2) / s.a0;
        den *= (s.a0 + s.a1 * z1 + s.a2 * z2) / s.a0;
    }
    const iirComplex h = num / den;
    // A pole on the unit circle at this frequency makes den zero.
    if (!std::isfinite(h.real()) || !std::isfinite(h.imag()))
        return iirComplex(std::nan(""), std::nan(""));
    return h;
}
