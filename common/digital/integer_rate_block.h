#pragma once
#include "common/circuits/dsp/chebyshevPrototype.h"
#include "common/circuits/dsp/iirCascade.h"

// Runs a kernel at 1/F of the circuit rate: the mean of F inputs in, a ramp of F
// outputs back, through an order-8 Chebyshev low-pass at 1/(2F) of the rate.
template <typename T, int F>
struct integerRateBlock
{
    integerRateBlock();
    void reset() noexcept;
    template <class Kernel>
    T process(T x, Kernel&& kernel) noexcept;

    T v[F] {};
    T held = T(0);
    int counter = F;
    T accumulator = T(0);
    T inputScale = T(1) / T(F);
    T rampStep = T(1) / T(F - 1);
    iirCascadeFilter<1, chebyshevIPrototype, 8> lowPass;
};

template <typename T, int F>
inline integerRateBlock<T, F>::integerRateBlock()
{
    chebyshevLowPassSetup(lowPass, 8, 1.0, 1.0 / (2.0 * F), 1.0);
    reset();
}

template <typename T, int F>
inline void integerRateBlock<T, F>::reset() noexcept
{
    for (auto& s : v)
        s = T(0);
    held = accumulator = T(0);
    counter = F;
    inputScale = T(1) / T(F);
    rampStep = T(1) / T(F - 1);
    lowPass.clearState();
}

template <typename T, int F>
template <class Kernel>
T integerRateBlock<T, F>::process(T x, Kernel&& kernel) noexcept
{
    --counter;
    accumulator += x;
    if (counter == 0)
    {
        const T sum = accumulator;
        counter = F;
        accumulator = T(0);
        const T D = kernel(sum * inputScale);
        const T s = (D - held) * rampStep;
        v[1] = held + s;
        for (int k = 2; k < F; ++k)
            v[k] = v[k - 1] + s;
        held = D;
    }
    T y = v[0];
    lowPass.processBlock(1, &y, 0);
    for (int k = 0; k < F - 1; ++k)
        v[k] = v[k + 1];
    return y;
}
