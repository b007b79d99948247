/*
 * Holds the state and the oversampled loop of a fuzz whose knobs, rebuilds and calls are run by
 * the shared pedal core. The controls keep what the user sets; the channel keeps what the audio
 * path reads, and applyKnobs is the link between the two. Each host sample becomes a short block
 * of sub-samples, which processOversampled handles in place before the result returns to the host
 * rate.
 */
#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/drive/VORK_PedalCore.h"
#include "common/vork/drive/VORK_DriveStages.h"

// The Tri Fuzz: input conditioning with a bias shift at the host rate; oversampled three
// table-driven feedback loops, a cubic bias stage with its own slow feedback, fixed
// filters and an analog-modelled tone network; output high-pass and volume. Mono.
template <typename T>
struct TriFuzzControls : VORK_PedalControls<T>
{
    VORK_SmoothingCoefs<T> glide;
    VORK_SmoothedParam<T> volume { T(0.5) };
    // Watched rather than smoothed: sustain and tone jump to a new value, so their filter designs
    // run once per change and not at each step of a glide.
    VORK_WatchedValue<T> sustain { T(0.5) };
    VORK_WatchedValue<T> tone { T(0.5) };

    // Ties each parameter name to the member it sets and to a label; a knob missing here has no
    // name to be set by.
    static constexpr auto knobs = std::make_tuple(VORK_Knob { "fVolume", &TriFuzzControls::volume, "Volume" },
                                                  VORK_Knob { "fSustain", &TriFuzzControls::sustain, "Sustain" },
                                                  VORK_Knob { "fTone", &TriFuzzControls::tone, "Tone" });
};

template <typename T>
struct TriFuzzChannel
{
    VORK_Oversampler<T> oversampler;
    VORK_FirstOrderSection<T> inputHighPass, outputHighPass;
    VORK_OnePoleSection<T> biasFollower;
    VORK_ThreeLoopStage<T> loops;
    VORK_BiquadSection<T> tone;

    T volumeGain = T(0.5);
    // Zero mutes the fuzz until applyKnobs has handled the sustain once.
    T preGain = T(0);
    T biasShiftThreshold = T(0.1);
    T oversampledRate = T(176400);

    // The loops can finish the whole block before the tone filter starts, because nothing from the
    // tone goes back into them. y is both output and work space; with n = 0 nothing changes.
    void processOversampled(const T* u, T* y, std::size_t n) noexcept
    {
        loops.process(u, y, n);
        for (std::size_t k = 0; k < n; ++k)
            y[k] = tone.process(y[k]);
    }
};

template <typename T>
class VORK_Tri_Fuzz final : public VORK_PedalCore<T, VORK_Tri_Fuzz, TriFuzzChannel, TriFuzzControls>
{
public:
    static void clear(TriFuzzChannel<T>& c) noexcept;
    static void build(TriFuzzControls<T>& k, TriFuzzChannel<T>& c, T fs, T fos);
    static void applyKnobs(TriFuzzControls<T>& k, TriFuzzChannel<T>& c, std::uint64_t period) noexcept;
    T processSample(T x) noexcept;
    using VORK_Tri_Fuzz::VORK_PedalCore::channel, VORK_Tri_Fuzz::VORK_PedalCore::controls;
};

template <typename T>
using TriFuzz_circuit = VORK_CircuitWrapper<T, VORK_Tri_Fuzz<T>>;

// The bodies are compiled once in the source file for these two types; other types would not link.
extern template class VORK_Tri_Fuzz<float>;
extern template class VORK_Tri_Fuzz<double>;
