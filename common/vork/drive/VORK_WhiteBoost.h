#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/drive/VORK_PedalCore.h"
#include "common/vork/drive/VORK_DriveShared.h"

// The White Boost: input high-pass, then oversampled a soft input shaper, a gain stage
// whose bandwidth narrows as the gain rises (a low-pass made of a feedback loop round a
// second shaper), a parallel third shaper and treble and bass shelves; output high-pass
// and volume. Mono.
template <typename T>
struct WhiteBoostControls : VORK_PedalControls<T>
{
    VORK_SmoothingCoefs<T> glide;
    VORK_FirstOrderBlock<T> preGain, treble, bass;
    VORK_SmoothedParam<T> gain { T(0.5) }, trebleKnob { T(0.5) }, bassKnob { T(0.5) }, volume { T(0.5) };

    static constexpr auto knobs = std::make_tuple(VORK_Knob { "fGain", &WhiteBoostControls::gain, "Gain" },
                                                  VORK_Knob { "fTreble", &WhiteBoostControls::trebleKnob, "Treble" },
                                                  VORK_Knob { "fBass", &WhiteBoostControls::bassKnob, "Bass" },
                                                  VORK_Knob { "fVolume", &WhiteBoostControls::volume, "Volume" });
    static constexpr bool marksKnobsOnRebuild = false;   // its build applies them
};

template <typename T>
struct WhiteBoostChannel
{
    VORK_FirstOrderSection<T> inputHighPass, postShaperHighPass, outputHighPass;
    T loopState = T(0);   // A
    T cB = T(0), cA = T(0);
    VORK_FirstOrderSection<T> preGain;
    T bias = T(0);
    T volumeGain = T(0.5);
    VORK_AntiAliasedTable<T> SA;
    VORK_Table1024<T> SB, SC;
    VORK_Oversampler<T> oversampler;
    // The gain loop and the shapers SB and SC run at twice the oversampled rate, read
    // plainly: at full gain the loop switches within a few samples, and what that makes
    // above the oversampled rate folds into the band; doubled, the loop keeps its sound
    // (an anti-aliased read inside the loop would not) and folds less than 70 dB down.
    VORK_HalfBandStage<T> doubled;
    VORK_FirstOrderSection<T> treble, bass;
    T oversampledRate = T(176400);

    T processOversampled(T u) noexcept;
    // the n sub-samples of one host sample (the oversampler's block form)
    void processOversampled(const T* u, T* y, std::size_t n) noexcept;
    T processDoubled(T y1) noexcept;
};

template <typename T>
class VORK_WHITE_BOOST final : public VORK_PedalCore<T, VORK_WHITE_BOOST, WhiteBoostChannel, WhiteBoostControls>
{
public:
    static void clear(WhiteBoostChannel<T>& c) noexcept;
    static void build(WhiteBoostControls<T>& k, WhiteBoostChannel<T>& c, T fs, T fos);
    static void applyKnobs(WhiteBoostControls<T>& k, WhiteBoostChannel<T>& c, std::uint64_t period) noexcept;
    T processSample(T x) noexcept;
    using VORK_WHITE_BOOST::VORK_PedalCore::channel, VORK_WHITE_BOOST::VORK_PedalCore::controls;
};

template <typename T>
using WhiteBoost_circuit = VORK_CircuitWrapper<T, VORK_WHITE_BOOST<T>>;

extern template class VORK_WHITE_BOOST<float>;
extern template class VORK_WHITE_BOOST<double>;
