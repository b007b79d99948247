/*
 * Declares the steps that fill six-stage arrays of gains, filters and shaper tables from a model's
 * settings, each callable by itself.
 */
#pragma once

#include "common/ampsim/AmpSimBlocks.h"
#include "common/ampsim/AmpSimModelDefs.h"

// Turning a model record's six preamp stages into stage tables and filters.
namespace ampsim
{
void stageSignedGains(float out[6], const double stageGainDb[6]);
float signedDbGain(double db);
// A null kinds or gainsDb makes all six stages share *kindValue or *gainValue; frequencies is
// always per stage.
void designStageSections(AmpSimFirstOrderSection sections[6], const double* kinds, const double* kindValue,
                         const double* frequencies, const double* gainsDb, const double* gainValue);
void designStageLowpasses(AmpSimOnePole onePoles[6], const double stageLowpassKhz[6]);
void designFeedbackShaperHeads(AmpSimFeedbackShaper shapers[6], const AmpSimModelDef& model, const float stageGains[6]);
// points needs room for stage.pointCount + 1 floats; a count of zero or less leaves table and
// points untouched.
void buildShaperTable(AmpSimLookupTable& table, float* points, const double& bias, const ShaperStageDef& stage);
void buildStageShaperTables(AmpSimFeedbackShaper feedbackShapers[6], AmpSimLookupTable shapers[6],
                            float* stageCurves[6], const double stageBias[6], const AmpSimModelDef& model);
}   // namespace ampsim
