#pragma once
#include <complex>
#include <vector>

// Poles and zeros of a linear path from its sampled frequency response: a rational
// function of a given order fitted by vector fitting (relaxed, with pole flipping), its
// zeros from the fitted realisation. Used where the simulator's own root search gives up.
// Deterministic: the same samples give the same roots.

struct rationalfitresult
{
    bool ok = false;
    std::vector<std::complex<double>> poles;    // rad/s, both members of a conjugate pair
    std::vector<std::complex<double>> zeros;    // rad/s, finite ones only
    double deviationDb = 0.0;                   // largest magnitude error in the checked band, after the best gain
};

// hz and response: the samples (ascending frequencies above zero). order: the most poles
// the path can have. Zeros beyond the top sample frequency (at infinity for the samples)
// are left out. The deviation is checked up to checkHz.
rationalfitresult fitRationalResponse(const std::vector<double>& hz, const std::vector<std::complex<double>>& response,
                                      int order, double checkHz);

// Largest magnitude error (dB) of the rational function with these roots against the
// samples up to checkHz, after the best constant gain; a conjugate pair may be given by
// one member only (the other is implied).
double rootsDeviationDb(const std::vector<std::complex<double>>& poles, const std::vector<std::complex<double>>& zeros,
                        const std::vector<double>& hz, const std::vector<std::complex<double>>& response,
                        double checkHz, bool pairsImplied);
