#pragma once
#include "common/circuits/dsp/iirCascade.h"

#include <type_traits>

// Wraps a convolution that runs at 1/N of the circuit's rate: the mean of each
// group of N inputs goes to the convolution, its results are ramped linearly
// back over N samples and smoothed by an 8th-order Chebyshev low-pass at the
// reduced rate's Nyquist frequency. Nothing is allocated after construction.
template <typename T, int N>
class rateconverter
{
    static_assert(N >= 2 && N <= 8, "factor 2 .. 8");
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);

public:
    rateconverter() noexcept
    {
        chebyshevLowPassSetup(lowpass, 8, 1.0, 1.0 / (2.0 * N), 1.0);
        reset();
    }

    void reset() noexcept
    {
        for (T& q : queue)
            q = T(0);
        previous = T(0);
        countdown = N;
        accumulator = T(0);
        inverseFactor = T(1) / T(N);
        stepFactor = N == 2 ? T(1) : T(1) / T(N - 1);
        lowpass.clearState();
    }

    // One full-rate sample in and out; convolve (float -> float) runs on every
    // N-th call with the mean of the group.
    template <typename Convolve>
    T process(T x, Convolve&& convolve) noexcept
    {
        --countdown;
        accumulator = accumulator + x;
        if (countdown == 0)
        {
            countdown = N;
            const T v = accumulator * inverseFactor;
            accumulator = T(0);
            const T d = static_cast<T>(convolve(static_cast<float>(v)));
            const T step = (d - previous) * stepFactor;
            if constexpr (N > 2)
            {
                queue[1] = previous + step;
                for (int k = 2; k < N; ++k)
                    queue[k] = queue[k - 1] + step;
            }
            else
                queue[1] = previous + step;
            previous = d;
        }
        T y;
        if constexpr (std::is_same_v<T, float>)
        {
            float s = queue[0];
            lowpass.processBlock(1, &s, 0);
            y = s;
        }
        else
        {
            double s = queue[0];
            lowpass.processBlock(1, &s, 0);
            y = s;
        }
        for (int k = 0; k < N - 1; ++k)
            queue[k] = queue[k + 1];
        return y;
    }

    T queue[N] {};
    T previous = T(0);
    int countdown = N;
    T accumulator = T(0);
    T inverseFactor = T(1) / T(N);
    T stepFactor = T(1);
    iirCascadeFilter<1, chebyshevIPrototype, 8> lowpass;
};
