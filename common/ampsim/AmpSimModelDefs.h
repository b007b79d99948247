#pragma once

#include "common/ampsim/AmpSimCurves.h"
#include "common/ampsim/AmpSimTapers.h"

#include <cstdint>

// The amp-model table: one constant record per amplifier the engine can play.
namespace ampsim
{
struct ShaperStageDef
{
    int32_t pointCount;
    const WaveShaperTableFnStored* curve;
    double inputMin, inputMax;
};

struct EqBandDef
{
    int32_t kind;
    double freqHz, gainDb, levelDb, q;
};

struct AmpSimModelDef
{
    int32_t topology;
    double inputShelfHz, inputShelfDb;
    double gain1Db;
    const TaperTable* gain1Taper;
    double gain2Db;
    const TaperTable* gain2Taper;
    double gain3Db;
    const TaperTable* gain3Taper;
    int32_t toneStackKind;
    double brightShelfHz, brightShelfDb, brightLevelDb;
    const TaperTable* gainShelfHzTaper;
    const TaperTable* gainShelfGainTaper;
    double gainShelfLevelDb;
    ShaperStageDef stages[6];
    double stageGainDb[6];
    double stageBias[6];
    double biasShiftDepth, biasShiftPolarity, biasShiftClamp, biasShiftHz;
    double stageLowpassKhz[6];
    double stageCouplingHz[6];
    double stageShelfHz[6];
    double stageShelfDb[6];
    double stageFilterHz[6];
    double stageFilterDb[6];
    double stageFilterKind[6];
    double feedbackAmount, powerDriveDb, powerCurveBias, powerEnvelopeGain, outputShiftScale, outputShiftClamp;
    double powerGainDb, powerBias, crossShiftLimit, crossShiftPosA, crossShiftNegA, crossShiftNegB, crossShiftPosB;
    ShaperStageDef powerStages[2];
    double powerCouplingHz, powerDriveLowpassKhz, feedbackHighpassHz, powerEnvelopeHz, powerSmoothHz;
    double powerShelfHz, powerShelfDb, outputHighpassHz, feedbackShelfHz, feedbackShelfDb;
    double presenceHz, presenceDb, feedbackShelf2Hz, feedbackShelf2Db;
    double sagEnvelopeHz, sagGainADb, sagGainBDb, sagThreshold;
    int32_t sagDetector;
    double rippleDepthDb, outputLevelDb;
    EqBandDef eqBands[2];
    const float* tremoloShape;
    double tremoloSmoothHz;
};

constexpr int kAmpSimModelCount = 57;
constexpr int kAmpSimModelsInUse = 50;

// Row index of the table; an index outside 0..56 is clamped to 0..49.
const AmpSimModelDef& ampSimModelDef(int index);
// Level make-up of a row whose stage gains are fixed and so cannot carry it (dB, 0 for
// most rows): into the power section, whose limit bounds it, and after the power stage.
struct AmpSimMakeup
{
    double driveDb, outputDb;
};
const AmpSimMakeup& ampSimModelMakeup(int index);
// Whether the row's presence control is its power section's cut shelf, whose taper lays the
// treble down as the control turns up (the 66ACHiBoost's and the MS30's).
bool presenceIsTrebleCut(int index);
int clampModelIndex(int index);
}   // namespace ampsim
