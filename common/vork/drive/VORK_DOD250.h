#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/drive/VORK_PedalCore.h"
#include "common/vork/drive/VORK_DriveStages.h"

// The OD250: input scaling and three high-passes (one following the gain knob), a bias
// shift; oversampled the three table loops round the cubic bias stage; an inverting
// high shelf and the level law. Mono.
template <typename T>
struct DOD250Channel
{
    VORK_Oversampler<T> oversampler;
    VORK_FirstOrderSection<T> inputHighPass, driveHighPass, highPass15;
    VORK_BiquadSection<T> outputShelf;
    VORK_OnePoleSection<T> biasFollower;
    VORK_ThreeLoopStage<T> loops;

    T outputGain = T(0.1);
    T preGain = T(0);
    T biasShiftThreshold = T(0.1);
    T oversampledRate = T(176400);
};

template <typename T>
struct DOD250Controls
{
    VORK_SmoothingCoefs<T> glide;
    VORK_FirstOrderBlock<T> driveHighPass;
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_SmoothedParam<T> level { T(0.5) }, gain { T(0.5) };
};

template <typename T>
class VORK_DOD250 : public VORK_PedalCore<T, VORK_DOD250<T>, DOD250Channel<T>, DOD250Controls<T>>
{
    using Core = VORK_PedalCore<T, VORK_DOD250<T>, DOD250Channel<T>, DOD250Controls<T>>;
    friend Core;

public:
    VORK_DOD250();

    void reset() override;

    static constexpr auto knobs = std::make_tuple(VORK_Knob { "fLevel", &DOD250Controls<T>::level },
                                                  VORK_Knob { "fGain", &DOD250Controls<T>::gain });

    // The drive high-pass corner for a gain g, g held where the polynomial rises.
    static T driveCorner(T g) noexcept;

    using Core::channel;
    using Core::controls;

private:
    void update(std::uint64_t period) noexcept;
    void rebuild();
    T processSample(T x) noexcept;
};

template <typename T>
using DOD250VORK_circuit = VORK_CircuitWrapper<T, VORK_DOD250<T>>;

extern template class VORK_DOD250<float>;
extern template class VORK_DOD250<double>;
