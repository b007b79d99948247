#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/drive/VORK_PedalCore.h"
#include "common/vork/drive/VORK_DriveStages.h"

// The Tri Fuzz: input conditioning with a bias shift at the host rate; oversampled three
// table-driven feedback loops, a cubic bias stage with its own slow feedback, fixed
// filters and an analog-modelled tone network; output high-pass and volume. Mono.
template <typename T>
struct TriFuzzChannel
{
    VORK_Oversampler<T> oversampler;
    VORK_FirstOrderSection<T> inputHighPass, outputHighPass;
    VORK_OnePoleSection<T> biasFollower;
    VORK_ThreeLoopStage<T> loops;
    VORK_BiquadSection<T> tone;

    T volumeGain = T(0.5);
    T preGain = T(0);
    T biasShiftThreshold = T(0.1);
    T oversampledRate = T(176400);

    void processOversampled(const T* u, T* y, std::size_t n) noexcept
    {
        loops.process(u, y, n);
        for (std::size_t k = 0; k < n; ++k)
            y[k] = tone.process(y[k]);
    }
};

template <typename T>
struct TriFuzzControls
{
    VORK_SmoothingCoefs<T> glide;
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_SmoothedParam<T> volume { T(0.5) };
    VORK_WatchedValue<T> sustain { T(0.5) };
    VORK_WatchedValue<T> tone { T(0.5) };
};

template <typename T>
class VORK_Tri_Fuzz : public VORK_PedalCore<T, VORK_Tri_Fuzz<T>, TriFuzzChannel<T>, TriFuzzControls<T>>
{
    using Core = VORK_PedalCore<T, VORK_Tri_Fuzz<T>, TriFuzzChannel<T>, TriFuzzControls<T>>;
    friend Core;

public:
    VORK_Tri_Fuzz();

    void reset() override;

    static constexpr auto knobs = std::make_tuple(VORK_Knob { "fVolume", &TriFuzzControls<T>::volume },
                                                  VORK_Knob { "fSustain", &TriFuzzControls<T>::sustain },
                                                  VORK_Knob { "fTone", &TriFuzzControls<T>::tone });

    using Core::channel;
    using Core::controls;

private:
    void update(std::uint64_t period) noexcept;
    void rebuild();
    T processSample(T x) noexcept;
};

template <typename T>
using TriFuzz_circuit = VORK_CircuitWrapper<T, VORK_Tri_Fuzz<T>>;

extern template class VORK_Tri_Fuzz<float>;
extern template class VORK_Tri_Fuzz<double>;
