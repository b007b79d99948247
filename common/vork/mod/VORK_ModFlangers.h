#pragma once
#include "common/vork/mod/VORK_ModCore.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Lfo.h"
#include "common/vork/core/VORK_Tables.h"
#include <cstdint>
#include <initializer_list>
#include <utility>

// The two flangers of the Zyl family. Single precision; both circuit precisions.

// Breakpoint taper: linear between the points, the input itself outside them.
float zylFlangerTaper(std::initializer_list<std::pair<float, float>> points, float v) noexcept;

// The Zyl flanger: two lines swept by one triangle LFO, a shared band-pass feedback
// loop with a floor and a DC tracker, dry/wet mix; the right output reads at a phase
// lead of the LFO.
struct VORK_ZylFlangerControls
{
    VORK_SmoothingCoefs<float> coefs;
    VORK_LfoSettings lfo;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<float> rate { 4.0f };
    VORK_SmoothedParam<float> depth { 0.0425f };    // tapered
    VORK_SmoothedParam<float> feedback { 0.75f };   // tapered
    VORK_WatchedValue<float> floorLevel { 0.0f };
    VORK_SmoothedParam<float> mix { 0.7f };
    VORK_SmoothedParam<float> width { 0.0f };
    VORK_TempoSync sync;
};

struct VORK_ZylFlangerEngine
{
    float sweepMin = 0.0f, sweepRange = 0.0f;      // samples
    VORK_SampleRamp<float> heardMin, heardRange;   // the sweep as played, ramped per sample
    float feedbackGain = 0.0f, inputGain = 1.0f;
    float bandFloor = -0.0157644f;
    float mix = 0.7f, width = 0.0f;
    VORK_DelayLine<float> left, right;
    float band = 0.0f, low = 0.0f, filterCoef = 0.0f;
    float dc = 0.0f, dcCoef = 0.0f;
    VORK_Lfo lfo;

    void update(VORK_ZylFlangerControls& c, std::uint64_t period);
    void reset() noexcept;
    void process(float& l, float& r) noexcept;
};

class VORK_ZylFlanger final : public VORK_ModCore<VORK_ZylFlanger>
{
public:
    VORK_ZylFlanger();

    static VORK_KnobTable<VORK_ZylFlanger> parameterTable();

    VORK_ZylFlangerEngine engine;
    VORK_ZylFlangerControls controls;

private:
    friend VORK_ModCore<VORK_ZylFlanger>;
    void prepareAt(float fs);
    bool controlsMoved() noexcept;
};

// The stereo flanger: per-channel saturating, bipolar feedback run oversampled, a saw
// LFO folded into a triangle sweeping 50 ms lines read with cubic interpolation, fixed
// dry and wet gains.
struct VORK_FlangerControls
{
    VORK_SmoothingCoefs<float> coefsShort, coefsLong;   // 0.125 s and 0.425 s
    VORK_LfoSettings lfo;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<float> rate { 4.0f };
    VORK_SmoothedParam<float> depthMs { 0.85f };
    VORK_WatchedValue<float> preDelayMs { 3.0f };
    VORK_SmoothedParam<float> shortest { 100.0f };   // samples
    VORK_SmoothedParam<float> feedback { 0.735f };
    VORK_WatchedValue<float> stereo { 0.5f };
    VORK_SmoothedParam<float> shift { 0.0f };
    VORK_SmoothedParam<float> mix { 0.5f };   // fixed
    VORK_TempoSync sync;
};

struct VORK_FlangerEngine
{
    VORK_DelayLine<float> left, right;
    VORK_Lfo lfo;
    float lastLeft = 0.0f, lastRight = 0.0f;
    VORK_Oversampler<float> clipLeft, clipRight;
    VORK_OversamplerRates<float> clipRates;
    float shift = 0.0f, span = 0.0f, shortest = 0.0f;   // samples
    VORK_SampleRamp<float> heardSpan;                   // the span as played, ramped per sample
    float wet = 0.75f, dry = 0.75f, feedbackGain = 0.0f;

    void update(VORK_FlangerControls& c, std::uint64_t period);
    void reset() noexcept;
    void process(float& l, float& r) noexcept;
};

class VORK_Flanger final : public VORK_ModCore<VORK_Flanger>
{
public:
    VORK_Flanger();

    static VORK_KnobTable<VORK_Flanger> parameterTable();

    VORK_FlangerEngine engine;
    VORK_FlangerControls controls;

private:
    friend VORK_ModCore<VORK_Flanger>;
    void prepareAt(float fs);
    bool controlsMoved() noexcept;
};
