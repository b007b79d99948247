#pragma once
#include "common/circuits/dsp/iirCascade.h"
#include <algorithm>
#include <cmath>

// Runs an owner's kernel at an integer fraction N of the circuit rate: the inputs are
// averaged over N samples, each kernel result is spread back over N samples by linear
// interpolation and an 8th-order elliptic low-pass smooths the result at the full rate.
// The owner calls step() per sample and, when it returns true, runs its kernel on
// input() and hands the result to pushMono or pushStereo before output().
template <typename T>
struct ratereducer
{
    static constexpr int queueLength = 128;

    double fullRate = 0.0, maximumRate = 0.0, reducedRate = 0.0;
    T queue[queueLength][2] {};
    T previous[2] {};
    int N = 1;
    int countdown = 1;
    T accumulator[2] {};
    T inverseFactor = T(1);
    T step = T(0);
    T kernelInput[2] {};
    iirCascadeFilter<1> monoFilter;
    iirCascadeFilter<2> stereoFilter;

    // Returns the kernel rate. Ratios that would need more than the queue's 128 frames
    // use 128.
    double prepare(double full, double maximum)
    {
        fullRate = full;
        maximumRate = maximum;
        const double q = full / maximum;
        N = q >= 1.0 ? static_cast<int>(std::min(std::floor(q), static_cast<double>(queueLength))) : 1;
        if constexpr (std::is_same_v<T, float>)
            reducedRate = static_cast<double>(static_cast<float>(full)) / N;
        else
            reducedRate = full / N;
        inverseFactor = T(1) / static_cast<T>(N);
        step = N > 1 ? T(1) / static_cast<T>(N - 1) : T(0);
        const double cutoff = std::min(full, maximum) / 2.0;
        ellipticLowPassSetup(monoFilter, 8, full, cutoff, 1.0, -2.0);
        ellipticLowPassSetup(stereoFilter, 8, full, cutoff, 1.0, -2.0);
        reset();
        return reducedRate;
    }

    void reset() noexcept
    {
        for (auto& f : queue)
            f[0] = f[1] = T(0);
        previous[0] = previous[1] = T(0);
        accumulator[0] = accumulator[1] = T(0);
        countdown = N;
        monoFilter.clearState();
        stereoFilter.clearState();
    }

    // Accumulates one input frame; true when the kernel runs on this sample.
    bool accumulate(T left, T right) noexcept
    {
        accumulator[0] += left;
        accumulator[1] += right;
        if (--countdown > 0)
            return false;
        countdown = N;
        kernelInput[0] = accumulator[0] * inverseFactor;
        kernelInput[1] = accumulator[1] * inverseFactor;
        accumulator[0] = accumulator[1] = T(0);
        return true;
    }

    void pushMono(T r) noexcept { fill(0, r); }
    void pushStereo(T l, T r) noexcept
    {
        fill(0, l);
        fill(1, r);
    }

    T outputMono() noexcept
    {
        T y = queue[0][0];
        monoFilter.processBlock(1, &y, 0);
        for (int i = 0; i < N - 1; ++i)
            queue[i][0] = queue[i + 1][0];
        return y;
    }

    void outputStereo(T& l, T& r) noexcept
    {
        l = queue[0][0];
        r = queue[0][1];
        stereoFilter.processBlock(1, &l, 0);
        stereoFilter.processBlock(1, &r, 1);
        for (int i = 0; i < N - 1; ++i)
        {
            queue[i][0] = queue[i + 1][0];
            queue[i][1] = queue[i + 1][1];
        }
    }

private:
    void fill(int c, T r) noexcept
    {
        if (N > 1)
        {
            const T p = previous[c];
            for (int k = 1; k < N; ++k)
                queue[k][c] = p + static_cast<T>(k) * (r - p) * step;
        }
        else
            queue[0][c] = r;
        previous[c] = r;
    }
};
