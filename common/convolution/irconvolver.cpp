#include "common/convolution/irconvolver.h"
#include "common/circuits/dsp/avxcopies.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>
#include <xmmintrin.h>

namespace
{
std::atomic<bool> irNormalizationOption { false };

// Single-precision dot product in four lanes.
inline float dot(const float* a, const float* b, int n) noexcept
{
    __m128 acc = _mm_setzero_ps();
    int i = 0;
    for (; i + 4 <= n; i += 4)
        acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, acc);
    float s = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    for (; i < n; ++i)
        s += a[i] * b[i];
    return s;
}

template <int N>
inline float dotFixed(const float* a, const float* b) noexcept
{
    static_assert(N % 8 == 0);
    __m128 acc0 = _mm_setzero_ps();
    __m128 acc1 = _mm_setzero_ps();
    for (int i = 0; i < N; i += 8)
    {
        acc0 = _mm_add_ps(acc0, _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
        acc1 = _mm_add_ps(acc1, _mm_mul_ps(_mm_loadu_ps(a + i + 4), _mm_loadu_ps(b + i + 4)));
    }
    acc0 = _mm_add_ps(acc0, acc1);
    acc0 = _mm_add_ps(acc0, _mm_movehl_ps(acc0, acc0));
    acc0 = _mm_add_ss(acc0, _mm_shuffle_ps(acc0, acc0, 0x55));
    return _mm_cvtss_f32(acc0);
}

int effectiveHeadLimit(int limit) noexcept
{
    if (limit <= 0)
        return limit;
    return std::max(16, nextPowerOfTwo(limit));
}
} // namespace

void setIRnormalizationOption(bool on) noexcept { irNormalizationOption.store(on); }
bool getIRnormalizationOption() noexcept { return irNormalizationOption.load(); }

// Members go in reverse order: the tails first, then the kernels and rings.
irconvolver::~irconvolver() = default;

float irconvolver::loadGain(const float* const* channels, int numChannels, int length, double sampleRate,
                            bool normalise) noexcept
{
    float g = 1.0f;
    if (normalise && length >= 2 && numChannels > 0)
    {
        const int m = length / 2;
        double sum = 0.0;
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < m; ++i)
                sum += static_cast<double>(channels[c][i]) * channels[c][i];
        const double rms = std::sqrt(sum / (static_cast<double>(m) * numChannels));
        // A silent or broken first half has no meaningful level: leave the gain at 1.
        if (rms > 0.0 && std::isfinite(rms))
        {
            const double gain = 0.0008698977035938525 / rms;
            if (std::isfinite(gain) && gain < 3.0e38)
                g = static_cast<float>(gain);
        }
    }
    if (getIRnormalizationOption() && sampleRate > 0.0)
        g = static_cast<float>(g * (44100.0 / sampleRate));
    return g;
}

bool irconvolver::loadFromBuffers(const alignedbuffer<float>& left, const alignedbuffer<float>* right,
                                  double sampleRate, bool mono, int tailBlock, bool normalise, bool reset)
{
    const int n = left.size;
    if (n <= 0 || left.data == nullptr || (right != nullptr && right->size != n))
    {
        clear();
        return false;
    }
    const bool stereo = right != nullptr && right->data != nullptr;

    // Monaural: both channels, head and tail, get the average.
    std::vector<float> average;
    const float* src[2] = { left.data, stereo ? right->data : left.data };
    if (stereo && mono)
    {
        average.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            average[static_cast<std::size_t>(i)] = (left.data[i] + right->data[i]) * 0.5f;
        src[0] = src[1] = average.data();
    }

    const int limit = effectiveHeadLimit(blockSize);
    int L = (limit < 0 || 2 * static_cast<long long>(limit) >= n) ? n : limit;

    if (! reset && L != headLength)
        reset = true;

    const float* rmsChannels[2] = { left.data, stereo ? right->data : nullptr };
    const float g = loadGain(rmsChannels, stereo ? 2 : 1, n, sampleRate, normalise);

    const int D = std::min(L, directTaps);
    for (int c = 0; c < 2; ++c)
    {
        if (reset)
        {
            // Twice the taps: each input is stored twice so the last D sit contiguous.
            headRing[c].allocate(2 * std::max(D, 1));
            ringPosition[c] = 0;
        }
        headKernel[c].allocate(std::max(L, 1));
        for (int k = 0; k < L; ++k)
            headKernel[c][k] = src[c][L - 1 - k] * g;
        if (D == directTaps)
        {
            splatTaps[c].allocate(splatLanes * D);
            for (int k = 0; k < splatLanes * D; ++k)
                splatTaps[c][k] = headKernel[c][L - D + k / splatLanes];
            // kept without a reset: it may hold the running history
            if (headLine[c].size != D + chunk)
            {
                headLine[c].allocate(D + chunk);
                lineHolds[c] = false;
            }
        }
        else
        {
            splatTaps[c].release();
            headLine[c].release();
            lineHolds[c] = false;
        }
    }
    headLength = L;
    directLength = D;

    if (L > D)
    {
        for (int c = 0; c < 2; ++c)
        {
            if (! middle[c].init(D, src[c] + D, L - D, g, reset))
            {
                clear();
                return false;
            }
        }
        hasMiddle = true;
    }
    else
    {
        middle[0].clear(true);
        middle[1].clear(true);
        hasMiddle = false;
    }

    if (n > L)
    {
        const int tb = L >= 1 ? L : std::max(16, nextPowerOfTwo(tailBlock > 0 ? tailBlock : 16));
        for (int c = 0; c < 2; ++c)
        {
            if (! tail[c].init(tb, src[c] + L, n - L, g, reset))
            {
                clear();
                return false;
            }
        }
        hasTail = true;
    }
    else
    {
        tail[0].clear(true);
        tail[1].clear(true);
        hasTail = false;
    }

    if (reset)
        this->reset();
    loaded = true;
    return true;
}

void irconvolver::clear()
{
    headLength = 1;
    directLength = 1;
    for (int c = 0; c < 2; ++c)
    {
        headRing[c].allocate(2);
        headKernel[c].allocate(2);
        splatTaps[c].release();
        headLine[c].release();
        lineHolds[c] = false;
        headKernel[c][0] = 1.0f;
        ringPosition[c] = 0;
        middle[c].clear(true);
        tail[c].clear(true);
    }
    hasMiddle = false;
    hasTail = false;
    loaded = false;
    reset();
}

void irconvolver::reset() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < headRing[c].size; ++i)
            headRing[c][i] = 0.0f;
        ringPosition[c] = 0;
        lineHolds[c] = false;
        if (! middle[c].isEmpty())
            middle[c].resetHistory();
        if (! tail[c].isEmpty())
            tail[c].resetHistory();
    }
}

namespace
{
// One input into the direct FIR's ring; returns the head's first D taps over the last D inputs.
inline float directStep(float* h, const float* k, int& p, int D, float x) noexcept
{
    if (++p == D)
        p = 0;
    h[p] = x;
    h[p + D] = x;
    // h[p + 1 .. p + D] holds the last D inputs, oldest first, meeting k[0 .. D - 1].
    return D == irconvolver::directTaps ? dotFixed<irconvolver::directTaps>(h + p + 1, k) : dot(h + p + 1, k, D);
}
}   // namespace

namespace
{
// Outputs i .. of the directTaps-tap FIR, as many as fill whole vectors V (four or eight
// floats), each lane summed as dotFixed sums it (two accumulators, taps in order, the same
// final adds), so the values are the per-sample ones bit for bit; returns the first output
// left. line has directTaps floats of the ring, then the inputs.
template <typename V>
__attribute__((always_inline)) inline int directOutputs(const float* line, const float* splat, float* y, int i,
                                                        int n) noexcept
{
    constexpr int D = irconvolver::directTaps;
    constexpr int W = (int) (sizeof(V) / sizeof(float));
    // each tap's lanes start 16-byte aligned: SSE2 then takes them as the product's operand
    splat = static_cast<const float*>(__builtin_assume_aligned(splat, 16));
    for (; i + W <= n; i += W)
    {
        // acc[4 a + l]: lane l of accumulator a of dotFixed, for outputs i .. i + W - 1
        V acc[8] {};
        const float* w = line + i + 1;
#pragma GCC unroll 2
        for (int t = 0; t < D; t += 8)
            for (int j = 0; j < 8; ++j)
            {
                V in, tap;
                std::memcpy(&in, w + t + j, sizeof(V));
                std::memcpy(&tap, splat + irconvolver::splatLanes * (t + j), sizeof(V));
                acc[j] = acc[j] + in * tap;
            }
        const V s0 = acc[0] + acc[4], s1 = acc[1] + acc[5], s2 = acc[2] + acc[6], s3 = acc[3] + acc[7];
        const V out = (s0 + s2) + (s1 + s3);
        std::memcpy(y + i, &out, sizeof(V));
    }
    return i;
}

// The same outputs R vectors at a time: each tap's lanes are loaded once for the R vectors,
// and the sums run residue by residue (acc[l] and acc[l + 4] of every vector, then their sum),
// each lane's terms in dotFixed's order, so the values are directOutputs' bit for bit. The
// first half of the final sum waits in y, which keeps the sums within the sixteen registers.
template <typename V, int R>
__attribute__((always_inline)) inline int directOutputsBlocked(const float* line, const float* splat, float* y, int i,
                                                               int n) noexcept
{
    constexpr int D = irconvolver::directTaps;
    constexpr int W = (int) (sizeof(V) / sizeof(float));
    splat = static_cast<const float*>(__builtin_assume_aligned(splat, 16));
    // acc[j] of each vector: its taps in order
    const auto residue = [&](int j, V* acc) __attribute__((always_inline))
    {
        const float* w = line + i + 1;
        for (int t = 0; t < D; t += 8)
        {
            V tap;
            std::memcpy(&tap, splat + irconvolver::splatLanes * (t + j), sizeof(V));
            for (int r = 0; r < R; ++r)
            {
                V in;
                std::memcpy(&in, w + r * W + t + j, sizeof(V));
                acc[r] = acc[r] + in * tap;
            }
            // Keeps the next tap's loads below these sums: hoisted, they spill.
            asm("" : : : "memory");
        }
    };
    // s = acc[l] + acc[l + 4] of each vector
    const auto residuePair = [&](int l, V* s) __attribute__((always_inline))
    {
        V lo[R] {}, hi[R] {};
        residue(l, lo);
        residue(l + 4, hi);
        for (int r = 0; r < R; ++r)
            s[r] = lo[r] + hi[r];
    };
    for (; i + R * W <= n; i += R * W)
    {
        V a[R], b[R];
        residuePair(0, a);
        residuePair(2, b);
        for (int r = 0; r < R; ++r)
        {
            const V u = a[r] + b[r];
            std::memcpy(y + i + r * W, &u, sizeof(V));
        }
        residuePair(1, a);
        residuePair(3, b);
        for (int r = 0; r < R; ++r)
        {
            V u;
            std::memcpy(&u, y + i + r * W, sizeof(V));
            const V out = u + (a[r] + b[r]);
            std::memcpy(y + i + r * W, &out, sizeof(V));
        }
    }
    return i;
}

typedef float fourFloats __attribute__((vector_size(16)));
typedef float eightFloats __attribute__((vector_size(32)));

// The last D of the line's D + n floats to its start; n may be below D, so all are read first.
template <typename V>
__attribute__((always_inline)) inline void keepLastInputs(float* line, int n) noexcept
{
    constexpr int D = irconvolver::directTaps;
    constexpr int W = (int) (sizeof(V) / sizeof(float));
    V v[D / W];
#pragma GCC unroll 16
    for (int j = 0; j < D / W; ++j)
        std::memcpy(&v[j], line + n + j * W, sizeof(V));
#pragma GCC unroll 16
    for (int j = 0; j < D / W; ++j)
        std::memcpy(line + j * W, &v[j], sizeof(V));
}

// The directTaps-tap FIR over n inputs, the values of the per-sample steps. line has the D
// inputs before the block, then the block's (the caller's copy, so they are not copied twice);
// it ends with the last D inputs at its start for the next block. Avx: eight outputs at a
// time, in the copy compiled for AVX.
template <bool Avx>
__attribute__((always_inline)) inline void directBlockBody(const float* k, const float* splat, float* line, float* y,
                                                           int n) noexcept
{
    constexpr int D = irconvolver::directTaps;
    int i = 0;
    if constexpr (Avx)
    {
        i = directOutputsBlocked<eightFloats, 4>(line, splat, y, i, n);
        i = directOutputs<eightFloats>(line, splat, y, i, n);
    }
    else
        i = directOutputsBlocked<fourFloats, 4>(line, splat, y, i, n);
    i = directOutputs<fourFloats>(line, splat, y, i, n);
    for (; i < n; ++i)
        y[i] = dotFixed<D>(line + i + 1, k);
    if constexpr (Avx)
        keepLastInputs<eightFloats>(line, n);
    else
        keepLastInputs<fourFloats>(line, n);
}

void directBlock(const float* k, const float* splat, float* line, float* y, int n) noexcept
{
    directBlockBody<false>(k, splat, line, y, n);
}

__attribute__((target("avx"))) void directBlockAvx(const float* k, const float* splat, float* line, float* y,
                                                   int n) noexcept
{
    directBlockBody<true>(k, splat, line, y, n);
}
}   // namespace

float irconvolver::processSample(float x, int channel) noexcept
{
    if (lineHolds[channel])
        ringFromLine(channel);
    const float t = hasTail ? tail[channel].processSample(x) : 0.0f;
    const float m = hasMiddle ? middle[channel].processSample(x) : 0.0f;
    const int L = headLength;
    const int D = directLength;
    if (L <= 0 || D <= 0)
        return m + t;
    // The direct taps are the head's first D: the kernel's last D entries.
    const float s = directStep(headRing[channel].data, headKernel[channel].data + (L - D), ringPosition[channel], D, x);
    return (s + m) + t;
}

// The ring as the per-sample steps leave it after the line's last inputs.
void irconvolver::ringFromLine(int channel) noexcept
{
    float* h = headRing[channel].data;
    const float* line = headLine[channel].data;
    std::memcpy(h, line, sizeof(float) * directTaps);
    std::memcpy(h + directTaps, line, sizeof(float) * directTaps);
    ringPosition[channel] = directTaps - 1;
    lineHolds[channel] = false;
}

void irconvolver::processBlock(float* samples, int count, int channel) noexcept
{
    // The inputs are kept aside so the three parts can all read them while the output
    // builds up in place as (head + middle) + tail, the per-sample sum's order. A chunk of a
    // host's block of 256 takes each part's set-up once for the block.
    const int L = headLength;
    const int D = directLength;
    const bool direct = L > 0 && D > 0;
    const bool lined = direct && D == directTaps;
    // the chunk's inputs after directTaps floats: the direct FIR's line when it runs as a block
    alignas(16) float aside[directTaps + chunk];
    float* const line = lined ? headLine[channel].data : aside;
    float* const x = line + directTaps;
    float* h = headRing[channel].data;
    const float* k = direct ? headKernel[channel].data + (L - D) : nullptr;
    if (lined && ! lineHolds[channel] && count > 0)
    {
        std::memcpy(line, h + ringPosition[channel] + 1, sizeof(float) * directTaps);
        lineHolds[channel] = true;
    }
    for (int at = 0; at < count; at += chunk)
    {
        const int n = std::min(chunk, count - at);
        float* y = samples + at;
        std::copy(y, y + n, x);
        if (lined)
            (dspHasAvx ? directBlockAvx : directBlock)(k, splatTaps[channel].data, line, y, n);
        else if (direct)
        {
            int p = ringPosition[channel];
            for (int i = 0; i < n; ++i)
                y[i] = directStep(h, k, p, D, x[i]);
            ringPosition[channel] = p;
        }
        else
            std::fill(y, y + n, 0.0f);
        if (hasMiddle)
            middle[channel].processBlockAdding(x, y, n);
        if (hasTail)
            tail[channel].processBlockAdding(x, y, n);
    }
}
