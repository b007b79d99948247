#pragma once
#include "common/vork/mod/VORK_ModCore.h"
#include "common/vork/core/VORK_Core.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>

// The rotary speaker: an 800 Hz split into a drum and a horn path, each read by two
// Doppler taps that follow its rotor and amplitude-modulated by it; the rotors glide
// toward the speeds of the chosen state. Single precision; both circuit precisions.

// The nearest count to a x b / c (product and quotient in single precision).
std::uint64_t samplesFromTime(float a, float b, std::uint64_t c) noexcept;
// The same in double precision, for models of other families; a count of 0 (c = 0, or a
// negative or not-a-number quotient) when there is no sensible answer.
std::uint64_t samplesFromTime(double a, double b, std::uint64_t c) noexcept;

struct VORK_RotorSettings
{
    VORK_SmoothingCoefs<float> coefs;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<std::uint8_t> speedState { std::uint8_t(2) };
    VORK_WatchedValue<float> level { 0.0f };
    VORK_SmoothedParam<float> balance { 0.0f };
    VORK_WatchedValue<float> cabinet[16];   // the row's columns (1, 8 and 15 unused)

    void init(float fs, std::uint8_t state, float balanceValue, const float* row) noexcept;
};

struct VORK_RotarySettings
{
    VORK_SmoothingCoefs<float> coefs;
    std::uint64_t fadeLength = 0;
    VORK_RotorSettings rotor;
    VORK_MixLaw<float> mixLaw;
    VORK_WatchedValue<float> sampleRate { 44100.0f };
    VORK_WatchedValue<std::uint8_t> cabinet { std::uint8_t(1) };
    VORK_WatchedValue<std::uint8_t> speedState { std::uint8_t(2) };
    VORK_SmoothedParam<float> balance { 0.0f };
    VORK_SmoothedParam<float> mix { 1.0f };

    bool anyChanged() const noexcept;
};

struct VORK_RotaryChannel
{
    static constexpr int lineLength = 128;
    static constexpr int maxDepth = 63;   // 2 D stays inside the line

    struct rotorPath
    {
        float weight = 0.0f;
        float target = 0.0f, fast = 0.0f, slow = 0.0f;
        float accel = 0.0f, decel = 0.0f;
        std::int32_t depth = 0;
        float modScale = 0.0f;
        float speed = 0.0f, phase = 0.0f;
        float line[lineLength] {};
    };

    float c1 = 0.0f, c2 = 0.0f, c3 = 0.0f, inverseRate = 0.0f, inputGain = 1.0f;
    float lp1 = 0.0f, lp2 = 0.0f, r1 = 0.0f, r2 = 0.0f, r3 = 0.0f, h = 0.0f;
    rotorPath horn, drum;
    std::uint32_t writeIndex = 0;
    float fade = 1.0f, fadeStep = 0.0f;
    bool fading = false;
    VORK_MixGains<float> gains;
    float lastHornTap = 0.0f;   // horn tap 1 of the last sample (read by the tests)

    void update(VORK_RotarySettings& s, std::uint64_t blockLength);
    void reinit() noexcept;
    void reset() noexcept;
    float process(float x) noexcept;
    // Everything but the phases, speeds, states and fade gain from the other channel.
    void copySettingsFrom(const VORK_RotaryChannel& o) noexcept;

private:
    void updateRotors(VORK_RotorSettings& s, std::uint64_t blockLength);
    void speedChange(VORK_RotarySettings& s, std::uint64_t blockLength);
    void cabinetChange(VORK_RotarySettings& s, std::uint64_t blockLength);
    template <typename Apply>
    void fadeAround(const VORK_RotarySettings& s, Apply&& apply);
    float rotor(float x) noexcept;
};

class VORK_Rotary final : public VORK_ModCore<VORK_Rotary>
{
public:
    VORK_Rotary();

    // a mono sample plays through the first channel alone
    void processMono(float& sample) override;
    static VORK_KnobTable<VORK_Rotary> parameterTable();
    bool getText(const juce::String& name, juce::String& text) override;

    VORK_RotaryChannel channels[2];
    VORK_RotarySettings settings;
    bool moving = true;
    std::int32_t speedKind = 0;

private:
    friend VORK_ModCore<VORK_Rotary>;
    void prepareAt(float fs);
    bool controlsMoved() noexcept { return settings.anyChanged(); }
    void updateControls();
    void processFrame(float& left, float& right) noexcept
    {
        left = channels[0].process(left);
        right = channels[1].process(right);
    }
};

extern const float rotaryCabinets[12][16];
