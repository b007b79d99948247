#pragma once
#include "common/vork/core/VORK_Tables.h"
#include <vector>

// A small dense layer run once per sample: one input, hidden units activated through two
// lookup tables in turn, one output. No bias terms: offsets live in the tables.
template <typename T>
struct VORK_DenseTables
{
    VORK_Table1024<T> first, second;
};

template <typename T>
struct VORK_DenseLayer
{
    std::vector<T> hidden;                       // one per input-weight vector, after sized()
    std::vector<std::vector<T>> inputWeights;    // one vector per hidden unit
    std::vector<std::vector<T>> outputWeights;   // at least one vector per hidden unit

    // Room for the hidden values; call once the weights are in (allocates).
    void sized() { hidden.assign(inputWeights.size(), T(0)); }

    // x becomes the layer's output for x; allocates nothing.
    static void evaluate(T& x, VORK_DenseLayer& layer, const VORK_DenseTables<T>& tables) noexcept
    {
        T y = T(0);
        const std::size_t units = std::min(layer.inputWeights.size(), layer.outputWeights.size());
        for (std::size_t j = 0; j < units; ++j)
        {
            T a = T(0);
            for (const T w : layer.inputWeights[j])
                a = x * w + a;
            const T h = lookupInterpolated(lookupInterpolated(a, tables.first), tables.second);
            if (j < layer.hidden.size())
                layer.hidden[j] = h;
            for (const T v : layer.outputWeights[j])
                y += h * v;
        }
        x = y;
    }
};
