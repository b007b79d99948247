#pragma once
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>

// Fixed section settings of the VORK models, set up as a rebuild does: a fresh
// settings block for the rate, the section's state cleared, the design applied.
namespace vorkSetup
{
inline VORK_FirstOrderBlock<float> firstOrder(float fs, std::uint8_t mode, float f, float out = 1.0f,
                                              float shelf = 1.0f)
{
    VORK_FirstOrderBlock<float> b;
    b.sampleRate = VORK_WatchedValue<float>(fs);
    b.mode = VORK_WatchedValue<std::uint8_t>(mode);
    b.frequency = VORK_WatchedValue<float>(f);
    b.outputGain = VORK_WatchedValue<float>(out);
    b.shelfGain = VORK_WatchedValue<float>(shelf);
    return b;
}

inline void firstOrder(VORK_FirstOrderSection<float>& s, VORK_FirstOrderBlock<float>& b, float fs, std::uint8_t mode,
                       float f, float out = 1.0f, float shelf = 1.0f)
{
    b = firstOrder(fs, mode, f, out, shelf);
    VORK_FirstOrderBlock<float>::init(s, b);
}

inline void firstOrder(VORK_FirstOrderSection<float>& s, float fs, std::uint8_t mode, float f, float out = 1.0f,
                       float shelf = 1.0f)
{
    VORK_FirstOrderBlock<float> b;
    firstOrder(s, b, fs, mode, f, out, shelf);
}

inline void biquad(VORK_BiquadSection<float>& s, VORK_FilterBlock<float>& b, float fs, std::uint8_t mode, float f,
                   float gain, float q, std::uint64_t period = 1)
{
    b = VORK_FilterBlock<float>(fs, mode, f, gain, q, 1.0f);
    s.w1 = s.w2 = 0.0f;
    VORK_FilterBlock<float>::update(s, b, period);
}

inline void biquad(VORK_BiquadSection<float>& s, float fs, std::uint8_t mode, float f, float gain, float q)
{
    VORK_FilterBlock<float> b;
    biquad(s, b, fs, mode, f, gain, q);
}

inline void onePole(VORK_OnePoleSection<float>& s, VORK_OnePoleLowpass<float>& b, float fs, float f, float gain = 1.0f)
{
    b.sampleRateTarget = fs;
    b.cutoffTarget = f;
    b.gainTarget = gain;
    b.reset = true;
    s.s = 0.0f;
    VORK_OnePoleLowpass<float>::update(s, b);
}

// The five coefficients of a designed section, the destination's history left as it is.
inline void copyCoefficients(VORK_BiquadSection<float>& to, const VORK_BiquadSection<float>& from) noexcept
{
    VORK_FilterBlock<float>::copyCoefficients(to, from);
}

// A value handed to a settings block as target and current at once: no glide of its own.
template <typename Setting>
void handTo(Setting& v, float x) noexcept
{
    if (v.target != x || v.current != x)
        v.changed = true;
    v.target = v.current = x;
}
}   // namespace vorkSetup
