#pragma once
#include "common/vork/mod/VORK_ModCore.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Lfo.h"
#include <cstdint>

// The multistage chorus: up to six taps on two lines following one triangle LFO at
// different phases, only the part of the input above a low cut feeding them; with the
// straight LFO and three voices a first line thickens the input for the second.
// Single precision; both circuit precisions.

struct VORK_MultiChorusControls
{
    VORK_SmoothingCoefs<float> coefsShort, coefsLong;   // 0.125 s and 0.425 s
    std::uint64_t fadeLength = 1103;
    VORK_LfoSettings lfo;
    VORK_SmoothedParam<float> send { 1.0f };
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<float> rate { 1.0f };
    VORK_SmoothedParam<float> depthMs { 6.0f };
    VORK_SmoothedParam<float> mix { 0.5f };
    VORK_SmoothedParam<float> preDelayMs { 6.0f };
    VORK_WatchedValue<std::uint8_t> voices { std::uint8_t(2) };
    VORK_SmoothedParam<float> lowCut { 510.0f };   // glides: a cut taken at once clicks
    VORK_SmoothedParam<float> width { 1.0f };
    VORK_WatchedValue<std::uint8_t> shape { std::uint8_t(0) };
    VORK_TempoSync sync;
};

struct VORK_MultiChorusEngine
{
    struct tap
    {
        float delay = 0.0f;
        float increment = 0.0f;
    };

    VORK_Lfo lfo;
    VORK_DelayLine<float> lineA, lineB;
    tap taps[6];
    std::uint64_t countdown = 0;
    float bandLeft = 0.0f, lowLeft = 0.0f, bandRight = 0.0f, lowRight = 0.0f, cutCoef = 0.0f;
    float offset = 0.0f;
    bool smooth = false;
    float baseDelay = 1.01f, depth = 0.0f;
    std::uint8_t voices = 255;   // none yet: the first update applies the control
    float spread = 1.0f, secondGain = 1.0f;
    float send = 0.0f, dry = 1.0f, wet = 0.0f, widthAmount = 0.0f;
    float fade = 1.0f, fadeStep = 0.0f;
    bool fading = false;

    void update(VORK_MultiChorusControls& c, std::uint64_t period);
    void reset() noexcept;
    void process(float& l, float& r) noexcept;

private:
    bool cascade() const noexcept { return ! smooth && voices == 2; }
    void takeShape(VORK_MultiChorusControls& c) noexcept;
    void shapeChange(VORK_MultiChorusControls& c) noexcept;
    void computeSpread() noexcept;
    void tapStep() noexcept;
};

class VORK_MultiChorus final : public VORK_ModCore<VORK_MultiChorus>
{
public:
    VORK_MultiChorus();

    static VORK_KnobTable<VORK_MultiChorus> parameterTable();

    VORK_MultiChorusEngine engine;
    VORK_MultiChorusControls controls;

private:
    friend VORK_ModCore<VORK_MultiChorus>;
    void prepareAt(float fs);
    bool controlsMoved() noexcept;
};
