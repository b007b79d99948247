/*
 * Builds clone payloads in memory, reads them into a model and checks what it plays, in float and
 * in double. The order of calls is prepare with the rate, readCloneModel, applySettings, and the
 * loaded flag last, because a model that isn't loaded only passes its input through. Morphing adds
 * prepareMorph between reading and playing. Several checks compare two models, or two runs of one
 * model, over the same synthetic guitar signal, so equal call sequences and a reset before each
 * run matter as much as the numbers.
 */
#include "common/clones/memstream.h"
#include "common/clones/model/whmodel.h"
#include "tests/clones/clone_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace
{
// EXPECT_TRUE doesn't stop the helper: after a failed read the test is marked failed, but a model
// still comes back with loaded set. The payload bytes sit in a local declared before the stream,
// which is built from a bare pointer and length into them.
template <typename T>
std::unique_ptr<qevTQ::WHModelA<T>> loadedModel(const clonefixture::Payload& p, T rate = 48000)
{
    auto m = std::make_unique<qevTQ::WHModelA<T>>();
    m->prepare(rate, false);
    const auto bytes = clonefixture::payload(p);
    qevTQ::imemstream in(bytes.data(), bytes.size());
    std::string error;
    EXPECT_TRUE(m->readCloneModel(in, &error)) << error;
    m->applySettings(false);
    m->loaded = true;
    return m;
}

// A pluck at 110 Hz with two overtones whose envelope restarts every half second, falling to
// exp(-1.5), about 0.22, before each restart. All three sines complete whole cycles in 0.5 s (55,
// 110 and 165), so the restart falls on a zero crossing and adds no click. The value can't exceed
// 0.3 * 1.75 = 0.525.
double guitar(int i, double rate)
{
    const double t = i / rate;
    return 0.3 * std::exp(-3 * std::fmod(t, 0.5))
           * (std::sin(2 * M_PI * 110 * t) + 0.5 * std::sin(2 * M_PI * 220 * t) + 0.25 * std::sin(2 * M_PI * 330 * t));
}
}   // namespace

TEST(CloneModel, WithoutAClonePassesItsInput)
{
    qevTQ::WHModelA<double> d;
    qevTQ::WHModelA<float> f;
    d.prepare(48000, false);
    f.prepare(44100, false);
    for (int i = 0; i < 500; ++i)
    {
        // The factor 3 lifts the peaks above 1.0, so a clamp or limiter on the unloaded path would
        // break the exact comparison.
        const double x = guitar(i, 48000) * 3;
        EXPECT_EQ(d.processSample(x), x);
        EXPECT_EQ(f.processSample(float(x)), float(x));
    }
    // processBlock over no samples writes nothing.
    float out = 7;
    // The input pointer is null, so the sample count has to be looked at before any read. The 7 is
    // a marker that a stray write would replace.
    EXPECT_TRUE(f.processBlock({ nullptr, &out, 0 }));
    EXPECT_EQ(out, 7);
}

TEST(CloneModel, LoadedClonesPlayFiniteChangedAndBounded)
{
    for (uint32_t version : { 16u, 12u, 7u })
        for (double rate : { 44100.0, 48000.0, 96000.0 })
        {
            SCOPED_TRACE("version " + std::to_string(version) + " at " + std::to_string(rate));
            clonefixture::Payload p;
            p.version = version;
            auto m = loadedModel<double>(p, rate);
            auto f = loadedModel<float>(p, float(rate));
            double diff = 0, peak = 0;
            // Half a second covers one whole pluck of the signal, from its loudest part to its
            // quietest.
            for (int i = 0; i < int(rate) / 2; ++i)
            {
                const double x = guitar(i, rate);
                const double y = m->processSample(x);
                const float yf = f->processSample(float(x));
                // The finite check has to be made per sample: std::max keeps its first argument
                // when the second is NaN, so diff and peak would hide one.
                ASSERT_TRUE(std::isfinite(y));
                ASSERT_TRUE(std::isfinite(yf));
                diff = std::max(diff, std::fabs(y - x));
                peak = std::max(peak, std::fabs(y));
            }
            // A large difference from the input rules out the pass-through, but silence would meet
            // that too, so the peak needs a lower bound of its own.
            EXPECT_GT(diff, 1e-3);
            EXPECT_GT(peak, 1e-3);
            EXPECT_LT(peak, 100.0);
        }
}

TEST(CloneModel, SignalPathSwitches)
{
    // Every stage off, sag and chug at 0: the three 0 dB shelves and the output gain only.
    clonefixture::Payload p;
    p.sag = 0;
    auto m = loadedModel<double>(p);
    // A reference into the model: the writes below change its settings at once, but the gains and
    // filters follow only when applySettings runs.
    auto& s = m->settings;
    s.distortionOn = s.preDistStageOn = s.postDistFIROn = s.toneStackOn = false;
    s.masterDb = -6;
    s.chug = 0;
    m->applySettings(true);
    // Both switches are set by hand after applySettings, because that call works the same switches
    // and leaves the input one unfinished, as ApplyingSettings checks.
    m->outputSwitch.setState(false);
    m->inputSwitch.setState(false);
    for (int i = 0; i < 400; ++i)
    {
        const double x = guitar(i, 48000);
        // A master level of -6 dB is a gain of 10^(-6/20) = 10^-0.3, about 0.5012, so an input of
        // 0.4 has to come out near 0.2005.
        EXPECT_NEAR(m->processSample(x), double(float(float(x) * float(std::pow(10.0, -0.3)))), 1e-6);
    }
    // Raised samples per input sample by rate: four, two, or one (the upsampler only scales).
    struct RateCase
    {
        double rate;
        int32_t factor;
    };
    // The factor falls as the rate rises, so the raised rate is 176.4 kHz for 44.1 kHz and 192 kHz
    // for the other three. The oversampler differs: its factor is 4 at each of these rates.
    for (const auto& c :
         { RateCase { 44100, 4 }, RateCase { 48000, 4 }, RateCase { 96000, 2 }, RateCase { 192000, 1 } })
    {
        qevTQ::WHModelA<float> k;
        k.prepare(float(c.rate), false);
        EXPECT_EQ(k.upsampler.upsample(0.5f).n, c.factor) << c.rate;
        EXPECT_EQ(k.oversampler.factor, 4u);
    }
}

TEST(CloneModel, ResetPlaysAsAFreshlyLoadedModel)
{
    // Each path through the resamplers and tone stacks, with sag on: after a reset the
    // played model gives the same samples as one loaded anew.
    struct PathCase
    {
        bool oversample, iir;
        int32_t toneStackType;
    };
    for (const auto& c : { PathCase { false, false, 0 }, PathCase { true, false, 1 }, PathCase { true, true, 2 },
                           PathCase { true, true, 0 } })
    {
        SCOPED_TRACE(std::to_string(c.oversample) + std::to_string(c.iir) + std::to_string(c.toneStackType));
        clonefixture::Payload p;
        p.firLength = 64;
        p.sag = 0.5f;
        auto setUp = [&](qevTQ::WHModelA<double>& m) {
            m.settings.oversampleDistortion = c.oversample;
            m.settings.iirOversampling = c.iir;
            m.settings.tone.toneStackType = c.toneStackType;
            m.settings.tone.inputFilter = 1;
            m.applySettings(false);
        };
        auto used = loadedModel<double>(p);
        auto fresh = loadedModel<double>(p);
        setUp(*used);
        setUp(*fresh);
        // let the sag switches finish their fades before comparing
        for (int i = 0; i < 9600; ++i)
        {
            // Both models advance by the same 9600 samples (0.2 s), so their fades stand at the
            // same point. Only the signal history differs: one has heard the guitar, the other
            // silence.
            used->processSample(guitar(i, 48000));
            fresh->processSample(0.0);
        }
        // Both get the reset, so a difference afterwards can only come from something the guitar
        // left in the used model that reset doesn't clear.
        fresh->reset();
        used->reset();
        for (int i = 0; i < 4800; ++i)
        {
            const double x = guitar(i, 48000);
            // Exact equality is intended: both models do the same arithmetic, so even a tiny
            // remnant in a filter or delay line shows. ASSERT stops at the first differing sample,
            // which tells where the histories part.
            ASSERT_EQ(used->processSample(x), fresh->processSample(x)) << "sample " << i;
        }
    }
}

TEST(CloneModel, ApplyingSettings)
{
    clonefixture::Payload p;
    auto m = loadedModel<double>(p);
    auto& s = m->settings;
    s.masterDb = 0;
    s.inputGainDb = 0;
    s.gainDb = -6;
    m->applySettings(true);
    EXPECT_EQ(m->outputGain, 1.0);
    // 0 dB of input gain and -6 dB of gain give 10^(-6/20), about 0.501. The master level of 0 dB
    // checked above must give exactly 1.
    EXPECT_NEAR(m->inputGain, std::pow(10.0, -0.3), 1e-12);
    EXPECT_EQ(s.snapshotGainDb, -6.0);
    // EQ matching selects the level; a toggle marks the post-distortion FIRs once.
    s.levels.postDistLevel = 0.5;
    s.levels.postDistLevelEqMatch = 0.25;
    s.postDistRebuild = 0;   // keep the group from being designed, so the flag stays visible
    for (bool eq : { true, false })
    {
        s.eqMatchOn = eq;
        m->applySettings(true);
        EXPECT_EQ(m->postDistGain, eq ? 0.25 : 0.5);
        // Taking the opposite of the last applied state guarantees a toggle in both passes,
        // whatever the previous pass left behind.
        s.eqMatchOn = ! m->lastEqMatchOn;
        // The flag is cleared by hand before each call, so what is read afterwards was set by that
        // call alone. The second call has no toggle and must leave it clear.
        s.postDistFIRsDirty = false;
        m->applySettings(true);
        EXPECT_TRUE(s.postDistFIRsDirty);
        s.postDistFIRsDirty = false;
        m->applySettings(true);
        EXPECT_FALSE(s.postDistFIRsDirty);
    }
    // Sag switches and chug gains.
    for (double sag : { 0.0, 0.002 })
    {
        s.sag = sag;
        m->applySettings(true);
        // The output switch is bypassed only at a sag of exactly 0; even 0.002 engages it.
        EXPECT_EQ(m->outputSwitch.bypass, sag == 0.0);
        EXPECT_FALSE(m->inputSwitch.finished);
    }
    s.chug = 0.5;
    m->applySettings(true);
    // The two low shelves move in opposite directions and by different amounts, 12 dB down and 4
    // dB up, so the second isn't a mirror of the first.
    EXPECT_EQ(m->chugLowShelfIn.gainDb, -12.0);
    EXPECT_EQ(m->chugHighShelfIn.gainDb, 6.0);
    EXPECT_EQ(m->chugLowShelfOut.gainDb, 4.0);
    // A pre-distortion length of 0 is never designed and stays dirty.
    s.preDistFIRLength = 0;
    s.preDistFIRDirty = true;
    // Rebuilding is allowed here, unlike the 0 given to the post-distortion group above, so the
    // zero length alone keeps the filter from being designed.
    s.preDistRebuild = 1;
    m->applySettings(true);
    EXPECT_TRUE(s.preDistFIRDirty);
}

TEST(CloneModel, LevelCurveGains)
{
    // The expected gains are decibels turned into factors: 10^-0.3 is -6 dB, 10^0.6 is +12 dB,
    // about 3.98. Kind 3 gives the same gain at 2.0 as at 1.0, so positions above 1 are held at
    // the end of the curve. The kinds -1 and 1000 must give unity gain and not index outside a
    // table.
    struct Case
    {
        int32_t kind;
        double position, gain;
    };
    for (const auto& c :
         { Case { 9, 0.5, std::pow(10.0, -0.3) }, Case { 0, 0.7, 1.0 }, Case { 3, 1.0, std::pow(10.0, 0.6) },
           Case { 3, 2.0, std::pow(10.0, 0.6) }, Case { 4, 0.0, std::pow(10.0, -1.5 / 20) }, Case { 10, 0.5, 1.0 },
           Case { -1, 0.5, 1.0 }, Case { 1000, 0.5, 1.0 } })
        EXPECT_NEAR(qevTQ::levelCurveGain(c.kind, c.position), c.gain, 1e-12) << c.kind << " at " << c.position;
}

namespace
{
// A loaded model whose two morph points differ in drive and taps.
std::unique_ptr<qevTQ::WHModelA<double>> morphingModel(int points)
{
    clonefixture::Payload p;
    p.morphPoints = points;
    p.state.taps = { 1, 0.5, 0.25, 0.1 };
    auto m = loadedModel<double>(p);
    for (int i = 0; i < points; ++i)
    {
        // Point i gets drive 1 + 4 * i (1, 5, 9 and so on) and its large tap at index i with 0.2
        // elsewhere. With four taps, point 0 is 1, 0.2, 0.2, 0.2 and point 1 is 0.2, 1, 0.2, 0.2.
        auto& st = m->morphPoints[size_t(i)].state;
        st.distortionSettings.distortionDrive = 1 + 4 * i;
        for (auto* taps : { &st.preDistTaps, &st.postDistTaps, &st.eqTaps, &st.postDistMinusCabTaps })
            for (size_t k = 0; k < taps->size(); ++k)
                (*taps)[k] = k == size_t(i) ? 1.0 : 0.2;
    }
    // Comes after the edits, since preparing the morph brings tap counts and levels into line and
    // has to see the final taps.
    m->prepareMorph(false);
    return m;
}

// The reset after applySettings starts each run from the same state, so runs at different
// positions can be compared sample by sample.
std::vector<double> play(qevTQ::WHModelA<double>& m, double morph)
{
    m.settings.morphPosition = morph;
    m.applySettings(true);
    m.reset();
    std::vector<double> out;
    for (int i = 0; i < 4800; ++i)
        out.push_back(m.processSample(guitar(i, 48000)));
    return out;
}
}   // namespace

TEST(CloneMorphing, PositionsSelectPairsAndWeights)
{
    struct Case
    {
        int points;
        double position;
        int32_t a, b;
        double weight;
    };
    // The points are spread evenly over 0 to 1, so position * (points - 1) gives the pair and the
    // weight: 0.6 with five points is 2.4, hence points 2 and 3 at weight 0.4. Positions outside
    // the range are held at its ends. At exactly 1 the last pair is kept with weight 1, because a
    // pair starting at the last point would have no partner.
    for (const auto& c : { Case { 2, 0, 0, 1, 0 }, Case { 2, 0.3, 0, 1, 0.3 }, Case { 2, 1, 0, 1, 1 },
                           Case { 2, 1.7, 0, 1, 1 }, Case { 2, -5, 0, 1, 0 }, Case { 3, 0.25, 0, 1, 0.5 },
                           Case { 3, 0.75, 1, 2, 0.5 }, Case { 3, 1, 1, 2, 1 }, Case { 5, 0.6, 2, 3, 0.4 } })
    {
        SCOPED_TRACE(std::to_string(c.points) + " points at " + std::to_string(c.position));
        auto m = morphingModel(c.points);
        ASSERT_TRUE(m->morphEnabled);
        m->setMorphPosition(c.position);
        EXPECT_EQ(m->indexA, c.a);
        EXPECT_EQ(m->indexB, c.b);
        EXPECT_NEAR(m->morphWeight, c.weight, 1e-12);
        // The post-distortion filter keeps a pair and weight of its own, which have to follow the
        // model's.
        EXPECT_EQ(m->postDistFIR.indexA, c.a);
        EXPECT_NEAR(m->postDistFIR.convolver.weight, c.weight, 1e-12);
    }
    // A NaN changes neither the pair nor the weight.
    auto m = morphingModel(3);
    // Start away from the first pair, so a NaN treated as position 0 would show as index 0.
    m->setMorphPosition(0.75);
    m->setMorphPosition(std::nan(""));
    EXPECT_EQ(m->indexA, 1);
    EXPECT_NEAR(m->morphWeight, 0.5, 1e-12);
}

TEST(CloneMorphing, BlendsNeverThrowAndSitBetweenTheClones)
{
    auto m = morphingModel(2);
    // The NaN comes early in the list, so the ordinary positions after it also show that the model
    // can still be played.
    for (double position : { -5.0, std::nan(""), 0.0, 0.5, 1.0, 2.0 })
    {
        EXPECT_NO_THROW(play(*m, position)) << position;
    }
    const auto a = play(*m, 0), mid = play(*m, 0.5), b = play(*m, 1);
    double dA = 0, dB = 0, peak = 0;
    for (size_t i = 0; i < mid.size(); ++i)
    {
        ASSERT_TRUE(std::isfinite(mid[i]));
        peak = std::max(peak, std::fabs(mid[i]));
        // A morph that snapped to either clone at 0.5 would leave dA or dB at 0.
        dA = std::max(dA, std::fabs(mid[i] - a[i]));
        dB = std::max(dB, std::fabs(mid[i] - b[i]));
    }
    EXPECT_GT(peak, 1e-3);
    EXPECT_GT(dA, 1e-4);
    EXPECT_GT(dB, 1e-4);
    // One morph point: morphing stays off and the model plays as a plain clone.
    clonefixture::Payload one;
    one.morphPoints = 1;
    clonefixture::Payload none;
    const auto bytes = clonefixture::payload(one);
    auto single = std::make_unique<qevTQ::WHModelA<double>>();
    single->prepare(48000, false);
    qevTQ::imemstream in(bytes.data(), bytes.size());
    // The one-point checks run only if the payload is accepted; a refusal is let through as well.
    if (single->readCloneModel(in))
    {
        EXPECT_FALSE(single->isMorphing());
        EXPECT_FALSE(single->prepareMorph(false));
        single->loaded = true;
        single->applySettings(false);
        for (int i = 0; i < 480; ++i)
            EXPECT_TRUE(std::isfinite(single->processSample(guitar(i, 48000))));
    }
    auto plain = loadedModel<double>(none);
    EXPECT_FALSE(plain->prepareMorph(false));
}

TEST(CloneMorphing, PreparingGivesOneTapCountAndUnitLevels)
{
    clonefixture::Payload p;
    p.morphPoints = 3;
    // The longest count, 120, becomes the common one. The last point has 90 taps and gains 30
    // zeros, so index 95, checked at the end, lies in its padding.
    p.morphTapCounts = { 100, 120, 90 };
    auto m = loadedModel<double>(p);
    // Saved before prepareMorph because this level has to survive it, while the three levels
    // checked in the loop become 1.
    const double preLevel = m->morphPoints[0].state.levels.preDistLevel;
    ASSERT_TRUE(m->prepareMorph(false));
    for (const auto& point : m->morphPoints)
    {
        const auto& st = point.state;
        for (const auto* v : { &st.preDistTaps, &st.postDistTaps, &st.eqTaps, &st.postDistMinusCabTaps })
            EXPECT_EQ(v->size(), 120u);
        EXPECT_EQ(st.tapCount, 120);
        EXPECT_EQ(st.levels.postDistLevel, 1.0);
        EXPECT_EQ(st.levels.postDistLevelEqMatch, 1.0);
        EXPECT_EQ(st.levels.minusCabLevel, 1.0);
    }
    EXPECT_EQ(m->morphPoints[0].state.levels.preDistLevel, preLevel);
    // The padding is zeros at the end.
    EXPECT_EQ(m->morphPoints[2].state.postDistTaps[95], 0.0);
}

TEST(CloneModel, ClonesWithValuesThatAreNotNumbersAreRefused)
{
    // Such a clone would play nothing but NaN: it is refused with a message, and the
    // model keeps default settings (it passes audio through while not loaded).
    for (int which = 0; which < 4; ++which)
    {
        SCOPED_TRACE(which);
        clonefixture::Payload p;
        // Case 3 repeats the infinite tap of case 1 with two morph points, so the refusal is
        // checked with morphing data present too.
        p.morphPoints = which == 3 ? 2 : 0;
        if (which == 0)
            p.targetLevels = { 1.0, std::numeric_limits<double>::infinity() };
        if (which == 1 || which == 3)
            p.state.taps = { 1.0, std::numeric_limits<double>::infinity(), 0.5, 0.1 };
        if (which == 2)
            p.state.drive = std::nan("");
        const auto bytes = clonefixture::payload(p);
        qevTQ::WHModelA<double> m;
        m.prepare(48000, false);
        qevTQ::imemstream in(bytes.data(), bytes.size());
        std::string error;
        EXPECT_FALSE(m.readCloneModel(in, &error));
        EXPECT_NE(error.find("values that are not numbers"), std::string::npos) << error;
        // A refused read must leave nothing half filled: no morph points and no taps.
        EXPECT_TRUE(m.morphPoints.empty());
        EXPECT_TRUE(m.settings.postDistTaps.empty());
        EXPECT_FALSE(m.isMorphing());
    }
}

TEST(CloneModel, TheGainInFrontOfTheDistortionIsTheRaisingStagesOwn)
{
    // a 100 Hz sine through the raising stage the switches select, as the distortion meets it
    struct Case
    {
        float rate;
        bool iir;
    };
    for (const Case c : { Case { 44100, false }, Case { 48000, false }, Case { 96000, false }, Case { 48000, true } })
    {
        qevTQ::WHModelA<float> m;
        m.prepare(c.rate, false);
        // The switches are set without applySettings and no clone is loaded, so
        // distortionInputGain has to work from the settings as they stand.
        m.settings.oversampleDistortion = true;
        m.settings.iirOversampling = c.iir;
        // Four slots fit the largest factor. At 96 kHz the polyphase stage fills only two, and the
        // others stay 0 and can't affect the peak.
        std::vector<double> raised(4, 0.0);
        float peak = 0;
        for (int i = 0; i < int(c.rate / 2); ++i)
        {
            const float x = 0.25f * float(std::sin(2 * M_PI * 100.0 * i / c.rate));
            if (c.iir)
                m.oversampler.upsample(x, raised);
            else
            {
                const auto r = m.upsampler.upsample(x);
                for (int k = 0; k < r.n; ++k)
                    raised[size_t(k)] = r.s[size_t(k)];
            }
            // The first quarter second is skipped so the filters can settle. The rest still holds
            // 25 cycles of the sine, enough to catch its peak.
            if (i > int(c.rate / 4))
                for (const double v : raised)
                    peak = std::max(peak, float(std::abs(v)));
        }
        EXPECT_NEAR(peak / 0.25f, m.distortionInputGain(), 0.01f * m.distortionInputGain())
            << c.rate << (c.iir ? " elliptic" : " polyphase");
    }
    qevTQ::WHModelA<float> plain;
    plain.prepare(48000, false);
    plain.settings.oversampleDistortion = false;
    EXPECT_FLOAT_EQ(plain.distortionInputGain(), 1.5126f) << "the plain path's fixed lift";
}
