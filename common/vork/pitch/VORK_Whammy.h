#pragma once
#include "common/vork/core/VORK_Core.h"
#include "common/vork/pitch/VORK_PitchShifter.h"
#include <cstdint>

// The whammy pedal: the pedal position bends the pitch from unchanged (heel) to the
// interval of the whammy kind (toe), from two octaves up to three octaves down. One
// shifter per channel; channel 1 follows channel 0's configuration in stereo.

// Interval at full pedal, in semitones, of a whammy kind (8-bit).
double vorkWhammyRange(std::uint8_t kind) noexcept;

template <typename T>
struct VORK_WhammyChannelParams
{
    T range = T(-12);
    VORK_PitchShifterConfig<T> shifterConfig;
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_WatchedValue<std::uint8_t> kind { std::uint8_t(7) };
    VORK_WatchedValue<T> pedal { T(0) };
    VORK_WatchedValue<T> offset { T(0) };

    bool detectChanges() noexcept;
};

// The same record under the name the pedal's core operations give it.
template <typename T>
using VORK_WhammyControls = VORK_WhammyChannelParams<T>;

template <typename T>
class VORK_Whammy final : public VORK_DeclaredCore<VORK_Whammy<T>, T>
{
public:
    VORK_Whammy();

    void prepare(T newSampleRate) override;
    void reset() override;
    void processMono(T& sample) override;
    void processStereo(T& left, T& right) override;
    static VORK_KnobTable<VORK_Whammy> parameterTable();
    bool controlTick() override;

    // The pitch ratio a pedal position, offset and kind give.
    static T ratioFor(T pedal, T offset, T range) noexcept;
    static void updateChannel(VORK_PitchShifter<T>& channel, VORK_WhammyChannelParams<T>& params);

    VORK_PitchShifter<T> channels[2];
    VORK_WhammyChannelParams<T> channelParams;
    VORK_SmoothingCoefs<T> smoothing;
    VORK_SmoothedParam<T> pedalSmoother { T(0) };

private:
    // 0: no update, 1: an update, 2: an update that rebuilt the shifter
    int controlStep();
};

extern template class VORK_Whammy<float>;
extern template class VORK_Whammy<double>;
