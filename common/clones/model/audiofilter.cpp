#include "common/clones/model/audiofilter.h"

#include "common/qevrd/qevRD_AudioFilter.h"

#include <array>
#include <cmath>

namespace qevTQ
{
namespace
{
// The clone model's two roundings of its own (single-precision root of 2, threshold in double).
constexpr qevRD::AudioFilterRounding cloneRounding { true, true };

using Section = std::array<double, 5>;   // a0, a1, a2, b1, b2

// One factor of an analog prototype, s^2 + d s + 1 (or s + 1 with d < 0), taken to the
// z-plane by the same prewarped bilinear transform as the fourth-order design: c = 1/tan(pi fc/fs).
Section factor(double c, double d, bool highPass)
{
    if (d < 0)
    {
        const double n = 1 + c, g = highPass ? c / n : 1 / n;
        return { g, highPass ? -g : g, 0, (1 - c) / n, 0 };
    }
    const double n = c * c + d * c + 1, g = highPass ? c * c / n : 1 / n;
    return { g, highPass ? -2 * g : 2 * g, g, 2 * (1 - c * c) / n, (c * c - d * c + 1) / n };
}

// The third- and fourth-order designs as the shared design's two factors, computed in double.
bool fourthOrderFactors(int type, double fc, double fs, Section& first, Section& second)
{
    qevRD::AudioFilterFactors factors;
    if (! qevRD::audioFilterFactors(type, cloneRounding, factors))
        return false;
    const double c = 1 / std::tan(M_PI * fc / fs);
    first = factor(c, factors.d[0], factors.highPass);
    second = factor(c, factors.d[1], factors.highPass);
    return true;
}

template <typename T>
std::array<T, 5> narrowed(const Section& s)
{
    return { T(s[0]), T(s[1]), T(s[2]), T(s[3]), T(s[4]) };
}
}   // namespace

template <typename T>
void AudioFilter<T>::updateCoefficients()
{
    const int order = qevRD::designAudioFilter(filterType, frequency, q, gainDb, sampleRate, coefficients.data(),
                                               fourthOrderCoefficients.data(), cloneRounding);
    useFourthOrder = order == 4;
    if (order == 4)
    {
        biquadDF4.coefficients = fourthOrderCoefficients;
        Section first {}, second {};
        if (fourthOrderFactors(filterType, double(frequency), double(sampleRate), first, second))
            biquadDF4.setSections(narrowed<T>(first), narrowed<T>(second));
    }
    else if (order == 2)
        biquad.coefficients = coefficients;
    // an unknown type keeps the sections as they were: pass-through values, nothing copied
}

template class AudioFilter<float>;
template class AudioFilter<double>;
}   // namespace qevTQ
