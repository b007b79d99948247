#pragma once

// Plucked notes (a decaying string spectrum, re-struck every half second) scaled to an RMS.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

inline std::vector<float> pluckedGuitarSignal(double seconds, double rms, double rate = 48000.0)
{
    const int n = (int) (seconds * rate);
    std::vector<float> x((size_t) std::max(n, 0));
    const double notes[] = { 82.41, 110.0, 146.83, 196.0 };
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const int strike = i / (int) (0.5 * rate);
        const double t = (i % (int) (0.5 * rate)) / rate, f = notes[strike % 4];
        double v = 0.0;
        // a string plucked near the bridge: harmonics falling as 1/h, the high ones die first
        for (int h = 1; h <= 12; ++h)
            v += std::sin(2.0 * M_PI * f * h * t) / h * std::exp(-t * (3.0 + 1.5 * h));
        x[(size_t) i] = (float) v;
        sum += v * v;
    }
    const double k = rms / std::sqrt(sum / std::max(n, 1));
    for (auto& v : x)
        v = (float) (v * k);
    return x;
}

// A second, unrelated guitar DI for held-out checks: strummed six-string chords and single notes
// over another set of pitches, slightly stretched (stiff-string) partials, a pluck position and a
// decay that change with every stroke, irregular timing and palm-muted strokes, from a fixed
// seed. A fit or a design tuned on pluckedGuitarSignal is measured on this one.
inline std::vector<float> strummedGuitarDi(double seconds, double rms, double rate = 48000.0)
{
    const int n = (int) (seconds * rate);
    std::vector<double> v((size_t) std::max(n, 0), 0.0);
    uint32_t seed = 0x2545f491u;
    auto uniform = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) * (1.0 / 16777216.0);
    };
    // E A D G B E, fretted into a few chord shapes and single notes
    const double open[6] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    const int shapes[5][6] = {
        { 0, 2, 2, 1, 0, 0 }, { -1, 3, 2, 0, 1, 0 }, { 3, 2, 0, 0, 0, 3 }, { -1, 0, 2, 2, 2, 0 }, { 5, 7, 7, 6, 5, 5 }
    };
    double t = 0;
    while (t < seconds)
    {
        const bool chord = uniform() < 0.6, muted = uniform() < 0.25;
        const int shape = int(uniform() * 5) % 5;
        const double strength = 0.4 + 0.6 * uniform(), position = 0.08 + 0.2 * uniform();
        const double decay = muted ? 14.0 + 10 * uniform() : 1.2 + 2.5 * uniform();
        for (int s = 0; s < 6; ++s)
        {
            if (shapes[shape][s] < 0 || (! chord && s != int(uniform() * 6) % 6))
                continue;
            const double f = open[s] * std::pow(2.0, shapes[shape][s] / 12.0);
            const int start = (int) ((t + (chord ? s * 0.006 : 0.0)) * rate);
            const int length = std::min(n - start, (int) (rate * (muted ? 0.4 : 2.5)));
            const double phase = uniform() * 2 * M_PI;
            for (int h = 1; h <= 16 && f * h < 0.45 * rate; ++h)
            {
                const double fh = f * h * std::sqrt(1.0 + 0.0004 * h * h),
                             a = strength * std::sin(M_PI * h * position) / h, d = decay * (1.0 + 0.25 * h);
                for (int i = 0; i < length; ++i)
                {
                    const double ti = i / rate;
                    v[(size_t) (start + i)] += a * std::exp(-d * ti) * std::sin(2 * M_PI * fh * ti + h * phase);
                }
            }
        }
        t += chord ? 0.35 + 0.5 * uniform() : 0.18 + 0.3 * uniform();
    }
    double sum = 0.0;
    for (const double x : v)
        sum += x * x;
    const double k = rms / std::sqrt(std::max(sum / std::max(n, 1), 1e-30));
    std::vector<float> x(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        x[i] = (float) (v[i] * k);
    return x;
}
