#pragma once
#include "common/vork/mod/VORK_ModCore.h"
#include "common/vork/core/VORK_Core.h"
#include "common/vork/core/VORK_Smoothing.h"
#include "common/vork/core/VORK_Tables.h"
#include <cstdint>

// The ring modulator: per oversampled phase a carrier blended from a rounded triangle
// and a square multiplies the input, a one-pole low-pass shapes the product and the
// dry input is mixed in. Mono; both precisions.

template <typename T>
struct RingmodControls
{
    VORK_SmoothingCoefs<T> coefs;
    VORK_WatchedValue<T> lowpassRate { T(0) };
    VORK_WatchedValue<T> lowpassCorner { T(1000) };
    VORK_WatchedValue<T> lowpassGain { T(1) };
    VORK_WatchedValue<T> sampleRate { T(0) };
    VORK_WatchedValue<T> rate { T(500) };
    VORK_SmoothedParam<T> mix { T(1) };
    VORK_SmoothedParam<T> tone { T(1) };

    bool anyChanged() noexcept;
};

template <typename T>
struct RingmodChannel
{
    T y = T(0);
    T b0 = T(1), a1 = T(0);
    T inc = T(0);
    T mix = T(1);
    T phase = T(0);
    T tone = T(0.5);
    VORK_Oversampler<T> oversampler;
    VORK_OversamplerRates<T> rates;

    static void update(RingmodChannel& c, RingmodControls<T>& controls, std::uint64_t period);
    static T processSample(RingmodChannel& c, T x) noexcept;
    // The bipolar carrier at a phase (-1..1): -1 at phase 0, +1 at phase +-1.
    static T carrier(T phase, T tone) noexcept;
};

template <typename T>
class VORK_GonkRingmod final : public VORK_ModCore<VORK_GonkRingmod<T>, T, vorkModShape::mono>
{
public:
    VORK_GonkRingmod();

    void clearState();
    static VORK_KnobTable<VORK_GonkRingmod> parameterTable();

    RingmodChannel<T> channels[2];
    RingmodControls<T> controls;

private:
    friend VORK_ModCore<VORK_GonkRingmod<T>, T, vorkModShape::mono>;
    void prepareAt(T fs);
    bool controlsMoved() noexcept { return controls.anyChanged(); }
    void updateChannel(RingmodChannel<T>& c, std::uint64_t period) { RingmodChannel<T>::update(c, controls, period); }
    T processFrame(T x) noexcept { return RingmodChannel<T>::processSample(channels[0], x); }
};

extern template class VORK_GonkRingmod<float>;
extern template class VORK_GonkRingmod<double>;
