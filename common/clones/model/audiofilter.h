#pragma once

// The clone model's parameterised filter: a type number (0 to 36), a frequency, a Q
// and a gain in dB turned into a second-order section, or a fourth-order one for
// types 31 to 36, designed by the amp models' qevRD::designAudioFilter and run
// through the clone model's own sections. Recomputing allocates nothing and keeps the history, so owners may
// glide values on the audio thread.

#include "common/clones/model/biquad.h"
#include "common/qevrd/qevRD_AudioFilter.h"

#include <array>

namespace qevTQ
{
// The type numbers are the shared design's (qevRD::AudioFilterTypes).
template <typename T>
class AudioFilter : public qevRD::AudioFilterTypes
{
public:
    Biquad<T> biquad;
    Biquad_DF4<T> biquadDF4;
    bool useFourthOrder = false;
    std::array<T, 9> fourthOrderCoefficients {};
    std::array<T, 7> coefficients {};   // a0, a1, a2, b1, b2, wetGain, dryGain
    int filterType = 1;
    T frequency = 100;
    T q = T(0.707);
    T gainDb = 0;
    T sampleRate = 44100;

    virtual ~AudioFilter() = default;
    virtual void prepare(T rate)
    {
        biquad.structure = 3;
        sampleRate = rate;
        biquad.prepare(rate);
        biquadDF4.prepare(rate);
        if (! (q > 0))
            q = T(0.707);
        updateCoefficients();
    }
    virtual void reset()
    {
        biquad.reset();
        biquadDF4.reset();
    }
    virtual bool canProcessFrame() const { return false; }
    virtual T processSample(T x)
    {
        const T y = useFourthOrder ? biquadDF4.processSample(x) : biquad.processSample(x);
        return coefficients[5] * y + coefficients[6] * x;
    }
    virtual void setSampleRate(T rate)
    {
        sampleRate = rate;
        updateCoefficients();
    }

    void updateCoefficients();
};
}   // namespace qevTQ
