#pragma once

// Flushes values far below audibility to exactly zero, in the filter's own precision:
// (y + 0.1) - 0.1. Needs IEEE arithmetic (no fast-math), which the build guarantees.
template <typename T>
inline T denormalGuard(T y) noexcept
{
    const T offset = static_cast<T>(0.1);
    T t = y + offset;
    return t - offset;
}
