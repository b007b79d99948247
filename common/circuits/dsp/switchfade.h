#pragma once
#include <algorithm>
#include <cmath>

// A sound that jumps at a switch (a model swapped, a circuit redesigned at once) played without
// the step: from the switch on, the new sound fades in over 10 ms while the last sample played
// dies away over 2 ms. process runs on every sample, start at the switch; nothing allocates.
template <typename T>
struct switchFade
{
    T last = T(0), tail = T(0), gain = T(1), rise = T(0), decay = T(0);
    int left = 0;

    void start(T sampleRate) noexcept
    {
        const int n = std::max(1, static_cast<int>(std::round(T(0.01) * sampleRate)));
        rise = T(1) / static_cast<T>(n);
        decay = std::exp(T(-1) / (T(0.002) * sampleRate));
        tail = last;
        gain = T(0);
        left = n;
    }
    // Lands on the new sound at once, with nothing held of the old one.
    void clear() noexcept
    {
        last = tail = T(0);
        gain = T(1);
        left = 0;
    }
    bool active() const noexcept { return left > 0; }
    __attribute__((always_inline)) T process(T x) noexcept
    {
        if (left > 0) [[unlikely]]
            x = fade(x);
        last = x;
        return x;
    }

private:
    __attribute__((noinline)) T fade(T x) noexcept
    {
        gain = std::min(T(1), gain + rise);
        tail *= decay;
        x = gain * x + tail;
        if (--left == 0)
        {
            gain = T(1);
            tail = T(0);
        }
        return x;
    }
};
