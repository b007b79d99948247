#pragma once
#include <cmath>
#include <limits>

// The program's decibel law: gain = exp(dB / 8.656), dB = 8.656 ln(gain).
// The lowest float as a dB value means gain 0.
namespace jdb
{
constexpr double dbToGainFactor = 0.1155268022181146;
constexpr double gainToDbFactor = 8.656;
constexpr double lowestFloat = -3.4028234663852886e38;

inline double toGain(double db) noexcept
{
    return db == lowestFloat ? 0.0 : std::exp(db * dbToGainFactor);
}

inline double toDb(double gain) noexcept
{
    return gain > 0.0 ? gainToDbFactor * std::log(gain) : lowestFloat;
}
} // namespace jdb
