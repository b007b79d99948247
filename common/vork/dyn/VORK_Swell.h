#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>

// The auto swell gate: onsets are detected on the undelayed input, a look-ahead-delayed
// copy is muted just before the onset reaches the output and faded back in over the
// attack time. The detector is also embedded by other effects (a shimmer reverb swells
// its tail in with it).

template <typename T>
using VORK_TrackedValue = VORK_WatchedValue<T>;

// The clearing copy of a crossfade delay (usually from itself): the other's length, all
// samples 0, its readers and fade settings, and both delays 0, so that the next read
// crossfades from delay 0 to the one asked for.
template <typename T>
VORK_CrossfadeDelay<T>& clearCrossfadeDelayFrom(VORK_CrossfadeDelay<T>& line, const VORK_CrossfadeDelay<T>& other)
{
    VORK_DelayLine<T>::clearFrom(line, other);
    line.fadePosition = other.fadePosition;
    line.fadeIncrement = other.fadeIncrement;
    line.crossfadeReader = other.crossfadeReader;
    line.targetDelay = 0;
    line.currentDelay = 0;
    return line;
}

template <typename T>
struct VORK_SwellSettings
{
    // sample rate, threshold term t, look-ahead ms, attack ms, hold ms, hysteresis dB,
    // floor dB, window ms
    VORK_TrackedValue<T> entries[8] { T(44100), T(0.2), T(40), T(400), T(50), T(6), T(-100), T(100) };
};

template <typename T>
struct VORK_SwellDetector
{
    T attackStep = T(0), releaseStep = T(0);
    T runningPeak = T(0), onsetThreshold = T(0), thresholdFactor = T(0), gapFactor = T(0);
    T windowCountdown = T(0), windowLength = T(0);
    T previousInput = T(0), open = T(0);
    T lookAhead = T(0), reopenCountdown = T(0), lookAheadDelay = T(0);
    T onsetFloor = T(0.000316228), gapHold = T(0), levelWeight = T(0.005);
    T windowCount = T(0), gapCountdown = T(0), gain = T(1);
    T smoothState1 = T(0), smoothState2 = T(0), smoothCoefficient = T(0), closedCoefficient = T(0);
    VORK_EnvelopeCoefs<T> slowEnvelope, fastEnvelope;
    VORK_CrossfadeDelay<T> lookAheadLine;

    // Applies every changed entry; a sample-rate change rebuilds the look-ahead line
    // (allocates: call it where allocation is allowed, or only with unchanged rates).
    void update(VORK_SwellSettings<T>& s, std::uint64_t count) noexcept;
    void detect(T x) noexcept;
    void process(T& sample) noexcept;
    void clear() noexcept;
};

template <typename T>
class VORK_Auto_Swell : public VORK_MonoCore<VORK_Auto_Swell<T>, T>
{
public:
    VORK_Auto_Swell();
    void prepare(T newSampleRate) override;
    static VORK_KnobTable<VORK_Auto_Swell> parameterTable();
    void controlUpdate() noexcept;
    T processChannel(T x) noexcept
    {
        detector.process(x);
        return x;
    }

    VORK_SwellDetector<T> detector;
    VORK_SwellSettings<T> settings;
};

template <typename T>
using AutoSwell_circuit = VORK_CircuitWrapper<T, VORK_Auto_Swell<T>>;

extern template struct VORK_SwellDetector<float>;
extern template struct VORK_SwellDetector<double>;
extern template class VORK_Auto_Swell<float>;
extern template class VORK_Auto_Swell<double>;
