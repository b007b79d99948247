/*
 * Checks how a clone payload is read: fields by version, rules for older versions, damaged or cut
 * input, and how a model slot and its morph points end up. The fixture turns a Payload description
 * into bytes, and readBytes runs the reader on them and keeps everything it filled in. Most tests
 * change one property of the description and look at the settings that follow. Morph points are
 * attached by address, so the payload has to stay in place for as long as the morph component is
 * used.
 */
#include "common/clones/clonemodelreader.h"
#include "common/clones/cloneslot.h"
#include "common/clones/memstream.h"
#include "tests/clones/clone_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace clonefixture;

namespace
{
// Keeps the payload together with the morph component, which after a successful read holds
// pointers into that payload.
template <typename T>
struct Read
{
    qevTQ::ClonePayload<T> payload;
    qevTQ::IMorphingComponent<T> morph;
    std::string error;
    bool ok = false;
};

// Returns the result on the heap so that the pointers from morph into payload stay valid when it
// is handed over. The rate is the running sample rate, and 0 stands for a stage that is not
// prepared yet.
template <typename T = double>
std::unique_ptr<Read<T>> readBytes(const Bytes& bytes, T rate = 48000)
{
    auto r = std::make_unique<Read<T>>();
    qevTQ::imemstream in(bytes.data(), bytes.size());
    r->ok = qevTQ::readClonePayload(in, r->payload, rate, r->morph, &r->error);
    return r;
}

// Everything but the version keeps the fixture's values, so differences between two reads come
// from the version alone.
Payload withVersion(uint32_t v)
{
    Payload p;
    p.version = v;
    return p;
}
}   // namespace

TEST(CloneReader, VersionsReadTheirFields)
{
    // The values expected after reading. Where a version does not carry a field, a default shows
    // instead of the stored value: version 0 reports a cab although false is stored, and the speed
    // is 0.004 until version 16 delivers the stored 0.3. Version 7 turns lowVoicing on against the
    // stored false. Version 40 reads like 16.
    struct Case
    {
        uint32_t version;
        bool cloneHasCab;
        double sag;
        int32_t modelType;
        bool lowVoicing;
        bool iir;
        bool biasFromInput;
        double speed;
    };
    // The fixture stores cloneHasCab false, sag 0.25, lowVoicing false, iirOversampling true, speed 0.3.
    const Case cases[] = {
        { 0, true, 0.0, 0, false, false, false, 0.004 },    { 3, false, 0.0, 3, false, false, false, 0.004 },
        { 7, false, 0.25, 7, true, false, false, 0.004 },   { 9, false, 0.25, 9, false, false, false, 0.004 },
        { 12, false, 0.25, 0, false, false, false, 0.004 }, { 15, false, 0.25, 0, false, true, false, 0.004 },
        { 16, false, 0.25, 0, false, true, true, 0.3 },     { 40, false, 0.25, 0, false, true, true, 0.3 },
    };
    for (const auto& c : cases)
    {
        const auto r = readBytes(payload(withVersion(c.version)));
        ASSERT_TRUE(r->ok) << c.version << ": " << r->error;
        const auto& s = r->payload.settings;
        EXPECT_EQ(uint32_t(r->payload.modelVersion), c.version);
        EXPECT_EQ(s.cloneHasCab, c.cloneHasCab) << c.version;
        EXPECT_DOUBLE_EQ(s.sag, c.sag) << c.version;
        EXPECT_EQ(r->payload.modelType, c.modelType) << c.version;
        EXPECT_EQ(s.tone.lowVoicing, c.lowVoicing) << c.version;
        EXPECT_EQ(s.iirOversampling, c.iir) << c.version;
        EXPECT_EQ(s.biasFromStageInput, c.biasFromInput) << c.version;
        EXPECT_DOUBLE_EQ(s.transferCurve.speed, c.speed) << c.version;
        EXPECT_DOUBLE_EQ(s.distortionSettings.distortionDrive, 2.5);
        EXPECT_EQ(s.preDistTarget.size(), 2u);
        EXPECT_DOUBLE_EQ(s.preDistTarget[1].levelDb, 2.0);
        EXPECT_EQ(s.preDistTarget[1].spare, 7);
        // Reading only marks these filters as needing a design.
        EXPECT_TRUE(s.preDistFIRDirty && s.postDistFIRsDirty);
    }
}

TEST(CloneReader, OlderPayloadsGetTheirBiasLawPrepared)
{
    const auto r = readBytes(payload(withVersion(0)));
    ASSERT_TRUE(r->ok);
    const auto& c = r->payload.settings.transferCurve;
    // Levels 0.5, 0.1, 0.5, 0.9: sorted, the repeated 0.5 dropped, the last value copied.
    ASSERT_EQ(c.points.size(), 3u);
    EXPECT_DOUBLE_EQ(c.points[0].level, 0.1);
    EXPECT_DOUBLE_EQ(c.points[1].level, 0.5);
    // The last point takes the value of the one before it, so the law ends flat between levels 0.5
    // and 0.9.
    EXPECT_DOUBLE_EQ(c.points[2].value, c.points[1].value);
    // The straight-line list keeps all four points, the repeated 0.5 included.
    EXPECT_EQ(c.linearPoints.size(), 4u);   // the points as read
    EXPECT_EQ(c.curveMode, 1);
    EXPECT_TRUE(r->payload.curveNeedsFit);
}

TEST(CloneReader, ModelTypeRulesOfVersionsNineAndTen)
{
    // In version 9 the seventh variant value decides: at 0 the model becomes type 4 with low
    // voicing, even though the payload stores lowVoicing as false. Otherwise it stays 9.
    auto nine = withVersion(9);
    nine.lowVoicing = false;
    EXPECT_EQ(readBytes(payload(nine))->payload.modelType, 9);
    nine.variantValues[6] = 0;   // variantValue7
    const auto four = readBytes(payload(nine));
    EXPECT_EQ(four->payload.modelType, 4);
    EXPECT_TRUE(four->payload.settings.tone.lowVoicing);

    // In version 10 the voicing follows the stored model type, on for 10 and off for 9.
    auto ten = withVersion(10);
    ten.storedModelType = 10;
    EXPECT_TRUE(readBytes(payload(ten))->payload.settings.tone.lowVoicing);
    ten.storedModelType = 9;
    EXPECT_FALSE(readBytes(payload(ten))->payload.settings.tone.lowVoicing);
}

TEST(CloneReader, VersionEightCurvesAreCheckedForDamage)
{
    // This version can bring a finished curve of 101 values, and an intact one needs no fit.
    auto p = withVersion(8);
    p.state.curve.assign(101, -0.5);
    EXPECT_EQ(readBytes(payload(p))->payload.settings.transferCurve.curve.size(), 101u);
    EXPECT_FALSE(readBytes(payload(p))->payload.curveNeedsFit);
    // One value that is not a number is enough to have the whole curve fitted again.
    p.state.curve[50] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(readBytes(payload(p))->payload.curveNeedsFit);
    // A curve of the wrong length is dropped rather than stretched.
    p.state.curve.assign(50, -0.5);
    EXPECT_TRUE(readBytes(payload(p))->payload.settings.transferCurve.curve.empty());
}

TEST(CloneReader, RejectsBadToneVersionsAndASingleMorphPoint)
{
    // One value above the accepted tone versions and one below; either rejects the whole payload.
    for (int32_t tone : { 101, -1 })
    {
        auto p = withVersion(16);
        p.toneVersion = tone;
        const auto r = readBytes(payload(p));
        EXPECT_FALSE(r->ok) << tone;
        EXPECT_EQ(r->error, "32/64 bit mismatched preset");
    }
    auto one = withVersion(16);
    // Blending needs a pair, so a count of one is an error while none or two are accepted.
    one.morphPoints = 1;
    EXPECT_FALSE(readBytes(payload(one))->ok);
}

TEST(CloneReader, MorphPointsArePaddedToACommonLengthAndAttached)
{
    auto p = withVersion(16);
    p.morphPoints = 2;
    // The shorter set is filled with zeros at its end up to the longest, so both can be blended
    // tap by tap. Index 8 below lies past the 6 taps of the first point.
    p.morphTapCounts = { 6, 10 };
    const auto r = readBytes(payload(p));
    ASSERT_TRUE(r->ok) << r->error;
    const auto& points = r->payload.morphPoints;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].state.preDistTaps.size(), 10u);
    EXPECT_EQ(points[1].state.eqTaps.size(), 10u);
    EXPECT_EQ(points[0].state.preDistTaps[8], 0.0);   // padding
    EXPECT_EQ(points[1].name, "Point 1");
    EXPECT_EQ(points[1].path, "clones/point1.tq");
    EXPECT_EQ(points[1].tag, 41);
    EXPECT_TRUE(r->payload.morphEnabled);
    // The component refers to the payload's own vector, not to a copy, and the first two points
    // form the pair.
    EXPECT_EQ(r->morph.attachedPoints, &points);
    EXPECT_EQ(r->morph.stateB, &points[1].state);
    EXPECT_EQ(r->morph.getMorphPointNames(true), (std::vector<std::string> { "Point 0", "Point 1" }));
}

TEST(CloneReader, FloatAndDoubleModelsReadTheSameValues)
{
    // The same bytes serve both builds: the stored width of a number does not depend on the type
    // the model runs in.
    const auto bytes = payload(withVersion(16));
    const auto d = readBytes<double>(bytes);
    const auto f = readBytes<float>(bytes);
    ASSERT_TRUE(d->ok && f->ok);
    EXPECT_FLOAT_EQ(f->payload.settings.preDistGainDb, float(d->payload.settings.preDistGainDb));
    EXPECT_FLOAT_EQ(f->payload.settings.snapshotGainDb, float(d->payload.settings.snapshotGainDb));
    EXPECT_FLOAT_EQ(f->payload.settings.highShelfFrequency, 8000.0f);
}

TEST(CloneReader, FirLengthsFollowTheRunningRate)
{
    // The length follows the rate so that the filter lasts equally long: 1024 * 44100 / 48000 =
    // 940.8, cut to 940. At 96000 a length of 2048 would double, but it is held at 2048.
    auto p = withVersion(16);
    p.firLength = 1024;
    EXPECT_EQ(readBytes(payload(p), 48000.0)->payload.settings.postDistFIRLength, 1024u);
    EXPECT_EQ(readBytes(payload(p), 44100.0)->payload.settings.postDistFIRLength, 940u);
    p.firLength = 2048;
    EXPECT_EQ(readBytes(payload(p), 96000.0)->payload.settings.preDistFIRLength, 2048u);
    // Without a rate no length can be worked out, so it is 0 and no matching taps are made.
    const auto unprepared = readBytes(payload(p), 0.0);
    EXPECT_EQ(unprepared->payload.settings.minusCabFIRLength, 0u);
    EXPECT_TRUE(unprepared->payload.settings.eqMatchTaps.empty());
}

TEST(CloneReader, EveryTruncationFailsCleanly)
{
    auto p = withVersion(16);
    // Two morph points and a few taps make the cuts fall inside lists and nested parts as well as
    // plain fields.
    p.morphPoints = 2;
    p.state.taps = { 0.1, 0.2, 0.3 };
    const auto bytes = payload(p);
    // The full payload must read first; otherwise the failures below would prove nothing about the
    // cuts.
    ASSERT_TRUE(readBytes(bytes)->ok);
    for (size_t n = 0; n < bytes.size(); ++n)
    {
        const Bytes cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
        EXPECT_FALSE(readBytes(cut)->ok) << "cut at " << n;
    }
}

TEST(CloneReader, HugeCountsFailBeforeAllocating)
{
    // The largest 64-bit count would also wrap around if multiplied by an element size. The
    // message has to mention the count, which shows that the check stopped the read and not a
    // failed allocation.
    for (uint64_t count : { uint64_t(1) << 40, std::numeric_limits<uint64_t>::max() })
    {
        const auto r = readBytes(payloadClaiming(withVersion(16), count));
        EXPECT_FALSE(r->ok);
        EXPECT_NE(r->error.find("count"), std::string::npos) << r->error;
    }
}

TEST(CloneReader, PayloadEndIsWhereTheLastFieldEnds)
{
    const auto body = payload(withVersion(16));
    auto withTail = body;
    // Other data may follow the payload, so the end has to come from the fields and not from the
    // size of the stream.
    withTail.resize(body.size() + 100, 0xAB);
    qevTQ::imemstream in(withTail.data(), withTail.size());
    uint64_t end = 0;
    ASSERT_TRUE(qevTQ::clonePayloadEnd(in, end));
    EXPECT_EQ(end, body.size());
}

TEST(CloneReader, TapsAreResampledAndFaded)
{
    const std::vector<double> taps(2048, 1.0);
    // Doubling the rate halves the step through the taps, and the length stays at 2048.
    const auto up = qevTQ::resampleAndFade(taps, 96000.0);
    ASSERT_EQ(up.size(), 2048u);
    EXPECT_DOUBLE_EQ(up[0], 0.5);   // the step h = 0.5 scales every tap
    EXPECT_NEAR(up.back(), 0.0, 1e-12);
    EXPECT_NEAR(up[2047 - 10], 0.5 * 10.0 / 11.0, 1e-12);   // d = 10 for 2048 taps
    // a faded kernel (ending in 0) is not faded again: a stored clone reads as it was fitted
    auto again = up;
    qevTQ::fadeOutTail(again);
    EXPECT_EQ(again, up);
    // At 48000 the step is 1 and the tail already ends in 0, so neither stage changes a value.
    EXPECT_EQ(qevTQ::resampleAndFade(up, 48000.0), up);
    // Resampling alone does not fade: the last tap stays 3.
    EXPECT_EQ(qevTQ::resampleImpulseResponse(std::vector<double> { 1, 2, 3 }, 48000.0),
              (std::vector<double> { 1, 2, 3 }));
    // Halving the rate gives a step of 2: taps 1 and 3 are taken and doubled, giving 2 and 6.
    EXPECT_EQ(qevTQ::resampleImpulseResponse(std::vector<double> { 1, 2, 3, 4 }, 24000.0),
              (std::vector<double> { 2 * 1, 2 * 3 }));
}

TEST(CloneSlot, AFailedReadLeavesAnEmptySlot)
{
    qevTQ::CloneModelSlot<float> slot;
    auto p = withVersion(16);
    p.morphPoints = 2;
    const auto good = payload(p);
    // A good load comes first so that the failed one has old contents to clear.
    ASSERT_TRUE(slot.load(good.data(), good.size()));
    EXPECT_TRUE(slot.loaded);
    EXPECT_EQ(slot.payload.morphPoints.size(), 2u);

    // Missing just the last byte, the read fails after nearly everything has been filled in, and
    // none of it may remain.
    const Bytes cut(good.begin(), good.end() - 1);
    std::string error;
    EXPECT_FALSE(slot.load(cut.data(), cut.size(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(slot.loaded);
    EXPECT_TRUE(slot.payload.morphPoints.empty());
    EXPECT_TRUE(slot.payload.settings.preDistTarget.empty());
    // A pointer kept here would refer to points that have been cleared.
    EXPECT_EQ(slot.attachedPoints, nullptr);
}

TEST(MorphingComponent, PairSelectionChecksTheRange)
{
    std::vector<qevTQ::MorphPoint<double>> points(3);
    points[0].path = "a.tq";
    qevTQ::IMorphingComponent<double> m;
    m.attachMorphPoints(&points, 5);
    EXPECT_FALSE(m.selectMorphPair(0, 4));
    EXPECT_EQ(m.indexB, 9999);
    EXPECT_THROW(m.selectMorphPair(0, 3), std::out_of_range);
    EXPECT_EQ(m.indexB, 3);
    EXPECT_TRUE(m.selectMorphPair(1, 2));
    EXPECT_EQ(m.stateA, &points[1].state);
    // With false the list holds the paths of the points instead of their names.
    EXPECT_EQ(m.getMorphPointNames(false)[0], "a.tq");
    // Detaching empties the list of names and sets the stage index back from 5 to 0.
    m.detachMorphPoints();
    EXPECT_TRUE(m.getMorphPointNames(true).empty());
    EXPECT_EQ(m.stageIndex, 0);
}
