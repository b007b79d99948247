#pragma once
#include "common/vork/mod/VORK_ModCore.h"
#include "common/vork/core/VORK_Core.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>
#include <random>
#include <vector>

// The stereo doubler: the dry signal with one tap of a 0.2 s line whose delay jumps at
// random moments to a random value, each jump smoothed by an equal-power crossfade.
// Mono; both precisions. Each core has its own generator, restarted from the same seed
// at every prepare, so that no two cores share state and a render is repeatable.

template <typename T>
struct DoublerControls
{
    VORK_SmoothingCoefs<T> coefs;
    VORK_MixLaw<T> mixLaw;
    VORK_WatchedValue<T> sampleRate { T(0) };
    VORK_SmoothedParam<T> separation { T(30) };
    VORK_WatchedValue<T> intensity { T(0.8) };
    VORK_SmoothedParam<T> width { T(0.75) };

    bool anyChanged() noexcept;
};

template <typename T>
struct DoublerChannel
{
    std::vector<T> buffer;
    std::uint64_t position = 0;
    std::uint64_t currentDelay = 0;
    VORK_MixGains<T> gains;
    std::uint64_t nextDelay = 0;
    std::int32_t countdown = 0;
    std::int32_t crossfade = 0;
    std::int32_t fadeLength = 1;
    T largestDelay = T(0);
    T exponent = T(1);

    void update(DoublerControls<T>& c, std::uint64_t period);
    void reset() noexcept;
    T process(T x, std::mt19937& generator) noexcept;

private:
    T tap(std::uint64_t d) const noexcept
    {
        const auto n = buffer.size();
        return buffer[position >= d ? position - d : position + n - d];
    }
};

template <typename T>
class VORK_StereoDoubler final : public VORK_ModCore<VORK_StereoDoubler<T>, T, vorkModShape::mono>
{
public:
    VORK_StereoDoubler();

    // rates from 10 MHz up keep the rate the core has
    void prepare(T newSampleRate) override
    {
        VORK_ModCore<VORK_StereoDoubler<T>, T, vorkModShape::mono>::prepare(
            newSampleRate < T(1.0e7) ? newSampleRate : this->sampleRate);
    }
    void clearState();
    static VORK_KnobTable<VORK_StereoDoubler> parameterTable();

    static constexpr std::uint32_t seed = 5489u;   // the generator's standard default

    DoublerChannel<T> channels[2];
    DoublerControls<T> controls;
    std::mt19937 generator { seed };

private:
    friend VORK_ModCore<VORK_StereoDoubler<T>, T, vorkModShape::mono>;
    void prepareAt(T fs);
    bool controlsMoved() noexcept { return controls.anyChanged(); }
    void updateChannel(DoublerChannel<T>& c, std::uint64_t period) { c.update(controls, period); }
    T processFrame(T x) noexcept { return channels[0].process(x, generator); }
};

extern template class VORK_StereoDoubler<float>;
extern template class VORK_StereoDoubler<double>;
