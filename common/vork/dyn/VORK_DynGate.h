#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>

// The generic gate: a noise gate with hysteresis, hold, a linear attack and an
// exponential release to a -100 dB floor, and a hiss filter, a first-order lowpass
// whose cutoff glides between 362 Hz and 22 kHz with the treble the signal carries.
// Mono: a stereo pair is averaged.

template <typename T>
struct VORK_GateSettings
{
    // sample rate, threshold dB, release ms, attack ms, hold ms, hysteresis dB, range dB,
    // filter threshold (linear)
    VORK_WatchedValue<T> entries[8] { T(44100), T(-60), T(11), T(1), T(50), T(6), T(-100), T(0.000001) };
};

template <typename T>
struct VORK_GateChannel
{
    T closeLevel = T(0), openLevel = T(0), keyThreshold = T(0), floorGain = T(0);
    T attackStep = T(1), releaseFactor = T(0);
    T filterThreshold = T(0), filterThresholdInUse = T(0);
    T sampleRate = T(44100);
    std::uint64_t holdCount = 0, holdLength = 0;
    T cutoff = T(0), glideRate = T(0), gain = T(1);
    T smoothState1 = T(0), smoothState2 = T(0), smoothCoefficient = T(1), closedCoefficient = T(1);
    VORK_FirstOrderSection<T> lowpass;
    VORK_BiquadSection<T> bands[6];
    VORK_EnvelopeCoefs<T> bandEnvelopes[6];
    T cutoffLimit = T(0.49 * 44100);   // the lowpass stays below half the rate

    // The clearing copy: coefficients kept, every signal state restarted.
    void clear() noexcept;
    void update(VORK_GateSettings<T>& s) noexcept;
    T process(T x, T key) noexcept;
};

template <typename T>
class VORK_GATE : public VORK_MonoCore<VORK_GATE<T>, T>
{
public:
    VORK_GATE();
    void prepare(T newSampleRate) override;
    static VORK_KnobTable<VORK_GATE> parameterTable();
    void controlUpdate() noexcept;
    T processChannel(T x) noexcept { return channel.process(x, x); }

    VORK_GateChannel<T> channel;
    VORK_GateSettings<T> settings;
};

template <typename T>
using Gate_circuit = VORK_CircuitWrapper<T, VORK_GATE<T>>;

extern template class VORK_GATE<float>;
extern template class VORK_GATE<double>;
