#pragma once
#include "common/vork/mod/VORK_ModCore.h"
#include "common/vork/mod/VORK_ModShared.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Lfo.h"
#include "common/vork/core/VORK_Tables.h"
#include <cstdint>

// The Zyl filters: a resonant four-stage kernel with five outputs at twice the rate,
// a 10 Hz high-pass, a dry/wet mix and a gain; the cutoff follows the LFO (modulated
// filter) or an envelope follower (autowah). Single precision; both circuit precisions.

struct VORK_LinearRamp
{
    float target = 1.0f, current = 1.0f;
    bool active = false;
    float step = 0.0f;
    float rampTarget = 1.0f;
    bool ramping = false;
};

struct VORK_ZylFilterSettings
{
    VORK_SmoothingCoefs<float> coefs;
    VORK_LfoSettings lfo;
    VORK_WatchedValue<float> envelopeRate { 44100.0f }, attackMs { 100.0f }, releaseMs { 100.0f };
    VORK_LinearRamp modeFade;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_SmoothedParam<float> frequency { 20000.0f };
    VORK_SmoothedParam<float> resonance { 0.0f };
    VORK_SmoothedParam<float> fatness { 0.0f };
    VORK_SmoothedParam<float> gain { 1.0f };
    VORK_WatchedValue<float> lfoRate { 1.0f };
    VORK_SmoothedParam<float> depth { 0.0f };
    VORK_SmoothedParam<float> mix { 1.0f };
    VORK_WatchedValue<std::uint8_t> mode { std::uint8_t(2) };
    VORK_WatchedValue<std::uint8_t> controlSource { std::uint8_t(0) };

    bool anyChanged() noexcept;
};

struct VORK_ZylFilterChannel
{
    using controlFunction = void (*)(VORK_ZylFilterChannel&);

    VORK_Oversampler<float> oversampler;
    VORK_OversamplerRates<float> rates;
    VORK_FirstOrderSection<float> highPass;
    VORK_Lfo lfo;
    float envelope = 0.0f, attackCoef = 0.0f, releaseCoef = 0.0f;
    controlFunction control = &lfoControl;
    float baseCoef = 0.0f, resonanceFactor = 0.05f, fatnessFactor = 0.0f, outputGain = 1.0f, depthFactor = 0.0f;
    float maxCoef = 0.0f;
    float wetGain = 1.0f, dryGain = 0.0f;
    float fade = 1.0f;
    std::uint8_t mode = 2;
    std::uint64_t pendingOutput = 2, toOutput = 2, fromOutput = 2;
    float outputs[5] {};
    std::uint64_t controlCountdown = 0;
    float previousInput = 0.0f, stage1 = 0.0f;
    float coef = 0.0f, coefStep = 0.0f;

    void update(VORK_ZylFilterSettings& s, std::uint64_t blockLength);
    void reset() noexcept;
    float process(float x) noexcept;
    float kernel(float u) noexcept;

    static void lfoControl(VORK_ZylFilterChannel& c);
    static void envelopeControl(VORK_ZylFilterChannel& c);

private:
    void fadeStep(VORK_LinearRamp& r, std::uint64_t n) noexcept;
};

// The shared core; the two models differ in their parameter lists, start values and
// control source.
class VORK_ZylFilterCore : public VORK_ModCore<VORK_ZylFilterCore, float, vorkModShape::mono>
{
public:
    VORK_ZylFilterChannel channel;
    VORK_ZylFilterSettings settings;
    VORK_TempoSync sync;
    // where the sync rows find the sync and the rate it sets
    static VORK_TempoSync& tempoSync(VORK_ZylFilterCore& c) noexcept { return c.sync; }
    static VORK_WatchedValue<float>& syncedRate(VORK_ZylFilterCore& c) noexcept { return c.settings.lfoRate; }

protected:
    void start();

    VORK_KnobTable<VORK_ZylFilterCore> declared;   // the model's own table

private:
    friend VORK_ModCore<VORK_ZylFilterCore, float, vorkModShape::mono>;
    bool controlsMoved() noexcept { return settings.anyChanged(); }
    VORK_KnobTable<VORK_ZylFilterCore> declaredTable() const { return declared; }
};

class VORK_ZylModFilter final : public VORK_ZylFilterCore
{
public:
    VORK_ZylModFilter();
    static VORK_KnobTable<VORK_ZylFilterCore> parameterTable();
};

class VORK_ZylAutoWah final : public VORK_ZylFilterCore
{
public:
    VORK_ZylAutoWah();
    static VORK_KnobTable<VORK_ZylFilterCore> parameterTable();
};
