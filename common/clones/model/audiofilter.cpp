#include "common/clones/model/audiofilter.h"

#include "common/qevrd/qevRD_AudioFilter.h"

namespace qevTQ
{
namespace
{
// The clone model's two roundings of its own (single-precision root of 2, threshold in double).
constexpr qevRD::AudioFilterRounding cloneRounding { true, true };
}   // namespace

template <typename T>
void AudioFilter<T>::updateCoefficients()
{
    const int order = qevRD::designAudioFilter(filterType, frequency, q, gainDb, sampleRate, coefficients.data(),
                                               fourthOrderCoefficients.data(), cloneRounding);
    useFourthOrder = order == 4;
    if (order == 4)
        biquadDF4.coefficients = fourthOrderCoefficients;
    else if (order == 2)
        biquad.coefficients = coefficients;
    // an unknown type keeps the sections as they were: pass-through values, nothing copied
}

template class AudioFilter<float>;
template class AudioFilter<double>;
}   // namespace qevTQ
