#include "common/ampsim/AmpSimEngine.h"
#include "common/ampsim/AmpSimResamplerKernels.h"
#include "common/circuits/dsp/avxcopies.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace ampsim
{
namespace
{
enum Op : uint8_t
{
    opEnd,
    opGain,   // stageGains[arg] * factor
    opGain1s,
    opGain2s,
    opTrim,       // factor
    opShaper,     // shapers[arg]
    opFeedback,   // feedbackShapers[arg]
    opOnePole,    // onePoles[arg]
    opSection,    // sections[arg]
    opBiquad,     // biquads[arg]
    opTone4,
    opTone5,
    opDrive,
    opIirC,
    opIirD,
    opIirE,
    opBias,
    opTrem,
    opP0,
    opLoop,
    opSave,         // a := x
    opSwap,         // x <-> a
    opAddSaved,     // x += a
    opAddSavedG2,   // x += G2s * a
    opSubSavedG2,   // x -= G2s * a
    opPowerA,
    opPowerB
};

struct Step
{
    Op op;
    int8_t arg;
    float factor;
};

constexpr int kMaxSteps = 32;
struct Chain
{
    bool tremolo;
    Step steps[kMaxSteps];
};

#define G(k)                                                                                                           \
    {                                                                                                                  \
        opGain, k, 1.0f                                                                                                \
    }
#define S(k)                                                                                                           \
    {                                                                                                                  \
        opShaper, k, 1.0f                                                                                              \
    }
#define FS(k)                                                                                                          \
    {                                                                                                                  \
        opFeedback, k, 1.0f                                                                                            \
    }
#define OP(k)                                                                                                          \
    {                                                                                                                  \
        opOnePole, k, 1.0f                                                                                             \
    }
#define F(k)                                                                                                           \
    {                                                                                                                  \
        opSection, k, 1.0f                                                                                             \
    }
#define BQ(k)                                                                                                          \
    {                                                                                                                  \
        opBiquad, k, 1.0f                                                                                              \
    }
#define X(o)                                                                                                           \
    {                                                                                                                  \
        o, 0, 1.0f                                                                                                     \
    }

// The preamp chain of every topology (index = topology; 7 and 9 have none).
// clang-format off
constexpr Chain kChains[18] = {
    /* 0 */ { true, { G(0), S(0), X(opTone4), F(19), X(opGain1s), FS(1), F(1), F(18), F(13), G(2), X(opBias), S(2),
                      F(2), X(opTrem), X(opP0), X(opPowerB), X(opEnd) } },
    /* 1 */ { true, { G(0), S(0), F(0), X(opSave), F(18), X(opTone4), X(opGain1s), X(opAddSavedG2), F(7), X(opBias),
                      FS(1), X(opTrem), X(opP0), X(opPowerB), X(opEnd) } },
    /* 2 */ { true, { G(0), S(0), F(0), F(18), OP(1), X(opGain1s), S(1), F(1), F(13), F(8), FS(2), F(2), X(opTone4),
                      X(opTrem), X(opP0), X(opPowerB), X(opEnd) } },
    /* 3 */ { true, { G(0), S(0), F(0), F(12), F(18), F(19), F(7), X(opGain1s), FS(1), F(1), G(2), S(2), F(2), F(14),
                      F(9), FS(3), X(opTone4), X(opTrem), X(opP0), X(opPowerB), X(opEnd) } },
    /* 4 */ { true, { G(0), S(0), F(0), F(12), F(18), F(19), X(opGain1s), S(1), F(1), F(13), OP(2), G(2), X(opBias),
                      S(2), X(opTone4), X(opTrem), X(opP0), X(opPowerB), X(opEnd) } },
    // topology 5: branch 1 kept, branch 2 from the same input, mixed by the two gains
    /* 5 */ { true, { X(opSave), F(7), G(0), S(0), F(0), F(12), F(19), X(opGain1s), X(opSwap), OP(1), G(1), S(1),
                      F(1), F(13), X(opGain2s), X(opAddSaved), F(8), X(opBias), FS(2), X(opTone4), X(opTrem), X(opP0),
                      X(opPowerB), X(opEnd) } },
    /* 6 */ { true, { G(0), S(0), F(0), X(opSave), F(18), F(12), F(19), X(opGain1s), X(opBias), FS(1), X(opTone4),
                      X(opSubSavedG2), X(opTrem), X(opP0), X(opPowerB), X(opEnd) } },
    /* 7 */ { false, { X(opEnd) } },
    /* 8 */ { false, { X(opTone4), F(19), X(opGain1s), S(0), F(0), X(opGain2s), FS(1), F(1), F(8), FS(2), F(2), G(3),
                       S(3), F(3), BQ(0), BQ(1), BQ(2), X(opPowerB), X(opEnd) } },
    /* 9 */ { false, { X(opEnd) } },
    /* 10 */ { true, { BQ(0), F(19), F(18), X(opGain1s), S(0), F(0), X(opTone4), BQ(1), G(1), FS(1), F(1), F(13), G(2),
                       X(opBias), FS(2), F(2), F(14), X(opTrem), X(opPowerB), X(opEnd) } },
    /* 11 */ { false, { S(1), F(1), S(2), OP(2), F(2), OP(3), F(9), S(3), F(3), OP(4), S(4), F(4), X(opLoop), F(16),
                        X(opTone4), F(12), F(17), X(opPowerA), X(opEnd) } },
    /* 12 */ { false, { G(0), S(0), BQ(4), X(opIirC), F(7), S(1), F(1), OP(2), F(8), G(2), S(2), F(2), F(18),
                        X(opTone4), F(12), F(17), X(opPowerA), X(opEnd) } },
    /* 13 */ { false, { G(0), S(0), F(0), BQ(3), BQ(4), OP(1), F(7), G(1), S(1), F(1), OP(2), F(8), G(2), S(2), F(2),
                        F(14), F(18), X(opTone4), F(15), F(17), X(opPowerA), X(opEnd) } },
    /* 14 */ { false, { { opTrim, 0, 0.7079f }, { opGain, 0, 0.5f }, S(0), X(opIirD), F(7), S(1), X(opTone4),
                        X(opPowerB), X(opEnd) } },
    /* 15 */ { false, { { opTrim, 0, 0.7079f }, G(0), S(0), X(opIirD), F(7), S(1), X(opTone4), X(opPowerB),
                        X(opEnd) } },
    /* 16 */ { false, { { opGain, 0, 0.25f }, S(0), F(0), X(opDrive), F(7), G(1), S(1), F(1), X(opIirE), OP(2), F(8),
                        G(2), S(2), F(2), X(opTone4), G(3), F(5), F(9), F(3), OP(4), F(4), X(opP0), F(17),
                        X(opPowerA), X(opEnd) } },
    /* 17 */ { false, { { opGain, 0, 0.25f }, S(0), F(0), X(opDrive), F(7), G(1), S(1), F(1), X(opIirE), F(8), G(2),
                        S(2), F(2), OP(3), F(9), G(3), S(3), F(3), X(opTone5), G(4), F(10), F(4), F(11), F(5),
                        X(opP0), F(17), X(opPowerA), X(opEnd) } },
};
// clang-format on

#undef G
#undef S
#undef FS
#undef OP
#undef F
#undef BQ
#undef X

constexpr int chainLength(int topology)
{
    int n = 0;
    while (n < kMaxSteps && kChains[topology].steps[n].op != opEnd)
        ++n;
    return n;
}
}   // namespace

CAmpSimProcessASRTAS::CAmpSimProcessASRTAS()
{
    for (int i = 0; i < kMaxBlockSize; ++i)
        preSagGains[i] = postSagGains[i] = 1.0f;
}

CAmpSimProcessASRTAS::~CAmpSimProcessASRTAS()
{
    std::free(scratchStorage);
}

void CAmpSimProcessASRTAS::allocateScratch()
{
    if (scratchStorage != nullptr)
        return;
    constexpr int oversampled = kLongestOversampled, chain = kLongestOversampled, powerAmp = 2 * kLongestOversampled;
    scratchStorage = std::malloc((oversampled + chain + powerAmp) * sizeof(float) + 40);
    if (scratchStorage == nullptr)
        return;
    const uintptr_t raw = reinterpret_cast<uintptr_t>(scratchStorage);
    const uintptr_t aligned = (raw + 31u) & ~uintptr_t(31u);
    oversampledScratch = reinterpret_cast<float*>(aligned);
    chainScratch = oversampledScratch + oversampled;
    powerAmpScratch = chainScratch + chain;
}

void CAmpSimProcessASRTAS::prepare(int rate, int block)
{
    smoothersResting = false;
    tremoloResting = false;
    CAmpSimAlgorithmProcess::prepare(rate, block);
    // each stage's block fits its scratch buffer
    assert(oversampledBlockSize <= kLongestOversampled && powerAmpBlockSize <= 2 * kLongestOversampled);
    allocateScratch();
    tremoloDepthSmoothed = tremoloDepth;
    gain1Smoothed = (float) gain1Level;
    gain2Smoothed = (float) gain2Level;
    inputGainSmoothed = (float) inputGain;
    outputGainSmoothed = (float) outputGain;
    for (auto& s : powerAmpSmoothers)
        s.factor = (float) smoothing80ms;
    powerAmpResting = false;
    loopStageOutput = 0.0f;
}

void CAmpSimProcessASRTAS::setParameter(int code)
{
    smoothersResting = false;
    tremoloResting = false;
    CAmpSimAlgorithmProcess::setParameter(code);
    if (! prepared)
        return;
    if (code == apModel)
    {
        outputGainSmoother.set(outputGain);
        outputGainSmoothed = (float) outputGain;
        updatePowerAmpConstants();
    }
    else if (code == apPresence || code == apMaster || code == apResonance)
        updatePowerAmpConstants();
}

void CAmpSimProcessASRTAS::reset()
{
    smoothersResting = false;
    tremoloResting = false;
    powerAmpLastInput = driveSignal = gridSignal = powerAmpOutput = 0.0f;
    for (int i = 0; i < kMaxBlockSize; ++i)
        preSagGains[i] = postSagGains[i] = 0.0f;
    for (float& s : powerAmpFilterStates)
        s = 0.0f;
    loopStageOutput = 0.0f;
    CAmpSimAlgorithmProcess::reset();
}

void CAmpSimProcessASRTAS::snapSmoothers()
{
    float* constants[15] = { &feedbackPole1, &feedbackGain0, &feedbackGain1, &driverPole1,     &driverZero1,
                             &driverPole2,   &driverGain0,   &driverGain1,   &stageOutputGain, &outputPole1,
                             &outputZero1,   &outputPole2,   &outputZero2,   &feedbackPole2,   &feedbackZero2 };
    for (int i = 0; i < 15; ++i)
    {
        powerAmpSmoothers[i].state = powerAmpTargets[i];
        *constants[i] = powerAmpTargets[i];
    }
    powerAmpResting = false;
    smoothersResting = false;
    tremoloResting = false;
    CAmpSimAlgorithmProcess::snapSmoothers();
    gain1Smoothed = (float) gain1Smoother.value;
    gain2Smoothed = (float) gain2Smoother.value;
    inputGainSmoothed = (float) inputGainSmoother.value;
    outputGainSmoothed = (float) outputGainSmoother.value;
    tremoloDepthSmoothed = (float) tremoloDepthSmoother.value;
}

void CAmpSimProcessASRTAS::updatePowerAmpConstants()
{
    const AmpSimFirstOrderSection& S1 = powerSections[1];
    const AmpSimFirstOrderSection& S2 = powerSections[3];
    const AmpSimFirstOrderSection& S3 = powerSections[6];
    const AmpSimFirstOrderSection& S4 = powerSections[9];
    const AmpSimFirstOrderSection& S5 = powerSections[4];
    const AmpSimFirstOrderSection& S6 = powerSections[5];
    auto ratio = [](float b1, float b0) { return b0 != 0.0f ? b1 / b0 : 0.0f; };
    float* t = powerAmpTargets;
    t[0] = S5.targetA1;
    t[1] = S5.targetB0 * S6.targetB0 * feedbackGain;
    t[2] = S5.targetB1 * S6.targetB0 * feedbackGain;
    t[3] = S1.targetA1;
    t[4] = ratio(S1.targetB1, S1.targetB0);
    t[5] = S2.targetA1;
    t[6] = S1.targetB0 * S2.targetB0;
    t[7] = S1.targetB0 * S2.targetB1;
    t[8] = S3.targetB0 * S4.targetB0;
    t[9] = S3.targetA1;
    t[10] = ratio(S3.targetB1, S3.targetB0);
    t[11] = S4.targetA1;
    t[12] = ratio(S4.targetB1, S4.targetB0);
    t[13] = S6.targetA1;
    t[14] = ratio(S6.targetB1, S6.targetB0);
    // the constants that are not smoothed take their targets here rather than every block
    driverPole1 = t[3];
    driverZero1 = t[4];
    outputPole1 = t[9];
    outputZero1 = t[10];
    feedbackPole2 = t[13];
    feedbackZero2 = t[14];
    biasOffset = biasLevel - powerTubeTable.lo;
    powerAmpResting = false;
}

__attribute__((always_inline)) inline void CAmpSimProcessASRTAS::updatePerBlock()
{
    // both at rest: nothing to do (one test of the two flags)
    if (smoothersResting & powerAmpResting)
        return;
    // one check for all of them while they rest (the usual case), not one or two for each
    if (! smoothersResting)
    {
        bool rest = [this](auto&... filter) __attribute__((always_inline))
        {
            bool filtersRest = true;
            ((filtersRest = filter.smoothCoefficients() && filtersRest), ...);
            return filtersRest;
        }
        (sections[18], sections[19], biquads[0], biquads[1], biquads[3], feedbackIir, driverIir, iirA, iirB, iirC,
         drive, iirD, feedbackShapers[1].head, onePoles[0], powerInputFilter, toneStack);
        rest = gain1Smoother.step(gain1Level, gain1Smoothed) && rest;
        rest = gain2Smoother.step(gain2Level, gain2Smoothed) && rest;
        rest = inputGainSmoother.step(inputGain, inputGainSmoothed) && rest;
        rest = outputGainSmoother.step(outputGain, outputGainSmoothed) && rest;
        rest = tremoloDepthSmoother.step(tremoloDepth, tremoloDepthSmoothed) && rest;
        smoothersResting = rest;
    }
    const float* t = powerAmpTargets;
    if (! powerAmpResting)
    {
        bool moved = powerAmpSmoothers[0].step(t[0], feedbackPole1);
        moved |= powerAmpSmoothers[1].step(t[1], feedbackGain0);
        moved |= powerAmpSmoothers[2].step(t[2], feedbackGain1);
        moved |= powerAmpSmoothers[5].step(t[5], driverPole2);
        moved |= powerAmpSmoothers[6].step(t[6], driverGain0);
        moved |= powerAmpSmoothers[7].step(t[7], driverGain1);
        moved |= powerAmpSmoothers[8].step(t[8], stageOutputGain);
        moved |= powerAmpSmoothers[11].step(t[11], outputPole2);
        moved |= powerAmpSmoothers[12].step(t[12], outputZero2);
        powerAmpResting = ! moved;
    }
}

void CAmpSimProcessASRTAS::process(int, const float* const* inputs, int, float* const* outputs, int, void*,
                                   int startOffset)
{
    processBlock(inputs[0] + startOffset, outputs[0] + startOffset);
}

// The gains of the block's samples into g, which are read only at a depth other than 0
// (opTrem): at 0 they are not made.
template <bool FixedRun>
__attribute__((always_inline)) inline void CAmpSimProcessASRTAS::tremoloGains(float* g)
{
    const int N = FixedRun ? 1 : blockSize;
    const float depth = tremoloDepthSmoothed;
    if (tremoloResting)
    {
        // what the steps below give from a rest: the phase moves, the ramp and the smoother stay
        tremoloLfo.advance();
        const float q = tremoloSmoother.y1;
        if (depth != 0.0f)
            for (int k = 0; k < N; ++k)
                g[k] = 1.0f - depth + q * depth;
        return;
    }
    const uint32_t before = std::bit_cast<uint32_t>(tremoloSmoother.y1);
    const float R = tremoloLfo.next();
    const float P0 = tremoloRamp;
    float P = P0;
    uint32_t first = 0;
    for (int k = 0; k < N; ++k)
    {
        const float q = tremoloSmoother.step(P);
        if (k == 0)
            first = std::bit_cast<uint32_t>(q);
        P = P + (R - P0) / (float) N;
        tremoloRamp = P;
        if (depth != 0.0f)
            g[k] = 1.0f - depth + q * depth;
    }
    // On a flat shape R is 1: from a ramp at 1 the ramp stays 1 + 0, and a smoother whose
    // step gave back its state gives it at every step after.
    if (tremoloLfo.flat) [[unlikely]]
        tremoloResting = P0 == 1.0f && first == before;
}

template <int Fixed, int Topology, bool Avx, bool FixedRun>
__attribute__((always_inline)) inline void CAmpSimProcessASRTAS::runChainBody(float* x, int count)
{
    const int n = Fixed > 0 ? Fixed : count;
    const Chain& chain = kChains[Topology >= 0 ? Topology : topology];
    if (chain.steps[0].op == opEnd)
        return;
    float* a = chainScratch;
    if (a == nullptr)
        return;
    float trem[kMaxBlockSize];
    if (chain.tremolo)
        tremoloGains<FixedRun>(trem);
    const int F = oversampling;
    auto run = [&](const Step& s, float* x, float* a) __attribute__((always_inline))
    {
        switch (s.op)
        {
            case opGain: scaleBufferInPlace(x, n, stageGains[s.arg] * s.factor); break;
            case opGain1s: scaleBufferInPlace(x, n, gain1Smoothed); break;
            case opGain2s: scaleBufferInPlace(x, n, gain2Smoothed); break;
            case opTrim: scaleBufferInPlace(x, n, s.factor); break;
            case opShaper: shapers[s.arg].template process<Avx>(x, x, n); break;
            case opFeedback: feedbackShapers[s.arg].template process<Avx>(x, x, n); break;
            case opOnePole: onePoles[s.arg].processInPlace(x, n); break;
            case opSection: sections[s.arg].process(x, x, n); break;
            case opBiquad: biquads[s.arg].process(x, x, n); break;
            // The tone stack's sections four samples at a time; the others a step a sample: the
            // four-sample form lengthens the chain's serial path by a little a section, which
            // with all of them in that form measured slower.
            case opTone4: toneStack.section4.template processOrder4<Avx>(x, x, n); break;
            case opTone5: toneStack.section5.template processOrder5<Avx>(x, x, n); break;
            case opDrive: drive.section.processOrder4(x, x, n); break;
            case opIirC: iirC.processOrder6(x, x, n); break;
            case opIirD: iirD.processRoundedProducts(x, x, n); break;
            case opIirE: iirE.processOrder4(x, x, n); break;
            case opBias:
            {
                // on locals: the stores to x may alias the engine
                const float b0 = biasShiftFilter.b0, a1 = biasShiftFilter.a1, g = biasShiftGain, limit = biasShiftLimit;
                float y = biasShiftFilter.y1;
                for (int i = 0; i < n; ++i)
                {
                    y = b0 * std::min(g * x[i], limit) - a1 * y;
                    x[i] -= y;
                }
                biasShiftFilter.y1 = y;
                break;
            }
            case opTrem:
                // at depth 0 every gain is 1 - 0 + q * 0 = 1 exactly, and x * 1 is x
                if (tremoloDepthSmoothed != 0.0f)
                    for (int k = 0; k < (FixedRun ? 1 : blockSize); ++k)
                        for (int j = 0; j < F; ++j)
                            x[F * k + j] *= trem[k];
                break;
            case opP0: powerSections[0].process(x, x, n); break;
            case opLoop:
            {
                AmpSimFirstOrderSection& sec = sections[5];
                AmpSimOnePole& pole = onePoles[5];
                const AmpSimLookupTable shape = shapers[5];
                const float b0 = sec.b0, b1 = sec.b1, a1 = sec.a1, poleB0 = pole.b0, poleA1 = pole.a1;
                float secY = sec.y1, poleY = pole.y1;
                float L = loopStageOutput;
                for (int i = 0; i < n; ++i)
                {
                    poleY = poleB0 * (x[i] + L) - poleA1 * poleY;
                    const float t = shape.template lookupPadded<Avx>(poleY);
                    L = b0 * t + secY;
                    secY = b1 * t - a1 * L;
                    x[i] = L;
                }
                sec.y1 = secY;
                pole.y1 = poleY;
                loopStageOutput = L;
                break;
            }
            case opSave: std::memcpy(a, x, sizeof(float) * (size_t) n); break;
            case opSwap:
                for (int i = 0; i < n; ++i)
                    std::swap(a[i], x[i]);
                break;
            case opAddSaved:
                for (int i = 0; i < n; ++i)
                    x[i] += a[i];
                break;
            case opAddSavedG2:
                for (int i = 0; i < n; ++i)
                    x[i] += a[i] * gain2Smoothed;
                break;
            case opSubSavedG2:
                for (int i = 0; i < n; ++i)
                    x[i] -= gain2Smoothed * a[i];
                break;
            case opPowerA:
                if constexpr (Avx)
                    runPowerAmpWithFeedbackFilterAvx<FixedRun>(x, x);
                else
                    runPowerAmpWithFeedbackFilter<FixedRun>(x, x);
                break;
            case opPowerB:
                // known at compile time in the fixed chains
                if (filteredDriver(Topology >= 0 ? Topology : topology))
                {
                    if constexpr (Avx)
                        runPowerAmpWithRippleAvx<true, FixedRun>(x, x);
                    else
                        runPowerAmpWithRipple<true, FixedRun>(x, x);
                }
                else if constexpr (Avx)
                    runPowerAmpWithRippleAvx<false, FixedRun>(x, x);
                else
                    runPowerAmpWithRipple<false, FixedRun>(x, x);
                break;
            default: break;
        }
    };
    if constexpr (Topology >= 0)
    {
        // the samples between the steps in locals, which no store to the engine can change, so
        // they stay in registers; the power stage, called out of line, takes them in x
        constexpr int length = chainLength(Topology);
        float v[Fixed], saved[Fixed];
        std::memcpy(v, x, sizeof v);
        auto one = [&]<int I>() __attribute__((always_inline))
        {
            constexpr Step s = kChains[Topology].steps[I];
            if constexpr (s.op == opPowerA || s.op == opPowerB)
            {
                std::memcpy(x, v, sizeof v);
                run(s, x, a);
                if constexpr (I + 1 < length)
                    std::memcpy(v, x, sizeof v);
            }
            else
            {
                run(s, v, saved);
                if constexpr (I + 1 == length)
                    std::memcpy(x, v, sizeof v);
            }
        };
        auto steps = [&]<std::size_t... I>(std::index_sequence<I...>) __attribute__((always_inline))
        {
            (one.template operator()<(int) I>(), ...);
        };
        steps(std::make_index_sequence<(std::size_t) length> {});
    }
    else
    {
        for (const Step& s : chain.steps)
        {
            if (s.op == opEnd)
                break;
            run(s, x, a);
        }
    }
}
template <int Fixed, int Topology>
void CAmpSimProcessASRTAS::runChainPlain(CAmpSimProcessASRTAS& self, float* x, int count)
{
    self.runChainBody<Fixed, Topology, false>(x, count);
}

template <int Fixed, int Topology>
__attribute__((target("avx"))) void CAmpSimProcessASRTAS::runChainAvx(CAmpSimProcessASRTAS& self, float* x, int count)
{
    self.runChainBody<Fixed, Topology, true>(x, count);
}

// Fixed > 0 is n, known at compile time; Topology >= 0 is the topology, known likewise.
template <bool Avx>
__attribute__((always_inline)) inline void CAmpSimProcessASRTAS::processOversampled(float* x, int n)
{
    // The engine's usual block (one sample at 4x): its length and the topology's steps known
    // to the code, which then runs the steps one after the other without choosing each.
    // plain function pointers: a pointer to a member function takes a test and an adjustment
    // on every call
    using Run = void (*)(CAmpSimProcessASRTAS&, float*, int);
    constexpr auto table = []<std::size_t... T>(std::index_sequence<T...>)
    {
        if constexpr (Avx)
            return std::array<Run, 18> { &CAmpSimProcessASRTAS::runChainAvx<4, (int) T>... };
        else
            return std::array<Run, 18> { &CAmpSimProcessASRTAS::runChainPlain<4, (int) T>... };
    };
    static constexpr std::array<Run, 18> kFixed = table(std::make_index_sequence<18> {});
    if (topology < 0 || topology >= 18)
        return;
    if (n == 4)
        kFixed[(size_t) topology](*this, x, n);
    else if constexpr (Avx)
        runChainAvx<0, -1>(*this, x, n);
    else
        runChainPlain<0, -1>(*this, x, n);
}

template <bool Avx, int Topology, ResamplerTable Up, ResamplerTable Down>
__attribute__((always_inline)) inline void CAmpSimProcessASRTAS::processBlockBody(const float* in, float* out)
{
    constexpr bool fixed = Topology >= 0;
    auto body = [&](const int N) __attribute__((always_inline))
    {
        assert(N >= 1 && N <= kMaxBlockSize);
        updatePerBlock();
        float base[kMaxBlockSize];
        for (int i = 0; i < N; ++i)
        {
            // x where it is a number, else 0: x and a mask of its order with itself
            const __m128 v = _mm_set_ss(in[i]);
            base[i] = _mm_cvtss_f32(_mm_and_ps(v, _mm_cmpord_ss(v, v)));
        }
        if (! fixed && bypassed)
        {
            std::memmove(out, base, sizeof(float) * (size_t) N);
            return;
        }
        float* x = base;
        scaleBufferInPlace(x, N, inputGainSmoothed);
        inputShelf.process(x, x, N);
        sections[6].process(x, x, N);
        onePoles[0].processInPlace(x, N);
        multiplyBuffers(x, preSagGains, N, x);
        if (fixed ? Topology == 11 : topology == 11)
        {
            shapers[0].template process<Avx>(x, x, N);
            iirA.processOrder4(x, x, N);
            sections[7].process(x, x, N);
        }
        float* os = oversampledScratch;
        if (! fixed && os == nullptr)
        {
            std::memset(out, 0, sizeof(float) * (size_t) N);
            return;
        }
        float y[kMaxBlockSize];
        if constexpr (fixed)
        {
            resampling::runBuiltIn<Up, 1>(upsampler, x, os);
            runChainBody<4, (fixed ? Topology : 0), Avx, true>(os, 4);
            resampling::runBuiltIn<Down, 1>(downsampler, os, y);
        }
        else
        {
            resampling::resampleInline<ResamplerTable::c1f4Up, ResamplerTable::c0f4Up>(upsampler, x, os);
            processOversampled<Avx>(os, oversampledBlockSize);
            resampling::resampleInline<ResamplerTable::c1f4Down, ResamplerTable::c0f4Down>(downsampler, os, y);
        }
        float z[kMaxBlockSize];
        multiplyBuffers(y, postSagGains, N, z);
        for (int i = 0; i < N; ++i)
        {
            const float input = envelopeMode == 1 ? std::fabs(z[i]) : std::min(y[i] * y[i], 2.0f);
            const float e = envelopeFilter.step(input);
            const float u = (e - envelopeOffset) * sagInputScale;
            const float v = (e - envelopeOffset) * sagOutputScale;
            preSagGains[i] = sagInputTable.template lookup<Avx>(u);
            postSagGains[i] = sagOutputTable.template lookup<Avx>(v);
        }
        outputFilter.process(z, z, N);
        scaleBuffer(z, out, N, outputGainSmoothed);
    };
    if constexpr (fixed)
        body(1);
    else
        withSampleCount(blockSize, body);
}

void CAmpSimProcessASRTAS::processBlock(const float* in, float* out)
{
    if (dspHasAvx)
        processBlockAvx(in, out);
    else
        processBlockPlain(in, out);
}

void CAmpSimProcessASRTAS::processBlockPlain(const float* in, float* out)
{
    processBlockBody<false>(in, out);
}

__attribute__((target("avx"))) void CAmpSimProcessASRTAS::processBlockAvx(const float* in, float* out)
{
    processBlockBody<true>(in, out);
}

bool CAmpSimProcessASRTAS::fixedRunFits() const
{
    const bool tables =
        (upsampler.builtIn == ResamplerTable::c0f4Up && downsampler.builtIn == ResamplerTable::c0f4Down)
        || (upsampler.builtIn == ResamplerTable::c1f4Up && downsampler.builtIn == ResamplerTable::c1f4Down);
    return tables && blockSize == 1 && upsampler.blockSize == 1 && downsampler.blockSize == 1
           && oversampledBlockSize == 4 && powerAmpSteps == 8 && powerAmpDownsampler.builtIn == ResamplerTable::c2f2Down
           && powerAmpDownsampler.blockSize == 4 && ! bypassed && oversampledScratch != nullptr && topology >= 0
           && topology < 18;
}

template <int Topology, ResamplerTable Up, ResamplerTable Down>
void CAmpSimProcessASRTAS::runFixedPlain(CAmpSimProcessASRTAS& self, const float* in, float* out, int count)
{
    for (int k = 0; k < count; ++k)
        self.processBlockBody<false, Topology, Up, Down>(in + k, out + k);
}

template <int Topology, ResamplerTable Up, ResamplerTable Down>
__attribute__((target("avx"))) void CAmpSimProcessASRTAS::runFixedAvx(CAmpSimProcessASRTAS& self, const float* in,
                                                                      float* out, int count)
{
    for (int k = 0; k < count; ++k)
        self.processBlockBody<true, Topology, Up, Down>(in + k, out + k);
}

template <bool Avx>
__attribute__((always_inline)) inline void CAmpSimProcessASRTAS::processBlocksBody(const float* in, float* out,
                                                                                   int count)
{
    if (fixedRunFits())
    {
        // by rate class (44.1 kHz, 48 kHz) and topology
        using Run = void (*)(CAmpSimProcessASRTAS&, const float*, float*, int);
        constexpr auto table = []<ResamplerTable Up, ResamplerTable Down, std::size_t... T>(std::index_sequence<T...>)
        {
            if constexpr (Avx)
                return std::array<Run, 18> { &CAmpSimProcessASRTAS::runFixedAvx<(int) T, Up, Down>... };
            else
                return std::array<Run, 18> { &CAmpSimProcessASRTAS::runFixedPlain<(int) T, Up, Down>... };
        };
        static constexpr std::array<Run, 18> kRuns[2] = {
            table.template operator()<ResamplerTable::c0f4Up, ResamplerTable::c0f4Down>(
                std::make_index_sequence<18> {}),
            table.template operator()<ResamplerTable::c1f4Up, ResamplerTable::c1f4Down>(std::make_index_sequence<18> {})
        };
        kRuns[upsampler.builtIn == ResamplerTable::c1f4Up ? 1 : 0][(size_t) topology](*this, in, out, count);
        return;
    }
    for (int k = 0; k < count; ++k)
        processBlockBody<Avx>(in + k * blockSize, out + k * blockSize);
}

void CAmpSimProcessASRTAS::processBlocksPlain(const float* in, float* out, int count)
{
    processBlocksBody<false>(in, out, count);
}

__attribute__((target("avx"))) void CAmpSimProcessASRTAS::processBlocksAvx(const float* in, float* out, int count)
{
    processBlocksBody<true>(in, out, count);
}

}   // namespace ampsim
