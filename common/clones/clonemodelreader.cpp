/*
 * Decodes the binary payload of a clone from a stream into a ClonePayload, then brings older
 * payload versions up to the form the current code expects. Control runs from readClonePayload
 * through three steps that must keep their order: resetForRead sets defaults, readPayload
 * overwrites the fields that the stored version carries, and postRead derives what older versions
 * lack. The payload's fields are read strictly in sequence, so a field read too much or too little
 * shifts everything after it. Impulse responses held by the morph points are converted from 48000
 * Hz to the caller's rate on the way. Read errors travel as exceptions and become a false return
 * in readClonePayload.
 */
#include "common/clones/clonemodelreader.h"

#include <algorithm>
#include <cereal/archives/binary.hpp>
#include <cmath>
#include <stdexcept>

namespace qevTQ
{
namespace
{
// Minimum bytes of one element in the payload, to bound counts before resizing.
constexpr uint64_t responsePointBytes = 44, curvePointBytes = 28, sampleBytes = 8;
// Smallest stored state: record versions that carry no optional fields, and vectors that consist
// of just their 8-byte counts. The sum is 4 + 8 + 40 + 4 + 80 + 112 + 20 = 268 bytes. It must stay
// a lower bound; set too high, count() would reject valid clones.
constexpr uint64_t stateBytes = 4 + 8 + 5 * 8 + 4 + 80 + (4 + 4 + 13 * 8) + (4 + 8 + 8);
// Tag, two empty strings (a count each), index and the smallest state: 24 + 268 = 292 bytes. With
// 1000 bytes left, count() accepts at most 3 morph points.
constexpr uint64_t morphPointBytes = 4 + 8 + 8 + 4 + stateBytes;

// Sequential reader over a cereal binary archive, which takes raw values with no names or type
// marks, so the calls must match the stored types exactly. T is the type in memory; stored widths
// are the same for float and double.
template <typename T>
class PayloadReader
{
public:
    explicit PayloadReader(std::istream& s) : in(s), ar(s)
    {
        // Finds the end by seeking there and back, so the stream must be seekable. Reading then
        // goes on from where the caller left the stream.
        const auto here = in.tellg();
        in.seekg(0, std::ios::end);
        const auto last = in.tellg();
        in.seekg(here);
        if (here < 0 || last < here || ! in)
            throw std::runtime_error("the clone stream cannot be measured");
        end = uint64_t(std::streamoff(last));
    }

    uint64_t remaining()
    {
        // tellg gives -1 on a failed stream, which counts as nothing left; the min keeps the
        // unsigned subtraction from wrapping.
        const auto here = in.tellg();
        return here < 0 ? 0 : end - std::min<uint64_t>(end, uint64_t(std::streamoff(here)));
    }

    int32_t i32()
    {
        int32_t v;
        ar(v);
        return v;
    }
    uint32_t u32()
    {
        uint32_t v;
        ar(v);
        return v;
    }
    bool byte()
    {
        uint8_t v;
        ar(v);
        return v != 0;
    }
    T f64()
    {
        // Stored as 8 bytes even when T is float; the value is narrowed only after the read.
        double v;
        ar(v);
        return T(v);
    }
    T f32()
    {
        float v;
        ar(v);
        return T(v);
    }

    // Reads a 64-bit element count and checks it against the bytes left before anyone allocates
    // for it.
    size_t count(uint64_t elementBytes)
    {
        uint64_t n;
        ar(n);
        // Dividing instead of multiplying n by elementBytes avoids overflow for huge counts. With
        // 100 bytes left and 44-byte elements, 2 passes and 3 throws.
        if (n > remaining() / elementBytes)
            throw std::length_error("a count in the clone file is larger than the data that follow it");
        return size_t(n);
    }

    std::string text()
    {
        std::string s(count(1), '\0');
        if (! s.empty())
            ar(cereal::binary_data(s.data(), s.size()));
        return s;
    }

    void samples(std::vector<T>& out, bool single = false)
    {
        // Samples are stored as 4-byte floats when single is set, otherwise as doubles. They are
        // read as one block into a vector of the stored type and then converted, since T may have
        // another width.
        const size_t n = count(single ? 4 : sampleBytes);
        out.assign(n, T(0));
        if (single)
        {
            std::vector<float> raw(n);
            if (n > 0)
                ar(cereal::binary_data(raw.data(), n * 4));
            std::copy(raw.begin(), raw.end(), out.begin());
        }
        else
        {
            std::vector<double> raw(n);
            if (n > 0)
                ar(cereal::binary_data(raw.data(), n * 8));
            std::copy(raw.begin(), raw.end(), out.begin());
        }
    }

    void responsePoints(std::vector<ResponsePoint<T>>& out)
    {
        // One point is 4 + 5 * 8 = 44 bytes, so responsePointBytes must change together with the
        // reads below.
        out.assign(count(responsePointBytes), {});
        for (auto& r : out)
        {
            r.spare = i32();
            r.frequency = f64();
            r.levelDb = f64();
            r.levelLinear = f64();
            r.normalisedLevelDb = f64();
            r.normalisedLevelLinear = f64();
        }
    }

    void curvePoints(std::vector<CurvePoint<T>>& out)
    {
        out.assign(count(curvePointBytes), {});
        for (auto& c : out)
        {
            c.marker = i32();
            c.value = f64();
            c.secondary = f64();
            c.level = f64();
        }
    }

    void distortion(DistortionSettings<T>& d)
    {
        d.distortionVersion = i32();
        d.distortionMode = i32();
        // The list follows the stored order, which is not purely numeric; moving an entry would
        // swap values without any error.
        for (T* v :
             { &d.distortionValue1, &d.distortionBias, &d.distortionValue4, &d.distortionValue5, &d.distortionDrive,
               &d.distortionMix, &d.distortionValue8, &d.distortionValue9, &d.distortionValue10, &d.distortionValue12,
               &d.distortionValue13, &d.distortionValue14, &d.distortionValue15 })
            *v = f64();
        // Without the stored byte the flag keeps its former value, which resetState preserves on
        // purpose along with the version.
        if (d.distortionVersion >= 1)
            d.distortionAntialiased = byte();
    }

    void transfer(TransferCurve<T>& c)
    {
        c.version = i32();
        curvePoints(c.points);
        c.depth = f64();
        // The sampled curve is held as floats in record versions 1 and 2 and as doubles from
        // version 3 on.
        if (c.version >= 1)
            samples(c.curve, c.version < 3);
        if (c.version >= 2)
            curvePoints(c.linearPoints);
        if (c.version >= 4)
            c.speed = f64();
    }

    // Used for the main settings and again for each morph point. Fields added by later record
    // versions come at the end, so an older record simply stops earlier.
    void state(WHModelState<T>& s)
    {
        const int32_t version = i32();
        s.auxValue = f64();
        samples(s.preDistTaps);
        samples(s.postDistTaps);
        samples(s.postDistMinusCabTaps);
        samples(s.eqTaps);
        samples(s.eqReference);
        // Read and dropped, to move the stream on to the level values.
        i32();   // levels record version
        auto& l = s.levels;
        for (T* v : { &l.preDistLevel, &l.auxLevel1, &l.inputLevel, &l.auxLevel3, &l.auxLevel4, &l.postDistLevel,
                      &l.auxLevel6, &l.postDistLevelEqMatch, &l.minusCabLevel, &l.auxLevel9 })
            *v = f64();
        distortion(s.distortionSettings);
        transfer(s.transferCurve);
        if (version >= 1)
        {
            s.auxMode = i32();
            for (auto& v : s.auxValues)
                v = f64();
        }
        if (version >= 2)
            s.tapCount = i32();
        if (version >= 3)
            s.snapshotGainDb = f32();
    }

    std::istream& in;
    cereal::BinaryInputArchive ar;
    // Absolute stream offset just past the last byte, not a length; measured once in the
    // constructor.
    uint64_t end = 0;
};

// Returns the state to its defaults before a read, so that taps and values of a previously loaded
// clone do not remain where the new payload has none.
template <typename T>
void resetState(WHModelState<T>& s)
{
    s.preDistTaps.clear();
    s.postDistTaps.clear();
    s.postDistMinusCabTaps.clear();
    s.eqTaps.clear();
    s.eqReference.clear();
    s.levels = {};
    s.auxValues = {};
    auto& d = s.distortionSettings;
    // These two survive the wholesale reset of the distortion settings below.
    const bool antialiased = d.distortionAntialiased;
    const int32_t version = d.distortionVersion;
    d = {};
    d.distortionMode = 4;
    d.distortionMix = T(0.5);
    d.distortionValue8 = T(0.5);
    d.distortionAntialiased = antialiased;
    d.distortionVersion = version;
    auto& c = s.transferCurve;
    c.points.clear();
    c.linearPoints.clear();
    c.curve.clear();
    c.depth = 5;
    c.speed = 0;
    s.tapCount = 0;
    s.auxValue = 0;
}

// Reads the fields in stored order and attaches the morph points. The blocks tested against V near
// the end are cumulative: a version 5 payload passes the tests for 1 to 5 and ends there. Throws
// on short or inconsistent data, leaving p partly filled.
template <typename T>
void readPayload(PayloadReader<T>& r, ClonePayload<T>& p, T sampleRate, IMorphingComponent<T>& morph)
{
    auto& s = p.settings;
    p.modelVersion = int32_t(r.u32());
    // The comparisons are unsigned, so a stored -1 becomes 4294967295 and passes every "at least"
    // test.
    const uint32_t V = uint32_t(p.modelVersion);

    r.responsePoints(s.preDistTarget);
    s.preDistRebuild = r.i32();
    s.preDistFIRLength = r.u32();
    s.preDistFIRDirty = r.byte();
    r.responsePoints(s.postDistTarget);
    s.postDistRebuild = r.i32();
    s.postDistFIRLength = r.u32();
    s.postDistFIRsDirty = r.byte();
    r.samples(s.eqMatchTaps);
    r.samples(s.eqMatchReference);
    s.minusCabRebuild = r.i32();
    s.minusCabFIRLength = r.u32();
    r.responsePoints(s.postDistMinusCabTarget);
    for (T* v : { &s.preDistGainDb, &s.inputGainDb, &s.auxLevelDb3, &s.auxLevelDb1, &s.auxLevelDb4, &s.morphPosition,
                  &s.gainDb, &s.filterSetValue1, &s.filterSetValue2, &s.filterSetValue3 })
        *v = r.f64();
    s.eqMatchOn = r.byte();
    r.state(s.state());

    auto& t = s.tone;
    t.toneVersion = r.i32();
    t.inputFilter = r.i32();
    for (T* v : { &t.bass, &t.mid, &t.treble, &t.presence })
        *v = r.f64();
    if (t.toneVersion >= 1)
    {
        for (T* v : { &t.toneKnob, &t.lowBand, &t.highBand })
            *v = r.f64();
        t.toneStackType = r.i32();
        t.lowVoicing = r.byte();
    }
    t.legacyPresence = t.toneVersion < 2;
    s.toneStackOn = r.byte();
    // A tone version this large means the fields did not line up with the reads. The cast catches
    // negatives too: 100 passes, while 101 and -1 throw. The test comes before the morph points
    // are touched.
    if (uint32_t(t.toneVersion) > 100)
        throw std::runtime_error("32/64 bit mismatched preset");

    // morph is given the address of this very vector further down, so it is detached before the
    // elements are destroyed and reallocated.
    morph.detachMorphPoints();
    p.morphPoints.clear();
    p.morphEnabled = r.byte();
    p.morphPoints.resize(r.count(morphPointBytes));
    for (auto& m : p.morphPoints)
    {
        m.tag = r.i32();
        m.name = r.text();
        m.path = r.text();
        m.index = r.i32();
        r.state(m.state);
    }
    s.eqMatchTaps = resampleAndFade(s.eqMatchTaps, sampleRate);
    using TapsOf = std::vector<T> WHModelState<T>::*;
    // For each kind of taps, every morph point is resampled and then padded with zeros to the
    // longest one, so all points have equal lengths per kind. Lengths 480 and 512 at 48000 Hz both
    // end as 512.
    for (TapsOf kind : { &WHModelState<T>::preDistTaps, &WHModelState<T>::postDistTaps,
                         &WHModelState<T>::postDistMinusCabTaps, &WHModelState<T>::eqTaps })
    {
        size_t longest = 0;
        for (auto& m : p.morphPoints)
        {
            m.state.*kind = resampleAndFade(m.state.*kind, sampleRate);
            longest = std::max(longest, (m.state.*kind).size());
        }
        for (auto& m : p.morphPoints)
            (m.state.*kind).resize(longest, T(0));
    }
    morph.setMorphEnabled(p.morphEnabled);
    morph.attachMorphPoints(&p.morphPoints, 4);
    morph.selectMorphPair(0, 1);   // a single point is out of range: the clone does not load
    // Overrides the two flags read from the payload above, whatever they held.
    s.preDistFIRDirty = true;
    s.postDistFIRsDirty = true;

    if (V >= 1)
    {
        s.cloneHasCab = r.byte();
        s.usesCloneCab = s.cloneHasCab;
    }
    if (V >= 2)
        s.extraSwitch3 = r.byte();
    // The value is not kept, but its four bytes must be consumed for the later fields to line up.
    if (V >= 3)
        r.i32();
    if (V >= 4)
        s.playerOption = r.i32();
    if (V >= 5)
        s.extraSwitch1 = r.byte();
    if (V >= 6)
        p.extraModelWord = r.i32();
    if (V >= 7)
    {
        s.sag = r.f32();
        s.chug = r.f32();
        s.masterDb = r.f32();
    }
    if (V >= 8)
        r.i32();
    if (V >= 9)
    {
        // Words 1 to 6 come before the variant parameters and words 7 and 8 after them, so the
        // loop cannot simply run to 8.
        for (int i = 1; i <= 6; ++i)
            s.auxWord[size_t(i)] = r.i32();
        auto& vp = s.variantParameters;
        vp.variantVersion = r.i32();
        for (auto& v : vp.values)
            v = r.f64();
        for (auto& w : vp.words)
            w = r.i32();
        s.auxWord[7] = r.i32();
        s.auxWord[8] = r.i32();
    }
    // Below version 10 no model type is stored; it stays 0 from resetForRead, and postRead derives
    // it. Version 11 adds no field of its own.
    if (V >= 10)
    {
        s.auxWord[9] = r.i32();
        p.modelType = r.i32();
    }
    if (V >= 12)
    {
        s.levelCurvesHeader = r.i32();
        r.samples(s.postDistLevelCurve);
        r.samples(s.postDistLevelCurveEqMatch);
        r.samples(s.minusCabLevelCurve);
        s.levelCurveKind = r.i32();
        s.storedLevelCurveKind = r.i32();
        s.morphAnchor = r.i32();
    }
    if (V >= 13)
    {
        s.modelVariant = r.i32();
        s.extraSwitch2 = r.byte();
        s.highShelfFrequency = r.f32();
        s.highShelfGainDb = r.f32();
    }
    if (V >= 14)
    {
        s.auxWord[10] = r.i32();
        s.auxWord[11] = r.i32();
        s.auxSwitch = r.byte();
        auto& f = p.filterSet;
        f.word = r.i32();
        for (auto& v : f.values)
            v = r.f64();
        for (auto& b : f.bands)
        {
            for (auto& v : b.values)
                v = r.f64();
            for (auto&& flag : b.flags)
                flag = r.byte();
        }
        for (auto&& flag : f.flags)
            flag = r.byte();
    }
    if (V >= 15)
        s.iirOversampling = r.byte();
    // Older payloads get a fixed speed of 0.004 here, replacing one that the transfer record may
    // have supplied.
    s.biasFromStageInput = V >= 16;
    if (V < 16)
        s.transferCurve.speed = T(0.004);
}

// Runs only after a complete read, as it relies on the version, the model type and the curves
// being in place.
template <typename T>
void postRead(ClonePayload<T>& p, T sampleRate)
{
    auto& s = p.settings;
    const uint32_t V = uint32_t(p.modelVersion);
    int32_t M = p.modelType;
    bool typeNine = false;
    // Below version 8 the version number doubles as the model type: version 5 without a type
    // becomes type 5. Version 9 is decided by its variant values, where all six tested must be
    // positive for type 9; otherwise it is type 4.
    if (M == 0 && V < 8)
        M = p.modelType = int32_t(V);
    else if (M == 0 && V == 9)
    {
        const auto& v = s.variantParameters.values;
        if (v[1] > 0 && v[2] > 0 && v[3] > 0 && v[6] > 0 && v[7] > 0 && v[8] > 0)
        {
            p.modelType = s.modelTypeCopy = 9;
            typeNine = true;
        }
        else
            M = p.modelType = 4;
    }
    if (! typeNine)
    {
        // These types force the low voicing on, whatever the tone record said.
        if (M == 4 || M == 5 || M == 6 || M == 7 || M == 8 || M == 10)
            s.tone.lowVoicing = true;
        s.modelTypeCopy = M;

        auto& c = s.transferCurve;
        if (V < 8)
        {
            // Copied before the sort, so linearPoints keeps the stored order and duplicates while
            // points is cleaned up. The copy also decides curveMode below.
            c.linearPoints = c.points;
            c.curve.clear();
            sortTransferPoints(c);
            p.curveNeedsFit = true;
        }
        else if (V == 8)
        {
            // A version 8 curve of 101 entries is kept, but flagged for a new fit if one entry is
            // NaN or infinite. A curve of another length is dropped.
            const bool damaged = std::any_of(c.curve.begin(), c.curve.end(), [](T x) { return ! std::isfinite(x); });
            if (c.curve.size() == 101 && damaged)
                p.curveNeedsFit = true;
            else if (c.curve.size() != 101 && ! c.curve.empty())
                c.curve.clear();
        }
    }
    // resetForRead leaves this switch alone, so without this line an older clone would inherit it
    // from the clone loaded before.
    if (V < 15)
        s.iirOversampling = false;
    s.transferCurve.curveMode = s.transferCurve.linearPoints.empty() ? 2 : 1;
    const T r = sampleRate / T(48000);
    for (uint32_t* length : { &s.preDistFIRLength, &s.postDistFIRLength, &s.minusCabFIRLength })
    {
        // Filter lengths are stored for 48000 Hz: 512 becomes 1024 at 96000 Hz and 470 at 44100
        // Hz, with 2048 as the ceiling. The finite and positive test comes first because
        // converting an unrepresentable value to an integer is undefined.
        const T scaled = std::trunc(T(*length) * r);
        *length = std::isfinite(scaled) && scaled > 0 ? uint32_t(std::min<T>(scaled, T(2048))) : 0;
    }
}
}   // namespace

// Lets one payload object be read into repeatedly. Morph points are left untouched here, because
// they may still be attached; readPayload detaches them before clearing.
template <typename T>
void ClonePayload<T>::resetForRead()
{
    auto& s = settings;
    resetState(s.state());
    s.preDistTarget.clear();
    s.postDistTarget.clear();
    s.postDistMinusCabTarget.clear();
    s.preDistFIRDirty = s.postDistFIRsDirty = false;
    s.eqMatchTaps.clear();
    s.eqMatchReference.clear();
    s.osCorrectionTaps.clear();
    s.osCorrectionReference.clear();
    s.preDistGainDb = s.inputGainDb = s.auxLevelDb3 = s.auxLevelDb1 = s.auxLevelDb4 = 0;
    s.morphPosition = s.gainDb = 0;
    s.eqMatchOn = true;
    // The tone version outlives the reset of the tone settings.
    const int32_t toneVersion = s.tone.toneVersion;
    s.tone = {};
    s.tone.toneVersion = toneVersion;
    s.toneStackOn = true;
    s.cloneHasCab = true;
    s.extraSwitch3 = false;
    s.playerOption = 0;
    s.sag = s.chug = s.masterDb = 0;
    for (int i = 2; i <= 8; ++i)
        s.auxWord[size_t(i)] = 0;
    s.variantParameters.values = {};
    s.variantParameters.words = {};
    s.modelTypeCopy = 0;
    s.useLevelCurves = true;
    s.storedLevelCurveKind = 0;
    s.morphAnchor = 1;
    s.extraSwitch2 = false;
    s.auxSwitch = false;
    modelType = 0;
    modelVersion = 16;
    curveNeedsFit = false;
}

// Starts at the stream's current position and, on success, leaves it just behind the payload. On
// false, p holds a mix of defaults and partly read fields, and postRead has not run.
template <typename T>
bool readClonePayload(std::istream& in, ClonePayload<T>& p, T sampleRate, IMorphingComponent<T>& morph,
                      std::string* error)
{
    p.resetForRead();
    try
    {
        // Built inside the try, so a stream that cannot be measured is also reported as a false
        // return.
        PayloadReader<T> reader(in);
        readPayload(reader, p, sampleRate, morph);
    }
    catch (const std::exception& e)
    {
        // cereal's short-read exception, our count checks and the morph-pair range error.
        if (error != nullptr)
            *error = e.what();
        return false;
    }
    postRead(p, sampleRate);
    return true;
}

// Finds where the payload ends by decoding all of it into throwaway objects. The payload must
// start at offset 0; end is written only on success.
bool clonePayloadEnd(std::istream& in, uint64_t& end)
{
    ClonePayload<double> p;
    // Declared after p and therefore destroyed first, so the morph points outlive the component
    // they were attached to.
    IMorphingComponent<double> morph;
    // Clears a fail state left by earlier reads, without which the seek would do nothing.
    in.clear();
    in.seekg(0);
    if (! readClonePayload(in, p, 48000.0, morph))
        return false;
    const auto here = in.tellg();
    if (here < 0)
        return false;
    end = uint64_t(std::streamoff(here));
    return true;
}

// Linear interpolation from 48000 Hz to sampleRate. Scaling by h keeps the sum of the taps, and so
// the gain, about the same: {1, 1} at 96000 Hz gives h = 0.5 and four taps of 0.5.
template <typename T>
std::vector<T> resampleImpulseResponse(const std::vector<T>& taps, T sampleRate)
{
    if (taps.empty() || sampleRate == T(48000))
        return taps;
    const size_t n = taps.size();
    const float scaled = std::trunc(float(n) * float(sampleRate / T(48000)));
    // A rate that is no number or not positive gives no taps rather than a huge vector.
    const size_t m = std::isfinite(scaled) && scaled > 0 ? size_t(std::min(scaled, float(1 << 20))) : 0;
    const T h = T(48000) / sampleRate;
    std::vector<T> out(m);
    for (size_t i = 0; i < m; ++i)
    {
        const T pos = T(i) * h;
        // Limits the index to the last tap, and k1 repeats that tap where there is no next one, so
        // positions past the end hold its value.
        const size_t k = std::min(size_t(pos), n - 1);
        const T f = pos - T(k);
        const size_t k1 = k + 1 < n ? k + 1 : k;
        out[i] = h * ((1 - f) * taps[k] + f * taps[k1]);
    }
    return out;
}

// Cuts the kernel to 2048 taps and fades its end. The cut comes before the test for a final 0, so
// a shortened kernel is judged by its new last tap.
template <typename T>
void fadeOutTail(std::vector<T>& taps)
{
    if (taps.empty())
        return;
    if (taps.size() > 2048)
        taps.resize(2048);
    // The fade always ends in 0: a kernel that does has been faded already (a stored clone's
    // kernels were, when they were fitted), and fading it again would change how it plays.
    if (taps.back() == T(0))
        return;
    const int64_t n = int64_t(taps.size());
    // The fade covers d + 1 taps: for 2048 taps d is 10, so it starts at index 2037 and the gain
    // steps from 10/11 down to 0. Four taps get 0.75, 0.5, 0.25 and 0.
    const int64_t d = std::max<int64_t>(3, int64_t(0.005 * double(n)));
    const int64_t start = std::max<int64_t>(0, n - 1 - d);
    const T step = T(1) / T(d + 1);
    T g = 1;
    for (int64_t i = start; i < n; ++i)
    {
        g = std::max(g - step, T(0));
        taps[size_t(i)] = g * taps[size_t(i)];
    }
}

template <typename T>
std::vector<T> resampleAndFade(const std::vector<T>& taps, T sampleRate)
{
    if (taps.empty())
        return {};
    // Resampling comes first, so the 2048 limit and the fade length count taps at the target rate.
    // At 48000 Hz the taps pass unchanged, but the fade still applies.
    auto out = resampleImpulseResponse(taps, sampleRate);
    fadeOutTail(out);
    return out;
}

// Orders the points by level, keeps one per level and flattens the last segment. Levels 2, 0, 2, 1
// become 0, 1, 2, and the point at 2 takes the value of the point at 1.
template <typename T>
void sortTransferPoints(TransferCurve<T>& curve)
{
    auto& pts = curve.points;
    std::sort(pts.begin(), pts.end(), [](const auto& a, const auto& b) { return a.level < b.level; });
    // unique compares neighbours only, so it depends on the sort above. Which of several points
    // with equal level survives is unspecified, as std::sort is not stable.
    pts.erase(std::unique(pts.begin(), pts.end(), [](const auto& a, const auto& b) { return a.level == b.level; }),
              pts.end());
    if (pts.size() >= 2)
        pts.back().value = pts[pts.size() - 2].value;
}

// The template bodies live in a .cpp file, so every type that callers use must be instantiated
// here. A new public template needs a line in this macro, or its callers fail to link.
#define TW_CLONE_READER(T)                                                                                             \
    template struct ClonePayload<T>;                                                                                   \
    template bool readClonePayload<T>(std::istream&, ClonePayload<T>&, T, IMorphingComponent<T>&, std::string*);       \
    template std::vector<T> resampleImpulseResponse<T>(const std::vector<T>&, T);                                      \
    template void fadeOutTail<T>(std::vector<T>&);                                                                     \
    template std::vector<T> resampleAndFade<T>(const std::vector<T>&, T);                                              \
    template void sortTransferPoints<T>(TransferCurve<T>&);
TW_CLONE_READER(float)
TW_CLONE_READER(double)
#undef TW_CLONE_READER
}   // namespace qevTQ
