#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/dyn/VORK_RebuildAtOnce.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>

// The graphic equaliser (five fixed bands and an output level) and the four-band
// parametric equaliser (two peaking bands between two bands of selectable type). Both
// are mono: a stereo pair is averaged and the one result goes to both outputs.

template <typename T>
struct VORK_Graphic_EQSettings
{
    VORK_SmoothingCoefs<T> smoothing;
    VORK_FilterBlock<T> bands[5];
    T pendingRate = T(44100), rateInUse = T(44100);
    bool resetFlag = true;
    VORK_SmoothedParam<T> gains[6];   // five bands, then the output level (linear)
};

template <typename T>
struct VORK_Graphic_EQChannel
{
    VORK_BiquadSection<T> sections[5];
    T output = T(1);
};

template <typename T>
class VORK_Graphic_EQ : public VORK_RebuiltMonoCore<VORK_Graphic_EQ<T>, T>
{
public:
    VORK_Graphic_EQ();
    void clearState() noexcept;
    static VORK_KnobTable<VORK_Graphic_EQ> parameterTable();

    bool settingsChanged() noexcept;
    void updateChannel(std::uint64_t period) noexcept;
    T processChannel(T x) noexcept;

    // The fixed band table: mode, frequency (Hz), Q.
    struct band
    {
        std::uint8_t mode;
        double frequency, q;
    };
    static constexpr band bandTable[5] = {
        { 5, 100.0, 1.0 }, { 4, 370.0, 1.0 }, { 4, 800.0, 1.0 }, { 4, 2000.0, 1.0 }, { 6, 3250.0, 1.0 }
    };

    VORK_Graphic_EQSettings<T> settings;
    VORK_Graphic_EQChannel<T> channel;
};

struct VORK_ParaEQSettings
{
    VORK_SmoothingCoefs<float> smoothing;
    VORK_FilterBlock<float> blocks[6];   // A (band 1), B, C, D (band 4), E (band 1), F (band 4)
    float pendingRate = 44100.0f, rateInUse = 44100.0f;
    bool resetFlag = true;
    VORK_WatchedValue<std::uint8_t> type1 { std::uint8_t(0) }, type4 { std::uint8_t(0) };
    VORK_SmoothedParam<float> gains[4];
    VORK_SmoothedParam<float> frequencies[4];
    VORK_WatchedValue<float> q1 { 0.7f }, q4 { 0.7f };
    VORK_SmoothedParam<float> q2 { 0.7f }, q3 { 0.7f };
};

struct VORK_ParaEQChannel
{
    VORK_BiquadSection<float> sections[6];   // A, B, C, D, E, F
};

// Single precision only; both circuit precisions hold this core.
template <typename T>
class VORK_ParaEQ;

template <>
class VORK_ParaEQ<float> : public VORK_RebuiltMonoCore<VORK_ParaEQ<float>, float>
{
public:
    VORK_ParaEQ();
    void clearState() noexcept;
    static VORK_KnobTable<VORK_ParaEQ> parameterTable();

    bool settingsChanged() noexcept;
    void updateChannel(std::uint64_t period) noexcept;
    float processChannel(float x) noexcept;

    VORK_ParaEQSettings settings;
    VORK_ParaEQChannel channel;

private:
    void rebuildOuterBand(bool lowBand) noexcept;
    void applyOuterQ(bool lowBand) noexcept;
};

template <typename T>
using GraphicEQ_circuit = VORK_CircuitWrapper<T, VORK_Graphic_EQ<T>>;

template <typename T>
using ParaEQVORK_circuit = VORK_CircuitWrapper<T, VORK_ParaEQ<float>>;

extern template class VORK_Graphic_EQ<float>;
extern template class VORK_Graphic_EQ<double>;
