/*
 * Flattens clone-model structures into a binary archive field by field, so the stream is fixed by
 * the order of the calls and not by the memory layout of the structs. Small helpers choose the
 * stored width of each scalar, and the record writers build on them. writeMorphingParameters is
 * the outermost record and nests the distortion and curve-point records among its own fields.
 * defaultMutationScale stands apart and writes nothing.
 */
#include "belvotrix/capture/recordwriters.h"

#include <cmath>

namespace qevTQ
{
namespace
{
void i32(CloneArchive& ar, int32_t v)
{
    ar(v);
}
void f64(CloneArchive& ar, float v)
{
    // Floats are stored as eight bytes, so a float sent straight to the archive would shift every
    // field after it.
    ar(double(v));
}
void byte(CloneArchive& ar, bool v)
{
    ar(uint8_t(v ? 1 : 0));
}
void floats(CloneArchive& ar, const std::vector<float>& v)
{
    // The 64-bit count is cereal's own size prefix for containers, and an empty vector still
    // writes it.
    ar(uint64_t(v.size()));
    for (float x : v)
        f64(ar, x);
}
}   // namespace

void writePairEntries(CloneArchive& ar, const std::vector<ResponsePoint<float>>& entries)
{
    ar(uint64_t(entries.size()));
    for (const auto& e : entries)
    {
        i32(ar, 0);
        for (float v : { e.frequency, e.levelDb, e.levelLinear, e.normalisedLevelDb, e.normalisedLevelLinear })
            f64(ar, v);
    }
}

void writeCurvePoints(CloneArchive& ar, const std::vector<CurvePoint<float>>& points)
{
    ar(uint64_t(points.size()));
    for (const auto& p : points)
    {
        i32(ar, 0);
        f64(ar, p.value);
        f64(ar, p.secondary);
        f64(ar, p.level);
    }
}

void writeDistortionSettings(CloneArchive& ar, const DistortionSettings<float>& d)
{
    i32(ar, 1);
    i32(ar, d.distortionMode);
    for (float v : { d.distortionValue1, d.distortionBias, d.distortionValue4, d.distortionValue5, d.distortionDrive,
                     d.distortionMix, d.distortionValue8, d.distortionValue9, d.distortionValue10, d.distortionValue12,
                     d.distortionValue13, d.distortionValue14, d.distortionValue15 })
        f64(ar, v);
    byte(ar, d.distortionAntialiased);
}

void writeMorphingParameters(CloneArchive& ar, const WHModelState<float>& s)
{
    i32(ar, 3);
    f64(ar, s.auxValue);
    for (const auto* v : { &s.preDistTaps, &s.postDistTaps, &s.postDistMinusCabTaps, &s.eqTaps, &s.eqReference })
        floats(ar, *v);
    i32(ar, 0);
    const auto& l = s.levels;
    for (float v : { l.preDistLevel, l.auxLevel1, l.inputLevel, l.auxLevel3, l.auxLevel4, l.postDistLevel, l.auxLevel6,
                     l.postDistLevelEqMatch, l.minusCabLevel, l.auxLevel9 })
        f64(ar, v);
    writeDistortionSettings(ar, s.distortionSettings);
    const auto& c = s.transferCurve;
    i32(ar, 4);
    writeCurvePoints(ar, c.points);
    f64(ar, c.depth);
    floats(ar, c.curve);
    writeCurvePoints(ar, c.linearPoints);
    f64(ar, c.speed);
    i32(ar, 0);
    // No count goes in front of these values, so their number is part of the format.
    for (float v : s.auxValues)
        f64(ar, v);
    i32(ar, s.tapCount);
    // the clone reader takes this word as a float (the snapshot gain)
    ar(s.snapshotGainDb);
}

void writeVariant9Settings(CloneArchive& ar, const VariantParameters<float>& v)
{
    i32(ar, 0);
    for (float x : v.values)
        f64(ar, x);
    for (int32_t w : v.words)
        i32(ar, w);
}

void writeEqualiserSettings(CloneArchive& ar, const FilterSetParameters<float>& e)
{
    i32(ar, 0);
    for (float v : e.values)
        f64(ar, v);
    for (const auto& b : e.bands)
    {
        for (float v : b.values)
            f64(ar, v);
        for (bool f : b.flags)
            byte(ar, f);
    }
    for (bool f : e.flags)
        byte(ar, f);
}

float defaultMutationScale(int32_t generation, const std::function<float()>& draw)
{
    // Generation 8 gives 1 / sqrt(4) = 0.5, or 0.25 when the first draw is below 0.4.
    const float base = generation <= 5 ? 1.0f : float(1.0 / std::sqrt(double(generation - 4)));
    if (double(draw()) < 0.4)
        return base * base;
    // This draw is made only if the first was 0.4 or more, so a call consumes one or two draws.
    // With uniform draws, 6 percent of calls end here.
    if (double(draw()) < 0.1)
        return 1.0f;
    return base;
}
}   // namespace qevTQ
