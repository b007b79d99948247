#pragma once
#include "common/vork/mod/VORK_ModCore.h"
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Filters.h"
#include <cstdint>

// The dim chorus: one slow ramp moves two delay times in opposite directions; the reads
// are cross-mixed, shelved, spread and mixed with the dry input. Four push buttons (one
// or two held) and a model switch choose one of ten modes of each of two sets.
// Single precision; both circuit precisions.

struct VORK_DimChorusControls
{
    VORK_SmoothingCoefs<float> coefs;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<std::uint8_t> modeSet { std::uint8_t(1) };
    VORK_WatchedValue<std::uint8_t> mode { std::uint8_t(0) };
    VORK_FilterBlock<float> lowShelf, highShelf;
    VORK_SmoothedParam<float> width { 1.0f };
    VORK_SmoothedParam<float> mix { 0.42f };
};

struct VORK_DimChorusEngine
{
    struct inputLowpass
    {
        float u1 = 0.0f, u2 = 0.0f, u3 = 0.0f, u4 = 0.0f;
        float process(float x, float c) noexcept;
    };

    float ramp = 0.0f, increment = 0.0f, fs = 44100.0f;
    float shortest = 0.0f, depth = 0.0f;   // samples
    float smoothA = 0.0f, smoothB = 0.0f, smoothCoef = 0.0f;
    VORK_DelayLine<float> lineA, lineB;
    float cross = 1.2f, bleed = 0.2f;
    VORK_BiquadSection<float> chainA[2], chainB[2];
    inputLowpass inputA, inputB;
    float inputCoef = 0.672f;
    float direct = 1.0f, opposite = 0.0f, widthGain = 1.0f;
    float wet = 0.72f, dry = 0.28f;

    void update(VORK_DimChorusControls& c, std::uint64_t period);
    void reset() noexcept;
    void process(float& l, float& r) noexcept;
};

class VORK_Dim_Chorus final : public VORK_ModCore<VORK_Dim_Chorus>
{
public:
    VORK_Dim_Chorus();

    static VORK_KnobTable<VORK_Dim_Chorus> parameterTable();
    bool getValue(const juce::String& name, float& value) override;

    VORK_DimChorusEngine engine;
    VORK_DimChorusControls controls;

    // The mode a set of held buttons (bit n: button n + 1) selects.
    static int modeOfButtons(unsigned held) noexcept;

private:
    friend VORK_ModCore<VORK_Dim_Chorus>;
    void prepareAt(float fs);
    bool controlsMoved() noexcept;
    void pressButton(int n, float value) noexcept;
    void chooseMode() noexcept;

    std::int32_t buttons[4] { 0, 0, 1, 1 };
    bool held[4] { false, false, true, true };
    std::int32_t order[4] { 0, 0, 0, 1 };
    std::int32_t presses = 2;
};
