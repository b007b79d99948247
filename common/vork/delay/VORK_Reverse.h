#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_LoadedStart.h"
#include "common/vork/core/VORK_DelayShared.h"
#include "common/vork/core/VORK_DelaySync.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>
#include <vector>

// The reverse effect: the input played backwards in chunks about as long as the delay
// time, crossfaded from one chunk into the next, repeated through a feedback delay,
// low- and high-cut, and mixed with the dry input. The lines store 16-bit Q14 samples.
// Single precision only; each side is a mono channel of its own.

// A ring of Q14 samples. Values beyond the 16-bit range are held at its ends.
struct VORK_DelayLine16
{
    std::vector<std::int16_t> buffer;
    std::uint64_t position = 0;

    static std::int16_t encode(float v) noexcept
    {
        const float q = std::trunc(v * 16384.0f);
        if (! (q > -32768.0f))   // NaN too
            return q != q ? std::int16_t(0) : std::int16_t(-32768);
        return q >= 32767.0f ? std::int16_t(32767) : static_cast<std::int16_t>(q);
    }
    static float decode(std::int16_t s) noexcept { return static_cast<float>(s) * (1.0f / 16384.0f); }

    void configure(std::uint64_t length)
    {
        buffer.assign(length, 0);
        position = 0;
    }
    void clear() noexcept
    {
        std::fill(buffer.begin(), buffer.end(), std::int16_t(0));
        position = 0;
    }
    std::uint64_t length() const noexcept { return buffer.size(); }
    void write(float v) noexcept { buffer[position] = encode(v); }
    void advance() noexcept
    {
        if (++position >= buffer.size())
            position = 0;
    }
    // The sample written d steps before the current write position (d < length).
    float at(std::uint64_t d) const noexcept
    {
        const std::uint64_t L = buffer.size();
        return decode(buffer[position >= d ? position - d : position + L - d]);
    }
    float readLinear(float d) const noexcept
    {
        const auto i = static_cast<std::uint64_t>(d);
        const float f = d - static_cast<float>(i);
        return (1.0f - f) * at(i) + f * at(i + 1);
    }
};

// Whole-sample reads that crossfade linearly to a new delay.
struct VORK_CrossfadeDelay16 : VORK_DelayLine16
{
    float fadePosition = 1.0f, fadeIncrement = 0.01f;
    std::uint64_t currentDelay = 0, targetDelay = 0;
    bool fading = false;

    float read(std::uint64_t d) noexcept;
};

struct VORK_ReverseChannel
{
    float rd = 0.0f, t = 0.0f;
    VORK_DelayLine16 input;
    float dry = 1.0f, wet = 0.0f;
    VORK_CrossfadeDelay16 repeat;
    VORK_BiquadSection<float> lowCut, highCut;
    float feedback = 0.0f, fade = 0.0f, slope = 0.0f, partnerLimit = 0.0f, span = 0.0f;
    std::uint64_t repeatDelay = 0;

    float process(float x) noexcept;
    void reset() noexcept;
};

class VORK_Reverse : public VORK_DualMonoDelay<VORK_Reverse>
{
public:
    VORK_Reverse();

    void setParameter(const juce::String& n, float v) override { vorkSetFinite(*this, parameterTable(), n, v); }
    static VORK_KnobTable<VORK_Reverse> parameterTable();

    VORK_DelaySync sync;   // "iSyncIndex", held within 0 .. 4000 ms
    VORK_ReverseChannel channels[2];

    struct controlRecord
    {
        VORK_SmoothingCoefs<float> glide125, glide425;
        VORK_MixLaw<float> mixLaw;
        VORK_FilterBlock<float> lowCut, highCut;
        VORK_WatchedValue<float> sampleRate { 44100.0f };
        VORK_SmoothedParam<float> delayMs { 300.0f };
        VORK_WatchedValue<float> feedback { 0.5f };
        VORK_SmoothedParam<float> lowCutHz { 20.0f };
        VORK_SmoothedParam<float> highCutHz { 20000.0f };
        VORK_SmoothedParam<float> mix { 0.3f };   // glides: a mix taken at once clicks

        bool needsUpdate() noexcept;
    } controls;

    // The longest hand-set delay the lines hold.
    static constexpr float longestMs = 5000.0f;

    void controlUpdate(std::uint64_t period);
};

template <typename T>
class reverseVORK_circuit final : public VORK_LoadedStartCircuit<T, VORK_Reverse>
{
public:
    using VORK_LoadedStartCircuit<T, VORK_Reverse>::VORK_LoadedStartCircuit;
};

extern template class reverseVORK_circuit<float>;
extern template class reverseVORK_circuit<double>;
