/*
 * Builds and reads the ring buffers behind the delays and the sinc filter, and fills window
 * tables. Configure, init and update take the watched settings over first and size the buffers
 * from the current values, so a line must be configured before its first write. A delay line reads
 * through a function pointer chosen by its mode; the crossfading delay adds a second pointer that
 * swaps between a steady and a fading reader. The sinc filter keeps its input in a delay line and
 * stores about half of its symmetric coefficients.
 */
#include "common/vork/core/VORK_DelayLine.h"
#include <algorithm>
#include <cmath>
#include <limits>

// ---------------------------------------------------------------- delay line

template <typename T>
VORK_DelayLineConfig<T>::VORK_DelayLineConfig(T rate, T seconds) : sampleRate(rate), mode(std::uint8_t(0))
{
    // a 32-bit count; a negative or absurd time gives the one-sample line
    const std::uint64_t n = std::min<std::uint64_t>(vorkNearestCount(static_cast<double>(rate * seconds)), 0x7fffffffu);
    // One sample more than the delay, because at(k) needs k below the length: 44100 Hz and 0.01 s
    // give 441, so 442 samples.
    length = VORK_WatchedValue<std::uint64_t>(n + 1);
}

// Readers look past the whole delay n: linear to n + 1, Lagrange to n + 2, cubic to n + 3,
// six-point to n + 4. at() checks no bounds, so the line must be longer than the furthest sample
// its reader takes. An unknown mode reads whole samples.
template <typename T>
typename VORK_DelayLine<T>::readFunction VORK_DelayLine<T>::readerFor(std::uint8_t mode)
{
    switch (mode)
    {
        case 1: return &readLinear;
        case 2: return &readCubic;
        case 3: return &readSixPoint;
        case 4: return &readLagrange;
        default: return &readInteger;
    }
}

template <typename T>
void VORK_DelayLine<T>::configure(VORK_DelayLine& line, VORK_DelayLineConfig<T>& config)
{
    vorkTakeOver(config.sampleRate, config.length, config.mode);
    // assign keeps the capacity: with room reserved this does not allocate
    line.buffer.assign(config.length.current, T(0));
    line.position = 0;
    line.reader = readerFor(config.mode.current);
}

// Takes the other line's length and reader but none of its samples: this line starts silent at
// position 0.
template <typename T>
void VORK_DelayLine<T>::clearFrom(VORK_DelayLine& line, const VORK_DelayLine& other)
{
    if (line.buffer.size() != other.buffer.size())
        line.buffer.resize(other.buffer.size());
    std::fill(line.buffer.begin(), line.buffer.end(), T(0));
    line.position = 0;
    line.reader = other.reader;
}

// Assignment copies no samples. Lines of equal length keep their own content and take the write
// position; with another length the line is zeroed and starts at 0. The copy constructor, by
// contrast, copies the samples too.
template <typename T>
VORK_DelayLine<T>& VORK_DelayLine<T>::operator=(const VORK_DelayLine& other)
{
    if (this == &other)
        return *this;
    if (buffer.size() == other.buffer.size())
        position = other.position;
    else
    {
        buffer.assign(other.buffer.size(), T(0));
        position = 0;
    }
    reader = other.reader;
    return *this;
}

namespace
{
// Whole part and fraction of a delay that is not negative.
// A negative or non-number delay reads as 0 instead of converting out of range.
template <typename T>
std::uint64_t wholeDelay(T d) noexcept
{
    if (! (d >= T(0)))
        return 0;
    // This limit lies just under 2^64, so the conversion below stays in range.
    if (d >= T(1.8e19))
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(d);
}

// A delay of 2.25 gives n = 2 and f = 0.25; a negative one gives 0 and 0.
template <typename T>
std::uint64_t splitDelay(T d, T& f) noexcept
{
    const auto n = wholeDelay(d);
    f = d >= T(0) ? d - static_cast<T>(n) : T(0);
    return n;
}

// The sample one write newer than n writes old.
template <typename T>
T newer(const VORK_DelayLine<T>& line, std::uint64_t n) noexcept
{
    if (n >= 1)
        return line.at(n - 1);
    // With n = 0, n - 1 would wrap as an unsigned number, so this case steps one slot forward by
    // hand, round the end of the ring.
    const std::uint64_t L = line.buffer.size();
    return line.buffer[line.position + 1 < L ? line.position + 1 : 0];
}
}   // namespace

template <typename T>
T VORK_DelayLine<T>::readInteger(T d, const VORK_DelayLine& line)
{
    return line.at(wholeDelay(d));
}

// The fraction weighs the older sample: 2.25 gives 0.25 of at(3) and 0.75 of at(2).
template <typename T>
T VORK_DelayLine<T>::readLinear(T d, const VORK_DelayLine& line)
{
    T f;
    const auto n = splitDelay(d, f);
    return f * line.at(n + 1) + (T(1) - f) * line.at(n);
}

// A cubic that runs from x1 at f = 0 to x2 at f = 1, with x0 and x3 shaping the slopes. The result
// is therefore d + 1 writes old: a delay of 2 returns at(3), where the linear reader returns
// at(2).
template <typename T>
T VORK_DelayLine<T>::readCubic(T d, const VORK_DelayLine& line)
{
    T f;
    const auto n = splitDelay(d, f);
    const T x0 = line.at(n), x1 = line.at(n + 1), x2 = line.at(n + 2), x3 = line.at(n + 3);
    const T c1 = x2 - x0;
    const T c2 = T(4) * x2 + T(2) * x0 - (T(5) * x1 + x3);
    const T c3 = T(3) * (x1 - x2) - x0 + x3;
    return (((c3 * f + c2) * f + c1) * f + T(2) * x1) * T(0.5);
}

// Third-order Lagrange weights on four neighbours, with the result between x0 and x1. A whole
// delay returns x0 exactly; f = 0.5 weighs the four by -1/16, 9/16, 9/16 and -1/16.
template <typename T>
T VORK_DelayLine<T>::readLagrange(T d, const VORK_DelayLine& line)
{
    T f;
    const auto n = splitDelay(d, f);
    const T xm = newer(line, n), x0 = line.at(n), x1 = line.at(n + 1), x2 = line.at(n + 2);
    const T e = T(1) - f;
    const T sixth = T(1) / T(6);
    return xm * e * (e + T(1)) * (e - T(1)) * sixth - x0 * e * (e + T(1)) * (e - T(2)) * T(0.5)
           + x1 * (e - T(1)) * (e + T(1)) * (e - T(2)) * T(0.5) - x2 * (e - T(1)) * e * (e - T(2)) * sixth;
}

template <typename T>
T VORK_DelayLine<T>::readSixPoint(T d, const VORK_DelayLine& line)
{
    T f;
    const auto n = splitDelay(d, f);
    const T xm = newer(line, n), x0 = line.at(n), x1 = line.at(n + 1), x2 = line.at(n + 2), x3 = line.at(n + 3),
            x4 = line.at(n + 4);
    // z is measured from the midpoint of x1 and x2, so sums of mirrored samples feed the even
    // powers and differences the odd ones. At f = 0 the result is x1, so like the cubic reader
    // this one lies d + 1 writes back.
    const T z = T(0.5) - f;
    const T even1 = x1 + x2, odd1 = x1 - x2;
    const T even2 = x0 + x3, odd2 = x0 - x3;
    const T even3 = xm + x4, odd3 = xm - x4;
    const T c0 = T(7.0 / 12.0) * even1 - T(3.0 / 32.0) * even2 + T(1.0 / 96.0) * even3;
    const T c1 = T(4.0 / 3.0) * odd1 - T(7.0 / 48.0) * odd2 + T(1.0 / 48.0) * odd3;
    const T c2 = T(-1.0 / 3.0) * even1 + T(3.0 / 8.0) * even2 - T(1.0 / 24.0) * even3;
    const T c3 = T(-4.0 / 3.0) * odd1 + T(7.0 / 12.0) * odd2 - T(1.0 / 12.0) * odd3;
    return ((c3 * z + c2) * z + c1) * z + c0;
}

// ---------------------------------------------------------------- crossfade delay

template <typename T>
void VORK_CrossfadeDelay<T>::configure(VORK_CrossfadeDelay& d, VORK_CrossfadeDelayConfig<T>& config)
{
    d.targetDelay = 0;
    d.currentDelay = 0;
    // The base line gets a config of its own, so its mode is 0 whatever mode the crossfade's
    // config carries.
    VORK_DelayLineConfig<T> lc;
    lc.sampleRate = VORK_WatchedValue<T>(config.sampleRate.target);
    lc.length = VORK_WatchedValue<std::uint64_t>(config.length.target);
    lc.mode = VORK_WatchedValue<std::uint8_t>(0);
    vorkTakeOver(config.sampleRate, config.length, config.mode);
    VORK_DelayLine<T>::configure(d, lc);
    d.fadePosition = T(1);
    d.crossfadeReader = &readSteady;
    config.fadeTime.takeOver();
    const T fs = config.sampleRate.current;
    // The step per read: 44100 Hz and 0.02 s make 882 steps. Without a positive rate a fade takes
    // about 100 reads.
    d.fadeIncrement = fs > T(0) ? T(1) / (fs * config.fadeTime.current) : T(0.01);
}

// Reads one tap until another delay is asked for, then starts a fade and already returns its first
// step, so no read is spent on the switch.
template <typename T>
T VORK_CrossfadeDelay<T>::readSteady(std::uint64_t k, VORK_CrossfadeDelay& d)
{
    if (k == d.currentDelay)
        return d.at(k);
    d.fadePosition = T(0);
    d.crossfadeReader = &readFading;
    d.targetDelay = k;
    return readFading(k, d);
}

// A delay asked for during a fade waits until the fade ends. With a fade from 100 to 200 running,
// a request for 300 is ignored at first; if it still stands at the end, readSteady starts the next
// fade, from 200 to 300.
template <typename T>
T VORK_CrossfadeDelay<T>::readFading(std::uint64_t k, VORK_CrossfadeDelay& d)
{
    d.fadePosition += d.fadeIncrement;
    if (d.fadePosition > T(1))
    {
        // The target must become current before readSteady compares k with it, or the same fade
        // would start again.
        d.currentDelay = d.targetDelay;
        d.crossfadeReader = &readSteady;
        d.fadePosition = T(1);
        return readSteady(k, d);
    }
    return d.fadePosition * d.at(d.targetDelay) + (T(1) - d.fadePosition) * d.at(d.currentDelay);
}

// ---------------------------------------------------------------- windows

template <typename T>
void VORK_Window<T>::init(VORK_Window& w, VORK_WindowConfig<T>& config)
{
    w.position = 0;
    vorkTakeOver(config.sampleRate, config.mode, config.length);
    switch (config.mode.current)
    {
        case 1: config.fill = &fillRisingHalfHann; break;
        case 2: config.fill = &fillTriangle; break;
        default: config.fill = &fillHann; break;
    }
    // The table is sized before the fill, as the fill functions take their point count from it.
    w.table.assign(config.length.current, T(0));
    config.fill(w, config);
    w.position = 0;
}

// Symmetric, with both end points at 0: five points give 0, 0.5, 1, 0.5, 0.
template <typename T>
void VORK_Window<T>::fillHann(VORK_Window& w, const VORK_WindowConfig<T>& config)
{
    const std::uint64_t N = w.table.size();
    if (N < 2)
    {
        // a window of one point is its centre
        if (N == 1)
            w.table[0] = T(1);
        return;
    }
    const T den = static_cast<T>(N - 1);
    for (std::uint64_t i = 0; i < N; ++i)
        w.table[i] = T(0.5) * (T(1) - std::cos(T(2) * juce::MathConstants<T>::pi * static_cast<T>(i) / den));
}

// The first half of a Hann window of 2N points, so the last value stays just short of 1: four
// points give about 0, 0.19, 0.61, 0.95. With N = 0 the loop does not run and the denominator goes
// unused.
template <typename T>
void VORK_Window<T>::fillRisingHalfHann(VORK_Window& w, const VORK_WindowConfig<T>& config)
{
    const std::uint64_t N = w.table.size();
    const T den = static_cast<T>(2 * N - 1);
    for (std::uint64_t i = 0; i < N; ++i)
        w.table[i] = T(0.5) * (T(1) - std::cos(T(2) * juce::MathConstants<T>::pi * static_cast<T>(i) / den));
}

template <typename T>
void VORK_Window<T>::fillTriangle(VORK_Window& w, const VORK_WindowConfig<T>& config)
{
    const std::uint64_t N = w.table.size();
    if (N < 2)
    {
        if (N == 1)
            w.table[0] = T(1);
        return;
    }
    // Half the points, rounded up, are computed and mirrored; an odd count writes its centre twice
    // with the same value. Five points give 0, 0.5, 1, 0.5, 0, four give 0, 2/3, 2/3, 0.
    const std::uint64_t h = (N + 1) / 2;
    const T step = T(2) / static_cast<T>(N - 1);
    for (std::uint64_t i = 0; i < h; ++i)
    {
        const T v = step * static_cast<T>(i);
        w.table[i] = v;
        w.table[N - 1 - i] = v;
    }
}

// ---------------------------------------------------------------- windowed sinc

template <typename T>
void VORK_WindowedSincFilter<T>::update(VORK_WindowedSincFilter& filter, VORK_WindowedSincFilterConfig<T>& config)
{
    // A new rate or tap count rebuilds the history and so silences it; a new cutoff alone replaces
    // the coefficients and keeps the past input.
    if (config.sampleRate.changed || config.taps.changed)
    {
        vorkTakeOver(config.sampleRate, config.cutoff, config.taps);
        VORK_DelayLineConfig<T> lc;
        lc.sampleRate = VORK_WatchedValue<T>(config.sampleRate.current);
        // Delays 0 to taps are read, hence one sample more: 40 taps need 41 samples and 21 stored
        // coefficients.
        lc.length = VORK_WatchedValue<std::uint64_t>(config.taps.current + 1);
        lc.mode = VORK_WatchedValue<std::uint8_t>(0);
        VORK_DelayLine<T>::configure(filter.history, lc);
        filter.coefficients.resize(config.taps.current / 2 + 1);
        // The coefficients depend on rate and taps too, so this mark makes the block below run
        // even when the cutoff stayed put.
        config.cutoff.changed = true;
    }
    if (config.cutoff.changed)
    {
        config.cutoff.takeOver();
        const T pi = juce::MathConstants<T>::pi;
        const T w = config.cutoff.current * T(2) * pi / config.sampleRate.current;
        const T c = static_cast<T>(config.taps.current) * T(0.5);
        for (std::size_t i = 0; i < filter.coefficients.size(); ++i)
        {
            const T u = static_cast<T>(i) - c;
            // At the centre the sinc is 0/0, so its limit w / pi stands in: with 40 taps that is i
            // = 20.
            filter.coefficients[i] = std::fabs(u) < vorkEpsilon<T> ? w / pi : std::sin(u * w) * ((T(1) / pi) / u);
        }
    }
}

// Each stored coefficient serves the two samples at equal distance from the ends, which are added
// first. With 4 taps: h0 (x0 + x4) + h1 (x1 + x3) + h2 x2. The input is written before the reads,
// so that at(0) is x, and the line advances after them.
template <typename T>
T VORK_WindowedSincFilter<T>::process(T x) noexcept
{
    const std::uint64_t L = history.length();
    if (L == 0 || coefficients.empty())
        return T(0);
    const std::uint64_t taps = L - 1;
    history.write(x);
    // With a single point both ends are the same sample, which the sum below would count twice.
    if (taps == 0)
    {
        history.advance();
        return coefficients[0] * x;
    }
    const auto& h = coefficients;
    T y = h[0] * (x + history.at(taps));
    for (std::uint64_t i = 1; i < h.size() && i < taps - i; ++i)
        y += h[i] * (history.at(i) + history.at(taps - i));
    // Only an even tap count has a middle sample; the loop stops short of it, so it is added once
    // here.
    if (taps % 2 == 0 && taps > 0)
        y += h[taps / 2] * history.at(taps / 2);
    history.advance();
    return y;
}

// Takes the other filter's length and coefficients but starts with a silent history. Assigning a
// filter to itself clears its history as well and leaves the coefficients alone.
template <typename T>
VORK_WindowedSincFilter<T>& VORK_WindowedSincFilter<T>::operator=(const VORK_WindowedSincFilter& other)
{
    VORK_DelayLine<T>::clearFrom(history, other.history);
    if (this != &other)
        coefficients = other.coefficients;
    return *this;
}

// The header declares these instantiations extern, so the member definitions above are available
// to other sources for float and double only.
template struct VORK_DelayLineConfig<float>;
template struct VORK_DelayLineConfig<double>;
template struct VORK_DelayLine<float>;
template struct VORK_DelayLine<double>;
template struct VORK_CrossfadeDelay<float>;
template struct VORK_CrossfadeDelay<double>;
template struct VORK_Window<float>;
template struct VORK_Window<double>;
template struct VORK_WindowedSincFilter<float>;
template struct VORK_WindowedSincFilter<double>;
