/*
 * Recomputes the levels and filter designs of the current amp model after a control or switch has
 * moved, mostly with one method per control. modelIndex decides which filters a control reaches,
 * because slots such as sections[18], feedbackIir and the first biquads serve different controls
 * in different models. Methods share results through members like masterLevel, powerShelfGain and
 * masterLevelFactor, so the order of calls matters and some methods run others: presence repeats
 * the gain 1 update for model 13, and master finishes with the output gain. Higher-order filters
 * are written as coefficient arrays and passed to publishPrototype with the rate they are designed
 * for.
 */
#include "common/ampsim/AmpSimEngine.h"

#include "common/ampsim/AmpSimStageSetup.h"

#include <algorithm>
#include <cmath>

namespace ampsim
{
namespace
{
double lin(double db)
{
    return dbToGain(db);
}
double tp(const TaperTable* t, double x)
{
    return taperLookup(*t, x);
}
// Looks the taper up by its number, 1..129; the overload above takes a table already chosen.
double tp(int n, double x)
{
    return taperLookup(taper(n), x);
}

bool oneOf(int m, std::initializer_list<int> list)
{
    return std::find(list.begin(), list.end(), m) != list.end();
}
}   // namespace

// Models 22 and 23 deliberately do nothing here, since updateGain2 designs sections[18] for them.
// Models 46 to 49 have no bright shelf and redesign the drive instead, with 48 and 49 ignoring
// both switches.
void CAmpSimAlgorithmProcess::updateBright()
{
    const AmpSimModelDef& r = record();
    const double l = brightSwitch ? 1.0 : 0.0;
    const int m = modelIndex;
    if (m == 41 || m == 42)
    {
        // The switch works in reverse for these two models: off gives the full shelf, on gives 0
        // dB, a gain of 1.
        brightAmount = 1.0 - l;
        brightGain = lin(brightAmount * r.brightShelfDb);
        brightLevel = 1.0;
        sections[18].design(firstOrderHighShelf, r.brightShelfHz, brightGain, 1.0, false, true, 1);
    }
    else if (m == 46 || m == 47)
        drive.design(gain1, m == 46 ? 0 : 4, brightSwitch, bottomSwitch);
    else if (m == 48 || m == 49)
        drive.design(gain1, 8, false, false);
    else if (m == 22 || m == 23)
    {
    }
    else
    {
        // With the switch off both dB values are multiplied by 0, so gain and level become 1.
        brightAmount = l;
        brightGain = lin(l * r.brightShelfDb);
        brightLevel = lin(l * r.brightLevelDb);
        sections[18].design(firstOrderLowShelf, r.brightShelfHz, brightGain, brightLevel, false, true, 1);
        // These models also switch a stage shelf, which goes to gain 1 when the switch is off.
        if (m == 15 || m == 38)
            sections[6].design(firstOrderLowShelf, r.stageShelfHz[0], brightSwitch ? lin(r.stageShelfDb[0]) : 1.0, 1.0,
                               false, true, 0);
    }
}

void CAmpSimAlgorithmProcess::updateGain1()
{
    const int m = modelIndex;
    float x = (float) gain1;
    // Model 13 drives the gain shelf from both knobs: gain1 = 0.25 and presence = 0.8 give x =
    // 0.6. This is why updatePresence calls this method for model 13.
    if (m == 13)
        x = (float) ((1.0 - gain1) * presence);
    gainShelfHz = tp(gainShelfHzTaper, x);
    gainShelfGain = tp(gainShelfGainTaper, x);
    // The shelf depends on the bright switch as well as the knob, so this method must run again
    // after the switch changes. A gain of 1.0 flattens the shelf: model 16 does so with the switch
    // on, the models listed below with it off.
    if (brightSwitch)
    {
        if (m == 16)
            gainShelfGain = 1.0;
    }
    else
    {
        if (oneOf(m, { 4, 5, 9, 15, 22, 23, 24, 27, 30, 38 }))
            gainShelfGain = 1.0;
        else if (m == 32)
            gainShelfGain *= 2.0;
    }
    if (oneOf(m, { 0, 6, 33 }))
    {
        // In these models gain 1 is also an input of the tone stack, so the stack follows the knob
        // too.
        computeToneStack(gain1);
        feedbackShapers[1].head.design(onePoleLowPass, tp(16, gain1), stageGains[1], false, 0);
    }
    else if (oneOf(m, { 2, 3, 4, 5, 9, 24 }))
        feedbackShapers[1].head.design(onePoleLowPass, tp(60, gain1), stageGains[1], false, 0);
    else if (m == 8 || m == 21)
        feedbackShapers[1].head.design(onePoleLowPass, tp(22, gain1), stageGains[1], false, 0);
    else if (m == 15 || m == 38)
        onePoles[0].design(onePoleLowPass, tp(51, gain1), 1.0, true, 0);

    // Dividing by the shelf gain offsets the shelf, so this must come after all changes to
    // gainShelfGain. For model 32 with bright off, the doubled shelf gain halves this level. The
    // shelf gain must not be 0.
    gain1Level = gain1Scale * tp(gain1Taper, gain1) / gainShelfGain;
    sections[19].design(firstOrderLowShelf, gainShelfHz, gainShelfGain, gainShelfLevel, false, true, 0);

    if (m >= 41 && m <= 45)
    {
        // Replaces the level above without the gain 1 taper, because in these models the knob
        // position is already part of the filter designed below.
        gain1Level = gain1Scale / gainShelfGain;
        const double g = stageGains[1];
        const double fs = sampleRate;
        if (m == 43)
        {
            // The knob enters through u and its square. At u = 0 the whole numerator is 0, so the
            // filter is silent.
            const float u = (float) tp(119, gain1);
            const float U = u * u;
            const double num[5] = { 0, 0, 0.02300517241 * U - 0.04601034483 * u,
                                    2.300517241e-05 * U - 2.300517241e-05 * u, 0 };
            const double den[5] = { 2224.871607 * U - 6674.61482, 54.09323663 * U - 2.053556493 * u - 153.7228537,
                                    0.09341553242 * U - 0.04726569726 * u - 0.08387413004,
                                    3.928275937e-05 * U - 3.573476574e-05 * u - 5.180670716e-06,
                                    1.632677086e-09 * U - 1.632677086e-09 * u };
            publishPrototype(iirA, num, den, 5, fs, g);
        }
        else if (m == 42)
        {
            // Taper 125 delivers dB, which is turned into the linear output level of the low
            // shelf.
            const float out = (float) lin((float) tp(125, gain1));
            biquads[3].design(tp(122, gain1), tp(123, gain1), tp(124, gain1), biquadLowShelf, out, 0.0, false, 0, 0);
        }
        else if (m == 41)
        {
            // Stops short of 1, where F - G would be 0 and the last coefficients would vanish; at
            // 0.99 the difference is still 0.0099.
            const float F = std::clamp((float) (0.99 * tp(119, gain1)), 0.0f, 0.99f);
            const float G = F * F;
            const double num[7] = { 0,
                                    0.0002486961285 * F,
                                    1.92987201e-06 * F - 1.691133674e-06 * G,
                                    1.698900783e-09 * F - 1.623420682e-09 * G,
                                    5.223857856e-13 * F - 5.13264688e-13 * G,
                                    6.233636033e-17 * F - 6.202346359e-17 * G,
                                    2.127697874e-21 * (F - G) };
            const double den[7] = { 1.666508953 * F - 1.631152733 * G + 1.566518416,
                                    0.02686129827 * F - 0.02679788609 * G + 0.01548828698,
                                    0.000130448271 * F - 0.0001320741923 * G + 2.68041365e-05,
                                    1.758873823e-07 * F - 1.769239415e-07 * G + 4.911306281e-09,
                                    2.637121467e-11 * F - 2.650822168e-11 * G + 2.807960893e-13,
                                    9.69184013e-16 * F - 9.738077433e-16 * G + 4.936627039e-18,
                                    2.127697874e-21 * (F - G) };
            publishPrototype(iirC, num, den, 7, 4.0 * fs, g);
        }
        else if (m == 44)
        {
            // The same limit as for model 41: at full gain G - F stays at -0.0099 instead of 0.
            const float F = std::clamp((float) gain1, 0.0f, 0.99f);
            const float G = F * F;
            const double num[3] = { 0, -868.0555556 * F, 0.02083333333 * (G - F) };
            const double den[3] = { -1162515.928, 23.6815301 * G - 33.11932561 * F - 886.5248227,
                                    0.0529822695 * (G - F) };
            publishPrototype(iirD, num, den, 3, 4.0 * fs, g);
        }
        else
        {
            const float E = (float) gain1;
            const float F = E * E;
            const double num[3] = { 0, -E, 0 };
            const double den[3] = { -2861.057382, 0.03507156673 * F - 0.1037533849 * E - 1, 3.6264e-05 * (F - E) };
            publishPrototype(iirD, num, den, 3, 4.0 * fs, g);
        }
    }
    if (m == 46 || m == 47)
        drive.design(gain1, m == 46 ? 0 : 4, brightSwitch, bottomSwitch);
    else if (m == 48 || m == 49)
        drive.design(gain1, 8, false, false);
}

void CAmpSimAlgorithmProcess::updateGain2()
{
    const AmpSimModelDef& r = record();
    const int m = modelIndex;
    // The level is the only thing gain 2 changes in models not named below.
    gain2Level = gain2Scale * tp(gain2Taper, gain2);
    // Models 15 and 38 steer this shaper head from gain 2, while updateGain1 gives their gain 1
    // onePoles[0] instead. Model 24 has it the other way round.
    if (m == 15 || m == 38)
        feedbackShapers[1].head.design(onePoleLowPass, tp(53, gain2), stageGains[1], false, 0);
    else if (m == 13)
        updateLowBand();
    else if (m == 22 || m == 23)
        sections[18].design(firstOrderLowShelf, r.brightShelfHz, tp(111, gain2), tp(110, gain2), false, true, 1);
    else if (m == 24)
    {
        // updateBright designs the same section for model 24, so whichever of the two methods ran
        // last decides it.
        sections[18].design(firstOrderLowShelf, r.brightShelfHz, tp(113, gain2), tp(112, gain2), false, true, 1);
        onePoles[0].design(onePoleLowPass, tp(114, gain2), 1.0, true, 0);
    }
    else if (m >= 41 && m <= 43)
        updateFeedbackFilterA();
}

void CAmpSimAlgorithmProcess::updateMaster()
{
    const AmpSimModelDef& r = record();
    const int m = modelIndex;
    masterLevel = masterScale * tp(masterTaper, master);
    float e = (float) masterLevel;
    if (m == 21)
    {
        // For model 21 the master level sits in the power shelf, so e is set to 1 to avoid
        // applying it twice. updatePresence designs the same section with the same product, and
        // the two must stay in step.
        powerSections[3].design(firstOrderHighShelf, powerShelfFrequency, powerShelfGain, powerGain * masterLevel,
                                false, true, 6);
        e = 1.0f;
    }
    else if (m == 44 || m == 45)
        e = 1.0f;
    // the row's level make-up goes in ahead of the power stage, which bounds it
    powerDriveGain = signedDbGain(r.powerDriveDb) * e * lin(ampSimModelMakeup(m).driveDb);
    // The drive gain is applied as the level of this low-pass; the record gives its corner in kHz.
    powerInputFilter.design(onePoleLowPass, 1000.0 * r.powerDriveLowpassKhz, powerDriveGain, true, 4);

    // Starts at 1 for models without a master curve of their own; the branches below overwrite it.
    masterLevelFactor = 1.0f;
    const float mf = (float) master;
    if (m == 43)
    {
        if (mf < 0.01f)
            masterLevelFactor = 0.0f;
        else if (mf > 0.5f)
            masterLevelFactor = 1.0f;
        else
        {
            // Boosts the lower half of the knob by up to 9 dB, falling to 0 dB at 0.5, where it
            // meets the branch above. At 0.25, l = 0.25 and the factor is 10^(2.25 / 20) = 1.30.
            const float l = (1.0f - 2.0f * mf) * (1.0f - 2.0f * mf);
            masterLevelFactor = std::pow(10.0f, 9.0f * l / 20.0f);
        }
    }
    else if (m == 42)
    {
        if (mf < 0.01f)
            masterLevelFactor = 0.0f;
    }
    else if (m == 41)
    {
        if (mf < 0.01f)
            masterLevelFactor = 0.0f;
        else if (mf > 0.65f)
            masterLevelFactor = 1.0f;
        else
        {
            // Here the boost falls in a straight line, 1.53846... being 1 / 0.65: at 0.325, l =
            // 0.5 gives 4.5 dB, a factor of 1.68. It reaches 0 dB at 0.65, so the curve has no
            // step there.
            const float l = 1.0f - 1.5384615659713745f * mf;
            masterLevelFactor = std::pow(10.0f, 9.0f * l / 20.0f);
        }
    }
    else if (m == 44 || m == 45)
        updateDriverFilter();
    else if (m == 46)
        masterLevelFactor = (float) tp(128, master);
    else if (m == 47)
        masterLevelFactor = (float) tp(127, master);
    else if (m == 48 || m == 49)
        masterLevelFactor = (float) tp(126, master);
    // Must come last: it reads masterLevelFactor, which updateDriverFilter also sets for models 44
    // and 45.
    updateOutputGain();
}

void CAmpSimAlgorithmProcess::updateOutputGain()
{
    // Keeps the present outputGain during bypass, so this method must run again once bypass ends.
    if (bypassed)
        return;
    // The two dB values add up before conversion, so they multiply as gains.
    outputGain = masterLevelFactor * levelTrim * lin(record().outputLevelDb + ampSimModelMakeup(modelIndex).outputDb)
                 * 0.28394999206066135;
}

void CAmpSimAlgorithmProcess::updatePresence()
{
    const AmpSimModelDef& r = record();
    const int m = modelIndex;
    double d = lin(r.presenceDb);
    if (presenceIsTrebleCut(m))
    {
        const int t1 = m == 8 ? 26 : 32, t2 = m == 8 ? 25 : 31;
        // Frequency and gain are kept in members because updateMaster designs this section again
        // for model 21 without reading the presence knob.
        powerShelfFrequency = tp(t1, presence);
        powerShelfGain = tp(t2, presence);
        const double out = m == 21 ? (double) (float) (powerGain * masterLevel) : (double) powerGain;
        powerSections[3].design(firstOrderHighShelf, powerShelfFrequency, powerShelfGain, out, false, true, 6);
    }
    if (toneStackKind == 26)
    {
        // Presence is part of this network, so d = 1 then makes the shelf below flat and the knob
        // is not applied twice. The gain argument has no effect, as only kind 10 reads it.
        toneStack.computeCoefficients(treble, mid, bass, presence, gain1, 26);
        d = 1.0;
    }
    else if (m == 29 || m == 31)
    {
        const double h = r.presenceDb * presence + r.feedbackShelfDb;
        // The level takes back half of the shelf gain in dB: h = 6 gives a gain of +6 dB and a
        // level of -3 dB.
        powerSections[9].design(firstOrderHighShelf, r.feedbackShelfHz, lin(h), lin(-h / 2.0), false, true, 2);
        d = 0.0;
    }
    else if (m >= 41 && m <= 43)
        updateFeedbackFilterA();
    else if (m >= 46 && m <= 49)
        updateFeedbackFilterB();
    // Moves the shelf gain linearly from 1 to d, not in dB: with d = 2 and presence at 0.5 it is
    // 1.5. The d = 0 of models 29 and 31 makes it 1 - presence.
    powerSections[4].design(firstOrderHighShelf, r.presenceHz, 1.0 - (1.0 - d) * presence, 1.0, false, true, 1);
    if (m == 13)
        updateGain1();
}

void CAmpSimAlgorithmProcess::updateMidBand()
{
    // Model 32 has a fixed centre of 600 Hz and its own tapers; the others use midFrequency and
    // pass -1.0 instead of 1.0 as the level.
    if (modelIndex == 32)
        biquads[1].design(600.0, tp(106, mid), tp(107, mid), biquadPeaking, 1.0, 0.0, true, 1, 1);
    else
        biquads[1].design((float) midFrequency, tp(101, mid), tp(102, mid), biquadPeaking, -1.0, 0.0, true, 1, 1);
}

void CAmpSimAlgorithmProcess::updateLowBand()
{
    const EqBandDef& b = record().eqBands[1];
    // Only model 13 lets gain 2 move the low band, which is why updateGain2 calls this method; the
    // others keep the gain from the record.
    const double gainDb = modelIndex == 13 ? tp(103, gain2) : b.gainDb;
    biquads[0].design(b.freqHz, gainDb, b.q, b.kind, -1.0, 0.0, true, 1, 1);
}

void CAmpSimAlgorithmProcess::configureFixedEq()
{
    fixedEqShelves[0].design(firstOrderHighShelf, 1500.0, 0.71, 1.0, false, false, 0);
    fixedEqShelves[1].design(firstOrderHighShelf, 16000.0, 0.0, 1.0, false, false, 0);
    // the two shelves merged into one biquad; a channel switch loads the model on the
    // processing thread, so nothing is allocated
    const AmpSimFirstOrderSection& s0 = fixedEqShelves[0];
    const AmpSimFirstOrderSection& s1 = fixedEqShelves[1];
    const double den0[2] = { 1.0, s0.targetA1 }, num0[2] = { s0.targetB0, s0.targetB1 };
    const double den1[2] = { 1.0, s1.targetA1 }, num1[2] = { s1.targetB0, s1.targetB1 };
    // Multiplies the two first-order polynomials: (b0, b1) times (c0, c1) gives b0 c0, b0 c1 + b1
    // c0, b1 c1. The shelves must be designed first, since their target coefficients are read
    // here.
    const double num[3] = { num0[0] * num1[0], num0[0] * num1[1] + num0[1] * num1[0], num0[1] * num1[1] };
    const double den[3] = { den0[0] * den1[0], den0[0] * den1[1] + den0[1] * den1[0], den0[1] * den1[1] };
    const double d0 = den[0];
    const double nn[3] = { num[0] / d0, num[1] / d0, num[2] / d0 };
    const double dd[3] = { 1.0, den[1] / d0, den[2] / d0 };
    // The denominator goes first. Both denominators start with 1, so d0 is 1 and the division
    // changes nothing.
    biquads[2].setPolynomials(dd, nn, true, 1, 1);
    // Uses the same two biquads as updateLowBand and updateMidBand, so a later call of either
    // replaces these fixed bands.
    biquads[0].design(100.0, 2.5, 1.0, biquadPeaking, 1.0, 0.0, true, 1, 1);
    biquads[1].design(570.0, -12.5, 0.75, biquadPeaking, -1.0, 0.0, true, 1, 1);
}

void CAmpSimAlgorithmProcess::updateFeedbackFilterA()
{
    // Gain 2 and presence, the latter reversed, share one filter, so a change of either knob has
    // to recompute all of it.
    const double b = tp(118, 1.0 - presence), c = tp(121, gain2);
    // The last two terms are the sum and the product of 0.00133 b and 0.0068 c, so neither
    // constant can be changed in one place alone. At c = 0 the last coefficient of both arrays is
    // 0.
    const double num[4] = { 0, 1, 0.00133 * b + 0.0068 * c, 9.044e-06 * b * c };
    const double den[4] = { 9.671179884, 214.1179884 * c + 0.01286266925 * b + 9.34803675,
                            (0.2830661896 * b + 0.1965666499) * c + 0.01236617021 * b + 0.005187,
                            (8.408995745e-05 * b + 3.52716e-05) * c };
    publishPrototype(feedbackIir, num, den, 4, 8.0 * sampleRate, feedbackGain);
}

void CAmpSimAlgorithmProcess::updateFeedbackFilterB()
{
    // Presence acts through d and its square, and resonance directly as c, so a change of
    // resonance needs this method as well. At c = 0 the last coefficient of both arrays vanishes.
    const double d = 1.0 - tp(121, presence), e = d * d, c = resonance;
    const double num[5] = { 0, 1, 0.001656 * c + 0.0032283 * d + 0.00041689,
                            5.6164464e-06 * c * d - 8.312796e-07 * e + 2.2011792e-07 * c + 1.44577452e-06 * d,
                            7.633689466e-10 * c * d - 4.389156288e-10 * c * e };
    const double den[5] = { 312.8911139, 1.010106383 * d + 56.68836045 * c + 9.066611389,
                            0.1653826979 * c * d - 0.0002601 * e + 0.04065231124 * c + 0.02686602957 * d
                                + 0.005248946809,
                            6.054548762e-05 * c * d - 4.25856528e-05 * c * e - 6.8447916e-06 * e + 7.952880715e-06 * c
                                + 7.47558612e-06 * d + 7.1244756e-07,
                            3.947109471e-09 * c * d - 3.614049965e-09 * c * e + 3.761723117e-10 * c };
    // Shares feedbackIir with updateFeedbackFilterA, which serves models 41 to 43, but passes the
    // feedback gain with the opposite sign.
    publishPrototype(feedbackIir, num, den, 5, 8.0 * sampleRate, -feedbackGain);
}

void CAmpSimAlgorithmProcess::updateDriverFilter()
{
    const double x = tp(23, master);
    const double num[3] = { 0, 0, 0.1 * x };
    // x - x * x is 0 at both ends and 0.25 in the middle, so the last term runs from 0.1 up to
    // 0.35 and back to 0.1.
    const double den[3] = { 100, 10 * x + 11, x - x * x + 0.1 };
    publishPrototype(driverIir, num, den, 3, 8.0 * sampleRate, 1.0);
    // Replaces the 1 set by updateMaster; outputGain follows only when updateOutputGain runs next.
    masterLevelFactor = (float) tp(24, master);
}

void CAmpSimAlgorithmProcess::configureOutputStage()
{
    struct Row
    {
        double num[5], den[5], g;
        // Number of coefficients in use: rows with 4 leave the fifth entry at 0.
        int n;
    };
    static const Row rows[4] = {
        { { 0, 1.124744376, 0.0001247443763, 0, 0 },
          { 35632.3976, 37.6955537, 0.001066555078, 3.398977505e-09, 0 },
          7.07945784384138,
          4 },
        { { 0, 0, 0.0022, 0, 0 }, { 2520.661157, 13.37959091, 0.005219442, 7.31324e-08, 0 }, 2.23872113856834, 4 },
        { { 0, 0, 0.00022, 0, 0 },
          { 2066.115702, 5.327772727, 0.0021128807, 1.188122518e-07, 1.615494716e-12 },
          8.912509381337456,
          5 },
        { { 0, 0, 0.00022, 0, 0 },
          { 6673.11412, 7.933440426, 0.00218087591, 1.269112856e-07, 1.857192216e-12 },
          8.912509381337456,
          5 },
    };
    // Valid for models 46 to 49 only; another index would read outside the four rows.
    const Row& r = rows[modelIndex - 46];
    double num[5];
    // The numerator is rounded to float precision, while the denominator stays double.
    for (int i = 0; i < 5; ++i)
        num[i] = (double) (float) r.num[i];
    publishPrototype(iirE, num, r.den, r.n, 4.0 * sampleRate, r.g);
}

void CAmpSimAlgorithmProcess::selectSwitchedToneStack()
{
    int kind = 0;
    if (modelIndex == 46 || modelIndex == 47)
        kind = midBoostSwitch ? 37 : 36;
    else
        kind = (modelIndex == 48 ? 38 : 42) + (midBoostSwitch ? 2 : 0) + (bottomSwitch ? 1 : 0);
    toneStack.computeCoefficients(treble, mid, bass, presence, gain2, kind);
}
}   // namespace ampsim
