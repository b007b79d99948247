#pragma once
// Where a pitch model's output really is: the strongest frequency near a guess, and the
// sine the pitch tests play.
#include <cmath>
#include <complex>
#include <vector>

namespace vt
{
// The power of a Hann-windowed stretch at one frequency.
inline double powerAt(const std::vector<float>& x, std::size_t from, double rate, double f)
{
    const std::size_t n = x.size() - from;
    const std::complex<double> turn = std::polar(1.0, 2.0 * M_PI * f / rate);
    const std::complex<double> wturn = std::polar(1.0, 2.0 * M_PI / static_cast<double>(n));
    std::complex<double> ph(1.0, 0.0), wph(1.0, 0.0), acc(0.0, 0.0);
    for (std::size_t i = 0; i < n; ++i)
    {
        acc += (0.5 - 0.5 * wph.real()) * static_cast<double>(x[from + i]) * ph;
        ph *= turn;
        wph *= wturn;
    }
    return std::norm(acc);
}

// The strongest frequency within +-60 cents of a guess: a scan in cents, then in tenths.
inline double fundamentalNear(const std::vector<float>& x, std::size_t from, double rate, double guess)
{
    const auto best = [&](double lo, double hi, double step) {
        double bestC = lo, bestP = -1.0;
        for (double c = lo; c <= hi + 1e-9; c += step)
            if (const double p = powerAt(x, from, rate, guess * std::pow(2.0, c / 1200.0)); p > bestP)
            {
                bestP = p;
                bestC = c;
            }
        return bestC;
    };
    const double coarse = best(-60.0, 60.0, 1.0);
    return guess * std::pow(2.0, best(coarse - 1.0, coarse + 1.0, 0.1) / 1200.0);
}

inline std::vector<float> sine(int n, double f, double rate, float level = 0.5f)
{
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = level * static_cast<float>(std::sin(2.0 * M_PI * f * i / rate));
    return v;
}

}   // namespace vt
