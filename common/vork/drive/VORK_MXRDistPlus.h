#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/drive/VORK_PedalCore.h"
#include "common/vork/drive/VORK_DriveShared.h"

// The MXR Dist+: two high-passes (the second rising with the drive), a 250 Hz peak and
// a bias shift; oversampled a table inside a one-pole feedback loop, a drive-dependent
// mix and offset, a 1 Hz high-pass, an 884 Hz peak and a presence shelf; level. Mono.
template <typename T>
struct MXRDistPlusControls : VORK_PedalControls<T>
{
    VORK_SmoothingCoefs<T> glide;
    VORK_FirstOrderBlock<T> driveHighPass, presence;
    VORK_FilterBlock<T> lowPeak, stagePeak;
    VORK_SmoothedParam<T> level { T(0.5) }, drive { T(0.5) };

    static constexpr auto knobs = std::make_tuple(VORK_Knob { "fLevel", &MXRDistPlusControls::level, "Level" },
                                                  VORK_Knob { "fDrive", &MXRDistPlusControls::drive, "Drive" });
};

template <typename T>
struct MXRDistPlusChannel
{
    VORK_Oversampler<T> oversampler;
    VORK_FirstOrderSection<T> inputHighPass, driveHighPass;
    VORK_BiquadSection<T> lowPeak, stagePeak;
    VORK_FirstOrderSection<T> presence;
    VORK_OnePoleSection<T> biasFollower;
    VORK_FirstOrderSection<T> stageHighPass;
    VORK_OnePoleSection<T> lowPassA;   // never run: its b0 scales the pre-gain, its a1 closes the loop
    VORK_AntiAliasedTable<T> tableA;
    VORK_Table1024<T> tableB;

    T levelGain = T(0.15);
    T preGain = T(0);
    T loopFeedback = T(0);
    T bias = T(0);
    T rest = T(0);   // R: table B at the bias
    T driveGain = T(0);
    T biasShiftThreshold = T(0.1);
    T offset = T(0);
    T mix = T(0);
    T oversampledRate = T(176400);
    T s1 = T(0);

    T processOversampled(T u) noexcept;
    void settle() noexcept;
};

template <typename T>
class VORK_MXR_DISTPLUS final : public VORK_PedalCore<T, VORK_MXR_DISTPLUS, MXRDistPlusChannel, MXRDistPlusControls>
{
public:
    static void clear(MXRDistPlusChannel<T>& c) noexcept;
    static void build(MXRDistPlusControls<T>& k, MXRDistPlusChannel<T>& c, T fs, T fos);
    static void applyKnobs(MXRDistPlusControls<T>& k, MXRDistPlusChannel<T>& c, std::uint64_t period) noexcept;
    T processSample(T x) noexcept;
    using VORK_MXR_DISTPLUS::VORK_PedalCore::channel, VORK_MXR_DISTPLUS::VORK_PedalCore::controls;
};

template <typename T>
using MXRDistPlus_circuit = VORK_CircuitWrapper<T, VORK_MXR_DISTPLUS<T>>;

extern template class VORK_MXR_DISTPLUS<float>;
extern template class VORK_MXR_DISTPLUS<double>;
