#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/drive/VORK_PedalCore.h"
#include "common/vork/drive/VORK_DriveStages.h"
#include <algorithm>

// The OD250: input scaling and three high-passes (one following the gain knob), a bias
// shift; oversampled the three table loops round the cubic bias stage; an inverting
// high shelf and the level law. Mono.
template <typename T>
struct DOD250Controls : VORK_PedalControls<T>
{
    VORK_SmoothingCoefs<T> glide;
    VORK_FirstOrderBlock<T> driveHighPass;
    VORK_SmoothedParam<T> level { T(0.5) }, gain { T(0.5) };

    // The drive high-pass corner for a gain g: the quartic has its minimum at g = 0.0604819
    // and grows without bound beyond the knob's end, so g is held to where it rises, within
    // the knob's range.
    static T driveCorner(T g) noexcept
    {
        g = std::clamp(g, T(0.0604819), T(1));
        return (((T(1000.7349569) * g - T(1143.8788431)) * g + T(555.6548431)) * g - T(55.5466569)) * g + T(2.7573);
    }

    static constexpr auto knobs = std::make_tuple(VORK_Knob { "fLevel", &DOD250Controls::level, "Level" },
                                                  VORK_Knob { "fGain", &DOD250Controls::gain, "Gain" });
};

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
class VORK_DOD250 final : public VORK_PedalCore<T, VORK_DOD250, DOD250Channel, DOD250Controls>
{
public:
    static void clear(DOD250Channel<T>& c) noexcept;
    static void build(DOD250Controls<T>& k, DOD250Channel<T>& c, T fs, T fos);
    static void applyKnobs(DOD250Controls<T>& k, DOD250Channel<T>& c, std::uint64_t period) noexcept;
    T processSample(T x) noexcept;
    using VORK_DOD250::VORK_PedalCore::channel, VORK_DOD250::VORK_PedalCore::controls;
};

template <typename T>
using DOD250VORK_circuit = VORK_CircuitWrapper<T, VORK_DOD250<T>>;

extern template class VORK_DOD250<float>;
extern template class VORK_DOD250<double>;
