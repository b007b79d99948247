#pragma once
#include "common/vork/drive/VORK_DriveShared.h"

// Oversampled stages that several drive pedals share.

// The cubic bias stage: silent while (c + s3)/3 + 1.2 stays above 1.
template <typename T>
inline T vorkBiasStage(T c, T s3) noexcept
{
    const T h = (c + s3) * T(1.0 / 3.0) + T(1.2);
    return h > T(1) ? T(0) : (T(3.6) - T(1.2) * h * h) * h - T(1.0 / 3.0);
}

// The bias stage anti-aliased: its jump at (c + s3)/3 + 1.2 = 1 folds hard, so it is read
// as the mean over the path of v = c + s3 (s3 is a slow feedback).
// The bias stage's antiderivative in v = c + s3: silent above v = -0.6; below,
// 3 (1.8 h^2 - 0.3 h^4) - v / 3 less its value there (4.7).
inline double vorkBiasStageAntiderivative(double v) noexcept
{
    if (v > -0.6)
        return 0.0;
    const double h = v / 3.0 + 1.2, h2 = h * h;
    return 3.0 * (1.8 * h2 - 0.3 * h2 * h2) - v / 3.0 - 4.7;
}

template <typename T>
inline T vorkBiasStage(T c, T s3, VORK_AntiAliasedCurve<T>& state) noexcept
{
    const auto curve = [](double v) { return vorkBiasStage(v, 0.0); };
    return state.process(c + s3, curve, vorkBiasStageAntiderivative);
}

// The same, second order: its second antiderivative, 9 (0.6 h^3 - 0.06 h^5) - v^2/6 - 4.7 v
// less its value at v = -0.6 (7.62).
template <typename T>
inline T vorkBiasStage(T c, T s3, VORK_AntiAliasedCurve2<T>& state) noexcept
{
    const auto curve = [](double v) { return vorkBiasStage(v, 0.0); };
    const auto antiderivative = vorkBiasStageAntiderivative;
    const auto antiderivative2 = [](double v) {
        if (v > -0.6)
            return 0.0;
        const double h = v / 3.0 + 1.2, h3 = h * h * h;
        return 9.0 * (0.6 * h3 - 0.06 * h3 * h * h) - v * v / 6.0 - 4.7 * v - 7.62;
    };
    const T v = c + s3;
    // silent along the whole path (most of the time): nothing to integrate
    if (state.primed && v > T(-0.6) && state.previous > -0.6)
        return state.processZero(v);
    return state.process(v, curve, antiderivative, antiderivative2);
}

// Three table loops round the cubic bias stage (the Tri Fuzz and the OD250): loop A
// saturates the input, the bias stage with its slow feedback and loop B follow, then
// loop C and a slow output low-pass in parallel.
template <typename T>
struct VORK_ThreeLoopStage
{
    VORK_HighPassSection<T> highPass2Hz, highPass10Hz, highPass28Hz;
    VORK_OnePoleSection<T> biasFeedback, outputLowPass, lowPassA, lowPassB, lowPass1400;
    VORK_AntiAliasedTable<T> TA, TB, TC;
    VORK_AntiAliasedCurve2<T> biasStage;

    T loopAFeedback = T(0), bias = T(0), TAatBias = T(0);
    T loopBFeedback = T(0), loopBInput = T(0), loopBGain = T(1);
    T gC = T(0), loopCFeedback = T(0);
    T stageGain = T(0);
    T s1 = T(0), s2 = T(0), s3 = T(0), s4 = T(0);

    // Filters and tables for the rates; loop A reads curve curveA, loops B and C curveBC,
    // loop B with the input gain -loopGain/0.16.
    void build(T fs, T fos, std::int32_t curveA, std::int32_t curveBC, T loopGain);
    // What the drive knob sets: the stage gain, the corners of low-passes A and B at fos
    // and the bias of loop A.
    void setDrive(T G, T cornerA, T cornerB, T biasValue, T fos) noexcept;
    void clear() noexcept;

    T process(T u) noexcept
    {
        T y;
        processBlock<1>(&u, &y);
        return y;
    }

    // The n sub-samples of one host sample (the oversampler's block form).
    void process(const T* u, T* y, std::size_t n) noexcept
    {
        if (n == VORK_Oversampler<T>::maxFactor)
            processBlock<VORK_Oversampler<T>::maxFactor>(u, y);
        else
            for (std::size_t k = 0; k < n; ++k)
                processBlock<1>(u + k, y + k);
    }

    // process() over N sub-samples in time order. The loops' feedback (s1, s2, s4) is kept
    // in table-index units, which takes the inputs' scaling off the loops' paths; the
    // denormal guard runs once per block, as the loops decay far slower than its span.
    template <std::size_t N>
    void processBlock(const T* u, T* y) noexcept
    {
        const T scaleA = TA.scale, offsetA = (bias - TA.offset) * TA.scale, feedbackA = loopAFeedback * TA.scale;
        const T inputB = loopBInput * TB.scale, offsetB = -TB.offset * TB.scale, feedbackB = loopBFeedback * TB.scale;
        const T scaleC = TC.scale, offsetC = -TC.offset * TC.scale, feedbackC = loopCFeedback * TC.scale;
        for (std::size_t k = 0; k < N; ++k)
        {
            const T a = TA.processIndex(u[k] * scaleA + offsetA - s1) - TAatBias;
            s1 = a * feedbackA;
            const T c = highPass10Hz.process(a) * stageGain;
            const T g = highPass2Hz.process(vorkBiasStage(c, s3, biasStage));
            s3 = biasFeedback.process(g);
            const T l = TB.processIndex(c * inputB + offsetB + s2);
            s2 = l * feedbackB;
            const T m = highPass28Hz.process(g - s3 + l);
            const T w = TC.processIndex(m * scaleC + offsetC - s4);
            s4 = w * feedbackC;
            y[k] = outputLowPass.process(m) + w;
        }
        s1 = denormalGuard(s1);
        s2 = denormalGuard(s2);
        s4 = denormalGuard(s4);
    }
};

extern template struct VORK_ThreeLoopStage<float>;
extern template struct VORK_ThreeLoopStage<double>;
