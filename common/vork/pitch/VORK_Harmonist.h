#pragma once
#include "common/vork/core/VORK_Core.h"
#include "common/vork/pitch/VORK_PitchShifter.h"
#include <cstdint>

// The harmonist: one shifted voice whose interval the pedal sweeps from the mode's lower
// interval (at and below the offset) to its upper interval (toe), mixed with the dry
// signal by the equal-power law. Mono; a stereo pair is averaged.

struct VORK_HarmonistIntervals
{
    double upper, lower;
};
// The interval pair of modes 0..8; false for the modes that keep the last pair.
bool vorkHarmonistIntervals(std::uint8_t mode, VORK_HarmonistIntervals& pair) noexcept;

template <typename T>
struct VORK_HarmonistVoice;

template <typename T>
struct VORK_HarmonistControls
{
    T upper = T(0);
    T lower = T(0);
    VORK_PitchShifterSettings<T> shifterSettings;
    VORK_MixLaw<T> mixLaw;
    VORK_SmoothingCoefs<T> smoothing;
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_WatchedValue<std::uint8_t> mode { std::uint8_t(1) };
    VORK_SmoothedParam<T> pedal { T(0) };
    VORK_SmoothedParam<T> mix { T(1) };   // glides: a mix taken at once clicks
    VORK_WatchedValue<T> offset { T(0.5) };

    bool anyChanged() noexcept;
};

template <typename T>
struct VORK_HarmonistVoice
{
    VORK_PitchShifter<T> shifter;
    VORK_MixGains<T> gains;

    static void update(VORK_HarmonistVoice& v, VORK_HarmonistControls<T>& c, std::uint64_t period);
    // The semitones of a pedal position between the two intervals.
    static T semitonesFor(T pedal, T offset, T upper, T lower) noexcept;
};

template <typename T>
class VORK_Harmonist final : public VORK_DeclaredCore<VORK_Harmonist<T>, T>
{
public:
    VORK_Harmonist();

    void prepare(T newSampleRate) override;
    void reset() override;
    void processMono(T& sample) override;
    void processStereo(T& left, T& right) override { this->processStereoThroughMono(left, right); }
    static VORK_KnobTable<VORK_Harmonist> parameterTable();

    VORK_HarmonistVoice<T> voice;
    VORK_HarmonistControls<T> controls;

private:
    void controlStep();
};

extern template class VORK_Harmonist<float>;
extern template class VORK_Harmonist<double>;
