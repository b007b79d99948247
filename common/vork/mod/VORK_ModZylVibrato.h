#pragma once
#include "common/vork/mod/VORK_ModCore.h"
#include "common/vork/mod/VORK_ModShared.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Lfo.h"
#include <cstdint>

// The Zyl vibrato: each side read back from a short line at a delay a curved-triangle
// LFO sweeps (through a 20 Hz low-pass), with no dry signal; the right side reads the
// LFO at a phase lead. Single precision; both circuit precisions.

struct VORK_ZylVibratoControls
{
    VORK_SmoothingCoefs<float> coefs;
    VORK_OnePoleLowpass<float> lowpass;
    VORK_LfoSettings lfo;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<float> rate { 0.8f };
    VORK_SmoothedParam<float> depth { 1.0f };
    VORK_SmoothedParam<float> cutoff { 20.0f };
    VORK_WatchedValue<float> shape { 0.5f };
    VORK_SmoothedParam<float> offset { 0.0f };
    VORK_TempoSync sync;
};

struct VORK_ZylVibratoEngine
{
    float delayTime = 0.0f;
    VORK_Lfo lfo;
    VORK_OnePoleSection<float> smoothLeft, smoothRight;   // shared coefficients
    VORK_DelayLine<float> left, right;
    float phaseOffset = 0.0f;
    std::uint64_t depth = 1, baseDelay = 1;

    void update(VORK_ZylVibratoControls& c, std::uint64_t period);
    void reset() noexcept;
    void process(float& l, float& r) noexcept;

private:
    float sweep(VORK_OnePoleSection<float>& smoother) noexcept;
};

class VORK_ZylVibrato final : public VORK_ModCore<VORK_ZylVibrato>
{
public:
    VORK_ZylVibrato();

    static VORK_KnobTable<VORK_ZylVibrato> parameterTable();

    VORK_ZylVibratoEngine engine;
    VORK_ZylVibratoControls controls;

private:
    friend VORK_ModCore<VORK_ZylVibrato>;
    void prepareAt(float fs);
    bool controlsMoved() noexcept;
};
