// The capture data file (round trip, sizes, damaged files) and the clone-model record
// writers (sizes, and what the clone reader reads back), and the mutation-scale schedule.
#include "belvotrix/capture/capturedata.h"
#include "belvotrix/capture/recordwriters.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace qevTQ;

namespace
{
// Fills the nested records of one result with small, mostly distinct values and with lists of one,
// two or three entries, so that a field stored out of place or a wrong count shows up in
// expectSame. The damaged-file and repeated-id tests encode the same shape to get bytes they can
// cut or patch.
StimCapTestResult sampleResult()
{
    StimCapTestResult r;
    r.valid = true;
    r.test.kind = 4;
    r.test.id = 9;
    r.test.a = 0.25f;
    r.test.levelDb = -7.5f;
    r.test.e = 123.0f;
    PointRecord p;
    p.second = { 1, 2, 3, 4, 5 };
    p.values[3] = 0.1f;
    p.tail = 77;
    // Two points are needed because expectSame looks at index 1, which is right only if the reader
    // consumed exactly one full point before it.
    r.response.points = { p, p };
    PairEntry e;
    e.v = { 100.0f, -3.0f, 0.7f, 1.0f, 2.0f, 0.0f };
    r.response.pairsA = { e };
    // The entries go into group 2 rather than the first one, so a reader that loses its place
    // among the groups ends up with a different size there.
    r.response.groupB[2] = { e, e };
    LevelRecord l;
    l.lists[1] = { 1.0f, 2.0f, 3.0f };
    l.lists[5] = { 5.0f };
    l.lists[6] = { 6.0f };
    l.lists[7] = { 7.0f, 7.5f };
    // Both flags are on because a level record leaves out its repeated lists when they are off;
    // the round-trip test measures the 8 bytes that one flag adds.
    l.flagA = true;
    l.flagB = true;
    l.values[16] = -1.25f;
    l.ints = { 1, 2, 3, 4 };
    l.ninth = { 9.0f };
    l.extra = { 0.5f, 0.25f, 0.125f };
    r.stage.levels = { l };
    CompactEntry c;
    c.values = { -20.0f, 0.1f, 200.0f, 199.21875f, -1.0f };
    c.ints = { 9, 21, 9 };
    c.flagA = true;
    c.tail = 17;
    r.stage.compact = { c };
    r.stage.small = { { 1.5f, 2.5f } };
    SpectrumEntry s;
    s.a = 3;
    s.spectrum = { 0.1f, 0.2f };
    r.stage.spectra = { s };
    r.level.five.v = { 1, 2, 3, 4, 5 };
    r.level.measured = { 0.5f, -6.0f, 0.707f, 200.0f };
    r.wave.stimulus = { 0.1f, -0.1f };
    r.wave.response = { 0.05f };
    r.wave.setup.text = "walk.wav";
    r.wave.setup.integer = 40960;
    r.latency = { 0, 5000, 12.75f, 612 };
    LongEntry le;
    le.integer = -5;
    le.g[5] = 6.0f;
    r.longs.entries = { le };
    return r;
}

// Compares two results of the shape sampleResult builds; it indexes fixed elements such as
// points[1] and levels[0], so both arguments must have them. Floats are compared exactly, since
// storing and loading must not change a bit.
void expectSame(const StimCapTestResult& a, const StimCapTestResult& b)
{
    EXPECT_EQ(a.valid, b.valid);
    EXPECT_EQ(a.test.kind, b.test.kind);
    EXPECT_EQ(a.test.id, b.test.id);
    EXPECT_EQ(a.test.a, b.test.a);
    EXPECT_EQ(a.test.levelDb, b.test.levelDb);
    EXPECT_EQ(a.test.e, b.test.e);
    // An ASSERT here leaves this helper at once, before points[1] is read from lists of different
    // sizes; the calling test itself goes on.
    ASSERT_EQ(a.response.points.size(), b.response.points.size());
    EXPECT_EQ(a.response.points[1].second, b.response.points[1].second);
    EXPECT_EQ(a.response.points[1].tail, b.response.points[1].tail);
    EXPECT_EQ(a.response.pairsA[0].v[1], b.response.pairsA[0].v[1]);
    EXPECT_EQ(a.response.groupB[2].size(), b.response.groupB[2].size());
    const auto &la = a.stage.levels[0], &lb = b.stage.levels[0];
    EXPECT_EQ(la.lists, lb.lists);
    EXPECT_EQ(la.values, lb.values);
    EXPECT_EQ(la.ints, lb.ints);
    EXPECT_EQ(la.ninth, lb.ninth);
    EXPECT_EQ(la.extra, lb.extra);
    EXPECT_EQ(a.stage.compact[0].values, b.stage.compact[0].values);
    EXPECT_EQ(a.stage.compact[0].ints, b.stage.compact[0].ints);
    EXPECT_EQ(a.stage.compact[0].tail, b.stage.compact[0].tail);
    EXPECT_EQ(a.stage.small[0].b, b.stage.small[0].b);
    EXPECT_EQ(a.stage.spectra[0].spectrum, b.stage.spectra[0].spectrum);
    EXPECT_EQ(a.level.five.v, b.level.five.v);
    EXPECT_EQ(a.level.measured, b.level.measured);
    EXPECT_EQ(a.wave.stimulus, b.wave.stimulus);
    EXPECT_EQ(a.wave.response, b.wave.response);
    EXPECT_EQ(a.wave.setup.text, b.wave.setup.text);
    EXPECT_EQ(a.wave.setup.integer, b.wave.setup.integer);
    EXPECT_EQ(a.latency.first, b.latency.first);
    EXPECT_EQ(a.latency.second, b.latency.second);
    EXPECT_EQ(a.latency.third, b.latency.third);
    EXPECT_EQ(a.longs.entries[0].integer, b.longs.entries[0].integer);
    EXPECT_EQ(a.longs.entries[0].g, b.longs.entries[0].g);
}

// Holds two results under the keys 9 and 45, each with a test id equal to its key, so a reader has
// to find where the first record ends before it can read the second.
CaptureData sampleData()
{
    CaptureData d;
    d.referenceTestId = 21;
    d.results[9] = sampleResult();
    auto other = sampleResult();
    other.test.id = 45;
    d.results[45] = other;
    d.measuredLevel = -33.5f;
    // The first word is 99 so that the round trip can show it is not kept: the file returns 0
    // there and the other five words unchanged.
    d.summary = { 99, 1, 2, 3, 4, 5 };
    return d;
}
}   // namespace

// The size adds up as a 4-byte version, a 4-byte reference id, an 8-byte result count, then a
// 4-byte measured level and six 4-byte summary words: 16 + 28 = 44. The later tests patch bytes at
// these offsets, so a change of layout must be carried into them.
TEST(CaptureDataFile, AnEmptyCaptureIs44Bytes)
{
    CaptureData d;
    d.referenceTestId = 21;
    d.measuredLevel = -80.0f;
    d.summary = { 7, 1, 2, 3, 4, 5 };
    const auto bytes = encodeCaptureData(d);
    ASSERT_EQ(bytes.size(), 44u);
    int32_t first = -1, firstSummary = -1;
    std::memcpy(&first, bytes.data(), 4);
    // With no results the tail starts at byte 16; the measured level takes 16 to 19, which puts
    // the first summary word at 20.
    std::memcpy(&firstSummary, bytes.data() + 20, 4);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(firstSummary, 0) << "the writer stores 0 in the first summary word";
}

TEST(CaptureDataFile, WritesAndReadsBackEveryField)
{
    const auto folder = makeTestFolder("tw_belvotrix_capture_");
    ASSERT_TRUE(folder.isDirectory());
    const auto path = folder.getChildFile("run.tqcap").getFullPathName().toStdString();
    const auto d = sampleData();
    ASSERT_TRUE(writeCaptureData(path, d));
    CaptureData back;
    std::string error;
    ASSERT_TRUE(readCaptureData(path, back, &error)) << error;
    EXPECT_EQ(back.referenceTestId, 21);
    EXPECT_EQ(back.measuredLevel, -33.5f);
    EXPECT_EQ(back.summary, (std::array<int32_t, 6> { 0, 1, 2, 3, 4, 5 }));
    // The count is asserted before the lookups, because at() throws when an id is missing.
    ASSERT_EQ(back.results.size(), 2u);
    expectSame(d.results.at(9), back.results.at(9));
    expectSame(d.results.at(45), back.results.at(45));

    // a level record without its flags stores neither repeated list
    CaptureData plain;
    StimCapTestResult r;
    r.stage.levels.resize(1);
    plain.results[1] = r;
    auto withFlags = plain;
    // The list behind the flag is empty, so turning the flag on adds nothing but that list's
    // 8-byte count.
    withFlags.results[1].stage.levels[0].flagA = true;
    EXPECT_EQ(encodeCaptureData(withFlags).size(), encodeCaptureData(plain).size() + 8);
    folder.deleteRecursively();
}

// Decoding must be all or nothing: a refused file leaves the target as it was, even if the damage
// comes after fields that were already readable.
TEST(CaptureDataFile, DamagedFilesAreRefusedAndLeaveTheCaptureAlone)
{
    const auto bytes = encodeCaptureData(sampleData());
    CaptureData kept;
    // Recognisable values, so that a partial write by a failed decode can be told from an
    // untouched target.
    kept.referenceTestId = 77;
    kept.measuredLevel = -12.0f;
    // every shortened copy is refused with a reason, never read past its end
    for (size_t n = 0; n < bytes.size(); n += (n < 200 ? 1 : 97))
    {
        std::string error;
        // A fresh copy for each length keeps one failed decode from hiding the effects of another.
        auto into = kept;
        // The first 200 lengths are tried one by one, which covers the header and the start of the
        // first record; after that the step is 97 bytes to keep the run short. The full length is
        // not reached, as it would be valid.
        ASSERT_FALSE(decodeCaptureData(bytes.data(), n, into, &error)) << n;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(into.referenceTestId, 77);
        EXPECT_TRUE(into.results.empty());
    }
    // a count far beyond the bytes left
    auto huge = bytes;
    const uint64_t count = uint64_t(1) << 60;
    // The result count is the 8-byte word at offset 8. With 2^60 in it, the decoder has to reject
    // the number itself instead of reserving memory or looping for it.
    std::memcpy(huge.data() + 8, &count, 8);
    std::string error;
    auto into = kept;
    EXPECT_FALSE(decodeCaptureData(huge.data(), huge.size(), into, &error));
    EXPECT_NE(error.find("count"), std::string::npos) << error;
    // a version-0 file keeps the sequencer's measured level
    std::vector<uint8_t> v0(16, 0);
    // Sixteen zero bytes make a header with version 0 and no results; byte 4 is the low byte of
    // the reference id. There is no tail, so the -12 already in the target stays while the id
    // changes from 77 to 21.
    v0[4] = 21;
    EXPECT_TRUE(decodeCaptureData(v0.data(), v0.size(), into, &error));
    EXPECT_EQ(into.measuredLevel, -12.0f);
    EXPECT_EQ(into.referenceTestId, 21);
    // a file that is not there
    EXPECT_FALSE(readCaptureData("/nonexistent/folder/capture.dat", into, &error));
    EXPECT_FALSE(writeCaptureData("", kept, &error));
}

TEST(CaptureDataFile, ARepeatedIdKeepsTheFirstResult)
{
    CaptureData d;
    d.results[5] = sampleResult();
    auto bytes = encodeCaptureData(d);
    // the same result twice under id 5: count 2, the record repeated
    const size_t recordStart = 16, recordEnd = bytes.size() - 28;
    // Takes the header and the single record. The record runs from byte 16 to 28 bytes before the
    // end, where the measured level and the summary begin.
    std::vector<uint8_t> twice(bytes.begin(), bytes.begin() + std::ptrdiff_t(recordEnd));
    twice.insert(twice.end(), bytes.begin() + std::ptrdiff_t(recordStart), bytes.begin() + std::ptrdiff_t(recordEnd));
    // Flipping this bit turns the kind from 4 into 68 (0x44) in the second copy, so the kind read
    // back tells which of the two was kept.
    twice[recordEnd + 16] ^= 0x40;   // the second copy's kind differs
    // The tail goes back behind both records, since the decoder reads it right after the last
    // counted one.
    twice.insert(twice.end(), bytes.end() - 28, bytes.end());
    const uint64_t two = 2;
    // The count must match the records present; left at 1, the second copy would be read as the
    // tail.
    std::memcpy(twice.data() + 8, &two, 8);
    CaptureData back;
    std::string error;
    ASSERT_TRUE(decodeCaptureData(twice.data(), twice.size(), back, &error)) << error;
    ASSERT_EQ(back.results.size(), 1u);
    EXPECT_EQ(back.results.at(5).test.kind, 4);
}

//==============================================================================
namespace
{
// Runs a writer on a fresh in-memory archive and returns the bytes it made, so that tests can
// check a record's size or feed it to the reader.
template <typename F>
std::string written(F write)
{
    std::ostringstream out(std::ios::binary);
    {
        // The archive lives in its own scope and is gone before the string is taken, so the result
        // also holds anything it writes out on destruction.
        CloneArchive ar(out);
        write(ar);
    }
    return out.str();
}
}   // namespace

// A list is an 8-byte count followed by fixed-size entries: three pair entries give 8 + 3 * 44 =
// 140 bytes and two curve points 8 + 2 * 28 = 64. The other sizes are those of default-constructed
// settings, whose own lists add no entries.
TEST(CloneRecordWriters, StoreTheSizesTheReaderExpects)
{
    EXPECT_EQ(written([](auto& ar) { writePairEntries(ar, {}); }).size(), 8u);
    EXPECT_EQ(written([](auto& ar) { writePairEntries(ar, std::vector<ResponsePoint<float>>(3)); }).size(),
              8u + 44u * 3);
    EXPECT_EQ(written([](auto& ar) { writeCurvePoints(ar, std::vector<CurvePoint<float>>(2)); }).size(), 8u + 28u * 2);
    EXPECT_EQ(written([](auto& ar) { writeDistortionSettings(ar, {}); }).size(), 113u);
    EXPECT_EQ(written([](auto& ar) { writeMorphingParameters(ar, {}); }).size(), 337u);
    EXPECT_EQ(written([](auto& ar) { writeVariant9Settings(ar, {}); }).size(), 92u);
    EXPECT_EQ(written([](auto& ar) { writeEqualiserSettings(ar, {}); }).size(), 177u);
}

// Builds a whole payload by hand around the writers under test, because the clone reader takes a
// complete payload and not single records. The order and width of each hand-written value must
// match what the reader expects; one wrong width shifts everything after it.
TEST(CloneRecordWriters, WhatTheyWriteTheCloneReaderReadsBack)
{
    // a morph point's record, written by the writer and framed by a minimal version-16 payload
    WHModelState<float> s;
    s.preDistTaps = { 1.0f, 0.5f, 0.25f };
    s.postDistTaps = { 0.9f };
    s.eqReference = { 1.0f, 0.75f };
    s.levels.inputLevel = 0.3f;
    s.levels.minusCabLevel = 0.7f;
    s.auxValues = { 0.1f, 0.2f, 0.3f, 0.4f };
    // The reader is expected to give 0 for this field, not 2, so it is the one value set here that
    // is checked for not coming back.
    s.auxMode = 2;
    s.auxValue = 0.625f;
    s.tapCount = 3;
    s.snapshotGainDb = -4.5f;
    s.distortionSettings.distortionDrive = 2.5f;
    s.distortionSettings.distortionValue3 = 9.0f;   // not stored
    s.distortionSettings.distortionAntialiased = false;
    s.transferCurve.points = { { -0.1f, 9.0f, 0.5f, 0 }, { -0.2f, 9.0f, 0.9f, 0 } };
    s.transferCurve.linearPoints = { { 0.3f, 0.0f, 0.2f, 0 } };
    s.transferCurve.curve = std::vector<float>(101, 0.5f);
    s.transferCurve.depth = 4.0f;
    s.transferCurve.speed = 0.3f;
    VariantParameters<float> variant;
    variant.values = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    variant.words = { 10, 11, 12, 13 };
    FilterSetParameters<float> eq;
    eq.values = { 5000, 0.707f, 200, 0, 50, 0.707f, 2000, 0 };
    eq.bands[1].values = { 500, 0.707f, -3 };
    eq.bands[1].flags = { true, false };
    eq.flags = { true, true, false, true, true };

    const std::string bytes = written([&](CloneArchive& ar) {
        // The archive stores each argument at the width of its type, which is why the literals
        // carry explicit casts.
        ar(uint32_t(16));
        writePairEntries(ar, { { 100.0f, -1.0f, 0.9f, 0.0f, 1.0f, 0 } });   // pre-distortion target
        ar(int32_t(0), uint32_t(4), uint8_t(0));
        writePairEntries(ar, {});
        ar(int32_t(0), uint32_t(4), uint8_t(0));
        ar(uint64_t(0), uint64_t(0));   // eq-match taps and reference
        ar(int32_t(0), uint32_t(4));
        writePairEntries(ar, {});
        // An unsuffixed 0.0 is a double, so this loop writes ten 8-byte values; 0.0f would write
        // half of that and misalign the rest.
        for (int i = 0; i < 10; ++i)
            ar(0.0);
        ar(uint8_t(1));
        // The same state is written here as the main settings and again in each morph point, so
        // one set of checks serves both places.
        writeMorphingParameters(ar, s);
        ar(int32_t(2), int32_t(1));   // tone settings version 2
        for (int i = 0; i < 4; ++i)
            ar(5.0);
        for (int i = 0; i < 3; ++i)
            ar(5.0);
        ar(int32_t(0), uint8_t(0), uint8_t(1));   // tone stack type, low voicing, tone stack on
        // The count of 2 has to agree with the number of names in the loop below, which writes one
        // morph point per name.
        ar(uint8_t(1), uint64_t(2));              // morphing on, two morph points
        for (const char* name : { "a", "b" })
        {
            ar(int32_t(0), uint64_t(1));
            // Raw characters without a length of their own; the 8-byte 1 written just before is
            // that length and must equal the size given here.
            ar(cereal::binary_data(name, 1));
            ar(uint64_t(1));
            ar(cereal::binary_data(name, 1));
            ar(int32_t(0));
            writeMorphingParameters(ar, s);
        }
        ar(uint8_t(1), uint8_t(0), int32_t(0), int32_t(0), uint8_t(0), int32_t(0));   // versions 1 to 6
        ar(0.0f, 0.0f, 0.0f, int32_t(0));                                             // 7, 8
        for (int i = 0; i < 6; ++i)
            ar(int32_t(0));
        writeVariant9Settings(ar, variant);
        ar(int32_t(0), int32_t(0), int32_t(0), int32_t(0));                                          // 9, 10
        ar(int32_t(0), uint64_t(0), uint64_t(0), uint64_t(0), int32_t(0), int32_t(0), int32_t(1));   // 12
        ar(int32_t(0), uint8_t(0), 0.0f, 0.0f);                                                      // 13
        ar(int32_t(0), int32_t(0), uint8_t(0));
        writeEqualiserSettings(ar, eq);   // 14
        ar(uint8_t(0));                   // 15
    });
    std::istringstream in(bytes, std::ios::binary);
    ClonePayload<float> p;
    IMorphingComponent<float> morph;
    std::string error;
    ASSERT_TRUE(readClonePayload(in, p, 48000.0f, morph, &error)) << error;
    // A reader that stops early leaves a smaller position and a failed read gives -1, so equality
    // rules out both unread bytes and reading too far.
    EXPECT_EQ(in.tellg(), std::streampos(bytes.size())) << "the reader took exactly what was written";
    ASSERT_EQ(p.morphPoints.size(), 2u);
    // Checks the main state and the second morph point; the second one is reached correctly only
    // if the whole first point was consumed at its exact size.
    for (const auto* r : { &p.settings.state(), &p.morphPoints[1].state })
    {
        EXPECT_EQ(r->postDistTaps.size(), 1u);
        EXPECT_EQ(r->eqReference, s.eqReference);
        EXPECT_EQ(r->levels.inputLevel, 0.3f);
        EXPECT_EQ(r->levels.minusCabLevel, 0.7f);
        EXPECT_EQ(r->auxValues, s.auxValues);
        EXPECT_EQ(r->auxMode, 0) << "the word slot takes the stored word";
        EXPECT_EQ(r->auxValue, 0.625f);
        EXPECT_EQ(r->tapCount, 3);
        EXPECT_EQ(r->snapshotGainDb, -4.5f);
        EXPECT_EQ(r->distortionSettings.distortionDrive, 2.5f);
        EXPECT_EQ(r->distortionSettings.distortionValue3, 0.0f) << "a member not stored keeps its default";
        EXPECT_EQ(r->distortionSettings.distortionVersion, 1);
        EXPECT_FALSE(r->distortionSettings.distortionAntialiased);
        EXPECT_EQ(r->transferCurve.version, 4);
        EXPECT_EQ(r->transferCurve.linearPoints.size(), 1u);
        EXPECT_EQ(r->transferCurve.curve.size(), 101u);
        EXPECT_EQ(r->transferCurve.depth, 4.0f);
        EXPECT_EQ(r->transferCurve.speed, 0.3f);
    }
    EXPECT_EQ(p.settings.preDistTarget.size(), 1u);
    EXPECT_EQ(p.settings.preDistTarget[0].levelLinear, 0.9f);
    EXPECT_EQ(p.settings.variantParameters.values, variant.values);
    EXPECT_EQ(p.settings.variantParameters.words, variant.words);
    EXPECT_EQ(p.filterSet.values, eq.values);
    EXPECT_EQ(p.filterSet.bands[1].values, eq.bands[1].values);
    EXPECT_EQ(p.filterSet.bands[1].flags, eq.bands[1].flags);
    EXPECT_EQ(p.filterSet.flags, eq.flags);
}

TEST(MutationScale, FollowsTheScheduleOfTheGenerations)
{
    struct scaleCase
    {
        int32_t generation;
        std::vector<float> draws;
        float expected;
        size_t drawsTaken;
    };
    // The results taken after one draw at generations 6 and 8 are the squares of the regular ones:
    // 0.70710677 squared rounds to the float 0.49999997, and 0.5 squared is 0.25. At generation 8
    // the second draw is tried on both sides of its limit: 0.09 still gives 1.0, while 0.1 gives
    // 0.5.
    const std::vector<scaleCase> cases {
        { -1, { 0.1f }, 1.0f, 1 },        { 5, { 0.9f, 0.9f }, 1.0f, 2 },        { 6, { 0.39f }, 0.49999997f, 1 },
        { 6, { 0.4f, 0.05f }, 1.0f, 2 },  { 6, { 0.5f, 0.5f }, 0.70710677f, 2 }, { 8, { 0.0f }, 0.25f, 1 },
        { 8, { 0.99f, 0.09f }, 1.0f, 2 }, { 8, { 0.99f, 0.1f }, 0.5f, 2 },
    };
    for (const auto& c : cases)
    {
        size_t taken = 0;
        // Hands out the listed draws in order and counts them; at() throws if more are requested
        // than the case lists.
        const float v = defaultMutationScale(c.generation, [&] { return c.draws.at(taken++); });
        EXPECT_EQ(v, c.expected) << c.generation;
        EXPECT_EQ(taken, c.drawsTaken) << c.generation;
    }
    // An empty std::function throws when called, so this shows that a draw is made at generation 3
    // and that a missing source is not silently replaced.
    EXPECT_THROW(defaultMutationScale(3, {}), std::bad_function_call);
}
