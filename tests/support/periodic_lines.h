#pragma once

// The lines of a steady answer to a sine of a whole number of hertz. It repeats every
// rate / gcd(rate, hz) samples, so its lines are the bins of one period, averaged over the
// whole periods in y; an exact harmonic folds onto its own bins and shows no alias.

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numeric>
#include <vector>

struct periodicLines
{
    double fundamental;   // its amplitude
    double worstAlias;    // the loudest line below `band` Hz that is no harmonic, dB against it
};

inline periodicLines measurePeriodicLines(const std::vector<float>& y, int rate, int hz,
                                          double band = std::numeric_limits<double>::infinity())
{
    const int g = std::gcd(rate, hz), period = rate / g, harmonicBin = hz / g;
    std::vector<double> folded((size_t) period, 0.0);
    const size_t periods = y.size() / (size_t) period;
    for (size_t n = 0; n < periods * (size_t) period; ++n)
        folded[n % (size_t) period] += (double) y[n] / (double) periods;
    const auto line = [&](int bin) {
        std::complex<double> acc = 0.0;
        for (int n = 0; n < period; ++n)
        {
            const double turns = (double) ((long) bin * n % period) / period;
            acc += folded[(size_t) n] * std::polar(1.0, -2.0 * M_PI * turns);
        }
        return 2.0 * std::abs(acc) / (double) period;
    };
    const double fundamental = line(harmonicBin);
    double worst = -300.0;
    for (int k = 1; 2 * k < period && (double) k * g < band; ++k)
        if (k % harmonicBin != 0)
            worst = std::max(worst, 20.0 * std::log10(line(k) / fundamental + 1e-300));
    return { fundamental, worst };
}
