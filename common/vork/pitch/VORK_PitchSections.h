#pragma once
#include "common/vork/core/VORK_DelayLine.h"
#include "common/vork/core/VORK_Filters.h"
#include "common/vork/core/VORK_Smoothing.h"
#include <algorithm>
#include <cmath>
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

namespace vorkPitch
{
// A delay kept inside 0..top (negative and NaN give 0).
template <typename T>
T clampDelay(T v, T top) noexcept
{
    return v > T(0) ? (v < top ? v : top) : T(0);
}

// Read positions that a NaN reached start again at their default.
template <typename T, typename... Positions>
void restoreIfNan(T fallback, Positions&... positions) noexcept
{
    ((positions = std::isnan(positions) ? fallback : positions), ...);
}

// Truncation to 32 bits that never overflows: non-finite and huge values give 0.
template <typename T>
std::int32_t trunc32(T x) noexcept
{
    return std::isfinite(x) && std::fabs(x) < T(2.0e9) ? static_cast<std::int32_t>(x) : 0;
}

// A value handed over as target and current at once, marked when it moved.
template <typename T>
void hand(VORK_WatchedValue<T>& v, T x) noexcept
{
    if (v.target != x || v.current != x)
        v.changed = true;
    v.target = v.current = x;
}

// A read never past the line's end, whatever the delay.
template <typename T>
T readClamped(const VORK_DelayLine<T>& line, T d) noexcept
{
    const T top = static_cast<T>(line.length()) - T(2);
    return line.read(d < top ? d : top);
}

// A crossfade delay of fs x seconds plus one sample, fading over 0.2 s.
template <typename T>
void configureCrossfade(VORK_CrossfadeDelay<T>& d, T fs, T seconds)
{
    VORK_CrossfadeDelayConfig<T> c;
    c.sampleRate = VORK_WatchedValue<T>(fs);
    c.length = VORK_WatchedValue<std::uint64_t>(vorkNearestCount(static_cast<double>(fs * seconds)) + 1);
    c.fadeTime = VORK_WatchedValue<T>(T(0.2));
    VORK_CrossfadeDelay<T>::configure(d, c);
}

// Silence at the current length; the next read fades in from delay 0.
template <typename T>
void clearCrossfade(VORK_CrossfadeDelay<T>& d) noexcept
{
    std::fill(d.buffer.begin(), d.buffer.end(), T(0));
    d.position = 0;
    d.targetDelay = d.currentDelay = 0;
    d.fadePosition = T(1);
    d.crossfadeReader = &VORK_CrossfadeDelay<T>::readSteady;
}

// The other crossfade delay's line and fade state; its own read delays stay.
template <typename T>
void takeCrossfade(VORK_CrossfadeDelay<T>& to, const VORK_CrossfadeDelay<T>& from)
{
    to.VORK_DelayLine<T>::operator=(from);
    to.fadePosition = from.fadePosition;
    to.fadeIncrement = from.fadeIncrement;
    to.crossfadeReader = from.crossfadeReader;
}

// Coefficients of n sections, the destination's histories kept.
template <typename T>
void copyCoefficients(VORK_BiquadSection<T>* to, const VORK_BiquadSection<T>* from, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        VORK_FilterBlock<T>::copyCoefficients(to[i], from[i]);
}

template <typename T>
void copyEnvelope(VORK_EnvelopeCoefs<T>& to, const VORK_EnvelopeCoefs<T>& from) noexcept
{
    to.attack = from.attack;
    to.release = from.release;
    to.gain = from.gain;
}

// The other engine's FIR, window and fade reader, in storage of the same size.
template <typename T>
void copyTables(VORK_WindowedSincFilter<T>& fir, VORK_Window<T>& window, VORK_DelayLine<T>& reader,
                const VORK_WindowedSincFilter<T>& fromFir, const VORK_Window<T>& fromWindow,
                const VORK_DelayLine<T>& fromReader)
{
    fir.history = fromFir.history;
    fir.coefficients.assign(fromFir.coefficients.begin(), fromFir.coefficients.end());
    window.table.assign(fromWindow.table.begin(), fromWindow.table.end());
    reader.buffer.assign(fromReader.buffer.begin(), fromReader.buffer.end());
    reader.position = fromReader.position;
    reader.reader = fromReader.reader;
}
}   // namespace vorkPitch

namespace vorkPitch
{
// The period detector of the splice shifters: the detector signal is summed over blocks
// of `reload` + 1 samples, each block sum of now is correlated with a ring of 596 lagged
// block sums (149 lags per sample, so all 596 once per block of four), and at every
// analysis the best lag is found and the sums start again.
template <typename T>
struct VORK_LagCorrelator
{
    static constexpr int lagCount = 596;
    static constexpr int lagsPerPhase = 149;

    T ring[lagCount] {};
    T correlation[lagCount] {};
    T sumNow = T(0), sumLagged = T(0), lastNow = T(0), lastLagged = T(0);
    std::int32_t phase = 0;                  // samples left in the block
    std::int32_t ringIndex = lagCount - 1;   // slot of the newest lagged sum
    std::int32_t countdown = 0;              // samples to the next analysis

    // Silence; the ring position stays.
    void clear() noexcept
    {
        std::fill(std::begin(ring), std::end(ring), T(0));
        std::fill(std::begin(correlation), std::end(correlation), T(0));
        sumNow = sumLagged = lastNow = lastLagged = T(0);
        phase = countdown = 0;
    }

    void feed(const VORK_DelayLine<T>& detector, T lag, T weight, std::int32_t reload) noexcept
    {
        const T now = detector.read(T(0)) * weight;
        const T lagged = detector.read(lag) * weight;
        if (phase > 0)
        {
            --phase;
            sumNow += now;
            sumLagged += lagged;
            ring[ringIndex] = lastLagged;
        }
        else
        {
            lastNow = sumNow;
            lastLagged = sumLagged;
            phase = reload;
            sumNow = now;
            sumLagged = lagged;
            if (--ringIndex < 0)
                ringIndex = lagCount - 1;
        }
        for (int L = phase * lagsPerPhase, end = std::min(L + lagsPerPhase, lagCount); L < end; ++L)
        {
            const int r = ringIndex + L;
            correlation[L] += ring[r < lagCount ? r : r - lagCount] * lastNow;
        }
    }

    // At the end of an analysis period: the best lag in samples into `lag`; true then.
    bool analyse(T lagStep, T minLag, std::int32_t reload, T& lag) noexcept
    {
        if (--countdown >= 0)
            return false;
        lag = correlationPeak(correlation, lagCount, lagStep, minLag);
        countdown = reload;
        std::fill(std::begin(correlation), std::end(correlation), T(0));
        return true;
    }
};

// The pick-attack detector: a slope (4 |difference|) above the running threshold and
// above -70 dB makes `stable` 0 for a hold time. The threshold re-arms from the slope's
// peak over each window; `rearmFromPeak` re-arms it at once from the peak instead of
// from the signed slope.
template <typename T>
struct VORK_OnsetDetector
{
    T peak = T(0), threshold = T(0), countdown = T(0), previous = T(0), hold = T(0), stable = T(1);

    void clear() noexcept
    {
        peak = threshold = countdown = previous = hold = T(0);
        stable = T(1);
    }

    void step(T x, T window, T factor, T holdSamples, bool rearmFromPeak = false) noexcept
    {
        const T diff = previous - x;
        previous = x;
        const T slope = T(4) * std::fabs(diff);
        peak = std::max(peak, slope);
        bool restarted = false;
        countdown -= T(1);
        if (countdown < T(0))
        {
            countdown = window;
            threshold = peak * factor;
            peak = T(0);
            restarted = true;
        }
        if (slope > threshold && slope > T(0.000316228))
        {
            stable = T(0);
            hold = holdSamples;
            if (! rearmFromPeak)
                threshold = T(4) * diff;
            else
            {
                threshold = T(7.12) * (restarted ? T(0) : peak);
                peak = T(0);
                countdown = window;
            }
        }
        hold -= T(1);
        if (hold < T(0))
        {
            hold = T(0);
            stable = T(1);
        }
    }
};
}   // namespace vorkPitch
