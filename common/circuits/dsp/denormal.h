#pragma once
#include <cmath>
#include <type_traits>

// Flushes values far below audibility to exactly zero, in the filter's own precision,
// and passes every other value unchanged: a recursive state decays geometrically to the
// threshold and is then exactly 0, never subnormal and never held at a rounded level.
template <typename T>
inline T denormalGuard(T y) noexcept
{
    constexpr T tiny = std::is_same_v<T, float> ? static_cast<T>(1.0e-8) : static_cast<T>(1.0e-17);
    return std::abs(y) < tiny ? T(0) : y;
}
