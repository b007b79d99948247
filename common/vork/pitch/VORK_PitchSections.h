#pragma once
#include "common/vork/VORK_DelayLine.h"
#include "common/vork/VORK_Filters.h"
#include <cstdint>

// Pieces every VORK pitch engine builds the same way.
namespace vorkPitch
{
constexpr double rootHalf = 0.7071067811865476;

// A fourth-order filter as a section pair: the first designed from the block (its
// history cleared), the second taking its coefficients.
template <typename T>
void designPair(VORK_BiquadSection<T>* sections, VORK_FilterBlock<T>& block, T fs, std::uint8_t mode, T f,
                T q = T(rootHalf), T out = T(1))
{
    block = VORK_FilterBlock<T>(fs, mode, f, T(0), q, out);
    sections[0].w1 = sections[0].w2 = T(0);
    VORK_FilterBlock<T>::update(sections[0], block, 1);
    sections[1].w1 = sections[1].w2 = T(0);
    VORK_FilterBlock<T>::copyState(sections[1], sections[0]);
}

// The rising half-Hann crossfade window of W entries and its interpolating reader: a
// read of the reader at t gives 0 at t = 0, window[k - 1] at whole k, 1 at t = W.
template <typename T>
void buildFade(VORK_Window<T>& window, VORK_DelayLine<T>& reader, T fs, std::uint64_t W)
{
    VORK_WindowConfig<T> wc(fs, W);
    VORK_Window<T>::init(window, wc);
    VORK_DelayLineConfig<T> lc;
    lc.sampleRate = VORK_WatchedValue<T>(fs);
    lc.length = VORK_WatchedValue<std::uint64_t>(W + 1);
    lc.mode = VORK_WatchedValue<std::uint8_t>(1);
    VORK_DelayLine<T>::configure(reader, lc);
    if (W > 0)
        reader.buffer[0] = T(1);
    for (std::uint64_t k = 1; k < W; ++k)
        reader.buffer[k] = window.table[W - 1 - k];
    reader.position = W;
}

// A line of n samples with the given read mode (0 whole samples, 1 linear).
template <typename T>
void configureLine(VORK_DelayLine<T>& line, T fs, std::uint64_t n, std::uint8_t mode)
{
    VORK_DelayLineConfig<T> lc;
    lc.sampleRate = VORK_WatchedValue<T>(fs);
    lc.length = VORK_WatchedValue<std::uint64_t>(n);
    lc.mode = VORK_WatchedValue<std::uint8_t>(mode);
    VORK_DelayLine<T>::configure(line, lc);
}

// The band-limiting FIR of the detectors: 1000 Hz, 40 taps.
template <typename T>
void buildDetectorFir(VORK_WindowedSincFilter<T>& fir, T fs)
{
    VORK_WindowedSincFilterConfig<T> sc;
    sc.sampleRate = VORK_WatchedValue<T>(fs);
    sc.cutoff = VORK_WatchedValue<T>(T(1000));
    sc.taps = VORK_WatchedValue<std::uint64_t>(40);
    VORK_WindowedSincFilter<T>::update(fir, sc);
}

template <typename T>
void buildEnvelope(VORK_EnvelopeCoefs<T>& e, T fs, T attackMs, T releaseMs)
{
    VORK_EnvelopeSettings<T> es;
    es.sampleRate = VORK_WatchedValue<T>(fs);
    es.attackMs = VORK_WatchedValue<T>(attackMs);
    es.releaseMs = VORK_WatchedValue<T>(releaseMs);
    es.gain = VORK_WatchedValue<T>(T(1));
    VORK_EnvelopeCoefs<T>::init(e, es);
    e.level = T(0);
}

// One envelope-normalised detector sample: the follower's level divides the input.
template <typename T>
T normalised(VORK_EnvelopeCoefs<T>& e, T x) noexcept
{
    e.follow(x);
    if (e.level < T(1.0e-30))   // dropped before it turns subnormal
        e.level = T(0);
    return e.level > T(0) ? x / e.level * e.gain : T(0);
}

// The best lag of a correlation: the first of the strongest, moved back to the first
// value above 98 % of it, up its local peak, refined by a parabola; k* 0 without any
// positive value. Returns the lag in samples for a lag step and offset.
template <typename T>
T correlationPeak(const T* c, int count, T lagStep, T minLag) noexcept
{
    T top = T(0);
    int index = 0;
    for (int i = 0; i < count; ++i)
        if (c[i] > top)
        {
            top = c[i];
            index = i;
        }
    int v = 0;
    for (int i = 0; i <= index; ++i)
        if (c[i] > T(0.98) * top)
        {
            v = i;
            break;
        }
    while (v < count - 1 && c[v + 1] > c[v])
        ++v;
    const T y0 = v > 0 ? c[v - 1] : T(0);
    const T y1 = c[v];
    const T y2 = v < count - 1 ? c[v + 1] : T(0);
    const T half = (y2 - y0) * T(0.5);
    T den = T(2) * y1 - y0 - y2;
    if (den == T(0))
        den = T(1);
    return static_cast<T>(v) * lagStep + minLag + half * lagStep / den;
}
}   // namespace vorkPitch
