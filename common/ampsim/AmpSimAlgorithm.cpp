/*
 * Sets up the amp-simulation engine and keeps its coefficients in step with the controls; the
 * sample processing itself is not here. The constructor gives the tables defined contents, prepare
 * derives rates and smoothing factors, and configureModel fills filters, curves and gains from the
 * record of the current model. setParameter then recomputes what one changed control affects,
 * reading the new value from the members. It does nothing before prepare, so the order is prepare,
 * then the model, then single controls. reset clears the signal memory, while snapSmoothers ends
 * the glides.
 */
#include "common/ampsim/AmpSimEngine.h"

#include "common/ampsim/AmpSimStageSetup.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace ampsim
{
namespace
{
double lin(double db)
{
    return dbToGain(db);
}

// Leaves a section whose smoothing is off untouched, so callers need not know which mode a section
// is in.
template <int N>
void snapIfSmoothing(AmpSimIirSection<N>& s)
{
    if (s.smoothingOn)
        s.snapToTargets();
}
}   // namespace

CAmpSimAlgorithmProcess::CAmpSimAlgorithmProcess()
{
    buildTaperTables();
    // A common starting taper; configureModel replaces all five with those of the model's record.
    gain1Taper = gain2Taper = masterTaper = gainShelfGainTaper = gainShelfHzTaper = &taper(6);
    // A flat shape. setParameter recognises it by its address, not by its contents, and then sets
    // the tremolo depth to 0.
    float* unity = unityTable();
    for (int i = 0; i < kTremoloPoints; ++i)
        unity[i] = 1.0f;
    for (int i = 0; i < 512; ++i)
    {
        // Starting at i + 1 avoids 0 / 0 at x = 0. The points run from 1/32 to 16, where tanh(x) /
        // x is about 0.0625 and its reciprocal about 16.
        const double x = (i + 1) / 32.0;
        tanhOverXTable[i] = (float) (std::tanh(x) / x);
        xOverTanhTable[i] = 1.0f / tanhOverXTable[i];
    }
    sagInputTable.configure(xOverTanhTable, 512, 0.0f, 16.0f);
    sagOutputTable.configure(tanhOverXTable, 512, 0.0f, 16.0f);
    tremoloLfo.setShape(tremoloShapeA());
    // Until a model is configured, all curves share one block as one-point tables. The last loop
    // zeroes that block, so the tables have defined contents from the start.
    for (auto& s : stageCurves)
        s = curveStorage;
    for (auto& s : shapers)
        s.configure(curveStorage, 1, 0.0f, 1.0f);
    for (auto& f : feedbackShapers)
        f.table.configure(curveStorage, 1, 0.0f, 1.0f);
    driverTable.configure(curveStorage, 1, 0.0f, 1.0f);
    powerTubeTable.configure(curveStorage, 1, 0.0f, 1.0f);
    for (float& c : curveStorage)
        c = 0.0f;
}

void CAmpSimAlgorithmProcess::prepare(int rate, int block)
{
    assert(block >= 1 && block <= kMaxBlockSize);
    // Where assertions are compiled out, the clamp still bounds the block, and a block of 0
    // becomes 1. Both values are divisors further down, so neither may be 0.
    block = std::clamp(block, 1, kMaxBlockSize);
    rate = std::max(rate, 1);
    sampleRate = rate;
    blockSize = block;
    const double fs = rate;
    // The part of a glide still left after one block when 10 percent is to be left after T
    // seconds. At 48000 Hz with a block of 48, k(0.08) is 0.1 to the power 0.0125, about 0.972, so
    // smoothing80ms is about 0.028. Including the block size keeps the glide time the same for any
    // block.
    auto k = [&](double T) { return std::pow(0.1, block / (T * fs)); };
    smoothing80ms = 1.0 - k(0.08);
    smoothing150ms = 1.0 - k(0.15);
    toneStackSmoothing = smoothing80ms / 2.0;

    int factor = 4;
    upsampler.configure(rate, block, factor);
    int down = -factor;
    downsampler.configure(rate, block, down);
    oversampling = factor;
    oversampledBlockSize = upsampler.getOutputBlockSize();
    // The stages run at four times the input rate and the power amplifier at twice that. At 48000
    // Hz os is 192000 and pa is 384000, which makes the 8 powerAmpSteps per input sample.
    const double os = (double) factor * fs;
    powerAmpSteps = 2 * factor;
    int paFactor = -2;
    powerAmpDownsampler.configure((int) (os / 2.0), oversampledBlockSize, paFactor);
    powerAmpBlockSize = 2 * oversampledBlockSize;
    const double pa = 2.0 * os;

    // Each filter is given the rate at which it runs: fs, os or pa. The designs in configureModel
    // rely on these rates, so they must be set first; the loops below leave out the indices that
    // have another rate.
    inputShelf.setSampleRate(fs);
    onePoles[0].setSampleRate(fs);
    sections[6].setSampleRate(fs);
    for (auto& f : biasShiftFilters)
        f.setSampleRate(fs);
    sagFilter.setSampleRate(fs);
    envelopeFilter.setSampleRate(fs);
    outputFilter.setSampleRate(fs);
    tremoloSmoother.setSampleRate(fs);
    powerInputFilter.setSampleRate(pa);
    for (int i = 1; i <= 9; ++i)
        powerSections[i].setSampleRate(pa);
    powerSections[0].setSampleRate(os);
    for (auto& f : feedbackShapers)
        f.head.setSampleRate(os);
    for (int i = 1; i < 12; ++i)
        onePoles[i].setSampleRate(os);
    for (int i = 0; i < 20; ++i)
        if (i != 6)
            sections[i].setSampleRate(os);
    for (auto& b : biquads)
        b.setSampleRate(os);
    for (auto& s : fixedEqShelves)
        s.setSampleRate(os);
    biasShiftFilter.setSampleRate(os);
    toneStack.setSampleRate(os);
    drive.setSampleRate(os);

    const float w = (float) (753.98223686155029 / fs);
    rippleCoefficient = 2.0f * std::sin(w / 2.0f);

    tremoloLfo.blocksPerSecond = (double) (rate / block);
    // The same formula as for apTremoloRate with a rate of 1, so the rate control has to be
    // applied again after prepare.
    tremoloLfo.phaseIncrement = 1.0 / tremoloLfo.blocksPerSecond;
    tremoloLfo.setShape(tremoloShapeA());

    feedbackIir.setSmoothing(smoothing150ms);
    driverIir.setSmoothing(smoothing150ms);
    iirA.setSmoothing(smoothing150ms);
    iirB.setSmoothing(smoothing150ms);
    drive.setSmoothing(smoothing150ms);
    iirD.setSmoothing(smoothing150ms);
    // A fifth of the step per block makes this glide about five times as long as the others.
    iirC.setSmoothing(0.2 * smoothing150ms);
    const float f80 = (float) smoothing80ms;
    sections[18].setSmoothing(f80);
    sections[19].setSmoothing(f80);
    biquads[0].setSmoothing(f80);
    biquads[1].setSmoothing(f80);
    biquads[3].setSmoothing(f80);
    powerInputFilter.setSmoothing(f80);
    onePoles[0].setSmoothing(f80);
    feedbackShapers[1].head.setSmoothing(f80);
    for (GainSmoother* g :
         { &gain1Smoother, &gain2Smoother, &inputGainSmoother, &outputGainSmoother, &tremoloDepthSmoother })
        g->setFactor(f80);
    prepared = true;
}

// configureModel passes 1.0 as the gain, while a change of treble, mid or bass passes the current
// gain1. toneStackKind must already be that of the current model.
void CAmpSimAlgorithmProcess::computeToneStack(double gainControl)
{
    toneStack.computeCoefficients(treble, mid, bass, presence, gainControl, toneStackKind);
}

// Rebuilds everything that depends on the model's record. Without restart, the control updates,
// the snapping and the clearing of state at the end are left out, so the sound in the filters
// carries on.
void CAmpSimAlgorithmProcess::configureModel(bool restart)
{
    modelIndex = clampModelIndex(modelIndex);
    const AmpSimModelDef& r = record();
    const double fs = sampleRate;
    topology = r.topology;
    inputShelf.design(firstOrderLowShelf, r.inputShelfHz, lin(r.inputShelfDb), 1.0, false, true, 0);

    gain1Scale = lin(r.gain1Db);
    gain1Taper = r.gain1Taper;
    gain2Scale = lin(r.gain2Db);
    gain2Taper = r.gain2Taper;
    masterScale = lin(r.gain3Db);
    masterTaper = r.gain3Taper;
    gainShelfHzTaper = r.gainShelfHzTaper;
    gainShelfGainTaper = r.gainShelfGainTaper;
    gainShelfLevel = lin(r.gainShelfLevelDb);

    stageSignedGains(stageGains, r.stageGainDb);
    // Must come before the feedback shaper heads are designed, as they read the scaled gains.
    stageGains[0] *= 0.7f;

    // sampled curves one after another: driver, power tube, then the six stages, each with
    // room for the copy of its last point that lookupPadded reads
    float* cursor = curveStorage;
    float* const end = curveStorage + kCurveStorageSize;
    // Reserves n + 1 floats and returns their start. With 100 driver points and 50 tube points,
    // the driver starts at 0, the tube at 101 and the first stage at 152. An empty curve takes no
    // room and shares its start with the next one.
    auto take = [&](int n) {
        float* p = cursor;
        if (n > 0 && cursor + n + 1 <= end)
            cursor += n + 1;
        return p;
    };
    driverCurve = take(r.powerStages[0].pointCount);
    powerTubeCurve = take(r.powerStages[1].pointCount);
    for (int i = 0; i < 6; ++i)
        stageCurves[i] = take(r.stages[i].pointCount);
    buildStageShaperTables(feedbackShapers, shapers, stageCurves, r.stageBias, r);
    designFeedbackShaperHeads(feedbackShapers, r, stageGains);
    designStageLowpasses(onePoles, r.stageLowpassKhz);

    // The 4.0 repeats the oversampling factor set in prepare, so the two must change together.
    sections[7].setSampleRate(modelIndex == 43 ? fs : 4.0 * fs);
    const double one = 1.0, two = 2.0, zeroDb = 0.0;
    // Three runs of six, one section per stage in each: 0 to 5 for coupling, 6 to 11 for shelves
    // and 12 to 17 for the selectable filters.
    designStageSections(sections, nullptr, &one, r.stageCouplingHz, nullptr, &zeroDb);
    designStageSections(sections + 6, nullptr, &two, r.stageShelfHz, r.stageShelfDb, nullptr);
    designStageSections(sections + 12, r.stageFilterKind, nullptr, r.stageFilterHz, r.stageFilterDb, nullptr);
    if (modelIndex == 43)
    {
        // For this model some stage gains are folded into the filters. Only the numerator is
        // scaled, so the level changes and the corner does not. Section i takes gain i + 1, so
        // section 1 takes stageGains[2]. The targets must be freshly designed, or the gain would
        // be applied twice.
        onePoles[0].setCoefficients(onePoles[0].targetA1, onePoles[0].targetB0 * stageGains[0]);
        for (int i = 1; i <= 4; ++i)
        {
            AmpSimFirstOrderSection& s = sections[i];
            s.setCoefficients(s.targetA1, s.targetB0 * stageGains[i + 1], s.targetB1 * stageGains[i + 1], false, 0);
        }
    }
    if (modelIndex == 41)
        biquads[4].design(2215.0, -10.4, 0.5, biquadHighShelf, 1.0, 0.0, false, 0, 0);
    else if (modelIndex == 42)
        biquads[4].design(90.0, -12.0, 0.9, biquadLowShelf, 1.0, 0.0, false, 0, 0);

    biasShiftGain = (float) r.biasShiftPolarity;
    biasShiftLimit = (float) r.biasShiftClamp;
    biasShiftFilter.design(onePoleLowPass, r.biasShiftHz, r.biasShiftDepth, true, 0);

    toneStackKind = r.toneStackKind;
    computeToneStack(1.0);
    if (modelIndex >= 46 && modelIndex <= 49)
        configureOutputStage();
    // Models 15 and 38 are tested first, so they take the fixed equaliser whatever their topology.
    if (modelIndex == 15 || modelIndex == 38)
        configureFixedEq();
    else if (topology == 10)
    {
        updateLowBand();
        updateMidBand();
    }

    powerCurveOffset = (float) r.powerCurveBias;
    powerEnvelopeGain = (float) r.powerEnvelopeGain;
    sagDriveScale = (float) r.outputShiftScale;
    sagLimit = (float) r.outputShiftClamp;
    sagFilter.design(onePoleLowPass, r.powerEnvelopeHz, powerEnvelopeGain, true, 0);
    powerGain = (float) lin(r.powerGainDb);
    biasLevel = (float) r.powerBias;
    // Dividing by powerGain keeps the product of the two gains at the record's feedback amount:
    // with an amount of 0.5 and a power gain of 10 this is 0.05. powerGain must therefore be set
    // first.
    feedbackGain = (float) (r.feedbackAmount / powerGain);
    gridClampLimit = (float) r.crossShiftLimit;
    crossShiftGains[0] = (float) r.crossShiftPosA;
    crossShiftGains[1] = (float) r.crossShiftNegB;
    crossShiftGains[2] = (float) r.crossShiftNegA;
    crossShiftGains[3] = (float) r.crossShiftPosB;
    for (auto& f : biasShiftFilters)
        f.design(onePoleLowPass, r.powerSmoothHz, 1.0, true, 0);

    const double offset = powerCurveOffset, noBias = 0.0;
    // The driver table is built with the model's curve offset, the power tube table with none.
    buildShaperTable(driverTable, driverCurve, offset, r.powerStages[0]);
    buildShaperTable(powerTubeTable, powerTubeCurve, noBias, r.powerStages[1]);

    powerShelfFrequency = r.powerShelfHz;
    powerShelfGain = lin(r.powerShelfDb);
    powerSections[3].design(firstOrderHighShelf, powerShelfFrequency, powerShelfGain, powerGain, false, true, 6);
    // The corner decides the kind of shelf: 10000 Hz and above gives a high shelf, anything lower
    // a low shelf.
    powerSections[5].design(r.feedbackShelf2Hz >= 10000.0 ? firstOrderHighShelf : firstOrderLowShelf,
                            r.feedbackShelf2Hz, lin(r.feedbackShelf2Db), 1.0, false, true, 0);
    powerSections[0].design(firstOrderHighPass, r.powerCouplingHz, 1.0, 1.0, false, true, 0);
    powerInputFilter.design(onePoleLowPass, 1000.0 * r.powerDriveLowpassKhz, powerDriveGain, true, 4);
    powerSections[1].design(firstOrderHighPass, r.feedbackHighpassHz, 1.0, 1.0, false, true, 0);
    powerSections[2].design(firstOrderHighPass, 55.0, 1.0, powerGain, false, true, 0);
    powerSections[6].design(firstOrderHighPass, r.outputHighpassHz, 1.0, 0.5, false, false, 0);
    powerSections[9].design(firstOrderHighShelf, r.feedbackShelfHz, lin(r.feedbackShelfDb), 1.0, false, true, 2);

    rippleDepth = (float) lin(r.rippleDepthDb);
    sagInputScale = (float) lin(r.sagGainADb);
    sagOutputScale = (float) lin(r.sagGainBDb);
    envelopeFilter.design(onePoleLowPass, r.sagEnvelopeHz, 1.0, true, 0);
    envelopeOffset = (float) r.sagThreshold;
    envelopeMode = r.sagDetector;

    const EqBandDef& eq = r.eqBands[0];
    outputFilter.design(eq.freqHz, eq.gainDb, eq.q, eq.kind, lin(eq.levelDb), 0.0, true, 2, 1);

    tremoloLfo.setShape(r.tremoloShape);
    tremoloSmoother.design(onePoleLowPass, r.tremoloSmoothHz, 1.0, true, 0);

    if (restart)
    {
        // The updates come first so that snapSmoothers picks up the new model's targets; otherwise
        // the restart would glide from the old values. Code 5 follows once the state is clear.
        for (int code : { 12, 7, 3, 2, 15, 4 })
            setParameter(code);
        snapSmoothers();
        reset();
        setParameter(5);
    }
}

// The caller stores the new value in its member first; the code only says which one changed. Codes
// outside 0 to 18 are ignored.
void CAmpSimAlgorithmProcess::setParameter(int code)
{
    // Coefficients need the rates of prepare.
    if (! prepared || code < 0 || code > 18)
        return;
    const bool switched = modelIndex >= 46 && modelIndex <= 49;
    switch (code)
    {
        case apInputGain: setParameter(apOutputLevel); break;
        case apModel: configureModel(true); break;
        case apPresence: updatePresence(); break;
        case apMaster: updateMaster(); break;
        case apTremoloRate:
            tremoloLfo.phaseIncrement = (double) (float) tremoloRate / tremoloLfo.blocksPerSecond;
            break;
        case apOutputLevel: updateOutputGain(); break;
        case apGain1:
            updateGain1();
            updateGain2();
            break;
        case apGain2:
            updateGain2();
            updateGain1();
            break;
        case apTreble:
        case apMid:
        case apBass:
            if (switched)
                selectSwitchedToneStack();
            else
                computeToneStack(gain1);
            if (code == apMid && topology == 10)
                updateMidBand();
            // Half the 80 ms factor, so the tone stack glides about twice as long. It is handed
            // over here and not in prepare.
            if (code == apBass)
                toneStack.setSmoothing(toneStackSmoothing);
            break;
        case apMidFrequency:
            if (modelIndex == 13)
                updateMidBand();
            break;
        case apBrightSwitch:
            // Comes before the gain update, which recomputes both gains with the new switch
            // position.
            updateBright();
            setParameter(apGain1);
            break;
        case apBottomSwitch:
            // The switch acts on the drive filter in models 46 and 47 and on the tone stack in 48
            // and 49; other models ignore it.
            if (modelIndex == 46 || modelIndex == 47)
                drive.design(gain1, modelIndex == 46 ? 0 : 4, brightSwitch, bottomSwitch);
            else if (modelIndex == 48 || modelIndex == 49)
                selectSwitchedToneStack();
            break;
        case apMidBoostSwitch:
            if (switched)
                selectSwitchedToneStack();
            break;
        case apTremoloDepth:
            if (tremoloOn)
                tremoloDepth = record().tremoloShape == unityTable() ? 0.0f : (float) tremoloDepthSetting;
            break;
        case apTremoloOn:
            if (tremoloOn)
                setParameter(apTremoloDepth);
            else
            {
                // The stored setting is cleared too, so switching on again gives depth 0 unless
                // the setting has been written since.
                tremoloDepthSetting = 0.0;
                tremoloDepth = 0.0f;
            }
            break;
        case apResonance:
            if (modelIndex >= 41 && modelIndex <= 43)
                updateFeedbackFilterA();
            else if (switched)
                updateFeedbackFilterB();
            break;
        default: break;
    }
}

// Clears filter memories, phases and resampler histories but keeps the coefficients. The gain
// smoothers are not touched; snapSmoothers sets those.
void CAmpSimAlgorithmProcess::reset()
{
    inputShelf.clearState();
    biasShiftFilter.clearState();
    for (auto& f : feedbackShapers)
    {
        f.head.clearState();
        f.lastOutput = 0.0f;
    }
    for (auto& p : onePoles)
        p.clearState();
    for (auto& s : sections)
        s.clearState();
    toneStack.section4.clearState();
    toneStack.section5.clearState();
    snapIfSmoothing(toneStack.section4);
    snapIfSmoothing(toneStack.section5);
    drive.section.clearState();
    iirA.clearState();
    iirB.clearState();
    iirC.clearState();
    feedbackIir.clearState();
    driverIir.clearState();
    iirD.clearState();
    iirE.clearState();
    for (auto& b : biquads)
        b.clearState();
    for (auto& s : fixedEqShelves)
        s.clearState();
    powerInputFilter.clearState();
    for (auto& s : powerSections)
        s.clearState();
    for (auto& f : biasShiftFilters)
        f.clearState();
    sagFilter.clearState();
    envelopeFilter.clearState();
    // The ripple pair starts at 1 and 0, since a linear recurrence started from two zeros would
    // stay at zero.
    rippleState[0] = 1.0f;
    rippleState[1] = 0.0f;
    outputFilter.clearState();
    tremoloLfo.phase = 0.0;
    tremoloSmoother.clearState();
    tremoloRamp = 0.0f;
    upsampler.reset();
    downsampler.reset();
    powerAmpDownsampler.reset();
}

// Ends each glide at its target, so the gain levels must be up to date before the call. A filter
// that is newly given smoothing in prepare needs a line here as well, or it would still glide
// after a model restart.
void CAmpSimAlgorithmProcess::snapSmoothers()
{
    sections[18].snapToTargets();
    sections[19].snapToTargets();
    snapIfSmoothing(iirA);
    snapIfSmoothing(iirB);
    snapIfSmoothing(iirC);
    snapIfSmoothing(feedbackIir);
    snapIfSmoothing(driverIir);
    snapIfSmoothing(iirD);
    snapIfSmoothing(iirE);
    snapIfSmoothing(drive.section);
    biquads[0].commitTargets();
    biquads[1].commitTargets();
    biquads[3].commitTargets();
    onePoles[0].commitTargets();
    feedbackShapers[1].head.commitTargets();
    powerInputFilter.commitTargets();
    snapIfSmoothing(toneStack.section4);
    snapIfSmoothing(toneStack.section5);
    gain1Smoother.set(gain1Level);
    gain2Smoother.set(gain2Level);
    inputGainSmoother.set(inputGain);
    outputGainSmoother.set(outputGain);
    tremoloDepthSmoother.set(tremoloDepth);
}
}   // namespace ampsim
