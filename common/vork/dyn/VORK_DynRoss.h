#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include "common/vork/core/VORK_Tables.h"
#include <cstdint>

// The Ross compressor: a two-knob feedback compressor pedal. A coloured front end at
// twice the rate (asymmetric soft clip, highpass, low shelf, inverting tanh) feeds a
// gain cell steered by the previous sample's envelope, a 1250 Hz lowpass, and an
// asymmetric rectifier with a quadratic knee; the sustain knob moves attack, release,
// drive and threshold together. Mono: a stereo pair is averaged.

template <typename T>
struct VORK_Ross_CompSettings
{
    VORK_SmoothingCoefs<T> smoothing;
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_WatchedValue<T> sustain { T(0.6) };
    VORK_SmoothedParam<T> glidedSustain { T(0.6) };
    VORK_SmoothedParam<T> level { T(0.7) };
    T attackMs = T(0), releaseMs = T(0);
};

template <typename T>
struct VORK_Ross_CompChannel
{
    VORK_FirstOrderSection<T> inputHighPass, stageHighPass, stageShelf, outputHighPass;
    VORK_Table1024<T> shaperA, shaperB;
    T restA = T(0), restB = T(0);   // each table's value at 0 as read back
    VORK_Oversampler<T> oversampler;
    T oversampledRate = T(88200);
    T gainControl = T(0), drive = T(1);
    T lowpass = T(0), lowpassB = T(0);
    T threshold = T(0.07), offset = T(0.035);
    T envelope = T(0), attack = T(0), release = T(0);
    T levelFactor = T(0.7);

    // The clearing copy: every state to 0, coefficients, tables and factors kept.
    void clear() noexcept;
    T processOversampled(T u) noexcept;
};

template <typename T>
class VORK_Ross_Comp : public VORK_MonoCore<VORK_Ross_Comp<T>, T>
{
public:
    VORK_Ross_Comp();
    void prepare(T newSampleRate) override;
    // as a prepare at the rate in use, which allocates nothing at that rate
    void reset() override { prepare(this->sampleRate); }
    static VORK_KnobTable<VORK_Ross_Comp> parameterTable();
    void controlUpdate() noexcept;
    void updateChannel(VORK_Ross_CompChannel<T>& c, std::uint64_t period) noexcept;
    T processChannel(T x) noexcept;

    VORK_Ross_CompSettings<T> settings;
    VORK_Ross_CompChannel<T> channels[2];

private:
    void rebuild(VORK_Ross_CompChannel<T>& c);
};

template <typename T>
using RossComp_circuit = VORK_CircuitWrapper<T, VORK_Ross_Comp<T>>;

extern template class VORK_Ross_Comp<float>;
extern template class VORK_Ross_Comp<double>;
