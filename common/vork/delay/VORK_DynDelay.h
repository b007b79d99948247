#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_LoadedStart.h"
#include "common/vork/core/VORK_DelayShared.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_DelaySync.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>

// The dynamic delay: a stereo feedback delay whose feedback and wet level follow an
// envelope of the input (repeats that duck under the playing or swell with it), with a
// left/right ratio, one-pole high and low cuts in the loop and mono, stereo and cross
// routing. Single precision only.

struct VORK_DynDelayChannel
{
    VORK_OnePoleSection<float> lowCutLeft, highCutLeft, lowCutRight, highCutRight;
    VORK_CrossfadeDelay<float> left, right;
    std::uint8_t mode = 0;
    float cross = 0.0f, widthFactor = 0.0f;
    float fbSlope = 0.0f, fbOffset = 1.0f, mixSlope = 0.0f, mixOffset = 1.0f, k = 0.0f;
    float dry = 1.0f, wet = 0.0f, gainLeft = 0.0f, gainRight = 0.0f;
    std::uint64_t delayLeft = 1, delayRight = 1;
    float env1 = 0.0f, env2 = 0.0f;

    void process(float& x0, float& x1) noexcept;
    void reset() noexcept;
};

class VORK_DynDelay : public VORK_StereoChannelDelay<VORK_DynDelay>
{
public:
    VORK_DynDelay();

    static VORK_KnobTable<VORK_DynDelay> parameterTable();

    VORK_DelaySync sync;   // "iSyncIndex", held within 1 .. 4000 ms
    VORK_DynDelayChannel channel;

    struct controlRecord
    {
        VORK_SmoothingCoefs<float> glide;
        VORK_OnePoleLowpass<float> lowCut, highCut;
        VORK_WatchedValue<float> sampleRate { 44100.0f }, delayMs { 300.0f };
        VORK_WatchedValue<std::uint8_t> mode { std::uint8_t(0) };
        VORK_WatchedValue<float> feedback { 0.5f }, ratio { 0.5f }, width { 1.0f }, lowCutHz { 80.0f },
            highCutHz { 8000.0f }, envFeedback { 0.005f }, envMix { 0.001f }, envRate { 0.3f };
        VORK_SmoothedParam<float> mix { 0.3f }, gainLeft { 0.0f }, gainRight { 0.0f };

        bool needsUpdate() noexcept;
    } controls;

    static constexpr float shortestMs = 1.0f, longestMs = 5000.0f;

    void controlUpdate(std::uint64_t period);
};

template <typename T>
class DynDelayVORK_circuit final : public VORK_LoadedStartCircuit<T, VORK_DynDelay>
{
public:
    using VORK_LoadedStartCircuit<T, VORK_DynDelay>::VORK_LoadedStartCircuit;
};

extern template class DynDelayVORK_circuit<float>;
extern template class DynDelayVORK_circuit<double>;
