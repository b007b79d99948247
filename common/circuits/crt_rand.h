#pragma once
#include <cstdint>

// The C runtime's rand() as the models were tuned with it: linear congruential,
// multiplier 214013, increment 2531011, output bits 16..30, seed 1 per thread.
// glibc's rand() differs, so noise sequences are made here to be the same everywhere.
namespace crt
{
inline thread_local std::uint32_t randState = 1u;

inline int rand() noexcept
{
    randState = randState * 214013u + 2531011u;
    return static_cast<int>((randState >> 16) & 0x7fffu);
}

inline void srand(unsigned int seed) noexcept { randState = seed; }

constexpr int randMax = 0x7fff;
} // namespace crt
