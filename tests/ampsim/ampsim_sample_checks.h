#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

// The same samples, bit for bit.
inline void expectSameSamples(const std::vector<float>& a, const std::vector<float>& b, const std::string& what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(a[i]), std::bit_cast<uint32_t>(b[i])) << what << " sample " << i;
}

// Samples with the values a filter may meet at its edges among ordinary ones: zeros of both
// signs, infinities, a NaN, the smallest normal and a denormal, and large ones.
inline std::vector<float> edgySamples(int n, uint32_t seed)
{
    const float special[] = { 0.0f,
                              -0.0f,
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::min(),
                              -std::numeric_limits<float>::denorm_min(),
                              3e37f,
                              -1.0f };
    std::vector<float> x((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        x[(size_t) i] = (seed >> 28) == 0 ? special[(seed >> 8) % std::size(special)]
                                          : (float) ((double) seed / 4294967296.0 - 0.5);
    }
    return x;
}
