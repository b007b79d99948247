#pragma once
#include "common/vork/core/VORK_CircuitWrapper.h"
#include "common/vork/drive/VORK_PedalCore.h"
#include "common/vork/drive/VORK_DriveStages.h"

// The octave rectifier's static part, with its first and second antiderivatives (zero
// at 0): the upper half-wave 0.6 min(0.85, w), the lower one turned up, -0.99 max(-0.35, w).
// Its running mean is added apart.
struct VORK_OctaveRectifier
{
    // written with clamps rather than branches: the read runs over blocks, vectorised
    static double curve(double w) noexcept
    {
        return 0.6 * std::min(0.85, std::max(0.0, w)) - 0.99 * std::max(-0.35, std::min(0.0, w));
    }
    static double integral(double w) noexcept
    {
        const double p = std::min(0.85, std::max(0.0, w)), n = std::max(-0.35, std::min(0.0, w));
        return 0.3 * p * p - 0.495 * n * n + 0.51 * std::max(0.0, w - 0.85) + 0.3465 * std::min(0.0, w + 0.35);
    }
    static double integral2(double w) noexcept
    {
        const double p = std::min(0.85, std::max(0.0, w)), n = std::max(-0.35, std::min(0.0, w));
        const double above = std::max(0.0, w - 0.85), below = std::min(0.0, w + 0.35);
        return 0.1 * p * p * p - 0.165 * n * n * n + above * (0.21675 + 0.255 * above)
               + below * (-0.0606375 + 0.17325 * below);
    }
};

// The Octave Distortion: input clip, high-pass and bias shift; oversampled two table
// loops round the cubic bias stage, an envelope-relative gate and a rectifier folding
// the lower half-wave upwards (the octave), and a high shelf; volume. Mono.
//
// The input clip, high-pass and bias shift run at the oversampled rate, the clip read
// anti-aliased: clipped at the host rate, a loud input folds its harmonics above half the
// host rate into the band. The rectifier's corners are read second order and the step
// of its running-mean term is band-limited at the crossing. The second table loop runs
// at twice the oversampled rate: at the oversampled rate its switching folds to -58 dB.
// The parts run over all sub-samples of a host sample, each in a loop of its own (the
// three loops share one), so that a part's work does not wait behind the loops' chains.
template <typename T>
struct OctaveDistControls : VORK_PedalControls<T>
{
    VORK_SmoothingCoefs<T> glide;
    VORK_FilterBlock<T> shelf;
    VORK_SmoothedParam<T> volume { T(0.5) };
    VORK_WatchedValue<T> drive { T(0.5) };

    static constexpr auto knobs = std::make_tuple(VORK_Knob { "fVolume", &OctaveDistControls::volume, "Volume" },
                                                  VORK_Knob { "fDrive", &OctaveDistControls::drive, "Drive" });
    // the envelope times are declared but fixed at 1 ms and 100 ms
    static constexpr std::array<std::pair<const char*, double>, 2> fixedParameters { { { "fAttack_time", 1.0 },
                                                                                       { "fRelease_time", 100.0 } } };
};

template <typename T>
struct OctaveDistChannel
{
    VORK_Oversampler<T> oversampler;
    VORK_AntiAliasedCurve<T> inputClip;
    VORK_AntiAliasedCurve2<T> rectifier;
    T lowerHalfMean = T(0);   // the rectifier's running-mean term, one sample late as its read
    T previousW = T(0);
    VORK_FirstOrderSection<T> inputHighPass;
    VORK_OnePoleSection<T> biasFollower, biasFeedback;
    VORK_FirstOrderSection<T> biasHighPass2Hz, highPass1Hz, signalHighPass2Hz, highPass8Hz;
    VORK_BiquadSection<T> outputShelf;
    VORK_OnePoleSection<T> lowPassA, lowPassB;
    VORK_AntiAliasedTable<T> TA, TB;
    T volumeGain = T(0.5);
    VORK_EnvelopeCoefs<T> envelope;

    T preGain = T(0), loopAFeedback = T(0), bias = T(0), TAatBias = T(0);
    T loopBFeedback = T(0), loopBInput = T(0), stageGain = T(0);
    T biasShiftThreshold = T(0.1);
    // The floor in front of the shelf: the rectifier's own lowest output, so it never
    // cuts and the shelf input stays within [-0.35, 0.51].
    T lowerLimit = T(-0.35);
    T oversampledRate = T(176400);
    T s1 = T(0), s2 = T(0), s3 = T(0), m = T(0);
    VORK_HalfBandStage<T> loopBDoubled;

    // n sub-samples of one host sample (at most the oversampler's factor)
    void processOversampled(const T* x, T* y, std::size_t n) noexcept;
    template <std::size_t N>
    void processBlock(const T* x, T* y) noexcept;
};

template <typename T>
class VORK_OctaveDist final : public VORK_PedalCore<T, VORK_OctaveDist, OctaveDistChannel, OctaveDistControls>
{
public:
    static void clear(OctaveDistChannel<T>& c) noexcept;
    static void build(OctaveDistControls<T>& k, OctaveDistChannel<T>& c, T fs, T fos);
    static void applyKnobs(OctaveDistControls<T>& k, OctaveDistChannel<T>& c, std::uint64_t period) noexcept;
    T processSample(T x) noexcept;
    using VORK_OctaveDist::VORK_PedalCore::channel, VORK_OctaveDist::VORK_PedalCore::controls;
};

template <typename T>
using octaviaVORK_circuit = VORK_CircuitWrapper<T, VORK_OctaveDist<T>>;

extern template class VORK_OctaveDist<float>;
extern template class VORK_OctaveDist<double>;
