#pragma once

// Classical recursive filters (Butterworth, Bessel, Gaussian, an adjustable
// Gaussian-to-Butterworth family, Chebyshev I and II, elliptic) as low-pass,
// high-pass, band-pass or band-stop cascades of up to six second-order sections.
// The design: a normalised analog prototype (3 dB at 1 rad/s), a prewarped bilinear
// transform and a gain spread over the sections.

#include "common/clones/model/biquad.h"

#include <array>
#include <complex>
#include <cstdint>

struct IirDesignRequest
{
    int32_t response = 0;   // 0 low-pass, 1 high-pass, 2 band-pass, 3 band-stop
    double omegaC = 0.5;    // fraction of half the sample rate
    double bandwidth = 0.1;
    double gainDb = 0;
    int32_t prototype =
        0;   // 0 Butterworth, 1 Gaussian, 2 Bessel, 3 adjustable, 4 Chebyshev, 5 inverse Chebyshev, 7 elliptic
    int32_t order = 4;
    double rippleDb = 1, stopBandDb = 60, gamma = 0;
};

struct IirCoefficientSet
{
    static constexpr int capacity = 50;
    std::array<double, capacity> a0 {}, a1 {}, a2 {}, a3 {}, a4 {}, b0 {}, b1 {}, b2 {}, b3 {}, b4 {};
    int32_t sectionCount = 0;
};

struct PrototypeSections
{
    static constexpr int capacity = 50;
    std::array<double, capacity> num2 {}, num1 {}, num0 {}, den2 {}, den1 {}, den0 {};
    int32_t sectionCount = 0;
};

IirCoefficientSet designIir(const IirDesignRequest& request);
PrototypeSections designLowPassPrototype(int32_t prototype, int32_t order, double rippleDb, double stopBandDb,
                                         double gamma);
// Groups roots into s-plane sections (s^2, s, 1 coefficients); returns how many.
int rootsToSections(int count, std::complex<double>* roots, double* s2, double* s1, double* s0, int capacity);
void normaliseCorner(int count, double* num2, double* num1, double* num0, double* den2, double* den1, double* den0);

class ClassicalFilter
{
public:
    struct Design
    {
        double frequency = 1000, rippleDb = 3.0, stopBandDb = 60, gainDb = 0, bandwidth = 200, gamma = 0;
        int32_t order = 4, rippleGainMode = 0, kind = 4, response = 0;
        bool operator==(const Design&) const = default;
    };
    enum Kind : int32_t
    {
        butterworth,
        bessel,
        gaussian,
        adjustable,
        chebyshev,
        inverseChebyshev,
        elliptic
    };
    enum Response : int32_t
    {
        lowPass,
        highPass,
        bandPass,
        bandStop
    };

    virtual ~ClassicalFilter() = default;
    virtual void prepare(double rate);
    virtual double processSample(double x);
    void reset()
    {
        for (auto& s : sections)
            s.reset();
    }

    void applyDesignIfChanged();
    void design();

    Design params;     // the members owners set
    Design designed;   // the values of the last design
    double sampleRate = 48000;
    std::array<qevTQ::Biquad<double>, 6> sections {};
};
