#pragma once

// Frequency responses of the fitting: normalising, least-squares smoothing, the ratio
// that gives the pre-distortion response, and the equaliser-match design (a correction
// magnitude from two averaged spectra and its minimum-phase kernel).

#include "belvotrix/fitting/analysis.h"
#include "belvotrix/fitting/captureresult.h"

#include <cstdint>
#include <vector>

namespace qevTQ::fitting
{
void normaliseResponse(std::vector<FirDesignPoint>& points);
// Least-squares polynomial of the given degree over the normalised dB, peaking at 0 dB.
std::vector<FirDesignPoint> smoothResponse(const std::vector<FirDesignPoint>& points, int degree);
// Replaces the part above 9000 Hz by the smoothed curve, joined at the first point above it.
void smoothAbove9k(std::vector<FirDesignPoint>& points);
// small / full point by point; empty when the lengths differ.
std::vector<FirDesignPoint> ratioResponse(const std::vector<FirDesignPoint>& small,
                                          const std::vector<FirDesignPoint>& full, bool lowCut, float a);
// Moves the first maximum of the normalised dB by shift points, stretching both sides.
void peakShift(std::vector<FirDesignPoint>& points, int shift);

class EqMatchDesigner
{
public:
    EqMatchDesigner(float sampleRate, uint32_t fftLength);
    // Whole blocks of fftLength samples only; a shorter signal adds nothing.
    void addModelSignal(const std::vector<double>& x) { feed(x, modelSum, modelBlocks); }
    void addTargetSignal(const std::vector<double>& x) { feed(x, targetSum, targetBlocks); }
    // Correction and kernel; amount 1 corrects fully.
    void design(double amount);

    const std::vector<double>& correction() const { return C; }
    const std::vector<float>& kernel() const { return kernelFloat; }
    // The correction averaged in 512 groups (the first replaced by 1e-12) and the kernel
    // cut or padded to 1024 taps.
    std::vector<float> magnitudes512() const;
    std::vector<float> taps1024() const;

private:
    void feed(const std::vector<double>& x, std::vector<double>& sum, int& blocks);
    void fft(std::vector<double>& re, std::vector<double>& im, bool inverse);

    float rate;
    uint32_t N;
    std::vector<double> modelSum, targetSum, C;
    int modelBlocks = 0, targetBlocks = 0;
    std::vector<float> kernelFloat;
    FftFrame analyser;
    qevTQ::FftFrame<double> transform;
    std::vector<double> reOut, imOut;
};

// The minus-cabinet target from the equaliser magnitudes (512 values, entry i at
// i x sampleRate / 512 Hz) and the pre-distortion points; ratio gets its level ratio.
std::vector<FirDesignPoint> minusCabTarget(const std::vector<float>& K, const std::vector<FirDesignPoint>& P,
                                           float sampleRate, float& ratio);
}   // namespace qevTQ::fitting
