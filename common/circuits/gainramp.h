#pragma once

// A gain that glides linearly to its target over a fixed number of frames and never
// overshoots. Used by the gains and the summation weights.
template <typename T>
struct gainRamp
{
    T current = T(0);
    T target = T(0);
    T step = T(0);

    // Starts a glide from the present value; invFrames is 1/K in T.
    void glideTo(T newTarget, T invFrames) noexcept
    {
        target = newTarget;
        step = (target - current) * invFrames;
    }

    // Applies a value at once (module preparation).
    void jumpTo(T value) noexcept
    {
        current = target = value;
        step = T(0);
    }

    // One frame: the gain to use in it.
    T advance() noexcept
    {
        if (step != T(0))
        {
            current += step;
            if ((step > T(0) && current >= target) || (step < T(0) && current <= target))
            {
                current = target;
                step = T(0);
            }
        }
        return current;
    }
};

// What a pin reads when a selection names no existing input.
inline constexpr float silentPair[2] { 0.0f, 0.0f };
