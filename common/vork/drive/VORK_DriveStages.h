#pragma once
#include "common/vork/drive/VORK_DriveShared.h"
#include <array>

// Oversampled stages that several drive pedals share.

// The cubic bias stage: silent while (c + s3)/3 + 1.2 stays above 1, that is while
// v = c + s3 stays above vorkBiasStageEdge; below it jumps to vorkBiasStageJump.
inline constexpr double vorkBiasStageEdge = -0.6;
inline constexpr double vorkBiasStageJump = 3.6 - 1.2 - 1.0 / 3.0;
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
    if (v > vorkBiasStageEdge)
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
// Always inline: mostly silent, its read is a few steps, and a call cost as much.
template <typename T>
__attribute__((always_inline)) inline T vorkBiasStage(T c, T s3, VORK_AntiAliasedCurve2<T>& state) noexcept
{
    const auto curve = [](double v) { return vorkBiasStage(v, 0.0); };
    const auto antiderivative = vorkBiasStageAntiderivative;
    const auto antiderivative2 = [](double v) {
        if (v > vorkBiasStageEdge)
            return 0.0;
        const double h = v / 3.0 + 1.2, h3 = h * h * h;
        return 9.0 * (0.6 * h3 - 0.06 * h3 * h * h) - v * v / 6.0 - 4.7 * v - 7.62;
    };
    const T v = c + s3;
    // silent along the whole path (most of the time): nothing to integrate
    if (state.primed && v > T(vorkBiasStageEdge) && state.previous > vorkBiasStageEdge)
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

    // Loop C with the bias stage's jump placed between the samples (the Tri Fuzz). Read
    // once per sample, loop C switches on the jump at the sample grid whatever its
    // instant, and that folds back at -44 dB. So loop C takes the jump whole at a sample,
    // and copies of it take it a sample earlier and later; the output mixes the three by
    // the weights of a triangle-smoothed step at the jump's instant, until the copies
    // agree again. Its sound is loop C's own; only the jump's timing is band-limited.
    struct LoopCCopy
    {
        T s4 = T(0), previous = T(0);
        double previousIntegral = 0.0;
        bool primed = false;
    };
    struct JumpWindow
    {
        LoopCCopy early, late;
        T jump = T(0), earlyWeight = T(0), lateWeight = T(0);
        std::uint32_t age = 0;
        bool open = false;
    };
    static constexpr std::size_t maxWindows = 2;
    static constexpr std::uint32_t windowLength = 16;   // samples a window stays open at most
    bool resolvedLoopC = false;
    T jumpGain = T(1);   // the jump's size through the 2 and 28 Hz high-passes
    T jumpResidual = T(0);
    std::array<JumpWindow, maxWindows> windows {};

    // Filters and tables for the rates; loop A reads curve curveA, loops B and C curveBC,
    // loop B with the input gain -loopGain/0.16.
    void build(T fs, T fos, std::int32_t curveA, std::int32_t curveBC, T loopGain, bool resolveLoopC = false);
    // What the drive knob sets: the stage gain, the corners of low-passes A and B at fos
    // and the bias of loop A.
    void setDrive(T G, T cornerA, T cornerB, T biasValue, T fos) noexcept;
    void clear() noexcept;

    T process(T u) noexcept
    {
        T y;
        process(&u, &y, 1);
        return y;
    }

    // The n sub-samples of one host sample (the oversampler's block form).
    void process(const T* u, T* y, std::size_t n) noexcept
    {
        if (resolvedLoopC)
            processFor<true>(u, y, n);
        else
            processFor<false>(u, y, n);
    }

    template <bool Resolved>
    void processFor(const T* u, T* y, std::size_t n) noexcept
    {
        if (n == VORK_Oversampler<T>::maxFactor)
            processBlock<VORK_Oversampler<T>::maxFactor, Resolved>(u, y);
        else
            for (std::size_t k = 0; k < n; ++k)
                processBlock<1, Resolved>(u + k, y + k);
    }

    // process() over N sub-samples in time order. The loops' feedback (s1, s2, s4) is kept
    // in table-index units, which takes the inputs' scaling off the loops' paths; the
    // denormal guard runs once per block, as the loops decay far slower than its span.
    template <std::size_t N, bool Resolved = false>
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
            // the bias stage's read keeps its last input: the jump is found from it
            const T v = c + s3, vBefore = static_cast<T>(biasStage.previous);
            const bool crossable = biasStage.primed;
            const T g = highPass2Hz.process(vorkBiasStage(c, s3, biasStage));
            s3 = biasFeedback.process(g);
            const T l = TB.processIndex(c * inputB + offsetB + s2);
            s2 = l * feedbackB;
            const T m = highPass28Hz.process(g - s3 + l);
            if constexpr (Resolved)
                y[k] =
                    outputLowPass.process(m) + resolvedLoopCStep(v, vBefore, crossable, m, scaleC, offsetC, feedbackC);
            else
            {
                const T w = TC.processIndex(m * scaleC + offsetC - s4);
                s4 = w * feedbackC;
                y[k] = outputLowPass.process(m) + w;
            }
        }
        s1 = denormalGuard(s1);
        s2 = denormalGuard(s2);
        s4 = denormalGuard(s4);
    }

    // Loop C over one sample, the jump between samples resolved (see LoopCCopy): v is the
    // bias stage's input and vBefore its last one (crossable: the read had one), m loop C's
    // input with the jump as the bias stage's read smooths it.
    // Inline for the usual sample, no jump and no window open: loop C's plain read.
    __attribute__((always_inline)) T resolvedLoopCStep(T v, T vBefore, bool crossable, T m, T scaleC, T offsetC,
                                                       T feedbackC) noexcept
    {
        // a path too short for the read to integrate (it reads the curve at two points
        // then), or not finite: the jump stays as the read smooths it
        const T edge = T(vorkBiasStageEdge);
        const bool crossing = crossable && (v > edge) != (vBefore > edge) && std::fabs(vBefore - v) >= T(1e-5);
        bool open = false;
        for (const auto& x : windows)
            open |= x.open;
        if (crossing || open) [[unlikely]]
            return resolvedLoopCWindows(crossing, v, vBefore, m, scaleC, offsetC, feedbackC);
        const T input = (m - jumpResidual) * scaleC + offsetC;
        jumpResidual = T(0);
        const T w = TC.processIndex(input - s4);
        s4 = w * feedbackC;
        return w;
    }

    // resolvedLoopCStep() with a jump at this sample or a window open
    __attribute__((noinline)) T resolvedLoopCWindows(bool crossing, T v, T vBefore, T m, T scaleC, T offsetC,
                                                     T feedbackC) noexcept
    {
        // the second-order read spreads a jump at t (0..1 past the last input) over this
        // sample and the next as a triangle-smoothed step: take that off, the jump comes
        // whole at the next sample
        T smoothed = jumpResidual;
        jumpResidual = T(0);
        T jump = T(0), t = T(0);
        const T edge = T(vorkBiasStageEdge);
        if (crossing)
        {
            jump = (v > edge ? -T(vorkBiasStageJump) : T(vorkBiasStageJump)) * jumpGain;
            t = std::clamp((vBefore - edge) / (vBefore - v), T(0), T(1));
            smoothed += T(0.5) * jump * (T(1) - t) * (T(1) - t);
            jumpResidual = T(-0.5) * jump * t * t;
        }
        const T input = (m - smoothed) * scaleC + offsetC;
        if (jump != T(0))
        {
            // a new window from the loop as it stands; the oldest makes way
            JumpWindow* slot = &windows[0];
            for (auto& x : windows)
                if (! x.open || x.age > slot->age)
                {
                    slot = &x;
                    if (! x.open)
                        break;
                }
            const LoopCCopy now = loopCAsItStands();
            *slot = JumpWindow { now, now, jump * scaleC, T(0.5) * (T(1) - t) * (T(1) - t), T(0.5) * t * t, 0, true };
        }
        for (auto& x : windows)
            if (x.open && x.age == 1)   // the late copy leaves the loop here: it takes the jump next sample
                x.late = loopCAsItStands();
        const T w = TC.processIndex(input - s4);
        s4 = w * feedbackC;
        T y = w;
        for (auto& x : windows)
        {
            if (! x.open)
                continue;
            const auto read = [&](LoopCCopy& copy, T i) {
                const T r = TC.readIndex(i - copy.s4, copy.previous, copy.previousIntegral, copy.primed);
                copy.s4 = r * feedbackC;
                return r;
            };
            const T early = read(x.early, x.age == 0 ? input + x.jump : input);
            const T late = x.age == 0 ? w : read(x.late, x.age == 1 ? input - x.jump : input);
            y += x.earlyWeight * (early - w) + x.lateWeight * (late - w);
            ++x.age;
            if ((x.age > 2 && std::fabs(early - late) < T(1e-5)) || x.age >= windowLength)
                x.open = false;
        }
        return y;
    }

    LoopCCopy loopCAsItStands() const noexcept { return { s4, TC.previous, TC.previousIntegral, TC.primed }; }
};

extern template struct VORK_ThreeLoopStage<float>;
extern template struct VORK_ThreeLoopStage<double>;
