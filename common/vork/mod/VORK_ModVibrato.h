#pragma once
#include "common/vork/mod/VORK_ModCore.h"
#include "common/circuits/dsp/denormal.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Lfo.h"
#include <cstdint>

// The Vibrato CE1: each side read back from a 12 ms line at a delay a triangle LFO
// sweeps, with a light amplitude modulation in step; the right side's LFO runs at an
// adjustable phase offset. Single precision; both circuit precisions.

struct VibratoCE1Controls
{
    VORK_SmoothingCoefs<float> coefs;
    VORK_LfoSettings lfo;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_SmoothedParam<float> rate { 8.0f };
    VORK_SmoothedParam<float> depth { 0.5f };
    VORK_SmoothedParam<float> width { 0.0f };
    VORK_TempoSync sync;

    bool anyChanged() noexcept;
};

struct VibratoCE1Channel
{
    float baseDelay = 0.0f;
    float sweepTime = 0.0f;
    float modulation = 0.0f;
    float phaseOffset = 0.0f;
    VORK_DelayLine<float> left, right;
    VORK_Lfo lfo;
    float smoothedSweep = 0.0f;
    float sweepCoef = 0.0f;

    void update(VibratoCE1Controls& c, std::uint64_t period);
    void reset() noexcept;
    void process(float& l, float& r) noexcept;
};

class VORK_VibratoCE1 final : public VORK_ModCore<VORK_VibratoCE1>
{
public:
    VORK_VibratoCE1();

    static VORK_KnobTable<VORK_VibratoCE1> parameterTable();

    VibratoCE1Channel channels[2];
    VibratoCE1Controls controls;

private:
    friend VORK_ModCore<VORK_VibratoCE1>;
    void prepareAt(float fs);
    bool controlsMoved() noexcept { return controls.anyChanged(); }
    void updateChannel(VibratoCE1Channel& c, std::uint64_t period) { c.update(controls, period); }
};
