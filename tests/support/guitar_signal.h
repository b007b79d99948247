#pragma once

// Plucked notes (a decaying string spectrum, re-struck every half second) scaled to an RMS.
#include <algorithm>
#include <cmath>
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
