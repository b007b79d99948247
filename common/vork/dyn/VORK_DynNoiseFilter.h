#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>

// The noise filter: one stereo level detector steers a hiss lowpass (four one-pole
// stages whose frequency falls from 19.6 kHz to 675 Hz as the level drops below the
// high threshold) and blends in a chain of hum notches (50, 60, 100, 120, 150 and
// 180 Hz, each twice) as it drops below the low threshold. Left and right are filtered
// separately.

template <typename T>
struct VORK_NoiseFilterSettings
{
    VORK_FilterBlock<T> notchBlocks[12];
    // sample rate, high threshold dB, low threshold dB, attack s, release s, high range dB,
    // low range dB
    VORK_WatchedValue<T> entries[7] { T(44100), T(-20), T(-20), T(0.001), T(0.1), T(20), T(20) };
};

template <typename T>
struct VORK_NoiseFilterChannel
{
    T hiThreshold = T(-20), loThreshold = T(-20);
    T attackCoefficient = T(1), releaseCoefficient = T(0);
    T pole = T(0), oneMinusPole = T(1);
    T hiSlope = T(1.5), loSlope = T(1.5);
    VORK_BiquadSection<T> notchesLeft[12], notchesRight[12];
    T level = T(0);
    T lowpassLeft[4] {}, lowpassRight[4] {};
    T sampleRate = T(44100);

    // Histories, level and lowpass states to 0; designs and settings kept.
    void clear() noexcept;
    void update(VORK_NoiseFilterSettings<T>& s, std::uint64_t count) noexcept;
    void process(T& left, T& right) noexcept;
};

template <typename T>
class VORK_NoiseFilter : public VORK_DeclaredCore<VORK_NoiseFilter<T>, T>
{
public:
    VORK_NoiseFilter();
    void prepare(T newSampleRate) override;
    void reset() override { channel.clear(); }
    void processMono(T& x) override;
    void processStereo(T& left, T& right) override;
    static VORK_KnobTable<VORK_NoiseFilter> parameterTable();
    void controlUpdate() noexcept;

    VORK_NoiseFilterChannel<T> channel;
    VORK_NoiseFilterSettings<T> settings;
};

template <typename T>
using NoiseFilter_circuit = VORK_CircuitWrapper<T, VORK_NoiseFilter<T>>;

extern template class VORK_NoiseFilter<float>;
extern template class VORK_NoiseFilter<double>;
