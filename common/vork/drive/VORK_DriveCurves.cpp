/*
 * Turns compact lists of numbers into one constant table of breakpoints, from which a knob
 * response is looked up by model and curve name. A grid supplies the knob positions; values()
 * pairs it with plain numbers and levels() with decibels, and the resulting points go into a
 * definition. Curves with positions of their own are written out point by point. The table is
 * precision-neutral: vorkMakeCurve() later converts each definition to a float or double curve,
 * and it prefers the decibel figure where a point has one.
 */
#include "common/vork/drive/VORK_DriveShared.h"
#include <cmath>

namespace
{
// A point given only by its level in dB.
VORK_CurvePoint dB(double x, double level)
{
    // Both forms are stored because vorkMakeCurve() ignores y once a level is present and
    // evaluates the power again in the precision of the curve. A level of -6 gives y = 10^(-0.3),
    // about 0.501, and 0 gives exactly 1.
    return { x, std::pow(10.0, level / 20.0), level };
}

// The knob positions several curves share.
using grid = std::initializer_list<double>;
// An initializer_list does not own its numbers, but these lists sit at namespace scope, so their
// backing arrays last for the whole program and passing a grid by value copies just the view.
constexpr grid tenths = { 0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1 };
// Five positions, as in quarters and upperPoints. The length check in values() and levels() cannot
// tell these grids apart, so naming the wrong one passes it and silently shifts the inner points:
// the second number would land on 0.25 or 0.5 instead of 0.2.
constexpr grid fivePoints = { 0, 0.2, 0.5, 0.8, 1 };
constexpr grid sevenPoints = { 0, 0.2, 0.4, 0.5, 0.6, 0.8, 1 };
// The curves on this grid are mirrored in dB around 0.5, so the centre position is unity gain:
// bassGainCurve runs from -13 through 0 to 13 dB, a factor of about 0.224 to 4.47.
constexpr grid quarters = { 0, 0.25, 0.5, 0.75, 1 };
// Shared by the three tone shelf tables of BossSD1, whose numbers belong together column by
// column: position 0.5 means 537, 3.02 and 0.6. Moving or adding a position here changes all
// three, and an added one needs a number in each.
constexpr grid sixPoints = { 0, 0.12, 0.25, 0.5, 0.75, 1 };
// Dense near the top, where the curves on it bend most: driveShelfGainCurve gains 4.1 dB over the
// whole lower half, but more than 8 dB between 0.8 and 1.
constexpr grid upperPoints = { 0, 0.5, 0.8, 0.9, 1 };
// Dense near the bottom, which catches the dip of toneHighPassCutoffCurve to 402.24 at 0.2 before
// it climbs to 472.4 at 1. Like sixPoints it has six positions, so the length check does not
// separate the two.
constexpr grid lowerPoints = { 0, 0.1, 0.2, 0.4, 0.6, 1 };

// The values at the positions of a grid, one each.
std::vector<VORK_CurvePoint> values(grid xs, std::initializer_list<double> ys)
{
    // The loop below counts positions and steps through ys without looking for its end, so ys must
    // hold exactly one number per position. jassert checks this in debug builds.
    jassert(xs.size() == ys.size());
    std::vector<VORK_CurvePoint> points;
    auto y = ys.begin();
    // The third member is left out and keeps its NaN default, which tells vorkMakeCurve() to round
    // y itself instead of computing a power.
    for (double x : xs)
        points.push_back({ x, *y++ });
    return points;
}

// The levels in dB at the positions of a grid.
std::vector<VORK_CurvePoint> levels(grid xs, std::initializer_list<double> levelsInDB)
{
    // The same pairing rule as in values(): the first level belongs to the first position, and a
    // missing one would shift all that follow.
    jassert(xs.size() == levelsInDB.size());
    std::vector<VORK_CurvePoint> points;
    auto level = levelsInDB.begin();
    // Going through dB() keeps the level in the point. With quarters and -12, -6, 0, 6, 12 the
    // stored y values are about 0.251, 0.501, 1, 1.995 and 3.98.
    for (double x : xs)
        points.push_back(dB(x, *level++));
    return points;
}
}   // namespace

// The knob curves of the drive pedals: (knob position, value) points, a gain given with
// its dB figure held as 10^(dB/20) in each precision.
const std::vector<VORK_CurveDefinition>& vorkDriveCurveDefinitions()
{
    // Built on the first call. Model and name together form the key, so driveBiasCurve can occur
    // under several models; renaming either part without its callers makes the lookup miss and
    // return a flat 0. In a point with three numbers the last one, in dB, decides: editing the
    // middle one alone changes nothing in the finished curve, so keep both in step. Points with
    // two numbers are taken as they stand. The rowCurve of DcDistortion ends at 8.999999 rather
    // than 9, which keeps its integer part at 8 up to the end of the range.
    static const std::vector<VORK_CurveDefinition> definitions = {
        // Octave Distortion
        { "OctaveDist", "driveGainCurve", levels(sevenPoints, { -45, -26, -22, -19, -13, -8, -4 }) },
        { "OctaveDist", "driveStage1CutoffCurve", values(fivePoints, { 2400, 2800, 2950, 3200, 4500 }) },
        { "OctaveDist", "driveStage2CutoffCurve", { { 0, 2800 }, { 1, 3200 } } },
        { "OctaveDist",
          "driveShelfGainCurve",
          { { 0, 0.25118864315095796, -12 }, { 0.5, 1, 0 }, { 1, 1.4125375446227544, 3 } } },
        { "OctaveDist", "driveShelfOutputGainCurve", { { 0, 3.1622776601683795, 10 }, { 0.5, 1, 0 }, { 1, 1, 0 } } },
        { "OctaveDist", "driveBiasCurve", values(fivePoints, { 0.67, 0.67, 0.67, 0.67, 0.67 }) },

        // Dark Bass Distortion 7000 (the selectors and switches have points at 0, 1 and 2)
        { "S7000", "driveGainCurve", { { 0, 0.001995262314968879, -54 }, { 1, 0.19952623149688792, -14 } } },
        { "S7000", "bassGainCurve", levels(quarters, { -13, -6.5, 0, 6.5, 13 }) },
        { "S7000", "loMidsGainCurve", levels(quarters, { -12, -6, 0, 6, 12 }) },
        { "S7000", "hiMidsGainCurve", levels(quarters, { -12, -6, 0, 6, 12 }) },
        { "S7000", "trebleGainCurve", levels(quarters, { -18.9, -10, 0, 10, 18.9 }) },
        { "S7000", "loMidFreqCurve", { { 0, 537 }, { 1, 1098 }, { 2, 346 } } },
        { "S7000", "loMidQCurve", { { 0, 0.489 }, { 1, 0.469 }, { 2, 0.485 } } },
        { "S7000", "hiMidFreqCurve", { { 0, 780 }, { 1, 2516 }, { 2, 1577 } } },
        { "S7000", "hiMidQCurve", { { 0, 0.538 }, { 1, 0.526 }, { 2, 0.508 } } },
        { "S7000", "biteBandGainCurve", { dB(0, 0), dB(1, 9), dB(2, 7) } },
        { "S7000", "biteBandOutputCurve", { dB(0, -10), dB(1, -5), dB(2, -10) } },
        { "S7000", "bitePreGainCurve", { dB(0, 11), dB(1, 16), dB(2, 11) } },
        { "S7000", "biteShelfGainCurve", { dB(0, 0), dB(1, 0), dB(2, -7.25) } },
        { "S7000", "bitePostGainCurve", { dB(0, 0), dB(1, -6), dB(2, 0) } },
        { "S7000", "growlBandGainCurve", { dB(0, 0), dB(1, 6), dB(2, 0) } },
        { "S7000", "growlBandOutputCurve", { dB(0, 3), dB(1, 0), dB(2, 5) } },
        { "S7000", "growlPreGainCurve", { dB(0, 12), dB(1, -6), dB(2, 18) } },
        { "S7000", "growlPostGainCurve", { dB(0, -10), dB(1, 0), dB(2, -15) } },

        // OD250
        { "DOD250", "gainDriveCurve", levels(sevenPoints, { -39, -20, -17, -15, -11, -8, -6 }) },
        { "DOD250", "gainStage1CutoffCurve", values(fivePoints, { 2400, 2800, 2950, 3200, 4500 }) },
        { "DOD250", "gainStage2CutoffCurve", { { 0, 2800 }, { 1, 3200 } } },
        { "DOD250", "gainBiasCurve", values(fivePoints, { 0.56, 0.6, 0.6, 0.68, 0.82 }) },

        // Boss SD1 (the tone shelf table as three curves over the tone position)
        { "BossSD1", "driveTaperCurve", levels(sevenPoints, { -32, -14, -11, -9, -5, -2, 0 }) },
        { "BossSD1", "toneClampCurve", { { 0, 0 }, { 0.5, 0.5 }, { 1, 1 } } },
        { "BossSD1", "toneShelfFreqTable", values(sixPoints, { 10000, 1212, 909, 537, 433, 554 }) },
        { "BossSD1", "toneShelfGainTable", values(sixPoints, { 2.51, 1.88, 2.51, 3.02, 3.98, 9.12 }) },
        { "BossSD1", "toneShelfQTable", values(sixPoints, { 0.5, 0.6, 0.5, 0.6, 0.6, 0.62 }) },

        // Boss DS1
        { "BossDS1", "driveTaperCurve", levels(sevenPoints, { -37, -29, -20, -12.3, -5, -2, 0 }) },
        { "BossDS1", "driveStage1CutoffCurve", { { 0, 4500 }, { 1, 4500 } } },
        { "BossDS1", "driveExcessGainCurve", { { 0, 1.4 }, { 0.9, 1.4 }, { 1, 0 } } },
        { "BossDS1", "driveBiasCurve", values(fivePoints, { 0.56, 0.6, 0.6, 0.68, 0.82 }) },
        { "BossDS1", "trebleCutGainCurve", { { 0, 1, 0 }, { 1, 0.13489628825916536, -17.4 } } },
        { "BossDS1", "midCutGainCurve", { { 0, 1, 0 }, { 1, 0.19498445997580455, -14.2 } } },
        { "BossDS1", "toneHighPassCutoffCurve", values(lowerPoints, { 410.2, 406.72, 402.24, 406.72, 416, 472.4 }) },
        { "BossDS1", "toneLowPassCutoffCurve", values(lowerPoints, { 417, 414.2, 411.4, 405.38, 399, 399 }) },
        { "BossDS1", "toneHighBranchGainCurve", { { 0, 0.5370317963702527, -5.4 }, { 1, 1.62181009735893, 4.2 } } },
        { "BossDS1", "toneLowBranchGainCurve", { { 0, 2.2130947096056377, 6.9 }, { 1, 1.1220184543019633, 1 } } },

        // Klon Centaur
        { "KlonCentaur", "driveCleanGainCurve",
          levels(tenths, { -0.33, -1.13, -2.2, -3.3, -4.6, -6.3, -8.1, -10.7, -14.2, -20.2, -24.2 }) },
        { "KlonCentaur", "driveClipGainCurve", { { 0, 0.7943282347242815, -2 }, { 1, 1.6595869074375607, 4.4 } } },
        { "KlonCentaur", "driveLowShelfGainCurve", values(tenths, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }) },
        { "KlonCentaur", "drivePeakFreqCurve", values(upperPoints, { 12.27, 283.4, 384.1, 479.2, 551.7 }) },
        { "KlonCentaur", "drivePeakGainCurve", levels(upperPoints, { 0, 0, 2.97, 4.86, 5.96 }) },
        { "KlonCentaur", "driveShelfFreqCurve", values(upperPoints, { 20, 50, 65, 80, 120 }) },
        { "KlonCentaur", "driveShelfGainCurve", levels(upperPoints, { 0, 4.1, 12.73, 17.26, 20.92 }) },
        { "KlonCentaur", "driveBassCutFreqCurve", { { 0, 50 }, { 0.5, 50 }, { 1, 145 } } },
        { "KlonCentaur", "drivePostLowpassFreqCurve", { { 0, 22000 }, { 0.5, 8000 }, { 0.8, 5000 }, { 1, 2000 } } },
        { "KlonCentaur",
          "toneShelfGainCurve",
          { { 0, 0.5559042572704036, -5.1 },
            { 0.1, 0.6982324040771714, -3.12 },
            { 0.2, 0.8840971692004955, -1.07 },
            { 0.5, 1.2502590302177201, 1.94 },
            { 1, 4.027170343254591, 12.1 } } },
        { "KlonCentaur",
          "toneTopShelfGainCurve",
          { { 0, 1.6405897731995394, 4.3 }, { 0.5, 1.6405897731995394, 4.3 }, { 1, 2.0892961308540396, 6.4 } } },

        // MXR Dist+
        { "MXRDistPlus", "driveHighpassFreqCurve",
          values(tenths, { 3.65, 5.8, 9.3, 14.8, 23.5, 36.58, 57.33, 89.85, 141, 220, 374 }) },
        { "MXRDistPlus", "drivePeakGainCurve",
          values(tenths, { 1.259, 1.365, 1.479, 1.585, 1.698, 1.906, 1.995, 2.089, 2.188, 2.265, 2.371 }) },
        { "MXRDistPlus", "driveStage1CutoffCurve", { { 0, 4500 }, { 1, 4500 } } },
        { "MXRDistPlus", "driveBiasCurve", values(fivePoints, { 0.56, 0.6, 0.6, 0.68, 0.82 }) },
        { "MXRDistPlus", "driveOffsetCurve",
          values(fivePoints, { 0.0131002367, 0.015703426, 0.0137690557, 0.0183843039, 0.0293440223 }) },

        // White Boost
        { "WhiteBoost", "gainCornerFreqCurve", values(sevenPoints, { 20000, 18000, 15000, 12000, 7600, 4600, 3200 }) },
        { "WhiteBoost", "gainShelfGainCurve", levels(sevenPoints, { 12, 18, 24, 28, 30, 32, 34 }) },
        { "WhiteBoost", "trebleFreqCurve",
          values(tenths, { 1200, 1225, 1250, 1300, 1500, 1900, 2050, 2400, 2800, 3800, 8400 }) },
        { "WhiteBoost", "trebleGainCurve",
          levels(tenths, { -28, -20.2, -14.2, -9.3, -4.5, 0, 2.2, 4.5, 7.3, 11, 18 }) },
        { "WhiteBoost", "bassFreqCurve", values(tenths, { 450, 360, 280, 220, 150, 100, 90, 80, 70, 60, 40 }) },
        { "WhiteBoost", "bassGainCurve", levels(tenths, { -24.5, -20, -15, -10, -6, 0, 3, 6, 9.6, 14.2, 21.5 }) },

        // DC Distortion (X is the glided gain position)
        { "DcDistortion",
          "inputGainCurve",
          { { 0, 2 },
            { 0.1, 2 },
            { 0.2, 2 },
            { 0.275, 2.2 },
            { 0.35, 2.6 },
            { 0.5, 3 },
            { 0.65, 3.818 },
            { 0.8, 4.851 },
            { 0.9, 8.884 },
            { 1, 16.917 } } },
        { "DcDistortion",
          "driveCurve",
          { { 0, 0.022 },
            { 0.05, 0.023 },
            { 0.1, 0.03 },
            { 0.15, 0.07 },
            { 0.2, 0.23 },
            { 0.275, 0.45 },
            { 0.35, 0.9 },
            { 0.5, 0.95 },
            { 0.65, 1 },
            { 0.8, 1 },
            { 0.9, 1 },
            { 1, 1 } } },
        { "DcDistortion",
          "feedbackCurve",
          { { 0, 0.004 },
            { 0.05, 0.0055 },
            { 0.1, 0.007 },
            { 0.15, 0.009 },
            { 0.2, 0.012 },
            { 0.275, 0.0196 },
            { 0.35, 0.045 },
            { 0.5, 0.0825 },
            { 0.65, 0.156 },
            { 0.8, 0.57 },
            { 0.9, 0.83 },
            { 1, 0.93 } } },
        { "DcDistortion",
          "shelfGainCurve",
          { { 0, 1 },
            { 0.05, 1 },
            { 0.1, 1.807 },
            { 0.2, 1 },
            { 0.35, 1 },
            { 0.5, 1 },
            { 0.65, 1 },
            { 0.8, 1 },
            { 0.9, 1 },
            { 1, 1 } } },
        { "DcDistortion",
          "shelfFreqCurve",
          { { 0, 20 },
            { 0.1, 40 },
            { 0.2, 55 },
            { 0.35, 125 },
            { 0.5, 220 },
            { 0.65, 280 },
            { 0.8, 300 },
            { 0.9, 320 },
            { 1, 320 } } },
        { "DcDistortion",
          "rowCurve",
          { { 0, 0 },
            { 0.1, 1 },
            { 0.2, 2 },
            { 0.275, 3 },
            { 0.35, 4 },
            { 0.5, 5 },
            { 0.65, 6 },
            { 0.8, 7 },
            { 0.9, 8 },
            { 1, 8.999999 } } },
        { "DcDistortion",
          "trebleCurve",
          { { 0, 1000 },
            { 0.1, 1500 },
            { 0.15, 1750 },
            { 0.2, 2000 },
            { 0.3, 2400 },
            { 0.4, 2800 },
            { 0.5, 3200 },
            { 0.6, 3600 },
            { 0.7, 4200 },
            { 0.8, 5000 },
            { 0.9, 10000 },
            { 1, 15000 } } },
        { "DcDistortion", "bassCurve", { { 0, 4 }, { 0.5, 1 }, { 1, 0.25 } } },
        { "DcDistortion", "bassScaleCurve", values(fivePoints, { 120, 150, 300, 800, 1020 }) },
        { "DcDistortion", "volumeCurve", { { 0, 0 }, { 0.5, 0.125 }, { 1, 0.5 } } },

        // Tri Fuzz
        { "TriFuzz", "sustainStage1CutoffCurve", values(fivePoints, { 2400, 2800, 2950, 3200, 4500 }) },
        { "TriFuzz", "sustainStage2CutoffCurve", { { 0, 2800 }, { 1, 3200 } } },
        { "TriFuzz", "sustainBiasCurve", values(fivePoints, { 0.56, 0.6, 0.6, 0.68, 0.82 }) },
        { "TriFuzz", "sustainGainCurve", levels(sevenPoints, { -32, -14, -11, -9, -5, -2, 0 }) },
        { "TriFuzz", "toneTaperCurve",
          values(tenths, { 0.02, 0.05, 0.11, 0.23, 0.37, 0.51, 0.65, 0.76, 0.91, 0.98, 1 }) },
        { "TriFuzz", "toneGainCurve", levels(sevenPoints, { -0.8, -0.8, -0.2, 0, -0.2, -0.8, -0.8 }) },

        // Round Fuzz
        { "RoundFuzz",
          "roundFuzzDriveCurve",
          // -32, -19, -16, -14, -10, -7, -5 dB, held as listed
          { { 0, 0.025118863 },
            { 0.2, 0.11220185 },
            { 0.4, 0.15848932 },
            { 0.5, 0.19952624 },
            { 0.6, 0.31622776 },
            { 0.8, 0.4466836 },
            { 1, 0.56234133 } } },
        { "RoundFuzz", "roundFuzzCornerCurve", { { 0, 4500 }, { 1, 4500 } } },
        { "RoundFuzz", "roundFuzzBiasCurve", values(fivePoints, { 0.56, 0.6, 0.6, 0.68, 0.82 }) },

        // Anxiety distortions (both models)
        { "FulltoneOCD", "driveCurve", { { 0, 0.03 }, { 0.5, 0.5 }, { 1, 0.93 } } },
        { "FulltoneOCD", "toneCurve", { { 0, 0 }, { 0.5, 0.54 }, { 1, 1 } } },
    };
    // The reference stays valid for the whole program. vorkDriveCurve() pairs entry i here with
    // converted curve i, which works because the vector is const and its order is fixed once
    // built.
    return definitions;
}
