/*
 * Holds constant breakpoint curves and name lists, and turns a delay time into a position on a
 * curve. The curves come from point lists inserted one by one through a common helper. Two of them
 * are function-local statics, made by the first call that asks for them; the third is a
 * namespace-scope constant, ready once this file's static initialisation has run. Callers get
 * references to these shared objects, which live until the program ends.
 */
#include "common/vork/mod/VORK_ModStartupTables.h"
#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace
{
// Inserts the points in list order into an empty curve. The lists in use keep x strictly rising
// from 0 to 1.
VORK_BreakpointCurve<float> curveOf(std::initializer_list<std::pair<float, float>> points)
{
    VORK_BreakpointCurve<float> c;
    for (const auto& [x, y] : points)
        VORK_BreakpointCurve<float>::insert(c, x, y);
    return c;
}

const VORK_BreakpointCurve<float> warpMix = curveOf({ { 0.0f, 0.000117f },
                                                      { 0.1f, 0.0002511f },
                                                      { 0.2f, 0.0568f },
                                                      { 0.3f, 0.18f },
                                                      { 0.4f, 0.29f },
                                                      { 0.5f, 0.4f },
                                                      { 0.6f, 0.51f },
                                                      { 0.7f, 0.68f },
                                                      { 0.8f, 0.82f },
                                                      { 0.9f, 1.0f },
                                                      { 1.0f, 1.0f } });

// The list starts at E, not C: index 0 is E and index 8 is C.
const char* const keyNames[] = { "E", "F", "F#", "G", "G#", "A", "A#", "B", "C", "C#", "D", "D#" };
const char* const scaleNames[] = { "Maj",   "Min", "Mel Mn", "Harm Mn", "Dori",    "Phryg",   "Lydi",   "Mixo",
                                   "Locri", "Dim", "Whole",  "Dom 7",   "Dim Whl", "Pent Mj", "Pent Mn" };
}   // namespace

const VORK_BreakpointCurve<float>& bbdDelayMixCurve()
{
    static const VORK_BreakpointCurve<float> c = curveOf({ { 0.0f, 0.00027f },
                                                           { 0.1f, 0.00072f },
                                                           { 0.2f, 0.0195f },
                                                           { 0.275f, 0.145f },
                                                           { 0.35f, 0.248f },
                                                           { 0.425f, 0.376f },
                                                           { 0.5f, 0.526f },
                                                           { 0.575f, 0.645f },
                                                           { 0.65f, 0.754f },
                                                           { 0.8f, 0.942f },
                                                           { 0.9f, 0.962f },
                                                           { 1.0f, 1.0f } });
    return c;
}
const VORK_BreakpointCurve<float>& bbdDelayTimeWarpCurve()
{
    static const VORK_BreakpointCurve<float> c = curveOf({ { 0.0f, 0.0f },
                                                           { 0.009f, 0.05f },
                                                           { 0.028f, 0.1f },
                                                           { 0.097f, 0.15f },
                                                           { 0.167f, 0.2f },
                                                           { 0.287f, 0.275f },
                                                           { 0.399f, 0.35f },
                                                           { 0.58f, 0.5f },
                                                           { 0.747f, 0.65f },
                                                           { 0.908f, 0.8f },
                                                           { 0.985f, 0.9f },
                                                           { 1.0f, 1.0f } });
    return c;
}
const VORK_BreakpointCurve<float>& warpDelayMixCurve()
{
    return warpMix;
}

// Two straight ranges joined by a crossfade from 360 to 400 ms. The position falls there: 360 ms
// gives about 0.94, 380 ms about 0.59, 400 ms about 0.20. The result is not clamped: under 32 ms
// it is negative, above 1520 ms it exceeds 1.
float bbdDelayTimePosition(float delayMs) noexcept
{
    const float d = delayMs * 0.001f;
    // Holding d at 0.38 s stops the short range at 1.0 during the crossfade.
    const float hA = (std::min(d, 0.38f) - 0.032f) * 2.8735633f;
    const float hB = std::max(d, 0.38f) * 0.7183908f - 0.09195403f;
    if (d < 0.36f)
        return hA;
    if (d > 0.4f)
        return hB;
    // m runs from 0 at 0.36 s to 1 at 0.4 s, so the blend meets the plain ranges without a jump.
    const float m = (d - 0.36f) * 25.0f;
    return (1.0f - m) * hA + m * hB;
}

const char* smartHarmKeyName(int index) noexcept
{
    // Both bounds are tested before the array is read; std::size keeps the upper one in step with
    // the list.
    return index >= 0 && index < static_cast<int>(std::size(keyNames)) ? keyNames[index] : "";
}

const char* smartHarmScaleName(int index) noexcept
{
    return index >= 0 && index < static_cast<int>(std::size(scaleNames)) ? scaleNames[index] : "";
}
