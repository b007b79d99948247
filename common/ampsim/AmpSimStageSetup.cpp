/*
 * Turns the six stages' decibel, kilohertz and curve settings into gains, filter designs and
 * lookup tables. The functions hold no state and write only through their arguments, so the caller
 * owns all the storage, including the curve points.
 */
#include "common/ampsim/AmpSimStageSetup.h"

#include <cmath>

namespace ampsim
{
// The sign of x becomes the polarity and its size the decibels, so the magnitude is never below 1:
// 20 gives 10, -20 gives -10 (not 0.1), and 0 gives 1.
float signedDbGain(double x)
{
    if (std::isnan(x))
        return -0.0f;
    const double s = x >= 0.0 ? 1.0 : -1.0;
    return (float) (s * std::pow(10.0, std::fabs(x) * 0.05));
}

void stageSignedGains(float out[6], const double stageGainDb[6])
{
    for (int i = 0; i < 6; ++i)
        out[i] = signedDbGain(stageGainDb[i]);
}

void designStageSections(AmpSimFirstOrderSection sections[6], const double* kinds, const double* kindValue,
                         const double* frequencies, const double* gainsDb, const double* gainValue)
{
    for (int i = 0; i < 6; ++i)
    {
        // The single value is read only when its array is null, so one of the two must be valid.
        const double kindD = kinds != nullptr ? kinds[i] : *kindValue;
        const double db = gainsDb != nullptr ? gainsDb[i] : *gainValue;
        sections[i].design((int) kindD, frequencies[i], dbToGain(db), 1.0, false, true, 0);
    }
}

void designStageLowpasses(AmpSimOnePole onePoles[6], const double stageLowpassKhz[6])
{
    for (int i = 0; i < 6; ++i)
        onePoles[i].design(onePoleLowPass, stageLowpassKhz[i] * 1000.0, 1.0, true, 0);
}

void designFeedbackShaperHeads(AmpSimFeedbackShaper shapers[6], const AmpSimModelDef& model, const float stageGains[6])
{
    for (int i = 0; i < 6; ++i)
        shapers[i].head.design(onePoleLowPass, model.stageLowpassKhz[i] * 1000.0, stageGains[i], false, 0);
}

void buildShaperTable(AmpSimLookupTable& table, float* points, const double& bias, const ShaperStageDef& stage)
{
    const float* src = stage.curve->table();
    const int n = stage.pointCount;
    if (n <= 0)
        return;
    // Takes every step-th curve value, from the first on.
    const int step = kCurvePoints / n;
    int copied = 0;
    for (int k = 0; k * step < kCurvePoints && k < n; ++k)
    {
        points[k] = src[k * step];
        copied = k + 1;
    }
    // Shifting the range by the bias makes input 0 read the curve at the bias: range -1 to 1 with
    // bias 0.25 becomes -1.25 to 0.75.
    const float lo = (float) (stage.inputMin - bias), hi = (float) (stage.inputMax - bias);
    table.configure(points, copied, lo, hi);
    // The lookup needs the table configured first; subtracting its result then makes input 0 give
    // about 0.
    const float z = table.lookup(0.0f);
    for (int k = 0; k < copied; ++k)
        points[k] = src[k * step] - z;
    points[copied] = points[copied - 1];   // read at weight 0 by lookupPadded
    table.configure(points, copied, lo, hi);
}

void buildStageShaperTables(AmpSimFeedbackShaper feedbackShapers[6], AmpSimLookupTable shapers[6],
                            float* stageCurves[6], const double stageBias[6], const AmpSimModelDef& model)
{
    for (int i = 0; i < 6; ++i)
    {
        const ShaperStageDef& st = model.stages[i];
        if (st.pointCount == 0)
            continue;
        buildShaperTable(shapers[i], stageCurves[i], stageBias[i], st);
        const AmpSimLookupTable& t = shapers[i];
        // Takes its points and range from shapers[i], so that table must be built first.
        feedbackShapers[i].table.configure(t.table, t.maxIndexInt + 1, t.lo, t.hi);
    }
}
}   // namespace ampsim
