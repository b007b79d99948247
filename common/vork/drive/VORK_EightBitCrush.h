#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/drive/VORK_DriveShared.h"

// The 8-bit crusher: a driven waveshaper, anti-alias low-passes, a sample hold and
// reconstruction filters, a signed 8-bit quantiser whose bits are rewritten by per-bit
// modes (through, mute, invert, positive), a compressor on the difference to the clean
// signal, output filters and shaper, and a level gate mixing wet against dry. Single
// precision, mono, host rate.
struct EightBitCrushChannel
{
    std::uint8_t m0 = 0xff, m1 = 0, m2 = 0;   // kept (not muted), inverted, positive bits
    float drive = 1.0f, crushGain = 1.0f;
    std::int64_t Y = 85, Z = 50;
    float mix = 1.0f;
    VORK_Table1024<float> W;
    VORK_FirstOrderSection<float> outputHighPass;
    VORK_BiquadSection<float> postFilter;
    float resonanceTrim = 1.0f;   // the post filter's output scale above Q 3
    float held = 0.0f;
    std::uint64_t holdCounter = 0, holdCount = 0;
    VORK_BiquadSection<float> antiAliasA, antiAliasB, reconstructC, reconstructD;

    struct gate
    {
        float lower = 0.0f, upper = 0.0f, target = 0.0f, gain = 1.0f;
        VORK_EnvelopeCoefs<float> envelope;
        VORK_OnePoleSection<float> smoothing;
        bool gated = false;
    } gate;

    struct compressor
    {
        float threshold = 0.1f, inverseRatio = 0.25f, lastGain = 1.0f;
        VORK_EnvelopeCoefs<float> envelope;
    } compressor;

    float process(float x) noexcept;

    // What the bit modes add to a quantised value of magnitude mag and sign neg.
    std::int64_t bitChange(std::int64_t mag, bool neg) const noexcept;
};

struct EightBitCrushControls
{
    VORK_SmoothingCoefs<float> glide;
    VORK_FilterBlock<float> postFilter, antiAliasA, antiAliasB;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_SmoothedParam<float> drive { 1.9952623f }, crushGain { 1.0f }, mix { 1.0f }, freq { 20000.0f }, q { 0.7073f },
        reSample { 1.0f }, antiAlias { 0.5f };
    VORK_WatchedValue<float> threshExp { 0.031622777f }, threshComp { 0.1f }, bitPower { 0.7f };
    VORK_WatchedValue<std::uint8_t> bits[8];   // bit 8 (least significant) first
};

struct EightBitCrushBitSlot
{
    juce::String name;
    std::int32_t index = 0;
    std::uint32_t mode = 0;
};

class VORK_EightBitCrush : public DigitalFXCore<float>
{
public:
    VORK_EightBitCrush();

    void prepare(float newSampleRate) override;
    // as a prepare at the rate in use, which allocates nothing at that rate
    void reset() override { this->prepare(this->sampleRate); }
    void clearState();
    void processMono(float& sample) override;
    void processStereo(float& left, float& right) override;
    void setParameter(const juce::String& name, float value) override;
    bool getValue(const juce::String& name, float& value) override;
    static VORK_KnobTable<VORK_EightBitCrush> parameterTable();

    static constexpr int presetCount = 12;   // 0..10 stored, 11 custom
    static const std::uint8_t presets[11][8];

    EightBitCrushChannel channel;
    EightBitCrushControls controls;
    EightBitCrushBitSlot slots[8];
    std::uint32_t customModes[8] {};
    bool custom = false;

private:
    void controlStep() noexcept;
    void update(std::uint64_t period) noexcept;
    void rebuild();
    void applyPreset(int preset) noexcept;
    void antiAliasRedesign(std::uint64_t period) noexcept;
    void setCustomMode(int slot, float value) noexcept;
};

template <typename T>
class eightBitCrushVORK_circuit final : public VORK_CircuitWrapper<T, VORK_EightBitCrush>
{
public:
    using VORK_CircuitWrapper<T, VORK_EightBitCrush>::VORK_CircuitWrapper;

    // A bit's mode is read from the core, as a whole number.
    juce::var getParameter(const juce::String& path) override
    {
        float v = 0.0f;
        if (this->core.getValue(path, v))
            return juce::var(static_cast<int>(v));
        return VORK_CircuitWrapper<T, VORK_EightBitCrush>::getParameter(path);
    }
};
