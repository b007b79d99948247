#pragma once
#include "common/vork/core/VORK_Smoothing.h"
#include <cmath>
#include <type_traits>

// The checks a VORK model's control step runs (whether a control moved since the last
// update, marking it so that the update applies it) and the setting of controls by name.

template <typename T>
inline bool vorkDiffers(T a, T b) noexcept
{
    return std::fabs(a - b) > vorkEpsilon<T>;
}

// A glide that still runs counts as moving.
template <typename T>
inline bool vorkMoving(const VORK_SmoothedParam<T>& p) noexcept
{
    return p.stepsLeft > 0 || vorkDiffers(p.target, p.current);
}

// A check that finds no change clears the mark.
template <typename T>
inline bool vorkCheckGlide(VORK_SmoothedParam<T>& p) noexcept
{
    p.changed = vorkMoving(p);
    return p.changed;
}

template <typename T>
inline bool vorkCheckPending(VORK_WatchedValue<T>& v) noexcept
{
    v.changed = vorkDiffers(v.target, v.current);
    return v.changed;
}

// The entries checked in order up to the first that moved; true when one did.
template <typename T, std::size_t N>
inline bool vorkFirstPending(VORK_WatchedValue<T> (&entries)[N]) noexcept
{
    for (auto& e : entries)
        if (vorkCheckPending(e))
            return true;
    return false;
}

template <typename T>
inline bool vorkCheckControl(VORK_SmoothedParam<T>& p) noexcept
{
    return vorkCheckGlide(p);
}

// Switches and modes compare exactly.
template <typename V>
inline bool vorkCheckControl(VORK_WatchedValue<V>& v) noexcept
{
    if constexpr (std::is_floating_point_v<V>)
        return vorkCheckPending(v);
    else
    {
        v.changed = v.target != v.current;
        return v.changed;
    }
}

// The controls checked in order up to the first that moved; those after it keep their
// marks.
template <typename... Controls>
inline bool vorkFirstMoved(Controls&... controls) noexcept
{
    return (vorkCheckControl(controls) || ...);
}

// A control and the parameter name that sets it.
template <typename Control>
struct VORK_Named
{
    const char* name;
    Control& control;
};

template <typename Control>
VORK_Named(const char*, Control&) -> VORK_Named<Control>;

// Sets the control of that name to value; false when none has it.
template <typename V, typename... Controls>
inline bool vorkSetNamed(const juce::String& name, V value, VORK_Named<Controls>... named)
{
    return ((name == named.name ? (named.control.set(value), true) : false) || ...);
}
