#pragma once
#include "common/qevrd/qevRD_Blocks.h"
#include <memory>

// The one parameterised filter of the qevRD amplifiers: 37 designs from a frequency,
// a Q and a gain, run in a second-order section (or a fourth-order one for the
// third- and fourth-order designs), plus an output mix c0 * section + d0 * input.
namespace qevRD
{
// The 37 designs by type number (AudioFilterParameters::algorithm), in number order.
struct AudioFilterTypes
{
    enum Type : int
    {
        onePoleLowpass,
        lowpass1,
        highpass1,
        lowpass2,
        highpass2,
        bandpass2,
        bandstop2,
        butterworthLowpass2,
        butterworthHighpass2,
        butterworthBandpass2,
        butterworthBandstop2,
        analogMatchedLowpass2,           // resonant, gain-compensated
        analogMatchedLowpass2Unscaled,   // resonant, full gain
        lowShelf1,
        highShelf1,
        lowShelf2,
        highShelf2,
        peakingNonConstantQ,
        peakingConstantQ,
        linkwitzRileyLowpass2,
        linkwitzRileyHighpass2,
        allpass1,
        allpass2,
        resonator,
        resonatorWithZeros,
        matchedLowpassTight,
        matchedLowpassLoose,
        matchedBandpassTight,
        matchedBandpassLoose,
        impulseInvariantLowpass1,
        impulseInvariantLowpass2,
        butterworthLowpass3,
        butterworthHighpass3,
        butterworthLowpass4,
        butterworthHighpass4,
        linkwitzRileyLowpass4,
        linkwitzRileyHighpass4
    };
    static constexpr int count = 37;
};

template <typename T>
struct AudioFilterParameters
{
    int algorithm = 1;
    T fc = T(100);
    T Q = T(0.707);
    T boostCut_dB = T(0);
};

// Where the clone model's designs round differently: the root of 2 of types 7, 8, 35
// and 36 held as the single-precision 1.41421354 in both precisions, and the Q threshold
// of types 11 and 12 compared in double.
struct AudioFilterRounding
{
    bool singlePrecisionRoot2 = false;
    bool thresholdInDouble = false;
};

// The 37 designs from a type number, a frequency, a Q and a gain in dB at the rate fs.
// c gets a0, a1, a2, b1, b2 and the output mix c0, d0 (pass-through values first);
// types 31 to 36 fill c4 (a0..a4, b1..b4) instead. Returns 2 for a second-order design,
// 4 for a fourth-order one and 0 for an unknown type. Allocates nothing: owners may
// redesign on the audio thread.
// In float, the designs whose formulas cancel at low corners (the shelves 15 and 16, the
// matched 25 and 27, and 31 to 36) are computed in double and rounded, with the root of 2
// held as the float value as the rest of the float designs hold it.
template <typename T>
int designAudioFilter(int type, T fc, T Q, T gainDb, T fs, T* c, T* c4,
                      const AudioFilterRounding& rounding = {}) noexcept;

// The analog prototype of types 31 to 36 as two factors in s normalised to the corner:
// s^2 + d s + 1 each, or s + 1 where d < 0; both low-pass or both high-pass. False for
// other types.
struct AudioFilterFactors
{
    double d[2] {};
    bool highPass = false;
};
bool audioFilterFactors(int type, const AudioFilterRounding& rounding, AudioFilterFactors& factors) noexcept;

template <typename T>
class Biquad
{
public:
    virtual ~Biquad() = default;
    virtual bool prepare(T)
    {
        reset();
        return true;
    }
    virtual void reset() { s0 = s1 = s2 = s3 = T(0); }

    virtual T processSample(T x) noexcept
    {
        switch (structure)
        {
            case 0:
            {
                const T y = clearTiny(a0 * x + a1 * s0 + a2 * s1 - b1 * s2 - b2 * s3);
                s1 = s0;
                s0 = x;
                s3 = s2;
                s2 = y;
                return y;
            }
            case 1:
            {
                const T w = x - b1 * s0 - b2 * s1;
                const T y = clearTiny(a0 * w + a1 * s0 + a2 * s1);
                s1 = s0;
                s0 = w;
                return y;
            }
            case 2:
            {
                const T w = x + s2;
                const T y = clearTiny(a0 * w + s0);
                const T o1 = s1, o3 = s3;
                s2 = o3 - b1 * w;
                s3 = -b2 * w;
                s0 = o1 + a1 * w;
                s1 = a2 * w;
                return y;
            }
            case 3:
            {
                const T y = clearTiny(a0 * x + s0);
                s0 = a1 * x - b1 * y + s1;
                s1 = a2 * x - b2 * y;
                return y;
            }
            default: return x;
        }
    }

    void setCoefficients(const T* c) noexcept
    {
        a0 = c[0];
        a1 = c[1];
        a2 = c[2];
        b1 = c[3];
        b2 = c[4];
    }

    T a0 = T(0), a1 = T(0), a2 = T(0), b1 = T(0), b2 = T(0), c0 = T(0), d0 = T(0);
    T s0 = T(0), s1 = T(0), s2 = T(0), s3 = T(0);
    int structure = 0;
};

// The fourth-order section. a and b hold the direct form; given the factors of the design
// it runs as their cascade instead: the direct form of a low corner needs more precision
// than float has (its rounded poles leave the unit circle).
template <typename T>
class Biquad_DF4
{
public:
    // One factor in the trapezoidal state-variable form, whose coefficients (from the
    // prewarped g = tan(pi fc / fs)) and state keep their precision at low corners.
    struct Section
    {
        T a1 = T(0), a2 = T(0), a3 = T(0), k = T(0), s1 = T(0), s2 = T(0);
        bool firstOrder = false, highPass = false;

        void design(double g, double d, bool high) noexcept
        {
            firstOrder = d < 0;
            highPass = high;
            if (firstOrder)
            {
                a1 = T(g / (1 + g));
                a2 = a3 = k = T(0);
                return;
            }
            const double h = 1 / (1 + g * (g + d));
            a1 = T(h);
            a2 = T(g * h);
            a3 = T(g * g * h);
            k = T(d);
        }
        T processSample(T x) noexcept
        {
            if (firstOrder)
            {
                const T v = a1 * (x - s1), low = v + s1;
                s1 = clearTiny(low + v);
                return highPass ? x - low : low;
            }
            const T v3 = x - s2;
            const T v1 = a1 * s1 + a2 * v3, v2 = s2 + a2 * s1 + a3 * v3;
            s1 = clearTiny(T(2) * v1 - s1);
            s2 = clearTiny(T(2) * v2 - s2);
            return highPass ? x - k * v1 - v2 : v2;
        }
    };

    virtual ~Biquad_DF4() = default;
    virtual bool prepare(T)
    {
        reset();
        return true;
    }
    virtual void reset()
    {
        for (auto& v : x)
            v = T(0);
        for (auto& v : y)
            v = T(0);
        for (auto& s : sections)
            s.s1 = s.s2 = T(0);
    }

    // The cascade of the factors at g = tan(pi fc / fs); the history stays.
    void setSections(double g, const AudioFilterFactors& factors) noexcept
    {
        sections[0].design(g, factors.d[0], factors.highPass);
        sections[1].design(g, factors.d[1], factors.highPass);
        cascaded = true;
    }

    virtual T processSample(T in) noexcept
    {
        if (cascaded)
            return sections[1].processSample(sections[0].processSample(in));
        const T out = clearTiny(a[0] * in + a[1] * x[0] + a[2] * x[1] + a[3] * x[2] + a[4] * x[3] - b[0] * y[0]
                                - b[1] * y[1] - b[2] * y[2] - b[3] * y[3]);
        x[3] = x[2];
        x[2] = x[1];
        x[1] = x[0];
        x[0] = in;
        y[3] = y[2];
        y[2] = y[1];
        y[1] = y[0];
        y[0] = out;
        return out;
    }

    T a[5] {}, b[4] {};
    T x[4] {}, y[4] {};
    Section sections[2];
    bool cascaded = false;
};

template <typename T>
class AudioFilter
{
public:
    AudioFilter() : parameters(std::make_shared<AudioFilterParameters<T>>()) {}
    virtual ~AudioFilter() = default;

    virtual bool prepare(T rate)
    {
        biquad.structure = 3;
        sampleRate = rate;
        biquad.reset();
        df4.reset();
        if (! (parameters->Q > T(0)))
            parameters->Q = T(0.707);
        updateCoefficients();
        return true;
    }
    virtual void reset()
    {
        biquad.reset();
        df4.reset();
    }
    virtual bool canProcessFrame() { return false; }

    virtual T processSample(T x) noexcept
    {
        const T y = fourthOrder ? df4.processSample(x) : biquad.processSample(x);
        return coeffs[5] * y + coeffs[6] * x;
    }

    virtual void setSampleRate(T rate)
    {
        sampleRate = rate;
        updateCoefficients();
    }

    // Designs the section from the shared parameters; false for the fourth-order
    // designs and for unknown algorithm numbers.
    bool updateCoefficients();

    // Q fixed (at or below 0 becomes 0.707), then the design: what every owner does.
    void redesign()
    {
        if (! (parameters->Q > T(0)))
            parameters->Q = T(0.707);
        updateCoefficients();
    }

    void set(int algorithm, T fc, T Q, T gain_dB)
    {
        parameters->algorithm = algorithm;
        parameters->fc = fc;
        parameters->Q = Q;
        parameters->boostCut_dB = gain_dB;
    }

    Biquad<T> biquad;
    Biquad_DF4<T> df4;
    bool fourthOrder = false;
    T coeffs4[9] {};
    T coeffs[7] {};   // a0, a1, a2, b1, b2, c0, d0
    std::shared_ptr<AudioFilterParameters<T>> parameters;
    T sampleRate = T(44100);
};

extern template class AudioFilter<float>;
extern template class AudioFilter<double>;
}   // namespace qevRD
