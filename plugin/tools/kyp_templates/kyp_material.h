#pragma once
#include <cstdint>
#include <vector>

// The material of the profiler's test templates, made here rather than recorded: plucked
// strings (chords, single notes, palm mutes, soft to loud) and a cabinet response.
// Deterministic: the same call gives the same samples on every machine.
namespace kypmaterial
{
enum class instrument
{
    guitar,
    bass
};

// seconds of playing at rate, peak 0.8 (room for the encoder's overshoot); seed varies
// the passage.
std::vector<float> playing(instrument which, double seconds, double rate, std::uint32_t seed);

// A minimum-phase cabinet response at rate (high-pass, low resonance, presence peak, steep
// top roll-off), cabinetSeconds long, peak 1.
constexpr double cabinetSeconds = 1.0;
std::vector<float> cabinetResponse(double rate);
}   // namespace kypmaterial
