/*
 * Designs and resets the three-loop stage whose per-sample path is in the header. build() has to
 * run first, because setDrive() divides by the loop gain and reads the table TA that build() sets.
 * setDrive() then replaces the 1 Hz corners build() gives low-passes A and B. clear() drops the
 * signal history and keeps the coefficients.
 */
#include "common/vork/drive/VORK_DriveStages.h"

template <typename T>
void VORK_ThreeLoopStage<T>::build(T fs, T fos, std::int32_t curveA, std::int32_t curveBC, T loopGain,
                                   bool resolveLoopC)
{
    vorkOnePole(biasFeedback, T(6), fos, T(3.981072));
    highPass2Hz.design(fos, 2.0);
    vorkOnePole(outputLowPass, T(35), fos, T(-0.4466836));
    highPass10Hz.design(fos, 10.0);
    highPass28Hz.design(fos, 28.0);
    vorkOnePole(lowPassA, T(1), fos, T(1));
    vorkOnePole(lowPassB, T(1), fos, T(1));
    vorkOnePole(lowPass1400, T(1400), fos, T(1));
    const T Q = -lowPass1400.a1;
    gC = T(-14.125375) * (T(1) - Q);
    loopCFeedback = -Q / gC;
    loopBGain = loopGain;
    vorkBuildShaper(TA, fs, curveA, T(0), T(1), T(1));
    vorkBuildShaper(TB, fs, curveBC, T(0.02), -loopGain / T(0.16), T(0.16));
    vorkBuildShaper(TC, fs, curveBC, T(0.1), gC / T(0.16), T(0.16));
    resolvedLoopC = resolveLoopC;
    jumpGain = (T(1) - T(0.5) * highPass2Hz.c) * (T(1) - T(0.5) * highPass28Hz.c);
}

template <typename T>
void VORK_ThreeLoopStage<T>::setDrive(T G, T cornerA, T cornerB, T biasValue, T fos) noexcept
{
    stageGain = G;
    vorkOnePole(lowPassA, cornerA, fos, T(1));
    vorkOnePole(lowPassB, cornerB, fos, T(1));
    loopAFeedback = lowPassA.a1;
    loopBInput = lowPassB.b0;
    // Loop B's table has loopBGain in its input gain, so this division cancels it: the feedback
    // reaching the curve does not grow with the loop gain.
    loopBFeedback = lowPassB.a1 / loopBGain;
    bias = biasValue;
    // processBlock() subtracts this reading, so loop A at rest gives zero for silence whatever the
    // bias.
    TAatBias = lookupInterpolated(bias, TA);
}

template <typename T>
void VORK_ThreeLoopStage<T>::clear() noexcept
{
    for (auto* s : { &highPass2Hz, &highPass10Hz, &highPass28Hz })
        s->clear();
    for (auto* s : { &biasFeedback, &outputLowPass, &lowPassA, &lowPassB, &lowPass1400 })
        s->s = T(0);
    s1 = s2 = s3 = s4 = T(0);
    jumpResidual = T(0);
    for (auto& w : windows)
        w.open = false;
    for (auto* t : { &TA, &TB, &TC })
        t->clear();
    biasStage.clear();
}

template struct VORK_ThreeLoopStage<float>;
template struct VORK_ThreeLoopStage<double>;
