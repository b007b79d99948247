#pragma once
#include "common/vork/mod/VORK_ModCore.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Lfo.h"
#include <cstdint>

// The auto panner: a trapezoid LFO attenuates the two sides in opposite phase on top of
// an equal-power pan position; one side can lag the other by up to 100 ms.
// Single precision; both circuit precisions.

struct VORK_PannerControls
{
    VORK_SmoothingCoefs<float> coefs;
    VORK_LfoSettings lfo;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_SmoothedParam<float> level { 0.70794576f };
    VORK_SmoothedParam<float> pan { 0.0f };
    VORK_SmoothedParam<float> depth { 0.0f };
    VORK_SmoothedParam<float> shape { 0.5f };
    VORK_WatchedValue<double> delay { 0.0 };   // seconds; < 0 delays the left side
    VORK_WatchedValue<float> rate { 1.0f };
    VORK_TempoSync sync;
};

struct VORK_PannerChannel
{
    VORK_Lfo lfo;
    float gainLeft = 1.0f, gainRight = 1.0f;
    float depth = 0.0f;
    std::uint64_t delayLeft = 0, delayRight = 0;
    VORK_CrossfadeDelay<float> left, right;

    void update(VORK_PannerControls& c, std::uint64_t period);
    void reset() noexcept;
    void process(float& l, float& r) noexcept;
};

class VORK_Panner final : public VORK_ModCore<VORK_Panner>
{
public:
    VORK_Panner();

    static VORK_KnobTable<VORK_Panner> parameterTable();

    VORK_PannerChannel channel;
    VORK_PannerControls controls;

private:
    friend VORK_ModCore<VORK_Panner>;
    void prepareAt(float fs);
    bool controlsMoved() noexcept;
};
