#pragma once
#include "common/circuits/dsp/alignedbuffer.h"
#include "common/circuits/dsp/avxcopies.h"
#include <cmath>
#include <cstddef>
#include <cstring>

// Stream helpers for a module or stream whose channel count differs from its source's. The
// average has a copy compiled for AVX (taken where dspHasAvx is set): eight samples a vector,
// the same sums and products. out may be a.
[[gnu::always_inline]] inline void averageToMonoBody(const float* a, const float* b, float* out, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = (a[i] + b[i]) * 0.5f;
}

// two vectors a turn met by an offset that counts up to zero (one add and branch a turn), the rest
// as the body
[[gnu::target("avx")]] inline void averageToMonoAvx(const float* a, const float* b, float* out, int n) noexcept
{
    typedef float eight __attribute__((vector_size(32)));
    const int whole = n > 0 ? n & ~15 : 0;
    const float* const aEnd = a + whole;
    const float* const bEnd = b + whole;
    float* const outEnd = out + whole;
    for (std::ptrdiff_t i = -static_cast<std::ptrdiff_t>(whole); i != 0; i += 16)
    {
        eight x0, x1, y0, y1;
        std::memcpy(&x0, aEnd + i, sizeof x0);
        std::memcpy(&x1, aEnd + i + 8, sizeof x1);
        std::memcpy(&y0, bEnd + i, sizeof y0);
        std::memcpy(&y1, bEnd + i + 8, sizeof y1);
        const eight m0 = (x0 + y0) * 0.5f, m1 = (x1 + y1) * 0.5f;
        std::memcpy(outEnd + i, &m0, sizeof m0);
        std::memcpy(outEnd + i + 8, &m1, sizeof m1);
    }
    averageToMonoBody(aEnd, bEnd, outEnd, n - whole);
}

inline void averageToMono(const float* a, const float* b, float* out, int n) noexcept
{
    if (dspHasAvx)
        return averageToMonoAvx(a, b, out, n);
    averageToMonoBody(a, b, out, n);
}

inline void duplicateToStereo(const float* in, float* out1, float* out2, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        out1[i] = out2[i] = in[i];
}

// A stereo stream of the engine: two channels and the number in use (0, 1 or 2).
// `length` is the block length; the channels may hold more samples than that.
struct engineBufferSet
{
    alignedbuffer<float> left, right;
    int channels = 0;
    int length = 0;

    // Grows both channels to at least n samples (zero-filled growth) and sets the length.
    void resize(int n)
    {
        left.resize(n);
        right.resize(n);
        length = n;
    }

    // Mono <-> stereo conversion in place; then `channels` = k.
    void convertTo(int k, int n) noexcept
    {
        if (channels == 2 && k == 1)
            averageToMono(left.data, right.data, left.data, n);
        else if (channels == 1 && k == 2)
            duplicateToStereo(left.data, left.data, right.data, n);
        channels = k;
    }

    void copyFrom(const engineBufferSet& other, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            left.data[i] = other.left.data[i];
        if (other.channels == 2)
            for (int i = 0; i < n; ++i)
                right.data[i] = other.right.data[i];
        channels = other.channels;
    }
};

// Linear gain ramp of the trims: glides to the target in 50 ms, jumps without a rate.
struct trimRamp
{
    float current = 1.0f, target = 1.0f, increment = 0.0f;
    bool changed = false;

    void setTarget(float newTarget, double sampleRate) noexcept
    {
        if (! std::isfinite(newTarget))
            return;
        // a state that went non-finite jumps to the new target instead of gliding from it
        if (! std::isfinite(current) || ! std::isfinite(increment))
        {
            current = newTarget;
            increment = 0.0f;
        }
        else if (sampleRate > 0.0)
            increment = static_cast<float>((newTarget - current) * 20.0 / sampleRate);
        else
        {
            current = newTarget;
            increment = 0.0f;
        }
        target = newTarget;
        changed = true;
    }

    void settle() noexcept
    {
        current = target;
        increment = 0.0f;
    }

    float advance() noexcept
    {
        if (increment != 0.0f)
        {
            current += increment;
            if ((increment > 0.0f && current >= target) || (increment < 0.0f && current <= target))
            {
                current = target;
                increment = 0.0f;
            }
        }
        return current;
    }
};

// Per-chain delay line with a slewed fractional delay (0.15 samples per sample).
class chainDelay
{
public:
    // Sizes the line for maxMs + 10 ms (zeroed) and sets the target from delayMs.
    void prepare(double rate, double maxMs, double delayMs);
    void setDelayMs(double delayMs) noexcept;
    void processStereo(float* left, float* right, int count) noexcept;
    void processMono(float* samples, int count) noexcept;

    int getTarget() const noexcept { return target; }
    float getCurrentDelay(int channel) const noexcept { return current[channel]; }
    int getLength() const noexcept { return length; }

private:
    float step(int channel, float x) noexcept;

    alignedbuffer<float> line[2];
    int writePos[2] { 0, 0 };
    float current[2] { 0.0f, 0.0f };
    int length = 0;
    int target = 1;
    float slew = 0.15f;
    double sampleRate = 44100.0;
};
