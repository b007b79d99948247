#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>

// The acoustic simulator: an electric guitar made to sound acoustic by five paths from
// one input: a 512-tap body response blended between a thin and a full one, two low
// comb resonances, a top highpass path and a mid band path that the tone control
// brings in, and fixed filters that the mode switch retunes (a mode change fades the
// output out and in). Mono: a stereo pair is averaged.

constexpr int vorkBodyTaps = 512;

// The generated body responses: bank 0 thin, bank 1 full; one per rate class
// (44.1 kHz, 48 kHz, other) and mode.
template <typename T>
const T* vorkBodyResponse(int bank, int rateClass, int mode) noexcept;

template <typename T>
struct VORK_AcousticSimSettings
{
    VORK_SmoothingCoefs<T> smoothing;
    std::uint64_t fadeLength = 4410;
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_SmoothedParam<T> level { T(0.5) };
    VORK_SmoothedParam<T> body { T(0.5) };
    VORK_SmoothedParam<T> tone { T(0.5) };
    VORK_WatchedValue<std::uint8_t> mode { std::uint8_t(0) };
    VORK_FirstOrderBlock<T> lowCutBlock;
    VORK_FilterBlock<T> combFeedBlock, topBlock, bandHighBlock, bandLowBlock, midBlock;
};

template <typename T>
struct VORK_AcousticSimChannel
{
    VORK_FirstOrderSection<T> lowCut;
    VORK_BiquadSection<T> combFeed;
    VORK_CrossfadeDelay<T> combLines[2];
    T c1 = T(0), c2 = T(0);
    VORK_BiquadSection<T> top[3];
    VORK_BiquadSection<T> bandHigh, bandLow;
    VORK_BiquadSection<T> dip, dip1, dip2;   // dip1, dip2: the designed sets only
    VORK_BiquadSection<T> mid;
    T history[vorkBodyTaps] {};
    T response[vorkBodyTaps] {};
    int writePosition = 0, refreshPosition = 0;
    T fade = T(1), fadeIncrement = T(0);
    bool fading = false;
    int rateClass = 0;
    std::uint8_t modeIndex = 0;
    T level = T(0.5), topFactor = T(0), bandFactor = T(0), curveFactor = T(1), body = T(0.5), weight = T(0.75);
    T combGain = T(0.9), topGain = T(243), bandGain = T(0.09);

    // The clearing copy: states, history and blended response 0, comb lines cleared (they
    // crossfade in again), fade gain 1; coefficients and factors kept.
    void clear() noexcept;
};

template <typename T>
class VORK_AcousticSim : public VORK_MonoCore<VORK_AcousticSim<T>, T>
{
public:
    VORK_AcousticSim();
    void prepare(T newSampleRate) override;
    // as a prepare at the rate in use, which allocates nothing at that rate
    void reset() override { prepare(this->sampleRate); }
    static VORK_KnobTable<VORK_AcousticSim> parameterTable();
    bool settingsChanged() noexcept;
    void controlUpdate() noexcept
    {
        if (this->controlTick() && settingsChanged())
            updateChannel(channels[0], 4);
    }
    void updateChannel(VORK_AcousticSimChannel<T>& c, std::uint64_t period) noexcept;
    void applyMode(VORK_AcousticSimChannel<T>& c) noexcept;
    T processChannel(T x) noexcept;

    VORK_AcousticSimSettings<T> settings;
    VORK_AcousticSimChannel<T> channels[2];
};

template <typename T>
using AcousticSimulator_circuit = VORK_CircuitWrapper<T, VORK_AcousticSim<T>>;

extern template class VORK_AcousticSim<float>;
extern template class VORK_AcousticSim<double>;
