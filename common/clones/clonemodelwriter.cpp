/*
 * Serialises a clone payload as one flat binary stream through cereal's binary archive.
 * writeClonePayload walks the payload in a fixed order, and PayloadWriter turns each value into a
 * fixed-width number, so float and double models give the same layout. The stream carries no field
 * names, so the order of the calls is itself the format: moving, adding or dropping one shifts
 * everything after it. The path helper at the end stands apart from the writing.
 */
#include "common/clones/clonemodelwriter.h"

#include <cereal/archives/binary.hpp>

namespace qevTQ
{
namespace
{
// The archive writes a value with the width of its C++ type, so each helper casts first. Passing a
// T, bool or size_t straight to ar would let the template argument or the platform decide the
// layout.
template <typename T>
class PayloadWriter
{
public:
    explicit PayloadWriter(std::ostream& s) : ar(s) {}

    void i32(int32_t v) { ar(v); }
    void u32(uint32_t v) { ar(v); }
    void byte(bool v) { ar(uint8_t(v ? 1 : 0)); }
    void f64(T v) { ar(double(v)); }
    void f32(T v) { ar(float(v)); }
    void count(size_t n) { ar(uint64_t(n)); }

    // Length first, then the raw bytes without a terminator. An empty string is just its zero
    // count.
    void text(const std::string& s)
    {
        count(s.size());
        if (! s.empty())
            ar(cereal::binary_data(s.data(), s.size()));
    }

    void samples(const std::vector<T>& v, bool single = false)
    {
        count(v.size());
        for (const T x : v)
            single ? f32(x) : f64(x);
    }

    void responsePoints(const std::vector<ResponsePoint<T>>& points)
    {
        count(points.size());
        for (const auto& r : points)
        {
            // The integer goes ahead of the five levels, although the struct declares it last.
            i32(r.spare);
            for (const T v : { r.frequency, r.levelDb, r.levelLinear, r.normalisedLevelDb, r.normalisedLevelLinear })
                f64(v);
        }
    }

    void curvePoints(const std::vector<CurvePoint<T>>& points)
    {
        count(points.size());
        for (const auto& c : points)
        {
            i32(c.marker);
            f64(c.value);
            f64(c.secondary);
            f64(c.level);
        }
    }

    void distortion(const DistortionSettings<T>& d)
    {
        // A literal stands here instead of distortionVersion. distortionValue3 and
        // distortionValue11 are not stored either, so the record is two integers, 13 doubles and
        // one byte: 4 + 4 + 104 + 1 = 113 bytes.
        i32(1);
        i32(d.distortionMode);
        for (const T v :
             { d.distortionValue1, d.distortionBias, d.distortionValue4, d.distortionValue5, d.distortionDrive,
               d.distortionMix, d.distortionValue8, d.distortionValue9, d.distortionValue10, d.distortionValue12,
               d.distortionValue13, d.distortionValue14, d.distortionValue15 })
            f64(v);
        byte(d.distortionAntialiased);
    }

    void transfer(const TransferCurve<T>& c)
    {
        // Written as a literal; the curve's own version and its curveMode are not stored.
        i32(4);
        curvePoints(c.points);
        f64(c.depth);
        samples(c.curve);
        curvePoints(c.linearPoints);
        f64(c.speed);
    }

    void state(const WHModelState<T>& s)
    {
        i32(3);
        f64(s.auxValue);
        // Pointers keep the loop from copying five whole tap vectors into the initialiser list.
        for (const auto* taps : { &s.preDistTaps, &s.postDistTaps, &s.postDistMinusCabTaps, &s.eqTaps, &s.eqReference })
            samples(*taps);
        i32(0);
        const auto& l = s.levels;
        for (const T v : { l.preDistLevel, l.auxLevel1, l.inputLevel, l.auxLevel3, l.auxLevel4, l.postDistLevel,
                           l.auxLevel6, l.postDistLevelEqMatch, l.minusCabLevel, l.auxLevel9 })
            f64(v);
        distortion(s.distortionSettings);
        transfer(s.transferCurve);
        i32(s.auxMode);
        for (const T v : s.auxValues)
            f64(v);
        i32(s.tapCount);
        // The one single-precision number of a snapshot; a double model loses digits here.
        f32(s.snapshotGainDb);
    }

    cereal::BinaryOutputArchive ar;
};
}   // namespace

template <typename T>
void writeClonePayload(std::ostream& out, const ClonePayload<T>& p)
{
    const auto& s = p.settings;
    const auto& morphPoints = p.morphPoints;
    PayloadWriter<T> w(out);
    // Must come first, since the layout of all that follows depends on it. It is a literal because
    // only this layout is written, whatever p.modelVersion says.
    w.u32(16);
    w.responsePoints(s.preDistTarget);
    w.i32(s.preDistRebuild);
    w.u32(s.preDistFIRLength);
    w.byte(s.preDistFIRDirty);
    w.responsePoints(s.postDistTarget);
    w.i32(s.postDistRebuild);
    w.u32(s.postDistFIRLength);
    w.byte(s.postDistFIRsDirty);
    w.samples(s.eqMatchTaps);
    w.samples(s.eqMatchReference);
    w.i32(s.minusCabRebuild);
    w.u32(s.minusCabFIRLength);
    w.responsePoints(s.postDistMinusCabTarget);
    for (const T v : { s.preDistGainDb, s.inputGainDb, s.auxLevelDb3, s.auxLevelDb1, s.auxLevelDb4, s.morphPosition,
                       s.gainDb, s.filterSetValue1, s.filterSetValue2, s.filterSetValue3 })
        w.f64(v);
    w.byte(s.eqMatchOn);
    // Passes the settings as their base class, so the live model is stored in the same record
    // shape as the snapshot of each morph point below.
    w.state(s.state());
    const auto& t = s.tone;
    w.i32(2);
    w.i32(t.inputFilter);
    for (const T v : { t.bass, t.mid, t.treble, t.presence, t.toneKnob, t.lowBand, t.highBand })
        w.f64(v);
    w.i32(t.toneStackType);
    w.byte(t.lowVoicing);
    w.byte(s.toneStackOn);
    w.byte(p.morphEnabled);
    w.count(morphPoints.size());
    for (const auto& m : morphPoints)
    {
        // Name goes before path, the reverse of the struct. Both are plain strings, so a swap
        // would still parse and only exchange the two.
        w.i32(m.tag);
        w.text(m.name);
        w.text(m.path);
        w.i32(m.index);
        w.state(m.state);
    }

    w.byte(s.cloneHasCab);
    w.byte(s.extraSwitch3);
    w.i32(0);
    w.i32(s.playerOption);
    w.byte(s.extraSwitch1);
    w.i32(p.extraModelWord);
    w.f32(s.sag);
    w.f32(s.chug);
    w.f32(s.masterDb);
    w.i32(0);
    w.i32(0);   // the first of the six v9 values is written as 0
    // The auxWord entries are spread out: 2 to 6 here, 7 to 9 after the variant parameters, 10 and
    // 11 after the shelf values.
    for (int i = 2; i <= 6; ++i)
        w.i32(s.auxWord[size_t(i)]);
    const auto& vp = s.variantParameters;
    w.i32(vp.variantVersion);
    for (const T v : vp.values)
        w.f64(v);
    for (const int32_t v : vp.words)
        w.i32(v);
    w.i32(s.auxWord[7]);
    w.i32(s.auxWord[8]);
    w.i32(s.auxWord[9]);
    w.i32(p.modelType);
    w.i32(0);
    w.samples(s.postDistLevelCurve);
    w.samples(s.postDistLevelCurveEqMatch);
    w.samples(s.minusCabLevelCurve);
    w.i32(s.levelCurveKind);
    w.i32(s.storedLevelCurveKind);
    w.i32(s.morphAnchor);
    w.i32(s.modelVariant);
    w.byte(s.extraSwitch2);
    w.f32(s.highShelfFrequency);
    w.f32(s.highShelfGainDb);
    w.i32(s.auxWord[10]);
    w.i32(s.auxWord[11]);
    w.byte(s.auxSwitch);
    const auto& f = p.filterSet;
    w.i32(f.word);
    for (const T v : f.values)
        w.f64(v);
    for (const auto& b : f.bands)
    {
        for (const T v : b.values)
            w.f64(v);
        for (const bool flag : b.flags)
            w.byte(flag);
    }
    for (const bool flag : f.flags)
        w.byte(flag);
    w.byte(s.iirOversampling);
}

// A dot counts only after the last separator of either style, so a dotted folder is left alone.
// With extension "x", "a/clone.old" becomes "a/clone.x" and "a.b/clone" becomes "a.b/clone.x". The
// extension is passed without its dot.
std::string withCloneExtension(const std::string& path, const char* extension)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasDot ? path.substr(0, dot) : path) + "." + extension;
}

// The template body lives in this source file, so other units can link only against the types
// instantiated here.
template void writeClonePayload(std::ostream&, const ClonePayload<float>&);
template void writeClonePayload(std::ostream&, const ClonePayload<double>&);
}   // namespace qevTQ
