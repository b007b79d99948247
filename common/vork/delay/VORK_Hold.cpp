#include "common/vork/delay/VORK_Hold.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;

// The twiddles of the largest transform; smaller ones take every n-th.
struct fftTwiddles
{
    static constexpr int largest = VORK_HoldChannel::frameLength;
    float c[largest / 2], s[largest / 2];
    fftTwiddles()
    {
        for (int k = 0; k < largest / 2; ++k)
        {
            c[k] = static_cast<float>(std::cos(2.0 * std::numbers::pi * k / largest));
            s[k] = static_cast<float>(std::sin(2.0 * std::numbers::pi * k / largest));
        }
    }
};
const fftTwiddles& twiddles()
{
    static const fftTwiddles t;
    return t;
}

// A bin's phase; a zero bin (0/0) has phase 0.
float phaseOf(const float* frame, int k, float magnitude) noexcept
{
    float c = frame[2 * k] / magnitude, s = frame[2 * k + 1] / magnitude;
    if (c != c)
        c = 0.0f;
    if (s != s)
        s = 0.0f;
    return std::atan2(s, c);
}

float fadeSeconds(std::uint8_t index, std::initializer_list<float> times) noexcept
{
    return index < times.size() ? *(times.begin() + index) : 0.0f;
}
}   // namespace

void fftComplexInPlace(float* d, bool inverse, int n) noexcept
{
    for (int i = 1, j = 0; i < n; ++i)
    {
        int bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
        {
            std::swap(d[2 * i], d[2 * j]);
            std::swap(d[2 * i + 1], d[2 * j + 1]);
        }
    }
    const fftTwiddles& t = twiddles();
    const float sign = inverse ? 1.0f : -1.0f;
    for (int len = 2; len <= n; len <<= 1)
    {
        const int half = len / 2, stride = fftTwiddles::largest / len;
        for (int i = 0; i < n; i += len)
            for (int k = 0; k < half; ++k)
            {
                const float wr = t.c[k * stride], wi = sign * t.s[k * stride];
                const int a = 2 * (i + k), b = 2 * (i + k + half);
                const float xr = d[b] * wr - d[b + 1] * wi, xi = d[b] * wi + d[b + 1] * wr;
                d[b] = d[a] - xr;
                d[b + 1] = d[a + 1] - xi;
                d[a] += xr;
                d[a + 1] += xi;
            }
    }
    if (! inverse)
    {
        const float scale = 1.0f / static_cast<float>(n);
        for (int i = 0; i < 2 * n; ++i)
            d[i] *= scale;
    }
}

// ---------------------------------------------------------------- freeze

// Faint noise, so that a capture of silence never freezes exact zeros. A generator of
// the channel's own: the C library's one is shared between instances and takes a lock.
float VORK_HoldChannel::noise() noexcept
{
    noiseState = noiseState * 1103515245u + 12345u;
    return static_cast<float>(((noiseState >> 16) & 0x7fffu) % 1000u) * 0.00000002f;
}

void VORK_HoldChannel::fillRingWithNoise() noexcept
{
    for (float& v : ring)
        v = noise();
}

void VORK_HoldChannel::setUp(float fs) noexcept
{
    for (int i = 0; i < frameLength; ++i)
        window[static_cast<std::size_t>(i)] =
            0.5f - 0.5f * std::cos(twoPi * static_cast<float>(i) / static_cast<float>(frameLength - 1));
    ringIndex = ringLength - 1;
    position = 0;
    analysis0.fill(0.0f);
    analysis1.fill(0.0f);
    for (auto* a : { &mag0, &mag1, &M, &D })
        a->fill(0.0f);
    for (auto& q : Q)
        q.fill(0.0f);
    for (auto& c : C)
        c.fill(0.0f);
    for (auto& b : B)
        b.fill(0.0f);
    // Decimated by 3 at every rate: by 6 above 48 kHz while the output still reads one
    // decimated sample per three would play the held sound an octave up.
    reload = 2;
    decimatorGain = 0.3333f;
    noiseState = 1u;
    fillRingWithNoise();
    captureRequested = analysisPending = analysisDone = resynthesisRunning = false;
    silentNow = silentTwice = true;
    sampleRate = fs;
}

void VORK_HoldChannel::synthesise(int j) noexcept
{
    auto& c = C[static_cast<std::size_t>(j)];
    for (int k = frameLength / 2 + 1; k < frameLength; ++k)
    {
        c[static_cast<std::size_t>(2 * k)] = c[static_cast<std::size_t>(2 * (frameLength - k))];
        c[static_cast<std::size_t>(2 * k + 1)] = -c[static_cast<std::size_t>(2 * (frameLength - k) + 1)];
    }
    auto& b = B[static_cast<std::size_t>(j)];
    b = c;
    fftComplexInPlace(b.data(), true, frameLength);
    const auto& q = Q[static_cast<std::size_t>(j)];
    auto& next = Q[static_cast<std::size_t>((j + 1) & 3)];
    for (int k = 0; k < frameLength; ++k)
    {
        float v = q[static_cast<std::size_t>(k)] + D[static_cast<std::size_t>(k)];
        if (v > std::numbers::pi_v<float>)
            v -= twoPi;
        else if (v < -std::numbers::pi_v<float>)
            v += twoPi;
        next[static_cast<std::size_t>(k)] = v;
    }
}

float VORK_HoldChannel::freeze(float x) noexcept
{
    const bool below = std::fabs(x) < 0.00000316f;
    silentTwice = below && silentNow;
    silentNow = below;

    if (++position >= cycleLength)
        position = 0;

    if (countdown > 0)
    {
        accumulator += x * decimatorGain;
        --countdown;
    }
    else
    {
        lastDecimated = accumulator;
        accumulator = x * decimatorGain;
        countdown = reload;
        ringIndex = (ringIndex + ringLength - 1) & (ringLength - 1);
        ring[static_cast<std::size_t>(ringIndex)] = lastDecimated;
    }

    // Four frames a cycle, each at its own sample; the next spectrum one bin a sample.
    if (resynthesisRunning)
    {
        if (position % 768 == 0)
            synthesise(position == 0 ? 3 : position / 768 - 1);
        else
        {
            const int j = position / 768;
            const int k = position - (768 * j + 1);
            if (k <= 518)
            {
                const auto kk = static_cast<std::size_t>(k);
                const float q = Q[static_cast<std::size_t>(j)][kk];
                C[static_cast<std::size_t>(j)][2 * kk] = M[kk] * std::cos(q);
                C[static_cast<std::size_t>(j)][2 * kk + 1] = M[kk] * std::sin(q);
            }
        }
    }

    if (analysisDone)
    {
        if (position >= 1 && position <= frameLength)
        {
            const auto k = static_cast<std::size_t>(position - 1);
            mag0[k] = std::hypot(analysis0[2 * k], analysis0[2 * k + 1]);
            mag1[k] = std::hypot(analysis1[2 * k], analysis1[2 * k + 1]);
            M[k] = (mag0[k] + mag1[k]) * 0.5f;
        }
        else if (position >= frameLength + 1 && position <= 2 * frameLength)
        {
            const int k = position - (frameLength + 1);
            const auto kk = static_cast<std::size_t>(k);
            const float p0 = phaseOf(analysis0.data(), k, mag0[kk]);
            const float p1 = phaseOf(analysis1.data(), k, mag1[kk]);
            D[kk] = p1 - p0;
            Q[0][kk] = p0;
            Q[1][kk] = p0 + D[kk];
            Q[2][kk] = Q[1][kk] + D[kk];
            Q[3][kk] = Q[1][kk] + 2.0f * D[kk];
        }
        else if (position > 2050)
        {
            resynthesisRunning = true;
            analysisDone = false;
            position = 0;
        }
    }

    if (analysisPending && env < 0.0f)
    {
        if (position == 0)
            fftComplexInPlace(analysis0.data(), false, frameLength);
        else if (position == 644)
        {
            fftComplexInPlace(analysis1.data(), false, frameLength);
            analysisPending = false;
            analysisDone = true;
            position = 0;
        }
    }

    if (captureRequested)
    {
        clearing = false;
        if (silentTwice && fadeGain == 0.0f)
            fillRingWithNoise();
        fading = true;
        step = -50.0f / sampleRate;
        // what still sounds fades out first
        if (fadeGain == 0.0f)
        {
            for (int i = 0; i < frameLength; ++i)
            {
                const auto ii = static_cast<std::size_t>(i);
                analysis0[2 * ii] = ring[static_cast<std::size_t>((ringIndex + i) & (ringLength - 1))] * window[ii];
                analysis0[2 * ii + 1] = 0.0f;
                analysis1[2 * ii] =
                    ring[static_cast<std::size_t>((ringIndex + 256 + i) & (ringLength - 1))] * window[ii];
                analysis1[2 * ii + 1] = 0.0f;
            }
            for (auto& b : B)
                b.fill(0.0f);
            position = cycleLength - 1;
            captureRequested = false;
            analysisPending = true;
            analysisDone = resynthesisRunning = false;
        }
    }

    if (clearing)
    {
        const auto i = static_cast<std::size_t>(clearingIndex);
        for (auto* a : { &analysis0, &analysis1 })
            if (i < a->size())
                (*a)[i] = 0.0f;
        if (i < static_cast<std::size_t>(frameLength))
        {
            mag0[i] = mag1[i] = M[i] = D[i] = 0.0f;
            for (auto& q : Q)
                q[i] = 0.0f;
        }
        for (auto* set : { &C, &B })
            for (auto& a : *set)
                if (i < a.size())
                    a[i] = 0.0f;
        ring[(2 * i) & (ringLength - 1)] = noise();
        ring[(2 * i + 1) & (ringLength - 1)] = noise();
        if (++clearingIndex > 2050)
            clearing = false;
    }

    // Four overlapping frames, each read one decimated sample per three output samples.
    const int d = position / 3, r = position - 3 * d;
    const float h = r == 0 ? 1.0f : (r == 1 ? 2.0f / 3.0f : 1.0f / 3.0f);
    const auto tap = [&](const std::array<float, complexLength>& frame, int index) {
        const auto i = static_cast<std::size_t>(index);
        return (h * frame[2 * i] + (1.0f - h) * frame[2 * i + 2]) * window[i];
    };
    const float o = levelGain
                    * (tap(B[3], d) + tap(B[2], (d + 256) & (frameLength - 1))
                       + tap(B[1], (d + 512) & (frameLength - 1)) + tap(B[0], (d + 768) & (frameLength - 1)));

    if (engaged != 0.0f)
    {
        if (step > 0.0f)
            env += step;
    }
    else if (step < 0.0f)
        env += step;
    if (fading)
        env += step;
    env = std::clamp(env, -0.2f, 1.0f);
    fadeGain = env >= 0.0f ? env : 0.0f;
    if (fading && env == -0.2f)
    {
        step = attackStep;
        fading = false;
    }
    if (engaged == 0.0f)
        step = releaseStep;

    const float y = o * fadeGain * fadeGain;
    return std::isfinite(y) ? std::clamp(y, -1.0f, 1.0f) : 0.0f;
}

// ---------------------------------------------------------------- core

bool VORK_Hold::VORK_HoldControls::needsUpdate() noexcept
{
    return vorkFirstMoved(sampleRate, switchOn, mix, levelDb, attack, release);
}

VORK_Hold::VORK_Hold()
{
    initialiseBase();
    twiddles();
    declareParameters(parameterTable());
    controls.mix.target = 0.43f;
    controls.levelDb.target = 0.0f;
    controls.attack.target = 1;
    controls.release.target = 1;
    controls.sampleRate.current = 0.0f;
    controlUpdate(1);
    controlUpdate(1);
}

void VORK_Hold::prepare(float newSampleRate)
{
    if (! (newSampleRate > 0.0f) || ! std::isfinite(newSampleRate))
        return;
    // the freeze state is set up here, off the audio thread
    controls.sampleRate.set(newSampleRate);
    controls.sampleRate.current = -1.0f;
    clearState();
    controlUpdate(4);
    startAtRate(newSampleRate);
}

void VORK_Hold::clearState()
{
    auto& c = channel;
    c.accumulator = c.lastDecimated = 0.0f;
    c.countdown = 0;
    c.step = c.fadeGain = c.env = 0.0f;
    c.position = 0;
    c.clearingIndex = 0;
    c.clearing = true;
    c.engaged = 1.0f;
}

void VORK_Hold::processMono(float& sample)
{
    controlStep();
    const float y = channel.freeze(sample);
    sample = channel.dry * sample + channel.wet * y;
}

void VORK_Hold::processStereo(float& left, float& right)
{
    controlStep();
    const float m = (left + right) * 0.5f;
    const float y = channel.freeze(m);
    left = right = channel.dry * m + channel.wet * y;
}

VORK_KnobTable<VORK_Hold> VORK_Hold::parameterTable()
{
    using C = VORK_Hold;
    static constexpr VORK_KnobOf<C> rows[] = {
        { "iSwitchOn", [](C& c, float v) { c.controls.switchOn.set(v != 0.0f); }, "Hold", 0, 0, 1 },
        { "fMix", [](C& c, float v) { c.controls.mix.set(v); }, "Mix", 0.43, 0.0, 1.0, "%" },
        { "fLevel", [](C& c, float v) { c.controls.levelDb.set(v); }, "Level", 0.0, -200.0, 12.0, "dB" },
        // an immediate fade-in would outrun the analysis and never sound: the listed times only
        { "iAttack", [](C& c, float v) { c.controls.attack.set(vorkModeByte(std::clamp(v, 0.0f, 2.0f))); }, "FadeIn", 1,
          0, 2 },
        { "iRelease", [](C& c, float v) { c.controls.release.set(vorkModeByte(v)); }, "FadeOut", 1, 0, 3 },
    };
    return rows;
}

void VORK_Hold::controlUpdate(std::uint64_t period)
{
    auto& c = controls;
    auto& ch = channel;
    if (c.sampleRate.changed)
    {
        c.sampleRate.takeOver();
        ch.clearing = true;
        ch.clearingIndex = 0;
        ch.engaged = 1.0f;
        ch.env = ch.fadeGain = 0.0f;
        ch.setUp(c.sampleRate.current);
        c.mix.takeOver();
        c.switchOn.changed = c.mix.changed = c.levelDb.changed = true;
        // the fade steps are per sample: they follow the new rate
        c.attack.changed = c.release.changed = true;
    }
    const float fs = c.sampleRate.current;
    if (c.glide.period != period)
        VORK_SmoothingCoefs<float>::compute(c.glide, fs, period, 0.125f);
    if (c.switchOn.changed)
    {
        c.switchOn.takeOver();
        ch.engaged = c.switchOn.current ? 1.0f : 0.0f;
        if (c.switchOn.current)
            ch.captureRequested = true;
    }
    if (vorkStepGlide(c.glide, c.mix))
    {
        const float x = c.mix.current;
        ch.dry = x < 0.5f ? 1.0f : 2.0f - 2.0f * x;
        ch.wet = x < 0.5f ? 2.0f * x : 1.0f;
    }
    if (vorkStepGlide(c.glide, c.levelDb))
    {
        const float db = c.levelDb.current;
        ch.levelGain = db < -199.9f ? 0.0f : std::pow(10.0f, db / 20.0f);
    }
    if (c.attack.changed)
    {
        c.attack.takeOver();
        const float t = fadeSeconds(c.attack.current, { 0.2f, 0.4f, 0.8f });
        ch.attackStep = t * fs >= 1.0f ? 1.0f / (t * fs) : 1.0f;
        ch.step = ch.attackStep;
    }
    if (c.release.changed)
    {
        c.release.takeOver();
        const float t = fadeSeconds(c.release.current, { 0.1f, 0.4f, 1.0f, 3.2f });
        ch.releaseStep = -1.0f / (t * fs);
        ch.step = ch.releaseStep;
    }
}

// ---------------------------------------------------------------- circuit

template class hold_VORK_circuit<float>;
template class hold_VORK_circuit<double>;
