#pragma once
#include "common/vork/mod/VORK_ModCore.h"
#include "common/vork/core/VORK_Core.h"
#include "common/circuits/dsp/denormal.h"
#include "common/vork/core/VORK_Smoothing.h"
#include "common/vork/core/VORK_Tables.h"
#include <cstdint>

// The wah channel of the VORK wahs (a state-variable filter steered by the pedal
// through five curves of the voicing, then a static shaper at twice the rate) and the
// MoreWah and Shine Wah cores around it. Mono; both precisions.

template <typename T>
struct WahControls
{
    VORK_SmoothingCoefs<T> coefs;
    VORK_WatchedValue<T> sampleRate { T(0) };
    VORK_WatchedValue<std::uint8_t> voicing { std::uint8_t(0) };   // 0 Shine, 1 Black, 2 MoreWah
    VORK_SmoothedParam<T> pedal { T(0) };
    VORK_SmoothedParam<T> outputGain { T(1) };

    // The ordered test of the control step: true at the first control needing work.
    bool anyChanged() noexcept;
};

template <typename T>
struct WahChannel
{
    T s2 = T(0), s1 = T(0);
    T g = T(0), k = T(1);
    T lpMix = T(0), bpMix = T(1), hpMix = T(0);
    T gain = T(1);
    VORK_Oversampler<T> oversampler;
    VORK_OversamplerRates<T> rates;
    T preGain = T(1.09), postGain = T(0.95);
    VORK_Table1024<T> shaper;

    static void update(WahChannel& c, WahControls<T>& controls, std::uint64_t period);
    static T processSample(WahChannel& c, T x) noexcept;

    // The oversampled rate of the wahs: twice the host rate, halved to at most
    // 192000 (48 kHz family) or 176400.
    static T oversampledRate(T sampleRate) noexcept;
};

template <typename T>
class VORK_WahCore : public VORK_ModCore<VORK_WahCore<T>, T, vorkModShape::mono>
{
public:
    void clearState();
    // The controls of a voicing (the Morley's is 2).
    static VORK_KnobTable<VORK_WahCore> parameterTable(std::uint8_t voicing);

    WahChannel<T> channels[2];
    WahControls<T> controls;

protected:
    explicit VORK_WahCore(std::uint8_t voicing);

private:
    friend VORK_ModCore<VORK_WahCore<T>, T, vorkModShape::mono>;
    void prepareAt(T fs);
    bool controlsMoved() noexcept { return controls.anyChanged(); }
    void updateChannel(WahChannel<T>& c, std::uint64_t period) { WahChannel<T>::update(c, controls, period); }
    T processFrame(T x) noexcept { return WahChannel<T>::processSample(channels[0], x); }
    VORK_KnobTable<VORK_WahCore> declaredTable() const { return parameterTable(controls.voicing.target); }
};

template <typename T>
class VORK_Morley_Wah final : public VORK_WahCore<T>
{
public:
    VORK_Morley_Wah() : VORK_WahCore<T>(2) {}
};

template <typename T>
class VORK_Vox_Wah final : public VORK_WahCore<T>
{
public:
    VORK_Vox_Wah() : VORK_WahCore<T>(0) {}
};

// The shaper source curves, 1024 samples each over x = -0.92497535 .. 0.92497535.
const float* wahShaperCurveA() noexcept;
const float* wahShaperCurveB() noexcept;

extern template class VORK_WahCore<float>;
extern template class VORK_WahCore<double>;
