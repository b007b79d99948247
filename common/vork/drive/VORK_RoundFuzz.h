#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/drive/VORK_PedalCore.h"
#include "common/vork/drive/VORK_DriveShared.h"
#include <algorithm>
#include <cmath>

// The Round Fuzz's clip: clamp(v, -1, 1) read second order.
using VORK_RoundFuzzClip = VORK_UnitClip;

// The Round Fuzz: input high-pass, bias shift, fuzz drive and a peak-follower offset at
// the host rate; oversampled a hard-clipping loop with one-pole feedback, two high-passes
// and a low-pass; a volume law. Mono.
template <typename T>
struct RoundFuzzControls : VORK_PedalControls<T>
{
    VORK_SmoothingCoefs<T> glide;
    VORK_FirstOrderBlock<T> volumeHighPass;
    VORK_SmoothedParam<T> volume { T(0.5) }, fuzz { T(0.5) };

    static constexpr auto knobs = std::make_tuple(VORK_Knob { "fVolume", &RoundFuzzControls::volume, "Volume" },
                                                  VORK_Knob { "fFuzz", &RoundFuzzControls::fuzz, "Fuzz" });
};

template <typename T>
struct RoundFuzzChannel
{
    VORK_Oversampler<T> oversampler;
    VORK_FirstOrderSection<T> inputHighPass, volumeHighPass;
    VORK_OnePoleSection<T> biasFollower;
    VORK_FirstOrderSection<T> highPass25, outputLowPass;
    VORK_OnePoleSection<T> lowPassA;   // never run: its b0 scales the pre-gain, its a1 closes the loop
    VORK_EnvelopeCoefs<T> peak;
    VORK_Table1024<T> TA;

    T outputGain = T(0.125);
    T preGain = T(0);
    T loopFeedback = T(0);
    T bias = T(0);
    T TAatBias = T(0);
    T drive = T(1);
    T biasShiftThreshold = T(0.1);
    T oversampledRate = T(176400);
    T s1 = T(0);
    VORK_AntiAliasedCurve2<T> clip;

    T processOversampled(T u) noexcept;
    void settle() noexcept;
};

template <typename T>
class VORK_Round_Fuzz final : public VORK_PedalCore<T, VORK_Round_Fuzz, RoundFuzzChannel, RoundFuzzControls>
{
public:
    static void clear(RoundFuzzChannel<T>& c) noexcept;
    static void build(RoundFuzzControls<T>& k, RoundFuzzChannel<T>& c, T fs, T fos);
    static void applyKnobs(RoundFuzzControls<T>& k, RoundFuzzChannel<T>& c, std::uint64_t period) noexcept;
    T processSample(T x) noexcept;
    using VORK_Round_Fuzz::VORK_PedalCore::channel, VORK_Round_Fuzz::VORK_PedalCore::controls;
};

template <typename T>
using RoundFuzz_circuit = VORK_CircuitWrapper<T, VORK_Round_Fuzz<T>>;

extern template class VORK_Round_Fuzz<float>;
extern template class VORK_Round_Fuzz<double>;
