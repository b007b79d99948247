/*
 * Delays a mono or stereo stream by a fractional number of samples that glides towards a
 * whole-sample target. prepare must size the lines first; until then processing leaves the samples
 * unchanged. Each channel keeps its own write position and current delay, and step moves that
 * delay by at most 0.15 per sample.
 */
#include "common/engine/engineBuffers.h"
#include <cmath>
#include <limits>

void chainDelay::prepare(double rate, double maxMs, double delayMs)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    length = std::max(2, static_cast<int>((maxMs + 10.0) * 0.001 * sampleRate));
    for (int c = 0; c < 2; ++c)
    {
        line[c].allocate(length);
        writePos[c] = 0;
        current[c] = 0.0f;
    }
    slew = 0.15f;
    setDelayMs(delayMs);
}

void chainDelay::setDelayMs(double delayMs) noexcept
{
    // clamped in double first: NaN or a huge delay converted to int is undefined
    double samples = delayMs * sampleRate * 0.001;
    if (! std::isfinite(samples) || samples < 1.0)
        samples = 1.0;
    int t = static_cast<int>(std::min(samples, static_cast<double>(std::numeric_limits<int>::max())));
    if (length > 0)
        t = std::min(t, length - 1);
    target = t > 0 ? t : 1;
}

float chainDelay::step(int c, float x) noexcept
{
    float& cur = current[c];
    const float t = static_cast<float>(target);
    if (std::abs(t - cur) <= slew)
        cur = t;
    else
        cur += t > cur ? slew : -slew;
    if (cur < 0.0f)
        cur = 0.0f;
    float* buf = line[c].data;
    // Read position d = write - 1 - cur, split into floor(d) and f = d - floor(d)
    // without a library floor or a division (cur is never negative).
    const int whole = static_cast<int>(cur);
    const float part = cur - static_cast<float>(whole);
    // With writePos 10 and cur 2.25, d is 6.75: whole is 2, part 0.25, h becomes 6 and f 0.75, so
    // the result is three quarters of slot 7 and one quarter of slot 6.
    int h = writePos[c] - 1 - whole - (part > 0.0f ? 1 : 0);
    const float f = part > 0.0f ? 1.0f - part : 0.0f;
    while (h < 0)
        h += length;
    int h1 = h + 1;
    if (h1 >= length)
        h1 -= length;
    const float y = f * buf[h1] + (1.0f - f) * buf[h];
    // Stored after the read: at the longest delay, length - 1, h is this same slot, which must
    // still hold its oldest sample.
    buf[writePos[c]] = x;
    if (++writePos[c] >= length)
        writePos[c] = 0;
    return y;
}

void chainDelay::processStereo(float* left, float* right, int count) noexcept
{
    if (length <= 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        left[i] = step(0, left[i]);
        right[i] = step(1, right[i]);
    }
}

void chainDelay::processMono(float* samples, int count) noexcept
{
    if (length <= 0)
        return;
    for (int i = 0; i < count; ++i)
        samples[i] = step(0, samples[i]);
}
