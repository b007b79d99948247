#pragma once
#include <cmath>
#include <type_traits>

// The level below which a filter's output counts as silence, in the filter's own precision.
template <typename T>
inline constexpr T denormalFloor = std::is_same_v<T, float> ? static_cast<T>(1.0e-8) : static_cast<T>(1.0e-17);

// Flushes values below `tiny` to exactly zero and passes every other value unchanged: a
// recursive state decays geometrically to the threshold and is then exactly 0, never
// subnormal and never held at a rounded level.
template <typename T>
inline T denormalGuard(T y, T tiny = denormalFloor<T>) noexcept
{
    return std::abs(y) < tiny ? T(0) : y;
}
