#pragma once
#include "common/vork/mod/VORK_ModCore.h"
#include "common/vork/mod/VORK_ModShared.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Lfo.h"
#include "common/vork/core/VORK_Tables.h"
#include <cstdint>

// The Small Stone and MuTron phasers (one core, two variants) and the UniVibe.
// Single precision; both circuit precisions wrap these cores.

struct VORK_PhaserSettings
{
    VORK_SmoothingCoefs<float> coefs;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<std::uint8_t> variant { std::uint8_t(1) };
    VORK_WatchedValue<float> rate { 4.0f };
    VORK_WatchedValue<float> depth { 0.4f };
    VORK_SmoothedParam<float> feedback { 0.0f };
    VORK_WatchedValue<float> stereo { 0.5f };
    VORK_SmoothedParam<float> mix { 0.5f };

    bool anyChanged() const noexcept;
};

struct VORK_PhaserSide
{
    float feedback = 0.0f;
    float allpass[6] {};
    float low = 0.0f;
    float coef = 0.0f, step = 0.0f;
};

struct VORK_PhaserChannel
{
    std::int32_t controlCountdown = 1;
    std::uint8_t variant = 1;
    float fbMid = 0.0f, fbInput = 0.0f;
    float phase = 0.0f, phaseR = 0.0f;
    float dryGain = 0.0f, wetGain = 0.0f;
    float increment = 0.0f;
    float sweepBase = 0.0f, sweepSpan = 0.0f, sweepCurve = 0.0f;
    float stereoTarget = 2.0f, stereoOffset = 2.0f;
    float lowCoef = 0.0f;
    VORK_PhaserSide left, right;

    void update(VORK_PhaserSettings& s, std::uint64_t blockLength);
    void reset() noexcept;
    void process(float& l, float& r) noexcept;

    // The all-pass break frequency in Hz the side's coefficient stands for.
    float breakFrequency(float coef, float sampleRate) const noexcept;

private:
    void controlStep() noexcept;
};

class VORK_SmallStonePhaser : public VORK_ModCore<VORK_SmallStonePhaser>
{
public:
    VORK_SmallStonePhaser() : VORK_SmallStonePhaser(1) {}

    // The controls of a variant (the MuTron's is 3).
    static VORK_KnobTable<VORK_SmallStonePhaser> parameterTable(std::uint8_t variant);

    VORK_PhaserSettings settings;
    VORK_PhaserChannel channel;
    VORK_TempoSync sync;
    // where the sync rows find the sync and the rate it sets
    static VORK_TempoSync& tempoSync(VORK_SmallStonePhaser& c) noexcept { return c.sync; }
    static VORK_WatchedValue<float>& syncedRate(VORK_SmallStonePhaser& c) noexcept { return c.settings.rate; }

protected:
    explicit VORK_SmallStonePhaser(std::uint8_t variant);

private:
    friend VORK_ModCore<VORK_SmallStonePhaser>;
    bool controlsMoved() const noexcept { return settings.anyChanged(); }
    VORK_KnobTable<VORK_SmallStonePhaser> declaredTable() const { return parameterTable(settings.variant.current); }
};

class VORK_MuTronPhaser final : public VORK_SmallStonePhaser
{
public:
    VORK_MuTronPhaser();
};

struct VORK_BounceLfoSettings
{
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<float> rate { 0.0f };
    VORK_WatchedValue<float> skew { 1.0f };
    VORK_WatchedValue<float> low { 0.0f };
    VORK_WatchedValue<float> high { 1.0f };
};

// A triangle between low and high whose rise takes the share skew of each cycle.
struct VORK_BounceLfo
{
    float high = 1.0f, low = 0.0f;
    float downStep = 0.0f, upStep = 0.0f, step = 0.0f;
    float value = 0.0f;

    void update(VORK_BounceLfoSettings& s) noexcept;
    float next() noexcept;
};

struct VORK_UniVibeSettings
{
    VORK_SmoothingCoefs<float> coefs;
    VORK_SmoothedParam<float> dry { 0.5f };
    VORK_SmoothedParam<float> wet { 0.5f };
    VORK_BounceLfoSettings lfo;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<float> rate { 3.5f };
    VORK_WatchedValue<float> depth { 0.5f };
    VORK_SmoothedParam<float> volume { 1.0f };
    VORK_WatchedValue<std::uint8_t> mode { std::uint8_t(0) };

    bool anyChanged() const noexcept;
};

struct VORK_UniVibeChannel
{
    struct stage
    {
        float state = 0.0f;
        float coef = 0.0f;
        float leak = 0.05f;
    };

    VORK_BounceLfo lfo;
    VORK_FirstOrderSection<float> input[3];
    VORK_FirstOrderSection<float> lamp;
    float wetGain = 0.0f, dryGain = 0.0f, outputGain = 1.0f;
    float lampGain = 0.0f, lampOffset = 0.0f;
    VORK_Table1024<float> cellTables[4];
    stage stages[4];
    float lampValue = 0.0f;   // the smoothed lamp of the last sample

    void update(VORK_UniVibeSettings& s, std::uint64_t blockLength);
    void reset() noexcept;
    float process(float x) noexcept;
};

class VORK_UniVibePhaser final : public VORK_ModCore<VORK_UniVibePhaser, float, vorkModShape::mono>
{
public:
    VORK_UniVibePhaser();

    static VORK_KnobTable<VORK_UniVibePhaser> parameterTable();

    VORK_UniVibeSettings settings;
    VORK_UniVibeChannel channel;
    VORK_TempoSync sync;
    // where the sync rows find the sync and the rate it sets
    static VORK_TempoSync& tempoSync(VORK_UniVibePhaser& c) noexcept { return c.sync; }
    static VORK_WatchedValue<float>& syncedRate(VORK_UniVibePhaser& c) noexcept { return c.settings.rate; }

private:
    friend VORK_ModCore<VORK_UniVibePhaser, float, vorkModShape::mono>;
    bool controlsMoved() const noexcept { return settings.anyChanged(); }
};

// The photocell curve of a stage (0..3) at a lamp value, as the tables hold it.
float uniVibeCellCurve(int stage, float lamp) noexcept;
