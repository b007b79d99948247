#pragma once
#include "common/vork/core/VORK_Smoothing.h"
#include <cstdint>
#include <vector>

// Delay lines, crossfading delays, window tables and the windowed-sinc lowpass of the
// VORK models. Only configure, init and update allocate, and not even they when the
// owner reserved room beforehand (reserve): a line rebuilt at a control tick then
// only re-zeroes and re-lengths.
//
// Writing is the owner's job: buffer[position] = x, read, then advance(). Delay 0 is
// the sample just written; read before the write, delay n is the sample n writes ago.

template <typename T>
struct VORK_DelayLineConfig
{
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_WatchedValue<std::uint64_t> length { std::uint64_t(1) };
    VORK_WatchedValue<std::uint8_t> mode { std::uint8_t(0) };

    VORK_DelayLineConfig() = default;
    // nearest(rate x seconds) + 1 samples, whole-sample reads
    VORK_DelayLineConfig(T rate, T seconds);
};

template <typename T>
struct VORK_DelayLine
{
    using readFunction = T (*)(T delay, const VORK_DelayLine& line);

    std::vector<T> buffer;
    std::uint64_t position = 0;
    readFunction reader = &readInteger;

    static void configure(VORK_DelayLine& line, VORK_DelayLineConfig<T>& config);
    static void clearFrom(VORK_DelayLine& line, const VORK_DelayLine& other);
    VORK_DelayLine& operator=(const VORK_DelayLine& other);
    VORK_DelayLine() = default;
    VORK_DelayLine(const VORK_DelayLine&) = default;

    // Room for a line of n samples, so that a later configure does not allocate.
    void reserve(std::uint64_t n)
    {
        if (buffer.capacity() < n)
            buffer.reserve(n);
    }

    T read(T delay) const noexcept { return reader(delay, *this); }
    void write(T x) noexcept { buffer[position] = x; }
    void advance() noexcept
    {
        if (++position >= buffer.size())
            position = 0;
    }
    std::uint64_t length() const noexcept { return buffer.size(); }

    // The sample k writes old (k < length).
    T at(std::uint64_t k) const noexcept
    {
        const std::uint64_t L = buffer.size();
        return buffer[position >= k ? position - k : position + L - k];
    }

    static readFunction readerFor(std::uint8_t mode);
    static T readInteger(T delay, const VORK_DelayLine& line);
    static T readLinear(T delay, const VORK_DelayLine& line);
    static T readCubic(T delay, const VORK_DelayLine& line);
    static T readSixPoint(T delay, const VORK_DelayLine& line);
    static T readLagrange(T delay, const VORK_DelayLine& line);
};

template <typename T>
struct VORK_CrossfadeDelayConfig
{
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_WatchedValue<std::uint64_t> length { std::uint64_t(1) };
    VORK_WatchedValue<std::uint8_t> mode { std::uint8_t(0) };   // ignored: whole-sample reads
    VORK_WatchedValue<T> fadeTime { T(0.02) };
};

template <typename T>
struct VORK_CrossfadeDelay : VORK_DelayLine<T>
{
    using crossfadeFunction = T (*)(std::uint64_t delay, VORK_CrossfadeDelay& d);

    T fadePosition = T(1);
    T fadeIncrement = T(0.01);
    std::uint64_t targetDelay = 0;
    std::uint64_t currentDelay = 0;
    crossfadeFunction crossfadeReader = &readSteady;

    static void configure(VORK_CrossfadeDelay& d, VORK_CrossfadeDelayConfig<T>& config);
    T read(std::uint64_t delay) noexcept { return crossfadeReader(delay, *this); }

    static T readSteady(std::uint64_t delay, VORK_CrossfadeDelay& d);
    static T readFading(std::uint64_t delay, VORK_CrossfadeDelay& d);
};

template <typename T>
struct VORK_Window;

template <typename T>
struct VORK_WindowConfig
{
    using fillFunction = void (*)(VORK_Window<T>&, const VORK_WindowConfig&);

    fillFunction fill = nullptr;
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_WatchedValue<std::uint8_t> mode { std::uint8_t(1) };
    VORK_WatchedValue<std::uint64_t> length { std::uint64_t(0) };

    VORK_WindowConfig() = default;
    VORK_WindowConfig(T rate, std::uint64_t n) : sampleRate(rate), mode(std::uint8_t(1)), length(n) {}
};

template <typename T>
struct VORK_Window
{
    std::vector<T> table;
    std::uint64_t position = 0;

    static void init(VORK_Window& window, VORK_WindowConfig<T>& config);
    static void fillHann(VORK_Window& window, const VORK_WindowConfig<T>& config);
    static void fillRisingHalfHann(VORK_Window& window, const VORK_WindowConfig<T>& config);
    static void fillTriangle(VORK_Window& window, const VORK_WindowConfig<T>& config);
};

template <typename T>
struct VORK_WindowedSincFilterConfig
{
    VORK_WatchedValue<T> sampleRate { T(44100) };
    VORK_WatchedValue<T> cutoff { T(1000) };
    VORK_WatchedValue<std::uint64_t> taps { std::uint64_t(40) };
};

template <typename T>
struct VORK_WindowedSincFilter
{
    VORK_DelayLine<T> history;
    std::vector<T> coefficients;

    static void update(VORK_WindowedSincFilter& filter, VORK_WindowedSincFilterConfig<T>& config);
    T process(T x) noexcept;
    VORK_WindowedSincFilter& operator=(const VORK_WindowedSincFilter& other);
    VORK_WindowedSincFilter() = default;
    VORK_WindowedSincFilter(const VORK_WindowedSincFilter&) = default;
};

extern template struct VORK_DelayLineConfig<float>;
extern template struct VORK_DelayLineConfig<double>;
extern template struct VORK_DelayLine<float>;
extern template struct VORK_DelayLine<double>;
extern template struct VORK_CrossfadeDelay<float>;
extern template struct VORK_CrossfadeDelay<double>;
extern template struct VORK_Window<float>;
extern template struct VORK_Window<double>;
extern template struct VORK_WindowedSincFilter<float>;
extern template struct VORK_WindowedSincFilter<double>;
