/*
 * Adds a copy of the signal whose delay wanders at random, one DoublerChannel per channel. update
 * turns separation into the largest delay, intensity into the exponent that shapes the random
 * draw, and width into wet and dry gains. process writes a sample, picks a new delay when its
 * countdown runs out and crossfades to it. The generator is handed in from outside, so the order
 * of calls decides which numbers a channel gets.
 */
#include "common/vork/mod/VORK_ModDoubler.h"
#include <algorithm>
#include <cmath>

namespace
{
template <typename T>
bool glideRunning(const VORK_SmoothedParam<T>& p) noexcept
{
    return p.stepsLeft != 0 || std::fabs(p.target - p.current) > vorkEpsilon<T>;
}

template <typename T>
std::uint64_t bufferLength(T fs) noexcept
{
    // 200 ms plus one sample, 8821 at 44.1 kHz, so the largest separation still has a place.
    return static_cast<std::uint64_t>(std::llround(static_cast<double>(fs) * 0.2)) + 1;
}

// A uniform number in [0, 1) with the precision's bits.
template <typename T>
T uniform(std::mt19937& g) noexcept
{
    // The top 24 bits times 2^-24 stay below 1. The double version joins 32 and 21 bits from two
    // draws, so the two precisions use up the generator at different speeds.
    if constexpr (std::is_same_v<T, float>)
        return static_cast<float>(g() >> 8) * 5.9604645e-8f;
    else
    {
        const std::uint32_t r2 = g();
        const std::uint32_t r3 = g();
        return (static_cast<double>(r3) * 2097152.0 + static_cast<double>(r2 >> 11)) * 1.1102230246251565e-16;
    }
}
}   // namespace

template <typename T>
bool DoublerControls<T>::anyChanged() noexcept
{
    // The rate's flag stays up once raised until it is taken over; the flags below are recomputed
    // from the distance to the target. The check stops at the first control found moving.
    if ((sampleRate.changed =
             sampleRate.changed || std::fabs(sampleRate.target - sampleRate.current) > vorkEpsilon<T>) )
        return true;
    if ((separation.changed = glideRunning(separation)))
        return true;
    if ((intensity.changed = std::fabs(intensity.target - intensity.current) > vorkEpsilon<T>) )
        return true;
    return (width.changed = glideRunning(width));
}

template <typename T>
void DoublerChannel<T>::update(DoublerControls<T>& c, std::uint64_t period)
{
    if (c.sampleRate.changed)
    {
        vorkTakeOver(c.sampleRate, c.separation, c.intensity, c.width);
        const T fs = c.sampleRate.current;
        fadeLength = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::min<double>(double(fs) * 0.125, 1.0e9)));
        // assign keeps the capacity: a line of the same length allocates nothing
        buffer.assign(bufferLength(fs), T(0));
        position = 0;
        c.mixLaw.mode = std::uint8_t(1);
        c.mixLaw.mix = c.width.current;
        VORK_MixLaw<T>::init(gains, c.mixLaw);
        c.separation.changed = c.intensity.changed = c.width.changed = true;
        c.coefs.period = 0;
    }
    const T fs = c.sampleRate.current;
    if (c.coefs.period != period)
        VORK_SmoothingCoefs<T>::compute(c.coefs, fs, period, static_cast<T>(0.125));
    if (vorkStepGlide(c.coefs, c.separation))
    {
        // at most the line: a separation above 200 ms would read past it
        largestDelay = std::min(std::max(c.separation.current, T(1)) * static_cast<T>(0.001) * fs,
                                static_cast<T>(buffer.size() - 1));
    }
    if (c.intensity.changed)
    {
        c.intensity.takeOver();
        // Intensity 1 gives exponent 1, an even spread of delays; 0.505 gives about 1.9, and 0.01
        // about 904, which crowds the delays near zero.
        exponent = T(999) * std::pow(std::fabs(c.intensity.current - T(1)), T(10)) + T(1);
    }
    if (vorkStepGlide(c.coefs, c.width))
    {
        const T w = c.width.current;
        if (c.mixLaw.mix.target != w || c.mixLaw.mix.current != w)
        {
            // The width has already been glided, so target and current are set alike and the mix
            // law adds no second glide.
            c.mixLaw.mix.target = c.mixLaw.mix.current = w;
            c.mixLaw.mix.changed = true;
        }
        VORK_MixLaw<T>::update(gains, c.mixLaw, 1);
    }
}

template <typename T>
void DoublerChannel<T>::reset() noexcept
{
    std::fill(buffer.begin(), buffer.end(), T(0));
    // A zero countdown makes the next process call draw a delay at once.
    position = currentDelay = nextDelay = 0;
    countdown = crossfade = 0;
}

template <typename T>
T DoublerChannel<T>::process(T x, std::mt19937& generator) noexcept
{
    if (buffer.empty())
        return x;
    buffer[position] = x;
    if (countdown <= 0)
    {
        const std::uint64_t r1 = generator();
        const auto L = static_cast<std::uint64_t>(fadeLength);
        // Adds a random 0 to L to L, so at 44.1 kHz the wait is 5512 to 11024 samples. It is never
        // shorter than the fade, so currentDelay has reached nextDelay before the next draw. The
        // product needs 64 bits.
        countdown = static_cast<std::int32_t>(L + ((r1 * (L + 1)) >> 32));
        const T u = uniform<T>(generator);
        const T d = largestDelay * std::pow((u * largestDelay) / largestDelay, exponent);
        nextDelay =
            d > T(0) ? std::min(static_cast<std::uint64_t>(d), static_cast<std::uint64_t>(buffer.size() - 1)) : 0;
        crossfade = fadeLength;
    }
    --countdown;
    T y = tap(currentDelay);
    if (crossfade > 0)
    {
        // Runs from 0 towards a quarter turn, so the squares of the cosine and sine gains add up
        // to 1 and the level holds for unrelated taps.
        const T theta =
            (T(1) - static_cast<T>(crossfade) / static_cast<T>(fadeLength)) * static_cast<T>(1.5707963267948966);
        y = std::cos(theta) * y + std::sin(theta) * tap(nextDelay);
        if (--crossfade == 0)
            currentDelay = nextDelay;
    }
    const T out = gains.wet * y + gains.dry * buffer[position];
    if (++position >= buffer.size())
        position = 0;
    return out;
}

template <typename T>
VORK_StereoDoubler<T>::VORK_StereoDoubler()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    controls.sampleRate.set(T(44100));
    this->rebuildChannels(1, 2);
}

template <typename T>
void VORK_StereoDoubler<T>::prepareAt(T)
{
    // the lines are rebuilt here, where allocation is allowed; the tick keeps their room
    this->rebuildChannels(4);
    clearState();
}

template <typename T>
void VORK_StereoDoubler<T>::clearState()
{
    for (auto& c : channels)
        c.reset();
    // Seeding again makes playback after a clear repeat the same sequence of delays.
    generator.seed(seed);
}

template <typename T>
VORK_KnobTable<VORK_StereoDoubler<T>> VORK_StereoDoubler<T>::parameterTable()
{
    using C = VORK_StereoDoubler<T>;
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fIntensity",
          [](C& c, T v) { c.controls.intensity.set(static_cast<T>(0.99 * static_cast<double>(v) + 0.01)); },
          "Intensity", 0.8, 0.0, 1.0 },
        { "fSeparation", [](C& c, T v) { c.controls.separation.set(v); }, "Separation", 30.0, 1.0, 200.0, "ms" },
        { "fWidth", [](C& c, T v) { c.controls.width.set(v); }, "Width", 0.75, 0.0, 1.0 },
    };
    return rows;
}

// The templates are defined in this source file, so other sources can link just the precisions
// instantiated here.
template struct DoublerControls<float>;
template struct DoublerControls<double>;
template struct DoublerChannel<float>;
template struct DoublerChannel<double>;
template class VORK_StereoDoubler<float>;
template class VORK_StereoDoubler<double>;
