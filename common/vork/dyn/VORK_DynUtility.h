#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/mod/VORK_ModWah.h"
#include "common/vork/core/VORK_Smoothing.h"
#include "common/vork/core/VORK_Tables.h"
#include <cstdint>

// The utility effects: the volume pedal (audio taper or linear, with a raised minimum),
// the simple bass EQ (one peaking cut whose centre follows a knob) and the black wah
// (the wah channel in its black voicing). All mono: a stereo pair is averaged.

// The volume pedal's glided gain.
template <typename T>
struct VolumeGainStage
{
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_SmoothedParam<T> gain { T(1) };
    VORK_SmoothingCoefs<T> coefs;

    // One control step with the control period n; writes the glided gain to out.
    void update(T& out, std::uint64_t n) noexcept;
};

template <typename T>
class VORK_Volume : public VORK_DeclaredCore<VORK_Volume<T>, T>
{
public:
    VORK_Volume();
    void prepare(T newSampleRate) override;
    void reset() override { prepare(this->sampleRate); }
    void processMono(T& x) override;
    void processStereo(T& left, T& right) override;
    static VORK_KnobTable<VORK_Volume> parameterTable();
    void controlUpdate() noexcept;

    // The pedal position mapped onto [minVolume, 1], then through the taper or not.
    static T gainLaw(T volume, T minVolume, bool linear) noexcept;

    T volume = T(1), minVolume = T(0);
    bool linear = false;
    VolumeGainStage<T> stage;
    T gain = T(1);
};

template <typename T>
struct VORK_Bass_EQSettings
{
    VORK_SmoothingCoefs<T> smoothing;
    VORK_FilterBlock<T> block;
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_WatchedValue<std::uint8_t> kind { std::uint8_t(0) };
    VORK_SmoothedParam<T> frequency { T(1.0 / 3.0) };
    VORK_SmoothedParam<T> level { T(10.0 / 13.0) };
};

template <typename T>
class VORK_Bass_EQ : public VORK_MonoCore<VORK_Bass_EQ<T>, T>
{
public:
    VORK_Bass_EQ();
    void prepare(T newSampleRate) override;
    // as a prepare at the rate in use, which allocates nothing at that rate
    void reset() override { this->prepare(this->sampleRate); }
    void clearState();
    static VORK_KnobTable<VORK_Bass_EQ> parameterTable();
    void controlUpdate() noexcept;
    void updateChannel(std::uint64_t period) noexcept;
    T processChannel(T x) noexcept { return channels[0].process(x); }

    // Centre frequency of a kind's cut at a knob value (outside the points the ends hold).
    static T centreFrequency(std::uint8_t kind, T position) noexcept;
    // Output factor of the level knob: 10^((26 L - 20) / 20), 0 below the floor.
    static T levelGain(T level) noexcept;

    VORK_Bass_EQSettings<T> settings;
    VORK_BiquadSection<T> channels[2];
};

// The black wah: the wah channel with voicing 1 (its pedal law and the shaper it
// shares with the Shine Wah).
template <typename T>
class VORK_Crybaby_Wah final : public VORK_WahCore<T>
{
public:
    VORK_Crybaby_Wah() : VORK_WahCore<T>(1) {}
};

extern template class VORK_Volume<float>;
extern template class VORK_Volume<double>;
extern template class VORK_Bass_EQ<float>;
extern template class VORK_Bass_EQ<double>;
